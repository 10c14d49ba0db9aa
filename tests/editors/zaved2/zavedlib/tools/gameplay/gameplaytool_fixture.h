// A headless editor with a new map open for the gameplay tool: the world
// fixture's map types grown by command and perimeter points (with their
// capture orders, texts and feedback sounds), the mission's factions and
// objective lists, the camera playfield, the tug-of-war line and the
// Assault deploy points; the configuration gains the point prototypes, the
// perimeter point sizes, an objective prototype and feedback templates for
// the factions Red and Blue in every mode. The tool is the facade's own.
#pragma once

#include "gameplaytool.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../../world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gameplaytest
{
  // The list ends with a nullptr and carries no length, so a loop over it stops at the null;
  // dropping that entry would send the loops past the end of the array. PointTypes turns each name
  // into a FILE member of the command point class, so a name added here also becomes part of the
  // map's types.
  inline const char* const* SoundMembers()
  {
    static const char* const locMembers[] = {
      "myTeam1CaptureSound", "myTeam1LostSound", "myTeam1EnemyCapturedSound", "myTeam2CaptureSound",
      "myTeam2LostSound", "myTeam2EnemyCapturedSound", "myAssaultRound2Team1CaptureSound",
      "myAssaultRound2Team1LostSound", "myAssaultRound2Team1EnemyCapturedSound", "myAssaultRound2Team2CaptureSound",
      "myAssaultRound2Team2LostSound", "myAssaultRound2Team2EnemyCapturedSound", nullptr};
    return locMembers;
  }

  // Ends with a nullptr like SoundMembers. PointTypes declares these names as members and
  // TemplateValues assigns them, both from this one list, so the declared types and the written
  // values can't drift apart.
  inline const char* const* TemplateMembers()
  {
    static const char* const locMembers[] = {
      "myCaptureSound", "myLostSound", "myEnemyCapturedSound", "myRound1CaptureSound", "myRound1LostSound",
      "myRound1EnemyCapturedSound", "myRound2CaptureSound", "myRound2LostSound", "myRound2EnemyCapturedSound",
      "myLastEnemyCPCaptureSound", "myLastFriendlyCPLostSound", "myEnemyCPCaptureSound", "myEnemyCPLostSound",
      "myFriendlyCPCaptureSound", "myFriendlyCPLostSound", "myMiddleCPCaptureSound", "myMiddleCPLostSound", nullptr};
    return locMembers;
  }

  // The file a template's member names: "<mode>_<faction>_<member>.wav".
  inline std::string TemplateFile(const std::string& aWord, const std::string& aFaction, const std::string& aMember)
  {
    // For "Assault", "Blue" and "myLostSound" this gives "Assault_Blue_myLostSound.wav". Mode,
    // faction and member are each part of the name, so a wrong file found in a test shows which
    // template and member it was taken from.
    return aWord + "_" + aFaction + "_" + aMember + ".wav";
  }

  // Builds the type text that PatchFixture inserts ahead of the PropInstances script class. Each
  // class is written before the ones that refer to it: a perimeter point points to its command
  // point, and a fortification points to both its perimeter point and its command point.
  inline std::string PointTypes()
  {
    std::string locSounds;
    for (const char* const* m = SoundMembers(); *m; ++m)
      locSounds += std::string("\tFILE ") + *m + "\n";
    std::string locTemplate;
    for (const char* const* m = TemplateMembers(); *m; ++m)
      locTemplate += std::string("\tFILE ") + *m + "\n";
    // Three modes times two factions give six members, named like myFeedbackTOW_Red.
    // TemplateValues builds its names with the same words in the same nested loops, so a mode or
    // faction added here has to be added there too.
    std::string locTemplates;
    for (const char* locWord : {"Domination", "Assault", "TOW"})
      for (const char* locFaction : {"Red", "Blue"})
        locTemplates += std::string("\tFeedbackTemplate myFeedback") + locWord + "_" + locFaction + "\n";
    return "CLASS ZavedCommandpointInstance\n{\n\tVec myPosition\n\tNUMBER myLockedFlag 0\n\tTEXT myUiName\n"
           "\tTEXT myWeCapturedText\n\tTEXT myWeLostText\n\tTEXT myEnemyCapturedText\n"
           "\tNUMBER myAssaultCaptureOrder 0\n\tNUMBER myToWCaptureOrder 0\n" + locSounds + "}\n\n"
           "CLASS ZavedPerimeterpointInstance\n{\n\tVec myPosition\n\tNUMBER myLockedFlag 0\n"
           "\tZavedCommandpointInstance* myParent\n\tDECIMAL myRadius 20\n\tTEXT myPerimeterPointSize\n"
           "\tTEXT myFortificationSet\n\tTEXT myPerimeterPointTypeMegaMap\n\tCoord myDirection\n}\n\n"
           "CLASS ZavedDefensiveFortificationInstance\n{\n\tVec myPosition\n\tNUMBER myLockedFlag 0\n"
           "\tZavedPerimeterpointInstance* myParent\n\tZavedCommandpointInstance* myGrandParent\n"
           "\tNUMBER myLevel 1\n\tTEXT mySpawnedAgentType\n\tCoord myDirection\n}\n\n"
           "SCRIPTCLASS AreaInstances\n{\n\tZavedCommandpointInstance\n\tZavedPerimeterpointInstance\n"
           "\tZavedDefensiveFortificationInstance\n}\n\n"
           "CLASS Objective\n{\n\tTEXT myDescription\n\tTEXT myLongDescription\n\tTEXT myVisualisationText\n}\n\n"
           "SCRIPTCLASS Objectives\n{\n\tObjective\n}\n\n"
           "CLASS FeedbackTemplate\n{\n" + locTemplate + "}\n\n"
           "CLASS FeedbackTemplates\n{\n" + locTemplates + "}\n\n";
  }

  // The feedback templates' values, as the prototype file writes them.
  inline std::string TemplateValues()
  {
    // The block is indented by one tab because PatchFixture places it directly inside the braces
    // of myMetaDataPrototypes. The name myFeedbackPrototype has to match the member that
    // PatchFixture adds to the MetaDataPrototypes class.
    std::string locText = "\tmyFeedbackPrototype\n\t{\n";
    for (const char* locWord : {"Domination", "Assault", "TOW"})
      for (const char* locFaction : {"Red", "Blue"})
      {
        locText += std::string("\t\tmyFeedback") + locWord + "_" + locFaction + "\n\t\t{\n";
        // With 17 members in each of the six templates, this writes 102 values, no two of them the
        // same.
        for (const char* const* m = TemplateMembers(); *m; ++m)
          locText += std::string("\t\t\t") + *m + " " + TemplateFile(locWord, locFaction, *m) + "\n";
        locText += "\t\t}\n";
      }
    return locText + "\t}\n";
  }
}

