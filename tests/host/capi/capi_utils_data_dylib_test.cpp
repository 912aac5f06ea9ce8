// Fonts and Lua scripts from a data library through the script API on a window of the
// recording renderer, and files converted to hexadecimal text: what is asked of the library,
// what a refusal leaves behind (nothing), and the exact text the conversion writes.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "core/engine/kernel.h"
#include "core/scene/font.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_font_common.h"
#include "host/capi/capi_utils_data_dylib.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/datalib/request_record.h"
#include "tests/support/names_not_files.h"

namespace capi_utils_data_dylib_test {

namespace {

// Preset for ids handed out. A refusal that wrote anything, even 0, would show against it.
const int NO_ID = -7;
// An id that no window made by these tests is expected to have.
const int NO_WINDOW = 999;

// File names are appended to it directly, so the macro must end with a path separator. The strings
// below are built from it and must stay after it, as constants of one file are initialised from
// top to bottom. The case tables keep pointers into them, which is sound because they live as long
// as the program.
const std::string LIBRARY_FOLDER = ZORVANE_TEST_DATALIB_DIR;
const std::string FULL_LIBRARY = LIBRARY_FOLDER + "datalib_test_all_x64.so";
const std::string NO_BYTES_LIBRARY = LIBRARY_FOLDER + "datalib_test_no_bytes_x64.so";
const std::string MISSING_LIBRARY = LIBRARY_FOLDER + "no_such_library.so";

class CapiDataLibraryUtils : public capitest::StartedCore {
protected:
    // The base class starts the core, which the codecs and the window are then set up on. A failed
    // ASSERT here makes GoogleTest skip the test's body, so the tests may use win and record
    // without checking them again. The record is emptied last, so that each test starts with no
    // requests.
    void SetUp() override
    {
        StartedCore::SetUp();
        // As the engine kernel's start does: the codecs decode the library's page images.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        win = window();
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(record.ready()) << dlerror();
        record.clear();
    }

    // The font nodes the scene and the window list: a refusal leaves both as they were.
    std::pair<size_t, size_t> fonts_listed()
    {
        // First the scene's count, then the window's. Both are compared because a font could be
        // entered in one list and missing from the other.
        return {store->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT),
                win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_FONT)};
    }

    // Keeps only the lines with "Unable" or "***". A case that expects no error therefore allows
    // other lines in the log.
    static std::vector<std::string> font_errors(LogCapture& log)
    {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.find("Unable") != std::string::npos || line.find("***") != std::string::npos)
                found.push_back(line);
        return found;
    }

    // The window's master Lua state, made as a scene's start makes it.
    lua_State* master_state()
    {
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void.
        // Callers that go on to need the state check it for null. The plug-ins come first, then
        // the state.
        EXPECT_TRUE(core->init_window3d_scripting_plugins(win));
        EXPECT_TRUE(core->lua_scripts_init_master_state(win));
        return static_cast<lua_State*>(win->get_master_lua_state());
    }

    qoz::Window3D* win = nullptr;
    // Set to the same path that the tests hand to the script API, whose requests it reports.
    RequestRecord record{FULL_LIBRARY};
};

// ---- Fonts ----

