// The HUD controller's frame: the player's key actions turned into HUD
// changes and orders, the pending page switch and the page set of each game
// state, the order modes, cutscenes and pause.
#include "syp_uihandler.h"
#include "zavp_supportmarkercontainer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_commandline.h"
#include "kc_stringutils.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syp_cursor.h"
#include "syp_player.h"
#include "syp_predefinedsquad.h"
#include "syp_tangibleui.h"
#include "syp_unit.h"
#include "syp_unitselection.h"
#include "zavp_camposdebuginfohandler.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_request.h"
#include "zavp_tacticalaid.h"
#include "zavp_root.h"
#include "zavp_benchmarkguihandler.h"
#include "zavo_request.h"
#include "syco_igame.h"
#include "syco_unittype.h"
#include "syco_playerinfo.h"
#include "syp_unitcontainer.h"
#include "syp_cameramanager.h"
#include "syp_zavcamera.h"

namespace
{
  // The actions the frame step reads, in the order of their slots in
  // myActionIds.
  enum Action
  {
    // The position of an entry matters: it indexes both ourActionNames and myActionIds. Families
    // of keys reserve their slots through the offset of the next entry, so A_SHORTCUT_1 is 8,
    // SHORTCUT_10 takes 17 and A_SHORTCUT_TAB follows at 18. Callers reach the members of a family
    // by adding an index to its first entry.
    A_SHOW_SCORE,
    A_TOGGLE_GUI_DRAWING,
    A_OPEN_OBJECTIVES_SCREEN,
    A_ATTACK,
    A_MOVE,
    A_BACKWARDS_MOVE_MODIFIER,
    A_FOLLOW,
    A_STACK,
    A_SHORTCUT_1,
    A_SHORTCUT_TAB = A_SHORTCUT_1 + 10,
    A_SELECT_CAT_1,
    A_REINFORCEMENTS = A_SELECT_CAT_1 + 5,
    A_TACTICAL_AID,
    A_CHANGE_FACTION,
    A_DEPLOY_SPAWNER,
    A_CREATE_SQUAD_MODIFIER,
    A_STACK_MODIFIER,
    A_SELECT_SQUAD_0,
    A_CYCLE_FORMATION = A_SELECT_SQUAD_0 + 10,
    A_EXIT_UNITS,
    A_REPAIR,
    A_ENTER_BUILDING,
    A_ENTER_UNIT,
    A_CYCLE_BEHAVIOUR,
    A_STOP_UNITS,
    A_RESUPPLY_SQUAD,
    A_CLOSE_OR_SKIP,
    A_SHOW_ALL_HEALTH_MARKERS,
    A_TOGGLE_MEGAMAP,
    A_SELECT_DEPLOYED,
    A_UNDO_SELECTION,
    A_DISBAND_UNIT,
    A_CAMERA_TO_LZ,
    A_CAMERA_SWAP_UNITGROUP,
    A_VOIP_TALKBUTTON,
    A_SET_SPAWN_POSITION,
    A_CONTROL_LEFT,
    A_CONTROL_RIGHT,
    A_CONTROL_FORWARD,
    A_CONTROL_BACK,
    A_TOGGLE_REQUEST,
    NUM_READ_ACTIONS,
  };

  // Must stay in step with Action entry by entry. The compiler rejects a name too many, but a name
  // left out shifts the ones behind it onto the wrong slots and leaves a null pointer at the end,
  // which SetInputParts would hand to FindNameMapping.
  const char* const ourActionNames[NUM_READ_ACTIONS] = {
    "SHOW_SCORE", "TOGGLE_GUI_DRAWING", "OPEN_OBJECTIVES_SCREEN", "ATTACK", "MOVE", "BACKWARDS_MOVE_MODIFIER",
    "FOLLOW", "STACK", "SHORTCUT_1", "SHORTCUT_2", "SHORTCUT_3", "SHORTCUT_4", "SHORTCUT_5", "SHORTCUT_6",
    "SHORTCUT_7", "SHORTCUT_8", "SHORTCUT_9", "SHORTCUT_10", "SHORTCUT_TAB", "SELECT_CAT_1", "SELECT_CAT_2",
    "SELECT_CAT_3", "SELECT_CAT_4", "SELECT_CAT_5", "REINFORCEMENTS", "TACTICAL_AID", "CHANGE_FACTION",
    "DEPLOY_SPAWNER", "CREATE_SQUAD_MODIFIER", "STACK_MODIFIER", "SELECT_SQUAD_0", "SELECT_SQUAD_1",
    "SELECT_SQUAD_2", "SELECT_SQUAD_3", "SELECT_SQUAD_4", "SELECT_SQUAD_5", "SELECT_SQUAD_6", "SELECT_SQUAD_7",
    "SELECT_SQUAD_8", "SELECT_SQUAD_9", "CYCLE_FORMATION", "EXIT_UNITS", "REPAIR", "ENTER_BUILDING", "ENTER_UNIT",
    "CYCLE_BEHAVIOUR", "STOP_UNITS", "RESUPPLY_SQUAD", "CLOSE_OR_SKIP", "SHOW_ALL_HEALTH_MARKERS", "TOGGLE_MEGAMAP",
    "SELECT_DEPLOYED", "UNDO_SELECTION", "DISBAND_UNIT", "CAMERA_TO_LZ", "CAMERA_SWAP_UNITGROUP",
    "VOIP_TALKBUTTON", "SET_SPAWN_POSITION", "CONTROL_LEFT", "CONTROL_RIGHT", "CONTROL_FORWARD", "CONTROL_BACK",
    "TOGGLE_REQUEST",
  };

  // The online-service pages that take the keyboard while open.
  const char* const ourServicePages[] = {
    "KorlinkIM_Ingame_WIP",         "KorlinkIMDialog_WIP",      "KorlinkClanGuestbook_WIP",
    "KorlinkProfileGuestbook_WIP", "KorlinkProfileEdit_WIP",   "KorlinkAbuseReport",
  };

  // The pages an order mode leaves usable.
  const char* const ourOrderPages[] = {
    "OrderPalette", "MiniMap", "MessageBox", "Combat", "Reinforcements_Menu", "TacticalAids",
  };

  const char* const CAMPOS_DEBUG_PAGE = "CamPosDebugInfo";

  // Pages are addressed by the Adler-32 hash of their name, so a misspelt name compiles and simply
  // yields the id of some other or no page. GetGuiByName takes such a hash ready made, while the
  // other page helpers take the name.
  int PageId(const char* aName)
  {
    return int(KC_Adler32Hash(aName));
  }
}

bool SYP_UIHandler::Link::IsForceFireOption() const
{
  return KC_CommandLine::IsPresent("forcefire");
}

bool SYP_UIHandler::Link::IsCamPosDebugOption() const
{
  return KC_CommandLine::IsPresent("camposdebuginfo");
}

// The player and its options are looked up afresh on each call, so a change of the option shows in
// the next input step. Without a local player or without options the answer is false.
bool SYP_UIHandler::Link::IsShowAllHealthMarkersOption() const
{
  const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
  const SYCO_GameOptions* locOptions = locPlayer ? locPlayer->GetGameOptions() : nullptr;
  return locOptions && locOptions->myShowAllHealthbarsFlag;
}

ZAVP_Request* SYP_UIHandler::Link::GetRequests() const
{
  const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
  return locPlayer ? locPlayer->GetRequests() : nullptr;
}

bool SYP_UIHandler::Link::IsCameraFlightRunning() const
{
  const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
  return locPlayer && locPlayer->IsCameraGlideRunning();
}

