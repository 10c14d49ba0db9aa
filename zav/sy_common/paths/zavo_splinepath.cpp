/*
 * Reads LWMO motion files and plays them back as up to nine channels: position in 0 to 2, rotation
 * in 3 to 5 and scale in 6 to 8. Loading parses the channels one by one, merges them into common
 * records, scales the key times to 0 to 1 and packs the result into myConstants and myKeys.
 * Evaluate maps a time into that range through myTimeScale, finds the surrounding keys and
 * interpolates; the getters arrange its output. Paths from GetSplinePath are shared through a
 * registry and given back with Release, while those from Create belong to the caller.
 */
#include "zavo_splinepath.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kf_file.h"

#include <cmath>
#include <cstring>
#include <vector>

// One key time during loading, with a value and a second value for each channel. ReadKeyLines
// fills the slots of one channel and MergeChannel gathers the others. It must stay plain data,
// because it is cleared with memset.
struct ZAVO_SplinePath::LoadRecord
{
  float myTime;
  float myValues[MAX_CHANNELS];
  float mySecondValues[MAX_CHANNELS];
  int mySpanType;
};

namespace
{
  typedef KC_HashMap<const char*, ZAVO_SplinePath*> SplineRegistry;
  // Null while no path is shared: GetSplinePath creates it on demand and Release deletes it with
  // its last entry.
  SplineRegistry* ourRegistry = nullptr;

  // The blank-separated words of a cleaned line.
  std::vector<KC_String> locWords(const char* aLine)
  {
    std::vector<KC_String> locOut;
    const char* locCursor = aLine;
    while (*locCursor)
    {
      while (*locCursor == ' ' || *locCursor == '\t')
        ++locCursor;
      const char* locStart = locCursor;
      while (*locCursor && *locCursor != ' ' && *locCursor != '\t')
        ++locCursor;
      // Trailing blanks leave an empty stretch here, which is not a word.
      if (locCursor > locStart)
        locOut.push_back(KC_String(locStart, int(locCursor - locStart)));
    }
    return locOut;
  }

  // A whole word that is a decimal integer.
  bool locParseInt(const char* aText, int& anOut)
  {
    // A sign is optional, but a sign alone is refused. The output is written only on success.
    const char* locCursor = aText;
    if (*locCursor == '-' || *locCursor == '+')
      ++locCursor;
    if (!*locCursor)
      return false;
    for (const char* c = locCursor; *c; ++c)
    {
      if (*c < '0' || *c > '9')
        return false;
    }
    // Nine digits reach at most 999999999, which fits an int. Leading zeros count towards the
    // limit.
    if (strlen(locCursor) > 9)
      return false;
    anOut = KC_AtoI(aText);
    return true;
  }

  // Stores the integer's bits unchanged in a float slot. Slot 1 of a key has to be read through
  // GetSpanType, as its value means nothing as a float.
  void locSetSpanType(float* aKey, int aType)
  {
    memcpy(&aKey[1], &aType, sizeof(aType));
  }

  // The result is false in each case, so a reader can report and return in one statement.
  bool locFail(const char* aPath, const char* aWhat)
  {
    KC_ERROR("Motion file '%s' is not a valid motion: %s", aPath, aWhat);
    return false;
  }

  // The duration answer of a refused file.
  float locBad(const char* aPath, const char* aWhat)
  {
    locFail(aPath, aWhat);
    return -1.0f;
  }
}

ZAVO_SplinePath::ZAVO_SplinePath()
  : myRefCount(SPLINEPATH_REFCOUNT_EXCLUSIVE), myTimeScale(1.0f), myKeySizeInFloats(0), myNumChannels(0),
    myAnimatedMask(0), myTangentFlag(0), myConstants(nullptr), myKeys(nullptr), myNumKeys(0), myLoopingFlag(1)
{
}

ZAVO_SplinePath::~ZAVO_SplinePath()
{
  // Release puts the count back to the exclusive value before it deletes, so deleting a shared
  // path directly trips this.
  KC_ASSERT(myRefCount == SPLINEPATH_REFCOUNT_EXCLUSIVE);
  Free();
}

