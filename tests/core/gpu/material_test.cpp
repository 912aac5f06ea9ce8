// Materials against the recording renderer: what a new material holds, the references it
// takes and gives back, what bind and unbind send (program, textures on consecutive units,
// colours), the deferred loading of recorded texture names with its second attempt, and the
// material manager.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/image.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/plugin_api/image_codec.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace material_test {

namespace {

using vyk::GpuProgram;
using vyk::Material;
using vyk::MaterialMgr;
using vyk::RecordingRenderer;
using vyk::Texture;
using vyk::vec4;

// Lets a smart pointer end a node through kill instead of delete. The tests take no reference on a
// material they wrap this way, so there is none to release.
struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};
// Ends the node when the scope is left, also when a failed ASSERT returns from the test early.
template <class T>
using Owned = std::unique_ptr<T, Kill>;

// Uses the recorder's own formatting, so expected and recorded texts agree on how floats, vectors
// and pointers are printed.
template <class T>
std::string text(const T& value)
{
    return RecordingRenderer::arg_text(value);
}

// A null program gives the call that unbind is expected to send, an activation with null data.
std::string activate_call(GpuProgram* program)
{
    return "gpu_program_activate(" + text(program ? program->get_data_ptr() : nullptr) + ")";
}

// The vector travels as four separate floats, unlike in set_colors_call, where each colour is a
// single argument.
std::string uniform_4f_call(GpuProgram* program, const char* name, const vec4& v)
{
    return "gpu_program_set_uniform_4f(" + text(program->get_data_ptr()) + ", " + text(name) +
           ", " + text(v.x) + ", " + text(v.y) + ", " + text(v.z) + ", " + text(v.w) + ")";
}

std::string uniform_1f_call(GpuProgram* program, const char* name, float x)
{
    return "gpu_program_set_uniform_1f(" + text(program->get_data_ptr()) + ", " + text(name) +
           ", " + text(x) + ")";
}

// A null texture gives the call that empties a unit, which is what unbind sends.
std::string texture_bind_call(Texture* texture, size_t unit)
{
    return "texture_bind(" + text(texture ? texture->get_data_ptr() : nullptr) + ", " +
           text(unit) + ")";
}

// The order here is ambient, diffuse, specular, whereas the uniforms of a program are sent with
// diffuse first.
std::string set_colors_call(const vec4& a, const vec4& d, const vec4& s, float shininess)
{
    return "material_set_colors(" + text(a) + ", " + text(d) + ", " + text(s) + ", " +
           text(shininess) + ")";
}

// What a material holds before any setter is called. The first test checks these values, and the
// bind table then relies on them, so a changed default must be changed here too.
const vec4 DEFAULT_AMBIENT(0.5f, 0.5f, 0.6f, 1.0f);
const vec4 DEFAULT_DIFFUSE(0.9f, 0.9f, 0.9f, 1.0f);
const vec4 DEFAULT_SPECULAR(0.9f, 0.9f, 0.9f, 1.0f);

// The calls in order, without the uploads of stale pixels that a texture adds to its own bind.
std::vector<std::string> material_calls(const RecordingRenderer& renderer)
{
    std::vector<std::string> texts;
    // Only the uploads are dropped. The remaining calls keep their order, so comparing the result
    // still checks the sequence.
    for (const vyk::RendererCall& call : renderer.calls())
        if (call.name != "texture_2d_update")
            texts.push_back(call.text());
    return texts;
}

// Tells the test whether it still exists.
class ProbeProgram : public GpuProgram {
public:
    explicit ProbeProgram(bool* alive) : alive_(alive) { *alive_ = true; }
    // Lets a test learn of the deletion from the flag without touching the program, whose pointer
    // is no longer usable by then.
    ~ProbeProgram() override { *alive_ = false; }

private:
    // Not owned. The destructor writes through it, so the bool must outlive the program.
    bool* alive_;
};

// A texture the test holds, so that the counts it is left with can be read.
Texture* held_texture()
{
    Texture* texture = new Texture;
    // The count is now 1. Adding the texture to a material makes it 2, and seeing 1 again proves
    // that the material gave its reference back. The caller ends the texture with release.
    texture->add_ref();
    return texture;
}

// ---- A new material ----

