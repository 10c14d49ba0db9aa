// The ground property maps against an independent model: the specularity,
// material id and particle colour maps of a two-layer map, the placement of
// partial updates, refused rectangles, and the detail textures read back by
// an outside image library.
#include "zavedpropertymapsmaker.h"

#include "groundmaps_fixture.h"
#include "kc_stringutils.h"
#include "zavedproblemhandler.h"

#include <cstring>

namespace
{
  // Two layers on 513 x 513 masks: the bottom one plain, the top one
  // combining its particle colour with the ground colour.
  std::string TwoLayers(const std::string& aRoot)
  {
    // The blue of 306 does not fit a byte and must wrap to 306 - 256 = 50. The specularities 0.5
    // and 0.75 are exact in float and bring no rounding of their own. The ground picture matters
    // to the top layer only, through its combine flag.
    return "\tmyLayers\n\t{\n"
           "\t\tmyBottom\n\t\t{\n\t\t\tmyEnabledFlag TRUE\n\t\t\tmyGeneratedMask " + aRoot + "masks/bottom.tga\n"
           "\t\t\tmySurface\n\t\t\t{\n\t\t\t\tmySpecularity 0.5\n\t\t\t\tmyMaterialID MUD\n"
           "\t\t\t\tmyCombineParticleColorWithGroundFlag FALSE\n"
           "\t\t\t\tmyMaterialParticleColor\n\t\t\t\t{\n\t\t\t\t\tmyR 10\n\t\t\t\t\tmyG 20\n\t\t\t\t\tmyB 30\n"
           "\t\t\t\t}\n\t\t\t}\n\t\t}\n"
           "\t\tmyTop\n\t\t{\n\t\t\tmyEnabledFlag TRUE\n\t\t\tmyGeneratedMask " + aRoot + "masks/top.tga\n"
           "\t\t\tmySurface\n\t\t\t{\n\t\t\t\tmySpecularity 0.75\n\t\t\t\tmyMaterialID ROCK\n"
           "\t\t\t\tmyCombineParticleColorWithGroundFlag TRUE\n"
           "\t\t\t\tmyMaterialParticleColor\n\t\t\t\t{\n\t\t\t\t\tmyR 200\n\t\t\t\t\tmyG 100\n\t\t\t\t\tmyB 306\n"
           "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n"
           "\tmyCachedTextureMap512 " + aRoot + "masks/ground.tga\n";
  }

  // The maps in float32 with the same operation order, top layer first. The
  // editor runs with rounding toward zero: each operation is exact in
  // float64 and then cut toward zero to float32.
  const char* locModel = R"(import sys, zlib
import numpy as np
from PIL import Image
root = sys.argv[1]
f32 = np.float32
def tz(x):
    x = np.asarray(x, np.float64)
    y = x.astype(f32)
    over = np.abs(y.astype(np.float64)) > np.abs(x)
    y[over] = np.nextafter(y[over], f32(0))
    return y
def mul(a, b): return tz(np.asarray(a, np.float64) * np.asarray(b, np.float64))
def div(a, b): return tz(np.asarray(a, np.float64) / np.asarray(b, np.float64))
def sub(a, b): return tz(np.asarray(a, np.float64) - np.asarray(b, np.float64))
def mask(name):
    m = np.asarray(Image.open(root + 'masks/' + name).convert('L'), dtype=np.uint8)
    return m[:, ::-1].astype(f32)   # masks are mirrored in x against the maps
ground = np.asarray(Image.open(root + 'masks/ground.tga').convert('RGB'), dtype=np.int32)
h = w = 513
layers = [  # top first: mask, specularity, id, combine, colour (low bytes)
    (mask('top.tga'), 0.75, b'ROCK', True, (200, 100, 306 & 255)),
    (mask('bottom.tga'), 0.5, b'MUD', False, (10, 20, 30)),
]
spec = np.zeros((h, w), np.int32)
ids = np.full((h, w), zlib.adler32(b'GROUND_DEFAULT'), np.uint32)
best = np.zeros((h, w), np.int32)
colors = np.zeros((h, w, 3), np.int32)
cs = np.ones((h, w), f32)
cm = np.ones((h, w), f32)
jj, ii = np.mgrid[0:h, 0:w]
ref = ground[jj * 512 // h, ii * 512 // w]
inv = f32(0.003921569)
for m, s, name, combine, rgb in layers:
    spec = np.minimum(255, spec + mul(mul(m, cs), f32(s)).astype(np.int32))
    cs = mul(cs, sub(1, div(m, 255)))
    q = mul(m, cm).astype(np.int32)
    take = q > best
    ids[take] = zlib.adler32(name)
    best[take] = q[take]
    col = np.minimum(255, ref + np.array(rgb)) if combine else np.broadcast_to(np.array(rgb), (h, w, 3))
    weight = mul(mul(m, inv), cm)[:, :, None]
    colors = np.minimum(255, colors + mul(weight, col.astype(f32)).astype(np.int32))
    cm = mul(cm, sub(1, mul(m, inv)))
spec.astype(np.uint8).tofile(root + 'spec.bin')
ids.astype('<u4').tofile(root + 'ids.bin')
colors.astype(np.uint8).tofile(root + 'colors.bin')
)";

