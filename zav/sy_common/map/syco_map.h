// The game-common view of the loaded map's ground: the visible and the
// invisible (physical) 16-bit height grids, the water level, the sun light,
// the playfield, the registry of GetY objects that raise the ground locally,
// and the maps derived from the heights (distance to water, rigid ground, sun
// shadow, camera heights). Every layer asks it for heights, normals and
// segment hits. One map exists per process; the editor's map derives from it.
// Wreck deformation, explosion brushes and hit effects belong to their own
// files and only find their storage here.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "km_gridelement.h"
#include "km_pmultigrid.h"
#include "zavo_getyobject.h"
#include "zavo_hierarchicalheightmap.h"

#include <cstdint>

class KC_Image;
class SYCO_MissionInfo;
class SYCO_WreckMap;
class Zek;
struct SYCO_GroundEffect;

// How the map's spatial grid reaches the rectangle stored in a GetY object.
struct SYCO_GetYObjectGridAccess
{
  static void GetBoundingBox(ZAVO_GetYObject* const& anObject, KC_Vector3f& aMin, KC_Vector3f& aMax)
  {
    anObject->GetBoundingBox(aMin, aMax);
  }
  static void GetCellRect(ZAVO_GetYObject* const& anObject, KM_GridCell& aFirst, KM_GridCell& aLast)
  {
    anObject->GetGridRect(aFirst.x, aFirst.z, aLast.x, aLast.z);
  }
  static void SetCellRect(ZAVO_GetYObject* const& anObject, const KM_GridCell& aFirst, const KM_GridCell& aLast)
  {
    anObject->SetGridRect(aFirst.x, aFirst.z, aLast.x, aLast.z);
  }
};

class SYCO_Map
{
public:
  // Distances between height samples (world units) and the value of one
  // height step (a sample v is v / 512 world units).
  static constexpr float SAMPLE_SPACING = 3.0f;
  static constexpr float HEIGHT_SCALE = 1.0f / 512.0f;

  // The segment-query flags.
  enum
  {
    INTERSECT_VISIBLE = 1,
    INTERSECT_INVISIBLE = 2,
    INTERSECT_GETY_OBJECTS = 4,
    INTERSECT_WATER = 8,
  };

  struct SizeI
  {
    int x;
    int z;
  };
  struct SizeF
  {
    float x;
    float z;
  };
  struct Rect
  {
    int x0, z0, x1, z1;
  };
  struct Light
  {
    KC_Vector3f myDirection;
    float myColor[3];  // 0..1
    float myOverbrightFactor;
  };

  typedef KM_PmultiGrid<ZAVO_GetYObject*, KC_AssertPolicy, SYCO_GetYObjectGridAccess> GetYGrid;

  // ---- Life cycle -----------------------------------------------------------
  // The process-wide map: a second Create adds a reference; a map whose Init
  // fails is destroyed and the result is null.
  static SYCO_Map* Create(SYCO_MissionInfo& aMissionInfo);
  static void Release();
  static SYCO_Map* GetInstance() { return ourInstance; }

  SYCO_Map();
  virtual ~SYCO_Map();
  SYCO_Map(const SYCO_Map&) = delete;
  SYCO_Map& operator=(const SYCO_Map&) = delete;

  bool Init(SYCO_MissionInfo& aMissionInfo);

  // ---- Loading --------------------------------------------------------------
  // One height map file ("raw", "r32" or "tga", extension compared exactly)
  // into the grid; the sizes are reset from the file.
  bool LoadMapData(const char* aFileName, uint16_t*& someHeights);
  bool LoadHeightMap(const char* aFileName);
  bool LoadInvisibleHeightMap(const char* aFileName);
  // The invisible map as a copy of the visible one raised by the footprint
  // grids of the map's props.
  bool SetupInvisibleHeightMap(SYCO_MissionInfo& aMissionInfo);
  bool AddHeightOverride(const KC_Vector3f& aPosition, float anAngle, const char* aGridFile);
  bool SetEnvironmentData(SYCO_MissionInfo& aMissionInfo);
  static bool ReadDirectionalLight(Light& aLight, const Zek* aNode);
  void SetLightDirection(int anIndex, const KC_Vector3f& aDirection);
  void SetLightColor(int anIndex, const float someColor[3]);
  // The light record to change in place (sun setters of the 3D world); null
  // for an index outside the lights.
  Light* GetLightForEditing(int anIndex) { return anIndex >= 0 && anIndex < myNumLights ? &myLights[anIndex] : nullptr; }
  // Replaces the light table (the editor's new map, tests); false when it
  // cannot be kept.
  bool SetLights(const Light* someLights, int aCount);

