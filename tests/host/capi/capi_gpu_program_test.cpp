// The GPU-program functions on the recording renderer: what the live-update server lists and
// reads (counts, ids and names by list position, the two-call read of a stage's text), and how
// creation, logs, binding and compute reach the window's renderer.
#include "host/capi/capi_gpu_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "core/gpu/gpu_program.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_gpu_program_test {

namespace {

using qoz::SceneNodeGpuProgram;
constexpr qoz::GPU_SHADER_TYPE PIXEL = qoz::GPU_SHADER_TYPE_PIXEL;

// Runs with a started core but opens no window itself. Programs are put straight into the scene
// graph, which is enough for the listing and text-reading functions.
class CapiGpuProgram : public capitest::StartedCore {
protected:
    // Makes a scene node and writes its pixel text directly into the stage, so no creator function
    // or compile takes part. The other stages keep their default text, which the tests read as
    // length 0.
    SceneNodeGpuProgram* program(const std::string& name, const std::string& pixel_source)
    {
        SceneNodeGpuProgram* node = core->_scene_graph_create_default_node_gpu_program(nullptr);
        EXPECT_NE(node, nullptr);
        node->set_name(name.c_str());
        node->stages[PIXEL].source_code = pixel_source;
        return node;
    }
};

TEST_F(CapiGpuProgram, ProgramsAreListedByPositionWithTheirIdsAndNames)
{
    SceneNodeGpuProgram* first = program("first", "");
    // At 200 characters this name is longer than the 127 bytes the name function writes, so it
    // exercises the cut.
    SceneNodeGpuProgram* second = program(std::string(200, 'n'), "");
    unsigned long count = 99;
    EXPECT_EQ(QOZ_C_GpuProgram_GetNumOf(nullptr), 0);
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
    EXPECT_EQ(count, 2u);

    int id = -5;
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, &id), 1);
    EXPECT_EQ(id, first->getid());
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(1, &id), 1);
    EXPECT_EQ(id, second->getid());
    // Reset after the successful reads, so that an unchanged -5 shows the failed lookup wrote
    // nothing.
    id = -5;
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(2, &id), 0) << "an index equal to the count";
    EXPECT_EQ(id, -5);
    EXPECT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, nullptr), 0);

    char name[128];
    // Filling with a visible mark shows which bytes the call writes: 0 to 126 become the name and
    // its zeros, while 127 keeps its X.
    memset(name, 'X', sizeof name);
    ASSERT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(0, name), 1);
    EXPECT_STREQ(name, "first");
    EXPECT_EQ(name[126], '\0') << "a shorter name is zero-filled over 127 bytes";
    EXPECT_EQ(name[127], 'X') << "the last byte is the caller's";
    // A name of 127 characters or more fills every byte the call writes and leaves no room for a
    // terminator. The caller has to place one in the 128th byte before reading the buffer as a
    // string.
    name[127] = '\0';
    ASSERT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(1, name), 1);
    EXPECT_EQ(std::string(name), std::string(127, 'n'));
    EXPECT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(2, name), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(0, nullptr), 0);
}

TEST_F(CapiGpuProgram, AStagesTextIsReadWithASizeQueryThenACopyWithoutTerminator)
{
    const std::string text = "void main() {}\n";
    SceneNodeGpuProgram* node = program("colour", text);
    unsigned long length = 0;
    const int id = node->getid();
    ASSERT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, PIXEL, nullptr, &length), 1);
    EXPECT_EQ(length, text.size());
    // The text is 15 bytes, so the buffer has 19. The four marks at the end must survive, which
    // proves that exactly 15 bytes were copied and no zero was added.
    std::string buffer(length + 4, '#');
    ASSERT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, PIXEL, &buffer[0], nullptr), 1);
    EXPECT_EQ(buffer, text + "####");

    // Both outputs are optional: with neither given, the call still answers 1 for a known program
    // and stage.
    EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, PIXEL, nullptr, nullptr), 1);
    length = 99;
    EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, qoz::GPU_SHADER_TYPE_VERTEX, nullptr,
                                                         &length), 1);
    EXPECT_EQ(length, 0u) << "a stage the program does not use";

    // The C++ form fills a string in one call and tells success by its return value, so it needs
    // no size query.
    std::string whole;
    EXPECT_TRUE(qoz::capi::gpu_program_get_source_code(id, PIXEL, &whole));
    EXPECT_EQ(whole, text);
}

