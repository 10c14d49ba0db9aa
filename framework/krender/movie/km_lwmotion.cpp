/*
 * Parses LightWave envelopes line by line and merges them into one time-sorted list of spline
 * points. The first channel creates the points; later channels either fill the existing ones or
 * add points at their own key times, blending the channels already read. Channels therefore have
 * to be read in ascending order. Once the whole text has been accepted, times are scaled to 0..1
 * and the list is handed to the spline path, so a parse error leaves the target untouched.
 */
#include "km_lwmotion.h"

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_splinepath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
  enum
  {
    LINE_SIZE = 8192,
    SCALE_CHANNEL = 6,
    CHANNELS_WITHOUT_SCALE = 6,
    // A key line holds at least "Key " and three numbers.
    MIN_KEY_LINE_BYTES = 9,
  };
  const float MAX_KEY_SECONDS = 10000000.0f;

  typedef KC_GrowingArray<KR_SplinePoint> PointList;

  // The six numbers of a key line that a point stores per channel.
  struct KeyValues
  {
    float myValue;
    float myParams[5];
  };

  // Compares only as many characters as the keyword has, ignoring case, so callers can read the
  // rest of the line from a fixed position.
  bool locStartsWith(const char* aLine, const char* aKeyword)
  {
    return KC_StrnCmpNoCase(aLine, aKeyword, int(strlen(aKeyword))) == 0;
  }

  void locStore(KR_SplinePoint& aPoint, int aChannel, const KeyValues& aKey)
  {
    aPoint.myValues[aChannel] = aKey.myValue;
    aPoint.myTCBTensions[aChannel] = aKey.myParams[0];
    aPoint.myTCBContinuities[aChannel] = aKey.myParams[1];
    aPoint.myTCBBiases[aChannel] = aKey.myParams[2];
    aPoint.myTangents[aChannel] = aKey.myParams[3];
    aPoint.myTangent2s[aChannel] = aKey.myParams[4];
  }

  // Mirror of locStore: both must list the five parameters in the same order, or a blend would mix
  // tensions with tangents.
  KeyValues locLoad(const KR_SplinePoint& aPoint, int aChannel)
  {
    return {aPoint.myValues[aChannel],
            {aPoint.myTCBTensions[aChannel], aPoint.myTCBContinuities[aChannel], aPoint.myTCBBiases[aChannel],
             aPoint.myTangents[aChannel], aPoint.myTangent2s[aChannel]}};
  }

  // Replaces a value that fails the sanity check by 0, so that a bad blend result does not reach
  // the points.
  float locChecked(float aValue)
  {
    return KC_Misc::SanityCheckFloat(aValue) ? aValue : 0.0f;
  }

  // A weight of 1 yields anA and 0 yields aB; the curve parameters are blended linearly just like
  // the value.
  KeyValues locBlend(const KeyValues& anA, const KeyValues& aB, float aWeightOfA)
  {
    KeyValues locOut;
    locOut.myValue = locChecked(anA.myValue * aWeightOfA + aB.myValue * (1.0f - aWeightOfA));
    for (int i = 0; i < 5; ++i)
      locOut.myParams[i] = locChecked(anA.myParams[i] * aWeightOfA + aB.myParams[i] * (1.0f - aWeightOfA));
    return locOut;
  }

  // Channels 0 to aChannel - 1 of aTarget from aSource.
  void locCopyEarlierChannels(KR_SplinePoint& aTarget, const KR_SplinePoint& aSource, int aChannel)
  {
    for (int c = 0; c < aChannel; ++c)
      locStore(aTarget, c, locLoad(aSource, c));
  }

  // Zeroing the whole point gives channels that have not been read yet a defined value until their
  // envelope fills them.
  KR_SplinePoint locNewPoint(float aTime, int aType)
  {
    KR_SplinePoint locPoint;
    memset(&locPoint, 0, sizeof(locPoint));
    locPoint.myTime = aTime;
    locPoint.myType = aType;
    return locPoint;
  }

  struct KeyLine
  {
    KeyValues myKey;
    float myTime;
    int myType;
  };

  // Parses "Key value time type p1 .. p5"; false with a logged error.
  bool locParseKey(const char* aLine, int aKeyCount, KeyLine& anOut)
  {
    if (!locStartsWith(aLine, "Key "))
    {
      KC_ERROR("Missing key keyword in spline");
      return false;
    }
    float* locParams = anOut.myKey.myParams;
    // A line may end after the span type; parameters that sscanf does not reach keep these zeros.
    memset(locParams, 0, sizeof(anOut.myKey.myParams));
    anOut.myType = 0;
    const int locRead = sscanf(aLine + 4, "%f %f %d %f %f %f %f %f", &anOut.myKey.myValue, &anOut.myTime,
                               &anOut.myType, &locParams[0], &locParams[1], &locParams[2], &locParams[3],
                               &locParams[4]);
    if (locRead < 3)
    {
      KC_ERROR("Key line \"%s\" in spline lacks its value, time and span type", aLine);
      return false;
    }
    // Runs before the finite test, so that test sees the value as this call leaves it.
    KC_Misc::SanityCheckFloatFixDenormal(anOut.myKey.myValue);
    bool locFinite = std::isfinite(anOut.myKey.myValue) && std::isfinite(anOut.myTime);
    for (int i = 0; i < 5; ++i)
      locFinite = locFinite && std::isfinite(locParams[i]);
    if (!locFinite)
    {
      KC_ERROR("Key line \"%s\" in spline holds a number that is not finite", aLine);
      return false;
    }
    const bool locKnownType = anOut.myType >= KR_SplinePath::SPAN_TCB && anOut.myType <= KR_SplinePath::SPAN_BEZIER2D;
    // An unknown type is fatal only where a span exists to be shaped, which takes at least two
    // keys.
    if (aKeyCount >= 2 && !locKnownType)
    {
      KC_ERROR("Unknown spline type in spline");
      return false;
    }
    // A lone key's type shapes no span, but it must not reach the keys.
    if (!locKnownType)
      anOut.myType = KR_SplinePath::SPAN_LINEAR;
    // The second parameter is the TCB continuity; only two-dimensional Bezier spans may carry a
    // value other than 0 there.
    if (locParams[1] != 0.0f && anOut.myType != KR_SplinePath::SPAN_BEZIER2D)
    {
      KC_ERROR("Spline with non zero continous value");
      return false;
    }
    // Negative times are pulled to the start, so several early keys can end up sharing time 0.
    if (anOut.myTime < 0.0f)
      anOut.myTime = 0.0f;
    // The spline keeps 1 / length as its time scale, which must stay above 1e-8.
    if (anOut.myTime > MAX_KEY_SECONDS)
    {
      KC_ERROR("Key time %g in spline is beyond %g seconds", double(anOut.myTime), double(MAX_KEY_SECONDS));
      return false;
    }
    return true;
  }

  // Puts a key of a later channel with two or more keys onto the point list,
  // starting the search at *aPoint; *aPoint becomes the key's point.
  bool locMergeKey(PointList& somePoints, int aChannel, const KeyLine& aKey, int* aPoint)
  {
    // On entry *aPoint is one past the point of this channel's previous key, or 0 for its first
    // key. Point j - 1 therefore already has a value for this channel and can serve as the left
    // end of a blend.
    int j = *aPoint;
    // Points that earlier channels placed before this key need a value for this channel too, or
    // they would keep the zero they were created with.
    while (j < somePoints.Count() && somePoints[j].myTime < aKey.myTime)
    {
      KR_SplinePoint& locPoint = somePoints[j];
      // Nothing lies before the first point, so it takes the key's own value, which then also
      // holds for further points ahead of the first key.
      if (j == 0)
        locStore(locPoint, aChannel, aKey.myKey);
      else
      {
        const KR_SplinePoint& locPrevious = somePoints[j - 1];
        const float locSpan = locPrevious.myTime - aKey.myTime;
        // The weight belongs to the previous point: with that one at 0 s, the key at 4 s and this
        // point at 1 s, it is (1 - 4) / (0 - 4) = 0.75.
        const float locWeight = locSpan != 0.0f ? (locPoint.myTime - aKey.myTime) / locSpan : 0.0f;
        locStore(locPoint, aChannel, locBlend(locLoad(locPrevious, aChannel), aKey.myKey, locWeight));
      }
      ++j;
    }
    // The key lies after the last point, so the list grows and the earlier channels simply hold
    // their final values.
    if (j >= somePoints.Count())
    {
      KR_SplinePoint locPoint = locNewPoint(aKey.myTime, aKey.myType);
      locCopyEarlierChannels(locPoint, somePoints[j - 1], aChannel);
      if (!somePoints.Add(locPoint))
        return false;
    }
    else if (aKey.myTime < somePoints[j].myTime)
    {
      KR_SplinePoint locPoint = locNewPoint(aKey.myTime, aKey.myType);
      // With no point before the key, the earlier channels take the values of the point that was
      // first until now.
      if (j == 0)
        locCopyEarlierChannels(locPoint, somePoints[0], aChannel);
      else
      {
        const KR_SplinePoint& locBefore = somePoints[j - 1];
        const KR_SplinePoint& locAfter = somePoints[j];
        const float locSpan = locAfter.myTime - locBefore.myTime;
        // The weight belongs to the earlier neighbour: between points at 2 s and 6 s, a key at 3 s
        // gets (6 - 3) / 4 = 0.75 of it. Neighbours at the same time give the earlier one full
        // weight.
        const float locWeight = locSpan > 0.0f ? (locAfter.myTime - aKey.myTime) / locSpan : 1.0f;
        for (int c = 0; c < aChannel; ++c)
          locStore(locPoint, c, locBlend(locLoad(locBefore, c), locLoad(locAfter, c), locWeight));
      }
      if (!somePoints.InsertItemAtIndex(j, locPoint))
        return false;
    }
    // Index j now names the key's point, whether it was appended, inserted or already there at
    // exactly this time.
    KR_SplinePoint& locPoint = somePoints[j];
    // A point has one span type for all its channels; when they disagree, the lower enum value
    // wins.
    if (locPoint.myType != aKey.myType)
      locPoint.myType = locPoint.myType < aKey.myType ? locPoint.myType : aKey.myType;
    *aPoint = j;
    return true;
  }

  // Reads one envelope (from "{ Envelope" to "}") as channel aChannel.
  // The envelope's opening lines and its key count (a channel after the
  // first may have none: it then holds one key); false (logged) for a
  // missing line or a count the file cannot hold.
  bool locReadKeyCount(KF_File& aFile, int aChannel, int* aCountOut)
  {
    char locLine[LINE_SIZE];
    if (!aFile.ReadLine(locLine, LINE_SIZE) || KC_StrCmpNoCase(locLine, "{ Envelope") != 0)
    {
      KC_ERROR("Missing envelope keyword in spline");
      return false;
    }
    if (!aFile.ReadLine(locLine, LINE_SIZE))
    {
      KC_ERROR("Missing key keyword in spline");
      return false;
    }
    long locCount = strtol(locLine, nullptr, 10);
    // Every key needs a line of its own: a count beyond that is damage.
    if (locCount < 0 || locCount > long(aFile.GetSize() / MIN_KEY_LINE_BYTES) + 1)
    {
      KC_ERROR("Spline channel %d claims %ld keys in a file of %u bytes", aChannel, locCount, aFile.GetSize());
      return false;
    }
    // The first channel creates the points, so it cannot be empty. For a later channel the count
    // becomes 1, which means a key line is still expected in the text.
    if (locCount == 0)
    {
      if (aChannel == 0)
      {
        KC_ERROR("No keys in first spline channels");
        return false;
      }
      locCount = 1;
    }
    *aCountOut = int(locCount);
    return true;
  }

  // The closing lines: the behaviour (2 loops) and the brace.
  bool locReadBehaviours(KF_File& aFile, bool* aLooping)
  {
    char locLine[LINE_SIZE];
    if (!aFile.ReadLine(locLine, LINE_SIZE) || !locStartsWith(locLine, "Behaviors "))
    {
      KC_ERROR("Missing Behaviors tag in spline");
      return false;
    }
    // In a line such as "Behaviors 1 2", index 12 is the second number. The flag is only ever set
    // here, so one looping channel makes the whole motion loop.
    if (strlen(locLine) > 12 && locLine[12] == '2')
      *aLooping = true;
    if (!aFile.ReadLine(locLine, LINE_SIZE) || strcmp(locLine, "}") != 0)
    {
      KC_ERROR("Missing } tag in spline");
      return false;
    }
    return true;
  }

  // Picks one of three ways to place keys. The first channel, or the first one with several keys
  // while there is a single point, dictates the times; other channels with several keys are merged
  // by time; a channel with one key is constant, and that key's time and type are ignored.
  bool locReadEnvelope(KF_File& aFile, int aChannel, PointList& somePoints, bool* aLooping)
  {
    int n = 0;
    if (!locReadKeyCount(aFile, aChannel, &n))
      return false;
    char locLine[LINE_SIZE];
    bool locReplaced = false;
    if (aChannel == 0)
    {
      // Adds all n points at once, zeroed; the loop below fills in their times, types and values.
      if (!somePoints.Add(locNewPoint(0.0f, 0), n))
        return false;
    }
    else if (n >= 2 && somePoints.Count() == 1)
    {
      // So far the motion is constant. Its only point is repeated until there are n, so the
      // earlier channels keep their value at the new times.
      const KR_SplinePoint locOnly = somePoints[0];
      if (!somePoints.Add(locOnly, n - 1))
        return false;
      locReplaced = true;
    }
    int j = 0;
    for (int k = 0; k < n; ++k)
    {
      KeyLine locKey;
      if (!aFile.ReadLine(locLine, LINE_SIZE))
      {
        KC_ERROR("Missing key keyword in spline");
        return false;
      }
      if (!locParseKey(locLine, n, locKey))
        return false;
      if (aChannel == 0 || locReplaced)
      {
        j = k;
        somePoints[j].myTime = locKey.myTime;
        somePoints[j].myType = locKey.myType;
      }
      else if (n >= 2)
      {
        if (!locMergeKey(somePoints, aChannel, locKey, &j))
          return false;
      }
      else
        j = 0;
      // Also catches keys running backwards in a merged channel: after a key at 2 s, one at 1 s is
      // inserted behind it and fails here. Equal times pass.
      if (j > 0 && somePoints[j - 1].myTime > somePoints[j].myTime && somePoints[j - 1].myTime > 0.0f)
      {
        KC_ERROR("Non rising time values in spline");
        return false;
      }
      // The last key holds to the end.
      const int locLast = k == n - 1 ? somePoints.Count() - 1 : j;
      // For a channel with a single key this range covers the whole list, which is what makes it
      // constant.
      for (int p = j; p <= locLast; ++p)
        locStore(somePoints[p], aChannel, locKey.myKey);
      // Moves past this key's point, so the next merge finds it at j - 1.
      ++j;
    }
    return locReadBehaviours(aFile, aLooping);
  }

  // Scale channels that stay at 1 and never change are dropped.
  bool locScaleIsUsed(const PointList& somePoints)
  {
    const KR_SplinePoint& locFirst = somePoints[0];
    for (int p = 1; p < somePoints.Count(); ++p)
    {
      const KR_SplinePoint& locPoint = somePoints[p];
      const float locX = locPoint.myValues[SCALE_CHANNEL];
      if (locX < 0.99f || locX > 1.01f)
        return true;
      // This comparison is exact: a scale that drifts from 1.0 to 1.001 is within the tolerance
      // above but still keeps the channels.
      for (int c = SCALE_CHANNEL; c < KR_SplinePath::MAX_CHANNELS; ++c)
        if (locPoint.myValues[c] != locFirst.myValues[c] || locPoint.myTangents[c] != locFirst.myTangents[c])
          return true;
    }
    return false;
  }
}