  ::testing::AssertionResult SameBytes(const KC_Image& anImage, const std::string& aModel, const char* aName)
  {
    // Sizes are compared first, so the loop can index the map by the model's length.
    if ((int)aModel.size() != anImage.GetDataSize())
      return ::testing::AssertionFailure() << aName << ": model has " << aModel.size() << " bytes, map "
                                           << anImage.GetDataSize();
    // Both sides are read as unsigned, because a plain char may be signed and would show 200 as
    // -56. The byte number points at the texel: byte n of a 24-bit map belongs to texel n / 3.
    for (size_t n = 0; n < aModel.size(); ++n)
      if ((unsigned char)aModel[n] != anImage.GetData()[n])
        return ::testing::AssertionFailure() << aName << ": first difference at byte " << n << ": model "
                                             << int((unsigned char)aModel[n]) << ", map " << int(anImage.GetData()[n]);
    return ::testing::AssertionSuccess();
  }
}

// The order matters: the input pictures are written first, then the model reads them and leaves
// its three .bin files, and only then are the editor's maps compared with those.
TEST(PropertyMaps, TwoLayersEqualTheModelByteForByte)
{
  GroundMapsFixture f;
  ASSERT_TRUE(f.Start(TwoLayers(f.myDriver.myFixture.myDir.Path() + "/"), ""));
  // Seeds 1 and 2 give two different but repeatable masks, so a difference found once shows again
  // on the next run.
  f.RandomMask("masks/bottom.tga", 513, 1);
  f.RandomMask("masks/top.tga", 513, 2);
  {
    std::mt19937 locRandom(3);
    // The ground is 512 texels wide against the maps' 513, so the lookup scales down: map column
    // 512 reads ground column 512 * 512 / 513 = 511, and column 1 reads column 0.
    GroundImage locGround(KC_Image::CreateImage(24, 512, 512));
    for (int n = 0; n < locGround->GetDataSize(); ++n)
      locGround->GetData()[n] = (unsigned char)(locRandom() & 0xFF);
    ASSERT_TRUE(locGround->Save(f.Path("masks/ground.tga").c_str()));
  }
  // An empty string means that the script ran without an error; any other text is shown by the
  // failed assertion.
  ASSERT_EQ(f.RunModel(locModel, "'" + f.myRoot + "'"), "");

  // Made at the masks' own 513 x 513, because the model does not resample them.
  GroundImage locSpec(ZavedPropertyMapsMaker::MakeSpecularityWeightMap(ZavedPropertyMapsMaker::WHOLE_MAP, 513, 513));
  ASSERT_TRUE(locSpec);
  EXPECT_TRUE(SameBytes(*locSpec, f.ReadFile(f.Path("spec.bin")), "specularity"));
  KC_Image* locIds = nullptr;
  KC_Image* locColors = nullptr;
  ASSERT_TRUE(ZavedPropertyMapsMaker::MakeMaterialMaps(ZavedPropertyMapsMaker::WHOLE_MAP, &locIds, &locColors, 513,
                                                       513));
  GroundImage locIdsOwned(locIds), locColorsOwned(locColors);
  // An id takes four bytes per texel, which the model writes in little-endian order. Where no
  // layer reaches a weight of at least 1, the model keeps the hash of GROUND_DEFAULT.
  EXPECT_TRUE(SameBytes(*locIds, f.ReadFile(f.Path("ids.bin")), "material ids"));
  EXPECT_TRUE(SameBytes(*locColors, f.ReadFile(f.Path("colors.bin")), "particle colours"));
}

