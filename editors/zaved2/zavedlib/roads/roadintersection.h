// A prepared crossing or road end on the map: its connectors (each pair of
// marker bones "L<n>" and "R<n>" of its model is one road mouth), its
// position, turn and scale, and the ground it flattens around itself within
// its two radii. Roads attach to its connectors through the road editor.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KR_MainObject;
class KR_Mesh;
class KR_TemplateObject;
class RoadConnector;
class SY3D_Rep;
struct KR_TemplateBone;
class VelmType;
class ZavedWorld;

// One marker bone of an intersection model, in world space.
struct RoadIntersectionBone
{
  const char* myName;
  KC_Vector3f myPosition;
};

class RoadIntersection
{
public:
  static constexpr float MIN_SCALE = 0.1f;
  // How far above the ground the centre sits.
  static constexpr float GROUND_LIFT = 0.01f;
  // Texture stages of the two-layer road surface.
  static constexpr int NUM_SURFACE_TEXTURES = 6;

  // Over an instance of the metadata's list (a loaded map's); with aWorld
  // its model is shown there once it is given one.
  RoadIntersection(VelmType* anIntersectionVelm, const KC_Vector3f& aPosition, ZavedWorld* aWorld = nullptr);
  // A new intersection from the intersection template aTemplateName: its
  // instance (a copy of the template's, with a unique name) is added to the
  // metadata list "myRoadIntersections" and its model loaded. Without the
  // template (or with a name that is not a plain template name) the problems
  // are shown and it stays empty: IsValid answers false.
  RoadIntersection(const char* aTemplateName, const KC_Vector3f& aPosition, ZavedWorld* aWorld);
  ~RoadIntersection();
  RoadIntersection(const RoadIntersection&) = delete;
  RoadIntersection& operator=(const RoadIntersection&) = delete;

  // Rebuilds the connectors from the model's bones (bone 0, the root, is
  // not a marker). Every road is detached from the old connectors first.
  // Returns the number of incomplete connectors (each warned about).
  int BuildConnectors(const RoadIntersectionBone* someBones, int aCount);
  int GetNumConnectors() const { return myConnectors.Count(); }
  RoadConnector* GetConnector(int anIndex) const { return myConnectors[anIndex]; }

  // Loads the model file (releasing the old model) and builds the
  // connectors from its marker bones; false (logged, the old model and
  // connectors kept) when it cannot be loaded.
  bool SetModelFile(const char* aFileName);
  KR_TemplateObject* GetModel() const { return myModel; }
  // The intersection's own copy of its model file: shown in the 3D world as
  // a road when there is a world, its meshes named "<name>:<n>:<slot>",
  // scaled and coloured by the shading; false (logged, the old model kept)
  // when the model cannot be loaded.
  bool RecreateMesh();
  SY3D_Rep* GetRep() const { return myRep; }
  KR_MainObject* GetMainObject() const;
  // Vertex colours from the road editor's shade image and the masks
  // "myGlobalBrightnessMask" and "myGlobalOpacityMask"; unchanged without
  // any of them.
  void UpdateShading();
  // The model of the map's road entry the intersection was loaded from (as
  // shown in the game, shaded): without a shade image its vertex colours are
  // the intersection's. Loaded from aFile; false (logged) when it cannot be.
  bool SetSpecMeshModel(const char* aFile);
  KR_TemplateObject* GetSpecMeshModel() const { return mySpecMeshModel; }
  // Fills the empty texture members from the model and gives the model the
  // two-layer road surface of the six textures.
  void UpdateSurface();
  // Rebuilds the connectors from the model's marker bones at the current
  // position, yaw and scale; -1 without a model, else as BuildConnectors.
  int UpdateConnectorsFromModel();
  void SetYaw(float aYaw);
  // Places the model, shades it, rebuilds the connectors (connectors given
  // directly move by aShift) and attaches the roads again, rebuilding them
  // unless aNoRebuildFlag.
  void UpdateTransform(bool aNoRebuildFlag, const KC_Vector3f& aShift);

