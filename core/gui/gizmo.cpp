// The manipulation gizmo over ImGui's draw lists. Sections: vectors, the camera that maps world
// points onto the viewport and pixels back to rays, the handles of one call, picking and
// dragging, drawing, the operations, and the matrix components.
//
// A drag keeps the matrix it started from and rebuilds the edited one from it at every frame, so
// that snapping works on the whole movement and nothing drifts. It belongs to the n-th
// manipulate call of the frame that picked it: a caller may hand in a fresh copy of its object's
// matrix each frame, so the matrix's address says nothing.
#include "core/gui/gizmo.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "core/base/mat4.h"

namespace vyk {
namespace gizmo {

namespace {

// ---- Vectors ----

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero or unmeasurable vector gives fallback.
Vec3 normalized(const Vec3& a, const Vec3& fallback)
{
    const float length = std::sqrt(dot(a, a));
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    return a * (1.0f / length);
}

Vec3 matrix_column(const float* m, int c) { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }

const Vec3 kWorldAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

bool is_finite(const ImVec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

float distance(const ImVec2& a, const ImVec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

float distance_to_segment(const ImVec2& p, const ImVec2& a, const ImVec2& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length_squared = dx * dx + dy * dy;
    float t = length_squared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared : 0.0f;
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return distance(p, ImVec2(a.x + t * dx, a.y + t * dy));
}

// ---- Camera ----

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct View {
    mat4 view_projection;
    mat4 inverse_view_projection;
    float projection_x_scale = 0.0f;
    Rect rect;
};

View make_camera(const float* view, const float* projection, const Rect& rect)
{
    View camera;
    camera.view_projection = mat4(projection) * mat4(view);
    camera.inverse_view_projection = camera.view_projection;
    camera.inverse_view_projection.inverse();
    camera.projection_x_scale = std::fabs(projection[0]);
    camera.rect = rect;
    return camera;
}

// False behind the eye or for points that do not project to a number.
bool to_screen(const View& camera, const Vec3& p, ImVec2* out)
{
    const vec4 clip = camera.view_projection * vec4(p.x, p.y, p.z, 1.0f);
    if (!(clip.w > 1e-6f))
        return false;
    const float ndc_x = clip.x / clip.w, ndc_y = clip.y / clip.w;
    *out = ImVec2(camera.rect.x + (ndc_x + 1.0f) * 0.5f * camera.rect.width,
                  camera.rect.y + (1.0f - ndc_y) * 0.5f * camera.rect.height);
    return is_finite(*out);
}

bool unproject(const View& camera, float ndc_x, float ndc_y, float ndc_z, Vec3* out)
{
    const vec4 p = camera.inverse_view_projection * vec4(ndc_x, ndc_y, ndc_z, 1.0f);
    if (std::fabs(p.w) < 1e-12f)
        return false;
    *out = Vec3{p.x / p.w, p.y / p.w, p.z / p.w};
    return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->z);
}

// The ray through a viewport pixel, from the near plane. Depth 0 rather than the far plane
// (depth 1), which an infinite projection puts at infinity.
bool screen_ray(const View& camera, const ImVec2& s, Vec3* origin, Vec3* direction)
{
    const float ndc_x = (s.x - camera.rect.x) / camera.rect.width * 2.0f - 1.0f;
    const float ndc_y = 1.0f - (s.y - camera.rect.y) / camera.rect.height * 2.0f;
    Vec3 further;
    if (!unproject(camera, ndc_x, ndc_y, -1.0f, origin) || !unproject(camera, ndc_x, ndc_y, 0.0f, &further))
        return false;
    *direction = normalized(further - *origin, Vec3{});
    return dot(*direction, *direction) > 0.0f;
}

// Pixels that one world unit across the view covers at p; 0 when it cannot be told.
float pixels_per_unit(const View& camera, const Vec3& p)
{
    const vec4 clip = camera.view_projection * vec4(p.x, p.y, p.z, 1.0f);
    if (!(clip.w > 1e-6f))
        return 0.0f;
    const float pixels = camera.projection_x_scale * camera.rect.width * 0.5f / clip.w;
    return std::isfinite(pixels) ? pixels : 0.0f;
}

// Where along the line origin + t·direction (a unit vector) the ray passes closest; false when
// the two run parallel.
bool closest_on_line(const Vec3& line_origin, const Vec3& line_direction, const Vec3& ray_origin,
                     const Vec3& ray_direction, float* t)
{
    const Vec3 w = line_origin - ray_origin;
    const float b = dot(line_direction, ray_direction);
    const float denominator = 1.0f - b * b;
    if (denominator < 1e-6f)
        return false;
    *t = (b * dot(ray_direction, w) - dot(line_direction, w)) / denominator;
    return std::isfinite(*t);
}

bool ray_plane(const Vec3& ray_origin, const Vec3& ray_direction, const Vec3& plane_point, const Vec3& normal,
               Vec3* hit)
{
    const float facing = dot(ray_direction, normal);
    if (std::fabs(facing) < 1e-6f)
        return false;
    *hit = ray_origin + ray_direction * (dot(plane_point - ray_origin, normal) / facing);
    return std::isfinite(hit->x) && std::isfinite(hit->y) && std::isfinite(hit->z);
}

// ---- The handles of one call ----

constexpr int kRingPoints = 48;
// Axes that shrink below this share of a handle's length point nearly at the eye, and rings
// whose plane turns nearer than this cosine to the line of sight are seen edge-on: either
// could not be dragged with any precision, so they are not shown.
constexpr float kMinAxisShare = 0.2f;
constexpr float kMinRingFacing = 0.2f;
// Picking ignores the inner part of the axes, where they all meet.
constexpr float kPickFrom = 0.2f;
constexpr float kMinScale = 1e-3f;

struct Handles {
    Vec3 origin;
    Vec3 axes[3];
    // World length of an axis handle and ring radius.
    float length = 0.0f;
    ImVec2 screen_origin;
    ImVec2 ends[3];
    ImVec2 ring[3][kRingPoints];
    bool shown[3] = {false, false, false};
};

bool project_ring(const View& camera, const Handles& h, int axis, ImVec2* points)
{
    const Vec3 normal = h.axes[axis];
    const Vec3 helper = std::fabs(normal.x) < 0.9f ? kWorldAxes[0] : kWorldAxes[1];
    const Vec3 u = normalized(cross(normal, helper), kWorldAxes[0]);
    const Vec3 v = cross(normal, u);
    for (int i = 0; i < kRingPoints; ++i) {
        const float angle = 2.0f * float(M_PI) * float(i) / float(kRingPoints);
        const Vec3 p = h.origin + (u * std::cos(angle) + v * std::sin(angle)) * h.length;
        if (!to_screen(camera, p, &points[i]))
            return false;
    }
    return true;
}

bool ring_faces_eye(const View& camera, const Handles& h, int axis)
{
    Vec3 eye, sight;
    return screen_ray(camera, h.screen_origin, &eye, &sight) &&
           std::fabs(dot(sight, h.axes[axis])) >= kMinRingFacing;
}

Handles build_handles(const View& camera, const float* matrix, Operation operation, Mode mode)
{
    Handles h;
    h.origin = Vec3{matrix[12], matrix[13], matrix[14]};
    for (int axis = 0; axis < 3; ++axis)
        h.axes[axis] = mode == Mode::World ? kWorldAxes[axis]
                                           : normalized(matrix_column(matrix, axis), kWorldAxes[axis]);
    const float handle_pixels =
        kHandleViewportShare * std::fmin(camera.rect.width, camera.rect.height);
    const float per_unit = pixels_per_unit(camera, h.origin);
    if (!(per_unit > 0.0f) || !to_screen(camera, h.origin, &h.screen_origin))
        return h;
    h.length = handle_pixels / per_unit;
    for (int axis = 0; axis < 3; ++axis) {
        if (operation == Operation::Rotate) {
            h.shown[axis] = ring_faces_eye(camera, h, axis) && project_ring(camera, h, axis, h.ring[axis]);
        } else {
            h.shown[axis] = to_screen(camera, h.origin + h.axes[axis] * h.length, &h.ends[axis]) &&
                            distance(h.ends[axis], h.screen_origin) >= kMinAxisShare * handle_pixels;
        }
    }
    return h;
}

float distance_to_handle(const Handles& h, Operation operation, int axis, const ImVec2& mouse)
{
    if (operation != Operation::Rotate) {
        const ImVec2 from(h.screen_origin.x + (h.ends[axis].x - h.screen_origin.x) * kPickFrom,
                          h.screen_origin.y + (h.ends[axis].y - h.screen_origin.y) * kPickFrom);
        return distance_to_segment(mouse, from, h.ends[axis]);
    }
    float nearest = INFINITY;
    for (int i = 0; i < kRingPoints; ++i)
        nearest = std::fmin(nearest,
                            distance_to_segment(mouse, h.ring[axis][i], h.ring[axis][(i + 1) % kRingPoints]));
    return nearest;
}

// The shown handle nearest the mouse within picking distance; -1 for none.
int pick_axis(const Handles& h, Operation operation, const ImVec2& mouse)
{
    int picked = -1;
    float nearest = kPickPixels;
    for (int axis = 0; axis < 3; ++axis) {
        if (!h.shown[axis])
            continue;
        const float d = distance_to_handle(h, operation, axis, mouse);
        if (d <= nearest) {
            nearest = d;
            picked = axis;
        }
    }
    return picked;
}

// ---- Dragging ----

struct Drag {
    int call = -1;
    Operation operation = Operation::Rotate;
    Mode mode = Mode::Local;
    int axis = 0;
    Vec3 origin;
    Vec3 direction;
    // Translate and scale: where along the axis the mouse was at the pick.
    float start_param = 0.0f;
    // Rotate: from the origin to the ring's plane under the mouse at the pick.
    Vec3 start_vector;
    float start_matrix[16] = {};
};

// Where along the drag's axis the mouse is now.
bool axis_param(const View& camera, const Drag& drag, const ImVec2& mouse, float* t)
{
    Vec3 ray_origin, ray_direction;
    return screen_ray(camera, mouse, &ray_origin, &ray_direction) &&
           closest_on_line(drag.origin, drag.direction, ray_origin, ray_direction, t);
}

bool ring_vector(const View& camera, const Drag& drag, const ImVec2& mouse, Vec3* v)
{
    Vec3 ray_origin, ray_direction, hit;
    if (!screen_ray(camera, mouse, &ray_origin, &ray_direction) ||
        !ray_plane(ray_origin, ray_direction, drag.origin, drag.direction, &hit))
        return false;
    *v = hit - drag.origin;
    return dot(*v, *v) > 0.0f;
}

float snapped(float value, const float* step)
{
    if (!step || !(*step > 0.0f) || !std::isfinite(*step))
        return value;
    return std::round(value / *step) * *step;
}

// The start matrix with a change applied about the gizmo's origin, in world space.
void apply_about_origin(const Drag& drag, const mat4& change, float* matrix)
{
    mat4 to_origin, back;
    to_origin.init_translate(-drag.origin.x, -drag.origin.y, -drag.origin.z);
    back.init_translate(drag.origin.x, drag.origin.y, drag.origin.z);
    (back * change * to_origin * mat4(drag.start_matrix)).to_float_array(matrix);
}

void apply_translate(const Drag& drag, float param, const float* snap, float* matrix)
{
    const float moved = snapped(param - drag.start_param, snap ? &snap[drag.axis] : nullptr);
    std::memcpy(matrix, drag.start_matrix, sizeof(drag.start_matrix));
    matrix[12] += drag.direction.x * moved;
    matrix[13] += drag.direction.y * moved;
    matrix[14] += drag.direction.z * moved;
}

void apply_rotate(const Drag& drag, const Vec3& now, const float* snap, float* matrix)
{
    const float radians =
        std::atan2(dot(cross(drag.start_vector, now), drag.direction), dot(drag.start_vector, now));
    const float degrees = snapped(radians * 180.0f / float(M_PI), snap);
    vec4 axis(drag.direction.x, drag.direction.y, drag.direction.z, 0.0f);
    mat4 rotation;
    rotation.init_rotate_axis(degrees, axis);
    apply_about_origin(drag, rotation, matrix);
}

// The factor is the mouse's distance along the axis over its distance at the pick; it stays
// above a small minimum so that the matrix keeps its inverse.
void apply_scale(const Drag& drag, float param, const float* snap, float* matrix)
{
    float factor = std::fabs(drag.start_param) > 1e-12f ? param / drag.start_param : 1.0f;
    factor = std::fmax(snapped(factor, snap), kMinScale);
    if (drag.mode == Mode::Local) {
        std::memcpy(matrix, drag.start_matrix, sizeof(drag.start_matrix));
        for (int row = 0; row < 3; ++row)
            matrix[drag.axis * 4 + row] *= factor;
        return;
    }
    mat4 scale;
    scale.m[drag.axis * 5] = factor;
    apply_about_origin(drag, scale, matrix);
}

// Writes the edited matrix for the mouse now; a mouse the axis or plane cannot be found for
// leaves the matrix as the last frame left it.
void apply_drag(const View& camera, const Drag& drag, const ImVec2& mouse, const float* snap, float* matrix)
{
    if (drag.operation == Operation::Rotate) {
        Vec3 now;
        if (ring_vector(camera, drag, mouse, &now))
            apply_rotate(drag, now, snap, matrix);
        return;
    }
    float param = 0.0f;
    if (!axis_param(camera, drag, mouse, &param))
        return;
    if (drag.operation == Operation::Translate)
        apply_translate(drag, param, snap, matrix);
    else
        apply_scale(drag, param, snap, matrix);
}

bool start_drag(const View& camera, const Handles& h, Operation operation, Mode mode, int axis,
                const ImVec2& mouse, const float* matrix, Drag* drag)
{
    drag->operation = operation;
    drag->mode = mode;
    drag->axis = axis;
    drag->origin = h.origin;
    drag->direction = h.axes[axis];
    std::memcpy(drag->start_matrix, matrix, sizeof(drag->start_matrix));
    if (operation == Operation::Rotate)
        return ring_vector(camera, *drag, mouse, &drag->start_vector);
    return axis_param(camera, *drag, mouse, &drag->start_param);
}

// ---- Drawing ----

constexpr float kLineThickness = 3.0f;
constexpr float kArrowHeadPixels = 10.0f;
constexpr float kBoxHalfPixels = 5.0f;

ImU32 axis_colour(int axis, bool active, bool enabled)
{
    static const ImU32 colours[3] = {IM_COL32(230, 50, 50, 255), IM_COL32(50, 210, 50, 255),
                                     IM_COL32(60, 100, 245, 255)};
    const ImU32 colour = active ? IM_COL32(255, 210, 0, 255) : colours[axis];
    // Dimmed, so that a disabled gizmo shows it will not answer.
    return enabled ? colour : (colour & ~IM_COL32_A_MASK) | IM_COL32(0, 0, 0, 100);
}

void draw_axis(ImDrawList* list, const Handles& h, Operation operation, int axis, ImU32 colour)
{
    const ImVec2 from = h.screen_origin, to = h.ends[axis];
    list->AddLine(from, to, colour, kLineThickness);
    if (operation == Operation::Scale) {
        list->AddRectFilled(ImVec2(to.x - kBoxHalfPixels, to.y - kBoxHalfPixels),
                            ImVec2(to.x + kBoxHalfPixels, to.y + kBoxHalfPixels), colour);
        return;
    }
    const float length = distance(from, to);
    const ImVec2 along((to.x - from.x) / length, (to.y - from.y) / length);
    const ImVec2 across(-along.y, along.x);
    const float half = kArrowHeadPixels * 0.5f;
    list->AddTriangleFilled(ImVec2(to.x + along.x * kArrowHeadPixels, to.y + along.y * kArrowHeadPixels),
                            ImVec2(to.x + across.x * half, to.y + across.y * half),
                            ImVec2(to.x - across.x * half, to.y - across.y * half), colour);
}

void draw_handles(ImDrawList* list, const Handles& h, Operation operation, int active_axis, bool enabled,
                  const Rect& rect)
{
    list->PushClipRect(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), true);
    for (int axis = 0; axis < 3; ++axis) {
        if (!h.shown[axis])
            continue;
        const ImU32 colour = axis_colour(axis, axis == active_axis, enabled);
        if (operation == Operation::Rotate)
            list->AddPolyline(h.ring[axis], kRingPoints, colour, ImDrawFlags_Closed, kLineThickness);
        else
            draw_axis(list, h, operation, axis, colour);
    }
    list->PopClipRect();
}

// ---- State ----

struct State {
    // Read from any thread, and before the GUI exists.
    std::atomic<bool> enabled{true};
    std::atomic<bool> over{false};
    std::atomic<bool> dragging{false};

