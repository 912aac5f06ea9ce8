// The skybox on a real context with its built-in programs: six solid-colour faces, a 2 x 2 quad
// and a perspective camera narrow enough that one face fills the view. Looking ahead shows the
// face ahead, a 90-degree turn its neighbour, and a move of the camera changes nothing. The GL 3
// program runs on a core context, the GL 2 one on the GL 2.1 entry; a cube map that cannot be
// uploaded is given back.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/camera.h"
#include "core/scene/skybox.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace skybox_gl_test {

namespace {

using gltest::VIEW_SIZE;
using vyk::Skybox;
using vyk::TextureMgr;
using vyk::vec4;

struct Colour {
    unsigned char r, g, b;
};

// In CUBEMAP_FACE order: +X, −X, +Y, −Y, +Z, −Z.
const Colour FACE_COLOURS[6] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
const char* const FACE_NAMES[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
const int FACE_SIZE = 8;

enum Face { POS_X, NEG_X, POS_Y, NEG_Y, POS_Z, NEG_Z };

struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};

// How many pixels of the view differ from what is expected of them (within 2 steps a channel),
// and the first of them.
struct Miss {
    int count = 0;
    int x = -1, y = -1;
    Colour seen = {};
};

// `expected` answers the colour of a pixel (rows from the bottom), or null where any will do.
Miss pixels_unlike(const std::function<const Colour*(int x, int y)>& expected)
{
    platform::gl_finish();
    std::vector<unsigned char> rgba(VIEW_SIZE * VIEW_SIZE * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Miss miss;
    for (int y = 0; y < VIEW_SIZE; ++y)
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const Colour* wanted = expected(x, y);
            if (!wanted)
                continue;
            const unsigned char* p = &rgba[static_cast<size_t>((y * VIEW_SIZE + x) * 4)];
            const int channels[3] = {wanted->r, wanted->g, wanted->b};
            bool same = true;
            for (int c = 0; c < 3; ++c)
                same = same && p[c] >= channels[c] - 2 && p[c] <= channels[c] + 2;
            if (!same && miss.count++ == 0)
                miss = {1, x, y, {p[0], p[1], p[2]}};
        }
    return miss;
}

::testing::AssertionResult as_expected(const Miss& miss, const std::string& what)
{
    if (miss.count == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << miss.count << " pixels do not show " << what << ", e.g. (" << miss.x
                                         << ", " << miss.y << ") is " << int(miss.seen.r) << ", "
                                         << int(miss.seen.g) << ", " << int(miss.seen.b);
}

::testing::AssertionResult view_shows(Face face)
{
    return as_expected(pixels_unlike([face](int, int) { return &FACE_COLOURS[face]; }),
                       std::string("face ") + FACE_NAMES[face]);
}

// Split at the middle column (by_column) or row: `low` left of it or below, `high` beyond. The
// two lines at the seam may show either. Only the middle half across the seam is looked at:
// towards the view's edges along the seam, the faces on either side of both come into view.
::testing::AssertionResult halves_show(Face low, Face high, bool by_column)
{
    const int middle = VIEW_SIZE / 2;
    const Miss miss = pixels_unlike([=](int x, int y) -> const Colour* {
        const int at = by_column ? x : y;
        const int along = by_column ? y : x;
        if (along < VIEW_SIZE / 4 || along >= VIEW_SIZE * 3 / 4)
            return nullptr;
        if (at < middle - 1)
            return &FACE_COLOURS[low];
        if (at > middle)
            return &FACE_COLOURS[high];
        return nullptr;
    });
    return as_expected(miss, std::string("faces ") + FACE_NAMES[low] + " and " + FACE_NAMES[high]);
}

// A camera turned by `degrees` about an axis, looking along −Z before the turn.
struct Turn {
    float degrees;
    vec4 axis;
};

const vec4 YAW_AXIS(0, 1, 0, 0);
const vec4 PITCH_AXIS(1, 0, 0, 0);

// The sky mirrors x: looking along a direction shows the face of that direction with its x
// negated.
const struct {
    const char* name;
    Turn turn;
    Face ahead;
} VIEWS[] = {
    {"ahead, along -Z", {0, YAW_AXIS}, NEG_Z},
    {"turned left 90 degrees, along -X", {90, YAW_AXIS}, POS_X},
    {"turned right 90 degrees, along +X", {-90, YAW_AXIS}, NEG_X},
    {"turned round, along +Z", {180, YAW_AXIS}, POS_Z},
    {"pitched up 90 degrees, along +Y", {90, PITCH_AXIS}, POS_Y},
    {"pitched down 90 degrees, along -Y", {-90, PITCH_AXIS}, NEG_Y},
};

// Half-way between two faces, with a view 90 degrees wide, the edge between them runs through
// the middle of the view.
const struct {
    const char* name;
    Turn turn;
    Face low, high;
    bool by_column;
} SEAMS[] = {
    {"turned left 45 degrees", {45, YAW_AXIS}, POS_X, NEG_Z, true},
    {"turned right 45 degrees", {-45, YAW_AXIS}, NEG_Z, NEG_X, true},
    {"turned round and right 45 degrees", {-135, YAW_AXIS}, NEG_X, POS_Z, true},
    {"pitched up 45 degrees", {45, PITCH_AXIS}, NEG_Z, POS_Y, false},
    {"pitched down 45 degrees", {-45, PITCH_AXIS}, NEG_Y, NEG_Z, false},
};

const vec4 POSITIONS[] = {{0, 0, 0, 1}, {5, -3, 7, 1}, {-40, 12, -90, 1}};

// Every test has the stb codec under its default name and the six face files.
class SkyboxGLTest : public gltest::RendererGLTest {
protected:
    void start_context(int major)
    {
        renderer_ = start_renderer(major);
        ASSERT_NE(renderer_, nullptr);
        renderer_->set_depth_test_state(false);
        stb_ = new vyk::ImageCodecStb;
        stb_->add_ref();
        TextureMgr::get()->register_image_codec_plugin(stb_);
        for (int face = 0; face < 6; ++face)
            faces_.push_back(face_file(std::string("face") + std::to_string(face) + ".png", FACE_COLOURS[face],
                                       FACE_SIZE));
    }

    void TearDown() override
    {
        if (renderer_) {
            // What the managers still list is unloaded while the context is current.
            TextureMgr::get()->stop(renderer_);
            vyk::GpuProgramMgr::get()->stop(renderer_);
        }
        if (stb_)
            stb_->release();
        gltest::RendererGLTest::TearDown();
    }

    std::string face_file(const std::string& name, const Colour& colour, int size)
    {
        std::vector<unsigned char> rgb;
        for (int i = 0; i < size * size; ++i)
            rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
        const std::string path = folder_.path(name);
        EXPECT_TRUE(stbi_write_png(path.c_str(), size, size, 3, rgb.data(), size * 3));
        return path;
    }

    std::vector<const char*> face_files() const
    {
        std::vector<const char*> files;
        for (const std::string& face : faces_)
            files.push_back(face.c_str());
        return files;
    }

    // Spanning the clip-space square, fed as the context's way of drawing asks.
    std::unique_ptr<Skybox, Kill> make_skybox(bool gl2)
    {
        std::unique_ptr<Skybox, Kill> skybox(new Skybox);
        skybox->resize(2, 2);
        skybox->set_use_gl2_vertex_array_state(gl2, nullptr);
        std::vector<const char*> files = face_files();
        EXPECT_TRUE(skybox->load_all_faces_from_files(renderer_, files.data(), vyk::PIXEL_FORMAT_RGB_U8));
        return skybox;
    }

    void draw(Skybox& skybox, const Turn& turn, const vec4& position, bool gl2, float fov)
    {
        vyk::Camera camera;
        camera.build_projection_persp(fov, 1.0f, 0.1f, 100.0f, true);
        camera.set_viewport(0, 0, VIEW_SIZE, VIEW_SIZE);
        vyk::quat orientation;
        orientation.from_axis_angle(turn.degrees, turn.axis, false);
        camera.set_orientation(orientation);
        camera.set_position(position);
        renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        camera.bind(renderer_, true, false, true, true, gl2);
        skybox.render(renderer_, nullptr);
    }

    void check_every_view(bool gl2, const char* program_name)
    {
        std::unique_ptr<Skybox, Kill> skybox = make_skybox(gl2);
        ASSERT_NE(skybox->get_cubemap(), nullptr);
        EXPECT_TRUE(skybox->get_cubemap()->is_loaded_in_gpu_memory());
        for (const vec4& position : POSITIONS) {
            SCOPED_TRACE(testing::Message() << "camera at " << position.x << ", " << position.y << ", "
                                            << position.z);
            // 60 degrees wide: no pixel looks more than 30 degrees off the axis, so one face fills
            // the view.
            for (const auto& view : VIEWS) {
                SCOPED_TRACE(view.name);
                draw(*skybox, view.turn, position, gl2, 60.0f);
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                EXPECT_TRUE(view_shows(view.ahead));
            }
            for (const auto& seam : SEAMS) {
                SCOPED_TRACE(seam.name);
                draw(*skybox, seam.turn, position, gl2, 90.0f);
                EXPECT_TRUE(halves_show(seam.low, seam.high, seam.by_column));
            }
        }
        vyk::GpuProgram* program = skybox->get_cubemap_gpu_program();
        ASSERT_NE(program, nullptr);
        EXPECT_STREQ(program->get_data_ptr()->get_gpu_program_name(), program_name);
        EXPECT_TRUE(program->is_valid()) << program->get_shaders_info_log();
        EXPECT_EQ(program->get_data_ptr()->get_use_generic_vertex_attribs_state(), !gl2);
        skybox->cleanup(renderer_, nullptr);
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
    TempFolder folder_;
    std::vector<std::string> faces_;

private:
    vyk::ImageCodecStb* stb_ = nullptr;
};

// A core context: the GL 3 program.
class SkyboxGL3Test : public SkyboxGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        start_context(3);
    }
};

// A GL 2.1 context (Mesa's version override): the GL 2 program; runs in the GL 2.1 test entry.
class SkyboxGL21Test : public SkyboxGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        start_context(2);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

TEST_F(SkyboxGL3Test, TheFaceAheadFillsTheViewWhereverTheCameraStands)
{
    check_every_view(false, "VYK_skybox_gl3_prog");
}

TEST_F(SkyboxGL21Test, TheFaceAheadFillsTheViewWhereverTheCameraStands)
{
    check_every_view(true, "VYK_skybox_gl2_prog");
}

TEST_F(SkyboxGL3Test, ACubeMapThatCannotBeUploadedIsGivenBackToTheTextureManager)
{
    const uint64_t listed_before = TextureMgr::get()->get_num_resources();
    // The cube is as large as its first face: a larger face cannot go to the GPU.
    const std::string larger = face_file("larger.png", FACE_COLOURS[NEG_Y], FACE_SIZE * 2);
    std::vector<const char*> files = face_files();
    files[NEG_Y] = larger.c_str();

    std::unique_ptr<Skybox, Kill> skybox(new Skybox);
    skybox->resize(2, 2);
    for (bool loaded_before : {false, true}) {
        SCOPED_TRACE(loaded_before ? "after a good load" : "first load");
        if (loaded_before) {
            std::vector<const char*> good = face_files();
            ASSERT_TRUE(skybox->load_all_faces_from_files(renderer_, good.data(), vyk::PIXEL_FORMAT_RGB_U8));
            ASSERT_EQ(TextureMgr::get()->get_num_resources(), listed_before + 1);
        }
        EXPECT_FALSE(skybox->load_all_faces_from_files(renderer_, files.data(), vyk::PIXEL_FORMAT_RGB_U8));
        EXPECT_EQ(skybox->get_cubemap(), nullptr);
        EXPECT_EQ(TextureMgr::get()->get_num_resources(), listed_before);

        draw(*skybox, VIEWS[0].turn, POSITIONS[0], false, 60.0f);
        const Colour black = {0, 0, 0};
        EXPECT_TRUE(as_expected(pixels_unlike([&black](int, int) { return &black; }), "the cleared view"))
            << "nothing is drawn without a cube map";
    }
    skybox->cleanup(renderer_, nullptr);
}

}  // namespace

}  // namespace skybox_gl_test
