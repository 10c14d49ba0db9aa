/*
 * Stores motion curves as keys on a time scale that ends at 1 and evaluates them to channel values
 * or a matrix. Channels that never change are kept once in a constants array, while the animated
 * ones, named by a bit mask, are interleaved in the key block. Read, BuildLinear, BuildFromPoints
 * and Clone fill a path after clearing it, and ReduceKeys thins its keys. Evaluate finds the span
 * around a time and blends its two end keys. Larger key blocks that were read can be shared
 * between paths through a reference-counted registry guarded by a mutex.
 */
#include "kr_splinepath.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_matrix44.h"
#include "kc_misc.h"
#include "kc_vector3f.h"
#include "kc_bytereader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

int64_t KR_SplinePath::ourTotalBytes = 0;
// Consulted only when keys are read or cloned. Releasing goes by the path's own flag, so switching
// this later does not upset blocks that are already shared.
bool KR_SplinePath::ourShareKeys = true;

namespace
{
  struct locSharedKeys
  {
    // Number of paths that hold the block; the registry frees it when this reaches 0.
    int myRefCount;
    uint32_t myNumFloats;
    float* myData;
  };

  // Shared key blocks by content hash, and each block's hash by address.
  struct locKeyRegistry
  {
    // Guards both maps, the lists and the reference counts; hold it for as long as an entry
    // pointer is in use.
    std::mutex myMutex;
    // The lists are owned here: made with their first block, deleted with
    // their last.
    KC_HashMap<uint32_t, KC_GrowingArray<locSharedKeys>*> myByHash;
    // Lets a release find its list from the pointer alone, without hashing the block's contents
    // again.
    KC_HashMap<const float*, uint32_t> myByAddress;

    ~locKeyRegistry()
    {
      for (KC_HashMapIterator<uint32_t, KC_GrowingArray<locSharedKeys>*> locEntry(myByHash); !locEntry.IsDone();
           locEntry.Next())
        delete locEntry.GetValue();
    }
  };

  locKeyRegistry& locRegistry()
  {
    // Made on first use, so a path read during the start-up of other static objects still finds a
    // constructed registry.
    static locKeyRegistry ourRegistry;
    return ourRegistry;
  }

  uint32_t locHashBlock(const float* aBlock, uint32_t aNumFloats)
  {
    // Works on the raw bytes, each sign-extended before mixing. Equal hashes only name candidates;
    // ShareKeys compares the contents before it reuses a block.
    const signed char* locBytes = reinterpret_cast<const signed char*>(aBlock);
    uint32_t locHash = 0;
    for (size_t i = 0; i < size_t(aNumFloats) * 4; ++i)
      locHash = (locHash ^ uint32_t(int32_t(locBytes[i]))) * 214013u + 2531011u;
    return locHash;
  }

  // The entry of a registered block, or null.
  locSharedKeys* locFindShared(locKeyRegistry& aRegistry, const float* aBlock, KC_GrowingArray<locSharedKeys>** aList)
  {
    uint32_t locHash = 0;
    KC_GrowingArray<locSharedKeys>* locList = nullptr;
    if (!aRegistry.myByAddress.Find(aBlock, locHash) || !aRegistry.myByHash.Find(locHash, locList) || !locList)
      return nullptr;
    // Blocks with different contents can share a hash, so the list is searched by address.
    for (locSharedKeys& locEntry : *locList)
      if (locEntry.myData == aBlock)
      {
        *aList = locList;
        // Points into the list's storage: adding or removing entries may invalidate it.
        return &locEntry;
      }
    return nullptr;
  }

  // Runs anAction(registry, entry, list) on the entry of a registered block
  // with the registry locked; a block the registry does not hold is a fault
  // and leaves anAction unrun.
  template <typename Action>
  bool locWithShared(const float* aBlock, Action anAction)
  {
    locKeyRegistry& locTheRegistry = locRegistry();
    // Stays locked while anAction runs. The mutex is not recursive, so an action must not call
    // ShareKeys, AddRefSharedKeys or ReleaseSharedKeys.
    std::lock_guard<std::mutex> locLock(locTheRegistry.myMutex);
    KC_GrowingArray<locSharedKeys>* locList = nullptr;
    locSharedKeys* locEntry = locFindShared(locTheRegistry, aBlock, &locList);
    KC_ASSERT(locEntry && "0");
    if (!locEntry)
      return false;
    anAction(locTheRegistry, *locEntry, *locList);
    return true;
  }

  // The span type stored in a key's second float slot.
  int locSpanType(const float* aKey)
  {
    // The slot holds an integer's bits in float storage; memcpy moves them without a numeric
    // conversion or an aliasing problem.
    int32_t locType;
    memcpy(&locType, aKey + 1, 4);
    return locType;
  }

  void locSetSpanType(float* aKey, int32_t aType)
  {
    memcpy(aKey + 1, &aType, 4);
  }

  int locBitCount(uint32_t aMask, uint32_t aChannels)
  {
    // Bits at or above aChannels do not count: mask 1011 in binary with three channels gives 2.
    int locCount = 0;
    for (uint32_t i = 0; i < aChannels; ++i)
      locCount += (aMask >> i) & 1;
    return locCount;
  }
}

KR_SplinePath::KR_SplinePath()
  : myTimeScaleValue(1.0f),
    myKeySizeInFloats(0),
    myNumChannels(0),
    myAnimatedChannels(0),
    myNumTangents(0),
    myConstantValues(nullptr),
    myKeys(nullptr),
    myNumKeys(0),
    myFlags(0),
    myIsLooping(1),
    myFirstPointTime(0.0f)
{
}

KR_SplinePath::~KR_SplinePath()
{
  Clear();
}

void KR_SplinePath::Clear()
{
  // A shared block belongs to the registry and may serve other paths, so it is only released; a
  // private one is deleted. The flag is cleared afterwards so that a second Clear cannot release
  // the block twice.
  if (myFlags & FLAG_SHARED_KEYS)
    ReleaseSharedKeys(myKeys);
  else
    delete[] myKeys;
  myFlags &= uint8_t(~FLAG_SHARED_KEYS);
  delete[] myConstantValues;
  // Only the pointers and the sharing flag are reset. Key count, mask and sizes keep their old
  // values until the caller sets them.
  myKeys = nullptr;
  myConstantValues = nullptr;
}

// Gives six channels that stay at zero. With an empty mask Evaluate takes all of them from the
// constants; the single key is only a count, as myKeys stays null.
void KR_SplinePath::SetConstant(float aLength)
{
  Clear();
  myTimeScaleValue = aLength > 0.0f ? aLength : 1.0f;
  myIsLooping = 0;
  myNumChannels = 6;
  myAnimatedChannels = 0;
  myNumKeys = 1;
  myKeySizeInFloats = 0;
  myNumTangents = 0;
  myConstantValues = new float[6]();
}

