// Every open of a file by name in the program's code, listed. A file read by a name from
// outside goes through vyk::utils::open_regular_file and its kin (core/base/regular_file.h),
// which read only regular files and never wait on a named pipe. A file written whole goes through
// vyk::utils::replace_file and its kin (core/base/replace_file.h), which write it beside its name
// and rename it over the name, and only over a regular file; a file that grows as things happen
// (a log, the score file) through open_regular_file_to_append (core/base/append_file.h). Any
// other call that opens or replaces a file by name is listed below with the reason it may stay:
// a new one fails this test until it goes through those functions or joins a list.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace file_opens_test {

namespace {

// The program's own code; tests, benchmarks, fuzzers and tools are not the program.
const char* const PROGRAM_FOLDERS[] = {"app", "core", "host", "platform", "plugins"};

// The functions and types that open a file by its name, in the program's libraries and in the
// libraries it uses. `open`-like calls of the system count only with an access flag among their
// arguments: the name alone is also the name of many methods.
const char* const OPENERS[] = {
    // C and POSIX
    "fopen", "fopen64", "freopen", "open", "open64", "openat", "creat",
    // C++ streams
    "ifstream", "ofstream", "fstream", "basic_ifstream", "basic_ofstream", "basic_fstream",
    "filebuf", "basic_filebuf",
    // The dynamic loader
    "dlopen", "dlmopen",
    // Libraries that take a file's name
    "FT_New_Face", "FT_Attach_File", "avformat_open_input", "avio_open", "avio_open2",
    "unzOpen", "unzOpen64", "unzOpen2", "unzOpen2_64", "zipOpen", "zipOpen64", "ReadFile",
    "LoadObj", "LoadFile", "stbi_load", "stbi_load_16", "stbi_loadf", "stbi_info",
    "stbi_is_hdr", "LoadEXR", "LoadEXRImageFromFile", "ParseEXRHeaderFromFile",
    "ParseEXRVersionFromFile", "luaL_loadfile", "luaL_loadfilex", "luaL_dofile",
    "PyRun_SimpleFile", "PyRun_SimpleFileEx", "PyRun_File", "PyRun_FileEx", "SDL_RWFromFile",
    "SDL_LoadBMP", "SDL_LoadWAV", "ImFileOpen", "LoadIniSettingsFromDisk",
    "lib3ds_file_open", "aiImportFile", "aiImportFileEx",
    // Writers that take a name: each writes or replaces whatever holds it.
    "stbi_write_png", "stbi_write_bmp", "stbi_write_tga", "stbi_write_jpg", "stbi_write_hdr",
    "SDL_SaveBMP", "SaveIniSettingsToDisk", "SaveEXR", "SaveEXRImageToFile",
    "lib3ds_file_save", "aiExportScene", "aiExportSceneEx", "rename", "renameat", "renameat2",
    // A name given to ImGui, which then reads and writes that file by opens of its own.
    "IniFilename", "LogFilename",
};

const char* const SYSTEM_OPENS[] = {"open", "open64", "openat", "creat"};

// Openers whose mode text says whether they write: "w", "a" or "+" in it.
const char* const MODE_OPENERS[] = {"fopen", "fopen64", "freopen", "ImFileOpen",
                                    "SDL_RWFromFile"};

// Openers that only ever write, or may: streams that can write, archives made, renames.
const char* const WRITING_OPENERS[] = {
    "ofstream", "fstream", "basic_ofstream", "basic_fstream", "filebuf", "basic_filebuf",
    "creat", "zipOpen", "zipOpen64", "stbi_write_png", "stbi_write_bmp", "stbi_write_tga",
    "stbi_write_jpg", "stbi_write_hdr", "SDL_SaveBMP", "SaveIniSettingsToDisk", "SaveEXR",
    "SaveEXRImageToFile", "lib3ds_file_save", "aiExportScene", "aiExportSceneEx", "rename",
    "renameat", "renameat2", "IniFilename", "LogFilename",
};

// The access flags with which an open writes.
const char* const WRITE_FLAGS[] = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND",
                                   "AVIO_FLAG_WRITE"};

