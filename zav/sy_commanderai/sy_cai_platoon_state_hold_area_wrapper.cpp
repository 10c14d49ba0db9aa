/*
 * Runs one inner state at a time and passes the platoon's ticks on to it. The first Update clears
 * the units' orders unless they were restored; each Update then asks ChooseMode which kind of
 * state fits, builds it when the mode differs from myMode, and hands it the blocked areas, a
 * sub-state update and the tick, in that order. myMode holds the mode of the last update and is
 * what a change is measured against. The wrapper owns the inner state and deletes it when it is
 * replaced or when the wrapper itself goes.
 */
#include "sy_cai_platoon_state_hold_area_wrapper.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoon_state_break_area.h"
#include "sy_cai_platoon_state_capture_area.h"
#include "sy_cai_platoon_state_defend_area.h"
#include "sy_cai_platoon_state_hold_area.h"
#include "sy_cai_platoon_state_idle.h"
#include "sy_cai_zone.h"

SY_CAI_Platoon_State_Hold_Area_Wrapper* SY_CAI_Platoon_State_Hold_Area_Wrapper::Create(SY_CAI_CommanderAI_Data* aData,
                                                                                       SY_CAI_GameWrapper& aGameWrapper,
                                                                                       SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Hold_Area_Wrapper* locState = new SY_CAI_Platoon_State_Hold_Area_Wrapper(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    // The destructor also frees the Idle state that the constructor made.
    delete locState;
    return nullptr;
  }
  // The inner state starts as an Idle state over the same data.
  locState->myWrappedState->Init(aPlatoon, aData);
  return locState;
}

SY_CAI_Platoon_State_Hold_Area_Wrapper::SY_CAI_Platoon_State_Hold_Area_Wrapper(SY_CAI_GameWrapper& aGameWrapper,
                                                                               SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon), myMode(MODE_NONE), myWrappedState(nullptr), mySetUpPending(true)
{
  // An Idle state is there from the start, so EvaluateSubState and IsPositionInArea have a state
  // to ask before the first Update picks the real one.
  myWrappedState = new SY_CAI_Platoon_State_Idle(aGameWrapper, aPlatoon);
  if (aPlatoon)
    aPlatoon->myMission.mySubMissionType = SY_CAI_HOLD_AREA;
}

SY_CAI_Platoon_State_Hold_Area_Wrapper::~SY_CAI_Platoon_State_Hold_Area_Wrapper()
{
  delete myWrappedState;
}

void SY_CAI_Platoon_State_Hold_Area_Wrapper::ChooseMode(int& aMode, SY_CAI_Zone*& aZone) const
{
  aZone = nullptr;
  // Hold is the starting value, so it is also the answer, with a null zone, for a victory location
  // when there is no commander data or when none of the three lists contains it.
  aMode = MODE_HOLD;
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (m.myTargetType == SY_CAI_AREA)
    return;
  CAI_ASSERT_TEXT(m.myTargetType == SY_CAI_VICTORYLOCATION,
                  "myOwningPlatoon->myMission.myTargetType==SY_CAI_VICTORYLOCATION");
  if (!myCommanderAiData)
    return;
  const int v = m.myTarget.myVictoryLocationNumber;
  if ((aZone = myCommanderAiData->FindOwnVictoryLocation(v)) != nullptr)
    aMode = MODE_DEFEND;
  else if ((aZone = myCommanderAiData->FindEnemyVictoryLocation(v)) != nullptr)
    aMode = MODE_BREAK;
  else if ((aZone = myCommanderAiData->FindNeutralVictoryLocation(v)) != nullptr)
    aMode = MODE_CAPTURE;
  else
    CAI_ASSERT_TEXT(false, "0");
}

int SY_CAI_Platoon_State_Hold_Area_Wrapper::EvaluateSubState()
{
  if (!myWrappedState)
    return 0;
  myWrappedState->SetBlockedAreas(myBlockedAreas);
  myWrappedState->UpdateSubState();
  return myWrappedState->myCurrentSubState;
}

