/*
 * Feeds the unit icons over the world, the unit bar and the building markers with the player's
 * data. Each of these drawers calls back through static service slots, which FillServices sets and
 * EmptyServices clears. At a call the collectors walk the player's units and copy what is to be
 * drawn into views or cards; clicks and hovers come back through small functions that pass them to
 * the game, the HUD, the requests or the minimap. The bar and the icons share one array of
 * highlight bytes, through which a raised card marks its unit in the world.
 */
#include "syp_playericons.h"

#include "kc_rect.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "sy3d_projection.h"
#include "sy3d_world.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_building.h"
#include "syp_clientlayer.h"
#include "syp_combatguihandler.h"
#include "syp_container.h"
#include "syp_cursor.h"
#include "syp_multipleshooter.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "syp_predefinedsquad.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitbar.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "syp_unitworldicons.h"
#include "syco_igame.h"
#include "zavo_request.h"
#include "zavp_visualconfig.h"
#include "zavp_minimaphandler.h"
#include "zavp_request.h"
#include "zavp_root.h"

#include <cmath>
#include <cstring>

// locCollectIcons hands out the address of a rectangle's x0 as the start of four floats, so
// padding or another member in KC_Rect would make its readers take wrong values.
static_assert(sizeof(KC_Rect) == 4 * sizeof(float), "a unit's icon rectangle is four floats");

namespace
{
  SYP_Player* locPlayer() { return static_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }
  bool locReplayFlag = false;

  // The one-frame highlight bytes of the units by index: the bar sets them
  // for the units of its raised cards, the icons' walk reads and clears them.
  uint8_t locFrameHighlights[SYP_UnitContainer::MAX_UNITS] = {};

  // A unit without a type counts as not infantry, so callers need no test of their own.
  bool locIsInfantry(const SYP_Unit& u)
  {
    return u.GetUnitType() && u.GetUnitType()->GetType() == SYCO_UnitType::TYPE_INFANTRY;
  }

  // A transport that carries units; for a loaded infantry squad, one that
  // carries its whole squad.
  bool locIsTransporting(const SYP_Unit& u)
  {
    const SYP_Container* c = u.GetContainer();
    if (!c || !c->GetOccupants().Count())
      return false;
    const SYP_Unit* locFirst = c->GetOccupants()[0];
    // The first occupant decides for the whole load. If it is infantry, the transport counts once
    // the whole squad is inside, so a squad still boarding gives false; an empty first entry or
    // another kind of unit counts at once.
    return !locFirst || !locIsInfantry(*locFirst) || c->IsSquadAllInside(*locFirst);
  }

  // Ranks are held to 0 to 4: a level of -1 gives 0 and a level of 7 gives 4.
  int locClampRank(int aLevel) { return aLevel < 0 ? 0 : aLevel > 4 ? 4 : aLevel; }

  // ---- The icons -----------------------------------------------------------------------------

