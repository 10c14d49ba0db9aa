// The strength numbers of the AI types against an independent numpy model
// (strength_model.py) of the same rules, and the unit ratings built on them.
#include "sy_cai_baseunit_analyzercomponent.h"

#include "sy_cai_baseunit.h"
#include "sy_cai_type.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using Analyzer = SY_CAI_BaseUnit_AnalyzerComponent;

  // A type modifier with a fixed cover factor, so that the cover in the army table reaches the
  // rating code unchanged.
  class Cover : public SY_CAI_TypeModifier
  {
  public:
    explicit Cover(float aValue) : myValue(aValue) {}
    float GetCoverFactor() const override { return myValue; }
    float myValue;
  };

  // The fields stand in the order in which Describe writes them after the word shooter, so a new
  // field has to be added there and in the model's reader too.
  struct ShooterSpec
  {
    float myMin, myMax, mySpread, myRate;
    int myBullets, myP1, myP2, myD1, myD2;
    float myReload;
    int myKind;
  };

  struct TypeSpec
  {
    // Armour words 0, 1 and 3 are set; word 2 is neither set on the type nor passed to the model.
    int myA0, myA1, myA3;
    bool myAnalysable;
    int myTargetAs;
    bool myCanTarget[4];
    int myEnter;
    float myCover;  // 0: no modifier
    float myRadius;
    unsigned myHealth;
    float mySpeed;
    std::vector<ShooterSpec> myShooters;
  };

  // A small army (targetting kinds 0 air, 1 ground, 2 infantry): rifles, a
  // tank, an anti-air gun, a copter, a type that is
  // left out of the statistics, one whose guns do no damage, one without a
  // gun, and a mortar whose magazine takes no time (badly scripted).
  const std::vector<TypeSpec> locArmy = {
    {5, 4, 6, true, 2, {false, true, true, false}, 1, 0.4f, 1.0f, 100, 4.0f,
     {{0, 80, 2.5f, 0.2f, 30, 6, 3, 12, 4, 2.0f, 2}, {0, 60, 0, 1.0f, 1, 40, 10, 50, 20, 4.0f, 1}}},
    {60, 40, 30, true, 1, {false, true, true, false}, 0, 0, 6.0f, 900, 9.0f,
     {{10, 250, 0.8f, 0.5f, 1, 120, 50, 300, 100, 6.0f, 1}, {0, 90, 3.0f, 0.1f, 100, 5, 5, 10, 5, 5.0f, 2}}},
    {20, 15, 10, true, 1, {true, false, false, false}, 2, 0, 3.0f, 400, 6.0f,
     {{0, 400, 1.5f, 0.25f, 8, 30, 20, 60, 30, 3.0f, 0}}},
    {10, 8, 12, true, 0, {false, true, true, false}, 0, 0, 8.0f, 500, 30.0f,
     {{0, 300, 4.0f, 0.1f, 12, 50, 15, 90, 10, 8.0f, 1}, {0, 150, 6.0f, 0.05f, 200, 4, 2, 8, 3, 6.0f, 2}}},
    {3, 3, 3, false, 2, {false, true, true, false}, 1, -1.0f, 1.0f, 80, 4.5f,
     {{0, 70, 3.0f, 0.3f, 20, 5, 2, 10, 3, 2.5f, 2}}},
    {7, 6, 5, true, 2, {false, true, true, false}, 1, 0.6f, 1.0f, 120, 3.5f, {{0, 50, 1.0f, 0.5f, 5, 4, 0, 0, 0, 1.0f, 2}}},
    {30, 30, 30, true, 1, {false, false, false, false}, 0, 0, 5.0f, 600, 7.0f, {}},
    {4, 4, 4, true, 2, {false, true, true, false}, 1, 0, 1.0f, 90, 3.0f,
     {{50, 600, 0, 0.0f, 1, 25, 8, 70, 40, 0.0f, 1}}},
  };

  // Builds the types in the order of locArmy, so a position in the table, the type id and the
  // number in the model's output are the same. The statistics are static and the first table built
  // is kept, so they are released before and after each army.
  struct Army
  {
    Army()
    {
      for (const TypeSpec& t : locArmy)
      {
        SY_CAI_Type* type = new SY_CAI_Type;
        type->SetArmorWord(0, t.myA0);
        type->SetArmorWord(1, t.myA1);
        type->SetArmorWord(3, t.myA3);
        type->myAnalysableFlag = t.myAnalysable;
        // The flag follows from the shooters, so type 6, which has no gun, is the one that cannot
        // attack.
        type->myAttackFlag = !t.myShooters.empty();
        type->myTargettingTypeAsTarget = t.myTargetAs;
        for (int k = 0; k < 4; ++k)
          type->myCanTargetFlags[k] = t.myCanTarget[k];
        type->myCanEnterBuildingsFlag = (uint8_t)t.myEnter;
        // The test is for not zero rather than above zero, so type 4 with its cover of -1 gets a
        // modifier as well.
        if (t.myCover != 0)
        {
          myCovers.emplace_back(new Cover(t.myCover));
          type->myModifier = myCovers.back().get();
        }
        type->myRadius = t.myRadius;
        type->myMaxHealth = t.myHealth;
        type->mySpeed = t.mySpeed;
        for (const ShooterSpec& s : t.myShooters)
        {
          SY_CAI_Shooter locShooter;
          locShooter.myMinRange = s.myMin;
          locShooter.myMaxRange = s.myMax;
          locShooter.mySpread = s.mySpread;
          locShooter.myFiringRate = s.myRate;
          locShooter.myBulletsPerMag = s.myBullets;
          locShooter.myFirstPiercing = s.myP1;
          locShooter.mySecondPiercing = s.myP2;
          locShooter.myFirstDamage = s.myD1;
          locShooter.mySecondDamage = s.myD2;
          locShooter.myReloadTime = s.myReload;
          locShooter.myTargettingType = s.myKind;
          type->AddShooter(locShooter);
        }
        myTypes.AddType(type);
      }
      Analyzer::ReleaseStatistics();
    }
    ~Army() { Analyzer::ReleaseStatistics(); }

    // Writes a type line followed by its shooter lines. The numbers come from locArmy and not from
    // the built types, so a field set wrongly in the constructor shows up as a difference from the
    // model.
    std::string Describe() const
    {
      std::ostringstream o;
      // Nine significant digits are enough to give back a float exactly: 0.2f is written as
      // 0.200000003. With the default of six, the model would work with slightly different
      // numbers.
      o.precision(9);
      for (const TypeSpec& t : locArmy)
      {
        o << "type " << t.myA0 << " " << t.myA1 << " " << t.myA3 << " " << t.myAnalysable << " " << t.myTargetAs;
        for (bool c : t.myCanTarget)
          o << " " << c;
        o << " " << t.myEnter << " " << t.myCover << " " << t.myRadius << " " << t.myHealth << " " << t.mySpeed
          << "\n";
        for (const ShooterSpec& s : t.myShooters)
          o << "shooter " << s.myMin << " " << s.myMax << " " << s.mySpread << " " << s.myRate << " " << s.myBullets
            << " " << s.myP1 << " " << s.myP2 << " " << s.myD1 << " " << s.myD2 << " " << s.myReload << " "
            << s.myKind << "\n";
      }
      return o.str();
    }

    // Declared before myTypes and so destroyed after it, because the types hold plain pointers to
    // these covers.
    std::vector<std::unique_ptr<Cover>> myCovers;
    SY_CAI_BaseTypeContainer myTypes;
  };

  std::string ModelScript()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/strength_model.py";
  }

  // The tolerance is relative for values above 1 and absolute below: 0.02 for an expected 2000,
  // but 0.00001 for an expected 0.3. Small values are therefore not held to a precision that float
  // sums cannot reach.
  void ExpectNear(double anActual, double anExpected, const std::string& aWhat)
  {
    EXPECT_LE(std::fabs(anActual - anExpected), 1e-5 * std::max(1.0, std::fabs(anExpected)))
      << aWhat << ": " << anActual << " against the model's " << anExpected;
  }

  // The part of the model's output that the unit ratings need. Strengths are keyed by attacker and
  // then target, and hold the value in the open first and the value against a target inside a
  // building second.
  struct Model
  {
    std::map<int, double> myFire, myTough;
    std::map<std::pair<int, int>, std::pair<double, double>> myStrength;
    double myAverageFire = 0;
  };

  Model RunModel(const Army& anArmy)
  {
    ZavTempDir locDir;
    const std::string locIn = locDir.Path() + "/types.txt";
    const std::string locOut = locDir.Path() + "/expected.txt";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the script opens it.
    std::ofstream(locIn) << anArmy.Describe();
    const std::string locCommand = "/usr/bin/python3 '" + ModelScript() + "' '" + locIn + "' '" + locOut + "'";
    Model m;
    // An ASSERT cannot be used in a function that returns a value. After a failed run the maps
    // stay empty, and the caller stops on that.
    EXPECT_EQ(std::system(locCommand.c_str()), 0);
    std::ifstream locExpected(locOut);
    std::string locLine;
    // Lines that begin with another word, such as quartiles or median, are skipped here.
    while (std::getline(locExpected, locLine))
    {
      std::istringstream in(locLine);
      std::string locKind;
      in >> locKind;
      if (locKind == "averages")
      {
        double s, p;
        in >> s >> p >> m.myAverageFire;
      }
      else if (locKind == "type")
      {
        // The id is read in a statement of its own, because it is the map key in the next one; in
        // a single chain that order is guaranteed only since C++17.
        int i;
        in >> i;
        in >> m.myFire[i] >> m.myTough[i];
      }
      else if (locKind == "strength")
      {
        int i, j;
        double a, b;
        in >> i >> j >> a >> b;
        m.myStrength[{i, j}] = {a, b};
      }
    }
    return m;
  }
}

