// The player-slot record.
#include "syco_playerinfo.h"

#include <gtest/gtest.h>

// A fresh record is a spectator with role 0, and its two extra ids are -1 and not 0. The second
// half maps the arguments of Set to fields: team, name, AI file, player type, observer flag, role,
// first extra id, last value.
TEST(SycoPlayerInfo, DefaultsAndSet)
{
  SYCO_PlayerInfo r;
  EXPECT_EQ(r.myObserverFlag, 0);
  EXPECT_EQ(r.myPlayerType, 0);
  EXPECT_TRUE(r.IsSpectator());
  EXPECT_EQ(r.GetRole(), 0);
  EXPECT_EQ(r.GetFirstExtraId(), -1);
  EXPECT_EQ(r.GetSecondExtraId(), -1);
  EXPECT_EQ(r.myCounters[0], 0);
  EXPECT_EQ(r.myUnlockedUnits.Count(), 0);

  r.Set(3, u"Anna", "ai/anna.zek", SYCO_PlayerInfo::PLAYER_AI, 1, 77, 5, 9);
  EXPECT_EQ(r.GetTeam(), 3);
  EXPECT_TRUE(r.IsTeam(3));
  EXPECT_FALSE(r.IsTeam(2));
  EXPECT_EQ(KC_StrCmpW(r.myName, u"Anna"), 0);
  EXPECT_STREQ(r.myAIConfigFile, "ai/anna.zek");
  EXPECT_EQ(r.myPlayerType, SYCO_PlayerInfo::PLAYER_AI);
  EXPECT_EQ(r.myObserverFlag, 1);
  EXPECT_EQ(r.GetRole(), 77);
  EXPECT_EQ(r.GetFirstExtraId(), 5);
  EXPECT_EQ(r.myLastValue, 9);
}

TEST(SycoPlayerInfo, NameIsCutTo24Characters)
{
  SYCO_PlayerInfo r;
  // The input has 30 characters; the first 24 end at x.
  r.SetName(u"abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(r.myName.GetLength(), 24);
  EXPECT_EQ(KC_StrCmpW(r.myName, u"abcdefghijklmnopqrstuvwx"), 0);
}

TEST(SycoPlayerInfo, CopyFromLeavesFileUnitsAndSlotRecords)
{
  SYCO_PlayerInfo a, b;
  a.Set(2, u"Bo", "ai.zek", 1, 0, 5, 6, 7);
  // A new record is a spectator, so the flag is cleared here to show that CopyFrom really carries
  // it over. The other values differ from their defaults for the same effect, in the copied fields
  // and in the ones left alone.
  a.mySpectatorFlag = false;
  a.myProfileId = 42;
  a.myRank = 3;
  a.SetSpectatorViewMode(2);
  a.AddUnlockedUnit(99);
  a.mySlotRecords[0].myFirst = 11;
  b.CopyFrom(a);
  EXPECT_EQ(b.GetTeam(), 2);
  EXPECT_EQ(b.GetRole(), 5);
  EXPECT_EQ(b.myProfileId, 42u);
  EXPECT_EQ(b.myRank, 3);
  EXPECT_FALSE(b.IsSpectator());
  EXPECT_EQ(b.GetSpectatorViewMode(), 2);
  EXPECT_EQ(b.myLastValue, 7);
  EXPECT_TRUE(b.myAIConfigFile.IsEmpty());
  EXPECT_EQ(b.myUnlockedUnits.Count(), 0);
  EXPECT_EQ(b.mySlotRecords[0].myFirst, 0);
}

// A player sees his own team whatever the view mode says. For a spectator the mode decides: 0 sees
// no team, 1 his own team, and 2 also reaches another team.
TEST(SycoPlayerInfo, WhoSeesWhichTeam)
{
  const struct
  {
    bool mySpectator;
    int myMode;
    int myOwnTeam;
    int myAskedTeam;
    bool mySees;
  } locCases[] = {
    {false, 0, 1, 1, true},  {false, 2, 1, 2, false}, {true, 0, 1, 1, false}, {true, 1, 1, 1, true},
    {true, 1, 1, 2, false},  {true, 2, 1, 2, true},
  };
  for (const auto& c : locCases)
  {
    SYCO_PlayerInfo r;
    r.SetTeam(c.myOwnTeam);
    r.SetSpectator(c.mySpectator);
    r.SetSpectatorViewMode(c.myMode);
    EXPECT_EQ(r.CanSeeTeam(c.myAskedTeam), c.mySees) << c.mySpectator << " " << c.myMode << " " << c.myAskedTeam;
  }
  SYCO_PlayerInfo a, b;
  a.SetTeam(1);
  b.SetTeam(2);
  // A null record counts as the same team, so callers get true and not a refusal.
  EXPECT_TRUE(a.IsSameTeam(nullptr));
  EXPECT_FALSE(a.IsSameTeam(&b));
}

TEST(SycoPlayerInfo, UnlockedUnitsRemoveEveryOccurrence)
{
  SYCO_PlayerInfo r;
  // Two of the three fives are neighbours: a removal loop that steps on after deleting an entry
  // would skip the second one.
  for (uint32_t u : {5u, 7u, 5u, 5u, 8u})
    r.AddUnlockedUnit(u);
  r.RemoveUnlockedUnit(5);
  EXPECT_EQ(r.myUnlockedUnits.Count(), 2);
  EXPECT_FALSE(r.IsUnitUnlocked(5));
  EXPECT_TRUE(r.IsUnitUnlocked(7));
  EXPECT_TRUE(r.IsUnitUnlocked(8));
}
