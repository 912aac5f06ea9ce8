// GPU program resources against the recording renderer: what they hand to the renderer, what
// they keep, and what they log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/shader_compiler_stub.h"
#include "tests/support/recording_renderer.h"

namespace gpu_program_test {

namespace {

using vyk::GpuProgram;
using vyk::GpuProgramData;
using vyk::RecordingRenderer;
using vyk::GPU_SHADER_TYPE;

// Writes a value just as the recorder writes a call's argument. Expected calls can therefore be
// built as plain text, with pointers compared by their written address.
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// Programs end through release, as a manager or a parent ends them.
struct ProgramFixture : ::testing::Test {
    // The fixture takes the reference that its destructor gives back through release. As the body
    // runs before the members are destroyed, the renderer and the stub are still alive at that
    // point.
    ProgramFixture() : program(new GpuProgram) { program->add_ref(); }
    ~ProgramFixture() override { program->release(nullptr, nullptr); }

    // The record belongs to the program. Tests read and change it directly to see, or to set up,
    // state that the program's own methods do not show.
    GpuProgramData* data() { return program->get_data_ptr(); }

    RecordingRenderer renderer;
    ShaderCompilerStub compiler{renderer};
    LogCapture log;
    GpuProgram* program;
};

// ---- Identity ----

TEST_F(ProgramFixture, IsNamedAfterItsIdAndNamesItsRecord)
{
    // The id is part of the default name, and the record must carry the same name as the program;
    // both are compared with one expected text.
    std::string expected = "GPU_program_" + std::to_string(program->getid());
    EXPECT_EQ(program->get_name(), expected);
    EXPECT_EQ(data()->get_gpu_program_name(), expected);
    EXPECT_EQ(data()->get_gpu_program_id(), program->getid());
    EXPECT_TRUE(program->is_type_of(vyk::NODE_TYPE_GPU_PROGRAM));
    EXPECT_EQ(program->get_type(), vyk::NODE_TYPE_GPU_PROGRAM);

    program->set_name("water");
    EXPECT_STREQ(program->get_name(), "water");
    EXPECT_STREQ(data()->get_gpu_program_name(), "water");
    // A null name is ignored and the earlier one stays, in contrast to a null source file name,
    // which clears the entry.
    program->set_name(nullptr);
    EXPECT_STREQ(program->get_name(), "water");

    EXPECT_EQ(program->get_renderer_id(), 0);
    // Written straight into the record to show that the program's getter reads it from there and
    // keeps no copy of its own.
    data()->renderer_id = 9;
    EXPECT_EQ(program->get_renderer_id(), 9);
    EXPECT_FALSE(program->is_valid());
    program->set_valid_state(true);
    EXPECT_TRUE(data()->valid);
    // The pointer leads into the record itself, so it must not be used once the program has ended.
    EXPECT_EQ(program->get_thread_ptr(), &data()->thread);
}

// ---- Splitting the one-file form ----

struct SplitCase {
    // Becomes part of the test's name through the generator at the end of the list, so it may hold
    // only letters, digits and underscores and must be unique.
    const char* what;
    // A std::string and not a C string, because one case carries a NUL byte in the middle of its
    // text.
    std::string text;
    unsigned long length;  // 0: the text's length + 1
    bool loaded;
    // The sections expected at the renderer, in order, with lengths that count the terminator: "p"
    // is handed on with 2. The list stays empty where the whole text is refused.
    std::vector<HandedStage> handed;
};

// Joins the program fixture with the table of cases, so a fresh program, renderer and stub are
// made for each case.
class OneFileSplitTest : public ProgramFixture, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(OneFileSplitTest, HandsEachSectionToTheRendererInStageOrder)
{
    const SplitCase& c = GetParam();
    // The usual length includes the terminator. A case gives its own length only where the bound
    // itself is under test.
    unsigned long length = c.length ? c.length : c.text.size() + 1;
    EXPECT_EQ(program->load_from_memory(&renderer, c.text.data(), length), c.loaded);
    EXPECT_EQ(compiler.handed, c.handed);
    // The text kept by the program has to match the one handed to the renderer, stage by stage.
    // For a refused text the list is empty and nothing is compared.
    for (const HandedStage& s : c.handed)
        EXPECT_EQ(program->get_shader_source_code(GPU_SHADER_TYPE(s.stage)), s.source);
}

// Sections load by stage number, 0 to 5, wherever they stand in the text. The cases load with a
// compute section, or with vertex and pixel together, and are refused before any stage is handed
// over otherwise. Length 18 leaves 2 characters after the 16 of the compute marker, so "ab"
// arrives with length 3. In the NUL case all 49 bytes are passed, yet reading ends at byte 17, and
// the vertex and pixel sections behind it are not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneFileSplitTest,
    ::testing::Values(
        SplitCase{"pixel_before_vertex",
                  "[Pixel_Shader]\nout p;\n[Vertex_Shader]\nin v;\n",
                  0,
                  true,
                  {{0, "\nin v;\n", 8}, {1, "\nout p;\n", 9}}},
        SplitCase{"compute_only", "[Compute_Shader]\nlayout c;", 0, true,
                  {{5, "\nlayout c;", 11}}},
        SplitCase{"vertex_and_geometry_without_pixel",
                  "[Vertex_Shader]\nv\n[Geometry_Shader]\ng\n", 0, false, {}},
        SplitCase{"lower_case_marker_is_no_marker",
                  "[vertex_shader]\nv\n[Pixel_Shader]\np\n", 0, false, {}},
        SplitCase{"lower_case_marker_stays_in_the_section_text",
                  "[Vertex_Shader]v[pixel_shader]x[Pixel_Shader]p",
                  0,
                  true,
                  {{0, "v[pixel_shader]x", 17}, {1, "p", 2}}},
        SplitCase{"text_before_the_first_marker_is_dropped",
                  "#version 330\n// shared\n[Vertex_Shader]\nv\n[Pixel_Shader]\np\n",
                  0,
                  true,
                  {{0, "\nv\n", 4}, {1, "\np\n", 4}}},
        SplitCase{"marker_in_the_middle_of_a_line_splits_there",
                  "[Vertex_Shader]void main() {} [Pixel_Shader]out c;",
                  0,
                  true,
                  {{0, "void main() {} ", 16}, {1, "out c;", 7}}},
        SplitCase{"a_repeated_marker_stays_in_its_section",
                  "[Vertex_Shader]a[Pixel_Shader]b[Vertex_Shader]c",
                  0,
                  true,
                  {{0, "a", 2}, {1, "b[Vertex_Shader]c", 18}}},
        SplitCase{"all_six_stages_load_in_stage_order",
                  "[Compute_Shader]c[TessEval_Shader]e[TessControl_Shader]t"
                  "[Geometry_Shader]g[Pixel_Shader]p[Vertex_Shader]v",
                  0,
                  true,
                  {{0, "v", 2}, {1, "p", 2}, {2, "g", 2}, {3, "t", 2}, {4, "e", 2}, {5, "c", 2}}},
        SplitCase{"the_length_bounds_the_text",
                  "[Compute_Shader]abcdef", 18, true, {{5, "ab", 3}}},
        SplitCase{"text_after_an_embedded_nul_is_not_seen",
                  std::string("[Compute_Shader]c\0[Vertex_Shader]v[Pixel_Shader]p", 49), 49,
                  true, {{5, "c", 2}}},
        SplitCase{"no_marker_at_all", "void main() {}", 0, false, {}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.what; });

TEST_F(ProgramFixture, OneFileLoadRefusesNullAndEmptyTexts)
{
    EXPECT_FALSE(program->load_from_memory(&renderer, nullptr, 10));
    // The table above cannot express a length of 0, since it stands there for the usual length. A
    // length of 0 is refused although the text has a good section.
    EXPECT_FALSE(program->load_from_memory(&renderer, "[Compute_Shader]c", 0));
    EXPECT_FALSE(program->load_from_memory(nullptr, "[Compute_Shader]c", 18));
    EXPECT_TRUE(renderer.calls().empty());
}

// ---- Stage failures ----

struct GeometryFailureCase {
    const char* what;
    // The compiler's text for the failing stage; empty means that the stage fails without saying
    // why.
    std::string log;
    // The log lines expected from the load, none when the compiler gave no text.
    std::vector<std::string> warnings;
    // What get_shaders_info_log() must answer afterwards, including the newline that comes before
    // each stage's part.
    std::string joined_log;
};

class GeometryFailureTest : public ProgramFixture,
                            public ::testing::WithParamInterface<GeometryFailureCase> {};

TEST_P(GeometryFailureTest, StopsAtTheFailingStageAndKeepsTheOnesBefore)
{
    compiler.fail(vyk::GPU_SHADER_TYPE_GEOMETRY, GetParam().log);
    // Named before the load because the error line carries the name at the time of the failure.
    program->set_name("fire");
    // Five sections, with geometry third in stage order. Vertex and pixel are handed over before
    // it, while tessellation control and compute come after it and must never reach the renderer.
    // The manager's load from separate texts differs here, as it goes on after a failure.
    const std::string source =
        "[Vertex_Shader]v[Pixel_Shader]p[Geometry_Shader]g[TessControl_Shader]t"
        "[Compute_Shader]c";
    // The load as a whole answers false, but the stages that went in before the failure are not
    // undone: their flags and texts stay.
    EXPECT_FALSE(program->load_from_memory(&renderer, source.c_str(), source.size() + 1));

    EXPECT_EQ(compiler.stages(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(data()->stage_loaded[0]);
    EXPECT_TRUE(data()->stage_loaded[1]);
    EXPECT_FALSE(data()->stage_loaded[2]);
    EXPECT_STREQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX), "v");
    EXPECT_STREQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_PIXEL), "p");
    // A null pointer, not an empty text: the source is kept only after the renderer has taken the
    // stage, and this stage never had an earlier one.
    EXPECT_EQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_GEOMETRY), nullptr);
    EXPECT_EQ(log.lines(), GetParam().warnings);
    EXPECT_EQ(program->get_shaders_info_log(), GetParam().joined_log);
}

