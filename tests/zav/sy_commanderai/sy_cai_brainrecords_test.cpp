// The records the brain works from: the attack-pattern table by stance and
// game mode, the mission record's limits and flag rules, the brain's script
// parameters with their zone lists, and the lead-skill scatter of targets.
#include "sy_cai_commanderai_data.h"

#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_random.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // "categories|codes|kind|slots|last", slots as kind:range pairs.
  std::string Describe(const SY_CAI_PlatoonAttackPattern& p)
  {
    // The string has one field more than the format above names: myGrouping comes after the last
    // value. "7|5|1|1:0,1:2|4|0" reads as unit category 7, target code 5, kind 1, slots 1:0 and
    // 1:2, last value 4 and grouping 0.
    std::ostringstream s;
    for (int i = 0; i < p.myUnitCategories.Count(); ++i)
      s << (i ? "," : "") << p.myUnitCategories[i];
    s << "|";
    for (int i = 0; i < p.myTargetCodes.Count(); ++i)
      s << (i ? "," : "") << p.myTargetCodes[i];
    s << "|" << p.myKind << "|";
    for (int i = 0; i < p.mySlots.Count(); ++i)
      s << (i ? "," : "") << p.mySlots[i].myKind << ":" << p.mySlots[i].myRange;
    s << "|" << p.myLastValue << "|" << p.myGrouping;
    return s.str();
  }

  std::vector<std::string> Table(int aStance, SY_CAI_CommanderAI_Data::SY_CAI_GameMode aMode)
  {
    // A new record for each call keeps one table's patterns out of the next. Stance and mode are
    // set before BuildAttackPatterns, which picks its rows by them. The patterns are turned into
    // text here because the record goes away on return.
    SY_CAI_CommanderAI_Data d;
    d.myParameters.myAIScriptStance = aStance;
    d.myGameMode = aMode;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed build is
    // reported here and the row comparison still runs.
    EXPECT_TRUE(d.BuildAttackPatterns());
    std::vector<std::string> r;
    for (const SY_CAI_PlatoonAttackPattern* p : d.GetAttackPatterns())
      r.push_back(Describe(*p));
    return r;
  }

  // These nine rows close the expected table of every stance and mode tested. Their order counts,
  // since the tables are compared as whole vectors.
  const std::vector<std::string> ourCommonRows = {
    "7|8|2|2:3|4|0",         "7|8|1|1:0,1:2|4|0",     "7|5|0|1:0,1:2|4|0",
    "7|5|1|1:0,1:2|4|0",     "7|5|1|1:0,1:2|1|0",     "7|2|1|1:0,1:1,1:0|1|0",
    "7|2|1|1:0,1:2,1:0|1|0", "7|5|1|1:0,1:1|1|0",     "7|8|0|1:0,1:2|4|0",
  };

  // The list is taken by value, so the rows of one stance are extended in a copy. They go in front
  // and the common rows follow, the order in which the built table must hold them.
  std::vector<std::string> With(std::vector<std::string> someRows)
  {
    someRows.insert(someRows.end(), ourCommonRows.begin(), ourCommonRows.end());
    return someRows;
  }
}

