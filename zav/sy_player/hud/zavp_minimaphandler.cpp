/*
 * Runs the minimap page of the HUD. Activate() looks up the widgets and loads the map once, then
 * makes the page the active one. From then on Update() rebuilds the minimap's contents from
 * nothing on each call, and HandleEvent() turns widget events into calls on a table of function
 * pointers that the game fills in. Clicks on the map go on to HandleMapClick(), which offers them
 * to team requests first, then to the order modes, and last to the camera. One flag,
 * myClickConsumed, spans all these steps so that a single press does not act twice. The page owns
 * its markers, and a save game records them by key.
 */
#include "zavp_minimaphandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "sy3d_minimap.h"
#include "syco_directory.h"
#include "kf_file.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syp_combatguihandler.h"
#include "syp_minimap.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <new>

template <>
SYCO_PersistentInstanceManager<ZAVP_MiniMapHandler>
  SYCO_PersistentInstanceManager<ZAVP_MiniMapHandler>::ourInstance("ZAVP_MiniMapHandler");

ZAVP_MiniMapHandler::Services ZAVP_MiniMapHandler::ourServices;
// Set by the latest Activate() and cleared when that page is destroyed. Deactivate() leaves it
// alone, so AddPingToActive() must also ask the manager whether the page is still up.
ZAVP_MiniMapHandler* ZAVP_MiniMapHandler::ourActive = nullptr;
// The blink clock and phase are static, so they outlive a page and are common to all instances.
float ZAVP_MiniMapHandler::ourBlinkClock = 0.0f;
bool ZAVP_MiniMapHandler::ourBlinkPhase = true;

namespace
{
  // This name is written into save games and compared again on loading, so changing it makes saves
  // that hold markers fail to load.
  const char* const locMarkerType = "SYP_MapMarker";
  // The order must match the BUTTON_ constants, because Activate() stores the widget found for
  // name i in myButtons[i].
  const char* const locButtonNames[7] = {"myButton_BlueButton",  "myButton_SwapGroup", "myButton_GoToDropZone",
                                         "myButton_ToggleFormation", "myButton_Disband", "myButton_MegaMap",
                                         "myButton_Play"};
  // The order matters here too: Activate() uses plates 0 and 1 by number, FlashDropZoneButton()
  // uses 3, and PLATE_FORMATION is 4.
  const char* const locPlateNames[5] = {"myPlate_BlueButtonBG", "myPlate_BlueButton", "myPlate_SwapGroup",
                                        "myPlate_GoToDropZone", "myPlate_ToggleFormation"};
  enum
  {
    BUTTON_OBJECTIVES,
    BUTTON_SWAPGROUP,
    BUTTON_DROPZONE,
    BUTTON_FORMATION,
    BUTTON_DISBAND,
    BUTTON_MEGAMAP,
    BUTTON_PLAY,
  };
  enum
  {
    PLATE_FORMATION = 4,
  };
  // The right button's flag is the left one's shifted up by one bit, both for held and for
  // pressed.
  const uint32_t locLeftHeld = KG_EVENT_BUTTON_DOWN;
  const uint32_t locRightHeld = KG_EVENT_BUTTON_DOWN << 1;
  const uint32_t locLeftPress = KG_EVENT_BUTTON_PRESSED;
  const uint32_t locRightPress = KG_EVENT_BUTTON_PRESSED << 1;
  const uint32_t locButtonPressed = KG_EVENT_VALUE_CHANGED;
  const int REQ_ATTENTION = 2;
  const int REQ_TEXT = 13;

  // Widget and page ids are hashes of their names, so a renamed widget no longer matches the
  // strings compared in HandleEvent().
  int locId(const char* aName) { return (int)KC_Adler32Hash(aName); }

  // Reads a text value from the game data. It gives an empty string, not null, when the data or
  // the value is absent, so callers can assign the result directly.
  const char* locGameText(const char* aPath)
  {
    const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
    const char* locValue = locData ? locData->GetMemberValue(aPath, 0) : nullptr;
    return locValue ? locValue : "";
  }

  // The player's request text typed for a text request (none: empty).
  bool locHasText(const KC_LocChar* aText) { return aText && aText[0]; }
}