void SYP_UIHandler::Link::EndCameraFlight(float aSeconds)
{
  if (SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
    locPlayer->EndCameraGlide(aSeconds);
}

bool SYP_UIHandler::Link::WasCursorClicked(bool) const
{
  return false;
}

// The out point is written only on success, so a caller must test the result before reading it.
// All three coordinates have to be exactly zero to count as a miss: a target of (0, 12, 0) is
// still accepted.
bool SYP_UIHandler::Link::GetCursorGroundPoint(KC_Vector3f& aPointOut) const
{
  const SYP_TangibleUI* locUI = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetTangibleUI() : nullptr;
  if (!locUI)
    return false;
  // The pick leaves the target at the origin when the cursor hits no ground.
  const float* locGround = locUI->GetGroundTarget();
  if (locGround[0] == 0.0f && locGround[1] == 0.0f && locGround[2] == 0.0f)
    return false;
  aPointOut = KC_Vector3f(locGround[0], locGround[1], locGround[2]);
  return true;
}

// Takes the first entry of the hover list as the picked unit; -1 means that there is no tangible
// UI or that the list is empty.
int SYP_UIHandler::Link::PickUnitUnderCursor() const
{
  const SYP_TangibleUI* locUI = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetTangibleUI() : nullptr;
  return locUI && locUI->GetHoverUnits().Count() > 0 ? int(locUI->GetHoverUnits()[0]) : -1;
}

// Returns the owner's team, or -1 when the unit or its owner can't be found. The slot is -1
// without an owner, the local slot for the player's own unit and -2 for another player's.
// MatchesRequestSide merely asks whether the slot differs from the local one, so -2 is enough to
// mean somebody else.
int SYP_UIHandler::Link::GetUnitOwner(int aUnitIndex, int& aSlotOut) const
{
  aSlotOut = -1;
  SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
  const SYP_Unit* locUnit = locPlayer ? locPlayer->GetUnits().GetUnit(aUnitIndex) : nullptr;
  const SYCO_PlayerInfo* locOwner = locUnit ? locUnit->GetOwnerInfo() : nullptr;
  if (!locOwner)
    return -1;
  aSlotOut = locOwner == locUnit->GetLocalPlayerInfo() ? GetLocalSlot() : -2;
  return locOwner->GetTeam();
}

void SYP_UIHandler::Link::SendRequest(int aType, int aUnitIndex, float anX, float aZ, int aValue,
                                      const KC_LocChar* aText)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SendRequest(ZAVP_Root::ourPlayer, aType, aUnitIndex, anX, aZ, aValue, aText);
}

void SYP_UIHandler::Link::SendExplicitPoint(const KC_Vector3f& aPoint)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SendExplicitPoint(ZAVP_Root::ourPlayer, aPoint);
}

// Call this again whenever the options object changes, since the action ids are looked up here
// once and then kept. An action without a mapping, or a null options pointer, gives the id -1. A
// null link falls back to myDefaultLink, which is why the rest of the class uses myLink without a
// test.
void SYP_UIHandler::SetInputParts(KG_Manager* aManager, SYCO_ControllerOptions* anOptions,
                                  const KI_InputDevice* aKeyboard, SYP_UnitSelection* aSelection, Link* aLink)
{
  myGuiManager = aManager;
  myControllerOptions = anOptions;
  myKeyboard = aKeyboard;
  myUnitSelection = aSelection;
  myLink = aLink ? aLink : &myDefaultLink;
  myActionIds.RemoveAll();
  for (const char* locName : ourActionNames)
  {
    const SYCO_ControllerOptions::NameMapping* locMapping =
      anOptions ? anOptions->FindNameMapping(locName) : nullptr;
    myActionIds.Add(locMapping ? locMapping->myActionId : -1);
  }
}

// ---- Reading the actions ------------------------------------------------------------------------

bool SYP_UIHandler::Pressed(int anAction) const
{
  // The id guards the pointer: with null options SetInputParts stored -1 in each slot, so the test
  // on locId fails before myControllerOptions is touched. Before the first SetInputParts call the
  // list is shorter than the slot and the result is -1 as well.
  const int locId = anAction < myActionIds.Count() ? myActionIds[anAction] : -1;
  return locId >= 0 && myControllerOptions->myPressedFlags[locId] != 0;
}

bool SYP_UIHandler::Down(int anAction) const
{
  const int locId = anAction < myActionIds.Count() ? myActionIds[anAction] : -1;
  return locId >= 0 && myControllerOptions->myDownFlags[locId] != 0;
}

bool SYP_UIHandler::Released(int anAction) const
{
  const int locId = anAction < myActionIds.Count() ? myActionIds[anAction] : -1;
  return locId >= 0 && myControllerOptions->myReleasedFlags[locId] != 0;
}

// A key that goes up in this frame still counts as held. The Ctrl+Alt+Delete test in Update thus
// also holds in the frame in which one of the three keys is let go.
bool SYP_UIHandler::KeyDownOrReleased(int aKey) const
{
  return myKeyboard && (myKeyboard->IsDown(aKey) || myKeyboard->WasReleased(aKey));
}

// ---- Pages -------------------------------------------------------------------------------------------

bool SYP_UIHandler::IsGuiActiveByName(const char* aName) const
{
  return myGuiManager && myGuiManager->IsGuiActive(PageId(aName));
}

void SYP_UIHandler::ActivateGuiByName(const char* aName)
{
  if (myGuiManager)
    myGuiManager->ActivateGui(PageId(aName), 0);
}

void SYP_UIHandler::DeactivateGuiByName(const char* aName)
{
  if (myGuiManager)
    myGuiManager->DeactivateGui(PageId(aName));
}

KG_Gui* SYP_UIHandler::GetGuiByName(uint32_t aNameHash) const
{
  return myGuiManager ? myGuiManager->GetGui(int(aNameHash)) : nullptr;
}

void SYP_UIHandler::ActivateIfPresent(const char* aName)
{
  ActivateGuiByName(aName);
}

void SYP_UIHandler::DisableAllPageInput()
{
  if (myGuiManager)
    myGuiManager->BlockAllGuiInput();
}

void SYP_UIHandler::EnableAllPageInput()
{
  if (myGuiManager)
    myGuiManager->UnblockAllGuiInput();
}

// The order of the two steps counts: input is blocked for the whole GUI first and then given back
// to the listed pages. Reversed, the general block would take the order pages along.
// CancelTargeting lifts the block again.
void SYP_UIHandler::ReducePagesForOrder()
{
  myGuisReducedForOrder = true;
  DisableAllPageInput();
  if (myGuiManager)
    for (const char* locName : ourOrderPages)
      myGuiManager->UnblockGuiInput(PageId(locName));
}

void SYP_UIHandler::TellSelectionObservers()
{
  if (myUnitSelection)
    myUnitSelection->UpdateObservers();
}

// Without a game object this is false, so code that tests it takes the single-player path.
bool SYP_UIHandler::IsMultiplayer() const
{
  return ZAVP_Root::ourGame && !ZAVP_Root::ourGame->IsSinglePlayer();
}

void SYP_UIHandler::ShowRequestTextInput(bool aShowFlag)
{
  // The input blocks the camera while it shows; hidden without a text (the
  // placing ended) it frees the camera again.
  if (aShowFlag)
    myCameraBlocked = true;
  else if (myRequestTextInputShown)
    myCameraBlocked = false;
  // Stored after the test above, which needs the previous value: hiding an input that wasn't
  // showing must not release a camera that something else has blocked.
  myRequestTextInputShown = aShowFlag;
  if (ourServices.myShowRequestTextInput)
    ourServices.myShowRequestTextInput(aShowFlag);
}

