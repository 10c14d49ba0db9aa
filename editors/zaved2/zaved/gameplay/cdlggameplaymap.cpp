/*
 * Runs the gameplay overview map window and the editing of deployment masks on it. SelectMask
 * turns a list index into a metadata member, LoadMask gives that member's image to myMaskEditor,
 * and SaveMask writes the image to a file and stores its path in the member. The member reference,
 * image, world and file name describe the one mask being edited, and LoadMask sets them together.
 * SetMaskEditMode starts and ends the editing, while facade events and renderer redraws keep the
 * overview and the controls current.
 */
#include "cdlggameplaymap.h"

#include "ui_keys.h"

#include "commandmanager.h"
#include "deploymaskbrush.h"
#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instance.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "zavedconfig.h"
#include "ui_invoke.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedshellbox.h"
#include "zavedworld.h"

const char* const CDlgGameplayMap::PERSIST_NAME = "DlgGameplayMap";
const char* const CDlgGameplayMap::CAPTION = "Gameplay Overview Map";
const char* const CDlgGameplayMap::PAINTED_MODE_QUESTION =
  "You need to change to painted deploy mask mode to edit the deploy masks manually, do you want to do this now?";
const char* const CDlgGameplayMap::PAINTED_MODE_CAPTION = "Change to painted deploy mask mode?";

namespace
{
  const int BUTTON_HEIGHT = 28;
  const int BUTTON_BOTTOM = 635;
  const int UPDATE_BUTTON_WIDTH = 150;
  const int MASK_EDIT_BUTTON_WIDTH = 190;
  const char* const MASK_EDIT_TEXT = "Switch to mask edit mode";
  const char* const GAMEPLAY_MODE_TEXT = "Switch to gameplay mode";

  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // Looked up afresh on each call, and null when no facade exists or no map is open. The helpers
  // below build on it, so their callers have to accept null.
  ZavedWorld* locWorld()
  {
    ZavedFacade* f = locFacade();
    return f && f->IsMapOpen() ? f->GetOpenWorld() : nullptr;
  }

  VelmType* locMetadata()
  {
    ZavedWorld* w = locWorld();
    return w ? w->GetMetadataVelm() : nullptr;
  }

  // The multiplayer list's command points, in the marker order.
  InstanceList* locCommandPoints()
  {
    ZavedFacade* f = locFacade();
    GameplayTool* t = f && locWorld() ? f->GetGameplayTool() : nullptr;
    return t ? t->GetActiveCommandPoints() : nullptr;
  }

  bool locHasCommandPointMasks()
  {
    // Domination has no masks per command point. GetMaskList and SelectMask both ask here, which
    // keeps the list's indices and the selected masks in step.
    ZavedFacade* f = locFacade();
    GameplayTool* t = f && locWorld() ? f->GetGameplayTool() : nullptr;
    return t && t->GetGameMode() != GameplayTool::GAME_MODE_DOMINATION;
  }
}

CDlgGameplayMap::CDlgGameplayMap()
{
  myIsButtonHeld = []() { return UI_IsLeftButtonDown() || UI_IsMiddleButtonDown(); };
  myAskYesNo = [this](const char* aText, const char* aCaption) {
    (void)this;
    return ZavedShellBox(aText, aCaption, UI_BOX_YES_NO | UI_BOX_QUESTION) == UI_ANSWER_YES;
  };
}

