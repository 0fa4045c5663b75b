#pragma once
// The render pass of every frame (the engine's Render phase): builds one `DrawList` and hands
// it to the current `RenderDevice`.
//
// Order of the list:
//   1. cleared to the main camera's background colour;
//   2. layer providers with order < 0 (backgrounds), by ascending order;
//   3. the world: every live `Renderer` (sprite renderers and the like) seen by the main
//      camera, by sorting order, ties broken by hierarchy order (depth first over the scene
//      roots, parents before children, earlier siblings first), masks applied;
//   4. layer providers with order >= 0 (the UI canvas and overlays), by ascending order;
//      providers with equal order run in the order they were added.
//
// A layer provider is how a module that is not a world renderer draws: it receives the list
// and appends items in screen pixels (origin bottom-left), e.g.
//   int handle = RenderSystem::Instance().AddLayerProvider(100, [](DrawList& list) { ... });
//   ...
//   RenderSystem::Instance().RemoveLayerProvider(handle);
// Providers run on the main thread after every update of the frame; they must not create or
// destroy objects.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/render_device.h"

class Camera;
class GameObject;
class Renderer;
class SpriteMask;

class RenderSystem final {
public:
    using LayerProvider = std::function<void(DrawList&)>;

    static RenderSystem& Instance();

    /// Installs the device (owned) that frames are painted on, sets the engine's screen size
    /// from it, and registers the Render-phase hook on first use. Null removes the device:
    /// frames are still built but not painted.
    void SetDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice* device() const { return device_.get(); }

    /// Adds a provider run each frame at `order` (negative: under the world, 0 and up: over
    /// it). Returns a handle for RemoveLayerProvider.
    int AddLayerProvider(int order, LayerProvider provider);
    void RemoveLayerProvider(int handle);

    /// Builds this frame's list into `list` without painting it (tests, tools).
    void BuildFrame(DrawList& list);
    /// Builds and paints one frame (what the Render hook does).
    void RenderFrame();
    /// With false, the device's frames are neither built nor painted (the last painted one
    /// stays), so a headless robot run only pays for the frames it looks at. Without a device
    /// frames are built regardless. On by default.
    void SetPaintFrames(bool paint) { paintFrames_ = paint; }
    bool paintFrames() const { return paintFrames_; }
    /// Whether the last RenderFrame painted (false: no device, painting off, or the frame was
    /// the same picture as the one shown, see DrawList::Signature).
    bool lastFramePainted() const { return lastPainted_; }
    /// The list built last (kept until the next frame that is built).
    const DrawList& lastFrame() const { return frame_; }

    /// Writes the last painted frame as a PNG; false with a logged error without a device.
    bool Screenshot(const std::string& path);

    /// The camera the world is seen through: the main camera, or else the live camera with the
    /// highest depth, or null (the world is then not drawn).
    static Camera* ViewCamera();

    /// Forgets the device, the providers and the hook (process shutdown, tests).
    void Shutdown();

private:
    RenderSystem() = default;
    void EnsureHook();
    void AddWorld(DrawList& list, const Camera& camera);

    struct Provider {
        int handle;
        int order;
        LayerProvider fn;
    };
    std::unique_ptr<RenderDevice> device_;
    std::vector<Provider> providers_;
    int nextHandle_ = 1;
    int hook_ = 0;
    bool paintFrames_ = true;
    bool lastPainted_ = false;
    bool shownValid_ = false;    // the device shows the frame of `shownSignature_`
    uint64_t shownSignature_ = 0;
    DrawList frame_;
    // Scratch of the world pass, kept so that a steady scene allocates nothing per frame.
    // Object -> its live renderer, or null when it holds several (then found by a search).
    std::unordered_map<const GameObject*, Renderer*> hosts_;
    std::vector<Renderer*> ordered_;
    std::vector<const SpriteMask*> masks_;
    std::map<std::vector<int>, int> maskSetOf_;
    std::vector<int> maskKey_;
};
