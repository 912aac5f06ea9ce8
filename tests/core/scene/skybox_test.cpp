// The skybox on the recording renderer: its quad, cube maps loaded from six files (format,
// mipmaps, the upload asked twice, failures), the built-in program made once at the first draw
// in the way the skybox feeds vertices, a program of the caller's used as it is, and every
// reference given back through the manager that lists it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/skybox.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/image_encoders.h"
#include "tests/support/recording_renderer.h"

namespace skybox_test {

namespace {

using vyk::GpuProgram;
using vyk::GpuProgramMgr;
using vyk::PIXEL_FORMAT;
using vyk::RecordingRenderer;
using vyk::Skybox;
using vyk::Texture;
using vyk::TextureMgr;

// Spells a value the way the recorder spells its arguments, so an expected call can be put
// together as a string and compared with a recorded one. A pointer given here matches only a call
// that recorded the same pointer.
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// The order matters: the files go to the loader in this order, and the tests cast the same index,
// 0 to 5, to a CUBEMAP_FACE.
const char* const FACE_NAMES[6] = {"posx.png", "negx.png", "posy.png", "negy.png", "posz.png", "negz.png"};
const int FACE_SIZE = 4;

// Deleter for skyboxes held by a unique_ptr: the node ends through kill(), with no renderer. When
// a failed ASSERT leaves a test early, the skybox still goes before TearDown stops the managers.
struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};

// Each test has the stb codec under its default name, six readable face files and a count of
// what the managers list before it starts.
class SkyboxTest : public ::testing::Test {
protected:
    // The codec comes first because gtest runs TearDown even after a fatal failure here, and
    // TearDown releases stb_.
    void SetUp() override
    {
        stb_ = new vyk::ImageCodecStb;
        // The fixture's own reference, held until TearDown gives it back, after both managers have
        // been stopped.
        stb_->add_ref();
        TextureMgr::get()->register_image_codec_plugin(stb_);
        const testimg::PngVariant* rgb = nullptr;
        for (const testimg::PngVariant& variant : testimg::png_variants())
            if (std::string(variant.name) == "RGB")
                rgb = &variant;
        // A fatal failure in SetUp skips the test body, and it also keeps the loop below from
        // dereferencing a null variant.
        ASSERT_NE(rgb, nullptr);
        for (int face = 0; face < 6; ++face) {
            faces_.push_back(folder_.path(FACE_NAMES[face]));
            const testimg::Bytes png = testimg::encode_png(FACE_SIZE, FACE_SIZE, *rgb);
            // PNG data contains zero bytes, so the string is built from an iterator range, which
            // keeps the full length where a C string would end early.
            TempFolder::write(faces_.back(), std::string(png.begin(), png.end()));
        }
        // Baselines. The managers are reached through a global get(), so the tests compare against
        // these counts plus what they add and not against fixed totals.
        textures_before_ = textures();
        programs_before_ = programs();
    }

    void TearDown() override
    {
        // Both managers stop while the codec registered with one of them is still held; its
        // release comes last.
        TextureMgr::get()->stop(nullptr);
        GpuProgramMgr::get()->stop(nullptr);
        stb_->release();
    }

    static uint64_t textures() { return TextureMgr::get()->get_num_resources(); }
    static uint64_t programs() { return GpuProgramMgr::get()->get_num_resources(); }

    // The six face files in order, one of them replaced when asked.
    std::vector<const char*> face_files(int replaced = -1, const char* replacement = nullptr) const
    {
        // The entries point into the strings of faces_, which does not change after SetUp, so the
        // list stays usable for the whole test. A replacement is not copied either and has to
        // outlive the list.
        std::vector<const char*> files;
        for (const std::string& face : faces_)
            files.push_back(face.c_str());
        // The default of -1 leaves the list as it is. An index has to be below six, since it goes
        // straight into the vector.
        if (replaced >= 0)
            files[static_cast<size_t>(replaced)] = replacement;
        return files;
    }