// Returns the path to its state without data, in which Evaluate writes nothing. The time scale,
// loop flag and reference count are left alone.
void ZAVO_SplinePath::Free()
{
  delete[] myConstants;
  myConstants = nullptr;
  delete[] myKeys;
  myKeys = nullptr;
  myNumKeys = 0;
  myKeySizeInFloats = 0;
  myNumChannels = 0;
  myAnimatedMask = 0;
  myTangentFlag = 0;
}

// Makes different spellings of one path equal: Data\Cam.MOT becomes data/cam.mot. The output needs
// MAX_KEY_LENGTH + 1 characters, the last for the closing zero.
bool ZAVO_SplinePath::MakeKey(const char* aPath, char* anOut)
{
  if (!aPath)
    return false;
  int i = 0;
  for (; aPath[i] && i < MAX_KEY_LENGTH; ++i)
    anOut[i] = aPath[i] == '\\' ? '/' : KC_ToLowerAscii(aPath[i]);
  anOut[i] = 0;
  return true;
}

// Each successful call hands out one reference that needs its own Release. A failed load is not
// recorded, so a later call tries the file again.
ZAVO_SplinePath* ZAVO_SplinePath::GetSplinePath(const char* aPath)
{
  char locKey[MAX_KEY_LENGTH + 1];
  if (!MakeKey(aPath, locKey))
    return nullptr;
  if (ourRegistry)
  {
    ZAVO_SplinePath* locFound = nullptr;
    if (ourRegistry->Find(locKey, locFound) && locFound)
    {
      ++locFound->myRefCount;
      return locFound;
    }
  }
  // The file is opened under the caller's spelling, not under the normalized key.
  ZAVO_SplinePath* locPath = Create(aPath);
  if (!locPath)
    return nullptr;
  if (!ourRegistry)
    ourRegistry = new SplineRegistry(101);
  // Replaces the exclusive count of a newly created path with the caller's single reference.
  locPath->myRefCount = 1;
  (*ourRegistry)[locKey] = locPath;
  return locPath;
}

ZAVO_SplinePath* ZAVO_SplinePath::Create(const char* aPath)
{
  ZAVO_SplinePath* locPath = new ZAVO_SplinePath();
  // Only a negative result means failure: a file with one key at time 0 loads with duration 0.
  if (locPath->LoadFromFile(aPath) < 0.0f)
  {
    delete locPath;
    return nullptr;
  }
  return locPath;
}

int ZAVO_SplinePath::GetNumSharedPaths()
{
  return ourRegistry ? ourRegistry->Count() : 0;
}

void ZAVO_SplinePath::Release()
{
  KC_ASSERT(myRefCount >= 1);
  if (myRefCount < 1)
    return;
  if (--myRefCount > 0)
    return;
  // Removal goes by value, so no key is needed here. A shared path is expected to have exactly one
  // entry.
  const int locRemoved = ourRegistry ? ourRegistry->RemoveValue(this) : 0;
  if (locRemoved != 1)
  {
    KC_ERROR("numRemoved: %d", locRemoved);
    KC_ASSERT(locRemoved == 1);
  }
  if (ourRegistry && ourRegistry->Count() == 0)
  {
    delete ourRegistry;
    ourRegistry = nullptr;
  }
  // The destructor asserts this value. After the deletion no member may be touched, and the
  // caller's pointer is no longer valid.
  myRefCount = SPLINEPATH_REFCOUNT_EXCLUSIVE;
  delete this;
}

// Stretches playback without touching the keys, whose times lie in 0 to 1: 4 seconds give a scale
// of 0.25, so time 2 falls at 0.5. Zero or less gives a scale of 1. The path must be exclusive, as
// other holders would see the change too.
void ZAVO_SplinePath::SetDuration(float aSeconds)
{
  KC_ASSERT(myRefCount == SPLINEPATH_REFCOUNT_EXCLUSIVE);
  myTimeScale = aSeconds > 0.0f ? 1.0f / aSeconds : 1.0f;
}

