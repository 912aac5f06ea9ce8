// The demonstration drawings of the vector layer: each is a pure function of its box, the time
// and the mouse, so a caller may draw any of them alone at any place.
#include "core/gui/nvg_demo.h"

#include "core/base/math_constants.h"
#include "core/gui/nvg_widgets.h"
#include "core/gui/nvg_draw_steps.h"
#include "core/gui/nvg_wrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vyk {

using namespace nvg_steps;

namespace {

// When either argument is not a number the comparison fails and b comes back.
float max_float(float a, float b) { return a > b ? a : b; }

// The low bound is tested first, and a value that is not a number fails both tests and comes back
// unchanged.
float clamp_float(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// ---- graph ----

const int GRAPH_SAMPLES = 6;

// (A, B, C) of each sample (1 + sin(A t + cos(B t) C)) / 2.
const float GRAPH_WAVES[GRAPH_SAMPLES][3] = {
    {1.2345f, 0.33457f, 0.44f}, {0.68363f, 1.3f, 1.55f}, {1.1642f, 0.33457f, 1.24f},
    {0.56345f, 1.63f, 0.14f},   {1.6245f, 0.254f, 0.3f}, {0.345f, 0.03f, 0.6f},
};

// The smooth curve through the points: each segment leaves and enters horizontally.
void add_graph_curve(NVGcontext* ctx, const float* px, const float* py, float dx, float shift)
{
    // Starts a subpath but no new path: the caller calls nvgBeginPath first, and may add more
    // points before it fills or strokes. The shift moves the whole curve down, which lets one set
    // of samples serve both the line and its shadow.
    nvgMoveTo(ctx, px[0], py[0] + shift);
    // Both control points sit halfway between the samples, each at its own end's height, which
    // makes the joins level. With samples at x 0 and 100, both controls have x 50.
    for (int i = 1; i < GRAPH_SAMPLES; ++i)
        nvgBezierTo(ctx, px[i - 1] + dx * 0.5f, py[i - 1] + shift, px[i] - dx * 0.5f,
                    py[i] + shift, px[i], py[i] + shift);
}

// ---- paragraph ----

const char* const PARAGRAPH_TEXT =
    "This is longer chunk of text.\n  \n  Would have used lorem ipsum but she    was busy "
    "jumping over the lazy dog with the fox and all the men who came to the aid of the party.";
const char* const TOOLTIP_TEXT = "Hover your mouse over the text to see calculated caret position.";
// The number of rows fetched per call, not a limit on the paragraph: draw_paragraph_rows asks
// again until the text is used up.
const int ROWS_PER_BREAK = 3;
// In a row with more glyphs than this only the first 100 are measured, and the last of them is
// taken to reach to the row's end.
const int MAX_CARET_GLYPHS = 100;

// The row the mouse is over, if any: its 1-based number and where its badge goes.
struct HitRow {
    // Zero means that no row was hit; NVG_drawParagraph tests it before it draws the badge.
    int number = 0;
    // The badge text's right edge and vertical middle, to match the alignment set in
    // draw_line_badge.
    float badge_x = 0, badge_y = 0;
};

// Left of the row's middle the caret starts at its start, else at its end; then it snaps to
// the glyph whose split point (70 % of the way to the next glyph) lies past the mouse.
float caret_x(NVGcontext* ctx, const NVGtextRow& row, float x, float y, float mx)
{
    NVGglyphPosition glyphs[MAX_CARET_GLYPHS];
    // This first choice lasts only if no glyph's span below holds the mouse, as when it is past
    // the last split point.
    float caret = mx < x + row.width / 2 ? x : x + row.width;
    const int count =
        nvgTextGlyphPositions(ctx, x, y, row.start, row.end, glyphs, MAX_CARET_GLYPHS);
    // The spans adjoin: each runs from the previous glyph's split point up to, but not including,
    // its own, so a mouse position falls in one span at most.
    float left = x;
    for (int j = 0; j < count; ++j) {
        const float x0 = glyphs[j].x;
        // The last glyph has no successor, so the row's end closes its span.
        const float x1 = j + 1 < count ? glyphs[j + 1].x : x + row.width;
        // For glyphs starting at 100, 110 and 120 the first two splits are 107 and 117: a mouse at
        // 108 puts the caret at 110, while one at 106 leaves it at 100.
        const float split = x0 * 0.3f + x1 * 0.7f;
        if (mx >= left && mx < split)
            caret = x0;
        left = split;
    }
    return caret;
}

// Draws the rows and answers the y below the last one.
float draw_paragraph_rows(NVGcontext* ctx, float x, float y, float width, float mx, float my,
                          HitRow& hit)
{
    // Starts at zero so that it holds a value even when there is no face to take metrics from.
    float line_height = 0;
    nvgTextMetrics(ctx, nullptr, nullptr, &line_height);
    NVGtextRow rows[ROWS_PER_BREAK];
    const char* start = PARAGRAPH_TEXT;
    const char* end = PARAGRAPH_TEXT + std::strlen(PARAGRAPH_TEXT);
    int number = 0;
    int count = 0;
    // Each call breaks off up to three rows from start, and a count of zero ends the loop, either
    // at the end of the text or when no rows can be made. In the latter case y comes back as it
    // was given.
    while ((count = nvgTextBreakLines(ctx, start, end, width, rows, ROWS_PER_BREAK)) > 0) {
        for (int i = 0; i < count; ++i) {
            const NVGtextRow& row = rows[i];
            ++number;
            // The paragraph's full width counts, not the row's, so the mouse also hits a short row
            // from the empty space to its right. The lower edge is excluded, so a mouse on the
            // border between two rows hits only the lower one.
            const bool over = mx > x && mx < x + width && my >= y && my < y + line_height;
            nvgBeginPath(ctx);
            nvgRect(ctx, x, y, row.width, line_height);
            fill_color(ctx, nvgRGBA(255, 255, 255, over ? 64 : 16));
            // nvgText draws in the current fill colour, so the opaque white is set after the box's
            // faint one and before the text.
            nvgFillColor(ctx, nvgRGBA(255, 255, 255, 255));
            nvgText(ctx, x, y, row.start, row.end);
            if (over) {
                nvgBeginPath(ctx);
                nvgRect(ctx, caret_x(ctx, row, x, y, mx), y, 1, line_height);
                fill_color(ctx, nvgRGBA(255, 192, 0, 255));
                // The number counts across batches: the first row of the second batch is row 4,
                // although i is 0 again.
                hit.number = number;
                hit.badge_x = x - 10;
                hit.badge_y = y + line_height / 2;
            }
            y += line_height;
        }
        // The last row of the batch knows where the following row's text begins; without this step
        // the loop would break the same rows for ever.
        start = rows[count - 1].next;
    }
    return y;
}

// The label is measured before anything is drawn, so that the badge can be sized to it and lie
// beneath it. The face is the one the caller selected; size and alignment are changed here, and
// draw_tooltip sets its own afterwards.
void draw_line_badge(NVGcontext* ctx, const HitRow& hit)
{
    char label[16];
    std::snprintf(label, sizeof label, "%d", hit.number);
    nvgFontSize(ctx, 13);
    nvgTextAlign(ctx, NVG_ALIGN_RIGHT | NVG_ALIGN_MIDDLE);
    float b[4] = {0, 0, 0, 0};
    nvgTextBounds(ctx, hit.badge_x, hit.badge_y, label, nullptr, b);
    // Whole pixels, with 2 of padding above and below. A label 13.6 high gives 13 + 4 = 17, and
    // the corner radius is then 17 / 2 - 1 = 7 in integer division.
    const int height = static_cast<int>(b[3] - b[1]) + 4;
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, cut(b[0]) - 4, cut(b[1]) - 2, cut(b[2] - b[0]) + 8,
                   static_cast<float>(height), static_cast<float>(height / 2 - 1));
    fill_color(ctx, nvgRGBA(255, 192, 0, 255));
    nvgFillColor(ctx, nvgRGBA(32, 32, 32, 255));
    nvgText(ctx, hit.badge_x, hit.badge_y, label, nullptr);
}

// How far the mouse is from the box's centre, in box sizes along one axis. A box without extent
// on that axis (no face loaded, so no text to show) counts as near rather than dividing by zero.
float distance_in_sizes(float mouse, float low, float high)
{
    const float size = low - high;
    if (size == 0)
        return 0;
    // The size is negative for an ordinary box, and fabs drops the sign. For a box from 100 to 250
    // a mouse at 325 gives 150 / -150, so 1; a mouse on either edge gives 0.5.
    return std::fabs((mouse - (low + high) * 0.5f) / size);
}

// The tooltip fades out as the mouse comes within a box size of it.
void draw_tooltip(NVGcontext* ctx, float x, float y, float mx, float my)
{
    const float box_width = 150;
    nvgFontSize(ctx, 13);
    nvgTextAlign(ctx, NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
    nvgTextLineHeight(ctx, 1.2f);
    float b[4] = {0, 0, 0, 0};
    // Measured with the same origin, width, size and line height as the nvgTextBox call below, so
    // the panel fits the text. These settings must stay ahead of both calls.
    nvgTextBoxBounds(ctx, x, y, box_width, TOOLTIP_TEXT, nullptr, b);
    const float gx = distance_in_sizes(mx, b[0], b[2]);
    const float gy = distance_in_sizes(my, b[1], b[3]);
    // The farther axis decides. On the box's edge the distance is 0.5 and the alpha 0; from 1.5
    // box sizes off the centre it is 1. The alpha applies to all later drawing until
    // NVG_drawParagraph restores the state.
    nvgGlobalAlpha(ctx, clamp_float(max_float(gx, gy) - 0.5f, 0, 1));

    const float px = cut((b[2] + b[0]) / 2);
    nvgBeginPath(ctx);
    nvgRoundedRect(ctx, b[0] - 2, b[1] - 2, cut(b[2] - b[0]) + 4, cut(b[3] - b[1]) + 4, 3);
    // The pointer's tip is 8 above the panel's top edge and its base 3 below that edge, so the two
    // shapes overlap and show no gap.
    nvgMoveTo(ctx, px, b[1] - 10);
    nvgLineTo(ctx, px + 7, b[1] + 1);
    nvgLineTo(ctx, px - 7, b[1] + 1);
    fill_color(ctx, nvgRGBA(220, 220, 220, 255));
    nvgFillColor(ctx, nvgRGBA(0, 0, 0, 220));
    nvgTextBox(ctx, x, y, box_width, TOOLTIP_TEXT, nullptr);
}

// ---- colour wheel ----

void draw_hue_ring(NVGcontext* ctx, float cx, float cy, float r0, float r1)
{
    // The segments overlap by half a pixel so that no seam shows between them.
    const float aeps = 0.5f / r1;
    // The gradient's end points lie on the circle halfway through the ring's thickness.
    const float middle = (r0 + r1) * 0.5f;
    for (int i = 0; i < 6; ++i) {
        // Each segment spans a sixth of a turn plus the overlap at both ends: segment 1 runs from
        // just under 60 degrees to just over 120.
        const float a0 = static_cast<float>(i) / 6.0f * PI * 2.0f - aeps;
        const float a1 = (static_cast<float>(i) + 1.0f) / 6.0f * PI * 2.0f + aeps;
        nvgBeginPath(ctx);
        // Out along the inner edge and back along the outer one, in opposite directions, so that
        // the two arcs join into a single closed outline.
        nvgArc(ctx, cx, cy, r0, a0, a1, NVG_CW);
        nvgArc(ctx, cx, cy, r1, a1, a0, NVG_CCW);
        nvgClosePath(ctx);
        // The hue is the angle's share of a full turn, so neighbouring segments meet in the same
        // colour. Segment 0 starts slightly below zero, which nvgHSLA wraps round to just under 1.
        fill_paint(ctx, nvgLinearGradient(ctx, cx + std::cos(a0) * middle,
                                          cy + std::sin(a0) * middle, cx + std::cos(a1) * middle,
                                          cy + std::sin(a1) * middle,
                                          nvgHSLA(a0 / (PI * 2), 1.0f, 0.55f, 255),
                                          nvgHSLA(a1 / (PI * 2), 1.0f, 0.55f, 255)));
    }
    nvgBeginPath(ctx);
    // Each radius is half a pixel off the ring, so the stroke of width 1 touches the coloured area
    // without covering it.
    nvgCircle(ctx, cx, cy, r0 - 0.5f);
    nvgCircle(ctx, cx, cy, r1 + 0.5f);
    nvgStrokeWidth(ctx, 1.0f);
    stroke_color(ctx, nvgRGBA(0, 0, 0, 64));
}

// In the wheel's own space: centred, rotated to the hue.
void draw_hue_selector(NVGcontext* ctx, float r0, float r1)
{
    nvgStrokeWidth(ctx, 2.0f);
    nvgBeginPath(ctx);
    // The marker lies on the positive x axis, which the caller has already turned to the hue, and
    // sticks out 1 past the ring on both sides. With radii 100 and 120 it runs from 99 to 121.
    nvgRect(ctx, r0 - 1, -3, r1 - r0 + 2, 6);
    stroke_color(ctx, nvgRGBA(255, 255, 255, 192));

    nvgBeginPath(ctx);
    nvgRect(ctx, r0 - 2 - 10, -4 - 10, r1 - r0 + 4 + 20, 8 + 20);
    // The hole matches the outer edge of the marker's stroke: a line of width 2 centred at -3
    // reaches -4. The shadow therefore falls only around the marker, not inside it.
    nvgRect(ctx, r0 - 2, -4, r1 - r0 + 4, 8);
    // Winding applies to the subpath added last, so this must directly follow the inner rectangle.
    nvgPathWinding(ctx, NVG_HOLE);
    fill_paint(ctx, nvgBoxGradient(ctx, r0 - 3, -5, r1 - r0 + 6, 10, 2, 4, nvgRGBA(0, 0, 0, 128),
                                   nvgRGBA(0, 0, 0, 0)));
}

// An equilateral triangle centred on the origin, with its pure colour corner on the positive x
// axis, towards the hue marker. The caller's rotation turns it; the hue given here only picks the
// colour.
void draw_shade_triangle(NVGcontext* ctx, float r, float hue)
{
    const float ax = std::cos(120.0f / 180.0f * PI) * r;
    const float ay = std::sin(120.0f / 180.0f * PI) * r;
    const float bx = std::cos(-120.0f / 180.0f * PI) * r;
    const float by = std::sin(-120.0f / 180.0f * PI) * r;
    nvgBeginPath(ctx);
    nvgMoveTo(ctx, r, 0);
    nvgLineTo(ctx, ax, ay);
    nvgLineTo(ctx, bx, by);
    nvgClosePath(ctx);
    // The first gradient goes from the pure hue to white along one edge. The second, over the same
    // path, goes from clear to black, from that edge's middle to the opposite corner. The two
    // directions are at right angles, so the black leaves the first edge's colours as they are.
    // For r = 100 the middle is (25, 43.3) and the black corner (-50, -86.6).
    fill_paint(ctx, nvgLinearGradient(ctx, r, 0, ax, ay, nvgHSLA(hue, 1.0f, 0.5f, 255),
                                      nvgRGBA(255, 255, 255, 255)));
    fill_paint(ctx, nvgLinearGradient(ctx, (r + ax) * 0.5f, ay * 0.5f, bx, by,
                                      nvgRGBA(0, 0, 0, 0), nvgRGBA(0, 0, 0, 255)));
    stroke_color(ctx, nvgRGBA(0, 0, 0, 64));

    // A fixed spot in the triangle, scaled with it but tied to no chosen shade: for r = 100 it is
    // about (-15, 34.6).
    const float mx = std::cos(120.0f / 180.0f * PI) * r * 0.3f;
    const float my = std::sin(120.0f / 180.0f * PI) * r * 0.4f;
    nvgStrokeWidth(ctx, 2.0f);
    nvgBeginPath(ctx);
    nvgCircle(ctx, mx, my, 5);
    stroke_color(ctx, nvgRGBA(255, 255, 255, 192));

    nvgBeginPath(ctx);
    nvgRect(ctx, mx - 20, my - 20, 40, 40);
    // The hole keeps the shadow off the marker, whose stroke ends at radius 6. The gradient is
    // clear from radius 9, well inside the square.
    nvgCircle(ctx, mx, my, 7);
    nvgPathWinding(ctx, NVG_HOLE);
    fill_paint(ctx, nvgRadialGradient(ctx, mx, my, 7, 9, nvgRGBA(0, 0, 0, 64),
                                      nvgRGBA(0, 0, 0, 0)));
}

// ---- widget panel ----

void draw_widget_panel(NVGcontext* ctx)
{
    // Every position is absolute, not relative to the window drawn here, so moving the window
    // means moving each widget with it. The state shown, such as the ticked box and the slider at
    // 0.4, is constant.
    NVG_drawWindow(ctx, "Widgets `n Stuff", 50, 50, 300, 400, nullptr, nullptr);
    NVG_drawSearchBox(ctx, "Search", 60, 95, 280, 25);
    NVG_drawDropDown(ctx, "Effects", 60, 135, 280, 28);
    NVG_drawLabel(ctx, "Login", 60, 180, 280, 20, nullptr);
    NVG_drawEditBox(ctx, "Email", 60, 205, 280, 28);
    NVG_drawEditBox(ctx, "Password", 60, 240, 280, 28);
    NVG_drawCheckBox(ctx, "Remember me", 60, 278, 140, 28, true, nullptr, nullptr);
    NVG_drawButton(ctx, 0xE740, "Sign in", 198, 278, 140, 28, nvgRGBA(0, 96, 128, 255));
    NVG_drawLabel(ctx, "Diameter", 60, 323, 280, 20, nullptr);
    NVG_drawEditBoxNum(ctx, "123.00", "px", 240, 348, 100, 28);
    NVG_drawSlider(ctx, 0.4f, 60, 348, 170, 28, nullptr);
    NVG_drawButton(ctx, 0xE729, "Delete", 60, 403, 160, 28, nvgRGBA(128, 16, 8, 255));
    NVG_drawButton(ctx, 0, "Cancel", 230, 403, 110, 28, nvgRGBA(0, 0, 0, 0));
}

}  // namespace

void NVG_drawGraph(NVGcontext* ctx, float x, float y, float w, float h, float t)
{
    // Six samples leave five gaps; this divisor must stay one less than GRAPH_SAMPLES for the last
    // sample to land on the right edge.
    const float dx = w / 5.0f;
    float px[GRAPH_SAMPLES];
    float py[GRAPH_SAMPLES];
    for (int k = 0; k < GRAPH_SAMPLES; ++k) {
        const float* wave = GRAPH_WAVES[k];
        // The sine's range of -1 to 1 becomes 0 to 1.
        const float sample = (1 + std::sin(t * wave[0] + std::cos(t * wave[1]) * wave[2])) * 0.5f;
        px[k] = x + static_cast<float>(k) * dx;
        // Samples use the upper 80 % of the box, and a larger one lies lower, as y grows
        // downwards. With y = 0 and h = 100 a sample of 0.5 lands at 40.
        py[k] = y + h * sample * 0.8f;
    }

    nvgBeginPath(ctx);
    add_graph_curve(ctx, px, py, dx, 0);
    // Two more corners along the bottom turn the open curve into an area that can be filled.
    nvgLineTo(ctx, x + w, y + h);
    nvgLineTo(ctx, x, y + h);
    fill_paint(ctx, nvgLinearGradient(ctx, x, y, x, y + h, nvgRGBA(0, 160, 192, 0),
                                      nvgRGBA(0, 160, 192, 64)));

    nvgStrokeWidth(ctx, 3.0f);
    nvgBeginPath(ctx);
    // The shadow is the same curve 2 lower, drawn first so that the line covers part of it.
    add_graph_curve(ctx, px, py, dx, 2);
    stroke_color(ctx, nvgRGBA(0, 0, 0, 32));
    nvgBeginPath(ctx);
    add_graph_curve(ctx, px, py, dx, 0);
    stroke_color(ctx, nvgRGBA(0, 160, 192, 255));

    for (int k = 0; k < GRAPH_SAMPLES; ++k) {
        // Each shadow needs a path of its own because its gradient has its own centre; the dots
        // below share one colour and so one path. The square reaches 10 from that centre, past the
        // gradient's outer radius of 8, so its edges do not show.
        nvgBeginPath(ctx);
        nvgRect(ctx, px[k] - 10, py[k] - 10 + 2, 20, 20);
        fill_paint(ctx, nvgRadialGradient(ctx, px[k], py[k] + 2, 3.0f, 8.0f,
                                          nvgRGBA(0, 0, 0, 32), nvgRGBA(0, 0, 0, 0)));
    }
    nvgBeginPath(ctx);
    for (int k = 0; k < GRAPH_SAMPLES; ++k)
        nvgCircle(ctx, px[k], py[k], 4.0f);
    fill_color(ctx, nvgRGBA(0, 160, 192, 255));
    nvgBeginPath(ctx);
    for (int k = 0; k < GRAPH_SAMPLES; ++k)
        nvgCircle(ctx, px[k], py[k], 2.0f);
    fill_color(ctx, nvgRGBA(220, 220, 220, 255));

    // No state is saved here, so the width is put back to NanoVG's default by hand; the fill and
    // stroke colours stay changed for the caller.
    nvgStrokeWidth(ctx, 1.0f);
}

void NVG_drawEyes(NVGcontext* ctx, float x, float y, float w, float h, float mx, float my, float t)
{
    // The radii of one eye, from the box of the pair. At w = 150 each eye is 69 wide, which leaves
    // a gap of 12 between them.
    const float ex = w * 0.23f;
    const float ey = h * 0.5f;
    const float lx = x + ex;
    const float ly = y + ey;
    const float rx = x + w - ex;
    const float ry = y + ey;
    const float br = std::min(ex, ey) * 0.5f;
    // The high even power is close to 0 except where the sine nears 1 or -1, so the eyes stay open
    // and shut briefly, once in every 2 pi of t. At the peak the factor is 0.2, so the pupils
    // never vanish.
    const float blink = 1 - std::pow(std::sin(t * 0.5f), 200.0f) * 0.8f;

    nvgBeginPath(ctx);
    nvgEllipse(ctx, lx + 3.0f, ly + 16.0f, ex, ey);
    nvgEllipse(ctx, rx + 3.0f, ry + 16.0f, ex, ey);
    fill_paint(ctx, nvgLinearGradient(ctx, x, y + h * 0.5f, x + w * 0.1f, y + h,
                                      nvgRGBA(0, 0, 0, 32), nvgRGBA(0, 0, 0, 16)));
    nvgBeginPath(ctx);
    nvgEllipse(ctx, lx, ly, ex, ey);
    nvgEllipse(ctx, rx, ry, ex, ey);
    fill_paint(ctx, nvgLinearGradient(ctx, x, y + h * 0.25f, x + w * 0.1f, y + h,
                                      nvgRGBA(220, 220, 220, 255), nvgRGBA(128, 128, 128, 255)));

    // Both pupils look the same way, as the right eye sees the mouse; a flat eye looks ahead.
    float dx = 0;
    float dy = 0;
    if (ex != 0 && ey != 0) {
        // A mouse ten eye radii away counts as a full look to the side.
        dx = (mx - rx) / (ex * 10);
        dy = (my - ry) / (ey * 10);
        const float d = std::sqrt(dx * dx + dy * dy);
        // Longer looks are cut to length 1 with their direction kept: (2, 0) becomes (1, 0).
        // Shorter ones stay, so the pupils follow a near mouse gradually.
        if (d > 1.0f) {
            dx /= d;
            dy /= d;
        }
    }
    // Limits the pupil's travel to 0.4 of the eye's half width and half of its half height.
    dx *= ex * 0.4f;
    dy *= ey * 0.5f;
    const float centres[2][2] = {{lx, ly}, {rx, ry}};
    for (const auto& c : centres) {
        nvgBeginPath(ctx);
        // As the lid closes the pupil flattens and sinks: with ey = 50 and the factor at 0.2 it is
        // 10 lower and a fifth as high.
        nvgEllipse(ctx, c[0] + dx, c[1] + dy + ey * 0.25f * (1 - blink), br, br * blink);
        fill_color(ctx, nvgRGBA(32, 32, 32, 255));
    }
    // The gloss goes over the pupils, so it needs a second pass after them.
    for (const auto& c : centres) {
        nvgBeginPath(ctx);
        nvgEllipse(ctx, c[0], c[1], ex, ey);
        fill_paint(ctx, nvgRadialGradient(ctx, c[0] - ex * 0.25f, c[1] - ey * 0.5f, ex * 0.1f,
                                          ex * 0.75f, nvgRGBA(255, 255, 255, 128),
                                          nvgRGBA(255, 255, 255, 0)));
    }
}

// The height parameter has no name because the rows decide how tall the paragraph gets. The save
// and restore keep the font settings and the tooltip's alpha from reaching later drawing.
void NVG_drawParagraph(NVGcontext* ctx, float x, float y, float w, float, float mx, float my)
{
    nvgSave(ctx);
    nvgFontSize(ctx, 18.0f);
    nvgFontFace(ctx, "sans");
    nvgTextAlign(ctx, NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
    HitRow hit;
    const float below = draw_paragraph_rows(ctx, x, y, w, mx, my, hit);
    if (hit.number > 0)
        draw_line_badge(ctx, hit);
    // Drawn last, as its global alpha would fade the rows and the badge too.
    draw_tooltip(ctx, x, below + 20, mx, my);
    nvgRestore(ctx);
}

void NVG_drawColorwheel(NVGcontext* ctx, float x, float y, float w, float h, float t)
{
    // Swings between -1 and 1. A negative hue stays consistent: -0.25 turns the marker back by 90
    // degrees, and nvgHSLA wraps it to 0.75, the ring's colour at that place.
    const float hue = std::sin(t * 0.12f);
    const float cx = x + w * 0.5f;
    const float cy = y + h * 0.5f;
    // A margin of 5 is left around the ring, which is 20 thick. In a 250 by 250 box the radii are
    // 120 and 100, and the triangle's is 94.
    const float r1 = std::min(w, h) * 0.5f - 5.0f;
    const float r0 = r1 - 20.0f;
    nvgSave(ctx);
    draw_hue_ring(ctx, cx, cy, r0, r1);

    nvgSave(ctx);
    // Moving the origin before rotating makes the marker and triangle turn about the wheel's
    // centre.
    nvgTranslate(ctx, cx, cy);
    nvgRotate(ctx, hue * PI * 2);
    draw_hue_selector(ctx, r0, r1);
    draw_shade_triangle(ctx, r0 - 6, hue);
    nvgRestore(ctx);

    nvgRestore(ctx);
}

void NVG_drawCaps(NVGcontext* ctx, float x, float y, float width)
{
    const int caps[3] = {NVG_BUTT, NVG_ROUND, NVG_SQUARE};
    nvgSave(ctx);
    nvgStrokeWidth(ctx, 8.0f);

    nvgBeginPath(ctx);
    // Wider than the inner box by 4 on each side, half the stroke width: round and square caps
    // reach this edge, while butt caps end at the inner one.
    nvgRect(ctx, x - 4, y, width + 8, 40);
    fill_color(ctx, nvgRGBA(255, 255, 255, 32));
    nvgBeginPath(ctx);
    nvgRect(ctx, x, y, width, 40);
    fill_color(ctx, nvgRGBA(255, 255, 255, 32));

    for (int i = 0; i < 3; ++i) {
        const float line_y = y + static_cast<float>(i) * 10 + 5;
        nvgLineCap(ctx, caps[i]);
        nvgBeginPath(ctx);
        nvgMoveTo(ctx, x, line_y);
        nvgLineTo(ctx, x + width, line_y);
        stroke_color(ctx, nvgRGBA(0, 0, 0, 255));
    }
    nvgRestore(ctx);
}

void NVG_drawScissor(NVGcontext* ctx, float x, float y, float t)
{
    nvgSave(ctx);
    nvgTranslate(ctx, x, y);
    nvgRotate(ctx, 5.0f / 180.0f * PI);
    nvgBeginPath(ctx);
    nvgRect(ctx, -20, -20, 60, 40);
    fill_color(ctx, nvgRGBA(255, 0, 0, 255));
    // The scissor is kept with the transform current at this call, so it stays with the red
    // rectangle when the origin moves and turns below.
    nvgScissor(ctx, -20, -20, 60, 40);

    nvgTranslate(ctx, 40, 0);
    nvgRotate(ctx, t);
    // The whole moving rectangle, faint, to show what the scissor takes away.
    nvgSave(ctx);
    // Lifted only inside this inner save; the restore brings the red rectangle's scissor back for
    // the intersection.
    nvgResetScissor(ctx);
    nvgBeginPath(ctx);
    nvgRect(ctx, -20, -10, 60, 30);
    fill_color(ctx, nvgRGBA(255, 128, 0, 64));
    nvgRestore(ctx);

    // NanoVG's scissor is always one rectangle. When the earlier one is turned differently, its
    // extent in the current space is used, so the cut follows this rectangle's axes.
    nvgIntersectScissor(ctx, -20, -10, 60, 30);
    nvgBeginPath(ctx);
    nvgRect(ctx, -20, -10, 60, 30);
    fill_color(ctx, nvgRGBA(255, 128, 0, 255));
    nvgRestore(ctx);
}

void NVG_drawLines(NVGcontext* ctx, float x, float y, float w, float, float t)
{
    const float pad = 5.0f;
    // One ninth of the width, less the padding on both sides: 600 gives about 56.7.
    const float s = w / 9.0f - pad * 2;
    const int caps[3] = {NVG_BUTT, NVG_ROUND, NVG_SQUARE};
    const int joins[3] = {NVG_MITER, NVG_ROUND, NVG_BEVEL};
    // The middle segment is fixed, and the outer two swing about its ends in opposite directions,
    // so the joins pass through every angle.
    const float points[4][2] = {
        {-s * 0.25f + std::cos(t * 0.3f) * s * 0.5f, std::sin(t * 0.3f) * s * 0.5f},
        {-s * 0.25f, 0},
        {s * 0.25f, 0},
        {s * 0.25f + std::cos(-t * 0.3f) * s * 0.5f, std::sin(-t * 0.3f) * s * 0.5f},
    };
    auto add_polyline = [&](float fx, float fy) {
        nvgBeginPath(ctx);
        nvgMoveTo(ctx, fx + points[0][0], fy + points[0][1]);
        for (int k = 1; k < 4; ++k)
            nvgLineTo(ctx, fx + points[k][0], fy + points[k][1]);
    };

    nvgSave(ctx);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The caps change every three cells and the joins within them: i = 1, j = 2 is cell 5,
            // the round cap with the bevel join.
            const float fx = x + s * 0.5f + static_cast<float>(i * 3 + j) / 9.0f * w + pad;
            const float fy = y - s * 0.5f + pad;
            nvgLineCap(ctx, caps[i]);
            nvgLineJoin(ctx, joins[j]);
            nvgStrokeWidth(ctx, s * 0.3f);
            add_polyline(fx, fy);
            stroke_color(ctx, nvgRGBA(0, 0, 0, 160));

            // The thin line traces the bare path over the wide stroke, so plain ends and joins are
            // set for it; the next round sets its own again.
            nvgLineCap(ctx, NVG_BUTT);
            nvgLineJoin(ctx, NVG_BEVEL);
            nvgStrokeWidth(ctx, 1.0f);
            add_polyline(fx, fy);
            stroke_color(ctx, nvgRGBA(0, 192, 255, 255));
        }
    }
    nvgRestore(ctx);
}

