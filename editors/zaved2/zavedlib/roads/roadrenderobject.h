// The meshes of all unlocked roads: in-memory models of 128 generated bones
// each, one mesh per bone, road i of the road list in slot i. Slots past the
// first model's 128 live in further models made when the road count needs
// them, so no slot is ever shared or indexed past. The files, the LWO export
// and the ground masks read the roads' geometry from here.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KR_Mesh;
class KR_TemplateObject;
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

  // Builds the first model ("_ZAVROAD_"); false (logged, nothing kept) when
  // it cannot be made.
  bool Create();
  bool IsCreated() const { return myObjects.Count() > 0; }
  // Makes models until aCount slots exist; false (logged) when one cannot
  // be made (the slots made so far stay).
  bool EnsureSlots(int aCount);
  int GetNumSlots() const { return myObjects.Count() * SLOTS_PER_OBJECT; }
  int GetNumObjects() const { return myObjects.Count(); }
  KR_TemplateObject* GetObject(int anIndex) const { return myObjects[anIndex]; }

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

  // Writes the slot's bone as a model file; false (logged) when it cannot
  // be written.
  bool SaveSlot(int aSlot, const char* aFileName) const;
  // Every model as a LightWave object: the first to aFileName, model n > 0
  // beside it with "_<n>" before the extension.
  bool ExportLwo(const char* aFileName) const;

private:
  KR_TemplateObject* BuildObject(int anObjectIndex);
  bool AddSlotBone(KR_TemplateObject& aTemplate, int aSlot);
  void PrepareForDrawing(KR_Mesh& aMesh);
  void ReplaceGeometry(KR_Mesh& aMesh, uint8_t* someVerts, int aNumVerts, uint16_t* someIndices, int aNumIndices);

  KC_GrowingArray<KR_TemplateObject*> myObjects;
  // Whether the meshes could be given their surface and shader (a renderer
  // with the road surface exists); without them the roads are kept and
  // saved but not drawn.
  bool myDrawableFlag;
  bool myDrawingReportedFlag;
};
