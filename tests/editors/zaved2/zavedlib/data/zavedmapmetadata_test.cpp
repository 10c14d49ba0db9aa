/*
 * Checks how instance and wire names are kept unique: suffixes are stripped to a base, numbers are
 * issued and given back, and equal names or equal Adler-32 sums are renamed across a map.
 * TestObjects plays the map, a plain vector that the metadata object reads and renames through
 * NamedObjects, and EventLog records what the dispatcher publishes about the renames.
 * AutoFixNameCollisions also writes a debug file below the working directory and files a warning,
 * so the tests that call it first enter a temporary directory and create the problem handler, and
 * undo both at their end.
 */
#include "zavedmapmetadata.h"

#include "guidispatcher.h"
#include "zavedproblemhandler.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // Indices are not checked: a caller must stay between 0 and GetCount() - 1.
  class TestObjects : public ZavedMapMetaData::NamedObjects
  {
  public:
    struct Object
    {
      std::string myName;
      KC_Vector3f myPosition;
    };
    int GetCount() const override { return (int)myObjects.size(); }
    // The text belongs to the stored string, so the pointer is good only until SetName changes
    // this object or the vector grows.
    const char* GetName(int anIndex) const override { return myObjects[(size_t)anIndex].myName.c_str(); }
    void SetName(int anIndex, const char* aName) override { myObjects[(size_t)anIndex].myName = aName; }
    KC_Vector3f GetPosition(int anIndex) const override { return myObjects[(size_t)anIndex].myPosition; }
    // The element's address is the object's identity in events. A test can compare it with the
    // address of myObjects[i] as long as the vector has not grown since.
    void* GetEventObject(int anIndex) const override { return (void*)&myObjects[(size_t)anIndex]; }

    std::vector<Object> myObjects;
  };

  // The events the user interface would get.
  class EventLog : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myEvents.push_back({anEvent, anArgument});
      return true;
    }
    // What the second value means depends on the event: the object's address for a changed
    // instance, a pointer to the new name for a renamed wire.
    std::vector<std::pair<ZavedEventType, intptr_t>> myEvents;
  };

  // Two names of one Adler-32 sum, found by Python's zlib.
  std::vector<std::string> locAdlerTwins()
  {
    // The names are tried in alphabetical order, so the pair is the same on every run: propaca and
    // propbab. Their last three letters add up to 293 in both, and weighted 3, 2, 1 to 586 in
    // both, so the two halves of the sum agree.
    const std::string locScript =
      "import itertools, string, zlib\n"
      "seen = {}\n"
      "for t in itertools.product(string.ascii_lowercase, repeat=3):\n"
      "    n = 'prop' + ''.join(t)\n"
      "    h = zlib.adler32(n.encode())\n"
      "    if h in seen:\n"
      "        print(seen[h], n)\n"
      "        break\n"
      "    seen[h] = n\n";
    int locStatus = -1;
    // The script reaches the shell inside double quotes, so it may itself use only single quotes.
    const std::string locOut = ZavRunCommand("/usr/bin/python3 -c \"" + locScript + "\"", &locStatus);
    const size_t locBlank = locOut.find(' ');
    if (locStatus != 0 || locBlank == std::string::npos)
      return {};
    // The output is two names, a blank between them and a newline at the end. For "propaca
    // propbab" that is 16 characters with the blank at 7, so the second name has 16 - 7 - 2 = 7.
    return {locOut.substr(0, locBlank), locOut.substr(locBlank + 1, locOut.size() - locBlank - 2)};
  }
}

TEST(ZavedMapMetaDataNames, NameBasesDropNumberingSuffixes)
{
  // A suffix is two underscores followed by nothing but digits, or by nothing at all, and suffixes
  // are stripped until none is left: tank__3__4 becomes tank__3, then tank. One underscore, or a
  // letter among the digits, leaves the name whole.
  struct Case
  {
    const char* myName;
    const char* myBase;
  } const locCases[] = {
    {"tank__12", "tank"}, {"tank__3__4", "tank"}, {"tank__", "tank"},
    {"tank_12", "tank_12"}, {"a__b1", "a__b1"}, {"tank", "tank"},
  };
  for (const Case& locCase : locCases)
    EXPECT_STREQ(ZavedMapMetaData::GetNameBase(locCase.myName), locCase.myBase) << locCase.myName;
}