// Takes the finished text, null counting as empty, and frees the camera even if the input wasn't
// showing. If the text is empty while a REQ_WRITETOPOS request is still being placed,
// UpdateGuiSwitch finds no text and no input and opens the input again.
void SYP_UIHandler::SetRequestText(const KC_LocChar* aText)
{
  myRequestText = aText ? aText : u"";
  ShowRequestTextInput(false);
  myCameraBlocked = false;
}

void SYP_UIHandler::NotifyPlayerAction(int anAction) const
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, anAction);
}

// The owner is tested for null first, because a unit without an owner and without a local player
// record would otherwise compare equal and pass as the player's own.
bool SYP_UIHandler::IsLocalUnit(const SYP_Unit* aUnit) const
{
  return aUnit && aUnit->GetOwnerInfo() && aUnit->GetOwnerInfo() == aUnit->GetLocalPlayerInfo();
}

// ---- Order modes -------------------------------------------------------------------------------------

void SYP_UIHandler::SetOrderMode(int aMode)
{
  // Order modes can't be entered through here during a replay. CancelOrderMode and the key release
  // in Update write myOrderMode directly and so aren't held back by this test.
  if (myLink->IsReplayPlaying())
    return;
  myOrderMode = aMode;
  myQueueOrdersFlag = false;
}

// Call it after SetOrderMode, which clears the queue flag. Whatever the value of the flag, the
// stack mode ends here, while the other modes stay as they are.
void SYP_UIHandler::SetQueueOrders(bool aFlag)
{
  myQueueOrdersFlag = aFlag;
  if (myOrderMode == ORDERMODE_STACK)
    myOrderMode = ORDERMODE_NONE;
}

void SYP_UIHandler::CancelTargeting()
{
  // The tactical-aid menu's targeting ends with the order (its own cancel
  // leaves the order mode to this one).
  if (myGuiManager)
    if (ZAVP_TacticalAidHandler* locAids =
          dynamic_cast<ZAVP_TacticalAidHandler*>(myGuiManager->GetHandler(PageId("TacticalAids"))))
      if (locAids->IsTargeting())
        locAids->CancelTargeting(false);
  // The order flags aren't cleared on the spot. UpdateGuiSwitch sees this mark on its next
  // unfrozen run and then drops the support weapon mode, the explicit point mode, the reduced
  // pages, the queue flag and a stack mode. Page input, in contrast, comes back at once, so a
  // caller that wants it blocked must block it after this call.
  myOrderResetPending = true;
  EnableAllPageInput();
}

// Clears the mode directly and leaves the remaining flags to the reset that CancelTargeting
// schedules. The selection observers are told last, when the mode is already ORDERMODE_NONE.
void SYP_UIHandler::CancelOrderMode(bool aCloseMenusFlag)
{
  myOrderMode = ORDERMODE_NONE;
  myQueueOrdersFlag = false;
  CancelTargeting();
  TellSelectionObservers();
  if (aCloseMenusFlag)
  {
    DeactivateGuiByName("TacticalAids");
    DeactivateGuiByName("Reinforcements_Menu");
  }
}

// Modes 14 and 15 need no selection, and 13 needs just the permission to spawn. Modes 1 to 12 look
// through the selected squads until one is able to carry out the order. Some orders act at once
// and return without entering a mode. A request that no squad can meet changes nothing.
void SYP_UIHandler::StartOrderMode(int aMode)
{
  bool locStart = aMode == 14 || aMode == 15 || (aMode == 13 && myLink->CanSpawn());
  if (!locStart && myUnitSelection && aMode >= 1 && aMode <= 12)
  {
    SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
    for (int i = 0; i < locSelection.Count() && !locStart; ++i)
    {
      SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i);
      SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
      // Squads without a leader are passed over, and so are those of other players unless the
      // leader carries units of the local player; such a transport can still be asked to unload.
      if (!locLeader || (!IsLocalUnit(locLeader) && !IsCarryingOwnUnits(*locLeader)))
        continue;
      const SYCO_UnitType* locType = locLeader->GetUnitType();
      const bool locInfantry = locType && locType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY;
      switch (aMode)
      {
      // These two modes can't be started from the selection: the squad is skipped, and with no
      // other case to set locStart the method ends without a change.
      case 2:
      case 11:
        break;
      case ORDERMODE_UNLOAD:
        // One squad with a container is enough to unload the selection as a whole. The return
        // skips the mode change, so the pages keep their input; the two enter orders below work
        // the same way for infantry.
        if (locSquad->GetNthContainer(0))
        {
          UnloadSelection();
          return;
        }
        break;
      case ORDERMODE_ENTER_TRANSPORT:
        if (locInfantry)
        {
          EnterNearbyTransports();
          return;
        }
        break;
      case ORDERMODE_ENTER_BUILDING:
        if (locInfantry)
        {
          EnterNearbyBuildings();
          return;
        }
        break;
      case ORDERMODE_ATTACK:
        // Every owned squad with a weapon may force fire here: the shooters'
        // flags are theirs to refuse.
        locStart = myLink->IsForceFireOption() || locLeader->GetShooter() != nullptr;
        break;
      case ORDERMODE_REPAIR:
        locStart = locSquad->GetNthRepairer(0) != nullptr;
        break;
      default:
        locStart = true;
        break;
      }
    }
  }
  if (!locStart)
    return;
  SetOrderMode(aMode);
  ReducePagesForOrder();
}

// ---- HUD state ---------------------------------------------------------------------------------------

void SYP_UIHandler::ToggleHudDrawing()
{
  // Entry 1 decides the direction and entry 0 is written along with it, so the two leave this
  // method equal. Page input follows the drawing, which keeps hidden pages from taking clicks.
  if (HudFlags()[1])
  {
    HudFlags()[1] = 0;
    HudFlags()[0] = 0;
    DisableAllPageInput();
    // The support markers hide with the HUD.
    if (mySupportMarkers)
      mySupportMarkers->HideMarkers();
  }
  else
  {
    HudFlags()[1] = 1;
    HudFlags()[0] = 1;
    EnableAllPageInput();
    // And show again with it.
    if (mySupportMarkers)
      mySupportMarkers->ShowMarkers();
  }
}

void SYP_UIHandler::CloseMegaMap(float aSeconds)
{
  // The strategic map closes itself (and tells the flags); without one only
  // the flags change.
  if (IsMegaMapOpen() && ourServices.myCloseMegaMap)
    ourServices.myCloseMegaMap(aSeconds);
  SetMegaMapOpen(false, false);
}

// Marks the mouse action of this frame as used up. UpdateGuiSwitch then cancels the tangible UI's
// drag instead of running its update, and clears the mark, so the effect lasts for one step.
// UpdateRequestPlacement also refuses to place a request while it is set.
void SYP_UIHandler::SetHudHasMouse()
{
  myGuiTookInput = true;
  if (SYP_Cursor* locCursor = GetCursorDevice())
    locCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
}

void SYP_UIHandler::ShowPlayfieldBorder()
{
  // The window begins slightly in the past: at a current time of 50.0 it runs from 49.8 to 51.0.
  // Calling again moves the window forward.
  if (myTangibleUI)
    myTangibleUI->SetPlayfieldFeedback(KI_Time::ourCurrentTime - 0.2f, KI_Time::ourCurrentTime + 1.0f);
}

void SYP_UIHandler::RememberSideMenus()
{
  myRememberedReinforcements = IsGuiActiveByName("Reinforcements_Menu");
  myRememberedTacticalAids = IsGuiActiveByName("TacticalAids");
}

void SYP_UIHandler::ForgetSideMenus()
{
  myRememberedReinforcements = false;
  myRememberedTacticalAids = false;
}

// Opens at most one of the two menus, reinforcements first, even if both were remembered. The
// memory is then cleared, so a second call does nothing.
void SYP_UIHandler::RestoreSideMenus()
{
  if (myRememberedReinforcements)
    ActivateGuiByName("Reinforcements_Menu");
  else if (myRememberedTacticalAids)
    ActivateGuiByName("TacticalAids");
  ForgetSideMenus();
}