TEST(SY_CAI_Strength, UnitRatingsFollowHealthAndCapTheSurvivalTerm)
{
  Army locArmyTypes;
  const Model m = RunModel(locArmyTypes);
  // Stops here when the model gave nothing, since the at() calls below would otherwise throw.
  ASSERT_FALSE(m.myFire.empty());
  SY_CAI_BaseUnit::CreationData d;
  d.myTypeEntry = locArmyTypes.myTypes.GetEntry(1);  // the tank: a threat
  d.myHealth = 0;
  SY_CAI_BaseUnit locTank(d);
  // Nothing in this test calls BuildStatistics, and the army has just released the old table, so
  // the test relies on Create, which is given the container. The unit is declared before its
  // rating and therefore outlives it.
  std::unique_ptr<Analyzer> locTankRating(Analyzer::Create(&locArmyTypes.myTypes, &locTank, nullptr));
  ASSERT_NE(locTankRating, nullptr);
  // Health 0 still counts as 0.1.
  ExpectNear(locTankRating->GetStrength(), m.myTough.at(1) * 0.1 / m.myAverageFire * m.myFire.at(1),
             "strength of a tank without health");
  // For a threat, the stored strength equals the computed one. For the gunless type below it is 0,
  // although its computed strength is not.
  ExpectNear(locTankRating->GetStoredStrength(), locTankRating->GetStrength(), "stored strength");
  // The gunless type is no threat: toughness x health / average firepower.
  d.myTypeEntry = locArmyTypes.myTypes.GetEntry(6);
  d.myHealth = 300;
  SY_CAI_BaseUnit locBunker(d);
  std::unique_ptr<Analyzer> locBunkerRating(Analyzer::Create(&locArmyTypes.myTypes, &locBunker, nullptr));
  ExpectNear(locBunkerRating->GetStrength(), m.myTough.at(6) * 300 / m.myAverageFire, "strength of a gunless type");
  EXPECT_EQ(locBunkerRating->GetStoredStrength(), 0.0f);

  // The tank against rifles (type 0), which can hit it back.
  d.myTypeEntry = locArmyTypes.myTypes.GetEntry(0);
  d.myHealth = 100;
  SY_CAI_BaseUnit locRifles(d);
  // dTank is what the tank does to rifles and eTank what rifles do to the tank. The rating is
  // health divided by eTank, at most 100, times dTank.
  const double dTank = m.myStrength.at({1, 0}).first;
  const double eTank = m.myStrength.at({0, 1}).first;
  // The divisor has a floor of 0.1. Being above it makes sure that the cases below divide by the
  // real value and not by the floor.
  ASSERT_GT(eTank, 0.1);
  // If eTank were 2, for example, the first factor would be 0.5, then 25, and for 100000 it would
  // be 50000 cut to 100. The three values are meant to test both the plain division and the cap.
  for (int locHealth : {1, 50, 100000})
  {
    // The same rating object is asked again after each change, so it has to read the unit's
    // current health and not keep the one from its creation.
    locTank.SetHealth(locHealth);
    const double locExpected = std::min(locHealth / std::max(eTank, 0.1), 100.0) * dTank;
    ExpectNear(locTankRating->GetStrengthVs(&locRifles), locExpected,
               "tank against rifles at health " + std::to_string(locHealth));
  }
  // Rifles inside a building: the inside strengths are used.
  locRifles.SetBuildingId(4);
  // The loop left the health at 100000, where the cap could hide a wrong divisor, so it is set
  // back to 50.
  locTank.SetHealth(50);
  // Only the tank's own strength changes to the inside value; what the rifles do in return is
  // still the value in the open.
  ExpectNear(locTankRating->GetStrengthVs(&locRifles),
             std::min(50 / std::max(eTank, 0.1), 100.0) * m.myStrength.at({1, 0}).second, "tank against housed rifles");
  // The bunker cannot be hit back by... it has no gun: d x 100 when the other
  // cannot answer; and nothing when this one cannot target the other.
  ExpectNear(locTankRating->GetStrengthVs(&locBunker), m.myStrength.at({1, 6}).first * 100, "tank against bunker");
  // The other direction gives 0, because the bunker has no gun to target the tank with.
  EXPECT_EQ(locBunkerRating->GetStrengthVs(&locTank), 0.0f);
  EXPECT_FLOAT_EQ(locTankRating->GetHealthFraction(), 50.0f / 900.0f);
}

