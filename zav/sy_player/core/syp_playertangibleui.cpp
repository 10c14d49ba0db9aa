/*
 * Connects SYP_TangibleUI to the running game by filling its service tables with functions over
 * the player, map, units, buildings and props. In a typical pass the UI casts the cursor's ray,
 * picks something by id and asks the selection what it can do there; the order then goes to the
 * selection, the HUD controller or the game. ourPickedProp and ourAbility carry a pick over to
 * later calls, so the pick has to come first. The services, the zone entries and the ability
 * entries are filled and emptied by separate pairs of calls, while the bridge-layer source and the
 * direct-fire hooks are installed on one UI object.
 */
#include "syp_playertangibleui.h"

#include "kc_vector3f.h"
#include "kg_guidrawer.h"
#include "syp_cursor.h"

#include <cmath>
#include "sy3d_projection.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "map.h"
#include "syp_visualrep.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_supportthing.h"
#include "syco_igame.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_cameramanager.h"
#include "syp_clientlayer.h"
#include "zavo_teams.h"
#include "syp_container.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_player.h"
#include "syp_playermegamap.h"
#include "syp_tangibleui.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_bridgelayer.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "syp_zavcamera.h"
#include "syp_directcontrolcamera.h"
#include "zavo_navmeshmanager.h"
#include "zavo_buildingtype.h"
#include "zavo_edgetriangle.h"
#include "zavo_triangle_container.h"
#include "zavp_unitfeedbackmanager.h"
#include "zavp_commandpoint.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_megamap.h"
#include "zavp_prop.h"
#include "zavp_bridge.h"
#include "zavp_abstractability.h"
#include "zavp_specialability.h"
#include "zavp_propcontainer.h"
#include "zavp_root.h"
#include "zavo_supportmanager.h"
#include "syp_tangibleui_zones.h"

namespace
{
  // The ray from the camera through the cursor reaches this far.
  const float locRayLength = 10000.0f;

  SYP_Player* locPlayer() { return static_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }

  // The common root of the cursor picks below: the ray starts at the current camera and runs
  // through a screen point. It needs a player, a current camera and a world with a view; when one
  // is missing it returns false before either output is written, so callers must not use them
  // then.
  bool locCameraRay(float anX, float aY, KC_Vector3f& anOrigin, KC_Vector3f& aDirection)
  {
    SYP_Player* p = locPlayer();
    SY3D_World* w = SY3D_World::GetInstance();
    if (!p || !p->GetCamera() || !p->GetCamera()->HasCurrentCamera() || !w || !w->GetView())
      return false;
    p->GetCamera()->GetCurrentCameraPosition(anOrigin);
    SY3D_Projection(*w->GetView()).ScreenToWorldDirection(anX, aY, aDirection);
    return true;
  }

