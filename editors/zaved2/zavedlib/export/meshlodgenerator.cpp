#include "meshlodgenerator.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_mesh.h"

#include <cmath>
#include <cstring>

namespace
{
  // One level as it is built: its vertices (input numbers after the
  // reordering) in order of first use and its indices into them.
  struct Level
  {
    KC_GrowingArray<uint32_t> myVertices;
    KC_GrowingArray<uint16_t> myIndices;
  };

  int locCountLevels(const float* aFractions)
  {
    int locCount = 0;
    while (locCount < MESHLOD_MAX_LEVELS && aFractions[locCount] > 0.0f)
      ++locCount;
    return locCount;
  }

  // What the reduction reads of the mesh, checked: LOD 0's vertices and
  // triangles, the vertex bytes and positions.
  bool locCheckInput(KR_Mesh& aMesh, int& aNumVerts, int& aNumTriangles)
  {
    const char* locName = (const char*)aMesh.myName;
    if (aMesh.myVertexSize < 12 || aMesh.myVertexSize > MESHLOD_MAX_VERTEX_SIZE)
    {
      KC_ERROR("Mesh %s: no levels of detail for vertices of %d bytes (12 to %d bytes can be reduced)", locName,
               aMesh.myVertexSize, int(MESHLOD_MAX_VERTEX_SIZE));
      return false;
    }
    if (!aMesh.myLods || aMesh.myNumLods == 0)
    {
      KC_ERROR("Mesh %s: no levels of detail without a LOD table to reduce", locName);
      return false;
    }
    const KR_MeshLod& locLod = aMesh.myLods[0];
    if (locLod.myFirstVert != 0 || locLod.myFirstIndex != 0 || locLod.myNumVerts > uint32_t(aMesh.myNumTotalVerts) ||
        locLod.myNumIndices > uint32_t(aMesh.myNumTotalIndices) || (locLod.myNumIndices > 0 && !aMesh.myIndices))
    {
      KC_ERROR("Mesh %s: LOD 0 (vertices %u+%u, indices %u+%u) does not start the mesh's %d vertices and %d indices",
               locName, locLod.myFirstVert, locLod.myNumVerts, locLod.myFirstIndex, locLod.myNumIndices,
               aMesh.myNumTotalVerts, aMesh.myNumTotalIndices);
      return false;
    }
    if (locLod.myNumVerts > uint32_t(MESHLOD_MAX_TOTAL_VERTICES))
    {
      KC_ERROR("Mesh %s: %u vertices are more than 16-bit indices reach", locName, locLod.myNumVerts);
      return false;
    }
    if (locLod.myNumVerts == 0)
    {
      KC_ERROR("Mesh %s: LOD 0 has no vertices to reduce", locName);
      return false;
    }
    aNumVerts = int(locLod.myNumVerts);
    aNumTriangles = int(locLod.myNumIndices / 3);
    if (aNumVerts > 0 && !aMesh.GetVerts())
    {
      KC_ERROR("Mesh %s: its vertex data is not at hand", locName);
      return false;
    }
    for (int i = 0; i < aNumTriangles * 3; ++i)
      if (aMesh.myIndices[i] >= aNumVerts)
      {
        KC_ERROR("Mesh %s: index %d is %u, outside LOD 0's %d vertices", locName, i, aMesh.myIndices[i], aNumVerts);
        return false;
      }
    for (int i = 0; i < aNumVerts; ++i)
    {
      float locPosition[3];
      memcpy(locPosition, aMesh.myVerts + size_t(i) * size_t(aMesh.myVertexSize), sizeof(locPosition));
      for (float locValue : locPosition)
        if (!std::isfinite(locValue) || std::fabs(locValue) > MESHLOD_MAX_COORDINATE)
        {
          KC_ERROR("Mesh %s: vertex %d lies at (%g, %g, %g), not a finite position within %g", locName, i,
                   double(locPosition[0]), double(locPosition[1]), double(locPosition[2]),
                   double(MESHLOD_MAX_COORDINATE));
          return false;
        }
    }
    return true;
  }