  // ---- Sizes and positions -----------------------------------------------------
  SizeI GetHeightMapSize() const { return myHeightMapSize; }
  SizeF GetSampleAreaSize() const { return mySampleAreaSize; }
  SizeF GetWorldSize() const { return myWorldSize; }
  bool IsInside(const KC_Vector3f& aPosition) const;
  bool WorldToSample(const KC_Vector3f& aPosition, int& anOutColumn, int& anOutRow) const;
  void GetSampleRect(const SizeF& aMin, const SizeF& aMax, SizeI& anOutFirst, SizeI& anOutLast) const;
  KC_Vector3f GetSamplePosition(int aColumn, int aRow) const;
  const uint16_t* GetCollisionHeightMap() const { return myInvisibleHeightMap ? myInvisibleHeightMap : myHeightMap; }
  const uint16_t* GetHeightMap() const { return myHeightMap; }
  uint16_t* GetHeightMapForEditing() { return myHeightMap; }
  const uint16_t* GetInvisibleHeightMap() const { return myInvisibleHeightMap; }
  float GetWaterLevel() const { return myWaterLevel; }
  void SetWaterLevel(float aLevel) { myWaterLevel = aLevel; }
  const Rect& GetPlayfield() const { return myPlayfield; }
  int GetNumLights() const { return myNumLights; }
  const Light* GetLight(int anIndex) const;

  // ---- Height queries ---------------------------------------------------------
  float GetY(float anX, float aZ, bool aWaterFlag = false, bool anObjectsFlag = true) const;
  float GetInvisibleY(float anX, float aZ, bool aWaterFlag = false, bool anObjectsFlag = true) const;
  float GetYAndNormal(float anX, float aZ, KC_Vector3f* anOutNormal, bool aWaterFlag = false,
                      bool anObjectsFlag = true) const;
  float GetInvisibleYAndNormal(float anX, float aZ, KC_Vector3f* anOutNormal, bool aWaterFlag = false) const;
  float GetYAboveWater(float anX, float aZ, float aDepth) const;
  float GetYAndNormalAboveWater(float anX, float aZ, KC_Vector3f* anOutNormal, float aDepth) const;

  // The two-triangle interpolation of one grid (17.15 fixed point) and its
  // triangle normal; outside the grid the nearest edge continues.
  static float InterpolateHeight(const uint16_t* someHeights, int aWidth, int aHeight, float anX, float aZ);
  static float InterpolateHeightAndNormal(const uint16_t* someHeights, int aWidth, int aHeight, float anX,
                                          float aZ, KC_Vector3f& anOutNormal);

