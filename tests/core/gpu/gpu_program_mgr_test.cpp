// The GPU-program manager against the recording renderer: stage order, valid state, error lines
// and registration.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/shader_compiler_stub.h"
#include "tests/support/names_not_files.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::GpuProgram;
using vyk::GpuProgramMgr;
using vyk::RecordingRenderer;

// Each test works on the one manager that get() answers, so whatever a test registers would still
// be there for the next one. The fixture's end therefore stops the manager, and tests that count
// resources measure from a baseline of their own.
struct ManagerFixture : ::testing::Test {
    // This body runs before the members are destroyed, so the programs are let go while renderer,
    // compiler and log still exist. The null renderer means that no GPU object is deleted through
    // the recorder.
    ~ManagerFixture() override { GpuProgramMgr::get()->stop(nullptr); }

    GpuProgramMgr* mgr = GpuProgramMgr::get();
    RecordingRenderer renderer;
    // Members are built in the order they are declared, and the stub is built on the renderer, so
    // it has to stay below it.
    ShaderCompilerStub compiler{renderer};
    LogCapture log;
};

TEST_F(ManagerFixture, LoadsStagesInPipelineOrderWithoutTheirTerminator)
{
    // The texts are given as vertex, pixel, geometry, tessellation control, tessellation
    // evaluation, compute. The load order checked below is a different one, so a mix-up between
    // argument order and load order shows.
    GpuProgram* program = mgr->create_gpu_program_from_shaders(
        &renderer, "vs", "ps", "gs", "tcs", "tes", "cs", "all");
    ASSERT_NE(program, nullptr);
    // An entry holds the stage number, the text and the length handed over. The length here is the
    // bare text length, 3 for "tcs", whereas GpuProgram::load_from_memory hands on one more for
    // the terminator.
    EXPECT_EQ(compiler.handed, (std::vector<HandedStage>{{0, "vs", 2},
                                                         {3, "tcs", 3},
                                                         {4, "tes", 3},
                                                         {2, "gs", 2},
                                                         {1, "ps", 2},
                                                         {5, "cs", 2}}));
    EXPECT_TRUE(program->is_valid());
    EXPECT_STREQ(program->get_name(), "all");
    EXPECT_STREQ(program->get_data_ptr()->get_gpu_program_name(), "all");
    EXPECT_TRUE(mgr->has_resource(program));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ManagerFixture, TriesEveryStageAfterAFailureAndLogsOneErrorPerFailedStageWithALog)
{
    // Three of the six stages fail: the first to be loaded, the second, and one in the middle. A
    // load that stopped at a failure would never reach stages 4, 1 and 5.
    compiler.fail(vyk::GPU_SHADER_TYPE_VERTEX, "v: bad");
    compiler.fail(vyk::GPU_SHADER_TYPE_TESS_CONTROL, "");  // fails without a log
    compiler.fail(vyk::GPU_SHADER_TYPE_GEOMETRY, "g: bad");
    GpuProgram* program = mgr->create_gpu_program_from_shaders(&renderer, "vs", "ps", "gs",
                                                               "tcs", "tes", "cs", "broken");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(compiler.stages(), (std::vector<int>{0, 3, 4, 2, 1, 5}));
    EXPECT_FALSE(program->is_valid());
    EXPECT_TRUE(mgr->has_resource(program)) << "an invalid program stays registered";
    vyk::GpuProgramData* data = program->get_data_ptr();
    // The index is the stage number, not the load position: 1 is pixel, 4 tessellation evaluation
    // and 5 compute. One failed stage makes the program invalid but leaves the flags of the good
    // stages set.
    EXPECT_TRUE(data->stage_loaded[1] && data->stage_loaded[4] && data->stage_loaded[5]);
    EXPECT_FALSE(data->stage_loaded[0] || data->stage_loaded[2] || data->stage_loaded[3]);

    // One error per failed stage, nothing else.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "GPU program broken - Vertex shader error: v: bad",
                               "GPU program broken - Geometry shader error: g: bad",
                           }));
}

