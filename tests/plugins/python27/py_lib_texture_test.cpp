// The texture module on a headless window: the order of its binds, then textures made from
// files the script writes, from bytes and empty, and from fonts, GPU memory
// from buffers, and the arguments its parser refuses.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/gpu/texture_type.h"
#include "host/capi/capi_render_target.h"
#include "host/capi/capi_texture.h"
#include "host/scene/window_3d.h"
#include "plugins/python27/py_lib_texture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_texture_test {

using py_outcome::outcome_of;

// An expression to evaluate and the text outcome_of gives for it: the value's repr, or the
// exception's type and message. The members own their text, so a table can build its calls by
// joining strings. The test of empty textures declares a local struct of the same name, which
// hides this one there.
struct Case {
    std::string call;
    std::string outcome;
};

class PyLibTextureTest : public py_outcome::PyModuleGLTest {
protected:
    // A fatal assertion inside the base's SetUp returns from that function alone. The wrapper
    // notices it and returns from here too, so no import is tried on a window or interpreter that
    // did not come up.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // The import and the short alias t become globals of the interpreter, where the
        // expressions of later run and outcome_of calls look them up.
        ASSERT_TRUE(python_test::run("import kq_texture\nt = kq_texture"));
    }
};

// The whole module's order is the registry test's; here the binds keep theirs among the rest.
TEST_F(PyLibTextureTest, TheBindingMethodsComeInTheModulesOrder)
{
    // A module's dict keeps insertion order, so the comprehension gives the names in the order the
    // module received them. binds is a set and decides membership alone. The type check drops
    // entries that are not built-in functions, such as __name__.
    ASSERT_TRUE(python_test::run(
        "binds = {'bind', 'bindless_make_resident', 'image_bind', 'image_unbind',\n"
        "         'rt_color_bind', 'rt_color_bind_v2', 'rt_color_cubemap_bind', 'rt_depth_bind',\n"
        "         'rt_depth_cubemap_bind', 'rt_rect_color_bind', 'reset_texture_unit'}\n"
        "methods = [name for name, value in vars(kq_texture).items()\n"
        "           if type(value).__name__ == 'builtin_function_or_method' and name in binds]\n"));
    // One comparison of the whole list covers two mistakes: a missing bind shortens it and a moved
    // one changes its order.
    EXPECT_EQ(python_test::global_repr("methods"),
              "['bind', 'bindless_make_resident', 'image_bind', 'image_unbind', "
              "'rt_color_bind', 'rt_color_bind_v2', 'rt_color_cubemap_bind', 'rt_depth_bind', "
              "'rt_depth_cubemap_bind', 'rt_rect_color_bind', 'reset_texture_unit']");
}

// ---- Creating, editing and writing textures ----

// Python's own PNG writer: 8-bit RGBA, rows top first.
const char* const PNG_WRITER = R"(
import struct, zlib
def png_bytes(width, height, rgba):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data)))
    row = width * 4
    rows = b''.join(b'\0' + bytes(rgba[y * row:(y + 1) * row]) for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
def write_png(path, width, height, rgba):
    with open(path, 'wb') as f:
        f.write(png_bytes(width, height, rgba))
def texels(id, count):
    return [tuple(round(v * 255) for v in t.get_texel_2d_v2(id, i)) for i in range(count)]
)";

// The picture every file creator loads: 2 x 2 RGBA, rows top first.
const std::vector<unsigned char> PICTURE = {200, 10,  20,  255, 30,  210, 40, 255,
                                            50,  60,  220, 255, 240, 230, 70, 255};