// The second case shows that a failure without a compiler text adds neither a log line nor a part
// to the joined log. The answer of the load and the loaded flag are then the only signs of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryFailureTest,
    ::testing::Values(
        GeometryFailureCase{"with_a_log",
                            "0:1(1): error: syntax error",
                            {"GPU program fire - Geometry shader error: 0:1(1): error: "
                             "syntax error"},
                            "\nGeometry shader info log: 0:1(1): error: syntax error"},
        GeometryFailureCase{"without_a_log", "", {}, ""}),
    [](const ::testing::TestParamInfo<GeometryFailureCase>& info) { return info.param.what; });

TEST_F(ProgramFixture, AFailedReloadKeepsTheEarlierSourceButNotTheLoadedFlag)
{
    EXPECT_TRUE(program->shader_load_from_memory(&renderer, vyk::GPU_SHADER_TYPE_VERTEX, "first",
                                                 6));
    compiler.fail(vyk::GPU_SHADER_TYPE_VERTEX, "bad");
    EXPECT_FALSE(program->shader_load_from_memory(&renderer, vyk::GPU_SHADER_TYPE_VERTEX,
                                                  "second", 7));
    // After a failed reload the text and the flag tell different things: the text is the last one
    // that loaded, the flag says how the latest attempt went. Whoever needs the current state has
    // to read the flag.
    EXPECT_STREQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX), "first");
    EXPECT_FALSE(data()->stage_loaded[vyk::GPU_SHADER_TYPE_VERTEX]);

    compiler.succeed(vyk::GPU_SHADER_TYPE_VERTEX);
    // The given length of 5 cuts the 14 characters down to "third", and the kept copy gets a
    // terminator of its own. A copy made by looking for the end of the text would hold all of it.
    EXPECT_TRUE(program->shader_load_from_memory(&renderer, vyk::GPU_SHADER_TYPE_VERTEX,
                                                 "third and more", 5));
    EXPECT_STREQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX), "third")
        << "the kept copy holds at most the given length";
    EXPECT_TRUE(data()->stage_loaded[vyk::GPU_SHADER_TYPE_VERTEX]);
}