// A stage whose text came from a file names that file; the others name none.
TEST_F(ManagerFixture, AStageFromAFileNamesItInItsError)
{
    // The pixel failure is set up before the vertex one, yet the vertex error is expected first:
    // the lines follow the load order, not the order of these calls.
    compiler.fail(vyk::GPU_SHADER_TYPE_PIXEL, "0:3(1): error: p");
    compiler.fail(vyk::GPU_SHADER_TYPE_VERTEX, "0:1(1): error: v");
    GpuProgram* program = mgr->create_gpu_program("filed");
    // The file name is recorded before the load, and loading the stage from a text must leave it
    // in place, because the error line takes its prefix from it.
    program->set_shader_source_filename(vyk::GPU_SHADER_TYPE_PIXEL, "/shaders/wave.frag");
    EXPECT_FALSE(mgr->init_gpu_program_from_shaders(&renderer, program, "vs", "ps", nullptr,
                                                    nullptr, nullptr, nullptr, "filed"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "GPU program filed - Vertex shader error: 0:1(1): error: v",
                               "GPU program filed - Pixel shader error: /shaders/wave.frag: "
                               "0:3(1): error: p",
                           }));
    // A null name clears the entry, and the getter then answers an empty text, never a null
    // pointer.
    program->set_shader_source_filename(vyk::GPU_SHADER_TYPE_PIXEL, nullptr);
    EXPECT_STREQ(program->get_shader_source_filename(vyk::GPU_SHADER_TYPE_PIXEL), "");
}

TEST_F(ManagerFixture, ErrorLinesNameEachStage)
{
    // Pairs a stage with the whole line expected when that stage alone fails with the text "log".
    struct Line {
        vyk::GPU_SHADER_TYPE stage;
        std::string error;
    };
    const Line lines[] = {
        {vyk::GPU_SHADER_TYPE_VERTEX, "GPU program p - Vertex shader error: log"},
        {vyk::GPU_SHADER_TYPE_TESS_CONTROL, "GPU program p - Tessellation control shader error: log"},
        {vyk::GPU_SHADER_TYPE_TESS_EVAL, "GPU program p - Tessellation eval shader error: log"},
        {vyk::GPU_SHADER_TYPE_GEOMETRY, "GPU program p - Geometry shader error: log"},
        {vyk::GPU_SHADER_TYPE_PIXEL, "GPU program p - Pixel shader error: log"},
        {vyk::GPU_SHADER_TYPE_COMPUTE, "GPU program p - Compute shader error: log"},
    };
    for (const Line& line : lines) {
        compiler.fail(line.stage, "log");
        GpuProgram* program =
            mgr->create_gpu_program_from_shaders(&renderer, "v", "p", "g", "tc", "te", "c", "p");
        EXPECT_EQ(log.count(line.error), 1u) << line.error;
        EXPECT_FALSE(program->is_valid());
        // Undoing the failure keeps the passes apart. Otherwise the vertex failure of the first
        // pass would make each later program invalid, and is_valid() would prove nothing about the
        // stage under test.
        compiler.succeed(line.stage);
        log.clear();
    }
}

TEST_F(ManagerFixture, SkipsEmptyAndMissingStagesAndAcceptsAPixelStageAlone)
{
    // Null and empty texts both mean that the stage is not given. Of the six texts only the pixel
    // one has content, so stage 1 is the single one handed on.
    GpuProgram* program =
        mgr->create_gpu_program_from_shaders(&renderer, nullptr, "ps", "", nullptr, "", nullptr,
                                             "pixel_only");
    EXPECT_EQ(compiler.stages(), std::vector<int>{1});
    EXPECT_TRUE(program->is_valid()) << "nothing checks that the stages make a whole program";

    compiler.handed.clear();
    // With no stage given nothing can fail, so the program counts as valid. Valid means that no
    // given stage failed, not that the program can draw.
    GpuProgram* nothing = mgr->create_gpu_program_from_shaders(
        &renderer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "nothing");
    EXPECT_TRUE(compiler.handed.empty());
    EXPECT_TRUE(nothing->is_valid());
}