// An open call that stays, with its reason. `count` is how many the file holds: one more in a
// listed file fails as a new one would.
struct Kept {
    const char* file;
    const char* opener;
    int count;
    const char* reason;
};

// Opens that read.
const Kept KEPT[] = {
    {"core/base/regular_file.cpp", "open", 1,
     "the reader of files by name itself: it looks at the name, opens it without waiting and "
     "looks at the descriptor"},
    {"core/base/utils_zip.cpp", "unzOpen2_64", 1,
     "opens the archive through open_regular_file, handed over as the archive's open function"},
    {"core/loaders/loader_3d_obj_v2.cpp", "LoadObj", 1,
     "the parser's stream form: the bytes come from read_regular_file, the material files "
     "through its reader"},
    {"plugins/assimp/loader_3d_assimp.cpp", "ReadFile", 1,
     "Assimp opens through plugin_common::RegularFileIOSystem, set on the importer"},
    {"plugins/fbx/fbx_layer/fbx_importer.cpp", "ReadFile", 1,
     "Assimp opens through plugin_common::RegularFileIOSystem, set on the importer"},
    {"plugins/ffmpeg/audio_video_block.cpp", "avformat_open_input", 1,
     "FFmpeg takes only a name: the name is checked with is_regular_file just before, or the "
     "block brings its own input"},
    {"plugins/fmod/fmod_layer/file_decoder.cpp", "avformat_open_input", 1,
     "FFmpeg takes only a name: the name is checked with is_regular_file just before, or the "
     "decoder brings its own input"},
    {"host/capi/capi_datalib.cpp", "dlopen", 1,
     "the loader takes only a name: the name is checked with is_regular_file just before"},
    {"host/capi/capi_utils_dylib.cpp", "dlopen", 1,
     "the loader takes only a name: a name with a folder is checked with is_regular_file just "
     "before, a bare name is looked for in the system's library folders"},
    {"core/foundation/plugin_mgr.cpp", "dlopen", 1,
     "the program's own plug-ins, from the program's folder"},
    {"plugins/common/deferred_library.cpp", "dlopen", 1,
     "a plug-in's own work library, beside the plug-in"},
    {"plugins/opencl/opencl_plugin_impl.cpp", "dlopen", 1,
     "the system's OpenCL library, by its fixed name"},
    {"plugins/python27/kmod_python27.cpp", "dlopen", 1,
     "RTLD_NOLOAD: takes a library already loaded, opens no file"},
    {"plugins/python27/py_thread_grace.cpp", "dlopen", 1,
     "RTLD_NOLOAD: takes a library already loaded, opens no file"},
    {"platform/platform_gl_driver.cpp", "dlopen", 1,
     "RTLD_NOLOAD: takes a library already loaded, opens no file"},
    {"core/base/socket_owner.cpp", "ifstream", 1,
     "reads the kernel's socket tables under /proc, files the kernel makes"},
};