ZAVP_MiniMapHandler::ZAVP_MiniMapHandler(KG_Manager* aManager, const char* aPageName, const Zek* aGuiData,
                                         uint32_t aKey)
  : KG_Handler(aManager, aPageName), SYCO_Persistent<ZAVP_MiniMapHandler>(aKey), myMarkers(15, 10, true),
    mySupportAreas(5, 5, true), myGuiData(aGuiData)
{
  myLandingZoneTexture = locGameText("myRenderFiles.myMinimapLandingZoneTexture");
  myFormationLinePrefab = locGameText("myPlayState.myPlayer.myTangibleUI.myFormationLinePrefab");
  myFormationBoxPrefab = locGameText("myPlayState.myPlayer.myTangibleUI.myFormationBoxPrefab");
  // Comes last, when the marker array is already built, because restored markers are added to it.
  LoadMembers();
}

ZAVP_MiniMapHandler::~ZAVP_MiniMapHandler()
{
  // Another page may have become active since, and its pointer must survive this destructor.
  if (ourActive == this)
    ourActive = nullptr;
  // The array owns its markers, so they are deleted with the page.
  myMarkers.DeleteAll();
}

// Tells whether anything forbids the minimap now. An unset service forbids nothing, but a missing
// combat page does. Without a manager the check for the team and role pages is skipped.
bool ZAVP_MiniMapHandler::CanShow() const
{
  if (ourServices.myIsPaused && ourServices.myIsPaused())
    return false;
  // Without the combat page, or with the minimap switched off on it, none.
  const SYP_CombatGuiHandler* locCombat = SYP_CombatGuiHandler::GetInstance();
  if (!locCombat || locCombat->GetCoreSystemState(3) != 0)
    return false;
  if (ourServices.myMegaMapEnabled && ourServices.myMegaMapEnabled())
    return false;
  if (ourServices.myDirectFire && ourServices.myDirectFire())
    return false;
  return !myManager || (!myManager->IsGuiActive(locId("SelectTeam")) && !myManager->IsGuiActive(locId("SelectRole")));
}

bool ZAVP_MiniMapHandler::Activate()
{
  // Starts as consumed so that a mouse button still held from opening the page does not move the
  // camera. HandleMapClick() clears the flag once it gets a map event without the left button
  // held.
  myClickConsumed = true;
  // The set-up runs until it succeeds once. A failure returns before myWidgetsFound is set, so the
  // next Activate() tries everything again.
  if (!myWidgetsFound)
  {
    if (!myGui)
      return false;
    for (int i = 0; i < 7; ++i)
    {
      // A widget of the wrong type gives null from the cast and fails the activation just like a
      // missing one.
      myButtons[i] = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locButtonNames[i], false));
      if (!myButtons[i])
        return false;
    }
    for (int i = 0; i < 5; ++i)
    {
      myPlates[i] = myGui->GetBaseWidget(locPlateNames[i], false);
      if (!myPlates[i])
        return false;
    }
    myMiniMap = dynamic_cast<SYP_MiniMap*>(myGui->GetBaseWidget("myMiniMap", false));
    if (!myMiniMap)
      return false;
    const SYCO_MissionInfo* locMission = ourServices.myMission ? ourServices.myMission() : nullptr;
    // An image given through SetMapImage() wins over the mission's. It has to be set before the
    // first successful activation, since the map is not loaded again after that.
    if (myMapImage.GetLength() == 0 && locMission)
    {
      const char* locExtended = locMission->GetMapValue("myOverViewMapExtendedFile");
      // The extended overview map is used only if it is named and its file exists; otherwise the
      // ordinary one is taken.
      const char* locImage = locExtended && locExtended[0] && KF_File::FileExists(locExtended)
                               ? locExtended
                               : locMission->GetMapValue("myOverViewMapFile");
      myMapImage = locImage ? locImage : "";
      myMinimapData = locMission->GetMapMember("myMinimapData");
    }
    if (!myMiniMap->Load(myMapImage.GetString(), KG_GuiDrawer::GetInstance(), myGuiData, myMinimapData))
      return false;
    const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
    // Stored negated, so that adding it along the heading puts the camera behind the clicked
    // point. Without game data the offset is 0 and the camera goes right over the point.
    myCameraOffset =
      locData ? -locData->GetMemberValueFloat("myPlayState.myPlayer.myCameraManager.myCameraMiniMapOffsetDistance", 0)
              : 0.0f;
    myPlates[0]->SetStatus(0);
    myPlates[1]->SetStatus(0);
    myPlates[1]->SetPrefab("InGame_Objectives");
    myButtons[BUTTON_OBJECTIVES]->SetStatus(0);
    myButtons[BUTTON_PLAY]->SetStatus(2);
    myWidgetsFound = true;
    if (myLandingZoneTexture.GetLength() > 0)
      myMiniMap->GetMinimap().PrecacheIconTexture(myLandingZoneTexture.GetString());
  }
  // Done even when CanShow() then answers false.
  ourActive = this;
  return CanShow();
}

