#include "zar_unitparasite.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_unittype.h"
#include "zar_debugrenderer.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zavo_statemanager.h"

#include <set>
#include <string>

bool ZAR_UnitParasite::ParasiteUpdateIfHostActive()
{
  if (!myHost->IsEnabledAndAlive())
    return true;
  return ParasiteUpdate();
}

void ZAR_UnitParasite::DebugLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aFromColour,
                                 uint32_t aToColour)
{
  if (ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance())
    locRenderer->DrawGradientLine(aFrom, aTo, 1.0f, aFromColour, aToColour, 0);
}

void ZAR_UnitParasite::DebugLineFromHost(const KC_Vector3f& aPoint, float aHeight, uint32_t aFromColour,
                                         uint32_t aToColour) const
{
  if (!ZAR_DebugRenderer::GetInstance() || !myHost)
    return;
  const KC_Vector3f locHost = myHost->GetPosition();
  DebugLine(KC_Vector3f(locHost.x, locHost.y + aHeight, locHost.z), KC_Vector3f(aPoint.x, aPoint.y + aHeight, aPoint.z),
            aFromColour, aToColour);
}

void ZAR_UnitParasite::DebugCross(const KC_Vector3f& aPoint, uint32_t aColour)
{
  DebugLine(KC_Vector3f(aPoint.x - 1.0f, aPoint.y - 1.0f, aPoint.z), KC_Vector3f(aPoint.x + 1.0f, aPoint.y + 1.0f, aPoint.z),
            aColour, aColour);
  DebugLine(KC_Vector3f(aPoint.x + 1.0f, aPoint.y - 1.0f, aPoint.z), KC_Vector3f(aPoint.x - 1.0f, aPoint.y + 1.0f, aPoint.z),
            aColour, aColour);
}

void ZAR_UnitParasite::DebugSphere(const KC_Vector3f& aPoint, float aRadius, uint32_t aColour)
{
  if (ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance())
    locRenderer->DrawSphere(aPoint.x, aPoint.y, aPoint.z, aRadius, 1.0f, aColour);
}

ZAR_InertComponent::ZAR_InertComponent(ZAR_Unit* aHost, const char* aKind, const Zek* aRecord)
  : ZAR_UnitParasite(aHost), myKind(aKind), myRecord(aRecord)
{
  static std::set<std::string> ourLoggedKinds;
  if (ourLoggedKinds.insert(aKind).second)
    KC_DEBUG("ZAR_Unit::Infest(): %s components are carried inert by this server", aKind);
}

SYCO_DEFINE_PERSISTENT(ZAR_Resident)

ZAR_Resident::ZAR_Resident(ZAR_Unit* aHost, uint32_t aKey)
  : ZAR_UnitParasite(aHost), SYCO_Persistent<ZAR_Resident>(aKey), myIsInBuildingFlag(false)
{
  AddMemoryMember("myIsInBuildingFlag", &myIsInBuildingFlag, 1);
  LoadMembers();
}

bool ZAR_Resident::LeaveBuilding(const KC_Vector3f& aPoint)
{
  (void)aPoint;
  if (!myIsInBuildingFlag || !myHost->HasMover())
    return false;
  myIsInBuildingFlag = false;
  return true;
}

bool ApplyStateInput(ZAR_Unit* aUnit, int anInput)
{
  const ZAVO_State::Transition* locTransition = GetStateTransition(aUnit, anInput);
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  if (!locTransition || !locStates)
    return false;
  ZAVO_State* locTarget = locStates->GetState(locTransition->myTargetState);
  if (!locTarget)
  {
    KC_ERROR("Invalid target state for state transition: %u", locTransition->myTargetState);
    return false;
  }
  if (locTarget == aUnit->GetCurrentState())
    return false;
  aUnit->SetState(locTarget, locTransition->myTransitionTime);
  if (ZAR_PlayerContainer* locPlayers = aUnit->GetPlayerContainer())
    locPlayers->SetState_Unit(aUnit->GetId(), locTarget->GetId(), locTransition->myTransitionTime);
  return true;
}

const ZAVO_State::Transition* GetStateTransition(const ZAR_Unit* aUnit, int anInput)
{
  if (!aUnit || anInput < 0 || anInput >= ZAVO_State::NUM_INPUTS)
    return nullptr;
  const ZAVO_State* locCurrent = aUnit->GetCurrentState();
  return locCurrent ? locCurrent->GetTransition(anInput) : nullptr;
}

bool SetUnitState(ZAR_Unit* aUnit, uint32_t aStateId, float aTime)
{
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  ZAVO_State* locState = aUnit && locStates ? locStates->GetState(aStateId) : nullptr;
  if (!locState)
    return false;
  if (locState != aUnit->GetCurrentState())
  {
    aUnit->SetState(locState, aTime);
    if (ZAR_PlayerContainer* locPlayers = aUnit->GetPlayerContainer())
      locPlayers->SetState_Unit(aUnit->GetId(), locState->GetId(), aTime);
  }
  return true;
}

bool SetUnitDefaultState(ZAR_Unit* aUnit, float aTime)
{
  const char* locName = aUnit && aUnit->GetType() ? aUnit->GetType()->GetDefaultState() : nullptr;
  return locName && SetUnitState(aUnit, KC_Adler32Hash(locName), aTime);
}
