// The texture library's creators in a script state of a headless window: image files read in the
// scene's folder or by the name as given, each creator with the load options it fixes; cube
// faces, data libraries, encoded images in memory, TrueType fonts, render targets, empty
// textures and 2D arrays filled layer by layer; the height-map rows and their tables; the codec
// tried first; and GPU memory replaced from a script's buffer, never read past the script's own
// block. Pixels are read back from the GPU.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/node_type.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/live_blocks.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/tga_file.h"
#include "tests/host/lua/lua_memory_cap.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The name must not exist in the directory the tests run from. The file creators' test expects 0
// when this bare name is opened as given, and a stray file there would make a row that ignores the
// scene folder look as if it searched it.
const char* const TEXTURE_CREATE_PICTURE = "zv_creators_picture.tga";
// Four is the largest side whose texels keep their formula within a byte: at x = y = 3 they reach
// 190 and 210, while y = 4 would give 30 + 240 = 270 and be cut to 14.
const int TEXTURE_CREATE_SIDE = 4;
// A system path rather than a file of the tests. The bake test asserts that it exists, so a
// machine without the font fails there instead of skipping.
const char* const TEXTURE_CREATE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A colour for every texel of a side × side RGBA image, first row first, all opaque.
Bytes texture_create_texels(int side)
{
    // Red depends on x alone and green on y alone, so an upload that flips, transposes or shifts
    // the picture shows in a comparison. The texel at x = 1, y = 2 is {90, 150, 170, 255}.
    Bytes texels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            texels.insert(texels.end(), {static_cast<unsigned char>(40 + 50 * x),
                                         static_cast<unsigned char>(30 + 60 * y),
                                         static_cast<unsigned char>(200 - 10 * (x + y)), 255});
    return texels;
}

// The RGBA texels of the rectangle (x, y, width, height) of a side-wide image.
Bytes texture_create_region(const Bytes& texels, int side, int x, int y, int width, int height)
{
    // The rectangle has to lie inside the image, as nothing here checks it: a width past the right
    // edge would take texels of the next row, and a height past the bottom would read beyond the
    // vector.
    Bytes region;
    for (int row = y; row < y + height; ++row) {
        // Byte offset of the row's first texel, at four bytes a texel: with side 4, x = 1 and row
        // 2 it is (2 * 4 + 1) * 4 = 36. The cast comes before the product, so the arithmetic is
        // done in size_t.
        const size_t first = (static_cast<size_t>(row) * side + x) * 4;
        region.insert(region.end(), texels.begin() + first, texels.begin() + first + width * 4);
    }
    return region;
}

Bytes texture_create_png(int side, const Bytes& rgba)
{
    // The encoder hands its bytes to a callback with an untyped context, which here is this
    // vector. Its result is not looked at: when encoding fails the callback does not run and the
    // vector stays empty, which is what the caller tests for.
    Bytes png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<Bytes*>(context);
            // Appends rather than assigns, so the result is the whole file even if it were
            // delivered in several pieces.
            bytes->insert(bytes->end(), static_cast<unsigned char*>(data),
                          static_cast<unsigned char*>(data) + size);
        },
        &png, side, side, 4, rgba.data(), side * 4);
    return png;
}

