#include "tests/plugins/ffmpeg/memory_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace media_clips {

namespace {

// The file protocol's buffer size, so that the readers read in the same steps as from a file.
constexpr int IO_BUFFER_SIZE = 32768;

}  // namespace

MemoryInput::MemoryInput(const uint8_t* data, size_t size) : position_{data, size, 0}
{
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_SIZE));
    if (buffer)
        io_ = avio_alloc_context(buffer, IO_BUFFER_SIZE, 0, &position_, &MemoryInput::read, nullptr,
                                 &MemoryInput::seek);
    if (!io_) {
        fprintf(stderr, "MemoryInput: no I/O context\n");
        abort();
    }
}

MemoryInput::~MemoryInput()
{
    // The reader may have replaced the buffer it was given.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
}

int MemoryInput::read(void* opaque, uint8_t* buffer, int wanted)
{
    Position* position = static_cast<Position*>(opaque);
    if (position->at >= position->size)
        return AVERROR_EOF;
    const size_t count = std::min(position->size - position->at, size_t(wanted));
    memcpy(buffer, position->data + position->at, count);
    position->at += count;
    return int(count);
}

// As the file protocol seeks: anywhere from the start on, the end included and beyond it.
int64_t MemoryInput::seek(void* opaque, int64_t offset, int whence)
{
    Position* position = static_cast<Position*>(opaque);
    const int64_t size = int64_t(position->size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(position->at); break;
    case SEEK_END: base = size; break;
    default: return AVERROR(EINVAL);
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return AVERROR(EINVAL);
    position->at = size_t(target);
    return target;
}

}  // namespace media_clips
