/*
 * Turns the live scene into one draw list per frame and hands it to the current render device. The
 * engine's render phase calls RenderFrame, which matches the screen size to the device, has
 * BuildFrame fill a reused list, and paints it only if its signature differs from the picture on
 * show or the device asks for a repaint. BuildFrame layers the list: providers with negative
 * order, then the world seen by the chosen camera, then the other providers. The scratch
 * containers are members, cleared before each use.
 */
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_mask.h"

RenderSystem& RenderSystem::Instance() {
    static RenderSystem system;
    return system;
}

// A nonzero hook_ means already registered, so repeated calls add no second hook and a frame is
// not built twice.
void RenderSystem::EnsureHook() {
    if (hook_) return;
    hook_ = Engine::Instance().AddHook(EnginePhase::Render, [this] { RenderFrame(); });
}

void RenderSystem::SetDevice(std::unique_ptr<RenderDevice> device) {
    device_ = std::move(device);
    // The new device has shown nothing yet, so a matching signature from the previous one must not
    // skip its first paint.
    shownValid_ = false;
    if (device_) {
        Vector2Int s = device_->size();
        Screen::SetSize(s.x, s.y);
    }
    EnsureHook();
}

int RenderSystem::AddLayerProvider(int order, LayerProvider provider) {
    int handle = nextHandle_++;
    // Kept sorted by order; equal orders keep the order they were added in.
    auto at = std::upper_bound(providers_.begin(), providers_.end(), order,
                               [](int o, const Provider& p) { return o < p.order; });
    // With orders -5, 0 and 10 in place, a new 0 goes in at index 2, just before the 10. Positions
    // shift like this, so callers hold a handle instead of an index.
    providers_.insert(at, Provider{handle, order, std::move(provider)});
    EnsureHook();
    return handle;
}

void RenderSystem::RemoveLayerProvider(int handle) {
    std::erase_if(providers_, [&](const Provider& p) { return p.handle == handle; });
}

