/*
 * Keeps an object's position, name, lock and state flags in step with its Velm instance and with
 * the tint of its representation. Position reads go through a cache stamped with a frame number;
 * position writes are clamped first and then pass through SetPositionData, which renews data and
 * cache together. Changes to the lock, highlight, candidate and selection flags end in
 * UpdateStateColor. The shared routines call virtual methods such as GetRadius, GetRep and
 * SetPosition, so a concrete class changes their outcome by overriding those.
 */
#include "instance.h"

#include "instancecollection.h"
#include "instancenames.h"
#include "instancesupport.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "km_intersection.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  // Differs in any coordinate; a NaN coordinate counts as a difference.
  bool locDiffers(const KC_Vector3f& a, const KC_Vector3f& b) { return !(a.x == b.x && a.y == b.y && a.z == b.z); }

  // Passes null through, so a lookup of "myX" inside a missing vector member also gives null and
  // the callers need just one check at the end.
  VelmType* locFindMember(VelmType* anOwner, const char* aName)
  {
    return anOwner && aName ? anOwner->FindMember(aName) : nullptr;
  }
}

// The cache stamp of 0 means "never filled", so the first GetPosition reads the Velm data instead
// of returning the zero vector set here.
Instance::Instance(ZavedWorld* aWorld, VelmType* aVelmInstance)
  : myVelmInstance(aVelmInstance)
  , myWorld(aWorld)
  , myHighlightFlag(false)
  , myPickCandidateFlag(false)
  , mySelectedFlag(false)
  , myFocusFlag(false)
  , myVisibleFlag(false)
  , myInfoFlag(false)
  , myReferencePoint(InstanceSupport::UnsetFloat(), InstanceSupport::UnsetFloat(), InstanceSupport::UnsetFloat())
  , myPositionCache(0, 0, 0)
  , myPositionCacheFrame(0)
  , myLocked(false)
  , myRelativePosition(0, 0, 0)
  , myInstanceDivision(INSTANCE_DIVISION_COMMON)
  , myCollection(nullptr)
{
  for (int i = 0; i < 3; ++i)
  {
    myHPB[i] = InstanceSupport::UnsetFloat();
    myRelativeHPB[i] = 0.0f;
  }
  // The lock is the one state flag read back from the saved data; the others start cleared.
  if (myVelmInstance)
    myLocked = myVelmInstance->GetMemberValueInt("myLockedFlag") > 0;
}

Instance::~Instance() {}

void Instance::SetVisible(bool aVisibleFlag) { myVisibleFlag = aVisibleFlag; }
bool Instance::IsVisible() const { return myVisibleFlag; }
void Instance::ResizeToPoint(const KC_Vector3f&) {}
SY3D_Rep* Instance::GetRep() const { return nullptr; }
// Tinting needs both this and GetRep overridden: UpdateStateColor does nothing while either keeps
// its default.
bool Instance::UsesStateColor() const { return false; }
void Instance::SetHeading(float) {}
void Instance::SetPitch(float) {}
void Instance::SetBank(float) {}
float Instance::GetHeading() const { return 0.0f; }
float Instance::GetPitch() const { return 0.0f; }
float Instance::GetBank() const { return 0.0f; }
Instance* Instance::GetParent() const { return nullptr; }
void Instance::SetParent(Instance*) {}
Instance* Instance::GetGrandParent() const { return nullptr; }
void Instance::SetGrandParent(Instance*) {}
bool Instance::ReInit(ZavedDatabase*, bool, bool) { return false; }
bool Instance::UpdateInstanceDBType() { return false; }
bool Instance::IsTreeModel() const { return false; }
bool Instance::AddToSpeedTreeForest() { return false; }
bool Instance::GetLowestGroundPoint(bool, float&) { return false; }
float Instance::GetGroundSnapHeight(const KC_Vector3f& aPosition, bool) { return aPosition.y; }
bool Instance::PickAddOnPosition(const KC_Vector3f&, const KC_Vector3f&, float&, PropAddOnPosContainer*&)
{
  return false;
}
bool Instance::PickAttachPoint(const KC_Vector3f&, const KC_Vector3f&, float&, PropAttachPoint*&) { return false; }
void Instance::UpdateIconStates(const KC_Vector3f&, const KC_Vector3f&, float) {}
const char* Instance::GetAttachPointBone(const PropAttachPoint*) const { return nullptr; }
bool Instance::ResetFortifications() { return false; }

