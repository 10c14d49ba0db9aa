// The HUD controller: its set-up from the HUD settings with the objects it
// owns, the team check of a restored single-player game, the objective
// indicators (on screen, at the edges, behind the camera), the domination
// bar's destruction levels, what the mega map and the cutscene leave out,
// the "PostScreenMessage" console command, the saved payload, and a frame of
// objective markers on the gl33 device.
#include "syp_uihandler.h"

#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "ki_time.h"
#include "kf_file.h"
#include "gpu_device.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "sy3d_console.h"
#include "syco_directory.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sycotest.h"
#include "syp_combatguihandler.h"
#include "syp_objectives.h"
#include "syp_tangibleui.h"
#include "syp_unitbar.h"
#include "syp_unitworldicons.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const float locPi = 3.14159265358979f;

  // The scene the HUD projects into: one answer for every point.
  struct Scene
  {
    int myCode = 0;
    float myScreen[2] = {0.5f, 0.5f};
    KC_Vector3f myCamera = KC_Vector3f(0, 0, 0);
    KC_Vector3f myForward = KC_Vector3f(0, 0, 1);
    int myProjections = 0;
    bool myLastClamped = false;
    KC_Vector3f myLastPoint = KC_Vector3f(0, 0, 0);
  };
  Scene ourScene;
  SYP_Objectives* ourObjectives = nullptr;
  char ourMarkerStandIn;
  int ourMarkerDeletes = 0;
  bool ourMultiplayer = true;
  int ourTeam = 1;

  void locServices()
  {
    SYP_UIHandler::ourServices = SYP_UIHandler::Services{};
    SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
    s.myProject = [](const KC_Vector3f& aPoint, bool aClampedFlag, float (&anOut)[2]) {
      ++ourScene.myProjections;
      ourScene.myLastPoint = aPoint;
      ourScene.myLastClamped = aClampedFlag;
      anOut[0] = ourScene.myScreen[0];
      anOut[1] = ourScene.myScreen[1];
      return ourScene.myCode;
    };
    s.myCameraPosition = []() { return ourScene.myCamera; };
    s.myCameraForward = []() { return ourScene.myForward; };
    s.myObjectives = []() { return ourObjectives; };
    s.myCreateSupportMarkers = []() { return reinterpret_cast<ZAVP_SupportMarkerContainer*>(&ourMarkerStandIn); };
    s.myDeleteSupportMarkers = [](ZAVP_SupportMarkerContainer*) { ++ourMarkerDeletes; };
    s.myIsMultiplayer = []() { return ourMultiplayer; };
    s.myPlayerTeam = []() { return ourTeam; };
  }

  const char* const locMarkerFiles[] = {"arrow", "arrow_over", "primary", "primary_over", "secondary",
                                        "secondary_over", "attack", "attack_over", "defend", "defend_over"};

  const char* const locGuiTypes = "CLASS ObjectiveGuiInfo\n{\n"
                                  "\tTEXT myObjectiveArrowMarkerFile\n"
                                  "\tTEXT myObjectiveArrowMarkerMouseOverFile\n"
                                  "\tTEXT myObjectiveVisualisationMarker\n"
                                  "\tTEXT myObjectiveVisualisationMarkerMouseOver\n"
                                  "\tTEXT myObjectiveVisualisationSecondaryMarker\n"
                                  "\tTEXT myObjectiveVisualisationSecondaryMarkerMouseOver\n"
                                  "\tTEXT myObjectiveVisualisationAttackCPMarker\n"
                                  "\tTEXT myObjectiveVisualisationAttackCPMarkerMouseOver\n"
                                  "\tTEXT myObjectiveVisualisationDefendCPMarker\n"
                                  "\tTEXT myObjectiveVisualisationDefendCPMarkerMouseOver\n"
                                  "\tDECIMAL myTargetIndicatorLetterDelayTime 0.02\n"
                                  "}\n";

  std::string locGuiRecord(float aLetterDelay)
  {
    const char* const locNames[] = {"myObjectiveArrowMarkerFile",
                                    "myObjectiveArrowMarkerMouseOverFile",
                                    "myObjectiveVisualisationMarker",
                                    "myObjectiveVisualisationMarkerMouseOver",
                                    "myObjectiveVisualisationSecondaryMarker",
                                    "myObjectiveVisualisationSecondaryMarkerMouseOver",
                                    "myObjectiveVisualisationAttackCPMarker",
                                    "myObjectiveVisualisationAttackCPMarkerMouseOver",
                                    "myObjectiveVisualisationDefendCPMarker",
                                    "myObjectiveVisualisationDefendCPMarkerMouseOver"};
    std::string r = "\tmyObjectiveGuiInfo\n\t{\n";
    for (int i = 0; i < 10; ++i)
      r += std::string("\t\t") + locNames[i] + " hud/" + locMarkerFiles[i] + ".tga\n";
    r += "\t\tmyTargetIndicatorLetterDelayTime " + std::to_string(aLetterDelay) + "\n\t}\n";
    return r;
  }

  std::unique_ptr<SYCO_PersistentDynamicMember> locObjective(uint32_t aKey, int aType, int aState,
                                                             const KC_Vector3f& aMarker)
  {
    auto m = std::make_unique<SYCO_PersistentDynamicMember>("SYP_ObjectivesPersister_objective", aKey);
    m->AddParameter("hashedName", unsigned(1000 + aKey));
    m->AddParameter("objectiveType", aType);
    m->AddParameter("objectiveState", aState);
    for (const char* n : {"hasNoPosFlag", "myCounter", "myTotalCount"})
      m->AddParameter(n, 0);
    for (int k = 0; k < 10; ++k)
    {
      const KC_Vector3f p = k == 0 ? aMarker : KC_Vector3f(-1, -1, -1);
      m->AddParameter(("visUnitId" + std::to_string(k)).c_str(), -1);
      m->AddParameter(("visPosX" + std::to_string(k)).c_str(), p.x);
      m->AddParameter(("visPosY" + std::to_string(k)).c_str(), p.y);
      m->AddParameter(("visPosZ" + std::to_string(k)).c_str(), p.z);
    }
    return m;
  }
}

