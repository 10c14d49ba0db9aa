// The 3D test world with the zone fixtures' models and the first side's drop
// zones in the mission: the client layer's teams give the slots their side.
#pragma once

#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "syp_clientlayer.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace syptest
{
  class DropZoneWorldTest : public World3dTest
  {
  protected:
    DropZoneWorldTest()
      : World3dTest("zav/sy_player/effects/zone_fixtures.py")
    {
    }
    void TearDown() override
    {
      ZAVP_Root::ourMission = nullptr;
      SYP_ClientLayer::Destroy();
      World3dTest::TearDown();
    }
    // One drop zone of the first side's list, for OpenZones.
    static std::string Zone(const char* aName, float anX, float aZ)
    {
      return std::string("\t\tDropZone ") + aName + "\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX " +
             std::to_string(anX) + "\n\t\t\t\tmyZ " + std::to_string(aZ) + "\n\t\t\t}\n\t\t}\n";
    }
    // Gives the first side the drop zones someZones (slot by slot, made with
    // Zone) and puts the slots below aSlotCount on the first team.
    void OpenZones(const std::string& someZones, uint8_t aSlotCount)
    {
      const char* const locZoneTypes = "CLASS Pos\n{\nDECIMAL myX 0\nDECIMAL myY 0\nDECIMAL myZ 0\n}\n"
                                       "CLASS DropZone\n{\nPos myPosition\n}\n"
                                       "SCRIPTCLASS DropZoneList\n{\nDropZone\n}\n"
                                       "CLASS DropZones\n{\nDropZoneList team1StartingDropZones\n"
                                       "DropZoneList team2StartingDropZones\n}\n";
      const std::string locTypes = myDir + "/zones.velmtype";
      ASSERT_TRUE(SycoWriteTextFile(locTypes, locZoneTypes));
      const std::string locZek =
        SycoMakeZek(myDir, "zones",
                    "INCLUDE " + locTypes + "\nDropZones myZones\n{\n\tteam1StartingDropZones\n\t{\n" + someZones +
                      "\t}\n}\n");
      ASSERT_FALSE(locZek.empty());
      myZones.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_TRUE(myZones);
      ASSERT_TRUE(myMission.InitStartingUnitPositions(myZones->GetMember("myZones")));
      ASSERT_TRUE(SYP_ClientLayer::Create());
      for (uint8_t s = 0; s < aSlotCount; ++s)
        myMission.GetPlayerInfo(s)->SetTeam(SYP_ClientLayer::GetTeams()->GetFirstTeam());
      ZAVP_Root::ourMission = &myMission;
    }

    std::unique_ptr<Zek> myZones;
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission{&myStats};
  };
}
