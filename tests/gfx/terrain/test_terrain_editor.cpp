// The terrain editor on a headless graphics device, driven by window
// messages sent through the framework's window procedure as a user's clicks
// and keys arrive: the host's message callback hands them to the editor, and
// while a file dialog is open the dialog takes them. The synthetic terrain
// of syntheticterrain.h is edited; "Erstellen" builds the demonstration
// terrain from the default terrain's height map.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "generators/zetgenerators.h"
#include "gfx/include/zetguimanager.h"
#include "gfx/terrain/editor/terraineditor.h"
#include "gfx/terrain/terrain.h"
#include "syntheticterrain.h"
#include "win32/keys.h"
#include "zetdevicetest.h"

namespace
{

using namespace zet_test_terrain;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kPanelTop = kScreenHeight - 200;
// The file dialogs, centred above the panel.
constexpr int kDialogX = (kScreenWidth - 560) / 2;
constexpr int kDialogY = (kScreenHeight - 200 - 450) / 2;

int g_hostFrames = 0;
void HostFrame(double, float)
{
    ++g_hostFrames;
}

class TerrainEditor : public zet_test::ZetDeviceTest
{
protected:
    int BackBufferWidth() const override { return kScreenWidth; }
    int BackBufferHeight() const override { return kScreenHeight; }

    void SetUp() override
    {
        // "Blend Textures" bakes with the generators device the device was given.
        s_pGenerators = &m_generators;
        ZetDeviceTest::SetUp();
        fs::create_directories("Media/Terrain0006/tex");
        WritePng("Media/Grid.png", 8, 8, 0xFFFFFFFFu);
        WritePng(CZetTerrainEditor::kPanelTexture, 64, 32, 0xFF406080u);
        WriteSyntheticTerrain(1);
        m_Zet.SetCallbackMsgProc(&HostMessage);
        m_Zet.SetCallbackFrameRender(&HostFrame);
        m_terrain = static_cast<CZetTerrain*>(m_Zet.GetTerrainManager());
        m_editor = static_cast<CZetTerrainEditor*>(m_Zet.GetTerrainEditor());
        ASSERT_EQ(m_editor, &GetTerrainEditorInstance());
        ASSERT_EQ(m_editor->CreatePanel(), 0);
        ASSERT_GE(m_editor->GetDialog(), 0);
        m_editor->Activate(true);
        m_gui = m_Zet.GetGUIManager();
        // A user sees the panel before clicking it; drawing lays its controls out.
        Frame();
    }

    // The host hands every message to the editor, as terrainedit does.
    static LRESULT HostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool*)
    {
        if (message == WM_DESTROY)
        {
            Current()->Shutdown();
            return 0;
        }
        return GetTerrainEditorInstance().MsgProc(window, message, wParam, lParam);
    }

    void Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        m_Zet.StaticWndProc(m_Zet.GetHWND(), message, wParam, lParam);
    }
    void Click(int x, int y)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // A point of the panel, in the panel's coordinates.
    void ClickPanel(int x, int y) { Click(50 + x, kPanelTop + y); }
    void Key(WPARAM key) { Send(WM_KEYDOWN, key, 0); }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            Send(WM_CHAR, c, 0);
    }
    // Moves a slider of the panel from its value to another by taking its
    // thumb (which gives it the focus) and pressing the arrow keys.
    void MoveSlider(int x, int y, int width, int min, int max, int from, int to)
    {
        ClickPanel(x + (from - min) * width / (max - min), y + 7);
        for (int v = from; v < to; ++v)
            Key(VK_RIGHT);
        for (int v = from; v > to; --v)
            Key(VK_LEFT);
    }
    // One frame as the framework draws it while the editor is active.
    void Frame() { CZetTerrainEditor::OnFrameRender(0.0, 0.02f); }

    // The path of a file of the test's folder as it is typed into a file
    // dialog showing the root of drive Z:.
    static std::wstring Typed(const std::string& name)
    {
        std::wstring path = (fs::current_path() / name).wstring().substr(1);
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        return path;
    }
    // Opens the file of that name with the dialog the panel's button opened.
    void ChooseInDialog(const std::string& name)
    {
        ASSERT_NE(GetActiveDialog(), nullptr);
        ASSERT_TRUE(GetActiveDialog()->IsVisible());
        Click(kDialogX + 54 + 100, kDialogY + 358 + 17); // the file-name box
        Type(Typed(name));
        Click(kDialogX + 351 + 65, kDialogY + 349 + 12); // "Öffnen"
        EXPECT_FALSE(GetActiveDialog()->IsVisible());
        Frame();
    }

    std::wstring StaticText(int control) { return m_gui->GetStaticText(m_editor->GetDialog(), control); }

    void TearDown() override
    {
        ZetDeviceTest::TearDown();
        s_pGenerators = nullptr;
    }

    CZetGenerators m_generators;
    CZetTerrain* m_terrain = nullptr;
    CZetTerrainEditor* m_editor = nullptr;
    IZetGUIManager* m_gui = nullptr;
};

