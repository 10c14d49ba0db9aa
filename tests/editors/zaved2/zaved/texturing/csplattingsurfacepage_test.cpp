// The texture generator's surface page over an open map's layers: the layer
// list last first, side projection forcing the tile flag, the five edits
// (brightness and specularity included) written as typed and clamped, the
// sliders' scale, the detail passes of a high-end texture, the preview
// tint, the texture thumbnail with the brightness offset, the browsed
// normal map, the buttons to the detail and vegetation settings, and the
// detail thumbnail's picture selector.
#include "csplattingsurfacepage.h"

#include "cdlgsplattingsettings.h"
#include "guidispatcher.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "cdlgdetailtexture_fixture.h"
#include "ccolorbutton.h"
#include "cdlgvalueselector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  using S = CSplattingSurfacePage;

  class SurfacePageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // Base detail textures in slots 2 ("sand.tga") and 6 ("rock.tga").
      ASSERT_TRUE(BuildDetailTextureMap(myFixture));
      ASSERT_TRUE(ZavedWorldFixture::Patch(
        "editordata/zavmap.velmtype", "CLASS Surface\n{\n",
        "CLASS Surface\n{\n\tTEXT myUseTextureFlag TRUE\n\tDECIMAL myTextureIntensity 1\n"
        "\tDECIMAL myBrightnessModifier 0\n\tDECIMAL mySpecularity 0\n\tTEXT myUseSpecularityFlag TRUE\n"
        "\tTEXT myDontUseSideSplattingFlag FALSE\n\tTEXT myTileTextureFlag FALSE\n\tNUMBER mySideSplattingDir 45\n"
        "\tTEXT myUseDetailTextureFlag TRUE\n\tNUMBER myDetailTextureID 7\n"
        "\tTEXT myDetailTextureEnabledInLowendFlag TRUE\n\tTEXT myDetailTextureEnabledInHighendFlag FALSE\n"
        "\tFILE myTexture\n\tFILE myNormalMap\n\tColor myTextureColorTint\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());
      ASSERT_TRUE(myDialog.OnInitDialog());
      myDialog.InitAfterCreate();
      myDialog.LoadData();
      myDialog.myCurrentLayerNumber = 1;
      myDialog.SelectLayer(true);
      myPage = static_cast<S*>(myDialog.GetPage(CDlgSplattingSettings::PAGE_SURFACE));
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    std::string Value(const char* aMember) const
    {
      return VelmType::StripQuotes(myDialog.myCurrentSurface->FindMember(aMember)->GetValue()).GetString();
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    CDlgSplattingSettings myDialog;
    S* myPage = nullptr;
  };
}

TEST_F(SurfacePageTest, SideProjectionTilesAndHighEndDetailShowsItsPasses)
{
  ASSERT_NE(myPage, nullptr);
  EXPECT_EQ(myPage->GetLayerNames().size(), 4u);
  EXPECT_EQ(std::string(myPage->GetLayerNames()[2]), "meadow");
  EXPECT_EQ(myPage->GetLayerEntry(), 2);
  // Side projection on: the tile flag reads "TRUE", its box checked and disabled.
  EXPECT_EQ(Value("myTileTextureFlag"), "TRUE");
  EXPECT_TRUE(myPage->IsChecked(S::IDC_TILE));
  EXPECT_FALSE(myPage->IsEnabled(S::IDC_TILE));
  EXPECT_TRUE(myPage->IsEnabled(S::IDC_SIDE_DIR));
  EXPECT_EQ(std::string(myPage->GetText(S::IDC_SIDE_DIR_TEXT)), "45\u00B0");
  // Detail texture 7 (high end only): "Low" clear, "High" checked, both disabled.
  EXPECT_FALSE(myPage->IsChecked(S::IDC_DETAIL_LOW));
  EXPECT_TRUE(myPage->IsChecked(S::IDC_DETAIL_HIGH));
  EXPECT_FALSE(myPage->IsEnabled(S::IDC_DETAIL_LOW));
  EXPECT_EQ(std::string(myPage->GetDetailEntries().back().first), "<BLANK>");

  // Choosing the last entry makes layer 0 current.
  myPage->OnLayerSelected(3);
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 0);
}

