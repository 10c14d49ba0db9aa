// One fence, railing or pole segment of a prop that falls over without a
// physics simulation: a segment turning about a pivot bone of the prop's
// model, knocked over by a vehicle or an explosion and animated until its
// tip reaches the ground. The loose parts of car wrecks are fences too
// (zavp_carwreck.h). The fence container (zavp_fencecontainer.h) owns them
// and keeps them in its grids.
#pragma once

#include "kc_matrix33.h"
#include "kc_vector3f.h"
#include "km_grid.h"

class SYP_Unit;
class ZAVO_CollisionObject_Instance;
class ZAVP_Prop;

class ZAVP_Fence
{
public:
  // The angular speed grows by this much a second while below the limit.
  static constexpr float ANGULAR_ACCELERATION = 20.0f;
  static constexpr float MAX_ANGULAR_SPEED = 6.0f;
  // The roll only changes while below this (radians).
  static constexpr float MAX_ROLL = 0.5f;
  // A tip this close above the ground lies down.
  static constexpr float GROUND_TOLERANCE = 0.8f;
  // How far above the terrain a fence turns.
  static constexpr float GROUND_OFFSET = 0.2f;

  // A fence made and initialised, or null when the prop has no visual or
  // its model lacks the pivot bone.
  static ZAVP_Fence* Create(float aSize, const KC_Matrix33& anElementOrientation, ZAVP_Prop* aProp,
                            const char* aPivotBone, const char* aTurningBone);

  ZAVP_Fence(float aSize, const KC_Matrix33& anElementOrientation, ZAVP_Prop* aProp);
  virtual ~ZAVP_Fence() {}
  ZAVP_Fence(const ZAVP_Fence&) = delete;
  ZAVP_Fence& operator=(const ZAVP_Fence&) = delete;

  // A missing turning bone leaves the fence without one (-1).
  bool Init(const char* aPivotBone, const char* aTurningBone);

  // Sets the fence going away from (x, y, z) once aDelay seconds passed.
  virtual void Knock(float anX, float aY, float aZ, float aSpeed, float aDelay);
  virtual void Explode(float anX, float aY, float aZ, float aSpeed, float aDelay);
  // One frame of the fall; false once it lies on the ground.
  virtual bool Update();
  virtual bool TestUnit(const SYP_Unit& aUnit);
  virtual bool TouchesGround(const KC_Matrix33& anOrientation);

  // Re-grounds the fence after the terrain under it changed.
  void ApplyGroundDeformation();

  // Whether the segment from end A to end B crosses the shape.
  bool TestShape(const ZAVO_CollisionObject_Instance& aShape) const;

  ZAVP_Prop* GetProp() const { return myProp; }
  int GetPivotBone() const { return myPivotBone; }
  int GetTurningBone() const { return myTurningBone; }
  const KC_Vector3f& GetPivot() const { return myPivot; }
  KC_Vector3f GetPosition() const { return myPivot; }
  float GetSize() const { return mySize; }
  bool FallsForwards() const { return myForwardsFlag; }
  bool FallsSideways() const { return mySidewaysFlag; }
  float GetPitch() const { return myPitch; }
  float GetRoll() const { return myRoll; }
  float GetAngularSpeed() const { return myAngularSpeed; }
  const KC_Vector3f& GetEndA() const { return myEndA; }
  const KC_Vector3f& GetEndB() const { return myEndB; }
  float GetGroundHeight() const { return myGroundHeight; }
  float GetStartTime() const { return myStartTime; }
  const KC_Matrix33& GetRestOrientation() const { return myRestOrientation; }

  // The grid's bookkeeping: the cell the fence is listed in.
  int myGridCellX;
  int myGridCellZ;

  // The world orientation of a bone of the prop's model (identity without
  // one).
  static KC_Matrix33 GetBoneOrientation(const ZAVP_Prop& aProp, int aBone);
  // The terrain height at (x, z), without water; 0 without a map.
  static float GetGroundY(float anX, float aZ, bool anObjectsFlag);

protected:
  int myGridReserved[6];
  ZAVP_Prop* myProp;
  int myPivotBone;
  int myTurningBone;
  KC_Vector3f myPivot;
  float mySize;
  bool myForwardsFlag;
  bool mySidewaysFlag;
  float myPitch;
  float myRoll;
  float myAngularSpeed;
  KC_Vector3f myEndA;
  KC_Vector3f myEndB;
  float myGroundHeight;
  float myStartTime;
  KC_Matrix33 myElementOrientation;
  KC_Matrix33 myRestOrientation;
};

// The fences' grid reads the pivot and keeps the cell in the fence.
struct ZAVP_FenceGridAccess : KM_GridElementAccess<ZAVP_Fence*>
{
  static KC_Vector3f GetPosition(ZAVP_Fence* const& aFence) { return aFence->GetPivot(); }
};

// Standing and fallen fences: 48 x 48 cells over the playfield and its
// border (the client player's square); queries take the extra list, then
// the cells' fences whose pivots lie between the two radii on the ground.
class ZAVP_FenceGrid : public KM_Grid<ZAVP_Fence*, KC_AssertPolicy, ZAVP_FenceGridAccess>
{
public:
  enum { NUM_SUBDIVISIONS = 48 };
  static constexpr float GRID_MIN = -270.0f;
  static constexpr float GRID_MAX = 1806.0f;

  ZAVP_FenceGrid(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aNrOfSubdivisions)
    : KM_Grid(aMinimum, aMaximum, aNrOfSubdivisions)
  {
  }
  ZAVP_FenceGrid()
    : KM_Grid(KC_Vector2f(GRID_MIN, GRID_MIN), KC_Vector2f(GRID_MAX, GRID_MAX), NUM_SUBDIVISIONS)
  {
  }

  void Query(float aMinRadius, float aMaxRadius, const KC_Vector3f& aCentre, CellArray& anOut) const
  {
    GetObjectsInRing(aMinRadius, aMaxRadius, aCentre, anOut);
  }
  // Every fence listed, extra list and cells.
  int CountAll() const;
  bool Contains(const ZAVP_Fence* aFence) const;
};
