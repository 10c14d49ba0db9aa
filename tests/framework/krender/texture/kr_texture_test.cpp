/*
 * Exercises KR_Texture against a test render back end that records what it is asked to prepare, so
 * the checks can look at the texels and mip levels handed over. The fixture moves the process into
 * a temporary folder, creates the image factory and a fresh environment, and afterwards expects
 * the texture count to be zero. A test therefore has to balance the references it gets from
 * GetTexture or AddRef with Release. Pictures come from a seeded pattern, written as TGA files or
 * passed as memory records, and expected mip chains are computed separately in Python.
 */
#include "kr_texture.h"

#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_render.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace
{
  // Deterministic pixels with every channel in use.
  std::vector<uint32_t> locPattern(int aWidth, int aHeight, uint32_t aSeed)
  {
    std::vector<uint32_t> locPixels((size_t)aWidth * (size_t)aHeight);
    uint32_t locState = aSeed;
    for (uint32_t& locPixel : locPixels)
    {
      // Unsigned arithmetic wraps modulo 2^32 by definition, so equal seeds give equal texels on
      // any platform.
      locState = locState * 1664525u + 1013904223u;
      locPixel = locState;
    }
    return locPixels;
  }

  // Files are found relative to the working folder, as the game's are.
  class KR_TextureTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The old folder is saved before the switch, since TearDown goes back to it. If the factory
      // cannot be created, the fatal assert leaves SetUp and googletest skips the test body, but
      // TearDown still runs, with myEnvironment empty.
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      Start(nullptr);
    }
    void TearDown() override
    {
      // The environment goes first, while the factory created before it still exists. The folder
      // is restored here because myDir is destroyed only later, with the fixture, and Windows
      // cannot remove a folder that is still the working folder.
      myEnvironment.reset();
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
      EXPECT_EQ(KR_Texture::GetNumTextures(), 0) << "a test leaked textures";
    }
    void Start(const KR_RenderSettings* someSettings)
    {
      // make_unique would run before the assignment frees the old object, so without this reset
      // two environments would exist at once. Caps set on the old back end are lost here, so tests
      // change them after Start.
      myEnvironment.reset();
      myEnvironment = std::make_unique<KR_TestEnvironment>(someSettings);
    }
    KR_TestRender* Render() { return myEnvironment->Render(); }
    void WriteTexture(const std::string& aName, int aWidth, int aHeight, int aBitDepth = 24)
    {
      // The seed is the length of the name, so two names of equal length and size get the same
      // picture. The assert below leaves only this helper: a failed write is reported, but the
      // calling test goes on.
      std::vector<uint32_t> locPixels = locPattern(aWidth, aHeight, (uint32_t)aName.size());
      if (aBitDepth == 24)
        for (uint32_t& locPixel : locPixels)
          locPixel |= 0xFF000000u;
      ASSERT_TRUE(KR_WriteTga(myDir.File(aName), aWidth, aHeight, aBitDepth, locPixels));
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    std::unique_ptr<KR_TestEnvironment> myEnvironment;
  };

  // The mipmap chain of a picture of 32-bit texels, computed with numpy by
  // 2 x 2 box filtering (rounded down per channel); a level of one texel
  // takes the first texel above.
  std::vector<std::vector<uint32_t>> locNumpyMips(const std::vector<uint32_t>& someLevel0, int aWidth, int aHeight,
                                                  int aCount)
  {
    std::ostringstream locScript;
    locScript << "import numpy as np\n"
                 "w, h, n = " << aWidth << ", " << aHeight << ", " << aCount << "\n"
                 "words = np.array([";
    for (size_t i = 0; i < someLevel0.size(); ++i)
      locScript << (i ? "," : "") << someLevel0[i];
    // Words are split into four bytes, the lowest first, and packed again for printing. A block is
    // by * bx texels, and a side that is already 1 gives a factor of 1: 2 x 16 goes to 1 x 8 with
    // 2 x 2 blocks, then to 1 x 4 with blocks of two texels. The 64-bit sums cannot overflow
    // before the division, which rounds down: 1, 2, 2 and 2 sum to 7 and give 1.
    locScript << "], dtype=np.uint64)\n"
                 "img = np.stack([(words >> (8 * c)) & 255 for c in range(4)], axis=-1).reshape(h, w, 4)\n"
                 "for level in range(n):\n"
                 "    packed = sum(img[:, :, c].astype(np.uint64) << (8 * c) for c in range(4))\n"
                 "    print(' '.join(str(int(v)) for v in packed.ravel()))\n"
                 "    nh, nw = max(h // 2, 1), max(w // 2, 1)\n"
                 "    if nh == 1 and nw == 1:\n"
                 "        img = img[:1, :1]\n"
                 "    else:\n"
                 "        by, bx = h // nh, w // nw\n"
                 "        img = img.reshape(nh, by, nw, bx, 4).sum(axis=(1, 3)) // (by * bx)\n"
                 "    w, h = nw, nh\n";
    const std::string locOut = KR_RunPython(locScript.str());
    std::vector<std::vector<uint32_t>> locLevels;
    std::istringstream locLines(locOut);
    std::string locLine;
    while (std::getline(locLines, locLine))
    {
      std::vector<uint32_t> locLevel;
      // The numbers come back as doubles, which hold a 32-bit word exactly, so the cast loses
      // nothing.
      for (double locValue : KR_ParseNumbers(locLine))
        locLevel.push_back((uint32_t)locValue);
      locLevels.push_back(locLevel);
    }
    return locLevels;
  }
}

