// Formations: the box, line and circle layouts against a numpy model of
// them, the squad layout's turned direction, an unknown type laid out as a
// box, the grid fill holding exactly what it wrote, the occupation test over
// the unit grid against the pass over every slot, and the free-spot search.
#include "syp_unitformation.h"

#include "syco_unittype.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // One expected position as the model prints it: place, radius and heading, all doubles.
  // ExpectSlots holds them against the float fields of a SYP_OrderPosition.
  struct Slot
  {
    double x, y, z, r, h;
  };

  // The reference layouts by case name, from the numpy model.
  const std::map<std::string, std::vector<Slot>>& Reference()
  {
    // The model runs once per process, and later calls return the filled map. A run that printed
    // nothing usable leaves the map empty, so the next call starts the script again.
    static std::map<std::string, std::vector<Slot>> locCases;
    if (!locCases.empty())
      return locCases;
    // Without the variable the script is looked up under "tests" relative to the working
    // directory.
    const char* locSource = std::getenv("ZAV_TEST_SOURCE_DIR");
    int locStatus = -1;
    // Standard error goes into the same string, so a failing script's message appears in the
    // expectation below.
    const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                               "/zav/sy_player/selection/formation_reference.py' 2>&1",
                                             &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    std::istringstream locIn(locOut);
    std::string locName;
    int i;
    Slot s;
    // Reading ends at the first token that does not fit a row. The index i is read to step over it
    // and is not checked: slots keep the order in which they were printed.
    while (locIn >> locName >> i >> s.x >> s.y >> s.z >> s.r >> s.h)
      locCases[locName].push_back(s);
    return locCases;
  }

  // The slot order is part of what is compared. A case name the model did not print makes at()
  // throw, which fails the test instead of comparing against nothing.
  void ExpectSlots(const SYP_OrderPositionList& someSlots, const std::string& aCase)
  {
    const std::vector<Slot>& locWanted = Reference().at(aCase);
    // The count must agree before the loop indexes both lists. The assertion leaves this helper
    // and not the calling test, which runs on.
    ASSERT_EQ(someSlots.Count(), (int)locWanted.size()) << aCase;
    for (int i = 0; i < someSlots.Count(); ++i)
    {
      const SYP_OrderPosition& p = someSlots[i];
      const Slot& w = locWanted[(size_t)i];
      // Floats between 128 and 256 are about 1.5e-5 apart, so 1e-4 allows a few rounding steps at
      // the target's z of 200 while the model works in doubles.
      EXPECT_NEAR(p.myPosition.x, w.x, 1e-4) << aCase << " " << i;
      EXPECT_NEAR(p.myPosition.y, w.y, 1e-4) << aCase << " " << i;
      EXPECT_NEAR(p.myPosition.z, w.z, 1e-4) << aCase << " " << i;
      EXPECT_NEAR(p.myRadius, w.r, 1e-4) << aCase << " " << i;
      EXPECT_NEAR(p.myHeading, w.h, 1e-4) << aCase << " " << i;
    }
  }

  // Direction of length 1 in the ground plane: Unit(1, 2) has length 2.236 and gives (0.447, 0,
  // 0.894). The arguments must not both be zero, as the length is the divisor.
  KC_Vector3f Unit(float x, float z)
  {
    const float l = std::sqrt(x * x + z * z);
    return KC_Vector3f(x / l, 0.0f, z / l);
  }

  // Fixture for tests that need real units. GoogleTest builds a new object for each test, so unit
  // and squad ids may repeat from one test to the next.
  class SYP_FormationTest : public ::testing::Test
  {
  protected:
    // A fatal failure here keeps the test body from running on a fixture that is not ready.
    void SetUp() override { ASSERT_TRUE(f.IsReady()); }

    // Makes aCount units with consecutive ids, 2 apart along +x, and files them in one squad. It
    // returns a value, so the fatal ASSERT macros cannot be used: a unit that was not made is
    // recorded as a failure and answered with null, which the caller has to expect.
    SYP_PredefinedSquad* MakeSquad(int aSquadId, int aFirstId, int aCount, const char* aType, float anX, float aZ,
                                   int aPathType = 0)
    {
      for (int i = 0; i < aCount; ++i)
      {
        SYP_Unit* u = f.Make(aFirstId + i, aType, anX + 2.0f * (float)i, aZ, aSquadId);
        EXPECT_NE(u, nullptr);
        if (!u)
          return nullptr;
        ZAVP_ClientUnitFixture::SetPathType(*u, aPathType, aPathType);
        EXPECT_EQ(f.mySquads->AddUnit(*u), 1);
      }
      return SYP_UnitContainer::GetSquad(aSquadId);
    }

    ZAVP_ClientUnitFixture f;
  };
}