class SYP_UIHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ourScene = Scene{};
    ourMarkerDeletes = 0;
    ourMultiplayer = true;
    ourTeam = 1;
    sycotest::CopyTypes(myDir.Path());
    std::string locTypes = sycotest::ReadFile(myDir.File("types/gamedata.velmtype"));
    const std::string locRecord = "CLASS ZavDataRecord\n{\n";
    const size_t locAt = locTypes.find(locRecord);
    ASSERT_NE(locAt, std::string::npos);
    locTypes.insert(locAt + locRecord.size(), "\tObjectiveGuiInfo myObjectiveGuiInfo\n");
    locTypes.insert(locAt, locGuiTypes);
    sycotest::WriteFile(myDir.File("types/gamedata.velmtype"), locTypes);
    myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
    const std::string locData = sycotest::MakeGameData(myDir.Path(), locGuiRecord(0.0f));
    ASSERT_FALSE(locData.empty());
    ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
    std::filesystem::create_directories(myDir.File("hud"));
    for (const char* f : locMarkerFiles)
      ASSERT_TRUE(KR_WriteTga(myDir.File(std::string("hud/") + f + ".tga"), 32, 16, 32,
                              std::vector<uint32_t>(32 * 16, 0xFFFFFFFFu)));
    sycotest::WriteFile(myDir.File("hud.velmtype"),
                        "CLASS DominationBar\n{\n\tDECIMAL myDestructionLevel2 0\n\tDECIMAL myDestructionLevel3 0\n"
                        "\tDECIMAL myDestructionLevel4 0\n\tDECIMAL myCameraFOV 0\n}\n"
                        "CLASS HudSetup\n{\n\tTEXT mySkinFile\n\tDominationBar myDominationBar\n}\n"
                        "CLASS TUIText\n{\n\tLOCTEXT myPlayerDropZoneText\n\tLOCTEXT myPlayerDropTimeText\n}\n"
                        "CLASS ClientData\n{\n\tTUIText myTUIText\n}\n");
    const std::string locHud = sycotest::CompileText(
      myDir.Path(), "hud",
      "INCLUDE hud.velmtype\nHudSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n\tmyDominationBar\n\t{\n"
      "\t\tmyDestructionLevel2 0.25\n\t\tmyDestructionLevel3 0.5\n\t\tmyDestructionLevel4 0.75\n"
      "\t\tmyCameraFOV 90\n\t}\n}\n"
      "ClientData myClientData\n{\n\tmyTUIText\n\t{\n\t\tmyPlayerDropZoneText \"%s drops as %s\"\n"
      "\t\tmyPlayerDropTimeText \"Drop in %d s\"\n\t}\n}\n");
    ASSERT_FALSE(locHud.empty());
    myHudDocument.reset(Zek::Create(locHud.c_str(), false));
    ASSERT_NE(myHudDocument, nullptr);
    myHudData = myHudDocument->GetMember("myTangibleUI");
    ASSERT_NE(myHudData, nullptr);
    myClientData = myHudDocument->GetMember("myClientData");
    ASSERT_NE(myClientData, nullptr);
    ASSERT_TRUE(KC_ImageFactory::Create());
    KR_RenderSettings locSettings;
    locSettings.myWidth = 1024;
    locSettings.myHeight = 768;
    myRender.reset(new KR_TestEnvironment(&locSettings));
    myDrawer = KG_GuiDrawer::CreateBare();
    ASSERT_NE(myDrawer, nullptr);
    myObjectives.reset(new SYP_Objectives(nullptr));
    ourObjectives = myObjectives.get();
    locServices();
  }
  void TearDown() override
  {
    myHandler.reset();
    SYP_UIHandler::ourServices = SYP_UIHandler::Services{};
    ourObjectives = nullptr;
    myObjectives.reset();
    KG_GuiDrawer::Destroy();
    myRender.reset();
    KC_ImageFactory::Destroy();
    myHudDocument.reset();
    SYCO_Directory::Destroy();
    myFolder.reset();
  }

  SYP_UIHandler* Make(const Zek* aData)
  {
    myHandler.reset(SYP_UIHandler::Create(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, myHudFlags,
                                          myClientData, aData));
    return myHandler.get();
  }

  // An objective restored with one fixed marker position; the index.
  int AddObjective(int aType, int aState)
  {
    ZavDebugCapture locQuiet; // the test has no mission to name it
    EXPECT_TRUE(myObjectives->CreateDynamicMember(
      *locObjective(uint32_t(myObjectives->GetNumObjectives() + 1), aType, aState, KC_Vector3f(10, 0, 20))));
    return myObjectives->GetNumObjectives() - 1;
  }

  ZavTempDir myDir;
  std::unique_ptr<sycotest::WorkingFolder> myFolder;
  std::unique_ptr<Zek> myHudDocument;
  const Zek* myHudData = nullptr;
  const Zek* myClientData = nullptr;
  std::unique_ptr<KR_TestEnvironment> myRender;
  KG_GuiDrawer* myDrawer = nullptr;
  std::unique_ptr<SYP_Objectives> myObjectives;
  std::unique_ptr<SYP_UIHandler> myHandler;
  uint8_t myHudFlags[3] = {1, 1, 0};
};

// ---- Set-up ------------------------------------------------------------------------------------

TEST_F(SYP_UIHandlerTest, CreateOwnsItsPartsAndFailsWithoutTheirData)
{
  // Without the tangible-UI data there is no tangible UI: null, unreached.
  EXPECT_EQ(Make(nullptr), nullptr);
  EXPECT_EQ(ZAVP_Root::ourUIHandler, nullptr);

  // Without a support-marker container: null, with its one error.
  SYP_UIHandler::ourServices.myCreateSupportMarkers = nullptr;
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(Make(myHudData), nullptr);
    EXPECT_EQ(locLog.CountErrors("Support markers not created!"), 1);
  }
  EXPECT_EQ(ZAVP_Root::ourUIHandler, nullptr);
  locServices();

  myHudFlags[0] = 0;
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ZAVP_Root::ourUIHandler, h);
  EXPECT_EQ(h->GetDrawer(), myDrawer);
  ASSERT_NE(h->GetTangibleUI(), nullptr);
  EXPECT_EQ(h->GetTangibleUI()->GetData(), myHudData);
  EXPECT_NE(h->GetUnitWorldIcons(), nullptr);
  EXPECT_NE(h->GetUnitBar(), nullptr);
  EXPECT_EQ(h->GetSupportMarkers(), reinterpret_cast<ZAVP_SupportMarkerContainer*>(&ourMarkerStandIn));
  // The shared state as a new HUD has it.
  EXPECT_EQ(h->GetOrderMode(), 19);
  EXPECT_EQ(h->GetLocalTeam(), -1);
  EXPECT_TRUE(h->IsClockShown());
  EXPECT_EQ(h->GetDominationLevel(), -1);
  EXPECT_TRUE(h->IsPreGameDropZone()) << "a multiplayer game starts in the pre-game drop zone";
  EXPECT_EQ(h->GetSelectionCategory(), 3);
  // The destructor turns HUD drawing back on and lets go of everything.
  myHandler.reset();
  EXPECT_EQ(myHudFlags[0], 1);
  EXPECT_EQ(ZAVP_Root::ourUIHandler, nullptr);
  EXPECT_EQ(ourMarkerDeletes, 1);
}

// A single-player game's player is always on a team: a restored game whose
// player has none fails Create with a logged error, not an assertion.
TEST_F(SYP_UIHandlerTest, ASinglePlayerGameWithoutATeamFailsCreate)
{
  ourMultiplayer = false;
  ourTeam = 0;
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(Make(myHudData), nullptr);
    EXPECT_EQ(locLog.CountErrors("has no team"), 1);
  }
  EXPECT_EQ(ZAVP_Root::ourUIHandler, nullptr);
  EXPECT_EQ(ourMarkerDeletes, 0) << "nothing was made";
  ourTeam = 2;
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->HasJoinedTeam());
  EXPECT_TRUE(h->IsTeamChosen());
  EXPECT_FALSE(h->GetHasSetDZFlag());
  EXPECT_FALSE(h->IsPreGameDropZone());
}

