// The domination bar and its page on the Direct3D 10 renderer over the
// recording device, with two one-square models written by the model file
// writer (krb_writer.py). The bar's queued model commands are checked against
// the bar's geometry: the local side's model over the whole bar clipped at
// the split plus one pixel, the other side's from the split less one pixel;
// one side alone in modes 1 and 2, raised and pushed back. The page: the
// segments of the lead, the clock, the divider on the split, and a bar that
// cannot load its models failing the first activation for good.
#include "syp_dominationbar.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_rendersettings.h"
#include "sy3d_render.h"
#include "syp_uihandler.h"
#include "zav_testutil.h"
#include "zavo_teams.h"
#include "zavp_commandpoint_fixture.h"
#include "zavp_gl33gui.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_dominationbarhandler.h"
#include "zavp_matchbars.h"
#include "zavp_perimeterpoint.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // A 6 x 6 lit square around the model's origin, both faces.
  const char* const locModelWriter = R"(
import os, sys
k = {}
exec(open(os.path.join(sys.argv[1], 'framework/krender/model/krb_writer.py')).read(), k)
f32, u32, cstr = k['f32'], k['u32'], k['cstr']
fmt = 0x1 | 0x8 | 0x10 | 0x40
def v(x, y):
    return f32(x) + f32(y) + f32(0) + f32(0) + f32(0) + f32(-1) + bytes([0, 0, 255, 255]) + f32(0) + f32(0)
