// The unit world icons' frame walk on the recording drawer: what each kind
// of unit gets (full icon, flag dot, attack icon), squads at their visible
// members' average, highlighted units kept and drawn last, the request
// marks, the garrison point; request icons above their units with the
// typed-out hover text and the accept press; the single bars, flag dots and
// the empty icon.
#include "syp_unitworldicons.h"

#include "kc_stringutils.h"
#include "kg_cachedata.h"
#include "kg_guidrawer.h"
#include "kg_ttffontcollection.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // World points project straight onto the screen: x and z are the screen
  // fractions, y the camera distance; a point with z above 1 is off screen.
  std::vector<KC_Vector3f> ourProjected;
  bool locProject(const KC_Vector3f& p, float (&s)[2], float& aDistance)
  {
    ourProjected.push_back(p);
    if (p.z > 1.0f)
      return false;
    s[0] = p.x;
    s[1] = p.z;
    aDistance = p.y;
    return true;
  }

  std::vector<int> ourAccepted;
  std::vector<int> ourAidsOpened;
  int ourHudMouse = 0;

  const char* const locFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // An 800 x 600 screen; prefab sizes are screen pixels.
  struct IconWalkTest : public ::testing::Test
  {
    void SetUp() override
    {
      myRender = std::make_unique<KR_TestEnvironment>();
      myRender->Render()->Settings().myWidth = 800;
      myRender->Render()->Settings().myHeight = 600;
      myLock = std::make_unique<KR_RenderLock>();
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      // Font 0 from the installed DejaVu Sans Bold, when there is one.
      const uint32_t locFontId = KC_Adler32Hash(locFont);
      myFontFlag = std::filesystem::exists(locFont) && KG_TTFFontCollection::Create() &&
                   KG_TTFFontCollection::GetInstance()->AddFont(locFontId, locFont, 1.0f, 0.0f) &&
                   myDrawer->AddFont(locFontId, 16, 255, 255, 255, false) && myDrawer->GetFontCount() > 0;
      struct Fab
      {
        const char* myName;
        float myWidth, myHeight;
      } const locFabs[] = {{"bg", 48, 48},     {"type3", 32, 32},   {"health", 40, 4},  {"fdot", 8, 8},
                           {"edot", 8, 8},     {"empty", 20, 20},   {"req", 16, 16},    {"hbar", 40, 4},
                           {"hbar_bg", 44, 6}, {"pbar", 30, 3}};
      // The bare drawer has no skin surface; its prefabs are plain records.
      ZavAssertCatcher locCatcher;
      for (const Fab& f : locFabs)
        ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash(f.myName), 0, 0, f.myWidth, f.myHeight, 0, 0, f.myWidth,
                                        f.myHeight));
      myIcons.reset(SYP_UnitWorldIcons::Create(myDrawer, nullptr, nullptr));
      ASSERT_NE(myIcons, nullptr);
      SYP_IconParts& p = myIcons->GetParts();
      p.SetPrefab(SYP_IconParts::BACKGROUND, "bg");
      p.SetPrefab(SYP_IconParts::BACKGROUND_SELECTED, "bg");
      p.SetPrefab(SYP_IconParts::HEALTH, "health");
      p.SetPrefab(SYP_IconParts::COMBINED_TYPE_0 + 3, "type3");
      p.SetPrefab(SYP_IconParts::COMBINED_TYPE_0 + 2, "type3");
      p.SetPrefab(SYP_IconParts::FRIENDLY_DOT, "fdot");
      p.SetPrefab(SYP_IconParts::ENEMY_DOT, "edot");
      p.SetPrefab(SYP_IconParts::EMPTY, "empty");
      p.SetPrefab(SYP_IconParts::SINGLE_HEALTH, "hbar");
      p.SetPrefab(SYP_IconParts::SINGLE_HEALTH_BG, "hbar_bg");
      p.SetPrefab(SYP_IconParts::SINGLE_PROGRESS, "pbar");
      myIcons->SetUnselectedOpacity(0.5f);
      myIcons->SetAttackTimes(1.0f, 2.0f);
      myOldServices = SYP_UnitWorldIcons::ourServices;
      SYP_UnitWorldIcons::ourServices = SYP_UnitWorldIcons::Services();
      SYP_UnitWorldIcons::ourServices.myProject = &locProject;
      SYP_UnitWorldIcons::ourServices.myAcceptRequest = [](int anId) { ourAccepted.push_back(anId); };
      SYP_UnitWorldIcons::ourServices.myOpenTacticalAids = [](int aWeapon) { ourAidsOpened.push_back(aWeapon); };
      SYP_UnitWorldIcons::ourServices.mySetHudHasMouse = []() { ++ourHudMouse; };
      ourProjected.clear();
      ourAccepted.clear();
      ourAidsOpened.clear();
      ourHudMouse = 0;
    }
    void TearDown() override
    {
      SYP_UnitWorldIcons::ourServices = myOldServices;
      myIcons.reset();
      KG_GuiDrawer::Destroy();
      KG_TTFFontCollection::Destroy();
      myLock.reset();
      myRender.reset();
    }
    int PrefabId(const char* aName) const
    {
      for (int i = 0; i < myDrawer->GetPrefabCount(); ++i)
        if (myDrawer->GetPrefab(i).myNameHash == KC_Adler32Hash(aName))
          return i;
      return -1;
    }
    // The names of the queued prefabs in order ("text" for a text).
    std::vector<std::string> Queued() const
    {
      std::vector<std::string> locOut;
      const auto& q = myDrawer->GetQueue();
      static const char* const locNames[] = {"bg",    "type3", "health", "fdot",    "edot",
                                             "empty", "req",   "hbar",   "hbar_bg", "pbar"};
      for (int i = 0; i < q.Count(); ++i)
      {
        if (q[i].myType == KG_CacheData::TEXT)
        {
          locOut.push_back("text");
          continue;
        }
        std::string n = "?";
        for (const char* c : locNames)
          if (q[i].myPrefabId == PrefabId(c))
            n = c;
        locOut.push_back(n);
      }
      return locOut;
    }
    void ExpectRect(const KG_CacheData& c, float aLeft, float aTop, float aRight, float aBottom) const
    {
      EXPECT_NEAR(c.myRect[0] * 800.0f, aLeft, 1e-3f);
      EXPECT_NEAR(c.myRect[1] * 600.0f, aTop, 1e-3f);
      EXPECT_NEAR(c.myRect[2] * 800.0f, aRight, 1e-3f);
      EXPECT_NEAR(c.myRect[3] * 600.0f, aBottom, 1e-3f);
    }
    // A unit of type 3 at a screen point (distance 0).
    static SYP_UnitWorldIcons::UnitView Unit(float anX, float aY, bool anOwnFlag, bool aLocalTeamFlag)
    {
      SYP_UnitWorldIcons::UnitView u;
      u.myCombinedType = 3;
      u.myPosition = KC_Vector3f(anX, 0.0f, aY);
      u.myOwnFlag = anOwnFlag;
      u.myLocalTeamFlag = aLocalTeamFlag;
      u.myColour = 0xFF204060u;
      return u;
    }
    std::unique_ptr<KR_TestEnvironment> myRender;
    std::unique_ptr<KR_RenderLock> myLock;
    KG_GuiDrawer* myDrawer = nullptr;
    bool myFontFlag = false;
    std::unique_ptr<SYP_UnitWorldIcons> myIcons;
    SYP_UnitWorldIcons::Services myOldServices;
  };

  typedef std::vector<std::string> Names;
}

