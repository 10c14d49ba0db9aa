// Init's precache pass for the unit types: only the types of the match's two
// sides (and the neutral ones) load, into the 3D layer's test world; a type
// whose model does not load fails the pass with its index.
#include "syp_player.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_unittype.h"
#include "syp_clientlayer.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  std::string locType(const std::string& aName, const std::string& aTeam)
  {
    return "\tUnitType " + aName + "\n\t{\n\t\tmyTeam " + aTeam +
           "\n\t\tmyType GROUND\n\t\tmyHealth 50\n\t\tmyRadius 1\n"
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
  }

  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    // Factions 1 and 2 play; 3 does not.
    e.myTypes = locType("ally", "US") + locType("enemy", "NATO") + locType("stranger", "USSR");
    return e;
  }

  class PlayerPrecacheTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      myTypes = std::make_unique<ZAVP_ClientUnitFixture>(locExtras());
      ASSERT_TRUE(myTypes->IsReady());
      SYP_ClientLayer::StartUp();
      ASSERT_NE(SYP_ClientLayer::GetTeams(), nullptr);
    }
    void TearDown() override
    {
      myWorld.reset();
      SYP_ClientLayer::ShutDown();
      myTypes.reset();
      myEnv.reset();
    }
    void MakeWorld()
    {
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    std::unique_ptr<ZAVP_ClientUnitFixture> myTypes;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
  };
}

TEST_F(PlayerPrecacheTest, OnlyTheSidesOfTheMatchLoadAndAFailedModelNamesItsType)
{
  struct Case
  {
    int myTeam;
    bool myInGame;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{8, false}})
    EXPECT_EQ(SYP_Player::IsTeamInGame(c.myTeam), c.myInGame) << c.myTeam;

  const SYCO_UnitType* locAlly = myTypes->Type("ally");
  const SYCO_UnitType* locStranger = myTypes->Type("stranger");
  const SYCO_UnitType* locNeutral = myTypes->Type("tank");
  ASSERT_NE(locAlly, nullptr);
  ASSERT_NE(locStranger, nullptr);
  ASSERT_NE(locNeutral, nullptr);
  ASSERT_EQ(locStranger->GetTeam(), 3);
  // Without a 3D world there is nothing to load ahead.
  EXPECT_TRUE(SYP_Player::PrecacheUnitType(*locAlly));

  MakeWorld();
  ZavDebugCapture locLog;
  // The fixture's models name no file: a type of the match fails with its
  // index, one of neither side is not loaded at all.
  EXPECT_TRUE(SYP_Player::PrecacheUnitType(*locStranger));
  EXPECT_EQ(locLog.CountErrors("Failed to precache type"), 0);
  EXPECT_FALSE(SYP_Player::PrecacheUnitType(*locAlly));
  EXPECT_EQ(locLog.CountErrors("Failed to precache type " + std::to_string(locAlly->GetIndex())), 1);
  // Neutral types always count.
  EXPECT_FALSE(SYP_Player::PrecacheUnitType(*locNeutral));
  EXPECT_EQ(locLog.CountErrors("Failed to precache type " + std::to_string(locNeutral->GetIndex())), 1);
}
