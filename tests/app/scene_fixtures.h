// Test support for whole runs of the host program: a temporary application folder, and small
// scene files whose scripts use only Lua's own functions, print and gl.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace apptest {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A temporary application folder, removed with what the program wrote into it.
class AppFolder {
public:
    AppFolder()
    {
        char pattern[] = "/tmp/zorvane_run_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~AppFolder()
    {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    AppFolder(const AppFolder&) = delete;
    AppFolder& operator=(const AppFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string log() const { return ReadFile(file("_zorvane_log.txt")); }
    // Writes the file and answers its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(file(name)) << text;
        return file(name);
    }

private:
    std::string path_;
};

// One Lua script of a scene; layer 0 runs in every window, another only in the window of that
// layer.
inline std::string Script(const char* name, const char* run_mode, const std::string& lua,
                          int layer = 0)
{
    std::string element = std::string("<script name=\"") + name + "\" run_mode=\"" + run_mode +
                          "\" language=\"LUA\" layer=\"" + std::to_string(layer) + "\"";
    return element + "><raw_data><![CDATA[" + lua + "]]></raw_data></script>\n";
}

// One Python script of a scene.
inline std::string PythonScript(const char* name, const char* run_mode, const std::string& python)
{
    return std::string("<script name=\"") + name + "\" run_mode=\"" + run_mode +
           "\" language=\"PYTHON\"><raw_data><![CDATA[" + python + "]]></raw_data></script>\n";
}

inline std::string Window(const char* name, const char* title, const std::string& extra = "")
{
    return std::string("<window name=\"") + name + "\" title=\"" + title +
           "\" width=\"64\" height=\"64\" gl_version_major=\"2\" gl_version_minor=\"1\" " +
           extra + "/>\n";
}

inline std::string Scene(const std::string& body, const std::string& root_attributes = "")
{
    return "<?xml version=\"1.0\"?>\n<quill_scope " + root_attributes + ">\n" + body +
           "</quill_scope>\n";
}

// Clears the window in one colour every frame.
inline std::string ClearFrame(int layer = 0)
{
    return Script("frame", "FRAME", "gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\n",
                  layer);
}

// One window whose INIT script prints the text and whose frames clear the view.
inline std::string PrintingScene(const char* init_text, const char* title = "Fixture")
{
    return Scene(Window("win", title) +
                 Script("init", "INIT", std::string("print(\"") + init_text + "\")\n") +
                 ClearFrame());
}

}  // namespace apptest
