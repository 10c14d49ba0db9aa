// The sun: its data with a missing flare model, the flares' response and
// alpha byte (intensity 0.003 draws nothing, equal limits step), the
// visibility from the pixel counts and the clouds' cover, and "Sun.Save"
// read back by an outside reader, with and without a coin.
#include "za3d_sun.h"

#include "kr_templateobject.h"
#include "sy3d_console.h"
#include "sy3d_envfixture.h"
#include "sy3d_mapfixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"
#include "zekbag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
  // The member names here must match the ones locFlare and MakeData write. Members left out of the
  // data take the default 0. No shimmer members are declared, so the shimmer values that
  // "Sun.Save" writes come from the flare object and not from this data.
  const char* const SUN_TYPES = R"(CLASS SunFlare
{
	TEXT myFile
	DECIMAL myLowLimit 0
	DECIMAL myHighLimit 0
	DECIMAL myMinSizeX 0
	DECIMAL myMinSizeY 0
	DECIMAL myMaxSizeX 0
	DECIMAL myMaxSizeY 0
	DECIMAL myMinAlpha 0
	DECIMAL myMaxAlpha 0
	DECIMAL myGrowSpeed 0
	DECIMAL myDecaySpeed 0
	DECIMAL myExponent 0
	DECIMAL myDazzleFactor 0
}
SCRIPTCLASS SunFlares
{
	SunFlare
}
CLASS SunData
{
	TEXT myCoinFile
	DECIMAL myCoinSizeX 0
	DECIMAL myCoinSizeY 0
	SunFlares myEarlyFlareSetupList
	SunFlares myPreBloomFlareSetupList
	SunFlares myFlareSetupList
}
)";

  // Builds the text of one flare. The limits and the smallest width are parameters so that a test
  // can tell its flares apart in the saved file. The fixed sizes and speeds have few binary
  // digits, so they survive the round trip through text with three decimals: 3.125 comes back as
  // "3.125".
  std::string locFlare(const char* aFile, float aLow, float aHigh, float aExtra)
  {
    std::ostringstream o;
    o << "\t\tSunFlare\n\t\t{\n\t\t\tmyFile \"" << aFile << "\"\n\t\t\tmyLowLimit " << aLow << "\n\t\t\tmyHighLimit "
      << aHigh << "\n\t\t\tmyMinSizeX " << aExtra << "\n\t\t\tmyMinSizeY 0.25\n\t\t\tmyMaxSizeX 2.5\n"
      << "\t\t\tmyMaxSizeY 3.125\n\t\t\tmyMinAlpha 0\n\t\t\tmyMaxAlpha 1\n\t\t\tmyGrowSpeed 8\n\t\t\tmyDecaySpeed 4\n"
      << "\t\t\tmyExponent 2\n\t\t\tmyDazzleFactor 0.5\n\t\t}\n";
    return o.str();
  }

  // Runs the outside reader on aFile and turns its "name=value" lines into a map. The check on the
  // script is an EXPECT because an ASSERT can't be used in a function that returns a value; after
  // a failure the map holds whatever could be parsed.
  std::map<std::string, std::string> locReadBack(const std::string& aFile)
  {
    std::string locOut;
    EXPECT_TRUE(Sy3dRunPython("sky_check.py", "tweaks '" + aFile + "'", &locOut)) << locOut;
    std::map<std::string, std::string> locValues;
    std::istringstream in(locOut);
    std::string locLine;
    while (std::getline(in, locLine))
    {
      // Splits at the first '=', so a value may itself contain one. Lines without '=' are passed
      // over, and a repeated name keeps its last value.
      const size_t e = locLine.find('=');
      if (e != std::string::npos)
        locValues[locLine.substr(0, e)] = locLine.substr(e + 1);
    }
    return locValues;
  }

  // Runs each test inside its own temporary folder, because the tests look for "sun_tweaks.txt"
  // there after a save. The models are templates made in memory, so no model files have to exist.
  class SunTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      // Registered in upper case, while the data names them in lower case; the saved file is
      // expected to show the upper-case form. "sun/missing.krb" has no template here, which is
      // what makes that flare fail to load.
      for (const char* locName : {"SUN/COIN.KRB", "SUN/FLARE_A.KRB", "SUN/FLARE_B.KRB"})
        myModels.push_back(KR_TemplateObject::CreateInMemory(locName));
    }
    // The sun goes first, while the templates it was built from are still held. The current folder
    // belongs to the whole process, so it has to be put back for the tests that run afterwards.
    void TearDown() override
    {
      mySun.reset();
      for (KR_TemplateObject* t : myModels)
        if (t)
          t->Release();
      std::filesystem::current_path(myOldFolder);
    }
    // Writes the types and a document that includes them, then returns the sun's data, or null
    // when the document can't be made. The result points into myDocument, so a second call or the
    // end of the test invalidates it. aLists is pasted in unchanged and must hold complete lists.
    const Zek* MakeData(const std::string& aCoin, const std::string& aLists)
    {
      const std::string locPath = myDir.Path() + "/sun.velmtype";
      std::ofstream(locPath, std::ios::binary) << SUN_TYPES;
      const std::string locBody = "INCLUDE " + locPath + "\nSunData mySunData\n{\n\tmyCoinFile \"" + aCoin +
                                  "\"\n\tmyCoinSizeX 40.5\n\tmyCoinSizeY 41.25\n" + aLists + "}\n";
      myDocument.reset(sy3dtest::MakeDocument(myDir.Path(), "sun", locBody));
      return myDocument ? myDocument->GetMember("mySunData", 2) : nullptr;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    std::vector<KR_TemplateObject*> myModels;
    std::unique_ptr<Zek> myDocument;
    std::unique_ptr<ZA3D_Sun> mySun;
  };
}

