// A straight line between two points. For now it keeps its end points only: the polyline it
// derives from holds no vertices yet, so nothing is drawn and colours are not kept.
#pragma once

#include "core/foundation/vec3.h"
#include "core/foundation/vec4.h"
#include "core/scene/polyline.h"

namespace vyk {

class Line : public Polyline {
public:
    Line();
    ~Line() override;

    void set_start_position(const vec3& p);
    void set_end_position(const vec3& p);
    void set_start_color(const vec4& c);
    void set_end_color(const vec4& c);

private:
    vec3 start_{-1.0f, 0.0f, 0.0f};
    vec3 end_{1.0f, 0.0f, 0.0f};
};

}  // namespace vyk
