// Image clips and envelopes of LightWave objects, and envelope evaluation.
#include "kf_lworeader.h"

#include "kc_debug.h"

#include <cmath>
#include <cstring>

namespace
{
  typedef KF_LwoCursor Cursor;

  // Packs a four-character tag with its first byte highest, so "STIL" gives 0x5354494C. Shorter
  // names need their padding space, as in "HUE ".
  uint32_t locId(const char* aTag)
  {
    return KC_ByteReader(aTag, 4, "", KC_ByteOrder::BIG).U32At(0);
  }

  // Reads one plug-in record: name, flags, and whatever is left as its data. The caller owns the
  // result; a record cut short is freed here and gives null.
  KF_LwoPlugin* locReadFilter(Cursor& c)
  {
    KF_LwoPlugin* p = KF_LwoAlloc<KF_LwoPlugin>();
    if (!p)
      return nullptr;
    p->myName = c.S0();
    p->myFlags = (int)c.U2();
    p->myData = c.Rest(p->myDataSize);
    if (c.myFailed)
    {
      KF_LwoFreePlugins(p);
      return nullptr;
    }
    return p;
  }

  // Each read moves the cursor on, so the order of the lines in a branch is the order of the
  // fields in the file. An unknown type is no failure: the clip keeps its tag and nothing more.
  bool locReadClipType(uint32_t anId, Cursor& c, KF_LwoClip* aClip)
  {
    aClip->myType = anId;
    if (anId == locId("STIL"))
      aClip->myName = c.S0();
    else if (anId == locId("ISEQ"))
    {
      aClip->myDigits = (int)c.U1();
      aClip->mySequenceFlags = (int)c.U1();
      aClip->mySequenceOffset = c.I2();
      c.U2();  // reserved
      aClip->mySequenceStart = c.I2();
      aClip->mySequenceEnd = c.I2();
      aClip->myName = c.S0();
      aClip->mySuffix = c.S0();
    }
    else if (anId == locId("ANIM"))
    {
      aClip->myName = c.S0();
      aClip->myServer = c.S0();
      aClip->myAnimData = c.Rest(aClip->myAnimDataSize);
    }
    else if (anId == locId("XREF"))
    {
      aClip->myReferenceIndex = (int)c.U4();
      aClip->myName = c.S0();
    }
    else if (anId == locId("STCC"))
    {
      aClip->myCycleLow = c.I2();
      aClip->myCycleHigh = c.I2();
      aClip->myName = c.S0();
    }
    return !c.myFailed;
  }

  // Lives as long as the reading of one clip, because each filter list carries its end from one
  // sub-chunk to the next.
  struct ClipEnds
  {
    KF_LwoListEnd<KF_LwoPlugin> myImageFilters;
    KF_LwoListEnd<KF_LwoPlugin> myPixelFilters;
  };

  bool locReadClipModifier(uint32_t anId, Cursor& c, KF_LwoClip* aClip, ClipEnds& someEnds)
  {
    // Ties a tag to the two clip members it fills, so five modifiers with the same layout, a float
    // and then an envelope index, share one piece of code.
    struct Value
    {
      const char* myTag;
      float KF_LwoClip::*myValue;
      int KF_LwoClip::*myEnvelope;
    };
    static const Value locValues[] = {
      {"CONT", &KF_LwoClip::myContrast, &KF_LwoClip::myContrastEnvelope},
      {"BRIT", &KF_LwoClip::myBrightness, &KF_LwoClip::myBrightnessEnvelope},
      {"SATR", &KF_LwoClip::mySaturation, &KF_LwoClip::mySaturationEnvelope},
      {"HUE ", &KF_LwoClip::myHue, &KF_LwoClip::myHueEnvelope},
      {"GAMM", &KF_LwoClip::myGamma, &KF_LwoClip::myGammaEnvelope},
    };
    for (const Value& v : locValues)
      if (anId == locId(v.myTag))
      {
        aClip->*v.myValue = c.F4();
        aClip->*v.myEnvelope = c.VX();
        return !c.myFailed;
      }
    if (anId == locId("TIME"))
    {
      aClip->myStartTime = c.F4();
      aClip->myDuration = c.F4();
      aClip->myFrameRate = c.F4();
    }
    else if (anId == locId("NEGA"))
      aClip->myNegative = (int)c.U2();
    else if (anId == locId("IFLT") || anId == locId("PFLT"))
    {
      KF_LwoPlugin* p = locReadFilter(c);
      if (!p)
        return false;
      const bool locImage = anId == locId("IFLT");
      if (locImage)
        KF_LwoAppend(aClip->myImageFilters, p, someEnds.myImageFilters);
      else
        KF_LwoAppend(aClip->myPixelFilters, p, someEnds.myPixelFilters);
      // Picks the counter that belongs to the list just extended; list and count must stay in
      // step.
      ++(locImage ? aClip->myNrOfImageFilters : aClip->myNrOfPixelFilters);
    }
    // A tag that matched nothing also arrives here and is skipped without failing the clip.
    return !c.myFailed;
  }

