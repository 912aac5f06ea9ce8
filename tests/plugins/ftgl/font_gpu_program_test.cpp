// The text plug-in's GPU program: the GLSL dialect each renderer version gets, and each
// dialect compiled and linked on a real context.
#include <gtest/gtest.h>

#include <string>

#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "plugins/ftgl/font_gpu_program.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace font_gpu_program_test {

using ftgl_plugin::font_program_sources;
using ftgl_plugin::FontProgramSources;

// A renderer version and the GLSL version number its font program must declare.
struct VersionCase {
    int major, minor;
    int glsl;
};

// The compile test picks entries 0, 1 and 3 by index, one for each dialect, so a reordering here
// changes what it covers. GLSL 1.50 is the ceiling: 4.5 still expects 150.
const VersionCase VERSIONS[] = {
    {2, 1, 120}, {3, 0, 130}, {3, 1, 130}, {3, 2, 150}, {4, 5, 150}, {3, 3, 150},
};

// Without a newline, find gives npos and substr returns the whole text.
std::string first_line(const char* source)
{
    const std::string text(source);
    return text.substr(0, text.find('\n'));
}

TEST(FontProgramSources, EachRendererVersionGetsItsGlslDialectInBothStages)
{
    for (const VersionCase& version : VERSIONS) {
        const FontProgramSources sources = font_program_sources(version.major, version.minor);
        const std::string expected = "#version " + std::to_string(version.glsl);
        EXPECT_EQ(sources.glsl_version, version.glsl) << version.major << "." << version.minor;
        // The whole line is compared, so a blank first line or a suffix such as "core" after the
        // number fails.
        EXPECT_EQ(first_line(sources.vertex), expected) << version.major << "." << version.minor;
        EXPECT_EQ(first_line(sources.pixel), expected) << version.major << "." << version.minor;
    }
}

// The version text with the renderer's version, on a compatibility context that takes all three
// dialects.
class FontProgramCompile : public gltest::RendererGLTest {};

TEST_F(FontProgramCompile, EveryDialectCompilesAndLinks)
{
    gltest::InspectableRenderer* renderer = start_renderer(2);
    ASSERT_NE(renderer, nullptr);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // With position 0, rfind can match only at the start, so a version such as "4.2.1" is not
    // taken for 2.1.
    if (version.rfind("2.1", 0) == 0)
        GTEST_SKIP() << "GLSL 1.30 and 1.50 need a newer context than " << version;
    // These are 2.1, 3.0 and 3.2, giving GLSL 120, 130 and 150.
    for (const VersionCase& version_case : {VERSIONS[0], VERSIONS[1], VERSIONS[3]}) {
        const FontProgramSources sources =
            font_program_sources(version_case.major, version_case.minor);
        vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, sources.vertex, sources.pixel, nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(program, nullptr);
        const char* log = program->get_shaders_info_log();
        // A dialect that fails here does not end the test: its program is still released and the
        // remaining dialects still run.
        EXPECT_TRUE(program->is_valid()) << sources.glsl_version << ": " << (log ? log : "");
        vyk::GpuProgramMgr::get()->release_resource(renderer, program, nullptr);
    }
}

}  // namespace font_gpu_program_test