// ---- Events ---------------------------------------------------------------------------------

bool ZAVP_MiniMapHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locUi = ZAVP_Root::ourUIHandler;
  // While the tangible UI is busy, events are swallowed before they can touch the HUD state.
  if (!anEvent || (locUi && locUi->IsTangibleUiBusy()))
    return true;
  if (locUi)
    locUi->SetHudHasMouse();
  const uint32_t f = anEvent->myFlags;
  // A right press while the HUD is reduced for an order cancels that order. The event then goes on
  // to the widget checks below, so it can still act on the widget under the mouse.
  if (locUi && locUi->GetGuisReducedForOrder() && (f & locRightPress))
  {
    locUi->CancelOrderMode(true);
    locUi->SetOrderMode(19);
    locUi->CancelTargeting();
    if (myManager)
      myManager->UnblockAllGuiInput();
  }
  const int w = anEvent->myWidgetId;
  if (w == locId("myButton_ToggleFormation") && (f & locButtonPressed))
  {
    // Without the service this counts as formation 0, whereas Update() assumes 2, which leaves the
    // plate as it is.
    const int locFormation = ourServices.myFormation ? ourServices.myFormation() : 0;
    KC_ASSERT(locFormation >= 0 && locFormation <= 2 && "0");
    // Swaps the two formations: 1 - 0 gives 1 and 1 - 1 gives 0. Formation 2 is neither, so the
    // button does nothing then.
    if ((locFormation == 0 || locFormation == 1) && ourServices.mySetFormation)
      ourServices.mySetFormation(1 - locFormation);
  }
  else if (w == locId("myButton_BlueButton") && (f & locButtonPressed) && myManager)
  {
    const int locBrowser = locId("ObjectiveBrowser");
    // The button works as a toggle for the objective browser.
    if (myManager->IsGuiActive(locBrowser))
      myManager->DeactivateGui(locBrowser);
    else
      myManager->ActivateGui(locBrowser, KG_NOTAGUI);
  }
  else if (w == locId("myButton_SwapGroup") && (f & locButtonPressed))
  {
    if (!(ourServices.mySpectator && ourServices.mySpectator()) && ourServices.myJumpToNextGroup)
      ourServices.myJumpToNextGroup();
  }
  else if (w == locId("myButton_GoToDropZone"))
  {
    // The press and the right click are tested separately, since this button has an action for
    // each. Jumping is refused during drop-zone placement (state 1).
    if ((f & locButtonPressed) && !(ourServices.mySpectator && ourServices.mySpectator()) && GetOrderState() != 1 &&
        ourServices.myJumpToDropZone)
      ourServices.myJumpToDropZone();
    if ((f & locRightPress) && ourServices.mySelectLastSpawned)
      ourServices.mySelectLastSpawned();
  }
  else if (w == locId("myButton_Disband") && (f & locButtonPressed))
  {
    if (ourServices.myDisband)
      ourServices.myDisband();
  }
  else if (w == locId("myButton_MegaMap") && (f & locButtonPressed))
  {
    if (GetOrderState() != 1 && ourServices.myToggleMegaMap)
      ourServices.myToggleMegaMap();
  }
  else if (w == locId("myButton_Play") && (f & locButtonPressed) && locUi)
    locUi->RequestGuiSwitch(7);
  else if (w == locId("myMiniMap"))
    HandleMapClick(f);
  return true;
}

