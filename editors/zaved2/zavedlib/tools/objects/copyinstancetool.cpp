/*
 * Places copies of the selected collections by way of previews that live in myCopies from
 * ToolSelected to ToolDeselected. The button handlers set the Ctrl and pending flags and then run
 * the tool through the command manager; Execute reads those flags to tell a press, which may start
 * a turn, from a release, which places. Mouse moves either shift the previews by the pointer's
 * movement or, during a turn, swing them about myRotatePivot. Undo compares the world with the
 * memento and deletes what was added since.
 */
#include "copyinstancetool.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "memento.h"
#include "objecttoolsupport.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedgroundpick.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cstring>
#include <new>

namespace
{
  const uint32_t locTurnLineColor = 0xFF00FF00u;

  GuiDispatcher* locDispatcher()
  {
    ZavedFacade* locFacade = ObjectToolSupport::Facade();
    return locFacade ? locFacade->GetDispatcher() : nullptr;
  }

  // Names the new instance after itself where its kind keeps a name member.
  void locSetOwnName(VelmType* anInstance, const KC_String& aName)
  {
    // Other types have no entry here and keep their members as they were copied; a listed type
    // without the member is skipped silently.
    const char* locMember = nullptr;
    if (strcmp(anInstance->GetTypeName(), "ZavedInstanceGroup") == 0)
      locMember = "myInstanceGroupName";
    else if (strcmp(anInstance->GetTypeName(), "ZavedPropInstance") == 0)
      locMember = "myName";
    if (VelmType* locName = locMember ? anInstance->FindMember(locMember) : nullptr)
      locName->Assign(aName.GetString());
  }
}

CopyInstanceTool::CopyInstanceTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
  : Tool(aRenderer, aWorld, aShortcutConfig)
  , myCtrlPressFlag(false)
  , myRotatingFlag(false)
  , myPlacePendingFlag(false)
{
}

CopyInstanceTool::~CopyInstanceTool() { DeleteCopies(); }

Tool* CopyInstanceTool::Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                               EDC_ShortcutConfig* aShortcutConfig)
{
  return CreateInitialisedTool<CopyInstanceTool>(aRenderer, aWorld, aToolConfig, aShortcutConfig);
}

bool CopyInstanceTool::Init(VelmType* aToolConfig)
{
  if (!myCopies.Init(200, 20, true))
  {
    KC_ERROR("The copy tool could not make its list of preview copies");
    return false;
  }
  return Tool::Init(aToolConfig);
}

// Empties the list after deleting, so selecting, deselecting and destroying the tool can each call
// this without deleting a preview twice.
void CopyInstanceTool::DeleteCopies()
{
  for (int i = myCopies.Count() - 1; i >= 0; --i)
    ObjectToolSupport::DeletePreview(myWorld, myCopies[i]);
  myCopies.RemoveAll();
}

// Builds a preview for each selected collection that is copyable and has data; one failure is
// logged and the rest still get theirs. With nothing to copy, the list stays empty and the
// reference point keeps its old value.
void CopyInstanceTool::MakeCopies()
{
  KC_GrowingArray<InstanceCollection*> locSelected(16, 16, true);
  ObjectToolSupport::GetSelectedCollections(locSelected);
  for (int i = 0; i < locSelected.Count(); ++i)
  {
    InstanceCollection* locSource = locSelected[i];
    if (!locSource->IsCopyable() || !locSource->GetVelmInstance())
      continue;
    VelmType* locData = locSource->GetVelmInstance()->Instantiate("Cloned");
    InstanceCollection* locCopy =
      ObjectToolSupport::CreatePreview(myWorld, locData, locSource->GetInstanceDivision());
    if (!locCopy)
    {
      KC_ERROR("No preview copy of '%s' could be made", locSource->GetName().GetString());
      // No preview took the data over, so it is deleted here.
      delete locData;
      continue;
    }
    myCopies.Add(locCopy);
    // Later passes overwrite this: with three copies, the third one's centre becomes the point
    // that follows the pointer.
    myReferencePoint = locCopy->GetMidPosition();
    // TurnCopies works from these start values, so they have to be set before any turn.
    locCopy->SetDragStartPosition(locCopy->GetMidPosition());
    locCopy->SetDragStartHeading(locCopy->GetMidHeading());
    locCopy->SetMidHeading(locCopy->GetMidHeading(), true);
  }
}

