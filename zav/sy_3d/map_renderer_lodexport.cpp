// The editor's export of the terrain LOD file: each tile (or sub-tile) is
// reduced with the progressive-mesh reducer, its two coarse levels chosen from
// two vertex budgets by their edge lengths, and the whole set is written in
// one piece, so that a failed save keeps the old file.
#include "map_renderer.h"

#include "kc_debug.h"
#include "kc_vector3f.h"
#include "kf_file.h"
#include "kr_math.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "map_renderer_lodfile.h"
#include "kt_semaphore.h"
#include "kt_thread.h"
#include "os_fpu.h"
#include "os_thread.h"
#include "za3d_polyreductionlist.h"

#include <atomic>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace
{
  // The reduction of one node kind: two candidate vertex ratios per level,
  // and the edge lengths under which a candidate is fine enough.
  struct ReductionParameters
  {
    float myRatios[2][2];  // [level 1, level 2][candidate]
    float myMaxEdge[2];
    float myAverageEdge[2];
  };
  const ReductionParameters locTileParameters = {{{0.3f, 0.35f}, {0.1f, 0.125f}}, {16.0f, 80.0f}, {7.0f, 14.0f}};
  const ReductionParameters locSubTileParameters = {{{0.36f, 0.4f}, {0.125f, 0.15f}}, {16.0f, 80.0f}, {7.0f, 14.0f}};
  const float locEdgeLengthScale = 10.0f;

  float locDistance(const KC_Vector3f& a, const KC_Vector3f& b) { return (a - b).Length(); }

  // One candidate: the triangles that survive with aKept vertices.
  struct Candidate
  {
    int myHighest = -1;
    float myLongest = 0.0f;
    float myAverage = 0.0f;
    int myNumIndices = 0;
  };

  // What every vertex becomes with aKept vertices left, as
  // ZA3D_PolyReducer::MapVertex walks it: a step goes to a lower number, so
  // one pass upwards resolves every chain.
  void locMapAll(int aKept, const ZA3D_PolyReductionList<int>& aCollapseMap, int* aMapped)
  {
    const int n = aCollapseMap.Count();
    for (int a = 0; a < n; ++a)
    {
      if (aKept <= 0)
        aMapped[a] = 0;
      else if (a < aKept)
        aMapped[a] = a;
      else if (aCollapseMap[a] >= a)
        aMapped[a] = a;
      else
        aMapped[a] = aCollapseMap[a] < 0 ? aCollapseMap[a] : aMapped[aCollapseMap[a]];
    }
  }

  Candidate locReduce(const uint16_t* someIndices, int aNumIndices, const KC_Vector3f* somePositions, int aKept,
                      const ZA3D_PolyReductionList<int>& aCollapseMap, int* aMapped, uint16_t* anOut)
  {
    Candidate c;
    double locSum = 0.0;
    int locTriangles = 0;
    locMapAll(aKept, aCollapseMap, aMapped);
    for (int i = 0; i + 2 < aNumIndices; i += 3)
    {
      int v[3];
      for (int k = 0; k < 3; ++k)
        v[k] = aMapped[someIndices[i + k]];
      if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
        continue;
      const float e[3] = {locDistance(somePositions[v[0]], somePositions[v[1]]),
                          locDistance(somePositions[v[1]], somePositions[v[2]]),
                          locDistance(somePositions[v[2]], somePositions[v[0]])};
      for (int k = 0; k < 3; ++k)
      {
        c.myHighest = v[k] > c.myHighest ? v[k] : c.myHighest;
        c.myLongest = e[k] > c.myLongest ? e[k] : c.myLongest;
        locSum += double(e[k]);
        anOut[c.myNumIndices++] = uint16_t(v[k]);
      }
      ++locTriangles;
    }
    c.myAverage = locTriangles ? float(locSum / double(3 * locTriangles)) : 0.0f;
    return c;
  }
}

int MapRenderer::ourLodExportThreads = 8;

bool MapRenderer::BuildPRLodIndexLists()
{
  if (myPRLodIndices64 && myPRLodIndices32)
    return true;
  delete[] myPRLodIndices64;
  delete[] myPRLodIndices32;
  myPRLodIndices64 = new (std::nothrow) uint16_t[MapRendererLodFile::NodeIndexCount(TILE_VERTS)];
  myPRLodIndices32 = new (std::nothrow) uint16_t[MapRendererLodFile::NodeIndexCount(SUB_TILE_VERTS)];
  if (!myPRLodIndices64 || !myPRLodIndices32)
  {
    KC_ERROR("TECHTEAM: No memory for the terrain's LOD index lists");
    return false;
  }
  BuildTileIndexList(myPRLodIndices64, myNumPRLodIndices64, false, TILE_CELLS);
  BuildTileIndexList(myPRLodIndices32, myNumPRLodIndices32, false, TILE_CELLS / 2);
  return true;
}

