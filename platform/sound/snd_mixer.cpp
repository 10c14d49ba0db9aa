/*
 * Plays decoded 16-bit sounds as voices, mixes them to 44,100 Hz stereo and takes in microphone
 * samples, with its state in one locMixer behind one mutex. The kind chosen at SND_Startup decides
 * what moves the voices: a clock thread that counts frames without sound, SDL's audio callback, or
 * SND_RenderOffline, which runs that callback on the caller's buffer. SND_Startup comes first,
 * then SND_OpenDigitalDriver, then samples and streams. End callbacks, filter entries and the
 * silent microphone's callback run with the mutex held; it is not recursive, so they must not call
 * functions here that lock.
 */
#include "snd_mixer.h"

#include "snd_decode.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One playing voice: a decoded sound with its mixing parameters. A stream is
// a voice that also carries the stream's own callback.
struct SND_Sample
{
  // The mixers move a voice on in STATE_PLAYING alone. STATE_PAUSED keeps the position for
  // SND_ResumeSample, while STATE_DONE refuses a resume and is left by a new start, a newly loaded
  // sound or the next filled buffer.
  enum State { STATE_IDLE, STATE_PLAYING, STATE_PAUSED, STATE_DONE };

  SND_Pcm myPcm;
  bool myLoaded = false;
  // A new voice or stream makes no sound until SND_SetSampleVolumePan raises this; at 0 it still
  // plays through and ends on time.
  float myVolume = 0.0f;
  float myPan = 0.5f;
  // Playback frames per second; 0 or less means the sound's own rate, see locVoiceRate.
  int myRate = 0;
  // Passes to play, where 0 repeats without end.
  int myLoopCount = 1;
  int myLoopsDone = 0;
  // Source frames played (the silent mixer keeps the fraction).
  double myPosition = 0.0;
  State myState = STATE_IDLE;
  intptr_t myUserData[SND_USER_SLOTS] = {};
  SND_SampleCallback myEndCallback = nullptr;
  SND_Stream* myStream = nullptr;
  // Double-buffered PCM: each buffer free (0), waiting (1) or playing (2).
  bool myDoubleBufferFlag = false;
  SND_Pcm myBuffers[2];
  int myBufferStates[2] = {0, 0};
  // Index of the buffer now in myPcm, or -1 when none is; SND_LoadSampleBuffer takes -1 as the
  // sign to start the voice itself.
  int myPlayingBuffer = -1;
};

struct SND_Input
{
  SND_InputCallback myCallback = nullptr;
  void* myContext = nullptr;
  int myRate = 16000;
  bool myCaptureFlag = false;
  // Silent back end: the microphone's samples and what has been handed out.
  std::vector<int16_t> myMicrophone;
  // Bytes handed to the callback since capture began. locSilentCapture compares them with
  // myDueBytes, the bytes that elapsed time has made due.
  uint64_t myDeliveredBytes = 0;
  double myDueBytes = 0.0;
  // sdl2 back end.
  uint32_t myDevice = 0;
};

// The handle for a file played as a voice. Stream and voice point at each other and are freed
// together, by SND_CloseStream or SND_Shutdown.
struct SND_Stream
{
  SND_Sample* mySample = nullptr;
  SND_StreamCallback myEndCallback = nullptr;
};

// Serves as a handle and for SND_GetDriverFormat. The mixing code uses locDeviceRate and 16-bit
// stereo directly, so changing these fields changes no sound.
struct SND_Driver
{
  int myRate = 44100;
  int myBits = 16;
  int myChannels = 2;
};

namespace
{
  constexpr int locDeviceRate = 44100;
  constexpr uint32_t locMaxStreamFile = 256u * 1024u * 1024u;
  // Frames of the build buffer a post-mix filter is opened with (the device's block).
  constexpr int locBuildFrames = 1024;

  struct locMixer
  {
    std::mutex myMutex;
    std::string myKind;
    bool myKindSet = false;
    // What SND_GetDriverKind answers when neither SND_SetDriverKind nor the
    // environment chose.
    std::string myDefaultKind = "silent";
    bool myStarted = false;
    SND_Driver* myDriver = nullptr;
    std::vector<SND_Sample*> myVoices;
    SND_FileCallbacks myFiles = {};
    std::map<int, int32_t> myPreferences;
    // Counts by name for SND_SilentCallCount. SND_Startup empties them and SND_Shutdown does not,
    // so they can still be read after the mixer has stopped.
    std::map<std::string, int> myCalls;
    float myMasterGain = 1.0f;
    std::chrono::steady_clock::time_point myStartTime;
    // Silent back end.
    std::thread mySilentThread;
    // Atomic because the thread tests it in its loop without holding myMutex.
    std::atomic<bool> mySilentStop{false};
    bool myManualClock = false;
    uint64_t myManualMs = 0;
    // Real-clock time up to which the voices have been advanced; the thread's next step covers
    // what has passed since.
    uint64_t mySilentLastMs = 0;
    // Pipeline filters: the registered providers and the one installed.
    std::map<uint32_t, SND_FilterProvider> myProviders;
    uint32_t myLastProvider = 0;
    uint32_t myFilterProvider = 0;
    void* myFilterState = nullptr;
    // The filter gets this buffer's address in myOpenDriver, so it must keep its size and place
    // while a filter is installed.
    std::vector<int16_t> myBuildBuffer;
    std::vector<SND_Input*> myInputs;
    std::string mySilentMicrophone;
    // SDL back end.
    SDL_AudioDeviceID myDevice = 0;
    // Floats, so that loud voices may add up beyond full scale and are clipped once, after the
    // master gain.
    std::vector<float> myMix;
  };

  locMixer& locGet()
  {
    // Built on first use. It owns mySilentThread, and destroying a std::thread that is still
    // joinable ends the program, so a silent driver must be closed before the process exits.
    static locMixer locInstance;
    return locInstance;
  }

  // Each thread has its own text, so SND_GetLastError must be called on the thread whose call
  // failed; the pointer it returns holds until that thread's next error.
  thread_local std::string locLastError;

  void locSetError(const std::string& aText) { locLastError = aText; }

  bool locIsSilent() { return locGet().myKind != "sdl2" && locGet().myKind != "offline"; }
  bool locIsOffline() { return locGet().myKind == "offline"; }

  void locCount(const char* aName) { ++locGet().myCalls[aName]; }

  // Picks the voice's own setting over the file's rate and holds the result between 1 and 768,000.
  // The lower bound matters to locMixVoice, which divides by a step made from this rate.
  int locVoiceRate(const SND_Sample* aVoice)
  {
    const int locRate = aVoice->myRate > 0 ? aVoice->myRate : aVoice->myPcm.myRate;
    return locRate < 1 ? 1 : (locRate > 768000 ? 768000 : locRate);
  }

