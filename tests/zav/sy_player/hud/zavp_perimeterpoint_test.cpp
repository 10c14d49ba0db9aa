// Perimeter points in the test world: their two props made from a prop type
// of the fixture models, the five map markers, the console tunables and the
// command line queued on the bare GUI drawer. The screen is a plain top view
// (x / 100, z / 100) so that the line's ends can be read off the map.
#include "zavp_perimeterpoint.h"

#include "kc_stringutils.h"
#include "kg_cachedata.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "sy3d_console.h"
#include "sy3d_rep.h"
#include "syco_testsupport.h"
#include "syp_mapmarker.h"
#include "zavp_cnmh_container.h"
#include "zavp_commandpoint.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
  using PP = ZAVP_PerimeterPoint;
  using CP = ZAVP_CommandPoint;

  const Zek* ourPropTypes = nullptr;

  struct FlagModel : CP::Model
  {
    void SetSurface(const char*) override {}
    void SetVisible(bool) override {}
    void SetValue(int) override {}
  };

  class PerimeterPointTest : public syptest::World3dTest
  {
  protected:
    void SetUp() override
    {
      syptest::World3dTest::SetUp();
      if (HasFatalFailure())
        return;
      myOldHooks = CP::ourHooks;
      myOldMatch = CP::ourMatch;
      myOldView = PP::ourView;
      CP::ourMatch = CP::Match();
      CP::ourMatch.myLocalTeam = 1;
      CP::ourMatch.mySurfaces[0][0] = "STND";
      CP::ourMatch.mySurfaces[1][0] = "OPEN";
      CP::ourMatch.mySurfaces[2][0] = "CLOS";
      CP::ourHooks.myCreateModel = [](const Zek*, const KC_Vector3f&) -> CP::Model* { return new FlagModel(); };
      PP::ourView = PP::View();
      PP::ourView.myProject = [](const KC_Vector3f& aPoint, float (&anOut)[2]) {
        anOut[0] = aPoint.x / 100.0f;
        anOut[1] = aPoint.z / 100.0f;
        return 0;
      };
      PP::ourView.myFindPropType = [](const char* aName) { return ourPropTypes->GetMember(aName, 0); };
      PP::ourIsDashed = true;
      PP::ourTowLine = false;
      PP::ourLineThickness = 4.0f;
      PP::ourDashLength = 8.0f;
      ASSERT_NE(KG_GuiDrawer::CreateBare(), nullptr);
      const std::string locTypes = myDir + "/pptypes.velmtype";
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS PropType\n{\n\tTEXT myVisualModel\n}\n"
                                              "CLASS TypeNames\n{\n\tTEXT myPerimeterPointType\n"
                                              "\tTEXT myPerimeterPointTypeMegaMap\n}\n"));
      const std::string locZek =
          SycoMakeZek(myDir, "pptypes",
                      "INCLUDE " + locTypes +
                          "\nPropType ring\n{\n\tmyVisualModel unit.krb\n}\n"
                          "PropType bigring\n{\n\tmyVisualModel large.krb\n}\n"
                          "TypeNames both\n{\n\tmyPerimeterPointType ring\n\tmyPerimeterPointTypeMegaMap bigring\n}\n"
                          "TypeNames worldonly\n{\n\tmyPerimeterPointType ring\n\tmyPerimeterPointTypeMegaMap \"\"\n}\n");
      ASSERT_FALSE(locZek.empty());
      myTypes.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_TRUE(myTypes);
      ourPropTypes = myTypes.get();
      myCommandPoint.reset(CP::Create(1, nullptr, Setup(KC_Vector3f(50.0f, 0.0f, 50.0f), 1)));
      ASSERT_TRUE(myCommandPoint);
    }
    void TearDown() override
    {
      myCommandPoint.reset();
      for (SYP_MapMarker* m : myMarkers.myMarkers)
        delete m;
      myTypes.reset();
      ourPropTypes = nullptr;
      KG_GuiDrawer::Destroy();
      CP::ourHooks = myOldHooks;
      CP::ourMatch = myOldMatch;
      PP::ourView = myOldView;
      syptest::World3dTest::TearDown();
    }
    static CP::Setup Setup(const KC_Vector3f& aPosition, int anOwner)
    {
      CP::Setup s;
      s.myPosition = aPosition;
      s.myOwner = anOwner;
      return s;
    }
    const Zek* Names(const char* aRecord, const char* aMember) const
    {
      return myTypes->GetMember(aRecord, 0)->GetMember(aMember, 0);
    }
    void MakeMarkers()
    {
      for (int i = 0; i < PP::NUM_MARKERS; ++i)
        myMarkers.myMarkers[i] = new SYP_MapMarker(i, KC_Vector3f(0, 0, 0), 4.0f, SYP_MapMarker::LocString(),
                                                   "pp.tga", 1, 0xFFFFFFFFu, false, 0, 0.5f, 0.0f);
    }
    // A point of the command point with both props and the markers, taken
    // by the command point (which then owns it).
    PP* Add(const KC_Vector3f& aPosition, float aRadius, int anId, int anOwner = 0)
    {
      PP* p = new PP(aPosition, aRadius, anId, Names("both", "myPerimeterPointType"),
                     Names("both", "myPerimeterPointTypeMegaMap"), anOwner, myMarkers, myCommandPoint.get(), nullptr);
      EXPECT_TRUE(myCommandPoint->AddPerimeterPoint(p));
      return p;
    }
    std::vector<KG_CacheData> Lines() const
    {
      std::vector<KG_CacheData> locLines;
      for (const KG_CacheData& c : KG_GuiDrawer::GetInstance()->GetQueue())
        if (c.myType == KG_CacheData::LINE)
          locLines.push_back(c);
      return locLines;
    }
    void Frame(PP& aPoint, float aTime, bool aCommandPointHovered)
    {
      KG_GuiDrawer::GetInstance()->DiscardQueued();
      KI_Time::ourCurrentTime = aTime;
      aPoint.Draw(200.0f, aCommandPointHovered);
    }

    std::unique_ptr<Zek> myTypes;
    std::unique_ptr<CP> myCommandPoint;
    PP::Markers myMarkers;

  private:
    CP::Hooks myOldHooks = {};
    CP::Match myOldMatch;
    PP::View myOldView;
  };
}

