// The script API's polyline functions: polylines plain, with their vertices, or as wide lines
// drawn by the engine's wide-line program; their vertex positions and colours one at a time or
// from arrays, their draw range, and the points of a wide line.
//
// Each answers 1 when it did its work and 0 when it did nothing: no core, no window, no
// polyline, a required pointer null, or an engine operation that refused (an index past the
// vertices among others). The functions without a window id work in the current window.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Creation, in the window given when it exists, else in the scene only ----
QOZ_API int qoz_polyline_create(int window_id, int* polyline_id);
// With that many vertices drawn in the render mode (0 lines, 1 strip, 2 loop, 3 lines with
// adjacency, 4 strip with adjacency, any other lines). A polyline whose vertices could not be
// allocated (0 among others) is taken out again: 0 and no id.
QOZ_API int qoz_polyline_create_v2(int window_id, int* polyline_id, unsigned long num_vertices,
                                   int render_mode);
// Needs the window and its renderer, which makes the wide-line program: without them nothing is
// made. Room for num_points - 2 points.
QOZ_API int qoz_polyline_wideline_create(int window_id, int* polyline_id,
                                         unsigned long num_points, float line_width);

// ---- Vertices ----
QOZ_API int qoz_polyline_set_vertex_color(int polyline_id, unsigned long index, float r, float g,
                                          float b, float a);
QOZ_API int qoz_polyline_set_vertex_position(int polyline_id, unsigned long index, float x,
                                             float y, float z, float w);
// Four floats each; the position is set first.
QOZ_API int qoz_polyline_set_vertex_position_color(int polyline_id, unsigned long index,
                                                   float* position, float* color);
// Four floats per vertex, count vertices from the first; vertices past the polyline's are left
// out.
QOZ_API int qoz_polyline_set_vertices_position(int polyline_id, float* positions,
                                               unsigned long first_vertex, unsigned long count);
QOZ_API int qoz_polyline_set_vertices_color(int polyline_id, float* colors,
                                            unsigned long first_vertex, unsigned long count);

// ---- Draw range ----
// The start offset, then the vertices left undrawn at the end counted from it; both kept
// within the vertices.
QOZ_API int qoz_polyline_set_vertex_offsets(int polyline_id, int start_offset, int end_offset);
// Kept as given; the draw itself stays within the vertices the polyline holds.
QOZ_API int qoz_polyline_set_vertex_draw_range(int polyline_id, int first_vertex,
                                               int num_vertices);

// ---- Wide-line points ----
QOZ_API int qoz_polyline_wideline_reset_points(int polyline_id);
// position: four floats, null answers 0; color: four floats, null for white. The index of the
// newest vertex drawn goes through `index` when given: -1 while the line has one point (and
// for a point past the line's room, which is refused).
QOZ_API int qoz_polyline_wideline_add_point(int polyline_id, float* position, float* color,
                                            int* index);
// Stored at once, sent to the wide-line program at its next bind; 0 for a line without the
// program.
QOZ_API int qoz_polyline_wideline_set_line_width(int polyline_id, float width);

}  // extern "C"
