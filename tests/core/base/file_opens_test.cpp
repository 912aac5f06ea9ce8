// Every open of a file by name in the program's code, listed. A file read by a name from
// outside goes through vyk::utils::open_regular_file and its kin (core/base/utils.h), which
// read only regular files and never wait on a named pipe; any other open call is listed below
// with the reason it may stay. A new call of any of the opening functions fails this test until
// it goes through those functions or joins the list with its reason.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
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
};

const char* const SYSTEM_OPENS[] = {"open", "open64", "openat", "creat"};

// An open call that stays, with its reason. `count` is how many the file holds: one more in a
// listed file fails as a new one would.
struct Kept {
    const char* file;
    const char* opener;
    int count;
    const char* reason;
};

const Kept KEPT[] = {
    {"core/base/utils_files.cpp", "open", 1,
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
    {"core/base/log.cpp", "ofstream", 1, "writes the log"},
    {"core/mesh/mesh_export.cpp", "fopen", 1, "writes an exported mesh"},
    {"host/scene/binary_scene_file.cpp", "fopen", 1, "writes an exported binary scene"},
    {"host/capi/capi_utils_data_dylib.cpp", "fopen", 1, "writes a converted file"},
    {"core/base/replace_file.cpp", "open", 2,
     "writes a file beside its name and flushes the file it renamed over it"},
    {"core/base/socket_owner.cpp", "ifstream", 1,
     "reads the kernel's socket tables under /proc, files the kernel makes"},
    {"app/utils.cpp", "fopen", 1, "appends to the score file"},
    {"app/main.cpp", "fopen", 1, "empties the scene-initialisation log when a run starts"},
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

// How many times each opener is used in the code: a call, or for the stream types a mention.
std::map<std::string, int> openers_in(const std::string& code)
{
    const std::set<std::string> openers(std::begin(OPENERS), std::end(OPENERS));
    const std::set<std::string> system_opens(std::begin(SYSTEM_OPENS), std::end(SYSTEM_OPENS));
    std::map<std::string, int> found;
    size_t i = 0;
    while (i < code.size()) {
        if (!is_word_char(code[i]) || (i > 0 && is_word_char(code[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < code.size() && is_word_char(code[end]))
            ++end;
        const std::string word = code.substr(i, end - i);
        i = end;
        if (!openers.count(word))
            continue;
        size_t after = end;
        while (after < code.size() && std::isspace(static_cast<unsigned char>(code[after])))
            ++after;
        const bool called = after < code.size() && code[after] == '(';
        const bool stream_type = word.find("stream") != std::string::npos ||
                                 word.find("filebuf") != std::string::npos;
        if (system_opens.count(word)) {
            // A system call names an access mode; a method of that name does not.
            const std::string arguments = called ? arguments_at(code, after) : "";
            if (arguments.find("O_RDONLY") == std::string::npos &&
                arguments.find("O_WRONLY") == std::string::npos &&
                arguments.find("O_RDWR") == std::string::npos && word != "creat")
                continue;
        } else if (!called && !stream_type) {
            continue;
        }
        ++found[word];
    }
    return found;
}

TEST(FileOpensTest, EveryOpenOfAFileByNameGoesThroughTheRegularFileReaderOrIsListed)
{
    const std::string root = std::string(ZORVANE_SOURCE_DIR) + "/";
    std::vector<std::string> files;
    for (const char* folder : PROGRAM_FOLDERS)
        list_sources(root, folder, &files);
    ASSERT_GT(files.size(), 500u) << "the program's sources are not where they were looked for";

    std::map<std::pair<std::string, std::string>, int> kept;
    for (const Kept& k : KEPT)
        kept[{k.file, k.opener}] = k.count;
    std::map<std::pair<std::string, std::string>, int> found;
    for (const std::string& file : files)
        for (const auto& use : openers_in(code_of(read_text(root + file))))
            found[{file, use.first}] = use.second;

    for (const auto& use : found) {
        const auto listed = kept.find(use.first);
        EXPECT_TRUE(listed != kept.end() && listed->second == use.second)
            << use.first.first << " opens files with " << use.first.second << " "
            << use.second << " time(s)"
            << (listed == kept.end() ? ""
                                     : " where " + std::to_string(listed->second) + " are listed")
            << ": read a file by name through vyk::utils::open_regular_file, read_regular_file "
               "or is_regular_file (core/base/utils.h), or list the call here with its reason";
    }
    for (const Kept& k : KEPT)
        EXPECT_TRUE(found.count({k.file, k.opener}))
            << k.file << " no longer calls " << k.opener << ": take it off the list";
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
    const std::map<std::string, int> expected = {
        {"open", 1}, {"fopen", 1}, {"ifstream", 1}, {"dlopen", 1}};
    EXPECT_EQ(openers_in(code_of(text)), expected);
}

}  // namespace

}  // namespace file_opens_test
