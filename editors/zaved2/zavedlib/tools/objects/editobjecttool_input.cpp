// The edit tool's pointer handling: presses choose the edit, moves carry it
// out by state, the release finishes it, and the wheel steps heights.
#include "editobjecttool.h"

#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "objecttoolsupport.h"
#include "propaddon.h"
#include "road.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>

namespace
{
  // Rays whose direction has a smaller |y| than this count as level. MoveRotate divides by that y,
  // so the limit keeps the result from growing without bound.
  const float locVerticalRayLimit = 1e-8f;
  const float locIconRange = 5.0f;
  const float locRoadHoverWidth = 5.0f;

  bool locIsArea(InstanceCollection* aCollection)
  {
    return aCollection->GetInstanceType() == INSTANCE_TYPE_AREA;
  }

  // With no facade the result is a shared empty list, so callers can loop without a null check.
  // The entries are untyped: each caller must cast to the class that belongs to aKind, and the
  // compiler can't catch a mismatch.
  const KC_GrowingArray<void*>& locSelected(ZavedObjectType aKind)
  {
    static const KC_GrowingArray<void*> locNone;
    ZavedFacade* locFacade = ObjectToolSupport::Facade();
    return locFacade ? locFacade->GetSelected(aKind) : locNone;
  }

  KC_Vector3f locFlat(const KC_Vector3f& v) { return KC_Vector3f(v.x, 0.0f, v.z); }

  // Scales the ground part of v to length 1 and drops its height: (3, 7, 4) has l = 5 and gives
  // (0.6, 0, 0.8). A vector with no ground part comes back unchanged, which avoids a division by
  // zero.
  KC_Vector3f locUnit(const KC_Vector3f& v)
  {
    const float l = std::sqrt(v.x * v.x + v.z * v.z);
    return l > 0.0f ? KC_Vector3f(v.x / l, 0.0f, v.z / l) : v;
  }
}

// Decides whether a press starts a move: Alt without Shift does so anywhere, otherwise the last
// click must have picked a road and the press must hit the selected object. It reads
// myPressGroundPoint, so OnLeftButtonDown has to store that point before calling.
bool EditObjectTool::IsMovePress(bool aShiftFlag, bool anAltFlag, bool aGroundFlag) const
{
  if (anAltFlag && !aShiftFlag)
    return true;
  if (myLastPickKind != PICK_KIND_ROAD || !aGroundFlag)
    return false;
  // A road under the press that is selected is dragged by its waypoint.
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  return locFacade && locFacade->IsPickedObjectSelected(myPressGroundPoint);
}

bool EditObjectTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // The view repeats the press while the button is held.
  myLastPressPosition = aPosition;
  // Only the first press of a hold sets up an edit. Without this return a repeated press would put
  // the state back to STATE_IDLE and restart the drag from the current pointer position.
  if (myLeftButtonFlag)
    return false;
  // STATE_IDLE also ends a running group of wheel steps, so the next Shift-wheel starts counting
  // at 1 again.
  myEditState = STATE_IDLE;
  myLeftButtonFlag = true;
  myMovedFlag = false;
  KC_Vector3f locGround;
  myPressGroundFlag = GroundUnder(aPosition, locGround);
  if (myPressGroundFlag)
    myPressGroundPoint = locGround;
  // A move.
  if (IsMovePress(aShiftFlag, anAltFlag, myPressGroundFlag) && myPressGroundFlag)
  {
    // The anchor is the ground point the next pointer move measures from; MoveSelection advances
    // it each time. A move press that misses the ground has no anchor and falls through to the
    // cases below.
    myMoveAnchor = locGround;
    myEditState = STATE_MOVE;
    // The undo step is recorded at the press, while the selection still has its old positions.
    return RecordStep(1);
  }
  // A click or a rectangle.
  if (!aCtrlFlag)
  {
    myEditState = STATE_CLICK_PENDING;
    if (aShiftFlag)
    {
      // Shift adds to the selection and Shift with Alt toggles. The flags are stored because the
      // selecting happens at the release, which ignores the modifiers held by then.
      myAddFlag = true;
      myToggleFlag = anAltFlag;
    }
    myPressPosition = aPosition;
    myPressPendingFlag = true;
    return false;
  }
  // An area's radius or a turn.
  if (aShiftFlag || anAltFlag)
    return false;
  // Ctrl alone is held from here on. One selected area is resized by the drag; any other selection
  // is turned.
  const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
  if (locCollections.Count() == 1 && locIsArea(static_cast<InstanceCollection*>(locCollections[0])))
  {
    myEditState = STATE_AREA_RADIUS;
    RecordStep(1);
    return false;
  }
  // A turn needs the ground under the pointer to start from.
  if (!myPressGroundFlag)
    return false;
  return BeginRotate(locGround);
}

