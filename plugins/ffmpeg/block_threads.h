// A block's background decoding: the demultiplexer thread that reads the file into the two
// packet queues, and the video decoder thread that converts each picture when it is due.
#pragma once

namespace vyk {

class AudioVideoBlock;

namespace block_threads {

// Stores the flags and starts the demultiplexer unless it runs already; it starts the video
// decoder and the audio output itself.
void start(AudioVideoBlock& block, bool video, bool audio);
// Raises every stop request first (a paused block's threads and audio callback then return
// at once), then joins the demultiplexer, which ends the rest on its way out.
void stop(AudioVideoBlock& block);

}  // namespace block_threads
}  // namespace vyk
