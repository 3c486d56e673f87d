// The graphics device's own rules that need no Direct3D device.
#include <gtest/gtest.h>

#include <string>

#include "d3dx/d3dx9.h"
#include "dxut/dxut.h"
#include "enginelog.h"
#include "gfx/core/frustum.h"
#include "gfx/device/deviceselection.h"
#include "gfx/device/zet.h"
#include "gfx/terrain/editor/terraineditor.h"
#include "math/zetplane.h"
#include "state.h"

namespace
{
// SetUp opens the engine log in its own folder before any device can write to it. The dxut state
// is reset before and after each test, so callbacks set in one test do not leak into the next.
class ZetWithoutDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zet_test::EngineLogPath();
        dxut::ResetState();
    }
    void TearDown() override { dxut::ResetState(); }
};

// Multiplies a row vector (x, y, z, 1) by the matrix in Direct3D's row-vector order. The result is
// left homogeneous, with no division by w.
D3DXVECTOR4 Transform(float x, float y, float z, const D3DXMATRIX& m)
{
    D3DXVECTOR4 out;
    out.x = x * m._11 + y * m._21 + z * m._31 + m._41;
    out.y = x * m._12 + y * m._22 + z * m._32 + m._42;
    out.z = x * m._13 + y * m._23 + z * m._33 + m._43;
    out.w = x * m._14 + y * m._24 + z * m._34 + m._44;
    return out;
}

// This stub and the next exist only for their addresses, which the callback test compares.
LRESULT MsgProc(HWND, UINT, WPARAM, LPARAM, bool*)
{
    return 0;
}
void Mouse(bool, bool, bool, bool, bool, int, int, int) {}
} // namespace

TEST_F(ZetWithoutDevice, LifeIsWrittenToTheEngineLog)
{
    // The tail is taken before construction, so creation messages are the first text it sees.
    zet_test::LogTail log;
    {
        CZet device;
        // The texture and sprite managers it takes may be created (and say
        // so) on the way.
        EXPECT_EQ(log.Text().rfind("GFXDevice created\n", 0), 0u) << log.Text();
    }
    const std::string text = log.Text();
    // "GFXDevice destroyed\n" is 20 characters, so the log must end with exactly that line.
    EXPECT_EQ(text.substr(text.size() - 20), "GFXDevice destroyed\n");
}