  // The share aFraction of aNumVerts, truncated, at least 3 (and never more
  // than all of them, which keeps the same level).
  int locBudget(float aFraction, int aNumVerts)
  {
    const double locShare = double(aFraction) * double(aNumVerts);
    int locBudget = locShare >= double(aNumVerts) ? aNumVerts : int(locShare);
    return locBudget < 3 ? 3 : locBudget;
  }

  // For one level: every triangle mapped below the budget,
  // the ones left whole kept, their vertices numbered in order of first use.
  void locBuildLevel(const KC_GrowingArray<uint32_t>& aMap, const KC_GrowingArray<uint16_t>& someIndices,
                     int aBudget, Level& aLevel)
  {
    const int locNumVerts = aMap.Count();
    const uint32_t* locMap = aMap.GetBuffer();
    KC_GrowingArray<uint32_t> locCollapsedList(0, 16, false);
    locCollapsedList.SetCount(locNumVerts);
    uint32_t* locCollapsed = locCollapsedList.GetBuffer();
    // Map entries point below their own place, so one pass upwards resolves
    // every chain of collapses.
    for (int i = 0; i < locNumVerts; ++i)
      locCollapsed[i] = i < aBudget ? uint32_t(i) : locCollapsed[int(locMap[i])];
    KC_GrowingArray<int> locNumberList(0, 16, false);
    locNumberList.SetCount(locNumVerts);
    int* locNumber = locNumberList.GetBuffer();
    for (int i = 0; i < locNumVerts; ++i)
      locNumber[i] = -1;
    aLevel.myVertices.Init(0, 16, false);
    aLevel.myIndices.Init(0, 16, false);
    // A level holds at most the vertices and indices of LOD 0.
    aLevel.myVertices.Reserve(locNumVerts);
    aLevel.myIndices.Reserve(someIndices.Count());
    const uint16_t* locIndices = someIndices.GetBuffer();
    for (int t = 0; t + 2 < someIndices.Count(); t += 3)
    {
      const uint32_t locV[3] = {locCollapsed[locIndices[t]], locCollapsed[locIndices[t + 1]],
                                locCollapsed[locIndices[t + 2]]};
      if (locV[0] == locV[1] || locV[1] == locV[2] || locV[0] == locV[2])
        continue;
      for (uint32_t locVertex : locV)
      {
        if (locNumber[int(locVertex)] < 0)
        {
          locNumber[int(locVertex)] = aLevel.myVertices.Count();
          aLevel.myVertices.Add(locVertex);
        }
        aLevel.myIndices.Add(uint16_t(locNumber[int(locVertex)]));
      }
    }
  }

  bool locPrepareAgain(KR_Mesh& aMesh)
  {
    if (aMesh.Prepare())
      return true;
    KC_ERROR("Mesh %s: its levels of detail are built, but it could not be prepared again",
             (const char*)aMesh.myName);
    return false;
  }

  // The collapse order over LOD 0's positions, as far as the
  // levels need it: places below the smallest budget map onto themselves in
  // every level, so the collapse stops once that many vertices remain. Which
  // vertices remain does not depend on where it stops, and the levels read
  // their places only through the map and in order of first use, so they come
  // out the same as from the whole order.
  void locComputeCollapse(const KR_Mesh& aMesh, int aNumVerts, int aNumTriangles, int aKeep,
                          MeshLodCollapse& aCollapse)
  {
    const int locSize = aMesh.myVertexSize;
    KC_GrowingArray<float> locPositions(0, 16, false);
    locPositions.SetCount(3 * aNumVerts);
    for (int i = 0; i < aNumVerts; ++i)
      memcpy(&locPositions[3 * i], aMesh.myVerts + size_t(i) * size_t(locSize), 12);
    aCollapse.Compute(locPositions.GetBuffer(), aNumVerts, aMesh.myIndices, aNumTriangles,
                      MeshLodCollapse::SELECT_HEAP, aKeep);
  }

