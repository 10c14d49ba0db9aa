// The ground's colour and material maps: images written by Pillow, lookups
// checked against an independent Python model of the clamping and material
// rules, the fallbacks for missing and malformed images, and the ground
// initialised from a map's own mission document.
#include "zavp_gameobject_ground.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_rolemanager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const uint32_t locDefaultMaterial = KC_Adler32Hash("GROUND_DEFAULT");

  // Falls back to the working directory when ZAV_TEST_SOURCE_DIR is unset, so the script is then
  // found only if the tests run from the source root.
  std::string locFixtureScript()
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locRoot ? locRoot : ".") + "/zav/sy_player/objects/ground_fixtures.py";
  }

  bool locMakeFixtures(const std::string& aMode, const std::string& aFolder)
  {
    int locStatus = -1;
    // The single quotes let the script path and folder hold spaces, but not a single quote.
    // Sending stderr to stdout puts a Python traceback into locOutput, which becomes the failure
    // message.
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 '" + locFixtureScript() + "' " + aMode + " '" + aFolder + "' 2>&1", &locStatus);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
    // Callers wrap the returned bool in ASSERT_TRUE to stop their test.
    EXPECT_EQ(locStatus, 0) << locOutput;
    return locStatus == 0;
  }

  // One row of expected.txt. The read loop takes the fields in this order, so the columns the
  // script writes must match it.
  struct Expected
  {
    float myX;
    float myZ;
    uint32_t myColor;
    uint32_t myMaterial;
    uint32_t myTint;
  };

  std::vector<Expected> locReadExpected(const std::string& aPath)
  {
    std::vector<Expected> locRows;
    std::ifstream locIn(aPath);
    Expected locRow;
    // Stops at the end of the file or at the first field that doesn't parse. A missing file gives
    // an empty vector and no error, so the caller has to check the row count.
    while (locIn >> locRow.myX >> locRow.myZ >> locRow.myColor >> locRow.myMaterial >> locRow.myTint)
      locRows.push_back(locRow);
    return locRows;
  }

  class ZavpGroundTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite() { KC_ImageFactory::Create(); }
    // Runs the script anew for each test, in that test's own folder. A failed ASSERT here makes
    // gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(locMakeFixtures("model", myDir.Path())); }
    std::string File(const char* aName) const { return myDir.File(aName); }

    ZavTempDir myDir;
  };
}

TEST_F(ZavpGroundTest, LookupsMatchTheModelInAndOutsideTheMap)
{
  const std::vector<Expected> locRows = locReadExpected(File("expected.txt"));
  // Without this check an empty or cut-off file would let the row loop below pass with little or
  // nothing compared.
  ASSERT_EQ(locRows.size(), 68u);
  struct Case
  {
    const char* myTint;
    bool myTintedFlag;
  };
  // The tint of the wrong size keeps map B white; the right one colours it.
  const Case locCases[] = {{"tint_small.tga", false}, {"tint.tga", true}};
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myTint);
    // Opened inside the loop so that the error counts belong to this case's Init alone.
    ZavDebugCapture locLog;
    ZAVP_GameObject_Ground locGround(nullptr);
    ASSERT_TRUE(locGround.Init(File("colour.tga").c_str(), File("materials.tga").c_str(), File(locCase.myTint).c_str()));
    EXPECT_EQ(locGround.GetWidth(), 64);
    EXPECT_EQ(locGround.GetHeight(), 64);
    // The material image names more materials than the table takes. Init still succeeds, reports
    // the excess once, and slot 0 keeps the default material.
    EXPECT_EQ(locGround.GetNumMaterials(), 255);
    EXPECT_EQ(locGround.GetMaterialValue(0), locDefaultMaterial);
    EXPECT_EQ(locLog.CountErrors("Too many materials in"), 1);
    EXPECT_EQ(locLog.CountErrors("has incorrect size"), locCase.myTintedFlag ? 0 : 1);
    EXPECT_FALSE(locGround.IsTintMapShared());
    for (const Expected& locRow : locRows)
    {
      SCOPED_TRACE(testing::Message() << "x " << locRow.myX << " z " << locRow.myZ);
      EXPECT_EQ(locGround.GetColor(locRow.myX, locRow.myZ), locRow.myColor);
      uint32_t locTint = 0;
      EXPECT_EQ(locGround.GetMaterial(locRow.myX, locRow.myZ, &locTint), locRow.myMaterial);
      EXPECT_EQ(locTint, locCase.myTintedFlag ? locRow.myTint : 0xFFFFFFFFu);
    }
  }
}