TEST(SY_CAI_Strength, FactorTable)
{
  // Both numbers are raised to at least 1 and divided. A ratio r below 0.2 gives 0, otherwise the
  // result is r - 0.1 but not more than 0.9. So 3 and 5 give 0.6 - 0.1 = 0.5, and at r = 0.2 the
  // result jumps from 0 to 0.1.
  const struct
  {
    float myValue, myThreshold, myExpected;
  } locCases[] = {
    {1, 5, 0.1f},     // r = 0.2 exactly is not below 0.2
    {0, 0, 0.9f},     // both count as 1: r = 1
    {5, 5, 0.9f},     // r = 1
    {10, 5, 0.9f},    // above 1 never more than 0.9
    {1, 6, 0.0f},     // r = 1/6 below 0.2
    {3, 5, 0.5f},     // r - 0.1
    {0.5f, 4, 0.15f}, // values below 1 count as 1: r = 0.25
    {4, 0, 0.9f},     // r = 4
  };
  for (const auto& c : locCases)
    EXPECT_NEAR(Analyzer::Factor(c.myValue, c.myThreshold), c.myExpected, 1e-6)
      << "F(" << c.myValue << ", " << c.myThreshold << ")";
}

// Reads the model's file itself and does not use RunModel, because it also needs the quartiles,
// the median and the other averages.
TEST(SY_CAI_Strength, StatisticsFirepowerToughnessAndTableAgreeWithTheModel)
{
  Army locArmyTypes;
  ZavTempDir locDir;
  const std::string locIn = locDir.Path() + "/types.txt";
  const std::string locOut = locDir.Path() + "/expected.txt";
  std::ofstream(locIn) << locArmyTypes.Describe();
  const std::string locCommand = "/usr/bin/python3 '" + ModelScript() + "' '" + locIn + "' '" + locOut + "'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);

  // The capture has to start before the statistics are built, since the messages about the mortar
  // are logged during the build.
  ZavDebugCapture locCapture;
  ASSERT_TRUE(Analyzer::BuildStatistics(locArmyTypes.myTypes));
  ASSERT_TRUE(Analyzer::AreStatisticsReady());
  // The mortar's magazine takes no time: logged, rated 0.
  EXPECT_EQ(locCapture.CountDebug("Unit badly scripted"), 2);
  const Analyzer::Statistics& st = Analyzer::GetStatistics();
  // Types left out of the statistics still have a row in the table. The size must be right before
  // rows are taken by the ids from the file.
  ASSERT_EQ(Analyzer::GetTable().Count(), (int)locArmy.size());

  std::ifstream locExpected(locOut);
  std::string locLine;
  // Counted so that an empty or cut-off output file cannot pass as agreement.
  int locStrengthLines = 0;
  while (std::getline(locExpected, locLine))
  {
    std::istringstream in(locLine);
    std::string locKind;
    in >> locKind;
    if (locKind == "quartiles")
    {
      // The four groups must stand in the order of the model's quartiles line, which has three
      // numbers for each, twelve in all.
      const int* locGroups[4] = {st.myAverageArmorQuartiles, st.mySecondArmorQuartiles, st.myFirstPiercingQuartiles,
                                 st.mySecondPiercingQuartiles};
      for (int g = 0; g < 4; ++g)
        for (int q = 0; q < 3; ++q)
        {
          int v;
          in >> v;
          EXPECT_EQ(locGroups[g][q], v) << "quartile " << q << " of group " << g;
        }
    }
    else if (locKind == "median")
    {
      double v;
      in >> v;
      ExpectNear(st.myMedianMaxRange, v, "median max range");
    }
    else if (locKind == "averages")
    {
      double s, p, f, h;
      in >> s >> p >> f >> h;
      ExpectNear(st.myAverageRangeSpan, s, "average range span");
      ExpectNear(st.myAverageSpeed, p, "average speed");
      ExpectNear(st.myAverageFirePower, f, "average firepower");
      ExpectNear(st.myAverageHealthToughness, h, "average health x toughness");
    }
    else if (locKind == "type")
    {
      int i;
      double f, t;
      in >> i >> f >> t;
      ExpectNear(Analyzer::GetFirePower(i), f, "firepower of type " + std::to_string(i));
      ExpectNear(Analyzer::GetToughnessForType(i), t, "toughness of type " + std::to_string(i));
      EXPECT_EQ(Analyzer::GetTable()[i]->myId, i);
    }
    else if (locKind == "strength")
    {
      int i, j;
      double s0, s1;
      in >> i >> j >> s0 >> s1;
      const std::string locWhat = std::to_string(i) + " against " + std::to_string(j);
      // The target comes first in this call and the attacker second, the reverse of the order in
      // the model's line.
      ExpectNear(Analyzer::GetUnitVsUnitStrength(j, i, false), s0, "strength of " + locWhat);
      ExpectNear(Analyzer::GetUnitVsUnitStrength(j, i, true), s1, "inside strength of " + locWhat);
      ++locStrengthLines;
    }
  }
  // Each of the 8 types is rated against all 8, itself included, which makes 64 lines.
  EXPECT_EQ(locStrengthLines, (int)(locArmy.size() * locArmy.size()));
  // The model must rate some pairs, or the comparison proves little.
  EXPECT_GT(Analyzer::GetUnitVsUnitStrength(1, 0, false), 0.0f);
  // The two checks cover both directions and both tables: rifles against the tank in the open, and
  // the tank against rifles inside.
  EXPECT_GT(Analyzer::GetUnitVsUnitStrength(0, 1, true), 0.0f);
}

