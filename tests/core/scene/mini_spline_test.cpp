// Keyframed Catmull–Rom splines: values between and outside the keys, the key table rebuilt
// only after key changes, and the drawn curve's polyline given back with the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/gpu/geometry_core.h"
#include "core/scene/line.h"
#include "core/scene/mini_spline.h"
#include "core/scene/polyline.h"
#include "core/scene/polyline_data.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::MiniSpline;

// A value that none of the curves here passes through; finding it in an output means that nothing
// was written.
const float UNWRITTEN = 1234.5f;

// The members stand in the order of a row of the key table: time first, then the three values.
struct Key {
    float t, x, y, z;
};

void add_keys(MiniSpline& spline, std::initializer_list<Key> keys)
{
    for (const Key& k : keys)
        spline.add_keyframe(k.t, k.x, k.y, k.z);
}

// x follows t: a Catmull–Rom curve over evenly spaced keys on a line stays on it, except in the
// end segments, which repeat the end key as their outer control point.
void add_ramp(MiniSpline& spline)
{
    add_keys(spline, {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}});
}

// Starts out unwritten, so a call that leaves its output alone can be told from one that writes
// zeros. out() hands over x as the start of three floats, which the assertion on the size backs by
// excluding padding.
struct Value {
    float x = UNWRITTEN, y = UNWRITTEN, z = UNWRITTEN;
    float* out() { return &x; }
};
static_assert(sizeof(Value) == 3 * sizeof(float), "a value is three packed floats");

// Evaluating also brings the key table up to date, so some tests call this only for that effect.
Value value_at(MiniSpline& spline, float t)
{
    Value v;
    spline.get_value(t, v.out());
    return v;
}

TEST(MiniSplineTest, IsAnObjectOfItsOwnTypeWithNoKeyAndNoCurveYet)
{
    MiniSpline spline;
    EXPECT_EQ(spline.get_type(), vyk::NODE_TYPE_MINI_SPLINE);
    EXPECT_TRUE(spline.is_type_of(vyk::NODE_TYPE_OBJECT));
    // Needs neither of its arguments and makes neither a table nor a curve.
    EXPECT_TRUE(spline.init(nullptr, nullptr));
    EXPECT_EQ(spline.get_num_keyframes(), 0u);
    EXPECT_EQ(spline.get_key_table(), nullptr);
    EXPECT_EQ(spline.get_polyline(), nullptr);
}

TEST(MiniSplineTest, ValuesFollowTheCurveAndAreHeldToTheEndKeysOutsideThem)
{
    MiniSpline ramp;
    add_ramp(ramp);
    MiniSpline bent;
    add_keys(bent, {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 7, 8, 9}, {3, -1, -2, -3}});
    struct Case {
        const char* name;
        MiniSpline& spline;
        float t;
        float x, y, z;
    };
    // Halfway through a segment the four control points weigh -1/16, 9/16, 9/16 and -1/16. The
    // first segment uses 0, 0, 1, 2, giving 9/16 - 2/16 = 0.4375, and the last uses 1, 2, 3, 3,
    // giving (-1 + 18 + 27 - 3) / 16 = 2.5625. The inner one uses 0, 1, 2, 3 and gives 1.5, on the
    // line.
    const Case cases[] = {
        {"inner segment stays on the line", ramp, 1.5f, 1.5f, 0, 0},
        {"first segment repeats key 0 outside", ramp, 0.5f, 0.4375f, 0, 0},
        {"last segment repeats key 3 outside", ramp, 2.5f, 2.5625f, 0, 0},
        {"at a key", ramp, 2.0f, 2.0f, 0, 0},
        {"at the first key", bent, 0.0f, 1, 2, 3},
        {"at the last key", bent, 3.0f, -1, -2, -3},
        {"before the keys", bent, -1.0f, 1, 2, 3},
        {"after the keys", bent, 5.0f, -1, -2, -3},
        {"NaN counts as the first key time", bent, NAN, 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value v = value_at(c.spline, c.t);
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        EXPECT_FLOAT_EQ(v.z, c.z);
    }
}

TEST(MiniSplineTest, FewerThanTwoKeysWriteNothingWhereverTIs)
{
    // One key is not held as a constant: like none at all, it leaves the output untouched, even at
    // its own time.
    for (int keys = 0; keys < 2; ++keys) {
        MiniSpline spline;
        for (int k = 0; k < keys; ++k)
            spline.add_keyframe(0.0f, 1.0f, 2.0f, 3.0f);
        for (float t : {-1.0f, 0.0f, 0.5f, 5.0f}) {
            SCOPED_TRACE(testing::Message() << keys << " keys, t " << t);
            const Value v = value_at(spline, t);
            EXPECT_EQ(v.x, UNWRITTEN);
            EXPECT_EQ(v.y, UNWRITTEN);
            EXPECT_EQ(v.z, UNWRITTEN);
        }
    }
}

