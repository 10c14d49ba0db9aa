// The "Object Editor" window's "Placed" page and the properties popup on an
// X server of the test's own, over a new map with two command points: a
// right click on a command point's item selects it and shows the popup with
// the cursor 5 pixels inside its top-left corner (as the X server has it
// mapped), its name page showing the point's name and its division page
// "Multiplayer"; nothing lies over the popup (xwd shots of the screen,
// compared by Pillow with the editor moved away) and the screen shows it at
// its place (its pixels leave that rectangle as it is moved). The corner
// rules of the popup's place are checked without a window.
#include "cavailableobjectspage.h"
#include "cdlgobjectsettingswindow.h"
#include "cobjectpropertieswindow.h"

#include "instancecollection.h"
#include "ui_listcontrols.h"
#include "ui_window.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

namespace
{
  using P = CPlacedObjectsPage;
  using W = CObjectPropertiesWindow;

  // The gameplay tests' new map in the host, with two command points.
  class HostMap : public GameplayMapTest
  {
  public:
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      return !HasFatalFailure() && myTool->CreateCommandPoint(KC_Vector3f(300, 0, 300), INSTANCE_DIVISION_COMMON) &&
             myTool->CreateCommandPoint(KC_Vector3f(600, 0, 600), INSTANCE_DIVISION_COMMON);
    }
  };

  // Forwards the facade's events to the two windows, as the main frame does.
  class Forwarder : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myObjects->OnEditorEvent(int(anEvent), anArgument);
      myPopup->OnEditorEvent(int(anEvent), anArgument);
      return true;
    }
    CDlgObjectSettingsWindow* myObjects = nullptr;
    W* myPopup = nullptr;
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      if (!myMap.Make())
        return false;
      myFrame = UI_CreateFrame("Popup Host", 1000, 740, this);
      // Not shown (the windows over it stay in view); its rectangle bounds the popup.
      UI_SetWindowRect(myFrame, 0, 0, 1000, 740);
      myObjects = new CDlgObjectSettingsWindow;
      myPopup = new W;
      if (!myObjects->Create(myFrame) || !myPopup->Create(myFrame))
        return false;
      myObjects->myShowPopup = [this] { myPopup->Show(true); };
      myForwarder.myObjects = myObjects;
      myForwarder.myPopup = myPopup;
      for (int e : {12, 16, 27, 28, 29, 30, 32, 33, 63, 66, 103})
        ZavedFacade::GetInstance()->Subscribe(ZavedEventType(e), &myForwarder);
      myObjects->LoadData();
      myObjects->ShowPlacedPage(true);
      const int locFolder =
        myObjects->GetPlacedControlItem(myObjects->GetPlacedPage().GetFolder(P::FOLDER_COMMAND_POINTS));
      UI_TreeExpand(myObjects->GetWindow(), P::IDC_TREE, locFolder);
      UI_SetWindowRect(myObjects->GetWindow(), 40, 60, -1, -1);
      myObjects->Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }

    void Report()
    {
      UI_Window w = myObjects->GetWindow();
      const int locFolder =
        myObjects->GetPlacedControlItem(myObjects->GetPlacedPage().GetFolder(P::FOLDER_COMMAND_POINTS));
      const std::vector<int> locPoints = UI_TreeGetChildren(w, P::IDC_TREE, locFolder);
      int x = 0, y = 0, width = 0, height = 0;
      if (locPoints.size() == 2 && UI_TreeGetItemScreenRect(w, P::IDC_TREE, locPoints[1], &x, &y, &width, &height))
        fprintf(stderr, "item %d %d %s\n", x + 10, y + height / 2,
                UI_TreeGetItemText(w, P::IDC_TREE, locPoints[1]).c_str());
      const int locSelected = UI_TreeGetSelection(w, P::IDC_TREE);
      int px = 0, py = 0, pw = 0, ph = 0, cx = 0, cy = 0;
      UI_GetWindowRect(myPopup->GetWindow(), &px, &py, &pw, &ph);
      UI_GetPointerScreenPos(&cx, &cy);
      fprintf(stderr, "state selected %s; popup %d at %d %d size %d %d; name %s; cursor %d %d; division %s %d\n",
              locSelected >= 0 ? UI_TreeGetItemText(w, P::IDC_TREE, locSelected).c_str() : "-",
              UI_IsWindowShown(myPopup->GetWindow()) ? 1 : 0, px, py, pw, ph,
              UI_GetControlText(myPopup->GetWindow(), CInstanceNameSettingsPage::IDC_NAME).c_str(), cx, cy,
              UI_GetControlText(myPopup->GetWindow(), CInstanceDivisionPage::IDC_DIVISION).c_str(),
              int(UI_IsControlShown(myPopup->GetWindow(), CInstanceDivisionPage::IDC_DIVISION)));

      for (int locId : {int(CAvailableObjectsPage::IDC_SEARCH), int(CAvailableObjectsPage::IDC_NEXT)})
      {
        UI_GetControlScreenPos(w, locId, &x, &y);
        fprintf(stderr, "control%d %d %d\n", locId, x + 20, y + 10);
      }
      fprintf(stderr, "focus %d\n", UI_GetFocusedControl(w));
      // The camera, and where a move to the selected collection puts it:
      // back from the collection by its radius and 20 m on x and z, that
      // high over the ground there.
      ZavedFacade* f = ZavedFacade::GetInstance();
      const KC_Vector3f locCamera = *f->GetRenderer()->GetCameraPosition();
      const KC_GrowingArray<Instance*>& locSelection = f->GetSelectedInstances();
      InstanceCollection* c = locSelection.Count() > 0 ? locSelection[0]->GetCollection() : nullptr;
      if (c)
      {
        const KC_Vector3f locAt = c->GetMidPosition();
        const float r = c->GetBoundingRadius();
        const float ex = locAt.x - r - 20.0f, ez = locAt.z - r - 20.0f;
        fprintf(stderr, "camera %.1f %.1f %.1f expect %.1f %.1f %.1f\n", locCamera.x, locCamera.y, locCamera.z, ex,
                f->GetRenderer()->GetWorld()->GetHeight(ex, ez) + r + 20.0f, ez);
      }
    }

    HostMap myMap;
    Forwarder myForwarder;
    UI_Window myFrame = nullptr;
    CDlgObjectSettingsWindow* myObjects = nullptr;
    W* myPopup = nullptr;
  };

  class ObjectPropertiesWindowTest : public ZavedHostWindowTest
  {
  };
}