void KR_SplinePath::SetLength(float aSeconds)
{
  // Holds the reciprocal of the length: 4 seconds are stored as 0.25, and multiplying a time in
  // seconds by that gives key time.
  myTimeScaleValue = aSeconds > 0.0f ? 1.0f / aSeconds : 1.0f;
}

float KR_SplinePath::GetLength() const
{
  KC_ASSERT(fabsf(myTimeScaleValue) > 0.00000001f);
  return fabsf(myTimeScaleValue) > 0.00000001f ? 1.0f / myTimeScaleValue : 0.0f;
}

void KR_SplinePath::Clone(const KR_SplinePath& aSource)
{
  // Clearing first would free the very keys and constants about to be copied.
  if (this == &aSource)
    return;
  Clear();
  myTimeScaleValue = aSource.myTimeScaleValue;
  myKeySizeInFloats = aSource.myKeySizeInFloats;
  myNumChannels = aSource.myNumChannels;
  myAnimatedChannels = aSource.myAnimatedChannels;
  myNumTangents = aSource.myNumTangents;
  myNumKeys = aSource.myNumKeys;
  myIsLooping = aSource.myIsLooping;
  myFirstPointTime = aSource.myFirstPointTime;
  // The constants array holds one float for each channel outside the mask, packed in channel
  // order.
  const int locConstants = int(myNumChannels) - locBitCount(myAnimatedChannels, myNumChannels);
  if (aSource.myConstantValues && locConstants > 0)
  {
    myConstantValues = new float[locConstants];
    memcpy(myConstantValues, aSource.myConstantValues, size_t(locConstants) * 4);
  }
  size_t locKeyFloats = 0;
  if (aSource.myKeys && (aSource.myFlags & FLAG_SHARED_KEYS) && ourShareKeys)
  {
    // The source's own reference keeps the block alive until the count is raised. If sharing has
    // been switched off, the branch below makes a private copy instead.
    if (AddRefSharedKeys(aSource.myKeys))
    {
      myKeys = aSource.myKeys;
      myFlags |= FLAG_SHARED_KEYS;
    }
    else
    {
      KC_ERROR("SERIOUS ERROR IN KR_SplinePath::Clone() (couldn't ref count shared key data)");
      // Without keys, Evaluate returns 0 for the animated channels.
      myNumKeys = 0;
    }
  }
  else if (aSource.myKeys)
  {
    // The copy is private, so the sharing flag stays clear and Clear will delete it.
    locKeyFloats = size_t(myNumKeys) * myKeySizeInFloats;
    myKeys = new float[locKeyFloats];
    memcpy(myKeys, aSource.myKeys, locKeyFloats * 4);
  }
  ourTotalBytes += 36 + int64_t(locKeyFloats) * 4;
}

void KR_SplinePath::BuildLinear(const float* someData, unsigned aCount, unsigned aStride)
{
  Clear();
  // Each row is a time followed by the channel values, so a stride of 4 means three channels.
  // Fewer than two rows make no span, and the path becomes a constant one.
  if (!someData || aCount < 2 || aStride < 2 || aStride - 1 > MAX_CHANNELS)
  {
    SetConstant(1.0f);
    return;
  }
  const float locLast = someData[size_t(aCount - 1) * aStride];
  myTimeScaleValue = locLast > 0.0f ? 1.0f / locLast : 1.0f;
  myNumChannels = aStride - 1;
  // Treats every channel as animated, whether its value changes or not: three channels give mask
  // 7, and no constants are needed.
  myAnimatedChannels = uint16_t((1u << myNumChannels) - 1);
  myNumTangents = 0;
  // A key is the row plus the span type slot: stride 4 gives five floats, namely time, type and
  // three values.
  myKeySizeInFloats = aStride + 1;
  myNumKeys = aCount;
  myKeys = new float[size_t(aCount) * myKeySizeInFloats];
  for (unsigned k = 0; k < aCount; ++k)
  {
    float* locKey = myKeys + size_t(k) * myKeySizeInFloats;
    const float* locRow = someData + size_t(k) * aStride;
    // Scales times to end at 1: rows at 0, 2 and 4 seconds become 0, 0.5 and 1.
    locKey[0] = locRow[0] * myTimeScaleValue;
    locSetSpanType(locKey, SPAN_LINEAR);
    for (unsigned c = 1; c < aStride; ++c)
      locKey[c + 1] = locRow[c];
  }
  // Sets both ends exactly, so rounding cannot leave the last key beside 1, and a first row that
  // starts later than 0 is moved to 0.
  myKeys[0] = 0.0f;
  myKeys[size_t(aCount - 1) * myKeySizeInFloats] = 1.0f;
  ourTotalBytes += 36 + int64_t(aCount) * myKeySizeInFloats * 4;
}

namespace
{
  // Read keys: the last one's time becomes 1, times must rise and span types
  // be known; a span type needing more parameters than the keys carry falls
  // back to linear.
  bool locCheckKeys(float* someKeys, uint32_t aNumKeys, uint32_t aKeySize, uint32_t aNumTangents, const char* aSource)
  {
    // Lower than any expected time, so the first key passes the order test.
    float locPrevious = -1e30f;
    for (uint32_t k = 0; k < aNumKeys; ++k)
    {
      float* locKey = someKeys + size_t(k) * aKeySize;
      // Set before the order test, so an earlier key with a time above 1 makes the last key fail.
      // Equal neighbouring times pass; Evaluate copes with spans of zero length.
      if (k == aNumKeys - 1)
        locKey[0] = 1.0f;
      const int locType = locSpanType(locKey);
      // The finite test is needed because comparisons with NaN are false and would let such a time
      // through.
      if (!std::isfinite(locKey[0]) || locKey[0] < locPrevious || locType < KR_SplinePath::SPAN_TCB ||
          locType > KR_SplinePath::SPAN_BEZIER2D)
      {
        KC_ERROR("Spline key %u in %s has time %g and span type %d (times must rise, types are 0 to 5)", k, aSource,
                 double(locKey[0]), locType);
        return false;
      }
      if (locType == KR_SplinePath::SPAN_BEZIER2D && aNumTangents < 4)
      {
        KC_ERROR("Spline key %u in %s is a 2D Bezier key with %u parameters (4 needed)", k, aSource,
                 unsigned(aNumTangents));
        return false;
      }
      // One parameter is too few for TCB, Hermite and Bezier keys.
      if (aNumTangents < 2 && locType <= KR_SplinePath::SPAN_BEZIER)
        locSetSpanType(locKey, KR_SplinePath::SPAN_LINEAR);
      else if (locType == KR_SplinePath::SPAN_TCB && aNumTangents < 3)
        locSetSpanType(locKey, KR_SplinePath::SPAN_LINEAR);
      locPrevious = locKey[0];
    }
    return true;
  }
}