TEST(MiniSplineTest, EvaluationReadsRowsOfAnyWidthAndLetsTheLaterKeyStandWhereTimesDoNotRise)
{
    // One value per key; the first two keys share their time, so the first segment is empty.
    const float keys[] = {1.0f, 10.0f, 1.0f, 20.0f, 2.0f, 40.0f};
    struct Case {
        float t;
        float expected;
    };
    // At t = 1 both of the first keys match and the later one, 20, wins; times before them are
    // held to the same value. At 1.5 the control points are 10, 20, 40 and 40 again, so 0.5625 *
    // 60 - 0.0625 * 50 = 30.625.
    const Case cases[] = {
        {1.0f, 20.0f},
        {-3.0f, 20.0f},
        {9.0f, 40.0f},
        {1.5f, 0.5625f * (20 + 40) - 0.0625f * (10 + 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        // One float more than dim asks for, to catch a write past the end.
        float out[2] = {UNWRITTEN, UNWRITTEN};
        MiniSpline::eval_spline(keys, 3, 1, c.t, out);
        EXPECT_FLOAT_EQ(out[0], c.expected);
        EXPECT_EQ(out[1], UNWRITTEN) << "only dim values are written";
    }
    // A dim of zero and a null key array are both turned away before anything is written.
    float out = UNWRITTEN;
    MiniSpline::eval_spline(keys, 2, 0, 0.5f, &out);
    MiniSpline::eval_spline(nullptr, 2, 1, 0.5f, &out);
    EXPECT_EQ(out, UNWRITTEN);
}

TEST(MiniSplineTest, KeysAreAddedBySuccessiveIndexAndSetOnlyWhereTheyExist)
{
    MiniSpline spline;
    EXPECT_EQ(spline.add_keyframe(0, 0, 0, 0), 0);
    EXPECT_EQ(spline.add_keyframe(1, 1, 0, 0), 1);
    spline.add_keyframe(2, 2, 0, 0);
    EXPECT_EQ(spline.add_keyframe(3, 3, 0, 0), 3);

    // Index 4 is one past the last key. Setting does not append, and the two values read below
    // show that the refused calls changed no key.
    EXPECT_FALSE(spline.set_keyframe(4, 9, 9, 9, 9));
    EXPECT_FALSE(spline.set_keyframe(-1, 9, 9, 9, 9));
    EXPECT_EQ(spline.get_num_keyframes(), 4u);
    EXPECT_FLOAT_EQ(value_at(spline, 1.5f).x, 1.5f);
    EXPECT_FLOAT_EQ(value_at(spline, 3.0f).x, 3.0f);

    // The table was already built by the reads above, so the new value appears only if setting a
    // key marks the table as out of date.
    EXPECT_TRUE(spline.set_keyframe(3, 3, 7, 0, 0));
    EXPECT_FLOAT_EQ(value_at(spline, 3.0f).x, 7.0f);
}

TEST(MiniSplineTest, TheKeyTableIsReallocatedOnlyAfterAKeyWasAddedAndRefilledAfterAnyChange)
{
    MiniSpline spline;
    add_ramp(spline);
    EXPECT_EQ(spline.get_key_table(), nullptr) << "built by the first evaluation";
    value_at(spline, 1.0f);
    // Kept to tell a refill in place, which keeps the address, from a reallocation.
    const float* table = spline.get_key_table();
    ASSERT_NE(table, nullptr);

    spline.set_keyframe(1, 1, 5, 0, 0);
    EXPECT_FLOAT_EQ(value_at(spline, 1.0f).x, 5.0f) << "refilled";
    EXPECT_EQ(spline.get_key_table(), table) << "not reallocated";

    // The old table, still with four rows, stays until the next evaluation, so a pointer from
    // get_key_table may lag behind the keys.
    spline.add_keyframe(4, 4, 0, 0);
    EXPECT_EQ(spline.get_key_table(), table) << "only flags are raised";
    // With no output the call must return before it clears the flags. Otherwise the next
    // evaluation would trust a table that lacks the new key.
    spline.get_value(4.0f, nullptr);
    EXPECT_EQ(spline.get_key_table(), table) << "no output, nothing done, flags kept";
    EXPECT_FLOAT_EQ(value_at(spline, 4.0f).x, 4.0f) << "the new key is read";
    EXPECT_NE(spline.get_key_table(), table) << "reallocated";
    // Rows are four floats wide, so key 4 starts at index 16 with its time.
    EXPECT_FLOAT_EQ(spline.get_key_table()[4 * 4], 4.0f) << "the new key's time";
}

TEST(MiniSplineTest, TheCurvesPolylineIsMadeOnceAndGivenBackWithTheRenderer)
{
    vyk::RecordingRenderer renderer;
    auto* spline = new MiniSpline;
    // The reference that the release at the end gives up; the spline must outlive its clean-up in
    // between.
    spline->add_ref();
    add_ramp(*spline);
    EXPECT_EQ(spline->get_polyline(), nullptr);

    spline->render(&renderer, nullptr);
    vyk::Polyline* first = spline->get_polyline();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_type(), vyk::NODE_TYPE_POLYLINE);
    EXPECT_EQ(spline->get_num_children(), 0u) << "drawn with its own transform, not a child";
    spline->render(&renderer, nullptr);
    EXPECT_EQ(spline->get_polyline(), first) << "kept between renders";
    // Taken before the clean-up, as the store goes with the polyline and only its text can be
    // compared afterwards.
    const std::string store = vyk::RecordingRenderer::arg_text(first->get_polyline_data());
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 0u);

    EXPECT_TRUE(spline->cleanup(&renderer, nullptr));
    EXPECT_EQ(spline->get_polyline(), nullptr);
    EXPECT_FALSE(vyk::Node::is_live(first)) << "given back, not leaked";
    const std::vector<vyk::RendererCall> kills = renderer.calls_of("vertex_buffer_gcore_kill");
    ASSERT_EQ(kills.size(), 1u) << "its GPU buffers went with it";
    EXPECT_EQ(kills[0].args, std::vector<std::string>{store});
    EXPECT_EQ(spline->get_num_keyframes(), 0u);
    // The spline has no keys now, so evaluation writes nothing.
    EXPECT_EQ(value_at(*spline, 1.0f).x, UNWRITTEN) << "the keys went with the clean-up";

    // A polyline is made even without keys, so the cleaned spline can be rendered again.
    spline->render(&renderer, nullptr);
    vyk::Polyline* second = spline->get_polyline();
    ASSERT_NE(second, nullptr) << "the next render makes a new one";
    EXPECT_EQ(spline->release(&renderer, nullptr), 0);
    EXPECT_FALSE(vyk::Node::is_live(second));
}

