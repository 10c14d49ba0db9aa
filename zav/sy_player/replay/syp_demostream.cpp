/*
 * Records game events into a tagged binary stream and plays them back in time order. A writer
 * calls Open, then BeginEvent, the Write methods and EndEvent for each event; the event is built
 * in myEventBuffer and joins myStreamFile in one piece. A reader calls OpenForReading, then
 * GetNext, the Read methods and EventDone, with myEventBuffer now holding the event being played.
 * Event times count from myTimeBase, which is set at the first event written or the first GetNext.
 * FindEventAfter searches on a copy of its own, so it does not disturb playback. Live streams
 * register themselves in a shared list.
 */
#include "syp_demostream.h"

#include "kc_assert.h"
#include "kc_bitvector.h"
#include "kc_bytereader.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_bintagfile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
  const char locEventChunk[] = "Event";
  const char locStreamTypeChunk[] = "StreamType";
  const char locCompactFrameChunk[] = "UnitFrameDataCompact";
  const char locFullFrameChunk[] = "UnitFrameData";
  const char locUnitFrameEvent[] = "UnitFrame";
  // The longest unit frame field read back; anything longer is not a frame.
  const uint32_t locMaxFrameField = 1024;
  // Size of the stack buffer in ReadLOSSet; it must not drop below LOS_SET_BYTES, or no set could
  // be read back.
  const uint32_t locMaxRawField = 512;

  // Quantisation of the compact unit frame: positions in steps of 1/42,
  // other values in steps of 1/5000 around 0 (a range of about -4 to 9).
  const float locPositionScale = 42.0f;
  const float locPositionStep = 0.023809524f;
  const float locValueScale = 5000.0f;
  const float locValueOffset = 20000.5f;
  const float locValueStep = 0.0002f;
  // Both tolerances are squared distances: 0.05 for positions and 0.0005 for other values. Each is
  // wider than one quantisation step, so ordinary rounding passes and a wrapped 16-bit number
  // fails.
  const float locPositionTolerance2 = 0.0025000002f;
  const float locValueTolerance2 = 2.5000003e-7f;

  struct Throttled
  {
    const char* myName;
    float myInterval;
  };
  // Events held back by name, with the least time between two recorded ones. Names not listed here
  // are recorded each time; unit frames have their own throttle per unit.
  const Throttled locThrottled[] = {
    {"UpdateLOS", 3.0f},
    {"CameraPosition", 0.5f},
    {"CameraOrientation", 0.5f},
    {"SetGameModeData_Float", 0.5f},
  };
  const float locUnitFrameInterval = 0.33333334f;

  float Now()
  {
    return KI_Time::ourCurrentTime;
  }

  // The integer part of a float kept within 16 bits; false for what no
  // 16-bit integer part can stand for (a read-back would differ anyway).
  bool IntegerPart16(float aValue, uint16_t& anOut)
  {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. The bounds also keep the conversion to int defined.
    if (!(aValue > -1.0e9f && aValue < 1.0e9f))
      return false;
    // Numbers beyond 16 bits wrap here, 70000 to 4464 for example. The callers notice this by
    // decoding the result and comparing it with the input.
    anOut = (uint16_t)(int)aValue;
    return true;
  }

  // Scales, truncates and decodes again to see whether the position survives. 10.0 gives 420.5,
  // stored as 420 and read back as about 9.988, which is accepted. -1.0 gives -41.5, wraps to
  // 65495 and reads back as about 1559, so it is refused. The largest position that fits is about
  // 1560.
  bool QuantisePosition(float aValue, uint16_t& anOut)
  {
    if (!IntegerPart16(aValue * locPositionScale + 0.5f, anOut))
      return false;
    const float d = ((float)anOut - 0.5f) * locPositionStep - aValue;
    return d * d < locPositionTolerance2;
  }

  // Works like QuantisePosition, with an offset that makes room for negative values. 1.0 gives
  // 25000.5, stored as 25000 and read back as 0.9999.
  bool QuantiseValue(float aValue, uint16_t& anOut)
  {
    if (!IntegerPart16(aValue * locValueScale + locValueOffset, anOut))
      return false;
    const float d = ((float)anOut - locValueOffset) * locValueStep - aValue;
    return d * d < locValueTolerance2;
  }

  // Must mirror QuantisePosition, which uses the same formula for its check. The result can be off
  // by up to one step, so 0.0 comes back as about -0.012 rather than exactly zero.
  float DecodePosition(uint16_t aValue)
  {
    return ((float)aValue - 0.5f) * locPositionStep;
  }

  float DecodeValue(uint16_t aValue)
  {
    return ((float)aValue - locValueOffset) * locValueStep;
  }

  // Low byte first whatever the machine's own byte order: 0x1234 is stored as 34 12. The cursor
  // moves on past the bytes written.
  void Put16(uint8_t*& aCursor, uint16_t aValue)
  {
    *aCursor++ = (uint8_t)aValue;
    *aCursor++ = (uint8_t)(aValue >> 8);
  }

  // Stores the float's bit pattern low byte first, so 1.0 becomes 00 00 80 3F. It is exact, unlike
  // the quantised forms.
  void PutF32(uint8_t*& aCursor, float aValue)
  {
    uint32_t v;
    memcpy(&v, &aValue, 4);
    for (int k = 0; k < 4; ++k)
      *aCursor++ = (uint8_t)(v >> (8 * k));
  }

  // Writes a shooter in 5 bytes: one for value and flag, two for each quantised number. Returns
  // false without moving the cursor if any part would not read back closely enough, and the caller
  // then chooses the full form.
  bool EncodeShooter(const SYP_DemoShooter& aShooter, uint8_t*& aCursor)
  {
    // The value is stored plus one, so 255 becomes 0 and comes back as 255 when one is subtracted.
    // Decoding it right away shows whether the value fits under the mask.
    const uint8_t b = (uint8_t)(((aShooter.myValue + 1) & SYP_DemoStream::SHOOTER_VALUE_MASK) |
                                (aShooter.myFlag ? SYP_DemoStream::SHOOTER_FLAG : 0));
    const uint8_t locValue = (uint8_t)((b & SYP_DemoStream::SHOOTER_VALUE_MASK) - 1);
    uint16_t locFirst, locSecond;
    if (locValue != aShooter.myValue || !QuantiseValue(aShooter.myFirst, locFirst) ||
        !QuantiseValue(aShooter.mySecond, locSecond))
      return false;
    *aCursor++ = b;
    Put16(aCursor, locFirst);
    Put16(aCursor, locSecond);
    return true;
  }

  // The lossless form takes 10 bytes: two floats, the flag and the whole value byte.
  // DecodeUnitFrame reads them in this order.
  void PutFullShooter(const SYP_DemoShooter& aShooter, uint8_t*& aCursor)
  {
    PutF32(aCursor, aShooter.myFirst);
    PutF32(aCursor, aShooter.mySecond);
    *aCursor++ = aShooter.myFlag ? 1 : 0;
    *aCursor++ = aShooter.myValue;
  }

  // Joins a field name and a component suffix, "pos" and ".x" to "pos.x". The result is cut at 255
  // characters, so a name must stay within 253 for its suffix to survive. Writers and readers
  // share this function and so agree on the names.
  void BuildName(char (&anOut)[256], const char* aName, const char* aSuffix)
  {
    snprintf(anOut, sizeof(anOut), "%s%s", aName ? aName : "", aSuffix);
  }
}

