// The scene reader: turns a scene text's window, GPU-program, texture and script elements into
// nodes of the scene.
//
// Each element kind has one table of its attributes, in the order they are read; one mechanism
// reads an attribute's text as the row's type and hands the value to the row's store. An
// absent attribute, or one whose text does not read as its type, leaves the node's value as
// it is.
#include <tinyxml2.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/core/utils.h"
#include "host/scene/default_node_creator.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_host.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/scene_xml_reader.h"
#include "host/scene/script.h"

namespace qoz {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// ---- Reading attribute texts ----

// Numbers are read base-10 scanf-style: leading blanks and a sign allowed, anything after the
// number ignored, a text that does not begin with a number does not read. "0x10" reads as 0
// and words such as "true" do not read.
enum AttributeType { INT, UNSIGNED, FLOAT, BOOL, TEXT };

struct Value {
    int integer = 0;
    uint32_t unsigned_integer = 0;
    float real = 0.0f;
    bool boolean = false;
    const char* text = nullptr;
};

// Values past the range of the type are clamped to it.
bool read_integer(const char* text, long long min, long long max, long long* value)
{
    char* end = nullptr;
    long long number = strtoll(text, &end, 10);
    if (end == text)
        return false;
    *value = number < min ? min : (number > max ? max : number);
    return true;
}

// A decimal number only: the span of sign, digits, point and exponent is cut out first, so that
// hexadecimal, "inf" and "nan" do not read. A value too large for a float does not read either.
bool read_float(const char* text, float* value)
{
    const char* p = text;
    while (isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    size_t digits = 0;
    for (; isdigit(static_cast<unsigned char>(*p)); ++p)
        ++digits;
    if (*p == '.')
        for (++p; isdigit(static_cast<unsigned char>(*p)); ++p)
            ++digits;
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (isdigit(static_cast<unsigned char>(*exponent))) {
            for (p = exponent; isdigit(static_cast<unsigned char>(*p));)
                ++p;
        }
    }
    float number = strtof(std::string(start, p).c_str(), nullptr);
    if (!std::isfinite(number))
        return false;
    *value = number;
    return true;
}

bool read_value(const char* text, AttributeType type, Value* value)
{
    long long number = 0;
    switch (type) {
    case INT:
    case BOOL:
        if (!read_integer(text, INT_MIN, INT_MAX, &number))
            return false;
        value->integer = static_cast<int>(number);
        value->boolean = number != 0;
        return true;
    case UNSIGNED: {
        // A negative number is no unsigned one: it does not read.
        const char* p = text;
        while (isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '-' || !read_integer(p, 0, UINT32_MAX, &number))
            return false;
        value->unsigned_integer = static_cast<uint32_t>(number);
        return true;
    }
    case FLOAT:
        return read_float(text, &value->real);
    case TEXT:
        value->text = text;
        return true;
    }
    return false;
}

// ---- The table mechanism ----

template <class Target>
struct Attribute {
    const char* name;
    AttributeType type;
    void (*store)(Target& target, const Value& value);
};

// The suffix is appended to every name of the table (the stage attributes of GPU programs).
template <class Target, size_t N>
void read_attributes(const XMLElement* element, Target& target,
                     const Attribute<Target> (&table)[N], const char* suffix = "")
{
    for (const Attribute<Target>& attribute : table) {
        std::string name = std::string(attribute.name) + suffix;
        const char* text = element->Attribute(name.c_str());
        Value value;
        if (text && read_value(text, attribute.type, &value))
            attribute.store(target, value);
    }
}

template <class Code>
struct Keyword {
    const char* word;
    Code code;
};

// Exact and case-sensitive; null for an unknown word, which changes nothing.
template <class Code, size_t N>
const Code* find_keyword(const Keyword<Code> (&keywords)[N], const char* word)
{
    for (const Keyword<Code>& keyword : keywords) {
        if (strcmp(keyword.word, word) == 0)
            return &keyword.code;
    }
    return nullptr;
}

// Copies at most size - 1 characters and terminates.
template <size_t N>
void copy_bounded(char (&field)[N], const char* text)
{
    strncpy(field, text, N - 1);
    field[N - 1] = 0;
}

// ---- Window ----

using Window = SceneNodeWindow;

const Attribute<Window> WINDOW_ATTRIBUTES[] = {
    {"name", TEXT, [](Window& n, const Value& v) { n.set_name(v.text); }},
    {"layer", INT, [](Window& n, const Value& v) { n.set_layer_id(v.integer); }},
    {"title", TEXT, [](Window& n, const Value& v) { n.set_caption(v.text); }},
    {"resizable", BOOL, [](Window& n, const Value& v) { n.resizable = v.boolean; }},
    {"style", INT, [](Window& n, const Value& v) { n.style = v.integer; }},
    {"menubar", BOOL, [](Window& n, const Value& v) { n.menubar = v.boolean; }},
    {"build_opengl_extensions_list", BOOL,
     [](Window& n, const Value& v) { n.set_build_gl_ext_list(v.boolean); }},
    {"display_progress_bar", BOOL,
     [](Window& n, const Value& v) { n.display_progress_bar = v.boolean; }},
    {"init_delay", INT, [](Window& n, const Value& v) { n.set_init_delay(v.integer); }},
    {"gl_version_major", INT, [](Window& n, const Value& v) { n.set_gl_version_major(v.integer); }},
    {"gl_version_minor", INT, [](Window& n, const Value& v) { n.set_gl_version_minor(v.integer); }},
    {"gl_core_profile", BOOL, [](Window& n, const Value& v) { n.gl_core_profile = v.boolean; }},
    {"gl_debug_profile", BOOL, [](Window& n, const Value& v) { n.gl_debug_profile = v.boolean; }},
    {"sw_renderer", BOOL, [](Window& n, const Value& v) { n.sw_renderer = v.boolean; }},
    {"width", INT, [](Window& n, const Value& v) { n.set_width(v.integer); }},
    {"height", INT, [](Window& n, const Value& v) { n.set_height(v.integer); }},
    {"x_offset", INT, [](Window& n, const Value& v) { n.x_offset = v.integer; }},
    {"y_offset", INT, [](Window& n, const Value& v) { n.y_offset = v.integer; }},
    {"msaa", TEXT, [](Window& n, const Value& v) { n.set_msaa(v.text); }},
    {"renderer_type", TEXT,
     [](Window& n, const Value& v) { copy_bounded(n.renderer_type, v.text); }},
    {"gpu_index", UNSIGNED, [](Window& n, const Value& v) { n.gpu_index = v.unsigned_integer; }},
    {"color_bits", INT, [](Window& n, const Value& v) { n.set_color_bits(v.integer); }},
    {"depth_bits", INT, [](Window& n, const Value& v) { n.set_depth_bits(v.integer); }},
    {"shared_window", TEXT, [](Window& n, const Value& v) { n.set_shared_win3d_name(v.text); }},
    {"fullscreen", BOOL, [](Window& n, const Value& v) { n.set_fullscreen(v.boolean); }},
    {"update_title_bar", BOOL, [](Window& n, const Value& v) { n.update_title_bar = v.boolean; }},
    {"use_desktop_resolution", BOOL,
     [](Window& n, const Value& v) { n.use_desktop_resolution = v.boolean; }},
    {"alpha", FLOAT, [](Window& n, const Value& v) { n.set_alpha(v.real); }},
    {"rpi_alpha_flag", INT, [](Window& n, const Value& v) { n.rpi_alpha_flag = v.integer; }},
    // Any interval below 1 means that the window has no render timer.
    {"render_timer_interval", INT,
     [](Window& n, const Value& v) { n.render_timer_interval = v.integer >= 1 ? v.integer : -1; }},
    {"separate_render_thread", BOOL,
     [](Window& n, const Value& v) { n.separate_render_thread = v.boolean; }},
    {"osx_syphon_enabled", BOOL,
     [](Window& n, const Value& v) { n.osx_syphon_enabled = v.boolean; }},
    {"vsync", BOOL, [](Window& n, const Value& v) { n.set_vsync_state(v.boolean); }},
    {"vulkan_instance_layers", TEXT,
     [](Window& n, const Value& v) { n.vulkan_instance_layers = v.text; }},
    {"vulkan_instance_extensions", TEXT,
     [](Window& n, const Value& v) { n.vulkan_instance_extensions = v.text; }},
    {"vulkan_device_layers", TEXT,
     [](Window& n, const Value& v) { n.vulkan_device_layers = v.text; }},
    {"vulkan_device_extensions", TEXT,
     [](Window& n, const Value& v) { n.vulkan_device_extensions = v.text; }},
};

// ---- GPU program ----

using Program = SceneNodeGpuProgram;
using Stage = SceneNodeGpuProgram::Stage;

const Attribute<Program> GPU_PROGRAM_ATTRIBUTES[] = {
    {"name", TEXT, [](Program& n, const Value& v) { n.set_name(v.text); }},
    {"layer", INT, [](Program& n, const Value& v) { n.set_layer_id(v.integer); }},
    {"window", TEXT, [](Program& n, const Value& v) { n.set_window3d_name(v.text); }},
    {"filename", TEXT, [](Program& n, const Value& v) { n.filename = v.text; }},
    {"absolute_path", BOOL, [](Program& n, const Value& v) { n.absolute_path = v.boolean; }},
    {"livecoding_from_file_update_delay", FLOAT,
     [](Program& n, const Value& v) {
         for (Stage& stage : n.stages)
             stage.frame_update_delay = v.real;
     }},
};

// Read stage by stage, each name followed by the stage's suffix. The two live-coding names
// are alternatives for one flag: when both read, the second decides.
const Attribute<Stage> GPU_PROGRAM_STAGE_ATTRIBUTES[] = {
    {"filename", TEXT, [](Stage& s, const Value& v) { s.filename = v.text; }},
    {"absolute_path", BOOL, [](Stage& s, const Value& v) { s.absolute_path = v.boolean; }},
    {"livecoding_from_file", BOOL,
     [](Stage& s, const Value& v) { s.update_from_file = v.boolean; }},
    {"livecoding", BOOL, [](Stage& s, const Value& v) { s.update_from_file = v.boolean; }},
};

// In GPU_SHADER_TYPE order.
constexpr const char* STAGE_SUFFIXES[NUM_GPU_SHADER_TYPES] = {"_vs",  "_ps",  "_gs",
                                                              "_tcs", "_tes", "_cs"};

struct RawDataPart {
    const char* element;
    int part;
};

const RawDataPart GPU_PROGRAM_RAW_DATA[] = {
    {"raw_data", 0},     {"raw_data_vs", 1},  {"raw_data_ps", 2}, {"raw_data_gs", 3},
    {"raw_data_tcs", 4}, {"raw_data_tes", 5}, {"raw_data_cs", 6},
};

// The one platform whose programs scene files still mark; any other is skipped.
constexpr const char* ACCEPTED_PLATFORM = "osx";

// ---- Texture ----

using Texture = SceneNodeTexture;

const Attribute<Texture> TEXTURE_ATTRIBUTES[] = {
    {"name", TEXT, [](Texture& n, const Value& v) { n.set_name(v.text); }},
    {"layer", INT, [](Texture& n, const Value& v) { n.set_layer_id(v.integer); }},
    {"window", TEXT, [](Texture& n, const Value& v) { n.set_window3d_name(v.text); }},
    {"filename", TEXT, [](Texture& n, const Value& v) { n.filename = v.text; }},
    {"absolute_path", BOOL, [](Texture& n, const Value& v) { n.absolute_path = v.boolean; }},
    // Any code is kept: the texture compiler judges it.
    {"pixel_format", INT,
     [](Texture& n, const Value& v) {
         n.pixel_format = static_cast<vyk::PIXEL_FORMAT>(v.integer);
     }},
};

// ---- Script ----

using ScriptNode = SceneNodeScript;

const Keyword<SCRIPT_RUN_MODE> RUN_MODES[] = {
    {"INIT", SCRIPT_RUN_MODE_INIT},
    {"FRAME", SCRIPT_RUN_MODE_FRAME},
    {"FRAME2", SCRIPT_RUN_MODE_FRAME2},
    {"SIZE", SCRIPT_RUN_MODE_SIZE},
    {"ZOMBIE", SCRIPT_RUN_MODE_ZOMBIE},
    {"DRAG_N_DROP", SCRIPT_RUN_MODE_DRAG_N_DROP},
    {"TERMINATE", SCRIPT_RUN_MODE_TERMINATE},
    {"TIMER", SCRIPT_RUN_MODE_TIMER},
};

const Keyword<SCRIPT_LANGUAGE> LANGUAGES[] = {
    {"LUA", SCRIPT_LANGUAGE_LUA},
    {"PYTHON", SCRIPT_LANGUAGE_PYTHON},
};

const Attribute<ScriptNode> SCRIPT_ATTRIBUTES[] = {
    {"name", TEXT,
     [](ScriptNode& n, const Value& v) {
         n.set_name(v.text);
         n.get_script()->set_name(v.text);
     }},
    // Three names for the reload-from-file flag: the last one that reads wins.
    {"update_from_file_every_frame", BOOL,
     [](ScriptNode& n, const Value& v) { n.set_update_from_file_every_frame(v.boolean); }},
    {"livecoding_from_file", BOOL,
     [](ScriptNode& n, const Value& v) { n.set_update_from_file_every_frame(v.boolean); }},
    {"livecoding", BOOL,
     [](ScriptNode& n, const Value& v) { n.set_update_from_file_every_frame(v.boolean); }},
    {"livecoding_from_file_update_delay", FLOAT,
     [](ScriptNode& n, const Value& v) { n.set_frame_update_delay(v.real); }},
    {"layer", INT, [](ScriptNode& n, const Value& v) { n.set_layer_id(v.integer); }},
    {"active", BOOL, [](ScriptNode& n, const Value& v) { n.set_active_state(v.boolean); }},
    {"window", TEXT,
     [](ScriptNode& n, const Value& v) {
         n.set_window3d_name(v.text);
         n.get_script()->set_window3d_name(v.text);
     }},
    {"run_mode", TEXT,
     [](ScriptNode& n, const Value& v) {
         if (const SCRIPT_RUN_MODE* mode = find_keyword(RUN_MODES, v.text))
             n.set_run_mode(*mode);
     }},
    {"language", TEXT,
     [](ScriptNode& n, const Value& v) {
         if (const SCRIPT_LANGUAGE* language = find_keyword(LANGUAGES, v.text))
             n.set_language(*language);
     }},
    {"filename", TEXT, [](ScriptNode& n, const Value& v) { n.set_filename(v.text); }},
    {"absolute_path", BOOL,
     [](ScriptNode& n, const Value& v) { n.get_script()->set_absolute_path(v.boolean); }},
    {"lua_create_new_state", BOOL,
     [](ScriptNode& n, const Value& v) { n.get_script()->set_lua_create_new_state(v.boolean); }},
};

// ---- Children ----

// The text of the element's first child node: a CDATA section verbatim, or plain text with its
// entities decoded (the parser has already made every line end a LF). An element left empty,
// or whose first child is a comment or an element, gives an empty text.
const char* raw_text(const XMLElement* element)
{
    const tinyxml2::XMLNode* first = element->FirstChild();
    const tinyxml2::XMLText* text = first ? first->ToText() : nullptr;
    return text ? text->Value() : "";
}

bool element_named(const XMLElement* element, const char* name)
{
    return strcmp(element->Name(), name) == 0;
}

constexpr const char* ASTERISKS = "**********************************************";

}  // namespace