CDlgGameplayMap::~CDlgGameplayMap()
{
  *myAlive = false;
  // The renderer and the facade hold pointers to this object, so both are detached before the
  // window is destroyed.
  UnregisterRedrawCallback();
  myZoomTimer.Stop();
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgGameplayMap::Create(UI_Window aParent)
{
  // A repeated call keeps the existing window.
  if (myWindow)
    return true;
  myWindow = UI_CreateToolWindow(aParent, CAPTION, MAP_SIZE, MAP_SIZE, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  RegisterRedrawCallback();
  // The buttons' top edge is 635 - 28 = 607. The first spans x 5 to 155 and the second starts at
  // 150 + 10 = 160.
  const int y = BUTTON_BOTTOM - BUTTON_HEIGHT;
  // The picture is the client area's background, under the buttons.
  UI_EnableClientMouse(myWindow);
  const UI_PlacedControl locButtons[] = {
    {UI_CONTROL_BUTTON, IDC_UPDATE_MASKS, 5, y, UPDATE_BUTTON_WIDTH, BUTTON_HEIGHT, "Update deploy masks"},
    {UI_CONTROL_BUTTON, IDC_MASK_EDIT, UPDATE_BUTTON_WIDTH + 10, y, MASK_EDIT_BUTTON_WIDTH, BUTTON_HEIGHT,
     MASK_EDIT_TEXT},
  };
  if (!UI_AddControls(myWindow, locButtons, 2))
    return false;
  // The floater makes the first brush, so one exists before any stroke.
  if (!myFloater.Create(myWindow))
  {
    KC_ERROR("CDlgGameplayMap::Create(): the deploy-mask floater could not be made");
    return false;
  }
  // The floater snaps to this window through GetSnapRect, so it needs the parent before it can be
  // docked.
  myFloater.SetSnapParent(this);
  if (myFloater.GetSnapWindow())
    myFloater.GetSnapWindow()->DockToCorner(0);
  Subscribe();
  return true;
}

void CDlgGameplayMap::Subscribe()
{
  // Without a facade the flag stays false, so a later call can still subscribe. With it set, a
  // second call adds no duplicate subscriptions.
  if (mySubscribedFlag || !ZavedFacade::HasInstance())
    return;
  // The division switch changes the list as much as a reset of the
  // gameplay data does.
  for (ZavedEventType locEvent : {ZE_INSTANCE_DIVISION_CHANGED, ZE_GAMEPLAY_REBUILD_LAYERS, ZE_GAMEPLAY_REBUILD_ALL,
                                  ZE_GAMEPLAY_RESET})
    ZavedFacade::GetInstance()->Subscribe(locEvent, this);
  // The overview's points, playfields and marks.
  for (ZavedEventType locEvent :
       {ZE_INSTANCE_COLLECTION_ADDED, ZE_INSTANCE_COLLECTION_REMOVED, ZE_INSTANCE_COLLECTION_CHANGED,
        ZE_INSTANCE_COLLECTION_MODIFIED, ZE_GAMEPLAY_MAP_LAYER_1, ZE_GAMEPLAY_MAP_LAYER_2, ZE_GAMEPLAY_MAP_CHANGED,
        ZE_GAMEPLAY_REDRAW_1, ZE_GAMEPLAY_REDRAW_2, ZE_GAMEPLAY_REDRAW_3})
    ZavedFacade::GetInstance()->Subscribe(locEvent, this);
  mySubscribedFlag = true;
}

bool CDlgGameplayMap::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  (void)anArgument;
  // These four events can change the mask list or the painted-mode flag, so they refresh the
  // buttons and the floater too. The other subscribed events touch just the overview.
  const bool locControlsFlag = anEvent == ZE_INSTANCE_DIVISION_CHANGED || anEvent == ZE_GAMEPLAY_REBUILD_LAYERS ||
                               anEvent == ZE_GAMEPLAY_REBUILD_ALL || anEvent == ZE_GAMEPLAY_RESET;
  UI_InvokeSync([this, locControlsFlag]() {
    if (locControlsFlag)
      RefreshControls();
    // A drag in progress keeps its own copy until the button is let go.
    if (myDragMode == OVERVIEW_DRAG_NONE)
      LoadOverview();
    else
      Invalidate();
  });
  return true;
}

void CDlgGameplayMap::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  // Hiding ends mask editing first, which saves the mask in progress and runs the deploy mask
  // update.
  if (!aShowFlag && myMaskEditFlag)
    SetMaskEditMode(false);
  UI_ShowWindow(myWindow, aShowFlag);
  // A hidden window pauses nothing.
  UpdateRenderPause();
  if (aShowFlag)
  {
    PlaceAllChildren();
    LoadOverview();
  }
}

void CDlgGameplayMap::LoadData()
{
  // A mask held for a map that is no longer open names a member that went
  // with it: let it go unsaved, and leave the mode.
  if (myMaskEditVelmReference && myMaskWorld != locWorld())
  {
    // The editor holds a plain pointer to the image, so it has to let go before the image is
    // freed. SetMaskEditMode(false) is not used here because it would save through the member of
    // the closed map.
    myMaskEditor.ReleaseImage();
    myMaskEditImage.reset();
    myMaskEditVelmReference = nullptr;
    myMaskEditFlag = false;
    myFloater.Show(false);
  }
  RegisterRedrawCallback();
  RefreshControls();
  LoadOverview();
}

