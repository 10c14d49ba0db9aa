// Selection overlays on the GUI drawer's queue over the device-less 1024 x
// 768 renderer: the health bar's pixel sizes (a 0-pixel size drawn one
// pixel), no bar for a maximum health of 0 or behind the hill map's hill,
// the request text shown a hundred characters a second, the merged outline
// of infantry squads, the passenger marker sizes and box, the bars of all
// units and of the team, selection rings and boxes, experience icons and the
// request icons of many units sharing one hover, the unit icons of own,
// selected and hovered units and the generic marker of the others.
#include "syp_unitselection.h"

#include "kc_imagefactory.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "sy3d_console.h"
#include "sy3d_rep.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "syco_unittype.h"
#include "syp_clientlayer.h"
#include "syp_container.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "syp_visualrep.h"
#include "kc_stringutils.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"
#include "zavo_collisionobject.h"
#include "zavo_collisionobject_instance.h"
#include "zavp_clientunitfixture.h"
#include "zavp_root.h"
#include "zavp_tangibleui.h"
#include "zav_debugcapture.h"
#include "zavp_visualconfig.h"
#include "zavp_visualfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The test's camera: straight down the -z axis from (500, 50, -400); the
  // screen point of a world point is its x and y over the plane z = 0,
  // 1000 units across, y growing downward.
  bool locProject(const KC_Vector3f& aPosition, float& anX, float& aY, float& aDepth)
  {
    anX = aPosition.x / 1000.0f;
    aY = 1.0f - aPosition.y / 100.0f;
    aDepth = aPosition.z + 400.0f;
    return anX >= 0.0f && anX <= 1.0f && aY >= 0.0f && aY <= 1.0f;
  }
  KC_Vector3f ourCamera(500.0f, 50.0f, -400.0f);
  bool locCamera(KC_Vector3f& anOut)
  {
    anOut = ourCamera;
    return true;
  }

  // An infantry type without health.
  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myTypes = "\tUnitType scarecrow\n\t{\n\t\tmyType INFANTRY\n\t\tmyHealth 0\n\t\tmyRadius 1\n"
                "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
                "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
    return e;
  }

  // The device-less renderer as the process's renderer.
  struct OverlayRender : KR_TestRender
  {
    OverlayRender() { ourInstance = this; }
    ~OverlayRender() override
    {
      if (ourInstance == this)
        ourInstance = nullptr;
    }
  };

  class SYP_OverlayTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The expected values are worked out rounding to nearest; a renderer
      // made by an earlier test of the program leaves truncation behind.
      myRounding = fegetround();
      fesetround(FE_TONEAREST);
      ASSERT_TRUE(f.IsReady());
      myRender.reset(new OverlayRender);
      myRender->Settings().myWidth = 1024;
      myRender->Settings().myHeight = 768;
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      ASSERT_FLOAT_EQ(myDrawer->GetScreenWidthF(), 1024.0f);
      {
        // No skin texture here: the prefabs are kept all the same.
        ZavAssertCatcher locCatcher;
        ASSERT_TRUE(myDrawer->AddPrefab(1, 0, 0, 64, 32, 8, 4, 56, 28));
        ASSERT_TRUE(myDrawer->AddPrefab(2, 0, 0, 64, 32, 8, 4, 56, 28));
      }
      SYP_UnitSelection::ourOverlayHooks = {locProject, locCamera, nullptr, nullptr};
      mySelection.reset(new SYP_UnitSelection);
    }
    void TearDown() override
    {
      SYP_UnitSelection::ourOverlayHooks = {nullptr, nullptr, nullptr, nullptr};
      SYP_UnitSelection::ourOverlayMap = nullptr;
      SYP_UnitSelection::ourHealthBarWidth = 0.03f;
      SYP_UnitSelection::ourHealthBarHeight = 0.009f;
      mySelection.reset();
      KG_GuiDrawer::Destroy();
      myRender.reset();
      fesetround(myRounding);
    }

    const KC_GrowingArray<KG_CacheData>& Queue() const { return myDrawer->GetQueue(); }

    int myRounding = FE_TONEAREST;
    ZAVP_ClientUnitFixture f{locExtras()};
    std::unique_ptr<OverlayRender> myRender;
    KG_GuiDrawer* myDrawer = nullptr;
    std::unique_ptr<SYP_UnitSelection> mySelection;
  };
}

namespace
{
  // Puts a test model under a unit's visual representation.
  struct OverlayVisualRepAccess : SYP_VisualRep
  {
    static void SetModel(SYP_VisualRep& aRep, SY3D_Rep* aModel) { aRep.*(&OverlayVisualRepAccess::myModel) = aModel; }
  };
}

TEST_F(SYP_OverlayTest, WhileItsModelFadesAUnitsHealthBarTakesTheModelsAlpha)
{
  // The unit gets its own model back before the end.
  SY3D_Rep locModel;
  locModel.myMainObject = new KR_MainObject();
  SYP_Unit* t = f.Make(5, "tank", 512.0f, 300.0f, 40);
  ASSERT_NE(t, nullptr);
  t->SetHealth(150, 0, false);
  ASSERT_NE(t->GetVisualRep(), nullptr);
  SY3D_Rep* locSaved = t->GetVisualRep()->GetModel();
  OverlayVisualRepAccess::SetModel(*t->GetVisualRep(), &locModel);
  auto locAlphas = [&](uint32_t& aBack, uint32_t& aFill) {
    myDrawer->DiscardQueued();
    if (!mySelection->DrawHealthBar(myDrawer, 0, 1, *t, nullptr) || Queue().Count() != 2)
      return false;
    aBack = Queue()[0].myColor;
    aFill = Queue()[1].myColor >> 24;
    return true;
  };
  uint32_t locBack = 0, locFill = 0;
  // No fade running: half alpha for a unit that is not selected, whatever
  // the model's own alpha.
  locModel.SetAlpha(100);
  ASSERT_TRUE(locAlphas(locBack, locFill));
  EXPECT_EQ(locBack, 0x80FFFFFFu);
  EXPECT_EQ(locFill, 0x80u);
  // Fading out, and selected or not: the model's alpha on both parts.
  locModel.FadeOut(2.0f, false);
  ASSERT_TRUE(locAlphas(locBack, locFill));
  EXPECT_EQ(locBack, 0x64FFFFFFu);
  EXPECT_EQ(locFill, 0x64u);
  ASSERT_GE(f.mySquads->AddUnit(*t), 0);
  ASSERT_TRUE(mySelection->SelectSquad(f.mySquads->FindSquad(40), false, false));
  locModel.SetAlpha(30);
  ASSERT_TRUE(locAlphas(locBack, locFill));
  EXPECT_EQ(locBack, 0x1EFFFFFFu);
  EXPECT_EQ(locFill, 0x1Eu);
  // Fading in runs the same way; once it has ended the bar is its own again.
  locModel.FadeIn(1.0f);
  ASSERT_TRUE(locAlphas(locBack, locFill));
  EXPECT_EQ(locFill, 0x1Eu);
  locModel.myFadeSpeed = 0.0f;
  ASSERT_TRUE(locAlphas(locBack, locFill));
  EXPECT_EQ(locBack, 0xFFFFFFFFu);
  EXPECT_EQ(locFill, 0xFFu);
  myDrawer->DiscardQueued();
  mySelection->ClearSelection(true);
  OverlayVisualRepAccess::SetModel(*t->GetVisualRep(), locSaved);
}

TEST_F(SYP_OverlayTest, HealthBarsAreSnappedToPixelsAndAtLeastOnePixelLarge)
{
  // A tank at x 512 with 150 of 200 health; its bar anchor is 4.4 up:
  // screen (0.512, 0.956).
  SYP_Unit* t = f.Make(5, "tank", 512.0f, 300.0f);
  ASSERT_NE(t, nullptr);
  t->SetHealth(150, 0, false);
  ASSERT_TRUE(mySelection->DrawHealthBar(myDrawer, 0, 1, *t, nullptr));
  ASSERT_EQ(Queue().Count(), 2);
  // 0.03 x 1024 = 30.72 -> 30 pixels; 0.009 x 768 = 6.912 -> 6 pixels; the
  // point snaps to pixel 524 across (0.512 x 1024 = 524.288) and 734 down
  // (0.956 x 768 = 734.208).
  const float w = 30.0f / 1024.0f, h = 6.0f / 768.0f;
  const float x = 524.0f / 1024.0f, y = 734.0f / 768.0f;
  const KG_CacheData& locBack = Queue()[0];
  EXPECT_EQ(locBack.myPrefabId, 1);
  EXPECT_NEAR(locBack.myRect[0], x - w / 2, 1e-6f);
  EXPECT_NEAR(locBack.myRect[2], x + w / 2, 1e-6f);
  EXPECT_NEAR(locBack.myRect[1], y - h - 0.006f, 1e-6f);
  EXPECT_NEAR(locBack.myRect[3], y - 0.006f, 1e-6f);
  // Not selected: half alpha; the background is white.
  EXPECT_EQ(locBack.myColor, 0x80FFFFFFu);
  const KG_CacheData& locFill = Queue()[1];
  EXPECT_EQ(locFill.myPrefabId, 0);
  EXPECT_NEAR(locFill.myRect[2] - locFill.myRect[0], w * 0.75f, 1e-6f);
  EXPECT_EQ(locFill.myColor >> 24, 0x80u);

  // Sizes below a pixel: one pixel each way.
  myDrawer->DiscardQueued();
  SYP_UnitSelection::ourHealthBarWidth = 0.0004f;
  SYP_UnitSelection::ourHealthBarHeight = 0.0005f;
  ASSERT_TRUE(mySelection->DrawHealthBar(myDrawer, 0, 1, *t, nullptr));
  ASSERT_GE(Queue().Count(), 1);
  EXPECT_NEAR(Queue()[0].myRect[2] - Queue()[0].myRect[0], 1.0f / 1024.0f, 1e-7f);
  EXPECT_NEAR(Queue()[0].myRect[3] - Queue()[0].myRect[1], 1.0f / 768.0f, 1e-7f);

  // No health left: the background only.
  myDrawer->DiscardQueued();
  t->SetHealth(0, 0, false);
  ASSERT_TRUE(mySelection->DrawHealthBar(myDrawer, 0, 1, *t, nullptr));
  EXPECT_EQ(Queue().Count(), 1);
  EXPECT_FLOAT_EQ(SYP_UnitSelection::SnapToPixels(nullptr, 0.5f, true, false), 0.0f);
}