// A second call while the cutscene runs returns at once, so the selection and the page switch are
// touched once per cutscene. The visible page change is left to UpdateGuiSwitch through
// mySwitchToGui, while the input block, the cursor and the camera change immediately.
void SYP_UIHandler::BeginCutscene()
{
  if (IsInCutsceneMode())
    return;
  CloseMegaMap(0.0f);
  SetOrderMode(ORDERMODE_NONE);
  CancelTargeting();
  // Has to come after CancelTargeting, which gives page input back. The other way round the pages
  // would take input during the cutscene.
  DisableAllPageInput();
  myOrderCursor = 0;
  if (SYP_Cursor* locCursor = GetCursorDevice())
  {
    locCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
    locCursor->SetEnabled(false);
  }
  myCurrentGroup = 0;
  if (myUnitSelection)
    myUnitSelection->ClearSelection(true);
  TellSelectionObservers();
  UpdateObservers();
  SetCutsceneMode(true);
  mySwitchToGui = SWITCHTOGUI_MESSAGEBOX;
  SetCameraCutsceneFlag(true);
  // The icons are not drawn while the cutscene runs: the rectangles of the
  // last drawn ones must not take a box selection or a pick meanwhile.
  if (const SYP_UnitContainer* locUnits = SYP_UnitContainer::ourUnitContainer)
    for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
      if (SYP_Unit* locUnit = locUnits->GetUnit(i))
        locUnit->GetScreenRect() = KC_Rect{-1.0f, -1.0f, -1.0f, -1.0f};
  if (myCommandPoints)
    myCommandPoints->SetPerimeterPointsVisible(false);
}

// Does nothing outside a cutscene, so a stray call can't throw the player from another page set
// into the combat pages. The combat pages themselves appear on the next page switch, which also
// returns the camera and the world input.
void SYP_UIHandler::EndCutscene()
{
  if (!IsInCutsceneMode())
    return;
  if (SYP_Cursor* locCursor = GetCursorDevice())
    locCursor->SetEnabled(true);
  SetCutsceneMode(false);
  mySwitchToGui = SWITCHTOGUI_COMBAT;
  SetCameraCutsceneFlag(false);
  TellSelectionObservers();
  if (myCommandPoints)
    myCommandPoints->SetPerimeterPointsVisible(true);
}

// The handler's own cursor goes before the shared instance. Callers test the result for null, and
// new ones should do the same.
SYP_Cursor* SYP_UIHandler::GetCursorDevice() const
{
  return myCursor ? myCursor : SYP_Cursor::GetInstance();
}

void SYP_UIHandler::SetCameraCutsceneFlag(bool anOnFlag)
{
  SYP_CameraManager* locCameras = GetCameraManager();
  if (locCameras && locCameras->HasCurrentCamera())
    locCameras->GetCurrentCamera()->SetHeightUnlimited(anOnFlag);
}

void SYP_UIHandler::PauseHud()
{
  // While myHudShutDown is set the in-game menu may be on screen, and the player needs its buttons
  // to resume. Blocking page input without this test would lock that menu too. The sound is paused
  // in either case.
  if (!myHudShutDown)
    DisableAllPageInput();
  if (KS2_Engine* locSound = KS2_Engine::GetInstance())
    locSound->PauseAll();
}

void SYP_UIHandler::ResumeHud()
{
  EnableAllPageInput();
  // If the match ended during the pause, the end pages are asked for here; the switch itself runs
  // in the next UpdateGuiSwitch.
  if (myLink->IsMatchOver())
    mySwitchToGui = SWITCHTOGUI_GAMEEND;
  if (KS2_Engine* locSound = KS2_Engine::GetInstance())
    locSound->ResumeAll();
}

void SYP_UIHandler::EnterDropZoneMode()
{
  if (myLink->IsReplayPlaying())
    return;
  // In single-player, someone who hasn't joined a team, is waiting to spawn and has already set a
  // drop zone isn't sent into the mode again. In a multiplayer game this test doesn't apply.
  if (!IsMultiplayer() && !myLink->HasJoinedTeam() && myLink->IsInSpawnWait() && myHasSetDZFlag)
    return;
  // Comes before StartOrderMode, since it returns input to the whole GUI and the start then
  // reduces it to the order pages. The reset it schedules leaves mode 14 in place, because it ends
  // no mode but the stack mode.
  CancelTargeting();
  StartOrderMode(14);
  mySwitchToGui = SWITCHTOGUI_CLOSEREINFORCEMENTS;
  DeactivateGuiByName("TacticalAids");
  if (myAssaultRound2Pending && myLink->GetAssaultRound() == 2)
    ActivateGuiByName("MatchMode_AssaultRound2");
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer())
    NotifyPlayerAction(ENTER_DROPZONE_MODE);
}

// ---- The input step ----------------------------------------------------------------------------------

int SYP_UIHandler::FindGroupKey() const
{
  // With several group keys pressed in one frame the lowest number wins. NUM_GROUPS can't go
  // beyond 10, as the slot after SELECT_SQUAD_9 belongs to A_CYCLE_FORMATION.
  for (int i = 0; i < NUM_GROUPS; ++i)
    if (Pressed(A_SELECT_SQUAD_0 + i))
      return i;
  return -1;
}