  // A double-buffered voice at the end of its buffer goes on with the waiting one.
  bool locNextBuffer(SND_Sample* aVoice)
  {
    if (!aVoice->myDoubleBufferFlag)
      return false;
    // The finished buffer is freed before the search, so SND_SampleBufferReady can offer it for
    // refilling while the other one plays.
    if (aVoice->myPlayingBuffer >= 0)
      aVoice->myBufferStates[aVoice->myPlayingBuffer] = 0;
    aVoice->myPlayingBuffer = -1;
    for (int i = 0; i < 2; ++i)
    {
      // With myPlayingBuffer just set to -1 this is simply i, so buffer 0 is tried before buffer
      // 1. The order cannot swap sounds, because a buffer loaded while none plays starts at once,
      // which leaves at most one waiting.
      int locIndex = (aVoice->myPlayingBuffer + 1 + i + 2) % 2;
      if (aVoice->myBufferStates[locIndex] == 1)
      {
        aVoice->myBufferStates[locIndex] = 2;
        aVoice->myPlayingBuffer = locIndex;
        aVoice->myPcm = aVoice->myBuffers[locIndex];
        aVoice->myPosition = 0.0;
        aVoice->myLoopsDone = 0;
        aVoice->myState = SND_Sample::STATE_PLAYING;
        return true;
      }
    }
    return false;
  }

  // A waiting buffer takes over without any callback, so a double-buffered voice reports its end
  // when it has run dry. For a stream's voice the stream's callback is the one called; a callback
  // registered on its sample is not used.
  void locFinish(SND_Sample* aVoice)
  {
    if (locNextBuffer(aVoice))
      return;
    aVoice->myState = SND_Sample::STATE_DONE;
    if (aVoice->myStream)
    {
      if (aVoice->myStream->myEndCallback)
        aVoice->myStream->myEndCallback(aVoice->myStream);
    }
    else if (aVoice->myEndCallback)
      aVoice->myEndCallback(aVoice);
  }

  // Moves past the end of one pass: true when another pass follows.
  bool locNextLoop(SND_Sample* aVoice)
  {
    // With a count of 3, the first two passes raise myLoopsDone to 1 and 2 and go on, and the
    // third raises it to 3 and ends the voice. Endless sounds leave myLoopsDone alone, so it
    // cannot overflow.
    if (aVoice->myLoopCount == 0)
      return true;
    ++aVoice->myLoopsDone;
    return aVoice->myLoopsDone < aVoice->myLoopCount;
  }

  // ---- Silent back end ---------------------------------------------------------------------------

  void locSilentCapture(locMixer& aMixer, uint64_t aMilliseconds)
  {
    for (SND_Input* locInput : aMixer.myInputs)
    {
      if (!locInput->myCaptureFlag || !locInput->myCallback)
        continue;
      // Two bytes per mono sample: at 16,000 Hz a step of 5 ms makes 160 bytes due. The sum is a
      // double so that fractions from uneven rates are not lost between steps.
      locInput->myDueBytes += (double)aMilliseconds * locInput->myRate * 2 / 1000.0;
      uint8_t locBlock[SND_INPUT_BLOCK_BYTES];
      // Whole blocks are handed out and the rest stays due for a later step; one long step may
      // deliver several blocks in a row.
      while (locInput->myDueBytes - (double)locInput->myDeliveredBytes >= (double)SND_INPUT_BLOCK_BYTES)
      {
        const size_t locFirst = (size_t)(locInput->myDeliveredBytes / 2);
        int16_t* locSamples = reinterpret_cast<int16_t*>(locBlock);
        // The place in the recording follows from the bytes already delivered. Past the
        // recording's end, or with no recording at all, the callback gets zeros.
        for (size_t i = 0; i < SND_INPUT_BLOCK_BYTES / 2; ++i)
          locSamples[i] = locFirst + i < locInput->myMicrophone.size() ? locInput->myMicrophone[locFirst + i] : 0;
        locInput->myDeliveredBytes += SND_INPUT_BLOCK_BYTES;
        locInput->myCallback(locBlock, SND_INPUT_BLOCK_BYTES, locInput->myContext);
      }
    }
  }

  // The caller must hold myMutex. Voices are moved by arithmetic alone: 10 ms at 22,050 Hz adds
  // 220.5 frames, and the half frame is kept for the next step.
  void locSilentAdvanceLocked(locMixer& aMixer, uint64_t aMilliseconds)
  {
    locSilentCapture(aMixer, aMilliseconds);
    for (SND_Sample* locVoice : aMixer.myVoices)
    {
      if (locVoice->myState != SND_Sample::STATE_PLAYING || !locVoice->myLoaded)
        continue;
      const double locTotal = (double)locVoice->myPcm.FrameCount();
      locVoice->myPosition += (double)aMilliseconds * locVoiceRate(locVoice) / 1000.0;
      // A step can span several passes of a short sound. An endless sound of 100 frames at
      // position 220.5 goes to 120.5 and then to 20.5.
      while (locVoice->myPosition >= locTotal)
      {
        // The test for an empty sound comes first, since subtracting 0 in an endless loop would
        // never bring the position below the end.
        if (locTotal <= 0.0 || !locNextLoop(locVoice))
        {
          // Set before locFinish, because a following buffer puts the position back to 0 there and
          // must not have that overwritten.
          locVoice->myPosition = locTotal;
          locFinish(locVoice);
          break;
        }
        locVoice->myPosition -= locTotal;
      }
    }
  }

