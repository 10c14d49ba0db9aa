// The preferences' option pages on the headless editor with a new map: each
// control starts from its option and writes it at once; a size limit takes
// the text's leading whole number (0 for none); continuous rendering shows
// off while the editor holds it off; the ambient sounds option rebuilds the
// open map's sound sources; the texture quality goes to the renderer.
#include "coptionspages.h"

#include "zavedfacade.h"
#include "zavedrender.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  TestInstanceHost* ourHost = nullptr;
  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*)
  {
    ourHost = new TestInstanceHost;
    return ourHost;
  }

  class OptionsPagesTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(myFixture.StartEditor());
      ZavedWorld::SetInstanceHostFactory(locMakeHost);
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      Facade()->SetOpenWorld(myWorld.get());
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        Facade()->SetOpenWorld(nullptr);
      myWorld.reset();
      ourHost = nullptr;
      myFixture.StopEditor();
    }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    static bool Bool(const char* anOption)
    {
      bool locValue = false;
      EXPECT_TRUE(Facade()->GetOption(anOption, locValue)) << anOption;
      return locValue;
    }
    static int Int(const char* anOption)
    {
      int locValue = -99;
      EXPECT_TRUE(Facade()->GetOption(anOption, locValue)) << anOption;
      return locValue;
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };
}

TEST_F(OptionsPagesTest, TextureGenerationControlsStartFromTheirOptionsAndWriteThemAtOnce)
{
  using T = CTextureGenerationOptionsPage;
  ASSERT_TRUE(Facade()->SetOption("myCheckCompressToDDSFlag", true));
  ASSERT_TRUE(Facade()->SetOption("myCheckCompressToDDSAccelerationFlag", false));
  ASSERT_TRUE(Facade()->SetOption("myShowHiresTilesFlag", true));
  ASSERT_TRUE(Facade()->SetOption("myLayerSurfaceImportedMaskMB", 12));
  ASSERT_TRUE(Facade()->SetOption("myTextureBrowserPreviewCapMB", 3));
  T locPage;
  locPage.OnInitDialog();
  EXPECT_TRUE(locPage.IsChecked(T::IDC_COMPRESS_TO_DDS));
  EXPECT_FALSE(locPage.IsChecked(T::IDC_HARDWARE_ACCELERATION));
  EXPECT_TRUE(locPage.IsChecked(T::IDC_SHOW_HIRES_TILES));
  EXPECT_FALSE(locPage.IsHighEnd());
  EXPECT_STREQ(locPage.GetLimitText(T::IDC_SURFACE_MASK_CAP), "12");
  EXPECT_STREQ(locPage.GetLimitText(T::IDC_BROWSER_PREVIEW_CAP), "3");

  EXPECT_TRUE(locPage.OnCheck(T::IDC_COMPRESS_TO_DDS, false));
  EXPECT_TRUE(locPage.OnCheck(T::IDC_HARDWARE_ACCELERATION, true));
  EXPECT_FALSE(Bool("myCheckCompressToDDSFlag"));
  EXPECT_TRUE(Bool("myCheckCompressToDDSAccelerationFlag"));
  EXPECT_FALSE(locPage.OnCheck(T::IDC_SURFACE_MASK_CAP, true));
  locPage.OnLevelChosen(true);
  EXPECT_TRUE(Bool("myRenderInHighEndFlag"));
  EXPECT_TRUE(locPage.IsHighEnd());
  locPage.OnLevelChosen(false);
  EXPECT_FALSE(Bool("myRenderInHighEndFlag"));

  struct Typed
  {
    const char* myText;
    int myValue;
  };
  // Each text as typed, and the limit it leaves.
  const Typed locTyped[] = {
    {"32", 32}, // a number
    {"abc", 0}, // a letter: no number
    {"", 0},    // emptied
    {"7mb", 7}, // the leading number counts
    {" 15", 15},
    {"1.", 1},
  };
  for (const Typed& t : locTyped)
  {
    EXPECT_TRUE(locPage.OnLimitChanged(T::IDC_SURFACE_THUMBNAIL_CAP, t.myText));
    EXPECT_EQ(Int("myLayerSurfaceImageCapMB"), t.myValue) << t.myText;
    EXPECT_STREQ(locPage.GetLimitText(T::IDC_SURFACE_THUMBNAIL_CAP), t.myText);
  }
  EXPECT_EQ(Int("myLayerSurfaceImportedMaskMB"), 12);
  EXPECT_FALSE(locPage.OnLimitChanged(T::IDC_COMPRESS_TO_DDS, "4"));
}