// The step is a chain of gates, and the position of a key in it decides when the key works. The
// tester keys come first, then cutscene skip and camera flight, then score sheet, HUD drawing and
// objectives, and after the pause test the placing of requests, shortcuts, camera, menus, groups
// and orders. Moving a key across a return changes the states in which it is read.
void SYP_UIHandler::Update()
{
  // Ctrl+Alt+Delete belongs to the system.
  if (KeyDownOrReleased(KI_Input::KEY_CTRL) && KeyDownOrReleased(KI_Input::KEY_ALT) && KeyDownOrReleased(KEY_DELETE))
    return;
  // Worked out here but applied only at the pause test further down. The score sheet, the HUD
  // toggle and the objectives key are therefore still read while, for example, the chat input is
  // open.
  const bool locBlocked =
    myLink->IsChatInputOpen() || myHudShutDown || IsGuiActiveByName(CAMPOS_DEBUG_PAGE) || IsServicePageOpen();
  myMenuClosedThisFrame = false;
  // The testers' camera reports: one key shows and hides their page, the
  // other adds a report of the camera as it stands; neither while the
  // page's comment line has the keyboard.
  if (myKeyboard && myLink->IsCamPosDebugOption())
  {
    ZAVP_CamPosDebugInfoHandler* locReports = myGuiManager ? dynamic_cast<ZAVP_CamPosDebugInfoHandler*>(
                                                               myGuiManager->GetHandler(PageId(CAMPOS_DEBUG_PAGE)))
                                                         : nullptr;
    // A missing page handler counts as not editing, so the toggle key still works without one.
    // Both keys end the step, which keeps the same key press from also triggering a game action.
    if (!locReports || !locReports->IsEditingComment())
    {
      if (myKeyboard->WasPressed(KEY_CAMPOS_TOGGLE))
      {
        if (IsGuiActiveByName(CAMPOS_DEBUG_PAGE))
          DeactivateGuiByName(CAMPOS_DEBUG_PAGE);
        else
          ActivateGuiByName(CAMPOS_DEBUG_PAGE);
        return;
      }
      if (myKeyboard->WasPressed(KEY_CAMPOS_REPORT))
      {
        if (locReports)
          locReports->AddReport();
        return;
      }
    }
  }
  // Placed after the tester keys, which read the keyboard directly and need no key mapping.
  if (!myControllerOptions)
    return;

  if (IsInCutsceneMode())
  {
    if (Pressed(A_CLOSE_OR_SKIP))
      NotifyPlayerAction(SKIP_CUTSCENE);
    return;
  }
  // A camera flight ends on the skip, landing-zone or movement keys.
  if (myLink->IsCameraFlightRunning())
  {
    if (Pressed(A_CLOSE_OR_SKIP) || Pressed(A_CAMERA_TO_LZ) || Pressed(A_CONTROL_LEFT) || Pressed(A_CONTROL_RIGHT) ||
        Pressed(A_CONTROL_FORWARD) || Pressed(A_CONTROL_BACK))
      myLink->EndCameraFlight(0.2f);
    return;
  }

  ZAVP_Request* locRequests = myLink->GetRequests();
  // Set anew in each step that gets this far, before the freeze and input lock tests, so that
  // letting the key go still closes the sheet while input is locked. The end pages and an open
  // request menu suppress it.
  myScoreSheetHeld = Down(A_SHOW_SCORE) && !myHudShutDown && !IsGuiActiveByName("GameEnd") &&
                     !IsGuiActiveByName("MissionEnd") && !IsGuiActiveByName("MissionEnd_Objectives") &&
                     !(locRequests && locRequests->IsRequestGuiActive());
  if (IsMultiplayer())
  {
    if (myScoreSheetHeld || myScoreSheetForced)
      ActivateGuiByName("ScoreSheet");
    else
      DeactivateGuiByName("ScoreSheet");
  }

  if (myFrozen || myLink->IsInputLocked())
    return;
  if (Pressed(A_TOGGLE_GUI_DRAWING))
    ToggleHudDrawing();
  // The pause's blurred still of the world.
  const bool locPauseStill = ourServices.myIsPauseStillShown && ourServices.myIsPauseStillShown();
  if (!IsMultiplayer() && Pressed(A_OPEN_OBJECTIVES_SCREEN) && !locPauseStill && !myLink->IsMatchOver() &&
      !IsGuiActiveByName("FullscreenTipText"))
  {
    if (IsGuiActiveByName("ObjectiveBrowser"))
      DeactivateGuiByName("ObjectiveBrowser");
    else
      ActivateGuiByName("ObjectiveBrowser");
  }
  if (myLink->IsPaused() || locBlocked || locPauseStill)
    return;
  // Runs ahead of the other keys: once a click has sent a request the step ends, and the same
  // frame can't also give an order or open a menu.
  if (UpdateRequestPlacement())
    return;

  if (!myLink->IsMatchOver() && !IsGuiActiveByName("ObjectiveBrowser") && !IsGuiActiveByName("SelectTeam") &&
      !IsGuiActiveByName("SelectRole"))
  {
    // The strategic map gets the first chance to toggle itself. If the service is missing or
    // returns false, only the open flag is flipped here.
    if (Pressed(A_TOGGLE_MEGAMAP) && !(ourServices.myToggleMegaMap && ourServices.myToggleMegaMap()))
      SetMegaMapOpen(!IsMegaMapOpen(), false);
    UpdateRequestMenuKey(locRequests);
  }

  // An order key held for its mode ends the mode when it goes up.
  if (myOrderKeyWaiting && !IsMegaMapOpen() &&
      (Released(A_ATTACK) || Released(A_MOVE) || Released(A_BACKWARDS_MOVE_MODIFIER) || Released(A_FOLLOW) ||
       Released(A_STACK)))
  {
    myOrderMode = ORDERMODE_NONE;
    CancelTargeting();
    myOrderKeyWaiting = false;
  }

  if (myGuiManager)
  {
    const bool locModifier = myKeyboard && myKeyboard->IsDown(KI_Input::KEY_SHIFT);
    // The index sent is zero-based: SHORTCUT_3 sends 2. Several shortcuts pressed in the same
    // frame are sent in ascending order.
    for (int i = 0; i < 10; ++i)
      if (Pressed(A_SHORTCUT_1 + i))
        myGuiManager->SendShortcutButton(i, locModifier);
    if (Pressed(A_SHORTCUT_TAB))
      myGuiManager->SendShortcutCycle(locModifier);
    for (int i = 0; i < 5; ++i)
      if (Pressed(A_SELECT_CAT_1 + i))
        myGuiManager->SendShortcutSelect(i);
  }

  if (Pressed(A_DISBAND_UNIT))
    myLink->DisbandSelection();

  // The player's icons read the flag each frame: the key held (pressed to
  // released) or the game option shows every unit's health marker.
  myShowAllHealthMarkers = Down(A_SHOW_ALL_HEALTH_MARKERS) || myLink->IsShowAllHealthMarkersOption();
  if (!myLink->IsSpectator() && !IsMegaMapOpen())
  {
    KC_Vector3f locZone;
    const bool locIdle = !myTangibleUI || !myTangibleUI->IsBusy();
    // GetLandingZone stands last on purpose: locZone has a usable value only if it succeeds, and
    // the call isn't made when the earlier tests fail. Without a tangible UI the player counts as
    // idle.
    if (Pressed(A_CAMERA_TO_LZ) && locIdle && (myHasSetDZFlag || myLink->IsReplayPlaying()) &&
        myLink->GetLandingZone(locZone))
      myLink->MoveCameraTo(locZone, 1.5f);
    if (Pressed(A_CAMERA_SWAP_UNITGROUP))
      myLink->SwapUnitGroupCamera();
  }
  if (myLink->IsVoiceConnected())
    myPushToTalk = Down(A_VOIP_TALKBUTTON);
  UpdateMenuKeys();

  // With foreign units selected the groups can't be stored or stacked. If the create modifier is
  // held in that case, the step falls through to a plain group selection instead.
  const bool locForeign = myUnitSelection && myUnitSelection->HasForeignUnits();
  if (Down(A_CREATE_SQUAD_MODIFIER) && !locForeign)
    StoreGroupsFromKeys();
  else
    SelectGroupByKeys(Down(A_STACK_MODIFIER) && !locForeign);
  if (Down(A_SELECT_DEPLOYED) && myUnitSelection)
    myUnitSelection->SelectArrivedSquads();

  UpdateOrderKeys();
  // Counts only steps that reached the end. Those cut short by a cutscene, a pause, a lock or a
  // placed request are not included.
  ++myCompletedInputSteps;
}

bool SYP_UIHandler::IsServicePageOpen(const KG_Manager* aManager)
{
  for (const char* locName : ourServicePages)
    if (aManager && aManager->IsGuiActive(PageId(locName)))
      return true;
  return false;
}

bool SYP_UIHandler::IsCamPosDebugEditing() const
{
  const ZAVP_CamPosDebugInfoHandler* locReports =
    myGuiManager ? dynamic_cast<const ZAVP_CamPosDebugInfoHandler*>(myGuiManager->GetHandler(PageId(CAMPOS_DEBUG_PAGE)))
                 : nullptr;
  return locReports && locReports->IsEditingComment();
}

// ---- Team requests ----------------------------------------------------------------------------------

bool SYP_UIHandler::MatchesRequestSide(int aType, int aTeam, int aSlot) const
{
  if (aTeam < 0)
    return false;
  const int locLocalTeam = ourServices.myPlayerTeam ? ourServices.myPlayerTeam() : myLocalTeam;
  const bool locSameTeam = aTeam == locLocalTeam;
  return (ZAVO_Request::CanBePlacedOnAllies(aType) && locSameTeam) ||
         (ZAVO_Request::CanBePlacedOnEnemies(aType) && !locSameTeam) ||
         (ZAVO_Request::IsSoloIfPlacedOnAlly(aType) && locSameTeam && aSlot != myLink->GetLocalSlot());
}

