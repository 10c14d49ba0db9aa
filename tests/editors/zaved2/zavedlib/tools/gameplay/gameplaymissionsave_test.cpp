// Saving a mission through the facade with the gameplay tool: a tug-of-war
// line of five command points gets both server scripts (checked by Python's
// compiler, tabnanny and parser), four points get the odd-number warning, no
// point gets the first warning, and the deployment masks still waiting in
// the temporary folder are copied into the map folder once, never again.
#include "gameplaytool_fixture.h"

#include "defensivefortificationinstance.h"
#include "perimeterpointinstance.h"
#include "zavedproblemhandler.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
  const char* const ODD_WARNING =
    "In the game mode Tug Of War, you need to have an odd number of command points for the gameplay to work";
  const char* const NO_POINTS_WARNING = "Please add command points or you may have problem using this map in game.";

  std::string Hex(const std::string& aText)
  {
    static const char* const DIGITS = "0123456789abcdef";
    std::string locOut;
    for (unsigned char c : aText)
    {
      locOut += DIGITS[c >> 4];
      locOut += DIGITS[c & 15];
    }
    return locOut;
  }

  // How many recorded warnings of the gameplay save (68, 107, 15) say aText.
  int Warnings(const char* aText)
  {
    int n = 0;
    for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(2))
      for (int i = 0; i < p->myMessages.Count(); ++i)
        n += p->myOperation == 68 && p->myReason == 107 && p->mySolution == 15 &&
             std::string(p->myMessages[i]) == aText;
    return n;
  }

  // The metadata's deployment mask sources, as imports leave them.
  bool PatchMaskSources()
  {
    return ZavedWorldFixture::Patch(
      "editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
      "CLASS MaskSource\n{\n\tFILE myDeploymentAreaMask\n}\n\nSCRIPTCLASS MaskSources\n{\n\tMaskSource\n}\n\n"
      "SCRIPTCLASS MaskFiles\n{\n\tFILE\n}\n\n"
      "CLASS ZavedMetaData\n{\n\tFILE myStartingDeploymentAreaMaskTeam1\n\tFILE myStartingDeploymentAreaMaskTeam2\n"
      "\tMaskSources myCommandPointDeploymentAreaMasks\n\tMaskFiles mySinglePlayerDeploymentAreaMasks\n");
  }

  class GameplayMissionSaveTest : public GameplayMapTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchFixture());
      ASSERT_TRUE(PatchMaskSources());
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      myTool = dynamic_cast<GameplayTool*>(Facade()->GetToolById(GameplayTool::TOOL_ID));
      ASSERT_NE(myTool, nullptr);
      OpenWholeMap();
    }

    bool Save() { return Facade()->SaveMission("maps/Demo/Demo.velm"); }

    std::string Check(const std::string& aScript)
    {
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("python3 '" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                        "/editors/zaved2/zavedlib/tools/gameplay/serverscripts_check.py' '" + aScript + "' 2>&1",
                      &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    VelmType* Meta() { return World()->GetMetadataVelm(); }
  };
}

TEST_F(GameplayMissionSaveTest, TugOfWarLineSavedWithBothScripts)
{
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_VERTICAL);
  myTool->ResetToDefaultLayout();
  ASSERT_EQ(CommandPoints().Count(), 5);
  ASSERT_EQ(PerimeterPoints().Count(), 14);
  // A name in the map data with quotes, a backslash and a comment sign that
  // would break a script's literal (the editor refuses to make such names,
  // the data keeps them; the map's documents carry them, unlike blanks, line
  // breaks and double quotes, which no save writes).
  const std::string locOdd = "PP'west'\\(import;os)#";
  PerimeterPoints()[3]->GetVelmInstance()->SetName(KC_String(locOdd.c_str()));
  ASSERT_TRUE(Save()) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Warnings(ODD_WARNING), 0);
  EXPECT_EQ(Warnings(NO_POINTS_WARNING), 0);

  const std::string locScript = VelmType::StripQuotes(World()->GetMapData()->GetMemberValue("myPythonServerAutogenScript")).GetString();
  const std::string locMapDir = VelmType::StripQuotes(Meta()->GetMemberValue("myMapDir")).GetString();
  ASSERT_TRUE(std::filesystem::exists(locScript)) << locScript;
  // The calls as the script makes them: each command point in list order,
  // then its perimeter points in list order, each followed by its three
  // fortifications.
  std::string locExpected;
  for (Instance* cp : CommandPoints())
  {
    locExpected += "CreateCommandPointEx " + Hex(cp->GetName()) + "\n";
    for (Instance* pp : PerimeterPointsOf(cp))
    {
      locExpected += "CreatePerimeterPointEx " + Hex(pp->GetName()) + " " + Hex(cp->GetName()) + "\n";
      KC_GrowingArray<DefensiveFortificationInstance*>* locForts =
        dynamic_cast<PerimeterpointInstance*>(pp)->GetFortifications();
      EXPECT_EQ(locForts->Count(), 3) << pp->GetName();
      for (int f = 0; f < locForts->Count(); ++f)
        locExpected += "CreateFortificationPointEx " + Hex((*locForts)[f]->GetName()) + " " + Hex(pp->GetName()) +
                       " " + Hex(cp->GetName()) + "\n";
    }
  }
  EXPECT_NE(locExpected.find(Hex(locOdd)), std::string::npos);
  EXPECT_EQ(Check(locScript), locExpected);
  const std::string locSinglePlayer = locMapDir + "/python/server_autogen_singleplayer.py";
  ASSERT_TRUE(std::filesystem::exists(locSinglePlayer)) << locSinglePlayer;
  EXPECT_EQ(Check(locSinglePlayer), "");
}