// Gives its tests a folder of their own, running image codecs, the PNG helpers as Python globals
// and a picture already written as p.png. Results are checked on the GPU side through gpu_bytes
// and gpu_rgba, so a texture that exists but was not filled correctly still fails.
class PyLibTextureDataTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // As the engine kernel's start does: the codecs read and write the image files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        // The codec name belongs to a manager that outlives the test, and one test replaces it
        // with names of no real codec. It is read after the codecs have started, so that TearDown
        // puts back the name in force at that point.
        codec_before = vyk::TextureMgr::get()->get_current_image_codec_name();
        // Bare names such as 'p.png' are looked up in this directory when a creator is told the
        // name is relative. Without it the relative cases would have no file to find.
        ASSERT_TRUE(core->_set_scenegraph_directory(folder.path("").c_str()));
        // The order inside this script matters: PNG_WRITER defines write_png, and folder and
        // picture must exist before the last line calls it. The scripts append file names straight
        // to folder, so folder.path("") has to end in a separator.
        ASSERT_TRUE(python_test::run(std::string("import kq_texture\nt = kq_texture\n") +
                                     PNG_WRITER + "folder = '" + folder.path("") + "'\n" +
                                     "picture = bytes(" + list(PICTURE) + ")\n" +
                                     "write_png(folder + 'p.png', 2, 2, picture)\n"));
    }

    void TearDown() override
    {
        // The codec name goes back first, while everything the base fixture set up is still
        // standing.
        vyk::TextureMgr::get()->set_current_image_codec_name(codec_before.c_str());
        py_outcome::PyModuleGLTest::TearDown();
    }

    static std::string list(const std::vector<unsigned char>& bytes)
    {
        // Writes the bytes as a Python list such as [200, 10, ]. Python accepts the comma before
        // the bracket, and an empty vector gives [], so neither needs a special case.
        std::string text = "[";
        for (unsigned char b : bytes)
            text += std::to_string(b) + ", ";
        return text + "]";
    }

    // The int that `expression` gives; -1 when it gives anything else.
    static int id_of(const std::string& expression)
    {
        // The outcome counts as a number only if strtol consumed the whole text. "12" gives 12,
        // while "TypeError: ..." or "None" stops at its first letter and gives -1. An empty text
        // would also leave end on the terminator, so it is tested separately. A failed creation's
        // 0 comes back as 0, which is why callers ask for an id greater than 0.
        const std::string outcome = outcome_of(expression);
        char* end = nullptr;
        const long value = std::strtol(outcome.c_str(), &end, 10);
        return !outcome.empty() && *end == '\0' ? static_cast<int>(value) : -1;
    }

    // A new texture made by the script (8-bit RGBA unless told), its id the global `name`.
    int make(const char* name, int width, int height, int format = vyk::PIXEL_FORMAT_RGBA_U8)
    {
        // make("target", 2, 2) runs "target = t.create_2d(2, 2, 3)": the default format is the 3
        // that the literal calls in this file pass for RGBA bytes.
        const std::string call = std::string(name) + " = t.create_2d(" + std::to_string(width) +
                                 ", " + std::to_string(height) + ", " + std::to_string(format) +
                                 ")";
        EXPECT_TRUE(python_test::run(call)) << call;
        // Reading the global back, rather than calling create_2d again, makes the returned id the
        // one that later scripts use under this name.
        return id_of(name);
    }

    // Level 0 of a texture target as the GPU holds it, RGBA bytes.
    static std::vector<unsigned char> gpu_bytes(GLenum binding, GLenum image, GLuint name,
                                                size_t texels)
    {
        // glGetTexImage writes the whole level and is not told the buffer's size, so texels must
        // cover every layer of the image. A 2 x 2 array of two layers needs 8 texels, which makes
        // 32 bytes.
        std::vector<unsigned char> bytes(texels * 4);
        // The binding target and the image target are separate parameters because they differ for
        // cube maps: the texture is bound as GL_TEXTURE_CUBE_MAP but read one face at a time. For
        // 2D textures and arrays the two are the same.
        glBindTexture(binding, name);
        // Rows are packed without padding, whatever alignment was set before, so texel i starts at
        // byte 4 * i.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(image, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        // Leaves nothing bound to the target. A texture that was bound there before the call is
        // not bound again, so a caller that draws afterwards has to bind its own.
        glBindTexture(binding, 0);
        return bytes;
    }

    std::vector<unsigned char> gpu_rgba(int id)
    {
        // An id without a texture gives an empty vector. A comparison with the expected bytes then
        // fails with a message instead of following a null pointer.
        vyk::Texture* texture = window->fetch_VYK_texture(id);
        if (!texture)
            return {};
        // Reads through the GL name, so the bytes are those of the uploaded image and not of the
        // copy the engine may keep in main memory.
        return gpu_bytes(GL_TEXTURE_2D, GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id,
                         texture->get_width() * texture->get_height());
    }

    TempFolder folder;
    std::string codec_before;
};

