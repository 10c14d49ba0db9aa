/*
 * Places deployables in the match, tracks their health and saves and restores them. Creating one
 * looks up its type from the record, gives it the next index, tells the players and enters it in
 * the extent grid. Damage that uses up its health marks it done and notifies its observer once; it
 * stays in the list and the grid until RemoveDeployables is called with its index. Loading builds
 * the same objects from saved type ids and keys, without announcing them to the players.
 */
#include "zavg_deployable.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_isfinite.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_unittypeset.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unitcontainer.h"
#include "zavo_collisionobject.h"
#include "zavo_deployabletype.h"

#include <algorithm>
#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAVG_Deployable)
SYCO_DEFINE_PERSISTENT(ZAVG_DeployableList)

namespace
{
  // Members load only from a save that holds the class (a game saved
  // before any was made has none).
  bool InThisLoad(const char* aTypeName)
  {
    // Outside a load this is true. During one it is true only if the save has a table for the
    // class, so an older save without it leaves the constructor's values in place.
    return !SYCO_PersistenceManager::IsLoading() || SYCO_PersistenceManager::GetDatabaseRead(aTypeName);
  }
}

ZAVG_Deployable::ZAVG_Deployable(const ZAVO_DeployableType& aType, const KC_Vector3f& aPosition, int anIndex,
                                 ZAR_Player* anOwner, ZAVG_IDeployableObservable* anObserver,
                                 ZAR_PlayerContainer* somePlayers, uint32_t aKey, uint32_t aDestroyableKey)
  : SYCO_Persistent<ZAVG_Deployable>(aKey),
    ZAVG_GameObject_Destroyable(const_cast<ZAVO_CollisionObject_Sphere*>(aType.GetCollisionObject()), 0,
                                (int)aType.GetHealth(), (int)aType.GetHealth(), aPosition,
                                KC_Vector3f(0.0f, 0.0f, 0.0f), (uint32_t)anIndex, somePlayers, aDestroyableKey),
    myType(aType),
    myIndex(anIndex),
    myOwner(anOwner),
    myObserver(anObserver),
    myObserverObject(dynamic_cast<SYCO_PersistentBase*>(anObserver)),
    myPlacedPosition(aPosition),
    myDeployableHealth(aType.GetHealth()),
    myDoneFlag(false)
{
  // The qualified calls register these members with the ZAVG_Deployable record. The destroyable
  // base is saved under a key of its own, which is why the constructor takes two keys. The
  // observer is saved through its SYCO_PersistentBase side, so one without that base is not saved.
  SYCO_Persistent<ZAVG_Deployable>::AddMemoryMember("myIndex", &myIndex, sizeof(myIndex));
  SYCO_Persistent<ZAVG_Deployable>::AddPointerMember("myOwner", myOwner);
  SYCO_Persistent<ZAVG_Deployable>::AddPointerMember("myObserver", myObserverObject);
  SYCO_Persistent<ZAVG_Deployable>::AddMemoryMember("myPosition", &myPlacedPosition, sizeof(myPlacedPosition));
  SYCO_Persistent<ZAVG_Deployable>::AddMemoryMember("myDeployableHealth", &myDeployableHealth,
                                                    sizeof(myDeployableHealth));
  SYCO_Persistent<ZAVG_Deployable>::AddMemoryMember("myDoneFlag", &myDoneFlag, 1);
  if (InThisLoad("ZAVG_Deployable"))
    SYCO_Persistent<ZAVG_Deployable>::LoadMembers();
  if (aKey != 0)
  {
    // Loaded: its place and health are the saved ones; its observer is
    // known once the load has found it.
    myObserver = nullptr;
    // A place or health that is not finite would spoil all later arithmetic, so the constructor's
    // position and the type's full health take over.
    if (!SYCO_IsFinite(myPlacedPosition))
      myPlacedPosition = aPosition;
    if (!std::isfinite(myDeployableHealth))
      myDeployableHealth = aType.GetHealth();
    // The base was constructed with aPosition, before the saved place was known, so it has to be
    // moved.
    SetPosition(myPlacedPosition);
  }
}

ZAVG_IDeployableObservable* ZAVG_Deployable::GetObserver()
{
  // After a load only the persistent pointer is restored, and the observer interface is found from
  // it on first use. Code in this class should ask here and not read myObserver directly.
  if (!myObserver && myObserverObject)
    myObserver = dynamic_cast<ZAVG_IDeployableObservable*>(myObserverObject);
  return myObserver;
}

void ZAVG_Deployable::TakeDeployableDamage(float anAmount)
{
  // A NaN amount would make the health NaN, and the test below would then take the deployable as
  // destroyed. The done flag keeps later hits from notifying a second time.
  if (myDoneFlag || !std::isfinite(anAmount))
    return;
  myDeployableHealth -= anAmount;
  // Exactly 0 counts as destroyed. With 50 health a hit of 30 leaves 20, and a second hit of 30
  // gives -10 and ends it.
  if (myDeployableHealth > 0.0f)
    return;
  myDoneFlag = true;
  if (ZAVG_IDeployableObservable* locObserver = GetObserver())
  {
    ClearObserver();
    // Last: the observer may delete this deployable.
    locObserver->OnDeployableDone(*this);
  }
}

// ---- The list ---------------------------------------------------------------------------------