TEST_F(CapiGpuProgram, UnknownProgramsAndStagesGiveNoText)
{
    SceneNodeGpuProgram* node = program("colour", "text");
    struct Case {
        int id;
        int stage;
    };
    // Stages 6 and -1 lie just outside the valid numbers 0 to 5, and the last case pairs a valid
    // stage with an id no program has. Each miss must answer 0 and leave the caller's length at
    // 77.
    const Case misses[] = {{node->getid(), 6}, {node->getid(), -1}, {node->getid() + 1000, PIXEL}};
    for (const Case& miss : misses) {
        unsigned long length = 77;
        EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(
                      miss.id, static_cast<qoz::GPU_SHADER_TYPE>(miss.stage), nullptr, &length), 0);
        EXPECT_EQ(length, 77u);
    }
    unsigned long count = 0;
    // After the kernel's cleanup there is no core to ask, so the count function must answer 0
    // instead of reporting an empty list. This comes last because the programs above are gone
    // afterwards.
    qoz::Kernel::get()->cleanup();
    EXPECT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 0) << "no core";
}

// ---- Creation, logs, binding and compute on a window ----

class CapiGpuProgramWindow : public CapiGpuProgram {
protected:
    // Gives each test one program that exists both as a scene node and as an engine program in the
    // window. The recorded calls are cleared at the end, so a test's expected call list holds only
    // what the test itself causes.
    void SetUp() override
    {
        CapiGpuProgram::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        recording = hosttest::recording_of(win);
        // Both a null and an empty text count as no stage for this creator, so the program is made
        // without a compile. The stage-pair creators treat an empty text differently.
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &id, "given", nullptr, "", nullptr, nullptr, nullptr,
                                          nullptr), 1)
            << "a program without any stage text";
        engine = static_cast<vyk::GpuProgram*>(win->fetch_VYK_gpu_program(id));
        ASSERT_NE(engine, nullptr);
        recording->clear_calls();
    }

    // The recorder's spelling of the engine program's data pointer. The pointer differs from run
    // to run, so expected call texts are built from this instead of a fixed string.
    std::string program_arg() const { return vyk::RecordingRendererBase::arg_text(engine->get_data_ptr()); }

    qoz::Window3D* win = nullptr;
    vyk::RecordingRendererBase* recording = nullptr;
    // The window's own object for the program, not the scene node. The pointer forms take this
    // one, while the id forms take the id below.
    vyk::GpuProgram* engine = nullptr;
    int id = 0;
};

TEST_F(CapiGpuProgramWindow, CreatedProgramIsListedUnderItsDefaultNameWithEmptyStageTexts)
{
    unsigned long count = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
    ASSERT_EQ(count, 1u);
    int listed = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, &listed), 1);
    EXPECT_EQ(listed, id);
    // Zeroed so that the 128th byte, which the name function leaves alone, ends the string.
    char name[128] = {};
    ASSERT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(0, name), 1);
    EXPECT_EQ(std::string(name), "GPU_program_" + std::to_string(id))
        << "the given name goes to the engine program only";
    EXPECT_STREQ(engine->get_name(), "given");
    for (int stage = 0; stage < qoz::NUM_GPU_SHADER_TYPES; ++stage) {
        unsigned long length = 9;
        EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(
                      id, static_cast<qoz::GPU_SHADER_TYPE>(stage), nullptr, &length), 1);
        EXPECT_EQ(length, 0u) << "stage " << stage;
    }
}

TEST_F(CapiGpuProgramWindow, FailedCompileAnswersZeroYetStaysListedUncompiled)
{
    // Makes every stage load fail. With a vertex and a pixel text given, two recorded loads show
    // that the first failure does not stop the second.
    recording->set_answer("gpu_program_load_shader_from_memory", false);
    int failed = -7;
    EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &failed, nullptr, "vertex", "pixel", nullptr, nullptr,
                                      nullptr, nullptr), 0);
    EXPECT_EQ(failed, -7) << "no id handed out";
    EXPECT_EQ(recording->count("gpu_program_load_shader_from_memory"), 2u)
        << "every stage is tried after a failure";
    unsigned long count = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
    ASSERT_EQ(count, 2u);
    int listed = 0;
    // Position 1, because the program made in SetUp already holds position 0. The listing is
    // needed since the failed creator handed out no id.
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(1, &listed), 1);
    EXPECT_NE(listed, id);
    qoz::SceneNodeGpuProgram* node = store->get_gpu_program(listed);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->is_compiled());
    EXPECT_NE(win->fetch_VYK_gpu_program(listed), nullptr) << "the window holds it too";
}