// Stores the starting pose of everything that will turn. Later moves compute from these stored
// values, not from the current ones, so rounding doesn't build up during the drag and returning
// the pointer to its start gives an angle of 0.
bool EditObjectTool::BeginRotate(const KC_Vector3f& aGround)
{
  myEditState = STATE_ROTATE;
  myRotateStart = aGround;
  myRotateCurrent = aGround;
  const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
  for (int i = 0; i < locCollections.Count(); ++i)
  {
    InstanceCollection* c = static_cast<InstanceCollection*>(locCollections[i]);
    if (!c || c->IsLocked())
      continue;
    // RotateCentre and ApplyRotation read these two values back and skip locked collections just
    // as this loop does. The three tests have to agree, or a collection would be turned from the
    // start values of an earlier drag.
    c->SetDragStartPosition(c->GetMidPosition());
    c->SetDragStartHeading(c->GetMidHeading());
  }
  // Gives the first MoveRotate a plane height to cut the pointer ray with; the real centre
  // replaces it there.
  myRotateCenter = aGround;
  myRotateStartYaws.RemoveAll();
  const KC_GrowingArray<void*>& locCrossings = locSelected(OBJECT_ROAD_INTERSECTION);
  for (int i = 0; i < locCrossings.Count(); ++i)
  {
    RoadIntersection* r = static_cast<RoadIntersection*>(locCrossings[i]);
    if (r && !r->IsLocked())
      myRotateStartYaws.Add(StartYaw{r, r->GetYaw()});
  }
  RecordStep(1);
  return false;
}

bool EditObjectTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  const float dx = aPosition.x - myLastPressPosition.x;
  const float dy = aPosition.y - myLastPressPosition.y;
  // The distance is taken from the latest press, including repeated ones, so tiny pointer jitter
  // after a click leaves the hover state alone.
  if (locFacade && std::sqrt(dx * dx + dy * dy) > PICK_LIST_CLEAR_DISTANCE)
    locFacade->ClearHoverState();
  KC_Vector3f locGround;
  switch (myEditState)
  {
  case STATE_IDLE:
  case STATE_CLICK_PENDING:
  case STATE_RECTANGLE: MoveWhilePicking(aPosition); return false;
  case STATE_ROTATE: return MoveRotate(aPosition, aShiftFlag);
  case STATE_AREA_RADIUS:
  {
    const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
    // Looked up again on each move, since the resize needs exactly one selected collection that
    // yields a single instance.
    InstanceCollection* c =
      locCollections.Count() == 1 ? static_cast<InstanceCollection*>(locCollections[0]) : nullptr;
    Instance* locInstance = c ? c->GetSingleInstance() : nullptr;
    if (!locInstance || !GroundUnder(aPosition, locGround))
      return false;
    locInstance->ResizeToPoint(locGround);
    return true;
  }
  case STATE_MOVE: return GroundUnder(aPosition, locGround) && MoveSelection(locGround, aShiftFlag);
  default: return false;
  }
}