void ZAVP_MiniMapHandler::HandleMapClick(uint32_t someFlags)
{
  // The sizes are divisors below, so a widget without an area must stop here.
  if (!myMiniMap || myMiniMap->GetWidth() <= 0.0f || myMiniMap->GetHeight() <= 0.0f)
    return;
  float locCursor[2] = {0.0f, 0.0f};
  // The page's own cursor service comes first, then the UI handler's. With neither, the cursor
  // counts as (0, 0).
  if (ourServices.myCursor)
    ourServices.myCursor(&locCursor[0], &locCursor[1]);
  else if (SYP_UIHandler::ourServices.myCursor)
    SYP_UIHandler::ourServices.myCursor(&locCursor[0], &locCursor[1]);
  // Maps the cursor to -1..1 across the widget. With the widget at x 10 and 200 wide, a cursor at
  // 110 gives 100 / 200 * 2 - 1 = 0, the middle, and one at 210 gives 1.
  const KC_Vector2f locRelative((locCursor[0] - myMiniMap->GetX()) / myMiniMap->GetWidth() * 2.0f - 1.0f,
                                (locCursor[1] - myMiniMap->GetY()) / myMiniMap->GetHeight() * 2.0f - 1.0f);
  KC_Vector2f locWorld;
  // A point that has no place in the world is ignored, whatever mode is on.
  if (!myMiniMap->GetMinimap().MinimapToWorld(locRelative, locWorld))
    return;
  // The 2D result's y is the world's z; heights are filled in later where they are needed.
  const float x = locWorld.x, z = locWorld.y;
  const bool locLeftHeldFlag = (someFlags & locLeftHeld) != 0;
  const bool locLeftPressFlag = (someFlags & locLeftPress) != 0;
  const bool locRightHeldFlag = (someFlags & locRightHeld) != 0;
  SYCO_IGame* locGame = ZAVP_Root::ourGame;
  if (locGame && locGame->IsSinglePlayer() && locLeftHeldFlag && ourServices.myNotifyPlayerAction)
    ourServices.myNotifyPlayerAction(14);  // CLICKED_MINIMAP
  SYP_UIHandler* locUi = ZAVP_Root::ourUIHandler;
  const bool locReplay = ourServices.myReplayPlaying && ourServices.myReplayPlaying();
  // Without the service the type is -1, which differs from REQ_TEXT.
  const int locType = ourServices.myRequestType ? ourServices.myRequestType() : -1;
  const bool locPersists = ourServices.myRequestTypePersists && ourServices.myRequestTypePersists(locType);
  const bool locMenu = ourServices.myRequestMenuActive && ourServices.myRequestMenuActive();
  if (locMenu && !locPersists && !locReplay)
  {
    // A request that does not stay on the map only asks for attention.
    if (locLeftPressFlag)
    {
      if (locGame)
        locGame->SendRequest(ZAVP_Root::ourPlayer, REQ_ATTENTION, -1, x, z, 0, nullptr);
      if (locUi)
        locUi->CancelOrderMode(true);
    }
    return;
  }
  const KC_LocChar* locText = ourServices.myRequestText ? ourServices.myRequestText() : nullptr;
  const bool locTextShown = ourServices.myRequestTextShown && ourServices.myRequestTextShown();
  // A persisting request is placed on the map. A text request qualifies only once it has some text
  // and its input is no longer shown; until then the click falls through to the order modes.
  // During a replay no request is sent.
  if (locPersists && !locReplay && !locTextShown && (locHasText(locText) || locType != REQ_TEXT))
  {
    if (locLeftHeldFlag)
    {
      // The text goes along only for a text request; other types send null.
      if (locGame)
        locGame->SendRequest(ZAVP_Root::ourPlayer, locType, -1, x, z,
                             ourServices.myRequestValue ? ourServices.myRequestValue() : 0,
                             locType == REQ_TEXT ? locText : nullptr);
      // The menu is closed after the request is sent, because the type, value and text are read
      // from it through the services.
      if (ourServices.myCloseRequestMenu)
        ourServices.myCloseRequestMenu();
      if (locUi)
        locUi->CancelOrderMode(true);
    }
    return;
  }
  const int locState = GetOrderState();
  if (locState == 1)
  {
    // A refused point leaves the mode on and the click unconsumed, so moving on with the button
    // held tries again at the next point.
    if (locLeftHeldFlag && ourServices.myPlaceDropZoneAt && ourServices.myPlaceDropZoneAt(x, z))
    {
      if (ourServices.myDeployAt)
        ourServices.myDeployAt(KC_Vector3f(x, 0.0f, z));
      // Keeps the same held button from moving the camera once the order mode has ended.
      myClickConsumed = true;
    }
    else if (locRightHeldFlag && ourServices.myEndOrderMode)
      ourServices.myEndOrderMode();
    return;
  }
  if (locState == 2)
  {
    if (locLeftHeldFlag)
    {
      // The point is sent with height 0, unlike the support weapon's target below, which takes the
      // ground height.
      if (ourServices.mySendExplicitPoint)
        ourServices.mySendExplicitPoint(KC_Vector3f(x, 0.0f, z));
      myClickConsumed = true;
    }
    else if (locRightHeldFlag && ourServices.myEndOrderMode)
      ourServices.myEndOrderMode();
    return;
  }
  if (locState == 3)
  {
    // One shot per press: the held button does not fire again.
    if (!locLeftHeldFlag)
      myClickConsumed = false;
    else if (!myClickConsumed)
    {
      // The weapon needs a real target height; without the service it is 0.
      const float y = ourServices.myGroundHeight ? ourServices.myGroundHeight(x, z) : 0.0f;
      if (ourServices.myFireSupportWeapon)
        ourServices.myFireSupportWeapon(KC_Vector3f(x, y, z));
      if (myManager)
        myManager->DeactivateGui(locId("TacticalAids"));
      myClickConsumed = true;
    }
    return;
  }
  // No order mode: the camera goes to the point.
  if (myClickConsumed)
  {
    // The press was already used up, so nothing happens until the left button is seen released.
    if (!locLeftHeldFlag)
      myClickConsumed = false;
    return;
  }
  if (!locLeftHeldFlag)
  {
    // Without the left button the cursor is only over the map, and the UI handler gets the world
    // point under it.
    if (locUi)
      locUi->HandleMapPoint(x, z);
    return;
  }
  const float h = ourServices.myCameraHeading ? ourServices.myCameraHeading() : 0.0f;
  const KC_Vector3f locCamera = ourServices.myCameraPosition ? ourServices.myCameraPosition() : KC_Vector3f(0, 0, 0);
  // Keeps the camera's height and steps back along the heading. With a distance of 40 the offset
  // is -40, so at heading 0 a click on (100, 200) puts the camera at x 100, z 160.
  const KC_Vector3f locTarget(x + myCameraOffset * sinf(h), locCamera.y, z + myCameraOffset * cosf(h));
  // A fixed map drags the camera while the button is held; a turning one
  // moves it on the press only.
  if ((!SY3D_Minimap::IsRotating() || locLeftPressFlag) && ourServices.mySetCameraPosition)
    ourServices.mySetCameraPosition(locTarget);
}

