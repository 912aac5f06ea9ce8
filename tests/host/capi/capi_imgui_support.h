// Test support for the GUI's script functions: a folder of the test's own for the settings
// file the GUI writes, and the text a call showed, read through the GUI's log.
// Including tests link the interface target vyk_imgui_headers and reach ImGui through libvyk.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace capitest {

// The GUI saves its window layout into the application folder (ZORVANE_APP_DIR): each test
// gets a folder of its own as application and working folder, removed afterwards, and the
// previous ones back.
class GuiWorkingFolder {
public:
    GuiWorkingFolder()
    {
        char pattern[] = "/tmp/zorvane_gui_XXXXXX";
        char previous[PATH_MAX];
        if (!mkdtemp(pattern) || !getcwd(previous, sizeof previous)) {
            ADD_FAILURE() << "no working folder for the GUI";
            return;
        }
        dir_ = pattern;
        previous_ = previous;
        if (const char* app_dir = std::getenv("ZORVANE_APP_DIR"))
            previous_app_dir_ = app_dir;
        EXPECT_EQ(chdir(dir_.c_str()), 0);
        setenv("ZORVANE_APP_DIR", dir_.c_str(), 1);
    }
    ~GuiWorkingFolder()
    {
        if (dir_.empty())
            return;
        EXPECT_EQ(chdir(previous_.c_str()), 0);
        if (previous_app_dir_.empty())
            unsetenv("ZORVANE_APP_DIR");
        else
            setenv("ZORVANE_APP_DIR", previous_app_dir_.c_str(), 1);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    GuiWorkingFolder(const GuiWorkingFolder&) = delete;
    GuiWorkingFolder& operator=(const GuiWorkingFolder&) = delete;

private:
    std::string dir_;
    std::string previous_;
    std::string previous_app_dir_;
};

// What `draw` showed as text in the open GUI frame, one line per row of items. The GUI's log
// goes to its own clipboard, which no platform replaces in the tests.
inline std::string shown_text(const std::function<void()>& draw)
{
    // An empty log leaves the clipboard as it was.
    ImGui::SetClipboardText("");
    ImGui::LogToClipboard();
    draw();
    ImGui::LogFinish();
    const char* text = ImGui::GetClipboardText();
    std::string shown = text ? text : "";
    // The log ends its last line.
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    return shown;
}

}  // namespace capitest