TEST_F(PerimeterPointTest, TheFirstPointRegistersTheLineTunablesOnceWithTheConsole)
{
  // The world's renderer makes the console.
  if (!SY3D_Console::Exists())
  {
    ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  }
  KR_Console* locConsole = SY3D_Console::GetConsole();
  const int locBefore = locConsole->GetNumVariables();
  Add(KC_Vector3f(10, 0, 50), 5.0f, 11);
  EXPECT_EQ(locConsole->GetNumVariables(), locBefore + 4);
  for (const char* locName :
       {"CommandPoint.LineThickness", "CommandPoint.DashLength", "CommandPoint.IsDashed", "CommandPoint.TOWLine"})
    EXPECT_NE(locConsole->FindVariable(locName), nullptr) << locName;
  Add(KC_Vector3f(90, 0, 50), 5.0f, 12);
  EXPECT_EQ(locConsole->GetNumVariables(), locBefore + 4);
  // The variables are the fields the drawing reads.
  locConsole->ExecCommand("CommandPoint.DashLength 5", false);
  EXPECT_FLOAT_EQ(PP::ourDashLength, 5.0f);
  // A console of a later match gets them again.
  SY3D_Console::Destroy();
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  Add(KC_Vector3f(50, 0, 10), 5.0f, 13);
  EXPECT_NE(SY3D_Console::GetConsole()->FindVariable("CommandPoint.IsDashed"), nullptr);
}