TEST_F(SYP_OverlayTest, NoBarForAMaximumOfZeroOffTheScreenOrBehindTheHill)
{
  // Off the screen (x beyond 1000): no bar.
  SYP_Unit* locFar = f.Make(6, "tank", 1500.0f, 300.0f);
  ASSERT_NE(locFar, nullptr);
  EXPECT_FALSE(mySelection->DrawHealthBar(myDrawer, 0, 1, *locFar, nullptr));

  // An infantry squad whose members' total maximum health is 0: no bar at
  // the squad's anchor; a rifleman squad there gets its bar.
  SYP_Unit* r = f.Make(7, "scarecrow", 400.0f, 300.0f, 4);
  SYP_Unit* q = f.Make(12, "rifleman", 420.0f, 300.0f, 5);
  ASSERT_TRUE(r && q);
  ASSERT_GE(f.mySquads->AddUnit(*r), 0);
  ASSERT_GE(f.mySquads->AddUnit(*q), 0);
  ASSERT_FLOAT_EQ(f.mySquads->FindSquad(4)->GetMaxHealth(), 0.0f);
  const KC_Vector3f locAnchor(400.0f, 4.6f, 300.0f);
  EXPECT_FALSE(mySelection->DrawHealthBar(myDrawer, 0, 1, *r, &locAnchor));
  EXPECT_EQ(Queue().Count(), 0);
  EXPECT_TRUE(mySelection->DrawHealthBar(myDrawer, 0, 1, *q, &locAnchor));
  EXPECT_EQ(Queue().Count(), 2);
  myDrawer->DiscardQueued();

  // The hill map: a hill of 100 units at the map's centre (768, 768); the
  // camera low on one side, a unit on the other side, one in the open.
  ZavTempDir locDir;
  const std::string locFile = locDir.File("hill.raw");
  {
    std::vector<uint8_t> locBytes(513 * 513 * 2);
    for (int z = 0; z < 513; ++z)
      for (int x = 0; x < 513; ++x)
      {
        const float dx = (x - 256) * 3.0f, dz = (z - 256) * 3.0f;
        const float v = 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
        const uint16_t locHeight = (uint16_t)std::lround(v * 512.0f);
        locBytes[(z * 513 + x) * 2] = (uint8_t)(locHeight & 0xFF);
        locBytes[(z * 513 + x) * 2 + 1] = (uint8_t)(locHeight >> 8);
      }
    std::ofstream(locFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
  }
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locFile.c_str()));
  SYP_UnitSelection::ourOverlayMap = &locMap;
  ourCamera = KC_Vector3f(768.0f, 30.0f, 300.0f);
  SYP_Unit* locBehind = f.Make(8, "tank", 768.0f, 1236.0f);
  SYP_Unit* locOpen = f.Make(9, "tank", 300.0f, 300.0f);
  ASSERT_TRUE(locBehind && locOpen);
  locBehind->Frame(KC_Vector3f(768.0f, locMap.GetY(768.0f, 1236.0f), 1236.0f), 0, 0, 0, 0, 0, nullptr);
  locOpen->Frame(KC_Vector3f(300.0f, locMap.GetY(300.0f, 300.0f), 300.0f), 0, 0, 0, 0, 0, nullptr);
  KC_Vector3f locBehindAnchor = *locBehind->GetPosition();
  locBehindAnchor.y += 4.4f;
  EXPECT_TRUE(SYP_UnitSelection::IsHiddenByTerrain(locBehindAnchor));
  EXPECT_FALSE(mySelection->DrawHealthBar(myDrawer, 0, 1, *locBehind, nullptr));
  EXPECT_EQ(Queue().Count(), 0);
  EXPECT_TRUE(mySelection->DrawHealthBar(myDrawer, 0, 1, *locOpen, nullptr));
  EXPECT_EQ(Queue().Count(), 2);
  ourCamera = KC_Vector3f(500.0f, 50.0f, -400.0f);
}

TEST_F(SYP_OverlayTest, AHoveredRequestShowsAHundredCharactersASecond)
{
  SYP_Unit* t = f.Make(5, "tank", 512.0f, 300.0f);
  ASSERT_NE(t, nullptr);
  const std::string locText(60, 'r');
  SYP_UnitSelection::RequestIcon locRequest{3, 41, 9, false, -1, 1.0f, locText.c_str()};
  const KC_Vector3f locAnchor(512.0f, 0.0f, 300.0f);
  // The icon's point: (0.512, 1 - 6.6 / 100).
  const float cx = 0.512f, cy = 1.0f - 6.6f / 100.0f;
  KI_Time::ourCurrentTime = 100.0f;
  ASSERT_TRUE(mySelection->DrawRequestIcon(myDrawer, -1, locRequest, 0xFFFFFFFF, *t, locAnchor, cx, cy, false));
  EXPECT_FLOAT_EQ(mySelection->GetHoverStart(), 100.0f);
  EXPECT_EQ(std::strlen(mySelection->GetShownRequestText().GetString()), 0u);
  KI_Time::ourCurrentTime = 100.25f;
  mySelection->DrawRequestIcon(myDrawer, -1, locRequest, 0xFFFFFFFF, *t, locAnchor, cx, cy, false);
  EXPECT_EQ(std::strlen(mySelection->GetShownRequestText().GetString()), 25u);
  KI_Time::ourCurrentTime = 101.0f;
  mySelection->DrawRequestIcon(myDrawer, -1, locRequest, 0xFFFFFFFF, *t, locAnchor, cx, cy, false);
  EXPECT_EQ(std::strlen(mySelection->GetShownRequestText().GetString()), 60u);
  // A click on another player's open request accepts it.
  f.myGame.ClearCalls();
  mySelection->DrawRequestIcon(myDrawer, -1, locRequest, 0xFFFFFFFF, *t, locAnchor, cx, cy, true);
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"AcceptRequest 3 41"}));
  // The cursor leaves: the hover ends.
  mySelection->DrawRequestIcon(myDrawer, -1, locRequest, 0xFFFFFFFF, *t, locAnchor, 0.1f, 0.1f, true);
  EXPECT_LT(mySelection->GetHoverStart(), 0.0f);
  EXPECT_EQ(f.myGame.Calls().size(), 1u);
}

namespace
{
  std::vector<std::string> ourHudCalls;
}

TEST_F(SYP_OverlayTest, AcceptingARequestWantsAClickNoWatchingClientAndAForeignOpenRequest)
{
  SYP_Unit* t = f.Make(5, "tank", 512.0f, 300.0f);
  ASSERT_NE(t, nullptr);
  const KC_Vector3f locAnchor(512.0f, 0.0f, 300.0f);
  const float cx = 0.512f, cy = 1.0f - 6.6f / 100.0f;
  SYP_UnitSelection::ourRequestHooks.myShowTacticalAids = [](bool aFlag) {
    ourHudCalls.push_back(aFlag ? "ShowTacticalAids 1" : "ShowTacticalAids 0");
  };
  SYP_UnitSelection::ourRequestHooks.myStartUsingSupportThing = [](int anId) {
    ourHudCalls.push_back("StartUsingSupportThing " + std::to_string(anId));
    return true;
  };
  const uint8_t locOwn = ZAVP_Root::ourPlayer->GetSlot();
  struct Case
  {
    const char* myName;
    SYP_UnitSelection::RequestIcon myRequest;
    bool myButtonFlag;
    bool myClientModeFlag;
    std::vector<std::string> myGameCalls;
    std::vector<std::string> myHudCalls;
  };
  const Case locCases[] = {
    {"a click on an open request of a team mate", {3, 41, 9, false, -1, 1.0f, "x"}, true, false,
     {"AcceptRequest 3 41"}, {}},
    {"no click", {3, 42, 9, false, -1, 1.0f, "x"}, false, false, {}, {}},
    {"watching a replay", {3, 43, 9, false, -1, 1.0f, "x"}, true, true, {}, {}},
    {"already accepted", {3, 44, 9, true, -1, 1.0f, "x"}, true, false, {}, {}},
    {"the local player's own", {3, 45, locOwn, false, -1, 1.0f, "x"}, true, false, {}, {}},
    {"a support-weapon request naming weapon 7", {12, 46, 9, false, -1, 1.0f, "x", -1, 7}, true, false,
     {"AcceptRequest 3 46"}, {"ShowTacticalAids 1", "StartUsingSupportThing 7"}},
    {"a support-weapon request naming none", {12, 47, 9, false, -1, 1.0f, "x"}, true, false,
     {"AcceptRequest 3 47"}, {"ShowTacticalAids 1"}},
    {"a support-weapon request while watching", {12, 48, 9, false, -1, 1.0f, "x", -1, 7}, true, true, {}, {}},
  };
  KI_Time::ourCurrentTime = 100.0f;
  for (const Case& c : locCases)
  {
    f.myGame.ClearCalls();
    ourHudCalls.clear();
    ZAVP_Root::ourClientModeFlag = c.myClientModeFlag;
    ASSERT_TRUE(mySelection->DrawRequestIcon(myDrawer, -1, c.myRequest, 0xFFFFFFFF, *t, locAnchor, cx, cy,
                                             c.myButtonFlag))
      << c.myName;
    EXPECT_EQ(f.myGame.Calls(), c.myGameCalls) << c.myName;
    EXPECT_EQ(ourHudCalls, c.myHudCalls) << c.myName;
  }
  ZAVP_Root::ourClientModeFlag = false;
  SYP_UnitSelection::ourRequestHooks = {nullptr, nullptr};
}

