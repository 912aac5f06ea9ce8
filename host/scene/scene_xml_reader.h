// The scene reader: turns a scene text's window, GPU-program, texture and script elements into
// nodes of a scene, and records on the way what the scene asks of the core (its file, its
// required version, the script libraries' registration). Whatever the reader does not take (an
// element, an attribute, a value) gets one warning with its place and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace qoz {

class Scene3D;
class SceneHost;
class SceneNodeGpuProgram;
class SceneNodeScript;
class SceneNodeTexture;
class SceneNodeWindow;

class SceneXmlReader {
public:
    // How an attribute's text is read.
    enum class ValueType { INTEGER, UNSIGNED, DECIMAL, FLAG, TEXT };

    // Everything the reader takes, from its own tables: for checks and documents.
    struct Vocabulary {
        struct Attribute {
            std::string name;
            ValueType type;
            // The words the attribute expects; empty when any value of its type will do.
            std::vector<std::string> words;
        };
        struct Element {
            std::string name;
            std::vector<Attribute> attributes;
            std::vector<std::string> children;
        };
        std::vector<Attribute> root_attributes;
        // The elements under the root, in the order of the reader's steps.
        std::vector<Element> elements;
    };
    static const Vocabulary& vocabulary();

    explicit SceneXmlReader(SceneHost& host) : host(host) {}

    // An empty or null file name loads the built-in default scene of the given size. Nodes
    // are added to the scene (null: the core's scene); the reader never clears it.
    bool load_xml_scene_graph(const char* filename, Scene3D* scene, int width, int height);
    bool load_xml_scene_graph_from_memory(const char* text, Scene3D* scene, int width,
                                          int height);
    // A length of 0 means the text ends at its NUL.
    bool load_xml_scene_graph_from_memory_v2(const char* text, uint64_t length, Scene3D* scene,
                                             int width, int height);
    bool load_default_xml_scene_graph(Scene3D* scene, int width, int height);
    bool load_default_error_xml_scene_graph(Scene3D* scene);

private:
    // An element the root may hold: its step and what it takes.
    struct ElementKind;
    static const ElementKind ELEMENT_KINDS[];

    // Loads one scene text (a length of 0: up to its NUL); the warnings name the source as the
    // scene's place.
    bool _load_scene_text(const char* text, uint64_t length, Scene3D* scene, const char* source);

    // The steps of one scene text over its parsed elements. The attribute steps answer false
    // for a null element or node and leave absent or unreadable attributes alone.
    // Stores the root's four required-version components, -1 for each one not given.
    bool _parse_xml_root_node_attributes(const tinyxml2::XMLElement* root);
    // Each element step makes its node in the scene and fills it; false when no node was made.
    bool _parse_xml_node_window(const tinyxml2::XMLElement* element, Scene3D* scene);
    bool _parse_xml_node_window_attributes(const tinyxml2::XMLElement* element,
                                           SceneNodeWindow* node);
    // False, with no node made, for a program meant for another platform.
    bool _parse_xml_node_gpu_program(const tinyxml2::XMLElement* element, Scene3D* scene);
    bool _parse_xml_node_gpu_program_check_platform(const tinyxml2::XMLElement* element);
    bool _parse_xml_node_gpu_program_attributes(const tinyxml2::XMLElement* element,
                                                SceneNodeGpuProgram* node);
    // Part 0 is the whole-program source, 1 to 6 the stages in GPU_SHADER_TYPE order; another
    // part stores nothing.
    bool _parse_xml_node_gpu_program_raw_data(const tinyxml2::XMLElement* element,
                                              SceneNodeGpuProgram* node, int part);
    bool _parse_xml_node_texture(const tinyxml2::XMLElement* element, Scene3D* scene);
    bool _parse_xml_node_texture_attributes(const tinyxml2::XMLElement* element,
                                            SceneNodeTexture* node);
    // A script without inline source reads its file.
    bool _parse_xml_node_script(const tinyxml2::XMLElement* element, Scene3D* scene);
    bool _parse_xml_node_script_attributes(const tinyxml2::XMLElement* element,
                                           SceneNodeScript* node);
    bool _parse_xml_node_script_raw_data(const tinyxml2::XMLElement* element,
                                         SceneNodeScript* node);

    SceneHost& host;
    // The file whose text is being read; empty for a text from elsewhere.
    std::string scene_file;
};

}  // namespace qoz
