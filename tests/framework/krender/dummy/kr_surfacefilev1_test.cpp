/*
 * Checks how KR_Surface::GetSurface reads version 1 surface text, with KR_RenderDummy as the
 * renderer. Most tests write one known good text, often with a single piece replaced, into a
 * temporary folder, load it by path and check the passes, texture lists and flags of the surface
 * that comes back. A refused text must give a null surface, the matching KR_Error code and a
 * logged message. The renderer and the last error are shared state, so the fixture sets them up
 * anew for each test, and a loaded surface has to be released before TearDown counts what is left.
 */
#include "kr_surfacefilev1.h"

#include "kr_error.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // A valid file; the tests damage one line at a time.
  const char* const locGoodFile =
    "VERSION 1\n"
    "// a comment line\n"
    "NUM_DEFAULT_TEXTURES 3\n"
    "TEXTURE textures/rock\n"
    "TEXTURE 2 textures/water1 textures/water2 0.5\n"
    "BUMPMAP textures/rock_bump\n"
    "NUM_CONFIGS 1\n"
    "CONFIG high\n"
    "CONFIG_FLAGS sort fade\n"
    "NUM_PASSES 1\n"
    "FRAMEBUFFERBLENDING ONE ZERO\n"
    "ALPHATEST GREATER 128\n"
    "ZWRITE OFF\n"
    "FOGCOLOR FF8000\n"
    "NUM_REMAP_ENTRIES 3\n"
    "0\n"
    "1\n"
    "16\n"
    "NUM_INSTRUCTIONS 2\n"
    "mul_x2_clamp temp0.rgb texture0.rgb vertex0.rgb\n"
    "mov_clamp temp0.a vertex0.a\n"
    "NUM_PASSES 1\n"
    "FRAMEBUFFERBLENDING OFF\n"
    "ALPHATEST OFF\n"
    "ZWRITE DEFAULT\n"
    "FOGCOLOR DEFAULT\n"
    "NUM_REMAP_ENTRIES 1\n"
    "2 DOT3TEX\n"
    "NUM_INSTRUCTIONS 1\n"
    "MOV_CLAMP TEMP1.RGBA CONSTANT.RGBA\n";

  class SurfaceFileV1Test : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The last error outlives a test, so it is cleared first; a code left by an earlier test
      // could otherwise satisfy a later check.
      KR_Error::ResetForTest();
      KR_RenderSettings locSettings;
      // A fatal failure here keeps the test body from running without a renderer.
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
    }
    void TearDown() override
    {
      // The count is taken while the renderer still exists. A test that ends without Release on a
      // surface it loaded fails here, not in the test that runs next.
      EXPECT_EQ(KR_Surface::GetNumLoaded(), 0);
      KR_Render::Destroy();
    }
    std::string Write(const std::string& aName, const std::string& aText)
    {
      // The system's line reader ends lines at CR LF.
      std::string locText;
      for (char locChar : aText)
        locText += locChar == '\n' ? std::string("\r\n") : std::string(1, locChar);
      const std::string locPath = myDir.File(aName);
      // Binary mode keeps the stream from translating the CR LF pairs again. The stream is a
      // temporary, so the file is flushed and closed at the end of this statement, before a caller
      // opens the path.
      std::ofstream(locPath, std::ios::binary) << locText;
      return locPath;
    }
    // Replaces the first match only, so the pattern decides which pass is hit: "ZWRITE OFF" lies
    // in the normal pass, "FRAMEBUFFERBLENDING OFF" in the fade pass. A pattern that is not found
    // marks the test as failed but returns the text unchanged.
    static std::string Replace(std::string aText, const std::string& aFrom, const std::string& aTo)
    {
      const size_t locAt = aText.find(aFrom);
      EXPECT_NE(locAt, std::string::npos) << aFrom;
      return locAt == std::string::npos ? aText : aText.replace(locAt, aFrom.size(), aTo);
    }

    ZavTempDir myDir;
  };
}

