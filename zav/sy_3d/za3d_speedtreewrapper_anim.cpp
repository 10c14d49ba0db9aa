// Tree animation: squash by blasts, the scripted fall curve with its landing
// bounce and fade-out, push-over and bird effects, and the wind bend with the
// spring-back after a shockwave.
#include "za3d_speedtreewrapper.h"

#include "kc_misc.h"

#include <cmath>

namespace
{
  const float locPi = 3.14159265f;

  float locClamp01(float aValue) { return aValue < 0.0f ? 0.0f : aValue > 1.0f ? 1.0f : aValue; }

  // Height is left out, so a camera high above a tree still counts as near to it.
  float locHorizontalDistance(const KC_Vector3f& anA, const KC_Vector3f& aB)
  {
    const float locDx = anA.x - aB.x, locDz = anA.z - aB.z;
    return std::sqrt(locDx * locDx + locDz * locDz);
  }
}

// Builds the fully fallen pose once; the blend then plays from the identity to that pose over
// aDuration, so Rotate needs no trigonometry of its own.
void ZA3D_SpeedTreeFallRotation::Init(const KC_Vector3f& anAxis, float anEndAngle, float aDuration)
{
  // Rodrigues' rotation about the unit axis, written for row vectors.
  KC_Vector3f locAxis = anAxis;
  const float locLength = locAxis.Length();
  // A zero axis cannot be normalised and would leave a matrix that is no rotation, so the x axis
  // stands in for it.
  if (locLength > 0.0f)
    locAxis /= locLength;
  else
    locAxis.Set(1.0f, 0.0f, 0.0f);
  const float c = std::cos(anEndAngle), s = std::sin(anEndAngle), t = 1.0f - c;
  const float x = locAxis.x, y = locAxis.y, z = locAxis.z;
  // For row vectors: with the axis (1, 0, 0) and an angle of 90 degrees the second row becomes (0,
  // 0, 1, 0), so the upright y axis ends up along +z.
  const KC_Matrix44 locFallen(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0.0f,
                              t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0.0f,
                              t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0.0f,
                              0.0f, 0.0f, 0.0f, 1.0f);
  myEndAngle = anEndAngle;
  myBlend.InitMatrices(KC_Matrix44::Identity(), locFallen, aDuration, 0.0f);
}

// A time before the start counts as 0, so a fall whose start time still lies ahead shows the
// standing pose. UpdateFall takes a true result as the end of the fall.
bool ZA3D_SpeedTreeFallRotation::Rotate(KC_Matrix44& aMatrix, float aTime) const
{
  return myBlend.Evaluate(aMatrix, aTime > 0.0f ? aTime : 0.0f);
}

// Starts the fall over even if one is running. aStartTime must be on the clock of the shared
// myTime, since UpdateFall subtracts the two. The same duration goes to the blend and to
// myPushTotalTime, because UpdateFall turns a share of the fall into blend time with it.
void ZA3D_SpeedTreeObject::StartFall(const KC_Vector3f& anAxis, float anEndAngle, float aStartTime, float aDuration)
{
  delete myFallRotation;
  myFallRotation = new ZA3D_SpeedTreeFallRotation;
  myFallRotation->Init(anAxis, anEndAngle, aDuration);
  myPushStartTime = aStartTime;
  myPushTotalTime = aDuration;
}

// Gives the share of the fall reached, 0 standing and 1 lying. The tree hits the ground at 80% of
// the duration and the last 20% belong to the bounce. With a duration of 5, an elapsed time of 2
// gives x = 0.5 and a value of 0.0625, while 4.5 gives 1 - 0.06 = 0.94, the top of the bounce.
float ZA3D_SpeedTreeObject::ComputeFallValue(float anElapsed, float aDuration)
{
  // A duration of 0 counts as already over, which also avoids the division. The share is not
  // limited upwards: past the end it exceeds 1.
  const float B = aDuration != 0.0f ? std::fmax(0.0f, anElapsed / aDuration) : 1.0f;
  // A parameter of 1 or less skips the shaping.
  if (aDuration <= 1.0f)
    return B;
  // Runs from 0 to 1 over the last fifth of the duration and is 0 before it, so the bounce term
  // below vanishes until the landing.
  const float C = locClamp01(locClamp01(B - 0.8f) * 5.0f);
  const float x = B * 1.25f;
  float locValue;
  if (x < 0.12f)
  {
    // A short tremble before the fall.
    const float e = 8.333334f * std::fmax(x, 0.0f);
    // e goes from 0 to 1 while x goes from 0 to 0.12, so the sine starts and ends at 0 and the
    // tremble joins the power curve without a visible jump.
    locValue = 0.02f * std::sin((2.0f * e - e * e) * locPi);
  }
  else if (x > 1.0f)
    locValue = 1.0f;
  else
    locValue = x * x * x * x;
  // A bounce at the landing.
  locValue -= 0.06f * std::sin(C * locPi);
  // At the moment of landing C is 0 and the value is a full 1, which UpdateFall would take for a
  // finished fall. Taking off 0.01 holds it back until the bounce has played; with C at 1 the
  // value may reach 1.
  if (locValue >= 1.0f && C < 0.5f)
    locValue -= 0.01f;
  return locValue;
}

