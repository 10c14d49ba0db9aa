// The channel side of the mixer engine: starting and closing file channels
// on samples and streams, the budget groups, the per-frame push of volumes,
// pans and rates, and pausing.
#include "ks2_milesengine.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ks2_file.h"
#include "ks2_sound.h"
#include "snd_mixer.h"

#include <cstring>
#include <new>

namespace
{
  // PlayStream and PlayLoaded fill these two user data slots with the sound's channel array and
  // the file's index in it; the callbacks read them back to find their channel.
  enum { USER_CHANNELS = 0, USER_INDEX = 1 };
  void locEndOfSample(SND_Sample* aSample);
  void locEndOfStream(SND_Stream* aStream);

  // Registered for samples with a nonzero loop count. The callback just raises myDoneFlag and
  // leaves the handle open; UpdateSounds sees the flag, gives back the budget slot and closes the
  // channel. The release store pairs with the acquire load there.
  void locEndOfSample(SND_Sample* aSample)
  {
    KS2_Channel* locChannels = reinterpret_cast<KS2_Channel*>(SND_GetSampleUserData(aSample, USER_CHANNELS));
    const int locIndex = (int)SND_GetSampleUserData(aSample, USER_INDEX);
    if (!locChannels)
      return;
    KC_ASSERT(locChannels[locIndex].mySample == aSample && !locChannels[locIndex].myStreamFlag);
    locChannels[locIndex].myDoneFlag.store(true, std::memory_order_release);
  }

  void locEndOfStream(SND_Stream* aStream)
  {
    KS2_Channel* locChannels = reinterpret_cast<KS2_Channel*>(SND_GetStreamUserData(aStream, USER_CHANNELS));
    const int locIndex = (int)SND_GetStreamUserData(aStream, USER_INDEX);
    if (!locChannels)
      return;
    KC_ASSERT(locChannels[locIndex].mySample == aStream && locChannels[locIndex].myStreamFlag);
    locChannels[locIndex].myDoneFlag.store(true, std::memory_order_release);
  }
}

// Stays squared to save the root, so compare it just with other squared distances;
// BUMPED_RESTART_LIMIT is used on that scale too. An offset of (3, 4, 0) gives 25, not 5.
float KS2_MilesEngine::SquaredListenerDistance(const KS2_Sound* aSound) const
{
  const float locX = aSound->myPosition.x - myListenerPosition.x;
  const float locY = aSound->myPosition.y - myListenerPosition.y;
  const float locZ = aSound->myPosition.z - myListenerPosition.z;
  return locX * locX + locY * locY + locZ * locZ;
}

// A stream carries a sample of its own, and volume, pan and rate are set on that one, so the
// caller need not care which kind of channel it has. Null means the channel is closed, which is
// normal for a bumped file.
SND_Sample* KS2_MilesEngine::GetChannelSample(KS2_Sound* aSound, int aFileIndex)
{
  KS2_Channel& locChannel = aSound->mySamples[aFileIndex];
  if (!locChannel.mySample)
    return nullptr;
  return locChannel.myStreamFlag ? SND_GetStreamSample(static_cast<SND_Stream*>(locChannel.mySample))
                                 : static_cast<SND_Sample*>(locChannel.mySample);
}

// A second call does nothing, because a closed channel has a null mySample. That keeps
// myActiveChannelCount in step with the increments in PlayStream and PlayLoaded. The done flag and
// the budget lists are left to the caller.
void KS2_MilesEngine::CloseChannel(KS2_Sound* aSound, int aFileIndex)
{
  KS2_Channel& locChannel = aSound->mySamples[aFileIndex];
  if (!locChannel.mySample)
    return;
  if (locChannel.myStreamFlag)
    SND_CloseStream(static_cast<SND_Stream*>(locChannel.mySample));
  else
    SND_ReleaseSample(static_cast<SND_Sample*>(locChannel.mySample));
  locChannel.mySample = nullptr;
  locChannel.myStreamFlag = false;
  --myActiveChannelCount;
}

// ---- Budget groups --------------------------------------------------------------------------------

