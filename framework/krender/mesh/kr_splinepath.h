// The animation curve of model bones, bone states and lights: up to nine float
// channels keyed over normalised time, each span interpolated by the type of
// the key that ends it (TCB, Hermite, Bezier, linear, stepped, 2D Bezier).
// Reading checks every count against the file, so a bad record fails cleanly.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KC_Matrix44;
class KC_ByteReader;

// One full, uncompressed point of a curve, as motion loading produces it:
// per channel the value, both tangents and the TCB parameters, and the span
// type of the span that ends at the point. Times are normalised (0..1).
struct KR_SplinePoint
{
  float myTime;
  float myValues[9];
  float myTangents[9];
  float myTangent2s[9];
  float myTCBTensions[9];
  float myTCBContinuities[9];
  float myTCBBiases[9];
  int32_t myType;
};

class KR_SplinePath
{
public:
  enum { MAX_CHANNELS = 9, MAX_TANGENTS = 4 };
  enum SpanType { SPAN_TCB = 0, SPAN_HERMITE = 1, SPAN_BEZIER = 2, SPAN_LINEAR = 3, SPAN_STEPPED = 4, SPAN_BEZIER2D = 5 };
  // The parameters a key of aSpanType reads after each channel's value: 3
  // for TCB, 2 for Hermite and Bezier, 4 for 2D Bezier, none for the others.
  static int GetSpanParameters(int aSpanType)
  {
    switch (aSpanType)
    {
      case SPAN_TCB: return 3;
      case SPAN_HERMITE:
      case SPAN_BEZIER: return 2;
      case SPAN_BEZIER2D: return 4;
      default: return 0;
    }
  }

  KR_SplinePath();
  ~KR_SplinePath();
  KR_SplinePath(const KR_SplinePath&) = delete;
  KR_SplinePath& operator=(const KR_SplinePath&) = delete;

  void Clear();
  // A constant six-channel spline of zeros, aLength seconds long (1 when not
  // above 0), not looping.
  void SetConstant(float aLength);
  void SetLength(float aSeconds);
  float GetLength() const;
  // Makes this a copy of aSource.
  void Clone(const KR_SplinePath& aSource);
  // Linear keys from aCount rows of aStride floats: time in seconds, then
  // aStride - 1 channel values.
  void BuildLinear(const float* someData, unsigned aCount, unsigned aStride);

  // Reads one spline record; false (with a logged error naming the file) when
  // a count is out of range, the keys do not fit in the file, or a key time or
  // span type is invalid.
  bool Read(KC_ByteReader& aFile);

  // Writes GetNumChannels() values for aTime in seconds.
  void Evaluate(float aTime, float* someValuesOut) const;
  // Rows 0-2 from heading, pitch and bank (channels 3-5), scaled by channels
  // 6-8 when there are nine; row 3 the position. Column 3 is left alone.
  void EvaluateMatrix(float aTime, KC_Matrix44& aMatrix) const;

  // Channels 0-2 of Evaluate.
  void EvaluatePosition(float aTime, KC_Vector3f& aPosition) const;

  // Compresses aCount points of aNumChannels channels (6 or 9) into keys:
  // only channels that change are stored, and only as many parameters per
  // value as the span types need. Returns 0.
  int BuildFromPoints(const KR_SplinePoint* somePoints, unsigned aCount, unsigned aNumChannels);

  // Drops the keys the curve does not need: a key goes when the curve
  // without it stays within the tolerances (position, rotation and scale
  // channels) at five samples around it and the gap to the kept key before
  // it stays below aMaxGap (in normalised time). With camera motions, the tolerances grow
  // with the distance from the nearest camera whose time span holds the
  // sample, divided by aReferenceDistance. True.
  bool ReduceKeys(float aPosTolerance, float aRotTolerance, float aScaleTolerance, float aMaxGap,
                  const KR_SplinePath* const* someCameraMotions = nullptr, int aNumCameras = 0,
                  float aReferenceDistance = 0.0f);

  // Seconds of the first key (or of the first source point without keys).
  float GetStartTime() const;
  float GetKeyTime(int anIndex) const;
  // The myNumChannels values of key anIndex; without keys or for a bad index
  // nine values 0, 0, 0, 0, 0, 0, 1, 1, 1.
  void GetKeyValues(int anIndex, float* someValues) const;
  int GetNumKeys() const { return int(myNumKeys); }
  int GetNumChannels() const { return int(myNumChannels); }
  bool IsLooping() const { return myIsLooping != 0; }
  uint32_t GetAnimatedChannels() const { return myAnimatedChannels; }

  // Process-wide count of spline bytes read or cloned.
  static int64_t ourTotalBytes;
  // Identical key blocks of 32 floats or more are kept once (cleared by
  // the "nosplinememopt" option).
  static bool ourShareKeys;
  enum { FLAG_SHARED_KEYS = 0x1 };

  float myTimeScaleValue;
  uint32_t myKeySizeInFloats;
  uint32_t myNumChannels;
  uint16_t myAnimatedChannels;
  uint16_t myNumTangents;
  float* myConstantValues;
  float* myKeys;
  uint32_t myNumKeys;
  // FLAG_SHARED_KEYS: myKeys belongs to the shared-key registry.
  uint8_t myFlags;
  uint8_t myIsLooping;
  float myFirstPointTime;

private:
  // The registry's block with the same content as aBlock (which is then
  // freed), or aBlock itself, now registered.
  static float* ShareKeys(float* aBlock, uint32_t aNumFloats, bool& aReused);
  static bool AddRefSharedKeys(const float* aBlock);
  static void ReleaseSharedKeys(const float* aBlock);

  float OutTangent(const float* aKeyK, const float* aKeyP, const float* aKeyNext, int aSlot) const;
  float InTangent(const float* aKeyK1, const float* aKeyK, const float* aKeyQ, int aSlot) const;
  float EvaluateBezier2D(const float* aKey0, const float* aKey1, int aSlot, float aTime) const;
};
