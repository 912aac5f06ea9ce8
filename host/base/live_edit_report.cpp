/*
 * Turns the outcome of a live edit into one line of text. A failure goes to standard error at
 * once, even inside a frame, while a success goes to the trace log, directly or through the
 * thread's held list. Names and error texts pass through log_safe_text before they are written or
 * held.
 */
#include "host/base/live_edit_report.h"

#include <cstdio>
#include <vector>

#include "core/base/log_safe_text.h"
#include "host/base/utils.h"

namespace qoz {

namespace {

// As the program's other lines on standard error begin.
constexpr const char* PREFIX = "zorvane: ";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The success lines of this thread's frame being drawn; held only inside a frame.
struct HeldLines {
    bool holding = false;
    std::vector<std::string> lines;
};
thread_local HeldLines t_held;

void write_applied_line(const std::string& safe_what)
{
    Utils::tracef("Live edit of %s applied.", safe_what.c_str());
}

}  // namespace

std::string LiveEditReport::first_line(const char* error)
{
    const std::string text = error ? error : "";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Both ends are trimmed and a line left empty is skipped: " \r\n\tbad token\r\n" gives
        // "bad token".
        size_t last = end;
        while (last > start && is_blank(text[last - 1]))
            --last;
        while (start < last && is_blank(text[start]))
            ++start;
        if (start < last)
            return vyk::log_safe_text(text.data() + start, last - start);
        // The untrimmed end leads to the next line; for a last line without a break it passes the
        // text's size and ends the loop.
        start = end + 1;
    }
    return "no reason was given";
}

void LiveEditReport::failed(const std::string& what, const char* error)
{
    // One write: lines of other threads never land inside it.
    const std::string line = std::string(PREFIX) + "live edit of " + vyk::log_safe_text(what) +
                             " failed: " + first_line(error) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void LiveEditReport::applied(const std::string& what)
{
    if (t_held.holding)
        t_held.lines.push_back(vyk::log_safe_text(what));
    else
        write_applied_line(vyk::log_safe_text(what));
}

// A flag, not a depth: the end of a nested object would write the lines and stop the holding for
// the outer one too.
LiveEditReport::HeldDuringFrame::HeldDuringFrame() { t_held.holding = true; }

LiveEditReport::HeldDuringFrame::~HeldDuringFrame()
{
    t_held.holding = false;
    for (const std::string& line : t_held.lines)
        write_applied_line(line);
    t_held.lines.clear();
}

}  // namespace qoz