// Events go to the host, and without a host they are dropped.
void ZA3D_SpeedTreeObject::ApplyEvent(int anEvent)
{
  ZA3D_ISpeedTreeHost* locHost = ZA3D_SpeedTreeShared::Get().myHost;
  if (locHost)
    locHost->ApplyTreeEvent(*this, anEvent);
}

// Returns null, with nothing allocated or registered, if there is no host, no name or no effect
// created. Otherwise the rep is already fading out over aFadeTime when it is returned.
SY3D_Rep* ZA3D_SpeedTreeObject::SpawnEffect(const char* aName, const KC_Vector3f& aPosition,
                                            const KC_Vector3f& aDirection, float aFadeTime, int aSlot)
{
  ZA3D_ISpeedTreeHost* locHost = ZA3D_SpeedTreeShared::Get().myHost;
  if (!locHost || !aName || !aName[0])
    return nullptr;
  SY3D_Rep* locRep = locHost->CreateEffect(aName, aPosition, aDirection);
  if (!locRep)
    return nullptr;
  if (!myEffectReps)
    myEffectReps = new ZA3D_SpeedTreeEffectReps;
  locHost->FadeOutRep(locRep, aFadeTime, true);
  // This test must come before the slot is filled: the tree is registered with the host when its
  // first rep arrives, and a filled slot would make the set look non-empty.
  if (myEffectReps->IsEmpty())
    locHost->AddTreeWithEffectReps(this);
  // Whatever the slot held is overwritten, so callers check HasEffectRep for it first.
  myEffectReps->myReps[aSlot] = locRep;
  return locRep;
}

bool ZA3D_SpeedTreeObject::UpdateSquash(KC_Matrix44& aMatrix)
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // The tree rises again by 0.677 per unit of frame time until it has its full height; from 0.05
  // that takes about 1.4 units. The sources below can only press it lower.
  float l = std::fmin(1.0f, locShared.myFrameTime * 0.677f + mySquash);
  if (myWorldCell && myTemplateData)
  {
    for (ZA3D_ISpeedTreeForceSource* locSource : myWorldCell->myPushSources)
    {
      if ((locSource->GetCurrentPosition() - myPosition).Length() > myTemplateData->myRadius + locSource->GetRadius())
        continue;
      // The strongest squash wins rather than the sum, and below 0.05 the tree is flat enough to
      // stop looking.
      l = std::fmin(l, locSource->GetSquash(*this));
      if (l < 0.05f)
        break;
    }
  }
  // Scaling row 1 shortens the tree along its own up axis, since this matrix is applied before
  // myTransform.
  for (int c = 0; c < 4; ++c)
    aMatrix(1, c) *= l;
  mySquash = l;
  return true;
}