TEST(SY_CAI_AttackPatterns, TablesByStanceAndGameMode)
{
  typedef SY_CAI_CommanderAI_Data D;
  // Some rows, such as "7|5|0|1:0,1:2|4|0", also stand among the common rows. The expected table
  // holds them twice, so a build that dropped duplicates would fail here.
  const std::vector<std::string> locStanceTwoDomination = With({
    "0|2,1|0|1:0,1:2|4|0", "0|2,3,4|0|1:0,1:2|4|0", "7|0|0|1:0|4|0", "7|5|0|1:0,1:2|4|0", "7|5|1|1:0,1:2|4|0",
    "7|2,3,4,5,8|0|1:0,1:2|4|0"});
  // Assault differs from Domination in the first, second and last of its own rows, which have a
  // second 1:0 slot before 1:2. Tug of war must give this same table.
  const std::vector<std::string> locStanceTwoAssault = With({
    "0|2,1|0|1:0,1:0,1:2|4|0", "0|2,3,4|0|1:0,1:0,1:2|4|0", "7|0|0|1:0|4|0", "7|5|0|1:0,1:2|4|0",
    "7|5|1|1:0,1:2|4|0", "7|2,3,4,5,8|0|1:0,1:0,1:2|4|0"});
  // These rows equal those of Domination. They are kept as a separate list, so that either mode's
  // expectation can change alone.
  const std::vector<std::string> locStanceTwoDeathmatch = With({
    "0|2,1|0|1:0,1:2|4|0", "0|2,3,4|0|1:0,1:2|4|0", "7|0|0|1:0|4|0", "7|5|0|1:0,1:2|4|0", "7|5|1|1:0,1:2|4|0",
    "7|2,3,4,5,8|0|1:0,1:2|4|0"});
  const std::vector<std::string> locStanceZero = With({
    "0|2,3,4,1|0|1:2|4|0", "2,1|2,1|0|1:2|4|0", "2,1|3,4|0|1:2|4|0", "7|5|0|1:0,1:2|4|0", "7|0|0|1:0|4|0",
    "7|5|1|2:0,1:1|4|0"});
  const std::vector<std::string> locStanceOne = With({
    "7|8|0|1:0,1:2|4|0", "7|5|0|1:0,1:2|4|0", "7|0|0|1:0|4|0", "7|5|1|1:0,1:1|4|0"});
  EXPECT_EQ(Table(2, D::SY_CAI_Domination), locStanceTwoDomination);
  EXPECT_EQ(Table(2, D::SY_CAI_Assault), locStanceTwoAssault);
  EXPECT_EQ(Table(2, D::SY_CAI_TugOfWar), locStanceTwoAssault);
  EXPECT_EQ(Table(2, D::SY_CAI_TeamDeathmatch), locStanceTwoDeathmatch);
  EXPECT_EQ(Table(0, D::SY_CAI_Assault), locStanceZero);
  EXPECT_EQ(Table(1, D::SY_CAI_TugOfWar), locStanceOne);
  // The sizes check the expected lists themselves: 4 own rows and 9 common ones make 13, and 6 and
  // 9 make 15.
  EXPECT_EQ(locStanceOne.size(), 13u);
  EXPECT_EQ(locStanceZero.size(), 15u);
  EXPECT_EQ(locStanceTwoDomination.size(), 15u);
}

TEST(SY_CAI_AttackPatterns, AStanceOutsideZeroToTwoIsAScriptErrorAndLeavesTheTable)
{
  // -1 and 3 are the nearest values on either side of the valid range 0 to 2, and 77 lies far
  // outside it.
  for (int locStance : {-1, 3, 77})
  {
    // The capture is made anew for each stance, so the count of 1 below means one error per
    // refused build.
    ZavDebugCapture locLog;
    SY_CAI_CommanderAI_Data d;
    // A valid stance 2 table is built first. Only then can the count of 15 after the refused build
    // show that the old patterns were neither cleared nor added to.
    d.myParameters.myAIScriptStance = 2;
    ASSERT_TRUE(d.BuildAttackPatterns());
    d.myParameters.myAIScriptStance = locStance;
    EXPECT_FALSE(d.BuildAttackPatterns());
    EXPECT_EQ(d.GetAttackPatterns().Count(), 15);
    EXPECT_EQ(locLog.CountErrors("Something is wrong in single player script to ai (probably python call)"), 1);
  }
}

TEST(SY_CAI_GameMode, NamesMapExactly)
{
  typedef SY_CAI_CommanderAI_Data D;
  struct Case
  {
    const char* myName;
    bool myKnown;
    int myMode;
  };
  // Names match by exact case and length: lower case, a trailing space and the empty string are
  // all unknown. The mode 0 in those rows is the value m starts with.
  for (const Case& c : {Case{"Domination", true, 0}, Case{"Assault", true, 1}, Case{"TugOfWar", true, 2},
                        Case{"TeamDeathmatch", true, 3}, Case{"teamdeathmatch", false, 0}, Case{"Domination ", false, 0},
                        Case{"", false, 0}})
  {
    D::SY_CAI_GameMode m = D::SY_CAI_Domination;
    EXPECT_EQ(D::GetGameModeForName(c.myName, m), c.myKnown) << c.myName;
    EXPECT_EQ(static_cast<int>(m), c.myMode) << c.myName;
  }
  D d;
  // The catcher has to stand before the unknown name is set, because SetGameModeName then raises
  // an assert with the expression "0". Exactly one is expected, so the known name must raise none.
  ZavAssertCatcher locAsserts;
  EXPECT_TRUE(d.SetGameModeName("TeamDeathmatch"));
  EXPECT_EQ(d.myGameMode, D::SY_CAI_TeamDeathmatch);
  // The mode was moved off Domination first, so this shows that a refused name keeps the current
  // mode and does not fall back to mode 0.
  EXPECT_FALSE(d.SetGameModeName("Capture"));
  EXPECT_EQ(d.myGameMode, D::SY_CAI_TeamDeathmatch);
  EXPECT_EQ(locAsserts.Expressions(), std::vector<std::string>{"0"});
}

