// A headless editor with a new map whose types carry the environment the
// environment pages edit: lights, fog, sky, wind, sun data, cloud systems
// and the preset names, with environment and cloud presets in the template
// library. The view's functions are recorded instead of applied.
#pragma once

#include "ccolorbutton.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"
#include "instancesupport.h"
#include "kc_image.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace envtest
{
  // Runs a whole editor session for one test and records the parameter ids the pages would send to
  // the view. SetUp writes the world's files and patches their type scripts before the editor
  // starts, then makes a map, hooks the apply functions of the settings page, the slider
  // collection and the colour button, and empties both records. The tests act on pages and read
  // the outcome back through the static helpers, from the map's data, its metadata or the recorded
  // ids. TearDown unhooks what is static, since that would otherwise carry over into the next
  // test.
  inline std::vector<unsigned int>& Applied()
  {
    // An inline function has one static list for the whole program, so test files that include
    // this header share it. It also outlives a single test, which is why SetUp has to clear it.
    static std::vector<unsigned int> locApplied;
    return locApplied;
  }
  // Stands in for the view's function. The value is dropped and the id kept, so a test can tell
  // that a parameter was applied but not with what. An id applied twice is listed twice, and true
  // tells the caller that the call worked.
  inline bool Record(unsigned int anId, float)
  {
    Applied().push_back(anId);
    return true;
  }
  // The screen a saved template's thumbnail is made of: red left half, blue right half.
  inline KC_Image* HalfAndHalfScreen()
  {
    // 24 bits a pixel, 320 by 240. A null result is passed on, so the caller has to check for it.
    KC_Image* locImage = KC_Image::CreateImage(24, 320, 240);
    if (!locImage)
      return nullptr;
    for (unsigned y = 0; y < 240; ++y)
      for (unsigned x = 0; x < 320; ++x)
      {
        // Rows follow each other without padding, 320 * 3 = 960 bytes a row. Pixel (160, 1) starts
        // at byte (1 * 320 + 160) * 3 = 1440.
        unsigned char* p = locImage->GetData() + (y * 320 + x) * 3;
        // The halves meet between columns 159 and 160: x 159 gets 200, 0, 0 and x 160 gets 0, 0,
        // 200. A thumbnail that is mirrored or has its red and blue swapped therefore shows the
        // wrong colour on the left.
        p[0] = x < 160 ? 200 : 0;
        p[1] = 0;
        p[2] = x < 160 ? 0 : 200;
      }
    return locImage;
  }
}

class EnvironmentMapTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The world comes first because PatchTypes edits files that must already be there, and both
    // come before StartEditor so that the editor starts with the changed types.
    ASSERT_TRUE(myFixture.BuildWorld(MapValues()));
    ASSERT_TRUE(PatchTypes());
    // Stand at the paths MapValues gives for the sky model and the camera effect. Their contents
    // are a word of text, not model data, so a test can use the names but not load a model from
    // them.
    ZavedFacadeFixture::Write("landscapes/global/skies/day.krb", "sky");
    ZavedFacadeFixture::Write("landscapes/weather/snow.krb", "snow");
    ZavedFacadeFixture::Write("editordata/zaved/defaultdata/defaultbloom.ini", "<bloom myVersion=\"1\">\n</bloom>\n");
    ASSERT_TRUE(myFixture.StartEditor());
    ASSERT_TRUE(Facade()->CreateCommandManager());
    ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
      << ZavedWorldFixture::Problems();
    // Environment() looks the member up in the open map, so this fails here, and not later in a
    // page, if the new map came out without it.
    ASSERT_NE(Environment(), nullptr);
    // The hooks go in after the map is made, so they see what the test does and not what making
    // the map does.
    CEnvironmentSettingsPage::SetApplyFunction(&envtest::Record);
    EditAndSliderCollection::SetApplyFunction(&envtest::Record);
    CColorButton::SetApplyFunction(&envtest::Record);
    // Both records start empty. Modified() then counts from the start of the test, without the
    // events that starting the editor and making the map may have sent.
    envtest::Applied().clear();
    myFixture.myEvents.myEvents.clear();
  }
  void TearDown() override
  {
    // Google Test calls TearDown even when an assertion in SetUp failed, so this also runs after a
    // session that was only partly set up.
    CEnvironmentSettingsPage::SetApplyFunction(nullptr);
    EditAndSliderCollection::SetApplyFunction(nullptr);
    CColorButton::SetApplyFunction(nullptr);
    // SetUp sets neither the colour dialog nor the screen source; a test may do so. Clearing them
    // here keeps one test's function from being called in the next.
    CColorButton::SetColorDialogFunction(nullptr);
    ZavedConfig::SetScreenImageSource(nullptr);
    myFixture.StopEditor();
  }

  // The text BuildWorld gets for the map's values. It uses mySkyModel and myCameraEffectObject,
  // which PatchTypes adds to the map's types, so a name changed in one place must be changed in
  // the other. The light's 30 and 45 are starting values a page test can compare with.
  static std::string MapValues()
  {
    return "\tmyEnvironment\n\t{\n\t\tmyDirectionalLight\n\t\t{\n\t\t\tmyDirection 30\n\t\t\tmyElevation 45\n\t\t}\n"
           "\t\tmySkyModel landscapes/global/skies/day.krb\n\t}\n"
           "\tmyCameraEffectObject landscapes/weather/snow.krb\n";
  }

  // Extends the type scripts by text replacement: Patch looks for the second argument and puts the
  // third in its place. Most replacements repeat the text they look for, so the same spot can be
  // patched again later. A failed patch ends the function with false, which stops SetUp.
  static bool PatchTypes()
  {
    using F = ZavedWorldFixture;
    const std::string locMap = "editordata/zavmap.velmtype";
    const std::string locTemplates = "editordata/zaved/velmtype/zavedtemplates.velmtype";
    // Has to match the script's text to the character, tabs and empty lines included, or the patch
    // fails. If the record stayed in the templates' types, SunData would be declared there and
    // again through the include.
    const std::string locSunData = "CLASS SunData\n{\n\tFILE myFlareTexture\n\tFILE myGlowTexture\n\tDECIMAL myFlareSize 1\n}\n\n";
    // The sun record moves to the map's types, which the templates' types include.
    if (!F::Patch(locTemplates, locSunData, "INCLUDE editordata/zavmap.velmtype\n\n") ||
        !F::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                  "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n") ||
        !F::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                  "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"))
      return false;
    // Goes in directly before ZavedMap, with records ahead of the ones that use them:
    // SunFlareSetup, then its list, then SunData. Color is used here but not declared, so it must
    // already be among the map's types.
    const std::string locTypes =
      std::string("CLASS SunFlareSetup\n{\n\tFILE myFile\n\tDECIMAL myLowLimit 0.2\n\tDECIMAL myMaxSizeX 1\n}\n\n"
      "SCRIPTCLASS SunFlareSetups\n{\n\tSunFlareSetup\n}\n\n"
      "CLASS SunData\n{\n\tFILE myFlareTexture\n\tFILE myGlowTexture\n\tDECIMAL myFlareSize 1\n"
      "\tFILE myCoinFile\n\tDECIMAL myCoinSizeX 4\n\tDECIMAL myCoinSizeY 4\n"
      "\tSunFlareSetups myEarlyFlareSetupList\n\tSunFlareSetups myPreBloomFlareSetupList\n"
      "\tSunFlareSetups myFlareSetupList\n}\n\n") +
      "CLASS Tint\n{\n\tNUMBER myR 0\n\tNUMBER myG 0\n\tNUMBER myB 0\n}\n\n"
      "CLASS SizeBase\n{\n\tDECIMAL x 50\n\tDECIMAL z 50\n}\n\n"
      "CLASS CloudSystem\n{\n\tNUMBER myCount 100\n\tDECIMAL myRandomSeed 1\n\tDECIMAL myTransparency 0.5\n"
      "\tDECIMAL myFarDist 2000\n\tSizeBase mySizeBase\n\tDECIMAL myGroupCountBase 4\n"
      "\tNUMBER myDistributionType 0\n\tNUMBER myBillboadType 0\n\tNUMBER myDisableFlag 0\n"
      "\tTint myColorLight\n\tTint myColorDark\n\tTint myBacklightColor\n\tFILE myCloudsMasksFile\n"
      "\tFILE myCloudsNoiseFile\n\tFILE myStandardSurface\n\tFILE myFlatSurface\n}\n\n"
      "SCRIPTCLASS CloudSystems\n{\n\tCloudSystem\n}\n\n"
      "CLASS CloudsData\n{\n\tCloudSystems mySystemList\n}\n\n"
      "CLASS SoftShadowsSettings\n{\n\tDECIMAL myOnRoadsFactor 0.5\n\tDECIMAL myPropShadowStrength 0.5\n"
      "\tDECIMAL myPropShadowMinSizeMeters 1\n\tDECIMAL myPropShadowSoftness 0.5\n"
      "\tDECIMAL myTreeShadowDarkness 0.5\n\tDECIMAL myTreeShadowSizeMeters 2\n"
      "\tDECIMAL myTreeShadowDarknessCap 0.8\n\tTEXT myEnabledFlag FALSE\n}\n\n"
      "CLASS SunSettings\n{\n\tNUMBER myShadowDetail 1\n\tSoftShadowsSettings mySoftShadowsSettings\n"
      // The ground's ambient colour is of another colour type than the global
      // one it copies with "Use Global", as in the starter data set.
      "\tTint myGroundAmbientColor\n\tColor myGroundDirectionalColor\n\tDECIMAL myGroundElevation 30\n"
      "\tNUMBER myGroundOverrideAmbCol 1\n\tNUMBER myGroundOverrideDirCol 1\n"
      "\tNUMBER myGroundOverrideElevation 1\n\tDECIMAL myOverbrightFactor 0.5\n"
      "\tDECIMAL myOverbrightFactorCap 0.5\n\tDECIMAL myShadowSoftness 0.5\n\tDECIMAL myShadowStretch 0.5\n"
      "\tDECIMAL myOnRoadsFactorRaytrace 0.5\n}\n\n";
    // Opens the class without closing it. The text takes the place of the class header, so the
    // members already in the script follow these and the script's own brace ends the class.
    const std::string locWater =
      "CLASS WaterData\n{\n\tTEXT myWaterSurface_Foam foam/own.tga\n\tTEXT myTrail_Foam trail/foam.tga\n"
      "\tTEXT myTrail_Noise trail/noise.tga\n\tDECIMAL myLowEndValuesOverride 1\n"
      "\tColorA myReflectedColorScale\n\tDECIMAL myReflectedColorScaleAlpha 0.5\n"
      "\tColorA myRefractShallowColor\n\tColorA myRefractDeepColor\n\tDECIMAL mySpecExponent 100\n"
      "\tDECIMAL myAlphaExponent 2\n\tDECIMAL myFoamDepthOffset 0.5\n\tDECIMAL myFoamSpeedU1 0\n";
    // ColorA is put before WaterData, which uses it. Its parts are decimals with an alpha, unlike
    // Tint's three whole numbers.
    if (!F::Patch(locMap, "CLASS WaterData\n{\n",
                  "CLASS ColorA\n{\n\tDECIMAL myR 0.5\n\tDECIMAL myG 0.5\n\tDECIMAL myB 0.5\n\tDECIMAL myA 1\n}\n\n" +
                    locWater))
      return false;
    // Whole classes, from the vectors up to the configuration that holds the list of setups.
    // PostEffectData is used twice by the map, for the high-end and the low-end effect.
    const std::string locBloom =
      "CLASS BloomVector\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n\n"
      "CLASS BloomRGB\n{\n\tDECIMAL myR 0\n\tDECIMAL myG 0\n\tDECIMAL myB 0\n}\n\n"
      "CLASS BloomFlags\n{\n\tNUMBER myR 0\n\tNUMBER myG 0\n\tNUMBER myB 0\n}\n\n"
      "CLASS BloomColorRamp\n{\n\tBloomVector myCenter\n\tBloomVector myScale\n\tBloomFlags myInvertFlag\n"
      "\tBloomVector myExponent\n\tBloomVector myMinClampAt\n\tBloomRGB myMinClampValue\n"
      "\tBloomVector myMaxClampAt\n\tBloomRGB myMaxClampValue\n}\n\n"
      "CLASS BloomPhase\n{\n\tFlag myEnabledFlag FALSE\n\tTEXT myBloomType HIRES\n\tNUMBER myNumBlurPasses 0\n"
      "\tDECIMAL myBlurExtraPunch 0\n\tTEXT myBlurMode NORMAL_BLUR\n\tFlag myBlurMasking FALSE\n"
      "\tDECIMAL myBlurMaskFactor 0\n\tTEXT myColorMode RGB\n\tTEXT mySourceBlend ONE\n\tTEXT myDestBlend ONE\n"
      "\tBloomRGB myColor\n\tDECIMAL myAlpha 1\n\tFlag myColorRampFlag TRUE\n"
      "\tBloomColorRamp myBloomColorRamp\n}\n\n"
      "CLASS BloomSetup\n{\n\tTEXT myName\n\tBloomPhase myBloomPhase\n}\n\n"
      "SCRIPTCLASS BloomSetups\n{\n\tBloomSetup\n}\n\n"
      "CLASS BloomConfig\n{\n\tBloomSetups myBloomSetups\n}\n\n"
      "CLASS Levels\n{\n\tDECIMAL myR 1\n\tDECIMAL myG 1\n\tDECIMAL myB 1\n}\n\n"
      "CLASS PostEffectData\n{\n\tDECIMAL myStrength 0\n\tLevels myLevels\n\tDECIMAL myLevelsHigh 255\n"
      "\tDECIMAL myLevelsLow 0\n\tDECIMAL mySaturation 1\n}\n\n";
    // Finds the WaterData header again because the patch before kept it. The prototypes added to
    // the templates can name BloomConfig and BloomSetup because that script now includes the map's
    // types.
    if (!F::Patch(locMap, "CLASS WaterData\n{\n", locBloom + "CLASS WaterData\n{\n") ||
        !F::Patch(locMap, "CLASS MissionStatsData\n{\n",
                  "CLASS MissionStatsData\n{\n\tDECIMAL myGlobalDestructionMultiplier 1\n") ||
        !F::Patch(locTemplates, "CLASS MetaDataPrototypes\n{\n",
                  "CLASS MetaDataPrototypes\n{\n\tBloomConfig myBloomConfigPrototype\n"
                  "\tBloomSetup myBloomSetupPrototype\n"))
      return false;
    // Moods: their setups and variables, and the map's list of mood files.
    F::Write("velm/moodsetup.velmtype",
             "TYPE MoodDataType\n{\nMOOD_DATATYPE_DECIMAL\nMOOD_DATATYPE_RGB\nMOOD_DATATYPE_FILE_AND_TEXT\n}\n\n"
             "CLASS MoodVariable\n{\n\tTEXT myName\n\tMoodDataType myType\n\tNUMBER myEnableFlag 0\n"
             "\tNUMBER myUseEnvParamsFlag 0\n\tDECIMAL myDecimal0 0\n\tDECIMAL myDecimal1 0\n"
             "\tDECIMAL myDecimal2 0\n\tFILE myFile0\n\tTEXT myText0\n}\n\n"
             "SCRIPTCLASS MoodVariableList\n{\n\tMoodVariable\n}\n\n"
             "CLASS MoodSetup\n{\n\tMoodVariableList myMoodVariables\n}\n");
    // Puts the include at the very top by writing the file anew. The old text is read while the
    // arguments are worked out, before Write replaces the file.
    F::Write(locTemplates, "INCLUDE velm/moodsetup.velmtype\n" + ZavReadFile(locTemplates));
    // The mood types come from the include just added. The header text is kept, so the last patch
    // of this class still finds it and puts its members in front of these.
    if (!F::Patch(locTemplates, "CLASS MetaDataPrototypes\n{\n",
                  "CLASS MetaDataPrototypes\n{\n\tMoodSetup myMoodSetupPrototype\n"
                  "\tMoodVariable myMoodVariablePrototype\n"))
      return false;
    // The chain stops at the first patch that fails. ZavedMap, Environment and ZavedMetaData get
    // the values the pages edit, and EnvironmentTemplate has members of the same names for much of
    // it, so a name changed on one side needs the same change on the other. The last patch adds
    // the cloud system and sun flare prototypes beside myMetaDataPrototypes, not inside it.
    return F::Patch(locMap, "CLASS ZavedMap\n{\n",
                    locTypes + "SCRIPTCLASS MoodFileList\n{\n\tFILE\n}\n\n" +
                      "CLASS ZavedMap\n{\n\tMoodFileList myMoodSetupFiles\n\tSunData mySunData\n\tCloudsData myCloudsData\n"
                               "\tFILE myCameraEffectObject\n\tTEXT myBloomSetup\n"
                               "\tPostEffectData myHighendPostEffectData\n\tPostEffectData myLowendPostEffectData\n") &&
           F::Patch(locMap, "CLASS Environment\n{\n",
                    "CLASS Environment\n{\n\tColor myLightAmbient\n\tColor myFogColor\n\tColor mySunFogColor\n"
                    "\tDECIMAL myFogStart 400\n\tDECIMAL myFogEnd 2400\n\tDECIMAL myFogThreshold 0\n"
                    "\tDECIMAL myFogExponent 2\n\tFILE mySkyModel\n\tDECIMAL myShadowFactor 0.5\n"
                    "\tColor myShadowColor\n\tDECIMAL myFillLightDirection 90\n\tColor myFillLightColor\n"
                    "\tNUMBER myFillLightOverrideDirection 0\n\tNUMBER myFillLightOverrideColor 0\n"
                    "\tColor myTreeAmbientColor\n\tColor myTreeDirectionalColor\n"
                    "\tDECIMAL myTreeOverbrightFactor 0.2\n\tDECIMAL myTreeShadowFactor 0.3\n"
                    "\tColor myTreeShadowColor\n\tNUMBER myTreeOverrideLighting 1\n"
                    "\tNUMBER myTreeOverrideShadows 0\n\tNUMBER myTreeOverrideStemDarkening 0\n") &&
           F::Patch(locMap, "CLASS ZavedMetaData\n{\n",
                    "CLASS ZavedMetaData\n{\n\tSunSettings mySunSettings\n\tTEXT myCloudsTemplate\n"
                    "\tTEXT myGeneratedShadowMap\n\tTEXT myGeneratedShadowSurroundMap\n\tTEXT myWaterTemplate\n"
                    "\tTEXT myMoodPreset <Custom>\n"
                    "\tTEXT mySunFlareTemplate\n") &&
           F::Patch(locTemplates, "CLASS MetaDataPrototypes\n{\n",
                    "CLASS EnvironmentTemplate\n{\n\tTEXT myTemplateName\n\tFILE myTemplateThumbnailImage\n"
                    "\tEnvironment myEnvironment\n\tWaterData myWaterData\n\tSunData mySunData\n\tCloudsData myCloudsData\n"
                    "\tTEXT myWaterTemplate\n"
                    "\tSunSettings mySunSettings\n\tTEXT mySunFlareTemplate\n\tTEXT myCloudsTemplate\n"
                    "\tFILE myCameraEffectObject\n}\n\n"
                    "CLASS CloudPreset\n{\n\tTEXT myTemplateName\n\tFILE myTemplateThumbnailImage\n"
                    "\tCloudsData myCloudsData\n}\n\n"
                    "CLASS WaterPreset\n{\n\tTEXT myTemplateName\n\tFILE myTemplateThumbnailImage\n"
                    "\tWaterData myWaterData\n}\n\n"
                    "CLASS MetaDataPrototypes\n{\n\tEnvironmentTemplate myEnvironmentTemplatePrototype\n"
                    "\tCloudPreset myCloudPresetPrototype\n\tWaterPreset myWaterPresetPrototype\n") &&
           F::Patch("editordata/zaved/prototypes.velm", "MetaDataPrototypes myMetaDataPrototypes\n{\n",
                    "CloudSystem myCloudSystemPrototype\n{\n}\n\nSunFlareSetup mySunFlareSetupPrototype\n{\n}\n\n"
                    "MetaDataPrototypes myMetaDataPrototypes\n{\n");
  }

  // Asks for the instance on each call, so no pointer from an earlier session is kept. The map
  // helpers below build on it and need an open map.
  static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
  static VelmType* MapData() { return Facade()->GetMapData(); }
  static VelmType* Metadata() { return Facade()->GetMetadataVelm(); }
  static VelmType* Environment() { return MapData()->FindMember("myEnvironment"); }
  // The dotted path goes through myMissionStats to the wind in one call.
  static VelmType* Wind() { return InstanceSupport::Member(MapData(), "myMissionStats.myWindDirection"); }
  static std::string Value(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? InstanceSupport::Member(anOwner, aMember) : nullptr;
    return locMember ? std::string(VelmType::StripQuotes(locMember->GetValue()).GetString()) : std::string("<none>");
  }
  // -12345 marks a missing owner or member. With 0 in its place, a test that expects 0 would pass
  // on a misspelt name.
  static float Float(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? InstanceSupport::Member(anOwner, aMember) : nullptr;
    return locMember ? locMember->GetValueFloat() : -12345.0f;
  }
  // Counts since SetUp emptied the events, so a test can check that one edit marks the map once.
  int Modified() const { return myFixture.myEvents.Count(ZE_MAP_MODIFIED); }
  // Tells whether the id was applied at all since the list was last cleared, not how often or in
  // what order.
  static bool Applied(unsigned int anId)
  {
    for (unsigned int locId : envtest::Applied())
      if (locId == anId)
        return true;
    return false;
  }

  // Google Test makes a new object of this class for each test, so each one gets its own world
  // fixture.
  ZavedWorldFixture myFixture;
};
