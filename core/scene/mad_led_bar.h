// A row of LEDs between two points, each with its own colour. It shows them as one point per
// LED in a vertex pool, as a plane strip cut into one segment per LED whose vertex colours show
// the LEDs, or both at once. The bar makes and owns these two forms; each is also a child node
// of the bar.
//
// Ownership: the bar holds a reference of its own on each form besides the one of its child
// list, so that a release or kill walking the children never frees a form behind the bar's
// back. The bar alone gives each form back, cleaned with the renderer when one is given, at its
// clean-up, its kill, its last release or its destruction, whichever comes first.
#pragma once

#include <cstdint>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/held_node.h"
#include "core/gpu/object.h"

namespace vyk {

class MeshPlane;
class Renderer;
class VertexPool;
struct Vertex;

// Used on the render thread of its window: no locks.
class MadLedBar : public Object {
public:
    MadLedBar();
    // Gives back the forms that nothing gave back before.
    ~MadLedBar() override;

    // ---- Node and object hooks ----
    // The forms are given back before the children are killed, so that they are cleaned with
    // the renderer and destroyed once.
    bool kill(Renderer* renderer, Node* node) override;
    // Gives both forms back with the renderer, then the object's clean-up; a later initialize
    // makes new ones.
    bool _cleanup(Renderer* renderer) override;
    bool _kill(Renderer* renderer) override;
    // Nothing without a renderer or LEDs; else the pool's own drawing, then the strip with
    // its children. Kept: the node's pass over its children then draws the lit forms again.
    void _render(Renderer* renderer) override;
    void set_opengl_2_3_rendering_states(bool gl2, Node* node) override;
    // The LED count in either form; the node is ignored.
    uint64_t get_num_vertices(Node* node) override;
    // Null past the LEDs; the pool's record, else the plane's vertex of that index.
    Vertex* get_vertex(unsigned long index) override;
    // A default record past the LEDs; the plane's record where there is a plane, else the
    // pool's.
    Vertex get_vertex_v2(unsigned long index) override;

    // ---- The two forms ----
    // The point form: count points from start towards end, the last one step short of it, all
    // white. False, with no LEDs left, when the pool cannot hold them (a count of 0 included).
    bool initialize(const vec3& start, const vec3& end, unsigned long count);
    // The strip form: a plane as long as start to end and `width` wide, centred on the bar's
    // origin along its X axis, one white segment per LED. False, with no LEDs left, when the
    // plane cannot be built for them.
    bool initialize(const vec3& start, const vec3& end, unsigned long count, float width);

    // ---- LEDs ----
    uint64_t get_num_leds() const { return num_leds_; }
    // Nothing for an index at or past the LED count.
    void set_led_color(unsigned long index, float r, float g, float b, float a);
    void set_led_color(unsigned long index, const vec4& color);

private:
    // One form and what the bar knows of it.
    template <class Kind>
    struct Form {
        // A child with the bar's reference besides; a script may kill it (it is made again).
        HeldNode<Kind> node;
        // A form whose allocation failed stays a child, so that its GPU buffers still go at the
        // clean-up, but it holds no LEDs: the bar leaves it out and it is not drawn as a child.
        bool lit = false;

        Kind* lit_node() const { return lit ? node.get() : nullptr; }
    };

    template <class Kind>
    void light(Form<Kind>& form, bool on);
    // No LEDs left and the form unlit; always false.
    template <class Kind>
    bool lose_leds(Form<Kind>& form);
    // Takes a reference of the bar's own and one for the child list.
    void adopt(Object* form);
    template <class Kind>
    void give_back(Form<Kind>& form, Renderer* renderer);
    void give_back_forms(Renderer* renderer);

    void place_points(unsigned long count);
    // The normal too when one is given.
    void set_plane_led(unsigned long index, const vec4& color, const vec4* normal);

    Form<VertexPool> pool_;
    Form<MeshPlane> plane_;
    uint64_t num_leds_ = 0;
    vec3 start_ = vec3(-4.0f, 0.0f, 0.0f);
    vec3 end_ = vec3(4.0f, 0.0f, 0.0f);
};

}  // namespace vyk
