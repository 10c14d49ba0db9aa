// The first milestone's compile: "M1" (513 x 513, made once through the
// facade as its tests make it) compiled whole, beside the five navigation
// meshes of the same map built alone with the navigation step's path types,
// margins and prop footprints (without its forest mask). The goal: the rest
// of the compile takes at most as long again as the meshes, the whole
// compile under 10 s. Real time, one compile a repetition (the CPU column is
// the whole process's, every thread); the medians count. Beside the steps,
// the packing of the archive is timed alone: with the two saves it is what
// the whole compile takes beyond the sum of its steps (work on the main
// thread, zlib's deflate of every file, not waiting).
#include "milestone_fixture.h"

#include "kf_file.h"
#include "kf_sdfedit.h"
#include "kt_supervisor.h"
#include "navpathfinalizer.h"
#include "syco_map.h"
#include "zavai_trianglenavmeshbuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
  // The milestone's fixture outside a test run: made on first use, kept
  // for every benchmark of the program.
  class BenchMap : public milestone::MilestoneFixture
  {
  public:
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      if (!HasFatalFailure())
        MakeM1();
      return !HasFatalFailure();
    }
    void Stop() { TearDown(); }
  };

  BenchMap* ourMap = nullptr;

  // After the last benchmark, while the program's static objects (the 3D
  // world's console table among them) still exist: the editor stops and the
  // map's temporary folder is removed. Also at exit, for a run that ends
  // early; by then statics made after the map may already be gone.
  void locDropMap()
  {
    if (!ourMap)
      return;
    ourMap->Stop();
    delete ourMap;
    ourMap = nullptr;
  }

  BenchMap* locMap()
  {
    static bool ourTried = false;
    if (!ourTried)
    {
      ourTried = true;
      setenv("ZAV_TEST_SOURCE_DIR", ZAV_BENCH_TEST_SOURCE_DIR, 0);
      // The workers the editor's jobs run on.
      if (!KT_Supervisor::GetDefaultInstance())
        KT_Supervisor::CreateDefaultInstance();
      ourMap = new BenchMap();
      std::atexit(&locDropMap);
      if (!ourMap->Make())
        locDropMap();
    }
    return ourMap;
  }

  // The prop footprints the navigation step collects with that margin.
  struct Footprints
  {
    ZAVAI_TriangleNavMeshBuilder::BoxList myBoxes{16, 16};
    ZAVAI_TriangleNavMeshBuilder::CircleList myCircles{16, 16};
  };
  std::unique_ptr<Footprints> locFootprints(float aMargin)
  {
    NavPathFinalizer locStep;
    locStep.SetWorld(ZavedFacade::GetInstance()->GetRenderer()->GetWorld());
    locStep.CollectPropFootprints(aMargin);
    std::unique_ptr<Footprints> locOut(new Footprints());
    for (const NavObstacleBox& locBox : locStep.GetBoxFootprints())
      locOut->myBoxes.Add(locBox);
    for (const NavObstacleCircle& locCircle : locStep.GetCircleFootprints())
      locOut->myCircles.Add(locCircle);
    return locOut;
  }
}