bool KR_SplinePath::Read(KC_ByteReader& aFile)
{
  Clear();
  uint32_t locLooping = 0, locMask = 0, locTangents = 0;
  if (!aFile.ReadF32(myTimeScaleValue) || !aFile.ReadU32(locLooping) || !aFile.ReadU32(myNumChannels) ||
      !aFile.ReadU32(locMask) || !aFile.ReadU32(locTangents) || !aFile.ReadU32(myNumKeys))
  {
    KC_ERROR("Spline record cut short in %s", aFile.GetSourceName());
    return false;
  }
  myIsLooping = locLooping != 0;
  myAnimatedChannels = uint16_t(locMask & 0xFFFF);
  myNumTangents = uint16_t(locTangents & 0xFFFF);
  // Evaluate fills arrays of MAX_CHANNELS floats and times are divided by the time scale, so both
  // are checked before anything is allocated.
  if (myNumChannels > MAX_CHANNELS || myNumTangents > MAX_TANGENTS || !std::isfinite(myTimeScaleValue) ||
      fabsf(myTimeScaleValue) <= 0.00000001f)
  {
    KC_ERROR("Spline record in %s has %u channels, %u tangents and time scale %g (at most %d channels and %d tangents)",
             aFile.GetSourceName(), myNumChannels, unsigned(myNumTangents), double(myTimeScaleValue),
             int(MAX_CHANNELS), int(MAX_TANGENTS));
    myNumChannels = 0;
    return false;
  }
  const int locAnimated = locBitCount(myAnimatedChannels, myNumChannels);
  const int locConstants = int(myNumChannels) - locAnimated;
  // Only the mask bits of existing channels count.
  myAnimatedChannels &= uint16_t((1u << myNumChannels) - 1);
  if (locAnimated > 0)
  {
    // Time and type, then for each animated channel its value and parameters: three animated
    // channels with two parameters each give 2 + 3 * 3 = 11 floats.
    myKeySizeInFloats = 2 + uint32_t(locAnimated) * (1 + myNumTangents);
    // Computed in 64 bits and compared with the bytes left before allocating, so a damaged key
    // count ends in an error and not in a wrapped size or a huge allocation.
    const uint64_t locBytes = uint64_t(myNumKeys) * myKeySizeInFloats * 4;
    const uint64_t locLeft = aFile.GetLeft();
    if (myNumKeys < 2 || locBytes > locLeft)
    {
      KC_ERROR("Spline record in %s has %u keys of %u floats; %u bytes are left", aFile.GetSourceName(),
               myNumKeys, myKeySizeInFloats, unsigned(locLeft));
      myNumKeys = 0;
      return false;
    }
    myKeys = new float[size_t(myNumKeys) * myKeySizeInFloats];
    // On a failure from here on, the path still owns the block, and the next Clear frees it.
    if (!aFile.ReadBytes(myKeys, uint32_t(locBytes)))
    {
      KC_ERROR("Spline keys cut short in %s", aFile.GetSourceName());
      return false;
    }
    if (!locCheckKeys(myKeys, myNumKeys, myKeySizeInFloats, myNumTangents, aFile.GetSourceName()))
      return false;
  }
  else
  {
    myKeySizeInFloats = 0;
    // A path with no animated channel carries exactly one key and no parameters, the same form
    // BuildFromPoints produces.
    if (myNumKeys != 1 || myNumTangents != 0)
    {
      KC_ERROR("Constant spline in %s has %u keys and %u tangents (1 and 0 expected)", aFile.GetSourceName(),
               myNumKeys, unsigned(myNumTangents));
      return false;
    }
  }
  if (locConstants > 0)
  {
    myConstantValues = new float[locConstants];
    if (!aFile.ReadBytes(myConstantValues, uint32_t(locConstants) * 4))
    {
      KC_ERROR("Spline constants cut short in %s", aFile.GetSourceName());
      return false;
    }
  }
  const uint32_t locKeyFloats = myKeys ? myNumKeys * myKeySizeInFloats : 0;
  bool locReused = false;
  // Blocks of fewer than 32 floats stay private. With five floats to a key, six keys (30 floats)
  // are kept and seven (35) are shared.
  if (ourShareKeys && locKeyFloats > 31)
  {
    // Comes after locCheckKeys, which may rewrite times and types. Once registered, a block must
    // not change: other paths may read it, and its hash was taken from these contents.
    myKeys = ShareKeys(myKeys, locKeyFloats, locReused);
    myFlags |= FLAG_SHARED_KEYS;
  }
  // A reused block adds no key bytes, since the path that registered it has counted them already.
  ourTotalBytes += 36 + (locReused ? 0 : int64_t(locKeyFloats) * 4);
  return true;
}

// Takes ownership of aBlock. When an equal block is registered, aBlock is deleted and the
// registered one returned, so the caller must go on with the result and not with its own pointer.
float* KR_SplinePath::ShareKeys(float* aBlock, uint32_t aNumFloats, bool& aReused)
{
  locKeyRegistry& locTheRegistry = locRegistry();
  // Hashed before locking, as the block still belongs to the caller alone.
  const uint32_t locHash = locHashBlock(aBlock, aNumFloats);
  std::lock_guard<std::mutex> locLock(locTheRegistry.myMutex);
  // A reference to the map's slot, so the list made below is stored in the map by the assignment
  // itself.
  KC_GrowingArray<locSharedKeys>*& locListSlot = locTheRegistry.myByHash[locHash];
  if (!locListSlot)
    locListSlot = new KC_GrowingArray<locSharedKeys>(1, 4, false);
  KC_GrowingArray<locSharedKeys>& locList = *locListSlot;
  for (locSharedKeys& locEntry : locList)
    if (locEntry.myNumFloats == aNumFloats && memcmp(locEntry.myData, aBlock, size_t(aNumFloats) * 4) == 0)
    {
      ++locEntry.myRefCount;
      delete[] aBlock;
      aReused = true;
      return locEntry.myData;
    }
  // Starts with one reference, that of the path now being read.
  locList.Add(locSharedKeys{1, aNumFloats, aBlock});
  locTheRegistry.myByAddress[aBlock] = locHash;
  aReused = false;
  return aBlock;
}

bool KR_SplinePath::AddRefSharedKeys(const float* aBlock)
{
  return locWithShared(aBlock, [](locKeyRegistry&, locSharedKeys& anEntry, KC_GrowingArray<locSharedKeys>&) {
    ++anEntry.myRefCount;
  });
}