TEST_F(ManagerFixture, WithoutARendererEveryGivenStageFailsQuietly)
{
    // Without a renderer the stages fail before anything is compiled, so there is no compiler log,
    // and without a log no error line is written.
    GpuProgram* program =
        mgr->create_gpu_program_from_shaders(nullptr, "vs", "ps", nullptr, nullptr, nullptr,
                                             nullptr, "headless");
    EXPECT_FALSE(program->is_valid());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ManagerFixture, RegistersAProgramOnceHoweverOftenItIsInitialised)
{
    GpuProgram* program = mgr->create_gpu_program("once");
    // Taken after create_gpu_program, which has already registered the program; the count must
    // still be the same after one explicit add and two loads.
    uint64_t registered = mgr->get_num_resources();
    EXPECT_EQ(program->get_ref(), 1);
    // Adding a registered program again answers true but takes no second reference. With a second
    // one, the count of 1 checked below would be 2 and a single release by the manager would not
    // end the program.
    EXPECT_TRUE(mgr->add_gpu_program(program));
    EXPECT_TRUE(mgr->init_gpu_program_from_shaders(&renderer, program, "v", "p", nullptr,
                                                   nullptr, nullptr, nullptr, "once"));
    // The marker has 16 characters, the text after it 1, and the terminator makes 18.
    EXPECT_TRUE(mgr->init_gpu_program_from_memory(&renderer, program, "[Compute_Shader]c", 18,
                                                  "once"));
    EXPECT_EQ(mgr->get_num_resources(), registered);
    EXPECT_EQ(program->get_ref(), 1);
    EXPECT_FALSE(mgr->add_gpu_program(nullptr));

    // Made with plain new and given no reference here. The load registers it, and the count of 1
    // is then the manager's own reference, so the test must not release it.
    GpuProgram* outside = new GpuProgram;
    EXPECT_TRUE(mgr->init_gpu_program_from_memory(&renderer, outside, "[Compute_Shader]c", 18,
                                                  nullptr));
    EXPECT_TRUE(mgr->has_resource(outside)) << "init registers a program made elsewhere";
    EXPECT_EQ(outside->get_ref(), 1);
}

TEST_F(ManagerFixture, CreateAnswersTheProgramWhateverTheLoadAnswered)
{
    // The length is 10 characters plus the terminator. A text without a marker is refused, but the
    // caller still gets the registered program and has to ask is_valid() to learn how the load
    // went.
    GpuProgram* refused = mgr->create_gpu_program_from_memory(&renderer, "no markers", 11, "bad");
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->is_valid());
    EXPECT_TRUE(mgr->has_resource(refused));

    GpuProgram* missing = mgr->create_gpu_program_from_file(&renderer, "/nonexistent/fx.glsl",
                                                            "missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->is_valid());

    // Without a name the program keeps the one built from its id, so unnamed programs can still be
    // told apart.
    GpuProgram* unnamed = mgr->create_gpu_program(nullptr);
    EXPECT_EQ(unnamed->get_name(), "GPU_program_" + std::to_string(unnamed->getid()));

    // The length is 15 + 1 for the vertex section, 14 + 1 for the pixel section and 1 for the
    // terminator, 32 together.
    GpuProgram* loaded = mgr->create_gpu_program_from_memory(
        &renderer, "[Vertex_Shader]v[Pixel_Shader]p", 32, "ok");
    EXPECT_TRUE(loaded->is_valid());
}

TEST_F(ManagerFixture, NullProgramsAndTextsAreRefusedAndRegisterNothing)
{
    uint64_t registered = mgr->get_num_resources();
    EXPECT_FALSE(mgr->init_gpu_program_from_file(&renderer, nullptr, "x", "n"));
    EXPECT_FALSE(mgr->init_gpu_program_from_memory(&renderer, nullptr, "x", 2, "n"));
    EXPECT_FALSE(mgr->init_gpu_program_from_shaders(&renderer, nullptr, "v", "p", nullptr,
                                                    nullptr, nullptr, nullptr, "n"));
    EXPECT_FALSE(mgr->init_gpu_program_from_effect(&renderer, nullptr, "fx", "n"));
    EXPECT_FALSE(mgr->init_gpu_program_from_shader_files(&renderer, nullptr, "n", nullptr,
                                                         nullptr, nullptr, nullptr, nullptr,
                                                         nullptr));
    // This program belongs to the test: it takes its own reference, and the release at the end
    // gives it back. That is right only as long as the refused load has not registered the
    // program.
    GpuProgram* program = new GpuProgram;
    program->add_ref();
    // A null effect text is refused before the program is registered, unlike a text that fails to
    // load, after which the program stays registered.
    EXPECT_FALSE(mgr->init_gpu_program_from_effect(&renderer, program, nullptr, "n"));
    EXPECT_FALSE(mgr->has_resource(program));
    EXPECT_EQ(mgr->get_num_resources(), registered);
    EXPECT_TRUE(renderer.calls().empty());
    program->release(nullptr, nullptr);
}

