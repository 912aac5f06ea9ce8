#include "core/scene/mad_led_bar.h"

#include <climits>

#include "core/base/log_mgr.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_pool.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_plane.h"

namespace vyk {

namespace {

const vec4 LED_COLOR(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 LED_NORMAL(0.0f, 1.0f, 0.0f, 0.0f);

}  // namespace

MadLedBar::MadLedBar() { set_type(NODE_TYPE_MAD_LED_BAR); }

MadLedBar::~MadLedBar() { give_back_forms(nullptr); }

// ---- Point form ----

bool MadLedBar::initialize(const vec3& start, const vec3& end, unsigned long count)
{
    start_ = start;
    end_ = end;
    num_leds_ = count;
    if (!pool_.node) {
        pool_.node.set(new VertexPool);
        adopt(pool_.node.get());
    }
    // The pool's core logs why it holds nothing.
    if (!pool_.node->init_pool(count, false))
        return lose_leds(pool_);
    place_points(count);
    light(pool_, true);
    return true;
}

// The last LED stops one step short of the end: the steps divide the bar by the count.
void MadLedBar::place_points(unsigned long count)
{
    VertexPool* pool = pool_.node.get();
    const float steps = static_cast<float>(count);
    for (unsigned long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / steps;
        const vec4 position(start_.x + (end_.x - start_.x) * t, start_.y + (end_.y - start_.y) * t,
                            start_.z + (end_.z - start_.z) * t, 1.0f);
        pool->set_vertex_position(i, position);
        pool->set_vertex_color(i, LED_COLOR);
        pool->set_vertex_normal(i, LED_NORMAL);
    }
}

// ---- Strip form ----

bool MadLedBar::initialize(const vec3& start, const vec3& end, unsigned long count, float width)
{
    start_ = start;
    end_ = end;
    num_leds_ = count;
    const vec3 span(end.x - start.x, end.y - start.y, end.z - start.z);
    if (!plane_.node) {
        plane_.node.set(new MeshPlane);
        // The LED colours are written vertex by vertex into interleaved records.
        MeshDataVertexAttribsAllocParams params = plane_.node->get_vertex_alloc_params();
        params.use_separate_arrays = false;
        plane_.node->set_vertex_alloc_params(params);
        adopt(plane_.node.get());
    }
    // The plane counts its segments in an int: a larger count would build a strip of another
    // number of segments than the LEDs'.
    if (count > static_cast<unsigned long>(INT_MAX)) {
        LogMgr::get()->tracef_error("LED bar %s - a strip cannot hold %lu LEDs.", get_name(), count);
        return lose_leds(plane_);
    }
    plane_.node->set_build_params(span.length(), width, static_cast<int>(count), 1);
    // The plane logs why it could not be built.
    if (!plane_.node->build(nullptr))
        return lose_leds(plane_);
    for (unsigned long i = 0; i < count; ++i)
        set_plane_led(i, LED_COLOR, &LED_NORMAL);
    // A strip without LEDs is one bare cell: nothing of the bar to show.
    light(plane_, count > 0);
    return true;
}

// LED i owns the far column of segment i in both rows, so each segment shades from the previous
// LED's colour (the plane's own for the first) to its own. The rows are as long as the plane's
// segments, which differ from the LED count when a point form of another count came later.
void MadLedBar::set_plane_led(unsigned long index, const vec4& color, const vec4* normal)
{
    MeshPlane* plane = plane_.node.get();
    const unsigned long segments = static_cast<unsigned long>(plane->get_wsegs());
    if (index >= segments)
        return;
    for (unsigned long vertex : {index + 1, index + segments + 2}) {
        plane->set_vertex_color(vertex, color);
        if (normal)
            plane->set_vertex_normal(vertex, *normal);
    }
}

// ---- Forms ----

template <class Kind>
bool MadLedBar::lose_leds(Form<Kind>& form)
{
    num_leds_ = 0;
    light(form, false);
    return false;
}

// An unlit form also stays out of the bar's pass over its children.
template <class Kind>
void MadLedBar::light(Form<Kind>& form, bool on)
{
    form.lit = on;
    form.node->set_render_state(on, nullptr);
}

void MadLedBar::adopt(Object* form)
{
    form->add_ref();
    add_child(form);
}

template <class Kind>
void MadLedBar::give_back(Form<Kind>& form, Renderer* renderer)
{
    Node* node = form.node.take();
    form.lit = false;
    if (!node)
        return;
    // Still listed, unless a release of the bar went through its children before.
    remove_child(node);
    // The bar's own reference is the last one: the form is cleaned and destroyed.
    node->release(renderer, nullptr);
}

void MadLedBar::give_back_forms(Renderer* renderer)
{
    give_back(pool_, renderer);
    give_back(plane_, renderer);
}

// ---- Node and object hooks ----

// A kill would destroy the listed forms without cleaning them; they go first, cleaned.
bool MadLedBar::kill(Renderer* renderer, Node* node)
{
    give_back_forms(renderer);
    return Object::kill(renderer, node);
}

bool MadLedBar::_cleanup(Renderer* renderer)
{
    give_back_forms(renderer);
    return Object::_cleanup(renderer);
}

bool MadLedBar::_kill(Renderer* renderer)
{
    give_back_forms(renderer);
    return Object::_kill(renderer);
}

// Runs before the pass over the children, which draws the lit forms again.
void MadLedBar::_render(Renderer* renderer)
{
    if (!renderer || num_leds_ == 0)
        return;
    if (VertexPool* pool = pool_.lit_node())
        pool->_render(renderer);
    if (MeshPlane* plane = plane_.lit_node())
        plane->render(renderer, nullptr);
}

void MadLedBar::set_opengl_2_3_rendering_states(bool gl2, Node* node)
{
    if (pool_.node)
        pool_.node->set_opengl_2_3_rendering_states(gl2, node);
    if (plane_.node)
        plane_.node->set_opengl_2_3_rendering_states(gl2, node);
    Object::set_opengl_2_3_rendering_states(gl2, node);
}

uint64_t MadLedBar::get_num_vertices(Node*) { return num_leds_; }

Vertex* MadLedBar::get_vertex(unsigned long index)
{
    if (index >= num_leds_)
        return nullptr;
    if (VertexPool* pool = pool_.lit_node())
        return pool->get_vertex(index);
    if (MeshPlane* plane = plane_.lit_node())
        return plane->get_vertex(index);
    return nullptr;
}

Vertex MadLedBar::get_vertex_v2(unsigned long index)
{
    if (index < num_leds_) {
        if (MeshPlane* plane = plane_.lit_node())
            return plane->get_vertex_v2(index);
        if (VertexPool* pool = pool_.lit_node())
            return pool->get_vertex_v2(index);
    }
    return Vertex();
}

// ---- LEDs ----

void MadLedBar::set_led_color(unsigned long index, float r, float g, float b, float a)
{
    set_led_color(index, vec4(r, g, b, a));
}

void MadLedBar::set_led_color(unsigned long index, const vec4& color)
{
    if (index >= num_leds_)
        return;
    if (VertexPool* pool = pool_.lit_node())
        pool->set_vertex_color(index, color);
    if (plane_.lit_node())
        set_plane_led(index, color, nullptr);
}

}  // namespace vyk
