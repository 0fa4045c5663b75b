/*
 * Draws every number from one Mersenne Twister, created on first use with a random-device seed and
 * restarted by InitState.
 */
#include "platform/core/random.h"

#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
}  // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    // The distribution requires min <= max; an empty range returns here without advancing the
    // generator.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Random::value() {
    // 2^24 + 1 equally likely steps so that both 0 and 1 come out.
    constexpr uint32_t kSteps = 1u << 24;
    // Both bounds are inclusive, and floats hold every integer up to 2^24 exactly.
    std::uniform_int_distribution<uint32_t> d(0, kSteps);
    return float(d(Generator())) / float(kSteps);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}
