/*
 * Loads the states, indexes them by the inputs they react to, and moves game objects between them.
 * DoInput is the central step: it finds the transition in the object's current state, resolves the
 * target by id and sets it with the transition's time. UpdateConditions builds two distance grids
 * from the candidate list and then reuses that list for the objects whose states listen to a
 * proximity input. The candidates must be filled before each call, since gathering replaces them.
 */
#include "zavo_statemanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "zavo_gameobject.h"
#include "zek.h"

ZAVO_StateManager* ZAVO_StateManager::ourInstance = nullptr;

bool ZAVO_StateManager::Create(const char* aPath)
{
  KC_ASSERT(!ourInstance);
  if (ourInstance)
    return false;
  // The instance is already reachable through GetInstance while Init runs, and is withdrawn again
  // if loading fails.
  ourInstance = new ZAVO_StateManager();
  if (!ourInstance->Init(aPath))
  {
    delete ourInstance;
    ourInstance = nullptr;
  }
  return ourInstance != nullptr;
}

// Deleting the manager deletes its states, whose destructors call into the objects still listed in
// them. Those objects must therefore still exist at this point.
void ZAVO_StateManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

ZAVO_StateManager::ZAVO_StateManager()
  : myStates(10, 10, true), myCandidates(100, 100, true), myTeamA(-1), myTeamB(-1), myUpdateTimedStatesFlag(false),
    myGridResolution(GRID_RESOLUTION), myGridCellSize(GRID_CELL_SIZE)
{
  for (KC_GrowingArray<ZAVO_State*>& locList : myInputStates)
    locList.Init(5, 5, true);
  myTeamBGrid.Init(myGridResolution, myGridCellSize);
  myOthersGrid.Init(myGridResolution, myGridCellSize);
}

ZAVO_StateManager::~ZAVO_StateManager()
{
  // Frees the states through their one owning list; the per-input lists hold the same pointers and
  // must not delete them.
  myStates.DeleteAll();
}

// One bad member fails the whole load. States added before it stay in myStates and are freed with
// the manager.
bool ZAVO_StateManager::Init(const char* aPath)
{
  Zek* locDocument = Zek::Create(aPath, false);
  if (!locDocument)
  {
    KC_ERROR("Could not read state file %s", aPath ? aPath : "");
    return false;
  }
  const uint32_t locStateType = KC_Adler32Hash("State");
  const int locCount = locDocument->GetNumMembers();
  for (int n = 0; n < locCount; ++n)
  {
    const Zek* locMember = locDocument->GetMember((unsigned)n);
    if (!locMember || locMember->GetTypeHash() != locStateType)
    {
      KC_ERROR("Invalid state type in instance number %u in zav_states.velm", (unsigned)n);
      delete locDocument;
      return false;
    }
    ZAVO_State* locState = new ZAVO_State();
    // The state joins myStates only if both steps succeed; otherwise nothing else holds it and it
    // is deleted here.
    if (!locState->Init(locMember) || !myStates.Add(locState))
    {
      delete locState;
      KC_ERROR("Failed to create state for state instance number %u in zav_states.velm", (unsigned)n);
      delete locDocument;
      return false;
    }
    // A state enters an input's list once, even with several transitions for that input, so
    // GatherObjects does not visit its objects twice.
    for (int i = 0; i < ZAVO_State::NUM_INPUTS; ++i)
    {
      if (locState->GetTransition(i))
        myInputStates[i].Add(locState);
    }
  }
  delete locDocument;
  return true;
}

// Linear search in file order; if two states have the same id, the earlier one is found.
ZAVO_State* ZAVO_StateManager::GetState(uint32_t anId) const
{
  KC_ASSERT_TEXT(myStates.GetBuffer() != nullptr, "myStates.IsInited()");
  for (ZAVO_State* locState : myStates)
  {
    if (locState->GetId() == anId)
      return locState;
  }
  return nullptr;
}

const ZAVO_State::Transition* ZAVO_StateManager::DoInput(ZAVO_GameObject* aGameObject, int anInput)
{
  KC_ASSERT(aGameObject);
  if (!aGameObject)
    return nullptr;
  ZAVO_State* locCurrent = aGameObject->GetCurrentState();
  if (!locCurrent || aGameObject->IsStateLocked())
    return nullptr;
  const ZAVO_State::Transition* locTransition = locCurrent->GetTransition(anInput);
  if (!locTransition)
    return nullptr;
  // Targets are resolved here and not at load time. If no state has the id, the error is logged
  // and the object stays where it is.
  ZAVO_State* locTarget = GetState(locTransition->myTargetState);
  if (!locTarget)
  {
    KC_ERROR("Invalid target state for state transition: %u", locTransition->myTargetState);
    return nullptr;
  }
  aGameObject->SetState(locTarget, locTransition->myTransitionTime);
  return locTransition;
}