// ---- Drawing -----------------------------------------------------------------------------------

// Where each kind's indicator goes for each projection answer: on screen the
// kind's own marker; at an edge the arrow, turned to the edge with the text
// on the far side; behind the camera on the bottom edge, on the side of the
// camera's forward direction the point lies.
TEST_F(SYP_UIHandlerTest, ObjectiveIndicatorsGoToTheEdgesAndBehindTheCameraToTheBottom)
{
  ASSERT_NE(Make(myHudData), nullptr);
  const int locArrow = myDrawer->AddBitmap("hud/arrow.tga");
  const int locPrimary = myDrawer->AddBitmap("hud/primary.tga");
  const int locAttack = myDrawer->AddBitmap("hud/attack.tga");
  const int locSecondary = myDrawer->AddBitmap("hud/secondary.tga");
  const int locDefend = myDrawer->AddBitmap("hud/defend.tga");
  ASSERT_TRUE(locArrow >= 0 && locPrimary >= 0 && locAttack >= 0 && locSecondary >= 0 && locDefend >= 0);
  const int locKindMarker[4] = {locPrimary, locSecondary, locAttack, locDefend};
  const struct
  {
    int myType;
    int myCode;
    float myScreen[2];
    KC_Vector3f myForward;
    bool myDrawn;
    int myMarker;
    float myPoint[2];
    float myRotation;
    int mySide;
  } locCases[] = {
    {0, 0, {0.4f, 0.6f}, {0, 0, 1}, true, locPrimary, {0.4f, 0.6f}, 0.0f, 0},
    // The marker at (10, 0, 20) from the origin looking down +z lies right of
    // forward; looking down -z it lies left.
    {0, -6, {0.7f, 0.2f}, {0, 0, 1}, true, locArrow, {0.7f, 1.0f}, 3.0f * locPi / 2.0f, 1},
    {0, -6, {0.7f, 0.2f}, {0, 0, -1}, true, locArrow, {0.7f, 1.0f}, locPi / 2.0f, 0},
    {0, -5, {0.3f, -0.2f}, {0, 0, 1}, true, locArrow, {0.3f, 0.0f}, 0.0f, 2},
    {0, -4, {0.3f, 1.3f}, {0, 0, 1}, true, locArrow, {0.3f, 1.0f}, locPi, 3},
    {2, -2, {-0.5f, 0.5f}, {0, 0, 1}, true, locArrow, {0.0f, 0.5f}, locPi / 2.0f, 0},
    {3, -3, {1.5f, 0.5f}, {0, 0, 1}, true, locArrow, {1.0f, 0.5f}, 3.0f * locPi / 2.0f, 1},
    {1, 0, {0.2f, 0.3f}, {0, 0, 1}, true, locSecondary, {0.2f, 0.3f}, 0.0f, 0},
    // A secondary objective shows only on screen; no projection shows nothing.
    {1, -2, {0.0f, 0.5f}, {0, 0, 1}, false, -1, {0, 0}, 0.0f, 0},
    {0, -1, {0.5f, 0.5f}, {0, 0, 1}, false, -1, {0, 0}, 0.0f, 0},
  };
  for (const auto& c : locCases)
  {
    myObjectives.reset(new SYP_Objectives(nullptr));
    ourObjectives = myObjectives.get();
    AddObjective(c.myType, SYP_Objectives::STATE_NEW);
    ourScene.myCode = c.myCode;
    ourScene.myScreen[0] = c.myScreen[0];
    ourScene.myScreen[1] = c.myScreen[1];
    ourScene.myForward = c.myForward;
    myHandler->Render();
    const auto& d = myHandler->GetDrawnIndicators();
    EXPECT_EQ(ourScene.myLastClamped, c.myType != 1) << "only secondary objectives use the plain projection";
    if (!c.myDrawn)
    {
      EXPECT_EQ(d.Count(), 0) << c.myType << " " << c.myCode;
      continue;
    }
    ASSERT_EQ(d.Count(), 1) << c.myType << " " << c.myCode;
    EXPECT_EQ(d[0].myMarker, c.myMarker) << c.myType << " " << c.myCode;
    EXPECT_NEAR(d[0].myPoint[0], c.myPoint[0], 1e-6f) << c.myType << " " << c.myCode;
    EXPECT_NEAR(d[0].myPoint[1], c.myPoint[1], 1e-6f) << c.myType << " " << c.myCode;
    EXPECT_NEAR(d[0].myRotation, c.myRotation, 1e-5f) << c.myType << " " << c.myCode;
    EXPECT_EQ(d[0].mySide, c.mySide) << c.myType << " " << c.myCode;
    EXPECT_EQ(d[0].myOnScreen, c.myCode == 0);
    // An edge arrow has the kind's marker beside it.
    if (c.myCode != 0)
    {
      EXPECT_EQ(d[0].mySecond, locKindMarker[c.myType]);
    }
  }
}