  bool locCastGround(float anX, float aY, float (&anOut)[3], bool& aDownwardFlag)
  {
    // The flag says something even when the function returns false. It is cleared first and set
    // from the ray before the ground is tested, so a caller can tell a ray that points down but
    // meets no ground from one that points level or up.
    aDownwardFlag = false;
    KC_Vector3f locOrigin, locDirection;
    SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap || !locCameraRay(anX, aY, locOrigin, locDirection))
      return false;
    aDownwardFlag = locDirection.y < 0.0f;
    KC_Vector3f locHit;
    // The test runs along a segment and not an endless ray: ground farther away than locRayLength
    // counts as a miss.
    if (!locMap->IntersectGround(locOrigin, locOrigin + locDirection * locRayLength, locHit, true))
      return false;
    anOut[0] = locHit.x;
    anOut[1] = locHit.y;
    anOut[2] = locHit.z;
    return true;
  }

  bool locProjectToScreen(const float (&aPoint)[3], float& anX, float& aY)
  {
    SY3D_World* w = SY3D_World::GetInstance();
    if (!w || !w->GetView())
      return false;
    float locScreen[2], locDepth = 0.0f;
    // The unclipped projection also gives coordinates to points off the screen, so the results can
    // be negative or larger than the screen. The depth is not passed on.
    SY3D_Projection(*w->GetView())
      .WorldToScreenUnclipped(KC_Vector3f(aPoint[0], aPoint[1], aPoint[2]), locScreen, locDepth);
    anX = locScreen[0];
    aY = locScreen[1];
    return true;
  }

  // The playfield is kept in cells of 3 world units.
  bool locPlayableArea(float (&anOut)[4])
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap)
      return false;
    const SYCO_Map::Rect& r = locMap->GetPlayfield();
    // The x limits end up in entries 0 and 2, the z limits in entries 1 and 3. With x0 = 50 and x1
    // = 150 the x range is 150 to 450 world units.
    anOut[0] = 3.0f * (float)r.x0;
    anOut[1] = 3.0f * (float)r.z0;
    anOut[2] = 3.0f * (float)r.x1;
    anOut[3] = 3.0f * (float)r.z1;
    return true;
  }

  bool locHasSelectedSquads()
  {
    SYP_Player* p = locPlayer();
    return p && p->GetUnitSelection() && p->GetUnitSelection()->GetSelection().Count() > 0;
  }

  // Answers with the unit's id, or -1 when nothing was hit or no ray could be cast. The three
  // filter arguments go to the container unchanged; locAbilityPickContainerUnit uses the same path
  // with its own filters.
  int locPickUnit(float anX, float aY, bool anIncludeAllFlag, int aTypeFilter, bool aSelectRuleFlag)
  {
    SYP_Player* p = locPlayer();
    KC_Vector3f locOrigin, locDirection;
    if (!p || !locCameraRay(anX, aY, locOrigin, locDirection))
      return -1;
    SYP_Unit* u = p->GetUnits().PickUnitAlongRay(locOrigin, locDirection, anIncludeAllFlag, aTypeFilter, aSelectRuleFlag);
    return u ? (int)u->GetUnitId() : -1;
  }

  float locUnitDistanceSquared(int aUnit)
  {
    SYP_Player* p = locPlayer();
    const SYP_Unit* u = p ? p->GetUnits().GetUnit(aUnit) : nullptr;
    KC_Vector3f locOrigin(0.0f, 0.0f, 0.0f);
    // p needs no test here, since a unit can only have been found through it. A missing unit or
    // camera gives 0, the smallest distance there is, so the caller should already know that the
    // unit exists.
    if (!u || !p->GetCamera() || !p->GetCamera()->HasCurrentCamera())
      return 0.0f;
    p->GetCamera()->GetCurrentCameraPosition(locOrigin);
    const KC_Vector3f d = u->GetPositionCopy() - locOrigin;
    return d.x * d.x + d.y * d.y + d.z * d.z;
  }

  // The prop picked this frame; its id in the hover list is 1.
  ZAVP_Prop* ourPickedProp = nullptr;

  bool locPickProp(float anX, float aY, uint32_t& anId, int& aKind)
  {
    // Cleared before the first test that can fail, so a pick that finds nothing leaves no prop of
    // an earlier pick behind. The hover, bridge and ability functions further down read this
    // pointer without picking again.
    ourPickedProp = nullptr;
    SYP_Player* p = locPlayer();
    KC_Vector3f locOrigin, locDirection;
    if (!p || !p->GetProps() || !locCameraRay(anX, aY, locOrigin, locDirection))
      return false;
    ourPickedProp = p->GetProps()->PickDestroyableProp(locOrigin, locDirection, nullptr);
    if (!ourPickedProp)
      return false;
    // One prop at most is held at a time, so a fixed id is enough; the pointer itself stays in
    // ourPickedProp.
    anId = 1;
    aKind = ourPickedProp->GetObjectKind();
    return true;
  }

  // The id is ignored because it carries no information: the prop meant is the one that
  // locPickProp kept.
  void locSetHoveredBridge(uint32_t)
  {
    SYP_Player* p = locPlayer();
    if (p && p->GetProps() && ourPickedProp)
      p->GetProps()->SetHoveredBridge(ourPickedProp);
  }

  int locCommandPointAt(const float (&aPoint)[3])
  {
    SYP_Player* p = locPlayer();
    if (!p)
      return -1;
    const ZAVP_CommandPointContainer& c = p->GetCommandPointContainer();
    const ZAVP_CommandPoint* locPoint = c.FindAt(aPoint[0], aPoint[2]);
    // FindAt gives a pointer while the UI works with indices, so the container is searched for the
    // same object. Only x and z count, the height does not. When no point was found the loop ends
    // before its first step and the answer is -1.
    for (int i = 0; locPoint && i < c.GetCount(); ++i)
      if (c.Get(i) == locPoint)
        return i;
    return -1;
  }

  void locSetCommandPointHovered(int anIndex)
  {
    SYP_Player* p = locPlayer();
    // The range test also takes the -1 that locCommandPointAt gives for no command point, so its
    // result can be handed on unchecked.
    if (p && anIndex >= 0 && anIndex < p->GetCommandPointContainer().GetCount())
      p->GetCommandPointContainer().Get(anIndex)->SetHovered(true);
  }

  bool locIsMegaMapOpen() { return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen(); }

  int locUnitAtPoint(float anX, float aZ)
  {
    SYP_Player* p = locPlayer();
    const SYP_Unit* u = p ? p->GetUnits().GetUnitAtPoint(anX, aZ) : nullptr;
    return u ? (int)u->GetUnitId() : -1;
  }

  float locTerrainHeight(float anX, float aZ)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return locMap ? locMap->GetY(anX, aZ) : 0.0f;
  }

  float locWaterLevel()
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    // Without a map the water lies so deep that no real ground height is below it, and a test for
    // a point under water answers no.
    return locMap ? locMap->GetWaterLevel() : -1.0e30f;
  }

  // The selection's answers for the order modes; nothing selected answers no.
  SYP_UnitSelection* locSelection()
  {
    // An empty selection is turned into null, so the callers need one test instead of two and may
    // use squad 0 at once. Functions that must also work on an empty selection, such as
    // locAddSquad, take locAnySelection instead.
    SYP_Player* p = locPlayer();
    SYP_UnitSelection* s = p ? p->GetUnitSelection() : nullptr;
    return s && s->GetSelection().Count() > 0 ? s : nullptr;
  }

  // Buildings selected outside the tangible UI: the HUD controller's, set
  // when a selected leader stands in a building.
  bool locHasHudSelectedBuilding()
  {
    // Answers for the HUD's building and not for the tangible UI's own list, which
    // locBuildingAttackers and the building attack functions read.
    return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->GetSelectedBuilding() != nullptr;
  }

  // Infantry near a forest: the selection previews the move to the point
  // with the cover search.
  void locPreviewCoverMove(const float (&aPoint)[3], float aSpread, float aCoverDistance)
  {
    SYP_UnitSelection* s = locSelection();
    if (!s)
      return;
    const KC_Vector3f locPoint(aPoint[0], aPoint[1], aPoint[2]);
    // The same point is given twice, so no direction is drawn out between the two. The formation
    // is the one the selection already has.
    s->PlanFormationMove(locPoint, locPoint, s->GetFormationType(), true, aSpread, false, true, aCoverDistance);
  }

  bool locSelectionCanAttackGround(const float (&aPoint)[3])
  {
    const SYP_UnitSelection* s = locSelection();
    // A cursor state of 3 is the one answer taken as a refusal. The other states count as able to
    // attack, so this tells whether the order makes sense and not whether the point is in range.
    return s && s->AttackGroundCursorState(aPoint[0], aPoint[2]) != 3;
  }

  bool locIsSelectionBallistic()
  {
    const SYP_UnitSelection* s = locSelection();
    return s && s->HasBallisticWeapon();
  }

  int locAttackPreview(int aUnit)
  {
    const SYP_UnitSelection* s = locSelection();
    const SYP_Unit* u = locPlayer() ? locPlayer()->GetUnits().GetUnit(aUnit) : nullptr;
    // Without a selection or without the unit the answer is 3 as well, so the caller does not have
    // to tell a missing unit from one that cannot be attacked.
    return s && u ? s->AttackCursorState(*u) : 3;
  }

  bool locCanAttackUnit(int aUnit)
  {
    const SYP_UnitSelection* s = locSelection();
    const SYP_Unit* u = locPlayer() ? locPlayer()->GetUnits().GetUnit(aUnit) : nullptr;
    return s && u && s->CanHit(*u);
  }

  bool locHasForeignSquadSelected()
  {
    const SYP_UnitSelection* s = locSelection();
    return s && s->HasForeignUnits();
  }

  bool locSelectionRanges(float& aMinimum, float& aMaximum, float (&aCentre)[3])
  {
    const SYP_UnitSelection* s = locSelection();
    if (!s)
      return false;
    // The three outputs are written only when something is selected; on false they keep the
    // caller's values. The centre is that of the whole selection, not of its first unit.
    aMinimum = s->GetShortestModeRange();
    aMaximum = s->GetMaxWeaponRange();
    const KC_Vector3f c = s->GetCentroid();
    aCentre[0] = c.x;
    aCentre[1] = c.y;
    aCentre[2] = c.z;
    return true;
  }

  // Every path type of the selection may stand at the point.
  bool locSelectionReaches(const float (&aPoint)[3])
  {
    const SYP_UnitSelection* s = locSelection();
    return s && s->IsPositionPassable(KC_Vector3f(aPoint[0], aPoint[1], aPoint[2]));
  }

  bool locAreAllSelectedInfantry()
  {
    const SYP_UnitSelection* s = locSelection();
    return s && s->GetSelection().AreAllInfantry();
  }

  // Works on the selection object directly, so that it also does its job when nothing is selected.
  // UpdateObservers is not called here; locTellSelectionObservers is the separate step for it, so
  // several changes can be followed by one notice.
  void locClearUnitSelection()
  {
    SYP_Player* p = locPlayer();
    if (p && p->GetUnitSelection())
      p->GetUnitSelection()->GetSelection().Clear();
  }

  void locTellSelectionObservers()
  {
    SYP_Player* p = locPlayer();
    if (p && p->GetUnitSelection())
      p->GetUnitSelection()->UpdateObservers();
  }

  // ---- The finished selection box's view of the units and the selection

  bool locIsLocalPlayerUnit(const SYP_Unit& aUnit)
  {
    const SYP_Player* p = locPlayer();
    const SYCO_PlayerInfo* locOwn = p ? p->GetPlayerInfo() : nullptr;
    // The player's record is tested before the comparison. Two null pointers would be equal, and a
    // unit without an owner would pass for the local player's.
    return locOwn && aUnit.GetOwnerInfo() == locOwn;
  }

  bool locBoxUnit(int aUnit, SYP_TangibleUI::BoxUnit& anOut)
  {
    // Reset before anything is looked up, so a false answer leaves a default record and not the
    // data of the unit asked for before.
    anOut = SYP_TangibleUI::BoxUnit();
    SYP_Player* p = locPlayer();
    const SYP_Unit* u = p ? p->GetUnits().GetUnit(aUnit) : nullptr;
    if (!u)
      return false;
    anOut.myVisibleFlag = u->IsVisible();
    anOut.mySelectableFlag = u->IsSelectable();
    anOut.myLocalPlayerFlag = locIsLocalPlayerUnit(*u);
    const SYCO_PlayerInfo* locOwn = p->GetPlayerInfo();
    anOut.myLocalTeamFlag = locOwn && locOwn->GetTeam() == u->GetTeam();
    if (const SYCO_UnitType* t = u->GetUnitType())
    {
      anOut.myStationaryFlag = t->GetRoleType() == 6;
      anOut.myInfantryFlag = t->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY;
    }
    const SYP_Unit* locTransport = u->GetTransport();
    // Set when the unit rides in a transport whose container hides its occupants. A unit on foot,
    // or one in a container that shows its occupants, keeps false.
    anOut.myInClosedContainerFlag =
      locTransport && locTransport->GetContainer() && !locTransport->GetContainer()->ShowsOccupants();
    // Squad ids start at 1; 0 and below become -1, the UI's sign for no squad. The squad's
    // ownership is read from its leader and not from this unit, so without a leader the squad does
    // not count as local.
    anOut.mySquad = u->GetSquadId() > 0 ? u->GetSquadId() : -1;
    const SYP_Unit* locLeader = anOut.mySquad >= 0 ? p->GetSquads().GetSquadLeader(anOut.mySquad) : nullptr;
    anOut.mySquadLocalFlag = locLeader && locIsLocalPlayerUnit(*locLeader);
    return true;
  }

  KC_Rect locRect(const float (&aRect)[4])
  {
    KC_Rect r;
    r.x0 = aRect[0];
    r.y0 = aRect[1];
    r.x1 = aRect[2];
    r.y1 = aRect[3];
    return r;
  }

  int locOwnUnitsInBox(const float (&aRect)[4], uint16_t* anOut, int aMaximum)
  {
    SYP_Player* p = locPlayer();
    if (!p)
      return 0;
    // The container fills a growing array without a limit, and the copy then stops at the caller's
    // maximum. With 80 units in the box and room for 64, the last 16 are left out and the return
    // value is 64.
    KC_GrowingArray<int> locIds(64, 64);
    p->GetUnits().GetUnitsInScreenRect(locRect(aRect), locIds, p->GetPlayerInfo(), true);
    int locCount = 0;
    for (int i = 0; i < locIds.Count() && locCount < aMaximum; ++i)
      anOut[locCount++] = (uint16_t)locIds[i];
    return locCount;
  }

  int locSquadUnits(int aSquad, uint16_t* anOut, int aMaximum)
  {
    SYP_Player* p = locPlayer();
    // The members are found by way of the leader, so a squad id without a leader gives 0 units.
    const SYP_Unit* locLeader = p ? p->GetSquads().GetSquadLeader(aSquad) : nullptr;
    if (!locLeader)
      return 0;
    KC_GrowingArray<int> locIds(16, 16);
    p->GetUnits().GetSquadUnitIds(*locLeader, locIds);
    int locCount = 0;
    for (int i = 0; i < locIds.Count() && locCount < aMaximum; ++i)
      anOut[locCount++] = (uint16_t)locIds[i];
    return locCount;
  }

  // Unlike locSelection this also returns an empty selection. Adding the first squad depends on
  // it: through locSelection nothing could be added to an empty selection.
  SYP_UnitSelection* locAnySelection()
  {
    SYP_Player* p = locPlayer();
    return p ? p->GetUnitSelection() : nullptr;
  }

  int locSelectedSquadCount()
  {
    const SYP_UnitSelection* s = locAnySelection();
    return s ? s->GetSelection().Count() : 0;
  }

  int locFirstSelectedLeader()
  {
    const SYP_UnitSelection* s = locAnySelection();
    // The count is tested before squad 0 is read, because locAnySelection does not promise that
    // there is one.
    const SYP_PredefinedSquad* q = s && s->GetSelection().Count() > 0 ? s->GetSelection().GetSquad(0) : nullptr;
    const SYP_Unit* u = q ? q->GetLeader() : nullptr;
    return u ? (int)u->GetUnitId() : -1;
  }

  void locAddSquad(int aSquad)
  {
    SYP_Player* p = locPlayer();
    SYP_UnitSelection* s = locAnySelection();
    SYP_PredefinedSquad* q = p ? p->GetSquads().FindSquad(aSquad) : nullptr;
    // The membership test keeps a squad from being listed twice when several of its units lie in
    // the box. This function serves two entries of the box table: adding a squad and selecting one
    // for viewing.
    if (s && q && !s->GetSelection().ContainsSquad(q))
      s->GetSelection().Add(q, true);
  }

  void locRemoveSquad(int aSquad)
  {
    SYP_Player* p = locPlayer();
    SYP_UnitSelection* s = locAnySelection();
    SYP_PredefinedSquad* q = p ? p->GetSquads().FindSquad(aSquad) : nullptr;
    if (s && q)
      s->RemoveSquad(q);
  }

  bool locTellObserversChanged()
  {
    SYP_UnitSelection* s = locAnySelection();
    return s && s->UpdateObservers();
  }

  // The building the unit under the cursor sits in.
  bool locLastPickedBuilding(uint32_t& anId)
  {
    SYP_Player* p = locPlayer();
    // No ray is cast here; the unit container already holds the resident under the cursor. Both a
    // missing resident and a resident without a building give false and leave the id as it was.
    const SYP_Unit* u = p ? p->GetUnits().GetHoveredResident() : nullptr;
    if (!u || !u->GetBuilding())
      return false;
    anId = (uint32_t)u->GetBuildingId();
    return true;
  }

  int locOwnBuildingsInBox(const float (&aRect)[4], uint32_t* anOut, int aMaximum)
  {
    SYP_Player* p = locPlayer();
    if (!p)
      return 0;
    KC_GrowingArray<int> locIds(16, 16);
    // The container is handed the local player's record as the side to be friendly to. As with
    // units, the ids are gathered first and then cut at the caller's maximum.
    p->GetBuildingContainer().GetFriendlyBuildingsInScreenRect(locRect(aRect), locIds, p->GetPlayerInfo());
    int locCount = 0;
    for (int i = 0; i < locIds.Count() && locCount < aMaximum; ++i)
      anOut[locCount++] = (uint32_t)locIds[i];
    return locCount;
  }

  SYP_Building* locFindBuilding(uint32_t anId)
  {
    SYP_Player* p = locPlayer();
    return p ? p->GetBuildingContainer().FindBuilding((int)anId) : nullptr;
  }

  void locNotifyPlayerAction(int anAction)
  {
    if (ZAVP_Root::ourGame)
      ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, anAction);
  }

  void locOpenTeamView()
  {
    SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
    if (!h)
      return;
    h->SetReinforcementsOpen(true);
    h->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_CLOSETEAM);
  }

  void locMatchStoredSelections()
  {
    SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
    // When the new selection is one of the stored groups that group stays current. When it matches
    // none, the current group is cleared, so that no group is shown for a selection that is not
    // it.
    if (h && !h->MatchSelectionToGroup())
      h->ClearCurrentGroup();
  }

  bool locCursorDirection(float anX, float aY, float (&aDirection)[3])
  {
    KC_Vector3f locOrigin, locDirection;
    // The ray's origin is dropped; a caller that needs it asks for the camera's position, which is
    // the same point.
    if (!locCameraRay(anX, aY, locOrigin, locDirection))
      return false;
    aDirection[0] = locDirection.x;
    aDirection[1] = locDirection.y;
    aDirection[2] = locDirection.z;
    return true;
  }

  // ---- The camera and the 3D world's lines

  bool locCameraPosition(float (&anOut)[3])
  {
    SYP_Player* p = locPlayer();
    if (!p || !p->GetCamera() || !p->GetCamera()->HasCurrentCamera())
      return false;
    KC_Vector3f locAt;
    p->GetCamera()->GetCurrentCameraPosition(locAt);
    anOut[0] = locAt.x;
    anOut[1] = locAt.y;
    anOut[2] = locAt.z;
    return true;
  }

  KC_Vector3f locVector(const float (&aPoint)[3]) { return KC_Vector3f(aPoint[0], aPoint[1], aPoint[2]); }

  void locDrawLine(const float (&aFrom)[3], const float (&aTo)[3], uint32_t aColor, float aWidth)
  {
    // DrawLine is static; the instance is tested only to learn whether there is a renderer at all.
    if (SY3D_Render::GetInstance())
      SY3D_Render::DrawLine(locVector(aFrom), locVector(aTo), aColor, aWidth);
  }

  void locDrawLineOnGround(const float (&aFrom)[3], const float (&aTo)[3], uint32_t aColor, float aWidth,
                           const char*)
  {
    // The width and the colour stand in the opposite order from DrawLine. Both are plain numbers
    // that convert into each other, so exchanging them would compile and draw a wrong line. The
    // last argument of this function, a name, is not used.
    if (SY3D_Render* r = SY3D_Render::GetInstance())
      r->DrawLineOnGround(locVector(aFrom), locVector(aTo), aWidth, aColor, false, nullptr, false);
  }

  // ---- The unit under the cursor

  const SYP_Unit* locUnit(int aUnit)
  {
    SYP_Player* p = locPlayer();
    // A negative id, such as the -1 of a failed pick, is refused before the container sees it. A
    // non-null result also proves that the player exists, so callers use the player afterwards
    // without another test.
    return p && aUnit >= 0 ? p->GetUnits().GetUnit(aUnit) : nullptr;
  }

  bool locHoverUnit(int aUnit, SYP_TangibleUI::HoverUnit& anOut)
  {
    anOut = SYP_TangibleUI::HoverUnit();
    const SYP_Unit* u = locUnit(aUnit);
    if (!u)
      return false;
    const SYP_Player* p = locPlayer();
    const SYCO_PlayerInfo* locOwn = p->GetPlayerInfo();
    anOut.myVisibleFlag = u->IsVisible();
    anOut.mySelectableFlag = u->IsSelectable();
    anOut.mySquad = u->GetSquadId() > 0 ? u->GetSquadId() : -1;
    anOut.myOwnedFlag = u->GetOwnerInfo() != nullptr;
    anOut.myLocalTeamFlag = locOwn && u->GetTeam() == locOwn->GetTeam();
    anOut.myHealth = u->GetHealth();
    // The fields taken from the unit's type keep their defaults when there is no type, the maximum
    // health among them. Code that divides the health by its maximum has to allow for that.
    if (const SYCO_UnitType* t = u->GetUnitType())
    {
      anOut.myCombinedType = t->GetCombinedType();
      anOut.myTargetableFlag = t->GetUnitCategory() != SYCO_UnitType::CATEGORY_NONTARGETABLE;
      anOut.myMaxHealth = t->GetHealth();
    }
    anOut.myInForestFlag = u->IsInfantryInForest();
    const KC_Vector3f locAt = u->GetPositionCopy();
    anOut.myPosition[0] = locAt.x;
    anOut.myPosition[1] = locAt.y;
    anOut.myPosition[2] = locAt.z;
    return true;
  }

  // The segment from the camera to the unit meets the ground before it.
  bool locGroundBeforeUnit(int aUnit, float& aGroundDistanceSquared, float& aUnitDistanceSquared)
  {
    const SYP_Unit* u = locUnit(aUnit);
    SYP_Player* p = locPlayer();
    SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!u || !locMap || !p->GetCamera() || !p->GetCamera()->HasCurrentCamera())
      return false;
    KC_Vector3f locCamera;
    p->GetCamera()->GetCurrentCameraPosition(locCamera);
    const KC_Vector3f locTarget = u->GetPositionCopy();
    // Written before the ground test, so the unit's distance is valid even when the segment meets
    // no ground and the answer is false; the ground's distance is not. With the unit 100 away and
    // a hill at 60 the results are 10000 and 3600.
    aUnitDistanceSquared = (locTarget - locCamera).Length2();
    KC_Vector3f locHit;
    if (!locMap->IntersectGround(locCamera, locTarget, locHit, true))
      return false;
    aGroundDistanceSquared = (locHit - locCamera).Length2();
    return true;
  }

  float locForestDistance(const float (&aPoint)[3])
  {
    const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
    // Without the mesh manager the distance is so large that the point cannot pass for one near a
    // forest.
    return m ? (float)m->GetDistanceToForest(locVector(aPoint)) : 1.0e30f;
  }

  const uint8_t* locForestGrid()
  {
    const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
    // The caller gets a bare pointer without a size, so a map whose size is not FOREST_GRID_SIZE
    // is withheld: reading it with the UI's fixed size would take the wrong cells or run past the
    // end.
    return m && m->GetForestMapSize() == SYP_TangibleUI::FOREST_GRID_SIZE ? m->GetForestMap() : nullptr;
  }

  void locShowTooltip(const KC_LocChar* const* someLines, int aCount)
  {
    SYP_Player* p = locPlayer();
    SYP_Cursor* c = p ? p->GetCursor() : nullptr;
    if (!c)
      return;
    // Cleared first, so that a tooltip of two lines does not keep the third line of the one before
    // it. A count of 0 therefore just removes the tooltip.
    c->ClearToolTip();
    for (int i = 0; i < aCount; ++i)
      c->SetToolTipLine((unsigned)i, someLines[i], true, true);
  }

  bool locFirstSquadResupplying()
  {
    const SYP_UnitSelection* s = locSelection();
    // Squad 0 can be read without a count, since locSelection returns null for an empty selection.
    const SYP_PredefinedSquad* q = s ? s->GetSelection().GetSquad(0) : nullptr;
    return q && q->IsResupplying();
  }

  // The selection's chance to hit a target of a radius at a point: the
  // scatter estimate taken against the target's size, 0 without weapons.
  float locHitChance(const float (&aPoint)[3], float aRadius)
  {
    const SYP_UnitSelection* s = locSelection();
    // Written as a negated comparison, so a range that is not a number is also turned away, along
    // with 0 and negative ranges.
    if (!s || !(s->GetMaxWeaponRange() > 0.0f))
      return 0.0f;
    const float locScatter = s->GetDeviationEstimate(locVector(aPoint), aRadius);
    const float h = 1.0f - locScatter;
    // The estimate may exceed 1, so the result is held between 0 and 1. A scatter of 0.3 gives a
    // chance of 0.7; a scatter of 1.4 would give -0.4 and becomes 0.
    return h < 0.0f ? 0.0f : (h > 1.0f ? 1.0f : h);
  }

  // The first selected unit's weapons may fire at the ground.
  bool locFirstUnitFiresAtGround()
  {
    const SYP_UnitSelection* s = locSelection();
    const SYP_Unit* u = s ? s->GetFirstSelectedUnit() : nullptr;
    return u && u->GetShooter() && u->GetShooter()->CanAttackGround();
  }

  // A unit's weapon position and its primary weapon's range.
  bool locUnitWeapon(int aUnit, float (&aPosition)[3], float& aRange)
  {
    const SYP_Unit* u = locUnit(aUnit);
    float locAngle = 0.0f, locDistance = 0.0f;
    // The unit is asked about its own position because only the weapon's range is wanted; the
    // angle and the distance are thrown away. False means that the unit is missing or has no
    // attack to describe, and then the position is not written.
    if (!u || !u->GetAttackInfo(u->GetPositionCopy(), locAngle, locDistance, aRange))
      return false;
    const KC_Vector3f p = u->GetFirePosition();
    aPosition[0] = p.x;
    aPosition[1] = p.y;
    aPosition[2] = p.z;
    return true;
  }

  // ---- Buildings under the cursor, circles on the ground, ballistic reach

  // The building table's pick along the cursor ray: its id, the squared
  // distance of the hit from the camera, its health and whether it stands
  // with the local player's team.
  bool locPickBuilding(float anX, float aY, uint32_t& anId, float& aDistanceSquared, float& aHealth,
                       bool& anOwnTeamFlag)
  {
    SYP_Player* p = locPlayer();
    KC_Vector3f locOrigin, locDirection, locHit;
    if (!p || !locCameraRay(anX, aY, locOrigin, locDirection))
      return false;
    const SYP_Building* b = p->GetBuildingContainer().PickBuilding(locOrigin, locDirection, &locHit);
    if (!b)
      return false;
    anId = (uint32_t)b->GetBuildingId();
    // Measured from the camera to the point where the ray hits, not to the building's centre. It
    // is squared, like the result of locUnitDistanceSquared, so the two can be compared without a
    // root.
    aDistanceSquared = (locHit - locOrigin).Length2();
    aHealth = (float)b->GetHealth();
    const SYCO_PlayerInfo* locOwn = p->GetPlayerInfo();
    anOwnTeamFlag = locOwn && b->GetTeam() == locOwn->GetTeam();
    return true;
  }

  void locDrawCircleOnGround(const float (&aCentre)[3], float aRadius, float aWidth, uint32_t aColor)
  {
    if (SY3D_Render* r = SY3D_Render::GetInstance())
      r->DrawCircleOnGround(aCentre[0], aCentre[1], aCentre[2], aRadius, aWidth * 0.5f, aColor, 64, true);
  }

  bool locBallisticReaches(const float (&aPoint)[3])
  {
    const SYP_UnitSelection* s = locSelection();
    return s && s->HasBallisticWeaponInRange(locVector(aPoint));
  }

  // The selected squads' leaders against a building: weapon, reach and
  // ground distance; without squads the first selected building's residents.
  int locBuildingAttackers(uint32_t aBuilding, SYP_TangibleUI::BuildingAttacker* anOut, int aMaximum,
                           bool& aBuildingFlag)
  {
    aBuildingFlag = false;
    const SYP_Building* b = locFindBuilding(aBuilding);
    // The maximum is tested here for the building branch at the end as well, which writes entry 0
    // without a test of its own.
    if (!b || !b->GetPosition() || aMaximum <= 0)
      return 0;
    // Copied, so that the squads and the residents are all measured against one and the same
    // point.
    const KC_Vector3f locAt = *b->GetPosition();
    const SYP_UnitSelection* s = locSelection();
    int locCount = 0;
    for (int i = 0; s && i < s->GetSelection().Count() && locCount < aMaximum; ++i)
    {
      const SYP_PredefinedSquad* q = s->GetSelection().GetSquad(i);
      const SYP_Unit* l = q ? q->GetLeader() : nullptr;
      // A squad without a leader takes no entry, so the result can be smaller than the number of
      // selected squads, and an entry's index is not a squad's index.
      if (!l)
        continue;
      SYP_TangibleUI::BuildingAttacker& a = anOut[locCount++];
      float locAngle = 0.0f, locDistance = 0.0f, locRange = 0.0f;
      a.myHasWeaponFlag = l->GetAttackInfo(locAt, locAngle, locDistance, locRange);
      a.myMayAttackBuildingsFlag = a.myHasWeaponFlag;
      a.myReach = locRange;
      const KC_Vector3f d = locAt - l->GetPositionCopy();
      // The height is left out: a leader 30 away in x and 40 in z stands 50 away, whatever hill
      // either one is on.
      a.myDistance = std::sqrt(d.x * d.x + d.z * d.z);
    }
    // Squads come before buildings. The selected building is asked only when no squad gave an
    // entry, and aBuildingFlag tells the caller which of the two it received.
    if (locCount > 0)
      return locCount;
    const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
    const SYP_Building* f = t ? t->GetFirstSelectedBuilding() : nullptr;
    if (!f)
      return 0;
    aBuildingFlag = true;
    SYP_TangibleUI::BuildingAttacker& a = anOut[0];
    a.myHasWeaponFlag = a.myMayAttackBuildingsFlag = f->CanAnyResidentFireAt(locAt);
    // CanAnyResidentFireAt has already settled the range, so no true distance is given. A reach of
    // 1 over a distance of 0 reads as in range when a resident can fire; when none can, the weapon
    // flag is false and the reach is 0.
    a.myReach = a.myHasWeaponFlag ? 1.0f : 0.0f;
    a.myDistance = 0.0f;
    return 1;
  }

  // ---- The selection's own units of a type around one of them

  int locSameTypeAround(int aUnit, float aRadius, uint16_t* anOut, int aMaximum)
  {
    const SYP_Unit* u = locUnit(aUnit);
    if (!u || !u->GetUnitType())
      return 0;
    const KC_Vector3f locCentre = u->GetPositionCopy();
    const float locRadius2 = aRadius * aRadius;
    int locCount = 0;
    SYP_UnitContainer::Iterator it(locPlayer()->GetUnits());
    for (it.First(); !it.IsDone() && locCount < aMaximum; it.Next())
    {
      const SYP_Unit* o = it.CurrentItem();
      // The type is compared by its object, so units match only when they share the very same type
      // record. The unit asked about is itself in the result when it is the local player's and
      // selectable, as its distance is 0.
      if (!o || o->GetUnitType() != u->GetUnitType() || !locIsLocalPlayerUnit(*o) || !o->IsSelectable())
        continue;
      const KC_Vector3f d = o->GetPositionCopy() - locCentre;
      // Only the ground distance counts, and the edge belongs to the circle. It is compared as
      // squares: with a radius of 20, a unit 12 away in x and 16 in z gives 400 against 400 and is
      // taken.
      if (d.x * d.x + d.z * d.z <= locRadius2)
        anOut[locCount++] = o->GetUnitId();
    }
    return locCount;
  }

  // ---- The strategic map's icons

  // An icon is boxed when its rectangle holds the box or lies inside it.
  bool locIconBoxed(const float (&aRect)[4], const float (&aBox)[4])
  {
    // A click makes a tiny box that lies inside an icon, a drag makes a large box with icons
    // inside it, and this takes both. An icon from (10, 10) to (30, 30) is taken for a box from
    // (15, 15) to (16, 16), and for one from (0, 0) to (50, 50), but not for one from (0, 0) to
    // (20, 20), which merely cuts it.
    const bool locHolds = aRect[0] <= aBox[0] && aRect[1] <= aBox[1] && aRect[2] >= aBox[2] && aRect[3] >= aBox[3];
    const bool locInside = aRect[0] >= aBox[0] && aRect[1] >= aBox[1] && aRect[2] <= aBox[2] && aRect[3] <= aBox[3];
    return locHolds || locInside;
  }

  // The units of the boxed icons, player slots first and the observers' last.
  int locMegaMapUnitsInBox(const float (&aBox)[4], uint16_t* anOut, int aMaximum, bool aFirstOnlyFlag)
  {
    const ZAVP_MegaMap* m = SYP_PlayerMegaMap::Get();
    // A map that exists but is not enabled gives no units, so icon rectangles left in its lists
    // cannot be picked.
    if (!m || !m->IsEnabled())
      return 0;
    int locCount = 0;
    for (int s = 0; s < ZAVP_MegaMap::NUM_ICON_LISTS; ++s)
    {
      const KC_GrowingArray<ZAVP_MegaMap::IconEntry>& l = m->GetIconList(s);
      for (int i = 0; i < l.Count(); ++i)
      {
        const ZAVP_MegaMap::IconEntry& e = l[i];
        const float locRect[4] = {e.myRect[0], e.myRect[1], e.myRect[2], e.myRect[3]};
        if (!locIconBoxed(locRect, aBox))
          continue;
        // An icon may stand for several units, and empty places among them are passed over. Once
        // the maximum is reached the loops run on without adding, unless the caller asked for the
        // first unit alone, which returns at once.
        for (int u = 0; u < e.myNumUnits && locCount < aMaximum; ++u)
          if (e.myUnits[u])
          {
            anOut[locCount++] = e.myUnits[u]->GetUnitId();
            if (aFirstOnlyFlag)
              return locCount;
          }
      }
    }
    return locCount;
  }

  int locMegaMapBoxUnits(const float (&aBox)[4], uint16_t* anOut, int aMaximum)
  {
    return locMegaMapUnitsInBox(aBox, anOut, aMaximum, false);
  }

  int locPickMegaMapIcon(const float (&aBox)[4])
  {
    uint16_t locUnit = 0;
    // The first unit of the first matching icon, in the order of the icon lists; -1 without a hit.
    // The buffer holds one id, which is why the maximum is 1.
    return locMegaMapUnitsInBox(aBox, &locUnit, 1, true) == 1 ? (int)locUnit : -1;
  }

  // ---- Buildings for the enter order

  bool locEnterBuilding(uint32_t anId, SYP_TangibleUI::EnterBuilding& anOut)
  {
    anOut = SYP_TangibleUI::EnterBuilding();
    SYP_Player* p = locPlayer();
    const SYP_Building* b = locFindBuilding(anId);
    if (!b || !b->GetType())
      return false;
    const SYCO_PlayerInfo* locOwn = p->GetPlayerInfo();
    anOut.myCapacity = b->GetType()->GetMaxNumSquads();
    // Two things make a building enterable: its type has room for squads and it still stands.
    // Whether there is room left is not decided here; the caller gets the capacity and the number
    // of resident squads for that.
    anOut.myEnterableFlag = anOut.myCapacity > 0 && !b->IsDestroyed();
    anOut.myOwnedFlag = b->GetOwnerInfo() != nullptr;
    // A building without an owner is nobody else's, so the owner flag is part of the test. Without
    // it, comparing null with the local record would mark every free building as another player's.
    anOut.myOtherPlayerFlag = anOut.myOwnedFlag && b->GetOwnerInfo() != locOwn;
    anOut.myHasTeamFlag = b->GetTeam() >= 0;
    anOut.myLocalTeamFlag = locOwn && b->GetTeam() == locOwn->GetTeam();
    anOut.myResidents = b->GetNumResidentSquads();
    anOut.myVisibleResidentFlag = b->HasVisibleResident();
    return true;
  }

  // The point is unnamed because it is not used: the order names the building itself. The result
  // is the selection's own answer, so false can also mean that it refused the order.
  bool locEnterBuildingOrder(uint32_t anId, const float (&)[3], bool aQueueFlag)
  {
    SYP_UnitSelection* s = locSelection();
    const SYP_Building* b = locFindBuilding(anId);
    return s && b && s->EnterBuilding(*b, aQueueFlag ? 1 : 0);
  }

  // A squad may enter buildings when its leader's type lists it as a resident.
  bool locSquadCanEnter(const SYP_PredefinedSquad* aSquad)
  {
    const SYP_Unit* l = aSquad ? aSquad->GetLeader() : nullptr;
    return l && l->IsResident();
  }

  bool locFirstSquadCanEnterBuildings()
  {
    const SYP_UnitSelection* s = locSelection();
    // Asks the first squad only. Together with the next two functions the UI can tell whether the
    // first, some or all squads may enter; with nothing selected all three answer no.
    return s && locSquadCanEnter(s->GetSelection().GetSquad(0));
  }

  bool locAnySquadCanEnterBuildings()
  {
    const SYP_UnitSelection* s = locSelection();
    for (int i = 0; s && i < s->GetSelection().Count(); ++i)
      if (locSquadCanEnter(s->GetSelection().GetSquad(i)))
        return true;
    return false;
  }

  bool locAllSquadsCanEnterBuildings()
  {
    const SYP_UnitSelection* s = locSelection();
    for (int i = 0; s && i < s->GetSelection().Count(); ++i)
      if (!locSquadCanEnter(s->GetSelection().GetSquad(i)))
        return false;
    // Without a selection the loop finds no squad that fails, so the answer is taken from the
    // selection itself. A plain true would let an empty selection enter buildings.
    return s != nullptr;
  }

  void locPlayContainerSelectFeedback(SYP_Building* aBuilding)
  {
    SYP_Player* p = locPlayer();
    // The count is tested before the first resident squad is read. Only that squad's leader may
    // answer, and only when it is the local player's, so with an ally's squad first in the list
    // there is no reply.
    if (!p || !aBuilding || aBuilding->GetNumResidentSquads() == 0 || !p->GetUnitFeedback())
      return;
    SYP_Unit* locLeader = p->GetSquads().GetSquadLeader(aBuilding->GetResidentSquads()[0]);
    if (locLeader && locIsLocalPlayerUnit(*locLeader))
      p->GetUnitFeedback()->PlayContainerSelectFeedback(locLeader);
  }

  void locSendExplicitPoint(const float (&aPoint)[3])
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->SendExplicitPoint(locVector(aPoint));
  }

  // ---- Own units under the cursor

  bool locOwnLoadedContainer(int aUnit)
  {
    const SYP_Unit* u = locUnit(aUnit);
    return u && locIsLocalPlayerUnit(*u) && u->GetContainer() && u->GetContainer()->GetOccupants().Count() > 0;
  }

  void locUnloadContainer(int aUnit, bool)
  {
    // The flag is unnamed and has no effect. The unit is looked up only to make sure that it still
    // exists; the game gets the id.
    if (ZAVP_Root::ourGame && ZAVP_Root::ourPlayer && locUnit(aUnit))
      ZAVP_Root::ourGame->UnloadAll(ZAVP_Root::ourPlayer, aUnit);
  }

  bool locInOnlySelectedSquad(int aUnit)
  {
    const SYP_UnitSelection* s = locSelection();
    const SYP_Unit* u = locUnit(aUnit);
    // The count is compared first, which also makes it valid to read the squad at 0. The units are
    // matched by squad id, so any member of the squad gives true and not just its leader.
    return s && u && s->GetSelection().Count() == 1 && s->GetSelection().GetSquadId(0) == u->GetSquadId();
  }

  void locSelectSquadAlone(int aSquad)
  {
    SYP_Player* p = locPlayer();
    SYP_UnitSelection* s = locAnySelection();
    SYP_PredefinedSquad* q = p ? p->GetSquads().FindSquad(aSquad) : nullptr;
    // The squad is looked up before the selection is cleared, so an id that names no squad leaves
    // the selection as it was.
    if (!s || !q)
      return;
    s->GetSelection().Clear();
    s->GetSelection().Add(q, true);
  }

  // The resident squads of the local player that may leave on their own.
  int locExitSquads(const SYP_Building* aBuilding, int* anOut, int aMaximum)
  {
    SYP_Player* p = locPlayer();
    if (!p || !aBuilding)
      return 0;
    int locCount = 0;
    const KC_GrowingArray<int>& locSquads = aBuilding->GetResidentSquads();
    for (int i = 0; i < locSquads.Count() && locCount < aMaximum; ++i)
    {
      const SYP_Unit* locLeader = p->GetSquads().GetSquadLeader(locSquads[i]);
      // Allies may share the building, so each squad's leader is checked and squads of other
      // players are left out. A squad without a leader is left out too.
      if (locLeader && locIsLocalPlayerUnit(*locLeader))
        anOut[locCount++] = locSquads[i];
    }
    return locCount;
  }

  // The point of a triangle nearest to a point: the point itself inside it,
  // else the nearest point of its edges.
  KC_Vector2f locClosestPointOf(ZAVO_EdgeTriangle& aTriangle, const KC_Vector2f& aPoint)
  {
    // A point inside needs no search. Without this test it would be moved to the nearest edge,
    // since the loop below looks at edges alone.
    if (aTriangle.ContainsPoint(aPoint))
      return aPoint;
    KC_Vector2f v[3];
    aTriangle.GetTriangleVertices(v);
    KC_Vector2f locBest = v[0];
    float locBest2 = 1.0e30f;
    for (int i = 0; i < 3; ++i)
    {
      const KC_Vector2f& a = v[i];
      const KC_Vector2f& b = v[(i + 1) % 3];
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float l2 = dx * dx + dy * dy;
      // Projects the point onto the edge's line; an edge without length takes t = 0 and avoids
      // dividing by zero. Clamping t keeps the result between the two corners. For the edge from
      // (0, 0) to (10, 0) and the point (4, -3), t is 40 / 100 = 0.4, the nearest point is (4, 0)
      // and the squared distance is 9.
      float t = l2 > 0.0f ? ((aPoint.x - a.x) * dx + (aPoint.y - a.y) * dy) / l2 : 0.0f;
      t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      const KC_Vector2f c(a.x + dx * t, a.y + dy * t);
      const float d2 = (c.x - aPoint.x) * (c.x - aPoint.x) + (c.y - aPoint.y) * (c.y - aPoint.y);
      if (d2 < locBest2)
      {
        locBest2 = d2;
        locBest = c;
      }
    }
    return locBest;
  }

  // The point of the walkable mesh's triangle nearest the building, on the ground.
  bool locExitPoint(const SYP_Building* aBuilding, float (&anOut)[3])
  {
    ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
    if (!aBuilding || !aBuilding->GetPosition())
      return false;
    const KC_Vector3f locAt = *aBuilding->GetPosition();
    // The building's own position is the fallback, so there is an exit point even when no mesh or
    // no triangle is found.
    KC_Vector3f locExit = locAt;
    if (m && m->GetNumPathTypes() > 0 && m->GetWalkableMesh(0))
      if (ZAVO_EdgeTriangle* t = m->GetWalkableMesh(0)->GetClosestTriangle(KC_Vector2f(locAt.x, locAt.z)))
      {
        const KC_Vector2f locNearest = locClosestPointOf(*t, KC_Vector2f(locAt.x, locAt.z));
        // The mesh is flat: the y of its two-part vectors is the world's z. The height is taken
        // from the terrain afterwards, since the triangle has none to give.
        locExit.x = locNearest.x;
        locExit.z = locNearest.y;
      }
    anOut[0] = locExit.x;
    anOut[1] = locTerrainHeight(locExit.x, locExit.z);
    anOut[2] = locExit.z;
    return true;
  }

  // ---- What the selected squads can do with an own or allied unit

  const SYP_PredefinedSquad* locSelectedSquad(int anIndex)
  {
    const SYP_UnitSelection* s = locSelection();
    return s && anIndex >= 0 && anIndex < s->GetSelection().Count() ? s->GetSelection().GetSquad(anIndex) : nullptr;
  }

  bool locHasRoom(const SYP_Unit& aContainerUnit)
  {
    const SYP_Container* c = aContainerUnit.GetContainer();
    // The count is made unsigned to match the capacity. With a capacity of 4, three occupants
    // leave room and four do not; a unit without a container has no room at all.
    return c && (unsigned)c->GetOccupants().Count() < c->GetCapacity();
  }

  bool locDamaged(const SYP_Unit& aUnit)
  {
    // A unit at 0 health is not damaged but lost, so it is no target for a repair. At full health
    // there is nothing to repair either.
    return aUnit.GetUnitType() && aUnit.GetHealth() > 0 && aUnit.GetHealth() < aUnit.GetUnitType()->GetHealth();
  }

  int locSquadActionOn(int aSelectedSquad, int aUnit)
  {
    const SYP_PredefinedSquad* q = locSelectedSquad(aSelectedSquad);
    const SYP_Unit* t = locUnit(aUnit);
    const SYP_Player* p = locPlayer();
    if (!q || !t || !p)
      return SYP_TangibleUI::TARGET_NONE;
    const SYCO_PlayerInfo* locOwn = p->GetPlayerInfo();
    // Asked for repairs only: the target is on the local team or on no team, which a negative
    // number stands for. Loading and boarding below do not use it.
    const bool locTeamOk = t->GetTeam() < 0 || (locOwn && t->GetTeam() == locOwn->GetTeam());
    const SYP_Unit* locContainer = nullptr;
    for (int i = 0; i < q->Count(); ++i)
    {
      const SYP_Unit* m = q->GetUnit(i);
      // Returned from inside the loop, so one repairer anywhere in the squad comes before loading
      // and boarding. It must be another unit than the target, since a unit does not repair
      // itself.
      if (m && m->IsRepairer() && m != t && locTeamOk && locDamaged(*t))
        return SYP_TangibleUI::TARGET_REPAIR;
      // Only the squad's first container unit is kept. When that one is full, a second one in the
      // same squad is not tried and the action falls through to boarding.
      if (m && !locContainer && m->GetContainer())
        locContainer = m;
    }
    // The squad picks the target up when the target can be transported and belongs to another
    // squad. Comparing the squads keeps a transport from loading its own squad's members by this
    // order.
    if (locContainer && locContainer != t && t->CanBeTransported() && t->GetSquadId() != locContainer->GetSquadId() &&
        locHasRoom(*locContainer))
      return SYP_TangibleUI::TARGET_LOAD;
    const SYP_Unit* locLeader = q->GetLeader();
    // The reverse case, and the last one: the target is the container, and it is the squad's
    // leader who must be transportable.
    if (locLeader && locLeader != t && locLeader->CanBeTransported() && locHasRoom(*t))
      return SYP_TangibleUI::TARGET_BOARD;
    return SYP_TangibleUI::TARGET_NONE;
  }

  void locRepair(const uint16_t* someUnits, int aCount, bool aQueueFlag)
  {
    SYP_UnitSelection* s = locSelection();
    if (!s)
      return;
    // The first size is kept at 1 or more, so a count of 0 does not ask for an array without room.
    // The ids are widened from 16 bits to the int that Repair takes.
    KC_GrowingArray<int> locIds(aCount > 0 ? aCount : 1, 8);
    for (int i = 0; i < aCount; ++i)
      locIds.Add(someUnits[i]);
    s->Repair(locIds, aQueueFlag ? 1 : 0);
  }

  // The selected container units with room, in selection order; the first
  // that takes the unit loads it (aSkipFirstFlag passes over the first one).
  bool locLoadInto(int aUnit, bool aSkipFirstFlag)
  {
    SYP_UnitSelection* s = locSelection();
    const SYP_Unit* t = locUnit(aUnit);
    if (!s || !t)
      return false;
    // With containers A, B and C that have room, a plain call tries A alone and returns its
    // answer. A call that skips the first passes over A and tries B, then C, until one takes the
    // unit.
    bool locFirst = true;
    for (int i = 0; i < s->GetSelection().Count(); ++i)
    {
      const SYP_PredefinedSquad* q = s->GetSelection().GetSquad(i);
      for (int j = 0; q && j < q->Count(); ++j)
      {
        const SYP_Unit* m = q->GetUnit(j);
        // Full containers and units without one are passed over before the first is counted, so
        // the first means the first with room. The unit itself is left out, as it cannot load
        // itself.
        if (!m || m == t || !locHasRoom(*m))
          continue;
        if (locFirst && aSkipFirstFlag)
        {
          locFirst = false;
          continue;
        }
        locFirst = false;
        if (s->LoadIntoContainer(*t, *m, 0))
          return true;
        if (!aSkipFirstFlag)
          return false;
      }
    }
    return false;
  }

  bool locLoadIntoContainer(int aUnit) { return locLoadInto(aUnit, false); }
  void locOfferToContainers(int aUnit) { locLoadInto(aUnit, true); }

  void locBoard(int aSelectedSquad, int aUnit)
  {
    SYP_UnitSelection* s = locSelection();
    const SYP_PredefinedSquad* q = locSelectedSquad(aSelectedSquad);
    const SYP_Unit* t = locUnit(aUnit);
    // One order is given, naming the squad's leader as the one who enters.
    if (s && q && q->GetLeader() && t)
      s->EnterContainer(*q->GetLeader(), *t, 0);
  }

  float locBuildingDistanceSquared(uint32_t anId, const float (&aPoint)[3])
  {
    const SYP_Building* b = locFindBuilding(anId);
    // A building that is not found, or has no position, lies so far off that it loses every
    // comparison for the nearest one.
    if (!b || !b->GetPosition())
      return 1.0e30f;
    const float dx = b->GetPosition()->x - aPoint[0];
    const float dz = b->GetPosition()->z - aPoint[2];
    return dx * dx + dz * dz;
  }

  // ---- The selected buildings against units

  bool locFirstSelectedBuildingOwn()
  {
    const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
    const SYP_Building* b = t ? t->GetFirstSelectedBuilding() : nullptr;
    const SYP_Player* p = locPlayer();
    // The player's record is tested as well: without it, a building without an owner would equal
    // the missing record and count as own.
    return b && p && p->GetPlayerInfo() && b->GetOwnerInfo() == p->GetPlayerInfo();
  }

  // 1 when a resident of a selected building reaches the unit, 0 when none
  // does, 3 without a resident.
  int locBuildingsAttackPreview(int aUnit)
  {
    const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
    const SYP_Unit* u = locUnit(aUnit);
    if (!t || !u)
      return 3;
    bool locResidents = false;
    for (int i = 0; i < t->GetSelectedBuildingCount(); ++i)
    {
      const SYP_Building* b = t->GetSelectedBuilding(i);
      // A selected building without residents has nobody to fire and does not count. It does not
      // set the flag, so a selection of empty buildings alone gives 3 and not 0.
      if (!b || b->GetNumResidents() == 0)
        continue;
      locResidents = true;
      if (b->CanAnyResidentFireAt(u->GetPositionCopy()))
        return 1;
    }
    return locResidents ? 0 : 3;
  }

  // The local player's residents of every selected building attack the units.
  void locBuildingsAttackUnits(const uint16_t* someUnits, int aCount)
  {
    const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
    SYP_Player* p = locPlayer();
    // The count test also covers the address of the first target taken below, which needs at least
    // one entry.
    if (!t || !p || !ZAVP_Root::ourGame || aCount <= 0)
      return;
    KC_GrowingArray<int> locTargets(aCount, 8);
    for (int i = 0; i < aCount; ++i)
      locTargets.Add(someUnits[i]);
    for (int i = 0; i < t->GetSelectedBuildingCount(); ++i)
    {
      const SYP_Building* b = t->GetSelectedBuilding(i);
      if (!b)
        continue;
      KC_GrowingArray<uint16_t> locResidents(8, 8);
      b->GetResidentIdsOfOwner(p->GetPlayerInfo(), locResidents);
      // The game gets one order for each resident, with the whole target list. Three residents
      // against four units make three orders of four targets. Residents of other players in the
      // same building are not given orders.
      for (int j = 0; j < locResidents.Count(); ++j)
        ZAVP_Root::ourGame->AttackUnits(p, locResidents[j], &locTargets[0], locTargets.Count());
    }
  }

  void locFocusCameraOn(int aUnit)
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->FocusUnit(aUnit);
  }

  // The current camera keeps its angles and its height over the ground and
  // moves to look at the unit, or at the building it sits in.
  void locMoveCameraTo(int aUnit, float aDuration)
  {
    SYP_Player* p = locPlayer();
    const SYP_Unit* u = locUnit(aUnit);
    SYP_ZavCamera* c = p && p->GetCamera() ? p->GetCamera()->GetCurrentCamera() : nullptr;
    if (!u || !c)
      return;
    KC_Vector3f locTarget = u->GetPositionCopy();
    // A unit in a building is looked at through the building's position, when it has one, in place
    // of its own.
    if (const SYP_Building* b = u->GetBuilding())
      if (b->GetPosition())
        locTarget = *b->GetPosition();
    const float* a = c->GetCurrentAngles();
    // Angle 0 is the pitch, positive when looking down, and angle 1 the turn about the vertical.
    // Both at 0 give (0, 0, 1), the view along +z.
    const KC_Vector3f locForward(sinf(a[1]) * cosf(a[0]), -sinf(a[0]), cosf(a[1]) * cosf(a[0]));
    const KC_Vector3f& locFrom = *c->GetPosition();
    const float locHeight = locFrom.y - locTerrainHeight(locFrom.x, locFrom.z);
    // The floor of 0.05 keeps the division below from reaching 0 or turning negative when the
    // camera looks level or up. At a height of 40 the camera then goes back at most 800.
    const float locDown = -locForward.y > 0.05f ? -locForward.y : 0.05f;
    // Stepping back along the view by height / down puts the camera the same height above the
    // target. At a height of 40 and a pitch of 30 degrees down is 0.5, so it goes back 80: 40 up
    // and about 69 along the ground.
    c->MoveTo(aDuration, locTarget - locForward * (locHeight / locDown), a);
  }
}

