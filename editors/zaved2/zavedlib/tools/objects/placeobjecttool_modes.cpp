// The place tool's add-on, cable, intersection and command point modes: the
// slot and attach point under the pointer, the pending cable between two
// attach points, and the pending intersection and command point that follow
// the pointer until a click leaves them on the map.
#include "placeobjecttool.h"

#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "propaddon.h"
#include "propinstance.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <algorithm>
#include <cmath>

namespace
{
  // The pointer ray reaches this far from the camera.
  constexpr float locRayLength = 10000.0f;

  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // Gives null for a null world, and also when the world's container is not an InstanceContainer,
  // because the pointer form of dynamic_cast yields null instead of throwing. Both pick methods
  // rely on this single null test.
  InstanceContainer* locContainer(ZavedWorld* aWorld)
  {
    return aWorld ? dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer()) : nullptr;
  }

  // The point of the segment from anOrigin along aDirection (locRayLength
  // long) nearest to aPoint; the segment's start when it has no length.
  KC_Vector3f locNearestOnRay(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, const KC_Vector3f& aPoint)
  {
    // The direction has to be of unit length for the segment to be locRayLength long, as
    // GetPointerRay promises.
    const KC_Vector3f locSegment(aDirection.x * locRayLength, aDirection.y * locRayLength,
                                 aDirection.z * locRayLength);
    const float locLength2 = locSegment.x * locSegment.x + locSegment.y * locSegment.y + locSegment.z * locSegment.z;
    // Written as a negated comparison so that a NaN length also takes this way out, before the
    // division below.
    if (!(locLength2 > 0.0f))
      return anOrigin;
    // The projection of the point on the segment, as a fraction of its length. With the origin at
    // (0, 0, 0), direction (0, 0, 1) and point (3, 0, 500), t is 5000000 / 100000000 = 0.05 and
    // the result is (0, 0, 500).
    const float t = ((aPoint.x - anOrigin.x) * locSegment.x + (aPoint.y - anOrigin.y) * locSegment.y +
                     (aPoint.z - anOrigin.z) * locSegment.z) /
                    locLength2;
    // Clamping keeps the result on the segment. A point 20 units behind the camera gives t =
    // -0.002, which becomes 0 and returns the origin; a point beyond the far end returns that end.
    const float c = std::min(1.0f, std::max(0.0f, t));
    return KC_Vector3f(anOrigin.x + locSegment.x * c, anOrigin.y + locSegment.y * c, anOrigin.z + locSegment.z * c);
  }

  // The world position of an attach point: the prop's bone, else the prop.
  KC_Vector3f locAttachPointPosition(Instance* aProp, PropAttachPoint* aPoint)
  {
    // Stays at zero unless the bone lookup fills it, so a null prop yields the world origin.
    KC_Vector3f locPosition(0, 0, 0);
    PropInstance* locProp = dynamic_cast<PropInstance*>(aProp);
    if (locProp && locProp->GetAttachPointPosition(locPosition, aPoint))
      return locPosition;
    return aProp ? aProp->GetPosition() : locPosition;
  }
}

// ---- Picking -------------------------------------------------------------------------------

bool PlaceObjectTool::PickAttachPoint(const KC_Vector2f& aPosition, Instance*& aPropOut, PropAttachPoint*& aPointOut)
{
  // The outputs are cleared before any early return, so a caller never reads what an earlier pick
  // left there. They are meant to be used only when the result is true, which also requires a
  // non-null point.
  aPropOut = nullptr;
  aPointOut = nullptr;
  KC_Vector3f locOrigin, locDirection;
  InstanceContainer* locTheContainer = locContainer(World());
  if (!locTheContainer || !GetPointerRay(aPosition, locOrigin, locDirection))
    return false;
  return locTheContainer->FindNearestAttachPoint(locOrigin, locDirection, aPropOut, aPointOut) && aPointOut;
}

bool PlaceObjectTool::PickAddOnSlot(const KC_Vector2f& aPosition, Instance*& aPropOut,
                                    PropAddOnPosContainer*& aSlotOut)
{
  aPropOut = nullptr;
  aSlotOut = nullptr;
  KC_Vector3f locOrigin, locDirection;
  InstanceContainer* locTheContainer = locContainer(World());
  if (!locTheContainer || !GetPointerRay(aPosition, locOrigin, locDirection))
    return false;
  return locTheContainer->FindNearestAddOnPosition(locOrigin, locDirection, aPropOut, aSlotOut) && aSlotOut;
}

// ---- Add-ons ---------------------------------------------------------------------------------