void SYP_UIHandler::CloseRequestMenu(ZAVP_Request* someRequests)
{
  // The menu closing ends the placing; a placing begun without the menu
  // open ends all the same.
  someRequests->SetRequestGuiActive(false);
  if (someRequests->GetRequestType() != ZAVP_Request::TYPE_NONE)
    someRequests->SetRequestType(ZAVP_Request::TYPE_NONE);
}

void SYP_UIHandler::UpdateRequestMenuKey(ZAVP_Request* someRequests)
{
  // The request menu is open while its key is held, in a multiplayer game,
  // for a player who takes part, while no request text is asked for or
  // typed; it opens once per hold.
  if (!someRequests || !IsMultiplayer() || myLink->IsSpectator() || myLink->IsReplayPlaying() ||
      myRequestTextInputShown || myRequestText.GetLength() > 0)
    return;
  // An open score sheet or the placing of a drop zone on the mega map counts as if the key were
  // up, so either one closes the menu again unless a request is being placed.
  if (Down(A_TOGGLE_REQUEST) && !IsGuiActiveByName("ScoreSheet") && !myLink->IsMegaMapPlacingDropZone())
  {
    // This latch keeps the menu from springing open again while the key stays down after the
    // player has picked something. It is set once more when the key goes up.
    if (myRequestMenuClosed)
    {
      someRequests->SetRequestGuiActive(true);
      myRequestMenuClosed = false;
    }
    return;
  }
  myRequestMenuClosed = true;
  const int locType = someRequests->GetRequestType();
  // A request being placed keeps the menu's placing.
  if (!(locType >= 0 && locType < ZAVP_Request::NUM_TYPES && ZAVO_Request::IsPersisting(locType)))
    someRequests->SetRequestGuiActive(false);
}

// Returns true only when a request was sent. Giving up with the right button returns false, so the
// rest of the input step still runs in that frame.
bool SYP_UIHandler::UpdateRequestPlacement()
{
  ZAVP_Request* locRequests = myLink->GetRequests();
  if (!locRequests)
    return false;
  auto locPersisting = [locRequests]() {
    const int t = locRequests->GetRequestType();
    return t >= 0 && t < ZAVP_Request::NUM_TYPES && ZAVO_Request::IsPersisting(t);
  };
  auto locClicked = [this](bool aRightFlag) {
    return myLink->WasCursorClicked(aRightFlag) || (myCursor && myCursor->WasButtonPressed(aRightFlag ? 1 : 0));
  };
  // The right button gives the placing up.
  if (locPersisting() && locClicked(true))
  {
    CloseRequestMenu(locRequests);
    SetOrderMode(ORDERMODE_NONE);
    SetHudHasMouse();
  }
  // Read after the right-button branch, which may just have set the type to TYPE_NONE. That branch
  // also marks the mouse as taken, so a frame with both buttons pressed cancels and doesn't place.
  const int locType = locRequests->GetRequestType();
  if (myGuiTookInput || myLink->IsReplayPlaying() || !locPersisting() || myRequestTextInputShown ||
      !locClicked(false) || (myRequestText.GetLength() == 0 && locType == ZAVP_Request::REQ_WRITETOPOS))
    return false;
  KC_ASSERT_TEXT(ZAVO_Request::IsPersisting(locType), "ZAVO_Request::IsTypePersisting(currRequest)");
  const KC_LocChar* locText = locType == ZAVP_Request::REQ_WRITETOPOS ? myRequestText.GetString() : nullptr;
  const int locValue = locRequests->GetTacAidSupportWeapon();
  const bool locAtPlayers = ZAVO_Request::CanBePlacedOnAllies(locType) ||
                            ZAVO_Request::CanBePlacedOnEnemies(locType) || ZAVO_Request::IsSoloIfPlacedOnAlly(locType);
  if (IsMegaMapOpen() && locAtPlayers)
  {
    // The mega map's unit boxes of the player slots in order; the
    // seventeenth holds the neutral record (slot index 255).
    for (int locSlot = 0; locSlot <= 16; ++locSlot)
    {
      // The neutral record is asked for twice under different numbers: the box lookup uses 16,
      // while the side test gets 255. The first slot that fits and has a unit under the cursor
      // receives the request, so the slot order settles overlapping boxes.
      if (!MatchesRequestSide(locType, myLink->GetSlotTeam(locSlot), locSlot == 16 ? 255 : locSlot))
        continue;
      const int locUnit = myLink->FindMegaMapUnitAt(locSlot);
      if (locUnit < 0)
        continue;
      myLink->SendRequest(locType, locUnit, 0.0f, 0.0f, locValue, locText);
      CloseRequestMenu(locRequests);
      CancelOrderMode(true);
      return true;
    }
    // A click beside the boxes keeps the request in hand, and the player can try again.
    return false;
  }
  KC_Vector3f locGround;
  // A ground point is needed even when a unit is under the cursor, because the request below
  // carries both. With no ground under the cursor the placing goes on.
  if (!myLink->GetCursorGroundPoint(locGround))
    return false;
  int locUnit = myLink->PickUnitUnderCursor();
  if (locUnit >= 0)
  {
    int locSlot = -1;
    const int locTeam = myLink->GetUnitOwner(locUnit, locSlot);
    // A unit on the wrong side doesn't refuse the click: the index drops to -1 and the request
    // goes to the ground point alone.
    if (!MatchesRequestSide(locType, locTeam, locSlot))
      locUnit = -1;
  }
  myLink->SendRequest(locType, locUnit, locGround.x, locGround.z, locValue, locText);
  CloseRequestMenu(locRequests);
  CancelOrderMode(true);
  // Keeps the tangible UI from using the same click as an order or the start of a drag in this
  // frame's page switch.
  SetHudHasMouse();
  return true;
}

// The keys form one else-if chain, so at most one is acted on per step and the earlier ones win. A
// key whose extra condition fails passes the turn on: with a team page open, the reinforcements
// key doesn't hide a press of the change faction key.
void SYP_UIHandler::UpdateMenuKeys()
{
  if (myLink->IsMatchOver())
    return;
  const bool locTeamPages = IsGuiActiveByName("SelectTeam") || IsGuiActiveByName("SelectRole");
  if (Pressed(A_REINFORCEMENTS) && !locTeamPages)
  {
    if (IsGuiActiveByName("Reinforcements_Menu"))
    {
      CancelOrderMode(true);
      mySwitchToGui = SWITCHTOGUI_CLOSEREINFORCEMENTS;
    }
    else
      mySwitchToGui = SWITCHTOGUI_REINFORCEMENTS;
  }
  else if (Pressed(A_SET_SPAWN_POSITION) && !myLink->IsReplayPlaying() &&
           ((!myLink->IsInSpawnWait() && myLink->CanSpawn()) || myPreGameDropZone || myMatchModeDropZone))
  {
    if (!myLink->IsSpectator() && !IsGuiActiveByName("Summary"))
    {
      if (!myLink->IsMegaMapPlacingDropZone())
      {
        myLink->SetMegaMapPlacingDropZone(true);
        SetMegaMapOpen(true, false);
      }
      else if (myHasSetDZFlag || !IsMultiplayer())
      {
        myLink->SetMegaMapPlacingDropZone(false);
        SetMegaMapOpen(false, false);
      }
    }
  }
  else if (Pressed(A_DEPLOY_SPAWNER))
    DeployOrder();
  else if (Pressed(A_TACTICAL_AID) && !mySupportWeaponMode && !locTeamPages)
  {
    if (IsGuiActiveByName("TacticalAids"))
      DeactivateGuiByName("TacticalAids");
    else
    {
      DeactivateGuiByName("Reinforcements_Menu");
      if (!IsGuiActiveByName("Summary"))
      {
        ActivateGuiByName("TacticalAids");
        NotifyPlayerAction(TACTICAL_AID_SCREEN_PRESSED);
      }
    }
  }
  else if (Pressed(A_CHANGE_FACTION) && IsMultiplayer() && !myLink->IsReplayPlaying())
    mySwitchToGui = SWITCHTOGUI_SELECTTEAM;
}