// Needs no fixture: the layouts are static and get null for the units, so the shapes follow from
// the target, the direction and the radii alone.
TEST(SYP_FormationLayoutTest, LayoutsEqualTheModel)
{
  struct Case
  {
    const char* myName;
    // Picks the branch in the loop below: 0 for the box, 1 for the line, anything else for the
    // circle.
    int myType;
    KC_Vector3f myDirection;
    std::vector<float> myRadii;
  };
  const KC_Vector3f locTarget(100.0f, 0.0f, 200.0f);
  // Each name must match one the model prints, and its direction and radii must match the model's
  // case of that name. Mixed radii such as those of box7 show whether the spacing follows the
  // single units.
  const std::vector<Case> locCases = {
    {"box1", 0, KC_Vector3f(0, 0, 1), {1}},
    {"line1", 1, Unit(1, 2), {2}},
    {"line3", 1, KC_Vector3f(0, 0, 1), {1, 1, 1}},
    {"box5", 0, KC_Vector3f(0, 0, 1), {1, 1, 1, 1, 1}},
    {"box7", 0, Unit(1, 2), {1, 2, 1, 3, 1, 1, 2}},
    {"circle5", 2, Unit(0.6f, 0.8f), {1, 2, 1, 1, 3}},
    {"circle4", 2, Unit(0.3f, -1.0f), {2, 2, 2, 2}},
  };
  for (const Case& c : locCases)
  {
    KC_GrowingArray<SYP_Unit*> locObjects(8, 8);
    SYP_RadiusList locRadii(8);
    for (float r : c.myRadii)
    {
      locObjects.Add(nullptr);
      locRadii.Add(r);
    }
    // Room for more than the longest case of seven, since a full list drops slots and the count
    // would then differ.
    SYP_OrderPositionList locOut(16);
    if (c.myType == 0)
      SYP_UnitFormation::MakeBox(locTarget, c.myDirection, locObjects, locOut, locRadii);
    else if (c.myType == 1)
      SYP_UnitFormation::MakeLine(locTarget, c.myDirection, locObjects, locOut, locRadii);
    else
      SYP_UnitFormation::MakeCircle(locTarget, c.myDirection, locObjects, locOut, locRadii);
    ExpectSlots(locOut, c.myName);
  }
}

