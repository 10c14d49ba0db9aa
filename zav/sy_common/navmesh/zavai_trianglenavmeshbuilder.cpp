#include "zavai_trianglenavmeshbuilder.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_writebatch.h"
#include "ki_time.h"
#include "syco_map.h"
#include "zavai_terrainpolygon.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_hull.h"
#include "zavo_triangle_container.h"
#include "zavo_triangulator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

float ZAVAI_TriangleNavMeshBuilder::ourSlopeLimit = (float)(std::tan(35.0 * 3.14159265358979323846 / 180.0) * 3.0);

namespace
{
void CopyText(char* aTarget, const char* aSource)
{
  std::snprintf(aTarget, 1000, "%s", aSource ? aSource : "");
}

double SecondsSince(uint64_t aStart)
{
  uint64_t locNow = 0;
  KI_Time::GetTicks(&locNow);
  const uint64_t locElapsed = locNow - aStart;
  return KI_Time::TicksToSeconds(&locElapsed);
}
}  // namespace

ZAVAI_TriangleNavMeshBuilder::ZAVAI_TriangleNavMeshBuilder(const SYCO_Map& aMap, int aHeightMapSize,
                                                           const char* aFolder, const char* aMapName)
{
  const SYCO_Map::SizeF locWorld = aMap.GetWorldSize();
  const SYCO_Map::Rect& locPlayfield = aMap.GetPlayfield();
  myTerrain.myHeights = aMap.GetHeightMap();
  myTerrain.myInvisibleHeights = aMap.GetInvisibleHeightMap();
  myTerrain.mySamplesPerRow = aHeightMapSize;
  myTerrain.myWaterLevel = aMap.GetWaterLevel();
  myTerrain.myWorldSizeX = locWorld.x;
  myTerrain.myWorldSizeZ = locWorld.z;
  myTerrain.myPlayfieldMinX = locPlayfield.x0;
  myTerrain.myPlayfieldMinZ = locPlayfield.z0;
  myTerrain.myPlayfieldMaxX = locPlayfield.x1;
  myTerrain.myPlayfieldMaxZ = locPlayfield.z1;
  Construct(aFolder, aMapName);
}

ZAVAI_TriangleNavMeshBuilder::ZAVAI_TriangleNavMeshBuilder(const ZAVAI_NavMeshTerrain& aTerrain, const char* aFolder,
                                                           const char* aMapName)
  : myTerrain(aTerrain)
{
  Construct(aFolder, aMapName);
}

void ZAVAI_TriangleNavMeshBuilder::Construct(const char* aFolder, const char* aMapName)
{
  myGridSize = myTerrain.mySamplesPerRow - 1;
  if (myGridSize < 2)
    myGridSize = 2;
  myCellWidth = myTerrain.myWorldSizeX / (float)myGridSize;
  myCellHeight = myTerrain.myWorldSizeZ / (float)myGridSize;
  CopyText(myFolder, aFolder);
  CopyText(myMapName, aMapName);
  myDebugImageFolder[0] = 0;
  myAreaCount = 0;
  myWalkableEdgeContainer = new ZAVO_Edge_Container(true, 20);
  myBlockingEdgeContainer = new ZAVO_Edge_Container(true, 20);
  // The build asks the walkable edges nothing by place once the base grid
  // stands (the grid itself looks its edges up only on a mesh that is not
  // empty); they are filed in the edge quadtree only if someone asks.
  myWalkableEdgeContainer->DeferFiling();
  myWalkableContainer = new ZAVO_Triangle_Container(myWalkableEdgeContainer, true, 5);
  myBlockingContainer = new ZAVO_Triangle_Container(myBlockingEdgeContainer, true, 5);
  const size_t locCells = (size_t)myGridSize * (size_t)myGridSize;
  myTerrainData = new (std::nothrow) int[locCells]();
  KC_ASSERT(myTerrainData);
  myAreaData = new (std::nothrow) int[locCells]();
  KC_ASSERT(myAreaData);
  myPolygons.Init(1000, 1000, false);
  myHulls.Init(1000, 1000, false);
  myBuildings.Init(1000, 1000, false);
  myCutHull = new ZAVO_Hull();
}

ZAVAI_TriangleNavMeshBuilder::~ZAVAI_TriangleNavMeshBuilder()
{
  // Each mesh's edges serve its own polygons only, and their container goes
  // right after both meshes.
  myWalkableContainer->SetEdgesDieWithPolygons();
  myBlockingContainer->SetEdgesDieWithPolygons();
  delete myWalkableContainer;
  delete myBlockingContainer;
  delete myWalkableEdgeContainer;
  delete myBlockingEdgeContainer;
  delete[] myTerrainData;
  delete[] myAreaData;
  for (int i = 0; i < myPolygons.Count(); ++i)
    delete myPolygons[i];
  for (int i = 0; i < myHulls.Count(); ++i)
    delete myHulls[i];
  delete myCutHull;
}

void ZAVAI_TriangleNavMeshBuilder::SetDebugImageFolder(const char* aFolder)
{
  CopyText(myDebugImageFolder, aFolder);
}

// ---- Build --------------------------------------------------------------------------------------

