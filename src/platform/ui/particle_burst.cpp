/*
 * Simulates short-lived particles and draws them as textured quads. Play appends new particles to
 * a shared list, Update ages, moves and removes them, and Populate turns those still alive into
 * one mesh on each call. Positions stay in the element's own frame until the draw context's
 * transform is applied.
 */
#include "platform/ui/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace {

// A white disc that fades out towards its rim, for particles without a sprite.
const Texture* SoftDot() {
    // Built on first use and then shared by all bursts that have no sprite.
    static std::unique_ptr<Texture> dot = [] {
        constexpr int n = 32;
        auto t = std::make_unique<Texture>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Opaque up to 0.6 of the radius, then falling in a straight line to 0 at the rim;
                // at 0.8 it is half. The corners lie beyond 1 and clamp to 0.
                float a = Mathf::Clamp01((1 - d) * 2.5f);
                t->SetPixel(x, y, Color32(255, 255, 255, ColorChannelToByte(a)));
            }
        t->Apply();
        return t;
    }();
    return dot.get();
}

// Moved on once by each burst that has no seed, so their sequences differ but depend on the order
// in which they first draw a number.
uint32_t nextSeed = 0x9E3779B9u;

}  // namespace

// A state of 0 means not seeded yet; xorshift never reaches 0 from another value. So `seed` is
// read at the first draw only, and later bursts carry on the sequence.
float ParticleBurst::RandomRange(float a, float b) {
    // xorshift32: small, fast and the same on every platform.
    if (state_ == 0) state_ = seed ? seed : (nextSeed += 0x6D2B79F5u);
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so `u` stays below 1.
    float u = float(state_ >> 8) / float(1u << 24);
    return a + (b - a) * u;
}

void ParticleBurst::Play() {
    // Each particle takes seven draws in a fixed order. Adding or reordering one changes how every
    // seeded effect looks.
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        float angle = RandomRange(angleMin, angleMax) * Mathf::Deg2Rad;
        Vector2 dir{std::cos(angle), std::sin(angle)};
        p.position = dir * emitRadius;
        p.velocity = dir * RandomRange(speedMin, speedMax);
        // The floor keeps the division by lifetime in Populate away from zero.
        p.lifetime = std::max(0.01f, RandomRange(lifetimeMin, lifetimeMax));
        p.size = RandomRange(startSizeMin, startSizeMax);
        p.rotation = RandomRange(0, 360);
        p.spin = RandomRange(rotationSpeedMin, rotationSpeedMax);
        p.color = Color::Lerp(startColorA, startColorB, RandomRange(0, 1));
        particles_.push_back(p);
    }
}

void ParticleBurst::Clear() { particles_.clear(); }

void ParticleBurst::OnEnable() {
    Graphic::OnEnable();
    if (playOnEnable) Play();
}

void ParticleBurst::Update() {
    if (particles_.empty()) return;
    float dt = Time::deltaTime();
    // Clamped so that a long frame stops a particle instead of reversing it: drag 2 over 0.1 s
    // keeps 0.8, over 0.6 s it would give -0.2.
    float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleBurst::Populate(const UIDrawContext& ctx) {
    if (particles_.empty()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Texture* texture = SoftDot();
    Rect uv{0, 0, 1, 1};
    if (sprite && sprite->texture()) {
        texture = sprite->texture().get();
        // Converts the sprite's pixel rectangle to texture fractions: x 64 and width 32 in a
        // 256-wide texture become 0.25 and 0.125.
        float tw = float(std::max(1, texture->width())), th = float(std::max(1, texture->height()));
        Rect sr = sprite->rect();
        uv = {sr.x / tw, sr.y / th, sr.width / tw, sr.height / th};
    }
    Mesh& m = ctx.list.NewMesh();
    Color base = drawColor();
    for (const Particle& p : particles_) {
        float t = Mathf::Clamp01(p.age / p.lifetime);
        // Half the side, measured from the centre. A size of 20 with end scale 0.2 is 12 at
        // mid-life, giving 6.
        float size = p.size * Mathf::LerpUnclamped(1, endSizeScale, t) * 0.5f;
        Color c = p.color * base;
        c.a *= Mathf::LerpUnclamped(1, endAlpha, t);
        // Skips before anything is appended, so the vertex, colour and index arrays stay in step.
        if (c.a <= 0 || size <= 0) continue;
        float r = p.rotation * Mathf::Deg2Rad;
        Vector2 ax{std::cos(r) * size, std::sin(r) * size}, ay{-ax.y, ax.x};
        auto base0 = uint32_t(m.vertices.size());
        Color32 col(c);
        m.vertices.insert(m.vertices.end(), {p.position - ax - ay, p.position - ax + ay, p.position + ax + ay,
                                             p.position + ax - ay});
        // Same corner order as the vertices above.
        m.uvs.insert(m.uvs.end(), {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}});
        for (int k = 0; k < 4; ++k) m.colors.push_back(col);
        // One layer per particle: overlapping particles blend one over the other.
        m.layers.push_back({uint32_t(m.indices.size()), 6, false});
        // Two triangles per quad, offset past the earlier particles' vertices. The layer notes its
        // first index, so it must be pushed before these six.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base0 + i);
    }
    // White, because the element's colour is already in the vertex colours.
    ctx.Add(&m, texture, ctx.toScreen, Color::white());
}