// Replaces every `from` in `text` by `to`.
std::string texture_create_replace(std::string text, const std::string& from,
                                   const std::string& to)
{
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty: an empty text is found at every position and the loop would
    // not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Makes a Lua string literal. Nothing is escaped, so the text must hold no single quote, backslash
// or line break; texts that might are better handed over as a global with set_global_text.
std::string texture_create_quoted(const std::string& text) { return "'" + text + "'"; }

// Adds to the headless script state a scene folder of its own with one known picture in it. Tests
// run a row through number_of, turn the id it pushed into an engine object with texture, and then
// compare options and GPU pixels with `texels`, which a script could not inspect itself.
class LuaLibTextureCreateGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base only leaves the base's own SetUp. Without this wrapper the
        // lines below would go on with a script state and a core that may not have been set up.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        // As the host's start does: the engine's codecs read the image files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        // The closing slash matters: the tests build paths, and the paths they expect in log
        // messages, by plain concatenation such as scene_dir + "missing.tga".
        scene_dir = folder.path("scene") + "/";
        // mkdir also fails when the directory is already there, so a passing call means that the
        // scene folder starts out empty.
        ASSERT_EQ(mkdir(scene_dir.c_str(), 0755), 0);
        // From here on a bare file name can be resolved in this folder. The data library test
        // later points the same setting at another directory.
        ASSERT_TRUE(core->_set_scenegraph_directory(scene_dir.c_str()));
        picture_path = scene_dir + TEXTURE_CREATE_PICTURE;
        // The file holds exactly the `texels` that the tests later expect back from the GPU, so
        // the decoder's row and channel order are tested along with the upload.
        TempFolder::write(picture_path, capitest::tga_bytes(TEXTURE_CREATE_SIDE,
                                                            TEXTURE_CREATE_SIDE, 4,
                                                            texels.data()));
        set_global_text("picture_path", picture_path);
        set_global_text("scene_dir", scene_dir);
        // The choice of codec lives in the texture manager reached through get(), not in this
        // fixture. It is remembered here so that TearDown can undo what a test sets and the next
        // test does not inherit it.
        codec_before = vyk::TextureMgr::get()->get_current_image_codec_name();
    }

    void TearDown() override
    {
        // Put back before the base's tear-down, while everything SetUp built is still in place.
        vyk::TextureMgr::get()->set_current_image_codec_name(codec_before.c_str());
        luatest::LuaScriptGLTest::TearDown();
    }

    void set_global_text(const char* name, const std::string& text)
    {
        // Lua makes its own copy, so `text` may go away after the call. The copy ends at the first
        // zero byte, which is fine for paths but not for binary data.
        lua_pushstring(state, text.c_str());
        lua_setglobal(state, name);
    }

    // The number the Lua expression gives, as an int; -1 when the script fails.
    int number_of(const std::string& expression)
    {
        // Storing the expression in a global lets the C side fetch it after the chunk has ended.
        // The assignment keeps only the first value, so for a row that pushes three textures this
        // gives the first.
        const ::testing::AssertionResult ran =
            lua_runs(state, "texture_create_result = " + expression);
        if (!ran) {
            // The failure is recorded without ending the test. The -1 that follows differs from
            // the 0 a creator pushes for a refusal, so a script error cannot pass for an expected
            // refusal.
            ADD_FAILURE() << expression << ": " << ran.message();
            return -1;
        }
        lua_getglobal(state, "texture_create_result");
        // A value that is neither a number nor a text holding one reads as 0, and a fraction is
        // cut off. Tests that care about the Lua type assert it inside the script.
        const int value = static_cast<int>(lua_tonumber(state, -1));
        // Leaves the stack as it was, which matters because tests call this many times in loops on
        // the same state.
        lua_pop(state, 1);
        return value;
    }

    vyk::Texture* texture(int id)
    {
        // Looks the id up as a texture node, so an id that a creator pushed is checked to name a
        // texture and not just to be nonzero.
        return qoz::capi::node_as<vyk::Texture>(0, id, vyk::NODE_TYPE_TEXTURE);
    }

    // Texture nodes of the window and of the scene together.
    size_t texture_nodes()
    {
        // A created texture adds a node to each of the two, as the presets test checks with its
        // nodes + 2. Counting both shows a failed creation that cleaned up only one of them.
        return window->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE) +
               core->get_scene3d()->get_scene_data()->get_num_nodes(
                   qoz::SCENE_NODE_TYPE_TEXTURE);
    }

    // Level 0 of a texture target as the GPU holds it, as `components` bytes a texel.
    static Bytes gpu_bytes(GLenum binding_target, GLenum image_target, GLuint name, size_t count,
                           GLenum format = GL_RGBA, size_t components = 4)
    {
        // `count` is in texels and must cover the whole level, with every layer of an array,
        // because glGetTexImage is not told how large the buffer is and would write past a smaller
        // one. For three RGB texels the buffer is 9 bytes.
        Bytes bytes(count * components);
        // The two targets differ for cube maps: the texture is bound as GL_TEXTURE_CUBE_MAP, but
        // its pixels are asked for one face at a time. For 2D textures and arrays both are the
        // same.
        glBindTexture(binding_target, name);
        // By default GL starts each row at a multiple of four bytes. The buffer has no room for
        // such padding, which rows of 3-byte or 1-byte texels could otherwise get.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(image_target, 0, format, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture(binding_target, 0);
        return bytes;
    }

    static Bytes gpu_rgba(vyk::Texture* texture)
    {
        // For 2D textures that are on the GPU. GL supplies full alpha for a format that stores
        // none, so a texture loaded as RGB still compares equal to the opaque `texels`.
        return gpu_bytes(GL_TEXTURE_2D, GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id,
                         texture->get_width() * texture->get_height());
    }

    static bool has_cpu_copy(vyk::Texture* texture)
    {
        // A texture array keeps its pixels layer by layer, and layer 0 stands for the rest here; a
        // texture without layers has a single pixmap.
        vyk::TextureData* data = texture->get_data_ptr();
        return data->get_num_layers() ? data->get_layer_pixmap_ptr(0) != nullptr
                                      : texture->get_pixmap_u8_ptr() != nullptr;
    }

    static bool logged(LogCapture& log, const std::string& text)
    {
        // Matches a part of a line, so whatever the logger puts before or after the text does not
        // matter. It tells whether such a line exists, not how many there are.
        for (const std::string& line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempFolder folder;
    std::string scene_dir;
    std::string picture_path;
    std::string codec_before;
    // Filled when the fixture is constructed, so it is ready when SetUp writes the picture file
    // from it.
    const Bytes texels = texture_create_texels(TEXTURE_CREATE_SIDE);
};

// ---- Image files ----

// NAME stands for the file name, ABS for the path flag of the rows that take one. Rows that
// read in the scene folder find a bare name there; the others take it as it is.
TEST_F(LuaLibTextureCreateGLTest, FileCreatorsReadTheirNamesAndSetTheOptionsTheyFix)
{
    // `call` is a template, and the fields after it are what the finished texture must show.
    // `gpu_compression` also decides whether pixels are compared, and `scene_folder` which path
    // the failure message must name.
    struct Case {
        const char* call;
        bool scene_folder;
        vyk::PIXEL_FORMAT format;
        bool mipmaps;
        bool gpu_compression;
        bool s3tc;
        const char* compression_format;
        bool cpu_copy;
        bool on_gpu;
    };
    const auto RGBA = vyk::PIXEL_FORMAT_RGBA_U8;
    const auto RGB = vyk::PIXEL_FORMAT_RGB_U8;
    // The arguments are picked to tell the flags apart. Version 3 with 0, 1, 1 gives no mipmaps,
    // compression and no CPU copy, and with 1, 0, 0 the reverse of all three. Version 9 with 0
    // after the name is the one case that stays off the GPU, and it keeps its CPU copy.
    const Case cases[] = {
        {"create_from_file(NAME, 3, ABS)", true, RGBA, true, false, false, "", true, true},
        {"create_from_file(NAME, 1, ABS)", true, RGB, true, false, false, "", true, true},
        {"create_from_file_v2(NAME, 3, ABS, 0)", true, RGBA, false, false, false, "", true, true},
        {"create_from_file_v3(NAME, 3, ABS, 0, 1, 1)", true, RGBA, false, true, true, "", false,
         true},
        {"create_from_file_v3(NAME, 3, ABS, 1, 0, 0)", true, RGBA, true, false, true, "", true,
         true},
        {"create_from_file_v4(NAME, 3, ABS, 0, 'FMT', 1)", true, RGBA, false, true, true, "FMT",
         false, true},
        {"create_from_file_v4(NAME, 3, ABS, 1, nil, 0)", true, RGBA, true, false, true, "", true,
         true},
        {"create_from_file_v5(NAME, 3)", false, RGBA, true, false, true, "", false, true},
        {"create_from_file_v6(NAME, 1, 0, 'FMT')", false, RGB, false, true, true, "FMT", false,
         true},
        {"create_from_file_v7(NAME, 3, 5)", false, RGBA, false, false, true, "", false, true},
        {"create_from_file_v8(NAME, 3, 5, 1, 'FMT')", false, RGBA, true, true, true, "FMT", false,
         true},
        {"create_from_file_v9(NAME, 0, 3, 5, 1, 'FMT')", false, RGBA, true, true, true, "FMT",
         true, false},
        {"create_from_file_v9(NAME, 1, 3, 5, 0, '')", false, RGBA, false, false, true, "", false,
         true},
        {"d3d12_create_from_file_v1(NAME, 3, 5, 1)", false, RGBA, false, false, true, "", false,
         true},
        {"d3d12_create_from_file_v2(NAME, 3, 5, 1, 0, 'FMT')", false, RGBA, false, true, true,
         "FMT", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string call = std::string("kq_texture.") + c.call;
        // Fills in both placeholders. A row without ABS is left alone by the second replacement,
        // so `absolute` has no effect on it. The name goes in first, so it must not contain the
        // letters ABS itself.
        const auto with = [&](const std::string& name, const char* absolute) {
            return texture_create_replace(
                texture_create_replace(call, "NAME", texture_create_quoted(name)), "ABS",
                absolute);
        };
        // A bare name is found in the scene folder only by the rows that look there.
        const int bare = number_of(with(TEXTURE_CREATE_PICTURE, "0"));
        EXPECT_EQ(bare != 0, c.scene_folder);
        if (c.scene_folder) {
            EXPECT_EQ(number_of(with(TEXTURE_CREATE_PICTURE, "1")), 0)
                << "an absolute name is not looked up in the scene folder";
        }

        // The full path with the flag set works for rows of both kinds, so the checks below run
        // once per case on a texture made the same way.
        const int id = number_of(with(picture_path, "1"));
        ASSERT_NE(id, 0);
        vyk::Texture* made = texture(id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->get_width(), static_cast<uint64_t>(TEXTURE_CREATE_SIDE));
        EXPECT_EQ(made->get_pixel_format(), c.format);
        vyk::TextureData* data = made->get_data_ptr();
        EXPECT_EQ(data->gen_mipmaps, c.mipmaps);
        EXPECT_EQ(data->get_gpu_compression_state(), c.gpu_compression);
        EXPECT_EQ(data->get_s3tc_compression_state(), c.s3tc);
        EXPECT_STREQ(data->get_compression_format(), c.compression_format);
        EXPECT_EQ(has_cpu_copy(made), c.cpu_copy);
        EXPECT_EQ(made->is_loaded_in_gpu_memory(), c.on_gpu);
        // Compressed pixels need not equal the source, so only uncompressed uploads are compared.
        // A texture that is not on the GPU has nothing to read back.
        if (c.on_gpu && !c.gpu_compression) {
            EXPECT_EQ(gpu_rgba(made), texels);
        }

        // A missing file: 0, the path in the message, no node left behind.
        const size_t nodes = texture_nodes();
        LogCapture log;
        EXPECT_EQ(number_of(with("missing.tga", "0")), 0);
        // The message names the path that was really tried: rows that look in the scene folder put
        // it in front, the others report the name as given.
        const std::string path = c.scene_folder ? scene_dir + "missing.tga" : "missing.tga";
        EXPECT_TRUE(logged(log, "***Texture loading failed (" + path + ")"));
        EXPECT_EQ(texture_nodes(), nodes);
    }
    // GL keeps an error flag set until it is read, so this one check after the loop also speaks
    // for the uploads and read-backs before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LuaLibTextureCreateGLTest, CubeFromFilesTakesItsSixFacesInOrder)
{
    // Six different colours, so that any two faces swapped, or one used twice, would show. File
    // number n has to land on face target GL_TEXTURE_CUBE_MAP_POSITIVE_X + n, in GL's order +X,
    // -X, +Y, -Y, +Z, -Z.
    const unsigned char colours[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},
                                         {0, 0, 255, 255},   {255, 255, 0, 255},
                                         {0, 255, 255, 255}, {255, 0, 255, 255}};
    // Both lists end in a comma and a space, so the calls below can append the format and the
    // flags directly: 'face0.tga', ..., 'face5.tga', 3, 0, 0.
    std::string bare;
    std::string absolute;
    for (int face = 0; face < 6; ++face) {
        const std::string name = "face" + std::to_string(face) + ".tga";
        TempFolder::write(scene_dir + name, capitest::tga_bytes(1, 1, 4, colours[face]));
        bare += texture_create_quoted(name) + ", ";
        absolute += texture_create_quoted(scene_dir + name) + ", ";
    }
    for (const std::string& call : {"kq_texture.create_cube_from_file(" + bare + "3, 0, 0)",
                                    "kq_texture.create_cube_from_file(" + absolute + "3, 1, 0)"}) {
        SCOPED_TRACE(call);
        const int id = number_of(call);
        ASSERT_NE(id, 0);
        vyk::Texture* cube = texture(id);
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->get_type(), vyk::TEXTURE_TYPE_CUBEMAP);
        ASSERT_TRUE(cube->is_loaded_in_gpu_memory());
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(gpu_bytes(GL_TEXTURE_CUBE_MAP,
                                static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                                cube->get_data_ptr()->opengl_texture_id, 1),
                      Bytes(colours[face], colours[face] + 4))
                << "face " << face;
    }
    const size_t nodes = texture_nodes();
    LogCapture log;
    // The files exist, but with the flag set their bare names are not looked up in the scene
    // folder. The next call has a single name, with numbers where further names belong.
    EXPECT_EQ(number_of("kq_texture.create_cube_from_file(" + bare + "3, 1, 0)"), 0);
    EXPECT_EQ(number_of("kq_texture.create_cube_from_file('face0.tga', 3, 0, 0)"), 0);
    EXPECT_TRUE(logged(log, "***Cube texture loading failed"));
    EXPECT_EQ(texture_nodes(), nodes);
}

// The data library of the tests carries 2 × 2 pictures under resource names, one per cube face.
TEST_F(LuaLibTextureCreateGLTest, DataLibraryCreatorsDecodeTheirResources)
{
    // The directory macro must end in a slash, as the library's file name is put straight behind
    // it.
    const std::string folder_of_libraries = ZORVANE_TEST_DATALIB_DIR;
    const std::string library = folder_of_libraries + "datalib_test_all_x64.so";
    set_global_text("library", library);
    const int id = number_of("kq_texture.create_from_dynlib(library, 1, 'posx.png', 3)");
    ASSERT_NE(id, 0);
    EXPECT_EQ(gpu_rgba(texture(id)), Bytes({255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255,
                                            0, 0, 255}));

    // A bare library name is read in the scene folder.
    ASSERT_TRUE(core->_set_scenegraph_directory(folder_of_libraries.c_str()));
    EXPECT_NE(number_of("kq_texture.create_from_dynlib('datalib_test_all_x64.so', 0, "
                        "'negx.png', 1)"),
              0);

    const int cube = number_of("kq_texture.create_cube_from_dynlib(library, 1, 'posx.png', "
                               "'negx.png', 'posy.png', 'negy.png', 'posz.png', 'negz.png', 3)");
    // The resource names are given in the order of the GL face targets, so faces[n] below is the
    // colour expected on target +X + n.
    ASSERT_NE(cube, 0);
    const Bytes faces[6] = {{255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},
                            {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int face = 0; face < 6; ++face) {
        // This local hides the fixture's `texels`. Each face has 2 × 2 = 4 texels, all of which
        // must be fetched although only the first is compared.
        const Bytes texels = gpu_bytes(GL_TEXTURE_CUBE_MAP,
                                       static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                                       texture(cube)->get_data_ptr()->opengl_texture_id, 4);
        EXPECT_EQ(Bytes(texels.begin(), texels.begin() + 4), faces[face]) << "face " << face;
    }

    const size_t nodes = texture_nodes();
    LogCapture log;
    EXPECT_EQ(number_of("kq_texture.create_from_dynlib(library, 1, 'garbage.png', 3)"), 0);
    EXPECT_TRUE(logged(log, "Unable to load a texture (garbage.png) from dynlib."));
    EXPECT_EQ(number_of("kq_texture.create_from_dynlib(library, 1, 'absent.png', 3)"), 0);
    EXPECT_EQ(texture_nodes(), nodes);
}

// ---- Memory, fonts, render targets and other textures ----

// The script's pointer must lie in a block the script API handed out, which the encoded file
// stands in here: a count past the block's end, or a block the script only holds (a full
// userdata), is refused before anything is read; bytes inside it that are no image fail the
// decoding.
TEST_F(LuaLibTextureCreateGLTest, CreateFromMemoryDecodesOnlyAFileInsideABlockHandedOut)
{
    const int side = 2;
    const Bytes rgba = texture_create_region(texels, TEXTURE_CREATE_SIDE, 0, 0, side, side);
    // A real PNG of the picture's top left corner, so the good call can be checked by its pixels
    // and not only by its id.
    const Bytes png = texture_create_png(side, rgba);
    ASSERT_FALSE(png.empty());
    // Registers the vector's memory as a block for as long as this object lives; without it the
    // good call would be refused like the others. `png` is const, so its storage cannot move while
    // the script holds the pointer.
    const qoz::capi::LiveBlocks::Lent handed_out(png.data(), png.size());
    lua_pushlightuserdata(state, const_cast<unsigned char*>(png.data()));
    lua_setglobal(state, "png_light");
    // The same bytes in memory that Lua owns. As the content is a valid image, a refusal can only
    // come from where the block lies. lua_newuserdata leaves the userdata on the stack for the
    // lua_setglobal that follows.
    std::memcpy(lua_newuserdata(state, png.size()), png.data(), png.size());
    lua_setglobal(state, "png_full");
    lua_pushnumber(state, static_cast<lua_Number>(png.size()));
    lua_setglobal(state, "png_size");

    const int id = number_of("kq_texture.create_from_memory(png_light, png_size, 3)");
    ASSERT_NE(id, 0);
    vyk::Texture* made = texture(id);
    EXPECT_EQ(made->get_width(), static_cast<uint64_t>(side));
    EXPECT_FALSE(made->get_data_ptr()->gen_mipmaps);
    EXPECT_TRUE(has_cpu_copy(made));
    EXPECT_EQ(gpu_rgba(made), rgba);

    const size_t nodes = texture_nodes();
    // These calls must stop at the block check. The line starting with the function's name shows
    // the refusal, and the absence of the decoding message shows that the decoder was not reached.
    for (const char* call : {"kq_texture.create_from_memory(png_full, png_size, 3)",
                             "kq_texture.create_from_memory(png_light, png_size + 1, 3)",
                             "kq_texture.create_from_memory(png_light, 1e9, 3)",
                             "kq_texture.create_from_memory(png_light, -1, 3)"}) {
        SCOPED_TRACE(call);
        LogCapture log;
        EXPECT_EQ(number_of(call), 0);
        EXPECT_TRUE(log.has_line_starting("qoz_texture_create_from_memory: "));
        EXPECT_FALSE(logged(log, "***Texture loading from memory failed"));
        EXPECT_EQ(texture_nodes(), nodes);
    }
    // These get as far as the decoding message. Thirty bytes lie inside the block but cut the PNG
    // within its header chunk, which ends at byte 33: 8 of signature and 25 of chunk.
    for (const char* call : {"kq_texture.create_from_memory(png_light, 30, 3)",
                             "kq_texture.create_from_memory(png_light, 0, 3)",
                             "kq_texture.create_from_memory(nil, png_size, 3)",
                             "kq_texture.create_from_memory('png', png_size, 3)"}) {
        SCOPED_TRACE(call);
        LogCapture log;
        EXPECT_EQ(number_of(call), 0);
        EXPECT_TRUE(logged(log, "***Texture loading from memory failed"));
        EXPECT_EQ(texture_nodes(), nodes);
    }
}

TEST_F(LuaLibTextureCreateGLTest, TrueTypeBakeIsAnR8TextureWithGlyphs)
{
    ASSERT_TRUE(TempFolder::exists(TEXTURE_CREATE_FONT)) << "fonts-dejavu-core is installed";
    set_global_text("font", TEXTURE_CREATE_FONT);
    const int id = number_of("kq_texture.create_from_truetype_file(font, 32, 256, 128)");
    ASSERT_NE(id, 0);
    vyk::Texture* baked = texture(id);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->get_pixel_format(), vyk::PIXEL_FORMAT_R_U8);
    EXPECT_FALSE(has_cpu_copy(baked));
    ASSERT_TRUE(baked->is_loaded_in_gpu_memory());
    const GLuint name = baked->get_data_ptr()->opengl_texture_id;
    glBindTexture(GL_TEXTURE_2D, name);
    // One 8-bit channel, whatever name the upload gave its format.
    GLint red_bits = 0, other_bits = 0, bits = 0, width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &red_bits);
    // Adds up the bits of the other three channels, so storage in any one of them makes the sum
    // differ from 0.
    for (GLenum channel : {GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE}) {
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channel, &bits);
        other_bits += bits;
    }
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Starts at -1 so that a query that writes nothing fails the check. GL's own default for this
    // parameter is 1000, so a 0 means that the upload set it.
    GLint levels = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &levels);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(red_bits, 8);
    EXPECT_EQ(other_bits, 0);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 128);
    EXPECT_EQ(levels, 0) << "no mipmaps";
    const Bytes coverage = gpu_bytes(GL_TEXTURE_2D, GL_TEXTURE_2D, name, 256 * 128, GL_RED, 1);
    size_t lit = 0;
    // Counts clearly covered texels among the 256 * 128 = 32768. An empty bake would give 0, and
    // the bound of 500 leaves room for differences in how glyphs are drawn.
    for (unsigned char texel : coverage)
        lit += texel > 128;
    EXPECT_GT(lit, 500u) << "the glyphs are baked";

    const size_t nodes = texture_nodes();
    LogCapture log;
    EXPECT_EQ(number_of("kq_texture.create_from_truetype_file(scene_dir .. 'none.ttf', 32, 64, "
                        "64)"),
              0);
    EXPECT_TRUE(logged(log, "***Texture loading failed (" + scene_dir + "none.ttf)"));
    EXPECT_EQ(texture_nodes(), nodes);
}

