// A collision shape handle of the physics interface: counted like every
// handle; what it holds is the installed engine's (none in the empty world,
// whose shape factory makes no shapes).
#pragma once

#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "kp_object.h"

class KP_RigidBody;

// What draws a shape for debugging: the shape hands its outline to these.
class KP_ShapeDrawer
{
public:
  virtual ~KP_ShapeDrawer() {}
  // (0) A line between two points.
  virtual void DrawSegment(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) = 0;
  // (1) A sphere at the frame's position.
  virtual void DrawSphere(const KC_Matrix44& aFrame, float aRadius) = 0;
  // (2) and (3) A line from the point to (a, a, b).
  virtual void DrawVector(const KC_Vector3f& aPoint, float anA, float aB) = 0;
  virtual void DrawOtherVector(const KC_Vector3f& aPoint, float anA, float aB) = 0;
  // (4) A line from the point to the body's position, when the body is in a
  // world.
  virtual void DrawToBody(const KC_Vector3f& aPoint, const KP_RigidBody* aBody) = 0;
};

class KP_Shape : public KP_Object
{
public:
  enum Kind
  {
    KIND_BOX,
    KIND_SPHERE,
    KIND_CAPSULE,
    KIND_HULL,
    KIND_MESH,
    KIND_COMPOUND,
    KIND_HEIGHT_FIELD,
  };

  explicit KP_Shape(int aKind) : KP_Object(TYPE_SHAPE), myKind(aKind) {}
  ~KP_Shape() override {}

  int GetKind() const { return myKind; }
  // A size measure of the shape (the volume of its bounds); 0 when unknown.
  virtual float GetSizeValue() const { return 0.0f; }
  // Hands the shape's outline, placed by aFrame, to the drawer; nothing for
  // a shape that holds no engine shape.
  virtual void Draw(const KC_Matrix44&, KP_ShapeDrawer&) const {}

private:
  int myKind;
};

// Draws aShape (nothing unless it is a shape) placed by aFrame.
inline void KP_DrawShape(const KP_Object* aShape, const KC_Matrix44& aFrame, KP_ShapeDrawer& aDrawer)
{
  if (aShape && aShape->GetType() == KP_Object::TYPE_SHAPE)
    static_cast<const KP_Shape*>(aShape)->Draw(aFrame, aDrawer);
}
