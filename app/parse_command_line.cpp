// The command-line options: value readers, the two option tables in the order of their tests,
// and the help text.
#include "app/parse_command_line.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/messages_and_menu.h"
#include "app/structures.h"
#include "app/utils.h"
#include "core/foundation/msaa_mode.h"

namespace {

// ---- Value readers ----
// Each takes the text right after the option's name. A value is read only when "=" follows the
// name directly.

constexpr size_t kWordLimit = 127;
constexpr size_t kTextLimit = 1023;
constexpr size_t kVulkanTextLimit = 2047;

// "=" and a signed decimal integer, blanks before it skipped; false when no digit follows.
bool read_int(const char* after, int* value)
{
    return *after == '=' && ParseDecimalInt(after + 1, value);
}

// An integer read into a local that starts at `preset`.
int read_int_or(const char* after, int preset)
{
    read_int(after, &preset);
    return preset;
}

// One word: blanks before it skipped, ended by the next blank, at most kWordLimit characters
// (the rest of a longer word is dropped). Empty when there is none.
std::string word_at(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    size_t length = 0;
    while (p[length] && !std::isspace(static_cast<unsigned char>(p[length])))
        ++length;
    return std::string(p, length < kWordLimit ? length : kWordLimit);
}

// "=" and one word.
std::string read_word(const char* after)
{
    return *after == '=' ? word_at(after + 1) : std::string();
}

// The characters up to the closing quote, the end of the line or the limit.
std::string read_quoted(const char* start, size_t limit)
{
    size_t length = 0;
    while (length < limit && start[length] && start[length] != '"')
        ++length;
    return std::string(start, length);
}

// For names that end at "=": the one character after it is taken as the opening quote,
// whatever it is (kept: an unquoted path loses its first character).
std::string read_quoted_after_any(const char* after, size_t limit)
{
    return read_quoted(*after ? after + 1 : after, limit);
}

// There are no names for the copy usages (codes 3 and 6).
struct BufferUsage {
    const char* name;
    uint32_t code;
};
const BufferUsage kBufferUsages[] = {
    {"GL_STATIC_DRAW", 1}, {"GL_STATIC_READ", 2}, {"GL_DYNAMIC_DRAW", 4},
    {"GL_DYNAMIC_READ", 5}, {"GL_STREAM_DRAW", 7}, {"GL_STREAM_READ", 8},
};

void read_buffer_usage(const char* after, uint32_t* usage)
{
    std::string word = read_word(after);
    for (const BufferUsage& entry : kBufferUsages) {
        if (word == entry.name) {
            *usage = entry.code;
            return;
        }
    }
}

void read_gl_flag(const char* after, int* field)
{
    int value = read_int_or(after, 0);
    if (value == 0 || value == 1)
        *field = value;
}

void read_positive(const char* after, int* field)
{
    int value = read_int_or(after, 0);
    if (value > 0)
        *field = value;
}

void read_tess_level(const char* after, float* field)
{
    int value = read_int_or(after, 0);
    if (value >= 1 && value <= 64)
        *field = static_cast<float>(value);
}

// ---- Option tables ----

struct Option {
    const char* name;
    void (*apply)(const char* after);
};

// The first place the name begins outside a double-quoted value. A name inside another word
// still counts (kept: /benchmark_log_score switches /benchmark on), but the text between quotes
// is a path or a list that the user wrote as a value: a scene in a folder named "msaa_tests"
// must not turn the /msaa that follows it off.
const char* find_outside_quotes(const char* line, const char* name)
{
    const size_t length = std::strlen(name);
    bool quoted = false;
    for (const char* p = line; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (!quoted && std::strncmp(p, name, length) == 0)
            return p;
    }
    return nullptr;
}

void apply(const Option* options, size_t count, const char* line)
{
    if (!line)
        return;
    for (size_t i = 0; i < count; ++i) {
        const char* found = find_outside_quotes(line, options[i].name);
        if (found)
            options[i].apply(found + std::strlen(options[i].name));
    }
}

const Option kTraceOptions[] = {
    {"/tl",
     [](const char* v) {
         int level = read_int_or(v, 0);
         if (level >= 1 && level <= 4)
             G.trace_level = level;
     }},
    {"/notraces", [](const char*) { G.enable_traces = false; }},
    {"/console_output", [](const char*) { G.console_output = true; }},
    {"/no_console_output", [](const char*) { G.console_output = false; }},
};

// Accepted and changing nothing: the line is not searched for them, but they belong to the
// options the program takes, so the list of those stays whole.
const char* const kIgnoredOptions[] = {
    "/nogui",
    "/no_menubar",
    "/osx_hdpi",
    "/log_temperature",
    "/polling_interval_micro_sec",
    "/update_gpu_data",
    "/print_num_frames_console",
    "/amd_no_discrete_gpu",
    "/glmajor",
    "/glminor",
    "/boxes_transparency",
    "/x_display_name",
    "/disable_quit_button",
    "/demo_dylib_filename=\"",
    "/demo_dylib_name=",
};

const Option kOptions[] = {
    // The name ends with the opening quote: without it the option is not found.
    {"/demofile=\"", [](const char* v) { G.demofile = read_quoted(v, kTextLimit); }},
    // The size of every window, also when no number was read.
    {"/width",
     [](const char* v) {
         read_int(v, &G.window_width);
         G.width = G.window_width;
     }},
    {"/height",
     [](const char* v) {
         read_int(v, &G.window_height);
         G.height = G.window_height;
     }},
    {"/fullscreen",
     [](const char*) {
         G.fullscreen = true;
         G.fullscreen_override = true;
     }},
    {"/nofullscreen",
     [](const char*) {
         G.fullscreen = false;
         G.fullscreen_override = true;
     }},
    // Also found inside /benchmark_duration_ms, /benchmark_log_score and
    // /benchmark_display_score_box, which therefore switch benchmark mode on.
    {"/benchmark", [](const char*) { G.benchmark = true; }},
    {"/scripting_error_level_high", [](const char*) { G.scripting_error_level_high = 1; }},
    {"/sw_renderer",
     [](const char* v) {
         int value = read_int_or(v, -1);
         G.sw_renderer = (value == 0 || value == 1) ? value : -1;
     }},
    {"/x_offset", [](const char* v) { read_int(v, &G.window_offset_x); }},
    {"/y_offset", [](const char* v) { read_int(v, &G.window_offset_y); }},
    {"/antialiasing", [](const char* v) { G.msaa = vyk::msaa_name(read_int_or(v, 0)); }},
    {"/msaa", [](const char* v) { G.msaa = vyk::msaa_name(read_int_or(v, 0)); }},
    {"/start_tcpip_server", [](const char*) { G.start_tcpip_server = true; }},
    {"/threaded_rendering", [](const char*) { G.threaded_rendering = true; }},
    {"/glinfo", [](const char*) { G.glinfo = true; }},
    {"/noglinfo", [](const char*) { G.glinfo = false; }},
    {"/gl_core_profile", [](const char* v) { read_gl_flag(v, &G.gl_core_profile); }},
    {"/gl_debug_profile", [](const char* v) { read_gl_flag(v, &G.gl_debug_profile); }},
    {"/gl_color_bits", [](const char* v) { read_positive(v, &G.gl_color_bits); }},
    {"/gl_depth_bits", [](const char* v) { read_positive(v, &G.gl_depth_bits); }},
    {"/tess_level_outer", [](const char* v) { read_tess_level(v, &G.tess_level_outer); }},
    {"/tess_level_inner", [](const char* v) { read_tess_level(v, &G.tess_level_inner); }},
    {"/vbo_usage", [](const char* v) { read_buffer_usage(v, &G.vbo_usage); }},
    {"/ibo_usage", [](const char* v) { read_buffer_usage(v, &G.ibo_usage); }},
    // Tested after /benchmark: a duration of 0 or less switches benchmark mode off again.
    {"/benchmark_duration_ms",
     [](const char* v) {
         read_int(v, &G.benchmark_duration_ms);
         G.benchmark = G.benchmark_duration_ms > 0;
     }},
    {"/benchmark_log_score", [](const char*) { G.benchmark_log_score = true; }},
    {"/benchmark_display_score_box", [](const char*) { G.benchmark_display_score_box = true; }},
    {"/disable_opengl_support_check", [](const char*) { G.opengl_support_check = false; }},
    // /noload_plugin_<key> for each plug-in file that has a load flag.
#define QOZAPP_NOLOAD_OPTION_FLAG(key) \
    {"/noload_plugin_" #key, [](const char*) { G.load_plugin_##key = false; }},
#define QOZAPP_NOLOAD_OPTION_ALWAYS(key)
#define VYK_PLUGIN_FILE(key, file, folder, kind, load, flag, ready) QOZAPP_NOLOAD_OPTION_##flag(key)
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_FILE
#undef QOZAPP_NOLOAD_OPTION_FLAG
#undef QOZAPP_NOLOAD_OPTION_ALWAYS
    {"/log_framerate", [](const char*) { G.log_framerate = true; }},
    {"/no_online_check", [](const char*) { G.check_version = false; }},
    {"/logfile_suffix=",
     [](const char* v) {
         std::string word = word_at(v);
         if (!word.empty())
             G.logfile_suffix = word;
     }},
    {"/python_home=", [](const char* v) { G.python_home = read_quoted_after_any(v, kTextLimit); }},
    {"/vulkan_instance_layers=",
     [](const char* v) { G.vulkan_instance_layers = read_quoted_after_any(v, kVulkanTextLimit); }},
    {"/vulkan_instance_extensions=",
     [](const char* v) {
         G.vulkan_instance_extensions = read_quoted_after_any(v, kVulkanTextLimit);
     }},
    {"/vulkan_device_layers=",
     [](const char* v) { G.vulkan_device_layers = read_quoted_after_any(v, kVulkanTextLimit); }},
    {"/vulkan_device_extensions=",
     [](const char* v) {
         G.vulkan_device_extensions = read_quoted_after_any(v, kVulkanTextLimit);
     }},
    {"/gpu_index", [](const char* v) { read_int(v, &G.gpu_index); }},
};

constexpr char kHelpOption[] = "/help";

// Each of the first seven lines ends with 32 blanks before its line break.
#define HELP_LINE(text) text "                                \r\n"
const char kHelpText[] =
    HELP_LINE("Zorvane: Cross Platform Pixel Hacking Utility")
    HELP_LINE("==========================================")
    HELP_LINE("Real-time 3D programming and demo coding")
    HELP_LINE("Syntax: QuillScope.app [options]")
    HELP_LINE("Options:")
    HELP_LINE("/width=<window_width>")
    HELP_LINE("/height=<window_height>")
    "/msaa=<aa_samples>\n";
#undef HELP_LINE

}  // namespace

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; argv && i < argc; ++i) {
        if (argv[i])
            line.append(argv[i]);
        line.push_back(' ');
    }
    return line;
}