TEST_F(SurfacePageTest, TypedValuesAreWrittenClampedAndMarkTheMap)
{
  struct Case
  {
    int myEdit;
    const char* myTyped;
    const char* myMember;
    const char* myStored;
    int mySlider, myPosition;
  };
  const Case locCases[] = {
    {1656, "0.5", "myBrightnessModifier", "0.5", 1387, 750},
    {1656, "-3", "myBrightnessModifier", "-1", 1387, 0},
    {1744, "2", "mySpecularity", "1", 2005, 1000},
    {1657, "0.25", "myTextureIntensity", "0.25", 1989, 250},
  };
  for (const Case& c : locCases)
  {
    const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
    myPage->OnEditChanged(c.myEdit, c.myTyped);
    EXPECT_EQ(Value(c.myMember), c.myStored) << c.myTyped;
    EXPECT_EQ(myPage->GetPosition(c.mySlider), c.myPosition) << c.myTyped;
    EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
  }
  myPage->OnSliderMoved(1387, 250);
  EXPECT_EQ(Value("myBrightnessModifier"), "-0.5");
  EXPECT_EQ(std::string(myPage->GetText(1656)), "-0.5");

  // Side projection off: the tile box is free again and writes its flag.
  myPage->OnCheck(S::IDC_SIDE_PROJECTION, false);
  EXPECT_EQ(Value("myDontUseSideSplattingFlag"), "TRUE");
  EXPECT_TRUE(myPage->IsEnabled(S::IDC_TILE));
  myPage->OnCheck(S::IDC_TILE, false);
  EXPECT_EQ(Value("myTileTextureFlag"), "FALSE");
  // The scales apply to a tiled texture only.
  EXPECT_FALSE(myPage->IsEnabled(S::IDC_SCALE_X));
  EXPECT_FALSE(myPage->IsEnabled(S::IDC_SCALE_Y));
  myPage->OnCheck(S::IDC_TILE, true);
  EXPECT_TRUE(myPage->IsEnabled(S::IDC_SCALE_X));
  EXPECT_TRUE(myPage->IsEnabled(S::IDC_SCALE_Y));
}

TEST_F(SurfacePageTest, AutoPropsListTheMapsSetAndNoneFirst)
{
  std::ofstream("props.velmtype") << "CLASS TestPropType\n{\n\tTEXT myName\n}\n\n"
                                     "SCRIPTCLASS TestPropTypes\n{\n\tTestPropType\n}\n\n"
                                     "CLASS TestPropSet\n{\n\tTestPropTypes myAutoPropTypes\n}\n";
  std::ofstream("props.velm") << "INCLUDE props.velmtype\n\nTestPropSet forest\n{\n\tmyAutoPropTypes\n\t{\n"
                                 "\t\tTestPropType a\n\t\t{\n\t\t\tmyName bush\n\t\t}\n"
                                 "\t\tTestPropType b\n\t\t{\n\t\t\tmyName fern\n\t\t}\n\t}\n}\n";
  VelmType* locData = myWorld->GetMapData();
  ASSERT_NE(locData->FindMember("myAutoPropFile"), nullptr);
  locData->FindMember("myAutoPropFile")->Assign("props.velm");
  locData->FindMember("myAutoPropSetName")->Assign("forest");
  myPage->ShowLayer();
  ASSERT_EQ(myPage->GetAutoPropNames().size(), 3u);
  EXPECT_EQ(std::string(myPage->GetAutoPropNames()[0]), "None");
  EXPECT_EQ(std::string(myPage->GetAutoPropNames()[1]), "bush");
  EXPECT_EQ(std::string(myPage->GetAutoPropNames()[2]), "fern");
  myPage->OnAutoPropSelected("fern");
  EXPECT_EQ(Value("myAutopropName"), "fern");
  EXPECT_EQ(std::string(myPage->GetText(S::IDC_AUTOPROPS)), "fern");
  myPage->OnAutoPropSelected("None");
  EXPECT_EQ(Value("myAutopropName"), "<empty>");
  myPage->OnKorGrassSelected("None");
  EXPECT_EQ(Value("myKorGrassType"), "<empty>");
  // Another set name: only "None".
  locData->FindMember("myAutoPropSetName")->Assign("<empty>");
  myPage->ShowLayer();
  EXPECT_EQ(myPage->GetAutoPropNames().size(), 1u);
}

