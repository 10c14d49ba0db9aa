// The navigation step's forest maps and its order of work: the tree density
// and the forest mask beside an independent numpy model, the erosion and
// border rules on small crafted masks, the override images (and the ones it
// must refuse), and the whole step on a small map: its five mesh file pairs,
// its forest maps as Pillow reads them, and the problems it reports when an
// output cannot be written.
#include "navpathfinalizer.h"

#include "instance.h"
#include "instancecontainer.h"
#include "kc_image.h"
#include "syco_map.h"
#include "zavai_trianglenavmeshbuilder.h"
#include "zavedmap.h"
#include "../world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const int N = NavPathFinalizer::ourForestResolution;
  const int locCells = N * N;

  // The independent model of the forest operations, on flat row-major
  // arrays of 512 x 512 cells as raw files.
  const char* const locModel = R"(import sys
import numpy as np
N = 512
OFFS = [-1, 1, -512, 512, -511, 511, -513, 513]
IDX = np.arange(513, 261631)

def density(trees):
    d = np.zeros(N * N, np.float32)
    rows, cols = np.divmod(np.arange(N * N), N)
    cx = (cols * 3).astype(np.float32) + np.float32(1.5)
    cz = (rows * 3).astype(np.float32) + np.float32(1.5)
    for x, z, r in trees:
        x, z, r = np.float32(x), np.float32(z), np.float32(r)
        dx = x - cx
        dz = z - cz
        e = np.sqrt(dx * dx + dz * dz)
        inside = e < r
        add = (np.float32(1) - e / r) * np.float32(0.47)
        d[inside] += add[inside]
    return d

def erode(m, terrain):
    c = m.copy()
    opened = np.zeros(IDX.size, bool)
    passable = np.ones(IDX.size, bool)
    for o in OFFS:
        opened |= c[IDX + o] == 0
        if terrain is not None:
            passable &= terrain[IDX + o] == 1
    out = m.copy()
    out[IDX[opened & passable]] = 0
    return out

def border(m):
    c = m.copy()
    near = np.zeros(IDX.size, bool)
    for o in OFFS:
        near |= c[IDX + o] == 255
    out = m.copy()
    out[IDX[near & (c[IDX] != 255)]] = 64
    return out

def read(path, dtype):
    return np.fromfile(path, dtype)

op = sys.argv[1]
if op == "density":
    trees = [tuple(map(float, t.split(","))) for t in sys.argv[3:]]
    got = read(sys.argv[2], np.float32)
    want = density(trees)
    assert np.array_equal(got, want), np.abs(got - want).max()
elif op == "erode":
    terrain = read(sys.argv[4], np.int32) if len(sys.argv) > 4 else None
    assert np.array_equal(read(sys.argv[3], np.uint8), erode(read(sys.argv[2], np.uint8), terrain))
elif op == "border":
    assert np.array_equal(read(sys.argv[3], np.uint8), border(read(sys.argv[2], np.uint8)))