  uint64_t locRealMs(const locMixer& aMixer)
  {
    return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                           aMixer.myStartTime)
      .count();
  }

  void locSilentThread()
  {
    locMixer& locMix = locGet();
    while (!locMix.mySilentStop.load())
    {
      // The sleep comes before the lock, so other callers can get at the mixer between steps.
      // Voices move by the measured time, so a late wake-up makes a longer step and no lost time.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::lock_guard<std::mutex> locLock(locMix.myMutex);
      // Under the manual clock SND_SilentAdvance moves the voices instead; the thread keeps
      // running, ready for a switch back.
      if (locMix.myManualClock)
        continue;
      const uint64_t locNow = locRealMs(locMix);
      locSilentAdvanceLocked(locMix, locNow - locMix.mySilentLastMs);
      locMix.mySilentLastMs = locNow;
    }
  }

  // ---- SDL back end ------------------------------------------------------------------------------

  // Mixes one voice into the stereo accumulator: linear interpolation from
  // the voice's rate to the device's on a 32.32 fixed-point phase, straight
  // from its 16-bit frames, with the pan gains. False when its last pass ended.
  // Mixes up to aFrames frames; false when the voice ended, with the frames it
  // filled before in *aMixedOut.
  bool locMixVoice(SND_Sample* aVoice, float* aMix, int aFrames, int* aMixedOut)
  {
    *aMixedOut = 0;
    const uint32_t locTotal = aVoice->myPcm.FrameCount();
    if (locTotal == 0)
      return false;
    const int locChannels = aVoice->myPcm.myChannels;
    const int16_t* locSource = aVoice->myPcm.myFrames.data();
    // Source frames per output frame with 32 fraction bits: a 22,050 Hz sound gives 0x80000000,
    // half a frame. The widening to 64 bits must come before the shift, or the rate would be lost.
    const uint64_t locStep = ((uint64_t)locVoiceRate(aVoice) << 32) / (uint64_t)locDeviceRate;
    const uint64_t locEnd = (uint64_t)locTotal << 32;
    uint64_t locPosition = (uint64_t)(aVoice->myPosition * 4294967296.0);
    // Constant-power pan: pan p from 0 to 1 gives cos(p pi/2) left, sin(p pi/2) right.
    const float locAngle = aVoice->myPan * (float)M_PI * 0.5f;
    // Brings 16-bit samples to a range of about -1 to 1 at volume 1. At pan 0.5 both sides get
    // cos(pi/4), about 0.707 of it.
    const float locScale = aVoice->myVolume / 32768.0f;
    const float locLeft = locScale * std::cos(locAngle);
    const float locRight = locScale * std::sin(locAngle);
    const bool locSilent = aVoice->myVolume <= 0.0f;
    const bool locLooping = aVoice->myLoopCount == 0 || aVoice->myLoopsDone + 1 < aVoice->myLoopCount;
    const float locInverse = 1.0f / 4294967296.0f;
    bool locAlive = true;
    int i = 0;
    while (i < aFrames)
    {
      // Reached at the start of a block too: a voice that ends exactly with the previous block
      // returned true there, and its end is found here with no frames mixed.
      if (locPosition >= locEnd)
      {
        if (!locNextLoop(aVoice))
        {
          locAlive = false;
          locPosition = locEnd;
          break;
        }
        // Subtracting the length keeps the fraction past the end, so a loop stays in phase where a
        // reset to 0 would shift it slightly.
        locPosition -= locEnd;
        continue;
      }
      // Output frames until the position reaches the end, rounded up. At 9.25 of 10 frames with a
      // step of 0.5 this is 2, for reads at 9.25 and 9.75. Splitting the work into such runs
      // spares the inner loop an end test.
      const uint64_t locLeftToEnd = (locEnd - locPosition + locStep - 1) / locStep;
      const int locRun = locLeftToEnd < (uint64_t)(aFrames - i) ? (int)locLeftToEnd : aFrames - i;
      // A muted voice skips the mixing but moves on by the same amount, so its loops and its end
      // callback keep their times.
      if (locSilent)
      {
        locPosition += locStep * (uint64_t)locRun;
        i += locRun;
        continue;
      }
      for (int k = 0; k < locRun; ++k, ++i, locPosition += locStep)
      {
        const uint32_t locIndex = (uint32_t)(locPosition >> 32);
        const float locFraction = (float)(uint32_t)locPosition * locInverse;
        // The frame after the last is the first again while the sound loops.
        const uint32_t locNext = locIndex + 1 < locTotal ? locIndex + 1 : (locLooping ? 0 : locIndex);
        if (locChannels == 1)
        {
          const float locA = locSource[locIndex];
          const float locValue = locA + ((float)locSource[locNext] - locA) * locFraction;
          aMix[2 * i] += locValue * locLeft;
          aMix[2 * i + 1] += locValue * locRight;
        }
        else
        {
          const float locA = locSource[2 * locIndex];
          const float locB = locSource[2 * locIndex + 1];
          aMix[2 * i] += (locA + ((float)locSource[2 * locNext] - locA) * locFraction) * locLeft;
          aMix[2 * i + 1] += (locB + ((float)locSource[2 * locNext + 1] - locB) * locFraction) * locRight;
        }
      }
    }
    // Stored as frames again, the unit that the silent clock and the millisecond functions share.
    // After the last pass it equals the frame count.
    aVoice->myPosition = (double)locPosition / 4294967296.0;
    *aMixedOut = i;
    return locAlive;
  }

  // SDL calls this on its audio thread and SND_RenderOffline calls it directly. The lock is held
  // for the whole block, so any caller that keeps the mutex for long delays the sound.
  void locSdlCallback(void*, Uint8* aStream, int aLength)
  {
    locMixer& locMix = locGet();
    // A frame is two 16-bit samples, so 4 bytes.
    const int locFrames = aLength / 4;
    std::lock_guard<std::mutex> locLock(locMix.myMutex);
    locMix.myMix.assign((size_t)locFrames * 2, 0.0f);
    for (SND_Sample* locVoice : locMix.myVoices)
    {
      if (locVoice->myState != SND_Sample::STATE_PLAYING || !locVoice->myLoaded)
        continue;
      // A double-buffered voice goes on with its next buffer in the same block.
      int locDone = 0;
      // If a buffer ends after 300 of 1024 frames, the next pass fills the other 724 from the
      // waiting buffer, with no gap. The fixed limit bounds the loop.
      for (int locPass = 0; locPass < 3 && locDone < locFrames; ++locPass)
      {
        int locMixed = 0;
        if (locMixVoice(locVoice, locMix.myMix.data() + 2 * locDone, locFrames - locDone, &locMixed))
          break;
        locDone += locMixed;
        locFinish(locVoice);
        // Still playing after locFinish means that a waiting buffer has taken over; otherwise the
        // rest of the block stays without this voice.
        if (locVoice->myState != SND_Sample::STATE_PLAYING)
          break;
      }
    }
    int16_t* locOut = reinterpret_cast<int16_t*>(aStream);
    const float locGain = locMix.myMasterGain * 32767.0f;
    for (int i = 0; i < locFrames * 2; ++i)
    {
      float locValue = locMix.myMix[i] * locGain;
      // Two full-scale voices can add up to about 65,534 here. Clamping before the conversion is
      // needed because a value outside the 16-bit range would wrap into a loud crack.
      locValue = locValue > 32767.0f ? 32767.0f : (locValue < -32768.0f ? -32768.0f : locValue);
      locOut[i] = (int16_t)std::lrint(locValue);
    }
    // The post-mix filter sees what goes to the device, a build buffer at a time.
    if (locMix.myFilterProvider)
    {
      const SND_FilterProvider& locProvider = locMix.myProviders[locMix.myFilterProvider];
      if (locProvider.myPremix)
        locProvider.myPremix(locMix.myFilterState);
      // An offline block may be longer than the build buffer: 2500 frames go through as 1024, 1024
      // and 452. Nothing is copied back, so what a filter writes there does not change the output.
      for (int locDone = 0; locDone < locFrames;)
      {
        const int locPart = locFrames - locDone < locBuildFrames ? locFrames - locDone : locBuildFrames;
        memcpy(locMix.myBuildBuffer.data(), locOut + 2 * locDone, (size_t)locPart * 4);
        locProvider.myPostmix(locMix.myFilterState, locMix.myBuildBuffer.data(), (uint32_t)locPart * 4);
        locDone += locPart;
      }
    }
  }

  void locDeleteVoice(SND_Sample* aVoice) { delete aVoice; }

  // Decodes into a local first, so the voice is untouched when decoding fails. It takes no lock
  // and must therefore be given a voice that is not in myVoices yet.
  bool locLoad(SND_Sample* aVoice, const char* aName, const uint8_t* someData, uint32_t aSize)
  {
    SND_Pcm locPcm;
    std::string locError;
    if (!SND_DecodeByName(aName, someData, aSize, locPcm, &locError))
    {
      locSetError(locError);
      return false;
    }
    aVoice->myPcm = std::move(locPcm);
    aVoice->myLoaded = true;
    aVoice->myPosition = 0.0;
    aVoice->myLoopsDone = 0;
    aVoice->myState = SND_Sample::STATE_IDLE;
    return true;
  }
}