TEST(ZavedMapMetaDataNames, UniqueNamesSkipTakenOnesAndKeepTheirCounter)
{
  TestObjects locInstances;
  locInstances.myObjects = {{"tank__0", {}}, {"tank__1", {}}};
  ZavedMapMetaData locMetaData(&locInstances, nullptr);
  // The counter starts at 0 although 0 and 1 are in use. The search has to step over both, gives 2
  // and leaves the counter at 3; the 12 in the request plays no part.
  locMetaData.SetNameCounter("tank", 0);
  EXPECT_STREQ(locMetaData.GetUniqueInstanceName("tank__12"), "tank__2");
  EXPECT_EQ(locMetaData.GetNameCounter("tank"), 3);
  // Giving back 2, the last number issued, lowers the counter from 3 to 2. Giving back 0 changes
  // nothing, since 0 is not the last one.
  locMetaData.ReleaseInstanceName("tank", 2);
  EXPECT_EQ(locMetaData.GetNameCounter("tank"), 2);
  locMetaData.ReleaseInstanceName("tank", 0);
  EXPECT_EQ(locMetaData.GetNameCounter("tank"), 2);
  // No base gives "instance"; a new base starts at 0.
  EXPECT_STREQ(locMetaData.GetUniqueInstanceName(nullptr), "instance__0");
  EXPECT_STREQ(locMetaData.GetUniqueInstanceName("house"), "house__0");
  EXPECT_EQ(locMetaData.GetNameCounter("house"), 1);
  EXPECT_EQ(locMetaData.GetNameCounter("nothing"), -1);
}

