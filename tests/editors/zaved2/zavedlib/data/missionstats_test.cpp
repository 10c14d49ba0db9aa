/*
 * Tests MissionStats against a small map document compiled from Velm text in a temporary
 * directory. SetUp writes a type file and a map file, compiles them into mySpace and keeps the
 * myMapData instance as the root from which the tests look members up. Setters called on the stats
 * object are checked through its getters, through the underlying Velm members and through a
 * counter fed by the modified callback. Because the counter is file-level state, SetUp resets it
 * after loading.
 */
#include "missionstats.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
  // The defaults matter here: the map document sets no game mode, team or size, so the tests read
  // "Domination" and 25 from these declarations.
  const char* const locTypes = R"(TYPE TeamChoice
{
USA
NATO
USSR
}

CLASS Marker
{
	NUMBER myX 0
}

CLASS StartingDropZonesForTeam
{
	Marker* myStartingDropZonePlayer1
	Marker* myStartingDropZonePlayer2
}

SCRIPTCLASS DropZoneTeams
{
	StartingDropZonesForTeam
}

CLASS MissionStatsData
{
	TEXT myGameMode "Domination"
	TeamChoice myAllowedTeam1 USA
	TeamChoice myAllowedTeam2 USSR
	TEXT myDeploymentZoneOrientation "Horizontal"
	TEXT myTeam1DeploymentDirection "North"
	DECIMAL myDeploymentZoneStartingSizeTeam1 20
	DECIMAL myDeploymentZoneStartingSizeTeam2 25
	Marker* myStartingUnitsPositionMarkerPerRoles
	DropZoneTeams myStartingDropZonesPerTeam
}

CLASS MiscInstances
{
	Marker myTeam1StartingDropZonePlayer1
	Marker myTeam1StartingDropZonePlayer2
	Marker myTeam2StartingDropZonePlayer1
	Marker myTeam2StartingDropZonePlayer2
}

CLASS InstanceData
{
	MiscInstances myMiscInstances
}

CLASS MapRoot
{
	InstanceData myInstanceData
	MissionStatsData myMissionStats
}
)";

  // One drop zone list, team1StartingDropZones, is already in place, so only team 2's is left to
  // create.
  const char* const locDocument = R"(INCLUDE mission.velmtype

Marker myDefaultMarkers
{
}

MapRoot myMapData
{
	myMissionStats
	{
		myStartingDropZonesPerTeam
		{
			StartingDropZonesForTeam team1StartingDropZones
			{
			}
		}
	}
}
)";

  int locModifiedCalls = 0;
  // Calls with false leave the count alone, so the tests count only requests to mark the map as
  // modified.
  void locCountModified(bool aFlag)
  {
    locModifiedCalls += aFlag ? 1 : 0;
  }

  class MissionStatsTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      std::ofstream(myDir.File("mission.velmtype")) << locTypes;
      std::ofstream(myDir.File("mission.velm")) << locDocument;
      const std::filesystem::path locOld = std::filesystem::current_path();
      // The compiler is given a bare file name, and the document includes its types by a relative
      // path, so the working directory moves to the temporary one for the compile.
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(VelmCompiler::Compile(mySpace, "mission.velm", &myTypes, nullptr));
      std::filesystem::current_path(locOld);
      myRoot = mySpace.FindInstance("myMapData", true);
      ASSERT_NE(myRoot, nullptr);
      locModifiedCalls = 0;
    }

    ZavTempDir myDir;
    VelmNameSpace mySpace;
    VelmTypeManager myTypes;
    VelmType* myRoot = nullptr;
  };
}

TEST_F(MissionStatsTest, OnlyTheStartingSizesMarkTheMapModified)
{
  MissionStats locStats(myRoot->FindMember("myMissionStats"), mySpace.FindInstance("myDefaultMarkers", true),
                        &locCountModified);
  EXPECT_STREQ(locStats.GetGameMode(), "Domination");
  // The text goes in with its quotes and comes back without them.
  EXPECT_TRUE(locStats.SetGameMode("\"Assault\""));
  EXPECT_STREQ(locStats.GetGameMode(), "Assault");
  EXPECT_TRUE(locStats.SetAllowedTeam2("NATO"));
  EXPECT_STREQ(locStats.GetAllowedTeam2(), "NATO");
  EXPECT_EQ(locModifiedCalls, 0);
  EXPECT_FLOAT_EQ(locStats.GetDeploymentZoneStartingSize(2), 25.0f);
  EXPECT_TRUE(locStats.SetDeploymentZoneStartingSize(1, 32.5f));
  EXPECT_FLOAT_EQ(locStats.GetDeploymentZoneStartingSize(1), 32.5f);
  EXPECT_EQ(locModifiedCalls, 1);
  KC_List<KC_String> locChoices;
  locStats.GetAllowedTeamChoices(locChoices);
  // The choices are the three values of TeamChoice: USA, NATO and USSR.
  EXPECT_EQ(locChoices.Count(), 3);
  // The markers refer to the configuration's default list.
  EXPECT_NE(std::string(myRoot->GetMemberValue("myMissionStats.myStartingUnitsPositionMarkerPerRoles"))
              .find("myDefaultMarkers"),
            std::string::npos);
}

TEST_F(MissionStatsTest, AddTeamCreatesOnlyMissingLists)
{
  MissionStats locStats(myRoot->FindMember("myMissionStats"), nullptr, nullptr);
  // Team 1's list exists, so this call succeeds and the count stays 1; the next call adds team 2's
  // list.
  ASSERT_TRUE(locStats.AddTeam(myTypes));
  VelmType* locTeams = myRoot->FindMember("myMissionStats.myStartingDropZonesPerTeam");
  EXPECT_EQ(locTeams->GetNumMembers(), 1);
  ASSERT_TRUE(locStats.AddTeam(myTypes));
  EXPECT_EQ(locTeams->GetNumMembers(), 2);
  ASSERT_NE(locStats.GetStartingDropZones(2), nullptr);
  EXPECT_STREQ(locStats.GetStartingDropZones(2)->GetName(), "team2StartingDropZones");

  ASSERT_TRUE(locStats.LinkStartingDropZones(myRoot));
  EXPECT_NE(std::string(locStats.GetStartingDropZones(2)->GetMemberValue("myStartingDropZonePlayer2"))
              .find("myInstanceData.myMiscInstances.myTeam2StartingDropZonePlayer2"),
            std::string::npos);

  // Valid teams are 1 to 2 at this point. Both 0 and 3 return null and raise one assert each,
  // which the catcher records. The expression is compared as text, so rewording that assert breaks
  // the test.
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(locStats.GetStartingDropZones(0), nullptr);
  EXPECT_EQ(locStats.GetStartingDropZones(3), nullptr);
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[0], "aTeam <= myNbrOfTeams && aTeam > 0");
}
