// The client's deployment zones: each side's starting area from the mission,
// the same assignment when reset again, the areas changing sides between and
// in the second assault round, command-point zones by name, and the zones
// the client player stops showing.
#include "zavp_deploymentzonemanager.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "zav_debugcapture.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
  ZAVO_DeploymentZone* locZone(const char* aName)
  {
    KC_Image* locImage = KC_Image::CreateImage(32, 256, 256);
    locImage->Fill(0);
    return ZAVO_DeploymentZone::CreateFromImage(aName, locImage);
  }

  class TestHost : public ZAVP_DeploymentZoneManager::Host
  {
  public:
    bool IsSinglePlayer() const override { return mySinglePlayer; }
    int GetAssaultState() const override { return myAssaultState; }
    int GetSideTeam(int aSide) const override { return mySideTeams[aSide]; }
    const char* GetMissionValue(const char* aMemberPath) const override
    {
      auto locIt = myMission.find(aMemberPath);
      return locIt == myMission.end() ? nullptr : locIt->second.c_str();
    }
    void SetDeploymentMaskColor(int anIndex, uint32_t aColor) override { myColors[anIndex] = aColor; }
    void HideZone(ZAVO_DeploymentZone* aZone) override { myHidden.push_back(aZone); }
    const char* FindCommandPointZoneName(const char* aCommandPoint) const override
    {
      auto locIt = myCommandPoints.find(aCommandPoint);
      return locIt == myCommandPoints.end() ? nullptr : locIt->second.c_str();
    }
    bool ReloadCommonZones() override
    {
      ++myReloads;
      return true;
    }

    bool mySinglePlayer = false;
    int myAssaultState = 0;
    int mySideTeams[2] = {0, 1};
    std::map<std::string, std::string> myMission;
    std::map<std::string, std::string> myCommandPoints;
    std::map<int, uint32_t> myColors;
    std::vector<ZAVO_DeploymentZone*> myHidden;
    int myReloads = 0;
  };

  class DeploymentZonesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myCommon = ZAVO_DeploymentZoneManager::GetInstance();
      myNorth = locZone("north.tga");
      mySouth = locZone("south.tga");
      myCommon->AddZone(myNorth);
      myCommon->AddZone(mySouth);
      myHost.myMission["myMissionStats.myStartingDeploymentAreaMaskTeam1"] = "north.tga";
      myHost.myMission["myMissionStats.myStartingDeploymentAreaMaskTeam2"] = "south.tga";
    }
    void TearDown() override { ZAVO_DeploymentZoneManager::Destroy(); }

    std::vector<ZAVO_DeploymentZone*> TeamZones(unsigned aTeam) const
    {
      KC_GrowingArray<ZAVO_DeploymentZone*> locList;
      myCommon->GetTeamZones(aTeam, locList);
      std::vector<ZAVO_DeploymentZone*> locOut;
      for (int i = 0; i < locList.Count(); ++i)
        locOut.push_back(locList[i]);
      return locOut;
    }

    TestHost myHost;
    ZAVP_DeploymentZoneManager myManager{myHost};
    ZAVO_DeploymentZoneManager* myCommon = nullptr;
    ZAVO_DeploymentZone* myNorth = nullptr;
    ZAVO_DeploymentZone* mySouth = nullptr;
  };

  using Zones = std::vector<ZAVO_DeploymentZone*>;

  TEST_F(DeploymentZonesTest, ResettingTwiceGivesTheSameAssignmentAndTheMaskColours)
  {
    ASSERT_TRUE(myManager.ResetStartingZones());
    EXPECT_EQ(Zones{myNorth}, TeamZones(0));
    EXPECT_EQ(Zones{mySouth}, TeamZones(1));
    const std::map<int, uint32_t> locColors = {{0, 0xFFFF00FFu}, {1, 0xFF60FF60u}, {2, 0xFFFF00FFu}};
    EXPECT_EQ(locColors, myHost.myColors);

    myManager.ShowZone(myNorth);
    ASSERT_TRUE(myManager.OnPlayerJoinsTeam());
    EXPECT_EQ(Zones{myNorth}, TeamZones(0));
    EXPECT_EQ(Zones{mySouth}, TeamZones(1));
    EXPECT_EQ(2, myCommon->GetNumZones());
    EXPECT_TRUE(myCommon->HasChanged());
    // Both areas existed, so both left the display; the shown list lost the one it had.
    EXPECT_EQ((Zones{myNorth, mySouth, myNorth, mySouth}), myHost.myHidden);
    EXPECT_EQ(0, myManager.GetShownZones().Count());
  }

  TEST_F(DeploymentZonesTest, TheStartingAreasChangeSidesBetweenAndInTheSecondAssaultRound)
  {
    // {assault state, team of side 0, team of side 1, the first area goes to team 0}
    struct Case
    {
      int myState;
      int mySide0;
      int mySide1;
      bool myNorthToTeam0;
    };
    const Case locCases[] = {
        {0, 0, 1, true},   // no assault: side 0 takes the first area
        {1, 0, 1, true},   // first round
        {2, 0, 1, false},  // between rounds: swapped
        {3, 0, 1, false},  // second round: swapped
        {3, 1, 0, true},   // second round with side 0 on team 1: the first area goes to team 0
        {4, 0, 1, true},   // after the match
    };
    for (const Case& c : locCases)
    {
      SCOPED_TRACE(c.myState);
      myHost.myAssaultState = c.myState;
      myHost.mySideTeams[0] = c.mySide0;
      myHost.mySideTeams[1] = c.mySide1;
      ASSERT_TRUE(myManager.ResetStartingZones());
      EXPECT_EQ(Zones{c.myNorthToTeam0 ? myNorth : mySouth}, TeamZones(0));
      EXPECT_EQ(Zones{c.myNorthToTeam0 ? mySouth : myNorth}, TeamZones(1));
    }
  }

  TEST_F(DeploymentZonesTest, SinglePlayerChangesNothing)
  {
    myHost.mySinglePlayer = true;
    EXPECT_TRUE(myManager.OnSpectatorJoinsTeam());
    EXPECT_TRUE(TeamZones(0).empty());
    EXPECT_TRUE(TeamZones(1).empty());
    EXPECT_TRUE(myHost.myColors.empty());
  }

  TEST_F(DeploymentZonesTest, AMissingAreaIsLoggedAndTheOtherStillAssigned)
  {
    myHost.myMission.erase("myMissionStats.myStartingDeploymentAreaMaskTeam1");
    ZavDebugCapture locCapture;
    EXPECT_TRUE(myManager.ResetStartingZones());
    EXPECT_EQ(1, locCapture.CountErrors("myStartingDeploymentAreaMaskTeam1"));
    EXPECT_TRUE(TeamZones(0).empty());
    EXPECT_EQ(Zones{mySouth}, TeamZones(1));
  }

  TEST_F(DeploymentZonesTest, CommandPointZonesByName)
  {
    myHost.myCommandPoints["Bridgehead"] = "south.tga";
    EXPECT_FALSE(myManager.AddCommandPointZone("Hill"));
    EXPECT_FALSE(myManager.AddCommandPointZone(nullptr));
    EXPECT_EQ(2, myCommon->GetNumZones());
    // A known point whose zone exists already: the common manager keeps one.
    EXPECT_TRUE(myManager.AddCommandPointZone("Bridgehead"));
    EXPECT_EQ(2, myCommon->GetNumZones());
    // A point without an area adds none; an area whose image is missing is
    // logged and the point still counts as added.
    myHost.myCommandPoints["Ford"] = "";
    myHost.myCommandPoints["Mill"] = "no_such_zone_image.tga";
    const bool locOwnFactory = !KC_ImageFactory::GetInstance();
    if (locOwnFactory)
    {
      ASSERT_TRUE(KC_ImageFactory::Create());
    }
    ZavDebugCapture locCapture;
    EXPECT_TRUE(myManager.AddCommandPointZone("Ford"));
    EXPECT_EQ(0, locCapture.CountErrors("Ford"));
    EXPECT_TRUE(myManager.AddCommandPointZone("Mill"));
    EXPECT_EQ(1, locCapture.CountErrors("of command point \"Mill\" could not be added"));
    EXPECT_EQ(2, myCommon->GetNumZones());
    if (locOwnFactory)
      KC_ImageFactory::Destroy();
  }

  TEST_F(DeploymentZonesTest, RemoveAndReloadHideTheShownZones)
  {
    myManager.ShowZone(myNorth);
    myManager.ShowZone(mySouth);
    myManager.ShowZone(myNorth);
    ASSERT_EQ(2, myManager.GetShownZones().Count());
    EXPECT_TRUE(myManager.RemoveZone(myNorth));
    EXPECT_EQ(Zones{myNorth}, myHost.myHidden);
    ASSERT_EQ(1, myManager.GetShownZones().Count());
    EXPECT_EQ(mySouth, myManager.GetShownZones()[0]);

    myHost.myHidden.clear();
    EXPECT_TRUE(myManager.ReloadZones());
    EXPECT_EQ(1, myHost.myReloads);
    // The shown one first, then the two starting areas of the reset.
    EXPECT_EQ((Zones{mySouth, myNorth, mySouth}), myHost.myHidden);
    EXPECT_EQ(0, myManager.GetShownZones().Count());
    EXPECT_EQ(Zones{myNorth}, TeamZones(0));

    ZAVO_DeploymentZoneManager::Destroy();
    EXPECT_FALSE(myManager.ReloadZones());
    EXPECT_EQ(1, myHost.myReloads);
  }
}