bool CopyInstanceTool::ToolSelected()
{
  // Previews of an earlier selection go first, or selecting the tool again would add a second set.
  DeleteCopies();
  MakeCopies();
  // Must follow MakeCopies, which sets the reference point, and precede the random rotation, which
  // takes the pivot.
  myRotatePivot = myReferencePoint;
  ObjectToolSupport::ApplyRandomRotation(myCopies, myRotatePivot);
  if (GuiDispatcher* locGui = locDispatcher())
    locGui->ShowDialog(TOOL_DIALOG_COPY);
  return Tool::ToolSelected();
}

bool CopyInstanceTool::ToolDeselected()
{
  DeleteCopies();
  myRotatingFlag = false;
  if (GuiDispatcher* locGui = locDispatcher())
    locGui->HideDialog(TOOL_DIALOG_COPY);
  return Tool::ToolDeselected();
}

// Computes the turn afresh from the drag start values on every move instead of adding to the last
// result, so repeated moves do not accumulate. The angle is the direction from the pivot to the
// pointer, with height left out.
void CopyInstanceTool::TurnCopies(const KC_Vector3f& aGround)
{
  myTurnPoint = aGround;
  const float a = ObjectToolSupport::Heading(KC_Vector3f(aGround.x - myRotatePivot.x, 0.0f,
                                                         aGround.z - myRotatePivot.z));
  ObjectToolSupport::SetPlacementHeading(a);
  // A single copy stays where it is and faces the pointer outright; its start heading is not
  // added. The pivot moves to its centre for the next move.
  if (myCopies.Count() == 1)
  {
    myRotatePivot = myCopies[0]->GetMidPosition();
    myCopies[0]->SetMidHeading(a, true);
    return;
  }
  for (int i = 0; i < myCopies.Count(); ++i)
  {
    InstanceCollection* c = myCopies[i];
    // Areas change position but not heading. Others add the angle to their own start: a start
    // heading of 0.5 and a turn of 1.0 give 1.5.
    if (c->GetInstanceType() != INSTANCE_TYPE_AREA)
      c->SetMidHeading(c->GetDragStartHeading() + a, true);
    c->SetMidPosition(ObjectToolSupport::TurnAbout(c->GetDragStartPosition(), myRotatePivot, a), true);
  }
}

bool CopyInstanceTool::OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  KC_Vector3f g;
  if (ZavedGroundPick::Intersect(myRenderer, myWorld, aPosition, g) != ZavedGroundPick::HIT_NONE)
  {
    if (myRotatingFlag)
      TurnCopies(g);
    else
    {
      // Moves by the pointer's change, which keeps the copies' spacing: from x = 10 to x = 12 each
      // copy gets +2. The first move after selection brings the last copy's centre under the
      // pointer, as the reference point starts there.
      for (int i = 0; i < myCopies.Count(); ++i)
      {
        const KC_Vector3f p = myCopies[i]->GetMidPosition();
        myCopies[i]->SetMidPosition(
          KC_Vector3f(p.x + g.x - myReferencePoint.x, p.y, p.z + g.z - myReferencePoint.z), true);
      }
      // Updated after the loop, since the copies must share the same old reference point. A
      // pointer off the ground leaves it as it is.
      myReferencePoint = g;
    }
  }
  return Tool::OnMouseMove(aPosition, aShiftFlag, aCtrlFlag, anAltFlag);
}

bool CopyInstanceTool::ExecuteSelf()
{
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  CommandManager* locCommands = locFacade ? locFacade->GetCommandManager() : nullptr;
  return locCommands && locCommands->ExecuteTool(TOOL_ID, 1);
}

bool CopyInstanceTool::OnLeftButtonDown(const KC_Vector2f&, bool, bool aCtrlFlag, bool)
{
  myCtrlPressFlag = aCtrlFlag;
  // Marks the run as a press, so Execute can start a turn but cannot place anything.
  myPlacePendingFlag = false;
  return ExecuteSelf();
}

bool CopyInstanceTool::OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool)
{
  myCtrlPressFlag = false;
  myPlacePendingFlag = true;
  const bool locResult = ExecuteSelf();
  // Cleared only after the run: Execute returns early while the flag is set, so the release that
  // ends a turn places no copies.
  myRotatingFlag = false;
  return locResult;
}