TEST_F(ZavpGroundTest, WithoutFilesTheMapsAre513WhiteOfTheDefaultMaterial)
{
  struct Case
  {
    const char* myColor;
    const char* myMaterial;
    const char* myTint;
  };
  const Case locCases[] = {
    {nullptr, nullptr, nullptr},                        // nothing named
    {"missing.tga", "missing2.tga", "missing3.tga"},  // nothing there
    {"", "", "missing.tga"},                            // empty names, a missing tint
  };
  for (const Case& locCase : locCases)
  {
    // These strings must outlive the Init call, which gets pointers into them. The empty string
    // for an unnamed file is only a placeholder, as Init is then passed nullptr.
    const std::string locColor = locCase.myColor ? File(locCase.myColor) : "";
    const std::string locMaterial = locCase.myMaterial ? File(locCase.myMaterial) : "";
    const std::string locTint = locCase.myTint ? File(locCase.myTint) : "";
    ZAVP_GameObject_Ground locGround(nullptr);
    ASSERT_TRUE(locGround.Init(locCase.myColor ? locColor.c_str() : nullptr,
                               locCase.myMaterial ? locMaterial.c_str() : nullptr,
                               locCase.myTint ? locTint.c_str() : nullptr));
    EXPECT_EQ(locGround.GetWidth(), 513);
    EXPECT_EQ(locGround.GetHeight(), 513);
    EXPECT_EQ(locGround.GetNumMaterials(), 1);
    for (float locPoint : {-5.0f, 0.0f, 700.0f, 1535.0f, 4000.0f})
    {
      EXPECT_EQ(locGround.GetColor(locPoint, locPoint), 0xFFFFFFFFu);
      uint32_t locTintColor = 0;
      // Mirroring z puts the outer points off opposite sides: x = -5 goes with z = 1541, and x =
      // 4000 with z = -2464.
      EXPECT_EQ(locGround.GetMaterial(locPoint, 1536.0f - locPoint, &locTintColor), locDefaultMaterial);
      EXPECT_EQ(locTintColor, 0xFFFFFFFFu);
    }
  }
}

TEST_F(ZavpGroundTest, BeforeInitTheLookupsHaveTheirNoMapAnswers)
{
  ZAVP_GameObject_Ground locGround(nullptr);
  EXPECT_EQ(ZAVP_GameObject_Ground::GetInstance(), &locGround);
  EXPECT_EQ(locGround.GetColor(10.0f, 10.0f), 0xFFFFFFFFu);
  // Before Init the answer is 0, not the default material's hash. The call also shows that the
  // tint pointer may be left out.
  EXPECT_EQ(locGround.GetMaterial(10.0f, 10.0f), 0u);
  EXPECT_STREQ(locGround.GetClassName(), "ZAVP_GameObject_Ground");
  EXPECT_STREQ(locGround.GetTypeName(), "Ground");
}

TEST_F(ZavpGroundTest, OneFileAsColourAndTintIsOneArray)
{
  // Names compare without regard to case; under ASan a second free of the
  // shared array would stop the test.
  std::string locUpper = File("colour.tga");
  // Replaces the ten characters of the file name and leaves the folder as it was. On a
  // case-sensitive file system no file has this name, so the tint can come only from the name
  // match, not from a second load.
  locUpper.replace(locUpper.size() - 10, 10, "COLOUR.TGA");
  {
    ZAVP_GameObject_Ground locGround(nullptr);
    ASSERT_TRUE(locGround.Init(File("colour.tga").c_str(), File("materials.tga").c_str(), locUpper.c_str()));
    EXPECT_TRUE(locGround.IsTintMapShared());
    EXPECT_EQ(locGround.GetTintMap(), locGround.GetColorMap());
    // Init again frees the shared array once as well.
    ASSERT_TRUE(locGround.Init(File("colour.tga").c_str(), File("materials.tga").c_str(), File("colour.tga").c_str()));
    EXPECT_TRUE(locGround.IsTintMapShared());
  }
  // The inner scope has ended, so this checks that the destructor clears the instance pointer.
  EXPECT_EQ(ZAVP_GameObject_Ground::GetInstance(), nullptr);
}