void CDlgGameplayMap::RegisterRedrawCallback()
{
  // The editor renderer may come after the window, or be made anew.
  ZavedRender* r = ZavedRender::GetZavedInstance();
  // Also returns when there is no renderer and none was registered, since both pointers are then
  // null. This makes it cheap to call on each LoadData.
  if (!myWindow || r == myRedrawSource)
    return;
  UnregisterRedrawCallback();
  if (r && r->AddRedrawCallback(ZavedRenderCallback{&CDlgGameplayMap::OnViewRedraw, (uintptr_t)this}))
    myRedrawSource = r;
}

void CDlgGameplayMap::UnregisterRedrawCallback()
{
  // Only from the renderer that still exists.
  if (myRedrawSource && myRedrawSource == ZavedRender::GetZavedInstance())
    myRedrawSource->RemoveRedrawCallback(ZavedRenderCallback{&CDlgGameplayMap::OnViewRedraw, (uintptr_t)this});
  myRedrawSource = nullptr;
}

void CDlgGameplayMap::OnViewRedraw(uintptr_t aSelf)
{
  // The renderer passes back the number given at registration, which is this object's address.
  reinterpret_cast<CDlgGameplayMap*>(aSelf)->Invalidate();
}

bool CDlgGameplayMap::IsSinglePlayer()
{
  ZavedFacade* f = locFacade();
  return f && f->GetActiveInstanceDivisionType() == INSTANCE_DIVISION_SINGLE_PLAYER;
}

// Single player works with painted masks in any case. Otherwise the map's metadata flag decides;
// its value may be stored in quotes, so they are stripped before the comparison. With no map or no
// such member the answer is false.
bool CDlgGameplayMap::ArePaintedMasksInUse()
{
  if (IsSinglePlayer())
    return true;
  VelmType* locMeta = locMetadata();
  VelmType* locFlag = locMeta ? locMeta->FindMember("myUseImportedDeploymentMasksFlag") : nullptr;
  return locFlag && VelmType::StripQuotes(locFlag->GetValue()) == "TRUE";
}

VelmType* CDlgGameplayMap::SinglePlayerMasks()
{
  VelmType* locMeta = locMetadata();
  return locMeta ? locMeta->FindMember("mySinglePlayerDeploymentAreaMasks") : nullptr;
}

// Does nothing without an open map and a command manager. A command that fails brings up the
// problem list.
void CDlgGameplayMap::RunCommand(int aCommand)
{
  ZavedFacade* f = locFacade();
  if (!f || !f->IsMapOpen() || !f->HasCommandManager())
    return;
  if (!f->GetCommandManager()->ExecuteCommand(aCommand))
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
}

void CDlgGameplayMap::OnMaskEditButton()
{
  // The question comes up just when painted masks are off. On "no" the flag stays as it is, the
  // check below fails and the mode does not change.
  if (!ArePaintedMasksInUse() && myAskYesNo && myAskYesNo(PAINTED_MODE_QUESTION, PAINTED_MODE_CAPTION))
  {
    VelmType* locMeta = locMetadata();
    VelmType* locFlag = locMeta ? locMeta->FindMember("myUseImportedDeploymentMasksFlag") : nullptr;
    if (!locFlag || !locFlag->Assign("TRUE"))
      KC_ERROR("CDlgGameplayMap::OnMaskEditButton(): the map's metadata has no painted deploy mask flag");
  }
  // Asked again instead of assumed, because the assignment above may have failed.
  if (ArePaintedMasksInUse())
    SetMaskEditMode(!myMaskEditFlag);
}