  bool locProjectIcon(const KC_Vector3f& aPoint, float (&aScreenOut)[2], float& aDistanceOut)
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    if (!locWorld || !locWorld->GetView())
      return false;
    const SY3D_Projection locProjection(*locWorld->GetView());
    float locDepth = 0.0f;
    // Zero is the projection's code for a usable screen point; with another code the icon is
    // dropped and aDistanceOut stays unwritten.
    if (locProjection.WorldToScreen(aPoint, aScreenOut, locDepth) != 0)
      return false;
    KC_Vector3f locCamera(0.0f, 0.0f, 0.0f);
    if (SYP_UIHandler::ourServices.myCameraPosition)
      locCamera = SYP_UIHandler::ourServices.myCameraPosition();
    const KC_Vector3f d = aPoint - locCamera;
    // The straight distance from the camera is returned, not the projection's depth: an offset of
    // (3, 4, 12) gives 13. The building markers pass this same value on to GetScale.
    aDistanceOut = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return true;
  }

  bool locCollectIcons(SYP_UnitWorldIcons::Frame& f)
  {
    SYP_Player* p = locPlayer();
    SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
    // On false the frame has not been touched, which covers a missing player, a missing HUD and a
    // HUD whose drawing is switched off.
    if (!p || !locHud || !locHud->GetHudDrawingFlag())
      return false;
    const SYCO_PlayerInfo* locLocal = p->GetPlayerInfo();
    const int locTeam = locLocal ? locLocal->GetTeam() : 0;
    SYP_UnitSelection* locSelection = p->GetUnitSelection();
    SYP_Cursor* c = p->GetCursor();
    // The font is fetched anew at each collection, so the icons follow the HUD that is current.
    SYP_UnitWorldIcons::ourServices.myFont = locHud->GetHudFont();
    f.myNow = KI_Time::ourCurrentTime;
    // Without a cursor the position is -1, outside the screen's range of 0 to 1, so that it lies
    // on no icon.
    f.myCursorX = c ? c->GetX() : -1.0f;
    f.myCursorY = c ? c->GetY() : -1.0f;
    f.myLeftPressFlag = c && c->WasButtonPressed(0);
    f.myReplayFlag = locReplayFlag;
    f.myShowAllHealthMarkers = locHud->IsShowingAllHealthMarkers();
    // The drop-zone slot the HUD shows the info of, and the mission's player
    // records by slot for the units' owner slots.
    f.myDropZoneInfoSlot = locHud->GetDropZoneInfoSlot();
    // The slots stay null without a mission, and the units then keep their unset owner slot.
    const SYCO_PlayerInfo* locSlots[SYCO_MissionInfo::NUM_SLOTS] = {};
    if (SYCO_MissionInfo* m = ZAVP_Root::ourMission)
      for (int s = 0; s < SYCO_MissionInfo::NUM_SLOTS; ++s)
        locSlots[s] = m->GetPlayerInfo(uint8_t(s));
    // The units the in-world interface finds under the cursor.
    const SYP_TangibleUI* locTangible = locHud->GetTangibleUI();
    const auto* locHover = locTangible ? &locTangible->GetHoverUnits() : nullptr;
    SYP_UnitContainer& locUnits = p->GetUnits();
    // Frame index of each unit index (-1 none), for the requests.
    int locIndexOf[SYP_UnitContainer::MAX_UNITS];
    for (int id = 0; id < SYP_UnitContainer::MAX_UNITS; ++id)
    {
      // Set before the tests below, so that a skipped unit stays at -1 and the requests for it are
      // dropped.
      locIndexOf[id] = -1;
      SYP_Unit* u = locUnits.GetUnit(id);
      if (!u || !u->GetUnitType() || !u->GetVisualRep())
        continue;
      const SYCO_UnitType* t = u->GetUnitType();
      SYP_UnitWorldIcons::UnitView v;
      v.myUnit = u;
      v.myVisibleFlag = u->IsVisible();
      v.myDrawableFlag = u->IsActive();
      if (locIsInfantry(*u))
      {
        const SYP_PredefinedSquad* s = SYP_UnitContainer::GetSquad(u->GetSquadId());
        v.mySquad = s ? u->GetSquadId() : -1;
        // A squad id that the container does not know is turned into -1, and the unit is then no
        // leader either.
        v.mySquadLeaderFlag = s && s->GetLeader() == u;
      }
      const SYP_Unit* locVehicle = u->GetTransport();
      // A carried unit is placed at its vehicle, so its icon moves with the transport.
      v.myPosition = locVehicle ? locVehicle->GetPositionCopy() : u->GetPositionCopy();
      // Ownership is decided by comparing record addresses; without a local record no unit is own.
      v.myOwnFlag = locLocal && u->GetOwnerRecord() == locLocal;
      // The search ends at the first match, because the slot is then no longer negative. The null
      // test on the owner matters: an ownerless unit would otherwise match the first empty slot.
      for (int s = 0; s < SYCO_MissionInfo::NUM_SLOTS && u->GetOwnerRecord() && v.myOwnerSlot < 0; ++s)
        if (locSlots[s] == u->GetOwnerRecord())
          v.myOwnerSlot = s;
      v.myLocalTeamFlag = u->GetTeam() == locTeam;
      v.mySelectedFlag = locSelection && locSelection->GetSelection().ContainsUnit(*u);
      v.myUnderCursorFlag = locHover && locHover->Contains(uint16_t(id));
      v.myGarrisonedFlag = false;
      // A pointer is passed, not the value, so that the reader can clear the byte. The array is
      // static and therefore outlives the frame.
      v.myFrameHighlight = &locFrameHighlights[id];
      v.myCombinedType = t->GetCombinedType();
      v.myColour = u->GetColour(2);
      v.myHealth = float(u->GetHealth());
      v.myMaxHealth = float(t->GetHealth());
      v.myBlinkPulse = u->GetDamageBlink();
      v.myHoldFireFlag = v.myOwnFlag && u->GetFireBehaviour() == 2;
      v.myRank = locClampRank(u->GetExperienceLevel());
      v.myTransportingFlag = locIsTransporting(*u);
      // The first case that holds wins: 1 in a building, 2 infantry in forest, 3 in a vehicle, 0
      // in the open. Infantry that rides through a forest and reports it is thus 2, not 3.
      v.myLocation = u->GetBuilding() ? 1 : u->IsInfantryInForest() ? 2 : locVehicle ? 3 : 0;
      v.myIconBitmap = t->GetIconWorldPrefab();
      v.myIconRect = &u->GetScreenRect().x0;
      // Taken before the push, the count is the index the new view will get. If units 0, 3 and 7
      // are the first to pass, their entries become 0, 1 and 2.
      locIndexOf[id] = int(f.myUnits.size());
      f.myUnits.push_back(v);
    }
    const ZAVP_Request* r = p->GetRequests();
    for (int i = 0; r && i < r->GetNumRequests(); ++i)
    {
      const ZAVO_Request* q = r->GetRequest(i);
      // The type is checked here because it indexes the request types further down. World requests
      // are left out, as they have no unit to hang an icon on.
      if (!q || ZAVP_Request::IsWorldRequest(*q) || q->myType < 0 || q->myType >= ZAVP_Request::NUM_TYPES)
        continue;
      const intptr_t locTarget = q->myTarget;
      // The range tests must come before the lookup, since the target is a plain integer from the
      // request and would otherwise index outside locIndexOf.
      if (locTarget < 0 || locTarget >= SYP_UnitContainer::MAX_UNITS || locIndexOf[locTarget] < 0)
        continue;
      SYP_UnitWorldIcons::RequestView v;
      v.myId = q->myFirstId;
      v.myType = q->myType;
      // This is the place in f.myUnits, not the unit's id.
      v.myTargetUnit = locIndexOf[locTarget];
      v.myIconPrefab = r->GetType(q->myType).myIconPrefab.GetString();
      v.myText = r->BuildRequestText(*q, false);
      v.myOtherPlayerFlag = q->mySecondId != int(p->GetSlot());
      v.myAcceptedFlag = q->myCounter != 0;
      v.mySupportWeapon = q->myValue;
      // The types of the local player's own requests are listed once per request, so two requests
      // of one type enter it twice.
      if (!v.myOtherPlayerFlag)
        f.myOpenRequestTypes.push_back(q->myType);
      f.myRequests.push_back(v);
    }
    return true;
  }

  void locSetHudHasMouse()
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->SetHudHasMouse();
  }

  void locAcceptRequest(int anId)
  {
    if (ZAVP_Root::ourGame && ZAVP_Root::ourPlayer)
      ZAVP_Root::ourGame->AcceptRequest(ZAVP_Root::ourPlayer, anId);
  }

  void locOpenTacticalAids(int aSupportWeapon)
  {
    if (SYP_CombatGuiHandler* h = SYP_CombatGuiHandler::GetInstance())
      h->ShowTacticalAids(true);
    // The panel is shown first, then the weapon is set in the requests. Zero means no weapon: the
    // panel opens and the earlier setting stays.
    if (aSupportWeapon && locPlayer() && locPlayer()->GetRequests())
      locPlayer()->GetRequests()->SetTacAidSupportWeapon(aSupportWeapon);
  }

  void locMeasureText(const KC_LocChar* aText, const float (&aBox)[4], float (&aRectOut)[4])
  {
    // Without a HUD aRectOut is not written.
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->MeasureHudText(aText, 0, aBox, 0.0075f, aRectOut);
  }

  // ---- The bar -------------------------------------------------------------------------------

  float locReload(SYP_Unit& u)
  {
    const SYP_MultipleShooter* s = u.GetShooter();
    // A unit without a shooter reports 1, the same as one that has finished reloading.
    return s ? s->GetReloadProgress() : 1.0f;
  }

  int16_t locHealthLevel(const SYP_Unit& u)
  {
    const int locMax = u.GetUnitType() ? u.GetUnitType()->GetHealth() : 0;
    const float f = locMax > 0 ? float(u.GetHealth()) / float(locMax) : 0.0f;
    // Three steps: 20 of 100 gives 0, 50 of 100 gives 1 and 70 of 100 gives 2. A missing type or a
    // maximum of 0 falls into the lowest step instead of dividing by zero.
    return f < 0.33f ? 0 : f < 0.66f ? 1 : 2;
  }

  bool locCollectCards(const SYP_UnitBar& aBar, KC_GrowingArray<SYP_UnitBarEntry>& someOut, float& aCursorX,
                       float& aCursorY)
  {
    SYP_Player* p = locPlayer();
    SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
    // False when the combat page is not active; someOut and the cursor values are then unchanged.
    if (!p || !locHud || !locHud->IsGuiActiveByName("Combat"))
      return false;
    const SYCO_PlayerInfo* locLocal = p->GetPlayerInfo();
    SYP_UnitSelection* locSelection = p->GetUnitSelection();
    SYP_UnitContainer& locUnits = p->GetUnits();
    // The bar's room is tested before each unit, so when it is full the units with higher indices
    // get no card.
    for (int id = 0; id < SYP_UnitContainer::MAX_UNITS && aBar.HasRoomFor(someOut.Count()); ++id)
    {
      SYP_Unit* u = locUnits.GetUnit(id);
      if (!u || !u->GetUnitType() || !locLocal || u->GetOwnerRecord() != locLocal)
        continue;
      const SYCO_UnitType* t = u->GetUnitType();
      const SYP_PredefinedSquad* s = locIsInfantry(*u) ? SYP_UnitContainer::GetSquad(u->GetSquadId()) : nullptr;
      // A squad has one card, made when the walk reaches its leader. The other members are passed
      // over, as is infantry whose squad is unknown or empty.
      if (locIsInfantry(*u) && (!s || !s->Count() || s->GetLeader() != u))
        continue;
      SYP_UnitBarEntry e;
      e.myUnit = u;
      e.myUnitType = t->GetIndex();
      e.myIconPrefab = t->GetIconWorldPrefab();
      e.myName = t->GetUIName();
      e.myToolTip = t->GetToolTipInfo();
      e.myToolTipBitmap = t->GetIconToolTipBitmap();
      e.myColour = u->GetColour(2);
      e.myBlinkPulse = u->GetDamageBlink();
      const SYP_Building* locBuilding = u->GetBuilding();
      e.mySelectedFlag = locSelection && locSelection->GetSelection().ContainsUnit(*u);
      e.myRank = locClampRank(u->GetExperienceLevel());
      e.myHoldFireFlag = u->GetFireBehaviour() == 2;
      e.myGarrisonedFlag = locBuilding != nullptr;
      e.myTransportingFlag = locIsTransporting(*u);
      e.myReloadFraction = locReload(*u);
      // A negative row means that no group is highlighted; the test keeps it from being used as a
      // group number.
      e.myInHighlightedGroupFlag =
        aBar.myHighlightedGroupRow >= 0 && locHud->IsUnitInGroup(*u, aBar.myHighlightedGroupRow);
      const SYP_Unit* locVehicle = u->GetTransport();
      float locHealth = 0.0f, locMax = 0.0f;
      if (s)
      {
        int locInForest = 0, locRiding = 0, locMembers = 0;
        for (int m = 0; m < s->Count(); ++m)
        {
          const SYP_Unit* w = s->GetUnit(m);
          if (!w)
            continue;
          // The levels are packed without gaps for missing members, and the test keeps a large
          // squad from writing past the array. Members beyond it still count in the sums below.
          if (locMembers < SYP_UnitBarEntry::NUM_MEMBER_HEALTHS)
            e.myMemberHealths[locMembers] = locHealthLevel(*w);
          ++locMembers;
          locHealth += float(w->GetHealth());
          locMax += w->GetUnitType() ? float(w->GetUnitType()->GetHealth()) : 0.0f;
          locInForest += w->IsInfantryInForest() ? 1 : 0;
          locRiding += w->GetTransport() ? 1 : 0;
        }
        // More than half must be in forest: 3 of 5 gives 6 > 5 and counts as cover, 2 of 4 gives 4
        // > 4 and does not.
        e.myInCoverFlag = locInForest * 2 > locMembers;
        // Every member must ride. The test for more than 0 keeps a squad without members from
        // passing as 0 == 0.
        e.myInTransportFlag = locMembers > 0 && locRiding == locMembers;
      }
      else
      {
        locHealth = float(u->GetHealth());
        locMax = float(t->GetHealth());
        e.myInTransportFlag = locVehicle != nullptr;
      }
      // For a squad this is the sum over its members: three men with 100, 50 and 0 of 100 each
      // give 150 / 300 = 0.5. A maximum of 0 gives 0.
      e.myHealthFraction = locMax > 0.0f ? locHealth / locMax : 0.0f;
      // A passenger's card names its vehicle and a loaded transport's card names itself, so both
      // carry the same pointer and can be matched. For a squad it is the leader's vehicle.
      e.myLinkedUnit = e.myInTransportFlag ? static_cast<const void*>(locVehicle)
                                           : e.myTransportingFlag ? static_cast<const void*>(u) : nullptr;
      someOut.Add(e);
    }
    SYP_Cursor* c = p->GetCursor();
    KG_GuiDrawer* d = locHud->GetDrawer();
    // The bar works in pixels, unlike the icons: a cursor at 0.5 on a screen 1920 wide becomes
    // 960. Without a cursor or drawer it is -1, off the screen.
    aCursorX = c && d ? c->GetX() * d->GetScreenWidthF() : -1.0f;
    aCursorY = c && d ? c->GetY() * d->GetScreenHeightF() : -1.0f;
    return true;
  }

  void locCardsDrawn(const void* aHovered, const KC_GrowingArray<const void*>& someRaised)
  {
    for (int i = 0; i < someRaised.Count(); ++i)
    {
      // The untyped pointers must be the units that locCollectCards put into myUnit, as nothing
      // here can check the cast.
      const SYP_Unit* u = static_cast<const SYP_Unit*>(someRaised[i]);
      if (u && u->GetUnitId() < SYP_UnitContainer::MAX_UNITS)
        locFrameHighlights[u->GetUnitId()] = 1;
    }
    // Passed on at each call, also with -1 when no card is hovered, so that the minimap drops the
    // last highlight.
    if (ZAVP_MiniMapHandler* m = ZAVP_MiniMapHandler::ourActive)
      m->SetHighlightedUnit(aHovered ? int(static_cast<const SYP_Unit*>(aHovered)->GetUnitId()) : -1);
  }

  void locShowToolTip(const KC_LocChar* const* someLines, int aCount)
  {
    SYP_Player* p = locPlayer();
    SYP_Cursor* c = p ? p->GetCursor() : nullptr;
    if (!c)
      return;
    for (int i = 0; i < aCount; ++i)
      c->SetToolTipLine(unsigned(i), someLines[i], false, true);
  }

  // ---- Buildings -----------------------------------------------------------------------------

  class locBuildingMarkers : public SYP_BuildingMarkerDrawer
  {
  public:
    // A missing HUD hides the markers too, as does an open strategic map.
    bool IsHidden() const override
    {
      const SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
      return !h || !h->GetHudDrawingFlag() || h->IsMegaMapOpen();
    }
    // The height of the icons above a point.
    float GetIconSize() const override
    {
      const SYP_UnitWorldIcons* i = SYP_UnitWorldIcons::ourActive;
      return i ? i->GetIconOffset() : 0.0f;
    }
    // In screen pixels, as the slot widths are.
    bool Project(const KC_Vector3f& aPoint, float& anOutX, float& anOutY, float& anOutDepth) const override
    {
      float s[2];
      const SYP_UnitWorldIcons* i = SYP_UnitWorldIcons::ourActive;
      KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
      if (!i || !d || !locProjectIcon(aPoint, s, anOutDepth))
        return false;
      anOutX = s[0] * d->GetScreenWidthF();
      anOutY = s[1] * d->GetScreenHeightF();
      // Kept for DrawEmptySlot, which is given a place but no depth. A slot must therefore be
      // drawn before another point is projected, or it takes that point's scale.
      myLastDepth = anOutDepth;
      return true;
    }
    float GetScale(float aDepth) const override
    {
      const SYP_UnitWorldIcons* i = SYP_UnitWorldIcons::ourActive;
      // Uses the unit icons' scale, so the markers shrink and grow with them; 1 when no icons are
      // active.
      return i ? i->GetScale(aDepth, SYP_UnitWorldIcons::SCALE_UNIT_ICON) : 1.0f;
    }
    float GetIconWidth() const override
    {
      // The width stays 0 when there are no active icons to measure.
      float w = 0.0f, h = 0.0f;
      if (const SYP_UnitWorldIcons* i = SYP_UnitWorldIcons::ourActive)
        i->GetEmptyIconSize(w, h);
      return w;
    }
    void DrawEmptySlot(float anX, float aY) override
    {
      KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
      SYP_UnitWorldIcons* i = SYP_UnitWorldIcons::ourActive;
      // The size test guards the two divisions below.
      if (!i || !d || d->GetScreenWidthF() <= 0.0f || d->GetScreenHeightF() <= 0.0f)
        return;
      // Turns the pixels of Project back into screen fractions: 960 on a width of 1920 is 0.5
      // again.
      const float p[2] = {anX / d->GetScreenWidthF(), aY / d->GetScreenHeightF()};
      i->DrawEmptyIcon(p, myLastDepth);
    }
    void DrawHealthBar(const KC_Vector3f& aPosition, float aFraction, bool anOwnFlag, int aTeam) override
    {
      const ZAVP_VisualConfig& c = SYP_ClientLayer::GetVisualConfig();
      SYP_Player* p = locPlayer();
      // The local player's buildings take the player's own colour, others the colour of their
      // team; without a player the team's colour is used for both.
      const uint32_t locColour =
        anOwnFlag && p ? c.GetPlayerColor(p->GetPlayerInfo(), 2) : c.GetTeamColor(aTeam, 2);
      SYP_UnitWorldIcons::DrawSingleBar(aPosition, true, aFraction, locColour, nullptr);
    }
    // Mutable because Project is const yet has to record the depth.
    mutable float myLastDepth = 0.0f;
  };
  locBuildingMarkers locMarkers;
}

