// The detail texture edit tool: painting one layer pushes the others down,
// the combined high-end maps it writes always weigh 255 in all (checked by an
// independent model), the low-end combination, and override saves that fail.
#include "detailtextureedittool.h"

#include "../../groundmaps/groundmaps_fixture.h"
#include "zavedproblemhandler.h"

namespace
{
  // Only masks 2 and 3 are named here. The first test still expects mask index 0 to exist once the
  // tool is selected, so a mask without a member must be there to paint on too.
  const char* locMembers = "\tmyOverrideHighendDetailMask2 masks/override2.tga\n"
                           "\tmyOverrideHighendDetailMask3 masks/override3.tga\n";

  // Overrides of 100 for layer 3 (mask 2 file byte 1) and layer 5 (mask 3
  // file byte 0) at the pixels (512, 512) and (900, 100).
  void WriteOverrides(GroundMapsFixture& f)
  {
    // Call this after Start, which sets up the paths, and before ToolSelected, so that the tool
    // finds these files when it loads its masks.
    GroundImage locMask2(KC_Image::CreateImage(32, 1024, 1024));
    GroundImage locMask3(KC_Image::CreateImage(32, 1024, 1024));
    locMask2->Fill(0);
    locMask3->Fill(0);
    for (unsigned locXY : {512u, 900u})
    {
      // The x value also picks the y: 512 goes with 512 and 900 with 100. The first point lies
      // under the stroke, the second about 566 pixels away from it.
      const unsigned y = locXY == 512 ? 512 : 100;
      locMask2->GetPixel(locXY, y)[1] = 100;
      locMask3->GetPixel(locXY, y)[0] = 100;
    }
    // A failed ASSERT leaves only this helper and the calling test runs on; the checks for 100
    // after ToolSelected then catch the missing override.
    ASSERT_TRUE(locMask2->Save(f.Path("masks/override2.tga").c_str()));
    ASSERT_TRUE(locMask3->Save(f.Path("masks/override3.tga").c_str()));
  }

  int Channel(const DetailTextureEditTool& aTool, int aLayer, unsigned anX, unsigned aY)
  {
    // The tool itself says which mask and which byte of a pixel hold a layer, so the tests can
    // name layers without knowing the layout.
    int locImage, locChannel;
    DetailTextureEditTool::GetLayerChannel(aLayer, locImage, locChannel);
    return aTool.GetOverrideMask(locImage)->GetPixel(anX, aY)[locChannel];
  }
}

