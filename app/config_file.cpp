// init0.xml and conf.xml: whole-file reading, the shared parse steps with their messages, the
// table of init0.xml keys and the writing of conf.xml.
#include "app/config_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "app/structures.h"
#include "app/utils.h"
#include "core/base/log_mgr.h"
#include "core/base/replace_file.h"
#include "core/base/regular_file.h"
#include "host/base/utils.h"
#include "host/capi/capi_gpudb.h"

namespace {

// ---- Files and values ----

// An error goes to the log when it is open; before, it waits in `held` for the log.
void log_error(std::vector<std::string>* held, const std::string& message)
{
    // The message may hold text of the file: it goes to the log as text, never as a format.
    if (vyk::LogMgr::get()->get_default_log())
        qoz::Utils::tracef_error("%s", message.c_str());
    else
        held->push_back(message);
}

// The whole regular file, read until its end, so no size query is needed. False when it is
// none or does not open.
bool read_whole_file(const char* filename, std::string* text, std::vector<std::string>* held)
{
    if (!vyk::utils::read_regular_file(filename, text)) {
        // No file is the usual case, a folder without settings: no error for it. Anything else
        // in its place (a folder, a named pipe, a device) is one, and is never waited on.
        const bool missing = vyk::utils::is_missing_file(filename);
        const std::string message = std::string("Configuration file - unable to open the file ") +
                                    filename + ". Loading aborted.";
        if (missing)
            qoz::Utils::tracef("%s", message.c_str());
        else
            log_error(held, message);
        return false;
    }
    return true;
}

bool read_int_attribute(const tinyxml2::XMLElement* root, const char* name, int* result)
{
    return ParseDecimalInt(root->Attribute(name), result);
}

// ---- Shared parse steps ----

struct FileKind {
    const char* error_prefix;
    const char* syntax_message;
    const char* no_root_message;
    const char* wrong_root_message;
    const char* root_names[2];
};

const FileKind kInit0 = {
    "XML init0 file parser ERROR - ",
    "XML init0 file parser ERROR - the xml config file has some syntax errors...",
    "XML init0 file parser - unable to find the root element <quillscope_init>. Loading aborted.",
    "XML init0 file parser - root element must be <zorvane_init>. Loading aborted.",
    {"zorvane_init", "quillscope_init"},
};

const FileKind kConf = {
    "XML config file parser - ",
    "XML config file parser - the xml config file has some syntax errors...",
    "XML config file parser - unable to find the root element <quillscope_config>. Loading "
    "aborted.",
    "XML config file parser - root element must be <quillscope_config>. Loading aborted.",
    {"quillscope_config", "quillscope_config"},
};

// Parses the text and answers its accepted root, or null after logging why there is none.
const tinyxml2::XMLElement* accepted_root(tinyxml2::XMLDocument& document, const char* text,
                                          const FileKind& kind, std::vector<std::string>* held)
{
    if (document.Parse(text) != tinyxml2::XML_SUCCESS) {
        const char* detail = document.ErrorStr();
        if (detail && *detail)
            log_error(held, std::string(kind.error_prefix) + detail);
        else
            log_error(held, kind.syntax_message);
        return nullptr;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root) {
        log_error(held, kind.no_root_message);
        return nullptr;
    }
    for (const char* name : kind.root_names) {
        if (std::strcmp(root->Name(), name) == 0)
            return root;
    }
    log_error(held, kind.wrong_root_message);
    return nullptr;
}

// ---- init0.xml keys ----
// In the order of processing. A text key takes the value as it is; an integer key whose value
// does not begin with an integer is left alone; a flag is on only for exactly 1.

struct Init0Key {
    const char* name;
    void (*text)(const char* value);
    void (*number)(int value);
};

const Init0Key kInit0Keys[] = {
    {"default_scene",
     [](const char* v) {
         G.default_scene = v;
         qoz::Utils::tracef("Parsing init0.xml: %s", v);
     },
     nullptr},
    {"error_scene", [](const char* v) { G.error_scene = v; }, nullptr},
    {"demofile", [](const char* v) { G.demofile = v; }, nullptr},
    {"logfile_suffix", [](const char* v) { G.logfile_suffix = v; }, nullptr},
    {"python_home", [](const char* v) { G.python_home = v; }, nullptr},
    {"enable_traces", nullptr, [](int v) { G.enable_traces = v == 1; }},
    {"tcpip_server", nullptr, [](int v) { G.start_tcpip_server = v == 1; }},
    // Another address than the loopback one only through this explicit setting.
    {"tcpip_server_address", [](const char* v) { G.tcpip_server_address = v; }, nullptr},
    {"window_offset_x", nullptr, [](int v) { G.window_offset_x = v; }},
    {"window_offset_y", nullptr, [](int v) { G.window_offset_y = v; }},
    {"width", nullptr, [](int v) { G.width = v; }},
    {"height", nullptr, [](int v) { G.height = v; }},
    {"fullscreen", nullptr,
     [](int v) {
         G.fullscreen = v == 1;
         G.fullscreen_override = v == 1;
     }},
    {"sw_renderer", nullptr, [](int v) { G.sw_renderer = (v == 0 || v == 1) ? v : -1; }},
    {"glinfo", nullptr, [](int v) { G.glinfo = v == 1; }},
    {"benchmark_duration_ms", nullptr,
     [](int v) {
         G.benchmark_duration_ms = v;
         G.benchmark = v > 0;
     }},
    {"benchmark_log_score", nullptr, [](int v) { G.benchmark_log_score = v == 1; }},
    {"log_framerate", nullptr, [](int v) { G.log_framerate = v == 1; }},
    {"check_version", nullptr, [](int v) { G.check_version = v == 1; }},
    // The server of the version check; empty skips the check.
    {"version_check_host", [](const char* v) { G.version_check_host = v; }, nullptr},
    // Only a port that a connection can use replaces the one there is.
    {"version_check_port", nullptr,
     [](int v) {
         if (v >= 1 && v <= 65535)
             G.version_check_port = v;
     }},
    // The GPU database server, kept by the host library; empty leaves submissions unattempted.
    {"gpudb_host", [](const char* v) { qoz::capi::gpudb_set_server_host(v); }, nullptr},
    {"gpudb_port", nullptr, [](int v) { qoz::capi::gpudb_set_server_port(v); }},
};

// Accepted and changing nothing: never read, but they belong to the keys the file takes.
const char* const kIgnoredInit0Keys[] = {
    "demo_dylib_filename",
    "demo_dylib_name",
    "x_display_name",
    "menu_bar",
    "menubar",
    "amd_discrete_gpu",
    "disable_quit_button",
};

}  // namespace