class GameplayMapTest : public testing::Test
{
protected:
  // The order matters: the world's files must exist before they can be patched, and the patches
  // must be in place before the editor starts on them. A failed ASSERT leaves this method at once,
  // and gtest then skips the test body but still runs TearDown.
  void SetUp() override
  {
    ASSERT_TRUE(myFixture.BuildWorld());
    ASSERT_TRUE(PatchFixture());
    ASSERT_TRUE(PatchMore());
    ASSERT_TRUE(myFixture.StartEditor());
    ASSERT_TRUE(Facade()->CreateCommandManager());
    ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
      << ZavedWorldFixture::Problems();
    // The cast gives null when the tool under this id is of another type, and the next assertion
    // stops the test before anything uses the pointer.
    myTool = dynamic_cast<GameplayTool*>(Facade()->GetToolById(GameplayTool::TOOL_ID));
    ASSERT_NE(myTool, nullptr);
    ASSERT_NE(Container(), nullptr);
    // Drops the events recorded while the editor started and the mission was made, so that Count
    // begins at zero for the test body.
    myFixture.myEvents.myEvents.clear();
  }
  // Also runs after a SetUp that failed early, perhaps before the editor was started, hence the
  // check for a facade. The current tool is deselected while the facade still exists, ahead of
  // StopEditor.
  void TearDown() override
  {
    if (ZavedFacade::HasInstance())
      Facade()->SetCurrentTool(nullptr);
    myFixture.StopEditor();
  }

