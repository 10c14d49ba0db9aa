// The tangible UI's direct fire (the delayed toggle behind a black fade,
// aiming through the direct-control camera) and the line-of-fire border
// around the subject's weapon range.
#include "syp_tangibleui.h"

#include "syp_cursor.h"

#include "kc_assert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Puts one unit under the player's direct control and works out how far its weapon can reach
// around it. A request starts a timer and a fade; when the timer runs out the mode is toggled
// through the hooks, and the state becomes 1 when OnDirectFireStarted brings the game's answer.
// From then on RunDirectControl aims, fires and notices when the unit is lost. The border runs on
// its own path: a ring of probes is built, RefineBorder splits it where it drops sharply, and
// DrawLineOfFireBorder draws the polygon this leaves.
const float locDirectFireFade = 0.2f;
const float locAimRay = 1000.0f;
const float locAimFallback = 0.95f;
// Farthest first: ProbeLineOfFireFrom stops at the first clear probe once it holds a point, and
// relies on the later ones ending nearer.
const float locProbeFractions[] = {1.0f, 0.75f, 0.5f, 0.25f};
const float locBorderStep = 0.17444445f;
const int locBorderRefinements = 64;
// Compared with a difference of squared distances, so its weight grows with range: a fall from 10
// to 9 gives 19 and counts, one from 4 to 3 gives 7 and does not.
const float locBorderMinDrop = 15.0f;
// A first step of about 10 degrees halves to 5, 2.5 and 1.25, so a raw pair is split at most three
// levels deep.
const float locBorderMinAngle = 1.5f * 3.14159265f / 180.0f;
const float locTwoPi = 6.28318531f;

// Height is ignored and no root is taken; callers must compare the result with other squared
// values.
float locGroundDistance2(const KC_Vector3f& anA, const KC_Vector3f& aB)
{
  const float locX = anA.x - aB.x;
  const float locZ = anA.z - aB.z;
  return locX * locX + locZ * locZ;
}

// The raw border's directions, (0, 0, 1) turned by k steps, made once.
const KC_Vector3f* locBorderDirections()
{
  static KC_Vector3f ourDirections[SYP_TangibleUI::ourLineOfFireProbes];
  // The flag exists to run the lambda: a local static is initialised once, on the first call, and
  // later calls just return the filled table.
  static const bool ourMadeFlag = [] {
    for (int locIndex = 0; locIndex < SYP_TangibleUI::ourLineOfFireProbes; ++locIndex)
      ourDirections[locIndex] = KC_Vector3f(0.0f, 0.0f, 1.0f).RotateAroundY((float)locIndex * locBorderStep);
    return true;
  }();
  (void)ourMadeFlag;
  return ourDirections;
}

// A border pair's drop in squared ground distance from aCentre, or 0 when
// the two points are too close in angle to be split.
float locPairScore(const KC_Vector3f& aCentre, const SYP_TangibleUI::LineOfFirePoint& aPoint,
                   const SYP_TangibleUI::LineOfFirePoint& aNext)
{
  // A score of 0 never beats locBorderMinDrop, so such a pair is never chosen for a split.
  if (aNext.myAngle - aPoint.myAngle <= locBorderMinAngle)
    return 0.0f;
  // Positive only when the next point lies nearer: 100 then 80 gives 10000 - 6400 = 3600, while 80
  // then 100 gives -3600 and is left alone.
  return locGroundDistance2(aCentre, aPoint.myPosition) - locGroundDistance2(aCentre, aNext.myPosition);
}

typedef float locFloat4 __attribute__((vector_size(16)));
// Must match locFloat4 lane for lane: comparing two float vectors yields an integer mask of this
// shape, which then selects between values or places.
typedef int32_t locInt4 __attribute__((vector_size(16)));

// Stricter than ==, since 0.0 and -0.0 differ here. The memcpy reads the bits without breaking the
// aliasing rules.
bool locSameBits(float anA, float aB)
{
  uint32_t locA, locB;
  std::memcpy(&locA, &anA, sizeof(locA));
  std::memcpy(&locB, &aB, sizeof(locB));
  return locA == locB;
}

