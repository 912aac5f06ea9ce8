// Objects: their state when new, the absolute transform in every update mode, state switches
// and how setters reach a subtree, the references held on the GPU program and the materials,
// the geometry operations that a plain object passes on, and the bounding volume of a subtree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/tripod.h"
#include "core/foundation/bounding_volume.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/gpu/vertex.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/object_test_util.h"

namespace {

using object_test::make;
using object_test::matrices_near;
using object_test::Owned;
using object_test::translation;
using object_test::vectors_near;

// Orientations are set in degrees but their Euler angles are read back in radians, so a turn of 90
// degrees is compared with this value.
constexpr float HALF_PI = 1.5707964f;

// Tells the test whether it still exists.
class ProbeMaterial : public vyk::Material {
public:
    // The flag belongs to the test and must outlive the material, because the destructor writes
    // through the same pointer. Without a name the base class's own initial name stays in place.
    explicit ProbeMaterial(bool* alive, const char* name = nullptr) : alive_(alive)
    {
        *alive_ = true;
        if (name)
            set_name(name);
    }
    // Clearing the flag here lets a test learn of the destruction without touching the material,
    // whose own pointer can no longer be followed by then.
    ~ProbeMaterial() override { *alive_ = false; }

private:
    bool* alive_;
};

// An object of a geometry-bearing kind, with fixed counts.
class CountedObject : public vyk::Object {
public:
    // The counts ignore the node argument, so a sum over several objects can come only from the
    // traversal in the _v2 methods, not from these overrides.
    CountedObject(uint64_t vertices, uint64_t faces) : vertices_(vertices), faces_(faces) {}
    uint64_t get_num_vertices(vyk::Node*) override { return vertices_; }
    uint64_t get_num_faces(vyk::Node*) override { return faces_; }

private:
    uint64_t vertices_;
    uint64_t faces_;
};

// An object whose geometry is a fixed box.
class BoxObject : public vyk::Object {
public:
    BoxObject(const vyk::vec4& min, const vyk::vec4& max) : min_(min), max_(max) {}
    // This is the hook through which a build or a computing update obtains the object's own box.
    // It sets the corners in the object's own frame and leaves the world placement to the caller;
    // the sphere radius is not touched.
    bool _bounding_volume_compute() override
    {
        bounding_volume_set_aabb_min(min_);
        bounding_volume_set_aabb_max(max_);
        return true;
    }

private:
    vyk::vec4 min_;
    vyk::vec4 max_;
};

// ---- New object ----

TEST(ObjectTest, NewObjectStartsWithNoHoldingsAndTheGl3Switches)
{
    auto object = make<vyk::Object>();
    object->set_position(1.0f, 2.0f, 3.0f);
    // With no parent there is nothing to compose, so the absolute matrix must equal the local one.
    // The next check ties that local matrix to a known translation, since two equal but wrong
    // matrices would pass the first.
    EXPECT_TRUE(matrices_near(object->get_absolute_transform(), object->get_transform()));
    EXPECT_TRUE(matrices_near(object->get_transform(), translation(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(object->get_type(), vyk::NODE_TYPE_OBJECT);
    EXPECT_TRUE(object->is_type_of(vyk::NODE_TYPE_NODE));
    EXPECT_TRUE(object->get_build_state());
    EXPECT_EQ(object->get_tripod_size(), vyk::vec4(2.0f, 2.0f, 2.0f, 1.0f));
    EXPECT_FALSE(object->get_display_tripod_state());
    EXPECT_FALSE(object->get_display_grid_state());
    // These three switches form the GL 3 starting state that the later switch tests rely on:
    // generic attributes on, GL 2 vertex arrays off, fixed MVP matrices off.
    EXPECT_TRUE(object->get_use_generic_vertex_attribs_state());
    EXPECT_FALSE(object->get_use_gl2_vertex_array_state());
    EXPECT_FALSE(object->get_use_fixed_mvp_matrices_state());
    EXPECT_EQ(object->get_num_materials(), 0u);
    EXPECT_EQ(object->get_gpu_program(), nullptr);
    EXPECT_EQ(object->mega_geometry_slab_id, -1);
    EXPECT_EQ(object->absolute_transform_get_update_mode(), 0);
}

// ---- Absolute transform ----

TEST(ObjectTest, EachUpdateModeCombinesTheParentAsNamed)
{
    // An object at x = 1 under a parent at x = 2; the baking modes rewrite the local transform
    // at every call, so a second call applies the parent again.
    struct Case {
        int mode;
        float first_x;
        float position_after;
        float second_x;
    };
    // The columns are mode, first x, stored x after that call, second x. Modes 0 and 1 add 2 + 1 =
    // 3 and keep the local 1; mode 2 answers the parent's 2. Mode 3 takes the parent away and
    // stores the result, 1 - 2 = -1, then -1 - 2 = -3. Mode 4 stores 1 + 2 = 3, then 3 + 2 = 5.
    // The unknown mode 9 falls back to the local 1. Pure translations commute, so modes 0 and 1
    // cannot be told apart here.
    const Case cases[] = {
        {0, 3.0f, 1.0f, 3.0f},    {1, 3.0f, 1.0f, 3.0f}, {2, 2.0f, 1.0f, 2.0f},
        {3, -1.0f, -1.0f, -3.0f}, {4, 3.0f, 3.0f, 5.0f}, {9, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        auto parent = make<vyk::Object>();
        vyk::Object* child = new vyk::Object;
        parent->add_child(child);
        parent->set_position(2.0f, 0.0f, 0.0f);
        child->set_position(1.0f, 0.0f, 0.0f);
        child->absolute_transform_set_update_mode(c.mode);

        // The order of these three checks matters. Reading the absolute transform is the first
        // call and may bake; the stored position is then read without composing; the absolute
        // position makes the second composition. Swapping the last two would show the position
        // after two bakes instead of one.
        EXPECT_FLOAT_EQ(child->get_absolute_transform().m[12], c.first_x);
        EXPECT_FLOAT_EQ(child->get_position().x, c.position_after);
        EXPECT_EQ(child->get_absolute_position(), vyk::vec4(c.second_x, 0.0f, 0.0f, 1.0f));
    }
}

TEST(ObjectTest, EveryObjectAncestorTakesPartThroughItsLocalMatrixAndPlainNodesAddNothing)
{
    // grandparent { parent { plain node { child } } }
    auto grandparent = make<vyk::Object>();
    vyk::Object* parent = new vyk::Object;
    vyk::Node* plain = new vyk::Node;
    vyk::Object* child = new vyk::Object;
    grandparent->add_child(parent);
    parent->add_child(plain);
    plain->add_child(child);
    // Rotation, scale and offset are mixed so that the matrices do not commute. With translations
    // alone, a product taken in the wrong order would still pass.
    grandparent->set_position(5.0f, 0.0f, 0.0f);
    grandparent->set_orientation_euler_xyz(0.0f, 0.0f, 90.0f);
    parent->set_position(0.0f, 3.0f, 0.0f);
    parent->set_scale(2.0f, 2.0f, 2.0f);
    child->set_position(1.0f, 0.0f, 0.0f);
    child->set_orientation_euler_xyz(30.0f, 0.0f, 0.0f);
    // The local matrices are copied before the first composition, so the expected products do not
    // depend on what the calls under test leave behind.
    const vyk::mat4 g = grandparent->get_transform();
    const vyk::mat4 p = parent->get_transform();
    const vyk::mat4 c = child->get_transform();

    struct Case {
        int mode;
        vyk::mat4 expected;
    };
    // Mode 0 multiplies from the root down to the object and mode 1 in the reverse order. Mode 2
    // gives g, not p: it is the topmost object ancestor that is answered, not the nearest. The
    // plain node between parent and child has no factor in these products.
    const Case cases[] = {{0, g * p * c}, {1, c * p * g}, {2, g}};
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode));
        child->absolute_transform_set_update_mode(k.mode);
        EXPECT_TRUE(matrices_near(child->get_absolute_transform(), k.expected));
        // The pointer forms must give the same matrix as the form by value, for the mode just set.
        EXPECT_TRUE(matrices_near(*child->get_absolute_transform_mat4_ptr(), k.expected));
        EXPECT_TRUE(matrices_near(vyk::mat4(child->get_absolute_transform_float_ptr()), k.expected));
        // None of these three modes may write to the local matrix; a mode that baked would show
        // here.
        EXPECT_TRUE(matrices_near(child->get_transform(), c));
    }
}

// The absolute transform is kept between calls: every change on the way to the root shows in the
// next call exactly as a fresh composition gives it.
TEST(ObjectTest, AbsoluteTransformFollowsEveryChangeOnTheWayToTheRoot)
{
    // root { grandparent { parent { plain node { child } } } }, and a spare object aside.
    auto root = make<vyk::Object>();
    // This second root holds the spare object at first and takes the replaced parent at the end,
    // so that nodes taken out of the main tree still have an owner.
    auto detached = make<vyk::Object>();
    vyk::Object* spare = new vyk::Object;
    vyk::Object* grandparent = new vyk::Object;
    vyk::Object* parent = new vyk::Object;
    vyk::Node* plain = new vyk::Node;
    vyk::Object* child = new vyk::Object;
    detached->add_child(spare);
    root->add_child(grandparent);
    grandparent->add_child(parent);
    parent->add_child(plain);
    plain->add_child(child);
    root->set_position(0.0f, 0.0f, -4.0f);
    root->set_orientation_euler_xyz(0.0f, 30.0f, 0.0f);
    grandparent->set_position(5.0f, 0.0f, 0.0f);
    parent->set_position(0.0f, 3.0f, 0.0f);
    child->set_position(1.0f, 0.0f, 0.0f);
    spare->set_position(0.0f, 0.0f, 7.0f);
    // What a first call of mode 0 composes, from the local matrices of the chain.
    auto composed = [child] {
        // The walk starts at the object and multiplies each object ancestor's local matrix from
        // the left, passing over plain nodes. It follows the parent pointers anew at each use, so
        // it stays right after the tree is rearranged. For the first tree it gives root *
        // (grandparent * (parent * child)).
        vyk::mat4 a = child->get_transform();
        for (vyk::Node* n = child->get_parent(); n; n = n->get_parent())
            if (n->is_type_of(vyk::NODE_TYPE_OBJECT))
                a = static_cast<vyk::Object*>(n)->get_transform() * a;
        return a;
    };

    // The steps build on one another: each starts from the tree and matrices the one before it
    // left, so their order is part of the test. Two of them write through a matrix pointer, where
    // no setter runs that could announce the change. One spoils the kept result itself with 99,
    // which the next call must replace.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"first call", [] {}},
        {"nothing changed", [] {}},
        {"the object moved", [&] { child->set_position(2.0f, 0.0f, 0.0f); }},
        {"the parent turned", [&] { parent->set_orientation_euler_xyz(0.0f, 0.0f, 90.0f); }},
        {"the grandparent grew", [&] { grandparent->set_scale(2.0f, 2.0f, 2.0f); }},
        {"the root composes in another order",
         [&] { root->get_tripod()->set_transform_order(vyk::TRANSFORM_ORDER_RTS); }},
        {"the parent's matrix was given", [&] { parent->set_transform(translation(0, -1, 0)); }},
        {"the grandparent's matrix was written through its pointer",
         [&] { grandparent->get_transform_mat4_ptr()->m[12] += 4.0f; }},
        {"the absolute matrix handed out was written",
         [&] { child->get_absolute_transform_mat4_ptr()->m[13] = 99.0f; }},
        {"the object went under the spare object",
         [&] {
             // The child is taken out before it is added elsewhere, so that it has one parent at a
             // time. Its chain shrinks to spare and detached, and nothing of the old ancestors may
             // remain in the result.
             plain->remove_child(child);
             spare->add_child(child);
         }},
        {"the spare object came under the parent",
         [&] {
             // The child's own parent does not change here; the chain grows further up, above
             // spare. Looking at the direct parent alone would miss it.
             detached->remove_child(spare);
             parent->add_child(spare);
         }},
        {"the grandparent left the root", [&] { root->remove_child(grandparent); }},
        {"the parent gave way to a new object",
         [&] {
             // The new object takes the same place in the chain, so the chain keeps its length and
             // differs by the identity and matrix of one link: y = 6 instead of the -1 given to
             // the old parent earlier.
             vyk::Object* replacement = new vyk::Object;
             replacement->set_transform(parent->get_transform());
             replacement->set_position(0.0f, 6.0f, 0.0f);
             // The spare object, with the child below it, must leave the old parent before that
             // parent goes to the detached root; otherwise the child would be carried along and
             // the replacement would not be on its way up.
             parent->remove_child(spare);
             replacement->add_child(spare);
             grandparent->remove_child(parent);
             grandparent->add_child(replacement);
             detached->add_child(parent);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // A tolerance of zero asks for the same floats, not merely close ones. Rounding makes
        // matrix products depend on grouping, so the method and the helper must multiply in the
        // same sequence, from the object upwards.
        EXPECT_TRUE(matrices_near(child->get_absolute_transform(), composed(), 0.0f));
        EXPECT_TRUE(matrices_near(*child->get_absolute_transform_mat4_ptr(), composed(), 0.0f));
    }

    // A chain too long to keep is composed at every call.
    auto top = make<vyk::Object>();
    vyk::Object* deepest = top.get();
    // Twenty objects at x = 1 hang in one line below a top at the origin, giving 20. Moving the
    // top, the farthest ancestor, to x = 5 must give 25 on the next call.
    for (int i = 0; i < 20; ++i) {
        vyk::Object* next = new vyk::Object;
        next->set_position(1.0f, 0.0f, 0.0f);
        deepest->add_child(next);
        deepest = next;
    }
    EXPECT_FLOAT_EQ(deepest->get_absolute_transform().m[12], 20.0f);
    top->set_position(5.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(deepest->get_absolute_transform().m[12], 25.0f);

    // Nothing is kept for a baking mode: each call bakes again.
    child->absolute_transform_set_update_mode(4);
    // The expectation is taken before the baking call. That call writes the composed matrix into
    // the child, so composing afterwards would count the ancestors twice.
    const vyk::mat4 baked = composed();
    EXPECT_TRUE(matrices_near(child->get_absolute_transform(), baked));
    EXPECT_TRUE(matrices_near(child->get_transform(), baked));
    EXPECT_FALSE(matrices_near(child->get_absolute_transform(), baked)) << "the ancestors apply again";
    // The grandparent was taken off the root by an earlier step and has no owner. Putting it back
    // lets the end of the root take it and its subtree along.
    root->add_child(grandparent);
}

TEST(ObjectTest, WithoutParentEveryModeAnswersTheLocalTransformAndChangesNothing)
{
    // The baking modes 3 and 4 are the interesting ones: with no parent there is nothing to fold
    // in, and they must not rewrite the object.
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        auto object = make<vyk::Object>();
        object->set_position(1.0f, 2.0f, 3.0f);
        object->set_orientation_euler_xyz(10.0f, 20.0f, 30.0f);
        object->set_scale(2.0f, 2.0f, 2.0f);
        object->absolute_transform_set_update_mode(mode);
        const vyk::mat4 local = object->get_transform();

        EXPECT_TRUE(matrices_near(object->get_absolute_transform(), local));
        EXPECT_TRUE(matrices_near(object->get_transform(), local));
        // Baking would reset the scale to 1, as the next test shows, so a scale still at 2 proves
        // that no bake took place.
        EXPECT_EQ(object->get_scale(), vyk::vec4(2.0f, 2.0f, 2.0f, 1.0f));
    }
}

TEST(ObjectTest, BakingFoldsTheScaleIntoTheLocalMatrix)
{
    struct Case {
        int mode;
        float baked_x;
    };
    // The child stands at x = 1 and the parent at x = 2. Mode 3 removes the parent, 1 - 2 = -1;
    // mode 4 applies it, 1 + 2 = 3.
    for (const Case& c : {Case{3, -1.0f}, Case{4, 3.0f}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        auto parent = make<vyk::Object>();
        vyk::Object* child = new vyk::Object;
        parent->add_child(child);
        parent->set_position(2.0f, 0.0f, 0.0f);
        child->set_position(1.0f, 0.0f, 0.0f);
        child->set_scale(2.0f, 2.0f, 2.0f);
        child->absolute_transform_set_update_mode(c.mode);

        // The result is copied from a single call, because a further call would bake the parent in
        // once more and no longer match the numbers below.
        const vyk::mat4 absolute = child->get_absolute_transform();
        const vyk::vec4& scale = child->get_scale();
        // Once the matrix holds the factor 2 in m[0], the separate scale must go back to 1; kept
        // at 2, it would be applied a second time when the local matrix is next rebuilt. The w
        // component is replaced by 1 and so takes no part in the comparison.
        EXPECT_EQ(vyk::vec4(scale.x, scale.y, scale.z, 1.0f), vyk::vec4(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_TRUE(matrices_near(child->get_transform(), absolute));
        EXPECT_FLOAT_EQ(absolute.m[0], 2.0f);
        EXPECT_FLOAT_EQ(absolute.m[12], c.baked_x);
        EXPECT_FLOAT_EQ(child->get_position().x, c.baked_x);
    }
}

TEST(ObjectTest, AbsoluteOrientationFollowsTheParentRotation)
{
    auto parent = make<vyk::Object>();
    vyk::Object* child = new vyk::Object;
    parent->add_child(child);
    parent->set_orientation_euler_xyz(0.0f, 0.0f, 90.0f);
    child->set_position(1.0f, 0.0f, 0.0f);

    // A quarter turn of the parent about z carries the child's (1, 0, 0) to (0, 1, 0), its x axis
    // to +y and its y axis to -x, while z stays. The child itself is not turned.
    EXPECT_TRUE(vectors_near(child->get_absolute_position(), vyk::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
    vyk::vec4 x, y, z;
    child->get_absolute_orientation_vectors(&x, &y, &z);
    EXPECT_TRUE(vectors_near(x, vyk::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(vectors_near(y, vyk::vec4(-1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(vectors_near(z, vyk::vec4(0.0f, 0.0f, 1.0f, 1.0f)));
    float fx[3];
    // The float form writes three components per axis, so w is supplied for the comparison. Axes
    // the caller does not want may be passed as null.
    child->get_absolute_orientation_vectors_v2(fx, nullptr, nullptr);
    EXPECT_TRUE(vectors_near(vyk::vec4(fx[0], fx[1], fx[2], 1.0f), x));

    // The starting values differ from the expected ones, 0 for x and a quarter turn for z, so an
    // output left unwritten would fail.
    float ex = 1.0f, ez = 0.0f;
    child->get_absolute_orientation_euler_angles(&ex, nullptr, &ez);
    EXPECT_NEAR(ex, 0.0f, 1e-5f);
    EXPECT_NEAR(ez, HALF_PI, 1e-5f);
    // The local orientation is untouched.
    child->get_orientation_euler_angles(nullptr, nullptr, &ez);
    // The variable still held the absolute quarter turn before this read, so a zero shows that the
    // local angle was really fetched and does not include the parent.
    EXPECT_NEAR(ez, 0.0f, 1e-6f);
}

TEST(ObjectTest, PlaneEquationGoesThroughTheAbsolutePositionAlongTheAbsoluteYAxis)
{
    struct Case {
        const char* what;
        vyk::vec4 parent_position;
        float parent_x_degrees;
        vyk::vec4 child_position;
        float expected[4];
    };
    // The normal is the absolute y axis and d = -(normal · position). Heights 2 and 3 add up to 5,
    // hence d = -5 in the second case. In the third, 90 degrees about x turn y into z, so the
    // normal is (0, 0, 1) and the parent's z = 4 gives d = -4.
    const Case cases[] = {
        {"object at y = 5", vyk::vec4(0, 0, 0, 1), 0.0f, vyk::vec4(0, 5, 0, 1), {0, 1, 0, -5}},
        {"parent and child share the height", vyk::vec4(0, 2, 0, 1), 0.0f, vyk::vec4(0, 3, 0, 1),
         {0, 1, 0, -5}},
        {"parent turned about x", vyk::vec4(0, 0, 4, 1), 90.0f, vyk::vec4(0, 0, 0, 1), {0, 0, 1, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = make<vyk::Object>();
        vyk::Object* child = new vyk::Object;
        parent->add_child(child);
        parent->set_position(c.parent_position);
        parent->set_orientation_euler_xyz(c.parent_x_degrees, 0.0f, 0.0f);
        child->set_position(c.child_position);

        float a, b, cc, d;
        child->get_plane_equation(&a, &b, &cc, &d);
        const float got[4] = {a, b, cc, d};
        float packed[4];
        child->get_plane_equation(packed);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "term " << i;
            EXPECT_NEAR(packed[i], c.expected[i], 1e-5f) << "term " << i;
        }
        // Both forms accept null: the packed one has nowhere to write, and the separate one fills
        // just the terms that were asked for.
        child->get_plane_equation(nullptr);
        child->get_plane_equation(nullptr, nullptr, nullptr, &d);
        EXPECT_NEAR(d, c.expected[3], 1e-5f);
    }
}

TEST(ObjectTest, LocalTransformForwardsToTheTripod)
{
    auto object = make<vyk::Object>();
    object->set_position(vyk::vec4(1.0f, 2.0f, 3.0f, 1.0f));
    object->set_scale(vyk::vec4(2.0f, 3.0f, 4.0f, 1.0f));
    // The object and its tripod must report the same position, as there is a single local
    // transform, kept by the tripod.
    EXPECT_EQ(object->get_tripod()->get_position(), object->get_position());
    EXPECT_EQ(object->get_scale(), vyk::vec4(2.0f, 3.0f, 4.0f, 1.0f));

    object->set_orientation_euler_xyz(0.0f, 0.0f, 90.0f);
    float axes[3][3];
    object->get_orientation_vectors_v2(axes[0], axes[1], nullptr);
    EXPECT_TRUE(vectors_near(vyk::vec4(axes[0][0], axes[0][1], axes[0][2], 1.0f), vyk::vec4(0, 1, 0, 1)));
    EXPECT_TRUE(vectors_near(vyk::vec4(axes[1][0], axes[1][1], axes[1][2], 1.0f), vyk::vec4(-1, 0, 0, 1)));

    const vyk::mat4 given = translation(7.0f, 8.0f, 9.0f);
    object->set_transform(given.m);
    EXPECT_TRUE(matrices_near(object->get_transform(), given));
    // Both pointers lead to the same storage, so a write through either is seen through the other.
    EXPECT_EQ(object->get_transform_float_ptr(), object->get_transform_mat4_ptr()->m);
    // This write goes past the setters. The next read must return the altered matrix and not
    // rebuild it from the position 7 that was given before.
    object->get_transform_mat4_ptr()->m[12] = 1.0f;
    EXPECT_FLOAT_EQ(object->get_transform().m[12], 1.0f);
}

// ---- State switches and setters over a subtree ----

TEST(ObjectTest, RenderingSwitchesMoveTogetherExceptTheFixedMvpSwitch)
{
    struct Case {
        const char* what;
        std::function<void(vyk::Object&)> apply;
        bool generic;
        bool fixed;
    };
    // The generic and fixed columns are what each case must end with; the GL 2 vertex array switch
    // has no column because it is expected to be the opposite of the generic one. The last case
    // shows the one-way link: fixed MVP can be turned on while generic attributes stay on.
    const Case cases[] = {
        {"GL 2 rendering", [](vyk::Object& o) { o.set_opengl_2_3_rendering_states(true, nullptr); }, false,
         true},
        {"back to GL 3 rendering",
         [](vyk::Object& o) {
             // A new object already has the GL 3 values, so the switch goes on first; turning it
             // off alone would pass even if it did nothing.
             o.set_opengl_2_3_rendering_states(true, nullptr);
             o.set_opengl_2_3_rendering_states(false, nullptr);
         },
         true, false},
        {"generic attributes off",
         [](vyk::Object& o) { o.set_use_generic_vertex_attribs_state(false, nullptr); }, false, true},
        {"GL 2 vertex arrays on",
         [](vyk::Object& o) { o.set_use_gl2_vertex_array_state(true, nullptr); }, false, true},
        {"GL 2 vertex arrays off",
         [](vyk::Object& o) {
             // As above, the state must first leave its starting values. Turning the arrays off
             // has to bring back generic attributes and clear the fixed MVP switch too.
             o.set_use_gl2_vertex_array_state(true, nullptr);
             o.set_use_gl2_vertex_array_state(false, nullptr);
         },
         true, false},
        {"fixed MVP alone", [](vyk::Object& o) { o.set_use_fixed_mvp_matrices_state(true, nullptr); }, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto object = make<vyk::Object>();
        c.apply(*object);
        EXPECT_EQ(object->get_use_generic_vertex_attribs_state(), c.generic);
        EXPECT_EQ(object->get_use_gl2_vertex_array_state(), !c.generic);
        EXPECT_EQ(object->get_use_fixed_mvp_matrices_state(), c.fixed);
    }
}

TEST(ObjectTest, SettersReachTheObjectsBelowTheGivenNodeOnly)
{
    // Each setter, applied with "on", and whether an object shows it.
    struct Setter {
        const char* what;
        std::function<void(vyk::Object*, vyk::Node*)> set;
        std::function<bool(vyk::Object*)> shows;
    };
    // Each setter gets a value that a new object does not have, so a reached object can be told
    // from an untouched one: 5, 6, 7 against the initial tripod size of 2, a z offset of 7 in
    // m[14], and generic attributes turned off because they start on.
    const Setter setters[] = {
        {"display tripod", [](vyk::Object* o, vyk::Node* n) { o->set_display_tripod_state(true, n); },
         [](vyk::Object* o) { return o->get_display_tripod_state(); }},
        {"display grid", [](vyk::Object* o, vyk::Node* n) { o->set_display_grid_state(true, n); },
         [](vyk::Object* o) { return o->get_display_grid_state(); }},
        {"tripod size", [](vyk::Object* o, vyk::Node* n) { o->set_tripod_size(5.0f, 6.0f, 7.0f, n); },
         [](vyk::Object* o) { return o->get_tripod_size() == vyk::vec4(5.0f, 6.0f, 7.0f, 1.0f); }},
        {"fixed MVP", [](vyk::Object* o, vyk::Node* n) { o->set_use_fixed_mvp_matrices_state(true, n); },
         [](vyk::Object* o) { return o->get_use_fixed_mvp_matrices_state(); }},
        {"generic attributes off",
         [](vyk::Object* o, vyk::Node* n) { o->set_use_generic_vertex_attribs_state(false, n); },
         [](vyk::Object* o) { return !o->get_use_generic_vertex_attribs_state(); }},
        {"GL 2 rendering", [](vyk::Object* o, vyk::Node* n) { o->set_opengl_2_3_rendering_states(true, n); },
         [](vyk::Object* o) { return o->get_use_gl2_vertex_array_state(); }},
        {"GL 2 vertex arrays",
         [](vyk::Object* o, vyk::Node* n) { o->set_use_gl2_vertex_array_state(true, n); },
         [](vyk::Object* o) { return o->get_use_gl2_vertex_array_state(); }},
        {"projection matrix",
         [](vyk::Object* o, vyk::Node* n) { o->set_projection_matrix(translation(0, 0, 7), n); },
         [](vyk::Object* o) { return o->get_projection_matrix()->m[14] == 7.0f; }},
        {"view matrix", [](vyk::Object* o, vyk::Node* n) { o->set_view_matrix(translation(0, 0, 7), n); },
         [](vyk::Object* o) { return o->get_view_matrix()->m[14] == 7.0f; }},
    };
    // root { a { a1 }, plain node { hidden } }, and which objects show the setting.
    struct Call {
        const char* what;
        const char* receiver;
        const char* argument;
        bool root, a, a1, hidden;
    };
    // The receiver takes the setting in each case. A node argument adds the object descendants of
    // that node but not the node itself: with a1 as receiver and root as argument, a and a1 change
    // and root does not. The hidden object is not reached, since the descent goes through object
    // children and stops at the plain node, unlike the absolute transform, which looks past it.
    const Call calls[] = {
        {"no node argument", "root", nullptr, true, false, false, false},
        {"the object itself", "root", "root", true, true, true, false},
        {"another object's subtree", "a1", "root", false, true, true, false},
    };
    for (const Setter& s : setters) {
        for (const Call& c : calls) {
            SCOPED_TRACE(std::string(s.what) + ", " + c.what);
            // A fresh tree for every pair of setter and call keeps one setting from showing up in
            // the next check.
            auto root = make<vyk::Object>();
            vyk::Object* a = new vyk::Object;
            vyk::Object* a1 = new vyk::Object;
            vyk::Node* plain = new vyk::Node;
            vyk::Object* hidden = new vyk::Object;
            root->add_child(a);
            a->add_child(a1);
            root->add_child(plain);
            plain->add_child(hidden);
            // The table names its nodes because they do not exist yet when it is written; here the
            // names are resolved against the tree just built.
            auto named = [&](const char* name) -> vyk::Object* {
                if (!name)
                    return nullptr;
                return std::string(name) == "root" ? root.get() : a1;
            };

            s.set(named(c.receiver), named(c.argument));
            EXPECT_EQ(s.shows(root.get()), c.root);
            EXPECT_EQ(s.shows(a), c.a);
            EXPECT_EQ(s.shows(a1), c.a1);
            EXPECT_EQ(s.shows(hidden), c.hidden);
        }
    }
}

// ---- GPU program ----

TEST(ObjectTest, ObjectHoldsOneReferenceOnItsGpuProgram)
{
    vyk::GpuProgram* p = new vyk::GpuProgram;
    vyk::GpuProgram* q = new vyk::GpuProgram;
    vyk::GpuProgramMgr::get()->add_resource(p);
    vyk::GpuProgramMgr::get()->add_resource(q);
    auto object = make<vyk::Object>();

    struct Step {
        const char* what;
        vyk::GpuProgram* program;
        int p_count;
        int q_count;
    };
    // The manager accounts for one reference and the object for the second. Setting p again must
    // leave 2, moving to q must give p back, and null must give back q, so neither program is left
    // held by the object.
    const Step steps[] = {
        {"p", p, 2, 1},       {"p again", p, 2, 1},     {"q", q, 1, 2},
        {"null", nullptr, 1, 1}, {"null again", nullptr, 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        object->set_gpu_program(s.program, nullptr);
        EXPECT_EQ(object->get_gpu_program(), s.program);
        EXPECT_EQ(p->get_ref(), s.p_count);
        EXPECT_EQ(q->get_ref(), s.q_count);
    }
    // The object is still alive at this point. The last steps left it without a program, so it
    // keeps no pointer to what is destroyed here.
    vyk::GpuProgramMgr::get()->release_all_resources(nullptr, nullptr);
    EXPECT_EQ(vyk::GpuProgramMgr::get()->get_num_resources(), 0u);
}

TEST(ObjectTest, GpuProgramSetOnASubtreeIsHeldByEachObjectAndGivenBackAtTheEnd)
{
    vyk::GpuProgram* program = new vyk::GpuProgram;
    vyk::GpuProgramMgr::get()->add_resource(program);
    {
        auto root = make<vyk::Object>();
        vyk::Object* child = new vyk::Object;
        root->add_child(child);
        // Passing the root as node reaches the child too: one reference for the manager, one for
        // the root and one for the child make 3. Repeating the call must not add to that.
        root->set_gpu_program(program, root.get());
        EXPECT_EQ(child->get_gpu_program(), program);
        EXPECT_EQ(program->get_ref(), 3);
        root->set_gpu_program(program, root.get());
        EXPECT_EQ(program->get_ref(), 3);
    }
    // Ending the root ended the child with it, and both gave their reference back, which leaves
    // the manager's.
    EXPECT_EQ(program->get_ref(), 1);
    vyk::GpuProgramMgr::get()->release_all_resources(nullptr, nullptr);
}

// ---- End of life gives everything back ----

TEST(ObjectTest, EveryEndOfLifeReturnsProgramAndMaterialCountsToWhereTheyStarted)
{
    struct Path {
        const char* what;
        std::function<void(vyk::Object*)> end;
    };
    const Path paths[] = {
        {"released by its last holder",
         [](vyk::Object* o) {
             // The reference taken here is the last one, so giving it back through release ends
             // the object.
             o->add_ref();
             o->release(nullptr, nullptr);
         }},
        {"killed", [](vyk::Object* o) { o->kill(nullptr, nullptr); }},
        {"cleaned up, then killed",
         [](vyk::Object* o) {
             // Cleanup gives the holdings back but leaves the object alive and empty. The kill
             // that follows must find nothing more to return; a second return would push the
             // counts below where they started.
             o->cleanup(nullptr, nullptr);
             EXPECT_EQ(o->get_num_materials(), 0u);
             EXPECT_EQ(o->get_gpu_program(), nullptr);
             o->kill(nullptr, nullptr);
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        bool material_alive = false;
        vyk::GpuProgram* program = new vyk::GpuProgram;
        ProbeMaterial* material = new ProbeMaterial(&material_alive);
        vyk::GpuProgramMgr::get()->add_resource(program);
        vyk::MaterialMgr::get()->add_resource(material);
        material->add_ref();  // another holder, so that the count can be seen afterwards
        // The starting counts are 1 for the program, from the manager, and 2 for the material,
        // from the manager and the extra holder. While the object lives they must read 2 and 3.
        const int program_start = program->get_ref();
        const int material_start = material->get_ref();

        vyk::Object* object = new vyk::Object;
        // The program is set twice on purpose: the object must still hold one reference, so that
        // one return at its end is enough.
        object->set_gpu_program(program, nullptr);
        object->set_gpu_program(program, nullptr);
        object->add_material(material, nullptr);
        EXPECT_EQ(program->get_ref(), program_start + 1);
        EXPECT_EQ(material->get_ref(), material_start + 1);
        path.end(object);

        EXPECT_EQ(program->get_ref(), program_start);
        EXPECT_EQ(material->get_ref(), material_start);
        EXPECT_TRUE(material_alive);

        // The extra reference is dropped first, which leaves the manager's as the last; the
        // release through the manager then destroys the material.
        material->remove_ref();
        vyk::MaterialMgr::get()->release_resource(nullptr, material, nullptr);
        EXPECT_FALSE(material_alive);
        vyk::GpuProgramMgr::get()->release_resource(nullptr, program, nullptr);
        EXPECT_EQ(vyk::GpuProgramMgr::get()->get_num_resources(), 0u);
    }
}

TEST(ObjectTest, KillingAnObjectLeavesASharedMaterialToTheOtherHolders)
{
    bool alive = false;
    ProbeMaterial* material = new ProbeMaterial(&alive);
    vyk::MaterialMgr::get()->add_resource(material);
    auto first = make<vyk::Object>();
    auto second = make<vyk::Object>();
    first->add_material(material, nullptr);
    second->add_material(material, nullptr);
    // Two objects and the manager make 3. The check is fatal because the rest of the test counts
    // down from here.
    ASSERT_EQ(material->get_ref(), 3);

    first.reset();
    ASSERT_TRUE(alive);
    EXPECT_EQ(material->get_ref(), 2);
    EXPECT_TRUE(vyk::MaterialMgr::get()->has_resource(material));
    // Reading a property through the second object shows that the shared material is still usable,
    // not merely still counted.
    EXPECT_EQ(second->get_material_by_index(0)->get_diffuse(), vyk::vec4(0.9f, 0.9f, 0.9f, 1.0f));

    // The last object gives it back to the manager alone, which lets it go.
    second.reset();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(vyk::MaterialMgr::get()->has_resource(material));
}

TEST(ObjectTest, KillingAllMaterialsDestroysThemWhoeverHoldsThem)
{
    bool alive = false;
    ProbeMaterial* material = new ProbeMaterial(&alive);
    vyk::MaterialMgr::get()->add_resource(material);
    material->add_ref();
    auto object = make<vyk::Object>();
    object->add_material(material, nullptr);

    object->kill_all_materials(nullptr, nullptr);
    // The extra reference did not keep the material alive, unlike with remove_material. The raw
    // pointer is dangling from here on, so the test asks its flag and the manager instead.
    EXPECT_FALSE(alive);
    EXPECT_EQ(object->get_num_materials(), 0u);
    EXPECT_EQ(vyk::MaterialMgr::get()->get_num_resources(), 0u);
}

// ---- Materials ----

TEST(ObjectTest, MaterialIsListedOnceWithOneReferenceAndRemovedThroughTheManager)
{
    bool alive = false, other_alive = false;
    ProbeMaterial* material = new ProbeMaterial(&alive, "stone");
    ProbeMaterial* other = new ProbeMaterial(&other_alive, "wood");
    vyk::MaterialMgr::get()->add_resource(material);
    vyk::MaterialMgr::get()->add_resource(other);
    other->add_ref();  // held elsewhere too
    auto object = make<vyk::Object>();
    vyk::Object* child = new vyk::Object;
    object->add_child(child);

    // Null is refused, while adding a listed material again succeeds without listing or counting
    // it twice. The material ends at 2: manager and object. The other ends at 4: manager, test,
    // object and child, because the object was given as node.
    EXPECT_FALSE(object->add_material(nullptr, nullptr));
    EXPECT_TRUE(object->add_material(material, nullptr));
    EXPECT_TRUE(object->add_material(material, nullptr));
    EXPECT_TRUE(object->add_material(other, object.get()));
    EXPECT_EQ(object->get_num_materials(), 2u);
    EXPECT_EQ(material->get_ref(), 2);
    EXPECT_EQ(other->get_ref(), 4);
    EXPECT_EQ(child->get_material_by_index(0), other);

    // Lookups.
    EXPECT_EQ(object->get_material_by_index(0), material);
    // Two materials are listed, so index 2 is the first one past the end; it answers null, as do
    // an unknown id, an unknown name and a null name.
    EXPECT_EQ(object->get_material_by_index(2), nullptr);
    EXPECT_EQ(object->get_material(other->getid()), other);
    EXPECT_EQ(object->get_material(-1), nullptr);
    EXPECT_EQ(object->get_material_by_name("wood"), other);
    EXPECT_EQ(object->get_material_by_name("glass"), nullptr);
    EXPECT_EQ(object->get_material_by_name(nullptr), nullptr);

    // Removing what the object does not hold changes nothing.
    EXPECT_FALSE(child->remove_material(material, nullptr));
    EXPECT_FALSE(object->remove_material(nullptr, nullptr));
    EXPECT_EQ(material->get_ref(), 2);

    // Held elsewhere: stays. Held by the manager alone afterwards: goes.
    EXPECT_TRUE(object->remove_material(other, nullptr));
    EXPECT_TRUE(other_alive);
    // The object gave back its reference, 4 - 1 = 3; the child's list is separate and still holds
    // one, because no node was given.
    EXPECT_EQ(other->get_ref(), 3);
    EXPECT_TRUE(object->remove_material(material, nullptr));
    EXPECT_FALSE(alive);
    // The material is already destroyed here, and its pointer serves merely as a key to look up.
    EXPECT_FALSE(vyk::MaterialMgr::get()->has_resource(material));
    EXPECT_EQ(object->get_num_materials(), 0u);

    object.reset();
    // Ending the object also ends the child, whose reference was the third. The manager's and the
    // test's remain.
    EXPECT_EQ(other->get_ref(), 2);
    other->remove_ref();
    vyk::MaterialMgr::get()->release_resource(nullptr, other, nullptr);
    EXPECT_FALSE(other_alive);
}

TEST(ObjectTest, MaterialNamesAgreeOverTheirFirst127Characters)
{
    const std::string stem(127, 'm');
    struct Case {
        const char* what;
        std::string listed;
        std::string asked;
        bool found;
    };
    // Names are compared up to 127 characters, so the tails AB and CD play no part. The end of a
    // name within that range does count: "bri" differs from "brick" at the fourth character,
    // whereas 127 characters match a longer name because the comparison stops before the end is
    // reached.
    const Case cases[] = {
        {"equal names", "brick", "brick", true},
        {"differ after 127 characters", stem + "AB", stem + "CD", true},
        {"asked name is the first 127 characters", stem + "tail", stem, true},
        {"differ at character 127", std::string(126, 'm') + "A", std::string(126, 'm') + "B", false},
        {"a prefix", "brick", "bri", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool alive = false;
        ProbeMaterial* material = new ProbeMaterial(&alive, c.listed.c_str());
        vyk::MaterialMgr::get()->add_resource(material);
        auto object = make<vyk::Object>();
        object->add_material(material, nullptr);
        EXPECT_EQ(object->get_material_by_name(c.asked.c_str()), c.found ? material : nullptr);
        object.reset();
        EXPECT_FALSE(alive);
    }
}

// ---- Geometry ----

TEST(ObjectTest, SubtreeCountsAddTheObjectChildrenAndSkipWhatHidesBehindPlainNodes)
{
    // root { a(10, 4) { a1(5, 2) }, b(7, 3), plain node { hidden(1000, 1000) } }
    auto root = make<vyk::Object>();
    CountedObject* a = new CountedObject(10, 4);
    CountedObject* a1 = new CountedObject(5, 2);
    CountedObject* b = new CountedObject(7, 3);
    vyk::Node* plain = new vyk::Node;
    root->add_child(a);
    a->add_child(a1);
    root->add_child(b);
    root->add_child(plain);
    // The counts are large so that a traversal passing through the plain node would be obvious in
    // the sums.
    plain->add_child(new CountedObject(1000, 1000));

    EXPECT_EQ(root->get_num_vertices(nullptr), 0u);
    EXPECT_EQ(root->get_num_faces(nullptr), 0u);
    // The root has no geometry of its own, so the sums are 0 + 10 + 5 + 7 = 22 vertices and 0 + 4
    // + 2 + 3 = 9 faces. The grandchild a1 is included, as the count goes down through object
    // children.
    EXPECT_EQ(root->get_num_vertices_v2(nullptr), 22u);
    EXPECT_EQ(root->get_num_faces_v2(nullptr), 9u);
    EXPECT_EQ(a->get_num_vertices_v2(nullptr), 15u);
    // The argument chooses whose children count besides the object itself.
    EXPECT_EQ(b->get_num_vertices_v2(a), 12u);
}

TEST(ObjectTest, PlainObjectHoldsNoVertex)
{
    auto object = make<vyk::Object>();
    EXPECT_EQ(object->get_vertex(0), nullptr);
    // Index 3 does not exist here. The form by value cannot answer null as the pointer form does,
    // so it returns a default vertex.
    const vyk::Vertex v = object->get_vertex_v2(3);
    for (const vyk::vec4* part : {&v.position, &v.uv0, &v.normal, &v.color})
        EXPECT_EQ(*part, vyk::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Notes "name:operation:argument" for the operations a drawable overrides.
class EditProbe : public vyk::Object {
public:
    // The journal is kept by reference and shared by the whole tree, so it must outlive the
    // probes.
    EditProbe(std::vector<std::string>& journal, const char* name) : journal_(journal) { set_name(name); }

    void translate_vertices_position(const vyk::vec4& offset, vyk::Node* node) override
    {
        // The note is written before the base method passes the call on to the children, which
        // puts a parent ahead of its children in the journal. Without the base call the descent
        // would end here.
        note("translate", node);
        Object::translate_vertices_position(offset, node);
    }
    void set_vertices_color(const vyk::vec4& color, vyk::Node* node) override
    {
        note("color", node);
        Object::set_vertices_color(color, node);
    }
    void flip_faces(vyk::Node* node) override
    {
        note("flip", node);
        Object::flip_faces(node);
    }
    bool compute_faces_normal(vyk::Node* node) override
    {
        note("normals", node);
        return Object::compute_faces_normal(node);
    }

private:
    void note(const char* operation, vyk::Node* node)
    {
        // The comparison is with the probe that receives the call. A child that is handed itself
        // as node therefore notes "self", which shows how the call was passed down.
        const char* argument = !node ? "null" : node == this ? "self" : "other";
        journal_.push_back(std::string(get_name()) + ":" + operation + ":" + argument);
    }

    std::vector<std::string>& journal_;
};

TEST(ObjectTest, GeometryOperationsPassOnToTheObjectSubtree)
{
    using Journal = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(vyk::Object*)> call;
        Journal expected;
    };
    // For the vertex and flip edits, null means this object alone, and the object itself as node
    // means its subtree. Normals differ: null also covers the subtree, and the children then
    // receive themselves as node. The colour given as four floats must arrive in the vec4
    // overload, the one that writes the note.
    const Case cases[] = {
        {"vertex edit without a node",
         [](vyk::Object* r) { r->translate_vertices_position(vyk::vec4(), nullptr); },
         {"root:translate:null"}},
        {"vertex edit on the object itself",
         [](vyk::Object* r) { r->translate_vertices_position(vyk::vec4(), r); },
         {"root:translate:self", "a:translate:self", "a1:translate:self"}},
        {"colour as four floats", [](vyk::Object* r) { r->set_vertices_color(1, 0, 0, 1, r); },
         {"root:color:self", "a:color:self", "a1:color:self"}},
        {"flip without a node", [](vyk::Object* r) { r->flip_faces(nullptr); }, {"root:flip:null"}},
        {"normals default to the object's own subtree",
         [](vyk::Object* r) { r->compute_faces_normal(nullptr); },
         {"root:normals:null", "a:normals:self", "a1:normals:self"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        // root { a { a1 }, plain node { hidden } }
        auto root = Owned<EditProbe>(new EditProbe(journal, "root"));
        EditProbe* a = new EditProbe(journal, "a");
        vyk::Node* plain = new vyk::Node;
        root->add_child(a);
        a->add_child(new EditProbe(journal, "a1"));
        root->add_child(plain);
        plain->add_child(new EditProbe(journal, "hidden"));

        c.call(root.get());
        // The order is compared as well as the content: root, a, a1. An entry from the hidden
        // object would make the journals differ.
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(ObjectTest, DumpOfVerticesNamesTheObjectAndItsCount)
{
    // The capture starts before the object is made, so anything logged while creating or naming it
    // would count too and break the expected two lines.
    LogCapture capture;
    auto object = make<CountedObject>(12, 0);
    object->set_name("cube");
    object->dump_all_vertices();

    const std::string expected[] = {
        "Dump vertices - object: cube (id: " + std::to_string(object->getid()) + ")",
        "# of vertices: 12",
    };
    const std::vector<std::string> lines = capture.lines();
    // This check is fatal because the loop below indexes both lines. The count of 12 is announced,
    // but no vertex line follows, since this object has no vertex data to show.
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::string& line = lines[i];
        // The end of the line is compared, so a prefix added by the log does not matter. The
        // minimum keeps the start position from wrapping below zero when a line is shorter than
        // the expected text; such a line is then compared whole and fails normally.
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), expected[i].size())), expected[i]);
    }
}

// ---- Bounding volume ----

TEST(ObjectTest, BuildMergesTheChildBoxesAndPlacesTheBoxInTheWorld)
{
    auto parent = Owned<BoxObject>(new BoxObject(vyk::vec4(-1, -1, -1, 1), vyk::vec4(1, 1, 1, 1)));
    BoxObject* child = new BoxObject(vyk::vec4(0, 0, 0, 1), vyk::vec4(3, 1, 1, 1));
    parent->add_child(child);
    // The position is set before the build, because the build is what places the boxes in the
    // world.
    parent->set_position(10.0f, 0.0f, 0.0f);

    parent->build(nullptr);

    // The boxes merge in the frame in which each is stored; only x, y and z are computed.
    auto xyz = [](const vyk::vec4& v) { return vyk::vec4(v.x, v.y, v.z, 1.0f); };
    // In local terms x runs from min(-1, 0) = -1 to max(1, 3) = 3, so the size is 4 and the centre
    // 1. The parent's offset of 10 then gives 9, 13 and 11 in the world.
    EXPECT_TRUE(vectors_near(xyz(parent->get_bounding_box_min()), vyk::vec4(-1, -1, -1, 1)));
    EXPECT_TRUE(vectors_near(xyz(parent->get_bounding_box_max()), vyk::vec4(3, 1, 1, 1)));
    EXPECT_TRUE(vectors_near(xyz(parent->get_bounding_box_size()), vyk::vec4(4, 2, 2, 1)));
    EXPECT_TRUE(vectors_near(xyz(parent->get_bounding_volume_center()), vyk::vec4(1, 0, 0, 1)));
    EXPECT_TRUE(vectors_near(xyz(parent->get_absolute_bounding_box_min()), vyk::vec4(9, -1, -1, 1)));
    EXPECT_TRUE(vectors_near(xyz(parent->get_absolute_bounding_box_max()), vyk::vec4(13, 1, 1, 1)));
    EXPECT_TRUE(vectors_near(xyz(parent->get_absolute_bounding_volume_center()), vyk::vec4(11, 0, 0, 1)));
    EXPECT_FLOAT_EQ(parent->get_absolute_bounding_box_size().x, 4.0f);

    // The child's own build placed its box under the parent's transform.
    EXPECT_FLOAT_EQ(child->get_absolute_bounding_box_min().x, 10.0f);
    // The child's box from x = 0 to 3 becomes 10 to 13 through the parent's offset, which shows
    // that one build call also serves the children.
    EXPECT_FLOAT_EQ(child->get_absolute_bounding_box_max().x, 13.0f);
}

TEST(ObjectTest, BoundingVolumeUpdateWithoutComputeOnlyFollowsTheTransform)
{
    auto object = make<vyk::Object>();
    object->bounding_volume_set_aabb_min(vyk::vec4(-1, -1, -1, 1));
    object->bounding_volume_set_aabb_max(vyk::vec4(1, 1, 1, 1));
    object->bounding_volume_set_sphere_radius(2.0f);
    object->set_position(0.0f, 5.0f, 0.0f);

    // With false, the box and radius set by hand are kept and just placed anew: y from -1 to 1
    // becomes 4 to 6 at height 5, while a translation leaves the radius at 2.
    object->bounding_volume_update(false);
    EXPECT_FLOAT_EQ(object->get_absolute_bounding_box_min().y, 4.0f);
    EXPECT_FLOAT_EQ(object->get_absolute_bounding_box_max().y, 6.0f);
    EXPECT_FLOAT_EQ(object->get_bounding_sphere_radius(), 2.0f);
    EXPECT_FLOAT_EQ(object->get_absolute_bounding_sphere_radius(), 2.0f);
    EXPECT_EQ(object->bounding_volume_get_ptr(), &object->bounding_volume_get());

    // A plain object computes no box of its own: computing starts from an empty one.
    object->bounding_volume_update(true);
    // The box set by hand is gone after a computing update. The minimum of an empty box stands at
    // a huge positive value, so merging it with a real one, min(1e30, -1) = -1, yields the real
    // one.
    EXPECT_FLOAT_EQ(object->get_bounding_box_min().x, 1e30f);
}

}  // namespace