TEST_F(CapiDataLibraryUtils, FontTakesItsDescriptionThenItsPageImageFromTheLibrary)
{
    // page is what the library must be asked for after the description. The call is never given
    // this name; it comes from the font description.
    struct Case {
        const char* resource;
        const char* page;
        bool has_texture;
    };
    const Case cases[] = {
        {"blocks.xml", "blocks.png", true},
        // Read within its size: the font is the same as with its final zero.
        {"blocks_unterminated.xml", "blocks.png", true},
        // Missing from the library: a font without charset texture.
        {"no_image.xml", "absent.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        record.clear();
        // Taken on each pass, because the fonts of earlier passes stay listed.
        const auto before = fonts_listed();
        int id = NO_ID;
        ASSERT_EQ(qoz_utils_bm_font_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, c.resource,
                                                       &id),
                  1);
        const std::string r = c.resource;
        const std::string p = c.page;
        // For "blocks.xml" the whole record is get_size and get_data of blocks.xml, then get_size
        // and get_data of blocks.png. The comparison is exact, so a repeated or additional request
        // fails. An absent page is asked for with the same two requests.
        EXPECT_EQ(record.requests(), "get_size(" + r + ") get_data(" + r + ") get_size(" + p +
                                         ") get_data(" + p + ") ");
        EXPECT_EQ(fonts_listed(), std::make_pair(before.first + 1, before.second + 1));
        vyk::Font* font = qoz::capi::window_font(0, id);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(std::string(font->bm_get_charset_image_filename()), p);
        // The font was made in every case, so a 0 here speaks of the missing charset texture
        // alone.
        int texture_id = NO_ID;
        EXPECT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, &texture_id),
                  c.has_texture ? 1 : 0);
    }
    // The id is optional.
    EXPECT_EQ(qoz_utils_bm_font_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, "blocks.xml",
                                                   nullptr),
              1);
}