static void BM_WholeCompileOfM1(benchmark::State& aState)
{
  if (!locMap())
  {
    aState.SkipWithError("the milestone map could not be made");
    return;
  }
  for (auto _ : aState)
  {
    if (!ZavedFacade::GetInstance()->CompileMission("maps/M1/M1.velm"))
    {
      aState.SkipWithError("the compile failed");
      return;
    }
  }
}
BENCHMARK(BM_WholeCompileOfM1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

// The navigation step's five meshes: path types 1, 2, 3, 4, 1 over the
// prop footprints of margins 0.5, 3, 3, 3 and 6 (collected beforehand).
static void BM_FiveNavMeshBuildsOfM1(benchmark::State& aState)
{
  const SYCO_Map* locGround = locMap() ? SYCO_Map::GetInstance() : nullptr;
  if (!locGround)
  {
    aState.SkipWithError("the milestone map could not be made");
    return;
  }
  const int locPathTypes[5] = {1, 2, 3, 4, 1};
  const float locMargins[5] = {0.5f, 3.0f, 3.0f, 3.0f, 6.0f};
  std::unique_ptr<Footprints> locSets[5];
  for (int m = 0; m < 5; ++m)
    locSets[m] = locFootprints(locMargins[m]);
  for (auto _ : aState)
  {
    for (int m = 0; m < 5; ++m)
    {
      ZAVAI_TriangleNavMeshBuilder locBuilder(*locGround, locGround->GetHeightMapSize().x, "maps/M1/", "M1");
      if (!locBuilder.Build(locPathTypes[m], &locSets[m]->myBoxes, &locSets[m]->myCircles, 0.0f, nullptr, m + 1))
      {
        aState.SkipWithError("a mesh was not built");
        return;
      }
    }
  }
}
BENCHMARK(BM_FiveNavMeshBuildsOfM1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

// Where the compile's time goes: each compile step alone on the compiled
// map, in the compile's order (the argument is the step's place), and the
// database step.
static void BM_CompileStepOfM1(benchmark::State& aState)
{
  if (!locMap())
  {
    aState.SkipWithError("the milestone map could not be made");
    return;
  }
  const KC_GrowingArray<IFinalizer*>& locSteps = ZavedFacade::GetInstance()->GetFinalizers();
  const int locIndex = int(aState.range(0));
  IFinalizer* locStep = locIndex < locSteps.Count() ? locSteps[locIndex]
                                                     : ZavedFacade::GetInstance()->GetDatabaseFinalizer();
  if (!locStep)
  {
    aState.SkipWithError("no such step");
    return;
  }
  aState.SetLabel(locStep->GetId().GetString());
  for (auto _ : aState)
    if (!locStep->Finalize("M1", nullptr))
    {
      aState.SkipWithError("the step failed");
      return;
    }
}
BENCHMARK(BM_CompileStepOfM1)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)
  ->Repetitions(3);

// The compile's packing alone, its last and single-threaded part, which the
// steps above leave out: the compiled map's files tracked from its zek and
// written to an archive with the compile's packing rules (deflate, no
// packing for sound, video and fonts, the texture kind for dds), in the
// temporary folder rather than the downloaded maps.
static void BM_PackArchiveOfM1(benchmark::State& aState)
{
  if (!locMap())
  {
    aState.SkipWithError("the milestone map could not be made");
    return;
  }
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  KC_String locBase;
  locBase.Format("%s/%s/%s", locFacade->GetMapsFolder().GetString(), locFacade->GetMapName().GetString(),
                 locFacade->GetMapName().GetString());
  const std::string locArchive = (std::filesystem::temp_directory_path() / "zaved_compile_bench_M1.sdf").string();
  const std::string locList = (std::filesystem::temp_directory_path() / "zaved_compile_bench_M1.txt").string();
  for (auto _ : aState)
  {
    KF_SDFEdit locWriter;
    KF_File locListFile;
    if (!locListFile.Open(locList.c_str(), KF_File::OPEN_WRITE) ||
        !locFacade->TrackFromFile(locBase + ".zek", locWriter, locListFile))
    {
      aState.SkipWithError("the map's files could not be tracked");
      return;
    }
    locWriter.SetDefaultPacking(1);
    for (const char* locExtension : {"bik", "mp3", "wav", "ttf"})
      locWriter.AddPackingRule(locExtension, 0, 0);
    locWriter.AddPackingRule("dds", 3, 1);
    if (!locWriter.Replace(locArchive.c_str()))
    {
      aState.SkipWithError("the archive could not be written");
      return;
    }
    locListFile.Close();
  }
  std::error_code locIgnored;
  aState.counters["bytes"] = double(std::filesystem::file_size(locArchive, locIgnored));
  std::filesystem::remove(locArchive, locIgnored);
  std::filesystem::remove(locList, locIgnored);
}
BENCHMARK(BM_PackArchiveOfM1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  locDropMap();
  benchmark::Shutdown();
  return 0;
}
