// The shooter's visual side: the turret and barrel bones it turns after the
// aims of the unit frames, the fire animation of a shot, the muzzle, and the
// questions of the selection about deviation and line of fire.
#include "syp_shooter.h"

#include "kc_debug.h"
#include "syco_damagemodel.h"
#include "syco_unittype.h"
#include "syp_building.h"
#include "syp_mover.h"
#include "syp_shooterhooks.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_visualrep.h"
#include "zavo_state.h"
#include "zek.h"

#include <cmath>

// Turns the shooter's aim angles into bone matrices, a muzzle rotation and answers about a shot.
// Bone ids are looked up first, by SetAimingChildren for the turret and barrel pair or by
// ReadAimingBones for smooth aiming. UpdateAiming then limits the pitch and poses one of the two
// sets through the table that SYP_ShooterBones::Get returns. The muzzle is computed from the same
// angles and not read back from the bones, so it needs no model. Angles are in radians, and a
// positive pitch points downwards.
SYP_ShooterBones* SYP_ShooterBones::ourInstalled = nullptr;
SYP_ShooterEffects* SYP_ShooterEffects::ourInstalled = nullptr;

namespace
{
  const char* const locRestAnimation = "STFR";

  // Rows (right, up, forward); a row vector times the matrix turns it.
  KC_Matrix33 locAboutY(float h)
  {
    const float c = cosf(h), s = sinf(h);
    // The last row is where forward ends up: heading 0 looks along +Z, and a quarter turn gives
    // (1, 0, 0), along +X.
    return KC_Matrix33(KC_Vector3f(c, 0.0f, -s), KC_Vector3f(0.0f, 1.0f, 0.0f), KC_Vector3f(s, 0.0f, c));
  }

  // A positive angle tips the forward row towards -Y, to (0, -sin p, cos p), so a larger pitch
  // means a lower barrel. The limit in UpdateAiming depends on this sign.
  KC_Matrix33 locAboutX(float p)
  {
    const float c = cosf(p), s = sinf(p);
    return KC_Matrix33(KC_Vector3f(1.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, c, s), KC_Vector3f(0.0f, -s, c));
  }

  // The heading-pitch-bank rotation of the 3D layer.
  KC_Matrix33 locFromAngles(float h, float p, float b)
  {
    const float sh = sinf(h), ch = cosf(h), sp = sinf(p), cp = cosf(p), sb = sinf(b), cb = cosf(b);
    // Equals a bank about Z times locAboutX(p) times locAboutY(h). With zero bank it is the same
    // matrix that GetMuzzleRotation builds.
    return KC_Matrix33(KC_Vector3f(sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh),
                       KC_Vector3f(sp * cb * sh - ch * sb, cp * cb, sp * cb * ch + sh * sb),
                       KC_Vector3f(cp * sh, -sp, cp * ch));
  }
}

// ---- The model's own bones -----------------------------------------------------------------------
// Through the visual representation: without a model no bone is found, the
// base rotation and the rest poses are the identity and nothing is set.

int SYP_ShooterBones::FindBone(SYP_VisualRep& aRep, const char* aName)
{
  // A null or empty name gives -1 without asking the model.
  return aName && *aName ? aRep.FindBone(aName) : -1;
}

KC_Matrix33 SYP_ShooterBones::GetBaseRotation(SYP_VisualRep& aRep)
{
  return aRep.GetBaseRotation();
}

bool SYP_ShooterBones::GetAnimationBoneMatrix(SYP_VisualRep& aRep, const char* anAnimation, int aBone,
                                              KC_Matrix33& anOutRotation, KC_Vector3f& anOutTranslation)
{
  KC_Matrix44 locPose;
  if (!aRep.GetAnimationBoneMatrix(anAnimation, aBone, 0.0f, &locPose))
  {
    anOutRotation = KC_Matrix33::Identity();
    anOutTranslation = KC_Vector3f(0.0f, 0.0f, 0.0f);
    return false;
  }
  // The pose keeps its rotation in the upper left 3x3 and its translation in the fourth row, to
  // match row vectors.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      anOutRotation(r, c) = locPose(r, c);
  anOutTranslation = KC_Vector3f(locPose(3, 0), locPose(3, 1), locPose(3, 2));
  return true;
}

void SYP_ShooterBones::SetBoneMatrix(SYP_VisualRep& aRep, int aBone, const KC_Matrix33& aRotation,
                                     const KC_Vector3f* aTranslation)
{
  aRep.SetBoneMatrix(aBone, aRotation, aTranslation);
}