// The combat page's objective-arrow plate (128, 48, 768 x 480 of the 1024 x
// 768 layout: 0.125 to 0.875 across, 0.0625 to 0.6875 down) is the view the
// arrows keep to: a primary objective on screen but left of it gets the
// left edge's arrow on the plate's left side, one inside keeps its point.
TEST_F(SYP_UIHandlerTest, ObjectiveArrowsKeepToTheCombatPagesArrowPlate)
{
  ASSERT_NE(Make(myHudData), nullptr);
  const int locArrow = myDrawer->AddBitmap("hud/arrow.tga");
  const int locPrimary = myDrawer->AddBitmap("hud/primary.tga");
  ASSERT_TRUE(locArrow >= 0 && locPrimary >= 0);
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  KG_Gui* g = KG_Gui::CreateForManager("Combat", &locManager, 32);
  ASSERT_NE(g, nullptr);
  auto locAdd = [g](KG_Widget* w, float anX, float aY, float aWidth, float aHeight) {
    w->Init(anX, aY, aWidth, aHeight, false, nullptr, nullptr, nullptr, false);
    g->AddWidget(w);
  };
  for (const char* p : {"myText_CurrentAP", "myText_MaxAP", "myTextLabel_Penalty", "myText_TacticalAids",
                        "myText_DropShipTime", "MapTime"})
    locAdd(new KG_TextLabel(g, int(KC_Adler32Hash(p))), 0.0f, 0.0f, 8.0f, 8.0f);
  for (const char* p : {"myProgress_TacticalAidProgress", "myProgress_DropShipProgress"})
    locAdd(new KG_ProgressBar(g, int(KC_Adler32Hash(p))), 0.0f, 0.0f, 8.0f, 8.0f);
  for (const char* p : {"myPlate_PenaltyBG", "myButton_TacticalAids", "myPlate_DropShip", "myButton_Reinforcements",
                        "myEEPic"})
    locAdd(new KG_Widget(g, int(KC_Adler32Hash(p))), 0.0f, 0.0f, 8.0f, 8.0f);
  locAdd(new KG_Widget(g, int(KC_Adler32Hash("myPlate_ObjectiveArrowArea"))), 128.0f, 48.0f, 768.0f, 480.0f);
  locManager.AddGui(g);
  std::unique_ptr<SYP_CombatGuiHandler> locCombat(SYP_CombatGuiHandler::Create(&locManager, "Combat"));
  ASSERT_NE(locCombat, nullptr);
  {
    ZavDebugCapture locQuiet;  // no squad buttons on this page
    ASSERT_TRUE(locManager.ActivateGui(int(KC_Adler32Hash("Combat")), KG_NOTAGUI));
  }
  SYP_UIHandler::ourServices.myCombatViewRect = &SYP_CombatGuiHandler::GetCombatViewRect;
  AddObjective(SYP_Objectives::TYPE_PRIMARY, SYP_Objectives::STATE_NEW);
  ourScene.myCode = 0;
  ourScene.myForward = KC_Vector3f(0, 0, 1);
  ourScene.myScreen[0] = 0.05f;
  ourScene.myScreen[1] = 0.5f;
  myHandler->Render();
  {
    const auto& d = myHandler->GetDrawnIndicators();
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d[0].myMarker, locArrow);
    EXPECT_NEAR(d[0].myPoint[0], 0.125f, 1e-6f);
    EXPECT_NEAR(d[0].myPoint[1], 0.5f, 1e-6f);
    EXPECT_NEAR(d[0].myRotation, locPi / 2.0f, 1e-5f);
    EXPECT_EQ(d[0].mySide, 0);
    EXPECT_FALSE(d[0].myOnScreen);
  }
  ourScene.myScreen[0] = 0.5f;
  ourScene.myScreen[1] = 0.25f;
  myHandler->Render();
  {
    const auto& d = myHandler->GetDrawnIndicators();
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d[0].myMarker, locPrimary);
    EXPECT_NEAR(d[0].myPoint[0], 0.5f, 1e-6f);
    EXPECT_NEAR(d[0].myPoint[1], 0.25f, 1e-6f);
    EXPECT_TRUE(d[0].myOnScreen);
  }
  locManager.DeactivateGui(int(KC_Adler32Hash("Combat")));
  locCombat.reset();
}

// Only new and updated objectives are marked; finished ones are not.
TEST_F(SYP_UIHandlerTest, OnlyNewAndUpdatedObjectivesAreMarked)
{
  ASSERT_NE(Make(myHudData), nullptr);
  for (int s = SYP_Objectives::STATE_COMPLETED; s <= SYP_Objectives::STATE_UPDATED; ++s)
    AddObjective(SYP_Objectives::TYPE_PRIMARY, s);
  myHandler->Render();
  EXPECT_EQ(myHandler->GetDrawnIndicators().Count(), 2);
  // Turned off, the HUD draws no indicators and only the tangible UI.
  myHudFlags[0] = 0;
  const int locIcons = myHandler->GetUnitWorldIcons()->GetDrawCount();
  const int locTangible = myHandler->GetTangibleUI()->GetDrawCount();
  myHandler->Render();
  EXPECT_EQ(myHandler->GetDrawnIndicators().Count(), 0);
  EXPECT_EQ(myHandler->GetUnitWorldIcons()->GetDrawCount(), locIcons);
  EXPECT_EQ(myHandler->GetTangibleUI()->GetDrawCount(), locTangible + 1);
}

TEST_F(SYP_UIHandlerTest, TheMegaMapHidesUnitIconsAndBarAndACutsceneDrawsNothing)
{
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  AddObjective(SYP_Objectives::TYPE_PRIMARY, SYP_Objectives::STATE_NEW);
  h->Render();
  EXPECT_EQ(h->GetUnitWorldIcons()->GetDrawCount(), 1);
  EXPECT_EQ(h->GetUnitBar()->GetDrawCount(), 1);
  EXPECT_EQ(h->GetTangibleUI()->GetDrawCount(), 1);
  for (const bool locOpening : {false, true})
  {
    h->SetMegaMapOpen(!locOpening, locOpening);
    h->Render();
    EXPECT_EQ(h->GetUnitWorldIcons()->GetDrawCount(), 1);
    EXPECT_EQ(h->GetUnitBar()->GetDrawCount(), 1);
    EXPECT_EQ(h->GetDrawnIndicators().Count(), 1) << "objectives still show over the mega map";
  }
  EXPECT_EQ(h->GetTangibleUI()->GetDrawCount(), 3);
  h->SetMegaMapOpen(false, false);
  h->SetCutsceneMode(true);
  h->Render();
  EXPECT_EQ(h->GetUnitWorldIcons()->GetDrawCount(), 1);
  EXPECT_EQ(h->GetTangibleUI()->GetDrawCount(), 3);
  EXPECT_EQ(h->GetDrawnIndicators().Count(), 0);
}

// d = 4 x the mean destruction ratio, capped at 1, against the three
// thresholds; the animation plays only when the level changes.
TEST_F(SYP_UIHandlerTest, TheDestructionLevelPicksTheDominationAnimation)
{
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  const struct
  {
    float myRatio;
    int myLevel;
    const char* myAnimation;
  } locCases[] = {
    {0.0f, 0, "STND"},  {0.0625f, 0, "STND"}, {0.07f, 1, "WALK"}, {0.125f, 1, "WALK"},
    {0.13f, 2, "BACK"}, {0.1875f, 2, "BACK"}, {0.19f, 3, "READ"}, {0.3f, 3, "READ"},
    {1.0f, 3, "READ"},
  };
  for (const auto& c : locCases)
  {
    EXPECT_EQ(h->UpdateDominationLevel(c.myRatio), c.myLevel) << c.myRatio;
    EXPECT_EQ(h->GetDominationLevel(), c.myLevel) << c.myRatio;
    EXPECT_STREQ(SYP_UIHandler::GetDominationAnimation(c.myLevel), c.myAnimation) << c.myRatio;
  }
}