    // Loads through the overload that takes a list; the vector only has to live for the call.
    bool load(Skybox& skybox, PIXEL_FORMAT format = vyk::PIXEL_FORMAT_RGB_U8)
    {
        std::vector<const char*> files = face_files();
        return skybox.load_all_faces_from_files(&renderer_, files.data(), format);
    }

    // Skyboxes are locals of a test body and the renderer is a member, so it is still there when
    // they are destroyed.
    RecordingRenderer renderer_;
    TempFolder folder_;
    std::vector<std::string> faces_;
    uint64_t textures_before_ = 0;
    uint64_t programs_before_ = 0;

private:
    vyk::ImageCodecStb* stb_ = nullptr;
};

// The corners of the geometry that the skybox's quad hands the renderer.
std::vector<vyk::vec3> drawn_corners(Skybox& skybox, RecordingRenderer& renderer)
{
    // Filled in by the hook during the draw. It stays null if the draw uploads nothing, and the
    // caller then gets an empty list, which fails its check for four corners.
    vyk::GeometryCore* drawn = nullptr;
    renderer.set_hook("vertex_buffer_gcore_upload",
                      [&drawn](vyk::RendererGpu*, vyk::GeometryCore* core) { drawn = core; });
    // Draws the quad directly, because render() on a skybox without a cube map never reaches it.
    skybox.render_geometry(&renderer);
    // The hook refers to a local of this function, so it must not stay on the renderer after the
    // return.
    renderer.clear_hook("vertex_buffer_gcore_upload");
    std::vector<vyk::vec3> corners;
    if (!drawn)
        return corners;
    // The geometry is read after the draw, which works because it belongs to the skybox's quad and
    // not to the call.
    for (unsigned long i = 0; i < drawn->get_num_vertices(); ++i)
        corners.push_back(drawn->get_position(i));
    return corners;
}

// ---- A new skybox and its quad ----

TEST_F(SkyboxTest, ANewSkyboxIsAnObjectOfItsTypeThatDrawsOnlyItsObjectHook)
{
    std::unique_ptr<Skybox, Kill> skybox(new Skybox);
    EXPECT_EQ(skybox->get_type(), vyk::NODE_TYPE_SKYBOX);
    EXPECT_TRUE(skybox->is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_EQ(skybox->get_cubemap(), nullptr);
    EXPECT_EQ(skybox->get_cubemap_gpu_program(), nullptr);

    skybox->render(&renderer_, nullptr);
    // An empty list is stricter than a count per function: without a cube map and a tripod the
    // renderer is not called for anything.
    EXPECT_TRUE(renderer_.call_texts().empty());

    // The hook still runs: a tripod shown on the skybox is drawn, and nothing else.
    skybox->set_display_tripod_state(true, nullptr);
    // No clear_calls() is needed before this draw, since the one above recorded nothing.
    skybox->render(&renderer_, nullptr);
    EXPECT_EQ(renderer_.count("render_line"), 3u);
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 0u);
    EXPECT_EQ(renderer_.count("texture_bind"), 0u);
    // The built-in program is made by a draw that has a cube map, so two draws without one leave
    // the count where it was.
    EXPECT_EQ(programs(), programs_before_) << "no program without a cube map";
}

TEST_F(SkyboxTest, TheQuadIsCentredOnTheOriginAtItsBuiltOrResizedSize)
{
    // One skybox goes through the cases in turn, so each resize starts from the size of the case
    // before. "As built" has to stay first, as it checks the size the constructor gave.
    std::unique_ptr<Skybox, Kill> skybox(new Skybox);
    struct Case {
        const char* name;
        float width, height;
        bool resize;
    };
    const Case cases[] = {
        {"as built", 800, 600, false},
        {"clip-space square", 2, 2, true},
        {"wide", 10, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.resize)
            skybox->resize(c.width, c.height);
        const std::vector<vyk::vec3> corners = drawn_corners(*skybox, renderer_);
        ASSERT_EQ(corners.size(), 4u);
        int quadrants = 0;
        for (const vyk::vec3& corner : corners) {
            // Centred means half the size on either side of the origin: the 10 by 4 case wants x
            // at 5 or -5 and y at 2 or -2.
            EXPECT_FLOAT_EQ(std::fabs(corner.x), c.width / 2);
            EXPECT_FLOAT_EQ(std::fabs(corner.y), c.height / 2);
            EXPECT_FLOAT_EQ(corner.z, 0.0f);
            // Each corner sets the bit of its quadrant: (5, -2) sets bit 1 and (-5, 2) sets bit 2.
            // Four different quadrants give 0xF, while a corner that repeats another's quadrant
            // leaves a bit clear, for example 0x7 with none at the upper right.
            quadrants |= 1 << ((corner.x > 0 ? 1 : 0) + (corner.y > 0 ? 2 : 0));
        }
        EXPECT_EQ(quadrants, 0xF) << "one corner in each quadrant";
    }
}

// ---- Faces ----

TEST_F(SkyboxTest, LoadedFacesMakeAMipmaplessCubeMapInTheAskedFormatUploadedOnUnitZero)
{
    struct Case {
        const char* name;
        PIXEL_FORMAT format;
        // Picks the overload, so that six separate names and a list are held to the same result.
        bool six_names;
    };
    const Case cases[] = {
        {"RGB from a list", vyk::PIXEL_FORMAT_RGB_U8, false},
        {"RGBA from six names", vyk::PIXEL_FORMAT_RGBA_U8, true},
        {"RGBA float from a list", vyk::PIXEL_FORMAT_RGBA_F32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The renderer is shared by the cases, and the exact comparison of calls below would
        // otherwise see the uploads of the previous case.
        renderer_.clear_calls();
        std::unique_ptr<Skybox, Kill> skybox(new Skybox);
        std::vector<const char*> f = face_files();
        const bool loaded = c.six_names
                                ? skybox->load_all_faces_from_files(&renderer_, f[0], f[1], f[2], f[3], f[4],
                                                                    f[5], c.format)
                                : skybox->load_all_faces_from_files(&renderer_, f.data(), c.format);
        ASSERT_TRUE(loaded);
        Texture* cubemap = skybox->get_cubemap();
        ASSERT_NE(cubemap, nullptr);
        EXPECT_EQ(cubemap->get_type(), vyk::TEXTURE_TYPE_CUBEMAP);
        EXPECT_EQ(cubemap->get_cubemap_size(), static_cast<uint64_t>(FACE_SIZE));
        EXPECT_FALSE(cubemap->get_data_ptr()->gen_mipmaps);
        // The files are written as RGB, so the two RGBA cases also show that each face is
        // converted to the format asked for.
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(cubemap->get_cubemap_image_ptr(static_cast<vyk::CUBEMAP_FACE>(face))->format, c.format)
                << "face " << face;
        // The unit is spelled from a size_t because that is the type of the recorded argument.
        const std::string upload =
            "texture_load(null, " + text(cubemap->get_data_ptr()) + ", " + text(size_t{0}) + ")";
        // The whole list is compared, so the load may make no other renderer call, and both
        // requests must name the same texture data and unit zero.
        EXPECT_EQ(renderer_.call_texts(), std::vector<std::string>({upload, upload})) << "asked twice";
        EXPECT_EQ(cubemap->get_ref(), 2) << "the manager's and the skybox's";
        EXPECT_EQ(textures(), textures_before_ + 1);
        // Cleaned up inside the loop so that the next case starts from the baseline count again;
        // the deleter then ends a skybox that holds nothing.
        skybox->cleanup(&renderer_, nullptr);
        EXPECT_EQ(textures(), textures_before_);
    }
}

TEST_F(SkyboxTest, TheSecondUploadRequestDecides)
{
    struct Case {
        bool first, second;
        bool loaded;
    };
    // The first answer has no influence: false then true loads, true then false does not. True
    // twice is what the ordinary loads of the other tests get.
    const Case cases[] = {{false, true, true}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answers " << c.first << ", " << c.second);
        int requests = 0;
        // The value returned here becomes the renderer's answer. The count goes up first, so
        // request 1 gets the first answer and any later one the second.
        renderer_.set_hook("texture_load", [&](vyk::RendererGpu*, vyk::TextureData*, size_t) {
            return ++requests == 1 ? c.first : c.second;
        });
        std::unique_ptr<Skybox, Kill> skybox(new Skybox);
        EXPECT_EQ(load(*skybox), c.loaded);
        // Two requests in every case: a first answer of true does not spare the second, and a
        // first answer of false does not end the load.
        EXPECT_EQ(requests, 2);
        EXPECT_EQ(skybox->get_cubemap() != nullptr, c.loaded);
        // A failed upload gives the new cube map back to the manager, which destroys it.
        EXPECT_EQ(textures(), textures_before_ + (c.loaded ? 1 : 0));
        skybox->cleanup(&renderer_, nullptr);
    }
}

TEST_F(SkyboxTest, ASecondLoadGivesTheFirstCubeMapBackBeforeTheNewOneIsMade)
{
    std::unique_ptr<Skybox, Kill> skybox(new Skybox);
    ASSERT_TRUE(load(*skybox));
    // Taken as text now, because the second load destroys this cube map and its data can no longer
    // be asked for.
    const std::string first_data = text(skybox->get_cubemap()->get_data_ptr());

    std::vector<uint64_t> listed_at_upload;
    // Returns nothing, so it only watches, and the renderer's own answer still lets the load
    // succeed.
    renderer_.set_hook("texture_load", [&](vyk::RendererGpu*, vyk::TextureData*, size_t) {
        listed_at_upload.push_back(textures());
    });
    renderer_.clear_calls();
    // Another format than the first load's, so the check further down can tell the new cube map
    // from the old one.
    ASSERT_TRUE(load(*skybox, vyk::PIXEL_FORMAT_RGBA_U8));
    const std::vector<vyk::RendererCall> calls = renderer_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().text(), "texture_unload(" + first_data + ")") << "the first one's GPU copy goes first";
    // Both requests see one texture above the baseline. Had the old cube map been given back only
    // after the new one was made, each entry would be the baseline plus 2.
    EXPECT_EQ(listed_at_upload, std::vector<uint64_t>(2, textures_before_ + 1)) << "only the new one is listed";
    EXPECT_EQ(skybox->get_cubemap()->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    EXPECT_EQ(skybox->get_cubemap()->get_ref(), 2);
}

TEST_F(SkyboxTest, ALoadThatFailsLeavesNoCubeMapAndNothingListed)
{
    struct Case {
        const char* name;
        bool loaded_before;
        int missing_face;  // -1: no list at all
    };
    const Case cases[] = {
        {"first face missing", false, 0},
        {"third face missing", false, 2},
        {"last face missing after a good load", true, 5},
        {"no list after a good load", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Skybox, Kill> skybox(new Skybox);
        if (c.loaded_before) {
            ASSERT_TRUE(load(*skybox));
        }
        // Kept in a named string, since the list below holds only a pointer to its characters.
        const std::string missing = folder_.path("missing.png");
        // For -1 this is the untouched list, which is then not used: the call below passes null in
        // its place.
        std::vector<const char*> files = face_files(c.missing_face, missing.c_str());
        // Drops the uploads of the good load, so that the count of zero below speaks for the
        // failing load alone.
        renderer_.clear_calls();
        EXPECT_FALSE(skybox->load_all_faces_from_files(&renderer_, c.missing_face < 0 ? nullptr : files.data(),
                                                       vyk::PIXEL_FORMAT_RGB_U8));
        // A cube map from an earlier good load is gone too: a failed load does not fall back to
        // it.
        EXPECT_EQ(skybox->get_cubemap(), nullptr);
        EXPECT_EQ(textures(), textures_before_);
        // Holds even when only the sixth file is missing, so nothing is uploaded before all the
        // faces have been read.
        EXPECT_EQ(renderer_.count("texture_load"), 0u);
        skybox->render(&renderer_, nullptr);
        EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 0u) << "nothing to draw";
    }
}

// ---- Programs ----

TEST_F(SkyboxTest, TheFirstDrawMakesTheBuiltInProgramOfItsVertexFeedOnceAndLaterDrawsBindIt)
{
    struct Case {
        bool gl2;
        const char* name;
        const char* version;
        bool compiles;
    };
    const Case cases[] = {
        {true, "VYK_skybox_gl2_prog", "#version 120\n", true},
        {false, "VYK_skybox_gl3_prog", "#version 150\n", true},
        {false, "VYK_skybox_gl3_prog", "#version 150\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.compiles ? "" : ", not compiling"));
        // Decides whether the shaders compile. The hook set below returns nothing, so this answer
        // stays in force while the hook collects the sources.
        renderer_.set_answer("gpu_program_load_shader_from_memory", c.compiles);
        std::vector<std::string> sources;
        std::vector<vyk::GPU_SHADER_TYPE> stages;
        renderer_.set_hook("gpu_program_load_shader_from_memory",
                           [&](vyk::GpuProgramData*, vyk::GPU_SHADER_TYPE stage, const char* source, size_t) {
                               stages.push_back(stage);
                               sources.push_back(source);
                           });
        std::unique_ptr<Skybox, Kill> skybox(new Skybox);
        ASSERT_TRUE(load(*skybox));
        // Has to come before the first render, because the program is chosen and made there, to
        // suit the vertex feed set at that moment.
        skybox->set_use_gl2_vertex_array_state(c.gl2, nullptr);
        renderer_.clear_calls();

        skybox->render(&renderer_, nullptr);
        GpuProgram* program = skybox->get_cubemap_gpu_program();
        ASSERT_NE(program, nullptr);
        EXPECT_STREQ(program->get_data_ptr()->get_gpu_program_name(), c.name);
        EXPECT_EQ(program->is_valid(), c.compiles);
        EXPECT_EQ(program->get_ref(), 2) << "the manager's and the skybox's";
        // Also expected when the shaders do not compile: the program is then invalid, but it is
        // listed and held like a good one.
        EXPECT_EQ(programs(), programs_before_ + 1);
        EXPECT_EQ(stages, std::vector<vyk::GPU_SHADER_TYPE>({vyk::GPU_SHADER_TYPE_VERTEX,
                                                             vyk::GPU_SHADER_TYPE_PIXEL}))
            << "a vertex and a pixel stage, nothing else";
        ASSERT_EQ(sources.size(), 2u);
        // rfind() from position 0 can match only at the very start, so this asks whether the
        // source begins with the version line. Anything else gives npos.
        for (const std::string& source : sources)
            EXPECT_EQ(source.rfind(c.version, 0), 0u) << source;
        const std::string data = text(program->get_data_ptr());
        EXPECT_EQ(renderer_.calls_of("gpu_program_set_uniform_1i").size(), 1u);
        // The count above does not stop the test when it fails, so at() is used: it throws on an
        // empty list where an index would read past it.
        EXPECT_EQ(renderer_.calls_of("gpu_program_set_uniform_1i").at(0).text(),
                  "gpu_program_set_uniform_1i(" + data + ", \"cubemap\", 0)");

        // The first draw was made above, so draws 2 and 3 bring the totals below to three.
        for (int draw = 2; draw <= 3; ++draw)
            skybox->render(&renderer_, nullptr);
        EXPECT_EQ(skybox->get_cubemap_gpu_program(), program);
        EXPECT_EQ(programs(), programs_before_ + 1) << "made once";
        // Still the two sources of the first draw, so a program that failed to compile is not
        // tried again on later draws.
        EXPECT_EQ(sources.size(), 2u);
        EXPECT_EQ(renderer_.count("gpu_program_set_uniform_1i"), 1u) << "the sampler is set once";
        for (const vyk::RendererCall& bind : renderer_.calls_of("gpu_program_activate"))
            EXPECT_EQ(bind.text(), "gpu_program_activate(" + data + ")");
        EXPECT_EQ(renderer_.count("gpu_program_activate"), 3u) << "bound at every draw, compiled or not";
        // Unit 0 is the same number the "cubemap" sampler was set to, and the shader finds the
        // cube map only when the two agree.
        const std::string cube_bind =
            "texture_bind(" + text(skybox->get_cubemap()->get_data_ptr()) + ", " + text(size_t{0}) + ")";
        const std::vector<std::string> calls = renderer_.call_texts();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), cube_bind), 3);
        EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 3u);

