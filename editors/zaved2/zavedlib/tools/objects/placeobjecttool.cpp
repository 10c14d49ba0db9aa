// The place tool's life cycle, the place modes, the object and area
// placements with their undo record, the preview's moves, turns and heading
// snap, and the events of the modes handed to the road tool.
#include "placeobjecttool.h"

#include "commandmanager.h"
#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancetypeflags.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kg_guidrawer.h"
#include "memento.h"
#include "objecttoolsupport.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "roadtool.h"
#include "sy3d_render.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

// Static, so one set of hooks serves every place tool. DeletePendingObjects prefers myDeletePoint
// to the gameplay tool when it is set.
PlaceObjectCommandPointHooks PlaceObjectTool::ourCommandPointHooks;

namespace
{
  // A double, because the tolerances of 1e-9 and 1e-12 in SnapDirection are finer than a float can
  // resolve at this size.
  constexpr double locTwoPi = 6.283185307179586;
  // The tool dialogs the place modes show and hide.
  enum
  {
    DIALOG_PLACE = 4,
    DIALOG_OBJECT = 5,
    DIALOG_ADDON = 6,
  };
  constexpr uint32_t locRotateLineColor = 0xff00ff00u;
  constexpr uint32_t locCableLineColor = 0xff00ff96u;

  // Asks HasInstance first, so callers get null when there is no facade and must test for it.
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  GuiDispatcher* locDispatcher()
  {
    ZavedFacade* locTheFacade = locFacade();
    return locTheFacade ? locTheFacade->GetDispatcher() : nullptr;
  }

  // A missing option and a missing facade both read as 0, so callers cannot tell them from a
  // stored 0.
  int locIntOption(const char* aKey)
  {
    int locValue = 0;
    ZavedFacade* locTheFacade = locFacade();
    return locTheFacade && locTheFacade->GetOption(aKey, locValue) ? locValue : 0;
  }

  bool locBoolOption(const char* aKey)
  {
    bool locValue = false;
    ZavedFacade* locTheFacade = locFacade();
    return locTheFacade && locTheFacade->GetOption(aKey, locValue) && locValue;
  }

  // The cast yields null when the world's container is of another class, the same answer as for no
  // world.
  InstanceContainer* locContainer(ZavedWorld* aWorld)
  {
    return aWorld ? dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer()) : nullptr;
  }

  // The types ExecutePlaceObject accepts; a null name matches none of them.
  bool locPlaceableType(const char* aTypeName)
  {
    static const char* const locTypes[] = {"ZavedPropInstance", "ZavedAgentInstance", "ZavedAmbientSoundInstance",
                                           "ZavedInstanceGroup"};
    for (const char* locType : locTypes)
      if (aTypeName && strcmp(aTypeName, locType) == 0)
        return true;
    return false;
  }

  // Chooses the kind that is posted after a placement. Whatever is neither agent nor ambient
  // sound, instance groups included, counts as forest when it has a tree model and as props
  // otherwise.
  int locKindOf(InstanceCollection* aCollection)
  {
    switch (aCollection->GetInstanceType())
    {
      case INSTANCE_TYPE_AGENT:
        return PlaceObjectTool::KIND_AGENTS;
      case INSTANCE_TYPE_AMBIENTSOUND:
        return PlaceObjectTool::KIND_AMBIENT_SOUNDS;
      default:
        return aCollection->HasTreeModel() ? PlaceObjectTool::KIND_FOREST : PlaceObjectTool::KIND_PROPS;
    }
  }
}

// ---- Life cycle --------------------------------------------------------------------------

Tool* PlaceObjectTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                              EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<PlaceObjectTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

PlaceObjectTool::PlaceObjectTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig), myPlaceMode(MODE_OBJECT), myRotateFlag(false),
    myRotateTarget(0, 0, 0), myClickPosition(0, 0), myHeightStepValue(0.0f), myAreaSizingFlag(false),
    myAreaSizePoint(0, 0, 0), myAreaClickPosition(0, 0), myAreaCollection(nullptr),
    myCableStartAttachPoint(nullptr), myHoverAttachPoint(nullptr), myHoverAttachProp(nullptr),
    myPendingCommandPoint(nullptr), myCableStartProp(nullptr), myPendingIntersection(nullptr), myCableStartPoint(0, 0, 0),
    myCableEndPoint(0, 0, 0), myCableStartedFlag(false), myCableEndValidFlag(false), myAddOnSlot(nullptr),
    myAddOnProp(nullptr), myAddOnPreviewRep(nullptr), myAddOnType(nullptr)
{
}