TEST(PropertyMaps, PartialUpdatesLandWhereTheirSplitsAre)
{
  GroundMapsFixture f;
  const std::string r = f.myDriver.myFixture.myDir.Path() + "/";
  // One layer of specularity 1 under a full mask makes fresh texels 255, while the stored map
  // holds 77 throughout. The two values tell what an update wrote from what it kept.
  ASSERT_TRUE(f.Start("\tmyLayers\n\t{\n\t\tmyTop\n\t\t{\n\t\t\tmyEnabledFlag TRUE\n\t\t\tmyGeneratedMask " + r +
                        "masks/full.tga\n\t\t\tmySurface\n\t\t\t{\n\t\t\t\tmySpecularity 1\n\t\t\t\tmyMaterialID ROCK\n"
                        "\t\t\t}\n\t\t}\n\t}\n",
                      "\tmyGroundSpecWeightMap " + r + "masks/stored.tga\n"));
  f.Filled("masks/full.tga", 8, 512, 255);
  f.Filled("masks/stored.tga", 8, 512, 77);
  struct Row
  {
    SplitRect myRect;
    unsigned myX, myY, myWidth, myHeight;
  };
  // Both axes are mirrored and a split is 512 / 8 = 64 texels. For {2, 6, 5, 1}: x = (8 - 5) * 64
  // = 192, y = (8 - 6) * 64 = 128, width (5 - 2) * 64 = 192, height (6 - 1) * 64 = 320.
  const Row locRows[] = {
    {{7, 8, 8, 7}, 0, 0, 64, 64},      // the corner split
    {{0, 8, 1, 7}, 448, 0, 64, 64},    // the far column
    {{2, 6, 5, 1}, 192, 128, 192, 320},
    {{0, 8, 8, 0}, 0, 0, 512, 512},    // the whole map
  };
  for (const Row& row : locRows)
  {
    SCOPED_TRACE(row.myX);
    // Each update starts again from the stored map, so the rows do not build on each other.
    GroundImage locMap(ZavedPropertyMapsMaker::UpdateSpecularityWeightMap(row.myRect));
    ASSERT_TRUE(locMap);
    ASSERT_EQ(locMap->GetWidth(), 512u);
    // The box starts inverted: if no texel is 255, the minimum stays at 512 and the checks below
    // fail. The upper bounds are one past the last texel, so the differences are plain widths and
    // heights.
    unsigned locX0 = 512, locY0 = 512, locX1 = 0, locY1 = 0, locOthers = 0;
    for (unsigned y = 0; y < 512; ++y)
      for (unsigned x = 0; x < 512; ++x)
      {
        // A value other than 255 and 77, such as a blend of the two at an edge, is counted in
        // locOthers.
        const unsigned char v = locMap->GetPixelByte(x, y);
        if (v == 255)
        {
          locX0 = std::min(locX0, x), locY0 = std::min(locY0, y);
          locX1 = std::max(locX1, x + 1), locY1 = std::max(locY1, y + 1);
        }
        else
          locOthers += v != 77;
      }
    EXPECT_EQ(locX0, row.myX);
    EXPECT_EQ(locY0, row.myY);
    EXPECT_EQ(locX1 - locX0, row.myWidth);
    EXPECT_EQ(locY1 - locY0, row.myHeight);
    EXPECT_EQ(locOthers, 0u);
  }
  // The hit-effect maps of a 513 map: {7, 8, 8, 7} is made at 64 x 64 and
  // copied in at (0, 0); the rest keeps the default material.
  KC_Image* locSpawn = nullptr;
  KC_Image* locTint = nullptr;
  ASSERT_TRUE(ZavedPropertyMapsMaker::UpdateHitEffectMaps(&locSpawn, &locTint, SplitRect{7, 8, 8, 7}));
  GroundImage locSpawnOwned(locSpawn), locTintOwned(locTint);
  ASSERT_EQ(locSpawn->GetWidth(), 513u);
  // The id fills the four bytes of a texel; memcpy reads it without assuming that the byte pointer
  // is aligned for a 32-bit value.
  auto locId = [&](unsigned x, unsigned y) {
    uint32_t v;
    memcpy(&v, locSpawn->GetPixel(x, y), 4);
    return v;
  };
  // (0, 0) and (63, 63) are opposite corners of the copied square; (64, 0) and (0, 64) are the
  // first texels past it on each axis.
  EXPECT_EQ(locId(0, 0), KC_Adler32Hash("ROCK"));
  EXPECT_EQ(locId(63, 63), KC_Adler32Hash("ROCK"));
  EXPECT_EQ(locId(64, 0), KC_Adler32Hash("GROUND_DEFAULT"));
  EXPECT_EQ(locId(0, 64), KC_Adler32Hash("GROUND_DEFAULT"));
}

