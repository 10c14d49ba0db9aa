// The damage rules over a damage document compiled from Velm text; expected
// values follow the rules' formulas with the draws taken from the same seed.
#include "syco_damagemodel.h"

#include "kc_matrix33.h"
#include "syco_random.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
  // The damage settings default to 0, so a value that is lost on the way to the model differs from
  // the one the document sets. Other exists for a document that compiles but has no DamageModel.
  const char* const locTypes = R"(CLASS Difficulty
{
DECIMAL PlayerDamageDealMultiplier 1.0
DECIMAL PlayerDamageReceiveMultiplier 1.0
}
CLASS DamageModel
{
DECIMAL myHighGroundMinAngle 0
DECIMAL myHighGroundMaxAngle 0
DECIMAL mySlopeBonusMinMultiplier 0
DECIMAL mySlopeBonusMaxMultiplier 0
DECIMAL myHighGroundAvoidDamageChance 0
DECIMAL myBuildingDamageMultiplier 0
DECIMAL myForestDamageMultiplier 0
DECIMAL myArmorVariance 0
DECIMAL myVarianceDices 0
DECIMAL myDamageCalcAbortTreshold 0
DECIMAL myDamageCalcRandomMakeUpRange 0
DECIMAL myAccuracyPenaltyWhenMovingFastMultiplier 0
DECIMAL myAccuracyPenaltyWhenMovingSlowMultiplier 0
Difficulty myDifficultyEasy
Difficulty myDifficultyNormal
Difficulty myDifficultyHard
}
CLASS Other
{
DECIMAL myValue 0
}
)";

  // Shared by the tests and by Draw, so both see the same sequence of numbers.
  const uint32_t locSeed = 1234;

  // Writes the type file for each test, builds damage documents with a chosen dice count and
  // make-up range, and replays the random sequence. A test seeds the generator, calls the model,
  // reads the next number and compares it with Draw(n), which proves that the call consumed
  // exactly n numbers.
  class SycoDamageModelTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(SycoWriteTextFile(myDir.File("damage.velmtype"), locTypes)); }

    // A document with "myVarianceDices" aDices.
    std::string Document(const char* aName, const char* aDices, const char* aMakeUpRange = "0.2")
    {
      // Angles are given in degrees. The six difficulty multipliers are chosen so that no
      // difficulty has the same pair as another, and a mix-up of deal and receive changes the
      // result.
      const std::string locText = "INCLUDE " + myDir.File("damage.velmtype") +
                                  "\nDamageModel DamageModel\n{\n"
                                  "myHighGroundMinAngle 10\nmyHighGroundMaxAngle 40\n"
                                  "mySlopeBonusMinMultiplier 0.1\nmySlopeBonusMaxMultiplier 0.3\n"
                                  "myHighGroundAvoidDamageChance 0.25\nmyBuildingDamageMultiplier 0.5\n"
                                  "myForestDamageMultiplier 0.75\nmyArmorVariance 4\nmyVarianceDices " +
                                  std::string(aDices) +
                                  "\nmyDamageCalcAbortTreshold 0.5\nmyDamageCalcRandomMakeUpRange " + std::string(aMakeUpRange) + "\n"
                                  "myAccuracyPenaltyWhenMovingFastMultiplier 0.4\n"
                                  "myAccuracyPenaltyWhenMovingSlowMultiplier 0.8\n"
                                  "myDifficultyEasy\n{\nPlayerDamageDealMultiplier 2\nPlayerDamageReceiveMultiplier 0.5\n}\n"
                                  "myDifficultyNormal\n{\nPlayerDamageDealMultiplier 1.5\nPlayerDamageReceiveMultiplier 0.75\n}\n"
                                  "myDifficultyHard\n{\nPlayerDamageDealMultiplier 0.5\nPlayerDamageReceiveMultiplier 3\n}\n"
                                  "}\n";
      return SycoMakeZek(myDir.Path(), aName, locText);
    }

    // The aSkip-th draw after seeding (0 the first).
    static float Draw(int aSkip)
    {
      // Seeding here discards the generator's current position, so a test has to read the number
      // that follows a model call before it calls Draw.
      SYCO_Random::Seed(locSeed);
      for (int i = 0; i < aSkip; ++i)
        (void)SYCO_Random::GetFloat();
      return SYCO_Random::GetFloat();
    }

    ZavTempDir myDir;
    // Selects the multipliers: 0 easy, 1 normal, 2 hard, anything else a multiplier of 1. The
    // model gets the address and follows later changes, so the fixture's value has to outlive the
    // model.
    int myDifficulty = 1;
  };
}