bool KS2_MilesEngine::BudgetAcquire(KS2_Sound* aSound, int aFileIndex)
{
  // A group index outside the table, such as -1, means the file has no limit. Otherwise false
  // means that the entry now waits in the group's bumped list and no channel may be opened.
  const int locGroup = aSound->myTemplate->myFiles[aFileIndex].myBudgetGroup;
  if (locGroup < 0 || locGroup >= myBudgetGroups.Count())
    return true;
  KC_GrowingArray<KS2_BudgetEntry>& locActive = *myBudgetGroups[locGroup];
  KC_GrowingArray<KS2_BudgetEntry>& locBumped = *myBumpedLists[locGroup];
  const KS2_BudgetEntry locEntry = {aSound, aFileIndex};
  if (locActive.Count() < myBudgetSizes[locGroup])
    return locActive.Add(locEntry);
  int locFarthest = -1;
  float locFarthestDistance = -1.0f;
  for (int i = 0; i < locActive.Count(); ++i)
  {
    const float locDistance = SquaredListenerDistance(locActive[i].mySound);
    if (locDistance >= locFarthestDistance)
    {
      locFarthest = i;
      locFarthestDistance = locDistance;
    }
  }
  // The newcomer must be strictly nearer to take a place. With two slots held at squared distances
  // 100 and 400, a newcomer at 225 evicts the 400 one, while a newcomer at 400 is bumped itself. A
  // group size of zero leaves locFarthest at -1 and bumps as well.
  if (locFarthest < 0 || !(locFarthestDistance > SquaredListenerDistance(aSound)))
  {
    locBumped.AddUnique(locEntry);
    return false;
  }
  // Copied, since the slot is overwritten below. The evicted sound stays in its play list; just
  // this file's channel closes, and its bumped entry lets BudgetRelease restart it.
  const KS2_BudgetEntry locEvicted = locActive[locFarthest];
  CloseChannel(locEvicted.mySound, locEvicted.myFileIndex);
  locBumped.AddUnique(locEvicted);
  locActive[locFarthest] = locEntry;
  return true;
}

void KS2_MilesEngine::BudgetRelease(KS2_Sound* aSound, int aFileIndex)
{
  const int locGroup = aSound->myTemplate->myFiles[aFileIndex].myBudgetGroup;
  if (locGroup < 0 || locGroup >= myBudgetGroups.Count())
    return;
  KC_GrowingArray<KS2_BudgetEntry>& locActive = *myBudgetGroups[locGroup];
  KC_GrowingArray<KS2_BudgetEntry>& locBumped = *myBumpedLists[locGroup];
  const KS2_BudgetEntry locEntry = {aSound, aFileIndex};
  // Taken off the bumped list first, so that the search below cannot restart the very channel
  // being released. An entry that was not active frees no slot, so nothing is restarted for it.
  locBumped.RemoveItem(locEntry);
  if (!locActive.RemoveItem(locEntry))
    return;
  int locNearest = -1;
  // Starting at the limit passes over a bumped channel at or beyond it; that one stays on the list
  // for a later release.
  float locNearestDistance = BUMPED_RESTART_LIMIT;
  for (int i = 0; i < locBumped.Count(); ++i)
  {
    const float locDistance = SquaredListenerDistance(locBumped[i].mySound);
    if (locDistance < locNearestDistance)
    {
      locNearest = i;
      locNearestDistance = locDistance;
    }
  }
  if (locNearest < 0)
    return;
  // Copied and removed before the restart, because PlaySample goes through BudgetAcquire again,
  // which files the entry as active or bumped anew. Removing it afterwards could drop that new
  // entry.
  const KS2_BudgetEntry locRestart = locBumped[locNearest];
  locBumped.RemoveAtIndex(locNearest);
  PlaySample(locRestart.mySound, locRestart.myFileIndex);
}

int KS2_MilesEngine::GetBudgetActiveCount(int aGroup) const
{
  return aGroup >= 0 && aGroup < myBudgetGroups.Count() ? myBudgetGroups[aGroup]->Count() : 0;
}

int KS2_MilesEngine::GetBudgetBumpedCount(int aGroup) const
{
  return aGroup >= 0 && aGroup < myBumpedLists.Count() ? myBumpedLists[aGroup]->Count() : 0;
}

// ---- Starting and stopping --------------------------------------------------------------------------

