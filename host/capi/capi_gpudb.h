// The GPU database submission: a host program fills the library's one submission record
// through the setters and posts the machine's description (capi_gpudb_request.h) to the GPU
// database server of the host's settings, which answers with a submission id, a result key or
// a message. The outcome is told by the log, the record's result key and message, and the page
// opened in the system browser, not by the result.
//
// The record, its setters and the submissions share one lock: a submission holds it until the
// server has answered or the exchange's 5-second bound has passed.
#pragma once

#include <functional>
#include <string>

#include "host/base/export.h"

namespace vyk {
class GpuMonitor;
class OpenCLPlugin;
}  // namespace vyk

extern "C" {

// Texts are copied, cut to their field (at most 127, 63, 255 and 31 characters); 0 for a null
// text, else 1.
QOZ_API int qoz_utils_gpudb_set_use_test_db(bool state);
QOZ_API int qoz_utils_gpudb_set_harrowgate_submit_file_name(const char* name);
QOZ_API int qoz_utils_gpudb_set_http_user_agent(const char* user_agent);
QOZ_API int qoz_utils_gpudb_set_failure_url(const char* url);
QOZ_API int qoz_utils_gpudb_set_screen_name(const char* name);
// Each text that is not null replaces its field (at most 63 characters); 1.
QOZ_API int qoz_utils_gpudb_set_app_vendor(const char* vendor, const char* app_name,
                                           const char* benchmark_name);
QOZ_API int qoz_utils_gpudb_set_app_version(int major, int minor, int patch, int build);
QOZ_API int qoz_utils_gpudb_set_score_data(int value1, int value2, int value3, int value4,
                                           bool value5, int value6, int value7);
// Posts the record with the loaded GPU-monitor and OpenCL plug-ins. 0 when nothing was
// attempted (no file name, no GPU monitor, no server set), else 1. A non-empty server
// message is then copied into `message` when given (room for 255 characters and the
// terminator), also one an earlier submission left.
QOZ_API int qoz_utils_gpudb_submit(char* message);

}  // extern "C"

namespace qoz {

struct gpuDbData;

// False when nothing was attempted: a null record, an empty file name (logged), no monitor, or
// no server set (logged). True otherwise, whatever the outcome.
bool GPU_DB_Submit(vyk::GpuMonitor* monitor, vyk::OpenCLPlugin* opencl, gpuDbData* data);

// Posts the record's body and reads the answer: a submission id of 1 or more, 0 (a result key
// was stored, or the answer held no number) or -1 (no body, no exchange, no bracketed
// content, or a server message).
int _gpudb_submit_data(gpuDbData* data);

namespace capi {

// The GPU database server, a setting of the host program ("gpudb_host", "gpudb_port" of
// init0.xml). An empty host, the default, leaves every submission unattempted; a port outside
// 1 to 65535 leaves the port as it was (80 by default).
void gpudb_set_server_host(const std::string& host);
void gpudb_set_server_port(int port);
std::string gpudb_server_host();
int gpudb_server_port();

// Runs `visit` on the library's submission record under the record's lock: how the host's own
// code and tests reach the fields no setter writes.
void gpudb_with_record(const std::function<void(gpuDbData& record)>& visit);

}  // namespace capi
}  // namespace qoz
