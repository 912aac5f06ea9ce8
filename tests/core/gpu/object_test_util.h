// What the object tests share: objects that end their life through kill, as the engine ends
// them, and matrix comparisons with a float tolerance.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/node.h"

namespace object_test {

struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};

// Killing the root of a tree kills every node below it.
template <class T>
using Owned = std::unique_ptr<T, Kill>;

template <class T, class... Args>
Owned<T> make(Args&&... args)
{
    return Owned<T>(new T(std::forward<Args>(args)...));
}

inline ::testing::AssertionResult matrices_near(const vyk::mat4& actual, const vyk::mat4& expected,
                                                float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i) {
        const float scale = std::max(1.0f, std::abs(expected.m[i]));
        if (!(std::abs(actual.m[i] - expected.m[i]) <= tolerance * scale))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual.m[i] << ", expected " << expected.m[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult vectors_near(const vyk::vec4& actual, const vyk::vec4& expected,
                                               float tolerance = 1e-5f)
{
    const float a[4] = {actual.x, actual.y, actual.z, actual.w};
    const float e[4] = {expected.x, expected.y, expected.z, expected.w};
    for (int i = 0; i < 4; ++i)
        if (!(std::abs(a[i] - e[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "component " << i << " is " << a[i] << ", expected " << e[i];
    return ::testing::AssertionSuccess();
}

inline vyk::mat4 translation(float x, float y, float z)
{
    vyk::mat4 m;
    m.init_translate(x, y, z);
    return m;
}

}  // namespace object_test