// Makes room at anIndex by moving the items from there one place up.
template <class T>
void locOpenGap(KC_GrowingArray<T>& anArray, int anIndex)
{
  const int locCount = anArray.Count();
  if (anIndex >= locCount)
  {
    anArray.Add(T());
    return;
  }
  anArray.Add(anArray[locCount - 1]);
  // Taken after the Add, because growing the array may move its items.
  T* locItems = &anArray[0];
  // Source and target overlap, so the copy runs from the back. With {a, b, c} and index 1 the Add
  // gives {a, b, c, c} and this makes {a, b, b, c}; the caller then overwrites index 1.
  std::copy_backward(locItems + anIndex, locItems + locCount - 1, locItems + locCount);
}

// Steps by whole turns, so it suits angles at most a few turns out, such as the midpoints
// RefineBorder passes.
float locNormaliseAngle(float anAngle)
{
  while (anAngle >= locTwoPi)
    anAngle -= locTwoPi;
  while (anAngle < 0.0f)
    anAngle += locTwoPi;
  return anAngle;
}
} // namespace

bool SYP_TangibleUI::CanEnterDirectFireMode()
{
  // Leaving must stay possible when the hooks would no longer let the unit be taken, so an active
  // mode always passes.
  if (myDirectFireState == 1)
    return true;
  return myDirectFireHooks && myDirectFireHooks->CanTakeDirectFire();
}

// True means that the fade has begun, not that the mode has changed. A further request before the
// timer ends starts the wait again from 0.
bool SYP_TangibleUI::RequestDirectFireMode(int aState)
{
  // Asking for the state already held starts nothing, not even a fade.
  if (aState == myDirectFireState || !CanEnterDirectFireMode())
    return false;
  myDirectFireTimer.myTargetState = aState;
  myDirectFireTimer.myDuration = locDirectFireFade;
  myDirectFireTimer.myElapsedTime = 0.0f;
  myDirectFireTimer.myRunningFlag = true;
  // The hooks can still be null here, because CanEnterDirectFireMode passes without them while the
  // state is 1.
  if (myDirectFireHooks)
    myDirectFireHooks->FadeIn(locDirectFireFade, 0, ourDirectFireFadeEntry);
  return true;
}

void SYP_TangibleUI::AdvanceDirectFireTimer(float aFrameTime)
{
  if (!myDirectFireTimer.myRunningFlag)
    return;
  myDirectFireTimer.myElapsedTime += aFrameTime;
  // With a duration of 0.2, an elapsed 0.15 plus a frame of 0.06 makes 0.21 and goes on to the
  // toggle.
  if (myDirectFireTimer.myElapsedTime < myDirectFireTimer.myDuration)
    return;
  // Stopped before the toggle, so that one request toggles once.
  myDirectFireTimer.myRunningFlag = false;
  if (myDirectFireHooks)
    myDirectFireHooks->FadeOut(locDirectFireFade, ourDirectFireFadeEntry);
  ToggleDirectFireMode(myDirectFireTimer.myTargetState);
}

void SYP_TangibleUI::ToggleDirectFireMode(int aState)
{
  if (myDirectFireState == 1)
  {
    if (aState != 0)
      return;
    // The state stays at 1 after this. RunDirectControl clears it when it finds the unit no longer
    // in direct fire, or OnUnitRemoved does when the unit goes.
    LeaveDirectFireUnit(false);
    if (myDirectFireHooks)
      myDirectFireHooks->SetGameDirectFire(false);
    return;
  }
  if (myDirectFireState != 0)
  {
    KC_ASSERT(false && "SYP_TangibleUI::ToggleDirectFireMode undefined directfirestate");
    return;
  }
  // Asked again because the selection may have changed during the fade. The state is 0 here, so a
  // yes also proves that the hooks exist.
  if (CanEnterDirectFireMode())
  {
    // Stored before the game is told, since OnDirectFireStarted works on this unit and gives up on
    // NO_UNIT.
    myDirectFireUnit = (uint16_t)myDirectFireHooks->GetFirstSelectedUnit();
    myDirectFireHooks->SetGameDirectFire(true);
  }
}

