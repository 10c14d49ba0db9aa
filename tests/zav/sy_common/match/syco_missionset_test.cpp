/*
 * Checks a set of missions against a small registry that creates map entries on request and counts
 * their references. The set gets its entries from the installed registry by name, so a registry
 * has to be installed before the first mission is added. The tests cover random draws from a bag,
 * ordering and pruning by map-cycle names, and the binary list file, including damaged ones. What
 * is left in the registry afterwards shows whether the set gave back the entries it dropped.
 */
#include "syco_missionset.h"

#include "kf_file.h"
#include "syco_mapentry.h"
#include "syco_random.h"
#include "sycotest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
  // Entries named "a" to "z" with map-cycle names "cycle_<name>".
  class TestRegistry : public SYCO_MapEntryRegistry
  {
  public:
    // Reference-counted entry owned by the registry's map. The count starts at 1 for the registry
    // itself, and each Get adds one for the caller.
    class Entry : public SYCO_MapEntry
    {
    public:
      Entry(TestRegistry& aRegistry, const std::string& aName)
        : myRegistry(aRegistry), myName(aName), myCycle("cycle_" + aName), myUIName(aName.begin(), aName.end())
      {
      }
      const char* GetName() const override { return myName.c_str(); }
      const KC_LocChar* GetUIName() const override { return myUIName.c_str(); }
      const char* GetMapCycleName() const override { return myCycle.c_str(); }
      uint32_t GetFirstKey() const override { return (uint32_t)myName[0]; }
      uint32_t GetSecondKey() const override { return 7; }
      bool GetKeepFlag() const override { return myKeep; }
      void SetKeepFlag(bool anOnFlag) override { myKeep = anOnFlag; }
      void Release() override
      {
        // Below 2 only the registry's own reference is left. The erase destroys this very object,
        // so nothing may touch a member after it.
        if (--myCount < 2)
          myRegistry.myEntries.erase(myName);
      }
      TestRegistry& myRegistry;
      std::string myName;
      std::string myCycle;
      std::u16string myUIName;
      int myCount = 1;
      bool myKeep = false;
    };

    SYCO_MapEntry* Get(const char* aName) override
    {
      const std::string locName = aName;
      // Only names of one character are known, so "nothing" and "xy" stand for maps that do not
      // exist.
      if (locName.size() != 1)
        return nullptr;
      auto& locSlot = myEntries[locName];
      if (!locSlot)
        locSlot.reset(new Entry(*this, locName));
      ++locSlot->myCount;
      return locSlot.get();
    }

    std::map<std::string, std::unique_ptr<Entry>> myEntries;
  };

  // Declared first in each test and so destroyed last: any release made by the set's destructor
  // still finds a live registry. The destructor uninstalls the registry before the member itself
  // goes away.
  struct Installed
  {
    Installed() { SYCO_MapEntryRegistry::Install(&myRegistry); }
    ~Installed() { SYCO_MapEntryRegistry::Install(nullptr); }
    TestRegistry myRegistry;
  };
}

TEST(SYCO_MissionSet, RandomDrawsNeverRepeat)
{
  Installed locInstalled;
  SYCO_Random::Seed(1234);
  SYCO_MissionSet locSet;
  EXPECT_EQ(locSet.GetRandomMission(), nullptr);
  ASSERT_NE(locSet.AddMission("a"), nullptr);
  // With a single map there is nothing to alternate with, so it may repeat.
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(locSet.GetRandomMission()->GetName(), "a");
  locSet.AddMission("b");
  locSet.AddMission("c");
  // Adding a name twice returns the entry already held, and the count stays at 3.
  EXPECT_EQ(locSet.AddMission("a"), locSet.FindMission("a"));
  EXPECT_EQ(locSet.AddMission("nothing"), nullptr);
  EXPECT_EQ(locSet.GetNumMissions(), 3);
  const SYCO_MapEntry* locPrevious = nullptr;
  for (int locRound = 0; locRound < 20; ++locRound)
  {
    // Empty the bag, then draw three: each map once, no map twice in a row.
    while (locSet.GetBagCount() > 0)
      locPrevious = locSet.GetRandomMission();
    std::set<std::string> locSeen;
    for (int i = 0; i < 3; ++i)
    {
      const SYCO_MapEntry* locEntry = locSet.GetRandomMission();
      // For the first draw of a fresh bag locPrevious is the last map of the bag before, so this
      // also covers the step from one bag to the next.
      EXPECT_NE(locEntry, locPrevious);
      locSeen.insert(locEntry->GetName());
      locPrevious = locEntry;
    }
    EXPECT_EQ(locSeen.size(), 3u);
  }
}