TEST_F(SycoDamageModelTest, LoadsTheSettings)
{
  const std::string locPath = Document("damage", "0.5");
  ASSERT_FALSE(locPath.empty());
  SYCO_DamageModel1* locModel = SYCO_DamageModel1::Create(locPath.c_str(), &myDifficulty);
  ASSERT_TRUE(locModel);
  // The model keeps radians: 10 degrees become about 0.1745.
  EXPECT_FLOAT_EQ(locModel->myHighGroundMinAngle, 10.0f * 3.14159265f / 180.0f);
  EXPECT_FLOAT_EQ(locModel->myHighGroundMaxAngle, 40.0f * 3.14159265f / 180.0f);
  EXPECT_FLOAT_EQ(locModel->myHighGroundAvoidDamageChance, 0.25f);
  EXPECT_FLOAT_EQ(locModel->GetBuildingDamageMultiplier(), 0.5f);
  EXPECT_FLOAT_EQ(locModel->GetForestDamageMultiplier(), 0.75f);
  // Fewer than one die is one die.
  EXPECT_FLOAT_EQ(locModel->myVarianceDices, 1.0f);
  // Stored in pairs, deal before receive, from easy to hard, so the index is 2 * difficulty, plus
  // 1 for receive: hard receive is 2 * 2 + 1 = 5.
  const float locMultipliers[6] = {2.0f, 0.5f, 1.5f, 0.75f, 0.5f, 3.0f};
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(locModel->myDifficultyMultipliers[i], locMultipliers[i]) << i;
  // 0.25 of the way from slow to fast.
  EXPECT_FLOAT_EQ(locModel->GetAccuracyMultiplier(0.25f), 0.75f * 0.8f + 0.25f * 0.4f);
  // Create hands the model over to the caller, who deletes it.
  delete locModel;
}

TEST_F(SycoDamageModelTest, MissingDocumentOrRecordGivesNoModel)
{
  // Two separate failures give null: a file that cannot be opened, and a valid document without
  // the DamageModel record.
  EXPECT_EQ(SYCO_DamageModel1::Create(myDir.File("absent.zek").c_str(), &myDifficulty), nullptr);
  const std::string locOther = SycoMakeZek(myDir.Path(), "other",
                                           "INCLUDE " + myDir.File("damage.velmtype") + "\nOther thing\n{\nmyValue 1\n}\n");
  ASSERT_FALSE(locOther.empty());
  EXPECT_EQ(SYCO_DamageModel1::Create(locOther.c_str(), &myDifficulty), nullptr);
}

