/*
 * Carries microphone data and received voice between the mixer library and the voice chat.
 * Captured bytes go through a ring that the capture callback fills and FetchRecordedData empties
 * without a lock, each side advancing its own running total. Received voice goes the other way:
 * Write fills a ring of equal buffers and Update hands full ones to the mixer, both under myMutex.
 * Setup comes first and once; Update then has to be called regularly, because it passes on at most
 * one buffer per call.
 */
#include "kvoip_audiodevicemiles.h"

#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"
#include "os_time.h"
#include "snd_mixer.h"

KVoip_AudioDeviceMiles::KVoip_AudioDeviceMiles()
  : mySetupTime(0), myDigitalDriver(nullptr), myOutputStream(nullptr), myInputStream(nullptr),
    myPlaybackBufferSize(0), myReadIndex(0), myWriteIndex(0), myPlaybackRate(RATE), myInputLevel(0),
    myCapturingFlag(false), myIdleFlag(true), myReadTotal(0), myWriteTotal(0)
{
  for (int i = 0; i < NUM_PLAYBACK_BUFFERS; ++i)
  {
    myPlaybackBuffers[i] = nullptr;
    myPlaybackFill[i] = 0;
  }
  myDoubleBuffers[0] = myDoubleBuffers[1] = nullptr;
  memset(myCaptureRing, 0, sizeof(myCaptureRing));
}

// Capture is stopped and closed first because its callback writes into this object, and the output
// sample is released before the buffers it may be playing from are deleted.
KVoip_AudioDeviceMiles::~KVoip_AudioDeviceMiles()
{
  if (myInputStream)
  {
    SND_SetInputCapture(myInputStream, false);
    SND_CloseInput(myInputStream);
  }
  if (myOutputStream)
    SND_ReleaseSample(myOutputStream);
  for (uint8_t* locBuffer : myPlaybackBuffers)
    delete[] locBuffer;
  delete[] myDoubleBuffers[0];
  delete[] myDoubleBuffers[1];
}

bool KVoip_AudioDeviceMiles::Setup(const char*, SND_Driver* aDriver)
{
  KC_ASSERT_TEXT(myOutputStream == nullptr && myInputStream == nullptr, "myOutputStream == 0 && myInputStream == 0");
  myDigitalDriver = aDriver;
  myInputStream = SND_OpenInput(-1, RATE, &CaptureCallback, this);
  if (!myInputStream)
  {
    KC_ERROR(": myInputStream == NULL (%s)", SND_GetLastError());
    return false;
  }
  // The callback can run from here on, before the playback side exists; it touches only the
  // capture ring, its totals and the level.
  SetCapturing(true);
  mySetupTime = OS_GetMilliseconds();
  myOutputStream = aDriver ? SND_AllocateSample(aDriver) : nullptr;
  if (!myOutputStream)
  {
    KC_ERROR(": myOutputStream == NULL");
    return false;
  }
  SND_InitSampleDoubleBuffer(myOutputStream, RATE, 1);
  SND_SetSamplePlaybackRate(myOutputStream, RATE);
  SND_SetSampleVolumePan(myOutputStream, 1.0f, 0.5f);
  myPlaybackBufferSize = (int)SND_GetMinimumSampleBufferSize(aDriver, RATE, 1);
  KC_DEBUG(": Playback buffer size = %d", myPlaybackBufferSize);
  if (myPlaybackBufferSize < 1024)
  {
    // One size serves every buffer, since Update copies a whole ring buffer into a mixer half. A
    // reported minimum of 600 becomes 1024.
    myPlaybackBufferSize = 1024;
    KC_DEBUG(": Playback buffer clamped to %d", myPlaybackBufferSize);
  }
  for (int i = 0; i < NUM_PLAYBACK_BUFFERS; ++i)
  {
    myPlaybackBuffers[i] = new uint8_t[(size_t)myPlaybackBufferSize];
    myPlaybackFill[i] = 0;
  }
  myDoubleBuffers[0] = new uint8_t[(size_t)myPlaybackBufferSize];
  myDoubleBuffers[1] = new uint8_t[(size_t)myPlaybackBufferSize];
  return true;
}

void KVoip_AudioDeviceMiles::CaptureCallback(const void* someData, uint32_t aBytes, void* aContext)
{
  static_cast<KVoip_AudioDeviceMiles*>(aContext)->Captured(someData, aBytes);
}

