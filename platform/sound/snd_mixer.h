// The mixer under the sound engine: a digital driver of 44,100 Hz, 16-bit
// stereo, samples held in memory and streams read through the caller's file
// callbacks, each with volume, pan, rate, loops, position and an end
// callback; decoding of WAV and MP3 images and mono conversion. Two back
// ends: "silent" (clocks run, nothing is heard; what tests use) and "sdl2"
// (our own software mixer in SDL's audio callback, resampling each voice by
// linear interpolation; SDL_AudioStream converts whole files to mono
// 44,100 Hz). The engine's policy
// (volumes, curves, budgets) is the caller's.
#pragma once

#include <cstdint>

struct SND_Driver;
struct SND_Sample;
struct SND_Stream;

// ---- Start and stop ---------------------------------------------------------------------------

// The back end the next SND_Startup uses: "silent", "sdl2" or "offline" (the
// SDL2 back end's mixer without a device: it mixes when SND_RenderOffline
// asks, for measurements and comparisons); null returns to
// the default, which is the environment's ZAV_SOUND_DRIVER or else the
// default kind (SND_SetDefaultDriverKind, "silent" at start).
void SND_SetDriverKind(const char* aKind);
// The back end the default stands for ("silent" or "sdl2"; null: "silent"),
// for a program whose normal output is the sound device: the environment's
// ZAV_SOUND_DRIVER still chooses when it is set.
void SND_SetDefaultDriverKind(const char* aKind);
const char* SND_GetDriverKind();
void SND_SetRedistDirectory(const char* aFolder);
bool SND_Startup();
void SND_Shutdown();
// Numbered preferences are kept and answered; the mixer reads none of them.
void SND_SetPreference(int aNumber, int32_t aValue);
int32_t SND_GetPreference(int aNumber);
// One driver at a time; null when the format is not 16-bit stereo or the
// device cannot be opened (SND_GetLastError says why).
SND_Driver* SND_OpenDigitalDriver(int aRate, int aBits, int aChannels, uint32_t aFlags);
void SND_CloseDigitalDriver(SND_Driver* aDriver);
void SND_GetDriverFormat(SND_Driver* aDriver, int* aRateOut, int* aBitsOut, int* aChannelsOut);
// The mixer thread's native handle; false when the back end cannot give one.
bool SND_GetTimerThread(uintptr_t* aHandleOut);
// Milliseconds of the mixer's clock.
uint32_t SND_GetMilliseconds();
// The reason of the last failure on this thread.
const char* SND_GetLastError();
// Master output gain (1 unchanged, 0 silent) applied after the mix.
void SND_SetMasterGain(float aGain);

// ---- File access ------------------------------------------------------------------------------

// Seek origins: 0 from the start, 1 from the current position, 2 from the
// end (position = size + offset). Every stream is read through these; they
// may be called on the mixer's threads.
struct SND_FileCallbacks
{
  bool (*myOpen)(const char* aName, uint32_t* aHandleOut);
  void (*myClose)(uint32_t aHandle);
  uint32_t (*mySeek)(uint32_t aHandle, int32_t anOffset, int anOrigin);
  uint32_t (*myRead)(uint32_t aHandle, void* aBuffer, uint32_t aCount);
};
void SND_SetFileCallbacks(const SND_FileCallbacks& someCallbacks);

// ---- Samples ----------------------------------------------------------------------------------

typedef void (*SND_SampleCallback)(SND_Sample* aSample);
enum { SND_USER_SLOTS = 8 };

SND_Sample* SND_AllocateSample(SND_Driver* aDriver);
void SND_ReleaseSample(SND_Sample* aSample);
// aTypeName ".wav" or ".mp3" (case ignored); the image is decoded at once and
// need not outlive the call. 1 on success, 0 for a file that cannot be read.
int SND_SetNamedSampleFile(SND_Sample* aSample, const char* aTypeName, const void* someData, uint32_t aSize);
// aVolume 0 to 1, aPan 0 (left) to 1 (right).
void SND_SetSampleVolumePan(SND_Sample* aSample, float aVolume, float aPan);
void SND_GetSampleVolumePan(SND_Sample* aSample, float* aVolumeOut, float* aPanOut);
void SND_SetSamplePlaybackRate(SND_Sample* aSample, int aRate);
int SND_GetSamplePlaybackRate(SND_Sample* aSample);
// 0 loops forever, n plays n times.
void SND_SetSampleLoopCount(SND_Sample* aSample, int aCount);
void SND_SetSampleMsPosition(SND_Sample* aSample, int32_t aMilliseconds);
int32_t SND_GetSampleMsPosition(SND_Sample* aSample);
void SND_StartSample(SND_Sample* aSample);
void SND_StopSample(SND_Sample* aSample);
void SND_ResumeSample(SND_Sample* aSample);
bool SND_IsSamplePlaying(SND_Sample* aSample);
void SND_SetSampleUserData(SND_Sample* aSample, int aSlot, intptr_t aValue);
intptr_t SND_GetSampleUserData(SND_Sample* aSample, int aSlot);
// Called on the mixer's thread when a sample has played its last loop.
void SND_RegisterEndOfSampleCallback(SND_Sample* aSample, SND_SampleCallback aCallback);

// ---- Streams ----------------------------------------------------------------------------------

typedef void (*SND_StreamCallback)(SND_Stream* aStream);

