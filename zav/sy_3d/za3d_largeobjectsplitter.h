// Cuts an object that spans the map (a road network: one model, one mesh)
// into a square grid of in-memory templates, one per cell that holds any of
// its triangles, so that each piece can be culled and sorted on its own.
// Assigning: each triangle goes to the first cell, row by row, that holds one
// of its corners; what no cell takes ends in one leftover piece. Clipping:
// every cell takes the parts of the triangles inside its box, cut at its
// walls, so that a triangle across a border appears cut in both pieces.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;
class KR_Mesh;
class KR_TemplateObject;

class ZA3D_LargeObjectSplitter
{
public:
  struct SplitVertex
  {
    float myX, myY, myZ;
    float myNX, myNY, myNZ;
    uint32_t myColor;
    uint32_t myColor2;
    float myU0, myV0, myU1, myV1;
    uint32_t mySpecular;
  };
  struct Cell
  {
    int myColumn, myRow;  // -1, -1 for the leftover piece
  };
  // The box of a cell is this high around y = 0.
  static constexpr float BOX_HALF_HEIGHT = 150.0f;
  enum { WELD_WINDOW = 128 };

  ZA3D_LargeObjectSplitter();
  ZA3D_LargeObjectSplitter(const ZA3D_LargeObjectSplitter&) = delete;
  ZA3D_LargeObjectSplitter& operator=(const ZA3D_LargeObjectSplitter&) = delete;

  // Fills the three lists (cleared first; the caller owns one reference to
  // each template). False, with an error, for a source that cannot be cut
  // (not one bone with one single-LOD positioned mesh, or its vertices gone);
  // true otherwise, even when no piece was made. aClipFlag picks the
  // clipping mode.
  bool Split(KR_MainObject* aSource, KC_GrowingArray<KR_TemplateObject*>& someTemplates,
             KC_GrowingArray<KC_Vector3f>& somePositions, KC_GrowingArray<Cell>& someCells, float anOriginX,
             float anOriginZ, float aWorldSize, int aNumCells, bool aClipFlag);

  // Appends a triangle corner, reusing one of the last 128 equal vertices.
  void AddVertex(const SplitVertex& aVertex, uint32_t aFormat, bool aWeldFlag);

private:
  bool CollectCellTriangles(const KR_Mesh& aMesh, const float someBoneMatrix[16], const KC_Vector3f& aCentre,
                            float aHalfSize, bool aFinalFlag);
  // The parts of every source triangle inside the cell box, cut at its six
  // walls and fanned into triangles; always true.
  bool ClipCellTriangles(const KR_Mesh& aMesh, const float someBoneMatrix[16], const KC_Vector3f& aCentre,
                         float aHalfSize);
  // Cuts myClipPolygon at the six walls of the box (the result stays in
  // myClipPolygon).
  void ClipPolygonToBox(const KC_Vector3f& aCentre, float aHalfSize);
  KR_TemplateObject* CreatePiece(int aColumn, int aRow, const KR_TemplateObject& aSource, const KR_Mesh& aMesh,
                                 const KC_Vector3f& aPosition);
  void ReadVertex(const KR_Mesh& aMesh, int anIndex, const float someBoneMatrix[16], SplitVertex& anOut) const;

  KC_GrowingArray<SplitVertex> myVertices;
  KC_GrowingArray<uint16_t> myIndices;
  KC_GrowingArray<uint16_t> mySourceIndices;
  KC_GrowingArray<bool> myUsedFlags;
  // The polygon being clipped and the clipping's output, swapped per wall.
  KC_GrowingArray<KC_Vector3f> myClipPolygon;
  KC_GrowingArray<KC_Vector3f> myClipPolygonOut;
  int myWeldWindow;
};