bool ZAVAI_TriangleNavMeshBuilder::Build(int aPathType, const BoxList* someBoxes, const CircleList* someCircles,
                                         float aMargin, unsigned char* aMask, int aFileIndex)
{
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: Building mesh...");
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: Grid: %dx%d = %dsquares.", myGridSize, myGridSize, myGridSize * myGridSize);
  uint64_t locStart = 0;
  KI_Time::GetTicks(&locStart);
  if (!myTerrainData || !myAreaData)
    return false;
  if (!someBoxes)
  {
    LoadBuildingData(aMargin);
    someBoxes = &myBuildings;
    someCircles = nullptr;
  }
  CreatePathMap(aPathType, aMask);
  CaptureTerrainAreas();
  GeneratePolygons();
  CreateNavMeshPolygons();
  TriangulatePolygons();
  GenerateTriangleNavMeshes();
  CutObstacles(aPathType, someBoxes, someCircles);
  AddBuildings(aPathType, someBoxes, someCircles);
  CutBlockingMesh();
  CleanUp();
  const bool locWritten = WriteMeshes(aFileIndex);
  KC_DEBUG("Cutting Time : %f", SecondsSince(locStart));
  return locWritten;
}

void ZAVAI_TriangleNavMeshBuilder::CutBlockingMesh()
{
  ZAVO_Triangle_Container::PolygonList locBlocking(myBlockingContainer->GetTriangleCount() + 1, 1000, false);
  for (int i = 0; i < myBlockingContainer->GetTriangleCount(); ++i)
    locBlocking.Add(myBlockingContainer->GetTriangleAt(i));
  for (int i = 0; i < locBlocking.Count(); ++i)
    CutBlockingTriangle(locBlocking[i]);
  for (int i = 0; i < locBlocking.Count(); ++i)
    myWalkableContainer->RemoveCovered(locBlocking[i]);
}

void ZAVAI_TriangleNavMeshBuilder::CleanUp()
{
  myBlockingContainer->Optimize();
  myWalkableContainer->Validate();
  myWalkableContainer->Validate();
  myWalkableEdgeContainer->RemoveUnusedEdges();
  myWalkableContainer->Validate();
  myWalkableContainer->Optimize();
  myWalkableEdgeContainer->RemoveUnusedEdges();
  myBlockingEdgeContainer->RemoveUnusedEdges();
}

bool ZAVAI_TriangleNavMeshBuilder::WriteMeshes(int aFileIndex)
{
  // The two meshes land together (or neither does), their syncs overlapping;
  // in a caller's batch they wait for its commit.
  std::optional<KF_WriteBatch> locOwnBatch;
  if (!KF_WriteBatch::GetCurrent())
    locOwnBatch.emplace();
  char locPath[2100];
  std::snprintf(locPath, sizeof(locPath), "%s%s_path%i.p3f", myFolder, myMapName, aFileIndex);
  bool locResult = myWalkableContainer->Write(locPath);
  std::snprintf(locPath, sizeof(locPath), "%s%s_path%i.p3b", myFolder, myMapName, aFileIndex);
  locResult = myBlockingContainer->Write(locPath) && locResult;
  // A batch that ends without its commit leaves the old files as they were.
  if (locOwnBatch && locResult && !locOwnBatch->HasFailed())
    locResult = locOwnBatch->Commit();
  if (!locResult)
    KC_ERROR("ZAVAI_TriangleNavMeshBuilder: the navigation meshes of path file %d could not be written to \"%s\"",
             aFileIndex, myFolder);
  return locResult;
}

// ---- Path map -------------------------------------------------------------------------------------

namespace
{
// Eight height samples side by side, for the path map's cell tests.
constexpr int BLOCK_CELLS = 8;
typedef uint16_t SampleBlock __attribute__((vector_size(2 * BLOCK_CELLS)));
typedef int16_t SignedBlock __attribute__((vector_size(2 * BLOCK_CELLS)));
typedef int CellQuarter __attribute__((vector_size(4 * sizeof(int))));

SampleBlock SameSamples(uint16_t aSample)
{
  SampleBlock locBlock;
  for (int i = 0; i < BLOCK_CELLS; ++i)
    locBlock[i] = aSample;
  return locBlock;
}

SampleBlock LoadSamples(const uint16_t* someSamples)
{
  SampleBlock locBlock;
  std::memcpy(&locBlock, someSamples, sizeof(locBlock));
  return locBlock;
}

// The first of the samples 0 to 65535 that passes a test which, once passed,
// stays passed; 65536 when none does.
template <class Test>
int FirstSamplePassing(const Test& aTest)
{
  int locLow = 0, locHigh = 65536;
  while (locLow < locHigh)
  {
    const int locMiddle = (locLow + locHigh) / 2;
    if (aTest(locMiddle))
      locHigh = locMiddle;
    else
      locLow = locMiddle + 1;
  }
  return locLow;
}
}  // namespace

