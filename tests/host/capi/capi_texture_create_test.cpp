// The script API's texture creators on a window of the recording renderer: what every creator
// answers, logs and leaves for good, missing, empty and unreadable input, what the loaded
// textures are named and given, paths against the scene directory and the working directory,
// cube faces in order, sizes without a byte count, and the loaders beside the creators.
#include "host/capi/capi_texture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/engine/kernel.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/image.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/gpu/texture_type.h"
#include "host/capi/builtin_font.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture_sized.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/tga_file.h"

namespace capi_texture_create_test {

namespace {

namespace capi = qoz::capi;
using Lines = std::vector<std::string>;
using Rgb = std::array<unsigned char, 3>;

// Runs the texture creators of the C API on a window whose renderer records its calls, so uploads
// can be counted and their arguments read without a GPU. SetUp builds a scene directory with
// images, cube faces and a broken file, which relative names are resolved against. Two tables turn
// creators into callables taking a window id and an id pointer, and their loops compare the return
// value, the node counts in scene and window and the caller's id; the first also compares the
// error lines. An id starts at -7, so one left alone can be told from one written. The later tests
// look inside the textures: names, paths, pixels, formats and recorded calls.
const int NO_ID = -7;
const int RGB = vyk::PIXEL_FORMAT_RGB_U8;
const int RGBA = vyk::PIXEL_FORMAT_RGBA_U8;
// The empty 2D, 1D and array creators fail with this format, while the file and cube file creators
// still answer 1 with it. The table below holds both sides.
const int NO_STORAGE = vyk::PIXEL_FORMAT_RGBA_F16;
// Two such sides multiply to 2^64, which wraps to 0 in 64 bits, so a byte count computed before
// the sides are checked would look tiny. The shift needs a 64-bit unsigned long.
const unsigned long HUGE_SIDE = 1ul << 32;

// Bottom row first, as the GPU reads an image.
const unsigned char TEXELS[2 * 2 * 4] = {255, 0, 0,   255, 0,   255, 0,   255,
                                         0,   0, 255, 255, 255, 255, 255, 255};

// No two faces share a colour, so a face loaded into the wrong slot shows. Each entry is the whole
// pixel data of a 1 × 1 image with three channels.
const Rgb FACE_COLOURS[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                             {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

// Errors only, as the creators log them.
class ErrorLog {
public:
    ErrorLog()
    {
        // The member capture_ is constructed before this body runs, so capturing has already begun
        // when the threshold rises. Lines below error level would otherwise break the exact
        // comparisons of lines.
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
    }
    // Holds what was logged since this object was constructed, so a test that wants the lines of
    // one step makes a new ErrorLog just before it.
    Lines lines() { return capture_.lines(); }

private:
    LogCapture capture_;
};

// Adds a scene directory on disk, the image codecs and lookup helpers to the started core. The
// base class provides core, store and window(), which are used here only after its own SetUp has
// succeeded.
class CapiTextureCreate : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp would only end that call, so it is checked here
        // before window() and core are used.
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        win = window();
        ASSERT_NE(win, nullptr);
        // As the host's start does: the engine's codecs read the image files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        // The trailing slash lets file names be appended directly, and the tests expect paths
        // spelled exactly this way. The scene is a subfolder, so files written to the temporary
        // folder itself lie outside it.
        scene_dir = folder.path("scene") + "/";
        ASSERT_EQ(mkdir(scene_dir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((scene_dir + "tex").c_str(), 0755), 0);
        ASSERT_TRUE(core->_set_scenegraph_directory(scene_dir.c_str()));
        // Kept as a member because the memory creators are lent a pointer into this string, which
        // has to outlive those calls.
        picture = capitest::tga_bytes(2, 2, 4, TEXELS);
        TempFolder::write(scene_dir + "tex/a.tga", picture);
        // The name ends like an image but the content is plain text, so a refusal has to come from
        // decoding and not from a missing file or an unknown extension.
        TempFolder::write(scene_dir + "not_an_image.tga", "these bytes are no image at all");
        for (int face = 0; face < 6; ++face)
            TempFolder::write(scene_dir + face_name(face),
                              capitest::tga_bytes(1, 1, 3, FACE_COLOURS[face].data()));
        const capi::BuiltinFont& font = capi::BUILTIN_FONTS[0];
        // Written beside the scene directory and not into it, so the tests pass the font by its
        // full path.
        TempFolder::write(folder.path("font.ttf"),
                          std::string(reinterpret_cast<const char*>(font.data), font.size));
    }

    // Static, so the lambdas in the tests can call it without capturing the fixture.
    static std::string face_name(int face) { return "face" + std::to_string(face) + ".tga"; }

    // Counts the texture nodes of the whole scene. It is compared together with window_textures(),
    // because a texture that is made has to appear in both lists and a refused one in neither.
    size_t scene_textures() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE); }
    size_t window_textures()
    {
        return win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
    }

    vyk::Texture* texture(int id)
    {
        return capi::node_as<vyk::Texture>(0, id, vyk::NODE_TYPE_TEXTURE);
    }

    // A node of another kind comes back as null, and the callers dereference the result at once,
    // so it is meant for an id already known to name a texture.
    qoz::SceneNodeTexture* texture_node(int id)
    {
        return dynamic_cast<qoz::SceneNodeTexture*>(store->get_node(id));
    }

    // A 2 × 2 RGBA texture of the window, made by the creator under test.
    int source_texture()
    {
        // EXPECT does not end the function, so after a failure the caller may get NO_ID back and
        // its own checks fail in turn.
        int id = NO_ID;
        EXPECT_EQ(qoz_texture_create_2d(0, &id, 2, 2, RGBA, false), 1);
        return id;
    }

    std::vector<unsigned char> pixels_of(const vyk::Image& image)
    {
        // The const_cast is there only to reach the accessor; the pixels are copied and not
        // changed. A 2 × 2 RGBA image gives 2 × 2 × 4 = 16 bytes, and an image without pixels
        // gives an empty vector, so a comparison fails instead of reading through null.
        const unsigned char* pixels = const_cast<vyk::Image&>(image).get_u8_ptr();
        const size_t size = image.width * image.height * image.get_pixel_format_size();
        return pixels ? std::vector<unsigned char>(pixels, pixels + size)
                      : std::vector<unsigned char>();
    }