TEST(SY_CAI_Strength, TheStatisticsAreBuiltOnceAndOnlyRatedTypesCount)
{
  Army locArmyTypes;
  // Of the eight types, numbers 4, 5 and 6 are left out and 0, 1, 2, 3 and 7 remain. The mortar
  // counts even though its magazine is rated 0.
  ASSERT_TRUE(Analyzer::BuildStatistics(locArmyTypes.myTypes));
  // Five types count: the unanalysable one, the one without damage and the
  // one without a gun do not.
  EXPECT_EQ(Analyzer::GetStatistics().myNumTypes, 5);
  // A second container does not replace the first game's table.
  SY_CAI_BaseTypeContainer locOther;
  locOther.AddType(new SY_CAI_Type);
  // The answer is true because statistics are ready, not because locOther was used: the table
  // keeps its 8 rows and does not shrink to 1.
  EXPECT_TRUE(Analyzer::BuildStatistics(locOther));
  EXPECT_EQ(Analyzer::GetTable().Count(), (int)locArmy.size());
}

TEST(SY_CAI_Strength, UnknownTypeIdsAreLoggedAndRateZero)
{
  Army locArmyTypes;
  // The table is built first, so that the ids are what is wrong here and not a missing table;
  // valid ids run from 0 to 7.
  ASSERT_TRUE(Analyzer::BuildStatistics(locArmyTypes.myTypes));
  ZavDebugCapture locCapture;
  // Catches assertions to show that an unknown id takes the logging path and does not assert.
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(Analyzer::GetFirePower(-1), 0.0f);
  EXPECT_EQ(Analyzer::GetToughnessForType(99), 0.0f);
  // One unknown id is enough for a 0, even though type 0 is valid, and the pair gives a single log
  // line: three calls, three messages.
  EXPECT_EQ(Analyzer::GetUnitVsUnitStrength(99, 0, false), 0.0f);
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_EQ(locCapture.CountErrors("no strength"), 3);
}

