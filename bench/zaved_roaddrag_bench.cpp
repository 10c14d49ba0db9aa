// Dragging one waypoint of a road system of 128 roads of 20 waypoints with
// the ground deformation on, beside the work no drag can avoid: copying the
// 526 KB height map and building one road's strip.
#include "road.h"
#include "roadeditor.h"
#include "roadsplinecurve.h"
#include "roadstrip.h"
#include "syco_map.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // A rolling 513 x 513 height map that stands in for a loaded map. The constructor fills the
  // samples before it hands them to the hierarchical map, and registers the object as the current
  // map last.
  class BenchMap : public SYCO_Map
  {
  public:
    BenchMap()
    {
      const int n = 513;
      myHeightMap = new uint16_t[n * n];
      // Heights stay between 14,000 and 26,000, since sine times cosine lies within -1 and 1, so
      // the cast to 16 bits cannot overflow.
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
          myHeightMap[r * n + c] = (uint16_t)(20000.0 + 6000.0 * sin(c / 37.0) * cos(r / 53.0));
      // 513 samples span 512 gaps: 1536 / 512 puts them 3 units apart, and the sample area is one
      // gap larger, 513 * 3 = 1539.
      myHeightMapSize = SizeI{n, n};
      mySampleAreaSize = SizeF{1539.0f, 1539.0f};
      myWorldSize = SizeF{1536.0f, 1536.0f};
      myHierarchicalHeightMap.Init(myHeightMap, n, n, 1536.0f, 1536.0f);
      ourInstance = this;
    }
  };

  const char* const locTypes = R"(CLASS SplinePos
{
	DECIMAL x 0
	DECIMAL z 0
}
CLASS ZavedSplineWayPoint
{
	SplinePos myPos
	DECIMAL myOpacity 1
	DECIMAL myBrightness 1
	DECIMAL myHeightModifier 0
}
SCRIPTCLASS SplineWayPointList
{
	ZavedSplineWayPoint
}
CLASS ZavedSpline
{
	TEXT myName
	DECIMAL myWidth 10
	NUMBER mySmoothness 3
	NUMBER mySegmentation 10
	DECIMAL myHeightModifier 0
	DECIMAL mySide1InterpolationLength 4
	DECIMAL mySide2InterpolationLength 4
	TEXT myLockedRoad
	TEXT myGenerateMeshFlag
	TEXT myFlattenHeightMapFlag
	SplineWayPointList myWayPoints
}
SCRIPTCLASS SplineList
{
	ZavedSpline
}
CLASS RoadMetadata
{
	SplineList mySplines
}
)";

  // 16 rows of 8 roads, each road 20 waypoints over 160 world units.
  std::string locMetadataText()
  {
    std::ostringstream locOut;
    locOut << "RoadMetadata myMetadata\n{\nmySplines\n{\n";
    for (int r = 0; r < 128; ++r)
    {
      // The integer division picks the row and the remainder the column. Road 37 gets column 5 and
      // row 4, so it starts at x = 20 + 950 = 970, z = 30 + 376 = 406. The last column ends at x =
      // 1350 + 152 = 1502, still inside the 1536 units of the map.
      const float locX0 = 20.0f + 190.0f * (float)(r % 8);
      const float locZ0 = 30.0f + 94.0f * (float)(r / 8);
      locOut << "ZavedSpline road" << r << "\n{\nmyName \"road" << r << "\"\nmyLockedRoad \"<empty>\"\n"
             << "myGenerateMeshFlag \"TRUE\"\nmyFlattenHeightMapFlag \"TRUE\"\nmyWayPoints\n{\n";
      for (int w = 0; w < 20; ++w)
        locOut << "ZavedSplineWayPoint w" << w << "\n{\nmyPos\n{\nx " << locX0 + 8.0f * (float)w << "\nz "
               << locZ0 + 10.0f * sin(w * 0.7) << "\n}\n}\n";
      // Closes the waypoint list, then the road.
      locOut << "}\n}\n";
    }
    locOut << "}\n}\n";
    return locOut.str();
  }

  // The map is declared first, so it is already registered when the constructor body creates the
  // editor. The editor stays null if either compile fails, which the benchmarks test before they
  // use it.
  struct RoadScene
  {
    BenchMap myMap;
    VelmTypeManager myTypes;
    VelmNameSpace mySpace;
    RoadEditor* myEditor = nullptr;

    RoadScene()
    {
      const std::filesystem::path locDir = std::filesystem::temp_directory_path() / "zaved_roaddrag_bench";
      std::filesystem::create_directories(locDir);
      // Each stream is a temporary that closes at the end of its statement, so both files are
      // complete on disk before the compilers read them.
      std::ofstream(locDir / "types.velmtype") << locTypes;
      std::ofstream(locDir / "roads.velm") << "INCLUDE " << (locDir / "types.velmtype").string() << "\n"
                                           << locMetadataText();
      // The types must compile first, because the metadata is compiled against them.
      if (myTypes.Compile((locDir / "types.velmtype").string().c_str()) &&
          VelmCompiler::Compile(mySpace, (locDir / "roads.velm").string().c_str(), &myTypes, nullptr))
        myEditor = RoadEditor::CreateForMetadata(mySpace.FindInstance("myMetadata", true));
      if (myEditor)
        myEditor->EnableGroundDeformation();
      std::filesystem::remove_all(locDir);
    }
  };

  // Built on the first call and shared by all three benchmarks, which call it ahead of their timed
  // loops.
  RoadScene& Scene()
  {
    static RoadScene ourScene;
    return ourScene;
  }
}

