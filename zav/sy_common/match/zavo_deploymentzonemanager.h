// The registry of the match's deployment zones and of which zones belong to
// which of the two teams: answers whether a position lies in one of a team's
// zones and builds each team's 256 x 256 zone map the terrain draws. Saved
// with a game: its zones, their assignments and the zone maps.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAVO_DeploymentZone;

class ZAVO_DeploymentZoneManager : public SYCO_Persistent<ZAVO_DeploymentZoneManager>
{
public:
  enum
  {
    NUM_TEAMS = 2,
    TEAM_NONE = 2,
    ZONE_MAP_SIZE = 256,
    OUTSIDE_VALUE = 5,
    FLAGGED_LEVEL_OFFSET = 5,
  };

  static ZAVO_DeploymentZoneManager* GetInstance();
  static void Destroy();
  static bool Exists() { return ourInstance != nullptr; }

  // The list index of a team; team 2 is reported and gives -1.
  static int GetIndexForTeam(unsigned aTeam);

  int AddZone(const char* anImageName);
  // Adopts a zone made elsewhere (tests and tools); its index, or -1.
  int AddZone(ZAVO_DeploymentZone* aZone);
  bool RemoveZone(const char* anImageName);
  void AddZoneToTeam(int aZoneIndex, unsigned aTeam);
  void RemoveZoneFromTeam(int aZoneIndex, unsigned aTeam);
  void ClearTeamZones();
  void Clear();
  void SetActive() { myActiveFlag = true; }
  bool IsActive() const { return myActiveFlag; }

  int FindZone(const char* anImageName) const;
  ZAVO_DeploymentZone* GetZone(const char* anImageName) const;
  ZAVO_DeploymentZone* GetZoneByIndex(int anIndex) const;
  int GetNumZones() const { return myZones.Count(); }
  void SetZoneFlag(int aZoneId, uint8_t aFlag);
  bool GetTeamZones(unsigned aTeam, KC_GrowingArray<ZAVO_DeploymentZone*>& anOutList) const;
  bool IsInDeploymentZone(const KC_Vector3f& aPosition, unsigned aTeam) const;
  // The team's zone map (z x 256 + x), rebuilt when dirty; null for team 2.
  const uint8_t* GetZoneMap(unsigned aTeam);

  bool HasChanged() const { return myChangedFlag; }
  void ClearChanged() { myChangedFlag = false; }
  // The byte the terrain's deployment mask compares zone map values with.
  uint8_t GetThreshold() const { return myThreshold; }
  // The value of the zone map's cells outside every zone of the team.
  int GetOutsideValue() const { return myOutsideValue; }
  void SetThreshold(uint8_t aThreshold) { myThreshold = aThreshold; }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  ZAVO_DeploymentZoneManager();
  ~ZAVO_DeploymentZoneManager() override;
  ZAVO_DeploymentZoneManager(const ZAVO_DeploymentZoneManager&) = delete;
  ZAVO_DeploymentZoneManager& operator=(const ZAVO_DeploymentZoneManager&) = delete;

  void RebuildZoneMap(int aTeamIndex);

  int myOutsideValue;
  bool myChangedFlag;
  KC_GrowingArray<ZAVO_DeploymentZone*> myTeamZones[NUM_TEAMS];
  KC_GrowingArray<ZAVO_DeploymentZone*> myZones;  // owned
  bool myActiveFlag;
  bool myMapDirtyFlags[NUM_TEAMS];
  uint8_t myTileColors[NUM_TEAMS][ZONE_MAP_SIZE * ZONE_MAP_SIZE];
  uint8_t myThreshold;

  static ZAVO_DeploymentZoneManager* ourInstance;
};

SYCO_DECLARE_PERSISTENT(ZAVO_DeploymentZoneManager)
