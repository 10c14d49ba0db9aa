// The ground footprint a static physics prop presents to path finding: the
// boxes and spheres of its pathing body, read from the prop's physics model,
// each blocking or cutting an opening and mattering per path type. The
// navigation-mesh builder turns the boxes into obstacle rectangles.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_vector3f.h"

#include <cstdint>

class Zek;

class ZAVO_PathingHull
{
public:
  struct Box
  {
    KC_Vector3f myPosition;
    KC_Vector3f myHalfExtents;
    KC_Matrix33 myRotation;
    uint8_t myCutting;
    // Entry 0 is always 1; entries 1 to 5 per path type.
    uint8_t myConcerns[6];
  };
  struct Sphere
  {
    KC_Matrix33 myRotation;
    KC_Vector3f myPosition;
    float myRadius;
    uint8_t myCutting;
    uint8_t myConcerns[6];
  };

  // Null (hull freed) when the model has no static pathing body or all its
  // elements have zero extent.
  static ZAVO_PathingHull* Create(const Zek* aPhysicsModel);
  ZAVO_PathingHull();
  ~ZAVO_PathingHull();
  bool Init(const Zek* aPhysicsModel);

  int GetNumBoxes() const { return myBoxes.Count(); }
  const Box& GetBox(int anIndex) const { return myBoxes[anIndex]; }
  int GetNumSpheres() const { return mySpheres.Count(); }
  const Sphere& GetSphere(int anIndex) const { return mySpheres[anIndex]; }

  // The rotation of heading h, pitch p and bank b (radians), rows as axes.
  static KC_Matrix33 RotationFromHPB(float aHeading, float aPitch, float aBank);

  // One collision element of a rigid body as the physics model gives it:
  // type 0 a box (turned by "myRotHPB"), type 1 a sphere (radius myExtents.x);
  // the position is the body's root plus the element's own.
  struct Element
  {
    int myType;
    KC_Vector3f myPosition;
    KC_Vector3f myExtents;
    KC_Matrix33 myRotation;
  };
  static Element ReadElementOf(const Zek* anElement, const KC_Vector3f& aRoot);
  // A vector member (myX, myY, myZ) of a node; zero when absent.
  static KC_Vector3f ReadVectorOf(const Zek* aNode, const char* aName);
  // Widens someMax by the distance from the origin of a box's two reaches.
  static void GrowByBox(const Element& aBox, float someMax[3]);

private:
  void ReadElement(const Zek* anElement, const KC_Vector3f& aRoot, float someMax[3]);

  KC_GrowingArray<Sphere> mySpheres;
  KC_GrowingArray<Box> myBoxes;
};