TEST_F(IconWalkTest, OwnUnitsGetFullIconsEnemiesOnlyTheirDotsUnlessSelectedOrAttacked)
{
  SYP_UnitWorldIcons::Frame f;
  f.myNow = 2.5f;
  float locRects[4][4];
  f.myUnits.push_back(Unit(0.25f, 0.5f, true, true));
  f.myUnits.push_back(Unit(0.5f, 0.5f, false, false));
  // Fired at the local player at 0: lit until 1, then 1 - (2.5 - 0 - 1) / 3.
  f.myUnits.push_back(Unit(0.75f, 0.5f, false, false));
  f.myUnits.back().myShotAtLocalTime = 0.0f;
  // Hidden: nothing, and its rectangle says not drawn.
  f.myUnits.push_back(Unit(0.1f, 0.1f, true, true));
  f.myUnits.back().myVisibleFlag = false;
  for (int i = 0; i < 4; ++i)
  {
    f.myUnits[size_t(i)].myIconRect = locRects[i];
    locRects[i][0] = 5.0f;
  }
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"bg", "type3", "health", "edot", "edot", "bg", "type3", "health"}));
  const auto& q = myDrawer->GetQueue();
  // The own unit: unselected opacity 0.5 of 255.
  EXPECT_EQ(q[0].myColor, 0x7FFFFFFFu);
  EXPECT_EQ(q[1].myColor, 0x7F204060u);
  ExpectRect(q[0], 176, 276, 224, 324);
  // The dots: the icon size around the point, in the unit colour.
  ExpectRect(q[3], 376, 276, 424, 324);
  EXPECT_EQ(q[3].myColor, 0xFF204060u);
  // The attack icon at alpha 0.5.
  EXPECT_EQ(q[5].myColor, 0x7FFFFFFFu);
  EXPECT_FLOAT_EQ(locRects[1][0], 376.0f);
  EXPECT_FLOAT_EQ(locRects[2][0], 576.0f);
  EXPECT_FLOAT_EQ(locRects[3][0], -1.0f);

  // Selected, or with all health markers shown: the enemy's full icon,
  // fully opaque.
  myDrawer->DiscardQueued();
  f.myUnits.resize(2);
  f.myUnits[1].mySelectedFlag = true;
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"bg", "type3", "health", "bg", "type3", "health"}));
  EXPECT_EQ(q[3].myColor, 0xFFFFFFFFu);
  myDrawer->DiscardQueued();
  f.myUnits[1].mySelectedFlag = false;
  f.myShowAllHealthMarkers = true;
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"bg", "type3", "health", "bg", "type3", "health"}));
}

