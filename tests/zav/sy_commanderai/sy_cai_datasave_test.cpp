// The data record's save-game form: transport relations, carried units,
// platoon units and commanded units as numbered dynamic members, read back
// into the restored lists; numbers past 31 bits and damaged members refused.
#include "sy_cai_commanderai_data.h"
#include "sy_cai_platoon.h"

#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  // Platoon 0: two units, one commanded, one transport relation carrying
  // units 31 and 32; platoon 1: one unit.
  void Fill(SY_CAI_CommanderAI_Data& d)
  {
    // Entry i of myUnitIDs, myUnitsSquadIds and myUnitsCreationTimestamp describes one unit, so a
    // unit added to one list has to be added to all three.
    SY_CAI_Platoon* p = new SY_CAI_Platoon(&d);
    p->myUnitIDs.Add(31);
    p->myUnitIDs.Add(32);
    p->myUnitsSquadIds.Add(7);
    p->myUnitsSquadIds.Add(7);
    p->myUnitsCreationTimestamp.Add(12.5f);
    p->myUnitsCreationTimestamp.Add(13.25f);
    // The ids to command form a list of their own, not aligned with the three above. Unit 32 is
    // left out so that the saved counts of units and of commanded units differ.
    p->myUnitsToCommandIds.Add(31);
    SY_CAI_TransportRelation r;
    r.myTransporterId = 90;
    r.myTransportPosition = KC_Vector3f(100, 5, 200);
    r.myTransportedSquadId = 7;
    r.myTransportedUnitIds.Add(31);
    r.myTransportedUnitIds.Add(32);
    p->myTransportRelations.Add(r);
    d.AddPlatoon(p);
    SY_CAI_Platoon* q = new SY_CAI_Platoon(&d);
    q->myUnitIDs.Add(40);
    q->myUnitsSquadIds.Add(9);
    q->myUnitsCreationTimestamp.Add(1);
    d.AddPlatoon(q);
  }

  std::vector<std::string> Members(const SYCO_PersistenceDatabaseWriteLump& aLump)
  {
    std::vector<std::string> r;
    // The lump's order is kept, so a comparison with the result checks the order of writing as
    // well as names and numbers.
    for (const SYCO_PersistentDynamicMember* m : aLump.myDynamicMembers)
      r.push_back(std::string(m->myTypeName.GetString()) + " " + std::to_string(m->myKey));
    return r;
  }
}

TEST(SY_CAI_DataSave, MembersAreNumberedByKeyPlatoonAndIndex)
{
  SY_CAI_CommanderAI_Data d(6);
  ASSERT_EQ(d.GetKey(), 6u);
  EXPECT_EQ(d.myParameters.GetKey(), 6u);
  Fill(d);
  SYCO_PersistenceDatabaseWriteLump locLump(6);
  ASSERT_TRUE(d.PersistDynamicMembers(locLump));
  // A number is unique only together with its type name: 60000 occurs here for a carried unit, a
  // platoon unit and a commanded unit. The order is fixed too: a platoon's relation, the units it
  // carries, its own units, its commanded units, then the next platoon.
  const std::vector<std::string> locExpected = {
    "SY_CAI_TransportRelation 6000",       // 6 x 1000 + 0 x 100 + 0
    "SY_CAI_TransportRelationTrpIds 60000",  // 0 x 1000 + 6 x 10000 + 0 x 100 + 0
    "SY_CAI_TransportRelationTrpIds 60001",
    "SY_CAI_PlatoonUnits 60000",           // 6 x 10000 + 0 x 1000 + 0
    "SY_CAI_PlatoonUnits 60001",
    "SY_CAI_PlatoonUnitsToCommand 60000",
    "SY_CAI_PlatoonUnits 61000",           // platoon 1
  };
  EXPECT_EQ(Members(locLump), locExpected);
  // The indices used from here on are positions in the expected list above: 2 is the second
  // carried unit (32), 4 the second unit of platoon 0 (created at 13.25).
  const SYCO_PersistentDynamicMember* r = locLump.myDynamicMembers[0];
  EXPECT_EQ(r->GetParameterValueInt("platoonIndex"), 0);
  EXPECT_EQ(r->GetParameterValueInt("myTransporterId"), 90);
  EXPECT_EQ(r->GetParameterValueFloat("myZ"), 200.0f);
  EXPECT_EQ(r->GetParameterValueInt("myTransportedSquadId"), 7);
  EXPECT_EQ(locLump.myDynamicMembers[2]->GetParameterValueInt("myTransportedUnit"), 32);
  EXPECT_EQ(locLump.myDynamicMembers[4]->GetParameterValueFloat("myUnitsCreationTimestamp"), 13.25f);

  // Read back into the restored lists of another record.
  SY_CAI_CommanderAI_Data e;
  // The members go straight from the lump into the second record, in the order they were written;
  // the indices checked below rely on that order.
  for (const SYCO_PersistentDynamicMember* m : locLump.myDynamicMembers)
    ASSERT_TRUE(e.CreateDynamicMember(*m)) << m->myTypeName.GetString();
  ASSERT_EQ(e.myRestoredTransportRelations.Count(), 1);
  EXPECT_EQ(e.myRestoredTransportRelations[0].myRelation.myTransportPosition.x, 100.0f);
  EXPECT_EQ(e.myRestoredTransportRelations[0].myRelation.myTransportedSquadId, 7);
  EXPECT_EQ(e.myRestoredTransportIds.Count(), 2);
  EXPECT_EQ(e.myRestoredTransportedUnits[1], 32);
  // The restored list is flat across platoons: units 31 and 32 of platoon 0, then 40 of platoon 1.
  // Only the stored platoon index tells them apart.
  ASSERT_EQ(e.myRestoredPlatoonUnits.Count(), 3);
  EXPECT_EQ(e.myRestoredPlatoonUnits[2].myPlatoonIndex, 1);
  EXPECT_EQ(e.myRestoredPlatoonUnits[2].myUnitId, 40);
  EXPECT_EQ(e.myRestoredPlatoonUnits[1].myCreationTimestamp, 13.25f);
  ASSERT_EQ(e.myRestoredUnitsToCommand.Count(), 1);
  EXPECT_EQ(e.myRestoredUnitsToCommand[0].myUnitId, 31);
}