// The popup's corner at the cursor: the first of top-left, top-right,
// bottom-left, bottom-right that keeps it inside the frame (0, 0, 1000 x
// 700), the last when none does; and how far the cursor must go to hide it.
TEST(ObjectPropertiesPlaceTest, TheCursorSitsFivePixelsInsideTheFirstCornerThatFits)
{
  const struct
  {
    int myCursorX, myCursorY, myWidth, myHeight, myX, myY;
  } locCases[] = {
    {100, 100, 240, 120, 95, 95},       // top-left corner
    {900, 100, 240, 120, 665, 95},      // past the right: top-right
    {100, 650, 240, 120, 95, 535},      // past the bottom: bottom-left
    {900, 650, 240, 120, 665, 535},     // both: bottom-right
    {500, 300, 2000, 900, -1495, -595}, // larger than the frame: the last
  };
  for (const auto& c : locCases)
  {
    int x = 0, y = 0;
    W::PlaceAtCursor(c.myCursorX, c.myCursorY, c.myWidth, c.myHeight, 0, 0, 1000, 700, x, y);
    EXPECT_EQ(x, c.myX) << c.myCursorX << " " << c.myCursorY;
    EXPECT_EQ(y, c.myY) << c.myCursorX << " " << c.myCursorY;
  }
  // A popup at (100, 100), 240 x 120: it goes only beyond 100 pixels out.
  EXPECT_FALSE(W::CursorFarEnough(0, 0, 100, 100, 240, 120));
  EXPECT_FALSE(W::CursorFarEnough(439, 319, 100, 100, 240, 120));
  EXPECT_TRUE(W::CursorFarEnough(-1, 150, 100, 100, 240, 120));
  EXPECT_TRUE(W::CursorFarEnough(440, 150, 100, 100, 240, 120));
  EXPECT_TRUE(W::CursorFarEnough(150, 320, 100, 100, 240, 120));
}