PlaceObjectTool::~PlaceObjectTool()
{
  // The pending objects are the map's: the world deletes them with the map.
  ForgetAddOnSlot();
  ForgetHoverAttachPoint();
}

bool PlaceObjectTool::Init(VelmType* aToolConfig)
{
  if (!Tool::Init(aToolConfig))
    return false;
  // A configuration without the step is logged but does not fail Init: the tool works, and Shift
  // with the wheel then moves the preview by 0.
  VelmType* locStep = aToolConfig->FindMember("myHeightStepvalue");
  if (!locStep)
  {
    KC_ERROR("The place tool's configuration has no \"myHeightStepvalue\"; the height step is 0");
    return true;
  }
  myHeightStepValue = locStep->GetValueFloat();
  return true;
}

// The tool's own world comes first, then the facade's open one. The result can be null, so the
// other methods go through here instead of reading myWorld.
ZavedWorld* PlaceObjectTool::World() const
{
  if (myWorld)
    return myWorld;
  ZavedFacade* locTheFacade = locFacade();
  return locTheFacade ? locTheFacade->GetOpenWorld() : nullptr;
}

RoadTool* PlaceObjectTool::GetRoadTool() const
{
  ZavedFacade* locTheFacade = locFacade();
  return locTheFacade ? locTheFacade->GetRoadTool() : nullptr;
}

RoadEditor* PlaceObjectTool::GetRoadEditor() const
{
  ZavedWorld* locWorld = World();
  return locWorld && locWorld->HasRoadEditor() ? locWorld->GetRoadEditor() : nullptr;
}

void PlaceObjectTool::PostObjectKind(int aKind) const
{
  // Event 106: the main frame switches that kind of object on in its view menu.
  if (GuiDispatcher* locTheDispatcher = locDispatcher())
    locTheDispatcher->Post(ZE_PLACE_MODE_CHANGED, aKind);
}

// Any hit but HIT_NONE counts as ground, so a point on the surround is accepted too. The output
// point is meant to be read only after a true answer.
bool PlaceObjectTool::FindGround(const KC_Vector2f& aPosition, KC_Vector3f& aPointOut)
{
  return ZavedGroundPick::Intersect(myRenderer, World(), aPosition, aPointOut) != ZavedGroundPick::HIT_NONE;
}

bool PlaceObjectTool::GetPointerRay(const KC_Vector2f& aPosition, KC_Vector3f& anOriginOut,
                                    KC_Vector3f& aDirectionOut)
{
  return ZavedGroundPick::GetPointerRay(myRenderer, World(), aPosition, anOriginOut, aDirectionOut);
}

// ---- Place modes -------------------------------------------------------------------------

void PlaceObjectTool::DeletePendingObjects()
{
  // The hook, when installed, replaces the gameplay tool's deletion, so the point is deleted by
  // one of them and never by both. The pointer is nulled in either case, which makes a second call
  // harmless.
  if (myPendingCommandPoint)
  {
    GameplayTool* locGameplay = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetGameplayTool() : nullptr;
    if (ourCommandPointHooks.myDeletePoint)
      ourCommandPointHooks.myDeletePoint(myPendingCommandPoint);
    else if (locGameplay)
      locGameplay->DeletePoint(myPendingCommandPoint);
    myPendingCommandPoint = nullptr;
  }
  if (myPendingIntersection)
  {
    if (RoadEditor* locEditor = GetRoadEditor())
      locEditor->RemoveIntersection(myPendingIntersection);
    myPendingIntersection = nullptr;
  }
}

// Also used to restart the current mode, not just to change it: whatever is still pending is
// thrown away and the steps of the mode are run again. An object that is to stay on the map must
// therefore be let go of, by nulling its pending pointer, before this is called.
void PlaceObjectTool::SetPlaceMode(int aMode)
{
  // The common steps.
  myPlaceMode = aMode;
  myRotateFlag = false;
  if (RoadTool* locRoadTool = GetRoadTool())
    locRoadTool->FinishRoad();
  DeletePendingObjects();
  ForgetAddOnSlot();
  ForgetHoverAttachPoint();
  // A cable that has been started outlives a restart of cable mode but no change to another mode.
  if (aMode != MODE_CABLE)
    DropPendingCable();
  ApplyModeSteps(aMode);
}