// The installed table is looked at on each call, so a change takes effect at once. Bone ids
// already stored in a shooter stay as they are and go to whichever table is in use later. Nothing
// here frees the installed table.
SYP_ShooterBones& SYP_ShooterBones::Get()
{
  static SYP_ShooterBones locModelBones;
  return ourInstalled ? *ourInstalled : locModelBones;
}

// ---- Aiming bones ----------------------------------------------------------------------------------

void SYP_Shooter::SetAimingChildren(const char* aHeadingBone, const char* aPitchBone)
{
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (!locRep)
    return;
  SYP_ShooterBones& locBones = SYP_ShooterBones::Get();
  // A name that is not found stores -1, which switches that child off in UpdateAimingChildren. If
  // both names lead to the same bone, the equal ids select the combined turn there.
  myHeadingChild = locBones.FindBone(*locRep, aHeadingBone);
  myPitchChild = locBones.FindBone(*locRep, aPitchBone);
}

bool SYP_Shooter::ReadAimingBones(const Zek* aDefinition)
{
  const Zek* locPitchList = aDefinition->GetMember("myPitchAimingBones", 2);
  const Zek* locHeadingList = aDefinition->GetMember("myHeadingAimingBones", 2);
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (!locPitchList || !locHeadingList)
  {
    KC_ERROR("bones");
    return true;
  }
  if (!locRep)
  {
    KC_ERROR("myHost.GetVisualRep()");
    return true;
  }
  SYP_ShooterBones& locBones = SYP_ShooterBones::Get();
  KC_GrowingArray<int> locPitch(4, 4);
  KC_GrowingArray<int> locHeading(4, 4);
  for (int i = 0; i < locPitchList->GetNumMembers(); ++i)
  {
    const char* locName = locPitchList->GetMember((unsigned)i)->GetValue();
    const int locBone = locBones.FindBone(*locRep, locName);
    // A missing bone is reported and left out, and the shares are later divided by the number of
    // bones found. With one of four names missing, the other three get 1/3, 2/3 and 1, so the last
    // bone still takes the whole angle.
    if (locBone < 0)
      KC_ERROR("Failed to find pitch bone : %s", locName ? locName : "");
    else
      locPitch.Add(locBone);
  }
  for (int i = 0; i < locHeadingList->GetNumMembers(); ++i)
  {
    const char* locName = locHeadingList->GetMember((unsigned)i)->GetValue();
    const int locBone = locBones.FindBone(*locRep, locName);
    if (locBone < 0)
      KC_ERROR("Failed to find heading bone : %s", locName ? locName : "");
    else
      locHeading.Add(locBone);
  }

  // Heading bones first, each with its rising share of the turret heading
  // and, when it also pitches, its share of the pitch; then the bones that
  // only pitch.
  const float locNumPitch = (float)locPitch.Count();
  const float locNumHeading = (float)locHeading.Count();
  auto locPitchShare = [&](int aBone) {
    // The position in the list decides the share, and a bone listed twice takes its first one. An
    // empty list skips the loop, so there is no division by zero.
    for (int j = 0; j < locPitch.Count(); ++j)
      if (locPitch[j] == aBone)
        return (float)(j + 1) / locNumPitch;
    return 0.0f;
  };
  auto locAdd = [&](int aBone, float aPitchShare, float aHeadingShare) {
    AimingBone locRecord;
    locRecord.myBoneId = aBone;
    locRecord.myPitchShare = aPitchShare;
    locRecord.myHeadingShare = aHeadingShare;
    // The rest pose is read once, here, and reused by each UpdateAiming. A failed read still fills
    // the record, with the identity and no translation.
    locBones.GetAnimationBoneMatrix(*locRep, locRestAnimation, aBone, locRecord.myRestRotation,
                                    locRecord.myRestTranslation);
    myAimingBones.Add(locRecord);
  };
  // Example: heading bones 5, 7 and pitch bones 7, 9 give bone 5 heading 0.5 and pitch 0, bone 7
  // heading 1 and pitch 0.5, and bone 9 heading 0 and pitch 1.
  for (int k = 0; k < locHeading.Count(); ++k)
    locAdd(locHeading[k], locPitchShare(locHeading[k]), (float)(k + 1) / locNumHeading);
  for (int j = 0; j < locPitch.Count(); ++j)
  {
    // Skips pitch bones that the heading pass has already recorded with both shares. The scan ends
    // before locAdd appends, so the array does not grow while it is being walked.
    bool locRecorded = false;
    for (const AimingBone& locRecord : myAimingBones)
      locRecorded = locRecorded || locRecord.myBoneId == locPitch[j];
    if (!locRecorded)
      locAdd(locPitch[j], (float)(j + 1) / locNumPitch, 0.0f);
  }
  return true;
}