// Creates a real collection from each preview's data and leaves the previews in the list for the
// next click. A copy that fails is logged and skipped without stopping the others.
void CopyInstanceTool::PlaceCopies()
{
  for (int i = 0; i < myCopies.Count(); ++i)
  {
    InstanceCollection* locCopy = myCopies[i];
    VelmType* locData = locCopy->GetVelmInstance();
    if (!locData || !myWorld)
      continue;
    const KC_String locName = myWorld->GetUniqueInstanceName(ObjectToolSupport::ObjectTypeName(locCopy));
    VelmType* locInstance = locData->Instantiate(locName);
    if (!locInstance)
    {
      KC_ERROR("The copy '%s' could not be made: its data could not be copied", locName.GetString());
      continue;
    }
    locSetOwnName(locInstance, locName);
    ZavedInstanceRequest locRequest;
    locRequest.myDefinition = locInstance;
    // A clone is requested because the instance passed as definition is deleted right after the
    // call, whether or not it succeeded.
    locRequest.myCloneFlag = true;
    locRequest.myPlacementA = 1;
    locRequest.myDivision = locCopy->GetInstanceDivision();
    InstanceCollection* locNew = myWorld->CreateInstanceGroup(locRequest);
    delete locInstance;
    if (!locNew)
    {
      KC_ERROR("The copy '%s' could not be placed on the map", locName.GetString());
      continue;
    }
    if (GuiDispatcher* locGui = locDispatcher())
      locGui->NotifyInstanceCollectionAdded(locNew);
    locCopy->SetDragStartPosition(locNew->GetMidPosition());
    locCopy->SetDragStartHeading(locNew->GetMidHeading());
  }
}

bool CopyInstanceTool::Execute()
{
  if (myRotatingFlag)
    return true;
  if (!myPlacePendingFlag)
  {
    // A plain press does nothing; placing waits for the release.
    if (!myCtrlPressFlag)
      return true;
    myRotatingFlag = true;
    // Freezes the current placement as the base of the turn, as the previews may have moved since
    // they were made.
    for (int i = 0; i < myCopies.Count(); ++i)
    {
      myCopies[i]->SetDragStartPosition(myCopies[i]->GetMidPosition());
      myCopies[i]->SetDragStartHeading(myCopies[i]->GetMidHeading());
    }
    myRotatePivot = myReferencePoint;
    return true;
  }
  PlaceCopies();
  myPlacePendingFlag = false;
  ObjectToolSupport::ApplyRandomRotation(myCopies, myRotatePivot);
  return true;
}

Memento* CopyInstanceTool::CreateMemento()
{
  // Undo and WasNoOp both compare the world with this record, so it has to be made before the
  // copies are placed.
  myMemento = ObjectToolSupport::RecordCollections(this, myWorld, "CopyInstanceTool::CreateMemento");
  return myMemento;
}

bool CopyInstanceTool::WasNoOp()
{
  // A press or a turn adds no collection to the world and so counts as no change.
  return ObjectToolSupport::HasSameCollections(myMemento, myWorld);
}

bool CopyInstanceTool::Undo()
{
  KC_GrowingArray<InstanceCollection*> locAdded(16, 16, true);
  if (!ObjectToolSupport::GetCollectionsAddedSince(myMemento, myWorld, locAdded))
    return false;
  ZavedFacade* locFacade = ObjectToolSupport::Facade();
  // The selection may hold collections about to be deleted, so it is cleared first.
  if (locFacade)
    locFacade->ClearSelection(OBJECT_ALL);
  InstanceContainer* locContainer = ObjectToolSupport::Container(myWorld);
  bool locOk = true;
  // Deleted as the place tool's undo deletes: through the facade, which also
  // tells the GUI; the container itself without a facade.
  for (int i = 0; i < locAdded.Count(); ++i)
  {
    // A command point took its perimeter points along: those are gone.
    if (!ObjectToolSupport::IsListed(myWorld, locAdded[i]))
      continue;
    // The deletion stands left of locOk, so it still runs after an earlier one failed; the result
    // is false if any failed.
    if (locFacade)
      locOk = locFacade->DeleteObject(locAdded[i], OBJECT_INSTANCE_COLLECTION) && locOk;
    else
      locOk = locContainer && locContainer->DeleteInstanceCollection(locAdded[i]) && locOk;
  }
  return locOk;
}

void CopyInstanceTool::Draw()
{
  Tool::Draw();
  InstanceContainer* locContainer = ObjectToolSupport::Container(myWorld);
  KG_GuiDrawer* locDrawer = locContainer ? locContainer->GetLabelDrawer() : nullptr;
  // The previews are on no list of the map, so the map does not draw them.
  for (int i = 0; locDrawer && myRenderer && i < myCopies.Count(); ++i)
    myCopies[i]->Draw(myRenderer, locDrawer);
  // The reference point is not updated during a turn, so the line runs from where the turn began
  // to the latest ground point. Both ends are raised by 1.
  if (myRotatingFlag)
    SY3D_Render::DrawLine(myReferencePoint + KC_Vector3f(0.0f, 1.0f, 0.0f),
                          myTurnPoint + KC_Vector3f(0.0f, 1.0f, 0.0f), locTurnLineColor, 1.0f);
}
