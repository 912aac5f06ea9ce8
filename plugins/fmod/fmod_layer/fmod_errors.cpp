/*
 * Turns a result code into a fixed English sentence by searching a small table from the top.
 */
#include "plugins/fmod/fmod_layer/fmod.h"

namespace {

struct ErrorText {
    FMOD_RESULT result;
    const char* text;
};

// The codes have gaps, so rows are matched by value and their order is free. A result without a
// row gets the fallback text.
const ErrorText ERROR_TEXTS[] = {
    {FMOD_OK, "No errors."},
    {FMOD_ERR_CHANNEL_ALLOC, "Error trying to allocate a channel."},
    {FMOD_ERR_CHANNEL_STOLEN, "The specified channel has been reused to play another sound."},
    {FMOD_ERR_FILE_BAD, "Error loading file."},
    {FMOD_ERR_FILE_NOTFOUND, "File not found."},
    {FMOD_ERR_FORMAT, "Unsupported file or audio format."},
    {FMOD_ERR_INITIALIZED, "Cannot call this command after System::init."},
    {FMOD_ERR_INVALID_HANDLE, "An invalid object handle was used."},
    {FMOD_ERR_INVALID_PARAM, "An invalid parameter was passed to this function."},
    {FMOD_ERR_MEMORY, "Not enough memory or resources."},
    {FMOD_ERR_OUTPUT_INIT, "Error initializing output device."},
    {FMOD_ERR_UNINITIALIZED, "This command failed because System::init was not called."},
};

}  // namespace

// The text is a string literal: it stays valid, must not be freed and is never null.
const char* FMOD_ErrorString(FMOD_RESULT result)
{
    for (const ErrorText& entry : ERROR_TEXTS)
        if (entry.result == result)
            return entry.text;
    return "Unknown error.";
}
