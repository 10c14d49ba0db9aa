// The editor's handle on one wire ("CableDef" in the map data's "myCables"):
// keeps its physical settings in line with its material and edits its list
// of attachment points ("CablePoint" members named "wirePoint", each naming a
// prop instance and a bone of its model). Names compare byte-wise.
#pragma once

class VelmType;
class VelmTypeManager;

class ZavedCable
{
public:
  // aTypeManager is the one the map's types are declared in (the world's);
  // aMaterial may be null. Null when the cable has no "myPoints" list.
  static ZavedCable* Create(VelmTypeManager* aTypeManager, VelmType* aCable, VelmType* aMaterial);

  void SetMaterial(VelmType* aMaterial);
  // Copies the material's mass, stiffness, resolution, elastic limit and
  // material texts into the cable; without a material nothing.
  void ApplyMaterial();

  bool AddPoint(const char* aPropName, const char* aBoneName);
  bool HasPoint(const char* aPropName, const char* aBoneName) const;
  // Whether a point hangs on the prop, on any bone.
  bool HasPointOn(const char* aPropName) const;
  // Deletes the points on that prop (any bone, or that bone only); true when
  // fewer than 2 points remain, so that the cable must go.
  bool RemovePoints(const char* aPropName, const char* aBoneName, bool anAnyBoneFlag);
  int GetPointCount() const;
  void RemoveLastPoint();

  VelmType* GetCable() const { return myCable; }
  VelmType* GetMaterial() const { return myMaterialType; }

private:
  ZavedCable(VelmTypeManager* aTypeManager, VelmType* aCable, VelmType* aPoints);

  VelmTypeManager* myTypeManager;
  VelmType* myMaterialType;
  VelmType* myCable;
  VelmType* myPoints;
};
