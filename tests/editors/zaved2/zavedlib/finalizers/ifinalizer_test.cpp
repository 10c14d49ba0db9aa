// The compile steps' common contract: every step's identity and texts in
// run order, the database step's one option, and a step without a world
// failing with the one problem that says so.
#include "aiprecalcattackposdatafinalizer.h"
#include "cubemapfinalizer.h"
#include "databasefinalizer.h"
#include "extraheightmapfinalizer.h"
#include "hiteffectfinalizer.h"
#include "lodsfinalizer.h"
#include "mapreviewfinalizer.h"
#include "navpathfinalizer.h"
#include "speedtreefinalizer.h"
#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // One expected row of the table. The row owns its step through a unique_ptr, so rows can be
  // moved but not copied, and each step is destroyed with the array.
  struct StepRow
  {
    std::unique_ptr<IFinalizer> myStep;
    const char* myId;
    const char* myName;
    const char* mySkipWarning;
    // Compared with myOperation of the problem the step reports, so a failure is tied to the step
    // that raised it: 29 for the extra heightmap step, 30 for the hit effects.
    int myOperation;
  };

  // Gives each test its own problem handler, because the steps report failures through that
  // singleton. No editor is started and no world is loaded.
  class FinalizerInterfaceTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(ZavedProblemHandler::Create()); }
    void TearDown() override { ZavedProblemHandler::Destroy(); }
  };
}

TEST_F(FinalizerInterfaceTest, EveryStepHasItsIdTextsAndOperationAndFailsWithoutAWorld)
{
  // The steps are default-constructed and never given a world. The database step has no row here
  // because it carries one flag, while the loop expects none. Texts are compared character for
  // character, so rewording one in a step means changing it here too.
  StepRow locRows[] = {
    {std::make_unique<NavPathFinalizer>(), "NAV_PATH", "Nav Path Mesh Finalizer",
     "Warning: Units will move anywhere on the map", 21},
    {std::make_unique<LodsFinalizer>(), "LODS", "Heightmap LODS Finalizer",
     "Warning: Heightmap rendering might not be as efficient as it could be!", 23},
    {std::make_unique<CubeMapFinalizer>(), "CUBE_MAP", "CubeMap Finalizer", "Warning: CubeMap will not be generated!", 24},
    {std::make_unique<MapReviewFinalizer>(), "MAP_REVIEW", "Map Review Finalizer",
     "Warning: The map will not be reviewed and therby possibly not as optimised as it could be!", 26},
    {std::make_unique<SpeedTreeFinalizer>(), "SPEED_TREE", "SpeedTree finalizer",
     "Warning: Shadows on forest objects will be incorrect!", 20},
    {std::make_unique<AIPreCalcAttackPosDataFinalizer>(), "AI_ANALYSIS", "AI Analysis Finalizer",
     "Warning: AI will not understand the world!", 28},
    {std::make_unique<ExtraHeightmapFinalizer>(), "EXTRA_HEIGHTMAP", "Extra Heightmap and Rigidmap Finalizer",
     "Warning: Units will sink down in roads mesh and it will look ugly!", 29},
    {std::make_unique<HitEffectFinalizer>(), "HIT_EFFECT", "Hit Effects Finalizer",
     "Warning: Water material will be missing for hit effects (if not added manually)", 30},
  };
  for (StepRow& locRow : locRows)
  {
    SCOPED_TRACE(locRow.myId);
    IFinalizer& locStep = *locRow.myStep;
    EXPECT_STREQ(locStep.GetId().GetString(), locRow.myId);
    EXPECT_STREQ(locStep.GetName().GetString(), locRow.myName);
    EXPECT_STREQ(locStep.GetSkipWarning().GetString(), locRow.mySkipWarning);
    // Only required to be non-empty, so a description can be reworded without touching the table.
    EXPECT_FALSE(locStep.GetDescription().IsEmpty());
    EXPECT_TRUE(locStep.IsEnabled());
    EXPECT_EQ(locStep.GetFlags()->Count(), 0);
    EXPECT_EQ(locStep.GetWorld(), nullptr);

    // The handler outlives each pass of the loop. Without this clear, a problem left by the
    // previous row would break the exact count of 1 below.
    ZavedProblemHandler::GetInstance()->ClearProblems(1);
    EXPECT_FALSE(locStep.Finalize("Demo", nullptr));
    const KC_GrowingArray<ZavedProblem*>& locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1);
    // Fatal on purpose: with an empty list, the index 0 below would read past its end.
    ASSERT_EQ(locErrors.Count(), 1);
    EXPECT_EQ(locErrors[0]->myOperation, locRow.myOperation);
    // Reason 61 with solution 1 is the same for each row; only the operation differs.
    EXPECT_EQ(locErrors[0]->myReason, 61);
    EXPECT_EQ(locErrors[0]->mySolution, 1);
  }
}

TEST_F(FinalizerInterfaceTest, TheDatabaseStepHasTheMultiplayerOptionAndDeletesIt)
{
  std::unique_ptr<DatabaseFinalizer> locStep = std::make_unique<DatabaseFinalizer>();
  EXPECT_STREQ(locStep->GetId().GetString(), "DATABASE");
  EXPECT_STREQ(locStep->GetName().GetString(), "Database finalizer");
  EXPECT_STREQ(locStep->GetSkipWarning().GetString(), "Warning: Game database may be corrupt!");
  ASSERT_EQ(locStep->GetFlags()->Count(), 1);
  const FinalizerFlag* locFlag = (*locStep->GetFlags())[0];
  EXPECT_STREQ(locFlag->myName.GetString(), "MP build");
  EXPECT_STREQ(locFlag->myDescription.GetString(), "Scan only the files referenced in multiplayer.velm");
  EXPECT_FALSE(locFlag->myValue);
  // The flag points back at its step. Since locFlag dies with that step, its checks must come
  // before the reset.
  EXPECT_EQ(locFlag->myOwner, locStep.get());
  // The step owns the flag (a sanitizer run sees it freed with the step).
  locStep.reset();
}
