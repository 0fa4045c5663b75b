#pragma once
// Helpers for the render tests: one-colour meshes and sprites, and a fresh engine with a chosen
// screen size and a main camera.
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/test_support.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

inline Mesh SquareMesh(float half, Color32 color) {
    Mesh m;
    m.vertices = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    m.colors.assign(4, color);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

inline std::shared_ptr<Sprite> SquareSprite(float half, Color32 color = Color32(255, 255, 255)) {
    return Sprite::FromMesh(SquareMesh(half, color), 100);
}

inline SpriteRenderer* AddSquare(const char* name, Vector3 position, float half, Color32 color, int order = 0,
                                 Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->SetLocalPosition(position);
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = SquareSprite(half, color);
    r->sortingOrder = order;
    return r;
}

/// A 100 x 100 screen seen by a main camera of orthographic size 5 at the origin: one world
/// unit is 10 pixels and world (0, 0) is screen (50, 50).
class RenderTestScope {
public:
    RenderTestScope(int width = 100, int height = 100) {
        Screen::SetSize(width, height);
        GameObject* g = GameObject::Create("Main Camera");
        g->tag = "MainCamera";
        g->transform()->SetLocalPosition({0, 0, -10});
        camera = g->AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->backgroundColor = Color::white();
    }
    ~RenderTestScope() { RenderSystem::Instance().Shutdown(); }

    EngineTestScope engine;
    Camera* camera = nullptr;
};