TEST(ZavedMapMetaDataNames, CollisionsOfNamesAndSumsAreRenamedAndListed)
{
  const std::vector<std::string> locTwins = locAdlerTwins();
  ASSERT_EQ(locTwins.size(), 2u);
  ZavTempDir locDir;
  std::filesystem::create_directories(locDir.File("maps/testmap"));
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  ASSERT_TRUE(ZavedProblemHandler::Create());

  TestObjects locInstances;
  locInstances.myObjects = {{"tank__0", {1.5f, 2.0f, 3.25f}},
                            {"tank__0", {4, 5, 6}},
                            {locTwins[0], {7, 8, 9}},
                            {locTwins[1], {10, 11, 12}}};
  TestObjects locWires;
  locWires.myObjects = {{"wire__0", {}}, {locTwins[0], {}}};
  ZavedMapMetaData locMetaData(&locInstances, &locWires);
  locMetaData.SetMapName("testmap");
  ZavedEventPublisher locPublisher;
  EventLog locLog;
  locPublisher.Subscribe(ZE_INSTANCE_COLLECTION_CHANGED, &locLog);
  locPublisher.Subscribe(ZE_WIRE_RENAMED, &locLog);
  GuiDispatcher locDispatcher(&locPublisher, nullptr);
  locMetaData.SetDispatcher(&locDispatcher);
  // False says that names had to be changed, not that the fix failed.
  EXPECT_FALSE(locMetaData.AutoFixNameCollisions());

  // The earlier of two equal names is renamed while the later still has it.
  EXPECT_EQ(locInstances.myObjects[0].myName, "tank__1");
  EXPECT_EQ(locInstances.myObjects[1].myName, "tank__0");
  // An instance named like a wire is renamed; then the wire's name has the
  // Adler-32 sum of the other twin, and the wire is renamed as well.
  EXPECT_EQ(locInstances.myObjects[2].myName, locTwins[0] + "__0");
  EXPECT_EQ(locInstances.myObjects[3].myName, locTwins[1]);
  EXPECT_EQ(locWires.myObjects[0].myName, "wire__0");
  // Instances and wires draw on one counter for a base: the instance above took 0, so the wire
  // gets 1.
  EXPECT_EQ(locWires.myObjects[1].myName, locTwins[0] + "__1");
  ASSERT_EQ(locMetaData.GetRenamedNames().Count(), 3);
  // Each renamed object is told: the instances with their data, the wire
  // with its new name.
  ASSERT_EQ(locLog.myEvents.size(), 3u);
  EXPECT_EQ(locLog.myEvents[0], std::make_pair(ZE_INSTANCE_COLLECTION_CHANGED, (intptr_t)&locInstances.myObjects[0]));
  EXPECT_EQ(locLog.myEvents[1], std::make_pair(ZE_INSTANCE_COLLECTION_CHANGED, (intptr_t)&locInstances.myObjects[2]));
  EXPECT_EQ(locLog.myEvents[2].first, ZE_WIRE_RENAMED);
  EXPECT_EQ(std::string((const char*)locLog.myEvents[2].second), locTwins[0] + "__1");

  // The whole fix files a single warning in list 2, however many names it changed.
  ASSERT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(2).Count(), 1);
  const ZavedProblem* locWarning = ZavedProblemHandler::GetInstance()->GetProblems(2)[0];
  EXPECT_EQ(locWarning->myOperation, 14);
  EXPECT_EQ(locWarning->myReason, 76);
  EXPECT_EQ(locWarning->mySolution, 15);
  ASSERT_EQ(locWarning->myMessages.Count(), 1);
  EXPECT_NE(std::string(locWarning->myMessages[0]).find("maps/testmap/AutoFixNameCollsions_Debug_testmap.txt"),
            std::string::npos);

  // The debug file's layout, checked by Python.
  const std::string locCheck =
    "import sys\n"
    "lines = open('maps/testmap/AutoFixNameCollsions_Debug_testmap.txt', 'rb').read().split(b'\\r\\n')\n"
    "head = b'_Duplicate Instance Name_\\t\\t\\t_Changed to unique Instance Name_\\t\\t\\t_Instance at position_'\n"
    "assert lines[0] == head and len(head) == 86, lines[0]\n"
    "first = lines[1].decode()\n"
    "assert first[:50] == 'tank__0'.ljust(50), first\n"
    "assert first[50:100] == 'tank__1'.ljust(50), first\n"
    "assert first[100:] == '(x=1.50000, y=2.00000, z=3.25000)', first\n"
    "assert lines[3][100:] == b'(x=0.00000, y=0.00000, z=0.00000)', lines[3]\n"
    "assert lines[4] == b'' and lines[5] == b'Found and fixed 3 duplicate names and/or hash entries.', lines[4:]\n"
    "assert lines[6] == b'' and len(lines) == 7\n"
    "print('ok')\n";
  // A row holds the old name padded to 50 characters, the new name padded to 50, then the
  // position. Three rows, a blank line and the total follow the heading; the closing line break
  // leaves an empty seventh piece after the split.
  std::ofstream("check.py") << locCheck;
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 check.py 2>&1", &locStatus);
  EXPECT_EQ(locOut, "ok\n");

  // Nothing left to fix: the file goes, the result is true and no one is told.
  EXPECT_TRUE(locMetaData.AutoFixNameCollisions());
  EXPECT_EQ(locLog.myEvents.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists("maps/testmap/AutoFixNameCollsions_Debug_testmap.txt"));
  ZavedProblemHandler::Destroy();
  std::filesystem::current_path(locOld);
}

namespace
{
  // The names of a large map: twelve letters and a number, every 200th a
  // copy of the one before; the wires follow on, every 40th named like an
  // instance.
  void locLargeMap(TestObjects& anInstances, TestObjects& aWires)
  {
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same names on
    // every run. The recorded figures depend on it.
    uint32_t locSeed = 7;
    for (int i = 0; i < 20500; ++i)
    {
      TestObjects& locList = i < 20000 ? anInstances : aWires;
      std::string locName;
      // Among the wires, too, it is the last instance that is copied: wires 199 and 399 both take
      // the name of instance 19999. In the next case the highest wire is 480, which takes instance
      // 480 * 37 = 17760, still inside the list.
      if (i % 200 == 199)
        locName = anInstances.myObjects.back().myName;
      else if (i >= 20000 && i % 40 == 0)
        locName = anInstances.myObjects[(size_t)(i - 20000) * 37].myName;
      else
      {
        for (int k = 0; k < 12; ++k)
        {
          locSeed = locSeed * 214013u + 2531011u;
          locName += (char)('a' + (locSeed >> 16) % 26);
        }
        locName += "__" + std::to_string(i % 700);
      }
      locList.myObjects.push_back({locName, {(float)i * 0.5f, (float)(i % 13), -(float)i}});
    }
  }