TEST_F(PerimeterPointTest, PropsAreScaledToTheCircleHiddenAndShownOnlyWhileDrawn)
{
  PP* p = Add(KC_Vector3f(10, 0, 50), 5.0f, 11);
  SY3D_Rep* w = p->GetProp(PP::PROP_WORLD);
  SY3D_Rep* m = p->GetProp(PP::PROP_MEGAMAP);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(w->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
  EXPECT_NE(m->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
  EXPECT_FALSE(w->IsShown());
  EXPECT_FALSE(m->IsShown());
  EXPECT_FLOAT_EQ(w->myScale.x, 5.0f);
  EXPECT_FLOAT_EQ(w->myScale.y, 1.0f);
  EXPECT_FLOAT_EQ(w->myScale.z, 5.0f);
  EXPECT_FLOAT_EQ(w->myRadius, 5.0f);
  // The owner's surface: neutral on the mega map's prop.
  p->SetColor(0x123456, 200.0f);
  Frame(*p, 100.0f, false);
  EXPECT_TRUE(w->IsShown());
  EXPECT_FALSE(m->IsShown());
  EXPECT_FLOAT_EQ(w->myScale.y, 200.0f);
  EXPECT_FLOAT_EQ(w->myScale.x, 5.0f);
  // The mega map shows its own prop.
  PP::ourView.myMegaMapOpenFlag = true;
  Frame(*p, 100.1f, false);
  EXPECT_TRUE(m->IsShown());
  // The mega map's filter hides the points: nothing of them changes.
  PP::ourView.myMegaMapShowsCommandPointsFlag = false;
  p->Draw(50.0f, false);
  EXPECT_FLOAT_EQ(m->myScale.y, 200.0f);
  PP::ourView.myMegaMapShowsCommandPointsFlag = true;
  p->Draw(50.0f, false);
  EXPECT_FLOAT_EQ(m->myScale.y, 50.0f);
  // Nor while the camera sweep runs.
  PP::ourView.myCameraSweepFlag = true;
  p->Draw(70.0f, false);
  EXPECT_FLOAT_EQ(m->myScale.y, 50.0f);
}

TEST_F(PerimeterPointTest, AnEmptyMegaMapTypeFallsBackToTheWorldType)
{
  PP* p = new PP(KC_Vector3f(10, 0, 50), 5.0f, 11, Names("worldonly", "myPerimeterPointType"),
                 Names("worldonly", "myPerimeterPointTypeMegaMap"), 0, myMarkers, myCommandPoint.get(), nullptr);
  myCommandPoint->AddPerimeterPoint(p);
  SY3D_Rep* w = p->GetProp(PP::PROP_WORLD);
  SY3D_Rep* m = p->GetProp(PP::PROP_MEGAMAP);
  ASSERT_TRUE(w && m && w->myMainObject && m->myMainObject);
  EXPECT_EQ(m->myMainObject->GetTemplate(), w->myMainObject->GetTemplate());
  EXPECT_NE(m->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
  // With a type of its own the mega map's prop has another model.
  PP* b = Add(KC_Vector3f(50, 0, 10), 5.0f, 13);
  ASSERT_TRUE(b->GetProp(PP::PROP_MEGAMAP) && b->GetProp(PP::PROP_MEGAMAP)->myMainObject);
  EXPECT_NE(b->GetProp(PP::PROP_MEGAMAP)->myMainObject->GetTemplate(), w->myMainObject->GetTemplate());
  // Without types there are no props, and drawing skips them.
  PP* q = new PP(KC_Vector3f(90, 0, 50), 5.0f, 12, nullptr, nullptr, 0, myMarkers, myCommandPoint.get(), nullptr);
  myCommandPoint->AddPerimeterPoint(q);
  EXPECT_EQ(q->GetProp(PP::PROP_WORLD), nullptr);
  Frame(*q, 100.0f, true);
}

// The props never fall below alpha 127; the mega map draws them opaque.
TEST_F(PerimeterPointTest, PropAlphaIsTheColoursButAtLeast127)
{
  PP* p = Add(KC_Vector3f(10, 0, 50), 5.0f, 11);
  struct Row
  {
    float myAlpha;
    bool myMegaMap;
    int myExpected;
  };
  const Row locRows[] = {
      {40.0f, false, 127}, {0.0f, false, 127}, {127.0f, false, 127}, {200.0f, false, 200}, {40.0f, true, 255},
  };
  for (const Row& r : locRows)
  {
    PP::ourView.myMegaMapOpenFlag = r.myMegaMap;
    p->SetColor(0x00FF00, r.myAlpha);
    Frame(*p, 100.0f, false);
    EXPECT_EQ(p->GetProp(PP::PROP_WORLD)->GetAlpha(), r.myExpected) << r.myAlpha;
    EXPECT_EQ(p->GetProp(PP::PROP_MEGAMAP)->GetAlpha(), r.myExpected) << r.myAlpha;
  }
}

TEST_F(PerimeterPointTest, OwnerMarkersFollowSetOwner)
{
  MakeMarkers();
  auto locShown = [this]() {
    std::vector<int> locOn;
    for (int i = 0; i < PP::NUM_MARKERS; ++i)
      if (myMarkers.myMarkers[i]->IsEnabled())
        locOn.push_back(i);
    return locOn;
  };
  PP* p = Add(KC_Vector3f(10, 0, 50), 5.0f, 11, 1);
  EXPECT_EQ(locShown(), std::vector<int>{PP::MARKER_OWN});
  EXPECT_EQ(p->GetCurrentMarker(), myMarkers.myMarkers[PP::MARKER_OWN]);
  p->SetOwner(0);
  EXPECT_EQ(locShown(), std::vector<int>{PP::MARKER_NEUTRAL});
  p->SetOwner(2);
  EXPECT_EQ(locShown(), std::vector<int>{PP::MARKER_ENEMY});
  // In an assault match the enemy's point of a contested command point is
  // the one to take next.
  CP::ourMatch.myGameMode = CP::MODE_ASSAULT;
  myCommandPoint->SetContested(true);
  p->SetOwner(2);
  EXPECT_EQ(locShown(), std::vector<int>{PP::MARKER_ASSAULT_ENEMY_NEXT});
  // The all-teams spectator sees team 1 as his side.
  CP::ourMatch.myGameMode = CP::MODE_DOMINATION;
  CP::ourMatch.myLocalTeam = 0;
  PP::ourView.mySpectatorAllTeamsFlag = true;
  p->SetOwner(1);
  p->RefreshMarker();
  EXPECT_EQ(locShown(), std::vector<int>{PP::MARKER_OWN});
  // A hidden command point shows no marker of its points.
  myCommandPoint->SetVisible(false);
  p->RefreshMarker();
  EXPECT_TRUE(locShown().empty());
}

// Solid line from the hovered command point at (0.5, 0.5) towards the edge
// of the circle at (10, 50) radius 5, i.e. (0.15, 0.5): the growth is 6 per
// second and the line waits the first sixth of a second, so at t its length
// is max(6t - 1, 0) of 0.35, complete from t = 1/3.
TEST_F(PerimeterPointTest, TheSolidLineGrowsFromTheCommandPointFromOneSixthToOneThirdSecond)
{
  PP::ourIsDashed = false;
  PP* p = Add(KC_Vector3f(10, 0, 50), 5.0f, 11);
  Add(KC_Vector3f(90, 0, 50), 5.0f, 12);
  p->SetColor(0xFF0000, 200.0f);
  struct Row
  {
    float myTime;
    float myLength;  // fraction of the line; < 0: nothing drawn
  };
  const Row locRows[] = {
      {0.0f, -1.0f}, {0.125f, -1.0f}, {0.1875f, 0.125f}, {0.25f, 0.5f}, {0.375f, 1.0f}, {0.5f, 1.0f},
  };
  for (const Row& r : locRows)
  {
    Frame(*p, 100.0f + r.myTime, true);
    const std::vector<KG_CacheData> locLines = Lines();
    if (r.myLength < 0.0f)
    {
      EXPECT_TRUE(locLines.empty()) << r.myTime;
      continue;
    }
    ASSERT_EQ(locLines.size(), 1u) << r.myTime;
    const KG_CacheData& c = locLines[0];
    EXPECT_EQ(c.myLineStyle, (int)KG_CacheData::LINE_SOLID);
    EXPECT_FLOAT_EQ(c.myWidth, 4.0f);
    EXPECT_EQ(c.myColor, 0xC8FF0000u);
    EXPECT_NEAR(c.myRect[0], 0.5f, 1e-5f) << r.myTime;
    EXPECT_NEAR(c.myRect[1], 0.5f, 1e-5f);
    EXPECT_NEAR(c.myRect[2], 0.5f - 0.35f * r.myLength, 1e-4f) << r.myTime;
    EXPECT_NEAR(c.myRect[3], 0.5f, 1e-5f);
  }
  // Leaving: the fade runs back over a fifth of a second while the line
  // keeps its length (the colour's alpha takes it away).
  Frame(*p, 100.625f, false);
  EXPECT_NEAR(p->GetFade(), 1.0f, 1e-5f);
  Frame(*p, 100.725f, false);
  EXPECT_NEAR(p->GetFade(), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(p->GetLineGrowth(), 2.0f);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NEAR(Lines()[0].myRect[2], 0.15f, 1e-4f);
}

TEST_F(PerimeterPointTest, OnePerimeterPointDrawsNoLine)
{
  PP* p = Add(KC_Vector3f(10, 0, 50), 5.0f, 11);
  p->SetColor(0xFF0000, 200.0f);
  for (float t : {0.0f, 0.2f, 0.5f})
  {
    Frame(*p, 100.0f + t, true);
    EXPECT_TRUE(Lines().empty()) << t;
  }
  // A second point brings the line.
  Add(KC_Vector3f(90, 0, 50), 5.0f, 12);
  Frame(*p, 100.6f, true);
  EXPECT_EQ(Lines().size(), 1u);
}

// A hovered perimeter point draws its dashed line whole from the command
// point to its edge; on the mega map thinner and with shorter dashes.
TEST_F(PerimeterPointTest, TheHoveredPointsDashedLineRunsWholeAndClipsToTheViewport)
{
  PP* p = Add(KC_Vector3f(10, 0, 50), 5.0f, 11);
  Add(KC_Vector3f(90, 0, 50), 5.0f, 12);
  p->SetColor(0x00FF00, 255.0f);
  p->SetHovered(true);
  Frame(*p, 100.0f, false);
  Frame(*p, 100.1f, false);
  ASSERT_EQ(Lines().size(), 1u);
  KG_CacheData c = Lines()[0];
  EXPECT_TRUE(p->IsLineFromEdge());
  EXPECT_EQ(c.myLineStyle, (int)KG_CacheData::LINE_DASHED);
  EXPECT_FLOAT_EQ(c.myWidth, 4.0f);
  EXPECT_FLOAT_EQ(c.myDashLength, 8.0f);
  EXPECT_NEAR(c.myRect[0], 0.5f, 1e-5f);
  EXPECT_NEAR(c.myRect[2], 0.15f, 1e-5f);
  // The viewport's left third: the line is cut at x = 1/3.
  PP::ourView.myViewport[0] = 1.0f / 3.0f;
  Frame(*p, 100.2f, false);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NEAR(Lines()[0].myRect[2], 1.0f / 3.0f, 1e-5f);
  // Wholly outside: nothing.
  PP::ourView.myViewport[0] = 0.6f;
  Frame(*p, 100.3f, false);
  EXPECT_TRUE(Lines().empty());
  PP::ourView.myViewport[0] = 0.0f;
  PP::ourView.myMegaMapOpenFlag = true;
  Frame(*p, 100.4f, false);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_FLOAT_EQ(Lines()[0].myWidth, 2.0f);
  EXPECT_FLOAT_EQ(Lines()[0].myDashLength, 3.0f);
  // Tug of war draws the front line instead; a hidden HUD nothing.
  PP::ourView.myMegaMapOpenFlag = false;
  CP::ourMatch.myGameMode = CP::MODE_TUG_OF_WAR;
  Frame(*p, 100.5f, false);
  EXPECT_TRUE(Lines().empty());
  CP::ourMatch.myGameMode = CP::MODE_DOMINATION;
  CP::ourMatch.myHudDrawingFlag = false;
  Frame(*p, 100.6f, false);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(PerimeterPointTest, ACommandPointBehindTheCameraStopsTheLine)
{
  PP* p = Add(KC_Vector3f(10, 0, 50), 5.0f, 11);
  Add(KC_Vector3f(90, 0, 50), 5.0f, 12);
  p->SetColor(0x00FF00, 255.0f);
  // Points with z above 60 lie behind the camera.
  PP::ourView.myProject = [](const KC_Vector3f& aPoint, float (&anOut)[2]) {
    anOut[0] = aPoint.x / 100.0f;
    anOut[1] = aPoint.z / 100.0f;
    return aPoint.z > 60.0f ? -1 : 0;
  };
  Frame(*p, 100.0f, true);
  Frame(*p, 100.5f, true);
  EXPECT_EQ(Lines().size(), 1u);
  myCommandPoint.reset(CP::Create(2, nullptr, Setup(KC_Vector3f(50.0f, 0.0f, 90.0f), 1)));
  PP* q = Add(KC_Vector3f(10, 0, 50), 5.0f, 21);
  Add(KC_Vector3f(90, 0, 50), 5.0f, 22);
  q->SetColor(0x00FF00, 255.0f);
  Frame(*q, 100.0f, true);
  Frame(*q, 100.5f, true);
  EXPECT_TRUE(Lines().empty());
}
