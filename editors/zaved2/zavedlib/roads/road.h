// One road of the map's road system over its Velm instance in the metadata
// list "mySplines": the property getters and setters with their limits,
// waypoint editing, snapping the ends to intersection connectors, selection
// and the pressing into the height map. The road editor owns the roads and
// their strips; the centre line is the road's RoadSplineCurve.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"
#include "roadpick.h"

#include <cstdint>

class KC_Image;
class KR_Mesh;
class RoadConnector;
class RoadEditor;

struct RoadSampleBox;
struct RoadStrip;
class RoadSplineCurve;
class VelmType;

class Road;

// What the pages are told when a preset was applied to a road.
struct RoadPresetApplied
{
  Road* myRoad = nullptr;
  KC_String myPresetName;
};

class Road
{
public:
  static constexpr float MAX_WIDTH = 1000.0f;

  Road(VelmType* aRoadVelm, RoadEditor* aRoadEditor);
  ~Road();
  Road(const Road&) = delete;
  Road& operator=(const Road&) = delete;

  // Reloads the curve from the instance and has the road editor rebuild the
  // road; aCurveOnlyFlag skips the surfaces.
  bool Reload(bool aCurveOnlyFlag);

  float GetWidth() const;
  void SetWidth(float aWidth);
  int GetSmoothness() const;
  void SetSmoothness(int aValue);
  int GetSegmentation() const;
  void SetSegmentation(int aValue);
  float GetHeightModifier() const;
  void SetHeightModifier(float aValue);
  float GetSide1InterpolationLength() const;
  void SetSide1InterpolationLength(float aValue);
  float GetSide2InterpolationLength() const;
  void SetSide2InterpolationLength(float aValue);
  // "TRUE"/"FALSE" members ("myFlattenHeightMapFlag", "myGenerateMeshFlag",
  // "myRenderToGroundFlag", "myRemoveAutopropsFlag").
  bool GetFlag(const char* aMember) const;
  void SetFlag(const char* aMember, bool aValue);
  bool GetPreviewGroundDeformation() const { return myPreviewGroundDeformation; }
  void SetPreviewGroundDeformation(bool aValue) { myPreviewGroundDeformation = aValue; }
  const char* GetName() const;
  bool IsLocked() const;
  // A file member ("myTextureFile", "myVariationFile", "mySpecMapFile",
  // "myNormalMapFile", "myGlobalOpacityMask", "myGlobalBrightnessMask");
  // "" for none.
  KC_String GetFile(const char* aMember) const;
  // Writes a file member ("<empty>" for an empty name); a changed value
  // reloads the road (aspects and masks) and rebuilds it.
  void SetFile(const char* aMember, const char* aFile);
  // "myName", "myMaterialID", "myGroundDetailTextureID" and
  // "myGroundDetailTextureIntensity", written as given (nothing rebuilt).
  void SetDisplayName(const char* aName);
  KC_String GetMaterialId() const;
  void SetMaterialId(const char* anId);
  int GetGroundDetailTextureId() const;
  void SetGroundDetailTextureId(int anId);
  float GetGroundDetailTextureIntensity() const;
  void SetGroundDetailTextureIntensity(float aValue);
  // Width / height of the "myTextureFile" and "myVariationFile" images, 1
  // without a readable image.
  float GetTextureAspect() const { return myTextureAspect; }
  float GetVariationAspect() const { return myVariationAspect; }

  unsigned GetNumWayPoints() const;
  KC_Vector3f GetWayPointPosition(int anIndex) const;
  bool AddWayPoint(const KC_Vector3f& aPosition);
  bool InsertWayPoint(int anIndex, const KC_Vector3f& aPosition);
  int MoveWayPoint(int anIndex, const KC_Vector3f& aPosition);
  void RemoveWayPoint(int anIndex);
  bool RemoveSelectedWayPoint();
  int SplitHoveredWayPoint();
  void DragSelectedWayPoint(const KC_Vector3f& anOffset);
  void RaiseHeight(float aDelta);
  int GetSelectedWayPoint() const { return mySelectedWayPoint; }
  int GetHoveredWayPoint() const { return myHoveredWayPoint; }
  void SetHoveredWayPoint(int anIndex);
  void SetSelectedWayPointOpacity(float aValue) { SetSelectedWayPointValue(0, aValue); }
  void SetSelectedWayPointBrightness(float aValue) { SetSelectedWayPointValue(1, aValue); }
  void SetSelectedWayPointHeightModifier(float aValue) { SetSelectedWayPointValue(2, aValue); }
  float GetSelectedWayPointOpacity() const { return GetSelectedWayPointValue(0); }
  float GetSelectedWayPointBrightness() const { return GetSelectedWayPointValue(1); }
  float GetSelectedWayPointHeightModifier() const { return GetSelectedWayPointValue(2); }