elif op == "step":
    from PIL import Image
    folder, grids = sys.argv[2], sys.argv[3:7]
    overridden = sys.argv[7] == "override"
    trees = [tuple(map(float, t.split(","))) for t in sys.argv[8:]]
    d = density(trees)
    m = np.where(d >= np.float32(1.2), 255, 0).astype(np.uint8)
    terrain1 = read(grids[0], np.int32)
    for _ in range(3):
        m = erode(m, terrain1)
    if overridden:
        m[:] = 255
    for g in grids[1:]:
        m[read(g, np.int32) == 2] = 0
    assert (m == 255).any(), "the model has no forest"
    m = border(m)
    smooth = np.where(d >= np.float32(0.5), (np.float32(255) * np.minimum(d - np.float32(0.5), np.float32(1))).astype(np.int32), 64)
    for name, want in (("forestmap.tga", m), ("forestmapsmooth.tga", smooth.astype(np.uint8))):
        im = Image.open(folder + name)
        assert im.mode == "L" and im.size == (512, 512), (name, im.mode, im.size)
        got = np.asarray(im).reshape(-1)
        assert np.array_equal(got, want), (name, int((got != want).sum()))
    print("forest", int((m == 255).sum()), "border", int((m == 64).sum()))
)";

  std::string Python(const std::string& someArguments)
  {
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand("/usr/bin/python3 navmodel.py " + someArguments + " 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << someArguments.substr(0, 200) << "\n" << locOut;
    return locOut;
  }

  template <typename T> void WriteRaw(const std::string& aPath, const T* someData, size_t aCount)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    locOut.write(reinterpret_cast<const char*>(someData), (std::streamsize)(aCount * sizeof(T)));
  }

  struct Tree
  {
    float myX;
    float myZ;
    // The tree type's "mySpeedTreeRadius"; the cone's radius is 3 r + 5.
    float myRadius;
  };

  std::string TreeArguments(const std::vector<Tree>& someTrees)
  {
    std::ostringstream s;
    s.precision(9);
    for (const Tree& t : someTrees)
      s << " " << t.myX << "," << t.myZ << "," << t.myRadius * 3.0f + 5.0f;
    return s.str();
  }

  // The forest operations on a step without a world, in a folder of their
  // own with the image factory and the problem handler.
  class NavForestTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      std::filesystem::current_path(myDir.Path());
      std::ofstream("navmodel.py") << locModel;
      std::filesystem::create_directories("maps/Forest");
      myImageFactoryFlag = KC_ImageFactory::Create();
      ASSERT_TRUE(ZavedProblemHandler::Create());
      myStep.reset(new NavPathFinalizer);
    }
    void TearDown() override
    {
      myStep.reset();
      ZavedProblemHandler::Destroy();
      if (myImageFactoryFlag)
        KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    uint8_t* Mask() { return myStep->GetForestMask(); }
    int CountOf(uint8_t aValue)
    {
      int n = 0;
      for (int i = 0; i < locCells; ++i)
        n += Mask()[i] == aValue;
      return n;
    }

    std::filesystem::path myOldFolder = std::filesystem::current_path();
    ZavTempDir myDir;
    bool myImageFactoryFlag = false;
    // The numpy model's figures are those of rounding to nearest.
    ZavNearestRounding myRounding;
    std::unique_ptr<NavPathFinalizer> myStep;
  };
}

TEST_F(NavForestTest, TreeDensityEqualsTheNumpyModel)
{
  struct Case
  {
    const char* myName;
    std::vector<Tree> myTrees;
    bool myForestFlag;
  };
  const Case locCases[] = {
    {"three coincident trees", {{600.0f, 700.0f, 40.0f}, {600.0f, 700.0f, 40.0f}, {600.0f, 700.0f, 40.0f}}, true},
    {"a single tree", {{600.0f, 700.0f, 40.0f}}, false},
    {"trees at the map's corners", {{1.0f, 1534.0f, 10.0f}, {1535.5f, 0.5f, 10.0f}, {-20.0f, 800.0f, 10.0f}}, false},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    // Densities left by another run must not count.
    myStep->SplatForestDensity(100.0f, 0.0f, 100.0f, 0.47f, 50.0f);
    myStep->BuildForestMask(nullptr);
    // The mask lies right behind the density grid: a splat past the grid's
    // end would show there.
    memset(Mask(), 7, locCells);
    for (const Tree& t : c.myTrees)
      myStep->SplatForestDensity(t.myX, 0.0f, t.myZ, 0.47f, t.myRadius * 3.0f + 5.0f);
    EXPECT_EQ(CountOf(7), locCells);
    WriteRaw("density.raw", myStep->GetForestDensity(), locCells);
    Python("density density.raw" + TreeArguments(c.myTrees));
    float locMax = 0.0f;
    for (int i = 0; i < locCells; ++i)
      locMax = std::max(locMax, myStep->GetForestDensity()[i]);
    EXPECT_EQ(locMax >= 1.2f, c.myForestFlag) << locMax;
    EXPECT_LE(locMax, 0.47f * (float)c.myTrees.size() + 1e-5f);
  }
}

