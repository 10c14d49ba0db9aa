/*
 * Computes new face and vertex orders with meshoptimizer, leaving the caller's indices untouched.
 * Both functions reject bad input through one shared check and work on a 32-bit copy of the
 * indices. Neither library result is a new-to-old table, so one function matches triangles back
 * and the other inverts a mapping.
 */
#include "gpu9_mesh.h"

#include <meshoptimizer.h>

#include <vector>

namespace
{
  bool locCheck(const uint16_t* someIndices, int aFaceCount, int aVertexCount)
  {
    if (!someIndices || aFaceCount <= 0 || aVertexCount <= 0)
      return false;
    // Later code uses these indices as vector subscripts without checking them again.
    for (int i = 0; i < aFaceCount * 3; ++i)
      if (someIndices[i] >= aVertexCount)
        return false;
    return true;
  }
}

bool Gpu9_OptimizeFaces(const uint16_t* someIndices, int aFaceCount, int aVertexCount, uint32_t* aFaceRemapOut)
{
  if (!aFaceRemapOut || !locCheck(someIndices, aFaceCount, aVertexCount))
    return false;
  const size_t locCount = size_t(aFaceCount) * 3;
  std::vector<uint32_t> locIn(someIndices, someIndices + locCount);
  std::vector<uint32_t> locOut(locCount);
  meshopt_optimizeVertexCache(locOut.data(), locIn.data(), locCount, size_t(aVertexCount));
  // The optimiser hands back reordered triangles; find each one's old place.
  std::vector<std::vector<uint32_t>> locByFirst(static_cast<size_t>(aVertexCount));
  for (uint32_t f = 0; f < uint32_t(aFaceCount); ++f)
    locByFirst[locIn[f * 3]].push_back(f);
  // Identical triangles must each be used once: two faces (0,1,2) map to old faces 0 and 1, not 0
  // twice.
  std::vector<bool> locTaken(static_cast<size_t>(aFaceCount), false);
  for (size_t f = 0; f < size_t(aFaceCount); ++f)
  {
    // meshoptimizer may rotate a triangle's corners; try the three rotations.
    bool locFound = false;
    for (int r = 0; r < 3 && !locFound; ++r)
    {
      // Rotation keeps the winding: output (1,2,0) matches old face (0,1,2) at r = 2.
      const uint32_t a = locOut[f * 3 + size_t(r)], b = locOut[f * 3 + size_t((r + 1) % 3)],
                     c = locOut[f * 3 + size_t((r + 2) % 3)];
      for (uint32_t locOld : locByFirst[a])
        if (!locTaken[locOld] && locIn[locOld * 3 + 1] == b && locIn[locOld * 3 + 2] == c)
        {
          locTaken[locOld] = true;
          aFaceRemapOut[f] = locOld;
          locFound = true;
          break;
        }
    }
    // On this failure the entries before f have already been written.
    if (!locFound)
      return false;
  }
  return true;
}

bool Gpu9_OptimizeVertices(const uint16_t* someIndices, int aFaceCount, int aVertexCount, uint32_t* aVertexRemapOut)
{
  if (!aVertexRemapOut || !locCheck(someIndices, aFaceCount, aVertexCount))
    return false;
  const size_t locCount = size_t(aFaceCount) * 3;
  std::vector<uint32_t> locIn(someIndices, someIndices + locCount);
  // meshoptimizer gives old -> new; unused vertices get ~0 and go last.
  std::vector<uint32_t> locOldToNew(static_cast<size_t>(aVertexCount));
  const size_t locUsed = meshopt_optimizeVertexFetchRemap(locOldToNew.data(), locIn.data(), locCount,
                                                          size_t(aVertexCount));
  // Unused vertices are numbered from here. With four vertices and one triangle (3,1,2), locUsed
  // is 3, vertex 0 becomes 3 and the table reads 3,1,2,0.
  size_t locNext = locUsed;
  for (uint32_t v = 0; v < uint32_t(aVertexCount); ++v)
  {
    uint32_t locNew = locOldToNew[v];
    if (locNew == ~0u)
      locNew = uint32_t(locNext++);
    if (locNew >= uint32_t(aVertexCount))
      return false;
    aVertexRemapOut[locNew] = v;
  }
  return true;
}