// ---- Start and stop -----------------------------------------------------------------------------

void SND_SetDriverKind(const char* aKind)
{
  // Call this before SND_Startup: myKind is also what locIsSilent and locIsOffline read while the
  // mixer runs. Null returns the choice to the environment and the default.
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  locMix.myKindSet = aKind != nullptr;
  locMix.myKind = aKind ? aKind : "";
}

void SND_SetDefaultDriverKind(const char* aKind)
{
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  locMix.myDefaultKind = aKind ? aKind : "silent";
}

// An explicit kind wins over the environment variable, which wins over the default. Unknown names
// give "silent", and "offline" is accepted from SND_SetDriverKind alone.
const char* SND_GetDriverKind()
{
  locMixer& locMix = locGet();
  if (!locMix.myKindSet)
  {
    const char* locEnv = getenv("ZAV_SOUND_DRIVER");
    if (locEnv)
      return strcmp(locEnv, "sdl2") == 0 ? "sdl2" : "silent";
    return locMix.myDefaultKind == "sdl2" ? "sdl2" : "silent";
  }
  if (locMix.myKind == "sdl2" || locMix.myKind == "offline")
    return locMix.myKind.c_str();
  return "silent";
}

void SND_SetRedistDirectory(const char*) {}

// Clears preferences, call counts, clocks and master gain, so those must be set after this call.
// File callbacks and registered filter providers carry over from an earlier run.
bool SND_Startup()
{
  const std::string locKind = SND_GetDriverKind();
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  if (locMix.myStarted)
  {
    locSetError("the mixer is started already");
    return false;
  }
  locMix.myKind = locKind;
  locMix.myStarted = true;
  locMix.myStartTime = std::chrono::steady_clock::now();
  locMix.myManualMs = 0;
  locMix.mySilentLastMs = 0;
  locMix.myCalls.clear();
  locMix.myPreferences.clear();
  locMix.myMasterGain = 1.0f;
  return true;
}

void SND_Shutdown()
{
  locMixer& locMix = locGet();
  SND_Driver* locDriver = nullptr;
  {
    // The lock is held just long enough to read the driver, since SND_CloseDigitalDriver takes it
    // again and joins a thread that needs it.
    std::lock_guard<std::mutex> locLock(locMix.myMutex);
    if (!locMix.myStarted)
      return;
    locDriver = locMix.myDriver;
  }
  if (locDriver)
    SND_CloseDigitalDriver(locDriver);
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  // Voices the caller never released go here, streams included, so their handles are dead
  // afterwards. Inputs are not closed; each still needs SND_CloseInput.
  for (SND_Sample* locVoice : locMix.myVoices)
  {
    delete locVoice->myStream;
    locDeleteVoice(locVoice);
  }
  locMix.myVoices.clear();
  locMix.myStarted = false;
}

void SND_SetPreference(int aNumber, int32_t aValue)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locGet().myPreferences[aNumber] = aValue;
}

int32_t SND_GetPreference(int aNumber)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  const auto locFound = locGet().myPreferences.find(aNumber);
  return locFound == locGet().myPreferences.end() ? 0 : locFound->second;
}

SND_Driver* SND_OpenDigitalDriver(int aRate, int aBits, int aChannels, uint32_t)
{
  locMixer& locMix = locGet();
  std::unique_lock<std::mutex> locLock(locMix.myMutex);
  if (!locMix.myStarted || locMix.myDriver)
  {
    locSetError(locMix.myDriver ? "a driver is open already" : "the mixer is not started");
    return nullptr;
  }
  if (aRate != locDeviceRate || aBits != 16 || aChannels != 2)
  {
    locSetError("the mixer only drives 44,100 Hz 16-bit stereo");
    return nullptr;
  }
  // Counted once the arguments are accepted, so an open that then fails in SDL is counted as well.
  locCount("OpenDigitalDriver");
  SND_Driver* locDriver = new SND_Driver;
  if (locIsSilent())
  {
    // An earlier close leaves the flag set, and a new thread would stop at once if it were not
    // cleared first.
    locMix.mySilentStop = false;
    locMix.mySilentThread = std::thread(locSilentThread);
  }
  else if (!locIsOffline())
  {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
      locSetError(std::string("SDL audio cannot start: ") + SDL_GetError());
      delete locDriver;
      return nullptr;
    }
    SDL_AudioSpec locWanted = {};
    SDL_AudioSpec locHave = {};
    locWanted.freq = locDeviceRate;
    locWanted.format = AUDIO_S16SYS;
    locWanted.channels = 2;
    locWanted.samples = 1024;
    locWanted.callback = &locSdlCallback;
    // The last argument allows no changes, so SDL converts for the hardware itself and
    // locSdlCallback can rely on 16-bit stereo at 44,100 Hz. The device opens paused.
    locMix.myDevice = SDL_OpenAudioDevice(nullptr, 0, &locWanted, &locHave, 0);
    if (locMix.myDevice == 0)
    {
      locSetError(std::string("the SDL audio device cannot be opened: ") + SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      delete locDriver;
      return nullptr;
    }
    locMix.myDriver = locDriver;
    // SDL holds its device lock while it runs the callback, and the callback waits for myMutex.
    // Taking the device lock here with myMutex held would reverse that order and could deadlock.
    locLock.unlock();
    SDL_PauseAudioDevice(locMix.myDevice, 0);
    return locDriver;
  }
  locMix.myDriver = locDriver;
  return locDriver;
}

void SND_CloseDigitalDriver(SND_Driver* aDriver)
{
  locMixer& locMix = locGet();
  {
    std::lock_guard<std::mutex> locLock(locMix.myMutex);
    if (!aDriver || aDriver != locMix.myDriver)
      return;
  }
  // The mixer's thread takes the lock itself; stop it outside.
  if (locMix.mySilentThread.joinable())
  {
    locMix.mySilentStop = true;
    locMix.mySilentThread.join();
  }
  // Closing waits for a running callback to return, which is another reason not to hold the lock
  // here.
  if (locMix.myDevice)
  {
    SDL_CloseAudioDevice(locMix.myDevice);
    locMix.myDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  // With the thread and device stopped, nothing mixes any more. The filter is closed before the
  // driver it was opened on is deleted; voices stay in myVoices until they are released or
  // SND_Shutdown runs.
  if (locMix.myFilterProvider)
  {
    const SND_FilterProvider& locProvider = locMix.myProviders[locMix.myFilterProvider];
    locProvider.myCloseDriver(locMix.myFilterState);
    locProvider.myShutdown(locProvider.myContext);
    locMix.myFilterProvider = 0;
    locMix.myFilterState = nullptr;
  }
  delete locMix.myDriver;
  locMix.myDriver = nullptr;
}

void SND_GetDriverFormat(SND_Driver* aDriver, int* aRateOut, int* aBitsOut, int* aChannelsOut)
{
  if (aRateOut)
    *aRateOut = aDriver ? aDriver->myRate : 0;
  if (aBitsOut)
    *aBitsOut = aDriver ? aDriver->myBits : 0;
  if (aChannelsOut)
    *aChannelsOut = aDriver ? aDriver->myChannels : 0;
}

bool SND_GetTimerThread(uintptr_t* aHandleOut)
{
  locSetError("the mixer's thread is not exposed");
  return false;
}

uint32_t SND_GetMilliseconds()
{
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  if (locIsSilent() && locMix.myManualClock)
    return (uint32_t)locMix.myManualMs;
  // Milliseconds since SND_Startup, cut to 32 bits, so the value starts again from 0 after about
  // 49.7 days.
  return (uint32_t)locRealMs(locMix);
}

const char* SND_GetLastError() { return locLastError.c_str(); }

void SND_SetMasterGain(float aGain)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locGet().myMasterGain = aGain;
}

