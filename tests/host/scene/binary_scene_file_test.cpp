// Binary scene files: the byte layout, the keys, damaged and truncated files, the texts of a GPU
// program, failed writes and the magic test.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/names_not_files.h"

namespace {

using qoz::Core3D;
using qoz::Scene3D;
using qoz::SceneData;
using qoz::SceneNodeGpuProgram;
using qoz::SceneNodeScript;
using qoz::SceneNodeTexture;
using qoz::SceneNodeWindow;
using Bytes = std::vector<unsigned char>;

// Stores the value little-endian whatever the host's byte order: 0x3F000000 becomes 00 00 00 3F.
// It overwrites bytes in place and never grows the vector, so at + 4 must not pass its size.
void put_u32(Bytes* bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Inverse of put_u32, with the same need for four bytes from `at`. Each byte is widened to
// uint32_t before the shift, since a byte of 0x80 or more moved up 24 bits as an int would run
// into the sign bit.
uint32_t get_u32(const Bytes& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

// Copies the characters without their terminator. The expected records start out zero-filled, so
// the bytes left over in a fixed-width field serve as terminator and padding. The text must fit
// between `at` and the end of the vector.
void put_text(Bytes* bytes, size_t at, const char* text)
{
    memcpy(bytes->data() + at, text, strlen(text));
}

// The string is built from an iterator range, not from a C string, so zero bytes in the middle of
// the file content are kept.
void write_bytes(const std::string& path, const Bytes& bytes)
{
    TempFolder::write(path, std::string(bytes.begin(), bytes.end()));
}

// Gives each test a core that exports and imports, a source scene and a temporary folder. The
// helpers fill the scene with known nodes, and the tests then compare either the raw bytes of
// `file` or the nodes read back into a second scene.
class BinarySceneTest : public ::testing::Test {
protected:
    Core3D core;
    Scene3D scene;
    TempFolder folder;
    // Initialised from `folder`, which therefore has to be declared before it.
    std::string file = folder.path("scene.bin");

    SceneData* data() { return scene.get_scene_data(); }

    // Creates a named node of the given kind and hands it to the scene's data. The returned
    // pointer is for setting further fields; the tests never delete it.
    template <class Kind>
    Kind* add(const char* name)
    {
        auto* node = new Kind;
        node->set_name(name);
        data()->add_node(node);
        return node;
    }

    // Every field set to a value of its own, so that the expected bytes depend on the test only.
    SceneNodeWindow* add_window(const char* name)
    {
        auto* window = add<SceneNodeWindow>(name);
        window->set_width(640);
        window->set_height(-480);
        window->x_offset = 10;
        window->y_offset = -1;
        window->set_color_bits(32);
        window->set_depth_bits(24);
        // Wider than 32 bits on purpose: the file has four bytes for this field, so only the low
        // half, 2, is stored and comes back.
        window->gpu_index = 0x100000002ULL;
        snprintf(window->renderer_type, sizeof window->renderer_type, "%s", "OpenGL");
        window->set_gl_version_major(4);
        window->set_gl_version_minor(5);
        window->resizable = false;
        window->display_progress_bar = true;
        window->gl_core_profile = true;
        window->sw_renderer = false;
        window->set_fullscreen(true);
        window->set_alpha(0.5f);
        window->style = 3;
        window->render_timer_interval = -1;
        window->separate_render_thread = true;
        window->set_caption("demo");
        return window;
    }

    // The text is the last argument because it decides whether the node gets a record at all.
    // Language and run mode are defaults that a caller may change afterwards, as the round-trip
    // set-up does.
    SceneNodeScript* add_script(const char* name, const char* text)
    {
        auto* script = add<SceneNodeScript>(name);
        script->set_language(qoz::SCRIPT_LANGUAGE_LUA);
        script->set_run_mode(qoz::SCRIPT_RUN_MODE_INIT);
        script->set_source_code(text);
        return script;
    }

    // Copies the image into an array of the node's own, so the caller's vector may go away. The
    // size is set next to it because the data is binary and has no terminator to mark its end.
    SceneNodeTexture* add_texture(const char* name, const Bytes& image)
    {
        auto* texture = add<SceneNodeTexture>(name);
        texture->file_data = new unsigned char[image.size()];
        memcpy(texture->file_data, image.data(), image.size());
        texture->file_data_size = image.size();
        texture->pixel_format = vyk::PIXEL_FORMAT_RGBA_U8;
        return texture;
    }

    // Export with both keys null and of length zero, which gives the unscrambled bytes that the
    // layout tests spell out. It overwrites whatever an earlier export left in `file`.
    bool export_plain()
    {
        return core.export_scene_file(file.c_str(), &scene, nullptr, 0, nullptr, 0);
    }

    // Reads `file` without keys and adds its nodes to the given scene. Tests that count nodes pass
    // a fresh scene for that reason.
    bool import_plain(Scene3D* into)
    {
        return core.import_scene_file(file.c_str(), into, nullptr, 0, nullptr, 0);
    }
};

// The window record of add_window as the file holds it, name "main".
Bytes expected_window_record()
{
    // A record is a 72-byte header and its body. The header holds the name in bytes 0 to 63, the
    // body length at 64 and the node kind at 68; a window's body is 148 bytes. Bytes not set below
    // must be zero in the file too, including the gap at b + 67.
    Bytes record(72 + 148, 0);
    put_text(&record, 0, "main");
    put_u32(&record, 64, 148);
    record[68] = 1;
    const size_t b = 72;
    put_u32(&record, b + 0, 640);
    // Negative numbers are stored as two's complement in 32 bits, so -480 is FFFFFE20, and the
    // offset of -1 below is all ones.
    put_u32(&record, b + 4, static_cast<uint32_t>(-480));
    put_u32(&record, b + 8, 10);
    put_u32(&record, b + 12, 0xFFFFFFFFu);
    put_u32(&record, b + 16, 32);
    put_u32(&record, b + 20, 24);
    put_u32(&record, b + 24, 2);
    // The renderer type has 32 bytes, from b + 28 up to the version bytes at b + 60.
    put_text(&record, b + 28, "OpenGL");
    record[b + 60] = 4;
    record[b + 61] = 5;
    record[b + 62] = 0;
    record[b + 63] = 1;
    record[b + 64] = 1;
    record[b + 65] = 0;
    record[b + 66] = 1;
    // The bit pattern of the float 0.5, stored like any other 32-bit value.
    put_u32(&record, b + 68, 0x3F000000u);
    put_u32(&record, b + 72, 3);
    put_u32(&record, b + 76, 0xFFFFFFFFu);
    put_u32(&record, b + 80, 1);
    // The caption fills the last 64 bytes: 84 + 64 gives the body length of 148.
    put_text(&record, b + 84, "demo");
    return record;
}

// Twelve bytes: the four-character magic, a 32-bit 1, and the number of bytes that follow the
// header. A file with one window has a payload of 72 + 148 = 220.
Bytes expected_header(uint32_t payload)
{
    Bytes header = {'K', 'V', '7', 'T', 1, 0, 0, 0, 0, 0, 0, 0};
    put_u32(&header, 8, payload);
    return header;
}

// ---- Layout ----

TEST_F(BinarySceneTest, AWindowAndAnInitScriptGiveThe320ByteLayout)
{
    add_window("main");
    add_script("init", "print(1)");
    ASSERT_TRUE(export_plain());

    // The payload is the window record of 220 bytes plus the script record of 88; with the 12-byte
    // header that makes 320.
    Bytes expected = expected_header(308);
    const Bytes window = expected_window_record();
    expected.insert(expected.end(), window.begin(), window.end());
    // A script's body starts with 8 bytes: the text length, one byte each for language and run
    // mode, and two zero bytes. The text follows without a terminator, so the body length at 64 is
    // 8 + 8 = 16.
    Bytes script(72 + 8 + 8, 0);
    put_text(&script, 0, "init");
    put_u32(&script, 64, 16);
    script[68] = 10;
    put_u32(&script, 72, 8);
    script[76] = 1;
    script[77] = 2;
    put_text(&script, 80, "print(1)");
    expected.insert(expected.end(), script.begin(), script.end());

    ASSERT_EQ(expected.size(), 320u);
    EXPECT_EQ(TempFolder::read(file), expected);
}

TEST_F(BinarySceneTest, AWindowAloneGivesThe232ByteFileAndImportsWithLayerZero)
{
    SceneNodeWindow* original = add_window("main");
    // The layer has no place in the record: the expected bytes are the same as without this call,
    // and the imported copy answers layer 0.
    original->set_layer_id(2);
    ASSERT_TRUE(export_plain());
    Bytes expected = expected_header(220);
    const Bytes window = expected_window_record();
    expected.insert(expected.end(), window.begin(), window.end());
    ASSERT_EQ(expected.size(), 232u);
    EXPECT_EQ(TempFolder::read(file), expected);

    Scene3D into;
    ASSERT_TRUE(import_plain(&into));
    ASSERT_EQ(into.get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    auto* copy = static_cast<SceneNodeWindow*>(
        into.get_scene_data()->get_node_by_index(qoz::SCENE_NODE_TYPE_WINDOW, 0));
    EXPECT_STREQ(copy->get_name(), "main");
    EXPECT_EQ(copy->get_layer_id(), 0);
    EXPECT_EQ(copy->get_width(), 640);
    EXPECT_EQ(copy->get_height(), -480);
    EXPECT_EQ(copy->x_offset, 10);
    EXPECT_EQ(copy->y_offset, -1);
    EXPECT_EQ(copy->gpu_index, 2u);
    EXPECT_STREQ(copy->renderer_type, "OpenGL");
    EXPECT_EQ(copy->get_gl_version_major(), 4);
    EXPECT_EQ(copy->get_gl_version_minor(), 5);
    EXPECT_FALSE(copy->resizable);
    EXPECT_TRUE(copy->display_progress_bar);
    EXPECT_TRUE(copy->gl_core_profile);
    EXPECT_TRUE(copy->get_fullscreen());
    EXPECT_FLOAT_EQ(copy->get_alpha(), 0.5f);
    EXPECT_EQ(copy->style, 3);
    EXPECT_EQ(copy->render_timer_interval, -1);
    EXPECT_TRUE(copy->separate_render_thread);
    EXPECT_STREQ(copy->get_caption(), "demo");
}

// The text fields have a fixed width, so a 300-character text leaves the file at 232 bytes. Each
// field keeps a terminator: name and caption come back with 63 characters, the renderer type with
// 31.
TEST_F(BinarySceneTest, LongTextsAreCutToTheirFieldsAndVersionsToTheirLowByte)
{
    const std::string long_text(300, 'x');
    SceneNodeWindow* window = add_window(long_text.c_str());
    window->set_caption(long_text.c_str());
    snprintf(window->renderer_type, sizeof window->renderer_type, "%s", long_text.c_str());
    window->set_gl_version_major(300);
    ASSERT_TRUE(export_plain());
    const Bytes bytes = TempFolder::read(file);
    ASSERT_EQ(bytes.size(), 232u);
    EXPECT_EQ(bytes[12 + 63], 0);
    // Byte 84 is where the body starts (12 + 72), and the major version sits 60 bytes into it. It
    // has one byte, so 300 is stored as 44.
    EXPECT_EQ(bytes[84 + 60], 300 & 0xFF);

    Scene3D into;
    ASSERT_TRUE(import_plain(&into));
    auto* copy = static_cast<SceneNodeWindow*>(
        into.get_scene_data()->get_node_by_index(qoz::SCENE_NODE_TYPE_WINDOW, 0));
    EXPECT_EQ(std::string(copy->get_name()), long_text.substr(0, 63));
    EXPECT_EQ(std::string(copy->get_caption()), long_text.substr(0, 63));
    EXPECT_EQ(std::string(copy->renderer_type), long_text.substr(0, 31));
    EXPECT_EQ(copy->get_gl_version_major(), 300 & 0xFF);
}

// Both nodes are in the scene, yet the file is a bare header with payload 0. A script without text
// and a texture without file data are left out, and the export still succeeds.
TEST_F(BinarySceneTest, NodesWithoutTextOrImageDataGetNoRecord)
{
    add<SceneNodeScript>("empty");
    add<SceneNodeTexture>("no_data");
    ASSERT_TRUE(export_plain());
    EXPECT_EQ(TempFolder::read(file), expected_header(0));
}

// Without texts the body is just its 28-byte block of text lengths, so the file has 12 + 72 + 28 =
// 112 bytes. Unlike an empty script, the program still gets a record and returns as a node.
TEST_F(BinarySceneTest, AGpuProgramWithoutTextsHasAZeroLengthBodyAndComesBackEmpty)
{
    add<SceneNodeGpuProgram>("prog");
    ASSERT_TRUE(export_plain());
    const Bytes bytes = TempFolder::read(file);
    ASSERT_EQ(bytes.size(), 12u + 72 + 28);
    EXPECT_EQ(get_u32(bytes, 12 + 64), 28u);
    EXPECT_EQ(bytes[12 + 68], 4);

    Scene3D into;
    ASSERT_TRUE(import_plain(&into));
    auto* copy = into.get_scene_data()->get_gpu_program_by_index(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->get_name(), "prog");
    // Import also creates the engine node behind the program, even when there is no source to give
    // it.
    EXPECT_NE(copy->get_VYK_node(), nullptr);
    EXPECT_TRUE(copy->source_code.empty());
    for (const auto& stage : copy->stages)
        EXPECT_TRUE(stage.source_code.empty());
}

// ---- Round trips ----

// One node of each kind.
class BinarySceneRoundTripTest : public BinarySceneTest {
protected:
    // The zero in the middle shows that image data is copied by its size: a copy that stopped at a
    // terminator would lose the last two bytes.
    const Bytes image = {1, 2, 3, 0, 5};

    void SetUp() override
    {
        add_window("main");
        SceneNodeScript* frame = add_script("frame", "x = 1");
        frame->set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
        frame->set_run_mode(qoz::SCRIPT_RUN_MODE_FRAME);
        auto* program = add<SceneNodeGpuProgram>("prog");
        program->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = "void main() {}";
        program->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = "out vec4 c;";
        add_texture("tex", image);
    }

    // Compares a scene with the nodes of SetUp. The counts are exact, so it needs a scene that was
    // empty before the import. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    void expect_same_nodes(Scene3D* into)
    {
        SceneData* copy = into->get_scene_data();
        ASSERT_EQ(copy->get_num_nodes(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
        ASSERT_EQ(copy->get_num_script_nodes(), 1u);
        const qoz::Script* script = copy->get_script_by_index(0)->get_script();
        EXPECT_STREQ(script->get_name(), "frame");
        EXPECT_STREQ(script->get_source_code(), "x = 1");
        EXPECT_EQ(script->get_language(), qoz::SCRIPT_LANGUAGE_PYTHON);
        EXPECT_EQ(script->get_run_mode(), qoz::SCRIPT_RUN_MODE_FRAME);
        SceneNodeGpuProgram* program = copy->get_gpu_program_by_index(0);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code, "void main() {}");
        EXPECT_EQ(program->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code, "out vec4 c;");
        auto* texture = static_cast<SceneNodeTexture*>(
            copy->get_node_by_index(qoz::SCENE_NODE_TYPE_TEXTURE, 0));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->get_name(), "tex");
        EXPECT_NE(texture->get_VYK_node(), nullptr);
        EXPECT_EQ(texture->pixel_format, vyk::PIXEL_FORMAT_RGBA_U8);
        ASSERT_EQ(texture->file_data_size, image.size());
        EXPECT_EQ(Bytes(texture->file_data, texture->file_data + image.size()), image);
    }
};

TEST_F(BinarySceneRoundTripTest, KeysGivenInEitherOrderReadTheScrambledFileBack)
{
    unsigned char key1[] = {0x13, 0x57, 0x9B, 0xDF};
    unsigned char key2[] = {0xA5, 0x5A, 0xFF, 0x01, 0x77, 0x42};  // not a power of two
    ASSERT_TRUE(core.export_scene_file(file.c_str(), &scene, key1, sizeof key1, key2,
                                       sizeof key2));
    // Read before the plain export below, which writes to the same name and replaces the scrambled
    // file.
    const Bytes scrambled = TempFolder::read(file);
    ASSERT_TRUE(export_plain());
    const Bytes plain = TempFolder::read(file);
    // Scrambling changes bytes but no lengths, and it leaves the four magic bytes as they are.
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 4, scrambled.begin()));
    EXPECT_NE(scrambled, plain);
    EXPECT_TRUE(core.check_binary_scene_file(file.c_str()));

    // Puts the scrambled bytes back, since `file` holds the plain export by now.
    write_bytes(file, scrambled);
    for (bool swapped : {false, true}) {
        Scene3D into;
        const bool read = swapped ? core.import_scene_file(file.c_str(), &into, key2, sizeof key2,
                                                           key1, sizeof key1)
                                  : core.import_scene_file(file.c_str(), &into, key1, sizeof key1,
                                                           key2, sizeof key2);
        ASSERT_TRUE(read) << "swapped " << swapped;
        expect_same_nodes(&into);
    }
}

TEST_F(BinarySceneRoundTripTest, ImportAddsToTheSceneAndRecordsWhereTheFileCameFrom)
{
    ASSERT_TRUE(export_plain());
    Scene3D into;
    // A node already in the target scene must survive and keep index 0, with the imported script
    // placed after it.
    auto* kept = new SceneNodeScript;
    into.get_scene_data()->add_node(kept);
    ASSERT_TRUE(import_plain(&into));
    EXPECT_EQ(into.get_scene_data()->get_num_script_nodes(), 2u);
    EXPECT_EQ(into.get_scene_data()->get_script_by_index(0), kept);
    EXPECT_EQ(std::string(core._get_scenegraph_filename()), file);
    // The recorded directory keeps its trailing slash: /a/b/scene.bin gives /a/b/.
    EXPECT_EQ(std::string(core.get_scenegraph_directory()), file.substr(0, file.rfind('/') + 1));
}

// A cut inside a record never imports; a cut between records is a whole, smaller file.
TEST_F(BinarySceneRoundTripTest, EveryCutInsideARecordAnswersFalse)
{
    ASSERT_TRUE(export_plain());
    const Bytes whole = TempFolder::read(file);
    // Collects the offsets where a record ends, starting with the end of the file header. Each
    // step reads the body length from the record header: a window record at 12 leads to 12 + 72 +
    // 148 = 232.
    std::vector<size_t> boundaries = {12};
    for (size_t at = 12; at < whole.size();) {
        at += 72 + get_u32(whole, at + 64);
        boundaries.push_back(at);
    }
    // The walk has to land exactly on the file size; otherwise the boundaries, and with them the
    // expected answers below, would be wrong.
    ASSERT_EQ(boundaries.back(), whole.size());
    const std::string cut = folder.path("cut.bin");
    // Tries every length short of the whole file. Lengths 0 to 11 lack a full header and fail, 12
    // is a valid file without records, and after that only the ends of records import.
    for (size_t length = 0; length < whole.size(); ++length) {
        write_bytes(cut, Bytes(whole.begin(), whole.begin() + length));
        Scene3D into;
        const bool whole_records =
            std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
        EXPECT_EQ(core.import_scene_file(cut.c_str(), &into, nullptr, 0, nullptr, 0),
                  whole_records)
            << "length " << length;
    }
}

TEST_F(BinarySceneRoundTripTest, WrongKeysNeverReadPastTheData)
{
    unsigned char key[] = {0x01, 0x80, 0xFE, 0x33, 0x10, 0x20, 0x40, 0x7F};
    ASSERT_TRUE(core.export_scene_file(file.c_str(), &scene, key, sizeof key, nullptr, 0));
    // A wrong key turns record lengths and kinds into arbitrary values. The import's answer is
    // ignored because either result is acceptable; what matters is that each call returns, and a
    // stray read would show as a crash or in a memory checker.
    for (unsigned char wrong = 1; wrong < 64; ++wrong) {
        unsigned char other[] = {wrong, static_cast<unsigned char>(wrong * 7)};
        Scene3D into;
        core.import_scene_file(file.c_str(), &into, other, sizeof other, nullptr, 0);
    }
}

TEST_F(BinarySceneRoundTripTest, ADamagedHeaderStillImportsWholeRecords)
{
    ASSERT_TRUE(export_plain());
    Bytes bytes = TempFolder::read(file);
    // Overwrites everything in the header after the magic, including the payload size. The import
    // still finds all nodes, so it goes by the records' own lengths and the end of the file.
    for (size_t i = 4; i < 12; ++i)
        bytes[i] = 0xEE;
    write_bytes(file, bytes);
    Scene3D into;
    ASSERT_TRUE(import_plain(&into));
    expect_same_nodes(&into);
}

// ---- GPU-program texts ----

TEST_F(BinarySceneTest, AProgramWithBothKindsOfTextSurvivesTheRoundTrip)
{
    auto* program = add<SceneNodeGpuProgram>("prog");
    program->source_code = "ALL";
    program->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = "VS";
    program->stages[qoz::GPU_SHADER_TYPE_COMPUTE].source_code = "CS!";
    ASSERT_TRUE(export_plain());
    const Bytes bytes = TempFolder::read(file);
    // The texts follow the length block directly, without terminators or padding: 3 bytes for all
    // stages, 2 for vertex and 3 for compute. The body length is therefore 28 + 8 = 36.
    ASSERT_EQ(bytes.size(), 12u + 72 + 28 + 3 + 2 + 3);
    EXPECT_EQ(get_u32(bytes, 8), bytes.size() - 12);
    EXPECT_EQ(get_u32(bytes, 12 + 64), 28u + 8);
    // Byte 112 is the end of the length block, 12 + 72 + 28. The all-stages text comes first, then
    // the stage texts.
    EXPECT_EQ(std::string(bytes.begin() + 112, bytes.end()), "ALLVSCS!");

    Scene3D into;
    ASSERT_TRUE(import_plain(&into));
    SceneNodeGpuProgram* copy = into.get_scene_data()->get_gpu_program_by_index(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->source_code, "ALL");
    EXPECT_EQ(copy->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code, "VS");
    EXPECT_EQ(copy->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code, "");
    EXPECT_EQ(copy->stages[qoz::GPU_SHADER_TYPE_COMPUTE].source_code, "CS!");
}

TEST_F(BinarySceneTest, AnAllStagesTextAloneKeepsItsFormerLayout)
{
    auto* program = add<SceneNodeGpuProgram>("prog");
    program->source_code = "ALL";
    ASSERT_TRUE(export_plain());
    // With only the all-stages text, its length 3 is the single non-zero entry of the length
    // block, and the body is 28 + 3 = 31 bytes.
    Bytes expected = expected_header(72 + 28 + 3);
    Bytes record(72 + 28 + 3, 0);
    put_text(&record, 0, "prog");
    put_u32(&record, 64, 31);
    record[68] = 4;
    put_u32(&record, 72, 3);
    put_text(&record, 100, "ALL");
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(TempFolder::read(file), expected);
}

// Files that stored the all-stages text alone still give the stage lengths: they are not read.
TEST_F(BinarySceneTest, AFileWithStageLengthsButOnlyTheAllStagesTextReadsThatText)
{
    Bytes bytes = expected_header(72 + 28 + 3);
    Bytes record(72 + 28 + 3, 0);
    put_text(&record, 0, "prog");
    put_u32(&record, 64, 31);
    record[68] = 4;
    put_u32(&record, 72, 3);
    // These lengths promise 5 and 7 more bytes, but a body of 31 leaves room for just the 3 of the
    // all-stages text. The import must accept the record and leave the stages empty.
    put_u32(&record, 76, 5);
    put_u32(&record, 80, 7);
    put_text(&record, 100, "ALL");
    bytes.insert(bytes.end(), record.begin(), record.end());
    write_bytes(file, bytes);

    ASSERT_TRUE(import_plain(&scene));
    SceneNodeGpuProgram* copy = data()->get_gpu_program_by_index(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->source_code, "ALL");
    for (const auto& stage : copy->stages)
        EXPECT_TRUE(stage.source_code.empty());
}

// ---- Files that are not whole scenes ----

TEST_F(BinarySceneTest, ShortFilesAndUnknownRecords)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool imports;
    };
    Bytes unknown = expected_header(72);
    unknown.resize(12 + 72, 0);
    unknown[12 + 68] = 7;
    // The body length claims 9999 bytes while the file ends right after this record header. For a
    // kind the import does not know, that is no error; a known record cut short like this would
    // make it fail.
    put_u32(&unknown, 12 + 64, 9999);
    Bytes eleven = expected_header(0);
    eleven.pop_back();
    const Case cases[] = {
        {"empty", {}, false},
        {"11 bytes", eleven, false},
        {"header only", expected_header(0), true},
        {"record of another kind, skipped by its header", unknown, true},
    };
    for (const Case& c : cases) {
        write_bytes(file, c.bytes);
        Scene3D into;
        EXPECT_EQ(import_plain(&into), c.imports) << c.what;
        // Node kinds count from 1, so the loop includes the upper bound. Neither a refused file
        // nor a skipped record may leave a node behind.
        for (int kind = 1; kind <= qoz::NUM_SCENE_NODE_TYPES; ++kind)
            EXPECT_EQ(into.get_scene_data()->get_num_nodes(static_cast<qoz::SCENE_NODE_TYPE>(kind)),
                      0u)
                << c.what;
    }
    Scene3D into;
    EXPECT_FALSE(core.import_scene_file(folder.path("missing.bin").c_str(), &into, nullptr, 0,
                                        nullptr, 0));
    // The file itself would import, as the table above shows, so the null scene alone causes the
    // refusal.
    write_bytes(file, expected_header(0));
    EXPECT_FALSE(core.import_scene_file(file.c_str(), nullptr, nullptr, 0, nullptr, 0));
}

