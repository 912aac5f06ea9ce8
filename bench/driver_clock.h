// The time a thread spends inside the GL driver's heavy calls, for a benchmark that runs the
// program in its own process and wants the engine's share of a frame apart from the driver's.
//
// The benchmark program that links driver_clock.cpp defines the GL 1.1 entry points the engine
// calls directly (glClear, glDrawArrays, glDrawElements, glFinish, glFlush, glReadPixels) and
// SDL's swap, so the engine's libraries reach them there; and it stands in for SDL's lookup of
// GL entry points, handing out timed stand-ins for the later ones that compile, link, draw or
// wait (glCompileShader, glLinkProgram, glDrawRangeElements, glFinish, glFlush, glClear). Each
// stand-in calls the driver's own entry point and adds the time spent in it to the calling
// thread's count. Calls the stand-ins leave out (state changes, uniform sends, binds) are
// cheap; their time stays on the engine's side.
#pragma once

namespace bench {

class DriverClock {
public:
    // Seconds the calling thread spent in the timed calls since its last take.
    static double take_seconds();
};

}  // namespace bench
