// A new map made from a ground template on the headless editor: the
// template's base detail textures become the map's three detail textures and
// the surround meshes' detail texture, saved into the temporary content
// folder and named by the map; the pictures agree with a numpy model of the
// detail mixing. A base texture that cannot be read makes the import fail.
#include "zavedfacade.h"

#include "syco_testsupport.h"
#include "velmtype.h"
#include "zavedworld.h"
#include "../world/zavedworld_fixture.h"
#include "zaved_missionfixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
  class GroundTemplateTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld(AutoProps()));
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ASSERT_TRUE(AddDetailTypes());
      // The templates are listed when the editor starts: a good one and one
      // naming a detail picture that is not there. Two 1024 x 1024 grey
      // pictures: a diagonal ramp and horizontal bands.
      WriteTemplate("sandy", false);
      WriteTemplate("broken", true);
      std::filesystem::create_directories("detail");
      Python("from PIL import Image\nimport numpy as n\n"
             "y, x = n.mgrid[0:1024, 0:1024]\n"
             "Image.fromarray(((x + y) % 256).astype(n.uint8), 'L').save('detail/a.tga')\n"
             "Image.fromarray(((y // 8) * 3 % 200).astype(n.uint8), 'L').save('detail/b.tga')\n");
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(ZavedFacade::GetInstance()->CreateCommandManager());
    }
    void TearDown() override { myFixture.StopEditor(); }

    // The map's auto-prop set, in its compiled form: an import reconciles
    // the layers with it.
    std::string AutoProps()
    {
      const std::string locTypes = "CLASS AutoPropTypeDef\n{\n\tTEXT myName\n\tTEXT myTypeName\n}\n\n"
                                   "SCRIPTCLASS AutoPropTypeDefs\n{\n\tAutoPropTypeDef\n}\n\n"
                                   "CLASS ZAVAutoProp\n{\n\tTEXT myName\n\tAutoPropTypeDefs myAutoPropTypes\n}\n";
      ZavedWorldFixture::Write(myFixture.myDir.File("autoprops.velmtype"), locTypes);
      const std::string locSets = "INCLUDE " + myFixture.myDir.File("autoprops.velmtype") +
                                  "\n\nZAVAutoProp forest\n{\n\tmyName forest\n\tmyAutoPropTypes\n\t{\n\t}\n}\n";
      return "\tmyAutoPropFile " + SycoMakeZek(myFixture.myDir.Path(), "autoprops", locSets) +
             "\n\tmyAutoPropSetName forest\n";
    }

    // Base detail textures in the metadata, the map's detail texture files
    // and a ground template class of layers and base detail textures.
    static bool AddDetailTypes()
    {
      const std::string locTypes = "editordata/zavmap.velmtype";
      return ZavedWorldFixture::Patch(locTypes, "CLASS ZavedMetaData\n{\n",
                                      "CLASS BaseDetailTexture\n{\n\tFILE myImageFile\n}\n\n"
                                      "SCRIPTCLASS BaseDetails\n{\n\tBaseDetailTexture\n}\n\n"
                                      "CLASS GroundTemplate\n{\n\tLayers myLayers\n\tBaseDetails myBaseDetailTextures\n}\n\n"
                                      "CLASS ZavedMetaData\n{\n\tBaseDetails myBaseDetailTextures\n"
                                      "\tFILE mySavedSurrMeshDetailTexture\n") &&
             ZavedWorldFixture::Patch(locTypes, "\tTEXT mySpeedTreeSet\n",
                                      "\tTEXT mySpeedTreeSet\n\tFILE myDetailTextureFile2\n\tFILE myDetailTextureFile3\n");
    }

    // A template whose detail textures 0 and 3 are pictures of the test's
    // own (aMissing: the second names no file).
    static void WriteTemplate(const char* aName, bool aMissingFlag)
    {
      std::string locDetails;
      const char* const locFiles[5] = {"detail/a.tga", "", "", aMissingFlag ? "detail/none.tga" : "detail/b.tga", ""};
      for (int i = 0; i < 5; ++i)
        locDetails += "\t\tBaseDetailTexture d" + std::to_string(i) + "\n\t\t{\n" +
                      (locFiles[i][0] ? std::string("\t\t\tmyImageFile ") + locFiles[i] + "\n" : std::string()) +
                      "\t\t}\n";
      ZavedWorldFixture::Write(std::string("templates/type1/") + aName + "/" + aName + ".velm",
                               "INCLUDE editordata/zavmap.velmtype\n\nGroundTemplate myTemplate\n{\n\tmyLayers\n\t{\n"
                               "\t\tLayer sand\n\t\t{\n\t\t\tmyName sand\n\t\t}\n\t}\n\tmyBaseDetailTextures\n\t{\n" +
                                 locDetails + "\t}\n}\n");
    }

    static std::string Python(const std::string& aScript)
    {
      ZavedWorldFixture::Write("check.py", aScript);
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 check.py 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    static std::string Member(VelmType* anOwner, const char* aName)
    {
      VelmType* locMember = anOwner ? anOwner->FindMember(aName) : nullptr;
      return locMember ? VelmType::StripQuotes(locMember->GetValue()).GetString() : "<missing>";
    }

    ZavedWorldFixture myFixture;
  };
}