TEST_F(KR_TextureTest, PictureBecomesAPowerOfTwoTextureWithAFullMipChain)
{
  WriteTexture("textures/picture.tga", 300, 200);
  KR_Texture* locTexture = KR_Texture::GetTexture("textures/picture", 0, 0, nullptr);
  ASSERT_NE(locTexture, nullptr);
  EXPECT_EQ(locTexture->GetSourceWidth(), 300);
  EXPECT_EQ(locTexture->GetSourceHeight(), 200);
  EXPECT_EQ(locTexture->GetAllocatedWidth(), 512);
  EXPECT_EQ(locTexture->GetAllocatedHeight(), 256);
  ASSERT_EQ(Render()->myPrepared.size(), 1u);
  const KR_TestRender::PreparedTexture& locPrepared = Render()->myPrepared[0];
  // 512 halves nine times down to 1, which makes ten levels counting the full one.
  EXPECT_EQ(locPrepared.myLevels.size(), 10u);
  EXPECT_EQ(locPrepared.myKind, 0);
  // The picture sits at the top left; the padding is zero.
  EXPECT_EQ(locPrepared.myLevels[0][299] >> 24, 0xFFu);
  // Index 299 is the last picture texel of row 0, so 300 is the first padding texel; 200 * 512 is
  // the start of the first row below the picture.
  EXPECT_EQ(locPrepared.myLevels[0][300], 0u);
  EXPECT_EQ(locPrepared.myLevels[0][(size_t)200 * 512], 0u);
  // The device's own level 0 feeds the Python chain and would only match itself, so the comparison
  // starts at level 1. The zero padding takes part in the averages too.
  const std::vector<std::vector<uint32_t>> locExpected = locNumpyMips(locPrepared.myLevels[0], 512, 256, 10);
  ASSERT_EQ(locExpected.size(), 10u);
  for (size_t i = 1; i < 10; ++i)
    EXPECT_EQ(locPrepared.myLevels[i], locExpected[i]) << "level " << i;
  locTexture->Release();
}

TEST_F(KR_TextureTest, QualityOneHalvesTheTexture)
{
  KR_RenderSettings locSettings;
  locSettings.myTextureQuality = 1;
  Start(&locSettings);
  WriteTexture("textures/picture.tga", 300, 200);
  KR_Texture* locTexture = KR_Texture::GetTexture("textures/picture", 0, 0, nullptr);
  ASSERT_NE(locTexture, nullptr);
  // Quality 1 halves each side once: 512 x 256 becomes 256 x 128, with nine levels instead of ten.
  EXPECT_EQ(locTexture->GetAllocatedWidth(), 256);
  EXPECT_EQ(locTexture->GetAllocatedHeight(), 128);
  ASSERT_EQ(Render()->myPrepared.size(), 1u);
  EXPECT_EQ(Render()->myPrepared[0].myLevels.size(), 9u);
  // This was the only reference, so the halved texture leaves the cache and the next request
  // builds a new one.
  locTexture->Release();
  // The no-quality-reduction flags keep the full size.
  KR_Texture* locFull = KR_Texture::GetTexture("textures/picture", 0, KR_TEXTUREFLAG_NOQUALITYREDUCTION, nullptr);
  ASSERT_NE(locFull, nullptr);
  EXPECT_EQ(locFull->GetAllocatedWidth(), 512);
  locFull->Release();
}

