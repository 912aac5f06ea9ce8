// The mesh library's allocation parameters, data-library meshes, vertex and face access, copies,
// user geometry, tweening and vertex particles, in a script state of a headless window.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <future>
#include <string>
#include <utility>

#include "core/base/thread.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_alloc_params.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/host/capi/datalib/request_record.h"
#include "tests/host/lua/lua_mesh_gl_fixture.h"

namespace {

using luatest::LuaMeshGLTest;

// Joins the four components with blanks for one comparison that prints well on failure; %g drops
// needless zeros, so (1, 2, 3, 4) becomes "1 2 3 4".
std::string text(const vyk::vec4& v)
{
    // A float under %g takes at most 12 characters, as in -1.23457e+38, so four of them, three
    // blanks and the end need 52.
    char buffer[96];
    snprintf(buffer, sizeof buffer, "%g %g %g %g", v.x, v.y, v.z, v.w);
    return buffer;
}

// Folder and file name are joined as they are, so the folder macro has to end in a slash.
const std::string DATA_LIBRARY = std::string(ZORVANE_TEST_DATALIB_DIR) + "datalib_test_all_x64.so";

// ---- Allocation parameters ----

// The set is the host's, not the window's: a window on another thread takes it too.
TEST_F(LuaMeshGLTest, AMeshMadeAfterwardsInAnotherWindowTakesTheNewSet)
{
    // This mesh is made ahead of the parameter call, in the same script, so that it can show the
    // old set staying with meshes that already exist.
    ASSERT_TRUE(lua_runs(state,
                         "before = kq_mesh.create_quad(1, 1)\n"
                         "kq_mesh.set_vertex_alloc_params_v2(1, 1, 0, 0, 0, 1)"));
    EXPECT_FALSE(mesh("before")->get_vertex_alloc_params().force_face_u32);

    // Two promises order the threads: the worker hands over its thread object, this thread makes a
    // window for it, and window_ready then lets the worker run its script. The Lua state is
    // therefore used by one thread at a time.
    std::promise<vyk::Thread> other_thread;
    std::promise<void> window_ready;
    std::future<void> ready = window_ready.get_future();
    // The async policy matters: a deferred task would not start before made.get(), while this
    // thread already waits for the worker's thread object further up, and neither would go on.
    std::future<std::pair<bool, unsigned long>> made =
        std::async(std::launch::async, [&]() -> std::pair<bool, unsigned long> {
            other_thread.set_value(vyk::Thread());
            ready.wait();
            // 99 and 98 are no real attribute counts; they tell a failed script from a failed
            // lookup when the comparison with 1 prints its value.
            if (!lua_runs(state, "other = kq_mesh.create_quad(1, 1)"))
                return {false, 99};
            // Looked up on the worker, where the second window is in use; the same id finds
            // nothing from the first window later on.
            auto* other = qoz::capi::node_as<vyk::Mesh>(0, global_int("other"),
                                                        vyk::NODE_TYPE_MESH);
            if (!other)
                return {false, 98};
            const vyk::MeshDataVertexAttribsAllocParams params = other->get_vertex_alloc_params();
            return {params.force_face_u32, params.num_user_attribs};
        });
    // The other thread goes on whatever happens here, so that its future can end.
    platform::GLView* second_view = platform::gl_view_create("second", 0, 0, 16, 16, false);
    // The inner get() blocks until the worker has set its thread object. Without a view this is
    // skipped and the window stays null.
    qoz::Window3D* second =
        second_view ? core->create_window3d_v2(nullptr, other_thread.get_future().get(), nullptr,
                                               second_view, false, 16, 16, 32, 24, "Off",
                                               nullptr, 3, 2, false, false, false, false, 0,
                                               nullptr)
                    : nullptr;
    // A GL context can be current on only one thread at a time, so this thread applies its own
    // window again before the worker is let go.
    const bool back = window->apply_ctx(true);
    // Set even when the view or the window failed, since the worker waits on it and made.get()
    // would otherwise never return.
    window_ready.set_value();
    const std::pair<bool, unsigned long> params = made.get();
    // A failed ASSERT leaves the test at once, so these wait until the worker has ended and no
    // longer uses the locals it holds by reference.
    ASSERT_NE(second_view, nullptr) << platform::last_error();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(params.first);
    EXPECT_EQ(params.second, 1u);
    EXPECT_EQ(mesh("other"), nullptr) << "the mesh belongs to the other window";
    EXPECT_FALSE(mesh("before")->get_vertex_alloc_params().force_face_u32);
    // The window goes before the view it was created on.
    EXPECT_TRUE(core->kill_window3d(second));
    platform::gl_view_destroy(second_view);
}

// A user attribute of two floats keeps two of the four numbers a script writes.
TEST_F(LuaMeshGLTest, AttribDimReachesTheNextMeshsUserAttribute)
{
    // Both meshes get the same write to vertex 3. The wide one reads back 1 2 3 4; the narrow one
    // stores 1 and 2, and the parts it lacks read as 0 and 1. The call for attribute -1 comes
    // after both meshes exist and only has to pass without a script error.
    EXPECT_TRUE(lua_runs(state,
                         "kq_mesh.set_vertex_alloc_params(1, 1, 0, 0, 0)\n"
                         "wide = kq_mesh.create_quad(1, 1)\n"
                         "kq_mesh.alloc_params_set_vertex_attrib_dim(0, 2)\n"
                         "narrow = kq_mesh.create_quad(1, 1)\n"
                         "kq_mesh.alloc_params_set_vertex_attrib_dim(-1, 1)\n"
                         "for _, id in ipairs({wide, narrow}) do\n"
                         "  kq_mesh.set_vertex_attrib_element(id, 0, 3, 1, 2, 3, 4)\n"
                         "end\n"
                         "local got = {kq_mesh.get_vertex_attrib_element(wide, 0, 3)}\n"
                         "assert(table.concat(got, ' ') == '1.0 2.0 3.0 4.0', table.concat(got, ' '))\n"
                         "got = {kq_mesh.get_vertex_attrib_element(narrow, 0, 3)}\n"
                         "assert(table.concat(got, ' ') == '1.0 2.0 0.0 1.0', table.concat(got, ' '))\n"
                         "got = {kq_mesh.get_vertex_attrib_element(narrow, 1, 3)}\n"
                         "assert(table.concat(got, ' ') == '0.0 0.0 0.0 0.0', 'no second attribute')"));
}

// ---- Data libraries ----

TEST_F(LuaMeshGLTest, ADataLibraryMeshDraws)
{
    // Handed over as a global rather than pasted into the script, so the path needs no quoting.
    lua_pushstring(state, DATA_LIBRARY.c_str());
    lua_setglobal(state, "library");
    ASSERT_TRUE(lua_runs(state,
                         "tri = kq_mesh.create_from_dynlib(library, 1, 'triangle')\n"
                         "assert(tri ~= 0 and math.type(tri) == 'float')\n"
                         "kq_mesh.build(tri)"));
    // The shader takes positions as clip space, so no camera is involved and the expected pixels
    // follow from the corners alone.
    const hosttest::PixelSet lit =
        draw(hosttest::white_program(luatest::CLIP_SPACE_VERTEX_SHADER), "kq_object.render(tri)");
    // Corners at (-0.5, -0.5), (0.5, -0.5) and (0, 0.5) of clip space.
    const int q = VIEW / 4;
    // A clip coordinate c lands at (c + 1) / 2 * VIEW, so -0.5 falls on q and 0.5 on 3q. The lit
    // points are the middle and a spot just above the base; the dark ones lie outside the lower
    // left corner and beside the slanted left edge.
    EXPECT_EQ(lit.count({VIEW / 2, VIEW / 2}), 1u);
    EXPECT_EQ(lit.count({VIEW / 2, q + 2}), 1u);
    EXPECT_EQ(lit.count({q / 2, q / 2}), 0u);
    EXPECT_EQ(lit.count({q + 2, 3 * q - 2}), 0u);
    // Base and height are each VIEW / 2, which makes an area of VIEW * VIEW / 8. The margin of
    // VIEW pixels allows for the edges: a VIEW of 64 would mean 512, give or take 64.
    EXPECT_GT(lit.size(), static_cast<size_t>(VIEW * VIEW / 8 - VIEW));
    EXPECT_LT(lit.size(), static_cast<size_t>(VIEW * VIEW / 8 + VIEW));
}

// The name goes on as Lua's text of a number, and as nothing for a table.
TEST_F(LuaMeshGLTest, DataLibraryNamesComeFromTextsAndNumbers)
{
    RequestRecord record{DATA_LIBRARY};
    ASSERT_TRUE(record.ready());
    lua_pushstring(state, DATA_LIBRARY.c_str());
    lua_setglobal(state, "library");
    struct Case {
        const char* call;
        const char* name;  // null: the library is not asked
    };
    const Case cases[] = {
        {"kq_mesh.create_from_dynlib(library, 1, 3)", "3"},
        {"kq_mesh.create_from_dynlib(library, 1, 2.5)", "2.5"},
        {"kq_mesh.create_from_dynlib(library, 1, 'no_such_mesh')", "no_such_mesh"},
        {"kq_mesh.create_from_dynlib(library, 1, {})", nullptr},
        {"kq_mesh.create_from_dynlib(library, 1)", nullptr},
        {"kq_mesh.create_from_dynlib({}, 1, 'triangle')", nullptr},
        {"kq_mesh.create_from_dynlib()", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Requests of the case before must not count towards this one.
        record.clear();
        // The call's text stands in the script twice, once for the id and once inside select,
        // which checks that exactly one value is pushed. Each case therefore runs its call two
        // times.
        EXPECT_TRUE(lua_runs(state, std::string("local id = ") + c.call +
                                        "\nassert(id == 0 and select('#', " + c.call + ") == 1)"));
        // What one call should ask, in order: for the name 3, get_num_vertices(3),
        // get_num_faces(3), get_vertices(3) and get_faces(3). An unknown name is still asked for
        // all four; with a null name the text stays empty, so any request fails the case.
        std::string once;
        if (c.name)
            for (const char* entry : {"get_num_vertices", "get_num_faces", "get_vertices",
                                      "get_faces"})
                once += std::string(entry) + "(" + c.name + ") ";
        EXPECT_EQ(record.requests(), once + once) << "each call asks the same";
    }
}

// ---- User geometry ----

// The pointer forms on a second empty mesh give the same triangle as the id forms.
TEST_F(LuaMeshGLTest, UserGeometryPointerFormsMatchTheIdForms)
{
    // Every vertex is added at the origin and then moved, so a position setter that did nothing
    // would show. ipairs counts from 1, hence v - 1. Both variants are read back through the id
    // getters, which leaves the writing calls as the difference under test. The two searches at
    // the end catch both forms failing alike, and their plain flag keeps the dots from acting as
    // pattern characters.
    EXPECT_TRUE(lua_runs(state,
                         "function make(use_ptr)\n"
                         "  local m = kq_mesh.create_v2()\n"
                         "  local p = kq_node.getptr(m)\n"
                         "  local corners = {{-1, -1}, {1, -1}, {0, 1}}\n"
                         "  for v, c in ipairs(corners) do\n"
                         "    if use_ptr then\n"
                         "      kq_mesh.user_geometry_add_vertex_ptr(p, 0, 0, 0)\n"
                         "      kq_mesh.user_geometry_set_vertex_position_ptr(p, v - 1, c[1], c[2], 0)\n"
                         "      kq_mesh.user_geometry_set_vertex_color_ptr(p, v - 1, 0, 1, 0, 1)\n"
                         "      kq_mesh.user_geometry_set_vertex_normal_ptr(p, v - 1, 1, 0, 0)\n"
                         "      kq_mesh.user_geometry_set_vertex_uv0_ptr(p, v - 1, 0.25, 0.75, 0, 1)\n"
                         "    else\n"
                         "      kq_mesh.user_geometry_add_vertex(m, 0, 0, 0)\n"
                         "      kq_mesh.user_geometry_set_vertex_position(m, v - 1, c[1], c[2], 0)\n"
                         "      kq_mesh.user_geometry_set_vertex_color(m, v - 1, 0, 1, 0, 1)\n"
                         "      kq_mesh.user_geometry_set_vertex_normal(m, v - 1, 1, 0, 0)\n"
                         "      kq_mesh.user_geometry_set_vertex_uv0(m, v - 1, 0.25, 0.75, 0, 1)\n"
                         "    end\n"
                         "  end\n"
                         "  if use_ptr then kq_mesh.user_geometry_add_face_ptr(p, 0, 1, 2)\n"
                         "  else kq_mesh.user_geometry_add_face(m, 0, 1, 2) end\n"
                         "  kq_mesh.build_ptr(p)\n"
                         "  local all = {}\n"
                         "  for v = 0, 2 do\n"
                         "    for _, get in ipairs({'get_vertex_position', 'get_vertex_color',\n"
                         "                          'get_vertex_normal'}) do\n"
                         "      all[#all + 1] = table.concat({kq_mesh[get](m, v)}, ' ')\n"
                         "    end\n"
                         "    all[#all + 1] = table.concat({kq_mesh.get_vertex_uv(m, v, 0)}, ' ')\n"
                         "  end\n"
                         "  all[#all + 1] = table.concat({kq_mesh.get_face_vertex_indices(m, 0)}, ' ')\n"
                         "  return table.concat(all, ' / ')\n"
                         "end\n"
                         "local by_id, by_ptr = make(false), make(true)\n"
                         "assert(by_id == by_ptr, by_id .. ' <> ' .. by_ptr)\n"
                         "assert(by_id:find('0.0 1.0 0.0 1.0', 1, true), by_id)\n"
                         "assert(by_id:find('0.25 0.75', 1, true), by_id)"));
}

// ---- Vertex particles ----

// Particle rows read the mesh id by Lua's integer rule: 2.5 is refused with an error and
// changes nothing, a string of an integer names the mesh.
TEST_F(LuaMeshGLTest, VertexParticlesTakeTheirMeshIdAsAnInteger)
{
    // Two segments each way give 3 x 3 = 9 vertices, the count the loops below rely on.
    ASSERT_TRUE(lua_runs(state, "p = kq_mesh.create_plane(2, 2, 2, 2)"));
    vyk::Mesh* plane = mesh("p");
    ASSERT_NE(plane, nullptr);
    // Fetched once and read again after each script, so the checks see what the calls wrote into
    // the mesh's own particles.
    const vyk::vec4* particles = plane->get_vertex_particles();
    ASSERT_NE(particles, nullptr);
    // All nine weights as one text, so a single comparison shows whether any of them changed.
    const auto all_w = [&] {
        std::string w;
        for (int v = 0; v < 9; ++v)
            w += std::to_string(particles[v].w) + " ";
        return w;
    };
    const std::string start = all_w();
    // Adding a half to a whole id gives a number that has no integer form, such as 5.5 for 5.
    lua_pushnumber(state, global_int("p") + 0.5);
    lua_setglobal(state, "p_half");
    // Each entry holds a function followed by its arguments, and pcall receives them unpacked, so
    // an error is caught per call. The message is compared too, since a call could also fail for
    // some other reason.
    ASSERT_TRUE(lua_runs(
        state, "local refused = 'number has no integer representation'\n"
               "for _, call in ipairs({\n"
               "    {kq_mesh.set_vertex_particle, p_half, 4, 1, 2, 3, 4},\n"
               "    {kq_mesh.set_vertex_particle_w, p_half, 4, 9},\n"
               "    {kq_mesh.set_vertices_particle_w, p_half, 9},\n"
               "    {kq_mesh.vertex_particle_attach_border, p_half, 15, 0},\n"
               "    {kq_mesh.vertex_particle_attach_border, p_half, 15, 1},\n"
               "    {kq_mesh.update_vertex_particle_from_position, p_half}}) do\n"
               "  local ok, message = pcall(table.unpack(call))\n"
               "  assert(not ok and message:find(refused, 1, true), message)\n"
               "end"));
    EXPECT_EQ(all_w(), start);
    // The text of weights does not cover x, which the first refused call would have set to 1.
    EXPECT_NE(particles[4].x, 1.0f);

    // The id is a float in Lua, so tointeger comes first to make the string "5" rather than "5.0".
    ASSERT_TRUE(lua_runs(state,
                         "kq_mesh.set_vertex_particle(tostring(math.tointeger(p)), 4, 1, 2, 3, 4)"));
    EXPECT_EQ(text(particles[4]), "1 2 3 4");
    // The float id itself passes here, because a value like 5.0 has an integer form. The weights
    // 0.5 and 0.25 are exact in binary, so they can be compared with ==.
    ASSERT_TRUE(lua_runs(state, "kq_mesh.set_vertex_particle_w(p, 4, 0.5)"));
    EXPECT_EQ(particles[4].w, 0.5f);
    ASSERT_TRUE(lua_runs(state, "kq_mesh.set_vertices_particle_w(p, 0.25)"));
    for (int v = 0; v < 9; ++v)
        EXPECT_EQ(particles[v].w, 0.25f) << v;
    // Particle 4 still stands at (1, 2, 3) from the write above, so matching its vertex again
    // proves that this call moved it.
    ASSERT_TRUE(lua_runs(state, "kq_mesh.update_vertex_particle_from_position(p)"));
    float x = 0, y = 0, z = 0, w = 0;
    // The vertex position comes through the C function, a way of reading that is separate from the
    // particle array.
    ASSERT_EQ(qoz_mesh_get_vertex_position(global_int("p"), 4, &x, &y, &z, &w), 1);
    EXPECT_EQ(particles[4].x, x);
    EXPECT_EQ(particles[4].y, y);
    EXPECT_EQ(particles[4].z, z);
    // Placed where their vertices are, one border pins its three particles.
    ASSERT_TRUE(lua_runs(state,
                         "kq_mesh.set_vertices_particle_w(p, 1)\n"
                         "kq_mesh.vertex_particle_attach_border(p, 1, 0)"));
    // All weights were set to 1 just before, so each zero counted here comes from the attached
    // border.
    int pinned = 0;
    for (int v = 0; v < 9; ++v)
        pinned += particles[v].w == 0.0f ? 1 : 0;
    EXPECT_EQ(pinned, 3);
}

}  // namespace
