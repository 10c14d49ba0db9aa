/*
 * Edits the selected collections: turns them by key, records and restores their data for undo, and
 * draws the line or rectangle of the current drag. A change is announced through RecordStep before
 * any value is touched, so that a memento made then holds the old state. The memento is a list of
 * cloned data, which Undo matches to collections by name and writes back. myEditState decides what
 * Draw shows, while selecting and deselecting the tool switch prop icons, ground deformation and
 * dialogs on and off.
 */
#include "editobjecttool.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancetypeflags.h"
#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "memento.h"
#include "objecttoolsupport.h"
#include "propinstance.h"
#include "road.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedworld.h"

#include <new>

// TurnStep reads this because the key handlers receive a key code without modifier flags.
bool EditObjectTool::ourShiftKeyHeldFlag = false;

namespace
{
  // OnKeyDown tests the range from KEY_END to KEY_DOWN, so the turning keys must keep the unbroken
  // values 35 to 40.
  enum
  {
    KEY_TAB = 9,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    TOOL_DIALOG_OBJECTS = 4,
  };
  // Closed when the tool is left. The list includes TOOL_DIALOG_OBJECTS (4), the one ToolSelected
  // opens, and others that may be open by then.
  const int locHiddenDialogs[] = {4, 5, 23, 6, 26};
  const uint32_t locRotateLineColor = 0xBB00FF00u;
  const uint32_t locRectangleBorder = 0xFF00FF00u;
  const uint32_t locRectangleFill = 0x22FFFFFFu;

  GuiDispatcher* locDispatcher()
  {
    ZavedFacade* locFacade = ObjectToolSupport::Facade();
    return locFacade ? locFacade->GetDispatcher() : nullptr;
  }

  // Reads a clone's {myX, myY, myZ} member; false when it has none.
  bool locVector(VelmType* aData, const char* aMember, KC_Vector3f& anOut)
  {
    // The members are checked before anything is read, so on failure anOut is untouched and the
    // caller can try another name.
    VelmType* locMember = aData ? aData->FindMember(aMember) : nullptr;
    if (!locMember || !locMember->FindMember("myX") || !locMember->FindMember("myY") || !locMember->FindMember("myZ"))
      return false;
    anOut = KC_Vector3f(locMember->GetMemberValueFloat("myX"), locMember->GetMemberValueFloat("myY"),
                        locMember->GetMemberValueFloat("myZ"));
    return true;
  }

  // Puts a collection back where and as its restored data says.
  void locRestorePlacement(InstanceCollection* aCollection, VelmType* aClone)
  {
    KC_Vector3f v;
    // The recorded position exactly: the ground rules would put an object
    // that was raised above the ground back onto it.
    if (locVector(aClone, "myMidPosition", v) || locVector(aClone, "myPosition", v))
      aCollection->SetMidPosition(v, false);
    // The vector holds heading, pitch and bank in that order and in degrees: (90, 0, 0) sets a
    // heading of about 1.571 radians and no pitch or bank. As with the position, the second name
    // is tried when the first is absent.
    if (locVector(aClone, "myMidHPB", v) || locVector(aClone, "myHPB", v))
    {
      aCollection->SetMidHeading(v.x * ObjectToolSupport::DEGREES_TO_RADIANS, false);
      aCollection->SetMidPitch(v.y * ObjectToolSupport::DEGREES_TO_RADIANS);
      aCollection->SetMidBank(v.z * ObjectToolSupport::DEGREES_TO_RADIANS);
    }
  }
}

// Starts idle with a height step of 1, the value Init keeps when the configuration gives none.
EditObjectTool::EditObjectTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
  , myLeftButtonFlag(false)
  , myRightButtonFlag(false)
  , myMiddleButtonFlag(false)
  , myMovedFlag(false)
  , myInfoFlag(false)
  , myHeightStepValue(1.0f)
  , myToggleFlag(false)
  , myAddFlag(false)
  , mySnapFlag(false)
  , myWheelGroupCount(1)
  , myLastPickKind(0)
  , myEditState(STATE_IDLE)
  , myPressPendingFlag(false)
  , myPressGroundFlag(false)
  , myRotateStartYaws(8, 8)
{
}