// A function-local static is built on first use, so a stream constructed during static
// initialisation already finds the list ready.
KC_GrowingArray<SYP_DemoStream*>& SYP_DemoStream::Streams()
{
  static KC_GrowingArray<SYP_DemoStream*> ourStreams(2, 2);
  return ourStreams;
}

SYP_DemoStream::SYP_DemoStream(int aStreamType)
  : myStreamFile(nullptr), myEventBuffer(nullptr), myStreamType(aStreamType), myWriteTarget(nullptr),
    myReadCopy(nullptr), myCurrentEvent(nullptr), myCurrentEventHash(0), mySkipFlag(false),
    myCurrentThrottlingUnitId(NO_UNIT), myActiveFlag(true), myTimeBase(0.0f), myResetTimeBaseFlag(false),
    mySearchStream(nullptr), mySearchEvent(nullptr), mySearchHash(0), mySearchTime(0.0f), mySearchEventTime(0.0f)
{
  for (Throttle& locThrottle : myUnitThrottles)
    locThrottle = {locUnitFrameInterval, 0.0f};
  Streams().Add(this);
}

// Owns the files, buffers and throttles and deletes them. The stream must also leave the shared
// list, or the lookups below would follow a dangling pointer.
SYP_DemoStream::~SYP_DemoStream()
{
  delete myReadCopy;
  delete myEventBuffer;
  delete myStreamFile;
  delete mySearchStream;
  delete mySearchEvent;
  myThrottles.DeleteAll();
  KC_GrowingArray<SYP_DemoStream*>& locStreams = Streams();
  for (int i = 0; i < locStreams.Count(); ++i)
    if (locStreams[i] == this)
    {
      locStreams.RemoveAtIndex(i);
      break;
    }
}

// The loop does not stop at a match, so of several event streams the last one in the list is
// returned; null if there is none.
SYP_DemoStream* SYP_DemoStream::GetEventStream()
{
  SYP_DemoStream* locFound = nullptr;
  KC_GrowingArray<SYP_DemoStream*>& locStreams = Streams();
  for (int i = 0; i < locStreams.Count(); ++i)
    if (locStreams[i]->myStreamType == STREAM_EVENTS)
      locFound = locStreams[i];
  return locFound;
}

SYP_DemoStream* SYP_DemoStream::GetPlayingStream()
{
  SYP_DemoStream* locFound = nullptr;
  KC_GrowingArray<SYP_DemoStream*>& locStreams = Streams();
  for (int i = 0; i < locStreams.Count(); ++i)
    if (locStreams[i]->myStreamType == STREAM_EVENTS && locStreams[i]->IsPlaying())
      locFound = locStreams[i];
  return locFound;
}

// ---- Writing ------------------------------------------------------------------------------

void SYP_DemoStream::FillThrottles()
{
  const float locNow = Now();
  myThrottles.DeleteAll();
  for (const Throttled& locEntry : locThrottled)
  {
    Throttle* locThrottle = new (std::nothrow) Throttle{locEntry.myInterval, locNow - locEntry.myInterval};
    // A throttle that the map did not take is still owned here and must be freed. Its event then
    // simply runs without a throttle.
    if (locThrottle && !myThrottles.Insert(locThrottle, KC_Adler32Hash(locEntry.myName)))
      delete locThrottle;
  }
  for (Throttle& locThrottle : myUnitThrottles)
    locThrottle = {locUnitFrameInterval, locNow - locUnitFrameInterval};
}

// Starts a new recording and drops the previous file and buffer. On failure both pointers end up
// null, which makes BeginEvent skip every event.
bool SYP_DemoStream::Open(const char* aFileName, int aStreamType)
{
  delete myStreamFile;
  delete myEventBuffer;
  myStreamFile = SYCO_BinTagFile::Create(aFileName);
  myEventBuffer = SYCO_BinTagFile::Create(nullptr);
  myWriteTarget = nullptr;
  // The stream type has to be the first chunk: OpenForReading looks for it and FindEventAfter
  // relies on the stream beginning with it.
  if (!myStreamFile || !myEventBuffer || !myStreamFile->AddInt(locStreamTypeChunk, aStreamType))
  {
    KC_ERROR("SYP_DemoStream::Open(): could not start stream %d of '%s'", aStreamType, aFileName ? aFileName : "");
    delete myStreamFile;
    delete myEventBuffer;
    myStreamFile = myEventBuffer = nullptr;
    return false;
  }
  myStreamType = aStreamType;
  FillThrottles();
  myTimeBase = Now();
  // Makes the first BeginEvent move the time base again, so recorded times count from the first
  // event and not from the opening of the file.
  myResetTimeBaseFlag = true;
  mySearchHash = 0;
  return true;
}

