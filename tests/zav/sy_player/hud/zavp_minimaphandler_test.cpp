// The minimap page on a page of its widgets: the formation button, a team
// request from the map, the camera dragged on a fixed map and moved only on
// the press on a turning one, the support areas' blink, markers found,
// removed and kept through a save and a load, the playable area's border,
// and the pings that grow, fade and go.
#include "zavp_minimaphandler.h"

#include "syp_combatguihandler.h"

#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "sy3d_minimap.h"
#include "sy3d_render.h"
#include "syco_persistencemanager.h"
#include "syco_persistentmember.h"
#include "syp_minimap.h"
#include "syp_minimappings.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
  const char* const locPage = "MiniMap";

  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }

  // Deriving from SY3D_Render is what gives access to its static ourRenderFiles. Nothing is
  // restored when an object of this class ends, so TearDown sets the pointer back to null itself.
  class RenderFilesScope : public SY3D_Render
  {
  public:
    static void Set(const Zek* aFiles) { ourRenderFiles = const_cast<Zek*>(aFiles); }
  };

  // What the page asked of the world.
  struct World
  {
    int myFormation = 0;
    std::vector<int> mySetFormations;
    // The cursor in the same units as the widgets' positions; CursorAt computes it from a point on
    // the minimap.
    float myCursor[2] = {0.5f, 0.5f};
    bool myMenu = false;
    int myType = 0;
    bool myPersists = false;
    // The game's "SendRequest" calls: type, unit, point, value and text.
    struct Sent
    {
      int myType;
      float myX, myZ;
      int myUnit, myValue;
      std::string myText;
    };
    std::vector<Sent> mySent;
    // Moves are recorded and not carried out: the camera position service keeps answering the same
    // point, so each move is computed from the same start.
    std::vector<KC_Vector3f> myCameraMoves;
    ZAVP_MiniMapHandler::SupportLook myLook;
    // Set to false, it makes the support look fail for weapon 5 as well, as if the weapon had
    // gone.
    bool myWeaponExists = true;
    float myArea[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    int myOrderState = 0;
    std::vector<KC_Vector3f> myFired;
  };
  // The service lambdas capture nothing and reach the running test's world through this pointer.
  // It is valid from SetUp to TearDown.
  World* ourWorld = nullptr;

  class MiniMapTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldDir = std::filesystem::current_path();
      // The data files below are written and read by bare names, so the working folder must be the
      // temporary one before any of them is made.
      std::filesystem::current_path(myDir.Path());
      myOldTime = KI_Time::ourCurrentTime;
      myOldElapsed = KI_Time::ourElapsedTime;
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 1.0f / 60.0f;
      // The test renderer comes first, then the lock, the surface hooks and the drawer. TearDown
      // takes them down in the opposite order.
      myRender = std::make_unique<KR_TestEnvironment>();
      myRender->Render()->Settings().myWidth = 800;
      myRender->Render()->Settings().myHeight = 600;
      myLock = std::make_unique<KR_RenderLock>();
      KR_TestInstallSurfaceHooks();
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      // One opaque grey square of 16 x 16 pixels serves all three textures. "icons/missing" is
      // deliberately not among the names, as the ping test needs a texture that can't be found.
      std::vector<uint32_t> locPixels(16 * 16, 0xFF808080u);
      for (const char* t : {"minimap/picture", "icons/tank", "icons/ping"})
        myTextures.push_back(KR_Render::GetInstance()->CreateTextureFromPixels(t, locPixels.data(), 16, 16));
      // Each stream is a temporary that closes at the end of its statement, so both files are
      // complete on disk before they are read. The first declares the class and the second
      // includes it and fills in the members.
      std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT myMinimapSurface\n\tTEXT myMinimapBlipSurface\n"
                                         "\tTEXT myMinimapIconSurface\n\tTEXT myMinimapViewConeSurface\n}\n";
      std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                     "\tmyMinimapSurface \"surfaces/game/minimap.sur\"\n"
                                     "\tmyMinimapBlipSurface \"surfaces/game/minimap_blip.sur\"\n"
                                     "\tmyMinimapIconSurface \"surfaces/game/minimap_icon.sur\"\n"
                                     "\tmyMinimapViewConeSurface \"icons/tank\"\n}\n";
      myFiles.reset(Zek::Create("files.zek", true));
      ASSERT_NE(myFiles, nullptr);
      RenderFilesScope::Set(myFiles->GetMember("myRenderFiles", 2));
      // The rotating flag and the blink state are static and would otherwise carry over from the
      // test before.
      SY3D_Minimap::ourRotatingFlag = false;
      ZAVP_MiniMapHandler::ResetBlink();

      ourWorld = &myWorld;
      ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
      // The services are static too: the old set is kept for TearDown, and a fresh one is filled
      // so that a service not set here or in a test has its default and not one left by another
      // test.
      myOldServices = s;
      s = ZAVP_MiniMapHandler::Services();
      s.myFormation = [] { return ourWorld->myFormation; };
      s.mySetFormation = [](int v) { ourWorld->mySetFormations.push_back(v); };
      s.myCursor = [](float* x, float* y) {
        *x = ourWorld->myCursor[0];
        *y = ourWorld->myCursor[1];
      };
      s.myRequestMenuActive = [] { return ourWorld->myMenu; };
      s.myRequestType = [] { return ourWorld->myType; };
      s.myRequestTypePersists = [](int) { return ourWorld->myPersists; };
      // Turns the recorded text of a game call back into values. "SendRequest null 2 -1 12.5 30.0
      // 0 -" gives type 2, unit -1, x 12.5, z 30, value 0 and text "-". Six fields must be read; a
      // SendRequest that doesn't fit fails the test, and other calls are ignored.
      myGame.myAfterCall = [](const std::string& aCall) {
        World::Sent e{};
        // 63 characters and the terminator fill this buffer. Reading stops at a space, so request
        // texts in these tests must be one word.
        char locText[64] = "";
        if (std::sscanf(aCall.c_str(), "SendRequest null %d %d %f %f %d %63s", &e.myType, &e.myUnit, &e.myX, &e.myZ,
                        &e.myValue, locText) == 6)
        {
          e.myText = locText;
          ourWorld->mySent.push_back(e);
        }
        else if (aCall.compare(0, 11, "SendRequest") == 0)
          ADD_FAILURE() << aCall;
      };
      ZAVP_Root::ourGame = &myGame;
      s.myCameraHeading = [] { return 0.0f; };
      s.myCameraPosition = [] { return KC_Vector3f(0.0f, 80.0f, 0.0f); };
      s.mySetCameraPosition = [](const KC_Vector3f& p) { ourWorld->myCameraMoves.push_back(p); };
      // Weapon 5 is the one that has a look; any other id fails, which the blink test uses with id
      // 6.
      s.mySupportLook = [](int anId, ZAVP_MiniMapHandler::SupportLook& anOut) {
        if (anId != 5 || !ourWorld->myWeaponExists)
          return false;
        anOut = ourWorld->myLook;
        return true;
      };
      s.myPlayableArea = [](float (&a)[4]) {
        for (int i = 0; i < 4; ++i)
          a[i] = ourWorld->myArea[i];
        return true;
      };
      s.myOrderState = [] { return ourWorld->myOrderState; };
      // A constant that the cursor can't produce, so a height of 7 in a fired point shows that it
      // came from this service.
      s.myGroundHeight = [](float, float) { return 7.0f; };
      s.myFireSupportWeapon = [](const KC_Vector3f& p) { ourWorld->myFired.push_back(p); };
      // The icon must be one of the textures made above, or the support area would have nothing to
      // draw and the blink couldn't be counted through the icons.
      myWorld.myLook.myIcon = "icons/tank";
      myWorld.myLook.myBlinkTime = 3.0f;
      myWorld.myLook.myWidth = 20.0f;
      myWorld.myLook.myLength = 20.0f;

      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      // The minimap shows only beside the combat page.
      for (const char* p : {"Combat", "SelectTeam", "SelectRole"})
        myManager->AddGui(KG_Gui::CreateForManager(p, myManager.get(), 1));
      myCombat.reset(SYP_CombatGuiHandler::Create(myManager.get(), "Combat"));
    }
    // Undoes SetUp backwards: the handlers before their manager, the textures and the drawer while
    // the renderer still exists, and the working folder last, before myDir itself is destroyed.
    void TearDown() override
    {
      myHandler.reset();
      myCombat.reset();
      myManager.reset();
      myFactory.reset();
      ZAVP_MiniMapHandler::ourServices = myOldServices;
      ZAVP_Root::ourGame = nullptr;
      ourWorld = nullptr;
      RenderFilesScope::Set(nullptr);
      // An entry may be null if a texture could not be created, so it is tested before the
      // release.
      for (KR_Texture* t : myTextures)
        if (t)
          t->Release();
      KG_GuiDrawer::Destroy();
      myLock.reset();
      myRender.reset();
      KI_Time::ourCurrentTime = myOldTime;
      KI_Time::ourElapsedTime = myOldElapsed;
      std::filesystem::current_path(myOldDir);
    }
    // Adds seven buttons, five plates and the map, 13 widgets on a page created for 16. The small
    // ones lie in a row at the top edge from x 0 to 0.59, clear of the map, which starts at y 0.5.
    void AddPage()
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 16);
      ASSERT_NE(g, nullptr);
      int n = 0;
      for (const char* b : {"myButton_BlueButton", "myButton_SwapGroup", "myButton_GoToDropZone",
                            "myButton_ToggleFormation", "myButton_Disband", "myButton_MegaMap", "myButton_Play"})
      {
        KG_Widget* w = new KG_Button(g, Id(b));
        w->Init(0.05f * float(n++), 0.0f, 0.04f, 0.04f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      for (const char* p : {"myPlate_BlueButtonBG", "myPlate_BlueButton", "myPlate_SwapGroup", "myPlate_GoToDropZone",
                            "myPlate_ToggleFormation"})
      {
        KG_Widget* w = new KG_Widget(g, Id(p));
        w->Init(0.05f * float(n++), 0.0f, 0.04f, 0.04f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      SYP_MiniMap* m = SYP_MiniMap::Create(g, Id("myMiniMap"), 0.5f, 0.5f, 0.4f, 0.4f);
      ASSERT_NE(m, nullptr);
      g->AddWidget(m);
      myManager->AddGui(g);
    }
    // Key 0 is used for a handler that starts afresh. The load test passes the key of the saved
    // handler, so that the new one is matched with the saved data.
    void Make(uint32_t aKey = 0)
    {
      myHandler = std::make_unique<ZAVP_MiniMapHandler>(myManager.get(), locPage, myFiles.get(), aKey);
      myHandler->SetMapImage("minimap/picture", nullptr);
    }
    // Makes the page, then its handler, then activates it. The map widget is checked at the end
    // since Minimap and CursorAt use it without asking.
    void Open()
    {
      AddPage();
      Make();
      ASSERT_TRUE(myManager->ActivateGui(Id(locPage), KG_NOTAGUI));
      ASSERT_NE(myHandler->GetMiniMap(), nullptr);
    }
    // Hands one frame's input to the handler directly. The handler's own memory of the button is
    // therefore driven by the sequence of flags a test sends, and flags of 0 mean the button is
    // up.
    void Event(const char* aWidget, uint32_t someFlags)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = someFlags;
      myHandler->HandleEvent(&e);
    }
    SY3D_Minimap& Minimap() { return myHandler->GetMiniMap()->GetMinimap(); }
    // The cursor at (u, v) in -1..1 across the minimap widget.
    void CursorAt(float u, float v)
    {
      const SYP_MiniMap* m = myHandler->GetMiniMap();
      // Maps -1..1 to the widget's width: for a left edge at 0.5 and a width of 0.4, u = 0.25
      // gives 0.5 + 0.4 * 0.625 = 0.75. The next line does the same for the height.
      myWorld.myCursor[0] = m->GetX() + m->GetWidth() * (u + 1.0f) * 0.5f;
      myWorld.myCursor[1] = m->GetY() + m->GetHeight() * (v + 1.0f) * 0.5f;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldDir;
    float myOldTime = 0.0f, myOldElapsed = 0.0f;
    std::unique_ptr<KR_TestEnvironment> myRender;
    std::unique_ptr<KR_RenderLock> myLock;
    KG_GuiDrawer* myDrawer = nullptr;
    std::vector<KR_Texture*> myTextures;
    std::unique_ptr<Zek> myFiles;
    World myWorld;
    ZAVP_MiniMapHandler::Services myOldServices;
    ZAVP_RecordingGame myGame;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_MiniMapHandler> myHandler;
    std::unique_ptr<SYP_CombatGuiHandler> myCombat;
  };

  // Sent for each frame the button is down; locPress is added for the frame in which it goes down.
  // A click is thus both flags once, and a drag is locHeld alone in the frames that follow.
  const uint32_t locHeld = KG_EVENT_BUTTON_DOWN;
  const uint32_t locPress = KG_EVENT_BUTTON_PRESSED;
}

TEST_F(MiniMapTest, TheFormationButtonSwapsBoxAndLineAndLeavesTheThird)
{
  Open();
  const struct
  {
    int myFormation;
    // What must have been set: formation 0 asks for 1, 1 asks for 0, and 2 asks for nothing.
    std::vector<int> mySet;
  } locCases[] = {{0, {1}}, {1, {0}}, {2, {}}};
  for (const auto& c : locCases)
  {
    // Cleared for each case, so the list holds this case's calls alone.
    myWorld.mySetFormations.clear();
    myWorld.myFormation = c.myFormation;
    Event("myButton_ToggleFormation", KG_EVENT_VALUE_CHANGED);
    EXPECT_EQ(myWorld.mySetFormations, c.mySet) << c.myFormation;
    // Only the press acts.
    Event("myButton_ToggleFormation", KG_EVENT_HOVER);
    EXPECT_EQ(myWorld.mySetFormations, c.mySet) << c.myFormation;
  }
}

TEST_F(MiniMapTest, ANonPersistingRequestPressSendsAttentionAtThePointOnly)
{
  Open();
  // The request menu is open with type 5 chosen. As the type doesn't persist, the request that
  // goes out is type 2, whatever was chosen.
  myWorld.myMenu = true;
  myWorld.myType = 5;
  myWorld.myPersists = false;
  CursorAt(0.25f, -0.5f);
  Event("myMiniMap", locHeld);
  EXPECT_TRUE(myWorld.mySent.empty()) << "held without the press";
  Event("myMiniMap", locHeld | locPress);
  ASSERT_EQ(myWorld.mySent.size(), 1u);
  EXPECT_EQ(myWorld.mySent[0].myType, 2);
  // No unit is meant, the value is 0 and the dash stands for a request without text.
  EXPECT_EQ(myWorld.mySent[0].myUnit, -1);
  EXPECT_EQ(myWorld.mySent[0].myValue, 0);
  EXPECT_EQ(myWorld.mySent[0].myText, "-");
  KC_Vector2f locPoint;
  // The expected point comes from the minimap's own conversion at the same place, so the test
  // doesn't depend on the map's scale. The world's z is in the y of the 2D vector.
  ASSERT_TRUE(Minimap().MinimapToWorld(KC_Vector2f(0.25f, -0.5f), locPoint));
  EXPECT_NEAR(myWorld.mySent[0].myX, locPoint.x, 1e-3f);
  EXPECT_NEAR(myWorld.mySent[0].myZ, locPoint.y, 1e-3f);
  EXPECT_TRUE(myWorld.myCameraMoves.empty()) << "the request is all the click does";
}

TEST_F(MiniMapTest, APersistingRequestIsSentWhileHeldWithItsValueAndOnlyAWrittenOneWithItsText)
{
  Open();
  ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  // Value and text are on offer for both types below, so a difference in what is sent is due to
  // the type.
  s.myRequestValue = [] { return 7; };
  s.myRequestText = []() -> const KC_LocChar* { return u"Hold"; };
  myWorld.myPersists = true;
  CursorAt(0.25f, -0.5f);
  for (int locType : {12, 13})
  {
    myWorld.mySent.clear();
    myWorld.myType = locType;
    // With the button up nothing goes out. The next event is held but not pressed and does send,
    // which is the difference from a type that doesn't persist.
    Event("myMiniMap", 0);
    EXPECT_TRUE(myWorld.mySent.empty()) << "not held";
    Event("myMiniMap", locHeld);
    ASSERT_EQ(myWorld.mySent.size(), 1u) << locType;
    EXPECT_EQ(myWorld.mySent[0].myType, locType);
    EXPECT_EQ(myWorld.mySent[0].myUnit, -1);
    EXPECT_EQ(myWorld.mySent[0].myValue, 7);
    // Type 13 is the one that carries the text; type 12 goes out with the dash although "Hold" was
    // available.
    EXPECT_EQ(myWorld.mySent[0].myText, locType == 13 ? "Hold" : "-");
  }
}

TEST_F(MiniMapTest, AFixedMapDragsTheCameraEveryFrameATurningOneOnlyOnThePress)
{
  Open();
  CursorAt(0.5f, -0.5f);
  // The activation's click stays consumed until the button is released.
  Event("myMiniMap", locHeld | locPress);
  EXPECT_TRUE(myWorld.myCameraMoves.empty());
  // Letting the button go ends the consumed click; without this the first case would still count
  // no moves.
  Event("myMiniMap", 0);
  const struct
  {
    bool myRotating;
    // The press moves the camera once in both cases. Three more held frames bring the fixed map to
    // 1 + 3 = 4 moves, while the turning map stays at 1.
    size_t myMovesAfterPress, myMovesAfterDrag;
  } locCases[] = {{false, 1, 4}, {true, 1, 1}};
  for (const auto& c : locCases)
  {
    SY3D_Minimap::ourRotatingFlag = c.myRotating;
    myWorld.myCameraMoves.clear();
    Event("myMiniMap", locHeld | locPress);
    EXPECT_EQ(myWorld.myCameraMoves.size(), c.myMovesAfterPress) << c.myRotating;
    for (int i = 0; i < 3; ++i)
      Event("myMiniMap", locHeld);
    EXPECT_EQ(myWorld.myCameraMoves.size(), c.myMovesAfterDrag) << c.myRotating;
    // The button goes up so that the next case begins with a new press.
    Event("myMiniMap", 0);
  }
  // The camera keeps its height and goes to the point under the cursor (of
  // the turning map, the last case).
  KC_Vector2f locPoint;
  // The rotating flag is still true from the last case, and it must be, because the recorded move
  // was computed on the turning map.
  Minimap().MinimapToWorld(KC_Vector2f(0.5f, -0.5f), locPoint);
  // Put back before the ASSERT below, which could leave the test early.
  SY3D_Minimap::ourRotatingFlag = false;
  ASSERT_FALSE(myWorld.myCameraMoves.empty());
  EXPECT_NEAR(myWorld.myCameraMoves[0].x, locPoint.x, 1e-3f);
  EXPECT_NEAR(myWorld.myCameraMoves[0].z, locPoint.y, 1e-3f);
  EXPECT_FLOAT_EQ(myWorld.myCameraMoves[0].y, 80.0f);
}

TEST_F(MiniMapTest, ASupportWeaponFiresOncePerPressAtTheGroundUnderTheCursor)
{
  Open();
  // In this order state a press on the map fires the support weapon and leaves the camera alone,
  // as the last check confirms.
  myWorld.myOrderState = 3;
  CursorAt(0.0f, 0.5f);
  // The activation's click is consumed until the button is up.
  Event("myMiniMap", locHeld);
  EXPECT_TRUE(myWorld.myFired.empty());
  Event("myMiniMap", 0);
  Event("myMiniMap", locHeld | locPress);
  // Five more frames with the button held must not add a shot to the one from the press.
  for (int i = 0; i < 5; ++i)
    Event("myMiniMap", locHeld);
  ASSERT_EQ(myWorld.myFired.size(), 1u);
  KC_Vector2f locPoint;
  ASSERT_TRUE(Minimap().MinimapToWorld(KC_Vector2f(0.0f, 0.5f), locPoint));
  EXPECT_NEAR(myWorld.myFired[0].x, locPoint.x, 1e-3f);
  // The height is the ground's under the point and not the camera's 80.
  EXPECT_FLOAT_EQ(myWorld.myFired[0].y, 7.0f);
  EXPECT_NEAR(myWorld.myFired[0].z, locPoint.y, 1e-3f);
  // A release and a new press make the second shot, so the limit is one per press and not one per
  // order.
  Event("myMiniMap", 0);
  Event("myMiniMap", locHeld | locPress);
  EXPECT_EQ(myWorld.myFired.size(), 2u);
  EXPECT_TRUE(myWorld.myCameraMoves.empty());
}

TEST_F(MiniMapTest, NoBlinksPerSecondBlinksWithAOneSecondPeriodUntilTheBlinkTimeEnds)
{
  Open();
  // Zero would give no usable period if it were divided by, so the handler uses 1 second instead.
  myWorld.myLook.myBlinksPerSecond = 0.0f;
  myHandler->AddSupportArea(5, KC_Vector3f(50.0f, 0.0f, 50.0f), KC_Vector3f(0.0f, 0.0f, 1.0f));
  myHandler->AddSupportArea(6, KC_Vector3f(50.0f, 0.0f, 50.0f), KC_Vector3f(0.0f, 0.0f, 1.0f));
  ASSERT_EQ(myHandler->GetNumSupportAreas(), 1) << "a weapon without a look adds nothing";
  EXPECT_FLOAT_EQ(myHandler->GetSupportArea(0).myBlinkPeriod, 1.0f);
  // Half a second shown, half a second hidden, frame by frame at 60 fps.
  std::vector<float> locToggles;
  bool locShown = true;
  for (int i = 1; i <= 170; ++i)
  {
    KI_Time::ourCurrentTime = 100.0f + float(i) / 60.0f;
    myHandler->Update();
    // One icon on the minimap means that the area is in its shown half; there are no markers in
    // this test that could add another.
    const bool s = Minimap().GetNumIcons() == 1;
    if (s != locShown)
      locToggles.push_back(KI_Time::ourCurrentTime);
    locShown = s;
  }
  ASSERT_EQ(locToggles.size(), 5u);
  // The tolerance is one and a half frames, 25 ms, since a change can be seen only at an update.
  EXPECT_NEAR(locToggles[0], 100.5f, 1.5f / 60.0f);
  for (size_t i = 1; i < locToggles.size(); ++i)
    EXPECT_NEAR(locToggles[i] - locToggles[i - 1], 0.5f, 1.5f / 60.0f) << i;
  // Just past the blink time of 3 seconds, counted from when the area was added at 100.
  KI_Time::ourCurrentTime = 103.05f;
  myHandler->Update();
  EXPECT_EQ(myHandler->GetNumSupportAreas(), 0);
  // A weapon that is gone ends its area at the next update.
  myHandler->AddSupportArea(5, KC_Vector3f(), KC_Vector3f(0.0f, 0.0f, 1.0f));
  // The blink time has not run out here, so it is the failing look that removes the area.
  myWorld.myWeaponExists = false;
  myHandler->Update();
  EXPECT_EQ(myHandler->GetNumSupportAreas(), 0);
}

TEST_F(MiniMapTest, MarkersAreFoundByIdAndAnUnknownIdRemovesNothing)
{
  Open();
  const SYP_MapMarker::LocString locTip;
  SYP_MapMarker* a = myHandler->AddMarker(locTip, 1, "icons/tank", KC_Vector3f(10, 0, 10), 5.0f, 11, 0xFF00FF00u, 0);
  ASSERT_NE(a, nullptr);
  // Id 11 is taken, so the call returns the first marker and ignores the new position, radius and
  // colour.
  EXPECT_EQ(myHandler->AddMarker(locTip, 1, "icons/tank", KC_Vector3f(90, 0, 90), 7.0f, 11, 0xFFFF0000u, 0), a);
  EXPECT_EQ(a->GetPosition(), KC_Vector3f(10, 0, 10)) << "the existing marker is kept as it is";
  ASSERT_NE(myHandler->AddMarker(locTip, 1, "icons/tank", KC_Vector3f(20, 0, 20), 5.0f, 12, 0xFF00FF00u, 0), nullptr);
  // The flash marker is added without an id, so it can't be asked for by FindMarker; the count of
  // markers shows it.
  ASSERT_TRUE(myHandler->AddFlashMarker(2, "icons/tank", KC_Vector3f(30, 0, 30), 5.0f, 0xFFFFFFFFu));
  ASSERT_EQ(myHandler->GetNumMarkers(), 3);
  // Removing an id that isn't there still returns true, so the result doesn't tell whether a
  // marker was removed; the unchanged count does.
  EXPECT_TRUE(myHandler->RemoveMarker(999));
  EXPECT_EQ(myHandler->GetNumMarkers(), 3);
  EXPECT_TRUE(myHandler->RemoveMarker(11));
  EXPECT_EQ(myHandler->FindMarker(11), nullptr);
  EXPECT_NE(myHandler->FindMarker(12), nullptr);
  EXPECT_EQ(myHandler->GetNumMarkers(), 2);
  // The flash marker goes when its two flashes are over; the other stays.
  for (int i = 0; i < 200; ++i)
  {
    // 200 frames are about 3.3 seconds, enough for both flashes to finish.
    KI_Time::ourCurrentTime += 1.0f / 60.0f;
    myHandler->Update();
  }
  EXPECT_EQ(myHandler->GetNumMarkers(), 1);
  EXPECT_NE(myHandler->FindMarker(12), nullptr);
  // The icon count agrees with the marker list: the marker that ended no longer draws, and marker
  // 12 still does.
  EXPECT_EQ(Minimap().GetNumIcons(), 1);
}

TEST_F(MiniMapTest, AUnitOnThePlayableAreasBorderIsDrawn)
{
  Open();
  // The border belongs to the area: 100 is inside and 100.01 is not, and the same holds at 0 and
  // -0.01. The last unit stands in the middle but is invisible, and that alone makes the answer
  // false.
  const struct
  {
    float myX, myZ;
    bool myVisible, myInside;
  } locUnits[] = {
    {0.0f, 0.0f, true, true},      {100.0f, 100.0f, true, true}, {100.0f, 50.0f, true, true},
    {50.0f, 100.01f, true, false}, {-0.01f, 50.0f, true, false}, {50.0f, 50.0f, false, false},
  };
  for (const auto& c : locUnits)
  {
    ZAVP_MiniMapHandler::Unit u;
    u.myX = c.myX;
    u.myZ = c.myZ;
    u.myVisibleFlag = c.myVisible;
    EXPECT_EQ(myHandler->IsInPlayableArea(u), c.myInside) << c.myX << " " << c.myZ;
  }
}

TEST_F(MiniMapTest, MarkersSurviveASaveAndLoad)
{
  Open();
  const SYP_MapMarker::LocString locTip;
  ASSERT_NE(myHandler->AddMarker(locTip, 1, "icons/tank", KC_Vector3f(10, 0, 20), 5.0f, 11, 0xFF00FF00u, 0), nullptr);
  ASSERT_NE(myHandler->AddMarker(locTip, 3, "icons/ping", KC_Vector3f(40, 0, 60), 9.0f, 12, 0xFFFF0000u, 2), nullptr);
  // Taken now because the handler is destroyed before the load, and the new one must be made with
  // the same key.
  const uint32_t locKey = myHandler->GetKey();
  const std::string locPath = myDir.File("minimap.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("minimap.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // Both handlers go before their manager is replaced, and the saved handler must be gone before
  // another takes its key.
  myHandler.reset();
  myCombat.reset();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  AddPage();
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    // The order is fixed: StartLoad reads the file, the handler is then made with the saved key,
    // and FinishLoad completes the load with the handler in place. The page is not activated, so
    // markers come back without it being open.
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("minimap.sav", locFile));
    Make(locKey);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
  ASSERT_EQ(myHandler->GetNumMarkers(), 2);
  const SYP_MapMarker* a = myHandler->FindMarker(11);
  const SYP_MapMarker* b = myHandler->FindMarker(12);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Position is checked on the first marker and icon, radius, colour and flashes on the second,
  // which has different values for them.
  EXPECT_EQ(a->GetPosition(), KC_Vector3f(10, 0, 20));
  EXPECT_STREQ(b->GetIconName(), "icons/ping");
  EXPECT_FLOAT_EQ(b->GetRadius(), 9.0f);
  EXPECT_EQ(b->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(b->GetNumFlashes(), 3);
  // A save that lists one marker twice fails the load, logged.
  ZavDebugCapture locLog;
  // Uses the key of a marker that was just loaded, so the handler already knows it. The refusal
  // must leave the list at two.
  SYCO_PersistentDynamicMember locAgain("SYP_MapMarker", a->GetKey());
  EXPECT_FALSE(myHandler->CreateDynamicMember(locAgain));
  EXPECT_EQ(locLog.CountErrors("listed twice"), 1);
  EXPECT_EQ(myHandler->GetNumMarkers(), 2);
  // A class name the handler doesn't know is refused as well.
  SYCO_PersistentDynamicMember locOther("SYP_Something", 5);
  EXPECT_FALSE(myHandler->CreateDynamicMember(locOther));
}

TEST_F(MiniMapTest, PingsGrowAndFadeAndAMissingTextureIsNeverDrawn)
{
  Open();
  SYP_MinimapPings locPings;
  SY3D_Minimap& m = Minimap();
  // The icons drawn by the activation are removed so that the counts below are those of the pings.
  m.ClearIconsAndLines();
  // This ping goes from size 10 to 30 and from alpha 1 to 0 in 2 seconds, so after 1 second it is
  // at 20 and 0.5, as checked below.
  ASSERT_TRUE(locPings.AddPing("icons/ping", KC_Vector3f(10, 0, 10), 10.0f, 1.0f, 30.0f, 0.0f, 2.0f, &m));
  ASSERT_TRUE(locPings.AddPing("icons/missing", KC_Vector3f(20, 0, 20), 10.0f, 1.0f, 30.0f, 0.0f, 2.0f, &m));
  // Keeps its size and alpha and lives for 4 seconds, so it outlasts the first ping.
  ASSERT_TRUE(locPings.AddPing("icons/ping", KC_Vector3f(30, 0, 30), 10.0f, 1.0f, 10.0f, 1.0f, 4.0f, &m));
  EXPECT_EQ(m.GetNumIcons(), 2) << "the missing texture adds no icon";
  // The middle ping goes at the first update; the last, moved into its
  // place, is updated in the same pass.
  m.ClearIconsAndLines();
  locPings.Update(1.0f / 60.0f);
  ASSERT_EQ(locPings.Count(), 2);
  EXPECT_EQ(m.GetNumIcons(), 2);
  // An icon id other than -1 shows that the moved ping was drawn in this pass and not skipped
  // because of the removal.
  EXPECT_NE(locPings.Get(1).GetIconId(), -1);
  for (int i = 1; i <= 60; ++i)
  {
    m.ClearIconsAndLines();
    locPings.Update(1.0f / 60.0f);
  }
  // 61 frames: the size of the 61st is that of 60 frames gone by, 1 s.
  EXPECT_NEAR(locPings.Get(0).GetSize(), 20.0f, 0.05f);
  EXPECT_NEAR(locPings.Get(0).GetAlpha(), 0.5f, 0.005f);
  // 62 more updates make 123, so 122 frames or about 2.03 seconds have gone by: past the first
  // ping's 2 seconds and well short of the other's 4.
  for (int i = 0; i < 62; ++i)
  {
    m.ClearIconsAndLines();
    locPings.Update(1.0f / 60.0f);
  }
  ASSERT_EQ(locPings.Count(), 1) << "the 2 s ping is gone";
  EXPECT_EQ(m.GetNumIcons(), 1);
}

namespace
{
  // These stand outside the test so that lambdas without captures can read them. They keep their
  // values after a test, hence the reset before their first use.
  bool ourPaused = false;
  bool ourMegaMap = false;
  bool ourDirectFire = false;
}

TEST_F(MiniMapTest, TheMinimapHidesForThePauseTheMegaMapDirectFireTheTeamPagesAndWithoutTheCombatPage)
{
  Open();
  ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  s.myIsPaused = [] { return ourPaused; };
  s.myMegaMapEnabled = [] { return ourMegaMap; };
  s.myDirectFire = [] { return ourDirectFire; };
  ourPaused = ourMegaMap = ourDirectFire = false;
  // The starting state must allow the minimap, or the refusals below would prove nothing.
  EXPECT_TRUE(myHandler->CanShow());
  // One reason at a time is switched on and off again, so each refusal has a single cause.
  for (bool* f : {&ourPaused, &ourMegaMap, &ourDirectFire})
  {
    *f = true;
    EXPECT_FALSE(myHandler->CanShow());
    *f = false;
  }
  for (const char* p : {"SelectTeam", "SelectRole"})
  {
    ASSERT_TRUE(myManager->ActivateGui(Id(p), KG_NOTAGUI));
    EXPECT_FALSE(myHandler->CanShow()) << p;
    // Closed again so that the next page is tested alone and the check after the loop finds
    // neither open.
    myManager->DeactivateGui(Id(p));
  }
  EXPECT_TRUE(myHandler->CanShow());
  // The combat page's minimap system disabled or hidden.
  myCombat->SetCoreSystemState(3, 1);
  EXPECT_FALSE(myHandler->CanShow());
  // System 3 is the minimap here; state 0 brings it back, which shows that state 1 was what hid
  // it.
  myCombat->SetCoreSystemState(3, 0);
  EXPECT_TRUE(myHandler->CanShow());
  // The Combat page is still in the manager, but without its handler the minimap may not show.
  myCombat.reset();
  EXPECT_FALSE(myHandler->CanShow());
}