Tool* EditObjectTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                             EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<EditObjectTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

bool EditObjectTool::Init(VelmType* aToolConfig)
{
  if (!Tool::Init(aToolConfig))
    return false;
  // A missing height step is logged but does not fail the initialisation; the constructor's value
  // stays in use.
  if (!aToolConfig->FindMember("myHeightStepvalue"))
  {
    KC_ERROR("The edit tool's configuration '%s' has no 'myHeightStepvalue': height steps of %g are used",
             aToolConfig->GetName(), myHeightStepValue);
  }
  else
    myHeightStepValue = aToolConfig->GetMemberValueFloat("myHeightStepvalue");
  myEditState = STATE_IDLE;
  return true;
}

// Must be called before the values change, or the recorded state would already contain the edit.
// Gives false without a facade or command manager.
bool EditObjectTool::RecordStep(int aCount)
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  CommandManager* locCommands = locFacade ? locFacade->GetCommandManager() : nullptr;
  return locCommands && locCommands->ExecuteTool(TOOL_ID, aCount);
}

// Clones the data of the selected collections into a list that Undo reads back. A collection
// without data is left out silently; one that cannot be cloned is logged and left out, while the
// others can still be undone.
Memento* EditObjectTool::CreateMemento()
{
  KC_GrowingArray<InstanceCollection*> locSelected(16, 16, true);
  ObjectToolSupport::GetSelectedCollections(locSelected);
  ListMemento<VelmType*>* locMemento = new (std::nothrow) ListMemento<VelmType*>(this, locSelected.Count());
  if (!locMemento)
  {
    KC_ERROR("%s(), line %d : %s", "EditObjectTool::CreateMemento", __LINE__, "Failed to create memento");
    // Cleared so that Undo fails instead of applying the record of an earlier step.
    myMemento = nullptr;
    return nullptr;
  }
  for (int i = 0; i < locSelected.Count(); ++i)
  {
    VelmType* locData = locSelected[i]->GetVelmInstance();
    VelmType* locClone = locData ? locData->Clone() : nullptr;
    if (locClone)
      locMemento->myList.Add(locClone);
    else if (locData)
      KC_ERROR("EditObjectTool::CreateMemento: '%s' could not be copied; its edit cannot be undone",
               locData->GetName());
  }
  myMemento = locMemento;
  return locMemento;
}

// Restores the recorded values, first the data and then the placement. A collection that is gone
// or has no data is skipped; a failed copy ends the undo with false, and those restored before it
// stay restored.
bool EditObjectTool::Undo()
{
  // Lowered before the checks, so it counts down even when the undo then fails.
  --myWheelGroupCount;
  ListMemento<VelmType*>* locMemento = dynamic_cast<ListMemento<VelmType*>*>(myMemento);
  if (!locMemento)
    return false;
  for (int i = 0; i < locMemento->myList.Count(); ++i)
  {
    VelmType* locClone = locMemento->myList[i];
    // Looked up by name because the memento keeps clones and no pointers to the collections, which
    // may have been deleted since.
    InstanceCollection* locCollection =
      locClone ? ObjectToolSupport::FindCollectionByDataName(myWorld, locClone->GetName()) : nullptr;
    if (!locCollection || !locCollection->GetVelmInstance())
      continue;
    if (!locCollection->GetVelmInstance()->CopyFrom(locClone))
    {
      KC_ERROR("EditObjectTool::Undo: the values of '%s' could not be restored", locClone->GetName());
      return false;
    }
    // Copying the data alone does not go through the collection's setters, so position and angles
    // are applied separately.
    locRestorePlacement(locCollection, locClone);
  }
  return true;
}

