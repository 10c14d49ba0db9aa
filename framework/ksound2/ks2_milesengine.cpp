/*
 * Brings the mixer up and down, serves its file reads, and creates and destroys sounds. Create
 * builds the single engine, and Init applies the settings and preferences before it opens the
 * output and installs the file callbacks. Those callbacks share one table of KF_File objects under
 * its own mutex, where a handle is simply an index. A sound holds a reference on its template from
 * CreateSound until DestroySound or FreeOrphanSound gives it back.
 */
#include "ks2_milesengine.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "ks2_file.h"
#include "ks2_sound.h"
#include "snd_mixer.h"

#include <cstring>
#include <new>

namespace
{
  KT_Mutex& locFileTableMutex()
  {
    static KT_Mutex locMutex;
    return locMutex;
  }
  // Entries stay in place until the engine is destroyed, since removing one would shift the
  // indices the mixer holds as handles. Closed entries are reused instead.
  KC_GrowingArray<KF_File*>& locFileTable()
  {
    static KC_GrowingArray<KF_File*> locTable;
    return locTable;
  }

}

KS2_MilesEngine::KS2_MilesEngine()
  : myDigitalDriver(nullptr), myMixerChannels(MIXER_CHANNELS), myMasterGain(1.0f), myStartedFlag(false)
{
}

KS2_MilesEngine::~KS2_MilesEngine()
{
  // Sounds that outlive the engine (managed pools) lose their channels now.
  KC_GrowingArray<KS2_Sound*>* locLists[] = {&myChannelledSounds, &my2DSounds, &my3DSounds};
  for (KC_GrowingArray<KS2_Sound*>* locList : locLists)
  {
    while (locList->Count() > 0)
    {
      // Stop may take the sound off this list itself, so it is removed here only if it is still
      // last. Either way the list shrinks and the loop ends.
      KS2_Sound* locSound = locList->GetLast();
      locSound->Stop();
      if (locList->Count() > 0 && locList->GetLast() == locSound)
        locList->RemoveItem(locSound, true);
    }
  }
  if (myDigitalDriver)
    SND_CloseDigitalDriver(myDigitalDriver);
  if (myStartedFlag)
    SND_Shutdown();
  // The table goes after the mixer has shut down, because until then its callbacks could still ask
  // for these files.
  KT_MutexLock locLock(locFileTableMutex());
  for (int i = 0; i < locFileTable().Count(); ++i)
    delete locFileTable()[i];
  locFileTable().RemoveAll();
}

void KS2_MilesEngine::ChooseMixer(bool aSilentFlag)
{
  SND_SetDriverKind(aSilentFlag ? "silent" : nullptr);
  SND_SetDefaultDriverKind("sdl2");
}

bool KS2_MilesEngine::Create(const char* aMilesRedistDirectory, int aQuality, const Zek* someSettings)
{
  KC_ASSERT_TEXT(aMilesRedistDirectory && *aMilesRedistDirectory, "aMilesRedistDirectory && *aMilesRedistDirectory");
  KC_ASSERT_TEXT(!ourInstance, "ourInstance");
  if (ourInstance)
    return false;
  KS2_MilesEngine* locEngine = new (std::nothrow) KS2_MilesEngine();
  if (!locEngine)
    return false;
  // ourInstance is set only after Init succeeds. On failure the destructor undoes whatever was
  // started, using myDigitalDriver and myStartedFlag to tell how far Init got.
  if (!locEngine->Init(aMilesRedistDirectory ? aMilesRedistDirectory : "", aQuality, someSettings))
  {
    delete locEngine;
    return false;
  }
  ourInstance = locEngine;
  return true;
}

KS2_MilesEngine* KS2_MilesEngine::GetInstance() { return static_cast<KS2_MilesEngine*>(ourInstance); }