namespace
{
  // In a node's reduction: plain computation on the node's own
  // vertices, safe on a worker thread. The cache order is the caller's.
  bool locReduceNode(const MapRendererVertex* someVerts, int aSide, bool aSubTileFlag, const uint16_t* aList,
                     int aNumIndices, PRLodTile& aRecord)
  {
    const int n = aSide * aSide;
    const ReductionParameters& p = aSubTileFlag ? locSubTileParameters : locTileParameters;

    // 1. The collapse order.
    ZA3D_PolyReductionList<int> locCollapseMap, locPermutation;
    {
      ZA3D_PolyReducer locReducer;
      locReducer.SetEdgeLengthScale(locEdgeLengthScale);
      for (int i = 0; i < n; ++i)
        if (!locReducer.AddVertex(someVerts[i].myX, someVerts[i].myY, someVerts[i].myZ, i))
          return false;
      for (int t = 0; t * 3 + 2 < aNumIndices; ++t)
      {
        const uint16_t* c = aList + 3 * t;
        KC_Vector3f locNormal;
        KR_MathUtil::GetTriangleNormal(locNormal, KC_Vector3f(someVerts[c[0]].myX, someVerts[c[0]].myY, someVerts[c[0]].myZ),
                                       KC_Vector3f(someVerts[c[1]].myX, someVerts[c[1]].myY, someVerts[c[1]].myZ),
                                       KC_Vector3f(someVerts[c[2]].myX, someVerts[c[2]].myY, someVerts[c[2]].myZ));
        locReducer.AddTriangle(c[0], c[1], c[2], locNormal.x, locNormal.y, locNormal.z, t);
      }
      locReducer.ComputeCollapseOrder(locCollapseMap, locPermutation);
    }
    if (locPermutation.Count() != n || locCollapseMap.Count() != n)
    {
      KC_ERROR("TECHTEAM: The terrain LOD reduction of a %s gave no vertex order", aSubTileFlag ? "sub-tile" : "tile");
      return false;
    }

    // 2. The vertex order, the reordered positions and the renumbered list.
    delete[] aRecord.myLod0VertexOrder;
    aRecord.myLod0VertexOrder = new uint16_t[n];
    aRecord.myNumLod0Vertices = n;
    aRecord.myNumLod0Indices = aNumIndices;
    std::unique_ptr<KC_Vector3f[]> locPositions(new KC_Vector3f[n]);
    for (int i = 0; i < n; ++i)
    {
      aRecord.myLod0VertexOrder[i] = uint16_t(locPermutation[i]);
      locPositions[locPermutation[i]] = KC_Vector3f(someVerts[i].myX, someVerts[i].myY, someVerts[i].myZ);
    }
    std::unique_ptr<uint16_t[]> locRenumbered(new uint16_t[aNumIndices]);
    for (int i = 0; i < aNumIndices; ++i)
      locRenumbered[i] = uint16_t(locPermutation[aList[i]]);

    // 3. Per level the first candidate whose edges are short enough (else the second).
    std::unique_ptr<int[]> locMapped(new int[n]);
    std::unique_ptr<uint16_t[]> locKept[2] = {std::unique_ptr<uint16_t[]>(new uint16_t[aNumIndices]),
                                              std::unique_ptr<uint16_t[]>(new uint16_t[aNumIndices])};
    for (int l = 0; l < 2; ++l)
    {
      Candidate locCandidates[2];
      int locChosen = 1;
      for (int c = 0; c < 2; ++c)
      {
        const int locBudget = int(float(n) * p.myRatios[l][c]);
        const int locKeptCount = locBudget > 3 ? locBudget : 3;
        locCandidates[c] = locReduce(locRenumbered.get(), aNumIndices, locPositions.get(), locKeptCount,
                                     locCollapseMap, locMapped.get(), locKept[c].get());
        if (locCandidates[c].myLongest < p.myMaxEdge[l] || locCandidates[c].myAverage < p.myAverageEdge[l])
        {
          locChosen = c;
          break;
        }
      }
      const Candidate& locWinner = locCandidates[locChosen];
      KC_DEBUG("TILE LOD[%d]L[%d]: MaxEdge: %.1f (maxLens: %.1f,%.1f,%.1f) (avLen: %.1f,%.1f,%.1f,)", l + 1, locChosen,
               locWinner.myLongest, locCandidates[0].myLongest, locCandidates[1].myLongest, 0.0,
               locCandidates[0].myAverage, locCandidates[1].myAverage, 0.0);
      PRLodLevel& locLevel = *aRecord.myLods[l];
      delete[] locLevel.myIndices;
      locLevel.myIndices = new uint16_t[locWinner.myNumIndices > 0 ? locWinner.myNumIndices : 1];
      memcpy(locLevel.myIndices, locKept[locChosen].get(), size_t(locWinner.myNumIndices) * sizeof(uint16_t));
      locLevel.myNumIndices = locWinner.myNumIndices;
      locLevel.myNumVertices = locWinner.myHighest + 1;
    }
    return true;
  }

