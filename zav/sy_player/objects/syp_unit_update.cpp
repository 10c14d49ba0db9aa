// The unit's per-frame step and what runs inside it: the water trail, the
// drop models, the spawn blinking, the anti-air threat flags and the debug
// drawing.
#include "syp_unit.h"

#include "kc_matrix44.h"
#include "ki_time.h"
#include "ks2_sound.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_effectcontainer.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_unitparasite.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "za3d_watertrail.h"
#include "zavo_collisionobject.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>
#include <cstdio>

namespace
{
  // Bit positions in ourDebugToggles. locToggle shifts a 64-bit one, so positions above 31 would
  // work too.
  enum
  {
    DEBUG_TOGGLE_COLLISION = 18,
    DEBUG_TOGGLE_PHYSREP = 19,
    DEBUG_TOGGLE_SHOOTER = 20,
    DEBUG_TOGGLE_TIMERS = 29,
  };
  const uint32_t locDebugRed = 0x7FFF0000u;
  const uint32_t locDebugWhite = 0x7FFFFFFFu;
  const uint32_t locDebugText = 0xFFFF00FFu;

  // While no relation service is set the answer is false, so Update ends a transport exit and
  // lands the drop models at once instead of waiting.
  bool locHasRelation(const SYP_UnitRelation* someRelations, int aKind, const SYP_Unit* aFirst,
                      const SYP_Unit* aSecond)
  {
    return SYP_UnitServices::ourRelationExists &&
           SYP_UnitServices::ourRelationExists(someRelations, aKind, aFirst, aSecond);
  }

  // The cosine between two vectors; 1 when either has no length.
  float locCosine(const KC_Vector3f& anA, const KC_Vector3f& aB)
  {
    // A standing unit has moves of almost no length. The answer 1 keeps UpdateWaterTrail from
    // taking that for a turn: two moves of 0.0005 multiply to 0.00000025, below the limit.
    const float locLengths = anA.Length() * aB.Length();
    return locLengths > 1e-6f ? anA.Dot(aB) / locLengths : 1.0f;
  }

  bool locToggle(int aToggle)
  {
    return (SYP_UnitServices::ourDebugToggles & ((uint64_t)1 << aToggle)) != 0;
  }
}