// Changes myBarrelPitch itself, so GetBarrelPitch and GetMuzzleRotation give the limited value
// afterwards. The limit comes before the test for a model and therefore also holds for a unit
// without one.
void SYP_Shooter::UpdateAiming()
{
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  const SYCO_UnitType* locType = myUnit->GetUnitType();
  // Category 3 keeps its pitch unlimited; a unit without a type is limited like the others.
  const bool locCopterFlag = locType && locType->GetUnitCategory() == 3;
  if (!locCopterFlag)
  {
    // The barrel never dips below the lowest pitch the model shows; with a
    // target that limit follows the body's own pitch.
    const float locLimit = myMinVisualCannonPitch + (myHasTargetFlag && locRep ? locRep->GetPitch() : 0.0f);
    // Pitch grows downwards, so this is an upper bound. With a minimum of 0.1, a body pitch of 0.2
    // and a target, the limit is 0.3: a pitch of 0.5 becomes 0.3, while a raised barrel at -0.4 is
    // left alone.
    if (locLimit < myBarrelPitch)
      myBarrelPitch = locLimit;
  }
  if (!locRep)
    return;
  SYP_ShooterBones& locBones = SYP_ShooterBones::Get();
  if (myUseSmoothAimingFlag)
  {
    for (const AimingBone& locRecord : myAimingBones)
    {
      KC_Matrix33 locRotation = locRecord.myRestRotation;
      if (locRecord.myPitchShare != 0.0f)
        locRotation = locAboutX(myBarrelPitch * locRecord.myPitchShare) * locRotation;
      if (locRecord.myHeadingShare != 0.0f)
        locRotation =
          locAboutY(myUnit->GetHeading() + myTurretHeading * locRecord.myHeadingShare) * locRotation;
      if (locRecord.myBoneId == -1)
      {
        KC_ERROR("Bone id not found");
        continue;
      }
      locBones.SetBoneMatrix(*locRep, locRecord.myBoneId, locRotation, &locRecord.myRestTranslation);
    }
    // Smooth aiming replaces the turret and barrel pair, whose ids are not used on this path.
    return;
  }
  UpdateAimingChildren(*locRep);
}

void SYP_Shooter::UpdateAimingChildren(SYP_VisualRep& aRep)
{
  SYP_ShooterBones& locBones = SYP_ShooterBones::Get();
  const KC_Matrix33 locBase = locBones.GetBaseRotation(aRep);
  // The turret turns within the model's base rotation, so on a tilted body it turns about the
  // body's own up axis.
  const KC_Matrix33 locHeadingTurned = locAboutY(myTurretHeading) * locBase;
  // One bone serves as both turret and barrel and takes both turns in a single matrix, since a
  // second SetBoneMatrix would overwrite the first. Only this path adds myPitchOffset. Two ids of
  // -1 also end here and set nothing.
  if (myHeadingChild == myPitchChild)
  {
    if (myHeadingChild != -1)
      locBones.SetBoneMatrix(aRep, myHeadingChild, locAboutX(myBarrelPitch + myPitchOffset) * locHeadingTurned,
                             nullptr);
    return;
  }
  if (myHeadingChild != -1)
    locBones.SetBoneMatrix(aRep, myHeadingChild, locHeadingTurned, nullptr);
  if (myPitchChild == -1)
    return;
  if (!myHasTargetFlag)
  {
    // Without a target the pitch is relative to the body: at turret heading 0, a base pitched by
    // 0.2 and a barrel at 0.3 give 0.5 in all.
    locBones.SetBoneMatrix(aRep, myPitchChild, locAboutX(myBarrelPitch) * locHeadingTurned, nullptr);
    return;
  }
  // On a target the barrel takes the turned heading and bank with the
  // frame's pitch exactly.
  const KC_Matrix33& r = locHeadingTurned;
  // Reads heading and bank back out of the rows that locFromAngles would build; the cosine of the
  // pitch cancels in both quotients while it is positive. The body's pitch is dropped, so a base
  // pitched by 0.2 with the barrel at 0.3 gives 0.3.
  const float locHeading = atan2f(r(2, 0), r(2, 2));
  const float locBank = atan2f(r(0, 1), r(1, 1));
  locBones.SetBoneMatrix(aRep, myPitchChild, locFromAngles(locHeading, myBarrelPitch, locBank), nullptr);
}