void NVG_drawWidths(NVGcontext* ctx, float x, float y, float width)
{
    nvgSave(ctx);
    nvgStrokeColor(ctx, nvgRGBA(0, 0, 0, 255));
    for (int i = 0; i < 20; ++i) {
        // Widths run from 0.05 to 1.95 in steps of 0.1.
        nvgStrokeWidth(ctx, (static_cast<float>(i) + 0.5f) * 0.1f);
        nvgBeginPath(ctx);
        nvgMoveTo(ctx, x, y);
        nvgLineTo(ctx, x + width, y + width * 0.3f);
        nvgStroke(ctx);
        y += 10;
    }
    nvgRestore(ctx);
}

namespace nvg {

// The window's size meets the layout's constants in whole pixels, as the layout was made.
bool render_demo(int width, int height, int mouse_x, int mouse_y, float t)
{
    // Without a context nothing is drawn and no frame is begun.
    NVGcontext* ctx = context_of_caller();
    if (!ctx)
        return false;
    const float mx = static_cast<float>(mouse_x);
    const float my = static_cast<float>(mouse_y);
    // Resets NanoVG's drawing state, and nvgEndFrame submits what was recorded, so all the drawing
    // must stay between the two. Later drawings cover earlier ones, which puts the widget panel on
    // top.
    nvgBeginFrame(ctx, static_cast<float>(width), static_cast<float>(height), 1.0f);
    NVG_drawEyes(ctx, static_cast<float>(width - 250), 50, 150, 100, mx, my, t);
    NVG_drawGraph(ctx, 0, static_cast<float>(height / 2), static_cast<float>(width),
                  static_cast<float>(height / 2), t);
    NVG_drawParagraph(ctx, static_cast<float>(width - 450), 50, 150, 100, mx, my);
    NVG_drawColorwheel(ctx, static_cast<float>(width - 300), static_cast<float>(height - 300),
                       250, 250, t);
    NVG_drawLines(ctx, 120, static_cast<float>(height - 50), 600, 50, t);
    NVG_drawWidths(ctx, 10, 50, 30);
    NVG_drawCaps(ctx, 10, 300, 30);
    nvgSave(ctx);
    draw_widget_panel(ctx);
    nvgRestore(ctx);
    nvgEndFrame(ctx);
    return true;
}

// Begins no frame of its own: the caller must have one open, and can combine this with other
// drawing in it. Without a context it does nothing.
void demo_graph_draw(float x, float y, float w, float h, float t)
{
    if (NVGcontext* ctx = context_of_caller())
        NVG_drawGraph(ctx, x, y, w, h, t);
}

// Also draws into the caller's open frame; the mouse must be in the same coordinates as the box.
void demo_eyes_draw(float x, float y, float w, float h, float mouse_x, float mouse_y, float t)
{
    if (NVGcontext* ctx = context_of_caller())
        NVG_drawEyes(ctx, x, y, w, h, mouse_x, mouse_y, t);
}

}  // namespace nvg

}  // namespace vyk