TEST_F(ProgramFixture, StageLoadsWithoutRendererOrOutsideTheRecordChangeNothing)
{
    EXPECT_FALSE(program->shader_load_from_memory(nullptr, vyk::GPU_SHADER_TYPE_VERTEX, "v", 2));
    // Two numbers outside the stages of the record, one above the effect's 7 and one below 0. They
    // would index past the per-stage arrays, so each way of loading has to refuse them before
    // touching the record or the renderer.
    for (int stage : {8, -1}) {
        GPU_SHADER_TYPE bad = static_cast<GPU_SHADER_TYPE>(stage);
        EXPECT_FALSE(program->shader_load_from_memory(&renderer, bad, "v", 2));
        EXPECT_FALSE(program->d3d_shader_load_from_memory(&renderer, bad, "v", 2, "main"));
        const unsigned char module[] = {3, 2};
        EXPECT_FALSE(
            program->spirv_shader_module_load_from_memory(&renderer, bad, module, 2, "main"));
        // The getter has to check the stage as well, as it is asked here with the same bad
        // numbers.
        EXPECT_EQ(program->get_shader_source_code(bad), nullptr);
    }
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_FALSE(data()->stage_loaded[0]);
    EXPECT_TRUE(log.lines().empty());
}

// One row holds the API the renderer claims to be, the stage that fails, and the exact line that
// follows from the two.
struct D3dNameCase {
    vyk::VYK_API3D api;
    GPU_SHADER_TYPE stage;
    std::string warning;
};

TEST_F(ProgramFixture, Direct3DStyleLoadsNameTessellationStagesAfterTheApi)
{
    // The tessellation stages are called hull and domain under Direct3D 12 and keep their
    // tessellation names under OpenGL and Vulkan. With no API the stage name is empty, which
    // leaves two spaces in the line. The pixel stage is named without regard to the API. These
    // lines put the program name in quotes and lack the word "error", unlike those of the plain
    // stage loads.
    const D3dNameCase cases[] = {
        {vyk::VYK_API3D_OPENGL, vyk::GPU_SHADER_TYPE_TESS_CONTROL,
         "GPU program \"p\" - Tessellation control shader: log"},
        {vyk::VYK_API3D_VULKAN, vyk::GPU_SHADER_TYPE_TESS_EVAL,
         "GPU program \"p\" - Tessellation evaluation shader: log"},
        {vyk::VYK_API3D_DIRECT3D12, vyk::GPU_SHADER_TYPE_TESS_CONTROL,
         "GPU program \"p\" - Hull shader: log"},
        {vyk::VYK_API3D_DIRECT3D12, vyk::GPU_SHADER_TYPE_TESS_EVAL,
         "GPU program \"p\" - Domain shader: log"},
        {vyk::VYK_API3D_NONE, vyk::GPU_SHADER_TYPE_TESS_EVAL, "GPU program \"p\" -  shader: log"},
        {vyk::VYK_API3D_DIRECT3D12, vyk::GPU_SHADER_TYPE_PIXEL,
         "GPU program \"p\" - Pixel shader: log"},
    };
    program->set_name("p");
    for (const D3dNameCase& c : cases) {
        log.clear();
        // The API changes between loads of the same program, so the stage name must be taken from
        // the renderer at each failure and not remembered from an earlier one.
        renderer.set_api_type(c.api);
        // Earlier failures are left switched on, which does no harm because a pass loads a single
        // stage.
        compiler.fail(c.stage, "log");
        EXPECT_FALSE(program->d3d_shader_load_from_memory(&renderer, c.stage, "s", 2, "main"));
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.warning});
    }
    // The entry point is the fifth argument of the renderer call. The inner quotes come from the
    // way the recorder writes texts.
    EXPECT_EQ(renderer.calls_of("gpu_program_load_shader_from_memory_v2").back().args[4],
              "\"main\"");

    // The last row made the pixel stage fail, so that has to be undone before a load can succeed.
    compiler.succeed(vyk::GPU_SHADER_TYPE_PIXEL);
    EXPECT_TRUE(program->d3d_shader_load_from_memory(&renderer, vyk::GPU_SHADER_TYPE_PIXEL,
                                                     "ps", 3, "main"));
    EXPECT_STREQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_PIXEL), "ps");
}

TEST_F(ProgramFixture, ASpirvModuleTheRendererCannotLoadIsNotMarkedLoaded)
{
    const unsigned char module[] = {0x03, 0x02, 0x23, 0x07};
    program->set_name("sky");
    // Set by hand, as if an earlier load had worked. The failed load must clear it, which a flag
    // that was false from the start could not show.
    data()->stage_loaded[vyk::GPU_SHADER_TYPE_GEOMETRY] = true;
    // The renderer has been given no answer for this call yet and refuses it. The one set further
    // down turns the same call into a success.
    EXPECT_FALSE(program->spirv_shader_module_load_from_memory(
        &renderer, vyk::GPU_SHADER_TYPE_GEOMETRY, module, 4, "main"));
    EXPECT_FALSE(data()->stage_loaded[vyk::GPU_SHADER_TYPE_GEOMETRY]);
    // There is no compiler text for a module, so the line ends with a full stop where a log would
    // otherwise follow.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"GPU program sky - Geometry shader error."});
    // The renderer gets the record, stage 2, the caller's own module pointer, the byte count and
    // the entry point. The first argument is null.
    EXPECT_EQ(renderer.call_texts(),
              std::vector<std::string>{"gpu_program_spirv_shader_module_load_from_memory(null, " +
                                       text(data()) + ", 2, " + text(module) + ", 4, \"main\")"});

    renderer.set_answer("gpu_program_spirv_shader_module_load_from_memory", true);
    EXPECT_TRUE(program->spirv_shader_module_load_from_memory(
        &renderer, vyk::GPU_SHADER_TYPE_GEOMETRY, module, 4, "main"));
    EXPECT_TRUE(data()->stage_loaded[vyk::GPU_SHADER_TYPE_GEOMETRY]);
    // A module is binary and is not kept as source, so the getter still answers null after a
    // successful load.
    EXPECT_EQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_GEOMETRY), nullptr);
}

// ---- Files ----

class ProgramFileTest : public ProgramFixture {
protected:
    // Each test gets a folder of its own, so tests running side by side cannot meet each other's
    // files.
    ProgramFileTest()
    {
        char pattern[] = "/tmp/zorvane_gpu_program_XXXXXX";
        dir = mkdtemp(pattern);
    }
    // Files are removed before the folder, which rmdir takes only when empty. The base fixture
    // ends after this and releases the program, which by then needs no file.
    ~ProgramFileTest() override
    {
        for (const std::string& file : files)
            unlink(file.c_str());
        rmdir(dir.c_str());
    }
    // Creates a file in the test's folder, remembers it for the cleanup and answers its path. The
    // content is written in binary mode by its size, so NUL bytes and line ends reach the file
    // unchanged.
    std::string write(const std::string& name, const std::string& content)
    {
        std::string path = dir + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
        files.push_back(path);
        return path;
    }

