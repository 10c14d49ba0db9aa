/*
 * Fills the minimap page's table of function pointers, so that the page can read the game and give
 * orders without knowing the player, the HUD controller or the client layer. Sources are looked up
 * again on the call instead of being stored, and where a lookup comes back null the function
 * answers with a neutral value or does nothing. Two things are kept between calls: the replay flag
 * and the drop-zone list, which has to be counted before it is read. FillServices puts the table
 * in place, and EmptyServices takes back what it filled.
 */
#include "syp_playerminimap.h"

#include "kc_vector3f.h"
#include "ki_time.h"
#include "sy3d_minimap.h"
#include "syco_igame.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syco_unittype.h"
#include "syp_cameramanager.h"
#include "syp_clientlayer.h"
#include "syp_cursor.h"
#include "syp_player.h"
#include "syp_playermegamap.h"
#include "syp_predefinedsquad.h"
#include "syp_tangibleui.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "syp_zavcamera.h"
#include "zavo_request.h"
#include "zavo_supportmanager.h"
#include "zavp_minimaphandler.h"
#include "zavp_request.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"

namespace
{
  // Written by FillServices on every call, even when the table is already filled, so a second call
  // can change the replay answer without touching any pointer.
  bool locReplayFlag = false;

  SYP_Player* locPlayer() { return static_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }
  SYP_UnitSelection* locSelection() { return locPlayer() ? locPlayer()->GetUnitSelection() : nullptr; }
  // Folds three tests into one pointer: the player, its camera manager and a current camera. A
  // non-null result therefore also proves that the player and the manager exist, and
  // locCameraPosition relies on that.
  SYP_ZavCamera* locCamera()
  {
    SYP_Player* p = locPlayer();
    return p && p->GetCamera() && p->GetCamera()->HasCurrentCamera() ? p->GetCamera()->GetCurrentCamera() : nullptr;
  }
  const SYCO_PlayerInfo* locLocal() { return locPlayer() ? locPlayer()->GetPlayerInfo() : nullptr; }

  // ---- What hides the page.
  bool locIsPaused() { return locPlayer() && locPlayer()->IsPaused(); }
  bool locMegaMapEnabled() { return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen(); }
  // Every state other than 0 counts as direct fire; without a HUD controller or a tangible UI the
  // answer is no.
  bool locDirectFire()
  {
    const SYP_TangibleUI* t = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetTangibleUI() : nullptr;
    return t && t->GetDirectFireState() != 0;
  }
  bool locReplayPlaying() { return locReplayFlag; }
  bool locSpectator() { return locLocal() && locLocal()->IsSpectator(); }

