// The GPU program record: defaults, logs and names, vertex attribute slots, the uniform cache
// and the renderer's name caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "tests/support/recording_renderer_base.h"

namespace {

using vyk::GpuProgramData;
using vyk::GpuProgramUniform;
using vyk::GPU_SHADER_TYPE;

// Defers to the recording renderer's own formatter, so the expected strings below follow its
// wording: 1.0f reads as "1", 1.5f as "1.5" and a NaN as "nan".
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// Joins the first count values with ", ". A count of 0 never reads the pointer and gives an empty
// text, which is how an empty array comes out as "0 []".
template <class T>
std::string list(const T* values, size_t count)
{
    std::string joined;
    for (size_t i = 0; i < count; ++i)
        joined += (i ? ", " : "") + text(values[i]);
    return joined;
}

// The value a record holds for its type code, as text.
std::string stored_value(const GpuProgramUniform& u)
{
    // The type code selects both the member that holds the value and how many components to print,
    // so the tests run in ascending order and each range relies on the earlier ones having
    // returned. Code 10, for example, passes the first two and lands in the float range, where 10
    // - 7 gives three components.
    int code = u.type;
    size_t count = static_cast<size_t>(u.num_elements);
    if (code <= 3)
        return list(u.i_values, code + 1);
    // Codes 4 to 7 are int arrays of one to four components per element. The element count is
    // printed before the brackets, so a wrong num_elements shows even when the values are right.
    if (code <= 7)
        return text(u.num_elements) + " [" + list(u.i_array, count * (code - 3)) + "]";
    if (code <= 11)
        return list(u.f_values, code - 7);
    // Uses the stored length instead of count times components, because a record keeps its first
    // type code while its array can be replaced by a wider one. In the "p" case the code stays 13,
    // two components, with 2 elements, yet 8 floats are held; 2 * 2 would print only half of them.
    if (code <= 15)
        return text(u.num_elements) + " [" + list(u.f_array, u.f_array_size) + "]";
    if (code <= 19)
        return list(u.d_values, code - 15);
    if (code <= 23)
        return text(u.num_elements) + " [" + list(u.d_array, count * (code - 19)) + "]";
    if (code == 24)
        return list(u.m3x3f, 9);
    if (code == 25)
        return list(u.m4x4f, 16);
    if (code == 26)
        return list(u.m3x3d, 9);
    if (code == 27)
        return list(u.m4x4d, 16);
    // Prints four components whichever unsigned code the record has, so a component left over from
    // an earlier, wider call would show up in the text.
    if (code <= 31)
        return list(u.ui_values, 4);
    if (code == 32)
        return text(u.ui64_value);
    if (code <= 36)
        return text(u.num_elements) + " [" + list(u.ui64_array, count * (code - 32)) + "]";
    // What is left are codes above 36, the subroutine records, which are described by their stage
    // number and the chosen subroutine instead of by numbers.
    return text(u.subroutine_stage) + " " + u.subroutine_name;
}

// "slots N" then one line per record: name (or #key)/code/@location/changed or clean/sends: value.
std::string describe(const GpuProgramData& data)
{
    std::string description = "slots " + std::to_string(data.num_uniform_slots);
    // Stops at the first null slot, so it relies on records being packed at the front of the list.
    // The header line gives the number of slots, not of records: one record in a fresh list still
    // reads "slots 4".
    for (uint64_t i = 0; i < data.num_uniform_slots && data.uniforms[i]; ++i) {
        const GpuProgramUniform& u = *data.uniforms[i];
        // The keyed flag decides between the two forms, not the key's value, since 0 is a usable
        // key. A keyed record with key 0 reads "#0", while a named record with an empty name
        // starts straight at the slash.
        description += "\n" + (u.keyed ? "#" + std::to_string(u.buffer_key) : std::string(u.name));
        description += "/" + std::to_string(u.type) + "/@" + std::to_string(u.location) + "/" +
                       (u.changed ? "changed" : "clean") + "/" + std::to_string(u.send_count) +
                       ": " + stored_value(u);
    }
    // Stages without subroutine uniforms add no line, so cases that don't use subroutines need not
    // mention them in their expected text.
    for (int stage = 0; stage < GpuProgramData::NUM_SUBROUTINE_STAGES; ++stage)
        if (data.num_subroutine_uniforms[stage])
            description += "\nsubroutines of stage " + std::to_string(stage) + ": " +
                           std::to_string(data.num_subroutine_uniforms[stage]);
    return description;
}

// What the renderer does when it sends the cache.
void send(GpuProgramData& data)
{
    // Only records marked changed are counted as sent. Clearing the flag afterwards is what lets a
    // case tell whether the next setter call marked the record again.
    for (uint64_t i = 0; i < data.num_uniform_slots && data.uniforms[i]; ++i)
        if (data.uniforms[i]->changed) {
            ++data.uniforms[i]->send_count;
            data.uniforms[i]->changed = false;
        }
}

// As long as the longest name a record keeps, so whatever is appended to it is cut off. Two names
// built from it with different endings therefore mean the same record.
const std::string NAME_63(63, 'n');
const float MATRIX[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Equal to MATRIX except for the sixteenth element, 17 instead of 16, so a comparison that stops
// short of the end would take the two for equal.
const float MATRIX_LAST_CHANGED[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};
// Twelve values set the limit for the array cases: the largest read starts at index 2 and takes
// five pairs, indexes 2 to 11, which ends exactly at the last one.
const float FLOATS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// One scenario for the uniform cache. A case is a list of calls on a fresh record plus the
// complete text describe must give afterwards, so an unexpected extra record or slot fails it as
// surely as a wrong value.
struct CacheCase {
    // Serves as the explanation and, with other characters turned into underscores, as the test's
    // name. Two cases must therefore still differ after that replacement.
    const char* what;
    // May hold expectations of its own for things the description doesn't show, such as a setter's
    // return value or whether locations count as resolved.
    std::function<void(GpuProgramData&)> act;
    std::string expected;
};

class UniformCacheTest : public ::testing::TestWithParam<CacheCase> {};

// Each case gets its own record, so no case depends on what another stored or on the order they
// run in.
TEST_P(UniformCacheTest, HoldsWhatTheSettersLeave)
{
    GpuProgramData data;
    GetParam().act(data);
    EXPECT_EQ(describe(data), GetParam().expected);
}

// A NaN differs from itself under ==, so a setter that compares floats by value cannot recognise
// it as already sent.
const float NOT_A_NUMBER = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Cases, UniformCacheTest,
    ::testing::Values(
        CacheCase{"a new record is unresolved, changed and never sent",
                  [](GpuProgramData& d) { EXPECT_TRUE(d.set_uniform_2i("count", 3, 4)); },
                  "slots 4\ncount/1/@-1/changed/0: 3, 4"},
        CacheCase{"one name set twice before a send is one record",
                  [](GpuProgramData& d) {
                      d.set_uniform_1f("time", 1.0f);
                      // The second call finds the record by name and overwrites its value. It is
                      // still marked changed because no send came between the two.
                      d.set_uniform_1f("time", 1.5f);
                  },
                  "slots 4\ntime/8/@-1/changed/0: 1.5"},
        CacheCase{"the same float after a send leaves the record clean",
                  [](GpuProgramData& d) {
                      d.set_uniform_1f("time", 1.5f);
                      // The send has to come first: until it clears the flag, a repeated value
                      // could not show that the setter leaves an equal float unmarked.
                      send(d);
                      EXPECT_TRUE(d.set_uniform_1f("time", 1.5f));
                  },
                  "slots 4\ntime/8/@-1/clean/1: 1.5"},
        CacheCase{"a new float after a send marks the record changed",
                  [](GpuProgramData& d) {
                      d.set_uniform_3f("pos", 1, 2, 3);
                      send(d);
                      // Only the third component differs, so the setter has to compare all three.
                      // The send count of 1 in the expected text is from the send above; the new
                      // value is still waiting.
                      d.set_uniform_3f("pos", 1, 2, 4);
                  },
                  "slots 4\npos/10/@-1/changed/1: 1, 2, 4"},
        CacheCase{"NaN never compares equal, so it is always sent again",
                  [](GpuProgramData& d) {
                      d.set_uniform_1f("x", NOT_A_NUMBER);
                      send(d);
                      d.set_uniform_1f("x", NOT_A_NUMBER);
                  },
                  "slots 4\nx/8/@-1/changed/1: nan"},
        CacheCase{"a matrix differing in its last element is sent again",
                  [](GpuProgramData& d) {
                      d.set_uniform_4x4f("m", MATRIX);
                      send(d);
                      d.set_uniform_4x4f("m", MATRIX_LAST_CHANGED);
                  },
                  "slots 4\nm/25/@-1/changed/1: " + list(MATRIX_LAST_CHANGED, 16)},
        CacheCase{"an equal matrix after a send leaves the record clean",
                  [](GpuProgramData& d) {
                      d.set_uniform_4x4f("m", MATRIX);
                      send(d);
                      d.set_uniform_4x4f("m", MATRIX);
                  },
                  "slots 4\nm/25/@-1/clean/1: " + list(MATRIX, 16)},
        CacheCase{"the other value kinds are marked changed even when equal",
                  [](GpuProgramData& d) {
                      d.set_uniform_1i("i", 2);
                      d.set_uniform_1d("d", 0.5);
                      send(d);
                      // Same values as before the send, yet both records end up changed. Skipping
                      // equal values applies to float vectors and float matrices here, not to the
                      // int and double setters.
                      d.set_uniform_1i("i", 2);
                      d.set_uniform_1d("d", 0.5);
                  },
                  "slots 4\ni/0/@-1/changed/1: 2\nd/16/@-1/changed/1: 0.5"},
        CacheCase{"names are kept and compared on 63 characters",
                  [](GpuProgramData& d) {
                      d.set_uniform_1i((NAME_63 + "_seventy").c_str(), 1);
                      // Both names shorten to the same 63 characters, so this call overwrites the
                      // value of the first and the list holds one record with the value 2.
                      d.set_uniform_1i((NAME_63 + "_other").c_str(), 2);
                  },
                  "slots 4\n" + NAME_63 + "/0/@-1/changed/0: 2"},
        CacheCase{"a record keeps its first type code",
                  [](GpuProgramData& d) {
                      d.set_uniform_4f("tint", 1, 2, 3, 4);
                      // The record was made with code 11, four floats, and stays that way. This
                      // call writes only the first component, so the other three keep 2, 3 and 4
                      // from the earlier call.
                      d.set_uniform_1f("tint", 9);
                  },
                  "slots 4\ntint/11/@-1/changed/0: 9, 2, 3, 4"},
        CacheCase{"the fifth record grows the list by four and keeps the order",
                  [](GpuProgramData& d) {
                      for (const char* n : {"a", "b", "c", "d", "e"})
                          d.set_uniform_1i(n, n[0]);
                  },
                  "slots 8\na/0/@-1/changed/0: 97\nb/0/@-1/changed/0: 98\nc/0/@-1/changed/0: "
                  "99\nd/0/@-1/changed/0: 100\ne/0/@-1/changed/0: 101"},
        CacheCase{"an array is made anew for a new count",
                  [](GpuProgramData& d) {
                      d.set_uniform_2fv("v", FLOATS, 3);
                      // f_array_size counts floats, not vectors: three elements of two components
                      // make 6.
                      EXPECT_EQ(d.find_uniform("v")->f_array_size, 6u);
                      // Five pairs starting at the third float give 3 to 12. More elements than
                      // the first array held means the old storage cannot be reused.
                      d.set_uniform_2fv("v", FLOATS + 2, 5);
                  },
                  "slots 4\nv/13/@-1/changed/0: 5 [3, 4, 5, 6, 7, 8, 9, 10, 11, 12]"},
        CacheCase{"a count of 0 keeps an empty array",
                  [](GpuProgramData& d) { EXPECT_TRUE(d.set_uniform_1fv("w", FLOATS, 0)); },
                  "slots 4\nw/12/@-1/changed/0: 0 []"},
        CacheCase{"more components for the same count keep the type and fit the new copy",
                  [](GpuProgramData& d) {
                      d.set_uniform_2fv("p", FLOATS, 2);
                      // Four components for the same count of 2 need 8 floats where the first call
                      // stored 4. Reusing the old array because the count matches would write past
                      // its end.
                      d.set_uniform_4fv("p", FLOATS, 2);
                  },
                  "slots 4\np/13/@-1/changed/0: 2 [1, 2, 3, 4, 5, 6, 7, 8]"},
        CacheCase{"unsigned setters store missing components as 0",
                  [](GpuProgramData& d) {
                      d.set_uniform_4ui("u", 1, 2, 3, 4);
                      // Unlike the float setters, which leave unmentioned components as they were,
                      // this one resets the third and fourth to 0.
                      d.set_uniform_2ui("u", 7, 8);
                  },
                  "slots 4\nu/31/@-1/changed/0: 7, 8, 0, 0"},
        CacheCase{"a keyed setter with key 0 leaves named records alone",
                  [](GpuProgramData& d) {
                      d.set_uniform_1f("a", 1);
                      d.gpu_buffer_set_uniform_1f(0, 5);
                      // The second call with key 0 finds the keyed record made just before and
                      // replaces 5 with 6. The record named "a" was there first and keeps its 1.
                      d.gpu_buffer_set_uniform_1f(0, 6);
                  },
                  "slots 4\na/8/@-1/changed/0: 1\n#0/8/@-1/changed/0: 6"},
        CacheCase{"a named setter with an empty name leaves keyed records alone",
                  [](GpuProgramData& d) {
                      d.gpu_buffer_set_uniform_1i(0, 7);
                      // An empty name is accepted and gets a record of its own, instead of
                      // matching the keyed record that is already in the list.
                      d.set_uniform_1i("", 9);
                  },
                  "slots 4\n#0/0/@-1/changed/0: 7\n/0/@-1/changed/0: 9"},
        CacheCase{"keyed records are found by key and follow the float rules",
                  [](GpuProgramData& d) {
                      d.gpu_buffer_set_uniform_4f(3, 1, 2, 3, 4);
                      d.gpu_buffer_set_uniform_4x4f(4, MATRIX);
                      send(d);
                      d.gpu_buffer_set_uniform_4f(3, 1, 2, 3, 4);
                      d.gpu_buffer_set_uniform_4x4f(4, MATRIX);
                  },
                  "slots 4\n#3/11/@-1/clean/1: 1, 2, 3, 4\n#4/25/@-1/clean/1: " +
                      list(MATRIX, 16)},
        CacheCase{"choosing the same subroutine again changes nothing",
                  [](GpuProgramData& d) {
                      EXPECT_TRUE(d.set_uniform_subroutine(vyk::GPU_SHADER_TYPE_PIXEL, "shade",
                                                           "red"));
                      send(d);
                      // Declares the locations resolved, so the check after the second call can
                      // show that repeating a choice doesn't throw that state away.
                      d._uniforms_optimization_ok();
                      EXPECT_TRUE(d.set_uniform_subroutine(vyk::GPU_SHADER_TYPE_PIXEL, "shade",
                                                           "red"));
                      EXPECT_TRUE(d._are_uniforms_optimized());
                  },
                  "slots 4\nshade/37/@-1/clean/1: 1 red\nsubroutines of stage 1: 1"},
        CacheCase{"choosing another subroutine marks the record and keeps its stage",
                  [](GpuProgramData& d) {
                      d.set_uniform_subroutine(vyk::GPU_SHADER_TYPE_PIXEL, "shade", "red");
                      send(d);
                      d._uniforms_optimization_ok();
                      // The stage passed here is ignored: the record keeps the pixel stage, shown
                      // as 1, and the count for that stage stays at one. The new subroutine name
                      // does take effect, and it undoes the resolved state.
                      d.set_uniform_subroutine(vyk::GPU_SHADER_TYPE_VERTEX, "shade", "blue");
                      EXPECT_FALSE(d._are_uniforms_optimized());
                  },
                  "slots 4\nshade/37/@-1/changed/1: 1 blue\nsubroutines of stage 1: 1"},
        CacheCase{"refused calls leave the cache empty",
                  [](GpuProgramData& d) {
                      // Covers the reasons for refusal: a missing name, missing data, a negative
                      // count, five components where four is the most, and a stage outside the
                      // subroutine range. The bare "slots 4" expected at the end proves that no
                      // half-made record is left behind.
                      EXPECT_FALSE(d.set_uniform_1f(nullptr, 1));
                      EXPECT_FALSE(d.set_uniform_4x4f("m", nullptr));
                      EXPECT_FALSE(d.set_uniform_3x3d("m", nullptr));
                      EXPECT_FALSE(d.set_uniform_1fv("w", nullptr, 1));
                      // A negative count is an error, whereas a count of 0 is accepted and stores
                      // an empty array, as an earlier case shows.
                      EXPECT_FALSE(d.set_uniform_1fv("w", FLOATS, -1));
                      EXPECT_FALSE(d.set_uniform_4iv("w", nullptr, 1));
                      EXPECT_FALSE(d.gpu_buffer_set_uniform_4x4f(1, nullptr));
                      EXPECT_FALSE(d._set_uniform_fv("w", FLOATS, 1, 5));
                      EXPECT_FALSE(d.set_uniform_subroutine(vyk::GPU_SHADER_TYPE_PIXEL, nullptr,
                                                            "red"));
                      EXPECT_FALSE(d.set_uniform_subroutine(vyk::GPU_SHADER_TYPE(6), "s", "red"));
                      EXPECT_FALSE(d.set_uniform_subroutine(vyk::GPU_SHADER_TYPE(-1), "s", "red"));
                  },
                  "slots 4"}),
    [](const ::testing::TestParamInfo<CacheCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
        // test, so "a count of 0 keeps an empty array" becomes
        // "a_count_of_0_keeps_an_empty_array".
        std::string name;
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char can hold.
        for (const char* c = info.param.what; *c; ++c)
            name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(GpuProgramDataTest, ANewRecordHasTheBuiltInNamesAndAttributeSlots)
{
    GpuProgramData data;
    EXPECT_STREQ(data.get_gpu_program_name(), "");
    EXPECT_EQ(data.get_gpu_program_id(), -1);
    EXPECT_TRUE(data.check_thread());
    EXPECT_FALSE(data.bound || data.linked || data.valid || data.use_generic_vertex_attribs);
    // These flags start set so that the first use of the program does the pending attribute work
    // without anyone having to ask for it.
    EXPECT_TRUE(data.detect_custom_attribs_pending && data.bind_user_attrib_locations_pending &&
                data.vertex_attribs_changed && data.core_attrib_locations_pending &&
                data.instancing_attrib_locations_pending);
    EXPECT_STREQ(data.get_model_matrix_uniform_name(), "qoz3d_ModelMatrix");
    EXPECT_STREQ(data.get_view_matrix_uniform_name(), "qoz3d_ViewMatrix");
    EXPECT_STREQ(data.get_projection_matrix_uniform_name(), "qoz3d_ProjectionMatrix");
    EXPECT_STREQ(data.get_model_view_matrix_uniform_name(), "qoz3d_ModelViewMatrix");
    EXPECT_STREQ(data.get_model_view_projection_matrix_uniform_name(),
                 "qoz3d_ModelViewProjectionMatrix");
    EXPECT_STREQ(data.get_view_projection_matrix_uniform_name(), "qoz3d_ViewProjectionMatrix");
    EXPECT_STREQ(data.get_viewport_uniform_name(), "qoz3d_Viewport");

    const char* named[] = {"qoz3d_Position",          "qoz3d_TexCoord0",
                           "qoz3d_Normal",            "qoz3d_Color",
                           "qoz3d_Instance_Position", "qoz3d_Instance_Rotation",
                           "qoz3d_Instance_Scale",    "qoz3d_Instance_Color",
                           "qoz3d_Instance_Misc"};
    // The first nine slots have names with a fixed meaning and the rest are numbered, so slot 9 is
    // "qoz3d_Attrib9". By default each slot's location is its own index.
    for (unsigned long slot = 0; slot < 16; ++slot) {
        std::string expected = slot < 9 ? named[slot] : "qoz3d_Attrib" + std::to_string(slot);
        EXPECT_EQ(data.get_vertex_attrib_name(slot), expected);
        EXPECT_EQ(data.get_vertex_attrib_location(slot), static_cast<int>(slot));
    }
    // A slot past the last answers a null name, which differs from a cleared slot, whose name is
    // empty. The location is -1 in both situations, so only the name tells them apart.
    EXPECT_EQ(data.get_vertex_attrib_name(16), nullptr);
    EXPECT_EQ(data.get_vertex_attrib_location(16), -1);
}

TEST(GpuProgramDataTest, VertexAttributeChangesInvalidateTheLinkAndBadSlotsChangeNothing)
{
    GpuProgramData data;
    // Puts the record in the state of a linked program with nothing pending, so that the refused
    // calls can be seen to leave both flags untouched.
    data.linked = true;
    data.vertex_attribs_changed = false;
    EXPECT_FALSE(data.set_vertex_attrib("pos", 16));
    EXPECT_FALSE(data.set_vertex_attrib("pos", -1));
    EXPECT_FALSE(data.set_vertex_attrib("", 3));
    EXPECT_FALSE(data.set_vertex_attrib_name(16, "pos"));
    EXPECT_FALSE(data.set_vertex_attrib_name(2, nullptr));
    EXPECT_FALSE(data.set_vertex_attrib_location(16, 1));
    EXPECT_TRUE(data.linked);
    EXPECT_FALSE(data.vertex_attribs_changed);

    // Attribute names are cut to 63 characters like uniform names. An accepted change also drops
    // the link and marks the attributes, since the new binding needs another link to take effect.
    EXPECT_TRUE(data.set_vertex_attrib((std::string(70, 'a')).c_str(), 3));
    EXPECT_EQ(std::string(data.get_vertex_attrib_name(3)), std::string(63, 'a'));
    EXPECT_EQ(data.get_vertex_attrib_location(3), 3);
    EXPECT_FALSE(data.linked);
    EXPECT_TRUE(data.vertex_attribs_changed);

    EXPECT_TRUE(data.clear_vertex_attribs());
    EXPECT_STREQ(data.get_vertex_attrib_name(0), "");
    EXPECT_EQ(data.get_vertex_attrib_location(0), -1);
    // Passing false gives slot 0 its numbered name, where a new record has "qoz3d_Position" there.
    EXPECT_TRUE(data.init_default_vertex_attribs(false));
    EXPECT_STREQ(data.get_vertex_attrib_name(0), "qoz3d_Attrib0");
}

TEST(GpuProgramDataTest, LogsAreReplacedByTheLastNonEmptyText)
{
    GpuProgramData data;
    EXPECT_TRUE(data.set_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL, "a long first log", 16));
    // The second log is shorter than the first, so leftovers of the old text would show if it were
    // only partly overwritten.
    EXPECT_TRUE(data.set_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL, "short", 5));
    EXPECT_STREQ(data.get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL), "short");
    // The stored size includes the terminator: 5 characters and one more make 6.
    EXPECT_EQ(data.stage_info_log_sizes[vyk::GPU_SHADER_TYPE_PIXEL], 6u);
    // An empty or null text is refused and the previous log stays readable, which the check after
    // these two calls confirms.
    EXPECT_FALSE(data.set_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL, "", 0));
    EXPECT_FALSE(data.set_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL, nullptr, 4));
    EXPECT_STREQ(data.get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL), "short");
    // The length counts, not the terminator of a longer text.
    EXPECT_TRUE(data.set_info_log("link failed: details", 11));
    EXPECT_STREQ(data.get_info_log(), "link failed");

    // After this the built-in uniform names are null too, so code that uses the record again has
    // to set its names up first.
    data.free_data();
    EXPECT_EQ(data.get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL), nullptr);
    EXPECT_EQ(data.get_info_log(), nullptr);
    EXPECT_EQ(data.get_model_matrix_uniform_name(), nullptr) << "built-in names go too";
}

