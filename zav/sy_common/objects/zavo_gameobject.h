// The common base of the client's and the server's game objects (units,
// props, buildings, deployables, clouds). It keeps the object's place in the
// unit state machine: its current and previous state, the times that lock and
// end a state, the listeners told of state changes, and nested exclusion.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZAVO_State;

class ZAVO_GameObject
{
public:
  class StateChangeListener
  {
  public:
    virtual ~StateChangeListener() {}
    virtual void OnStateChanged(ZAVO_GameObject* anObject, ZAVO_State* aNewState, float aLockTime) = 0;
  };

  ZAVO_GameObject();

  // ---- Virtual operations, in their fixed order ----------------------------------
  // Leaves the current state.
  virtual ~ZAVO_GameObject();
  virtual bool Init() = 0;
  // Leaves the current state (remembered as the previous one), enters aState,
  // locks state input for aLockTime seconds and tells the listeners.
  virtual void SetState(ZAVO_State* aState, float aLockTime);
  // Goes back to the previous state once; nothing without one.
  virtual void RestorePreviousState(float aLockTime);
  // True while the game time is before the lock's end.
  virtual bool IsStateLocked() const;
  virtual void OnEvent(int anEvent);
  virtual uint32_t GetId() const = 0;
  // The object's world position.
  virtual const KC_Vector3f* GetPosition() const = 0;
  virtual const KC_Matrix33* GetOrientation() const = 0;
  virtual float GetRadius() const = 0;
  virtual bool IsAlive() const = 0;
  virtual int GetTeam() const;
  virtual int GetOwner() const = 0;
  // Pushes (true) or pops (false) one exclusion; the object is excluded while
  // any push is not popped.
  virtual void SetExcluded(bool aPushFlag);

  // ---- Non-virtual operations ------------------------------------------------------
  // Duplicates are allowed; removal takes every occurrence.
  void AddStateChangeListener(StateChangeListener* aListener);
  void RemoveStateChangeListener(StateChangeListener* aListener);
  int GetNumStateChangeListeners() const { return myStateChangeListeners.Count(); }

  ZAVO_State* GetCurrentState() const { return myCurrentState; }
  ZAVO_State* GetPreviousState() const { return myPreviousState; }
  float GetStateLockEndTime() const { return myStateLockEndTime; }
  float GetStateExpiryTime() const { return myStateExpiryTime; }
  int GetExcludeStack() const { return myExcludeStack; }
  bool IsExcluded() const { return myIsExcluded; }
  bool IsUnderFire() const { return myIsUnderFire; }
  void SetUnderFire(bool anOnFlag) { myIsUnderFire = anOnFlag; }
  bool GetConditionFlag() const { return myConditionFlag; }
  void SetConditionFlag(bool anOnFlag) { myConditionFlag = anOnFlag; }
  void SetTeam(int aTeam) { myTeam = aTeam; }
  // For a state that goes away while the object is still in it.
  void ForgetCurrentState() { myCurrentState = nullptr; }

protected:
  int myExcludeStack;
  ZAVO_State* myCurrentState;
  ZAVO_State* myPreviousState;
  float myStateLockEndTime;
  float myStateExpiryTime;
  int myTeam;
  bool myIsExcluded;
  bool myIsUnderFire;
  bool myConditionFlag;
  KC_GrowingArray<StateChangeListener*> myStateChangeListeners;
};