// The one switch for entering and leaving mask editing. A request to turn it on becomes a request
// to turn it off while painted masks are not in use.
void CDlgGameplayMap::SetMaskEditMode(bool anOnFlag)
{
  if (!ArePaintedMasksInUse())
    anOnFlag = false;
  if (anOnFlag)
  {
    // Editing starts with the first mask in the list. SelectMask also saves a mask that is still
    // loaded.
    SelectMask(0);
    myFloater.Show(true);
    if (myFloater.GetSnapWindow())
      PlaceChild(myFloater.GetSnapWindow());
    myMaskEditFlag = true;
    // Entering again while already in the mode keeps the running timer.
    if (myWindow && !myUndoPoll.IsRunning())
      myUndoPoll.Start(UNDO_POLL_MILLISECONDS, [this]() {
        PollUndoKey(UI_IsKeyDown(UI_VK_Z), UI_IsModifierDown(UI_VK_CONTROL));
      });
  }
  else
  {
    myUndoPoll.Stop();
    // The mask is saved before the update command runs, so the command finds the member already
    // pointing to the saved file.
    if (myMaskEditVelmReference)
      SaveMask();
    myFloater.Show(false);
    // Remembered so that turning the mode off twice does not run the update command again. The
    // flag is cleared before RefreshControls, which would otherwise call back into this method
    // when painted masks are off.
    const bool locWasOnFlag = myMaskEditFlag;
    myMaskEditFlag = false;
    if (locWasOnFlag)
      UpdateDeployMasks();
  }
  RefreshControls();
  if (ZavedFacade* f = locFacade())
    if (GuiDispatcher* d = f->IsMapOpen() ? f->GetDispatcher() : nullptr)
      d->SetModifiedFlag(true);
}

void CDlgGameplayMap::UpdateDeployMasks()
{
  RunCommand(GameplayTool::DEPLOYMENT_MASKS_COMMAND);
  myMasksDirtyFlag = true;
  Invalidate();
}

void CDlgGameplayMap::RefreshControls()
{
  // Painted masks may have been switched off elsewhere while the mode was on. SetMaskEditMode
  // calls this method again with the flag cleared, and that inner call does the refresh, hence the
  // return.
  if (myMaskEditFlag && !ArePaintedMasksInUse())
  {
    SetMaskEditMode(false);
    return;
  }
  if (myWindow)
    UI_SetControlText(myWindow, IDC_MASK_EDIT, myMaskEditFlag ? GAMEPLAY_MODE_TEXT : MASK_EDIT_TEXT);
  myFloater.RefreshMaskList();
}

// The order of the names is a contract with SelectMask. In single player the index is the member's
// position; otherwise 0 and 1 are the teams and command points start at 2. The list is editable in
// single player alone, where AddMask and RemoveMask work.
void CDlgGameplayMap::GetMaskList(KC_GrowingArray<KC_String>& someNamesOut, int& aCurrentOut, bool& anEditableOut)
{
  aCurrentOut = mySelectedMask;
  anEditableOut = false;
  if (!locWorld())
    return;
  if (IsSinglePlayer())
  {
    anEditableOut = true;
    VelmType* locMasks = SinglePlayerMasks();
    for (int i = 0; locMasks && i < locMasks->GetNumMembers(); ++i)
      someNamesOut.Add(KC_String(locMasks->GetMember(i)->GetName()));
    return;
  }
  someNamesOut.Add(KC_String("Team 1 deploy mask"));
  someNamesOut.Add(KC_String("Team 2 deploy mask"));
  InstanceList* locPoints = locHasCommandPointMasks() ? locCommandPoints() : nullptr;
  for (int i = 0; locPoints && i < locPoints->Count(); ++i)
  {
    KC_String locName((*locPoints)[i]->GetName());
    locName += " deploy mask";
    someNamesOut.Add(locName);
  }
}

