// The program's lines on standard error: the report of a failed run, the error scene standing in
// for a scene, the settings files' errors, an application folder that cannot be made and a
// scene option that lost its quotes; and the scene-initialisation log of a failed start.
#include "app/run_report.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "app/parse_command_line.h"
#include "app/structures.h"
#include "core/base/log_mgr.h"
#include "host/core/app_engine.h"

namespace {

// Every line starts with the program's name, as terminal programs' messages do.
constexpr const char* PREFIX = "zorvane: ";

void write_lines(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

std::string scene_named(const char* file)
{
    return file && file[0] ? std::string(file) : std::string("the default scene");
}

std::string where_the_log_is()
{
    if (!G.enable_traces || G.log_filename.empty())
        return std::string(PREFIX) + "traces are off: no log file was written.\n";
    // A log that could not be made (its folder missing or not writable) is not pointed to.
    if (::access(G.log_filename.c_str(), F_OK) != 0)
        return std::string(PREFIX) + "no log file was written: " + G.log_filename +
               " could not be made.\n";
    return std::string(PREFIX) + "the whole log: " + G.log_filename + "\n";
}

// The messages' text lines, the last `limit` of them; a message may hold several (a
// compiler's log). `dropped` counts the lines left out.
std::vector<std::string> last_text_lines(const std::vector<std::string>& messages, size_t limit,
                                         size_t* dropped)
{
    std::vector<std::string> lines;
    for (const std::string& message : messages) {
        size_t start = 0;
        while (start <= message.size()) {
            size_t end = message.find('\n', start);
            if (end == std::string::npos)
                end = message.size();
            // Blank lines (a log's last line break) say nothing.
            if (message.find_first_not_of(" \t\r", start) < end)
                lines.push_back(message.substr(start, end - start));
            start = end + 1;
        }
    }
    *dropped = lines.size() > limit ? lines.size() - limit : 0;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(*dropped));
    return lines;
}

std::string error_lines_part()
{
    vyk::LogMgr* log = vyk::LogMgr::get();
    const size_t logged = log->error_count();
    const std::vector<std::string> kept = log->recent_errors();
    size_t dropped = 0;
    const std::vector<std::string> lines = last_text_lines(kept, MAX_REPORTED_LINES, &dropped);
    if (lines.empty())
        return std::string(PREFIX) + "the log holds no error line.\n";
    const size_t earlier = logged > kept.size() ? logged - kept.size() : 0;
    std::string text = std::string(PREFIX) + "the errors of this run";
    if (dropped > 0 || earlier > 0)
        text += " (the last " + std::to_string(lines.size()) + " lines; the log has them all)";
    text += ":\n";
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

}  // namespace

std::string FailedRunReport()
{
    const char* what = G.run_failure.load(std::memory_order_acquire);
    std::string text = std::string(PREFIX) + (what ? what : "the run failed");
    text += ": " + scene_named(G.demofile.c_str()) + "\n";
    return text + error_lines_part() + where_the_log_is();
}

void ReportFailedRun() { write_lines(FailedRunReport()); }

void WriteSceneInitLog()
{
    if (!G.enable_traces || !QOZ)
        return;
    // Closed first: a closed log empties its file when it opens again.
    QOZ->log_messages_close_file();
    QOZ->log_messages_open_file();
    QOZ->log_messages_write_to_file();
}

void ReportErrorSceneShown(const char* file)
{
    write_lines(std::string(PREFIX) + scene_named(file) +
                ": the scene could not be loaded; the error scene is shown in its place.\n" +
                where_the_log_is());
}

void ReportSettingsErrors(const std::vector<std::string>& errors)
{
    if (errors.empty())
        return;
    std::string text;
    for (const std::string& error : errors) {
        if (QOZ)
            QOZ->tracef_error("%s", error.c_str());
        text += std::string(PREFIX) + "a settings file was not applied: " + error + "\n";
    }
    write_lines(text + where_the_log_is());
}

void ReportAppFolderNotMade(const std::string& folder, const std::string& reason)
{
    write_lines(std::string(PREFIX) + "the application folder " + folder +
                " does not exist and cannot be made: " + reason +
                "; the run writes no log, settings or scores.\n");
}

bool ReportUnquotedSceneOption(const char* command_line)
{
    const std::string unquoted = UnquotedSceneFileOption(command_line);
    if (unquoted.empty())
        return false;
    write_lines(std::string(PREFIX) + "no scene file was named: the shell removed the quotes of " +
                unquoted + "\n" + PREFIX +
                "quote the whole option: '/demofile=\"/path/scene.xml\"'\n" + where_the_log_is());
    if (QOZ)
        QOZ->tracef_warning("Command line: %s names no scene file: the path must be in double "
                            "quotes, as in '/demofile=\"/path/scene.xml\"'.",
                            unquoted.c_str());
    return true;
}
