// Frames whose instructions callgrind counts. A program run under
//
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
//
// draws its first frames uninstrumented (at a fraction of callgrind's cost: its start-up, its
// scripts' set-up and the driver's first compiles of the shader's variants), then has callgrind
// count its drawing thread alone over the counted frames, and ends. The profile callgrind
// writes at the end then holds those frames' instructions on that thread: the program's own and
// the GL driver's issuing of the draws (llvmpipe's workers, which rasterize apart, are not
// counted). Unlike a time, the count does not change with what else the machine does.
//
// Both the engine (from the render thread's frame hook) and its twins (after each swap) call
// frame_ended() on the drawing thread at the end of every frame. Outside valgrind the requests
// do nothing.
#pragma once

namespace bench {

class CountedFrames {
public:
    // Frames drawn before the count begins.
    static constexpr int WARM_FRAMES = 2;

    // At least one frame is counted.
    explicit CountedFrames(int counted) : counted_(counted < 1 ? 1 : counted) {}

    // False once the counted frames are drawn: the program then ends.
    bool frame_ended();

private:
    int counted_;
    int frames_ = 0;
};

}  // namespace bench