// Does nothing outside state 1, so repeated calls cannot restore the camera twice once the state
// is cleared. aClearStateFlag decides whether the state drops now or is left for a later step.
void SYP_TangibleUI::LeaveDirectFireUnit(bool aClearStateFlag)
{
  if (myDirectFireState != 1)
    return;
  SetBusy(false);
  if (myDirectFireHooks)
    myDirectFireHooks->RestoreLastCamera();
  if (aClearStateFlag)
    myDirectFireState = 0;
}

// Succeeds only when the ray meets a unit or building whose health can be shown. After false,
// anOutHit must not be relied on; both callers put their own far point in its place.
bool SYP_TangibleUI::AimThroughCamera(const KC_Vector3f& aStart, const KC_Vector3f& anOffset, KC_Vector3f& anOutHit,
                                      const void* anIgnored)
{
  if (!myOrderWorld || !myDirectFireHooks || !myDirectFireHooks->IsDirectControlCameraCurrent())
    return false;
  // Cleared before the trace, so that each early return below leaves no health from an earlier
  // target.
  myDirectFireHooks->ClearTargetHealth();
  OrderWorld::HitTarget locTarget;
  if (myOrderWorld->TestSegmentTarget(aStart, aStart + anOffset, anIgnored, 4, anOutHit, locTarget) !=
      OrderWorld::HIT_OBJECT)
    return false;
  float locHealth = 0.0f;
  float locMaximum = 0.0f;
  if (locTarget.myKind == OrderWorld::HitTarget::TARGET_UNIT)
  {
    bool locVisibleFlag = false;
    // A unit that is not visible counts as no target, so aiming at it does not reveal its health.
    if (!myDirectFireHooks->GetUnitHealth(locTarget.myUnit, locHealth, locMaximum, locVisibleFlag) ||
        !locVisibleFlag)
      return false;
  }
  else if (locTarget.myKind == OrderWorld::HitTarget::TARGET_BUILDING)
  {
    if (!myDirectFireHooks->GetBuildingHealth(locTarget.myBuilding, locHealth, locMaximum))
      return false;
  }
  else
    return false;
  // A type without a maximum shows no health rather than a division by 0.
  myDirectFireHooks->SetTargetHealth(locMaximum > 0.0f ? locHealth / locMaximum : 0.0f);
  const float locWater = myOrderWorld->GetWaterLevel();
  // A hit below the surface is lifted to it, with x and z unchanged: y 3 under a water level of 5
  // becomes 5.
  if (anOutHit.y < locWater)
    anOutHit.y = locWater;
  return true;
}

KC_Vector3f SYP_TangibleUI::GetCameraAimPoint(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection,
                                              const void* anIgnored)
{
  KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
  if (AimThroughCamera(aCamera, aDirection * locAimRay, locHit, anIgnored))
    return locHit;
  // Without a target the aim lies 1000 * 0.95 = 950 along a direction of length 1.
  return aCamera + aDirection * (locAimRay * locAimFallback);
}

bool SYP_TangibleUI::ProbeLineOfFire(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored,
                                     int aMode, float aHeightOffset, KC_Vector3f& anOutPoint)
{
  // The false flag means that the height of anEnd is not used as given: the full probe too is set
  // on the terrain plus the offset.
  return ProbeLineOfFireFrom(aStart, anEnd, anIgnored, aMode, aHeightOffset, false, anOutPoint);
}