// Plays one step of the running fall into aMatrix, spawns the landing effect and, at the end,
// bakes the fallen pose into myTransform. myFallRotation must be set on entry and may be gone on
// return.
void ZA3D_SpeedTreeObject::UpdateFall(KC_Matrix44& aMatrix)
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  const float locElapsed = locShared.myTime - myPushStartTime;
  const float D = myPushTotalTime;
  const float locAfter = std::fmax(0.0f, locElapsed - D);
  float locValue = ComputeFallValue(locElapsed, D);
  // Kept apart because locValue may be replaced below to hold or end the blend, while the landing
  // effect must follow the curve itself.
  const float locFallValue = locValue;
  if (locValue >= 0.999f)
  {
    // Holding the value at 0.999 keeps the blend just short of its end, so this tree stays on its
    // fall rotation.
    if (myFlags & ZA3D_TREEFLAG_NO_WIND)
      locValue = 0.999f;
    else if (myFlags & ZA3D_TREEFLAG_FADE_AFTER_FALL)
    {
      // The fallen tree fades out over 3 seconds.
      const float w = locAfter / 3.0f;
      // The blend is held until the fade is over, then 1.01 pushes it past its end. Half-way, 1.5
      // seconds after the fall, w is 0.5, the value 0.999 and myFade 0.5.
      locValue = w < 1.0f ? 0.999f : 1.01f;
      myFade = 1.0f - locClamp01(w);
    }
  }
  // The curve's value is the share of the fall: the blend plays it as the
  // time D * value of its D seconds.
  KC_Matrix44 locRotation;
  const bool locFinished = myFallRotation->Rotate(locRotation, D * locValue);
  const KC_Matrix44 locUnrotated = aMatrix;
  aMatrix = aMatrix * locRotation;

  if (locFallValue > 0.95f && !(myFlags & ZA3D_TREEFLAG_FALL_EFFECT_SPAWNED) && !HasEffectRep(ZA3D_TREEREP_FALL) &&
      myTemplateData && myTemplateData->myPushOverModel.GetLength() > 0)
  {
    if (!myEffectReps)
      myEffectReps = new ZA3D_SpeedTreeEffectReps;
    // TryStartPushOver stored this point when the blast hit; a set created just above has its
    // initial position instead.
    const KC_Vector3f locPosition = myEffectReps->myEffectPosition;
    KC_Vector3f locDirection = locPosition - myPosition;
    locDirection.NormalizeSafe();
    // Sent before the spawn and whatever its result, unlike the bird event.
    ApplyEvent(ZA3D_TREEEVENT_FALL_EFFECT_SPAWNED);
    SpawnEffect(myTemplateData->myPushOverModel, locPosition, locDirection, 3.0f,
                ZA3D_SpeedTreeEffectReps::GetSlot(ZA3D_TREEREP_FALL));
  }
  if (locFinished)
  {
    if (myFlags & ZA3D_TREEFLAG_FADE_AFTER_FALL)
      myFade = 0.0f;
    // The tree stays down: its fallen orientation becomes part of its own
    // transform once the rotation that played the fall is gone.
    myTransform = locRotation * myTransform;
    // myTransform has changed, so the stored product no longer matches it.
    myAnimatedIsPlainProductFlag = false;
    myTransformDirtyFlag = true;
    // The rotation now sits in myTransform, and leaving it in aMatrix as well would turn the tree
    // twice in this step.
    aMatrix = locUnrotated;
    delete myFallRotation;
    myFallRotation = nullptr;
    ApplyEvent(ZA3D_TREEEVENT_FALL_ENDED);
  }
}

// Asks the sources in list order, and TryPushOver only for those whose radius covers the tree's
// position. The first one that accepts ends the search.
void ZA3D_SpeedTreeObject::TryStartPushOver()
{
  if (!myWorldCell)
    return;
  for (ZA3D_ISpeedTreeForceSource* locSource : myWorldCell->myPushSources)
  {
    const KC_Vector3f locSourcePosition = locSource->GetCurrentPosition();
    if ((locSourcePosition - myPosition).Length() > locSource->GetRadius() || !locSource->TryPushOver(*this))
      continue;
    if (!myEffectReps)
      myEffectReps = new ZA3D_SpeedTreeEffectReps;
    KC_Vector3f locDirection = myPosition - locSourcePosition;
    locDirection.NormalizeSafe();
    // Half a tree height from the root, away from the blast: a tree 12 high gets its effect 6
    // units out. UpdateFall reads this point at the landing.
    myEffectReps->myEffectPosition = myPosition + locDirection * (GetHeight(true) * 0.5f);
    ApplyEvent(ZA3D_TREEEVENT_PUSHED_BY_BLAST);
    return;
  }
}