void PlaceObjectTool::ForgetAddOnSlot()
{
  // The highlight lives on the slot itself, so it must be turned off while the pointer is still
  // known. Clearing the pointer first would leave the slot lit with nothing to reset it.
  if (myAddOnSlot)
    myAddOnSlot->SetHighlighted(false);
  myAddOnSlot = nullptr;
  myAddOnProp = nullptr;
  if (myAddOnPreviewRep)
    InstanceSupport::DestroyRep(World(), myAddOnPreviewRep);
  myAddOnPreviewRep = nullptr;
}

// Needs myAddOnSlot and myAddOnType to be set, and the earlier preview to be gone, since the rep
// pointer is simply overwritten here. MoveOverAddOnSlots ensures all three. A type without a model
// counts as success: there is just nothing to show.
bool PlaceObjectTool::ShowAddOnPreview()
{
  ZavedWorld* locWorld = World();
  const KC_String locModel = InstanceSupport::Text(myAddOnType, "myKRB");
  if (!locWorld || locModel.IsEmpty())
    return true;
  // The add-on as it will look: its model, shadow and texture variant.
  const KC_String locShadow = InstanceSupport::Text(myAddOnType, "myShadowFile");
  const KC_String locAlternative = InstanceSupport::Text(myAddOnType, "myAlternativeTexture");
  SY3D_ModelParamList locParams;
  KC_String locSuffix;
  const KC_Vector3f& locHPB = myAddOnSlot->GetWorldHPB();
  myAddOnPreviewRep = InstanceSupport::CreateRep(locWorld, locParams, locModel, locShadow, locAlternative, locSuffix,
                                                 myAddOnSlot->GetWorldPosition(), locHPB);
  if (myAddOnPreviewRep)
  {
    // On the slot exactly, turned by all three of its angles.
    myAddOnPreviewRep->SetPosition(myAddOnSlot->GetWorldPosition());
    myAddOnPreviewRep->SetOrientation(PropAddOnPosContainer::Rotation(locHPB.x, locHPB.y, locHPB.z));
    myAddOnPreviewRep->SetAlpha(127);
  }
  // A rep that was created is not visible yet; it also has to be accepted by the world's list.
  // Either failure is reported the same way and makes the mouse move return false.
  if (!myAddOnPreviewRep || !locWorld->AddProp(myAddOnPreviewRep))
  {
    KC_ERROR("ModelInstance::Init(): failed to add propaddon model '%s' to visible list", locModel.GetString());
    if (myAddOnPreviewRep)
      InstanceSupport::DestroyRep(locWorld, myAddOnPreviewRep);
    return false;
  }
  return true;
}

bool PlaceObjectTool::MoveOverAddOnSlots(const KC_Vector2f& aPosition)
{
  // Every move starts from nothing, even when the pointer stays over the same slot, so at most one
  // slot is lit and one preview exists at a time. The preview is therefore rebuilt on each move
  // over a slot.
  ForgetAddOnSlot();
  Instance* locProp = nullptr;
  PropAddOnPosContainer* locSlot = nullptr;
  if (!PickAddOnSlot(aPosition, locProp, locSlot))
    return true;
  myAddOnProp = locProp;
  myAddOnSlot = locSlot;
  myAddOnSlot->SetHighlighted(true);
  ZavedFacade* locTheFacade = locFacade();
  ZavedWorld* locWorld = World();
  if (locTheFacade && locWorld && locWorld->GetDatabase() && !locTheFacade->GetCurrentPropAddOnType().IsEmpty())
    myAddOnType = locWorld->GetDatabase()->FindAddOnType(locTheFacade->GetCurrentPropAddOnType());
  // Without a known type the slot stays highlighted but gets no preview, and this is still a
  // success. Only a preview that could not be made gives false.
  return !myAddOnType || ShowAddOnPreview();
}