// Runs from the mixer's callback and is the one place that advances myWriteTotal. When the ring is
// full the newest bytes are dropped and the older ones kept.
void KVoip_AudioDeviceMiles::Captured(const void* someData, uint32_t aBytes)
{
  const uint32_t locWrite = myWriteTotal.load(std::memory_order_relaxed);
  const uint32_t locRead = myReadTotal.load(std::memory_order_acquire);
  // The totals run on and wrap, and unsigned subtraction still gives the bytes in use: a write
  // total of 10 and a read total of 4294967290 give 16.
  const uint32_t locUsed = locWrite - locRead;
  KC_ASSERT_TEXT(locUsed < 0x10000000, "availToWrite < 0x10000000");
  const uint32_t locFree = CAPTURE_RING_SIZE - (locUsed > (uint32_t)CAPTURE_RING_SIZE ? (uint32_t)CAPTURE_RING_SIZE : locUsed);
  const uint32_t locCount = aBytes & ~1u;
  const uint32_t locKept = locCount < locFree ? locCount : locFree;
  const uint8_t* locBytes = static_cast<const uint8_t*>(someData);
  int locPeak = 0;
  for (uint32_t i = 0; i + 1 < locKept; i += 2)
  {
    int16_t locSample;
    memcpy(&locSample, locBytes + i, 2);
    int locAbs = locSample < 0 ? -(int)locSample : locSample;
    if (locAbs > locPeak)
      locPeak = locAbs;
  }
  SetInputLevel(locPeak);
  const uint32_t locAt = locWrite % CAPTURE_RING_SIZE;
  // The copy is split where the ring ends: in a ring of 1024 bytes, 100 bytes written at 1000 go
  // as 24 at the end and 76 at the start.
  const uint32_t locFirst = locKept < CAPTURE_RING_SIZE - locAt ? locKept : CAPTURE_RING_SIZE - locAt;
  memcpy(myCaptureRing + locAt, locBytes, locFirst);
  memcpy(myCaptureRing, locBytes + locFirst, locKept - locFirst);
  // Only what was kept counts: the totals must stay within one ring of each other.
  myWriteTotal.store(locWrite + locKept, std::memory_order_release);
}

// Returns true with myFetched 0 when nothing is waiting or the request has no room, and false only
// when the totals make no sense.
bool KVoip_AudioDeviceMiles::FetchRecordedData(KVoip_RecordRequest* aRequest)
{
  aRequest->myFetched = 0;
  // Acquire pairs with the release store in Captured, so the bytes counted here are already in the
  // ring.
  const uint32_t locWrite = myWriteTotal.load(std::memory_order_acquire);
  const uint32_t locRead = myReadTotal.load(std::memory_order_relaxed);
  const uint32_t locAvailable = locWrite - locRead;
  const uint32_t locInWrite = locWrite % CAPTURE_RING_SIZE;
  const uint32_t locInRead = locRead % CAPTURE_RING_SIZE;
  if (locAvailable >= 0x10000000)
  {
    KC_ERROR("bytesToWrite insanly huge: inrangeWriteIndex=%u inrangeReadIndex=%u bytesToWrite=%u", locInWrite, locInRead,
             locAvailable);
    KC_ASSERT_TEXT(0, "0");
    return false;
  }
  const uint32_t locCapacity = aRequest->myCapacity > 0 ? (uint32_t)aRequest->myCapacity : 0;
  const uint32_t locCount = locCapacity < locAvailable ? locCapacity : locAvailable;
  if (locCount == 0)
    return true;
  const uint32_t locFirst = locCount < CAPTURE_RING_SIZE - locInRead ? locCount : CAPTURE_RING_SIZE - locInRead;
  const uint32_t locSecond = locCount - locFirst;
  // The totals have one writer each, so these only fire when they were overwritten.
  if (locFirst > CAPTURE_RING_SIZE)
  {
    KC_ERROR("too large read size (1): firstChunkSize=%u inrangeWriteIndex=%u inrangeReadIndex=%u bytesToWrite=%u",
             locFirst, locInWrite, locInRead, locCount);
    KC_ASSERT_TEXT(0, "0");
    return false;
  }
  if (locFirst + locSecond > CAPTURE_RING_SIZE)
  {
    KC_ERROR("too large read size (2): firstChunkSize=%u secondChunkSize=%u inrangeWriteIndex=%u inrangeReadIndex=%u "
             "bytesToWrite=%u",
             locFirst, locSecond, locInWrite, locInRead, locCount);
    KC_ASSERT_TEXT(0, "0");
    return false;
  }
  if (locSecond >= 0x10000000)
  {
    KC_ERROR("secondChunkSize insanly huge: firstChunkSize=%u secondChunkSize=%u inrangeWriteIndex=%u inrangeReadIndex=%u "
             "bytesToWrite=%u",
             locFirst, locSecond, locInWrite, locInRead, locCount);
    KC_ASSERT_TEXT(0, "0");
    return false;
  }
  if (locAvailable > CAPTURE_RING_SIZE)
  {
    KC_ERROR("too large read size (3): bytesToWrite=%u inrangeWriteIndex=%u inrangeReadIndex=%u", locAvailable, locInWrite,
             locInRead);
    KC_ASSERT_TEXT(0, "0");
    return false;
  }
  uint8_t* locOut = static_cast<uint8_t*>(aRequest->myDestination);
  memcpy(locOut, myCaptureRing + locInRead, locFirst);
  memcpy(locOut + locFirst, myCaptureRing, locSecond);
  // Published after both copies; any earlier, the callback could overwrite bytes still being read.
  myReadTotal.store(locRead + locCount, std::memory_order_release);
  aRequest->myFetched = (int)locCount;
  return true;
}