TEST(SY_CAI_Strength, ContainerFindsTypesByName)
{
  SY_CAI_BaseTypeContainer locTypes;
  // The name rifles is used twice on purpose, to show which of two equal names is found.
  for (const char* locName : {"rifles", "tank", "rifles"})
  {
    SY_CAI_Type* type = new SY_CAI_Type;
    type->myName = locName;
    locTypes.AddType(type);
  }
  EXPECT_EQ(locTypes.GetTypeIdForString("tank"), 1);
  // The first match wins, so the second rifles type can be reached by its id 2 but not by its
  // name.
  EXPECT_EQ(locTypes.GetTypeIdForString("rifles"), 0);
  EXPECT_EQ(locTypes.GetType(2)->myTypeId, 2);
  // The ids follow the order of adding and run from 0 to 2, so 3 is the first one past the end and
  // gives null.
  EXPECT_EQ(locTypes.GetEntry(3), nullptr);
  ZavDebugCapture locCapture;
  EXPECT_EQ(locTypes.GetTypeIdForString("jeep"), -1);
  EXPECT_EQ(locCapture.CountErrors("AI Unit does not exist in unittypes_zav.velm, unit name: jeep"), 1);
}

TEST(SY_CAI_Strength, CopiesCarryTheirOwnListsAndTheStrongestShooter)
{
  SY_CAI_Type locType;
  locType.myNames.Add(CAI_String("a"));
  SY_CAI_Shooter s;
  s.myFirstDamage = 5;
  s.myTargettingType = 1;
  locType.AddShooter(s);
  // The same shooter is changed and added again, so the first must have been stored as a copy;
  // fields not set here keep their earlier values.
  s.myFirstDamage = 9;
  s.mySpread = 3;
  s.myTargettingType = 2;
  locType.AddShooter(s);
  SY_CAI_Type locCopy(locType);
  // Emptying the original after the copy shows that the lists are not shared, since a shared list
  // would now be empty in the copy too.
  locType.myNames.RemoveAll();
  locType.myShooters.RemoveAll();
  ASSERT_EQ(locCopy.myNames.Count(), 1);
  EXPECT_EQ(locCopy.GetNumShooters(), 2);
  // The second shooter does more damage, 9 against 5, so the spread and the default target kind
  // are taken from it.
  EXPECT_EQ(locCopy.GetMaxDamageShooterIndex(), 1);
  EXPECT_EQ(locCopy.GetSpread(), 3.0f);
  EXPECT_EQ(locCopy.GetDefaultTargettingType(), 2);
  // The argument is a target kind and not a position in the list: kind 1 belongs to the first
  // shooter with damage 5, while position 1 would give 9. No shooter has kind 0, so that gives 0.
  EXPECT_EQ(locCopy.GetFirstDamage(1), 5);
  EXPECT_EQ(locCopy.GetFirstDamage(0), 0);
  // Without a shooter: ranges 0, the strongest-shooter accessors assert.
  SY_CAI_Type locEmpty;
  // Asked before the catcher is set up, because the range of a type without shooters is plainly 0
  // and raises no assertion.
  EXPECT_EQ(locEmpty.GetMaxRange(), 0.0f);
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(locEmpty.GetSpread(), 0.0f);
  // The 3 is METATYPE_NUMTYPES, one past the kinds 0 to 2, and means that no kind has been set.
  EXPECT_EQ(locEmpty.GetDefaultTargettingType(), 3);
  const std::vector<std::string> locExpected = {"myMaxDamageShooterIndex!=-1",
                                                "myDefaultTargettingType!=SY_CAI_TargettingType::METATYPE_NUMTYPES"};
  // Compares the text of the failed conditions and their order, so rewording either assertion in
  // the type's code breaks this test.
  EXPECT_EQ(locCatcher.Expressions(), locExpected);
}

