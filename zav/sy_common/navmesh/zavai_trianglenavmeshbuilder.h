// Builds the two navigation meshes of one path type from a map's terrain
// heights, water level, an optional blocking mask and the map's obstacles,
// and writes them as a file pair ("%s%s_path%i.p3f" walkable, ".p3b"
// blocking). The map compiler makes one builder per file and calls Build once;
// the game only reads the files.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>
#include <functional>

class SYCO_Map;
class Zek;
class ZAVAI_TerrainPolygon;
class ZAVO_Edge_Container;
class ZAVO_EdgeTriangle;
class ZAVO_Hull;
class ZAVO_Triangle_Container;

// One oriented rectangle of an obstacle on the ground; split into the
// triangles (c0, c1, c2) and (c0, c2, c3).
struct ZAVAI_ObstacleBox
{
  KC_Vector2f myCorners[4];
  // 1: opens a walkable hole in the blocking mesh; 0: blocks.
  uint8_t myCutting;
  // Indexed by path type 1 to 5 (entry 0 unused): 1 when the box matters.
  uint8_t myConcerns[6];
};

struct ZAVAI_ObstacleCircle
{
  KC_Vector2f myCentre;
  float myRadius;
  uint8_t myCutting;
  uint8_t myConcerns[6];
};

// What the builder reads of a map: 16-bit height samples (height = sample /
// 512), the water level, the extent in world units and the playfield in
// whole cells.
struct ZAVAI_NavMeshTerrain
{
  const uint16_t* myHeights;
  const uint16_t* myInvisibleHeights;
  int mySamplesPerRow;
  float myWaterLevel;
  float myWorldSizeX;
  float myWorldSizeZ;
  int myPlayfieldMinX;
  int myPlayfieldMinZ;
  int myPlayfieldMaxX;
  int myPlayfieldMaxZ;
};

class ZAVAI_TriangleNavMeshBuilder
{
public:
  typedef KC_GrowingArray<ZAVAI_ObstacleBox> BoxList;
  typedef KC_GrowingArray<ZAVAI_ObstacleCircle> CircleList;

  enum
  {
    CELL_PASSABLE = 1,
    CELL_BLOCKED = 2,
  };

  // The rise of a 35-degree slope over one 3-unit cell.
  static float ourSlopeLimit;
  // The most outline vertices a terrain area may have.
  static constexpr int MAX_NUM_VERTICES = 100000;

  ZAVAI_TriangleNavMeshBuilder(const SYCO_Map& aMap, int aHeightMapSize, const char* aFolder, const char* aMapName);
  // The same on terrain data the caller holds (it must outlive the builder).
  ZAVAI_TriangleNavMeshBuilder(const ZAVAI_NavMeshTerrain& aTerrain, const char* aFolder, const char* aMapName);
  ~ZAVAI_TriangleNavMeshBuilder();
  ZAVAI_TriangleNavMeshBuilder(const ZAVAI_TriangleNavMeshBuilder&) = delete;
  ZAVAI_TriangleNavMeshBuilder& operator=(const ZAVAI_TriangleNavMeshBuilder&) = delete;

  // Runs the whole pipeline and writes both files; false, with the reason
  // logged, when a file could not be written. Without boxes the buildings
  // of the exported mission in the folder are loaded.
  bool Build(int aPathType, const BoxList* someBoxes, const CircleList* someCircles, float aMargin,
             unsigned char* aMask, int aFileIndex);
  // Classifies every cell (1 passable, 2 blocked); a mask's bytes of 128 or
  // more block, and the mask comes back with terrain-blocked cells cleared.
  void CreatePathMap(int aPathType, unsigned char* aMask);
  // Reads the buildings of the folder's "export.zek"; false when the mission
  // cannot be loaded.
  bool LoadBuildingData(float aMargin);
  // The part of LoadBuildingData that reads one instance list ("myType",
  // "myPosition", "myDirection" per instance) with a lookup of prop types by
  // name; appends to the building list and returns how many instances were
  // skipped for bad data.
  int LoadBuildingInstances(const Zek* anInstanceList, const std::function<const Zek*(const char*)>& aTypeLookup,
                            float aMargin);