TEST_F(SYP_OverlayTest, TheHealthBarSizeIsTheConsolesToSet)
{
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  SYP_UnitSelection::RegisterHealthBarVariables();
  KC_String locReply;
  ASSERT_TRUE(SY3D_Console::ExecCommand("HealthBarWidth 0.05", false));
  ASSERT_TRUE(SY3D_Console::ExecCommand("HealthBarHeight 0.02", false));
  EXPECT_FLOAT_EQ(SYP_UnitSelection::ourHealthBarWidth, 0.05f);
  EXPECT_FLOAT_EQ(SYP_UnitSelection::ourHealthBarHeight, 0.02f);
  // A bar drawn with them: 0.05 wide (51 of 1024 pixels), 0.02 high (15 of
  // 768), snapped to the pixels.
  SYP_Unit* t = f.Make(5, "tank", 512.0f, 300.0f);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(mySelection->DrawHealthBar(myDrawer, 0, 1, *t, nullptr));
  ASSERT_GE(Queue().Count(), 1);
  EXPECT_NEAR(Queue()[0].myRect[2] - Queue()[0].myRect[0], 51.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(Queue()[0].myRect[3] - Queue()[0].myRect[1], 15.0f / 768.0f, 1e-6f);
  // A console made again gets them again; registering twice keeps one.
  SY3D_Console::Destroy();
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  SYP_UnitSelection::RegisterHealthBarVariables();
  SYP_UnitSelection::RegisterHealthBarVariables();
  ASSERT_TRUE(SY3D_Console::ExecCommand("HealthBarWidth 0.04", false));
  EXPECT_FLOAT_EQ(SYP_UnitSelection::ourHealthBarWidth, 0.04f);
  SY3D_Console::Destroy();
}

TEST_F(SYP_OverlayTest, AHoveredPassengerHasItsBarOnlyWhenItsCarrierShowsItsPassengers)
{
  struct OpenContainer : SYP_Container
  {
    using SYP_Container::SYP_Container;
    bool ShowsOccupants() const override { return true; }
  };
  SYP_Unit* c = f.Make(5, "jeep", 300.0f, 100.0f);
  SYP_Unit* o = f.Make(6, "jeep", 700.0f, 100.0f);
  SYP_Unit* p = f.Make(7, "rifleman", 300.0f, 100.0f);
  SYP_Unit* q = f.Make(8, "rifleman", 700.0f, 100.0f);
  ASSERT_TRUE(c && o && p && q);
  c->SetContainer(new SYP_Container(c));
  o->SetContainer(new OpenContainer(o));
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, c, p);
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, o, q);
  ASSERT_EQ(p->GetTransport(), c);
  ASSERT_EQ(q->GetTransport(), o);
  for (SYP_Unit* u : {p, q})
  {
    u->SetActive(true);
    u->GetVisualRep()->Show(true, 1.0f);
  }
  // Nothing selected: only the hovered unit's bar, background and fill.
  mySelection->DrawSelectionHealthBars(myDrawer, 0, 1, p);
  EXPECT_EQ(Queue().Count(), 0);
  mySelection->DrawSelectionHealthBars(myDrawer, 0, 1, q);
  ASSERT_EQ(Queue().Count(), 2);
  EXPECT_NEAR((Queue()[0].myRect[0] + Queue()[0].myRect[2]) / 2.0f, 0.7f, 1e-3f);
  f.myUnitRelations.DestroyRelations(SYP_UnitRelation::TYPE_TRANSPORT, c, p);
  f.myUnitRelations.DestroyRelations(SYP_UnitRelation::TYPE_TRANSPORT, o, q);
}

TEST_F(SYP_OverlayTest, InfantryOutlinesMergeTheMembersCircles)
{
  std::vector<SYP_UnitSelection::OutlineLine> locDrawn;
  // One rifleman (radius 1): the whole circle in 16 segments, no loose ends.
  SYP_Unit* a = f.Make(10, "rifleman", 200.0f, 200.0f, 6);
  ASSERT_NE(a, nullptr);
  ASSERT_GE(f.mySquads->AddUnit(*a), 0);
  const SYP_PredefinedSquad* s = f.mySquads->FindSquad(6);
  KC_GrowingArray<SYP_UnitSelection::OutlineLine> locSegments(16, 16), locJoins(4, 4);
  KC_GrowingArray<SYP_UnitSelection::OutlineEnd> locEnds(4, 4);
  mySelection->BuildSquadOutline(*s, locSegments, locEnds, locJoins);
  ASSERT_EQ(locSegments.Count(), 16);
  EXPECT_EQ(locEnds.Count(), 0);
  EXPECT_EQ(locJoins.Count(), 0);
  for (int i = 0; i < 16; ++i)
  {
    const KC_Vector3f d = locSegments[i].myFrom - KC_Vector3f(200.0f, 0.0f, 200.0f);
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 1.0f, 1e-5f);
  }
  EXPECT_NEAR(locSegments[15].myTo.x, locSegments[0].myFrom.x, 1e-4f);
  EXPECT_NEAR(locSegments[15].myTo.z, locSegments[0].myFrom.z, 1e-4f);

  // A second rifleman 1.5 to the east: each circle hides the points that lie
  // inside the other (the east points of the first, the west of the second);
  // two loose ends each, joined across in two lines.
  SYP_Unit* b = f.Make(11, "rifleman", 201.5f, 200.0f, 6);
  ASSERT_NE(b, nullptr);
  ASSERT_GE(f.mySquads->AddUnit(*b), 0);
  mySelection->BuildSquadOutline(*s, locSegments, locEnds, locJoins);
  ASSERT_EQ(locEnds.Count(), 4);
  ASSERT_EQ(locJoins.Count(), 2);
  for (int i = 0; i < 2; ++i)
  {
    // A join runs from one circle to the other: from x below 200.75 to x
    // above it, within the band where both circles meet.
    const float x0 = std::fmin(locJoins[i].myFrom.x, locJoins[i].myTo.x);
    const float x1 = std::fmax(locJoins[i].myFrom.x, locJoins[i].myTo.x);
    EXPECT_LT(x0, 200.75f);
    EXPECT_GT(x1, 200.75f);
    EXPECT_LT(x1 - x0, 1.5f);
  }
  // Every end of a drawn segment lies on one circle and outside the other.
  EXPECT_GT(locSegments.Count(), 16);
  EXPECT_LT(locSegments.Count(), 32);
  for (int i = 0; i < locSegments.Count(); ++i)
    for (const KC_Vector3f& p : {locSegments[i].myFrom, locSegments[i].myTo})
    {
      const float da = std::hypot(p.x - 200.0f, p.z - 200.0f), db = std::hypot(p.x - 201.5f, p.z - 200.0f);
      EXPECT_GE(std::fmin(da, db), 1.0f - 1e-4f);
    }
}

TEST(SYP_OverlaySizes, PassengerMarkersShrinkWithTheSquaredDistance)
{
  const struct
  {
    float myDistance2;
    float mySize;
  } locCases[] = {{40001, 0.002f}, {40000, 0.004f}, {10001, 0.004f}, {10000, 0.006f}, {5626, 0.006f},
                  {5625, 0.008f},  {2501, 0.008f},  {2500, 0.012f},  {626, 0.012f},   {625, 0.014f},
                  {226, 0.014f},   {225, 0.016f},   {0, 0.016f}};
  for (const auto& c : locCases)
    EXPECT_FLOAT_EQ(SYP_UnitSelection::GetPassengerMarkerSize(c.myDistance2), c.mySize) << c.myDistance2;
}

TEST_F(SYP_OverlayTest, AllHealthBarsSkipHiddenUnitsAndUnitsOffTheScreen)
{
  SYP_Unit* a = f.Make(5, "tank", 300.0f, 300.0f);
  SYP_Unit* off = f.Make(6, "tank", 1500.0f, 300.0f);
  SYP_Unit* hidden = f.Make(7, "tank", 700.0f, 300.0f);
  ASSERT_TRUE(a && off && hidden);
  hidden->GetVisualRep()->Show(false, 1.0f);
  mySelection->DrawAllHealthBars(myDrawer, 0, 1);
  // One bar (background and fill) for the tank at x 300: 0.3 x 1024 =
  // 307.2 -> pixel 307 is its middle.
  ASSERT_EQ(Queue().Count(), 2);
  EXPECT_NEAR((Queue()[0].myRect[0] + Queue()[0].myRect[2]) / 2.0f, 307.0f / 1024.0f, 1e-6f);
}