// The interval and the last time are shared by all trees, so one flock delays the next everywhere.
// Only trees within 150 units of the camera, measured flat, take part.
void ZA3D_SpeedTreeObject::TryStartBirds()
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  if (!myWorldCell || !myTemplateData || locShared.myTime - locShared.myLastBirdTime <= locShared.myBirdInterval ||
      locHorizontalDistance(locShared.myCameraPosition, myPosition) >= 150.0f || HasEffectRep(ZA3D_TREEREP_BIRD))
    return;
  const float locReach = myTemplateData->myBirdDistanceToUnit;
  for (ZA3D_ISpeedTreeForceSource* locSource : myWorldCell->myPushSources)
  {
    // Only a source that has just come within reach starts the birds.
    const KC_Vector3f locNow = locSource->GetCurrentPosition();
    // With a reach of 20, a source that moves from 30 to 18 passes, while one that moves from 18
    // to 17 was already inside and is skipped.
    if ((locNow - myPosition).Length() >= locReach || (locSource->GetPreviousPosition() - myPosition).Length() < locReach)
      continue;
    if (!myEffectReps)
      myEffectReps = new ZA3D_SpeedTreeEffectReps;
    KC_Vector3f locDirection = locNow - myPosition;
    if (locDirection.Length() > 0.0f)
      locDirection.NormalizeSafe();
    else
      locDirection.Set(0.0f, 0.0f, 1.0f);
    KC_Vector3f locPosition = myPosition;
    locPosition.y += GetHeight(true) * myTemplateData->myBirdOffsetPercOfTreeHeight;
    if (SpawnEffect(myTemplateData->myBirdFilename, locPosition, locDirection, myTemplateData->myBirdFadeTime,
                    ZA3D_SpeedTreeEffectReps::GetSlot(ZA3D_TREEREP_BIRD)))
    {
      // Only a successful spawn restarts the timer, with a random wait: limits of 4 and 10 and a
      // random share of one half give 7.
      ApplyEvent(ZA3D_TREEEVENT_BIRDS_SPAWNED);
      locShared.myLastBirdTime = locShared.myTime;
      locShared.myBirdInterval = locShared.myBirdIntervalMin + (float)KC_Rand() / (float)KC_RAND_MAX *
                                                                  (locShared.myBirdIntervalMax - locShared.myBirdIntervalMin);
    }
    return;
  }
}

// Produces myAnimatedTransform, which UpdateWind and the draws build on, so it has to run before
// UpdateWind in a step.
void ZA3D_SpeedTreeObject::UpdateTransform(uint32_t aForestFlags)
{
  if (ZA3D_SpeedTreeShared::Get().myEditorRenderMode & ZA3D_TREERENDER_STATIC_POSE)
  {
    myAnimatedTransform = myTransform;
    myAnimatedIsPlainProductFlag = false;
    return;
  }
  // A falling tree is not squashed, as both would work on the same matrix.
  const bool locSquash = !myFallRotation && (aForestFlags & ZA3D_TREEFRAME_NEAR) && (myFlags & ZA3D_TREEFLAG_SQUASHABLE);
  const bool locFall = myFallRotation || (myFlags & ZA3D_TREEFLAG_PUSHABLE);
  const bool locBirds = (aForestFlags & ZA3D_TREEFRAME_DRAW_3D) && !(aForestFlags & ZA3D_TREEFRAME_FADED_OUT) &&
                        (myFlags & ZA3D_TREEFLAG_BIRDS);
  if (!locSquash && !locFall && !locBirds)
  {
    if (myTransformDirtyFlag)
    {
      myAnimatedTransform = myTransform;
      myAnimatedIsPlainProductFlag = false;
      myTransformDirtyFlag = false;
    }
    return;
  }
  KC_Matrix44 locMatrix = KC_Matrix44::Identity();
  // Makes the quiet path above copy myTransform once when the animation stops; without it the last
  // animated pose would stay.
  myTransformDirtyFlag = true;
  // Only the squash and a running fall turn the matrix; a push-over or
  // birds started here show from the next step on.
  bool locTurned = false;
  if (locSquash)
  {
    UpdateSquash(locMatrix);
    locTurned = true;
  }
  // A fall that ends here changes myTransform and deletes the rotation, so the product further
  // down must be formed afterwards.
  if (myFallRotation)
  {
    UpdateFall(locMatrix);
    locTurned = true;
  }
  else if ((myFlags & ZA3D_TREEFLAG_PUSHABLE) && !(myFlags & ZA3D_TREEFLAG_TOO_TALL_TO_PUSH) &&
           !(aForestFlags & ZA3D_TREEFRAME_FADED_OUT))
    TryStartPushOver();
  if (locBirds)
    TryStartBirds();
  // A standing tree that nothing turns keeps the product of the last step.
  if (!locTurned && myAnimatedIsPlainProductFlag)
    return;
  myAnimatedTransform = locMatrix * myTransform;
  // Marks an identity product, which stays valid until myTransform changes; code that changes it
  // has to clear this flag, as the end of a fall does.
  myAnimatedIsPlainProductFlag = !locTurned;
}

