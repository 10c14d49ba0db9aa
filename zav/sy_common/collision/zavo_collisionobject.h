// The collision shapes of the game: segment and swept-sphere queries against
// spheres, boxes, planes and the terrain, answered in the shape's own object
// space. Shapes are reference counted from 0 (every holder adds one); an
// instance (zavo_collisionobject_instance.h) places a shared shape in the
// world. Hierarchies of boxes built from data are in
// zavo_collisionobject_hierarchy.h.
#pragma once

#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYCO_Map;

// The renderer-side helper that shapes draw themselves with.
class ZAVO_CollisionDebugDrawer
{
public:
  virtual ~ZAVO_CollisionDebugDrawer() {}
  virtual void DrawSphere(const KC_Vector3f& aCentre, float aRadius, uint32_t aColor, int aFlags) = 0;
  virtual void DrawBox(const KC_Matrix44& aTransform, const KC_Vector3f& someHalfExtents, uint32_t aColor,
                       int aFlags) = 0;
};

class ZAVO_CollisionObject
{
public:
  ZAVO_CollisionObject(const KC_Vector3f& aPosition, float aRadius, uint32_t aMaterial);

  virtual void SetOrientation(const KC_Matrix33& anOrientation);
  virtual const KC_Matrix33* GetOrientation() const;
  virtual float GetRadius() const;
  virtual const KC_Vector3f* GetPosition() const;
  virtual void SetPosition(const KC_Vector3f& aPosition);
  virtual void GetCenter(KC_Vector3f& anOut) const = 0;
  virtual void GetCenterOffset(KC_Vector3f& anOut) const = 0;
  // The material variants run the plain query and report the material on a hit.
  virtual bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                    KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal, uint32_t& anOutMaterial);
  virtual bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal, uint32_t& anOutMaterial);
  virtual bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                    KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal) = 0;
  virtual bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal) = 0;
  virtual bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) = 0;
  virtual bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) = 0;
  virtual uint32_t GetMaterial() const;
  // aPosition and anOrientation place the shape's object space in the world.
  virtual void DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer, const KC_Vector3f& aPosition,
                         const KC_Matrix33& anOrientation) const;
  virtual ~ZAVO_CollisionObject();

  ZAVO_CollisionObject(const ZAVO_CollisionObject&) = delete;
  ZAVO_CollisionObject& operator=(const ZAVO_CollisionObject&) = delete;

  void AddRef() { ++myRefCount; }
  // Deletes the shape when the count falls to 0 or below.
  void Release();
  int GetRefCount() const { return myRefCount; }
  const KC_Vector3f* GetExtents() const { return &myExtents; }
  void SetExtents(const KC_Vector3f& someExtents) { myExtents = someExtents; }

  // The sphere tests every kind uses: any contact of the segment with the
  // sphere, and the point where it enters (its start when that lies inside).
  static bool SegmentTouchesSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, const KC_Vector3f& aCentre,
                                   float aRadius);
  static bool SegmentEntersSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, const KC_Vector3f& aCentre,
                                  float aRadius, KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal);
  // Local coordinates of a world point for an orientation whose rows are the
  // axes, and the way back for points and directions.
  static KC_Vector3f ToLocal(const KC_Vector3f& aPoint, const KC_Vector3f& anOrigin, const KC_Matrix33& aRows);
  static KC_Vector3f ToWorldPoint(const KC_Vector3f& aPoint, const KC_Vector3f& anOrigin, const KC_Matrix33& aRows);
  static KC_Vector3f ToWorldDirection(const KC_Vector3f& aDirection, const KC_Matrix33& aRows);

protected:
  KC_Matrix33 myOrientation;
  KC_Vector3f myPosition;
  float myRadius;
  KC_Vector3f myExtents;
  uint32_t myMaterial;
  int myRefCount;
};