  void locOptimizeLevels(PRLodTile& aRecord)
  {
    if (KR_Render* locRender = KR_Render::GetInstance())
      for (PRLodLevel* locLevel : aRecord.myLods)
        locRender->OptimizeMeshFaces(locLevel->myIndices, locLevel->myNumIndices, locLevel->myNumVertices);
  }

  // One node of the export: what a worker reduces.
  struct ExportNode
  {
    const MapRendererVertex* myVerts;
    bool mySubTileFlag;
    PRLodTile* myRecord;
    bool myOkFlag;
  };

  // The nodes handed out one at a time to the export's workers.
  struct ExportJob
  {
    ExportNode* myNodes;
    int myNumNodes;
    const uint16_t* myLists[2];  // tile, sub-tile
    int myListCounts[2];
    std::atomic<int> myNext;
    KT_Semaphore myDone;
    ExportJob() : myNodes(nullptr), myNumNodes(0), myNext(0), myDone(0, 64) {}

    void RunNodes()
    {
      for (int i; (i = myNext.fetch_add(1)) < myNumNodes;)
      {
        ExportNode& n = myNodes[i];
        const int k = n.mySubTileFlag ? 1 : 0;
        n.myOkFlag = locReduceNode(n.myVerts, n.mySubTileFlag ? MapRenderer::SUB_TILE_VERTS : MapRenderer::TILE_VERTS,
                                   n.mySubTileFlag, myLists[k], myListCounts[k], *n.myRecord);
      }
    }
  };

  class ExportWorker : public KT_Thread
  {
  public:
    explicit ExportWorker(ExportJob& aJob) : myJob(aJob) {}
    void Run() override
    {
      // The reduction's float steps run in the system's rounding on every
      // worker, so that each node comes out the same whichever thread took it.
      OS_FpuMaskAllExceptions();
      OS_FpuSetRoundTowardZero();
      myJob.RunNodes();
      myJob.myDone.Release();
    }

  private:
    ExportJob& myJob;
  };

  // Runs the job's nodes on up to aMaxWorkers workers and waits for them.
  bool locRunExportJob(ExportJob& aJob, int aMaxWorkers)
  {
    int locWorkers = OS_GetNumProcessors();
    locWorkers = locWorkers < aMaxWorkers ? locWorkers : aMaxWorkers;
    locWorkers = locWorkers < aJob.myNumNodes ? locWorkers : aJob.myNumNodes;
    locWorkers = locWorkers > 1 ? locWorkers : 1;
    ExportWorker* locThreads[MapRenderer::NUM_TILES * MapRenderer::NUM_SUB_TILES] = {};
    int locStarted = 0;
    for (int i = 0; i < locWorkers; ++i)
    {
      locThreads[locStarted] = new ExportWorker(aJob);
      if (locThreads[locStarted]->Start())
        ++locStarted;
      else
        delete locThreads[locStarted];
    }
    if (locStarted == 0)
    {
      KC_ERROR("TECHTEAM: The terrain LOD export could not start a worker thread");
      return false;
    }
    for (int i = 0; i < locStarted; ++i)
      aJob.myDone.Wait();
    for (int i = 0; i < locStarted; ++i)
      locThreads[i]->StopAndDelete();
    return true;
  }
}

bool MapRenderer::Editors_CalcPRLodTile(MapRendererTile& aNode, PRLodTile& aRecord)
{
  const bool locSub = aNode.myIsSubTile;
  const int locSide = locSub ? SUB_TILE_VERTS : TILE_VERTS;
  if (!BuildPRLodIndexLists())
    return false;
  if (!aNode.myLodVerts[0] || aNode.myLodNumVerts[0] != locSide * locSide)
  {
    KC_ERROR("TECHTEAM: A terrain %s without its full grid of %d vertices cannot be reduced",
             locSub ? "sub-tile" : "tile", locSide * locSide);
    return false;
  }
  ExportNode locNode = {aNode.myLodVerts[0], locSub, &aRecord, false};
  ExportJob locJob;
  locJob.myNodes = &locNode;
  locJob.myNumNodes = 1;
  locJob.myLists[0] = myPRLodIndices64;
  locJob.myLists[1] = myPRLodIndices32;
  locJob.myListCounts[0] = int(myNumPRLodIndices64);
  locJob.myListCounts[1] = int(myNumPRLodIndices32);
  if (!locRunExportJob(locJob, 1) || !locNode.myOkFlag)
    return false;
  locOptimizeLevels(aRecord);
  return true;
}