void CDlgGameplayMap::SelectMask(int anIndex)
{
  // The index is kept even if no mask can be loaded for it, and the highlight is cleared so that
  // it survives for command points alone.
  mySelectedMask = anIndex;
  myHighlightedCommandPoint = nullptr;
  // The old mask must be saved first: LoadMask replaces the reference and the image that SaveMask
  // needs.
  if (myMaskEditVelmReference)
    SaveMask();
  VelmType* locMeta = locMetadata();
  if (IsSinglePlayer())
  {
    VelmType* locMasks = SinglePlayerMasks();
    if (locMasks && anIndex >= 0 && anIndex < locMasks->GetNumMembers())
    {
      VelmType* locMember = locMasks->GetMember(anIndex);
      KC_String locFile;
      // The file is named after the member, so a member called SPMask1 is saved as SPMask1.tga.
      locFile.Format("%s.tga", locMember->GetName());
      LoadMask(locMember, locFile);
    }
    return;
  }
  if (anIndex == 0 || anIndex == 1)
  {
    LoadMask(locMeta ? locMeta->FindMember(anIndex == 0 ? "myStartingDeploymentAreaMaskTeam1"
                                                        : "myStartingDeploymentAreaMaskTeam2")
                     : nullptr,
             anIndex == 0 ? "painted1.tga" : "painted2.tga");
    return;
  }
  InstanceList* locPoints = locHasCommandPointMasks() ? locCommandPoints() : nullptr;
  // Skips the two team masks: index 4 gives k = 2, the third command point, and the file
  // paintedCP2.tga.
  const int k = anIndex - 2;
  if (!locPoints || k < 0 || k >= locPoints->Count())
    return;
  myHighlightedCommandPoint = (*locPoints)[k];
  ZavedWorld* w = locWorld();
  VelmType* locMasks = locMeta ? locMeta->FindMember("myCommandPointDeploymentAreaMasks") : nullptr;
  const char* locName = myHighlightedCommandPoint->GetName();
  // Entries are keyed by the command point's instance name. A point that has none yet gets one on
  // its first selection.
  VelmType* locEntry = locMasks ? locMasks->FindMember(locName) : nullptr;
  if (!locEntry && locMasks && w)
    locEntry = w->GetVelmTypeManager().AddScriptClassMember(locMasks, "ZavedCommandPointDeploymentAreaMask", locName);
  KC_String locFile;
  locFile.Format("paintedCP%d.tga", k);
  LoadMask(locEntry ? locEntry->FindMember("myDeploymentAreaMask") : nullptr, locFile);
}

void CDlgGameplayMap::AddMask()
{
  ZavedWorld* w = locWorld();
  VelmType* locMasks = SinglePlayerMasks();
  // A non-null world also proves that the facade exists, which the next statement relies on.
  if (!IsSinglePlayer() || !w || !locMasks)
    return;
  const KC_String locName = locFacade()->GetUniqueInstanceName("SPMask");
  if (!w->GetVelmTypeManager().AddScriptClassMember(locMasks, "FILE", locName))
  {
    KC_ERROR("CDlgGameplayMap::AddMask(): the mask \"%s\" could not be added", locName.GetString());
    return;
  }
  // Selects the last member, taking the new mask to be at the end of the list.
  SelectMask(locMasks->GetNumMembers() - 1);
}

void CDlgGameplayMap::RemoveMask()
{
  ZavedWorld* w = locWorld();
  VelmType* locMasks = SinglePlayerMasks();
  if (!IsSinglePlayer() || !w || !locMasks)
    return;
  // The loaded mask may be the one about to be deleted. Saving clears myMaskEditVelmReference, so
  // no pointer to a deleted member is left behind.
  if (myMaskEditVelmReference)
    SaveMask();
  if (mySelectedMask >= 0 && mySelectedMask < locMasks->GetNumMembers())
  {
    const KC_String locName(locMasks->GetMember(mySelectedMask)->GetName());
    // The game's copy of the mask goes with it.
    VelmType* locData = w->GetSinglePlayerNamespace().FindInstance("mySinglePlayerData", false);
    VelmType* locGameMasks =
      locData ? locData->FindMember("mySinglePlayerMissionStats.mySinglePlayerDeploymentAreaMask") : nullptr;
    if (locGameMasks && locGameMasks->FindMember(locName))
      locGameMasks->DeleteMember(locName);
    locMasks->DeleteMember(locName);
  }
  // Moves to the mask before the removed one: removing index 2 selects 1. Removing index 0 selects
  // 0 again, now the former second mask, and with an empty list nothing is loaded.
  SelectMask(mySelectedMask > 0 ? mySelectedMask - 1 : 0);
}

void CDlgGameplayMap::SetDeployMaskBrush(DeployMaskBrush* aBrush)
{
  myMaskEditor.SetBrush(aBrush);
}

