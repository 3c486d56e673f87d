// The free camera: walking ignores the pitch, turning keeps the eye and puts
// the look-at point one unit ahead, the poles hold, and the view matrix is
// the left-handed look-at matrix of eye and look-at point.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gfx/services/camfree.h"
#include "support/headlessdevice.h"

namespace
{

constexpr float kTolerance = 1e-5f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

void ExpectNear(const ZetVector& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
    EXPECT_NEAR(actual.z, z, kTolerance);
    EXPECT_EQ(actual.w, 1.0f);
}

D3DXVECTOR3 Direction(CZet_CamFree& camera)
{
    const ZetVector eye = camera.GetPosition();
    const ZetVector at = camera.GetLookAt();
    return D3DXVECTOR3(at.x - eye.x, at.y - eye.y, at.z - eye.z);
}

TEST(FreeCamera, MovesSidewaysUpAndForwardWhateverThePitch)
{
    struct SCase
    {
        float yaw, pitch;
        ZetVector delta;
        ZetVector step;
    };
    const SCase cases[] = {
        {0, 0, ZetVector(1, 0, 0), ZetVector(1, 0, 0)},
        {0, 0, ZetVector(0, 0, 2), ZetVector(0, 0, 2)},
        {0, 0, ZetVector(0, 3, 0), ZetVector(0, 3, 0)},
        {0, 0.5f, ZetVector(0, 0, 2), ZetVector(0, 0, 2)}, // looking up still walks level
        {0, -1.2f, ZetVector(-1, 0, 0), ZetVector(-1, 0, 0)},
        {kHalfPi, 0, ZetVector(1, 0, 0), ZetVector(0, 0, -1)}, // facing +x, the right is -z
        {kHalfPi, 0, ZetVector(0, 0, 2), ZetVector(2, 0, 0)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.yaw << " " << c.pitch << " " << c.delta.x << c.delta.y << c.delta.z);
        CZet_CamFree camera;
        camera.Turn(c.yaw, c.pitch);
        const ZetVector eye = camera.GetPosition();
        const ZetVector at = camera.GetLookAt();
        camera.Move(c.delta);
        ExpectNear(camera.GetPosition(), eye.x + c.step.x, eye.y + c.step.y, eye.z + c.step.z);
        ExpectNear(camera.GetLookAt(), at.x + c.step.x, at.y + c.step.y, at.z + c.step.z);
    }
}

TEST(FreeCamera, TurnKeepsTheEyeAndLooksOneUnitAhead)
{
    CZet_CamFree camera;
    camera.Turn(0, 0);
    ExpectNear(camera.GetPosition(), 0, 0, -10);
    ExpectNear(camera.GetLookAt(), 0, 0, -9);
    EXPECT_EQ(camera.GetViewDirection(), D3DXVECTOR3(0, 0, 1));

    // Positive yaw turns right, positive pitch looks up.
    camera.Turn(kHalfPi, 0);
    ExpectNear(camera.GetLookAt(), 1, 0, -10);
    camera.Turn(0, 0.5f);
    ExpectNear(camera.GetLookAt(), std::cos(0.5f), std::sin(0.5f), -10);
    ExpectNear(camera.GetPosition(), 0, 0, -10);
    const D3DXVECTOR3 direction = camera.GetViewDirection();
    EXPECT_NEAR(D3DXVec3Length(&direction), 1.0f, kTolerance);
}

// Pitching towards a pole in small steps stops just short of it and never
// tips over; yaw still turns there, and pitching away works.
TEST(FreeCamera, PolesHold)
{
    for (const float sign : {1.0f, -1.0f})
    {
        SCOPED_TRACE(sign);
        CZet_CamFree camera;
        for (int i = 0; i < 1000; ++i)
            camera.Turn(0, sign * 0.01f);
        D3DXVECTOR3 d = Direction(camera);
        EXPECT_GT(d.z, 0.0f) << "tipped over the pole";
        EXPECT_LT(d.x * d.x + d.z * d.z, 0.005f);
        EXPECT_GT(d.y * sign, 0.99f);

        const float y = d.y;
        camera.Turn(kHalfPi, sign * 0.01f);
        d = Direction(camera);
        EXPECT_FLOAT_EQ(d.y, y);
        EXPECT_GT(d.x, 0.0f); // the yaw applied
        EXPECT_NEAR(d.z, 0.0f, kTolerance);

        camera.Turn(0, -sign * 0.2f);
        EXPECT_LT(Direction(camera).y * sign, y * sign);
    }
}

TEST(FreeCamera, SetPositionCarriesTheLastViewDirection)
{
    CZet_CamFree camera;
    camera.SetPosition(ZetVector(3, 4, 5));
    ExpectNear(camera.GetPosition(), 3, 4, 5);
    ExpectNear(camera.GetLookAt(), 3, 4, 5);

    // With no direction yet, turning starts from the initial one instead of
    // staying without a view.
    camera.Turn(0, 0);
    ExpectNear(camera.GetLookAt(), 3, 4, 6);

    camera.Turn(kHalfPi, 0);
    camera.SetPosition(ZetVector(-2, 0, 0));
    ExpectNear(camera.GetLookAt(), -1, 0, 0);
}

TEST(FreeCamera, TurnAndAdvanceFliesAlongTheFullViewDirection)
{
    CZet_CamFree camera;
    EXPECT_EQ(camera.GetSpeed(), 0.0f);
    camera.TurnAndAdvance(0, 0, 5);
    ExpectNear(camera.GetPosition(), 0, 0, -5);
    ExpectNear(camera.GetLookAt(), 0, 0, -4);
    EXPECT_EQ(camera.GetSpeed(), 5.0f);

    const float angle = std::numbers::pi_v<float> / 4.0f;
    camera.TurnAndAdvance(0, angle, 2);
    const float h = 2 * std::cos(angle), v = 2 * std::sin(angle);
    ExpectNear(camera.GetPosition(), 0, v, -5 + h);
    EXPECT_EQ(camera.GetSpeed(), 2.0f);
}

TEST(FreeCamera, ViewMatrixIsTheLeftHandedLookAt)
{
    CZet_CamFree camera;
    D3DXMATRIX* view = camera.GetViewMatrix();

    // At the start: the identity moved 10 units along z.
    EXPECT_EQ(camera.UpdateView(0.016f), D3DERR_INVALIDCALL);
    EXPECT_EQ(*view, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1));