  // ---- Segment queries --------------------------------------------------------
  bool IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int someFlags,
                        KC_Vector3f& anOutHit) const;
  bool IntersectGround(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit,
                       bool aWaterFlag) const;
  bool IntersectGroundOrWater(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit) const;
  bool IntersectInvisibleGround(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, bool aWaterFlag) const;
  bool IntersectHeightMap(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit) const;

  // ---- GetY objects -----------------------------------------------------------
  bool AddGetYObject(ZAVO_GetYObject* anObject);
  void RemoveGetYObject(ZAVO_GetYObject* anObject);
  void RemoveGetYObjectByKey(uint32_t aKey);
  bool AddHeightOverrides(SYCO_MissionInfo& aMissionInfo);
  int GetNumGetYObjects() const { return myGetYObjects.Count(); }
  ZAVO_GetYObject* GetGetYObject(int anIndex) const { return myGetYObjects[anIndex]; }
  // The highest GetY object under (x, z) above aFloor; false when none is.
  bool GetObjectHeight(float anX, float aZ, float aFloor, float& anOutHeight, KC_Vector3f* anOutNormal) const;

  // ---- Derived maps -------------------------------------------------------------
  void BuildDistanceToWaterMap();
  float GetDistanceToWater(float anX, float aZ) const;
  const uint8_t* GetDistanceToWaterMap() const { return myDistanceToWaterMap; }
  SizeI GetDistanceToWaterMapSize() const { return myDistanceToWaterSize; }
  bool LoadRigidMap(SYCO_MissionInfo& aMissionInfo);
  const uint8_t* GetRigidMap() const { return myRigidMap; }
  const uint8_t* GetSecondaryRigidMap() const { return mySecondaryRigidMap; }
  SizeI GetRigidMapSize() const { return myRigidMapSize; }
  int GetRigidMapShift() const { return myRigidMapShift; }
  bool BuildShadowHeightMap();
  const uint8_t* GetShadowHeightMap() const { return myShadowHeightMap; }
  const uint8_t* GetOverrideShadowHeightMap() const { return myOverrideShadowHeightMap; }
  float GetShadowFactor(const KC_Vector3f& aPosition, float aFadeDepth) const;
  float GetShadowAtSample(int aColumn, int aRow, bool aFlag) const;
  void BuildCameraHeightMaps();
  float GetCameraY(float anX, float aZ, float aCameraY, float aBlendRange, float aGroundOffset) const;
  int GetCameraHeightMapSize() const { return myCameraHeightMapSize; }
  const uint16_t* GetRawCameraHeightMap() const { return myRawCameraHeightMap; }
  const uint16_t* GetSmoothCameraHeightMap() const { return mySmoothCameraHeightMap; }
  const int8_t* GetYOffsetMap() const { return myGetYOffsetMap; }

  // ---- Wreck maps (syco_wreckmap.cpp) -----------------------------------------
  // Starts the eight-step deformation; nothing for a flat or active map.
  bool AddWreckMap(SYCO_WreckMap* aWreckMap);
  // At most one step per map per 0.1 s of game time.
  void UpdateWreckMaps();
  bool GetWreckDepth(const SYCO_WreckMap* aWreckMap, const KC_Vector3f& aPosition, float aRadius,
                     float& anOutDepth) const;
  void SetGroundRigid() { myGroundRigidFlag = true; }
  int GetNumActiveWreckMaps() const { return myActiveWreckMaps.Count(); }
  int GetNumAnimatingWreckMaps() const { return myAnimatingWreckMaps.Count(); }
  // Game time of the last finished deformation (the terrain's darkening
  // throttle reads it).
  float GetTimeStamp() const { return myLastWreckFinishTime; }

  // ---- Explosion brushes and hit effects (syco_mapexplosions.cpp) --------------
  struct AtlasRect
  {
    int x, y, w, h;
    KC_String myName;
  };
  struct HitEffectEntry
  {
    KC_String myMaterial;
    uint32_t myMaterialHash;
    bool myHasCraterFlag;
    float myCraterMinRadius;
    float myCraterMaxRadius;
    KC_GrowingArray<int> myCraterBrushes{2, 2, true};
  };
  struct HitEffect
  {
    KC_String myName;
    int myKind;  // 0 normal, 1 "NUKE", 2 "NAPALM"
    KC_GrowingArray<HitEffectEntry*> myEntries{4, 4, true};
  };
  bool LoadExplosionBrushes(SYCO_MissionInfo& aMissionInfo);
  bool LoadHitEffects(SYCO_MissionInfo& aMissionInfo);
  // The same from named files (null: the default file).
  bool LoadExplosionBrushFiles(const char* aNormalsFile, const char* aGetYFile, const char* anAtlasFile);
  bool LoadHitEffectFiles(const char* aSpawnFile, const char* anEffectsFile);
  bool GetHitEffect(SYCO_GroundEffect& aRequest) const;
  int GetHitEffectKind(const SYCO_GroundEffect& anEffect) const;
  bool HasMaterial(uint32_t aHash) const { return myMaterials.Find(aHash) >= 0; }
  int GetNumExplosionBrushes() const { return myNukeDarkeningBrushes_NormalsAndAtten.Count(); }
  const KC_Image* GetExplosionBrushNormals(int anIndex) const;
  const KC_Image* GetExplosionBrushGetY(int anIndex) const;
  const AtlasRect* GetExplosionBrushAtlasRect(int anIndex) const;
  SizeI GetAtlasSize() const { return myAtlasUVDefinitionSize; }
  int GetNumMaterials() const { return myMaterials.Count(); }
  const uint8_t* GetMaterialMap() const { return myMaterialMap; }
  int GetNumHitEffects() const { return myHitEffects.Count(); }

  // ---- Debug -------------------------------------------------------------------------
  bool DebugWriteHeightMap(const char* aFileName, bool aCompareFlag) const;