TEST_F(KR_TextureTest, TargetSizeRules)
{
  struct Case
  {
    int myWidth, myHeight;
    int myMin, myMax, myAspect;
    int myQuality;
    uint32_t myFlags;
    int myExpectedWidth, myExpectedHeight;
  };
  // Sides are rounded up to powers of two and kept within the caps. With an aspect limit of 8 the
  // shorter side is raised: 1024 x 16 needs 1024 / 8 = 128. 3000 x 5000 would round to 4096 x 8192
  // and is capped at 4096. Quality 3 divides by 8, so 512 becomes 64, while the flag in the next
  // row cancels that. A 1 x 1 texture stays as it is at quality 2, and the last row shows that an
  // exact size skips both the rounding and the quality.
  const Case locCases[] = {
    {300, 200, 1, 4096, 8, 0, 0, 512, 256},
    {1024, 16, 1, 2048, 8, 0, 0, 1024, 128},
    {16, 1024, 1, 2048, 8, 0, 0, 128, 1024},
    {3000, 5000, 1, 4096, 8, 0, 0, 4096, 4096},
    {1, 1, 1, 4096, 8, 2, 0, 1, 1},
    {256, 256, 1, 128, 8, 0, 0, 128, 128},
    {4, 4, 16, 4096, 8, 0, 0, 16, 16},
    {512, 512, 1, 4096, 8, 3, 0, 64, 64},
    {512, 512, 1, 4096, 8, 3, KR_TEXTUREFLAG_NOQUALITYREDUCTION2, 512, 512},
    {100, 100, 1, 4096, 8, 1, KR_TEXTUREFLAG_EXACTSIZE, 100, 100},
  };
  for (const Case& locCase : locCases)
  {
    KR_RenderSettings locSettings;
    locSettings.myTextureQuality = locCase.myQuality;
    Start(&locSettings);
    // Set after Start, because a new environment brings its own caps, and before GetTexture, which
    // picks the size from them.
    Render()->Caps().myMinTextureSize = locCase.myMin;
    Render()->Caps().myMaxTextureSize = locCase.myMax;
    Render()->Caps().myMaxTextureAspectRatio = locCase.myAspect;
    std::vector<uint32_t> locPixels = locPattern(locCase.myWidth, locCase.myHeight, 7);
    KR_TexturePixelData locRecord = {locCase.myWidth, locCase.myHeight, 32, locPixels.data(), 0};
    KR_Texture* locTexture =
      KR_Texture::GetTexture("memory", 0, KR_TEXTUREFLAG_FROMMEMORY | locCase.myFlags, &locRecord);
    ASSERT_NE(locTexture, nullptr);
    EXPECT_EQ(locTexture->GetAllocatedWidth(), locCase.myExpectedWidth) << locCase.myWidth << "x" << locCase.myHeight;
    EXPECT_EQ(locTexture->GetAllocatedHeight(), locCase.myExpectedHeight) << locCase.myWidth << "x" << locCase.myHeight;
    // Released inside the loop so that the next row, which uses the same name, does not meet a
    // cached texture.
    locTexture->Release();
  }
}

TEST_F(KR_TextureTest, ExactSizeFailsWhenTheCapsWouldChangeIt)
{
  std::vector<uint32_t> locPixels = locPattern(100, 100, 3);
  // The two passes miss the size from either side: first 100 lies below a minimum of 128, then
  // above a maximum of 64. An exact size is refused in that case, not adjusted.
  for (int locMin : {128, 1})
  {
    Start(nullptr);
    Render()->Caps().myMinTextureSize = locMin;
    Render()->Caps().myMaxTextureSize = locMin == 1 ? 64 : 4096;
    KR_TexturePixelData locRecord = {100, 100, 32, locPixels.data(), 0};
    EXPECT_EQ(KR_Texture::GetTexture("exact", 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_EXACTSIZE, &locRecord),
              nullptr);
    EXPECT_EQ(KR_Error::GetLastError(), KR_Error::EXACT_SIZE_MISMATCH);
    char locInfo[KR_Error::INFO_SIZE];
    EXPECT_STREQ(KR_Error::GetInfo(locInfo, sizeof(locInfo)), "File: 'EXACT'");
  }
  Start(nullptr);
  KR_TexturePixelData locRecord = {100, 100, 32, locPixels.data(), 0};
  KR_Texture* locTexture =
    KR_Texture::GetTexture("exact", 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_EXACTSIZE, &locRecord);
  ASSERT_NE(locTexture, nullptr);
  EXPECT_EQ(locTexture->GetAllocatedWidth(), 100);
  ASSERT_EQ(Render()->myPrepared.size(), 1u);
  // No flag turns mipmaps off here, yet an exact-size texture gets a single level, and its texels
  // reach the device unchanged.
  EXPECT_EQ(Render()->myPrepared[0].myLevels.size(), 1u);
  EXPECT_EQ(Render()->myPrepared[0].myLevels[0], locPixels);
  locTexture->Release();
}

TEST_F(KR_TextureTest, SmallMemoryTextureIsPaddedOrStretched)
{
  const std::vector<uint32_t> locPixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  KR_TexturePixelData locRecord = {3, 3, 32, const_cast<uint32_t*>(locPixels.data()), 0};
  KR_Texture* locPadded =
    KR_Texture::GetTexture("padded", 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
  ASSERT_NE(locPadded, nullptr);
  KR_Texture* locStretched = KR_Texture::GetTexture(
    "stretched", 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS | KR_TEXTUREFLAG_STRETCH, &locRecord);
  ASSERT_NE(locStretched, nullptr);
  ASSERT_EQ(Render()->myPrepared.size(), 2u);
  // 3 x 3 becomes 4 x 4. Padding keeps the rows aligned: a zero follows each source row of three,
  // and a row of zeros is added below. The stretched version picks its rows by the same steps as
  // its columns, so its first two rows are equal.
  EXPECT_EQ(Render()->myPrepared[0].myLevels[0], (std::vector<uint32_t>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0}));
  // Step 0.75 accumulated and truncated: 0, 0, 1, 2.
  EXPECT_EQ(Render()->myPrepared[1].myLevels[0], (std::vector<uint32_t>{1, 1, 2, 3, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9}));
  // The memory texture keeps its own copy of the source.
  EXPECT_EQ(locPadded->GetSourceWidth(), 3);
  locPadded->Release();
  locStretched->Release();
}

