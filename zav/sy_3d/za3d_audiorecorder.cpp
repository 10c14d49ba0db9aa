/*
 * Taps the sound engine's mix and saves it as a 16-bit wave file. The mixing thread enters through
 * ProcessMixedBuffer, which widens the samples and passes them by way of Process to Append, where
 * they are narrowed again and queued. Flush takes the queue to the file from the other side, and
 * myMutex guards the queue and the recording flag between the two. Start and Stop frame this flow
 * and switch the world's drawing off and on. The console commands carry the recorder's pointer as
 * user data and end in the same methods.
 */
#include "za3d_audiorecorder.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "ks2_engine.h"
#include "ks2_milesengine.h"
#include "sy3d_console.h"
#include "za3d_avirecorder.h"
#include "za3d_cinematiccamerahost.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The 3D world's drawing switches that audio recording turns off.
const char* const locWorldSwitches[] = {
  "SY3DRenderReflection", "SY3DRenderAutoprops",   "SY3DRenderGrass",       "SY3DRenderSkybox",
  "SY3DRenderLandscape",  "SY3DRenderWater",       "SY3DRenderClouds",      "SY3DRenderSun",
  "SY3DRenderUnits",      "SY3DRenderProps",       "SY3DRenderProjectiles", "SY3DRenderTracks",
  "SY3DRenderVerlet",     "SY3DRenderDeathEffects", "SY3DRenderExplosions", "SY3DRenderDecals",
  "SY3DRenderSurrMeshes",
};

// Trims blanks in place and returns a pointer into the caller's buffer, which therefore has to be
// writable and outlive the result. Text of blanks alone becomes an empty string, which Start
// rejects.
const char* locArgument(char* aBuffer)
{
  while (*aBuffer == ' ' || *aBuffer == '\t')
    ++aBuffer;
  size_t locLength = strlen(aBuffer);
  while (locLength > 0 && (aBuffer[locLength - 1] == ' ' || aBuffer[locLength - 1] == '\t' ||
                           aBuffer[locLength - 1] == '\n' || aBuffer[locLength - 1] == '\r'))
    aBuffer[--locLength] = 0;
  return aBuffer;
}
}

// ---- The capture on the mixing thread ---------------------------------------------------------------

ZA3D_AudioRecorder::AudioCapture* (*ZA3D_AudioRecorder::ourCreateCapture)(ZA3D_AudioRecorder*) = nullptr;

ZA3D_AudioRecorder::AudioCapture::~AudioCapture() {}

void ZA3D_AudioRecorder::AudioCapture::ProcessMixedBuffer(int16_t* aBuffer, uint32_t aFrameCount)
{
  // A frame holds one sample per channel: 512 stereo frames make 1024 samples. Two channels are
  // assumed if the output reports none.
  const uint32_t locCount = aFrameCount * (uint32_t)(GetOutputChannels() > 0 ? GetOutputChannels() : 2);
  myWide.SetCount((int)locCount);
  // The factor 2048 is 2 to the power of 11, which ToSample shifts out again. The largest product,
  // 32767 x 2048 = 67106816, fits easily in 32 bits.
  for (uint32_t i = 0; i < locCount; ++i)
    myWide[(int)i] = (int32_t)aBuffer[i] * 2048;
  Process(myWide.GetBuffer(), locCount);
}

void ZA3D_AudioRecorder::AudioCapture::Process(const int32_t* someSamples, uint32_t aCount)
{
  myRecorder->Append(someSamples, aCount);
}

// Clamps, then drops the 11 low bits. 0x4000000 is 32768 x 2048, one step too loud, so it becomes
// 32767; -0x4000000 still shifts to exactly -32768, which is why the lower test is strict.
int16_t ZA3D_AudioRecorder::ToSample(int32_t aMixSample)
{
  if (aMixSample >= 0x4000000)
    return 32767;
  if (aMixSample < -0x4000000)
    return -32768;
  return (int16_t)(aMixSample >> 11);
}

// Runs on the mixing thread. The flag is tested under the same lock with which Stop clears it, so
// nothing is queued once Stop has emptied the queue.
void ZA3D_AudioRecorder::Append(const int32_t* someSamples, uint32_t aCount)
{
  KT_MutexLock locLock(myMutex);
  if (!myRecordingFlag)
    return;
  for (uint32_t i = 0; i < aCount; ++i)
    mySamples.Add(ToSample(someSamples[i]));
}

