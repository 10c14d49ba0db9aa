/*
 * Keeps the camera settings and the growing aim penalty of a unit's direct fire mode. Create runs
 * Init once, which reads the camera type, the accuracy model and the camera settings. After that,
 * AddShotPenalty raises the penalty and Update lets it sink again, both staying within the model's
 * limits.
 */
#include "zavp_directfiremodeparasite.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "zek.h"

#include <cstring>

namespace
{
  // A member of the record, or the default when it is not there.
  float locRead(const Zek* aRecord, const char* aName, float aDefault)
  {
    // The member is looked up first because a stored 0 must win over the default; the value alone
    // could not tell the two apart.
    return aRecord && aRecord->GetMember(aName, 2) ? aRecord->GetMemberValueFloat(aName, 2) : aDefault;
  }
}

ZAVP_DirectFireModeParasite* ZAVP_DirectFireModeParasite::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  if (!aDefinition)
    return nullptr;
  ZAVP_DirectFireModeParasite* locParasite = new ZAVP_DirectFireModeParasite(aHost);
  locParasite->Init(aDefinition);
  return locParasite;
}

void ZAVP_DirectFireModeParasite::Init(const Zek* aDefinition)
{
  // A missing or unknown type is logged but does not fail Init; the camera type then keeps the
  // value it had.
  const char* locType = aDefinition->GetMemberValue("myDFM_Type", 2);
  if (locType && strcmp(locType, "DFM_CAM_TYPE_A") == 0)
    myCameraType = CAMERA_A;
  else if (locType && strcmp(locType, "DFM_CAM_TYPE_B") == 0)
    myCameraType = CAMERA_B;
  else if (locType && strcmp(locType, "DFM_CAM_TYPE_C") == 0)
    myCameraType = CAMERA_C;
  else
    KC_ERROR("ZAVP_DirectFireModeParasite::Init Unknown cameramode");

  const Zek* a = aDefinition->GetMember("myAccuracyModel", 2);
  AccuracyModel& m = myAccuracyModel;
  // Each default is the value the model already holds, so a definition may override single members
  // or leave out the whole record.
  m.myMinPenalty = locRead(a, "myMinPenalty", m.myMinPenalty);
  m.myMaxPenalty = locRead(a, "myMaxPenalty", m.myMaxPenalty);
  m.myPenaltyRate = locRead(a, "myPenaltyRate", m.myPenaltyRate);
  m.myPenaltyCooldownRate = locRead(a, "myPenaltyCooldownRate", m.myPenaltyCooldownRate);

  const Zek* c = aDefinition->GetMember("myCameraSettings", 2);
  CameraSettings& s = myCameraSettings;
  // The camera settings fall back to 0 instead, also when the whole record is missing.
  s.myZoomedInAccelerationTime = locRead(c, "myZoomedInAccelerationTime", 0.0f);
  s.myZoomedOutAccelerationTime = locRead(c, "myZoomedOutAccelerationTime", 0.0f);
  s.myZoomedInDecayTime = locRead(c, "myZoomedInDecayTime", 0.0f);
  s.myZoomedOutDecayTime = locRead(c, "myZoomedOutDecayTime", 0.0f);
  s.myCameraAngle = locRead(c, "myCameraAngle", 0.0f);
  s.myCameraDistance = locRead(c, "myCameraDistance", 0.0f);
  s.myCameraAngleModifier = locRead(c, "myCameraAngleModifier", 0.0f);
  s.myZoomedInRotationSpeed = locRead(c, "myZoomedInRotationSpeed", 0.0f);
  s.myZoomedOutRotationSpeed = locRead(c, "myZoomedOutRotationSpeed", 0.0f);
  s.myZoomedInLerpSpeed = locRead(c, "myZoomedInLerpSpeed", 0.0f);
  s.myZoomedOutLerpSpeed = locRead(c, "myZoomedOutLerpSpeed", 0.0f);
  s.myMinimumSurfaceClearance = locRead(c, "myMinimumSurfaceClearance", 0.0f);
  s.myZoomedInFov = locRead(c, "myZoomedInFov", 0.0f);
  s.myZoomedOutFov = locRead(c, "myZoomedOutFov", 0.0f);
  s.myFovLerpSpeed = locRead(c, "myFovLerpSpeed", 0.0f);
  // Read as a float and cut to a whole number, so 3.9 becomes 3.
  s.myZoomSteps = (int)locRead(c, "myZoomSteps", 0.0f);
  s.myPitchDownLimit = locRead(c, "myPitchDownLimit", 0.0f);
  s.myPitchUpLimit = locRead(c, "myPitchUpLimit", 0.0f);
  s.myZoomedInMouseSensitivity = locRead(c, "myZoomedInMouseSensitivity", 0.0f);
  s.myZoomedOutMouseSensitivity = locRead(c, "myZoomedOutMouseSensitivity", 0.0f);
  s.myZoomedInKeySensitivity = locRead(c, "myZoomedInKeySensitivity", 0.0f);
  s.myZoomedOutKeySensitivity = locRead(c, "myZoomedOutKeySensitivity", 0.0f);
  // Must follow the reading of the accuracy model, so that the penalty starts at the final
  // minimum.
  myCurrentPenalty = m.myMinPenalty;
}

bool ZAVP_DirectFireModeParasite::Update()
{
  const AccuracyModel& m = myAccuracyModel;
  // The check on the cooldown rate also guards the division below; with a rate of 0 the penalty
  // does not sink.
  if (myCurrentPenalty > m.myMinPenalty && m.myPenaltyCooldownRate > 0.0f)
  {
    // The cooldown rate works as the seconds needed to lose the full maximum: with a maximum of 10
    // and a rate of 2, a frame of 0.1 seconds takes off 0.5. The clamp stops a long frame from
    // going below the minimum.
    myCurrentPenalty -= m.myMaxPenalty / m.myPenaltyCooldownRate * KI_Time::ourElapsedTime;
    if (myCurrentPenalty < m.myMinPenalty)
      myCurrentPenalty = m.myMinPenalty;
  }
  return true;
}

void ZAVP_DirectFireModeParasite::AddShotPenalty()
{
  // A fixed step per shot, cut at the maximum: 8 plus a step of 3 gives 10 when the maximum is 10.
  myCurrentPenalty += myAccuracyModel.myPenaltyRate;
  if (myCurrentPenalty > myAccuracyModel.myMaxPenalty)
    myCurrentPenalty = myAccuracyModel.myMaxPenalty;
}