void KS2_MilesEngine::PlaySound(KS2_Sound* aSound)
{
  KS2_SoundTemplate* locTemplate = aSound->myTemplate;
  const bool locPlaying = aSound->IsPlaying();
  // A positioned endless sound that is not playing yet gets no channels here and is just put in
  // my3DSounds. A call made while it is playing passes this test and opens them.
  if (!locTemplate->myPositionControlFlag || locPlaying || aSound->myLoopCount != 0)
  {
    for (uint32_t i = 0; i < locTemplate->myNumFiles; ++i)
      PlaySample(aSound, (int)i);
    // Counts sounds, not files: a template with three files still adds one here, and StopSound
    // takes one off.
    ++locTemplate->myCurrentNumActiveChannels;
    KC_ASSERT_TEXT(locTemplate->myCurrentNumActiveChannels <= locTemplate->myMaxNumActiveChannels,
                   "aSound->myTemplate->myCurrentNumActiveChannels <= aSound->myTemplate->myMaxNumActiveChannels");
  }
  if (locPlaying)
    return;
  if (locTemplate->myPositionControlFlag)
  {
    my3DSounds.Add(aSound);
    if (aSound->myLoopCount != 0)
    {
      // A finite positioned sound holds its channels from the start. The flag tells StopSound to
      // lower the template's count, and the list lets PauseAll reach the sound.
      aSound->myHoldingChannelsFlag = true;
      myChannelledSounds.AddUnique(aSound);
    }
  }
  else
    my2DSounds.Add(aSound);
}

namespace
{
  // A channel's rate: the one asked for, else the file's (read once from
  // the first channel that plays it).
  void locChooseRate(KS2_FileParams& someParams, KS2_TemplateFile& aFile, SND_Sample* aSample)
  {
    if (someParams.myRate != 0)
      return;
    // Kept in the template, so that later Play calls copy it and SetSpeed has a base to scale.
    if (aFile.myRate == 0)
      aFile.myRate = SND_GetSamplePlaybackRate(aSample);
    someParams.myRate = aFile.myRate;
  }
}

void KS2_MilesEngine::PlaySample(KS2_Sound* aSound, int aFileIndex)
{
  KS2_SoundTemplate* locTemplate = aSound->myTemplate;
  KS2_Channel& locChannel = aSound->mySamples[aFileIndex];
  // Cleared before the new handle exists: a flag left from the previous run would make
  // UpdateSounds close the new channel as finished.
  locChannel.myDoneFlag.store(false, std::memory_order_relaxed);
  // Asked before any loading, so a bumped channel costs no file access. BudgetRelease comes back
  // through here when a slot is free.
  if (locTemplate->myPositionControlFlag && !BudgetAcquire(aSound, aFileIndex))
    return;
  KS2_TemplateFile& locFile = locTemplate->myFiles[aFileIndex];
  if (!locFile.myFile->GetData() && !locFile.myFile->IsStreamed())
    locFile.myFile->Load();
  // Streamed files have no data in memory; a load that yielded none also takes this path and is
  // tried as a stream by name.
  if (!locFile.myFile->GetData())
    PlayStream(aSound, aFileIndex);
  else
    PlayLoaded(aSound, aFileIndex);
}

void KS2_MilesEngine::PlayStream(KS2_Sound* aSound, int aFileIndex)
{
  KS2_Channel& locChannel = aSound->mySamples[aFileIndex];
  KS2_TemplateFile& locFile = aSound->myTemplate->myFiles[aFileIndex];
  SND_Stream* locStream = SND_OpenStream(myDigitalDriver, locFile.myFile->GetName().GetString());
  if (!locStream)
  {
    KC_ERROR("KS2_MilesEngine::PlaySample: failed to allocate new stream for %s (%s)",
             locFile.myFile->GetName().GetString(), SND_GetLastError());
    return;
  }
  locChannel.mySample = locStream;
  locChannel.myStreamFlag = true;
  ++myActiveChannelCount;
  SND_Sample* locSample = SND_GetStreamSample(locStream);
  locChooseRate(aSound->myFileParams[aFileIndex], locFile, locSample);
  // The handle is already in mySample, which locEndOfStream checks. An endless sound needs no end
  // report, so the callback is for finite ones. The mixer now holds a pointer into the sound, so
  // the channel must be closed before mySamples is freed.
  if (aSound->myLoopCount != 0)
  {
    SND_SetStreamUserData(locStream, USER_CHANNELS, reinterpret_cast<intptr_t>(aSound->mySamples));
    SND_SetStreamUserData(locStream, USER_INDEX, aFileIndex);
    SND_RegisterEndOfStreamCallback(locStream, &locEndOfStream);
  }
  // Starts silent and centred; UpdateSounds pushes the real volume, pan and rate on its next pass.
  SND_SetSampleVolumePan(locSample, 0.0f, 0.5f);
  SND_SetStreamLoopCount(locStream, aSound->myLoopCount);
  // Seconds become milliseconds, so 1.25 gives 1250. After the seek the stream is unpaused instead
  // of started, to go on from that position.
  if (aSound->myStartOffset > 0.0f)
  {
    SND_SetStreamMsPosition(locStream, (int32_t)(aSound->myStartOffset * 1000.0f));
    SND_PauseStream(locStream, false);
  }
  else
    SND_StartStream(locStream);
}

