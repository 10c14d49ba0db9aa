/*
 * Checks that the -nopropunittextures option replaces textures under the props and units folders
 * with the default texture, once a default name is set. The option is put on the command line
 * before any texture is requested; the test then loads names inside and outside those folders and
 * compares the names of the textures it gets.
 */
#include "kr_texture.h"

#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

// The command line is read at the first lookup of the program, so this test
// has a program of its own.
TEST(KR_TextureOptionsTest, NoPropUnitTexturesGivesPropsAndUnitsTheDefaultTexture)
{
  ASSERT_TRUE(KC_CommandLine::Create("zaved.exe -nopropunittextures"));
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  ASSERT_TRUE(KC_ImageFactory::Create());
  {
    // The inner scope destroys the environment before the factory, the folder and the command line
    // are put back.
    KR_TestEnvironment locEnvironment;
    const std::vector<uint32_t> locPixels(4, 0xFF00FF00u);
    ASSERT_TRUE(KR_WriteTga(locDir.File("surfaces/textures/bad.tga"), 2, 2, 24, locPixels));
    ASSERT_TRUE(KR_WriteTga(locDir.File("props/crate.tga"), 2, 2, 24, locPixels));
    ASSERT_TRUE(KR_WriteTga(locDir.File("terrain/grass.tga"), 2, 2, 24, locPixels));
    // Without a default name the option changes nothing.
    KR_Texture* locCrate = KR_Texture::GetTexture("props/crate", 0, 0, nullptr);
    ASSERT_NE(locCrate, nullptr);
    EXPECT_STREQ(locCrate->GetName(), "PROPS/CRATE");
    locCrate->Release();
    KR_Texture::SetDefaultTextureName("surfaces/textures/bad");
    // Of these names only props/crate exists as a file, so it shows that the option, not a missing
    // file, picks the default. The others cover backslashes and case.
    for (const char* locName : {"props/crate", "Units\\soldier", "PROPS/anything"})
    {
      KR_Texture* locTexture = KR_Texture::GetTexture(locName, 0, 0, nullptr);
      ASSERT_NE(locTexture, nullptr) << locName;
      EXPECT_STREQ(locTexture->GetName(), "SURFACES/TEXTURES/BAD") << locName;
      locTexture->Release();
    }
    KR_Texture* locGrass = KR_Texture::GetTexture("terrain/grass", 0, 0, nullptr);
    ASSERT_NE(locGrass, nullptr);
    EXPECT_STREQ(locGrass->GetName(), "TERRAIN/GRASS");
    locGrass->Release();
  }
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(locOld);
  KC_CommandLine::Destroy();
}
