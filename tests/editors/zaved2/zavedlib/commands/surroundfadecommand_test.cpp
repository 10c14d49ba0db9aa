// The surround fade's image operations against numpy models (mask blends,
// mask maxima, fades to a colour), its detail weights and tile resolutions
// as tables, and a whole run on a small map: two tiles present, the rest
// missing, written and reported, and the same again on a second run.
#include "surroundfadecommand.h"

#include "kc_image.h"
#include "zav_testutil.h"
#include "zaved_commanddriver.h"
#include "zaved_fakeworld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace
{
  typedef std::unique_ptr<KC_Image> ImagePtr;

  ImagePtr Random(int aBitDepth, unsigned aWidth, unsigned aHeight, std::mt19937& aRandom, bool aSparseFlag = false)
  {
    ImagePtr locImage(KC_Image::CreateImage(aBitDepth, aWidth, aHeight));
    for (int i = 0; i < locImage->GetDataSize(); ++i)
    {
      const unsigned v = aRandom() & 0xFF;
      // A sparse mask is mostly 0, so both branches of the blend are met.
      locImage->GetData()[i] = uint8_t(aSparseFlag && (v & 1) ? 0 : v);
    }
    return locImage;
  }

  void Dump(const KC_Image& anImage, const std::string& aPath)
  {
    std::ofstream(aPath, std::ios::binary).write(reinterpret_cast<const char*>(anImage.GetData()), anImage.GetDataSize());
  }

  std::string Python(const std::string& aFolder, const std::string& aScript)
  {
    std::ofstream(aFolder + "/check.py") << "import numpy as np\n" << aScript;
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 " + aFolder + "/check.py 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }
}