// The bar is drawn only over an active "Combat" page with the clock shown
// and the in-game menu closed; the pointer sits one pixel left of the split.
TEST_F(SYP_UIHandlerTest, TheDominationBarFollowsTheCombatPageTheClockAndTheMenu)
{
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  locManager.AddGui(new KG_Gui("Combat"));
  static float ourRatio = 0.0f;
  static float ourPointer = -1.0f;
  ourPointer = -1.0f;
  SYP_UIHandler::ourServices.myDestructionRatio = []() { return ourRatio; };
  SYP_UIHandler::ourServices.myDominationPosition = []() { return 0.5f; };
  SYP_UIHandler::ourServices.myMoveDominationPointer = [](float anX) { ourPointer = anX; };
  myHandler.reset(SYP_UIHandler::Create(&locManager, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        myHudFlags, nullptr, myHudData));
  SYP_UIHandler* h = myHandler.get();
  ASSERT_NE(h, nullptr);
  ourRatio = 0.3f;
  h->Render();
  EXPECT_EQ(h->GetDominationLevel(), -1) << "no combat page";
  EXPECT_EQ(ourPointer, -1.0f);
  ASSERT_TRUE(locManager.ActivateGui(int(KC_Adler32Hash("Combat")), 0));
  h->Render();
  EXPECT_EQ(h->GetDominationLevel(), 3);
  EXPECT_NEAR(ourPointer, 0.325f + (0.67f - 0.325f) * 0.5f - 1.0f / 1024.0f, 1e-6f);
  ourRatio = 0.1f; // d = 0.4: past 0.25 only
  h->Render();
  EXPECT_EQ(h->GetDominationLevel(), 1);
  ourRatio = 0.3f;
  myHudFlags[2] = 1; // the in-game menu is open
  h->Render();
  EXPECT_EQ(h->GetDominationLevel(), 1);
  myHudFlags[2] = 0;
  h->SetClockVisible(false);
  h->Render();
  EXPECT_EQ(h->GetDominationLevel(), 1);
  h->SetClockVisible(true);
  h->Render();
  EXPECT_EQ(h->GetDominationLevel(), 3);
  myHandler.reset();
}

// The letters come one per delay, the rest carried to the next frame; a
// new text with restart starts over; the same text keeps its count.
TEST_F(SYP_UIHandlerTest, TheIndicatorTextIsRevealedLetterByLetter)
{
  SYCO_Directory::Destroy();
  const std::string locData = sycotest::MakeGameData(myDir.Path(), locGuiRecord(0.1f));
  ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  sycotest::GameTime locTime(100.0f);
  KC_Str<KC_LocChar> locOut;
  h->RevealText(locOut, u"Hold the bridge", true);
  EXPECT_EQ(locOut.GetLength(), 0);
  const struct
  {
    float myTime;
    int myCount;
  } locSteps[] = {{100.25f, 2}, {100.33f, 3}, {100.45f, 4}, {110.0f, 15}};
  for (const auto& s : locSteps)
  {
    locTime.Set(s.myTime);
    h->RevealText(locOut, u"Hold the bridge", false);
    EXPECT_EQ(locOut.GetLength(), s.myCount) << s.myTime;
  }
  h->RevealText(locOut, u"Take the mill", true);
  EXPECT_EQ(locOut.GetLength(), 0);
  locTime.Set(110.15f);
  h->RevealText(locOut, u"Take the mill", false);
  EXPECT_EQ(locOut.GetLength(), 1);
  EXPECT_EQ(locOut.GetString()[0], KC_LocChar('T'));
}

TEST(SYP_UIHandlerLayout, TextBoxesLieBesideTheBox)
{
  const float b[4] = {0.4f, 0.4f, 0.5f, 0.6f};
  const struct
  {
    int mySide;
    float myRect[4];
  } locCases[] = {
    {0, {0.51f, 0.45f, 0.71f, 0.55f}}, {1, {0.19f, 0.45f, 0.39f, 0.55f}}, {2, {0.35f, 0.61f, 0.55f, 0.71f}},
    {3, {0.35f, 0.29f, 0.55f, 0.39f}}, {4, {0.36f, 0.46f, 0.56f, 0.56f}},
  };
  for (const auto& c : locCases)
  {
    float r[4];
    SYP_UIHandler::LayoutTextBox(b, 0.2f, 0.1f, c.mySide, 0.01f, r);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(r[k], c.myRect[k], 1e-6f) << c.mySide << " " << k;
  }
}

// The drop-zone information of a slot stands 20 above the ground at its
// side's start, forced highlighted with the player, the role, the seconds
// to the drop rounded up and the units about to drop; the slot lasts one
// frame and the mega map hides it.
TEST_F(SYP_UIHandlerTest, TheDropZoneInformationNamesThePlayerTheRoleTheTimeAndTheUnits)
{
  static float ourDropTime = 0.0f;
  SYP_UIHandler::ourServices.myDropZoneSlot = [](int aSlot, SYP_UIHandler::DropZoneSlot& o) {
    if (aSlot != 2)
      return false;
    o.myPosition = KC_Vector3f(100, 0, 200);
    o.myGroundHeight = 5.0f;
    o.myMarkerFile = "hud/attack.tga";
    o.myPlayerName = u"Ann";
    o.myRoleName = u"Sapper";
    o.myDropTime = ourDropTime;
    o.myUnitNames[0] = u"Tank";
    o.myUnitNames[1] = u"Jeep";
    o.myUnitCount = 2;
    return true;
  };
  sycotest::GameTime locTime(50.0f);
  ourDropTime = 52.2f;
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  const int locMarker = myDrawer->AddBitmap("hud/attack.tga");
  ourScene.myScreen[0] = 0.3f;
  ourScene.myScreen[1] = 0.4f;
  h->SetDropZoneInfoSlot(2);
  h->Render();
  ASSERT_EQ(h->GetDrawnIndicators().Count(), 1);
  const SYP_UIHandler::DrawnIndicator& d = h->GetDrawnIndicators()[0];
  EXPECT_EQ(d.myMarker, locMarker);
  EXPECT_TRUE(d.myHighlighted);
  EXPECT_TRUE(d.myOnScreen);
  EXPECT_EQ(d.mySide, 0);
  EXPECT_FLOAT_EQ(ourScene.myLastPoint.y, 25.0f);
  EXPECT_FALSE(ourScene.myLastClamped);
  EXPECT_TRUE(KC_Str<KC_LocChar>(h->GetRevealedText()) == u"Ann drops as Sapper\nDrop in 3 s\nTank\nJeep");
  // The slot is this frame's only.
  h->Render();
  EXPECT_EQ(h->GetDrawnIndicators().Count(), 0);
  h->SetMegaMapOpen(true, false);
  h->SetDropZoneInfoSlot(2);
  h->Render();
  EXPECT_EQ(h->GetDrawnIndicators().Count(), 0);
  h->SetMegaMapOpen(false, false);
  // After the drop only the names; a slot without a record shows nothing.
  locTime.Set(60.0f);
  h->SetDropZoneInfoSlot(2);
  h->Render();
  ASSERT_EQ(h->GetDrawnIndicators().Count(), 1);
  EXPECT_TRUE(KC_Str<KC_LocChar>(h->GetRevealedText()) == u"Ann drops as Sapper");
  h->SetDropZoneInfoSlot(3);
  h->Render();
  EXPECT_EQ(h->GetDrawnIndicators().Count(), 0);
}

