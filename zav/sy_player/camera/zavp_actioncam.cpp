/*
 * Loads the weights and physics settings of an automatic camera, switches it on and off through
 * the script camera, and scores units as things to look at. CreateForManager builds the object,
 * whose constructor publishes it as the shared instance, and Init then fills the settings from a
 * setup file. Two console commands reach the object through that instance and call Activate or
 * Deactivate. RateUnit draws only on the unit priorities, so its scores stay 0 until a setup has
 * been read.
 */
#include "zavp_actioncam.h"

#include "kc_debug.h"
#include "kr_console.h"
#include "sy3d_console.h"
#include "syco_unittype.h"
#include "syp_multipleshooter.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_scriptcamera.h"
#include "zek.h"

#include <algorithm>
#include <cstring>

// The most recently constructed camera, or null. It does not own the object.
ZAVP_ActionCam* ZAVP_ActionCam::ourInstance = nullptr;

namespace
{
  float locFloat(const Zek* aRecord, const char* aName)
  {
    return aRecord->GetMemberValueFloat(aName, 2);
  }

  // Empties the reply buffer and reports success even when no action camera exists, in which case
  // the command does nothing.
  bool locActivate(char* aBuffer)
  {
    aBuffer[0] = 0;
    if (ZAVP_ActionCam* locCamera = ZAVP_ActionCam::GetInstance())
      locCamera->Activate();
    return true;
  }

  bool locDeactivate(char* aBuffer)
  {
    aBuffer[0] = 0;
    if (ZAVP_ActionCam* locCamera = ZAVP_ActionCam::GetInstance())
      locCamera->Deactivate();
    return true;
  }
}

ZAVP_ActionCam::ZAVP_ActionCam()
  : myNewCamDistanceBonus(0), myTargetViewedBeforeBonus(0), myTargetVievedBeforeHalftime(0), myActiveFlag(false),
    myConsoleRegisteredFlag(false)
{
  // All weights start at 0, so a camera whose setup fails to load rates every unit 0 instead of
  // reading undefined values.
  memset(static_cast<void*>(&myUnitPriorities), 0, sizeof(myUnitPriorities));
  memset(static_cast<void*>(&myAttackPriorities), 0, sizeof(myAttackPriorities));
  memset(static_cast<void*>(&myCameraSettings), 0, sizeof(myCameraSettings));
  ourInstance = this;
}

