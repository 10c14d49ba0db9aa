// Replay streams: the bytes of an event as the format lays them out, the
// throttles, compact and full unit frames, playback timing, the search for a
// later event, replays written by an independent Python writer, and damaged
// replays that end cleanly with one error.
#include "syp_demostream.h"

#include "kc_bitvector.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_bintagfile.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  const char locTool[] = "../../tools/replay_check.py";

  // Drives the global game clock that recorded events take their times from. The destructor puts
  // it back to 0, so a test that sets the time leaves nothing behind for the next one, even when
  // an ASSERT returns early.
  struct GameTime
  {
    explicit GameTime(float aTime) { KI_Time::ourCurrentTime = aTime; }
    ~GameTime() { KI_Time::ourCurrentTime = 0.0f; }
    void Set(float aTime) { KI_Time::ourCurrentTime = aTime; }
  };

  // A failed read is reported but does not stop the test: the vector then still has aLength bytes,
  // so a comparison by the caller fails rather than reading past the end.
  std::vector<uint8_t> BookBytes(const SYCO_BinTagFile& aFile, uint32_t anOffset, uint32_t aLength)
  {
    std::vector<uint8_t> locBytes(aLength);
    EXPECT_TRUE(aFile.ReadRaw(locBytes.data(), anOffset, aLength));
    return locBytes;
  }

  // Shifting the value out byte by byte gives little-endian order on any host, so 52 becomes 34 00
  // 00 00 in hex.
  void Put32(std::vector<uint8_t>& anOut, uint32_t aValue)
  {
    for (int k = 0; k < 4; ++k)
      anOut.push_back((uint8_t)(aValue >> (8 * k)));
  }

  // A header is 13 bytes: name hash 4, size 4, type 1, extent 4. The size covers the header and
  // the chunk's own data, while the extent also takes in the chunks nested in it. A field without
  // children has both equal.
  void PutHeader(std::vector<uint8_t>& anOut, const char* aName, uint32_t aSize, uint8_t aType, uint32_t anExtent)
  {
    Put32(anOut, KC_Adler32Hash(aName));
    Put32(anOut, aSize);
    anOut.push_back(aType);
    Put32(anOut, anExtent);
  }

  // An event as played back: its time and the hash of its name.
  struct Played
  {
    float myTime;
    uint32_t myHash;
  };

  // Opens the stream of aStream's type in a replay file written by someone
  // else.
  bool OpenReplay(SYP_DemoStream& aStream, const std::string& aPath)
  {
    // This object ends with the function while the callers go on reading from aStream, so the
    // stream must not depend on it after OpenForReading.
    SYCO_BinTagFile locFile;
    locFile.SetFileName(aPath.c_str());
    if (!locFile.Open(0, -1))
      return false;
    if (aStream.GetStreamType() == 1)
    {
      // The camera stream is the second stream of the file.
      SYCO_BinTagFile locSkip;
      // The lookup is made only to move locFile past the first stream's tag, so that
      // OpenForReading meets the second one. The chunk it finds is dropped.
      locFile.GetChunkForTag("StreamType", locSkip);
    }
    return aStream.OpenForReading(locFile);
  }

  // Runs the replay tool and returns its output whether it succeeds or fails, so that a caller
  // expecting a refusal can search the text for the reason. Pass anExpectOk as false for such a
  // call.
  std::string Python(const std::string& someArguments, bool anExpectOk = true)
  {
    std::string locOut;
    EXPECT_EQ(SycoRunPython(locTool, someArguments, &locOut), anExpectOk) << locOut;
    return locOut;
  }
}