TEST_F(CapiGpuProgramWindow, CreatorsNeedTheWindowAndTheFileName)
{
    int created = -7;
    // Window 99 does not exist, and the two file creators below get a null file name. All three
    // must fail before a program is added, so the count stays at the one from SetUp.
    EXPECT_EQ(QOZ_C_GpuProgram_Create(99, &created, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_Create_From_File(0, &created, nullptr, true, nullptr), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_Create_From_File_v2(0, &created, nullptr, nullptr), 0);
    EXPECT_EQ(created, -7);
    unsigned long count = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
    EXPECT_EQ(count, 1u) << "nothing made";
    EXPECT_EQ(QOZ_C_GpuProgram_Create(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr), 1)
        << "the id pointer may be null";
}

TEST_F(CapiGpuProgramWindow, StageNamesPickTheLogReadAndTheLogIsCopiedBounded)
{
    struct Case {
        const char* name;
        int stage;
    };
    // The first six rows are the exact names. The last three show that matching is case-sensitive
    // and ignores no spaces, and that a non-empty name without a match falls back to stage 0, the
    // vertex stage, instead of failing.
    const Case cases[] = {{"vertex", 0},    {"pixel", 1},      {"geometry", 2},
                          {"tess_control", 3}, {"tess_eval", 4}, {"compute", 5},
                          {"Pixel", 0},     {"fragment", 0},   {"pixel ", 0}};
    int asked = -1;
    // The hook notes the stage it was asked for. The returned literal lives for the whole program,
    // so the pointer stays valid after the hook returns.
    recording->set_hook("gpu_program_get_shader_info_log",
                        [&asked](vyk::GpuProgramData*, vyk::GPU_SHADER_TYPE stage) {
                            asked = stage;
                            return "log";
                        });
    for (const Case& c : cases) {
        char buffer[8];
        memset(buffer, '#', sizeof buffer);
        // Reset for each case, so a call that never reaches the renderer cannot pass on the stage
        // left by the case before it.
        asked = -1;
        // The count of 6 is smaller than the 8-byte buffer. A 3-character log gives three letters
        // and three zeros, and the last two marks must stay.
        ASSERT_EQ(qoz_gpu_program_get_shader_info_log(0, id, c.name, buffer, 6), 1) << c.name;
        EXPECT_EQ(asked, c.stage) << c.name;
        EXPECT_EQ(std::string(buffer, 8), std::string("log\0\0\0##", 8))
            << "zeros after a shorter log up to the count";
    }

    recording->set_hook("gpu_program_get_info_log",
                        [](vyk::GpuProgramData*) { return "a long link log"; });
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(qoz_gpu_program_get_info_log(0, id, buffer, 6), 1);
    EXPECT_EQ(std::string(buffer, 8), "a long##") << "cut at the count, no terminator";

    // A null or empty stage name is refused, unlike an unknown one, which reads the vertex log.
    const char* no_names[] = {nullptr, ""};
    for (const char* name : no_names)
        EXPECT_EQ(qoz_gpu_program_get_shader_info_log(0, id, name, buffer, 6), 0);
    EXPECT_EQ(qoz_gpu_program_get_shader_info_log(0, id, "pixel", nullptr, 6), 0);
    EXPECT_EQ(qoz_gpu_program_get_shader_info_log(0, id + 1000, "pixel", buffer, 6), 0);
    EXPECT_EQ(qoz_gpu_program_get_info_log(0, id, nullptr, 6), 0);
    EXPECT_EQ(qoz_gpu_program_get_info_log(0, id + 1000, buffer, 6), 0);
}

TEST_F(CapiGpuProgramWindow, EmptyLogLeavesTheBufferAsItWas)
{
    // A null log from the renderer still counts as success. Nothing is copied and no zeros are
    // filled in, so a caller should clear the buffer beforehand to tell an empty log from old
    // contents.
    recording->set_answer("gpu_program_get_shader_info_log", static_cast<const char*>(nullptr));
    char buffer[4] = {'a', 'b', 'c', 'd'};
    ASSERT_EQ(qoz_gpu_program_get_shader_info_log(0, id, "pixel", buffer, 3), 1);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}

TEST_F(CapiGpuProgramWindow, BindReportsTheLinkWhileActivateReportsOnlyTheLookup)
{
    // Both renderer calls are made to fail, so the different answers below come from the functions
    // themselves: bind passes the renderer's answer on, while activate answers 1 once the program
    // is found.
    recording->set_answer("gpu_program_bind", false);
    recording->set_answer("gpu_program_activate", false);
    EXPECT_EQ(qoz_gpu_program_bind(0, id), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, id), 1);
    EXPECT_EQ(recording->call_texts(),
              (std::vector<std::string>{"gpu_program_bind(" + program_arg() + ")",
                                        "gpu_program_activate(" + program_arg() + ")"}));
}