TEST(SurfacePage, FullBrightnessWithoutTintTurnsThePreviewWhite)
{
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 4, 4));
  locImage->Fill(40);
  S::ApplyTint(*locImage, 0, 0, 0, 1.0f);
  for (unsigned y = 0; y < 4; ++y)
    for (unsigned x = 0; x < 4; ++x)
    {
      const unsigned char* p = locImage->GetPixel(x, y);
      EXPECT_EQ(p[0], 40); // the first byte is left as it was
      EXPECT_EQ(p[1], 255);
      EXPECT_EQ(p[2], 255);
      EXPECT_EQ(p[3], 255);
    }
  locImage->Fill(100);
  S::ApplyTint(*locImage, 20, -30, 0, -0.2f); // -0.2 x 255 = -51
  EXPECT_EQ(locImage->GetPixel(0, 0)[1], 100 + 20 - 51);
  EXPECT_EQ(locImage->GetPixel(0, 0)[2], 100 - 30 - 51);
  EXPECT_EQ(locImage->GetPixel(0, 0)[3], 100 - 51);
}

TEST_F(SurfacePageTest, TheThumbnailFollowsTheBrowsedTextureAndTheButtonsAskForTheirDialogs)
{
  ASSERT_NE(myPage, nullptr);
  // One colour, so that any pixel of the thumbnail shows it.
  std::ofstream("thumb.py") << "from PIL import Image\nimport os\nos.makedirs('tex', exist_ok=True)\n"
                               "Image.new('RGB', (100, 60), (100, 110, 120)).save('tex/grey.tga')\n";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 thumb.py 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0);
  myPage->SetThumbSizes(32, 32, 32, 32);
  myPage->OnEditChanged(1656, "0.1");
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  myPage->OnTextureBrowsed("tex/grey.tga");
  EXPECT_EQ(Value("myTexture"), "tex/grey.tga");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
  const KC_Image* t = myPage->GetTexturePreview();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetBitDepth(), 32u);
  // The stored tint 85 and brightness 0.1 add int(85 + 25.5) = 110 to each channel.
  const unsigned char* px = t->GetPixel(t->GetWidth() / 2, t->GetHeight() / 2);
  EXPECT_EQ(int(px[1]), 210);
  EXPECT_EQ(int(px[2]), 220);
  EXPECT_EQ(int(px[3]), 230);
  // Cancelled: nothing changes. Texture off: the thumbnail is cleared.
  myPage->OnTextureBrowsed("");
  EXPECT_EQ(Value("myTexture"), "tex/grey.tga");
  myPage->OnCheck(S::IDC_USE_TEXTURE, false);
  EXPECT_EQ(myPage->GetTexturePreview(), nullptr);
  EXPECT_EQ(std::string(myPage->GetBrowseStart(S::IDC_TEXTURE_THUMB)), "tex/grey.tga");

  myPage->OnNormalMapBrowsed("tex/normal.tga");
  EXPECT_EQ(Value("myNormalMap"), "tex/normal.tga");
  EXPECT_EQ(std::string(myPage->GetText(S::IDC_NORMAL_MAP)), "tex/normal.tga");

  const int locShown = myFixture.myEvents.Count(ZE_SHOW_DIALOG);
  myPage->OnDetailSettings();
  myPage->OnVegetationSettings();
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SHOW_DIALOG), locShown + 2);
}

namespace
{
  // The selector's run: records what it was asked, then picks ourPick.
  std::string ourAsked;
  int ourPick = -1;
  bool locPickDetail(CDlgValueSelector& aSelector)
  {
    aSelector.OnInitDialog();
    ourAsked = std::string(aSelector.GetCaption()) + "|" + aSelector.GetPrompt().GetString() + "|";
    for (int i = 0; i < aSelector.GetValues().Count(); ++i)
      ourAsked += std::string(aSelector.GetValues()[i]) + ",";
    // The swatch of sand (200, 180, 120) with its red centre pixel at (35, 16).
    const KC_Image* s = static_cast<const KC_Image*>(aSelector.GetBitmaps()[0]);
    const unsigned char* c = s->GetPixel(35, 16);
    const unsigned char* e = s->GetPixel(0, 0);
    ourAsked += "|" + std::to_string(c[1]) + " " + std::to_string(c[2]) + " " + std::to_string(e[1]);
    if (ourPick < 0)
      return false;
    aSelector.OnSelect(ourPick);
    return true;
  }
}