TEST(SypDemoStreamTest, VoteEventIsTheFormatsFiftyTwoBytes)
{
  GameTime locTime(100.0f);
  SYP_DemoStream locStream(0);
  ASSERT_TRUE(locStream.Open("x.zavdemo", 0));
  locStream.BeginEvent("MatchStarting");  // fixes the time base at 100
  locStream.WriteFloat("anElapsedTime", 0.0f);
  locStream.EndEvent();
  // Event times are relative to the first event: 112.5 - 100 gives 12.5, which a float holds
  // exactly, so the bytes can be compared without a tolerance.
  locTime.Set(112.5f);
  locStream.BeginEvent("Vote");
  locStream.WriteUInt8("aSlot", 3);
  locStream.WriteBool("aVoteYesFlag", true);
  locStream.EndEvent();

  // offset 0 "Event" 21/6/52, 13 float 12.5, 17 hash of "Vote", 21 "aSlot"
  // 17/1/17 = 3, 38 "aVoteYesFlag" 14/3/14 = 1.
  std::vector<uint8_t> locExpected;
  // The event's own part is 21 bytes, the 13 of the header plus time and name hash. With the
  // fields of 17 and 14 bytes its extent is 21 + 17 + 14 = 52.
  PutHeader(locExpected, "Event", 21, 6, 52);
  const float locT = 12.5f;
  uint32_t locBits;
  memcpy(&locBits, &locT, 4);
  Put32(locExpected, locBits);
  Put32(locExpected, KC_Adler32Hash("Vote"));
  PutHeader(locExpected, "aSlot", 17, 1, 17);
  // An 8-bit value still takes four bytes in the book, which makes the field 13 + 4 = 17 long. The
  // bool below takes one byte, giving 14.
  Put32(locExpected, 3);
  PutHeader(locExpected, "aVoteYesFlag", 14, 3, 14);
  locExpected.push_back(1);
  ASSERT_EQ(locExpected.size(), 52u);

  const SYCO_BinTagFile& locBook = *locStream.GetStreamFile();
  // "StreamType" (17), "MatchStarting" (21 + 17), then the vote to the end.
  EXPECT_EQ(locBook.GetTotalSize(), 17u + 38u + 52u);
  // The vote starts at 55, after the 17 bytes of the stream tag and the 38 of the first event.
  EXPECT_EQ(BookBytes(locBook, 55, 52), locExpected);
  // The first event of a stream has time 0.
  std::vector<uint8_t> locFirst = BookBytes(locBook, 17 + 13, 4);
  float locFirstTime;
  memcpy(&locFirstTime, locFirst.data(), 4);
  EXPECT_EQ(locFirstTime, 0.0f);
}

TEST(SypDemoStreamTest, ThrottlesLetOneEventThroughPerInterval)
{
  struct Case
  {
    const char* myName;
    float myInterval;
  };
  const Case locCases[] = {
    {"UpdateLOS", 3.0f},
    {"CameraPosition", 0.5f},
    {"CameraOrientation", 0.5f},
    {"SetGameModeData_Float", 0.5f},
  };
  for (const Case& c : locCases)
  {
    GameTime locTime(10.0f);
    SYP_DemoStream locStream(0);
    ASSERT_TRUE(locStream.Open("x", 0));
    const uint32_t locStart = locStream.GetStreamFile()->GetTotalSize();
    auto Write = [&]() {
      // Growth of the book is the sign that an event was written. A held event must add nothing at
      // all, although its field and its EndEvent are still called as usual.
      const uint32_t locBefore = locStream.GetStreamFile()->GetTotalSize();
      locStream.BeginEvent(c.myName);
      locStream.WriteInt("aDataType", 1);
      locStream.EndEvent();
      return locStream.GetStreamFile()->GetTotalSize() > locBefore;
    };
    EXPECT_TRUE(Write()) << c.myName << ": the first always passes";
    // Nine tenths of the interval is still too early, and the full interval is enough: UpdateLOS
    // is held at 12.7 and passes at 13.0. The limit itself therefore counts as passed.
    locTime.Set(10.0f + c.myInterval * 0.9f);
    EXPECT_FALSE(Write()) << c.myName;
    locTime.Set(10.0f + c.myInterval);
    EXPECT_TRUE(Write()) << c.myName;
    EXPECT_GT(locStream.GetStreamFile()->GetTotalSize(), locStart);
  }
  // Names without a throttle are never held back.
  GameTime locTime(1.0f);
  SYP_DemoStream locStream(0);
  ASSERT_TRUE(locStream.Open("x", 0));
  // The clock stands still here, so all three events carry the same time. Without fields each one
  // is just the 21 bytes of the event's own part.
  for (int i = 0; i < 3; ++i)
  {
    locStream.BeginEvent("Vote");
    locStream.EndEvent();
  }
  EXPECT_EQ(locStream.GetStreamFile()->GetTotalSize(), 17u + 3 * 21u);
}

