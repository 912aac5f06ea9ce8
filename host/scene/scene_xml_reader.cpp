// The scene reader: turns a scene text's window, GPU-program, texture and script elements into
// nodes of the scene.
//
// Each element kind has one table of its attributes, in the order they are read; one mechanism
// reads an attribute's text as the row's type and hands the value to the row's store. An
// absent attribute, or one whose text does not read as its type, leaves the node's value as
// it is. The same tables tell what the reader takes: before an element is read, each of its
// attributes and child elements that the tables do not name, and each value that does not read
// or is not one of the row's words, gets one warning line with the scene's file and line.
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/foundation/msaa_mode.h"
#include "host/base/utils.h"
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
using Vocabulary = SceneXmlReader::Vocabulary;
using AttributeType = SceneXmlReader::ValueType;
constexpr AttributeType INT = AttributeType::INTEGER;
constexpr AttributeType UNSIGNED = AttributeType::UNSIGNED;
constexpr AttributeType FLOAT = AttributeType::DECIMAL;
constexpr AttributeType BOOL = AttributeType::FLAG;
constexpr AttributeType TEXT = AttributeType::TEXT;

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

// A word an attribute expects, with the code it stands for where the store needs one.
struct Keyword {
    const char* word;
    int code = 0;
};

struct Keywords {
    const Keyword* begin = nullptr;
    const Keyword* end = nullptr;
};

template <size_t N>
constexpr Keywords keywords(const Keyword (&list)[N])
{
    return {list, list + N};
}

template <size_t N>
constexpr Keywords keywords(const std::array<Keyword, N>& list)
{
    return {list.data(), list.data() + N};
}

// Exact and case-sensitive; null for an unknown word.
const Keyword* find_keyword(Keywords keywords, const char* word)
{
    for (const Keyword* keyword = keywords.begin; keyword != keywords.end; ++keyword) {
        if (strcmp(keyword->word, word) == 0)
            return keyword;
    }
    return nullptr;
}

// Words, when a row has them, only tell what the attribute expects: the store decides what
// an unknown word does (a run mode ignores it, an MSAA text keeps it).
template <class Target>
struct Attribute {
    const char* name;
    AttributeType type;
    void (*store)(Target& target, const Value& value);
    Keywords words = {};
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

// Copies at most size - 1 characters and terminates.
template <size_t N>
void copy_bounded(char (&field)[N], const char* text)
{
    strncpy(field, text, N - 1);
    field[N - 1] = 0;
}

// ---- Root ----

using Version = int[4];

// All four are stored, so a scene that requires nothing clears an earlier requirement.
const Attribute<Version> ROOT_ATTRIBUTES[] = {
    {"required_version_major", INT, [](Version& r, const Value& v) { r[0] = v.integer; }},
    {"required_version_minor", INT, [](Version& r, const Value& v) { r[1] = v.integer; }},
    {"required_version_patch", INT, [](Version& r, const Value& v) { r[2] = v.integer; }},
    {"required_version_build", INT, [](Version& r, const Value& v) { r[3] = v.integer; }},
};

// ---- Window ----

using Window = SceneNodeWindow;

// The texts the renderer turns into a sample count; any other gets no multisampling.
template <size_t N>
constexpr std::array<Keyword, N> msaa_keywords(const vyk::MsaaMode (&modes)[N])
{
    std::array<Keyword, N> list{};
    for (size_t i = 0; i < N; ++i)
        list[i] = {modes[i].name, modes[i].samples};
    return list;
}
constexpr auto MSAA_MODES = msaa_keywords(vyk::MSAA_MODES);

// The renderers the program knows by name; any other text gets the default one, OpenGL.
const Keyword RENDERER_TYPES[] = {{"OpenGL"}, {"Vulkan"}, {"Direct3D12"}};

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
    {"msaa", TEXT, [](Window& n, const Value& v) { n.set_msaa(v.text); }, keywords(MSAA_MODES)},
    {"renderer_type", TEXT,
     [](Window& n, const Value& v) { copy_bounded(n.renderer_type, v.text); },
     keywords(RENDERER_TYPES)},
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

// The one platform whose programs scene files still mark; any other is skipped.
constexpr const char* ACCEPTED_PLATFORM = "osx";

const Attribute<Program> GPU_PROGRAM_ATTRIBUTES[] = {
    // Tested before the node is made (a program for another platform makes none).
    {"target_platform", TEXT, [](Program&, const Value&) {}},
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

const Keyword RUN_MODES[] = {
    {"INIT", SCRIPT_RUN_MODE_INIT},
    {"FRAME", SCRIPT_RUN_MODE_FRAME},
    {"FRAME2", SCRIPT_RUN_MODE_FRAME2},
    {"SIZE", SCRIPT_RUN_MODE_SIZE},
    {"ZOMBIE", SCRIPT_RUN_MODE_ZOMBIE},
    {"DRAG_N_DROP", SCRIPT_RUN_MODE_DRAG_N_DROP},
    {"TERMINATE", SCRIPT_RUN_MODE_TERMINATE},
    {"TIMER", SCRIPT_RUN_MODE_TIMER},
};

const Keyword LANGUAGES[] = {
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
         if (const Keyword* mode = find_keyword(keywords(RUN_MODES), v.text))
             n.set_run_mode(static_cast<SCRIPT_RUN_MODE>(mode->code));
     },
     keywords(RUN_MODES)},
    {"language", TEXT,
     [](ScriptNode& n, const Value& v) {
         if (const Keyword* language = find_keyword(keywords(LANGUAGES), v.text))
             n.set_language(static_cast<SCRIPT_LANGUAGE>(language->code));
     },
     keywords(LANGUAGES)},
    {"filename", TEXT, [](ScriptNode& n, const Value& v) { n.set_filename(v.text); }},
    {"absolute_path", BOOL,
     [](ScriptNode& n, const Value& v) { n.get_script()->set_absolute_path(v.boolean); }},
    {"lua_create_new_state", BOOL,
     [](ScriptNode& n, const Value& v) { n.get_script()->set_lua_create_new_state(v.boolean); }},
};

