#include "platform/render/draw_list.h"

#include <cstring>

namespace {
// A 64-bit mix over words (multiply and rotate): fast, and any changed word changes the digest
// except with negligible chance.
struct Digest {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Word(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Four lanes side by side, 32 bytes a step: each lane's multiply waits only on its own
        // last one, so a big mesh hashes at the speed of its loads (unchanged frames hash their
        // every mesh to find that nothing changed).
        uint64_t lane[4] = {0x100000001B3ull, 0x27D4EB2F165667C5ull, 0x165667B19E3779F9ull, 0x85EBCA77C2B2AE63ull};
        size_t i = 0;
        for (; p && i + 32 <= n; i += 32) {
            for (int k = 0; k < 4; ++k) {
                uint64_t w;
                std::memcpy(&w, p + i + 8 * size_t(k), 8);
                lane[k] = (lane[k] ^ w) * 0x9FB21C651E98DF25ull;
                lane[k] ^= lane[k] >> 29;
            }
        }
        uint64_t acc = lane[0];
        for (int k = 1; k < 4; ++k) {
            acc = (acc ^ lane[k]) * 0x9FB21C651E98DF25ull;
            acc ^= acc >> 29;
        }
        for (; p && i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            acc = (acc ^ w) * 0x9FB21C651E98DF25ull;
            acc ^= acc >> 29;
        }
        uint64_t tail = 0;
        if (n > i) std::memcpy(&tail, p + i, n - i);  // an empty array may have no data pointer
        Word(acc ^ tail ^ n);
    }
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Word(u);
    }
};

void HashItem(Digest& d, const DrawItem& item, bool textureContent = true) {
    if (const Mesh* m = item.mesh) {
        // Contents, not the address: a mesh freed and another made at the same place is new.
        d.Bytes(m->vertices.data(), m->vertices.size() * sizeof(Vector2));
        d.Bytes(m->colors.data(), m->colors.size() * sizeof(Color32));
        d.Bytes(m->uvs.data(), m->uvs.size() * sizeof(Vector2));
        d.Word(m->indices.size());
        d.Word(m->layers.size());
    }
    if (const Texture* t = item.texture) {
        d.Word(reinterpret_cast<uintptr_t>(t));
        d.Word(reinterpret_cast<uintptr_t>(t->data()));
        d.Word(uint64_t(t->width()) << 32 | uint32_t(t->height()));
        if (textureContent) {
            d.Word(t->updateCount());
            d.Word(t->version());
        }
        d.Word(uint64_t(t->filterMode) << 8 | uint64_t(t->wrapMode));
    }
    const Affine2D& a = item.toScreen;
    for (float f : {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, item.tint.r, item.tint.g, item.tint.b, item.tint.a})
        d.Float(f);
    d.Word(uint64_t(int64_t(item.maskSet)));
    if (item.clip) d.Bytes(&*item.clip, sizeof(PixelRect));
    else d.Word(0xC11Full);
}
}  // namespace

uint64_t DrawList::ItemSignature(const DrawItem& item, bool textureContent) const {
    Digest d;
    HashItem(d, item, textureContent);
    if (item.maskSet >= 0 && size_t(item.maskSet) < maskSets_.size())
        for (const DrawItem& shape : maskSets_[size_t(item.maskSet)]) HashItem(d, shape);
    return d.h;
}

uint64_t DrawList::Signature() const {
    Digest d;
    d.Word(uint64_t(uint32_t(screenWidth)) << 32 | uint32_t(screenHeight));
    for (float f : {clearColor.r, clearColor.g, clearColor.b, clearColor.a}) d.Float(f);
    d.Word(items_.size());
    for (const DrawItem& item : items_) HashItem(d, item);
    d.Word(maskSets_.size());
    for (const auto& set : maskSets_) {
        d.Word(set.size());
        for (const DrawItem& item : set) HashItem(d, item);
    }
    return d.h;
}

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