TEST_F(PyLibTextureDataTest, EveryFileCreatorLoadsThePngTheScriptWrote)
{
    // In the create_from_file calls the third argument says how the name is read: 1 takes it as it
    // stands and 0 joins it to the scene's directory. The failing calls further down show the
    // other side: 'p.png' with 1 finds nothing, and v5, which has no such argument, needs the full
    // path.
    const char* const creators[] = {
        "t.create_from_file(folder + 'p.png', 3, 1)",
        "t.create_from_file('p.png', 3, 0)",
        "t.create_from_file_v2(folder + 'p.png', 3, 1, 0)",
        "t.create_from_file_v3(folder + 'p.png', 3, 1, 0, 0, 0)",
        "t.create_from_file_v4(folder + 'p.png', 3, 1, 0, '', 0)",
        "t.create_from_file_v4('p.png', 3, 0, 1, '', 1)",
        "t.create_from_file_v5(folder + 'p.png', 3)",
        "t.create_from_file_v6(folder + 'p.png', 3, 0, '')",
        "t.create_from_file_v9(folder + 'p.png', 1, 3, 7, 1, 0, '')",
        "t.create_from_memory(png_bytes(2, 2, picture), 3)",
    };
    for (const char* call : creators) {
        // A failed creation stops the test, because the checks that follow would only repeat the
        // same failure for an id that names nothing.
        const int id = id_of(call);
        ASSERT_GT(id, 0) << call;
        // PNG is lossless, so the bytes must match exactly. As PICTURE has four different texels,
        // a flipped image or swapped channels would show too.
        EXPECT_EQ(gpu_rgba(id), PICTURE) << call;
        EXPECT_EQ(outcome_of("t.get_size(" + std::to_string(id) + ")"), "(2, 2, 1)") << call;
    }
    // Nothing to load gives 0, the id of no texture.
    for (const char* call : {"t.create_from_file(folder + 'none.png', 3, 1)",
                             "t.create_from_file('p.png', 3, 1)",
                             "t.create_from_file_v5('p.png', 3)",
                             "t.create_from_memory(b'not an image', 3)",
                             "t.create_from_memory(b'', 3)",
                             "t.create_from_memory(png_bytes(2, 2, picture)[:40], 3)"})
        EXPECT_EQ(outcome_of(call), "0") << call;
}

TEST_F(PyLibTextureDataTest, SixFacePngsMakeACubeMapAndAMissingFaceMakesNone)
{
    // Face i is filled with red 40 * i, giving 0, 40, 80, 120, 160 and 200. One byte is then
    // enough to tell which file a face came from.
    ASSERT_TRUE(python_test::run("faces = []\n"
                                 "for i in range(6):\n"
                                 "    faces.append(folder + 'face%d.png' % i)\n"
                                 "    write_png(faces[-1], 2, 2, [40 * i, 0, 0, 255] * 4)\n"));
    const int cube = id_of("t.create_cube_from_file(*faces, 3, 1, 0)");
    ASSERT_GT(cube, 0);
    vyk::Texture* texture = window->fetch_VYK_texture(cube);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_type(), vyk::TEXTURE_TYPE_CUBEMAP);
    // The six face targets of OpenGL are consecutive constants, in the order +X, -X, +Y, -Y, +Z,
    // -Z. Adding the index therefore walks the faces in the order in which the files were passed.
    for (int face = 0; face < 6; ++face) {
        const std::vector<unsigned char> texels =
            gpu_bytes(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                      texture->get_data_ptr()->opengl_texture_id, 4);
        EXPECT_EQ(texels[0], 40 * face) << "face " << face;
    }
    // Five good faces do not make a cube map: one missing file refuses the whole texture. The call
    // after it is stopped earlier, by the argument parser, which counts its arguments from 1.
    EXPECT_EQ(outcome_of("t.create_cube_from_file(*faces[:5], folder + 'none.png', 3, 1, 0)"),
              "0");
    EXPECT_EQ(outcome_of("t.create_cube_from_file(*faces[:5], None, 3, 1, 0)"),
              "TypeError: argument 6 must be str, not None");
}