TEST(MiniSplineTest, DestructionGivesBackThePolylineNoCleanUpGaveBack)
{
    vyk::Polyline* polyline = nullptr;
    {
        MiniSpline spline;
        // A null renderer still makes the polyline, and no clean-up follows, so only the
        // destructor can give it back at the end of the scope.
        spline.render(nullptr, nullptr);
        polyline = spline.get_polyline();
        ASSERT_TRUE(vyk::Node::is_live(polyline));
    }
    EXPECT_FALSE(vyk::Node::is_live(polyline));
}

// ---- The drawn curve ----

const unsigned long SAMPLES = 1000;

// The polyline's store as the renderer draws it.
struct DrawRecorder {
    // Notes the cores in the order they are drawn, which a count of calls would not show.
    vyk::RecordingRenderer renderer;
    std::vector<const vyk::GeometryCore*> drawn;

    DrawRecorder()
    {
        // The hook captures this, so the recorder has to stay where it was built and outlive the
        // renders that use it.
        renderer.set_hook("vertex_buffer_gcore_draw", [this](vyk::GeometryCore* core) { drawn.push_back(core); });
    }
};

// Valid only after a render, since the spline has no polyline before that.
vyk::vec4 vertex(MiniSpline& spline, unsigned long i)
{
    return spline.get_polyline()->get_polyline_data()->get_position_4f(i);
}