// Checks the shapes by numbers worked out by hand, without the model.
TEST(SYP_FormationLayoutTest, BoxAndLineShapesForFiveAndThreeUnits)
{
  const KC_Vector3f t(100.0f, 0.0f, 200.0f);
  KC_GrowingArray<SYP_Unit*> o(8, 8);
  SYP_RadiusList r(8);
  for (int i = 0; i < 5; ++i)
  {
    o.Add(nullptr);
    r.Add(1.0f);
  }
  // Five in a box: rows of 3 and 2 starting at the same left edge.
  SYP_OrderPositionList b(8);
  SYP_UnitFormation::MakeBox(t, KC_Vector3f(0, 0, 1), o, b, r);
  ASSERT_EQ(b.Count(), 5);
  EXPECT_NEAR(b[0].myPosition.z, b[2].myPosition.z, 1e-4);
  EXPECT_NEAR(b[3].myPosition.z, b[4].myPosition.z, 1e-4);
  // The rows are 2 apart, the sum of two radii of 1, and the second row lies behind the first as
  // seen along +z.
  EXPECT_NEAR(b[0].myPosition.z - b[3].myPosition.z, 2.0, 1e-4);
  EXPECT_NEAR(b[0].myPosition.x, b[3].myPosition.x, 1e-4);
  // Three of radius 1 in a line facing +z: +2, 0, -2 across.
  SYP_OrderPositionList l(8);
  KC_GrowingArray<SYP_Unit*> o3(3, 3);
  SYP_RadiusList r3(3);
  for (int i = 0; i < 3; ++i)
  {
    o3.Add(nullptr);
    r3.Add(1.0f);
  }
  SYP_UnitFormation::MakeLine(t, KC_Vector3f(0, 0, 1), o3, l, r3);
  ASSERT_EQ(l.Count(), 3);
  // Slots run from +x to -x when facing +z: x 102, 100 and 98. Neighbours are 2 apart, so circles
  // of radius 1 just touch.
  EXPECT_NEAR(l[0].myPosition.x - t.x, 2.0, 1e-4);
  EXPECT_NEAR(l[1].myPosition.x - t.x, 0.0, 1e-4);
  EXPECT_NEAR(l[2].myPosition.x - t.x, -2.0, 1e-4);
  // A full list drops what does not fit.
  SYP_OrderPositionList locSmall(2);
  SYP_UnitFormation::MakeLine(t, KC_Vector3f(0, 0, 1), o3, locSmall, r3);
  // The list's capacity is the limit and dropping is silent, so a caller has to size the list for
  // its units.
  EXPECT_EQ(locSmall.Count(), 2);
}

TEST_F(SYP_FormationTest, ASquadDirectionAlongMinusXIsTurnedToPlusX)
{
  KC_GrowingArray<SYP_PredefinedSquad*> locSquads(4, 4);
  locSquads.Add(MakeSquad(1, 0, 1, "rifleman", 300.0f, 300.0f));
  locSquads.Add(MakeSquad(2, 10, 1, "rifleman", 320.0f, 300.0f));
  ASSERT_NE(locSquads[0], nullptr);
  ASSERT_NE(locSquads[1], nullptr);
  SYP_UnitFormation locFormation;
  SYP_OrderPositionList locOut(4);
  // The first point is midway between the squads at x 300 and 320. The direction has a negative x,
  // which is the case that gets turned.
  locFormation.ArrangeSquads(KC_Vector3f(310, 0, 300), KC_Vector3f(100, 0, 200), Unit(-0.8f, 0.6f), locSquads, locOut,
                             0, 1.0f, SYP_UnitFormation::FORMATION_LINE, false);
  ExpectSlots(locOut, "squads_minus_x");
}