TEST(SypDemoStreamTest, UnitFramesAreThrottledPerUnit)
{
  GameTime locTime(5.0f);
  SYP_DemoStream locStream(0);
  ASSERT_TRUE(locStream.Open("x", 0));
  const float locPos[3] = {1, 2, 3}, locValues[4] = {0, 0, 0, 0};
  auto Frame = [&](uint16_t aUnit) {
    const uint32_t locBefore = locStream.GetStreamFile()->GetTotalSize();
    // The unit is named before BeginEvent, so that the throttle can tell the units apart when the
    // event begins.
    locStream.SetThrottlingUnit(aUnit);
    locStream.BeginEvent("UnitFrame");
    locStream.WriteUnitFrame(aUnit, locPos, locValues, 0, nullptr);
    locStream.EndEvent();
    return locStream.GetStreamFile()->GetTotalSize() - locBefore;
  };
  // 21 bytes for the event, 13 for the field's header and 16 for a compact frame without shooters,
  // 50 in all.
  EXPECT_EQ(Frame(4), 21u + 13u + 16u);
  locTime.Set(5.2f);
  EXPECT_EQ(Frame(4), 0u) << "a second frame of one unit within a third of a second";
  EXPECT_EQ(Frame(5), 50u) << "another unit in between";
  // The interval runs from the last frame written, at 5.0, not from the attempt held at 5.2. If a
  // held frame restarted it, this one would come only 0.13 s later and be held too.
  locTime.Set(5.0f + 0.33333334f);
  EXPECT_EQ(Frame(4), 50u);
  // A unit the table has no room for is refused, not written.
  ZavAssertCatcher locAsserts;
  ZavDebugCapture locLog;
  // Unit ids run from 0 to 511, so 512 is the first one outside the table. The frame adds no bytes
  // and leaves one error naming the unit.
  EXPECT_EQ(Frame(512), 0u);
  EXPECT_EQ(locLog.CountErrors("unit 512"), 1);
}