void ZAVAI_TriangleNavMeshBuilder::CreatePathMap(int aPathType, unsigned char* aMask)
{
  const int G = myGridSize;
  const int S = myTerrain.mySamplesPerRow;
  const uint16_t* locSamples = myTerrain.myInvisibleHeights ? myTerrain.myInvisibleHeights : myTerrain.myHeights;
  if (!locSamples)
  {
    for (int i = 0; i < G * G; ++i)
      myTerrainData[i] = CELL_BLOCKED;
    return;
  }
  // A height is its sample times 2^-9, exact in a float, and so is the
  // difference of two heights: the float tests on heights become tests on
  // whole samples. A cell is under water when its highest corner lies below
  // the first sample that is not, and steep from the first rise that is.
  const float locStep = 0.001953125f;
  const float locWater = myTerrain.myWaterLevel - 0.8f;
  const float locLimit = ourSlopeLimit;
  const int locDry = FirstSamplePassing([&](int s) { return !(locWater > (float)s * locStep); });
  const int locSteepRise = FirstSamplePassing([&](int t) { return (float)t * locStep >= locLimit; });
  // The value of a cell by path type, indexed by under water x 2 + steep.
  int locValues[4] = {CELL_BLOCKED, CELL_BLOCKED, CELL_BLOCKED, CELL_BLOCKED};
  for (int locKind = 0; locKind < 4; ++locKind)
  {
    const bool locUnderWater = locKind >= 2;
    const bool locSteep = (locKind & 1) != 0;
    switch (aPathType)
    {
      case 1:
      case 2:
        locValues[locKind] = locUnderWater || locSteep ? CELL_BLOCKED : CELL_PASSABLE;
        break;
      case 3:
        locValues[locKind] = !locUnderWater && locSteep ? CELL_BLOCKED : CELL_PASSABLE;
        break;
      case 4:
        locValues[locKind] = CELL_PASSABLE;
        break;
      case 5:
        locValues[locKind] = locUnderWater ? CELL_PASSABLE : CELL_BLOCKED;
        break;
      default:
        locValues[locKind] = CELL_BLOCKED;
        break;
    }
  }
  // A cell needs its four corner samples: on a map of fewer than three
  // samples a side the cells beyond the last sample stay blocked.
  const int locCells = S - 1 < G ? S - 1 : G;
  // Every cell is blocked but for those classified below.
  for (int z = 0; z < G; ++z)
  {
    int* locOut = myTerrainData + (size_t)z * (size_t)G;
    for (int x = z < locCells ? locCells : 0; x < G; ++x)
      locOut[x] = CELL_BLOCKED;
  }
  // Eight cells at a time: whole-sample minimum and maximum of the corners,
  // then the two tests (a limit past the largest sample passes or fails
  // every cell alike).
  const bool locAllDry = locDry == 0;
  const bool locNoneDry = locDry > 65535;
  const bool locAllSteep = locSteepRise == 0;
  const bool locNoneSteep = locSteepRise > 65535;
  // The tests on whole samples run on signed lanes: a sample with its top
  // bit flipped orders as a signed number as the sample does unsigned, and
  // the plain vector registers compare and take minima of signed lanes only.
  const SampleBlock locFlip = SameSamples(0x8000);
  auto locSigned = [&](const SampleBlock& aBlock) { return (SignedBlock)(aBlock ^ locFlip); };
  const SignedBlock locAll = (SignedBlock)SameSamples(0xFFFF);
  const SignedBlock locNoLane = (SignedBlock)SameSamples(0);
  const SignedBlock locDryBlock = locSigned(SameSamples((uint16_t)(locNoneDry || locAllDry ? 0 : locDry)));
  const SignedBlock locRiseBlock = locSigned(SameSamples((uint16_t)(locNoneSteep || locAllSteep ? 0 : locSteepRise)));
  const SignedBlock locValueBlocks[4] = {(SignedBlock)SameSamples((uint16_t)locValues[0]),
                                         (SignedBlock)SameSamples((uint16_t)locValues[1]),
                                         (SignedBlock)SameSamples((uint16_t)locValues[2]),
                                         (SignedBlock)SameSamples((uint16_t)locValues[3])};
  for (int z = 0; z < locCells; ++z)
  {
    const uint16_t* locRow = locSamples + (size_t)z * (size_t)S;
    const uint16_t* locNext = locRow + S;
    int* locOut = myTerrainData + (size_t)z * (size_t)G;
    int x = 0;
    for (; x + BLOCK_CELLS <= locCells; x += BLOCK_CELLS)
    {
      const SignedBlock a = locSigned(LoadSamples(locRow + x)), b = locSigned(LoadSamples(locRow + x + 1));
      const SignedBlock c = locSigned(LoadSamples(locNext + x)), d = locSigned(LoadSamples(locNext + x + 1));
      const SignedBlock locLowAB = a < b ? a : b, locLowCD = c < d ? c : d;
      const SignedBlock locHighAB = a > b ? a : b, locHighCD = c > d ? c : d;
      const SignedBlock locLow = locLowAB < locLowCD ? locLowAB : locLowCD;
      const SignedBlock locHigh = locHighAB > locHighCD ? locHighAB : locHighCD;
      // Lanes of -1 where the cell is under water, where it is steep.
      const SignedBlock locUnderWater =
        locNoneDry ? locAll : locAllDry ? locNoLane : (SignedBlock)(locHigh < locDryBlock);
      // The rise as a sample (the flips cancel), flipped again to compare.
      const SignedBlock locRise = locSigned((SampleBlock)locHigh - (SampleBlock)locLow);
      const SignedBlock locSteep =
        locAllSteep ? locAll : locNoneSteep ? locNoLane : (SignedBlock)(locRise >= locRiseBlock);
      const SignedBlock locDryValue = (locSteep & locValueBlocks[1]) | (~locSteep & locValueBlocks[0]);
      const SignedBlock locWetValue = (locSteep & locValueBlocks[3]) | (~locSteep & locValueBlocks[2]);
      const SignedBlock locValue = (locUnderWater & locWetValue) | (~locUnderWater & locDryValue);
      const CellQuarter locFirst =
        __builtin_convertvector(__builtin_shufflevector(locValue, locValue, 0, 1, 2, 3), CellQuarter);
      const CellQuarter locSecond =
        __builtin_convertvector(__builtin_shufflevector(locValue, locValue, 4, 5, 6, 7), CellQuarter);
      std::memcpy(locOut + x, &locFirst, sizeof(locFirst));
      std::memcpy(locOut + x + 4, &locSecond, sizeof(locSecond));
    }
    for (; x < locCells; ++x)
    {
      const int a = locRow[x], b = locRow[x + 1];
      const int c = locNext[x], d = locNext[x + 1];
      const int locLowAB = a < b ? a : b, locLowCD = c < d ? c : d;
      const int locHighAB = a > b ? a : b, locHighCD = c > d ? c : d;
      const int locLow = locLowAB < locLowCD ? locLowAB : locLowCD;
      const int locHigh = locHighAB > locHighCD ? locHighAB : locHighCD;
      const int locUnderWater = locHigh < locDry ? 2 : 0;
      const int locSteep = locHigh - locLow >= locSteepRise ? 1 : 0;
      locOut[x] = locValues[locUnderWater + locSteep];
    }
  }
  WriteDebugImage("pathmap", aPathType);
  CleanPathMap();
  if (aMask)
  {
    for (int i = 0; i < G * G; ++i)
    {
      if (myTerrainData[i] == CELL_BLOCKED)
        aMask[i] = 0;
      else if (aMask[i] >= 128)
        myTerrainData[i] = CELL_BLOCKED;
    }
  }
  WriteDebugImage("postcleanpathmap", aPathType);
}