// The first pass block of locGoodFile becomes the normal pass and the second the fade pass, so
// each expected value below can be read off the matching block of the text.
TEST_F(SurfaceFileV1Test, PassesDefaultTexturesAndTheirLists)
{
  KR_Surface* locSurface = KR_Surface::GetSurface(Write("good.sur", locGoodFile).c_str(), nullptr);
  ASSERT_NE(locSurface, nullptr);
  EXPECT_TRUE(locSurface->mySortFlag);
  ASSERT_NE(locSurface->myNormalPass, nullptr);
  ASSERT_NE(locSurface->myFadePass, nullptr);
  EXPECT_NE(locSurface->myNormalPass, locSurface->myFadePass);
  const KR_SurfacePass& locNormal = *locSurface->myNormalPass;
  EXPECT_TRUE(locNormal.myAlphaTestFlag);
  EXPECT_EQ(locNormal.myAlphaRef, 128);
  EXPECT_EQ(locNormal.myDepthWrite, int(KR_SurfacePass::DEPTHWRITE_OFF));
  EXPECT_TRUE(locNormal.myCustomFogColorFlag);
  EXPECT_EQ(locNormal.myFogColor, 0xFF8000u);
  // Entries of 16 and above are not counted.
  EXPECT_EQ(locNormal.myNumTextureIndexRemaps, 2);
  const KR_SurfacePass& locFade = *locSurface->myFadePass;
  EXPECT_FALSE(locFade.myAlphaTestFlag);
  EXPECT_EQ(locFade.myDepthWrite, int(KR_SurfacePass::DEPTHWRITE_DEFAULT));
  EXPECT_FALSE(locFade.myCustomFogColorFlag);
  EXPECT_EQ(locFade.myNumTextureIndexRemaps, 1);
  ASSERT_NE(locFade.myTextureIndexRemapKinds, nullptr);
  EXPECT_EQ(locFade.myTextureIndexRemapKinds[0], int(KR_SurfacePass::REMAPKIND_DOT3TEX));
  // The fade pass's combiner reads the constant register.
  EXPECT_TRUE(locSurface->myUsesConstants);

  ASSERT_EQ(locSurface->myNumDefaultTextures, 3u);
  // The normal pass uses textures 0 and 1 and the fade pass texture 2.
  EXPECT_EQ(locSurface->myNumMaxUsedTextures, 3u);
  const KR_SurfaceTextureList& locSingle = locSurface->myDefaultTextures[0].myList;
  ASSERT_EQ(locSingle.myNumTextures, 1);
  EXPECT_STREQ(locSingle.myTextureNames[0], "textures/rock");
  // A sequence line gives a count, that many names and then the rate: 2, water1, water2, 0.5.
  const KR_SurfaceTextureList& locSequence = locSurface->myDefaultTextures[1].myList;
  ASSERT_EQ(locSequence.myNumTextures, 2);
  EXPECT_STREQ(locSequence.myTextureNames[1], "textures/water2");
  EXPECT_FLOAT_EQ(locSequence.myAnimationRate, 0.5f);
  // The fade pass's texture gets its list as well.
  EXPECT_EQ(locSurface->myDefaultTextures[2].myList.myNumTextures, 1);
  EXPECT_EQ(locSurface->myDefaultTextures[2].myList.myKind, int(KR_Surface::KR_TEXTUREKIND_BUMPMAP));
  // The default instance has one list per default texture in the same order, so index 1 is the
  // two-texture sequence here as well.
  ASSERT_EQ(locSurface->myDefaultInstance.GetNumLists(), 3);
  EXPECT_EQ(locSurface->myDefaultInstance.myTextureList[1].myNumTextures, 2u);
  // Instances take every used texture from the defaults.
  KR_SurfaceInstance* locInstance = locSurface->GetInstance(0, nullptr, nullptr);
  ASSERT_NE(locInstance, nullptr);
  EXPECT_EQ(locInstance->GetNumLists(), 3);
  // The caller owns the instance and deletes it while the surface is still held.
  delete locInstance;
  locSurface->Release();
}