TEST(SypDemoStreamTest, UnitFramesGoCompactOnlyWhenTheyReadBackClose)
{
  struct Case
  {
    const char* myWhat;
    float myPos[3];
    float myValues[4];
    uint8_t myNumShooters;
    SYP_DemoShooter myShooters[2];
    // Header and shooters choose their form separately: a compact header may be followed by full
    // shooters, as in the rows of 36 and 26 bytes with myCompactShooters false.
    bool myCompactHeader;
    bool myCompactShooters;
    // A compact header takes 16 bytes and a full one 31; a shooter takes 5 compact or 10 full. One
    // shooter out of range makes all of them full, so that row is 16 + 2 * 10 = 36, while the
    // first is 16 + 2 * 5 = 26.
    uint32_t myLength;
  };
  const Case locCases[] = {
    {"in range", {10, 2, 20}, {0.5f, 1, -1, 2}, 2, {{0.25f, 0.75f, true, 3}, {0, 1.5f, false, 9}}, true, true, 26},
    {"position -1", {-1, 2, 20}, {0, 0, 0, 0}, 0, {}, false, false, 31},
    {"position 2000", {2000, 2, 20}, {0, 0, 0, 0}, 1, {{0, 0, false, 0}}, false, false, 41},
    {"frame value 10", {1, 2, 3}, {10, 0, 0, 0}, 0, {}, false, false, 31},
    {"one shooter out of range", {1, 2, 3}, {0, 0, 0, 0}, 2, {{0, 0, false, 1}, {12, 0, false, 1}}, true, false, 36},
    {"shooter value 127", {1, 2, 3}, {0, 0, 0, 0}, 1, {{0, 0, true, 127}}, true, false, 26},
    {"shooter value -1", {1, 2, 3}, {0, 0, 0, 0}, 1, {{0, 0, true, 255}}, true, true, 21},
  };
  for (const Case& c : locCases)
  {
    SYP_DemoUnitFrame locFrame = {};
    locFrame.myUnit = 300;
    memcpy(locFrame.myPosition, c.myPos, sizeof(c.myPos));
    memcpy(locFrame.myValues, c.myValues, sizeof(c.myValues));
    locFrame.myNumShooters = c.myNumShooters;
    for (int i = 0; i < c.myNumShooters; ++i)
      locFrame.myShooters[i] = c.myShooters[i];
    uint8_t locBytes[128];
    bool locCompact = false;
    const uint32_t n = SYP_DemoStream::EncodeUnitFrame(locFrame, locBytes, locCompact);
    EXPECT_EQ(n, c.myLength) << c.myWhat;
    EXPECT_EQ(locCompact, c.myCompactHeader) << c.myWhat;
    if (locCompact)
    {
      // The first two bytes, low byte first, pack the unit in bits 0-11, the number of shooters in
      // bits 12-14 and the mark for compact shooters in bit 15. Unit 300 with two compact shooters
      // gives 0xA12C.
      const uint16_t locHead = (uint16_t)(locBytes[0] | (locBytes[1] << 8));
      EXPECT_EQ(locHead & 0xFFF, 300) << c.myWhat;
      EXPECT_EQ((locHead >> 12) & 7, c.myNumShooters) << c.myWhat;
      EXPECT_EQ((locHead & 0x8000) != 0, c.myCompactShooters && c.myNumShooters > 0) << c.myWhat;
    }
    SYP_DemoUnitFrame locBack;
    // The bytes do not tell by themselves which header form they have, so the decoder needs the
    // flag that the encoder returned.
    ASSERT_TRUE(SYP_DemoStream::DecodeUnitFrame(locBytes, n, locCompact, locBack)) << c.myWhat;
    EXPECT_EQ(locBack.myUnit, 300);
    EXPECT_EQ(locBack.myNumShooters, c.myNumShooters);
    // Compact frames are rounded, so values are compared within a tolerance: 0.05 for positions
    // and 0.0005 for the rest. Shooter value and flag must come back exactly.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(locBack.myPosition[k], c.myPos[k], 0.05f) << c.myWhat;
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(locBack.myValues[k], c.myValues[k], 0.0005f) << c.myWhat;
    for (int i = 0; i < c.myNumShooters; ++i)
    {
      EXPECT_EQ(locBack.myShooters[i].myValue, c.myShooters[i].myValue) << c.myWhat;
      EXPECT_EQ(locBack.myShooters[i].myFlag, c.myShooters[i].myFlag) << c.myWhat;
      EXPECT_NEAR(locBack.myShooters[i].myFirst, c.myShooters[i].myFirst, 0.0005f) << c.myWhat;
    }
  }
  // A compact value of -1 keeps 0 in bits 0-6.
  SYP_DemoUnitFrame locFrame = {};
  locFrame.myNumShooters = 1;
  locFrame.myShooters[0] = {0, 0, false, 255};
  uint8_t locBytes[128];
  bool locCompact;
  ASSERT_EQ(SYP_DemoStream::EncodeUnitFrame(locFrame, locBytes, locCompact), 21u);
  // The first shooter starts right after the 16-byte header. Since -1 takes one of the 128 codes
  // in seven bits, 0 to 126 fill the rest, which is why 127 needs the full form above.
  EXPECT_EQ(locBytes[16], 0);
}

