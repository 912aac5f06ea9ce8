// The small value records of our FBX layer: vectors, colours, typed properties and the
// constants the layer's classes share.
#pragma once

namespace fbx_layer {

constexpr long long FBXSDK_TIME_INFINITE = 0x7fffffffffffffffLL;

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

struct FbxVector4 {
    double data[4] = {0, 0, 0, 0};
    FbxVector4() = default;
    FbxVector4(double x, double y, double z, double w = 0) : data{x, y, z, w} {}
    double operator[](int i) const { return data[i]; }
    double& operator[](int i) { return data[i]; }
};
using FbxDouble3 = FbxVector4;
using FbxQuaternion = FbxVector4;

struct FbxVector2 {
    double data[2] = {0, 0};
    double operator[](int i) const { return data[i]; }
};

template <typename T>
struct FbxPropertyT {
    T value{};
    T Get() const { return value; }
};

}  // namespace fbx_layer
