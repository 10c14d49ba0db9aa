// The properties popup's road intersection page on an X server of the
// test's own, over an intersection of a small road document: event 16 shows
// the page with the intersection's values; a click on "Remove autoprops and
// korgrass" and a scale factor typed into its edit (the next in the keys'
// order) reach the intersection.
#include "cobjectpropertieswindow.h"

#include "roadeditor.h"
#include "roadintersection.h"
#include "velmtype.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/roads/road_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

using namespace roadtest;

namespace
{
  using I = CRoadIntersectionPage;
  using W = CObjectPropertiesWindow;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({}));
      VelmType* locVelm = myDocs.Compile(
        "ZavedRoadIntersection myIntersection\n{\n\tmyScaleFactor 1.5\n\tmyIsLockedFlag FALSE\n"
        "\tmyRemoveAutopropsFlag TRUE\n\tmyRenderToGroundFlag FALSE\n\tmyTextureFile tex/Cross.dds\n}\n",
        "myIntersection");
      if (!locEditor || !locVelm)
        return false;
      myIntersection = new RoadIntersection(locVelm, KC_Vector3f(300, 0, 300));
      locEditor->AddIntersection(myIntersection);
      myFrame = UI_CreateFrame("Intersection Page Host", 1000, 740, this);
      UI_SetWindowRect(myFrame, 0, 0, 1000, 740);
      if (!myPopup.Create(myFrame))
        return false;
      myPopup.OnEditorEvent(ZE_INTERSECTION_SELECTED, reinterpret_cast<intptr_t>(myIntersection));
      myPopup.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }

    std::string Value(const char* aName) const
    {
      VelmType* m = myIntersection->GetVelm()->FindMember(aName);
      return m && m->GetValue() ? VelmType::StripQuotes(m->GetValue()).GetString() : "-";
    }

    void Report()
    {
      UI_Window w = myPopup.GetWindow();
      for (int locId : {I::IDC_REMOVE_AUTOPROPS, I::IDC_SCALE})
      {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, W::INTERSECTION_OFFSET + locId, &x, &y);
        fprintf(stderr, "at%d %d %d\n", locId, x + 8, y + 8);
      }
      fprintf(stderr, "focus %d;\n", UI_GetFocusedControl(w) - W::INTERSECTION_OFFSET);
      std::string locButtons = "buttons";
      for (int locId : {I::IDC_TEXTURE_BROWSE, I::IDC_SPECULAR_BROWSE, I::IDC_NORMAL_BROWSE, I::IDC_VARIATION_BROWSE,
                        I::IDC_OPACITY_MASK_BROWSE, I::IDC_BRIGHTNESS_MASK_BROWSE})
      {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, W::INTERSECTION_OFFSET + locId, &x, &y);
        locButtons += " " + std::to_string(x) + " " + std::to_string(y);
      }
      fprintf(stderr, "%s\n", locButtons.c_str());
      fprintf(stderr, "state shown %d %d; texture %s; scale %g; autoprops %s\n", int(UI_IsWindowShown(w)),
              int(UI_IsControlShown(w, W::INTERSECTION_OFFSET + I::IDC_SCALE)),
              UI_GetControlText(w, W::INTERSECTION_OFFSET + I::IDC_TEXTURE).c_str(), atof(Value("myScaleFactor").c_str()),
              Value("myRemoveAutopropsFlag").c_str());
      fflush(stderr);
    }

    RoadDocuments myDocs;
    TestMap myMap{5 * 512};
    RoadIntersection* myIntersection = nullptr;
    UI_Window myFrame = nullptr;
    W myPopup;
  };

  class IntersectionPageWindowTest : public ZavedHostWindowTest
  {
  };
}

TEST_F(IntersectionPageWindowTest, TheCheckBoxAndTheScaleEditWriteTheIntersection)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(W::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "at" + std::to_string(I::IDC_SCALE) + " ", 30)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1 1; texture tex/cross.dds; scale 1.5; autoprops TRUE", 10))
    << Output();
  ASSERT_TRUE(ClickControlUntil(I::IDC_REMOVE_AUTOPROPS, "state shown 1 1; texture tex/cross.dds; scale 1.5; "
                                                         "autoprops FALSE"))
    << Output();
  // The scale edit comes after the check box in the keys' order: reached
  // with Tab, its text selected and typed over.
  bool locWritten = false;
  for (int locTry = 0; locTry < 3 && !locWritten; ++locTry)
  {
    if (locTry > 0)
    {
      ASSERT_TRUE(ClickControlUntil(I::IDC_REMOVE_AUTOPROPS, "state shown 1 1; texture tex/cross.dds; scale 1.5; "
                                                             "autoprops TRUE") &&
                  ClickControlUntil(I::IDC_REMOVE_AUTOPROPS, "state shown 1 1; texture tex/cross.dds; scale 1.5; "
                                                             "autoprops FALSE"))
        << Output();
    }
    Xdo("key --delay 100 Tab ctrl+a");
    Xdo("type --delay 80 '2.5'");
    locWritten = WaitForLastLine("state ", "state shown 1 1; texture tex/cross.dds; scale 2.5; autoprops FALSE", 10);
  }
  EXPECT_TRUE(locWritten) << Output();
}

// A click into the scale edit gives it the keys: what is typed then reaches
// the intersection, with no Tab first.
TEST_F(IntersectionPageWindowTest, AClickIntoTheScaleEditTakesTheTypedScale)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(W::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "at" + std::to_string(I::IDC_SCALE) + " ", 30, 2)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1 1; texture tex/cross.dds; scale 1.5; autoprops TRUE", 10))
    << Output();
  // A click lost on a loaded machine is given again; the host reports where
  // the keys go.
  bool locFocused = false;
  for (int locTry = 0; locTry < 3 && !locFocused; ++locTry)
  {
    int x = 0, y = 0;
    ASSERT_TRUE(ControlPlace(I::IDC_SCALE, x, y)) << Output();
    ClickAt(x, y);
    locFocused = WaitForLastLine("focus ", "focus " + std::to_string(I::IDC_SCALE) + ";", 10);
  }
  ASSERT_TRUE(locFocused) << Output();
  Xdo("key --delay 50 ctrl+a");
  Xdo("type --delay 80 '2.5'");
  EXPECT_TRUE(WaitForLastLine("state ", "state shown 1 1; texture tex/cross.dds; scale 2.5; autoprops TRUE", 20))
    << Output();
}

// The page's six 26 x 24 "..." buttons show their label: an xwd shot of the
// screen (kept as a PNG) has three dots of dark pixels inside each.
TEST_F(IntersectionPageWindowTest, TheNarrowBrowseButtonsShowTheirDots)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(W::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "buttons ", 30, 2)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1 1; texture tex/cross.dds; scale 1.5; autoprops TRUE", 10))
    << Output();
  const std::string locPlaces = LastLine("buttons ").substr(8);
  const std::string locDir = testing::TempDir();
  const std::string locCheck = "/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                               "/editors/zaved2/zaved/objects/popup_shot.py dots " + locDir +
                               "intersection_buttons.xwd " + locDir + "intersection_buttons.png 26 24 " + locPlaces +
                               " 2>&1";
  // The shot is taken again while the popup may still be drawing.
  int locStatus = -1;
  std::string locOut;
  for (int locTry = 0; locTry < 20 && locStatus != 0; ++locTry)
  {
    if (locTry > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -root -out " + locDir +
                  "intersection_buttons.xwd");
    locOut = ZavRunCommand(locCheck, &locStatus);
  }
  EXPECT_EQ(locStatus, 0) << locOut << Output();
}
