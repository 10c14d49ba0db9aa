// The road system of the open map: every road and intersection, their
// strips, the ground deformation (roads pressed into the heights, kept out
// of every save of "HeightMap.raw") and the connector search. At most one
// exists; the facade makes it for every created or loaded map and the map
// editor's height-map save is bracketed by it.
#pragma once

#include "kc_growingarray.h"
#include "roadflatten.h"

#include <cstdint>

class Road;
class RoadConnector;
class RoadIntersection;
struct RoadStrip;
class VelmType;
class ZavedWorld;

class RoadEditor
{
public:
  // Null, with nothing made, while a road editor exists.
  static RoadEditor* Create(ZavedWorld* aWorld);
  // Over a metadata instance alone (its "mySplines" list); the heights are
  // the current game map's.
  static RoadEditor* CreateForMetadata(VelmType* aMetadata);
  static void Destroy();
  static RoadEditor* GetInstance() { return ourInstance; }
  ~RoadEditor();
  RoadEditor(const RoadEditor&) = delete;
  RoadEditor& operator=(const RoadEditor&) = delete;

  bool Load();
  // Takes the road; it is rebuilt and reloaded.
  void AddRoad(Road* aRoad);
  // Removes the road's instance from "mySplines" and deletes the road.
  void RemoveRoad(Road* aRoad);
  int GetNumRoads() const { return myRoads.Count(); }
  Road* GetRoad(int anIndex) const { return myRoads[anIndex]; }
  Road* FindRoad(const VelmType* aVelm) const;
  // Takes the intersection.
  void AddIntersection(RoadIntersection* anIntersection);
  void RemoveIntersection(RoadIntersection* anIntersection);
  int GetNumIntersections() const { return myIntersections.Count(); }
  RoadIntersection* GetIntersection(int anIndex) const { return myIntersections[anIndex]; }

  // Rebuilds one road's strip (or every road's when aRoad is null) and, with
  // the ground deformed, presses the roads into the heights again.
  void Rebuild(Road* aRoad, RoadIntersection* anIntersection, bool aSkipSurfacesFlag);
  void RebuildRoad(Road* aRoad) { Rebuild(aRoad, nullptr, true); }
  void EnableGroundDeformation();
  void DisableGroundDeformation();
  bool IsGroundDeformed() const { return myGroundDeformedFlag; }
  // Around a save of the heights (aBeforeFlag true, then false): the saved
  // heights carry no deformation, and the deformation comes back after.
  void PrepareSave(bool aBeforeFlag);

  void UpdateRoadConnections(bool aNoRebuildFlag);
  RoadConnector* FindConnectorNear(float anX, float aZ, RoadConnector* aCurrent) const;
  // Detaches the connector from every road, locked or not: the connector is
  // about to go.
  void DetachConnectorFromRoads(RoadConnector* aConnector);

  VelmType* GetMetadata() const { return myMetadata; }
  ZavedWorld* GetWorld() const { return myWorld; }
  int GetRoadSlot(const Road* aRoad) const;
  RoadStrip* GetRoadStrip(const Road* aRoad) const;
  // Refreshes what follows the map's heights.
  void NotifyHeightsChanged();

private:
  RoadEditor(ZavedWorld* aWorld, VelmType* aMetadata);
  static RoadEditor* Install(RoadEditor* anEditor);
  static void OnHeightmapSave(bool aBeforeFlag);

  uint16_t* Heights() const;
  bool SaveOriginalHeights();
  void AdoptOtherHeightChanges(const RoadSampleBox& aBox);
  void KeepDeformedHeights(const RoadSampleBox& aBox);
  void RebuildStrip(int aSlot);
  void RebuildEverything(Road* aRoad);
  bool CanRebuildInPlace(int aSlot) const;
  void RebuildInPlace(int aSlot);
  void RestoreOriginalHeights(const RoadSampleBox& aBox);
  bool Flattens(const Road* aRoad) const;
  void AddSlot(Road* aRoad);
  void LoadRoads();

  static RoadEditor* ourInstance;

  bool myGroundDeformedFlag;
  bool myDeformAfterSaveFlag;
  KC_GrowingArray<Road*> myRoads;
  // One strip per road, in road order (a road's slot).
  KC_GrowingArray<RoadStrip*> myStrips;
  // Per slot, the samples the road's last pressing may have written.
  KC_GrowingArray<RoadSampleBox> myReaches;
  KC_GrowingArray<RoadIntersection*> myIntersections;
  ZavedWorld* myWorld;
  VelmType* myMetadata;
  // The heights without the deformation, and the heights as the last
  // deformation left them: a sample that differs from the latter was
  // changed by someone else (a brush, an undo) and is taken over.
  uint16_t* myOriginalHeights;
  uint16_t* myDeformedHeights;
};