bool SY_CAI_Platoon_State_Hold_Area_Wrapper::Update()
{
  if (mySetUpPending)
  {
    mySetUpPending = false;
    // Restored orders must outlive the first update, so the units are not idled in this case. The
    // flag is used up here.
    if (myCommanderAiData && myCommanderAiData->myOrdersRestored)
      myCommanderAiData->myOrdersRestored = false;
    else
      for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnits)
      {
        u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
        u->Idle();
      }
  }
  int m = MODE_NONE;
  SY_CAI_Zone* z = nullptr;
  ChooseMode(m, z);
  int locMode = m;
  // Without commander data the stance counts as 2, which skips the block below and leaves the
  // mission's sub type as it is.
  const int locStance = myCommanderAiData ? myCommanderAiData->myParameters.myAIScriptStance : 2;
  if (locStance == 0 && z)
  {
    // A defended location that falls neutral is defended while the team
    // still owns one of its points.
    if (myMode == MODE_DEFEND && m == MODE_CAPTURE)
    {
      // Example: myMode is 3 (defend) and the location is now neutral, so m is 1. One point still
      // owned by the team sets locMode back to 3 and the defending state lives on. Once the last
      // point is lost locMode stays 1 and a capture state replaces it.
      const int locTeam = myGameWrapper.GetTeam();
      for (const SY_CAI_MiniZone* p : z->myMiniZones)
        if (p->myOwnerTeam == locTeam)
          locMode = MODE_DEFEND;
    }
    int& locSubType = myOwningPlatoon->myMission.mySubMissionType;
    switch (locMode)
    {
    case MODE_CAPTURE:
      locSubType = SY_CAI_CAPTURE;
      break;
    case MODE_BREAK:
      locSubType = SY_CAI_BREAK;
      break;
    case MODE_DEFEND:
      locSubType = SY_CAI_DEFEND;
      break;
    case MODE_HOLD:
      locSubType = SY_CAI_HOLD_AREA;
      break;
    default:
      CAI_ASSERT_TEXT(false, "0");
      break;
    }
  }
  // myMode starts as MODE_NONE, which ChooseMode does not return, so the first update comes
  // through here and tries to replace the Idle state.
  if (locMode != myMode || !myWrappedState)
  {
    SY_CAI_Platoon_State* locNew = nullptr;
    switch (locMode)
    {
    case MODE_CAPTURE:
      locNew = SY_CAI_Platoon_State_Capture_Area::Create(myCommanderAiData, myGameWrapper, myOwningPlatoon);
      break;
    case MODE_BREAK:
      locNew = SY_CAI_Platoon_State_Break_Area::Create(myCommanderAiData, myGameWrapper, myOwningPlatoon);
      break;
    case MODE_DEFEND:
      locNew = SY_CAI_Platoon_State_Defend_Area::Create(myCommanderAiData, myGameWrapper, myOwningPlatoon);
      break;
    case MODE_HOLD:
      locNew = SY_CAI_Platoon_State_Hold_Area::Create(myCommanderAiData, myGameWrapper, myOwningPlatoon);
      break;
    default:
      CAI_ASSERT_TEXT(false, "0");
      break;
    }
    // The old state is deleted only once its successor exists; when Create gives null the old one
    // keeps running.
    if (locNew)
    {
      delete myWrappedState;
      myWrappedState = locNew;
    }
  }
  if (myWrappedState)
  {
    myWrappedState->SetBlockedAreas(myBlockedAreas);
    myWrappedState->UpdateSubState();
    myWrappedState->Update();
  }
  myMode = locMode;
  return true;
}

bool SY_CAI_Platoon_State_Hold_Area_Wrapper::IsPositionInArea(const KC_Vector2f& aPosition)
{
  return myWrappedState ? myWrappedState->IsPositionInArea(aPosition) : true;
}

bool SY_CAI_Platoon_State_Hold_Area_Wrapper::IsReady()
{
  CAI_ASSERT_TEXT(false, "0");
  return false;
}
