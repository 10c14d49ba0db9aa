// One stream of a replay: time-stamped, named events with named, typed
// fields, each event a small tagged book of its own appended to the stream's
// book. A replay has two, the game events (type 0) and the camera (type 1);
// the recorder owns them and names the events. Reading walks the events in
// the order written and hands each out once it is due. Replays are outside
// files: every id, count and length read back is checked against the field
// that holds it, and a damaged event ends the stream with one error.
#pragma once

#include "kc_growingarray.h"
#include "kc_keytree.h"
#include "kc_string.h"

#include <cstdint>

class KC_BitVector;
class SYCO_BinTagFile;

// One shooter of a unit frame; what the members mean belongs to the client's
// unit frames, the stream stores them as given (apart from the quantisation).
struct SYP_DemoShooter
{
  float myFirst;
  float mySecond;
  bool myFlag;
  uint8_t myValue;
};

// A unit frame as written and read back.
struct SYP_DemoUnitFrame
{
  uint16_t myUnit;
  float myPosition[3];
  float myValues[4];
  uint8_t myNumShooters;
  SYP_DemoShooter myShooters[7];
};

class SYP_DemoStream
{
public:
  enum
  {
    STREAM_EVENTS = 0,
    STREAM_CAMERA = 1,
    SY_MAX_UNITS = 512,
    MAX_SHOOTERS = 8,
    NO_UNIT = 0xFFFF,
    EVENT_HEADER_SIZE = 8,
    LOS_SET_BYTES = SY_MAX_UNITS / 8,
    // The unit frame's two layouts.
    COMPACT_HEADER_SIZE = 16,
    FULL_HEADER_SIZE = 31,
    COMPACT_SHOOTER_SIZE = 5,
    FULL_SHOOTER_SIZE = 10,
  };

  // The compact header's first 16 bits:
  //   15 | 14 13 12 | 11 ........ 0
  //   C  |  count   |   unit id
  // C: the shooters that follow are compact.
  static constexpr uint16_t FRAME_UNIT_MASK = 0x0FFF;
  static constexpr int FRAME_COUNT_SHIFT = 12;
  static constexpr uint16_t FRAME_COUNT_MASK = 0x7;
  static constexpr uint16_t FRAME_COMPACT_SHOOTERS = 0x8000;
  static_assert((FRAME_UNIT_MASK & (FRAME_COUNT_MASK << FRAME_COUNT_SHIFT)) == 0 &&
                  ((FRAME_COUNT_MASK << FRAME_COUNT_SHIFT) & FRAME_COMPACT_SHOOTERS) == 0,
                "the unit frame's header fields overlap");
  // A compact shooter's first byte: bit 7 the flag, bits 0-6 value + 1.
  static constexpr uint8_t SHOOTER_FLAG = 0x80;
  static constexpr uint8_t SHOOTER_VALUE_MASK = 0x7F;

  explicit SYP_DemoStream(int aStreamType);
  ~SYP_DemoStream();
  SYP_DemoStream(const SYP_DemoStream&) = delete;
  SYP_DemoStream& operator=(const SYP_DemoStream&) = delete;

  // ---- Writing ----
  bool Open(const char* aFileName, int aStreamType);
  void SetThrottlingUnit(uint16_t aUnit) { myCurrentThrottlingUnitId = aUnit; }
  void BeginEvent(const char* anEventName);
  void WriteInt(const char* aName, int aValue);
  void WriteUInt(const char* aName, uint32_t aValue);
  void WriteUInt16(const char* aName, uint16_t aValue);
  void WriteUInt8(const char* aName, uint8_t aValue);
  void WriteInt8(const char* aName, int8_t aValue);
  void WriteFloat(const char* aName, float aValue);
  void WriteBool(const char* aName, bool aValue);
  void WriteString(const char* aName, const char* aValue);
  void WriteLocString(const char* aName, const KC_LocChar* aValue);
  void WriteVector4(const char* aName, float anX, float aY, float aZ, float aW);
  void WriteVector3(const char* aName, float anX, float aY, float aZ);
  void WriteVector2(const char* aName, float anX, float aY);
  void WriteLOSSet(const char* aName, const KC_BitVector& aSet);
  void WriteUInt16List(const char* aName, const uint16_t* someItems, int aCount);
  void WriteUInt32List(const char* aName, const KC_GrowingArray<uint32_t>& someItems);
  void WriteUnitFrame(uint16_t aUnit, const float aPosition[3], const float someValues[4], uint8_t aNumShooters,
                      const SYP_DemoShooter* someShooters);
  void EndEvent();
  void Clear();