void ParseTraceParams(const char* command_line)
{
    apply(kTraceOptions, sizeof(kTraceOptions) / sizeof(kTraceOptions[0]), command_line);
}

void ParseCommandLine(const char* command_line)
{
    apply(kOptions, sizeof(kOptions) / sizeof(kOptions[0]), command_line);
}

std::vector<const char*> CommandLineOptionNames()
{
    std::vector<const char*> names;
    for (const Option& option : kTraceOptions)
        names.push_back(option.name);
    for (const Option& option : kOptions)
        names.push_back(option.name);
    names.push_back(kHelpOption);
    return names;
}

std::vector<const char*> IgnoredCommandLineOptionNames()
{
    return std::vector<const char*>(std::begin(kIgnoredOptions), std::end(kIgnoredOptions));
}

std::string UnquotedSceneFileOption(const char* command_line)
{
    static const char NAME[] = "/demofile=";
    if (!command_line)
        return std::string();
    const char* found = std::strstr(command_line, NAME);
    // A quoted option anywhere on the line is the one read.
    if (!found || std::strstr(command_line, "/demofile=\""))
        return std::string();
    const char* value = found + sizeof NAME - 1;
    size_t length = 0;
    while (length < kTextLimit && value[length] &&
           !std::isspace(static_cast<unsigned char>(value[length])))
        ++length;
    return NAME + std::string(value, length);
}

const char* HelpText()
{
    return kHelpText;
}

bool DisplayHelp(const char* command_line)
{
    if (!command_line || !std::strstr(command_line, kHelpOption))
        return false;
    // Without a display the box only logs: the standard output lets a terminal user read it.
    std::fputs(kHelpText, stdout);
    std::fflush(stdout);
    OSX_MsgBoxf("%s", kHelpText);
    return true;
}
