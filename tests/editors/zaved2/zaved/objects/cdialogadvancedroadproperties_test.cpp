// The "Advanced Road Properties" dialog over a road of a small road
// document: the values shown, what "Apply" and "OK" write (the road's own
// limits applied), the map marked by both, the locked and the missing
// road, the detail list's no-selection value, the lock-state refill and
// the preset name refused before anything is saved.
#include "cdialogadvancedroadproperties.h"
#include "croadpropertypage.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "road.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zav_testutil.h"
#include "../../zavedlib/roads/road_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace roadtest;

namespace
{
  using D = CDialogAdvancedRoadProperties;

  class AdvancedRoadTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      RoadSettings locSettings;
      locSettings.myWidth = 12.5f;
      locSettings.mySmoothness = 4;
      locSettings.mySegmentation = 20;
      locSettings.myHeightModifier = 1.5f;
      RoadEditor* locEditor = RoadEditor::CreateForMetadata(
        myDocs.Metadata({{{{300, 300}, {300, 340}, {300, 380}}, locSettings}}));
      ASSERT_TRUE(locEditor && locEditor->GetNumRoads() == 1);
      myRoad = locEditor->GetRoad(0);
      myRoad->SetGroundDetailTextureIntensity(0.125f);
      myDialog.myMarkModified = [this] { ++myModified; };
      myDialog.myAskYesNo = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + ": " + aText);
        return true;
      };
      myDialog.myMessageBox = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + ": " + aText);
      };
    }
    void TearDown() override { RoadEditor::Destroy(); }
    std::string Member(const char* aName) const
    {
      VelmType* locMember = myRoad->GetVelm()->FindMember(aName);
      return locMember && locMember->GetValue() ? locMember->GetValue() : "";
    }

    RoadDocuments myDocs;
    TestMap myMap{5 * 512};
    Road* myRoad = nullptr;
    D myDialog;
    int myModified = 0;
    std::vector<std::string> myMessages;
  };
}

// The road's values in the controls, each in its format; the intensity
// rounded to its track bar; a texture holding "<empty>" shows empty.
TEST_F(AdvancedRoadTest, ControlsShowTheRoad)
{
  myDialog.SetRoad(myRoad);
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_WIDTH)), "12.500000");
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_ELASTICITY)), "4");
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_QUADS)), "20");
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_HEIGHT)), "1.500000");
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_LEFT_SIDE)), "4.000000");
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_ROAD_TEXTURE)), "");
  EXPECT_TRUE(myDialog.GetCheck(D::IDC_HAS_MESH));
  EXPECT_TRUE(myDialog.GetCheck(D::IDC_MODIFY_TERRAIN));
  EXPECT_EQ(myDialog.GetIntensityPosition(), 13);
  // No detail texture of the road's id: the first entry of the sorted list.
  ASSERT_EQ(myDialog.GetEntries(D::IDC_DETAIL_TEXTURE).size(), 1u);
  EXPECT_EQ(std::string(myDialog.GetEntries(D::IDC_DETAIL_TEXTURE)[0].myText), "None");
  EXPECT_EQ(myDialog.GetEntries(D::IDC_DETAIL_TEXTURE)[0].myData, D::NO_DETAIL_TEXTURE);
  EXPECT_EQ(myDialog.GetSelection(D::IDC_DETAIL_TEXTURE), 0);
  for (int locId : D::CONTROL_IDS)
    EXPECT_TRUE(myDialog.IsEnabled(locId)) << locId;
}