void SND_SetFileCallbacks(const SND_FileCallbacks& someCallbacks)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locGet().myFiles = someCallbacks;
}

// ---- Samples --------------------------------------------------------------------------------------

SND_Sample* SND_AllocateSample(SND_Driver* aDriver)
{
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  if (!aDriver || aDriver != locMix.myDriver)
  {
    locSetError("no open driver");
    return nullptr;
  }
  locCount("AllocateSample");
  SND_Sample* locVoice = new SND_Sample;
  locMix.myVoices.push_back(locVoice);
  return locVoice;
}

// The voice leaves the list under the lock before it is deleted, so no mixer can still reach it.
// Do not pass a stream's sample: the stream keeps its own pointer to it, and SND_CloseStream frees
// both.
void SND_ReleaseSample(SND_Sample* aSample)
{
  if (!aSample)
    return;
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  locCount("ReleaseSample");
  for (size_t i = 0; i < locMix.myVoices.size(); ++i)
  {
    if (locMix.myVoices[i] == aSample)
    {
      locMix.myVoices.erase(locMix.myVoices.begin() + (long)i);
      locDeleteVoice(aSample);
      return;
    }
  }
}

int SND_SetNamedSampleFile(SND_Sample* aSample, const char* aTypeName, const void* someData, uint32_t aSize)
{
  if (!aSample)
    return 0;
  // Decoding runs outside the lock; only the swap-in is guarded.
  SND_Sample locLoaded;
  if (!locLoad(&locLoaded, aTypeName, static_cast<const uint8_t*>(someData), aSize))
    return 0;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locCount("SetNamedSampleFile");
  // Reached after a successful decode, so a bad file leaves the old sound playing. Volume, pan,
  // loop count, callback and user data survive the change; the rate becomes the new file's, and
  // the voice waits for a start.
  aSample->myPcm = std::move(locLoaded.myPcm);
  aSample->myLoaded = true;
  aSample->myPosition = 0.0;
  aSample->myLoopsDone = 0;
  aSample->myState = SND_Sample::STATE_IDLE;
  aSample->myRate = aSample->myPcm.myRate;
  return 1;
}

void SND_SetSampleVolumePan(SND_Sample* aSample, float aVolume, float aPan)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  aSample->myVolume = aVolume < 0.0f ? 0.0f : aVolume;
  aSample->myPan = aPan < 0.0f ? 0.0f : (aPan > 1.0f ? 1.0f : aPan);
}

void SND_GetSampleVolumePan(SND_Sample* aSample, float* aVolumeOut, float* aPanOut)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  if (aVolumeOut)
    *aVolumeOut = aSample ? aSample->myVolume : 0.0f;
  if (aPanOut)
    *aPanOut = aSample ? aSample->myPan : 0.5f;
}

void SND_SetSamplePlaybackRate(SND_Sample* aSample, int aRate)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  aSample->myRate = aRate;
}

int SND_GetSamplePlaybackRate(SND_Sample* aSample)
{
  if (!aSample)
    return 0;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  return aSample->myRate > 0 ? aSample->myRate : aSample->myPcm.myRate;
}

void SND_SetSampleLoopCount(SND_Sample* aSample, int aCount)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  aSample->myLoopCount = aCount < 0 ? 1 : aCount;
}

// Time is counted at the sound's own rate, whatever the playback rate: 500 ms of a 22,050 Hz sound
// is frame 11,025. Times outside the sound are held to its start or end.
void SND_SetSampleMsPosition(SND_Sample* aSample, int32_t aMilliseconds)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  const double locTotal = (double)aSample->myPcm.FrameCount();
  double locFrame = (double)(aMilliseconds < 0 ? 0 : aMilliseconds) * aSample->myPcm.myRate / 1000.0;
  aSample->myPosition = locFrame > locTotal ? locTotal : locFrame;
}

int32_t SND_GetSampleMsPosition(SND_Sample* aSample)
{
  if (!aSample)
    return 0;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  if (aSample->myPcm.myRate <= 0)
    return 0;
  return (int32_t)(aSample->myPosition * 1000.0 / aSample->myPcm.myRate);
}

// Goes back to frame 0, which undoes an earlier SND_SetSampleMsPosition. To begin elsewhere, set
// the position on an idle voice and call SND_ResumeSample, or seek after this call.
void SND_StartSample(SND_Sample* aSample)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locCount("StartSample");
  aSample->myPosition = 0.0;
  aSample->myLoopsDone = 0;
  aSample->myState = aSample->myLoaded ? SND_Sample::STATE_PLAYING : SND_Sample::STATE_IDLE;
}

// Pauses in place and calls no end callback. A voice that is idle or done stays as it is.
void SND_StopSample(SND_Sample* aSample)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locCount("StopSample");
  if (aSample->myState == SND_Sample::STATE_PLAYING)
    aSample->myState = SND_Sample::STATE_PAUSED;
}

void SND_ResumeSample(SND_Sample* aSample)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locCount("ResumeSample");
  if (aSample->myLoaded && aSample->myState != SND_Sample::STATE_DONE)
    aSample->myState = SND_Sample::STATE_PLAYING;
}

bool SND_IsSamplePlaying(SND_Sample* aSample)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  return aSample && aSample->myState == SND_Sample::STATE_PLAYING;
}

void SND_SetSampleUserData(SND_Sample* aSample, int aSlot, intptr_t aValue)
{
  if (!aSample || aSlot < 0 || aSlot >= SND_USER_SLOTS)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  aSample->myUserData[aSlot] = aValue;
}

intptr_t SND_GetSampleUserData(SND_Sample* aSample, int aSlot)
{
  // Read on the mixer's thread inside the end callback, where the lock is held.
  if (!aSample || aSlot < 0 || aSlot >= SND_USER_SLOTS)
    return 0;
  return aSample->myUserData[aSlot];
}

void SND_RegisterEndOfSampleCallback(SND_Sample* aSample, SND_SampleCallback aCallback)
{
  if (!aSample)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  aSample->myEndCallback = aCallback;
}

// ---- Streams --------------------------------------------------------------------------------------