TEST_F(LuaLibTextureCreateGLTest, RenderTargetTextureTakesTheTargetsColourBuffer)
{
    vyk::Renderer* renderer = window->get_renderer();
    vyk::GpuRenderTarget* target = renderer->gpu_render_target_create_2d(
        window->get_renderer_gpu(), 8, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, true, true, 0);
    ASSERT_NE(target, nullptr);
    lua_pushnumber(state, target->getid());
    lua_setglobal(state, "rt");
    const int id = number_of("kq_texture.create_2d_from_rt(rt, 0)");
    ASSERT_NE(id, 0);
    // The texture carries the target's own GL name, so it shows what is rendered there without any
    // copy being made.
    EXPECT_EQ(texture(id)->get_data_ptr()->opengl_texture_id, target->gl_get_color_texture(0));
    EXPECT_EQ(texture(id)->get_width(), 8u);
}

// A texture over anything but a 2D colour texture of the target would hold no texture at all.
TEST_F(LuaLibTextureCreateGLTest, RenderTargetTextureIsRefusedWithoutSuchAColourTexture)
{
    vyk::Renderer* renderer = window->get_renderer();
    vyk::RendererGpu* gpu = window->get_renderer_gpu();
    // Two colour targets, so 0 and 1 are valid indices and 2 is the first that is not. The target
    // below it has no colour textures, and the third has a cube instead of a 2D one.
    vyk::GpuRenderTarget* two_colours = renderer->gpu_render_target_create_2d(
        gpu, 8, 4, vyk::PIXEL_FORMAT_RGBA_U8, 2, false, true, true, 0);
    vyk::GpuRenderTarget* buffers_only = renderer->gpu_render_target_create_rb(
        gpu, 8, 4, vyk::PIXEL_FORMAT_RGBA_U8, true, 1, true, 0);
    ASSERT_NE(two_colours, nullptr);
    ASSERT_NE(buffers_only, nullptr);
    vyk::GpuRenderTarget* cube =
        renderer->gpu_render_target_create_cube(gpu, 8, vyk::PIXEL_FORMAT_RGBA_U8, true, 2, true, true);
    ASSERT_NE(cube, nullptr);
    const std::string two = std::to_string(two_colours->getid());
    const std::string none = std::to_string(buffers_only->getid());
    const std::string faces = std::to_string(cube->getid());
    // `logged` is searched for as part of a line. The index 4294967295 is 2^32 - 1 and must be
    // reported as that number, not as -1. The last case does its sum in Lua to get an id that
    // names no target, which is refused silently.
    struct Case {
        std::string call;
        std::string logged;  // empty: nothing is logged
    } const cases[] = {
        {"create_2d_from_rt(" + two + ", 2)",
         "render target " + two + " has no 2D colour texture 2: it has 2 colour targets"},
        {"create_2d_from_rt(" + two + ", 4294967295)",
         "has no 2D colour texture 4294967295: it has 2 colour targets"},
        {"create_2d_from_rt(" + none + ", 0)",
         "render target " + none + " has no 2D colour texture 0: it has 0 colour targets"},
        {"create_2d_from_rt(" + faces + ", 0)", "render target " + faces + " has no 2D colour texture 0"},
        {"create_2d_from_rt(" + two + " + 1000, 0)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t nodes = texture_nodes();
        LogCapture log;
        EXPECT_EQ(number_of("kq_texture." + c.call), 0);
        EXPECT_EQ(texture_nodes(), nodes);
        if (c.logged.empty()) {
            EXPECT_EQ(log.count_containing("create_2d_from_rt"), 0u);
        } else {
            // The first count asks for the expected text, the second for the function's name, so
            // an additional line about the same refusal fails the test.
            EXPECT_EQ(log.count_containing(c.logged), 1u);
            EXPECT_EQ(log.count_containing("create_2d_from_rt"), 1u) << "one line";
        }
    }
    // The last valid index still works after the refusals, and gives the second colour texture
    // rather than the first.
    const int second = number_of("kq_texture.create_2d_from_rt(" + two + ", 1)");
    ASSERT_NE(second, 0);
    EXPECT_EQ(texture(second)->get_data_ptr()->opengl_texture_id,
              two_colours->gl_get_color_texture(1));
}

// ---- Empty textures and 2D arrays ----

TEST_F(LuaLibTextureCreateGLTest, EmptyTexturesHaveTheirKindSizeAndMipmapState)
{
    struct Case {
        const char* call;
        vyk::TEXTURE_TYPE type;
        uint64_t width;
        uint64_t height;
        bool mipmaps;
        bool on_gpu;
    };
    // The row with '4' and 2.9 shows how arguments are read: the text is converted and the
    // fraction dropped, which gives 4 × 2. The arrays start with mipmaps on and stay off the GPU,
    // since their layers have no pixels until they are loaded and uploaded.
    const Case cases[] = {
        {"create_1d(8, 3)", vyk::TEXTURE_TYPE_1D, 8, 1, false, true},
        {"create_2d(4, 2, 3)", vyk::TEXTURE_TYPE_2D, 4, 2, false, true},
        {"create(4, 2, 3)", vyk::TEXTURE_TYPE_2D, 4, 2, false, true},
        {"create_2d('4', 2.9, 3, 1)", vyk::TEXTURE_TYPE_2D, 4, 2, false, true},
        {"create_2d_v2(4, 2, 3, 1)", vyk::TEXTURE_TYPE_2D, 4, 2, true, true},
        {"create_2d_v2(4, 2, 3, 0)", vyk::TEXTURE_TYPE_2D, 4, 2, false, true},
        {"create_cubemap(4, 3)", vyk::TEXTURE_TYPE_CUBEMAP, 4, 4, false, true},
        {"create_2d_array(4, 2, 3, 3)", vyk::TEXTURE_TYPE_2D_ARRAY, 4, 2, true, false},
        {"create_2d_array_v2(4, 2, 3, 3)", vyk::TEXTURE_TYPE_2D_ARRAY, 4, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const int id = number_of(std::string("kq_texture.") + c.call);
        ASSERT_NE(id, 0);
        vyk::Texture* made = texture(id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->get_type(), c.type);
        const bool cube = c.type == vyk::TEXTURE_TYPE_CUBEMAP;
        // A cube map gives its side through get_cubemap_size, so that one value is compared with
        // both the width and the height of the case.
        EXPECT_EQ(cube ? made->get_cubemap_size() : made->get_width(), c.width);
        EXPECT_EQ(cube ? made->get_cubemap_size() : made->get_height(), c.height);
        EXPECT_EQ(made->get_data_ptr()->gen_mipmaps, c.mipmaps);
        EXPECT_EQ(made->is_loaded_in_gpu_memory(), c.on_gpu);
    }
    // A width read as a negative int widens to a size no texture has; a format without
    // stored pixels makes no 2D texture.
    const size_t nodes = texture_nodes();
    for (const char* call : {"create_2d_array(-1, 2, 3, 3)", "create_2d_array(2, 2, -1, 3)",
                             "create_2d(-1, 2, 3)", "create_2d(2, 2, 8)", "create_1d(4, 9)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(number_of(std::string("kq_texture.") + call), 0);
    }
    EXPECT_EQ(texture_nodes(), nodes);
}

TEST_F(LuaLibTextureCreateGLTest, ArrayLayersLoadFromFilesAndReachTheGpuWithTheUpload)
{
    const int layers = 4;
    for (int layer = 0; layer < layers; ++layer) {
        // Red identifies the layer: 0, 60, 120 and 180. A layer loaded into the wrong slot is
        // therefore visible in the read-back.
        const unsigned char c = static_cast<unsigned char>(60 * layer);
        const unsigned char solid[16] = {c, 10, 20, 255, c, 10, 20, 255,
                                         c, 10, 20, 255, c, 10, 20, 255};
        TempFolder::write(scene_dir + "layer" + std::to_string(layer) + ".tga",
                          capitest::tga_bytes(2, 2, 4, solid));
    }
    // The loop counter is a Lua integer, so joining it to the text gives layer0.tga and not
    // layer0.0.tga, matching the files written above.
    ASSERT_TRUE(lua_runs(state, "array = kq_texture.create_2d_array(2, 2, 4, 3)\n"
                                "assert(array ~= 0)\n"
                                "for layer = 0, 3 do\n"
                                "  local file = scene_dir .. 'layer' .. layer .. '.tga'\n"
                                "  local done = kq_texture.load_texture_2d_array_layer_from_file("
                                "array, layer, file)\n"
                                "  assert(done == 1 and math.type(done) == 'float', layer)\n"
                                "end"));
    const int array = number_of("array");
    vyk::Texture* made = texture(array);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->is_loaded_in_gpu_memory()) << "not before the upload";

    LogCapture log;
    const std::string layer0 = scene_dir + "layer0.tga";
    // The file exists, so layer 9 of a four-layer array is the only reason to refuse. The two
    // calls after it are wrong in just the file and just the texture id.
    EXPECT_EQ(number_of("kq_texture.load_texture_2d_array_layer_from_file(array, 9, scene_dir .. "
                        "'layer0.tga')"),
              0);
    EXPECT_TRUE(logged(log, "***Texture 2D array loading failed (" + layer0 + ") for layer 9"));
    EXPECT_EQ(number_of("kq_texture.load_texture_2d_array_layer_from_file(array, 1, 'none.tga')"),
              0);
    EXPECT_EQ(number_of("kq_texture.load_texture_2d_array_layer_from_file(999, 1, scene_dir .. "
                        "'layer0.tga')"),
              0);

    EXPECT_EQ(number_of("kq_texture.upload_texture_2d_array(999, 0, '', 0)"), 0);
    // The final 1 asks for the CPU copy to be freed. The array was created with mipmaps on, so
    // finding them off afterwards shows that the upload's own setting replaced that.
    EXPECT_EQ(number_of("kq_texture.upload_texture_2d_array(array, 0, '', 1)"), 1);
    ASSERT_TRUE(made->is_loaded_in_gpu_memory());
    EXPECT_FALSE(has_cpu_copy(made)) << "freed as asked";
    EXPECT_FALSE(made->get_data_ptr()->gen_mipmaps);
    // GL returns the layers one after another in a single read, 16 texels in all. Texel t of layer
    // n starts at byte (n * 4 + t) * 4, so texel 1 of layer 2 is at 36.
    const Bytes gpu = gpu_bytes(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_ARRAY,
                                made->get_data_ptr()->opengl_texture_id, 4 * layers);
    for (int layer = 0; layer < layers; ++layer) {
        const unsigned char c = static_cast<unsigned char>(60 * layer);
        for (int texel = 0; texel < 4; ++texel)
            EXPECT_EQ(Bytes(gpu.begin() + (layer * 4 + texel) * 4,
                            gpu.begin() + (layer * 4 + texel) * 4 + 4),
                      Bytes({c, 10, 20, 255}))
                << "layer " << layer << " texel " << texel;
    }
}

// ---- The height-map rows ----

TEST_F(LuaLibTextureCreateGLTest, HeightMapRowsWithoutThePlugInPushZeros)
{
    const size_t nodes = texture_nodes();
    // Even without the plug-in a row must push its full number of results, since scripts unpack
    // them. The select('#') checks tell a pushed 0 from a missing value.
    EXPECT_TRUE(lua_runs(
        state,
        "local colours = {{x = 1, y = 2, z = 3}}\n"
        "local id = kq_texture.heman_generate_color_gradient(4, 1, {0}, colours)\n"
        "assert(id == 0 and math.type(id) == 'float')\n"
        "assert(select('#', kq_texture.heman_generate_color_gradient()) == 1)\n"
        "for _, map in ipairs({'heman_generate_island_map', 'heman_generate_planet_map'}) do\n"
        "  local a, b, c = kq_texture[map](2, 2, 0, 1, {0}, colours)\n"
        "  assert(a == 0 and b == 0 and c == 0)\n"
        "  assert(select('#', kq_texture[map](2, 2, 0, 1, {0}, colours)) == 3)\n"
        "  assert(select('#', kq_texture[map]()) == 3)\n"
        "end"));
    EXPECT_EQ(texture_nodes(), nodes);
}

// A number where the positions or the colours stand is the script's error once the count asks
// for them; with a count below 1 neither is read.
TEST_F(LuaLibTextureCreateGLTest, ANumberAsHeightMapPositionsOrColoursRaisesTheArgumentError)
{
    struct Case {
        const char* arguments;  // after the row's name
        int argument;           // 0: no error
    };
    // The gradient takes its count second, its positions third and its colours fourth. An empty
    // table is accepted for positions, so with ({}, 5) it is the colours that raise the error.
    const Case gradient[] = {
        {"(4, 1, 5, {})", 3}, {"(4, 1, {}, 5)", 4}, {"(4, 2, 'a', {})", 3}, {"(4, 0, 5, 5)", 0},
        {"(4, -3, 5, 5)", 0},
    };
    // For the maps the count is the fourth argument, which moves positions and colours to places 5
    // and 6.
    const Case maps[] = {
        {"(2, 2, 0, 1, 5, {})", 5}, {"(2, 2, 0, 1, {}, 5)", 6}, {"(2, 2, 0, 0, 5, 5)", 0},
    };
    const auto check = [&](const std::string& row, const Case& c) {
        SCOPED_TRACE(row + c.arguments);
        // pcall takes the function and its arguments as one list, so substr(1) drops the opening
        // bracket: "(4, 1, 5, {})" ends up as pcall(kq_texture.row, 4, 1, 5, {}).
        const std::string call = "local ok, message = pcall(kq_texture." + row + ", " +
                                 std::string(c.arguments).substr(1);
        if (c.argument == 0) {
            EXPECT_TRUE(lua_runs(state, call + "\nassert(ok, message)"));
            return;
        }
        // Only the common part of the message is compared, because what follows "got" depends on
        // the type passed. The `true` in the find calls asks for a plain search instead of a Lua
        // pattern.
        const std::string bad = "bad argument #" + std::to_string(c.argument);
        EXPECT_TRUE(lua_runs(state, call +
                                        "\nassert(not ok)\n"
                                        "assert(message:find('" + bad + "', 1, true), message)\n"
                                        "assert(message:find('table expected, got', 1, true), "
                                        "message)"));
    };
    for (const Case& c : gradient)
        check("heman_generate_color_gradient", c);
    for (const char* map : {"heman_generate_island_map", "heman_generate_planet_map"})
        for (const Case& c : maps)
            check(map, c);
}

// The same fixture with the height-map test plug-in loaded, so the rows produce textures instead
// of the zeros they push without it.
class LuaLibTextureCreateHemanGLTest : public LuaLibTextureCreateGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibTextureCreateGLTest::SetUp());
        qoz::Kernel* kernel = qoz::Kernel::get();
        // The directory has to be registered before the load, which names the plug-in by its bare
        // file name.
        ASSERT_TRUE(kernel->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR));
        plugin_id = kernel->load_plugin("plugin_slot_heman_x64.so");
        ASSERT_GT(plugin_id, 0);
        // Loading is not enough: the core must also have taken the plug-in up, or the rows would
        // answer with zeros and the tests would fail for an unrelated reason.
        ASSERT_NE(core->get_plugin_heman(), nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed, when plugin_id may still be 0 and there is
        // nothing to unload. The plug-in goes before the base tears down the core that uses it.
        if (plugin_id > 0)
            qoz::Kernel::get()->unload_plugin(plugin_id);
        LuaLibTextureCreateGLTest::TearDown();
    }

    // The texture's RGB texels as the GPU holds them.
    Bytes gpu_rgb(int id)
    {
        // An id that names no texture gives an empty result, so the comparison fails with a
        // message instead of the test crashing.
        vyk::Texture* made = texture(id);
        if (!made)
            return {};
        return gpu_bytes(GL_TEXTURE_2D, GL_TEXTURE_2D, made->get_data_ptr()->opengl_texture_id,
                         made->get_width() * made->get_height(), GL_RGB, 3);
    }

    int plugin_id = 0;
};

