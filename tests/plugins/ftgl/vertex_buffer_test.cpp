// The text vertex buffer on the CPU side: format strings into attributes, index widths, and
// items whose indices follow their vertices through inserts and erases.
#include "plugins/ftgl/vertex_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vertex_buffer_test {

// Exercises the vertex buffer without opening a GL context and checks what it holds in memory. The
// format tests run a table of strings through vertex_buffer_new and compare the attributes, the
// stride and the text written to stderr. The item tests give each vertex a single float as a tag,
// so that after inserts and erases the tags show which vertices stayed and the indices show
// whether they still point at them. Helpers copy the buffer's contents into plain vectors for
// comparison, and the item suite runs once for each index width.
const char* const TEXT_FORMAT = "qoz3d_Position:4f,qoz3d_TexCoord0:4f,qoz3d_Color:4f";

// Holds the fields that differ from one attribute to the next. Stride and location are checked
// apart, since they are the same for all attributes of a buffer here. The name is a string, so it
// compares by content.
struct Attribute {
    std::string name;
    GLint size;
    GLenum type;
    GLboolean normalized;
    size_t offset;
};

// The buffer keeps pointers in a list whose unused places are null. Skipping those makes the size
// of the result the number of attributes, in their order.
std::vector<Attribute> attributes_of(const vertex_buffer_t* buffer)
{
    std::vector<Attribute> found;
    for (const vertex_attribute_t* attribute : buffer->attributes)
        if (attribute)
            found.push_back({attribute->name, attribute->size, attribute->type,
                             attribute->normalized, attribute->offset});
    return found;
}

// "a0:1f,a1:1f,...": `count` one-float entries.
std::string float_entries(int count)
{
    // The comma goes before each entry but the first; a leading one would add an empty entry to
    // the format.
    std::string format;
    for (int i = 0; i < count; ++i)
        format += (i ? ",a" : "a") + std::to_string(i) + ":1f";
    return format;
}

// One float takes 4 bytes, so entry i starts at i * 4. Sixteen entries end with a15 at offset 60
// and make a stride of 64.
std::vector<Attribute> one_float_attributes(int count)
{
    std::vector<Attribute> expected;
    for (int i = 0; i < count; ++i)
        expected.push_back({"a" + std::to_string(i), 1, GL_FLOAT, GL_FALSE, size_t(i) * 4});
    return expected;
}

// ---- Formats ----

struct FormatCase {
    const char* name;
    std::string format;
    std::vector<Attribute> attributes;
    // Bytes from one vertex to the next: the sum of the sizes of the entries that were kept.
    size_t stride;
    // The exact text expected on stderr; empty means that nothing may be printed.
    std::string messages;
};

// Offsets run on without alignment: in the row with every type the sizes 1, 1, 2, 2, 4, 4, 4 put
// the int at offset 6 and add up to 18. An unknown type keeps its attribute but takes no bytes, so
// the next one shares its offset. A skipped entry takes no bytes either: after pos:2f and the bad
// entry, col starts at 8.
const FormatCase FORMAT_CASES[] = {
    {"the text format", TEXT_FORMAT,
     {{"qoz3d_Position", 4, GL_FLOAT, GL_FALSE, 0},
      {"qoz3d_TexCoord0", 4, GL_FLOAT, GL_FALSE, 16},
      {"qoz3d_Color", 4, GL_FLOAT, GL_FALSE, 32}},
     48, ""},
    {"normalized floats", "tint:4fn", {{"tint", 4, GL_FLOAT, GL_TRUE, 0}}, 16, ""},
    {"three unsigned bytes", "rgb:3B", {{"rgb", 3, GL_UNSIGNED_BYTE, GL_FALSE, 0}}, 3, ""},
    {"every type character", "a:1b,b:1B,c:1s,d:1S,e:1i,f:1I,g:1f",
     {{"a", 1, GL_BYTE, GL_FALSE, 0},
      {"b", 1, GL_UNSIGNED_BYTE, GL_FALSE, 1},
      {"c", 1, GL_SHORT, GL_FALSE, 2},
      {"d", 1, GL_UNSIGNED_SHORT, GL_FALSE, 4},
      {"e", 1, GL_INT, GL_FALSE, 6},
      {"f", 1, GL_UNSIGNED_INT, GL_FALSE, 10},
      {"g", 1, GL_FLOAT, GL_FALSE, 14}},
     18, ""},
    {"seventeen entries keep sixteen", float_entries(17), one_float_attributes(16), 64, ""},
    {"an unknown type has no size", "odd:2x,p:1f",
     {{"odd", 2, 0, GL_FALSE, 0}, {"p", 1, GL_FLOAT, GL_FALSE, 0}}, 4, ""},
    {"an entry without a colon is skipped", "pos:2f,junk,col:4B",
     {{"pos", 2, GL_FLOAT, GL_FALSE, 0}, {"col", 4, GL_UNSIGNED_BYTE, GL_FALSE, 8}}, 12,
     "Vertex attribute format not understood ('junk')\n"},
    {"an entry without a size is skipped", "pos:,col:1f",
     {{"col", 1, GL_FLOAT, GL_FALSE, 0}}, 4, "No size specified for 'pos' attribute\n"},
    {"an entry without a type is skipped", "pos:3,col:1f",
     {{"col", 1, GL_FLOAT, GL_FALSE, 0}}, 4, "No format specified for 'pos' attribute\n"},
    {"a count below one is skipped", "pos:0f,col:1f",
     {{"col", 1, GL_FLOAT, GL_FALSE, 0}}, 4, "Invalid size specified for 'pos' attribute\n"},
    {"an empty format has no attributes", "", {}, 0,
     "Vertex attribute format not understood ('')\n"},
};

