// A straight line between two points: a polyline of two vertices drawn as lines, white until
// recoloured. The factors pull a drawn end towards the other without moving the stored points.
#pragma once

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class Line : public Polyline {
public:
    // From (-1, 0, 0) to (1, 0, 0).
    Line();
    Line(const vec3& start, const vec3& end);
    ~Line() override;

    void set_start_position(const vec3& p);
    void set_start_position(float x, float y, float z);
    void set_end_position(const vec3& p);
    void set_end_position(float x, float y, float z);
    void set_start_color(const vec4& c);
    void set_start_color(float r, float g, float b, float a);
    void set_end_color(const vec4& c);
    void set_end_color(float r, float g, float b, float a);
    // The drawn start at start + (end - start) * f.
    void set_start_factor(float f);
    // The drawn end at end - (end - start) * f.
    void set_end_factor(float f);

private:
    void init_line();

    vec3 start_{-1.0f, 0.0f, 0.0f};
    vec3 end_{1.0f, 0.0f, 0.0f};
};

}  // namespace vyk
