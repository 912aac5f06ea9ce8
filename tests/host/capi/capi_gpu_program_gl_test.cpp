// The GPU-program functions on a real headless window, called on the thread that renders it:
// programs made from texts and files, the driver's compile and link logs, and which program the
// context draws with after binding and activation, read back as pixels.
#include "host/capi/capi_gpu_program.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/host/gl_quad.h"
#include "tests/host/capi/capi_gl_window.h"

namespace capi_gpu_program_gl_test {

namespace {

using hosttest::Pixel;

// Side in pixels of the square window. The viewport and the middle-pixel read use the same value,
// so the pixel read back lies inside the area that was drawn.
const int SIZE = 32;
// The value left by a clear to (0, 0, 0, 0). Its alpha is 0 while the shaders here write alpha 1,
// so a drawn pixel cannot be mistaken for it.
const Pixel BLACK{0, 0, 0, 0};

// Compiles alone, yet no program can link with it: it has no main.
const char* const VERTEX_WITHOUT_MAIN =
    "#version 330\n"
    "void helper() {}\n";

// Opens a fresh window for each test and keeps track of the shader files a test writes, so that
// they are removed even when an assertion ends the test early.
class CapiGpuProgramGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper returns only from that helper. This wrapper ends SetUp
        // as well, so no later step runs without a window.
        ASSERT_NO_FATAL_FAILURE(open_window("window", SIZE, SIZE));
    }

    void TearDown() override
    {
        for (const std::string& path : files)
            std::remove(path.c_str());
        CapiGLTest::TearDown();
    }

    // Writes a shader text to the temporary directory and returns its path. The process id in the
    // name keeps test processes running side by side from overwriting each other's files.
    std::string write_file(const std::string& name, const std::string& text)
    {
        const std::string path =
            ::testing::TempDir() + "capi_gpu_" + std::to_string(getpid()) + "_" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a creator opens it. Binary mode keeps the byte count equal to the text's
        // length, which the size query is compared with.
        std::ofstream(path, std::ios::binary) << text;
        files.push_back(path);
        return path;
    }

    // Makes a program in window 0 from a vertex and a pixel text alone, with no name and the other
    // stages null. Returns the creator's own answer, so a test can expect 0 as well as 1.
    int create(const char* vertex, const char* pixel, int* id)
    {
        return QOZ_C_GpuProgram_Create(0, id, nullptr, vertex, pixel, nullptr, nullptr, nullptr,
                                       nullptr);
    }

    // Clears the view and draws the quad with whatever program is current.
    static Pixel draw_with_current_program()
    {
        glViewport(0, 0, SIZE, SIZE);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With no program current the quad is skipped and the middle pixel keeps the clear colour.
        // A result of BLACK therefore shows that no program was current or that its draw left no
        // colour.
        if (current_program() != 0)
            hosttest::draw_quad_array();
        return hosttest::read_middle_pixel(SIZE);
    }

    // Asks the driver rather than the library, so the tests see the context's real state. Zero
    // means no program is current.
    static GLint current_program()
    {
        GLint name = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &name);
        return name;
    }

    std::vector<std::string> files;
};

TEST_F(CapiGpuProgramGL, ProgramFromStageFilesDrawsAndListsItsNameAndTexts)
{
    const std::string pixel = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
    const std::string vertex_path = write_file("red.vert", hosttest::QUAD_VERTEX_SHADER);
    const std::string pixel_path = write_file("red.frag", pixel);
    int id = 0;
    // The geometry path names no existing file, yet creation must succeed with the two stages that
    // were read.
    ASSERT_EQ(qoz_gpu_program_create_from_shader_files(0, &id, "red", vertex_path.c_str(),
                                                       pixel_path.c_str(), nullptr, nullptr,
                                                       "missing.geom", nullptr), 1)
        << "a file that cannot be read is an absent stage";

    int listed = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, &listed), 1);
    EXPECT_EQ(listed, id);
    char name[128] = {};
    ASSERT_EQ(QOZ_C_GpuProgram_GetName_ByIndex(0, name), 1);
    EXPECT_STREQ(name, "red");

    // The live-update server's two calls: the size, then a zero-filled buffer one longer.
    unsigned long length = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, qoz::GPU_SHADER_TYPE_PIXEL, nullptr,
                                                         &length), 1);
    ASSERT_EQ(length, pixel.size());
    // The copy adds no terminator, so the extra zero byte is what ends the string built from the
    // buffer below.
    std::vector<char> buffer(length + 1, '\0');
    ASSERT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, qoz::GPU_SHADER_TYPE_PIXEL,
                                                         buffer.data(), nullptr), 1);
    EXPECT_EQ(std::string(buffer.data()), pixel);
    // An absent stage is a successful query with length 0, not a failure. The length still holds
    // the pixel text's size from before, so the zero must have been written by this call.
    EXPECT_EQ(QOZ_C_GpuProgram_GetSourceCodeByShaderType(id, qoz::GPU_SHADER_TYPE_GEOMETRY,
                                                         nullptr, &length), 1);
    EXPECT_EQ(length, 0u);

    ASSERT_EQ(QOZ_C_GpuProgram_Activate(0, id), 1);
    EXPECT_EQ(draw_with_current_program(), hosttest::RED);
    ASSERT_EQ(QOZ_C_GpuProgram_Deactivate(0, id), 1);
    EXPECT_EQ(current_program(), 0);
    EXPECT_EQ(draw_with_current_program(), BLACK);
}