// Damage is scaled by attack / armour. The first draw comes before the threshold of 0.5 is
// applied, so even a rejected hit consumes one number. A hit that passes takes a second draw for
// the make-up, is capped at the full damage, and is then scaled by the difficulty if a player is
// involved.
TEST_F(SycoDamageModelTest, DamageThroughArmour)
{
  const std::string locPath = Document("damage", "1");
  SYCO_DamageModel1* locModel = SYCO_DamageModel1::Create(locPath.c_str(), &myDifficulty);
  ASSERT_TRUE(locModel);
  struct Case
  {
    const char* myWhat;
    uint32_t myDamage;
    float myAttack;
    // Armour of the side that is hit; the other sides get 7 and 9, so reading the wrong index
    // changes the ratio.
    int myArmor;
    int myDifficulty;
    bool myReceived, myDealt;
    int myDraws;       // numbers the call consumes
    float myMultiplier;  // of the difficulty
  };
  // An attack of 10 against 40 is 0.25 and 20 against 40 is 0.5, both rejected because a hit must
  // be above the threshold. The difficulty cases use 30 / 40 = 0.75, which the make-up lowers to
  // between 0.55 and 0.75, so the cap plays no part in them.
  const Case locCases[] = {
    {"ratio 0.25 is below the threshold: one draw, nothing", 100, 10.0f, 40, 1, false, false, 1, 0.0f},
    {"ratio exactly at the threshold gives 0", 100, 20.0f, 40, 1, false, false, 1, 0.0f},
    {"values below 1 count as 1: ratio 1", 100, 0.0f, -5, 1, false, false, 2, 1.0f},
    {"a strong attack is capped at the damage", 100, 400.0f, 40, 1, false, false, 2, 1.0f},
    {"received by a player on easy", 100, 30.0f, 40, 0, true, false, 2, 0.5f},
    {"dealt by a player on hard", 100, 30.0f, 40, 2, false, true, 2, 0.5f},
    {"both flags: only the receive multiplier, normal", 100, 30.0f, 40, 1, true, true, 2, 0.75f},
    {"difficulty 3 gives multiplier 1", 100, 30.0f, 40, 3, true, false, 2, 1.0f},
    {"a negative difficulty gives multiplier 1", 100, 30.0f, 40, -1, false, true, 2, 1.0f},
  };
  for (const Case& c : locCases)
  {
    // Changed after the model was created: the difficulty is read through the pointer at each
    // call.
    myDifficulty = c.myDifficulty;
    const int locArmor[3] = {7, c.myArmor, 9};
    SYCO_Random::Seed(locSeed);
    // The side index 1 picks the middle armour value. The arguments 1, 2 and 3 have no part in the
    // expected damage.
    const uint32_t locResult =
      locModel->CalculateDamage(c.myDamage, c.myAttack, 1.0f, 2.0f, 3.0f, locArmor, 1, c.myReceived, c.myDealt, 0);
    const float locNext = SYCO_Random::GetFloat();
    EXPECT_EQ(locNext, Draw(c.myDraws)) << c.myWhat;
    uint32_t locExpected = 0;
    if (c.myDraws == 2)
    {
      // Both values are raised to at least 1, so an attack of 0 against an armour of -5 is 1 / 1,
      // with no division by zero or negative ratio.
      const float locRatio = std::max(c.myAttack, 1.0f) / std::max((float)c.myArmor, 1.0f);
      // Draw(1) is the second number, as the first was spent before the threshold. The cap comes
      // after the make-up: 400 / 40 = 10 stays far above 1 and gives the full damage.
      const float locMadeUp = std::min(locRatio - 0.2f * Draw(1), 1.0f);
      // The fraction is dropped here and again after the difficulty, and the order matters: 66.8
      // becomes 66, and 66 * 0.75 = 49.5 gives 49, where a single rounding at the end would give
      // 50.
      locExpected = (uint32_t)((float)c.myDamage * locMadeUp);
      if (c.myReceived || c.myDealt)
        locExpected = (uint32_t)((float)locExpected * c.myMultiplier);
    }
    EXPECT_EQ(locResult, locExpected) << c.myWhat;
  }
  // Expected damage: no draws, half the make-up range, no difficulty.
  const int locArmor[1] = {40};
  // Seeded so that the check against Draw(0) can show that the expected damage leaves the
  // generator untouched.
  SYCO_Random::Seed(locSeed);
  EXPECT_EQ(locModel->GetExpectedDamage(30, locArmor, 0), (uint32_t)(30.0f * (0.75f - 0.1f)));  // 19
  EXPECT_EQ(locModel->GetExpectedDamage(10, locArmor, 0), 0u);  // 0.25: below the threshold
  const float locNext = SYCO_Random::GetFloat();
  EXPECT_EQ(locNext, Draw(0));
  delete locModel;
}

