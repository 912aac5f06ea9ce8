// The layout that docs/development.md gives contributors, held against the tree: the folders it
// names under core/ and host/, and the way it says includes run between the parts.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docs/child_process.h"

namespace development_layout_test {

namespace fs = std::filesystem;
using docs_test::read_text;

const fs::path source_root{ZORVANE_SOURCE_DIR};

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The lines of the document's "## Layout" section.
std::vector<std::string> layout_lines()
{
    std::istringstream document(read_text((source_root / "docs" / "development.md").string()));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(document, line);) {
        if (starts_with(line, "## "))
            inside = line == "## Layout";
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// The folders that the nested items under the `top/` item name, as written there
// ("foundation", "gui/vg").
std::set<std::string> folders_listed_under(const std::string& top)
{
    static const std::regex folder("`([a-z0-9_/]+)/`");
    std::set<std::string> listed;
    bool under_top = false;
    bool in_nested_item = false;
    for (const std::string& line : layout_lines()) {
        if (starts_with(line, "- ")) {
            under_top = starts_with(line, "- `" + top + "/`");
            in_nested_item = false;
            continue;
        }
        if (starts_with(line, "  - "))
            in_nested_item = true;
        else if (!starts_with(line, "    "))
            in_nested_item = false;
        if (!under_top || !in_nested_item)
            continue;
        for (std::sregex_iterator match(line.begin(), line.end(), folder), end; match != end;
             ++match)
            listed.insert((*match)[1]);
    }
    return listed;
}

TEST(DevelopmentLayout, NamesEveryFolderOfTheEngineAndTheHostAndNoOther)
{
    for (const std::string top : {"core", "host"}) {
        SCOPED_TRACE(top);
        const std::set<std::string> listed = folders_listed_under(top);
        for (const fs::directory_entry& entry : fs::directory_iterator(source_root / top)) {
            if (entry.is_directory()) {
                EXPECT_EQ(listed.count(entry.path().filename().string()), 1u)
                    << entry.path() << " is not in the layout";
            }
        }
        for (const std::string& folder : listed)
            EXPECT_TRUE(fs::is_directory(source_root / top / folder))
                << top << "/" << folder << " is in the layout but not in the tree";
    }
}

// The folder whose files a row holds to, the starts of the paths they may include, and the
// starts of those they may not even so. A file follows the row of the longest folder that
// holds it; a row for the headers alone of a folder goes before the folder's own.
struct IncludeRule {
    std::string folder;
    std::vector<std::string> allowed;
    std::vector<std::string> refused;
    bool headers_only = false;
};

const std::vector<IncludeRule> include_rules = {
    {"platform", {"platform/"}, {}},
    {"core", {"core/", "platform/"}, {"core/engine/"}},
    {"core/engine", {"core/", "platform/"}, {}},
    // The GUI stands above the OpenGL renderer, which reaches it through the hooks the GUI
    // registers with it.
    {"core/renderer_gl", {"core/", "platform/"}, {"core/engine/", "core/gui/"}},
    {"core/base", {"core/base/", "platform/"}, {}},
    // The engine's floors, each above those it may include: the foundation, the GPU folder
    // (with the plug-in interfaces it decodes images through), the meshes, the scene.
    {"core/foundation", {"core/foundation/", "core/base/", "platform/"}, {}},
    {"core/gpu",
     {"core/gpu/", "core/plugin_api/", "core/foundation/", "core/base/", "platform/"},
     {}},
    {"core/mesh",
     {"core/mesh/", "core/gpu/", "core/plugin_api/", "core/foundation/", "core/base/",
      "platform/"},
     {}},
    {"core/scene",
     {"core/scene/", "core/mesh/", "core/gpu/", "core/plugin_api/", "core/foundation/",
      "core/base/", "platform/"},
     {}},
    {"host", {"host/", "core/", "platform/"}, {}},
    // The core makes its Lua hosts through the script host's factory, naming none of them.
    {"host/core", {"host/", "core/", "platform/"}, {"host/lua/"}},
    {"host/base", {"host/base/", "core/base/", "platform/"}, {}},
    // The scene folder sits below the host's core and the script API.
    {"host/scene", {"host/scene/", "host/plugin_api/", "host/base/", "core/", "platform/"}, {}},
    // What a plug-in takes with the script API's headers: nothing of the host's core or scene.
    {"host/capi",
     {"host/capi/", "host/binding/", "host/script_docs/", "host/plugin_api/", "host/base/",
      "core/", "platform/"},
     {},
     true},
    {"app", {"app/", "host/", "core/", "platform/"}, {}},
    {"core/plugin_api", {"core/plugin_api/", "core/foundation/", "core/base/"}, {}},
    {"host/plugin_api", {"host/plugin_api/", "core/foundation/", "core/base/"}, {}},
    {"plugins", {"plugins/", "host/", "core/", "platform/"}, {}},
    // The Python plug-in reaches the host through the script API and its script-host
    // interface alone, as the other plug-ins reach it through theirs.
    {"plugins/python27",
     {"plugins/", "core/", "platform/", "host/capi/", "host/binding/", "host/script_docs/",
      "host/plugin_api/kmod_script.h", "host/plugin_api/hosted_script.h"},
     {}},
};

bool starts_with_any(const std::string& text, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes)
        if (starts_with(text, prefix))
            return true;
    return false;
}

bool is_source(const fs::path& path)
{
    static const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".c", ".def",
                                                     ".inc", ".inl"};
    return extensions.count(path.extension().string()) == 1;
}