        skybox->cleanup(&renderer_, nullptr);
        EXPECT_EQ(programs(), programs_before_) << "given back through the manager";
        // Both are taken off in each round: the hook refers to this round's locals, and the answer
        // would otherwise outlast the last case.
        renderer_.clear_hook("gpu_program_load_shader_from_memory");
        renderer_.clear_answer("gpu_program_load_shader_from_memory");
    }
}

// The program's vertex feed decides the skybox's way of drawing, and with it whether the
// fixed-function matrices are loaded too.
TEST_F(SkyboxTest, ACallersProgramIsDrawnWithAsItIsInTheWayOfItsVertexFeed)
{
    struct Case {
        const char* name;
        bool generic;
        bool gl2_after;
    };
    const Case cases[] = {
        {"generic vertex attributes", true, false},
        {"built-in vertex attributes", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager's reference is the only one at this point. The test takes none, so the count
        // of 2 below is the manager's and the skybox's.
        GpuProgram* program = GpuProgramMgr::get()->create_gpu_program("mine");
        program->get_data_ptr()->set_use_generic_vertex_attribs_state(c.generic);
        std::unique_ptr<Skybox, Kill> skybox(new Skybox);
        ASSERT_TRUE(load(*skybox));
        // Starts the skybox in the opposite state, so the value checked after the draw can only
        // come from the program.
        skybox->set_use_gl2_vertex_array_state(!c.gl2_after, nullptr);
        skybox->set_cubemap_gpu_program(program);
        EXPECT_EQ(program->get_ref(), 2);
        renderer_.clear_calls();

        skybox->render(&renderer_, nullptr);
        EXPECT_EQ(programs(), programs_before_ + 1) << "no built-in program";
        EXPECT_EQ(renderer_.count("gpu_program_load_shader_from_memory"), 0u);
        EXPECT_EQ(renderer_.count("gpu_program_set_uniform_1i"), 0u) << "the sampler is the caller's";
        const std::string data = text(program->get_data_ptr());
        const std::vector<std::string> calls = renderer_.call_texts();
        ASSERT_FALSE(calls.empty());
        // Only the first call is pinned: the program has to be active before its uniforms are
        // bound and the quad is drawn.
        EXPECT_EQ(calls.front(), "gpu_program_activate(" + data + ")");
        EXPECT_GE(std::count(calls.begin(), calls.end(), "gpu_program_bind_uniforms(" + data + ")"), 1);
        EXPECT_EQ(skybox->get_use_gl2_vertex_array_state(), c.gl2_after);
        // Reads as "some matrix was loaded" equals "not generic": built-in attributes need the
        // fixed-function matrices, and a program with generic ones must cause no such call.
        EXPECT_EQ(renderer_.count("gl2_matrix_load") > 0, !c.generic);
        EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 1u);

        skybox->cleanup(&renderer_, nullptr);
        EXPECT_EQ(programs(), programs_before_) << "only the manager held it besides the skybox";
    }
}

