// The landscape shader hands its soft-shadows map to the map's roads as
// their shade image when the sun's settings give the roads a shadow factor,
// or a ray-traced one while a shadow map is there.
#include "landscapeshader.h"

#include "kc_image.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"
#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace
{
  // An 8-bit map whose pixel (x, y) is 3x + 17y (mod 256).
  KC_Image* GradientShadows(void*, int aWidth, int aHeight)
  {
    KC_Image* locImage = KC_Image::CreateImage(8, unsigned(aWidth), unsigned(aHeight));
    // If no image could be made, the loop is skipped and null is returned. The unequal steps in x
    // and y make swapped axes visible; in a 24 x 12 map only the last pixel wraps, 3 * 23 + 17 *
    // 11 = 256 giving 0.
    for (int y = 0; locImage && y < aHeight; ++y)
      for (int x = 0; x < aWidth; ++x)
        locImage->GetPixel(unsigned(x), unsigned(y))[0] = (unsigned char)((3 * x + 17 * y) % 256);
    return locImage;
  }

  class LandscapeShaderRoads : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      ASSERT_TRUE(ZavedProblemHandler::Create());
      // The stream is a temporary that closes at the end of this statement, so the text is on disk
      // before Compile reads it. The member names must match the paths used in SetFactors.
      std::ofstream(myDir.File("sun.velmtype"))
        << "CLASS SoftShadowsSettings\n{\n\tDECIMAL myOnRoadsFactor 0\n}\n\n"
           "CLASS SunSettings\n{\n\tSoftShadowsSettings mySoftShadowsSettings\n\tDECIMAL myOnRoadsFactorRaytrace 0\n}\n\n"
           "CLASS ShadeMetadata\n{\n\tSunSettings mySunSettings\n}\n";
      ASSERT_TRUE(myTypes.Compile(myDir.File("sun.velmtype").c_str()));
      myMetadata.reset(myTypes.FindType("ShadeMetadata")->Instantiate("myMetadata"));
      ASSERT_TRUE(myMetadata);
    }
    void TearDown() override
    {
      // Runs before the fixture's members are destroyed, so the road editor is gone before the
      // metadata it was created for.
      RoadEditor::Destroy();
      ZavedProblemHandler::Destroy();
      KR_Render::Destroy();
    }
    void SetFactors(const char* anOnRoads, const char* aRaytraced)
    {
      // Members are reached by a dotted path from the metadata's root, and values are assigned as
      // text.
      myMetadata->FindMember("mySunSettings.mySoftShadowsSettings.myOnRoadsFactor")->Assign(anOnRoads);
      myMetadata->FindMember("mySunSettings.myOnRoadsFactorRaytrace")->Assign(aRaytraced);
    }

    ZavTempDir myDir;
    VelmTypeManager myTypes;
    // Declared after myTypes so that it is destroyed first, before the manager whose type it was
    // instantiated from.
    std::unique_ptr<VelmType> myMetadata;
  };
}

TEST_F(LandscapeShaderRoads, TheRoadsAreShadedByTheSoftShadowsWhenTheSunSaysSo)
{
  ASSERT_NE(RoadEditor::CreateForMetadata(myMetadata.get()), nullptr);
  struct Case
  {
    const char* myOnRoads;
    const char* myRaytraced;
    bool myShadowMap;
    // Expected when the on-roads factor is above zero, or when the ray-traced one is and a shadow
    // map exists. In the last case -1 does not count as a factor, and the 1 beside it has no
    // shadow map to go with.
    bool myHanded;
  } const locCases[] = {
    {"0", "0", false, false},   {"0", "0", true, false},    {"0.5", "0", false, true},
    {"0", "0.25", false, false}, {"0", "0.25", true, true}, {"-1", "1", false, false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myOnRoads << " " << c.myRaytraced << " " << c.myShadowMap);
    // Clears what an earlier case handed over; otherwise a case expecting nothing would find the
    // old image.
    RoadEditor::GetInstance()->SetShadeImage(nullptr);
    SetFactors(c.myOnRoads, c.myRaytraced);
    LandscapeShader locShader;
    // Width and height differ so that a mix-up of the two would show in the size checks.
    locShader.mySoftShadowmapWidth = 24;
    locShader.mySoftShadowmapHeight = 12;
    locShader.SetSoftShadowsSource(&GradientShadows, nullptr, nullptr);
    // Only the presence of a shadow map matters here, so its pixels are never filled.
    if (c.myShadowMap)
      locShader.myShadowMap = KC_Image::CreateImage(8, 4, 4);
    ASSERT_TRUE(locShader.CalculateSoftShadows());
    const KC_Image* locShade = RoadEditor::GetInstance()->GetShadeImage();
    ASSERT_EQ(locShade != nullptr, c.myHanded);
    if (!locShade)
      continue;
    // The road editor keeps a copy of its own, pixel for pixel.
    ASSERT_NE(locShade, locShader.mySoftShadowsMap);
    ASSERT_EQ(locShade->GetWidth(), 24u);
    ASSERT_EQ(locShade->GetHeight(), 12u);
    ASSERT_EQ(locShade->GetBitDepth(), 8u);
    for (unsigned y = 0; y < 12; ++y)
      for (unsigned x = 0; x < 24; ++x)
        ASSERT_EQ(locShade->GetPixelByte(x, y), (3 * x + 17 * y) % 256) << x << " " << y;
  }
}

// Without a road editor, or without a soft-shadows map, nothing is handed.
TEST_F(LandscapeShaderRoads, WithoutRoadsOrSoftShadowsNothingIsHanded)
{
  LandscapeShader locShader;
  locShader.mySoftShadowmapWidth = 8;
  locShader.mySoftShadowmapHeight = 8;
  locShader.SetSoftShadowsSource(&GradientShadows, nullptr, nullptr);
  // Both factors are set, so the missing road editor is the only thing that can stop the
  // hand-over; the calculation must still succeed.
  SetFactors("1", "1");
  EXPECT_TRUE(locShader.CalculateSoftShadows());
  // Created only now, because the first half needs to run without one.
  ASSERT_NE(RoadEditor::CreateForMetadata(myMetadata.get()), nullptr);
  LandscapeShader locNoSize;
  // A width of zero means no soft-shadows map is made, which counts as success and leaves the
  // roads without a shade image.
  locNoSize.mySoftShadowmapWidth = 0;
  locNoSize.SetSoftShadowsSource(&GradientShadows, nullptr, nullptr);
  EXPECT_TRUE(locNoSize.CalculateSoftShadows());
  EXPECT_EQ(RoadEditor::GetInstance()->GetShadeImage(), nullptr);
}