// Opens that write or replace a file by name. Only the writers themselves belong here, and a
// library's writer that takes a name, handed the new file the whole-file writer made.
const Kept KEPT_WRITES[] = {
    {"core/base/replace_file.cpp", "open", 1,
     "the whole-file writer itself: makes the new file beside the name, where nothing was"},
    {"core/base/replace_file.cpp", "rename", 1,
     "the whole-file writer itself: renames the new file over a regular file or nothing"},
    {"core/base/append_file.cpp", "open", 2,
     "the opener of growing files itself: makes the file where nothing was, or opens a regular "
     "file without waiting and looks at the descriptor"},
    {"core/gpu/jpeg_writer.cpp", "stbi_write_jpg", 1,
     "the JPEG codec's encoder takes a name: the texture manager hands it the new file of "
     "replace_file, which it only writes over"},
};

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool is_source(const std::string& name)
{
    for (const char* end : {".cpp", ".h", ".c", ".cc", ".hpp", ".inc", ".def"}) {
        const std::string ending(end);
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

void list_sources(const std::string& root, const std::string& folder,
                  std::vector<std::string>* files)
{
    DIR* dir = opendir((root + folder).c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        const std::string relative = folder + "/" + name;
        struct stat info;
        if (stat((root + relative).c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            list_sources(root, relative, files);
        else if (S_ISREG(info.st_mode) && is_source(name))
            files->push_back(relative);
    }
}

// The code alone: comments, strings, characters and the names of included headers become
// blanks, line breaks stay.
std::string code_of(const std::string& text)
{
    std::string code(text.size(), ' ');
    size_t i = 0;
    auto blank_to = [&](size_t end) {
        for (; i < end && i < text.size(); ++i)
            if (text[i] == '\n')
                code[i] = '\n';
    };
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const bool line_start = i == 0 || text[i - 1] == '\n';
        if (line_start && text.compare(i, 8, "#include") == 0) {
            // A header's name is no use of what it declares.
            blank_to(text.find('\n', i));
        } else if (c == '/' && next == '/') {
            blank_to(text.find('\n', i));
        } else if (c == '/' && next == '*') {
            const size_t end = text.find("*/", i + 2);
            blank_to(end == std::string::npos ? text.size() : end + 2);
        } else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(text[i - 1]))) {
            const size_t open = text.find('(', i + 2);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            blank_to(end == std::string::npos ? text.size() : end + close.size());
        } else if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != c && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            blank_to(end + 1);
        } else {
            code[i] = c;
            ++i;
        }
    }
    return code;
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text of the parentheses that open at `at`, nested ones included.
std::string arguments_at(const std::string& code, size_t at)
{
    int depth = 0;
    for (size_t i = at; i < code.size(); ++i) {
        if (code[i] == '(')
            ++depth;
        else if (code[i] == ')' && --depth == 0)
            return code.substr(at, i - at + 1);
    }
    return code.substr(at);
}

// The arguments of a call, its parentheses taken off, split where a comma is not nested.
std::vector<std::string> top_level_arguments(const std::string& arguments)
{
    std::vector<std::string> split(1);
    int depth = 0;
    for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        const char c = arguments[i];
        depth += c == '(' || c == '[' || c == '{' ? 1 : c == ')' || c == ']' || c == '}' ? -1 : 0;
        if (c == ',' && depth == 0)
            split.emplace_back();
        else
            split.back() += c;
    }
    return split;
}

bool holds_any(const std::string& text, const char* const* words, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (text.find(words[i]) != std::string::npos)
            return true;
    return false;
}

// A mode text that writes: "w", "a" or "+" in it. A mode that is not a text is taken as one
// that writes: the scan cannot tell.
bool mode_writes(const std::string& mode)
{
    const size_t open = mode.find('"');
    const size_t close = open == std::string::npos ? open : mode.find('"', open + 1);
    if (close == std::string::npos)
        return true;
    return mode.substr(open, close - open).find_first_of("wa+") != std::string::npos;
}

// What ImGui is given after "IniFilename =": nothing (null) keeps it from opening any file.
bool assigns_a_name(const std::string& code, size_t after)
{
    if (after >= code.size() || code[after] != '=' ||
        (after + 1 < code.size() && code[after + 1] == '='))
        return false;
    const size_t end = code.find(';', after);
    std::string value;
    for (size_t i = after + 1; i < std::min(end, code.size()); ++i)
        if (!std::isspace(static_cast<unsigned char>(code[i])))
            value += code[i];
    return value != "nullptr" && value != "NULL" && value != "0";
}

// One use of an opener: its name and whether it writes.
using Use = std::pair<std::string, bool>;

