// The GPU database server's answer to a submission, as the network brings it: where the
// headers end and the body's announced length, then the bracketed content read into a
// submission record, whose texts must stay within their fields and terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/capi/capi_gpudb_answer.h"
#include "host/capi/capi_gpudb_request.h"
#include "host/core/http_exchange.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes as they arrive: zero bytes included.
    const std::string answer(reinterpret_cast<const char*>(data), size);
    qoz::http_answer_complete(answer);
    if (qoz::http_answer_body(answer).size() > answer.size())
        std::abort();
    qoz::gpuDbData record;
    const int result = qoz::read_gpudb_answer(answer, &record);
    if (strnlen(record.result_string, sizeof record.result_string) > 127 ||
        strnlen(record.server_message, sizeof record.server_message) > 251)
        std::abort();
    // A message and a result key are never both read from one answer.
    if (record.result_string[0] != '\0' && (record.server_message[0] != '\0' || result != 0))
        std::abort();
    return 0;
}