namespace
{
  // The selection box through the HUD's GUI drawer: a one-unit frame and the
  // filling, each in the box colour with its alpha.
  void locDrawBox(const float (&aRect)[4], uint32_t aColour, float aFrameAlpha, float aContentAlpha)
  {
    KG_GuiDrawer* d = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetDrawer() : nullptr;
    if (!d)
      return;
    auto locAlpha = [](float anAlpha) {
      // Clamped before the cast, because turning a negative or too large float into an unsigned
      // number is undefined, and a value above 255 would lose its upper bits in the shift.
      return uint32_t(anAlpha < 0.0f ? 0.0f : anAlpha > 255.0f ? 255.0f : anAlpha) << 24;
    };
    // The colour's own alpha is dropped. The colour 0xFF00FF00 with a frame alpha of 128 gives
    // 0x8000FF00.
    const uint32_t c = aColour & 0x00FFFFFFu;
    d->DrawRect(aRect, 1.0f, c | locAlpha(aFrameAlpha), c | locAlpha(aContentAlpha));
  }

  bool locIsReplayPlaying()
  {
    const SYP_Player* p = locPlayer();
    return p && p->IsReplay();
  }
}

void SYP_PlayerTangibleUI::FillServices()
{
  SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  // One entry stands for the three tables filled here. When it is set, nothing is changed, the
  // tables for own targets and for the box included; when it is empty, their entries are
  // overwritten.
  if (s.myCastGround)
    return;
  s.myCastGround = &locCastGround;
  s.myProjectToScreen = &locProjectToScreen;
  s.myGetPlayableArea = &locPlayableArea;
  s.myHasSelectedSquads = &locHasSelectedSquads;
  s.myPickUnit = &locPickUnit;
  s.myUnitDistanceSquared = &locUnitDistanceSquared;
  s.myPickProp = &locPickProp;
  s.mySetHoveredBridge = &locSetHoveredBridge;
  s.myGetCommandPointAt = &locCommandPointAt;
  s.mySetCommandPointHovered = &locSetCommandPointHovered;
  s.myGetTerrainHeight = &locTerrainHeight;
  s.myGetUnitAtPoint = &locUnitAtPoint;
  s.myIsMegaMapOpen = &locIsMegaMapOpen;
  s.myGetWaterLevel = &locWaterLevel;
  s.myGetCursorDirection = &locCursorDirection;
  s.mySelectionCanAttackGround = &locSelectionCanAttackGround;
  s.myIsSelectionBallistic = &locIsSelectionBallistic;
  s.myGetAttackPreview = &locAttackPreview;
  s.myCanAttackUnit = &locCanAttackUnit;
  s.myHasForeignSquadSelected = &locHasForeignSquadSelected;
  s.myGetSelectionRanges = &locSelectionRanges;
  s.mySelectionReaches = &locSelectionReaches;
  s.myAreAllSelectedInfantry = &locAreAllSelectedInfantry;
  s.myClearUnitSelection = &locClearUnitSelection;
  s.myTellSelectionObservers = &locTellSelectionObservers;
  // Kept when it is already set, the one entry of this table treated on its own. EmptyServices
  // makes the matching test before it clears it.
  if (!s.myFindBuilding)
    s.myFindBuilding = &locFindBuilding;
  s.myGetCameraPosition = &locCameraPosition;
  s.myDrawLine = &locDrawLine;
  s.myDrawLineOnGround = &locDrawLineOnGround;
  s.myGetHoverUnit = &locHoverUnit;
  s.myGetGroundBeforeUnit = &locGroundBeforeUnit;
  s.myGetForestDistance = &locForestDistance;
  s.myPreviewCoverMove = &locPreviewCoverMove;
  s.myHasSelectedBuildings = &locHasHudSelectedBuilding;
  s.myGetForestGrid = &locForestGrid;
  s.myShowTooltip = &locShowTooltip;
  s.myGetHitChance = &locHitChance;
  s.myFirstUnitFiresAtGround = &locFirstUnitFiresAtGround;
  s.myGetUnitWeapon = &locUnitWeapon;
  s.myPickBuilding = &locPickBuilding;
  s.myDrawCircleOnGround = &locDrawCircleOnGround;
  s.myBallisticReaches = &locBallisticReaches;
  s.myGetBuildingAttackers = &locBuildingAttackers;
  s.myIsFirstSquadResupplying = &locFirstSquadResupplying;
  s.myGetSameTypeAround = &locSameTypeAround;
  s.myGetEnterBuilding = &locEnterBuilding;
  s.myEnterBuildingOrder = &locEnterBuildingOrder;
  s.myFirstSquadCanEnterBuildings = &locFirstSquadCanEnterBuildings;
  s.myAnySquadCanEnterBuildings = &locAnySquadCanEnterBuildings;
  s.mySelectionCanEnterBuildings = &locAllSquadsCanEnterBuildings;
  s.myPlayContainerSelectFeedback = &locPlayContainerSelectFeedback;
  s.mySendExplicitPoint = &locSendExplicitPoint;
  s.myPickMegaMapIcon = &locPickMegaMapIcon;
  s.myDrawBox = &locDrawBox;
  s.myIsReplayPlaying = &locIsReplayPlaying;

  // The own-target table has no guard of its own and depends on the test at the top. It shares
  // locSelectedSquadCount with the box table.
  SYP_TangibleUI::OwnTargetServices& o = SYP_TangibleUI::ourOwnTargetServices;
  o.myIsOwnLoadedContainer = &locOwnLoadedContainer;
  o.myUnloadContainer = &locUnloadContainer;
  o.myIsInOnlySelectedSquad = &locInOnlySelectedSquad;
  o.myGetSelectedSquadCount = &locSelectedSquadCount;
  o.mySelectSquadAlone = &locSelectSquadAlone;
  o.myGetExitSquads = &locExitSquads;
  o.myGetExitPoint = &locExitPoint;
  o.myFocusCameraOn = &locFocusCameraOn;
  o.mySquadActionOn = &locSquadActionOn;
  o.myRepair = &locRepair;
  o.myLoadIntoContainer = &locLoadIntoContainer;
  o.myOfferToContainers = &locOfferToContainers;
  o.myBoard = &locBoard;
  o.myBuildingDistanceSquared = &locBuildingDistanceSquared;
  o.myIsFirstSelectedBuildingOwn = &locFirstSelectedBuildingOwn;
  o.myGetBuildingsAttackPreview = &locBuildingsAttackPreview;
  o.myBuildingsAttackUnits = &locBuildingsAttackUnits;
  o.myMoveCameraTo = &locMoveCameraTo;

  SYP_TangibleUI::BoxServices& b = SYP_TangibleUI::ourBoxServices;
  b.myGetBoxUnit = &locBoxUnit;
  b.myGetOwnUnitsInBox = &locOwnUnitsInBox;
  b.myGetMegaMapUnitsInBox = &locMegaMapBoxUnits;
  b.myGetSquadUnits = &locSquadUnits;
  b.myGetSelectedSquadCount = &locSelectedSquadCount;
  b.myGetFirstSelectedLeader = &locFirstSelectedLeader;
  b.myAddSquad = &locAddSquad;
  b.myRemoveSquad = &locRemoveSquad;
  b.mySelectSquadForViewing = &locAddSquad;
  b.myTellObserversChanged = &locTellObserversChanged;
  b.myGetLastPickedBuilding = &locLastPickedBuilding;
  b.myGetOwnBuildingsInBox = &locOwnBuildingsInBox;
  b.myNotifyPlayerAction = &locNotifyPlayerAction;
  b.myOpenTeamView = &locOpenTeamView;
  b.myMatchStoredSelections = &locMatchStoredSelections;
}

