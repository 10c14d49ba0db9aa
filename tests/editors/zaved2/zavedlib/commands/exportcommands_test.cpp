// The export commands on the headless editor with a small world: the forest
// mask against a numpy model of its cones, threshold and erosions; the
// pathfinding map of a world without trees as the inverse of its parts, and
// with a forest; the failures that stop it; the cube map's member.
#include "exportcommands.h"

#include "kc_image.h"
#include "zav_testutil.h"
#include "zaved_commanddriver.h"
#include "zaved_fakeworld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
  typedef ExportPathfindingMapsCommand::ForestTree Tree;

  ExportPathfindingMapsCommand* Export(ZavedCommandDriver& d)
  {
    return static_cast<ExportPathfindingMapsCommand*>(d.Manager()->GetCommand(20));
  }

  int ForestCells(const ExportPathfindingMapsCommand* aCommand)
  {
    int n = 0;
    for (int i = 0; i < ExportPathfindingMapsCommand::GRID_CELLS; ++i)
      n += aCommand->GetForestMask()[i] != 0;
    return n;
  }

  std::string RunPython(const std::string& aFolder, const std::string& aScript)
  {
    const std::string locPath = aFolder + "/check.py";
    std::ofstream(locPath) << aScript;
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 " + locPath + " 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }

  // The forest rule in numpy, float32 as the editor sums it.
  const char* const locForestModel = R"(
import numpy as np
def forest(trees):
    d = np.zeros((512, 512), np.float32)
    for x, z, r in trees:
        x, z, r = np.float32(x), np.float32(z), np.float32(r)
        i0 = max(int((z - r) / np.float32(3)), 0); i1 = min(int((z + r) / np.float32(3)) + 1, 511)
        k0 = max(int((x - r) / np.float32(3)), 0); k1 = min(int((x + r) / np.float32(3)) + 1, 511)
        for i in range(i0, i1 + 1):
            for k in range(k0, k1 + 1):
                dx = x - (np.float32(3) * np.float32(k) + np.float32(1.5))
                dz = z - (np.float32(3) * np.float32(i) + np.float32(1.5))
                e = np.sqrt(dx * dx + dz * dz, dtype=np.float32)
                if e < r:
                    d[i, k] = d[i, k] + (np.float32(1) - e / r) * np.float32(0.47)
    m = np.where(d >= np.float32(1.2), 255, 0).astype(np.uint8).reshape(-1)
    for _ in range(3):
        c = m.copy()
        idx = np.arange(513, 512 * 511 - 1)
        keep = np.ones(idx.size, bool)
        for o in (-513, -512, -511, -1, 1, 511, 512, 513):
            keep &= c[idx + o] != 0
        m[idx[~keep]] = 0
    return m
)";
}

TEST(ExportPathfindingMaps, TheForestMaskMatchesANumpyModel)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  ExportPathfindingMapsCommand* c = Export(d);
  ASSERT_NE(c, nullptr);
  // Clustered trees at random (fixed seed), some over the map's edges.
  std::mt19937 locRandom(31);
  std::uniform_real_distribution<float> locCentre(-20.0f, 1556.0f);
  std::normal_distribution<float> locSpread(0.0f, 15.0f);
  std::uniform_real_distribution<float> locRadius(20.0f, 80.0f);
  std::vector<Tree> locTrees;
  for (int g = 0; g < 25; ++g)
  {
    const float cx = locCentre(locRandom);
    const float cz = locCentre(locRandom);
    for (int t = 0; t < 12; ++t)
      locTrees.push_back(Tree{cx + locSpread(locRandom), cz + locSpread(locRandom), locRadius(locRandom)});
  }
  ASSERT_TRUE(c->ComputeForestMask(locTrees.data(), int(locTrees.size())));
  ASSERT_GT(ForestCells(c), 100);
  const std::string locFolder = d.myFixture.myDir.Path();
  {
    std::ofstream locOut(locFolder + "/mask.bin", std::ios::binary);
    locOut.write(reinterpret_cast<const char*>(c->GetForestMask()), ExportPathfindingMapsCommand::GRID_CELLS);
    std::ofstream locList(locFolder + "/trees.txt");
    char locLine[128];
    for (const Tree& t : locTrees)
    {
      snprintf(locLine, sizeof(locLine), "%.9g %.9g %.9g\n", double(t.myX), double(t.myZ), double(t.myRadius));
      locList << locLine;
    }
  }
  const std::string locOut = RunPython(locFolder, std::string(locForestModel) +
                                                    "trees = [tuple(map(float, l.split())) for l in open('" + locFolder +
                                                    "/trees.txt')]\n"
                                                    "m = forest(trees)\n"
                                                    "e = np.fromfile('" + locFolder + "/mask.bin', np.uint8)\n"
                                                    "print(int((m != e).sum()), int((m != 0).sum()))\n");
  EXPECT_EQ(locOut.substr(0, 2), "0 ") << locOut;
}