void CDlgGameplayMap::LoadMask(VelmType* aMember, const char* aFileName)
{
  // Callers pass null when the metadata lacks the member; the current state then stays as it is.
  if (!aMember)
    return;
  const KC_String locPath = VelmType::StripQuotes(aMember->GetValue());
  // An empty path, the text "<empty>" or a missing image factory leads to the blank mask below,
  // just like a file that cannot be read.
  std::unique_ptr<KC_Image> locImage(KC_ImageFactory::GetInstance() && !locPath.IsEmpty() &&
                                         KC_StrCmpNoCase(locPath, "<empty>") != 0
                                       ? KC_Image::Load(locPath, 32)
                                       : nullptr);
  if (!locImage)
  {
    // A missing or unreadable file starts as an empty mask.
    locImage.reset(KC_Image::CreateImage(32, DeployMaskEditor::MASK_SIDE, DeployMaskEditor::MASK_SIDE));
    if (!locImage)
      return;
    locImage->Fill(0);
  }
  myMaskEditor.ReleaseImage();
  // If the editor refuses the image, the members below keep their values and the new image is
  // freed on return.
  if (!myMaskEditor.SetImage(locImage.get()))
    return;
  // Ownership passes to this object while the editor keeps using the same image. The move frees
  // any earlier image, which is why the editor released it above.
  myMaskEditImage = std::move(locImage);
  myMaskEditVelmReference = aMember;
  myMaskWorld = locWorld();
  myMaskFileName = aFileName ? aFileName : "";
}

// Ends the editing of the loaded mask as well as writing it: reference and image are cleared, so a
// caller that wants to go on has to load a mask again.
void CDlgGameplayMap::SaveMask()
{
  KC_ASSERT_TEXT(myMaskEditVelmReference, "myMaskEditVelmReference");
  KC_ASSERT_TEXT(myMaskEditImage, "myMaskEditImage");
  // Repeats the asserted conditions so that the method still returns early where asserts do not
  // stop the program.
  if (!myMaskEditVelmReference || !myMaskEditImage)
    return;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  KC_String locPath;
  locPath.Format("%s/%s", locConfig ? locConfig->GetTempContentCreationDir() : ".", myMaskFileName.GetString());
  myMaskEditVelmReference->Assign(locPath);
  // The target directory has to exist before the image can be written.
  KF_File::CreateDirectoryForFile(locPath);
  if (!myMaskEditImage->Save(locPath))
    KC_ERROR("The deployment mask %s could not be written", locPath.GetString());
  // Released before the reset, since the editor still points to the image.
  myMaskEditor.ReleaseImage();
  myMaskEditImage.reset();
  myMaskEditVelmReference = nullptr;
}

// Gives one undo per press of Z. While Ctrl+Z is held over five polls, the first undoes and clears
// the latch and the other four do nothing; a poll that sees Z up sets it again. If Z goes down
// before Ctrl, the undo comes once Ctrl is down too.
void CDlgGameplayMap::PollUndoKey(bool aZDownFlag, bool aCtrlDownFlag)
{
  if (!aZDownFlag)
  {
    myUndoLatchFlag = true;
    return;
  }
  if (aCtrlDownFlag && myMaskEditFlag && myUndoLatchFlag)
  {
    myUndoLatchFlag = false;
    myMaskEditor.Undo();
  }
}

SnapRect CDlgGameplayMap::GetSnapRect() const
{
  int x = 0, y = 0, w = 0, h = 0;
  if (myWindow)
  {
    UI_GetClientOrigin(myWindow, &x, &y);
    UI_GetClientSize(myWindow, &w, &h);
  }
  // Converts origin and size to edges: origin 100, 50 with size 300 by 200 gives 100, 50, 400,
  // 250. Without a window the rectangle is empty.
  return {x, y, x + w, y + h};
}

void CDlgGameplayMap::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgGameplayMap::OnControl(int aControlId, int aNote)
{
  if (aNote != UI_NOTE_CLICKED)
    return;
  if (aControlId == IDC_MASK_EDIT)
    OnMaskEditButton();
  else if (aControlId == IDC_UPDATE_MASKS)
    UpdateDeployMasks();
}

void CDlgGameplayMap::OnCloseBox()
{
  // Hidden through the owner when it keeps the tool dialogs' states.
  if (myPlacement.myShowFunction)
    myPlacement.myShowFunction(false);
  else
    Show(false);
  // Runs after the hiding, which may itself have run the deploy mask command on leaving mask
  // editing.
  RunCommand(OBJECT_EDIT_COMMAND);
}

void CDlgGameplayMap::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
  // Placed after the window's own snapping, so the children follow its final position.
  PlaceAllChildren();
}