void SYP_PlayerTangibleUI::EmptyServices()
{
  SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  // Only a table that was filled from here is emptied. The entries are cleared one by one and not
  // by a new table, so that a myFindBuilding set by someone else can stay.
  if (s.myCastGround != &locCastGround)
    return;
  s.myCastGround = nullptr;
  s.myProjectToScreen = nullptr;
  s.myGetPlayableArea = nullptr;
  s.myHasSelectedSquads = nullptr;
  s.myPickUnit = nullptr;
  s.myUnitDistanceSquared = nullptr;
  s.myPickProp = nullptr;
  s.mySetHoveredBridge = nullptr;
  s.myGetCommandPointAt = nullptr;
  s.mySetCommandPointHovered = nullptr;
  s.myGetTerrainHeight = nullptr;
  s.myGetUnitAtPoint = nullptr;
  s.myIsMegaMapOpen = nullptr;
  s.myGetWaterLevel = nullptr;
  s.myGetCursorDirection = nullptr;
  s.mySelectionCanAttackGround = nullptr;
  s.myIsSelectionBallistic = nullptr;
  s.myGetAttackPreview = nullptr;
  s.myCanAttackUnit = nullptr;
  s.myHasForeignSquadSelected = nullptr;
  s.myGetSelectionRanges = nullptr;
  s.mySelectionReaches = nullptr;
  s.myAreAllSelectedInfantry = nullptr;
  s.myClearUnitSelection = nullptr;
  s.myTellSelectionObservers = nullptr;
  if (s.myFindBuilding == &locFindBuilding)
    s.myFindBuilding = nullptr;
  s.myGetCameraPosition = nullptr;
  s.myDrawLine = nullptr;
  s.myDrawLineOnGround = nullptr;
  s.myGetHoverUnit = nullptr;
  s.myGetGroundBeforeUnit = nullptr;
  s.myGetForestDistance = nullptr;
  s.myPreviewCoverMove = nullptr;
  s.myHasSelectedBuildings = nullptr;
  s.myGetForestGrid = nullptr;
  s.myShowTooltip = nullptr;
  s.myGetHitChance = nullptr;
  s.myFirstUnitFiresAtGround = nullptr;
  s.myGetUnitWeapon = nullptr;
  s.myPickBuilding = nullptr;
  s.myDrawCircleOnGround = nullptr;
  s.myBallisticReaches = nullptr;
  s.myGetBuildingAttackers = nullptr;
  s.myIsFirstSquadResupplying = nullptr;
  s.myGetSameTypeAround = nullptr;
  s.myGetEnterBuilding = nullptr;
  s.myEnterBuildingOrder = nullptr;
  s.myFirstSquadCanEnterBuildings = nullptr;
  s.myAnySquadCanEnterBuildings = nullptr;
  s.mySelectionCanEnterBuildings = nullptr;
  s.myPlayContainerSelectFeedback = nullptr;
  s.mySendExplicitPoint = nullptr;
  s.myPickMegaMapIcon = nullptr;
  s.myDrawBox = nullptr;
  s.myIsReplayPlaying = nullptr;
  // Each of the two smaller tables is recognised by one entry and then reset as a whole, so a
  // table that was replaced after the filling is left alone.
  if (SYP_TangibleUI::ourOwnTargetServices.myGetExitPoint == &locExitPoint)
    SYP_TangibleUI::ourOwnTargetServices = SYP_TangibleUI::OwnTargetServices();
  if (SYP_TangibleUI::ourBoxServices.myGetBoxUnit == &locBoxUnit)
    SYP_TangibleUI::ourBoxServices = SYP_TangibleUI::BoxServices();
  // The services that use the prop are gone, and the prop may not outlive the player, so the
  // pointer is dropped with them.
  ourPickedProp = nullptr;
}