TEST_F(SycoDamageModelTest, AMakeUpPastTheRatioGivesNoDamage)
{
  // A make-up range far above the ratio pushes it below 0: no hit does less
  // than nothing, whatever the damage.
  const std::string locPath = Document("makeup", "1", "1000");
  SYCO_DamageModel1* locModel = SYCO_DamageModel1::Create(locPath.c_str(), &myDifficulty);
  ASSERT_TRUE(locModel);
  // Guards the test's own premise: 0.75 - 1000 * d is below -1 only if the draw d exceeds 0.00175.
  // A different seed or generator could break that, and the test would then prove nothing.
  ASSERT_LT(0.75f - 1000.0f * Draw(1), -1.0f) << "the seed's second draw makes the ratio negative";
  const int locArmor[1] = {40};
  for (int locDifficulty : {0, 1, 2})
  {
    myDifficulty = locDifficulty;
    // Exactly one of the two flags is set in each pass, so both the receive and the deal
    // multiplier are applied to the zero.
    for (const bool locReceived : {false, true})
    {
      SYCO_Random::Seed(locSeed);
      // Converting a negative float to an unsigned integer is undefined in C++, so the 0 has to
      // come from limiting the value before the conversion.
      EXPECT_EQ(locModel->CalculateDamage(100, 30.0f, 0.0f, 0.0f, 0.0f, locArmor, 0, locReceived, !locReceived, 0), 0u);
      // The next number is read before Draw seeds the generator again.
      const float locNext = SYCO_Random::GetFloat();
      EXPECT_EQ(locNext, Draw(2)) << "still two draws";
    }
  }
  // Half the range is 500, so the expected ratio of 0.75 - 500 is negative too and must also end
  // at 0.
  EXPECT_EQ(locModel->GetExpectedDamage(30, locArmor, 0), 0u);
  delete locModel;
}

// 2.5 dice are rolled as three, but the step is still the variance over 2.5: 4 / 2.5 = 1.6. Each
// roll lies within 0.8 of zero, so the sum can reach 2.4 either way, more than half the variance
// of 4.
TEST_F(SycoDamageModelTest, VarianceRollsRoundTheDiceUp)
{
  const std::string locPath = Document("dice", "2.5");
  SYCO_DamageModel1* locModel = SYCO_DamageModel1::Create(locPath.c_str(), &myDifficulty);
  ASSERT_TRUE(locModel);
  SYCO_Random::Seed(locSeed);
  const float locSum = locModel->RollArmorVariance();
  const float locNext = SYCO_Random::GetFloat();
  // Draw(3) is the fourth number, which proves that three were consumed.
  EXPECT_EQ(locNext, Draw(3));
  const float locStep = 4.0f / 2.5f;
  float locExpected = 0.0f;
  for (int i = 0; i < 3; ++i)
    locExpected += locStep * Draw(i) - locStep * 0.5f;
  EXPECT_FLOAT_EQ(locSum, locExpected);
  delete locModel;
}

// Only a target above the attacker reduces the damage. The multiplier is 1 below the minimum
// angle, starts at 1 - 0.1 = 0.9 there, falls evenly to 1 - 0.3 = 0.7 at the maximum angle and
// stays at 0.7 beyond it.
TEST_F(SycoDamageModelTest, HighGround)
{
  const std::string locPath = Document("damage", "1");
  SYCO_DamageModel1* locModel = SYCO_DamageModel1::Create(locPath.c_str(), &myDifficulty);
  ASSERT_TRUE(locModel);
  const KC_Vector3f locAttacker(0.0f, 0.0f, 0.0f);
  const float locDeg = 3.14159265358979f / 180.0f;
  struct Case
  {
    const char* myWhat;
    KC_Vector3f myTarget;
    float myExpected;
  };
  // (25 - 10) / 30 = 0.5, so the last case expects 0.9 * 0.5 + 0.7 * 0.5 = 0.8.
  const float locT = (25.0f - 10.0f) / 30.0f;
  const Case locCases[] = {
    {"equal heights", KC_Vector3f(10.0f, 0.0f, 0.0f), 1.0f},
    {"target below", KC_Vector3f(10.0f, -5.0f, 0.0f), 1.0f},
    {"below the minimum angle", KC_Vector3f(10.0f, 10.0f * std::tan(5.0f * locDeg), 0.0f), 1.0f},
    {"steeper than the maximum", KC_Vector3f(0.0f, 10.0f, 1.0f), 0.7f},
    {"25 degrees, half way", KC_Vector3f(0.0f, 10.0f * std::tan(25.0f * locDeg), 10.0f),
     0.9f * (1.0f - locT) + locT * 0.7f},
  };
  for (const Case& c : locCases)
    EXPECT_NEAR(locModel->GetHighGroundMultiplier(locAttacker, c.myTarget), c.myExpected, 1e-5f) << c.myWhat;
  delete locModel;
}