ZAVP_ActionCam::~ZAVP_ActionCam()
{
  // The console would otherwise keep pointers to commands of a camera that is gone. The flag
  // limits this to an object that registered them itself.
  if (myConsoleRegisteredFlag)
  {
    SY3D_Console::Remove("ActionCamActivate");
    SY3D_Console::Remove("ActionCamDeactivate");
  }
  // A camera built later may have taken over the instance, and that one must stay reachable.
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Returns a usable object even if Init fails. The caller owns it and hands it back to
// DestroyForManager.
void* ZAVP_ActionCam::CreateForManager(const Zek* aRecord)
{
  ZAVP_ActionCam* locCamera = new ZAVP_ActionCam();
  if (!locCamera->Init(aRecord))
    KC_DEBUG("ZAVP_ActionCam: no action camera setup, the priorities stay 0");
  return locCamera;
}

void ZAVP_ActionCam::DestroyForManager(void* anActionCamera)
{
  // The void pointer carries no type, so it must be one that came from CreateForManager. Null is
  // harmless to delete.
  delete static_cast<ZAVP_ActionCam*>(anActionCamera);
}

void ZAVP_ActionCam::ReadUnitPriorities(const Zek* r)
{
  UnitPriorities& p = myUnitPriorities;
  p.myCloseUnitsBonus = locFloat(r, "myCloseUnitsBonus");
  p.myCloseUnitsRange = locFloat(r, "myCloseUnitsRange");
  p.myLowHealthBonus = locFloat(r, "myLowHealthBonus");
  p.myMaxLowHealth = locFloat(r, "myMaxLowHealth");
  p.myTargetedByEnemyBonus = locFloat(r, "myTargetedByEnemyBonus");
  p.myMaxTargetedCount = r->GetMemberValueInt("myMaxTargetedCount", 2);
  p.myTargettingEnemyBonus = locFloat(r, "myTargettingEnemyBonus");
  p.myMovingBonus = locFloat(r, "myMovingBonus");
  p.myMovingBonusMaxSpeed = locFloat(r, "myMovingBonusMaxSpeed");
  p.myTypeNotSeenBeforeBonus = locFloat(r, "myTypeNotSeenBeforeBonus");
  p.myPlayerHighScoreBonus = locFloat(r, "myPlayerHighScoreBonus");
  p.myCloseToEnemyCPBonus = locFloat(r, "myCloseToEnemyCPBonus");
  p.myMaxCloseToEnemyCPRange = locFloat(r, "myMaxCloseToEnemyCPRange");
  p.myCloseIncommingTABonus = locFloat(r, "myCloseIncommingTABonus");
  p.myCloseIncommingArtyBonus = locFloat(r, "myCloseIncommingArtyBonus");
  p.myMaxIncommingArtyRange = locFloat(r, "myMaxIncommingArtyRange");
  p.myTargetedByPreviousBonus = locFloat(r, "myTargetedByPreviousBonus");
  p.myTargettingPreviousBonus = locFloat(r, "myTargettingPreviousBonus");
  // These bonuses are set to 0 and not read from the record, so entries for them in a setup have
  // no effect.
  for (float& locBonus : p.myCombinedTypeBonus)
    locBonus = 0.0f;
  p.myUnitTypeSeenRecentlyBonus = locFloat(r, "myUnitTypeSeenRecentlyBonus");
  p.myUnitSeenRecentlyHalftime = locFloat(r, "myUnitSeenRecentlyHalftime");
  p.myUnitJustDiedBonus = locFloat(r, "myUnitJustDiedBonus");
  p.myUnitJustDiedTime = locFloat(r, "myUnitJustDiedTime");
}

void ZAVP_ActionCam::ReadAttackPriorities(const Zek* r)
{
  AttackPriorities& p = myAttackPriorities;
  p.myCloseUnitsBonus = locFloat(r, "myCloseUnitsBonus");
  p.myTypeNotSeenBeforeBonus = locFloat(r, "myTypeNotSeenBeforeBonus");
  p.myPlayerHighScoreBonus = locFloat(r, "myPlayerHighScoreBonus");
  for (float& locValue : p.myFurther)
    locValue = 0.0f;
  p.myTATypeSeenRecentlyBonus = locFloat(r, "myTATypeSeenRecentlyBonus");
  p.myTASeenRecentlyHalftime = locFloat(r, "myTASeenRecentlyHalftime");
  p.myTimeToImpactBonus = locFloat(r, "myTimeToImpactBonus");
}

void ZAVP_ActionCam::ReadGlobalParams(const Zek* r)
{
  // Takes a copy of the script camera's settings as the base, so the overrides below change only
  // this camera. Without a script camera the present values stay as the base.
  if (const ZAVP_ScriptCamera* locScript = ZAVP_ScriptCamera::GetInstance())
    myCameraSettings = locScript->mySettings;
  if (const Zek* d = r->GetMember("myDefaultPhysics", 2))
  {
    // Pairs names in the setup with fields, because they are not always equal: myPosDrag fills
    // myPositionalDrag.
    const struct
    {
      const char* myName;
      float* myValue;
    } locPhysics[] = {
      {"myMaxSpeed", &myCameraSettings.myMaxSpeed},
      {"myMaxAcceleration", &myCameraSettings.myMaxAcceleration},
      {"myAngularElasticity", &myCameraSettings.myAngularElasticity},
      {"myAngularDrag", &myCameraSettings.myAngularDrag},
      {"myZoomElasticity", &myCameraSettings.myZoomElasticity},
      {"myZoomDrag", &myCameraSettings.myZoomDrag},
      {"myPosElasticity", &myCameraSettings.myPositionalElasticity},
      {"myPosDrag", &myCameraSettings.myPositionalDrag},
    };
    for (const auto& locEntry : locPhysics)
    {
      const float locValue = locFloat(d, locEntry.myName);
      // Only values above 0 override the base. A myMaxSpeed of 0 therefore keeps the inherited
      // speed and cannot be used to stop the camera.
      if (locValue > 0.0f)
        *locEntry.myValue = locValue;
    }
  }
  myNewCamDistanceBonus = locFloat(r, "myNewCamDistanceBonus");
  myTargetViewedBeforeBonus = locFloat(r, "myTargetViewedBeforeBonus");
  myTargetVievedBeforeHalftime = locFloat(r, "myTargetVievedBeforeHalftime");
}

bool ZAVP_ActionCam::Init(const Zek* aRecord)
{
  // Registered before the file is opened, so the commands exist even when loading fails. The flag
  // keeps a second Init from adding them twice.
  if (!myConsoleRegisteredFlag)
  {
    SY3D_Console::AddCommand("ActionCamActivate", locActivate, 0, nullptr);
    SY3D_Console::AddCommand("ActionCamDeactivate", locDeactivate, 0, nullptr);
    myConsoleRegisteredFlag = true;
  }
  const char* locFileName = nullptr;
  // The file name is the myActionCamSetup member if there is one, otherwise the value of the
  // record itself.
  if (aRecord)
    locFileName = aRecord->GetMember("myActionCamSetup", 2) ? aRecord->GetMemberValue("myActionCamSetup", 2)
                                                            : aRecord->GetValue();
  Zek* locFile = locFileName && locFileName[0] ? Zek::Create(locFileName, false) : nullptr;
  if (!locFile)
  {
    KC_ERROR("ZAVP_ActionCam::Init: could not load the action camera setup %s", locFileName ? locFileName : "");
    return false;
  }
  const int locCount = locFile->GetNumMembers();
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locMember = locFile->GetMember(unsigned(i));
    if (!locMember)
      continue;
    // Blocks are recognised by type, in any order, and others are skipped. If a type occurs twice,
    // values from the later block win.
    if (locMember->IsType("UnitPriorities"))
      ReadUnitPriorities(locMember);
    else if (locMember->IsType("TAPriorities"))
      ReadAttackPriorities(locMember);
    else if (locMember->IsType("GlobalParams"))
      ReadGlobalParams(locMember);
  }
  // The numbers have been copied into the members by now, so the file can go.
  delete locFile;
  return true;
}