TEST(GpuProgramDataTest, StagesOutsideTheRecordAreRefused)
{
    GpuProgramData data;
    // The values are the first one past the end, one below the start and one far outside, to catch
    // a missing check on either side of the range.
    for (int stage : {8, -1, 1000}) {
        GPU_SHADER_TYPE bad = static_cast<GPU_SHADER_TYPE>(stage);
        EXPECT_FALSE(data.set_shader_info_log(bad, "log", 3)) << stage;
        EXPECT_EQ(data.get_shader_info_log(bad), nullptr) << stage;
        EXPECT_EQ(data.get_shader_source_code(bad), nullptr) << stage;
        // Returns nothing to check, so the getter on the next line has to show that the name was
        // not stored.
        data.set_entry_point_name(bad, "main");
        EXPECT_EQ(data.get_entry_point_name(bad), nullptr) << stage;
        // The Direct3D getter never answers null here: it falls back to "main" even for a stage
        // the record doesn't have, while the general getter above gives null.
        EXPECT_STREQ(data.d3d11_get_entry_point_name(bad), "main") << stage;
        EXPECT_EQ(data.d3d11_get_shader_ptr(bad), nullptr) << stage;
        EXPECT_STREQ(GpuProgramData::shader_type_to_string(bad), "") << stage;
    }
}