TEST_F(SYP_FormationTest, AnUnknownTypeIsLaidOutAsABoxAndLogged)
{
  KC_GrowingArray<SYP_PredefinedSquad*> locSquads(4, 4);
  locSquads.Add(MakeSquad(1, 0, 2, "tank", 300.0f, 300.0f));
  locSquads.Add(MakeSquad(2, 10, 3, "rifleman", 320.0f, 300.0f));
  locSquads.Add(MakeSquad(3, 20, 1, "jeep", 340.0f, 300.0f));
  SYP_UnitFormation locFormation;
  SYP_OrderPositionList locBox(4), locUnknown(4);
  locFormation.ArrangeSquads(KC_Vector3f(), KC_Vector3f(500, 0, 500), Unit(1, 1), locSquads, locBox, 0, 1.0f,
                             SYP_UnitFormation::FORMATION_BOX, false);
  // Created after the box run, so the count below concerns the call with type 7.
  ZavDebugCapture locLog;
  locFormation.ArrangeSquads(KC_Vector3f(), KC_Vector3f(500, 0, 500), Unit(1, 1), locSquads, locUnknown, 0, 1.0f, 7,
                             false);
  EXPECT_EQ(locLog.CountErrors("unknown formation type 7"), 1);
  // One position per squad, not per unit: the three squads hold 2, 3 and 1 units.
  ASSERT_EQ(locUnknown.Count(), 3);
  for (int i = 0; i < 3; ++i)
  {
    // Compared exactly, without a tolerance: the same layout on the same input has to give the
    // same floats.
    EXPECT_EQ(locUnknown[i].myPosition.x, locBox[i].myPosition.x);
    EXPECT_EQ(locUnknown[i].myPosition.z, locBox[i].myPosition.z);
    EXPECT_EQ(locUnknown[i].myRadius, locBox[i].myRadius);
  }
  // The stored type is kept by FORMATION_CURRENT and used by it.
  locFormation.SetFormationType(SYP_UnitFormation::FORMATION_CIRCLE);
  locFormation.SetFormationType(SYP_UnitFormation::FORMATION_CURRENT);
  EXPECT_EQ(locFormation.GetFormationType(), SYP_UnitFormation::FORMATION_CIRCLE);
}

TEST_F(SYP_FormationTest, FillGridHoldsExactlyWhatItWrote)
{
  SYP_UnitFormation locFormation;
  SYP_OrderPositionList locOut(16);
  SYP_OrderPosition locJunk;
  locJunk.myPosition = KC_Vector3f(-1, -1, -1);
  // Leftovers from an earlier use: if the fill appended to them, the count would be 7 and not 5.
  locOut.Add(locJunk);
  locOut.Add(locJunk);
  // Facing +z, spacing 10, three a row: rows at z 100 and 90, slots from
  // x 110 toward -x.
  ASSERT_TRUE(locFormation.FillGrid(KC_Vector3f(100, 7, 100), 0.0f, 1.0f, locOut, 5, 10.0f, 3, 0));
  // A row of three is centred on the start's x of 100. The short second row begins at 110 again
  // and is not centred by itself.
  const float locWanted[5][2] = {{110, 100}, {100, 100}, {90, 100}, {110, 90}, {100, 90}};
  ASSERT_EQ(locOut.Count(), 5);
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_FLOAT_EQ(locOut[i].myPosition.x, locWanted[i][0]) << i;
    EXPECT_FLOAT_EQ(locOut[i].myPosition.z, locWanted[i][1]) << i;
    // The start's height of 7 is not carried over, and the radius is half the spacing of 10.
    EXPECT_EQ(locOut[i].myPosition.y, 0.0f);
    EXPECT_EQ(locOut[i].myRadius, 5.0f);
  }
  // No slot in any row: after the 33rd row every slot is the start point.
  ASSERT_TRUE(locFormation.FillGrid(KC_Vector3f(100, 7, 100), 0.0f, 1.0f, locOut, 4, 10.0f, 0, 0));
  ASSERT_EQ(locOut.Count(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locOut[i].myPosition, KC_Vector3f(100, 0, 100));
  // Nothing asked: false and empty.
  EXPECT_FALSE(locFormation.FillGrid(KC_Vector3f(100, 0, 100), 0.0f, 1.0f, locOut, 0, 10.0f, 3, 0));
  // The four slots of the previous call are gone too, so a false answer leaves no old positions
  // behind.
  EXPECT_EQ(locOut.Count(), 0);
}