// Lets an event through once its interval has run out. A refused event leaves myLastTime alone, so
// the wait counts from the last one let through: with 0.5 and a pass at 10.0, 10.4 is refused and
// 10.5 passes.
bool SYP_DemoStream::Passes(Throttle& aThrottle, float aNow)
{
  if (aThrottle.myInterval + aThrottle.myLastTime > aNow)
    return false;
  aThrottle.myLastTime = aNow;
  return true;
}

// Decides whether the event is recorded and, if so, writes its header to the buffer. For a skipped
// event myWriteTarget stays null, so the field writers and EndEvent do nothing and callers can go
// through the whole sequence either way.
void SYP_DemoStream::BeginEvent(const char* anEventName)
{
  const float locNow = Now();
  // Done before the throttles are asked, so even an event that is then skipped can start the
  // clock.
  if (myResetTimeBaseFlag)
  {
    myTimeBase = locNow;
    myResetTimeBaseFlag = false;
  }
  mySkipFlag = false;
  myWriteTarget = nullptr;
  const char* locName = anEventName ? anEventName : "";
  if (!myEventBuffer)
  {
    mySkipFlag = true;
    return;
  }
  if (strcmp(locName, locUnitFrameEvent) == 0)
  {
    // The unit has to be set before a unit frame begins, because it picks the throttle. Each unit
    // has its own, so frequent frames of one do not hold back those of another.
    KC_ASSERT(myCurrentThrottlingUnitId < SY_MAX_UNITS);
    KC_ASSERT(myCurrentThrottlingUnitId < 65535);
    // A frame of no known unit is never written.
    if (myCurrentThrottlingUnitId >= SY_MAX_UNITS)
    {
      KC_ERROR("SYP_DemoStream::BeginEvent(): a unit frame of unit %u (only %d units); not recorded",
               (unsigned)myCurrentThrottlingUnitId, (int)SY_MAX_UNITS);
      myCurrentThrottlingUnitId = NO_UNIT;
      mySkipFlag = true;
      return;
    }
    if (!Passes(myUnitThrottles[myCurrentThrottlingUnitId], locNow))
    {
      myCurrentThrottlingUnitId = NO_UNIT;
      mySkipFlag = true;
      return;
    }
  }
  else
  {
    Throttle* locThrottle = nullptr;
    // A name without an entry is not throttled. The lookup goes by the same hash that
    // FillThrottles used as key.
    if (myThrottles.Find(KC_Adler32Hash(locName), &locThrottle) && locThrottle && !Passes(*locThrottle, locNow))
    {
      mySkipFlag = true;
      return;
    }
  }
  myCurrentThrottlingUnitId = NO_UNIT;
  uint8_t locHeader[EVENT_HEADER_SIZE];
  uint8_t* locCursor = locHeader;
  // The header is the time since the time base, then the hash of the name, four bytes each and low
  // byte first. ReadEventHeader depends on this order; the name itself is not stored.
  PutF32(locCursor, locNow - myTimeBase);
  const uint32_t locHash = KC_Adler32Hash(locName);
  for (int k = 0; k < 4; ++k)
    *locCursor++ = (uint8_t)(locHash >> (8 * k));
  // Fields left from an event that was begun but not ended are thrown away here. The header chunk
  // must come first, with the fields added behind it.
  myEventBuffer->Clear();
  myEventBuffer->AddData(locEventChunk, locHeader, EVENT_HEADER_SIZE);
  myWriteTarget = myEventBuffer;
}

// The test comes first because myWriteTarget is null between events and during a skipped one. The
// other writers keep to the same rule.
void SYP_DemoStream::WriteInt(const char* aName, int aValue)
{
  if (IsWriting())
    myWriteTarget->AddInt(aName, aValue);
}

void SYP_DemoStream::WriteUInt(const char* aName, uint32_t aValue)
{
  if (IsWriting())
    myWriteTarget->AddUInt(aName, aValue);
}

// Widened and stored as an ordinary unsigned field, so ReadUInt is the matching reader. The
// smaller signed type goes through WriteInt in the same way.
void SYP_DemoStream::WriteUInt16(const char* aName, uint16_t aValue)
{
  WriteUInt(aName, aValue);
}

void SYP_DemoStream::WriteUInt8(const char* aName, uint8_t aValue)
{
  WriteUInt(aName, aValue);
}

void SYP_DemoStream::WriteInt8(const char* aName, int8_t aValue)
{
  WriteInt(aName, aValue);
}

void SYP_DemoStream::WriteFloat(const char* aName, float aValue)
{
  if (IsWriting())
    myWriteTarget->AddFloat(aName, aValue);
}

void SYP_DemoStream::WriteBool(const char* aName, bool aValue)
{
  if (IsWriting())
    myWriteTarget->AddBool(aName, aValue);
}

void SYP_DemoStream::WriteString(const char* aName, const char* aValue)
{
  if (IsWriting())
    myWriteTarget->AddString(aName, KC_String(aValue ? aValue : ""));
}

// Null or empty text adds no field at all, unlike WriteString, which stores an empty string for
// null.
void SYP_DemoStream::WriteLocString(const char* aName, const KC_LocChar* aValue)
{
  if (IsWriting() && aValue && aValue[0])
    myWriteTarget->AddLocString(aName, KC_Str<KC_LocChar, 0>(aValue));
}