void ZAVAI_TriangleNavMeshBuilder::WriteDebugImage(const char* aStem, int aPathType) const
{
  if (!myDebugImageFolder[0] || !KC_ImageFactory::GetInstance())
    return;
  const int G = myGridSize;
  KC_Image* locImage = KC_Image::CreateImage(32, (unsigned)G, (unsigned)G);
  if (!locImage)
    return;
  std::vector<uint32_t> locPixels((size_t)G * G);
  for (int i = 0; i < G * G; ++i)
    locPixels[(size_t)i] = myTerrainData[i] == CELL_BLOCKED ? 0xFFFFFFFFu : 0u;
  delete locImage;
  locImage = KC_Image::CreateImage(32, (unsigned)G, (unsigned)G, locPixels.data());
  if (!locImage)
    return;
  char locPath[2100];
  std::snprintf(locPath, sizeof(locPath), "%s%s%i.tga", myDebugImageFolder, aStem, aPathType);
  if (!locImage->Save(locPath))
    KC_ERROR("ZAVAI_TriangleNavMeshBuilder: debug image \"%s\" could not be written", locPath);
  delete locImage;
}

namespace
{
// Four cells side by side: the width of the plain vector registers.
typedef int CellQuad __attribute__((vector_size(4 * sizeof(int))));
typedef uint64_t CellQuadPairs __attribute__((vector_size(4 * sizeof(int))));

CellQuad LoadQuad(const int* someCells)
{
  CellQuad locQuad;
  std::memcpy(&locQuad, someCells, sizeof(locQuad));
  return locQuad;
}

bool AnyCell(const CellQuad& aMask)
{
  const CellQuadPairs p = (CellQuadPairs)aMask;
  return (p[0] | p[1]) != 0;
}

// Whether one of the eight corner tests from x on may join a corner: either
// join needs a blocked and an unblocked cell side by side in both rows.
bool MayJoinCorners(const int* aRow, const int* aNext, int x)
{
  const int k = ZAVAI_TriangleNavMeshBuilder::CELL_BLOCKED;
  CellQuad locAny = {};
  for (int h = 0; h < BLOCK_CELLS; h += 4)
  {
    const CellQuad locRow = (LoadQuad(aRow + x + h) == k) ^ (LoadQuad(aRow + x + h + 1) == k);
    const CellQuad locNext = (LoadQuad(aNext + x + h) == k) ^ (LoadQuad(aNext + x + h + 1) == k);
    locAny |= locRow & locNext;
  }
  return AnyCell(locAny);
}

// Whether one of the eight cells from x on may be lone: a lone cell holds
// aValue with anOther on its left and its right.
bool MayBeLone(const int* aRow, int x, int aValue, int anOther)
{
  CellQuad locAny = {};
  for (int h = 0; h < BLOCK_CELLS; h += 4)
  {
    const int* c = aRow + x + h;
    locAny |= (LoadQuad(c) == aValue) & (LoadQuad(c - 1) == anOther) & (LoadQuad(c + 1) == anOther);
  }
  return AnyCell(locAny);
}
}  // namespace