TEST(VertexBufferFormat, EntriesBecomeAttributesAtRunningOffsets)
{
    for (const FormatCase& c : FORMAT_CASES) {
        SCOPED_TRACE(c.name);
        // Capturing starts before the buffer is made because the messages come out while the
        // format is read. It ends before the first ASSERT, so an early return leaves no capture
        // open.
        testing::internal::CaptureStderr();
        vertex_buffer_t* buffer = vertex_buffer_new(c.format.c_str(), 32);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages);
        ASSERT_NE(buffer, nullptr);
        // The string is kept as given, including entries that were skipped or dropped.
        EXPECT_STREQ(vertex_buffer_format(buffer), c.format.c_str());

        const std::vector<Attribute> found = attributes_of(buffer);
        // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(found.size(), c.attributes.size());
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(found[i].name);
            EXPECT_EQ(found[i].name, c.attributes[i].name);
            EXPECT_EQ(found[i].size, c.attributes[i].size);
            EXPECT_EQ(found[i].type, c.attributes[i].type);
            EXPECT_EQ(found[i].normalized, c.attributes[i].normalized);
            EXPECT_EQ(found[i].offset, c.attributes[i].offset);
        }
        for (const vertex_attribute_t* attribute : buffer->attributes)
            if (attribute) {
                EXPECT_EQ(attribute->stride, static_cast<GLsizei>(c.stride));
                // No program has been asked for the attribute's location yet, and -1 is also GL's
                // own answer for an attribute it cannot find.
                EXPECT_EQ(attribute->location, -1);
            }
        EXPECT_EQ(buffer->vertices.element_size, c.stride);
        EXPECT_EQ(buffer->state, VERTEX_BUFFER_DIRTY);
        EXPECT_EQ(buffer->mode, static_cast<GLenum>(GL_TRIANGLES));
        vertex_buffer_delete(buffer);
    }
}

TEST(VertexBufferFormat, IndexWidthSixteenGivesShortsAndAnyOtherInts)
{
    // The width of 8 shows that there is no byte-sized index type: it gives the same ints as 32.
    const struct {
        int width;
        GLenum type;
        size_t bytes;
    } cases[] = {{16, GL_UNSIGNED_SHORT, 2}, {32, GL_UNSIGNED_INT, 4}, {8, GL_UNSIGNED_INT, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        vertex_buffer_t* buffer = vertex_buffer_new("p:1f", c.width);
        EXPECT_EQ(buffer->index_type, c.type);
        EXPECT_EQ(buffer->indices.element_size, c.bytes);
        // 65535 is the largest value 16 bits can hold, so it must come back unchanged from both
        // widths.
        const GLuint indices[] = {7, 65535};
        vertex_buffer_push_back_indices(buffer, indices, 2);
        EXPECT_EQ(buffer->indices.bytes.size(), 2 * c.bytes);
        EXPECT_EQ(vertex_buffer_index_at(buffer, 1), 65535u);
        vertex_buffer_delete(buffer);
    }
}

TEST(VertexBufferFormat, PrintListsCountsAndAttributes)
{
    vertex_buffer_t* buffer = vertex_buffer_new("pos:2f,rgb:3B,odd:1x", 16);
    // A vertex of this format takes 8 + 3 + 0 = 11 bytes, since the unknown type adds none; the
    // three floats supply 12, enough for the push to read.
    const float vertex[3] = {};
    vertex_buffer_push_back_vertices(buffer, vertex, 1);
    testing::internal::CaptureStderr();
    vertex_buffer_print(buffer);
    // Offsets are printed as pointers, and glibc writes a null one as (nil). The third offset is 8
    // + 3 = 11, or 0xb. The expected text therefore depends on the C library.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "1 vertices, 0 indices\n"
              "pos : 2xGL_FLOAT (+(nil))\n"
              "rgb : 3xGL_UNSIGNED_BYTE (+0x8)\n"
              "odd : 1xGL_VOID (+0xb)\n");
    vertex_buffer_delete(buffer);
}

