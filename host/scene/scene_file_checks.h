// The questions about a scene file or text asked before anything is built. Each parses the text
// on its own and keeps no tree. A scene text is one whose root is "zorvane", "quill_scope" or the
// configured root name. The file forms answer false without a message for a null or empty file
// name.
#pragma once

namespace qoz {

class SceneFileChecks {
public:
    // True when the actual version is at least the required one, compared from the major down
    // and stopping, as supported, at the first required component not given (negative).
    static bool is_required_version_supported(const int required[4], const int actual[4]);
    static bool is_xml_valid(const char* filename);
    static bool is_xml_valid_from_memory(const char* text);
    static bool is_xml_scene_graph(const char* filename, const char* root_name);
    static bool is_xml_scene_graph_from_memory(const char* text, const char* root_name);
    // Only for a scene text: the root's required version, -1 for a component not given. False,
    // the version untouched, for anything else, silently: the version is read just before the
    // file is loaded, and the load says what is wrong with it.
    static bool read_version_required(const char* filename, const char* root_name,
                                      int version[4]);
    static bool read_version_required_from_memory(const char* text, const char* root_name,
                                                  int version[4]);
};

}  // namespace qoz