TEST(SypDemoStreamTest, PlaybackDeliversEventsWhenTheyAreDue)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("w.zavdemo");
  Python("write '" + locPath + "'");
  // Playback starts at game time 0, so that times just below an event's
  // stay apart from it.
  GameTime locTime(0.0f);
  SYP_DemoStream locStream(0);
  ASSERT_TRUE(OpenReplay(locStream, locPath));

  // The Python writer's events (its write_replay): times and names.
  const Played locExpected[] = {
    {0.0f, KC_Adler32Hash("Vote")},      {1.5f, KC_Adler32Hash("MatchStarting")},
    {2.0f, KC_Adler32Hash("UnitFrame")}, {2.25f, KC_Adler32Hash("UnitFrame")},
    {3.0f, KC_Adler32Hash("PlayerReceiveChat")}, {4.0f, KC_Adler32Hash("UpdateLOS")},
  };
  EXPECT_TRUE(locStream.GetNext(0.0f));  // the time base is now 0
  EXPECT_EQ(locStream.GetCurrentEventHash(), KC_Adler32Hash("Vote"));
  EXPECT_EQ(locStream.ReadUInt("aSlot"), 3u);
  EXPECT_TRUE(locStream.ReadBool("aVoteYesFlag"));
  EXPECT_EQ(locStream.ReadString("aMissing"), "<empty>");
  // Each event is let go with EventDone before the next GetNext asks for another.
  locStream.EventDone();
  for (size_t i = 1; i < sizeof(locExpected) / sizeof(locExpected[0]); ++i)
  {
    const Played& e = locExpected[i];
    // Just before its time the event waits; at its time it comes.
    EXPECT_FALSE(locStream.GetNext(std::nextafter(e.myTime, 0.0f))) << i;
    // While the next event waits there is no current event, so the previous one cannot be read by
    // mistake.
    EXPECT_EQ(locStream.GetCurrentEvent(), nullptr);
    ASSERT_TRUE(locStream.GetNext(e.myTime)) << i;
    EXPECT_EQ(locStream.GetCurrentEventHash(), e.myHash) << i;
    if (i == 1)
    {
      EXPECT_EQ(locStream.ReadFloat("anElapsedTime"), 1.5f);
    }
    if (i == 2 || i == 3)
    {
      // The two frames cover both forms. Unit 511 at position -1 with shooter value 200 does not
      // fit the compact one, while unit 7 does, and its second shooter has 255, the byte for -1.
      SYP_DemoUnitFrame f;
      ASSERT_TRUE(locStream.ReadUnitFrame(f));
      EXPECT_EQ(f.myUnit, i == 2 ? 7 : 511);
      EXPECT_NEAR(f.myPosition[0], i == 2 ? 10.0f : -1.0f, 0.05f);
      EXPECT_EQ(f.myNumShooters, i == 2 ? 2 : 1);
      EXPECT_EQ(f.myShooters[i == 2 ? 1 : 0].myValue, (i == 2 ? 255 : 200));
    }
    if (i == 4)
    {
      EXPECT_EQ(locStream.ReadUInt("aPlayer"), 4u);
      const KC_Str<KC_LocChar, 0> locHej(u"hej");
      EXPECT_TRUE(locStream.ReadLocString("aMessage") == locHej);
      // A wide text that is not there reads back empty.
      EXPECT_EQ(locStream.ReadLocString("aNone").GetLength(), 0);
    }
    if (i == 5)
    {
      KC_BitVector locSet;
      ASSERT_TRUE(locStream.ReadLOSSet("aLOSSet", locSet));
      // Every bit is checked, the clear ones too, so a set that is shifted or has its bytes
      // reversed shows up. Units 0 and 511 are the two ends of the set.
      for (uint16_t u = 0; u < 512; ++u)
        EXPECT_EQ(locSet.IsSet(u), u == 0 || u == 100 || u == 511) << u;
    }
    locStream.EventDone();
  }
  // After the last event: false once, then true with no event.
  EXPECT_FALSE(locStream.GetNext(1000.0f));
  EXPECT_FALSE(locStream.IsActive());
  // True from GetNext does not prove that there is an event: on an ended stream it is true with a
  // null current event. A playback loop has to look at GetCurrentEvent before reading fields.
  EXPECT_TRUE(locStream.GetNext(1000.0f));
  EXPECT_EQ(locStream.GetCurrentEvent(), nullptr);

  // The camera stream holds the camera's event alone.
  SYP_DemoStream locCamera(1);
  ASSERT_TRUE(OpenReplay(locCamera, locPath));
  ASSERT_TRUE(locCamera.GetNext(0.5f));
  EXPECT_EQ(locCamera.GetCurrentEventHash(), KC_Adler32Hash("CameraPosition"));
  float x, y, z;
  locCamera.ReadVector3("aPosition", x, y, z);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(z, 3.0f);
}