// A vector is stored as separate float fields named after their component, which ReadVector4 looks
// up one by one.
void SYP_DemoStream::WriteVector4(const char* aName, float anX, float aY, float aZ, float aW)
{
  char locName[256];
  BuildName(locName, aName, ".x");
  WriteFloat(locName, anX);
  BuildName(locName, aName, ".y");
  WriteFloat(locName, aY);
  BuildName(locName, aName, ".z");
  WriteFloat(locName, aZ);
  BuildName(locName, aName, ".w");
  WriteFloat(locName, aW);
}

void SYP_DemoStream::WriteVector3(const char* aName, float anX, float aY, float aZ)
{
  char locName[256];
  BuildName(locName, aName, ".x");
  WriteFloat(locName, anX);
  BuildName(locName, aName, ".y");
  WriteFloat(locName, aY);
  BuildName(locName, aName, ".z");
  WriteFloat(locName, aZ);
}

void SYP_DemoStream::WriteVector2(const char* aName, float anX, float aY)
{
  char locName[256];
  BuildName(locName, aName, ".x");
  WriteFloat(locName, anX);
  BuildName(locName, aName, ".y");
  WriteFloat(locName, aY);
}

// Stores the bits of the vector as raw bytes of a fixed length. A longer vector is cut to
// LOS_SET_BYTES.
void SYP_DemoStream::WriteLOSSet(const char* aName, const KC_BitVector& aSet)
{
  if (!IsWriting())
    return;
  // Always one whole set of 512 units; a smaller vector's missing units are
  // not in it.
  uint8_t locBytes[LOS_SET_BYTES] = {};
  if (aSet.GetData() && aSet.GetNumBytes() > 0)
    memcpy(locBytes, aSet.GetData(), aSet.GetNumBytes() < LOS_SET_BYTES ? aSet.GetNumBytes() : LOS_SET_BYTES);
  myWriteTarget->AddData(aName, locBytes, LOS_SET_BYTES);
}

// Stores the items low byte first with no count; the length of the field tells how many there are.
// 0x0102 and 3 become 02 01 03 00. A null pointer or a count below one gives an empty field.
void SYP_DemoStream::WriteUInt16List(const char* aName, const uint16_t* someItems, int aCount)
{
  if (!IsWriting())
    return;
  const int n = someItems && aCount > 0 ? aCount : 0;
  // The extra byte keeps the requested size above zero for an empty list.
  KC_GrowingArray<uint8_t> locBytes(2 * n + 1, 16);
  for (int i = 0; i < n; ++i)
  {
    locBytes.Add((uint8_t)someItems[i]);
    locBytes.Add((uint8_t)(someItems[i] >> 8));
  }
  // An empty array has no element 0 to take the address of, hence the null pointer.
  myWriteTarget->AddData(aName, n ? &locBytes[0] : nullptr, (uint32_t)(2 * n));
}

void SYP_DemoStream::WriteUInt32List(const char* aName, const KC_GrowingArray<uint32_t>& someItems)
{
  if (!IsWriting())
    return;
  const int n = someItems.Count();
  KC_GrowingArray<uint8_t> locBytes(4 * n + 1, 16);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k)
      locBytes.Add((uint8_t)(someItems[i] >> (8 * k)));
  myWriteTarget->AddData(aName, n ? &locBytes[0] : nullptr, (uint32_t)(4 * n));
}

// Packs a frame into anOut and returns its length, or 0 if the unit or the shooter count is out of
// range. There are three forms: all compact, compact with full shooters, and all full. With two
// shooters they take 26, 36 and 51 bytes. The caller's buffer must have room for the largest.
uint32_t SYP_DemoStream::EncodeUnitFrame(const SYP_DemoUnitFrame& aFrame, uint8_t* anOut, bool& aCompactFlag)
{
  aCompactFlag = false;
  if (aFrame.myUnit >= SY_MAX_UNITS || aFrame.myNumShooters >= MAX_SHOOTERS)
    return 0;
  uint16_t locPosition[3], locValues[4];
  bool locCompact = true;
  // Stops at the first number that does not fit. The arrays may then be partly unset, but they are
  // read only in the compact branch.
  for (int k = 0; k < 3 && locCompact; ++k)
    locCompact = QuantisePosition(aFrame.myPosition[k], locPosition[k]);
  for (int k = 0; k < 4 && locCompact; ++k)
    locCompact = QuantiseValue(aFrame.myValues[k], locValues[k]);
  uint8_t* locCursor = anOut;
  if (locCompact)
  {
    // The shooters go compact only all together.
    uint8_t* locShooters = anOut + COMPACT_HEADER_SIZE;
    bool locCompactShooters = true;
    for (int i = 0; i < aFrame.myNumShooters && locCompactShooters; ++i)
      locCompactShooters = EncodeShooter(aFrame.myShooters[i], locShooters);
    if (!locCompactShooters)
    {
      // Goes back to the start of the shooters and overwrites any that were already written in
      // compact form.
      locShooters = anOut + COMPACT_HEADER_SIZE;
      for (int i = 0; i < aFrame.myNumShooters; ++i)
        PutFullShooter(aFrame.myShooters[i], locShooters);
    }
    Put16(locCursor, (uint16_t)((aFrame.myUnit & FRAME_UNIT_MASK) |
                                ((aFrame.myNumShooters & FRAME_COUNT_MASK) << FRAME_COUNT_SHIFT) |
                                (locCompactShooters ? FRAME_COMPACT_SHOOTERS : 0)));
    for (uint16_t v : locPosition)
      Put16(locCursor, v);
    for (uint16_t v : locValues)
      Put16(locCursor, v);
    aCompactFlag = true;
    // The shooters come last in the frame, so their cursor and not locCursor marks its end.
    return (uint32_t)(locShooters - anOut);
  }
  // Full form: seven floats, the unit, the count and then the shooters. DecodeUnitFrame reads the
  // same order.
  for (float v : aFrame.myPosition)
    PutF32(locCursor, v);
  for (float v : aFrame.myValues)
    PutF32(locCursor, v);
  Put16(locCursor, aFrame.myUnit);
  *locCursor++ = aFrame.myNumShooters;
  for (int i = 0; i < aFrame.myNumShooters; ++i)
    PutFullShooter(aFrame.myShooters[i], locCursor);
  return (uint32_t)(locCursor - anOut);
}