TEST(ExportPathfindingMaps, ForestNeedsOverlappingTreesAndSurvivesOnlyWhenWide)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  ExportPathfindingMapsCommand* c = Export(d);
  struct Row
  {
    const char* myCase;
    std::vector<Tree> myTrees;
    bool myForestFlag;
  };
  std::vector<Tree> locWide;
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 6; ++k)
      locWide.push_back(Tree{600.0f + 6.0f * float(k), 600.0f + 6.0f * float(i), 40.0f});
  const Row locRows[] = {
    // One cone peaks at 0.47.
    {"one tree", {{750, 750, 50}}, false},
    // Two reach at most 0.94.
    {"two trees on one spot", {{750, 750, 50}, {750, 750, 50}}, false},
    // Three on one spot pass 1.2 near the centre, but the patch is narrower
    // than seven cells and the erosions take it.
    {"three small trees", {{750, 750, 40}, {750, 750, 40}, {750, 750, 40}}, false},
    // Three big ones make a patch wide enough to survive.
    {"three big trees", {{750, 750, 200}, {750, 750, 200}, {750, 750, 200}}, true},
    {"a wide grove", locWide, true},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    ASSERT_TRUE(c->ComputeForestMask(r.myTrees.data(), int(r.myTrees.size())));
    EXPECT_EQ(ForestCells(c) > 0, r.myForestFlag);
  }
}

namespace
{
  // A world with a path map and top-down maps of the test's own.
  struct PathfindingWorld : public ZavedFakeWorld
  {
    PathfindingWorld()
    {
      myPathMap.assign(513 * 513, 0);
      // Passable everywhere but a blocked strip (0) in the path map's rows
      // 100 to 109.
      for (int y = 0; y < 513; ++y)
        for (int x = 0; x < 513; ++x)
          myPathMap[y * 513 + x] = (y >= 100 && y < 110) ? 0 : 200;
      myTopDownWriter = [](const char* aPath, bool aBuildingsFlag) {
        KC_Image* locImage = KC_Image::CreateImage(8, 512, 512);
        if (!locImage)
          return false;
        locImage->Fill(0);
        // Props cover columns 20 to 29, buildings 300 to 309 (in the image).
        const int locX = aBuildingsFlag ? 300 : 20;
        for (int y = 0; y < 512; ++y)
          for (int x = locX; x < locX + 10; ++x)
            locImage->GetData()[y * 512 + x] = 40;
        const bool locSaved = locImage->Save(aPath);
        delete locImage;
        return locSaved;
      };
    }
  };
}

TEST(ExportPathfindingMaps, WithoutTreesTheMapIsTheInverseOfItsParts)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  PathfindingWorld locWorld;
  d.myEvents.myEvents.clear();
  ASSERT_TRUE(d.Run(20));
  const std::string locTemp = d.myFixture.myDir.Path() + "/temp/content";
  ASSERT_EQ(locWorld.myTopDownMaps.size(), 2u);
  EXPECT_EQ(locWorld.myTopDownMaps[0], "temp/content/pathfinding_props_topdown.tga");
  EXPECT_EQ(locWorld.myTopDownMaps[1], "temp/content/pathfinding_buildings_topdown.tga");
  EXPECT_EQ(d.myEvents.Count(ZE_SHOW_MESSAGE_BOX), 0);
  {
    std::ofstream locOut(d.myFixture.myDir.Path() + "/pathmap.bin", std::ios::binary);
    locOut.write(reinterpret_cast<const char*>(locWorld.myPathMap.data()), 513 * 513);
  }
  // The model: top-downs loaded at 513 and mirrored, summed with the path
  // map, scaled to 512 by nearest pixel as the editor scales, inverted,
  // mirrored. Pillow reads the editor's file.
  const std::string locOut = RunPython(
    d.myFixture.myDir.Path(),
    "import numpy as np\nfrom PIL import Image\n"
    "t = '" + locTemp + "/'\n"
    "def load(n):\n"
    "    return np.asarray(Image.open(t + n).convert('L'), np.int32)\n"
    "out = load('completepathmap_deployzone.tga')\n"
    "props = load('pathfinding_props_topdown.tga')\n"
    "print(out.shape, props.shape)\n"
    "path = np.fromfile('" + d.myFixture.myDir.Path() + "/pathmap.bin', np.uint8).reshape(513, 513)\n"
    "# Rows of the path map's strip stay dark after the inversion (255 - 200 = 55 elsewhere).\n"
    "print(sorted(set(out[:, 256].tolist())))\n"
    "print(int(out[50, 25]), int(out[50, 305]), int(out[105, 256]))\n");
  // 512 x 512; passable ground 255 - 200 = 55, the blocked strip 255, the
  // props and buildings columns (mirrored twice, so back in place) 15.
  EXPECT_EQ(locOut, "(512, 512) (512, 512)\n[55, 255]\n15 15 255\n") << locOut;
}