TEST_F(ObjectPropertiesWindowTest, ARightClickedPlacedItemShowsThePopupAtTheCursor)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Object Editor", 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "item ", 30)) << Output();
  const std::string locItem = LastLine("item ");
  int x = 0, y = 0;
  char locName[64] = "";
  ASSERT_EQ(sscanf(locItem.c_str(), "item %d %d %63s", &x, &y, locName), 3) << locItem;
  // A right click that the state shows was lost is given again.
  const std::string locShown = "popup 1 at " + std::to_string(x - 5) + " " + std::to_string(y - 5);
  bool locDone = false;
  for (int locTry = 0; locTry < 3 && !locDone; ++locTry)
  {
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 3");
    locDone = WaitForOutput(locShown, 10);
  }
  ASSERT_TRUE(locDone) << locShown << "\n" << Output();
  const std::string locState = LastLine("state ");
  EXPECT_NE(locState.find(std::string("selected ") + locName + ";"), std::string::npos) << locState;
  EXPECT_NE(locState.find(std::string("name ") + locName + ";"), std::string::npos) << locState;
  // The division page below the name shows the point's division.
  EXPECT_NE(locState.find("; division Multiplayer 1"), std::string::npos) << locState;

  // The X server has the popup mapped there.
  const std::string locInfo =
    ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -name '" + W::CAPTION + "'");
  EXPECT_NE(locInfo.find("Map State: IsViewable"), std::string::npos) << locInfo;
  EXPECT_NE(locInfo.find("Absolute upper-left X:  " + std::to_string(x - 5) + "\n"), std::string::npos) << locInfo;
  EXPECT_NE(locInfo.find("Absolute upper-left Y:  " + std::to_string(y - 5) + "\n"), std::string::npos) << locInfo;

  // Nothing lies over the popup: with the object editor moved away from
  // it, its pixels on the screen stay as they were (xwd shots, Pillow).
  int px = 0, py = 0, pw = 0, ph = 0, locPopupShown = 0;
  ASSERT_EQ(sscanf(LastLine("state ").substr(LastLine("state ").find("; popup ")).c_str(),
                   "; popup %d at %d %d size %d %d", &locPopupShown, &px, &py, &pw, &ph),
            5)
    << LastLine("state ");
  const std::string locDir = testing::TempDir();
  const std::string locDisplay = "DISPLAY=" + myServer->Display();
  ZavRunCommand(locDisplay + " /usr/bin/xwd -silent -root -out " + locDir + "popup_before.xwd");
  Xdo("windowmove --sync " + locWindow + " " + std::to_string(px + pw + 40) + " " + std::to_string(py + ph + 40));
  usleep(500000);
  ZavRunCommand(locDisplay + " /usr/bin/xwd -silent -root -out " + locDir + "popup_after.xwd");
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                    "/editors/zaved2/zaved/objects/popup_shot.py covered " + locDir + "popup_before.xwd " + locDir +
                    "popup_after.xwd " + std::to_string(px) + " " + std::to_string(py) + " " + std::to_string(pw) +
                    " " + std::to_string(ph) + " " + locDir + "popup.png 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut << Output();

  // Where it belongs, as the screen shows it: moved away, the
  // popup's pixels leave the rectangle at the cursor less 5 pixels.
  const std::string locPopup = WaitForWindow(W::CAPTION, 5);
  ASSERT_FALSE(locPopup.empty()) << Output();
  Xdo("windowmove --sync " + locPopup + " 700 560");
  usleep(500000);
  ZavRunCommand(locDisplay + " /usr/bin/xwd -silent -root -out " + locDir + "popup_moved.xwd");
  const std::string locPlaced =
    ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                    "/editors/zaved2/zaved/objects/popup_shot.py placed " + locDir + "popup_after.xwd " + locDir +
                    "popup_moved.xwd " + std::to_string(x - 5) + " " + std::to_string(y - 5) + " " +
                    std::to_string(pw) + " " + std::to_string(ph) + " 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locPlaced << Output();
}

