// The program zorvane: everything it does lives in the host program's library.
#include "app/main.h"

int main(int argc, char** argv)
{
    return zorvane_main(argc, argv);
}