TEST(SypDemoStreamTest, ABookOfExactlyTwoPagesReadsBackWhole)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("e.zavdemo");
  Python("exact '" + locPath + "'");
  SYCO_BinTagFile locFile;
  locFile.SetFileName(locPath.c_str());
  ASSERT_TRUE(locFile.Open(0, -1));
  // Two pages of 16384 bytes. With no partly filled page at the end, an error in the handling of
  // the last page's length would show here.
  EXPECT_EQ(locFile.GetTotalSize(), 32768u);
  SYP_DemoStream locStream(0);
  ASSERT_TRUE(locStream.OpenForReading(locFile));
  ASSERT_TRUE(locStream.GetNext(0.0f));
  locStream.EventDone();
  ASSERT_TRUE(locStream.GetNext(9.0f));
  EXPECT_EQ(locStream.GetCurrentEventHash(), KC_Adler32Hash("PlayerError"));
  uint8_t* locBlob = nullptr;
  uint32_t locSize = 0;
  ASSERT_TRUE(locStream.ReadAudio("aBlob", locBlob, locSize));
  // The blob runs to the last byte of the book: 0, 1, ... 255, 0, ...
  EXPECT_GT(locSize, 32000u);
  bool locSame = true;
  for (uint32_t i = 0; i + 256 <= locSize; ++i)
    locSame = locSame && locBlob[i] == (uint8_t)i;
  EXPECT_TRUE(locSame);
  // ReadAudio allocates the buffer and the caller owns it, so it has to be freed with delete[].
  delete[] locBlob;
  locStream.EventDone();
  EXPECT_FALSE(locStream.GetNext(100.0f));
}

TEST(SypDemoStreamTest, DamagedReplaysEndCleanlyWithOneError)
{
  struct Case
  {
    const char* myKind;
    const char* myError;  // part of the one error
    // Damage to the event structure is found before delivery and ends the stream. Damage inside a
    // field is found only when that field is read, so the event is still delivered once.
    bool myFieldError;    // the event comes, its field is refused
  };
  const Case locCases[] = {
    {"truncated", "cut short", false},
    {"chunk12", "damaged event", false},
    {"shortevent", "damaged event", false},
    {"unit4095", "damaged unit frame", true},
    {"shooters200", "damaged unit frame", true},
    {"shortlos", "less than one set", true},
  };
  ZavTempDir locDir;
  for (const Case& c : locCases)
  {
    const std::string locPath = locDir.File(std::string(c.myKind) + ".zavdemo");
    Python(std::string("damage '") + locPath + "' " + c.myKind);
    // The independent reader refuses the same files.
    EXPECT_NE(Python("read '" + locPath + "'", false).find("damaged"), std::string::npos) << c.myKind;

    ZavDebugCapture locLog;
    SYCO_BinTagFile locFile;
    locFile.SetFileName(locPath.c_str());
    // Even a truncated replay opens, and its first vote can still be played.
    ASSERT_TRUE(locFile.Open(0, -1)) << c.myKind;
    SYP_DemoStream locStream(0);
    ASSERT_TRUE(locStream.OpenForReading(locFile)) << c.myKind;
    // The good vote first.
    ASSERT_TRUE(locStream.GetNext(100.0f)) << c.myKind;
    EXPECT_EQ(locStream.GetCurrentEventHash(), KC_Adler32Hash("Vote")) << c.myKind;
    locStream.EventDone();
    int locDelivered = 0;
    // The limit of 10 rounds keeps the test from hanging if a damaged stream should stay active. A
    // false from GetNext goes back to the condition, which ends the loop once the stream is
    // inactive.
    for (int i = 0; i < 10 && locStream.IsActive(); ++i)
    {
      if (!locStream.GetNext(100.0f))
        continue;
      if (!locStream.GetCurrentEvent())
        break;
      ++locDelivered;
      SYP_DemoUnitFrame f;
      KC_BitVector locSet(512);
      if (locStream.GetCurrentEventHash() == KC_Adler32Hash("UnitFrame"))
      {
        // The refused read must also end the stream, since IsActive is checked after the loop and
        // nothing else in the replay is expected to be delivered.
        EXPECT_FALSE(locStream.ReadUnitFrame(f)) << c.myKind;
      }
      if (locStream.GetCurrentEventHash() == KC_Adler32Hash("UpdateLOS"))
      {
        EXPECT_FALSE(locStream.ReadLOSSet("aLOSSet", locSet)) << c.myKind;
      }
      locStream.EventDone();
    }
    EXPECT_FALSE(locStream.IsActive()) << c.myKind;
    EXPECT_EQ(locDelivered, c.myFieldError ? 1 : 0) << c.myKind;
    // The total catches an error that is repeated on later calls; the count below makes sure the
    // single one names the right damage.
    EXPECT_EQ(locLog.Errors().size(), 1u) << c.myKind;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myKind;
  }
}