// Texts from data fill only the conversions they are given values for: a
// stray or unknown conversion is shown as written, never read from nowhere.
TEST(SYP_UIHandlerFormat, DataTextsFillOnlyTheirOwnValues)
{
  const KC_LocChar* const locTexts[2] = {u"Ann", u"Sapper"};
  const int locNumbers[1] = {7};
  const struct
  {
    const KC_LocChar* myFormat;
    int myTexts;
    int myNumbers;
    const KC_LocChar* myWanted;
  } locCases[] = {
    {u"%s drops as %s", 2, 0, u"Ann drops as Sapper"},
    {u"%s %s %s", 2, 0, u"Ann Sapper %s"},
    {u"in %d s, 100%%", 0, 1, u"in 7 s, 100%"},
    {u"%d %d", 0, 1, u"7 %d"},
    {u"%n%x%08.3f %", 2, 1, u"%n%x%08.3f %"},
    {u"%s", 0, 0, u"%s"},
  };
  for (const auto& c : locCases)
  {
    KC_Str<KC_LocChar> locOut;
    SYP_UIHandler::FormatDataText(locOut, c.myFormat, locTexts, c.myTexts, locNumbers, c.myNumbers);
    EXPECT_TRUE(locOut == c.myWanted) << c.myTexts << " " << c.myNumbers << " " << locOut.GetLength();
  }
}

// ---- Screen messages ---------------------------------------------------------------------------

TEST_F(SYP_UIHandlerTest, TheConsoleCommandPostsTypeEightForTenSeconds)
{
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  KC_String locReply;
  ASSERT_TRUE(SY3D_Console::RunCommand("PostScreenMessage", "hi", &locReply));
  ASSERT_EQ(h->GetScreenMessages().Count(), 1);
  const SYP_UIHandler::ScreenMessage& m = h->GetScreenMessages()[0];
  EXPECT_TRUE(m.myText == u"hi");
  EXPECT_EQ(m.myType, 8);
  EXPECT_EQ(m.mySeconds, 10.0f);
  // With the game-events output connected the messages go there.
  static std::vector<int> ourTypes;
  ourTypes.clear();
  SYP_UIHandler::ourServices.myPostGameEvent = [](const KC_LocChar*, int aType, float) { ourTypes.push_back(aType); };
  h->PostScreenMessage(u"formation", 1, 10.0f);
  EXPECT_EQ(ourTypes, std::vector<int>{1});
  EXPECT_EQ(h->GetScreenMessages().Count(), 1);
  // The command leaves with the HUD.
  myHandler.reset();
  EXPECT_FALSE(SY3D_Console::RunCommand("PostScreenMessage", "late", &locReply));
  SY3D_Console::Destroy();
}

// ---- Persistence -------------------------------------------------------------------------------

