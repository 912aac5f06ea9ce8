// Ground grids: every line drawn through the grid's one line, in order, at the coordinates and
// in the colours its size, subdivisions and switches give; the line is a child, drawn once more
// by a pass over the children, and given back with the renderer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/gpu/geometry_core.h"
#include "core/scene/grid.h"
#include "core/scene/line.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::vec3;
using vyk::vec4;

// One draw of the grid's line: its two ends and their colours, as text.
std::string drawn_text(const vec3& from, const vec3& to, const vec4& from_colour, const vec4& to_colour)
{
    using R = vyk::RecordingRendererBase;
    // Expected and actual lines both pass through this function, so comparing two lists is a
    // comparison of strings, and a mismatch prints readable coordinates and colours.
    return R::arg_text(from) + " " + R::arg_text(from_colour) + " - " + R::arg_text(to) + " " + R::arg_text(to_colour);
}

// Returns null unless the grid has exactly one child and that child is a line, so a non-null
// answer also proves that no second line was added. The cast relies on the type check beside it.
vyk::Line* line_of(vyk::Grid& grid)
{
    if (grid.get_num_children() != 1)
        return nullptr;
    vyk::Node* child = grid.get_child(0);
    return child->get_type() == vyk::NODE_TYPE_LINE ? static_cast<vyk::Line*>(child) : nullptr;
}

// A grid on the heap, as nodes live, and what each draw of its line showed.
struct DrawnGrid {
    DrawnGrid()
    {
        // The fixture holds a reference of its own, which its destructor gives up by releasing the
        // grid.
        grid->add_ref();
        renderer.set_hook("vertex_buffer_gcore_draw", [this](vyk::GeometryCore* core) {
            // A store without exactly two vertices fails here and leaves the hook before anything
            // is recorded, so the reads of vertices 0 and 1 stay in range.
            ASSERT_EQ(core->get_num_vertices(), 2u);
            const vec4 a = core->get_position_4f(0);
            const vec4 b = core->get_position_4f(1);
            drawn.push_back(drawn_text({a.x, a.y, a.z}, {b.x, b.y, b.z}, core->get_color(0), core->get_color(1)));
        });
    }
    ~DrawnGrid()
    {
        // A test that ends the grid itself sets this pointer to null first. The renderer is still
        // alive here, as members are destroyed after the destructor body.
        if (grid)
            grid->release(&renderer, nullptr);
    }

    vyk::RecordingRenderer renderer;
    vyk::Grid* grid = new vyk::Grid;
    std::vector<std::string> drawn;
};

// ---- The lines a grid is expected to draw ----

const vec4 MAIN(1, 1, 0, 1);
const vec4 SUBDIVISION(0.7f, 0.7f, 0.7f, 1);
const vec4 X_AXIS(1, 0, 0, 1);
const vec4 Z_AXIS(0, 0, 1, 1);
// These are the positions in a 10 by 10 grid with 10 subdivisions, one unit apart, without the
// edges at -5 and 5 and the centre at 0, which the main lines cover.
const std::vector<float> INNER = {-4, -3, -2, -1, 1, 2, 3, 4};
// With the main lines hidden nothing covers the edges and the centre, so 10 subdivisions give 11
// lines each way.
const std::vector<float> ALL = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5};

// Collects the expected lines in drawing order. Each method appends and returns the same object,
// so the order of a chained call is the order the grid must draw in.
struct Expected {
    std::vector<std::string> lines;

    Expected& line(const vec3& from, const vec3& to, const vec4& c)
    {
        lines.push_back(drawn_text(from, to, c, c));
        return *this;
    }
    // Lines run at height 0 from -hz to hz, where hz is half the grid's size along Z, in the order
    // of the given x positions. The sibling for the other direction works alike.
    Expected& parallel_to_z(const std::vector<float>& xs, float hz, const vec4& c = SUBDIVISION)
    {
        for (float x : xs)
            line({x, 0, -hz}, {x, 0, hz}, c);
        return *this;
    }
    Expected& parallel_to_x(const std::vector<float>& zs, float hx, const vec4& c = SUBDIVISION)
    {
        for (float z : zs)
            line({-hx, 0, z}, {hx, 0, z}, c);
        return *this;
    }
    // The border, then the X axis and the Z axis.
    Expected& main_lines(float hx, float hz, const vec4& border = MAIN, const vec4& x_axis = X_AXIS,
                         const vec4& z_axis = Z_AXIS)
    {
        // Four border lines come first and the two axes last. The order counts, because the tests
        // compare whole lists and one of them relies on the Z axis being the final line.
        return line({-hx, 0, -hz}, {-hx, 0, hz}, border)
            .line({hx, 0, -hz}, {hx, 0, hz}, border)
            .line({-hx, 0, -hz}, {hx, 0, -hz}, border)
            .line({-hx, 0, hz}, {hx, 0, hz}, border)
            .line({-hx, 0, 0}, {hx, 0, 0}, x_axis)
            .line({0, 0, -hz}, {0, 0, hz}, z_axis);
    }
};

