// A coarse square grid over the battlefield that accumulates how destroyed
// each area is: explosions add damage, each update turns the changed cells'
// damage into a destruction level from 0 to 1 and tells the objects
// registered there (ambient sounds that fade as their surroundings go), and
// the mean level is the map's global destruction.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class ZAVO_IDestructionGridObservable
{
public:
  virtual ~ZAVO_IDestructionGridObservable() {}
  virtual void OnDestructionChanged(float aLevel) = 0;
  virtual KC_Vector3f* GetPosition(KC_Vector3f& anOut) = 0;
};

class ZAVO_DestructionGrid
{
public:
  struct Cell
  {
    bool myDirtyFlag;
    float myDamage;
    float myFullDestructionDamage;
    float myLevel;
    KC_GrowingArray<ZAVO_IDestructionGridObservable*> myObservers;
  };

  // The settings come from the game data's "myDestructionGridSettings" (10
  // and 1000 when missing or 0).
  ZAVO_DestructionGrid(float anOriginX, float anOriginZ, float aFarX, float aFarZ, int aSize);
  ~ZAVO_DestructionGrid();
  ZAVO_DestructionGrid(const ZAVO_DestructionGrid&) = delete;
  ZAVO_DestructionGrid& operator=(const ZAVO_DestructionGrid&) = delete;

  bool GetCell(float anX, float aZ, int& anOutX, int& anOutZ) const;
  // False for a point outside the grid; y is not used.
  bool AddDamage(float anX, float aY, float aZ, float anAmount);
  void SetCellDamage(int anIndex, float aDamage);
  void Update();
  float GetLevelAt(const KC_Vector3f& aPosition) const;
  float GetAverageLevel() const;
  void AddObservable(ZAVO_IDestructionGridObservable* anObservable);
  void RemoveObservable(ZAVO_IDestructionGridObservable* anObservable);

  Cell& GetCell(int anIndex) { return myCells[anIndex]; }
  const Cell& GetCell(int anIndex) const { return myCells[anIndex]; }
  Cell& GetCell(int anX, int aZ) { return myCells[anX + mySize * aZ]; }
  int GetNumCells() const { return mySize * mySize; }
  float GetForestRadiusMax() const { return myForestRadiusMax; }
  float GetMaxCellDestruction() const { return myMaxCellDestruction; }

  static float ComputeLevel(const Cell& aCell);

private:
  Cell* myCells;
  float myOriginX;
  float myOriginZ;
  float myFarX;
  float myFarZ;
  float myCellWidth;
  float myCellDepth;
  float myForestRadiusMax;
  float myMaxCellDestruction;
  int mySize;
};