TEST_F(TerrainEditor, ArrowKeysMoveTheGridOriginByEight)
{
    const int x = m_editor->GetGridX(), y = m_editor->GetGridY();
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(m_editor->GetGridX(), x + 16);
    Key(VK_UP);
    EXPECT_EQ(m_editor->GetGridY(), y - 8);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(m_editor->GetGridX(), x + 8);
    EXPECT_EQ(m_editor->GetGridY(), y + 8);
}

TEST_F(TerrainEditor, SlidersSetTheTerrainAndTheirLabels)
{
    m_terrain->SetBufferFlag(0);
    ASSERT_TRUE(m_terrain->LoadScript("syn.ss", true));
    struct Case
    {
        int id, x, y, max;
        int label;
        const wchar_t* text;
        std::function<float(CZetTerrain&)> value;
    };
    const auto stage = [](unsigned s)
    {
        return [s](CZetTerrain& t)
        {
            const ZetTexStageLevel level = t.GetTexStageLevel(s);
            return level.u == level.v ? static_cast<float>(level.u) : -1.0f;
        };
    };
    const Case cases[] = {
        {204, 120, 45, 10, 310, L"Stretch XY: 4", [](CZetTerrain& t) { return t.GetStretch(); }},
        {205, 120, 80, 10, 311, L"Scale Height: 4", [](CZetTerrain& t) { return t.GetHeightScale(); }},
        {206, 120, 115, 255, 312, L"Water Level: 4", [](CZetTerrain& t) { return t.GetWaterLevel(); }},
        // Each repeat slider sets the stage of the base texture whose
        // preview shares its row: textures 2, 0 and 1, drawn by stages 3, 1, 2.
        {207, 220, 45, 255, 313, L"Repeat Tex1: 4", stage(3)},
        {208, 220, 80, 255, 314, L"Repeat Tex2: 4", stage(1)},
        {209, 220, 115, 255, 315, L"Repeat Tex3: 4", stage(2)},
    };
    for (const Case& c : cases)
    {
        MoveSlider(c.x, c.y, 80, 0, c.max, 1, 4);
        EXPECT_EQ(m_gui->GetSliderValue(m_editor->GetDialog(), c.id), 4) << c.id;
        EXPECT_EQ(c.value(*m_terrain), 4.0f) << c.id;
        EXPECT_EQ(StaticText(c.label), std::wstring(c.text)) << c.id;
    }
    // The stage's texture coordinates follow on the read-write buffers.
    const zet_terrain::TerrainVertex& v = m_terrain->GetPage(1, 2)->vertices[5];
    EXPECT_FLOAT_EQ(v.tex[3][0], 4.0f * v.tex[0][0]);
    EXPECT_FLOAT_EQ(v.tex[1][1], 4.0f * v.tex[0][1]);
}