// The test plug-in paints texel x of the gradient in the colour of the last position at or
// before x, and each map texture in one of the colours.
TEST_F(LuaLibTextureCreateHemanGLTest, TablesReachThePlugInAsIntegersAndColourBytes)
{
    // One table and one number: the second colour stays black. Fields are cut to 8 bits.
    const int gradient = number_of("kq_texture.heman_generate_color_gradient(4, 2, {0, '2'}, "
                                   "{{x = 10, y = 20.9, z = 300}, 5})");
    ASSERT_NE(gradient, 0);
    // The colour fields are cut from 20.9 to 20 and from 300 to 300 - 256 = 44. The position '2'
    // is read as a number, so texels 0 and 1 have the first colour and texels 2 and 3 the black
    // second one.
    EXPECT_EQ(gpu_rgb(gradient), Bytes({10, 20, 44, 10, 20, 44, 0, 0, 0, 0, 0, 0}));

    for (const char* map : {"heman_generate_island_map", "heman_generate_planet_map"}) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(lua_runs(state, std::string("a, b, c = kq_texture.") + map +
                                        "(1, 1, 7, 3, {}, {{x = 1, y = 2, z = 3}, 'skipped', "
                                        "{x = 4, y = 5, z = 6}, {x = -1, y = 256, z = 9}})"));
        const int ids[3] = {number_of("a"), number_of("b"), number_of("c")};
        // With a count of 3, the text between the tables takes no place among the colours, so the
        // fourth entry becomes the third colour. Its -1 wraps to 255 and its 256 to 0.
        const Bytes colours[3] = {{1, 2, 3}, {4, 5, 6}, {255, 0, 9}};
        const bool island = std::string(map) == "heman_generate_island_map";
        for (int i = 0; i < 3; ++i) {
            // The island map gives its textures in the order of the colours, the planet map in
            // reverse: its first texture has colour 2, {255, 0, 9}.
            ASSERT_NE(ids[i], 0);
            EXPECT_EQ(gpu_rgb(ids[i]), colours[island ? i : 2 - i]) << "texture " << i;
        }
    }
}