// ---- The placing modes: the drop zone, the mega map and the support weapons
namespace
{
  // Without a game the answer is no, the same as for a single-player game.
  bool locZoneIsMultiplayer() { return ZAVP_Root::ourGame && !ZAVP_Root::ourGame->IsSinglePlayer(); }

  // The chosen drop zone becomes the starting position of the local player's
  // team and slot in the mission information and goes to the game (also
  // when it cannot be stored); a single-player game hears of the placement
  // as well.
  void locZoneSetDropZone(const float (&aPoint)[3])
  {
    // These locals hide the functions locPlayer and locMission's usual source for the rest of the
    // block: here the player is taken as the plain interface that the mission and the game work
    // with.
    SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer;
    SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
    const SYCO_PlayerInfo* locInfo = locPlayer ? locPlayer->GetPlayerInfo() : nullptr;
    const KC_Vector3f locPoint(aPoint[0], aPoint[1], aPoint[2]);
    // The message names what is lacking: the player when a mission is there, otherwise the
    // mission. The function goes on afterwards, so the game still hears of the zone.
    if (!locMission || !locInfo)
      KC_ERROR("The drop zone (%g, %g) is not stored: no %s", aPoint[0], aPoint[2], locMission ? "player" : "mission");
    else
    {
      // The mission numbers the sides as the client layer reads them back.
      int locTeam = SYP_ClientLayer::GetTeams() ? SYP_ClientLayer::GetTeams()->GetTeamIndex(locInfo->GetTeam()) : 0;
      // Team index 2 is stored as side 0, and the others keep their number. Without a team table
      // the side is 0 as well. Storing the raw index would put the position where it is not looked
      // for.
      if (locTeam == 2)
        locTeam = 0;
      locMission->SetStartingPosition(locTeam, locPlayer->GetSlot(), locPoint);
    }
    if (!ZAVP_Root::ourGame)
      return;
    ZAVP_Root::ourGame->SetDropZone(locPlayer, locPoint);
    if (ZAVP_Root::ourGame->IsSinglePlayer())
      ZAVP_Root::ourGame->PlayerEvent(locPlayer, SYP_UIHandler::DROPZONE_PLACED);
  }