// The direction is compared with the rows of the unit's matrix: a hit along the positive forward,
// right or up row gives front, right or top, and the opposite direction gives the opposite side.
TEST(SycoDamageModelHitSideTest, Sides)
{
  // Right x, up y, forward z.
  KC_Matrix33 locIdentity;
  locIdentity[0] = KC_Vector3f(1.0f, 0.0f, 0.0f);
  locIdentity[1] = KC_Vector3f(0.0f, 1.0f, 0.0f);
  locIdentity[2] = KC_Vector3f(0.0f, 0.0f, 1.0f);
  struct Case
  {
    const char* myWhat;
    KC_Vector3f myDirection;
    int mySide;
  };
  // Gives a diagonal of length 1 whose parts along forward and right are equal, to test the tie:
  // front and back win over the sides.
  const float locHalf = std::sqrt(0.5f);
  // Top and bottom need a steep direction: (0, 1, 0.1) counts as vertical, while an upward part of
  // 0.6 does not. A zero direction matches no axis and falls through to right.
  const Case locCases[] = {
    {"along forward", KC_Vector3f(0.0f, 0.0f, 2.0f), SYCO_DamageModel1::HIT_FRONT},
    {"along backward", KC_Vector3f(0.0f, 0.0f, -1.0f), SYCO_DamageModel1::HIT_BACK},
    {"along right", KC_Vector3f(1.0f, 0.0f, 0.0f), SYCO_DamageModel1::HIT_RIGHT},
    {"along left", KC_Vector3f(-1.0f, 0.0f, 0.0f), SYCO_DamageModel1::HIT_LEFT},
    {"from above", KC_Vector3f(0.0f, 1.0f, 0.1f), SYCO_DamageModel1::HIT_TOP},
    {"from below", KC_Vector3f(0.0f, -1.0f, 0.1f), SYCO_DamageModel1::HIT_BOTTOM},
    {"up 0.6, forward 0.8: only the horizontal part counts", KC_Vector3f(0.0f, 0.6f, 0.8f),
     SYCO_DamageModel1::HIT_FRONT},
    {"exactly between forward and right is front", KC_Vector3f(locHalf, 0.0f, locHalf), SYCO_DamageModel1::HIT_FRONT},
    {"exactly between backward and left is back", KC_Vector3f(-locHalf, 0.0f, -locHalf),
     SYCO_DamageModel1::HIT_BACK},
    {"no direction: right", KC_Vector3f(0.0f, 0.0f, 0.0f), SYCO_DamageModel1::HIT_RIGHT},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(SYCO_DamageModel1::GetHitSide(c.myDirection, locIdentity), c.mySide) << c.myWhat;
  // A unit turned to face +x: a hit travelling along +x is along its forward.
  KC_Matrix33 locTurned;
  // Right is now -z and forward +x, so a hit along +z runs against right and comes out as left.
  locTurned[0] = KC_Vector3f(0.0f, 0.0f, -1.0f);
  locTurned[1] = KC_Vector3f(0.0f, 1.0f, 0.0f);
  locTurned[2] = KC_Vector3f(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(SYCO_DamageModel1::GetHitSide(KC_Vector3f(1.0f, 0.0f, 0.0f), locTurned), SYCO_DamageModel1::HIT_FRONT);
  EXPECT_EQ(SYCO_DamageModel1::GetHitSide(KC_Vector3f(0.0f, 0.0f, 1.0f), locTurned), SYCO_DamageModel1::HIT_LEFT);
}