bool KS2_MilesEngine::Init(const char* aMilesRedistDirectory, int aQuality, const Zek* someSettings)
{
  if (!ReadSettings(someSettings))
    return false;
  int locLimitKb = 0;
  // The command line value is in units of 1024 bytes: 1000 gives a limit of 1024000. Without it
  // the default applies, which is in bytes already.
  const uint32_t locWavLimit = KC_CommandLine::GetIntValue("WavLoadToMemoryLimit", &locLimitKb)
                                 ? (uint32_t)locLimitKb * 1024u
                                 : (uint32_t)KS2_File::DEFAULT_WAV_LIMIT;
  KS2_File::SetMemoryLimits(locWavLimit, KS2_File::DEFAULT_MP3_LIMIT);

  SND_SetRedistDirectory(aMilesRedistDirectory);
  if (!SND_Startup())
    return false;
  myStartedFlag = true;
  SND_SetPreference(1, myMixerChannels);
  SND_SetPreference(42, aQuality == 1 ? 12 : aQuality == 2 ? 16 : aQuality == 3 ? 24 : 8);
  SND_SetPreference(15, aQuality > 2 ? 1 : 0);
  myDigitalDriver = SND_OpenDigitalDriver(44100, 16, 2, 1);
  if (!myDigitalDriver)
  {
    // Second try with preference 15 reversed: quality 3 asked for 1 and now gets 0, lower
    // qualities asked for 0 and now get 1.
    SND_SetPreference(15, aQuality < 3 ? 1 : 0);
    myDigitalDriver = SND_OpenDigitalDriver(44100, 16, 2, 1);
    if (!myDigitalDriver)
      return false;
  }

  int locAffinity = 0;
  if (KC_CommandLine::GetIntValue("soundaffinity", &locAffinity))
  {
    uintptr_t locThread = 0;
    if (locAffinity == 0)
      KC_DEBUG("Will not set sound timer affinity to 0");
    else if (SND_GetTimerThread(&locThread))
      KC_DEBUG("Setting sound timer affinity to %08x", (unsigned)locAffinity);
    else
      KC_DEBUG("Failed getting sound timer thread handle");
  }

  // The initialiser is positional, so the callbacks must stay in the order open, close, seek,
  // read.
  SND_FileCallbacks locCallbacks = {&MilesFileOpenCallback, &MilesFileCloseCallback, &MilesFileSeekCallback,
                                    &MilesFileReadCallback};
  SND_SetFileCallbacks(locCallbacks);
  KT_MutexLock locLock(locFileTableMutex());
  return locFileTable().Reinit(16, 16, false);
}

// ---- File callbacks -------------------------------------------------------------------------------

bool KS2_MilesEngine::MilesFileOpenCallback(const char* aName, uint32_t* aHandleOut)
{
  KT_MutexLock locLock(locFileTableMutex());
  KC_GrowingArray<KF_File*>& locTable = locFileTable();
  int locIndex = -1;
  // Takes the first closed entry: with 0 and 2 open and 1 closed, the new handle is 1. The table
  // grows only when every entry is open.
  for (int i = 0; i < locTable.Count(); ++i)
  {
    if (!locTable[i]->IsOpen())
    {
      locIndex = i;
      break;
    }
  }
  if (locIndex < 0)
  {
    KF_File* locFile = new (std::nothrow) KF_File();
    if (!locFile || !locTable.Add(locFile))
    {
      delete locFile;
      KC_ERROR("KS2_MilesEngine::MilesFileOpenCallback failed to open '%s'", aName ? aName : "");
      return false;
    }
    locIndex = locTable.Count() - 1;
  }
  // Silences the file log for this thread during the open alone. The previous state is restored
  // before the error below is reported, and a caller that had already suppressed it stays
  // suppressed.
  const bool locSuppressed = KC_Debug::SetThreadFileLogSuppressed(true);
  const bool locOpened = locTable[locIndex]->Open(aName, KF_File::OPEN_READ | KF_File::OPEN_STREAMING);
  KC_Debug::SetThreadFileLogSuppressed(locSuppressed);
  if (!locOpened)
  {
    KC_ERROR("KS2_MilesEngine::MilesFileOpenCallback failed to open '%s'", aName ? aName : "");
    return false;
  }
  *aHandleOut = (uint32_t)locIndex;
  return true;
}

void KS2_MilesEngine::MilesFileCloseCallback(uint32_t aHandle)
{
  KT_MutexLock locLock(locFileTableMutex());
  // Only the file is closed; its KF_File object stays at the index, ready for the next open.
  if (aHandle < (uint32_t)locFileTable().Count())
    locFileTable()[(int)aHandle]->Close();
}