SND_Stream* SND_OpenStream(SND_Driver* aDriver, const char* aFileName)
{
  locMixer& locMix = locGet();
  SND_FileCallbacks locFiles;
  {
    std::lock_guard<std::mutex> locLock(locMix.myMutex);
    if (!aDriver || aDriver != locMix.myDriver)
    {
      locSetError("no open driver");
      return nullptr;
    }
    // The callbacks are copied so that the file is opened and read without the lock; slow file
    // access then cannot hold up the mixer.
    locFiles = locMix.myFiles;
  }
  if (!aFileName || !locFiles.myOpen || !locFiles.myRead || !locFiles.mySeek || !locFiles.myClose)
  {
    locSetError("no file callbacks");
    return nullptr;
  }
  uint32_t locHandle = 0;
  if (!locFiles.myOpen(aFileName, &locHandle))
  {
    locSetError("the file cannot be opened");
    return nullptr;
  }
  // Origin 2 is the file's end and 0 its start, so the first seek returns the size and the second
  // goes back for reading.
  const uint32_t locSize = locFiles.mySeek(locHandle, 0, 2);
  locFiles.mySeek(locHandle, 0, 0);
  std::vector<uint8_t> locImage;
  if (locSize == 0 || locSize > locMaxStreamFile)
  {
    locFiles.myClose(locHandle);
    locSetError("the stream file is empty or too large");
    return nullptr;
  }
  locImage.resize(locSize);
  const uint32_t locRead = locFiles.myRead(locHandle, locImage.data(), locSize);
  locFiles.myClose(locHandle);
  if (locRead != locSize)
  {
    locSetError("the stream file could not be read whole");
    return nullptr;
  }
  SND_Sample* locVoice = new SND_Sample;
  // The whole file is decoded here, before the voice is listed, so a long stream costs its full
  // size in memory and its time in this call. The file name tells the decoder which format to use.
  if (!locLoad(locVoice, aFileName, locImage.data(), locSize))
  {
    locDeleteVoice(locVoice);
    return nullptr;
  }
  locVoice->myRate = locVoice->myPcm.myRate;
  SND_Stream* locStream = new SND_Stream;
  locStream->mySample = locVoice;
  locVoice->myStream = locStream;
  // Voice and stream are joined before the voice enters the list, so a mixer never meets it half
  // built.
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  locCount("OpenStream");
  locMix.myVoices.push_back(locVoice);
  return locStream;
}

void SND_CloseStream(SND_Stream* aStream)
{
  if (!aStream)
    return;
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  locCount("CloseStream");
  for (size_t i = 0; i < locMix.myVoices.size(); ++i)
  {
    if (locMix.myVoices[i] == aStream->mySample)
    {
      locMix.myVoices.erase(locMix.myVoices.begin() + (long)i);
      break;
    }
  }
  locDeleteVoice(aStream->mySample);
  delete aStream;
}

void SND_StartStream(SND_Stream* aStream)
{
  if (aStream)
    SND_StartSample(aStream->mySample);
}

// Goes through the sample functions, so these calls are counted as StopSample and ResumeSample. A
// stream that has already ended is not restarted by unpausing it.
void SND_PauseStream(SND_Stream* aStream, bool aPauseFlag)
{
  if (!aStream)
    return;
  if (aPauseFlag)
    SND_StopSample(aStream->mySample);
  else
    SND_ResumeSample(aStream->mySample);
}

void SND_SetStreamLoopCount(SND_Stream* aStream, int aCount)
{
  if (aStream)
    SND_SetSampleLoopCount(aStream->mySample, aCount);
}

void SND_SetStreamMsPosition(SND_Stream* aStream, int32_t aMilliseconds)
{
  if (aStream)
    SND_SetSampleMsPosition(aStream->mySample, aMilliseconds);
}

int32_t SND_GetStreamMsPosition(SND_Stream* aStream) { return aStream ? SND_GetSampleMsPosition(aStream->mySample) : 0; }

void SND_SetStreamUserData(SND_Stream* aStream, int aSlot, intptr_t aValue)
{
  if (aStream)
    SND_SetSampleUserData(aStream->mySample, aSlot, aValue);
}

intptr_t SND_GetStreamUserData(SND_Stream* aStream, int aSlot)
{
  return aStream ? SND_GetSampleUserData(aStream->mySample, aSlot) : 0;
}

void SND_RegisterEndOfStreamCallback(SND_Stream* aStream, SND_StreamCallback aCallback)
{
  if (!aStream)
    return;
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  aStream->myEndCallback = aCallback;
}

SND_Sample* SND_GetStreamSample(SND_Stream* aStream) { return aStream ? aStream->mySample : nullptr; }

// ---- Decoding -------------------------------------------------------------------------------------

bool SND_DecompressFile(const char* aTypeName, const void* someData, uint32_t aSize, int16_t** aPcmOut,
                        uint32_t* aFrameCountOut, int* aRateOut, int* aChannelsOut)
{
  SND_Pcm locPcm;
  std::string locError;
  if (!aPcmOut || !SND_DecodeByName(aTypeName, static_cast<const uint8_t*>(someData), aSize, locPcm, &locError))
  {
    locSetError(locError);
    return false;
  }
  // Allocated with malloc and owned by the caller, who returns it through SND_FreeBuffer. The
  // other outputs are optional.
  int16_t* locOut = static_cast<int16_t*>(malloc(locPcm.myFrames.size() * sizeof(int16_t)));
  if (!locOut)
  {
    locSetError("out of memory");
    return false;
  }
  memcpy(locOut, locPcm.myFrames.data(), locPcm.myFrames.size() * sizeof(int16_t));
  *aPcmOut = locOut;
  if (aFrameCountOut)
    *aFrameCountOut = locPcm.FrameCount();
  if (aRateOut)
    *aRateOut = locPcm.myRate;
  if (aChannelsOut)
    *aChannelsOut = locPcm.myChannels;
  return true;
}

bool SND_ConvertToMono44100(const int16_t* somePcm, uint32_t aFrameCount, int aRate, int aChannels,
                            int16_t** anOut, uint32_t* aFrameCountOut)
{
  if (!somePcm || !anOut || aFrameCount == 0 || aChannels < 1 || aChannels > 2 || aRate < 1)
  {
    locSetError("nothing to convert");
    return false;
  }
  // SDL's converter changes rate and channel count together and needs no open driver.
  SDL_AudioStream* locStream =
    SDL_NewAudioStream(AUDIO_S16SYS, (Uint8)aChannels, aRate, AUDIO_S16SYS, 1, locDeviceRate);
  if (!locStream)
  {
    locSetError(std::string("the converter cannot be made: ") + SDL_GetError());
    return false;
  }
  // The flush matters: the resampler holds back input while it waits for more, and without it the
  // end of the sound would be missing.
  bool locOk = SDL_AudioStreamPut(locStream, somePcm, (int)(aFrameCount * (uint32_t)aChannels * 2)) == 0 &&
               SDL_AudioStreamFlush(locStream) == 0;
  const int locAvailable = locOk ? SDL_AudioStreamAvailable(locStream) : 0;
  int16_t* locOut = locAvailable > 0 ? static_cast<int16_t*>(malloc((size_t)locAvailable)) : nullptr;
  int locGot = locOut ? SDL_AudioStreamGet(locStream, locOut, locAvailable) : -1;
  SDL_FreeAudioStream(locStream);
  if (locGot <= 0)
  {
    free(locOut);
    locSetError("the conversion gave nothing");
    return false;
  }
  *anOut = locOut;
  // SDL counts bytes and a mono frame has 2, so 88,200 bytes are 44,100 frames.
  if (aFrameCountOut)
    *aFrameCountOut = (uint32_t)locGot / 2;
  return true;
}

