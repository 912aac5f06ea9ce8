// The 3D core's questions about a scene file or text asked before anything is built: is it
// XML, is it a scene of this application, which engine version does it require, and does the
// running application satisfy that requirement.
#include <tinyxml2.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/core/core_3d.h"
#include "host/core/qoz_globals.h"
#include "host/core/utils.h"

namespace qoz {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Entities decoded and whitespace kept, as the scene reader parses, so that a text passes
// these checks exactly when the reader can read it.
bool parse(XMLDocument& document, const char* text)
{
    return document.Parse(text, strlen(text)) == tinyxml2::XML_SUCCESS;
}

// The whole file with a NUL after it; null when it cannot be read.
std::unique_ptr<unsigned char[]> read_file(const char* filename)
{
    return std::unique_ptr<unsigned char[]>(Utils::read_file_content(filename));
}

const char* as_text(const std::unique_ptr<unsigned char[]>& content)
{
    return reinterpret_cast<const char*>(content.get());
}

bool is_named(const XMLElement* element, const char* name)
{
    return strcmp(element->Name(), name) == 0;
}

// Scene files of both application names are in use, whatever root name is configured.
bool is_scene_root(const XMLElement* root, const char* configured_root)
{
    return is_named(root, "zorvane") || is_named(root, "quill_scope") ||
           is_named(root, configured_root);
}

// A signed decimal integer at the start of the value, scanf-style: leading blanks and a sign
// allowed, anything after the number ignored. -1 (not given) when the attribute is absent or
// does not begin with a number; values past the int range are clamped.
int read_version_component(const XMLElement* root, const char* name)
{
    const char* value = root->Attribute(name);
    if (!value)
        return -1;
    char* end = nullptr;
    long number = strtol(value, &end, 10);
    if (end == value)
        return -1;
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

constexpr const char* VERSION_ATTRIBUTES[4] = {"required_version_major", "required_version_minor",
                                               "required_version_patch", "required_version_build"};

}  // namespace

bool Core3D::is_required_version_supported()
{
    for (int i = 0; i < 4; ++i) {
        int required = engine_version_required[i];
        if (required < 0)
            return true;
        int actual = G.get_qoz_version(i);
        if (actual != required)
            return actual > required;
    }
    return true;
}

bool Core3D::is_xml_valid_from_memory(const char* text)
{
    if (!text)
        return false;
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!parse(document, text)) {
        Utils::tracef_error("XML parser - XML buffer has syntax errors.");
        return false;
    }
    if (!document.RootElement()) {
        Utils::tracef_error("XML parser - invalid XML buffer (no root element).");
        return false;
    }
    return true;
}

bool Core3D::is_xml_valid(const char* filename)
{
    if (!filename || !filename[0])
        return false;
    std::unique_ptr<unsigned char[]> content = read_file(filename);
    if (!content) {
        Utils::tracef_error("XML parser - unable to open the file %s. Loading XML file failed.",
                            filename);
        return false;
    }
    if (!is_xml_valid_from_memory(as_text(content))) {
        // Kept as the host has always written it.
        Utils::tracef_error("XML parser - %s is an ivalid XML file. Loading failed.", filename);
        return false;
    }
    return true;
}

bool Core3D::is_xml_scene_graph_from_memory(const char* text)
{
    if (!text)
        return false;
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!parse(document, text))
        return false;
    const XMLElement* root = document.RootElement();
    return root && is_scene_root(root, _get_xml_scene_root_name());
}

bool Core3D::is_xml_scene_graph(const char* filename)
{
    if (!filename || !filename[0])
        return false;
    std::unique_ptr<unsigned char[]> content = read_file(filename);
    if (!content) {
        Utils::tracef_error(
            "XML scene parser - unable to open the file %s. Checking XML file aborted.", filename);
        return false;
    }
    if (!is_xml_scene_graph_from_memory(as_text(content))) {
        Utils::tracef_error("XML scene parser - %s is not a valid Zorvane file. Loading failed.",
                            filename);
        return false;
    }
    return true;
}

bool Core3D::read_xml_scene_version_required_from_memory(const char* text)
{
    if (!text)
        return false;
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!parse(document, text))
        return false;
    const XMLElement* root = document.RootElement();
    if (!root || !is_scene_root(root, _get_xml_scene_root_name()))
        return false;
    int version[4];
    for (int i = 0; i < 4; ++i)
        version[i] = read_version_component(root, VERSION_ATTRIBUTES[i]);
    set_engine_version_required(version[0], version[1], version[2], version[3]);
    return true;
}

bool Core3D::read_xml_scene_version_required(const char* filename)
{
    if (!filename || !filename[0])
        return false;
    std::unique_ptr<unsigned char[]> content = read_file(filename);
    if (!content) {
        Utils::tracef_error("XML scene parser - unable to open the file %s. Checking XML scene "
                            "file version aborted.",
                            filename);
        return false;
    }
    return read_xml_scene_version_required_from_memory(as_text(content));
}

}  // namespace qoz
