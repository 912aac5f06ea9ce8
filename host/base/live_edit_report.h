// How a live edit ends, told where a live coder looks. An edit is a watched file read again or a
// text sent to the live-update server; one that fails (it does not compile, does not link, or its
// script stops on an error) writes one line on standard error naming the file, or the program or
// script the text was sent to, and the error's first line. One that takes its place writes one
// line in the log; while a render thread draws a frame, that line waits until the frame is out.
#pragma once

#include <cstddef>
#include <string>

namespace qoz {

class LiveEditReport {
public:
    // The most bytes one edit carries: a block the live-update server takes, a watched file the
    // program reads again. A larger one is refused, so that no edit makes the program hold,
    // read or compile an unbounded text.
    static constexpr size_t BYTES_LIMIT = 1024 * 1024;

    // `what` names the edit: its file, else "GPU program <name> (<stage> shader)" or
    // "script <name>". A null or empty error is one without a reason.
    static void failed(const std::string& what, const char* error);
    static void applied(const std::string& what);

    // A render thread's frame: from its start to the end of its object, the lines of the edits
    // applied on this thread are held, then written. The new picture is shown first; the log's
    // file write is no part of the frame that shows it.
    class HeldDuringFrame {
    public:
        HeldDuringFrame();
        ~HeldDuringFrame();
        HeldDuringFrame(const HeldDuringFrame&) = delete;
        HeldDuringFrame& operator=(const HeldDuringFrame&) = delete;
    };

    // The first line of the error that has text, its control characters and bytes that are no
    // UTF-8 written as escapes: the terminal shows the line, never acts on it. The error may
    // quote a text sent from outside, and a file's name may hold any byte.
    static std::string first_line(const char* error);
};

}  // namespace qoz
