// The vertex-pool module on a headless window: the bulk updates from Python sequences (held to
// the pool and to the whole vertices the sequence holds, every number converted before any is
// written, nothing read of the object for a pool that does not exist, no reference kept), the
// pool's own vertices one by one, points drawn after bulk and mapped writes, and the answers for
// ids that name nothing.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/capi/capi_renderer.h"
#include "host/capi/capi_vertex_pool_sized.h"
#include "plugins/python27/py_lib_vertex_pool.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_colour_view_gl.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_vertex_pool_test {

using py_outcome::outcome_of;

// The usage text of each row, "" for the rows named nowhere in `docs`.
void expect_docs(const PyMethodDef* rows, const std::map<std::string, std::string>& docs)
{
    size_t documented = 0;
    for (const PyMethodDef* row = rows; row->ml_name; ++row) {
        const auto found = docs.find(row->ml_name);
        documented += found != docs.end();
        EXPECT_EQ(row->ml_doc, found != docs.end() ? found->second : "") << row->ml_name;
    }
    EXPECT_EQ(documented, docs.size());
}

constexpr size_t RECORD_FLOATS = 16;
constexpr size_t POOL_VERTICES = 4;

class PyLibVertexPoolTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(python_test::run("import sys, kq_vertex_pool as vp\n"
                                     "p = vp.create(4)\n"));
        pool_id = std::stoi(python_test::global_repr("p"));
        ASSERT_GT(pool_id, 0);
    }

    // The pool's records, each of 16 floats, as they are now.
    std::vector<float> records() const
    {
        size_t count = 0;
        const float* floats = qoz::capi::vertex_pool_write_vertex_buffer(0, pool_id, &count);
        EXPECT_EQ(count, POOL_VERTICES);
        return floats ? std::vector<float>(floats, floats + count * RECORD_FLOATS)
                      : std::vector<float>();
    }

    // Every float of every record set to a value of its own: 100 * vertex + float.
    void mark_records() const
    {
        size_t count = 0;
        float* floats = qoz::capi::vertex_pool_write_vertex_buffer(0, pool_id, &count);
        ASSERT_NE(floats, nullptr);
        for (size_t i = 0; i < count * RECORD_FLOATS; ++i)
            floats[i] = static_cast<float>(100 * (i / RECORD_FLOATS) + i % RECORD_FLOATS);
    }

    int pool_id = 0;
};

// The marked records with vertex v's four floats from `first` set to `values`.
struct Write {
    size_t vertex;
    size_t first;
    std::vector<float> values;
};

std::vector<float> marked_with(const std::vector<Write>& writes)
{
    std::vector<float> floats(POOL_VERTICES * RECORD_FLOATS);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = static_cast<float>(100 * (i / RECORD_FLOATS) + i % RECORD_FLOATS);
    for (const Write& w : writes)
        for (size_t k = 0; k < w.values.size(); ++k)
            floats[w.vertex * RECORD_FLOATS + w.first + k] = w.values[k];
    return floats;
}

constexpr size_t POSITION = 0;
constexpr size_t COLOR = 12;