void ZA3D_SpeedTreeObject::UpdateWind()
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  if (locShared.myEditorRenderMode & ZA3D_TREERENDER_STATIC_POSE)
  {
    myBentTransform = myAnimatedTransform;
    return;
  }
  // The gust phase travels out from the map's origin.
  const float x = myPosition.x, z = myPosition.z;
  const float g = std::sin(std::sin(0.02f * std::sqrt(x * x + z * z)) * 3.926991f + locShared.myTime);
  // The factor runs from -0.5 to 1, so trees lean twice as far with the wind as against it. At
  // strength 1 that makes -1 to 2, and even at strength 0 the tree sways.
  const float o = ((g + 1.0f) * 0.5f * 1.5f - 0.5f) * (locShared.myWindStrength + 1.0f);
  const KC_Vector3f locWind = locShared.myWindDirection * o;

  const bool locWasOn = myHitImpulse.myActiveFlag;
  // The flag is raised before the sources are asked, and they get the tree itself and can lower
  // it. If it is still up afterwards, no front holds the tree and the spring-back may run.
  myHitImpulse.myActiveFlag = true;
  KC_Vector3f locBend(0.0f, 0.0f, 0.0f);
  if (myWorldCell)
    for (ZA3D_ISpeedTreeForceSource* locSource : myWorldCell->myWindSources)
      locBend += locSource->GetWindForce(*this);
  if (myHitImpulse.myActiveFlag)
  {
    if (!locWasOn)
    {
      // The front has just let go: swing back from where the tree was bent.
      const KC_Vector3f locVector = locBend + myBend;
      // Strength and direction are split so that the swing below can scale a unit vector; no bend
      // at all gives a zero direction instead of a division by 0.
      myHitImpulse.myStrength = locVector.Length();
      myHitImpulse.myDirection =
        myHitImpulse.myStrength > 0.0f ? locVector / myHitImpulse.myStrength : KC_Vector3f(0.0f, 0.0f, 0.0f);
    }
    const float locElapsed = locShared.myTime - myHitImpulse.myStartTime;
    if (locElapsed < myHitImpulse.myDuration)
    {
      const float f = locElapsed / myHitImpulse.myDuration;
      // A swing that fades linearly: at f = 0 the full bend, at f = 0.25 about -0.74 of it on the
      // other side, and at f = 1 nothing, after nearly two full swings.
      locBend += myHitImpulse.myDirection * ((1.0f - f) * myHitImpulse.myStrength * std::cos(12.0f * f));
    }
    else
      myHitImpulse.myActiveFlag = false;
  }
  const float locBendLength = locBend.Length();
  // Only blasts and the spring-back are limited; the wind is added afterwards.
  if (locBendLength > 50.0f)
    locBend *= 50.0f / locBendLength;
  const float locWindFactor = myTemplateData ? myTemplateData->myWindFactor : 1.0f;
  // Full bend from a myLod of 0.25 upwards, then less and less: 0.1 gives 0.4, and 0 stands still.
  KC_Vector3f locTotal = (locWind + locBend) * (std::fmin(1.0f, 4.0f * myLod) * locWindFactor);
  if (myFlags & ZA3D_TREEFLAG_NO_WIND)
    locTotal.Set(0.0f, 0.0f, 0.0f);
  // Stored in world space, before the turn below, because the next step adds it to world-space
  // forces when a spring-back starts.
  myBend = locTotal;
  // The shift is applied before myTransform, so it has to be given in the tree's own axes. Without
  // a heading the two frames are taken as equal.
  if (myHeading != 0.0f)
  {
    // Into the tree's own frame: the transposed 3x3 part.
    const KC_Vector3f locWorld = locTotal;
    for (int i = 0; i < 3; ++i)
      locTotal[i] = locWorld.x * myTransform(i, 0) + locWorld.y * myTransform(i, 1) + locWorld.z * myTransform(i, 2);
  }
  KC_Matrix44 locTranslation = KC_Matrix44::Identity();
  // The bend is a plain shift of the whole tree. The draws pass this matrix next to
  // myAnimatedTransform, and the vertices carry a weight for each, which is how the crown can move
  // more than the foot.
  locTranslation.SetTranslation(locTotal);
  myBentTransform = locTranslation * myAnimatedTransform;
}