TEST(GpuProgramDataTest, EntryPointsAndStageTextsKeepTheirOwnWording)
{
    GpuProgramData data;
    const char* defaults[] = {"VS", "PS", "GS", "HS", "DS", "main", "main", "main"};
    for (int stage = 0; stage < 8; ++stage)
        EXPECT_STREQ(data.d3d11_get_entry_point_name(GPU_SHADER_TYPE(stage)), defaults[stage]);
    data.d3d11_set_entry_point_name(vyk::GPU_SHADER_TYPE_COMPUTE, "cs_main");
    EXPECT_STREQ(data.d3d11_get_entry_point_name(vyk::GPU_SHADER_TYPE_COMPUTE), "cs_main");
    data.set_entry_point_name(vyk::GPU_SHADER_TYPE_COMPUTE, "");
    // After an empty name the getter answers null, not an empty text, so callers have one value to
    // test for.
    EXPECT_EQ(data.get_entry_point_name(vyk::GPU_SHADER_TYPE_COMPUTE), nullptr);

    const char* texts[] = {"Vertex",
                           "Pixel",
                           "Geometry",
                           "Tessellation control/domain",
                           "Tessellation evaluation/hull",
                           "Tessellation compute",
                           "",
                           ""};
    for (int stage = 0; stage < 8; ++stage)
        EXPECT_STREQ(GpuProgramData::shader_type_to_string(GPU_SHADER_TYPE(stage)), texts[stage]);
}