void KR_SplinePath::ReleaseSharedKeys(const float* aBlock)
{
  // Lowers the count and, at 0, removes the block from both maps. The caller must drop its
  // pointer, since the memory may be gone on return.
  locWithShared(aBlock, [aBlock](locKeyRegistry& aRegistry, locSharedKeys& anEntry, KC_GrowingArray<locSharedKeys>& aList) {
    if (--anEntry.myRefCount > 0)
      return;
    uint32_t locHash = 0;
    // Fetched before the address entry is removed, because an emptied list also has to leave the
    // hash map.
    aRegistry.myByAddress.Find(aBlock, locHash);
    delete[] anEntry.myData;
    // The entry's index follows from its place in the list's storage. Another entry may move into
    // that place, so anEntry must not be used after this.
    aList.RemoveCyclicAtIndex(int(&anEntry - aList.GetBuffer()));
    aRegistry.myByAddress.Remove(aBlock);
    if (aList.Count() == 0)
    {
      // aList is unusable from here on; only its hash is needed to remove the map entry.
      delete &aList;
      aRegistry.myByHash.Remove(locHash);
    }
  });
}

// Returns seconds: key time 0.5 at a time scale of 0.25 is second 2. An index out of range, or a
// path without keys, gives -1.
float KR_SplinePath::GetKeyTime(int anIndex) const
{
  if (!myKeys || anIndex < 0 || uint32_t(anIndex) >= myNumKeys)
    return -1.0f;
  return myKeys[size_t(anIndex) * myKeySizeInFloats] / myTimeScaleValue;
}

float KR_SplinePath::GetStartTime() const
{
  // A path whose channels are all constant has no key block, so BuildFromPoints remembers the
  // first point's time for it.
  const float locFirst = myKeys && myNumKeys > 0 ? myKeys[0] : myFirstPointTime;
  return locFirst / myTimeScaleValue;
}

void KR_SplinePath::GetKeyValues(int anIndex, float* someValues) const
{
  // Position and rotation default to 0 and scale to 1. This branch writes MAX_CHANNELS floats
  // whatever the path's channel count, so the caller's array must have room for them.
  static const float locDefaults[MAX_CHANNELS] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  if (!myKeys || anIndex < 0 || uint32_t(anIndex) >= myNumKeys)
  {
    memcpy(someValues, locDefaults, sizeof(locDefaults));
    return;
  }
  const float* locKey = myKeys + size_t(anIndex) * myKeySizeInFloats;
  for (int c = 0, a = 0, k = 0; c < int(myNumChannels); ++c)
  {
    // Animated and constant channels are packed separately, each with its own counter. With mask
    // 101 in binary and three channels, channel 0 reads animated slot 0, channel 1 constant 0 and
    // channel 2 animated slot 1.
    if (myAnimatedChannels & (1u << c))
      someValues[c] = locKey[2 + a++ * (1 + myNumTangents)];
    else
      someValues[c] = myConstantValues ? myConstantValues[k++] : 0.0f;
  }
}

void KR_SplinePath::EvaluatePosition(float aTime, KC_Vector3f& aPosition) const
{
  // Starts at zero because Evaluate writes only the channels the path has.
  float locValues[MAX_CHANNELS] = {};
  Evaluate(aTime, locValues);
  aPosition.Set(locValues[0], locValues[1], locValues[2]);
}

// ---- Compressing points --------------------------------------------------------------------------

namespace
{
  // Parameters per channel the points' span types need: 4 for 2D Bezier,
  // 3 for TCB, 2 for Hermite and Bezier, none for the rest.
  uint16_t locTangentsNeeded(const KR_SplinePoint* somePoints, unsigned aCount)
  {
    bool locAny5 = false, locAny0 = false, locAny12 = false;
    for (unsigned p = 0; p < aCount; ++p)
    {
      locAny5 = locAny5 || somePoints[p].myType == KR_SplinePath::SPAN_BEZIER2D;
      locAny0 = locAny0 || somePoints[p].myType == KR_SplinePath::SPAN_TCB;
      locAny12 = locAny12 || somePoints[p].myType == KR_SplinePath::SPAN_HERMITE ||
                 somePoints[p].myType == KR_SplinePath::SPAN_BEZIER;
    }
    // Keys have one common size, so the most demanding type decides for the whole path: a single
    // TCB point among linear ones gives each key three parameters per channel.
    return locAny5 ? 4 : (locAny0 ? 3 : (locAny12 ? 2 : 0));
  }

  // The channels whose value changes between some two points.
  uint16_t locAnimatedMask(const KR_SplinePoint* somePoints, unsigned aCount, unsigned aNumChannels)
  {
    // Values are compared exactly, so the smallest change makes a channel animated. A single point
    // has no neighbour and gives an empty mask.
    uint16_t locMask = 0;
    for (unsigned c = 0; c < aNumChannels; ++c)
      for (unsigned p = 1; p < aCount; ++p)
        if (somePoints[p].myValues[c] != somePoints[p - 1].myValues[c])
        {
          locMask |= uint16_t(1u << c);
          break;
        }
    return locMask;
  }

  // One point's key: time (1 for the last), span type, then per animated
  // channel its value and parameters.
  void locWriteKey(float* aKey, const KR_SplinePoint& aPoint, bool aLast, uint16_t anAnimatedMask,
                   unsigned aNumChannels, unsigned aNumTangents)
  {
    aKey[0] = aLast ? 1.0f : aPoint.myTime;
    locSetSpanType(aKey, aPoint.myType);
    float* locSlot = aKey + 2;
    for (unsigned c = 0; c < aNumChannels; ++c)
    {
      if (!(anAnimatedMask & (1u << c)))
        continue;
      locSlot[0] = aPoint.myValues[c];
      float* locParams = locSlot + 1;
      if (aPoint.myType == KR_SplinePath::SPAN_TCB)
      {
        locParams[0] = aPoint.myTCBTensions[c];
        locParams[1] = aPoint.myTCBContinuities[c];
        locParams[2] = aPoint.myTCBBiases[c];
      }
      else if (aPoint.myType == KR_SplinePath::SPAN_BEZIER2D)
      {
        // Incoming time and value offsets, outgoing time and value offsets.
        const float locOffsets[4] = {aPoint.myTCBTensions[c], aPoint.myTCBContinuities[c], aPoint.myTCBBiases[c],
                                     aPoint.myTangents[c]};
        for (int i = 0; i < 4; ++i)
        {
          KC_ASSERT(KC_Misc::SanityCheckFloat(locOffsets[i]) && "KC_Misc::SanityCheckFloat(keyDat[i])");
          // This order is what the readers expect: InTangent and EvaluateBezier2D take the
          // incoming pair from the first two places after the value, and the outgoing pair from
          // the next two.
          locParams[i] = locOffsets[i];
        }
      }
      else if (aNumTangents > 0)
      {
        // Incoming tangent first, outgoing second, matching InTangent and OutTangent. Linear and
        // stepped points come through here too when another point's type made room for parameters.
        locParams[0] = aPoint.myTangents[c];
        if (aNumTangents > 1)
          locParams[1] = aPoint.myTangent2s[c];
      }
      // Advances by the common slot size even if this type filled fewer places; the unused ones
      // keep the zeros the block was created with.
      locSlot += 1 + aNumTangents;
    }
  }
}

