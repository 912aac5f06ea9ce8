// The program zorvane: everything it does lives in the host program's library.
#include <cstdio>
#include <cstdlib>

#include "app/main.h"
#include "app/structures.h"

int main(int argc, char** argv)
{
    const int status = zorvane_main(argc, argv);
    // A render thread that was left running must not meet the static destructors.
    if (G.thread_left_running) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
