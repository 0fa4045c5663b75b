#pragma once
// Builds the completed panel in the house style under the UI canvas, with its world objects
// (the photo's backdrop, frame and paper, and the animation holder) in the active scene. The
// panel is left inactive; nothing is saved or advanced by building it.
class CompletedPanel;
class Transform;

class CompletedPanelBuilder final {
public:
    static CompletedPanel* Build(Transform* canvas);
};