// Finds the farthest reachable point towards anEnd. An object hit wins at once; a ground hit is
// kept if it is farther than the last. A clear probe counts only after a ground hit: over 100
// units, ground at 40 on the full probe and then a clear probe at 75 give 75. If all probes are
// clear the answer is false and anOutPoint is untouched, so border callers keep their full-range
// point.
bool SYP_TangibleUI::ProbeLineOfFireFrom(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored,
                                         int aMode, float aHeightOffset, bool anEndOnGroundFlag,
                                         KC_Vector3f& anOutPoint)
{
  if (!myOrderWorld)
    return false;
  KC_Vector3f locBest = aStart;
  // With the strict comparison below, a ground hit straight above or below the start has distance
  // 0 and is not taken as a best point.
  float locBestDistance2 = 0.0f;
  bool locHaveBest = false;
  for (float locFraction : locProbeFractions)
  {
    KC_Vector3f locProbe = aStart + (anEnd - aStart) * locFraction;
    // The border's ends already stand at the terrain height plus the
    // offset; the full probe that lands on the same spot takes it as it is.
    if (anEndOnGroundFlag && locSameBits(locProbe.x, anEnd.x) && locSameBits(locProbe.z, anEnd.z))
      locProbe.y = anEnd.y;
    else
      locProbe.y = myOrderWorld->GetGroundHeight(locProbe.x, locProbe.z) + aHeightOffset;
    KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
    const OrderWorld::HitKind locKind = myOrderWorld->TestSegment(aStart, locProbe, anIgnored, aMode, locHit);
    // Returned even when an earlier, longer probe already reached ground farther away.
    if (locKind == OrderWorld::HIT_OBJECT)
    {
      anOutPoint = locHit;
      return true;
    }
    bool locLastFlag = false;
    KC_Vector3f locCandidate;
    if (locKind == OrderWorld::HIT_GROUND)
      locCandidate = locHit;
    else if (locHaveBest)
    {
      locCandidate = locProbe;
      locLastFlag = true;
    }
    else
      continue;
    const float locDistance2 = locGroundDistance2(aStart, locCandidate);
    if (locDistance2 > locBestDistance2)
    {
      locBest = locCandidate;
      locBestDistance2 = locDistance2;
      locHaveBest = true;
    }
    // The clear probe ends the search even when it was no improvement, as the remaining ones end
    // nearer still: a best of 90 stays 90 after a clear probe at 75.
    if (locLastFlag)
      break;
  }
  if (!locHaveBest)
    return false;
  anOutPoint = locBest;
  return true;
}