TEST(DetailTextureEditTool, PaintingLayerZeroAtFullWeightZeroesTheOthersAndMapsSumTo255)
{
  GroundMapsFixture f;
  ASSERT_TRUE(f.Start(locMembers, ""));
  WriteOverrides(f);
  DetailTextureEditTool locTool(nullptr, nullptr, nullptr);
  locTool.ToolSelected();
  ASSERT_TRUE(locTool.GetOverrideMask(0));
  // Both layers must start above zero, or the zeros expected after the stroke would prove nothing.
  EXPECT_EQ(Channel(locTool, 3, 512, 512), 100);
  EXPECT_EQ(Channel(locTool, 5, 512, 512), 100);
  locTool.SelectLayer(0);
  // World (768, 768) is detail-map pixel (512, 512).
  locTool.ApplyStroke(KC_Vector3f(768.0f, 0.0f, 768.0f), false);
  EXPECT_EQ(Channel(locTool, 0, 512, 512), 255);
  for (int l = 1; l < DetailTextureEditTool::NUM_LAYERS; ++l)
    EXPECT_EQ(Channel(locTool, l, 512, 512), 0) << "layer " << l;
  EXPECT_EQ(Channel(locTool, 3, 900, 100), 100) << "away from the brush nothing moves";
  EXPECT_EQ(locTool.GetSumImage()->GetPixelByte(512, 512), 255);
  // Deselecting has to come before the file checks: SaveDetailMaps is not called here, and the
  // last test shows that a stroke alone leaves the override member unchanged.
  locTool.ToolDeselected();

  // The combined map's path is kept in the map data, the override's path in the metadata, where it
  // replaces masks/override2.tga.
  VelmType* locData = f.myWorld.myMapData;
  const std::string locMap1 = locData->FindMember("myHighendDetailMapFile1")->GetValue();
  EXPECT_EQ(locMap1, "temp/content/DetailMap1_HighEnd.tga");
  EXPECT_EQ(std::string(f.myWorld.myMetadata->FindMember("myOverrideHighendDetailMask2")->GetValue()),
            "temp/content/DetailMap2_highend_override.tga");
  // Outside: the ten weights of every pixel sum to 255 (mask 2's first file
  // byte, its alpha here, is the specularity and no weight); the painted
  // pixel is all layer 0; the override of layer 3 fell to 0 there.
  ASSERT_EQ(f.RunModel(R"(import sys
import numpy as np
from PIL import Image
root = sys.argv[1] + 'temp/content/'
def load(name, mode):
    im = Image.open(root + name)
    assert im.size == (1024, 1024), (name, im.size)
    return np.asarray(im.convert(mode), dtype=np.int32)
m1 = load('DetailMap1_HighEnd.tga', 'RGB')
m2 = load('DetailMap2_HighEnd.tga', 'RGBA')
m3 = load('DetailMap3_HighEnd.tga', 'RGBA')
total = m1.sum(axis=2) + m2[:, :, :3].sum(axis=2) + m3.sum(axis=2)
assert (total == 255).all(), (total.min(), total.max(), np.argwhere(total != 255)[:3])
assert m1[512, 512, 0] == 255 and m1[512, 512, 1:].sum() == 0, m1[512, 512]
o2 = load('DetailMap2_highend_override.tga', 'RGBA')
o3 = load('DetailMap3_highend_override.tga', 'RGBA')
assert o2[512, 512, 0] == 0 and o2[100, 900, 0] == 100, (o2[512, 512], o2[100, 900])
assert o3[512, 512, 3] == 0 and o3[100, 900, 3] == 100, (o3[512, 512], o3[100, 900])
)",
                       "'" + f.myRoot + "'"),
            "");
}

TEST(DetailTextureEditTool, CombinationsWeighAsTheyShould)
{
  struct Row
  {
    int myOverrideSum;  // spread over layers 0 and 4
    int myGenerated;    // every generated channel
  };
  // In turn: no override, an override that fills the pixel, a partial one (100 plus ten times 30
  // is 400, so weights must shrink), and nothing at all, where the sum must be 255 although there
  // is no weight to scale.
  const Row locRows[] = {{0, 20}, {255, 20}, {100, 30}, {0, 0}};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myOverrideSum);
    GroundImage g[3], o[3], res[3];
    for (int i = 0; i < 3; ++i)
    {
      g[i].reset(KC_Image::CreateImage(32, 4, 4));
      o[i].reset(KC_Image::CreateImage(32, 4, 4));
      res[i].reset(KC_Image::CreateImage(32, 4, 4));
      g[i]->Fill((unsigned char)r.myGenerated);
      o[i]->Fill(0);
      res[i]->Fill(0);
    }
    o[0]->GetPixel(1, 1)[2] = (unsigned char)(r.myOverrideSum / 2);
    // Taking the remainder keeps odd sums whole: 255 is split into 127 and 128.
    o[1]->GetPixel(1, 1)[1] = (unsigned char)(r.myOverrideSum - r.myOverrideSum / 2);
    DetailTextureEditTool::CombineHighend({g[0].get(), g[1].get(), g[2].get()}, {o[0].get(), o[1].get(), o[2].get()},
                                          {res[0].get(), res[1].get(), res[2].get()}, 0, 0, 4, 4);
    // Three weights come from each of the first two images and four from the third, as in the
    // Python model above. Byte 3 of the first two is left out of the sum.
    const int locTen[10][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    int s = 0;
    for (const auto& c : locTen)
      s += res[c[0]]->GetPixel(1, 1)[c[1]];
    EXPECT_EQ(s, 255);
    if (r.myOverrideSum == 255)
    {
      EXPECT_EQ(res[0]->GetPixel(1, 1)[2], r.myOverrideSum / 2) << "a full override is the override";
    }
    if (r.myOverrideSum == 0 && r.myGenerated == 20)
    {
      // Ten generated weights of 20 make only 200. The missing 55 must go to other channels, not
      // be spread by scaling them all, which would lift this one to about 25.
      EXPECT_EQ(res[0]->GetPixel(1, 1)[0], 20) << "no override keeps the generated weight";
    }
  }
}