  // The landing zone of the player's reinforcements goes to the game.
  void locZoneSetLandingZone(const float (&aPoint)[3])
  {
    if (ZAVP_Root::ourGame)
      ZAVP_Root::ourGame->SetLandingZone(ZAVP_Root::ourPlayer, KC_Vector3f(aPoint[0], aPoint[1], aPoint[2]));
  }

  // A set zone ends the map's drop-zone choice; a cancelled one keeps the map.
  void locZoneCloseMegaMapDropZoneMode(bool aDropZoneSetFlag)
  {
    ZAVP_MegaMap* locMap = SYP_PlayerMegaMap::Get();
    // The mode is tested first, so a map that is open for another reason is not closed by a zone
    // set elsewhere. The second argument is the opposite of the first, so exactly one of the two
    // is true.
    if (locMap && locMap->IsDropZoneMode())
      locMap->CloseDropZoneMode(aDropZoneSetFlag, !aDropZoneSetFlag);
  }


  // A weapon whose target area is not square is aimed: a first point, then
  // the direction. One that snaps to bridges takes a destroyed bridge as its
  // object.
  bool locZoneGetSupportWeapon(int anId, SYP_SupportWeaponTraits& anOut)
  {
    const SYCO_SupportThing* locThing = SYP_Player::FindSupportThing(anId);
    if (!locThing)
      return false;
    // Reset first, so that traits of the weapon asked for before do not remain. On an unknown id
    // the record is not touched.
    anOut = SYP_SupportWeaponTraits();
    anOut.myTwoPointFlag = locThing->myRectangularAreaFlag;
    anOut.myObjectTargetFlag = locThing->myMarker.mySnapToBridges;
    anOut.mySnapToUnitsFlag = locThing->myMarker.mySnapToUnits;
    anOut.mySnapToBuildingsFlag = locThing->myMarker.mySnapToBuildings;
    return true;
  }

  // The placement's two points go to the HUD controller, which asks the game
  // to use the weapon.
  void locZoneFireSupportWeapon(const float (&aFirst)[3], const float (&aSecond)[3])
  {
    if (!ZAVP_Root::ourUIHandler)
      return;
    // The layout is the one that FireSupportWeapon reads: three values of the first point, then
    // three of the second.
    const float locValues[6] = {aFirst[0], aFirst[1], aFirst[2], aSecond[0], aSecond[1], aSecond[2]};
    ZAVP_Root::ourUIHandler->FireSupportWeapon(locValues);
  }

  void locZoneDeactivatePage(const char* aName)
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->DeactivateGuiByName(aName);
  }

  bool locZonePickedDestroyedBridge(float (&aPositionOut)[3])
  {
    // The cast gives null both for a prop of another kind and when no prop was picked, so one test
    // covers both.
    const ZAVP_Bridge* locBridge = dynamic_cast<const ZAVP_Bridge*>(ourPickedProp);
    if (!locBridge || locBridge->GetBridgeState() != ZAVP_Prop::STATE_DESTROYED || !locBridge->GetPosition())
      return false;
    // Shown pulsing, as an ability's target.
    if (SY3D_Rep* locModel = locBridge->GetVisual())
      locModel->SetAlphaPulse(true, 0.4f, 0.01f, 0.1f);
    const KC_Vector3f& p = *locBridge->GetPosition();
    aPositionOut[0] = p.x;
    aPositionOut[1] = p.y;
    aPositionOut[2] = p.z;
    return true;
  }

  bool locZoneBuildingPosition(uint32_t anId, float (&aPositionOut)[3])
  {
    const SYP_Building* b = locFindBuilding(anId);
    // The position is a pointer that may be null, so a building can be found and still give false.
    if (!b || !b->GetPosition())
      return false;
    aPositionOut[0] = b->GetPosition()->x;
    aPositionOut[1] = b->GetPosition()->y;
    aPositionOut[2] = b->GetPosition()->z;
    return true;
  }

  // The ground's deployment display: the palette as its tile colours 1 to 9
  // and the intensity as its fade, at once; hidden at fade 0. (The ground has
  // no highlighted cell of its own.)
  void locZoneShowDeploymentMask(bool aShownFlag, float anIntensity, const uint32_t* aPalette, const float*)
  {
    Map* m = Map::ourInstance;
    if (!m)
      return;
    // Palette entry 0 becomes tile colour 1, so tile colour 0 is not set from here. Without a
    // palette the colours set before stay, and only the fade changes.
    if (aPalette)
      for (int i = 0; i < SYP_DropZoneStep::PALETTE_SIZE; ++i)
        m->SetTileColor(i + 1, aPalette[i]);
    m->SetDeploymentFade(aShownFlag ? anIntensity : 0.0f, true);
  }

  // Sets an entry only while it is empty. Both parameters share the type T, so a function whose
  // signature differs from the entry's does not compile.
  template <typename T> void locFillEntry(T& anEntry, T aValue)
  {
    if (!anEntry)
      anEntry = aValue;
  }
  // The counterpart of locFillEntry: clears an entry only while it still holds the function from
  // here, so one replaced in the meantime stays.
  template <typename T> void locEmptyEntry(T& anEntry, T aValue)
  {
    if (anEntry == aValue)
      anEntry = nullptr;
  }
}