void SYP_DemoStream::WriteUnitFrame(uint16_t aUnit, const float aPosition[3], const float someValues[4],
                                    uint8_t aNumShooters, const SYP_DemoShooter* someShooters)
{
  KC_ASSERT(aNumShooters < MAX_SHOOTERS);
  KC_ASSERT(aUnit < SY_MAX_UNITS);
  if (!IsWriting())
    return;
  // The tests are repeated at run time, since asserts may be compiled out. They also keep the copy
  // loop inside myShooters and EncodeUnitFrame from returning 0.
  if (aUnit >= SY_MAX_UNITS || aNumShooters >= MAX_SHOOTERS || (aNumShooters && !someShooters))
  {
    KC_ERROR("SYP_DemoStream::WriteUnitFrame(): unit %u with %u shooters cannot be recorded", (unsigned)aUnit,
             (unsigned)aNumShooters);
    return;
  }
  SYP_DemoUnitFrame locFrame = {};
  locFrame.myUnit = aUnit;
  memcpy(locFrame.myPosition, aPosition, sizeof(locFrame.myPosition));
  memcpy(locFrame.myValues, someValues, sizeof(locFrame.myValues));
  locFrame.myNumShooters = aNumShooters;
  for (int i = 0; i < aNumShooters; ++i)
    locFrame.myShooters[i] = someShooters[i];
  // Room for the full form with seven shooters, the largest frame; if MAX_SHOOTERS grows, this has
  // to grow with it.
  uint8_t locBytes[FULL_HEADER_SIZE + 7 * FULL_SHOOTER_SIZE];
  bool locCompact = false;
  const uint32_t n = EncodeUnitFrame(locFrame, locBytes, locCompact);
  // The chunk name alone tells a reader which of the two layouts the bytes have.
  myWriteTarget->AddData(locCompact ? locCompactFrameChunk : locFullFrameChunk, locBytes, n);
}

// Appends the finished event in one piece, so the stream does not hold an event whose fields are
// still being written.
void SYP_DemoStream::EndEvent()
{
  if (mySkipFlag || !myWriteTarget)
    return;
  myStreamFile->AppendFile(*myEventBuffer);
  myEventBuffer->Clear();
  myWriteTarget = nullptr;
  myCurrentThrottlingUnitId = 0;
  // The search copy lacks the new event; a zero hash makes the next FindEventAfter take a fresh
  // copy.
  mySearchHash = 0;
}

void SYP_DemoStream::Clear()
{
  if (myStreamFile)
    myStreamFile->Clear();
  if (myEventBuffer)
    myEventBuffer->Clear();
  myWriteTarget = nullptr;
  // Keeps FindEventAfter from answering out of its copy of the old contents.
  mySearchHash = 0;
}

// ---- Reading ------------------------------------------------------------------------------

bool SYP_DemoStream::ReadEventHeader(const SYCO_BinTagFile& anEvent, float& aTimeOut, uint32_t& aHashOut) const
{
  const uint32_t locEventBytes = (uint32_t)SYCO_BinTagFile::BTH_HEADER_SIZE + (uint32_t)EVENT_HEADER_SIZE;
  uint8_t locBytes[locEventBytes];
  if (anEvent.GetType() != SYCO_BinTagFile::TYPE_DATA || anEvent.GetChunkDataSize() < EVENT_HEADER_SIZE ||
      anEvent.GetChunkDataSize() + SYCO_BinTagFile::BTH_HEADER_SIZE > anEvent.GetTotalSize() ||
      !anEvent.ReadRaw(locBytes, 0, locEventBytes))
    return false;
  KC_ByteReader locReader(locBytes + SYCO_BinTagFile::BTH_HEADER_SIZE, EVENT_HEADER_SIZE);
  return locReader.ReadF32(aTimeOut) && locReader.ReadU32(aHashOut);
}

// Ends playback for good: with myActiveFlag off, GetNext no longer looks for events. The flag
// argument only picks the message to log.
void SYP_DemoStream::EndOfStream(bool aDamagedFlag)
{
  if (aDamagedFlag)
    KC_ERROR("SYP_DemoStream::GetNext(): a damaged event in stream %d; the stream ends here", myStreamType);
  else
    KC_DEBUG_EXTRA("Failed to get event chunk...");
  myActiveFlag = false;
  myCurrentEvent = nullptr;
  myCurrentEventHash = 0;
  if (myEventBuffer)
    myEventBuffer->Clear();
}