  // Puts the centre 0.01 above the ground under it (nothing while locked or
  // without heights) and moves the connectors with it; the roads are then
  // attached again, rebuilt unless aNoRebuildFlag. Whether it moved.
  bool SnapToGround(bool aNoRebuildFlag);
  const KC_Vector3f& GetPosition() const { return myPosition; }
  // Moves it (nothing while locked), puts it down on the ground there and
  // rebuilds the roads.
  void SetPosition(const KC_Vector3f& aPosition);
  void Move(const KC_Vector3f& anOffset);
  float GetYaw() const { return myYaw; }
  float GetScale() const { return myScaleFactor; }
  // At least 0.1; written to "myScaleFactor".
  void SetScale(float aScale);
  bool IsLocked() const;
  // "myIsLockedFlag" written as it is.
  void SetLocked(bool aLockedFlag);
  // Bakes the ground affect into the undeformed heights and locks the
  // terrain (nothing when locked already); Unlock only clears the flag.
  void Lock();
  void Unlock();
  float GetRotateStartYaw() const { return myRotateStartYaw; }
  void SetRotateStartYaw(float aYaw) { myRotateStartYaw = aYaw; }

  // ---- Properties (each marks the map modified) ----
  // The texture files; the surface is made again unless aSkipSurfaceFlag.
  void SetTextureFile(const char* aFile, bool aSkipSurfaceFlag = false);
  void SetVariationFile(const char* aFile, bool aSkipSurfaceFlag = false);
  void SetNormalMapFile(const char* aFile, bool aSkipSurfaceFlag = false);
  void SetSpecMapFile(const char* aFile, bool aSkipSurfaceFlag = false);
  // Written only when they change.
  void SetInnerGroundAffectRadius(float aRadius);
  void SetOuterGroundAffectRadius(float aRadius);
  // A changed mask is loaded again and the intersection shaded.
  void SetOpacityMask(const char* aFile);
  void SetBrightnessMask(const char* aFile);
  void SetRemoveAutopropsFlag(bool aValue);
  void SetRenderToGroundFlag(bool aValue);
  // Written without marking the map modified.
  void SetGroundDetailTextureId(int anId);
  VelmType* GetVelm() const { return myIntersectionVelm; }
  // Whether it has its instance (an intersection from a missing template
  // has none).
  bool IsValid() const { return myIntersectionVelm != nullptr; }
  const char* GetName() const;
  const char* GetModelFile() const { return myModelFile.GetString(); }
  // Deletes its instance from "myRoadIntersections" and forgets it.
  void RemoveFromMetadata();
  // Saves its instance as the intersection template aTemplateName (a plain
  // name, lower-cased by the template system) and tells the pages that the
  // templates changed; false when it was not saved.
  bool SaveAsTemplate(const char* aTemplateName);
  // Tells the editor pages when it becomes selected.
  void SetSelected(bool aSelectedFlag);
  bool IsSelected() const { return myIsSelected; }
  // While selected, a line from each connector's left point to its right.
  void DrawConnectors() const;

  // Where a vertex of a mesh of the model (already scaled) lies on the map:
  // its bone's rest place and the vertex, turned by the yaw and moved to
  // the position.
  KC_Vector3f VertexWorldPosition(const KR_TemplateBone& aBone, const float* aPosition) const;

  // Fits the 513 x 513 heights to the intersection: full height within the
  // inner radius, a cosine blend out to the outer radius.
  void ApplyGroundAffect(uint16_t* someHeights) const;

private:
  void ClearConnectors();
  void DropModel();
  KR_TemplateObject* LoadOwnModel(SY3D_Rep*& aRep);
  void CopyMesh(int aSlot);
  void PlaceRep();
  KC_Image* LoadMask(const char* aMember) const;
  void ShadeMesh(const KR_TemplateBone& aBone, KR_Mesh& aMesh, const KC_Image* aShade) const;
  void CopySpecMeshColours();
  void ApplyRoadSurface(const KC_String* someTextures, const char* aDefine);
  bool WriteMember(const char* aName, const char* aValue);
  void SetTextureMember(const char* aName, const char* aFile, bool aSkipSurfaceFlag);
  void SetRadius(const char* aName, float aRadius);
  void SetMask(const char* aName, const char* aFile, KC_Image*& aLoaded);
  void SetFlag(const char* aName, bool aValue);
  bool InitFromTemplate(const char* aTemplateName);

  KC_GrowingArray<RoadConnector*> myConnectors;
  KC_Vector3f myPosition;
  float myYaw;
  float myRotateStartYaw;
  VelmType* myIntersectionVelm;
  float myScaleFactor;
  KR_TemplateObject* myModel;
  KC_String myModelFile;
  SY3D_Rep* myRep;
  KR_TemplateObject* mySpecMeshModel;
  ZavedWorld* myWorld;
  KC_Image* myOpacityMask;
  KC_Image* myBrightnessMask;
  bool myIsSelected;
};