TEST_F(SYP_OverlayTest, TeamHealthBarsShowTheTeamWithInfantryAtTheSquadCentre)
{
  SYP_Unit* locTank = f.Make(5, "tank", 400.0f, 300.0f);
  SYP_Unit* locEnemy = f.Make(6, "tank", 600.0f, 300.0f, 0, f.OtherInfo(), 2);
  SYP_Unit* r1 = f.Make(7, "rifleman", 100.0f, 300.0f, 30);
  SYP_Unit* r2 = f.Make(8, "rifleman", 110.0f, 300.0f, 30);
  ASSERT_TRUE(locTank && locEnemy && r1 && r2);
  ASSERT_GE(f.mySquads->AddUnit(*r1), 0);
  ASSERT_GE(f.mySquads->AddUnit(*r2), 0);
  r1->SetHealth(15, 0, false);
  mySelection->DrawTeamHealthBars(myDrawer, 0, 1);
  // The tank and both riflemen; the enemy at x 600 has none.
  ASSERT_EQ(Queue().Count(), 6);
  int locAtSquad = 0;
  for (int i = 0; i < Queue().Count(); i += 2)
  {
    const float locMiddle = (Queue()[i].myRect[0] + Queue()[i].myRect[2]) / 2.0f;
    EXPECT_GT(std::fabs(locMiddle - 0.6f), 0.05f);
    // The squad's centre x 105 and 4.6 up: 107.52 -> pixel 107 across,
    // 0.954 x 768 = 732.67 -> 732 down; the fill shows 45 of 60.
    if (std::fabs(locMiddle - 107.0f / 1024.0f) < 1e-6f)
    {
      ++locAtSquad;
      EXPECT_NEAR(Queue()[i].myRect[3], 732.0f / 768.0f - 0.006f, 1e-6f);
      EXPECT_NEAR((Queue()[i + 1].myRect[2] - Queue()[i + 1].myRect[0]) /
                    (Queue()[i].myRect[2] - Queue()[i].myRect[0]),
                  0.75f, 1e-5f);
    }
  }
  EXPECT_EQ(locAtSquad, 2);
}

TEST_F(SYP_OverlayTest, PassengerBoxOnlyForAContainerThatCarriesSomeone)
{
  SYP_Unit* j = f.Make(5, "jeep", 500.0f, 100.0f);
  SYP_Unit* p = f.Make(6, "rifleman", 500.0f, 100.0f);
  ASSERT_TRUE(j && p);
  j->SetPosition(KC_Vector3f(500.0f, 50.0f, 100.0f));
  EXPECT_FALSE(mySelection->DrawPassengerBox(myDrawer, 1, *j));
  j->SetContainer(new SYP_Container(j));
  EXPECT_FALSE(mySelection->DrawPassengerBox(myDrawer, 1, *j));
  EXPECT_EQ(Queue().Count(), 0);
  j->GetContainer()->AddOccupant(p);
  ASSERT_TRUE(mySelection->DrawPassengerBox(myDrawer, 1, *j));
  ASSERT_EQ(Queue().Count(), 1);
  // Screen (0.5, 0.5) at depth 500, raised by the radius 2 / 500: a square
  // 0.024 wide from 0.026 to 0.05 below 0.496.
  const KG_CacheData& b = Queue()[0];
  EXPECT_NEAR(b.myRect[0], 0.488f, 1e-6f);
  EXPECT_NEAR(b.myRect[2], 0.512f, 1e-6f);
  EXPECT_NEAR(b.myRect[1], 0.522f, 1e-6f);
  EXPECT_NEAR(b.myRect[3], 0.546f, 1e-6f);
  EXPECT_EQ(b.myColor, j->GetColour(2));
  j->GetContainer()->RemoveOccupant(p);
}

namespace
{
  struct Ring
  {
    KC_Vector3f myCentre;
    float mySize, myWidth;
    int mySegments;
    uint32_t myColor;
  };
  struct Box
  {
    KC_Vector3f myZAxis, myBase, myHalf;
    float myThickness;
    bool myGroundFlag;
    uint32_t myColor;
  };
  std::vector<Ring> ourRings;
  std::vector<Box> ourBoxes;
  void locRing(const KC_Vector3f& c, float aSize, float aWidth, int aSegments, uint32_t aColor)
  {
    ourRings.push_back(Ring{c, aSize, aWidth, aSegments, aColor});
  }
  void locBox(const KC_Vector3f&, const KC_Vector3f&, const KC_Vector3f& z, const KC_Vector3f& aBase,
              const KC_Vector3f& someHalf, float aThickness, bool aGroundFlag, uint32_t aColor)
  {
    ourBoxes.push_back(Box{z, aBase, someHalf, aThickness, aGroundFlag, aColor});
  }
}

TEST_F(SYP_OverlayTest, SelectionRingsUnderInfantryWidenWithTheCameraDistance)
{
  ASSERT_EQ(SYCO_Map::GetInstance(), nullptr);
  SYP_UnitSelection::ourOverlayHooks.myRing = locRing;
  ourRings.clear();
  SYP_Unit* near = f.Make(5, "rifleman", 500.0f, 0.0f);
  SYP_Unit* far = f.Make(6, "rifleman", 500.0f, 0.0f);
  ASSERT_TRUE(near && far);
  // 150 from the camera at (500, 50, -400), and 602 from it.
  near->SetPosition(KC_Vector3f(500.0f, 50.0f, -250.0f));
  far->SetPosition(KC_Vector3f(500.0f, 0.0f, 200.0f));
  ASSERT_TRUE(mySelection->DrawSelectionMarker(0xFF112233u, *near));
  ASSERT_TRUE(mySelection->DrawSelectionMarker(0xFF112233u, *far));
  ASSERT_EQ(ourRings.size(), 2u);
  // min(d / 300, 1) x radius 1 x 0.1 + 0.15.
  EXPECT_NEAR(ourRings[0].myWidth, 0.5f * 0.1f + 0.15f, 1e-6f);
  EXPECT_NEAR(ourRings[1].myWidth, 0.25f, 1e-6f);
  for (const Ring& r : ourRings)
  {
    EXPECT_FLOAT_EQ(r.mySize, 0.75f);
    EXPECT_EQ(r.mySegments, 10);
    EXPECT_EQ(r.myColor, 0xFF112233u);
  }
  // Without a map the ground is the unit's own height: 0.2 above it.
  EXPECT_NEAR(ourRings[0].myCentre.y, 50.2f, 1e-5f);
}

TEST_F(SYP_OverlayTest, SelectionBoxesLieOnTheGroundUnlessRaisedAboveIt)
{
  SYP_UnitSelection::ourOverlayHooks.myBox = locBox;
  ourBoxes.clear();
  SYP_Unit* t = f.Make(5, "tank", 500.0f, 100.0f);
  ASSERT_NE(t, nullptr);
  // No shape: no box.
  if (!t->GetCollisionObject().GetObject())
  {
    EXPECT_FALSE(mySelection->DrawSelectionMarker(0xFF00FF00u, *t));
    t->SetCollisionObject(new ZAVO_CollisionObject_AABB(KC_Vector3f(0, 0, 0), KC_Vector3f(2, 1, 3), 0),
                          *t->GetPosition());
  }
  ASSERT_NE(t->GetCollisionObject().GetObject(), nullptr);
  const KC_Vector3f locHalf = *t->GetCollisionObject().GetObject()->GetExtents();
  ASSERT_TRUE(mySelection->DrawSelectionMarker(0xFF00FF00u, *t));
  ASSERT_EQ(ourBoxes.size(), 1u);
  // Widened by 0.2 across and along; the base 0.5 above the lowest point,
  // on the ground (the unit's height without a map): a ground marker 0.3
  // thick.
  EXPECT_FLOAT_EQ(ourBoxes[0].myHalf.x, locHalf.x + 0.2f);
  EXPECT_FLOAT_EQ(ourBoxes[0].myHalf.y, locHalf.y);
  EXPECT_FLOAT_EQ(ourBoxes[0].myHalf.z, locHalf.z + 0.2f);
  EXPECT_NEAR(ourBoxes[0].myBase.y, t->GetPosition()->y - locHalf.y + 0.5f, 1e-5f);
  EXPECT_TRUE(ourBoxes[0].myGroundFlag);
  EXPECT_FLOAT_EQ(ourBoxes[0].myThickness, 0.3f);
  // Over flat ground at height 0, lifted 10 up (a helicopter's height): a
  // raised box turned level.
  ZavTempDir locDir;
  const std::string locFile = locDir.File("flat.raw");
  {
    std::vector<uint8_t> locBytes(513 * 513 * 2, 0);
    std::ofstream(locFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
  }
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locFile.c_str()));
  SYP_UnitSelection::ourOverlayMap = &locMap;
  t->SetPosition(KC_Vector3f(500.0f, 10.0f, 100.0f));
  ASSERT_TRUE(mySelection->DrawSelectionMarker(0xFF00FF00u, *t));
  ASSERT_EQ(ourBoxes.size(), 2u);
  EXPECT_FALSE(ourBoxes[1].myGroundFlag);
  EXPECT_NEAR(ourBoxes[1].myBase.y, 10.0f - locHalf.y + 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(ourBoxes[1].myZAxis.y, 0.0f);
  // Back on the ground: 0.5 above its lowest point is at most 2 up.
  t->SetPosition(KC_Vector3f(500.0f, locHalf.y + 1.0f, 100.0f));
  ASSERT_TRUE(mySelection->DrawSelectionMarker(0xFF00FF00u, *t));
  EXPECT_TRUE(ourBoxes[2].myGroundFlag);
  SYP_UnitSelection::ourOverlayMap = nullptr;
  // Infantry gets no box, and nothing is drawn without the ring primitive.
  SYP_Unit* r = f.Make(6, "rifleman", 510.0f, 100.0f);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(mySelection->DrawSelectionMarker(0xFF00FF00u, *r));
  EXPECT_EQ(ourBoxes.size(), 3u);
}