TEST_F(SurfaceFileV1Test, RemapEntriesKeepTheirKindsAndTheSpecialOnesStayInTheList)
{
  struct Case
  {
    const char* myEntries;  // the normal pass's remap lines
    int myCount;            // the pass's remap count
    // The whole expected list, special entries included, so it can be longer than myCount: {0, 1,
    // 16} against 2.
    std::vector<int> myIndices;
    // One kind per entry: 0 is plain, 1 is DOT3TEX, 2 is special and 3 is DOT3CALC.
    std::vector<int> myKinds;
  };
  const Case locCases[] = {
    // 0, 1, 16: a remap count of 2; the 16 stays in the list as a special entry.
    {"NUM_REMAP_ENTRIES 3\n0\n1\n16\n", 2, {0, 1, 16}, {0, 0, 2}},
    // DOT3CALC gives kind 3, DOT3TEX kind 1.
    {"NUM_REMAP_ENTRIES 2\n0 DOT3CALC\n1 dot3tex\n", 2, {0, 1}, {3, 1}},
    // Every entry of 16 and above is special and uncounted.
    {"NUM_REMAP_ENTRIES 3\n1\n16\n23\n", 1, {1, 16, 23}, {0, 2, 2}},
    {"NUM_REMAP_ENTRIES 1\n0\n", 1, {0}, {0}},
  };
  // The used texture total stays 3 for each case because the fade pass still reads texture 2. In
  // the last case only 0 and 2 are read, so that total is not a count of distinct textures.
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myEntries);
    const std::string locText = Replace(locGoodFile, "NUM_REMAP_ENTRIES 3\n0\n1\n16\n", locCase.myEntries);
    KR_Surface* locSurface = KR_Surface::GetSurface(Write("remap.sur", locText).c_str(), nullptr);
    ASSERT_NE(locSurface, nullptr);
    const KR_SurfacePass& locPass = *locSurface->myNormalPass;
    EXPECT_EQ(locPass.myNumTextureIndexRemaps, locCase.myCount);
    // Fatal on purpose: the loop below indexes both lists up to the expected size.
    ASSERT_EQ(locPass.myNumTextureIndexRemapEntries, int(locCase.myIndices.size()));
    ASSERT_NE(locPass.myTextureIndexRemapKinds, nullptr);
    for (size_t i = 0; i < locCase.myIndices.size(); ++i)
    {
      EXPECT_EQ(locPass.myTextureIndexRemapList[i], locCase.myIndices[i]) << i;
      EXPECT_EQ(locPass.myTextureIndexRemapKinds[i], locCase.myKinds[i]) << i;
    }
    // Special entries do not count as used textures.
    EXPECT_EQ(locSurface->myNumMaxUsedTextures, 3u);
    locSurface->Release();
  }
}

// One flag covers both passes. The only constant in locGoodFile is read by the fade pass, so
// swapping that operand for VERTEX1 must clear the flag of the whole surface.
TEST_F(SurfaceFileV1Test, TheConstantFlagIsKeptOnTheSurface)
{
  const std::string locText = Replace(locGoodFile, "MOV_CLAMP TEMP1.RGBA CONSTANT.RGBA", "MOV_CLAMP TEMP1.RGBA VERTEX1.RGBA");
  KR_Surface* locSurface = KR_Surface::GetSurface(Write("noconstant.sur", locText).c_str(), nullptr);
  ASSERT_NE(locSurface, nullptr);
  EXPECT_FALSE(locSurface->myUsesConstants);
  locSurface->Release();
  // A complemented constant counts as well.
  const std::string locComplement = Replace(locGoodFile, "CONSTANT.RGBA", "1-CONSTANT.RGBA");
  locSurface = KR_Surface::GetSurface(Write("complement.sur", locComplement).c_str(), nullptr);
  ASSERT_NE(locSurface, nullptr);
  EXPECT_TRUE(locSurface->myUsesConstants);
  locSurface->Release();
}