TEST_F(TerrainEditor, ButtonsSwitchFillModeAndDetailBeendenHandsTheFrameBackAndActivatingShowsTheTerrain)
{
    m_terrain->SetBufferFlag(0);
    ASSERT_TRUE(m_terrain->LoadScript("syn.ss", true));
    const int right = kScreenWidth - 200 + 30;
    struct FillCase
    {
        int y;
        DWORD mode;
    };
    for (const FillCase& c : {FillCase{65 + 15, D3DFILL_WIREFRAME}, FillCase{100 + 15, D3DFILL_POINT},
                              FillCase{30 + 15, D3DFILL_SOLID}})
    {
        ClickPanel(right, c.y);
        DWORD mode = 0;
        Device()->GetRenderState(D3DRS_FILLMODE, &mode);
        EXPECT_EQ(mode, c.mode) << c.y;
    }

    // The detail button: the first press keeps the high level and reads
    // "Low", the second goes low and reads "High".
    Frame();
    Frame();
    const int high = m_editor->GetLastTriangleCount();
    ASSERT_GT(high, 0);
    const bool wasLow = m_editor->GetLowDetailFlag();
    ClickPanel(right, 135 + 15);
    EXPECT_NE(m_editor->GetLowDetailFlag(), wasLow);
    if (!wasLow)
    {
        Frame();
        EXPECT_EQ(m_editor->GetLastTriangleCount(), high);
        ClickPanel(right, 135 + 15);
    }
    Frame();
    EXPECT_EQ(m_editor->GetLastTriangleCount() * 4, high)
        << "the synthetic low level has a quarter of the triangles";
    ClickPanel(right, 135 + 15);
    Frame();
    EXPECT_EQ(m_editor->GetLastTriangleCount(), high);

    // "Beenden": the host's frame callback is back and draws the next frame.
    EXPECT_EQ(m_Zet.GetFrameRenderCallback(), &CZetTerrainEditor::OnFrameRender);
    EXPECT_EQ(m_editor->Activate(true), 0) << "a second activation changes nothing";
    ClickPanel(30 + 30, 135 + 15);
    EXPECT_FALSE(m_editor->IsActive());
    EXPECT_EQ(m_Zet.GetFrameRenderCallback(), &HostFrame);

    // Activated over the terrain the host loaded, the panel shows its values.
    ASSERT_EQ(m_editor->Activate(true), 0);
    EXPECT_EQ(m_gui->GetSliderValue(m_editor->GetDialog(), 204), 1);
    EXPECT_EQ(m_gui->GetSliderValue(m_editor->GetDialog(), 206), 40);
}