void SYP_PlayerTangibleUI::FillZoneServices()
{
  // Each entry is decided on its own, unlike FillServices, where one entry stands for all. A test
  // can therefore set a single zone service and still get the others from here.
  SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  locFillEntry(z.myIsMultiplayer, &locZoneIsMultiplayer);
  locFillEntry(z.mySetDropZone, &locZoneSetDropZone);
  locFillEntry(z.mySetLandingZone, &locZoneSetLandingZone);
  locFillEntry(z.myCloseMegaMapDropZoneMode, &locZoneCloseMegaMapDropZoneMode);
  locFillEntry(z.myGetSupportWeapon, &locZoneGetSupportWeapon);
  locFillEntry(z.myFireSupportWeapon, &locZoneFireSupportWeapon);
  locFillEntry(z.myDeactivatePage, &locZoneDeactivatePage);
  locFillEntry(z.myGetPickedDestroyedBridge, &locZonePickedDestroyedBridge);
  locFillEntry(z.myGetBuildingPosition, &locZoneBuildingPosition);
  locFillEntry(z.myShowDeploymentMask, &locZoneShowDeploymentMask);
}

void SYP_PlayerTangibleUI::EmptyZoneServices()
{
  // Pairs each entry with the function that FillZoneServices gave it. A wrong pairing of the same
  // signature would compile and leave the entry set, so the two lists have to be kept alike.
  SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  locEmptyEntry(z.myIsMultiplayer, &locZoneIsMultiplayer);
  locEmptyEntry(z.mySetDropZone, &locZoneSetDropZone);
  locEmptyEntry(z.mySetLandingZone, &locZoneSetLandingZone);
  locEmptyEntry(z.myCloseMegaMapDropZoneMode, &locZoneCloseMegaMapDropZoneMode);
  locEmptyEntry(z.myGetSupportWeapon, &locZoneGetSupportWeapon);
  locEmptyEntry(z.myFireSupportWeapon, &locZoneFireSupportWeapon);
  locEmptyEntry(z.myDeactivatePage, &locZoneDeactivatePage);
  locEmptyEntry(z.myGetPickedDestroyedBridge, &locZonePickedDestroyedBridge);
  locEmptyEntry(z.myGetBuildingPosition, &locZoneBuildingPosition);
  locEmptyEntry(z.myShowDeploymentMask, &locZoneShowDeploymentMask);
}

// ---- The special-ability modes
namespace
{
  // The ability the mode aims this frame (the first selected squad's of the
  // current type that has one at the index).
  ZAVP_AbstractAbility* ourAbility = nullptr;

  bool locAbilityGet(int anIndex, SYP_AbilityTraits& anOut)
  {
    // Cleared first, so a call that finds nothing also disarms the functions below: range and
    // ground tests answer no and the markers draw nothing. They have to follow a call of this one
    // and do not look the ability up again.
    ourAbility = nullptr;
    const SYP_UnitSelection* s = locSelection();
    if (!s)
      return false;
    const SYP_UnitSelection::Selection& locSelected = s->GetSelection();
    // Stops at the first squad that has the ability. Squads of a type other than the current one
    // are passed over, and so are those whose leader has no ability at that index, so a later
    // squad can still supply it.
    for (int i = 0; i < locSelected.Count() && !ourAbility; ++i)
    {
      const SYP_PredefinedSquad* q = locSelected.GetSquad(i);
      const SYP_Unit* u = q && q->GetUnitType() == s->GetCurrentType() ? q->GetLeader() : nullptr;
      const ZAVP_SpecialAbility* p = u ? u->GetSpecialAbilityParasite() : nullptr;
      ourAbility = p ? p->GetAbility(anIndex) : nullptr;
    }
    if (!ourAbility)
      return false;
    const ZAVP_AbstractAbility& a = *ourAbility;
    // Written only once an ability is found; on false the caller's record stays as it was.
    anOut = SYP_AbilityTraits();
    anOut.myId = a.GetId();
    anOut.myIndex = anIndex;
    anOut.myTargetsGroundFlag = a.myCanTargetAreaFlag;
    anOut.myTargetsBuildingsFlag = a.myCanTargetBuildingFlag;
    anOut.myRules.myTargetsUnitsFlag = a.myCanTargetUnitFlag;
    anOut.myRules.myInfantryFlag = a.myCanTargetInfantryUnitFlag;
    anOut.myRules.myGroundFlag = a.myCanTargetArmorUnitFlag;
    anOut.myRules.myAirFlag = a.myCanTargetCopterUnitFlag;
    anOut.myRules.myHeavyArmorFlag = a.myCanTargetHeavyArmorFlag;
    anOut.myRules.myMayTargetLocalTeamFlag = a.myCanTargetFriendlyFlag;
    anOut.myRules.myMayTargetEnemiesFlag = a.myCanTargetEnemyFlag;
    anOut.myHighlightTargetFlag = a.myHighlightTargetFlag;
    anOut.myHighlightUnitsFlag = a.myHighlightUnitFlag;
    anOut.myHighlightBuildingsFlag = a.myHighlightBuildingFlag;
    anOut.myRadius = a.myRadius;
    anOut.myCursorShape = a.GetCursorKind();
    // Turned round: the ability says whether it needs a target, the trait whether it does without.
    anOut.myNeedsNoTargetFlag = !a.NeedsTarget();
    anOut.myUsableFromAfarFlag = a.CanMoveIntoRange();
    anOut.myMayTargetUnownedFlag = a.CanTargetNeutral();
    return true;
  }
  // The index is not used here or in the next function, since both speak about the ability that
  // locAbilityGet found last.
  bool locAbilityInRange(int, const float (&aPoint)[3]) { return ourAbility && ourAbility->IsInRange(locVector(aPoint)); }
  bool locAbilityValidGround(int, const float (&aPoint)[3])
  {
    return ourAbility && ourAbility->CanTargetPosition(locVector(aPoint));
  }
  bool locAbilityBuilding(uint32_t anId, float (&aPosition)[3], bool& anOwnedFlag, bool& aLocalTeamFlag)
  {
    const SYP_Building* b = locFindBuilding(anId);
    const SYP_Player* p = locPlayer();
    // The player's record is required, because the team flag cannot be answered without it; the
    // position alone is not given out then.
    if (!b || !b->GetPosition() || !p || !p->GetPlayerInfo())
      return false;
    aPosition[0] = b->GetPosition()->x;
    aPosition[1] = b->GetPosition()->y;
    aPosition[2] = b->GetPosition()->z;
    anOwnedFlag = b->GetTeam() != 0;
    aLocalTeamFlag = b->GetTeam() == p->GetPlayerInfo()->GetTeam();
    return true;
  }
  bool locAbilityPickedProp(float (&aPosition)[3])
  {
    // Works on the prop that locPickProp kept and casts no ray, so it is only as recent as that
    // pick.
    if (!ourPickedProp || !ourPickedProp->GetPosition())
      return false;
    aPosition[0] = ourPickedProp->GetPosition()->x;
    aPosition[1] = ourPickedProp->GetPosition()->y;
    aPosition[2] = ourPickedProp->GetPosition()->z;
    return true;
  }
  // The area models face along +z.
  void locAbilityMarker(int, bool aPositiveFlag, const float (&aPoint)[3])
  {
    if (!ourAbility)
      return;
    // Two different models: the ability's own when the place is good, its negative one when it is
    // not.
    if (aPositiveFlag)
      ourAbility->ShowGuiKrb(locVector(aPoint), KC_Vector3f(0.0f, 0.0f, 1.0f));
    else
      ourAbility->ShowNegativeGuiKrb(locVector(aPoint), KC_Vector3f(0.0f, 0.0f, 1.0f));
  }
  // The target pulses: at least 0.4 alpha, frequency 0.01, for 0.1 s.
  void locAbilityHighlight(int aKind, uint32_t anId)
  {
    SYP_Player* p = locPlayer();
    SY3D_Rep* locModel = nullptr;
    // Kind 0 is a unit and kind 1 a building, each found by the id; any other kind means the
    // picked prop, for which the id is not used. Whatever has no model is passed over in silence.
    if (aKind == 0)
    {
      const SYP_Unit* u = p ? p->GetUnits().GetUnit(int(anId)) : nullptr;
      locModel = u && u->GetVisualRep() ? u->GetVisualRep()->GetModel() : nullptr;
    }
    else if (aKind == 1)
    {
      const SYP_Building* b = locFindBuilding(anId);
      locModel = b ? b->GetModel() : nullptr;
    }
    else if (ourPickedProp)
      locModel = ourPickedProp->GetVisual();
    if (locModel)
      locModel->SetAlphaPulse(true, 0.4f, 0.01f, 0.1f);
  }
  void locAbilityUse(uint32_t anId, int)
  {
    if (SYP_UnitSelection* s = locSelection())
      s->UseAbility(anId, false);
  }
  // A targeted use goes to the one best squad of the current type.
  void locAbilityUseOnUnit(uint32_t anId, int aUnit)
  {
    SYP_Player* p = locPlayer();
    SYP_UnitSelection* s = locSelection();
    const SYP_Unit* u = p ? p->GetUnits().GetUnit(aUnit) : nullptr;
    // The unit is looked up again by its id, so one that has gone since the pick gets no order.
    if (s && u)
      s->UseAbilityOnUnit(anId, *u, true, false);
  }
  void locAbilityUseOnBuilding(uint32_t anId, uint32_t aBuilding)
  {
    SYP_UnitSelection* s = locSelection();
    const SYP_Building* b = locFindBuilding(aBuilding);
    if (s && b)
      s->UseAbilityOnBuilding(anId, *b, true, false);
  }
  void locAbilityUseOnProp(uint32_t anId)
  {
    SYP_UnitSelection* s = locSelection();
    // The order goes to the prop kept by locPickProp. When a later pick has found nothing, the
    // pointer is null and no order is given.
    if (s && ourPickedProp)
      s->UseAbilityOnProp(anId, *ourPickedProp, true, false);
  }
  // The ability's own ray picks, along the ray through the tangible UI's
  // cursor: the unit container's with the ability's type filter (every
  // side's units; the ability's team rules follow), and the building table's.
  int locAbilityPickContainerUnit(int aTypeFilter)
  {
    const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
    if (!t)
      return -1;
    float x = 0.0f, y = 0.0f;
    // The UI's cursor is read instead of being passed in, so this pick and the UI's own use the
    // same screen point.
    t->GetMousePosition(x, y);
    return locPickUnit(x, y, true, aTypeFilter, false);
  }
  bool locAbilityPickBuilding(uint32_t& anId)
  {
    const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
    if (!t)
      return false;
    float x = 0.0f, y = 0.0f, locDistance = 0.0f, locHealth = 0.0f;
    bool locOwnTeam = false;
    t->GetMousePosition(x, y);
    // Reuses the general pick and drops the distance, the health and the team; the ability's own
    // rules judge the building through locAbilityBuilding.
    return locPickBuilding(x, y, anId, locDistance, locHealth, locOwnTeam);
  }
  void locAbilityUseAtPosition(uint32_t anId, const float (&aPoint)[3])
  {
    // The use is given the same +z direction as the marker, so the effect lies the way the area
    // was shown.
    if (SYP_UnitSelection* s = locSelection())
      s->UseAbilityAtPosition(anId, locVector(aPoint), KC_Vector3f(0.0f, 0.0f, 1.0f), true, false);
  }
}

void SYP_PlayerTangibleUI::FillAbilityServices()
{
  SYP_TangibleUI::AbilityServices& a = SYP_TangibleUI::ourAbilityServices;
  // As with the main table, one entry stands for all: a set myGetAbility keeps the whole table as
  // it is.
  if (a.myGetAbility)
    return;
  a.myGetAbility = &locAbilityGet;
  a.myIsInRange = &locAbilityInRange;
  a.myIsValidGround = &locAbilityValidGround;
  a.myGetBuilding = &locAbilityBuilding;
  a.myGetPickedProp = &locAbilityPickedProp;
  a.myPickContainerUnit = &locAbilityPickContainerUnit;
  a.myPickBuilding = &locAbilityPickBuilding;
  a.myShowMarker = &locAbilityMarker;
  a.myHighlightTarget = &locAbilityHighlight;
  a.myUse = &locAbilityUse;
  a.myUseOnUnit = &locAbilityUseOnUnit;
  a.myUseOnBuilding = &locAbilityUseOnBuilding;
  a.myUseOnProp = &locAbilityUseOnProp;
  a.myUseAtPosition = &locAbilityUseAtPosition;
}

void SYP_PlayerTangibleUI::EmptyAbilityServices()
{
  if (SYP_TangibleUI::ourAbilityServices.myGetAbility == &locAbilityGet)
    SYP_TangibleUI::ourAbilityServices = SYP_TangibleUI::AbilityServices();
  // Dropped even when the table belongs to someone else, since the ability belongs to a unit that
  // may go.
  ourAbility = nullptr;
}