TEST_F(IconWalkTest, ASquadWithItsLeaderHiddenGetsOneIconAtTheVisibleMembersAverage)
{
  SYP_UnitWorldIcons::Frame f;
  float locLeaderRect[4] = {0, 0, 0, 0};
  float locMemberRect[4] = {0, 0, 0, 0};
  const float locX[3] = {0.9f, 0.2f, 0.4f};
  for (int m = 0; m < 3; ++m)
  {
    SYP_UnitWorldIcons::UnitView u = Unit(locX[m], 0.5f, true, true);
    u.mySquad = 7;
    u.mySquadLeaderFlag = m == 0;
    u.myVisibleFlag = m != 0;
    u.myHealth = 10.0f * float(m + 1);
    u.myMaxHealth = 40.0f;
    u.myIconRect = m == 0 ? locLeaderRect : m == 1 ? locMemberRect : nullptr;
    f.myUnits.push_back(u);
  }
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"bg", "type3", "health"}));
  const auto& q = myDrawer->GetQueue();
  // Around (0.3 * 800, 300); the health 60 of 120 cuts the 40-pixel bar to
  // 20.
  ExpectRect(q[0], 216, 276, 264, 324);
  EXPECT_NEAR((q[2].myRect[2] - q[2].myRect[0]) * 800.0f, 20.0f, 1e-3f);
  EXPECT_NEAR(locLeaderRect[0], 216.0f, 1e-3f);
  EXPECT_FLOAT_EQ(locMemberRect[0], -1.0f);

  // No member visible: no icon.
  myDrawer->DiscardQueued();
  for (auto& u : f.myUnits)
    u.myVisibleFlag = false;
  myIcons->DrawFrame(f);
  EXPECT_EQ(myDrawer->GetQueue().Count(), 0);
}