void ZAVAI_TriangleNavMeshBuilder::CleanPathMap()
{
  const int G = myGridSize;
  int* t = myTerrainData;
  // Each pass visits its cells in order and may change cells that later
  // tests read. Eight tests at a time are first checked for a condition
  // every change needs, on the cells as they are; where no test of the eight
  // can meet it, none changes anything and the next eight read the same
  // cells. Otherwise the eight run one by one.
  const int locLast = G - 2;
  // Blocked cells touching only at a corner become a solid block.
  const int k = CELL_BLOCKED;
  for (int z = 1; z <= locLast; ++z)
  {
    int* r = t + z * G;
    int* d = r + G;
    auto locCorner = [&](int x) {
      if (r[x] == k && d[x + 1] == k && r[x + 1] != k && d[x] != k)
      {
        r[x + 1] = k;
        d[x] = k;
      }
      else if (r[x] != k && r[x + 1] == k && d[x] == k && d[x + 1] != k)
      {
        r[x] = k;
        d[x + 1] = k;
      }
    };
    int x = 1;
    for (; x + BLOCK_CELLS - 1 <= locLast; x += BLOCK_CELLS)
    {
      if (!MayJoinCorners(r, d, x))
        continue;
      for (int i = 0; i < BLOCK_CELLS; ++i)
        locCorner(x + i);
    }
    for (; x <= locLast; ++x)
      locCorner(x);
  }
  // Lone cells vanish into their surroundings.
  const int locPasses[2][2] = {{CELL_BLOCKED, CELL_PASSABLE}, {CELL_PASSABLE, CELL_BLOCKED}};
  for (int p = 0; p < 2; ++p)
  {
    const int a = locPasses[p][0];
    const int b = locPasses[p][1];
    for (int z = 1; z <= locLast; ++z)
    {
      const int* u = t + (z - 1) * G;
      int* r = t + z * G;
      const int* d = r + G;
      // Alone when all eight neighbours hold the other value; the first
      // neighbour that does not ends the test.
      auto locLone = [&](int x) {
        if (r[x] == a && u[x - 1] == b && u[x] == b && u[x + 1] == b && r[x - 1] == b && r[x + 1] == b &&
            d[x - 1] == b && d[x] == b && d[x + 1] == b)
          r[x] = b;
      };
      int x = 1;
      for (; x + BLOCK_CELLS - 1 <= locLast; x += BLOCK_CELLS)
      {
        if (!MayBeLone(r, x, a, b))
          continue;
        for (int i = 0; i < BLOCK_CELLS; ++i)
          locLone(x + i);
      }
      for (; x <= locLast; ++x)
        locLone(x);
    }
  }
}

// ---- Meshes ----------------------------------------------------------------------------------------

void ZAVAI_TriangleNavMeshBuilder::TriangulatePolygons()
{
  ZAVO_Triangulator locTriangulator;
  // The triangulator reads the first count entries of the index list: the
  // identity up to the longest outline that is triangulated.
  int locLongest = 0;
  for (int n = 1; n <= myAreaCount; ++n)
  {
    const int locCount = myPolygons[n]->myVertices.Count();
    if (locCount < MAX_NUM_VERTICES && locCount > locLongest)
      locLongest = locCount;
  }
  std::vector<int> locIdentity((size_t)locLongest);
  for (int i = 0; i < locLongest; ++i)
    locIdentity[(size_t)i] = i;
  int locIndexCount = 0;
  for (int n = 1; n <= myAreaCount; ++n)
  {
    ZAVAI_TerrainPolygon* locArea = myPolygons[n];
    KC_ASSERT(myPolygons[n]->myVertices.Count() < MAX_NUM_VERTICES);
    if (locArea->myVertices.Count() >= MAX_NUM_VERTICES)
      continue;
    locTriangulator.Reset();
    // The room the first append would make, from the list's shelf if it can.
    locArea->myTriangleIndices.Reserve(locArea->myTriangleIndices.GetIncreaseSize());
    locTriangulator.Triangulate(locArea->myVertices.GetBuffer(), locIdentity.data(), locArea->myVertices.Count(),
                                locArea->myTriangleIndices);
    locIndexCount += locArea->myTriangleIndices.Count();
  }
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: %d polygons triangulated into %d triangles.", myAreaCount, locIndexCount / 3);
}