TEST(PropertyMaps, EmptyOrOutsideRectanglesAreRefused)
{
  GroundMapsFixture f;
  ASSERT_TRUE(f.Start("", ""));
  // A valid rectangle has 0 <= left < right <= 8 and 0 <= bottom < top <= 8. Each row breaks one
  // of these conditions.
  const SplitRect locBad[] = {
    {3, 5, 3, 4},   // no width
    {0, 4, 8, 4},   // no height
    {0, 8, 9, 0},   // past the splits
    {-1, 8, 8, 0},  // before them
    {5, 8, 2, 0},   // right before left
  };
  for (const SplitRect& r : locBad)
  {
    // Packs the bounds into one number for the trace: {3, 5, 3, 4} shows as 3534.
    SCOPED_TRACE(r.left * 1000 + r.top * 100 + r.right * 10 + r.bottom);
    EXPECT_EQ(ZavedPropertyMapsMaker::MakeSpecularityWeightMap(r, 64, 64), nullptr);
    EXPECT_EQ(ZavedPropertyMapsMaker::UpdateSpecularityWeightMap(r), nullptr);
    // Both start as null and are not reset between the two calls, so the check after them shows
    // that neither refusal left an image behind.
    KC_Image* a = nullptr;
    KC_Image* b = nullptr;
    EXPECT_FALSE(ZavedPropertyMapsMaker::MakeMaterialMaps(r, &a, &b, 64, 64));
    EXPECT_FALSE(ZavedPropertyMapsMaker::MakeDetailMasks(&a, &b, &r, 64, 64));
    EXPECT_TRUE(a == nullptr && b == nullptr);
    KC_GrowingArray<KC_Image*> locProps(0, 1, false);
    EXPECT_FALSE(ZavedPropertyMapsMaker::MakeAutoPropMaps(r, &locProps, 64, 64));
    EXPECT_EQ(locProps.Count(), 0);
  }
  // A whole map of no texels is refused too.
  EXPECT_EQ(ZavedPropertyMapsMaker::MakeSpecularityWeightMap(ZavedPropertyMapsMaker::WHOLE_MAP, 0, 64), nullptr);
}

