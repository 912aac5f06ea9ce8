// The two small XML files beside the application: init0.xml (start-up settings, attributes of
// the root zorvane_init or quillscope_init) and conf.xml (the first window's offsets under the
// root quillscope_config, read at start-up and rewritten at exit). The readers overwrite
// fields of G and nothing else; a missing or broken file is logged once and changes nothing
// (a missing one as information: most folders hold no settings).
#pragma once

#include <string>
#include <vector>

class QOZAPP_ConfigFile {
public:
    QOZAPP_ConfigFile() {}
    ~QOZAPP_ConfigFile() {}

    // The whole file through init_load_xml_from_memory; false for a null name or a file that
    // does not open.
    bool init_load_xml(const char* filename);
    // True when the root was accepted and the keys applied.
    bool init_load_xml_from_memory(const char* text);
    bool conf_load_xml(const char* filename);
    bool conf_load_xml_from_memory(const char* text);
    // Writes window_offset_x and window_offset_y into a new file beside it, then renames that
    // over the file (vyk::utils::replace_file_content), so that a failed write keeps the
    // previous file. False, with a logged error, when any step failed or the name is held by
    // anything but a regular file.
    bool conf_save_xml(const char* filename);

    // The init0.xml attributes that set something, in the order they are applied, and those
    // that are accepted and change nothing.
    static std::vector<const char*> init0_keys();
    static std::vector<const char*> init0_ignored_keys();

    // The errors of reads made while no log was open, oldest first. Start-up reads both files
    // before it opens the log, whose name and levels they may set; it logs these once it has.
    const std::vector<std::string>& held_errors() const { return held_errors_; }

private:
    std::vector<std::string> held_errors_;
};