// ---- Frame ----------------------------------------------------------------------------------

bool ZAVP_MiniMapHandler::Update()
{
  // Before the first activation has found the minimap there is nothing to fill.
  if (!myMiniMap)
    return true;
  SY3D_Minimap& locMinimap = myMiniMap->GetMinimap();
  // Icons and blips do not carry over between frames, so the drawing calls must come after both
  // clears.
  locMinimap.ClearIconsAndLines();
  locMinimap.ClearBlips();
  DrawMarkers(locMinimap);
  myPings.Update();
  ourBlinkClock += KI_Time::ourElapsedTime;
  if (ourBlinkClock > 0.5f)
  {
    // The clock restarts at 0 and drops any overshoot, so a phase lasts until the first frame past
    // half a second. With frames of 0.2 s it flips at 0.6 s.
    ourBlinkClock = 0.0f;
    ourBlinkPhase = !ourBlinkPhase;
  }
  if (myButtons[BUTTON_DISBAND])
    myButtons[BUTTON_DISBAND]->SetStatus(ourServices.myNothingToDisband && ourServices.myNothingToDisband() ? 1 : 0);
  // The default of 2 matches neither plate picture, so without the service the plate stays as it
  // is.
  const int locFormation = ourServices.myFormation ? ourServices.myFormation() : 2;
  KC_ASSERT(locFormation >= 0 && locFormation <= 2 && "0");
  if (myPlates[PLATE_FORMATION] && locFormation == 0)
    myPlates[PLATE_FORMATION]->SetPrefab(myFormationBoxPrefab.GetString());
  else if (myPlates[PLATE_FORMATION] && locFormation == 1)
    myPlates[PLATE_FORMATION]->SetPrefab(myFormationLinePrefab.GetString());
  DrawUnits(locMinimap);
  DrawProjectiles(locMinimap);
  DrawDropZones(locMinimap);
  DrawSupportAreas(locMinimap);
  // The highlight lasts for one frame, so SetHighlightedUnit() has to be called again before each
  // Update() that should show it.
  myHighlightedUnit = -1;
  if (myButtons[BUTTON_PLAY])
  {
    const bool locSingle = ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer();
    const bool locReplay = ourServices.myReplayPlaying && ourServices.myReplayPlaying();
    // Single player is tested first and so wins over a running replay.
    myButtons[BUTTON_PLAY]->SetStatus(locSingle ? 2 : (locReplay ? 1 : 0));
  }
  return true;
}

// True for a visible unit inside the area, edges included. Without a known area it is false, so
// DrawUnits() then shows no units at all.
bool ZAVP_MiniMapHandler::IsInPlayableArea(const Unit& aUnit) const
{
  float a[4];
  if (!aUnit.myVisibleFlag || !ourServices.myPlayableArea || !ourServices.myPlayableArea(a))
    return false;
  return a[0] <= aUnit.myX && aUnit.myX <= a[2] && a[1] <= aUnit.myZ && aUnit.myZ <= a[3];
}