  // Keys are kept in the order they are read while the envelope is read
  // (aLastKey is the last of them) and ordered by time at its end.
  bool locReadEnvelopeField(uint32_t anId, Cursor& c, KF_LwoEnvelope* e, KF_LwoKey*& aLastKey,
                            KF_LwoListEnd<KF_LwoPlugin>& aModifierEnd)
  {
    if (anId == locId("TYPE"))
      e->myType = (int)c.U2();
    else if (anId == locId("PRE "))
      e->myPreBehaviour = (int)c.U2();
    else if (anId == locId("POST"))
      e->myPostBehaviour = (int)c.U2();
    else if (anId == locId("NAME"))
    {
      // A second NAME replaces the first, so the earlier string is released before its pointer is
      // overwritten.
      free(e->myName);
      e->myName = c.S0();
    }
    else if (anId == locId("KEY "))
    {
      KF_LwoKey* k = KF_LwoAlloc<KF_LwoKey>();
      if (!k)
        return false;
      k->myTime = c.F4();
      k->myValue = c.F4();
      // The key is linked even if its reads failed, so KF_LwoFreeEnvelope finds and frees it with
      // the rest.
      k->myPrevious = aLastKey;
      (aLastKey ? aLastKey->myNext : e->myKeys) = k;
      ++e->myNrOfKeys;
      aLastKey = k;
    }
    else if (anId == locId("SPAN") && aLastKey)
    {
      // Describes the key read last, which is why SPAN has to follow its KEY. A SPAN before the
      // first key is ignored.
      aLastKey->myShape = c.U4();
      float locValues[4] = {0, 0, 0, 0};
      // Takes at most four floats and leaves missing ones at zero: 12 remaining bytes give three
      // values, 20 bytes still only four.
      const int locCount = (int)(c.Remaining() / 4) > 4 ? 4 : (int)(c.Remaining() / 4);
      c.F4s(locValues, locCount);
      if (aLastKey->myShape == locId("TCB "))
      {
        aLastKey->myTension = locValues[0];
        aLastKey->myContinuity = locValues[1];
        aLastKey->myBias = locValues[2];
      }
      else
        memcpy(aLastKey->myParameters, locValues, sizeof(locValues));
    }
    else if (anId == locId("CHAN"))
    {
      KF_LwoPlugin* p = locReadFilter(c);
      if (!p)
        return false;
      KF_LwoAppend(e->myModifiers, p, aModifierEnd);
      ++e->myNrOfModifiers;
    }
    return !c.myFailed;
  }

  // ---- Evaluation ----------------------------------------------------------

  float locHermite(float aT, float aP0, float aP1, float anOut0, float anIn1)
  {
    // The four weights blend the end values and the tangents for aT from 0 to 1. At 0.5 they are
    // 0.5, 0.5, 0.125 and -0.125, so values 0 and 8 with tangents 8 and 0 give 4 + 1 = 5. Tangents
    // must therefore be value changes over the whole span, not per unit of time.
    const float t2 = aT * aT, t3 = t2 * aT;
    const float h1 = 2 * t3 - 3 * t2 + 1, h2 = -2 * t3 + 3 * t2, h3 = t3 - 2 * t2 + aT, h4 = t3 - t2;
    return h1 * aP0 + h2 * aP1 + h3 * anOut0 + h4 * anIn1;
  }

