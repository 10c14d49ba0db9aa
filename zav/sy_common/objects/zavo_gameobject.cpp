/*
 * Moves an object between states and keeps the time stamps, listeners and exclusion count that go
 * with it. State changes run through SetState, which RestorePreviousState also uses, and all times
 * are measured against KI_Time::ourCurrentTime.
 */
#include "zavo_gameobject.h"

#include "kc_assert.h"
#include "ki_time.h"
#include "zavo_state.h"

// The lock end lies one second in the past, so a new object starts unlocked.
ZAVO_GameObject::ZAVO_GameObject()
  : myExcludeStack(0), myCurrentState(nullptr), myPreviousState(nullptr),
    myStateLockEndTime(KI_Time::ourCurrentTime - 1.0f), myStateExpiryTime(0.0f), myTeam(0), myIsExcluded(false),
    myIsUnderFire(false), myConditionFlag(false), myStateChangeListeners(1, 1, true)
{
}

ZAVO_GameObject::~ZAVO_GameObject()
{
  if (myCurrentState)
    myCurrentState->RemoveGameObject(this);
  myCurrentState = nullptr;
}

void ZAVO_GameObject::SetState(ZAVO_State* aState, float aLockTime)
{
  KC_ASSERT(aState);
  if (!aState)
    return;
  if (myCurrentState)
  {
    myCurrentState->RemoveGameObject(this);
    myPreviousState = myCurrentState;
  }
  // The old state is left before the new one is entered, and myCurrentState still names the old
  // one during this call. Listeners run last and see the new state and times.
  aState->AddGameObject(this);
  myCurrentState = aState;
  // At time 100, a lock of 2 and a duration of 5 give 102 and 105.
  myStateLockEndTime = KI_Time::ourCurrentTime + aLockTime;
  myStateExpiryTime = aState->GetDuration() + KI_Time::ourCurrentTime;
  for (int i = 0; i < myStateChangeListeners.Count(); ++i)
    myStateChangeListeners[i]->OnStateChanged(this, aState, aLockTime);
}

void ZAVO_GameObject::RestorePreviousState(float aLockTime)
{
  if (!myPreviousState)
    return;
  SetState(myPreviousState, aLockTime);
  // SetState has just stored the state being left as the previous one; clearing it stops a second
  // restore from switching back.
  myPreviousState = nullptr;
}

bool ZAVO_GameObject::IsStateLocked() const
{
  return myStateLockEndTime > KI_Time::ourCurrentTime;
}

void ZAVO_GameObject::OnEvent(int)
{
}

int ZAVO_GameObject::GetTeam() const
{
  return myTeam;
}

void ZAVO_GameObject::SetExcluded(bool aPushFlag)
{
  myExcludeStack += aPushFlag ? 1 : -1;
  myIsExcluded = myExcludeStack > 0;
  KC_ASSERT(myExcludeStack >= 0);
}

void ZAVO_GameObject::AddStateChangeListener(StateChangeListener* aListener)
{
  myStateChangeListeners.Add(aListener);
}

void ZAVO_GameObject::RemoveStateChangeListener(StateChangeListener* aListener)
{
  // The index stays put after a removal, as another entry may now fill that slot.
  for (int i = 0; i < myStateChangeListeners.Count();)
  {
    if (myStateChangeListeners[i] == aListener)
      myStateChangeListeners.RemoveCyclicAtIndex(i);
    else
      ++i;
  }
}