// ---- Children ----

// The one child element a script reads.
constexpr const char* SCRIPT_RAW_DATA = "raw_data";

// The text of the element's first child node: a CDATA section verbatim, or plain text with its
// entities decoded (the parser has already made every line end a LF). An element left empty,
// or whose first child is a comment or an element, gives an empty text.
const char* raw_text(const XMLElement* element)
{
    const tinyxml2::XMLNode* first = element->FirstChild();
    const tinyxml2::XMLText* text = first ? first->ToText() : nullptr;
    return text ? text->Value() : "";
}

// The line of the file on which raw_text begins.
int raw_text_line(const XMLElement* element)
{
    const tinyxml2::XMLNode* first = element->FirstChild();
    return first && first->ToText() ? first->GetLineNum() : element->GetLineNum();
}

bool element_named(const XMLElement* element, const char* name)
{
    return strcmp(element->Name(), name) == 0;
}

constexpr const char* ASTERISKS = "**********************************************";

// ---- What the reader takes ----

template <class Target, size_t N>
void describe_attributes(std::vector<Vocabulary::Attribute>& out,
                         const Attribute<Target> (&table)[N], const char* suffix = "")
{
    for (const Attribute<Target>& attribute : table) {
        Vocabulary::Attribute entry{std::string(attribute.name) + suffix, attribute.type, {}};
        for (const Keyword* word = attribute.words.begin; word != attribute.words.end; ++word)
            entry.words.push_back(word->word);
        out.push_back(entry);
    }
}

void describe_window(Vocabulary::Element& element)
{
    describe_attributes(element.attributes, WINDOW_ATTRIBUTES);
}

void describe_gpu_program(Vocabulary::Element& element)
{
    describe_attributes(element.attributes, GPU_PROGRAM_ATTRIBUTES);
    for (const char* suffix : STAGE_SUFFIXES)
        describe_attributes(element.attributes, GPU_PROGRAM_STAGE_ATTRIBUTES, suffix);
    for (const RawDataPart& raw_data : GPU_PROGRAM_RAW_DATA)
        element.children.push_back(raw_data.element);
}