// Prepares playback from a copy of aFile, which must not be this stream's own file, as that is
// deleted first. A stream type chunk is required. A stream without any event still opens, and the
// first GetNext then ends it.
bool SYP_DemoStream::OpenForReading(const SYCO_BinTagFile& aFile)
{
  delete myStreamFile;
  delete myReadCopy;
  delete myEventBuffer;
  myStreamFile = SYCO_BinTagFile::Create(aFile.GetFileName().GetString());
  myReadCopy = SYCO_BinTagFile::Create(nullptr);
  myEventBuffer = SYCO_BinTagFile::Create(nullptr);
  // myCurrentEvent may still point to the event buffer just deleted.
  myWriteTarget = myCurrentEvent = nullptr;
  myCurrentEventHash = 0;
  mySearchHash = 0;
  bool locOk = myStreamFile && myReadCopy && myEventBuffer && myStreamFile->CopyFrom(aFile) &&
               myStreamFile->GetChunkForTag(locStreamTypeChunk, *myReadCopy);
  if (locOk)
  {
    // A first event that is not one makes no stream.
    myReadCopy->Rewind();
    float locTime;
    uint32_t locHash;
    if (myReadCopy->GetChunkForTag(locEventChunk, *myEventBuffer) &&
        !ReadEventHeader(*myEventBuffer, locTime, locHash))
    {
      KC_ERROR("SYP_DemoStream::OpenForReading(): the first event of '%s' is damaged",
               aFile.GetFileName().GetString());
      locOk = false;
    }
  }
  if (!locOk)
  {
    delete myReadCopy;
    delete myEventBuffer;
    myReadCopy = myEventBuffer = nullptr;
    return false;
  }
  // The check above took the first event out of the copy. Rewinding makes it available again, and
  // clearing the buffer makes GetNext fetch it from there; with the buffer left full, the first
  // event would be played twice.
  myReadCopy->Rewind();
  myEventBuffer->Clear();
  myActiveFlag = true;
  myResetTimeBaseFlag = true;
  return true;
}

bool SYP_DemoStream::Load()
{
  return myStreamFile && myStreamFile->Open(0, -1);
}

// Makes the next event current if it is due. True with a current event means there is one to play;
// false means nothing is due yet, or the stream has just ended or is not set up. Once the stream
// has ended, the result is true with no current event, so callers must check for one.
bool SYP_DemoStream::GetNext(float aTime)
{
  if (myResetTimeBaseFlag)
  {
    myTimeBase = Now();
    myResetTimeBaseFlag = false;
  }
  if (!myActiveFlag)
  {
    myCurrentEvent = nullptr;
    myCurrentEventHash = 0;
    return true;
  }
  if (!myStreamFile || !myReadCopy || !myEventBuffer)
    return false;
  // A filled buffer holds an event that was not yet due or has not been released by EventDone. It
  // is looked at again instead of fetching another.
  if (myEventBuffer->IsEmpty())
  {
    if (!myReadCopy->FindTag(locEventChunk))
    {
      EndOfStream(false);
      return false;
    }
    // An event that runs past what the stream holds was cut off (a short
    // file): the stream ends before it.
    const uint32_t locPos = myReadCopy->GetCurrentPos();
    // Zeroed so that a failed read gives length 0, which passes this check and leaves the decision
    // to GetChunkForTag.
    uint8_t locExtent[4] = {};
    myReadCopy->ReadRaw(locExtent, locPos + 9, 4);
    const uint32_t locLength = (uint32_t)locExtent[0] | ((uint32_t)locExtent[1] << 8) |
                               ((uint32_t)locExtent[2] << 16) | ((uint32_t)locExtent[3] << 24);
    // The length counts from the start of the event. For one at 1000 in a stream of 1040 bytes, 40
    // are left, so a length of 60 is cut short.
    if (locLength > myReadCopy->GetTotalSize() - locPos)
    {
      KC_ERROR("SYP_DemoStream::GetNext(): event at %u of stream %d needs %u bytes, the stream holds %u; the "
               "replay is cut short and ends here",
               locPos, myStreamType, locLength, myReadCopy->GetTotalSize() - locPos);
      // The error is already logged, so the damage message is not asked for as well.
      EndOfStream(false);
      return false;
    }
    if (!myReadCopy->GetChunkForTag(locEventChunk, *myEventBuffer))
    {
      EndOfStream(false);
      return false;
    }
  }
  float locTime;
  uint32_t locHash;
  if (!ReadEventHeader(*myEventBuffer, locTime, locHash))
  {
    EndOfStream(true);
    return false;
  }
  // aTime must come from the same clock as Now(). With a time base of 100, an event at 2.5 is held
  // at 102 and played from 102.5 on.
  if (locTime > aTime - myTimeBase)
  {
    myCurrentEvent = nullptr;
    myCurrentEventHash = 0;
    return false;
  }
  myEventBuffer->Rewind();
  myCurrentEvent = myEventBuffer;
  myCurrentEventHash = locHash;
  return true;
}

// Must follow each event that was played: emptying the buffer is what lets GetNext move on, and
// without it the same event would come up again.
void SYP_DemoStream::EventDone()
{
  if (myEventBuffer)
    myEventBuffer->Clear();
  myCurrentEvent = nullptr;
  myCurrentEventHash = 0;
}

// Copies to anOut the first event of that name strictly later than aTime. Times here are those
// stored in the stream; unlike in GetNext, myTimeBase is not involved. The last answer and the
// place in the walk are kept, so questions with rising times do not start over.
bool SYP_DemoStream::FindEventAfter(const char* anEventName, float aTime, SYCO_BinTagFile& anOut)
{
  const SYCO_BinTagFile* locSource = myReadCopy ? myReadCopy : myStreamFile;
  if (!locSource)
    return false;
  const uint32_t locHash = KC_Adler32Hash(anEventName ? anEventName : "");
  if (!mySearchStream)
    mySearchStream = SYCO_BinTagFile::Create(nullptr);
  if (!mySearchEvent)
    mySearchEvent = SYCO_BinTagFile::Create(nullptr);
  if (!mySearchStream || !mySearchEvent)
    return false;
  // Events come in the order of their times: a later question of the same
  // name is answered at or after the last answer.
  const bool locGoOn = mySearchHash == locHash && locHash != 0 && aTime >= mySearchTime;
  // The last answer still holds if it lies after the new time. After an answer at 14, a question
  // for 12 gets it again, while one for 14 walks on, since the event must be later.
  if (locGoOn && !mySearchEvent->IsEmpty() && mySearchEventTime > aTime)
  {
    mySearchTime = aTime;
    return anOut.CopyFrom(*mySearchEvent);
  }
  if (!locGoOn)
  {
    // Both the reader's copy and a stream being written begin with their
    // "StreamType" chunk: the walk starts over on a copy of it.
    mySearchHash = 0;
    mySearchEvent->Clear();
    if (!mySearchStream->CopyFrom(*locSource))
      return false;
    mySearchStream->Rewind();
  }
  mySearchHash = locHash;
  mySearchTime = aTime;
  while (mySearchStream->GetChunkForTag(locEventChunk, *mySearchEvent))
  {
    float locTime;
    uint32_t locEventHash;
    if (!ReadEventHeader(*mySearchEvent, locTime, locEventHash))
    {
      KC_ERROR("SYP_DemoStream::FindEventAfter(): a damaged event in stream %d", myStreamType);
      break;
    }
    if (locEventHash == locHash && locTime > aTime)
    {
      mySearchEventTime = locTime;
      mySearchEvent->Rewind();
      return anOut.CopyFrom(*mySearchEvent);
    }
  }
  // The buffer may still hold an event of another name, which the shortcut above would otherwise
  // hand out as an answer.
  mySearchEvent->Clear();
  return false;
}

