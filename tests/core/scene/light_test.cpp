// Lights against the recording renderer: the values of a new light, the fixed-function light
// it sets by default, the uniforms it writes into the active program otherwise, and the names
// it refuses to build because they do not fit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/object.h"
#include "core/scene/light.h"
#include "core/scene/light_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::Light;
using vyk::LightData;
using vyk::RecordingRenderer;
using vyk::vec4;

// The colours expected of a new Light and of a bare LightData alike, kept in one place so that the
// two tests cannot drift apart.
const vec4 AMBIENT(0.2f, 0.2f, 0.2f, 1.0f);
const vec4 DIFFUSE(1.0f, 1.0f, 0.8f, 1.0f);
const vec4 SPECULAR(0.6f, 0.6f, 0.6f, 1.0f);

// Nodes are ended through kill() and not with delete, so the owning pointer needs this deleter.
struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};
// A light held this way must be released before a parent object takes it over; otherwise both
// would end it.
template <class T>
using Owned = std::unique_ptr<T, Kill>;

// Expected calls are written with the recorder's own formatter, so floats and pointers come out
// exactly as they do in the record.
template <class T>
std::string text(const T& value)
{
    return RecordingRenderer::arg_text(value);
}

// The fixed-function call has four arguments: the slot and the three colours. Position and radius
// are not part of it.
std::string set_colors_call(unsigned int index, const vec4& a, const vec4& d, const vec4& s)
{
    return "light_set_colors(" + text(index) + ", " + text(a) + ", " + text(d) + ", " + text(s) +
           ")";
}

// The name is passed on as a C string so that it is formatted as one; the vector is spread into
// its four components.
std::string uniform_4f_call(vyk::GpuProgramData* program, const std::string& name, const vec4& v)
{
    return "gpu_program_set_uniform_4f(" + text(program) + ", " + text(name.c_str()) + ", " +
           text(v.x) + ", " + text(v.y) + ", " + text(v.z) + ", " + text(v.w) + ")";
}

std::string uniform_1f_call(vyk::GpuProgramData* program, const std::string& name, float x)
{
    return "gpu_program_set_uniform_1f(" + text(program) + ", " + text(name.c_str()) + ", " +
           text(x) + ")";
}

// A renderer with a program active and its activation forgotten, so that only the light's
// calls are left to read.
class LightBind : public ::testing::Test {
protected:
    LightBind()
    {
        // The program is an empty data block. Its address is enough, since it is what the recorder
        // writes and what the light gets when it asks for the active program.
        renderer.gpu_program_activate(&program);
        renderer.clear_calls();
    }

    // The uniform calls only, in order.
    std::vector<std::string> uniform_calls() const
    {
        std::vector<std::string> texts;
        // Matching the start of the name leaves out the query for the active program and any
        // fixed-function call.
        for (const vyk::RendererCall& call : renderer.calls())
            if (call.name.rfind("gpu_program_set_uniform", 0) == 0)
                texts.push_back(call.text());
        return texts;
    }

    // A light on the uniform path with values that differ from each other and from the defaults.
    Owned<Light> uniform_light(unsigned int index)
    {
        Owned<Light> light(new Light);
        // A new light is on the fixed-function path, so the uniform path has to be chosen. The
        // uniform names are left at their defaults.
        light->enable_fixed_pipeline(false);
        light->set_index(index);
        light->set_position(1.0f, 2.0f, 3.0f);
        light->set_radius(42.5f);
        light->set_ambient(0.1f, 0.2f, 0.3f, 0.4f);
        light->set_diffuse(vec4(0.5f, 0.6f, 0.7f, 0.8f));
        light->set_specular(0.9f, 0.25f, 0.75f, 0.5f);
        return light;
    }

    // The five calls the light above makes, in order, for the given suffix.
    std::vector<std::string> all_uniform_calls(const std::string& suffix)
    {
        // The position goes out with w = 1, although it is set from three numbers. The order
        // matters beyond comparison: tests below remove or replace entries by their place, 0 for
        // position up to 4 for specular.
        return {
            uniform_4f_call(&program, "vyk_light_position" + suffix, vec4(1.0f, 2.0f, 3.0f, 1.0f)),
            uniform_1f_call(&program, "vyk_light_radius" + suffix, 42.5f),
            uniform_4f_call(&program, "vyk_light_ambient" + suffix, vec4(0.1f, 0.2f, 0.3f, 0.4f)),
            uniform_4f_call(&program, "vyk_light_diffuse" + suffix, vec4(0.5f, 0.6f, 0.7f, 0.8f)),
            uniform_4f_call(&program, "vyk_light_specular" + suffix,
                            vec4(0.9f, 0.25f, 0.75f, 0.5f)),
        };
    }