TEST_F(SYP_FormationTest, OccupationOverTheGridAnswersAsThePassOverEverySlot)
{
  // A fixed seed repeats the same places on each run. 120 units on a square of 120 by 120 leave
  // about 120 square units for each, which makes both answers common.
  std::mt19937 locRandom(89);
  std::uniform_real_distribution<float> locPlace(200.0f, 320.0f);
  const char* locTypes[3] = {"rifleman", "tank", "jeep"};
  std::vector<SYP_Unit*> locUnits;
  for (int i = 0; i < 120; ++i)
  {
    SYP_Unit* u = f.Make(i, locTypes[i % 3], locPlace(locRandom), locPlace(locRandom), 100 + i);
    ASSERT_NE(u, nullptr);
    locUnits.push_back(u);
  }
  SYP_UnitFormation locFormation;
  int locTrue = 0, locFalse = 0;
  for (int k = 0; k < 600; ++k)
  {
    KC_GrowingArray<SYP_Unit*> locOwn(4, 4);
    // The asking unit comes from the first seven, which include all three types and so different
    // radii. With its companion from units 10 to 14 that makes 35 different pairs over the 600
    // rounds.
    const SYP_Unit& u = *locUnits[(size_t)(k % 7)];
    locOwn.Add(locUnits[(size_t)(k % 7)]);
    locOwn.Add(locUnits[(size_t)(10 + k % 5)]);
    const KC_Vector3f c(locPlace(locRandom), 0.0f, locPlace(locRandom));
    const bool locGrid = locFormation.IsOccupied(c, locOwn, u);
    EXPECT_EQ(locGrid, SYP_UnitFormation::IsOccupiedByScan(c, locOwn, u)) << k;
    (locGrid ? locTrue : locFalse)++;
  }
  // Two functions that gave one constant answer would agree in every round, so both answers must
  // occur often.
  EXPECT_GT(locTrue, 50);
  EXPECT_GT(locFalse, 50);
}

TEST_F(SYP_FormationTest, OccupationFollowsUnitsThatMovedToOtherCellsSinceTheLastFrame)
{
  // Units made at one place, then moved several grid cells (44 units a
  // side) before any frame refiles them.
  std::mt19937 locRandom(8989);
  std::uniform_real_distribution<float> locPlace(200.0f, 320.0f);
  std::uniform_real_distribution<float> locJump(-300.0f, 300.0f);
  std::vector<SYP_Unit*> locUnits;
  std::vector<KC_Vector3f> locOld;
  for (int i = 0; i < 60; ++i)
  {
    SYP_Unit* u = f.Make(i, i % 2 ? "tank" : "rifleman", locPlace(locRandom), locPlace(locRandom), 100 + i);
    ASSERT_NE(u, nullptr);
    // Copied before the move, as GetPosition returns a pointer.
    locOld.push_back(*u->GetPosition());
    // The new places lie between 300 and 900 on both axes, the old ones between 200 and 320.
    u->SetPosition(KC_Vector3f(600.0f + locJump(locRandom), 0.0f, 600.0f + locJump(locRandom)));
    locUnits.push_back(u);
  }
  // Stands at the origin, far from the places asked about, so its own position does not affect the
  // answers.
  SYP_Unit* locSelf = f.Make(100, "rifleman", 0.0f, 0.0f, 200);
  ASSERT_NE(locSelf, nullptr);
  KC_GrowingArray<SYP_Unit*> locOwn(1, 1);
  locOwn.Add(locSelf);
  SYP_UnitFormation locFormation;
  // Where a unit stands now is occupied, where it stood is free.
  for (size_t i = 0; i < locUnits.size(); ++i)
  {
    EXPECT_TRUE(locFormation.IsOccupied(*locUnits[i]->GetPosition(), locOwn, *locSelf)) << i;
    // Compared with the scan and not with false: the old and new ranges overlap from 300 to 320,
    // so another unit may have landed on an old place.
    EXPECT_EQ(locFormation.IsOccupied(locOld[i], locOwn, *locSelf),
              SYP_UnitFormation::IsOccupiedByScan(locOld[i], locOwn, *locSelf))
      << i;
  }
  // Reaches 50 beyond the units' range on each side, so places past the outermost units are asked
  // about as well.
  std::uniform_real_distribution<float> locAny(250.0f, 950.0f);
  for (int k = 0; k < 400; ++k)
  {
    const KC_Vector3f c(locAny(locRandom), 0.0f, locAny(locRandom));
    EXPECT_EQ(locFormation.IsOccupied(c, locOwn, *locSelf), SYP_UnitFormation::IsOccupiedByScan(c, locOwn, *locSelf))
      << k;
  }
  // A resolution places a unit off a tank that has just driven onto its
  // spot: as where the tank was made there (the test below, 600 further).
  locUnits[1]->SetPosition(KC_Vector3f(1000.0f, 0.0f, 1000.0f));
  SYP_Unit* locSecond = f.Make(101, "rifleman", 2.0f, 0.0f, 200);
  ASSERT_NE(locSecond, nullptr);
  KC_GrowingArray<SYP_Unit*> locMovers(2, 2);
  locMovers.Add(locSelf);
  locMovers.Add(locSecond);
  SYP_OrderPositionList locSpots(2);
  SYP_OrderPosition locSpot;
  // No unit jumped beyond 900, so the tank moved to (1000, 1000) is the one standing unit near
  // these spots.
  locSpot.myPosition = KC_Vector3f(1000.0f, 0.0f, 1000.0f);
  locSpots.Add(locSpot);
  locSpot.myPosition = KC_Vector3f(1000.5f, 0.0f, 991.0f);
  locSpots.Add(locSpot);
  locFormation.ResolvePositions(KC_Vector3f(1000.0f, 0.0f, 990.0f), locMovers, locSpots, false, 10.0f);
  EXPECT_NEAR(locSpots[0].myPosition.x, 1000.0, 1e-3);
  EXPECT_NEAR(locSpots[0].myPosition.z, 990.0, 1e-3);
}

