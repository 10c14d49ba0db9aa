/*
 * Saves a two-bone model as LWO and has the assimp command line tool read it back, so that the
 * writer is not checked only against itself. A Python script makes the model, KR_MainObject loads
 * it, and the saved bytes and the vertex and face counts are compared with known values. The dummy
 * renderer must exist before the object and outlives it.
 */
#include "kr_savelwo.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_renderdummy.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

namespace
{
  std::string locTestDir()
  {
    // Without the variable the path is relative to the working directory, which must then hold the
    // tests folder.
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/model/";
  }

  // The first number after aLabel in the text, or -1.
  long locNumberAfter(const std::string& aText, const std::string& aLabel)
  {
    std::smatch locMatch;
    // Whatever stands between the label and the first digit is skipped, so padding in the tool's
    // output does not matter.
    if (std::regex_search(aText, locMatch, std::regex(aLabel + "[^0-9]*([0-9]+)")))
      return std::stol(locMatch[1]);
    return -1;
  }
}

TEST(SaveLwo, TwoRigidBonesWriteTwoLayersThatAnOutsideReaderReads)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  ZavTempDir locDir;
  const std::string locModel = locDir.File("rigid2.krb");
  KR_RunPython("import sys\nsys.argv = ['w', '" + locModel + "', 'rigid2']\nexec(open('" + locTestDir() +
               "krb_writer.py').read())\n");
  KI_Time::ourCurrentTime = 0.0f;
  {
    std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locModel.c_str()));
    ASSERT_NE(locObject, nullptr);
    locObject->Update(0);
    const std::string locOut = locDir.File("rigid2.lwo");
    int locLayers = -1;
    ASSERT_TRUE(KR_SaveAsLwo(locObject.get(), KC_Matrix44::Identity(), locOut.c_str(), &locLayers));
    EXPECT_EQ(locLayers, 2);

    std::ifstream locIn(locOut, std::ios::binary);
    const std::string locBytes((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
    ASSERT_GT(locBytes.size(), 12u);
    EXPECT_EQ(locBytes.substr(0, 4), "FORM");
    EXPECT_EQ(locBytes.substr(8, 4), "LWO2");
    // The length is stored high byte first and leaves out the eight bytes of tag and length: a
    // file of 100 bytes holds 92.
    const uint32_t locFormLength = uint32_t(uint8_t(locBytes[4])) << 24 | uint32_t(uint8_t(locBytes[5])) << 16 |
                                   uint32_t(uint8_t(locBytes[6])) << 8 | uint32_t(uint8_t(locBytes[7]));
    EXPECT_EQ(locFormLength + 8, locBytes.size());

    const std::string locInfo = ZavRunCommand("assimp info '" + locOut + "' 2>&1");
    // The meshes of the two bones add up: 4 and 6 vertices, 2 and 4 faces.
    EXPECT_EQ(locNumberAfter(locInfo, "Vertices:"), 4 + 6) << locInfo;
    EXPECT_EQ(locNumberAfter(locInfo, "Faces:"), 2 + 4) << locInfo;

    // A mesh alone writes one layer.
    const std::string locSingle = locDir.File("single.lwo");
    EXPECT_TRUE(KR_SaveMeshAsLwo(locObject->GetTemplate()->GetBone(1).myMesh, KC_Matrix44::Identity(),
                                 locSingle.c_str()));
    const std::string locSingleInfo = ZavRunCommand("assimp info '" + locSingle + "' 2>&1");
    EXPECT_EQ(locNumberAfter(locSingleInfo, "Faces:"), 4) << locSingleInfo;
    // Under a file no folder can be made.
    EXPECT_FALSE(KR_SaveAsLwo(locObject.get(), KC_Matrix44::Identity(), (locModel + "/x.lwo").c_str(), &locLayers));
  }
  KR_Render::Destroy();
}