TEST_F(TerrainEditor, LoadAndSaveRoundTripThroughTheFileDialogs)
{
    // Cancelled: nothing is loaded and the host's message callback is back.
    ClickPanel(30 + 30, 30 + 15);
    ASSERT_EQ(GetActiveDialog(), m_editor->GetLoadDialog());
    EXPECT_NE(m_Zet.GetMsgProcCallback(), &TerrainEditor::HostMessage) << "the dialog takes the messages";
    Click(kDialogX + 351 + 65, kDialogY + 375 + 12); // "Abbrechen"
    Frame();
    EXPECT_EQ(m_Zet.GetMsgProcCallback(), &TerrainEditor::HostMessage);
    EXPECT_FALSE(m_editor->IsScriptLoaded());
    EXPECT_FALSE(m_terrain->IsLoaded());

    // "Laden" with syn.ss: the terrain is loaded and the panel shows it.
    ClickPanel(30 + 30, 30 + 15);
    EXPECT_EQ(std::wstring(m_gui->GetStaticText(GetActiveDialog()->GetDialogId(), CZetOpenFileDialog::IDC_TITLE_STATIC)),
              L"Terrain laden");
    ChooseInDialog("syn.ss");
    ASSERT_TRUE(m_editor->IsScriptLoaded());
    EXPECT_TRUE(m_terrain->IsLoaded());
    const int d = m_editor->GetDialog();
    EXPECT_EQ(m_gui->GetSliderValue(d, 204), 1);
    EXPECT_EQ(m_gui->GetSliderValue(d, 206), 40);
    EXPECT_EQ(StaticText(312), L"Water Level: 40");
    EXPECT_EQ(std::wstring(m_gui->GetEditBoxText(d, 400)), L"64");
    EXPECT_EQ(std::wstring(m_gui->GetEditBoxText(d, 402)), L"110");
    for (int k = 0; k < 3; ++k)
        EXPECT_GE(m_editor->GetPreviewTextures()[k], 0) << "base texture preview " << k;
    EXPECT_EQ(m_Zet.GetMsgProcCallback(), &TerrainEditor::HostMessage);

    // Tuned, then saved under a new name through "Speichern" (the terrain's
    // height map is copied byte for byte, whatever it holds).
    std::ofstream("syn.bmp", std::ios::binary) << std::string(2000, 'h');
    MoveSlider(120, 115, 80, 0, 255, 40, 43);
    MoveSlider(220, 45, 80, 0, 255, 1, 3);
    ClickPanel(30 + 30, 100 + 15);
    ASSERT_EQ(GetActiveDialog(), m_editor->GetSaveDialog());
    EXPECT_EQ(std::wstring(m_gui->GetStaticText(GetActiveDialog()->GetDialogId(), CZetOpenFileDialog::IDC_TITLE_STATIC)),
              L"Terrain speichern");
    ChooseInDialog("neu");
    // The height map goes along: "Blend Textures" bakes from it.
    for (const char* file : {"neu.ss", "neu.MTD", "neu00.MTD", "neu33.MTD", "neu00.png", "neu33.png", "neu.bmp"})
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(fs::file_size("neu.bmp"), fs::file_size("syn.bmp"));
    EXPECT_FALSE(m_editor->IsMessageError());
    EXPECT_NE(m_editor->GetStatusMessage().find("neu.ss"), std::string::npos) << m_editor->GetStatusMessage();

    // Changed again, then the saved terrain loaded: it comes back as saved,
    // the repeat sliders at the levels its vertices carry.
    MoveSlider(120, 115, 80, 0, 255, 43, 50);
    MoveSlider(220, 45, 80, 0, 255, 3, 6);
    ASSERT_EQ(m_terrain->GetTexStageLevel(3).u, 6);
    ClickPanel(30 + 30, 30 + 15);
    ChooseInDialog("neu.ss");
    ASSERT_TRUE(m_editor->IsScriptLoaded());
    EXPECT_EQ(m_terrain->GetWaterLevel(), 43.0f);
    EXPECT_EQ(m_gui->GetSliderValue(d, 206), 43);
    const zet_terrain::TerrainVertex& v = m_terrain->GetPage(2, 1)->vertices[7];
    EXPECT_FLOAT_EQ(v.tex[3][0], 3.0f * v.tex[0][0])
        << "the page files keep the repeats they were saved with";
    EXPECT_EQ(m_terrain->GetTexStageLevel(3).u, 3);
    EXPECT_EQ(m_gui->GetSliderValue(d, 207), 3);
    EXPECT_EQ(StaticText(313), L"Repeat Tex1: 3");
    const std::wstring name = m_terrain->GetTerrainName();
    EXPECT_EQ(name, L"Z:\\" + Typed("neu"));
}

// Text of the message line in the failure colour (red leading green by far)
// in the rows under the status line.
int MessagePixels(const std::vector<DWORD>& screen)
{
    int count = 0;
    for (int y = 18; y < 36 && !screen.empty(); ++y)
        for (int x = 0; x < 700; ++x)
        {
            const DWORD p = screen[static_cast<std::size_t>(y) * kScreenWidth + x];
            count += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 140 ? 1 : 0;
        }
    return count;
}