TEST_F(ZavpGroundTest, MalformedImagesFailTheirLoadWithAnError)
{
  // A 24-bit image as the material map, and a material map of another size
  // than the colour map: each is refused and the other map stays.
  KC_Image* locSmall = KC_Image::CreateImage(32, 16, 16);
  ASSERT_TRUE(locSmall);
  memset(locSmall->GetData(), 7, locSmall->GetDataSize());
  ASSERT_TRUE(locSmall->Save(File("small32.tga").c_str()));
  delete locSmall;

  struct Case
  {
    const char* myMaterial;
    const char* myError;
  };
  const Case locCases[] = {
    {"colour.tga", "not 32; not loaded"},
    {"small32.tga", "size mismatch of color tint map and material map"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myMaterial);
    ZavDebugCapture locLog;
    ZAVP_GameObject_Ground locGround(nullptr);
    // Init returns true even though the material map is refused. Only the logged error and the
    // single default material show the failure.
    ASSERT_TRUE(locGround.Init(File("colour.tga").c_str(), File(locCase.myMaterial).c_str(), File("tint.tga").c_str()));
    EXPECT_EQ(locLog.CountErrors(locCase.myError), 1);
    EXPECT_EQ(locGround.GetWidth(), 64);
    EXPECT_EQ(locGround.GetNumMaterials(), 1);
    EXPECT_EQ(locGround.GetMaterial(100.0f, 100.0f), locDefaultMaterial);
    EXPECT_NE(locGround.GetColor(100.0f, 100.0f), 0xFFFFFFFFu);
  }
  // The colour map of another size than the material map.
  ZavDebugCapture locLog;
  ZAVP_GameObject_Ground locGround(nullptr);
  // Fixing the size at 16 by 16 first makes the 64 by 64 colour map the one refused.
  EXPECT_TRUE(locGround.SetMapSize(16, 16));
  EXPECT_FALSE(locGround.LoadColorMap(File("colour.tga").c_str()));
  EXPECT_EQ(locLog.CountErrors("size mismatch of color tint map and material map"), 1);
  EXPECT_EQ(locGround.GetColor(0.0f, 0.0f), 0xFFFFFFFFu);
}

TEST(ZavpGroundIds, ObjectIdsCycleThroughTheirRange)
{
  // Reads the next id without using it up: the ground built below still gets locFirst.
  const uint32_t locFirst = ZAVP_GameObject_Static::GetNextObjectId();
  EXPECT_GE(locFirst, 1000000u);
  EXPECT_LE(locFirst, 1999999u);
  {
    ZAVP_GameObject_Ground locGround(nullptr);
    EXPECT_EQ(locGround.GetId(), locFirst);
  }
  // Walk the counter round to 1,999,999 and past it.
  for (uint32_t i = locFirst + 1; i < 1999999u; ++i)
    ZAVP_GameObject_Ground(nullptr);
  // The loop's temporaries took locFirst + 1 to 1999998. Starting from 1000000, that is 999998
  // objects, which leaves 1999999 for this one. It relies on locFirst being below 1999999.
  ZAVP_GameObject_Ground locLast(nullptr);
  EXPECT_EQ(locLast.GetId(), 1999999u);
  ZAVP_GameObject_Ground locWrapped(nullptr);
  EXPECT_EQ(locWrapped.GetId(), 1000000u);
}

namespace
{
  // A map folder of the game-common fixture whose mission document names
  // the ground's three images.
  class ZavpGroundMissionTest : public ::testing::Test
  {
  protected:
    // Runs even when an ASSERT ends the test early, after the test's own locals are gone. The
    // managers go in reverse order of creation. Restoring the folder matters to later tests, since
    // the script path may be relative. An empty myOldFolder means the test stopped before changing
    // it.
    void TearDown() override
    {
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    SycoMissionFixture myFixture;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(ZavpGroundMissionTest, TheMapsMissionDocumentNamesTheGroundImages)
{
  KC_ImageFactory::Create();
  const std::string locMap = myDir.Path() + "/maps/testmap";
  std::filesystem::create_directories(locMap);
  ASSERT_TRUE(locMakeFixtures("water", locMap));
  SycoMissionFixture::Options locOptions;
  // Each member is a tab-indented line of name and value. The colour and tint members name the
  // same file, which is why the tint map is expected to be shared below.
  locOptions.myMapMembers = "\tmyAutoPropColorMapFile " + locMap + "/ground_color.tga\n\tmyHitEffectsSpawnFile " +
                            locMap + "/ground_materials.tga\n\tmyHitEffectsColorTintFile " + locMap +
                            "/ground_color.tga\n";
  myOldFolder = std::filesystem::current_path();
  ASSERT_TRUE(myFixture.Build(myDir.Path(), locOptions));
  std::filesystem::current_path(locMap);
  ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_RoleManager::Create());
  // Declared before locMission, which is given its address, so that it is destroyed after it.
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.Init(myFixture.myMission.c_str()));

  ZAVP_GameObject_Ground locGround(nullptr);
  ASSERT_TRUE(locGround.InitFromMission(locMission));
  EXPECT_EQ(locGround.GetWidth(), 16);
  EXPECT_TRUE(locGround.IsTintMapShared());
  EXPECT_EQ(locGround.GetNumMaterials(), 3);
  // Pixel (5, 7) of a 16-pixel map over 1536 world units.
  const float locPixel = 1536.0f / 16.0f;
  // The half aims at the pixel's centre, away from rounding at its edges: 5.5 * 96 = 528 and 7.5 *
  // 96 = 720. The next lookup is one pixel along x, at 624, so a map read one column off would
  // fail.
  EXPECT_EQ(locGround.GetMaterial(5.5f * locPixel, 7.5f * locPixel), KC_Adler32Hash("WATER"));
  EXPECT_EQ(locGround.GetMaterial(6.5f * locPixel, 7.5f * locPixel), KC_Adler32Hash("GRASS"));
}