bool QOZAPP_ConfigFile::init_load_xml(const char* filename)
{
    std::string text;
    if (!filename || !read_whole_file(filename, &text, &held_errors_))
        return false;
    return init_load_xml_from_memory(text.c_str());
}

bool QOZAPP_ConfigFile::init_load_xml_from_memory(const char* text)
{
    if (!text)
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = accepted_root(document, text, kInit0, &held_errors_);
    if (!root)
        return false;
    qoz::Utils::tracef("Parsing init0.xml...");
    for (const Init0Key& key : kInit0Keys) {
        if (key.text) {
            if (const char* value = root->Attribute(key.name))
                key.text(value);
        } else {
            int value = 0;
            if (read_int_attribute(root, key.name, &value))
                key.number(value);
        }
    }
    return true;
}

bool QOZAPP_ConfigFile::conf_load_xml(const char* filename)
{
    std::string text;
    if (!filename || !read_whole_file(filename, &text, &held_errors_))
        return false;
    return conf_load_xml_from_memory(text.c_str());
}

bool QOZAPP_ConfigFile::conf_load_xml_from_memory(const char* text)
{
    if (!text)
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = accepted_root(document, text, kConf, &held_errors_);
    if (!root)
        return false;
    read_int_attribute(root, "window_offset_x", &G.window_offset_x);
    read_int_attribute(root, "window_offset_y", &G.window_offset_y);
    return true;
}

bool QOZAPP_ConfigFile::conf_save_xml(const char* filename)
{
    if (!filename)
        return false;
    // Kept as it has always been written: four lines, no line feed after the last.
    char content[256];
    int length = std::snprintf(content, sizeof(content),
                               "<?xml version=\"1.0\"?>"
                               "\n<quillscope_config "
                               "\n\t\twindow_offset_x=\"%d\""
                               "\n\t\twindow_offset_y=\"%d\""
                               "\n/>",
                               G.window_offset_x, G.window_offset_y);
    return vyk::utils::replace_file_content("Configuration file", filename, content,
                                            static_cast<size_t>(length));
}

std::vector<const char*> QOZAPP_ConfigFile::init0_keys()
{
    std::vector<const char*> names;
    for (const Init0Key& key : kInit0Keys)
        names.push_back(key.name);
    return names;
}

std::vector<const char*> QOZAPP_ConfigFile::init0_ignored_keys()
{
    return std::vector<const char*>(std::begin(kIgnoredInit0Keys), std::end(kIgnoredInit0Keys));
}