void PlaceObjectTool::ApplyModeSteps(int aMode)
{
  ZavedFacade* locTheFacade = locFacade();
  GuiDispatcher* locTheDispatcher = locDispatcher();
  // Area mode needs nothing beyond the common steps, and without a facade there is no selection or
  // preview to set up.
  if (aMode == MODE_AREA || !locTheFacade)
    return;
  // Object mode is the one mode here that shows the preview and the object dialog. The selection
  // is kept, whereas the modes below clear it.
  if (aMode == MODE_OBJECT)
  {
    locTheFacade->SetPlacementVisible(true);
    InstanceTypeFlags::SetWireIconFlag(false);
    InstanceTypeFlags::SetAddOnIconFlag(false);
    if (locTheDispatcher)
      locTheDispatcher->ShowDialog(DIALOG_OBJECT);
    return;
  }
  locTheFacade->ClearSelection(OBJECT_ALL);
  locTheFacade->SetPlacementVisible(false);
  if (aMode == MODE_COMMAND_POINT)
  {
    CreatePendingCommandPoint();
    return;
  }
  // One comparison per flag switches the icons on for their own mode and off for the others that
  // get this far, so no separate reset is needed.
  InstanceTypeFlags::SetWireIconFlag(aMode == MODE_CABLE);
  InstanceTypeFlags::SetAddOnIconFlag(aMode == MODE_ADDON);
  if (aMode == MODE_ROAD)
    if (RoadTool* locRoadTool = GetRoadTool())
      locRoadTool->StartNewRoad();
  if (aMode == MODE_INTERSECTION)
    CreatePendingIntersection();
  if (locTheDispatcher)
    locTheDispatcher->HideDialog(DIALOG_OBJECT);
}

bool PlaceObjectTool::ToolSelected()
{
  if (GuiDispatcher* locTheDispatcher = locDispatcher())
    locTheDispatcher->ShowDialog(DIALOG_PLACE);
  if (RoadEditor* locEditor = GetRoadEditor())
    locEditor->EnableGroundDeformation();
  // Deselecting the tool deleted the pending objects and hid the dialogs but kept myPlaceMode.
  // Running the mode again brings back what it needs, such as a new pending intersection.
  SetPlaceMode(myPlaceMode);
  return Tool::ToolSelected();
}

bool PlaceObjectTool::ToolDeselected()
{
  // The road is finished while the road editor's ground deformation is still on; that is switched
  // off further down.
  if (RoadTool* locRoadTool = GetRoadTool())
    locRoadTool->FinishRoad();
  ZavedFacade* locTheFacade = locFacade();
  if (locTheFacade)
    locTheFacade->SetPlacementVisible(false);
  InstanceTypeFlags::SetWireIconFlag(false);
  InstanceTypeFlags::SetAddOnIconFlag(false);
  if (GuiDispatcher* locTheDispatcher = locDispatcher())
    for (int locDialog : {DIALOG_PLACE, DIALOG_OBJECT, DIALOG_ADDON})
      locTheDispatcher->HideDialog(locDialog);
  // Counterpart of EnableGroundDeformation in ToolSelected.
  if (RoadEditor* locEditor = GetRoadEditor())
    locEditor->DisableGroundDeformation();
  DeletePendingObjects();
  ForgetAddOnSlot();
  ForgetHoverAttachPoint();
  // Unlike in SetPlaceMode this does not depend on the mode, because a started cable must not wait
  // for the tool to come back.
  DropPendingCable();
  myRotateFlag = false;
  myAreaSizingFlag = false;
  if (locTheFacade)
    locTheFacade->SetCurrentPropInstanceType(nullptr);
  return Tool::ToolDeselected();
}

// ---- Heading snap --------------------------------------------------------------------------