TEST_F(CapiGpuProgramGL, IdFormsSwitchTheProgramTheContextDrawsWith)
{
    int red = 0;
    int blue = 0;
    const std::string red_pixel = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
    const std::string blue_pixel = hosttest::solid_pixel_shader("0.0, 0.0, 1.0, 1.0");
    ASSERT_EQ(create(hosttest::QUAD_VERTEX_SHADER, red_pixel.c_str(), &red), 1);
    ASSERT_EQ(create(hosttest::QUAD_VERTEX_SHADER, blue_pixel.c_str(), &blue), 1);

    ASSERT_EQ(qoz_gpu_program_bind(0, red), 1);
    EXPECT_EQ(draw_with_current_program(), hosttest::RED);
    ASSERT_EQ(QOZ_C_GpuProgram_Activate(0, blue), 1);
    EXPECT_EQ(draw_with_current_program(), hosttest::BLUE);
    ASSERT_EQ(QOZ_C_GpuProgram_Activate(0, 0), 1);
    EXPECT_EQ(current_program(), 0);
    // Blue is made current first so that binding id 0 has a program to take away; otherwise the
    // zero read next would prove nothing.
    ASSERT_EQ(qoz_gpu_program_bind(0, blue), 1);
    ASSERT_EQ(qoz_gpu_program_bind(0, 0), 1);
    EXPECT_EQ(current_program(), 0);
    // Red is current when blue is deactivated, and the context still ends with no program: the id
    // given is not compared with the current one.
    ASSERT_EQ(QOZ_C_GpuProgram_Activate(0, red), 1);
    ASSERT_EQ(QOZ_C_GpuProgram_Deactivate(0, blue), 1) << "not the current one";
    EXPECT_EQ(current_program(), 0);
}

TEST_F(CapiGpuProgramGL, FailedCompileAnswersZeroYetIsListedInTheWindow)
{
    // A value no creator should hand out, so the check after the failed call can tell that the id
    // was left unwritten.
    int id = -7;
    ASSERT_EQ(create(hosttest::QUAD_VERTEX_SHADER, hosttest::BROKEN_PIXEL_SHADER, &id), 0);
    EXPECT_EQ(id, -7);
    unsigned long count = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_GetNumOf(&count), 1);
    ASSERT_EQ(count, 1u);
    // The failed creator gave no id, so the listing is the way to reach the program for the log
    // and activation calls below.
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, &id), 1);

    std::vector<char> untouched(64, '#');
    ASSERT_EQ(qoz_gpu_program_get_shader_info_log(0, id, "vertex", untouched.data(), 63), 1);
    EXPECT_EQ(std::string(untouched.begin(), untouched.end()), std::string(64, '#'))
        << "a stage that compiled without messages";

    EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, id), 1) << "still a program of the window";
}

TEST_F(CapiGpuProgramGL, LinkFailureFailsBindButNotActivate)
{
    const std::string pixel = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
    int id = 0;
    ASSERT_EQ(create(VERTEX_WITHOUT_MAIN, pixel.c_str(), &id), 1) << "both stages compile";
    // Activation answers 1 because the id was found, although the unlinkable program never becomes
    // current. Binding the same id answers 0, so a caller who needs to know about the link must
    // use bind.
    EXPECT_EQ(QOZ_C_GpuProgram_Activate(0, id), 1);
    EXPECT_EQ(current_program(), 0);
    EXPECT_EQ(qoz_gpu_program_bind(0, id), 0);
    EXPECT_EQ(current_program(), 0);

    std::vector<char> log(4096, '\0');
    // The count is one less than the buffer's size, so the last zero byte remains and ends even a
    // log that is cut.
    ASSERT_EQ(qoz_gpu_program_get_info_log(0, id, log.data(), 4095), 1);
    EXPECT_NE(std::string(log.data()), "") << "the driver's link log";
}

}  // namespace

}  // namespace capi_gpu_program_gl_test