verts = [v(-3, -3), v(3, -3), v(3, 3), v(-3, 3)]
idx = [0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2]
rec = k['mesh_record'](17, fmt, verts, idx, [(4, 0, 12, 0, 10000.0)])
at = len(cstr('')) + len(cstr('NORMAL_MESH')) + 4
rec = rec[:at] + u32(1) + rec[at + 4:]
out = b'KRB' + bytes([17]) + f32(5.0) + f32(0) + f32(0) + f32(0) + u32(1)
mesh = u32(1) + cstr('BarSquare') + u32(len(rec)) + rec
out += k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
for name in sys.argv[2:]:
    open(name, 'wb').write(out)
)";

  class RecordingRender : public KR_RenderD3D10
  {
  public:
    static RecordingRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordingRender* locRender = new RecordingRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // The 3D front end as far as the bar asks: that there is one.
  class FrontEnd : public SY3D_Render
  {
  public:
    FrontEnd() { ourInstance = this; }
    ~FrontEnd() override { ourInstance = nullptr; }
  };

  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }

  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // The match the bar reads.
  struct Match
  {
    int myLocalTeam = 1;
    int myWinningTeam = 0;
    int myMode = 0;
    float myPosition = 0.5f;
    float myRatio = 0.0f;
    bool myCounterRuns = false;
    float myCounter = 0.0f;
    bool mySinglePlayer = false;
    const char* myFiles[2] = {"first.krb", "second.krb"};
  };
  Match* ourMatch = nullptr;

  // The bar 354 x 29 design pixels at (333, 4) on a 1024 x 768 screen.
  constexpr float L = 333.0f / 1024.0f, T = 4.0f / 768.0f, R = (333.0f + 354.0f) / 1024.0f,
                  B = (4.0f + 29.0f) / 768.0f, P = 1.0f / 1024.0f;

  class DominationBarTest : public CommandPointWorld
  {
  protected:
    void SetUp() override
    {
      CommandPointWorld::SetUp();
      myOldDir = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      ASSERT_NE(locSource, nullptr);
      std::ofstream("square.py") << locModelWriter;
      int locStatus = -1;
      const std::string locOut = ZavRunCommand(
          "/usr/bin/python3 square.py '" + std::string(locSource) + "' first.krb second.krb 2>&1", &locStatus);
      ASSERT_EQ(locStatus, 0) << locOut;

      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      locSettings.myColorDepth = 32;
      myRender = RecordingRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      if (!KC_ImageFactory::GetInstance())
      {
        ASSERT_TRUE(KC_ImageFactory::Create());
      }
      // A skinless drawer with its line texture, so that it flushes.
      myGuiScope = std::make_unique<ZavpGl33Gui>();
      ZAVP_MAKE_GL33_GUI(*myGuiScope);
      myDrawer = myGuiScope->Drawer();
      myFrontEnd = std::make_unique<FrontEnd>();

      ourMatch = &myMatch;
      myOldServices = ZAVP_MatchBars::ourServices;
      ZAVP_MatchBars::Services& s = ZAVP_MatchBars::ourServices;
      s = ZAVP_MatchBars::Services();
      s.myGameModeType = [] { return ourMatch->myMode; };
      s.myLocalTeam = [] { return ourMatch->myLocalTeam; };
      s.myWinningTeam = [] { return ourMatch->myWinningTeam; };
      s.myDominationPosition = [] { return ourMatch->myPosition; };
      s.myDestructionRatio = [] { return ourMatch->myRatio; };
      s.myModelFile = [](int aSide) { return ourMatch->myFiles[aSide]; };
      s.myTeams = []() -> const ZAVO_Teams* { return &ourTeams; };
      s.myIsSinglePlayer = [] { return ourMatch->mySinglePlayer; };
      s.myCounter = [](float* aSeconds) {
        *aSeconds = ourMatch->myCounter;
        return ourMatch->myCounterRuns;
      };
      s.myCommandPoints = []() -> ZAVP_CommandPointContainer* { return ourPoints; };
      ourPoints = &myPoints;
      ZAVP_Root::ourUIHandler = &myHud;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      ZAVP_Root::ourUIHandler = nullptr;
      ZAVP_MatchBars::ourServices = myOldServices;
      ourMatch = nullptr;
      ourPoints = nullptr;
      myGuiScope.reset();
      // The front end takes the renderer with it.
      myFrontEnd.reset();
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      std::filesystem::current_path(myOldDir);
      CommandPointWorld::TearDown();
    }

    KG_WidgetDescription BarDescription(KG_Gui* aGui) const
    {
      KG_WidgetDescription d;
      d.myParent = aGui;
      d.myId = Id("myDominationBar");
      d.myXPos = 333.0f;
      d.myYPos = 4.0f;
      d.myWidth = 354.0f;
      d.myHeight = 29.0f;
      return d;
    }
    // The bar data: camera and thresholds 0.25, 0.5 and 0.75.
    const Zek* BarData()
    {
      if (!myBarData)
      {
        std::ofstream("bar.velmtype") << "CLASS Position\n{\n\tDECIMAL myX\n\tDECIMAL myY\n\tDECIMAL myZ\n}\n"
                                         "CLASS Bar\n{\n\tPosition myModelPosition\n\tDECIMAL myModelHeading\n"
                                         "\tDECIMAL myCameraPitch\n\tDECIMAL myCameraFOV\n"
                                         "\tDECIMAL myDestructionLevel2\n\tDECIMAL myDestructionLevel3\n"
                                         "\tDECIMAL myDestructionLevel4\n}\n"
                                         "CLASS Tui\n{\n\tBar myDominationBar\n}\n";
        std::ofstream("bar.velm") << "INCLUDE bar.velmtype\nTui myTangibleUI\n{\n\tmyDominationBar\n\t{\n"
                                     "\t\tmyModelPosition\n\t\t{\n\t\t\tmyX 1\n\t\t\tmyY 2\n\t\t\tmyZ 12\n\t\t}\n"
                                     "\t\tmyModelHeading 90\n\t\tmyCameraPitch 10\n\t\tmyCameraFOV 45\n"
                                     "\t\tmyDestructionLevel2 0.25\n\t\tmyDestructionLevel3 0.5\n"
                                     "\t\tmyDestructionLevel4 0.75\n\t}\n}\n";
        myBarZek.reset(Zek::Create("bar.zek", true));
        myBarData = myBarZek ? myBarZek->GetMember("myTangibleUI", 2) : nullptr;
      }
      return myBarData;
    }
    // A bar on a page of its own, set up.
    SYP_DominationBar* MakeBar()
    {
      myBarGui = KG_Gui::CreateForManager("Bar", myManager.get(), 1);
      if (!myBarGui)
        return nullptr;
      SYP_DominationBar* b = SYP_DominationBar::Create(BarDescription(myBarGui));
      if (!b)
        return nullptr;
      myBarGui->AddWidget(b);
      myManager->AddGui(myBarGui);
      return b->Setup(BarData()) ? b : nullptr;
    }
    std::vector<KG_CacheData> Models() const
    {
      std::vector<KG_CacheData> locOut;
      for (int i = 0; i < myDrawer->GetQueue().Count(); ++i)
        if (myDrawer->GetQueue()[i].myType == KG_CacheData::MODEL)
          locOut.push_back(myDrawer->GetQueue()[i]);
      return locOut;
    }
    static void ExpectRect(const float (&aRect)[4], float l, float t, float r, float b, const std::string& aWhat)
    {
      EXPECT_NEAR(aRect[0], l, 1e-6f) << aWhat;
      EXPECT_NEAR(aRect[1], t, 1e-6f) << aWhat;
      EXPECT_NEAR(aRect[2], r, 1e-6f) << aWhat;
      EXPECT_NEAR(aRect[3], b, 1e-6f) << aWhat;
    }

    // The page with every widget, less the one named.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager("DominationBar", myManager.get(), 48);
      ASSERT_NE(g, nullptr);
      auto locPlate = [&](const std::string& aName, KG_Widget* w, float x) {
        w->Init(x, 40.0f, 10.0f, 10.0f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      };
      for (int i = 0; i < ZAVP_DominationBarHandler::NUM_SEGMENTS; ++i)
        for (const char* f : {"DominationLeft", "DominationRight"})
        {
          const std::string n = f + std::to_string(i);
          if (n != aLeaveOut)
            locPlate(n, new KG_Widget(g, Id(n.c_str())), 10.0f * float(i));
        }
      if (aLeaveOut != "MapTime")
        locPlate("MapTime", new KG_TextLabel(g, Id("MapTime")), 500.0f);
      if (aLeaveOut != "myPlate_FlagDivider")
        locPlate("myPlate_FlagDivider", new KG_Widget(g, Id("myPlate_FlagDivider")), 0.0f);
      if (aLeaveOut != "myDominationBar")
        g->AddWidget(SYP_DominationBar::Create(BarDescription(g)));
      myManager->AddGui(g);
      myHandler.reset(
          ZAVP_DominationBarHandler::Create(myManager.get(), "DominationBar", GuiData(), nullptr, BarData()));
    }
    const Zek* GuiData()
    {
      if (!myGuiZek)
      {
        std::ofstream("gui.velmtype") << "CLASS Front\n{\n\tLOCTEXT myTimeLimit\n}\n"
                                         "CLASS Gui\n{\n\tFront myMultiplayerFrontend\n}\n";
        std::ofstream("gui.velm") << "INCLUDE gui.velmtype\nGui myGui\n{\n\tmyMultiplayerFrontend\n\t{\n"
                                     "\t\tmyTimeLimit \"Time left\"\n\t}\n}\n";
        myGuiZek.reset(Zek::Create("gui.zek", true));
      }
      return myGuiZek ? myGuiZek->GetMember("myGui", 2) : nullptr;
    }
    bool Open() { return myManager->ActivateGui(Id("DominationBar"), KG_NOTAGUI); }
    KG_Widget* W(const std::string& aName) const
    {
      return myManager->GetGui(Id("DominationBar"))->GetBaseWidget(aName.c_str(), true);
    }
    // The segments shown on each side, or -1 when they are not the first n.
    int Shown(const char* aSide) const
    {
      int n = 0;
      while (n < ZAVP_DominationBarHandler::NUM_SEGMENTS && W(aSide + std::to_string(n))->GetStatus() == 0)
        ++n;
      for (int i = n; i < ZAVP_DominationBarHandler::NUM_SEGMENTS; ++i)
        if (W(aSide + std::to_string(i))->GetStatus() != 2)
          return -1;
      return n;
    }
    // A command point of aTeam worth aValue perimeter points.
    void AddPoint(int anId, int aTeam, int aValue)
    {
      ZAVP_CommandPoint* c = myPoints.Add(anId, MakeSetup(KC_Vector3f(100.0f * float(anId), 0.0f, 0.0f), aTeam));
      ASSERT_NE(c, nullptr);
      for (int i = 0; i < aValue; ++i)
        c->AddPerimeterPoint(new ZAVP_PerimeterPoint(c->GetPosition() + KC_Vector3f(10.0f * float(i + 1), 0.0f, 0.0f),
                                                     5.0f, anId * 100 + i, aTeam, c));
    }

    static ZAVO_Teams ourTeams;
    static ZAVP_CommandPointContainer* ourPoints;
    ZavTempDir myDir;
    std::filesystem::path myOldDir;
    RecordingRender* myRender = nullptr;
    std::unique_ptr<ZavpGl33Gui> myGuiScope;
    KG_GuiDrawer* myDrawer = nullptr;
    std::unique_ptr<FrontEnd> myFrontEnd;
    Match myMatch;
    ZAVP_MatchBars::Services myOldServices;
    SYP_UIHandler myHud;
    ZAVP_CommandPointContainer myPoints{nullptr};
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_DominationBarHandler> myHandler;
    std::unique_ptr<Zek> myBarZek;
    std::unique_ptr<Zek> myGuiZek;
    const Zek* myBarData = nullptr;
    KG_Gui* myBarGui = nullptr;
  };
  ZAVO_Teams DominationBarTest::ourTeams;
  ZAVP_CommandPointContainer* DominationBarTest::ourPoints = nullptr;
}

