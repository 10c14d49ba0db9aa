// The boxes and spheres of a prop's physics model that give infantry cover:
// every element of every rigid body marked for collisions, in the prop's own
// coordinates. The navigation step grows the boxes into the cover field; the
// pathing hull that blocks movement is read elsewhere (ZAVO_PathingHull).
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_vector3f.h"

class Zek;

struct CoverHullBox
{
  // Rows as axes, as ZAVO_PathingHull::RotationFromHPB gives them.
  KC_Matrix33 myRotation = KC_Matrix33::Identity();
  KC_Vector3f myPosition;
  KC_Vector3f myHalfExtents;
};

struct CoverHullSphere
{
  KC_Matrix33 myRotation = KC_Matrix33::Identity();
  KC_Vector3f myPosition;
  float myRadius = 0.0f;
};

class CoverHull
{
public:
  // Null (nothing kept) when the model cannot be read as a cover hull.
  static CoverHull* Create(const Zek* aPhysicsModel);
  CoverHull();
  ~CoverHull();
  CoverHull(const CoverHull&) = delete;
  CoverHull& operator=(const CoverHull&) = delete;

  // False when a rigid body leaves the accumulated bounds of the boxes read
  // so far at zero, or when no element is marked for collisions.
  bool Init(const Zek* aPhysicsModel);

  int GetNumBoxes() const { return myBoxes.Count(); }
  const CoverHullBox& GetBox(int anIndex) const { return myBoxes[anIndex]; }
  int GetNumSpheres() const { return mySpheres.Count(); }
  const CoverHullSphere& GetSphere(int anIndex) const { return mySpheres[anIndex]; }

private:
  void ReadElement(const Zek* anElement, const KC_Vector3f& aRoot, float someBounds[3]);

  KC_GrowingArray<CoverHullSphere> mySpheres;
  KC_GrowingArray<CoverHullBox> myBoxes;
};