// The channel's opening lines up to its key count, the count checked
// against what the rest of the file can hold.
bool ZAVO_SplinePath::ReadChannelHeader(KF_File& aFile, const char* aPath, int c, int& aNumKeys)
{
  KC_String locLine;
  int locNumber = -1;
  if (!aFile.ReadLine(locLine))
    return locFail(aPath, "file ends before a channel");
  const std::vector<KC_String> locChannel = locWords(locLine.GetString());
  // Channels must be numbered from 0 without gaps, because c is the caller's loop counter.
  if (locChannel.size() != 2 || strcmp(locChannel[0].GetString(), "Channel") != 0 ||
      !locParseInt(locChannel[1].GetString(), locNumber) || locNumber != c)
    return locFail(aPath, "bad Channel line");
  if (!aFile.ReadLine(locLine) || KC_StrCmpNoCase(locLine.GetString(), "{ Envelope") != 0)
    return locFail(aPath, "no envelope");
  int locNumKeys = 0;
  if (!aFile.ReadLine(locLine) || !locParseInt(locLine.GetString(), locNumKeys) || locNumKeys < 1 ||
      locNumKeys > MAX_KEYS)
    return locFail(aPath, "bad key count");
  // A key line holds "Key" and eight numbers, each after a blank: a count
  // that the rest of the file cannot hold is refused before room is made.
  const uint32_t locMinKeyLineBytes = 3 + 8 * 2;
  // The comparison keeps the unsigned subtraction from wrapping when the position is not below the
  // size.
  const uint32_t locLeft = aFile.GetSize() > aFile.GetPos() ? aFile.GetSize() - aFile.GetPos() : 0;
  // Widened to 64 bits so that the product cannot overflow. At 19 bytes a line, 10 declared keys
  // need at least 190 bytes. ReadChannel sizes its vector by this count afterwards.
  if ((uint64_t)locNumKeys * locMinKeyLineBytes > locLeft)
  {
    KC_ERROR("Motion file '%s' is not a valid motion: channel %d declares %d keys, but only %u bytes follow", aPath,
             c, locNumKeys, locLeft);
    return false;
  }
  aNumKeys = locNumKeys;
  return true;
}

// The channel's key lines: value, time, span type and second value of channel c.
bool ZAVO_SplinePath::ReadKeyLines(KF_File& aFile, const char* aPath, int c, std::vector<LoadRecord>& someKeys)
{
  KC_String locLine;
  const int locNumKeys = (int)someKeys.size();
  for (int k = 0; k < locNumKeys; ++k)
  {
    if (!aFile.ReadLine(locLine))
      return locFail(aPath, "file ends inside an envelope");
    // Word 1 is the value, 2 the time, 3 the span type and 7 the second value. Word 5 must be
    // zero, and words 4, 6 and 8 are not looked at.
    const std::vector<KC_String> locKey = locWords(locLine.GetString());
    if (locKey.size() != 9 || strcmp(locKey[0].GetString(), "Key") != 0)
      return locFail(aPath, "a key line needs eight numbers");
    int locSpan = 0;
    if (!locParseInt(locKey[3].GetString(), locSpan) || locSpan < SPAN_TCB || locSpan > SPAN_STEPPED)
      return locFail(aPath, "unsupported span type");
    if (KC_AtoF(locKey[5].GetString()) != 0.0)
      return locFail(aPath, "second span parameter is not 0");
    LoadRecord& locRecord = someKeys[(size_t)k];
    // Zeroes the slots of the other channels, which MergeChannel fills later.
    memset(&locRecord, 0, sizeof(locRecord));
    locRecord.myValues[c] = (float)KC_AtoF(locKey[1].GetString());
    float locTime = (float)KC_AtoF(locKey[2].GetString());
    locRecord.myTime = locTime < 0.0f ? 0.0f : locTime;
    locRecord.mySpanType = locSpan;
    locRecord.mySecondValues[c] = (float)KC_AtoF(locKey[7].GetString());
    // Refuses infinities and NaN before the time comparison below, which a NaN would pass.
    if (!std::isfinite(locRecord.myTime) || !std::isfinite(locRecord.myValues[c]) ||
        !std::isfinite(locRecord.mySecondValues[c]))
      return locFail(aPath, "a key holds a number out of range");
    if (k > 0)
    {
      const float locPrevious = someKeys[(size_t)k - 1].myTime;
      // Times must grow strictly once one is above 0, but several keys may share time 0: -2, 0, 3
      // become 0, 0, 3. FindSpan never picks the empty span between equal times.
      if (locPrevious > 0.0f && locPrevious >= locRecord.myTime)
        return locFail(aPath, "key times do not increase");
    }
  }
  return true;
}