// Mode 0: the local model over the bar up to the split plus a pixel, the
// other from the split less a pixel over a bar's width; s = 0 leaves the
// local model its first pixel. An assault match splits at an end by the
// winner. The queued commands are then drawn on the device.
TEST_F(DominationBarTest, TheTwoModelsShareTheBarAtTheSplit)
{
  SYP_DominationBar* b = MakeBar();
  ASSERT_NE(b, nullptr);
  EXPECT_GE(b->GetModel(0), 0);
  EXPECT_GE(b->GetModel(1), 0);
  EXPECT_NE(b->GetModel(0), b->GetModel(1));
  struct Case
  {
    int myMode;
    int myLocalTeam;
    int myWinningTeam;
    float myPosition;
    float myShare;  // where the split lies, from the Part's rule
  };
  const Case locCases[] = {
      {0, 1, 0, 0.5f, 0.5f},  {0, 1, 0, 0.0f, 0.0f}, {0, 2, 0, 0.25f, 0.25f}, {0, 1, 0, 1.0f, 1.0f},
      {1, 1, 1, 0.3f, 1.0f},  {1, 1, 2, 0.3f, 0.0f}, {1, 2, 2, 0.3f, 1.0f},   {1, 2, 1, 0.3f, 0.0f},
      {1, 1, 0, 0.3f, 0.0f},
  };
  for (const Case& c : locCases)
  {
    const std::string w = "mode " + std::to_string(c.myMode) + " team " + std::to_string(c.myLocalTeam) +
                          " winner " + std::to_string(c.myWinningTeam) + " s " + std::to_string(c.myPosition);
    myMatch.myMode = c.myMode;
    myMatch.myLocalTeam = c.myLocalTeam;
    myMatch.myWinningTeam = c.myWinningTeam;
    myMatch.myPosition = c.myPosition;
    myDrawer->DiscardQueued();
    b->Draw();
    const std::vector<KG_CacheData> m = Models();
    ASSERT_EQ(m.size(), 2u) << w;
    const float s = L + (R - L) * c.myShare;
    ExpectRect(m[0].myRect, L, T, R, B, w + " local rect");
    ExpectRect(m[0].myClip, L, T, s + P, B, w + " local clip");
    ExpectRect(m[1].myRect, s - P, T, s - P + (R - L), B, w + " other rect");
    ExpectRect(m[1].myClip, s - P, T, R, B, w + " other clip");
    EXPECT_EQ(m[0].myColor, 0xFFFFFFFFu) << w;
    EXPECT_EQ(m[1].myColor, 0xFFFFFFFFu) << w;
    EXPECT_NEAR(b->GetSplitX(), s - P, 1e-6f) << w;
    EXPECT_NEAR(b->GetRightEdge(), R, 1e-6f) << w;
  }
  // s = 0: the local model keeps exactly the bar's first pixel.
  myMatch.myMode = 0;
  myMatch.myPosition = 0.0f;
  myDrawer->DiscardQueued();
  b->Draw();
  ASSERT_EQ(Models().size(), 2u);
  EXPECT_NEAR((Models()[0].myClip[2] - Models()[0].myClip[0]) * 1024.0f, 1.0f, 1e-3f);

  GPU_SetCallLogging(myRender->GetDevice(), true);
  ASSERT_TRUE(myRender->BeginDraw(true));
  {
    KR_RenderLock locLock;
    myDrawer->Render();
  }
  myRender->EndDraw();
  const std::vector<std::string>* locLog = GPU_GetCallLog(myRender->GetDevice());
  ASSERT_NE(locLog, nullptr);
  // On the device, in pixels: the bar is 333..687 x 4..33; at s = 0 the
  // local model is cut to the pixel column 333, the other starts at 332.
  std::vector<std::string> locScissors, locViewports;
  int locModelDraws = 0;
  for (const std::string& l : *locLog)
  {
    if (l.rfind("SetScissorRect", 0) == 0)
      locScissors.push_back(l);
    else if (l.rfind("DrawIndexed", 0) == 0)
      ++locModelDraws;
  }
  const std::vector<std::string> locExpected = {"SetScissorRect 333 4 334 33", "SetScissorRect 332 4 687 33"};
  EXPECT_EQ(locScissors, locExpected);
  EXPECT_EQ(locModelDraws, 2);
  EXPECT_NE(std::find(locLog->begin(), locLog->end(), "SetViewport 333 4 354 29"), locLog->end());
  EXPECT_NE(std::find(locLog->begin(), locLog->end(), "SetViewport 332 4 354 29"), locLog->end());
  GPU_SetCallLogging(myRender->GetDevice(), false);
  EXPECT_EQ(myDrawer->GetQueue().Count(), 0);

  // Without a 3D front end nothing is drawn.
  myFrontEnd.reset();
  b->Draw();
  EXPECT_TRUE(Models().empty());
}