TEST_F(PyLibTextureDataTest, EmptyTexturesHaveTheirKindAndSize)
{
    int rt = 0;
    // The last row of the table below needs a render target to take a texture from. Its 16 x 8
    // size and RGBA format are what that texture must report.
    ASSERT_EQ(qoz_gpu_render_target_create(0, &rt, 16, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false,
                                           true, 0, true),
              1);
    // Holds the expected kind and size instead of an outcome text. Sizes are 64-bit here because
    // they are compared with what the texture itself reports.
    struct Case {
        std::string call;
        vyk::TEXTURE_TYPE type;
        uint64_t width;
        uint64_t height;
    };
    // Built after the render target, since the last call contains its id. A 1D texture is expected
    // to report a height of 1, and a cube map is checked by its edge length for both sizes.
    const Case cases[] = {
        {"t.create_1d(8, 3)", vyk::TEXTURE_TYPE_1D, 8, 1},
        {"t.create_2d(4, 2, 3)", vyk::TEXTURE_TYPE_2D, 4, 2},
        {"t.create_2d_v2(4, 2, 3, 1)", vyk::TEXTURE_TYPE_2D, 4, 2},
        {"t.create_2d_array(4, 2, 3, 3)", vyk::TEXTURE_TYPE_2D_ARRAY, 4, 2},
        {"t.create_cubemap(512, 3)", vyk::TEXTURE_TYPE_CUBEMAP, 512, 512},
        {"t.create_2d_from_rt(" + std::to_string(rt) + ", 0)", vyk::TEXTURE_TYPE_2D, 16, 8},
    };
    for (const Case& c : cases) {
        const int id = id_of(c.call);
        ASSERT_GT(id, 0) << c.call;
        vyk::Texture* made = window->fetch_VYK_texture(id);
        ASSERT_NE(made, nullptr) << c.call;
        EXPECT_EQ(made->get_type(), c.type) << c.call;
        // A cube map's size is read from a getter of its own, so its edge stands in for width and
        // height alike.
        const bool cube = c.type == vyk::TEXTURE_TYPE_CUBEMAP;
        EXPECT_EQ(cube ? made->get_cubemap_size() : made->get_width(), c.width) << c.call;
        EXPECT_EQ(cube ? made->get_cubemap_size() : made->get_height(), c.height) << c.call;
        EXPECT_EQ(made->get_data_ptr()->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8) << c.call;
    }
    // A negative size reaches the export as one no texture can have; no format 9.
    for (const char* call : {"t.create_2d(-1, 2, 3)", "t.create_1d(-4, 3)", "t.create_1d(4, 9)",
                             "t.create_2d_from_rt(999, 0)"})
        EXPECT_EQ(outcome_of(call), "0") << call;
}