  // Multiplying after each byte makes the result depend on the order of the bytes as well as their
  // values. The recorded figures hold only for this start value and multiplier.
  uint64_t locFnv(const std::string& aText)
  {
    uint64_t locHash = 1469598103934665603ull;
    for (unsigned char locByte : aText)
      locHash = (locHash ^ locByte) * 1099511628211ull;
    return locHash;
  }
}

// The fix over a map of 20,000 instances and 500 wires: every name and sum
// ends unique (checked by Python's zlib), and the names, counters, events and
// debug file are exactly those this fix has always given.
TEST(ZavedMapMetaDataNames, TheFixOfALargeMapGivesItsKnownNamesEventsAndDebugFile)
{
  ZavTempDir locDir;
  std::filesystem::create_directories(locDir.File("maps/large"));
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  ASSERT_TRUE(ZavedProblemHandler::Create());

  TestObjects locInstances;
  TestObjects locWires;
  locLargeMap(locInstances, locWires);
  ZavedMapMetaData locMetaData(&locInstances, &locWires);
  locMetaData.SetMapName("large");
  locMetaData.SetNameCounter("instance", 0);
  ZavedEventPublisher locPublisher;
  EventLog locLog;
  locPublisher.Subscribe(ZE_INSTANCE_COLLECTION_CHANGED, &locLog);
  locPublisher.Subscribe(ZE_WIRE_RENAMED, &locLog);
  GuiDispatcher locDispatcher(&locPublisher, nullptr);
  locMetaData.SetDispatcher(&locDispatcher);
  EXPECT_FALSE(locMetaData.AutoFixNameCollisions());

  std::string locNames;
  for (const TestObjects* locList : {&locInstances, &locWires})
    for (const TestObjects::Object& locObject : locList->myObjects)
      locNames += locObject.myName + "\n";
  // Instances are written as their index, found by subtracting the start of the vector from the
  // event's address, so the text does not change with where the objects lie in memory.
  std::string locEvents;
  for (const auto& [locEvent, locArgument] : locLog.myEvents)
    locEvents += locEvent == ZE_WIRE_RENAMED
                   ? "w " + std::string((const char*)locArgument) + "\n"
                   : "i " + std::to_string((const TestObjects::Object*)locArgument - locInstances.myObjects.data()) + "\n";
  // One line for each rename, in the order of the renames: a base renamed several times comes up
  // as often, each time with its final counter.
  std::string locCounters;
  for (const ZavedMapMetaData::RenameRecord& locRecord : locMetaData.GetRenamedNames())
  {
    const KC_String locBase = ZavedMapMetaData::GetNameBase(locRecord.myOldName);
    locCounters += std::string(locBase) + " " + std::to_string(locMetaData.GetNameCounter(locBase)) + "\n";
  }
  const std::string locDebugPath = "maps/large/AutoFixNameCollsions_Debug_large.txt";
  std::ifstream locDebugFile(locDebugPath, std::ios::binary);
  const std::string locDebug((std::istreambuf_iterator<char>(locDebugFile)), std::istreambuf_iterator<char>());

  // Only 100 instances and 15 wires are given a name already in use, so most of these renames come
  // from equal Adler-32 sums of different names.
  EXPECT_EQ(locMetaData.GetRenamedNames().Count(), 3958);
  EXPECT_EQ(locLog.myEvents.size(), 3958u);
  EXPECT_EQ(locFnv(locNames), 3504349983819525857u);
  EXPECT_EQ(locFnv(locEvents), 1855572876911411086u);
  EXPECT_EQ(locFnv(locCounters), 8495048954512843850u);
  EXPECT_EQ(locFnv(locDebug), 17802794682866798743u);

  std::ofstream("names.txt", std::ios::binary) << locNames;
  // Heading, blank line, total and the empty last piece are the four entries that are not rows.
  // Each new name in a row must be a name some object ends up with.
  const std::string locCheck =
    "import zlib\n"
    "names = open('names.txt', 'rb').read().split(b'\\n')[:-1]\n"
    "assert len(names) == 20500 and len(set(names)) == 20500\n"
    "assert len(set(zlib.adler32(n) for n in names)) == 20500\n"
    "lines = open('" + locDebugPath + "', 'rb').read().split(b'\\r\\n')\n"
    "new = set(l[50:100].rstrip() for l in lines[1:-3])\n"
    "assert new <= set(names)\n"
    "print(len(lines) - 4)\n";
  std::ofstream("check.py") << locCheck;
  int locStatus = -1;
  EXPECT_EQ(ZavRunCommand("/usr/bin/python3 check.py 2>&1", &locStatus),
            std::to_string(locMetaData.GetRenamedNames().Count()) + "\n");
  ZavedProblemHandler::Destroy();
  std::filesystem::current_path(locOld);
}