TEST(SY_CAI_Strength, LogNamesAreUtf8AndBadTextIsLogged)
{
  // The umlaut is given as a number, so the result does not depend on the encoding of this source
  // file. In UTF-8 it becomes the two bytes C3 A4.
  const char16_t locName[] = {u'P', 0x00E4, u'n', u'z', u'e', u'r', 0};
  EXPECT_STREQ(SY_CAI_Type::ToLogText(locName).GetString(), "P\xC3\xA4nzer");
  // A null name gives an empty text, so callers may pass a name that was not set.
  EXPECT_STREQ(SY_CAI_Type::ToLogText(nullptr).GetString(), "");
  ZavDebugCapture locCapture;
  const char16_t locBroken[] = {u'a', 0xD800, u'b', 0};  // a lone surrogate
  // One broken character drops the whole text, including the valid letters around it, and the
  // error is logged once.
  EXPECT_STREQ(SY_CAI_Type::ToLogText(locBroken).GetString(), "");
  EXPECT_EQ(locCapture.CountErrors("Failed to convert the following from UTF16 to UTF8 (errorcode: 4) :"), 1);
  SY_CAI_Type locNoUnitType;
  // A type that was not given a unit type has an empty log name, which lets log code ask for it
  // without checking first.
  EXPECT_STREQ(locNoUnitType.GetLogName().GetString(), "");
}