bool is_header(const fs::path& path)
{
    static const std::set<std::string> extensions = {".h", ".hpp", ".def", ".inc", ".inl"};
    return extensions.count(path.extension().string()) == 1;
}

const IncludeRule& rule_of(const std::string& file)
{
    const IncludeRule* found = nullptr;
    for (const IncludeRule& rule : include_rules) {
        if (!starts_with(file, rule.folder + "/") || (rule.headers_only && !is_header(file)))
            continue;
        if (!found || rule.folder.size() > found->folder.size() ||
            (rule.folder == found->folder && rule.headers_only))
            found = &rule;
    }
    return *found;
}

// The quoted includes of the file that name a file of the tree under `root` from its top
// ("core/..."); an include of a library's own header ("stb_image.h") names none.
std::vector<std::string> tree_includes(const fs::path& root, const fs::path& file)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"(([^"/]+)/[^"]*)")re");
    std::istringstream text(read_text(file.string()));
    std::vector<std::string> includes;
    std::smatch match;
    for (std::string line; std::getline(text, line);)
        if (std::regex_search(line, match, include) && !starts_with(match[2], "build") &&
            fs::is_directory(root / match[2].str()))
            includes.push_back(match[1]);
    return includes;
}

// "file includes included" for every include under `root` that its file's rule refuses.
std::vector<std::string> includes_against_the_rules(const fs::path& root)
{
    std::vector<std::string> broken;
    for (const std::string top : {"platform", "core", "host", "app", "plugins"}) {
        if (!fs::is_directory(root / top))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !is_source(entry.path()))
                continue;
            const std::string file = fs::relative(entry.path(), root).string();
            const IncludeRule& rule = rule_of(file);
            for (const std::string& included : tree_includes(root, entry.path()))
                if (!starts_with_any(included, rule.allowed) ||
                    starts_with_any(included, rule.refused))
                    broken.push_back(file + " includes " + included);
        }
    }
    return broken;
}

TEST(DevelopmentLayout, IncludesRunTheWayTheLayoutSays)
{
    for (const std::string& broken : includes_against_the_rules(source_root))
        ADD_FAILURE() << broken;
}