TEST_F(SkyboxTest, SettingAProgramSwapsTheReferenceAndNullOrTheSameProgramChangesNothing)
{
    GpuProgram* first = GpuProgramMgr::get()->create_gpu_program("first");
    GpuProgram* second = GpuProgramMgr::get()->create_gpu_program("second");
    std::unique_ptr<Skybox, Kill> skybox(new Skybox);

    skybox->set_cubemap_gpu_program(nullptr);
    EXPECT_EQ(skybox->get_cubemap_gpu_program(), nullptr);
    skybox->set_cubemap_gpu_program(first);
    // Setting the same program again must not add a second reference, which the skybox would later
    // have to give back twice.
    skybox->set_cubemap_gpu_program(first);
    EXPECT_EQ(first->get_ref(), 2) << "one reference, however often it is set";
    // Null does not mean "remove": the current program stays, with its reference.
    skybox->set_cubemap_gpu_program(nullptr);
    EXPECT_EQ(skybox->get_cubemap_gpu_program(), first);
    EXPECT_EQ(first->get_ref(), 2);

    skybox->set_cubemap_gpu_program(second);
    EXPECT_EQ(skybox->get_cubemap_gpu_program(), second);
    // Back to the manager's reference alone, so the first program stays listed, and the count
    // below still includes both.
    EXPECT_EQ(first->get_ref(), 1);
    EXPECT_EQ(second->get_ref(), 2);
    EXPECT_EQ(programs(), programs_before_ + 2);

    // Held by the skybox alone: setting it again must not give its one reference back.
    GpuProgram* unlisted = new GpuProgram;
    skybox->set_cubemap_gpu_program(unlisted);
    // The count is 1 here. Letting the old program go before taking the new one would bring it to
    // 0 and destroy the very program being set.
    skybox->set_cubemap_gpu_program(unlisted);
    // Fatal on purpose: the line below reads the program, which is only allowed while it is live.
    ASSERT_TRUE(vyk::Node::is_live(unlisted));
    EXPECT_EQ(unlisted->get_ref(), 1);
    EXPECT_EQ(second->get_ref(), 1);
}