void SYP_Unit::Update()
{
  // One list for the anti-air query of every unit.
  static KC_GrowingArray<SYP_Unit*> ourNearbyUnits(50, 50, true);

  // Being under fire is a mark of the frame it happened in.
  SetUnderFire(false);
  // A soldier's timed state runs out: back to the state before it.
  if (myUnitType && myUnitType->GetType() == SYCO_UnitType::TYPE_INFANTRY && myCurrentState &&
      myCurrentState->GetDuration() != 0.0f && KI_Time::ourCurrentTime >= GetStateExpiryTime())
    RestorePreviousState(myCurrentState->GetReturnTransitionTime());
  // Parasites run before the frozen test, so a frozen unit still updates them. Count is read again
  // on each pass, which also reaches a parasite appended during the loop.
  for (int i = 0; i < myParasites.Count(); ++i)
    myParasites[i]->Update();
  // Freezing suspends everything below: the spawn blink and debug timers keep their remaining
  // time, the threat flags keep their values and the attached sound stays where it was.
  if (IsFrozen())
    return;
  // A halt asked for the base animation: the representation sets it at
  // once. Past the idle due time a standing unit idles. Other frames leave
  // the representation alone.
  if (myBaseAnimationPendingFlag && myVisualRep)
    myVisualRep->UpdateAnimation();
  if (KI_Time::ourCurrentTime >= myIdleDueTime && myVisualRep && myVisualRep->IsIdleDue(KI_Time::ourCurrentTime))
    myVisualRep->PlayIdle();
  if (myBuildingId != -1)
    myBuildingChangedFlag = true;
  UpdateWaterTrail();
  myShooterFlag = false;

  // The leaving unit stands first in the drop relation, the unit with the drop models second. The
  // exit ends in the first frame in which the relation is gone.
  if (myLeavingTransportFlag && !locHasRelation(myUnitRelations, RELATION_DROP, this, nullptr))
  {
    PlayIdleAnimation();
    myLeavingTransportFlag = false;
  }
  else if (myDropModelsActiveFlag && !locHasRelation(myUnitRelations, RELATION_DROP, nullptr, this))
  {
    // This fills the landed list once. Later frames find myDropModels empty and only move the
    // landed models; the active flag falls once none of those is left.
    if (myDropModels.Count() > 0)
      LandDropModels();
    if (myLandedDropModels.Count() == 0)
      myDropModelsActiveFlag = false;
    else
      UpdateLandedDropModels();
  }
  // While the drop lasts the models hang at their offset from the unit, in world axes, so the
  // heading does not turn them. The effect container may have ended a model already, hence the
  // test before each use.
  if (myDropModelsActiveFlag && locHasRelation(myUnitRelations, RELATION_DROP, nullptr, this))
    for (DropModel& locDrop : myDropModels)
      if (myEffectContainer && myEffectContainer->IsAlive(locDrop.myModel))
        locDrop.myModel->SetPosition(myPosition + locDrop.myOffset);

  const float locFrameTime = KI_Time::ourElapsedTime;
  if (mySpawnBlinkTime > 0.0f)
  {
    SetBlinking(true);
    mySpawnBlinkTime -= locFrameTime;
    // With 0.05 seconds left and a frame of 0.1 the timer reaches -0.05, is set to 0 and blinking
    // is switched off once. After that this block no longer touches the blinking.
    if (mySpawnBlinkTime <= 0.0f)
    {
      mySpawnBlinkTime = 0.0f;
      SetBlinking(false);
    }
  }

  // Anti-air units raise myThreatenedFlag from their own Update, before or after this unit's turn.
  // Moving the mark over here gives readers of myWasThreatenedFlag a value that holds until this
  // unit's next unfrozen step, whatever the update order.
  myWasThreatenedFlag = myThreatenedFlag;
  myThreatenedFlag = false;
  if (myShooter && myUnitType && myUnitType->GetCombinedType() == SYCO_UnitType::COMBINED_ANTIAIR &&
      SYP_UnitServices::ourGetUnitsInRadius)
  {
    ourNearbyUnits.RemoveAll();
    SYP_UnitServices::ourGetUnitsInRadius(myPosition.x, myPosition.z, myShooter->GetRange(), ourNearbyUnits);
    for (SYP_Unit* locUnit : ourNearbyUnits)
    {
      if (!locUnit || !locUnit->myUnitType || locUnit->myUnitType->GetType() != SYCO_UnitType::TYPE_AIR)
        continue;
      // Only enemy aircraft of the local player are warned. The null test on the owner matters
      // because a missing owner would otherwise equal a missing local player.
      if (locUnit->GetTeam() == GetTeam() || !locUnit->myOwner || locUnit->myOwner != locUnit->myLocalPlayerInfo)
        continue;
      if (SYP_UnitServices::ourIsSelected && SYP_UnitServices::ourIsSelected(locUnit))
        locUnit->SetThreatened();
    }
  }

  const float locTimerStep = SYP_UnitServices::ourDebugTimerRate * locFrameTime;
  for (float& locTimer : myDebugTimers)
    if (locTimer > 0.0f)
    {
      locTimer -= locTimerStep;
      if (locTimer < 0.0f)
        locTimer = 0.0f;
    }
  if (myAttachedSound)
    myAttachedSound->myPosition = myPosition;
}