TEST_F(CapiGpuProgramWindow, IdZeroMakesNoProgramCurrentAndOtherIdsMustNameAProgram)
{
    // A camera's id names a real scene node of the wrong kind, which separates the kind check from
    // the plain unknown-id check.
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60.0f, 1.0f, 0.1f, 100.0f), 1);
    using Form = int (*)(int, int);
    struct Case {
        const char* what;
        Form form;
        const char* none;
    };
    // With id 0, bind goes through the renderer's unbind, while activate and deactivate both go
    // through its deactivate. The third column holds the exact call each form must make.
    const Case forms[] = {{"bind", qoz_gpu_program_bind, "gpu_program_unbind(null)"},
                          {"activate", QOZ_C_GpuProgram_Activate, "gpu_program_deactivate(null)"},
                          {"deactivate", QOZ_C_GpuProgram_Deactivate,
                           "gpu_program_deactivate(null)"}};
    for (const Case& c : forms) {
        recording->clear_calls();
        EXPECT_EQ(c.form(0, 0), 1) << c.what;
        EXPECT_EQ(recording->call_texts(), std::vector<std::string>{c.none}) << c.what;
        // Cleared again so that the empty list checked after the three refused calls shows that
        // none of them reached the renderer.
        recording->clear_calls();
        EXPECT_EQ(c.form(0, camera), 0) << c.what << ": a camera's id";
        EXPECT_EQ(c.form(0, id + 1000), 0) << c.what << ": an unknown id";
        EXPECT_EQ(c.form(99, id), 0) << c.what << ": an unknown window";
        EXPECT_TRUE(recording->calls().empty()) << c.what;
    }
    // With a real id, deactivate is carried out as an activation of null, unlike id 0, which calls
    // the renderer's deactivate. The record is empty here because the loop's last refused calls
    // added nothing.
    EXPECT_EQ(QOZ_C_GpuProgram_Deactivate(0, id), 1);
    EXPECT_EQ(recording->call_texts(), std::vector<std::string>{"gpu_program_activate(null)"})
        << "deactivating a program makes none current";
}