TEST_F(IconWalkTest, HighlightedUnitsAreDrawnLastAndACrowdOfEnemiesUnderTheCursorOnlyGetsDots)
{
  SYP_UnitWorldIcons::Frame f;
  uint8_t locFrameHighlight = 1;
  // Under the cursor, first in the walk; then a plain own unit.
  f.myUnits.push_back(Unit(0.25f, 0.5f, true, true));
  f.myUnits.back().myUnderCursorFlag = true;
  f.myUnits.push_back(Unit(0.5f, 0.5f, true, true));
  // Its one-frame highlight byte is read and cleared.
  f.myUnits.push_back(Unit(0.75f, 0.5f, true, true));
  f.myUnits.back().myFrameHighlight = &locFrameHighlight;
  myIcons->DrawFrame(f);
  const auto& q = myDrawer->GetQueue();
  ASSERT_EQ(q.Count(), 9);
  ExpectRect(q[0], 376, 276, 424, 324);
  ExpectRect(q[3], 176, 276, 224, 324);
  ExpectRect(q[6], 576, 276, 624, 324);
  EXPECT_EQ(q[3].myColor, 0xFFFFFFFFu);
  EXPECT_EQ(locFrameHighlight, 0);

  // One enemy kept: its full icon on top. Two: their dots only, the own
  // kept unit's icon still on top.
  myDrawer->DiscardQueued();
  f.myUnits.resize(2);
  f.myUnits[1] = Unit(0.5f, 0.5f, false, false);
  f.myUnits[1].myUnderCursorFlag = true;
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"bg", "type3", "health", "bg", "type3", "health"}));
  myDrawer->DiscardQueued();
  f.myUnits.push_back(Unit(0.75f, 0.5f, false, false));
  f.myUnits.back().myUnderCursorFlag = true;
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"edot", "edot", "bg", "type3", "health"}));
  ExpectRect(q[2], 176, 276, 224, 324);
}

TEST_F(IconWalkTest, RequestMarksDropZoneSlotAndGarrisonsChooseTheHighlightAndThePoint)
{
  // Request type 7 marks combined type 2: an ally's unit of that type is
  // highlighted (full alpha), one of type 3 is not.
  SYP_UnitWorldIcons::Frame f;
  f.myOpenRequestTypes.push_back(7);
  f.myUnits.push_back(Unit(0.25f, 0.5f, false, true));
  f.myUnits.back().myCombinedType = 2;
  f.myUnits.push_back(Unit(0.5f, 0.5f, false, true));
  myIcons->DrawFrame(f);
  // The unmarked ally gets its dot; the marked one its full icon, last.
  EXPECT_EQ(Queued(), (Names{"fdot", "bg", "type3", "health"}));
  EXPECT_EQ(myDrawer->GetQueue()[1].myColor, 0xFFFFFFFFu);

  // The drop-zone information's slot highlights its units.
  myDrawer->DiscardQueued();
  f.myOpenRequestTypes.clear();
  f.myUnits.resize(1);
  f.myUnits[0].myOwnerSlot = 3;
  f.myDropZoneInfoSlot = 3;
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"bg", "type3", "health"}));

  // A garrisoned unit stands at its building's slot.
  myDrawer->DiscardQueued();
  f.myDropZoneInfoSlot = -1;
  f.myUnits[0] = Unit(0.25f, 0.5f, true, true);
  f.myUnits[0].myGarrisonedFlag = true;
  f.myUnits[0].myGarrisonPosition = KC_Vector3f(0.5f, 0.0f, 0.25f);
  myIcons->DrawFrame(f);
  ASSERT_EQ(Queued(), (Names{"bg", "type3", "health"}));
  ExpectRect(myDrawer->GetQueue()[0], 376, 126, 424, 174);
}