TEST(SypDemoStreamTest, FindEventAfterGoesOnFromTheLastAnswer)
{
  GameTime locTime(0.0f);
  SYP_DemoStream locStream(0);
  ASSERT_TRUE(locStream.Open("x", 0));
  // Votes every second, a chat line every 2.5 s, 0 to 9 s.
  for (int i = 0; i < 10; ++i)
  {
    // The first vote is at 0, which makes the time base 0, so event times equal the game times set
    // here.
    locTime.Set((float)i);
    locStream.BeginEvent("Vote");
    locStream.WriteUInt8("aSlot", (uint8_t)i);
    locStream.EndEvent();
    // True for i = 2 and i = 7, which puts the texts at 2.5 and 7.5. Each is written after the
    // vote of its second and before the next one, so the book stays in time order.
    if (i % 5 == 2)
    {
      locTime.Set(i + 0.5f);
      locStream.BeginEvent("PlayerError");
      locStream.WriteString("aMessage", i == 2 ? "first" : "second");
      locStream.EndEvent();
    }
  }
  SYCO_BinTagFile locFile;
  ASSERT_TRUE(locFile.CopyFrom(*locStream.GetStreamFile()));
  SYP_DemoStream locReader(0);
  ASSERT_TRUE(locReader.OpenForReading(locFile));
  struct Ask
  {
    const char* myName;
    float myTime;
    bool myFound;
    float myEventTime;
  };
  // The order of the rows matters, because one reader answers them all and each search may go on
  // from an earlier one. The rows go forward, repeat, go back, change names and carry on after a
  // miss.
  const Ask locAsks[] = {
    {"Vote", -1.0f, true, 0.0f},   // the first, time 0, is after -1
    {"Vote", 0.0f, true, 1.0f},    // strictly after
    {"Vote", 0.5f, true, 1.0f},    // the same answer again
    {"Vote", 4.2f, true, 5.0f},    // on from there
    {"Vote", 2.0f, true, 3.0f},    // back: from the start
    {"PlayerError", 0.0f, true, 2.5f},
    {"PlayerError", 2.5f, true, 7.5f},
    {"PlayerError", 7.5f, false, 0.0f},
    {"Vote", 8.5f, true, 9.0f},
    {"Vote", 9.0f, false, 0.0f},
    {"SetPauseState", -1.0f, false, 0.0f},
  };
  for (const Ask& a : locAsks)
  {
    SYCO_BinTagFile locEvent;
    ASSERT_EQ(locReader.FindEventAfter(a.myName, a.myTime, locEvent), a.myFound) << a.myName << " " << a.myTime;
    if (!a.myFound)
      continue;
    uint8_t locHeader[8];
    // Skips the event's 13-byte header to reach the time and the name hash, four bytes each.
    ASSERT_TRUE(locEvent.ReadRaw(locHeader, 13, 8));
    float t;
    uint32_t h;
    memcpy(&t, locHeader, 4);
    memcpy(&h, locHeader + 4, 4);
    EXPECT_EQ(t, a.myEventTime) << a.myName << " " << a.myTime;
    EXPECT_EQ(h, KC_Adler32Hash(a.myName));
  }
}

TEST(SypDemoStreamTest, TheEventStreamIsTheLastOfTypeZero)
{
  // Holds only if every type 0 stream of the earlier tests took itself off again when it was
  // destroyed.
  EXPECT_EQ(SYP_DemoStream::GetEventStream(), nullptr);
  SYP_DemoStream a(0), b(1);
  EXPECT_EQ(SYP_DemoStream::GetEventStream(), &a);
  {
    SYP_DemoStream c(0);
    // The newest type 0 stream takes over, and when it ends the one before it comes back instead
    // of a dangling pointer. Stream b, of type 1, never counts.
    EXPECT_EQ(SYP_DemoStream::GetEventStream(), &c);
  }
  EXPECT_EQ(SYP_DemoStream::GetEventStream(), &a);
}