void SYP_Unit::UpdateWaterTrail()
{
  // The lower bound keeps the division for the raw velocity below from dividing by zero in a frame
  // without elapsed time.
  const float locFrameTime = KI_Time::ourElapsedTime > 1e-6f ? KI_Time::ourElapsedTime : 1e-6f;
  const KC_Vector3f locPosition = *GetPosition();

  // The smoothed state moves every frame, in water or not.
  const float locFollow = std::fmin(1.0f, 0.25f * locFrameTime + 0.01f);
  // The smoothed point covers a share of the gap: 0.035 of it for a frame of 0.1 seconds. The cap
  // at 1 stops a frame of 4 seconds or more from overshooting.
  const KC_Vector3f locSmoothed = myTrailSmoothed[1] + (locPosition - myTrailSmoothed[1]) * locFollow;
  // Both moves must be taken before the two positions shift. Afterwards the old move would have no
  // length, and the turn test would never see a change between them.
  const KC_Vector3f locOldMove = myTrailSmoothed[1] - myTrailSmoothed[0];
  const KC_Vector3f locNewMove = locSmoothed - myTrailSmoothed[1];
  myTrailSmoothed[0] = myTrailSmoothed[1];
  myTrailSmoothed[1] = locSmoothed;
  const KC_Vector3f locRawVelocity = (locPosition - myTrailLastPosition) / locFrameTime;
  myTrailVelocity += (locRawVelocity - myTrailVelocity) * std::fmin(1.0f, locFrameTime + 0.05f);
  myTrailDirection = myTrailVelocity;
  myTrailDirection.NormalizeSafe();
  myTrailLastPosition = locPosition;

  const KC_Matrix44* locTransform = GetTransform();
  const KC_Vector3f locReference =
    locTransform ? KC_Vector3f((*locTransform)(3, 0), (*locTransform)(3, 1), (*locTransform)(3, 2)) : locPosition;
  const SYCO_Map* locMap = SYP_UnitServices::ourMap ? SYP_UnitServices::ourMap : SYCO_Map::GetInstance();
  const bool locInWater = locMap && locMap->GetWaterLevel() > locReference.y;
  // A dry unit that still has a trail goes on, so that the trail can run out and be deleted at the
  // end.
  if (!locInWater && !myWaterTrail)
    return;
  if (!myVisualRep || !myVisualRep->IsVisible() || !myVisualRep->IsModelShown())
    return;

  // A negative type width, or no type, means no new trail. From 0 to just under 0.01 the width
  // comes from the collision shape: a centre x of 1.5 gives 3. Larger values are used as they are.
  const float locTypeWidth = myUnitType ? myUnitType->GetWaterTrailWidth() : -1.0f;
  KC_Vector3f locCentre(0.0f, 0.0f, 0.0f);
  GetCollisionCenter(locCentre);
  const float locWidth = locTypeWidth < 0.01f ? 2.0f * locCentre.x : locTypeWidth;
  if (locInWater && locTypeWidth >= 0.0f)
  {
    if (!myWaterTrail)
    {
      myWaterTrail = new ZA3D_WaterTrail();
      myWaterTrail->myPreviousPosition = locReference;
      myWaterTrail->myPosition = locReference;
      const float locBack = -0.8f * locCentre.z;
      myWaterTrail->myEmitterOffsets[0] = KC_Vector3f(-0.3f * locWidth, 0.0f, locBack);
      myWaterTrail->myEmitterOffsets[1] = KC_Vector3f(0.3f * locWidth, 0.0f, locBack);
      myWaterTrail->myEmitterOffsets[2] = KC_Vector3f(0.0f, 0.0f, locBack);
      // The trail's measures grow with the width. A width of 3 gives an extent of about 4.24, a
      // base half width of 0.45, a base lifetime of 6.12 and a texture speed of 3.125.
      const float locExtent = std::sqrt(2.0f * locWidth * locWidth);
      myWaterTrail->myHalfWidthBase = 0.035f * locExtent + 0.3f;
      myWaterTrail->myHalfWidthGrowth = 0.16f * locExtent + 0.5f;
      myWaterTrail->myLifetimeBase = 0.5f * locExtent + 4.0f;
      myWaterTrail->myLifetimePerSpeed = 0.02f * locExtent + 0.05f;
      myWaterTrail->myTextureSpeed = 25.0f / (locWidth + 5.0f);
      myWaterTrail->myIntensity = 0.0f;
      myWaterTrail->myEmittingFlag = true;
    }
    myWaterTrail->myIntensity = std::fmin(1.0f, myWaterTrail->myIntensity + 2.0f * locFrameTime);
  }
  if (!myWaterTrail)
    return;

  // A cosine below 0.5 is a turn of more than 60 degrees, either between two successive smoothed
  // moves or between the newest move and the smoothed velocity.
  if (locCosine(locOldMove, locNewMove) < 0.5f || locCosine(locNewMove, myTrailVelocity) < 0.5f)
  {
    // A sharp turn breaks the trail: it starts again here.
    myWaterTrail->myIntensity = 0.0f;
    myWaterTrail->Clear();
    myWaterTrail->myEmittingFlag = true;
    myWaterTrail->myPreviousPosition = locPosition;
    myWaterTrail->myPosition = locPosition;
    // Equal smoothed positions give the next frame an old move of no length, so the first test
    // cannot fire again at once. The tiny velocity left over lets the new heading win quickly: at
    // 10 units per second a 0.1 second frame adds 1.5.
    myTrailSmoothed[0] = locPosition;
    myTrailSmoothed[1] = locPosition;
    myTrailLastPosition = locPosition;
    myTrailVelocity = myTrailDirection * 0.01f;
  }
  myWaterTrail->myPreviousPosition = myWaterTrail->myPosition;
  myWaterTrail->myPosition = locPosition;
  myWaterTrail->myVelocity = myTrailVelocity;
  myWaterTrail->myForward = myTrailDirection;
  // Forward turned a quarter in the ground plane: (0, 0, 1) gives (1, 0, 0). It is shorter than
  // forward when the direction has a vertical part.
  myWaterTrail->myRight = KC_Vector3f(myTrailDirection.z, 0.0f, -myTrailDirection.x);
  myWaterTrail->myIntensity =
    std::fmax(0.0f, myWaterTrail->myIntensity - myWaterTrail->myVelocity.Length() * locFrameTime);
  const bool locFinished = myWaterTrail->mySides[0].Count() == 0 && myWaterTrail->mySides[1].Count() == 0;
  // In water an empty trail is kept for further use. On dry land it goes once both sides are
  // empty, and the null pointer lets the next water entry build a new one.
  if (locFinished && !locInWater)
  {
    delete myWaterTrail;
    myWaterTrail = nullptr;
  }
}

