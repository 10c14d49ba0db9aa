// The editor's logical map: the game-common map set up from the map's Velm
// data instead of a compiled map, so that every game-common height query works
// on the map being edited. It owns the visible and invisible 513 x 513 height
// grids, the directional light and the water level; the map editor binds the
// terrain to its visible heights.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_map.h"

#include <cstdint>

class VelmType;
class ZAVO_GetYObject;
class ZavedDatabase;

class ZavedMap : public SYCO_Map
{
public:
  // One placed prop as the height overrides see it: its Velm data (whose
  // "myType" names its prop type), position and heading in radians.
  struct Prop
  {
    VelmType* myData = nullptr;
    KC_Vector3f myPosition;
    float myHeading = 0.0f;
  };
  // Where the placed props come from: the world's instance container.
  class PropSource
  {
  public:
    virtual ~PropSource() {}
    virtual void GetProps(KC_GrowingArray<Prop>& anOut) = 0;
  };

  // Flags of the ground queries of IntersectSegment.
  enum
  {
    GETY_WATER = 1,
    GETY_OBJECTS = 2,
  };

  // Null when a game-common map exists already or Init fails.
  static ZavedMap* Create(VelmType* aMapData, ZavedDatabase* aDatabase);
  ~ZavedMap() override;

  bool Init(VelmType* aMapData, ZavedDatabase* aDatabase);
  // Light and water level from the "myEnvironment" instance.
  bool SetEnvironmentData(VelmType* anEnvironment);
  // Replaces the visible heights from a height file (raw, r32, or an 8-bit
  // TGA of 513 x 513); a file that cannot be used leaves them as they were.
  bool LoadHeightmap(const char* aFileName);
  // The invisible heights: a copy of the visible ones, with the GetY objects
  // of the props when asked (those of an earlier build are replaced). False
  // when a prop's type is unknown or its GetY model cannot be built; the
  // map then carries no overrides.
  bool BuildInvisibleHeightmap(bool aWithOverridesFlag);
  // Null: no props (the overrides are then none).
  void SetPropSource(PropSource* aSource) { myPropSource = aSource; }
  int GetNumHeightOverrides() const { return myOverrideObjects.Count(); }
  // The invisible heights as a plain copy of the visible ones.
  bool CreateInvisibleHeightmap() { return BuildInvisibleHeightmap(false); }
  // Null until the invisible heights are built; call
  // RefreshInvisibleHeightmap after changing them.
  uint16_t* GetInvisibleHeightMapForEditing() { return myInvisibleHeightMap; }
  void RefreshInvisibleHeightmap();
  bool SaveInvisibleHeightmap(const char* aPath);
  // The visible heights in file order (every row mirrored), 513 x 513.
  const uint16_t* GetExportHeightmap();
  // World units to whole samples (the fraction is dropped).
  void SetPlayableArea(float anX0, float aZ0, float anX1, float aZ1);

  using SYCO_Map::IntersectSegment;
  // Walks the segment over the visible ground in steps of 1.5 world units;
  // true with the hit point when the ground is met inside the height grid.
  bool IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit,
                        int someGetYFlags, int aMaxSteps) const;

private:
  ZavedMap();
  bool CreateFlatHeightmap();
  bool AddHeightOverrides();
  bool AddHeightOverride(const Prop& aProp);
  void RemoveHeightOverrides();
  float GroundAt(const KC_Vector3f& aPoint, int someGetYFlags) const;

  uint16_t* myExportHeights;
  ZavedDatabase* myDatabase = nullptr;
  PropSource* myPropSource = nullptr;
  // The GetY objects the overrides registered with the map; the map's.
  KC_GrowingArray<ZAVO_GetYObject*> myOverrideObjects{8, 8};
};