// ---- Loading ----

bool SceneXmlReader::load_xml_scene_graph(const char* filename, Scene3D* scene, int width,
                                          int height)
{
    if (!filename || !filename[0])
        return load_default_xml_scene_graph(scene, width, height);
    std::unique_ptr<unsigned char[]> content(Utils::read_file_content(filename));
    if (!content) {
        Utils::tracef_error("XML scene parser - unable to open the file %s. Loading aborted.",
                            filename);
        return false;
    }
    // Recorded before parsing, so a scene that fails to parse still names its file.
    host.note_scene_file(filename);
    // A NUL byte inside the file ends the text there.
    return load_xml_scene_graph_from_memory(reinterpret_cast<const char*>(content.get()), scene,
                                            width, height);
}

bool SceneXmlReader::load_xml_scene_graph_from_memory(const char* text, Scene3D* scene, int width,
                                                      int height)
{
    return load_xml_scene_graph_from_memory_v2(text, 0, scene, width, height);
}

bool SceneXmlReader::load_xml_scene_graph_from_memory_v2(const char* text, uint64_t length,
                                                         Scene3D* scene, int width, int height)
{
    if (!text)
        return load_default_xml_scene_graph(scene, width, height);
    SceneData* store = host.scene_data(scene);
    if (!store) {
        Utils::tracef_error("XML scene parser - there is no scene to load into. Loading aborted.");
        return false;
    }
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    size_t size = length ? static_cast<size_t>(length) : strlen(text);
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        // The library's texts are traced as they are, never used as a format.
        Utils::tracef_error("XML scene parser: the xml code has some syntax errors.");
        Utils::tracef_error("XML error name:%s", document.ErrorName());
        const char* detail = document.ErrorStr();
        if (detail && detail[0])
            Utils::tracef_error("XML error 1:%s", detail);
        return false;
    }
    const XMLElement* root = document.FirstChildElement();
    if (!root) {
        Utils::tracef_error(
            "XML scene parser - unable to find the XML root element. Loading aborted.");
        return false;
    }
    host.register_script_libraries();
    if (document.LastChildElement() != root) {
        Utils::tracef_warning("%s", ASTERISKS);
        Utils::tracef_warning("XML scene parser - the XML has some nodes outside root node <%s>. "
                              "Check the XML file for extra root nodes.",
                              host.xml_scene_root_name());
        Utils::tracef_warning("%s", ASTERISKS);
    }
    _parse_xml_root_node_attributes(root);

    using Step = bool (SceneXmlReader::*)(const XMLElement*, Scene3D*);
    static const struct {
        const char* name;
        Step parse;
    } ELEMENT_STEPS[] = {
        {"window", &SceneXmlReader::_parse_xml_node_window},
        {"gpu_program", &SceneXmlReader::_parse_xml_node_gpu_program},
        {"texture", &SceneXmlReader::_parse_xml_node_texture},
        {"script", &SceneXmlReader::_parse_xml_node_script},
    };
    // A step that fails (a program for another platform) does not stop the others.
    for (const XMLElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        for (const auto& step : ELEMENT_STEPS) {
            if (element_named(element, step.name)) {
                (this->*step.parse)(element, scene);
                break;
            }
        }
    }
    // Every scene opens at least one window; one declared by an earlier load counts.
    if (store->get_num_nodes(SCENE_NODE_TYPE_WINDOW) == 0)
        DefaultNodeCreator::window(host.scene_data(scene));
    return true;
}