// Hands the living models over to the landed list, where they keep following the unit, and starts
// their standing animation and fade. Models that have already ended are forgotten.
void SYP_Unit::LandDropModels()
{
  for (DropModel& locDrop : myDropModels)
  {
    if (!myEffectContainer || !myEffectContainer->IsAlive(locDrop.myModel))
      continue;
    myLandedDropModels.Add(locDrop);
    locDrop.myModel->PlayAnimation("STND");
    locDrop.myModel->FadeOut(3.5f, true);
  }
  myDropModels.RemoveAll();
}

void SYP_Unit::UpdateLandedDropModels()
{
  for (int i = 0; i < myLandedDropModels.Count();)
  {
    DropModel& locDrop = myLandedDropModels[i];
    if (!myEffectContainer || !myEffectContainer->IsAlive(locDrop.myModel))
    {
      // The index stays put, because the slot now holds an entry not yet checked. locDrop must not
      // be used after the removal.
      myLandedDropModels.RemoveAtIndex(i);
      continue;
    }
    locDrop.myModel->SetPosition(myPosition + locDrop.myOffset);
    ++i;
  }
}

void SYP_Unit::DrawDebug()
{
  SYP_UnitDebugDrawer* locDrawer = SYP_UnitServices::ourDebugDrawer;
  if (!SYP_UnitServices::ourDebugDrawFlag || !locDrawer)
    return;
  if (mySquadLeaderFlag)
    locDrawer->DrawMarker(myPosition + KC_Vector3f(0.0f, 2.0f, 0.0f), 1.0f, locDebugRed);
  if (locToggle(DEBUG_TOGGLE_COLLISION))
  {
    locDrawer->DrawCircle(myPosition, GetCollisionRadius(), locDebugWhite);
    const char* locMode = !myMover ? "VM_NOMV" : (myMover->IsMoving() ? "VM_MOVE" : "VM_STOP");
    char locText[32];
    snprintf(locText, sizeof(locText), "VM=%s", locMode);
    locDrawer->DrawText(myPosition, locText, locDebugText);
  }
  // Drawn 10 units above the unit to stay apart from the collision circle of the same radius.
  if (locToggle(DEBUG_TOGGLE_SHOOTER))
    locDrawer->DrawCircle(myPosition + KC_Vector3f(0.0f, 10.0f, 0.0f), GetCollisionRadius(),
                          myShooterFlag ? locDebugRed : locDebugWhite);
  if (locToggle(DEBUG_TOGGLE_TIMERS))
  {
    char locText[96];
    snprintf(locText, sizeof(locText), "SELECT(%.2f), MOVE(%.2f), ATTACK(%.2f)", myDebugTimers[0], myDebugTimers[1],
             myDebugTimers[2]);
    locDrawer->DrawText(myPosition, locText, locDebugText);
  }
}

