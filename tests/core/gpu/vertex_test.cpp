// The interleaved vertex record: field order, byte layout and initial values.
#include <gtest/gtest.h>

#include <cstddef>

#include "core/gpu/vertex.h"

namespace {

TEST(VertexTest, FourVectorsInOrderEachStartingAtPointW)
{
    static_assert(offsetof(vyk::Vertex, position) == 0, "position first");
    static_assert(offsetof(vyk::Vertex, uv0) == 16, "texture coordinate second");
    static_assert(offsetof(vyk::Vertex, normal) == 32, "normal at byte 32");
    static_assert(offsetof(vyk::Vertex, color) == 48, "colour at byte 48");

    vyk::Vertex v;
    for (const vyk::vec4* field : {&v.position, &v.uv0, &v.normal, &v.color}) {
        EXPECT_EQ(field->x, 0.0f);
        EXPECT_EQ(field->y, 0.0f);
        EXPECT_EQ(field->z, 0.0f);
        EXPECT_EQ(field->w, 1.0f);
    }
}

}  // namespace