TEST_F(BinarySceneTest, TheCheckWantsNineBytesStartingWithTheMagic)
{
    struct Case {
        const char* content;
        bool passes;
    };
    // The first two rows mark the limit: the magic with 4 more bytes is too short, with 5 it
    // passes. What follows the magic is not looked at, so these texts pass without being real
    // scenes.
    const Case cases[] = {
        {"KV7T1234", false},
        {"KV7T12345", true},
        {"KV7T1234567890123456789", true},
        {"KV7X12345", false},
    };
    for (const Case& c : cases) {
        TempFolder::write(file, c.content);
        EXPECT_EQ(core.check_binary_scene_file(file.c_str()), c.passes) << c.content;
    }
    EXPECT_FALSE(core.check_binary_scene_file(folder.path("missing.bin").c_str()));
    EXPECT_FALSE(core.check_binary_scene_file(nullptr));
}

// ---- Failed writes ----

TEST_F(BinarySceneTest, ExportToAFullDeviceAnswersFalseAndLeavesTheDeviceAlone)
{
    add_window("main");
    // Writes to /dev/full fail for lack of space. The name must still be a character device
    // afterwards, which shows that no clean-up deleted it or put a regular file in its place.
    EXPECT_FALSE(core.export_scene_file("/dev/full", &scene, nullptr, 0, nullptr, 0));
    struct stat info;
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(BinarySceneTest, AShortWriteRemovesThePartialFile)
{
    add_script("big", std::string(64 * 1024, 'a').c_str());
    // The file-size limit makes the write stop short, as a full disk would.
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit limit = old_limit;
    // Only the soft limit is lowered, so the old value can be restored without privileges. The
    // export needs over 64 KiB and so must run into the 1000 bytes.
    limit.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write fails with an error that the export can report.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = export_plain();
    // Limit and handler are restored before any expectation is checked, because both apply to the
    // whole process, including whatever the test run itself writes to a file.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(TempFolder::exists(file));
}

// A name held by a folder, a named pipe or a device (a link to /dev/null) keeps what it holds
// and is named once with why; the pipe is never waited on.
TEST_F(BinarySceneTest, ExportToANameThatIsNoRegularFileLeavesItAsItWas)
{
    add_window("main");
    const NamesNotFiles names(folder.path(""), "scene.bin");
    for (const NameInPlace& name : names.all()) {
        if (std::string(name.kind) == "missing")
            continue;
        SCOPED_TRACE(name.kind);
        struct stat before;
        // lstat describes the name itself and not what a link points to, so replacing the link to
        // /dev/null with a new file would show as a changed mode or inode.
        ASSERT_EQ(lstat(name.path.c_str(), &before), 0);
        // A new capture for each name, so the count of one below covers this export alone.
        LogCapture log;
        // Starts as true so that the check below also fails if the export never ran.
        bool exported = true;
        EXPECT_TRUE(returns_without_waiting(name, [&] {
            exported = core.export_scene_file(name.path.c_str(), &scene, nullptr, 0, nullptr, 0);
        }));
        EXPECT_FALSE(exported);
        struct stat after;
        ASSERT_EQ(lstat(name.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(log.count_containing("Binary scene file " + name.path +
                                       " could not be written: " + name.reason + "."),
                  1u)
            << ::testing::PrintToString(log.lines());
    }
}

TEST_F(BinarySceneTest, ExportIntoAMissingFolderAnswersFalse)
{
    EXPECT_FALSE(core.export_scene_file(folder.path("no/such/scene.bin").c_str(), &scene,
                                        nullptr, 0, nullptr, 0));
}

// ---- Through the host kernel ----

TEST(BinarySceneKernelTest, TheKernelReadsAndWritesTheCoreScene)
{
    TempFolder folder;
    const std::string file = folder.path("scene.bin");
    qoz::Kernel* kernel = qoz::Kernel::get();
    // The kernel is shared by the whole process, so anything an earlier test left in it is dropped
    // first. Export must then answer false twice: before init, and after init while the core has
    // no scene yet.
    kernel->cleanup();
    EXPECT_FALSE(kernel->core3d_export_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0));
    ASSERT_TRUE(kernel->init());
    Core3D* core = kernel->get_core3d();
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->get_scene3d(), nullptr);
    EXPECT_FALSE(kernel->core3d_export_binary_scene_file(file.c_str(), nullptr, 0, nullptr, 0));

    ASSERT_TRUE(core->create_scene3d());
    auto* window = new SceneNodeWindow;
    window->set_name("main");
    core->get_scene3d()->get_scene_data()->add_node(window);
    unsigned char key[] = {7, 9};
    ASSERT_TRUE(kernel->core3d_export_binary_scene_file(file.c_str(), key, sizeof key, nullptr, 0));
    // Starts again with a new scene, so the single window counted below can only come from the
    // file.
    ASSERT_TRUE(core->create_scene3d());
    // The key was the first one on export and is the second one here; the order of the keys does
    // not matter.
    ASSERT_TRUE(kernel->core3d_import_binary_scene_file(file.c_str(), nullptr, 0, key, sizeof key));
    SceneData* data = core->get_scene3d()->get_scene_data();
    ASSERT_EQ(data->get_num_nodes(qoz::SCENE_NODE_TYPE_WINDOW), 1u);
    EXPECT_STREQ(data->get_node_by_index(qoz::SCENE_NODE_TYPE_WINDOW, 0)->get_name(), "main");
    kernel->cleanup();
}

}  // namespace