// A window whose renderer is gone (cleaned up, still listed) must not be asked for anything.
TEST_F(CapiGpuProgramWindow, AWindowWithoutRendererAnswersZeroWhereItsRendererWouldBeAsked)
{
    const int window_id = win->getid();
    ASSERT_TRUE(core->cleanup_window3d(window_id));
    // Cleanup keeps the same window object in the list. That makes it valid to use the pointer on
    // the next line, and it means the calls below find a window and must check its renderer
    // separately.
    ASSERT_EQ(core->get_window3d(window_id), win);
    ASSERT_EQ(win->get_renderer(), nullptr);
    char buffer[8] = {};
    struct Case {
        const char* what;
        // The calls differ in their arguments, so they are wrapped in lambdas with one common
        // signature instead of being stored as function pointers.
        std::function<int()> call;
    };
    const Case cases[] = {
        {"shader log", [&] { return qoz_gpu_program_get_shader_info_log(window_id, id, "pixel", buffer, 8); }},
        {"program log", [&] { return qoz_gpu_program_get_info_log(window_id, id, buffer, 8); }},
        {"compiler threads", [&] { return qoz_gpu_program_set_max_compiler_threads(window_id, 2); }},
        {"bind of id 0", [&] { return qoz_gpu_program_bind(window_id, 0); }},
        {"activate of id 0", [&] { return QOZ_C_GpuProgram_Activate(window_id, 0); }},
        {"deactivate of id 0", [&] { return QOZ_C_GpuProgram_Deactivate(window_id, 0); }},
        {"bind", [&] { return qoz_gpu_program_bind(window_id, id); }},
        {"compute", [&] { return QOZ_C_GpuProgram_RunCompute(window_id, id, 1, 1, 1); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), 0) << c.what;
}

TEST_F(CapiGpuProgramWindow, PointerFormsActOnlyOnLiveRenderersAndPrograms)
{
    vyk::Renderer* renderer = win->get_renderer();
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60.0f, 1.0f, 0.1f, 100.0f), 1);
    vyk::Node* camera_node = win->fetch_VYK_node_from_cache(camera);
    qoz::SceneNodeGpuProgram* scene_node = store->get_gpu_program(id);
    ASSERT_NE(camera_node, nullptr);
    ASSERT_NE(scene_node, nullptr);
    // A pointer to a deleted program stands for a handle the caller kept too long. The functions
    // must turn it down without reading through it.
    auto* dead = new vyk::GpuProgram;
    delete dead;
    // A node of another kind, the scene node instead of the engine program, and a deleted program.
    // Null is left out because activate accepts it, so compute's refusal of null is checked on its
    // own below.
    void* const bad_programs[] = {camera_node, scene_node, dead};
    int stack_value = 0;
    // The engine program is a live object, so it shows that being alive is not enough: the first
    // argument must be a renderer.
    void* const bad_renderers[] = {nullptr, &stack_value, engine};

    using PtrForm = int (*)(void*, void*);
    const PtrForm forms[] = {QOZ_C_GpuProgram_Activate_ptr, QOZ_C_GpuProgram_Deactivate_ptr};
    for (PtrForm form : forms) {
        for (void* program : bad_programs)
            EXPECT_EQ(form(renderer, program), 0);
        for (void* bad : bad_renderers)
            EXPECT_EQ(form(bad, engine), 0);
    }
    for (void* program : bad_programs)
        EXPECT_EQ(QOZ_C_GpuProgram_RunCompute_ptr(renderer, program, 1, 1, 1), 0);
    for (void* bad : bad_renderers)
        EXPECT_EQ(QOZ_C_GpuProgram_RunCompute_ptr(bad, engine, 1, 1, 1), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_RunCompute_ptr(renderer, nullptr, 1, 1, 1), 0);
    // Every call so far was refused, so the renderer must have been asked for nothing. This also
    // leaves the record empty for the exact list below.
    EXPECT_TRUE(recording->calls().empty());

    EXPECT_EQ(QOZ_C_GpuProgram_Activate_ptr(renderer, engine), 1);
    EXPECT_EQ(QOZ_C_GpuProgram_Deactivate_ptr(renderer, engine), 1);
    EXPECT_EQ(QOZ_C_GpuProgram_Activate_ptr(renderer, nullptr), 1);
    EXPECT_EQ(QOZ_C_GpuProgram_RunCompute_ptr(renderer, engine, 2, 3, 4), 1);
    // The calls appear in the order made. Deactivating a program is recorded as activate(null),
    // whereas activating a null program is recorded as deactivate(null).
    EXPECT_EQ(recording->call_texts(),
              (std::vector<std::string>{"gpu_program_activate(" + program_arg() + ")",
                                        "gpu_program_activate(null)",
                                        "gpu_program_deactivate(null)",
                                        "gpu_program_run_compute(" + program_arg() + ", 2, 3, 4)"}));
}

