// The built-in default and error scenes: their elements, read back with the XML library, and
// their scripts, run in a Lua state that holds recording stand-ins of the script libraries
// under the prefix in force only, so a call by any other name fails as it would at start.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <tinyxml2.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/core_3d.h"

namespace builtin_scenes_test {

namespace {

using qoz::Core3D;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

using Call = std::vector<std::string>;  // "library.function", then the arguments as text

// Every library function records its call and answers 1, 1.
const char* const STAND_IN_LIBRARIES = R"(
calls = {}
local function library(name)
  return setmetatable({}, {__index = function(_, f)
    return function(...)
      local call = {name .. "." .. f}
      for _, v in ipairs({...}) do call[#call + 1] = tostring(v) end
      calls[#calls + 1] = call
      return 1, 1
    end
  end})
end
for _, name in ipairs({"window", "utils", "camera", "mesh", "node", "renderer",
                       "gpu_program", "object"}) do
  _G[prefix .. name] = library(name)
end
)";

// Holds one Lua state for its whole life and closes it on destruction. Scripts run through the
// same object share their globals, so what an earlier script defines is there for a later one, and
// the recorded calls add up over the runs.
class ScriptRun {
public:
    explicit ScriptRun(const std::string& prefix) : state_(luaL_newstate())
    {
        luaL_openlibs(state_);
        lua_pushstring(state_, prefix.c_str());
        // This must be set before the chunk runs, since the chunk joins the global prefix to the
        // library names.
        lua_setglobal(state_, "prefix");
        // luaL_dostring joins loading and running with a logical or, so it gives 0, the value of
        // LUA_OK, on success and 1 when either step fails.
        EXPECT_EQ(luaL_dostring(state_, STAND_IN_LIBRARIES), LUA_OK);
    }
    ~ScriptRun() { lua_close(state_); }

    // Runs a script as the host would: its text after the CR LF the reader puts first.
    bool run(const std::string& name, const char* source)
    {
        std::string text = std::string("\r\n") + source;
        // A failed load skips the call. Load and call each leave one message on the stack when
        // they fail, so a single branch serves both; a successful call asks for no results and
        // leaves the stack as it was.
        if (luaL_loadbuffer(state_, text.data(), text.size(), name.c_str()) != LUA_OK ||
            lua_pcall(state_, 0, 0, 0) != LUA_OK) {
            ADD_FAILURE() << name << ": " << lua_tostring(state_, -1);
            // The message is popped after it has been copied into the failure, because the pointer
            // from lua_tostring is good only while the value is on the stack.
            lua_pop(state_, 1);
            return false;
        }
        return true;
    }

    // Copies the Lua table of calls into C++ values in the order the calls were made. Arguments
    // are held as Lua's tostring wrote them, so the integer 1 reads "1" and the float 1.0 reads
    // "1.0". The table is not cleared, and a second call returns the earlier entries again.
    std::vector<Call> calls()
    {
        std::vector<Call> all;
        lua_getglobal(state_, "calls");
        // lua_geti pushes the element and returns its type, so the nil past the last entry ends
        // the loop and stays on the stack.
        for (lua_Integer i = 1; lua_geti(state_, -1, i) == LUA_TTABLE; ++i) {
            Call call;
            // For the record {"node.getid", "color_prog"} the loop takes entries 1 and 2 and stops
            // at the nil found for 3.
            for (lua_Integer j = 1; lua_geti(state_, -1, j) == LUA_TSTRING; ++j) {
                call.push_back(lua_tostring(state_, -1));
                lua_pop(state_, 1);
            }
            // Two values go: the nil that ended the inner loop and the table of this call. The
            // outer table is then on top again for the next lua_geti.
            lua_pop(state_, 2);
            all.push_back(call);
        }
        // Drops the nil that ended the outer loop and the calls table, which leaves the stack
        // balanced.
        lua_pop(state_, 2);
        return all;
    }

private:
    lua_State* state_;
};

std::vector<Call> calls_to(const std::vector<Call>& calls, const std::string& function)
{
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call[0] == function)
            found.push_back(Call(call.begin() + 1, call.end()));
    return found;
}

// The text is taken as the last argument of utils.font_render, so a call recorded without
// arguments would break the call to back().
std::vector<std::string> rendered_texts(const std::vector<Call>& calls)
{
    std::vector<std::string> texts;
    for (const Call& args : calls_to(calls, "utils.font_render"))
        texts.push_back(args.back());
    return texts;
}

// A missing attribute becomes a visible word, because a std::string cannot be built from a null
// pointer and an empty text would look the same as an empty attribute.
std::string attribute(const XMLElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "(absent)";
}

// Reduces a scene element to three strings so that the whole child list of a root can be compared
// in one expectation, order and length included.
struct ElementShape {
    std::string element, name, run_mode;
};

// Walks the direct children in document order; text and comments between them are passed over, and
// deeper elements such as raw_data are not listed.
std::vector<ElementShape> shape(const XMLElement* root)
{
    std::vector<ElementShape> elements;
    for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        elements.push_back({e->Name(), attribute(e, "name"), attribute(e, "run_mode")});
    return elements;
}

// Comparing two vectors of shapes in EXPECT_EQ needs this operator.
bool operator==(const ElementShape& a, const ElementShape& b)
{
    return a.element == b.element && a.name == b.name && a.run_mode == b.run_mode;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ElementShape; without it a failed comparison would print raw bytes.
void PrintTo(const ElementShape& e, std::ostream* out)
{
    *out << e.element << " " << e.name << " " << e.run_mode;
}

// Returns the text of the first script with the given name, or null when there is none. The
// pointer refers to memory of the document and is good only as long as the document lives. A
// script that is found must have a raw_data child.
const char* raw_data(const XMLElement* root, const char* script_name)
{
    for (const XMLElement* e = root->FirstChildElement("script"); e;
         e = e->NextSiblingElement("script"))
        if (attribute(e, "name") == script_name)
            return e->FirstChildElement("raw_data")->GetText();
    return nullptr;
}

// Runs INIT, FRAME and SIZE in that order; the calls they made.
std::vector<Call> run_scripts(const XMLElement* root, const std::string& prefix)
{
    // One state serves the three scripts, so FRAME and SIZE see the globals INIT left. The prefix
    // must be the one the scene was written with, otherwise the scripts index a nil global and
    // fail.
    ScriptRun lua(prefix);
    for (const char* name : {"init_scene", "update_scene", "resize_scene"}) {
        const char* source = raw_data(root, name);
        // ASSERT_NE cannot be used in a function that returns a value, so the null case is
        // reported here and then skipped by the test below.
        EXPECT_NE(source, nullptr) << name;
        if (source)
            lua.run(name, source);
    }
    return lua.calls();
}

// tinyxml2 copies the buffer it parses, so a temporary string may be passed while the document
// lives on.
bool parses(XMLDocument& document, const std::string& text)
{
    return document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS;
}

// ---- Default scene ----

struct DefaultCase {
    // The cases fix the choice: "Zorvane" and "ZORVANE Studio" give the zorvane root, so case and
    // a trailing word do not matter, while "Zorvan", one letter short, gets quill_scope.
    const char* app_name;
    const char* prefix;
    const char* root;
};

// The application name picks the variant; the libraries follow the prefix in any variant.
const DefaultCase DEFAULT_CASES[] = {
    {"Zorvane", "kq_", "zorvane"},
    {"Zorvane", "qoz_", "zorvane"},
    {"ZORVANE Studio", "kq_", "zorvane"},
    {"QuillScope", "kq_", "quill_scope"},
    {"QuillScope", "qoz_", "quill_scope"},
    {"Zorvan", "kq_", "quill_scope"},
};

TEST(DefaultScene, HasTheWindowOfTheGivenSizeTheColourProgramAndThreeScripts)
{
    for (const DefaultCase& c : DEFAULT_CASES) {
        SCOPED_TRACE(std::string(c.app_name) + " " + c.prefix);
        Core3D core;
        core.set_app_name(c.app_name);
        core.set_scripting_lib_prefix(c.prefix);
        XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_TRUE(parses(document, core.default_xml_scene_text(1024, 768)));
        const XMLElement* root = document.RootElement();
        EXPECT_STREQ(root->Name(), c.root);
        EXPECT_EQ(root->NextSiblingElement(), nullptr);
        // The comparison is exact, so a missing, extra or reordered child fails it. Only the
        // scripts carry a run_mode.
        EXPECT_EQ(shape(root), (std::vector<ElementShape>{
                                   {"window", "main_window3d", "(absent)"},
                                   {"gpu_program", "color_prog", "(absent)"},
                                   {"script", "init_scene", "INIT"},
                                   {"script", "update_scene", "FRAME"},
                                   {"script", "resize_scene", "SIZE"}}));

        const XMLElement* window = root->FirstChildElement("window");
        EXPECT_EQ(attribute(window, "title"), "scene::default");
        EXPECT_EQ(attribute(window, "width"), "1024");
        EXPECT_EQ(attribute(window, "height"), "768");
        EXPECT_EQ(attribute(window, "gl_version_major"), "2");
        EXPECT_EQ(attribute(window, "gl_version_minor"), "1");

        const XMLElement* program = root->FirstChildElement("gpu_program");
        for (const char* stage : {"raw_data_vs", "raw_data_ps"}) {
            const XMLElement* source = program->FirstChildElement(stage);
            ASSERT_NE(source, nullptr) << stage;
            // rfind with position 0 can match only at the start, which makes this a starts-with
            // check: the version directive must be the very first text of the stage.
            EXPECT_EQ(std::string(source->GetText()).rfind("#version 120\n", 0), 0u) << stage;
        }
        // The loop above has established two stage elements, so both steps are valid and a null
        // third sibling means there are no more.
        EXPECT_EQ(program->FirstChildElement()->NextSiblingElement()->NextSiblingElement(),
                  nullptr);
    }
}

TEST(DefaultScene, ScriptsCallTheLibrariesUnderThePrefixInForce)
{
    for (const DefaultCase& c : DEFAULT_CASES) {
        SCOPED_TRACE(std::string(c.app_name) + " " + c.prefix);
        Core3D core;
        core.set_app_name(c.app_name);
        core.set_scripting_lib_prefix(c.prefix);
        std::string text = core.default_xml_scene_text(1024, 768);
        // The prefix not in force, used to show that no library call was left under it: with "kq_"
        // set, "kq_mesh." must occur in the text and "qoz_mesh." must not.
        const char* other_prefix = strcmp(c.prefix, "kq_") == 0 ? "qoz_" : "kq_";
        for (const char* library : {"window", "utils", "camera", "mesh", "node", "renderer",
                                    "gpu_program", "object"}) {
            EXPECT_NE(text.find(std::string(c.prefix) + library + "."), std::string::npos);
            EXPECT_EQ(text.find(std::string(other_prefix) + library + "."), std::string::npos);
        }

        XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_TRUE(parses(document, text));
        std::vector<Call> calls = run_scripts(document.RootElement(), c.prefix);
        // The expected list has one entry, so the three scripts together look up a node by name
        // exactly once.
        EXPECT_EQ(calls_to(calls, "node.getid"), (std::vector<Call>{{"color_prog"}}));
        EXPECT_EQ(calls_to(calls, "utils.font_create"), (std::vector<Call>{{"Helvetica", "14"}}));
        EXPECT_EQ(calls_to(calls, "object.render").size(), 1u);
    }
}

struct VariantCase {
    const char* app_name;
    const char* title_line;
    const char* scissor;
    // Kept as Lua expressions such as "10/255", to be evaluated by Lua and not compared as text.
    const char* colours[4][4];  // vertices 0 to 3, r g b a as written in the script
    size_t font_viewport_calls;  // FRAME sets it; the zorvane SIZE sets it again
    bool extra_globals;  // kq_frame_counter and its neighbours, quill_scope only
};

const VariantCase VARIANT_CASES[] = {
    {"Zorvane", "Zorvane - Demo Coding and Pixel Hacking with GLSL (OpenGL), HLSL (Direct3D 12), "
                "Lua and Python",
     "1",
     {{"0.2", "0.45", "0.65", "1"},
      {"0.4", "0.4", "0.45", "1"},
      {"0.4", "0.4", "0.45", "1"},
      {"0.2", "0.45", "0.65", "1"}},
     2, false},
    {"QuillScope", "QuillScope - Pixel Hacking with GLSL, Lua and Python", "0",
     {{"10/255", "10/255", "10/255", "1"},
      {"10/255", "10/255", "10/255", "1"},
      {"50/255", "100/255", "100/255", "1"},
      {"50/255", "100/255", "100/255", "1"}},
     1, true},
};

TEST(DefaultScene, VariantsDifferInTitleColoursScissorAndSizeScript)
{
    for (const VariantCase& c : VARIANT_CASES) {
        SCOPED_TRACE(c.app_name);
        Core3D core;
        core.set_app_name(c.app_name);
        // No prefix is set here, so this also relies on "kq_" being the one a new core starts
        // with.
        std::string text = core.default_xml_scene_text(640, 480);
        XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_TRUE(parses(document, text));
        std::vector<Call> calls = run_scripts(document.RootElement(), "kq_");

        EXPECT_EQ(rendered_texts(calls),
                  (std::vector<std::string>{c.title_line, "OpenGL info:", "- GL_RENDERER: 1",
                                            "- GL_VERSION: 1",
                                            "- GL_SHADING_LANGUAGE_VERSION: 1",
                                            "- OpenGL extensions: 1",
                                            "Elapsed time: 1.000 sec."}));
        EXPECT_EQ(calls_to(calls, "renderer.set_scissor_state"), (std::vector<Call>{{c.scissor}}));
        EXPECT_EQ(calls_to(calls, "utils.font_set_viewport_info").size(), c.font_viewport_calls);
        EXPECT_EQ(calls_to(calls, "camera.set_viewport").size(), 2u);

        // The colours as written in the script, compared after Lua evaluated them.
        ScriptRun lua("kq_");
        std::vector<Call> colours = calls_to(calls, "mesh.set_vertex_color");
        // This stops the test before the loop indexes four entries.
        ASSERT_EQ(colours.size(), 4u);
        for (int v = 0; v < 4; ++v) {
            // Argument 1 is the vertex index and arguments 2 to 5 are r, g, b and a, so the calls
            // must also come in vertex order.
            EXPECT_EQ(colours[v][1], std::to_string(v));
            for (int k = 0; k < 4; ++k) {
                // The recorded value is a decimal text that may be rounded, so 100/255 is matched
                // within 1e-9 and not for equality. For vertex 2, component 1 of QuillScope, Lua
                // checks the recorded number against (100/255).
                std::string check = "assert(math.abs(" + colours[v][2 + k] + " - (" +
                                    c.colours[v][k] + ")) < 1e-9)";
                EXPECT_TRUE(lua.run("colour", check.c_str())) << "vertex " << v;
            }
        }
        // Both sides are booleans, so the zorvane text must lack the line just as the quill_scope
        // text must have it.
        EXPECT_EQ(text.find("kq_frame_counter = 0") != std::string::npos, c.extra_globals);
    }
}

// The name goes into a quoted Lua string inside a CDATA section; whatever it holds, the scene
// stays readable and the title line shows it as set.
TEST(DefaultScene, TheTitleLineShowsAnyApplicationNameAsSet)
{
    // Each name holds something with a meaning on the way: a quote ends a Lua string, a backslash
    // starts an escape, "]]>" closes CDATA, a raw line break cannot stand in a quoted string, and
    // ${lib} and %d must come through as plain characters.
    for (const char* name : {"My \"Demo\"", "back\\slash", "odd ]]> name", "100% ${lib} %d",
                             "tab\tand\nline"}) {
        SCOPED_TRACE(name);
        Core3D core;
        core.set_app_name(name);
        XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_TRUE(parses(document, core.default_xml_scene_text(800, 600)));
        std::vector<Call> calls = run_scripts(document.RootElement(), "kq_");
        std::vector<std::string> texts = rendered_texts(calls);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], std::string(name) + " - Pixel Hacking with GLSL, Lua and Python");
    }
}

// ---- Error scene ----

TEST(ErrorScene, HasItsWindowThreeScriptsAndNoProgram)
{
    Core3D core;
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    ASSERT_TRUE(parses(document, core.default_error_xml_scene_text()));
    const XMLElement* root = document.RootElement();
    EXPECT_STREQ(root->Name(), "quill_scope");
    EXPECT_EQ(root->NextSiblingElement(), nullptr);
    // The list has no gpu_program entry, unlike that of the default scene.
    EXPECT_EQ(shape(root), (std::vector<ElementShape>{{"window", "win3d01", "(absent)"},
                                                      {"script", "init_scene", "INIT"},
                                                      {"script", "update_scene", "FRAME"},
                                                      {"script", "resize_scene", "SIZE"}}));
    const XMLElement* window = root->FirstChildElement("window");
    EXPECT_EQ(attribute(window, "title"), "scene::error");
    // The public constant has to stay equal to the title written in the scene.
    EXPECT_STREQ(Core3D::ERROR_SCENE_TITLE, "scene::error");
    EXPECT_EQ(attribute(window, "width"), "850");
    EXPECT_EQ(attribute(window, "height"), "300");
    EXPECT_EQ(attribute(window, "gl_version_major"), "2");
    EXPECT_EQ(attribute(window, "gl_version_minor"), "1");
}

TEST(ErrorScene, ClearsDarkRedAndPrintsTheNoticeFirstUnderThePrefixInForce)
{
    for (const char* prefix : {"kq_", "qoz_"}) {
        SCOPED_TRACE(prefix);
        Core3D core;
        // Even with this name set, the expected lines start with the failure notice and contain no
        // application title.
        core.set_app_name("Zorvane");
        core.set_scripting_lib_prefix(prefix);
        XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_TRUE(parses(document, core.default_error_xml_scene_text()));
        std::vector<Call> calls = run_scripts(document.RootElement(), prefix);

        EXPECT_EQ(calls_to(calls, "renderer.clear_color_depth_buffers"),
                  (std::vector<Call>{{"0.2", "0.1", "0.1", "1.0", "1.0"}}));
        EXPECT_EQ(calls_to(calls, "renderer.set_scissor_state"), (std::vector<Call>{{"1"}}));
        EXPECT_EQ(calls_to(calls, "window.getsize").size(), 2u);
        EXPECT_EQ(rendered_texts(calls),
                  (std::vector<std::string>{
                      "*** LOADING SCENE FAILED *** See the log file for details.",
                      "OpenGL info:", "- GL_RENDERER: 1", "- GL_VERSION: 1",
                      "- GL_SHADING_LANGUAGE_VERSION: 1", "- OpenGL extensions: 1",
                      "Elapsed time: 1"}));
        std::vector<Call> lines = calls_to(calls, "utils.font_render");
        ASSERT_FALSE(lines.empty());
        // Arguments 3 to 6 of the first rendered line are its colour, opaque red; the text itself
        // comes last.
        EXPECT_EQ(Call(lines[0].begin() + 3, lines[0].begin() + 7),
                  (Call{"1.0", "0.0", "0.0", "1.0"}));
    }
}

}  // namespace

}  // namespace builtin_scenes_test