bool SceneXmlReader::load_default_xml_scene_graph(Scene3D* scene, int width, int height)
{
    return load_xml_scene_graph_from_memory(host.default_scene_text(width, height).c_str(), scene,
                                            width, height);
}

bool SceneXmlReader::load_default_error_xml_scene_graph(Scene3D* scene)
{
    return load_xml_scene_graph_from_memory(host.error_scene_text().c_str(), scene, 850,
                                            300);
}

// ---- Root ----

bool SceneXmlReader::_parse_xml_root_node_attributes(const XMLElement* root)
{
    if (!root)
        return false;
    static constexpr const char* NAMES[4] = {"required_version_major", "required_version_minor",
                                             "required_version_patch", "required_version_build"};
    // All four are stored, so a scene that requires nothing clears an earlier requirement.
    int version[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const char* text = root->Attribute(NAMES[i]);
        Value value;
        if (text && read_value(text, INT, &value))
            version[i] = value.integer;
    }
    host.set_required_version(version);
    return true;
}

// ---- Window ----

bool SceneXmlReader::_parse_xml_node_window(const XMLElement* element, Scene3D* scene)
{
    SceneNodeWindow* node = DefaultNodeCreator::window(host.scene_data(scene));
    return _parse_xml_node_window_attributes(element, node);
}