// A tree of a few files, each holding one include, in a temporary folder.
class PlantedTree {
public:
    PlantedTree()
    {
        std::string pattern = (fs::temp_directory_path() / "zorvane_layout_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        for (const char* folder : {"core/base", "host/core", "host/capi", "host/plugin_api",
                                   "plugins/python27", "plugins/gpumon", "platform"})
            fs::create_directories(root_ / folder);
    }
    ~PlantedTree()
    {
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }
    PlantedTree(const PlantedTree&) = delete;
    PlantedTree& operator=(const PlantedTree&) = delete;

    void plant(const std::string& file, const std::string& included)
    {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << "#include \"" << included << "\"\n";
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// One file planted with one include, and whether the rules let it stand.
struct PlantedCase {
    const char* file;
    const char* included;
    bool allowed;
};

// Plants every case in a fresh tree: exactly the refused ones are reported.
template <size_t N>
void expect_only_refused_ones_break(const PlantedCase (&cases)[N])
{
    PlantedTree tree;
    ASSERT_FALSE(tree.root().empty());
    std::vector<std::string> expected;
    for (const PlantedCase& planted : cases) {
        tree.plant(planted.file, planted.included);
        if (!planted.allowed)
            expected.push_back(std::string(planted.file) + " includes " + planted.included);
    }
    std::vector<std::string> broken = includes_against_the_rules(tree.root());
    std::sort(broken.begin(), broken.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(broken, expected);
}

TEST(DevelopmentLayout, APlantedIncludeAgainstThePythonPluginsRuleFails)
{
    const PlantedCase cases[] = {
        {"plugins/python27/a.cpp", "host/capi/capi_mesh.h", true},
        {"plugins/python27/b.cpp", "host/plugin_api/kmod_script.h", true},
        {"plugins/python27/c.cpp", "core/base/log_mgr.h", true},
        {"plugins/python27/d.cpp", "host/core/kernel.h", false},
        {"plugins/python27/e.h", "host/plugin_api/gpu_monitor.h", false},
        {"plugins/python27/f.inc", "host/base/utils.h", false},
        // Another plug-in may take any interface of the host's.
        {"plugins/gpumon/g.cpp", "host/plugin_api/gpu_monitor.h", true},
        {"host/core/h.cpp", "plugins/python27/kmod_python27.h", false},
    };
    expect_only_refused_ones_break(cases);
}

TEST(DevelopmentLayout, APlantedIncludeUpTheFloorsFails)
{
    const PlantedCase cases[] = {
        // The engine's floors include downward only.
        {"core/foundation/a.h", "core/base/vec4.h", true},
        {"core/foundation/b.h", "core/gpu/texture.h", false},
        {"core/foundation/c.cpp", "core/scene/camera.h", false},
        {"core/gpu/d.cpp", "core/plugin_api/image_codec.h", true},
        {"core/gpu/e.cpp", "core/mesh/mesh.h", false},
        {"core/mesh/f.cpp", "core/gpu/material.h", true},
        {"core/mesh/g.cpp", "core/scene/light.h", false},
        {"core/scene/h.cpp", "core/mesh/mesh.h", true},
        {"core/scene/i.cpp", "core/engine/kernel.h", false},
        // The OpenGL renderer stays below the GUI.
        {"core/renderer_gl/t.cpp", "core/gui/imgui_wrapper.h", false},
        {"core/renderer_gl/u.cpp", "core/engine/kernel.h", false},
        {"core/gui/v.cpp", "core/renderer_gl/gl_functions.h", true},
        // The host's core stays below the Lua host and its libraries.
        {"host/core/q.cpp", "host/lua/kmod_lua.h", false},
        {"host/core/r.h", "host/plugin_api/lua_host_factory.h", true},
        {"host/lua/s.cpp", "host/core/core_3d.h", true},
        // The host's scene folder stays below its core.
        {"host/scene/j.cpp", "host/base/lookup_epoch.h", true},
        {"host/scene/k.cpp", "host/core/core_3d.h", false},
        // The plug-in interfaces take nothing of the host's scene.
        {"host/plugin_api/p.h", "host/scene/script.h", false},
        // The script API's sources may take the core and the scene; its headers may not.
        {"host/capi/l.cpp", "host/core/kernel.h", true},
        {"host/capi/m.h", "host/core/kernel.h", false},
        {"host/capi/n.h", "host/scene/gpu_shader_type.h", false},
        {"host/capi/o.h", "host/base/export.h", true},
    };
    expect_only_refused_ones_break(cases);
}

}  // namespace development_layout_test