// A count past what a height map takes reads neither table: the script gets its zeros, one
// line names the function, the count and the limit, and the Lua state takes no memory for the
// count (capped well below what the arrays of 2^31 - 1 entries would fill).
TEST_F(LuaLibTextureCreateHemanGLTest, ACountPastTheLimitIsRefusedWithoutMakingItsArrays)
{
    const size_t nodes = texture_nodes();
    LogCapture log;
    {
        // Limits the state to 16 MiB of growth within this block only. The count 65537 is the
        // first one past the limit, and the 5, 5 behind it raise no argument error, which shows
        // that the limit is checked before the tables.
        LuaMemoryCap cap(state, 16u << 20);
        EXPECT_TRUE(lua_runs(
            state,
            "local colours = {{x = 1, y = 2, z = 3}}\n"
            "local id = kq_texture.heman_generate_color_gradient(4, 2147483647, {0}, colours)\n"
            "assert(id == 0)\n"
            "local a, b, c = kq_texture.heman_generate_island_map(2, 2, 0, 65537, 5, 5)\n"
            "assert(a == 0 and b == 0 and c == 0)"));
        EXPECT_LT(cap.peak_growth(), 1u << 20);
    }
    EXPECT_EQ(log.count_containing("qoz_texture_heman_generate_color_gradient: 2147483647 "
                                   "positions and colours, more than the 65536 a height map "
                                   "holds"),
              1u);
    EXPECT_EQ(log.count_containing("qoz_texture_heman_generate_island_map: 65537 positions and "
                                   "colours, more than the 65536 a height map holds"),
              1u);
    EXPECT_EQ(texture_nodes(), nodes);
}