// ---- Items ----

// One float a vertex: its value tells which vertex it was when it went in.
class VertexBufferItems : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { buffer_ = vertex_buffer_new("tag:1f", GetParam()); }
    void TearDown() override { vertex_buffer_delete(buffer_); }

    std::vector<GLuint> indices() const
    {
        // Reads through the accessor, which widens each index to GLuint, so one expected list
        // serves both widths.
        std::vector<GLuint> all;
        for (size_t i = 0; i < vertex_buffer_index_count(buffer_); ++i)
            all.push_back(vertex_buffer_index_at(buffer_, i));
        return all;
    }

    std::vector<float> tags() const
    {
        // Reading the bytes as floats is valid only because the fixture's format is exactly one
        // float a vertex.
        const float* data = reinterpret_cast<const float*>(buffer_->vertices.bytes.data());
        return std::vector<float>(data, data + vertex_buffer_vertex_count(buffer_));
    }

    std::vector<std::vector<uint32_t>> items() const
    {
        // Each row lists first vertex, vertex count, first index and index count; the expected
        // values below use that order.
        std::vector<std::vector<uint32_t>> all;
        for (const vertex_buffer_item& item : buffer_->items)
            all.push_back({item.first_vertex, item.vertex_count, item.first_index,
                           item.index_count});
        return all;
    }

    vertex_buffer_t* buffer_ = nullptr;
};

TEST_P(VertexBufferItems, InsertedItemsCountFromTheirOwnVerticesAndErasingRenumbers)
{
    const float a[] = {0, 1, 2};
    const GLuint a_indices[] = {0, 1, 2};
    const float b[] = {10, 11, 12, 13};
    const GLuint b_indices[] = {0, 1, 2, 0, 2, 3};
    const float c[] = {20, 21};
    const GLuint c_indices[] = {1, 0};

    EXPECT_EQ(vertex_buffer_push_back(buffer_, a, 3, a_indices, 3), 0u);
    EXPECT_EQ(vertex_buffer_push_back(buffer_, b, 4, b_indices, 6), 1u);
    // The item goes to the front of the list, but its data goes to the end of the arrays, at
    // vertex 7 and index 9. Its indices 1, 0 become 8, 7, just as b's were raised by the 3
    // vertices of a. List order and storage order thus differ from here on.
    EXPECT_EQ(vertex_buffer_insert(buffer_, 0, c, 2, c_indices, 2), 0u);
    EXPECT_EQ(buffer_->state, VERTEX_BUFFER_DIRTY);
    EXPECT_EQ(vertex_buffer_size(buffer_), 3u);
    EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 2, 3, 4, 5, 3, 5, 6, 8, 7}));
    EXPECT_EQ(items(), (std::vector<std::vector<uint32_t>>{{7, 2, 9, 2}, {0, 3, 0, 3},
                                                           {3, 4, 3, 6}}));

    // Erasing the first vertices' item moves every later one back, vertices and indices.
    vertex_buffer_erase(buffer_, 1);
    EXPECT_EQ(buffer_->state, VERTEX_BUFFER_DIRTY);
    EXPECT_EQ(tags(), (std::vector<float>{10, 11, 12, 13, 20, 21}));
    EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 2, 0, 2, 3, 5, 4}));
    EXPECT_EQ(items(), (std::vector<std::vector<uint32_t>>{{4, 2, 6, 2}, {0, 4, 0, 6}}));

    // The last vertices' item leaves the others where they are.
    vertex_buffer_erase(buffer_, 0);
    EXPECT_EQ(tags(), (std::vector<float>{10, 11, 12, 13}));
    EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(items(), (std::vector<std::vector<uint32_t>>{{0, 4, 0, 6}}));

    vertex_buffer_clear(buffer_);
    EXPECT_EQ(vertex_buffer_size(buffer_), 0u);
    EXPECT_EQ(vertex_buffer_vertex_count(buffer_), 0u);
    EXPECT_EQ(vertex_buffer_index_count(buffer_), 0u);
    EXPECT_EQ(buffer_->state, VERTEX_BUFFER_DIRTY);
}