TEST(DetailTextureEditTool, TheLowEndCombinationNeverPassesFull)
{
  // The low end has five weights: four bytes of the 32-bit image and the single byte of the 8-bit
  // one.
  GroundImage g1(KC_Image::CreateImage(32, 4, 4)), g2(KC_Image::CreateImage(8, 4, 4));
  GroundImage o1(KC_Image::CreateImage(24, 4, 4)), o2(KC_Image::CreateImage(32, 4, 4));
  GroundImage r1(KC_Image::CreateImage(32, 4, 4)), r2(KC_Image::CreateImage(8, 4, 4));
  g1->Fill(200);
  g2->Fill(200);
  o1->Fill(0);
  o2->Fill(0);
  o1->GetPixel(1, 1)[0] = 100;
  DetailTextureEditTool::CombineLowend({g1.get(), g2.get()}, {o1.get(), o2.get()}, {r1.get(), r2.get()}, 0, 0, 4, 4);
  for (unsigned y = 0; y < 4; ++y)
    for (unsigned x = 0; x < 4; ++x)
    {
      const unsigned char* p = r1->GetPixel(x, y);
      const int s = p[0] + p[1] + p[2] + p[3] + r2->GetPixelByte(x, y);
      EXPECT_LE(s, 255) << x << ", " << y;
      // Rounding down can cost each of the five weights just under 1, hence the small allowance
      // below 255.
      EXPECT_GE(s, 250) << x << ", " << y;
    }
  // The overridden channel keeps the larger share: 221 of 705 before scaling.
  EXPECT_EQ(r1->GetPixel(1, 1)[0], 79);
  // The override of 100 leaves 155 of 255 for the generated weights, so each 200 becomes 121. The
  // overridden channel is 121 + 100 = 221 and the total 221 + 4 * 121 = 705. Scaled to 255, 221
  // gives 79 and 121 gives 43.
  EXPECT_EQ(r1->GetPixel(1, 1)[1], 43);
  // Without an override the five weights of 200 make 1000, and 200 * 255 / 1000 is 51.
  EXPECT_NEAR(r1->GetPixel(0, 0)[0], 51, 1);
}

TEST(DetailTextureEditTool, AFailedOverrideSaveIsReported)
{
  GroundMapsFixture f;
  ASSERT_TRUE(f.Start(locMembers, ""));
  WriteOverrides(f);
  DetailTextureEditTool locTool(nullptr, nullptr, nullptr);
  locTool.ToolSelected();
  locTool.ApplyStroke(KC_Vector3f(100.0f, 0.0f, 100.0f), false);
  std::filesystem::remove_all(f.Path("temp/content"));
  // A plain file under the folder's name makes the save fail even if the tool tries to create the
  // folder again.
  std::ofstream(f.Path("temp/content")) << "not a folder";
  // Cleared just before the save, so that the problem found below can only come from it.
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(locTool.SaveDetailMaps());
  EXPECT_TRUE(f.myDriver.HasProblem(51, 85));
  EXPECT_EQ(std::string(f.myWorld.myMetadata->FindMember("myOverrideHighendDetailMask2")->GetValue()),
            "masks/override2.tga")
    << "a member keeps naming its old file";
  // Nothing painted is lost: with the folder back the same images save.
  std::filesystem::remove(f.Path("temp/content"));
  // The plain file has to be removed first, since a folder cannot be created while a file holds
  // its name.
  std::filesystem::create_directories(f.Path("temp/content"));
  EXPECT_TRUE(locTool.SaveDetailMaps());
}