// Opened through the file callbacks; the type comes from the name's ending.
SND_Stream* SND_OpenStream(SND_Driver* aDriver, const char* aFileName);
void SND_CloseStream(SND_Stream* aStream);
void SND_StartStream(SND_Stream* aStream);
void SND_PauseStream(SND_Stream* aStream, bool aPauseFlag);
void SND_SetStreamLoopCount(SND_Stream* aStream, int aCount);
void SND_SetStreamMsPosition(SND_Stream* aStream, int32_t aMilliseconds);
int32_t SND_GetStreamMsPosition(SND_Stream* aStream);
void SND_SetStreamUserData(SND_Stream* aStream, int aSlot, intptr_t aValue);
intptr_t SND_GetStreamUserData(SND_Stream* aStream, int aSlot);
void SND_RegisterEndOfStreamCallback(SND_Stream* aStream, SND_StreamCallback aCallback);
// The sample that plays the stream: its volume, pan and rate.
SND_Sample* SND_GetStreamSample(SND_Stream* aStream);

// ---- Decoding ---------------------------------------------------------------------------------

// Decodes a ".wav" or ".mp3" image to interleaved 16-bit PCM (SND_FreeBuffer).
bool SND_DecompressFile(const char* aTypeName, const void* someData, uint32_t aSize, int16_t** aPcmOut,
                        uint32_t* aFrameCountOut, int* aRateOut, int* aChannelsOut);
// Converts interleaved 16-bit PCM to 44,100 Hz mono 16-bit (SND_FreeBuffer).
bool SND_ConvertToMono44100(const int16_t* somePcm, uint32_t aFrameCount, int aRate, int aChannels,
                            int16_t** anOut, uint32_t* aFrameCountOut);
void SND_FreeBuffer(void* aBuffer);

// ---- Capture and pipeline filters ---------------------------------------------------------------

// Capture: 16-bit mono blocks of 1,024 bytes handed to the callback on a
// mixer thread while capture is on. The sdl2 back end records SDL's default
// capture device; the silent one plays a 16-bit mono WAV of the input's rate
// as its microphone (SND_SetSilentMicrophone, else the environment's
// ZAV_SOUND_MICROPHONE; silence without one), from its start each time
// capture is switched on. aDevice -1 is the default; no other is offered.
struct SND_Input;
typedef void (*SND_InputCallback)(const void* someData, uint32_t aBytes, void* aContext);
enum { SND_INPUT_BLOCK_BYTES = 1024 };
SND_Input* SND_OpenInput(int aDevice, int aRate, SND_InputCallback aCallback, void* aContext);
void SND_CloseInput(SND_Input* anInput);
bool SND_SetInputCapture(SND_Input* anInput, bool anOnFlag);
void SND_SetSilentMicrophone(const char* aWavPath);

// Double-buffered raw PCM on a sample (streamed voice): the sample plays the
// loaded buffers one after the other. The minimum buffer size is 32 ms of
// the format.
uint32_t SND_GetMinimumSampleBufferSize(SND_Driver* aDriver, int aRate, int aChannels);
void SND_InitSampleDoubleBuffer(SND_Sample* aSample, int aRate, int aChannels);
// The index (0 or 1) of a buffer that may be loaded, or -1 while both wait or play.
int SND_SampleBufferReady(SND_Sample* aSample);
// Loads 16-bit frames into a free buffer and plays it after what plays now.
bool SND_LoadSampleBuffer(SND_Sample* aSample, int anIndex, const void* someData, uint32_t aBytes);

// A pipeline filter: a provider of named entries the mixer calls. Startup and
// shutdown answer 0 for success (anything else: Error gives the text); the
// driver state OpenDriver returns is what Postmix gets, on the mixer's thread,
// with every mixed buffer (16-bit stereo frames, the device's output) while
// the filter is installed. Only the post-mix stage exists in this mixer.
struct SND_FilterProvider
{
  void* myContext;
  int (*myProperty)(void* aContext, const char* aName, void* aValueOut);
  int (*myStartup)(void* aContext);
  int (*myShutdown)(void* aContext);
  const char* (*myError)(void* aContext);
  void* (*myOpenDriver)(void* aContext, SND_Driver* aDriver, int16_t* aBuildBuffer, uint32_t aBuildBytes);
  void (*myCloseDriver)(void* aState);
  void (*myPremix)(void* aState);
  void (*myPostmix)(void* aState, int16_t* aBuffer, uint32_t aBytes);
};
// A handle for the provider (0 when it cannot be registered); the entries are copied.
uint32_t SND_RegisterFilterProvider(const SND_FilterProvider& aProvider);
void SND_UnregisterFilterProvider(uint32_t aProvider);
// Installs the provider as the driver's processor at the stage (starts it
// and opens it on the driver); provider 0 removes the installed one (closes
// and shuts it down). False with SND_GetLastError when it cannot.
bool SND_InstallPipelineFilter(SND_Driver* aDriver, int aStage, uint32_t aProvider);
enum { SND_STAGE_POSTMIX = 3 };

// Mixes aFrameCount stereo frames of the offline back end into anOut.
bool SND_RenderOffline(int16_t* anOut, uint32_t aFrameCount);

// ---- The silent back end's clock (tests) ---------------------------------------------------------

// With the manual clock the silent mixer's time only moves by SND_SilentAdvance,
// which also runs the end callbacks on the caller's thread.
void SND_SilentUseManualClock(bool anOnFlag);
void SND_SilentAdvance(uint32_t aMilliseconds);
// Calls made of the silent mixer since startup, by name ("StartSample", ...).
int SND_SilentCallCount(const char* aName);
