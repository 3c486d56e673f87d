// The graphics device on a real headless device: managers, frames, text,
// shaders, screenshots and cleanup.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gfx/include/zetguimanager.h"
#include "gfx/services/camfree.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "zetdevicetest.h"

namespace
{
using zet_test::ZetDeviceTest;

std::string FileStart(const std::filesystem::path& path, std::size_t bytes)
{
    // Returns the first bytes of a file, to compare against a format's magic number.
    return zet_test::ReadFile(path).substr(0, bytes);
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::filesystem::path& path)
{
    // The PNG signature (8 bytes) is followed by the header chunk's length (4) and type (4). That
    // puts width at offset 16 and height at 20, both big-endian.
    const std::string data = zet_test::ReadFile(path);
    auto word = [&](std::size_t at)
    {
        return int(static_cast<unsigned char>(data.at(at))) << 24 |
               int(static_cast<unsigned char>(data.at(at + 1))) << 16 |
               int(static_cast<unsigned char>(data.at(at + 2))) << 8 |
               int(static_cast<unsigned char>(data.at(at + 3)));
    };
    return {word(16), word(20)};
}

class ZetDevice : public ZetDeviceTest
{
};
} // namespace

TEST_F(ZetDevice, DeviceCreationPreparesShadersAndTheBasePrograms)
{
    const CShaderTable& shaders = m_Zet.GetShaderTable();
    EXPECT_TRUE(shaders.IsSupported());
    // Device creation fills slot 0 of each kind, so the count is 1 and index 1 is already out of
    // range.
    EXPECT_EQ(shaders.GetVShaderCount(), 1);
    EXPECT_EQ(shaders.GetPShaderCount(), 1);
    EXPECT_NE(shaders.GetVShader(0), nullptr);
    EXPECT_NE(shaders.GetPShader(0), nullptr);
    EXPECT_TRUE(m_Zet.GetTextQueue().IsAllocated());
    EXPECT_EQ(m_Zet.ActivateVShader(0), 0);
    EXPECT_EQ(m_Zet.ActivatePShader(0), 0);
    EXPECT_EQ(m_Zet.ActivateVShader(1), ZET_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(m_Zet.ActivatePShader(-1), ZET_INDEX_OUT_OF_RANGE);
}

TEST_F(ZetDevice, PreparingShadersSaysSoInTheLog)
{
    zet_test::LogTail log;
    m_Zet.PrepareShaderStuff();
    // The shader versions come from the test device's caps.
    EXPECT_EQ(log.Text(), "use of shaders activated (VS 1.1, PS 1.1)\n");
}

TEST_F(ZetDevice, ShaderTableHoldsNinePrograms)
{
    // The source is passed as text in memory. The size includes the terminating zero.
    const std::string text = zet_test::ReadFile("Shader/Base3T.vsh");
    int index = -1;
    // Slots 1 to 8 fill the table to nine entries.
    for (int i = 1; i < 9; ++i)
    {
        ASSERT_EQ(m_Zet.CreateVShader(text.c_str(), static_cast<UINT>(text.size() + 1), false, false, &index),
                  0);
        EXPECT_EQ(index, i);
    }
    zet_test::LogTail log;
    EXPECT_EQ(m_Zet.CreateVShader(text.c_str(), static_cast<UINT>(text.size() + 1), false, false, &index),
              ZET_SHADER_TABLE_FULL);
    // The table-full message carries no trailing newline, unlike most log lines.
    EXPECT_EQ(log.Text(), "error: max number of shaders reached in CZet::CreateVShader");
    EXPECT_EQ(m_Zet.ActivateVShader(8), 0);
    EXPECT_EQ(m_Zet.ActivateVShader(9), ZET_INDEX_OUT_OF_RANGE);

    for (int i = 1; i < 9; ++i)
        ASSERT_EQ(m_Zet.CreatePShader("Shader/Base3T.psh", 0, true, false, nullptr), 0);
    zet_test::LogTail quiet;
    EXPECT_EQ(m_Zet.CreatePShader("Shader/Base3T.psh", 0, true, false, nullptr), ZET_SHADER_TABLE_FULL);
    // A full pixel shader table refuses silently, unlike the vertex one.
    EXPECT_EQ(quiet.Text(), "");
}

TEST_F(ZetDevice, ShaderFailuresAreReportedWithTheirCodes)
{
    {
        zet_test::LogTail log;
        EXPECT_EQ(m_Zet.CreateVShader("Shader/Missing.vsh", 0, true, false, nullptr), ZET_FAILED);
        // The log text is the failure line, then the Direct3D error name, then the assembler's
        // message. The missing file's name appears in that message.
        EXPECT_EQ(log.Text().rfind("error: Assemble[Vertex]Shader[FromFile]() failed\nINVALID_CALL\n"
                                   "Shader debugger says: Shader/Missing.vsh",
                                   0),
                  0u)
            << log.Text();
    }
    {
        const char broken[] = "vs.1.1\nfrobnicate r0, v0\n";
        zet_test::LogTail log;
        EXPECT_EQ(m_Zet.CreateVShader(broken, sizeof broken, false, false, nullptr), ZET_FAILED);
        EXPECT_EQ(log.Text().rfind("error: Assemble[Vertex]Shader[FromFile]() failed\nD3DXERR_INVALIDDATA\n"
                                   "Shader debugger says: ",
                                   0),
                  0u)
            << log.Text();
    }
    {
        const char broken[] = "ps.1.1\nmov r0, q9\n";
        zet_test::LogTail log;
        EXPECT_EQ(m_Zet.CreatePShader(broken, sizeof broken, false, false, nullptr), ZET_FAILED);
        // Pixel shader failures log the assembler's text under a slightly different heading.
        EXPECT_NE(log.Text().find("\nShader debugger: "), std::string::npos) << log.Text();
    }
    {
        zet_test::LogTail log;
        EXPECT_EQ(m_Zet.CreateVShader(L"Shader/Missing.vso", 0, true, true, nullptr), ZET_FILE_NOT_OPENED);
        EXPECT_EQ(m_Zet.CreatePShader(L"Shader/Missing.pso", 0, true, true, nullptr), ZET_FILE_NOT_OPENED);
        // A missing precompiled file fails before any Direct3D call, with its own code and one log
        // line per kind.
        EXPECT_EQ(log.Text(), "error: CreateFile() in CZet::CreateVShader failed\n"
                              "error: CreateFile() in CZet::CreatePShader failed");
    }
    {
        // A precompiled file shorter than its own size field is refused, not read past its end.
        std::ofstream("short.vso", std::ios::binary) << std::string("ZSH1\xFF\xFF\x00\x00", 8);
        zet_test::LogTail log;
        EXPECT_EQ(m_Zet.CreateVShader(L"short.vso", 0, true, true, nullptr), ZET_FAILED);
        EXPECT_EQ(log.Text(), "error: CreateVertexShader() failed\n");
    }
    // Nothing failed took a slot.
    EXPECT_EQ(m_Zet.GetShaderTable().GetVShaderCount(), 1);
    EXPECT_EQ(m_Zet.GetShaderTable().GetPShaderCount(), 1);
}

TEST_F(ZetDevice, PrecompiledProgramsComeFromMemoryOrFile)
{
    ID3DXBuffer* program = nullptr;
    ASSERT_EQ(D3DXAssembleShaderFromFileA("Shader/Base3T.vsh", nullptr, nullptr, 0, &program, nullptr),
              D3D_OK);
    int index = -1;
    // Assembled bytecode is accepted straight from memory and takes the next free slot, 1.
    EXPECT_EQ(m_Zet.CreateVShader(program->GetBufferPointer(), program->GetBufferSize(), false, true, &index),
              0);
    EXPECT_EQ(index, 1);
    std::ofstream("base.vso", std::ios::binary)
        .write(static_cast<const char*>(program->GetBufferPointer()), program->GetBufferSize());
    program->Release();
    // The same bytecode read from a file takes slot 2.
    EXPECT_EQ(m_Zet.CreateVShader(L"base.vso", 0, true, true, &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(m_Zet.ActivateVShader(2), 0);
}

TEST_F(ZetDevice, QueuedTextAppearsWhereItWasQueued)
{
    int font = -1;
    // The first font takes index 0.
    ASSERT_EQ(m_Zet.CreateFont(20, 0, 700, false, L"ARIAL", &font), S_OK);
    EXPECT_EQ(font, 0);
    const float black[4] = {0, 0, 0, 1};
    m_Zet.SetClearColor(black);

    ASSERT_EQ(m_Zet.QueueText(font, 20, 10, 0, 1, 1, 1, 1, "Hallo Welt %d", 1), 0);
    ASSERT_EQ(m_Zet.QueueTextWide(font, 140, 80, 0, 1, 1, 1, 1, L"%s", L"Wide"), 0);
    // A font index without a font: never drawn, gone after the frame.
    ASSERT_EQ(m_Zet.QueueText(7, 20, 80, 0, 1, 1, 1, 1, "nobody draws me"), 0);
    // This count covers the 8-bit lines only, the unused index 7 included. The wide line is
    // counted apart.
    EXPECT_EQ(m_Zet.GetQueuedTextCount(), 2);

    ASSERT_EQ(m_Zet.BeginRendering(true, true, false), D3D_OK);
    // Render2D draws the queued text and returns the height of the last line drawn.
    EXPECT_GT(m_Zet.Render2D(), 0); // the height of the last line drawn
    ASSERT_EQ(m_Zet.EndRendering(), D3D_OK);
    // EndRendering leaves both kinds empty, the line without a font included.
    EXPECT_EQ(m_Zet.GetQueuedTextCount(), 0);
    EXPECT_EQ(m_Zet.GetTextQueue().GetWideQueue().GetSize(), 0);

    const std::vector<DWORD> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    EXPECT_GT(CountBright(pixels, 20, 10, 130, 35), 40);    // "Hallo Welt 1"
    EXPECT_GT(CountBright(pixels, 140, 80, 190, 105), 20);  // "Wide"
    // This box covers where the line for index 7 would appear and stops short of the wide line at
    // x = 140.
    EXPECT_EQ(CountBright(pixels, 0, 40, 130, kHeight), 0); // where the orphan line would be
    EXPECT_EQ(CountBright(pixels, 0, 0, 18, 10), 0);

    // The next frame draws nothing: the queue was emptied.
    ASSERT_EQ(m_Zet.BeginRendering(true, true, false), D3D_OK);
    // With both queues empty there is nothing to draw, so the height is 0.
    EXPECT_EQ(m_Zet.Render2D(), 0);
    m_Zet.EndRendering();
    EXPECT_EQ(CountBright(ReadBackBuffer(), 0, 0, kWidth, kHeight), 0);
}

TEST_F(ZetDevice, BeginRenderingClearsOnlyWhatIsAsked)
{
    const float red[4] = {1, 0, 0, 1};
    m_Zet.SetClearColor(red);
    // The first frame clears only the target, to red. The second clears nothing, so the green set
    // between them never reaches the pixels.
    ASSERT_EQ(m_Zet.BeginRendering(true, false, false), D3D_OK);
    m_Zet.EndRendering();
    const float green[4] = {0, 1, 0, 1};
    m_Zet.SetClearColor(green);
    ASSERT_EQ(m_Zet.BeginRendering(false, false, false), D3D_OK);
    m_Zet.EndRendering();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // The red clear colour shows as 0xFF0000: the expected value has no alpha byte.
    EXPECT_EQ(pixels[0], 0xFF0000u);
    EXPECT_EQ(pixels[pixels.size() - 1], 0xFF0000u);
}

TEST_F(ZetDevice, ResetSetsTheScreenProjectionAndStates)
{
    D3DMATRIX projection{};
    ASSERT_EQ(Device()->GetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    // The same pixel-to-screen projection the device-free tests check, here read back from the
    // device after its reset.
    EXPECT_FLOAT_EQ(projection._11, 2.0f / kWidth);
    EXPECT_FLOAT_EQ(projection._22, -2.0f / kHeight);
    EXPECT_FLOAT_EQ(projection._41, -1.0f);
    EXPECT_FLOAT_EQ(projection._42, 1.0f);
    DWORD value = 0;
    Device()->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    Device()->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
}

TEST_F(ZetDevice, FillModesZeroToTwoAndNothingElse)
{
    DWORD value = 0;
    const DWORD expected[] = {D3DFILL_WIREFRAME, D3DFILL_SOLID, D3DFILL_POINT};
    for (int mode = 0; mode < 3; ++mode)
    {
        // Modes 0, 1 and 2 map to wireframe, solid and point, in that order.
        m_Zet.SetFillMode(mode);
        Device()->GetRenderState(D3DRS_FILLMODE, &value);
        EXPECT_EQ(value, expected[mode]) << mode;
    }
    m_Zet.SetFillMode(3);
    m_Zet.SetFillMode(-1);
    Device()->GetRenderState(D3DRS_FILLMODE, &value);
    // Out-of-range modes leave the last valid mode, point, in place.
    EXPECT_EQ(value, static_cast<DWORD>(D3DFILL_POINT));
}

TEST_F(ZetDevice, ScreenshotsAreNumberedByTheFilesAlreadyThere)
{
    ASSERT_FALSE(std::filesystem::exists("Screenshots"));
    // The first shot creates the folder and takes number 0000.
    ASSERT_EQ(m_Zet.Screenshot(ZET_SCREENSHOT_BMP, nullptr, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists("Screenshots/Screenshot0000.bmp"));
    // The number is not advanced by the shot itself, only by counting files.
    for (const char* name : {"Screenshot0007.png", "Screenshot-old.txt"})
        std::ofstream(std::filesystem::path("Screenshots") / name) << "x";
    ASSERT_EQ(m_Zet.Screenshot(ZET_SCREENSHOT_BMP, nullptr, nullptr), 0);
    // The folder now holds three files, so the next number is 0003. The 7 in Screenshot0007 plays
    // no part, and the .txt file is counted too.
    EXPECT_TRUE(std::filesystem::exists("Screenshots/Screenshot0003.bmp"));
    EXPECT_EQ(m_Zet.GetLastScreenshotFileName(), L"Screenshots/Screenshot0003.bmp");

    // With nothing matching, the last number stays; the missing folder is
    // made again.
    std::filesystem::remove_all("Screenshots");
    // The folder was removed, so nothing matches, and the last number, 3, is used again.
    ASSERT_EQ(m_Zet.Screenshot(ZET_SCREENSHOT_BMP, nullptr, "Screenshots/Own"), 0);
    EXPECT_TRUE(std::filesystem::exists("Screenshots/Own0003.bmp"));
    // A base in a folder nobody makes cannot be saved.
    zet_test::LogTail log;
    // No one creates "Elsewhere", so saving fails with ZET_FAILED and one log line.
    EXPECT_EQ(m_Zet.Screenshot(ZET_SCREENSHOT_BMP, nullptr, "Elsewhere/Own"), ZET_FAILED);
    EXPECT_EQ(log.Text(), "ERROR CREATE SCREENSHOT: SaveToFile\n");
}

TEST_F(ZetDevice, ScreenshotFormatsAndSourceRectangle)
{
    struct Case
    {
        int format;
        const char* base;
        const char* file;
        std::string magic;
    };
    // An unknown format such as 9 is written as BMP.
    const Case cases[] = {
        {ZET_SCREENSHOT_BMP, "a", "a0000.bmp", "BM"},
        {ZET_SCREENSHOT_JPG, "b", "b0000.jpg", "\xFF\xD8"},
        {ZET_SCREENSHOT_PNG, "c", "c0000.png", "\x89PNG"},
        {9, "d", "d0000.bmp", "BM"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(m_Zet.Screenshot(c.format, nullptr, c.base), 0) << c.format;
        EXPECT_EQ(FileStart(c.file, c.magic.size()), c.magic) << c.format;
    }
    EXPECT_EQ(PngSize("c0000.png"), std::make_pair(kWidth, kHeight));
    const RECT part{10, 20, 42, 36};
    // The rectangle is 42 - 10 = 32 pixels wide and 36 - 20 = 16 high.
    ASSERT_EQ(m_Zet.Screenshot(ZET_SCREENSHOT_PNG, &part, "part"), 0);
    EXPECT_EQ(PngSize("part0000.png"), std::make_pair(32, 16));
}

TEST_F(ZetDevice, ScreenshotBaseNamesBeyond251CharactersAreRefused)
{
    // 251 characters fit: folders keep each name component short.
    const std::string folder = std::string(100, 'f') + "/" + std::string(100, 'g') + "/";
    std::filesystem::create_directories(folder);
    // The folders take 100 + 1 + 100 + 1 = 202 characters, so 49 'h' characters bring the base to
    // 251.
    const std::string fits = folder + std::string(251 - folder.size(), 'h');
    ASSERT_EQ(fits.size(), 251u);
    EXPECT_EQ(m_Zet.Screenshot(ZET_SCREENSHOT_BMP, nullptr, fits.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(fits + "0000.bmp"));
    const std::string tooLong = fits + "i";
    // One more character is refused before any file is written.
    EXPECT_EQ(m_Zet.Screenshot(ZET_SCREENSHOT_BMP, nullptr, tooLong.c_str()), ZET_FAILED);
}

TEST_F(ZetDevice, ReleasingResourcesTwiceIsHarmless)
{
    int font = -1;
    ASSERT_EQ(m_Zet.CreateFont(12, 0, 400, false, L"ARIAL", &font), S_OK);
    ASSERT_EQ(m_Zet.QueueText(font, 0, 0, 0, 1, 1, 1, 1, "x"), 0);
    // Cleanup frees the fonts, the text queue and the shader programs, and deletes the GUI
    // manager.
    EXPECT_EQ(m_Zet.ReleaseResources(), 0);
    EXPECT_EQ(m_Zet.GetGUIManager(), nullptr) << "deleted with the other managers";
    EXPECT_EQ(m_Zet.GetFontCount(), 0);
    EXPECT_FALSE(m_Zet.GetTextQueue().IsAllocated());
    EXPECT_EQ(m_Zet.GetShaderTable().GetVShader(0), nullptr);
    EXPECT_EQ(m_Zet.GetShaderTable().GetPShader(0), nullptr);
    // A second cleanup finds everything already released and still returns 0.
    EXPECT_EQ(m_Zet.ReleaseResources(), 0);
    EXPECT_EQ(m_Zet.GetFontCount(), 0);
    // With the queue freed, queueing fails and Render2D draws nothing.
    EXPECT_EQ(m_Zet.QueueText(0, 0, 0, 0, 1, 1, 1, 1, "after cleanup"), ZET_FAILED);
    EXPECT_EQ(m_Zet.Render2D(), 0);
    // The counts and the support flag outlive the cleanup.
    EXPECT_EQ(m_Zet.GetShaderTable().GetVShaderCount(), 1);
    EXPECT_TRUE(m_Zet.GetShaderTable().IsSupported());
}

TEST_F(ZetDevice, HandsOutTheServicesAndDrivesThem)
{
    ASSERT_NE(m_Zet.GetTextureManager(), nullptr);
    ASSERT_NE(m_Zet.GetSpriteManager(), nullptr);
    ASSERT_NE(m_Zet.GetCamera(), nullptr);
    // The GUI manager is the device's own, made with the other managers.
    IZetGUIManager* gui = m_Zet.GetGUIManager();
    ASSERT_NE(gui, nullptr);
    int dialog = -1;
    EXPECT_EQ(gui->CreateDialog(&dialog), 0);
    EXPECT_EQ(dialog, 0);

    // Render2D flushes the sprites queued this frame and takes the camera's view.
    const DWORD white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // A 2x2 all-white texture made from pixels in memory.
    const int texture = m_Zet.GetTextureManager()->CreateTextureFromPixels(white, 2, 2);
    ASSERT_GE(texture, 0);
    auto* sprites = static_cast<CZetSpriteManager*>(m_Zet.GetSpriteManager());
    sprites->AddSprite(texture, ZetVector(4.0f, 4.0f, 0.0f), 8, 8, nullptr, 0);
    // The sprite waits in the screen queue until the frame's Render2D.
    EXPECT_EQ(sprites->GetQueuedScreenCount(), 1);
    m_Zet.GetCamera()->SetPosition(ZetVector(1.0f, 2.0f, 3.0f));
    m_Zet.GetCamera()->UpdateView(0.0f);
    ASSERT_EQ(m_Zet.BeginRendering(true, true, false), D3D_OK);
    m_Zet.Render2D();
    m_Zet.EndRendering();
    EXPECT_EQ(sprites->GetQueuedScreenCount(), 0);
    // After rendering, the device's view matrix holds the camera's bytes exactly.
    EXPECT_EQ(std::memcmp(&m_Zet.GetViewMatrix(), m_Zet.GetCamera()->GetViewMatrix(), sizeof(D3DXMATRIX)), 0);

    // Cleanup releases every texture.
    m_Zet.ReleaseResources();
    int width = -1, height = -1;
    m_Zet.GetTextureManager()->GetTextureSize(texture, &width, &height);
    // A released texture reports a size of 0 by 0.
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

namespace
{
class ZetHeadlessRun : public ZetDeviceTest
{
protected:
    std::vector<std::string> Switches() const override
    {
        // The run quits after frame 3 and takes a screenshot after frame 2, with no window and no
        // error boxes.
        return {"-headless", "-noerrormsgboxes", "-quitafterframe:3", "-screenshotafterframe:2"};
    }
};
} // namespace

TEST_F(ZetHeadlessRun, ScreenshotSwitchWritesThroughTheDeviceAndSaysWhere)
{
    const float grey[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    m_Zet.SetClearColor(grey);
    // The lambda captures nothing, so it can serve as a plain function pointer. That is why it
    // reaches the device through Current().
    m_Zet.SetCallbackFrameRender(
        [](double, float)
        {
            CZet* device = Current();
            device->BeginRendering(true, true, false);
            device->Render2D();
            device->EndRendering();
        });
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_Zet.MainLoop(nullptr), S_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::filesystem::path expected =
        std::filesystem::absolute("Screenshots/Screenshot0000.png").lexically_normal();
    // The switch writes a PNG with the default base name and prints its absolute, normalised path.
    EXPECT_EQ(out, "Screenshot written: " + expected.string() + "\n");
    ASSERT_TRUE(std::filesystem::exists(expected));
    EXPECT_EQ(PngSize(expected), std::make_pair(kWidth, kHeight));
}
