// The meshes of all unlocked roads: in-memory models of 128 generated bones
// each, one mesh per bone, road i of the road list in slot i. Slots past the
// first model's 128 live in further models made when the road count needs
// them, so no slot is ever shared or indexed past. With a world each model
// is shown there as one road representation, which holds the surface
// instance every slot is drawn with. The files, the LWO export and the
// ground masks read the roads' geometry from here.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KR_Mesh;
class KR_SurfaceInstance;
class KR_TemplateObject;
class SY3D_Rep;
class SY3D_World;
struct KR_TemplateBone;
struct RoadStrip;

class RoadRenderObject
{
public:
  enum
  {
    SLOTS_PER_OBJECT = 128,
    NUM_SURFACE_SLOTS = 6,
    // Position, normal, two colours, two texture-coordinate sets.
    VERTEX_FORMAT = 185,
  };
  static constexpr float RADIUS = 3000.0f;

  RoadRenderObject();
  ~RoadRenderObject();
  RoadRenderObject(const RoadRenderObject&) = delete;
  RoadRenderObject& operator=(const RoadRenderObject&) = delete;

  // Builds the first model ("_ZAVROAD_") and, with aWorld, shows it there;
  // false (logged, nothing kept) when the model cannot be made. A model the
  // world cannot show is kept without its representation (logged).
  bool Create(SY3D_World* aWorld = nullptr);
  bool IsCreated() const { return myObjects.Count() > 0; }
  // Makes models until aCount slots exist; false (logged) when one cannot
  // be made (the slots made so far stay).
  bool EnsureSlots(int aCount);
  int GetNumSlots() const { return myObjects.Count() * SLOTS_PER_OBJECT; }
  int GetNumObjects() const { return myObjects.Count(); }
  KR_TemplateObject* GetObject(int anIndex) const { return myObjects[anIndex]; }
  // Model anIndex's road representation in the world, or null.
  SY3D_Rep* GetRep(int anIndex) const;

  // Copies the strip into the slot's mesh and switches the slot on; an
  // empty strip (or one of more than 65536 vertices) empties the slot.
  // False for a slot that does not exist.
  bool FillSlot(int aSlot, const RoadStrip& aStrip);
  // Switches the slot off and leaves its mesh without vertices or indices.
  void ClearSlot(int aSlot);
  // Empties every slot at and beyond aFirst.
  void ClearSlotsFrom(int aFirst);
  bool IsSlotOn(int aSlot) const;
  KR_Mesh* GetSlotMesh(int aSlot) const;
  KR_TemplateBone* GetSlotBone(int aSlot) const;
  // The six texture names of the slot's surface and its define ("USELAYER2"
  // or empty).
  void SetSlotSurface(int aSlot, const KC_String* someTextures, const char* aDefine);
  // The names and define as above, then a new instance of the road surface
  // compiled with the define and the six textures for the slot's mesh.
  // When no instance can be made the slot gets one with the dummy textures
  // and the result is false.
  bool ApplySlotSurface(int aSlot, const KC_String* someTextures, const char* aDefine);
  // The instance the slot's mesh is drawn with: its representation's, or
  // the mesh's own without one; null when it has none.
  KR_SurfaceInstance* GetSlotSurfaceInstance(int aSlot) const;
  // Whether the road surface can be made (the slots get instances of it).
  bool HasSurface() const { return mySurfaceFlag; }
  // After meshes changed: the representations take over the meshes' new
  // state (draw order keys and bone flags).
  void RefreshReps();

  // Writes the slot's bone as a model file; false (logged) when it cannot
  // be written.
  bool SaveSlot(int aSlot, const char* aFileName) const;
  // The same as a model of its own whose bone and mesh are named after
  // aName, loadable while the slots live (a locked road's fixed mesh).
  bool SaveSlotAs(int aSlot, const char* aFileName, const char* aName) const;
  // Every model as a LightWave object: the first to aFileName, model n > 0
  // beside it with "_<n>" before the extension.
  bool ExportLwo(const char* aFileName) const;

private:
  KR_TemplateObject* BuildObject(int anObjectIndex);
  SY3D_Rep* CreateRep(int anObjectIndex);
  // Takes anInstance (may be null) as the slot's instance, deleting the old.
  void SetSlotSurfaceInstance(int aSlot, KR_SurfaceInstance* anInstance);
  bool AddSlotBone(KR_TemplateObject& aTemplate, int aSlot);
  void PrepareForDrawing(KR_Mesh& aMesh);
  void ReplaceGeometry(KR_Mesh& aMesh, uint8_t* someVerts, int aNumVerts, uint16_t* someIndices, int aNumIndices);

  KC_GrowingArray<KR_TemplateObject*> myObjects;
  // One per model; null where the world could not show it.
  KC_GrowingArray<SY3D_Rep*> myReps;
  SY3D_World* myWorld;
  // Whether the meshes could be given their surface, and their shader too
  // (a renderer with the road surface exists); without them the roads are
  // kept and saved but not drawn.
  bool mySurfaceFlag;
  bool myDrawableFlag;
  bool myDrawingReportedFlag;
};
