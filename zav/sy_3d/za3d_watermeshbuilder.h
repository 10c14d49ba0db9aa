// Lays the water's triangle mesh over the terrain: a 161 x 161 grid of
// 12-unit cells whose outer rings stretch far past the map, far triangles
// that see nothing of the map dropped, wet triangles split where the ground
// varies, T-junctions closed, and equal (x, z) corners welded. The rebuild
// that lights the result and hands it to the water is ZA3D_Water's.
#pragma once

#include "kc_growingarray.h"
#include "kr_meshbuilder.h"

class ZA3D_ProgressObject;
class ZA3D_WaterGetGroundYObject;

class ZA3D_WaterMeshBuilder : public KR_MeshBuilder
{
public:
  enum { GRID_SIDE = 161, MAX_WELDED_VERTICES = 60000 };

  struct Vertex
  {
    float myX, myZ;
  };
  struct Edge
  {
    int myFirst, mySecond;
    // -1 until the edge is split.
    int myFirstHalf, mySecondHalf;
  };
  struct Triangle
  {
    int myEdges[3];
    bool myAliveFlag;
  };

  // Over the water's current ground and progress objects.
  ZA3D_WaterMeshBuilder(float aLevel, float aShare, bool aSubdivideFlag);
  // The same over the given objects (a null progress object reports nowhere).
  ZA3D_WaterMeshBuilder(float aLevel, float aShare, bool aSubdivideFlag, ZA3D_WaterGetGroundYObject* aGround,
                        ZA3D_ProgressObject* aProgress);
  void Reset(float aLevel, float aShare, bool aSubdivideFlag);

  // False on cancel or when a step finds no triangles; the welded mesh is
  // then what the welding builder holds.
  bool BuildWaterMesh();

  // The grid vertex of row i, column j (before welding).
  static Vertex GridVertex(int aRow, int aColumn);

  const KC_GrowingArray<Vertex>& GetVertices() const { return myVertices; }
  const KC_GrowingArray<Triangle>& GetTriangles() const { return myTriangles; }
  // Corner 0 to 2 of a triangle: edge 0's two ends, then the first other end.
  int GetCorner(const Triangle& aTriangle, int aCorner) const;
  int CountLiveTriangles() const;

private:
  void AddGridVertices();
  void AddGridEdgesAndTriangles();
  void RemoveDistantHiddenTriangles();
  bool SubdivideTriangles();
  bool FixTJunctions();
  bool AddTrianglesToMeshBuilder();
  bool Advance(float anAmount);
  // The builder's ground: 50 under the water far outside; sets anObjectFlag
  // where the GetY objects raise the ground.
  float GroundAt(float anX, float aZ, bool& anObjectFlag);
  void GetGroundRange(const Vertex& a, const Vertex& b, const Vertex& c, float& aMin, float& aMax,
                      bool& anObjectFlag);
  int SplitEdge(int anEdge);
  int AddEdge(int aFirst, int aSecond);
  void AddTriangle3(int anEdge0, int anEdge1, int anEdge2);
  void Reserve();
  const char* Suffix() const { return mySubdivideFlag ? "" : "(No Subdivide)"; }

  float myLevel;
  float myShare;
  bool mySubdivideFlag;
  ZA3D_WaterGetGroundYObject* myGround;
  ZA3D_ProgressObject* myProgress;
  KC_GrowingArray<Vertex> myVertices;
  KC_GrowingArray<Edge> myEdges;
  KC_GrowingArray<Triangle> myTriangles;
};