    // Declared before the renderer so that it outlives the renderer that holds its address as the
    // active program.
    vyk::GpuProgramData program;
    RecordingRenderer renderer;
};

// ---- A new light ----

TEST(Light, NewLightHasTheBuiltInValuesNamesAndFixedFunctionPath)
{
    Owned<Light> light(new Light);
    EXPECT_EQ(light->get_type(), vyk::NODE_TYPE_LIGHT);
    // The type is the light's own, yet it also answers for the object type, so code that handles
    // objects accepts lights.
    EXPECT_TRUE(light->is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_EQ(light->get_index(), 0u);
    EXPECT_EQ(light->get_radius(), 10000.0f);
    EXPECT_EQ(light->get_ambient(), AMBIENT);
    EXPECT_EQ(light->get_diffuse(), DIFFUSE);
    EXPECT_EQ(light->get_specular(), SPECULAR);
    EXPECT_STREQ(light->get_position_uniform_name(), "vyk_light_position");
    EXPECT_STREQ(light->get_radius_uniform_name(), "vyk_light_radius");
    EXPECT_STREQ(light->get_ambient_uniform_name(), "vyk_light_ambient");
    EXPECT_STREQ(light->get_diffuse_uniform_name(), "vyk_light_diffuse");
    EXPECT_STREQ(light->get_specular_uniform_name(), "vyk_light_specular");
    ASSERT_NE(light->get_light_data(), nullptr);
    EXPECT_TRUE(light->get_light_data()->fixed_pipeline);
}

TEST(Light, LightDataOnItsOwnHasTheSameValuesButNoNames)
{
    // The names are not part of the plain data: a bare LightData has none, while the Light in the
    // test above has all five.
    LightData data;
    EXPECT_EQ(data.index, 0u);
    EXPECT_EQ(data.radius, 10000.0f);
    EXPECT_EQ(data.ambient, AMBIENT);
    EXPECT_EQ(data.diffuse, DIFFUSE);
    EXPECT_EQ(data.specular, SPECULAR);
    EXPECT_TRUE(data.fixed_pipeline);
    EXPECT_FALSE(data.position_uniform_name);
    EXPECT_FALSE(data.radius_uniform_name);
    EXPECT_FALSE(data.ambient_uniform_name);
    EXPECT_FALSE(data.diffuse_uniform_name);
    EXPECT_FALSE(data.specular_uniform_name);
}

// ---- Setters ----

TEST(Light, ColourSettersOfBothFormsStoreTheColour)
{
    // The first two members have the same setter name in the table below; the parameter types
    // declared here choose the overload.
    struct Case {
        const char* what;
        void (Light::*set_vec)(const vec4&);
        void (Light::*set_floats)(float, float, float, float);
        const vec4& (Light::*get)() const;
    };
    const Case cases[] = {
        {"ambient", &Light::set_ambient, &Light::set_ambient, &Light::get_ambient},
        {"diffuse", &Light::set_diffuse, &Light::set_diffuse, &Light::get_diffuse},
        {"specular", &Light::set_specular, &Light::set_specular, &Light::get_specular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<Light> light(new Light);
        ((*light).*c.set_vec)(vec4(0.1f, 0.2f, 0.3f, 0.4f));
        // The second colour differs from the first in every component, so a setter that stored
        // nothing would leave the old value and fail below.
        EXPECT_EQ(((*light).*c.get)(), vec4(0.1f, 0.2f, 0.3f, 0.4f));
        ((*light).*c.set_floats)(0.5f, 0.6f, 0.7f, 0.8f);
        EXPECT_EQ(((*light).*c.get)(), vec4(0.5f, 0.6f, 0.7f, 0.8f));
    }
}

TEST(Light, UniformNameSettersCopyTheTextAndNullLeavesNoName)
{
    struct Case {
        const char* what;
        void (Light::*set)(const char*);
        const char* (Light::*get)() const;
    };
    const Case cases[] = {
        {"position", &Light::set_position_uniform_name, &Light::get_position_uniform_name},
        {"radius", &Light::set_radius_uniform_name, &Light::get_radius_uniform_name},
        {"ambient", &Light::set_ambient_uniform_name, &Light::get_ambient_uniform_name},
        {"diffuse", &Light::set_diffuse_uniform_name, &Light::get_diffuse_uniform_name},
        {"specular", &Light::set_specular_uniform_name, &Light::get_specular_uniform_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<Light> light(new Light);
        // A writable array, so that it can be changed after the call. If the light kept the
        // pointer, it would read "Xy_light" afterwards.
        char source[] = "my_light";
        ((*light).*c.set)(source);
        source[0] = 'X';
        EXPECT_STREQ(((*light).*c.get)(), "my_light");
        ((*light).*c.set)(nullptr);
        // Null gives back null and not an empty string; binding takes this as a value not to send.
        EXPECT_EQ(((*light).*c.get)(), nullptr);
    }
}

// ---- Binding ----

TEST_F(LightBind, WithoutARendererNothingHappens)
{
    Owned<Light> light = uniform_light(1);
    // Bound once on the uniform path and once, after the switch, on the fixed-function path, so
    // both must cope with a null renderer.
    light->bind(nullptr);
    light->enable_fixed_pipeline(true);
    light->bind(nullptr);
    EXPECT_TRUE(renderer.calls().empty());
}

TEST_F(LightBind, NewLightSetsTheFixedFunctionLightOnlyEvenWithAProgramActive)
{
    Owned<Light> light(new Light);
    light->bind(&renderer);
    // The whole record is compared, not just the uniforms, so even a query for the active program
    // would fail here.
    EXPECT_EQ(renderer.call_texts(),
              std::vector<std::string>{set_colors_call(0, AMBIENT, DIFFUSE, SPECULAR)});
}

TEST_F(LightBind, FixedFunctionLightTakesTheSlotAndColoursOfTheMoment)
{
    Owned<Light> light = uniform_light(5);
    // Slot and colours were set while the light was on the uniform path. They must be read at bind
    // time and carry over to the other path.
    light->enable_fixed_pipeline(true);
    light->bind(&renderer);
    EXPECT_EQ(renderer.call_texts(),
              std::vector<std::string>{set_colors_call(5, vec4(0.1f, 0.2f, 0.3f, 0.4f),
                                                       vec4(0.5f, 0.6f, 0.7f, 0.8f),
                                                       vec4(0.9f, 0.25f, 0.75f, 0.5f))});
}

TEST_F(LightBind, UniformPathSendsTheFiveValuesUnderTheirIndexedNamesInOrder)
{
    struct Case {
        unsigned int index;
        const char* suffix;
    };
    // The largest slot is written as the unsigned number it is.
    const Case cases[] = {{0, "_0"}, {2, "_2"}, {4294967295u, "_4294967295"}};
    // The largest index is 4294967295, which is 2^32 − 1; formatted as a signed number it would
    // give the suffix "_-1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        Owned<Light> light = uniform_light(c.index);
        // The renderer is shared by all cases, so the calls of the previous case are dropped
        // first.
        renderer.clear_calls();
        light->bind(&renderer);
        EXPECT_EQ(renderer.count("light_set_colors"), 0u);
        EXPECT_EQ(uniform_calls(), all_uniform_calls(c.suffix));
    }
}

TEST_F(LightBind, AValueWithoutABaseNameIsNotSentAndTheOthersAre)
{
    struct Case {
        const char* what;
        void (Light::*clear)(const char*);
        // The place of the value in the list of all_uniform_calls, which is also the order of
        // sending.
        size_t skipped;
    };
    const Case cases[] = {
        {"position", &Light::set_position_uniform_name, 0},
        {"radius", &Light::set_radius_uniform_name, 1},
        {"ambient", &Light::set_ambient_uniform_name, 2},
        {"diffuse", &Light::set_diffuse_uniform_name, 3},
        {"specular", &Light::set_specular_uniform_name, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<Light> light = uniform_light(2);
        ((*light).*c.clear)(nullptr);
        renderer.clear_calls();
        light->bind(&renderer);
        std::vector<std::string> expected = all_uniform_calls("_2");
        // For the radius, entry 1 is removed, and the remaining four must follow in their usual
        // order with no gap filled by an empty name.
        expected.erase(expected.begin() + static_cast<long>(c.skipped));
        EXPECT_EQ(uniform_calls(), expected);
    }
}

TEST_F(LightBind, RenamedUniformsUseTheNewBaseName)
{
    Owned<Light> light = uniform_light(1);
    light->set_radius_uniform_name("range");
    light->bind(&renderer);
    const std::vector<std::string> calls = uniform_calls();
    // Stops the test before calls[1] is read from a list that is too short.
    ASSERT_EQ(calls.size(), 5u);
    // The index is appended to a custom name just as to a default one: "range" with slot 1 becomes
    // "range_1".
    EXPECT_EQ(calls[1], uniform_1f_call(&program, "range_1", 42.5f));
}

TEST_F(LightBind, UniformPathWithoutAnActiveProgramSendsNothing)
{
    // Undoes the activation from the fixture's constructor; the record is then cleared so that
    // this call does not count.
    renderer.gpu_program_deactivate(nullptr);
    renderer.clear_calls();
    Owned<Light> light = uniform_light(2);
    light->bind(&renderer);
    // One query and nothing more: without a program the light does not fall back to the
    // fixed-function call.
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{"gpu_program_get_active_program()"});
}

TEST_F(LightBind, ALightUnderAMovedObjectSendsItsLocalPosition)
{
    Owned<vyk::Object> parent(new vyk::Object);
    parent->set_position(100.0f, -50.0f, 7.0f);
    Owned<Light> owned = uniform_light(0);
    // The parent will kill its children, so the owning pointer must let go first, or the light
    // would be killed twice.
    Light* light = owned.release();
    parent->add_child(light);  // the parent now ends the light's life
    // With the parent at x = 100 and the light at x = 1, the two positions must differ, or the
    // check below could not tell local from absolute.
    ASSERT_NE(light->get_absolute_position().x, 1.0f);

    light->bind(&renderer);
    const std::vector<std::string> calls = uniform_calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0],
              uniform_4f_call(&program, "vyk_light_position_0", vec4(1.0f, 2.0f, 3.0f, 1.0f)));
}