void SND_FreeBuffer(void* aBuffer) { free(aBuffer); }

// ---- Capture and pipeline filters -------------------------------------------------------------------

namespace
{
  // Runs on SDL's capture thread without myMutex, unlike the silent path. The callback and context
  // must therefore be in place before the device opens.
  void locSdlCaptureCallback(void* aContext, Uint8* aStream, int aLength)
  {
    SND_Input* locInput = static_cast<SND_Input*>(aContext);
    if (locInput->myCallback && aLength > 0)
      locInput->myCallback(aStream, (uint32_t)aLength, locInput->myContext);
  }

  // Called by SND_OpenInput with myMutex held, so everything it uses must do without the lock, as
  // SND_DecompressFile does.
  bool locLoadMicrophone(const std::string& aPath, int aRate, std::vector<int16_t>* aSamplesOut)
  {
    FILE* locFile = fopen(aPath.c_str(), "rb");
    if (!locFile)
    {
      locSetError("the microphone file " + aPath + " cannot be opened");
      return false;
    }
    std::vector<uint8_t> locImage;
    uint8_t locChunk[65536];
    size_t locRead;
    while ((locRead = fread(locChunk, 1, sizeof(locChunk), locFile)) > 0 && locImage.size() < locMaxStreamFile)
      locImage.insert(locImage.end(), locChunk, locChunk + locRead);
    fclose(locFile);
    int16_t* locPcm = nullptr;
    uint32_t locFrames = 0;
    int locRate = 0;
    int locChannels = 0;
    if (!SND_DecompressFile(".wav", locImage.data(), (uint32_t)locImage.size(), &locPcm, &locFrames, &locRate,
                            &locChannels))
    {
      locSetError("the microphone file " + aPath + " is not a WAV file");
      return false;
    }
    // Nothing is converted: the recording must be mono and at exactly the rate the input was
    // opened with.
    bool locFits = locRate == aRate && locChannels == 1;
    if (locFits)
      aSamplesOut->assign(locPcm, locPcm + locFrames);
    SND_FreeBuffer(locPcm);
    if (!locFits)
      locSetError("the microphone file " + aPath + " is not mono at the input's rate");
    return locFits;
  }
}

void SND_SetSilentMicrophone(const char* aWavPath)
{
  // Read once by SND_OpenInput, so a new path affects inputs opened later. A path set here goes
  // before the environment variable.
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  locGet().mySilentMicrophone = aWavPath ? aWavPath : "";
}

SND_Input* SND_OpenInput(int aDevice, int aRate, SND_InputCallback aCallback, void* aContext)
{
  locMixer& locMix = locGet();
  std::unique_lock<std::mutex> locLock(locMix.myMutex);
  if (!locMix.myStarted || aDevice != -1 || aRate < 8000 || aRate > 48000 || !aCallback)
  {
    locSetError(!locMix.myStarted ? "the mixer is not started" : "only the default capture device, 8 to 48 kHz, with a callback");
    return nullptr;
  }
  SND_Input* locInput = new SND_Input;
  locInput->myCallback = aCallback;
  locInput->myContext = aContext;
  locInput->myRate = aRate;
  if (locIsSilent() || locIsOffline())
  {
    std::string locPath = locMix.mySilentMicrophone;
    const char* locEnv = getenv("ZAV_SOUND_MICROPHONE");
    if (locPath.empty() && locEnv)
      locPath = locEnv;
    // With no path from either source the input still opens and later delivers silence; a path
    // that cannot be used makes the open fail.
    if (!locPath.empty() && !locLoadMicrophone(locPath, aRate, &locInput->myMicrophone))
    {
      delete locInput;
      return nullptr;
    }
  }
  else
  {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
      locSetError(std::string("SDL audio cannot start: ") + SDL_GetError());
      delete locInput;
      return nullptr;
    }
    SDL_AudioSpec locWanted = {};
    SDL_AudioSpec locHave = {};
    locWanted.freq = aRate;
    locWanted.format = AUDIO_S16SYS;
    locWanted.channels = 1;
    // One block of 16-bit mono samples, so that SDL delivers blocks of the same size as the silent
    // microphone does.
    locWanted.samples = SND_INPUT_BLOCK_BYTES / 2;
    locWanted.callback = &locSdlCaptureCallback;
    locWanted.userdata = locInput;
    locInput->myDevice = SDL_OpenAudioDevice(nullptr, 1, &locWanted, &locHave, 0);
    if (locInput->myDevice == 0)
    {
      locSetError(std::string("no capture device: ") + SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      delete locInput;
      return nullptr;
    }
  }
  locMix.myInputs.push_back(locInput);
  return locInput;
}

bool SND_SetInputCapture(SND_Input* anInput, bool anOnFlag)
{
  if (!anInput)
    return false;
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  // Switching on from off restarts the recording at its first sample. Switching on an input that
  // is already on changes nothing, so repeated calls do not rewind it.
  if (anOnFlag && !anInput->myCaptureFlag)
  {
    anInput->myDeliveredBytes = 0;
    anInput->myDueBytes = 0.0;
  }
  anInput->myCaptureFlag = anOnFlag;
  if (anInput->myDevice)
    SDL_PauseAudioDevice(anInput->myDevice, anOnFlag ? 0 : 1);
  return true;
}

void SND_CloseInput(SND_Input* anInput)
{
  if (!anInput)
    return;
  locMixer& locMix = locGet();
  // Closing the device first waits for its callback, so nothing uses the input when it is deleted
  // below. The quit pairs with this input's own SDL_InitSubSystem; SDL counts these, so playback
  // goes on.
  if (anInput->myDevice)
  {
    SDL_CloseAudioDevice(anInput->myDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  for (size_t i = 0; i < locMix.myInputs.size(); ++i)
    if (locMix.myInputs[i] == anInput)
    {
      locMix.myInputs.erase(locMix.myInputs.begin() + (long)i);
      break;
    }
  delete anInput;
}

uint32_t SND_GetMinimumSampleBufferSize(SND_Driver*, int aRate, int aChannels)
{
  // Bytes for 32 ms of 16-bit samples: 16,000 Hz mono gives 1024.
  return (uint32_t)(aRate * aChannels * 2 * 32 / 1000);
}

// Drops the current sound and both buffers and keeps the format in an empty myPcm, from which
// SND_LoadSampleBuffer takes it. The voice stays done until the first load.
void SND_InitSampleDoubleBuffer(SND_Sample* aSample, int aRate, int aChannels)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  aSample->myDoubleBufferFlag = true;
  aSample->myPcm = SND_Pcm();
  aSample->myPcm.myRate = aRate;
  aSample->myPcm.myChannels = aChannels;
  for (int i = 0; i < 2; ++i)
  {
    aSample->myBuffers[i] = aSample->myPcm;
    aSample->myBufferStates[i] = 0;
  }
  aSample->myPlayingBuffer = -1;
  aSample->myLoaded = true;
  // One pass for each buffer. With a count of 0 the first buffer would repeat for ever and the
  // waiting one would never get its turn.
  aSample->myLoopCount = 1;
  aSample->myState = SND_Sample::STATE_DONE;
}

// Gives the lowest free buffer, or -1 when both are in use or the voice is not double-buffered.
// After a first load into buffer 0, which starts playing at once, it answers 1.
int SND_SampleBufferReady(SND_Sample* aSample)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  if (!aSample->myDoubleBufferFlag)
    return -1;
  for (int i = 0; i < 2; ++i)
    if (aSample->myBufferStates[i] == 0)
      return i;
  return -1;
}