// Returns the position after the seek. With origin 2, an offset of -100 is passed on as 100,
// meaning 100 bytes before the end. An unknown handle returns 0, which looks the same as a seek to
// the start.
uint32_t KS2_MilesEngine::MilesFileSeekCallback(uint32_t aHandle, int32_t anOffset, int anOrigin)
{
  KT_MutexLock locLock(locFileTableMutex());
  if (aHandle >= (uint32_t)locFileTable().Count())
    return 0;
  KF_File* locFile = locFileTable()[(int)aHandle];
  // The file layer counts an end-relative offset back from the end.
  locFile->Seek(anOrigin == 2 ? -anOffset : anOffset, anOrigin);
  return locFile->GetPos();
}

uint32_t KS2_MilesEngine::MilesFileReadCallback(uint32_t aHandle, void* aBuffer, uint32_t aCount)
{
  KT_MutexLock locLock(locFileTableMutex());
  if (aHandle >= (uint32_t)locFileTable().Count() || aCount == 0)
    return 0;
  // ReadUpTo replaces the requested count with the bytes it read, so a read near the end of the
  // file returns a smaller number. The lock is held throughout, so reads from different threads
  // take turns.
  uint32_t locCount = aCount;
  if (!locFileTable()[(int)aHandle]->ReadUpTo(aBuffer, &locCount))
    return 0;
  return locCount;
}

// ---- Sounds ---------------------------------------------------------------------------------------

KS2_Sound* KS2_MilesEngine::CreateSound(KS2_SoundTemplate* aTemplate)
{
  if (!aTemplate)
    return nullptr;
  KS2_Sound* locSound = new (std::nothrow) KS2_Sound();
  if (!locSound)
    return nullptr;
  locSound->mySamples = new (std::nothrow) KS2_Channel[aTemplate->myNumFiles];
  locSound->myFileParams = new (std::nothrow) KS2_FileParams[aTemplate->myNumFiles];
  // The template is not attached yet and its count not raised, so the half-built sound can be
  // deleted with no reference to give back.
  if (!locSound->mySamples || !locSound->myFileParams)
  {
    KC_ERROR("Could not allocate the channels of a sound of %u files", aTemplate->myNumFiles);
    delete locSound;
    return nullptr;
  }
  // Every file starts at volume 0 and its template rate, until an update works out the real
  // values.
  for (uint32_t i = 0; i < aTemplate->myNumFiles; ++i)
    locSound->myFileParams[i] = {0.0f, aTemplate->myFiles[i].myRate};
  {
    // The count is shared by all sounds of the template, hence the sound mutex; the inner block
    // releases it straight after the increment.
    KT_MutexLock locLock(GetSoundMutex());
    ++aTemplate->myRefCount;
  }
  locSound->myTemplate = aTemplate;
  return locSound;
}

void KS2_MilesEngine::FreeOrphanSound(KS2_Sound* aSound)
{
  if (!aSound)
    return;
  // The pointer is saved because the template is released after the sound that held it is gone.
  // Nothing is stopped here, so the channels must be closed beforehand.
  KS2_SoundTemplate* locTemplate = aSound->myTemplate;
  aSound->myTemplate = nullptr;
  delete aSound;
  if (!locTemplate)
    return;
  ReleaseTemplate(locTemplate);
}

void KS2_MilesEngine::DestroySound(KS2_Sound* aSound)
{
  if (!aSound)
    return;
  // Stopping comes first so that the channels are closed before the sound is freed; the loop below
  // asserts that no mixer sample is left. The caller's pointer is invalid afterwards.
  aSound->Stop();
  for (uint32_t i = 0; aSound->myTemplate && i < aSound->myTemplate->myNumFiles; ++i)
    KC_ASSERT_TEXT(aSound->mySamples[i].mySample == nullptr, "mySamples[i].mySample == NULL");
  KS2_SoundTemplate* locTemplate = aSound->myTemplate;
  aSound->myTemplate = nullptr;
  delete aSound;
  ReleaseTemplate(locTemplate);
}