bool KVoip_AudioDeviceMiles::SetCapturing(bool anOnFlag)
{
  myCapturingFlag = anOnFlag;
  if (!myInputStream)
    return false;
  bool locResult = SND_SetInputCapture(myInputStream, anOnFlag);
  // The library's answer is read as the capture state after the call, so turning off succeeds when
  // it answers false.
  return anOnFlag ? locResult : !locResult;
}

void KVoip_AudioDeviceMiles::SetInputLevel(int aPeak)
{
  // Rises at once to a louder peak and otherwise falls by 1000 per block, not below zero: from
  // 5000, a peak of 8000 gives 8000 and a peak of 3000 gives 4000.
  int locLevel = myInputLevel.load();
  if (aPeak > locLevel)
    locLevel = aPeak;
  else
    locLevel = locLevel > 1000 ? locLevel - 1000 : 0;
  myInputLevel.store(locLevel);
}

float KVoip_AudioDeviceMiles::GetInputLevel() { return (float)myInputLevel.load() / 32768.0f; }

int KVoip_AudioDeviceMiles::GetBufferedBytes() const
{
  int locTotal = 0;
  for (int i = 0; i < NUM_PLAYBACK_BUFFERS; ++i)
    locTotal += myPlaybackFill[i];
  return locTotal;
}

bool KVoip_AudioDeviceMiles::Update()
{
  KT_MutexLock locLock(myMutex);
  if (!myOutputStream)
    return true;
  if (myPlaybackFill[myReadIndex] == myPlaybackBufferSize)
  {
    int locFree = SND_SampleBufferReady(myOutputStream);
    if (locFree >= 0)
    {
      // The copy frees the ring slot for Write while the mixer plays from its own half.
      memcpy(myDoubleBuffers[locFree], myPlaybackBuffers[myReadIndex], (size_t)myPlaybackBufferSize);
      myPlaybackFill[myReadIndex] = 0;
      myReadIndex = (myReadIndex + 1) % NUM_PLAYBACK_BUFFERS;
      SND_LoadSampleBuffer(myOutputStream, locFree, myDoubleBuffers[locFree], (uint32_t)myPlaybackBufferSize);
    }
  }
  // Keeps the ring from overflowing: a little faster while it runs full.
  const int locBuffered = GetBufferedBytes();
  // Speeds up above 1.6 buffers and returns to normal below 0.3, in whole-number arithmetic: with
  // buffers of 1024 bytes, from 1639 bytes up and from 307 down. The wide gap keeps the rate from
  // flipping back and forth.
  if (myPlaybackRate == RATE && locBuffered * 10 > 16 * myPlaybackBufferSize)
  {
    myPlaybackRate = FAST_RATE;
    SND_SetSamplePlaybackRate(myOutputStream, myPlaybackRate);
  }
  else if (myPlaybackRate > RATE && locBuffered * 10 < 3 * myPlaybackBufferSize)
  {
    myPlaybackRate = RATE;
    SND_SetSamplePlaybackRate(myOutputStream, myPlaybackRate);
  }
  return true;
}

// Takes what fits and reports it in myWritten; true does not mean that all was taken, so the
// caller must offer the rest again.
bool KVoip_AudioDeviceMiles::Write(KVoip_PlaybackChunk* aChunk)
{
  if (!aChunk)
  {
    myIdleFlag = true;
    return true;
  }
  myIdleFlag = false;
  aChunk->myWritten = 0;
  // Update takes the mutex itself, so both calls stay outside the locked block. This one may free
  // a buffer for the data to come.
  Update();
  {
    KT_MutexLock locLock(myMutex);
    if (myOutputStream && myPlaybackFill[myWriteIndex] < myPlaybackBufferSize)
    {
      const uint8_t* locSource = static_cast<const uint8_t*>(aChunk->myData);
      while (aChunk->myWritten < aChunk->myLength)
      {
        int& locFill = myPlaybackFill[myWriteIndex];
        int locCopy = myPlaybackBufferSize - locFill;
        if (locCopy > aChunk->myLength - aChunk->myWritten)
          locCopy = aChunk->myLength - aChunk->myWritten;
        memcpy(myPlaybackBuffers[myWriteIndex] + locFill, locSource + aChunk->myWritten, (size_t)locCopy);
        locFill += locCopy;
        aChunk->myWritten += locCopy;
        if (locFill < myPlaybackBufferSize)
          break;
        // Moves on only from a full buffer: with 1024-byte buffers, 1000 bytes already filled and
        // 640 to write, 24 go here and 616 into the next. If the next is still full, the whole
        // ring is, and copying stops.
        myWriteIndex = (myWriteIndex + 1) % NUM_PLAYBACK_BUFFERS;
        if (myPlaybackFill[myWriteIndex] == myPlaybackBufferSize)
          break;
      }
    }
  }
  Update();
  return true;
}