TEST_F(SYP_FormationTest, ResolveMovesPositionsOffStandingUnitsAndApart)
{
  // A stranger stands on the first spot; the second spot is too near the
  // place the first unit gets.
  SYP_Unit* locStranger = f.Make(50, "tank", 400.0f, 400.0f, 60);
  ASSERT_NE(locStranger, nullptr);
  SYP_Unit* a = f.Make(1, "rifleman", 300.0f, 300.0f, 1);
  SYP_Unit* b = f.Make(2, "rifleman", 302.0f, 300.0f, 1);
  KC_GrowingArray<SYP_Unit*> u(2, 2);
  u.Add(a);
  u.Add(b);
  // Positions and units are paired by index, so p[0] is the place for a and p[1] the place for b.
  SYP_OrderPositionList p(2);
  SYP_OrderPosition s;
  s.myPosition = KC_Vector3f(400.0f, 0.0f, 400.0f);
  p.Add(s);
  s.myPosition = KC_Vector3f(400.5f, 0.0f, 391.0f);
  p.Add(s);
  // Exactly 10 from the first spot, so one step of 10 toward the anchor lands on the anchor
  // itself.
  const KC_Vector3f locAnchor(400.0f, 0.0f, 390.0f);
  SYP_UnitFormation locFormation;
  // Units are placed in list order, and the place just given to the first counts against the
  // second, although both still stand near x 300.
  locFormation.ResolvePositions(locAnchor, u, p, false, 10.0f);
  // Ring 0 is the tank's (radius 3 + 1): 10 out toward the anchor is free.
  EXPECT_NEAR(p[0].myPosition.x, 400.0, 1e-3);
  EXPECT_NEAR(p[0].myPosition.z, 390.0, 1e-3);
  // The second is 1.1 from the first (radii 1 + 1): 10 out toward the anchor.
  const double dx = -0.5, dz = -1.0, l = std::sqrt(dx * dx + dz * dz);
  // The tank is not what moves the second: it is 9.01 away, more than the 4 of their radii. The
  // step ends near (396.03, 382.06), 8.9 from the first and so clear of the 2 they need.
  EXPECT_NEAR(p[1].myPosition.x, 400.5 + 10.0 * dx / l, 1e-3);
  EXPECT_NEAR(p[1].myPosition.z, 391.0 + 10.0 * dz / l, 1e-3);
}