void describe_texture(Vocabulary::Element& element)
{
    describe_attributes(element.attributes, TEXTURE_ATTRIBUTES);
}

void describe_script(Vocabulary::Element& element)
{
    describe_attributes(element.attributes, SCRIPT_ATTRIBUTES);
    element.children.push_back(SCRIPT_RAW_DATA);
}

// ---- Warnings for what the reader does not take ----

// A value is shown on one line and cut, so that one problem stays one line of the log.
std::string shown(const char* text)
{
    constexpr size_t LIMIT = 60;
    std::string value(text);
    if (value.size() > LIMIT)
        value = value.substr(0, LIMIT) + "...";
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    }
    return value;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

template <class Named>
const Named* find_named(const std::vector<Named>& list, const char* name)
{
    for (const Named& entry : list) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// What is wrong with a value of a known attribute; empty when nothing is.
std::string value_problem(const Vocabulary::Attribute& attribute, const char* text)
{
    Value value;
    if (!read_value(text, attribute.type, &value)) {
        switch (attribute.type) {
        case AttributeType::INTEGER:
            return attribute.name + " is not an integer; ignored.";
        case AttributeType::UNSIGNED:
            return attribute.name + " is not an integer of 0 or more; ignored.";
        case AttributeType::DECIMAL:
            return attribute.name + " is not a decimal number; ignored.";
        case AttributeType::FLAG:
            return attribute.name + " is not a number (0 off, 1 on); ignored.";
        case AttributeType::TEXT:
            break;
        }
    }
    if (attribute.words.empty())
        return "";
    for (const std::string& word : attribute.words) {
        if (word == text)
            return "";
    }
    return attribute.name + " is not one of " + joined(attribute.words) + ".";
}

// The place of a warning: the scene's file, or what stands for it, and a line of it.
void warn(const char* source, int line, const std::string& problem)
{
    Utils::tracef_warning("XML scene parser - %s:%d: %s", source, line, problem.c_str());
}

void check_attributes(const char* source, const XMLElement* element,
                      const std::vector<Vocabulary::Attribute>& known)
{
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const std::string fragment = std::string("<") + element->Name() + " " +
                                     attribute->Name() + "=\"" + shown(attribute->Value()) +
                                     "\">: ";
        const Vocabulary::Attribute* rule = find_named(known, attribute->Name());
        if (!rule)
            warn(source, attribute->GetLineNum(),
                 fragment + "unknown attribute " + attribute->Name() + "; ignored.");
        else if (std::string problem = value_problem(*rule, attribute->Value()); !problem.empty())
            warn(source, attribute->GetLineNum(), fragment + problem);
    }
}

void warn_unknown_element(const char* source, const XMLElement* element, const XMLElement* parent)
{
    warn(source, element->GetLineNum(),
         std::string("<") + element->Name() + ">: unknown element in <" + parent->Name() +
             ">; skipped.");
}

bool is_blank(const char* text)
{
    for (; *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    }
    return true;
}

// A source written straight into its element, without the element that carries it, would
// otherwise be dropped without a word.
void warn_loose_text(const char* source, const XMLElement* element,
                     const Vocabulary::Element& known)
{
    for (const tinyxml2::XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        const tinyxml2::XMLText* text = node->ToText();
        if (!text || is_blank(text->Value()))
            continue;
        // Shown from its first visible character, whose line the parser gives.
        std::string loose = text->Value();
        const size_t first = loose.find_first_not_of(" \t\r\n\f\v");
        loose = loose.substr(first, loose.find_last_not_of(" \t\r\n\f\v") + 1 - first);
        std::string problem = std::string("<") + element->Name() + ">: text \"" +
                              shown(loose.c_str()) + "\" outside any element; ignored.";
        std::vector<std::string> carriers;
        for (const std::string& child : known.children)
            carriers.push_back("<" + child + ">");
        if (!carriers.empty())
            problem += " A source belongs in " + joined(carriers) + ".";
        warn(source, text->GetLineNum(), problem);
        return;
    }
}

void check_element(const char* source, const XMLElement* element,
                   const Vocabulary::Element& known)
{
    check_attributes(source, element, known.attributes);
    for (const XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (std::find(known.children.begin(), known.children.end(), child->Name()) ==
            known.children.end())
            warn_unknown_element(source, child, element);
    }
    warn_loose_text(source, element, known);
}

}  // namespace