// Without a type every member keeps its value. Without a Seer entry the view range and eye height
// do as well.
void SYP_Unit::ReadTypeValues()
{
  if (!myUnitType)
    return;
  // GetArmor on the unit indexes by Direction, while the type uses its own face values, so each
  // pair is named rather than copied by index.
  myArmor[DIRECTION_FRONT] = (float)myUnitType->GetArmor(SYCO_UnitType::FACE_FRONT);
  myArmor[DIRECTION_LEFT] = (float)myUnitType->GetArmor(SYCO_UnitType::FACE_SIDE_LEFT);
  myArmor[DIRECTION_RIGHT] = (float)myUnitType->GetArmor(SYCO_UnitType::FACE_SIDE_RIGHT);
  myArmor[DIRECTION_BACK] = (float)myUnitType->GetArmor(SYCO_UnitType::FACE_BACK);
  myArmor[DIRECTION_TOP] = (float)myUnitType->GetArmor(SYCO_UnitType::FACE_TOP);
  myArmor[DIRECTION_BOTTOM] = (float)myUnitType->GetArmor(SYCO_UnitType::FACE_BOTTOM);
  myPathType = myUnitType->GetPathType();
  const Zek* locContainable = myUnitType->GetParasite("Containable");
  // Stored one higher than the type's value, so that 0 can mean not containable: a type value of 0
  // becomes 1.
  myContainableType = locContainable ? locContainable->GetMemberValueInt("myContainableType", 2) + 1 : 0;
  if (const Zek* locSeer = myUnitType->GetParasite("Seer"))
  {
    const float locView = locSeer->GetMemberValueFloat("myViewRange", 2);
    const float locPerception = locSeer->GetMemberValueFloat("myPerceptionRange", 2);
    // The larger range wins: a view of 200 with a perception of 250 gives 250.
    myViewRange = locView > locPerception ? locView : locPerception;
    myEyeHeight = locSeer->GetMemberValueFloat("myEyeHeight", 2);
  }
  myIsResidentFlag = myUnitType->GetParasite("Resident") != nullptr;
  myIsLandableFlag = myUnitType->GetParasite("Landable") != nullptr;
  myIsBridgeLayerFlag = myUnitType->GetParasite("BridgeLayer") != nullptr;
}