TEST_F(SurfaceFileV1Test, FilesOfTheLaterSyntaxAreRefused)
{
  // A well-formed version 2 file: the device back ends read it, this
  // renderer does not.
  const char* const locVersionTwo =
    "VERSION 2\n"
    "DEFAULTTEXTURES\n{\nTEXTURE textures/rock\n}\n"
    "CONFIG c\n{\nNORMALPASS\n{\nZWRITE = ON\nCODE\n{\nps_2_0\n}\n}\n}\n";
  KR_TestLogCapture locLog;
  EXPECT_EQ(KR_Surface::GetSurface(Write("later.sur", locVersionTwo).c_str(), nullptr), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::SURFACE_FORMAT));
  EXPECT_EQ(locLog.CountErrors("VERSION 1 expected"), 1);
}

// In a locale with a decimal comma, strtod stops at the point of "0.5" and gives 0, so a reader
// that follows the current locale would lose the sequence rate.
TEST_F(SurfaceFileV1Test, TheSequenceScaleIsReadInTheCLocale)
{
  ZavTempDir locFolder;
  if (!ZavUseGermanLocale(locFolder))
  {
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no German locale on this system";
  }
  // Proves that the comma is really in effect. Without this check the test could pass under the C
  // locale and show nothing.
  char locSystem[32];
  snprintf(locSystem, sizeof(locSystem), "%.1f", 0.5);
  EXPECT_STREQ(locSystem, "0,5") << "the German locale is not in effect";
  KR_Surface* locSurface = KR_Surface::GetSurface(Write("german.sur", locGoodFile).c_str(), nullptr);
  // The locale belongs to the whole process, so it is put back before the first fatal check; a
  // return from that check would otherwise leave it set for later tests.
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  ASSERT_NE(locSurface, nullptr);
  EXPECT_FLOAT_EQ(locSurface->myDefaultTextures[1].myList.myAnimationRate, 0.5f);
  locSurface->Release();
}

TEST_F(SurfaceFileV1Test, WithoutConfigurationsOnlyTheDefaultTexturesAreRead)
{
  // Cuts the text just before NUM_CONFIGS, which keeps the three default textures and drops both
  // passes and the sort flag with them.
  const std::string locText = std::string(locGoodFile).substr(0, std::string(locGoodFile).find("NUM_CONFIGS")) +
                              "NUM_CONFIGS 0\n";
  KR_Surface* locSurface = KR_Surface::GetSurface(Write("noconfig.sur", locText).c_str(), nullptr);
  ASSERT_NE(locSurface, nullptr);
  EXPECT_EQ(locSurface->myNormalPass, nullptr);
  EXPECT_EQ(locSurface->myNumDefaultTextures, 3u);
  EXPECT_FALSE(locSurface->mySortFlag);
  locSurface->Release();
}

// The two names are given in different case and both must be found. The solid surface has two
// separate passes, while the alpha one uses a single pass in both roles.
TEST_F(SurfaceFileV1Test, BuiltInSurfacesNeedNoFile)
{
  KR_Surface* locSolid = KR_Surface::GetSurface("INTERNAL_SOLID", nullptr);
  KR_Surface* locAlpha = KR_Surface::GetSurface("internal_alpha", nullptr);
  ASSERT_NE(locSolid, nullptr);
  ASSERT_NE(locAlpha, nullptr);
  EXPECT_NE(locSolid->myNormalPass, locSolid->myFadePass);
  EXPECT_EQ(locAlpha->myNormalPass, locAlpha->myFadePass);
  for (KR_Surface* locSurface : {locSolid, locAlpha})
  {
    EXPECT_TRUE(locSurface->myUsesConstants);
    ASSERT_EQ(locSurface->myNumDefaultTextures, 1u);
    // The one default texture has an empty name list, which is why the instance returns null as
    // its first texture further down.
    EXPECT_EQ(locSurface->myDefaultTextures[0].myList.myNumTextures, 0);
    EXPECT_EQ(locSurface->myDefaultInstance.GetNumLists(), 1);
    KR_SurfaceInstance* locInstance = locSurface->GetInstance(0, nullptr, nullptr);
    ASSERT_NE(locInstance, nullptr);
    EXPECT_EQ(locInstance->GetFirstTexture(0), nullptr);
    delete locInstance;
    locSurface->Release();
  }
}