TEST(SYCO_MissionSet, CyclesOrderAndLookups)
{
  Installed locInstalled;
  SYCO_MissionSet locSet;
  locSet.AddMission("a");
  locSet.AddMission("b");
  locSet.AddMission("c");
  KC_GrowingArray<KC_String> locCycle(2, 2, true);
  locCycle.Add(KC_String("cycle_c"));
  locCycle.Add(KC_String("cycle_a"));
  // Listed maps come first in the cycle's order, c then a; b is not listed and moves to the end.
  locSet.OrderByMapCycle(locCycle);
  EXPECT_STREQ(locSet.GetMission(0)->GetName(), "c");
  EXPECT_STREQ(locSet.GetMission(1)->GetName(), "a");
  EXPECT_STREQ(locSet.GetMission(2)->GetName(), "b");
  EXPECT_EQ(locSet.GetMission(3), nullptr);
  EXPECT_EQ(locSet.GetNextMission(locSet.GetMission(0)), locSet.GetMission(1));
  EXPECT_EQ(locSet.GetNextMission(locSet.GetMission(2)), nullptr);
  // The first key of a test entry is the character code of its name, the second is 7 for all of
  // them.
  EXPECT_EQ(locSet.FindMissionByKeys('b', 7), locSet.FindMission("b"));
  EXPECT_EQ(locSet.FindMissionByUIName(u"c"), locSet.GetMission(0));

  sycotest::LogCapture locLog;
  EXPECT_TRUE(locSet.KeepMissionInList("cycle_a"));
  EXPECT_FALSE(locSet.KeepMissionInList("cycle_x"));
  EXPECT_EQ(locLog.CountErrors("Invalid map name in map cycle file: cycle_x."), 1);
  // Drops b and c, which were never marked. The draws below show that the bag no longer holds them
  // either.
  locSet.RemoveUnkeptMissions();
  ASSERT_EQ(locSet.GetNumMissions(), 1);
  EXPECT_STREQ(locSet.GetMission(0)->GetName(), "a");
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(locSet.GetRandomMission()->GetName(), "a");
  // Only a is left, so the set released both dropped entries.
  EXPECT_EQ(locInstalled.myRegistry.myEntries.size(), 1u);
}

TEST(SYCO_MissionSet, BinaryListFiles)
{
  Installed locInstalled;
  ZavTempDir locDir;
  const std::string locPath = locDir.File("maps.bin");
  {
    SYCO_MissionSet locSet;
    locSet.AddMission("a");
    locSet.AddMission("b");
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    EXPECT_TRUE(locSet.WriteToFile(locFile));
    EXPECT_TRUE(locFile.Close());
  }
  // The count 2 in four bytes, lowest first, then each name after a two-byte length: 4 + 3 + 3 =
  // 10 bytes. The length is passed because the text contains zeros, and the literal is split
  // because "a" and "b" would otherwise be read as further hex digits.
  EXPECT_EQ(sycotest::ReadFile(locPath), std::string("\x02\x00\x00\x00\x01\x00" "a\x01\x00" "b", 10));
  {
    SYCO_MissionSet locSet;
    locSet.AddMission("z");
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    EXPECT_TRUE(locSet.ReadFromFile(locFile));
    EXPECT_EQ(locSet.GetNumMissions(), 2);
    EXPECT_EQ(locSet.FindMission("z"), nullptr);
    EXPECT_EQ(locInstalled.myRegistry.myEntries.count("z"), 0u) << "the replaced entry was released";
  }
  // A count beyond the names held, a name that runs past the end, a name
  // the registry does not know.
  for (const std::string& locBytes :
       {std::string("\x05\x00\x00\x00\x01\x00" "a", 7), std::string("\x01\x00\x00\x00\x09\x00" "ab", 8),
        std::string("\x01\x00\x00\x00\x02\x00" "xy", 8), std::string("\xFF\xFF\xFF\xFF", 4), std::string()})
  {
    sycotest::WriteFile(locPath, locBytes);
    SYCO_MissionSet locSet;
    KF_File locFile;
    // The read is checked only if the file opens, so the empty file may also be refused at this
    // point.
    if (locFile.Open(locPath.c_str(), KF_File::OPEN_READ))
    {
      EXPECT_FALSE(locSet.ReadFromFile(locFile)) << locBytes.size();
    }
  }
}
