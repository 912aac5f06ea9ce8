// The scene objects that scene nodes bind before they draw anything: each is an object of its
// own node type and lives and dies like any node.
#include <gtest/gtest.h>

#include <functional>

#include "core/foundation/node_type.h"
#include "core/foundation/object.h"
#include "core/scene/grid.h"
#include "core/scene/mini_spline.h"

namespace {

struct StandIn {
    const char* name;
    std::function<vyk::Object*()> make;
    vyk::NODE_TYPE type;
};

const StandIn STAND_INS[] = {
    {"MiniSpline", [] { return new vyk::MiniSpline; }, vyk::NODE_TYPE_MINI_SPLINE},
    {"Grid", [] { return new vyk::Grid; }, vyk::NODE_TYPE_GRID},
};

TEST(SceneObjectStandInsTest, EachIsAnObjectOfItsOwnTypeReleasedLikeAnyNode)
{
    for (const StandIn& stand_in : STAND_INS) {
        SCOPED_TRACE(stand_in.name);
        vyk::Object* object = stand_in.make();
        EXPECT_EQ(object->get_type(), stand_in.type);
        EXPECT_TRUE(object->is_type_of(vyk::NODE_TYPE_OBJECT));
        EXPECT_TRUE(object->init(nullptr, nullptr));
        object->add_ref();
        EXPECT_EQ(object->release(nullptr, nullptr), 0);
    }
}

}  // namespace