// Handles the moves in which nothing is edited: it either grows the selection rectangle or updates
// what is under the pointer.
void EditObjectTool::MoveWhilePicking(const KC_Vector2f& aPosition)
{
  myRectangleEnd = aPosition;
  // Each axis is tested on its own, so a drag of 0.029 on both axes is still a click although its
  // diagonal is about 0.041. The pending flag keeps a move without a press from starting a
  // rectangle.
  if (myPressPendingFlag && (std::fabs(aPosition.x - myPressPosition.x) >= RECTANGLE_THRESHOLD ||
                             std::fabs(aPosition.y - myPressPosition.y) >= RECTANGLE_THRESHOLD))
  {
    myEditState = STATE_RECTANGLE;
    ObjectToolSupport::HighlightInRectangle(myPressPosition, myRectangleEnd);
    return;
  }
  // Hover picking pauses while the right or middle button is held.
  if (myRightButtonFlag || myMiddleButtonFlag)
    return;
  KC_Vector3f locOrigin, locDirection;
  InstanceContainer* locContainer = ObjectToolSupport::Container(myWorld);
  if (ZavedGroundPick::GetPointerRay(myRenderer, myWorld, aPosition, locOrigin, locDirection))
  {
    if (locContainer)
      locContainer->UpdatePropIconStates(locOrigin, locDirection, locIconRange);
    // The roads near the ray fade in their lines and waypoints.
    if (myWorld && myWorld->HasRoadEditor())
      myWorld->GetRoadEditor()->PickRoads(locOrigin, locDirection, locRoadHoverWidth);
  }
  ObjectToolSupport::HoverPick(myRenderer, myWorld, aPosition);
}

// Finds the mean of the starting positions, for example x = 5 for two collections at x = 0 and x =
// 10. Returns false when everything that counts is locked, which also avoids dividing by zero.
bool EditObjectTool::RotateCentre(KC_Vector3f& aCentreOut)
{
  KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
  int locCount = 0;
  // Selected intersections turn about their own mean, and the collections with them.
  if (locSelected(OBJECT_ROAD_INTERSECTION).Count() > 0)
  {
    for (const StartYaw& y : myRotateStartYaws)
    {
      locSum += y.myIntersection->GetPosition();
      ++locCount;
    }
    if (locCount == 0)
      return false;
    aCentreOut = locSum * (1.0f / (float)locCount);
    return true;
  }
  const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
  for (int i = 0; i < locCollections.Count(); ++i)
  {
    InstanceCollection* c = static_cast<InstanceCollection*>(locCollections[i]);
    if (!c || c->IsLocked())
      continue;
    locSum += c->GetDragStartPosition();
    ++locCount;
  }
  if (locCount == 0)
    return false;
  aCentreOut = locSum * (1.0f / (float)locCount);
  return true;
}

// Turns the selection by the angle between two directions seen from the centre: to the start point
// of the drag and to the current pointer.
bool EditObjectTool::MoveRotate(const KC_Vector2f& aPosition, bool aShiftFlag)
{
  KC_Vector3f locGround;
  if (!GroundUnder(aPosition, locGround))
  {
    KC_DEBUG("NO INTERSECTION");
    return false;
  }
  KC_Vector3f locOrigin, locDirection;
  myRotateCurrent = locGround;
  // Cuts the pointer ray with the level plane through the centre, so hills under the pointer don't
  // disturb the angle. With the origin at y = 10, direction y = -0.5 and the centre at y = 0, the
  // factor is -10 / -0.5 = 20. A nearly level ray keeps the ground point instead.
  if (ZavedGroundPick::GetPointerRay(myRenderer, myWorld, aPosition, locOrigin, locDirection) &&
      std::fabs(locDirection.y) >= locVerticalRayLimit)
    myRotateCurrent = locOrigin + locDirection * ((myRotateCenter.y - locOrigin.y) / locDirection.y);
  mySnapFlag = aShiftFlag;
  KC_Vector3f c;
  if (!RotateCentre(c))
  {
    // With nothing to turn about, the drag ends here; further moves only hover.
    myEditState = STATE_IDLE;
    return false;
  }
  myRotateCenter = c;
  KC_Vector3f a = locFlat(myRotateCurrent - c);
  KC_Vector3f b = locFlat(myRotateStart - c);
  // Both directions are snapped, so the turn is the difference of two snapped headings and not an
  // arbitrary angle.
  if (mySnapFlag)
  {
    ZavedFacade* locFacade = ObjectToolSupport::Facade();
    const float locStep = locFacade ? locFacade->GetRotationSnapAngle() : 45.0f;
    a = ObjectToolSupport::SnapDirection(a, locStep);
    b = ObjectToolSupport::SnapDirection(b, locStep);
  }
  // The result is in radians: from a start heading of 0 to a current heading of pi/2 the turn is
  // +pi/2.
  const float r = ObjectToolSupport::Heading(locUnit(a)) - ObjectToolSupport::Heading(locUnit(b));
  ObjectToolSupport::SetPlacementHeading(r);
  ApplyRotation(r, c);
  return true;
}