void KS2_MilesEngine::PlayLoaded(KS2_Sound* aSound, int aFileIndex)
{
  KS2_SoundTemplate* locTemplate = aSound->myTemplate;
  KS2_Channel& locChannel = aSound->mySamples[aFileIndex];
  KS2_TemplateFile& locFile = locTemplate->myFiles[aFileIndex];
  KS2_FileParams& locParams = aSound->myFileParams[aFileIndex];
  SND_Sample* locSample = SND_AllocateSample(myDigitalDriver);
  if (!locSample)
  {
    KC_ERROR("KS2_MilesEngine::PlaySample: failed to allocate new sample(2)");
    return;
  }
  if (SND_SetNamedSampleFile(locSample, locFile.myFile->GetTypeName(), locFile.myFile->GetData(),
                             locFile.myFile->GetSize()) != 1)
  {
    KC_ERROR("KS2_MilesEngine::PlaySample: failed to allocate new sample(1) for %s (%s)",
             locFile.myFile->GetName().GetString(), SND_GetLastError());
    // The sample is not in the channel yet, so CloseChannel could not find it; it has to be
    // released here.
    SND_ReleaseSample(locSample);
    return;
  }
  locChannel.mySample = locSample;
  locChannel.myStreamFlag = false;
  ++myActiveChannelCount;
  locChooseRate(locParams, locFile, locSample);
  if (aSound->myLoopCount != 0)
  {
    SND_SetSampleUserData(locSample, USER_CHANNELS, reinterpret_cast<intptr_t>(aSound->mySamples));
    SND_SetSampleUserData(locSample, USER_INDEX, aFileIndex);
    SND_RegisterEndOfSampleCallback(locSample, &locEndOfSample);
  }
  // A positioned sound stays silent until UpdateSounds pushes its volume, while a flat one gets
  // its volume before it starts. Pan runs from -1 to 1 and the mixer's from 0 to 1, so -1 gives 0,
  // 0 gives 0.5 and 1 gives 1.
  if (locTemplate->myPositionControlFlag)
    SND_SetSampleVolumePan(locSample, 0.0f, 0.5f);
  else
  {
    SND_SetSampleVolumePan(locSample, myMasterGain * locParams.myVolume, (aSound->myPan + 1.0f) * 0.5f);
    if (locParams.myRate > 0)
      SND_SetSamplePlaybackRate(locSample, locParams.myRate);
  }
  SND_SetSampleLoopCount(locSample, aSound->myLoopCount);
  if (aSound->myStartOffset > 0.0f)
  {
    SND_SetSampleMsPosition(locSample, (int32_t)(aSound->myStartOffset * 1000.0f));
    SND_ResumeSample(locSample);
  }
  else
    SND_StartSample(locSample);
}

void KS2_MilesEngine::StopSound(KS2_Sound* aSound)
{
  KS2_SoundTemplate* locTemplate = aSound->myTemplate;
  // Mirrors the increment in PlaySound: a positioned sound that holds no channels was not counted
  // and must not lower the number.
  if ((!locTemplate->myPositionControlFlag || aSound->myHoldingChannelsFlag) &&
      locTemplate->myCurrentNumActiveChannels > 0)
  {
    --locTemplate->myCurrentNumActiveChannels;
    KC_ASSERT_TEXT(locTemplate->myCurrentNumActiveChannels < locTemplate->myMaxNumActiveChannels,
                   "aSound->myTemplate->myCurrentNumActiveChannels < aSound->myTemplate->myMaxNumActiveChannels");
  }
  if (locTemplate->myPositionControlFlag)
  {
    // Runs through the files before the closing loop. A release can restart a later bumped file of
    // this same sound; that file's own turn then frees the slot again, and the loop below closes
    // its handle.
    for (uint32_t i = 0; i < locTemplate->myNumFiles; ++i)
      BudgetRelease(aSound, (int)i);
  }
  for (uint32_t i = 0; i < locTemplate->myNumFiles; ++i)
    CloseChannel(aSound, (int)i);
  if (locTemplate->myPositionControlFlag && aSound->myHoldingChannelsFlag)
  {
    aSound->myHoldingChannelsFlag = false;
    myChannelledSounds.RemoveItem(aSound);
  }
  // Stop() resets the start time before it calls the engine, so a stopped sound goes on to leave
  // its list. One that still plays has just given up its channels and stays listed.
  if (aSound->IsPlaying())
    return;
  KC_GrowingArray<KS2_Sound*>& locList = locTemplate->myPositionControlFlag ? my3DSounds : my2DSounds;
  const int locIndex = locList.Find(aSound);
  KC_ASSERT_TEXT(locIndex >= 0, "index >= 0");
  if (locIndex >= 0)
    locList.RemoveAtIndex(locIndex);
}