    // Facing +x: x axis -z, y axis up, z axis +x; a point 5 ahead lies at depth 5.
    camera.Turn(kHalfPi, 0);
    camera.UpdateView(0.0f);
    EXPECT_EQ(camera.GetViewMatrix(), view);
    const D3DXMATRIX expected(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, -10, 0, 0, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((*view)[i], expected[i], kTolerance) << i;
    D3DXVECTOR3 ahead(5, 0, -10), seen;
    D3DXVec3TransformCoord(&seen, &ahead, view);
    EXPECT_NEAR(seen.x, 0, kTolerance);
    EXPECT_NEAR(seen.y, 0, kTolerance);
    EXPECT_NEAR(seen.z, 5, kTolerance);
    EXPECT_EQ(camera.GetViewMatrixCopy(), *view);
}

TEST(FreeCamera, UpdateViewSetsTheDevicesViewTransform)
{
    zet_test::HeadlessDevice device;
    ASSERT_TRUE(device.Ok()) << device.Error();
    CZet_CamFree camera;
    camera.SetDevice(device.Device());
    camera.TurnAndAdvance(0.3f, -0.2f, 4);
    EXPECT_EQ(camera.UpdateView(0.0f), D3D_OK);
    D3DMATRIX set{};
    ASSERT_EQ(device.Device()->GetTransform(D3DTS_VIEW, &set), D3D_OK);
    EXPECT_EQ(D3DXMATRIX(set), *camera.GetViewMatrix());
}

TEST(FreeCamera, OneCameraPerProcess)
{
    CZet_CamFree* camera = GetFreeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(GetFreeCamera(), camera);
    IZetCamController* controller = camera;
    ExpectNear(controller->GetPosition(), 0, 0, -10);
    ExpectNear(controller->GetLookAt(), 0, 0, 0);
}

} // namespace