  // ---- The selection and its buttons.
  int locFormation()
  {
    const SYP_UnitSelection* s = locSelection();
    return s ? s->GetFormationType() : 0;
  }
  void locSetFormation(int aValue)
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->SetFormation(aValue);
  }
  // True when there is no selection, when it is empty, or when it holds foreign units: one foreign
  // unit among several own squads is enough to refuse the disband.
  bool locNothingToDisband()
  {
    const SYP_UnitSelection* s = locSelection();
    return !s || s->GetSelection().Count() == 0 || s->HasForeignUnits();
  }
  void locJumpToNextGroup()
  {
    if (SYP_Player* p = locPlayer())
      p->JumpToNextUnitGroup();
  }
  // The camera flies to the local player's drop zone, the flight scaled by
  // the distance.
  void locJumpToDropZone()
  {
    SYP_Player* p = locPlayer();
    // The zeros are only a start value. The camera flies when GetDropPosition returns true, so a
    // player without a drop position is not sent to the map's origin.
    KC_Vector3f locZone(0.0f, 0.0f, 0.0f);
    if (p && ZAVP_Root::ourGame && ZAVP_Root::ourGame->GetDropPosition(p, locZone))
      p->FlyCameraTo(locZone, 1.5f, true);
  }
  // The squads that arrived last become the selection.
  void locSelectLastSpawned()
  {
    if (SYP_UnitSelection* s = locSelection())
      s->SelectArrivedSquads();
  }
  void locFlashWidget(KG_Widget* aWidget, float aDuration, uint32_t aColor, float aPeriod)
  {
    if (SYP_Player* p = locPlayer())
      p->FlashWidget(aWidget, aDuration, aColor, aPeriod);
  }

  // ---- The camera.
  float locCameraHeading()
  {
    const SYP_ZavCamera* c = locCamera();
    return c ? c->GetOrientation()[1] : 0.0f;
  }
  KC_Vector3f locCameraPosition()
  {
    KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
    SYP_Player* p = locPlayer();
    // p is used without a test of its own because locCamera() has just shown that the player and
    // its camera manager are there. Without a camera the page gets the origin.
    if (locCamera())
      p->GetCamera()->GetCurrentCameraPosition(locPosition);
    return locPosition;
  }
  // The height above the ground kept, not only as the transition's target,
  // within the camera's limits.
  void locSetCameraPosition(const KC_Vector3f& aTarget)
  {
    if (SYP_ZavCamera* c = locCamera())
      c->SetPosition(aTarget, true, false, false);
  }

  // ---- The units, the playable area and the colours.
  int locNumUnits() { return locPlayer() ? int(SYP_UnitContainer::MAX_UNITS) : 0; }
  // The index runs over the container's slots, from 0 up to locNumUnits(), which is the size of
  // the table and not the number of living units. An empty slot, or a unit without a type, gives
  // false and leaves the record as it was, so a reader has to pass over it and go on instead of
  // stopping there.
  bool locGetUnit(int anIndex, ZAVP_MiniMapHandler::Unit& anOut)
  {
    SYP_Player* p = locPlayer();
    const SYP_Unit* u = p ? p->GetUnits().GetUnit(anIndex) : nullptr;
    const SYCO_UnitType* t = u ? u->GetUnitType() : nullptr;
    if (!t)
      return false;
    const KC_Vector3f locPosition = u->GetPositionCopy();
    anOut.myX = locPosition.x;
    anOut.myZ = locPosition.z;
    anOut.myRadius = t->GetRadius();
    anOut.myKind = t->GetType();
    anOut.myVisibleFlag = u->IsVisible();
    anOut.myDamagedFlag = u->WasDamaged();
    // Ownership is a comparison of pointers, so the owner is tested for null first. Without that
    // test a unit without an owner would count as the local player's whenever the player has no
    // info record either.
    anOut.myLocalFlag = u->GetOwnerInfo() && u->GetOwnerInfo() == p->GetPlayerInfo();
    anOut.myIndex = int(u->GetUnitId());
    anOut.myColor = u->GetColour(2);
    // An infantry unit stands for its squad: the squad's leader, and
    // whether that squad is selected.
    const SYP_PredefinedSquad* s =
      t->GetType() == SYCO_UnitType::TYPE_INFANTRY ? SYP_UnitContainer::GetSquad(u->GetSquadId()) : nullptr;
    const SYP_Unit* locLeader = s ? s->GetLeader() : nullptr;
    anOut.myLeaderIndex = locLeader ? int(locLeader->GetUnitId()) : -1;
    const SYP_UnitSelection* locSel = p->GetUnitSelection();
    // Set for the leader's own entry alone: of a selected infantry squad of six, one entry carries
    // the flag and the other five name that unit by its leader index. Units of other types have no
    // squad here, so they keep -1 and false.
    anOut.mySelectedLeaderFlag = locSel && s && locLeader == u && locSel->GetSelection().ContainsSquad(s);
    return true;
  }
  bool locPlayableArea(float (&anAreaOut)[4])
  {
    // The tangible UI's service is asked first, so that the minimap and the 3D view share one
    // playable area, also when that service was set by someone else. The map is read here only
    // while that entry is empty.
    if (SYP_TangibleUI::ourServices.myGetPlayableArea)
      return SYP_TangibleUI::ourServices.myGetPlayableArea(anAreaOut);
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap)
      return false;
    // The playfield is kept in cells of 3 world units.
    const SYCO_Map::Rect& r = locMap->GetPlayfield();
    // The order is x0, z0, x1, z1. A playfield from cell 10 to cell 200 along x comes out as 30 to
    // 600 world units.
    anAreaOut[0] = 3.0f * float(r.x0);
    anAreaOut[1] = 3.0f * float(r.z0);
    anAreaOut[2] = 3.0f * float(r.x1);
    anAreaOut[3] = 3.0f * float(r.z1);
    return true;
  }
  void locColors(uint32_t (&aColorsOut)[3])
  {
    const ZAVP_VisualConfig& c = SYP_ClientLayer::GetVisualConfig();
    // The page gets a bare array, so the positions carry the meaning: attacked unit, highlighted
    // unit, projectile.
    aColorsOut[0] = c.GetAttackedUnitMinimapColor();
    aColorsOut[1] = c.GetHighlightedUnitMinimapColor();
    aColorsOut[2] = c.GetProjectileMinimapColor();
  }

  // ---- The drop zones of the local team: the team mates' in the game,
  // then the local player's own (none for a spectator; nothing at all for
  // a spectator without a team).
  struct DropZone
  {
    float myX, myZ;
    bool myOwnFlag;
  };
  // One entry for each slot and one more. The loop adds at most one zone per slot and the own zone
  // follows it, so the array holds them all whatever number the own slot has.
  DropZone locDropZones[SYCO_MissionInfo::NUM_SLOTS + 1];
  int locDropZoneCount = 0;

  // Rebuilds the list, and has to run before locDropZone, which reads what the last count left.
  // The count is set to 0 before the tests, so an early return also empties the list instead of
  // leaving the zones of an earlier call.
  int locNumDropZones()
  {
    locDropZoneCount = 0;
    SYP_Player* p = locPlayer();
    const SYCO_PlayerInfo* i = locLocal();
    SYCO_MissionInfo* m = ZAVP_Root::ourMission;
    if (!p || !i || !m || !SYP_ClientLayer::GetTeams() || (i->IsSpectator() && i->GetTeam() == 0))
      return 0;
    const int locOwnSlot = int(p->GetSlot());
    for (int s = 0; s < SYCO_MissionInfo::NUM_SLOTS; ++s)
    {
      const SYCO_PlayerInfo* r = m->GetPlayerInfo(uint8_t(s));
      // The own slot is passed over because it is appended after the loop with its own flag;
      // otherwise it would be listed twice. With the local player in slot 2 and team mates in
      // slots 0 and 5, the list is 0, 5, 2.
      if (s == locOwnSlot || !r || !r->mySecondFlag || r->IsSpectator() || r->GetTeam() != i->GetTeam())
        continue;
      const KC_Vector3f z = SYP_ClientLayer::GetStartingPosition(r->GetTeam(), s);
      locDropZones[locDropZoneCount++] = {z.x, z.z, false};
    }
    if (!i->IsSpectator())
    {
      const KC_Vector3f z = SYP_ClientLayer::GetStartingPosition(i->GetTeam(), locOwnSlot);
      locDropZones[locDropZoneCount++] = {z.x, z.z, true};
    }
    return locDropZoneCount;
  }
  bool locDropZone(int anIndex, float& anXOut, float& aZOut, bool& anOwnOut)
  {
    // The bound is the last count and not the array's size, since entries beyond the count may be
    // left from an earlier, longer list.
    if (anIndex < 0 || anIndex >= locDropZoneCount)
      return false;
    anXOut = locDropZones[anIndex].myX;
    aZOut = locDropZones[anIndex].myZ;
    anOwnOut = locDropZones[anIndex].myOwnFlag;
    return true;
  }
  const SYCO_MissionInfo* locMission() { return ZAVP_Root::ourMission; }

  // ---- The team requests: the menu, the current type and whether it
  // stays on the map.
  bool locRequestMenuActive()
  {
    return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsGuiActiveByName("Request");
  }
  int locRequestType()
  {
    const ZAVP_Request* r = locPlayer() ? locPlayer()->GetRequests() : nullptr;
    return r ? r->GetRequestType() : -1;
  }
  // A negative type is locRequestType's answer for a player without requests, so it is turned away
  // before IsPersisting is asked.
  bool locRequestTypePersists(int aType) { return aType >= 0 && ZAVO_Request::IsPersisting(aType); }
  // The text typed for a text request and whether its input shows.
  const KC_LocChar* locRequestText()
  {
    return ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetRequestText() : nullptr;
  }
  bool locRequestTextShown() { return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsRequestTextInputShown(); }
  void locCloseRequestMenu()
  {
    if (ZAVP_Request* r = locPlayer() ? locPlayer()->GetRequests() : nullptr)
      r->SetRequestGuiActive(false);
  }

  // ---- The support weapons' looks.
  bool locSupportLook(int anId, ZAVP_MiniMapHandler::SupportLook& anOut)
  {
    const ZAVO_SupportManager* m = ZAVO_SupportManager::GetInstance();
    const SYCO_SupportThing* w = m ? m->GetSupportThingForId(uint32_t(anId)) : nullptr;
    if (!w)
      return false;
    const SYCO_SupportThing::MiniMapIcon& i = w->myMiniMapIcon;
    // A weapon without a minimap icon gets an empty name while the icon's other values are still
    // copied, so it is the name that tells whether there is an icon to draw. The target area comes
    // from the weapon itself and not from the icon.
    anOut.myIcon = w->myHasMiniMapIcon ? i.myIcon : KC_String("");
    anOut.myBlinkTime = i.myBlinkTime;
    anOut.myBlinksPerSecond = i.myBlinksPerSecond;
    anOut.myWidth = i.myWidth;
    anOut.myLength = i.myLength;
    anOut.myTargetAreaWidth = w->myTargetAreaWidth;
    anOut.myTargetAreaLength = w->myTargetAreaLength;
    anOut.myRotatedFlag = i.myShouldBeRotatedFlag;
    return true;
  }

  // ---- The orders given on the map.
  // Out of an order mode with the right button: no order, no targeting,
  // input on every page, the plain cursor, the selection's observers told.
  void locEndOrderMode()
  {
    // Each part has its own null test, so a missing HUD or cursor does not keep the rest from
    // being reset. The observers come last, when the order mode, the targeting and the cursor are
    // already back to rest.
    if (SYP_UIHandler* h = ZAVP_Root::ourUIHandler)
    {
      h->SetOrderMode(19);
      h->CancelTargeting();
    }
    SYP_Player* p = locPlayer();
    if (SYP_Cursor* c = p ? p->GetCursor() : nullptr)
      c->SetCursor(0, true, -1);
    if (SYP_UnitSelection* s = locSelection())
      s->UpdateObservers();
  }
  float locGroundHeight(float anX, float aZ)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return locMap ? locMap->GetY(anX, aZ, false, true) : 0.0f;
  }
  // The weapon aims at the point along +z; a two-point placement begun on
  // the ground is dropped.
  void locFireSupportWeapon(const KC_Vector3f& aPoint)
  {
    SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
    if (!h)
      return;
    // The first three values are the point, the last three the direction. The weapon is fired
    // before the placement is reset, and the reset is skipped when the HUD has no tangible UI.
    const float locValues[6] = {aPoint.x, aPoint.y, aPoint.z, 0.0f, 0.0f, 1.0f};
    h->FireSupportWeapon(locValues);
    if (SYP_TangibleUI* t = h->GetTangibleUI())
      t->ResetSupportWeaponPlacement();
  }
  void locSendExplicitPoint(const KC_Vector3f& aPoint)
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->SendExplicitPoint(aPoint);
  }
  // A support weapon of the local team spawned: its area blinks on the
  // minimap.
  void locShowWeaponOnMiniMap(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                              const KC_Vector3f& aDirection)
  {
    // Reached through the player's hook and not through the page's table. Without an active
    // handler the event is dropped, not kept for a page that is made later.
    if (ZAVP_MiniMapHandler* m = ZAVP_MiniMapHandler::ourActive)
      m->AddSupportArea(int(aWeapon.myId), aPosition, aDirection);
  }
  void locToggleMegaMap() { SYP_PlayerMegaMap::Toggle(); }
  void locNotifyPlayerAction(int anAction)
  {
    if (ZAVP_Root::ourGame)
      ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, anAction);
  }
}

