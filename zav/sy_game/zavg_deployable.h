// The objects a unit's support ability places (a beacon, a charge ...) and
// the match's list of them. A deployable is a destroyable object of its
// deployable type (the type's health and collision sphere), placed at a
// point for an owner, and tells the ability that placed it when it is done;
// the list numbers them, tells the players of each one made and gone, and
// keeps them in the unit table's extent grid while they stand. Both go into
// save games: the list its next index and its deployables (each with its
// type), a deployable its index, owner, observer, position, health and
// whether it is done (the destroyable part keeps its own members).
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zavg_destroyable.h"

#include <memory>

class ZAR_Game;
class ZAR_Player;
class ZAVG_Deployable;
class ZAVO_DeployableType;
class ZAVO_DeployableTypeList;
class Zek;

// What hears that a deployable is done.
class ZAVG_IDeployableObservable
{
public:
  virtual ~ZAVG_IDeployableObservable() {}
  virtual void OnDeployableDone(ZAVG_Deployable& aDeployable) = 0;
};

class ZAVG_Deployable : public SYCO_Persistent<ZAVG_Deployable>, public ZAVG_GameObject_Destroyable
{
public:
  // The type's health is the health and the maximum; its sphere the shape.
  // A loading game passes the saved keys of the deployable and of its
  // destroyable part (0: fresh keys); the saved members then replace the
  // index, owner, observer, position and health given.
  ZAVG_Deployable(const ZAVO_DeployableType& aType, const KC_Vector3f& aPosition, int anIndex, ZAR_Player* anOwner,
                  ZAVG_IDeployableObservable* anObserver, ZAR_PlayerContainer* somePlayers, uint32_t aKey = 0,
                  uint32_t aDestroyableKey = 0);

  uint32_t GetDeployableKey() const { return SYCO_Persistent<ZAVG_Deployable>::GetKey(); }
  uint32_t GetDestroyableKey() const { return SYCO_Persistent<ZAVG_GameObject_Destroyable>::GetKey(); }

  int GetIndex() const { return myIndex; }
  const ZAVO_DeployableType& GetDeployableType() const { return myType; }
  ZAR_Player* GetOwner() const { return myOwner; }
  float GetDeployableHealth() const { return myDeployableHealth; }
  // Damage only lowers the health by the amount (no armour, no states). A
  // deployable whose health falls to 0 is done: its observer hears it once
  // and may remove it from the list (the deployable is then gone).
  void TakeDeployableDamage(float anAmount);
  bool IsDone() const { return myDoneFlag; }
  // The observer goes first (it hears nothing more).
  void ClearObserver()
  {
    myObserver = nullptr;
    myObserverObject = nullptr;
  }
  // Who hears that it is done (a loaded deployable's observer once the
  // load has found it), or null.
  ZAVG_IDeployableObservable* GetObserver();

private:
  const ZAVO_DeployableType& myType;
  int myIndex;
  ZAR_Player* myOwner;
  ZAVG_IDeployableObservable* myObserver;
  // The observer as a saved object (null for one that is not saved): the
  // save's pointer to it, which a load sets before the observer is known.
  SYCO_PersistentBase* myObserverObject;
  KC_Vector3f myPlacedPosition;
  float myDeployableHealth;
  bool myDoneFlag;
};
SYCO_DECLARE_PERSISTENT(ZAVG_Deployable)

class ZAVG_DeployableList : public SYCO_Persistent<ZAVG_DeployableList>
{
public:
  // The game gives the unit types (whose support abilities name the
  // deployable types), the players and the unit table's extent grid.
  explicit ZAVG_DeployableList(ZAR_Game* aGame);
  ~ZAVG_DeployableList();
  ZAVG_DeployableList(const ZAVG_DeployableList&) = delete;
  ZAVG_DeployableList& operator=(const ZAVG_DeployableList&) = delete;

  // A deployable of the type that aTypeRecord (a support ability's
  // "myDeployable") describes, at aPosition for anOwner, observed by
  // anObserver: it takes the next index, is listed, every entered player
  // hears DeployableCreate and it enters the extent grid. Null (logged)
  // for a record of no known deployable type.
  ZAVG_Deployable* CreateDeployable(const Zek* aTypeRecord, const KC_Vector3f& aPosition, ZAR_Player* anOwner,
                                    ZAVG_IDeployableObservable* anObserver);
  // Every deployable of that index, last to first: out of the extent grid,
  // the players told it is gone, deleted. The number removed.
  int RemoveDeployables(int anIndex);
  int GetCount() const { return myDeployables.Count(); }
  ZAVG_Deployable* Get(int anIndex) const { return myDeployables[anIndex]; }
  ZAVG_Deployable* FindByIndex(int anIndex) const;
  int GetNextIndex() const { return myNextIndex; }

  // While a game loads: every saved deployable is made again under its
  // saved keys, of its saved type (one of an unknown type is dropped,
  // logged), listed and entered into the extent grid; the players are not
  // told again.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  void BuildTypes();
  const ZAVO_DeployableType* FindType(const Zek* aTypeRecord);

  ZAR_Game* myGame;
  KC_GrowingArray<ZAVG_Deployable*> myDeployables;
  std::unique_ptr<ZAVO_DeployableTypeList> myTypes;
  int myNextIndex;
};
SYCO_DECLARE_PERSISTENT(ZAVG_DeployableList)
