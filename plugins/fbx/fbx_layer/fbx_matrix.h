// An affine transform of our FBX layer, rows as Assimp keeps them.
#pragma once

#include <assimp/matrix4x4.h>
#include <assimp/matrix4x4.inl>

#include "plugins/fbx/fbx_layer/fbx_types.h"

namespace fbx_layer {

class FbxAMatrix {
public:
    FbxAMatrix() = default;
    explicit FbxAMatrix(const aiMatrix4x4t<double>& m) : m_(m) {}
    // Translation, rotation (Euler degrees, XYZ order) and scaling.
    FbxAMatrix(const FbxVector4& t, const FbxVector4& r, const FbxVector4& s);
    FbxAMatrix operator*(const FbxAMatrix& other) const { return FbxAMatrix(m_ * other.m_); }
    FbxVector4 MultT(const FbxVector4& point) const;
    FbxVector4 GetT() const;
    FbxQuaternion GetQ() const;
    FbxVector4 GetS() const;

private:
    aiMatrix4x4t<double> m_;
};

}  // namespace fbx_layer