TEST(SY_CAI_CommanderAI_Data, AFreshRecordStartsANewInfluenceCycle)
{
  SY_CAI_CommanderAI_Data d;
  EXPECT_EQ(d.myInfluenceUpdateCounter, 10000u);
  EXPECT_EQ(d.myOffensiveSlider, 0.5f);
  EXPECT_TRUE(d.myUseTransports);
  EXPECT_TRUE(d.myFirstUpdate);
  // The table stays empty until BuildAttackPatterns is called; making a record does not fill it.
  EXPECT_EQ(d.GetAttackPatterns().Count(), 0);
  // No friendly distance map yet.
  EXPECT_EQ(d.GetTileValue(10, 10), 65535);
}

TEST(SY_CAI_MissionDataSet, ClearedRecordIsVictoryLocationZeroAndListsAreCut)
{
  SY_CAI_MissionDataSet m;
  m.Clear();
  EXPECT_EQ(m.myTargetType, SY_CAI_VICTORYLOCATION);
  EXPECT_EQ(m.myTarget.myVictoryLocationNumber, 0);
  EXPECT_EQ(m.myNrOfKillZones, 0);

  // This capture lives to the end of the test and its counts add up. A count that is still 1 after
  // a later call means that call logged nothing new.
  ZavDebugCapture locLog;
  // A null list and a count of zero are both refused before anything is stored, so the target type
  // stays a victory location. Neither logs an "object ids" error, as the single one counted below
  // comes from the cut list.
  EXPECT_FALSE(m.SetObjectIDs(nullptr, 3));
  std::vector<uint16_t> locIds(200);
  for (int i = 0; i < 200; ++i)
    locIds[i] = static_cast<uint16_t>(1000 + i);
  EXPECT_FALSE(m.SetObjectIDs(locIds.data(), 0));
  EXPECT_EQ(m.myTargetType, SY_CAI_VICTORYLOCATION);
  // A list that is too long is cut, not refused: the call returns true, keeps the first 180 of 200
  // ids and logs once. Id i is 1000 + i, so the last one kept is 1179.
  ASSERT_TRUE(m.SetObjectIDs(locIds.data(), 200));
  EXPECT_EQ(m.myTargetType, SY_CAI_ENEMYGROUP);
  EXPECT_EQ(m.myTarget.myNrOfObjectIDs, 180);
  EXPECT_EQ(m.myTarget.myObjectIDs[0], 1000);
  EXPECT_EQ(m.myTarget.myObjectIDs[179], 1179);
  EXPECT_EQ(locLog.CountErrors("object ids"), 1);
  // 180 ids are exactly the limit, so they fit without another error.
  ASSERT_TRUE(m.SetObjectIDs(locIds.data(), 180));
  EXPECT_EQ(locLog.CountErrors("object ids"), 1);

  std::vector<SY_CAI_MissionDataSet::Circle> locZones(35);
  for (int i = 0; i < 35; ++i)
    locZones[i] = {float(i), float(2 * i), 5.0f};
  // Unlike SetObjectIDs, this returns the number of zones kept. Of 35 zones the first 30 stay, and
  // the last of them, index 29, has z = 2 x 29 = 58.
  EXPECT_EQ(m.SetKillZones(locZones.data(), 35), 30);
  EXPECT_EQ(m.myNrOfKillZones, 30);
  EXPECT_EQ(m.myKillZones[29].myZ, 58.0f);
  EXPECT_EQ(locLog.CountErrors("kill zones"), 1);
  EXPECT_EQ(m.SetKillZones(locZones.data(), 2), 2);
  EXPECT_EQ(locLog.CountErrors("kill zones"), 1);

  // A copy is the whole record.
  const SY_CAI_MissionDataSet c = m;
  EXPECT_EQ(c.myTarget.myObjectIDs[100], 1100);
}