void ZAVO_StateManager::UpdateTimedStates()
{
  for (ZAVO_State* locState : myStates)
  {
    if (locState->GetDuration() == 0.0f)
      continue;
    // Objects that leave the state leave its list: walk a copy.
    KC_GrowingArray<ZAVO_GameObject*> locObjects(locState->GetGameObjects());
    for (ZAVO_GameObject* locObject : locObjects)
    {
      // The comparison includes equality, so an object whose expiry time is exactly the current
      // time is returned in this pass.
      if (KI_Time::ourCurrentTime >= locObject->GetStateExpiryTime())
        locObject->RestorePreviousState(locState->GetReturnTransitionTime());
    }
  }
}

// Replaces the candidates with the objects whose current state reacts to the input. It indexes an
// array, so the input must lie from 0 to NUM_INPUTS - 1. The copied pointers let DoInput change
// the states' lists while the candidates are walked.
void ZAVO_StateManager::GatherObjects(int anInput)
{
  myCandidates.RemoveAll();
  for (ZAVO_State* locState : myInputStates[anInput])
  {
    for (ZAVO_GameObject* locObject : locState->GetGameObjects())
      myCandidates.Add(locObject);
  }
}

void ZAVO_StateManager::MarkNearEnemies()
{
  for (int i = myCandidates.Count() - 1; i >= 0; --i)
  {
    ZAVO_GameObject* locObject = myCandidates[i];
    // Cleared first, so objects without a grid (team 0) or outside the grid end up as not near.
    locObject->SetConditionFlag(false);
    const int locTeam = locObject->GetTeam();
    const KM_Grassfire<int>* locGrid = nullptr;
    if (locTeam == myTeamA)
      locGrid = &myTeamBGrid;
    else if (locTeam != 0)
      locGrid = &myOthersGrid;
    if (!locGrid)
      continue;
    const int locTile = locGrid->GetTileAtPosition(*locObject->GetPosition());
    // A grid value of 3 still counts as near, 4 does not.
    if (locTile >= 0 && locGrid->GetTile(locTile) <= NEAR_DISTANCE)
      locObject->SetConditionFlag(true);
  }
}

void ZAVO_StateManager::FilterUnderFire()
{
  // Walking backwards keeps the indices still to be visited valid when an entry is removed.
  for (int i = myCandidates.Count() - 1; i >= 0; --i)
  {
    ZAVO_GameObject* locObject = myCandidates[i];
    if (!locObject->IsUnderFire() || !locObject->GetCurrentState())
      myCandidates.RemoveCyclicAtIndex(i);
  }
}

void ZAVO_StateManager::UpdateConditions()
{
  // The grids must be built before GatherObjects below, which throws away the caller's candidates.
  // Every unit on the grid writes distance 0 into its tile: team B into its own grid, everyone
  // else into the other.
  myTeamBGrid.Clear();
  myOthersGrid.Clear();
  for (ZAVO_GameObject* locObject : myCandidates)
  {
    KM_Grassfire<int>& locGrid = locObject->GetTeam() == myTeamB ? myTeamBGrid : myOthersGrid;
    const int locTile = locGrid.GetTileAtPosition(*locObject->GetPosition());
    if (locTile >= 0)
      locGrid.SetTile(0, locTile);
  }
  // The two sweeps go together: each spreads distances from the zero tiles in one direction, and
  // both are needed to reach tiles on all sides.
  myTeamBGrid.ForwardPass();
  myTeamBGrid.BackwardPass();
  myOthersGrid.ForwardPass();
  myOthersGrid.BackwardPass();

  GatherObjects(ZAVO_State::ENEMY_NEAR);
  if (myCandidates.Count() > 0)
  {
    MarkNearEnemies();
    for (int i = myCandidates.Count() - 1; i >= 0; --i)
    {
      if (!myCandidates[i]->GetConditionFlag())
        myCandidates.RemoveCyclicAtIndex(i);
    }
    for (ZAVO_GameObject* locObject : myCandidates)
    {
      if (locObject->GetConditionFlag())
        DoInput(locObject, ZAVO_State::ENEMY_NEAR);
    }
  }

  // The opposite test: marked objects are dropped and the rest get the input. Gathering again
  // takes in objects that the first pass has just moved to another state, while the grids keep the
  // positions from the start of the call.
  GatherObjects(ZAVO_State::NO_ENEMY_IN_RANGE);
  if (myCandidates.Count() > 0)
  {
    MarkNearEnemies();
    for (int i = myCandidates.Count() - 1; i >= 0; --i)
    {
      if (myCandidates[i]->GetConditionFlag())
        myCandidates.RemoveCyclicAtIndex(i);
    }
    for (ZAVO_GameObject* locObject : myCandidates)
    {
      if (!locObject->GetConditionFlag())
        DoInput(locObject, ZAVO_State::NO_ENEMY_IN_RANGE);
    }
  }
}
