// The shared mission records: found by name with their count raised, never
// made while loading answers false, and destroyed by their last release.
#include "syco_missionrecord.h"
#include "syco_missionset.h"

#include <gtest/gtest.h>

namespace
{
  // Puts a record in the table as a loader would have.
  SYCO_MissionRecord* Enter(const char* aName)
  {
    SYCO_MissionRecord* locRecord = new SYCO_MissionRecord();
    SYCO_MissionRecord::ourRecords[aName] = locRecord;
    return locRecord;
  }
}

TEST(SYCO_MissionRecord, AcquireRaisesTheCountOfAKnownNameAndMakesNoUnknownOne)
{
  SYCO_MissionRecord* locRecord = Enter("alpha");
  EXPECT_EQ(SYCO_MissionRecord::Acquire("alpha", true), locRecord);
  EXPECT_EQ(SYCO_MissionRecord::Acquire("alpha", false), locRecord);
  EXPECT_EQ(locRecord->GetRefCount(), 3u);
  const int locCount = SYCO_MissionRecord::ourRecords.Count();
  EXPECT_EQ(SYCO_MissionRecord::Acquire("beta", true), nullptr);
  EXPECT_EQ(SYCO_MissionRecord::ourRecords.Count(), locCount);
  EXPECT_FALSE(SYCO_MissionRecord::ourRecords.Find("beta"));
  // Count 3 -> 2 keeps it; the last two releases remove and destroy it.
  locRecord->Release();
  EXPECT_EQ(locRecord->GetRefCount(), 2u);
  locRecord->Release();
  EXPECT_EQ(SYCO_MissionRecord::ourRecords.Find("alpha")->myValue, locRecord);
  locRecord->Release();
  EXPECT_FALSE(SYCO_MissionRecord::ourRecords.Find("alpha"));
}

TEST(SYCO_MissionRecord, ANewRecordHasItsInitialValues)
{
  SYCO_MissionRecord locRecord;
  EXPECT_EQ(locRecord.GetRefCount(), 1u);
  EXPECT_FALSE(locRecord.GetKeepFlag());
  EXPECT_STREQ(locRecord.GetName(), "");
  EXPECT_STREQ(locRecord.GetMapCycleName(), "");
  EXPECT_FALSE(locRecord.Load("anything", true));
}

TEST(SYCO_MissionRecord, MissionSetsFindRecordsThroughTheInstalledRegistry)
{
  SYCO_MissionRecord::InstallRegistry();
  SYCO_MissionRecord* locRecord = Enter("gamma");
  {
    SYCO_MissionSet locSet;
    EXPECT_EQ(locSet.AddMission("gamma"), locRecord);
    EXPECT_EQ(locRecord->GetRefCount(), 2u);
    EXPECT_EQ(locSet.AddMission("delta"), nullptr);
    EXPECT_EQ(locSet.GetNumMissions(), 1);
  }
  // The emptied set gave its reference back.
  EXPECT_EQ(locRecord->GetRefCount(), 1u);
  locRecord->Release();
  EXPECT_FALSE(SYCO_MissionRecord::ourRecords.Find("gamma"));
}
