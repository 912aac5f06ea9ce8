// A file that the running scene watches for live edits (a shader stage's file, a script's file):
// read again only once it changed, so that a look at an unchanged file costs the render thread
// one stat whatever the file's size, and read only up to what one live edit carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/regular_file.h"

namespace qoz {

class WatchedFile {
public:
    enum Look {
        // As it was when last read: nothing was read.
        UNCHANGED,
        // New, or changed since it was last read: its whole content is in `bytes`, never empty.
        READ,
        // Missing, empty, being written, larger than a live edit or no regular file: whoever
        // watches it keeps what it had.
        NOT_READ,
    };

    // A look at the file, as the watch makes at each of its intervals. A file larger than one
    // live edit (LiveEditReport::BYTES_LIMIT) is refused unread, and a name taken by what is no
    // regular file is refused: each refusal is logged once, beginning with `owner` ("Script
    // file"), until the file is read again; the first also writes the live coder's line on
    // standard error. A file that is not there, empty or not whole is left unsaid, as one an
    // editor is about to write again.
    Look look(const std::string& path, const std::string& owner, std::vector<unsigned char>* bytes);

private:
    // A file changed within this time of its look may change again with the same stamp: the
    // coarsest clock a file system stamps files with (FAT's) counts in two seconds.
    static constexpr int64_t SETTLE_NS = 2000000000;

    std::string path_;
    vyk::utils::FileStamp stamp_;
    // The stamp is that of the content last read, old enough for any later change to show.
    bool stamp_settled_ = false;
    bool refusal_logged_ = false;

    void refuse(const std::string& owner, const std::string& path, const char* refusal,
                bool to_live_coder);
};

}  // namespace qoz