protected:
  void FreeMaps();
  void ResetSizes();
  float QueryHeight(const uint16_t* someHeights, float anX, float aZ, bool aWaterFlag, bool anObjectsFlag) const;
  float QueryHeightAndNormal(const uint16_t* someHeights, float anX, float aZ, KC_Vector3f* anOutNormal,
                             bool aWaterFlag, bool anObjectsFlag) const;

  KC_GrowingArray<ZAVO_GetYObject*> myGetYObjects;
  GetYGrid myGetYGrid;
  struct KeyedObject
  {
    ZAVO_GetYObject* myObject;
    uint32_t myKey;
    bool operator==(const KeyedObject& anOther) const
    {
      return myObject == anOther.myObject && myKey == anOther.myKey;
    }
  };
  KC_GrowingArray<KeyedObject> myKeyedGetYObjects;

  float myWaterLevel;
  int myRefCount;
  uint16_t* myHeightMap;
  uint16_t* myInvisibleHeightMap;
  SizeI myHeightMapSize;
  SizeF mySampleAreaSize;
  SizeF myWorldSize;
  int8_t* myGetYOffsetMap;

  uint8_t* myDistanceToWaterMap;
  SizeI myDistanceToWaterSize;
  uint8_t* myRigidMap;
  SizeI myRigidMapSize;
  int myRigidMapShift;
  uint8_t* mySecondaryRigidMap;
  uint8_t* myShadowHeightMap;
  uint8_t* myOverrideShadowHeightMap;
  int myCameraHeightMapSize;
  uint16_t* myRawCameraHeightMap;
  uint16_t* mySmoothCameraHeightMap;

  Rect myPlayfield;
  int myNumLights;
  Light* myLights;

  ZAVO_HierarchicalHeightMap myHierarchicalHeightMap;
  ZAVO_HierarchicalHeightMap myInvisibleHierarchicalHeightMap;

  void ApplyWreckStep(SYCO_WreckMap* aWreckMap, int aStep, uint16_t* someHeights, bool anAccumulateFlag);
  void FreeWreckMapsAndBrushes();
  KC_GrowingArray<SYCO_WreckMap*> myPrebuiltWreckMaps;
  KC_GrowingArray<SYCO_WreckMap*> myActiveWreckMaps;
  KC_GrowingArray<SYCO_WreckMap*> myAnimatingWreckMaps;
  float myLastWreckStepTime;
  float myLastWreckFinishTime;
  uint32_t myLastWreckFinishFrame;
  bool myGroundRigidFlag;

  SizeI myAtlasUVDefinitionSize;
  KC_GrowingArray<AtlasRect> myNukeDarkeningBrushes_AtlasUVs;
  KC_GrowingArray<KC_Image*> myNukeDarkeningBrushes_NormalsAndAtten;
  KC_GrowingArray<KC_Image*> myNukeDarkeningBrushes_GetYOffsets;
  uint8_t* myMaterialMap;
  KC_GrowingArray<uint32_t> myMaterials;
  KC_GrowingArray<HitEffect*> myHitEffects;

  static SYCO_Map* ourInstance;
};
