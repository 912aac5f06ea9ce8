// A sound file's first audio stream decoded by libavformat/libavcodec and converted by
// libswresample to interleaved signed 16-bit samples at the mixer's rate and channel count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugins/fmod/fmod_layer/fmod.h"

struct AVIOContext;

namespace fmod_layer {

class FileDecoder {
public:
    // Opens the file; on failure the result says why and nothing is held. With `io` the bytes
    // come through that context instead (the fuzz harness reads them from memory), which the
    // caller frees after the decoder; `path` then only names them for the format probe.
    static FMOD_RESULT open(const char* path, int rate, int channels, std::unique_ptr<FileDecoder>* decoder,
                            AVIOContext* io = nullptr);
    ~FileDecoder();
    FileDecoder(const FileDecoder&) = delete;
    FileDecoder& operator=(const FileDecoder&) = delete;

    // Up to `frames` frames into `out`; fewer only at the end of the file (0 there).
    int read(int16_t* out, int frames);
    // Back to the first sample.
    bool rewind();
    // The length in output frames the container announces; 0 when it does not say.
    uint64_t announced_frames() const;

private:
    FileDecoder();
    struct Data;
    std::unique_ptr<Data> d;
};

}  // namespace fmod_layer