void EditObjectTool::Draw()
{
  Tool::Draw();
  InstanceContainer* locContainer = ObjectToolSupport::Container(myWorld);
  KG_GuiDrawer* locDrawer = locContainer ? locContainer->GetLabelDrawer() : nullptr;
  if (!locDrawer)
    return;
  if (myEditState == STATE_ROTATE)
  {
    const KC_Vector3f locUp(0.0f, 1.0f, 0.0f);
    float a[4], b[4];
    // The line needs both ends on screen coordinates; if either projection fails, nothing is
    // drawn. The first two floats of each result are used as x and y.
    if (ProjectToScreen(myRotateCenter + locUp, a) && ProjectToScreen(myRotateCurrent + locUp, b))
    {
      const float locEnds[4] = {a[0], a[1], b[0], b[1]};
      locDrawer->DrawLine(locEnds, 4.0f, locRotateLineColor);
    }
  }
  else if (myEditState == STATE_RECTANGLE)
  {
    // Sorted into left, top, right, bottom so that a drag in any direction works: a press at (300,
    // 200) with the end at (100, 250) gives {100, 200, 300, 250}.
    const float locRect[4] = {
      myPressPosition.x < myRectangleEnd.x ? myPressPosition.x : myRectangleEnd.x,
      myPressPosition.y < myRectangleEnd.y ? myPressPosition.y : myRectangleEnd.y,
      myPressPosition.x < myRectangleEnd.x ? myRectangleEnd.x : myPressPosition.x,
      myPressPosition.y < myRectangleEnd.y ? myRectangleEnd.y : myPressPosition.y};
    locDrawer->DrawRect(locRect, 1.0f, locRectangleBorder, locRectangleFill);
  }
}

bool EditObjectTool::OnMouseDoubleClick(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag,
                                        bool anAltFlag)
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  const KC_GrowingArray<void*>* locRoads = locFacade ? &locFacade->GetSelected(OBJECT_ROAD) : nullptr;
  // With no road selected, a double click is handled as another press, so quick clicking is not
  // lost. With several roads selected, the first one is split.
  if (!locRoads || locRoads->Count() == 0)
    return OnLeftButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
  if (Road* locRoad = static_cast<Road*>((*locRoads)[0]))
    locRoad->SplitHoveredWayPoint();
  return true;
}