TEST_F(IconWalkTest, IconsAreRaisedByTheirOffsetAndScaledByDistance)
{
  SYP_UnitWorldIcons::ScaleRange r;
  r.myMin = 0.5f;
  r.myMax = 1.5f;
  myIcons->SetScaleRange(SYP_UnitWorldIcons::SCALE_UNIT_ICON, r);
  myIcons->SetIconOffset(12.0f);
  SYP_UnitWorldIcons::Frame f;
  // Distance 400 after the offset: 0.5 + 1.0 * 0.6 = 1.1, cut to 35/32.
  f.myUnits.push_back(Unit(0.5f, 0.5f, true, true));
  f.myUnits[0].myPosition.y = 388.0f;
  myIcons->DrawFrame(f);
  ASSERT_EQ(ourProjected.size(), 1u);
  EXPECT_FLOAT_EQ(ourProjected[0].y, 400.0f);
  const float w = 48.0f * 35.0f / 32.0f;
  ExpectRect(myDrawer->GetQueue()[0], 400 - w / 2, 300 - w / 2, 400 + w / 2, 300 + w / 2);
}

TEST_F(IconWalkTest, ARequestIconSitsAboveItsUnitTypesItsTextAndAcceptsOnAPress)
{
  SYP_UnitWorldIcons::Frame f;
  float locRect[4];
  f.myUnits.push_back(Unit(0.5f, 0.5f, false, true));
  f.myUnits[0].myIconRect = locRect;
  SYP_UnitWorldIcons::RequestView r;
  r.myId = 41;
  r.myType = 12;
  r.myTargetUnit = 0;
  r.myIconPrefab = "req";
  r.myOtherPlayerFlag = true;
  r.mySupportWeapon = 5;
  // 40 letters.
  r.myText = "0123456789012345678901234567890123456789";
  f.myRequests.push_back(r);
  // Away from the icon: no hover.
  f.myCursorX = 0.1f;
  f.myCursorY = 0.1f;
  myIcons->DrawFrame(f);
  EXPECT_EQ(Queued(), (Names{"fdot", "req"}));
  // 16 x 16 centred on the unit's icon (376..424 by 276..324), on its top.
  ExpectRect(myDrawer->GetQueue()[1], 392, 260, 408, 276);
  EXPECT_FALSE(myIcons->IsRequestHovered());

  // Over it from 1.0: a fifth of a second shows 20 letters, 0.4 s all 40,
  // in the request colour; the HUD takes the mouse.
  f.myCursorX = 400.0f / 800.0f;
  f.myCursorY = 268.0f / 600.0f;
  const float locTimes[3] = {1.0f, 1.2f, 1.4f};
  const int locLetters[3] = {0, 20, 40};
  for (int t = 0; t < 3; ++t)
  {
    myDrawer->DiscardQueued();
    f.myNow = locTimes[t];
    myIcons->DrawFrame(f);
    EXPECT_TRUE(myIcons->IsRequestHovered());
    EXPECT_FLOAT_EQ(myIcons->GetRequestHoverStart(), 1.0f);
    const auto& q = myDrawer->GetQueue();
    if (!myFontFlag || locLetters[t] == 0)
    {
      EXPECT_EQ(Queued(), (Names{"fdot", "req"})) << t;
      continue;
    }
    ASSERT_EQ(Queued(), (Names{"fdot", "req", "text"})) << t;
    EXPECT_EQ(q[2].myTextLength, locLetters[t]);
    EXPECT_EQ(q[2].myColor, 0xFFFFA0A0u);
    // Right of the icon by 0.0075 of the screen.
    EXPECT_NEAR(q[2].myRect[0], 408.0f / 800.0f + 0.0075f, 1e-5f);
  }
  EXPECT_EQ(ourHudMouse, 3);
  EXPECT_TRUE(ourAccepted.empty());

  // A press accepts another player's request and, for a tactical aid, opens
  // the aids with its weapon; an accepted one, the player's own or a replay
  // do nothing.
  f.myLeftPressFlag = true;
  myIcons->DrawFrame(f);
  EXPECT_EQ(ourAccepted, (std::vector<int>{41}));
  EXPECT_EQ(ourAidsOpened, (std::vector<int>{5}));
  f.myRequests[0].myAcceptedFlag = true;
  myIcons->DrawFrame(f);
  f.myRequests[0].myAcceptedFlag = false;
  f.myRequests[0].myOtherPlayerFlag = false;
  myIcons->DrawFrame(f);
  f.myRequests[0].myOtherPlayerFlag = true;
  f.myReplayFlag = true;
  const int locMouse = ourHudMouse;
  myIcons->DrawFrame(f);
  EXPECT_EQ(ourAccepted.size(), 1u);
  EXPECT_EQ(ourHudMouse, locMouse);

  // Leaving ends the hover.
  f.myCursorX = 0.1f;
  f.myNow = 2.0f;
  myIcons->DrawFrame(f);
  EXPECT_FALSE(myIcons->IsRequestHovered());
}

