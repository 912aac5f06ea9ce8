// Helpers of the engine: ids, clocks and sleeps, platform queries, line breaks, paths, URLs,
// aligned arrays and zip members (files read by name: regular_file.h). Only the platform answers keep state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vyk {

struct vec2;
struct vec3;
struct vec4;

namespace utils {

// ---- Ids, clocks and sleeps ----
int32_t gen_id();
int64_t gen_index();
float cpu_clock_get_sec();
float cpu_clock_get_msec();
void thread_sleep_nano(unsigned long ns);
void thread_sleep_micro(unsigned long us);
void thread_sleep(unsigned long ms);
[[noreturn]] void thread_exit();

// ---- Platform and system information ----
// Filled once per process; the texts stay valid until the process ends.
bool init_platform_information();
const char* get_os_name();
const char* get_os_codename();
const char* get_osx_codename();
int32_t get_os_version_major();
int32_t get_os_version_minor();
int32_t get_os_version_build();
const char* get_platform_name();
const char* get_osx_kern_osrelease();
int32_t get_platform_bitness();
int32_t get_platform_type();
bool is_64_bit_app();
const char* get_linux_sysname();
const char* get_linux_release();
const char* get_linux_version();
const char* get_linux_machine();
bool _detect_windows_version();
// Full path of the running executable, file name included; empty when it cannot be found.
char* get_app_directory();
// The application folder, looked up anew at each call: ZORVANE_APP_DIR when it is set and not
// empty, else the running executable's folder; empty when it cannot be found.
std::string get_app_folder();

// What a Darwin kernel release ("17.4.0") says about the macOS it belongs to.
struct DarwinVersion {
    const char* platform_name;
    int32_t major;
    int32_t minor;
    int32_t patch;
    const char* codename;
    char os_name[128];
};
DarwinVersion darwin_version_from_release(const char* kern_osrelease);

// ---- Probes ----
bool check_vulkan_support();
bool check_opencl_dylib();

// ---- Text and URLs ----
void cleanup_crlf(char* text);
void cleanup_lf(char* text);
bool open_url(const char* url);
bool nfd_open_dialog(const char* filter, const char* default_path, char* out_path);
bool nfd_save_dialog(const char* filter, const char* default_path, char* out_path);
bool nfd_pick_folder(const char* default_path, char* out_path);

}  // namespace utils

int32_t GenId();
void ThreadSleep_nano(unsigned long ns);
void ThreadSleep_micro(unsigned long us);
void ThreadSleep(unsigned long ms);

bool Is64BitApp();

// ---- Aligned arrays ----
// The result is the aligned address; *raw receives the block that the matching delete frees.
uint32_t* AlignedNew_u32(unsigned long count, int alignment, unsigned char** raw);
vec2* AlignedNew_vec2(unsigned long count, int alignment, unsigned char** raw);
vec3* AlignedNew_vec3(unsigned long count, int alignment, unsigned char** raw);
vec4* AlignedNew_vec4(unsigned long count, int alignment, unsigned char** raw);

void AlignedDelete_u32(uint32_t** aligned, unsigned long count, unsigned char** raw);
void AlignedDelete_vec2(vec2** aligned, unsigned long count, unsigned char** raw);
void AlignedDelete_vec3(vec3** aligned, unsigned long count, unsigned char** raw);
void AlignedDelete_vec4(vec4** aligned, unsigned long count, unsigned char** raw);

// ---- Paths ----
bool ExtractFilenameFromPath(const char* path, char* directory, unsigned long directory_size,
                             char* filename, unsigned long filename_size);

// ---- Zip members ----
// The uncompressed bytes of one member in a new buffer that ZipFree gives back, or null.
unsigned char* ZipExtractFile(const char* archive, const char* file, unsigned long* size);
bool ZipFree(unsigned char* buffer);

}  // namespace vyk
