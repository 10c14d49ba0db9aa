// A map made from nothing to the game's data set, headless, through the
// facade alone (see milestone_fixture.h); it is compiled, and the compiled
// archive is read back by the tests' independent archive and document
// readers. A write fault in the middle of a compile keeps what the last good
// compile left.
#include "milestone_fixture.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace milestone;

namespace
{
  class MilestoneTest : public MilestoneFixture
  {
  };
}

TEST_F(MilestoneTest, AMapIsMadeSavedLoadedAndCompiledHeadless)
{
  ASSERT_NO_FATAL_FAILURE(MakeM1());
  for (int k : {0, 1, 2})
    ZavedProblemHandler::GetInstance()->ClearProblems(k);
  const bool locCompiled = Facade()->CompileMission("maps/M1/M1.velm");
  EXPECT_TRUE(locCompiled) << ZavedWorldFixture::Problems();
  EXPECT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(1).Count(), 0) << ZavedWorldFixture::Problems();
  EXPECT_EQ(CheckArchive("M1"), "");

  // Every file a step recorded in the map is packed.
  const std::string locTracked = ZavReadFile("maps/M1/M1_trackedByZaved.txt");
  VelmType* locMap = World()->GetMapData();
  for (const char* locMember : {"myForestMapFile", "myCoverFile", "myTerrainAnalysisFile", "myHeightmapLodsFile",
                                "myInvisibleHeightmapFile", "myRigidGroundFile", "myHitEffectsSpawnFile"})
  {
    const VelmType* locValue = locMap->FindMember(locMember);
    ASSERT_NE(locValue, nullptr) << locMember;
    const std::string locPath = locValue->GetValue() ? locValue->GetValue() : "";
    EXPECT_NE(locTracked.find(locPath + "\r\n"), std::string::npos) << locMember << " = " << locPath;
  }
  // The physical height map is the visible one but under the road, where
  // it rises to the road's surface (the model of vertical casts against the
  // road's triangles as the loaded map builds them).
  ASSERT_EQ(RoadEditor::GetInstance()->GetNumRoads(), 1);
  const std::string locTriangles = std::filesystem::absolute("roadtriangles.bin").string();
  roadheights::WriteTriangles(*RoadEditor::GetInstance(), locTriangles);
  const std::string locRoadModel =
    roadheights::Check("maps/M1/HeightMap.raw", "maps/M1/ExtraHeightMap.raw", locTriangles);
  EXPECT_EQ(locRoadModel.substr(0, 2), "0 ") << locRoadModel;
  EXPECT_GT(std::atoi(locRoadModel.c_str() + 2), 200) << locRoadModel;
  EXPECT_EQ(locRoadModel.substr(locRoadModel.size() - 3), " 0\n") << locRoadModel;
  EXPECT_NE(ZavReadFile("maps/M1/ExtraHeightMap.raw"), ZavReadFile("maps/M1/HeightMap.raw"));
  // The hit-effect map: the water's id in the open water, none under the
  // bridge nor on dry ground.
  const VelmType* locSpawn = locMap->FindMember("myHitEffectsSpawnFile");
  ASSERT_TRUE(locSpawn && locSpawn->GetValue());
  EXPECT_EQ(Python(WaterCheck(locSpawn->GetValue())), "");
  InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(World()->GetInstanceContainer());
  ASSERT_NE(locContainer, nullptr);
  EXPECT_EQ(locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL)->Count(), 6);
  // The analysis holds both buildings (18 bytes each) by its layout.
  EXPECT_EQ(std::filesystem::file_size("maps/M1/analysis.nnn"),
            5267496u + 4u * 32u * 32u + 4u * 64u * 64u + 18u * 2u);
  // The analysis read by its layout: version 6; path type 3 passable exactly
  // inside the play area (edges inside); each path type's terrain ids are
  // the 4-connected regions of its fine grid numbered in raster order; the
  // two buildings' ids are the Adler-32 sums of their names.
  EXPECT_EQ(Python("import zlib, numpy as np, scipy.ndimage\n"
                   "d = open(\"maps/M1/analysis.nnn\", \"rb\").read()\n"
                   "A, B, F = 32, 64, 513\n"
                   "assert int.from_bytes(d[0:4], \"little\") == 6\n"
                   "fine0 = 4 + 4 * A * A + 4 * B * B\n"
                   "fine = np.frombuffer(d, np.uint8, 4 * F * F, fine0).reshape(4, F, F)\n"
                   "ids = np.frombuffer(d, \"<u2\", 4 * F * F, fine0 + 4 * F * F).reshape(4, F, F)\n"
                   "c = (np.arange(F) + 0.5) * (1536.0 / 513)\n"
                   "inside = ((c[:, None] >= 200) & (c[:, None] <= 1300)) & ((c[None, :] >= 100) & (c[None, :] <= 1400))\n"
                   "assert (fine[3] == inside).all()\n"
                   "for t in range(4):\n"
                   "    lab, n = scipy.ndimage.label(fine[t])\n"
                   "    assert (lab == ids[t]).all(), t\n"
                   "n0 = fine0 + 4 * F * F + 8 * F * F + 4 * F * F\n"
                   "assert int.from_bytes(d[n0:n0 + 4], \"little\") == 2\n"
                   "got = sorted(int.from_bytes(d[n0 + 4 + 18 * i:n0 + 8 + 18 * i], \"little\") for i in range(2))\n"
                   "assert got == sorted(zlib.adler32(n) for n in (b\"bunkerA\", b\"bunkerB\")), got\n"),
            "");
  // The three trees on one spot make forest there.
  EXPECT_EQ(Python("import numpy as np\nfrom PIL import Image\n"
                   "f = np.asarray(Image.open(\"maps/M1/forestmapsmooth.tga\"))\n"
                   "assert f.shape == (512, 512), f.shape\n"
                   "assert 0 < (f > 64).sum() < 200, (f > 64).sum()\n"),
            "");

  // A second compile writes the same files.
  const char* const locOutputs[] = {"analysis.nnn", "coverfile.nnn", "forestmap.tga", "forestmapsmooth.tga",
                                    "heightmaplods.dat", "ExtraHeightMap.raw", "rigidgroundmap.tga",
                                    "M1_path1.p3f", "M1_path1.p3b", "M1_path5.p3f", "M1_path5.p3b"};
  std::vector<std::string> locFirst;
  for (const char* locName : locOutputs)
    locFirst.push_back(ZavReadFile(std::string("maps/M1/") + locName));
  EXPECT_TRUE(Facade()->CompileMission("maps/M1/M1.velm")) << ZavedWorldFixture::Problems();
  for (size_t i = 0; i < locFirst.size(); ++i)
  {
    EXPECT_FALSE(locFirst[i].empty()) << locOutputs[i];
    EXPECT_EQ(ZavReadFile(std::string("maps/M1/") + locOutputs[i]), locFirst[i]) << locOutputs[i];
  }
}

