// Antialiased 2D vector drawing over an OpenGL 3 context: paths, fills, strokes, gradients,
// scissoring, transforms and TrueType text. A frame collects drawing between nvgBeginFrame and
// nvgEndFrame and renders it there, in call order, over whatever the framebuffer holds.
//
// Coordinates are window pixels of the frame, origin top-left, y down; angles are radians.
// Every call on a null context does nothing (and answers 0, -1 or null).
#pragma once

namespace vyk {

struct NVGcontext;

struct NVGcolor {
    float r, g, b, a;
};

// A fill or stroke paint: a colour ramp over a feathered rounded box in the paint's own space
// (xform maps paint space to the path's space). A solid colour has equal inner and outer colours.
struct NVGpaint {
    float xform[6];
    float extent[2];
    float radius;
    float feather;
    NVGcolor innerColor;
    NVGcolor outerColor;
};

// nvgCreateGL3 flags.
enum NVGcreateFlags {
    NVG_ANTIALIAS = 1 << 0,        // a 1-px fringe on fills and strokes
    NVG_STENCIL_STROKES = 1 << 1,  // strokes blend each pixel once, also where they cross
};

// nvgArc directions.
enum NVGwinding {
    NVG_CCW = 1,
    NVG_CW = 2,
};

// nvgPathWinding: a solid sub-path adds to the fill, a hole cuts out of it.
enum NVGsolidity {
    NVG_SOLID = 1,
    NVG_HOLE = 2,
};

// Line caps (nvgLineCap) and joins (nvgLineJoin).
enum NVGlineCap {
    NVG_BUTT = 0,
    NVG_ROUND = 1,
    NVG_SQUARE = 2,
    NVG_BEVEL = 3,
    NVG_MITER = 4,
};

// Text alignment: one horizontal and one vertical flag.
enum NVGalign {
    NVG_ALIGN_LEFT = 1 << 0,
    NVG_ALIGN_CENTER = 1 << 1,
    NVG_ALIGN_RIGHT = 1 << 2,
    NVG_ALIGN_TOP = 1 << 3,
    NVG_ALIGN_MIDDLE = 1 << 4,
    NVG_ALIGN_BOTTOM = 1 << 5,
    NVG_ALIGN_BASELINE = 1 << 6,
};

// One row of nvgTextBreakLines: [start, end) is the row's text without trailing blanks; next
// is where the following row starts; width is the row's advance; minx and maxx its extent.
struct NVGtextRow {
    const char* start;
    const char* end;
    const char* next;
    float width;
    float minx, maxx;
};

// One glyph of nvgTextGlyphPositions: its first byte, its pen position and its extent.
struct NVGglyphPosition {
    const char* str;
    float x;
    float minx, maxx;
};

// ---- contexts and frames ----
// Null when the GL entry points handed over by _gl_init_func_pointers are missing, GLSL 1.50 is
// not there, or the context's GL objects cannot be made. Made and used on the thread whose GL
// context is current; nvgDeleteGL3 frees the GL objects in that same context.
NVGcontext* nvgCreateGL3(int flags);
void nvgDeleteGL3(NVGcontext* ctx);
// Starts a frame of width x height window pixels; ratio is framebuffer pixels per window pixel.
void nvgBeginFrame(NVGcontext* ctx, float width, float height, float ratio);
// Renders the frame's drawing and puts back every GL state it touched.
void nvgEndFrame(NVGcontext* ctx);

// ---- colours ----
NVGcolor nvgRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
NVGcolor nvgRGBAf(float r, float g, float b, float a);
// Hue, saturation and lightness in 0..1, alpha as a byte.
NVGcolor nvgHSLA(float h, float s, float l, unsigned char a);

// ---- state ----
// The state stack holds 32 levels; a save past them and an unmatched restore do nothing.
void nvgSave(NVGcontext* ctx);
void nvgRestore(NVGcontext* ctx);
// Back to the starting state: fill white, stroke black, width 1, butt caps, miter joins, miter
// limit 10, alpha 1, identity transform, no scissor, font size 16, left and baseline alignment.
void nvgReset(NVGcontext* ctx);
void nvgGlobalAlpha(NVGcontext* ctx, float alpha);

// ---- transforms: apply to later points, paints, scissors and text ----
void nvgResetTransform(NVGcontext* ctx);
void nvgTranslate(NVGcontext* ctx, float x, float y);
void nvgRotate(NVGcontext* ctx, float angle);
void nvgScale(NVGcontext* ctx, float x, float y);

// ---- paths ----
void nvgBeginPath(NVGcontext* ctx);
void nvgMoveTo(NVGcontext* ctx, float x, float y);
void nvgLineTo(NVGcontext* ctx, float x, float y);
void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y);
void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir);
void nvgRect(NVGcontext* ctx, float x, float y, float w, float h);
void nvgRoundedRect(NVGcontext* ctx, float x, float y, float w, float h, float r);
void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry);
void nvgCircle(NVGcontext* ctx, float cx, float cy, float r);
void nvgClosePath(NVGcontext* ctx);
// NVG_SOLID or NVG_HOLE for the current sub-path.
void nvgPathWinding(NVGcontext* ctx, int dir);

