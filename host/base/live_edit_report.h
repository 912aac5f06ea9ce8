// How a live edit ends, told where a live coder looks. An edit is a watched file read again or a
// text sent to the live-update server; one that fails (it does not compile, does not link, or its
// script stops on an error) writes one line on standard error naming the file, or the program or
// script the text was sent to, and the error's first line. One that takes its place writes one
// line in the log.
#pragma once

#include <string>

namespace qoz {

class LiveEditReport {
public:
    // `what` names the edit: its file, else "GPU program <name> (<stage> shader)" or
    // "script <name>". A null or empty error is one without a reason.
    static void failed(const std::string& what, const char* error);
    static void applied(const std::string& what);

    // The first line of the error that has text, its control characters and bytes that are no
    // UTF-8 written as escapes: the terminal shows the line, never acts on it. The error may
    // quote a text sent from outside, and a file's name may hold any byte.
    static std::string first_line(const char* error);
};

}  // namespace qoz