// Works on the slot that the last mouse move found and does not pick again, so MoveOverAddOnSlots
// must have run for the current pointer position. False means that nothing was added.
bool PlaceObjectTool::ReleaseOverAddOnSlot()
{
  ZavedFacade* locTheFacade = locFacade();
  if (!myAddOnProp || !myAddOnSlot || !locTheFacade || locTheFacade->GetCurrentPropAddOnType().IsEmpty())
    return false;
  if (!myAddOnSlot->AddPropAddOnRep(locTheFacade->GetCurrentPropAddOnType(), 0.0f, 0.0f, 0.0f))
  {
    KC_ERROR("Failed to add the add-on '%s' to slot '%s'", locTheFacade->GetCurrentPropAddOnType().GetString(),
             myAddOnSlot->GetDummyName().GetString());
    return false;
  }
  // Reached only after the add-on is on the slot, so a failed placement neither marks the map as
  // modified nor notifies the interface. Without a dispatcher the add-on still stays.
  if (GuiDispatcher* locDispatcher = locTheFacade->GetDispatcher())
  {
    locDispatcher->SetModifiedFlag(true);
    locDispatcher->NotifyPropAddOnAdded(myAddOnSlot);
  }
  // Starts as false so that the new add-on is selected unless the option says otherwise.
  bool locDontSelect = false;
  locTheFacade->GetOption("myDontSelectFlag", locDontSelect);
  if (!locDontSelect)
    locTheFacade->SelectObject(myAddOnSlot, OBJECT_PROP_ADDON);
  return true;
}

// ---- Cables ------------------------------------------------------------------------------------

void PlaceObjectTool::ForgetHoverAttachPoint()
{
  if (myHoverAttachPoint)
    myHoverAttachPoint->myHighlightFlag = false;
  myHoverAttachPoint = nullptr;
  myHoverAttachProp = nullptr;
}

// Updates the free end of a started cable first and the hovered attach point second, so the end
// follows the pointer even where there is nothing to attach to.
void PlaceObjectTool::MoveOverAttachPoints(const KC_Vector2f& aPosition)
{
  ForgetHoverAttachPoint();
  KC_Vector3f locOrigin, locDirection;
  if (myCableStartedFlag && GetPointerRay(aPosition, locOrigin, locDirection))
  {
    // A pointer position has no depth of its own, so the end is put where the ray passes closest
    // to the cable's start. That keeps the drawn cable at about the start's distance from the
    // camera.
    myCableEndPoint = locNearestOnRay(locOrigin, locDirection, myCableStartPoint);
    myCableEndValidFlag = true;
  }
  Instance* locProp = nullptr;
  PropAttachPoint* locPoint = nullptr;
  if (!PickAttachPoint(aPosition, locProp, locPoint))
    return;
  myHoverAttachProp = locProp;
  myHoverAttachPoint = locPoint;
  myHoverAttachPoint->myHighlightFlag = true;
}

// Removes one point and keeps the cable started only if the world still has a current wire
// afterwards. If there is no world, no wire, or the removal fails, the tool's cable state is reset
// instead, so it cannot go on believing in a cable that is gone.
void PlaceObjectTool::TakeBackCablePoint()
{
  ZavedWorld* locWorld = World();
  // The world keeps the cable while it has points left.
  if (locWorld && locWorld->GetCurrentWire() && locWorld->RemoveLastWirePoint() && locWorld->GetCurrentWire())
    return;
  myCableStartedFlag = false;
  myCableEndValidFlag = false;
  myCableStartAttachPoint = nullptr;
  myCableStartProp = nullptr;
}

void PlaceObjectTool::DropPendingCable()
{
  // A cable never stays half made: each step takes one point back.
  for (int i = 0; myCableStartedFlag && i < MAX_CABLE_POINTS; ++i)
    TakeBackCablePoint();
  // Ends the started state even if the loop ran into MAX_CABLE_POINTS with points still left.
  myCableStartedFlag = false;
  myCableEndValidFlag = false;
}