// Channel c's keys merged into the records of the channels before it: the
// first channel sets them, a single record spreads to the key times of a
// longer channel, and a single key holds for every record.
bool ZAVO_SplinePath::MergeChannel(const char* aPath, int c, const std::vector<LoadRecord>& someKeys,
                                   std::vector<LoadRecord>& someRecords)
{
  const int locNumKeys = (int)someKeys.size();
  if (c == 0)
  {
    someRecords = someKeys;
    return true;
  }
  // The channel is constant, so its own time and span type are dropped in favour of those in the
  // records.
  if (locNumKeys <= 1)
  {
    for (LoadRecord& locRecord : someRecords)
    {
      locRecord.myValues[c] = someKeys[0].myValues[c];
      locRecord.mySecondValues[c] = someKeys[0].mySecondValues[c];
    }
    return true;
  }
  if (someRecords.size() > 1 && someRecords.size() != (size_t)locNumKeys)
    return locFail(aPath, "channels have different key counts");
  // The channels so far had one key each. If channel 1 then brings five, the single record is
  // repeated five times and takes over channel 1's times and span types.
  if (someRecords.size() == 1)
  {
    // A copy is needed, because assign overwrites the element it would otherwise read from.
    const LoadRecord locSingle = someRecords[0];
    someRecords.assign((size_t)locNumKeys, locSingle);
    for (int k = 0; k < locNumKeys; ++k)
    {
      someRecords[(size_t)k].myTime = someKeys[(size_t)k].myTime;
      someRecords[(size_t)k].mySpanType = someKeys[(size_t)k].mySpanType;
    }
  }
  else
  {
    for (int k = 0; k < locNumKeys; ++k)
    {
      // Compared exactly, since a packed key has one time and one span type for all its channels.
      if (someRecords[(size_t)k].myTime != someKeys[(size_t)k].myTime ||
          someRecords[(size_t)k].mySpanType != someKeys[(size_t)k].mySpanType)
        return locFail(aPath, "channels disagree on key times or span types");
    }
  }
  for (int k = 0; k < locNumKeys; ++k)
  {
    someRecords[(size_t)k].myValues[c] = someKeys[(size_t)k].myValues[c];
    someRecords[(size_t)k].mySecondValues[c] = someKeys[(size_t)k].mySecondValues[c];
  }
  return true;
}

bool ZAVO_SplinePath::ReadChannel(KF_File& aFile, const char* aPath, int aChannel,
                                  std::vector<LoadRecord>& someRecords)
{
  int locNumKeys = 0;
  if (!ReadChannelHeader(aFile, aPath, aChannel, locNumKeys))
    return false;
  std::vector<LoadRecord> locKeys((size_t)locNumKeys);
  if (!ReadKeyLines(aFile, aPath, aChannel, locKeys) || !MergeChannel(aPath, aChannel, locKeys, someRecords))
    return false;
  KC_String locLine;
  if (!aFile.ReadLine(locLine) || !KC_StartsWith(locLine.GetString(), "Behaviors "))
    return locFail(aPath, "no Behaviors line");
  // The prefix takes 10 characters, so index 12 is the second of two one-digit numbers: Behaviors
  // 1 2 turns looping on. Nothing here clears the flag, so one such channel makes the whole path
  // loop.
  if (locLine.GetLength() > 12 && locLine[12] == '2')
    myLoopingFlag = 1;
  if (!aFile.ReadLine(locLine) || strcmp(locLine.GetString(), "}") != 0)
    return locFail(aPath, "envelope not closed");
  return true;
}

