/*
 * Starts an object with -1 in its grid cells and gives the optional operations defaults that do
 * nothing, with IsFrozen answering false.
 */
#include "zavp_gameobject.h"

ZAVP_GameObject::ZAVP_GameObject()
{
  for (GridCell& locCell : myGridCells)
    locCell = {-1, -1};
  for (Record& locRecord : myRecords)
    locRecord = {{0, 0, -1, -1}};
}

ZAVP_GameObject::~ZAVP_GameObject() {}

void ZAVP_GameObject::SetCollisionInstance(const ZAVO_CollisionObject_Instance&) {}

void ZAVP_GameObject::NoteAttacker(SYP_Unit*) {}

bool ZAVP_GameObject::IsFrozen() const
{
  return false;
}
