// Helpers of the engine: ids, clocks and sleeps, platform queries, files and paths, URLs,
// aligned arrays and zip members. Only the platform answers keep state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// ---- Files read by name ----
// Every file read by a name from outside (a scene, a script, a setting, a script call) is opened
// through these. Only a regular file is read, a link to one included. A folder, a named pipe, a
// socket or a device is refused and never waited on: opening a named pipe for reading waits for
// a writer, which on a render thread would stop the frames. The name is looked at before it is
// opened, so that nothing else is ever opened (opening a device may do more than reading would),
// and the descriptor once more after an open that cannot wait, so that a name swapped for a pipe
// in between is refused too.
// `refusal`, when not null, receives why a name was not read: a text that lives as long as the
// process, for the caller's log line ("a folder, not a file"), or null when it was read.

// The regular file open for reading, or null.
std::FILE* open_regular_file(const char* path, const char** refusal = nullptr);
// The whole regular file, read to its end whatever size it reports. False when refused, when
// it cannot be read to its end or is too large to hold, when it holds more than `byte_limit`
// bytes (no more than one byte past the limit is read), and where `size_required` when it
// ends before the size it had when opened: it is being written, and a watcher waits for it.
bool read_regular_file(const char* path, std::vector<unsigned char>* bytes,
                       const char** refusal = nullptr, bool size_required = false,
                       size_t byte_limit = SIZE_MAX);
// Whether the name is a regular file now, for a library that opens the name itself and takes
// no file or bytes of ours. The name is only looked at.
bool is_regular_file(const char* path, const char** refusal = nullptr);
// What the system notes of a regular file: which file it is, its size and when its content and
// its entry last changed, so that a watcher tells a changed file from an unchanged one without
// reading it; and when the name was looked at, on the clock the system stamps files with.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    int64_t looked_at_ns = 0;

    // The same file in the same state, whenever each was looked at.
    bool same_file_state(const FileStamp& other) const;
};
// The stamp of the regular file at the name, which is only looked at. False, with the reason
// as is_regular_file gives it, when the name is no regular file.
bool stamp_regular_file(const char* path, FileStamp* stamp, const char** refusal = nullptr);
// Whether nothing at all is at the name: the usual case of an optional or a watched file, which
// its reader may leave unsaid, where a name taken by anything else is an error.
bool is_missing_file(const char* path);
// The error line of a file that was not read: "<what> <path> could not be read: <refusal>."
void log_unread_file(const char* what, const char* path, const char* refusal);

// ---- Files, text and URLs ----
// A new[] array of the whole regular file plus a terminating zero byte, or null.
char* read_file_content(const char* path, const char** refusal = nullptr);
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