bool Instance::SetName(const KC_String& aName)
{
  KC_String locAttempt;
  // The text is built from the current name before anything is renamed; Printable stands between
  // the stored name and the message.
  locAttempt.Format("rename the instance '%s' to", InstanceNames::Printable(GetName()).GetString());
  if (!InstanceNames::CheckNewName(aName.GetString(), locAttempt.GetString()))
    return false;
  // Without a Velm instance an accepted name is stored nowhere, yet the result is still true.
  if (myVelmInstance)
    myVelmInstance->SetName(aName);
  return true;
}

const char* Instance::GetTypeName() const { return myVelmInstance ? myVelmInstance->GetTypeName() : ""; }
const char* Instance::GetName() const { return myVelmInstance ? myVelmInstance->GetName() : ""; }

uint32_t Instance::GetFrameNumber() { return KI_Time::ourFrameCounter; }

bool Instance::IsCacheValid(uint32_t aFrame)
{
  const uint32_t locNow = GetFrameNumber();
  // At frame 100 the stamps 90 to 100 are good and 89 is stale. Below frame 10 the unsigned
  // subtraction wraps (5 - 10 gives 4294967291), so no stamp passes and the data is simply read
  // again.
  return aFrame != 0 && locNow - CACHE_FRAMES <= aFrame && aFrame <= locNow;
}

// ---- Position ------------------------------------------------------------------------

const KC_Vector3f& Instance::GetPosition()
{
  // The result refers to the cache itself, so a later SetPositionData changes what the caller
  // sees; copy it to keep an old position. A change made directly in the Velm data can go
  // unnoticed until the stamp expires.
  if (!IsCacheValid(myPositionCacheFrame))
  {
    GetMemberVector3("myPosition", myPositionCache);
    myPositionCacheFrame = GetFrameNumber();
  }
  return myPositionCache;
}

void Instance::SetPositionData(const KC_Vector3f& aPosition)
{
  SetMemberVector3("myPosition", aPosition);
  // Without renewing the cache here, GetPosition could go on returning the old place for up to
  // CACHE_FRAMES frames.
  myPositionCache = aPosition;
  myPositionCacheFrame = GetFrameNumber();
}

// Index 0 of the bounds is x and index 1 is z. The extension moves the bounds outwards while the
// margin pulls the object inwards: bounds 0 to 2000 with extension 1000 and margin 10 allow -990
// to 2990. Without a world the position is left alone.
bool Instance::ClampToArea(KC_Vector3f& aPos, ZavedWorld* aWorld, float aMargin, float anExtension) const
{
  if (!aWorld)
    return false;
  float locMin[2];
  float locMax[2];
  aWorld->GetPlayableArea(locMin, locMax);
  locMin[0] -= anExtension;
  locMin[1] -= anExtension;
  locMax[0] += anExtension;
  locMax[1] += anExtension;
  return ClampPosition(aPos, locMin[0], locMin[1], locMax[0], locMax[1], aMargin);
}

bool Instance::ClampPosition(KC_Vector3f& aPos, float aMinX, float aMinZ, float aMaxX, float aMaxZ, float aMargin)
{
  // The upper tests look at the requested values, so an object wider than
  // the area ends at max - r.
  const KC_Vector3f locRequested = aPos;
  // With bounds 0 to 100 and margin 10, a request of 3 becomes 10 and one of 97 becomes 90. With
  // margin 60 a request of 50 breaks both limits; the upper test comes last and leaves 40. A NaN
  // fails these comparisons and passes through unchanged.
  if (aMinX > locRequested.x - aMargin)
    aPos.x = aMinX + aMargin;
  if (aMinZ > locRequested.z - aMargin)
    aPos.z = aMinZ + aMargin;
  if (locRequested.x + aMargin > aMaxX)
    aPos.x = aMaxX - aMargin;
  if (locRequested.z + aMargin > aMaxZ)
    aPos.z = aMaxZ - aMargin;
  return locDiffers(aPos, locRequested);
}

