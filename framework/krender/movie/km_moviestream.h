// The background reader of a segmented ".kmb" movie: a pool worker reads the
// one-second key segments of every streamed spline, one second ahead of the
// playing time, into key blocks whose unread keys lie beyond the splines'
// range, so evaluation never reads undefined data.
#pragma once

#include "kc_bytereader.h"
#include "kc_growingarray.h"
#include "kt_semaphore.h"

#include <atomic>
#include <cstdint>

class KF_File;
class KM_Movie;
class KR_SplinePath;
class KT_PooledThread;

class KM_MovieStream
{
public:
  // Takes over aFile; aReader reads its content from the first segment on.
  KM_MovieStream(KM_Movie* aMovie, KF_File* aFile, const KC_ByteReader& aReader,
                 const KC_GrowingArray<KR_SplinePath*>& someSplines);
  // Stops the worker (when started) and waits for it, then closes the file.
  ~KM_MovieStream();
  KM_MovieStream(const KM_MovieStream&) = delete;
  KM_MovieStream& operator=(const KM_MovieStream&) = delete;

  bool Start();
  // One segment record of every streamed spline, in order; false (logged)
  // for a record that does not fit its key block or the file.
  bool ReadNextSegments();
  // Reads the segment record of aSpline at the reader's position.
  static bool ReadSegment(KC_ByteReader& aReader, KR_SplinePath& aSpline);

  KM_Movie* myMovie;
  KF_File* myFile;
  KC_ByteReader myReader;
  KC_GrowingArray<KR_SplinePath*> mySplines;
  std::atomic<float> myRequestedTime;
  std::atomic<float> myLoadedTime;
  std::atomic<bool> myStopFlag;
  // Set when a damaged segment ended the worker early.
  std::atomic<bool> myFailed;
  KT_Semaphore mySemaphore;

private:
  static void Run(KT_PooledThread* aThread, void* someData);
  bool myStarted;
};