float ZAVO_SplinePath::LoadFromFile(const char* aPath)
{
  // Done first, so that a failure further down leaves an empty path and no older data.
  Free();
  const char* locPath = aPath ? aPath : "";
  KF_File locFile;
  if (!locFile.Open(locPath, KF_File::OPEN_READ))
  {
    KC_ERROR("Could not open motion file '%s'", locPath);
    return -1.0f;
  }

  KC_String locLine;
  if (!locFile.ReadLine(locLine))
    return locBad(locPath, "empty file");
  std::vector<KC_String> locHeader = locWords(locLine.GetString());
  if (locHeader.empty() || KC_StrCmpNoCase(locHeader[0].GetString(), "LWMO") != 0)
    return locBad(locPath, "no LWMO header");
  // The version may stand on the following line. The header word is put back in front, so both
  // layouts pass the same check.
  if (locHeader.size() < 2)
  {
    if (!locFile.ReadLine(locLine))
      return locBad(locPath, "no version");
    locHeader = locWords(locLine.GetString());
    locHeader.insert(locHeader.begin(), KC_String("LWMO"));
  }
  int locVersion = 0;
  if (locHeader.size() < 2 || !locParseInt(locHeader[1].GetString(), locVersion) || locVersion != 3)
    return locBad(locPath, "version is not 3");

  if (!locFile.ReadLine(locLine) || !KC_StartsWith(locLine.GetString(), "NumChannels "))
    return locBad(locPath, "no NumChannels line");
  int locNumChannels = 0;
  const std::vector<KC_String> locChannelWords = locWords(locLine.GetString());
  if (locChannelWords.size() != 2 || !locParseInt(locChannelWords[1].GetString(), locNumChannels) ||
      locNumChannels < 1 || locNumChannels > MAX_CHANNELS)
    return locBad(locPath, "the channel count must lie in 1 to 9");
  // Cleared once before the channels are read, since each of them may set it.
  myLoopingFlag = 0;

  std::vector<LoadRecord> locRecords;
  for (int c = 0; c < locNumChannels; ++c)
  {
    if (!ReadChannel(locFile, locPath, c, locRecords))
      return -1.0f;
  }

  if (locRecords.size() < 2)
    myLoopingFlag = 0;
  // There is at least one record, because the channel count and each key count are at least 1.
  const float locDuration = locRecords.back().myTime;
  if (locDuration > 0.0f)
  {
    // Keys at 0, 2 and 8 become 0, 0.25 and 1. The scale set below is then 0.125, which maps time
    // 2 to 0.25.
    for (LoadRecord& locRecord : locRecords)
      locRecord.myTime /= locDuration;
  }
  // Build loops over this count, so it has to be set first.
  myNumChannels = locNumChannels;
  if (!Build(locRecords.data(), (int)locRecords.size()))
  {
    Free();
    return -1.0f;
  }
  myTimeScale = locDuration > 0.0f ? 1.0f / locDuration : 1.0f;
  return locDuration;
}

bool ZAVO_SplinePath::Build(const LoadRecord* someRecords, int aCount)
{
  myAnimatedMask = 0;
  myTangentFlag = 0;
  for (int c = 0; c < myNumChannels; ++c)
  {
    // One difference between neighbouring records makes the channel animated; otherwise its value
    // is stored once in myConstants.
    for (int k = 1; k < aCount; ++k)
    {
      if (someRecords[k].myValues[c] != someRecords[k - 1].myValues[c])
      {
        myAnimatedMask |= 1u << c;
        break;
      }
    }
  }
  for (int k = 0; k < aCount; ++k)
  {
    // EvaluateSpan uses second values for the types up to SPAN_BEZIER, so this test depends on the
    // order of the enum. One such key makes all keys store them.
    if (someRecords[k].mySpanType <= SPAN_BEZIER)
      myTangentFlag = 1;
  }
  int locNumAnimated = 0;
  int locNumConstants = 0;
  for (int c = 0; c < myNumChannels; ++c)
  {
    if (myAnimatedMask & (1u << c))
      ++locNumAnimated;
    else
      ++locNumConstants;
  }
  if (locNumConstants > 0)
  {
    myConstants = new float[locNumConstants];
    int i = 0;
    for (int c = 0; c < myNumChannels; ++c)
    {
      if (!(myAnimatedMask & (1u << c)))
        myConstants[i++] = someRecords[0].myValues[c];
    }
  }
  if (locNumAnimated == 0)
  {
    // The channels all sit in myConstants in channel order and myKeys stays null, the case
    // Evaluate handles first.
    myKeySizeInFloats = 0;
    myNumKeys = 1;
    return true;
  }
  // A key holds its time, its span type and then, per animated channel, the value and with
  // tangents the second value. Three animated channels with tangents take 3 * 2 + 2 = 8 floats.
  myKeySizeInFloats = locNumAnimated * (1 + myTangentFlag) + 2;
  myNumKeys = aCount;
  myKeys = new float[(size_t)myNumKeys * (size_t)myKeySizeInFloats];
  for (int k = 0; k < aCount; ++k)
  {
    float* locKey = myKeys + (size_t)k * (size_t)myKeySizeInFloats;
    // With a duration of 0 the times were not scaled, so the last one is set to 1 here. FindSpan
    // needs it to cover each u below 1.
    locKey[0] = k == aCount - 1 ? 1.0f : someRecords[k].myTime;
    locSetSpanType(locKey, someRecords[k].mySpanType);
    int i = 2;
    for (int c = 0; c < myNumChannels; ++c)
    {
      if (!(myAnimatedMask & (1u << c)))
        continue;
      locKey[i++] = someRecords[k].myValues[c];
      if (myTangentFlag)
        locKey[i++] = someRecords[k].mySecondValues[c];
    }
  }
  return true;
}