// ---- fills and strokes ----
void nvgFillColor(NVGcontext* ctx, NVGcolor color);
void nvgFillPaint(NVGcontext* ctx, NVGpaint paint);
// Fills the current path, nonzero over all its sub-paths.
void nvgFill(NVGcontext* ctx);
void nvgStrokeColor(NVGcontext* ctx, NVGcolor color);
void nvgStrokePaint(NVGcontext* ctx, NVGpaint paint);
void nvgStrokeWidth(NVGcontext* ctx, float width);
void nvgLineCap(NVGcontext* ctx, int cap);
void nvgLineJoin(NVGcontext* ctx, int join);
void nvgMiterLimit(NVGcontext* ctx, float limit);
void nvgStroke(NVGcontext* ctx);

// ---- paints: made in the current transform's space ----
NVGpaint nvgLinearGradient(NVGcontext* ctx, float sx, float sy, float ex, float ey, NVGcolor icol,
                           NVGcolor ocol);
NVGpaint nvgBoxGradient(NVGcontext* ctx, float x, float y, float w, float h, float r, float f,
                        NVGcolor icol, NVGcolor ocol);
NVGpaint nvgRadialGradient(NVGcontext* ctx, float cx, float cy, float inr, float outr,
                           NVGcolor icol, NVGcolor ocol);

// ---- scissor: under the current transform ----
void nvgScissor(NVGcontext* ctx, float x, float y, float w, float h);
// Keeps the overlap with the current scissor, as an axis-aligned rectangle in the current space.
void nvgIntersectScissor(NVGcontext* ctx, float x, float y, float w, float h);
void nvgResetScissor(NVGcontext* ctx);

// ---- fonts ----
// The face's id, or -1 when the file is missing or is not a font.
int nvgCreateFont(NVGcontext* ctx, const char* name, const char* filename);
int nvgFindFont(NVGcontext* ctx, const char* name);
void nvgFontSize(NVGcontext* ctx, float size);
void nvgFontBlur(NVGcontext* ctx, float blur);
void nvgTextLetterSpacing(NVGcontext* ctx, float spacing);
// A multiple of the font's own line height.
void nvgTextLineHeight(NVGcontext* ctx, float lineHeight);
void nvgTextAlign(NVGcontext* ctx, int align);
void nvgFontFace(NVGcontext* ctx, const char* name);

// ---- text: UTF-8; end null means up to the terminating zero ----
// Draws the text; answers the pen's x after it (x itself when nothing is drawn).
float nvgText(NVGcontext* ctx, float x, float y, const char* string, const char* end);
// Draws the text broken into rows of at most breakRowWidth.
void nvgTextBox(NVGcontext* ctx, float x, float y, float breakRowWidth, const char* string,
                const char* end);
// Writes min x, min y, max x, max y of the text as nvgText would draw it (when bounds is not
// null); answers its advance.
float nvgTextBounds(NVGcontext* ctx, float x, float y, const char* string, const char* end,
                    float* bounds);
void nvgTextBoxBounds(NVGcontext* ctx, float x, float y, float breakRowWidth, const char* string,
                      const char* end, float* bounds);
// Up to maxPositions glyphs; answers how many were written.
int nvgTextGlyphPositions(NVGcontext* ctx, float x, float y, const char* string, const char* end,
                          NVGglyphPosition* positions, int maxPositions);
// Ascender, descender (negative below the baseline) and line height of the current font
// settings; each pointer may be null.
void nvgTextMetrics(NVGcontext* ctx, float* ascender, float* descender, float* lineh);
// Up to maxRows rows; answers how many were written. Call again from the last row's next.
int nvgTextBreakLines(NVGcontext* ctx, const char* string, const char* end, float breakRowWidth,
                      NVGtextRow* rows, int maxRows);

}  // namespace vyk
