/*
 * Scales the C library's rand() into float ranges and does small scalar arithmetic; only the
 * random draws depend on state, which srnd restarts for the whole process.
 */
#include "core/base/math.h"

#include <cstdlib>

namespace vyk {

namespace {

constexpr float TWO_POW_MINUS_31 = 1.0f / 2147483648.0f;

}  // namespace

// ---- Random numbers ----

void Math::srnd(unsigned int seed) { std::srand(seed); }

float Math::rnd(float max) { return max * TWO_POW_MINUS_31 * static_cast<float>(std::rand()); }

float Math::rnd(float a, float b)
{
    return a + ((b - a) * TWO_POW_MINUS_31) * static_cast<float>(std::rand());
}

// ---- Scalars ----

float Math::lerp(float a, float b, float t) { return a + (b - a) * t; }

uint64_t Math::mini(uint64_t a, uint64_t b) { return a < b ? a : b; }

// With mask 15, size 17 gives 32 & ~15 = 32, while 16 gives 31 & ~15 = 16.
uint32_t Math::get_aligned_size(uint32_t size, uint32_t mask) { return (size + mask) & ~mask; }

void _swap(float& a, float& b)
{
    const float t = a;
    a = b;
    b = t;
}

}  // namespace vyk
