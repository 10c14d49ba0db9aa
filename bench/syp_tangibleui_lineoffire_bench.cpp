// The line-of-fire border (36 probes and the refinement) around a unit with
// 100 props in range, beside the same segment queries in a plain loop: the
// border's own work is what the first costs above the second.
#include "syp_tangibleui.h"

#include "interleaved_main.h"
#include "sycotest.h"
#include "zek.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// One recorded collision query. The mode is kept beside the end points so that the plain loop can
// repeat each call as the border made it.
struct Segment
{
  KC_Vector3f myStart, myEnd;
  int myMode;
};

// Rolling ground and 100 round props; every query can be recorded.
class PropWorld : public SYP_TangibleUI::OrderWorld
{
public:
  PropWorld()
  {
    unsigned int locSeed = 97;
    // The fixed seed gives the same 100 props in every run, so timings stay comparable. The
    // unsigned product wraps by definition, and the shift drops the low bits, which repeat quickly
    // in such a generator. The remainder 0..1799 becomes -90.0..89.9: 900 gives 0.0.
    for (int locIndex = 0; locIndex < 100; ++locIndex)
    {
      locSeed = locSeed * 1103515245u + 12345u;
      const float locX = (float)((locSeed >> 8) % 1800) / 10.0f - 90.0f;
      locSeed = locSeed * 1103515245u + 12345u;
      const float locZ = (float)((locSeed >> 8) % 1800) / 10.0f - 90.0f;
      myProps.push_back({locX, locZ, 1.5f});
    }
    // A height map of one-unit cells over -128..128, read bilinearly as
    // the client's terrain is.
    myHeights.resize(ourSide * ourSide);
    for (int locZ = 0; locZ < ourSide; ++locZ)
      for (int locX = 0; locX < ourSide; ++locX)
        myHeights[locZ * ourSide + locX] =
            3.0f * std::sin((float)(locX - 128) * 0.05f) * std::cos((float)(locZ - 128) * 0.04f);
  }
  float GetGroundHeight(float anX, float aZ) override
  {
    // The clamp stops at 255, one short of the last sample, because the cell's far corner at index
    // + 1 is read too. It also keeps both values from being negative, so the casts below round
    // down. Positions outside the map take the height at its clamped edge.
    const float locTop = (float)(ourSide - 2);
    float locGx = anX + 128.0f;
    float locGz = aZ + 128.0f;
    locGx = locGx < 0.0f ? 0.0f : (locGx > locTop ? locTop : locGx);
    locGz = locGz < 0.0f ? 0.0f : (locGz > locTop ? locTop : locGz);
    const int locX = (int)locGx;
    const int locZ = (int)locGz;
    const float locFx = locGx - (float)locX;
    const float locFz = locGz - (float)locZ;
    // Blends along x in two neighbouring rows, then between the rows along z. For anX = 0.25 the
    // grid value is 128.25: column 128, with a quarter of the way to column 129.
    const float* locRow = &myHeights[locZ * ourSide + locX];
    const float locNear = locRow[0] + (locRow[1] - locRow[0]) * locFx;
    const float locFar = locRow[ourSide] + (locRow[ourSide + 1] - locRow[ourSide]) * locFx;
    return locNear + (locFar - locNear) * locFz;
  }
  HitKind TestSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void*, int aMode,
                      KC_Vector3f& anOutHit) override
  {
    // Recorded before the test, so that misses are kept as well as hits.
    if (myRecord)
      myRecord->push_back({aStart, anEnd, aMode});
    // Solves for the point where the segment meets a prop's circle in the x/z plane. Height plays
    // no part, so a prop blocks at any height and the ground is not tested here.
    const KC_Vector3f locDelta = anEnd - aStart;
    const float locA = locDelta.x * locDelta.x + locDelta.z * locDelta.z;
    // Hits lie in 0..1 along the segment, so 2 stands for no hit yet.
    float locBest = 2.0f;
    for (const Prop& locProp : myProps)
    {
      const float locFx = aStart.x - locProp.myX;
      const float locFz = aStart.z - locProp.myZ;
      const float locB = 2.0f * (locFx * locDelta.x + locFz * locDelta.z);
      const float locC = locFx * locFx + locFz * locFz - locProp.myRadius * locProp.myRadius;
      const float locDisc = locB * locB - 4.0f * locA * locC;
      // A segment without horizontal length has locA = 0 and would divide by zero below; a
      // negative discriminant means the line passes the circle by.
      if (locA <= 0.0f || locDisc < 0.0f)
        continue;
      // Only the entry point is taken, so a segment starting inside a prop does not hit that prop.
      // From (0, 0) to (10, 0) with a prop of radius 1.5 at (5, 0): A = 100, B = -100, C = 22.75,
      // the root is 30 and t = 0.35, a hit at x = 3.5.
      const float locT = (-locB - std::sqrt(locDisc)) / (2.0f * locA);
      if (locT >= 0.0f && locT <= 1.0f && locT < locBest)
        locBest = locT;
    }
    // On a miss anOutHit keeps the caller's value.
    if (locBest > 1.0f)
      return HIT_NONE;
    anOutHit = aStart + locDelta * locBest;
    return HIT_OBJECT;
  }

  struct Prop
  {
    float myX, myZ, myRadius;
  };
  // 256 cells need 257 samples a side.
  static const int ourSide = 257;
  std::vector<Prop> myProps;
  std::vector<float> myHeights;
  // Borrowed, not owned; null means that nothing is recorded.
  std::vector<Segment>* myRecord = nullptr;
};