    std::string dir;
    std::vector<std::string> files;
};

TEST_F(ProgramFileTest, FilesAreReadWholeAndHandedOnWithTheirTerminator)
{
    std::string one_file = write("fx.glsl", "[Vertex_Shader]\nv\n[Pixel_Shader]\np\n");
    EXPECT_TRUE(program->load_from_file(&renderer, one_file.c_str()));
    std::string stage = write("s.frag", "void main() {}\n");
    // A file ending in .frag is loaded as a compute stage here and as a geometry stage below: the
    // stage comes from the argument, and the file's name has no say in it.
    EXPECT_TRUE(
        program->shader_load_from_file(&renderer, vyk::GPU_SHADER_TYPE_COMPUTE, stage.c_str()));
    EXPECT_TRUE(program->d3d_load_from_file(&renderer, vyk::GPU_SHADER_TYPE_GEOMETRY,
                                            stage.c_str(), "gs"));
    // Text files gain a terminator that the length counts: the stage file has 15 bytes and is
    // handed on with 16.
    EXPECT_EQ(compiler.handed, (std::vector<HandedStage>{{0, "\nv\n", 4},
                                                         {1, "\np\n", 4},
                                                         {5, "void main() {}\n", 16},
                                                         {2, "void main() {}\n", 16}}));

    // The explicit size of 6 is needed because the fifth byte is zero and would end a plain C
    // string there.
    std::string spirv = write("s.spv", std::string("\x03\x02\x23\x07\x00\x01", 6));
    renderer.set_answer("gpu_program_spirv_shader_module_load_from_memory", true);
    EXPECT_TRUE(program->spirv_shader_module_load_from_file(&renderer, vyk::GPU_SHADER_TYPE_VERTEX,
                                                            spirv.c_str(), "main"));
    // A module's length is the file's exact byte count, 6, with no terminator added as there is
    // for source texts.
    EXPECT_EQ(renderer.calls_of("gpu_program_spirv_shader_module_load_from_memory")[0].args[4],
              "6");
}

TEST_F(ProgramFileTest, AStageThatFailsFromAFileNamesTheFileInItsOneError)
{
    program->set_name("filed");
    compiler.fail(vyk::GPU_SHADER_TYPE_PIXEL, "0:2(3): error: p");
    const std::string one_file = write("fx.glsl", "[Vertex_Shader]\nv\n[Pixel_Shader]\np\n");
    // The vertex section of this file loads and the pixel section fails, so one line is expected,
    // naming the file that both came from.
    EXPECT_FALSE(program->load_from_file(&renderer, one_file.c_str()));
    const std::string stage = write("s.frag", "p\n");
    EXPECT_FALSE(
        program->shader_load_from_file(&renderer, vyk::GPU_SHADER_TYPE_PIXEL, stage.c_str()));
    // The file name is kept for the stage that loaded too. The second load touched only the pixel
    // stage, so the vertex entry still names the first file.
    EXPECT_STREQ(program->get_shader_source_filename(vyk::GPU_SHADER_TYPE_VERTEX),
                 one_file.c_str());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "GPU program filed - Pixel shader error: " + one_file + ": 0:2(3): error: p",
                  "GPU program filed - Pixel shader error: " + stage + ": 0:2(3): error: p"}));
}

// A file that cannot be read fails its load with one line naming it: the script functions that
// load programs from files say nothing of their own. A null name or entry point is no file.
TEST_F(ProgramFileTest, MissingFilesFailWithOneLineNamingEach)
{
    // The name is in the test's own folder but is never written there, so it is certain not to
    // exist.
    std::string missing = dir + "/missing.glsl";
    std::string present = write("s.vert", "v");
    EXPECT_FALSE(program->load_from_file(&renderer, missing.c_str()));
    EXPECT_FALSE(program->load_from_file(&renderer, nullptr));
    EXPECT_FALSE(
        program->shader_load_from_file(&renderer, vyk::GPU_SHADER_TYPE_VERTEX, missing.c_str()));
    // The file exists and only the entry point is null, so there is nothing to report about
    // reading. This call and the null file name fail silently, which leaves three lines for five
    // failed loads.
    EXPECT_FALSE(program->d3d_load_from_file(&renderer, vyk::GPU_SHADER_TYPE_VERTEX,
                                             present.c_str(), nullptr));
    EXPECT_FALSE(program->spirv_shader_module_load_from_file(
        &renderer, vyk::GPU_SHADER_TYPE_VERTEX, missing.c_str(), "main"));
    EXPECT_TRUE(renderer.calls().empty());
    // The program was never named in this test, so the line carries its default name with the id.
    const std::string line = "GPU program " + program->copy_name() + " - shader file " +
                             missing + " could not be read: No such file or directory.";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{line, line, line}));
}

// ---- The joined info log ----

TEST_F(ProgramFixture, JoinsTheStageLogsUnderTheirStageNames)
{
    EXPECT_STREQ(program->get_shaders_info_log(), "") << "empty text, not null";
    // Lengths passed here leave out the terminator: "p log" has 5 characters. Pixel is set before
    // vertex on purpose, as the joined text must follow the stage numbers and not the order of
    // these calls.
    data()->set_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL, "p log", 5);
    data()->set_shader_info_log(vyk::GPU_SHADER_TYPE_VERTEX, "v log", 5);
    EXPECT_STREQ(program->get_shaders_info_log(),
                 "\nVertex shader info log: v log\nPixel shader info log: p log");
    // The effect log is set first and expected last. The stage NONE has an empty name, so its part
    // begins with a space, and it falls between tessellation evaluation and the effect.
    data()->set_shader_info_log(vyk::GPU_SHADER_TYPE_D3D_EFFECT, "fx", 2);
    data()->set_shader_info_log(vyk::GPU_SHADER_TYPE_NONE, "none", 4);
    data()->set_shader_info_log(vyk::GPU_SHADER_TYPE_TESS_EVAL, "te", 2);
    EXPECT_STREQ(program->get_shaders_info_log(),
                 "\nVertex shader info log: v log\nPixel shader info log: p log"
                 "\nTessellation evaluation shader info log: te\n shader info log: none"
                 "\nDirect3D effect shader info log: fx");
}

// ---- Use ----