int ZAVO_SplinePath::GetSpanType(const float* aKey) const
{
  int locType;
  memcpy(&locType, &aKey[1], sizeof(locType));
  return locType;
}

void ZAVO_SplinePath::CopyKey(const float* aKey, float* someOut) const
{
  // Slots 0 and 1 are time and span type. The two cursors must advance in the order in which Build
  // packed the channels.
  int locAnimated = 2;
  int locConstant = 0;
  for (int c = 0; c < myNumChannels; ++c)
  {
    if (myAnimatedMask & (1u << c))
    {
      someOut[c] = aKey[locAnimated];
      locAnimated += 1 + myTangentFlag;
    }
    else
      someOut[c] = myConstants[locConstant++];
  }
}

// The keys aA and aB around u (aA's time <= u < aB's); false when none are.
bool ZAVO_SplinePath::FindSpan(float u, const float*& aA, const float*& aB) const
{
  for (int k = 0; k + 1 < myNumKeys; ++k)
  {
    const float* locKey = myKeys + (size_t)k * (size_t)myKeySizeInFloats;
    const float* locNext = locKey + myKeySizeInFloats;
    // An empty span cannot match this half-open test, and neither can u at the last key's time, so
    // Evaluate deals with u of 1 or more beforehand.
    if (locKey[0] <= u && u < locNext[0])
    {
      aA = locKey;
      aB = locNext;
      return true;
    }
  }
  return false;
}

// Every channel at u between the keys aA and aB: a constant channel its
// value, an animated one by the span type of aB.
void ZAVO_SplinePath::EvaluateSpan(const float* aA, const float* aB, float u, float* someOut) const
{
  // FindSpan picks keys with aA's time <= u < aB's, so the divisor is positive.
  const float s = (u - aA[0]) / (aB[0] - aA[0]);
  const float s2 = s * s;
  const float s3 = s2 * s;
  const int locSpan = GetSpanType(aB);
  int locAnimated = 2;
  int locConstant = 0;
  for (int c = 0; c < myNumChannels; ++c)
  {
    if (!(myAnimatedMask & (1u << c)))
    {
      someOut[c] = myConstants[locConstant++];
      continue;
    }
    const float a = aA[locAnimated];
    const float b = aB[locAnimated];
    // Zero is used only when no key needs second values, and then the cases that read them are not
    // reached.
    const float a2 = myTangentFlag ? aA[locAnimated + 1] : 0.0f;
    const float b2 = myTangentFlag ? aB[locAnimated + 1] : 0.0f;
    locAnimated += 1 + myTangentFlag;
    switch (locSpan)
    {
    case SPAN_TCB:
    case SPAN_HERMITE:
      // A Hermite blend with a2 and b2 as tangents. At s = 0.5 the weights are 0.5 for a and b,
      // 0.125 for a2 and -0.125 for b2.
      someOut[c] = a * (2 * s3 - 3 * s2 + 1) + a2 * (s3 - 2 * s2 + s) + b * (3 * s2 - 2 * s3) + b2 * (s3 - s2);
      break;
    case SPAN_BEZIER:
    {
      const float t = 1.0f - s;
      someOut[c] = a * t * t * t + b * 3 * s * t * t + a2 * 3 * s2 * t + b2 * s3;
      break;
    }
    case SPAN_LINEAR:
      someOut[c] = a + s * (b - a);
      break;
    default:
      // A stepped span holds the first key's value until the next key begins.
      someOut[c] = a;
      break;
    }
  }
}