// "Apply" and "OK" write the controls through the road's setters (width
// 2000 kept at 1000, quads 0 made 1, intensity 13 stored as 0.13) and mark
// the map modified, "OK" as well; the width edit keeps 2000 until a refill.
TEST_F(AdvancedRoadTest, ApplyAndOkWriteTheRoadAndMarkTheMap)
{
  myDialog.SetRoad(myRoad);
  myDialog.SetText(D::IDC_WIDTH, "2000");
  myDialog.SetText(D::IDC_QUADS, "0");
  myDialog.SetText(D::IDC_ROAD_TEXTURE, "textures/road.dds");
  myDialog.SetCheck(D::IDC_REMOVE_AUTOPROPS, true);
  myDialog.OnApply();
  EXPECT_FLOAT_EQ(myRoad->GetWidth(), 1000.0f);
  EXPECT_EQ(myRoad->GetSegmentation(), 1);
  EXPECT_FLOAT_EQ(myRoad->GetGroundDetailTextureIntensity(), 0.13f);
  EXPECT_EQ(myRoad->GetGroundDetailTextureId(), D::NO_DETAIL_TEXTURE);
  EXPECT_EQ(std::string(myRoad->GetFile("myTextureFile")), "textures/road.dds");
  EXPECT_EQ(Member("myRemoveAutopropsFlag"), "TRUE");
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_WIDTH)), "2000");
  EXPECT_EQ(myModified, 1);

  myDialog.SetClosed(false);
  myDialog.SetText(D::IDC_WIDTH, "30");
  myDialog.OnOk();
  EXPECT_FLOAT_EQ(myRoad->GetWidth(), 30.0f);
  EXPECT_EQ(myModified, 2);
  EXPECT_TRUE(myDialog.IsClosed());
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_WIDTH)), "30.000000");

  // Dropping the detail list down without a choice writes -1.
  myDialog.OnDetailTextureDropDown();
  EXPECT_EQ(myDialog.GetSelection(D::IDC_DETAIL_TEXTURE), -1);
  myDialog.OnApply();
  EXPECT_EQ(myRoad->GetGroundDetailTextureId(), -1);
}

// Without a road nothing is written and nothing marked; a locked road
// disables every control, and the next road event after its unlocking
// enables and refills them. "Modify Terrain" alone switches the three
// height edits.
TEST_F(AdvancedRoadTest, MissingAndLockedRoads)
{
  myDialog.SetText(D::IDC_WIDTH, "50");
  myDialog.OnApply();
  myDialog.OnOk();
  myDialog.OnSavePreset();
  EXPECT_EQ(myModified, 0);
  EXPECT_TRUE(myMessages.empty());
  EXPECT_FLOAT_EQ(myRoad->GetWidth(), 12.5f);

  myDialog.Receive(ZE_ROAD_SELECTED, reinterpret_cast<intptr_t>(myRoad));
  EXPECT_EQ(myDialog.GetRoad(), myRoad);
  myDialog.OnModifyTerrain(false);
  EXPECT_FALSE(myDialog.IsEnabled(D::IDC_HEIGHT));
  EXPECT_FALSE(myDialog.IsEnabled(D::IDC_RIGHT_SIDE));
  EXPECT_TRUE(myDialog.IsEnabled(D::IDC_WIDTH));

  myRoad->GetVelm()->FindMember("myLockedRoad")->Assign("IsLocked");
  ASSERT_TRUE(myRoad->IsLocked());
  myDialog.Receive(ZE_ROAD_CHANGED, reinterpret_cast<intptr_t>(myRoad));
  for (int locId : D::CONTROL_IDS)
    EXPECT_FALSE(myDialog.IsEnabled(locId)) << locId;
  myRoad->GetVelm()->FindMember("myLockedRoad")->Assign("<empty>");
  myRoad->SetWidth(40.0f);
  myDialog.Receive(ZE_ROAD_CHANGED, reinterpret_cast<intptr_t>(myRoad));
  EXPECT_TRUE(myDialog.IsEnabled(D::IDC_OK));
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_WIDTH)), "40.000000");
  // A change that keeps the lock state does not refill.
  myRoad->SetWidth(41.0f);
  myDialog.Receive(ZE_ROAD_CHANGED, reinterpret_cast<intptr_t>(myRoad));
  EXPECT_EQ(std::string(myDialog.GetText(D::IDC_WIDTH)), "40.000000");

  // The road going away disables the dialog.
  myDialog.Receive(ZE_ROAD_REMOVED, reinterpret_cast<intptr_t>(myRoad));
  EXPECT_EQ(myDialog.GetRoad(), nullptr);
  EXPECT_FALSE(myDialog.IsEnabled(D::IDC_APPLY));
}