void ZAVAI_TriangleNavMeshBuilder::GenerateTriangleNavMeshes()
{
  CreateBaseGrid();
  for (int n = 1; n <= myAreaCount; ++n)
  {
    ZAVAI_TerrainPolygon* locArea = myPolygons[n];
    if (locArea->myTerrainValue == CELL_BLOCKED)
    {
      const KC_GrowingArray<int>& locIndices = locArea->myTriangleIndices;
      for (int t = 0; t + 2 < locIndices.Count(); t += 3)
      {
        const KC_Vector3f& a = locArea->myVertices[locIndices[t]];
        const KC_Vector3f& b = locArea->myVertices[locIndices[t + 1]];
        const KC_Vector3f& c = locArea->myVertices[locIndices[t + 2]];
        AddBlockingTriangle(KC_Vector2f(a.x, a.z), KC_Vector2f(b.x, b.z), KC_Vector2f(c.x, c.z));
      }
      const ZAVO_Hull* locHull = myHulls[n - 1];
      for (int h = 0; h < locHull->myInteriorHulls.Count(); ++h)
        CutPassableHole(*locHull->myInteriorHulls[h]);
    }
    KC_DEBUG_EXTRA("Polygon index %i", n);
  }
}

void ZAVAI_TriangleNavMeshBuilder::AddBlockingTriangle(const KC_Vector2f& anA, const KC_Vector2f& aB,
                                                       const KC_Vector2f& aC)
{
  ZAVO_Edge* locEdges[3] = {myBlockingEdgeContainer->GetOrCreateEdge(anA, aB),
                            myBlockingEdgeContainer->GetOrCreateEdge(aB, aC),
                            myBlockingEdgeContainer->GetOrCreateEdge(aC, anA)};
  new ZAVO_EdgePolygon(locEdges, myBlockingContainer, true);
}

void ZAVAI_TriangleNavMeshBuilder::CreateBaseGrid()
{
  const float X0 = (float)myTerrain.myPlayfieldMinX * myCellWidth;
  const float Z0 = (float)myTerrain.myPlayfieldMinZ * myCellHeight;
  const float dx = (float)(myTerrain.myPlayfieldMaxX - myTerrain.myPlayfieldMinX) * myCellWidth / 32.0f;
  const float dz = (float)(myTerrain.myPlayfieldMaxZ - myTerrain.myPlayfieldMinZ) * myCellHeight / 32.0f;
  float locX[33], locZ[33];
  bool locDistinct = true;
  for (int i = 0; i <= 32; ++i)
  {
    locX[i] = X0 + (float)i * dx;
    locZ[i] = Z0 + (float)i * dz;
    if (i > 0 && !(locX[i] > locX[i - 1] && locZ[i] > locZ[i - 1]))
      locDistinct = false;
  }
  ZAVO_Edge_Container& e = *myWalkableEdgeContainer;
  // Each cell is split along its diagonal A-C into A-B-C and C-D-A. On an
  // empty container with distinct grid lines the only copy of a cell's
  // bottom side is the top side of the cell below it, made just before, and
  // the only copy of its left side is the right side of the cell to its
  // left; both border one triangle when they are asked for. The lookups
  // then know their answers and the edges come out in the same order.
  if (locDistinct && e.GetEdgeCount() == 0)
  {
    ZAVO_Edge* locRight[32];
    for (int i = 0; i < 32; ++i)
    {
      ZAVO_Edge* locTop = nullptr;
      for (int j = 0; j < 32; ++j)
      {
        const KC_Vector2f A(locX[i], locZ[j]);
        const KC_Vector2f B(locX[i + 1], locZ[j]);
        const KC_Vector2f C(locX[i + 1], locZ[j + 1]);
        const KC_Vector2f D(locX[i], locZ[j + 1]);
        ZAVO_Edge* locAB = j > 0 ? locTop : new ZAVO_Edge(A, B, &e, true);
        ZAVO_Edge* locCB = new ZAVO_Edge(C, B, &e, true);
        ZAVO_Edge* locAC = new ZAVO_Edge(A, C, &e, true);
        ZAVO_Edge* triangleEdges[3] = {locAB, locCB, locAC};
        new ZAVO_EdgePolygon(triangleEdges, myWalkableContainer, true);
        ZAVO_Edge* locCD = new ZAVO_Edge(C, D, &e, true);
        ZAVO_Edge* locAD = i > 0 ? locRight[j] : new ZAVO_Edge(A, D, &e, true);
        ZAVO_Edge* secondEdges[3] = {locAC, locCD, locAD};
        new ZAVO_EdgePolygon(secondEdges, myWalkableContainer, true);
        locTop = locCD;
        locRight[j] = locCB;
      }
    }
    return;
  }
  for (int i = 0; i < 32; ++i)
  {
    for (int j = 0; j < 32; ++j)
    {
      const KC_Vector2f A(locX[i], locZ[j]);
      const KC_Vector2f B(locX[i + 1], locZ[j]);
      const KC_Vector2f C(locX[i + 1], locZ[j + 1]);
      const KC_Vector2f D(locX[i], locZ[j + 1]);
      ZAVO_Edge* triangleEdges[3] = {e.GetOrCreateEdge(A, B), e.GetOrCreateEdge(C, B), e.GetOrCreateEdge(A, C)};
      KC_ASSERT(triangleEdges[0] != NULL);
      KC_ASSERT(triangleEdges[1] != NULL);
      KC_ASSERT(triangleEdges[2] != NULL);
      new ZAVO_EdgePolygon(triangleEdges, myWalkableContainer, true);
      ZAVO_Edge* secondEdges[3] = {e.GetOrCreateEdge(C, A), e.GetOrCreateEdge(C, D), e.GetOrCreateEdge(A, D)};
      new ZAVO_EdgePolygon(secondEdges, myWalkableContainer, true);
    }
  }
}

