/*
 * Maps world positions to cells and keeps a damage sum and a derived level for each. AddDamage and
 * SetCellDamage change the sum and mark the cell dirty; Update later computes the level and
 * notifies the cell's observers, so level queries show the state of the last Update. Observers are
 * held as plain pointers and looked up by position, so one must report the same cell on removal as
 * when it was added.
 */
#include "zavo_destructiongrid.h"

#include "kc_assert.h"
#include "syco_directory.h"
#include "zek.h"

#include <cmath>

ZAVO_DestructionGrid::ZAVO_DestructionGrid(float anOriginX, float anOriginZ, float aFarX, float aFarZ, int aSize)
  : myCells(nullptr), myOriginX(anOriginX), myOriginZ(anOriginZ), myFarX(aFarX), myFarZ(aFarZ), myCellWidth(0.0f),
    myCellDepth(0.0f), myForestRadiusMax(10.0f), myMaxCellDestruction(1000.0f), mySize(aSize > 0 ? aSize : 0)
{
  KC_ASSERT(aSize > 0);
  // A size of 0 or less becomes an empty grid: the widths stay 0, GetCell finds nothing and the
  // cell loops do not run.
  if (mySize > 0)
  {
    myCellWidth = (aFarX - anOriginX) / (float)mySize;
    myCellDepth = (aFarZ - anOriginZ) / (float)mySize;
  }
  const Zek* locZavData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  if (locZavData)
  {
    const float locRadius = locZavData->GetMemberValueFloat("myDestructionGridSettings.myForestRadiusMax", 2);
    const float locMax = locZavData->GetMemberValueFloat("myDestructionGridSettings.myMaxCellDestruction", 2);
    // Zero is replaced because AddDamage divides by the radius.
    myForestRadiusMax = locRadius != 0.0f ? locRadius : 10.0f;
    myMaxCellDestruction = locMax != 0.0f ? locMax : 1000.0f;
  }
  myCells = new Cell[(size_t)mySize * (size_t)mySize];
  for (int i = 0; i < mySize * mySize; ++i)
  {
    Cell& locCell = myCells[i];
    locCell.myDirtyFlag = false;
    locCell.myDamage = 0.0f;
    locCell.myFullDestructionDamage = 1.0f;
    locCell.myLevel = 0.0f;
    locCell.myObservers.Init(5, 2, true);
    locCell.myFullDestructionDamage = myMaxCellDestruction;
  }
}

ZAVO_DestructionGrid::~ZAVO_DestructionGrid()
{
  delete[] myCells;
}

// Scales the offset from the origin by the cell size: origin -100, width 50 and x 30 give 2.6, so
// column 2. The outputs are left untouched on failure.
bool ZAVO_DestructionGrid::GetCell(float anX, float aZ, int& anOutX, int& anOutZ) const
{
  if (mySize <= 0 || !(myCellWidth != 0.0f) || !(myCellDepth != 0.0f))
    return false;
  const float locX = (anX - myOriginX) / myCellWidth;
  const float locZ = (aZ - myOriginZ) / myCellDepth;
  // Outside any grid (or not a number): no cell.
  if (!(locX > -1.0f && locX < (float)mySize && locZ > -1.0f && locZ < (float)mySize))
    return false;
  // The float check above keeps NaN and values beyond the int range away from these casts, where
  // the result would be undefined.
  const int x = (int)locX;
  const int z = (int)locZ;
  if (x < 0 || x >= mySize || z < 0 || z >= mySize)
    return false;
  anOutX = x;
  anOutZ = z;
  return true;
}

bool ZAVO_DestructionGrid::AddDamage(float anX, float, float aZ, float anAmount)
{
  int x = 0, z = 0;
  if (!GetCell(anX, aZ, x, z))
    return false;
  Cell& locCell = GetCell(x, z);
  // A fully destroyed cell takes no more damage, yet the call still returns true because the point
  // is in the grid. With the default settings, 5000 adds 500, which is level 0.5 after Update.
  if (locCell.myLevel < 1.0f)
  {
    locCell.myDamage += anAmount / myForestRadiusMax;
    locCell.myDirtyFlag = true;
  }
  return true;
}

// Replaces the sum without the radius scaling, and works on a full cell too, so it can lower a
// level again.
void ZAVO_DestructionGrid::SetCellDamage(int anIndex, float aDamage)
{
  if (anIndex < 0 || anIndex >= mySize * mySize)
    return;
  myCells[anIndex].myDamage = aDamage;
  myCells[anIndex].myDirtyFlag = true;
}

float ZAVO_DestructionGrid::ComputeLevel(const Cell& aCell)
{
  // Tested before the division: with a full damage of 0, a damage of 0 or more already counts as
  // destroyed.
  if (aCell.myDamage >= aCell.myFullDestructionDamage)
    return 1.0f;
  if (aCell.myFullDestructionDamage == 0.0f)
    return 0.0f;
  const float locLevel = aCell.myDamage / aCell.myFullDestructionDamage;
  return locLevel > 1.0f ? 1.0f : locLevel;
}

void ZAVO_DestructionGrid::Update()
{
  for (int i = 0; i < mySize * mySize; ++i)
  {
    Cell& locCell = myCells[i];
    if (!locCell.myDirtyFlag)
      continue;
    locCell.myLevel = ComputeLevel(locCell);
    // Cleared before the callbacks, so damage that an observer adds to this cell marks it again
    // for the next Update.
    locCell.myDirtyFlag = false;
    for (int k = 0; k < locCell.myObservers.Count(); ++k)
      locCell.myObservers[k]->OnDestructionChanged(locCell.myLevel);
  }
}

float ZAVO_DestructionGrid::GetLevelAt(const KC_Vector3f& aPosition) const
{
  int x = 0, z = 0;
  if (!GetCell(aPosition.x, aPosition.z, x, z))
    return 0.0f;
  return myCells[x + mySize * z].myLevel;
}

float ZAVO_DestructionGrid::GetAverageLevel() const
{
  if (mySize <= 0)
    return 0.0f;
  float locSum = 0.0f;
  for (int i = 0; i < mySize * mySize; ++i)
    locSum += myCells[i].myLevel;
  return locSum / (float)(mySize * mySize);
}

void ZAVO_DestructionGrid::AddObservable(ZAVO_IDestructionGridObservable* anObservable)
{
  if (!anObservable)
    return;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  const KC_Vector3f* locWhere = anObservable->GetPosition(locPosition);
  int x = 0, z = 0;
  // An observer without a position or outside the grid is not registered and gets no callback.
  if (!locWhere || !GetCell(locWhere->x, locWhere->z, x, z))
    return;
  Cell& locCell = GetCell(x, z);
  locCell.myObservers.Add(anObservable);
  // Gives the newcomer the current level at once, since Update skips the cell until its damage
  // changes.
  anObservable->OnDestructionChanged(locCell.myLevel);
}

void ZAVO_DestructionGrid::RemoveObservable(ZAVO_IDestructionGridObservable* anObservable)
{
  if (!anObservable)
    return;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  const KC_Vector3f* locWhere = anObservable->GetPosition(locPosition);
  int x = 0, z = 0;
  if (!locWhere || !GetCell(locWhere->x, locWhere->z, x, z))
    return;
  GetCell(x, z).myObservers.RemoveItem(anObservable);
}