class ZAVO_CollisionObject_Sphere : public ZAVO_CollisionObject
{
public:
  ZAVO_CollisionObject_Sphere(const KC_Vector3f& aCentre, float aRadius, uint32_t aMaterial);
  ~ZAVO_CollisionObject_Sphere() override {}

  using ZAVO_CollisionObject::IntersectLine;
  using ZAVO_CollisionObject::IntersectSweptSphere;
  void GetCenter(KC_Vector3f& anOut) const override;
  void GetCenterOffset(KC_Vector3f& anOut) const override;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) override;
  void DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer, const KC_Vector3f& aPosition,
                 const KC_Matrix33& anOrientation) const override;
};

// A box around the position, axis-aligned in object space; its orientation
// plays no part in the queries.
class ZAVO_CollisionObject_AABB : public ZAVO_CollisionObject_Sphere
{
public:
  ZAVO_CollisionObject_AABB(const KC_Vector3f& aCentre, const KC_Vector3f& someHalfExtents, uint32_t aMaterial);
  ~ZAVO_CollisionObject_AABB() override {}

  using ZAVO_CollisionObject::IntersectLine;
  using ZAVO_CollisionObject::IntersectSweptSphere;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) override;
};

// A box around the position along the axes of its orientation.
class ZAVO_CollisionObject_BB : public ZAVO_CollisionObject_Sphere
{
public:
  ZAVO_CollisionObject_BB(const KC_Vector3f& aCentre, float aHalfX, float aHalfY, float aHalfZ,
                          const KC_Matrix33& anOrientation, uint32_t aMaterial);
  ~ZAVO_CollisionObject_BB() override {}

  using ZAVO_CollisionObject::IntersectLine;
  using ZAVO_CollisionObject::IntersectSweptSphere;
  void SetOrientation(const KC_Matrix33& anOrientation) override;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal, uint32_t& anOutMaterial) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial) override;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) override;
  void DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer, const KC_Vector3f& aPosition,
                 const KC_Matrix33& anOrientation) const override;

  const KC_Matrix33& GetTransposedOrientation() const { return myTransposed; }

protected:
  // The box test in the box's own frame, grown by aGrow on every axis.
  bool IntersectLocal(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aGrow, KC_Vector3f& anOutPoint,
                      KC_Vector3f& anOutNormal) const;

  KC_Matrix33 myTransposed;
};

// An infinite plane through a point; a point is in front when it lies on the
// normal's side or on the plane.
class ZAVO_CollisionObject_Plane : public ZAVO_CollisionObject
{
public:
  ZAVO_CollisionObject_Plane(const KC_Vector3f& aPoint, const KC_Vector3f& aNormal, uint32_t aMaterial);
  ~ZAVO_CollisionObject_Plane() override {}

  using ZAVO_CollisionObject::IntersectLine;
  using ZAVO_CollisionObject::IntersectSweptSphere;
  void GetCenter(KC_Vector3f& anOut) const override;
  void GetCenterOffset(KC_Vector3f& anOut) const override;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) override;

private:
  bool IsInFront(const KC_Vector3f& aPoint) const;
  bool Cross(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius);
  bool Intersect(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                 KC_Vector3f& anOutNormal);

  // Scratch: the plane moved by the sweep radius of the last query.
  KC_Vector3f myOffsetPoint;
  KC_Vector3f myNormal;
};

// The visible terrain of the loaded map.
class ZAVO_CollisionObject_Heightfield : public ZAVO_CollisionObject
{
public:
  explicit ZAVO_CollisionObject_Heightfield(SYCO_Map* aMap);
  ~ZAVO_CollisionObject_Heightfield() override {}

  using ZAVO_CollisionObject::IntersectLine;
  using ZAVO_CollisionObject::IntersectSweptSphere;
  void GetCenter(KC_Vector3f& anOut) const override;
  void GetCenterOffset(KC_Vector3f& anOut) const override;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) override;

private:
  SYCO_Map* myMap;
};
