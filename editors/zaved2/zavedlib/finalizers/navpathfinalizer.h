// The compile step "NAV_PATH": the five navigation meshes built around the
// props' footprints, the forest maps that keep heavy units out of forests
// and the infantry's cover points. The step's order of work and the forest
// maps are in navpathfinalizer.cpp; the prop footprints and the cover
// pipeline in navpathfinalizer_covers.cpp.
#pragma once

#include "ifinalizer.h"
#include "kc_vector2f.h"
#include "km_grassfire.h"
#include "zavai_trianglenavmeshbuilder.h"

#include <cstdint>

class CoverHull;
class SYCO_Map;
class ZAVO_PathingHull;
class ZAVO_Triangle_Container;
class Zek;

// The footprints handed to the navigation-mesh builder are its own records.
typedef ZAVAI_ObstacleBox NavObstacleBox;
typedef ZAVAI_ObstacleCircle NavObstacleCircle;

// A prop's cover box on the ground, grown by the margin.
struct CoverBoxFootprint
{
  KC_Vector2f myCorners[4];
  float myHalfExtentA;
  float myHalfExtentB;
  float myCentreX;
  float myCentreZ;
  // Radians.
  float myHeading;
};

class NavPathFinalizer : public IFinalizer
{
public:
  // The forest grids: 512 x 512 cells of 3 x 3 world units.
  static constexpr int ourForestResolution = 512;
  static constexpr float ourForestCellSize = 3.0f;
  // The cover distance grid and the grass image: 2048 x 2048 cells of 0.75.
  static constexpr int ourCoverResolution = 2048;
  static constexpr float ourCoverCellSize = 0.75f;
  // The problem handler's operation of this step.
  static constexpr int ourOperation = 21;

  NavPathFinalizer();
  ~NavPathFinalizer() override;
  bool Finalize(const char* aMapName, EDC_IProgress* aProgress) override;
  KC_String GetName() const override;
  KC_String GetDescription() const override;
  KC_String GetSkipWarning() const override;

  // ---- The forest maps (navpathfinalizer.cpp) ----
  // aTerrainGrid: the builder's 512 x 512 grid of path type 1 (1 passable,
  // 2 blocked).
  void BuildForestMask(const int* aTerrainGrid);
  void SplatForestDensity(float anX, float aY, float aZ, float anAmplitude, float aRadius);
  // aTerrainGrid may be null.
  void ErodeForestMask(const int* aTerrainGrid);
  void MarkForestBorder();
  void ApplyForestOverrides(const char* aMapName);
  bool SaveForestMaps(const char* aMapName);

  // ---- Prop footprints and cover points (navpathfinalizer_covers.cpp) ----
  // Appends to the box and circle footprints; with a margin of 0.5 also to
  // the cover boxes.
  void CollectPropFootprints(float aMargin);
  // aTerrainGrid as for BuildForestMask; aBlockingMesh: the blocking
  // triangles of mesh 1.
  bool GenerateCovers(const int* aTerrainGrid, const char* aMapName, const ZAVO_Triangle_Container* aBlockingMesh);
  void SeedCoverBoxes();
  void SeedDeepForest();
  bool WriteGrassMap(const int* aTerrainGrid);
  void PlaceCoverPoints();
  bool WriteCoverFile(const char* aMapName, const ZAVO_Triangle_Container* aBlockingMesh);
  // One prop's footprints from its physics model, at aPosition turned by
  // aHeading (radians): the pathing hull's boxes and cylinders, and with
  // the margin 0.5 the cover hull's boxes.
  void AddPropFootprints(const Zek& aPhysicsModel, const KC_Vector3f& aPosition, float aHeading, float aMargin);
  void AddHullFootprints(const ZAVO_PathingHull& aHull, const KC_Vector3f& aPosition, float aHeading, float aMargin);
  void AddCoverBoxes(const CoverHull& aHull, const KC_Vector3f& aPosition, float aHeading, float aMargin);
private:
  // The two passes of PlaceCoverPoints: straight runs, then 3 x 3 blocks.
  void PlaceRunCovers();
  void PlaceBlockCovers();
  void TakeRunWindow(int aWindow, int i, int j);
  // Moves the points to their cell centres and draws them into the grass
  // buffer ("Covers.tga").
  void DrawCoverPoints();
  bool WriteCoverPoints(const KC_String& aPath) const;
public:

  // ---- Read by tests ----
  const float* GetForestDensity() const { return myForestDensity; }
  uint8_t* GetForestMask() { return myForestMask; }
  const KM_Grassfire<uint16_t>& GetCoverGrid() const { return myCoverGrid; }
  const uint8_t* GetGrassImage() const { return myGrassImage; }
  uint8_t* GetGrassImageForEditing() { return myGrassImage; }
  const KC_GrowingArray<NavObstacleBox>& GetBoxFootprints() const { return myBoxFootprints; }
  const KC_GrowingArray<NavObstacleCircle>& GetCircleFootprints() const { return myCircleFootprints; }
  KC_GrowingArray<CoverBoxFootprint>& GetCoverBoxes() { return myCoverBoxes; }
  KC_GrowingArray<KC_Vector2f>& GetCoverPoints() { return myCoverPoints; }

private:
  // Fixed grids, so that repeated runs allocate nothing large.
  float myForestDensity[ourForestResolution * ourForestResolution];
  // 255 forest, 0 open, 64 the border ring (after SaveForestMaps).
  uint8_t myForestMask[ourForestResolution * ourForestResolution];
  KM_Grassfire<uint16_t> myCoverGrid;
  KC_GrowingArray<NavObstacleBox> myBoxFootprints;
  KC_GrowingArray<NavObstacleCircle> myCircleFootprints;
  KC_GrowingArray<CoverBoxFootprint> myCoverBoxes;
  KC_GrowingArray<KC_Vector2f> myCoverPoints;
  // The shared work buffers of the cover pipeline: the grass image (2048 x
  // 2048) and the deep-forest work mask (512 x 512).
  uint8_t* myGrassImage;
  uint8_t* myDeepForestMask;
  // The forest operations' copy of the mask and the smooth map's bytes.
  uint8_t myForestWork[ourForestResolution * ourForestResolution];

  // Steps of Finalize and of the forest maps (navpathfinalizer.cpp).
  void ResetRun();
  // False, with the error, without a map or with one not of 513 x 513 samples.
  bool CheckMapSize(const SYCO_Map* aMap, const char* aMapName) const;
  bool BuildNavMesh(int aMesh, const SYCO_Map& aMap, const KC_String& aFolder, const char* aMapName);
  void SplatForestTrees();
  // aMode: 0 replaces the mask, 1 keeps the larger, 2 the smaller value.
  void ApplyForestOverride(const KC_String& aPath, int aMode);
  bool SaveForestImage(const uint8_t* someBytes, const KC_String& aPath) const;
};