bool PlaceObjectTool::SnapDirection(KC_Vector3f& aDirection, float aStepDegrees)
{
  // Written as a negated comparison so that NaN is refused as well; infinity is caught by the
  // second test. The direction is then left untouched.
  if (!(aStepDegrees > 0.0f) || !std::isfinite(aStepDegrees))
  {
    KC_ERROR("A heading snap step of %f degrees is not a positive angle; the heading is not snapped",
             (double)aStepDegrees);
    return false;
  }
  // The step in radians. A step of 45 degrees gives 8 candidates, and the 1e-9 taken off below
  // keeps a rounding error from adding a ninth. A step of 50 gives 7.2, rounded up to 8 candidates
  // from 0 to 350 degrees, and a step above 360 leaves heading 0 alone.
  const double locStep = (double)aStepDegrees * locTwoPi / 360.0;
  // The heading is measured from the z axis towards x, hence x as the first argument. atan2
  // answers from minus pi to pi, so negative values are moved up by a full turn to compare with
  // the multiples.
  double locHeading = std::atan2((double)aDirection.x, (double)aDirection.z);
  if (locHeading < 0.0)
    locHeading += locTwoPi;
  // The multiples of the step below a full turn; the nearest wins, the
  // smaller on a tie, and a full turn counts as the first.
  const int locCount = std::max(1, (int)std::ceil(locTwoPi / locStep - 1e-9));
  int locBest = 0;
  // Larger than any distance that can occur, since the folded distance is at most pi; the first
  // candidate is thus taken at once.
  double locBestDistance = 10.0;
  for (int i = 0; i < locCount; ++i)
  {
    // The distance is folded to go the short way round. With a step of 45 and a heading of 350
    // degrees, candidate 0 is 350 away, folded to 10, and beats 315, which is 35 away.
    double locDistance = std::fabs(locHeading - i * locStep);
    locDistance = std::min(locDistance, locTwoPi - locDistance);
    // The small margin keeps rounding from handing a tie to the later candidate: 45 degrees with a
    // step of 90 stays at 0.
    if (locDistance < locBestDistance - 1e-12)
    {
      locBest = i;
      locBestDistance = locDistance;
    }
  }
  // Only the length on the ground plane is kept, and y becomes 0. For x = 3 and z = 4 with a step
  // of 90, the heading of about 36.9 degrees snaps to 0 and the result is (0, 0, 5). A zero vector
  // stays zero.
  const double locLength = std::sqrt((double)aDirection.x * aDirection.x + (double)aDirection.z * aDirection.z);
  const double locAngle = locBest * locStep;
  aDirection = KC_Vector3f((float)(std::sin(locAngle) * locLength), 0.0f, (float)(std::cos(locAngle) * locLength));
  return true;
}

// Points the preview from its middle towards the ground point, ignoring the difference in height.
void PlaceObjectTool::TurnPreview(const KC_Vector3f& aGround, bool aSnapFlag)
{
  ZavedFacade* locTheFacade = locFacade();
  InstanceCollection* locPreview = locTheFacade ? locTheFacade->GetPlacementCollection() : nullptr;
  if (!locPreview)
    return;
  // Stored before the zero test below, so the line in Draw follows the pointer even when the
  // heading does not change.
  myRotateTarget = aGround;
  const KC_Vector3f locMid = locPreview->GetMidPosition();
  KC_Vector3f d(aGround.x - locMid.x, 0.0f, aGround.z - locMid.z);
  if (aSnapFlag)
    SnapDirection(d, locTheFacade->GetRotationSnapAngle());
  // With the pointer right on the middle there is no direction, and atan2 of two zeros would swing
  // the preview to heading 0.
  if (d.x == 0.0f && d.z == 0.0f)
    return;
  const float locHeading = std::atan2(d.x, d.z);
  locPreview->SetMidHeading(locHeading, false);
  // The facade is told as well, so that its current placement heading matches the preview's.
  locTheFacade->SetCurrentPlacementHeading(locHeading);
}

// ---- Pointer and keys ------------------------------------------------------------------------

bool PlaceObjectTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  // The road tool gets the move first, but its answer is not used: the base class sees the move as
  // well.
  if (myPlaceMode == MODE_ROAD)
    if (RoadTool* locRoadTool = GetRoadTool())
      locRoadTool->OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  ZavedFacade* locTheFacade = locFacade();
  KC_Vector3f locGround;
  const bool locHasGround = FindGround(aPosition, locGround);
  InstanceCollection* locPreview = locTheFacade ? locTheFacade->GetPlacementCollection() : nullptr;
  // The preview follows the ground point unless it is being turned, in which case it stays in
  // place and only its heading changes. Off the ground it keeps its last place.
  if (myPlaceMode == MODE_OBJECT && locPreview && locHasGround)
  {
    if (myRotateFlag)
      TurnPreview(locGround, aShiftFlag);
    else
    {
      locTheFacade->SetPlacementVisible(true);
      locPreview->SetMidPosition(locGround, false);
    }
  }
  else if (myPlaceMode == MODE_AREA && myAreaSizingFlag && myAreaCollection && locHasGround)
  {
    // Remembered for Draw, which puts the radius text at this point while the area is being sized.
    myAreaSizePoint = locGround;
    if (Instance* locArea = myAreaCollection->GetSingleInstance())
      locArea->ResizeToPoint(locGround);
  }
  else if (myPlaceMode == MODE_ADDON)
  {
    // A false answer ends the move here, without the base class step.
    if (!MoveOverAddOnSlots(aPosition))
      return false;
  }
  else if (myPlaceMode == MODE_CABLE)
    MoveOverAttachPoints(aPosition);
  else if (myPlaceMode == MODE_INTERSECTION && myPendingIntersection && locHasGround)
    MovePendingIntersection(locGround, aShiftFlag);
  else if (myPlaceMode == MODE_COMMAND_POINT && myPendingCommandPoint && locHasGround)
    if (InstanceCollection* locCollection = myPendingCommandPoint->GetCollection())
      locCollection->SetMidPosition(locGround, false);
  return Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool PlaceObjectTool::OnMouseWheel(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag,
                                   bool anUpFlag)
{
  // The base class has first call on the wheel; the preview is lifted or lowered only when it
  // leaves the event alone.
  if (Tool::OnMouseWheel(aPosition, aShiftFlag, aCtrlFlag, anAltFlag, anUpFlag))
    return true;
  ZavedFacade* locTheFacade = locFacade();
  InstanceCollection* locPreview = locTheFacade ? locTheFacade->GetPlacementCollection() : nullptr;
  if (myPlaceMode != MODE_OBJECT || !aShiftFlag || !locPreview)
    return false;
  KC_Vector3f locMid = locPreview->GetMidPosition();
  // CreateCopyOfPreview takes over the preview's middle position, so this height carries over to
  // the placed object.
  locMid.y += anUpFlag ? myHeightStepValue : -myHeightStepValue;
  locPreview->SetMidPosition(locMid, false);
  return true;
}

