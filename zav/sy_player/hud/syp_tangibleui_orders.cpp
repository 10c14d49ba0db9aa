// The tangible UI's selection and default orders and the unit order modes:
// the click window, the box's outcome, the drag thresholds, force attack's
// circle, stack mode's end and the bridge-spot search.
#include "syp_tangibleui.h"

#include <cmath>

namespace
{
const float locClickWindow = 0.5f;
const float locBridgeTurn = 0.33f;
const float locBridgeMaxHeightDifference = 0.5f;
const int locBridgePathType = 1;
const int locOrderModeNone = 19;

float locGroundDistance2(const KC_Vector3f& anA, const KC_Vector3f& aB)
{
  const float locX = anA.x - aB.x;
  const float locZ = anA.z - aB.z;
  return locX * locX + locZ * locZ;
}
} // namespace

void SYP_TangibleUI::OpenClickWindow(int aUnitIndex, float aNow)
{
  myClickUnit = aUnitIndex;
  myClickWindowEnd = aNow + locClickWindow;
}

SYP_TangibleUI::BoxOutcome SYP_TangibleUI::DecideBoxOutcome(int aFriendlyCount, int anEnemyCount,
                                                            bool aForeignSquadSelected, bool aMegaMapOpenFlag,
                                                            int aSelectionMode)
{
  if (aFriendlyCount > 0)
    return BOX_SELECT;
  // Enemies alone are attacked by what is selected; the selection stays.
  if (anEnemyCount > 0 && !aForeignSquadSelected && !aMegaMapOpenFlag)
    return BOX_ATTACK;
  return aSelectionMode == 0 ? BOX_EMPTY : BOX_KEEP;
}

bool SYP_TangibleUI::IsDragMoved(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround,
                                 const KC_Vector3f& aCamera, float aFactor)
{
  const float locCamera2 = (aGround - aCamera).Length2();
  return locGroundDistance2(aDragStart, aGround) > std::pow(locCamera2, 0.8f) * aFactor;
}

KC_Vector3f SYP_TangibleUI::GetDragFacing(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround)
{
  KC_Vector3f locFacing(aGround.x - aDragStart.x, 0.0f, aGround.z - aDragStart.z);
  return locFacing.NormalizeSafe();
}

float SYP_TangibleUI::GetForceAttackRadius(bool aBallisticFlag, float aDistance, float aMaxRange, float aHitChance)
{
  const float locRadius = aBallisticFlag ? aDistance / (aMaxRange + 0.1f) * 20.0f : aHitChance * 15.0f;
  return locRadius < 2.5f ? 2.5f : locRadius;
}

bool SYP_TangibleUI::EndStackUnlessHeld(bool aLeftPressFlag, bool aStackHeldFlag, bool* aQueueFlag)
{
  if (!aLeftPressFlag || aStackHeldFlag)
    return false;
  if (aQueueFlag)
    *aQueueFlag = false;
  *myOrderMode = locOrderModeNone;
  return true;
}

namespace
{
// One bridge end: passable for the bridge's path type, above the water and
// not steeper than the layer allows.
bool locIsBridgeEnd(SYP_TangibleUI::OrderWorld& aWorld, KC_Vector3f& anEnd, float aMaxSlope)
{
  anEnd.y = aWorld.GetGroundHeight(anEnd.x, anEnd.z);
  if (!aWorld.IsPassable(anEnd, locBridgePathType))
    return false;
  if (anEnd.y <= aWorld.GetWaterLevel())
    return false;
  float locUp = aWorld.GetGroundNormal(anEnd.x, anEnd.z).y;
  locUp = locUp > 1.0f ? 1.0f : (locUp < -1.0f ? -1.0f : locUp);
  return std::acos(locUp) <= aMaxSlope;
}
} // namespace

bool SYP_TangibleUI::FindBridgeSpot(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection, float aLength,
                                    float aMaxSlope, KC_Vector3f& anOutA, KC_Vector3f& anOutB)
{
  if (!myOrderWorld)
    return false;
  for (int locStep = 5; locStep >= 1; --locStep)
  {
    const float locDistance = (float)locStep * aLength * 0.1f;
    KC_Vector3f locDirection(aDirection.x, 0.0f, aDirection.z);
    for (int locTurn = 0; locTurn < ourBridgeDirections; ++locTurn)
    {
      locDirection.RotateAroundY(locBridgeTurn);
      KC_Vector3f locA(aTarget.x + locDirection.x * locDistance, 0.0f, aTarget.z + locDirection.z * locDistance);
      if (!locIsBridgeEnd(*myOrderWorld, locA, aMaxSlope))
        continue;
      KC_Vector3f locB(locA.x - locDirection.x * aLength, 0.0f, locA.z - locDirection.z * aLength);
      if (!locIsBridgeEnd(*myOrderWorld, locB, aMaxSlope))
        continue;
      if (!myOrderWorld->IsSegmentPassable(locA, locB, locBridgePathType))
        continue;
      if (std::fabs(locA.y - locB.y) >= locBridgeMaxHeightDifference)
        continue;
      anOutA = locA;
      anOutB = locB;
      return true;
    }
  }
  return false;
}