namespace
{
  // The nodes reduced on the workers over the tile and sub-tile index lists,
  // then each record's levels put in the renderer's cache order, in tile order.
  bool locReduceNodes(ExportNode* someNodes, int aNumNodes, const uint16_t* aTileList, int aTileCount,
                      const uint16_t* aSubTileList, int aSubTileCount)
  {
    ExportJob locJob;
    locJob.myNodes = someNodes;
    locJob.myNumNodes = aNumNodes;
    locJob.myLists[0] = aTileList;
    locJob.myLists[1] = aSubTileList;
    locJob.myListCounts[0] = aTileCount;
    locJob.myListCounts[1] = aSubTileCount;
    bool locOk = locRunExportJob(locJob, MapRenderer::ourLodExportThreads);
    for (int i = 0; i < aNumNodes && locOk; ++i)
      locOk = someNodes[i].myOkFlag;
    for (int i = 0; i < aNumNodes && locOk; ++i)
      locOptimizeLevels(*someNodes[i].myRecord);
    return locOk;
  }

  // The file image written beside the old file, replacing it only when complete.
  bool locWriteLodFile(const char* aPath, const PRLods& someLods)
  {
    KC_GrowingArray<uint8_t> locBytes;
    if (!MapRendererLodFile::Write(someLods, locBytes))
      return false;
    KF_File locFile;
    if (!aPath[0] || !locFile.Open(aPath, KF_File::OPEN_WRITE))
    {
      KC_ERROR("TECHTEAM: Couldn't open file '%s' for writing", aPath);
      return false;
    }
    if (!locFile.Write(locBytes.GetBuffer(), uint32_t(locBytes.Count())))
    {
      locFile.Discard();
      KC_ERROR("TECHTEAM: The terrain LOD file '%s' could not be written; the old file is kept", aPath);
      return false;
    }
    if (!locFile.Close())
    {
      KC_ERROR("TECHTEAM: The terrain LOD file '%s' could not be written; the old file is kept", aPath);
      return false;
    }
    return true;
  }
}

bool MapRenderer::Editors_SaveLodsToDisk(const char* aPath)
{
  KR_RenderLock locLock;
  const char* locPath = aPath ? aPath : "";
  if (!myTiles)
  {
    KC_ERROR("TECHTEAM: The terrain LOD file '%s' cannot be written before the terrain is loaded", locPath);
    return false;
  }
  if (!BuildPRLodIndexLists())
    return false;
  PRLods locLods;
  bool locOk = true;
  // Every node in tile order, reduced on the workers.
  ExportNode locNodes[NUM_TILES * NUM_SUB_TILES];
  int locNumNodes = 0;
  for (int t = 0; t < NUM_TILES && locOk; ++t)
  {
    MapRendererTile& locTile = myTiles[t];
    PRLodTile& locRecord = locLods.myTiles[t];
    // A flagged tile whose sub-tiles were never cut gets them now.
    if (locTile.myHasSubTiles && !locTile.mySubTiles[NUM_SUB_TILES - 1])
      CreateSubTiles(locTile);
    locRecord.myNumSubTiles = locTile.myHasSubTiles ? NUM_SUB_TILES : 1;
    for (int k = 0; k < locRecord.myNumSubTiles && locOk; ++k)
    {
      const MapRendererTile* locNode = locTile.myHasSubTiles ? locTile.mySubTiles[k] : &locTile;
      const int locSide = locTile.myHasSubTiles ? SUB_TILE_VERTS : TILE_VERTS;
      locOk = locNode && locNode->myLodVerts[0] && locNode->myLodNumVerts[0] == locSide * locSide;
      if (!locOk)
      {
        KC_ERROR("TECHTEAM: Terrain tile %d sub-tile %d has no full grid to reduce", t, k);
        break;
      }
      locRecord.mySubTiles[k] = new PRLodTile();
      locNodes[locNumNodes++] = ExportNode{locNode->myLodVerts[0], locTile.myHasSubTiles, locRecord.mySubTiles[k], false};
    }
  }
  if (locOk)
    locOk = locReduceNodes(locNodes, locNumNodes, myPRLodIndices64, int(myNumPRLodIndices64), myPRLodIndices32,
                           int(myNumPRLodIndices32));
  delete[] myPRLodIndices64;
  delete[] myPRLodIndices32;
  myPRLodIndices64 = myPRLodIndices32 = nullptr;
  myNumPRLodIndices64 = myNumPRLodIndices32 = 0;
  if (!locOk)
  {
    KC_ERROR("TECHTEAM: The terrain LOD file '%s' was not written: a tile could not be reduced", locPath);
    return false;
  }
  return locWriteLodFile(locPath, locLods);
}