TEST(SY_CAI_DataSave, NumbersPastThirtyOneBitsAreRefused)
{
  // 220000 x 10000 is past 2^31 - 1; 214748 x 10000 + 1 x 1000 + 0 is not.
  {
    SY_CAI_CommanderAI_Data d(214748);
    Fill(d);
    SYCO_PersistenceDatabaseWriteLump locLump(214748);
    EXPECT_TRUE(d.PersistDynamicMembers(locLump));
    EXPECT_EQ(locLump.myDynamicMembers.Count(), 7);
    // Member 6 is platoon 1's unit, the highest number of the record: 2147480000 + 1000 =
    // 2147481000, which is 2647 below the limit of 2147483647.
    EXPECT_EQ(locLump.myDynamicMembers[6]->myKey, 2147481000u);
  }
  ZavDebugCapture locLog;
  // 220000 x 10000 = 2200000000 would still fit an unsigned 32-bit key, so the limit tested is the
  // signed one.
  SY_CAI_CommanderAI_Data d(220000);
  Fill(d);
  SYCO_PersistenceDatabaseWriteLump locLump(220000);
  EXPECT_FALSE(d.PersistDynamicMembers(locLump));
  // Two carried units and three platoon units would all be too large, yet one error is expected:
  // saving stops at the first number that does not fit. What was written before it stays in the
  // lump.
  EXPECT_EQ(locLog.CountErrors("does not fit"), 1);
  // The relation (key x 1000) still fitted; the carried units did not.
  EXPECT_EQ(Members(locLump), std::vector<std::string>{"SY_CAI_TransportRelation 220000000"});
}

TEST(SY_CAI_DataSave, DamagedMembersAreRefused)
{
  SY_CAI_CommanderAI_Data d;
  ZavDebugCapture locLog;
  SYCO_PersistentDynamicMember locBadIndex("SY_CAI_PlatoonUnits", 10000);
  locBadIndex.AddParameter("platoonIndex", 101);
  locBadIndex.AddParameter("myUnitIDs", 5);
  EXPECT_FALSE(d.CreateDynamicMember(locBadIndex));
  SYCO_PersistentDynamicMember locBadUnit("SY_CAI_PlatoonUnits", 10001);
  locBadUnit.AddParameter("platoonIndex", 1);
  // The other parameters are present and plausible, so only the unit id can cause the refusal.
  locBadUnit.AddParameter("myUnitIDs", 70000);
  locBadUnit.AddParameter("myUnitsSquadIds", 2);
  locBadUnit.AddParameter("myUnitsCreationTimestamp", 1.0f);
  EXPECT_FALSE(d.CreateDynamicMember(locBadUnit));
  // A member cut short.
  SYCO_PersistentDynamicMember locShort("SY_CAI_PlatoonUnits", 10002);
  locShort.AddParameter("platoonIndex", 1);
  locShort.AddParameter("myUnitIDs", 7);
  EXPECT_FALSE(d.CreateDynamicMember(locShort));
  // The first member above lacks myUnitsSquadIds as well. A count of one therefore also shows that
  // its platoon index was refused before that parameter was looked for.
  EXPECT_EQ(locLog.CountErrors("has no parameter myUnitsSquadIds"), 1);
  SYCO_PersistentDynamicMember locNoIndex("SY_CAI_PlatoonUnitsToCommand", 10003);
  EXPECT_FALSE(d.CreateDynamicMember(locNoIndex));
  SYCO_PersistentDynamicMember locBadRelation("SY_CAI_TransportRelation", 1000);
  locBadRelation.AddParameter("platoonIndex", -1);
  EXPECT_FALSE(d.CreateDynamicMember(locBadRelation));
  SYCO_PersistentDynamicMember locUnknown("SY_CAI_Platoons", 1);
  EXPECT_FALSE(d.CreateDynamicMember(locUnknown));
  // A refused member must leave no partly filled entry behind.
  EXPECT_EQ(d.myRestoredPlatoonUnits.Count(), 0);
  EXPECT_EQ(d.myRestoredTransportRelations.Count(), 0);
  EXPECT_EQ(locLog.CountErrors("out of range"), 3);
}

TEST(SY_CAI_DataSave, TooManyRelationsOrUnitsToNumberAreRefused)
{
  SY_CAI_CommanderAI_Data d(3);
  SY_CAI_Platoon* p = new SY_CAI_Platoon(&d);
  SY_CAI_TransportRelation r;
  r.myTransporterId = 1;
  // Indices 0 to 100. A carried unit's number leaves 100 places per relation, so index 100 of
  // relation 0 would get 3 x 10000 + 100 = 30100, the number of relation 1's first unit. The
  // message counts from one, hence unit 101.
  for (int c = 0; c < 101; ++c)
    r.myTransportedUnitIds.Add(c);
  p->myTransportRelations.Add(r);
  d.AddPlatoon(p);
  ZavDebugCapture locLog;
  SYCO_PersistenceDatabaseWriteLump locLump(3);
  EXPECT_FALSE(d.PersistDynamicMembers(locLump));
  EXPECT_EQ(locLog.CountErrors("carried unit 101 is too many"), 1);
}