// Point times are stored unscaled and the last one is forced to 1, so they must already be on the
// key time scale. The time scale value is left as it was, and SetLength can set the duration. The
// result is 0 on each path.
int KR_SplinePath::BuildFromPoints(const KR_SplinePoint* somePoints, unsigned aCount, unsigned aNumChannels)
{
  Clear();
  myNumKeys = 0;
  myKeySizeInFloats = 0;
  myAnimatedChannels = 0;
  myNumTangents = 0;
  myNumChannels = aNumChannels > unsigned(MAX_CHANNELS) ? unsigned(MAX_CHANNELS) : aNumChannels;
  if (!somePoints || aCount == 0)
    return 0;
  myFirstPointTime = somePoints[0].myTime;
  myNumTangents = locTangentsNeeded(somePoints, aCount);
  myAnimatedChannels = locAnimatedMask(somePoints, aCount, myNumChannels);
  const int locAnimated = locBitCount(myAnimatedChannels, myNumChannels);
  const int locConstants = int(myNumChannels) - locAnimated;
  if (locConstants > 0)
  {
    myConstantValues = new float[locConstants];
    // Any point would do as the source, since the value of an unanimated channel is the same in
    // all of them.
    for (unsigned c = 0, k = 0; c < myNumChannels; ++c)
      if (!(myAnimatedChannels & (1u << c)))
        myConstantValues[k++] = somePoints[0].myValues[c];
  }
  if (locAnimated == 0)
  {
    myNumKeys = 1;
    myNumTangents = 0;
    return 0;
  }
  myKeySizeInFloats = 2 + uint32_t(locAnimated) * (1 + myNumTangents);
  myNumKeys = aCount;
  myKeys = new float[size_t(aCount) * myKeySizeInFloats]();
  for (unsigned p = 0; p < aCount; ++p)
    locWriteKey(myKeys + size_t(p) * myKeySizeInFloats, somePoints[p], p + 1 == aCount, myAnimatedChannels,
                myNumChannels, myNumTangents);
  return 0;
}

// ---- Key reduction -------------------------------------------------------------------------------

namespace
{
  // What a key may be off by before it is needed.
  struct ReduceTolerances
  {
    // Used by channel index: 0 to 2 are held to myPos, 3 to 5 to myRot and the rest to myScale.
    float myPos, myRot, myScale;
    const KR_SplinePath* const* myCameras;
    int myNumCameras;
    float myReferenceDistance;
  };

  // a. The window for key i: the three kept keys before it (the first key
  // when fewer) and the three after it (the last key when fewer).
  void locFillWindow(float* someWindowKeys, const float* someKeys, const KC_GrowingArray<uint8_t>& someRemoved,
                     uint32_t i, uint32_t aNumKeys, size_t aKeySize)
  {
    // Walks back over removed keys and fills the window from its newest place to its oldest. For
    // key 5 with key 3 removed it finds 4, 2 and 1, stored as 1, 2, 4. For key 2 it stores 0, 0,
    // 1; the repeated key makes a span of zero length that the search steps over.
    uint32_t locBefore[3];
    int32_t locWalk = int32_t(i) - 1;
    for (int s = 2; s >= 0; --s)
    {
      while (locWalk > 0 && someRemoved[uint32_t(locWalk)])
        --locWalk;
      locBefore[s] = uint32_t(locWalk < 0 ? 0 : locWalk);
      if (locWalk > 0)
        --locWalk;
    }
    for (int s = 0; s < 3; ++s)
      memcpy(someWindowKeys + size_t(s) * aKeySize, someKeys + locBefore[s] * aKeySize, aKeySize * 4);
    for (int s = 0; s < 3; ++s)
    {
      // Removal flags need no check here, because keys are judged in rising order and those after
      // i are still undecided.
      const uint32_t locAfter = std::min<uint32_t>(i + 1 + uint32_t(s), aNumKeys - 1);
      memcpy(someWindowKeys + size_t(3 + s) * aKeySize, someKeys + locAfter * aKeySize, aKeySize * 4);
    }
  }

  // The tolerance scale at aSeconds: the nearest camera's distance from the
  // position over the reference distance (1 without cameras in use).
  float locCameraScale(const ReduceTolerances& aTolerances, const float* somePosition, float aSeconds)
  {
    if (!aTolerances.myCameras || aTolerances.myNumCameras <= 0)
      return 1.0f;
    const KC_Vector3f locHere(somePosition[0], somePosition[1], somePosition[2]);
    float locNearest = -1.0f;
    for (int c = 0; c < aTolerances.myNumCameras; ++c)
    {
      const KR_SplinePath* locCamera = aTolerances.myCameras[c];
      // A camera counts only while its own motion runs, from its start time up to but not
      // including its length.
      if (!locCamera || aSeconds < locCamera->GetStartTime() || aSeconds >= locCamera->GetLength())
        continue;
      KC_Matrix44 locMatrix;
      locCamera->EvaluateMatrix(aSeconds, locMatrix);
      const KC_Vector3f locCameraAt(locMatrix.myM[3][0], locMatrix.myM[3][1], locMatrix.myM[3][2]);
      const float locDistance = (locHere - locCameraAt).Length();
      if (locNearest < 0.0f || locDistance < locNearest)
        locNearest = locDistance;
    }
    // No camera was running at this time, so the tolerances apply unscaled.
    if (locNearest < 0.0f)
      return 1.0f;
    // Closer cameras demand more accuracy: at distance 50 with a reference of 100 the tolerances
    // are halved. A reference of 0 or less gives scale 0, so the slightest deviation keeps the
    // key.
    return aTolerances.myReferenceDistance > 0.0f ? locNearest / aTolerances.myReferenceDistance : 0.0f;
  }