static void BM_DragOneWayPoint_128Roads(benchmark::State& aState)
{
  RoadScene& locScene = Scene();
  if (!locScene.myEditor || locScene.myEditor->GetNumRoads() != 128)
  {
    aState.SkipWithError("the road scene could not be made");
    return;
  }
  Road* locRoad = locScene.myEditor->GetRoad(37);
  // The drag call takes no index: waypoint 10 is chosen here by hovering it before the road is
  // selected.
  locRoad->SetHoveredWayPoint(10);
  locRoad->SetSelected(true);
  float locStep = 1.0f;
  for (auto _ : aState)
  {
    locRoad->DragSelectedWayPoint(KC_Vector3f(0.0f, 0.0f, locStep));
    // Flipping the sign keeps the sum of the steps at 0 or 1, however many passes run.
    locStep = -locStep;
  }
}
BENCHMARK(BM_DragOneWayPoint_128Roads)->Unit(benchmark::kMillisecond);

static void BM_CopyHeightMap(benchmark::State& aState)
{
  RoadScene& locScene = Scene();
  // Must match the sample count of the map: 513 * 513 * 2 bytes = 526,338.
  std::vector<uint16_t> locCopy(513 * 513);
  for (auto _ : aState)
  {
    memcpy(locCopy.data(), locScene.myMap.GetHeightMap(), locCopy.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(locCopy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyHeightMap)->Unit(benchmark::kMillisecond);

static void BM_BuildOneRoadStrip(benchmark::State& aState)
{
  RoadScene& locScene = Scene();
  if (!locScene.myEditor || locScene.myEditor->GetNumRoads() == 0)
  {
    aState.SkipWithError("the road scene could not be made");
    return;
  }
  RoadSplineCurve* locCurve = locScene.myEditor->GetRoad(37)->GetCurve();
  RoadStrip locStrip;
  for (auto _ : aState)
  {
    // The curve update is timed together with the strip built from it.
    locCurve->Update();
    BuildRoadStrip(*locCurve, 1.0f, 1.0f, false, false, locStrip);
    benchmark::DoNotOptimize(locStrip.myVertices.GetBuffer());
  }
}
BENCHMARK(BM_BuildOneRoadStrip)->Unit(benchmark::kMillisecond);