TEST(SY_CAI_MissionDataSet, AllowedMissionRules)
{
  EXPECT_STREQ(SY_CAI_GetAllowedMissionMemberName(SY_CAI_REQUEST_MISSIONS), "myGenerateRequestMissions");
  EXPECT_STREQ(SY_CAI_GetAllowedMissionMemberName(SY_CAI_ENEMYGROUPBACKUP_MISSIONS),
               "myGenerateEnemyGroupBackupMissions");
  EXPECT_STREQ(SY_CAI_GetAllowedMissionMemberName(SY_CAI_HOLDAREA_MISSIONS), "myGenerateHoldAreaMissions");
  EXPECT_EQ(SY_CAI_GetAllowedMissionMemberName(15), nullptr);
  // The flags build up in this one array, so each check below depends on the ones set before it. A
  // null result means the set is valid; otherwise the result is the message for the script's
  // author.
  bool f[SY_CAI_NUM_ALLOWED_MISSIONS] = {};
  EXPECT_EQ(SY_CAI_CheckAllowedMissions(f), nullptr);
  f[SY_CAI_REQUESTONLY_MISSIONS] = true;
  EXPECT_STREQ(SY_CAI_CheckAllowedMissions(f),
               "Invalid scripting of AI missions - REQUESTONLY_MISSIONS==true requires SY_CAI_REQUEST_MISSIONS==true");
  f[SY_CAI_REQUEST_MISSIONS] = true;
  EXPECT_STREQ(SY_CAI_CheckAllowedMissions(f), "Invalid scripting of AI missions - if SY_CAI_REQUESTONLY_MISSIONS==true "
                                                "then all wanted missions must be scripted");
  // Request-only needs the request flag and at least one further mission type. Hold-area is that
  // third flag here.
  f[SY_CAI_HOLDAREA_MISSIONS] = true;
  EXPECT_EQ(SY_CAI_CheckAllowedMissions(f), nullptr);
  // The range runs one past each end of the accepted values. Within it 0, 5 and 6 are not platoon
  // missions.
  for (int t = -1; t <= 16; ++t)
    EXPECT_EQ(SY_CAI_IsPlatoonMissionType(t), (t >= 1 && t <= 4) || (t >= 7 && t <= 15)) << t;
}

TEST(SY_CAI_MilitaryBrain_Parameters, DefaultsAndClamps)
{
  SY_CAI_MilitaryBrain_Parameters p;
  EXPECT_FALSE(p.myFireTaOnlyOnRequest);
  EXPECT_EQ(p.myArtilleryBarrageTimeInSeconds, 120);
  EXPECT_EQ(p.myHoldAreaTimeInSeconds, 180);
  EXPECT_EQ(p.myAntiAirTimeInSeconds, 120);
  EXPECT_EQ(p.myHealingTimeInSeconds, 120);
  EXPECT_TRUE(p.myArtilleryTargetBlindEnemyPerimiterPoints && p.myArtilleryTargetSlowTargets &&
              p.myArtilleryTargetFastTargets);
  EXPECT_EQ(p.myArtilleryBarrageAreaRadius, 100.0f);
  EXPECT_TRUE(p.myAICanBuy);
  EXPECT_EQ(p.myAIScriptStance, 2);
  EXPECT_TRUE(p.myAICanUseOffensiveSpecialAbility && p.myAICanUseDefensiveSpecialAbility);
  EXPECT_EQ(p.myAllowedTAZones.Count(), 0);
  EXPECT_EQ(p.myAllowedArtilleryZones.Count(), 0);
  EXPECT_EQ(p.mySpecialAbilityOffensiveFactor, 0.0f);
  EXPECT_EQ(p.mySpecialAbilityDefensiveFactor, 0.3f);
  EXPECT_EQ(p.myLeadSkillSuckageFactor, 0.0f);
  EXPECT_TRUE(p.myGoIntoHousesWithInf);
  EXPECT_EQ(p.myBaseObedienceFactor, 1.0f);
  EXPECT_EQ(p.myAttackBehavior, 1);
  EXPECT_TRUE(p.myShouldBlock);
  EXPECT_EQ(p.myStrengthFactorCap, 10.0f);
  EXPECT_STREQ(p.GetTypeName(), "SY_CAI_MilitaryBrain_Parameters");
  // The 21 members are the plain values checked above. The two zone lists are not among them, as
  // they are saved as dynamic members.
  EXPECT_EQ(p.GetNumMembers(), 21);

  // The factor is clamped to 0 through 1, so 1.5 becomes 1 and -2 becomes 0.
  p.SetSpecialAbilityDefensiveFactor(1.5f);
  EXPECT_EQ(p.mySpecialAbilityDefensiveFactor, 1.0f);
  p.SetSpecialAbilityDefensiveFactor(-2);
  EXPECT_EQ(p.mySpecialAbilityDefensiveFactor, 0.0f);
  // The lead-skill factor has its own range, 0 through 1500.
  p.SetLeadSkillSuckageFactor(2000);
  EXPECT_EQ(p.myLeadSkillSuckageFactor, 1500.0f);
  p.SetLeadSkillSuckageFactor(-1);
  EXPECT_EQ(p.myLeadSkillSuckageFactor, 0.0f);
  // The setter stores 1 as 3, although a fresh record holds 1. Passing the default through the
  // setter therefore changes the value, while 5 is stored as given.
  p.SetAttackBehavior(1);
  EXPECT_EQ(p.myAttackBehavior, 3);
  p.SetAttackBehavior(5);
  EXPECT_EQ(p.myAttackBehavior, 5);
}

