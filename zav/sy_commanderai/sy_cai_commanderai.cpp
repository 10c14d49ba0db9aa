#include "sy_cai_commanderai.h"

#include "kc_debug.h"
#include "sy_cai_gameunit.h"
#include "zek.h"

#include <new>

float SY_CAI_CommanderAI_Data::ourTeamFactors[3] = {0.0f, 0.0f, 0.0f};

// ---- The data's orders and settings ---------------------------------------------------------

namespace
{
  bool FillPoints(SY_CAI_CommanderAI_Data::HoldOrder& anOrder, const KC_Vector3f* somePoints, const float* someRadii,
                  int aCount)
  {
    if (aCount < 0 || (aCount > 0 && (!somePoints || !someRadii)))
      return false;
    for (int i = 0; i < aCount; ++i)
    {
      anOrder.myPoints.Add(somePoints[i]);
      anOrder.myRadii.Add(someRadii[i]);
    }
    return true;
  }

  // Both lists as the script parameters' zone setters take them; false when
  // the count or the arrays are unusable.
  bool CollectZones(CAI_GrowingArray<KC_Vector3f>& somePositions, CAI_GrowingArray<float>& someRadii,
                    const KC_Vector3f* somePoints, const float* someNewRadii, int aCount, const char* anOperation)
  {
    if (aCount < 0 || (aCount > 0 && (!somePoints || !someNewRadii)))
    {
      KC_ERROR("SY_CAI_CommanderAI_Data::%s(): %d zones without their points or radii", anOperation, aCount);
      return false;
    }
    for (int i = 0; i < aCount; ++i)
    {
      somePositions.Add(somePoints[i]);
      someRadii.Add(someNewRadii[i]);
    }
    return true;
  }
}

bool SY_CAI_CommanderAI_Data::HoldAreaLine(int aStripes, float aWidth, const KC_Vector3f* somePoints,
                                           const float* someRadii, int aCount, bool aFirstFlag, bool aSecondFlag,
                                           bool aThirdFlag, int aStance)
{
  HoldOrder* o = new (std::nothrow) HoldOrder;
  if (!o)
    return false;
  o->myKind = HoldOrder::HOLD_AREA_LINE;
  o->myStripes = aStripes;
  o->myWidth = aWidth;
  o->myFlags[0] = aFirstFlag;
  o->myFlags[1] = aSecondFlag;
  o->myFlags[2] = aThirdFlag;
  o->myStance = aStance;
  if (!FillPoints(*o, somePoints, someRadii, aCount))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldAreaLine(): %d points without their points or radii", aCount);
    delete o;
    return false;
  }
  return myHoldOrders.Add(o);
}

bool SY_CAI_CommanderAI_Data::HoldZone(const KC_Vector3f* somePoints, const float* someRadii, int aCount,
                                       float aMoveAreaRadius, int aStance, float aMoveAreaX, float aMoveAreaZ)
{
  HoldOrder* o = new (std::nothrow) HoldOrder;
  if (!o)
    return false;
  o->myKind = HoldOrder::HOLD_ZONE;
  o->myMoveAreaRadius = aMoveAreaRadius;
  o->myStance = aStance;
  o->myMoveAreaX = aMoveAreaX;
  o->myMoveAreaZ = aMoveAreaZ;
  if (!FillPoints(*o, somePoints, someRadii, aCount))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldZone(): %d points without their points or radii", aCount);
    delete o;
    return false;
  }
  return myHoldOrders.Add(o);
}

bool SY_CAI_CommanderAI_Data::HoldCommandPointArea(int anA, int aB, int aC)
{
  HoldOrder* o = new (std::nothrow) HoldOrder;
  if (!o)
    return false;
  o->myKind = HoldOrder::HOLD_COMMAND_POINT;
  o->myCommandPointValues[0] = anA;
  o->myCommandPointValues[1] = aB;
  o->myCommandPointValues[2] = aC;
  return myHoldOrders.Add(o);
}