// Applies one total angle since the start of the drag. It must be added to the stored start
// values; adding it to the current ones would turn the selection further with every pointer move.
void EditObjectTool::ApplyRotation(float anAngle, const KC_Vector3f& aCentre)
{
  const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
  for (int i = 0; i < locCollections.Count(); ++i)
  {
    InstanceCollection* c = static_cast<InstanceCollection*>(locCollections[i]);
    if (!c || c->IsLocked())
      continue;
    // A single collection turns in place and keeps its position.
    if (locCollections.Count() == 1)
    {
      c->SetMidHeading(c->GetDragStartHeading() + anAngle, false);
      continue;
    }
    // In a group each collection also circles the centre. Areas only change position there and
    // keep their heading.
    if (!locIsArea(c))
      c->SetMidHeading(c->GetDragStartHeading() + anAngle, false);
    c->SetMidPosition(ObjectToolSupport::TurnAbout(c->GetDragStartPosition(), aCentre, anAngle), false);
  }
  const KC_GrowingArray<void*>& locAddOns = locSelected(OBJECT_PROP_ADDON);
  for (int i = 0; i < locAddOns.Count(); ++i)
    if (PropAddOnPosContainer* s = static_cast<PropAddOnPosContainer*>(locAddOns[i]))
      s->SetWorldHPB(KC_Vector3f(anAngle, s->GetWorldHPB().y, s->GetWorldHPB().z));
  for (const StartYaw& y : myRotateStartYaws)
    y.myIntersection->SetYaw(y.myYaw + anAngle);
}

// Moves by the pointer's way since the last call, unlike the turn, which works from the start of
// the drag.
bool EditObjectTool::MoveSelection(const KC_Vector3f& aGround, bool aShiftFlag)
{
  const KC_Vector3f d = aGround - myMoveAnchor;
  // With Shift a pointer way of 5 moves the objects by 1. The anchor below still advances by the
  // full 5, so releasing Shift midway causes no jump.
  const float f = aShiftFlag ? SLOW_MOVE_FACTOR : 1.0f;
  bool locChanged = false;
  const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
  for (int i = 0; i < locCollections.Count(); ++i)
  {
    InstanceCollection* c = static_cast<InstanceCollection*>(locCollections[i]);
    if (!c || c->IsLocked())
      continue;
    // This has to be a copy, because the comparison below needs the position from before the move.
    // Height is compared too, in case setting the position changes it.
    const KC_Vector3f locOld = c->GetMidPosition();
    c->SetMidPosition(KC_Vector3f(locOld.x + f * d.x, locOld.y, locOld.z + f * d.z), true);
    const KC_Vector3f& locNew = c->GetMidPosition();
    locChanged = locChanged || locNew.x != locOld.x || locNew.y != locOld.y || locNew.z != locOld.z;
  }
  const KC_GrowingArray<void*>& locRoads = locSelected(OBJECT_ROAD);
  for (int i = 0; i < locRoads.Count(); ++i)
    if (Road* r = static_cast<Road*>(locRoads[i]))
      r->DragSelectedWayPoint(d * f);
  const KC_GrowingArray<void*>& locCrossings = locSelected(OBJECT_ROAD_INTERSECTION);
  for (int i = 0; i < locCrossings.Count(); ++i)
  {
    RoadIntersection* r = static_cast<RoadIntersection*>(locCrossings[i]);
    if (r && !r->IsLocked())
      r->SetPosition(r->GetPosition() + d * f);
  }
  myMoveAnchor = aGround;
  // Tells OnLeftButtonUp that this was a real drag. While it is false, the release is handled as a
  // click.
  myMovedFlag = true;
  // Roads and intersections count as changed whenever any are selected; only collections are
  // compared.
  return locChanged || locRoads.Count() > 0 || locCrossings.Count() > 0;
}

void EditObjectTool::NotifyMoved()
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  GuiDispatcher* locGui = locFacade ? locFacade->GetDispatcher() : nullptr;
  const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
  for (int i = 0; locGui && i < locCollections.Count(); ++i)
    locGui->NotifyInstanceCollectionModified(locCollections[i]);
}