TEST(SY_CAI_MilitaryBrain_Parameters, ZoneListsAreDynamicMembersNumberedByKey)
{
  SY_CAI_MilitaryBrain_Parameters p(7);
  ASSERT_EQ(p.GetKey(), 7u);
  p.myAllowedTAZones.Add(SY_CAI_Simple_Zone(10, 20, 30));
  p.myAllowedTAZones.Add(SY_CAI_Simple_Zone(-1.5f, 2.25f, 400));
  p.myAllowedArtilleryZones.Add(SY_CAI_Simple_Zone(5, 6, 7));
  SYCO_PersistenceDatabaseWriteLump locLump(7);
  ASSERT_TRUE(p.PersistDynamicMembers(locLump));
  ASSERT_EQ(locLump.myDynamicMembers.Count(), 3);
  const SYCO_PersistentDynamicMember* m0 = locLump.myDynamicMembers[0];
  const SYCO_PersistentDynamicMember* m1 = locLump.myDynamicMembers[1];
  const SYCO_PersistentDynamicMember* m2 = locLump.myDynamicMembers[2];
  EXPECT_TRUE(m0->myTypeName == "SY_CAI_AI_AllowedTAZones");
  // The keys follow from the record's key and the place in the list: 7 x 100 + 0 = 700, then 701.
  // Each list counts from 0, so both have a member 700 and only the type name tells them apart.
  EXPECT_EQ(m0->myKey, 700u);
  EXPECT_EQ(m1->myKey, 701u);
  EXPECT_TRUE(m2->myTypeName == "SY_CAI_AI_AllowedArtilleryZones");
  EXPECT_EQ(m2->myKey, 700u);
  // The saved names differ from the fields: a zone's myZ is written as "myY" and its myRadius as
  // "radius". Renaming either would break reading back.
  EXPECT_EQ(m1->GetParameterValueFloat("myX"), -1.5f);
  EXPECT_EQ(m1->GetParameterValueFloat("myY"), 2.25f);
  EXPECT_EQ(m1->GetParameterValueFloat("radius"), 400.0f);

  // Read back into another instance, in order; other names create nothing.
  SY_CAI_MilitaryBrain_Parameters q;
  // q was not given key 7 and still takes the members, so the type name decides which list a zone
  // joins.
  for (const SYCO_PersistentDynamicMember* m : locLump.myDynamicMembers)
    EXPECT_TRUE(q.CreateDynamicMember(*m));
  // This name is close to the two real ones but matches neither. The counts of 2 and 1 below show
  // that it added no zone.
  SYCO_PersistentDynamicMember locOther("SY_CAI_AI_AllowedZones", 700);
  locOther.AddParameter("myX", 1.0f);
  EXPECT_FALSE(q.CreateDynamicMember(locOther));
  ASSERT_EQ(q.myAllowedTAZones.Count(), 2);
  ASSERT_EQ(q.myAllowedArtilleryZones.Count(), 1);
  EXPECT_EQ(q.myAllowedTAZones[1].myZ, 2.25f);
  EXPECT_EQ(q.myAllowedArtilleryZones[0].myRadius, 7.0f);

  // The same members twice in one lump: the second write fails.
  ZavAssertCatcher locAsserts;
  EXPECT_FALSE(p.PersistDynamicMembers(locLump));
}