// The main camera wins whatever its depth. Otherwise the greatest depth does, and the first listed
// on a tie; null when there is no camera.
Camera* RenderSystem::ViewCamera() {
    if (Camera* c = Camera::main()) return c;
    Camera* best = nullptr;
    for (Camera* c : Camera::allCameras())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

void RenderSystem::BuildFrame(DrawList& list) {
    list.Clear();
    list.screenWidth = Screen::width();
    list.screenHeight = Screen::height();
    Camera* camera = ViewCamera();
    list.clearColor = camera ? camera->backgroundColor : Color::black();

    // A provider may remove itself (or another) while it runs: walk a snapshot of handles.
    auto runProviders = [&](bool underWorld) {
        // Handles are gathered anew for each pass: a provider of order 0 or more added during the
        // under-world pass still runs this frame, while one added to the running pass waits for
        // the next.
        std::vector<int> handles;
        for (const Provider& p : providers_)
            if ((p.order < 0) == underWorld) handles.push_back(p.handle);
        for (int h : handles) {
            auto it = std::find_if(providers_.begin(), providers_.end(), [&](const Provider& p) { return p.handle == h; });
            if (it == providers_.end()) continue;
            // Called through a copy, because a provider that removes itself destroys the stored
            // function while it is still executing.
            LayerProvider fn = it->fn;
            try {
                fn(list);
            } catch (const std::exception& e) {
                Debug::LogException(std::string("Render layer provider: ") + e.what());
            }
        }
    };
    runProviders(true);
    if (camera) AddWorld(list, *camera);
    runProviders(false);
}

void RenderSystem::AddWorld(DrawList& list, const Camera& camera) {
    const auto& live = Renderer::liveRenderers();
    if (live.empty()) return;

    // Hierarchy order: one walk over the active objects, stopping only at objects that hold a
    // live renderer.
    auto& hosts = hosts_;
    hosts.clear();
    for (Renderer* r : live) {
        // Maps an object to its only live renderer. A second one turns the entry to null, which
        // sends the walk below through the object's components.
        auto [it, added] = hosts.try_emplace(r->gameObject(), r);
        if (!added) it->second = nullptr;
    }
    auto& ordered = ordered_;
    ordered.clear();
    for (Scene* scene : SceneManager::LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            root->ForEachInHierarchy(
                [&](GameObject* g) {
                    auto it = hosts.find(g);
                    if (it == hosts.end()) return;
                    if (it->second) {
                        ordered.push_back(it->second);
                        return;
                    }
                    for (const auto& c : g->components())
                        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->isActiveAndEnabled())
                            ordered.push_back(r);
                },
                false);
    // Stability keeps hierarchy order among equals: A(1), B(0), C(1) become B, A, C.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });

    const Affine2D worldToScreen = camera.worldToScreenMatrix();
    const Rect view = TransformRectBounds(worldToScreen.Inverse(), Rect(0, 0, float(list.screenWidth),
                                                                           float(list.screenHeight)));
    // Masks off the screen limit nothing that is drawn: they are left out of the sets.
    auto& masks = masks_;
    masks.clear();
    for (const SpriteMask* m : SpriteMask::liveMasks())
        if (m->sprite && !m->sprite->mesh().empty() && RectsTouch(m->bounds(), view)) masks.push_back(m);
    // Renderers under the same masks share one mask set, so a device sets up each once.
    auto& maskSetOf = maskSetOf_;
    maskSetOf.clear();
    auto& key = maskKey_;

    for (const Renderer* r : ordered) {
        const bool masked = r->maskInteraction == SpriteMaskInteraction::VisibleInsideMask;
        if (masked) {
            key.clear();
            // Indices are collected in ascending order, so the same masks give the same key, such
            // as {0, 2}. They refer to this frame's masks only, which is why maskSetOf is cleared
            // each time.
            for (size_t i = 0; i < masks.size(); ++i)
                if (masks[i]->AppliesTo(r->sortingOrder)) key.push_back(int(i));
            if (key.empty()) continue;  // inside no mask: nowhere
        }
        // Marks where this renderer's items begin: if the list grows from 5 to 7, items 5 and 6
        // get the mask set.
        const size_t first = list.items().size();
        r->AddDrawItems(list, worldToScreen, view);
        if (!masked || list.items().size() == first) continue;
        // The set is made when the first renderer under it is actually drawn.
        auto it = maskSetOf.find(key);
        if (it == maskSetOf.end()) {
            std::vector<DrawItem> shapes;
            for (int i : key) {
                const SpriteMask* m = masks[size_t(i)];
                DrawItem shape;
                // The shape only points at the sprite's mesh and texture, so both must stay alive
                // until the list is painted.
                shape.mesh = &m->sprite->mesh();
                shape.texture = m->sprite->texture().get();
                shape.toScreen = worldToScreen * m->transform()->localToWorldMatrix();
                shapes.push_back(shape);
            }
            it = maskSetOf.emplace(key, list.AddMaskSet(std::move(shapes))).first;
        }
        for (size_t i = first; i < list.items().size(); ++i) list.items()[i].maskSet = it->second;
    }
}

void RenderSystem::RenderFrame() {
    if (device_) {
        Vector2Int s = device_->size();
        // Must come before BuildFrame, which takes the list's dimensions from Screen.
        if (s.x != Screen::width() || s.y != Screen::height()) Screen::SetSize(s.x, s.y);
    }
    lastPainted_ = false;
    // A frame nobody paints is not built either: a headless run pays only for what it shows.
    if (device_ && !paintFrames_) return;
    // Without a device the list is still built, so layer providers run even though nothing is
    // painted.
    BuildFrame(frame_);
    if (!device_) return;
    // Nothing changed since the picture on show: painting it again would only burn power.
    const uint64_t signature = frame_.Signature();
    if (shownValid_ && signature == shownSignature_ && !device_->NeedsRepaint()) return;
    device_->Render(frame_);
    shownSignature_ = signature;
    shownValid_ = true;
    lastPainted_ = true;
}

bool RenderSystem::Screenshot(const std::string& path) {
    if (!device_) {
        Debug::LogError("Screenshot: no render device to read from (" + path + ")");
        return false;
    }
    return device_->Screenshot(path);
}

void RenderSystem::Shutdown() {
    if (hook_) Engine::Instance().RemoveHook(hook_);
    // Zero lets EnsureHook register again if a device or provider is set later.
    hook_ = 0;
    providers_.clear();
    frame_.Clear();
    device_.reset();
    shownValid_ = false;
}