bool PlaceObjectTool::OnMouseLeave()
{
  // Treated as a move to (0.5, 0.5) without modifier keys, so whatever follows the pointer in the
  // current mode is sent there.
  OnMouseMove(KC_Vector2f(0.5f, 0.5f), false, false, false);
  return Tool::OnMouseLeave();
}

bool PlaceObjectTool::OnMouseDoubleClick(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag,
                                         bool anAltFlag)
{
  if (myPlaceMode == MODE_ROAD)
    if (RoadTool* locRoadTool = GetRoadTool())
      return locRoadTool->OnMouseDoubleClick(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  return Tool::OnMouseDoubleClick(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool PlaceObjectTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  switch (myPlaceMode)
  {
    case MODE_OBJECT:
      if (ZavedFacade* locTheFacade = locFacade())
        locTheFacade->SetPlacementVisible(true);
      // Ctrl on the press starts a turn. Mouse moves then go to TurnPreview until the release,
      // where ExecutePlaceObject clears the flag and places nothing.
      if (aCtrlFlag)
        myRotateFlag = true;
      return true;
    case MODE_INTERSECTION:
      if (aCtrlFlag)
        myRotateFlag = true;
      return true;
    // An area is made on the press and sized until the release, whereas objects and intersections
    // are placed on the release.
    case MODE_AREA:
    {
      myAreaClickPosition = aPosition;
      ZavedFacade* locTheFacade = locFacade();
      CommandManager* locCommands = locTheFacade ? locTheFacade->GetCommandManager() : nullptr;
      return locCommands && locCommands->ExecuteTool(TOOL_ID, 1);
    }
    case MODE_CABLE:
      PressOnAttachPoint(aPosition);
      return true;
    case MODE_ROAD:
    {
      RoadTool* locRoadTool = GetRoadTool();
      return locRoadTool && locRoadTool->OnLeftButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
    }
    default:
      return true;
  }
}

bool PlaceObjectTool::OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  ZavedFacade* locTheFacade = locFacade();
  switch (myPlaceMode)
  {
    case MODE_OBJECT:
    case MODE_INTERSECTION:
    {
      // Execute has no parameters, so the release point is handed to ExecutePlaceObject through
      // this field.
      myClickPosition = aPosition;
      CommandManager* locCommands = locTheFacade ? locTheFacade->GetCommandManager() : nullptr;
      return locCommands && locCommands->ExecuteTool(TOOL_ID, 1);
    }
    case MODE_AREA:
    {
      KC_Vector3f locGround;
      if (!FindGround(aPosition, locGround))
        return false;
      // Ends the sizing; myAreaCollection keeps pointing at the area, which is why Undo has to
      // check for it.
      myAreaSizingFlag = false;
      return true;
    }
    case MODE_ADDON:
      ReleaseOverAddOnSlot();
      return false;
    case MODE_ROAD:
      if (RoadTool* locRoadTool = GetRoadTool())
        locRoadTool->OnLeftButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
      PostObjectKind(KIND_ROADS);
      return false;
    case MODE_COMMAND_POINT:
      if (myPendingCommandPoint)
      {
        // Letting go of the point is what leaves it on the map. It must happen before
        // SetPlaceMode, whose DeletePendingObjects would otherwise delete the point just placed;
        // the restarted mode then sets up the next one.
        myPendingCommandPoint = nullptr;
        SetPlaceMode(MODE_COMMAND_POINT);
        PostObjectKind(KIND_COMMAND_POINTS);
      }
      return false;
    default:
      return false;
  }
}

bool PlaceObjectTool::OnRightButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag,
                                        bool anAltFlag)
{
  if (myPlaceMode == MODE_ROAD)
    if (RoadTool* locRoadTool = GetRoadTool())
      locRoadTool->OnRightButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  return Tool::OnRightButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool PlaceObjectTool::OnRightButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (myPlaceMode == MODE_ROAD)
    if (RoadTool* locRoadTool = GetRoadTool())
      locRoadTool->OnRightButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  return Tool::OnRightButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool PlaceObjectTool::OnKeyDown(int aKeyCode)
{
  // Escape is taken only while a cable has been started; without one it falls through and is
  // answered with false.
  if (myPlaceMode == MODE_CABLE && aKeyCode == KEY_ESCAPE && myCableStartedFlag)
  {
    TakeBackCablePoint();
    return true;
  }
  if (myPlaceMode == MODE_ROAD)
  {
    RoadTool* locRoadTool = GetRoadTool();
    return locRoadTool && locRoadTool->OnKeyDown(aKeyCode);
  }
  return false;
}

// ---- Placement and undo ----------------------------------------------------------------------

Memento* PlaceObjectTool::CreateMemento()
{
  // Kept in myMemento as well as returned, since WasNoOp and Undo compare the map with this
  // record. It can be null when memory runs out.
  myMemento = ObjectToolSupport::RecordCollections(this, World(), "PlaceObjectTool::CreateMemento");
  return myMemento;
}

bool PlaceObjectTool::WasNoOp()
{
  // Only the number of collections is compared, so turning the preview or clicking off the ground
  // counts as nothing done.
  return ObjectToolSupport::HasSameCollections(myMemento, World());
}

// Deletes what is on the map now but was not when the record was made, instead of putting the
// recorded data back.
bool PlaceObjectTool::Undo()
{
  ZavedFacade* locTheFacade = locFacade();
  KC_GrowingArray<InstanceCollection*> locAdded(8, 8);
  if (!locTheFacade || !ObjectToolSupport::GetCollectionsAddedSince(myMemento, World(), locAdded))
    return false;
  // The selection is emptied first, so it holds none of the collections about to be deleted.
  locTheFacade->ClearSelection(OBJECT_ALL);
  for (InstanceCollection* locCollection : locAdded)
  {
    // A command point took its perimeter points along: those are gone.
    if (!ObjectToolSupport::IsListed(World(), locCollection))
      continue;
    // OnMouseMove and Draw follow this pointer while an area is being sized, so it must not
    // outlive the collection.
    if (locCollection == myAreaCollection)
    {
      myAreaCollection = nullptr;
      myAreaSizingFlag = false;
    }
    locTheFacade->DeleteObject(locCollection, OBJECT_INSTANCE_COLLECTION);
  }
  return true;
}

bool PlaceObjectTool::Execute()
{
  // The remaining modes do their work in the mouse handlers, so there is nothing to execute for
  // them.
  switch (myPlaceMode)
  {
    case MODE_OBJECT:
      return ExecutePlaceObject();
    case MODE_AREA:
      return ExecutePlaceArea();
    case MODE_INTERSECTION:
      return ExecutePlaceIntersection();
    default:
      return false;
  }
}

// Builds the new collection from a clone of the preview's Velm data, so that the renaming below
// does not touch the preview, which goes on following the pointer. Answers null when the data
// cannot be cloned, there is no world or the world refuses the request.
InstanceCollection* PlaceObjectTool::CreateCopyOfPreview(InstanceCollection* aPreview)
{
  ZavedFacade* locTheFacade = locFacade();
  ZavedWorld* locWorld = World();
  VelmType* locClone = aPreview->GetVelmInstance() ? aPreview->GetVelmInstance()->Clone() : nullptr;
  if (!locClone || !locWorld)
  {
    delete locClone;
    KC_ERROR("Failed to copy the placement collection '%s'", aPreview->GetName().GetString());
    return nullptr;
  }
  // The name: unique for the group's origin, else for the type without the
  // alternative-prop ending.
  const bool locGroupFlag = strcmp(locClone->GetTypeName(), "ZavedInstanceGroup") == 0;
  if (locGroupFlag)
  {
    const KC_String locName =
      locTheFacade->GetUniqueInstanceName(VelmType::StripQuotes(locClone->GetMemberValue("myBrushOriginName", true)));
    // A group carries its name twice, so the member is set along with the instance name to keep
    // the two equal.
    locClone->SetName(locName);
    if (VelmType* locGroupName = locClone->FindMember("myInstanceGroupName"))
      locGroupName->Assign(locName);
  }
  else
    locClone->SetName(locTheFacade->GetUniqueInstanceName(
      ZavedWorld::GetBaseTypeName(VelmType::StripQuotes(locClone->GetMemberValue("myType", true)))));
  const int locType = aPreview->GetInstanceType();
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = locClone;
  // The request asks for a clone because locClone is deleted right after the call, whether or not
  // it succeeded.
  locRequest.myCloneFlag = true;
  locRequest.myPlacementA = locIntOption("myRandomRotateType") == 0 ? 1 : 0;
  // Agents and ambient sounds go into the active division, everything else into the common one.
  const bool locActive = locType == INSTANCE_TYPE_AGENT || locType == INSTANCE_TYPE_AMBIENTSOUND;
  const int locDivision = locActive ? locTheFacade->GetActiveInstanceDivisionType() : INSTANCE_DIVISION_COMMON;
  // A division outside the range from 0 up to but not including INSTANCE_DIVISION_ALL, such as -1,
  // falls back to 0.
  locRequest.myPlacementB = locDivision >= 0 && locDivision < INSTANCE_DIVISION_ALL ? locDivision : 0;
  locRequest.myDivision = locRequest.myPlacementB;
  InstanceCollection* locCollection = locWorld->CreateInstanceGroup(locRequest);
  delete locClone;
  if (!locCollection)
    return nullptr;
  // Where and as the preview stands.
  locCollection->SetMidPosition(aPreview->GetMidPosition(), false);
  locCollection->SetMidHeading(aPreview->GetMidHeading(), false);
  return locCollection;
}

void PlaceObjectTool::SelectPlaced(InstanceCollection* aCollection) const
{
  ZavedFacade* locTheFacade = locFacade();
  if (GuiDispatcher* locTheDispatcher = locDispatcher())
  {
    locTheDispatcher->NotifyInstanceCollectionAdded(aCollection);
    locTheDispatcher->SetModifiedFlag(true);
  }
  // The dispatcher has been told of the new collection by now, whatever this option says. With the
  // option set, the former selection stays.
  if (locTheFacade && !locBoolOption("myDontSelectFlag"))
  {
    locTheFacade->ClearSelection(OBJECT_ALL);
    locTheFacade->SelectObject(aCollection, OBJECT_INSTANCE_COLLECTION);
  }
}

bool PlaceObjectTool::ExecutePlaceObject()
{
  ZavedFacade* locTheFacade = locFacade();
  InstanceCollection* locPreview = locTheFacade ? locTheFacade->GetPlacementCollection() : nullptr;
  if (!locPreview || !locPlaceableType(locPreview->GetTypeName()))
    return false;
  if (myRotateFlag)
  {
    // The press only turned the preview.
    myRotateFlag = false;
    return false;
  }
  KC_Vector3f locGround;
  // The click must hit the ground, but the point found is not used any further: the copy is placed
  // where the preview stands.
  if (!FindGround(myClickPosition, locGround))
    return false;
  const int locRandom = locIntOption("myRandomRotateType");
  if (locRandom == 1 || locRandom == 2)
  {
    // Gives one of 10000 headings. A remainder of 2500 yields a quarter turn, about 1.571, and the
    // largest, 9999, stays just short of a full turn.
    const float locHeading = (float)((KC_Rand() % 10000) * 0.0001 * locTwoPi);
    // The heading goes to the preview before the copy is made, because CreateCopyOfPreview reads
    // it back from there.
    locPreview->SetMidHeading(locHeading, false);
    locTheFacade->SetCurrentPlacementHeading(locHeading);
  }
  InstanceCollection* locCollection = CreateCopyOfPreview(locPreview);
  if (!locCollection)
    return false;
  SelectPlaced(locCollection);
  PostObjectKind(locKindOf(locCollection));
  return true;
}

bool PlaceObjectTool::ExecutePlaceArea()
{
  KC_Vector3f locGround;
  // While an area is being sized, or off the ground, no second one is made. The answer is still
  // true, and WasNoOp then finds the number of collections unchanged.
  if (myAreaSizingFlag || !FindGround(myAreaClickPosition, locGround))
    return true;
  ZavedFacade* locTheFacade = locFacade();
  ZavedWorld* locWorld = World();
  VelmType* locPrototype = locTheFacade ? locTheFacade->GetAreaInstancePrototype() : nullptr;
  if (!locWorld || !locPrototype)
    return false;
  myAreaSizingFlag = true;
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = locPrototype;
  // The prototype comes from the facade and is used again for the next area, so the request asks
  // for a clone and nothing is deleted here.
  locRequest.myCloneFlag = true;
  locRequest.myPlacementA = 1;
  const int locDivision = locTheFacade->GetActiveInstanceDivisionType();
  locRequest.myPlacementB = locDivision >= 0 && locDivision < INSTANCE_DIVISION_ALL ? locDivision : 0;
  locRequest.myDivision = locRequest.myPlacementB;
  myAreaCollection = locWorld->CreateInstanceGroup(locRequest);
  if (!myAreaCollection)
  {
    // Sizing was switched on before the creation and has to be taken back, or the test at the top
    // would turn away every later press.
    myAreaSizingFlag = false;
    KC_ERROR("Failed to create an area from \"myAreaInstancePrototype\"");
    return false;
  }
  myAreaCollection->SetName(locTheFacade->GetUniqueInstanceName("Area"));
  myAreaCollection->SetMidPosition(locGround, false);
  // Starts at the press point, so Draw has a valid place for its text before the first mouse move.
  myAreaSizePoint = locGround;
  SelectPlaced(myAreaCollection);
  PostObjectKind(KIND_AREAS);
  return true;
}

bool PlaceObjectTool::ExecutePlaceIntersection()
{
  // A release after a Ctrl press only ends the turn and keeps the intersection pending.
  if (myRotateFlag)
  {
    myRotateFlag = false;
    return false;
  }
  if (!myPendingIntersection)
    return false;
  // The intersection stays on the map as it is; the next one follows the pointer.
  myPendingIntersection->SetSelected(false);
  // Nulled before SetPlaceMode, which would otherwise remove the intersection along with the
  // pending objects.
  myPendingIntersection = nullptr;
  SetPlaceMode(MODE_INTERSECTION);
  return false;
}

// ---- Drawing -----------------------------------------------------------------------------------

void PlaceObjectTool::Draw()
{
  Tool::Draw();
  ZavedFacade* locTheFacade = locFacade();
  const KC_Vector3f locUp(0.0f, 1.0f, 0.0f);
  // Both ends of the line are raised by 1 above the preview's middle and the ground point under
  // the pointer.
  if (myRotateFlag && myPlaceMode == MODE_OBJECT && locTheFacade && locTheFacade->GetPlacementCollection())
    SY3D_Render::DrawLine(locTheFacade->GetPlacementCollection()->GetMidPosition() + locUp,
                          myRotateTarget + locUp, locRotateLineColor, 0.5f);
  else if (myRotateFlag && myPlaceMode == MODE_INTERSECTION && myPendingIntersection)
    SY3D_Render::DrawLine(myPendingIntersection->GetPosition() + locUp, myRotateTarget + locUp, locRotateLineColor,
                          0.5f);
  else if (myPlaceMode == MODE_AREA && myAreaSizingFlag && myAreaCollection)
  {
    float locRect[4];
    InstanceContainer* locTheContainer = locContainer(World());
    KG_GuiDrawer* locDrawer = locTheContainer ? locTheContainer->GetLabelDrawer() : nullptr;
    KC_Vector3f locClickGround;
    // The text needs a drawer, a press position that still meets the ground in the current view,
    // and a size point that can be projected to the screen.
    if (locDrawer && FindGround(myAreaClickPosition, locClickGround) && ProjectToScreen(myAreaSizePoint, locRect))
    {
      Instance* locArea = myAreaCollection->GetSingleInstance();
      VelmType* locData = locArea ? locArea->GetVelmInstance() : nullptr;
      // The radius comes from the area's own data when it has that member; otherwise the
      // collection's bounding radius is shown.
      const float locRadius = locData && locData->FindMember("myRadius") ? locData->GetMemberValueFloat("myRadius")
                                                                         : myAreaCollection->GetBoundingRadius();
      KC_String locText;
      locText.Format("  Radius: %.1f", (double)locRadius);
      locDrawer->DrawNarrowText(0, locRect, locText.GetString(), 0xffffffffu, false);
    }
  }
  else if (myPlaceMode == MODE_CABLE && myCableStartedFlag && myCableEndValidFlag)
    SY3D_Render::DrawLine(myCableStartPoint, myCableEndPoint, locCableLineColor, 0.2f);
  else if (myPlaceMode == MODE_ROAD)
    if (RoadTool* locRoadTool = GetRoadTool())
      locRoadTool->Draw();
}