TEST_F(SurfaceFileV1Test, SyntaxErrorsAndBrokenCombinersFailWithTheirError)
{
  struct Case
  {
    const char* myFrom;
    const char* myTo;
    int myError;
  };
  // Each row breaks one rule and leaves the rest of the text valid. The last row, for example,
  // announces three names where the line has only two and the rate, and the row before it asks for
  // a second instruction where the text stops.
  const Case locCases[] = {
    {"VERSION 1", "VERSION 3", KR_Error::SURFACE_FORMAT},
    {"FRAMEBUFFERBLENDING OFF", "FRAMEBUFFERBLENDING ADD", KR_Error::SURFACE_FORMAT},
    {"ZWRITE OFF", "ZWRITE MAYBE", KR_Error::SURFACE_FORMAT},
    {"ALPHATEST GREATER 128", "ALPHATEST NEVER", KR_Error::SURFACE_FORMAT},
    {"NUM_PASSES 1\nFRAMEBUFFERBLENDING ONE", "NUM_PASSES 2\nFRAMEBUFFERBLENDING ONE", KR_Error::SURFACE_FORMAT},
    {"TEXTURE textures/rock", "CUBEMAP textures/rock", KR_Error::SURFACE_FORMAT},
    {"0\n1\n16\n", "16\n0\n1\n", KR_Error::SURFACE_FORMAT},                 // special entry first
    {"NUM_REMAP_ENTRIES 1\n2", "NUM_REMAP_ENTRIES 1\n7", KR_Error::SURFACE_FORMAT}, // no such texture
    {"mul_x2_clamp", "add_x2_clamp", KR_Error::SURFACE_FORMAT},            // modifier on an add
    {"mul_x2_clamp", "mul_x2", KR_Error::SURFACE_FORMAT},                  // no _CLAMP
    {"mul_x2_clamp", "cnd_clamp", KR_Error::SURFACE_FORMAT},
    {"mul_x2_clamp", "pow_clamp", KR_Error::SURFACE_FORMAT},
    {"vertex0.rgb\n", "fog.rgb\n", KR_Error::SURFACE_FORMAT},             // unknown register
    {"vertex0.rgb\n", "vertex0.b\n", KR_Error::SURFACE_FORMAT},
    {"texture0.rgb", "texture1.rgb", KR_Error::SURFACE_FORMAT},           // not the stage's texture
    {"mov_clamp temp0.a vertex0.a", "mov_clamp temp0.a vertex0.rgb", KR_Error::SURFACE_FORMAT},
    {"MOV_CLAMP TEMP1.RGBA CONSTANT.RGBA", "MOV_CLAMP TEMP1.RGB CONSTANT.RGBA", KR_Error::SURFACE_FORMAT},
    {"mul_x2_clamp temp0.rgb", "mul_x2_clamp temp2.rgb", KR_Error::SURFACE_FORMAT},
    {"NUM_INSTRUCTIONS 1\n", "NUM_INSTRUCTIONS 2\n", KR_Error::SURFACE_FORMAT}, // the file ends
    {"TEXTURE 2 textures/water1 textures/water2 0.5", "TEXTURE 3 textures/water1 textures/water2 0.5",
     KR_Error::SURFACE_FORMAT},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myTo);
    // Without the reset, the code from the previous row would satisfy the check below even if this
    // row set none. The log capture is also made anew, so it counts this row's messages only.
    KR_Error::ResetForTest();
    KR_TestLogCapture locLog;
    const std::string locPath = Write("bad.sur", Replace(locGoodFile, locCase.myFrom, locCase.myTo));
    EXPECT_EQ(KR_Surface::GetSurface(locPath.c_str(), nullptr), nullptr);
    EXPECT_EQ(KR_Error::GetLastError(), locCase.myError);
    EXPECT_GE(int(locLog.Errors().size()), 1);
  }
  // A file that cannot be opened has its own code, distinct from the format error of the rows
  // above.
  KR_Error::ResetForTest();
  EXPECT_EQ(KR_Surface::GetSurface(myDir.File("missing.sur").c_str(), nullptr), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::FILE_NOT_READ));
}