bool SND_LoadSampleBuffer(SND_Sample* aSample, int anIndex, const void* someData, uint32_t aBytes)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  // A buffer that waits or plays cannot be overwritten, and the size must be whole frames:
  // multiples of 2 bytes for mono, 4 for stereo.
  if (!aSample->myDoubleBufferFlag || anIndex < 0 || anIndex > 1 || aSample->myBufferStates[anIndex] != 0 ||
      aBytes == 0 || !someData || aBytes % (uint32_t)(2 * aSample->myPcm.myChannels) != 0)
  {
    locSetError("the buffer cannot be loaded");
    return false;
  }
  SND_Pcm& locBuffer = aSample->myBuffers[anIndex];
  locBuffer.myRate = aSample->myPcm.myRate;
  locBuffer.myChannels = aSample->myPcm.myChannels;
  // The samples are copied, so the caller may reuse its memory as soon as this returns.
  locBuffer.myFrames.assign(static_cast<const int16_t*>(someData), static_cast<const int16_t*>(someData) + aBytes / 2);
  aSample->myBufferStates[anIndex] = 1;
  // A voice that has nothing to play starts on this buffer at once.
  if (aSample->myPlayingBuffer < 0)
    locNextBuffer(aSample);
  return true;
}

uint32_t SND_RegisterFilterProvider(const SND_FilterProvider& aProvider)
{
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  if (!aProvider.myStartup || !aProvider.myShutdown || !aProvider.myOpenDriver || !aProvider.myCloseDriver ||
      !aProvider.myPostmix)
  {
    locSetError("a filter provider needs startup, shutdown, open, close and post-mix entries");
    return 0;
  }
  // Handles start at 1, which leaves 0 free to mean no filter. myPremix and myError are optional
  // and tested before use.
  const uint32_t locHandle = ++locMix.myLastProvider;
  locMix.myProviders[locHandle] = aProvider;
  return locHandle;
}

void SND_UnregisterFilterProvider(uint32_t aProvider)
{
  locMixer& locMix = locGet();
  bool locInstalled = false;
  SND_Driver* locDriver = nullptr;
  {
    std::lock_guard<std::mutex> locLock(locMix.myMutex);
    locInstalled = locMix.myFilterProvider == aProvider && aProvider != 0;
    locDriver = locMix.myDriver;
  }
  // An installed filter must come out before its provider is erased, because locSdlCallback looks
  // the provider up by handle for each block. The lock was released above since this call takes
  // it.
  if (locInstalled)
    SND_InstallPipelineFilter(locDriver, SND_STAGE_POSTMIX, 0);
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  locMix.myProviders.erase(aProvider);
}

bool SND_InstallPipelineFilter(SND_Driver* aDriver, int aStage, uint32_t aProvider)
{
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  if (!aDriver || aDriver != locMix.myDriver)
  {
    locSetError("no such driver");
    return false;
  }
  if (aStage != SND_STAGE_POSTMIX)
  {
    locSetError("only the post-mix stage takes filters");
    return false;
  }
  // The installed filter goes first: closed on the driver, then shut down.
  if (locMix.myFilterProvider)
  {
    const SND_FilterProvider& locOld = locMix.myProviders[locMix.myFilterProvider];
    locOld.myCloseDriver(locMix.myFilterState);
    locOld.myShutdown(locOld.myContext);
    locMix.myFilterProvider = 0;
    locMix.myFilterState = nullptr;
  }
  // Provider 0 just removes the filter. As the old one is gone by now, a failure further down
  // leaves the driver with none.
  if (aProvider == 0)
    return true;
  const auto locFound = locMix.myProviders.find(aProvider);
  if (locFound == locMix.myProviders.end())
  {
    locSetError("no such filter provider");
    return false;
  }
  const SND_FilterProvider& locProvider = locFound->second;
  if (locProvider.myStartup(locProvider.myContext) != 0)
  {
    const char* locText = locProvider.myError ? locProvider.myError(locProvider.myContext) : nullptr;
    locSetError(std::string("the filter did not start: ") + (locText ? locText : "no reason given"));
    return false;
  }
  // Sized before myOpenDriver, which gets its address and its length in bytes: 1024 stereo frames
  // are 2048 samples or 4096 bytes.
  locMix.myBuildBuffer.assign((size_t)locBuildFrames * 2, 0);
  void* locState = locProvider.myOpenDriver(locProvider.myContext, aDriver, locMix.myBuildBuffer.data(),
                                            (uint32_t)(locMix.myBuildBuffer.size() * 2));
  if (!locState)
  {
    locProvider.myShutdown(locProvider.myContext);
    locSetError("the filter could not open on the driver");
    return false;
  }
  // Both are set at the very end, under the lock, so the mixer sees either a filter that is fully
  // open or none.
  locMix.myFilterProvider = aProvider;
  locMix.myFilterState = locState;
  return true;
}

// ---- The silent back end's clock ------------------------------------------------------------------------

bool SND_RenderOffline(int16_t* anOut, uint32_t aFrameCount)
{
  {
    std::lock_guard<std::mutex> locLock(locGet().myMutex);
    if (!locIsOffline() || !locGet().myDriver || !anOut)
      return false;
  }
  // The check above gave up the lock because the callback takes it. anOut must hold two samples
  // for each frame; 44,100 frames move the voices on by one second.
  locSdlCallback(nullptr, reinterpret_cast<Uint8*>(anOut), (int)(aFrameCount * 4));
  return true;
}

void SND_SilentUseManualClock(bool anOnFlag)
{
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  locMix.myManualClock = anOnFlag;
  // Time spent under the manual clock is marked as handled, so the voices do not jump when the
  // real clock takes over again.
  locMix.mySilentLastMs = locRealMs(locMix);
}

void SND_SilentAdvance(uint32_t aMilliseconds)
{
  locMixer& locMix = locGet();
  std::lock_guard<std::mutex> locLock(locMix.myMutex);
  if (!locIsSilent() || !locMix.myStarted)
    return;
  locMix.myManualMs += aMilliseconds;
  // Voices, captures and their callbacks run on the calling thread before this returns, so a
  // caller can check the results at once.
  locSilentAdvanceLocked(locMix, aMilliseconds);
}

// Names are those given to locCount, without the SND_ prefix, such as "StartSample". Starting a
// stream counts there too; a null or unknown name gives 0.
int SND_SilentCallCount(const char* aName)
{
  std::lock_guard<std::mutex> locLock(locGet().myMutex);
  const auto locFound = locGet().myCalls.find(aName ? aName : "");
  return locFound == locGet().myCalls.end() ? 0 : locFound->second;
}