TEST(SypDemoStreamTest, EventFileNamesStayInsideTheGameData)
{
  struct Case
  {
    const char* myPath;
    const char* myRead;
  };
  // Two dots refuse a name only as a whole part of the path, so sound/a..b.wav passes. A backslash
  // separates parts just as a slash does, and a leading slash or a drive letter is refused as
  // well.
  const Case locCases[] = {
    {"models/tank.krb", "models/tank.krb"},
    {"sound/a..b.wav", "sound/a..b.wav"},
    {"../secret.txt", ""},
    {"models/../../x", ""},
    {"/etc/passwd", ""},
    {"c:/x.krb", ""},
    {"models\\..\\x", ""},
  };
  for (const Case& c : locCases)
  {
    GameTime locTime(0.0f);
    SYP_DemoStream locStream(0);
    ASSERT_TRUE(locStream.Open("x", 0));
    locStream.BeginEvent("CreateGenericModelFromScript");
    // Writing stores the name unchanged; the check belongs to ReadRelativePath on the reading
    // side.
    locStream.WriteString("aModelFile", c.myPath);
    locStream.EndEvent();
    SYCO_BinTagFile locFile;
    ASSERT_TRUE(locFile.CopyFrom(*locStream.GetStreamFile()));
    SYP_DemoStream locReader(0);
    ASSERT_TRUE(locReader.OpenForReading(locFile));
    ASSERT_TRUE(locReader.GetNext(0.0f));
    // The capture starts after the event has been fetched, so only errors from reading the name
    // are counted: none for an accepted name, one for a refused name.
    ZavDebugCapture locLog;
    EXPECT_EQ(locReader.ReadRelativePath("aModelFile"), c.myRead) << c.myPath;
    EXPECT_EQ(locLog.Errors().size(), c.myRead[0] ? 0u : 1u) << c.myPath;
  }
}

TEST(SypDemoStreamTest, AStreamOfExactlyTwoPagesSavesAndReadsBackWhole)
{
  GameTime locTime(0.0f);
  SYP_DemoStream locStream(0);
  ASSERT_TRUE(locStream.Open("x", 0));
  // "StreamType" (17) + "Event" (21) + a text field (13 + 32716 + 1) = 32768.
  std::string locText(32716, 'a');
  // The letters repeat every 26 bytes and a page is 16384 = 630 * 26 + 4, so a page that is
  // repeated or swapped puts the letters out of step and the comparison fails.
  for (size_t i = 0; i < locText.size(); ++i)
    locText[i] = (char)('a' + i % 26);
  locStream.BeginEvent("PlayerError");
  locStream.WriteString("aMessage", locText.c_str());
  locStream.EndEvent();
  ASSERT_EQ(locStream.GetStreamFile()->GetTotalSize(), 32768u);

  ZavTempDir locDir;
  const std::string locPath = locDir.File("exact.zavdemo");
  SYCO_BinTagFile locOut;
  // The book is copied into a separate file object, which then gets a real path; the stream itself
  // was opened under the name x and is not saved.
  ASSERT_TRUE(locOut.CopyFrom(*locStream.GetStreamFile()));
  locOut.SetFileName(locPath.c_str());
  ASSERT_TRUE(locOut.Save(-1));

  SYCO_BinTagFile locIn;
  locIn.SetFileName(locPath.c_str());
  ASSERT_TRUE(locIn.Open(0, -1));
  EXPECT_EQ(locIn.GetTotalSize(), 32768u);
  SYP_DemoStream locReader(0);
  ASSERT_TRUE(locReader.OpenForReading(locIn));
  ASSERT_TRUE(locReader.GetNext(0.0f));
  EXPECT_EQ(std::string(locReader.ReadString("aMessage").GetString()), locText);
  // The independent reader sees the same book.
  std::string locOutText;
  ASSERT_TRUE(SycoRunPython(locTool, "read '" + locPath + "' aMessage,PlayerError", &locOutText)) << locOutText;
  // The output contains the long text, so a failure prints only its first 200 characters.
  EXPECT_NE(locOutText.find("total 32768\n"), std::string::npos) << locOutText.substr(0, 200);
}