bool SceneXmlReader::_parse_xml_node_window_attributes(const XMLElement* element,
                                                       SceneNodeWindow* node)
{
    if (!element || !node)
        return false;
    read_attributes(element, *node, WINDOW_ATTRIBUTES);
    return true;
}

// ---- GPU program ----

bool SceneXmlReader::_parse_xml_node_gpu_program(const XMLElement* element, Scene3D* scene)
{
    if (!_parse_xml_node_gpu_program_check_platform(element))
        return false;
    SceneNodeGpuProgram* node = DefaultNodeCreator::gpu_program(host.scene_data(scene));
    if (!_parse_xml_node_gpu_program_attributes(element, node))
        return false;
    // A second child of the same name replaces the first one's text.
    for (const XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        for (const RawDataPart& raw_data : GPU_PROGRAM_RAW_DATA) {
            if (element_named(child, raw_data.element)) {
                _parse_xml_node_gpu_program_raw_data(child, node, raw_data.part);
                break;
            }
        }
    }
    return true;
}

bool SceneXmlReader::_parse_xml_node_gpu_program_check_platform(const XMLElement* element)
{
    if (!element)
        return false;
    const char* platform = element->Attribute("target_platform");
    if (!platform || strcmp(platform, ACCEPTED_PLATFORM) == 0)
        return true;
    if (const char* name = element->Attribute("name"))
        Utils::tracef_warning("GPU program %s can be compiled on %s platform only.", name,
                              platform);
    return false;
}