bool Instance::ClampToPlayableArea(KC_Vector3f& aPos, ZavedWorld* aWorld, bool aUseRadius) const
{
  return ClampToArea(aPos, aWorld, aUseRadius ? GetRadius() : 0.0f, 0.0f);
}

bool Instance::ClampToExtendedArea(KC_Vector3f& aPos, ZavedWorld* aWorld, bool aUseRadius) const
{
  return ClampToArea(aPos, aWorld, aUseRadius ? GetRadius() : 0.0f, EXTENDED_AREA_MARGIN);
}

bool Instance::SetPosition(const KC_Vector3f& aPosition)
{
  KC_Vector3f locPosition = aPosition;
  ClampToArea(locPosition, myWorld, GetRadius(), 0.0f);
  SetPositionData(locPosition);
  return locDiffers(locPosition, aPosition);
}

Instance* Instance::IsInsideRect(const KC_Vector2f& aMin, const KC_Vector2f& aMax)
{
  const KC_Vector3f& p = GetPosition();
  // The corners must be sorted: with aMin.x at 10 and aMax.x at 0 no position can match.
  if (aMin.x <= p.x && p.x <= aMax.x && aMin.y <= p.z && p.z <= aMax.y)
    return this;
  return nullptr;
}

// ---- Picking and ground ----------------------------------------------------------------

Instance* Instance::PickByRay(const KC_Vector3f& aTarget, float& aDistance)
{
  if (!IsVisible())
    return nullptr;
  ZavedRender* locView = ZavedRender::GetZavedInstance();
  const KC_Vector3f locCamera = locView ? *locView->GetCameraPosition() : KC_Vector3f(0, 0, 0);
  const KC_Vector3f d = aTarget - locCamera;
  // A target at the camera gives no direction, and the division by the squared length of d further
  // down would be by zero.
  if (d.Length2() == 0.0f)
  {
    aDistance = -1.0f;
    return nullptr;
  }
  const KC_Vector3f locCentre = GetPosition();
  KC_Vector3f locHit;
  if (!KM_Intersection::LineVsSphere(locCamera, aTarget, locCentre, GetRadius(), locHit))
  {
    aDistance = -1.0f;
    return nullptr;
  }
  const KC_Vector3f v = locCentre - locCamera;
  const double locVd = (double)v.Dot(d);
  // Pythagoras gives the squared distance from the centre to the line: the squared length of v
  // less that of its part along d. For v = (3, 4, 0) and d = (10, 0, 0) this is 25 - 900 / 100 =
  // 16, so the distance is 4.
  double locSquare = (double)v.Length2() - locVd * locVd / (double)d.Length2();
  // For a line through the centre, rounding can push the difference just below zero, and the
  // square root would then be NaN.
  if (locSquare < 0.0)
    locSquare = 0.0;
  aDistance = (float)std::sqrt(locSquare);
  return this;
}

Instance* Instance::PickNear(const KC_Vector3f& aPoint, float aScale)
{
  const float locDistance = (aPoint - GetPosition()).Length();
  // Distance is measured in all three axes and the edge counts as a hit: radius 4 with scale 1.5
  // reaches 6 units.
  return GetRadius() * aScale >= locDistance ? this : nullptr;
}

bool Instance::PlaceOnGround(ZavedWorld* aWorld)
{
  if (!aWorld)
    return false;
  // This must be a copy, since SetPosition overwrites the cache that GetPosition refers to.
  const KC_Vector3f locOld = GetPosition();
  KC_Vector3f p = locOld;
  p.y = aWorld->GetHeight(p.x, p.z, false);
  const bool locChanged = locDiffers(p, locOld);
  // Clamping can move x and z even when the height was already right, so both results count as a
  // change.
  const bool locClamped = SetPosition(p);
  return locChanged || locClamped;
}

// ---- Velm members ---------------------------------------------------------------------

void Instance::GetMemberFloat(const char* aName, float& aValueOut) const
{
  VelmType* locMember = locFindMember(myVelmInstance, aName);
  // The string literal is always true; it only adds a tag to the text of the assertion. The check
  // after it leaves the output at the caller's value when the member is missing.
  KC_ASSERT(locMember && "scl");
  if (locMember)
    aValueOut = locMember->GetValueFloat();
}