  // The triangles in the collapse order's numbering, and per place
  // the input vertex that moved there.
  void locRenumber(const KR_Mesh& aMesh, const KC_GrowingArray<uint32_t>& aPermutation, int aNumVerts,
                   int aNumTriangles, KC_GrowingArray<uint16_t>& someIndices, KC_GrowingArray<int>& anInputOf)
  {
    someIndices.SetCount(3 * aNumTriangles);
    for (int i = 0; i < 3 * aNumTriangles; ++i)
      someIndices[i] = uint16_t(aPermutation[aMesh.myIndices[i]]);
    anInputOf.SetCount(aNumVerts);
    for (int i = 0; i < aNumVerts; ++i)
      anInputOf[int(aPermutation[i])] = i;
  }

  // The levels and their vertex and index totals; false (and
  // the error logged) when 16-bit indices would not reach all their vertices,
  // which refuses them together.
  bool locBuildLevels(const KR_Mesh& aMesh, const KC_GrowingArray<uint32_t>& aMap,
                      const KC_GrowingArray<uint16_t>& someIndices, int aNumVerts, const float* aFractions,
                      int aNumLevels, Level* someLevels, int64_t& aTotalVerts, int64_t& aTotalIndices)
  {
    aTotalVerts = 0;
    aTotalIndices = 0;
    for (int l = 0; l < aNumLevels; ++l)
    {
      locBuildLevel(aMap, someIndices, locBudget(aFractions[l], aNumVerts), someLevels[l]);
      aTotalVerts += someLevels[l].myVertices.Count();
      aTotalIndices += someLevels[l].myIndices.Count();
    }
    if (aTotalVerts > MESHLOD_MAX_TOTAL_VERTICES)
    {
      KC_ERROR("Mesh %s: its %d levels of detail need %lld vertices together, more than the %d that 16-bit indices "
               "reach",
               (const char*)aMesh.myName, aNumLevels, (long long)aTotalVerts, int(MESHLOD_MAX_TOTAL_VERTICES));
      return false;
    }
    return true;
  }

  // The new geometry and LOD table, the levels one after another.
  struct NewGeometry
  {
    uint8_t* myVerts;
    uint16_t* myIndices;
    KR_MeshLod* myLods;
  };

  NewGeometry locWriteGeometry(const KR_Mesh& aMesh, const Level* someLevels, int aNumLevels,
                               const KC_GrowingArray<int>& anInputOf, const float* aDistances, int64_t aTotalVerts,
                               int64_t aTotalIndices)
  {
    const int locSize = aMesh.myVertexSize;
    const uint8_t* locVerts = aMesh.myVerts;
    NewGeometry locNew;
    locNew.myVerts = new uint8_t[size_t(aTotalVerts) * size_t(locSize) + 1];
    locNew.myIndices = new uint16_t[size_t(aTotalIndices) + 1];
    locNew.myLods = new KR_MeshLod[aNumLevels + 1]();
    uint32_t locFirstVert = 0, locFirstIndex = 0;
    for (int l = 0; l < aNumLevels; ++l)
    {
      const Level& locLevel = someLevels[l];
      for (int v = 0; v < locLevel.myVertices.Count(); ++v)
        memcpy(locNew.myVerts + size_t(locFirstVert + uint32_t(v)) * size_t(locSize),
               locVerts + size_t(anInputOf[int(locLevel.myVertices[v])]) * size_t(locSize), size_t(locSize));
      for (int i = 0; i < locLevel.myIndices.Count(); ++i)
        locNew.myIndices[locFirstIndex + uint32_t(i)] = uint16_t(locLevel.myIndices[i] + locFirstVert);
      KR_MeshLod& locLod = locNew.myLods[l];
      locLod.myLodDistance = aDistances[l] * aDistances[l];
      locLod.myMeshType = 0;
      locLod.myNumVerts = uint32_t(locLevel.myVertices.Count());
      locLod.myFirstVert = locFirstVert;
      locLod.myNumIndices = uint32_t(locLevel.myIndices.Count());
      locLod.myFirstIndex = locFirstIndex;
      locFirstVert += locLod.myNumVerts;
      locFirstIndex += locLod.myNumIndices;
    }
    return locNew;
  }