TEST_F(SYP_OverlayTest, ExperienceIconsSitOverTheHealthBarOfOwnSelectedOrHoveredUnits)
{
  // The player data's icon settings, compiled as the game's own.
  sycotest::WriteFile(f.myDir.File("player.velmtype"), R"(CLASS VisualExperience
{
	DECIMAL myMaxSize 0
	DECIMAL myOffset 0
	TEXT myLevel_01
	TEXT myLevel_02
	TEXT myLevel_03
	TEXT myLevel_04
	TEXT myLevel_05
}
CLASS PlayerData
{
	VisualExperience myVisualExperience
}
)");
  const std::string locPath = sycotest::CompileText(f.myDir.Path(), "player", R"(INCLUDE player.velmtype
PlayerData data
{
	myVisualExperience
	{
		myMaxSize 0.02
		myOffset 1
		myLevel_01 one
		myLevel_02 two
	}
}
)");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData && locData->GetMember("data"));
  mySelection->ReadOverlaySettings(*locData->GetMember("data"));
  {
    ZavAssertCatcher locCatcher;
    // 40 x 20 pixels of the skin, no border: half as high as wide.
    ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash("one"), 0, 0, 40, 20, 0, 0, 40, 20));
    ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash("two"), 0, 0, 40, 20, 0, 0, 40, 20));
  }
  SYP_Unit* t = f.Make(5, "tank", 500.0f, 300.0f);
  ASSERT_NE(t, nullptr);
  t->SetExperienceLevel(1);
  // Anchor 1 + 4.6 up: screen (0.5, 0.944); 0.75 x 0.02 each side; from
  // 0.944 - 0.01 x 4 - 0.009 - 0.006 to 0.944 - 0.01 x 3 - 0.009 - 0.006.
  ASSERT_TRUE(mySelection->DrawExperienceIcon(myDrawer, 0xFF445566u, *t, KC_Vector3f(500.0f, 5.6f, 300.0f)));
  ASSERT_EQ(Queue().Count(), 1);
  const KG_CacheData& i = Queue()[0];
  EXPECT_EQ(i.myPrefabId, (uint32_t)myDrawer->GetPrefabIndex("two"));
  EXPECT_NEAR(i.myRect[0], 0.485f, 1e-6f);
  EXPECT_NEAR(i.myRect[2], 0.515f, 1e-6f);
  EXPECT_NEAR(i.myRect[1], 0.889f, 1e-5f);
  EXPECT_NEAR(i.myRect[3], 0.899f, 1e-5f);
  EXPECT_EQ(i.myColor, 0xFF445566u);
  myDrawer->DiscardQueued();
  // Level 3 has no prefab: nothing.
  t->SetExperienceLevel(3);
  EXPECT_FALSE(mySelection->DrawExperienceIcon(myDrawer, 0xFF445566u, *t, KC_Vector3f(500.0f, 5.6f, 300.0f)));
  t->SetExperienceLevel(1);

  // The walk: the own tank, the hovered enemy, one icon for the two
  // riflemen of a squad; not the other enemy; nothing with the overlays off.
  SYP_Unit* e1 = f.Make(6, "tank", 200.0f, 300.0f, 0, f.OtherInfo(), 2);
  SYP_Unit* e2 = f.Make(7, "tank", 800.0f, 300.0f, 0, f.OtherInfo(), 2);
  SYP_Unit* r1 = f.Make(8, "rifleman", 100.0f, 300.0f, 30);
  SYP_Unit* r2 = f.Make(9, "rifleman", 110.0f, 300.0f, 30);
  ASSERT_TRUE(e1 && e2 && r1 && r2);
  ASSERT_GE(f.mySquads->AddUnit(*r1), 0);
  ASSERT_GE(f.mySquads->AddUnit(*r2), 0);
  mySelection->DrawExperienceIcons(myDrawer, e1);
  ASSERT_EQ(Queue().Count(), 3);
  std::vector<float> locMiddles;
  for (int k = 0; k < Queue().Count(); ++k)
    locMiddles.push_back((Queue()[k].myRect[0] + Queue()[k].myRect[2]) / 2.0f);
  std::sort(locMiddles.begin(), locMiddles.end());
  EXPECT_NEAR(locMiddles[0], 0.105f, 1e-5f);
  EXPECT_NEAR(locMiddles[1], 0.2f, 1e-5f);
  EXPECT_NEAR(locMiddles[2], 0.5f, 1e-5f);
  for (int k = 0; k < Queue().Count(); ++k)
    if (std::fabs((Queue()[k].myRect[0] + Queue()[k].myRect[2]) / 2.0f - 0.2f) < 1e-5f)
    {
      // The hovered unit's colour, opaque: its model does not fade.
      EXPECT_EQ(Queue()[k].myColor, (e1->GetColour(1) & 0x00FFFFFFu) | 0xFF000000u);
    }
  myDrawer->DiscardQueued();
  SYP_UnitSelection::ourShowUnitOverlaysFlag = false;
  mySelection->DrawExperienceIcons(myDrawer, e1);
  SYP_UnitSelection::ourShowUnitOverlaysFlag = true;
  EXPECT_EQ(Queue().Count(), 0);
}

namespace
{
  // The unit icons load their bitmaps: a started renderer, the image
  // readers, and the fixture's folder as the data folder.
  class SYP_UnitIconTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(f.myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      myEnvironment.reset(new KR_TestEnvironment(&locSettings));
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      SYP_UnitSelection::ourOverlayHooks = {locProject, locCamera, nullptr, nullptr};
      mySelection.reset(new SYP_UnitSelection);
    }
    void TearDown() override
    {
      SYP_UnitSelection::ourOverlayHooks = {nullptr, nullptr, nullptr, nullptr};
      mySelection.reset();
      KG_GuiDrawer::Destroy();
      myEnvironment.reset();
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    const KC_GrowingArray<KG_CacheData>& Queue() const { return myDrawer->GetQueue(); }

    ZAVP_ClientUnitFixture f;
    std::filesystem::path myOldFolder;
    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    KG_GuiDrawer* myDrawer = nullptr;
    std::unique_ptr<SYP_UnitSelection> mySelection;
  };
}