TEST_F(CapiGpuProgramWindow, ComputeDispatchesWithTheRenderersAnswer)
{
    // The three group counts differ from each other, so swapped arguments would show in the
    // recorded text.
    EXPECT_EQ(QOZ_C_GpuProgram_RunCompute(0, id, 8, 4, 1), 1);
    EXPECT_EQ(recording->call_texts(),
              std::vector<std::string>{"gpu_program_run_compute(" + program_arg() + ", 8, 4, 1)"});
    // The same valid call now answers 0 because the renderer does, unlike activation, which
    // ignores the renderer's answer.
    recording->set_answer("gpu_program_run_compute", false);
    EXPECT_EQ(QOZ_C_GpuProgram_RunCompute(0, id, 8, 4, 1), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_RunCompute(0, id + 1000, 8, 4, 1), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_RunCompute(99, id, 8, 4, 1), 0);
}

TEST_F(CapiGpuProgramWindow, ProgramFileJoinsTheSceneDirectoryWithOneSeparator)
{
    const std::string directory = ::testing::TempDir() + "capi_gpu_join_" +
                                  std::to_string(getpid());
    // Fails if the directory already exists; the process id in the name makes that unlikely for
    // test processes running side by side.
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    // Two sections give two stages, so a file that was found and split correctly causes two shader
    // loads.
    const std::string text = "[Vertex_Shader]\nvertex\n[Pixel_Shader]\npixel\n";
    const std::string path = directory + "/program.txt";
    std::ofstream(path, std::ios::binary) << text;

    struct Case {
        std::string directory;
        const char* name;
    };
    // The separator is given by the directory only, by neither, by both and by the name only. All
    // four must lead to the same file.
    const Case cases[] = {{directory + "/", "program.txt"},
                          {directory, "program.txt"},
                          {directory + "/", "/program.txt"},
                          {directory, "/program.txt"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(core->_set_scenegraph_directory(c.directory.c_str()));
        recording->clear_calls();
        int made = 0;
        EXPECT_EQ(QOZ_C_GpuProgram_Create_From_File(0, &made, c.name, false, nullptr), 1)
            << c.directory << " + " << c.name;
        EXPECT_EQ(recording->count("gpu_program_load_shader_from_memory"), 2u);
    }
    // With the scene directory pointing elsewhere, the file can be found only when its absolute
    // path is used unchanged. The two calls below differ in the flag alone.
    ASSERT_TRUE(core->_set_scenegraph_directory("/nowhere/"));
    int made = 0;
    EXPECT_EQ(QOZ_C_GpuProgram_Create_From_File(0, &made, path.c_str(), true, nullptr), 1)
        << "an absolute path is used as given";
    EXPECT_EQ(QOZ_C_GpuProgram_Create_From_File(0, &made, path.c_str(), false, nullptr), 0)
        << "without the flag even an absolute name goes into the scene directory";
    // The file goes first, because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(directory.c_str());
}

TEST_F(CapiGpuProgramWindow, StagePairCreatorsSkipNullTextsAndListTheLoadedOnes)
{
    int made = 0;
    // Vertex has a text, pixel is null though it has an entry name, and geometry is an empty
    // string. Two loads are expected, so the entry name alone does not make a stage.
    ASSERT_EQ(qoz_gpu_program_d3d_create_from_memory(0, &made, "pair", "vertex text", "vs",
                                                     nullptr, "ps", "", "gs", nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr), 1);
    const std::vector<vyk::RendererCall> loads =
        recording->calls_of("gpu_program_load_shader_from_memory_v2");
    ASSERT_EQ(loads.size(), 2u) << "a null text skips its stage, an empty one reaches the renderer";
    // The second load is the geometry stage, since the null pixel stage was skipped. Its recorded
    // length of 0 shows that the empty text was passed on as it is.
    EXPECT_EQ(loads[1].args[3], "0") << "the empty text's length";

    char name[128] = {};
    // Position 1 follows the program from SetUp. Here the scene node takes the given name, while
    // the plain creator leaves it with the default one.
    ASSERT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(1, name), 1);
    EXPECT_STREQ(name, "pair") << "these creators name the scene node too";
    std::string text;
    ASSERT_TRUE(qoz::capi::gpu_program_get_source_code(made, qoz::GPU_SHADER_TYPE_VERTEX, &text));
    EXPECT_EQ(text, "vertex text") << "the loaded stage's text is kept for the live-update server";
}

}  // namespace

}  // namespace capi_gpu_program_test