void ZAVP_MiniMapHandler::DrawUnits(SY3D_Minimap& aMinimap)
{
  if (!ourServices.myNumUnits || !ourServices.myGetUnit)
    return;
  // Colour 0 means no blip in this method. Without the colour service, damaged and highlighted
  // units are therefore left out.
  uint32_t locColors[3] = {0, 0, 0};
  if (ourServices.myColors)
    ourServices.myColors(locColors);
  const int n = ourServices.myNumUnits();
  for (int i = 0; i < n; ++i)
  {
    Unit u;
    if (!ourServices.myGetUnit(i, u) || !IsInPlayableArea(u))
      continue;
    // Selected squads blink once a second.
    if (!ourBlinkPhase && u.mySelectedLeaderFlag)
      continue;
    uint32_t locColor;
    float locFactor;
    // Damage comes before the highlight: a damaged unit takes the first colour and three times its
    // radius even when it is highlighted.
    if (u.myDamagedFlag)
    {
      locColor = locColors[0];
      locFactor = 3.0f;
    }
    else
    {
      locColor = u.myColor;
      locFactor = 1.0f;
      // Only local units are highlighted. For infantry, the members whose leader has the
      // highlighted index light up too, so the whole squad shows.
      if (myHighlightedUnit >= 0 && u.myLocalFlag &&
          (u.myIndex == myHighlightedUnit || (u.myKind == 2 && u.myLeaderIndex == myHighlightedUnit)))
      {
        locColor = locColors[1];
        // Infantry gets by far the largest factor: a radius of 0.5 is drawn as 15, while a radius
        // of 3 of a kind other than air or infantry gives 18.
        locFactor = u.myKind == 0 ? 2.0f : (u.myKind == 2 ? 30.0f : 6.0f);
      }
    }
    if (locColor != 0)
      aMinimap.AddBlip(u.myX, u.myZ, locFactor * u.myRadius, locColor);
  }
}

void ZAVP_MiniMapHandler::DrawProjectiles(SY3D_Minimap& aMinimap)
{
  if (!ourServices.myNumProjectiles || !ourServices.myGetProjectile)
    return;
  uint32_t locColors[3] = {0, 0, 0};
  if (ourServices.myColors)
    ourServices.myColors(locColors);
  const int n = ourServices.myNumProjectiles();
  for (int i = 0; i < n; ++i)
  {
    float x, z;
    // Projectiles have a fixed blip size and, unlike units, are not checked against the playable
    // area.
    if (ourServices.myGetProjectile(i, x, z))
      aMinimap.AddBlip(x, z, 0.25f, locColors[2]);
  }
}

int ZAVP_MiniMapHandler::GetOrderState() const
{
  // The service, when set, replaces the UI handler's modes completely. Otherwise the first mode
  // that is on decides, with drop-zone placement ahead of the others.
  if (ourServices.myOrderState)
    return ourServices.myOrderState();
  const SYP_UIHandler* locUi = ZAVP_Root::ourUIHandler;
  if (!locUi)
    return 0;
  if (locUi->IsDropZoneOrderMode())
    return 1;
  if (locUi->IsExplicitPointMode())
    return 2;
  return locUi->IsSupportWeaponMode() ? 3 : 0;
}

void ZAVP_MiniMapHandler::DrawDropZones(SY3D_Minimap& aMinimap)
{
  if (myLandingZoneTexture.GetLength() == 0 || !ourServices.myNumDropZones || !ourServices.myDropZone)
    return;
  const int n = ourServices.myNumDropZones();
  for (int i = 0; i < n; ++i)
  {
    float x, z;
    bool locOwn = false;
    // The local player's own zone is green and those of teammates are blue.
    if (ourServices.myDropZone(i, x, z, locOwn))
      aMinimap.AddIconSquare(myLandingZoneTexture.GetString(), x, z, 70.0f, locOwn ? 0x0500FF00u : 0x050000FFu,
                             0.0f, 0);
  }
}

void ZAVP_MiniMapHandler::FlashDropZoneButton()
{
  if (!ourServices.myFlashWidget)
    return;
  ourServices.myFlashWidget(myButtons[BUTTON_DROPZONE], 3.0f, 0xFFFF0000u, 0.5f);
  ourServices.myFlashWidget(myPlates[3], 3.0f, 0xFFFF0000u, 0.5f);
}

// ---- Markers --------------------------------------------------------------------------------