TEST_F(SYP_UnitIconTest, OwnOrHoveredUnitsShowTheirTypeIconAndOthersTheGenericMarker)
{
  // Marker sizes: self 1.5 / 2.5, friendly 3.5 / 4.5, enemy 5.5 / 6.5.
  ZAVP_VisualConfig& locConfig = SYP_ClientLayer::GetVisualConfig();
  const ZAVP_VisualConfig locSaved = locConfig;
  locConfig.SetOverrideFile(zavptest::MakeVisualConfig(f.myDir.Path(), "visualconfig").c_str());
  ASSERT_TRUE(locConfig.Reload());
  locConfig.SetOverrideFile(nullptr);
  struct Restore
  {
    ZAVP_VisualConfig& myConfig;
    const ZAVP_VisualConfig& mySaved;
    ~Restore() { myConfig = mySaved; }
  } locRestore{locConfig, locSaved};

  sycotest::WriteFile(f.myDir.File("player.velmtype"), R"(CLASS VisualExperience
{
	DECIMAL myMaxSize 0
	DECIMAL myOffset 0
}
CLASS PlayerData
{
	VisualExperience myVisualExperience
	TEXT myGenericUnitMarkerPrefab
}
)");
  const std::string locPath = sycotest::CompileText(f.myDir.Path(), "player", R"(INCLUDE player.velmtype
PlayerData data
{
	myVisualExperience
	{
		myMaxSize 0.01
		myOffset 1
	}
	myGenericUnitMarkerPrefab gui/icons/unit_marker.tga
}
)");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData && locData->GetMember("data"));
  mySelection->ReadOverlaySettings(*locData->GetMember("data"));
  EXPECT_STREQ(mySelection->GetGenericUnitMarker().GetString(), "gui/icons/unit_marker.tga");

  SYP_Unit* t = f.Make(5, "tank", 500.0f, 300.0f);
  SYP_Unit* e = f.Make(6, "tank", 200.0f, 300.0f, 0, f.OtherInfo(), 2);
  ASSERT_TRUE(t && e);
  std::filesystem::create_directories(f.myDir.File("gui/icons"));
  const int locType = t->GetUnitType()->GetCombinedType();
  ASSERT_GE(locType, 0);
  const std::string locTypeIcon = SYP_UnitContainer::ourUnitContainer->GetCombinedTypeIcon(locType);
  ASSERT_FALSE(locTypeIcon.empty());
  ASSERT_TRUE(KR_WriteTga(f.myDir.File("gui/icons/unit_marker.tga"), 8, 8, 32, std::vector<uint32_t>(64, 0xFFFFFFFFu)));
  ASSERT_TRUE(KR_WriteTga(f.myDir.File(locTypeIcon + ".tga"), 16, 16, 32, std::vector<uint32_t>(256, 0xFFFFFFFFu)));
  const int locTypeBitmap = myDrawer->AddBitmap((locTypeIcon + ".tga").c_str());
  ASSERT_GE(locTypeBitmap, 0);
  const int locMarkerBitmap = myDrawer->AddBitmap("gui/icons/unit_marker.tga");
  ASSERT_GE(locMarkerBitmap, 0);

  KI_Time::ourCurrentTime = 50.0f;
  // Anchor 5.6 high: screen (0.5, 0.944), lifted by 4 x 0.01 to 0.904; the
  // own tank's half size is the self big size 2.5 x 0.01.
  ASSERT_TRUE(mySelection->DrawUnitIcon(myDrawer, 0xFF112233u, *t, KC_Vector3f(500.0f, 5.6f, 300.0f), false, 0.0f,
                                        0.0f));
  ASSERT_EQ(Queue().Count(), 1);
  const KG_CacheData& i = Queue()[0];
  EXPECT_EQ(i.myType, (int)KG_CacheData::BITMAP);
  EXPECT_EQ(i.myBitmapId, locTypeBitmap);
  EXPECT_EQ(i.myColor, 0xFF112233u);
  // The queue keeps a bitmap's corner and size.
  const float locWanted[4] = {0.475f, 0.879f, 0.05f, 0.05f};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(i.myRect[k], locWanted[k], 1e-5f) << k;
  EXPECT_NEAR(t->GetScreenRect().x0, 0.475f, 1e-5f);
  EXPECT_NEAR(t->GetScreenRect().y1, 0.929f, 1e-5f);
  EXPECT_LT(mySelection->GetHoverStart(), 0.0f);
  myDrawer->DiscardQueued();

  // The enemy tank: the generic marker at the enemy small size 5.5 x 0.01;
  // hovered, its own type icon at the enemy big size 6.5 x 0.01.
  ASSERT_TRUE(mySelection->DrawUnitIcon(myDrawer, 0xFF445566u, *e, KC_Vector3f(200.0f, 5.6f, 300.0f), false, 0.0f,
                                        0.0f));
  ASSERT_TRUE(mySelection->DrawUnitIcon(myDrawer, 0xFF445566u, *e, KC_Vector3f(200.0f, 5.6f, 300.0f), true, 0.0f,
                                        0.0f));
  ASSERT_EQ(Queue().Count(), 2);
  EXPECT_EQ(Queue()[0].myBitmapId, locMarkerBitmap);
  EXPECT_NEAR(Queue()[0].myRect[2], 2.0f * 0.055f, 1e-5f);
  EXPECT_EQ(Queue()[1].myBitmapId, locTypeBitmap);
  EXPECT_NEAR(Queue()[1].myRect[2], 2.0f * 0.065f, 1e-5f);
  myDrawer->DiscardQueued();

  // The cursor on the own tank's square starts the hover; off it, it ends.
  ASSERT_TRUE(mySelection->DrawUnitIcon(myDrawer, 0xFF112233u, *t, KC_Vector3f(500.0f, 5.6f, 300.0f), false, 0.51f,
                                        0.9f));
  EXPECT_FLOAT_EQ(mySelection->GetHoverStart(), 50.0f);
  KI_Time::ourCurrentTime = 51.0f;
  ASSERT_TRUE(mySelection->DrawUnitIcon(myDrawer, 0xFF112233u, *t, KC_Vector3f(500.0f, 5.6f, 300.0f), false, 0.51f,
                                        0.9f));
  EXPECT_FLOAT_EQ(mySelection->GetHoverStart(), 50.0f);
  ASSERT_TRUE(mySelection->DrawUnitIcon(myDrawer, 0xFF112233u, *t, KC_Vector3f(500.0f, 5.6f, 300.0f), false, 0.6f,
                                        0.9f));
  EXPECT_LT(mySelection->GetHoverStart(), 0.0f);
  myDrawer->DiscardQueued();

  // The walk: one icon for the two riflemen of a squad, by the leader over
  // the squad's centre; the off-screen tank is left with no rectangle; the
  // cursor on the own tank holds the hover although later icons miss it.
  SYP_Unit* r1 = f.Make(8, "rifleman", 100.0f, 300.0f, 30);
  SYP_Unit* r2 = f.Make(9, "rifleman", 110.0f, 300.0f, 30);
  SYP_Unit* off = f.Make(10, "tank", 1500.0f, 300.0f);
  ASSERT_TRUE(r1 && r2 && off);
  ASSERT_GE(f.mySquads->AddUnit(*r1), 0);
  ASSERT_GE(f.mySquads->AddUnit(*r2), 0);
  const std::string locInfantryIcon =
    SYP_UnitContainer::ourUnitContainer->GetCombinedTypeIcon(r1->GetUnitType()->GetCombinedType());
  ASSERT_TRUE(KR_WriteTga(f.myDir.File(locInfantryIcon + ".tga"), 16, 16, 32, std::vector<uint32_t>(256, 0xFFFFFFFFu)));
  off->GetScreenRect() = KC_Rect{1.0f, 1.0f, 2.0f, 2.0f};
  KI_Time::ourCurrentTime = 60.0f;
  EXPECT_EQ(mySelection->DrawUnitIcons(myDrawer, nullptr, 0.5f, 0.9f), 3);
  EXPECT_FLOAT_EQ(mySelection->GetHoverStart(), 60.0f);
  const SYP_Unit* locLeader = SYP_UnitContainer::GetSquad(30)->GetLeader();
  const SYP_Unit* locOther = locLeader == r1 ? r2 : r1;
  EXPECT_NEAR((locLeader->GetScreenRect().x0 + locLeader->GetScreenRect().x1) / 2.0f, 0.105f, 1e-5f);
  EXPECT_FLOAT_EQ(locOther->GetScreenRect().x0, -1.0f);
  EXPECT_FLOAT_EQ(off->GetScreenRect().x0, -1.0f);
  myDrawer->DiscardQueued();
  // No hovered icon in a walk: the hover ends.
  EXPECT_EQ(mySelection->DrawUnitIcons(myDrawer, nullptr, 0.9f, 0.1f), 3);
  EXPECT_LT(mySelection->GetHoverStart(), 0.0f);
  myDrawer->DiscardQueued();
}

TEST_F(SYP_OverlayTest, TheSightTestOf512AnchorsEqualsARayMarchOfTheHillMap)
{
  // The benchmark's scene: the hill map, the camera low on one side, 512
  // anchors 4.4 over the ground scattered by the same fixed sequence.
  ZavTempDir locDir;
  const std::string locFile = locDir.File("hill.raw");
  {
    std::vector<uint8_t> locBytes(513 * 513 * 2);
    for (int z = 0; z < 513; ++z)
      for (int x = 0; x < 513; ++x)
      {
        const float dx = (x - 256) * 3.0f, dz = (z - 256) * 3.0f;
        const float v = 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
        const uint16_t q = (uint16_t)std::lround(v * 512.0f);
        locBytes[(z * 513 + x) * 2] = (uint8_t)(q & 0xFF);
        locBytes[(z * 513 + x) * 2 + 1] = (uint8_t)(q >> 8);
      }
    std::ofstream(locFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
  }
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locFile.c_str()));
  SYP_UnitSelection::ourOverlayMap = &locMap;
  // The other tests' camera comes back however this one ends.
  struct CameraBack
  {
    ~CameraBack() { ourCamera = KC_Vector3f(500.0f, 50.0f, -400.0f); }
  } locCameraBack;
  ourCamera = KC_Vector3f(768.0f, 30.0f, 300.0f);
  uint32_t locState = 12345u;
  auto locNext = [&locState](float aRange) {
    locState = locState * 1664525u + 1013904223u;
    return aRange * (float)(locState >> 8) / 16777216.0f;
  };
  std::vector<KC_Vector3f> locAnchors;
  std::ofstream locOut(locDir.File("anchors.txt"));
  char locLine[96];
  std::snprintf(locLine, sizeof(locLine), "%.9g %.9g %.9g\n", ourCamera.x, ourCamera.y, ourCamera.z);
  locOut << locLine;
  for (int i = 0; i < 512; ++i)
  {
    const float x = 50.0f + locNext(1436.0f), z = 50.0f + locNext(1436.0f);
    locAnchors.push_back(KC_Vector3f(x, locMap.GetY(x, z) + 4.4f, z));
    std::snprintf(locLine, sizeof(locLine), "%.9g %.9g %.9g\n", locAnchors.back().x, locAnchors.back().y,
                  locAnchors.back().z);
    locOut << locLine;
  }
  locOut.close();
  const char* locSource = std::getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locModel = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                               "/zav/sy_player/selection/sight_reference.py' '" +
                                               locDir.File("anchors.txt") + "' 2>&1",
                                             &locStatus);
  ASSERT_EQ(locStatus, 0) << locModel;
  std::istringstream locIn(locModel);
  int i, locHidden, locCompared = 0, locHiddenCount = 0;
  float locClearance;
  while (locIn >> i >> locHidden >> locClearance)
  {
    ASSERT_LT(i, 512);
    // A line that grazes the ground within a few hundredths of a unit is
    // left to the interpolations' differences.
    if (std::fabs(locClearance) < 0.05f)
      continue;
    ++locCompared;
    locHiddenCount += locHidden;
    EXPECT_EQ(SYP_UnitSelection::IsHiddenByTerrain(locAnchors[(size_t)i]), locHidden != 0)
      << "anchor " << i << " at " << locAnchors[(size_t)i].x << " " << locAnchors[(size_t)i].z << " clearance "
      << locClearance;
  }
  // Nearly all are compared, and the hill hides a good share of them.
  EXPECT_GE(locCompared, 500);
  EXPECT_GT(locHiddenCount, 50);
  EXPECT_LT(locHiddenCount, locCompared - 50);
}