// The first click on an attach point starts the cable, and the next click on a different one ends
// and commits it. A click elsewhere while a cable is started takes a point back; with only the
// start point placed, that cancels the cable.
void PlaceObjectTool::PressOnAttachPoint(const KC_Vector2f& aPosition)
{
  ZavedWorld* locWorld = World();
  Instance* locProp = nullptr;
  PropAttachPoint* locPoint = nullptr;
  // A prop without a velm instance counts as a miss, because the wire point is stored by that
  // instance and the bone name.
  const bool locHit = PickAttachPoint(aPosition, locProp, locPoint) && locProp && locProp->GetVelmInstance();
  if (!locWorld)
    return;
  if (!myCableStartedFlag)
  {
    if (!locHit)
      return;
    if (!locWorld->StartWire() || !locWorld->GetCurrentWire() ||
        !locWorld->AddPointToCurrentWire(locProp->GetVelmInstance(), locPoint->myBone))
    {
      KC_ERROR("Failed to begin a cable at '%s' of '%s'", locPoint->myBone.GetString(), locProp->GetName());
      // The wire may have been started before its first point was refused, so what is left of it
      // is taken back and myCableStartedFlag stays false.
      if (locWorld->GetCurrentWire())
        locWorld->RemoveLastWirePoint();
      return;
    }
    myCableStartAttachPoint = locPoint;
    myCableStartProp = locProp;
    myCableStartedFlag = true;
    // There is no free end until the next mouse move computes one, so an end left from an earlier
    // cable is not taken as valid.
    myCableEndValidFlag = false;
    myCableStartPoint = locAttachPointPosition(locProp, locPoint);
    return;
  }
  // Both the point and the prop must match to count as the start. Another point on the same prop
  // is a valid end; clicking the start again is not.
  const bool locOther = locHit && !(locPoint == myCableStartAttachPoint && locProp == myCableStartProp);
  if (!locOther || !locWorld->AddPointToCurrentWire(locProp->GetVelmInstance(), locPoint->myBone))
  {
    // Nothing to end at: the last point is taken back.
    TakeBackCablePoint();
    return;
  }
  ZavedCable* locCable = locWorld->GetCurrentWire();
  if (locCable && locWorld->CommitCurrentWire())
  {
    // The map is marked as modified only once the cable is committed; a pending cable does not
    // touch the flag.
    if (ZavedFacade* locTheFacade = locFacade())
      if (GuiDispatcher* locDispatcher = locTheFacade->GetDispatcher())
        locDispatcher->SetModifiedFlag(true);
    myCableStartedFlag = false;
    myCableEndValidFlag = false;
    myCableStartAttachPoint = nullptr;
    myCableStartProp = nullptr;
  }
}

// ---- Intersections and command points ----------------------------------------------------------

RoadIntersection* PlaceObjectTool::NewPendingIntersection(RoadEditor* anEditor)
{
  const KC_String& locTemplate = anEditor->GetIntersectionTemplate();
  if (locTemplate.IsEmpty())
  {
    KC_ERROR("No intersection template is chosen to place a road intersection from");
    return nullptr;
  }
  // The editor shows the problems of a template it cannot use.
  return anEditor->AddIntersection(locTemplate.GetString());
}

void PlaceObjectTool::CreatePendingIntersection()
{
  RoadEditor* locEditor = GetRoadEditor();
  if (!locEditor)
  {
    KC_ERROR("No road editor to place a road intersection in");
    return;
  }
  // Stays null when no intersection could be made, so callers have to test it before moving the
  // intersection.
  myPendingIntersection = NewPendingIntersection(locEditor);
}

// Requires a pending intersection, as the pointer is used without a test. Without the rotate flag
// the intersection follows the pointer; with it the position stays fixed and only the yaw changes.
void PlaceObjectTool::MovePendingIntersection(const KC_Vector3f& aGround, bool aSnapFlag)
{
  if (!myRotateFlag)
  {
    myPendingIntersection->SetPosition(aGround);
    return;
  }
  // A Ctrl drag turns it about its centre towards the pointer.
  myRotateTarget = aGround;
  const KC_Vector3f& locCentre = myPendingIntersection->GetPosition();
  // The height difference is dropped so that sloping ground does not affect the turn.
  KC_Vector3f d(aGround.x - locCentre.x, 0.0f, aGround.z - locCentre.z);
  ZavedFacade* locTheFacade = locFacade();
  if (aSnapFlag && locTheFacade)
    SnapDirection(d, locTheFacade->GetRotationSnapAngle());
  // With the pointer exactly on the centre there is no direction, so the old yaw is kept.
  // Otherwise yaw 0 faces +z and grows towards +x: an offset of (3, 0, 1) snapped to 45 degrees
  // becomes a direction along +x, giving a yaw of about 1.571.
  if (d.x != 0.0f || d.z != 0.0f)
    myPendingIntersection->SetYaw(std::atan2(d.x, d.z));
}

void PlaceObjectTool::CreatePendingCommandPoint()
{
  // Without hooks the facade's gameplay tool makes the point.
  GameplayTool* locGameplay = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetGameplayTool() : nullptr;
  // An installed create hook takes precedence, so the gameplay tool is needed only when there is
  // none.
  if (!ourCommandPointHooks.myCreatePoint && !locGameplay)
  {
    KC_ERROR("No gameplay tool to make a command point with");
    return;
  }
  myPendingCommandPoint = ourCommandPointHooks.myCreatePoint
                            ? ourCommandPointHooks.myCreatePoint()
                            : locGameplay->CreateCommandPointInActiveDivision(KC_Vector3f(0.0f, 0.0f, 0.0f));
  if (!myPendingCommandPoint)
    KC_ERROR("The gameplay tool made no command point to place");
}
