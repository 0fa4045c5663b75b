#pragma once
// A small particle effect for the UI: `Play()` throws out `burstCount` particles at once from
// the element's pivot (or a ring of `emitRadius` round it), each in a random direction between
// `angleMin` and `angleMax` (degrees, 0 = right, counter-clockwise), at a random speed, living a
// random time. Over its life a particle shrinks or grows to `endSizeScale` of its start size and
// fades to `endAlpha`; gravity and drag bend and slow its flight. Particles live in the element's
// own frame, so they follow it when it moves (the stroke effect follows a world point).
//
// Units: canvas units and seconds of game time. Random values come from the burst's own
// generator (`seed`), so effects never disturb the game's random sequence and replay the same
// way. Without a sprite a particle is a soft round dot.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

class ParticleBurst : public Graphic {
public:
    ParticleBurst() { raycastTarget = false; }

    std::shared_ptr<Sprite> sprite;
    int burstCount = 20;
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float speedMin = 200, speedMax = 400;
    float angleMin = 0, angleMax = 360;
    float emitRadius = 0;
    float startSizeMin = 20, startSizeMax = 40;
    float endSizeScale = 0.2f;
    /// Each particle's colour is a random mix of these two (times the element's colour).
    Color startColorA = Color::white();
    Color startColorB = Color::white();
    float endAlpha = 0;
    Vector2 gravity{0, 0};
    /// Fraction of speed lost per second (0: none).
    float drag = 0;
    float rotationSpeedMin = 0, rotationSpeedMax = 0;
    bool playOnEnable = false;
    /// 0: a seed of its own per burst component.
    uint32_t seed = 0;

    /// Emits a burst (on top of any particles still flying).
    void Play();
    /// Stops and removes every particle.
    void Clear();
    void Stop() { Clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }

    void Populate(const UIDrawContext& ctx) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position, velocity;
        float age = 0, lifetime = 1;
        float size = 10, rotation = 0, spin = 0;
        Color color;
    };
    float RandomRange(float a, float b);

    std::vector<Particle> particles_;
    uint32_t state_ = 0;
    Mesh mesh_;
};
