/*
 * Applies hull changes to the shared meshes and keeps a list of them that a save can hold. AddHull
 * and CutHull take the same path: outside a load they append an owned PathHull and notify the
 * match, then they change the mesh whether or not a game is loading. A record is saved as two
 * plain members plus one dynamic member per outline vertex, written by PersistDynamicMembers and
 * read back through CreateDynamicMember.
 */
#include "zavg_navmeshmanager.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zar_unitcontainer.h"
#include "zavo_navmeshmanager.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAVG_NavMeshManager::PathHull)

namespace
{
  const char* const locVertexType = "ZAVG_NavMeshManager::PathHull::ZAVO_Hull";
}

ZAVG_NavMeshManager::PathHull::PathHull(bool aCuttingFlag, const ZAVO_Hull& aHull, int aPathType)
  : SYCO_Persistent<PathHull>(0), myIsCutting(aCuttingFlag), myHull(aHull), myPathType(aPathType)
{
  AddMemoryMember("myIsCutting", &myIsCutting, 1);
  AddMemoryMember("myPathType", &myPathType, 4);
}

bool ZAVG_NavMeshManager::PathHull::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myHull.GetPointCount(); ++i)
  {
    // Vertices are numbered from 1 in outline order. CreateDynamicMember appends each one as it
    // arrives and does not look at the number, so the outline keeps its shape only if the members
    // come back in this order.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locVertexType, (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("myPosition.x", myHull.GetPoint(i).x);
    locMember->AddParameter("myPosition.y", myHull.GetPoint(i).y);
  }
  return true;
}

bool ZAVG_NavMeshManager::PathHull::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (std::strcmp(aMember.myTypeName.GetString(), locVertexType) != 0)
    return false;
  const KC_Vector2f locPoint(aMember.GetParameterValueFloat("myPosition.x"),
                             aMember.GetParameterValueFloat("myPosition.y"));
  // One bad coordinate refuses the vertex before it can enter the outline.
  if (!KC_Misc::SanityCheckFloat(locPoint.x) || !KC_Misc::SanityCheckFloat(locPoint.y))
  {
    KC_ERROR("ZAVG_NavMeshManager::PathHull::CreateDynamicMember(): a saved vertex is not a number");
    return false;
  }
  myHull.AddPoint(locPoint);
  return true;
}

ZAVG_NavMeshManager::~ZAVG_NavMeshManager()
{
  for (int i = 0; i < myHulls.Count(); ++i)
    delete myHulls[i];
}

bool ZAVG_NavMeshManager::AddHull(const ZAVO_Hull& aHull, int aPathType)
{
  if (!SYCO_PersistenceManager::IsLoading())
  {
    // The record is made before the mesh is asked, so a hull that the mesh refuses still stands in
    // the list. The destructor deletes it.
    myHulls.Add(new PathHull(false, aHull, aPathType));
    if (myGame)
      myGame->GetPlayers().NavMeshAdd(aHull, aPathType);
  }
  ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  return locMeshes && locMeshes->Add(aHull, aPathType);
}

bool ZAVG_NavMeshManager::CutHull(const ZAVO_Hull& aHull, int aPathType)
{
  if (!SYCO_PersistenceManager::IsLoading())
  {
    myHulls.Add(new PathHull(true, aHull, aPathType));
    if (myGame && myGame->GetUnits())
      myGame->GetUnits()->NotifyPathHullChange(aHull, aPathType);
    if (myGame)
      myGame->GetPlayers().NavMeshCut(aHull, aPathType);
  }
  ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  return locMeshes && locMeshes->Cut(aHull, aPathType);
}