TEST_F(KR_TextureTest, TwentyFourBitRecordsAreExpandedAndThinTexturesFilteredByBlocks)
{
  // b0 b1 b2 become 0xFF000000 + b0 * 65536 + b1 * 256 + b2.
  const uint8_t locBytes[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  // Texels are packed, three bytes each, so the second starts at byte 3. Both sides are already
  // powers of two, so no padding mixes in.
  KR_TexturePixelData locRecord = {2, 1, 24, const_cast<uint8_t*>(locBytes), 0};
  KR_Texture* locTexture =
    KR_Texture::GetTexture("rgb", 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
  ASSERT_NE(locTexture, nullptr);
  EXPECT_EQ(Render()->myPrepared[0].myLevels[0], (std::vector<uint32_t>{0xFF112233u, 0xFF445566u}));
  EXPECT_EQ(locTexture->GetKind(), 0);
  locTexture->Release();

  // A 2 x 16 texture's second level is 1 x 8: each texel averages the 2 x 2
  // block it covers, not two texels of one row.
  std::vector<uint32_t> locThin = locPattern(2, 16, 11);
  KR_TexturePixelData locThinRecord = {2, 16, 32, locThin.data(), 0};
  KR_Texture* locThinTexture = KR_Texture::GetTexture("thin", 0, KR_TEXTUREFLAG_FROMMEMORY, &locThinRecord);
  ASSERT_NE(locThinTexture, nullptr);
  const KR_TestRender::PreparedTexture& locPrepared = Render()->myPrepared.back();
  // The sizes are 2 x 16, 1 x 8, 1 x 4, 1 x 2 and 1 x 1.
  ASSERT_EQ(locPrepared.myLevels.size(), 5u);
  const std::vector<std::vector<uint32_t>> locExpected = locNumpyMips(locThin, 2, 16, 5);
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(locPrepared.myLevels[i], locExpected[i]) << "level " << i;
  EXPECT_EQ(locThinTexture->GetKind(), 1);
  locThinTexture->Release();
}

TEST_F(KR_TextureTest, NamesWithBackslashesCaseAndExtensionShareOneTexture)
{
  WriteTexture("textures/rock.tga", 8, 8);
  KR_Texture* locFirst = KR_Texture::GetTexture("textures\\Rock.TGA", 0, 0, nullptr);
  KR_Texture* locSecond = KR_Texture::GetTexture("textures/rock", 0, 0, nullptr);
  ASSERT_NE(locFirst, nullptr);
  EXPECT_EQ(locFirst, locSecond);
  // Both requests returned the same object and added a reference, so both pointers need their own
  // Release.
  EXPECT_EQ(locFirst->GetRefCount(), 2);
  EXPECT_STREQ(locFirst->GetName(), "TEXTURES/ROCK");
  EXPECT_EQ(Render()->myPrepared.size(), 1u);
  struct Case
  {
    const char* myIn;
    const char* myOut;
  };
  // MakeName turns backslashes into slashes, raises the case and cuts an extension only after the
  // last slash: the dot in B.C belongs to a folder and stays, and x.y.tga loses just its last
  // part.
  const Case locNames[] = {{"a\\b.c/d", "A/B.C/D"}, {"x.y.tga", "X.Y"}, {"plain", "PLAIN"}, {"dir.v2/file", "DIR.V2/FILE"}};
  for (const Case& locCase : locNames)
    EXPECT_STREQ(KR_Texture::MakeName(locCase.myIn), locCase.myOut);
  locFirst->Release();
  locSecond->Release();
  EXPECT_EQ(KR_Texture::FindCached("textures/rock"), nullptr);
}

TEST_F(KR_TextureTest, SuffixedVariantsAreTriedInOrder)
{
  // With DDS support on, the back end is asked for the names too and records them. No file exists
  // yet, so the whole list of tries is walked.
  Render()->Caps().mySupportDDSFlag = true;
  KR_Texture::SetSuffix(1, "_winter");
  EXPECT_EQ(KR_Texture::GetTexture("textures/rock.tga", 0, KR_TEXTUREFLAG_NODEFAULT, nullptr), nullptr);
  EXPECT_EQ(Render()->mySpecialRequests,
            (std::vector<std::string>{"TEXTURES/ROCK_WINTER", "TEXTURES/ROCK_WINTER", "TEXTURES/ROCK", "TEXTURES/ROCK",
                                      "TEXTURES/ROCK"}));
  // Only the final try of the name as given raises the error.
  EXPECT_EQ(KR_Error::GetLastError(), KR_Error::FILE_NOT_READ);
  // Errors are held back during the earlier tries, and that suppression must be lifted again on
  // the way out.
  EXPECT_FALSE(KR_Error::IsSuppressed());

  WriteTexture("textures/rock_winter.tga", 4, 4);
  WriteTexture("textures/rock.tga", 8, 8);
  KR_Texture* locWinter = KR_Texture::GetTexture("textures/rock.tga", 0, 0, nullptr);
  ASSERT_NE(locWinter, nullptr);
  EXPECT_STREQ(locWinter->GetName(), "TEXTURES/ROCK_WINTER");
  // Both suffixes: suffix 0 comes first in the name.
  KR_Texture::SetSuffix(0, "_wet");
  WriteTexture("textures/rock_wet_winter.tga", 2, 2);
  KR_Texture* locBoth = KR_Texture::GetTexture("textures/rock", 0, 0, nullptr);
  ASSERT_NE(locBoth, nullptr);
  EXPECT_STREQ(locBoth->GetName(), "TEXTURES/ROCK_WET_WINTER");
  // Null and an empty string both clear a suffix, so the next request finds the plain file
  // although the two variants are still held.
  KR_Texture::SetSuffix(0, nullptr);
  KR_Texture::SetSuffix(1, "");
  KR_Texture* locPlain = KR_Texture::GetTexture("textures/rock", 0, 0, nullptr);
  ASSERT_NE(locPlain, nullptr);
  EXPECT_STREQ(locPlain->GetName(), "TEXTURES/ROCK");
  locWinter->Release();
  locBoth->Release();
  locPlain->Release();

  // Index 2 is out of range. The check compares the text of the assert, so rewording that
  // condition in SetSuffix means changing the expected string too.
  ZavAssertCatcher locCatcher;
  KR_Texture::SetSuffix(2, "_x");
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aSuffixIndex >= 0 && aSuffixIndex < SUFFIX_MAX_COUNT");
}

TEST_F(KR_TextureTest, KindsShareOnlyOneWay)
{
  WriteTexture("textures/alpha.tga", 4, 4, 32);
  KR_Texture* locAlpha = KR_Texture::GetTexture("textures/alpha", 0, 0, nullptr);
  ASSERT_NE(locAlpha, nullptr);
  // The 32-bit file makes this kind 1 even though kind 0 was requested.
  EXPECT_EQ(locAlpha->GetKind(), 1);
  // Kind 0 reuses the 32-bit texture.
  KR_Texture* locAgain = KR_Texture::GetTexture("textures/alpha", 0, 0, nullptr);
  EXPECT_EQ(locAgain, locAlpha);
  locAgain->Release();

  WriteTexture("textures/solid.tga", 4, 4, 24);
  KR_Texture* locSolid = KR_Texture::GetTexture("textures/solid", 0, 0, nullptr);
  ASSERT_NE(locSolid, nullptr);
  EXPECT_EQ(locSolid->GetKind(), 0);
  // Kind 1 does not reuse a kind-0 texture; the new one takes the entry.
  KR_Texture* locKindOne = KR_Texture::GetTexture("textures/solid", 1, 0, nullptr);
  ASSERT_NE(locKindOne, nullptr);
  EXPECT_NE(locKindOne, locSolid);
  // FindCached adds no reference: its result is not released here, and the leak check still
  // expects zero textures. The old texture stays valid for whoever holds it.
  EXPECT_EQ(KR_Texture::FindCached("textures/solid"), locKindOne);
  // Releasing the old one leaves the new entry in place.
  locSolid->Release();
  EXPECT_EQ(KR_Texture::FindCached("textures/solid"), locKindOne);
  locKindOne->Release();
  locAlpha->Release();
}

TEST_F(KR_TextureTest, DollarNamesNoDataAndTheDefaultTexture)
{
  // An ordinary request for a dollar name fails, while KIND_NODATA yields an object with no device
  // data, for which Reload succeeds without preparing anything.
  EXPECT_EQ(KR_Texture::GetTexture("$target", 0, 0, nullptr), nullptr);
  KR_Texture* locEmpty = KR_Texture::GetTexture("$target", KR_Texture::KIND_NODATA, 0, nullptr);
  ASSERT_NE(locEmpty, nullptr);
  EXPECT_EQ(locEmpty->myRenderSpecificData, nullptr);
  EXPECT_TRUE(locEmpty->Reload());
  locEmpty->Release();
  EXPECT_TRUE(Render()->myPrepared.empty());

  WriteTexture("surfaces/textures/bad.tga", 2, 2);
  KR_Texture::SetDefaultTextureName("surfaces/textures/bad");
  KR_Texture* locFallback = KR_Texture::GetTexture("textures/missing", 0, 0, nullptr);
  ASSERT_NE(locFallback, nullptr);
  EXPECT_STREQ(locFallback->GetName(), "SURFACES/TEXTURES/BAD");
  // The fallback is returned, yet the error for the missing file stays set, with the name that was
  // asked for. A non-null result therefore does not mean that the requested texture was found.
  EXPECT_EQ(KR_Error::GetLastError(), KR_Error::FILE_NOT_READ);
  char locInfo[KR_Error::INFO_SIZE];
  EXPECT_STREQ(KR_Error::GetInfo(locInfo, sizeof(locInfo)), "TEXTURES/MISSING");
  locFallback->Release();
  // Excluded: a record, or one of the fallback flags.
  EXPECT_EQ(KR_Texture::GetTexture("textures/missing", 0, KR_TEXTUREFLAG_NODEFAULT, nullptr), nullptr);
  EXPECT_EQ(KR_Texture::GetTexture("textures/missing", 0, KR_TEXTUREFLAG_CUBEMAP, nullptr), nullptr);
  // 0x200 without 0x100 is refused outright.
  EXPECT_EQ(KR_Texture::GetTextureInternal("textures/rock", nullptr, 0, KR_TEXTUREFLAG_NOPIXELS_EXTRA, nullptr, -1),
            nullptr);
}

TEST_F(KR_TextureTest, TexturesWithoutPixelsTakeTheirSizeFromTheRecord)
{
  // Null pixels are allowed because the flag asks for a texture without content. The size is taken
  // as it is: 300 x 100 is not rounded up to powers of two.
  KR_TexturePixelData locRecord = {300, 100, 32, nullptr, 42};
  KR_Texture* locTarget = KR_Texture::GetTexture("targets/shadow", 0, KR_TEXTUREFLAG_NOPIXELS, &locRecord);
  ASSERT_NE(locTarget, nullptr);
  EXPECT_EQ(locTarget->GetAllocatedWidth(), 300);
  EXPECT_EQ(locTarget->GetAllocatedHeight(), 100);
  EXPECT_EQ(locTarget->GetExtra(), 42);
  locTarget->Release();
}

TEST_F(KR_TextureTest, FileTexturesReverseTheChannelsAndHandBackLevelZero)
{
  const std::vector<uint32_t> locPixels = {0x80112233u, 0xFF445566u, 0x01778899u, 0x7FAABBCCu};
  ASSERT_TRUE(KR_WriteTga(myDir.File("textures/four.tga"), 2, 2, 32, locPixels));
  // Without the memory flag the record is an output: it starts empty and comes back with the size
  // and the texels of level 0.
  KR_TexturePixelData locRecord = {0, 0, 0, nullptr, 0};
  KR_Texture* locTexture = KR_Texture::GetTexture("textures/four", 0, KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
  ASSERT_NE(locTexture, nullptr);
  // The device gets 0xAARRGGBB words, as the file held them.
  EXPECT_EQ(Render()->myPrepared[0].myLevels[0], locPixels);
  ASSERT_NE(locRecord.myPixels, nullptr);
  EXPECT_EQ(locRecord.myWidth, 2);
  EXPECT_EQ(std::vector<uint32_t>(static_cast<uint32_t*>(locRecord.myPixels), static_cast<uint32_t*>(locRecord.myPixels) + 4),
            locPixels);
  // The buffer handed back belongs to the caller. The cast restores the element type, because
  // delete[] on a void pointer is undefined.
  delete[] static_cast<uint32_t*>(locRecord.myPixels);
  locTexture->Release();
}

TEST_F(KR_TextureTest, DeviceFailureAndReleaseMistakesAreReported)
{
  WriteTexture("textures/rock.tga", 4, 4);
  // The file is readable, so the failure comes from the device step alone; NODEFAULT keeps a
  // fallback from hiding it.
  Render()->myFailPrepare = true;
  EXPECT_EQ(KR_Texture::GetTexture("textures/rock", 0, KR_TEXTUREFLAG_NODEFAULT, nullptr), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), KR_Error::DEVICE_TEXTURE_FAILED);
  Render()->myFailPrepare = false;
  EXPECT_EQ(KR_Texture::GetNumTextures(), 0);

  KR_Texture* locTexture = KR_Texture::GetTexture("textures/rock", 0, 0, nullptr);
  ASSERT_NE(locTexture, nullptr);
  EXPECT_EQ(Render()->myDeviceTextures, 1);
  // Reloading everything recreates the device texture.
  KR_Texture::ReleaseAllDeviceData();
  EXPECT_EQ(Render()->myDeviceTextures, 0);
  // ReleaseAllDeviceData frees the device side but leaves the objects and their references alone,
  // so locTexture is still valid and can be filled again.
  EXPECT_TRUE(KR_Texture::ReloadAll());
  EXPECT_EQ(Render()->myDeviceTextures, 1);
  // Device data exists at this point, so a reload that did not replace it would bring the count to
  // 2.
  EXPECT_TRUE(Render()->ReloadResources(KR_Render::RELOAD_SURFACES_AND_TEXTURES | KR_Render::RELOAD_TEMPLATE_OBJECTS));
  EXPECT_EQ(Render()->myDeviceTextures, 1);
  locTexture->Release();
  EXPECT_EQ(Render()->myDeviceTextures, 0);
}

TEST_F(KR_TextureTest, RenameAndChangeNameKeepTheCacheHonest)
{
  WriteTexture("textures/a.tga", 4, 4);
  WriteTexture("textures/b.tga", 8, 8);
  KR_Texture* locTexture = KR_Texture::GetTexture("textures/a", 0, 0, nullptr);
  ASSERT_NE(locTexture, nullptr);
  ASSERT_TRUE(locTexture->ChangeNameAndReload("textures/b"));
  EXPECT_EQ(locTexture->GetSourceWidth(), 8);
  EXPECT_EQ(KR_Texture::FindCached("textures/a"), nullptr);
  EXPECT_EQ(KR_Texture::FindCached("textures/b"), locTexture);
  // No file textures/c exists: Rename moves the cache entry and does not need one.
  locTexture->Rename("textures/c");
  EXPECT_EQ(KR_Texture::FindCached("textures/b"), nullptr);
  EXPECT_EQ(KR_Texture::FindCached("textures/c"), locTexture);
  locTexture->Release();
  // The release has to remove the entry under the current name, or the cache would keep pointing
  // at a deleted texture.
  EXPECT_EQ(KR_Texture::FindCached("textures/c"), nullptr);
}

TEST_F(KR_TextureTest, UpdateMemoryTextureCopiesOrReloads)
{
  std::vector<uint32_t> locPixels = locPattern(4, 4, 5);
  KR_TexturePixelData locRecord = {4, 4, 32, locPixels.data(), 0};
  KR_Texture* locTexture = Render()->CreateTextureFromPixels("memory/pixels", locPixels.data(), 4, 4);
  ASSERT_NE(locTexture, nullptr);
  EXPECT_EQ(locTexture->GetFlags(), 0x86u);
  const size_t locPrepared = Render()->myPrepared.size();
  // The texture has its own copy, so this change reaches it only through UpdateMemoryTexture. With
  // the same size the texels are copied in place and nothing is prepared anew.
  locPixels[0] = 0x12345678u;
  ASSERT_TRUE(locTexture->UpdateMemoryTexture(locRecord));
  EXPECT_EQ(Render()->myPrepared.size(), locPrepared);
  EXPECT_EQ(static_cast<const uint32_t*>(locTexture->GetMemoryTextureBuffer())[0], 0x12345678u);
  EXPECT_GE(Render()->myUpdateCount, 1);
  // Another size reloads the texture.
  std::vector<uint32_t> locLarger = locPattern(8, 2, 6);
  // 8 x 2 holds 16 texels just as 4 x 4 does, so comparing totals would miss the change; width and
  // height themselves have to be compared.
  KR_TexturePixelData locLargerRecord = {8, 2, 32, locLarger.data(), 0};
  ASSERT_TRUE(locTexture->UpdateMemoryTexture(locLargerRecord));
  EXPECT_EQ(Render()->myPrepared.size(), locPrepared + 1);
  EXPECT_EQ(locTexture->GetSourceWidth(), 8);
  EXPECT_EQ(Render()->myPrepared.back().myLevels[0], locLarger);
  locTexture->Release();
  // Not a memory texture: reported.
  WriteTexture("textures/file.tga", 2, 2);
  KR_Texture* locFile = KR_Texture::GetTexture("textures/file", 0, 0, nullptr);
  ASSERT_NE(locFile, nullptr);
  ZavAssertCatcher locCatcher;
  EXPECT_FALSE(locFile->UpdateMemoryTexture(locRecord));
  EXPECT_EQ(locCatcher.Count(), 1);
  locFile->Release();
}

TEST_F(KR_TextureTest, ReferencesAreCountedUntilTheLastRelease)
{
  WriteTexture("textures/rock.tga", 2, 2);
  KR_Texture* locTexture = KR_Texture::GetTexture("textures/rock", 0, 0, nullptr);
  ASSERT_NE(locTexture, nullptr);
  // GetTexture gave the first reference, so the count goes 1, 2, 1, and the final Release deletes
  // the object.
  locTexture->AddRef();
  locTexture->Release();
  EXPECT_EQ(locTexture->GetRefCount(), 1);
  locTexture->Release();
  EXPECT_EQ(KR_Texture::GetNumTextures(), 0);
}

TEST_F(KR_TextureTest, CubeMapsLoadSixFacesUnderOneName)
{
  for (const char* locFace : {"PX", "NX", "PY", "NY", "PZ", "NZ"})
    WriteTexture(std::string("textures/sky_") + locFace + ".tga", 16, 16);
  KR_Texture* locCube = KR_Texture::GetTexture("textures/sky", 0, KR_TEXTUREFLAG_CUBEMAP, nullptr);
  ASSERT_NE(locCube, nullptr);
  EXPECT_STREQ(locCube->GetName(), "TEXTURES/SKY");
  EXPECT_EQ(locCube->GetCubeFace(), 0);
  EXPECT_EQ(locCube->GetQualityOverride(), -1);
  ASSERT_EQ(Render()->myPrepared.size(), 6u);
  const char* locNames[6] = {"TEXTURES/SKY_PX", "TEXTURES/SKY_NX", "TEXTURES/SKY_PY",
                             "TEXTURES/SKY_NY", "TEXTURES/SKY_PZ", "TEXTURES/SKY_NZ"};
  for (size_t i = 0; i < 6; ++i)
  {
    EXPECT_EQ(Render()->myPrepared[i].myName, locNames[i]);
    EXPECT_EQ(Render()->myPrepared[i].myLevels.size(), 1u) << "cube faces have no mipmaps";
  }
  EXPECT_EQ(KR_Texture::FindCached("textures/sky"), locCube);
  // The six faces belong to one texture object, so one Release frees them all.
  EXPECT_EQ(KR_Texture::GetNumTextures(), 1);
  // The cube has to leave the cache first, or the next request could be answered without looking
  // at the files.
  locCube->Release();
  // A missing face fails the whole cube.
  std::filesystem::remove(myDir.File("textures/sky_NZ.tga"));
  EXPECT_EQ(KR_Texture::GetTexture("textures/sky", 0, KR_TEXTUREFLAG_CUBEMAP, nullptr), nullptr);
}

TEST_F(KR_TextureTest, LastLodTexturesAndForcedRecreation)
{
  WriteTexture("textures/tree.tga", 64, 64);
  WriteTexture("textures/tree_lastlod.tga", 8, 8);
  // The switch is on for this one load, so the recreation further down attaches no last-LOD copy.
  KR_Texture::SetLastLodEnabled(true);
  KR_Texture* locTree = KR_Texture::GetTexture("textures/tree", 0, 0, nullptr);
  KR_Texture::SetLastLodEnabled(false);
  ASSERT_NE(locTree, nullptr);
  // This pointer is borrowed: the tree holds the copy, so the test does not release it.
  KR_Texture* locLastLod = locTree->GetLastLodTexture();
  ASSERT_NE(locLastLod, nullptr);
  EXPECT_STREQ(locLastLod->GetName(), "TEXTURES/TREE_LASTLOD");
  EXPECT_EQ(locTree->GetRelationFlags(), (uint32_t)KR_Texture::RELATION_HAS_LASTLOD);
  EXPECT_EQ(locLastLod->GetRelationFlags(), (uint32_t)KR_Texture::RELATION_IS_LASTLOD);
  EXPECT_TRUE(KR_Texture::IsStreamingAllowedNow());

  // Forced recreation reloads the same object with the new file.
  WriteTexture("textures/tree.tga", 32, 16);
  KR_Texture* locAgain = KR_Texture::GetTexture("textures/tree", 0, KR_TEXTUREFLAG_FORCERECREATE, nullptr);
  // Recreation works on the object in place, so holders of the old pointer see the new content,
  // and the caller gets one more reference to it.
  ASSERT_EQ(locAgain, locTree);
  EXPECT_EQ(locTree->GetSourceWidth(), 32);
  EXPECT_EQ(locTree->GetRefCount(), 2);
  // The recreation dropped the link, so locLastLod must not be used from here on.
  EXPECT_EQ(locTree->GetLastLodTexture(), nullptr);
  EXPECT_EQ(KR_Texture::FindCached("textures/tree"), locTree);
  locAgain->Release();
  // A forced recreation that fails is logged and asserted.
  std::filesystem::remove(myDir.File("textures/tree.tga"));
  {
    KR_TestLogCapture locLog;
    ZavAssertCatcher locCatcher;
    EXPECT_EQ(KR_Texture::GetTextureInternal("textures/tree", nullptr, 0, KR_TEXTUREFLAG_FORCERECREATE, nullptr, -1),
              nullptr);
    EXPECT_EQ(locLog.CountErrors("Failed to force recreate texture TEXTURES/TREE"), 1);
    EXPECT_EQ(locCatcher.Count(), 1);
    // EXPECT does not stop the test, so this guards the index. A fatal assert would leave the test
    // before locTree is released and report a leak as well.
    if (locCatcher.Count() == 1)
    {
      EXPECT_NE(locCatcher.Expressions()[0].find("Failed to force recreate texture"), std::string::npos);
    }
  }
  // The failed attempt gave back the reference it took.
  EXPECT_EQ(locTree->GetRefCount(), 1);
  locTree->Release();
}