// Modes 1 and 2: one side's model over the bar, clipped to it; the colour
// follows the status and the highlight, which each draw clears. Other
// modes draw nothing; the split stays on the left edge.
TEST_F(DominationBarTest, OneSideAloneFollowsStatusAndHighlight)
{
  SYP_DominationBar* b = MakeBar();
  ASSERT_NE(b, nullptr);
  struct Case
  {
    int myMode;
    int myStatus;
    bool myHighlight;
    uint32_t myColour;
  };
  const Case locCases[] = {{1, 0, true, 0xFFFFFFFFu}, {1, 0, false, 0xFF9F9F9Fu}, {2, 1, false, 0x7FFFFFFFu},
                           {2, 1, true, 0x7FFFFFFFu}, {2, 0, false, 0xFF9F9F9Fu}};
  for (const Case& c : locCases)
  {
    const std::string w = "mode " + std::to_string(c.myMode) + " status " + std::to_string(c.myStatus) +
                          (c.myHighlight ? " highlighted" : "");
    b->SetMode(c.myMode);
    b->SetStatus(c.myStatus);
    b->SetHighlight(c.myHighlight);
    myDrawer->DiscardQueued();
    b->Draw();
    EXPECT_FALSE(b->IsHighlighted()) << w;
    const std::vector<KG_CacheData> m = Models();
    ASSERT_EQ(m.size(), 1u) << w;
    ExpectRect(m[0].myRect, L, T, R, B, w);
    ExpectRect(m[0].myClip, L, T, R, B, w);
    EXPECT_EQ(m[0].myColor, c.myColour) << w;
    EXPECT_NEAR(b->GetSplitX(), L, 1e-6f) << w;
  }
  b->SetMode(5);
  myDrawer->DiscardQueued();
  b->Draw();
  EXPECT_TRUE(Models().empty());
  EXPECT_NEAR(b->GetSplitX(), L, 1e-6f);
  EXPECT_NEAR(b->GetRightEdge(), R, 1e-6f);
}