// ---- The elements under the root ----

// One row per element: what makes its node and what it takes, so that the two cannot part.
struct SceneXmlReader::ElementKind {
    const char* name;
    bool (SceneXmlReader::*parse)(const XMLElement* element, Scene3D* scene);
    void (*describe)(Vocabulary::Element& element);
};

const SceneXmlReader::ElementKind SceneXmlReader::ELEMENT_KINDS[] = {
    {"window", &SceneXmlReader::_parse_xml_node_window, describe_window},
    {"gpu_program", &SceneXmlReader::_parse_xml_node_gpu_program, describe_gpu_program},
    {"texture", &SceneXmlReader::_parse_xml_node_texture, describe_texture},
    {"script", &SceneXmlReader::_parse_xml_node_script, describe_script},
};

const SceneXmlReader::Vocabulary& SceneXmlReader::vocabulary()
{
    static const Vocabulary VOCABULARY = [] {
        Vocabulary vocabulary;
        describe_attributes(vocabulary.root_attributes, ROOT_ATTRIBUTES);
        for (const ElementKind& kind : ELEMENT_KINDS) {
            Vocabulary::Element element{kind.name, {}, {}};
            kind.describe(element);
            vocabulary.elements.push_back(element);
        }
        return vocabulary;
    }();
    return VOCABULARY;
}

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
    scene_file = filename;
    // A NUL byte inside the file ends the text there.
    const bool loaded =
        _load_scene_text(reinterpret_cast<const char*>(content.get()), 0, scene, filename);
    scene_file.clear();
    return loaded;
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
    return _load_scene_text(text, length, scene, "scene text");
}

bool SceneXmlReader::load_default_xml_scene_graph(Scene3D* scene, int width, int height)
{
    return _load_scene_text(host.default_scene_text(width, height).c_str(), 0, scene,
                            "default scene");
}

bool SceneXmlReader::load_default_error_xml_scene_graph(Scene3D* scene)
{
    return _load_scene_text(host.error_scene_text().c_str(), 0, scene, "error scene");
}

bool SceneXmlReader::_load_scene_text(const char* text, uint64_t length, Scene3D* scene,
                                      const char* source)
{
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
    check_attributes(source, root, vocabulary().root_attributes);
    _parse_xml_root_node_attributes(root);

    // A step that fails (a program for another platform) does not stop the others. Each
    // element's warnings come just before what its step logs.
    for (const XMLElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const ElementKind* kind = nullptr;
        for (const ElementKind& candidate : ELEMENT_KINDS) {
            if (element_named(element, candidate.name))
                kind = &candidate;
        }
        if (!kind) {
            warn_unknown_element(source, element, root);
            continue;
        }
        check_element(source, element, vocabulary().elements[kind - ELEMENT_KINDS]);
        (this->*kind->parse)(element, scene);
    }
    // Every scene opens at least one window; one declared by an earlier load counts.
    if (store->get_num_nodes(SCENE_NODE_TYPE_WINDOW) == 0)
        DefaultNodeCreator::window(host.scene_data(scene));
    return true;
}

// ---- Root ----

bool SceneXmlReader::_parse_xml_root_node_attributes(const XMLElement* root)
{
    if (!root)
        return false;
    Version version;
    read_required_version(root, version);
    host.set_required_version(version);
    return true;
}

void SceneXmlReader::read_required_version(const XMLElement* root, int version[4])
{
    Version read = {-1, -1, -1, -1};
    if (root)
        read_attributes(root, read, ROOT_ATTRIBUTES);
    std::copy(std::begin(read), std::end(read), version);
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
    for (const XMLElement* child = element->FirstChildElement(SCRIPT_RAW_DATA); child;
         child = child->NextSiblingElement(SCRIPT_RAW_DATA))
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
    // Errors of an inline script then name the lines of the scene file.
    if (!scene_file.empty())
        node->get_script()->set_source_place(scene_file.c_str(), raw_text_line(element));
    return true;
}

}  // namespace qoz