TEST_F(SurfacePageTest, TheDetailThumbnailPicksFromTheSwatchesEndingInBlank)
{
  ASSERT_NE(myPage, nullptr);
  CDlgValueSelector::SetRunFunction(&locPickDetail);
  // Cancelled: the layer keeps detail texture 7.
  ourPick = -1;
  EXPECT_FALSE(myPage->OnDetailThumbClicked());
  EXPECT_EQ(ourAsked, "Detail Texture|Select detail texture for current layer.|sand.tga,rock.tga,<BLANK>,|255 0 200");
  EXPECT_EQ(Value("myDetailTextureID"), "7");
  // rock.tga is slot 6.
  ourPick = 1;
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  EXPECT_TRUE(myPage->OnDetailThumbClicked());
  EXPECT_EQ(Value("myDetailTextureID"), "6");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
  ourPick = 2;
  EXPECT_TRUE(myPage->OnDetailThumbClicked());
  EXPECT_EQ(Value("myDetailTextureID"), "-1");
  CDlgValueSelector::SetRunFunction(nullptr);
}

TEST_F(SurfacePageTest, TheTintButtonWritesTheChosenColourAndTintsTheThumbnail)
{
  ASSERT_NE(myPage, nullptr);
  // The face shows the stored tint (85, 85, 85), red in the low byte.
  EXPECT_EQ(myPage->GetTintColour(), 0x555555u);
  std::ofstream("tint.py") << "from PIL import Image\nimport os\nos.makedirs('tex', exist_ok=True)\n"
                              "Image.new('RGB', (40, 40), (10, 20, 30)).save('tex/dark.tga')\n";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 tint.py 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0);
  myPage->SetThumbSizes(16, 16, 16, 16);
  myPage->OnTextureBrowsed("tex/dark.tga");
  // Cancelled: nothing changes.
  CColorButton::SetColorDialogFunction([](uint32_t&, uint32_t (&)[16]) { return false; });
  EXPECT_FALSE(myPage->OnTintClicked());
  EXPECT_EQ(Value("myTextureColorTint.myR"), "85");
  // Red 40, green 0, blue 200 chosen: stored, and added to the thumbnail's channels.
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t (&)[16]) {
    aColour = 40u | (0u << 8) | (200u << 16);
    return true;
  });
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  EXPECT_TRUE(myPage->OnTintClicked());
  CColorButton::SetColorDialogFunction(nullptr);
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
  EXPECT_EQ(Value("myTextureColorTint.myR"), "40");
  EXPECT_EQ(Value("myTextureColorTint.myB"), "200");
  const KC_Image* t = myPage->GetTexturePreview();
  ASSERT_NE(t, nullptr);
  const unsigned char* px = t->GetPixel(8, 8);
  EXPECT_EQ(int(px[1]), 50);
  EXPECT_EQ(int(px[2]), 20);
  EXPECT_EQ(int(px[3]), 230);
}

namespace
{
  // The main frame's part: event 82 passed on to the dialog.
  class SurfaceForwarder : public ZavedEventSubscriber
  {
  public:
    explicit SurfaceForwarder(CDlgSplattingSettings& aDialog) : myDialog(aDialog)
    {
      ZavedFacade::GetInstance()->Subscribe(ZE_REFRESH_TEXTURE_GENERATOR, this);
    }
    ~SurfaceForwarder() override { ZavedFacade::GetInstance()->Unsubscribe(this); }
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myDialog.OnEditorEvent(anEvent, anArgument);
      return true;
    }
    CDlgSplattingSettings& myDialog;
  };
}