// A double click on a placed command point only selects it; with Shift held
// it also moves the camera back from the point by its radius and 20 m on x
// and z, that high over the ground there.
TEST_F(ObjectPropertiesWindowTest, AShiftDoubleClickOnAPlacedItemMovesTheCameraToIt)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Object Editor", 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "item ", 30)) << Output();
  int x = 0, y = 0;
  char locName[64] = "";
  ASSERT_EQ(sscanf(LastLine("item ").c_str(), "item %d %d %63s", &x, &y, locName), 3) << LastLine("item ");
  const std::string locAt = "mousemove --sync " + std::to_string(x) + " " + std::to_string(y);
  Xdo(locAt + " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(WaitForOutput(std::string("state selected ") + locName + ";", 10)) << Output();
  ASSERT_TRUE(WaitForOutput("camera ", 10)) << Output();
  usleep(600000);
  float cx = 0, cy = 0, cz = 0, ex = 0, ey = 0, ez = 0;
  ASSERT_EQ(sscanf(LastLine("camera ").c_str(), "camera %f %f %f expect %f %f %f", &cx, &cy, &cz, &ex, &ey, &ez), 6)
    << LastLine("camera ");
  EXPECT_FALSE(std::fabs(cx - ex) < 0.5f && std::fabs(cz - ez) < 0.5f) << LastLine("camera ");

  bool locMoved = false;
  for (int locTry = 0; locTry < 3 && !locMoved; ++locTry)
  {
    Xdo(locAt + " keydown shift click --repeat 2 --delay 80 1 keyup shift");
    for (int i = 0; i < 20 && !locMoved; ++i)
    {
      usleep(200000);
      if (sscanf(LastLine("camera ").c_str(), "camera %f %f %f expect %f %f %f", &cx, &cy, &cz, &ex, &ey, &ez) == 6)
        locMoved = std::fabs(cx - ex) < 0.05f && std::fabs(cy - ey) < 0.05f && std::fabs(cz - ez) < 0.05f;
    }
  }
  EXPECT_TRUE(locMoved) << LastLine("camera ") << "\n" << Output();
}

// The placed page's search: a part of the points' names typed selects the
// first, "Next" the second and gives the search edit the focus back.
TEST_F(ObjectPropertiesWindowTest, NextOnThePlacedPageKeepsTheFocusInTheSearch)
{
  using A = CAvailableObjectsPage;
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Object Editor", 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "item ", 30)) << Output();
  char locSecond[64] = "";
  int x = 0, y = 0;
  ASSERT_EQ(sscanf(LastLine("item ").c_str(), "item %d %d %63s", &x, &y, locSecond), 3) << LastLine("item ");
  const std::string locSearch = LastLine("control" + std::to_string(A::IDC_SEARCH) + " ");
  const std::string locNext = LastLine("control" + std::to_string(A::IDC_NEXT) + " ");
  auto locPlace = [](const std::string& aLine) { return aLine.substr(aLine.find(' ') + 1); };
  const std::string locFocus = "focus " + std::to_string(A::IDC_SEARCH) + "\n";
  bool locFocused = false;
  for (int locTry = 0; locTry < 3 && !locFocused; ++locTry)
  {
    Xdo("mousemove --sync " + locPlace(locSearch) + " click 1");
    locFocused = WaitForOutput(locFocus, 10);
  }
  ASSERT_TRUE(locFocused) << Output();
  Xdo("type --delay 80 cp");
  ASSERT_TRUE(WaitForOutput("state selected ", 10)) << Output();
  usleep(500000);
  EXPECT_EQ(LastLine("state ").find(std::string("state selected ") + locSecond + ";"), std::string::npos)
    << LastLine("state ");
  const int locBefore = int(Output().size());
  bool locNextDone = false;
  for (int locTry = 0; locTry < 3 && !locNextDone; ++locTry)
  {
    Xdo("mousemove --sync " + locPlace(locNext) + " click 1");
    locNextDone = WaitForLastLine("state ", std::string("state selected ") + locSecond + ";", 10);
  }
  ASSERT_TRUE(locNextDone) << Output();
  usleep(500000);
  EXPECT_EQ(LastLine("focus "), locFocus.substr(0, locFocus.size() - 1)) << Output().substr(size_t(locBefore));
}