// ---- Giving back ----

TEST_F(SkyboxTest, EveryWayOutGivesTheQuadCubeMapAndProgramBack)
{
    enum class Way { CLEANUP, RELEASE, KILL };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"clean-up with the renderer", Way::CLEANUP},
        {"last reference released", Way::RELEASE},
        {"killed without a clean-up", Way::KILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain pointer and not the unique_ptr of the other tests, because each way below ends
        // the skybox itself.
        Skybox* skybox = new Skybox;
        ASSERT_TRUE(load(*skybox));
        skybox->render(&renderer_, nullptr);
        // Both texts are taken while the objects exist; they are needed after the skybox has let
        // go of them.
        const std::string cube_data = text(skybox->get_cubemap()->get_data_ptr());
        const std::string program_data = text(skybox->get_cubemap_gpu_program()->get_data_ptr());
        ASSERT_EQ(textures(), textures_before_ + 1);
        ASSERT_EQ(programs(), programs_before_ + 1);
        renderer_.clear_calls();

        switch (c.way) {
        case Way::CLEANUP:
            EXPECT_TRUE(skybox->cleanup(&renderer_, nullptr));
            EXPECT_EQ(skybox->get_cubemap(), nullptr);
            EXPECT_EQ(skybox->get_cubemap_gpu_program(), nullptr);
            // After a clean-up the skybox has neither quad nor cube map, and both drawing and
            // resizing have to cope with that.
            skybox->render(&renderer_, nullptr);
            skybox->resize(2, 2);
            EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 0u);
            delete skybox;
            break;
        case Way::RELEASE:
            // A new skybox has no references, so it takes one first; the release then goes from 1
            // to 0, cleans up with the renderer and destroys the node.
            skybox->add_ref();
            EXPECT_EQ(skybox->release(&renderer_, nullptr), 0);
            break;
        case Way::KILL:
            // The renderer is passed here too, yet kill() does not clean up with it, which is why
            // no GPU calls are expected for this way.
            skybox->kill(&renderer_, nullptr);
            break;
        }
        // The managers' lists are back at the baseline whichever way was taken, even where the
        // renderer was told nothing.
        EXPECT_EQ(textures(), textures_before_);
        EXPECT_EQ(programs(), programs_before_);
        // Without a clean-up the destructor has no renderer to give GPU copies back with.
        const size_t with_renderer = c.way == Way::KILL ? 0u : 1u;
        const std::vector<std::string> calls = renderer_.call_texts();
        // The count must match exactly: one call when cleaned up with the renderer, so a second
        // unload of the same data would fail as well, and none after a kill.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "texture_unload(" + cube_data + ")"), with_renderer);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "gpu_program_kill(" + program_data + ")"), with_renderer);
        EXPECT_EQ(renderer_.count("vertex_buffer_gcore_kill"), with_renderer) << "the quad's buffers";
    }
}

}  // namespace

}  // namespace skybox_test