void ZAVAI_TriangleNavMeshBuilder::CutWithTemporaryTriangle(ZAVO_Triangle_Container& aContainer, const KC_Vector2f& anA,
                                                            const KC_Vector2f& aB, const KC_Vector2f& aC,
                                                            const ZAVO_Hull& aHull)
{
  ZAVO_Edge_Container* locEdges = aContainer.GetEdgeContainer();
  ZAVO_Edge* e[3] = {new ZAVO_Edge(anA, aB, locEdges, false), new ZAVO_Edge(aB, aC, locEdges, false),
                     new ZAVO_Edge(aC, anA, locEdges, false)};
  ZAVO_EdgePolygon* locTriangle = new ZAVO_EdgePolygon(e, &aContainer, false);
  aContainer.CutTriangle(locTriangle, aHull);
  delete locTriangle;
  for (int k = 0; k < 3; ++k)
    delete e[k];
}

void ZAVAI_TriangleNavMeshBuilder::RemoveAddedInside(ZAVO_Triangle_Container& aContainer, const ZAVO_Hull& aHull)
{
  for (int i = aContainer.GetAddedCount() - 1; i >= 0; --i)
  {
    if (i >= aContainer.GetAddedCount())
      continue;
    ZAVO_EdgeTriangle* locPolygon = aContainer.GetAdded(i);
    if (aHull.IsInside(locPolygon->GetCentre()))
    {
      locPolygon->Detach();
      delete locPolygon;
    }
  }
}

void ZAVAI_TriangleNavMeshBuilder::RemoveCoveredBy(ZAVO_Triangle_Container& aContainer, const KC_Vector2f& anA,
                                                   const KC_Vector2f& aB, const KC_Vector2f& aC)
{
  ZAVO_Edge_Container* locEdges = aContainer.GetEdgeContainer();
  ZAVO_Edge* e[3] = {new ZAVO_Edge(anA, aB, locEdges, false), new ZAVO_Edge(aB, aC, locEdges, false),
                     new ZAVO_Edge(aC, anA, locEdges, false)};
  ZAVO_EdgePolygon* locTriangle = new ZAVO_EdgePolygon(e, &aContainer, false);
  aContainer.RemoveCovered(locTriangle);
  delete locTriangle;
  for (int k = 0; k < 3; ++k)
    delete e[k];
}

void ZAVAI_TriangleNavMeshBuilder::CutPassableHole(const ZAVO_Hull& aHull)
{
  myBlockingContainer->ClearAdded();
  const int locArea = aHull.myAreaNumber;
  if (locArea < 1 || locArea > myAreaCount)
    return;
  const ZAVAI_TerrainPolygon* locPolygon = myPolygons[locArea];
  const KC_GrowingArray<int>& locIndices = locPolygon->myTriangleIndices;
  for (int t = 0; t + 2 < locIndices.Count(); t += 3)
  {
    const KC_Vector3f& a = locPolygon->myVertices[locIndices[t]];
    const KC_Vector3f& b = locPolygon->myVertices[locIndices[t + 1]];
    const KC_Vector3f& c = locPolygon->myVertices[locIndices[t + 2]];
    CutWithTemporaryTriangle(*myBlockingContainer, KC_Vector2f(a.x, a.z), KC_Vector2f(b.x, b.z),
                             KC_Vector2f(c.x, c.z), aHull);
  }
  RemoveAddedInside(*myBlockingContainer, aHull);
}

int ZAVAI_TriangleNavMeshBuilder::GetCirclePoints(const ZAVAI_ObstacleCircle& aCircle,
                                                  KC_GrowingArray<KC_Vector2f>& someOut)
{
  someOut.RemoveAll();
  const int n = (int)(aCircle.myRadius * 6.28f * 0.06666667f);
  for (int k = 0; k < n; ++k)
  {
    const float a = (float)k * (6.28f / (float)n);
    someOut.Add(KC_Vector2f(aCircle.myCentre.x + aCircle.myRadius * std::sin(a),
                            aCircle.myCentre.y + aCircle.myRadius * std::cos(a)));
  }
  return n > 0 ? n : 0;
}