TEST_F(PyLibVertexPoolTest, BulkUpdatesWriteWholeVerticesWithinThePoolOrNothing)
{
    const struct Case {
        const char* call;
        const char* outcome;
        std::vector<Write> writes;
    } cases[] = {
        {"vp.update_vertices_position(p, 2, [1, 2, 3, 4, 5, 6, 7, 8])", "None",
         {{0, POSITION, {1, 2, 3, 4}}, {1, POSITION, {5, 6, 7, 8}}}},
        {"vp.update_vertices_color(p, 2, (0.5, 0.25, 0.125, 1, 2, 3, 4, 5))", "None",
         {{0, COLOR, {0.5f, 0.25f, 0.125f, 1}}, {1, COLOR, {2, 3, 4, 5}}}},
        // Any iterable is read as the sequence of its items.
        {"vp.update_vertices_position(p, 1, range(-4, 0))", "None",
         {{0, POSITION, {-4, -3, -2, -1}}}},
        {"vp.update_vertices_color(p, 0, [1, 2, 3, 4])", "None", {}},
        {"vp.update_vertices_position(p, 1000, [float(i) for i in range(4000)])", "None",
         {{0, POSITION, {0, 1, 2, 3}},
          {1, POSITION, {4, 5, 6, 7}},
          {2, POSITION, {8, 9, 10, 11}},
          {3, POSITION, {12, 13, 14, 15}}}},
        // N is unsigned: -1 reads as the largest count, held to the pool.
        {"vp.update_vertices_color(p, -1, [9] * 20)", "None",
         {{0, COLOR, {9, 9, 9, 9}},
          {1, COLOR, {9, 9, 9, 9}},
          {2, COLOR, {9, 9, 9, 9}},
          {3, COLOR, {9, 9, 9, 9}}}},
        {"vp.update_vertices_position(p, 2, [1, 2, 3, 4, 5, 6])", "None",
         {{0, POSITION, {1, 2, 3, 4}}}},
        {"vp.update_vertices_position(p, 2, [1, 2, 3])", "None", {}},
        {"vp.update_vertices_position(p, 2, [])", "None", {}},
        {"vp.update_vertices_position(p, 2, [1, 2, 3, 4, 5, 'x', 7, 8])",
         "TypeError: must be real number, not str", {}},
        {"vp.update_vertices_color(p, 2, [1, 2, 3, 4, 5, 6, 7, None])",
         "TypeError: must be real number, not NoneType", {}},
        // Items past the vertices written are not converted.
        {"vp.update_vertices_position(p, 1, [1, 2, 3, 4, 'x'])", "None",
         {{0, POSITION, {1, 2, 3, 4}}}},
        {"vp.update_vertices_position(p, 2, 7)", "TypeError: expected a sequence", {}},
        {"vp.update_vertices_color(p, 0, 7)", "TypeError: expected a sequence", {}},
        {"vp.update_vertices_position(p, 2)",
         "TypeError: function takes exactly 3 arguments (2 given)", {}},
        {"vp.update_vertices_position(p, 'x', [1, 2, 3, 4])",
         "TypeError: 'str' object cannot be interpreted as an integer", {}},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(mark_records());
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
        EXPECT_EQ(records(), marked_with(c.writes)) << c.call;
    }
}

// A count past the pool is held to it, and says so in the log; a count within it logs nothing.
TEST_F(PyLibVertexPoolTest, ACountPastThePoolIsLogged)
{
    const auto logged = [](LogCapture& log) {
        size_t found = 0;
        for (const std::string& line : log.lines())
            found += line.find("update_vertices_color: 1000 vertices asked of vertex pool") !=
                     std::string::npos;
        return found;
    };
    LogCapture log;
    ASSERT_TRUE(python_test::run("vp.update_vertices_color(p, 4, [0.5] * 16)\n"));
    EXPECT_EQ(logged(log), 0u);
    ASSERT_TRUE(python_test::run("vp.update_vertices_color(p, 1000, [0.5] * 16)\n"));
    EXPECT_EQ(logged(log), 1u);
}

// A pool that does not exist fails the call with a SystemError that names the function and
// the pool, before anything of the object is read.
TEST_F(PyLibVertexPoolTest, ABulkUpdateOfNoPoolFailsBeforeReadingTheObject)
{
    ASSERT_TRUE(python_test::run("class Probe:\n"
                                 "    touched = False\n"
                                 "    def __iter__(self):\n"
                                 "        Probe.touched = True\n"
                                 "        return iter([1, 2, 3, 4])\n"
                                 "    def __len__(self):\n"
                                 "        Probe.touched = True\n"
                                 "        return 4\n"));
    for (const char* name : {"update_vertices_position", "update_vertices_color"}) {
        const std::string call = std::string("vp.") + name + "(p + 999, 1, Probe())";
        const std::string error = std::string("SystemError: kq_vertex_pool.") + name + ": no "
                                  "vertex pool " + std::to_string(pool_id + 999) +
                                  " in the current window";
        EXPECT_EQ(outcome_of(call), error);
        EXPECT_EQ(outcome_of(std::string("vp.") + name + "(p + 999, 1, 7)"), error);
    }
    EXPECT_EQ(outcome_of("Probe.touched"), "False");
}