// ---- The codec tried first ----

TEST_F(LuaLibTextureCreateGLTest, SetCurrentImageCodecAndItsAliasNameTheCodecTriedFirst)
{
    const auto current = [] {
        return std::string(vyk::TextureMgr::get()->get_current_image_codec_name());
    };
    ASSERT_TRUE(lua_runs(state, "assert(select('#', kq_texture.set_current_image_codec("
                                "'tinyexr')) == 0)"));
    EXPECT_EQ(current(), "tinyexr");
    // A codec that cannot read the file leaves it to the default one.
    EXPECT_NE(number_of("kq_texture.create_from_file(picture_path, 3, 1)"), 0);
    ASSERT_TRUE(lua_runs(state, "kq_texture.set_current_image_codec_name('stb')"));
    EXPECT_EQ(current(), "stb");
    // Neither nil nor a table gives a name, so both spellings of the row must leave the codec set
    // just before in place.
    ASSERT_TRUE(lua_runs(state, "kq_texture.set_current_image_codec(nil)\n"
                                "kq_texture.set_current_image_codec_name({})"));
    EXPECT_EQ(current(), "stb") << "no name changes nothing";
}

// ---- GPU memory from a script's buffer ----

// The texture is 2 × 2 RGBA: 16 bytes of a block the script API handed out replace its GPU copy;
// fewer, or a block the script only holds (a full userdata), are refused before anything is
// read.
TEST_F(LuaLibTextureCreateGLTest, UpdateGpuMemoryFromBufferReadsOnlyABlockHandedOut)
{
    // Differs from `pixels`, so the read-back tells a replaced texture from an untouched one.
    const Bytes start(16, 7);
    const Bytes pixels = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16};
    // Both vectors are lent for the whole test, since the reset to `start` goes through the same
    // row and needs a registered block too.
    const qoz::capi::LiveBlocks::Lent start_handed_out(start.data(), start.size());
    const qoz::capi::LiveBlocks::Lent pixels_handed_out(pixels.data(), pixels.size());
    lua_pushlightuserdata(state, const_cast<unsigned char*>(pixels.data()));
    lua_setglobal(state, "light");
    // One byte into the block only 15 bytes remain, so the 16 that the texture needs would run
    // past its end.
    lua_pushlightuserdata(state, const_cast<unsigned char*>(pixels.data() + 1));
    lua_setglobal(state, "shifted");
    std::memcpy(lua_newuserdata(state, 16), pixels.data(), 16);
    lua_setglobal(state, "full");
    lua_pushlightuserdata(state, const_cast<unsigned char*>(start.data()));
    lua_setglobal(state, "start");
    ASSERT_TRUE(lua_runs(state, "tex = kq_texture.create_2d(2, 2, 3)"));
    vyk::Texture* made = texture(number_of("tex"));
    ASSERT_NE(made, nullptr);

    struct Case {
        const char* arguments;
        bool replaces;
    };
    // The count only has to be large enough; what is read is the texture's own 2 * 2 * 4 = 16
    // bytes. That is why -1 and 1e12 succeed on a block of 16 bytes, while 15 and 0 are refused.
    const Case cases[] = {
        {"tex, light, 16", true},    {"tex, light, -1", true},  {"tex, light, 1e12", true},
        {"tex, light, 15", false},   {"tex, shifted, 16", false}, {"tex, full, 16", false},
        {"tex, light, 0", false},    {"tex, nil, 16", false},   {"tex, 'light', 16", false},
        {"999, light, 16", false},   {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Back to the start through the same row.
        ASSERT_TRUE(lua_runs(state, "kq_texture.update_gpu_memory_from_buffer(tex, start, 16)"));
        // Confirms the reset before each case. Otherwise pixels left by an earlier successful case
        // could make a refused one look like a replacement.
        ASSERT_EQ(gpu_rgba(made), start);
        ASSERT_TRUE(lua_runs(state, std::string("assert(select('#', "
                                                "kq_texture.update_gpu_memory_from_buffer(") +
                                        c.arguments + ")) == 0)"));
        EXPECT_EQ(gpu_rgba(made), c.replaces ? pixels : start);
    }
}