TEST_F(NavForestTest, ErosionAndBorderFollowTheirRulesOnCraftedMasks)
{
  // Each mask beside the model: a block in the middle, a block on the left
  // edge (its cells see the previous row's end), forest in the first row
  // (never visited), a lone forest cell, and a block with blocked ground
  // next to it (kept where the terrain is not open all round).
  std::vector<int> locTerrain(locCells, 1);
  for (int r = 300; r < 310; ++r)
    locTerrain[r * N + 305] = 2;
  struct Case
  {
    const char* myName;
    int myRow0, myRow1, myColumn0, myColumn1;
    bool myTerrainFlag;
  };
  const Case locCases[] = {
    {"middle block", 100, 107, 200, 209, false}, {"left edge", 50, 56, 0, 6, false},
    {"first row", 0, 3, 20, 30, false},          {"lone cell", 400, 400, 400, 400, false},
    {"blocked ground", 298, 312, 300, 311, true},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    memset(Mask(), 0, locCells);
    for (int r = c.myRow0; r <= c.myRow1; ++r)
      for (int k = c.myColumn0; k <= c.myColumn1; ++k)
        Mask()[r * N + k] = 255;
    WriteRaw("in.raw", Mask(), locCells);
    myStep->ErodeForestMask(c.myTerrainFlag ? locTerrain.data() : nullptr);
    WriteRaw("eroded.raw", Mask(), locCells);
    if (c.myTerrainFlag)
      WriteRaw("terrain.raw", locTerrain.data(), locCells);
    Python(std::string("erode in.raw eroded.raw") + (c.myTerrainFlag ? " terrain.raw" : ""));
    myStep->MarkForestBorder();
    WriteRaw("border.raw", Mask(), locCells);
    Python("border eroded.raw border.raw");
  }
  // Worked by hand: an 8 x 10 block loses its outer ring, and the ring of
  // 64 around the rest has (6 + 2) x (8 + 2) - 6 x 8 cells.
  memset(Mask(), 0, locCells);
  for (int r = 100; r < 108; ++r)
    for (int k = 200; k < 210; ++k)
      Mask()[r * N + k] = 255;
  myStep->ErodeForestMask(nullptr);
  EXPECT_EQ(CountOf(255), 6 * 8);
  myStep->MarkForestBorder();
  EXPECT_EQ(CountOf(64), 8 * 10 - 6 * 8);
}

TEST_F(NavForestTest, OverridesReplaceRaiseAndLowerTheMaskAndWrongImagesAreRefused)
{
  // Images made by Pillow: (file, mode, width, value).
  struct Case
  {
    const char* myName;
    const char* myFile;
    const char* myMode;
    int mySize;
    int myValue;
    // The mask's forest cells (255) afterwards; the mask starts with 100.
    int myForestCells;
    bool myRefusedFlag;
  };
  const Case locCases[] = {
    {"replace with all forest", "forestmap_OVERRIDE.tga", "L", 512, 255, locCells, false},
    {"add forest everywhere", "forestmap_OVERRIDEADD.tga", "L", 512, 255, locCells, false},
    {"add nothing", "forestmap_OVERRIDEADD.tga", "L", 512, 0, 100, false},
    {"subtract everything", "forestmap_OVERRIDESUB.tga", "L", 512, 0, 0, false},
    {"replace by a smaller image", "forestmap_OVERRIDE.tga", "L", 256, 255, 100, true},
    {"replace by a colour image", "forestmap_OVERRIDE.tga", "RGB", 512, 255, 100, true},
    {"replace by a truncated file", "forestmap_OVERRIDE.tga", "cut", 512, 255, 100, true},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    std::filesystem::remove_all("maps/Forest");
    std::filesystem::create_directories("maps/Forest");
    const std::string locPath = std::string("maps/Forest/") + c.myFile;
    const bool locCut = std::string(c.myMode) == "cut";
    int locStatus = -1;
    const std::string locOut = ZavRunCommand(
      "/usr/bin/python3 -c 'from PIL import Image; Image.new(\"" + std::string(locCut ? "L" : c.myMode) + "\", (" +
        std::to_string(c.mySize) + ", " + std::to_string(c.mySize) + "), " +
        (std::string(c.myMode) == "RGB" ? "(255, 255, 255)" : std::to_string(c.myValue)) + ").save(\"" + locPath +
        "\")' 2>&1",
      &locStatus);
    ASSERT_EQ(locStatus, 0) << locOut;
    if (locCut)
      std::filesystem::resize_file(locPath, 10000);
    // A mask with 100 forest cells over open ground and the rest at 100.
    memset(Mask(), 100, locCells);
    for (int i = 0; i < 100; ++i)
      Mask()[i * 97] = 255;
    myStep->ApplyForestOverrides("Forest");
    EXPECT_EQ(CountOf(255), c.myForestCells);
    if (c.myRefusedFlag)
    {
      EXPECT_EQ(CountOf(100), locCells - 100);
      EXPECT_TRUE(ZavedWorldFixture::HasProblem(NavPathFinalizer::ourOperation, 84, 5))
        << ZavedWorldFixture::Problems();
    }
    else
      EXPECT_TRUE(ZavedProblemHandler::GetInstance()->GetProblems(0).Count() == 0) << ZavedWorldFixture::Problems();
  }
}