TEST_F(SunTest, TheDataMakesTheCoinAndTheFlaresThatLoadAndSunSaveReadsBackEqual)
{
  // The early list gets one good flare and one without a model, and the last list gets one good
  // flare. The pre-bloom list is left out altogether, so it must come out empty.
  const std::string locLists = "\tmyEarlyFlareSetupList\n\t{\n" + locFlare("sun/flare_a.krb", 0.25f, 0.75f, 0.5f) +
                               locFlare("sun/missing.krb", 0.1f, 0.2f, 0.0f) + "\t}\n\tmyFlareSetupList\n\t{\n" +
                               locFlare("sun/flare_b.krb", 0.375f, 0.625f, 0.125f) + "\t}\n";
  const Zek* locData = MakeData("sun/coin.krb", locLists);
  ASSERT_NE(nullptr, locData);
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  mySun.reset(new ZA3D_Sun());
  ZavDebugCapture locCapture;
  mySun->CreateFromZek(locData);
  // The missing model is skipped, logged; the others load with the next indices.
  EXPECT_EQ(1, locCapture.CountErrors("Sun init error - could not load 'sun/missing.krb'"));
  ASSERT_NE(nullptr, mySun->GetCoin());
  // The size in the data becomes the coin's largest size; its smallest stays 0.
  EXPECT_EQ(40.5f, mySun->GetCoin()->myMaxSizeX);
  EXPECT_EQ(0.0f, mySun->GetCoin()->myMinSizeX);
  ASSERT_EQ(1, mySun->GetList(0).Count());
  EXPECT_EQ(0, mySun->GetList(1).Count());
  ASSERT_EQ(1, mySun->GetList(2).Count());
  // Indices run on from one list to the next, and a flare that fails to load uses none up: flare_a
  // gets 1 and flare_b gets 2, not 3.
  EXPECT_EQ(1, mySun->GetList(0)[0]->myIndex);
  EXPECT_EQ(2, mySun->GetList(2)[0]->myIndex);
  EXPECT_EQ(0.75f, mySun->GetList(0)[0]->myHighLimit);

  KC_String locReply;
  ASSERT_TRUE(SY3D_Console::RunCommand("Sun.Save", "", &locReply));
  std::map<std::string, std::string> v = locReadBack(myDir.File("sun_tweaks.txt"));
  const ZA3D_Sun::SunObject& b = *mySun->GetList(2)[0];
  // The data doesn't set the shimmer speed, so the expected text is formed from the flare's own
  // value with the three decimals the file uses.
  char locSpeed[32];
  std::snprintf(locSpeed, sizeof(locSpeed), "%.3f", double(b.myShimmerSpeed));
  // The letter after "SunFlareSetup_" starts again at 'a' in each list. A flare has 15 lines: the
  // 13 members of SunFlare and the two shimmer values.
  const std::map<std::string, std::string> locExpected = {
    {"mySunData.myCoinFile", "SUN/COIN.KRB"},
    {"mySunData.myCoinSizeX", "40.500"},
    {"mySunData.myCoinSizeY", "41.250"},
    {"mySunData.myEarlyFlareSetupList.SunFlareSetup_a.myFile", "SUN/FLARE_A.KRB"},
    {"mySunData.myEarlyFlareSetupList.SunFlareSetup_a.myLowLimit", "0.250"},
    {"mySunData.myEarlyFlareSetupList.SunFlareSetup_a.myMinSizeX", "0.500"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myFile", "SUN/FLARE_B.KRB"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myLowLimit", "0.375"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myHighLimit", "0.625"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myMaxSizeY", "3.125"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myDecaySpeed", "4.000"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myExponent", "2.000"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myShimmerMagnitude", "0.025"},
    {"mySunData.myFlareSetupList.SunFlareSetup_a.myShimmerSpeed", locSpeed},
  };
  // A name missing from the file is added to v as an empty text by the lookup, so it fails the
  // comparison here and also counts in the size checked below.
  for (const auto& e : locExpected)
    EXPECT_EQ(e.second, v[e.first]) << e.first;
  // 3 coin lines, 2 flares of 15 lines each.
  EXPECT_EQ(3u + 2u * 15u, v.size());
  // Has to happen here, since TearDown would drop the sun after the console is already gone.
  mySun.reset();
  SY3D_Console::Destroy();
}

TEST_F(SunTest, WithoutACoinSunSaveWritesAnEmptyNameAndZeroSizes)
{
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  mySun.reset(new ZA3D_Sun());
  // Null data is accepted and leaves the sun without coin or flares, so the saved file has just
  // the three coin lines.
  mySun->CreateFromZek(nullptr);
  EXPECT_EQ(nullptr, mySun->GetCoin());
  KC_String locReply;
  ASSERT_TRUE(SY3D_Console::RunCommand("Sun.Save", "", &locReply));
  std::map<std::string, std::string> v = locReadBack(myDir.File("sun_tweaks.txt"));
  EXPECT_EQ("<empty>", v["mySunData.myCoinFile"]);
  EXPECT_EQ("0.000", v["mySunData.myCoinSizeX"]);
  EXPECT_EQ("0.000", v["mySunData.myCoinSizeY"]);
  EXPECT_EQ(3u, v.size());
  mySun.reset();
  SY3D_Console::Destroy();
}

// The limits turn visibility into a target response, and the response into an alpha between 0 and
// 1 that is scaled by 256 and truncated. So 0.004 gives int(1.024) = 1 and is drawn, while full
// visibility would give 256 and is expected as 255. A byte of 0 means no draw.
TEST(SunObject, TheResponseAndAlphaByteDecideWhetherAFlareDraws)
{
  struct Case
  {
    const char* myName;
    float myLow, myHigh, myVisibility, myStartResponse;
    bool myCubeMap;
    bool myDrawn;
    uint32_t myAlphaByte;
  };
  const Case locCases[] = {
    // target 0.003 = response: alpha 0.003, byte int(0.768) = 0
    {"intensity 0.003 gives byte 0", 0.0f, 1.0f, 0.003f, 0.003f, false, false, 0},
    {"intensity 0.004 gives byte 1", 0.0f, 1.0f, 0.004f, 0.004f, false, true, 1},
    {"full visibility gives byte 255", 0.0f, 1.0f, 1.0f, 1.0f, false, true, 255},
    // equal limits: a step at the limit instead of a division by zero
    {"equal limits, at the limit", 0.5f, 0.5f, 0.5f, 1.0f, false, true, 255},
    {"equal limits, below the limit", 0.5f, 0.5f, 0.49f, 0.0f, false, false, 0},
    {"a cube-map capture draws in full", 0.0f, 1.0f, 0.0f, 0.0f, true, true, 255},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZA3D_Sun::SunObject o(1);
    o.myLowLimit = c.myLow;
    o.myHighLimit = c.myHigh;
    o.myMinAlpha = 0.0f;
    o.myMaxAlpha = 1.0f;
    o.myDazzleFactor = 0.0f;
    o.myShimmerMagnitude = 0.0f;
    // Starts at the value the visibility asks for, so the 0.1 step has nothing to grow or decay
    // towards and the cases don't depend on the speeds.
    o.myResponse = c.myStartResponse;
    uint32_t locByte = 0;
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(c.myDrawn, o.ComputeLook(0.1f, c.myVisibility, 0.0f, c.myCubeMap, locByte, x, y));
    // NaN is the one value unequal to itself. Visibility 0.5 with both limits at 0.5 would give it
    // as 0 / 0.
    EXPECT_TRUE(o.myResponse == o.myResponse);  // never NaN
    if (c.myDrawn)
    {
      EXPECT_EQ(c.myAlphaByte, locByte);
    }
    if (c.myCubeMap)
    {
      // A capture takes the full size as well as the full alpha, although its visibility and
      // response are 0.
      EXPECT_EQ(o.myMaxSizeX, x);
    }
  }
}

// The visibility is visible / full x (1 - cover), with the cover held between 0 and 1: 200 / 400 x
// (1 - 0.25) = 0.375. When the full count is 0 there is no ratio, and the previous value falls by
// the time step instead: 0.5 - 0.1 = 0.4. The counts are set by hand, so no rendering is needed.
TEST(Sun, TheVisibilityFollowsThePixelCountsAndTheCloudsCover)
{
  struct Case
  {
    const char* myName;
    int myFull, myVisible;
    float myPrevious, myCover, myVisibility;
  };
  const Case locCases[] = {
    {"half the coin shows", 400, 200, 0.0f, 0.0f, 0.5f},
    {"clouds cover a quarter", 400, 200, 0.0f, 0.25f, 0.375f},
    {"cloud cover 1 hides the sun", 400, 400, 1.0f, 1.0f, 0.0f},
    {"cover above 1 counts as 1", 400, 400, 1.0f, 3.0f, 0.0f},
    {"negative cover counts as 0", 400, 400, 0.0f, -2.0f, 1.0f},
    {"no full pixels: down by dt", 0, 0, 0.5f, 0.0f, 0.4f},
    {"no full pixels: not below 0", 0, 0, 0.05f, 0.0f, 0.0f},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZA3D_Sun s;
    s.myFullVisibilityPixelCount = c.myFull;
    s.myOccludedVisibilityPixelCount = c.myVisible;
    // Matters just for the cases without full pixels. In the others the ratio replaces it at once:
    // the first goes from 0 to 0.5 in a single step.
    s.myVisibilityFactor = c.myPrevious;
    s.SetExtraOcclusion(c.myCover);
    s.UpdateVisibility(0.1f);
    EXPECT_NEAR(c.myVisibility, s.myVisibilityFactor, 1e-6f);
  }
}