TEST(PropertyMaps, DetailTextureOpensOutsideWithMeansAt128)
{
  GroundMapsFixture f;
  const std::string r = f.myDriver.myFixture.myDir.Path() + "/";
  // Only textures 0 and 1 are given a source image; the script below looks for them in the red and
  // green channels of the result.
  ASSERT_TRUE(f.Start("\tmyBaseDetailTextures\n\t{\n\t\tmyDetail0\n\t\t{\n\t\t\tmyImageFile " + r +
                        "masks/d0.tga\n\t\t}\n\t\tmyDetail1\n\t\t{\n\t\t\tmyImageFile " + r + "masks/d1.tga\n\t\t}\n\t}\n",
                      ""));
  // Uniformly 200 (a float sum of the million bytes would make it 131), and
  // a source black on the left, white on the right.
  f.Filled("masks/d0.tga", 8, 1024, 200);
  GroundImage locHalves(KC_Image::CreateImage(8, 1024, 1024));
  // Half 0 and half 255 has a mean of 127.5, already next to 128, so the black and white survive
  // and show which side is which.
  for (unsigned y = 0; y < 1024; ++y)
    for (unsigned x = 0; x < 1024; ++x)
      locHalves->GetPixel(x, y)[0] = x < 512 ? 0 : 255;
  ASSERT_TRUE(locHalves->Save(f.Path("masks/d1.tga").c_str()));

  KC_Image* locImage = nullptr;
  KC_String locFile, locFormat, locMember;
  // Besides the picture, the call returns the file to save it under, the format option for saving
  // and the name of the member that goes with it.
  ASSERT_TRUE(ZavedPropertyMapsMaker::MakeDetailTexture(1, &locImage, &locFile, &locFormat, &locMember));
  GroundImage locOwned(locImage);
  EXPECT_EQ(locFormat, "-24 u888");
  EXPECT_EQ(locMember, "myDetailTextureFile");
  EXPECT_TRUE(strstr(locFile.GetString(), "/DetailTexture.dds") != nullptr) << locFile.GetString();
  const char* locOptions[] = {locFormat.GetString(), nullptr};
  ASSERT_TRUE(locImage->Save(f.Path("temp/content/DetailTexture.dds").c_str(), 24, -1, -1, locOptions));
  // Each channel must average 128 within 1. The uniform 200 becomes 128 throughout red, while
  // green is white at the left edge and black at the right: the source is mirrored in x, as the
  // masks are.
  ASSERT_EQ(f.RunModel(R"(import sys
import numpy as np
from PIL import Image
im = Image.open(sys.argv[1])
a = np.asarray(im.convert('RGB'), dtype=np.float64)
assert im.size == (1024, 1024), im.size
for c in range(3):
    assert abs(a[:, :, c].mean() - 128) <= 1, (c, a[:, :, c].mean())
assert a[0, 0, 1] == 255 and a[0, 1023, 1] == 0, (a[0, 0, 1], a[0, 1023, 1])
assert (a[:, :, 0] == 128).all()
)",
                       "'" + f.Path("temp/content/DetailTexture.dds") + "'"),
            "");

  // A base detail texture that does not exist ends the operation with a problem.
  std::filesystem::remove(f.Path("masks/d0.tga"));
  // Earlier problems are cleared, so the one looked for below must come from the next call.
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  KC_Image* a = nullptr;
  KC_Image* b = nullptr;
  KC_Image* c = nullptr;
  EXPECT_FALSE(ZavedPropertyMapsMaker::MakeDetailTextures(&a, &b, &c));
  // One missing source fails the whole set: all three pointers stay null, although d1.tga is still
  // there.
  EXPECT_TRUE(a == nullptr && b == nullptr && c == nullptr);
  EXPECT_TRUE(f.myDriver.HasProblem(58, 41));
}
