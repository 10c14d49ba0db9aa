#include "zavg_deployable.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_unittypeset.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unitcontainer.h"
#include "zavo_collisionobject.h"
#include "zavo_deployabletype.h"

#include <algorithm>
#include <cmath>

ZAVG_Deployable::ZAVG_Deployable(const ZAVO_DeployableType& aType, const KC_Vector3f& aPosition, int anIndex,
                                 ZAR_Player* anOwner, ZAVG_IDeployableObservable* anObserver,
                                 ZAR_PlayerContainer* somePlayers)
  : ZAVG_GameObject_Destroyable(const_cast<ZAVO_CollisionObject_Sphere*>(aType.GetCollisionObject()), 0,
                                (int)aType.GetHealth(), (int)aType.GetHealth(), aPosition,
                                KC_Vector3f(0.0f, 0.0f, 0.0f), (uint32_t)anIndex, somePlayers),
    myType(aType),
    myIndex(anIndex),
    myOwner(anOwner),
    myObserver(anObserver),
    myDeployableHealth(aType.GetHealth()),
    myDoneFlag(false)
{
}

void ZAVG_Deployable::TakeDeployableDamage(float anAmount)
{
  if (myDoneFlag || !std::isfinite(anAmount))
    return;
  myDeployableHealth -= anAmount;
  if (myDeployableHealth > 0.0f)
    return;
  myDoneFlag = true;
  if (ZAVG_IDeployableObservable* locObserver = myObserver)
  {
    myObserver = nullptr;
    // Last: the observer may delete this deployable.
    locObserver->OnDeployableDone(*this);
  }
}

// ---- The list ---------------------------------------------------------------------------------

ZAVG_DeployableList::ZAVG_DeployableList(ZAR_Game* aGame) : myGame(aGame), myDeployables(4, 4), myNextIndex(0) {}

ZAVG_DeployableList::~ZAVG_DeployableList()
{
  // The match is going: nobody is told, the grid goes with the unit table.
  myDeployables.DeleteAll();
}

const ZAVO_DeployableType* ZAVG_DeployableList::FindType(const Zek* aTypeRecord)
{
  if (!aTypeRecord)
    return nullptr;
  // The types are those the unit types' support abilities describe, read
  // once the first one is wanted.
  if (!myTypes && myGame && myGame->GetUnitTypes())
  {
    myTypes.reset(new ZAVO_DeployableTypeList);
    (void)myTypes->Build(*myGame->GetUnitTypes());
  }
  for (int i = 0; myTypes && i < myTypes->GetCount(); ++i)
    if (myTypes->GetType(i)->GetNode() == aTypeRecord)
      return myTypes->GetType(i);
  return nullptr;
}

ZAVG_Deployable* ZAVG_DeployableList::CreateDeployable(const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                                                       ZAR_Player* anOwner, ZAVG_IDeployableObservable* anObserver)
{
  const ZAVO_DeployableType* locType = FindType(aTypeRecord);
  if (!locType)
  {
    KC_ERROR("ZAVG_DeployableList::CreateDeployable(): the record names no deployable type; nothing is placed");
    return nullptr;
  }
  ZAR_PlayerContainer* locPlayers = myGame ? &myGame->GetPlayers() : nullptr;
  ZAVG_Deployable* locDeployable =
    new ZAVG_Deployable(*locType, aPosition, myNextIndex++, anOwner, anObserver, locPlayers);
  myDeployables.Add(locDeployable);
  if (locPlayers)
  {
    const SYCO_IPlayer* locOwner = anOwner ? anOwner->GetInterface() : nullptr;
    locPlayers->CreateDeployable((uint32_t)locDeployable->GetIndex(), locOwner ? locOwner->GetPlayerInfo() : nullptr,
                                 locType->GetId(), aPosition, 0.0f, (int)locType->GetHealth());
  }
  if (ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr)
    locUnits->GetExtentGrid().AddObject(locDeployable);
  return locDeployable;
}

int ZAVG_DeployableList::RemoveDeployables(int anIndex)
{
  int locRemoved = 0;
  ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr;
  for (int i = myDeployables.Count() - 1; i >= 0; --i)
  {
    ZAVG_Deployable* locDeployable = myDeployables[i];
    if (locDeployable->GetIndex() != anIndex)
      continue;
    if (locUnits)
      locUnits->GetExtentGrid().Remove(locDeployable);
    // The players take it as damage of its whole health.
    if (myGame)
      myGame->GetPlayers().RemoveDeployable((uint32_t)anIndex,
                                            std::max(1, (int)std::ceil(locDeployable->GetDeployableType().GetHealth())));
    delete locDeployable;
    myDeployables.RemoveCyclicAtIndex(i);
    ++locRemoved;
  }
  return locRemoved;
}

ZAVG_Deployable* ZAVG_DeployableList::FindByIndex(int anIndex) const
{
  for (ZAVG_Deployable* d : myDeployables)
    if (d->GetIndex() == anIndex)
      return d;
  return nullptr;
}