// Field lookups start from the front of the event, so fields can be read in any order. False means
// there is no current event, and the readers then return their defaults.
bool SYP_DemoStream::RewindCurrent()
{
  if (!myCurrentEvent)
    return false;
  myCurrentEvent->Rewind();
  return true;
}

int SYP_DemoStream::ReadInt(const char* aName)
{
  return RewindCurrent() ? myCurrentEvent->GetInt(aName, 0) : 0;
}

uint32_t SYP_DemoStream::ReadUInt(const char* aName)
{
  return RewindCurrent() ? myCurrentEvent->GetUInt(aName, 0) : 0;
}

float SYP_DemoStream::ReadFloat(const char* aName)
{
  return RewindCurrent() ? myCurrentEvent->GetFloat(aName, 0.0f) : 0.0f;
}

bool SYP_DemoStream::ReadBool(const char* aName)
{
  return RewindCurrent() ? myCurrentEvent->GetBool(aName, false) : false;
}

void SYP_DemoStream::ReadVector4(const char* aName, float& anX, float& aY, float& aZ, float& aW)
{
  ReadVector3(aName, anX, aY, aZ);
  char locName[256];
  BuildName(locName, aName, ".w");
  aW = ReadFloat(locName);
}

void SYP_DemoStream::ReadVector3(const char* aName, float& anX, float& aY, float& aZ)
{
  ReadVector2(aName, anX, aY);
  char locName[256];
  BuildName(locName, aName, ".z");
  aZ = ReadFloat(locName);
}

void SYP_DemoStream::ReadVector2(const char* aName, float& anX, float& aY)
{
  char locName[256];
  BuildName(locName, aName, ".x");
  anX = ReadFloat(locName);
  BuildName(locName, aName, ".y");
  aY = ReadFloat(locName);
}

// A missing event gives the marker "<empty>", which callers can tell from a string that was stored
// empty.
KC_String SYP_DemoStream::ReadString(const char* aName)
{
  return RewindCurrent() ? myCurrentEvent->GetString(aName, "<empty>") : KC_String("<empty>");
}

KC_Str<KC_LocChar, 0> SYP_DemoStream::ReadLocString(const char* aName)
{
  return RewindCurrent() ? myCurrentEvent->GetLocString(aName, u"") : KC_Str<KC_LocChar, 0>();
}

// Returns the path only if it is relative and stays below its starting directory; otherwise, or if
// it is missing, an empty string.
KC_String SYP_DemoStream::ReadRelativePath(const char* aName)
{
  KC_String locPath = ReadString(aName);
  if (locPath == "<empty>")
    return KC_String();
  const char* p = locPath.GetString();
  // A leading slash or backslash makes a path absolute, and a colon can name a drive.
  bool locSafe = p[0] != '/' && p[0] != '\\' && !strchr(p, ':');
  // No ".." as a whole path element.
  for (const char* s = p; locSafe && *s; ++s)
    if (s[0] == '.' && s[1] == '.' && (s == p || s[-1] == '/' || s[-1] == '\\') &&
        (s[2] == 0 || s[2] == '/' || s[2] == '\\'))
      locSafe = false;
  if (!locSafe)
  {
    KC_ERROR("SYP_DemoStream::ReadRelativePath(): '%s' of a replay event is not a path inside the game data; "
             "ignored",
             p);
    return KC_String();
  }
  return locPath;
}

// On success the caller owns the buffer and must free it with delete[]. On failure the outputs are
// null and 0.
bool SYP_DemoStream::ReadAudio(const char* aName, uint8_t*& aBufferOut, uint32_t& aSizeOut)
{
  aBufferOut = nullptr;
  aSizeOut = 0;
  if (RewindCurrent())
  {
    const uint32_t locTotal = myCurrentEvent->GetTotalSize();
    const uint32_t locHeader = SYCO_BinTagFile::BTH_HEADER_SIZE;
    // No field can be larger than the event without one chunk header, so the buffer is sized by
    // that instead of by the field's own length.
    const uint32_t locCapacity = locTotal > locHeader ? locTotal - locHeader : 0;
    uint8_t* locBuffer = locCapacity ? new (std::nothrow) uint8_t[locCapacity] : nullptr;
    const uint32_t n = locBuffer ? myCurrentEvent->GetData(aName, locBuffer, locCapacity) : 0;
    if (n > 0)
    {
      aBufferOut = locBuffer;
      aSizeOut = n;
      return true;
    }
    delete[] locBuffer;
  }
  KC_DEBUG("Failed to read audio stream");
  return false;
}