void ZAVP_ActionCam::Activate()
{
  ZAVP_ScriptCamera* locScript = ZAVP_ScriptCamera::GetInstance();
  if (!locScript)
    return;
  // The flag is set only after the script camera has been taken, so without one the state does not
  // change. Deactivate, in contrast, clears it in any case.
  locScript->Grab(false, true, false, true);
  myActiveFlag = true;
}

void ZAVP_ActionCam::Deactivate()
{
  if (ZAVP_ScriptCamera* locScript = ZAVP_ScriptCamera::GetInstance())
    locScript->Release();
  myActiveFlag = false;
}

// Adds up independent bonuses, so a higher score means a more interesting unit. Candidates without
// a unit or with a kind above the limit score 0.
float ZAVP_ActionCam::RateUnit(const Candidate& aCandidate) const
{
  if (aCandidate.myKind > MAX_CANDIDATE_KIND || !aCandidate.myUnit)
    return 0.0f;
  const SYP_Unit* locUnit = aCandidate.myUnit;
  const UnitPriorities& p = myUnitPriorities;
  const KC_Vector3f locPosition = locUnit->GetPositionCopy();
  float locScore = 0.0f;
  if (const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer)
  {
    KC_GrowingArray<SYP_Unit*> locNear(16, 16);
    // Each unit found counts in full: 5 units with a bonus of 2 add 10.
    locUnits->GetUnitsInRadius(locPosition.x, locPosition.z, p.myCloseUnitsRange, locNear);
    locScore += float(locNear.Count()) * p.myCloseUnitsBonus;
  }
  const SYCO_UnitType* locType = locUnit->GetUnitType();
  // Both values are divisors below, so each has to be above 0.
  if (locType && locType->GetHealth() > 0 && p.myMaxLowHealth > 0.0f)
  {
    // The bonus grows as health falls under the threshold. With threshold 0.5, bonus 10 and 20 of
    // 100 health, the ratio is 0.2 and (0.5 - 0.2) / 0.5 * 10 adds 6. At the threshold or above it
    // adds nothing.
    const float locRatio = float(locUnit->GetHealth()) / float(locType->GetHealth());
    if (locRatio < p.myMaxLowHealth)
      locScore += (p.myMaxLowHealth - locRatio) / p.myMaxLowHealth * p.myLowHealthBonus;
  }
  if (locUnit->GetShooter() && locUnit->GetShooter()->HasTarget())
    locScore += p.myTargettingEnemyBonus;
  // Speed counts up to a cap, so very fast units do not drown out the other bonuses: with bonus
  // 0.5 and cap 20, a speed of 35 adds 10.
  locScore += p.myMovingBonus * std::min(locUnit->GetSpeed(), p.myMovingBonusMaxSpeed);
  return locScore;
}
