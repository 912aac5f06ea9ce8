// Bounding volumes: the empty volume, the dirty flag, merging boxes and the
// absolute box around the transformed corners.
#include <gtest/gtest.h>

#include <functional>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/bounding_volume.h"
#include "tests/core/base/math_expect.h"

namespace bounding_volume_test {

namespace {

using mathtest::near;
using vyk::BoundingVolume;
using vyk::mat4;
using vyk::vec4;

// An empty box has its minimum above its maximum, so taking the smaller minimum and larger maximum
// with an ordinary box gives exactly that box: min(1e30, -1) is -1 and max(-1e30, 1) is 1.
const vec4 EMPTY_MIN(1e30f, 1e30f, 1e30f, 1.0f);
const vec4 EMPTY_MAX(-1e30f, -1e30f, -1e30f, 1.0f);
// Sizes are compared with this value as well as points, so a size of zero still carries a w of 1.
const vec4 ORIGIN(0.0f, 0.0f, 0.0f, 1.0f);

// Holds for a volume just constructed or reset. The markers must stand in both the local and the
// absolute corners, while sizes and centres read as the origin instead of being worked out from
// the markers.
void expect_empty(const BoundingVolume& bv)
{
    EXPECT_EQ(bv.get_aabb_min(), EMPTY_MIN);
    EXPECT_EQ(bv.get_aabb_max(), EMPTY_MAX);
    EXPECT_EQ(bv.get_absolute_aabb_min(), EMPTY_MIN);
    EXPECT_EQ(bv.get_absolute_aabb_max(), EMPTY_MAX);
    // No update has run at this point, yet the flag is down: it stands for a change to the box
    // since the last update or reset.
    EXPECT_FALSE(bv.is_dirty());
    EXPECT_EQ(bv.get_sphere_radius(), 0.0f);
    EXPECT_EQ(bv.get_absolute_sphere_radius(), 0.0f);
    EXPECT_EQ(bv.get_aabb_size(), ORIGIN);
    EXPECT_EQ(bv.get_absolute_aabb_size(), ORIGIN);
    EXPECT_EQ(bv.get_center(), ORIGIN);
    EXPECT_EQ(bv.get_absolute_center(), ORIGIN);
}

// The derived values and the dirty flag are compared along with the corners, because two volumes
// with equal corners can still differ in what their last update left behind.
void expect_same(const BoundingVolume& a, const BoundingVolume& b)
{
    EXPECT_EQ(a.get_aabb_min(), b.get_aabb_min());
    EXPECT_EQ(a.get_aabb_max(), b.get_aabb_max());
    EXPECT_EQ(a.get_absolute_aabb_min(), b.get_absolute_aabb_min());
    EXPECT_EQ(a.get_absolute_aabb_max(), b.get_absolute_aabb_max());
    EXPECT_EQ(a.is_dirty(), b.is_dirty());
    EXPECT_EQ(a.get_sphere_radius(), b.get_sphere_radius());
    EXPECT_EQ(a.get_absolute_sphere_radius(), b.get_absolute_sphere_radius());
    EXPECT_EQ(a.get_aabb_size(), b.get_aabb_size());
    EXPECT_EQ(a.get_absolute_aabb_size(), b.get_absolute_aabb_size());
    EXPECT_EQ(a.get_center(), b.get_center());
    EXPECT_EQ(a.get_absolute_center(), b.get_absolute_center());
}

// The volume comes back dirty, with its sizes, centres and absolute box still those of an empty
// volume. A test that needs them must call update first.
BoundingVolume box(const vec4& min, const vec4& max)
{
    BoundingVolume bv;
    bv.set_aabb_min(min);
    bv.set_aabb_max(max);
    return bv;
}

mat4 translation(float x, float y, float z)
{
    // The matrix is given column by column, so x, y and z sit in the fourth column and are added
    // to a point whose w is 1.
    return mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

TEST(BoundingVolumeTest, NewAndResetVolumesAreEmptyAndClean)
{
    BoundingVolume bv;
    expect_empty(bv);

    bv.set_aabb_min(vec4(-1, -2, -3, 1));
    bv.set_aabb_max(vec4(1, 2, 3, 1));
    bv.set_sphere_radius(4.0f);
    bv.update(translation(5, 6, 7));
    // Merging after the update raises the dirty flag again, so that reset has a raised flag to
    // clear as well as changed corners, radii and derived values.
    bv.merge(box(vec4(-9, -9, -9, 1), vec4(9, 9, 9, 1)));
    ASSERT_TRUE(bv.is_dirty());

    bv.reset();
    expect_empty(bv);
}

TEST(BoundingVolumeTest, CornerSettersMarkDirtyButTheRadiusDoesNot)
{
    struct Case {
        const char* name;
        std::function<void(BoundingVolume&)> change;
        bool dirty;
    };
    const Case cases[] = {
        {"set_aabb_min", [](BoundingVolume& bv) { bv.set_aabb_min(vec4(-1, -2, -3, 7)); }, true},
        {"set_aabb_max", [](BoundingVolume& bv) { bv.set_aabb_max(vec4(1, 2, 3, 7)); }, true},
        {"set_sphere_radius", [](BoundingVolume& bv) { bv.set_sphere_radius(2.5f); }, false},
    };
    for (const Case& c : cases) {
        // A new volume for each case keeps a flag raised by one setter from hiding that the next
        // one leaves it alone.
        BoundingVolume bv;
        c.change(bv);
        EXPECT_EQ(bv.is_dirty(), c.dirty) << c.name;
    }

    // The corners are stored whole, w included.
    BoundingVolume bv;
    // The w values 7 and 8 differ from the usual 1 and from each other, so a setter that forced w
    // to 1 or mixed up the corners would be noticed.
    bv.set_aabb_min(vec4(-1, -2, -3, 7));
    bv.set_aabb_max(vec4(1, 2, 3, 8));
    bv.set_sphere_radius(2.5f);
    EXPECT_EQ(bv.get_aabb_min(), vec4(-1, -2, -3, 7));
    EXPECT_EQ(bv.get_aabb_max(), vec4(1, 2, 3, 8));
    EXPECT_EQ(bv.get_sphere_radius(), 2.5f);
}

TEST(BoundingVolumeTest, MergeGrowsTheBoxComponentwiseAndMarksDirty)
{
    struct Case {
        const char* name;
        bool start_empty;
        vec4 min, max;              // the volume merged into, unless it starts empty
        vec4 other_min, other_max;  // the volume merged
        vec4 want_min, want_max;
    };
    // In the overlap case each axis is settled separately: x runs from min(0, -1) = -1 to max(1,
    // 0.5) = 1, y from min(0, 0.5) = 0 to max(1, 2) = 2, and z stays 0 to 1.
    const Case cases[] = {
        {"empty takes the other box exactly", true, {}, {}, vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1),
         vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1)},
        {"overlap grows each axis on its own", false, vec4(0, 0, 0, 1), vec4(1, 1, 1, 1), vec4(-1, 0.5f, 0.5f, 1),
         vec4(0.5f, 2, 0.5f, 1), vec4(-1, 0, 0, 1), vec4(1, 2, 1, 1)},
        {"an enclosed box changes nothing", false, vec4(-5, -5, -5, 1), vec4(5, 5, 5, 1), vec4(-1, -1, -1, 1),
         vec4(1, 1, 1, 1), vec4(-5, -5, -5, 1), vec4(5, 5, 5, 1)},
        {"an empty other changes nothing", false, vec4(0, 0, 0, 1), vec4(1, 1, 1, 1), EMPTY_MIN, EMPTY_MAX,
         vec4(0, 0, 0, 1), vec4(1, 1, 1, 1)},
        {"w of the own corners stays", false, vec4(0, 0, 0, 3), vec4(1, 1, 1, 4), vec4(-1, -1, -1, 9),
         vec4(2, 2, 2, 9), vec4(-1, -1, -1, 3), vec4(2, 2, 2, 4)},
    };
    for (const Case& c : cases) {
        BoundingVolume bv = c.start_empty ? BoundingVolume() : box(c.min, c.max);
        bv.set_sphere_radius(4.0f);
        // The setters behind box leave the volume dirty. Updating lowers the flag, so the raised
        // flag checked below can only come from merge.
        bv.update(mat4());
        ASSERT_FALSE(bv.is_dirty()) << c.name;

        BoundingVolume other = box(c.other_min, c.other_max);
        // The other radius differs from the 4 set above, which shows that merge leaves the radius
        // alone and does not take the larger one.
        other.set_sphere_radius(9.0f);
        bv.merge(other);

        EXPECT_EQ(bv.get_aabb_min(), c.want_min) << c.name;
        EXPECT_EQ(bv.get_aabb_max(), c.want_max) << c.name;
        // The flag rises even in the cases where the box does not change, so a raised flag does
        // not prove that the corners moved.
        EXPECT_TRUE(bv.is_dirty()) << c.name;
        EXPECT_EQ(bv.get_sphere_radius(), 4.0f) << c.name;
    }
}

TEST(BoundingVolumeTest, UpdateBoundsTheTransformedCornersAndCopiesTheRadius)
{
    // Matrices column by column; A × B applies B first.
    const float s = 0.70710678f;  // sin 45° = cos 45°
    // This is 2s, the reach of a turned unit square: its corner (1, -1) lands at x = s + s.
    const float r2 = 1.41421356f;
    struct Case {
        const char* name;
        mat4 m;
        vec4 min, max;
        vec4 want_min, want_max;
    };
    // The off-centre case can be followed by hand. The matrix sends (x, y) to (10 - y, x), so x
    // from 1 to 3 and y from 0 to 1 become x from 9 to 10 and y from 1 to 3. In the projective
    // case w becomes -z, and dividing by it would shrink the x of 1 at z = -3 to a third.
    const Case cases[] = {
        {"identity", mat4(), vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1), vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1)},
        {"translation", translation(5, -1, 2), vec4(0, 0, 0, 1), vec4(2, 4, 6, 1), vec4(5, -1, 2, 1),
         vec4(7, 3, 8, 1)},
        {"quarter turn about z", mat4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), vec4(-1, -2, -3, 1),
         vec4(1, 2, 3, 1), vec4(-2, -1, -3, 1), vec4(2, 1, 3, 1)},
        {"eighth turn about z widens the box", mat4(s, s, 0, 0, -s, s, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         vec4(-1, -1, -1, 1), vec4(1, 1, 1, 1), vec4(-r2, -r2, -1, 1), vec4(r2, r2, 1, 1)},
        {"scale", mat4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1), vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1),
         vec4(-2, -6, -12, 1), vec4(2, 6, 12, 1)},
        {"off-centre box turned then moved", mat4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1),
         vec4(1, 0, 0, 1), vec4(3, 1, 0, 1), vec4(9, 1, 0, 1), vec4(10, 3, 0, 1)},
        // A projective last row: the corners are not divided by their w.
        {"projective row", mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0), vec4(-1, -2, -3, 1),
         vec4(1, 2, 3, 1), vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1)},
    };
    for (const Case& c : cases) {
        BoundingVolume bv = box(c.min, c.max);
        bv.set_sphere_radius(1.5f);
        bv.update(c.m);

        const vec4 size(c.max.x - c.min.x, c.max.y - c.min.y, c.max.z - c.min.z, 1);
        EXPECT_TRUE(near(bv.get_aabb_size(), size)) << c.name;
        EXPECT_TRUE(near(bv.get_center(), vec4(c.min.x + size.x / 2, c.min.y + size.y / 2,
                                                c.min.z + size.z / 2, 1)))
            << c.name;
        EXPECT_TRUE(near(bv.get_absolute_aabb_min(), c.want_min)) << c.name;
        EXPECT_TRUE(near(bv.get_absolute_aabb_max(), c.want_max)) << c.name;
        // The absolute size belongs to the axis-aligned box around the turned corners, not to the
        // original box. After the eighth turn it is about 2.83 along x, where the local size is 2.
        const vec4 abs_size(c.want_max.x - c.want_min.x, c.want_max.y - c.want_min.y, c.want_max.z - c.want_min.z,
                            1);
        EXPECT_TRUE(near(bv.get_absolute_aabb_size(), abs_size)) << c.name;
        EXPECT_TRUE(near(bv.get_absolute_center(), vec4(c.want_min.x + abs_size.x / 2, c.want_min.y + abs_size.y / 2,
                                                         c.want_min.z + abs_size.z / 2, 1)))
            << c.name;
        // The radius is copied without regard to the matrix: even the case that scales by 2, 3 and
        // 4 expects 1.5.
        EXPECT_EQ(bv.get_absolute_sphere_radius(), 1.5f) << c.name;
        EXPECT_FALSE(bv.is_dirty()) << c.name;
        // The local corners must survive an update unchanged; otherwise a second update would
        // apply its matrix to a box that had already been transformed.
        EXPECT_EQ(bv.get_aabb_min(), c.min) << c.name;
        EXPECT_EQ(bv.get_aabb_max(), c.max) << c.name;
    }
}

