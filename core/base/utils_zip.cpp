// Reading one member of a zip archive into memory.
#include <ioapi.h>
#include <unzip.h>

#include <cstdlib>

#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/base/utils.h"

namespace vyk {

namespace {

// Member names match regardless of case, like the case-insensitive file systems that
// archives and the scripts naming their members are often made on.
constexpr int CASE_INSENSITIVE = 2;
constexpr unsigned READ_CHUNK = 1u << 20;

// The archive's current member, read whole; null when it is damaged or shorter than it says.
unsigned char* read_current_member(unzFile archive, size_t size)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return nullptr;
    // One byte at least, so an empty member still gives a buffer to free.
    unsigned char* buffer = static_cast<unsigned char*>(malloc(size > 0 ? size : 1));
    size_t done = 0;
    bool ok = buffer != nullptr;
    while (ok && done < size) {
        size_t left = size - done;
        unsigned ask = left < READ_CHUNK ? static_cast<unsigned>(left) : READ_CHUNK;
        int got = unzReadCurrentFile(archive, buffer + done, ask);
        ok = got > 0;
        if (ok)
            done += static_cast<size_t>(got);
    }
    // Closing checks the member's CRC now that all of it has been read.
    ok = (unzCloseCurrentFile(archive) == UNZ_OK) && ok;
    if (!ok) {
        free(buffer);
        return nullptr;
    }
    return buffer;
}

// The archive opened as every file read by name is: only a regular file, never waited on.
// The reason of a refusal goes to the text the opaque pointer names.
voidpf ZCALLBACK open_regular_archive(voidpf opaque, const void* filename, int)
{
    return utils::open_regular_file(static_cast<const char*>(filename),
                                    static_cast<const char**>(opaque));
}

}  // namespace

unsigned char* ZipExtractFile(const char* archive_path, const char* file, unsigned long* size)
{
    if (archive_path == nullptr || file == nullptr)
        return nullptr;
    const char* refusal = nullptr;
    zlib_filefunc64_def file_calls;
    fill_fopen64_filefunc(&file_calls);
    file_calls.zopen64_file = open_regular_archive;
    file_calls.opaque = &refusal;
    unzFile archive = unzOpen2_64(archive_path, &file_calls);
    if (archive == nullptr) {
        if (refusal)
            utils::log_unread_file("Archive", archive_path, refusal);
        return nullptr;
    }
    unsigned char* buffer = nullptr;
    unz_file_info64 member;
    if (unzLocateFile(archive, file, CASE_INSENSITIVE) == UNZ_OK &&
        unzGetCurrentFileInfo64(archive, &member, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
        buffer = read_current_member(archive, static_cast<size_t>(member.uncompressed_size));
    unzClose(archive);
    if (buffer != nullptr && size != nullptr)
        *size = static_cast<unsigned long>(member.uncompressed_size);
    return buffer;
}

bool ZipFree(unsigned char* buffer)
{
    if (buffer == nullptr)
        return false;
    free(buffer);
    return true;
}

}  // namespace vyk