  // The outgoing tangent of a key towards its successor, from its neighbours.
  float locOutgoing(const KF_LwoKey* aKey)
  {
    const KF_LwoKey* p = aKey->myPrevious;
    const KF_LwoKey* n = aKey->myNext;
    if (!n)
      return 0.0f;
    if (aKey->myShape == locId("TCB "))
    {
      // With tension, continuity and bias all zero, both weights are 1 and the tangent depends
      // only on the neighbouring values.
      const float a = (1 - aKey->myTension) * (1 + aKey->myContinuity) * (1 + aKey->myBias);
      const float b = (1 - aKey->myTension) * (1 - aKey->myContinuity) * (1 - aKey->myBias);
      const float d = n->myValue - aKey->myValue;
      if (!p)
        return b * d;
      // The next span's share of the time between both neighbours scales the tangent to that span.
      // For zero settings and keys (0,0), (1,2), (2,6), the middle key gets 0.5 * (2 + 4) = 3.
      const float locTime = (n->myTime - aKey->myTime) / (n->myTime - p->myTime);
      return locTime * (a * (aKey->myValue - p->myValue) + b * d);
    }
    if (aKey->myShape == locId("LINE"))
      return n->myValue - aKey->myValue;
    // Parameter 1 is a slope per unit of time; multiplying by the span's length turns it into the
    // change locHermite expects.
    return aKey->myParameters[1] * (n->myTime - aKey->myTime);
  }

  // The mirror of locOutgoing: the tangent with which the curve arrives from the previous key. The
  // sign of the continuity is swapped in both weights, the previous span gives the scale, and the
  // slope comes from parameter 0.
  float locIncoming(const KF_LwoKey* aKey)
  {
    const KF_LwoKey* p = aKey->myPrevious;
    const KF_LwoKey* n = aKey->myNext;
    if (!p)
      return 0.0f;
    if (aKey->myShape == locId("TCB "))
    {
      const float a = (1 - aKey->myTension) * (1 - aKey->myContinuity) * (1 + aKey->myBias);
      const float b = (1 - aKey->myTension) * (1 + aKey->myContinuity) * (1 - aKey->myBias);
      const float d = aKey->myValue - p->myValue;
      if (!n)
        return a * d;
      const float locTime = (aKey->myTime - p->myTime) / (n->myTime - p->myTime);
      return locTime * (b * (n->myValue - aKey->myValue) + a * d);
    }
    if (aKey->myShape == locId("LINE"))
      return aKey->myValue - p->myValue;
    return aKey->myParameters[0] * (aKey->myTime - p->myTime);
  }