TEST_F(GameplayMissionSaveTest, WarningsForEvenAndMissingCommandPoints)
{
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_VERTICAL);
  ASSERT_TRUE(Save());
  // None: both warnings; four: the odd-number warning only.
  EXPECT_EQ(Warnings(NO_POINTS_WARNING), 1);
  EXPECT_EQ(Warnings(ODD_WARNING), 1);
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(myTool->CreateCommandPoint(KC_Vector3f(300.0f + 200 * i, 0, 768), INSTANCE_DIVISION_COMMON), nullptr);
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  ASSERT_TRUE(Save());
  EXPECT_EQ(Warnings(NO_POINTS_WARNING), 0);
  EXPECT_EQ(Warnings(ODD_WARNING), 1);
  // Domination never asks for an odd number.
  SetMode(GameplayTool::GAME_MODE_DOMINATION, GameplayTool::ORIENTATION_VERTICAL);
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  ASSERT_TRUE(Save());
  EXPECT_EQ(Warnings(ODD_WARNING), 0);
}

TEST_F(GameplayMissionSaveTest, PendingMaskSourcesAreCopiedOnceAndNeverAgain)
{
  ZavedWorldFixture::Write("temp/content/team1_source.tga", "team 1");
  ZavedWorldFixture::Write("temp/content/cp_source.tga", "command point");
  ZavedWorldFixture::Write("temp/content/sp_source.tga", "single player");
  ASSERT_TRUE(Meta()->FindMember("myStartingDeploymentAreaMaskTeam1")->Assign("temp/content/team1_source.tga"));
  ASSERT_TRUE(Meta()->FindMember("myStartingDeploymentAreaMaskTeam2")->Assign("<empty>"));
  VelmTypeManager& locTypes = World()->GetVelmTypeManager();
  VelmType* locCpMask = Meta()->FindMember("myCommandPointDeploymentAreaMasks")->FindOrCreateMember(locTypes, "MaskSource");
  ASSERT_NE(locCpMask, nullptr);
  ASSERT_TRUE(locCpMask->FindMember("myDeploymentAreaMask")->Assign("temp/content/cp_source.tga"));
  VelmType* locSpMask = Meta()->FindMember("mySinglePlayerDeploymentAreaMasks")->FindOrCreateMember(locTypes, "FILE");
  ASSERT_NE(locSpMask, nullptr);
  ASSERT_TRUE(locSpMask->Assign("temp/content/sp_source.tga"));

  ASSERT_TRUE(Save()) << ZavedWorldFixture::Problems();
  const std::string locMapDir = VelmType::StripQuotes(Meta()->GetMemberValue("myMapDir")).GetString();
  struct Case
  {
    VelmType* myMember;
    std::string myTarget;
    const char* myContent;
  };
  const Case CASES[] = {
    {Meta()->FindMember("myStartingDeploymentAreaMaskTeam1"), locMapDir + "/deploymasksourcedata/team1_source.tga",
     "team 1"},
    {locCpMask->FindMember("myDeploymentAreaMask"), locMapDir + "/deploymasksourcedata/cp_source.tga",
     "command point"},
    {locSpMask, locMapDir + "/deploymentareamasks/sp_source.tga", "single player"},
  };
  for (const Case& c : CASES)
  {
    EXPECT_EQ(VelmType::StripQuotes(c.myMember->GetValue()).GetString(), c.myTarget);
    EXPECT_EQ(ZavReadFile(c.myTarget), c.myContent) << c.myTarget;
  }
  EXPECT_STREQ(VelmType::StripQuotes(Meta()->GetMemberValue("myStartingDeploymentAreaMaskTeam2")).GetString(),
               "<empty>");
  // The waiting files change; the members point into the map folder now, so
  // the second save copies nothing.
  ZavedWorldFixture::Write("temp/content/team1_source.tga", "team 1, later");
  ZavedWorldFixture::Write("temp/content/cp_source.tga", "command point, later");
  ASSERT_TRUE(Save()) << ZavedWorldFixture::Problems();
  for (const Case& c : CASES)
  {
    EXPECT_EQ(VelmType::StripQuotes(c.myMember->GetValue()).GetString(), c.myTarget);
    EXPECT_EQ(ZavReadFile(c.myTarget), c.myContent) << c.myTarget;
  }
}