// A preset name that would leave the preset folder is refused with a
// message; the values were written to the road first (as the question
// says), nothing else happens. A cancelled name stops as well.
TEST_F(AdvancedRoadTest, PresetNamesThatAreNoFileNamesAreRefused)
{
  myDialog.SetRoad(myRoad);
  myDialog.SetText(D::IDC_WIDTH, "22");
  struct Case
  {
    const char* myName;
    const char* myFault;
  };
  const Case locCases[] = {
    {"../evil", "holds \"..\""},
    {"sub/dir", "holds a folder separator"},
    {"back\\slash", "holds a folder separator"},
    {"bad\x01name", "holds a control character"},
  };
  for (const Case& c : locCases)
  {
    myMessages.clear();
    myDialog.myEditValue = [&](const char* aStart, const char* aCaption, KC_String& anOut) {
      EXPECT_STREQ(aStart, "");
      EXPECT_STREQ(aCaption, "Save Road Preset As");
      anOut = c.myName;
      return true;
    };
    myDialog.OnSavePreset();
    ASSERT_EQ(myMessages.size(), 2u) << c.myName;
    EXPECT_EQ(myMessages[0],
              "Save setting to road?: This will also save changes to your current road, do you want to continue?");
    EXPECT_NE(myMessages[1].find(c.myFault), std::string::npos) << myMessages[1];
    EXPECT_NE(myMessages[1].find(c.myName), std::string::npos) << myMessages[1];
  }
  EXPECT_FLOAT_EQ(myRoad->GetWidth(), 22.0f);
  myDialog.myEditValue = [](const char*, const char*, KC_String&) { return false; };
  myMessages.clear();
  myDialog.OnSavePreset();
  EXPECT_EQ(myMessages.size(), 1u);
}

// The road page: the current waypoint's brightness 0.125 shows 13; a drag
// writes nothing until the thumb is released; the height edit writes at
// once; a road without a current waypoint disables the three.
TEST(RoadPropertyPageTest, WayPointValuesWrittenOnThumbRelease)
{
  using P = CRoadPropertyPage;
  RoadDocuments locDocs;
  TestMap locMap{5 * 512};
  RoadEditor* locEditor = RoadEditor::CreateForMetadata(
    locDocs.Metadata({{{{300, 300}, {300, 340, 0.5f, 0.125f}, {300, 380}}, RoadSettings()}}));
  ASSERT_TRUE(locEditor && locEditor->GetNumRoads() == 1);
  Road* locRoad = locEditor->GetRoad(0);
  P locPage;
  locPage.myGetPresetNames = [] { return std::vector<KC_String>{KC_String("dirt")}; };
  locPage.InitPropertyPage();
  EXPECT_EQ(locPage.GetPresets().size(), 2u);
  EXPECT_EQ(std::string(locPage.GetPresets()[0]), "<No preset>");

  locPage.Receive(ZE_ROAD_SELECTED, reinterpret_cast<intptr_t>(locRoad));
  EXPECT_FALSE(locPage.IsEnabled(P::IDC_BRIGHTNESS));
  EXPECT_TRUE(locPage.IsEnabled(P::IDC_ADVANCED));
  EXPECT_EQ(std::string(locPage.GetLockText()), "Lock road");
  locRoad->SetHoveredWayPoint(1);
  locRoad->SetSelected(true);
  locPage.Receive(ZE_ROAD_SELECTED, reinterpret_cast<intptr_t>(locRoad));
  ASSERT_TRUE(locPage.IsEnabled(P::IDC_BRIGHTNESS));
  EXPECT_EQ(locPage.GetPosition(P::IDC_BRIGHTNESS), 13);
  EXPECT_EQ(locPage.GetPosition(P::IDC_OPACITY), 50);
  EXPECT_EQ(std::string(locPage.GetHeightText()), "0.000000");

  locPage.OnTrackbar(5, 40, 50);
  EXPECT_FLOAT_EQ(locRoad->GetSelectedWayPointBrightness(), 0.125f);
  locPage.OnTrackbar(P::THUMB_POSITION, 40, 50);
  EXPECT_FLOAT_EQ(locRoad->GetSelectedWayPointBrightness(), 0.4f);
  EXPECT_FLOAT_EQ(locRoad->GetSelectedWayPointOpacity(), 0.5f);
  locPage.OnHeightChanged("2.5");
  EXPECT_FLOAT_EQ(locRoad->GetSelectedWayPointHeightModifier(), 2.5f);

  // Removed: every road control goes off.
  locPage.Receive(ZE_ROAD_REMOVED, reinterpret_cast<intptr_t>(locRoad));
  EXPECT_EQ(locPage.GetRoad(), nullptr);
  EXPECT_FALSE(locPage.IsEnabled(P::IDC_LOCK));
  EXPECT_FALSE(locPage.IsEnabled(P::IDC_PRESET));
  RoadEditor::Destroy();
}