float LoadMovieLW6Motion(KR_SplinePath& aSpline, KF_File& aFile, int anEnvelopeCount)
{
  char locLine[LINE_SIZE];
  // A count given by the caller means the envelopes follow one another directly, without
  // "NumChannels" or "Channel" lines.
  int locChannels = anEnvelopeCount;
  if (anEnvelopeCount < 0)
  {
    if (!aFile.ReadLine(locLine, LINE_SIZE) || !locStartsWith(locLine, "NumChannels "))
    {
      KC_ERROR("Missing NumChannels keyword in spline");
      return -1.0f;
    }
    locChannels = atoi(locLine + 12);
  }
  // A point holds nine channels; more would be written past its arrays.
  if (locChannels < 1 || locChannels > KR_SplinePath::MAX_CHANNELS)
  {
    KC_ERROR("Spline with %d channels (1 to %d are possible)", locChannels, int(KR_SplinePath::MAX_CHANNELS));
    return -1.0f;
  }
  PointList locPoints(16, 64, false);
  bool locLooping = false;
  for (int c = 0; c < locChannels; ++c)
  {
    if (anEnvelopeCount < 0)
    {
      if (!aFile.ReadLine(locLine, LINE_SIZE) || !locStartsWith(locLine, "Channel "))
      {
        KC_ERROR("Missing channel keyword in spline");
        return -1.0f;
      }
      // Channels must be numbered from 0 without gaps, since the loop index decides which slot of
      // a point is written.
      if (atoi(locLine + 8) != c)
      {
        KC_ERROR("Channel numbering inconsistant in spline");
        return -1.0f;
      }
    }
    if (!locReadEnvelope(aFile, c, locPoints, &locLooping))
      return -1.0f;
  }
  // A single point has no span to repeat.
  if (locPoints.Count() < 2)
    locLooping = false;
  // Points are sorted by time, so the last one carries the latest key of all channels.
  const float locLength = locPoints.GetLast().myTime;
  // Keys at 0, 2 and 8 s become 0, 0.25 and 1, and the length of 8 is stored separately. A motion
  // whose keys all lie at 0 skips the division and returns 0, which is success; only negative
  // results mean failure.
  if (locLength > 0.0f)
  {
    for (int p = 0; p < locPoints.Count(); ++p)
      locPoints[p].myTime /= locLength;
    locPoints.GetLast().myTime = 1.0f;
  }
  int locUsedChannels = locChannels;
  // Only a full set of nine channels can lose its scale; six then remain.
  if (locChannels == KR_SplinePath::MAX_CHANNELS && !locScaleIsUsed(locPoints))
    locUsedChannels = CHANNELS_WITHOUT_SCALE;
  aSpline.BuildFromPoints(&locPoints[0], unsigned(locPoints.Count()), unsigned(locUsedChannels));
  aSpline.SetLength(locLength);
  aSpline.myIsLooping = locLooping ? 1 : 0;
  return locLength;
}

float LoadMotionFile(KR_SplinePath& aSpline, const char* aFileName)
{
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    KC_ERROR("Could not open the motion file %s", aFileName);
    return -1.0f;
  }
  char locWord[64];
  // Both header words must be consumed here, because the motion reader continues from this
  // position and expects the channel count next.
  if (!locFile.ReadWord(locWord, sizeof(locWord)) || KC_StrCmpNoCase(locWord, "LWMO") != 0 ||
      !locFile.ReadWord(locWord, sizeof(locWord)) || atoi(locWord) != 3)
  {
    KC_ERROR("%s is no LightWave motion of version 3", aFileName);
    return -1.0f;
  }
  // The negative count selects the form in which the file states its own number of channels.
  return LoadMovieLW6Motion(aSpline, locFile, -1);
}