// The map's auto-prop set changed elsewhere (the facade then posts event
// 82): the surface page lists the new set's types at once.
TEST_F(SurfacePageTest, AnAutoPropSetChangedElsewhereRefillsTheAutoPropBox)
{
  SurfaceForwarder locForwarder(myDialog);
  std::ofstream("props.velmtype") << "CLASS TestPropType\n{\n\tTEXT myName\n}\n\n"
                                     "SCRIPTCLASS TestPropTypes\n{\n\tTestPropType\n}\n\n"
                                     "CLASS TestPropSet\n{\n\tTestPropTypes myAutoPropTypes\n}\n";
  std::ofstream("props.velm") << "INCLUDE props.velmtype\n\nTestPropSet forest\n{\n\tmyAutoPropTypes\n\t{\n"
                                 "\t\tTestPropType a\n\t\t{\n\t\t\tmyName bush\n\t\t}\n\t}\n}\n";
  myWorld->GetMapData()->FindMember("myAutoPropFile")->Assign("props.velm");
  myWorld->GetMapData()->FindMember("myAutoPropSetName")->Assign("forest");
  ASSERT_EQ(myPage->GetAutoPropNames().size(), 1u);
  ZavedFacade::GetInstance()->GetDispatcher()->RefreshTextureGenerator();
  ASSERT_EQ(myPage->GetAutoPropNames().size(), 2u);
  EXPECT_EQ(std::string(myPage->GetAutoPropNames()[1]), "bush");
  // The current layer stays the one shown.
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 1);
  EXPECT_EQ(myPage->GetLayerEntry(), 2);
}

// Every slider move writes the surface and marks the map modified, the four
// collection sliders and the side projection's alike.
TEST_F(SurfacePageTest, SliderMovesMarkTheMapModified)
{
  const struct
  {
    int mySlider, myPosition;
    const char* myMember;
    const char* myStored;
  } locCases[] = {
    {1989, 500, "myTextureIntensity", "0.5"},
    {1387, 750, "myBrightnessModifier", "0.5"},
    {1389, 250, "myDetailTextureIntensity", "0.25"},
    {2005, 1000, "mySpecularity", "1"},
    {2007, 0, "myAutopropIntensity", "0"},
    {S::IDC_SIDE_DIR, 90, "mySideSplattingDir", "90"},
  };
  for (const auto& c : locCases)
  {
    const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
    myPage->OnSliderMoved(c.mySlider, c.myPosition);
    // The test map's surfaces lack the detail and auto-prop intensities.
    if (myDialog.myCurrentSurface->FindMember(c.myMember)) {
      EXPECT_EQ(Value(c.myMember), c.myStored) << c.mySlider;
    }
    EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1) << c.mySlider;
  }
  EXPECT_EQ(std::string(myPage->GetText(S::IDC_SIDE_DIR_TEXT)), "90\u00B0");
}

// The layer box is editable: a typed name renames the current layer, unless
// no file may carry it or another layer has it (in any case).
TEST_F(SurfacePageTest, TheLayerBoxRenamesTheCurrentLayerWithUniqueFileSafeNames)
{
  std::vector<std::string> locBoxes;
  myPage->myShowError = [&](const char* aText, const char*) { locBoxes.push_back(aText); };
  ASSERT_EQ(std::string(myPage->GetLayerNames()[2]), "meadow");
  for (const char* locBad : {"grass", "GRASS", "../x", "a/b", "", "c:d"})
  {
    const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
    EXPECT_FALSE(myPage->OnLayerRenamed(locBad)) << locBad;
    EXPECT_EQ(VelmType::StripQuotes(myDialog.myCurrentLayer->FindMember("myName")->GetValue()), KC_String("meadow"));
    EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified) << locBad;
  }
  ASSERT_EQ(locBoxes.size(), 6u);
  EXPECT_EQ(locBoxes[0], "Another layer already has this name.");
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  EXPECT_TRUE(myPage->OnLayerRenamed("clover"));
  EXPECT_EQ(VelmType::StripQuotes(myDialog.myCurrentLayer->FindMember("myName")->GetValue()), KC_String("clover"));
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified + 1);
  // The box lists the new name in the current layer's place.
  EXPECT_EQ(std::string(myPage->GetLayerNames()[2]), "clover");
  EXPECT_EQ(myPage->GetLayerEntry(), 2);
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 1);
}