void ZAVO_SplinePath::Evaluate(float aTime, float* someOut) const
{
  // Covers an empty path as well as one without animated channels. Only myNumChannels entries are
  // written, so the getters zero their arrays beforehand.
  if (myNumKeys <= 1 || !myKeys)
  {
    for (int c = 0; c < myNumChannels; ++c)
      someOut[c] = myConstants ? myConstants[c] : 0.0f;
    return;
  }
  const float* locLast = myKeys + (size_t)(myNumKeys - 1) * (size_t)myKeySizeInFloats;
  float u = aTime * myTimeScale;
  if (u >= 1.0f)
  {
    if (!myLoopingFlag)
    {
      CopyKey(locLast, someOut);
      return;
    }
    // With a duration of 4, time 9 gives 2.25 and wraps to 0.25. The exact end, 1, wraps to 0.
    u = u - std::floor(u);
    KC_ASSERT(u >= 0.0f && u < 1.0f);
  }
  // Times before the first key hold that key and do not wrap, even on a looping path. The negated
  // form sends a NaN here too.
  if (!(u >= myKeys[0]))
  {
    CopyKey(myKeys, someOut);
    return;
  }
  const float* locA = nullptr;
  const float* locB = nullptr;
  const bool locFound = FindSpan(u, locA, locB);
  // Key times never decrease and end at exactly 1, and u lies from the first time to below 1, so a
  // span exists.
  KC_ASSERT(locFound);
  if (!locFound)
  {
    CopyKey(locLast, someOut);
    return;
  }
  EvaluateSpan(locA, locB, u, someOut);
}

KC_Vector3f ZAVO_SplinePath::GetPosition(float aTime) const
{
  // Zeroed because a file with fewer than three channels leaves the rest unwritten; those
  // components are then 0.
  float locOut[MAX_CHANNELS] = {0};
  Evaluate(aTime, locOut);
  return KC_Vector3f(locOut[0], locOut[1], locOut[2]);
}

KC_Vector3f ZAVO_SplinePath::GetRotation(float aTime) const
{
  float locOut[MAX_CHANNELS] = {0};
  Evaluate(aTime, locOut);
  // The angles are in radians, as GetTransform passes the same numbers to cos and sin.
  return KC_Vector3f(locOut[3], locOut[4], locOut[5]);
}

void ZAVO_SplinePath::GetTransform(float aTime, KC_Matrix44& anOut) const
{
  float locOut[MAX_CHANNELS] = {0};
  Evaluate(aTime, locOut);
  const float ch = std::cos(locOut[3]), sh = std::sin(locOut[3]);
  const float cp = std::cos(locOut[4]), sp = std::sin(locOut[4]);
  const float cb = std::cos(locOut[5]), sb = std::sin(locOut[5]);
  // The rows equal the product Rz * Rx * Ry, where channel 3 turns about y, channel 4 about x and
  // channel 5 about z. With all angles 0 this is the unit matrix.
  const float locRows[3][3] = {
    {ch * cb + sh * sp * sb, cp * sb, ch * sp * sb - sh * cb},
    {sh * sp * cb - ch * sb, cp * cb, ch * sp * cb + sh * sb},
    {sh * cp, -sp, ch * cp},
  };
  anOut = KC_Matrix44::Identity();
  for (int r = 0; r < 3; ++r)
  {
    // The scale channels count only when all nine are present. Otherwise their slots may still be
    // 0 and would flatten the matrix, so the factor is 1.
    for (int j = 0; j < 3; ++j)
      anOut(r, j) = locRows[r][j] * (myNumChannels == MAX_CHANNELS ? locOut[6 + j] : 1.0f);
  }
  anOut.SetTranslation(KC_Vector3f(locOut[0], locOut[1], locOut[2]));
}
