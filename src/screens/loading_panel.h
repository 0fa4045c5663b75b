#pragma once
// The start-up screen: a bar that fills while the tables, the album index and the game scene
// load, with a pencil riding along a drawn path above it. The shown progress `time` runs after
// the target `loadingTime` by at most one unit per second (so the bar takes at least a second)
// and the game scene opens, once, when the bar is full. A table that fails to load stops the
// start there: the bar never starts and the screen says so.
//
// Path: the children of `pathRoot`, in child order from left to right, are the points the
// pencil follows; for a progress p it is at x = p * 842 - 421, its height interpolated between
// the two points around x (0 past the last one; the first point's height before it).
#include <memory>

#include "platform/core/vector3.h"
#include "platform/engine/component.h"

class AsyncOperation;
class Image;
class RectTransform;
class Text;

class LoadingPanel final : public Component {
public:
    Image* progressImage = nullptr;
    RectTransform* pencil = nullptr;
    RectTransform* pathRoot = nullptr;
    /// Shown instead of the bar and `loadingText` when the tables fail to load.
    Text* errorText = nullptr;
    Text* loadingText = nullptr;
    bool loadServerSuccess = false;
    float loadingTime = 0;
    float time = 0;
    float loadingStartTime = 0;

    /// Where the pencil stands for progress `p` (path-local units).
    Vector3 PencilPosition(float p) const;
    /// Whether the tables failed and the start stopped.
    bool failed() const { return failed_; }
    /// Whether the game scene has been asked to open.
    bool opened() const { return opened_; }

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();
    void OpenGame();
    std::shared_ptr<AsyncOperation> load_;
    bool failed_ = false;
    bool opened_ = false;
    int updates_ = 0;
};

/// Builds the loading screen's canvas in the active scene (the loading scene calls it after
/// its persistent managers exist).
LoadingPanel* BuildLoadingPanel();