void ZAVAI_TriangleNavMeshBuilder::CutObstacles(int aPathType, const BoxList* someBoxes, const CircleList* someCircles)
{
  if (aPathType < 0 || aPathType > 5)
    return;
  KC_GrowingArray<KC_Vector2f> locPoints(64, 64, false);
  if (someBoxes)
  {
    for (int i = 0; i < someBoxes->Count(); ++i)
    {
      const ZAVAI_ObstacleBox& b = (*someBoxes)[i];
      if (b.myConcerns[aPathType] != 1 || b.myCutting != 1)
        continue;
      myBlockingContainer->ClearAdded();
      ZAVO_Hull locHull;
      for (int k = 0; k < 4; ++k)
        locHull.AddPoint(b.myCorners[k]);
      CutWithTemporaryTriangle(*myBlockingContainer, b.myCorners[0], b.myCorners[1], b.myCorners[2], locHull);
      CutWithTemporaryTriangle(*myBlockingContainer, b.myCorners[0], b.myCorners[2], b.myCorners[3], locHull);
      myBlockingContainer->RemoveTrianglesInHull(locHull);
      RemoveAddedInside(*myBlockingContainer, locHull);
    }
  }
  if (someCircles)
  {
    for (int i = 0; i < someCircles->Count(); ++i)
    {
      const ZAVAI_ObstacleCircle& c = (*someCircles)[i];
      if (c.myConcerns[aPathType] != 1 || c.myCutting != 1)
        continue;
      const int n = GetCirclePoints(c, locPoints);
      if (n <= 0)
        continue;
      myBlockingContainer->ClearAdded();
      ZAVO_Hull locHull;
      for (int k = 0; k < n; ++k)
        locHull.AddPoint(locPoints[k]);
      for (int k = 1; k + 1 < n; ++k)
        CutWithTemporaryTriangle(*myBlockingContainer, locPoints[0], locPoints[k], locPoints[k + 1], locHull);
      myBlockingContainer->RemoveTrianglesInHull(locHull);
      RemoveAddedInside(*myBlockingContainer, locHull);
    }
  }
  if (someBoxes)
  {
    for (int i = 0; i < someBoxes->Count(); ++i)
    {
      const ZAVAI_ObstacleBox& b = (*someBoxes)[i];
      if (b.myConcerns[aPathType] != 1 || b.myCutting != 1)
        continue;
      RemoveCoveredBy(*myBlockingContainer, b.myCorners[0], b.myCorners[1], b.myCorners[2]);
      RemoveCoveredBy(*myBlockingContainer, b.myCorners[0], b.myCorners[2], b.myCorners[3]);
    }
  }
  if (someCircles)
  {
    for (int i = 0; i < someCircles->Count(); ++i)
    {
      const ZAVAI_ObstacleCircle& c = (*someCircles)[i];
      if (c.myConcerns[aPathType] != 1 || c.myCutting != 1)
        continue;
      const int n = GetCirclePoints(c, locPoints);
      for (int k = 1; k + 1 < n; ++k)
        RemoveCoveredBy(*myBlockingContainer, locPoints[0], locPoints[k], locPoints[k + 1]);
    }
  }
}

void ZAVAI_TriangleNavMeshBuilder::AddBuildings(int aPathType, const BoxList* someBoxes, const CircleList* someCircles)
{
  if (aPathType < 0 || aPathType > 5)
    return;
  if (someBoxes)
  {
    for (int i = 0; i < someBoxes->Count(); ++i)
    {
      const ZAVAI_ObstacleBox& b = (*someBoxes)[i];
      if (b.myConcerns[aPathType] != 1 || b.myCutting != 0)
        continue;
      AddBlockingTriangle(b.myCorners[0], b.myCorners[1], b.myCorners[2]);
      AddBlockingTriangle(b.myCorners[0], b.myCorners[2], b.myCorners[3]);
    }
  }
  if (someCircles)
  {
    KC_GrowingArray<KC_Vector2f> locPoints(64, 64, false);
    for (int i = 0; i < someCircles->Count(); ++i)
    {
      const ZAVAI_ObstacleCircle& c = (*someCircles)[i];
      if (c.myConcerns[aPathType] != 1 || c.myCutting != 0)
        continue;
      const int n = GetCirclePoints(c, locPoints);
      for (int k = 1; k + 1 < n; ++k)
        AddBlockingTriangle(locPoints[0], locPoints[k], locPoints[k + 1]);
    }
  }
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: %d buildings extracted from Infantry-mesh.", someBoxes ? someBoxes->Count() : 0);
}

void ZAVAI_TriangleNavMeshBuilder::CutBlockingTriangle(ZAVO_EdgeTriangle* aTriangle)
{
  ZAVO_OutlineBuffer locBuffer;
  KC_Vector2f* locPoints = locBuffer.Get();
  const int n = aTriangle->GetPoints(locPoints);
  ZAVO_Hull& locHull = *myCutHull;
  locHull.ClearPoints();
  for (int k = 0; k < n; ++k)
    locHull.AddPoint(locPoints[k]);
  myWalkableContainer->ClearAdded();
  ZAVO_Edge_Container* locEdges = myWalkableEdgeContainer;
  for (int k = 1; k + 1 < n; ++k)
  {
    ZAVO_Edge* e[3] = {new ZAVO_Edge(locPoints[0], locPoints[k], locEdges, false),
                       new ZAVO_Edge(locPoints[k], locPoints[k + 1], locEdges, false),
                       new ZAVO_Edge(locPoints[k + 1], locPoints[0], locEdges, false)};
    ZAVO_EdgePolygon* locFan = new ZAVO_EdgePolygon(e, myWalkableContainer, false);
    if (!locFan->IsFlat())
      myWalkableContainer->CutTriangle(locFan, locHull);
    delete locFan;
    for (int s = 0; s < 3; ++s)
      delete e[s];
  }
  RemoveAddedInside(*myWalkableContainer, locHull);
}