TEST_F(CapiDataLibraryUtils, FontThatCannotBeMadeLeavesNoNodeAndOnlyAnUnparsableOneIsLogged)
{
    // Each case spoils one thing and keeps the rest valid, so the zero can be put down to what the
    // case names.
    struct Case {
        const char* what;
        const char* library;
        const char* resource;
        int window_id;
        const char* error;  // the one error logged, or null for none
    };
    const Case cases[] = {
        {"unknown resource", FULL_LIBRARY.c_str(), "absent.xml", 0, nullptr},
        {"no XML", FULL_LIBRARY.c_str(), "not_xml.xml", 0,
         "Unable to load the font (not_xml.xml) from dynlib."},
        {"no page named", FULL_LIBRARY.c_str(), "no_page.xml", 0, nullptr},
        {"page no codec decodes", FULL_LIBRARY.c_str(), "garbage_page.xml", 0, nullptr},
        {"missing library", MISSING_LIBRARY.c_str(), "blocks.xml", 0, nullptr},
        {"library without byte entry points", NO_BYTES_LIBRARY.c_str(), "blocks.xml", 0, nullptr},
        {"null library", nullptr, "blocks.xml", 0, nullptr},
        {"null resource", FULL_LIBRARY.c_str(), nullptr, 0, nullptr},
        {"no such window", FULL_LIBRARY.c_str(), "blocks.xml", NO_WINDOW, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = fonts_listed();
        // A new capture for each case, so that it holds no line from the case before.
        LogCapture log;
        int id = NO_ID;
        EXPECT_EQ(qoz_utils_bm_font_create_from_dynlib(c.window_id, c.library, true, c.resource,
                                                       &id),
                  0);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(fonts_listed(), before);
        // The whole list is compared: a null error stands for an empty list, and a named one must
        // be the only error logged.
        EXPECT_EQ(font_errors(log),
                  c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
}

// ---- Lua scripts ----

TEST_F(CapiDataLibraryUtils, LuaScriptRunsInTheWindowsMasterStateReadWithinItsSize)
{
    // Made before any script runs, and kept to read the globals afterwards: the scripts must have
    // run in this very state for their values to be found.
    lua_State* state = master_state();
    ASSERT_NE(state, nullptr);
    struct Case {
        const char* resource;
        const char* global;
        double value;
    };
    // Each script sets a global of its own, so a value left by an earlier script cannot make a
    // later case pass.
    const Case cases[] = {
        {"set_global.lua", "zorvane_from_library", 42},
        // Without its final zero: a read past the size would run into whatever follows.
        {"unterminated.lua", "zorvane_unterminated", 7},
        // The text ends at its first zero: what follows would not compile.
        {"cut.lua", "zorvane_cut", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        record.clear();
        EXPECT_EQ(qoz_utils_exe_lua_script_dynlib(0, FULL_LIBRARY.c_str(), true, c.resource), 1);
        EXPECT_EQ(record.requests(),
                  std::string("get_size(") + c.resource + ") get_data(" + c.resource + ") ");
        // Pushes the global on the stack, and the pop below takes it off so that the stack does
        // not grow from pass to pass. The type is checked apart because lua_tonumber gives 0 for a
        // value that is no number.
        lua_getglobal(state, c.global);
        EXPECT_TRUE(lua_isnumber(state, -1));
        EXPECT_EQ(lua_tonumber(state, -1), c.value);
        lua_pop(state, 1);
    }
}

TEST_F(CapiDataLibraryUtils, LuaScriptThatCannotRunGivesZero)
{
    // The window gets its Lua state first. Otherwise every case below could give 0 for want of a
    // state, whatever its library or resource.
    ASSERT_NE(master_state(), nullptr);
    struct Case {
        const char* what;
        const char* library;
        const char* resource;
        int window_id;
    };
    const Case cases[] = {
        {"does not compile", FULL_LIBRARY.c_str(), "broken.lua", 0},
        {"unknown resource", FULL_LIBRARY.c_str(), "absent.lua", 0},
        {"missing library", MISSING_LIBRARY.c_str(), "set_global.lua", 0},
        {"null library", nullptr, "set_global.lua", 0},
        {"null resource", FULL_LIBRARY.c_str(), nullptr, 0},
        {"no such window", FULL_LIBRARY.c_str(), "set_global.lua", NO_WINDOW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qoz_utils_exe_lua_script_dynlib(c.window_id, c.library, true, c.resource), 0)
            << c.what;

    // A window without a Lua host.
    qoz::Window3D* bare = window();
    // A second window on which master_state() was never called. The library and the script are
    // ones that run in the other window, so only the missing Lua host is left to refuse them.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(qoz_utils_exe_lua_script_dynlib(bare->getid(), FULL_LIBRARY.c_str(), true,
                                              "set_global.lua"),
              0);
}

// ---- Hexadecimal text ----

std::string as_text(const std::vector<unsigned char>& bytes)
{
    // Built from the range and not from a C string, so zero bytes are kept; counting(0, 16) starts
    // with one.
    return std::string(bytes.begin(), bytes.end());
}

// Consecutive byte values from first on. The cast wraps past 0xFF, but the largest run used here
// just fits: 30 bytes from 0xE2 end at 0xFF.
std::vector<unsigned char> counting(unsigned char first, size_t count)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(first + i));
    return bytes;
}

TEST_F(CapiDataLibraryUtils, ConversionWritesTheCountThenFifteenBytesALineInUpperCaseHex)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string text;
    };
    // A line break follows each full line of 15 bytes and not a shorter last one. So 16 bytes give
    // 00 to 0E, a break, then 0F with nothing after it, while 30 bytes fill two lines and end with
    // a break. An empty file gives the heading alone.
    const Case cases[] = {
        {"16 bytes", counting(0, 16), "\n16 BYTES\n000102030405060708090A0B0C0D0E\n0F"},
        {"empty", {}, "\n0 BYTES\n"},
        {"30 bytes", counting(0xE2, 30),
         "\n30 BYTES\nE2E3E4E5E6E7E8E9EAEBECEDEEEFF0\nF1F2F3F4F5F6F7F8F9FAFBFCFDFEFF\n"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string input = folder.path(std::string(c.what) + ".bin");
        const std::string output = folder.path(std::string(c.what) + ".txt");
        TempFolder::write(input, as_text(c.bytes));
        EXPECT_EQ(qoz_utils_convert_file_to_bin(input.c_str(), output.c_str()), 1) << c.what;
        // Compares the whole content, so a missing or additional line break at the end fails as
        // well.
        EXPECT_EQ(as_text(TempFolder::read(output)), c.text) << c.what;
    }
}