ZAVG_DeployableList::ZAVG_DeployableList(ZAR_Game* aGame) : myGame(aGame), myDeployables(4, 4), myNextIndex(0)
{
  // The counter is saved so that deployables placed after a load do not get the index of a
  // restored one. Loading comes last because re-making the deployables needs myGame and the list.
  AddMemoryMember("myNextIndex", &myNextIndex, sizeof(myNextIndex));
  if (InThisLoad("ZAVG_DeployableList"))
    LoadMembers();
}

ZAVG_DeployableList::~ZAVG_DeployableList()
{
  // The match is going: nobody is told, the grid goes with the unit table.
  myDeployables.DeleteAll();
}

void ZAVG_DeployableList::BuildTypes()
{
  // The types are those the unit types' support abilities describe, read
  // once the first one is wanted.
  if (!myTypes && myGame && myGame->GetUnitTypes())
  {
    // The list is set before Build runs and its result is ignored, so the types are read once and
    // not tried again. Without a game or unit types myTypes stays null, which the loops over it
    // test for.
    myTypes.reset(new ZAVO_DeployableTypeList);
    (void)myTypes->Build(*myGame->GetUnitTypes());
  }
}

const ZAVO_DeployableType* ZAVG_DeployableList::FindType(const Zek* aTypeRecord)
{
  if (!aTypeRecord)
    return nullptr;
  BuildTypes();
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
  // An index is used up only once the type is known, so a refused record leaves no gap in the
  // numbering.
  ZAVG_Deployable* locDeployable =
    new ZAVG_Deployable(*locType, aPosition, myNextIndex++, anOwner, anObserver, locPlayers);
  myDeployables.Add(locDeployable);
  if (locPlayers)
  {
    // The players get the owner's player info, or null for a deployable without an owner. The
    // health they get is cut to a whole number, so 99.5 is sent as 99.
    const SYCO_IPlayer* locOwner = anOwner ? anOwner->GetInterface() : nullptr;
    locPlayers->CreateDeployable((uint32_t)locDeployable->GetIndex(), locOwner ? locOwner->GetPlayerInfo() : nullptr,
                                 locType->GetId(), aPosition, 0.0f, (int)locType->GetHealth());
  }
  if (ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr)
    locUnits->GetExtentGrid().AddObject(locDeployable);
  return locDeployable;
}

bool ZAVG_DeployableList::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myDeployables.Count(); ++i)
  {
    const ZAVG_Deployable* locDeployable = myDeployables[i];
    SYCO_PersistentDynamicMember* locMember =
      aLump.PersistDynamicMember("ZAVG_Deployable", locDeployable->GetDeployableKey());
    if (!locMember)
      return false;
    locMember->AddParameter("type", (int)locDeployable->GetDeployableType().GetId());
    locMember->AddParameter("destroyable", (int)locDeployable->GetDestroyableKey());
    // The index is also a saved member, but the destroyable base takes it in its constructor,
    // before the members are loaded.
    locMember->AddParameter("index", locDeployable->GetIndex());
  }
  return true;
}

bool ZAVG_DeployableList::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAVG_Deployable")
    return false;
  BuildTypes();
  const int locTypeId = aMember.GetParameterValueInt("type");
  const int locDestroyableKey = aMember.GetParameterValueInt("destroyable");
  const ZAVO_DeployableType* locType = nullptr;
  for (int i = 0; myTypes && i < myTypes->GetCount(); ++i)
    if ((int)myTypes->GetType(i)->GetId() == locTypeId)
      locType = myTypes->GetType(i);
  // Both keys must be present and unused. Zero would not name a saved object, and a key already in
  // use would give two objects the same identity in the save.
  if (!locType || aMember.myKey == 0 || locDestroyableKey <= 0 ||
      SYCO_PersistenceManager::FindInstance("ZAVG_Deployable", aMember.myKey) ||
      SYCO_PersistenceManager::FindInstance("ZAVG_GameObject_Destroyable", (uint32_t)locDestroyableKey))
  {
    KC_ERROR("ZAVG_DeployableList::CreateDynamicMember(): dropped deployable %d (type %d, keys %d and %d)",
             (int)aMember.myKey, locTypeId, (int)aMember.myKey, locDestroyableKey);
    // The rest of the list still loads.
    return true;
  }
  ZAR_PlayerContainer* locPlayers = myGame ? &myGame->GetPlayers() : nullptr;
  // Position, owner and observer are placeholders here. The saved place is read during
  // construction, and the owner and observer come back through their pointer members.
  ZAVG_Deployable* locDeployable =
    new ZAVG_Deployable(*locType, KC_Vector3f(0.0f, 0.0f, 0.0f), aMember.GetParameterValueInt("index"), nullptr,
                        nullptr, locPlayers, aMember.myKey, (uint32_t)locDestroyableKey);
  myDeployables.Add(locDeployable);
  if (ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr)
    locUnits->GetExtentGrid().AddObject(locDeployable);
  return true;
}

int ZAVG_DeployableList::RemoveDeployables(int anIndex)
{
  int locRemoved = 0;
  ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr;
  // Goes backwards, so that taking out element i cannot make the loop miss one: whatever moves
  // into its slot from the end has already been looked at.
  for (int i = myDeployables.Count() - 1; i >= 0; --i)
  {
    ZAVG_Deployable* locDeployable = myDeployables[i];
    if (locDeployable->GetIndex() != anIndex)
      continue;
    // The grid holds a plain pointer, so the deployable must leave it before it is deleted.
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
