// The unit table over a bot's AI definition document: its "Advanced" block
// gives the units' renew step count and the influence fade-out base; a
// definition that does not load gives no table.
#include "sy_cai_gameobjectcontainer.h"

#include "sy_cai_unitfixture.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Writes the record type and a definition that includes it, then compiles the definition and
  // returns the path of the result, which the caller checks for being empty. Both type defaults
  // are 0, so the 3 and the 0.75 seen later can only have come from the Advanced block.
  std::string Definition(const std::string& aFolder, int aRenewSteps)
  {
    sycotest::WriteFile(aFolder + "/ai.velmtype", "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n"
                                                  "\tDECIMAL myInfluenceMovementFadeOutBase 0\n}\n");
    return sycotest::CompileText(aFolder, "aidef",
                                 "INCLUDE ai.velmtype\nAdvancedRecord Advanced\n{\n\tmyUnitRenewBehaviourStepCount " +
                                   std::to_string(aRenewSteps) + "\n\tmyInfluenceMovementFadeOutBase 0.75\n}\n");
  }
}

TEST(SY_CAI_AIDefinition, TheAdvancedBlockSetsRenewStepsAndFadeOut)
{
  ZavTempDir locDir;
  const std::string locPath = Definition(locDir.Path(), 3);
  ASSERT_FALSE(locPath.empty());
  SY_CAI_UnitFixture f;
  std::unique_ptr<SY_CAI_GameObjectContainer> locTable(
    SY_CAI_GameObjectContainer::Create(&f.myWrapper, locPath.c_str(), &f.myData));
  ASSERT_NE(locTable, nullptr);
  // The wrapper gets a raw pointer, while ownership stays with locTable.
  f.myWrapper.SetGameObjectContainer(locTable.get());
  SY_CAI_GameObjectContainer::Creation c;
  c.myUnit = f.Data(4, f.TYPE_RIFLES, 1, 1, 0, 100);
  c.myTypeTable = &f.myTypes;
  c.myBuildingRelations = &f.myBuildingRelations;
  ASSERT_TRUE(locTable->AgentCreated(c));
  SY_CAI_GameUnit* u = locTable->GetUnit(4);
  EXPECT_EQ(u->GetRenewStepCount(), 3);
  EXPECT_FLOAT_EQ(u->GetAgent()->GetInfluenceMovementFadeOutBase(), 0.75f);
  // Far from its move target, a moving unit renews its order after more
  // than 3 + 16 x 0 steps.
  f.myWorld.myRandom = 0;
  u->Move(KC_Vector3f(900, 0, 900));
  u->SetMoving(true);
  u->SetOrderResponse(SY_CAI_BaseUnit::ORDER_ACCEPTED);
  // With a step count of 3 and a random value of 0 the limit is 3 + 16 x 0 = 3. Steps 1 to 3 do
  // not exceed it and the order stays, and the fourth update does.
  for (int locStep = 1; locStep <= 3; ++locStep)
  {
    u->Update();
    EXPECT_EQ(u->GetCurrentOrder(), (int)SY_CAI_GameUnit::ORDER_MOVING) << locStep;
  }
  u->Update();
  EXPECT_EQ(u->GetCurrentOrder(), (int)SY_CAI_GameUnit::ORDER_IDLE);
  // The wrapper still points at the table freed here, so the fixture's own table has to be put
  // back before anything uses the wrapper again.
  locTable.reset();
  f.myWrapper.SetGameObjectContainer(f.myTable.get());
}

TEST(SY_CAI_AIDefinition, ADefinitionThatDoesNotLoadGivesNoTable)
{
  ZavTempDir locDir;
  SY_CAI_UnitFixture f;
  ZavDebugCapture locCapture;
  // A missing file and a null path both end in a null table and one logged error, which makes the
  // two counted below.
  EXPECT_EQ(SY_CAI_GameObjectContainer::Create(&f.myWrapper, (locDir.Path() + "/none.zek").c_str(), &f.myData),
            nullptr);
  EXPECT_EQ(SY_CAI_GameObjectContainer::Create(&f.myWrapper, (const char*)nullptr, &f.myData), nullptr);
  EXPECT_EQ(locCapture.CountErrors("failed to load the AI definition"), 2);
}
