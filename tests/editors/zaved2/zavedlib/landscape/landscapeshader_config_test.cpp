/*
 * Feeds small configuration files to LandscapeShader::LoadConfig and checks the fields it fills,
 * covering defaults, key case, clamping, refusals, line cutting and normal maps, all without a
 * Render call. The names are relative because the fixture makes its temporary folder the working
 * folder before each test. The fixture also creates the image factory, which the normal map test
 * uses to save its images. Where a load should complain, a ZavDebugCapture is set up before
 * LoadConfig and its errors are counted afterwards.
 */
#include "landscapeshader_fixture.h"

#include "zav_debugcapture.h"

#include <cmath>

using LandscapeShaderConfig = LandscapeShaderTest;

TEST_F(LandscapeShaderConfig, AnEmptyFileKeepsTheDefaults)
{
  WriteText("empty.cfg", "");
  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig("empty.cfg"));
  EXPECT_EQ(locShader.myShadeMapWidth, 1024);
  EXPECT_EQ(locShader.myShadowMapHeight, 512);
  EXPECT_EQ(locShader.mySoftShadowmapWidth, 1024);
  // Derived rather than read: the shade map's 1024 pixels are shared by the 8 selected split
  // columns, so 1024 / 8 = 128.
  EXPECT_EQ(locShader.mySplitPixelWidth, 128);
  EXPECT_EQ(locShader.mySelectedSplits[LandscapeShader::SPLIT_RIGHT], 8);
  EXPECT_EQ(locShader.myLightVector, KC_Vector3f(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(locShader.myShadowsMultiplyLightY, 1.0f);
  EXPECT_FLOAT_EQ(locShader.myPenumbraFactor, 0.333f);
  EXPECT_EQ(locShader.myShadeFunction, LandscapeShader::SHADE_LINEAR);
  EXPECT_TRUE(locShader.myOutputFilename.IsEmpty());
  EXPECT_FALSE(locShader.myOutputShadowMap);
}

// The writers' mixed-case keys, each beside its lower-case form: both files
// must give the same settings, but file names keep their own case.
TEST_F(LandscapeShaderConfig, MixedCaseKeysActAsLowerCase)
{
  // Several values lie outside their range on purpose (300 and -5 as colours, 5 as the penumbra),
  // so the same lines also test clamping. A line added here needs a check in the loop below, or it
  // proves nothing.
  const char* locLines[] = {
    "shademapWidth: 512", "shadeMapHeight: 256", "shadowMapWidth: 300", "softShadowMapWidth: 0",
    "selectedSplits: left(2), right(6), bottom(1), top(5)", "outputShadowMap: TRUE", "groundCombineBXf: True",
    "groundCombineFactor: 1.5", "lightVectorTerragen: (90,45)", "ambienceRGB: (300,-5,128)",
    "lightRGB: (255,128,0)", "shadowsMultiplyLightY: 10.0", "penumbraFactor: 5", "shadeFunc: EXP2x1_25",
    "outputFileName: Final.TGA", "groundTexture: Src/Ground.TGA", "outputShadowMapFile: Temp/ShadowMap.tga",
    "MODE: Blend",
  };
  std::string locMixed;
  std::string locLower;
  for (const char* locLine : locLines)
  {
    // The mixed file ends its lines with CR LF and the lower-case one with LF, so a stray CR left
    // in a value would make the two loads differ.
    locMixed += std::string(locLine) + "\r\n";
    std::string locText(locLine);
    // The whole line is lowered, values included, which is why the second file's names are
    // expected in lower case further down. The cast to unsigned char matters because std::tolower
    // is undefined for negative values other than EOF.
    for (char& c : locText)
      c = char(std::tolower((unsigned char)c));
    locLower += locText + "\n";
  }
  WriteText("mixed.cfg", locMixed);
  WriteText("lower.cfg", locLower);
  LandscapeShader locFromMixed;
  LandscapeShader locFromLower;
  ASSERT_TRUE(locFromMixed.LoadConfig("mixed.cfg"));
  ASSERT_TRUE(locFromLower.LoadConfig("lower.cfg"));
  for (const LandscapeShader* s : {&locFromMixed, &locFromLower})
  {
    EXPECT_EQ(s->myShadeMapWidth, 512);
    EXPECT_EQ(s->myShadeMapHeight, 256);
    EXPECT_EQ(s->myShadowMapWidth, 300);
    EXPECT_EQ(s->mySoftShadowmapWidth, 0);
    // Split sizes come from the selected rectangle: 512 pixels over columns 2 to 6 give 512 / 4 =
    // 128, and 256 over rows 1 to 5 give 256 / 4 = 64.
    EXPECT_EQ(s->mySplitPixelWidth, 128);
    EXPECT_EQ(s->mySplitPixelHeight, 64);
    EXPECT_EQ(s->mySelectedSplits[LandscapeShader::SPLIT_TOP], 5);
    EXPECT_TRUE(s->myOutputShadowMap);
    EXPECT_TRUE(s->myGroundCombineBxfFlag);
    EXPECT_FLOAT_EQ(s->myGroundCombineFactor, 1.5f);
    // Heading 90 points along +x and elevation 45 splits the unit vector evenly: x = cos 45, y =
    // sin 45, both about 0.7071. The tolerance allows for trigonometry that does not give an exact
    // zero in z.
    EXPECT_NEAR(s->myLightVector.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(s->myLightVector.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(s->myLightVector.z, 0.0f, 1e-6f);
    // Colours are clamped to 0..255 and then divided by 255: 300 becomes 1, -5 becomes 0 and 128
    // becomes about 0.502.
    EXPECT_FLOAT_EQ(s->myAmbientColor[0], 1.0f);
    EXPECT_FLOAT_EQ(s->myAmbientColor[1], 0.0f);
    EXPECT_FLOAT_EQ(s->myAmbientColor[2], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(s->myLightColor[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(s->myShadowsMultiplyLightY, 10.0f);
    // The 5 in the file is above the upper limit and is stored as 0.9.
    EXPECT_FLOAT_EQ(s->myPenumbraFactor, 0.9f);
    EXPECT_EQ(s->myShadeFunction, LandscapeShader::SHADE_EXP2X1_25);
    EXPECT_TRUE(s->myBlendModeFlag);
  }
  // File names keep the case they were written in.
  EXPECT_STREQ(locFromMixed.myOutputFilename.c_str(), "Final.TGA");
  EXPECT_STREQ(locFromMixed.myGroundTextureFilename.c_str(), "Src/Ground.TGA");
  EXPECT_STREQ(locFromMixed.myOutputShadowMapFilename.c_str(), "Temp/ShadowMap.tga");
  EXPECT_STREQ(locFromLower.myOutputFilename.c_str(), "final.tga");
  EXPECT_STREQ(locFromLower.myOutputShadowMapFilename.c_str(), "temp/shadowmap.tga");
}

TEST_F(LandscapeShaderConfig, ValuesAreClampedAndDirectionsStored)
{
  struct Case
  {
    const char* myText;
    float myPenumbra;
    // Held as a plain number, so these cases depend on the order of the shader's enumeration: 0 is
    // linear, 6 is x2 and 7 is exp4.
    int myShadeFunction;
    KC_Vector3f myLight;
    // Only the shadow direction's y is scaled by the multiplier. For (-3,-4,0) the stored light is
    // (0.6,0.8,0); halving y gives 0.4, and dividing by the length sqrt(0.16 + 0.36) gives about
    // 0.555. A vertical light stays at 1 whatever the multiplier, since normalising undoes the
    // scaling.
    float myShadowY;
  } locCases[] = {
    // Penumbra 0 reads 0.1; the writers' "linear" and unknown words are r.
    {"penumbrafactor: 0\nshadefunc: linear\n", 0.1f, 0, KC_Vector3f(0, 1, 0), 1.0f},
    {"penumbrafactor: 0.5\nshadefunc: cubic\n", 0.5f, 0, KC_Vector3f(0, 1, 0), 1.0f},
    // Light straight down is stored pointing up; no shadows are cast then.
    {"lightvector: (0,-1,0)\nshadowsmultiplylighty: 3\nshadefunc: exp4\n", 0.333f, 7, KC_Vector3f(0, 1, 0), 1.0f},
    // A low sun: the shadow direction's vertical part is scaled, then normalised.
    {"lightvector: (-3,-4,0)\nshadowsmultiplylighty: 0.5\nshadefunc: x2\n", 0.333f, 6, KC_Vector3f(0.6f, 0.8f, 0),
     0.4f / std::sqrt(0.4f * 0.4f + 0.36f)},
  };
  for (const Case& locCase : locCases)
  {
    WriteText("case.cfg", locCase.myText);
    LandscapeShader locShader;
    ASSERT_TRUE(locShader.LoadConfig("case.cfg")) << locCase.myText;
    EXPECT_FLOAT_EQ(locShader.myPenumbraFactor, locCase.myPenumbra) << locCase.myText;
    EXPECT_EQ(locShader.myShadeFunction, locCase.myShadeFunction) << locCase.myText;
    // The length of the difference checks all three components at once.
    EXPECT_NEAR((locShader.myLightVector - locCase.myLight).Length(), 0.0f, 1e-6f) << locCase.myText;
    EXPECT_NEAR(locShader.myShadowLightVector.y, locCase.myShadowY, 1e-6f) << locCase.myText;
  }
}

TEST_F(LandscapeShaderConfig, ShadeFunctionsFollowTheirTable)
{
  struct Case
  {
    const char* myName;
    // An input of one half tells the curves apart by power and factor: exp2x1_25 gives 1.25 * 0.25
    // = 0.3125, exp4 gives 0.0625. Linear and exp2x2 both give 0.5 here.
    float myAtHalf;
    // Results are capped at 1: x2 would reach 2 and exp2x1_5 would reach 1.5 without the cap.
    float myAtOne;
  } locCases[] = {
    {"linear", 0.5f, 1.0f},    {"exp2", 0.25f, 1.0f},   {"exp2x1_1", 0.275f, 1.0f}, {"exp2x1_25", 0.3125f, 1.0f},
    {"exp2x1_5", 0.375f, 1.0f}, {"exp2x2", 0.5f, 1.0f}, {"x2", 1.0f, 1.0f},         {"exp4", 0.0625f, 1.0f},
  };
  for (const Case& locCase : locCases)
  {
    WriteText("func.cfg", std::string("shadefunc: ") + locCase.myName + "\n");
    LandscapeShader locShader;
    ASSERT_TRUE(locShader.LoadConfig("func.cfg"));
    EXPECT_FLOAT_EQ(locShader.ApplyShadeFunction(0.5f), locCase.myAtHalf) << locCase.myName;
    EXPECT_FLOAT_EQ(locShader.ApplyShadeFunction(1.0f), locCase.myAtOne) << locCase.myName;
  }
}

// Settings that no run can use end the load with an error; a later good file
// still loads, and a missing file is an error of its own.
TEST_F(LandscapeShaderConfig, EmptySplitRectanglesAndBadSizesAreRefused)
{
  const char* locBad[] = {
    "selectedsplits: left(3), right(3), bottom(0), top(8)\n", // no columns: divided by zero before
    "selectedsplits: left(0), right(8), bottom(5), top(2)\n", // top below bottom
    "selectedsplits: left(0), right(9), bottom(0), top(8)\n", // past the map's splits
    "shademapwidth: 0\n",
    "shadowmapheight: -4\n",
    "lightvector: (0,0,0)\n",
  };
  for (const char* locText : locBad)
  {
    WriteText("bad.cfg", locText);
    LandscapeShader locShader;
    // Made anew for each text, so the count below belongs to this load alone.
    ZavDebugCapture locCapture;
    EXPECT_FALSE(locShader.LoadConfig("bad.cfg")) << locText;
    EXPECT_EQ(locCapture.CountErrors("LandscapeShader::LoadConfig"), 2) << locText;
    // A refused file leaves usable sizes behind: even after "shademapwidth: 0" the width reads
    // 1024, and the split width is still 1024 / 8.
    EXPECT_EQ(locShader.mySplitPixelWidth, 128) << locText;
    EXPECT_EQ(locShader.myShadeMapWidth, 1024) << locText;
  }
  ZavDebugCapture locCapture;
  LandscapeShader locShader;
  EXPECT_FALSE(locShader.LoadConfig("missing.cfg"));
  EXPECT_EQ(locCapture.CountErrors("Could not open LandscapeShader config file missing.cfg"), 1);
}

TEST_F(LandscapeShaderConfig, LongLinesAreCutAndCommentsSkipped)
{
  // A 254-character piece, then the rest of the line read as a line of its own.
  std::string locLong = "# " + std::string(252, 'x') + "penumbrafactor: 0.5\n";
  // The two characters of "# " and 252 x's fill the first piece exactly, so the penumbra setting
  // starts the next piece and is no longer part of the comment. Changing the filler's length moves
  // that cut. The other two lines check that blanks and tabs before a comment sign or a key are
  // skipped.
  WriteText("long.cfg", locLong + "  # shadefunc: exp2\n\t shademapwidth: 64 \n");
  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig("long.cfg"));
  EXPECT_FLOAT_EQ(locShader.myPenumbraFactor, 0.5f);
  EXPECT_EQ(locShader.myShadeFunction, LandscapeShader::SHADE_LINEAR);
  EXPECT_EQ(locShader.myShadeMapWidth, 64);
}

TEST_F(LandscapeShaderConfig, NormalMapsNeedTheirImagesAndDeclaredDirections)
{
  // Two bytes of 128 and a third of 255 encode a normal that is very nearly vertical.
  ASSERT_TRUE(SaveImage("flat.tga", 24, 16, 16, [](int, int, int c) { return c == 2 ? 255 : 128; }));
  ASSERT_TRUE(SaveImage("weight.tga", 8, 16, 16, [](int, int, int) { return 255; }));
  // 4294966297 is -999, the top-down direction, written as an unsigned 32-bit number: 4294967296 -
  // 999. Direction 90 is declared twice to show that a duplicate adds no second entry.
  WriteText("maps.cfg", "shademapwidth: 64\nshademapheight: 64\n"
                        "selectedsplits: left(0), right(8), bottom(0), top(8)\n"
                        "addsplattingdirection: 90\naddsplattingdirection: 90\naddsplattingdirection: 180\n"
                        "addnormalmap: flat.tga weight.tga 2.0 4.0 1 1 180 0\n"
                        "addnormalmap: flat.tga weight.tga 1.0 1.0 1 1 4294966297 0\n"
                        "addnormalmap: flat.tga weight.tga 1.0 1.0 1 1 45 0\n"
                        "addnormalmap: gone.tga weight.tga 1.0 1.0 1 1 90 0\n"
                        "addnormalmap: flat.tga weight.tga 1.0 1.0 0 0 90 0\n");
  ZavDebugCapture locCapture;
  LandscapeShader locShader;
  // A normal map that has to be left out does not fail the load, unlike the missing weight map at
  // the end of this test.
  ASSERT_TRUE(locShader.LoadConfig("maps.cfg"));
  // The undeclared direction and the missing image are left out with an error each.
  EXPECT_EQ(locCapture.CountErrors("45"), 1);
  EXPECT_EQ(locCapture.CountErrors("Failed to load normal map gone.tga"), 1);
  // Five maps are asked for and two dropped. This must be an ASSERT, since the lines below index
  // the list.
  ASSERT_EQ(locShader.myNormalMaps.Count(), 3);
  // Top-down at index 0, then 90 and 180; hence the first map, with heading 180, has index 2.
  EXPECT_EQ(locShader.myDirections.Count(), 3);
  EXPECT_EQ(locShader.myNormalMaps[0]->mySplattingDirIndex, 2);
  // The stored scale is the reciprocal of the one in the file: 2.0 gives 0.5 and 4.0 gives 0.25.
  EXPECT_FLOAT_EQ(locShader.myNormalMaps[0]->myScaleX, 0.5f);
  EXPECT_FLOAT_EQ(locShader.myNormalMaps[0]->myScaleY, 0.25f);
  EXPECT_EQ(locShader.myNormalMaps[1]->mySplattingDirIndex, 0);
  EXPECT_EQ(locShader.myNormalMaps[1]->mySplattingDirection.myHeading, -999);
  // Not tiled: scaled to the shade map.
  EXPECT_FALSE(locShader.myNormalMaps[2]->myTiledFlag);
  EXPECT_EQ(locShader.myNormalMaps[2]->myImage->GetWidth(), 64u);
  // A weight map that cannot be loaded ends the load and frees the lists.
  WriteText("noweight.cfg", "addnormalmap: flat.tga nothere.tga 1.0 1.0 1 1 4294966297 0\n");
  // The same shader is used again while it still holds three maps, so the zero count below shows
  // that the earlier entries go as well.
  EXPECT_FALSE(locShader.LoadConfig("noweight.cfg"));
  EXPECT_EQ(locShader.myNormalMaps.Count(), 0);
  EXPECT_EQ(locCapture.CountErrors("Couldn't load weight map nothere.tga"), 1);
}