bool SY_CAI_CommanderAI_Data::StrategicMapCreateOrder(int anOrderId, const KC_Vector3f& aPosition, int aKind)
{
  StrategicOrder o = {anOrderId, aPosition, aKind, false, -1};
  return myStrategicOrders.Add(o);
}

bool SY_CAI_CommanderAI_Data::RequestAccepted(int anOrderId, int aTeam)
{
  for (StrategicOrder& o : myStrategicOrders)
  {
    if (o.myOrderId == anOrderId)
    {
      o.myAcceptedFlag = true;
      o.myAcceptingTeam = aTeam;
      return true;
    }
  }
  return false;
}

bool SY_CAI_CommanderAI_Data::AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry)
{
  AddTimedArea(KC_Vector2f(aPosition.x, aPosition.z), aRadius, anExpiry);
  return true;
}

bool SY_CAI_CommanderAI_Data::SetKillZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount)
{
  CAI_GrowingArray<KC_Vector3f> locPositions(aCount > 0 ? aCount : 1, 8);
  CAI_GrowingArray<float> locRadii(aCount > 0 ? aCount : 1, 8);
  if (!CollectZones(locPositions, locRadii, somePoints, someRadii, aCount, "SetKillZones"))
    return false;
  return SetAllowedArtilleryZones(locPositions, locRadii) == aCount;
}

bool SY_CAI_CommanderAI_Data::SetTAZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount)
{
  CAI_GrowingArray<KC_Vector3f> locPositions(aCount > 0 ? aCount : 1, 8);
  CAI_GrowingArray<float> locRadii(aCount > 0 ? aCount : 1, 8);
  if (!CollectZones(locPositions, locRadii, somePoints, someRadii, aCount, "SetTAZones"))
    return false;
  return SetAllowedTAZones(locPositions, locRadii) == aCount;
}

SY_CAI_Building* SY_CAI_CommanderAI_Data::FindBuilding(int32_t anId) const
{
  return myBuildings ? myBuildings->FindBuilding(anId) : nullptr;
}

bool SY_CAI_CommanderAI_Data::BuildingDamaged(int32_t aBuildingId, int aState)
{
  if (!myBuildings || !myBuildings->FindBuilding(aBuildingId))
    return false;
  return myBuildings->ReportState(aState, aBuildingId);
}

bool SY_CAI_CommanderAI_Data::BallisticShot(int aShooterType, int aValue)
{
  ArtilleryShot s = {aShooterType, aValue};
  return myArtilleryShots.Add(s);
}

bool SY_CAI_CommanderAI_Data::SpecialAbilityPending(int aUnitId, int anAbilityId)
{
  SY_CAI_GameUnit* u = FindUnit(aUnitId);
  if (!u)
    return false;
  u->SetAbilityPending(anAbilityId);
  return true;
}

bool SY_CAI_CommanderAI_Data::ResetSpecialAbility(int aUnitId, int anAbilityId)
{
  SY_CAI_GameUnit* u = FindUnit(aUnitId);
  if (!u)
    return false;
  u->SetAbilityReset(anAbilityId);
  return true;
}

bool SY_CAI_CommanderAI_Data::EnableSpecialAbility(int aUnitId, int anAbilityId)
{
  SY_CAI_GameUnit* u = FindUnit(aUnitId);
  if (!u)
    return false;
  u->SetAbilityReady(anAbilityId);
  return true;
}

void SY_CAI_CommanderAI_Data::RegisterTypeRecord(SY_CAI_TypeEntry* anEntry)
{
  if (anEntry)
    myTypeRecords.AddUnique(anEntry);
}

// ---- The commander -----------------------------------------------------------------------------