// ---- The recorder -------------------------------------------------------------------------------------

ZA3D_AudioRecorder::ZA3D_AudioRecorder() : myRecordingFlag(false), myFormat{}, myAudioCapture(nullptr)
{
  SY3D_Console::AddCommandWithUserData("AudioRecordingStart", &StartCommand, this, 0, "Records the sound to a file");
  SY3D_Console::AddCommandWithUserData("AudioRecordingStop", &StopCommand, this, 0, "Stops the sound recording");
  SY3D_Console::AddCommandWithUserData("AudioSetAmbienceLevel", &AmbienceCommand, this, 0,
                                       "The volume of the ambient sounds");
}

// The commands go first because they hold a pointer to this object; Stop then ends a recording
// still running.
ZA3D_AudioRecorder::~ZA3D_AudioRecorder()
{
  SY3D_Console::Remove("AudioRecordingStart");
  SY3D_Console::Remove("AudioRecordingStop");
  SY3D_Console::Remove("AudioSetAmbienceLevel");
  Stop();
}

// Ends the current recording even if the new one then fails. The file is opened only after the
// capture exists, since the header needs its rate and channel count.
bool ZA3D_AudioRecorder::Start(const char* aFileName)
{
  Stop();
  KC_ASSERT_TEXT(!myAudioCapture, "!myAudioCapture");
  if (!aFileName || !*aFileName)
  {
    ZA3D_CinematicHost::Get().PostScreenMessage("Audio recording needs a file name.");
    return false;
  }
  KC_String locName;
  if (!ZA3D_AVIRecorder::ChooseFileName(aFileName, ".wav", locName))
  {
    KC_String locText;
    locText.Format("Audio recording failed: every name of %s up to number %d is taken.", aFileName,
                   (int)ZA3D_AVIRecorder::MAX_FILE_NUMBER);
    KC_ERROR("ZA3D_AudioRecorder::Start(): %s", locText.GetString());
    ZA3D_CinematicHost::Get().PostScreenMessage(locText.GetString());
    return false;
  }
  if (!KS2_MilesEngine::GetInstance())
  {
    KC_ERROR("ZA3D_AudioRecorder::Start(): no sound engine runs, there is no mix to record");
    ZA3D_CinematicHost::Get().PostScreenMessage("Failed creating wave saver file");
    return false;
  }
  myAudioCapture = ourCreateCapture ? ourCreateCapture(this) : new AudioCapture(this);
  const int locChannels = myAudioCapture->GetOutputChannels() > 0 ? myAudioCapture->GetOutputChannels() : 2;
  const int locRate = myAudioCapture->GetOutputRate() > 0 ? myAudioCapture->GetOutputRate() : 44100;
  // An 8-bit output still mixes into 16-bit samples, and those are what the
  // file holds: its header says 16 bits whatever the output's depth.
  if (myAudioCapture->GetOutputBits() != 16)
    KC_DEBUG("ZA3D_AudioRecorder::Start(): the output is %d-bit, the recording 16-bit", myAudioCapture->GetOutputBits());
  {
    KT_MutexLock locLock(myMutex);
    mySamples.Reinit(locChannels * locRate, locChannels * locRate);
  }
  // The samples are 16-bit whatever the output's depth: so is the header.
  myFormat.myFormatTag = 1;
  // Stereo at 44100 Hz gives a block of 16 x 2 / 8 = 4 bytes and 44100 x 4 = 176400 bytes per
  // second.
  myFormat.myChannels = (uint16_t)locChannels;
  myFormat.mySamplesPerSec = (uint32_t)locRate;
  myFormat.myBitsPerSample = 16;
  myFormat.myBlockAlign = (uint16_t)(myFormat.myBitsPerSample * locChannels / 8);
  myFormat.myAvgBytesPerSec = (uint32_t)locRate * myFormat.myBlockAlign;
  if (!myWaveSaver.Open(locName.GetString(), myFormat))
  {
    SY3D_Console::Printf("Failed creating wave saver file");
    KC_ERROR("ZA3D_AudioRecorder::Start(): %s cannot be created", locName.GetString());
    // The recording flag is not set yet and the world still draws, so deleting the capture is all
    // there is to undo.
    delete myAudioCapture;
    myAudioCapture = nullptr;
    return false;
  }
  SY3D_Console::Printf("Successfully created audio file");
  myFileName = locName;
  SetWorldDrawing(false);
  {
    KT_MutexLock locLock(myMutex);
    // Set before the capture starts, so that the first mixed buffer is kept and the Stop in the
    // failure branch below closes the file and turns the drawing back on.
    myRecordingFlag = true;
  }
  if (!myAudioCapture->Start())
  {
    // A recording that would stay silent does not start.
    KC_ERROR("ZA3D_AudioRecorder::Start(): the mix cannot be tapped for %s", locName.GetString());
    Stop();
    // Deleted only after Stop has closed it.
    KF_File::Delete(locName.GetString());
    ZA3D_CinematicHost::Get().PostScreenMessage("Failed creating wave saver file");
    return false;
  }
  return true;
}