  bool IsActive() const { return myActiveFlag; }
  void SetActive(bool aFlag) { myActiveFlag = aFlag; }
  int GetStreamType() const { return myStreamType; }
  float GetTimeBase() const { return myTimeBase; }
  // The stream's whole book (the recorder appends it to the replay).
  const SYCO_BinTagFile* GetStreamFile() const { return myStreamFile; }
  // The last stream of type 0 alive, or null.
  static SYP_DemoStream* GetEventStream();
  // Whether a replay is read through this stream: opened for reading, not
  // at its end, and its start on the game clock taken (the first GetNext).
  bool IsPlaying() const { return myReadCopy && myActiveFlag && !myResetTimeBaseFlag; }
  // The last stream of type 0 that plays, or null.
  static SYP_DemoStream* GetPlayingStream();

  // ---- Reading ----
  bool OpenForReading(const SYCO_BinTagFile& aFile);
  bool Load();
  bool GetNext(float aTime);
  void EventDone();
  uint32_t GetCurrentEventHash() const { return myCurrentEventHash; }
  const SYCO_BinTagFile* GetCurrentEvent() const { return myCurrentEvent; }
  // The first event of that name after aTime, copied into anOut. Calls with
  // the same name and a time that does not go back go on from the last
  // answer, so a playback that asks once a frame reads the stream once.
  bool FindEventAfter(const char* anEventName, float aTime, SYCO_BinTagFile& anOut);

  int ReadInt(const char* aName);
  uint32_t ReadUInt(const char* aName);
  float ReadFloat(const char* aName);
  bool ReadBool(const char* aName);
  void ReadVector4(const char* aName, float& anX, float& aY, float& aZ, float& aW);
  void ReadVector3(const char* aName, float& anX, float& aY, float& aZ);
  void ReadVector2(const char* aName, float& anX, float& aY);
  KC_String ReadString(const char* aName);
  KC_Str<KC_LocChar, 0> ReadLocString(const char* aName);
  // A file name from an event, for files opened from the mounted archives:
  // only a relative path without "..", else empty (logged).
  KC_String ReadRelativePath(const char* aName);
  // The raw field in a buffer the caller frees with delete[].
  bool ReadAudio(const char* aName, uint8_t*& aBufferOut, uint32_t& aSizeOut);
  bool ReadLOSSet(const char* aName, KC_BitVector& anOut);
  bool ReadUnitFrame(SYP_DemoUnitFrame& anOut);

  // The unit frame's field: compact when the round trip allows it. anOut
  // holds at least FULL_HEADER_SIZE + 7 * FULL_SHOOTER_SIZE bytes; the
  // field's length, or 0 when the frame cannot be written.
  static uint32_t EncodeUnitFrame(const SYP_DemoUnitFrame& aFrame, uint8_t* anOut, bool& aCompactFlag);
  // False (logged) when the field does not hold one whole frame.
  static bool DecodeUnitFrame(const uint8_t* someBytes, uint32_t aLength, bool aCompactFlag, SYP_DemoUnitFrame& anOut);

private:
  struct Throttle
  {
    float myInterval;
    float myLastTime;
  };

  bool IsWriting() const { return !mySkipFlag && myWriteTarget; }
  bool Passes(Throttle& aThrottle, float aNow);
  void FillThrottles();
  // Rewinds the current event; false when there is none.
  bool RewindCurrent();
  // The event buffer's "Event" header; false when it is not one.
  bool ReadEventHeader(const SYCO_BinTagFile& anEvent, float& aTimeOut, uint32_t& aHashOut) const;
  void EndOfStream(bool aDamagedFlag);

  SYCO_BinTagFile* myStreamFile;
  SYCO_BinTagFile* myEventBuffer;
  int myStreamType;
  // The event buffer while an event is open, else null.
  SYCO_BinTagFile* myWriteTarget;
  // Reading: the copy of the whole stream, walked one event at a time.
  SYCO_BinTagFile* myReadCopy;
  SYCO_BinTagFile* myCurrentEvent;
  uint32_t myCurrentEventHash;
  KC_KeyTree<Throttle*, uint32_t> myThrottles;
  Throttle myUnitThrottles[SY_MAX_UNITS];
  bool mySkipFlag;
  uint16_t myCurrentThrottlingUnitId;
  bool myActiveFlag;
  float myTimeBase;
  bool myResetTimeBaseFlag;

  // FindEventAfter's place: the stream copy it walks and the last answer.
  SYCO_BinTagFile* mySearchStream;
  SYCO_BinTagFile* mySearchEvent;
  uint32_t mySearchHash;
  float mySearchTime;
  float mySearchEventTime;

  static KC_GrowingArray<SYP_DemoStream*>& Streams();
};