// somePoints must be in order of angle and is used up: it is empty on return. The caller must have
// checked myOrderWorld, which is used here without a test.
void SYP_TangibleUI::RefineBorder(LineOfFirePoints& somePoints, const KC_Vector3f& aCentre, float aRange,
                                  const void* aSubject, float aHeightOffset, LineOfFirePolygon& anOutPolygon)
{
  // Each pair's drop in ground distance from the centre, kept beside the
  // points (a pair too narrow to split scores nothing) so that a round only
  // looks for the greatest stored score. The last point's pair closes the
  // loop and is never split, so there is one score fewer than points.
  myBorderScores.RemoveAll();
  for (int locIndex = 0; locIndex + 1 < somePoints.Count(); ++locIndex)
    myBorderScores.Add(locPairScore(aCentre, somePoints[locIndex], somePoints[locIndex + 1]));
  // Each round adds one point, so the polygon gains at most 64.
  for (int locRound = 0; locRound < locBorderRefinements && somePoints.Count() >= 2; ++locRound)
  {
    const int locPairs = myBorderScores.Count();
    // Fetched anew in each round, because the insertion below may move the scores.
    const float* locScores = locPairs > 0 ? &myBorderScores[0] : nullptr;
    // The first pair with the greatest drop above the least: running maxima
    // with their first places in eight lanes, so that the comparisons do not
    // wait on one another; equal maxima go to the earlier place.
    // Two sets of four lanes: pairs 8k..8k+3 and 8k+4..8k+7.
    locFloat4 locBestA = {locBorderMinDrop, locBorderMinDrop, locBorderMinDrop, locBorderMinDrop};
    locFloat4 locBestB = locBestA;
    // -1 marks a lane in which no score has yet beaten the least drop.
    locInt4 locPlacesA = {-1, -1, -1, -1};
    locInt4 locPlacesB = locPlacesA;
    locInt4 locNowA = {0, 1, 2, 3};
    locInt4 locNowB = {4, 5, 6, 7};
    const locInt4 locStride = {8, 8, 8, 8};
    int locIndex = 0;
    // Whole blocks of eight only; 35 pairs give four blocks, and the last three go through the
    // plain loop.
    for (; locIndex + 8 <= locPairs; locIndex += 8)
    {
      locFloat4 locFourA, locFourB;
      // Copied because the score array need not be aligned to 16 bytes.
      std::memcpy(&locFourA, locScores + locIndex, sizeof(locFourA));
      std::memcpy(&locFourB, locScores + locIndex + 4, sizeof(locFourB));
      // Strictly greater, so within a lane the earlier of two equal scores keeps its place.
      const locInt4 locHigherA = locFourA > locBestA;
      const locInt4 locHigherB = locFourB > locBestB;
      locBestA = locHigherA ? locFourA : locBestA;
      locBestB = locHigherB ? locFourB : locBestB;
      locPlacesA = locHigherA ? locNowA : locPlacesA;
      locPlacesB = locHigherB ? locNowB : locPlacesB;
      locNowA += locStride;
      locNowB += locStride;
    }
    float locLanes[8] = {locBestA[0], locBestA[1], locBestA[2], locBestA[3],
                         locBestB[0], locBestB[1], locBestB[2], locBestB[3]};
    int locPlaces[8] = {locPlacesA[0], locPlacesA[1], locPlacesA[2], locPlacesA[3],
                        locPlacesB[0], locPlacesB[1], locPlacesB[2], locPlacesB[3]};
    // The remaining pairs share lane 0. Their places are higher than those in the blocks, so a tie
    // rightly leaves the older one standing.
    for (; locIndex < locPairs; ++locIndex)
      if (locScores[locIndex] > locLanes[0])
      {
        locLanes[0] = locScores[locIndex];
        locPlaces[0] = locIndex;
      }
    float locChosenDrop = locLanes[0];
    int locChosen = locPlaces[0];
    // Merges the lanes. A tie goes to the lower place: 40 at pair 16 in lane 0 loses to 40 at pair
    // 3 in lane 3. An untouched lane 0 holds the bare minimum, which any lane with a place beats.
    for (int locLane = 1; locLane < 8; ++locLane)
      if (locPlaces[locLane] >= 0 &&
          (locLanes[locLane] > locChosenDrop || (locLanes[locLane] == locChosenDrop && locPlaces[locLane] < locChosen)))
      {
        locChosenDrop = locLanes[locLane];
        locChosen = locPlaces[locLane];
      }
    // No pair drops by more than the minimum, so further rounds would find nothing either.
    if (locChosen < 0)
      break;
    // A reference into the array, valid only until locOpenGap below; the new point must be
    // finished first.
    const LineOfFirePoint& locPoint = somePoints[locChosen];
    LineOfFirePoint locNew;
    locNew.myAngle = locNormaliseAngle(
        locPoint.myAngle + (somePoints[locChosen + 1].myAngle - locPoint.myAngle) * 0.5f);
    // (0, 0, 1) turned by the angle, in single precision.
    const KC_Vector3f locDirection(std::sin(locNew.myAngle), 0.0f, std::cos(locNew.myAngle));
    locNew.myPosition = aCentre + locDirection * aRange;
    locNew.myPosition.y = myOrderWorld->GetGroundHeight(locNew.myPosition.x, locNew.myPosition.z) + aHeightOffset;
    KC_Vector3f locReached;
    // On false the new point stays at full range.
    if (ProbeLineOfFireFrom(aCentre, locNew.myPosition, aSubject, 1, aHeightOffset, true, locReached))
      locNew.myPosition = locReached;
    locOpenGap(somePoints, locChosen + 1);
    somePoints[locChosen + 1] = locNew;
    // Splitting A-B into A-N-B changes two scores only: A-N replaces the old one and N-B goes in
    // after it. The later scores move up with their points.
    myBorderScores[locChosen] = locPairScore(aCentre, somePoints[locChosen], somePoints[locChosen + 1]);
    locOpenGap(myBorderScores, locChosen + 1);
    // The old second point now stands at locChosen + 2, so that index exists.
    myBorderScores[locChosen + 1] = locPairScore(aCentre, somePoints[locChosen + 1], somePoints[locChosen + 2]);
  }
  anOutPolygon.RemoveAll();
  for (int locIndex = 0; locIndex < somePoints.Count(); ++locIndex)
    anOutPolygon.Add(somePoints[locIndex].myPosition);
  somePoints.RemoveAll();
}