// Every vertex i at the spline's value for t = i / 1000, w 1.
::testing::AssertionResult sampled(MiniSpline& spline)
{
    // Compares exactly, without a tolerance: both sides are meant to come from the same evaluation
    // at the same t, so even a different way of computing t would show.
    vyk::PolylineData* store = spline.get_polyline()->get_polyline_data();
    if (store->get_num_vertices() != SAMPLES)
        return ::testing::AssertionFailure() << store->get_num_vertices() << " vertices";
    for (unsigned long i = 0; i < SAMPLES; ++i) {
        Value v;
        // Zeros instead of the unwritten marker, because a spline of fewer than two keys writes
        // nothing and its samples are expected at the origin.
        v.x = v.y = v.z = 0.0f;
        spline.get_value(static_cast<float>(i) / static_cast<float>(SAMPLES), v.out());
        const vyk::vec4 p = vertex(spline, i);
        if (p.x != v.x || p.y != v.y || p.z != v.z || p.w != 1.0f)
            return ::testing::AssertionFailure() << "vertex " << i << " is (" << p.x << ", " << p.y << ", " << p.z
                                                 << ", " << p.w << "), the curve (" << v.x << ", " << v.y << ", "
                                                 << v.z << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(MiniSplineTest, TheFirstRenderDrawsAThousandSamplesOfTheCurveAsALineStrip)
{
    DrawRecorder recorder;
    MiniSpline spline;
    add_ramp(spline);
    spline.render(&recorder.renderer, nullptr);

    vyk::PolylineData* store = spline.get_polyline()->get_polyline_data();
    EXPECT_EQ(store->get_primitive_type(), vyk::PRIMITIVE_TYPE_LINE_STRIP);
    EXPECT_EQ(store->draw_range_first, 0u);
    EXPECT_EQ(store->draw_range_count, SAMPLES);
    EXPECT_TRUE(sampled(spline));
    // t from 0, the first key's time, up to but not reaching 1.
    EXPECT_FLOAT_EQ(vertex(spline, 0).x, 0.0f);
    // Sample 500 is t = 0.5, in the first segment, where the ramp gives 0.4375. The last sample is
    // t = 0.999, so it stays short of the key at 1.
    EXPECT_FLOAT_EQ(vertex(spline, 500).x, 0.4375f);
    EXPECT_LT(vertex(spline, SAMPLES - 1).x, 1.0f);
    EXPECT_EQ(recorder.drawn, std::vector<const vyk::GeometryCore*>{store});
}

TEST(MiniSplineTest, SplinesOfFewerThanTwoKeysDrawEverySampleAtTheOrigin)
{
    for (int keys = 0; keys < 2; ++keys) {
        SCOPED_TRACE(keys);
        DrawRecorder recorder;
        MiniSpline spline;
        // The single key lies at (1, 2, 3), so samples at the origin show that it is not drawn as
        // a point.
        for (int k = 0; k < keys; ++k)
            spline.add_keyframe(0.0f, 1.0f, 2.0f, 3.0f);
        spline.render(&recorder.renderer, nullptr);
        EXPECT_TRUE(sampled(spline));
        EXPECT_TRUE(vertex(spline, 0) == vyk::vec4(0, 0, 0, 1));
        EXPECT_TRUE(vertex(spline, SAMPLES - 1) == vyk::vec4(0, 0, 0, 1));
        EXPECT_EQ(recorder.drawn.size(), 1u);
    }
}

TEST(MiniSplineTest, TheCurveIsResampledOnlyAfterAKeyChange)
{
    // Written over sample 500 after the first render. It is not on the curve, so it survives the
    // second render only if the curve was not sampled again.
    const vyk::vec4 marker(-7, -7, -7, 1);
    const struct {
        const char* name;
        std::function<void(MiniSpline&)> change;
        bool resampled;
    } cases[] = {
        {"no change", [](MiniSpline&) {}, false},
        {"a key set", [](MiniSpline& s) { s.set_keyframe(1, 1, 0, 2, 0); }, true},
        {"a key added", [](MiniSpline& s) { s.add_keyframe(4, 9, 9, 9); }, true},
        {"a key refused", [](MiniSpline& s) { s.set_keyframe(4, 9, 9, 9, 9); }, false},
        {"a value read", [](MiniSpline& s) { value_at(s, 0.5f); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRecorder recorder;
        MiniSpline spline;
        add_ramp(spline);
        spline.render(&recorder.renderer, nullptr);
        spline.get_polyline()->set_vertex_position(500, marker);
        c.change(spline);
        spline.render(&recorder.renderer, nullptr);
        // Skipping the sampling must not skip the drawing.
        EXPECT_EQ(recorder.drawn.size(), 2u) << "drawn at every render";
        if (c.resampled)
            EXPECT_TRUE(sampled(spline));
        else
            EXPECT_TRUE(vertex(spline, 500) == marker);
    }
}

TEST(MiniSplineTest, TheNodesOwnRenderDrawsTheChildrenAfterTheCurve)
{
    DrawRecorder recorder;
    auto* spline = new MiniSpline;
    add_ramp(*spline);
    auto* child = new vyk::Line;
    // A child of the same kind of store as the curve, so both draws reach the same hook and their
    // order can be read from drawn.
    spline->add_child(child);
    spline->render(&recorder.renderer, nullptr);
    ASSERT_EQ(recorder.drawn.size(), 2u);
    EXPECT_EQ(recorder.drawn[0], spline->get_polyline()->get_polyline_data());
    EXPECT_EQ(recorder.drawn[1], child->get_polyline_data());
    // Ends the spline while the renderer still exists, so the buffers of the curve can be given
    // back through it.
    spline->kill(&recorder.renderer, nullptr);
}

}  // namespace
