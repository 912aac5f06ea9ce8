// The script API's light functions on windows of the recording renderer: the creator with and
// without its window, colours set and read back, the lookups by window and kind, and what a
// bind and the two-sided switch hand to the window's renderer.
#include "host/capi/capi_light.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/scene/light.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_material.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_light_test {

namespace {

namespace capi = qoz::capi;
using vyk::RecordingRendererBase;
using vyk::vec4;

// Put in an id before the creator runs; an id that still holds it was not written.
const int UNTOUCHED = -7;
// The same for colour components, and a value that no test sets as a colour.
const float UNWRITTEN = 1234.5f;

// Window id 0 stands for the current window, which is win while a test has made no other. The test
// with a second window names its windows by id.
class CapiLight : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
    }

    // A function that returns a value cannot use ASSERT_EQ, so a failed creation is recorded and
    // the test goes on with the id as the creator left it, 0 if unwritten.
    int new_light(int window_id = 0)
    {
        int id = 0;
        EXPECT_EQ(qoz_light_create(window_id, &id), 1);
        return id;
    }

    // Looks in the scene's store, not in a window, so it also finds a light whose window does not
    // exist. The cast is unchecked: the id must be a light's or the result must not be used.
    vyk::Light* engine_light(int id) { return static_cast<vyk::Light*>(store->get_VYK_node(id)); }

    qoz::Window3D* win = nullptr;
};

// ---- Creation ----

TEST_F(CapiLight, TheCreatorFilesTheLightInItsWindowOrOnlyInTheSceneWhenTheWindowIsMissing)
{
    const struct {
        const char* what;
        int window_id;
        bool in_window;
    } cases[] = {
        {"current window", 0, true},
        {"window by id", win->getid(), true},
        {"no such window", 999, false},
    };
    // Counts the lights across the rows: the store must hold 1, 2, then 3, the last one included
    // although its window is missing.
    size_t made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int id = UNTOUCHED;
        ASSERT_EQ(qoz_light_create(c.window_id, &id), 1);
        ++made;
        ASSERT_NE(id, UNTOUCHED);
        vyk::Light* light = engine_light(id);
        ASSERT_NE(light, nullptr) << "filed in the scene";
        EXPECT_EQ(light->get_type(), vyk::NODE_TYPE_LIGHT);
        EXPECT_EQ(win->fetch_VYK_light(id) != nullptr, c.in_window);
        EXPECT_EQ(store->get_num_nodes(qoz::SCENE_NODE_TYPE_LIGHT), made);
    }
    ASSERT_EQ(qoz_light_create(0, nullptr), 1) << "a null id pointer still creates";
    // The two lights made in the window by the rows and the one made with a null id pointer; the
    // light of window 999 is not counted here.
    EXPECT_EQ(win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_LIGHT), 3u);
}

// ---- Colours ----

using Setter = int (*)(int, int, float, float, float, float);
using Getter = int (*)(int, int, float*, float*, float*, float*);

// One row per colour, with its functions and the value a new light starts with. The tests loop
// over it, so a new colour needs only a row here to be covered by them. No initial value is all
// zeros, which the lookup test relies on.
const struct {
    const char* name;
    Setter set;
    Getter get;
    vec4 initial;
} COLOURS[] = {
    {"ambient", qoz_light_set_ambient, qoz_light_get_ambient, vec4(0.2f, 0.2f, 0.2f, 1)},
    {"diffuse", qoz_light_set_diffuse, qoz_light_get_diffuse, vec4(1, 1, 0.8f, 1)},
    {"specular", qoz_light_set_specular, qoz_light_get_specular, vec4(0.6f, 0.6f, 0.6f, 1)},
};

TEST_F(CapiLight, EachColourIsReadBackAsSetAndLeavesTheOthers)
{
    for (const auto& colour : COLOURS) {
        SCOPED_TRACE(colour.name);
        // A new light for each colour, so the other two still hold their initial values when they
        // are checked below.
        const int id = new_light();
        float r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(colour.get(0, id, &r, &g, &b, &a), 1);
        EXPECT_EQ(vec4(r, g, b, a), colour.initial);

        // Set through the window's own id and read back through 0: both must lead to the same
        // light.
        ASSERT_EQ(colour.set(win->getid(), id, 0.1f, 0.3f, 0.5f, 0.7f), 1);
        ASSERT_EQ(colour.get(0, id, &r, &g, &b, &a), 1);
        EXPECT_EQ(vec4(r, g, b, a), vec4(0.1f, 0.3f, 0.5f, 0.7f));
        for (const auto& other : COLOURS) {
            // The getter's address identifies the row being tested, which no longer holds its
            // initial value.
            if (other.get == colour.get)
                continue;
            ASSERT_EQ(other.get(0, id, &r, &g, &b, &a), 1);
            EXPECT_EQ(vec4(r, g, b, a), other.initial) << other.name;
        }
        // Null out-pointers are skipped, the others written.
        float only_b = UNWRITTEN;
        ASSERT_EQ(colour.get(0, id, nullptr, nullptr, &only_b, nullptr), 1);
        EXPECT_EQ(only_b, 0.5f);
    }
}

