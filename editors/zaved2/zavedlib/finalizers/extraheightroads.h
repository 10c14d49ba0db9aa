// The open map's road models as placed objects for the height and rigid
// maps: every road's mesh, the locked and imported road models and the
// intersections, each with the file name of its model; optionally cut into
// an 8 x 8 grid of pieces so that a vertical cast only tests a small mesh.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KR_MainObject;
class KR_TemplateObject;
class RoadEditor;

class ExtraHeightRoadSet
{
public:
  // The pieces a road is cut into per side, over the map's width.
  enum { SPLIT_CELLS = 8 };
  static constexpr float SPLIT_WORLD_SIZE = 1536.0f;
  // Set on every piece's first bone (its switch distance, squared).
  static constexpr float PIECE_SWITCH_DISTANCE = 1e15f;

  ExtraHeightRoadSet() : myObjects(16, 16), myNames(16, 16), myBoxes(16, 16) {}
  ~ExtraHeightRoadSet();
  ExtraHeightRoadSet(const ExtraHeightRoadSet&) = delete;
  ExtraHeightRoadSet& operator=(const ExtraHeightRoadSet&) = delete;

  // Adds an object per road model of the editor (the set owns them).
  void Collect(const RoadEditor& anEditor);
  // Replaces every object of at most one bone by its pieces; an object
  // that cannot be cut (logged) is kept whole. Returns how many were kept
  // whole because the cut failed.
  int Split();

  // Takes anObject (null is ignored), of a model with that file name.
  void Adopt(KR_MainObject* anObject, const char* aName) { Add(anObject, aName); }

  int Count() const { return myObjects.Count(); }
  // The highest hit of the vertical segment from (anX, aTop, aZ) down to
  // height 0 on object anIndex's meshes. Rigid bones are tested through
  // their triangles inside the object's ground box, whether or not the
  // meshes are on a device; skinned ones through the object's line test.
  bool CastDown(int anIndex, float anX, float aZ, float aTop, float& aHitY) const;
  KR_MainObject* GetObject(int anIndex) const { return myObjects[anIndex]; }
  // The file name of the object's model ("" for a road's generated mesh).
  const KC_String& GetModelName(int anIndex) const { return myNames[anIndex]; }

private:
  void AddRoadMeshes(const RoadEditor& anEditor);
  void AddModel(KR_TemplateObject* aModel, const char* aName);
  void AddIntersections(const RoadEditor& anEditor);
  void Add(KR_MainObject* anObject, const char* aName);
  struct Box
  {
    float myMinX, myMinZ, myMaxX, myMaxZ;
  };
  static Box GroundBox(KR_MainObject& anObject);
  bool SplitObject(int anIndex, KC_GrowingArray<KR_MainObject*>& someObjects, KC_GrowingArray<KC_String>& someNames);

  KC_GrowingArray<KR_MainObject*> myObjects;
  KC_GrowingArray<KC_String> myNames;
  KC_GrowingArray<Box> myBoxes;
};