bool SceneXmlReader::_parse_xml_node_gpu_program_attributes(const XMLElement* element,
                                                            SceneNodeGpuProgram* node)
{
    if (!element || !node)
        return false;
    read_attributes(element, *node, GPU_PROGRAM_ATTRIBUTES);
    for (int stage = 0; stage < NUM_GPU_SHADER_TYPES; ++stage)
        read_attributes(element, node->stages[stage], GPU_PROGRAM_STAGE_ATTRIBUTES,
                        STAGE_SUFFIXES[stage]);
    return true;
}

bool SceneXmlReader::_parse_xml_node_gpu_program_raw_data(const XMLElement* element,
                                                          SceneNodeGpuProgram* node, int part)
{
    if (!element || !node)
        return false;
    if (part == 0)
        node->source_code = raw_text(element);
    else if (part >= 1 && part <= NUM_GPU_SHADER_TYPES)
        node->stages[part - 1].source_code = raw_text(element);
    return true;
}

// ---- Texture ----

bool SceneXmlReader::_parse_xml_node_texture(const XMLElement* element, Scene3D* scene)
{
    SceneNodeTexture* node = DefaultNodeCreator::texture(host.scene_data(scene));
    return _parse_xml_node_texture_attributes(element, node);
}

bool SceneXmlReader::_parse_xml_node_texture_attributes(const XMLElement* element,
                                                        SceneNodeTexture* node)
{
    if (!element || !node)
        return false;
    read_attributes(element, *node, TEXTURE_ATTRIBUTES);
    return true;
}

