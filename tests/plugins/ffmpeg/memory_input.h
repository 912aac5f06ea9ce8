// A file's bytes in memory as FFmpeg reads a file: an I/O context over them that reads and seeks
// as the file protocol does, for the readers that take one (the video plug-in's blocks, the
// sound system's file decoder) in the tests and the media fuzz harness.
#pragma once

#include <cstddef>
#include <cstdint>

struct AVIOContext;

namespace media_clips {

class MemoryInput {
public:
    // The bytes must outlive the input. A context that cannot be made is a fault of the
    // process (out of memory): it aborts.
    MemoryInput(const uint8_t* data, size_t size);
    // Frees the context: after every reader that used it.
    ~MemoryInput();
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

    AVIOContext* io() const { return io_; }

private:
    struct Position {
        const uint8_t* data;
        size_t size;
        size_t at;
    };

    static int read(void* opaque, uint8_t* buffer, int wanted);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    Position position_;
    AVIOContext* io_ = nullptr;
};

}  // namespace media_clips