namespace
{
  // A placed prop of the test: its Velm data gives type and position.
  class NavProp : public Instance
  {
  public:
    NavProp(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) {}
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return 1.0f; }
  };

  Instance* CreateNavProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new NavProp(aWorld, aData);
  }

  std::string PropItem(const std::string& aName, const char* aType, float anX, float aZ)
  {
    std::ostringstream s;
    s << "\t\t\tZavedPropInstance " << aName << "\n\t\t\t{\n\t\t\t\tmyType " << aType
      << "\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " << anX << "\n\t\t\t\t\tmyY 8\n\t\t\t\t\tmyZ " << aZ
      << "\n\t\t\t\t}\n\t\t\t}\n";
    return s.str();
  }

  // The pines make forest; the shrubs are trees that do not, the masts
  // forest-making types that are no trees.
  const std::vector<Tree> locPines = {
    {1200.0f, 1000.0f, 40.0f}, {1200.0f, 1000.0f, 40.0f}, {1200.0f, 1000.0f, 40.0f}, {300.0f, 1000.0f, 40.0f}};

  // A small map of the world fixture whose props are the pines above, three
  // coincident shrubs and three coincident masts, loaded by the editor's
  // own instance container.
  class NavStepTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      std::string locProps;
      for (size_t i = 0; i < locPines.size(); ++i)
        locProps += PropItem("pine" + std::to_string(i), "pine", locPines[i].myX, locPines[i].myZ);
      for (int i = 0; i < 3; ++i)
        locProps += PropItem("shrub" + std::to_string(i), "shrub", 600.0f, 700.0f) +
                    PropItem("mast" + std::to_string(i), "mast", 900.0f, 400.0f);
      ASSERT_TRUE(myFixture.BuildWorld("\tmyInstanceData\n\t{\n\t\tmyPropInstances\n\t\t{\n" + locProps +
                                       "\t\t}\n\t}\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("xed/xprop.velmtype", "\tNUMBER myCreatesForestFlag 0\n",
                                           "\tNUMBER myCreatesForestFlag 0\n\tDECIMAL mySpeedTreeRadius 0\n"
                                           "\tFILE myPhysModel\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch(
        "database/propsdatabase.velm", "\tXPropType tree\n",
        "\tXPropType pine\n\t{\n\t\tmyVisualModel models\\pine.spt\n\t\tmyCreatesForestFlag 1\n"
        "\t\tmySpeedTreeRadius 40\n\t}\n"
        "\tXPropType shrub\n\t{\n\t\tmyVisualModel models\\shrub.spt\n\t\tmySpeedTreeRadius 40\n\t}\n"
        "\tXPropType mast\n\t{\n\t\tmyVisualModel models\\mast.SPT\n\t\tmyCreatesForestFlag 1\n"
        "\t\tmySpeedTreeRadius 40\n\t}\n"
        "\tXPropType tree\n"));
      std::ofstream(myFixture.myDir.Path() + "/navmodel.py") << locModel;
      ASSERT_TRUE(myFixture.StartEditor());
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &CreateNavProp);
      InstanceContainer::InstallAsInstanceHost();
      myWorld = myFixture.NewWorld("Nav");
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      myStep.reset(new NavPathFinalizer);
      myStep->SetWorld(myWorld);
      ZavedProblemHandler::GetInstance()->ClearProblems(0);
    }
    void TearDown() override
    {
      myStep.reset();
      delete myWorld;
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, nullptr);
      myFixture.StopEditor();
    }

    // The path-type grids the model needs: type 1 without a mask (the
    // erosion's), then those of meshes 2, 3 and 5, which cut the mask.
    void WriteTerrainGrids()
    {
      const int locTypes[4] = {1, 2, 3, 1};
      for (int g = 0; g < 4; ++g)
      {
        ZAVAI_TriangleNavMeshBuilder locBuilder(*myWorld->GetLogicalMap(), 513, "maps/Nav/", "Nav");
        locBuilder.CreatePathMap(locTypes[g], nullptr);
        WriteRaw("grid" + std::to_string(g) + ".raw", locBuilder.GetTerrainData(), locCells);
      }
    }

    ZavedWorldFixture myFixture;
    ZavedWorld* myWorld = nullptr;
    std::unique_ptr<NavPathFinalizer> myStep;
  };
}