// ---- Script ----

bool SceneXmlReader::_parse_xml_node_script(const XMLElement* element, Scene3D* scene)
{
    SceneNodeScript* node = DefaultNodeCreator::script(host.scene_data(scene));
    if (!_parse_xml_node_script_attributes(element, node))
        return false;
    for (const XMLElement* child = element->FirstChildElement("raw_data"); child;
         child = child->NextSiblingElement("raw_data"))
        _parse_xml_node_script_raw_data(child, node);
    // Inline source wins: the file stays recorded but is not read now.
    Script* script = node->get_script();
    if (script->get_source_code_len() == 0)
        host.load_script_file(node, script->get_filename(), script->get_absolute_path());
    return true;
}

bool SceneXmlReader::_parse_xml_node_script_attributes(const XMLElement* element,
                                                       SceneNodeScript* node)
{
    if (!element || !node)
        return false;
    read_attributes(element, *node, SCRIPT_ATTRIBUTES);
    return true;
}

bool SceneXmlReader::_parse_xml_node_script_raw_data(const XMLElement* element,
                                                     SceneNodeScript* node)
{
    if (!element || !node)
        return false;
    // Every script text starts with CR LF, inline or read from a file.
    node->set_source_code((std::string("\r\n") + raw_text(element)).c_str());
    return true;
}

}  // namespace qoz