TEST(SY_CAI_CommanderAI_Data, ScatterTargetBelowATenthNeverMoves)
{
  SY_CAI_CommanderAI_Data d;
  d.SetPlayableArea(0, 0, 300, 300);
  d.myParameters.myLeadSkillSuckageFactor = 0.05f;
  // The first number of the seed is noted and the seed is set again. If that number is still the
  // next one after ten calls, ScatterTarget drew nothing and left the random sequence as it was.
  SYCO_Random::Seed(5);
  const float locFirst = SYCO_Random::GetFloat();
  SYCO_Random::Seed(5);
  KC_Vector3f p(150, 7, 150);
  for (int i = 0; i < 10; ++i)
    d.ScatterTarget(p);
  EXPECT_EQ(p.x, 150.0f);
  EXPECT_EQ(p.y, 7.0f);
  EXPECT_EQ(p.z, 150.0f);
  EXPECT_EQ(SYCO_Random::GetFloat(), locFirst);
}

TEST(SY_CAI_CommanderAI_Data, ScatterTargetOutsideTheAreaGivesUpAfterTwentyDraws)
{
  SY_CAI_CommanderAI_Data d;
  d.SetPlayableArea(0, 0, 300, 300);
  d.myParameters.myLeadSkillSuckageFactor = 1500;
  SYCO_Random::Seed(9);
  // The numbers are drawn ahead to find out later how many the call used. After 1 + 20 = 21 draws
  // the next is the 22nd, at index 21.
  std::vector<float> locDraws;
  for (int i = 0; i < 23; ++i)
    locDraws.push_back(SYCO_Random::GetFloat());
  SYCO_Random::Seed(9);
  // Beyond the corner by more than the factor: no draw can land inside.
  KC_Vector3f p(-1600, 3, -1600);
  // The farthest reach is 1500, and -1600 + 1500 = -100 is still outside the area on both axes, so
  // all tries fail and the point must stay.
  d.ScatterTarget(p);
  EXPECT_EQ(p.x, -1600.0f);
  EXPECT_EQ(p.z, -1600.0f);
  // One draw for the distance and twenty for the angles.
  EXPECT_EQ(SYCO_Random::GetFloat(), locDraws[21]);
}

TEST(SY_CAI_CommanderAI_Data, ScatterTargetInACornerLandsStrictlyInsideOrStays)
{
  SY_CAI_CommanderAI_Data d;
  d.SetPlayableArea(30, 60, 300, 330);
  d.myParameters.myLeadSkillSuckageFactor = 100;
  // A try fails with a chance of about 3/4, so all twenty fail in about 0.3 percent of calls, or
  // fewer than one in 200. The bound of 190 leaves room for that.
  int locMoved = 0;
  for (uint32_t s = 1; s <= 200; ++s)
  {
    SYCO_Random::Seed(s);
    // The first draw times the factor is the distance. Seeding again afterwards gives
    // ScatterTarget the same draw, so the length of its move can be checked below.
    const float locR = SYCO_Random::GetFloat() * 100;
    SYCO_Random::Seed(s);
    KC_Vector3f p(30, 0, 60);
    d.ScatterTarget(p);
    // A point still on the corner means that no direction was found, which is allowed but not
    // counted.
    if (p.x == 30 && p.z == 60)
      continue;
    ++locMoved;
    // The comparison is strict because a point on the border does not count as inside.
    EXPECT_GT(p.x, 30.0f);
    EXPECT_GT(p.z, 60.0f);
    EXPECT_NEAR(std::hypot(p.x - 30, p.z - 60), locR, 1e-3);
  }
  // A quarter of the directions point inside: nearly every call finds one.
  EXPECT_GT(locMoved, 190);
}