// Works on the ground point stored at the press, so a small slip of the pointer before the release
// doesn't change what is picked.
void EditObjectTool::FinishClick()
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  if (!locFacade)
    return;
  locFacade->ClearHighlights(OBJECT_ALL);
  if (!myPressGroundFlag)
  {
    // Nothing under the press: a plain click selects nothing.
    if (!myAddFlag)
      locFacade->ClearSelection(OBJECT_ALL);
    return;
  }
  const ZavedPickCandidate locPick = ObjectToolSupport::SelectAtPoint(myPressGroundPoint, myAddFlag, myToggleFlag);
  // A click that hits nothing keeps the previous kind, which IsMovePress reads at the next press.
  if (locPick.myObject)
    myLastPickKind = locPick.myKind;
}

bool EditObjectTool::OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  // A move that moved nothing is a click.
  if (myEditState == STATE_MOVE && !myMovedFlag)
    myEditState = STATE_CLICK_PENDING;
  // This comes after the test above, so a move press that turned into a click sends no modified
  // notice.
  if (myEditState == STATE_MOVE || myEditState == STATE_ROTATE)
    NotifyMoved();
  if (myEditState == STATE_CLICK_PENDING)
    FinishClick();
  else if (myEditState == STATE_RECTANGLE)
  {
    if (ZavedFacade* locFacade = ObjectToolSupport::Facade())
      locFacade->ClearHoverState();
    // Uses the corners and flags of the drag, so it must run before they are reset below.
    ObjectToolSupport::SelectInRect(myPressPosition, myRectangleEnd, myAddFlag, myToggleFlag);
  }
  if (InstanceContainer* locContainer = ObjectToolSupport::Container(myWorld))
    locContainer->AddAmbientSoundsToSoundEngine();
  myEditState = STATE_IDLE;
  myLeftButtonFlag = false;
  myPressPendingFlag = false;
  myPressPosition = KC_Vector2f(0.0f, 0.0f);
  myRectangleEnd = KC_Vector2f(0.0f, 0.0f);
  myAddFlag = false;
  myToggleFlag = false;
  myWheelGroupCount = 1;
  // The entries hold plain pointers to intersections, so they are kept no longer than the drag.
  myRotateStartYaws.RemoveAll();
  return false;
}

bool EditObjectTool::OnMouseWheel(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag,
                                  bool anUpFlag)
{
  if (Tool::OnMouseWheel(aPosition, aShiftFlag, aCtrlFlag, anAltFlag, anUpFlag))
    return true;
  if (!aShiftFlag)
    return false;
  // Steps in a row form one group and are recorded with counts 1, 2, 3 and so on. The group lasts
  // until a left press or release changes the state.
  if (myEditState != STATE_WHEEL_HEIGHT)
  {
    myWheelGroupCount = 1;
    myEditState = STATE_WHEEL_HEIGHT;
  }
  // Recorded before the heights change, so the step holds the old ones.
  RecordStep(myWheelGroupCount);
  ++myWheelGroupCount;
  const float locSign = anUpFlag ? 1.0f : -1.0f;
  // Alt gives a tenth of the step, Ctrl ten times, and both together the plain step. Roads below
  // use only the Alt factor.
  const float s = (anAltFlag ? 0.1f : 1.0f) * (aCtrlFlag ? 10.0f : 1.0f);
  const KC_GrowingArray<void*>& locCollections = locSelected(OBJECT_INSTANCE_COLLECTION);
  for (int i = 0; i < locCollections.Count(); ++i)
  {
    InstanceCollection* c = static_cast<InstanceCollection*>(locCollections[i]);
    if (!c || c->IsLocked() || locIsArea(c))
      continue;
    KC_Vector3f p = c->GetMidPosition();
    p.y += locSign * myHeightStepValue * s;
    c->SetMidPosition(p, false);
  }
  const KC_GrowingArray<void*>& locRoads = locSelected(OBJECT_ROAD);
  for (int i = 0; i < locRoads.Count(); ++i)
    if (Road* r = static_cast<Road*>(locRoads[i]))
      r->RaiseHeight(locSign * (anAltFlag ? 0.1f : 1.0f) * myHeightStepValue);
  return true;
}