bool SYP_PlayerTangibleUI::FindBridgeLayer(SYP_TangibleUI::BridgeLayerTraits& anOut)
{
  SYP_UnitSelection* s = locSelection();
  // Squads are not walked here; the selection names its first bridge layer. A null unit is
  // allowed, as BridgeLayerTraitsOf tests for it and answers false.
  return BridgeLayerTraitsOf(s ? s->GetSelection().GetFirstBridgeLayer() : nullptr, anOut);
}

bool SYP_PlayerTangibleUI::BridgeLayerTraitsOf(SYP_Unit* u, SYP_TangibleUI::BridgeLayerTraits& anOut)
{
  SYP_BridgeLayer* l = u ? u->GetBridgeLayer() : nullptr;
  // Tested before anything is written, so on false the caller's record is unchanged. This also
  // covers a null unit.
  if (!l)
    return false;
  anOut.myLength = l->GetBridgeLength();
  anOut.myMaxSlope = l->GetMaxAngle();
  // The unit drives to the near end itself.
  anOut.myApproachDistance = 0.0f;
  anOut.myUnitPosition = *u->GetPosition();
  const float h = u->GetHeading();
  // The heading is in radians and 0 points along +z: a heading of 0 gives (0, 0, 1), a quarter
  // turn (1, 0, 0). The direction stays level whatever the ground is like.
  anOut.myDirection = KC_Vector3f(std::sin(h), 0.0f, std::cos(h));
  // A plain pointer into the unit, not a copy, so it is valid no longer than the unit's bridge
  // layer.
  anOut.myLayer = l;
  return true;
}

void SYP_PlayerTangibleUI::InstallBridgeLayerSource(SYP_TangibleUI* aUI)
{
  if (aUI)
    aUI->SetBridgeLayerSource(&SYP_PlayerTangibleUI::FindBridgeLayer);
}

// ---- Direct fire
namespace
{
  SYP_Unit* locDirectFireUnit(int anIndex)
  {
    SYP_Player* p = locPlayer();
    // Checks both ends of the range before the container is asked, so a UI value that stands for
    // no unit may be passed in as long as it lies outside the slots.
    return p && anIndex >= 0 && anIndex < SYP_UnitContainer::MAX_UNITS ? p->GetUnits().GetUnit(anIndex) : nullptr;
  }

  SYP_DirectControlCamera* locCurrentDirectCamera()
  {
    SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
    SYP_CameraManager* m = h ? h->GetCameraManager() : nullptr;
    SYP_ZavCamera* c = m && m->HasCurrentCamera() ? m->GetCurrentCamera() : nullptr;
    // Null while another kind of camera is current. The aim points and the target's health below
    // are therefore dropped without an error when the view has already changed.
    return dynamic_cast<SYP_DirectControlCamera*>(c);
  }

  // The hooks that direct fire calls on the game. The class keeps no state: each method looks up
  // the player, the HUD, the game or the camera again and does nothing, or answers no, when it is
  // missing. What is under direct fire is known to the in-world UI, which this asks when it needs
  // to.
  class PlayerDirectFire : public SYP_TangibleUI::DirectFireHooks
  {
  public:
    // The fades are drawn in the layer above the world, as the scripts' are.
    void FadeIn(float aDuration, uint32_t aColour, int aFadeEntry) override
    {
      if (SY3D_Render* r = SY3D_Render::GetInstance())
        r->FadeIn(aColour, aDuration, 1, aFadeEntry);
    }
    void FadeOut(float aDuration, int aFadeEntry) override
    {
      if (SY3D_Render* r = SY3D_Render::GetInstance())
        r->FadeOut(aDuration, aFadeEntry);
    }

    // One squad of one armed unit on the local team, for a player who is not
    // an observer, and the unit held by the mission's neutral script record.
    bool CanTakeDirectFire() override
    {
      SYP_Player* p = locPlayer();
      const SYP_UnitSelection* s = p ? p->GetUnitSelection() : nullptr;
      if (!s || s->GetSelection().Count() != 1)
        return false;
      const SYP_PredefinedSquad* q = s->GetSelection().GetSquad(0);
      // The squad must consist of one unit. With two or more there would be no telling which one
      // the player steers, so u stays null and the answer is no.
      const SYP_Unit* u = q && q->Count() == 1 ? q->GetUnit(0) : nullptr;
      if (!u || !u->GetShooter())
        return false;
      const SYCO_PlayerInfo* locOwner = u->GetOwnerRecord();
      const SYCO_PlayerInfo* locOwn = p->GetPlayerInfo();
      const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
      // The owner record must be a script player's and the unit on the local team, so a unit that
      // a player owns does not qualify. The mission is tested here because the last line reads it.
      if (!locOwner || locOwner->myPlayerType != SYCO_PlayerInfo::PLAYER_SCRIPT || !locOwn ||
          u->GetTeam() != locOwn->GetTeam() || locOwn->myObserverFlag || !locMission)
        return false;
      // Compared by pointer: being some script player's unit is not enough, the owner has to be
      // the very record in the mission's observer slot.
      return locOwner == locMission->GetPlayerInfo(SYCO_MissionInfo::OBSERVER_SLOT);
    }

    void SetGameDirectFire(bool anOnFlag) override
    {
      const SYP_TangibleUI* t = UI();
      // The unit comes from the UI and not from the caller. Direct fire therefore has to be
      // switched off in the game while the UI still knows its unit; after that the call does
      // nothing.
      if (ZAVP_Root::ourGame && t && t->GetDirectFireUnit() != SYP_TangibleUI::NO_UNIT)
        ZAVP_Root::ourGame->SetDirectFireMode(ZAVP_Root::ourPlayer, (uint16_t)t->GetDirectFireUnit(), anOnFlag);
    }

    void RestoreLastCamera() override
    {
      if (ZAVP_Root::ourUIHandler)
        ZAVP_Root::ourUIHandler->RestoreLastCamera();
    }
    bool IsDirectControlCameraCurrent() override { return locCurrentDirectCamera() != nullptr; }

    bool UnitExists(int aUnit) override { return locDirectFireUnit(aUnit) != nullptr; }
    bool IsLocalPlayerSlot(int aSlot) override
    {
      return ZAVP_Root::ourPlayer && aSlot == (int)ZAVP_Root::ourPlayer->GetSlot();
    }
    int GetFirstSelectedUnit() override
    {
      const SYP_UnitSelection* s = locAnySelection();
      const SYP_PredefinedSquad* q = s && s->GetSelection().Count() > 0 ? s->GetSelection().GetSquad(0) : nullptr;
      // Takes the squad's first unit and not its leader, as locFirstSelectedLeader does, and
      // answers NO_UNIT instead of -1.
      const SYP_Unit* u = q && q->Count() > 0 ? q->GetUnit(0) : nullptr;
      return u ? (int)u->GetUnitId() : SYP_TangibleUI::NO_UNIT;
    }
    void DeactivatePage(const char* aName) override
    {
      if (ZAVP_Root::ourUIHandler)
        ZAVP_Root::ourUIHandler->DeactivateGuiByName(aName);
    }
    void ClearCurrentGroup() override
    {
      if (ZAVP_Root::ourUIHandler)
        ZAVP_Root::ourUIHandler->ClearCurrentGroup();
    }
    void SetDirectControlCamera(int aUnit) override
    {
      if (ZAVP_Root::ourUIHandler)
        ZAVP_Root::ourUIHandler->SetDirectControlCamera(aUnit);
    }
    void MarkDirectFireUnit(int aUnit, bool anOnFlag) override
    {
      if (SYP_Unit* u = locDirectFireUnit(aUnit))
        u->SetDirectControl(anOnFlag);
    }
    void ResetUnitAim(int aUnit) override
    {
      SYP_Unit* u = locDirectFireUnit(aUnit);
      // Tells the shooter that its target is lost. Units without a weapon are passed over.
      if (u && u->GetShooter())
        u->GetShooter()->OnTargetLost();
    }
    void SelectSquadOfUnit(int aUnit) override
    {
      SYP_Player* p = locPlayer();
      SYP_UnitSelection* s = locAnySelection();
      const SYP_Unit* u = locDirectFireUnit(aUnit);
      if (!s || !u)
        return;
      // Cleared before the squad is looked up, so a unit without a squad leaves an empty selection
      // behind. A unit that does not exist changes nothing, as the function has returned by then.
      s->GetSelection().Clear();
      if (SYP_PredefinedSquad* q = u->GetSquadId() > 0 ? p->GetSquads().FindSquad(u->GetSquadId()) : nullptr)
        s->GetSelection().Add(q, true);
    }
    void TellSelectionObservers() override { locTellSelectionObservers(); }
    bool IsUnitInDirectFire(int aUnit) override
    {
      const SYP_Unit* u = locDirectFireUnit(aUnit);
      return u && u->GetDirectControlFlag();
    }
    const void* GetUnitObject(int aUnit) override
    {
      // Turned into the game-object base before it becomes an untyped pointer. The base may lie at
      // another address than the unit, and once the type is gone the two could no longer be
      // matched; whoever compares this pointer has to use the same base.
      const ZAVP_GameObject* locObject = locDirectFireUnit(aUnit);
      return locObject;
    }
    // The camera's ray through the in-world UI's cursor.
    bool GetCursorRay(KC_Vector3f& anOrigin, KC_Vector3f& aDirection) override
    {
      const SYP_TangibleUI* t = UI();
      if (!t)
        return false;
      // The cursor is read at the moment of the call, so the ray follows it without being told of
      // its moves.
      float x = 0.0f, y = 0.0f;
      t->GetMousePosition(x, y);
      return locCameraRay(x, y, anOrigin, aDirection);
    }
    bool GetWeaponRay(int aUnit, KC_Vector3f& aPosition, KC_Vector3f& aDirection) override
    {
      const SYP_Unit* u = locDirectFireUnit(aUnit);
      if (!u || !u->GetShooter())
        return false;
      // The position is where the shot leaves and the direction is where the weapon points now,
      // which can lag behind the player's aim; ShowAimPoints shows both.
      aPosition = u->GetFirePosition();
      aDirection = u->GetShooterVector();
      return true;
    }
    void SetFireTrigger(int aUnit, bool aPressedFlag) override
    {
      if (ZAVP_Root::ourGame)
        ZAVP_Root::ourGame->SetFireTrigger(ZAVP_Root::ourPlayer, (uint16_t)aUnit, aPressedFlag);
    }
    void SetAimDirection(int aUnit, const KC_Vector3f& anAimPoint) override
    {
      // Despite the method's name the third argument is a point in the world, and it is handed to
      // the game as it comes.
      if (ZAVP_Root::ourGame)
        ZAVP_Root::ourGame->SetAimDirection(ZAVP_Root::ourPlayer, (uint16_t)aUnit, anAimPoint);
    }
    // The camera marks where the weapon points, seen from the camera's aim.
    void ShowAimPoints(const KC_Vector3f& aCameraAim, const KC_Vector3f& aWeaponAim) override
    {
      if (SYP_DirectControlCamera* c = locCurrentDirectCamera())
        c->SetAimPoints(aCameraAim, aWeaponAim);
    }
    bool GetUnitHealth(int aUnit, float& aHealth, float& aMaximum, bool& aVisibleFlag) override
    {
      const SYP_Unit* u = locDirectFireUnit(aUnit);
      if (!u)
        return false;
      aHealth = float(u->GetHealth());
      // 0 for a unit without a type, so a caller that wants a fraction has to test it before
      // dividing.
      aMaximum = u->GetUnitType() ? float(u->GetUnitType()->GetHealth()) : 0.0f;
      aVisibleFlag = u->IsVisible();
      return true;
    }
    bool GetBuildingHealth(const void* aBuilding, float& aHealth, float& aMaximum) override
    {
      // The pointer comes without a type, so it must have been made from an SYP_Building pointer
      // and nothing else; one made from a base class could have another address.
      const SYP_Building* b = static_cast<const SYP_Building*>(aBuilding);
      if (!b)
        return false;
      aHealth = float(b->GetHealth());
      aMaximum = float(b->GetMaxHealth());
      return true;
    }
    void ClearTargetHealth() override
    {
      if (SYP_DirectControlCamera* c = locCurrentDirectCamera())
        c->ClearTargetHealth();
    }
    void SetTargetHealth(float aFraction) override
    {
      if (SYP_DirectControlCamera* c = locCurrentDirectCamera())
        c->SetTargetHealth(aFraction);
    }

    // The in-world UI the hooks serve: the HUD's, the one there is.
    static const SYP_TangibleUI* UI() { return SYP_TangibleUI::GetInstance(); }
  };

  // One object for every UI is enough, since the class has no data. It lives as long as the
  // program, so a UI may keep its address without owning it.
  PlayerDirectFire ourDirectFire;
}

SYP_TangibleUI::DirectFireHooks& SYP_PlayerTangibleUI::GetDirectFireHooks() { return ourDirectFire; }

void SYP_PlayerTangibleUI::InstallDirectFireHooks(SYP_TangibleUI* aUI)
{
  // Passes an address and no ownership, so the UI must not delete the hooks.
  if (aUI)
    aUI->SetDirectFireHooks(&ourDirectFire);
}
