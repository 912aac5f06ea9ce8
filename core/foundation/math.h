// The engine's static math helpers: random numbers, interpolation and size alignment.
#pragma once

#include <cstdint>

namespace vyk {

class Math {
public:
    // Angles given to the engine are degrees; these are the factors every math type uses.
    static constexpr float DEG_TO_RAD = 0.017453292f;
    static constexpr float HALF_DEG_TO_RAD = 0.008726646f;
    static constexpr float RAD_TO_DEG = 57.29578f;

    // ---- Random numbers, on the process-wide C library generator ----
    static void srnd(unsigned int seed);
    // rand() · 2^-31 scales the range; in single precision the largest rand() rounds
    // up to 2^31, so the upper end itself can come out.
    static float rnd(float max);
    static float rnd(float a, float b);

    // ---- Scalars ----
    static float lerp(float a, float b, float t);
    static uint64_t mini(uint64_t a, uint64_t b);
    // mask = alignment − 1 for a power-of-two alignment: the next multiple at or above size.
    static uint32_t get_aligned_size(uint32_t size, uint32_t mask);
};

void _swap(float& a, float& b);

}  // namespace vyk