// The debug file's positions are the C library's "%.5f" of each coordinate,
// to the byte: ties between two printed values, negatives that print as
// zero, tiny and huge values, under the nearest rounding and truncation.
TEST(ZavedMapMetaDataNames, TheDebugFilesPositionsAreWhatPrintfWrites)
{
  ZavTempDir locDir;
  std::filesystem::create_directories(locDir.File("maps/pos"));
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  ASSERT_TRUE(ZavedProblemHandler::Create());
  // 0.015625 and 0.046875 lie exactly halfway between two printed values. To nearest, glibc gives
  // 0.01562 and 0.04688, the even last digits; truncation gives 0.01562 and 0.04687. -2.5e-6
  // prints as -0.00000.
  std::vector<float> locValues = {0.0f, -0.0f, 0.015625f, 0.046875f, -0.015625f, 2.5e-6f, -2.5e-6f, 5e-6f,
                                  1e-40f, -1e-45f, 0.1f, 1.0f / 3.0f, 12345.678f, -98765.4321f, 16777216.0f,
                                  1.0995116e12f, 1.1e12f, 3.4028235e38f, -3.4028235e38f, 8388608.5f};
  uint32_t locState = 99;
  for (int i = 0; i < 3000; ++i)
  {
    locState = locState * 1664525u + 1013904223u;
    // Sign and fraction bits are kept and the exponent field is replaced by 80 to 153, so the
    // magnitudes run from 2^-47 to just under 2^27, with no infinity or NaN among them.
    uint32_t locBits = (locState & 0x807FFFFFu) | ((0x50u + (locState >> 24) % 0x4Au) << 23);
    float locValue;
    memcpy(&locValue, &locBits, sizeof(locValue));
    locValues.push_back(locValue);
    // Odd multiples of 1/64 have six decimals, the last a 5, so half of the multipliers give an
    // exact tie at five decimals.
    locValues.push_back(float(int(locState % 200000) - 100000) / 64.0f);
  }
  for (int locMode : {FE_TONEAREST, FE_TOWARDZERO})
  {
    TestObjects locInstances;
    for (size_t i = 0; i + 2 < locValues.size(); i += 3)
      locInstances.myObjects.push_back({"tank__0", {locValues[i], locValues[i + 1], locValues[i + 2]}});
    // All objects share one name and only the last keeps it. The others each get a row, in their
    // own order, which is why the check below stops one object short of the end.
    locInstances.myObjects.push_back({"tank__0", {}});
    ZavedMapMetaData locMetaData(&locInstances, nullptr);
    locMetaData.SetMapName("pos");
    const int locOldMode = fegetround();
    fesetround(locMode);
    EXPECT_FALSE(locMetaData.AutoFixNameCollisions());
    fesetround(locOldMode);
    std::ifstream locFile("maps/pos/AutoFixNameCollsions_Debug_pos.txt", std::ios::binary);
    std::string locLine;
    std::getline(locFile, locLine);
    for (size_t i = 0; i + 1 < locInstances.myObjects.size(); ++i)
    {
      ASSERT_TRUE(std::getline(locFile, locLine));
      const KC_Vector3f& p = locInstances.myObjects[i].myPosition;
      // The largest float has 39 digits before the point, so a coordinate takes at most 46
      // characters and the whole text stays well below 200.
      char locExpected[200];
      fesetround(locMode);
      snprintf(locExpected, sizeof(locExpected), "(x=%.5f, y=%.5f, z=%.5f)\r", (double)p.x, (double)p.y,
               (double)p.z);
      // The mode goes back before the assertion, which leaves the test when it fails and would
      // otherwise carry the changed rounding into later tests.
      fesetround(locOldMode);
      ASSERT_EQ(locLine.substr(100), locExpected) << i << " " << locMode;
    }
  }
  ZavedProblemHandler::Destroy();
  std::filesystem::current_path(locOld);
}