TEST(GridTest, EachSettingGivesItsLinesInOrder)
{
    const vec4 teal(0, 0.5f, 0.5f, 1), pink(1, 0.5f, 0.5f, 1), navy(0, 0, 0.5f, 1), olive(0.5f, 0.5f, 0, 1);
    const struct {
        const char* name;
        std::function<void(vyk::Grid&)> set;
        // Stored by value: the chained calls return a reference to a temporary, which is copied
        // into the table before that temporary ends.
        Expected lines;
    } cases[] = {
        // 9 + 9 subdivisions less the two centre ones, the border, the X axis, the Z axis.
        {"default", [](vyk::Grid&) {}, Expected().parallel_to_z(INNER, 5).parallel_to_x(INNER, 5).main_lines(5, 5)},
        {"main lines hidden: edges and centres are subdivision lines, no axes",
         [](vyk::Grid& g) { g.set_display_lines_options(false, true); },
         Expected().parallel_to_z(ALL, 5).parallel_to_x(ALL, 5)},
        {"subdivisions hidden", [](vyk::Grid& g) { g.set_display_lines_options(true, false); },
         Expected().main_lines(5, 5)},
        {"both hidden", [](vyk::Grid& g) { g.set_display_lines_options(false, false); }, Expected()},
        // i = 1, 3 and 4 (x = -3, 1, 3); i = 2 is skipped though it is not the centre.
        {"5 subdivisions along X", [](vyk::Grid& g) { g.set_num_subdiv(5, 10); },
         Expected().parallel_to_z({-3, 1, 3}, 5).parallel_to_x(INNER, 5).main_lines(5, 5)},
        {"no subdivisions along X", [](vyk::Grid& g) { g.set_num_subdiv(0, 10); },
         Expected().parallel_to_x(INNER, 5).main_lines(5, 5)},
        {"no subdivisions along X, main lines hidden",
         [](vyk::Grid& g) {
             // A count of 0 removes the lines parallel to Z altogether, edges and centre included,
             // while the other direction keeps its 11.
             g.set_num_subdiv(0, 10);
             g.set_display_lines_options(false, true);
         },
         Expected().parallel_to_x(ALL, 5)},
        {"negative subdivisions, main lines hidden",
         [](vyk::Grid& g) {
             // Negative counts act like 0: no lines in either direction, and no failure.
             g.set_num_subdiv(-2, -1);
             g.set_display_lines_options(false, true);
         },
         Expected()},
        {"a size and counts of its own",
         [](vyk::Grid& g) {
             // The half sizes are 2 and 4 and the step is 2 both ways. Along X that leaves just
             // the edges and the centre, covered by main lines; along Z the positions -2 and 2
             // remain as subdivisions.
             g.set_size(4, 8);
             g.set_num_subdiv(2, 4);
         },
         Expected().parallel_to_x({-2, 2}, 2).main_lines(2, 4)},
        {"colours of its own",
         [&](vyk::Grid& g) {
             // Two subdivisions fall on the edges and the centre only, so the main lines replace
             // them all and the subdivision colour must not appear.
             g.set_num_subdiv(2, 2);
             g.set_lines_color(teal.x, teal.y, teal.z, teal.w);
             g.set_main_lines_color(pink.x, pink.y, pink.z, pink.w);
             g.set_main_x_axis_color(navy.x, navy.y, navy.z, navy.w);
             g.set_main_z_axis_color(olive.x, olive.y, olive.z, olive.w);
         },
         Expected().main_lines(5, 5, pink, navy, olive)},
        {"colours of its own, main lines hidden",
         [&](vyk::Grid& g) {
             // The same counts with the main lines hidden bring out -5, 0 and 5 in each direction,
             // now in the subdivision colour.
             g.set_num_subdiv(2, 2);
             g.set_lines_color(teal.x, teal.y, teal.z, teal.w);
             g.set_display_lines_options(false, true);
         },
         Expected().parallel_to_z({-5, 0, 5}, 5, teal).parallel_to_x({-5, 0, 5}, 5, teal)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnGrid g;
        c.set(*g.grid);
        // This call draws the grid's own lines without the pass over its children, so the line is
        // not drawn an extra time and the lists match one to one.
        g.grid->_render(&g.renderer);
        EXPECT_EQ(g.drawn, c.lines.lines);
        // The line is made even when it draws nothing.
        EXPECT_NE(line_of(*g.grid), nullptr);
    }
}

TEST(GridTest, APassOverTheChildrenDrawsTheLineOnceMoreAsTheLastLineLeftIt)
{
    DrawnGrid g;
    EXPECT_EQ(g.grid->get_type(), vyk::NODE_TYPE_GRID);
    EXPECT_TRUE(g.grid->is_type_of(vyk::NODE_TYPE_OBJECT));
    g.grid->render(&g.renderer, nullptr);
    std::vector<std::string> lines = Expected().parallel_to_z(INNER, 5).parallel_to_x(INNER, 5).main_lines(5, 5).lines;
    // The child pass draws the one line as it was last placed, which is the Z axis, so the 22
    // lines are followed by a repeat of the last.
    lines.push_back(lines.back());
    EXPECT_EQ(g.drawn, lines);

    // Settings changed between renders take effect at the next one, with the same line.
    vyk::Line* line = line_of(*g.grid);
    g.drawn.clear();
    g.grid->set_display_lines_options(true, false);
    g.grid->set_size(2, 2);
    g.grid->render(&g.renderer, nullptr);
    EXPECT_EQ(line_of(*g.grid), line);
    // Six main lines plus the repeat from the child pass make 7. The size of 2 puts the first
    // border at x = -1.
    EXPECT_EQ(g.drawn.size(), 7u);
    EXPECT_EQ(g.drawn.front(), drawn_text({-1, 0, -1}, {-1, 0, 1}, MAIN, MAIN));
}

TEST(GridTest, ACleanUpGivesTheLineBackWithTheRendererAndTheNextRenderMakesANewOne)
{
    DrawnGrid g;
    g.grid->_render(&g.renderer);
    vyk::Line* line = line_of(*g.grid);
    ASSERT_NE(line, nullptr);
    // Two references are held on the line while the grid is in use; the clean-up has to drop both
    // for the line to stop being live.
    EXPECT_EQ(line->get_ref(), 2);
    EXPECT_EQ(line->get_parent(), g.grid);

    EXPECT_TRUE(g.grid->_cleanup(&g.renderer));
    EXPECT_EQ(g.grid->get_num_children(), 0u);
    EXPECT_FALSE(vyk::Node::is_live(line));
    EXPECT_EQ(g.renderer.count("vertex_buffer_gcore_kill"), 1u);

    g.drawn.clear();
    g.grid->_render(&g.renderer);
    // Only the presence of a line is checked, not a different address, since the new one may be
    // allocated where the old one stood.
    EXPECT_NE(line_of(*g.grid), nullptr);
    // 8 + 8 subdivision lines and 6 main lines, the same as a first render with default settings.
    EXPECT_EQ(g.drawn.size(), 22u);
}

// Each way a grid ends destroys its line exactly once (the address checker watches).
TEST(GridTest, EveryEndDestroysTheLineOnce)
{
    const struct {
        const char* name;
        void (*end)(vyk::Grid*, vyk::Renderer*);
        // How often the line's buffers go back through the renderer: once when the grid is
        // released or cleaned up with it, and not at all when the grid is killed or deleted,
        // though the line is destroyed in all four cases.
        size_t kills;
    } ends[] = {
        {"released", [](vyk::Grid* g, vyk::Renderer* r) { g->release(r, nullptr); }, 1},
        {"cleaned up, then released",
         [](vyk::Grid* g, vyk::Renderer* r) {
             // The clean-up already returns the line, so the release after it must find nothing
             // left to give back and the count stays at 1.
             g->cleanup(r, nullptr);
             g->release(r, nullptr);
         },
         1},
        {"killed", [](vyk::Grid* g, vyk::Renderer* r) { g->kill(r, nullptr); }, 0},
        {"deleted", [](vyk::Grid* g, vyk::Renderer*) { delete g; }, 0},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        DrawnGrid g;
        // The line is created by rendering, so without this call there would be no line whose end
        // could be checked.
        g.grid->render(&g.renderer, nullptr);
        vyk::Line* line = line_of(*g.grid);
        ASSERT_NE(line, nullptr);
        vyk::Grid* grid = g.grid;
        // Cleared before the grid is ended, so that the fixture's destructor does not release it a
        // second time.
        g.grid = nullptr;
        e.end(grid, &g.renderer);
        EXPECT_FALSE(vyk::Node::is_live(grid));
        EXPECT_FALSE(vyk::Node::is_live(line));
        EXPECT_EQ(g.renderer.count("vertex_buffer_gcore_kill"), e.kills);
    }
}

}  // namespace