TEST_F(SYP_OverlayTest, RequestIconsShowTheFirstOpenRequestOfEachUnit)
{
  SYP_Unit* t = f.Make(5, "tank", 300.0f, 300.0f);
  SYP_Unit* off = f.Make(6, "tank", 1500.0f, 300.0f);
  SYP_Unit* r1 = f.Make(7, "rifleman", 600.0f, 300.0f, 30);
  SYP_Unit* r2 = f.Make(8, "rifleman", 610.0f, 300.0f, 30);
  SYP_Unit* none = f.Make(9, "tank", 800.0f, 300.0f);
  ASSERT_TRUE(t && off && r1 && r2 && none);
  ASSERT_GE(f.mySquads->AddUnit(*r1), 0);
  ASSERT_GE(f.mySquads->AddUnit(*r2), 0);
  KC_GrowingArray<SYP_UnitSelection::RequestIcon> locRequests(8, 8);
  locRequests.Add(SYP_UnitSelection::RequestIcon{3, 40, 9, true, -1, 1.0f, "accepted", 5});
  locRequests.Add(SYP_UnitSelection::RequestIcon{3, 41, 9, false, -1, 1.0f, "open tank", 5});
  locRequests.Add(SYP_UnitSelection::RequestIcon{3, 42, 9, false, -1, 1.0f, "later", 5});
  locRequests.Add(SYP_UnitSelection::RequestIcon{3, 43, 9, false, -1, 1.0f, "off", 6});
  locRequests.Add(SYP_UnitSelection::RequestIcon{3, 44, 9, false, -1, 1.0f, "squad", 8});
  KI_Time::ourCurrentTime = 100.0f;
  // The tank's icon point (0.3, 1 - 6.6 / 100), the cursor on it: the
  // tank and the rifleman of the request are on the screen.
  EXPECT_EQ(mySelection->DrawRequestIcons(myDrawer, -1, locRequests, nullptr, 0.3f, 0.934f, false), 2);
  KI_Time::ourCurrentTime = 101.0f;
  mySelection->DrawRequestIcons(myDrawer, -1, locRequests, nullptr, 0.3f, 0.934f, false);
  // The hover shows the tank's first open request, not the accepted one.
  EXPECT_STREQ(mySelection->GetShownRequestText().GetString(), "open tank");
  // The rifleman's icon stands over its squad's centre x 605.
  KI_Time::ourCurrentTime = 102.0f;
  mySelection->DrawRequestIcons(myDrawer, -1, locRequests, nullptr, 0.605f, 0.934f, false);
  KI_Time::ourCurrentTime = 103.0f;
  f.myGame.ClearCalls();
  mySelection->DrawRequestIcons(myDrawer, -1, locRequests, nullptr, 0.605f, 0.934f, true);
  EXPECT_STREQ(mySelection->GetShownRequestText().GetString(), "squad");
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"AcceptRequest 3 44"}));
  // Overlays off: no icons.
  SYP_UnitSelection::ourShowUnitOverlaysFlag = false;
  EXPECT_EQ(mySelection->DrawRequestIcons(myDrawer, -1, locRequests, nullptr, 0.3f, 0.934f, false), 0);
  SYP_UnitSelection::ourShowUnitOverlaysFlag = true;
}

namespace
{
  // Two rifles, 2 and 1 degrees of scatter.
  const char* const locRifleClasses = R"(CLASS ProjectileRecord
{
	TEXT myModelFile
}
CLASS PP_Nothing
{
	NUMBER myValue 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_Nothing
}
CLASS AmmoType
{
	ProjectileParasiteList myParasites
	ProjectileRecord myProjectile
	DECIMAL myMaxRange 0
	DECIMAL myAccuracy 0
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
)";
  std::string locRifle(const char* aName, const char* anAccuracy)
  {
    return std::string("MultipleShooter ") + aName +
           "\n{\n\tmyPrimaryShooter\n\t{\n\t\tBallisticShooter gun\n\t\t{\n\t\t\tmyAmmoTypes\n\t\t\t{\n"
           "\t\t\t\tAmmoType bullet\n\t\t\t\t{\n\t\t\t\t\tmyMaxRange 300\n\t\t\t\t\tmyAccuracy " +
           anAccuracy + "\n\t\t\t\t\tmyProjectile\n\t\t\t\t\t{\n\t\t\t\t\t\tmyModelFile bullet.krb\n"
           "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
  }
  float locFieldOfView() { return 0.8f; }
}

TEST_F(SYP_OverlayTest, TheDeviationCircleShowsTheMostPreciseSquadsScatter)
{
  sycotest::WriteFile(f.myDir.File("rifles.velmtype"), locRifleClasses);
  const std::string locPath = sycotest::CompileText(
    f.myDir.Path(), "rifles", "INCLUDE rifles.velmtype\n" + locRifle("coarse", "2") + locRifle("fine", "1"));
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData);
  SYP_UnitSelection::ourOverlayHooks.myFieldOfView = locFieldOfView;
  const KC_Vector3f locTarget(500.0f, 10.0f, 200.0f);

  // Nothing selected, or no weapon in the selection: no circle.
  EXPECT_FALSE(mySelection->DrawDeviationCircle(myDrawer, locTarget));
  SYP_Unit* a = f.Make(1, "rifleman", 500.0f, 100.0f, 11);
  SYP_Unit* b = f.Make(2, "rifleman", 520.0f, 100.0f, 12);
  ASSERT_TRUE(a && b);
  ASSERT_GE(f.mySquads->AddUnit(*a), 0);
  ASSERT_GE(f.mySquads->AddUnit(*b), 0);
  mySelection->GetSelection().Add(f.mySquads->FindSquad(11), false);
  EXPECT_FALSE(mySelection->DrawDeviationCircle(myDrawer, locTarget));
  EXPECT_EQ(Queue().Count(), 0);

  a->SetShooter(SYP_MultipleShooter::Create(a, nullptr, nullptr, locData->GetMember("coarse")));
  b->SetShooter(SYP_MultipleShooter::Create(b, nullptr, nullptr, locData->GetMember("fine")));
  ASSERT_TRUE(a->GetShooter() && b->GetShooter());
  mySelection->GetSelection().Add(f.mySquads->FindSquad(12), false);
  ASSERT_TRUE(mySelection->DrawDeviationCircle(myDrawer, locTarget));
  ASSERT_EQ(Queue().Count(), 1);
  // numpy: the fine rifle's 1 degree (x 0.017444445) at its distance
  // sqrt(10500) is R = tan(angle) * distance; the target is sqrt(361600)
  // from the camera: 2 R / (d tan 0.8) = 0.0057746656.
  const KG_CacheData& c = Queue()[0];
  EXPECT_EQ(c.myType, (int)KG_CacheData::ARC);
  EXPECT_NEAR(c.myRect[0], 0.5f, 1e-6f);
  EXPECT_NEAR(c.myRect[1], 0.9f, 1e-6f);
  EXPECT_NEAR(c.myWidth, 0.0057746656f, 1e-7f);
  EXPECT_FLOAT_EQ(c.myThickness, 0.002f);
  EXPECT_FLOAT_EQ(c.myStartAngle, 0.0f);
  EXPECT_FLOAT_EQ(c.myEndAngle, 6.2831855f);
  EXPECT_EQ(c.myColor, SYP_ClientLayer::GetVisualConfig().GetSelfColor(2));

  // A target off the screen: nothing.
  myDrawer->DiscardQueued();
  EXPECT_FALSE(mySelection->DrawDeviationCircle(myDrawer, KC_Vector3f(1500.0f, 10.0f, 200.0f)));
  EXPECT_EQ(Queue().Count(), 0);
}

TEST_F(SYP_OverlayTest, TheDeviationEstimateAveragesPerSquadThenOverSquads)
{
  sycotest::WriteFile(f.myDir.File("rifles.velmtype"), locRifleClasses);
  const std::string locPath = sycotest::CompileText(
    f.myDir.Path(), "rifles", "INCLUDE rifles.velmtype\n" + locRifle("coarse", "2") + locRifle("fine", "1"));
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData);
  const KC_Vector3f locTarget(500.0f, 10.0f, 200.0f);
  // Squad 11: two coarse rifles and an unarmed man; squad 12: one fine rifle.
  SYP_Unit* a = f.Make(1, "rifleman", 500.0f, 100.0f, 11);
  SYP_Unit* c = f.Make(3, "rifleman", 510.0f, 100.0f, 11);
  SYP_Unit* n = f.Make(4, "rifleman", 900.0f, 900.0f, 11);
  SYP_Unit* b = f.Make(2, "rifleman", 520.0f, 100.0f, 12);
  ASSERT_TRUE(a && b && c && n);
  for (SYP_Unit* u : {a, c, n, b})
    ASSERT_GE(f.mySquads->AddUnit(*u), 0);
  mySelection->GetSelection().Add(f.mySquads->FindSquad(11), false);
  mySelection->GetSelection().Add(f.mySquads->FindSquad(12), false);
  EXPECT_FLOAT_EQ(mySelection->GetDeviationEstimate(locTarget, 1.0f), 0.0f);
  a->SetShooter(SYP_MultipleShooter::Create(a, nullptr, nullptr, locData->GetMember("coarse")));
  c->SetShooter(SYP_MultipleShooter::Create(c, nullptr, nullptr, locData->GetMember("coarse")));
  b->SetShooter(SYP_MultipleShooter::Create(b, nullptr, nullptr, locData->GetMember("fine")));
  // numpy: the squads' means (2 and 1 degrees x 0.017444445; distances
  // sqrt(10100), sqrt(10200) and sqrt(10500)) averaged over the two squads.
  EXPECT_NEAR(mySelection->GetDeviationEstimate(locTarget, 0.5f), 0.8464990f, 2e-6f);
  EXPECT_NEAR(mySelection->GetDeviationEstimate(locTarget, 4.0f), 0.2116247f, 1e-6f);
}

