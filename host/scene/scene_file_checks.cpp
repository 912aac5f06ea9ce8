// The questions about a scene file or text asked before anything is built: is it XML, is it a
// scene of this application, which engine version does it require, and does the running
// application satisfy that requirement.
#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/base/utils.h"
#include "host/scene/scene_file_checks.h"
#include "host/scene/scene_xml_reader.h"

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

// The text's root element when the text is a scene of this application, else null.
const XMLElement* scene_root(XMLDocument& document, const char* text, const char* configured_root)
{
    if (!text || !parse(document, text))
        return nullptr;
    const XMLElement* root = document.RootElement();
    return root && is_scene_root(root, configured_root) ? root : nullptr;
}

// The file forms: the whole file handed to the text form. `unreadable` (when given) is logged
// with the file name when the file cannot be read, `refused` (when given) when the text form
// refuses it.
template <class Check>
bool check_file(const char* filename, const char* unreadable, const char* refused, Check check)
{
    if (!filename || !filename[0])
        return false;
    std::unique_ptr<unsigned char[]> content = read_file(filename);
    if (!content) {
        if (unreadable)
            Utils::tracef_error(unreadable, filename);
        return false;
    }
    if (!check(as_text(content))) {
        if (refused)
            Utils::tracef_error(refused, filename);
        return false;
    }
    return true;
}

}  // namespace

bool SceneFileChecks::is_required_version_supported(const int required[4], const int actual[4])
{
    for (int i = 0; i < 4; ++i) {
        if (required[i] < 0)
            return true;
        if (actual[i] != required[i])
            return actual[i] > required[i];
    }
    return true;
}

bool SceneFileChecks::is_xml_valid_from_memory(const char* text)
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

bool SceneFileChecks::is_xml_valid(const char* filename)
{
    // "ivalid" kept as the host has always written it.
    return check_file(filename, "XML parser - unable to open the file %s. Loading XML file failed.",
                      "XML parser - %s is an ivalid XML file. Loading failed.",
                      [](const char* text) { return is_xml_valid_from_memory(text); });
}

bool SceneFileChecks::is_xml_scene_graph_from_memory(const char* text, const char* root_name)
{
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    return scene_root(document, text, root_name) != nullptr;
}

bool SceneFileChecks::is_xml_scene_graph(const char* filename, const char* root_name)
{
    return check_file(filename,
                      "XML scene parser - unable to open the file %s. Checking XML file aborted.",
                      "XML scene parser - %s is not a valid Zorvane file. Loading failed.",
                      [root_name](const char* text) {
                          return is_xml_scene_graph_from_memory(text, root_name);
                      });
}

bool SceneFileChecks::read_version_required_from_memory(const char* text, const char* root_name,
                                                        int version[4])
{
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const XMLElement* root = scene_root(document, text, root_name);
    if (!root)
        return false;
    SceneXmlReader::read_required_version(root, version);
    return true;
}

bool SceneFileChecks::read_version_required(const char* filename, const char* root_name,
                                            int version[4])
{
    return check_file(filename, nullptr, nullptr, [root_name, version](const char* text) {
        return read_version_required_from_memory(text, root_name, version);
    });
}

}  // namespace qoz
