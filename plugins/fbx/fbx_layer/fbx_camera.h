// A camera of our FBX layer: its position and point of interest in scene space, its field of
// view in degrees and its clip planes.
#pragma once

#include "plugins/fbx/fbx_layer/fbx_node_attribute.h"
#include "plugins/fbx/fbx_layer/fbx_types.h"

namespace fbx_layer {

class FbxCamera : public FbxNodeAttribute {
public:
    EType GetAttributeType() const override { return eCamera; }
    double GetNearPlane() const { return near_; }
    double GetFarPlane() const { return far_; }
    FbxPropertyT<FbxDouble3> Position, InterestPosition;
    FbxPropertyT<double> FieldOfView;
    double near_ = 0.0, far_ = 0.0;
};

}  // namespace fbx_layer