TEST_F(ProgramFixture, BindAndActivateBothActivateAndUnbindActivatesNothing)
{
    EXPECT_TRUE(program->bind(&renderer));
    EXPECT_TRUE(program->activate(&renderer));
    // Unbinding has no renderer call of its own: it activates null. So does deactivate, which
    // means both drop whatever program is active, not just this one.
    EXPECT_TRUE(program->unbind(&renderer));
    EXPECT_TRUE(program->deactivate(&renderer));
    EXPECT_TRUE(program->bind_uniforms(&renderer));
    EXPECT_TRUE(program->run_compute(&renderer, 8, 4, 1));
    std::string d = text(data());
    EXPECT_EQ(renderer.call_texts(),
              (std::vector<std::string>{
                  "gpu_program_activate(" + d + ")", "gpu_program_activate(" + d + ")",
                  "gpu_program_activate(null)", "gpu_program_activate(null)",
                  "gpu_program_bind_uniforms(" + d + ")",
                  "gpu_program_run_compute(" + d + ", 8, 4, 1)"}));

    // With a renderer, the result is whatever the renderer answers; the program adds no judgement
    // of its own.
    renderer.set_answer("gpu_program_activate", false);
    EXPECT_FALSE(program->bind(&renderer)) << "the renderer's answer";

    // Emptied so that the check at the end sees only what the calls without a renderer might have
    // caused.
    renderer.clear_calls();
    EXPECT_FALSE(program->bind(nullptr));
    EXPECT_FALSE(program->unbind(nullptr));
    EXPECT_FALSE(program->activate(nullptr));
    EXPECT_FALSE(program->deactivate(nullptr));
    EXPECT_FALSE(program->bind_uniforms(nullptr));
    EXPECT_FALSE(program->run_compute(nullptr, 1, 1, 1));
    EXPECT_TRUE(renderer.calls().empty());
}

TEST_F(ProgramFixture, CleanupDeletesTheGpuObjectsOnlyWithARendererAndFreesTheTexts)
{
    program->shader_load_from_memory(&renderer, vyk::GPU_SHADER_TYPE_VERTEX, "v", 2);
    // The load above has been recorded as well; without this the cleanup's calls could not be
    // checked on their own.
    renderer.clear_calls();
    // Without a renderer the texts and names held in memory are freed, but the GPU objects cannot
    // be deleted, so no kill is expected.
    program->_cleanup(nullptr);
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_EQ(program->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX), nullptr);
    EXPECT_EQ(program->get_model_matrix_uniform_name(), nullptr);

    // A second cleanup is allowed although the texts are already gone, and with a renderer it asks
    // for exactly one kill.
    program->_cleanup(&renderer);
    EXPECT_EQ(renderer.call_texts(),
              std::vector<std::string>{"gpu_program_kill(" + text(data()) + ")"});
    EXPECT_TRUE(program->shader_load_from_memory(&renderer, vyk::GPU_SHADER_TYPE_VERTEX, "w", 2))
        << "a cleaned-up program loads again";
}

// ---- Queries ----

struct QueryCase {
    const char* what;
    // Answers come back as text, so that queries returning int, unsigned and bool can share one
    // table. The renderer is a parameter because each query is asked twice, once with null.
    std::function<std::string(GpuProgram&, vyk::Renderer*)> ask;
    std::string without_renderer;
    std::vector<std::string> calls;  // "{data}" stands for the record
};

TEST_F(ProgramFixture, QueriesGoToTheRendererAndAnswerNoneWithoutOne)
{
    // These live outside the table because the lambdas pass their addresses on and the expected
    // calls name the same addresses.
    int size = 0, offset = 0, stride = 0;
    // "None" depends on the query: -1 for a location, 0 for a size, false for a yes or no, and
    // 4294967295, the largest 32-bit unsigned value, for a block index.
    const QueryCase cases[] = {
        {"attribute location",
         [](GpuProgram& p, vyk::Renderer* r) { return text(p.get_vertex_attrib_location(r, "a")); },
         "-1", {"gpu_program_get_vertex_attrib_location({data}, \"a\")"}},
        {"uniform location",
         [](GpuProgram& p, vyk::Renderer* r) { return text(p.get_uniform_location(r, "u")); },
         "-1", {"gpu_program_get_uniform_location({data}, \"u\")"}},
        {"block size",
         [](GpuProgram& p, vyk::Renderer* r) {
             return text(p.get_uniform_block_size(r, "b", 0xFFFFFFFFu));
         },
         "0", {"gpu_program_get_uniform_block_size({data}, \"b\", 4294967295)"}},
        {"block binding",
         [](GpuProgram& p, vyk::Renderer* r) { return text(p.set_uniform_block_binding(r, 1, 2)); },
         "false", {"gpu_program_set_uniform_block_binding({data}, 1, 2)"}},
        {"storage binding",
         [](GpuProgram& p, vyk::Renderer* r) {
             return text(p.set_shader_storage_block_binding(r, 3, 4));
         },
         "false", {"gpu_program_set_shader_storage_block_binding({data}, 3, 4)"}},
        {"size and offset",
         [&](GpuProgram& p, vyk::Renderer* r) {
             // The query for one name goes through the renderer's call for a list of names, with a
             // count of 1.
             return text(p.get_uniform_size_and_offset(r, "u", &size, &offset));
         },
         "false", {"gpu_program_get_uniform_sizes_and_offsets({data}, {names}, 1, {size}, {offset})"}},
        {"array stride",
         [&](GpuProgram& p, vyk::Renderer* r) {
             return text(p.get_uniform_array_stride(r, "u", &stride));
         },
         "false", {"gpu_program_get_uniform_array_strides({data}, {names}, 1, {stride})"}},
        {"uniform block index",
         [](GpuProgram& p, vyk::Renderer* r) {
             return text(p.get_interface_block_index(r, "GL_UNIFORM_BLOCK", "b"));
         },
         "4294967295", {"gpu_program_get_uniform_block_index({data}, \"b\")"}},
        {"storage block index",
         [](GpuProgram& p, vyk::Renderer* r) {
             return text(p.get_interface_block_index(r, "GL_SHADER_STORAGE_BLOCK", "b"));
         },
         "4294967295", {"gpu_program_get_shader_storage_block_index({data}, \"b\")"}},
        {"a kind naming both asks for a uniform block",
         [](GpuProgram& p, vyk::Renderer* r) {
             // The kind is searched for words and not compared whole, as this text is neither of
             // the two GL names. When both words occur, the uniform block wins even though it is
             // written second.
             return text(p.get_interface_block_index(r, "SHADER_STORAGE|UNIFORM", "b"));
         },
         "4294967295", {"gpu_program_get_uniform_block_index({data}, \"b\")"}},
        {"another kind asks nothing",
         [](GpuProgram& p, vyk::Renderer* r) {
             // A kind with neither word answers the invalid index even with a renderer, and no
             // call is made.
             return text(p.get_interface_block_index(r, "BUFFER", "b"));
         },
         "4294967295", {}},
    };
    for (const QueryCase& c : cases) {
        renderer.clear_calls();
        EXPECT_EQ(c.ask(*program, nullptr), c.without_renderer) << c.what;
        EXPECT_TRUE(renderer.calls().empty()) << c.what;
        // The answer is dropped on purpose: this pass checks which call reaches the renderer and
        // with which arguments.
        c.ask(*program, &renderer);
        std::vector<std::string> calls = renderer.call_texts();
        std::vector<std::string> expected;
        // Taken by value because the placeholders are replaced inside it, while the table stays as
        // it is.
        for (std::string call : c.calls) {
            // Replaces the first occurrence of a placeholder and leaves a call without it alone,
            // so each row can go through the same list of replacements.
            auto put = [&call](const std::string& key, const std::string& value) {
                size_t at = call.find(key);
                if (at != std::string::npos)
                    call.replace(at, key.size(), value);
            };
            put("{data}", text(data()));
            put("{size}", text(&size));
            put("{offset}", text(&offset));
            put("{stride}", text(&stride));
            // The recorded calls are indexed below, so a query that made none must skip this step;
            // the comparison then reports the missing call.
            if (call.find("{names}") != std::string::npos && !calls.empty()) {
                // The one-name list lives on the stack of the call: take its address as recorded.
                put("{names}", renderer.calls()[0].args[1]);
            }
            expected.push_back(call);
        }
        EXPECT_EQ(calls, expected) << c.what;
    }
    // A null name is refused even with a renderer at hand, so no list holding a null reaches the
    // renderer's call.
    EXPECT_FALSE(program->get_uniform_size_and_offset(&renderer, nullptr, &size, &offset));
    EXPECT_FALSE(program->get_uniform_array_stride(&renderer, nullptr, &stride));
}