SYP_MapMarker* ZAVP_MiniMapHandler::AddMarker(const SYP_MapMarker::LocString& aToolTip, int aNumFlashes,
                                              const char* anIcon, const KC_Vector3f& aPosition, float aRadius,
                                              int anId, uint32_t aColor, uint8_t aFlags)
{
  // An id already in use returns the existing marker unchanged, and the other arguments are
  // ignored.
  if (SYP_MapMarker* locOld = FindMarker(anId))
    return locOld;
  SYP_MapMarker* m = new (std::nothrow)
    SYP_MapMarker(anId, aPosition, aRadius, aToolTip, anIcon, aNumFlashes, aColor, false, aFlags, 0.5f, 0.0f);
  if (!m)
    return nullptr;
  // The array takes ownership only if the add succeeds; otherwise the marker must be deleted here.
  if (!myMarkers.Add(m))
  {
    delete m;
    return nullptr;
  }
  return m;
}

bool ZAVP_MiniMapHandler::AddFlashMarker(int aNumFlashes, const char* anIcon, const KC_Vector3f& aPosition,
                                         float aRadius, uint32_t aColor)
{
  // Uses a flash time of 0.5 and a time to die of 0, the same values that AddMarker() passes.
  return AddTimedFlashMarker(aNumFlashes, anIcon, aPosition, aRadius, aColor, 0.5f, 0.0f);
}

bool ZAVP_MiniMapHandler::AddTimedFlashMarker(int aNumFlashes, const char* anIcon, const KC_Vector3f& aPosition,
                                              float aRadius, uint32_t aColor, float aFlashTime, float aTimeToDie)
{
  // Flash markers all have id 0 and are not checked for duplicates, so several can exist at once.
  // They cannot be told apart by FindMarker(), which returns the first match.
  SYP_MapMarker* m = new (std::nothrow) SYP_MapMarker(0, aPosition, aRadius, SYP_MapMarker::LocString(), anIcon,
                                                      aNumFlashes, aColor, true, 0, aFlashTime, aTimeToDie);
  if (!m)
    return false;
  if (!myMarkers.Add(m))
  {
    delete m;
    return false;
  }
  return true;
}

SYP_MapMarker* ZAVP_MiniMapHandler::FindMarker(int anId) const
{
  for (SYP_MapMarker* m : myMarkers)
    if (m->GetId() == anId)
      return m;
  return nullptr;
}

bool ZAVP_MiniMapHandler::RemoveMarker(int anId)
{
  // Removes the first marker with this id. The result is true even if there was none.
  for (int i = 0; i < myMarkers.Count(); ++i)
    if (myMarkers[i]->GetId() == anId)
    {
      RemoveMarkerAt(i);
      break;
    }
  return true;
}

void ZAVP_MiniMapHandler::RemoveMarkerAt(int anIndex)
{
  // Deletes the marker and fills the gap with the last one, so the order changes and indexes held
  // by a caller may no longer fit.
  if (anIndex >= 0 && anIndex < myMarkers.Count())
    myMarkers.DeleteCyclicAtIndex(anIndex);
}

void ZAVP_MiniMapHandler::DrawMarkers(SY3D_Minimap& aMinimap)
{
  for (int i = 0; i < myMarkers.Count();)
  {
    SYP_MapMarker* m = myMarkers[i];
    // Update() returning false means the marker's life is over. The index must not advance then,
    // or the marker moved into its place would be skipped this frame.
    if (!m->Update())
    {
      // The last marker takes this index and is visited next.
      RemoveMarkerAt(i);
      continue;
    }
    if (m->IsEnabled() && m->IsShown())
    {
      aMinimap.AddIconSquare(m->GetIconName(), m->GetPosition().x, m->GetPosition().z, m->GetRadius(), m->GetColor(),
                             0.0f, m->GetCreatorFlag());
    }
    ++i;
  }
}

// ---- Support areas --------------------------------------------------------------------------

void ZAVP_MiniMapHandler::AddSupportArea(int anId, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  SupportLook locLook;
  // Without a look or an icon there is nothing to draw, so no area is stored.
  if (!ourServices.mySupportLook || !ourServices.mySupportLook(anId, locLook) || locLook.myIcon.GetLength() == 0)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  SupportArea a;
  a.myId = anId;
  a.myEndTime = locNow + locLook.myBlinkTime;
  // The time for one blink: 2 blinks per second give 0.5 s. A rate of 0 or less falls back to one
  // second, which avoids dividing by zero.
  a.myBlinkPeriod = locLook.myBlinksPerSecond > 0.0f ? 1.0f / locLook.myBlinksPerSecond : 1.0f;
  // An area is shown for half a period and hidden for the other half, so a period of 0.5 s toggles
  // it about every 0.25 s.
  a.myNextToggle = locNow + a.myBlinkPeriod * 0.5f;
  a.myShownFlag = 1;
  a.myPosition = aPosition;
  a.myDirection = aDirection;
  mySupportAreas.Add(a);
}