TEST_F(CapiLight, FunctionsFindLightsOfTheirWindowOnly)
{
    // A second window, so the light made in win exists in the scene but must not be found through
    // this one.
    qoz::Window3D* other = window();
    ASSERT_NE(other, nullptr);
    const int light = new_light(win->getid());
    int material = 0;
    ASSERT_EQ(qoz_material_create(win->getid(), &material), 1);
    const struct {
        const char* what;
        int window_id;
        int light_id;
    } misses[] = {
        {"a material", win->getid(), material},
        {"no such node", win->getid(), 0},
        {"another window's light", other->getid(), light},
        {"no such window", 999, light},
    };
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.what);
        for (const auto& colour : COLOURS) {
            // Zeros differ from each initial colour, so a setter that reached the light in spite
            // of its answer shows up in the loop at the end.
            EXPECT_EQ(colour.set(miss.window_id, miss.light_id, 0, 0, 0, 0), 0);
            float r = UNWRITTEN;
            EXPECT_EQ(colour.get(miss.window_id, miss.light_id, &r, nullptr, nullptr, nullptr), 0);
            EXPECT_EQ(r, UNWRITTEN);
        }
        // Slot 3 differs from the initial 0, which is checked again below.
        EXPECT_EQ(qoz_light_set_index(miss.window_id, miss.light_id, 3), 0);
        EXPECT_EQ(qoz_light_bind(miss.window_id, miss.light_id), 0);
    }
    for (const auto& colour : COLOURS) {
        float r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(colour.get(win->getid(), light, &r, &g, &b, &a), 1);
        EXPECT_EQ(vec4(r, g, b, a), colour.initial) << colour.name << " unchanged";
    }
    EXPECT_EQ(engine_light(light)->get_index(), 0u);
    EXPECT_EQ(hosttest::recording_of(other)->count("light_set_colors"), 0u);
}

// ---- Binding ----

TEST_F(CapiLight, ABindHandsTheLightWithItsSlotToTheWindowsRenderer)
{
    const int id = new_light();
    ASSERT_EQ(qoz_light_set_index(0, id, 3), 1);
    EXPECT_EQ(engine_light(id)->get_index(), 3u);
    ASSERT_EQ(qoz_light_set_diffuse(0, id, 0.25f, 0.5f, 0.75f, 1), 1);
    // light_set_colors belongs to the fixed-function path, so the bind is expected to make that
    // call only with the path on.
    engine_light(id)->enable_fixed_pipeline(true);
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    recording->clear_calls();

    ASSERT_EQ(qoz_light_bind(0, id), 1);
    const std::vector<vyk::RendererCall> calls = recording->calls_of("light_set_colors");
    // Fatal, because the next check reads calls[0].
    ASSERT_EQ(calls.size(), 1u);
    // Slot first, then ambient, diffuse and specular. Only the diffuse colour was set; the other
    // two are the initial values in COLOURS.
    EXPECT_EQ(calls[0].args,
              (std::vector<std::string>{"3", RecordingRendererBase::arg_text(vec4(0.2f, 0.2f, 0.2f, 1)),
                                        RecordingRendererBase::arg_text(vec4(0.25f, 0.5f, 0.75f, 1)),
                                        RecordingRendererBase::arg_text(vec4(0.6f, 0.6f, 0.6f, 1))}));
}

TEST_F(CapiLight, TwoSidedLightingReachesTheWindowsRendererWithoutALight)
{
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    // The whole call list is compared below, so calls made while the window was set up must be
    // dropped first.
    recording->clear_calls();
    // The switch is an int and any nonzero value should turn it on: 2 arrives as true, 0 as false.
    // The call for window 999 answers 0 and adds nothing to the list.
    EXPECT_EQ(qoz_light_model_double_side(0, 2), 1);
    EXPECT_EQ(qoz_light_model_double_side(win->getid(), 0), 1);
    EXPECT_EQ(qoz_light_model_double_side(999, 1), 0);
    EXPECT_EQ(recording->call_texts(), (std::vector<std::string>{"light_model_double_side(true)",
                                                                 "light_model_double_side(false)"}));
}

// A renderer that refused the light (it logs why) makes the functions that reach it answer 0:
// the script's light was not set.
TEST_F(CapiLight, WhatTheRendererRefusesAnswersZero)
{
    const int id = new_light();
    engine_light(id)->enable_fixed_pipeline(true);
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    recording->set_answer("light_set_colors", false);
    recording->set_answer("light_model_double_side", false);
    EXPECT_EQ(qoz_light_bind(0, id), 0);
    EXPECT_EQ(qoz_light_model_double_side(0, 1), 0);
    // With the refusals lifted the same calls answer 1, so the zeros came from the renderer and a
    // refusal does not stick to the light.
    recording->clear_answer("light_set_colors");
    recording->clear_answer("light_model_double_side");
    EXPECT_EQ(qoz_light_bind(0, id), 1);
    EXPECT_EQ(qoz_light_model_double_side(0, 1), 1);
}

}  // namespace

}  // namespace capi_light_test