TEST(GpuProgramDataTest, NamesAreBoundedAndEmptyOnesIgnored)
{
    GpuProgramData data;
    data.set_gpu_program_name(std::string(200, 'p').c_str());
    // Program names are cut at 127 characters, a different limit from the 63 of uniform and
    // attribute names.
    EXPECT_EQ(std::string(data.get_gpu_program_name()), std::string(127, 'p'));
    data.set_gpu_program_name("");
    // A null or empty program name is ignored and the old one stays. The built-in uniform names
    // behave differently: null removes them, as the last check of this test shows.
    data.set_gpu_program_name(nullptr);
    EXPECT_EQ(std::string(data.get_gpu_program_name()), std::string(127, 'p'));

    data.set_viewport_uniform_name(std::string(300, 'v').c_str());
    // This name is kept whole at 300 characters, so it must not be copied into a buffer sized for
    // a record's name.
    EXPECT_EQ(std::string(data.get_viewport_uniform_name()), std::string(300, 'v'));
    data.set_viewport_uniform_name(nullptr);
    EXPECT_EQ(data.get_viewport_uniform_name(), nullptr);
}

TEST(GpuProgramDataTest, NeedBindUniformsMarksEveryRecordForTheNextSend)
{
    GpuProgramData data;
    data.set_uniform_1f("a", 1);
    data.set_uniform_1i("b", 2);
    send(data);
    data._uniforms_optimization_ok();
    // Marks both records although their values have not changed since the send, and drops the
    // resolved state, so the next send looks up locations and uploads everything again.
    EXPECT_TRUE(data.need_bind_uniforms());
    EXPECT_TRUE(data.find_uniform("a")->changed && data.find_uniform("b")->changed);
    EXPECT_FALSE(data._are_uniforms_optimized());

    data.kill_uniforms();
    EXPECT_FALSE(data.need_bind_uniforms()) << "no list";
    EXPECT_EQ(data.get_num_uniforms(), 0u);
    EXPECT_EQ(data._get_uniform_location_from_cache("a"), -1) << "no caches either";
    EXPECT_TRUE(data.set_uniform_1f("a", 3)) << "the list grows back from nothing";
    // get_num_uniforms gives the number of slots, not of records: one setter call after the kill
    // already makes it 4.
    EXPECT_EQ(data.get_num_uniforms(), 4u);
}