// Casts the raw ring at equal steps, with each point at full range or where its probe stopped,
// then hands it to RefineBorder.
void SYP_TangibleUI::BuildLineOfFireBorderAround(const KC_Vector3f& aCentre, float aRange, const void* aSubject)
{
  // Cleared before the world is tested, so that a missing world leaves no old border on show.
  ClearLineOfFireBorder();
  if (!myOrderWorld)
    return;
  const float locHeightOffset = 2.0f;
  const KC_Vector3f* locDirections = locBorderDirections();
  for (int locIndex = 0; locIndex < ourLineOfFireProbes; ++locIndex)
  {
    LineOfFirePoint locPoint;
    locPoint.myAngle = (float)locIndex * locBorderStep;
    locPoint.myPosition = aCentre + locDirections[locIndex] * aRange;
    locPoint.myPosition.y =
        myOrderWorld->GetGroundHeight(locPoint.myPosition.x, locPoint.myPosition.z) + locHeightOffset;
    KC_Vector3f locReached;
    // The true flag fits because the end was just set to terrain height plus the same offset.
    if (ProbeLineOfFireFrom(aCentre, locPoint.myPosition, aSubject, 1, locHeightOffset, true, locReached))
      locPoint.myPosition = locReached;
    myLineOfFirePoints.Add(locPoint);
  }
  RefineBorder(myLineOfFirePoints, aCentre, aRange, aSubject, locHeightOffset, myLineOfFirePolygon);
}

void SYP_TangibleUI::ClearLineOfFireBorder()
{
  myLineOfFirePoints.RemoveAll();
  myLineOfFirePolygon.RemoveAll();
}

// ---- The game's answers and direct control

void SYP_TangibleUI::OnDirectFireStarted(int aPlayerSlot)
{
  if (!myDirectFireHooks || myDirectFireUnit == NO_UNIT || !myDirectFireHooks->UnitExists(myDirectFireUnit))
    return;
  // Only the local player's own start moves the camera and the state. Another slot's start, or a
  // repeated one, just marks the unit below.
  if (myDirectFireHooks->IsLocalPlayerSlot(aPlayerSlot) && myDirectFireState == 0)
  {
    myDirectFireHooks->DeactivatePage("TacticalAids");
    myDirectFireState = 1;
    myDirectFireHooks->ClearCurrentGroup();
    myDirectFireHooks->SetDirectControlCamera(myDirectFireUnit);
    myDirectFireHooks->TellSelectionObservers();
  }
  myDirectFireHooks->MarkDirectFireUnit(myDirectFireUnit, true);
}

void SYP_TangibleUI::OnUnitRemoved(int aUnitIndex)
{
  if (myDirectFireHooks)
    myDirectFireHooks->ResetUnitAim(aUnitIndex);
  // The state is cleared directly, without LeaveDirectFireUnit, so no camera is restored here. The
  // index stays in myDirectFireUnit, which is why the other methods ask UnitExists.
  if (aUnitIndex == myDirectFireUnit && myDirectFireState == 1)
  {
    myDirectFireState = 0;
    SetBusy(false);
  }
}

void SYP_TangibleUI::OnDirectFireUnitChanged(int aPlayerSlot, int aNewUnit)
{
  if (!myDirectFireHooks)
    return;
  // Read once, before myDirectFireUnit is replaced, so that both marks below concern the old unit.
  const bool locCurrentExists = myDirectFireUnit != NO_UNIT && myDirectFireHooks->UnitExists(myDirectFireUnit);
  if (locCurrentExists)
    myDirectFireHooks->MarkDirectFireUnit(myDirectFireUnit, true);
  if (!myDirectFireHooks->IsLocalPlayerSlot(aPlayerSlot) || myDirectFireState != 1)
    return;
  if (locCurrentExists)
    myDirectFireHooks->MarkDirectFireUnit(myDirectFireUnit, false);
  myDirectFireUnit = (uint16_t)aNewUnit;
  myDirectFireHooks->RestoreLastCamera();
  myDirectFireHooks->SetDirectControlCamera(aNewUnit);
  myDirectFireHooks->SelectSquadOfUnit(aNewUnit);
  myDirectFireHooks->TellSelectionObservers();
}