// The state follows 4 x the mean ratio, capped at 1, past each threshold
// strictly: a ratio of exactly a threshold / 4 keeps the lower state.
TEST_F(DominationBarTest, TheAnimationStateCrossesThresholdsStrictly)
{
  SYP_DominationBar* b = MakeBar();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetAnimationState(), -1);
  struct Case
  {
    float myRatio;
    int myState;
    const char* myAnimation;
  };
  const Case locCases[] = {{0.0f, 0, "STND"},     {0.0625f, 0, "STND"}, {0.07f, 1, "WALK"}, {0.125f, 1, "WALK"},
                           {0.13f, 2, "BACK"},    {0.1875f, 2, "BACK"}, {0.19f, 3, "READ"}, {0.9f, 3, "READ"},
                           {0.0625f, 0, "STND"}};
  for (const Case& c : locCases)
  {
    myMatch.myRatio = c.myRatio;
    b->Draw();
    EXPECT_EQ(b->GetAnimationState(), c.myState) << c.myRatio;
    EXPECT_STREQ(SYP_DominationBar::GetAnimationName(c.myState), c.myAnimation);
  }
}

// A model that cannot be loaded fails the set-up; the widget's rectangle
// follows a new layout.
TEST_F(DominationBarTest, SetUpNeedsBothModelsAndTheRectangleFollowsTheLayout)
{
  myMatch.myFiles[1] = "missing.krb";
  KG_Gui* g = KG_Gui::CreateForManager("Bar", myManager.get(), 1);
  ASSERT_NE(g, nullptr);
  myManager->AddGui(g);
  SYP_DominationBar* b = SYP_DominationBar::Create(BarDescription(g));
  ASSERT_NE(b, nullptr);
  g->AddWidget(b);
  EXPECT_FALSE(b->Setup(BarData()));
  KG_WidgetDescription d = BarDescription(g);
  d.myXPos = 100.0f;
  d.myWidth = 512.0f;
  EXPECT_TRUE(b->ApplyDescription(d));
  EXPECT_NEAR(b->GetBarRect()[0], 100.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(b->GetBarRect()[2], 612.0f / 1024.0f, 1e-6f);
}

// The page: the leading side's lead in segments, none when equal, all 20
// from a lead of 20; without a team the second side counts as own. No
// segments in assault or tug of war or with the display off.
TEST_F(DominationBarTest, TheSegmentsShowTheLead)
{
  AddPage();
  ASSERT_TRUE(Open());
  struct Case
  {
    int myMode;
    int myLocalTeam;
    int myTeam1;
    int myTeam2;
    bool myDisplay;
    int myLeft;
    int myRight;
  };
  const Case locCases[] = {
      {0, 1, 3, 3, true, 0, 0},  {0, 1, 28, 3, true, 20, 0}, {0, 1, 3, 28, true, 0, 20}, {0, 1, 5, 2, true, 3, 0},
      {0, 2, 5, 2, true, 0, 3},  {0, 0, 5, 2, true, 0, 3},   {0, 0, 2, 9, true, 7, 0},  {1, 1, 28, 3, true, 0, 0},
      {2, 1, 28, 3, true, 0, 0}, {0, 1, 28, 3, false, 0, 0}, {0, 1, 0, 0, true, 0, 0},
  };
  for (const Case& c : locCases)
  {
    const std::string w = "mode " + std::to_string(c.myMode) + " team " + std::to_string(c.myLocalTeam) + " values " +
                          std::to_string(c.myTeam1) + "/" + std::to_string(c.myTeam2);
    myPoints.DeleteAll();
    AddPoint(1, 1, c.myTeam1);
    AddPoint(2, 2, c.myTeam2);
    AddPoint(3, 0, 4);  // neutral: counts for nobody
    myMatch.myMode = c.myMode;
    myMatch.myLocalTeam = c.myLocalTeam;
    myHud.SetClockVisible(c.myDisplay);
    ASSERT_TRUE(myHandler->Update());
    EXPECT_EQ(Shown("DominationLeft"), c.myLeft) << w;
    EXPECT_EQ(Shown("DominationRight"), c.myRight) << w;
  }
}

// The clock: "<time limit> m:ss" while seconds remain, "0:00" at or below 0
// in multiplayer, nothing in a single-player game or while it stops.
TEST_F(DominationBarTest, TheClockShowsTheTimeLeft)
{
  AddPage();
  ASSERT_TRUE(Open());
  struct Case
  {
    bool myRuns;
    float mySeconds;
    bool mySinglePlayer;
    const char* myText;
  };
  const Case locCases[] = {{true, 75.9f, false, "Time left 1:15"}, {true, 600.0f, true, "Time left 10:00"},
                           {true, 0.0f, false, "0:00"},            {true, 0.0f, true, ""},
                           {true, 0.5f, false, "0:00"},            {true, -4.0f, false, "0:00"},
                           {false, 75.0f, false, ""}};
  for (const Case& c : locCases)
  {
    myMatch.myCounterRuns = c.myRuns;
    myMatch.myCounter = c.mySeconds;
    myMatch.mySinglePlayer = c.mySinglePlayer;
    ASSERT_TRUE(myHandler->Update());
    EXPECT_EQ(Narrow(static_cast<KG_TextLabel*>(W("MapTime"))->GetText()), c.myText) << c.mySeconds;
  }
}

// The flag divider moves onto the split the bar drew last, keeping its y.
TEST_F(DominationBarTest, TheDividerFollowsTheSplit)
{
  AddPage();
  ASSERT_TRUE(Open());
  SYP_DominationBar* b = myHandler->GetBar();
  ASSERT_NE(b, nullptr);
  myMatch.myPosition = 0.75f;
  b->Draw();
  ASSERT_TRUE(myHandler->Update());
  EXPECT_NEAR(W("myPlate_FlagDivider")->GetX(), L + (R - L) * 0.75f - P, 1e-6f);
  EXPECT_NEAR(W("myPlate_FlagDivider")->GetY(), 40.0f / 768.0f, 1e-6f);
}

// A page without its bar, or whose bar cannot load a model, fails the first
// activation and is not tried again; missing plates are skipped.
TEST_F(DominationBarTest, AFailedFirstActivationIsFinal)
{
  struct Case
  {
    const char* myLeaveOut;
    const char* myMissingModel;
    bool myFirst;
  };
  const Case locCases[] = {{"myDominationBar", nullptr, false},
                           {"", "missing.krb", false},
                           {"DominationLeft7", nullptr, true},
                           {"myPlate_FlagDivider", nullptr, true}};
  for (const Case& c : locCases)
  {
    myHandler.reset();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    myMatch.myFiles[1] = c.myMissingModel ? c.myMissingModel : "second.krb";
    AddPage(c.myLeaveOut);
    EXPECT_EQ(Open(), c.myFirst) << c.myLeaveOut;
    myManager->DeactivateAllGuis();
    EXPECT_TRUE(Open()) << c.myLeaveOut << ": no second try";
    myMatch.myLocalTeam = 1;
    myHud.SetClockVisible(true);
    myPoints.DeleteAll();
    AddPoint(1, 1, 5);
    EXPECT_TRUE(myHandler->Update()) << c.myLeaveOut;
    if (c.myFirst)
    {
      if (std::string(c.myLeaveOut) != "DominationLeft7")
        EXPECT_EQ(Shown("DominationLeft"), 5) << c.myLeaveOut;
      else
        EXPECT_EQ(W("DominationLeft4")->GetStatus(), 0);
    }
  }
}
