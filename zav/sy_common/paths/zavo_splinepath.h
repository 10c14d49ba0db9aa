// Keyed animations of up to nine float channels read from LightWave motion
// files (position, heading-pitch-bank in radians, scale), sampled by time.
// Paths named by file are shared through a registry and counted; a path made
// with Create is its creator's alone. Channels that never change are kept as
// constants and skipped by the interpolation.
#pragma once

#include "kc_matrix44.h"
#include "kc_vector3f.h"

#include <vector>

class KF_File;

class ZAVO_SplinePath
{
public:
  enum
  {
    SPLINEPATH_REFCOUNT_EXCLUSIVE = -1000,
    MAX_CHANNELS = 9,
    // Registry keys are cut to this many characters.
    MAX_KEY_LENGTH = 259,
    // More keys than this in one channel are refused as damaged data.
    MAX_KEYS = 1 << 20,
  };

  // Span types of a key (the curve from the key before it).
  enum SpanType
  {
    SPAN_TCB = 0,
    SPAN_HERMITE = 1,
    SPAN_BEZIER = 2,
    SPAN_LINEAR = 3,
    SPAN_STEPPED = 4,
  };

  // The shared path of a file (loaded on first use); null when it cannot be
  // loaded. Every successful call is matched by one Release.
  static ZAVO_SplinePath* GetSplinePath(const char* aPath);
  // A path of the caller's own, deleted by the caller; null on failure.
  static ZAVO_SplinePath* Create(const char* aPath);
  // For shared paths: the last release removes and destroys the path.
  void Release();
  // The number of shared paths (for tests and reports).
  static int GetNumSharedPaths();

  ZAVO_SplinePath();
  ~ZAVO_SplinePath();
  ZAVO_SplinePath(const ZAVO_SplinePath&) = delete;
  ZAVO_SplinePath& operator=(const ZAVO_SplinePath&) = delete;

  // The duration in seconds, or -1.0 for a file that is not a valid motion.
  float LoadFromFile(const char* aPath);
  // Exclusive paths only; 0 or less means 1 second.
  void SetDuration(float aSeconds);

  // One value per channel into someOut (room for GetNumChannels values).
  void Evaluate(float aTime, float* someOut) const;
  KC_Vector3f GetPosition(float aTime) const;
  KC_Vector3f GetRotation(float aTime) const;
  // Rotation rows from heading, pitch and bank (channels 3 to 5), scaled by
  // channels 6 to 8 when the path has all nine; translation from 0 to 2.
  void GetTransform(float aTime, KC_Matrix44& anOut) const;

  int GetRefCount() const { return myRefCount; }
  int GetNumChannels() const { return myNumChannels; }
  int GetNumKeys() const { return myNumKeys; }
  int GetKeySizeInFloats() const { return myKeySizeInFloats; }
  unsigned int GetAnimatedMask() const { return myAnimatedMask; }
  bool HasTangents() const { return myTangentFlag != 0; }
  bool IsLooping() const { return myLoopingFlag != 0; }
  float GetTimeScale() const { return myTimeScale; }

private:
  struct LoadRecord;

  static bool MakeKey(const char* aPath, char* anOut);
  // One channel's envelope into the load records; false (logged) when it
  // breaks the format.
  bool ReadChannel(KF_File& aFile, const char* aPath, int aChannel, std::vector<LoadRecord>& someRecords);
  static bool ReadChannelHeader(KF_File& aFile, const char* aPath, int aChannel, int& aNumKeys);
  static bool ReadKeyLines(KF_File& aFile, const char* aPath, int aChannel, std::vector<LoadRecord>& someKeys);
  static bool MergeChannel(const char* aPath, int aChannel, const std::vector<LoadRecord>& someKeys,
                           std::vector<LoadRecord>& someRecords);
  bool Build(const LoadRecord* someRecords, int aCount);
  void Free();
  int GetSpanType(const float* aKey) const;
  // The values of every channel at one key (animated ones from the key, the
  // others from the constants).
  void CopyKey(const float* aKey, float* someOut) const;
  // Steps of Evaluate.
  bool FindSpan(float u, const float*& aA, const float*& aB) const;
  void EvaluateSpan(const float* aA, const float* aB, float u, float* someOut) const;

  int myRefCount;
  float myTimeScale;
  int myKeySizeInFloats;
  int myNumChannels;
  unsigned int myAnimatedMask;
  int myTangentFlag;
  float* myConstants;
  float* myKeys;
  int myNumKeys;
  unsigned char myLoopingFlag;
};