// An item's conversion may run script code that shortens the list being read: only the items
// still there are read, and only whole vertices are written.
TEST_F(PyLibVertexPoolTest, AListShortenedWhileItsItemsConvertIsNotReadPastItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(mark_records());
    ASSERT_TRUE(python_test::run("class Shrinker:\n"
                                 "    def __float__(self):\n"
                                 "        del items[6:]\n"
                                 "        return 0.5\n"
                                 "items = [Shrinker(), 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]\n"
                                 "vp.update_vertices_position(p, 3, items)\n"));
    EXPECT_EQ(records(), marked_with({{0, POSITION, {0.5f, 2, 3, 4}}}));
}

// Reading an argument may run script code that kills the pool and makes another of its size,
// which may take the freed records: the pool is looked up again after every value is read, so
// neither it nor the new pool is written. Under the address checker a write into the freed
// records is reported.
TEST_F(PyLibVertexPoolTest, AnArgumentThatKillsThePoolWhileItIsReadWritesNothing)
{
    ASSERT_TRUE(python_test::run("import kq_node\n"
                                 "def kill_p():\n"
                                 "    global q\n"
                                 "    if q is None:\n"
                                 "        kq_node.kill(p)\n"
                                 "        q = vp.create(4)\n"
                                 "class Number:\n"
                                 "    def __float__(self):\n"
                                 "        kill_p()\n"
                                 "        return 0.5\n"
                                 "    def __index__(self):\n"
                                 "        kill_p()\n"
                                 "        return 2\n"
                                 "class Items:\n"
                                 "    def __len__(self):\n"
                                 "        return 8\n"
                                 "    def __getitem__(self, i):\n"
                                 "        if i >= 8:\n"
                                 "            raise IndexError\n"
                                 "        if i == 5:\n"
                                 "            kill_p()\n"
                                 "        return float(i)\n"
                                 "def untouched(pool):\n"
                                 "    return all(vp.vertex_get_position(pool, i) == (0, 0, 0, 1) and\n"
                                 "               vp.vertex_get_color(pool, i) == (0, 0, 0, 1)\n"
                                 "               for i in range(4))\n"));
    const struct {
        const char* call;  // on p, which the call kills, making q
        const char* outcome;
    } cases[] = {
        {"vp.update_vertices_position(p, 2, [1, 2, 3, 4, Number(), 6, 7, 8])", "None"},
        {"vp.update_vertices_color(p, 2, [1, 2, 3, 4, 5, 6, 7, Number()])", "None"},
        {"vp.update_vertices_position(p, 2, Items())", "None"},
        {"vp.update_vertices_color(p, 2, Items())", "None"},
        {"vp.update_vertices_position(p, Number(), [1] * 8)", "SystemError"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(python_test::run("q = None\np = vp.create(4)\n"));
        const std::string outcome = outcome_of(c.call);
        EXPECT_EQ(outcome.substr(0, outcome.find(':')), c.outcome) << c.call;
        EXPECT_EQ(outcome_of("q is not None and untouched(q)"), "True") << c.call;
    }
}

// The sequence, the view made of it and every item keep the references they had, whether the
// call wrote, stopped short or failed on an item.
TEST_F(PyLibVertexPoolTest, BulkUpdatesKeepNoReference)
{
    ASSERT_TRUE(python_test::run(
        "items = [float(i) + 0.5 for i in range(8)]\n"
        "as_list = list(items) + ['x']\n"
        "as_tuple = tuple(items[:6])\n"
        "def counts():\n"
        "    return [sys.getrefcount(o) for o in [as_list, as_tuple] + as_list]\n"
        "before = counts()\n"
        "for _ in range(100):\n"
        "    vp.update_vertices_position(p, 2, as_list)\n"
        "    vp.update_vertices_color(p, 1000, as_tuple)\n"
        "    vp.update_vertices_color(p, 0, as_list)\n"
        "    try:\n"
        "        vp.update_vertices_position(p, 3, as_list)\n"
        "    except TypeError:\n"
        "        pass\n"
        "    vp.update_vertices_position(p, 2, iter(as_tuple))\n"
        "after = counts()\n"));
    EXPECT_EQ(outcome_of("after == before"), "True") << python_test::global_repr("before")
                                                    << python_test::global_repr("after");
}

TEST_F(PyLibVertexPoolTest, OwnVerticesRoundTripAndIdsThatNameNothingGiveZeros)
{
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"vp.vertex_set_position(p, 1, 1.5, -2, 3, 4)", "None"},
        // The pool keeps no w: it reads 1.
        {"vp.vertex_get_position(p, 1)", "(1.5, -2.0, 3.0, 1.0)"},
        {"vp.vertex_set_color(p, 2, 0.25, 0.5, 0.75, 1)", "None"},
        {"vp.vertex_get_color(p, 2)", "(0.25, 0.5, 0.75, 1.0)"},
        {"vp.vertex_set_position(p, -1, 9, 9, 9, 9)", "None"},
        {"vp.vertex_get_position(p, 4)", "(0.0, 0.0, 0.0, 0.0)"},
        {"vp.vertex_get_position(p + 999, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"vp.vertex_get_color(p + 999, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"vp.vertex_set_color(p + 999, 0, 1, 1, 1, 1)", "None"},
        {"vp.create(0)", "0"},
        {"vp.create(4, 1)", "TypeError: function takes exactly 1 argument (2 given)"},
        {"vp.vb_map(p + 999)", "0"},
        {"vp.vb_get_vertex_position(p + 999, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"vp.vertices_to_gpu_buffer(p, 999)", "0"},
        {"vp.vertices_from_gpu_buffer(p + 999, 999)", "0"},
        {"vp.set_vertex_source(p, 999)", "None"},
        {"vp.render(p + 999, 0, 4)", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    const std::vector<float> floats = records();
    ASSERT_EQ(floats.size(), POOL_VERTICES * RECORD_FLOATS);
    EXPECT_EQ(std::vector<float>(floats.begin() + RECORD_FLOATS,
                                 floats.begin() + RECORD_FLOATS + 3),
              (std::vector<float>{1.5f, -2, 3}));
    EXPECT_EQ(std::vector<float>(floats.begin() + 2 * RECORD_FLOATS + COLOR,
                                 floats.begin() + 2 * RECORD_FLOATS + COLOR + 4),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
}

// ---- Drawing ----

using Spot = std::pair<int, int>;
using Lit = capitest::LitColours;

const hosttest::Pixel WHITE = {255, 255, 255, 255};
const hosttest::Pixel RED = {255, 0, 0, 255};

// Points drawn through an orthographic camera over the whole view with their vertex colours.
class PyLibVertexPoolDrawTest : public PyLibVertexPoolTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PyLibVertexPoolTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(capitest::bind_ortho_camera(-1, 1, -1, 1, WIDTH, HEIGHT));
        int program = 0;
        ASSERT_NO_FATAL_FAILURE(capitest::activate_vertex_colours(&program));
    }

    // The clip-space centre of a pixel.
    static std::string at(const Spot& s)
    {
        return std::to_string((s.first + 0.5) * 2.0 / WIDTH - 1.0) + ", " +
               std::to_string((s.second + 0.5) * 2.0 / HEIGHT - 1.0);
    }

    // Every lit pixel with its colour after `code` ran on a cleared view.
    Lit lit_after(const std::string& code)
    {
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_TRUE(python_test::run(code)) << code;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return capitest::lit_colours(WIDTH, HEIGHT);
    }
};

// Points filled in bulk are drawn where they were put; the vb_ accessors work on the mapped
// GPU records between vb_map and vb_unmap only, and what they write reaches the next draw.
TEST_F(PyLibVertexPoolDrawTest, BulkFilledPointsAndMappedRecordsReachTheDraw)
{
    const Spot spots[4] = {{5, 5}, {20, 30}, {40, 10}, {60, 44}};
    std::string positions;
    for (const Spot& s : spots)
        positions += at(s) + ", 0, 1, ";
    const Lit drawn = lit_after("vp.update_vertices_position(p, 4, [" + positions + "])\n"
                                "vp.update_vertices_color(p, 4, [1.0] * 16)\n"
                                "vp.render(p, 0, 4)\n");
    EXPECT_EQ(drawn, (Lit{{spots[0], WHITE}, {spots[1], WHITE}, {spots[2], WHITE},
                          {spots[3], WHITE}}));

    const Spot moved = {30, 20};
    const struct {
        std::string call;
        std::string outcome;
    } cases[] = {
        {"vp.vb_set_vertex_position(p, 0, " + at(moved) + ", 0, 1)", "None"},
        {"vp.vb_get_vertex_position(p, 0)", "(0.0, 0.0, 0.0, 0.0)"},
        {"vp.vb_map(p)", "1"},
        {"vp.vb_set_vertex_position(p, 0, " + at(moved) + ", 0, 1)", "None"},
        {"vp.vb_get_vertex_position(p, 0)[2:]", "(0.0, 1.0)"},
        {"vp.vb_set_vertex_color(p, 0, 1, 0, 0, 1)", "None"},
        {"vp.vb_get_vertex_color(p, 0)", "(1.0, 0.0, 0.0, 1.0)"},
        {"vp.vb_set_vertex_normal(p, 3, 0, 0, 1, 0)", "None"},
        {"vp.vb_get_vertex_normal(p, 3)", "(0.0, 0.0, 1.0, 0.0)"},
        {"vp.vb_set_vertex_tangent(p, 1, 1, 2, 3, 4)", "None"},
        {"vp.vb_get_vertex_tangent(p, 1)", "(0.0, 0.0, 0.0, 0.0)"},
        {"vp.vb_get_vertex_position(p, 4)", "(0.0, 0.0, 0.0, 0.0)"},
        {"vp.vb_unmap(p)", "None"},
        {"vp.vb_get_vertex_color(p, 0)", "(0.0, 0.0, 0.0, 0.0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    EXPECT_EQ(lit_after("vp.render(p, 0, 4)\n"),
              (Lit{{moved, RED}, {spots[1], WHITE}, {spots[2], WHITE}, {spots[3], WHITE}}));
    EXPECT_EQ(lit_after("vp.render(p, 1, 2)\n"), (Lit{{spots[1], WHITE}, {spots[2], WHITE}}));
}

TEST(PyLibVertexPoolDocs, TheUsageTextsAreThoseOfTheirRows)
{
    const std::string set_position =
        "(vp_id, vertex_index, x, y, z, w) - Sets the position of a particular vertex.";
    const std::string set_color =
        "(vp_id, vertex_index, r, g, b, a) - Sets the color of a particular vertex.";
    expect_docs(qoz::PyLibQozVertexPool::ROWS, {
        {"create", "(num_vertices) - Creates a vertex pool."},
        {"render", "(vp_id, start_index, num_particles) - Render a vertex pool."},
        {"vertex_set_position", set_position},
        {"vb_set_vertex_position", set_position},
        {"vertex_set_color", set_color},
        {"vb_set_vertex_color", set_color},
        {"vb_map", "(vp_id) - Maps the GPU memory of the vertex pool."},
        {"vb_unmap", "(vp_id) - Unmaps the GPU memory of the vertex pool."},
        {"vb_get_vertex_position",
         "(vp_id, vertex_index) - Gets the position of a particular vertex."},
        {"vb_get_vertex_color", "(vp_id, vertex_index) - Gets the color of a particular vertex."},
    });
}

}  // namespace py_lib_vertex_pool_test