    qoz::Window3D* win = nullptr;
    TempFolder folder;
    std::string scene_dir;
    std::string picture;
};

// ---- Every creator's answers ----

using Create = std::function<int(int window_id, int* id)>;

// What one call must leave behind: its return value, the exact error lines in order, and whether a
// node was added. A refusal can be silent, so the lines are compared even when nothing was made.
struct Outcome {
    int result;
    Lines errors;
    bool node_made;
};

// The creator and input strings only label a failing row; the callable already holds its arguments
// apart from the window id and the id pointer.
struct Case {
    std::string creator;
    std::string input;
    Create create;
    Outcome outcome;
};

const Outcome MADE = {1, {}, true};
// The silent refusal, used for empty or null names and for a render target id that names nothing.
// It differs from fails(), which also expects a line in the log.
const Outcome NOTHING_MADE = {0, {}, false};

// A failure with a single line from the creator, with no codec line before it.
Outcome fails(std::string message) { return {0, {std::move(message)}, false}; }

// The image codec's line with the file and its reason, then the creator's own.
Outcome refused(const std::string& path, const char* reason, std::string message)
{
    // The order of the two lines matters, since the vectors are compared element by element: the
    // codec reports first, then the creator that called it.
    return {0, {"[stb] " + path + ": " + reason, std::move(message)}, false};
}

// The part in brackets is the system's own text for a file that does not exist, so it has to match
// the C library's wording.
const char* const NO_FILE = "cannot open the file (No such file or directory)";
const char* const NOT_AN_IMAGE = "not an image format the decoders read";

// A relative name is read from the working folder: the codec's line names the file there.
std::string in_working_folder(const std::string& name)
{
    char folder[4096];
    // getcwd returns null when the path does not fit; the name then gets an empty folder, and the
    // expected line simply fails to match.
    return std::string(getcwd(folder, sizeof folder) ? folder : "") + "/" + name;
}

// Builds one callable for each creator and input, then runs them all through the same checks. The
// nodes made by earlier rows stay, so each row compares with counts taken just before it and not
// with fixed numbers.
TEST_F(CapiTextureCreate, EveryCreatorAnswersLogsAndLeavesNodesAsItsInputSays)
{
    const std::string a = scene_dir + "tex/a.tga";
    const std::string missing = scene_dir + "tex/missing.tga";
    const std::string not_image = scene_dir + "not_an_image.tga";
    const std::string font = folder.path("font.ttf");
    // Points into the fixture's picture, which must not be resized while the memory rows still
    // hold this pointer.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&picture[0]);
    const unsigned long size = picture.size();
    std::string garbage = "no image";
    unsigned char* garbage_bytes = reinterpret_cast<unsigned char*>(&garbage[0]);
    // Gives the six face names with the one at index `at` replaced; -1 matches no index and leaves
    // them all as they are. faces("missing.tga", 3) yields face0 to face2, missing.tga, face4 and
    // face5.
    const auto faces = [](const std::string& replaced, int at) {
        auto names = std::make_shared<std::vector<std::string>>();
        for (int face = 0; face < 6; ++face)
            names->push_back(face == at ? replaced : face_name(face));
        return names;
    };
    const auto cube = [](std::shared_ptr<std::vector<std::string>> names, int format) -> Create {
        // Holding the shared pointer by value keeps the six strings alive as long as the callable.
        // The C array of pointers is made anew on each call, just before it is handed over.
        return [names, format](int w, int* id) {
            const char* list[6];
            for (int face = 0; face < 6; ++face)
                list[face] = (*names)[face].c_str();
            return qoz_texture_cube_create_from_file(w, id, list, format, false, true);
        };
    };
    const auto file = [](std::string name, bool absolute, int format) -> Create {
        // Captures by value, since the callable runs in the loop long after this builder has
        // returned and its parameters are gone.
        return [=](int w, int* id) {
            return qoz_texture_create_from_file(w, id, name.c_str(), format, absolute, true,
                                                false, true, false);
        };
    };
    const auto file_v2 = [](std::string name, int format) -> Create {
        return [=](int w, int* id) {
            // The false after the format says the name is not absolute, so this form is resolved
            // against the scene directory like the first one.
            return qoz_texture_create_from_file_v2(w, id, name.c_str(), format, false, true,
                                                   nullptr, false);
        };
    };
    const auto file_v3 = [](std::string name, int format) -> Create {
        return [=](int w, int* id) {
            // This form has no flag for an absolute path; the argument after the name asks for the
            // upload. That is why a relative name in the table is expected to fail here.
            return qoz_texture_create_from_file_v3(w, id, name.c_str(), true, format, 0, false,
                                                   true, nullptr, false);
        };
    };
    // The bytes as a script library lends its language's own.
    const auto memory = [](unsigned char* data, unsigned long count, int format) -> Create {
        // The count is passed apart from the pointer, so a row can pair null with a real size, or
        // real bytes with a size of 0.
        return [=](int w, int* id) {
            return capi::texture_create_from_lent_bytes(w, id, data, count, format, true, false,
                                                        true, false);
        };
    };
    const auto truetype = [](std::string name) -> Create {
        return [=](int w, int* id) {
            return qoz_texture_create_from_truetype_file(w, id, name.c_str(), 16, 64, 64);
        };
    };
    const auto plane = [](unsigned long width, unsigned long height, int format) -> Create {
        return [=](int w, int* id) {
            return qoz_texture_create_2d(w, id, width, height, format, true);
        };
    };
    const auto array = [](unsigned long side, unsigned long layers, int format) -> Create {
        // One side serves as both width and height, so an error about the side names the same
        // number whichever dimension is checked first.
        return [=](int w, int* id) {
            return qoz_texture_create_2d_array(w, id, side, side, layers, format);
        };
    };
    const auto line = [](unsigned long width, int format) -> Create {
        return [=](int w, int* id) { return qoz_texture_create_1d(w, id, width, format); };
    };
    const auto cubemap = [](unsigned long side, int format) -> Create {
        return [=](int w, int* id) {
            return qoz_texture_create_cubemap(w, id, side, format, true);
        };
    };
    // A plain pointer, so it can be joined only to a std::string. The row that appends a literal
    // therefore wraps it in std::string first, as two pointers cannot be added.
    const char* const FILE_FAILED = "***Texture loading failed (";
    const std::string PLANE_FAILED = "***Texture creation / loading failed";
    const std::string ARRAY_FAILED = "***Texture 2D array creation / loading failed";
    const std::string LINE_FAILED = "***Texture 1D creation / loading failed";
    // The recording renderer cannot tell its limits: the creators take those of every GL.
    const std::string PAST_SIDE = " texels, more than the 16384 a texture side holds";
    // A layer count has its own limit, 2048, and its own wording, so the array rows can tell a
    // refused layer count from a refused side.
    const std::string PAST_LAYERS = " layers, more than the 2048 a texture array holds";

    // The size rows sit one past a limit (16385 for a side, 2049 for layers) or far beyond it. For
    // the 1D row, 2^62 texels of 16 bytes make 2^66 bytes, which wraps to 0 in 64 bits, so the
    // refusal has to look at the side and not at the product. Sizes of 0 are accepted by each of
    // the empty creators.
    const std::vector<Case> cases = {
        {"file", "relative to the scene", file("tex/a.tga", false, RGBA), MADE},
        {"file", "absolute", file(a, true, RGB), MADE},
        {"file", "missing", file("tex/missing.tga", false, RGBA),
         refused(missing, NO_FILE, FILE_FAILED + missing + ")")},
        {"file", "empty name", file("", false, RGBA), NOTHING_MADE},
        {"file", "null name",
         [](int w, int* id) {
             // Written out by hand because the file builder holds a std::string, whose c_str() is
             // never null.
             return qoz_texture_create_from_file(w, id, nullptr, RGBA, true, true, false, true,
                                                 false);
         },
         NOTHING_MADE},
        {"file", "not an image", file("not_an_image.tga", false, RGBA),
         refused(not_image, NOT_AN_IMAGE, FILE_FAILED + not_image + ")")},
        {"file", "pixel format without storage", file(a, true, NO_STORAGE), MADE},
        {"file v2", "relative to the scene", file_v2("tex/a.tga", RGBA), MADE},
        {"file v2", "missing", file_v2("tex/missing.tga", RGBA),
         refused(missing, NO_FILE, FILE_FAILED + missing + ")")},
        {"file v2", "empty name", file_v2("", RGBA), NOTHING_MADE},
        {"file v2", "not an image", file_v2("not_an_image.tga", RGBA),
         refused(not_image, NOT_AN_IMAGE, FILE_FAILED + not_image + ")")},
        {"file v3", "absolute", file_v3(a, RGBA), MADE},
        {"file v3", "relative to the scene, not read from it", file_v3("tex/a.tga", RGBA),
         refused(in_working_folder("tex/a.tga"), NO_FILE, std::string(FILE_FAILED) + "tex/a.tga)")},
        {"file v3", "empty name", file_v3("", RGBA), NOTHING_MADE},
        {"file v3", "not an image", file_v3(not_image, RGBA),
         refused(not_image, NOT_AN_IMAGE, FILE_FAILED + not_image + ")")},
        {"memory", "an encoded image", memory(bytes, size, RGBA), MADE},
        {"memory", "null buffer", memory(nullptr, size, RGBA),
         fails("***Texture loading from memory failed")},
        {"memory", "0 bytes", memory(bytes, 0, RGBA),
         fails("***Texture loading from memory failed")},
        {"memory", "not an image", memory(garbage_bytes, garbage.size(), RGBA),
         {0, {std::string("[stb] ") + NOT_AN_IMAGE, "***Texture loading from memory failed"},
          false}},
        {"cube files", "six faces", cube(faces("", -1), RGB), MADE},
        {"cube files", "a face missing", cube(faces("missing.tga", 3), RGB),
         refused(scene_dir + "missing.tga", NO_FILE, "***Cube texture loading failed")},
        {"cube files", "an empty name", cube(faces("", 5), RGB), NOTHING_MADE},
        {"cube files", "a face not an image", cube(faces("not_an_image.tga", 0), RGB),
         refused(not_image, NOT_AN_IMAGE, "***Cube texture loading failed")},
        {"cube files", "pixel format without storage", cube(faces("", -1), NO_STORAGE), MADE},
        {"cube files", "null names",
         [](int w, int* id) {
             return qoz_texture_cube_create_from_file(w, id, nullptr, RGB, false, true);
         },
         NOTHING_MADE},
        {"cube files", "a null name",
         [](int w, int* id) {
             // The null stands in the middle, at index 2, so a check of the first name alone would
             // not be enough to refuse the list.
             const char* names[6] = {"face0.tga", "face1.tga", nullptr,
                                     "face3.tga", "face4.tga", "face5.tga"};
             return qoz_texture_cube_create_from_file(w, id, names, RGB, false, true);
         },
         NOTHING_MADE},
        {"TrueType", "a font", truetype(font), MADE},
        {"TrueType", "missing", truetype(folder.path("missing.ttf")),
         fails(FILE_FAILED + folder.path("missing.ttf") + ")")},
        {"TrueType", "empty name", truetype(""), NOTHING_MADE},
        {"TrueType", "not a font", truetype(a), fails(FILE_FAILED + a + ")")},
        {"2D", "4 × 4", plane(4, 4, RGBA), MADE},
        {"2D", "0 × 0", plane(0, 0, RGBA), MADE},
        {"2D", "pixel format without storage", plane(4, 4, NO_STORAGE), fails(PLANE_FAILED)},
        {"2D", "bytes past 64 bits", plane(HUGE_SIDE, HUGE_SIDE, RGBA),
         fails("qoz_texture_create_2d: 4294967296" + PAST_SIDE)},
        {"2D", "past the renderer's side", plane(4, 16385, RGBA),
         fails("qoz_texture_create_2d: 16385" + PAST_SIDE)},
        {"2D array", "2 × 2 × 3", array(2, 3, RGB), MADE},
        {"2D array", "no layers", array(2, 0, RGB), MADE},
        {"2D array", "pixel format without storage", array(2, 3, NO_STORAGE),
         {0, {"texture 2D array: failed to allocate memory for layer 0", ARRAY_FAILED}, false}},
        {"2D array", "bytes past 64 bits", array(2, 1ul << 62, RGBA),
         fails("qoz_texture_create_2d_array: 4611686018427387904" + PAST_LAYERS)},
        {"2D array", "past the renderer's side", array(16385, 1, RGBA),
         fails("qoz_texture_create_2d_array: 16385" + PAST_SIDE)},
        {"2D array", "past the renderer's layers", array(2, 2049, RGBA),
         fails("qoz_texture_create_2d_array: 2049" + PAST_LAYERS)},
        {"1D", "8 texels", line(8, RGB), MADE},
        {"1D", "0 texels", line(0, RGB), MADE},
        {"1D", "pixel format without storage", line(8, NO_STORAGE), fails(LINE_FAILED)},
        {"1D", "bytes past 64 bits", line(1ul << 62, vyk::PIXEL_FORMAT_RGBA_F32),
         fails("qoz_texture_create_1d: 4611686018427387904" + PAST_SIDE)},
        {"cube map", "side 4", cubemap(4, RGB), MADE},
        {"cube map", "side 0", cubemap(0, RGB), MADE},
        {"cube map", "any pixel format", cubemap(4, 99), MADE},
        {"cube map", "bytes past 64 bits", cubemap(HUGE_SIDE, RGB),
         fails("qoz_texture_create_cubemap: 4294967296" + PAST_SIDE)},
        {"render target", "an id that names none",
         [](int w, int* id) { return qoz_texture_create_2d_from_rt(w, id, 12345, 0); },
         NOTHING_MADE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creator + ", " + c.input);
        // Both counts are read before the call, so the comparison below shows only what this row
        // added.
        const size_t scene_before = scene_textures();
        const size_t window_before = window_textures();
        // A new capture for each row keeps the lines of earlier rows out of the comparison. It is
        // made before the call, or the creator's errors would be missed.
        ErrorLog log;
        int id = NO_ID;
        // Window id 0 selects the fixture's window here. EXPECT lets the remaining checks run, so
        // a wrong row reports its log and counts too.
        EXPECT_EQ(c.create(0, &id), c.outcome.result);
        EXPECT_EQ(log.lines(), c.outcome.errors);
        const size_t made = c.outcome.node_made ? 1 : 0;
        EXPECT_EQ(scene_textures(), scene_before + made);
        EXPECT_EQ(window_textures(), window_before + made);
        if (c.outcome.node_made) {
            // Ends the test if the id names no texture, because the next line dereferences the
            // node.
            ASSERT_NE(texture(id), nullptr) << "the id names the new texture";
            EXPECT_TRUE(texture_node(id)->is_compiled());
        } else {
            EXPECT_EQ(id, NO_ID) << "the caller's id keeps its value";
        }
    }
}

// Without the window nothing is made, whatever the creator; a null id pointer still creates.
TEST_F(CapiTextureCreate, CreatorsNeedTheWindowButNoIdPointer)
{
    const std::string a = scene_dir + "tex/a.tga";
    const char* names[6] = {"face0.tga", "face1.tga", "face2.tga",
                            "face3.tga", "face4.tga", "face5.tga"};
    // These rows pass small, valid input, so a refusal can only come from the window id. The
    // sub-texture creator has its window id tested beside its rectangle checks.
    const std::vector<std::pair<const char*, Create>> creators = {
        {"file", [&](int w, int* id) {
             return qoz_texture_create_from_file(w, id, a.c_str(), RGB, true, 1, 0, 0, 0);
         }},
        {"file v2", [&](int w, int* id) {
             return qoz_texture_create_from_file_v2(w, id, a.c_str(), RGB, true, 1, "", 0);
         }},
        {"file v3", [&](int w, int* id) {
             return qoz_texture_create_from_file_v3(w, id, a.c_str(), 1, RGB, 0, 0, 1, "", 0);
         }},
        {"memory", [&](int w, int* id) {
             return capi::texture_create_from_lent_bytes(
                 w, id, reinterpret_cast<unsigned char*>(&picture[0]), picture.size(), RGB, 1,
                 0, 0, 0);
         }},
        {"cube files", [&](int w, int* id) {
             return qoz_texture_cube_create_from_file(w, id, names, RGB, false, true);
         }},
        {"TrueType", [&](int w, int* id) {
             return qoz_texture_create_from_truetype_file(w, id, folder.path("font.ttf").c_str(),
                                                          16, 64, 64);
         }},
        {"2D", [](int w, int* id) { return qoz_texture_create_2d(w, id, 2, 2, RGB, true); }},
        {"2D array",
         [](int w, int* id) { return qoz_texture_create_2d_array(w, id, 2, 2, 2, RGB); }},
        {"1D", [](int w, int* id) { return qoz_texture_create_1d(w, id, 2, RGB); }},
        {"cube map", [](int w, int* id) { return qoz_texture_create_cubemap(w, id, 2, RGB, 1); }},
    };
    for (const auto& creator : creators) {
        SCOPED_TRACE(creator.first);
        const size_t scene_before = scene_textures();
        const size_t window_before = window_textures();
        int id = NO_ID;
        // An id 1000 above the window's own is taken as one that names no window. The caller's id
        // has to keep its value, as with any refused input.
        EXPECT_EQ(creator.second(win->getid() + 1000, &id), 0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(scene_textures(), scene_before);

        // With no id handed back, the new node can be seen only through the two counts. Comparing
        // with the counts from before also relies on the refused call above having added nothing.
        EXPECT_EQ(creator.second(win->getid(), nullptr), 1);
        EXPECT_EQ(scene_textures(), scene_before + 1);
        EXPECT_EQ(window_textures(), window_before + 1);
    }
}

// ---- What loaded textures are given ----

TEST_F(CapiTextureCreate, FileTextureIsNamedAfterTheNamePassedAndRecordsThePathRead)
{
    int id = NO_ID;
    // The flags after the format are relative path, no mipmaps, GPU compression on and the rest
    // off. The mixture lets the checks below notice options that were swapped or ignored.
    ASSERT_EQ(qoz_texture_create_from_file(0, &id, "tex/a.tga", RGBA, false, false, true, false,
                                           false), 1);
    vyk::Texture* loaded = texture(id);
    ASSERT_NE(loaded, nullptr);
    // The name stays as the script wrote it, while get_filename() gives the path with the scene
    // directory in front. For the v2 form below, both of these steps use the resolved path.
    EXPECT_EQ(loaded->copy_name(), "tex/a.tga");
    EXPECT_STREQ(loaded->get_filename(), (scene_dir + "tex/a.tga").c_str());
    // The node remembers that the name was relative, although the texture's file name is already
    // the full path.
    EXPECT_FALSE(texture_node(id)->absolute_path);
    EXPECT_EQ(loaded->get_width(), 2u);
    EXPECT_EQ(loaded->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
    // The 16 bytes come back in the order they were written, so loading neither flips the rows nor
    // swaps the channels.
    EXPECT_EQ(pixels_of(*loaded->get_image_ptr()),
              std::vector<unsigned char>(std::begin(TEXELS), std::end(TEXELS)));
    // The options as the script gave them.
    vyk::TextureData* data = loaded->get_data_ptr();
    EXPECT_FALSE(data->gen_mipmaps);
    EXPECT_TRUE(data->get_gpu_compression_state());
    EXPECT_FALSE(data->get_s3tc_compression_state());

    // The v2 form names the texture after the path it resolved.
    ASSERT_EQ(qoz_texture_create_from_file_v2(0, &id, "tex/a.tga", RGB, false, true, "", false),
              1);
    // The id variable now names the second texture, while `loaded` still points at the first.
    EXPECT_EQ(texture(id)->copy_name(), scene_dir + "tex/a.tga");
    EXPECT_TRUE(texture_node(id)->absolute_path);
    // The file has four channels and RGB was asked for, so the format follows the argument and not
    // the file.
    EXPECT_EQ(texture(id)->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
}

// Counts the recorded uploads for each case and then looks for CPU pixels. The rule it holds to is
// that freeing needs an upload first; otherwise the only pixels would be lost.
TEST_F(CapiTextureCreate, FreeFlagDropsTheCpuCopyOnlyAfterAnUpload)
{
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    const std::string a = scene_dir + "tex/a.tga";
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&picture[0]);
    // Local to this test, where it hides the Case used by the table of answers.
    struct Case {
        const char* what;
        std::function<int(int*)> create;
        size_t uploads;
        bool pixels_kept;
    };
    // The pair to compare is the two v3 rows, which differ only in the upload argument: with 1 the
    // pixels go after one upload, with 0 they stay although freeing was asked for.
    const Case cases[] = {
        {"file, kept",
         [&](int* id) {
             return qoz_texture_create_from_file(0, id, a.c_str(), RGBA, 1, 1, 0, 1, 0);
         },
         1, true},
        {"file, freed",
         [&](int* id) {
             return qoz_texture_create_from_file(0, id, a.c_str(), RGBA, 1, 1, 0, 1, 1);
         },
         1, false},
        {"memory, freed",
         [&](int* id) {
             return capi::texture_create_from_lent_bytes(0, id, bytes, picture.size(), RGBA, 1,
                                                         0, 1, 1);
         },
         1, false},
        {"v3 uploaded, freed",
         [&](int* id) {
             return qoz_texture_create_from_file_v3(0, id, a.c_str(), 1, RGBA, 0, 0, 1, nullptr, 1);
         },
         1, false},
        {"v3 not uploaded, free asked",
         [&](int* id) {
             return qoz_texture_create_from_file_v3(0, id, a.c_str(), 0, RGBA, 0, 0, 1, nullptr, 1);
         },
         0, true},
        {"2D array, never uploaded",
         [](int* id) { return qoz_texture_create_2d_array(0, id, 2, 2, 2, RGB); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the calls of earlier rows, so the count is this creator's alone.
        recording->clear_calls();
        int id = NO_ID;
        ASSERT_EQ(c.create(&id), 1);
        EXPECT_EQ(recording->count("texture_load"), c.uploads);
        vyk::TextureData* data = texture(id)->get_data_ptr();
        // An array has no single pixmap to ask for, so its layer 0 stands for the CPU copy.
        const bool has_pixels = data->get_num_layers() > 0
                                    ? data->get_layer_pixmap_ptr(0) != nullptr
                                    : data->get_pixmap_ptr() != nullptr;
        EXPECT_EQ(has_pixels, c.pixels_kept);
        // The node counts as compiled in the rows without an upload as well, so this state does
        // not tell whether the GPU has the pixels.
        EXPECT_TRUE(texture_node(id)->is_compiled());
    }
}

// A relative name given to the third generation is the working directory's, not the scene's.
TEST_F(CapiTextureCreate, ThirdGenerationReadsRelativeNamesFromTheWorkingDirectory)
{
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the results are checked.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder.path("").c_str()), 0);
    TempFolder::write(folder.path("cwd.tga"), picture);
    int id = NO_ID;
    // The result is stored and not asserted on the spot, because a failed ASSERT would leave the
    // test before the directory is restored.
    const int made = qoz_texture_create_from_file_v3(0, &id, "cwd.tga", false, RGBA, 0, false,
                                                     false, nullptr, true);
    // The image exists in the scene as tex/a.tga, but from the temporary folder its path is
    // scene/tex/a.tga. The load can succeed only if the scene directory is consulted, and it must
    // not be.
    int in_scene = NO_ID;
    const int scene_only =
        qoz_texture_create_from_file_v3(0, &in_scene, "tex/a.tga", false, RGBA, 0, false,
                                        false, nullptr, true);
    ASSERT_EQ(chdir(previous), 0);

    ASSERT_EQ(made, 1);
    // The file name stays as passed, with no directory in front, yet the node is marked as having
    // an absolute path.
    EXPECT_STREQ(texture(id)->get_filename(), "cwd.tga");
    EXPECT_TRUE(texture_node(id)->absolute_path);
    // The last argument asked for the CPU copy to be freed, but nothing was uploaded, so the
    // pixels are still there.
    EXPECT_NE(texture(id)->get_pixmap_u8_ptr(), nullptr);
    EXPECT_EQ(scene_only, 0);
    EXPECT_EQ(in_scene, NO_ID);
}

// Null leaves the format, empty clears it, and a name is kept to 31 characters and turns GPU
// compression on, through the creator and through the setter alike.
TEST_F(CapiTextureCreate, CompressionFormatNamesAreKeptToTheirFirst31Characters)
{
    // Nine characters longer than what is kept, so the expected text is the first 31 letters.
    const std::string forty(40, 'c');
    const std::string a = scene_dir + "tex/a.tga";
    int id = NO_ID;
    ASSERT_EQ(qoz_texture_create_from_file_v3(0, &id, a.c_str(), true, RGBA, 0, false, false,
                                              forty.c_str(), false), 1);
    vyk::Texture* made = texture(id);
    EXPECT_EQ(std::string(made->get_compression_format()), forty.substr(0, 31));
    EXPECT_TRUE(made->get_gpu_compression_state());

    // Switched off by hand, so that when it is on again further down, the setter with a real name
    // must have done it.
    made->set_gpu_compression_state(false);
    // Null answers 0 and changes nothing, while the empty string answers 1 and clears the name.
    // The return value therefore tells whether the call had an effect.
    EXPECT_EQ(qoz_texture_set_compression_format(0, id, nullptr), 0);
    EXPECT_EQ(std::string(made->get_compression_format()), forty.substr(0, 31));
    EXPECT_EQ(qoz_texture_set_compression_format(0, id, ""), 1);
    EXPECT_STREQ(made->get_compression_format(), "");
    // Clearing the name does not turn compression on; the state is still the one set by hand
    // above.
    EXPECT_FALSE(made->get_gpu_compression_state());
    EXPECT_EQ(qoz_texture_set_compression_format(0, id, "BC7"), 1);
    EXPECT_STREQ(made->get_compression_format(), "BC7");
    EXPECT_TRUE(made->get_gpu_compression_state());

    // An unknown texture and an unknown window are both answered with 0, each tried with the other
    // id valid.
    EXPECT_EQ(qoz_texture_set_compression_format(0, id + 1000, "BC7"), 0);
    EXPECT_EQ(qoz_texture_set_compression_format(win->getid() + 1000, id, "BC7"), 0);

    // A creator given null leaves a new texture with an empty name and compression off, as there
    // was no earlier name to keep.
    int kept = NO_ID;
    ASSERT_EQ(qoz_texture_create_from_file_v3(0, &kept, a.c_str(), true, RGBA, 0, false, false,
                                              nullptr, false), 1);
    EXPECT_STREQ(texture(kept)->get_compression_format(), "");
    EXPECT_FALSE(texture(kept)->get_gpu_compression_state());
}

// Loads the six files and compares each face with the colour written under the same index, so the
// position in the list decides the face.
TEST_F(CapiTextureCreate, CubeFacesComeFromTheNamesInFaceOrder)
{
    const char* names[6] = {"face0.tga", "face1.tga", "face2.tga",
                            "face3.tga", "face4.tga", "face5.tga"};
    int id = NO_ID;
    // The files have three channels and RGBA is asked for, so the faces must be converted after
    // they are read.
    ASSERT_EQ(qoz_texture_cube_create_from_file(0, &id, names, RGBA, false, false), 1);
    vyk::Texture* cube = texture(id);
    EXPECT_EQ(cube->get_type(), vyk::TEXTURE_TYPE_CUBEMAP);
    EXPECT_FALSE(texture_node(id)->absolute_path);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        vyk::Image* image = cube->get_cubemap_image_ptr(static_cast<vyk::CUBEMAP_FACE>(face));
        EXPECT_EQ(image->format, vyk::PIXEL_FORMAT_RGBA_U8) << "converted after loading";
        const Rgb& colour = FACE_COLOURS[face];
        // Alpha was not in the file and is expected as 255. The extra parentheses keep the macro
        // from splitting the initialiser at its commas.
        EXPECT_EQ(pixels_of(*image),
                  (std::vector<unsigned char>{colour[0], colour[1], colour[2], 255}));
    }
}

// Bakes a font and checks the texture and the single recorded upload. No free flag is passed: this
// creator drops the CPU copy by itself, so the renderer call is the remaining trace of the pixels.
TEST_F(CapiTextureCreate, TrueTypeTextureIsOneChannelOfTheBitmapSizeSentThroughTheWindowGpu)
{
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    // Drops whatever the start of the window recorded, so the upload counted below is this
    // creator's.
    recording->clear_calls();
    const std::string font = folder.path("font.ttf");
    int id = NO_ID;
    // The bitmap is 128 × 64 and not square, so an exchange of width and height would fail the
    // size checks.
    ASSERT_EQ(qoz_texture_create_from_truetype_file(0, &id, font.c_str(), 24, 128, 64), 1);
    vyk::Texture* baked = texture(id);
    EXPECT_EQ(baked->copy_name(), font);
    EXPECT_STREQ(baked->get_filename(), font.c_str());
    EXPECT_TRUE(texture_node(id)->absolute_path);
    EXPECT_EQ(baked->get_width(), 128u);
    EXPECT_EQ(baked->get_height(), 64u);
    EXPECT_EQ(baked->get_pixel_format(), vyk::PIXEL_FORMAT_R_U8);
    EXPECT_EQ(baked->get_pixmap_u8_ptr(), nullptr) << "the CPU copy is always freed";
    EXPECT_FALSE(baked->get_data_ptr()->gen_mipmaps);
    const std::vector<vyk::RendererCall> loads = recording->calls_of("texture_load");
    // Has to be fatal, since the lines below index the first call.
    ASSERT_EQ(loads.size(), 1u);
    // The first argument of the upload is the window's GPU, compared as the text the recorder
    // writes for that pointer.
    EXPECT_EQ(loads[0].args[0], vyk::RecordingRendererBase::arg_text(win->get_renderer_gpu()));
    EXPECT_EQ(loads[0].args[2], "0");
}

TEST_F(CapiTextureCreate, EmptyTexturesHaveTheirKindSizeAndFormatAndAreListed)
{
    struct Case {
        const char* what;
        std::function<int(int*)> create;
        vyk::TEXTURE_TYPE type;
        uint64_t width;
        uint64_t height;
        bool mipmaps;
    };
    // The widths and heights differ where the kind allows it, such as 4 × 3, so swapped sizes
    // show. A 1D texture reports a height of 1. The array creator takes no mipmap argument, yet
    // its texture has the flag set.
    const Case cases[] = {
        {"2D", [](int* id) { return qoz_texture_create_2d(0, id, 4, 3, RGBA, false); },
         vyk::TEXTURE_TYPE_2D, 4, 3, false},
        {"2D array", [](int* id) { return qoz_texture_create_2d_array(0, id, 4, 3, 5, RGBA); },
         vyk::TEXTURE_TYPE_2D_ARRAY, 4, 3, true},
        {"1D", [](int* id) { return qoz_texture_create_1d(0, id, 7, RGBA); }, vyk::TEXTURE_TYPE_1D,
         7, 1, false},
        {"cube map", [](int* id) { return qoz_texture_create_cubemap(0, id, 6, RGBA, true); },
         vyk::TEXTURE_TYPE_CUBEMAP, 6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int id = NO_ID;
        ASSERT_EQ(c.create(&id), 1);
        vyk::Texture* made = texture(id);
        EXPECT_EQ(made->get_type(), c.type);
        // A cube map gives its size through get_cubemap_size(), and that one number is checked as
        // both width and height.
        const uint64_t width = c.type == vyk::TEXTURE_TYPE_CUBEMAP ? made->get_cubemap_size()
                                                                    : made->get_width();
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(c.type == vyk::TEXTURE_TYPE_CUBEMAP ? width : made->get_height(), c.height);
        EXPECT_EQ(made->get_pixel_format(), vyk::PIXEL_FORMAT_RGBA_U8);
        EXPECT_EQ(made->get_data_ptr()->gen_mipmaps, c.mipmaps);
        // The manager must know the texture as well as the scene does; lookups by id alone would
        // not show this.
        EXPECT_TRUE(vyk::TextureMgr::get()->has_resource(made));
    }
    // Five layers differ from the side of 2, so the count cannot have been taken from another
    // argument.
    int layers = NO_ID;
    ASSERT_EQ(qoz_texture_create_2d_array(0, &layers, 2, 2, 5, RGB), 1);
    EXPECT_EQ(texture(layers)->get_data_ptr()->get_num_layers(), 5u);

    // Texels of an RGBA 8-bit texture can be set one by one.
    int plane = NO_ID;
    ASSERT_EQ(qoz_texture_create_2d(0, &plane, 2, 2, RGBA, false), 1);
    float red[4] = {255, 0, 0, 255};
    EXPECT_TRUE(texture(plane)->set_texel_2d_v2(1, 1, red));
    // Texel (1, 1) of an image 2 wide starts at byte (1 × 2 + 1) × 4 = 12, where its red value
    // lies.
    EXPECT_EQ(texture(plane)->get_pixmap_u8_ptr()[12], 255);
}

// ---- Render targets and rectangles ----

TEST_F(CapiTextureCreate, RenderTargetTextureTakesTheAttachmentUncompiledAndNotUploaded)
{
    vyk::Renderer* renderer = win->get_renderer();
    // The target is made before the recorder is cleared, so only the calls of the creator are
    // counted below.
    vyk::GpuRenderTarget* target = renderer->gpu_render_target_create_2d(
        win->get_renderer_gpu(), 8, 4, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, true, true, 0);
    ASSERT_NE(target, nullptr);
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    recording->clear_calls();
    int id = NO_ID;
    ASSERT_EQ(qoz_texture_create_2d_from_rt(0, &id, target->getid(), 0), 1);
    ASSERT_NE(texture(id), nullptr);
    // Unlike the other creators in these tests that answer 1, this one leaves the node uncompiled.
    // It sends no pixels either, as they are already in the target.
    EXPECT_FALSE(texture_node(id)->is_compiled());
    EXPECT_EQ(recording->count("texture_load"), 0u);
    const std::vector<vyk::RendererCall> adopted =
        recording->calls_of("texture_2d_init_from_color_render_target");
    ASSERT_EQ(adopted.size(), 1u);
    // The attachment goes into the new texture's own data, which is the second argument of the
    // recorded call.
    EXPECT_EQ(adopted[0].args[1],
              vyk::RecordingRendererBase::arg_text(texture(id)->get_data_ptr()));
}

// A rectangle that cannot be read makes nothing; one that can is read by the renderer into the
// new texture, whose id goes out at once and whose node stays when the renderer refuses.
TEST_F(CapiTextureCreate, SubTextureChecksItsRectangleBeforeMakingAnything)
{
    // The source is 2 × 2, so valid columns and rows are 0 and 1; the rectangles below are
    // measured against that.
    const int source = source_texture();
    struct Case {
        const char* what;
        int source;
        int x, y, width, height;
    };
    // From column 1 a width of 2 would end at 3, past the side of 2, and row 2 is already one past
    // the last. In the last row 1 + INT_MAX does not fit an int, so a check that adds them in int
    // could let the rectangle through.
    const Case refused[] = {
        {"a source id that names nothing", source + 1000, 0, 0, 1, 1},
        {"empty", source, 0, 0, 0, 1},
        {"negative height", source, 0, 0, 1, -1},
        {"negative corner", source, -1, 0, 1, 1},
        {"past the right side", source, 1, 0, 2, 1},
        {"past the top", source, 0, 2, 1, 1},
        {"a side that wraps", source, 1, 1, INT_MAX, INT_MAX},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const size_t before = scene_textures();
        int id = NO_ID;
        EXPECT_EQ(qoz_texture_create_from_sub_texture(0, c.source, &id, c.x, c.y, c.width,
                                                      c.height), 0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(scene_textures(), before);
    }

    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    // Makes the recorder answer that the read failed, which is the one case here where the creator
    // returns 0 and still leaves a node behind.
    recording->set_answer("texture_2d_read_sub_pixmap", false);
    const size_t before = scene_textures();
    int id = NO_ID;
    // Takes the right column, both rows. It fits the source, so the 0 comes from the renderer's
    // answer and not from the rectangle check.
    EXPECT_EQ(qoz_texture_create_from_sub_texture(0, source, &id, 1, 0, 1, 2), 0);
    ASSERT_NE(id, NO_ID) << "kept: the id goes out before the pixels move";
    ASSERT_NE(texture(id), nullptr);
    // The node stays uncompiled because its pixels never arrived.
    EXPECT_FALSE(texture_node(id)->is_compiled());
    EXPECT_EQ(scene_textures(), before + 1);
    const std::vector<vyk::RendererCall> reads = recording->calls_of("texture_2d_read_sub_pixmap");
    ASSERT_EQ(reads.size(), 1u);
    using R = vyk::RecordingRendererBase;
    // The source's data comes first, then the new texture's, then x, y, width and height as text.
    // Swapping the first two would read in the wrong direction.
    EXPECT_EQ(reads[0].args, (std::vector<std::string>{
                                 R::arg_text(texture(source)->get_data_ptr()),
                                 R::arg_text(texture(id)->get_data_ptr()), "1", "0", "1", "2"}));

    recording->set_answer("texture_2d_read_sub_pixmap", true);
    int read = NO_ID;
    // The rectangle is the whole source, so one that ends exactly on its sides has to be accepted.
    EXPECT_EQ(qoz_texture_create_from_sub_texture(0, source, &read, 0, 0, 2, 2), 1);
    EXPECT_NE(read, NO_ID);
    // The rectangle and source are valid here, so only the unknown window can cause the refusal.
    EXPECT_EQ(qoz_texture_create_from_sub_texture(win->getid() + 1000, source, &read, 0, 0, 1, 1),
              0);
}

// ---- Loaders beside the creators ----

TEST_F(CapiTextureCreate, ArrayLayerLoadsIntoItsLayerAndLogsALayerItCannotTake)
{
    // Three layers, so the valid indices are 0 to 2 and the failing load further down asks for 3,
    // the first one past the end.
    int id = NO_ID;
    ASSERT_EQ(qoz_texture_create_2d_array(0, &id, 2, 2, 3, RGBA), 1);
    const std::string a = scene_dir + "tex/a.tga";
    ErrorLog log;
    EXPECT_EQ(qoz_texture_load_texture_2d_array_layer_from_file(0, id, 1, a.c_str()), 1);
    vyk::TextureData* data = texture(id)->get_data_ptr();
    // A layer of 2 × 2 RGBA texels is 16 bytes, compared with the picture as it was written. Layer
    // 1 is used, so a loader that ignored the index and filled layer 0 would be noticed.
    EXPECT_EQ(std::vector<unsigned char>(data->get_layer_pixmap_u8_ptr(1),
                                         data->get_layer_pixmap_u8_ptr(1) + 16),
              std::vector<unsigned char>(std::begin(TEXELS), std::end(TEXELS)));
    // Loading a layer renames the whole texture after the file and records its path, although only
    // one layer came from it.
    EXPECT_EQ(texture(id)->copy_name(), a);
    EXPECT_STREQ(texture(id)->get_filename(), a.c_str());
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(qoz_texture_load_texture_2d_array_layer_from_file(0, id, 3, a.c_str()), 0);
    // The earlier success logged nothing, so the capture holds just this one line.
    EXPECT_EQ(log.lines(),
              Lines{"***Texture 2D array loading failed (" + a + ") for layer 3"});
    EXPECT_NE(texture(id), nullptr) << "the texture stays";

    // A second capture, so the line from layer 3 is not counted. The empty name, the null name and
    // the unknown texture are refused without a word, unlike the layer out of range.
    ErrorLog quiet;
    EXPECT_EQ(qoz_texture_load_texture_2d_array_layer_from_file(0, id, 0, ""), 0);
    EXPECT_EQ(qoz_texture_load_texture_2d_array_layer_from_file(0, id, 0, nullptr), 0);
    EXPECT_EQ(qoz_texture_load_texture_2d_array_layer_from_file(0, id + 1000, 0, a.c_str()), 0);
    EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(CapiTextureCreate, CodecNameHoldsForEveryLaterLoadWhateverTheWindowId)
{
    vyk::TextureMgr* manager = vyk::TextureMgr::get();
    // The window id names nothing and the answer is still 1: the name is set on the texture
    // manager, whatever window is passed.
    EXPECT_EQ(qoz_texture_set_current_image_codec_name(win->getid() + 1000, "tinyexr"), 1);
    EXPECT_STREQ(manager->get_current_image_codec_name(), "tinyexr");
    // The fallback codec still reads the PNG.
    int id = NO_ID;
    EXPECT_EQ(qoz_texture_create_from_file(0, &id, "tex/a.tga", RGBA, false, 0, 0, 0, 0), 1);
    // Sets the name back to stb, which also shows that a later call replaces the earlier one.
    EXPECT_EQ(qoz_texture_set_current_image_codec_name(0, "stb"), 1);
    EXPECT_STREQ(manager->get_current_image_codec_name(), "stb");
}

}  // namespace

}  // namespace capi_texture_create_test
