// A small match for platoon tests: open ground with blocked rectangles and
// terrain regions the test sets, buildings at positions, a clock, and units
// that drive to their recorded destinations at their type's speed. A load
// order makes the squad walk to its transporter and board it; an unload
// order sets everyone down beside it. Every call of the platoon into the
// game leaves one line in the trace.
#pragma once

#include "sy_cai_platoon.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class SY_CAI_PlatoonArena : public SY_CAI_PlatoonGame
{
public:
  struct Rect
  {
    float myMinX, myMinZ, myMaxX, myMaxZ;
    bool Contains(float anX, float aZ) const { return anX >= myMinX && anX <= myMaxX && aZ >= myMinZ && aZ <= myMaxZ; }
  };

  explicit SY_CAI_PlatoonArena(SY_CAI_CommanderAI_Data* aData);

  float Now() const override;
  float Random() override;
  bool IsBlocked(const KC_Vector3f& aPosition, int aPathType) const override;
  int GetTerrainId(int aPathType, const KC_Vector3f& aPosition) const override;
  float GetInvisibleY(float anX, float aZ) const override;
  KC_Vector2f FindValidPosition(const KC_Vector3f& aPosition, int aTerrainId, int aPathType) const override;
  int GetBuildingIndex(float anX, float aZ) const override;
  KC_Vector3f GetBuildingPosition(int aBuildingId) const override;
  void GetPlayableArea(float& aMinX, float& aMinZ, float& aMaxX, float& aMaxZ) const override;
  bool LoadSquad(int aTransporterId, int aSquadId) override;
  void UnloadAll(int aTransporterId) override;
  bool EnterBuilding(SY_CAI_GameUnit* aUnit, int aBuildingId) override;
  void OrderGroupMove(const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits,
                      const CAI_GrowingArray<KC_Vector3f>& someDestinations, float aStartTime,
                      float aHeading) override;
  bool IsLoaded(const SY_CAI_GameUnit& aUnit) const override;
  bool HasCargo(const SY_CAI_GameUnit& aUnit) const override;
  void SetPlatoonLabel(int aPlatoonId, const char* aText) override;
  void SetPlatoonMessage(int aPlatoonId, const char* aText) override;

  // One step of aSeconds for the units: boarding, setting down, driving.
  void Step(float aSeconds, const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits);
  // The trace lines that start with aPrefix.
  std::vector<std::string> Lines(const std::string& aPrefix) const;
  int Count(const std::string& aPrefix) const { return (int)Lines(aPrefix).size(); }

  SY_CAI_CommanderAI_Data* myData;
  float myTime = 0;
  float myRandom = 0.5f;
  Rect myPlayable = {0, 0, 1536, 1536};
  std::vector<Rect> myBlocked;
  // Region 2 where these cover, 1 elsewhere on the playable area, 0 off it.
  std::vector<Rect> mySecondRegion;
  std::map<int, KC_Vector3f> myBuildings;
  std::map<int, Rect> myBuildingAreas;
  bool myLoadAccepted = true;
  bool myEnterAccepted = true;
  // Queries are traced too unless switched off (long runs).
  mutable bool myTraceQueries = true;
  mutable std::vector<std::string> myTrace;
  // Carried unit id -> transporter id; squads called to board a transporter.
  std::map<int, int> myCarrier;
  std::map<int, int> myBoarding;
  // Each group order: its units, destinations, start time and heading.
  struct GroupOrder
  {
    std::vector<int> myUnitIds;
    std::vector<KC_Vector3f> myDestinations;
    float myStartTime;
    float myHeading;
  };
  std::vector<GroupOrder> myGroupOrders;

private:
  void Trace(const char* aFormat, ...) const;
  void QueryTrace(const char* aFormat, ...) const;
};
