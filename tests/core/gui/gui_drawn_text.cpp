/*
 * Reads the text of a rendered ImGui frame back by matching vertex texture coordinates against the
 * glyphs of the first font in the atlas. drawn_lists turns the draw data into one DrawnList per
 * draw list, and the window queries call it afresh each time, filtering by owner. Rebuilding text
 * needs the font's metrics to see lines and gaps, while a search compares characters alone.
 * ImGui's draw data holds from Render to the next NewFrame, so queries belong between the two.
 */
#include "tests/core/gui/gui_drawn_text.h"

#include <imgui.h>

#include <cmath>
#include <map>
#include <utility>

namespace vyk {
namespace test {

namespace {

// A glyph's quad is four vertices whose texture corners are the glyph's, in ImGui's order:
// (u0, v0), (u1, v0), (u1, v1), (u0, v1).
const ImFontGlyph* glyph_at(const std::multimap<std::pair<float, float>, const ImFontGlyph*>& by_corner,
                            const ImDrawVert* v)
{
    // Glyphs may share a top-left corner, so each candidate's other three corners are checked too.
    // Exact float comparison works because ImGui copies the glyph's coordinates into the vertices.
    auto range = by_corner.equal_range({v[0].uv.x, v[0].uv.y});
    for (auto it = range.first; it != range.second; ++it) {
        const ImFontGlyph* g = it->second;
        if (v[1].uv.x == g->U1 && v[1].uv.y == g->V0 && v[2].uv.x == g->U1 && v[2].uv.y == g->V1 &&
            v[3].uv.x == g->U0 && v[3].uv.y == g->V1)
            return g;
    }
    return nullptr;
}

struct Placed {
    DrawnGlyph glyph;
    float origin_x, origin_y, advance;
};

std::vector<Placed> placed_glyphs(const DrawnList& list)
{
    // Rebuilt from the glyphs with the font's metrics.
    std::vector<Placed> placed;
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (const DrawnGlyph& g : list.glyphs) {
        const ImFontGlyph* fg = font->FindGlyphNoFallback(static_cast<ImWchar>(g.character));
        if (!fg)
            continue;
        // The quad starts at the pen position plus the glyph's own offset. Taking the offset off
        // gives tall and low letters of one line the same origin_y. The metrics are unscaled, so
        // this fits text drawn at the font's own size.
        placed.push_back({g, g.x - fg->X0, g.y - fg->Y0, fg->AdvanceX});
    }
    return placed;
}

}  // namespace

std::string DrawnList::text() const
{
    std::string out;
    const std::vector<Placed> placed = placed_glyphs(*this);
    for (size_t i = 0; i < placed.size(); ++i) {
        if (i > 0) {
            const Placed& prev = placed[i - 1];
            // Spaces leave no quad and show only as a gap: with origin 10 and advance 7, a next
            // origin of 17 joins on, while 24 leaves 7 pixels and adds a space.
            if (std::fabs(placed[i].origin_y - prev.origin_y) > 0.5f)
                out += '\n';
            else if (placed[i].origin_x - (prev.origin_x + prev.advance) > 2.0f)
                out += ' ';
        }
        out += placed[i].glyph.character;
    }
    return out;
}

bool DrawnList::find(const std::string& text, float* x, float* y) const
{
    // The glyph list holds no spaces, so "Open file" is searched as "Openfile" and may also match
    // across word or line breaks.
    std::string wanted;
    for (char c : text)
        if (c != ' ')
            wanted += c;
    if (wanted.empty())
        return false;
    for (size_t start = 0; start + wanted.size() <= glyphs.size(); ++start) {
        size_t k = 0;
        while (k < wanted.size() && glyphs[start + k].character == wanted[k])
            ++k;
        if (k == wanted.size()) {
            *x = glyphs[start].x;
            *y = glyphs[start].y;
            return true;
        }
    }
    return false;
}

std::vector<DrawnList> drawn_lists(ImDrawData* data)
{
    if (!data)
        data = ImGui::GetDrawData();
    std::vector<DrawnList> lists;
    if (!data)
        return lists;
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::multimap<std::pair<float, float>, const ImFontGlyph*> by_corner;
    // Invisible glyphs draw no quad, and codes from 128 up would not fit the plain char kept in
    // DrawnGlyph.
    for (const ImFontGlyph& g : font->Glyphs)
        if (g.Visible && g.Codepoint < 128)
            by_corner.insert({{g.U0, g.V0}, &g});
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        DrawnList drawn;
        drawn.owner = list->_OwnerName ? list->_OwnerName : "";
        const ImDrawVert* v = list->VtxBuffer.Data;
        // Shapes with any number of vertices may precede a glyph, so a miss moves on by one
        // vertex: after a five-vertex shape, the glyph is found at 5 and the scan resumes at 9.
        for (int i = 0; i + 4 <= list->VtxBuffer.Size;) {
            if (const ImFontGlyph* g = glyph_at(by_corner, v + i)) {
                drawn.glyphs.push_back({static_cast<char>(g->Codepoint), v[i].pos.x, v[i].pos.y});
                i += 4;
            } else {
                ++i;
            }
        }
        lists.push_back(std::move(drawn));
    }
    return lists;
}

std::string drawn_text(const std::string& window)
{
    std::string out;
    for (const DrawnList& list : drawn_lists())
        if (list.owner.compare(0, window.size(), window) == 0)
            out += list.text() + "\n";
    return out;
}

bool drawn_text_position(const std::string& window, const std::string& text, float* x, float* y)
{
    for (const DrawnList& list : drawn_lists())
        if (list.owner.compare(0, window.size(), window) == 0 && list.find(text, x, y))
            return true;
    return false;
}

}  // namespace test
}  // namespace vyk