TEST_F(ProgramFixture, SizeAndStrideQueriesAskForTheOneNameGiven)
{
    std::string asked;
    // The hook takes the place of the renderer's answer. It fills the output arrays, which shows
    // that the results land in the caller's variables, and it answers true only for a list of one
    // name.
    renderer.set_hook("gpu_program_get_uniform_sizes_and_offsets",
                      [&](GpuProgramData*, char** names, size_t count, int* sizes, int* offsets) {
                          // Copied into a string right here, since the list of names exists only
                          // while the call runs.
                          asked = names[0];
                          sizes[0] = 4;
                          offsets[0] = 16;
                          return count == 1;
                      });
    int size = 0, offset = 0;
    EXPECT_TRUE(program->get_uniform_size_and_offset(&renderer, "lights", &size, &offset));
    EXPECT_EQ(asked, "lights");
    EXPECT_EQ(size, 4);
    EXPECT_EQ(offset, 16);
}

// ---- Uniform routing ----

const int INTS[] = {1, 2, 3, 4, 5, 6, 7, 8};
// The 32 values are enough for two 4x4 matrices, the most any setter is given here. They count up
// from 1, so a value's position can be read from the value itself.
const float FLOATS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const double DOUBLES[] = {1, 2, 3, 4, 5, 6, 7, 8};
const unsigned long long HANDLES[] = {10, 20};
// The vector lists count upwards across their elements, so two elements must show up in the cache
// as one unbroken run of floats, 1 to 4 here.
const vyk::vec2 VEC2S[] = {{1, 2}, {3, 4}};
const vyk::vec3 VEC3S[] = {{1, 2, 3}, {4, 5, 6}};
const vyk::vec4 VEC4S[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};

// Writes count values as "1, 2, 3", the form in which the table below states cached values. A
// count of 0 gives an empty text.
template <class T>
std::string joined(const T* values, size_t count)
{
    std::string text_list;
    for (size_t i = 0; i < count; ++i)
        text_list += (i ? ", " : "") + text(values[i]);
    return text_list;
}

// One setter with both of its outcomes: the renderer call it makes when given a renderer, and the
// record it leaves in the cache when given null.
struct RouteCase {
    const char* setter;
    std::function<void(GpuProgram&, vyk::Renderer*)> set;
    std::string immediate;  // the renderer call after the record, name "u"
    int code;               // the cached record's type code
    // Reads the field that belongs to this type of uniform, since the values are spread over
    // several members of the cached record.
    std::function<std::string(const vyk::GpuProgramUniform&)> cached;
    std::string cached_value;
};