void KS2_MilesEngine::UpdateSounds(KC_GrowingArray<KS2_Sound*>& someSounds)
{
  for (int i = 0; i < someSounds.Count();)
  {
    KS2_Sound* locSound = someSounds[i];
    KS2_SoundTemplate* locTemplate = locSound->myTemplate;
    uint32_t locFinished = 0;
    for (uint32_t f = 0; f < locTemplate->myNumFiles; ++f)
    {
      KS2_Channel& locChannel = locSound->mySamples[f];
      if (locChannel.myDoneFlag.load(std::memory_order_acquire))
      {
        // Giving the slot back may start a bumped channel at once. The flag is cleared by hand
        // because CloseChannel leaves it alone.
        if (locTemplate->myPositionControlFlag)
          BudgetRelease(locSound, (int)f);
        locChannel.myDoneFlag.store(false, std::memory_order_relaxed);
        CloseChannel(locSound, (int)f);
        ++locFinished;
        continue;
      }
      SND_Sample* locSample = GetChannelSample(locSound, (int)f);
      if (!locSample)
      {
        // Closed in an earlier pass, bumped, or failed to open. With two files, one closed before
        // and one done now make 2 == 2 below, and a finite sound ends.
        ++locFinished;
        continue;
      }
      const KS2_FileParams& locParams = locSound->myFileParams[f];
      const float locPan = locParams.myVolume < 0.01f ? 0.5f : (locSound->myPan + 1.0f) * 0.5f;
      SND_SetSampleVolumePan(locSample, myMasterGain * locParams.myVolume, locPan);
      if (locParams.myRate > 0)
        SND_SetSamplePlaybackRate(locSample, locParams.myRate);
    }
    // Endless sounds are left out, so one whose channels are all bumped lives on and can be
    // restarted; a finite one in that state ends here.
    if (locFinished == locTemplate->myNumFiles && locSound->myLoopCount != 0)
    {
      if (locSound->myDestroyWhenStoppedFlag)
        DestroySound(locSound);
      else
        locSound->Stop();
      // Stopping normally takes the sound out of this list, so index i already holds another one
      // and must not advance. If the sound is still there, stepping past it prevents an endless
      // loop. locSound may be destroyed by now, so compare its address but don't read through it.
      if (i < someSounds.Count() && someSounds[i] == locSound)
        ++i;
      continue;
    }
    ++i;
  }
}

// ---- Pausing, positions, decoding --------------------------------------------------------------------

void KS2_MilesEngine::PauseChannels(KS2_Sound* aSound, bool aPauseFlag)
{
  for (uint32_t i = 0; i < aSound->myTemplate->myNumFiles; ++i)
  {
    KS2_Channel& locChannel = aSound->mySamples[i];
    if (!locChannel.mySample)
      continue;
    if (locChannel.myStreamFlag)
      SND_PauseStream(static_cast<SND_Stream*>(locChannel.mySample), aPauseFlag);
    else if (aPauseFlag)
      SND_StopSample(static_cast<SND_Sample*>(locChannel.mySample));
    else
      SND_ResumeSample(static_cast<SND_Sample*>(locChannel.mySample));
  }
}

void KS2_MilesEngine::PauseAll()
{
  if (myPausedFlag)
    return;
  myPausedFlag = true;
  // Walks the flat sounds and the positioned ones known to hold channels, not my3DSounds, whose
  // entries may have none open.
  for (int i = 0; i < my2DSounds.Count(); ++i)
    PauseChannels(my2DSounds[i], true);
  for (int i = 0; i < myChannelledSounds.Count(); ++i)
    PauseChannels(myChannelledSounds[i], true);
}