TEST(GpuProgramDataTest, ANewRecordMakesTheRendererResolveLocationsAgain)
{
    GpuProgramData data;
    data.set_uniform_1f("a", 1);
    data._uniforms_optimization_ok();
    data.set_uniform_1f("a", 2);
    EXPECT_TRUE(data._are_uniforms_optimized()) << "a known record needs no new location";
    // The first uniform named "b" has no location yet, so the resolved state must be dropped.
    // Otherwise the renderer would go on with locations that don't include it.
    data.set_uniform_1f("b", 2);
    EXPECT_FALSE(data._are_uniforms_optimized());
}

TEST(GpuProgramDataTest, EveryNameFindsItsOwnRecordAmongMany)
{
    // Names that share beginnings, ends and lengths, two that differ only in their middle, and
    // two that agree on 63 characters.
    std::vector<std::string> names = {"a", "ab", "abc", "ba", "tint", "tint2",
                                      "lights[0].colour[1].rgb", "lights[0].colour[2].rgb",
                                      NAME_63 + "_x"};
    for (int i = 0; i < 40; ++i)
        names.push_back("light" + std::to_string(i) + "_position");
    GpuProgramData data;
    // ASSERT, because the later loop expects record i to belong to name i, and one refused name
    // would shift all that follow.
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(data.set_uniform_1i(names[i].c_str(), static_cast<int>(i)));
    // Adds a keyed record after the named ones, to show that the name lookups below are not
    // disturbed by it.
    data.gpu_buffer_set_uniform_1i(7, -1);
    for (size_t i = 0; i < names.size(); ++i) {
        const GpuProgramUniform* u = data.find_uniform(names[i].c_str());
        ASSERT_NE(u, nullptr) << names[i];
        EXPECT_EQ(u->i_values[0], static_cast<int>(i)) << names[i];
        // Compares pointers, not values, so a duplicate record for the same name would be noticed.
        // It also shows that growing the list many times over keeps the setting order.
        EXPECT_EQ(u, data.uniforms[i]) << names[i] << ": one record per name, in setting order";
    }
    // Cutting applies to lookups as well: a 65-character name with another ending and the bare 63
    // characters both reach the record stored under the "_x" name.
    EXPECT_EQ(data.find_uniform((NAME_63 + "_y").c_str()), data.find_uniform(NAME_63.c_str()));
    // Near misses: the number after the last light, one character more than "abc", and names cut
    // short by one. A lookup that compares only a prefix or only a length would accept some of
    // them.
    for (const char* absent : {"", "light40_position", "abcd", "tin", "light1_positio"})
        EXPECT_EQ(data.find_uniform(absent), nullptr) << absent;

    // The same text at the same address finds its record again; other text written there later
    // finds its own record, or none.
    char reused[GpuProgramUniform::NAME_SIZE] = "tint";
    EXPECT_EQ(data.find_uniform(reused), data.find_uniform("tint"));
    EXPECT_EQ(data.find_uniform(reused), data.find_uniform("tint"));
    // Changes the text without changing the address, so an answer remembered for the pointer alone
    // would now be the wrong record.
    strcpy(reused, "tint2");
    EXPECT_EQ(data.find_uniform(reused), data.find_uniform("tint2"));
    strcpy(reused, "tin");
    EXPECT_EQ(data.find_uniform(reused), nullptr);

    // A record its maker names by hand is found as well.
    GpuProgramUniform* made = data.get_new_uniform();
    // Writes the name straight into the record, without going through a setter, so the lookup
    // cannot rely on having been told about each name when it was given.
    strcpy(made->name, "by_hand");
    EXPECT_EQ(data.find_uniform("by_hand"), made);

    data.kill_uniforms();
    data.init_uniforms();
    EXPECT_EQ(data.find_uniform("tint"), nullptr) << "the records went with the list";
    data.set_uniform_1f("tint", 1);
    // The new record takes the first slot of the new list. A lookup still holding on to the old
    // records would return freed memory here.
    EXPECT_EQ(data.find_uniform("tint"), data.uniforms[0]);
}

