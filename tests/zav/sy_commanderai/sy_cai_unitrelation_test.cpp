// The relation stores only compare unit and building pointers, so the tests
// use distinct addresses as stand-ins for units.
#include "sy_cai_unitrelation.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  // The same index gives the same address as a unit and as a building, so the building tests use 0
  // to 2 for units and 6 and 7 for buildings. The array bounds the index to 0 to 7.
  struct Units
  {
    char myBytes[8] = {};
    SY_CAI_BaseUnit* operator[](int i) { return reinterpret_cast<SY_CAI_BaseUnit*>(&myBytes[i]); }
    SY_CAI_Building* Building(int i) { return reinterpret_cast<SY_CAI_Building*>(&myBytes[i]); }
  };
}

TEST(SY_CAI_UnitRelation, RemoveWithNullMatchesAnyAndEmptiesTheType)
{
  Units u;
  SY_CAI_UnitRelation r;
  r.AddRelation(2, u[0], u[1]);
  r.AddRelation(2, u[0], u[2]);
  r.AddRelation(2, u[3], u[1]);
  r.AddRelation(4, u[0], u[1]);
  // Only relations with first unit 0 and second unit 1 of type 2.
  EXPECT_EQ(r.RemoveRelations(2, u[0], u[1]), 1);
  EXPECT_EQ(r.Count(2), 2);
  // Any first unit, second unit 1.
  EXPECT_EQ(r.RemoveRelations(2, nullptr, u[1]), 1);
  EXPECT_EQ(r.Count(2), 1);
  // Two nulls match whatever is left of the type, here the pair of units 0 and 2.
  EXPECT_EQ(r.RemoveRelations(2, nullptr, nullptr), 1);
  EXPECT_EQ(r.Count(2), 0);
  EXPECT_FALSE(r.HasRelation(2, nullptr));
  // Other types keep theirs.
  EXPECT_TRUE(r.HasRelation(4, u[1]));
}

TEST(SY_CAI_UnitRelation, RemoveUnitTakesItAsFirstAndAsSecondInEveryType)
{
  Units u;
  SY_CAI_UnitRelation r;
  r.AddRelation(2, u[0], u[1]);
  r.AddRelation(4, u[2], u[0]);
  r.AddRelation(5, u[2], u[3]);
  // Unit 0 is first in the type 2 pair and second in the type 4 pair, which makes two. The type 5
  // pair does not name it and stays.
  EXPECT_EQ(r.RemoveUnit(u[0]), 2);
  EXPECT_EQ(r.Count(2), 0);
  EXPECT_EQ(r.Count(4), 0);
  EXPECT_EQ(r.Count(5), 1);
}

TEST(SY_CAI_UnitRelation, TransporterIsTheFirstAddedAndCarriedAreCounted)
{
  Units u;
  SY_CAI_UnitRelation r;
  r.AddRelation(2, u[1], u[0]);
  r.AddRelation(2, u[2], u[0]);
  r.AddRelation(2, u[1], u[3]);
  r.AddRelation(4, u[5], u[4]);
  EXPECT_EQ(r.GetTransporter(u[0]), u[1]);
  // Unit 4 is the second unit of a type 4 relation, which does not make unit 5 its transporter:
  // carrying is read from type 2.
  EXPECT_EQ(r.GetTransporter(u[4]), nullptr);
  EXPECT_EQ(r.CountCarried(u[1]), 2);
  EXPECT_EQ(r.CountCarried(u[2]), 1);
  // Null stands for any carrier, so all three type 2 relations count.
  EXPECT_EQ(r.CountCarried(nullptr), 3);
  // Once the first carrier lets go, the second one carries.
  r.RemoveRelations(2, u[1], u[0]);
  EXPECT_EQ(r.GetTransporter(u[0]), u[2]);
}

TEST(SY_CAI_UnitRelation, AskingForTheTransporterOfNoUnitIsAnAssertion)
{
  ZavAssertCatcher locCatcher;
  SY_CAI_UnitRelation r;
  EXPECT_EQ(r.GetTransporter(nullptr), nullptr);
  ASSERT_EQ(locCatcher.Count(), 1);
  // The text of the asserted expression is compared, so rewording that assertion means changing
  // this string too.
  EXPECT_EQ(locCatcher.Expressions()[0], "(aFirstUnit && !aSecondUnit) || (!aFirstUnit && aSecondUnit)");
}

TEST(SY_CAI_UnitRelation, TypesFromTheGameOutsideTheSixAreRefusedAndLogged)
{
  Units u;
  SY_CAI_UnitRelation r;
  ZavDebugCapture locCapture;
  // The valid types are 0 to 5, so -1 and 6 lie just outside either end.
  for (int locType : {-1, 6, 1000})
  {
    EXPECT_FALSE(r.AddRelation(locType, u[0], u[1]));
    EXPECT_EQ(r.RemoveRelations(locType, nullptr, nullptr), 0);
    EXPECT_FALSE(r.HasRelation(locType, nullptr));
  }
  // Three types times three refused calls, with one error logged per call.
  EXPECT_EQ(locCapture.CountErrors("unknown relation type"), 9);
}

TEST(SY_CAI_BuildingRelation, RowsRemoveByUnitByBuildingAndBoth)
{
  Units u;
  SY_CAI_BuildingRelation r;
  r.AddRelation(0, u[0], u.Building(6));
  r.AddRelation(0, u[1], u.Building(6));
  r.AddRelation(1, u[0], u.Building(7));
  r.AddRelation(1, u[2], u.Building(7));
  EXPECT_EQ(r.GetBuilding(1, u[0]), u.Building(7));
  // Nothing matches: false.
  EXPECT_FALSE(r.RemoveRelations(0, u.Building(7), nullptr));
  // Adding takes the unit first and the building second, while removing takes them the other way
  // round. Here unit 1 leaves building 6 and unit 0 stays.
  EXPECT_TRUE(r.RemoveRelations(0, u.Building(6), u[1]));
  EXPECT_EQ(r.Count(0), 1);
  // Unit 0 is in both rows.
  EXPECT_TRUE(r.RemoveUnit(u[0]));
  EXPECT_EQ(r.Count(0), 0);
  EXPECT_EQ(r.Count(1), 1);
  EXPECT_FALSE(r.RemoveUnit(u[0]));
  EXPECT_TRUE(r.RemoveRelations(1, nullptr, nullptr));
  EXPECT_EQ(r.Count(1), 0);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(r.AddRelation(2, u[0], u.Building(6)));
  EXPECT_EQ(locCapture.CountErrors("unknown relation row 2"), 1);
}
