// Test support for the GUI's script functions: a working folder of the test's own for the
// settings file the GUI writes there, and the text a call showed, read through the GUI's log.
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

// The GUI saves its window layout into the working folder: each test gets a folder of its own,
// removed afterwards, and the previous working folder back.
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
        EXPECT_EQ(chdir(dir_.c_str()), 0);
    }
    ~GuiWorkingFolder()
    {
        if (dir_.empty())
            return;
        EXPECT_EQ(chdir(previous_.c_str()), 0);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    GuiWorkingFolder(const GuiWorkingFolder&) = delete;
    GuiWorkingFolder& operator=(const GuiWorkingFolder&) = delete;

private:
    std::string dir_;
    std::string previous_;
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