struct Scene
{
  Scene()
  {
    // The process id keeps benchmark processes running at the same time out of each other's
    // folder.
    const std::filesystem::path locDir =
        std::filesystem::temp_directory_path() / ("tb97_lof_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(locDir);
    sycotest::WriteFile((locDir / "tui.velmtype").string(), "CLASS TuiSetup\n{\n\tTEXT mySkinFile\n}\n");
    const std::string locDoc = sycotest::CompileText(
        locDir.string(), "tui", "INCLUDE tui.velmtype\nTuiSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n}\n");
    // An empty result from the compile step leaves the document null, and with it myUI; both
    // benchmarks test myUI and skip.
    myDocument.reset(locDoc.empty() ? nullptr : Zek::Create(locDoc.c_str(), false));
    std::filesystem::remove_all(locDir);
    if (myDocument)
      myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, myDocument->GetMember("myTangibleUI"),
                                        &myOrderMode, &myQueueFlag, nullptr, nullptr, SYP_TangibleUI::Settings()));
    if (myUI)
      myUI->SetOrderWorld(&myWorld);
  }
  // Declared before myUI so that it is destroyed after it, since the UI is created from one of its
  // members.
  std::unique_ptr<Zek> myDocument;
  std::unique_ptr<SYP_TangibleUI> myUI;
  int myOrderMode = 19;
  bool myQueueFlag = false;
  PropWorld myWorld;
  const KC_Vector3f myCentre{0.0f, 4.0f, 0.0f};
};

Scene& GetScene()
{
  // Built on the first call, which both benchmarks make before their timed loops, and then shared,
  // so both arms query the same props.
  static Scene ourScene;
  return ourScene;
}

void BM_LineOfFireBorder(benchmark::State& aState)
{
  Scene& locScene = GetScene();
  if (!locScene.myUI)
  {
    aState.SkipWithError("no tangible UI");
    return;
  }
  for (auto locIgnored : aState)
  {
    locScene.myUI->BuildLineOfFireBorderAround(locScene.myCentre, 100.0f, nullptr);
    benchmark::DoNotOptimize(locScene.myUI->GetLineOfFirePolygon().Count());
  }
  aState.counters["points"] = (double)locScene.myUI->GetLineOfFirePolygon().Count();
}
BENCHMARK(BM_LineOfFireBorder)->Unit(benchmark::kMicrosecond);

void BM_LineOfFireSegmentsPlainLoop(benchmark::State& aState)
{
  Scene& locScene = GetScene();
  if (!locScene.myUI)
  {
    aState.SkipWithError("no tangible UI");
    return;
  }
  std::vector<Segment> locSegments;
  locScene.myWorld.myRecord = &locSegments;
  locScene.myUI->BuildLineOfFireBorderAround(locScene.myCentre, 100.0f, nullptr);
  // Recording has to end here: TestSegment would otherwise append to locSegments while the loop
  // below walks it, which can invalidate the iterators, and the copying would be timed.
  locScene.myWorld.myRecord = nullptr;
  // Through the interface, as the border reaches the collision query.
  SYP_TangibleUI::OrderWorld* locWorld = &locScene.myWorld;
  // Hides from the optimiser which object the pointer names, so the calls below stay virtual
  // instead of being resolved to PropWorld.
  benchmark::DoNotOptimize(locWorld);
  for (auto locIgnored : aState)
  {
    int locHits = 0;
    for (const Segment& locSegment : locSegments)
    {
      KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
      locHits += locWorld->TestSegment(locSegment.myStart, locSegment.myEnd, nullptr, locSegment.myMode,
                                              locHit) != SYP_TangibleUI::OrderWorld::HIT_NONE;
      benchmark::DoNotOptimize(locHit);
    }
    benchmark::DoNotOptimize(locHits);
  }
  aState.counters["segments"] = (double)locSegments.size();
}
BENCHMARK(BM_LineOfFireSegmentsPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