// The payload goes into the save by unit type; a damaged save (an entry out
// of order or past the payload's room, an unknown type) is refused with a
// logged error and nothing of it is kept.
TEST(SYP_UIHandlerPayload, ThePayloadSurvivesASaveAndDamagedEntriesAreRefused)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  SYCO_UnitType* locTank = f.Type("tank");
  SYCO_UnitType* locJeep = f.Type("jeep");
  ASSERT_TRUE(locTank && locJeep);
  const std::string locPath = f.myDir.File("hud.sav");
  uint32_t locKey = 0;
  {
    SYP_UIHandler h(nullptr, f.myTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    h.AddToPayload(locTank);
    h.AddToPayload(locJeep);
    h.AddToPayload(locTank);
    h.SetHasSetDZFlag(true);
    locKey = h.GetKey();
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("hud.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("hud.sav", locFile));
    SYP_UIHandler h(nullptr, f.myTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
    EXPECT_EQ(h.GetKey(), locKey);
    ASSERT_EQ(h.GetPayload().Count(), 3);
    EXPECT_EQ(h.GetPayload()[0], locTank);
    EXPECT_EQ(h.GetPayload()[1], locJeep);
    EXPECT_EQ(h.GetPayload()[2], locTank);
    EXPECT_TRUE(h.GetHasSetDZFlag());
  }

  SYP_UIHandler h(nullptr, f.myTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  auto locEntry = [](uint32_t aKey, uint32_t aType) {
    auto m = std::make_unique<SYCO_PersistentDynamicMember>("SYCO_UnitType", aKey);
    m->AddParameter("type", unsigned(aType));
    return m;
  };
  ZavDebugCapture locLog;
  EXPECT_FALSE(h.CreateDynamicMember(*locEntry(1, KC_Adler32Hash("nosuchunit"))));
  EXPECT_EQ(locLog.CountErrors("names no known unit type"), 1);
  EXPECT_FALSE(h.CreateDynamicMember(*locEntry(1000000, locTank->GetNameHash())));
  EXPECT_FALSE(h.CreateDynamicMember(*locEntry(0, locTank->GetNameHash())));
  EXPECT_EQ(locLog.CountErrors("out of order"), 2);
  EXPECT_FALSE(h.CreateDynamicMember(SYCO_PersistentDynamicMember("SYCO_UnitType", 1)));
  EXPECT_EQ(h.GetPayload().Count(), 0);
  EXPECT_FALSE(h.CreateDynamicMember(SYCO_PersistentDynamicMember("SYP_Group", 1))) << "not a payload entry";
  for (uint32_t k = 1; k <= SYP_UIHandler::MAX_PAYLOAD; ++k)
    ASSERT_TRUE(h.CreateDynamicMember(*locEntry(k, locJeep->GetNameHash()))) << k;
  EXPECT_FALSE(h.CreateDynamicMember(*locEntry(SYP_UIHandler::MAX_PAYLOAD + 1, locJeep->GetNameHash())));
  EXPECT_EQ(locLog.CountErrors("out of order or past"), 3);
  EXPECT_EQ(h.GetPayload().Count(), int(SYP_UIHandler::MAX_PAYLOAD));
}

namespace
{
  // A saved objective record as the objectives write it, with aMarkers
  // marker slots (ten in a sound save).
  std::unique_ptr<SYCO_PersistentDynamicMember> SavedObjective(uint32_t aKey, uint32_t anId, int aMarkers)
  {
    auto m = std::make_unique<SYCO_PersistentDynamicMember>("SYP_ObjectivesPersister_objective", aKey);
    m->AddParameter("hashedName", unsigned(anId));
    m->AddParameter("objectiveType", int(SYP_Objectives::TYPE_PRIMARY));
    m->AddParameter("objectiveState", int(SYP_Objectives::STATE_NEW));
    m->AddParameter("hasNoPosFlag", 0);
    m->AddParameter("myCounter", 1);
    m->AddParameter("myTotalCount", 3);
    for (int k = 0; k < aMarkers; ++k)
    {
      m->AddParameter(("visUnitId" + std::to_string(k)).c_str(), k == 0 ? 7 : -1);
      for (const char* a : {"X", "Y", "Z"})
        m->AddParameter(("visPos" + std::string(a) + std::to_string(k)).c_str(), k == 0 ? 2.5f : -1.0f);
    }
    return m;
  }

  void CopyMember(SYCO_PersistenceDatabaseWriteLump& aLump, const SYCO_PersistentDynamicMember& aMember)
  {
    SYCO_PersistentDynamicMember* locOut = aLump.PersistDynamicMember(aMember.myTypeName.GetString(), aMember.myKey);
    ASSERT_NE(locOut, nullptr);
    for (const SYCO_PersistentDynamicMember::Parameter* p : aMember.myParameters)
      locOut->AddParameter(p->myName.GetString(), p->myValue.GetString());
  }

  // Objectives whose save holds one objective with an eleventh marker slot.
  class ElevenMarkerObjectives : public SYP_Objectives
  {
  public:
    using SYP_Objectives::SYP_Objectives;
    bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override
    {
      CopyMember(aLump, *SavedObjective(1, 77, SYP_Objectives::MAX_MARKERS + 1));
      SYCO_PersistentDynamicMember* p = aLump.PersistDynamicMember("SYP_ObjectivesPersister_pointers", 1);
      p->AddParameter("lastEvent", 0);
      p->AddParameter("currentEvent", 0);
      return true;
    }
  };

  // A HUD whose save numbers its third payload entry 1000000.
  class MillionPayloadHud : public SYP_UIHandler
  {
  public:
    MillionPayloadHud(SYCO_UnitTypeSet* someTypes, uint32_t aTankHash)
      : SYP_UIHandler(nullptr, someTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        myTankHash(aTankHash)
    {
    }
    bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override
    {
      for (uint32_t k : {1u, 2u, 1000000u})
        aLump.PersistDynamicMember("SYCO_UnitType", k)->AddParameter("type", unsigned(myTankHash));
      return true;
    }
    uint32_t myTankHash;
  };

  bool SaveTo(const std::string& aPath)
  {
    KF_File locFile;
    return locFile.Open(aPath.c_str(), KF_File::OPEN_WRITE) && SYCO_PersistenceManager::Save("hud.sav", locFile) &&
           locFile.Close();
  }

  std::string FileBytes(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  }
}

// One save damaged twice (an objective with an eleventh marker slot, a
// payload entry numbered 1000000): whichever object meets its fault first
// fails the load with its one error; nothing of either object is restored
// and the other fault is never read.
TEST(SYP_UIHandlerPayload, ASaveDamagedTwiceFailsTheLoadWithOneErrorAndRestoresNothing)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  SYCO_UnitType* locTank = f.Type("tank");
  ASSERT_NE(locTank, nullptr);
  const std::string locPath = f.myDir.File("damaged.sav");
  {
    ElevenMarkerObjectives o(&f.myMission);
    MillionPayloadHud h(f.myTypes, locTank->GetNameHash());
    h.SetHasSetDZFlag(true);
    ASSERT_TRUE(SaveTo(locPath));
  }
  struct Case
  {
    bool myObjectivesFirst;  // the client player's order: its objectives, then its HUD
    const char* myError;
  } locCases[] = {
    {true, "has marker slot 10 past the 10 slots"},
    {false, "payload entry 1000000 out of order"},
  };
  for (const Case& c : locCases)
  {
    ZavDebugCapture locLog;
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("damaged.sav", locFile));
    std::unique_ptr<SYP_Objectives> o;
    std::unique_ptr<SYP_UIHandler> h;
    if (c.myObjectivesFirst)
      o = std::make_unique<SYP_Objectives>(&f.myMission, 1);
    h = std::make_unique<SYP_UIHandler>(nullptr, f.myTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
    if (!c.myObjectivesFirst)
      o = std::make_unique<SYP_Objectives>(&f.myMission, 1);
    EXPECT_FALSE(SYCO_PersistenceManager::FinishLoad()) << c.myError;
    const std::vector<std::string> locErrors = locLog.Errors();
    ASSERT_EQ(locErrors.size(), 1u) << c.myError << ": " << (locErrors.empty() ? "" : locErrors.back());
    EXPECT_NE(locErrors[0].find(c.myError), std::string::npos) << locErrors[0];
    EXPECT_EQ(o->GetNumObjectives(), 0) << c.myError;
    EXPECT_EQ(h->GetPayload().Count(), 0) << c.myError;
    EXPECT_FALSE(h->GetHasSetDZFlag()) << c.myError;
  }
  // The next load starts sound.
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("damaged.sav", locFile));
    EXPECT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
}

// A sound save read back and written again gives the same bytes: the HUD's
// payload and drop-zone flag and the objectives with their markers.
TEST(SYP_UIHandlerPayload, ASoundSaveWrittenAgainAfterItsLoadIsByteEqual)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  SYCO_UnitType* locTank = f.Type("tank");
  SYCO_UnitType* locJeep = f.Type("jeep");
  ASSERT_TRUE(locTank && locJeep);
  const std::string locFirst = f.myDir.File("first.sav");
  const std::string locSecond = f.myDir.File("second.sav");
  {
    SYP_Objectives o(&f.myMission);
    // The fixture's mission has no objective lists: the records keep their
    // state without texts (logged).
    ASSERT_TRUE(o.CreateDynamicMember(*SavedObjective(1, 77, SYP_Objectives::MAX_MARKERS)));
    ASSERT_TRUE(o.CreateDynamicMember(*SavedObjective(2, 78, SYP_Objectives::MAX_MARKERS)));
    SYCO_PersistentDynamicMember locPointers("SYP_ObjectivesPersister_pointers", 1);
    locPointers.AddParameter("lastEvent", 1);
    locPointers.AddParameter("currentEvent", 0);
    ASSERT_TRUE(o.CreateDynamicMember(locPointers));
    SYP_UIHandler h(nullptr, f.myTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    h.AddToPayload(locTank);
    h.AddToPayload(locJeep);
    h.AddToPayload(locTank);
    h.SetHasSetDZFlag(true);
    ASSERT_TRUE(SaveTo(locFirst));
  }
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locFirst.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("first.sav", locFile));
    SYP_Objectives o(&f.myMission, 1);
    SYP_UIHandler h(nullptr, f.myTypes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
    ASSERT_EQ(o.GetNumObjectives(), 2);
    EXPECT_EQ(o.GetObjective(1)->myId, 78u);
    EXPECT_EQ(o.GetObjective(0)->GetMarkerUnit(0), 7);
    EXPECT_EQ(o.GetObjective(0)->GetMarkerPosition(0).y, 2.5f);
    ASSERT_EQ(h.GetPayload().Count(), 3);
    EXPECT_EQ(h.GetPayload()[1], locJeep);
    EXPECT_TRUE(h.GetHasSetDZFlag());
    ASSERT_TRUE(SaveTo(locSecond));
  }
  const std::string a = FileBytes(locFirst), b = FileBytes(locSecond);
  EXPECT_GT(a.size(), 0u);
  EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " bytes";
}

namespace
{
  int ourGroundCasts = 0;
  bool CountGroundCast(float, float, float (&anOut)[3], bool& aDownwardFlag)
  {
    ++ourGroundCasts;
    anOut[0] = anOut[1] = anOut[2] = 0.0f;
    aDownwardFlag = false;
    return false;
  }
}

// The page switch runs the tangible UI's frame while the world takes input;
// a page that took the mouse skips it, and without world input only the
// drop-zone modes run while the tangible UI lets go of the mouse.
TEST_F(SYP_UIHandlerTest, ThePageSwitchRunsTheTangibleUiFrameWhileTheWorldTakesInput)
{
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  SYP_TangibleUI* t = h->GetTangibleUI();
  ASSERT_NE(t, nullptr);
  const SYP_TangibleUI::Services locOld = SYP_TangibleUI::ourServices;
  SYP_TangibleUI::ourServices.myCastGround = &CountGroundCast;
  ourGroundCasts = 0;

  EXPECT_TRUE(h->UpdateGuiSwitch());
  EXPECT_EQ(ourGroundCasts, 1);

  h->SetHudHasMouse();
  h->UpdateGuiSwitch();
  EXPECT_EQ(ourGroundCasts, 1);
  EXPECT_FALSE(h->GetGuiTookInput());
  h->UpdateGuiSwitch();
  EXPECT_EQ(ourGroundCasts, 2);

  h->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_MESSAGEBOX);
  t->SetBusy(true);
  h->UpdateGuiSwitch();
  EXPECT_EQ(ourGroundCasts, 2);
  EXPECT_FALSE(t->IsBusy());

  h->SetOrderMode(SYP_TangibleUI::MODE_SET_DROPZONE);
  h->UpdateGuiSwitch();
  EXPECT_EQ(ourGroundCasts, 3);
  SYP_TangibleUI::ourServices = locOld;
}