// A write fault while the analysis is written (files may not grow to its
// size) fails the compile with the analysis step's problem; the analysis and
// the per-map databases of the last good compile stay byte for byte as they
// were. The compile packs the archive after a failed step too: its entries
// keep what the good compile packed (read by the independent archive
// reader; entry time stamps aside). Without the fault the compile succeeds
// again and writes the same files.
TEST_F(MilestoneTest, AWriteFaultInTheAnalysisKeepsWhatTheLastGoodCompileWrote)
{
  ASSERT_NO_FATAL_FAILURE(MakeM1());
  ASSERT_TRUE(Facade()->CompileMission("maps/M1/M1.velm")) << ZavedWorldFixture::Problems();
  const std::string locArchive = std::string(ZavedFacade::GetDownloadedMapsFolder()) + "M1.sdf";
  std::vector<std::string> locKept = {"maps/M1/analysis.nnn"};
  for (const auto& locEntry : std::filesystem::directory_iterator("maps/M1"))
  {
    const std::string locName = locEntry.path().filename().string();
    if (locName.rfind("gameprops_M1.", 0) == 0 || locName.rfind("gamesounds_M1.", 0) == 0)
      locKept.push_back(locEntry.path().string());
  }
  ASSERT_GE(locKept.size(), 3u);
  std::filesystem::create_directories("kept");
  for (size_t i = 0; i < locKept.size(); ++i)
    std::filesystem::copy_file(locKept[i], "kept/" + std::to_string(i));
  std::filesystem::copy_file(locArchive, "kept/archive.sdf");
  // Only the analysis is as large as the limit among the files written
  // before it (the archive is written last).
  const uintmax_t locLimit = std::filesystem::file_size("maps/M1/analysis.nnn");
  for (const auto& locEntry : std::filesystem::recursive_directory_iterator("maps/M1"))
  {
    if (locEntry.is_regular_file() && locEntry.path().filename() != "analysis.nnn")
    {
      ASSERT_LT(locEntry.file_size(), locLimit) << locEntry.path();
    }
  }

  for (int k : {0, 1, 2})
    ZavedProblemHandler::GetInstance()->ClearProblems(k);
  rlimit locOld;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &locOld), 0);
  void (*locOldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit locSmall = locOld;
  locSmall.rlim_cur = rlim_t(locLimit - 1);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &locSmall), 0);
  const bool locCompiled = Facade()->CompileMission("maps/M1/M1.velm");
  setrlimit(RLIMIT_FSIZE, &locOld);
  signal(SIGXFSZ, locOldHandler);
  EXPECT_FALSE(locCompiled);
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(28, 46, 4)) << ZavedWorldFixture::Problems();
  // The compiled Python the compile generates anew carries its source's
  // time, so it differs from compile to compile.
  const std::string locSameEntries =
    "import sys\nsys.path.insert(0, \"" + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
    "/framework/kcommon2/files\")\nimport sdf_tool\n"
    "a = {p: c for p, s, t, k, c in sdf_tool.read_archive(\"kept/archive.sdf\")}\n"
    "b = {p: c for p, s, t, k, c in sdf_tool.read_archive(\"" + locArchive + "\")}\n"
    "assert sorted(a) == sorted(b), sorted(set(a) ^ set(b))\n"
    "bad = [p for p in a if a[p] != b[p] and not p.endswith(\"_autogen.pyo\")]\n"
    "assert not bad, bad\n"
    "assert a[\"maps/M1/analysis.nnn\"] == open(\"kept/0\", \"rb\").read()\n";
  auto locSameAsKept = [&]() {
    for (size_t i = 0; i < locKept.size(); ++i)
    {
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("/usr/bin/cmp 'kept/" + std::to_string(i) + "' '" + locKept[i] + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locKept[i] << ": " << locOut;
    }
    EXPECT_EQ(Python(locSameEntries), "");
  };
  locSameAsKept();

  EXPECT_TRUE(Facade()->CompileMission("maps/M1/M1.velm")) << ZavedWorldFixture::Problems();
  locSameAsKept();
}