TEST_F(IconWalkTest, SingleBarsDrawTheirBackgroundThenTheBarCutAboveTheRaisedPoint)
{
  myIcons->SetIconOffset(5.0f);
  myIcons->SetSingleBarOffsets(-10.0f, 0.0f);
  KC_Vector3f s;
  // Health: raised by twice the offset; the 44 x 6 background then the
  // 40 x 4 bar, a quarter of it, both centred 10 pixels above the point.
  ASSERT_TRUE(SYP_UnitWorldIcons::DrawSingleBar(KC_Vector3f(0.5f, 100.0f, 0.5f), true, 0.25f, 0xFF00FF00u, &s));
  ASSERT_EQ(ourProjected.size(), 1u);
  EXPECT_FLOAT_EQ(ourProjected[0].y, 110.0f);
  EXPECT_FLOAT_EQ(s.x, 0.5f);
  EXPECT_FLOAT_EQ(s.y, 0.5f);
  EXPECT_FLOAT_EQ(s.z, 110.0f);
  ASSERT_EQ(Queued(), (Names{"hbar_bg", "hbar"}));
  const auto& q = myDrawer->GetQueue();
  ExpectRect(q[0], 378, 287, 422, 293);
  EXPECT_EQ(q[0].myColor, 0xFFFFFFFFu);
  ExpectRect(q[1], 380, 288, 390, 292);
  EXPECT_EQ(q[1].myColor, 0xFF00FF00u);

  // Progress without a background prefab: the bar alone; off the screen
  // nothing and false.
  myDrawer->DiscardQueued();
  EXPECT_TRUE(SYP_UnitWorldIcons::DrawSingleBar(KC_Vector3f(0.5f, 0.0f, 0.5f), false, 1.0f, 0xFF0000FFu, nullptr));
  ASSERT_EQ(Queued(), (Names{"pbar"}));
  ExpectRect(q[0], 385, 298.5f, 415, 301.5f);
  myDrawer->DiscardQueued();
  EXPECT_FALSE(SYP_UnitWorldIcons::DrawSingleBar(KC_Vector3f(0.5f, 0.0f, 2.0f), true, 1.0f, 0xFF0000FFu, nullptr));
  EXPECT_EQ(myDrawer->GetQueue().Count(), 0);

  // Without the HUD's icons no bar.
  myIcons.reset();
  EXPECT_FALSE(SYP_UnitWorldIcons::DrawSingleBar(KC_Vector3f(0.5f, 0.0f, 0.5f), true, 1.0f, 0xFF0000FFu, nullptr));
}

TEST_F(IconWalkTest, TheEmptyIconHasItsOwnSizeAtTheDistancesScale)
{
  SYP_UnitWorldIcons::ScaleRange r;
  r.myMin = 0.5f;
  r.myMax = 2.0f;
  myIcons->SetScaleRange(SYP_UnitWorldIcons::SCALE_UNIT_ICON, r);
  const float p[2] = {0.5f, 0.5f};
  // At 1000 and beyond the minimum: 20 x 20 halved.
  EXPECT_EQ(myIcons->DrawEmptyIcon(p, 1500.0f), 1);
  ExpectRect(myDrawer->GetQueue()[0], 395, 295, 405, 305);
  float w, h;
  myIcons->GetEmptyIconSize(w, h);
  EXPECT_FLOAT_EQ(w, 20.0f);
  EXPECT_FLOAT_EQ(h, 20.0f);
  // Without the prefab nothing.
  myIcons->GetParts().SetPrefab(SYP_IconParts::EMPTY, "");
  EXPECT_EQ(myIcons->DrawEmptyIcon(p, 0.0f), 0);
}