void Instance::SetMemberFloat(const char* aName, float aValue)
{
  VelmType* locMember = locFindMember(myVelmInstance, aName);
  KC_ASSERT(locMember && "scl");
  if (locMember)
    locMember->SetValueFloat(aValue);
}

void Instance::GetMemberVector3(const char* aName, KC_Vector3f& aValueOut) const
{
  VelmType* locMember = locFindMember(myVelmInstance, aName);
  VelmType* locX = locFindMember(locMember, "myX");
  VelmType* locY = locFindMember(locMember, "myY");
  VelmType* locZ = locFindMember(locMember, "myZ");
  KC_ASSERT(locX && locY && locZ && "vec");
  if (locX && locY && locZ)
    aValueOut = KC_Vector3f(locX->GetValueFloat(), locY->GetValueFloat(), locZ->GetValueFloat());
}

void Instance::SetMemberVector3(const char* aName, const KC_Vector3f& aValue)
{
  VelmType* locMember = locFindMember(myVelmInstance, aName);
  VelmType* locX = locFindMember(locMember, "myX");
  VelmType* locY = locFindMember(locMember, "myY");
  VelmType* locZ = locFindMember(locMember, "myZ");
  KC_ASSERT(locX && locY && locZ && "vec");
  // All three parts are found before the first write, so a vector is never stored half changed.
  if (!locX || !locY || !locZ)
    return;
  locX->SetValueFloat(aValue.x);
  locY->SetValueFloat(aValue.y);
  locZ->SetValueFloat(aValue.z);
}

void Instance::GetMemberVector2(const char* aName, KC_Vector2f& aValueOut) const
{
  VelmType* locMember = locFindMember(myVelmInstance, aName);
  VelmType* locX = locFindMember(locMember, "x");
  VelmType* locZ = locFindMember(locMember, "z");
  KC_ASSERT(locX && locZ && "vec");
  if (locX && locZ)
    aValueOut = KC_Vector2f(locX->GetValueFloat(), locZ->GetValueFloat());
}

void Instance::SetMemberVector2(const char* aName, const KC_Vector2f& aValue)
{
  VelmType* locMember = locFindMember(myVelmInstance, aName);
  VelmType* locX = locFindMember(locMember, "x");
  VelmType* locZ = locFindMember(locMember, "z");
  KC_ASSERT(locX && locZ && "vec");
  if (!locX || !locZ)
    return;
  locX->SetValueFloat(aValue.x);
  // The second coordinate of the 2D vector is the ground plane's z, so y is written to "z".
  locZ->SetValueFloat(aValue.y);
}

// ---- State ----------------------------------------------------------------------------

void Instance::SetLocked(bool aLockedFlag)
{
  myLocked = aLockedFlag;
  // Unlike the vector and float members, a missing flag member is accepted silently; the object's
  // own flag still changes.
  if (VelmType* locMember = locFindMember(myVelmInstance, "myLockedFlag"))
    locMember->SetValueInt(aLockedFlag ? 1 : 0);
  UpdateStateColor();
}

void Instance::SetWarned(bool aWarnedFlag)
{
  if (VelmType* locMember = locFindMember(myVelmInstance, "myWarnedFlag"))
    locMember->SetValueInt(aWarnedFlag ? 1 : 0);
}

void Instance::SetHighlighted(bool aFlag)
{
  // An unchanged flag returns early, which spares the tint update; SetPickCandidate and
  // SetSelected do the same.
  if (aFlag == myHighlightFlag)
    return;
  myHighlightFlag = aFlag;
  UpdateStateColor();
}

void Instance::SetPickCandidate(bool aFlag)
{
  if (aFlag == myPickCandidateFlag)
    return;
  myPickCandidateFlag = aFlag;
  UpdateStateColor();
}

void Instance::SetSelected(bool aFlag)
{
  if (aFlag == mySelectedFlag)
    return;
  mySelectedFlag = aFlag;
  UpdateStateColor();
}

