// How the GPU database's answer to a submission is read: the text between the first "[" of
// the body and the next "]" carries a submission id, a result key or a message.
#pragma once

#include <string>

namespace qoz {

struct gpuDbData;

// Reads the whole answer as it arrived, status line and headers included, which are never
// looked into for brackets. A message ("[MSG=...]", something after "MSG=") goes into
// server_message (at most 251 characters) and gives -1; content holding "&p" is a result key,
// stored whole in result_string (at most 127 characters), and gives 0; any other content gives
// its leading decimal integer (0 when there is none, held inside int). No body, no brackets,
// or more than 255 characters before the "]": -1. Neither buffer changes unless said here.
int read_gpudb_answer(const std::string& answer, gpuDbData* data);

}  // namespace qoz