// How many times each opener is used in the text's code, by whether it reads or writes: a call,
// for the stream types a mention, for ImGui's file names an assignment. `text` is the source as
// it is; its strings give the modes.
std::map<Use, int> openers_in(const std::string& text)
{
    const std::string code = code_of(text);
    const std::set<std::string> openers(std::begin(OPENERS), std::end(OPENERS));
    const std::set<std::string> system_opens(std::begin(SYSTEM_OPENS), std::end(SYSTEM_OPENS));
    const std::set<std::string> mode_openers(std::begin(MODE_OPENERS), std::end(MODE_OPENERS));
    const std::set<std::string> writing(std::begin(WRITING_OPENERS), std::end(WRITING_OPENERS));
    std::map<Use, int> found;
    size_t i = 0;
    while (i < code.size()) {
        if (!is_word_char(code[i]) || (i > 0 && is_word_char(code[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < code.size() && is_word_char(code[end]))
            ++end;
        const size_t start = i;
        const std::string word = code.substr(start, end - start);
        i = end;
        if (!openers.count(word))
            continue;
        size_t after = end;
        while (after < code.size() && std::isspace(static_cast<unsigned char>(code[after])))
            ++after;
        const bool called = after < code.size() && code[after] == '(';
        const bool stream_type = word.find("stream") != std::string::npos ||
                                 word.find("filebuf") != std::string::npos;
        // The code's span of the arguments; the text's, strings included, over the same span.
        const std::string arguments = called ? arguments_at(code, after) : "";
        const std::string as_written = text.substr(after, arguments.size());
        const std::vector<std::string> each = top_level_arguments(as_written);
        bool writes = writing.count(word) > 0;
        if (word == "IniFilename" || word == "LogFilename") {
            if (!assigns_a_name(code, after))
                continue;
        } else if (system_opens.count(word)) {
            // A system call names an access mode, or is called as the global one; a method of
            // that name does neither. Flags the scan cannot see may write.
            const bool global = start >= 2 && code.compare(start - 2, 2, "::") == 0 &&
                                (start < 3 || !is_word_char(code[start - 3]));
            const bool mode_seen = arguments.find("O_RDONLY") != std::string::npos ||
                                   arguments.find("O_WRONLY") != std::string::npos ||
                                   arguments.find("O_RDWR") != std::string::npos;
            if (!mode_seen && !(global && called) && word != "creat")
                continue;
            writes = writes || !mode_seen ||
                     holds_any(arguments, WRITE_FLAGS, std::size(WRITE_FLAGS));
        } else if (word == "rename") {
            // The C library's rename takes two names; a node's rename takes one.
            if (!called || each.size() != 2)
                continue;
        } else if (!called && !stream_type) {
            continue;
        } else if (mode_openers.count(word)) {
            writes = each.size() < 2 || mode_writes(each[1]);
        } else if (word == "avio_open" || word == "avio_open2") {
            writes = holds_any(arguments, WRITE_FLAGS, std::size(WRITE_FLAGS));
        }
        ++found[{word, writes}];
    }
    return found;
}

// Each use of the program's code against its list: one not listed, or more than listed, fails
// with `advice`, and so does a listed one no longer there.
void expect_listed(const std::map<std::pair<std::string, std::string>, int>& found,
                   const Kept* kept_begin, const Kept* kept_end, const std::string& advice)
{
    std::map<std::pair<std::string, std::string>, int> kept;
    for (const Kept* k = kept_begin; k != kept_end; ++k)
        kept[{k->file, k->opener}] = k->count;
    for (const auto& use : found) {
        const auto listed = kept.find(use.first);
        EXPECT_TRUE(listed != kept.end() && listed->second == use.second)
            << use.first.first << " opens files with " << use.first.second << " "
            << use.second << " time(s)"
            << (listed == kept.end() ? ""
                                     : " where " + std::to_string(listed->second) + " are listed")
            << ": " << advice;
    }
    for (const Kept* k = kept_begin; k != kept_end; ++k)
        EXPECT_TRUE(found.count({k->file, k->opener}))
            << k->file << " no longer calls " << k->opener << ": take it off the list";
}

// Every use of an opener in the program's sources, by file and opener, for reading or writing.
std::map<std::pair<std::string, std::string>, int> program_uses(bool writes)
{
    const std::string root = std::string(ZORVANE_SOURCE_DIR) + "/";
    std::vector<std::string> files;
    for (const char* folder : PROGRAM_FOLDERS)
        list_sources(root, folder, &files);
    EXPECT_GT(files.size(), 500u) << "the program's sources are not where they were looked for";
    std::map<std::pair<std::string, std::string>, int> found;
    for (const std::string& file : files)
        for (const auto& use : openers_in(read_text(root + file)))
            if (use.first.second == writes)
                found[{file, use.first.first}] = use.second;
    return found;
}

TEST(FileOpensTest, EveryOpenOfAFileByNameGoesThroughTheRegularFileReaderOrIsListed)
{
    expect_listed(program_uses(false), std::begin(KEPT), std::end(KEPT),
                  "read a file by name through vyk::utils::open_regular_file, "
                  "read_regular_file or is_regular_file (core/base/regular_file.h), or list the call "
                  "here with its reason");
}

// A whole file written by an open of its own would replace, or write into, whatever holds the
// name (a device, a named pipe, a link's far end) and leave a half-written file when it fails.
TEST(FileOpensTest, EveryWriteOfAFileByNameGoesThroughTheWritersOrIsListed)
{
    expect_listed(program_uses(true), std::begin(KEPT_WRITES), std::end(KEPT_WRITES),
                  "write a whole file through vyk::utils::replace_file, replace_file_stream or "
                  "replace_file_content (core/base/replace_file.h), and a file that grows "
                  "through vyk::utils::open_regular_file_to_append (core/base/append_file.h)");
}

// The scan itself: what it counts and what it leaves.
TEST(FileOpensTest, TheScanCountsCallsAndStreamsButNotCommentsStringsOrMethods)
{
    const std::string text =
        "#include <fstream>\n"
        "// fopen(\"a\", \"r\") in a comment\n"
        "/* std::ifstream in a block */\n"
        "const char* s = \"dlopen(x)\";\n"
        "char c = '(';\n"
        "bool Log::open(const char* name, bool append);\n"
        "file.open(name);\n"
        "int fd = ::open(path, O_RDONLY | O_CLOEXEC);\n"
        "FILE* f = std::fopen (name, \"rb\");\n"
        "std::ifstream in(name);\n"
        "auto text = R\"(fopen(inside))\";\n"
        "void* h = dlopen(name, RTLD_NOW);\n";
    const std::map<Use, int> expected = {
        {{"open", false}, 1}, {{"fopen", false}, 1}, {{"ifstream", false}, 1},
        {{"dlopen", false}, 1}};
    EXPECT_EQ(openers_in(text), expected);
}

// What makes a use a write: a mode, an access flag, a writing stream, a writer that takes a
// name, a rename of one name to another, a file name handed to ImGui.
TEST(FileOpensTest, TheScanTellsWritesFromReads)
{
    const std::string text =
        "FILE* a = fopen(name, \"ab\");\n"
        "FILE* b = std::fopen(name(\"r\"), \"w+\");\n"
        "FILE* c = fopen(\"data.bin\", \"rb\");\n"
        "FILE* d = fopen(name, mode);\n"
        "int e = open(path, O_WRONLY | O_CREAT, 0666);\n"
        "int f = ::open(path, O_RDONLY | O_NOFOLLOW);\n"
        "std::ofstream g(name);\n"
        "stbi_write_png(name, w, h, 4, pixels, 0);\n"
        "std::rename(from, to);\n"
        "node.rename(*other);\n"
        "io.IniFilename = path;\n"
        "io.IniFilename = nullptr;\n"
        "if (io.LogFilename == path) {}\n"
        "avio_open(&context, url, AVIO_FLAG_WRITE);\n"
        "avio_open(&context, url, AVIO_FLAG_READ);\n"
        "int h = ::open(path, flags);\n"
        "bool Log::open(const char* name, bool append) {}\n";
    const std::map<Use, int> expected = {
        {{"fopen", true}, 3},   {{"fopen", false}, 1},  {{"open", true}, 2},
        {{"open", false}, 1},   {{"ofstream", true}, 1}, {{"stbi_write_png", true}, 1},
        {{"rename", true}, 1},  {{"IniFilename", true}, 1}, {{"avio_open", true}, 1},
        {{"avio_open", false}, 1}};
    EXPECT_EQ(openers_in(text), expected);
}

}  // namespace

}  // namespace file_opens_test