void SYP_PlayerMiniMap::FillServices(bool aReplayFlag)
{
  locReplayFlag = aReplayFlag;
  // Handled apart from the table: a hook that someone else has set stays, even when the table
  // below is filled here.
  if (!SYP_Player::ourHooks.myShowWeaponOnMiniMap)
    SYP_Player::ourHooks.myShowWeaponOnMiniMap = &locShowWeaponOnMiniMap;
  ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  // This one entry stands for the whole table. Whoever sets services of their own has to set
  // myGetUnit too; otherwise the lines below replace theirs.
  if (s.myGetUnit)
    return;
  s.myIsPaused = &locIsPaused;
  s.myMegaMapEnabled = &locMegaMapEnabled;
  s.myDirectFire = &locDirectFire;
  s.myReplayPlaying = &locReplayPlaying;
  s.mySpectator = &locSpectator;
  s.myFormation = &locFormation;
  s.mySetFormation = &locSetFormation;
  s.myNothingToDisband = &locNothingToDisband;
  s.myJumpToNextGroup = &locJumpToNextGroup;
  s.myJumpToDropZone = &locJumpToDropZone;
  s.mySelectLastSpawned = &locSelectLastSpawned;
  s.myFlashWidget = &locFlashWidget;
  s.myCameraHeading = &locCameraHeading;
  s.myCameraPosition = &locCameraPosition;
  s.mySetCameraPosition = &locSetCameraPosition;
  s.myNumUnits = &locNumUnits;
  s.myGetUnit = &locGetUnit;
  s.myPlayableArea = &locPlayableArea;
  s.myColors = &locColors;
  s.myNumDropZones = &locNumDropZones;
  s.myDropZone = &locDropZone;
  s.myMission = &locMission;
  s.mySupportLook = &locSupportLook;
  s.myRequestMenuActive = &locRequestMenuActive;
  s.myRequestType = &locRequestType;
  s.myRequestTypePersists = &locRequestTypePersists;
  s.myCloseRequestMenu = &locCloseRequestMenu;
  s.myRequestText = &locRequestText;
  s.myRequestTextShown = &locRequestTextShown;
  s.myEndOrderMode = &locEndOrderMode;
  s.myGroundHeight = &locGroundHeight;
  s.myFireSupportWeapon = &locFireSupportWeapon;
  s.mySendExplicitPoint = &locSendExplicitPoint;
  s.myNotifyPlayerAction = &locNotifyPlayerAction;
  s.myToggleMegaMap = &locToggleMegaMap;
}