// ---- Presets ----

// Every number reads 0 and every name null: the rows push their zeros. The script API makes
// an empty texture of no texels where nothing refuses one (an array of no layers, a cube map of
// no size); those push its id.
TEST_F(LuaLibTextureCreateGLTest, EveryRowCalledWithoutArgumentsPushesItsPresets)
{
    // `results` is the number of values the row pushes, which may be 0, and `makes` tells whether
    // the first of them is the id of a real texture.
    struct Case {
        const char* row;
        int results;
        bool makes;
    };
    const Case cases[] = {
        {"create_1d", 1, false},
        {"create_2d", 1, false},
        {"create_2d_array", 1, true},
        {"create_2d_from_rt", 1, false},
        {"create_2d_v2", 1, false},
        {"create_cubemap", 1, true},
        {"create_cube_from_file", 1, false},
        {"create_from_file", 1, false},
        {"create_from_file_v2", 1, false},
        {"create_from_file_v3", 1, false},
        {"create_from_file_v4", 1, false},
        {"create_from_file_v5", 1, false},
        {"create_from_file_v6", 1, false},
        {"create_from_file_v9", 1, false},
        {"create_from_memory", 1, false},
        {"create_from_sub_texture", 1, false},
        {"create_from_truetype_file", 1, false},
        {"load_texture_2d_array_layer_from_file", 1, false},
        {"set_current_image_codec", 0, false},
        {"update_gpu_memory_from_buffer", 0, false},
        {"upload_texture_2d_array", 1, false},
        {"set_current_image_codec_name", 0, false},
        {"heman_generate_color_gradient", 1, false},
        {"heman_generate_island_map", 3, false},
        {"heman_generate_planet_map", 3, false},
        {"create_2d_array_v2", 1, true},
        {"d3d12_create_from_file_v1", 1, false},
        {"d3d12_create_from_file_v2", 1, false},
        {"create_from_dynlib", 1, false},
        {"create_cube_from_dynlib", 1, false},
        {"create_from_file_v7", 1, false},
        {"create_from_file_v8", 1, false},
        {"create", 1, false},
    };
    // The two codec rows are among those called without a name, so the choice is compared again
    // after the loop.
    const std::string codec = vyk::TextureMgr::get()->get_current_image_codec_name();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const size_t nodes = texture_nodes();
        const std::string row = std::string("kq_texture.") + c.row;
        // table.pack records the number of values in n, so a row that pushes too few or too many
        // is caught even when a value is nil.
        ASSERT_TRUE(lua_runs(state, "results = table.pack(" + row + "())\n"
                                    "assert(results.n == " + std::to_string(c.results) +
                                        ", results.n)\n"
                                        "for i = 1, results.n do\n"
                                        "  assert(math.type(results[i]) == 'float')\n"
                                        "end"));
        // A row without results has no results[1], so nothing is read for it.
        const int first = c.results ? number_of("results[1]") : 0;
        if (c.makes) {
            ASSERT_NE(texture(first), nullptr);
            // The max turns a cube size of 0 into a factor of 1. Otherwise that 0 alone would make
            // the product 0 and hide a width and height that are not.
            EXPECT_EQ(texture(first)->get_width() * texture(first)->get_height() *
                          std::max<uint64_t>(texture(first)->get_cubemap_size(), 1),
                      0u);
            EXPECT_EQ(texture_nodes(), nodes + 2) << "one node in the scene, one in the window";
        } else {
            for (int i = 1; i <= c.results; ++i)
                EXPECT_EQ(number_of("results[" + std::to_string(i) + "]"), 0) << i;
            EXPECT_EQ(texture_nodes(), nodes);
        }
    }
    EXPECT_EQ(vyk::TextureMgr::get()->get_current_image_codec_name(), codec);
}

}  // namespace