TEST_P(VertexBufferItems, VerticesInsertedOrErasedCarryTheIndicesBehindThem)
{
    const float first[] = {0, 1, 2, 3};
    const GLuint quad[] = {0, 1, 2, 0, 2, 3};
    // Vertices and indices pushed on their own make no item; this test works on the bare arrays.
    vertex_buffer_push_back_vertices(buffer_, first, 4);
    vertex_buffer_push_back_indices(buffer_, quad, 6);

    // The vertex at the position moves with the ones after it.
    const float inserted[] = {90, 91};
    // Indices of 2 or more rise by the 2 new vertices, so 2 becomes 4 and 3 becomes 5, while 0 and
    // 1 stay.
    vertex_buffer_insert_vertices(buffer_, 2, inserted, 2);
    EXPECT_EQ(tags(), (std::vector<float>{0, 1, 90, 91, 2, 3}));
    EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 4, 0, 4, 5}));

    // The range runs from 2 up to but not including 4, which removes just the two inserted
    // vertices and lowers the later indices again.
    vertex_buffer_erase_vertices(buffer_, 2, 4);
    EXPECT_EQ(tags(), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 2, 0, 2, 3}));

    const GLuint middle[] = {7, 8};
    // Indices inserted directly are stored as given: 7 and 8 go in unchanged although there are
    // only four vertices.
    vertex_buffer_insert_indices(buffer_, 3, middle, 2);
    EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 2, 7, 8, 0, 2, 3}));
    vertex_buffer_erase_indices(buffer_, 3, 5);
    const GLushort tail[] = {1, 3};
    // The 16-bit entry point must convert to the buffer's own width, so it is read back at both.
    vertex_buffer_push_back_indices_u16(buffer_, tail, 2);
    EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 2, 0, 2, 3, 1, 3}));
}

TEST_P(VertexBufferItems, PositionsOutsideTheArraysChangeNothing)
{
    const float a[] = {0, 1, 2};
    const GLuint a_indices[] = {0, 1, 2};
    vertex_buffer_push_back(buffer_, a, 3, a_indices, 3);
    // Set by hand, as a push leaves the buffer dirty. A refused call that still marked it dirty
    // would show up below.
    buffer_->state = VERTEX_BUFFER_CLEAN;

    // With 3 vertices, 3 indices and one item, position 4 is beyond the end, the range 1 to 4
    // overruns it, and the range 2 to 1 is reversed. The cases share one buffer, so a call that
    // changed something would also fail the cases after it.
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"insert vertices", [&] { vertex_buffer_insert_vertices(buffer_, 4, a, 1); }},
        {"insert indices", [&] { vertex_buffer_insert_indices(buffer_, 4, a_indices, 1); }},
        {"erase vertices past the end", [&] { vertex_buffer_erase_vertices(buffer_, 1, 4); }},
        {"erase vertices backwards", [&] { vertex_buffer_erase_vertices(buffer_, 2, 1); }},
        {"erase indices past the end", [&] { vertex_buffer_erase_indices(buffer_, 0, 9); }},
        {"erase a missing item", [&] { vertex_buffer_erase(buffer_, 1); }},
        {"insert an item past the end", [&] { vertex_buffer_insert(buffer_, 2, a, 1, a_indices, 1); }},
        {"vertices without data", [&] { vertex_buffer_push_back_vertices(buffer_, nullptr, 2); }},
        {"indices without data", [&] { vertex_buffer_push_back_indices(buffer_, nullptr, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        c.call();
        // Asks only that a refusal says something; the wording is left open.
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(tags(), (std::vector<float>{0, 1, 2}));
        EXPECT_EQ(indices(), (std::vector<GLuint>{0, 1, 2}));
        EXPECT_EQ(vertex_buffer_size(buffer_), 1u);
        EXPECT_EQ(buffer_->state, VERTEX_BUFFER_CLEAN);
    }
}

INSTANTIATE_TEST_SUITE_P(IndexWidths, VertexBufferItems, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The number alone would not say what it counts, so the tests end in
                             // bits16 and bits32.
                             return "bits" + std::to_string(info.param);
                         });

}  // namespace vertex_buffer_test
