// Particle systems on the real context: the live particles draw as points of the system's
// vertex pool, each as bright as the share of life it has left, and the dead ones not at all,
// through generic attributes (GLSL 1.50) and the GL 2 built-in arrays (GLSL 1.20).
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vec3.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/scene/particle_emitter.h"
#include "core/scene/particle_system.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace particle_system_gl_test {

namespace {

using gltest::gl_int;
using gltest::InspectableRenderer;
using vyk::vec3;

const int VIEW = gltest::VIEW_SIZE;

// One-pixel points through the automatic matrix the vertex pool sends; the colour shows the
// vertex alpha as grey.
const char* const VERTEX_150 =
    "#version 150\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "  gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n"
    "  colour = qoz3d_Color; gl_PointSize = 1.0;\n"
    "}\n";
const char* const FRAGMENT_150 =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(colour.aaa, 1.0); }\n";
const char* const VERTEX_120 =
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() {\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "  colour = gl_Color; gl_PointSize = 1.0;\n"
    "}\n";
const char* const FRAGMENT_120 =
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_FragColor = vec4(colour.aaa, 1.0); }\n";

using Pixel = std::pair<int, int>;

// The centre of a pixel in clip space, where the identity matrices leave it.
vec3 at_pixel(const Pixel& p)
{
    return vec3((p.first + 0.5f) * 2.0f / VIEW - 1.0f, (p.second + 0.5f) * 2.0f / VIEW - 1.0f, 0.0f);
}

// Every pixel of the view that is not black, with its red level; each must be grey.
std::map<Pixel, int> lit_grey_pixels()
{
    platform::gl_finish();
    std::vector<unsigned char> rgba(VIEW * VIEW * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW, VIEW, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::map<Pixel, int> lit;
    for (int y = 0; y < VIEW; ++y)
        for (int x = 0; x < VIEW; ++x) {
            const unsigned char* p = &rgba[static_cast<size_t>((y * VIEW + x) * 4)];
            if (p[0] || p[1] || p[2]) {
                lit[{x, y}] = p[0];
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << x << ", " << y;
            }
        }
    return lit;
}

class ParticleSystemGLTestBase : public gltest::RendererGLTest {
protected:
    // A started renderer on a new view, with the attribute limit that the geometry binding
    // reads; null when a step fails.
    InspectableRenderer* start(int major)
    {
        InspectableRenderer* renderer = start_renderer(major);
        if (renderer)
            renderer->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
        glViewport(0, 0, VIEW, VIEW);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return renderer;
    }

    // Three particles of lifetime 2, spawned one after the other by an emitter moved between
    // spawns: the first (slot 0) has died when the scene is drawn, the second (slot 1) has a
    // quarter of its life behind it, the third is newborn. The live ones must light their
    // pixels at 3/4 and full brightness, the dead one nothing.
    void check_live_particles_drawn(InspectableRenderer* renderer, vyk::GpuProgram* program)
    {
        ASSERT_TRUE(program && program->is_valid());
        ASSERT_TRUE(program->bind(renderer));
        const Pixel dead(16, 16), older(48, 16), newborn(32, 48);

        vyk::ParticleSystem* system = new vyk::ParticleSystem;
        system->set_particle_lifetime(2.0f);
        ASSERT_TRUE(system->initialize(8));
        vyk::ParticleEmitter* emitter = system->create_emitter();
        emitter->set_spawn_positions(vec3(), vec3());
        emitter->set_spawn_directions(vec3(), vec3());
        emitter->set_particle_rate(1.0f);
        const std::vector<std::pair<Pixel, float>> spawns = {{dead, 1.5f}, {older, 0.5f}, {newborn, 0.0f}};
        for (const std::pair<Pixel, float>& spawn : spawns) {
            const vec3 p = at_pixel(spawn.first);
            emitter->set_position(p.x, p.y, p.z);
            ASSERT_EQ(system->process_particle_emitters(1.0f), 1u);
            system->update_particles_lifetime(spawn.second);
        }

        system->_render(renderer);
        const std::map<Pixel, int> lit = lit_grey_pixels();
        ASSERT_EQ(lit.size(), 2u);
        ASSERT_EQ(lit.count(older), 1u);
        ASSERT_EQ(lit.count(newborn), 1u);
        EXPECT_NEAR(lit.at(older), 191, 2);
        EXPECT_EQ(lit.at(newborn), 255);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        system->add_ref();
        EXPECT_EQ(system->release(renderer, nullptr), 0);
        program->unbind(renderer);
    }
};

// A core-profile context: generic attributes through vertex-array objects.
class ParticleSystemGLTest : public ParticleSystemGLTestBase {};

TEST_F(ParticleSystemGLTest, LiveParticlesDrawAsPointsFadingWithTheirLife)
{
    InspectableRenderer* renderer = start(3);
    ASSERT_NE(renderer, nullptr);
    check_live_particles_drawn(renderer, vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
                                             renderer, VERTEX_150, FRAGMENT_150, nullptr, nullptr, nullptr,
                                             nullptr, "particles_150"));
}

// The GL 2.1 test entry (Mesa's version override); skipped on other contexts.
class ParticleSystemGL21Test : public ParticleSystemGLTestBase {};

TEST_F(ParticleSystemGL21Test, LiveParticlesDrawAsPointsThroughTheBuiltInArrays)
{
    InspectableRenderer* renderer = start(2);
    ASSERT_NE(renderer, nullptr);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version.rfind("2.1", 0) != 0)
        GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    check_live_particles_drawn(renderer, vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
                                             renderer, VERTEX_120, FRAGMENT_120, nullptr, nullptr, nullptr,
                                             nullptr, "particles_120"));
}

}  // namespace

}  // namespace particle_system_gl_test