TEST(Material, NewMaterialHasTheBuiltInColoursAndHoldsNothing)
{
    Owned<Material> material(new Material);
    EXPECT_EQ(material->get_type(), vyk::NODE_TYPE_MATERIAL);
    EXPECT_TRUE(material->is_type_of(vyk::NODE_TYPE_RESOURCE));
    EXPECT_EQ(material->get_ambient(), DEFAULT_AMBIENT);
    EXPECT_EQ(material->get_diffuse(), DEFAULT_DIFFUSE);
    EXPECT_EQ(material->get_specular(), DEFAULT_SPECULAR);
    // The bind table expects this same 16 in its shininess uniform and in the fixed-function
    // colours.
    EXPECT_EQ(material->get_shininess(), 16.0f);
    EXPECT_EQ(material->get_opacity(), 1.0f);
    EXPECT_FALSE(material->get_use_fixed_material_colors_state());
    EXPECT_EQ(material->get_gpu_program(), nullptr);
    EXPECT_EQ(material->get_num_textures(), 0u);
    EXPECT_EQ(material->async_loading_get_num_texture_filenames(), 0u);
}

TEST(Material, ColourSettersTakeFourFloatsOrAVector)
{
    Owned<Material> material(new Material);
    // The four components of each vector differ, so a setter that mixed two of them up would be
    // noticed.
    material->set_ambient(0.1f, 0.2f, 0.3f, 0.4f);
    material->set_diffuse(0.5f, 0.6f, 0.7f, 0.8f);
    material->set_specular(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(material->get_ambient(), vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material->get_diffuse(), vec4(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(material->get_specular(), vec4(0.25f, 0.5f, 0.75f, 1.0f));

    // The vector overloads must replace every value set above. Red, green and blue go to one
    // colour each, so a setter writing into the wrong member would show.
    material->set_ambient(vec4(1.0f, 0.0f, 0.0f, 1.0f));
    material->set_diffuse(vec4(0.0f, 1.0f, 0.0f, 1.0f));
    material->set_specular(vec4(0.0f, 0.0f, 1.0f, 1.0f));
    material->set_shininess(64.0f);
    material->set_opacity(0.5f);
    EXPECT_EQ(material->get_ambient(), vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(material->get_diffuse(), vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(material->get_specular(), vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(material->get_shininess(), 64.0f);
    EXPECT_EQ(material->get_opacity(), 0.5f);
}

// ---- GPU program references ----

TEST(Material, ReSettingAProgramOnlyTheMaterialHoldsKeepsItAlive)
{
    // Declared before the material, and so destroyed after it: the program's destructor can still
    // write to it if the test ends early.
    bool alive = false;
    ProbeProgram* program = new ProbeProgram(&alive);
    Owned<Material> material(new Material);
    material->set_gpu_program(program);
    ASSERT_EQ(program->get_ref(), 1);

    // The material holds the only reference. If it released the old program before securing the
    // new one, the count would fall from 1 to 0 and delete the very program it is about to store.
    material->set_gpu_program(program);
    // Stops the test here if the program is gone, since the next lines read through its pointer.
    ASSERT_TRUE(alive);
    EXPECT_EQ(program->get_ref(), 1);
    EXPECT_EQ(material->get_gpu_program(), program);

    RecordingRenderer renderer;
    // Binding uses the stored pointer once more, and exactly one activation must come out of it.
    material->bind(&renderer);
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{activate_call(program)});

    // Setting null gives up the last reference, 1 to 0, so the program ends at once and not only
    // when the material does.
    material->set_gpu_program(nullptr);
    EXPECT_FALSE(alive);
    EXPECT_EQ(material->get_gpu_program(), nullptr);
}

TEST(Material, ReplacingTheProgramReleasesThePreviousOne)
{
    GpuProgram* first = new GpuProgram;
    GpuProgram* second = new GpuProgram;
    // The test's own references keep both programs readable after the material has let go of them.
    first->add_ref();
    second->add_ref();
    {
        // The inner scope ends the material before the last count is read.
        Owned<Material> material(new Material);
        material->set_gpu_program(first);
        EXPECT_EQ(first->get_ref(), 2);
        // The swap moves one reference: the first program goes from 2 to 1 and the second from 1
        // to 2.
        material->set_gpu_program(second);
        EXPECT_EQ(first->get_ref(), 1);
        EXPECT_EQ(second->get_ref(), 2);
    }
    // Back to the test's reference alone, because the material's end released the program it still
    // held.
    EXPECT_EQ(second->get_ref(), 1);
    first->release(nullptr, nullptr);
    second->release(nullptr, nullptr);
}

// ---- Texture list ----

TEST(Material, TextureListRefusesNullAndFindsByIndexAndId)
{
    Owned<Material> material(new Material);
    Texture* a = held_texture();
    Texture* b = held_texture();
    // A refused null must not take up an entry, or every later texture would move up a unit.
    EXPECT_FALSE(material->add_texture(nullptr));
    EXPECT_EQ(material->get_num_textures(), 0u);

    EXPECT_TRUE(material->add_texture(a));
    EXPECT_TRUE(material->add_texture(b));
    EXPECT_TRUE(material->add_texture(a));  // the same texture twice holds two references
    EXPECT_EQ(material->get_num_textures(), 3u);
    EXPECT_EQ(a->get_ref(), 3);
    EXPECT_EQ(material->get_texture_by_index(1), b);
    // Three entries have the indices 0 to 2, so 3 is the first one past the end and answers null
    // instead of reading beyond the list.
    EXPECT_EQ(material->get_texture_by_index(3), nullptr);
    EXPECT_EQ(material->get_texture(b->get_id()), b);
    // No texture in the list has this id, so the search ends without a match.
    EXPECT_EQ(material->get_texture(-7), nullptr);

    // Only the first entry of a texture listed twice goes.
    EXPECT_TRUE(material->remove_texture(a->get_id()));
    EXPECT_EQ(a->get_ref(), 2);
    // The list a, b, a has become b, a: later entries move down and keep their order. A removal
    // that moved the last entry into the gap would give a, b.
    EXPECT_EQ(material->get_texture_by_index(0), b);
    EXPECT_EQ(material->get_texture_by_index(1), a);
    EXPECT_FALSE(material->remove_texture(-7));

    // Each remaining entry gives back its one reference, which leaves both textures with the
    // test's.
    EXPECT_TRUE(material->remove_all_textures());
    EXPECT_EQ(material->get_num_textures(), 0u);
    EXPECT_EQ(a->get_ref(), 1);
    EXPECT_EQ(b->get_ref(), 1);
    a->release(nullptr, nullptr);
    b->release(nullptr, nullptr);
}

// ---- Binding ----

TEST(Material, WhatBindSendsFollowsTheProgramAndTheTwoColourSwitches)
{
    // One row per combination of program and colour switches. The expected calls are worked out in
    // the loop from these flags, not listed in the row.
    struct Case {
        const char* what;
        bool with_program;
        bool apply_colors;
        bool fixed_colors;
    };
    const Case cases[] = {
        {"a new material", false, false, false},
        {"colours for a program that is not there", false, true, false},
        {"fixed-function colours alone", false, false, true},
        {"a program without its colours", true, false, false},
        {"a program with its colours", true, true, false},
        {"a program with both kinds of colours", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRenderer renderer;
        Owned<Material> material(new Material);
        // The test takes no reference of its own, so the pointer is good only while the material
        // of this round lives.
        GpuProgram* program = c.with_program ? new GpuProgram : nullptr;
        material->set_gpu_program(program);
        material->gpu_program_apply_material_colors(c.apply_colors);
        material->set_use_fixed_material_colors_state(c.fixed_colors);

        // Built in the order bind must follow: the program, its colour uniforms, then the
        // fixed-function colours.
        std::vector<std::string> expected;
        if (program) {
            expected.push_back(activate_call(program));
            // This switch counts only together with a program. In the row that sets it without
            // one, bind must send nothing at all.
            if (c.apply_colors) {
                expected.push_back(uniform_4f_call(program, "material_diffuse", DEFAULT_DIFFUSE));
                expected.push_back(uniform_4f_call(program, "material_ambient", DEFAULT_AMBIENT));
                expected.push_back(
                    uniform_4f_call(program, "material_specular", DEFAULT_SPECULAR));
                expected.push_back(uniform_1f_call(program, "material_shininess", 16.0f));
            }
        }
        // Independent of the program. With both kinds of colours the list has 1 activation, 4
        // uniforms and this call, 6 in all.
        if (c.fixed_colors)
            expected.push_back(
                set_colors_call(DEFAULT_AMBIENT, DEFAULT_DIFFUSE, DEFAULT_SPECULAR, 16.0f));
        material->bind(&renderer);
        EXPECT_EQ(renderer.call_texts(), expected);

        // Unbinding leaves the fixed-function colours as they are.
        renderer.clear_calls();
        // With a program, unbind sends one activation with null. Without one it sends nothing, so
        // it does not disturb a program that someone else made active.
        material->unbind(&renderer);
        std::vector<std::string> unbound;
        if (program)
            unbound.push_back(activate_call(nullptr));
        EXPECT_EQ(renderer.call_texts(), unbound);
    }
}

TEST(Material, BindSendsProgramThenTexturesFromTheOffsetThenColours)
{
    RecordingRenderer renderer;
    Owned<Material> material(new Material);
    GpuProgram* program = new GpuProgram;
    // Only the material references these, so the pointers stay usable until it ends, which is
    // after the last comparison.
    Texture* textures[] = {new Texture, new Texture, new Texture};
    material->set_gpu_program(program);
    for (Texture* texture : textures)
        material->add_texture(texture);
    // The unit is this offset plus the index in the list, so the three textures land on 2, 3 and
    // 4, and units 0 and 1 are left alone.
    material->set_texture_unit_offset(2);
    material->gpu_program_apply_material_colors(true);
    material->set_use_fixed_material_colors_state(true);
    // All values differ from the defaults, so a bind that sent built-in colours would fail.
    const vec4 ambient(0.1f, 0.2f, 0.3f, 0.4f);
    const vec4 diffuse(0.5f, 0.6f, 0.7f, 0.8f);
    const vec4 specular(0.25f, 0.5f, 0.75f, 1.0f);
    material->set_ambient(ambient);
    material->set_diffuse(diffuse);
    material->set_specular(specular);
    material->set_shininess(42.0f);
    material->set_opacity(0.25f);  // kept for the material's users, never sent

    material->bind(&renderer);
    // The uniforms follow the activation directly, the textures come next in list order, and the
    // fixed-function colours close the sequence.
    const std::vector<std::string> bound = {
        activate_call(program),
        uniform_4f_call(program, "material_diffuse", diffuse),
        uniform_4f_call(program, "material_ambient", ambient),
        uniform_4f_call(program, "material_specular", specular),
        uniform_1f_call(program, "material_shininess", 42.0f),
        texture_bind_call(textures[0], 2),
        texture_bind_call(textures[1], 3),
        texture_bind_call(textures[2], 4),
        set_colors_call(ambient, diffuse, specular, 42.0f),
    };
    // The new textures may add pixel uploads to their binds. The filtered list leaves those out.
    EXPECT_EQ(material_calls(renderer), bound);

    renderer.clear_calls();
    material->unbind(&renderer);
    // Unbinding empties the same units, again counted from the offset and upwards. No colour call
    // appears, although both switches are on.
    const std::vector<std::string> unbound = {
        activate_call(nullptr),
        texture_bind_call(nullptr, 2),
        texture_bind_call(nullptr, 3),
        texture_bind_call(nullptr, 4),
    };
    EXPECT_EQ(material_calls(renderer), unbound);
}

TEST(Material, RemovingTheMiddleTextureMovesTheLastOneDownAUnit)
{
    RecordingRenderer renderer;
    Owned<Material> material(new Material);
    Texture* first = new Texture;
    // Held by the test because its id and count are read after the material has dropped it.
    Texture* middle = held_texture();
    Texture* last = new Texture;
    material->add_texture(first);
    material->add_texture(middle);
    material->add_texture(last);
    material->set_texture_unit_offset(2);

    EXPECT_TRUE(material->remove_texture(middle->get_id()));
    EXPECT_EQ(middle->get_ref(), 1);
    // The id is no longer in the list, so a second removal reports false and must leave the count
    // at 1.
    EXPECT_FALSE(material->remove_texture(middle->get_id()));
    material->bind(&renderer);
    // Units follow the position in the list: the first texture stays on 2 + 0, and the last one,
    // once on 2 + 2 = 4, is now on 2 + 1 = 3.
    const std::vector<std::string> bound = {texture_bind_call(first, 2),
                                            texture_bind_call(last, 3)};
    EXPECT_EQ(material_calls(renderer), bound);
    middle->release(nullptr, nullptr);
}

// ---- Clean-up and end of life ----

TEST(Material, ReleasingTheLastReferenceGivesBackProgramAndTexturesAndLogs)
{
    // Has to exist before the release, since the line it looks for is logged during the clean-up.
    LogCapture log;
    GpuProgram* program = new GpuProgram;
    program->add_ref();
    Texture* texture = held_texture();
    Material* material = new Material;
    material->set_name("brick");
    // Read now because the material no longer exists when the log line is checked.
    const int id = material->get_id();
    // Brings the count from 0 to 1, so that the single release below is the last one and triggers
    // the clean-up.
    material->add_ref();
    material->set_gpu_program(program);
    material->add_texture(texture);

    material->release(nullptr, nullptr);
    // The program was at 2, held by test and material. A count of 1 shows that the material's
    // share was returned exactly once.
    EXPECT_EQ(program->get_ref(), 1);
    EXPECT_EQ(texture->get_ref(), 1);
    EXPECT_EQ(log.count("material: brick[" + std::to_string(id) + "] cleaned up."), 1u);
    program->release(nullptr, nullptr);
    texture->release(nullptr, nullptr);
}

TEST(Material, CleanUpEmptiesProgramTexturesAndRecordedNames)
{
    Owned<Material> material(new Material);
    // Program and texture are held by the material alone, so the clean-up also ends them.
    material->set_gpu_program(new GpuProgram);
    material->add_texture(new Texture);
    material->async_loading_add_texture_filename("wood.jpg");

    // Called directly, the clean-up leaves the material itself in existence, so its emptied state
    // can be read. The kill at the end of the scope then meets a material that holds nothing.
    EXPECT_TRUE(material->cleanup(nullptr, nullptr));
    EXPECT_EQ(material->get_gpu_program(), nullptr);
    EXPECT_EQ(material->get_num_textures(), 0u);
    EXPECT_EQ(material->async_loading_get_num_texture_filenames(), 0u);
}

TEST(Material, AMaterialKilledWithoutCleanUpStillGivesBackWhatItHolds)
{
    GpuProgram* program = new GpuProgram;
    program->add_ref();
    Texture* texture = held_texture();
    Material* material = new Material;
    material->set_gpu_program(program);
    material->add_texture(texture);

    // No release or cleanup call comes first, so the references must be given back on the way
    // through kill itself.
    material->kill(nullptr, nullptr);
    EXPECT_EQ(program->get_ref(), 1);
    EXPECT_EQ(texture->get_ref(), 1);
    program->release(nullptr, nullptr);
    texture->release(nullptr, nullptr);
}

// ---- Recorded texture names ----

TEST(Material, RecordedNamesKeepTheirOrderAndRepeats)
{
    Owned<Material> material(new Material);
    // A refused null is not recorded, which is why the count below is 3 and not 4.
    EXPECT_FALSE(material->async_loading_add_texture_filename(nullptr));
    std::string name = "wood.jpg";
    EXPECT_TRUE(material->async_loading_add_texture_filename(name.c_str()));
    name = "changed";  // the material keeps its own copy
    EXPECT_TRUE(material->async_loading_add_texture_filename("stone.png"));
    // A repeated name gets an entry of its own, because the position of a name is also its texture
    // number when the list is processed.
    EXPECT_TRUE(material->async_loading_add_texture_filename("wood.jpg"));
    ASSERT_EQ(material->async_loading_get_num_texture_filenames(), 3u);
    EXPECT_STREQ(material->async_loading_get_texture_filename(0), "wood.jpg");
    EXPECT_STREQ(material->async_loading_get_texture_filename(1), "stone.png");
    EXPECT_STREQ(material->async_loading_get_texture_filename(2), "wood.jpg");
    // One past the last name answers null, like get_texture_by_index.
    EXPECT_EQ(material->async_loading_get_texture_filename(3), nullptr);

    EXPECT_TRUE(material->async_loading_clear_texture_filenames_list());
    EXPECT_EQ(material->async_loading_get_num_texture_filenames(), 0u);
}

// A codec under the default name that finds only the files it was given; each is a 1 × 1 RGB
// image. The texture manager asks it for every load.
class FileSetCodec : public vyk::ImageCodec {
public:
    explicit FileSetCodec(std::set<std::string> files) : files_(std::move(files))
    {
        set_type(vyk::PLUGIN_TYPE_IMAGE_CODEC);
        set_name("stb");
    }

    bool load_image_from_file(vyk::Image* image, const char* filename, bool,
                              vyk::PIXEL_FORMAT) override
    {
        // The path must match an entry letter for letter, so a wrong directory or separator counts
        // as a missing file. The image is created only after the name was found; a failed lookup
        // leaves it untouched.
        return files_.count(filename) == 1 &&
               image->create(1, 1, 1, vyk::PIXEL_FORMAT_RGB_U8, true, true);
    }
    // Only loading from files is played through here, so the entry points for memory and saving
    // report failure.
    bool load_image_from_memory(vyk::Image*, unsigned char*, size_t, bool,
                                vyk::PIXEL_FORMAT) override
    {
        return false;
    }
    bool save_image_to_file(vyk::Image*, const char*, const char*, const char*) override
    {
        return false;
    }
    // The codec keeps nothing for an image, so there is nothing to give back.
    bool free_image_resources(vyk::Image*) override { return true; }

private:
    std::set<std::string> files_;
};

// The texture manager reads through a codec that finds the given files; the test keeps a
// reference on the codec so that it outlives the manager's registry.
class DeferredLoading : public ::testing::Test {
protected:
    // Must run before the first load of a test. It overwrites codec_ without releasing it, so a
    // second call in the same test needs the manager stopped and the old codec released first.
    void use_files(std::set<std::string> files)
    {
        codec_ = new FileSetCodec(std::move(files));
        // Taken before the registration, so the codec never depends on the manager's handling of
        // it alone.
        codec_->add_ref();
        vyk::TextureMgr::get()->register_image_codec_plugin(codec_);
    }
    void TearDown() override
    {
        // The manager is stopped while the codec still exists, and only then does the test give up
        // its reference.
        vyk::TextureMgr::get()->stop(nullptr);
        // Null when a test set no files, or when it has already released its codec itself.
        if (codec_)
            codec_->release();
    }

    // The material's own lines, in order.
    static std::vector<std::string> material_lines(LogCapture& log)
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 is a starts-with test. It is case sensitive, so the
        // clean-up line, which begins with a small \"material:\", is not picked up.
        for (const std::string& line : log.lines())
            if (line.rfind("Material ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    static std::vector<std::string> texture_filenames(Material* material)
    {
        std::vector<std::string> names;
        // The index order is the order of the texture units, so the result also shows whether a
        // failed load left a gap.
        for (unsigned long i = 0; i < material->get_num_textures(); ++i)
            names.push_back(material->get_texture_by_index(i)->get_filename());
        return names;
    }

    // Non-null exactly while the test owes the codec a release.
    FileSetCodec* codec_ = nullptr;
};

TEST_F(DeferredLoading, AForeignFolderIsRetriedAsTheBareFileNameInTheDirectory)
{
    // The second file exists only as data/stone.png, so it can be found by the retry but not by
    // the first attempt.
    use_files({"data/wood.jpg", "data/stone.png"});
    LogCapture log;
    RecordingRenderer renderer;
    Owned<Material> material(new Material);
    material->set_name("rock");
    material->async_loading_add_texture_filename("wood.jpg");
    // The first attempt puts the directory in front of the whole name, giving
    // data/C:\models\tex\stone.png. The second keeps only what follows the last backslash and
    // gives data/stone.png.
    material->async_loading_add_texture_filename("C:\\models\\tex\\stone.png");

    // The result counts names that ended up loaded, so one rescued by the second attempt counts
    // like any other.
    EXPECT_EQ(material->async_loading_process_all_texture_filenames(
                  &renderer, "data/", vyk::PIXEL_FORMAT_RGBA_U8, false),
              2u);
    const std::vector<std::string> lines = {
        "Material rock: texture 0 (data/wood.jpg) loaded ok.",
        "Material rock: texture 1 (data/C:\\models\\tex\\stone.png) loading FAILED.",
        "Material rock: let's do a second attempt...",
        "Material rock: texture 1 (data/stone.png) loaded ok.",
    };
    EXPECT_EQ(material_lines(log), lines);
    EXPECT_EQ(material->async_loading_get_num_texture_filenames(), 0u);
    // A texture carries the path that worked, not the name that was recorded.
    EXPECT_EQ(texture_filenames(material.get()),
              (std::vector<std::string>{"data/wood.jpg", "data/stone.png"}));
    for (unsigned long i = 0; i < material->get_num_textures(); ++i) {
        Texture* texture = material->get_texture_by_index(i);
        // The codec makes RGB images only, so RGBA here proves that the requested format was
        // applied after loading.
        EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
        EXPECT_EQ(texture->get_ref(), 2);  // the texture manager's and the material's
    }
    // One upload for each loaded texture in list order, and none for the attempt that failed.
    const std::vector<std::string> uploads = {
        "texture_load(null, " + text(material->get_texture_by_index(0)->get_data_ptr()) + ", 0)",
        "texture_load(null, " + text(material->get_texture_by_index(1)->get_data_ptr()) + ", 0)",
    };
    std::vector<std::string> loads;
    for (const vyk::RendererCall& call : renderer.calls_of("texture_load"))
        loads.push_back(call.text());
    EXPECT_EQ(loads, uploads);
}

TEST_F(DeferredLoading, FailuresAreLoggedLeaveNoGapAndTheListIsEmptiedAnyway)
{
    // One row per way of failing, with the exact log and the textures that must remain.
    struct Case {
        const char* what;
        const char* directory;
        std::vector<const char*> names;
        std::set<std::string> files;
        bool with_renderer;
        // Checked against the returned count, and with a renderer also against the number of
        // uploads.
        uint64_t loaded;
        std::vector<std::string> lines;
        std::vector<std::string> textures;
    };
    // The number in a log line is the position of the recorded name, not the index in the texture
    // list: b.png is logged as texture 1, yet becomes entry 0 because a.png failed. For the retry,
    // gone/a.png is cut at its last slash and becomes data/a.png.
    const Case cases[] = {
        {"a bare name that is missing retries with an empty path",
         nullptr,
         {"missing.png"},
         {},
         true,
         0,
         {"Material m: texture 0 (missing.png) loading FAILED.",
          "Material m: let's do a second attempt...",
          "Material m: texture 0 () loading FAILED, no hope!"},
         {}},
        {"a name that fails twice leaves its unit to the next texture",
         "data/",
         {"gone/a.png", "b.png"},
         {"data/b.png"},
         true,
         1,
         {"Material m: texture 0 (data/gone/a.png) loading FAILED.",
          "Material m: let's do a second attempt...",
          "Material m: texture 0 (data/a.png) loading FAILED, no hope!",
          "Material m: texture 1 (data/b.png) loaded ok."},
         {"data/b.png"}},
        {"without a directory the second attempt is the bare name alone",
         nullptr,
         {"C:\\tex\\c.png"},
         {"c.png"},
         false,
         1,
         {"Material m: texture 0 (C:\\tex\\c.png) loading FAILED.",
          "Material m: let's do a second attempt...",
          "Material m: texture 0 (c.png) loaded ok."},
         {"c.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Registers a codec that knows only this row's files, so no row can find a file of
        // another.
        use_files(c.files);
        LogCapture log;
        RecordingRenderer renderer;
        Owned<Material> material(new Material);
        material->set_name("m");
        for (const char* name : c.names)
            material->async_loading_add_texture_filename(name);

        EXPECT_EQ(material->async_loading_process_all_texture_filenames(
                      c.with_renderer ? &renderer : nullptr, c.directory,
                      vyk::PIXEL_FORMAT_RGB_U8, true),
                  c.loaded);
        EXPECT_EQ(material_lines(log), c.lines);
        // Names that failed are dropped as well, so processing again would not try them a second
        // time.
        EXPECT_EQ(material->async_loading_get_num_texture_filenames(), 0u);
        EXPECT_EQ(texture_filenames(material.get()), c.textures);
        // Without a renderer the texture is still loaded and attached, but nothing is uploaded.
        EXPECT_EQ(renderer.count("texture_load"), c.with_renderer ? c.loaded : 0u);

        // The material goes first and gives back its textures, so that the manager is their only
        // holder when it is stopped.
        material.reset();
        vyk::TextureMgr::get()->stop(nullptr);
        codec_->release();
        // Tells TearDown that the reference is already gone. Otherwise the last row's codec would
        // be released twice.
        codec_ = nullptr;
    }
}

TEST_F(DeferredLoading, LoadTextureAttachesConvertsAndUploadsOnlyWithARenderer)
{
    use_files({"a.png"});
    RecordingRenderer renderer;
    Owned<Material> material(new Material);

    // A failed load returns null and adds no entry, so the next texture still gets index 0.
    EXPECT_EQ(material->load_texture(&renderer, "missing.png", vyk::PIXEL_FORMAT_RGBA_U8, false),
              nullptr);
    EXPECT_EQ(material->get_num_textures(), 0u);

    // Loading, converting and attaching need no renderer. Only the upload does, so the count of
    // uploads stays at 0.
    Texture* cpu_only = material->load_texture(nullptr, "a.png", vyk::PIXEL_FORMAT_RGBA_U8, false);
    ASSERT_NE(cpu_only, nullptr);
    EXPECT_EQ(material->get_texture_by_index(0), cpu_only);
    EXPECT_EQ(cpu_only->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    EXPECT_EQ(renderer.count("texture_load"), 0u);

    // The same file loaded again becomes a second entry and does not replace the first. The single
    // upload counted below belongs to this call.
    Texture* uploaded =
        material->load_texture(&renderer, "a.png", vyk::PIXEL_FORMAT_RGBA_U8, false);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(material->get_texture_by_index(1), uploaded);
    EXPECT_EQ(renderer.count("texture_load"), 1u);
}

// ---- Material manager ----

TEST(MaterialMgr, ConcurrentFirstCallsShareOneManager)
{
    // Sized in advance, so each thread writes its own element without a lock and nothing moves
    // underneath it.
    std::vector<MaterialMgr*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop variable changes while the threads run.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = MaterialMgr::get(); });
    // All threads must have finished before their slots are read.
    for (std::thread& thread : threads)
        thread.join();
    for (MaterialMgr* mgr : seen)
        EXPECT_EQ(mgr, seen[0]);
    EXPECT_NE(seen[0], nullptr);
}

TEST(MaterialMgr, CreateMaterialGivesADistinctRegisteredMaterialEachTime)
{
    // The manager is shared by the whole process, so each test that registers materials has to
    // leave it empty for the counts in the next one.
    MaterialMgr* mgr = MaterialMgr::get();
    Material* first = mgr->create_material("brick");
    Material* second = mgr->create_material("brick");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The name is not a key: asking for brick twice gives two materials and not the first one
    // again.
    EXPECT_NE(first, second);
    EXPECT_STREQ(first->get_name(), "brick");
    EXPECT_STREQ(second->get_name(), "brick");
    // This one reference is the manager's. The caller gets a plain pointer and must add a
    // reference to keep the material beyond stop.
    EXPECT_EQ(first->get_ref(), 1);
    EXPECT_EQ(second->get_ref(), 1);
    EXPECT_EQ(mgr->get_num_resources(), 2u);
    EXPECT_TRUE(mgr->has_resource(first));
    EXPECT_TRUE(mgr->has_resource(second));
    mgr->stop(nullptr);
}

TEST(MaterialMgr, AddMaterialRegistersOnceAndRefusesNull)
{
    MaterialMgr* mgr = MaterialMgr::get();
    // Starts with no references, so the count of 1 further down is the manager's alone.
    Material* material = new Material;
    EXPECT_FALSE(mgr->add_material(nullptr));
    EXPECT_TRUE(mgr->add_material(material));
    EXPECT_EQ(material->get_ref(), 1);
    // Adding it again succeeds but changes nothing. A second reference here would keep the
    // material alive after the manager had dropped its own.
    EXPECT_TRUE(mgr->add_material(material));
    EXPECT_EQ(material->get_ref(), 1);
    EXPECT_EQ(mgr->get_num_resources(), 1u);
    // Drops the only reference and thereby ends the material, so the test has nothing to release.
    mgr->stop(nullptr);
}

TEST(MaterialMgr, StopReleasesTheMaterialsOnlyTheManagerHolds)
{
    LogCapture log;
    MaterialMgr* mgr = MaterialMgr::get();
    GpuProgram* program = new GpuProgram;
    // Keeps the program readable after the material that uses it is gone.
    program->add_ref();
    Material* dropped = mgr->create_material("dropped");
    dropped->set_gpu_program(program);
    Material* shared = mgr->create_material("shared");
    // The count is now 2, the manager's reference and this one, which is what keeps the material
    // registered through stop.
    shared->add_ref();  // an object still uses it
    // Built before stop, because the name and id cannot be read once the material has ended.
    const std::string dropped_line =
        "material: dropped[" + std::to_string(dropped->get_id()) + "] cleaned up.";

    EXPECT_TRUE(mgr->stop(nullptr));
    EXPECT_EQ(log.count(dropped_line), 1u);
    // The ended material returned its reference, 2 to 1, so stopping the manager reaches what its
    // materials hold.
    EXPECT_EQ(program->get_ref(), 1);
    // While another holder remains, the manager keeps its own reference too, so the count is still
    // 2.
    EXPECT_EQ(shared->get_ref(), 2);

    // The outside user lets go, 2 to 1. Then the manager can give up the last reference, and its
    // list becomes empty.
    shared->remove_ref();
    mgr->release_resource(nullptr, shared, nullptr);
    EXPECT_EQ(mgr->get_num_resources(), 0u);
    program->release(nullptr, nullptr);
}

}  // namespace

}  // namespace material_test
