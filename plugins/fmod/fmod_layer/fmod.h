// The sound system the audio plug-in plays through: the calls, modes, flags and results it
// uses, mixing up to 128 voices into one device of the platform's audio. Files are decoded by
// FFmpeg, whole or streamed; user streams are filled by their read callbacks on the system's
// streaming thread. A channel handle carries its voice's generation: once the voice has finished
// it answers FMOD_ERR_INVALID_HANDLE, once another sound took it over FMOD_ERR_CHANNEL_STOLEN.
#pragma once

#include <cstddef>

typedef struct FMOD_SYSTEM FMOD_SYSTEM;
typedef struct FMOD_SOUND FMOD_SOUND;
typedef struct FMOD_CHANNEL FMOD_CHANNEL;

typedef int FMOD_BOOL;
typedef unsigned int FMOD_MODE;
typedef unsigned int FMOD_TIMEUNIT;
typedef unsigned int FMOD_INITFLAGS;

enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC = 10,
    FMOD_ERR_CHANNEL_STOLEN = 11,
    FMOD_ERR_FILE_BAD = 19,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_INITIALIZED = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_UNINITIALIZED = 80,
};

// The version the system reports: 4.44.64.
constexpr unsigned FMOD_VERSION = 0x00044464;

constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x0;

constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_HARDWARE = 0x20;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
constexpr FMOD_MODE FMOD_OPENUSER = 0x400;

constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 1;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 2;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCMBYTES = 4;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_RAWBYTES = 8;

enum FMOD_CHANNELINDEX { FMOD_CHANNEL_FREE = -1, FMOD_CHANNEL_REUSE = -2 };

enum FMOD_SOUND_FORMAT { FMOD_SOUND_FORMAT_NONE = 0, FMOD_SOUND_FORMAT_PCM8 = 1, FMOD_SOUND_FORMAT_PCM16 = 2 };

enum FMOD_DSP_FFT_WINDOW {
    FMOD_DSP_FFT_WINDOW_RECT = 0,
    FMOD_DSP_FFT_WINDOW_TRIANGLE = 1,
    FMOD_DSP_FFT_WINDOW_HAMMING = 2,
    FMOD_DSP_FFT_WINDOW_HANNING = 3,
    FMOD_DSP_FFT_WINDOW_BLACKMAN = 4,
    FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS = 5,
};

// Called on the streaming thread to fill `length` bytes of PCM16 samples.
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD_SOUND* sound, void* data, unsigned int length);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD_SOUND* sound, int subsound, unsigned int position,
                                                    FMOD_TIMEUNIT unit);

// A user stream's description; cbsize must be sizeof(FMOD_CREATESOUNDEXINFO).
struct FMOD_CREATESOUNDEXINFO {
    int cbsize;
    unsigned int length;  // bytes
    int numchannels;
    int defaultfrequency;
    FMOD_SOUND_FORMAT format;
    unsigned int decodebuffersize;  // sample frames per read
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    void* userdata;
};

// The samples per channel GetSpectrum analyses, and the values it gives (the lower half).
constexpr int FMOD_SPECTRUM_WINDOW_SIZE = 256;
constexpr int FMOD_SPECTRUM_VALUES = 128;
constexpr unsigned FMOD_MAX_VOICES = 128;

const char* FMOD_ErrorString(FMOD_RESULT result);

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system);
// Replaces the version GetVersion reports, so callers' checks of old versions can be tried.
FMOD_RESULT FMOD_System_SetReportedVersion(FMOD_SYSTEM* system, unsigned int version);
FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* system, unsigned int* version);
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM* system);
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system);
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system);
FMOD_RESULT FMOD_System_SetStreamBufferSize(FMOD_SYSTEM* system, unsigned int size, FMOD_TIMEUNIT unit);
FMOD_RESULT FMOD_System_GetDSPBufferSize(FMOD_SYSTEM* system, unsigned int* length, int* numbuffers);
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound);
FMOD_RESULT FMOD_System_CreateStream(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                     FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound);
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX index, FMOD_SOUND* sound,
                                  FMOD_BOOL paused, FMOD_CHANNEL** channel);

FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound);
FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND* sound, FMOD_MODE mode);
FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND* sound, unsigned int* length, FMOD_TIMEUNIT unit);
FMOD_RESULT FMOD_Sound_GetUserData(FMOD_SOUND* sound, void** userdata);

FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* channel);
FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* channel, FMOD_BOOL* playing);
FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL* channel, unsigned int* position, FMOD_TIMEUNIT unit);
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, FMOD_BOOL paused);
FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL* channel, FMOD_BOOL* paused);
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume);
FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL* channel, float* volume);
// `numvalues` magnitudes of the voice's last FMOD_SPECTRUM_WINDOW_SIZE samples of output
// channel `channeloffset` (0 left, 1 right), through `window`.
FMOD_RESULT FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrumarray, int numvalues,
                                     int channeloffset, FMOD_DSP_FFT_WINDOW window);
