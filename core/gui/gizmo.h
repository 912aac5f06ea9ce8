// The 3D manipulation gizmo: handles drawn over an object in the GUI that move, turn or scale
// its matrix while the mouse drags them. Per axis an arrow (translate), a ring (rotate) or a
// line ending in a box (scale), along the object's own axes (local) or the world's; red, green
// and blue for x, y and z, yellow for the handle under the mouse or in a drag.
//
// Matrices are 16 floats, column-major, translation in elements 12 to 14; components are three
// floats each, rotations in degrees, and M = T · Rz · Ry · Rx · S.
//
// begin_frame, set_draw_list and manipulate need an open GUI frame (the caller checks); the
// matrix operations and the state queries work at any time.
#pragma once

namespace vyk {
namespace gizmo {

enum class Operation { Translate = 0, Rotate = 1, Scale = 2 };
enum class Mode { Local = 0, World = 1 };

// An axis handle reaches this share of the viewport's smaller side from the object's origin
// (a ring has it as its radius), whatever the object's distance.
constexpr float kHandleViewportShare = 0.15f;
// How near, in pixels, the mouse must come to a handle to pick it.
constexpr float kPickPixels = 8.0f;

// Once per GUI frame: the handles go back to the foreground draw list.
void begin_frame();
// The handles of this frame draw into the current GUI window instead of over the whole display.
void set_draw_list();
// The viewport, in display pixels, onto which view and projection map; an empty one (the start)
// means the whole display.
void set_rect(float x, float y, float width, float height);

// Draws the handles for matrix and, with the mouse of the frame, picks a handle when the left
// button goes down over it and rewrites matrix while the drag lasts. snap: null for none, else
// three steps for translate (per axis, world units), one for rotate (degrees) and one for scale
// (factor); a step of 0 or less does not snap. A null view, projection or matrix does nothing.
// A GUI window over a handle keeps the mouse for itself (the window of set_draw_list excepted):
// the handle below neither hovers nor picks.
void manipulate(const float* view, const float* projection, Operation operation, Mode mode, float* matrix,
                const float* snap);

// Any null pointer does nothing.
void decompose_matrix_to_components(const float* matrix, float* translation, float* rotation, float* scale);
void recompose_matrix_from_components(float* matrix, const float* translation, const float* rotation,
                                      const float* scale);

// The mouse is over a handle of the last manipulated gizmo (or drags one).
bool is_over();
// A handle is being dragged.
bool is_using();
// A disabled gizmo is drawn dimmed and neither hovers nor drags; disabling ends a drag.
void enable(bool enable);

}  // namespace gizmo
}  // namespace vyk