    // The GUI thread's alone.
    // The GUI whose end resets this state. A GUI ended and started again may get its context at
    // the same address and count its frames from the same numbers: only its end tells them apart.
    ImGuiContext* watched = nullptr;
    int frame = -1;
    int calls = 0;
    // The window of set_draw_list, by ID: ImGui may drop a window, never an ID.
    ImGuiID window = 0;
    Rect rect;
    Drag drag;
};

State g_state;

void end_drag()
{
    g_state.dragging = false;
    g_state.drag.call = -1;
}

void forget_gui(ImGuiContext*, ImGuiContextHook*)
{
    end_drag();
    g_state.watched = nullptr;
    g_state.frame = -1;
    g_state.calls = 0;
    g_state.window = 0;
    g_state.over = false;
}

void watch_gui()
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (g_state.watched == context)
        return;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = &forget_gui;
    ImGui::AddContextHook(context, &hook);
    g_state.watched = context;
}

// Per-frame state lapses when the GUI's frame changes, whether or not begin_frame was called:
// set_draw_list holds for the frame it was called in.
void follow_frame()
{
    watch_gui();
    const int frame = ImGui::GetFrameCount();
    if (frame == g_state.frame)
        return;
    g_state.frame = frame;
    g_state.calls = 0;
    g_state.window = 0;
    g_state.over = false;
}

Rect viewport()
{
    const Rect& r = g_state.rect;
    if (r.width > 0.0f && r.height > 0.0f && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
        std::isfinite(r.height))
        return r;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    return Rect{0.0f, 0.0f, display.x, display.y};
}

ImDrawList* draw_list()
{
    ImGuiWindow* window = g_state.window ? ImGui::FindWindowByID(g_state.window) : nullptr;
    return window ? window->DrawList : ImGui::GetForegroundDrawList();
}

bool owns_drag(int call)
{
    return g_state.dragging && g_state.drag.call == call;
}

// Follows the drag this call owns; the axis it drags, or -1 once it has ended.
int continue_drag(const View& camera, Operation operation, const float* snap, float* matrix)
{
    if (!g_state.enabled || operation != g_state.drag.operation || !ImGui::IsMouseDown(0)) {
        end_drag();
        return -1;
    }
    if (ImGui::IsMousePosValid())
        apply_drag(camera, g_state.drag, ImGui::GetIO().MousePos, snap, matrix);
    return g_state.drag.axis;
}

// The window the handles draw into (set_draw_list) or one of its child windows.
bool is_gizmo_window(const ImGuiWindow* window)
{
    for (; g_state.window != 0 && window != nullptr; window = window->ParentWindow) {
        if (window->ID == g_state.window)
            return true;
    }
    return false;
}

// A GUI window under the mouse takes the press, so the handles below it neither hover nor pick:
// otherwise a click that moves the window would also drag the object. ImGui finds that window
// when the frame begins, from the windows of the last frame.
bool gui_window_covers_mouse()
{
    const ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
    return hovered != nullptr && !is_gizmo_window(hovered);
}

// The axis under the mouse; a press over it starts a drag.
int hover_or_pick(const View& camera, Operation operation, Mode mode, const float* matrix, int call)
{
    if (!g_state.enabled || g_state.dragging || !ImGui::IsMousePosValid() || gui_window_covers_mouse())
        return -1;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const Handles h = build_handles(camera, matrix, operation, mode);
    const int axis = pick_axis(h, operation, mouse);
    if (axis >= 0 && ImGui::IsMouseClicked(0) &&
        start_drag(camera, h, operation, mode, axis, mouse, matrix, &g_state.drag)) {
        g_state.drag.call = call;
        g_state.dragging = true;
    }
    return axis;
}

}  // namespace

// ---- Operations ----

void begin_frame()
{
    follow_frame();
    g_state.window = 0;
    if (g_state.dragging && !ImGui::IsMouseDown(0))
        end_drag();
}

void set_draw_list()
{
    follow_frame();
    g_state.window = ImGui::GetCurrentWindowRead()->ID;
}

void set_rect(float x, float y, float width, float height) { g_state.rect = Rect{x, y, width, height}; }

void manipulate(const float* view, const float* projection, Operation operation, Mode mode, float* matrix,
                const float* snap)
{
    if (!view || !projection || !matrix)
        return;
    follow_frame();
    const int call = g_state.calls++;
    const View camera = make_camera(view, projection, viewport());
    if (!(camera.rect.width > 0.0f && camera.rect.height > 0.0f))
        return;
    int active_axis = owns_drag(call) ? continue_drag(camera, operation, snap, matrix) : -1;
    // A drag that ended here leaves the handle under the mouse hovered.
    if (active_axis < 0)
        active_axis = hover_or_pick(camera, operation, mode, matrix, call);
    if (active_axis >= 0)
        g_state.over = true;
    draw_handles(draw_list(), build_handles(camera, matrix, operation, mode), operation, active_axis, g_state.enabled,
                 camera.rect);
}

bool is_over() { return g_state.over && g_state.enabled; }

bool is_using() { return g_state.dragging; }

void enable(bool enable)
{
    g_state.enabled = enable;
    if (!enable) {
        end_drag();
        g_state.over = false;
    }
}

// ---- Matrix components ----

void decompose_matrix_to_components(const float* matrix, float* translation, float* rotation, float* scale)
{
    if (!matrix || !translation || !rotation || !scale)
        return;
    Vec3 axes[3];
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 column = matrix_column(matrix, axis);
        scale[axis] = std::sqrt(dot(column, column));
        axes[axis] = normalized(column, Vec3{});
        translation[axis] = matrix[12 + axis];
    }
    // R = Rz·Ry·Rx: its first column is (cy·cz, cy·sz, −sy), its last row (−sy, cy·sx, cy·cx).
    // The y angle from atan2 keeps its precision near ±90°, where asin would lose it.
    const float cos_y = std::hypot(axes[0].x, axes[0].y);
    const float to_degrees = 180.0f / float(M_PI);
    rotation[1] = std::atan2(-axes[0].z, cos_y) * to_degrees;
    if (cos_y > 1e-6f) {
        rotation[0] = std::atan2(axes[1].z, axes[2].z) * to_degrees;
        rotation[2] = std::atan2(axes[0].y, axes[0].x) * to_degrees;
    } else {
        // Gimbal lock: x and z turn about one axis; all of it goes to z.
        rotation[0] = 0.0f;
        rotation[2] = std::atan2(-axes[1].x, axes[1].y) * to_degrees;
    }
}

void recompose_matrix_from_components(float* matrix, const float* translation, const float* rotation,
                                      const float* scale)
{
    if (!matrix || !translation || !rotation || !scale)
        return;
    mat4 t, rz, ry, rx, s;
    t.init_translate(translation[0], translation[1], translation[2]);
    rz.init_rotate_z(rotation[2]);
    ry.init_rotate_y(rotation[1]);
    rx.init_rotate_x(rotation[0]);
    s.init_scale(scale[0], scale[1], scale[2]);
    (t * rz * ry * rx * s).to_float_array(matrix);
}

}  // namespace gizmo
}  // namespace vyk