TEST_F(OptionsPagesTest, GeneralControlsFollowTheEditorAndTheAmbientOptionRebuildsTheSounds)
{
  using G = CGeneralOptionsPage;
  ASSERT_TRUE(Facade()->SetOption("myContinuousRenderingFlag", true));
  ASSERT_TRUE(Facade()->SetOption("myCameraFollowGroundFlag", false));
  ASSERT_TRUE(Facade()->SetOption("myAmbientSoundsFlag", false));
  G locPage;
  locPage.OnInitDialog();
  EXPECT_TRUE(locPage.IsChecked(G::IDC_CONTINUOUS_RENDERING));
  EXPECT_FALSE(locPage.IsChecked(G::IDC_CAMERA_FOLLOWS_GROUND));
  // Held off by the editor, continuous rendering shows as off.
  Facade()->SetRenderingSuspended(true);
  locPage.OnInitDialog();
  EXPECT_FALSE(locPage.IsChecked(G::IDC_CONTINUOUS_RENDERING));
  Facade()->SetRenderingSuspended(false);

  EXPECT_TRUE(locPage.OnCheck(G::IDC_CONTINUOUS_RENDERING, false));
  EXPECT_FALSE(Bool("myContinuousRenderingFlag"));
  EXPECT_TRUE(locPage.OnCheck(G::IDC_CAMERA_FOLLOWS_GROUND, true));
  EXPECT_TRUE(Bool("myCameraFollowGroundFlag"));
  ASSERT_NE(ourHost, nullptr);
  const int locRefreshes = ourHost->myRefreshes;
  EXPECT_TRUE(locPage.OnCheck(G::IDC_AMBIENT_SOUNDS, true));
  EXPECT_TRUE(Bool("myAmbientSoundsFlag"));
  EXPECT_EQ(ourHost->myRefreshes, locRefreshes + 1);
  EXPECT_TRUE(locPage.OnCheck(G::IDC_AMBIENT_SOUNDS, false));
  EXPECT_EQ(ourHost->myRefreshes, locRefreshes + 2);
  // Other checks leave the sound sources alone.
  EXPECT_TRUE(locPage.OnCheck(G::IDC_CAMERA_FOLLOWS_GROUND, false));
  EXPECT_EQ(ourHost->myRefreshes, locRefreshes + 2);
  EXPECT_FALSE(locPage.OnCheck(G::IDC_TEXTURE_QUALITY, true));
}

TEST_F(OptionsPagesTest, TheQualityChoiceShowsAndSetsTheRenderersQuality)
{
  using G = CGeneralOptionsPage;
  ASSERT_TRUE(Facade()->HasRenderer());
  ZavedRender* locRenderer = Facade()->GetRenderer();
  G locPage;
  locPage.OnInitDialog();
  EXPECT_EQ(locPage.GetQualityIndex(), locRenderer->GetTextureQuality());
  // The headless device holds every quality at its lowest: the choice is
  // set, the renderer set up again, and the page shows what it kept.
  EXPECT_TRUE(locPage.OnQualityChosen(2));
  EXPECT_EQ(locPage.GetQualityIndex(), locRenderer->GetTextureQuality());
  EXPECT_FALSE(locPage.OnQualityChosen(3));
  EXPECT_FALSE(locPage.OnQualityChosen(-1));
  EXPECT_STREQ(G::ourQualityTexts[0], "Low");
  EXPECT_STREQ(G::ourQualityTexts[1], "Medium");
  EXPECT_STREQ(G::ourQualityTexts[2], "High");
}