// Builds the table the routing test walks through. The expected calls contain the addresses of the
// constant arrays, so they are put together at run time.
std::vector<RouteCase> route_cases()
{
    using U = vyk::GpuProgramUniform;
    // Makes a reader for the first n integers. The inner lambda keeps n by value, as it is used
    // long after this outer call has returned.
    auto ints = [](size_t n) { return [n](const U& u) { return joined(u.i_values, n); }; };
    // Reads all four places, so the ones a setter does not give must be 0: "5, 6, 0, 0" after
    // set_uniform_2ui.
    auto uints = [](const U& u) { return joined(u.ui_values, 4); };
    auto floats = [](size_t n) { return [n](const U& u) { return joined(u.f_values, n); }; };
    auto doubles = [](size_t n) { return [n](const U& u) { return joined(u.d_values, n); }; };
    // Shows the element count and then the values. The array size counts single numbers, not
    // elements: two elements of 3iv give "2: " followed by 6 values.
    auto i_array = [](const U& u) { return text(u.num_elements) + ": " + joined(u.i_array, u.i_array_size); };
    auto f_array = [](const U& u) { return text(u.num_elements) + ": " + joined(u.f_array, u.f_array_size); };
    auto d_array = [](const U& u) { return text(u.num_elements) + ": " + joined(u.d_array, u.d_array_size); };
    auto h_array = [](const U& u) {
        return text(u.num_elements) + ": " + joined(u.ui64_array, u.ui64_array_size);
    };
    const std::string I = text(INTS), F = text(FLOATS), D = text(DOUBLES), H = text(HANDLES);
    // An immediate call passes the caller's pointer and count on unchanged, while the cached form
    // lists the values. 4f_v2 takes a vector but shares the call and the code, 11, of 4f. The
    // value 1 << 40 does not fit in 32 bits, so a narrowed handle would show. The matrix rows pass
    // a count of 2 and expect a single matrix in the cache, 9 or 16 floats.
    return {
        {"1i", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1i(r, "u", 1); }, "1i, 1", 0, ints(1), "1"},
        {"2i", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_2i(r, "u", 1, 2); }, "2i, 1, 2", 1, ints(2), "1, 2"},
        {"3i", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3i(r, "u", 1, 2, 3); }, "3i, 1, 2, 3", 2, ints(3), "1, 2, 3"},
        {"4i", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4i(r, "u", 1, 2, 3, 4); }, "4i, 1, 2, 3, 4", 3, ints(4), "1, 2, 3, 4"},
        {"1ui", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1ui(r, "u", 5); }, "1ui, 5", 28, uints, "5, 0, 0, 0"},
        {"2ui", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_2ui(r, "u", 5, 6); }, "2ui, 5, 6", 29, uints, "5, 6, 0, 0"},
        {"3ui", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3ui(r, "u", 5, 6, 7); }, "3ui, 5, 6, 7", 30, uints, "5, 6, 7, 0"},
        {"4ui", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4ui(r, "u", 5, 6, 7, 8); }, "4ui, 5, 6, 7, 8", 31, uints, "5, 6, 7, 8"},
        {"1f", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1f(r, "u", 0.5f); }, "1f, 0.5", 8, floats(1), "0.5"},
        {"2f", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_2f(r, "u", 0.5f, 1); }, "2f, 0.5, 1", 9, floats(2), "0.5, 1"},
        {"3f", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3f(r, "u", 0.5f, 1, 2); }, "3f, 0.5, 1, 2", 10, floats(3), "0.5, 1, 2"},
        {"4f", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4f(r, "u", 0.5f, 1, 2, 3); }, "4f, 0.5, 1, 2, 3", 11, floats(4), "0.5, 1, 2, 3"},
        {"4f_v2", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4f_v2(r, "u", vyk::vec4(4, 3, 2, 1)); }, "4f, 4, 3, 2, 1", 11, floats(4), "4, 3, 2, 1"},
        {"1d", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1d(r, "u", 0.25); }, "1d, 0.25", 16, doubles(1), "0.25"},
        {"2d", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_2d(r, "u", 0.25, 1); }, "2d, 0.25, 1", 17, doubles(2), "0.25, 1"},
        {"3d", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3d(r, "u", 0.25, 1, 2); }, "3d, 0.25, 1, 2", 18, doubles(3), "0.25, 1, 2"},
        {"4d", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4d(r, "u", 0.25, 1, 2, 3); }, "4d, 0.25, 1, 2, 3", 19, doubles(4), "0.25, 1, 2, 3"},
        {"1ui64", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1ui64(r, "u", 1ull << 40); }, "1ui64, 1099511627776", 32, [](const U& u) { return text(u.ui64_value); }, "1099511627776"},
        {"1iv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1iv(r, "u", INTS, 2); }, "1iv, " + I + ", 2", 4, i_array, "2: 1, 2"},
        {"2iv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_2iv(r, "u", INTS, 2); }, "2iv, " + I + ", 2", 5, i_array, "2: 1, 2, 3, 4"},
        {"3iv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3iv(r, "u", INTS, 2); }, "3iv, " + I + ", 2", 6, i_array, "2: 1, 2, 3, 4, 5, 6"},
        {"4iv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4iv(r, "u", INTS, 2); }, "4iv, " + I + ", 2", 7, i_array, "2: 1, 2, 3, 4, 5, 6, 7, 8"},
        {"1fv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1fv(r, "u", FLOATS, 2); }, "1fv, " + F + ", 2", 12, f_array, "2: 1, 2"},
        {"2fv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_2fv(r, "u", VEC2S, 2); }, "2fv, " + text(VEC2S) + ", 2", 13, f_array, "2: 1, 2, 3, 4"},
        {"3fv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3fv(r, "u", VEC3S, 2); }, "3fv, " + text(VEC3S) + ", 2", 14, f_array, "2: 1, 2, 3, 4, 5, 6"},
        {"4fv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4fv(r, "u", VEC4S, 2); }, "4fv, " + text(VEC4S) + ", 2", 15, f_array, "2: 1, 2, 3, 4, 5, 6, 7, 8"},
        {"1dv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1dv(r, "u", DOUBLES, 2); }, "1dv, " + D + ", 2", 20, d_array, "2: 1, 2"},
        {"2dv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_2dv(r, "u", DOUBLES, 2); }, "2dv, " + D + ", 2", 21, d_array, "2: 1, 2, 3, 4"},
        {"3dv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3dv(r, "u", DOUBLES, 2); }, "3dv, " + D + ", 2", 22, d_array, "2: 1, 2, 3, 4, 5, 6"},
        {"4dv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4dv(r, "u", DOUBLES, 2); }, "4dv, " + D + ", 2", 23, d_array, "2: 1, 2, 3, 4, 5, 6, 7, 8"},
        {"1ui64v", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_1ui64v(r, "u", HANDLES, 2); }, "1ui64v, " + H + ", 2", 33, h_array, "2: 10, 20"},
        {"3x3fv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_3x3fv(r, "u", FLOATS, 2); }, "3x3fv, " + F + ", 2", 24, [](const U& u) { return joined(u.m3x3f, 9); }, "1, 2, 3, 4, 5, 6, 7, 8, 9"},
        {"4x4fv", [](GpuProgram& p, vyk::Renderer* r) { p.set_uniform_4x4fv(r, "u", FLOATS, 2); }, "4x4fv, " + F + ", 2", 25, [](const U& u) { return joined(u.m4x4f, 16); }, joined(FLOATS, 16)},
    };
}

TEST_F(ProgramFixture, EveryUniformSetterGoesToTheRendererOrElseIntoTheCache)
{
    for (const RouteCase& c : route_cases()) {
        // A new program for each setter, as they all use the name "u". A shared program would
        // still hold the record cached by the setter before, and the check that nothing is cached
        // would fail.
        GpuProgram* fresh = new GpuProgram;
        fresh->add_ref();
        renderer.clear_calls();
        c.set(*fresh, &renderer);
        // The expected call is put together around the first comma: "2i, 1, 2" becomes the suffix
        // 2i, then the record and "u", then ", 1, 2".
        EXPECT_EQ(renderer.call_texts(),
                  std::vector<std::string>{"gpu_program_set_uniform_" +
                                           c.immediate.substr(0, c.immediate.find(',')) + "(" +
                                           text(fresh->get_data_ptr()) + ", \"u\"" +
                                           c.immediate.substr(c.immediate.find(',')) + ")"})
            << c.setter;
        EXPECT_EQ(fresh->get_data_ptr()->find_uniform("u"), nullptr)
            << c.setter << ": an immediate value is not cached";

        renderer.clear_calls();
        c.set(*fresh, nullptr);
        EXPECT_TRUE(renderer.calls().empty()) << c.setter;
        const vyk::GpuProgramUniform* u = fresh->get_data_ptr()->find_uniform("u");
        // An assertion that ends the test, because the lines below read through this pointer.
        ASSERT_NE(u, nullptr) << c.setter;
        EXPECT_EQ(u->type, c.code) << c.setter;
        // The changed mark is what says that the cached value still has to be sent.
        EXPECT_TRUE(u->changed) << c.setter;
        EXPECT_EQ(c.cached(*u), c.cached_value) << c.setter;
        fresh->release(nullptr, nullptr);
    }
}

TEST_F(ProgramFixture, NegativeArrayCountsReachNeitherTheRendererNorTheCache)
{
    // The count has to be checked before the choice between renderer and cache, so both ways are
    // tried. The casts give the two list entries one common type.
    for (vyk::Renderer* r : {static_cast<vyk::Renderer*>(&renderer), static_cast<vyk::Renderer*>(nullptr)}) {
        program->set_uniform_1iv(r, "u", INTS, -1);
        program->set_uniform_4iv(r, "u", INTS, -2);
        program->set_uniform_1fv(r, "u", FLOATS, -1);
        program->set_uniform_2fv(r, "u", VEC2S, -1);
        program->set_uniform_3fv(r, "u", VEC3S, -1);
        program->set_uniform_4fv(r, "u", VEC4S, -1);
        program->set_uniform_2dv(r, "u", DOUBLES, -1);
        program->set_uniform_1ui64v(r, "u", HANDLES, -1);
        program->set_uniform_3x3fv(r, "u", FLOATS, -1);
        program->set_uniform_4x4fv(r, "u", FLOATS, -1);
    }
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_EQ(data()->find_uniform("u"), nullptr);

    // Zero is the border: it is passed on to the renderer as it stands, while -1 is stopped.
    program->set_uniform_1fv(&renderer, "u", FLOATS, 0);
    EXPECT_EQ(renderer.count("gpu_program_set_uniform_1fv"), 1u) << "a count of 0 is no error";
}

TEST_F(ProgramFixture, SubroutineChoicesAreAlwaysCached)
{
    // A subroutine choice is cached even when a renderer is given, unlike the value setters, which
    // then call the renderer at once.
    program->set_uniform_subroutine(&renderer, vyk::GPU_SHADER_TYPE_PIXEL, "shade", "red");
    program->set_uniform_subroutine(nullptr, vyk::GPU_SHADER_TYPE_VERTEX, "move", "wave");
    // Stage 6 lies after the six pipeline stages, 0 to 5, and is refused without leaving a record.
    program->set_uniform_subroutine(&renderer, vyk::GPU_SHADER_TYPE(6), "bad", "x");
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_STREQ(data()->find_uniform("shade")->subroutine_name, "red");
    EXPECT_EQ(data()->find_uniform("move")->subroutine_stage, 0);
    EXPECT_EQ(data()->find_uniform("bad"), nullptr);
}

TEST_F(ProgramFixture, CachedUniformsWaitForTheNextSend)
{
    program->set_uniform_1f(nullptr, "time", 2.0f);
    // The count says three matrices, which would be 48 floats, more than the 32 in the array.
    // Caching reads one matrix, so element 15, the last of the first matrix, is 16.
    program->set_uniform_4x4fv(nullptr, "m", FLOATS, 3);
    EXPECT_EQ(data()->find_uniform("m")->m4x4f[15], 16.0f) << "one matrix only";
    EXPECT_TRUE(renderer.calls().empty());
    // The marks are cleared by hand, as if both values had been sent already.
    data()->find_uniform("time")->changed = false;
    data()->find_uniform("m")->changed = false;
    // Asks for the values to be sent again, for instance when they were already sent once: each
    // cached uniform is marked as changed, and no renderer is involved.
    EXPECT_TRUE(program->need_bind_uniforms());
    EXPECT_TRUE(data()->find_uniform("time")->changed && data()->find_uniform("m")->changed);
}

TEST_F(ProgramFixture, BuiltInNamesAreKeptInTheRecord)
{
    program->set_model_matrix_uniform_name("M");
    program->set_view_matrix_uniform_name("V");
    program->set_projection_matrix_uniform_name("P");
    program->set_model_view_matrix_uniform_name("MV");
    program->set_model_view_projection_matrix_uniform_name("MVP");
    // Read from the record here and through the program below, as both have to lead to the same
    // stored name.
    EXPECT_STREQ(data()->get_model_matrix_uniform_name(), "M");
    EXPECT_STREQ(program->get_view_matrix_uniform_name(), "V");
    EXPECT_STREQ(program->get_projection_matrix_uniform_name(), "P");
    EXPECT_STREQ(program->get_model_view_matrix_uniform_name(), "MV");
    EXPECT_STREQ(program->get_model_view_projection_matrix_uniform_name(), "MVP");
    EXPECT_TRUE(program->set_vertex_attrib_name(9, "weights"));
    EXPECT_STREQ(program->get_vertex_attrib_name(9), "weights");
    // Index 16 is refused and the call says so, while index 9 above is accepted and can be read
    // back.
    EXPECT_FALSE(program->set_vertex_attrib_name(16, "x"));
    program->set_use_generic_vertex_attribs_state(true);
    // Set through the program and read both ways, so the state has to be stored in the record.
    EXPECT_TRUE(data()->get_use_generic_vertex_attribs_state());
    EXPECT_TRUE(program->get_use_generic_vertex_attribs_state());
}

}  // namespace

}  // namespace gpu_program_test