void SYP_Shooter::PlayFireAnimation(bool aStraightFlag)
{
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (!locRep)
  {
    KC_ERROR("vr");
    return;
  }
  // The unit's mover chooses the animation afresh in its next frame (no
  // state transition played, so the unit's transition flag stays).
  if (aStraightFlag)
    myUnit->SetAnimationDirtyFlag(true);
  // An animation table picks the fire animation for the new motion mode.
  if (myUnit->GetAnimationTable())
  {
    // With a table, none of the shooter's own animation names are used.
    locRep->RefreshAnimation();
    return;
  }
  const ZAVO_State* locState = myUnit->GetCurrentState();
  // A unit without a current state counts as standing.
  const bool locCrouchedFlag = locState && locState->GetAnimationState() == ZAVO_State::ANIMATION_CROUCH;
  if (myUseMovementSpecificFireAnimationFlag)
  {
    const SYP_Mover* locMover = myUnit->GetMover();
    // Movement goes before posture: a crouched unit on the move still gets the moving animation. A
    // unit without a mover is treated as standing still.
    if (locMover && locMover->IsMoving())
      locRep->SetAnimation(myMovingFireAnimation);
    else
      locRep->SetAnimation(locCrouchedFlag ? myCrouchedStandingFireAnimation : myStandingFireAnimation);
    return;
  }
  locRep->SetAnimation(myFireAnimation);
  if (locCrouchedFlag)
    locRep->SetAnimation(myCrouchFireAnimation);
}

// ---- Muzzle, deviation and line of fire --------------------------------------------------------------

const KC_Matrix33& SYP_Shooter::GetMuzzleRotation() const
{
  // Shared by all shooters: the next call on any of them overwrites what an earlier reference
  // shows.
  static KC_Matrix33 locMuzzle;
  // Only the unit's heading enters here; the body's pitch and bank do not.
  const float a = myUnit->GetHeading() + myTurretHeading;
  const float p = myBarrelPitch;
  const float sa = sinf(a), ca = cosf(a), sp = sinf(p), cp = cosf(p);
  locMuzzle = KC_Matrix33(KC_Vector3f(ca, 0.0f, -sa), KC_Vector3f(sa * sp, cp, ca * sp),
                          KC_Vector3f(sa * cp, -sp, ca * cp));
  return locMuzzle;
}

float SYP_Shooter::GetHitDeviation(const KC_Vector3f& aTarget, SYCO_DamageModel* anAccuracyModel) const
{
  float locRatio = 0.0f;
  if (const SYP_Mover* locMover = myUnit->GetMover())
  {
    const float locTop = myUnit->GetEffectiveSpeed();
    // With a top speed below 0.1 the ratio stays 0, as for a unit at rest, which avoids dividing
    // by zero. Otherwise a speed of 5 with a top speed of 10 gives 0.5.
    if (!(locTop < 0.1f))
      locRatio = locMover->GetSpeed() / locTop;
  }
  float locMovement = 1.0f;
  float locPosition = 1.0f;
  if (anAccuracyModel)
  {
    // Experience scales the movement penalty only, not the one for height. Multipliers of 1.5 and
    // 2 with an accuracy of 0.02 give a deviation of 0.06.
    locMovement = ScaleMovementPenalty(anAccuracyModel->GetAccuracyMultiplier(locRatio));
    locPosition = anAccuracyModel->GetHighGroundMultiplier(GetFirePosition(), aTarget);
  }
  return locPosition * locMovement * GetAccuracy();
}

bool SYP_Shooter::HasLineOfFire(SYP_Unit* aTarget) const
{
  if (!aTarget)
    return false;
  const KC_Vector3f locFrom = GetFirePosition();
  const KC_Vector3f locTo = aTarget->GetWorldCollisionCenter();
  SYP_Building* locBuilding = myUnit->IsResident() ? myUnit->GetBuilding() : nullptr;
  // The line starts at the shooter and ends at the target's centre, so their own volumes could
  // block it. Each exclusion set here must be taken back below; a return added in between would
  // leave units out of later tests.
  aTarget->PushExclusion(true);
  myUnit->PushExclusion(true);
  if (locBuilding)
    locBuilding->PushExclusion(true);
  SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer;
  // Without a unit container nothing can be hit, and the line counts as free.
  const bool locHitFlag = locUnits && locUnits->TestLine(locFrom, locTo, SYP_UnitContainer::QUERY_LINE_OF_FIRE, myUnit);
  if (locBuilding)
    locBuilding->PushExclusion(false);
  myUnit->PushExclusion(false);
  aTarget->PushExclusion(false);
  return !locHitFlag;
}