void Instance::SetRelativeHPB(float aHeading, float aPitch, float aBank)
{
  myRelativeHPB[0] = aHeading;
  myRelativeHPB[1] = aPitch;
  myRelativeHPB[2] = aBank;
}

bool Instance::IsInActiveDivision() const
{
  if (!ZavedFacade::HasInstance())
    return true;
  // The test is for equality, so an instance left at INSTANCE_DIVISION_COMMON is not active while
  // another division is.
  return ZavedFacade::GetInstance()->GetActiveInstanceDivisionType() == myInstanceDivision;
}

bool Instance::StateTint(bool aLockedFlag, bool aHighlightFlag, bool aCandidateFlag, bool aSelectedFlag,
                         bool aLockedHighlightOption, KC_Vector3f& aColorOut)
{
  if (!aLockedFlag && !aHighlightFlag && !aCandidateFlag && !aSelectedFlag)
    return false;
  // The first match wins, so the order sets the priority. Locked and selected gives (0.8, 0.2, 0)
  // with the option on, but with it off the lock is ignored and the result is the plain selection
  // colour (0.1, 1, 0.1). An object that is only locked then has no tint, and the output colour
  // stays untouched.
  if (aLockedFlag && aSelectedFlag && aLockedHighlightOption)
    aColorOut = KC_Vector3f(0.8f, 0.2f, 0.0f);
  else if (aLockedFlag && aLockedHighlightOption)
    aColorOut = KC_Vector3f(1.0f, 0.0f, 0.0f);
  else if (aHighlightFlag && aSelectedFlag)
    aColorOut = KC_Vector3f(0.0f, 1.0f, 0.0f);
  else if (aSelectedFlag)
    aColorOut = KC_Vector3f(0.1f, 1.0f, 0.1f);
  else if (aHighlightFlag)
    aColorOut = KC_Vector3f(0.2f, 0.2f, 0.2f);
  else if (aCandidateFlag)
    aColorOut = KC_Vector3f(0.2f, 0.2f, 1.0f);
  else
    return false;
  return true;
}

void Instance::UpdateStateColor()
{
  SY3D_Rep* locRep = UsesStateColor() ? GetRep() : nullptr;
  // The flags are kept without a representation, so their tint appears at the next call made once
  // one exists.
  if (!locRep)
    return;
  KC_Vector3f locColor(0, 0, 0);
  const bool locOn = StateTint(myLocked, myHighlightFlag, myPickCandidateFlag, mySelectedFlag,
                               InstanceSupport::Option("myLockedInstanceHighlightFlag"), locColor);
  locRep->SetHighlight(locOn, locColor);
}

void Instance::Draw(ZavedRender* aView, KG_GuiDrawer*) { SubDraw(aView); }

bool Instance::ApplyReplaceOffsets(ZavedWorld* aWorld, float aHeight, int aHeightMode, int aHeadingDeg,
                                   bool aHeadingAbs, int aPitchDeg, bool aPitchAbs, int aBankDeg, bool aBankAbs)
{
  KC_Vector3f p = GetPosition();
  switch (aHeightMode)
  {
  case 0:
    p.y += aHeight;
    // Only the offset mode stops at zero: height 3 with offset -5 ends at 0, whereas the absolute
    // mode stores a negative height as given.
    if (p.y < 0.0f)
      p.y = 0.0f;
    SetPosition(p);
    break;
  case 1:
    p.y = aHeight;
    SetPosition(p);
    break;
  case 2:
    PlaceOnGround(aWorld);
    break;
  // An unknown mode leaves the position alone, but the angles below are still applied.
  default:
    break;
  }
  // The current heading is read before the new one is set. With 90 degrees and a heading of 0.5,
  // the added form gives about 2.071 and the absolute form 1.571; the sum is not wrapped to a full
  // turn here.
  SetHeading((float)aHeadingDeg * DEGREES_TO_RADIANS + (aHeadingAbs ? 0.0f : GetHeading()));
  SetPitch((float)aPitchDeg * DEGREES_TO_RADIANS + (aPitchAbs ? 0.0f : GetPitch()));
  SetBank((float)aBankDeg * DEGREES_TO_RADIANS + (aBankAbs ? 0.0f : GetBank()));
  // SetBank has no result in this family; the step reports success.
  return true;
}