void KS2_MilesEngine::ResumeAll()
{
  if (!myPausedFlag)
    return;
  myPausedFlag = false;
  // The same two lists as in PauseAll. Pauses made through PauseSound are not remembered, so those
  // sounds resume as well.
  for (int i = 0; i < my2DSounds.Count(); ++i)
    PauseChannels(my2DSounds[i], false);
  for (int i = 0; i < myChannelledSounds.Count(); ++i)
    PauseChannels(myChannelledSounds[i], false);
}

void KS2_MilesEngine::PauseSound(KS2_Sound* aSound, bool aPauseFlag)
{
  if (aSound && aSound->myTemplate)
    PauseChannels(aSound, aPauseFlag);
}

float KS2_MilesEngine::GetPlayPosition(KS2_Sound* aSound)
{
  // The first open channel speaks for the whole sound, 1500 ms giving 1.5. A null sound, or one
  // with no open channel, gives 0.
  for (uint32_t i = 0; aSound && i < aSound->myTemplate->myNumFiles; ++i)
  {
    KS2_Channel& locChannel = aSound->mySamples[i];
    if (!locChannel.mySample)
      continue;
    const int32_t locMs = locChannel.myStreamFlag ? SND_GetStreamMsPosition(static_cast<SND_Stream*>(locChannel.mySample))
                                                  : SND_GetSampleMsPosition(static_cast<SND_Sample*>(locChannel.mySample));
    return (float)locMs * 0.001f;
  }
  return 0.0f;
}

void KS2_MilesEngine::SetPlayPosition(KS2_Sound* aSound, float aSeconds)
{
  // Moves just the channels open now; one opened later starts from myStartOffset instead.
  for (uint32_t i = 0; aSound && i < aSound->myTemplate->myNumFiles; ++i)
  {
    KS2_Channel& locChannel = aSound->mySamples[i];
    const int32_t locMs = (int32_t)(aSeconds * 1000.0f);
    if (!locChannel.mySample)
      continue;
    if (locChannel.myStreamFlag)
      SND_SetStreamMsPosition(static_cast<SND_Stream*>(locChannel.mySample), locMs);
    else
      SND_SetSampleMsPosition(static_cast<SND_Sample*>(locChannel.mySample), locMs);
  }
}

uint32_t KS2_MilesEngine::DecompressToPcm(uint8_t** aBufferOut, KS2_File* aFile)
{
  // Needs a file already in memory. Each failure returns 0 and leaves *aBufferOut as it was, so
  // test the result before using the buffer.
  if (!aBufferOut || !aFile || !aFile->GetData())
    return 0;
  int16_t* locPcm = nullptr;
  uint32_t locFrames = 0;
  int locRate = 0, locChannels = 0;
  if (!SND_DecompressFile(aFile->GetTypeName(), aFile->GetData(), aFile->GetSize(), &locPcm, &locFrames, &locRate,
                          &locChannels))
  {
    KC_ERROR("Could not decode the sound file '%s': %s", aFile->GetName().GetString(), SND_GetLastError());
    return 0;
  }
  int16_t* locMono = nullptr;
  uint32_t locMonoFrames = 0;
  const bool locConverted = SND_ConvertToMono44100(locPcm, locFrames, locRate, locChannels, &locMono, &locMonoFrames);
  SND_FreeBuffer(locPcm);
  if (!locConverted)
    return 0;
  // A 16-bit mono frame is two bytes: one second at 44100 Hz gives 88200.
  const uint32_t locBytes = locMonoFrames * 2u;
  // Copied into an array from new[], so the caller owns it and frees it with delete[], not with
  // the mixer's SND_FreeBuffer. The non-throwing new lets locMono be freed even when memory runs
  // out.
  uint8_t* locOut = new (std::nothrow) uint8_t[locBytes];
  if (locOut)
    memcpy(locOut, locMono, locBytes);
  SND_FreeBuffer(locMono);
  if (!locOut)
    return 0;
  *aBufferOut = locOut;
  return locBytes;
}

uint32_t KS2_MilesEngine::GetTimeMs() { return SND_GetMilliseconds(); }

void KS2_MilesEngine::Unmute()
{
  myMasterGain = 1.0f;
}

// Channels keep running and keep their budget slots. The gain is heard once UpdateSounds next
// pushes volumes, or when a flat loaded sound starts.
void KS2_MilesEngine::Mute()
{
  myMasterGain = 0.0f;
}
