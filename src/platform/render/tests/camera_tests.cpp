/*
 * Checks how a camera maps between world units, screen pixels and depth, and how a camera is
 * picked when several exist. Points go through WorldToScreenPoint and ScreenToWorldPoint, with
 * expected values worked out from the screen size, orthographic size and camera transform. A
 * RenderTestScope supplies the engine and the tagged main camera.
 */
#include <gtest/gtest.h>

#include "render_test_support.h"

namespace {
struct CameraCase {
    Vector3 cameraPosition;
    float rotation;
    float orthographicSize;
    int width, height;
};

void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(CameraTest, MapsTheViewOntoTheScreenWithTheOriginBottomLeft) {
    RenderTestScope scope(200, 100);  // aspect 2: the view is 20 x 10 world units
    Camera* c = scope.camera;
    // The view is 10 units high on 100 pixels, so y = 5 lands at 50 + 5 * 10 = 100. The third
    // component is the distance from the camera: 0 - (-10) = 10.
    ExpectNear(c->WorldToScreenPoint({0, 0, 0}), {100, 50, 10}, 1e-4f);
    ExpectNear(c->WorldToScreenPoint({0, 5, 0}), {100, 100, 10}, 1e-4f);   // top edge
    ExpectNear(c->WorldToScreenPoint({-10, -5, 0}), {0, 0, 10}, 1e-4f);    // bottom-left corner
    EXPECT_FLOAT_EQ(c->aspect(), 2.0f);
    Rect view = c->worldViewRect();
    EXPECT_FLOAT_EQ(view.width, 20);
    EXPECT_FLOAT_EQ(view.height, 10);
    c->transform()->SetLocalPosition({3, 1, -10});
    ExpectNear(c->ScreenToWorldPoint({100, 50, 10}), {3, 1, 0}, 1e-4f);
}

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
    const CameraCase cases[] = {
        {{0, 0, -10}, 0, 5, 1080, 1920},
        {{2.5f, -7, -10}, 0, 10.5f, 540, 960},
        {{-3, 4, -10}, 30, 20, 800, 600},
        {{0.1f, 0.2f, -5}, -90, 0.75f, 321, 123},
    };
    for (const CameraCase& k : cases) {
        RenderTestScope scope(k.width, k.height);
        scope.camera->transform()->SetLocalPosition(k.cameraPosition);
        scope.camera->transform()->SetLocalEulerAngles({0, 0, k.rotation});
        scope.camera->orthographicSize = k.orthographicSize;
        for (Vector3 w : {Vector3{0, 0, 0}, Vector3{1.5f, -2.25f, 3}, Vector3{-40, 17, -1}}) {
            Vector3 s = scope.camera->WorldToScreenPoint(w);
            // World units per pixel grow with the orthographic size, so the tolerance does too:
            // 0.021 at size 20.
            ExpectNear(scope.camera->ScreenToWorldPoint(s), w, 1e-3f * (1 + k.orthographicSize));
        }
        // The visible height is twice the orthographic size whatever the rotation.
        Vector3 top = scope.camera->ScreenToWorldPoint({k.width / 2.0f, float(k.height), 0});
        Vector3 bottom = scope.camera->ScreenToWorldPoint({k.width / 2.0f, 0, 0});
        // Distance, not a difference in y, because a turned camera's vertical is slanted in the
        // world.
        EXPECT_NEAR(Vector3::Distance(top, bottom), 2 * k.orthographicSize, 1e-3f * k.orthographicSize);
    }
}

TEST(CameraTest, MainIsTheLiveCameraTaggedMainCamera) {
    RenderTestScope scope;
    EXPECT_EQ(Camera::main(), scope.camera);
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), scope.camera);
    scope.camera->gameObject()->SetActive(false);
    // The second camera is active but untagged, so it does not become main.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(RenderSystem::ViewCamera(), second);  // the world is still seen through a camera
}