TEST(SurroundFadeImages, BlendsAndFadesMatchNumpy)
{
  ZavTempDir locDir;
  const std::string d = locDir.Path();
  std::mt19937 locRandom(204);
  struct Row
  {
    int myBitDepth;
    bool myWriteMaskFlag;
  };
  const Row locRows[] = {{24, false}, {32, false}, {8, true}, {24, true}};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(std::to_string(r.myBitDepth) + (r.myWriteMaskFlag ? " with mask" : ""));
    // Mask and source of the destination's size: each is sampled at the
    // pixel itself.
    ImagePtr locDest = Random(r.myBitDepth, 37, 23, locRandom);
    ImagePtr locSource = Random(r.myBitDepth, 37, 23, locRandom);
    ImagePtr locMask = Random(8, 37, 23, locRandom, true);
    Dump(*locDest, d + "/d.bin");
    Dump(*locSource, d + "/s.bin");
    Dump(*locMask, d + "/m.bin");
    SurroundFadeCommand::BlendWithMask(*locDest, *locSource, *locMask, r.myWriteMaskFlag);
    Dump(*locDest, d + "/out.bin");
    const int c = r.myBitDepth / 8;
    const std::string locOut = Python(
      d, "c = " + std::to_string(c) + "\n"
         "dd = np.fromfile('" + d + "/d.bin', np.uint8).reshape(23, 37, c).astype(np.int64)\n"
         "s = np.fromfile('" + d + "/s.bin', np.uint8).reshape(23, 37, c).astype(np.int64)\n"
         "m = np.fromfile('" + d + "/m.bin', np.uint8).reshape(23, 37, 1).astype(np.int64)\n"
         "e = np.where(m > 0, (s * m + dd * (255 - m)) // 255, dd)\n" +
         (r.myWriteMaskFlag ? "e[:, :, 0] = np.where(m[:, :, 0] > 0, m[:, :, 0], e[:, :, 0])\n" : "") +
         "o = np.fromfile('" + d + "/out.bin', np.uint8).reshape(23, 37, c)\n"
         "print(int((o != e).sum()), int((m > 0).sum()) > 100)\n");
    EXPECT_EQ(locOut, "0 True\n");
  }

  // Fades of the first n x n pixels towards a colour, the mask n x n.
  ImagePtr locImage = Random(32, 40, 40, locRandom);
  ImagePtr locFade = Random(8, 40, 40, locRandom, true);
  Dump(*locImage, d + "/i.bin");
  Dump(*locFade, d + "/f.bin");
  const uint8_t locColour[4] = {0, 127, 0, 127};
  SurroundFadeCommand::FadeToColour(*locImage, 40, locColour, *locFade, nullptr);
  Dump(*locImage, d + "/o.bin");
  EXPECT_EQ(Python(d, "i = np.fromfile('" + d + "/i.bin', np.uint8).reshape(40, 40, 4).astype(np.int64)\n"
                      "f = np.fromfile('" + d + "/f.bin', np.uint8).reshape(40, 40, 1).astype(np.int64)\n"
                      "col = np.array([0, 127, 0, 127]).reshape(1, 1, 4)\n"
                      "e = np.where(f > 0, (col * f + i * (255 - f)) // 255, i)\n"
                      "o = np.fromfile('" + d + "/o.bin', np.uint8).reshape(40, 40, 4)\n"
                      "print(int((o != e).sum()))\n"),
            "0\n");

  // The larger of two masks, pixel by pixel.
  ImagePtr a = Random(8, 9, 7, locRandom);
  ImagePtr b = Random(8, 9, 7, locRandom);
  ImagePtr locBefore(KC_Image::CreateImage(*a));
  SurroundFadeCommand::MaxOfMasks(*a, *b);
  for (int i = 0; i < a->GetDataSize(); ++i)
    ASSERT_EQ(a->GetData()[i], std::max(locBefore->GetData()[i], b->GetData()[i])) << i;

  // A uniform mask of another size blends every pixel by its value; the
  // sampler truncates, so between the mask's pixels it may read one less.
  ImagePtr locGrey(KC_Image::CreateImage(24, 16, 16));
  locGrey->Fill(100);
  ImagePtr locWhite(KC_Image::CreateImage(24, 4, 4));
  locWhite->Fill(255);
  ImagePtr locHalf(KC_Image::CreateImage(8, 3, 5));
  locHalf->Fill(51);
  SurroundFadeCommand::BlendWithMask(*locGrey, *locWhite, *locHalf, false);
  const int locFull = (255 * 51 + 100 * 204) / 255;
  const int locLess = (255 * 50 + 100 * 205) / 255;
  for (int i = 0; i < locGrey->GetDataSize(); ++i)
    ASSERT_TRUE(locGrey->GetData()[i] == locFull || locGrey->GetData()[i] == locLess) << i;
  // The corners fall on the mask's corners.
  for (unsigned locCorner : {0u, 15u})
  {
    EXPECT_EQ(locGrey->GetPixel(locCorner, 0)[0], locFull);
    EXPECT_EQ(locGrey->GetPixel(0, locCorner)[2], locFull);
  }
}

