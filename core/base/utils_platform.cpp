// Platform and system information of vyk::utils: what the system is, where the executable
// lives, and the optional-library probes.
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "core/base/utils.h"

namespace vyk {

namespace utils {

namespace {

// The platform numbering of the whole system: 1 Windows, 2 macOS, 3 Linux.
constexpr int32_t PLATFORM_TYPE_LINUX = 3;
constexpr size_t APP_DIRECTORY_SIZE = 1024;

// Plain character arrays: they have no destructor, so plug-ins may still read them while
// the process exits.
struct PlatformInfo {
    char platform_name[64];
    char osx_name[128];
    char osx_codename[64];
    char osx_kern_osrelease[256];
    int32_t osx_version_major;
    int32_t osx_version_minor;
    int32_t osx_version_patch;
    char linux_name[256];
    char linux_uname_sysname[sizeof(utsname::sysname)];
    char linux_uname_release[sizeof(utsname::release)];
    char linux_uname_version[sizeof(utsname::version)];
    char linux_uname_machine[sizeof(utsname::machine)];
    bool windows_version_detected;
};

PlatformInfo info;
char app_directory[APP_DIRECTORY_SIZE];
std::mutex app_directory_lock;

template <size_t N>
void copy_text(char (&to)[N], const char* from)
{
    snprintf(to, N, "%s", from);
}

void fill_linux_information()
{
    copy_text(info.platform_name, "Linux");
    utsname names;
    if (uname(&names) != 0)
        return;
    copy_text(info.linux_uname_sysname, names.sysname);
    copy_text(info.linux_uname_release, names.release);
    copy_text(info.linux_uname_version, names.version);
    copy_text(info.linux_uname_machine, names.machine);
    snprintf(info.linux_name, sizeof(info.linux_name), "%s %s", names.sysname, names.release);
}

// The executable's own path as the kernel reports it; false when it does not fit.
bool read_executable_path(char* out, size_t size)
{
    ssize_t length = readlink("/proc/self/exe", out, size);
    if (length <= 0 || static_cast<size_t>(length) >= size)
        return false;
    out[length] = '\0';
    return true;
}

// ZORVANE_APP_DIR stands in for the executable's folder, so that everything found beside
// the program (configuration, logs, plug-ins) is found there instead. The executable's
// file name is kept: callers take the folder by cutting the last path component.
bool apply_app_dir_override(char (&path)[APP_DIRECTORY_SIZE])
{
    const char* folder = getenv("ZORVANE_APP_DIR");
    if (folder == nullptr || folder[0] == '\0')
        return true;
    const char* slash = strrchr(path, '/');
    const char* file_name = slash ? slash + 1 : path;
    size_t folder_length = strlen(folder);
    while (folder_length > 1 && folder[folder_length - 1] == '/')
        --folder_length;
    const char* separator = folder[folder_length - 1] == '/' ? "" : "/";
    char joined[APP_DIRECTORY_SIZE];
    int written = snprintf(joined, sizeof(joined), "%.*s%s%s", static_cast<int>(folder_length),
                           folder, separator, file_name);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(joined))
        return false;
    memcpy(path, joined, sizeof(joined));
    return true;
}

struct DarwinRow {
    int32_t darwin_major;
    const char* platform_name;
    const char* codename;
};

const DarwinRow DARWIN_ROWS[] = {
    {17, "macOS", "High Sierra"},     {16, "macOS", "Sierra"},
    {15, "Mac OS X", "El Capitan"},   {14, "Mac OS X", "Yosemite"},
    {13, "Mac OS X", "Mavericks"},    {12, "Mac OS X", "Mountain Lion"},
    {11, "Mac OS X", "Lion"},         {10, "Mac OS X", "Snow Leopard"},
    {9, "Mac OS X", "Leopard"},       {8, "Mac OS X", "Tiger"},
    {7, "Mac OS X", "Panther"},       {6, "Mac OS X", "Jaguar"},
    {5, "Mac OS X", "Puma"},
};

}  // namespace

DarwinVersion darwin_version_from_release(const char* kern_osrelease)
{
    DarwinVersion version{};
    version.platform_name = "Mac OS X";
    // Kept: the codename of an unknown release reads "Max", and scripts may compare it.
    version.codename = "Unknown Max OS";
    int darwin[3] = {0, 0, 0};
    if (kern_osrelease != nullptr)
        sscanf(kern_osrelease, "%d.%d.%d", &darwin[0], &darwin[1], &darwin[2]);
    for (const DarwinRow& row : DARWIN_ROWS) {
        if (row.darwin_major != darwin[0])
            continue;
        version.platform_name = row.platform_name;
        version.codename = row.codename;
        version.major = 10;
        version.minor = darwin[0] - 4;
        version.patch = darwin[1];
        break;
    }
    snprintf(version.os_name, sizeof(version.os_name), "%s %d.%d", version.platform_name,
             version.major, version.minor);
    return version;
}

// The macOS texts stay empty here: this build answers for Linux.
bool init_platform_information()
{
    static std::once_flag filled;
    std::call_once(filled, [] {
        fill_linux_information();
        get_app_directory();
    });
    return true;
}

const char* get_os_name()
{
    init_platform_information();
    return info.osx_name;
}

const char* get_os_codename() { return get_osx_codename(); }

const char* get_osx_codename()
{
    init_platform_information();
    return info.osx_codename;
}

int32_t get_os_version_major()
{
    init_platform_information();
    return info.osx_version_major;
}

int32_t get_os_version_minor()
{
    init_platform_information();
    return info.osx_version_minor;
}

int32_t get_os_version_build()
{
    init_platform_information();
    return info.osx_version_patch;
}

const char* get_platform_name() { return info.platform_name; }

const char* get_osx_kern_osrelease() { return info.osx_kern_osrelease; }

int32_t get_platform_bitness() { return is_64_bit_app() ? 64 : 32; }

int32_t get_platform_type() { return PLATFORM_TYPE_LINUX; }

bool is_64_bit_app() { return sizeof(void*) == 8; }

const char* get_linux_sysname() { return info.linux_uname_sysname; }

const char* get_linux_release() { return info.linux_uname_release; }

const char* get_linux_version() { return info.linux_uname_version; }

const char* get_linux_machine() { return info.linux_uname_machine; }

bool _detect_windows_version()
{
    info.windows_version_detected = true;
    return true;
}

// Filled on the first call that finds it empty; a path that does not fit leaves it empty,
// which callers take as "not found".
char* get_app_directory()
{
    std::lock_guard<std::mutex> guard(app_directory_lock);
    if (app_directory[0] != '\0')
        return app_directory;
    char path[APP_DIRECTORY_SIZE];
    if (read_executable_path(path, sizeof(path)) && apply_app_dir_override(path))
        memcpy(app_directory, path, sizeof(path));
    return app_directory;
}

std::string get_app_folder()
{
    char path[APP_DIRECTORY_SIZE];
    if (!read_executable_path(path, sizeof(path)) || !apply_app_dir_override(path))
        return "";
    const char* slash = strrchr(path, '/');
    if (slash == nullptr)
        return "";
    // The root keeps its slash.
    return std::string(path, slash == path ? 1 : static_cast<size_t>(slash - path));
}

bool check_vulkan_support() { return false; }

bool check_opencl_dylib() { return true; }

}  // namespace utils

bool Is64BitApp() { return utils::is_64_bit_app(); }

}  // namespace vyk