TEST_F(PyLibTextureDataTest, AShortBufferLeavesTheGpuCopyAsItWas)
{
    const int id = make("target", 2, 2);
    // Sends the texture up first, so that the bytes read next are a settled state with which the
    // refused updates can be compared.
    ASSERT_TRUE(python_test::run("t.renderer_update(target)"));
    const std::vector<unsigned char> before = gpu_rgba(id);
    // Fewer bytes than the 2 x 2 RGBA image, and no bytes at all, change nothing.
    for (const char* call : {"t.update_gpu_memory_from_buffer(target, bytes(range(15)))",
                             "t.update_gpu_memory_from_buffer(target, b'')",
                             "t.update_gpu_memory_from_buffer(999, bytes(16))"}) {
        // The answer is None whether or not the update was carried out. Only the comparison of the
        // GPU bytes shows that nothing was written.
        EXPECT_EQ(outcome_of(call), "None") << call;
        EXPECT_EQ(gpu_rgba(id), before) << call;
    }
    // The values 1 to 16 are all different and none is zero, so a partial or shifted copy cannot
    // look like the expected image.
    std::vector<unsigned char> full(16);
    for (unsigned char i = 0; i < 16; ++i)
        full[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(outcome_of("t.update_gpu_memory_from_buffer(target, bytes(range(1, 17)))"), "None");
    EXPECT_EQ(gpu_rgba(id), full);
    // A longer buffer gives its first image; a str gives its UTF-8 bytes.
    EXPECT_EQ(outcome_of("t.update_gpu_memory_from_buffer(target, bytes(range(2, 30)))"),
              "None");
    // range(2, 30) holds 28 bytes, of which the image takes 16. The first texel's byte becomes 2,
    // where the update before had left 1.
    EXPECT_EQ(gpu_rgba(id)[0], 2);
    EXPECT_EQ(outcome_of("t.update_gpu_memory_from_buffer(target, 'A' * 16)"), "None");
    EXPECT_EQ(gpu_rgba(id), std::vector<unsigned char>(16, 'A'));
    // The parser insists on a read-only buffer, which a bytearray is not. The call fails before
    // the update, so the texture still holds the letters written just before.
    EXPECT_EQ(outcome_of("t.update_gpu_memory_from_buffer(target, bytearray(16))"),
              "TypeError: argument 2 must be read-only bytes-like object, not bytearray");
    EXPECT_EQ(gpu_rgba(id), std::vector<unsigned char>(16, 'A'));
}

TEST_F(PyLibTextureDataTest, BothCodecNamesAreOneFunction)
{
    const PyMethodDef* first = nullptr;
    const PyMethodDef* second = nullptr;
    // ROWS ends with a row whose name is null, as Python's method tables do, and the loop relies
    // on that row to stop.
    for (const PyMethodDef* row = qoz::PyLibQozTexture::ROWS; row->ml_name; ++row) {
        if (std::string(row->ml_name) == "set_current_image_codec")
            first = row;
        if (std::string(row->ml_name) == "set_current_image_codec_name")
            second = row;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Comparing the function pointers proves that both names share one implementation. The calls
    // below then show that each name reaches the manager.
    EXPECT_EQ(first->ml_meth, second->ml_meth);
    auto current = [] {
        return std::string(vyk::TextureMgr::get()->get_current_image_codec_name());
    };
    // The manager keeps the name as given, so a made-up one is enough to see the call arrive.
    // TearDown restores the codec name that was set before.
    EXPECT_EQ(outcome_of("t.set_current_image_codec('first')"), "None");
    EXPECT_EQ(current(), "first");
    EXPECT_EQ(outcome_of("t.set_current_image_codec_name('second')"), "None");
    EXPECT_EQ(current(), "second");
}

TEST_F(PyLibTextureDataTest, ArrayLayersLoadFromFilesAndGoUpTogether)
{
    // The array is 2 x 2 with two layers, so 0 and 1 are its valid layer indices. The picture is
    // one blue throughout, which makes the texel chosen below unimportant.
    ASSERT_TRUE(python_test::run("layers = t.create_2d_array(2, 2, 2, 3)\n"
                                 "write_png(folder + 'layer.png', 2, 2, [0, 0, 250, 255] * 4)\n"));
    // Layer 1 loads, layer 2 lies past the end, and layer 0 is given a file that is not there.
    // Layer 0 therefore stays as it was created, which the last check relies on.
    EXPECT_EQ(outcome_of("t.load_texture_2d_array_layer_from_file(layers, 1, folder + "
                         "'layer.png')"),
              "1");
    EXPECT_EQ(outcome_of("t.load_texture_2d_array_layer_from_file(layers, 2, folder + "
                         "'layer.png')"),
              "0");
    EXPECT_EQ(outcome_of("t.load_texture_2d_array_layer_from_file(layers, 0, folder + "
                         "'none.png')"),
              "0");
    EXPECT_EQ(outcome_of("[round(v * 255) for v in t.get_texel_2d_array(layers, 1, 1, 1)]"),
              "[0, 0, 250, 255]");
    EXPECT_EQ(outcome_of("t.upload_texture_2d_array(layers, 0, '', 0)"), "1");
    vyk::Texture* texture = window->fetch_VYK_texture(id_of("layers"));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->is_loaded_in_gpu_memory());
    const std::vector<unsigned char> both =
        gpu_bytes(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_ARRAY,
                  texture->get_data_ptr()->opengl_texture_id, 8);
    // The read holds layer 0 in bytes 0 to 15 and layer 1 from byte 4 * 4 = 16. Adding 2 selects
    // the blue byte: 250 in the loaded layer and 0 in the untouched one.
    EXPECT_EQ(both[4 * 4 + 2], 250);
    EXPECT_EQ(both[2], 0);
}

TEST_F(PyLibTextureDataTest, ATrueTypeFileMakesAFontTexture)
{
    // Needs the DejaVu Sans font installed at this path. On a system without it the creation gives
    // 0 and the test stops at the next assertion.
    const int font = id_of("t.create_from_truetype_file("
                           "'/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 24.0, 256, 128)");
    ASSERT_GT(font, 0);
    EXPECT_EQ(outcome_of("t.get_size(" + std::to_string(font) + ")"), "(256, 128, 1)");
    EXPECT_EQ(outcome_of("t.create_from_truetype_file(folder + 'none.ttf', 24.0, 256, 128)"),
              "0");
}

TEST_F(PyLibTextureDataTest, BadArgumentsCallNothing)
{
    make("edited", 2, 2);
    // Leaves a recognisable texel, (1, 2, 3, 4), for the end of the test. The refused edits below
    // pass 9s, so one that got through to that texel would show.
    ASSERT_TRUE(python_test::run("t.set_texel_2d_v2(edited, 0, 1, 2, 3, 4)"));
    // Several of these calls are wrong in their last argument alone. They show that the arguments
    // are parsed as a whole before anything happens, and not acted on as they are read.
    const std::vector<Case> cases = {
        {"t.create_from_memory('x')", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"t.create_from_memory(5, 3)", "TypeError: a bytes-like object is required, not 'int'"},
        {"t.create_from_file(b'p.png', 3, 1)", "TypeError: argument 1 must be str, not bytes"},
        {"t.create_2d_array(2, 2, 2)", "TypeError: function takes exactly 4 arguments (3 given)"},
        {"t.set_texel_2d(edited, 0, 0, 9, 9, 9, '9')", "TypeError: must be real number, not str"},
        {"t.set_texel_2d_v2(edited, 0, 9, 9, 9)",
         "TypeError: function takes exactly 6 arguments (5 given)"},
        {"t.fill_with_noise(edited, 1, 2, 0, 0, 0, 0, 0, 0, 0, None)",
         "TypeError: must be real number, not NoneType"},
        {"t.copy_sub_texture(edited, edited, 0, 0, 1, '1')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"t.write_to_file_v4(edited, folder + 'x.jpg', 0, 'jpg')",
         "TypeError: function takes exactly 5 arguments (4 given)"},
        {"t.gpu_memory_upload(edited, 0, 0)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {"t.set_current_image_codec(None)", "TypeError: argument 1 must be str, not None"},
        {"t.get_size()", "TypeError: function takes exactly 1 argument (0 given)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    // get_texel_2d_v2 gives channels from 0 to 1, and the helper rounds them back to bytes. An
    // unchanged marker means that no refused edit reached it.
    EXPECT_EQ(outcome_of("texels(edited, 1)"), "[(1, 2, 3, 4)]");
    EXPECT_FALSE(TempFolder::exists(folder.path("x.jpg")));
}
}  // namespace py_lib_texture_test