TEST(GpuProgramDataTest, ResolutionNotesTheLocatedRecordsAndTheAbsentBuiltIns)
{
    using Builtin = GpuProgramData::BUILTIN_UNIFORM;
    // Each built-in uniform has one bit, at the position of its enum value, in the mask that tells
    // callers which values are worth computing.
    auto bit = [](Builtin which) { return 1u << which; };
    // Sets one low bit per built-in. With three of them, for example, it would be (1 << 3) - 1 =
    // 7.
    const unsigned int all = (1u << GpuProgramData::NUM_BUILTIN_UNIFORMS) - 1;
    const unsigned int camera = bit(GpuProgramData::BUILTIN_VIEW_MATRIX) |
                                bit(GpuProgramData::BUILTIN_PROJECTION_MATRIX) |
                                bit(GpuProgramData::BUILTIN_VIEW_PROJECTION_MATRIX) |
                                bit(GpuProgramData::BUILTIN_VIEWPORT);
    GpuProgramData data;
    EXPECT_EQ(data.wanted_builtin_uniforms(true), all);
    // Passing false leaves out the view, projection, view-projection and viewport values, while
    // the three that involve the model matrix stay wanted.
    EXPECT_EQ(data.wanted_builtin_uniforms(false), all & ~camera);

    data.set_uniform_1f("a", 1);
    data.set_uniform_1f("b", 2);
    data.set_uniform_1f("c", 3);
    data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_MODEL_MATRIX, MATRIX);
    data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_MODEL_VIEW_PROJECTION_MATRIX, MATRIX);
    // As the renderer leaves them: b and the model matrix are not in the program.
    data.find_uniform("a")->location = 2;
    // 0 is a valid location and only -1 means absent, so "c" has to appear among the located
    // records below.
    data.find_uniform("c")->location = 0;
    data.find_uniform("qoz3d_ModelViewProjectionMatrix")->location = 1;
    // A location of -1 also means "not looked up yet". Until the resolution is confirmed, the
    // model matrix therefore still counts as wanted.
    EXPECT_EQ(data.wanted_builtin_uniforms(true), all) << "nothing known before the resolution";
    data._uniforms_optimization_ok();

    // The list follows setting order, not location order: the locations read 2, 0, 1. Record "b"
    // and the model matrix are left out because theirs are still -1.
    EXPECT_EQ(data.located_uniforms,
              (std::vector<GpuProgramUniform*>{data.find_uniform("a"), data.find_uniform("c"),
                                               data.find_uniform("qoz3d_ModelViewProjectionMatrix")}));
    EXPECT_EQ(data.wanted_builtin_uniforms(true), all & ~bit(GpuProgramData::BUILTIN_MODEL_MATRIX))
        << "names without a record are not known to be absent";
    data.set_view_matrix_uniform_name(nullptr);
    // The model matrix bit is back although its location is still -1: changing any built-in name
    // discards what the resolution had learnt. The view matrix goes missing for another reason,
    // having no name to look for.
    EXPECT_EQ(data.wanted_builtin_uniforms(true), all & ~bit(GpuProgramData::BUILTIN_VIEW_MATRIX))
        << "a renamed built-in is looked for again, an unnamed one never";

    // The located list holds plain pointers into the records, so it has to be emptied together
    // with them.
    data.kill_uniforms();
    EXPECT_TRUE(data.located_uniforms.empty()) << "no pointer outlives its record";
    EXPECT_FALSE(data._are_uniforms_optimized());
    data.free_data();
    EXPECT_EQ(data.wanted_builtin_uniforms(true), 0u) << "the names went with the data";
}