// May be called at any time, also when nothing records. The capture is stopped without myMutex
// held, because Append takes that mutex on the mixing thread.
void ZA3D_AudioRecorder::Stop()
{
  if (myAudioCapture)
  {
    // Off the mixer before it goes.
    myAudioCapture->Stop();
    delete myAudioCapture;
    myAudioCapture = nullptr;
  }
  bool locWasRecording;
  {
    KT_MutexLock locLock(myMutex);
    locWasRecording = myRecordingFlag;
    myRecordingFlag = false;
    mySamples.RemoveAll();
  }
  // Leaves the file and the world switches alone unless a recording had really begun; Start calls
  // here each time.
  if (!locWasRecording)
    return;
  if (!myWaveSaver.Close())
    KC_ERROR("ZA3D_AudioRecorder::Stop(): %s could not be completed", myFileName.GetString());
  SetWorldDrawing(true);
}

// Writes and empties the queue under one lock, so no sample is lost or written twice between the
// two steps. Append waits meanwhile.
void ZA3D_AudioRecorder::Flush()
{
  bool locFailed = false;
  {
    KT_MutexLock locLock(myMutex);
    if (!myRecordingFlag)
      return;
    if (mySamples.Count() > 0)
    {
      locFailed = !myWaveSaver.Write(mySamples.GetBuffer(),
                                     (uint32_t)mySamples.Count() * myFormat.myBitsPerSample / 8);
      mySamples.RemoveAll();
    }
  }
  // Handled after the lock's scope has ended, because Stop locks myMutex itself.
  if (locFailed)
  {
    KC_ERROR("ZA3D_AudioRecorder::Flush(): %s could not be written; recording stops", myFileName.GetString());
    Stop();
  }
}

// Runs one console line per switch, such as "SY3DRenderGrass 0".
void ZA3D_AudioRecorder::SetWorldDrawing(bool anOnFlag)
{
  for (const char* locName : locWorldSwitches)
  {
    KC_String locLine;
    locLine.Format("%s %d", locName, anOnFlag ? 1 : 0);
    SY3D_Console::ExecCommand(locLine.GetString(), false);
  }
}

// Acts as a toggle: during a recording it stops that one and ignores its argument.
bool ZA3D_AudioRecorder::StartCommand(char* aBuffer, void* aRecorder)
{
  ZA3D_AudioRecorder* locRecorder = static_cast<ZA3D_AudioRecorder*>(aRecorder);
  if (locRecorder->IsRecording())
  {
    locRecorder->Stop();
    return true;
  }
  return locRecorder->Start(locArgument(aBuffer));
}

bool ZA3D_AudioRecorder::StopCommand(char*, void* aRecorder)
{
  static_cast<ZA3D_AudioRecorder*>(aRecorder)->Stop();
  return true;
}

bool ZA3D_AudioRecorder::AmbienceCommand(char* aBuffer, void*)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  // atof yields 0 for text that is not a number, so an empty argument sets the volume to 0.
  if (locEngine)
    locEngine->SetApplicationVolume(1, (float)atof(aBuffer), 0.0f, false);
  return true;
}
