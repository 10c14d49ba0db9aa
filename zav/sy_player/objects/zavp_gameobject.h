// The client's base of the things on the map that projectiles and explosions
// can hit: props, buildings, units, water and the ground. It adds to the
// common game object the client's grid cells, its collision queries and the
// hit entry point, which the static object and its heirs implement.
#pragma once

#include "zavo_gameobject.h"

#include <cstdint>

class SYCO_PlayerInfo;
class SYP_EffectSet;
class SYP_IEffectContainer;
class SYP_Unit;
class ZAVO_CollisionObject_Instance;

class ZAVP_GameObject : public ZAVO_GameObject
{
public:
  enum
  {
    NUM_GRID_CELLS = 4,
    NUM_RECORDS = 4,
  };

  // A cell of one of the client's grids; the unit container keeps a unit's
  // cell of its unit grid in the first.
  struct GridCell
  {
    int myColumn;
    int myRow;
  };
  struct Record
  {
    int myWords[4];
  };

  ZAVP_GameObject();
  ~ZAVP_GameObject() override;

  // ---- The client's operations, in their fixed order ---------------------------------------
  virtual void SetCollisionInstance(const ZAVO_CollisionObject_Instance& anInstance);
  virtual float GetCollisionRadius() const = 0;
  virtual void SetPosition(const KC_Vector3f& aPosition) = 0;
  // True for every game object.
  virtual bool IsQueryable() const = 0;
  virtual void GetCollisionCenter(KC_Vector3f& anOut) const = 0;
  virtual const char* GetClassName() const = 0;
  virtual const char* GetTypeName() const = 0;
  virtual bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal) = 0;
  // The query of a projectile of a collision category; aReserved is unused.
  virtual bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved) = 0;
  virtual bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved) = 0;
  // Spawns the effects that the effect set names for the material at the
  // hit; 0 when the material has no entry.
  virtual int OnHit(const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition, const KC_Vector3f& aFirstVector,
                    const KC_Vector3f& aSecondVector, uint32_t aMaterial, SYP_IEffectContainer* aContainer) = 0;
  virtual void NoteAttacker(SYP_Unit* anAttacker);
  // The owning player's record; null for objects nobody owns.
  virtual const SYCO_PlayerInfo* GetOwnerInfo() const = 0;
  // Frozen objects are left out of the spatial queries of the object grid.
  virtual bool IsFrozen() const;

  // A counted exclusion: true adds one, false takes one away.
  void PushExclusion(bool anAddFlag) { SetExcluded(anAddFlag); }

  GridCell myGridCells[NUM_GRID_CELLS];
  Record myRecords[NUM_RECORDS];
};