TEST(GpuProgramDataTest, BuiltInSettersStoreAsTheNamedSettersUnderTheCurrentName)
{
    GpuProgramData data;
    EXPECT_TRUE(data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_MODEL_MATRIX, MATRIX));
    EXPECT_TRUE(data.set_builtin_uniform_4f(GpuProgramData::BUILTIN_VIEWPORT, 1, 2, 3, 4));
    // A script set this one first, as a vector: the record keeps its type.
    data.set_uniform_4f("qoz3d_ViewMatrix", 9, 9, 9, 9);
    EXPECT_TRUE(data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_VIEW_MATRIX, MATRIX));
    EXPECT_EQ(describe(data), "slots 4\nqoz3d_ModelMatrix/25/@-1/changed/0: " + list(MATRIX, 16) +
                                  "\nqoz3d_Viewport/11/@-1/changed/0: 1, 2, 3, 4" +
                                  "\nqoz3d_ViewMatrix/11/@-1/changed/0: 9, 9, 9, 9");
    // The matrix is stored even though the record keeps code 11 and reads as four 9s. The two
    // forms have separate storage, so neither overwrites the other.
    EXPECT_TRUE(std::equal(MATRIX, MATRIX + 16, data.find_uniform("qoz3d_ViewMatrix")->m4x4f));

    send(data);
    // After the send, equal values must leave both records clean, the same rule as for the named
    // float setters. The one changed element further down marks the matrix again.
    data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_MODEL_MATRIX, MATRIX);
    data.set_builtin_uniform_4f(GpuProgramData::BUILTIN_VIEWPORT, 1, 2, 3, 4);
    EXPECT_FALSE(data.find_uniform("qoz3d_ModelMatrix")->changed) << "an equal matrix once sent";
    EXPECT_FALSE(data.find_uniform("qoz3d_Viewport")->changed) << "an equal vector once sent";
    data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_MODEL_MATRIX, MATRIX_LAST_CHANGED);
    EXPECT_TRUE(data.find_uniform("qoz3d_ModelMatrix")->changed);

    data.set_model_matrix_uniform_name("placement");
    // The built-in is tied to its name, not to a record. After the rename it writes to a new
    // record, and the old one keeps the last matrix it was given, ending in 17.
    data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_MODEL_MATRIX, MATRIX);
    ASSERT_NE(data.find_uniform("placement"), nullptr) << "the new name gets a record of its own";
    EXPECT_TRUE(std::equal(MATRIX, MATRIX + 16, data.find_uniform("placement")->m4x4f));
    EXPECT_TRUE(std::equal(MATRIX_LAST_CHANGED, MATRIX_LAST_CHANGED + 16,
                           data.find_uniform("qoz3d_ModelMatrix")->m4x4f));

    // Without a name there is no record to write to, so the setter refuses. The two calls after it
    // cover a built-in outside the enum and a missing matrix.
    data.set_model_matrix_uniform_name(nullptr);
    EXPECT_FALSE(data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_MODEL_MATRIX, MATRIX));
    EXPECT_FALSE(data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_UNIFORM(7), MATRIX));
    EXPECT_FALSE(data.set_builtin_uniform_4x4f(GpuProgramData::BUILTIN_VIEW_MATRIX, nullptr));
}