void SYP_PlayerIcons::FillServices(bool aReplayFlag)
{
  // The flag is stored even when the slots are already taken and nothing else is set.
  locReplayFlag = aReplayFlag;
  SYP_UnitWorldIcons::Services& s = SYP_UnitWorldIcons::ourServices;
  // One slot stands for its group: if myCollect is taken, none of the icon services is set, so
  // functions from two sources are not mixed. The bar's three slots go by ourCollectCards in the
  // same way.
  if (!s.myCollect)
  {
    s.myCollect = &locCollectIcons;
    s.myProject = &locProjectIcon;
    s.mySetHudHasMouse = &locSetHudHasMouse;
    s.myAcceptRequest = &locAcceptRequest;
    s.myOpenTacticalAids = &locOpenTacticalAids;
    s.myMeasureText = &locMeasureText;
  }
  if (!SYP_UnitBar::ourCollectCards)
  {
    SYP_UnitBar::ourCollectCards = &locCollectCards;
    SYP_UnitBar::ourCardsDrawn = &locCardsDrawn;
    SYP_UnitBar::ourShowToolTip = &locShowToolTip;
  }
  if (!SYP_BuildingServices::ourMarkerDrawer)
    SYP_BuildingServices::ourMarkerDrawer = &locMarkers;
}

void SYP_PlayerIcons::EmptyServices()
{
  SYP_UnitWorldIcons::Services& s = SYP_UnitWorldIcons::ourServices;
  // The whole table is reset, which also drops the font pointer that locCollectIcons took from the
  // HUD. SYP_PlayerHud::Release calls this before it deletes the controller.
  if (s.myCollect == &locCollectIcons)
    s = SYP_UnitWorldIcons::Services();
  if (SYP_UnitBar::ourCollectCards == &locCollectCards)
  {
    SYP_UnitBar::ourCollectCards = nullptr;
    SYP_UnitBar::ourCardsDrawn = nullptr;
    SYP_UnitBar::ourShowToolTip = nullptr;
  }
  if (SYP_BuildingServices::ourMarkerDrawer == &locMarkers)
    SYP_BuildingServices::ourMarkerDrawer = nullptr;
  // Bytes not yet read by the icons would otherwise light units with the same indices when the
  // services are next filled.
  for (uint8_t& b : locFrameHighlights)
    b = 0;
}