  // b. to d. Five samples around the key at normalised times aPrevious,
  // aTime, aNext: the key is needed where the curve without it (aWindow,
  // valid before aWindowEnd) strays past a channel's tolerance.
  bool locKeyNeeded(const KR_SplinePath& aPath, const KR_SplinePath& aWindow, float aWindowEnd, float aPrevious,
                    float aTime, float aNext, float aTimeScale, const ReduceTolerances& aTolerances)
  {
    const uint32_t locChannels = uint32_t(aPath.GetNumChannels());
    for (int v2 = -2; v2 <= 2; ++v2)
    {
      // The steps -1, -0.5, 0, 0.5 and 1 run from the previous key over this one to the next. For
      // keys at 0.2, 0.4 and 0.6 the samples lie at 0.2, 0.3, 0.4, 0.5 and 0.6.
      const float locV = float(v2) * 0.5f;
      const float locNormalised = locV < 0.0f ? (locV + 1.0f) * aTime - locV * aPrevious
                                              : (1.0f - locV) * aTime + locV * aNext;
      // Evaluate expects seconds and applies the time scale itself.
      const float locSeconds = locNormalised / aTimeScale;
      float locTrue[KR_SplinePath::MAX_CHANNELS] = {}, locWindowed[KR_SplinePath::MAX_CHANNELS] = {};
      aPath.Evaluate(locSeconds, locTrue);
      // From its last key on, the window has no curve to compare, which happens when the keys
      // after this one share a time. The extreme value then exceeds any ordinary tolerance and the
      // key is kept.
      if (aWindowEnd > locNormalised)
        aWindow.Evaluate(locSeconds, locWindowed);
      else
        for (float& locValue : locWindowed)
          locValue = -1000000000.0f;
      const float locScale = locCameraScale(aTolerances, locTrue, locSeconds);
      for (uint32_t c = 0; c < locChannels; ++c)
      {
        const float locTolerance =
          (c < 3 ? aTolerances.myPos : (c < 6 ? aTolerances.myRot : aTolerances.myScale)) * locScale;
        if (fabsf(locWindowed[c] - locTrue[c]) > locTolerance)
          return true;
      }
    }
    return false;
  }

  // The keys not removed, in a new block of *aKeptOut keys.
  float* locCompactKeys(const float* someKeys, const KC_GrowingArray<uint8_t>& someRemoved, uint32_t aNumKeys,
                        size_t aKeySize, uint32_t* aKeptOut)
  {
    // Counts first so that the new block has exactly the size of the surviving keys; their order
    // is unchanged.
    uint32_t locKept = 0;
    for (uint32_t k = 0; k < aNumKeys; ++k)
      locKept += someRemoved[k] ? 0 : 1;
    float* locNewKeys = new float[size_t(locKept) * aKeySize];
    float* locWrite = locNewKeys;
    for (uint32_t k = 0; k < aNumKeys; ++k)
      if (!someRemoved[k])
      {
        memcpy(locWrite, someKeys + k * aKeySize, aKeySize * 4);
        locWrite += aKeySize;
      }
    KC_ASSERT(uint32_t((locWrite - locNewKeys) / aKeySize) == locKept &&
              "(writePos - tempKeys) / myKeySizeInFloats == numKeys");
    *aKeptOut = locKept;
    return locNewKeys;
  }
}

// Judges each inner key by comparing the full curve with one that lacks the key. A key goes only
// if the deviation stays within tolerance and the time since the last kept key is below aMaxGap.
// That gap is in key time, where the whole path spans 1, not in seconds. A path without keys has
// nothing to reduce and succeeds.
bool KR_SplinePath::ReduceKeys(float aPosTolerance, float aRotTolerance, float aScaleTolerance, float aMaxGap,
                               const KR_SplinePath* const* someCameraMotions, int aNumCameras,
                               float aReferenceDistance)
{
  if (!myKeys || myNumKeys < 2 || myKeySizeInFloats == 0)
    return true;
  const size_t locKeySize = myKeySizeInFloats;
  // The curve as it would be without key i: three kept keys before it, three after.
  enum { WINDOW = 6 };
  // A complete path in its own right, so the ordinary Evaluate computes the comparison curve and
  // its destructor frees the keys and constants given to it below.
  KR_SplinePath locWindow;
  locWindow.myTimeScaleValue = myTimeScaleValue;
  locWindow.myKeySizeInFloats = myKeySizeInFloats;
  locWindow.myNumChannels = myNumChannels;
  locWindow.myAnimatedChannels = myAnimatedChannels;
  locWindow.myNumTangents = myNumTangents;
  // Without looping, a time past the end holds the last key and does not wrap round to the
  // window's start.
  locWindow.myIsLooping = 0;
  locWindow.myNumKeys = WINDOW;
  locWindow.myKeys = new float[WINDOW * locKeySize];
  const int locConstants = int(myNumChannels) - locBitCount(myAnimatedChannels, myNumChannels);
  if (myConstantValues && locConstants > 0)
  {
    // A copy and not the same pointer, because both paths delete their constants.
    locWindow.myConstantValues = new float[locConstants];
    memcpy(locWindow.myConstantValues, myConstantValues, size_t(locConstants) * 4);
  }
  KC_GrowingArray<uint8_t> locIsRemoved(int(myNumKeys), 1024, false);
  if (myNumKeys > 0)
    locIsRemoved.Add(uint8_t(0), int(myNumKeys));
  const ReduceTolerances locTolerances{aPosTolerance,     aRotTolerance, aScaleTolerance,
                                       someCameraMotions, aNumCameras,   aReferenceDistance};
  auto locTime = [&](uint32_t aKey) { return myKeys[aKey * locKeySize]; };
  // The first two and last three keys are never candidates: of ten keys, 2 to 6 are tried, and a
  // path of five or fewer keeps them all.
  for (uint32_t i = 2; i + 3 < myNumKeys; ++i)
  {
    locFillWindow(locWindow.myKeys, myKeys, locIsRemoved, i, myNumKeys, locKeySize);
    const float locWindowEnd = locWindow.myKeys[5 * locKeySize];
    // This path still holds its original keys during the loop, so each decision is measured
    // against the original curve and errors of earlier removals do not add up unseen.
    const bool locNeeded = locKeyNeeded(*this, locWindow, locWindowEnd, locTime(i - 1), locTime(i), locTime(i + 1),
                                        myTimeScaleValue, locTolerances);
    // e.
    if (!locNeeded && locTime(i) - locWindow.myKeys[2 * locKeySize] < aMaxGap)
      locIsRemoved[i] = 1;
  }
  uint32_t locKept = 0;
  // Copies the survivors before the old block is let go. The result is always a private block, so
  // other paths that share the old one keep their full set of keys.
  float* locNewKeys = locCompactKeys(myKeys, locIsRemoved, myNumKeys, locKeySize, &locKept);
  if (myFlags & FLAG_SHARED_KEYS)
    ReleaseSharedKeys(myKeys);
  else
    delete[] myKeys;
  myFlags &= uint8_t(~FLAG_SHARED_KEYS);
  myKeys = locNewKeys;
  myNumKeys = locKept;
  return true;
}