  bool SnapEndToConnector(bool aStartFlag);
  void DetachConnector(RoadConnector* aConnector);
  void SetSelected(bool aSelectedFlag);
  bool IsSelected() const { return myIsSelected; }
  bool UsesVelm(const VelmType* aVelm) const { return aVelm == myRoadVelm; }
  VelmType* GetVelm() const { return myRoadVelm; }
  RoadSplineCurve* GetCurve() const { return myRoadSplineCurve; }
  void SetRoadEditor(RoadEditor* aRoadEditor) { myRoadEditor = aRoadEditor; }

  // Presses the road's strip into the map's heights and blends beside it.
  // aKeepFlag leaves the terrain refresh to the caller. With aClip only
  // samples inside it change; aReach receives every sample the road may
  // write.
  bool FlattenHeightMap(bool aKeepFlag, const RoadSampleBox* aClip = nullptr, RoadSampleBox* aReach = nullptr);

  // ---- Locking and presets (road_lock.cpp) ----
  // "myLockedRoad": "<empty>", "IsLocked" or the locked mesh's file.
  KC_String GetLockedRoadFile() const;
  // Presses the road into the terrain (with the road deformation taken out
  // while it does) and, with "myGenerateMeshFlag", writes its strip as
  // "<temporary content folder>/<instance name>.krb", its fixed mesh from
  // then on. False when it was locked already or the instance name is no
  // file name (an error; nothing changes).
  bool Lock();
  // The fixed mesh's entry goes and the road is edited from its waypoints
  // again; false when it was not locked.
  bool Unlock();
  // Deletes the instance from "mySplines"; the locked meshes are found
  // again.
  void RemoveFromMetadata();
  // Every member but the waypoints from the road preset of that name; false
  // (errors shown, nothing changed) when there is none or it is no road
  // preset.
  bool ApplyPreset(const char* aPresetName);
  bool SaveAsPreset(const char* aPresetName);
  // The instance name, renamed first when another road of "mySplines" has
  // the same name.
  const char* MakeInstanceNameUnique();

  // ---- Masks (road_masks.cpp) ----
  // Reads the images of "myGlobalBrightnessMask" and "myGlobalOpacityMask"
  // again; an image that cannot be read is left out.
  void LoadMasks();
  const KC_Image* GetBrightnessMask() const { return myBrightnessMask; }
  const KC_Image* GetOpacityMask() const { return myOpacityMask; }
  // Multiplies every vertex colour's red, green and blue by the brightness
  // mask times the road editor's shade image, and its alpha by the opacity
  // mask, each sampled under the vertex; an absent image counts as 1.
  void ApplyMasks(RoadStrip& aStrip) const;
  // The same on a mesh's diffuse colours (a locked road's baked mesh);
  // false when the mesh has no positions or colours. The caller lays the
  // mesh out again.
  bool ApplyMasks(KR_Mesh& aMesh) const;

  // ---- Picking and drawing (road_pick.cpp) ----
  // Tests the segment from aStart (the camera) to anEnd against the road:
  // the road is hit by its strip (with "myGenerateMeshFlag") or within 5 of
  // its centre line (without), or through a waypoint within 5 of the
  // segment, which becomes the hovered waypoint (-1 when none is). A hit
  // appends {road, road kind, distance from the centre line}; true on a hit.
  bool PickTest(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, RoadPickHitList& aHits);
  // Fades the centre line and the waypoints in near the pointer ray (from
  // aStart along aDirection): full alpha on it, none at aRadius and beyond.
  // The line's distance is 0 where the ray meets the road's strip (with
  // "myGenerateMeshFlag"), else its distance from the centre line. The
  // selected road keeps its colours.
  void HoverHighlight(const KC_Vector3f& aStart, const KC_Vector3f& aDirection, float aRadius);
  // The editing overlay: the centre line and the waypoints' icons.
  void Draw();

private:
  VelmType* WayPointList() const;
  VelmType* NewWayPoint(const KC_Vector3f& aPosition) const;
  void SetSelectedWayPointValue(int aKind, float aValue);
  float GetSelectedWayPointValue(int aKind) const;
  void ReloadCurve();
  void ReloadAspects();
  VelmType* SplineList() const;
  void SetLockedRoadFile(const char* aValue);
  uint32_t MaskedColour(uint32_t aColour, float anX, float aZ) const;

  VelmType* myRoadVelm;
  bool myIsSelected;
  RoadEditor* myRoadEditor;
  int mySelectedWayPoint;
  int myHoveredWayPoint;
  float myTextureAspect;
  float myVariationAspect;
  KC_Image* myBrightnessMask;
  KC_Image* myOpacityMask;
  RoadSplineCurve* myRoadSplineCurve;
  bool myPreviewGroundDeformation;
  RoadPresetApplied myAppliedPreset;
};