// Fills the first SY_MAX_UNITS bits of anOut. If the field is missing or too short it returns
// false and leaves anOut as it was.
bool SYP_DemoStream::ReadLOSSet(const char* aName, KC_BitVector& anOut)
{
  uint8_t locBytes[locMaxRawField];
  const uint32_t n = RewindCurrent() ? myCurrentEvent->GetData(aName, locBytes, sizeof(locBytes)) : 0;
  if (n < LOS_SET_BYTES)
  {
    KC_DEBUG("failed to read LOS SET");
    // A missing field gets only the debug message; one that is present but too short is an error.
    if (n > 0)
      KC_ERROR("SYP_DemoStream::ReadLOSSet(): '%s' holds %u bytes, less than one set of %d units", aName ? aName : "",
               n, (int)SY_MAX_UNITS);
    return false;
  }
  // A vector that is already large enough is not set up again, so its bits past SY_MAX_UNITS keep
  // their values.
  if (anOut.GetNumIndices() < SY_MAX_UNITS)
    anOut.Init(SY_MAX_UNITS);
  for (uint32_t i = 0; i < SY_MAX_UNITS; ++i)
    anOut[(uint16_t)i] = (locBytes[i / 8] & (1 << (i % 8))) != 0;
  return true;
}

// Undoes EncodeUnitFrame. The chunk name chooses the layout of the header, and a bit in the
// compact header chooses that of the shooters. A frame that fails the checks leaves anOut cleared.
bool SYP_DemoStream::DecodeUnitFrame(const uint8_t* someBytes, uint32_t aLength, bool aCompactFlag,
                                     SYP_DemoUnitFrame& anOut)
{
  anOut = SYP_DemoUnitFrame{};
  KC_ByteReader locReader(someBytes, aLength);
  bool locCompactShooters = false;
  bool locOk = true;
  if (aCompactFlag)
  {
    uint16_t locHeader = 0, v = 0;
    locOk = locReader.ReadU16(locHeader);
    anOut.myUnit = locHeader & FRAME_UNIT_MASK;
    anOut.myNumShooters = (uint8_t)((locHeader >> FRAME_COUNT_SHIFT) & FRAME_COUNT_MASK);
    locCompactShooters = (locHeader & FRAME_COMPACT_SHOOTERS) != 0;
    for (int k = 0; k < 3 && locOk; ++k)
      if ((locOk = locReader.ReadU16(v)))
        anOut.myPosition[k] = DecodePosition(v);
    for (int k = 0; k < 4 && locOk; ++k)
      if ((locOk = locReader.ReadU16(v)))
        anOut.myValues[k] = DecodeValue(v);
  }
  else
  {
    for (int k = 0; k < 3 && locOk; ++k)
      locOk = locReader.ReadF32(anOut.myPosition[k]);
    for (int k = 0; k < 4 && locOk; ++k)
      locOk = locReader.ReadF32(anOut.myValues[k]);
    locOk = locOk && locReader.ReadU16(anOut.myUnit) && locReader.ReadU8(anOut.myNumShooters);
  }
  const uint32_t locShooterSize = locCompactShooters ? COMPACT_SHOOTER_SIZE : FULL_SHOOTER_SIZE;
  // The bytes left must match the shooter count exactly: two compact shooters need 10, two full
  // ones 20. The reads in the loop below rely on this and go unchecked.
  if (!locOk || anOut.myUnit >= SY_MAX_UNITS || anOut.myNumShooters >= MAX_SHOOTERS ||
      locReader.GetLeft() != anOut.myNumShooters * locShooterSize)
  {
    KC_ERROR("SYP_DemoStream::ReadUnitFrame(): a damaged unit frame (%u bytes, unit %u, %u shooters); the event is "
             "ignored",
             aLength, (unsigned)anOut.myUnit, (unsigned)anOut.myNumShooters);
    anOut = SYP_DemoUnitFrame{};
    return false;
  }
  for (int i = 0; i < anOut.myNumShooters; ++i)
  {
    SYP_DemoShooter& s = anOut.myShooters[i];
    if (locCompactShooters)
    {
      uint8_t b = 0;
      uint16_t locFirst = 0, locSecond = 0;
      locReader.ReadU8(b);
      locReader.ReadU16(locFirst);
      locReader.ReadU16(locSecond);
      s.myFlag = (b & SHOOTER_FLAG) != 0;
      // Takes back the one added in EncodeShooter; a stored 0 becomes 255.
      s.myValue = (uint8_t)((b & SHOOTER_VALUE_MASK) - 1);
      s.myFirst = DecodeValue(locFirst);
      s.mySecond = DecodeValue(locSecond);
    }
    else
    {
      uint8_t locFlag = 0;
      locReader.ReadF32(s.myFirst);
      locReader.ReadF32(s.mySecond);
      locReader.ReadU8(locFlag);
      locReader.ReadU8(s.myValue);
      s.myFlag = locFlag != 0;
    }
  }
  return true;
}

// Looks for the compact chunk first and then for the full one. An event with neither returns false
// with a cleared frame.
bool SYP_DemoStream::ReadUnitFrame(SYP_DemoUnitFrame& anOut)
{
  anOut = SYP_DemoUnitFrame{};
  if (!RewindCurrent())
    return false;
  uint8_t locBytes[locMaxFrameField];
  bool locCompact = true;
  uint32_t n = 0;
  if (myCurrentEvent->FindTag(locCompactFrameChunk))
    n = myCurrentEvent->GetData(locCompactFrameChunk, locBytes, sizeof(locBytes));
  else
  {
    locCompact = false;
    // The failed search may have moved the read position, so the second one starts again from the
    // front.
    myCurrentEvent->Rewind();
    if (!myCurrentEvent->FindTag(locFullFrameChunk))
    {
      KC_DEBUG("Expected to find UnitFrameDataCompact or UnitFrameData");
      return false;
    }
    n = myCurrentEvent->GetData(locFullFrameChunk, locBytes, sizeof(locBytes));
  }
  return DecodeUnitFrame(locBytes, n, locCompact, anOut);
}