TEST(ExportPathfindingMaps, FailuresStopTheProgressAndSaySo)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  struct Row
  {
    const char* myCase;
    bool myTopDownFlag;
    bool myPathMapFlag;
  };
  const Row locRows[] = {
    {"no top-down map", false, true},
    {"no path map", true, false},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    PathfindingWorld locWorld;
    if (!r.myTopDownFlag)
      locWorld.myTopDownWriter = nullptr;
    if (!r.myPathMapFlag)
      locWorld.myPathMap.clear();
    d.myEvents.myEvents.clear();
    EXPECT_FALSE(d.Run(20));
    EXPECT_EQ(d.myEvents.Count(ZE_STOP_PROGRESS), 1);
    EXPECT_EQ(d.myEvents.Count(ZE_SHOW_MESSAGE_BOX), 1);
    EXPECT_STREQ(ZavedFacade::GetInstance()->GetDispatcher()->GetMessageBoxText(),
                 "Failed to generate pathmap correctly");
  }
  // Without a world it reports the missing world.
  EXPECT_FALSE(d.Run(20));
  EXPECT_TRUE(d.HasProblem(6, 38));
}

TEST(ExportPathfindingMaps, ForestTreesComeFromTheirPropTypes)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  PathfindingWorld locWorld;
  ASSERT_TRUE(d.Compile("trees",
                        "CLASS PropType\n{\n\tTEXT myVisualModel \"\"\n\tNUMBER myCreatesForestFlag 0\n"
                        "\tDECIMAL mySpeedTreeRadius 0\n}\n\nCLASS ZavedPropInstance\n{\n\tDECIMAL myX 0\n\tDECIMAL myZ 0\n}\n",
                        "PropType oak\n{\n\tmyVisualModel trees/oak.spt\n\tmyCreatesForestFlag 1\n\tmySpeedTreeRadius 60\n}\n\n"
                        "PropType bush\n{\n\tmyVisualModel trees/bush.spt\n\tmyCreatesForestFlag 0\n\tmySpeedTreeRadius 60\n}\n\n"
                        "PropType rock\n{\n\tmyVisualModel props/rock.krb\n\tmyCreatesForestFlag 1\n\tmySpeedTreeRadius 60\n}\n\n"
                        "ZavedPropInstance t1\n{\n\tmyX 750\n\tmyZ 750\n}\n"));
  // Three trees on one spot, of radius 60 x 3 + 5 = 185: forest when oaks,
  // none when bushes or rocks.
  for (const char* locType : {"oak", "bush", "rock"})
  {
    SCOPED_TRACE(locType);
    locWorld.myCollections.clear();
    locWorld.myPropTypes.clear();
    for (int i = 0; i < 3; ++i)
      locWorld.myPropTypes[locWorld.Add(d.Find("t1"), 0)->myVelm->GetName()] = d.Find(locType);
    ASSERT_TRUE(d.Run(20));
    EXPECT_EQ(ForestCells(Export(d)) > 0, std::string(locType) == "oak");
  }
}

TEST(ExportCubemap, HidesTheStatusArrowsAndStopsItsProgressOnFailure)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  ZavedFakeWorld locWorld;
  ASSERT_TRUE(d.Compile("cube", "CLASS Environment\n{\n\tTEXT myMapEnvmap \"\"\n}\n\nCLASS MapData\n{\n\tEnvironment myEnvironment\n}\n",
                        "MapData myMapData\n{\n}\n"));
  locWorld.myMapData = d.Find("myMapData");
  ZavedFacade* f = ZavedFacade::GetInstance();
  std::filesystem::create_directories(d.myFixture.myDir.Path() + "/" + f->GetMapsFolder().GetString() + "/" +
                                      f->GetMapName().GetString());
  locWorld.myGroundHeight = 12.0f;
  const bool locResult = d.Run(19);
  EXPECT_EQ(d.myEvents.Count(ZE_START_PROGRESS), 1);
  EXPECT_EQ(d.myEvents.Count(ZE_STOP_PROGRESS), 1);
  // The arrows are hidden first; with the dummy highlight off they stay so.
  ASSERT_FALSE(locWorld.myStatusArrows.empty());
  EXPECT_FALSE(locWorld.myStatusArrows[0]);
  EXPECT_EQ(locWorld.myStatusArrows.size(), 1u);
  // The view renderer has no 3D world of a map here, so the faces cannot be
  // rendered: false, the member untouched, the arrows left hidden.
  EXPECT_FALSE(locResult);
  EXPECT_EQ(ZavedFakeWorld::Text(locWorld.myMapData, "myEnvironment.myMapEnvmap"), "");
}