SY_CAI_CommanderAI::SY_CAI_CommanderAI(const Setup& aSetup)
  : myBuildings(aSetup.myMission, &myData), myDefinition(nullptr), myKey(aSetup.myKey), myAINumber(aSetup.myAINumber),
    mySlot(aSetup.mySlot), mySinglePlayerFlag(aSetup.mySinglePlayerFlag), myIncomingShots(0, 16),
    mySupportWeapons(0, 4), myCancelCount(0)
{
  myData.SetTerrainData(aSetup.myTerrain);
  myData.SetBuildings(&myBuildings);
  myData.myRoleId = static_cast<uint32_t>(aSetup.myRole);
}

void SY_CAI_CommanderAI::SetAISpecialAbilityOffensiveFactor(float aFactor)
{
  myData.myParameters.mySpecialAbilityOffensiveFactor = aFactor;
  KC_DEBUG("SINGLEPLAYER: Setting mySpecialAbilityOffensiveFactor to %f for AI on slot: %i",
           myData.myParameters.mySpecialAbilityOffensiveFactor, mySlot);
}

SY_CAI_CommanderAI* SY_CAI_CommanderAI::Create(const Setup& aSetup)
{
  const Zek* locDefinition =
    aSetup.myAIDefinitionFile ? Zek::Create(aSetup.myAIDefinitionFile, false) : nullptr;
  if (!locDefinition)
  {
    KC_ERROR("SY_CAI_CommanderAI::Create(): failed to load the AI definition '%s'",
             aSetup.myAIDefinitionFile ? aSetup.myAIDefinitionFile : "");
    return nullptr;
  }
  SY_CAI_CommanderAI* c = new (std::nothrow) SY_CAI_CommanderAI(aSetup);
  if (!c)
  {
    delete locDefinition;
    return nullptr;
  }
  c->myDefinition = locDefinition;
  // The AI buildings of the mission, when the match gives its building
  // types; a map whose prop types are incomplete still plays, with the
  // buildings found so far.
  if (aSetup.myBuildingTypes)
    c->myBuildings.Init(nullptr, aSetup.myBuildingTypes);
  return c;
}

SY_CAI_CommanderAI::~SY_CAI_CommanderAI()
{
  delete myDefinition;
}

SY_CAI_CommanderAI::SupportWeapon* SY_CAI_CommanderAI::FindSupportWeapon(int aSupportId)
{
  for (SupportWeapon& w : mySupportWeapons)
  {
    if (w.myId == aSupportId)
      return &w;
  }
  return nullptr;
}

bool SY_CAI_CommanderAI::SupportWeaponReady(int aSupportId)
{
  SupportWeapon* w = FindSupportWeapon(aSupportId);
  if (w)
  {
    w->myState = SUPPORT_READY;
    return true;
  }
  SupportWeapon n = {aSupportId, SUPPORT_READY};
  return mySupportWeapons.Add(n);
}

bool SY_CAI_CommanderAI::ChangeSupportWeapon(int aSupportId, int aState, const char* anOperation)
{
  SupportWeapon* w = FindSupportWeapon(aSupportId);
  if (!w)
  {
    // Support ids come from the game: an unknown one is reported, not trusted.
    KC_ERROR("SY_CAI_CommanderAI::%s(): no support weapon with id %d", anOperation, aSupportId);
    return false;
  }
  w->myState = aState;
  return true;
}

bool SY_CAI_CommanderAI::SupportWeaponNotUsed(int aSupportId)
{
  return ChangeSupportWeapon(aSupportId, SUPPORT_NOT_USED, "SupportWeaponNotUsed");
}

bool SY_CAI_CommanderAI::SupportWeaponUsed(int aSupportId)
{
  return ChangeSupportWeapon(aSupportId, SUPPORT_USED, "SupportWeaponUsed");
}

int SY_CAI_CommanderAI::CancelPlatoonMissions()
{
  const int n = myData.GetPlatoons().Count();
  myCancelCount += n;
  return n;
}

bool SY_CAI_CommanderAI::RegisterIncomingShot(int aFirstValue, int aSecondValue, int aShooterId)
{
  IncomingShot s = {aFirstValue, aSecondValue, aShooterId};
  return myIncomingShots.Add(s);
}