// ---- Names that do not fit ----

TEST_F(LightBind, ABuiltNameOfMoreThan127CharactersIsSkippedWithAWarningAndTheOthersAreSent)
{
    struct Case {
        const char* what;
        size_t base_length;
        unsigned int index;
        bool fits;
    };
    // Base name and suffix count together: 125 + 2 for "_0" is 127 and fits, 126 + 2 is 128 and
    // does not, and 120 + 8 for "_1234567" is 128 as well.
    const Case cases[] = {
        {"127 characters fit", 125, 0, true},
        {"128 characters do not", 126, 0, false},
        {"a long index pushes it over", 120, 1234567, false},
        {"far too long", 100000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a warning from an earlier one cannot satisfy or spoil
        // this one.
        LogCapture log;
        Owned<Light> light = uniform_light(c.index);
        // The warning names the light, so it is given a name that the check can look for.
        light->set_name("sun");
        const std::string base(c.base_length, 'a');
        light->set_ambient_uniform_name(base.c_str());
        renderer.clear_calls();
        light->bind(&renderer);

        const std::string suffix = "_" + std::to_string(c.index);
        std::vector<std::string> expected = all_uniform_calls(suffix);
        // The ambient colour is entry 2 of the five. If its name fits, the entry carries the long
        // name; if not, it is missing and the others stay as they are.
        if (c.fits)
            expected[2] = uniform_4f_call(&program, base + suffix, vec4(0.1f, 0.2f, 0.3f, 0.4f));
        else
            expected.erase(expected.begin() + 2);
        EXPECT_EQ(uniform_calls(), expected);
        // The start of the line is enough, since "aaaa" is the beginning of the base name; a name
        // that fits must cause no such line.
        EXPECT_EQ(log.has_line_starting("Light sun - uniform name aaaa"), !c.fits);
    }
}

TEST_F(LightBind, ANameThatDoesNotFitIsReportedOnceUntilItOrTheIndexChanges)
{
    LogCapture log;
    Owned<Light> light = uniform_light(0);
    light->set_name("sun");
    // With 200 characters the name is too long whatever the index, so each change below gives
    // another name that does not fit.
    const std::string base(200, 'b');
    light->set_diffuse_uniform_name(base.c_str());
    // The same text is used for two values, and each must be reported for itself.
    light->set_specular_uniform_name(base.c_str());
    auto warnings = [&log] {
        size_t n = 0;
        // Each comparison adds 1 or 0, so n is the number of lines that start with this light's
        // warning.
        for (const std::string& line : log.lines())
            n += line.rfind("Light sun - uniform name", 0) == 0;
        return n;
    };

    light->bind(&renderer);
    light->bind(&renderer);
    EXPECT_EQ(warnings(), 2u);  // one for each name, not one for each bind

    // Only the diffuse name changes, so one new warning is due. The specular name was already
    // reported and stays quiet: 2 + 1 = 3.
    light->set_diffuse_uniform_name((base + "c").c_str());
    light->bind(&renderer);
    EXPECT_EQ(warnings(), 3u);

    // The index is part of every built name, so changing it makes both long names due again: 3 + 2
    // = 5.
    light->set_index(1);
    light->bind(&renderer);
    EXPECT_EQ(warnings(), 5u);
}

}  // namespace
