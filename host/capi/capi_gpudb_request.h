// What a GPU database submission sends: the submission record with the caller's settings, the
// value filters and the builder of the form body from the record and the answers of the
// GPU-monitor and OpenCL plug-ins.
#pragma once

#include <cstddef>

namespace vyk {
class GpuMonitor;
class OpenCLPlugin;
}  // namespace vyk

namespace qoz {

// The score values in the order they are sent.
struct gpuDbScoreData {
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
    bool value5 = false;
    int value6 = 0;
    int value7 = 60000;
};

// Text fields hold one character less than their size and are always terminated.
struct gpuDbData {
    // The form body between the builder and _gpudb_free_submit_data.
    char* submit_data = nullptr;
    char submit_file_name[128] = {};
    char http_user_agent[64] = {};
    char app_vendor[64] = {};
    char app_name[64] = {};
    // "Linux" once a builder found it empty.
    char platform[64] = {};
    char benchmark_name[64] = {};
    char reserved[64] = {};
    int app_version[4] = {};
    char failure_url[256] = {};
    char screen_name[32] = {};
    // No function of the script API sets it; never logged.
    char submit_password[32] = {};
    // What the last submission's answer brought: at most 127 and 251 characters.
    char result_string[256] = {};
    char server_message[256] = {};
    bool use_test_db = false;
    bool open_result_page = true;
    // Sends the score field, and peak rather than current sensor readings.
    bool score_mode = true;
    gpuDbScoreData score_data;

    void clear_message_buffers();
};

// The body's size, terminator included; a longer body is not built.
constexpr size_t kGpuDbBodySize = 32768;
// The one-byte key that scrambles the score text, shared with the server.
constexpr unsigned char kGpuDbScoreKey = 0x5A;

// The form value of the first max_in characters of source, in out (whose first capacity
// bytes are cleared): letters, digits and ( ) @ / . : | _ - are kept, leading spaces dropped,
// later spaces written "%20", every other byte dropped; "NULL" for an empty source. The value
// stops before a character or a "%20" that would leave no room for the terminator. Nothing
// happens for a null source or out.
void filter_submit_data(const char* source, int max_in, char* out, int capacity);
// The same with each later space written "_".
void filter_submit_data_v2(const char* source, int max_in, char* out, int capacity);

// Builds the body into a new submit_data; false only for a null record, or, logged, when the
// body would not fit its 32,768 bytes (then there is no body). The monitor must not be null;
// without OpenCL the OpenCL fields are left out.
bool _gpudb_forge_submit_data(vyk::GpuMonitor* monitor, vyk::OpenCLPlugin* opencl,
                              gpuDbData* data);
// Releases the body; false for a null record.
bool _gpudb_free_submit_data(gpuDbData* data);

}  // namespace qoz
