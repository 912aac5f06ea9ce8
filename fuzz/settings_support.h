// The harnesses of the program's start-up readers (the command line, the files beside the
// program) fill in the process-wide settings record.
#pragma once

namespace fuzz {

// Every input starts from the settings a fresh program has. The first call quiets the logs.
void fresh_settings();

}  // namespace fuzz