  const int* GetTerrainData() const { return myTerrainData; }
  int* GetTerrainDataForEditing() { return myTerrainData; }
  int GetGridSize() const { return myGridSize; }
  ZAVO_Triangle_Container* GetBlockingContainer() const { return myBlockingContainer; }
  ZAVO_Triangle_Container* GetWalkableContainer() const { return myWalkableContainer; }
  const BoxList& GetBuildings() const { return myBuildings; }
  int GetAreaCount() const { return myAreaCount; }
  const ZAVAI_TerrainPolygon* GetArea(int anArea) const { return myPolygons[anArea]; }
  const ZAVO_Hull* GetAreaHull(int anArea) const { return myHulls[anArea - 1]; }
  const int* GetAreaData() const { return myAreaData; }

  // Where the debug images "pathmap%i.tga" and "postcleanpathmap%i.tga" go
  // (a folder ending in a separator); none are written while it is empty.
  void SetDebugImageFolder(const char* aFolder);

  // The pipeline steps, public so that tests can run them one by one.
  void CleanPathMap();
  void CaptureTerrainAreas();
  void GeneratePolygons();
  void CreateNavMeshPolygons();
  void TriangulatePolygons();
  void GenerateTriangleNavMeshes();
  void CutObstacles(int aPathType, const BoxList* someBoxes, const CircleList* someCircles);
  void AddBuildings(int aPathType, const BoxList* someBoxes, const CircleList* someCircles);
  void CutBlockingMesh();
  // Optimises, validates and tidies both meshes.
  void CleanUp();
  bool WriteMeshes(int aFileIndex);
  bool IsAreaInsideArea(int anInner, int anOuter) const;
  // The outline points of a circle obstacle: one per 15 units of circumference.
  static int GetCirclePoints(const ZAVAI_ObstacleCircle& aCircle, KC_GrowingArray<KC_Vector2f>& someOut);

private:
  void Construct(const char* aFolder, const char* aMapName);
  void FloodFillArea(int aStartX, int aStartZ, int anArea);
  void RemoveSharedBorderPoints(int aBlocked, int aWalkable);
  void GeneratePolygon(ZAVAI_TerrainPolygon& aPolygon);
  int ChooseNextBorderPoint(const KC_Vector2f* someBorderPoints, const int* someIds, int aCount,
                            const KC_GrowingArray<KC_Vector3f>& someVertices, float aLimit, float& aBestDistance) const;
  void SimplifyPolygon(KC_GrowingArray<KC_Vector3f>& someVertices);
  bool IsBorderSegment(const KC_Vector2f& aPoint, const KC_Vector2f& aDirection) const;
  void CreateBaseGrid();
  void CutPassableHole(const ZAVO_Hull& aHull);
  void CutWithTemporaryTriangle(ZAVO_Triangle_Container& aContainer, const KC_Vector2f& anA, const KC_Vector2f& aB,
                                const KC_Vector2f& aC, const ZAVO_Hull& aHull);
  void RemoveAddedInside(ZAVO_Triangle_Container& aContainer, const ZAVO_Hull& aHull);
  void RemoveCoveredBy(ZAVO_Triangle_Container& aContainer, const KC_Vector2f& anA, const KC_Vector2f& aB,
                       const KC_Vector2f& aC);
  void AddBlockingTriangle(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC);
  void CutBlockingTriangle(ZAVO_EdgeTriangle* aTriangle);
  void WriteDebugImage(const char* aStem, int aPathType) const;

  ZAVO_Edge_Container* myWalkableEdgeContainer;
  ZAVO_Edge_Container* myBlockingEdgeContainer;
  ZAVO_Triangle_Container* myWalkableContainer;
  ZAVO_Triangle_Container* myBlockingContainer;
  int* myTerrainData;
  int myGridSize;
  float myCellWidth;
  float myCellHeight;
  char myFolder[1000];
  char myMapName[1000];
  int* myAreaData;
  int myAreaCount;
  KC_GrowingArray<ZAVAI_TerrainPolygon*> myPolygons;
  KC_GrowingArray<ZAVO_Hull*> myHulls;
  // The outline of the blocking polygon being cut out of the walkable mesh,
  // one hull for all of them.
  ZAVO_Hull* myCutHull;
  BoxList myBuildings;
  ZAVAI_NavMeshTerrain myTerrain;
  char myDebugImageFolder[1000];
};