// A "Laden" that fails, whether the script is no script or its terrain's
// data are missing, says so on the screen and leaves the terrain, the
// panel, its previews and the message callback as they were.
TEST_F(TerrainEditor, AFailedLoadSaysSoOnScreenAndKeepsThePanel)
{
    // The editor writes in the first font, which a program makes first.
    int font = -1;
    ASSERT_EQ(m_Zet.CreateFont(15, 0, 700, false, L"Arial", &font), ZET_OK);
    ASSERT_EQ(font, 0);
    ClickPanel(30 + 30, 30 + 15);
    ChooseInDialog("syn.ss");
    ASSERT_TRUE(m_editor->IsScriptLoaded());
    const int d = m_editor->GetDialog();
    const std::array<int, 4> previews = m_editor->GetPreviewTextures();
    Frame();
    EXPECT_EQ(MessagePixels(ReadBackBuffer()), 0) << "a load that worked is no failure";

    std::ofstream("junk.ss") << "nothing of a terrain script\n";
    std::ofstream("gone.ss") << "Zet Script gone x 0 y 0 z 0 h 1 s 3 a b0.png b b1.png c b2.png n 1 w w0.png "
                                "ft 1000 a 128 r 255 g 255 b 0";
    for (const char* file : {"junk.ss", "gone.ss", "missing.ss"})
    {
        ClickPanel(30 + 30, 30 + 15);
        ChooseInDialog(file);
        EXPECT_TRUE(m_editor->IsMessageError()) << file;
        EXPECT_NE(m_editor->GetStatusMessage().find(file), std::string::npos) << m_editor->GetStatusMessage();
        EXPECT_EQ(m_gui->GetSliderValue(d, 204), 1) << file;
        EXPECT_EQ(m_gui->GetSliderValue(d, 206), 40) << file;
        EXPECT_EQ(StaticText(312), L"Water Level: 40") << file;
        EXPECT_EQ(m_editor->GetPreviewTextures(), previews) << file;
        EXPECT_EQ(m_Zet.GetMsgProcCallback(), &TerrainEditor::HostMessage);
        EXPECT_TRUE(m_terrain->IsLoaded()) << file;
        EXPECT_STREQ(m_terrain->GetTerrainName(), L"syn") << file;
        Frame();
        const std::vector<DWORD> screen = ReadBackBuffer();
        ASSERT_EQ(screen.size(), static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
        EXPECT_GT(MessagePixels(screen), 20) << file << ": the failure is drawn";
    }
    // Of a script that was read, the message names the file it is missing.
    ClickPanel(30 + 30, 30 + 15);
    ChooseInDialog("gone.ss");
    EXPECT_NE(m_editor->GetStatusMessage().find("gone.MTD"), std::string::npos) << m_editor->GetStatusMessage();
    std::ofstream("gone.MTD") << "short";
    ClickPanel(30 + 30, 30 + 15);
    ChooseInDialog("gone.ss");
    EXPECT_NE(m_editor->GetStatusMessage().find("gone00.MTD"), std::string::npos) << m_editor->GetStatusMessage();
}

TEST_F(TerrainEditor, SavingRefusesWhatAScriptCannotLoad)
{
    std::string error;
    EXPECT_FALSE(m_terrain->SaveAs(L"early", error)) << "nothing loaded yet";
    m_terrain->SetBufferFlag(0);
    ASSERT_TRUE(m_terrain->LoadScript("syn.ss", true));
    // The script names the files by one word of 8-bit text.
    for (const std::wstring& name :
         {std::wstring(L"two words"), std::wstring(L"\u0416uk"), std::wstring(300, L'n')})
    {
        error.clear();
        EXPECT_FALSE(m_terrain->SaveAs(name, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(fs::exists("two words.MTD"));
    EXPECT_FALSE(fs::exists("early.MTD"));
    EXPECT_TRUE(m_terrain->SaveAs(L"B\u00e4ren", error)) << error;
    EXPECT_TRUE(fs::exists("B\u00e4ren.ss"));
}

TEST_F(TerrainEditor, TheDotButtonsPickTheBaseTextureOfTheirRow)
{
    m_terrain->SetBufferFlag(0);
    ASSERT_TRUE(m_terrain->LoadScript("syn.ss", true));
    WritePng("grey.png", 8, 8, 0xFF808080u);
    // Rows of base textures 2, 0 and 1, as their previews.
    // Each opens a dialog of its own, titled for its row.
    struct Case
    {
        int y;
        int button;
        const wchar_t* title;
        std::function<const wchar_t*(CZetTerrain&)> name;
    };
    const Case cases[] = {
        {30, 109, L"Textur 1 w\u00e4hlen", [](CZetTerrain& t) { return t.GetTextureName2(); }},
        {65, 110, L"Textur 2 w\u00e4hlen", [](CZetTerrain& t) { return t.GetTextureName0(); }},
        {100, 111, L"Textur 3 w\u00e4hlen", [](CZetTerrain& t) { return t.GetTextureName1(); }},
    };
    for (const Case& c : cases)
    {
        const std::wstring before = c.name(*m_terrain);
        ClickPanel(360 + 15, c.y + 15);
        ASSERT_NE(GetActiveDialog(), nullptr);
        ASSERT_EQ(GetActiveDialog(), m_editor->GetDialogOf(c.button));
        EXPECT_EQ(std::wstring(m_gui->GetStaticText(GetActiveDialog()->GetDialogId(),
                                                    CZetOpenFileDialog::IDC_TITLE_STATIC)),
                  std::wstring(c.title));
        ChooseInDialog("grey.png");
        EXPECT_EQ(std::wstring(c.name(*m_terrain)), L"Z:\\" + Typed("grey.png")) << c.y;
        EXPECT_NE(before, c.name(*m_terrain));
    }
}

TEST_F(TerrainEditor, ResizeMovesThePanelAndItsRightColumn)
{
    m_Zet.OnResetDevice(800, 600);
    const int d = m_editor->GetDialog();
    EXPECT_EQ(m_gui->GetLocation(d).x, 50);
    EXPECT_EQ(m_gui->GetLocation(d).y, 400);
    EXPECT_EQ(m_gui->GetWidth(d), 800);
    // "Wireframe" is now 200 pixels from the new right edge.
    Click(50 + 600 + 30, 400 + 65 + 15);
    DWORD mode = 0;
    Device()->GetRenderState(D3DRS_FILLMODE, &mode);
    EXPECT_EQ(mode, static_cast<DWORD>(D3DFILL_WIREFRAME));
}

TEST_F(TerrainEditor, ErstellenWithoutItsHeightMapSaysSo)
{
    fs::copy_file(ZET_DEMO_SCRIPT, "Media/Terrain.ss");
    ClickPanel(30 + 30, 65 + 15);
    EXPECT_FALSE(m_terrain->IsLoaded());
    EXPECT_TRUE(m_editor->IsMessageError());
    EXPECT_NE(m_editor->GetStatusMessage().find("Media/Terrain0006/t0006.bmp"), std::string::npos)
        << m_editor->GetStatusMessage();
}

TEST_F(TerrainEditor, ErstellenBuildsTheDemonstrationTerrainAndBlendTexturesBakesItsPages)
{
    fs::copy_file(ZET_DEMO_HEIGHT_MAP, "Media/Terrain0006/t0006.bmp");
    fs::copy_file(ZET_DEMO_SCRIPT, "Media/Terrain.ss");
    ClickPanel(30 + 30, 65 + 15);
    EXPECT_TRUE(m_editor->IsScriptLoaded());
    EXPECT_TRUE(m_terrain->IsLoaded());
    for (const char* file : {"Media/Terrain0006/t0006.MTD", "Media/Terrain0006/t000600.MTD",
                             "Media/Terrain0006/t000633.MTD", "Media/Terrain0006/t000633.bmp"})
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(m_gui->GetSliderValue(m_editor->GetDialog(), 204), 2) << "the panel shows the script's stretch";
    // The build drew frames as it went, each with the step it had reached,
    // and says at the end what it made.
    EXPECT_GT(m_editor->GetProgressFrames(), 10);
    EXPECT_FALSE(m_editor->IsMessageError());
    EXPECT_NE(m_editor->GetStatusMessage().find("Erstellt: Media/Terrain0006/t0006"), std::string::npos)
        << m_editor->GetStatusMessage();
    Frame();
    Frame();
    EXPECT_GT(m_editor->GetLastTriangleCount(), 0);

    // "Blend Textures" with the edit boxes' numbers bakes the page textures
    // the pages are then drawn with.
    EXPECT_FALSE(fs::exists("Media/Terrain0006/t000600.png"));
    for (const auto& [row, text] : {std::pair{30, L"32"}, std::pair{65, L"75"}, std::pair{100, L"120"}})
    {
        ClickPanel(480 + 20, row + 15);
        Key(VK_END);
        Type(std::wstring(L"\b\b\b\b") + text);
    }
    EXPECT_EQ(std::wstring(m_gui->GetEditBoxText(m_editor->GetDialog(), 402)), L"120");
    ClickPanel(400 + 60, 135 + 15);
    for (const char* file : {"Media/Terrain0006/t000600.png", "Media/Terrain0006/t000633.png"})
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_FALSE(m_editor->IsMessageError()) << m_editor->GetStatusMessage();

    // Without its height map nothing can be baked, and the user is told.
    fs::remove("Media/Terrain0006/t0006.bmp");
    ClickPanel(400 + 60, 135 + 15);
    EXPECT_TRUE(m_editor->IsMessageError());
    EXPECT_NE(m_editor->GetStatusMessage().find("t0006.bmp"), std::string::npos) << m_editor->GetStatusMessage();
}

} // namespace
