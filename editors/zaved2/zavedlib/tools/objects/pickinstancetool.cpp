/*
 * Turns a left click into a choice of object once the button is released, with ObjectToolSupport
 * doing the picking and the facade holding the selection and hover state. The pick tool goes from
 * ground point to collection to TakeType, which tells the placement hooks or, where a hook is
 * null, the facade. The grep tool empties the selection first, then fills it with collections
 * whose object type name equals the clicked one's. It also hovers on mouse moves, measuring from
 * the last press.
 */
#include "pickinstancetool.h"

#include "commandmanager.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "objecttoolsupport.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  // The kinds whose selection a grep click empties before it selects anything new.
  const ZavedObjectType locKinds[] = {OBJECT_INSTANCE_COLLECTION, OBJECT_PROP_ADDON,        OBJECT_WIRE,
                                      OBJECT_ROAD,                OBJECT_ROAD_INTERSECTION, OBJECT_TERRAIN_EXTENSION};
}

bool UndoLessObjectTool::ToolDeselected()
{
  // Without a facade there is no hover state to clear, but the base class step still runs.
  if (ZavedFacade* locFacade = ObjectToolSupport::Facade())
    locFacade->ClearHoverState();
  return Tool::ToolDeselected();
}

Tool* PickInstanceTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                               EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<PickInstanceTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

void PickInstanceTool::TakeType(InstanceCollection* aCollection)
{
  const ObjectToolPlacementHooks& locHooks = ObjectToolSupport::GetPlacementHooks();
  const char* locType = aCollection->GetTypeName();
  // Used by the prop and agent branches; a group is handed on as its own Velm instance instead.
  // Collections of other types leave the placement state as it was.
  const KC_String locName = ObjectToolSupport::ObjectTypeName(aCollection);
  // Without hooks the facade's placement state takes the type.
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  if (strcmp(locType, "ZavedPropInstance") == 0)
  {
    if (locHooks.mySetPropType)
      locHooks.mySetPropType(locName.GetString());
    else if (locFacade)
      locFacade->SetCurrentPropInstanceType(locName.GetString(), true);
  }
  else if (strcmp(locType, "ZavedAgentInstance") == 0)
  {
    if (locHooks.mySetAgentType)
      locHooks.mySetAgentType(locName.GetString());
    else if (locFacade)
      locFacade->SetCurrentAgentInstanceType(locName.GetString());
  }
  else if (strcmp(locType, "ZavedInstanceGroup") == 0)
  {
    if (locHooks.mySetInstanceGroup)
      locHooks.mySetInstanceGroup(aCollection->GetVelmInstance());
    else if (locFacade)
      locFacade->SetCurrentInstanceGroup(aCollection->GetVelmInstance());
  }
}

bool PickInstanceTool::OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool, bool)
{
  KC_Vector3f g;
  // Objects standing on the surround are not picked.
  if (ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, g) != ZavedGroundPick::HIT_MAP)
    return false;
  // With the add and toggle flags both false this is a plain pick, limited to instance
  // collections.
  InstanceCollection* locPicked =
    ObjectToolSupport::PickedCollection(ObjectToolSupport::SelectAtPoint(g, false, false, OBJECT_INSTANCE_COLLECTION));
  if (!locPicked)
    return false;
  TakeType(locPicked);
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  // TakeType has to come first, so that the place tool starts with the new type already set.
  if (aShiftFlag && locFacade && locFacade->GetCommandManager())
    locFacade->GetCommandManager()->ExecuteCommand(PLACE_TOOL_ID);
  return false;
}

Tool* GrepInstanceTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                               EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<GrepInstanceTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

bool GrepInstanceTool::Init(VelmType* aToolConfig)
{
  myPressPosition = KC_Vector2f(0.0f, 0.0f);
  return Tool::Init(aToolConfig);
}

bool GrepInstanceTool::OnLeftButtonDown(const KC_Vector2f& aPosition, bool, bool, bool)
{
  myPressPosition = aPosition;
  return false;
}

bool GrepInstanceTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  // The distance counts from the last press, also when the button is up. A press at (0.50, 0.50)
  // and a move to (0.56, 0.50) give 0.06, which is over 0.05 and clears the hover state before
  // HoverPick renews the highlight.
  const float dx = aPosition.x - myPressPosition.x;
  const float dy = aPosition.y - myPressPosition.y;
  if (locFacade && std::sqrt(dx * dx + dy * dy) > PICK_LIST_CLEAR_DISTANCE)
    locFacade->ClearHoverState();
  ObjectToolSupport::HoverPick(myRenderer, myWorld, aPosition);
  return Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool GrepInstanceTool::OnLeftButtonUp(const KC_Vector2f& aPosition, bool, bool, bool)
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  KC_Vector3f g;
  // Unlike the pick tool, any ground hit will do here, not just HIT_MAP.
  if (!locFacade || ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, g) == ZavedGroundPick::HIT_NONE)
    return false;
  // Clearing comes before the pick, so a click that finds no collection leaves these kinds
  // deselected.
  for (ZavedObjectType locKind : locKinds)
    locFacade->ClearSelection(locKind);
  locFacade->ClearHighlights(OBJECT_ALL);
  InstanceCollection* q = ObjectToolSupport::PickAt(myWorld, g);
  InstanceContainer* locContainer = ObjectToolSupport::Container(myWorld);
  if (!q || !locContainer)
    return false;
  const KC_String locType = ObjectToolSupport::ObjectTypeName(q);
  InstanceCollectionList* locSameDivision =
    locContainer->GetInstanceCollectionsOfType(INSTANCE_TYPE_MODEL, q->GetInstanceDivision());
  for (int i = 0; locSameDivision && i < locSameDivision->Count(); ++i)
  {
    InstanceCollection* c = (*locSameDivision)[i];
    if (c && c != q && !c->IsLocked() && ObjectToolSupport::ObjectTypeName(c) == locType)
      locFacade->SelectObject(c, OBJECT_INSTANCE_COLLECTION);
  }
  // The clicked collection is left out of the loop and selected last. A locked one still supplies
  // the type and division to search for but is not selected itself.
  if (!q->IsLocked())
    locFacade->SelectObject(q, OBJECT_INSTANCE_COLLECTION);
  return false;
}