// aSlot is the float index of a channel's value inside a key.
float KR_SplinePath::OutTangent(const float* aKeyK, const float* aKeyP, const float* aKeyNext, int aSlot) const
{
  const float locT0 = aKeyK[0];
  const float locT1 = aKeyNext[0];
  const float locV0 = aKeyK[aSlot];
  const float locV1 = aKeyNext[aSlot];
  // The span's share of the time between the two neighbours, which evens out unequal key spacing:
  // for keys at 0, 0.2 and 0.6 it is 0.4 / 0.6, about 0.67. At the first key there is no neighbour
  // before it and the factor is 1.
  const float locR = aKeyP && (locT1 - aKeyP[0]) != 0.0f ? (locT1 - locT0) / (locT1 - aKeyP[0]) : 1.0f;
  switch (locSpanType(aKeyK))
  {
    case SPAN_TCB:
    {
      // Tension, continuity and bias weigh the change before the key against the change after it.
      // With all three at 0 both weights are 1, and the tangent is the factor times the difference
      // between the two neighbours' values.
      const float locT = aKeyK[aSlot + 1], locC = aKeyK[aSlot + 2], locB = aKeyK[aSlot + 3];
      const float locA = (1 - locT) * (1 + locC) * (1 + locB);
      const float locBB = (1 - locT) * (1 - locC) * (1 - locB);
      return aKeyP ? locR * (locA * (locV0 - aKeyP[aSlot]) + locBB * (locV1 - locV0)) : locBB * (locV1 - locV0);
    }
    case SPAN_HERMITE:
    case SPAN_BEZIER: return aKeyK[aSlot + 2] * (aKeyP ? locR : 1.0f);
    // The start key may be linear while the span is cubic, as the span follows its end key's type.
    // It then acts like a TCB key with zero parameters.
    case SPAN_LINEAR: return aKeyP ? locR * ((locV0 - aKeyP[aSlot]) + (locV1 - locV0)) : locV1 - locV0;
    case SPAN_BEZIER2D:
    {
      const float locTime = aKeyK[aSlot + 3], locValue = aKeyK[aSlot + 4];
      // Slope of the outgoing handle, scaled to the span: offsets of 0.1 in time and 0.5 in value
      // over a span of 0.4 give 2. For a handle with almost no time offset a fixed large factor
      // replaces the division.
      return fabsf(locTime) > 0.00001f ? (locT1 - locT0) * locValue / locTime : (locT1 - locT0) * locValue * 100000.0f;
    }
    default: return 0.0f;
  }
}

// Mirror image of OutTangent for the span's end: aKeyK1 is the end key, aKeyK the start key and
// aKeyQ the one after the end, or null at the last key.
float KR_SplinePath::InTangent(const float* aKeyK1, const float* aKeyK, const float* aKeyQ, int aSlot) const
{
  const float locT0 = aKeyK[0];
  const float locT1 = aKeyK1[0];
  const float locV0 = aKeyK[aSlot];
  const float locV1 = aKeyK1[aSlot];
  // For a span from 0.2 to 0.6 followed by a key at 0.7 this is 0.4 / 0.5 = 0.8.
  const float locR = aKeyQ && (aKeyQ[0] - locT0) != 0.0f ? (locT1 - locT0) / (aKeyQ[0] - locT0) : 1.0f;
  switch (locSpanType(aKeyK1))
  {
    case SPAN_TCB:
    {
      const float locT = aKeyK1[aSlot + 1], locC = aKeyK1[aSlot + 2], locB = aKeyK1[aSlot + 3];
      // The continuity signs are opposite to those in OutTangent, so a nonzero continuity makes
      // the incoming and outgoing tangents differ and puts a corner at the key.
      const float locA = (1 - locT) * (1 - locC) * (1 + locB);
      const float locBB = (1 - locT) * (1 + locC) * (1 - locB);
      return aKeyQ ? locR * (locBB * (aKeyQ[aSlot] - locV1) + locA * (locV1 - locV0)) : locA * (locV1 - locV0);
    }
    case SPAN_HERMITE:
    // Reads the first parameter, the incoming tangent; OutTangent reads the second.
    case SPAN_BEZIER: return aKeyK1[aSlot + 1] * (aKeyQ ? locR : 1.0f);
    case SPAN_LINEAR: return aKeyQ ? locR * ((aKeyQ[aSlot] - locV1) + (locV1 - locV0)) : locV1 - locV0;
    case SPAN_BEZIER2D:
    {
      const float locTime = aKeyK1[aSlot + 1], locValue = aKeyK1[aSlot + 2];
      return fabsf(locTime) > 0.00001f ? (locT1 - locT0) * locValue / locTime : (locT1 - locT0) * locValue * 100000.0f;
    }
    default: return 0.0f;
  }
}

// Here time is itself a Bezier curve of the parameter u, so the method first searches for the u
// whose time is aTime and then evaluates the value curve at that u.
float KR_SplinePath::EvaluateBezier2D(const float* aKey0, const float* aKey1, int aSlot, float aTime) const
{
  const float locT0 = aKey0[0], locT1 = aKey1[0];
  const bool locFrom2D = locSpanType(aKey0) == SPAN_BEZIER2D;
  const float locX0 = locT0;
  // Handle offsets are stored in seconds and scaled to key time. A start key of another type has
  // no handle time, and its control point goes a third of the way into the span.
  const float locX1 = locFrom2D ? locT0 + aKey0[aSlot + 3] * myTimeScaleValue : locT0 + (locT1 - locT0) * 0.33333334f;
  const float locX2 = locT1 + aKey1[aSlot + 1] * myTimeScaleValue;
  const float locX3 = locT1;
  auto locCubic = [](float a, float b, float c, float d, float u) {
    const float locV = 1.0f - u;
    return locV * locV * locV * a + 3 * locV * locV * u * b + 3 * locV * u * u * c + u * u * u * d;
  };
  // Halves the interval around u, which relies on time rising along the curve. The interval after
  // 14 halvings is 1/16384, below 0.0001, so the search ends long before the 64 passes are used
  // up.
  float locLow = 0.0f, locHigh = 1.0f, locU = 0.5f;
  for (int i = 0; i < 64; ++i)
  {
    locU = 0.5f * (locLow + locHigh);
    const float locX = locCubic(locX0, locX1, locX2, locX3, locU);
    if (fabsf(aTime - locX) <= 0.00001f || locHigh - locLow <= 0.0001f)
      break;
    if (locX > aTime)
      locHigh = locU;
    else
      locLow = locU;
  }
  const float locV0 = aKey0[aSlot], locV1 = aKey1[aSlot];
  // Without a 2D handle, the start key's second parameter serves as tangent; a third of a cubic
  // tangent is the matching Bezier control offset.
  const float locY1 = locFrom2D ? locV0 + aKey0[aSlot + 4] : locV0 + aKey0[aSlot + 2] * 0.33333334f;
  const float locY2 = locV1 + aKey1[aSlot + 2];
  return locCubic(locV0, locY1, locY2, locV1, locU);
}