// An object without geometry keeps the empty box: its update gives a volume of no size at the
// object's origin, not sizes and corners of the empty box's +-1e30 markers. The markers stay, so
// a later merge still takes the other box exactly.
TEST(BoundingVolumeTest, AnEmptyVolumeUpdatesToAPointAtTheOrigin)
{
    // The turn leaves the origin where it is, and the last column of the matrix then moves it to x
    // = 10.
    const vec4 turned_and_moved_origin(10, 0, 0, 1);
    BoundingVolume bv;
    bv.set_sphere_radius(1.5f);
    bv.update(mat4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1));

    EXPECT_EQ(bv.get_aabb_size(), ORIGIN);
    EXPECT_EQ(bv.get_center(), ORIGIN);
    EXPECT_EQ(bv.get_absolute_aabb_size(), ORIGIN);
    EXPECT_EQ(bv.get_absolute_center(), turned_and_moved_origin);
    EXPECT_EQ(bv.get_absolute_aabb_min(), turned_and_moved_origin);
    EXPECT_EQ(bv.get_absolute_aabb_max(), turned_and_moved_origin);
    EXPECT_EQ(bv.get_absolute_sphere_radius(), 1.5f);
    EXPECT_FALSE(bv.is_dirty());
    EXPECT_EQ(bv.get_aabb_min(), EMPTY_MIN);
    EXPECT_EQ(bv.get_aabb_max(), EMPTY_MAX);

    // Empty along one axis only is empty too.
    BoundingVolume flat = box(vec4(-1, 2, -1, 1), vec4(1, 1, 1, 1));
    // Only y is inverted here, from 2 down to 1, while x and z span 2 each. All the sizes still
    // become zero, and the centre is the moved origin, not the midpoint with y = 1.5.
    flat.update(translation(0, 0, 5));
    EXPECT_EQ(flat.get_aabb_size(), ORIGIN);
    EXPECT_EQ(flat.get_absolute_aabb_size(), ORIGIN);
    EXPECT_EQ(flat.get_absolute_center(), vec4(0, 0, 5, 1));
}

