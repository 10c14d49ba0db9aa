// Ear clipping of one simple polygon given as a loop of 3D points: the
// navigation-mesh builder triangulates its terrain-area outlines with it.
// The polygon may be non-convex and lie in any plane; its normal is found
// first so that convex corners can be told from reflex ones. The output is a
// list of vertex-position triples that the caller owns.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <memory>
#include <vector>

class ZAVO_TriangulatorGrid;

class ZAVO_Triangulator
{
public:
  ZAVO_Triangulator();
  ~ZAVO_Triangulator();
  ZAVO_Triangulator(const ZAVO_Triangulator&) = delete;
  ZAVO_Triangulator& operator=(const ZAVO_Triangulator&) = delete;

  void Reset();
  // Triangulates the polygon whose k-th vertex is somePoints[someIndexMap[k]];
  // appends three input positions per triangle to someOut.
  void Triangulate(const KC_Vector3f* somePoints, const int* someIndexMap, int aCount, KC_GrowingArray<int>& someOut);
  const KC_Vector3f& GetNormal() const { return myNormal; }

private:
  void ComputeNormal();
  bool ClipEar(KC_GrowingArray<int>& someOut);
  const KC_Vector3f& Point(int aVertex) const { return myPoints[myVertices[aVertex]]; }
  double EarKey(int aVertex) const;

  KC_GrowingArray<int> myVertices;
  KC_GrowingArray<int> myPositions;
  // Per remaining vertex i: the squared length of the side that would close
  // the ear (i, i + 1, i + 2).
  std::vector<double> myEarKeys;
  const KC_Vector3f* myPoints;
  KC_Vector3f myNormal;
  // The remaining vertices of large ground-plane outlines, filed by position.
  std::unique_ptr<ZAVO_TriangulatorGrid> myGrid;
  bool myGridValid;
};