TEST_F(NavStepTest, TheStepWritesFiveMeshPairsAndForestMapsEqualToTheModel)
{
  ASSERT_TRUE(myStep->Finalize("Nav", nullptr)) << ZavedWorldFixture::Problems();
  for (int i = 1; i <= 5; ++i)
    for (const char* locExtension : {".p3f", ".p3b"})
    {
      const std::string locPath = "maps/Nav/Nav_path" + std::to_string(i) + locExtension;
      EXPECT_TRUE(std::filesystem::is_regular_file(locPath)) << locPath;
      EXPECT_GT(std::filesystem::file_size(locPath), 0u) << locPath;
    }
  EXPECT_STREQ(myWorld->GetMapData()->FindMember("myForestMapFile")->GetValue(), "maps/Nav/forestmap.tga");
  EXPECT_TRUE(ZavedProblemHandler::GetInstance()->GetProblems(0).Count() == 0) << ZavedWorldFixture::Problems();
  // Only the three coincident pines make forest: the lone pine, the shrubs
  // (no forest flag) and the masts (no tree model) do not.
  WriteTerrainGrids();
  const std::vector<Tree> locTrees(locPines.begin(), locPines.end());
  Python("step maps/Nav/ grid0.raw grid1.raw grid2.raw grid3.raw none" + TreeArguments(locTrees));
  // The files read back as the game reads them.
  std::unique_ptr<KC_Image> locImage(KC_Image::Load("maps/Nav/forestmap.tga"));
  ASSERT_NE(locImage, nullptr);
  EXPECT_EQ(memcmp(locImage->GetData(), myStep->GetForestMask(), locCells), 0);
}

TEST_F(NavStepTest, AnOutputThatCannotBeWrittenFailsTheStepWithAProblem)
{
  // A folder in place of an output file makes it unwritable even for root.
  struct Case
  {
    const char* myBlocked;
    int myReason;
    bool myForestMapFlag;
  };
  const Case locCases[] = {
    {"Nav_path1.p3f", 46, false},
    {"coverfile.nnn", 46, false},
    {"Nav_path5.p3b", 46, false},
    {"forestmapsmooth.tga", 85, true},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myBlocked);
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    std::filesystem::remove("maps/Nav/forestmap.tga");
    const std::string locBlocked = std::string("maps/Nav/") + c.myBlocked;
    std::filesystem::create_directories(locBlocked + "/keep");
    EXPECT_FALSE(myStep->Finalize("Nav", nullptr));
    EXPECT_TRUE(ZavedWorldFixture::HasProblem(NavPathFinalizer::ourOperation, c.myReason, 4))
      << ZavedWorldFixture::Problems();
    EXPECT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(0).Count(), 1) << ZavedWorldFixture::Problems();
    EXPECT_EQ(std::filesystem::exists("maps/Nav/forestmap.tga"), c.myForestMapFlag);
    EXPECT_TRUE(std::filesystem::is_directory(locBlocked + "/keep"));
    std::filesystem::remove_all(locBlocked);
  }
}

TEST_F(NavStepTest, AnOverrideOfAllForestIsCutBackToTheGroundTheMeshesFindPassable)
{
  int locStatus = -1;
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 -c 'from PIL import Image; Image.new(\"L\", (512, 512), 255).save(\"maps/Nav/"
    "forestmap_OVERRIDE.tga\")' 2>&1",
    &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  ASSERT_TRUE(myStep->Finalize("Nav", nullptr)) << ZavedWorldFixture::Problems();
  WriteTerrainGrids();
  const std::vector<Tree> locTrees(locPines.begin(), locPines.end());
  Python("step maps/Nav/ grid0.raw grid1.raw grid2.raw grid3.raw override" + TreeArguments(locTrees));
}
