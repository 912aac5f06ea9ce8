/*
 * Builds an affine matrix from translation, rotation and scaling, applies it to points and splits
 * it up again, leaving the arithmetic to Assimp's double-precision types.
 */
#include "plugins/fbx/fbx_layer/fbx_matrix.h"

#include <assimp/quaternion.h>
#include <assimp/quaternion.inl>
#include <assimp/vector3.h>
#include <assimp/vector3.inl>

namespace fbx_layer {

FbxAMatrix::FbxAMatrix(const FbxVector4& t, const FbxVector4& r, const FbxVector4& s)
{
    aiMatrix4x4t<double> rotation;
    rotation.FromEulerAnglesXYZ(r[0] / DEGREES_PER_RADIAN, r[1] / DEGREES_PER_RADIAN,
                                r[2] / DEGREES_PER_RADIAN);
    aiMatrix4x4t<double> translation, scaling;
    aiMatrix4x4t<double>::Translation(aiVector3t<double>(t[0], t[1], t[2]), translation);
    aiMatrix4x4t<double>::Scaling(aiVector3t<double>(s[0], s[1], s[2]), scaling);
    // The rightmost factor acts first: with scale 2, no rotation and translation (10, 0, 0), the
    // point (1, 0, 0) becomes (2, 0, 0), then (12, 0, 0).
    m_ = translation * rotation * scaling;
}

FbxVector4 FbxAMatrix::MultT(const FbxVector4& point) const
{
    // The input's w is ignored, so the translation applies even when it is 0.
    const aiVector3t<double> p = m_ * aiVector3t<double>(point[0], point[1], point[2]);
    return FbxVector4(p.x, p.y, p.z, 1.0);
}

// The translation is the fourth column of the matrix.
FbxVector4 FbxAMatrix::GetT() const { return FbxVector4(m_.a4, m_.b4, m_.c4, 1.0); }

FbxQuaternion FbxAMatrix::GetQ() const
{
    aiVector3t<double> scaling, position;
    aiQuaterniont<double> rotation;
    m_.Decompose(scaling, rotation, position);
    // Stored with w last, whereas Assimp's quaternion constructor takes it first.
    return FbxQuaternion(rotation.x, rotation.y, rotation.z, rotation.w);
}

FbxVector4 FbxAMatrix::GetS() const
{
    aiVector3t<double> scaling, position;
    aiQuaterniont<double> rotation;
    m_.Decompose(scaling, rotation, position);
    return FbxVector4(scaling.x, scaling.y, scaling.z, 0.0);
}

}  // namespace fbx_layer