// The file to convert named by a folder, a named pipe, a device or nothing: 0, no output, one
// line naming it, and no wait on the pipe.
TEST_F(CapiDataLibraryUtils, ConversionOfANameThatIsNoRegularFileGivesZeroAndOneLine)
{
    TempFolder folder;
    const std::string output = folder.path("output.txt");
    // Declared after the folder it uses, and so destroyed before it.
    const NamesNotFiles names(folder.path(""), "input.bin");
    for (const NameInPlace& name : names.all()) {
        SCOPED_TRACE(name.kind);
        LogCapture log;
        // Neither 0 nor 1, so a conversion that never gave its answer is not mistaken for a
        // refusal.
        int answer = -1;
        EXPECT_TRUE(returns_without_waiting(name, [&] {
            answer = qoz_utils_convert_file_to_bin(name.path.c_str(), output.c_str());
        }));
        EXPECT_EQ(answer, 0);
        // The output path is shared by all passes, so a file made by one of them would fail this
        // check.
        EXPECT_FALSE(TempFolder::exists(output));
        // Together with the next check: there is one line in all, and it is the one that names the
        // file.
        EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.count_containing("File to convert " + name.path + " could not be read: "),
                  1u);
    }
}

// The file to write named by a folder, a named pipe or a device (a link to /dev/null): 0, what
// the name holds kept, one line naming it, and no wait on the pipe.
TEST_F(CapiDataLibraryUtils, ConversionIntoANameThatIsNoRegularFileGivesZeroAndOneLine)
{
    TempFolder folder;
    const std::string input = folder.path("input.bin");
    TempFolder::write(input, as_text(counting(0, 16)));
    const NamesNotFiles names(folder.path(""), "output.txt");
    for (const NameInPlace& name : names.all()) {
        // A name with nothing behind it is no obstacle to writing: the conversion would simply
        // create the file.
        if (std::string(name.kind) == "missing")
            continue;
        SCOPED_TRACE(name.kind);
        // lstat describes the link itself and not the device it points to. Replacing the link by a
        // regular file would therefore show, as would writing through a new entry of the same
        // name.
        struct stat before;
        ASSERT_EQ(lstat(name.path.c_str(), &before), 0);
        LogCapture log;
        int answer = -1;
        EXPECT_TRUE(returns_without_waiting(name, [&] {
            answer = qoz_utils_convert_file_to_bin(input.c_str(), name.path.c_str());
        }));
        EXPECT_EQ(answer, 0);
        struct stat after;
        ASSERT_EQ(lstat(name.path.c_str(), &after), 0);
        // The mode holds the kind of entry as well as its permissions. With the same inode number
        // it shows that the entry was not removed and made again.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(log.count_containing("Converted file " + name.path + " could not be written: " +
                                       name.reason + "."),
                  1u)
            << ::testing::PrintToString(log.lines());
    }
}

TEST_F(CapiDataLibraryUtils, ConversionThatCannotReadOrWriteWholeGivesZero)
{
    TempFolder folder;
    const std::string input = folder.path("input.bin");
    TempFolder::write(input, as_text(counting(0, 16)));
    const std::string output = folder.path("output.txt");
    // Both paths may be null, which is why they are kept as plain pointers. The strings they point
    // into are declared before the table and outlive it.
    struct Case {
        const char* what;
        const char* input;
        const char* output;
    };
    const std::string missing = folder.path("missing.bin");
    const std::string no_folder = folder.path("no/output.txt");
    // An empty name gives the folder's own path, so this input exists but is no file.
    const std::string directory = folder.path("");
    const Case cases[] = {
        {"missing input", missing.c_str(), output.c_str()},
        {"input is a folder", directory.c_str(), output.c_str()},
        {"output folder missing", input.c_str(), no_folder.c_str()},
        // The bytes meet the full device when the file is closed.
        {"full device", input.c_str(), "/dev/full"},
        {"null input", nullptr, output.c_str()},
        {"null output", input.c_str(), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qoz_utils_convert_file_to_bin(c.input, c.output), 0) << c.what;

    // Must stay the last step, as the core is gone after it. Input and output are both usable
    // here, so the zero can only come from the missing core.
    qoz::Kernel::get()->cleanup();
    EXPECT_EQ(qoz_utils_convert_file_to_bin(input.c_str(), output.c_str()), 0) << "no core";
    // Covers the cases above as well: those given this output path must not have left a file there
    // either.
    EXPECT_FALSE(TempFolder::exists(output));
}

}  // namespace

}  // namespace capi_utils_data_dylib_test