// The road page's previews: fitted with the aspect kept, a tall image by
// the area's height and any other by its width; the road's texture and
// variation images shown so, in their colours as Pillow wrote them; a file
// that does not load leaves the picture shown, an empty name clears it.
TEST(RoadPropertyPageTest, TexturePreviewsFitTheirAreaAndKeepTheirAspect)
{
  using P = CRoadPropertyPage;
  const struct
  {
    unsigned myWidth, myHeight;
    int myAreaWidth, myAreaHeight, myOutWidth, myOutHeight;
  } locFits[] = {
    {200, 100, 112, 48, 112, 56}, // wide: the full width
    {30, 60, 112, 48, 24, 48},    // tall: the full height
    {50, 50, 112, 48, 112, 112},  // square: the full width
    {1000, 1, 112, 48, 112, 1},   // never thinner than a pixel
  };
  for (const auto& f : locFits)
  {
    int w = 0, h = 0;
    P::FitPreview(f.myWidth, f.myHeight, f.myAreaWidth, f.myAreaHeight, w, h);
    EXPECT_EQ(w, f.myOutWidth) << f.myWidth << "x" << f.myHeight;
    EXPECT_EQ(h, f.myOutHeight) << f.myWidth << "x" << f.myHeight;
  }

  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  ASSERT_TRUE(KC_ImageFactory::Create());
  std::ofstream("make.py") << "from PIL import Image\n"
                              "Image.new('RGB', (200, 100), (200, 10, 30)).save('wide.tga', format='TGA')\n"
                              "Image.new('RGB', (30, 60), (5, 100, 250)).save('tall.tga', format='TGA')\n";
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 make.py 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  {
    RoadDocuments locDocs;
    TestMap locMap{5 * 512};
    RoadEditor* locEditor =
      RoadEditor::CreateForMetadata(locDocs.Metadata({{{{300, 300}, {300, 340}, {300, 380}}, RoadSettings()}}));
    ASSERT_TRUE(locEditor && locEditor->GetNumRoads() == 1);
    Road* locRoad = locEditor->GetRoad(0);
    locRoad->SetFile("myTextureFile", "wide.tga");
    locRoad->SetFile("myVariationFile", "tall.tga");
    P locPage;
    locPage.SetPreviewArea(112, 48);
    EXPECT_EQ(locPage.GetPreview(P::IDC_TEXTURE_PREVIEW), nullptr);
    locPage.Receive(ZE_ROAD_SELECTED, reinterpret_cast<intptr_t>(locRoad));
    const struct
    {
      int myId;
      unsigned myWidth, myHeight;
      unsigned char myRed, myGreen, myBlue;
    } locShown[] = {{P::IDC_TEXTURE_PREVIEW, 112, 56, 200, 10, 30}, {P::IDC_VARIATION_PREVIEW, 24, 48, 5, 100, 250}};
    for (const auto& c : locShown)
    {
      const KC_Image* locImage = locPage.GetPreview(c.myId);
      ASSERT_NE(locImage, nullptr) << c.myId;
      EXPECT_EQ(locImage->GetWidth(), c.myWidth) << c.myId;
      EXPECT_EQ(locImage->GetHeight(), c.myHeight) << c.myId;
      ASSERT_EQ(locImage->GetBitDepth(), 32u) << c.myId;
      for (unsigned y : {0u, c.myHeight - 1})
      {
        const unsigned char* p = locImage->GetPixel(c.myWidth - 1, y);
        EXPECT_EQ(int(p[1]), c.myRed) << c.myId;
        EXPECT_EQ(int(p[2]), c.myGreen) << c.myId;
        EXPECT_EQ(int(p[3]), c.myBlue) << c.myId;
      }
    }
    locRoad->SetFile("myTextureFile", "missing.tga");
    locRoad->SetFile("myVariationFile", "");
    locPage.Receive(ZE_ROAD_CHANGED, reinterpret_cast<intptr_t>(locRoad));
    ASSERT_NE(locPage.GetPreview(P::IDC_TEXTURE_PREVIEW), nullptr);
    EXPECT_EQ(locPage.GetPreview(P::IDC_TEXTURE_PREVIEW)->GetWidth(), 112u);
    EXPECT_EQ(locPage.GetPreview(P::IDC_VARIATION_PREVIEW), nullptr);
    RoadEditor::Destroy();
  }
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(locOld);
}