TEST(BoundingVolumeTest, SizesAndCentresOnlyFollowTheBoxAtUpdate)
{
    BoundingVolume bv = box(vec4(0, 0, 0, 1), vec4(2, 2, 2, 1));
    bv.update(translation(10, 0, 0));

    bv.set_aabb_max(vec4(4, 4, 4, 1));
    // The box now runs from -2 to 4 on each axis, but the getters below must still answer from the
    // first update, made when it ran from 0 to 2.
    bv.merge(box(vec4(-2, -2, -2, 1), vec4(0, 0, 0, 1)));
    EXPECT_EQ(bv.get_aabb_size(), vec4(2, 2, 2, 1));
    EXPECT_EQ(bv.get_center(), vec4(1, 1, 1, 1));
    EXPECT_EQ(bv.get_absolute_aabb_min(), vec4(10, 0, 0, 1));
    EXPECT_EQ(bv.get_absolute_center(), vec4(11, 1, 1, 1));

    bv.update(translation(10, 0, 0));
    // The size is 4 - (-2) = 6. The centre, -2 + 3 = 1, happens to equal the old one, so it is the
    // size and the absolute corners that show the new box was used.
    EXPECT_EQ(bv.get_aabb_size(), vec4(6, 6, 6, 1));
    EXPECT_EQ(bv.get_center(), vec4(1, 1, 1, 1));
    EXPECT_EQ(bv.get_absolute_aabb_min(), vec4(8, -2, -2, 1));
    EXPECT_EQ(bv.get_absolute_aabb_max(), vec4(14, 4, 4, 1));
}

TEST(BoundingVolumeTest, CopiesTakeEveryField)
{
    // Stale sizes and a raised dirty flag, so that no field can be rebuilt from the others.
    BoundingVolume source = box(vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1));
    source.set_sphere_radius(2.0f);
    source.update(translation(5, 6, 7));
    // The source's parts now disagree on purpose: the corner is 8 while the size still comes from
    // a maximum of (1, 2, 3), and the new radius of 3 stands beside an absolute radius of 2.
    source.set_aabb_max(vec4(8, 8, 8, 1));
    source.set_sphere_radius(3.0f);
    ASSERT_TRUE(source.is_dirty());

    BoundingVolume assigned = box(vec4(-9, -9, -9, 1), vec4(9, 9, 9, 1));
    assigned.set_sphere_radius(9.0f);
    // The target of the assignment first gets derived values of its own and a lowered flag, so a
    // field the assignment skipped would keep a value different from the source's.
    assigned.update(mat4());
    assigned = source;
    expect_same(assigned, source);

    const BoundingVolume constructed(source);
    expect_same(constructed, source);
}

}  // namespace

}  // namespace bounding_volume_test