TEST_F(GroundTemplateTest, ANewMapFromAGroundTemplateHasItsDetailTextures)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->CreateNewMission("Demo", "<DEFAULT>", "", "sandy", false, false)) << ZavedWorldFixture::Problems();
  ZavedWorld* locWorld = f->GetOpenWorld();
  ASSERT_NE(locWorld, nullptr);
  // The three files and the surround's, each named by the map.
  VelmType* locMap = locWorld->GetMapData();
  EXPECT_EQ(Member(locMap, "myDetailTextureFile"), "temp/content/DetailTexture.dds") << ZavedWorldFixture::Problems();
  EXPECT_EQ(Member(locMap, "myDetailTextureFile2"), "temp/content/DetailTexture2.dds");
  EXPECT_EQ(Member(locMap, "myDetailTextureFile3"), "temp/content/DetailTexture3_highend.dds");
  EXPECT_EQ(Member(locWorld->GetMetadataVelm(), "mySavedSurrMeshDetailTexture"),
            "temp/content/SurrMeshDetailTexture.dds");
  // Each picture mirrored left to right and moved to a mean of 128 goes into
  // its channel: a (texture 0) into the red of the first file, b (texture 3,
  // the second file's first) into the red of the second; the unused
  // channels stay 128. The surround's is the mean of both.
  const std::string locOut = Python(
    "from PIL import Image\nimport numpy as n\n"
    "def norm(p):\n"
    "  a = n.asarray(Image.open(p), dtype=n.int64)\n"
    "  e = int(128.0 - a.sum() / a.size)\n"
    "  return n.clip(a[:, ::-1] + e, 0, 255)\n"
    "a, b = norm('detail/a.tga'), norm('detail/b.tga')\n"
    "t1 = n.asarray(Image.open('temp/content/DetailTexture.dds').convert('RGB'), dtype=n.int64)\n"
    "t2 = n.asarray(Image.open('temp/content/DetailTexture2.dds').convert('RGB'), dtype=n.int64)\n"
    "s = n.asarray(Image.open('temp/content/SurrMeshDetailTexture.dds').convert('RGB'), dtype=n.int64)[:, :, 0]\n"
    "half = lambda p: n.trunc((p - 128) / 2).astype(n.int64)\n"
    "sm = n.clip(n.clip(128 + half(a), 0, 255) + half(b), 0, 255)\n"
    "print(t1.shape, int(abs(t1[:, :, 0] - a).max()), int(abs(t1[:, :, 1:] - 128).max()))\n"
    "print(t2.shape, int(abs(t2[:, :, 0] - b).max()), int(abs(t2[:, :, 1:] - 128).max()))\n"
    "print(s.shape, int(abs(s - sm).max()) <= 8)\n");
  EXPECT_EQ(locOut, "(1024, 1024, 3) 0 0\n(1024, 1024, 3) 0 0\n(1024, 1024) True\n");

  // One base texture changed: only its file is made again, with the other
  // texture of the file kept, and the splatting settings are refreshed.
  myFixture.myEvents.myEvents.clear();
  ASSERT_TRUE(f->GenerateDetailTexture(4, "detail/a.tga")) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Member(locWorld->GetMetadataVelm(), "myBaseDetailTextures.d4.myImageFile"), "detail/a.tga");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_REFRESH_SPLATTING_SETTINGS), 1);
  EXPECT_EQ(Python("from PIL import Image\nimport numpy as n\n"
                   "def norm(p):\n"
                   "  a = n.asarray(Image.open(p), dtype=n.int64)\n"
                   "  return n.clip(a[:, ::-1] + int(128.0 - a.sum() / a.size), 0, 255)\n"
                   "t2 = n.asarray(Image.open('temp/content/DetailTexture2.dds').convert('RGB'), dtype=n.int64)\n"
                   "print(int(abs(t2[:, :, 0] - norm('detail/b.tga')).max()), "
                   "int(abs(t2[:, :, 1] - norm('detail/a.tga')).max()))\n"),
            "0 0\n");
}

TEST_F(GroundTemplateTest, ABaseDetailTextureThatCannotBeReadFailsTheImport)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  // The map is made; its template's import is what fails.
  ASSERT_TRUE(f->CreateNewMission("Demo", "<DEFAULT>", "", "broken", false, false)) << ZavedWorldFixture::Problems();
  EXPECT_FALSE(f->ImportGroundTemplate("broken", false, false, true));
  EXPECT_TRUE(ZavedWorldFixture::Problems().find("detail/none.tga") != std::string::npos)
    << ZavedWorldFixture::Problems();
  EXPECT_FALSE(std::filesystem::exists("temp/content/DetailTexture.dds"));
}