TEST(SurroundFadeRules, DetailWeightsAndTileResolutions)
{
  ZavTempDir locDir;
  ZavedFacadeFixture::Write(locDir.File("t.velmtype"), R"(CLASS Detail
{
	TEXT myUseInSurrMeshFlag "FALSE"
	FILE myImageFile
}

SCRIPTCLASS Details
{
	Detail
}

CLASS Tile
{
	NUMBER myMaxResolution 0
}

CLASS Tiles
{
	Tile myTile0
	Tile myTile1
	Tile myTile2
	Tile myTile9
}
)");
  ZavedFacadeFixture::Write(locDir.File("t.velm"), "INCLUDE " + locDir.File("t.velmtype") + R"(

Details twoUsed
{
	Detail d0
	{
		myUseInSurrMeshFlag "TRUE"
		myImageFile a.tga
	}
	Detail d1
	{
		myImageFile b.tga
	}
	Detail d2
	{
		myUseInSurrMeshFlag "1"
		myImageFile c.tga
	}
	Detail d3
	{
	}
	Detail d4
	{
	}
}

Details emptyImage
{
	Detail d0
	{
		myUseInSurrMeshFlag "TRUE"
		myImageFile <empty>
	}
	Detail d1
	{
		myUseInSurrMeshFlag "TRUE"
		myImageFile c.tga
	}
}

Tiles tiles
{
	myTile0
	{
		myMaxResolution 512
	}
	myTile1
	{
		myMaxResolution 4096
	}
	myTile2
	{
		myMaxResolution 2048
	}
}
)");
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, locDir.File("t.velm").c_str(), &locTypes, nullptr));
  struct WeightRow
  {
    const char* myList;
    int myWeights[5];
  };
  const WeightRow locWeights[] = {
    // Textures 0 and 2 in the surround mesh: 127 each, so low-end map 1
    // fades towards {w3, w0, w1, w2} = {0, 127, 0, 127}.
    {"twoUsed", {127, 0, 127, 0, 0}},
    // A flagged texture without an image is not counted but keeps its share.
    {"emptyImage", {255, 255, 0, 0, 0}},
    {"none", {0, 0, 0, 0, 0}},
  };
  for (const WeightRow& r : locWeights)
  {
    SCOPED_TRACE(r.myList);
    int w[5];
    SurroundFadeCommand::GetDetailWeights(locSpace.FindInstance(r.myList, true), w);
    EXPECT_EQ(std::vector<int>(w, w + 5), std::vector<int>(r.myWeights, r.myWeights + 5));
  }
  VelmType* locTiles = locSpace.FindInstance("tiles", true);
  struct TileRow
  {
    int myX, myY, myResolution;
  };
  const TileRow locTileRows[] = {
    {0, 0, 512}, {1, 0, 1024},  // 4096 is not a tile size
    {2, 0, 2048}, {1, 1, 1024},  // tile 9 has none
    {3, 0, 1024},                // no such tile member
    {7, 8, 1024},                // beyond the 64 tiles
  };
  for (const TileRow& r : locTileRows)
    EXPECT_EQ(SurroundFadeCommand::GetTileMaxResolution(locTiles, r.myX, r.myY), r.myResolution)
      << r.myX << ", " << r.myY;
}

