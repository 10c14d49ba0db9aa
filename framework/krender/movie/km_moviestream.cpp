/*
 * Streams key segments from an open movie file into splines while the movie plays. Start hands Run
 * to a pool worker, which compares the requested time with the loaded time and reads one segment
 * per spline for each second it is behind. The two sides share atomics for the times and flags,
 * and a semaphore that tells the destructor the worker is done.
 */
#include "km_moviestream.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "km_movie.h"
#include "km_moviefile.h"
#include "kr_splinepath.h"
#include "kt_threadpool.h"

#include <cmath>
#include <cstring>
#include <thread>

namespace
{
  const int locIdleMilliseconds = 10;
}

KM_MovieStream::KM_MovieStream(KM_Movie* aMovie, KF_File* aFile, const KC_ByteReader& aReader,
                               const KC_GrowingArray<KR_SplinePath*>& someSplines)
  : myMovie(aMovie),
    myFile(aFile),
    myReader(aReader),
    mySplines(someSplines),
    myRequestedTime(0.0f),
    myLoadedTime(0.0f),
    myStopFlag(false),
    myFailed(false),
    mySemaphore(0, 1),
    myStarted(false)
{
}

KM_MovieStream::~KM_MovieStream()
{
  myStopFlag.store(true);
  // Only Run releases the semaphore, so waiting without a started worker would block forever. The
  // wait must come before the file is closed, because the worker may still be reading.
  if (myStarted)
    mySemaphore.Wait();
  if (myFile)
    myFile->Close();
  delete myFile;
}

bool KM_MovieStream::Start()
{
  KT_ThreadPool* locPool = KT_ThreadPool::GetDefaultInstance();
  if (!locPool)
  {
    KT_ThreadPool::CreateDefaultInstance();
    locPool = KT_ThreadPool::GetDefaultInstance();
  }
  myStarted = locPool && locPool->Run(&KM_MovieStream::Run, this);
  return myStarted;
}

bool KM_MovieStream::ReadSegment(KC_ByteReader& aReader, KR_SplinePath& aSpline)
{
  uint32_t locCount = 0, locFirst = 0;
  if (!aReader.ReadU32(locCount) || !aReader.ReadU32(locFirst))
  {
    KC_ERROR("Key segment cut short in %s", aReader.GetSourceName());
    return false;
  }
  // An empty record is accepted before its first key is checked, since ChooseSegment can give -1
  // as the first key when no keys are left.
  if (locCount == 0)
    return true;
  const uint32_t locSize = aSpline.myKeySizeInFloats;
  // The segment must lie inside the key block it fills.
  if (!aSpline.myKeys || locFirst >= aSpline.myNumKeys || locCount > aSpline.myNumKeys - locFirst ||
      !aReader.HasRoomFor(uint64_t(locCount) * locSize, 4))
  {
    KC_ERROR("Key segment of %u keys from key %u in %s does not fit a block of %u keys or the file", locCount,
             locFirst, aReader.GetSourceName(), aSpline.myNumKeys);
    return false;
  }
  float* locTarget = aSpline.myKeys + size_t(locFirst) * locSize;
  float* locIncoming = new float[size_t(locCount) * locSize];
  aReader.ReadBytes(locIncoming, locCount * locSize * 4);
  // Key times may not decrease across the segment border either, so the check starts from the key
  // before it. If that key is still unread, its placeholder time sets no lower limit.
  float locPrevious = locFirst > 0 ? locTarget[-int(locSize)] : -1e30f;
  if (locPrevious >= float(KM_MovieFile::UNREAD_KEY_TIME))
    locPrevious = -1e30f;
  // All keys are checked in the temporary buffer first, so a bad segment leaves the spline's keys
  // untouched.
  for (uint32_t k = 0; k < locCount; ++k)
  {
    const float* locKey = locIncoming + size_t(k) * locSize;
    int32_t locType;
    memcpy(&locType, locKey + 1, 4);
    const bool locTypeOk = locType >= KR_SplinePath::SPAN_TCB && locType <= KR_SplinePath::SPAN_BEZIER2D &&
                           aSpline.myNumTangents >= KR_SplinePath::GetSpanParameters(locType);
    if (!std::isfinite(locKey[0]) || locKey[0] < locPrevious || !locTypeOk)
    {
      KC_ERROR("Streamed key %u in %s has time %g and span type %d", locFirst + k, aReader.GetSourceName(),
               double(locKey[0]), locType);
      delete[] locIncoming;
      return false;
    }
    locPrevious = locKey[0];
  }
  // Values before times, key by key from low to high, so an evaluation that
  // runs ahead meets either a whole key or one beyond the range.
  for (uint32_t k = 0; k < locCount; ++k)
  {
    float* locKey = locTarget + size_t(k) * locSize;
    const float* locFrom = locIncoming + size_t(k) * locSize;
    memcpy(locKey + 1, locFrom + 1, size_t(locSize - 1) * 4);
    std::atomic_thread_fence(std::memory_order_release);
    locKey[0] = locFrom[0];
  }
  delete[] locIncoming;
  return true;
}

bool KM_MovieStream::ReadNextSegments()
{
  // Records name no spline, so the order of mySplines must match the file.
  for (int i = 0; i < mySplines.Count(); ++i)
    if (!ReadSegment(myReader, *mySplines[i]))
      return false;
  return true;
}

void KM_MovieStream::Run(KT_PooledThread*, void* someData)
{
  KM_MovieStream* locStream = static_cast<KM_MovieStream*>(someData);
  const float locLength = locStream->myMovie->myLength;
  while (!locStream->myStopFlag.load() && locStream->myLoadedTime.load() < locLength)
  {
    // With 3.5 requested and 1 loaded, three passes bring the loaded time to 4, with a sleep after
    // each.
    if (locStream->myLoadedTime.load() < locStream->myRequestedTime.load())
    {
      locStream->myLoadedTime.store(locStream->myLoadedTime.load() + 1.0f);
      if (!locStream->ReadNextSegments())
      {
        locStream->myFailed.store(true);
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(locIdleMilliseconds));
  }
  // This must stay the last use of the stream, as the destructor may free it right after.
  locStream->mySemaphore.Release();
}