void SYP_UIHandler::UpdateOrderKeys()
{
  SYP_Unit* locFirst = myUnitSelection ? myUnitSelection->GetFirstSelectedUnit() : nullptr;
  const bool locOwnTransport = locFirst && IsCarryingOwnUnits(*locFirst);
  if (myUnitSelection && myUnitSelection->HasForeignUnits() && !locOwnTransport)
    return;
  if (Pressed(A_CYCLE_FORMATION) && !IsMegaMapOpen() && myUnitSelection)
  {
    const int locFormation = myUnitSelection->GetFormationType();
    // Formations 0 and 1 swap places, 1 - 0 = 1 and 1 - 1 = 0. Formation 2 stays as it is, and
    // other values raise the assertion.
    if (locFormation == 0 || locFormation == 1)
      SetFormation(1 - locFormation);
    else
      KC_ASSERT_TEXT(locFormation == 2, "0");
  }
  const bool locHasSelection = myUnitSelection && myUnitSelection->GetSelection().Count() > 0;
  // From here on such a transport takes just the exit order. This comes before the mega map test,
  // so unloading works with the map open as well.
  if (locOwnTransport)
  {
    if (Pressed(A_EXIT_UNITS) && locHasSelection)
      StartOrderMode(ORDERMODE_UNLOAD);
    return;
  }
  if (IsMegaMapOpen())
    return;
  if (Pressed(A_ATTACK) && !mySupportWeaponMode)
  {
    myOrderKeyWaiting = true;
    StartOrderMode(ORDERMODE_ATTACK);
  }
  // Held rather than pressed, with myOrderKeyWaiting as the latch: the move mode starts once per
  // hold and isn't restarted on the following frames. An attack key handled just above sets the
  // same latch and so wins over a held move key.
  if (Down(A_MOVE) && !mySupportWeaponMode && !myOrderKeyWaiting)
  {
    myOrderKeyWaiting = true;
    StartOrderMode(ORDERMODE_MOVE);
  }
  // The three variants change a mode that an attack or move key has already begun; on their own
  // they do nothing. While one is held and the latch is set, the keys further down the chain
  // aren't read.
  const bool locModeKeys = !mySupportWeaponMode && myOrderKeyWaiting;
  if (Down(A_BACKWARDS_MOVE_MODIFIER) && locModeKeys)
    StartOrderMode(ORDERMODE_BACKWARDS);
  else if (Down(A_FOLLOW) && locModeKeys)
    StartOrderMode(ORDERMODE_FOLLOW);
  else if (Down(A_STACK) && locModeKeys)
    StartOrderMode(ORDERMODE_STACK);
  else if (Pressed(A_REPAIR))
    StartOrderMode(ORDERMODE_REPAIR);
  else if (Pressed(A_ENTER_BUILDING))
    StartOrderMode(ORDERMODE_ENTER_BUILDING);
  else if (Pressed(A_ENTER_UNIT))
    StartOrderMode(ORDERMODE_ENTER_TRANSPORT);
  else if (Pressed(A_CYCLE_BEHAVIOUR))
    CycleBehaviour();
  else if (Pressed(A_EXIT_UNITS) && locHasSelection)
    StartOrderMode(ORDERMODE_UNLOAD);
  if (Pressed(A_STOP_UNITS))
  {
    StopUnits();
    return;
  }
  if (Pressed(A_RESUPPLY_SQUAD))
    ResupplySquads();
  if (Pressed(A_UNDO_SELECTION) && myUnitSelection)
    myUnitSelection->RestorePreviousSelection();
}

// ---- The page switch ---------------------------------------------------------------------------------

bool SYP_UIHandler::UpdateGuiSwitch()
{
  if (myFrozen)
    return true;
  if (myLink->IsVoiceConnected())
    myLink->SetVoiceTalking(myPushToTalk);
  if (myOrderResetPending)
  {
    myOrderResetPending = false;
    mySupportWeaponMode = false;
    myGuisReducedForOrder = false;
    myExplicitPointMode = false;
    if (myOrderMode == ORDERMODE_STACK)
      myOrderMode = ORDERMODE_NONE;
    myQueueOrdersFlag = false;
  }
  myUnitUnderCursor = -1;
  const int locCode = mySwitchToGui;
  // Cleared before the switch runs, because RunSwitch may ask for a follow-up itself. An assault
  // round 2 request without a joined team, for instance, sets SWITCHTOGUI_SELECTTEAM, which is
  // carried out on the next call. Clearing it afterwards would lose that.
  mySwitchToGui = SWITCHTOGUI_NONE;
  if (locCode != SWITCHTOGUI_NONE)
    RunSwitch(locCode);
  // Stands after the switch, so page changes such as opening the in-game menu still go through
  // while the game is paused.
  if (myLink->IsPaused())
    return true;
  // The tangible UI's frame: a page that took this frame's mouse action ends
  // its drag instead, and without world input only the drop-zone modes run.
  // The player's cursor takes this frame's buttons and movement; the shape
  // asked for after this lasts the frame.
  if (myCursor)
    myCursor->Update();
  bool locResult = true;
  if (myGuiTookInput)
  {
    if (myTangibleUI)
      myTangibleUI->CancelDrag();
    myGuiTookInput = false;
    myOrderCursor = 0;
    if (myCursor)
      myCursor->SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
  }
  else if (ZAVP_Request* locRequests = myLink->GetRequests();
           locRequests && locRequests->GetRequestType() >= 0 &&
           locRequests->GetRequestType() < ZAVP_Request::NUM_TYPES &&
           ZAVO_Request::IsPersisting(locRequests->GetRequestType()))
  {
    // A request being placed: one with its own text first asks for it.
    if (locRequests->GetRequestType() == ZAVP_Request::REQ_WRITETOPOS && myRequestText.GetLength() == 0 &&
        !myRequestTextInputShown)
      ShowRequestTextInput(true);
    // Set on each frame of the placing, so an order mode chosen in between is replaced. It also
    // clears the queue flag.
    SetOrderMode(ORDERMODE_REQUEST);
    if (myTangibleUI)
    {
      if (myWorldInputFlag)
        locResult = myTangibleUI->Update();
      else
        myTangibleUI->SetBusy(false);
    }
    myOrderCursor = myRequestTextInputShown ? 0 : 2;
  }
  else if (myTangibleUI && !(ourServices.myIsPauseStillShown && ourServices.myIsPauseStillShown()) &&
           !IsServicePageOpen() && !IsCamPosDebugEditing())
  {
    if (myWorldInputFlag)
      locResult = myTangibleUI->Update();
    else if (myOrderMode == 13 || myOrderMode == 14)
      myTangibleUI->UpdateOrderMode();
    else
      myTangibleUI->SetBusy(false);
  }
  return locResult;
}