// Without a cursor the button counts as neither pressed nor held, which lets go of a trigger
// already pulled.
void SYP_TangibleUI::EnterDirectControl()
{
  DirectControlInput locInput;
  locInput.myLeftPressFlag = myCursor && myCursor->WasButtonPressed(0);
  locInput.myLeftHeldFlag = myCursor && myCursor->IsButtonDown(0);
  RunDirectControl(locInput);
}

// A step refreshes both aim points first, then does one thing: pull the trigger, release it, or
// send the aim and show the points.
void SYP_TangibleUI::RunDirectControl(const DirectControlInput& anInput)
{
  SetBusy(true);
  if (!myDirectFireHooks || myDirectFireUnit == NO_UNIT || !myDirectFireHooks->UnitExists(myDirectFireUnit) ||
      !myDirectFireHooks->IsUnitInDirectFire(myDirectFireUnit))
  {
    // The unit is gone or out of direct fire, so the state is cleared along with the camera and
    // the busy flag.
    LeaveDirectFireUnit(true);
    return;
  }
  // The rays start at or near the unit itself, so its own object has to be left out of the traces.
  const void* locIgnored = myDirectFireHooks->GetUnitObject(myDirectFireUnit);
  KC_Vector3f locCamera, locDirection;
  // Zero stands for no aim in this step; the test further down then sends no direction.
  myCameraAim = KC_Vector3f(0.0f, 0.0f, 0.0f);
  if (myDirectFireHooks->GetCursorRay(locCamera, locDirection))
    myCameraAim = GetCameraAimPoint(locCamera, locDirection, locIgnored);
  KC_Vector3f locWeapon, locWeaponDirection;
  if (myDirectFireHooks->GetWeaponRay(myDirectFireUnit, locWeapon, locWeaponDirection))
  {
    const KC_Vector3f locOffset = locWeaponDirection * locAimRay;
    // This second trace clears the target health again, so what stays on show belongs to the
    // weapon's ray, not the camera's.
    if (!AimThroughCamera(locWeapon, locOffset, myWeaponAim, locIgnored))
      myWeaponAim = locWeapon + locOffset;
  }
  // Returns at once, so the step that pulls the trigger sends no new aim direction.
  if (anInput.myLeftPressFlag)
  {
    myDirectFireHooks->PrepareFire(myDirectFireUnit);
    myDirectFireHooks->SetFireTrigger(myDirectFireUnit, true);
    myTriggerFlag = true;
    return;
  }
  // myTriggerFlag limits the release to a trigger pulled here, and to one call.
  if (myTriggerFlag && !anInput.myLeftHeldFlag)
  {
    myDirectFireHooks->SetFireTrigger(myDirectFireUnit, false);
    myTriggerFlag = false;
    return;
  }
  if (myCameraAim.x != 0.0f || myCameraAim.y != 0.0f || myCameraAim.z != 0.0f)
    myDirectFireHooks->SetAimDirection(myDirectFireUnit, myCameraAim);
  if (myDirectFireHooks->IsDirectControlCameraCurrent())
    myDirectFireHooks->ShowAimPoints(myCameraAim, myWeaponAim);
}

void SYP_TangibleUI::DrawLineOfFireBorder()
{
  const int locCount = myLineOfFirePolygon.Count();
  if (locCount < 2 || !ourServices.myDrawLineOnGround)
    return;
  // Forces the top byte on, so a style colour of 0x00112233 is drawn as 0xFF112233.
  const uint32_t locColour = myLineOfFireStyle.myColor | 0xFF000000u;
  for (int i = 0; i < locCount; ++i)
  {
    const KC_Vector3f& locA = myLineOfFirePolygon[i];
    // The remainder joins the last point to the first: with 36 points, index 35 connects to 0.
    const KC_Vector3f& locB = myLineOfFirePolygon[(i + 1) % locCount];
    const float locFrom[3] = {locA.x, locA.y, locA.z};
    const float locTo[3] = {locB.x, locB.y, locB.z};
    ourServices.myDrawLineOnGround(locFrom, locTo, locColour, myLineOfFireStyle.myWidth,
                                   myLineOfFireStyle.myTexture);
  }
}