TEST(GpuProgramDataTest, NameCachesAnswerWhatWasStoredUntilCleared)
{
    GpuProgramData data;
    EXPECT_EQ(data._get_uniform_location_from_cache("u"), -1);
    EXPECT_EQ(data._get_uniform_subroutine_location_from_cache("s"), -1);
    // Subroutine indices are unsigned, so the "not cached" answer is the largest 32-bit value
    // where the location caches use -1.
    EXPECT_EQ(data._get_subroutine_index_from_cache("f"), 0xFFFFFFFFu);
    data._update_uniform_location_cache("u", 3);
    // Storing a name a second time replaces the location instead of keeping the first one.
    data._update_uniform_location_cache("u", 4);
    data._update_uniform_subroutine_location_cache("s", 1);
    data._update_subroutine_index_cache("f", 9);
    EXPECT_EQ(data._get_uniform_location_from_cache("u"), 4);
    EXPECT_EQ(data._get_uniform_subroutine_location_from_cache("s"), 1);
    EXPECT_EQ(data._get_subroutine_index_from_cache("f"), 9u);
    EXPECT_EQ(data._get_uniform_location_from_cache(nullptr), -1);

    data.set_uniform_subroutine(vyk::GPU_SHADER_TYPE_PIXEL, "s", "f");
    // Index 1 is the pixel stage, and the array has one entry for the one subroutine uniform just
    // set. The test hands it over and never deletes it; after the clear the pointer is null.
    data.subroutine_indices[1] = new uint32_t[1]{9};
    data._uniforms_optimization_ok();
    data._clear_all_uniform_caches();
    EXPECT_EQ(data._get_uniform_location_from_cache("u"), -1);
    EXPECT_EQ(data._get_uniform_subroutine_location_from_cache("s"), -1);
    EXPECT_EQ(data._get_subroutine_index_from_cache("f"), 0xFFFFFFFFu);
    EXPECT_EQ(data.subroutine_indices[1], nullptr);
    EXPECT_EQ(data.num_subroutine_uniforms[1], 1u) << "the counts stay";
    // With the cached locations gone, the earlier resolution cannot stand, so the renderer has to
    // look everything up again.
    EXPECT_FALSE(data._are_uniforms_optimized());
}

TEST(GpuProgramDataTest, InitDataResetsTheRecordWithoutLosingItsCache)
{
    GpuProgramData data;
    data.set_gpu_program_name("p");
    data.set_gpu_program_id(12);
    data.set_shader_info_log(vyk::GPU_SHADER_TYPE_VERTEX, "log", 3);
    data.set_model_matrix_uniform_name("M");
    data.stage_loaded[0] = true;
    data.valid = true;
    // The one thing set here that must survive. Everything above it, from the names to the loaded
    // and valid flags, goes back to its default.
    data.set_uniform_1i("kept", 1);
    EXPECT_TRUE(data.init_data());
    EXPECT_STREQ(data.get_gpu_program_name(), "");
    EXPECT_EQ(data.get_gpu_program_id(), -1);
    EXPECT_EQ(data.get_shader_info_log(vyk::GPU_SHADER_TYPE_VERTEX), nullptr);
    EXPECT_STREQ(data.get_model_matrix_uniform_name(), "qoz3d_ModelMatrix");
    EXPECT_FALSE(data.stage_loaded[0] || data.valid);
    // Only presence matters here: resetting the program data keeps the uniform records, unlike
    // kill_uniforms, which removes them.
    EXPECT_NE(data.find_uniform("kept"), nullptr);
}

}  // namespace