// The camera's warning near the playfield's edge shows the tangible UI's
// playable-area border from 0.2 s ago until 1 s from now (no fade here: the
// border is full while it shows and gone after).
TEST_F(SYP_UIHandlerTest, TheBorderWarningShowsThePlayfieldBorderForOneSecond)
{
  SYP_UIHandler* h = Make(myHudData);
  ASSERT_NE(h, nullptr);
  SYP_TangibleUI* t = h->GetTangibleUI();
  ASSERT_NE(t, nullptr);
  KI_Time::ourCurrentTime = 50.0f;
  EXPECT_EQ(t->GetPlayfieldBorderAlpha(50.0f), 0);
  h->FlashMapBorderWarning();
  EXPECT_EQ(h->GetMapBorderWarnings(), 1);
  EXPECT_TRUE(t->IsPlayfieldFeedbackActive());
  EXPECT_EQ(t->GetPlayfieldBorderAlpha(50.0f), 255);
  EXPECT_EQ(t->GetPlayfieldBorderAlpha(50.9f), 255);
  // The first frame past the end ends the feedback; the next shows nothing.
  t->GetPlayfieldBorderAlpha(51.05f);
  EXPECT_FALSE(t->IsPlayfieldFeedbackActive());
  EXPECT_EQ(t->GetPlayfieldBorderAlpha(51.1f), 0);
}

// ---- The frame on the gl33 device ----------------------------------------------------------------

// The controller's own drawing of a frame on the Direct3D 10 renderer over
// the OpenGL 3.3 device, off-screen through EGL, 1024 x 768: three objective
// markers at their projected points, the one under the cursor in its
// mouse-over bitmap. Pillow draws the frame from the marker rules
// (syp_uihandler_frame.py); numpy compares.
TEST_F(SYP_UIHandlerTest, Gl33ObjectiveMarkersLieOnTheirPointsAndTheHoveredOneShowsItsMouseOverBitmap)
{
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  // Bitmaps of their own colours (the others stay white).
  const struct
  {
    const char* myName;
    uint32_t myColour;
  } locColours[] = {{"primary", 0xFFFF0000u}, {"primary_over", 0xFF0000FFu}, {"secondary", 0xFF00FF00u}};
  for (const auto& c : locColours)
    ASSERT_TRUE(KR_WriteTga(myDir.File(std::string("hud/") + c.myName + ".tga"), 32, 16, 32,
                            std::vector<uint32_t>(32 * 16, c.myColour)));
  // The drawer's line and plain surfaces.
  std::filesystem::create_directories(myDir.File("ui/skins"));
  std::filesystem::copy_file(
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../../framework/kgui/data/ui/skins/line.tga")
      .lexically_normal(),
    myDir.File("ui/skins/line.tga"));
  std::filesystem::create_directories(myDir.File("surfaces/textures"));
  ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/textures/white.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  // The test renderer makes way for the device.
  KG_GuiDrawer::Destroy();
  myRender.reset();
  KR_Surface::InstallHooks();
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(1024, 768);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = myDir.File("hud.bmp");
  {
    ZavDebugCapture locQuiet; // no mission names them
    ASSERT_TRUE(myObjectives->CreateDynamicMember(*locObjective(1, 0, 3, KC_Vector3f(30, 0, 40))));
    ASSERT_TRUE(myObjectives->CreateDynamicMember(*locObjective(2, 1, 3, KC_Vector3f(70, 0, 60))));
    ASSERT_TRUE(myObjectives->CreateDynamicMember(*locObjective(3, 0, 4, KC_Vector3f(55, 0, 25))));
  }
  ZavDebugCapture locCapture;
  {
    KG_GuiDrawer* d = KG_GuiDrawer::CreateBare();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->SetUp());
    ASSERT_TRUE(KR_WriteTga(myDir.File("skin.tga"), 8, 8, 32, std::vector<uint32_t>(64, 0xFFFFFFFFu)));
    ASSERT_TRUE(d->SetSkinTexture("skin.tga"));
    SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
    // A top-down view: (x, z) / 100 on the screen.
    s.myProject = [](const KC_Vector3f& aPoint, bool, float (&anOut)[2]) {
      anOut[0] = aPoint.x / 100.0f;
      anOut[1] = aPoint.z / 100.0f;
      return 0;
    };
    s.myCursor = [](float* anX, float* aY) {
      *anX = 0.3f;
      *aY = 0.4f;
    };
    SYP_UIHandler* h = Make(myHudData);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      h->Render();
      d->Render();
      EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
    }
    locRender->EndDraw();
    EXPECT_EQ(h->GetDrawnIndicators().Count(), 3);
    myHandler.reset();
    KG_GuiDrawer::Destroy();
  }
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  // The fixture's HUD data names no building selection model: that one
  // data error is expected; the drawing itself reports none.
  std::vector<std::string> locErrors;
  for (const std::string& e : locCapture.Errors())
    if (e.find("No filename set for building select marker model") == std::string::npos)
      locErrors.push_back(e);
  EXPECT_TRUE(locErrors.empty()) << ::testing::PrintToString(locErrors);
  const std::string locScript =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "syp_uihandler_frame.py").string();
  const std::string locOut =
    KR_RunPython("FILE = '" + locShot + "'\nEXPECTED = '" + myDir.File("expected.png") + "'\nexec(open('" +
                 locScript + "').read())\n");
  EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut;
}