TEST(SurroundFade, ARunWritesTheTilesItHasAndReportsTheRest)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  ZavedFakeWorld locWorld;
  // The map's 64 tiles: tile 0 at 512, tile 1 (its right neighbour) at 1024.
  std::string locTypes = "CLASS Tile\n{\n\tNUMBER myIsTileWithSubTilesFlag 0\n\tFILE myTexture0\n\tFILE myTexture1\n"
                         "\tFILE myTexture2\n\tFILE myTexture3\n\tNUMBER myMaxResolution 1024\n}\n\nCLASS Tiles\n{\n";
  for (int i = 0; i < 64; ++i)
    locTypes += "\tTile myTile" + std::to_string(i) + "\n";
  locTypes += "}\n\nCLASS MapData\n{\n\tTiles myMapTiles\n\tFILE myDetailMapFile\n\tFILE myDetailMapFile2\n"
              "\tFILE myHighendDetailMapFile1\n\tFILE myHighendDetailMapFile2\n\tFILE myHighendDetailMapFile3\n}\n\n"
              "CLASS Metadata\n{\n\tTEXT myNonOverriddenDetailMask1 \"\"\n}\n";
  std::string locTiles;
  for (int i = 0; i < 64; ++i)
    locTiles += "\t\tmyTile" + std::to_string(i) + "\n\t\t{\n\t\t\tmyTexture0 textures/tile" + std::to_string(i) +
                ".dds\n" + (i == 0 ? "\t\t\tmyMaxResolution 512\n" : "") + "\t\t}\n";
  ASSERT_TRUE(d.Compile("surround", locTypes,
                        "MapData myMapData\n{\n\tmyMapTiles\n\t{\n" + locTiles + "\t}\n}\n\nMetadata myMetadata\n{\n}\n"));
  locWorld.myMapData = d.Find("myMapData");
  locWorld.myMetadata = d.Find("myMetadata");
  ZavedFacade* f = ZavedFacade::GetInstance();
  const std::string locRoot = d.myFixture.myDir.Path() + "/";
  const std::string locUnfaded = locRoot + f->GetMapsFolder().GetString() + "/" + f->GetMapName().GetString() +
                                 "/metadata/SurroundFader/";
  std::filesystem::create_directories(locUnfaded);
  std::filesystem::create_directories(locRoot + "editordata/zaved/fademaps");
  std::mt19937 locRandom(8);
  for (int i = 0; i < 2; ++i)
  {
    ImagePtr locTile = Random(24, i == 0 ? 512 : 1024, i == 0 ? 512 : 1024, locRandom);
    ASSERT_TRUE(locTile->Save((locUnfaded + "tile" + std::to_string(i) + ".tga").c_str()));
  }
  for (const char* locName : {"fademapbordertop", "fademapborderleft", "fademapbordertopleft"})
  {
    ImagePtr locMap = Random(8, 64, 64, locRandom);
    ASSERT_TRUE(locMap->Save((locRoot + "editordata/zaved/fademaps/" + locName + ".tga").c_str()));
  }

  std::string locFirstRun;
  for (int locRun = 0; locRun < 2; ++locRun)
  {
    SCOPED_TRACE(locRun);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    d.myEvents.myEvents.clear();
    EXPECT_FALSE(d.Run(28));
    // The two present tiles are written and named; the others stay.
    std::string locNames;
    for (int i = 0; i < 3; ++i)
    {
      KC_String locMember;
      locMember.Format("myMapTiles.myTile%d.myTexture0", i);
      locNames += ZavedFakeWorld::Text(locWorld.myMapData, locMember) + ";";
    }
    EXPECT_EQ(locNames, "temp/content/tile0.dds;temp/content/tile1.dds;textures/tile2.dds;");
    EXPECT_TRUE(std::filesystem::exists(locRoot + "temp/content/tile0.dds"));
    EXPECT_TRUE(std::filesystem::exists(locRoot + "temp/content/tile1.dds"));
    // The detail maps, from zero-filled replacements.
    EXPECT_EQ(ZavedFakeWorld::Text(locWorld.myMapData, "myDetailMapFile"), "temp/content/DetailMap.tga");
    EXPECT_EQ(ZavedFakeWorld::Text(locWorld.myMapData, "myHighendDetailMapFile3"), "temp/content/DetailMap3_HighEnd.tga");
    EXPECT_TRUE(std::filesystem::exists(locRoot + "temp/content/DetailMap2.tga"));
    // Reloaded, and both warnings shown.
    ASSERT_EQ(locWorld.myTileReloads.size(), size_t(locRun + 1));
    EXPECT_EQ(locWorld.myTileReloads.back(), std::vector<int>({0, 0, 8, 8}));
    EXPECT_EQ(locWorld.myMapTextureReloads, locRun + 1);
    EXPECT_TRUE(d.HasProblem(70, 110));
    EXPECT_TRUE(d.HasProblem(70, 111));
    EXPECT_EQ(d.myEvents.Count(ZE_START_PROGRESS), 1);
    EXPECT_EQ(d.myEvents.Count(ZE_STOP_PROGRESS), 1);
    // Every run starts from the unfaded copies: the same tile file again.
    std::ifstream locIn(locRoot + "temp/content/tile1.dds", std::ios::binary);
    const std::string locBytes((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
    if (locRun == 0)
      locFirstRun = locBytes;
    else
      EXPECT_TRUE(locBytes == locFirstRun);
  }
}