  // What a test's own fixture adds to the map's types before the editor starts.
  virtual bool PatchMore() { return true; }

  // Static and free of myTool, so a derived fixture with its own SetUp can call it between
  // BuildWorld and StartEditor, as the mission save test does.
  static bool PatchFixture()
  {
    using F = ZavedWorldFixture;
    const std::string locMap = "editordata/zavmap.velmtype";
    const std::string locTemplates = "editordata/zaved/velmtype/zavedtemplates.velmtype";
    const std::string locConfigTypes = "editordata/zaved/velmtype/zaved.velmtype";
    // The patches are chained with &&, so the first one that fails stops the rest and makes SetUp
    // fail. Most replacements repeat the text they search for, which lets a later patch hook onto
    // the same place: the mask sources are added at "CLASS ZavedMetaData" after this one. A new
    // setting needs two patches with matching names, one for the type and one for the value, as
    // with myDatabaseFile and myCommandPointsConfig.
    return F::Patch(locConfigTypes, "CLASS ZavedPaths\n{\n", "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n") &&
           F::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                    "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n") &&
           F::Patch(locMap, "SCRIPTCLASS PropInstances\n", gameplaytest::PointTypes() + "SCRIPTCLASS PropInstances\n") &&
           F::Patch(locMap, "\tPropInstances myAreaInstances\n", "\tAreaInstances myAreaInstances\n") &&
           F::Patch(locMap, "CLASS MissionStatsData\n{\n",
                    "CLASS MissionStatsData\n{\n\tTEXT myAllowedTeam1 Red\n\tTEXT myAllowedTeam2 Blue\n"
                    "\tTEXT myTeam1DeploymentDirection North\n\tObjectives myAttackCPObjectives\n"
                    "\tObjectives myDefendCPObjectives\n") &&
           F::Patch(locMap, "CLASS ZavedMap\n{\n",
                    "CLASS ZavedMap\n{\n\tDECIMAL myToWLineAngleRad 0\n\tCoord myCameraPlayfieldMinCoord\n"
                    "\tCoord myCameraPlayfieldMaxCoord\n") &&
           F::Patch(locMap, "CLASS ZavedMetaData\n{\n",
                    "CLASS ZavedMetaData\n{\n\tCoord myTeam1AssaultDeployPoint\n\tCoord myTeam2AssaultDeployPoint\n"
                    "\tTEXT myPerimeterPointSize Small\n") &&
           F::Patch(locTemplates, "CLASS InstancePrototypes\n{\n",
                    "CLASS InstancePrototypes\n{\n\tZavedCommandpointInstance myCommandpointInstancePrototype\n"
                    "\tZavedPerimeterpointInstance myPerimeterpointInstancePrototype\n"
                    "\tZavedDefensiveFortificationInstance myDefensiveFortificationInstancePrototype\n") &&
           F::Patch(locTemplates, "CLASS MetaDataPrototypes\n{\n",
                    "CLASS MetaDataPrototypes\n{\n\tFeedbackTemplates myFeedbackPrototype\n") &&
           F::Patch("editordata/zaved/prototypes.velm", "MetaDataPrototypes myMetaDataPrototypes\n{\n",
                    "Objective myObjectivePrototype\n{\n\tmyDescription none\n}\n\n"
                    "MetaDataPrototypes myMetaDataPrototypes\n{\n" + gameplaytest::TemplateValues()) &&
           F::Patch(locConfigTypes, "CLASS RendererConfig\n",
                    "CLASS PerimeterPointSize\n{\n\tTEXT mySizeName\n\tDECIMAL myRadiusSize 0\n}\n\n"
                    "SCRIPTCLASS PerimeterPointSizes\n{\n\tPerimeterPointSize\n}\n\n"
                    "CLASS FortificationSet\n{\n\tTextList myFortificationLevelUnitNames\n}\n\n"
                    "SCRIPTCLASS FortificationSets\n{\n\tFortificationSet\n}\n\n"
                    "CLASS CommandPointsConfig\n{\n\tPerimeterPointSizes myPerimeterPointSizeDataList\n"
                    "\tFortificationSets myFortificationSets\n}\n\n"
                    "CLASS RendererConfig\n") &&
           F::Patch("editordata/zaved/zaved.velm", "RendererConfig myRendererConfig\n",
                    "CommandPointsConfig myCommandPointsConfig\n{\n\tmyPerimeterPointSizeDataList\n\t{\n"
                    "\t\tPerimeterPointSize small\n\t\t{\n\t\t\tmySizeName Small\n\t\t\tmyRadiusSize 20\n\t\t}\n"
                    "\t\tPerimeterPointSize large\n\t\t{\n\t\t\tmySizeName Large\n\t\t\tmyRadiusSize 40\n\t\t}\n"
                    "\t}\n}\n\nRendererConfig myRendererConfig\n");
  }

  static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
  // Goes through the facade and its renderer on each call without null checks, so it and the
  // helpers built on it can be used only once the editor has started.
  static ZavedWorld* World() { return Facade()->GetRenderer()->GetWorld(); }
  static InstanceContainer* Container() { return dynamic_cast<InstanceContainer*>(World()->GetInstanceContainer()); }
  static VelmType* Stats() { return World()->GetMapData()->FindMember("myMissionStats"); }
  // A null owner or an absent member gives "<missing>", which a comparison can tell apart from an
  // empty value. Quotes are stripped, so tests compare with the plain text.
  static std::string Value(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()).GetString() : "<missing>";
  }
  // Returns false for a null owner or an absent member instead of crashing, so callers should
  // assert the result.
  static bool SetValue(VelmType* anOwner, const char* aMember, const char* aValue)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember && locMember->Assign(aValue);
  }

  // Hands out the container's list by reference, not a copy. The default is the common division,
  // while PerimeterPoints defaults to all divisions.
  InstanceList& CommandPoints(int aDivision = INSTANCE_DIVISION_COMMON)
  {
    return *Container()->GetInstancesOfType(INSTANCE_TYPE_COMMANDPOINT, aDivision);
  }
  InstanceList& PerimeterPoints(int aDivision = INSTANCE_DIVISION_ALL)
  {
    return *Container()->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, aDivision);
  }
  // The perimeter points whose parent is the command point, in list order.
  std::vector<Instance*> PerimeterPointsOf(Instance* aCommandPoint)
  {
    // The vector is a snapshot of pointers it doesn't own; points created or removed later don't
    // show up in it, so call this again after a change.
    std::vector<Instance*> locOut;
    for (Instance* p : PerimeterPoints())
      if (p->GetParent() == aCommandPoint)
        locOut.push_back(p);
    return locOut;
  }
  // The whole map playable, so that no layout point is clamped.
  void OpenWholeMap()
  {
    // Only the upper bounds are set; the lower ones keep the defaults of GameplayRect.
    GameplayRect locAll;
    locAll.myMaxX = locAll.myMaxZ = GameplayTool::MAP_SIZE;
    myTool->SetPlayableArea(locAll);
  }
  // Writes straight into the mission stats, not through the tool. Any orientation other than
  // ORIENTATION_VERTICAL is stored as "Horizontal". A failed ASSERT returns only from this method,
  // so the calling test carries on.
  void SetMode(int aMode, int anOrientation)
  {
    ASSERT_TRUE(SetValue(Stats(), "myGameMode", GameplayTool::GameModeName(aMode)));
    ASSERT_TRUE(SetValue(Stats(), "myDeploymentZoneOrientation",
                         anOrientation == GameplayTool::ORIENTATION_VERTICAL ? "Vertical" : "Horizontal"));
  }
  // Takes an int and casts it to the event type, so the number has to be a valid ZavedEventType.
  int Count(int anEvent) const { return myFixture.myEvents.Count(ZavedEventType(anEvent)); }

  ZavedWorldFixture myFixture;
  // Null until SetUp fetches it. A derived class that replaces SetUp has to fetch it itself before
  // calling OpenWholeMap.
  GameplayTool* myTool = nullptr;
};
