// The commander AI's own list of the map's buildings: one record per placed
// building inside the play area, filed in a coarse grid, updated from the
// game's state reports; a destroyed building leaves the terrain analysis so
// that its cells become free. Lives in the game only.
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

class SYCO_MissionInfo;
class ZAVO_BuildingType;
class ZAVO_BuildingTypeSet;

// Whoever owns the buildings takes destroyed ones out of the terrain
// analysis (the commander AI data does it through its terrain data).
class SY_CAI_BuildingOwner
{
public:
  virtual ~SY_CAI_BuildingOwner() {}
  // False when the terrain analysis does not know the building (any more).
  virtual bool RemoveBuildingFromTerrain(int32_t anId) = 0;
};

class SY_CAI_Building
{
public:
  enum
  {
    NUM_TYPE_WORDS = 6,
    NUM_FURTHER_WORDS = 6,
  };

  SY_CAI_Building(int32_t anId, const KC_Vector3f& aPosition, const ZAVO_BuildingType* aType, void* someData,
                  SY_CAI_BuildingOwner* anOwner);

  // Clears the alive flag and frees the building's terrain cells.
  void OnDestroyed();
  void GetGridCell(int& anX, int& aZ) const;
  void SetGridCell(int anX, int aZ);
  bool SetPositionXY(float anX, float aY);
  bool IsValid() const { return true; }

  int32_t GetId() const { return myId; }
  KC_Vector3f GetPosition() const { return KC_Vector3f(myX, myY, myZ); }
  bool IsAlive() const { return myAliveFlag != 0; }
  int GetState() const { return myState; }
  void SetState(int aState) { myState = aState; }
  const ZAVO_BuildingType* GetBuildingType() const { return myType; }
  int GetTypeWord(int anIndex) const;

  // The grid's cell pair.
  int myGridCellX;
  int myGridCellZ;

private:
  int32_t myId;
  float myX;
  float myY;
  float myZ;
  int myTypeWords[NUM_TYPE_WORDS];
  int myWord;
  void* myData;
  int myFurtherWords[NUM_FURTHER_WORDS];
  int myAliveFlag;
  int myState;
  const ZAVO_BuildingType* myType;
  SY_CAI_BuildingOwner* myOwner;
};

class SY_CAI_BuildingContainer
{
public:
  enum
  {
    GRID_CELLS = 48,
  };
  static constexpr float GRID_MIN = -970.0f;
  static constexpr float GRID_MAX = 2506.0f;

  SY_CAI_BuildingContainer(const SYCO_MissionInfo* aMission, SY_CAI_BuildingOwner* anOwner);
  ~SY_CAI_BuildingContainer();
  SY_CAI_BuildingContainer(const SY_CAI_BuildingContainer&) = delete;
  SY_CAI_BuildingContainer& operator=(const SY_CAI_BuildingContainer&) = delete;

  // One building per prop instance with a slot file inside the play area.
  bool Init(void* someData, const ZAVO_BuildingTypeSet* aTypeSet);
  // Positions off the grid are logged and refused.
  bool CreateBuilding2(const ZAVO_BuildingType* aType, void* someData, int32_t anId, const KC_Vector3f& aPosition);
  SY_CAI_Building* FindBuilding(int32_t anId) const;
  bool ReportState(int aState, int32_t anId);
  int Count() const { return myBuildings.Count(); }
  SY_CAI_Building* GetBuilding(int anIndex) const { return myBuildings[anIndex]; }
  const CAI_Grid<SY_CAI_Building*>& GetGrid() const { return myGrid; }

private:
  CAI_GrowingArray<SY_CAI_Building*> myBuildings;
  CAI_Grid<SY_CAI_Building*> myGrid;
  const SYCO_MissionInfo* myMission;
  SY_CAI_BuildingOwner* myOwner;
};