void SYP_PlayerMiniMap::EmptyServices()
{
  // Both this hook and the table are given up only when the pointer found is the one from here, so
  // another owner's entries survive.
  if (SYP_Player::ourHooks.myShowWeaponOnMiniMap == &locShowWeaponOnMiniMap)
    SYP_Player::ourHooks.myShowWeaponOnMiniMap = nullptr;
  ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  // The same entry that FillServices tests decides here. A service added to the one list belongs
  // in the other as well, or it would go on pointing here after the rest is emptied.
  if (s.myGetUnit != &locGetUnit)
    return;
  s.myIsPaused = nullptr;
  s.myMegaMapEnabled = nullptr;
  s.myDirectFire = nullptr;
  s.myReplayPlaying = nullptr;
  s.mySpectator = nullptr;
  s.myFormation = nullptr;
  s.mySetFormation = nullptr;
  s.myNothingToDisband = nullptr;
  s.myJumpToNextGroup = nullptr;
  s.myJumpToDropZone = nullptr;
  s.mySelectLastSpawned = nullptr;
  s.myFlashWidget = nullptr;
  s.myCameraHeading = nullptr;
  s.myCameraPosition = nullptr;
  s.mySetCameraPosition = nullptr;
  s.myNumUnits = nullptr;
  s.myGetUnit = nullptr;
  s.myPlayableArea = nullptr;
  s.myColors = nullptr;
  s.myNumDropZones = nullptr;
  s.myDropZone = nullptr;
  s.myMission = nullptr;
  s.mySupportLook = nullptr;
  s.myRequestMenuActive = nullptr;
  s.myRequestType = nullptr;
  s.myRequestTypePersists = nullptr;
  s.myCloseRequestMenu = nullptr;
  s.myRequestText = nullptr;
  s.myRequestTextShown = nullptr;
  s.myEndOrderMode = nullptr;
  s.myGroundHeight = nullptr;
  s.myFireSupportWeapon = nullptr;
  s.mySendExplicitPoint = nullptr;
  s.myNotifyPlayerAction = nullptr;
  s.myToggleMegaMap = nullptr;
}
