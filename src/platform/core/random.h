#pragma once
// Seedable random numbers shared by the whole game (one generator, main thread).
#include <cstdint>

class Random final {
public:
    static void InitState(uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive]: both ends can be returned.
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float value();
};