  // The mesh takes the new geometry in place of its own (its face normals
  // made again when it had them, its buffers when asked).
  bool locInstallGeometry(KR_Mesh& aMesh, const NewGeometry& aNew, int64_t aTotalVerts, int64_t aTotalIndices,
                          int aNumLevels, bool aRebuildBuffers)
  {
    if (aRebuildBuffers)
      aMesh.ReleaseBuffers();
    const bool locHadFaceNormals = aMesh.myFaceNormals != nullptr;
    // SetGeometry counts the new bytes; the old ones leave the count here.
    KR_Mesh::ourTotalBytes -=
      int64_t(aMesh.myNumTotalVerts) * aMesh.myVertexSize + int64_t(aMesh.myNumTotalIndices) * 2;
    if (KR_Mesh::ourTotalBytes < 0)
      KR_Mesh::ourTotalBytes = 0;
    aMesh.SetGeometry(aNew.myVerts, int(aTotalVerts), aNew.myIndices, int(aTotalIndices), aNew.myLods,
                      uint32_t(aNumLevels));
    // A converted copy of the old vertices no longer describes the mesh.
    delete[] aMesh.myVertexBufferVerts;
    aMesh.myVertexBufferVerts = nullptr;
    if (locHadFaceNormals)
      aMesh.ComputeFaceNormals();
    if (aRebuildBuffers)
      return locPrepareAgain(aMesh);
    return true;
  }
}

bool GenerateMeshLODs(KR_Mesh* aMesh, const float* aFractions, const float* aDistances, bool aRebuildBuffers)
{
  KC_ASSERT(aMesh && aFractions && aDistances && "GenerateMeshLODs needs a mesh, fractions and distances");
  if (!aMesh || !aFractions || !aDistances)
    return false;
  const int locNumLevels = locCountLevels(aFractions);
  if (locNumLevels == 0)
  {
    if (!aRebuildBuffers)
      return true;
    aMesh->ReleaseBuffers();
    return locPrepareAgain(*aMesh);
  }
  int locNumVerts = 0, locNumTriangles = 0;
  if (!locCheckInput(*aMesh, locNumVerts, locNumTriangles))
    return false;

  int locKeep = locNumVerts;
  for (int l = 0; l < locNumLevels; ++l)
    if (locBudget(aFractions[l], locNumVerts) < locKeep)
      locKeep = locBudget(aFractions[l], locNumVerts);
  MeshLodCollapse locCollapse;
  locComputeCollapse(*aMesh, locNumVerts, locNumTriangles, locKeep, locCollapse);
  KC_GrowingArray<uint16_t> locIndices(0, 16, false);
  KC_GrowingArray<int> locInputOf(0, 16, false);
  locRenumber(*aMesh, locCollapse.GetPermutation(), locNumVerts, locNumTriangles, locIndices, locInputOf);
  Level locLevels[MESHLOD_MAX_LEVELS];
  int64_t locTotalVerts = 0, locTotalIndices = 0;
  if (!locBuildLevels(*aMesh, locCollapse.GetMap(), locIndices, locNumVerts, aFractions, locNumLevels, locLevels,
                      locTotalVerts, locTotalIndices))
    return false;
  const NewGeometry locNew =
    locWriteGeometry(*aMesh, locLevels, locNumLevels, locInputOf, aDistances, locTotalVerts, locTotalIndices);
  return locInstallGeometry(*aMesh, locNew, locTotalVerts, locTotalIndices, locNumLevels, aRebuildBuffers);
}
