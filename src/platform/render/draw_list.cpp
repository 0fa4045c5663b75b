#include "platform/render/draw_list.h"

void DrawList::Clear() {
    items_.clear();
    maskSets_.clear();
    meshesUsed_ = 0;
}

Mesh& DrawList::NewMesh() {
    if (meshesUsed_ == meshes_.size()) meshes_.push_back(std::make_unique<Mesh>());
    Mesh& m = *meshes_[meshesUsed_++];
    m.Clear();  // keeps the vectors' capacity: a steady UI allocates nothing per frame
    return m;
}

int DrawList::AddMaskSet(std::vector<DrawItem> shapes) {
    maskSets_.push_back(std::move(shapes));
    return int(maskSets_.size()) - 1;
}