TEST_F(SYP_UnitIconTest, TheStarterDataPlayerRecordMakesASelectionWithSizedIcons)
{
  const char* locData = std::getenv("ZAV_STARTER_DATA_DIR");
  if (!locData || !std::filesystem::exists(std::string(locData) + "/game/data/gamedata.zek"))
    GTEST_SKIP() << "no starter data set built";
  std::filesystem::current_path(locData);
  std::unique_ptr<Zek> locGame(Zek::Create("game/data/gamedata.zek", false));
  ASSERT_TRUE(locGame);
  const Zek* locTangible = locGame->GetMember("ZavData.myPlayState.myPlayer.myTangibleUI", 0);
  ASSERT_NE(locTangible, nullptr);
  SYCO_Directory::Destroy();
  ASSERT_TRUE(SYCO_Directory::Create("game/data/gamedata.zek"));
  std::unique_ptr<SYP_UnitSelection> s(SYP_UnitSelection::Create(*locTangible));
  ASSERT_NE(s, nullptr);
  EXPECT_GT(s->GetIconMaxSize(), 0.0f);
  for (int i = 0; i < 5; ++i)
    EXPECT_GT(s->GetExperiencePrefab(i).GetLength(), 0) << i;
  EXPECT_FALSE(s->GetOrderBuoyName().GetLength() == 0);
  EXPECT_EQ(s->GetRequestTextColor(), 0xFFFFA0A0u);
  // The generic marker is the player record's, beside its tangible UI.
  EXPECT_STREQ(s->GetGenericUnitMarker().GetString(), "gui/icons/units/marker.tga");
  EXPECT_FLOAT_EQ(s->GetOutlineRadiusMultiplier(), 1.2f);
  s.reset();
  SYCO_Directory::Destroy();
}

TEST_F(SYP_UnitIconTest, TheStarterDataNamesAnIconBitmapForEveryCombinedTypeAndTheGenericMarker)
{
  const char* locData = std::getenv("ZAV_STARTER_DATA_DIR");
  if (!locData || !std::filesystem::exists(std::string(locData) + "/game/data/gamedata.zek"))
    GTEST_SKIP() << "no starter data set built";
  std::filesystem::current_path(locData);
  std::unique_ptr<Zek> locGame(Zek::Create("game/data/gamedata.zek", false));
  ASSERT_TRUE(locGame);
  const Zek* locRoot = locGame->GetMember("ZavData", 0);
  const Zek* locPlay = locRoot ? locRoot->GetMember("myPlayState", 0) : nullptr;
  ASSERT_NE(locPlay, nullptr);
  const Zek* locIcons = locPlay->GetMember("myCombinedTypes", 0);
  const Zek* locPlayer = locPlay->GetMember("myPlayer", 0);
  ASSERT_TRUE(locIcons && locPlayer);
  std::vector<std::string> locFiles;
  for (const char* locName : {"myIconHeavyArmor", "myIconMediumArmor", "myIconArtillery", "myIconHeli",
                              "myIconAttackHeli", "myIconInfantry", "myIconAntiAir", "myIconEngineer",
                              "myIconTroopTransport"})
    locFiles.push_back(locIcons->GetMember(locName, 0) ? locIcons->GetMemberValue(locName, 0) : "");
  locFiles.push_back(locPlayer->GetMember("myGenericUnitMarkerPrefab", 0)
                       ? locPlayer->GetMemberValue("myGenericUnitMarkerPrefab", 0)
                       : "");
  // Ten different files, each loaded as a 32 x 32 bitmap.
  EXPECT_EQ(std::set<std::string>(locFiles.begin(), locFiles.end()).size(), 10u);
  for (const std::string& locFile : locFiles)
  {
    const int locBitmap = myDrawer->AddBitmap(locFile.c_str());
    ASSERT_GE(locBitmap, 0) << locFile;
    float locSize[2] = {0.0f, 0.0f};
    ASSERT_TRUE(myDrawer->GetBitmapSize(locBitmap, locSize));
    EXPECT_FLOAT_EQ(locSize[0], 32.0f / 1024.0f) << locFile;
    EXPECT_FLOAT_EQ(locSize[1], 32.0f / 768.0f) << locFile;
  }
}

namespace
{
  std::vector<KR_SurfaceInstance*> ourOutlineSurfaces;
}

TEST_F(SYP_UnitIconTest, TheOutlineTextureBecomesAnAlphaSurfaceThatEveryOutlineLineCarries)
{
  const std::string locFolder = f.myDir.Path();
  ASSERT_TRUE(KR_WriteTga(f.myDir.File("outline.tga"), 2, 2, 32, std::vector<uint32_t>(4, 0x80FFFFFFu)));
  sycotest::WriteFile(f.myDir.File("outlined.velmtype"),
                      std::string(ZAVP_TANGIBLE_UI_TYPES) +
                        "CLASS SelectionMarker\n{\nTEXT myTexture\nDECIMAL myLineWidth 0\n}\n"
                        "CLASS OutlinedSetup\n{\nVisualComponents myVisualComponents\n"
                        "VisualExperience myVisualExperience\nSelectionMarker mySelectionMarker\n}\n");
  auto locRecord = [&](const std::string& aName, const std::string& aTexture) {
    const std::string locPath = sycotest::CompileText(
      locFolder, aName,
      "INCLUDE outlined.velmtype\nOutlinedSetup setup\n{\n\tmyVisualComponents\n\t{\n\t\tmyOrderBuoy buoy\n\t}\n"
      "\tmyVisualExperience\n\t{\n\t\tmyMaxSize 0.01\n\t}\n\tmySelectionMarker\n\t{\n\t\tmyTexture " +
        aTexture + "\n\t\tmyLineWidth 0.25\n\t}\n}\n");
    return std::unique_ptr<Zek>(locPath.empty() ? nullptr : Zek::Create(locPath.c_str(), false));
  };
  const bool locOwnDirectory = ZavpMakeGameDirectory(locFolder);
  ASSERT_TRUE(SYCO_Directory::Exists());

  std::unique_ptr<Zek> locOutlined = locRecord("outlined", "outline.tga");
  ASSERT_TRUE(locOutlined);
  std::unique_ptr<SYP_UnitSelection> s(SYP_UnitSelection::Create(*locOutlined->GetMember("setup", 0)));
  ASSERT_NE(s, nullptr);
  KR_SurfaceInstance* locSurface = s->GetOutlineSurface();
  ASSERT_NE(locSurface, nullptr);
  EXPECT_EQ(KR_TestGetSurface(locSurface)->mySurfaceName, "INTERNAL_ALPHA");
  ASSERT_NE(KR_TestGetSurface(locSurface)->myTexture, nullptr);
  // The renderer's texture of that file.
  KR_Texture* locTexture = KR_Texture::GetTexture("outline.tga", 0, 0, nullptr);
  EXPECT_EQ(KR_TestGetSurface(locSurface)->myTexture, locTexture);
  if (locTexture)
    locTexture->Release();

  // A squad of one rifleman: 16 lines, each with the surface.
  SYP_UnitSelection::ourOverlayHooks.myGroundLine = [](const KC_Vector3f&, const KC_Vector3f&, float aWidth,
                                                       uint32_t, KR_SurfaceInstance* aSurface) {
    EXPECT_FLOAT_EQ(aWidth, 0.25f);
    ourOutlineSurfaces.push_back(aSurface);
  };
  ourOutlineSurfaces.clear();
  SYP_Unit* a = f.Make(10, "rifleman", 200.0f, 200.0f, 6);
  ASSERT_NE(a, nullptr);
  ASSERT_GE(f.mySquads->AddUnit(*a), 0);
  s->DrawSquadOutline(*f.mySquads->FindSquad(6));
  ASSERT_EQ(ourOutlineSurfaces.size(), 16u);
  for (KR_SurfaceInstance* p : ourOutlineSurfaces)
    EXPECT_EQ(p, locSurface);
  s.reset();

  // A texture that does not load: said so, and plain lines; no texture named:
  // plain lines, nothing said.
  for (const char* locFile : {"nosuch.tga", "\"\""})
  {
    SCOPED_TRACE(locFile);
    std::unique_ptr<Zek> r = locRecord(std::string("plain") + (locFile[0] == 'n' ? "1" : "2"), locFile);
    ASSERT_TRUE(r);
    ZavDebugCapture locLog;
    s.reset(SYP_UnitSelection::Create(*r->GetMember("setup", 0)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetOutlineSurface(), nullptr);
    EXPECT_EQ(locLog.CountErrors("selection outline texture \"nosuch.tga\""), locFile[0] == 'n' ? 1 : 0);
    ourOutlineSurfaces.clear();
    s->DrawSquadOutline(*f.mySquads->FindSquad(6));
    ASSERT_EQ(ourOutlineSurfaces.size(), 16u);
    EXPECT_EQ(ourOutlineSurfaces[0], nullptr);
    s.reset();
  }
  SYP_UnitSelection::ourOverlayHooks.myGroundLine = nullptr;
  if (locOwnDirectory)
    SYCO_Directory::Destroy();
}