TEST_F(ZetWithoutDevice, StartsOpaqueBlackAndPacksTheClearColour)
{
    CZet device;
    EXPECT_EQ(device.GetClearColor(), 0xFF000000u);
    const float grey[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    // 0.85 times 255 is 216.75, which rounds to 217 (0xD9).
    EXPECT_EQ(device.SetClearColor(grey), 0xFFD9D9D9u);
    const float wild[4] = {1.5f, -1.0f, 0.5f, 2.0f};
    EXPECT_EQ(device.SetClearColor(wild), 0xFFFF0080u);
    EXPECT_EQ(device.GetClearColor(), 0xFFFF0080u);
}

TEST_F(ZetWithoutDevice, PausesAreCounted)
{
    CZet device;
    device.Pause(true, true);
    device.Pause(true, true);
    // Two pauses and one resume leave both counters at 1, so both stay paused.
    device.Pause(false, false);
    EXPECT_TRUE(device.IsTimePaused());
    EXPECT_TRUE(device.IsRenderingPaused());
    device.Pause(false, false);
    EXPECT_FALSE(device.IsTimePaused());
    EXPECT_FALSE(device.IsRenderingPaused());
    // Never below zero: one more release does not bank a resume.
    device.Pause(false, false);
    // The extra resume left the time counter at 0, not -1, so a single pause is enough to pause
    // again.
    device.Pause(true, false);
    EXPECT_TRUE(device.IsTimePaused());
}

TEST_F(ZetWithoutDevice, KeepsTheLastMessageAndMouseCallbacks)
{
    CZet device;
    EXPECT_EQ(device.GetMsgProcCallback(), nullptr);
    EXPECT_EQ(device.GetMouseCallback(), nullptr);
    device.SetCallbackMsgProc(&MsgProc);
    device.SetCallbackMouse(&Mouse, false);
    EXPECT_EQ(device.GetMsgProcCallback(), &MsgProc);
    EXPECT_EQ(device.GetMouseCallback(), &Mouse);
    // Setting a callback also hands it to the dxut layer.
    EXPECT_EQ(dxut::GetState().callbacks.msgProc, &MsgProc);
    EXPECT_EQ(dxut::GetState().callbacks.mouse, &Mouse);
}

TEST_F(ZetWithoutDevice, ManagersOfLaterStagesAreNull)
{
    CZet device;
    EXPECT_EQ(device.GetGUIManager(), nullptr);
    EXPECT_EQ(device.GetTerrainManager(), nullptr);
    // The terrain editor is the library's one, there from the start.
    EXPECT_EQ(device.GetTerrainEditor(), &GetTerrainEditorInstance());
    EXPECT_EQ(device.GetParticleSystemManager(), nullptr);
    EXPECT_EQ(device.GetHeightfield(), nullptr);
    EXPECT_EQ(device.GetAnimation2DManager(), nullptr);
}

TEST_F(ZetWithoutDevice, ShadersAreUnsupportedUntilPrepared)
{
    CZet device;
    // Without prepared shaders, activation fails for any index, 0 included.
    EXPECT_EQ(device.ActivateVShader(0), ZET_SHADERS_UNSUPPORTED);
    EXPECT_EQ(device.ActivatePShader(0), ZET_SHADERS_UNSUPPORTED);
    zet_test::LogTail log;
    device.PrepareShaderStuff();
    // With no Direct3D device, the caps query fails and shader support stays off.
    EXPECT_EQ(log.Text(), "error: GetDeviceCaps() in PrepareShaderStuff failed\n");
    EXPECT_EQ(device.ActivatePShader(0), ZET_SHADERS_UNSUPPORTED);
}

TEST_F(ZetWithoutDevice, ResetProjectionMapsPixelsToTheScreenCorners)
{
    CZet device;
    // The reset builds an orthographic projection from pixels: x' = 2x/1024 - 1 and y' = 1 -
    // 2y/768, and z from 0..5000 maps to 0..1. For example x = 512 gives 0.
    EXPECT_EQ(device.OnResetDevice(1024, 768), 0);
    const D3DXMATRIX& projection = device.GetProjectionMatrix();
    const D3DXVECTOR4 topLeft = Transform(0.0f, 0.0f, 0.0f, projection);
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(topLeft.z, 0.0f);
    const D3DXVECTOR4 bottomRight = Transform(1024.0f, 768.0f, 5000.0f, projection);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
    EXPECT_FLOAT_EQ(bottomRight.z, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.w, 1.0f);
}

TEST_F(ZetWithoutDevice, FrustumOfTheScreenProjectionBoundsTheScreenBox)
{
    CZet device;
    device.OnResetDevice(1024, 768);
    ZetPlane planes[6];
    // Each plane is stored as a normal and d, with normal·p + d = 0 on the plane. For the right
    // plane, (1,0,0) with d = -1024 is zero at x = 1024 and positive beyond it.
    ASSERT_EQ(device.GetFrustum(planes), 0);
    struct Expected
    {
        float x, y, z, d;
    };
    // left, right, top, bottom, near, far; normals out of the box
    // 0..1024 x 0..768 x 0..5000.
    const Expected expected[6] = {{-1, 0, 0, 0},   {1, 0, 0, -1024}, {0, -1, 0, 0},
                                  {0, 1, 0, -768}, {0, 0, -1, 0},    {0, 0, 1, -5000}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(planes[i].normal.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(planes[i].normal.y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(planes[i].normal.z, expected[i].z, 1e-5f) << i;
        EXPECT_NEAR(planes[i].d, expected[i].d, 1e-2f) << i;
        // The test expects normal.w to keep its value of 1, because extraction does not write it.
        EXPECT_EQ(planes[i].normal.w, 1.0f) << i; // untouched
    }
}

TEST_F(ZetWithoutDevice, FrustumOfAPerspectiveViewPointsOutwards)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The eye is at z = -10 and the near distance is 1, so the near plane lies at z = -9.
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
    ZetPlane planes[6];
    ZetExtractFrustum(view, projection, planes);
    // The origin lies inside: behind every plane. A point far to the left
    // lies in front of the left plane only.
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(planes[i].normal.x * 0 + planes[i].normal.y * 0 + planes[i].normal.z * 0 + planes[i].d,
                  0.0f);
    const float leftSide = planes[0].normal.x * -100.0f + planes[0].normal.z * 0.0f + planes[0].d;
    EXPECT_GT(leftSide, 0.0f);
    // The near plane's normal is taken to lie along z. The point z = -9.5 is outside, so the
    // result is positive.
    const float near = planes[4].normal.z * -9.5f + planes[4].d;
    EXPECT_GT(near, 0.0f); // between the eye and the near plane
}

TEST(DeviceSelection, HardwareVertexProcessingNeedsTransformAndLightAndVertexShaders)
{
    struct Case
    {
        DWORD devCaps;
        DWORD vertexShader;
        DWORD flags;
    };
    // Hardware vertex processing needs the hardware transform-and-light cap and at least vertex
    // shader 1.1. A pure device is added only on top of hardware processing. For example, the
    // third case has both caps but only vertex shader 1.0, so it falls back to software.
    const Case cases[] = {
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(1, 1), D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, D3DVS_VERSION(2, 0),
         D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE},
        {D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, D3DVS_VERSION(1, 0),
         D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVCAPS_PUREDEVICE, D3DVS_VERSION(1, 1), D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    };
    for (const Case& c : cases)
    {
        D3DCAPS9 caps{};
        caps.DevCaps = c.devCaps;
        caps.VertexShaderVersion = c.vertexShader;
        DXUTDeviceSettings settings{};
        // All bits are preset, so an exact match shows the whole field is overwritten, not ORed
        // into.
        settings.BehaviorFlags = 0xFFFFFFFFu;
        EXPECT_TRUE(ZetModifyDeviceSettings(&settings, &caps));
        EXPECT_EQ(settings.BehaviorFlags, c.flags) << std::hex << c.devCaps << " " << c.vertexShader;
    }
}