TEST_F(ManagerFixture, AnEffectIsOneStageOfItsOwn)
{
    GpuProgram* program = mgr->create_gpu_program_from_effect(&renderer, "technique t;", "fx");
    // An effect goes to the renderer as stage 7 in one piece. Its length of 12 leaves the
    // terminator out, as for the other stages loaded through the manager.
    EXPECT_EQ(compiler.handed, (std::vector<HandedStage>{{7, "technique t;", 12}}));
    EXPECT_TRUE(program->is_valid());

    compiler.fail(vyk::GPU_SHADER_TYPE_D3D_EFFECT, "fx: bad");
    GpuProgram* broken = mgr->create_gpu_program_from_effect(&renderer, "bad", "fx2");
    EXPECT_FALSE(broken->is_valid());
    EXPECT_EQ(log.count("GPU program fx2 - D3D effect error: fx: bad"), 1u);
}

TEST_F(ManagerFixture, StageFilesAreReadWholeAndUnreadableOnesAreAbsent)
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zorvane_gpu_mgr_XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string vertex = dir + "/s.vert", pixel = dir + "/s.frag";
    for (const std::string& path : {vertex, pixel}) {
        FILE* file = fopen(path.c_str(), "wb");
        fputs(path == vertex ? "vertex text\n" : "pixel text\n", file);
        fclose(file);
    }
    GpuProgram* program = mgr->create_gpu_program("files");
    // The geometry file does not exist. It counts as a stage that was not given, so the load still
    // succeeds with the two files that could be read.
    EXPECT_TRUE(mgr->init_gpu_program_from_shader_files(&renderer, program, "from_files",
                                                        vertex.c_str(), pixel.c_str(),
                                                        (dir + "/missing.geom").c_str(), nullptr,
                                                        nullptr, nullptr));
    EXPECT_EQ(compiler.handed, (std::vector<HandedStage>{{0, "vertex text\n", 12},
                                                         {1, "pixel text\n", 11}}));
    EXPECT_TRUE(program->is_valid());
    // The name passed to the load replaces the one the program was created with.
    EXPECT_STREQ(program->get_name(), "from_files");
    // rmdir removes only an empty folder, so the files have to go first.
    unlink(vertex.c_str());
    unlink(pixel.c_str());
    rmdir(dir.c_str());
}

// A stage file's name taken by a folder, a named pipe, a device or nothing: the stage is absent,
// as for any file that cannot be read, the file is named once, and the pipe never waited on.
TEST_F(ManagerFixture, AStageFileNameThatIsNoRegularFileIsAnAbsentStageNamedInTheLog)
{
    char pattern[] = "/tmp/zorvane_gpu_mgr_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    {
        // The inner block ends the life of these names before the whole folder is removed below.
        const NamesNotFiles names(pattern, "s.frag");
        for (const NameInPlace& name : names.all()) {
            SCOPED_TRACE(name.kind);
            // The log and the handed stages are emptied for each kind of name, so that the count
            // of one line below belongs to this kind alone.
            log.clear();
            compiler.handed.clear();
            GpuProgram* program = mgr->create_gpu_program("kinds");
            bool loaded = false;
            // Opening a named pipe for reading normally blocks until someone opens it for writing,
            // so a plain call could hang the whole run. The load's answer leaves the lambda
            // through loaded.
            EXPECT_TRUE(returns_without_waiting(name, [&] {
                loaded = mgr->init_gpu_program_from_shader_files(
                    &renderer, program, "kinds", nullptr, name.path.c_str(), nullptr, nullptr,
                    nullptr, nullptr);
            }));
            EXPECT_TRUE(loaded) << "nothing checks that the stages make a program";
            EXPECT_TRUE(compiler.handed.empty());
            EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
            // The match stops before the reason, so the check covers the program name and the path
            // and leaves the wording of the reason open.
            EXPECT_EQ(log.count_containing("GPU program kinds - shader file " + name.path +
                                           " could not be read: "),
                      1u);
        }
    }
    std::system((std::string("rm -rf '") + pattern + "'").c_str());
}

TEST_F(ManagerFixture, StopReleasesThePrograms)
{
    GpuProgram* kept = mgr->create_gpu_program("kept");
    // The manager holds one reference and this is the second, so stop leaves one behind. That is
    // why "kept" can still be found by name afterwards while "dropped" cannot.
    kept->add_ref();  // someone else holds it too
    mgr->create_gpu_program("dropped");
    EXPECT_TRUE(mgr->stop(&renderer));
    EXPECT_EQ(mgr->get_resource("dropped"), nullptr);
    EXPECT_EQ(mgr->get_resource("kept"), kept);
    // The manager is shared by the tests, so it is started again here before the last reference is
    // given back.
    EXPECT_TRUE(mgr->start(&renderer));
    kept->remove_ref();
}

}  // namespace