  // Cubic Bezier through the two keys with their handles, solved for the time
  // by halving until it is within 0.0001.
  float locBezier2(const KF_LwoKey* a, const KF_LwoKey* b, float aTime)
  {
    // Handles are offsets from their keys: parameters 2 and 3 of the first key lead out of it,
    // parameters 0 and 1 of the second lead into it. Even parameters are times, odd ones values.
    const float x0 = a->myTime, x1 = a->myTime + a->myParameters[2], x3 = b->myTime, x2 = b->myTime + b->myParameters[0];
    const float y0 = a->myValue, y1 = a->myValue + a->myParameters[3], y3 = b->myValue, y2 = b->myValue + b->myParameters[1];
    auto locCurve = [](float t, float p0, float p1, float p2, float p3) {
      const float u = 1 - t;
      return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    float lo = 0.0f, hi = 1.0f, t = 0.5f;
    // The bound ends the search when the tolerance cannot be met, since at large times
    // neighbouring floats lie further apart than 0.0001. The halving relies on time rising along
    // the curve.
    for (int i = 0; i < 64; ++i)
    {
      t = 0.5f * (lo + hi);
      const float x = locCurve(t, x0, x1, x2, x3);
      if (std::fabs(x - aTime) < 0.0001f)
        break;
      (x < aTime ? lo : hi) = t;
    }
    return locCurve(t, y0, y1, y2, y3);
  }

  // Value between two neighbouring keys. The shape is taken from the later key b, so a key's shape
  // governs the span that ends at it. In the Hermite case, however, each tangent follows the shape
  // of its own key.
  float locSpan(const KF_LwoKey* a, const KF_LwoKey* b, float aTime)
  {
    const float locLength = b->myTime - a->myTime;
    const float t = locLength > 0.0f ? (aTime - a->myTime) / locLength : 0.0f;
    const uint32_t locShape = b->myShape;
    if (locShape == locId("STEP"))
      return a->myValue;
    if (locShape == locId("LINE"))
      return a->myValue + (b->myValue - a->myValue) * t;
    if (locShape == locId("BEZ2"))
      return locBezier2(a, b, aTime);
    return locHermite(t, a->myValue, b->myValue, locOutgoing(a), locIncoming(b));
  }
}

// Reads the index, then one sub-chunk for the clip's type, then modifiers until the chunk is used
// up. The order counts, as the first sub-chunk is taken as the type whatever its tag. A chunk that
// ends after the index still gives a clip. On success the caller owns the result and releases it
// with KF_LwoFreeClip.
KF_LwoClip* KF_LwoReadClip(KF_LwoCursor& aChunk)
{
  KF_LwoClip* locClip = KF_LwoAlloc<KF_LwoClip>();
  if (!locClip)
    return nullptr;
  // Set before any modifier is read, so these values stay only where the file gives none.
  locClip->myContrast = locClip->myBrightness = locClip->mySaturation = locClip->myGamma = 1.0f;
  locClip->myIndex = (int)aChunk.U4();
  uint32_t locSubId;
  KF_LwoCursor c;
  ClipEnds locEnds;
  bool locOk = !aChunk.myFailed;
  if (locOk && aChunk.Remaining() > 0)
    locOk = aChunk.NextChunk(false, locSubId, c) && locReadClipType(locSubId, c, locClip);
  while (locOk && aChunk.Remaining() > 0)
    locOk = aChunk.NextChunk(false, locSubId, c) && locReadClipModifier(locSubId, c, locClip, locEnds);
  if (!locOk)
  {
    KF_LwoFreeClip(locClip);
    return nullptr;
  }
  return locClip;
}

// Also takes null and half-read clips, so a pointer that has not been read yet must be null.
void KF_LwoFreeClip(KF_LwoClip* aClip)
{
  if (!aClip)
    return;
  free(aClip->myName);
  free(aClip->mySuffix);
  free(aClip->myServer);
  free(aClip->myAnimData);
  KF_LwoFreePlugins(aClip->myImageFilters);
  KF_LwoFreePlugins(aClip->myPixelFilters);
  free(aClip);
}

// Collects the sub-chunks in file order and sorts the keys only at the end, because SPAN refers to
// the key read before it. Any failure frees the whole envelope and returns null; otherwise the
// caller owns it.
KF_LwoEnvelope* KF_LwoReadEnvelope(KF_LwoCursor& aChunk)
{
  KF_LwoEnvelope* e = KF_LwoAlloc<KF_LwoEnvelope>();
  if (!e)
    return nullptr;
  e->myIndex = aChunk.VX();
  uint32_t locSubId;
  KF_LwoCursor c;
  KF_LwoKey* locLastKey = nullptr;
  KF_LwoListEnd<KF_LwoPlugin> locModifierEnd;
  bool locOk = !aChunk.myFailed;
  while (locOk && aChunk.Remaining() > 0)
    locOk = aChunk.NextChunk(false, locSubId, c) && locReadEnvelopeField(locSubId, c, e, locLastKey, locModifierEnd);
  // Ordered by time; keys of equal time keep the order they were read in, so
  // each key follows the keys at an equal or earlier time. A time that is not
  // a number orders before every other.
  if (locOk && !KF_LwoSortList(e->myKeys, [](const KF_LwoKey* a, const KF_LwoKey* b) {
        return (std::isnan(a->myTime) && !std::isnan(b->myTime)) || a->myTime < b->myTime;
      }))
  {
    KC_ERROR("Out of memory ordering the %d keys of a LightWave envelope", e->myNrOfKeys);
    locOk = false;
  }
  if (!locOk)
  {
    KF_LwoFreeEnvelope(e);
    return nullptr;
  }
  return e;
}

// The successor is fetched before the key is freed, as the link lies inside the key.
void KF_LwoFreeEnvelope(KF_LwoEnvelope* e)
{
  if (!e)
    return;
  for (KF_LwoKey* k = e->myKeys; k;)
  {
    KF_LwoKey* locNext = k->myNext;
    free(k);
    k = locNext;
  }
  KF_LwoFreePlugins(e->myModifiers);
  free(e->myName);
  free(e);
}

// A time outside the keys is either answered at once or moved back into their range, and then the
// span around it is evaluated. Expects the keys in rising order of time, as KF_LwoReadEnvelope
// leaves them. No keys give 0, and a single key gives its value at every time.
float KF_EvaluateLwoEnvelope(const KF_LwoEnvelope* anEnvelope, float aTime)
{
  if (!anEnvelope || !anEnvelope->myKeys)
    return 0.0f;
  const KF_LwoKey* locFirst = anEnvelope->myKeys;
  if (!locFirst->myNext)
    return locFirst->myValue;
  const KF_LwoKey* locLast = locFirst;
  while (locLast->myNext)
    locLast = locLast->myNext;
  const float locRange = locLast->myTime - locFirst->myTime;
  float locOffset = 0.0f;
  const bool locBefore = aTime < locFirst->myTime;
  if (locBefore || aTime > locLast->myTime)
  {
    const int locBehaviour = locBefore ? anEnvelope->myPreBehaviour : anEnvelope->myPostBehaviour;
    const KF_LwoKey* locEdge = locBefore ? locFirst : locLast;
    switch (locBehaviour)
    {
    case 0: return 0.0f;
    case 1: return locEdge->myValue;
    case 5:
    {
      // Continues the straight line through the two outermost keys. After keys (8,2) and (10,4)
      // the slope is 1, so time 13 gives 7. At the far end this needs myPrevious to match the
      // sorted order.
      const KF_LwoKey* locInner = locBefore ? locFirst->myNext : locLast->myPrevious;
      const float locDt = locInner->myTime - locEdge->myTime;
      const float locSlope = locDt != 0.0f ? (locInner->myValue - locEdge->myValue) / locDt : 0.0f;
      return locEdge->myValue + locSlope * (aTime - locEdge->myTime);
    }
    default:
    {
      // Stops a division by zero when all keys share one time; in this form the test also catches
      // a range that is not a number.
      if (!(locRange > 0.0f))
        return locEdge->myValue;
      // The floor counts whole ranges and is negative before the first key. For keys from 0 to 10,
      // time 23 is cycle 2 at time 3, and time -3 is cycle -1 at time 7.
      const float locCycles = std::floor((aTime - locFirst->myTime) / locRange);
      aTime -= locCycles * locRange;
      // Odd cycles run backwards: time 12 is cycle 1 at time 2, mirrored to 8.
      if (locBehaviour == 3 && ((long long)locCycles & 1))
        aTime = locFirst->myTime + locLast->myTime - aTime;
      // Each cycle starts where the last one ended. If the value climbs from 0 to 5 in a range,
      // cycle 2 adds 10.
      if (locBehaviour == 4)
        locOffset = locCycles * (locLast->myValue - locFirst->myValue);
      break;
    }
    }
  }
  const KF_LwoKey* a = locFirst;
  // Stops at the last key whose successor is not earlier than aTime. Where several keys share the
  // time asked for, the first of them thus ends the span and gives the value.
  while (a->myNext && a->myNext->myTime < aTime)
    a = a->myNext;
  const KF_LwoKey* b = a->myNext ? a->myNext : a;
  // The two are equal when the walk ended on the last key, as rounding in the wrapped time can
  // cause. The offset has to be added on this way out too.
  if (a == b || aTime <= a->myTime)
    return a->myValue + locOffset;
  return locSpan(a, b, aTime) + locOffset;
}