bool EditObjectTool::OnRightButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  myRightButtonFlag = true;
  return Tool::OnRightButtonDown(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EditObjectTool::OnRightButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  myRightButtonFlag = false;
  return Tool::OnRightButtonUp(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EditObjectTool::OnMiddleButtonDown(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition,
                                        bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  myMiddleButtonFlag = true;
  return Tool::OnMiddleButtonDown(aPosition, aPixelPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool EditObjectTool::OnMiddleButtonUp(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition,
                                      bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  myMiddleButtonFlag = false;
  return Tool::OnMiddleButtonUp(aPosition, aPixelPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

void EditObjectTool::SetInfoFlags(bool aFlag)
{
  KC_GrowingArray<InstanceCollection*> locSelected(16, 16, true);
  ObjectToolSupport::GetSelectedCollections(locSelected);
  for (int c = 0; c < locSelected.Count(); ++c)
  {
    InstanceList& locInstances = locSelected[c]->GetInstances();
    for (int i = 0; i < locInstances.Count(); ++i)
      if (locInstances[i])
        locInstances[i]->SetInfoFlag(aFlag);
  }
}

// Turns each instance of the selected collections by one step about its own axis, not about a
// common centre. Every new angle is also stored as the placement angle, so the last instance
// turned decides that value. The step is recorded and true returned even when nothing is selected.
bool EditObjectTool::TurnStep(int aKeyCode)
{
  RecordStep(1);
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  // With Shift held and a snap angle of 45, the step is about 0.785 radians; otherwise it is 1
  // degree, about 0.01745.
  const float locDegrees = ourShiftKeyHeldFlag && locFacade ? locFacade->GetRotationSnapAngle() : 1.0f;
  const float locStep = locDegrees * ObjectToolSupport::DEGREES_TO_RADIANS;
  KC_GrowingArray<InstanceCollection*> locSelected(16, 16, true);
  ObjectToolSupport::GetSelectedCollections(locSelected);
  for (int c = 0; c < locSelected.Count(); ++c)
  {
    InstanceList& locInstances = locSelected[c]->GetInstances();
    for (int n = 0; n < locInstances.Count(); ++n)
    {
      Instance* i = locInstances[n];
      if (!i)
        continue;
      // End, Left and Up add the step; Home, Right and Down subtract it. The last branch relies on
      // OnKeyDown letting only the six turning keys through, which leaves Up and Down for it.
      if (aKeyCode == KEY_END || aKeyCode == KEY_HOME)
      {
        i->SetBank(i->GetBank() + (aKeyCode == KEY_END ? locStep : -locStep));
        ObjectToolSupport::SetPlacementBank(i->GetBank());
      }
      else if (aKeyCode == KEY_LEFT || aKeyCode == KEY_RIGHT)
      {
        i->SetHeading(i->GetHeading() + (aKeyCode == KEY_LEFT ? locStep : -locStep));
        ObjectToolSupport::SetPlacementHeading(i->GetHeading());
      }
      else
      {
        i->SetPitch(i->GetPitch() + (aKeyCode == KEY_UP ? locStep : -locStep));
        ObjectToolSupport::SetPlacementPitch(i->GetPitch());
      }
    }
  }
  return true;
}

bool EditObjectTool::OnKeyDown(int aKeyCode)
{
  if (aKeyCode == KEY_TAB)
  {
    // The flag records that Tab is down, and OnKeyUp takes back both it and the instances' flags.
    myInfoFlag = true;
    SetInfoFlags(true);
    return false;
  }
  if (aKeyCode >= KEY_END && aKeyCode <= KEY_DOWN)
    return TurnStep(aKeyCode);
  return false;
}

bool EditObjectTool::OnKeyUp(int aKeyCode)
{
  if (aKeyCode == KEY_TAB)
  {
    myInfoFlag = false;
    SetInfoFlags(false);
  }
  return false;
}

// Sets the type-wide icon flags and then updates the props already in the container. The cast
// skips null entries and instances that are not props; without a container only the flags change.
void EditObjectTool::ShowPropIcons(bool aShowFlag)
{
  InstanceTypeFlags::SetWireIconFlag(aShowFlag);
  InstanceTypeFlags::SetAddOnIconFlag(aShowFlag);
  InstanceContainer* locContainer = ObjectToolSupport::Container(myWorld);
  InstanceList* locProps = locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL)
                                        : nullptr;
  for (int i = 0; locProps && i < locProps->Count(); ++i)
    if (PropInstance* locProp = dynamic_cast<PropInstance*>((*locProps)[i]))
      locProp->SetIconStates(aShowFlag, 255);
}

bool EditObjectTool::ToolSelected()
{
  ShowPropIcons(true);
  // Paired with the disabling in ToolDeselected. HasRoadEditor is asked first, so a world without
  // a road editor is left alone.
  if (myWorld && myWorld->HasRoadEditor())
    myWorld->GetRoadEditor()->EnableGroundDeformation();
  if (GuiDispatcher* locGui = locDispatcher())
    locGui->ShowDialog(TOOL_DIALOG_OBJECTS);
  return Tool::ToolSelected();
}

bool EditObjectTool::ToolDeselected()
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  // Hover state is dropped on leaving, so that no object stays highlighted under a different tool.
  if (locFacade)
    locFacade->ClearHoverState();
  ShowPropIcons(false);
  if (myWorld && myWorld->HasRoadEditor())
    myWorld->GetRoadEditor()->DisableGroundDeformation();
  if (GuiDispatcher* locGui = locDispatcher())
    for (int locDialog : locHiddenDialogs)
      locGui->HideDialog(locDialog);
  return Tool::ToolDeselected();
}

// The result must be checked before aGroundOut is used: false means that the pick hit nothing.
bool EditObjectTool::GroundUnder(const KC_Vector2f& aPosition, KC_Vector3f& aGroundOut) const
{
  return ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, aGroundOut) != ZavedGroundPick::HIT_NONE;
}
