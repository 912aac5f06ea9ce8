// A single coloured point in the scene: a vertex pool of one vertex, white at the origin until
// it is moved or recoloured.
#pragma once

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/gpu/vertex_pool.h"

namespace vyk {

class Point3D : public VertexPool {
public:
    Point3D();
    explicit Point3D(const vec3& p);
    ~Point3D() override;

    // The point's vertex, not the object's transform: w 1.
    void set_position(const vec3& p);
    void set_position(float x, float y, float z);
    void set_color(const vec4& c);
    void set_color(float r, float g, float b, float a);
};

}  // namespace vyk