namespace
{
  // The key that starts the span holding aTime (keys of aKeySize floats,
  // the time first): halving steps while more than four keys are left, then
  // key by key; never the last key.
  inline uint32_t locFindSpan(const float* someKeys, uint32_t aNumKeys, uint32_t aKeySize, float aTime)
  {
    uint32_t locK = 0;
    uint32_t locN = aNumKeys;
    while (locN > 4)
    {
      locN /= 2;
      // Jumps only when the key after the landing place has been reached as well, so it cannot
      // overshoot. For ten keys at 0, 0.1 and so on to 0.8, then 1, time 0.65 jumps to key 5, and
      // the second loop steps on to key 6.
      if (locK + locN + 1 < aNumKeys && aTime >= someKeys[size_t(locK + locN + 1) * aKeySize])
        locK += locN;
    }
    // The bound stops at the last key but one, so the caller can read the key after the result.
    while (locK + 2 < aNumKeys && aTime >= someKeys[size_t(locK + 1) * aKeySize])
      ++locK;
    return locK;
  }
}

void KR_SplinePath::Evaluate(float aTime, float* someValuesOut) const
{
  float locAnimated[MAX_CHANNELS] = {};
  if (myKeys && myNumKeys >= 2)
  {
    // From seconds to key time: second 5 of a 4-second path is 1.25, which a looping path turns
    // into 0.25 below, while one that does not loop holds its last key.
    float locT = aTime * myTimeScaleValue;
    const float* locFirst = myKeys;
    const float* locLast = myKeys + size_t(myNumKeys - 1) * myKeySizeInFloats;
    const float* locFixed = nullptr;
    if (locT >= 1.0f)
    {
      if (!myIsLooping)
        locFixed = locLast;
      else
        locT -= floorf(locT);
    }
    // Times before the first key hold that key, in looping paths too; negative times are not
    // wrapped.
    if (!locFixed && locT < locFirst[0])
      locFixed = locFirst;
    if (!locFixed && locT >= 1.0f)
      locFixed = locLast;
    if (locFixed)
    {
      // Only the values are copied; the stride steps over each channel's parameters.
      for (int c = 0, a = 0; c < int(myNumChannels); ++c)
        if (myAnimatedChannels & (1u << c))
          locAnimated[a] = locFixed[2 + a * (1 + myNumTangents)], ++a;
    }
    else
    {
      const uint32_t locK = locFindSpan(myKeys, myNumKeys, myKeySizeInFloats, locT);
      const float* locKey0 = myKeys + size_t(locK) * myKeySizeInFloats;
      const float* locKey1 = locKey0 + myKeySizeInFloats;
      // The outer neighbours only shape the tangents. At either end of the path one is missing and
      // passed as null, also in a looping path, so tangents do not reach across the loop point.
      const float* locKeyP = locK > 0 ? locKey0 - myKeySizeInFloats : nullptr;
      const float* locKeyQ = locK + 2 < myNumKeys ? locKey1 + myKeySizeInFloats : nullptr;
      const float locSpan = locKey1[0] - locKey0[0];
      // Keys with equal times would divide by zero; such a span evaluates at its start.
      const float locS = locSpan > 0.0f ? (locT - locKey0[0]) / locSpan : 0.0f;
      // The end key's type decides how the span is blended. The start key's own type matters only
      // for its outgoing tangent or handle.
      const int locType = locSpanType(locKey1);
      const int locCount = locBitCount(myAnimatedChannels, myNumChannels);
      for (int a = 0; a < locCount; ++a)
      {
        const int locSlot = 2 + a * (1 + myNumTangents);
        const float locV0 = locKey0[locSlot], locV1 = locKey1[locSlot];
        float locValue = locV0;
        switch (locType)
        {
          case SPAN_TCB:
          case SPAN_HERMITE:
          case SPAN_BEZIER:
          {
            // Cubic Hermite weights for the two values and two tangents. Halfway, at 0.5, the
            // values weigh 0.5 each and the tangents 0.125 and -0.125.
            const float locH2 = 3 * locS * locS - 2 * locS * locS * locS;
            const float locH1 = 1 - locH2;
            const float locH4 = locS * locS * locS - locS * locS;
            const float locH3 = locH4 - locS * locS + locS;
            locValue = locH1 * locV0 + locH2 * locV1 + locH3 * OutTangent(locKey0, locKeyP, locKey1, locSlot) +
                       locH4 * InTangent(locKey1, locKey0, locKeyQ, locSlot);
            break;
          }
          case SPAN_LINEAR: locValue = locV0 + locS * (locV1 - locV0); break;
          // Holds the start value for the whole span; the new value appears when the next span
          // begins.
          case SPAN_STEPPED: locValue = locV0; break;
          case SPAN_BEZIER2D: locValue = EvaluateBezier2D(locKey0, locKey1, locSlot, locT); break;
          default: KC_ASSERT(0); break;
        }
        locAnimated[a] = locValue;
      }
    }
  }
  // The constants stand for the channels outside the mask only; an animated channel
  // whose keys are missing reads 0.
  for (int c = 0, a = 0, k = 0; c < int(myNumChannels); ++c)
  {
    if (myAnimatedChannels & (1u << c))
      someValuesOut[c] = locAnimated[a++];
    else
      someValuesOut[c] = myConstantValues ? myConstantValues[k++] : 0.0f;
  }
}

void KR_SplinePath::EvaluateMatrix(float aTime, KC_Matrix44& aMatrix) const
{
  // Evaluate overwrites only the channels the path has, so a six-channel path keeps the scale of 1
  // given here.
  float locValues[MAX_CHANNELS] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  Evaluate(aTime, locValues);
  // Channels 3 to 5 are angles in radians.
  const float locCH = cosf(locValues[3]), locSH = sinf(locValues[3]);
  const float locCP = cosf(locValues[4]), locSP = sinf(locValues[4]);
  const float locCB = cosf(locValues[5]), locSB = sinf(locValues[5]);
  float locScale[3] = {1, 1, 1};
  // Scale is used only with exactly nine channels; a path of seven or eight is drawn unscaled.
  if (myNumChannels == 9)
    locScale[0] = locValues[6], locScale[1] = locValues[7], locScale[2] = locValues[8];
  // Zero angles give the identity. Channel 3 alone at a quarter turn gives the rows (0, 0, -1),
  // (0, 1, 0) and (1, 0, 0).
  const float locRows[3][3] = {{locSP * locSH * locSB + locCB * locCH, locCP * locSB, locSP * locCH * locSB - locCB * locSH},
                               {locSP * locCB * locSH - locCH * locSB, locCP * locCB, locSP * locCB * locCH + locSH * locSB},
                               {locCP * locSH, -locSP, locCP * locCH}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      aMatrix.myM[r][c] = locRows[r][c] * locScale[r];
  // The position goes into the fourth row, where locCameraScale reads it. The fourth column is not
  // written and keeps what the matrix held before.
  aMatrix.myM[3][0] = locValues[0];
  aMatrix.myM[3][1] = locValues[1];
  aMatrix.myM[3][2] = locValues[2];
}
