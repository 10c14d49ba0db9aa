// The campaign document's classes and small makers of its records, and a
// mission table that knows every mission under "maps/", for the tests of
// campaigns and of the save games that record their progress.
#pragma once

#include "syco_campaignmissions.h"

#include <string>

namespace
{
  const char* const locTypes = R"(CLASS Medal
{
LOCTEXT myName
LOCTEXT myDescription
TEXT myImage
NUMBER myCanOnlyBeCompletedViaPythonFlag 0
DECIMAL myRequiredScore 0
DECIMAL myRequiredKillDeathRatio 0
DECIMAL myRequiredScoreWithTA 0
NUMBER myRequiredMaximumReinforcementsUsed 0
NUMBER myRequiredMaxReinforcementLosses 0
NUMBER myRequiredMaxFriendlyReinforcementLosses 0
}
SCRIPTCLASS MedalList
{
Medal
}
CLASS Mission
{
TEXT myFile
MedalList myMedalsForCompletion
}
CLASS Cutscene
{
TEXT myFile
LOCTEXT myName
LOCTEXT myDescription
TEXT mySubtitleFile
}
SCRIPTCLASS ItemList
{
Mission
Cutscene
}
CLASS Campaign
{
LOCTEXT myCampaignName
ItemList myItems
}
SCRIPTCLASS CampaignList
{
Campaign
}
)";

  // Every mission whose file starts with "maps/" is known.
  class MissionTable : public SYCO_CampaignMissions
  {
  public:
    bool GetMission(const char* aFile, Texts& anOut) override
    {
      if (std::string(aFile).rfind("maps/", 0) != 0)
        return false;
      anOut.myTexts[0] = u"Name";
      anOut.myMissionText = aFile;
      return true;
    }
  };

  inline std::string Medal(const char* aName, const char* aLimits = "")
  {
    return std::string("Medal ") + aName + "\n{\nmyName \"" + aName +
           "\"\nmyImage medal.tga\nmyRequiredMaximumReinforcementsUsed -1\nmyRequiredMaxReinforcementLosses -1\n"
           "myRequiredMaxFriendlyReinforcementLosses -1\n" + aLimits + "}\n";
  }
  inline std::string Mission(const char* aName, const std::string& someMedals = "")
  {
    return std::string("Mission ") + aName + "\n{\nmyFile maps/" + aName + "\n" +
           (someMedals.empty() ? "" : "myMedalsForCompletion\n{\n" + someMedals + "}\n") + "}\n";
  }
  inline std::string Cutscene(const char* aName)
  {
    return std::string("Cutscene ") + aName + "\n{\nmyFile cut/" + aName + "\nmyName \"" + aName +
           "\"\nmyDescription \"About " + aName + "\"\nmySubtitleFile sub/" + aName + "\n}\n";
  }
}