void ZAVP_MiniMapHandler::DrawSupportAreas(SY3D_Minimap& aMinimap)
{
  const float locNow = KI_Time::ourCurrentTime;
  // Runs backwards because a removal moves the last area into the gap. Removing index 1 of four
  // brings area 3 there, which has already been handled this frame.
  for (int i = mySupportAreas.Count() - 1; i >= 0; --i)
  {
    SupportArea& a = mySupportAreas[i];
    SupportLook locLook;
    // The look is fetched anew each frame, so an area ends with its time or as soon as its weapon
    // has no look any more.
    if (locNow > a.myEndTime || !ourServices.mySupportLook || !ourServices.mySupportLook(a.myId, locLook))
    {
      mySupportAreas.RemoveCyclicAtIndex(i);
      continue;
    }
    if (locNow > a.myNextToggle && a.myBlinkPeriod > 0.0f)
    {
      a.myShownFlag = a.myShownFlag ? 0 : 1;
      // Counts from now and not from the missed time, so a long frame causes one toggle instead of
      // a burst of them.
      a.myNextToggle = locNow + a.myBlinkPeriod * 0.5f;
    }
    // The angle is measured from the z axis: a direction along +z gives 0 and one along +x gives a
    // quarter turn.
    const float locAngle = locLook.myRotatedFlag ? atan2f(a.myDirection.x, a.myDirection.z) : 0.0f;
    if (!a.myShownFlag)
      continue;
    float x = a.myPosition.x, z = a.myPosition.z;
    // An area that is longer than wide, or the reverse, starts at its position and extends along
    // the direction, so the icon's centre moves half its length forward. With length 60 and
    // direction (0, 0, 2), z grows by 30. Areas with nearly equal sides stay centred on the
    // position.
    if (fabsf(locLook.myTargetAreaLength - locLook.myTargetAreaWidth) > 0.1f)
    {
      const float locLength = sqrtf(a.myDirection.Length2());
      // A zero direction is used as it is, which avoids dividing by zero and leaves the icon in
      // place.
      const float dx = locLength != 0.0f ? a.myDirection.x / locLength : a.myDirection.x;
      const float dz = locLength != 0.0f ? a.myDirection.z / locLength : a.myDirection.z;
      x += dx * locLook.myLength * 0.5f;
      z += dz * locLook.myLength * 0.5f;
    }
    aMinimap.AddIcon(locLook.myIcon.GetString(), x, z, locLook.myWidth, locLook.myLength, 0xFFFFFFFFu, locAngle, 0);
  }
}

// ---- Save games -----------------------------------------------------------------------------

bool ZAVP_MiniMapHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  // Writes the type name and key of each marker, flash markers included, and stops at the first
  // failure. CreateDynamicMember() is the counterpart that reads these entries.
  for (SYP_MapMarker* m : myMarkers)
    if (!aLump.PersistDynamicMember(locMarkerType, m->GetKey()))
      return false;
  return true;
}

bool ZAVP_MiniMapHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  // Markers are the only members this page can create, so any other type name fails the load.
  if (aMember.myTypeName != locMarkerType)
    return false;
  // The save's list is outside data: a second entry of a marker already
  // restored fails the load.
  for (SYP_MapMarker* m : myMarkers)
    if (m->GetKey() == aMember.myKey)
    {
      KC_ERROR("ZAVP_MiniMapHandler::CreateDynamicMember(): marker %u listed twice", aMember.myKey);
      return false;
    }
  // An unusable marker is dropped (the marker logs it) and the others load.
  SYP_MapMarker* m = SYP_MapMarker::Restore(aMember.myKey);
  // Returning true here counts the entry as handled and lets the load go on.
  if (!m)
    return true;
  if (!myMarkers.Add(m))
  {
    delete m;
    return false;
  }
  return true;
}

// ---- The player's pings ---------------------------------------------------------------------

bool ZAVP_MiniMapHandler::AddPingToActive(const char* anIcon, float anX, float aZ, float aSize, float anAlpha,
                                          float aValue, float aTime, int)
{
  // The ping goes to whichever page was activated last. It is refused when that page has no
  // minimap yet, has no manager or is not active now. The last argument is not used.
  ZAVP_MiniMapHandler* h = ourActive;
  if (!h || !h->myMiniMap || !h->myManager || !h->myManager->IsGuiActive(h->GetId()))
    return false;
  return h->myPings.AddPing(anIcon, KC_Vector3f(anX, 0.0f, aZ), aSize, anAlpha, aValue, 0.0f, aTime,
                            &h->myMiniMap->GetMinimap());
}
