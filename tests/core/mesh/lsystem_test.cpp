// The L-system shape layer: the tree program our scripts build by default, where the turtle
// and its rings go, weighted choices, refused programs with the token named, and the bounds
// on commands, triangles and depth (deep nesting on a small thread stack).
#include <gtest/gtest.h>
#include <pthread.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/mesh/kit/lsystem.h"
#include "core/mesh/mesh_par_shape.h"

namespace lsystem_test {

namespace {

using vyk::kit::create_lsystem;
using vyk::kit::Shape;
using vyk::kit::ShapePtr;

// The tree scripts get when they give no program of their own.
const char* const TREE_PROGRAM = vyk::g_lsystem_program;

// A rule that calls itself once per level, one tube per level.
const char* const CHAIN_PROGRAM = "shape tube call a rule a tz 1 shape connect call a";

struct Vec3 {
    float x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 point(const Shape& shape, uint64_t i)
{
    return {shape.points[3 * i], shape.points[3 * i + 1], shape.points[3 * i + 2]};
}

Vec3 normal(const Shape& shape, uint64_t i)
{
    return {shape.normals[3 * i], shape.normals[3 * i + 1], shape.normals[3 * i + 2]};
}

bool near(Vec3 a, Vec3 b, float tolerance = 1e-5f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

std::string text(Vec3 v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every shape: a normal per point, of unit length, indices inside the points, and every
// triangle wound counter-clockwise seen from the side its points' normals face.
void expect_well_formed(const Shape& shape)
{
    ASSERT_EQ(shape.normals.size(), shape.points.size());
    ASSERT_EQ(shape.triangles.size() % 3, 0u);
    for (uint64_t i = 0; i < shape.num_points(); ++i) {
        const Vec3 n = normal(shape, i);
        ASSERT_NEAR(std::sqrt(dot(n, n)), 1.0f, 1e-5f) << "point " << i;
    }
    for (uint64_t t = 0; t < shape.num_triangles(); ++t) {
        const uint32_t* corner = &shape.triangles[3 * t];
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(corner[k], shape.num_points()) << "triangle " << t;
        const Vec3 a = point(shape, corner[0]);
        const Vec3 face = cross(point(shape, corner[1]) - a, point(shape, corner[2]) - a);
        const Vec3 outward = normal(shape, corner[0]) + normal(shape, corner[1]) +
                             normal(shape, corner[2]);
        ASSERT_GT(dot(face, outward), 0.0f) << "triangle " << t << " faces inward";
    }
}

TEST(LsystemTest, TreeProgramGrowsTheSameTreeEveryBuildAndReadsASignedNumberAsANegatedOne)
{
    std::string error;
    const ShapePtr tree = create_lsystem(TREE_PROGRAM, 4, 60, &error);
    ASSERT_TRUE(tree) << error;
    ASSERT_GT(tree->num_triangles(), 0u);
    // Tubes of 4 sides: 8 points and 8 triangles each.
    EXPECT_EQ(tree->num_points() % 8, 0u);
    EXPECT_EQ(tree->num_triangles(), tree->num_points());
    expect_well_formed(*tree);

    const std::string signed_numbers = replace_all(TREE_PROGRAM, "rx - 15", "rx -15");
    ASSERT_NE(signed_numbers, TREE_PROGRAM);
    for (const char* program : {TREE_PROGRAM, signed_numbers.c_str()}) {
        const ShapePtr again = create_lsystem(program, 4, 60, &error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->points, tree->points) << program;
        EXPECT_EQ(again->triangles, tree->triangles) << program;
        EXPECT_EQ(again->normals, tree->normals) << program;
    }
}

// A ring of 4 sides at `origin`, spanned by the turtle's x and y axes.
struct Ring {
    Vec3 origin, x, y;

    Vec3 point(int i) const
    {
        const float c[] = {1, 0, -1, 0};
        const float s[] = {0, 1, 0, -1};
        return {origin.x + c[i] * x.x + s[i] * y.x, origin.y + c[i] * x.y + s[i] * y.y,
                origin.z + c[i] * x.z + s[i] * y.z};
    }
};

struct TubeCase {
    const char* program;
    Ring from;
    Ring to;
};

TEST(LsystemTest, TurtleMovesScalesAndTurnsAboutItsOwnAxesAndConnectJoinsTheLastRingToIt)
{
    constexpr Vec3 X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};
    constexpr Vec3 O = {0, 0, 0};
    constexpr Vec3 NX = {-1, 0, 0}, NZ = {0, 0, -1};
    const TubeCase cases[] = {
        {"shape tube tz 2 shape connect", {O, X, Y}, {{0, 0, 2}, X, Y}},
        // Without a tube yet, the last ring is the turtle's first one.
        {"tz 1 shape connect", {O, X, Y}, {Z, X, Y}},
        {"shape tube sx 2 sy 3 tz 1 shape connect", {O, X, Y}, {Z, {2, 0, 0}, {0, 3, 0}}},
        {"shape tube sz 3 tz 1 shape connect", {O, X, Y}, {{0, 0, 3}, X, Y}},
        {"rx 90 shape tube tz 2 shape connect", {O, X, Z}, {{0, -2, 0}, X, Z}},
        {"rx - 90 shape tube tz 2 shape connect", {O, X, NZ}, {{0, 2, 0}, X, NZ}},
        // Turns in either order, and moves along the turned axes.
        {"rz 90 ry 90 shape tube tz 1 shape connect", {O, NZ, NX}, {Y, NZ, NX}},
        {"ry 90 rz 90 shape tube tz 1 shape connect", {O, Y, Z}, {X, Y, Z}},
        {"rx 90 ty 1 shape tube tz 1 shape connect", {Z, X, Z}, {{0, -1, 1}, X, Z}},
        // Tubes that run backwards or through a mirrored turtle still face outward.
        {"shape tube tz - 2 shape connect", {O, X, Y}, {{0, 0, -2}, X, Y}},
        {"sx -1 shape tube tz 2 shape connect", {O, NX, Y}, {{0, 0, 2}, NX, Y}},
        // A call works on copies: its moves stay inside, and it starts from the caller's ring.
        {"tz 3 shape tube tz 5 call a rule a tz -4 shape connect", {{0, 0, 3}, X, Y},
         {{0, 0, 4}, X, Y}},
        {"shape tube call a tz 1 shape connect rule a tz 5 shape tube", {O, X, Y}, {Z, X, Y}},
        // Each connect starts where the one before ended.
        {"shape tube tz 1 shape connect tz 1 shape connect", {Z, X, Y}, {{0, 0, 2}, X, Y}},
    };
    for (const TubeCase& c : cases) {
        SCOPED_TRACE(c.program);
        std::string error;
        const ShapePtr shape = create_lsystem(c.program, 4, 10, &error);
        ASSERT_TRUE(shape) << error;
        expect_well_formed(*shape);
        // The last tube is the one the row describes.
        ASSERT_GE(shape->num_points(), 8u);
        ASSERT_EQ(shape->num_triangles(), shape->num_points());
        const uint64_t first = shape->num_points() - 8;
        for (int i = 0; i < 4; ++i) {
            for (const auto& [ring, at] : {std::pair{c.from, first}, std::pair{c.to, first + 4}}) {
                const Vec3 p = point(*shape, at + i);
                EXPECT_TRUE(near(p, ring.point(i))) << "point " << at + i << " at " << text(p)
                                                    << ", expected " << text(ring.point(i));
                const Vec3 radial = p - ring.origin;
                const float length = std::sqrt(dot(radial, radial));
                const Vec3 unit = {radial.x / length, radial.y / length, radial.z / length};
                EXPECT_TRUE(near(normal(*shape, at + i), unit))
                    << "normal " << at + i << " at " << text(normal(*shape, at + i));
            }
        }
    }
}

TEST(LsystemTest, CallsChooseAlternativesInProportionToTheirWeights)
{
    // 2,000 calls of a rule whose first alternative (weight 3) grows up and whose second
    // (weight 1) grows down.
    std::string program = "shape tube";
    for (int i = 0; i < 2000; ++i)
        program += " call a";
    program += " rule a.3 tz 1 shape connect rule a tz -1 shape connect";

    std::string error;
    const ShapePtr shape = create_lsystem(program.c_str(), 3, 1, &error);
    ASSERT_TRUE(shape) << error;
    ASSERT_EQ(shape->num_points(), 2000u * 6);
    int up = 0;
    for (uint64_t tube = 0; tube < 2000; ++tube)
        up += point(*shape, tube * 6 + 3).z > 0 ? 1 : 0;
    // Expected 1,500 of 2,000, standard deviation about 19.
    EXPECT_GT(up, 1400);
    EXPECT_LT(up, 1600);
}

struct RefusedCase {
    const char* program;
    int slices;
    int max_depth;
    const char* message;
};

TEST(LsystemTest, RefusedProgramsAndParametersGiveNoShapeAndNameTheOffendingToken)
{
    const char* const tube = "shape tube tz 1 shape connect ";
    const std::string tube_then = tube;
    const std::string unknown_command = tube_then + "jump 3";
    const std::string lone_minus = tube_then + "rx -";
    const std::string bad_number = tube_then + "tz 1,5";
    const std::string huge_number = tube_then + "tz 1e39";
    const std::string missing_number = tube_then + "tz";
    const std::string unknown_shape = tube_then + "shape cone";
    const RefusedCase cases[] = {
        {TREE_PROGRAM, 4, 0, "no triangles at maximum depth 0"},
        {"", 4, 60, "no triangles"},
        {"shape tube tz 1 shape tube", 4, 60, "no triangles"},
        {unknown_command.c_str(), 4, 60, "unknown command \"jump\""},
        {"call b rule a tz 1 shape connect", 4, 60, "unknown rule \"b\""},
        // Refused even when no build reaches the call.
        {"tz 1 shape connect rule a call c", 4, 60, "unknown rule \"c\""},
        {"call a rule a.0 tz 1 shape connect", 4, 60, "weight 0 in rule \"a.0\""},
        {"call a rule a.x tz 1 shape connect", 4, 60, "bad weight in rule \"a.x\""},
        {"call a rule a. tz 1 shape connect", 4, 60, "bad weight in rule \"a.\""},
        {"call a rule .2 tz 1 shape connect", 4, 60, "rule without a name \".2\""},
        {lone_minus.c_str(), 4, 60, "lone \"-\" at the end"},
        {bad_number.c_str(), 4, 60, "bad number \"1,5\""},
        {huge_number.c_str(), 4, 60, "bad number \"1e39\""},
        {missing_number.c_str(), 4, 60, "missing number after \"tz\""},
        {unknown_shape.c_str(), 4, 60, "unknown shape \"cone\""},
        {tube, 2, 60, "fewer than 3 slices: 2"},
        {tube, INT_MIN, 60, "fewer than 3 slices"},
        {tube, 4, 4097, "maximum depth 4097 above 4096"},
        {tube, 4, INT_MAX, "above 4096"},
        // One tube of these would pass 2^22 triangles: refused before anything is allocated.
        {tube, (1 << 21) + 1, 60, "over 4194304 triangles"},
        {tube, INT_MAX, 60, "over 4194304 triangles"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.program);
        std::string error;
        EXPECT_FALSE(create_lsystem(c.program, c.slices, c.max_depth, &error));
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "error \"" << error << "\", expected \"" << c.message << "\"";
        EXPECT_FALSE(create_lsystem(c.program, c.slices, c.max_depth, nullptr));
    }
}

TEST(LsystemTest, ARuleThatCallsItselfTwiceStopsAtTheCommandBound)
{
    // Depth d runs 2^(d + 1) - 1 calls: depth 23 stays within 2^24 commands, 60 would run 2^61.
    const char* const doubling = "call a rule a call a call a";
    std::string error;
    EXPECT_FALSE(create_lsystem(doubling, 4, 23, &error));
    EXPECT_EQ(error, "no triangles at maximum depth 23");
    EXPECT_FALSE(create_lsystem(doubling, 4, 60, &error));
    EXPECT_EQ(error, "over 16777216 commands");
}

// Runs `work` on a thread whose stack is `size` bytes long.
void run_on_thread(size_t size, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, size), 0);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int created = pthread_create(&thread, &attributes, run,
                                       const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

// The stack still free where a thread's work starts: from about here down to the guard.
size_t stack_free_here()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* lowest = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    const char here = 0;
    return static_cast<size_t>(&here - static_cast<const char*>(lowest));
}

// Runs `work` with `free_bytes` of stack. A thread's stack also holds, at its top, the
// thread-local storage of every library loaded (our engine's alone takes 64 KiB) and the
// thread library's own record: a first thread measures that share.
void run_on_small_stack(size_t free_bytes, const std::function<void()>& work)
{
    constexpr size_t PROBE_SIZE = 1 << 20;
    size_t probe_free = 0;
    run_on_thread(PROBE_SIZE, [&] { probe_free = stack_free_here(); });
    ASSERT_GT(probe_free, 0u);
    ASSERT_LT(probe_free, PROBE_SIZE);
    size_t work_free = 0;
    run_on_thread(free_bytes + (PROBE_SIZE - probe_free), [&] {
        work_free = stack_free_here();
        work();
    });
#if !defined(__SANITIZE_THREAD__)
    // The thread checker sizes the stacks of the threads it runs itself.
    EXPECT_LE(work_free, free_bytes + 4096);
#endif
}

TEST(LsystemTest, RulesNestToTheMaximumDepthOnASmallThreadStackAndNoDeeper)
{
    ShapePtr chain;
    ShapePtr too_deep;
    std::string error;
    std::string too_deep_error;
    run_on_small_stack(64 * 1024, [&] {
        chain = create_lsystem(CHAIN_PROGRAM, 3, 4096, &error);
        too_deep = create_lsystem(CHAIN_PROGRAM, 3, 4097, &too_deep_error);
    });
    ASSERT_TRUE(chain) << error;
    // 4,096 tubes of 3 sides, the last one ending 4,096 steps up.
    EXPECT_EQ(chain->num_points(), 4096u * 6);
    EXPECT_EQ(chain->num_triangles(), 4096u * 6);
    EXPECT_FLOAT_EQ(point(*chain, chain->num_points() - 1).z, 4096.0f);
    expect_well_formed(*chain);

    EXPECT_FALSE(too_deep);
    EXPECT_EQ(too_deep_error, "maximum depth 4097 above 4096");
}

}  // namespace

}  // namespace lsystem_test