void SYP_UIHandler::RunSwitch(int aCode)
{
  // Both states are read before the cases close the pages; afterwards the side menus would seem
  // closed and the combat pages couldn't bring them back.
  const bool locReinforcementsShown = IsGuiActiveByName("Reinforcements_Menu") || myRememberedReinforcements;
  const bool locAidsShown = IsGuiActiveByName("TacticalAids") || myRememberedTacticalAids;
  auto locDeactivateAll = [this]() {
    if (myGuiManager)
      myGuiManager->DeactivateAllGuis();
  };
  // The cursor and camera are restored only if a cutscene was running, while the two flags are
  // cleared regardless. SetCutsceneMode has to follow the test, which would otherwise find the
  // mode already ended.
  auto locEndCutsceneState = [this]() {
    if (IsInCutsceneMode())
    {
      if (SYP_Cursor* locCursor = GetCursorDevice())
        locCursor->SetEnabled(true);
      SetCameraCutsceneFlag(false);
    }
    SetCutsceneMode(false);
    HudFlags()[2] = 0;
  };
  // The argument tells whether the HUD comes out of its shut-down state too. The message box and
  // in-game menu cases pass false and leave myHudShutDown as it stands.
  auto locClearFlags = [this](bool aShutDownFlag) {
    myScoreSheetHeld = false;
    ForgetSideMenus();
    if (aShutDownFlag)
      myHudShutDown = false;
  };
  switch (aCode)
  {
  case SWITCHTOGUI_COMBAT:
    HudFlags()[2] = 0;
    locDeactivateAll();
    ActivateGuiByName("Combat");
    ActivateGuiByName("MiniMap");
    // The round 1 page is shown with the first combat switch after it was asked for, and the flag
    // is used up so that later switches don't repeat it.
    if (myMatchModeRound1Pending)
    {
      ActivateGuiByName("MatchMode_AssaultRound1");
      myMatchModeRound1Pending = false;
    }
    if (myLink->IsReplayPlaying())
      ActivateGuiByName("ReplayControl");
    if (locReinforcementsShown)
      ActivateGuiByName("Reinforcements_Menu");
    if (locAidsShown)
      ActivateGuiByName("TacticalAids");
    ActivateGuiByName("MessageBox");
    ActivateGuiByName("Singleplayer_Timer");
    myHudShutDown = false;
    TellSelectionObservers();
    myCameraBlocked = false;
    myWorldInputFlag = true;
    myScoreSheetHeld = false;
    myTeamPageOpen = false;
    myReinforcementsOpen = false;
    myChatState = 4;
    // A switch to combat can be carried out during a pause, so input is blocked again once the
    // pages are open. ResumeHud gives it back.
    if (myLink->IsPaused())
      DisableAllPageInput();
    break;
  case SWITCHTOGUI_GAMEEND:
    // A benchmark run's results stay: they replace the end pages.
    if (ZAVP_BenchmarkGuiHandler::GetInstance() && ZAVP_BenchmarkGuiHandler::GetInstance()->IsShown())
      break;
    // Runs while the cutscene mode is still on, so that a match ending in a cutscene gets its
    // cursor and camera back.
    locEndCutsceneState();
    CloseMegaMap(0.5f);
    locDeactivateAll();
    DisableAllPageInput();
    if (IsMultiplayer())
    {
      ActivateGuiByName("GameEnd");
      ActivateGuiByName("GameChat");
      ActivateGuiByName("GameEvents");
    }
    else
      ActivateGuiByName("MissionEnd");
    myCameraBlocked = false;
    myWorldInputFlag = false;
    locClearFlags(true);
    break;
  case SWITCHTOGUI_GAMEENDCAMERAFREEDOM:
    myChatState = 0;
    locDeactivateAll();
    DisableAllPageInput();
    myHudShutDown = false;
    myScoreSheetHeld = false;
    ActivateGuiByName("GameEndCameraFreedom");
    break;
  case SWITCHTOGUI_ASSAULTSUMMARY:
    if (myLink->GetGameMode() == 1)
    {
      locEndCutsceneState();
      CloseMegaMap(0.5f);
      locDeactivateAll();
      DisableAllPageInput();
      ActivateGuiByName("Summary");
      ActivateGuiByName("GameChat");
      myCameraBlocked = false;
      myWorldInputFlag = false;
      locClearFlags(true);
    }
    else
    {
      KC_ASSERT_TEXT(false, "0 && \"SWITCHTOGUI_ASSAULTSUMMARY called in non-assault mode\"");
      // Outside game mode 1 there is no summary to show; the combat pages are requested for the
      // next call, so the player isn't left without a page set.
      mySwitchToGui = SWITCHTOGUI_COMBAT;
    }
    break;
  case SWITCHTOGUI_ASSAULTROUND2:
    // Stays set when the team page has to come first. EnterDropZoneMode reads it later and shows
    // the round 2 page if the assault round is 2.
    myAssaultRound2Pending = true;
    if (myLink->HasJoinedTeam())
      ActivateGuiByName("MatchMode_AssaultRound2");
    else
      mySwitchToGui = SWITCHTOGUI_SELECTTEAM;
    break;
  case SWITCHTOGUI_MESSAGEBOX:
    locDeactivateAll();
    ActivateGuiByName("MessageBox");
    myCameraBlocked = true;
    myWorldInputFlag = false;
    locClearFlags(false);
    break;
  case SWITCHTOGUI_SELECTTEAM:
  case SWITCHTOGUI_SELECTROLE:
    // An open summary isn't replaced by the team page. The role page has no such test and does
    // replace it.
    if (aCode == SWITCHTOGUI_SELECTTEAM && IsGuiActiveByName("Summary"))
      break;
    locDeactivateAll();
    ActivateGuiByName(aCode == SWITCHTOGUI_SELECTTEAM ? "SelectTeam" : "SelectRole");
    ActivateGuiByName("GameChat");
    locEndCutsceneState();
    CloseMegaMap(0.0f);
    myCameraBlocked = true;
    myWorldInputFlag = false;
    locClearFlags(true);
    break;
  case SWITCHTOGUI_REINFORCEMENTS:
    if (IsGuiActiveByName("Summary"))
      break;
    // Opens on top of the pages already showing instead of closing the whole set. The tactical
    // aids and the team page make way for it.
    ActivateGuiByName("Reinforcements_Menu");
    DeactivateGuiByName("Team");
    DeactivateGuiByName("TacticalAids");
    myWorldInputFlag = true;
    myReinforcementsOpen = true;
    NotifyPlayerAction(REINFORCEMENTS_SCREEN_PRESSED);
    break;
  case SWITCHTOGUI_CLOSEREINFORCEMENTS:
    DeactivateGuiByName("Reinforcements_Menu");
    DeactivateGuiByName("SelectTeam");
    DeactivateGuiByName("Spectator");
    // myReinforcementsOpen covers the team page as well as the reinforcements menu, so closing one
    // clears it only if the other isn't open. SWITCHTOGUI_CLOSETEAM holds the same rule from the
    // other side.
    if (!myTeamPageOpen)
      myReinforcementsOpen = false;
    myScoreSheetForced = false;
    break;
  case SWITCHTOGUI_TEAM:
    if (IsGuiActiveByName("Summary"))
      break;
    DeactivateGuiByName("Reinforcements_Menu");
    ActivateGuiByName("Team");
    myTeamPageOpen = true;
    myReinforcementsOpen = true;
    break;
  case SWITCHTOGUI_CLOSETEAM:
    DeactivateGuiByName("Team");
    myTeamPageOpen = false;
    if (!IsGuiActiveByName("Reinforcements_Menu"))
      myReinforcementsOpen = false;
    break;
  case SWITCHTOGUI_INGAMEMENU:
    // Stops most of the input step through locBlocked and tells PauseHud to leave page input
    // alone. The call to locClearFlags at the end of this case must therefore pass false, or the
    // flag would be gone at once.
    myHudShutDown = true;
    locDeactivateAll();
    HudFlags()[2] = 1;
    ActivateGuiByName("Ingame_Main");
    TellSelectionObservers();
    myCameraBlocked = false;
    myWorldInputFlag = false;
    locClearFlags(false);
    break;
  default:
    KC_ASSERT_TEXT(false, "0");
    break;
  }
}
