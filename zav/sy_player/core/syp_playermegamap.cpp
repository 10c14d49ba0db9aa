/*
 * Joins the strategic map to the running client. A link object answers the map's queries about
 * players, squads, requests, command points and drop zones from the live game state, and passes
 * the map's actions back to the game. It looks the local player up again on each call and keeps
 * pointers only to the camera, the HUD handler and the UI data. Create builds link and map as a
 * pair, applies the game data and stored options and gives the map to the filter page; Release
 * saves the options and takes the pair down. In between, Update feeds in camera, mouse position
 * and buttons before Draw.
 */
#include "syp_playermegamap.h"

#include "ki_time.h"
#include "kg_guidrawer.h"
#include "kg_handler.h"
#include "sy3d_projection.h"
#include "sy3d_world.h"
#include "map.h"
#include "syp_predefinedsquad.h"
#include "syp_visualrep.h"
#include "sy3d_rep.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_cameramanager.h"
#include "syp_clientlayer.h"
#include "syp_container.h"
#include "syp_cursor.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitgroupmanager.h"
#include "syp_unitselection.h"
#include "syp_unitworldicons.h"
#include "syp_zavcamera.h"
#include "zavp_commandpoint.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_perimeterpoint.h"
#include "zavp_megamap.h"
#include "zavo_request.h"
#include "zavp_megamaphandler.h"
#include "zavp_request.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"
#include "zavp_customcolorhandler.h"
#include "zavo_rolemanager.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // The cast is unchecked, so the global player has to be a SYP_Player whenever it is set. A null
  // player stays null through the cast, and callers test for that.
  SYP_Player* locPlayer() { return static_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }

  const SYCO_PlayerInfo* locSlotRecord(int aSlot)
  {
    // Negative slots are refused before the narrowing below: -1 would turn into 255, which is the
    // number the observer's record is asked for by.
    if (!ZAVP_Root::ourMission || aSlot < 0)
      return nullptr;
    // The group manager's observer index is not a mission slot, so it is translated to 255; other
    // slots pass through unchanged.
    return ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot == SYP_UnitGroupManager::OBSERVER_INDEX ? 255 : aSlot));
  }

  // The map's view of the player's world.
  class PlayerLink : public ZAVP_MegaMapCameraLink
  {
  public:
    // The camera may still be null here. It goes to the base class as well, so the link holds it
    // twice.
    PlayerLink(SYP_ZavCamera* aCamera, SYP_UIHandler* aHandler, const Zek* someUIData)
      : ZAVP_MegaMapCameraLink(aCamera), myCamera(aCamera), myHandler(aHandler), myUIData(someUIData)
    {
    }
    // The HUD is made before the player's cameras: the RTS camera is taken
    // once it exists.
    void SetCamera(SYP_ZavCamera* aCamera)
    {
      // Both copies of the camera change together; otherwise the height and view queries here
      // would read a different camera than the base class does.
      myCamera = aCamera;
      ZAVP_MegaMapCameraLink::SetCamera(aCamera);
    }

    void NotifyPlayerAction(int anAction) override
    {
      if (ZAVP_Root::ourGame && ZAVP_Root::ourPlayer)
        ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, anAction);
    }
    bool IsSelectionMixed() const override
    {
      const SYP_UnitSelection* s = locPlayer() ? locPlayer()->GetUnitSelection() : nullptr;
      // A selection of one unit never counts as mixed, even if that unit is foreign.
      return s && s->GetSelection().Count() > 1 && s->HasForeignUnits();
    }
    void ClearSelection() override
    {
      SYP_UnitSelection* s = locPlayer() ? locPlayer()->GetUnitSelection() : nullptr;
      if (!s)
        return;
      s->GetSelection().Clear();
      // The observers are updated after the clear, so what they find is the empty selection.
      s->UpdateObservers();
    }
    bool GetGroundUnderCursor(KC_Vector3f& anOut) const override
    {
      const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
      // The ground cast is a replaceable service and may be unset, so it is tested before the
      // call. On each false return anOut keeps its old value.
      if (!t || !SYP_TangibleUI::ourServices.myCastGround)
        return false;
      float x = 0.0f, y = 0.0f, p[3];
      // The cast needs this output argument; its value is not used here.
      bool locDown = false;
      t->GetMousePosition(x, y);
      if (!SYP_TangibleUI::ourServices.myCastGround(x, y, p, locDown))
        return false;
      anOut = KC_Vector3f(p[0], p[1], p[2]);
      return true;
    }
    float GetCameraY(float anX, float aZ) const override { return GetTerrainHeight(anX, aZ); }
    float GetCameraHeightOffset() const override
    {
      if (!myCamera)
        return 0.0f;
      const KC_Vector3f& p = *myCamera->GetPosition();
      // Height above the ground, not above zero: a camera at y 120 over terrain at 45 gives 75.
      // Without a map the terrain height is 0 and the result is the camera's plain y.
      return p.y - GetTerrainHeight(p.x, p.z);
    }
    bool IsPlayerSlot(int aSlot) const override
    {
      const SYCO_PlayerInfo* r = locSlotRecord(aSlot);
      // An observer can have a record too, so finding one is not enough to make the slot a
      // player's.
      return r && !r->myObserverFlag;
    }
    int GetNumSquads(int aSlot) const override
    {
      const SYP_UnitGroupManager* m = locPlayer() ? locPlayer()->GetUnitGroupManager() : nullptr;
      // The slot is checked against the group array before it is used as an index. A missing
      // player or manager gives 0, which makes each squad index fail in GetSquad and Group.
      return m && aSlot >= 0 && aSlot < SYP_UnitGroupManager::NUM_SLOTS ? m->GetGroups(aSlot).Count() : 0;
    }
    bool GetSquad(int aSlot, int anIndex, ZAVP_MegaMap::Squad& anOut) const override
    {
      // Passing this test also proves that the player and the group manager exist, which is why
      // the next line uses both without a test.
      if (anIndex < 0 || anIndex >= GetNumSquads(aSlot))
        return false;
      const SYP_UnitGroup& g = locPlayer()->GetUnitGroupManager()->GetGroups(aSlot)[anIndex];
      anOut.myX = g.myCenterX;
      anOut.myZ = g.myCenterZ;
      anOut.myDestX = g.myMoveTargetX;
      anOut.myDestZ = g.myMoveTargetZ;
      anOut.myHasDestFlag = g.myMoveTargetValidFlag;
      anOut.myUnits = g.myUnits;
      anOut.myNumUnits = g.GetNumUnits();
      return true;
    }
    int GetUnitClass(const SYP_Unit* aUnit) const override
    {
      if (!aUnit || !aUnit->GetUnitType())
        return -1;
      // This comes before the type lookup: a container with someone inside is classed as a
      // passenger carrier whatever its own type, while an empty one keeps its combined type.
      if (aUnit->GetContainer() && aUnit->GetContainer()->GetOccupants().Count() > 0)
        return ZAVP_MegaMap::PASSENGER_CLASS;
      const int c = aUnit->GetUnitType()->GetCombinedType();
      // A combined type equal to or above PASSENGER_CLASS would be mistaken for a loaded carrier,
      // so it gives -1, no class.
      return c >= 0 && c < ZAVP_MegaMap::PASSENGER_CLASS ? c : -1;
    }
    const char* GetClassIconPath(int aClass) const override
    {
      return locPlayer() ? locPlayer()->GetUnits().GetCombinedTypeIcon(aClass) : nullptr;
    }
    int AddBitmap(const char* aPath) override
    {
      KG_GuiDrawer* d = myHandler ? myHandler->GetDrawer() : nullptr;
      // -1 stands for no bitmap, and GetBitmapSize refuses it, so a failed load can be passed on
      // without a separate check.
      return d && aPath ? d->AddBitmap(aPath) : -1;
    }
    bool GetBitmapSize(int aBitmap, float& aWidth, float& aHeight) const override
    {
      const KG_GuiDrawer* d = myHandler ? myHandler->GetDrawer() : nullptr;
      float locSize[2] = {0.0f, 0.0f};
      if (!d || aBitmap < 0 || !d->GetBitmapSize(aBitmap, locSize))
        return false;
      aWidth = locSize[0];
      aHeight = locSize[1];
      return true;
    }
    bool WorldToScreen(const KC_Vector3f& aPoint, float& anX, float& aY) const override
    {
      SY3D_World* w = SY3D_World::GetInstance();
      if (!w || !w->GetView())
        return false;
      float locScreen[2], locDepth = 0.0f;
      // Only a negative result counts as failure, and then the caller's coordinates are left as
      // they were.
      if (SY3D_Projection(*w->GetView()).WorldToScreenUnclipped(aPoint, locScreen, locDepth) < 0)
        return false;
      anX = locScreen[0];
      aY = locScreen[1];
      return true;
    }
    float GetTerrainHeight(float anX, float aZ) const override
    {
      const SYCO_Map* m = SYCO_Map::GetInstance();
      return m ? m->GetY(anX, aZ) : 0.0f;
    }
    bool GetFilterDefault(const char* aName, int& aValue) const override
    {
      const Zek* d = myUIData ? myUIData->GetMember("myMegaMapFilterDefaults") : nullptr;
      const Zek* v = d ? d->GetMember(aName) : nullptr;
      // The return value tells a missing default from a stored 0; when the member is missing,
      // aValue is not touched.
      if (!v)
        return false;
      aValue = d->GetMemberValueInt(aName, 0);
      return true;
    }
    float GetNow() const override { return (float)KI_Time::ourCurrentTime; }
    bool IsObserver() const override
    {
      const SYP_Player* p = locPlayer();
      return p && p->GetPlayerInfo() && p->GetPlayerInfo()->myObserverFlag;
    }
    // With no local player yet, the game counts as single player.
    bool IsSinglePlayer() const override { return !locPlayer() || !locPlayer()->IsMultiplayer(); }
    bool GetCameraView(KC_Vector3f& aPosition, float& aHeading, float& aFov) const override
    {
      if (!myCamera)
        return false;
      aPosition = *myCamera->GetPosition();
      aHeading = myCamera->GetCurrentAngles()[1];
      // The camera gives its field of view in degrees and the map gets radians: 60 becomes about
      // 1.047.
      aFov = myCamera->GetFov() * 3.14159265f / 180.0f;
      return true;
    }

    int GetSlotRelation(int aSlot) const override
    {
      const SYP_Player* p = locPlayer();
      const SYCO_PlayerInfo* locOwn = p ? p->GetPlayerInfo() : nullptr;
      const SYCO_PlayerInfo* r = locSlotRecord(aSlot);
      // The own slot is recognised by being the same record object, and is tested first because
      // that record would also pass the team test below. Without a local record each slot is
      // SLOT_OTHER.
      if (locOwn && r == locOwn)
        return ZAVP_MegaMap::SLOT_OWN;
      return locOwn && r && r->GetTeam() == locOwn->GetTeam() ? ZAVP_MegaMap::SLOT_TEAM_MATE
                                                                : ZAVP_MegaMap::SLOT_OTHER;
    }
    // Through the HUD's unit world icons: the class, its colour, the summed
    // health over the summed maximum, the first blinking unit's blink, the
    // count and whether a unit's squad is selected. The colour is in the
    // highlight shade while a unit of the class is selected or hovered, the
    // cursor is on its player's drop zone or one of the local player's
    // requests asks for its kind, else in the discrete shade: the local
    // player's own in its player colour, others in the first unit's colour.
    void DrawSquadIcon(int aSlot, const ZAVP_MegaMap::IconEntry& anEntry, float anX, float aY) override
    {
      SYP_UnitWorldIcons* w = myHandler ? myHandler->GetUnitWorldIcons() : nullptr;
      // The first unit has to exist, since type, colour and leader below all fall back on it.
      // Later entries may be null and are skipped in the loop.
      if (!w || anEntry.myNumUnits <= 0 || !anEntry.myUnits[0])
        return;
      const SYP_UnitSelection* s = locPlayer() ? locPlayer()->GetUnitSelection() : nullptr;
      SYP_UnitWorldIcons::IconRecord r;
      const SYP_Unit* u0 = anEntry.myUnits[0];
      // The passenger class is no combined type of its own, so a loaded carrier is drawn with its
      // first unit's type, and the transporting flag marks the difference.
      r.myCombinedType = anEntry.myClass < ZAVP_MegaMap::PASSENGER_CLASS || !u0->GetUnitType()
                           ? anEntry.myClass
                           : u0->GetUnitType()->GetCombinedType();
      r.myTransportingFlag = anEntry.myClass == ZAVP_MegaMap::PASSENGER_CLASS;
      r.myX = anX;
      r.myY = aY;
      r.myCount = (unsigned)anEntry.myNumUnits;
      const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
      bool locHovered = false;
      int locHealth = 0, locMaximum = 0;
      for (int i = 0; i < anEntry.myNumUnits; ++i)
      {
        SYP_Unit* u = anEntry.myUnits[i];
        if (!u)
          continue;
        locHealth += u->GetHealth();
        locMaximum += u->GetUnitType() ? u->GetUnitType()->GetHealth() : 0;
        if (s && s->GetSelection().GetSquadIds().Find(u->GetSquadId()) >= 0)
          r.mySelectedFlag = true;
        if (t && t->GetHoverUnits().Contains(u->GetUnitId()))
          locHovered = true;
        // A negative pulse means none has been found yet, so the next unit is asked. The first
        // value of zero or more stays, whatever later units report.
        if (r.myBlinkPulse < 0.0f)
          r.myBlinkPulse = u->GetDamageBlink();
      }
      // The sums weigh units by their size: 100 of 100 and 50 of 300 give 150 / 400 = 0.375, not
      // the mean of the two fractions. A summed maximum of 0 shows a full bar and avoids the
      // division.
      r.myHealthFraction = locMaximum > 0 ? (float)locHealth / (float)locMaximum : 1.0f;
      const ZAVP_MegaMap* locMap = SYP_PlayerMegaMap::Get();
      const bool locHighlight = r.mySelectedFlag || locHovered ||
                                (locMap && locMap->GetHoveredDropZoneSlot() == aSlot) ||
                                IsRequestMarked(r.myCombinedType);
      const int locStyle = locHighlight ? ZAVP_STYLE_HIGHLIGHT : ZAVP_STYLE_DISCRETE;
      const SYCO_PlayerInfo* locOwn = locPlayer() ? locPlayer()->GetPlayerInfo() : nullptr;
      r.myColour = GetSlotRelation(aSlot) == ZAVP_MegaMap::SLOT_OWN && locOwn
                     ? SYP_ClientLayer::GetVisualConfig().GetPlayerColor(locOwn, locStyle)
                     : u0->GetColour(locStyle);
      // The colour's alpha, times the squad leader's visual alpha over 256.
      r.myAlpha = uint8_t(r.myColour >> 24);
      const SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(u0->GetSquadId());
      // A unit without a squad, or a squad without a leader, falls back to the entry's first unit.
      const SYP_Unit* locLeader = locSquad && locSquad->GetLeader() ? locSquad->GetLeader() : u0;
      // The product is formed as int because it would not fit in 8 bits: colour alpha 200 with
      // model alpha 128 gives 25600 / 256 = 100. Without a model the colour's own alpha stands.
      if (const SY3D_Rep* locRep = locLeader->GetVisualRep() ? locLeader->GetVisualRep()->GetModel() : nullptr)
        r.myAlpha = uint8_t(int(r.myAlpha) * locRep->GetAlpha() / 256);
      w->DrawIconAtScreen(r);
    }

    // Selected (its first unit's squad) or hovered (a unit of it under the
    // cursor).
    bool IsSquadHighlighted(int aSlot, int aSquad) const override
    {
      const SYP_UnitGroup* g = Group(aSlot, aSquad);
      if (!g || g->GetNumUnits() <= 0)
        return false;
      // Group returned a squad, so the local player is known to exist here; only the selection
      // still needs a test.
      const SYP_UnitSelection* s = locPlayer()->GetUnitSelection();
      if (g->myUnits[0] && s && s->GetSelection().GetSquadIds().Find(g->myUnits[0]->GetSquadId()) >= 0)
        return true;
      const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
      if (!t)
        return false;
      for (int i = 0; i < g->GetNumUnits(); ++i)
        if (g->myUnits[i] && t->GetHoverUnits().Contains(g->myUnits[i]->GetUnitId()))
          return true;
      return false;
    }
    // The local player's own squads in its player colour, the others in
    // their first unit's colour.
    uint32_t GetSquadColour(int aSlot, int aSquad, bool aHighlightFlag) const override
    {
      const int locStyle = aHighlightFlag ? ZAVP_STYLE_HIGHLIGHT : ZAVP_STYLE_DISCRETE;
      const ZAVP_VisualConfig& c = SYP_ClientLayer::GetVisualConfig();
      // SLOT_OWN is returned only when there is a local player, so the second condition can use it
      // directly.
      if (GetSlotRelation(aSlot) == ZAVP_MegaMap::SLOT_OWN && locPlayer()->GetPlayerInfo())
        return c.GetPlayerColor(locPlayer()->GetPlayerInfo(), locStyle);
      const SYP_UnitGroup* g = Group(aSlot, aSquad);
      // Opaque white stands in when the squad is gone or has no first unit.
      return g && g->GetNumUnits() > 0 && g->myUnits[0] ? g->myUnits[0]->GetColour(locStyle) : 0xFFFFFFFFu;
    }
    const KC_LocChar* GetPlayerName(int aSlot) const override
    {
      const SYCO_PlayerInfo* r = locSlotRecord(aSlot);
      // The pointer leads into the player record's own string, so it is good only as long as that
      // name is unchanged.
      return r ? r->myName.GetString() : nullptr;
    }

    int GetNumCommandPoints() const override
    {
      return locPlayer() ? locPlayer()->GetCommandPointContainer().GetCount() : 0;
    }
    bool GetCommandPoint(int anIndex, ZAVP_MegaMap::CommandPointMark& anOut) const override
    {
      if (anIndex < 0 || anIndex >= GetNumCommandPoints())
        return false;
      const ZAVP_CommandPoint* p = locPlayer()->GetCommandPointContainer().Get(anIndex);
      if (!p)
        return false;
      anOut.myPosition = p->GetPosition();
      anOut.myName = p->GetUiName().GetString();
      anOut.myColour = SYP_ClientLayer::GetVisualConfig().GetCommandPointColor(p->GetOwner());
      anOut.myVisibleFlag = p->IsVisible();
      // The flag is cleared before the ground query, because a cursor that hits no ground still
      // returns a valid mark, just not a near one.
      anOut.myCursorNearFlag = false;
      KC_Vector3f g;
      if (!GetGroundUnderCursor(g))
        return true;
      // Distance is measured on the ground plane, ignoring height, and compared squared to save
      // the root. With radius 10, an offset of 6 and 8 gives 36 + 64 = 100 and still counts as
      // inside.
      auto locWithin = [&g](const KC_Vector3f& aCentre, float aRadius) {
        const float dx = g.x - aCentre.x, dz = g.z - aCentre.z;
        return dx * dx + dz * dz <= aRadius * aRadius;
      };
      anOut.myCursorNearFlag = locWithin(p->GetPosition(), p->GetRadius());
      // The perimeter points' circles extend the centre's own. The loop ends at the first hit, and
      // does not run at all if the centre already matched.
      for (int i = 0; !anOut.myCursorNearFlag && i < p->GetNumPerimeterPoints(); ++i)
        if (const ZAVP_PerimeterPoint* z = p->GetPerimeterPoint(i))
          anOut.myCursorNearFlag = locWithin(z->GetPosition(), z->GetRadius());
      return true;
    }

    // The requests of the player's team-request manager: the type's icon
    // prefab at its centre part's size (pixels to screen units) times the
    // type's scale, in the type's colour; the text with the grid cell.
    int GetNumRequests() const override
    {
      const ZAVP_Request* r = locPlayer() ? locPlayer()->GetRequests() : nullptr;
      return r ? r->GetNumRequests() : 0;
    }
    bool GetRequest(int anIndex, ZAVP_MegaMap::RequestMark& anOut) const override
    {
      const ZAVP_Request* m = locPlayer() ? locPlayer()->GetRequests() : nullptr;
      const ZAVO_Request* r = m && anIndex >= 0 && anIndex < m->GetNumRequests() ? m->GetRequest(anIndex) : nullptr;
      // The type indexes the request type table below, so a value out of range is refused before
      // anything is written to anOut.
      if (!r || r->myType < 0 || r->myType >= ZAVP_Request::NUM_TYPES)
        return false;
      const ZAVP_RequestType& t = m->GetType(r->myType);
      anOut.myId = r->myFirstId;
      anOut.myHasPositionFlag = m->GetRequestPosition(*r, anOut.myPosition);
      anOut.myColour = t.myColor;
      anOut.myText = m->BuildRequestText(*r, true);
      // mySecondId is compared with the local slot to find the player's own requests;
      // IsRequestMarked uses the same test, and the two must agree.
      anOut.myOwnFlag = r->mySecondId == int(locPlayer()->GetSlot());
      anOut.myAcceptedFlag = r->myCounter != 0;
      anOut.myBlinkCount = r->myBlinkCount;
      // Zero size remains when there is no drawer or no prefab; the request is still returned,
      // with its text and colour.
      anOut.myWidth = anOut.myHeight = 0.0f;
      const KG_GuiDrawer* d = myHandler ? myHandler->GetDrawer() : nullptr;
      const int p = d && t.myIconPrefab.GetLength() > 0 ? d->GetPrefabIndex(t.myIconPrefab.GetString()) : -1;
      if (p >= 0)
      {
        d->GetPrefabPartSize(uint32_t(p), 8, anOut.myWidth, anOut.myHeight);
        // Width and height are divided by their own screen dimension, so the icon keeps its shape.
        // A part 64 pixels wide on a 1280 pixel screen at scale 1.5 gives 0.05 * 1.5 = 0.075.
        anOut.myWidth = anOut.myWidth / d->GetScreenWidthF() * t.myIconScale;
        anOut.myHeight = anOut.myHeight / d->GetScreenHeightF() * t.myIconScale;
      }
      return true;
    }
    void DecreaseRequestBlinkCounts() override
    {
      if (ZAVP_Request* m = locPlayer() ? locPlayer()->GetRequests() : nullptr)
        m->DecreaseBlinkCounts();
    }
    void DrawRequestIcon(int anIndex, const float (&aRect)[4], uint32_t aColour) override
    {
      const ZAVP_Request* m = locPlayer() ? locPlayer()->GetRequests() : nullptr;
      const ZAVO_Request* r = m && anIndex >= 0 && anIndex < m->GetNumRequests() ? m->GetRequest(anIndex) : nullptr;
      KG_GuiDrawer* d = myHandler ? myHandler->GetDrawer() : nullptr;
      // The same index and type checks as in GetRequest, so an entry refused there draws nothing
      // here either.
      if (!r || !d || r->myType < 0 || r->myType >= ZAVP_Request::NUM_TYPES)
        return;
      const KC_String& locPrefab = m->GetType(r->myType).myIconPrefab;
      const int p = locPrefab.GetLength() > 0 ? d->GetPrefabIndex(locPrefab.GetString()) : -1;
      if (p >= 0)
        d->DrawPrefab(uint32_t(p), aRect, aColour, false);
    }
    uint32_t GetRequestTextColour() const override
    {
      const ZAVP_Request* m = locPlayer() ? locPlayer()->GetRequests() : nullptr;
      return m ? m->GetRequestTextColor() : 0xFFFFFFFFu;
    }
    // Takes a request's id, not the list index the other request calls use; GetRequest reports it
    // as myId.
    void AcceptRequest(int anId) override
    {
      if (ZAVP_Root::ourGame && ZAVP_Root::ourPlayer)
        ZAVP_Root::ourGame->AcceptRequest(ZAVP_Root::ourPlayer, anId);
    }

    // One of the local player's requests asks for units of the combined type.
    bool IsRequestMarked(int aCombinedType) const
    {
      const SYP_Player* p = locPlayer();
      const ZAVP_Request* m = p ? p->GetRequests() : nullptr;
      // The range check guards the read from locMarks at the end, which has one entry per combined
      // type.
      if (!m || aCombinedType < 0 || aCombinedType >= SYP_UnitWorldIcons::NUM_COMBINED_TYPES)
        return false;
      // The types of the player's own requests are gathered first, because the marks are worked
      // out from the whole list at once. With no own requests an empty list is passed on.
      std::vector<int> locTypes;
      for (int i = 0; i < m->GetNumRequests(); ++i)
        if (const ZAVO_Request* q = m->GetRequest(i))
          if (q->mySecondId == int(p->GetSlot()))
            locTypes.push_back(q->myType);
      bool locMarks[SYP_UnitWorldIcons::NUM_COMBINED_TYPES];
      SYP_UnitWorldIcons::GetRequestMarks(locTypes.data(), int(locTypes.size()), locMarks);
      return locMarks[aCombinedType];
    }
    bool GetDropZone(int aSlot, ZAVP_MegaMap::DropZoneMark& anOut) const override
    {
      SYP_UIHandler::DropZoneSlot locSlot;
      // Success here implies that the slot has a player record, so the lookup below needs no test
      // of its own.
      if (!SYP_PlayerMegaMap::GetDropZoneSlot(aSlot, locSlot))
        return false;
      // The height comes from the ground found for the slot, not from the starting position's own
      // y.
      anOut.myPosition = KC_Vector3f(locSlot.myPosition.x, locSlot.myGroundHeight, locSlot.myPosition.z);
      anOut.myIconPath = locSlot.myMarkerFile;
      const SYCO_PlayerInfo* r = locSlotRecord(aSlot);
      anOut.myColour = SYP_ClientLayer::GetVisualConfig().GetPlayerColor(r, ZAVP_STYLE_HIGHLIGHT);
      anOut.myText = myHandler ? myHandler->BuildDropZoneText(locSlot) : KC_Str<KC_LocChar>();
      return true;
    }
    // The ground's deployment display fades out at once.
    void HideDeploymentMask() override
    {
      if (Map::ourInstance)
        Map::ourInstance->SetDeploymentFade(0.0f, true);
    }
    bool HasSetDropZone() const override { return myHandler && myHandler->GetHasSetDZFlag(); }
    bool IsPlacingDropZone() const override { return myHandler && myHandler->IsDropZoneOrderMode(); }
    uint32_t GetDropZoneTextColour() const override { return myDropZoneTextColour; }
    void PickPlayerColour(int aSlot) override
    {
      SYP_Player* p = locPlayer();
      ZAVP_CustomColorHandler* h = p ? p->GetCustomColorGui() : nullptr;
      if (!h)
        return;
      // The slot is set before the page is opened, so the picker already knows whose colour it
      // changes when it appears.
      h->SetPlayerSlot(aSlot);
      if (myHandler)
        myHandler->ActivateGuiByName("CustomColorPicker");
    }
    // Used until Create finds myDZTextColor in the game data and replaces it.
    uint32_t myDropZoneTextColour = 0xFFA0A0A0u;

  private:
    // A non-null result also proves that the local player and its group manager exist, and callers
    // rely on that. The pointer leads into the manager's own list, so fetch it anew for each use
    // and do not store it.
    const SYP_UnitGroup* Group(int aSlot, int aSquad) const
    {
      if (aSquad < 0 || aSquad >= GetNumSquads(aSlot))
        return nullptr;
      return &locPlayer()->GetUnitGroupManager()->GetGroups(aSlot)[aSquad];
    }

    // None of these three pointers is owned: the link never deletes them, and what they point to
    // must outlive it or be replaced, as SetCamera does.
    SYP_ZavCamera* myCamera;
    SYP_UIHandler* myHandler;
    const Zek* myUIData;
  };

  // The map holds a plain pointer to the link. Declared in this order, the map is also destroyed
  // first when the program ends.
  std::unique_ptr<PlayerLink> ourLink;
  std::unique_ptr<ZAVP_MegaMap> ourMap;

  // Called again on each Update and before a toggle, so the map gets the RTS camera as soon as
  // there is one. Without a player or camera manager the link keeps the camera it has.
  void locTakeCamera()
  {
    SYP_Player* p = locPlayer();
    if (ourLink && p && p->GetCamera())
      ourLink->SetCamera(p->GetCamera()->GetCamera(SYP_CameraManager::RTS_CAMERA));
  }

  // The "MegaMap" filter page edits this map.
  void locGiveToFilterPage(SYP_Player* aPlayer, ZAVP_MegaMap* aMap)
  {
    KG_Handler* locPage = aPlayer ? aPlayer->GetGuiHandler("MegaMap") : nullptr;
    // A missing page and a page of another kind both give null here and are skipped. Passing a
    // null map detaches the page.
    if (ZAVP_MegaMapHandler* h = dynamic_cast<ZAVP_MegaMapHandler*>(locPage))
      h->SetMegaMap(aMap);
  }
}

ZAVP_MegaMap* SYP_PlayerMegaMap::Create(SYP_Player& aPlayer, SYP_UIHandler* aHandler)
{
  // Keeps to one map at a time. It also saves the former map's options before LoadOptions reads
  // them back further down.
  Release();
  SYP_ZavCamera* locCamera = aPlayer.GetCamera() ? aPlayer.GetCamera()->GetCamera(SYP_CameraManager::RTS_CAMERA) : nullptr;
  ourLink.reset(new PlayerLink(locCamera, aHandler, aPlayer.GetClientTexts()));
  ourMap.reset(ZAVP_MegaMap::Create(ourLink.get(), aHandler));
  // A link without a map is of no use, so both pointers are left empty and the other calls then do
  // nothing.
  if (!ourMap)
  {
    ourLink.reset();
    return nullptr;
  }
  // The game data's strategic-map settings; missing members keep the map's defaults.
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  if (const Zek* m = locData ? locData->GetMember("myPlayState.myStrategicMap", 0) : nullptr)
  {
    // Presence is tested before reading, since reading a missing member would put a fallback value
    // over the map's own default.
    if (m->GetMember("myUnitIconScale", 0))
      ourMap->SetUnitIconScale(m->GetMemberValueFloat("myUnitIconScale", 0));
    auto locText = [m](const char* aName) { return m->GetMember(aName, 0) ? m->GetMemberValue(aName, 0) : nullptr; };
    // The arrow paths and the scale go in through one call that is made in any case, so the scale
    // needs a default of its own, 1, and missing paths go in as null.
    const float locScale = m->GetMember("myArrowIconScale", 0) ? m->GetMemberValueFloat("myArrowIconScale", 0) : 1.0f;
    ourMap->SetArrowIcons(locText("myIconUnitDestinationArrow"), locText("myIconUnitDestinationArrowHead"), locScale);
    if (m->GetMember("myDZIconScale", 0))
      ourMap->SetDropZoneIconScale(m->GetMemberValueFloat("myDZIconScale", 0));
    if (m->GetMember("myDZTextColor", 0))
      ourLink->myDropZoneTextColour = uint32_t(m->GetMemberValueInt("myDZTextColor", 0));
  }
  // This setting lies in another section of the game data, so it is read even when the
  // strategic-map section is absent.
  if (locData && locData->GetMember("myObjectiveGuiInfo.myTargetIndicatorLetterDelayTime", 0))
    ourMap->SetLetterDelay(locData->GetMemberValueFloat("myObjectiveGuiInfo.myTargetIndicatorLetterDelayTime", 0));
  ourMap->LoadOptions();
  if (KG_GuiDrawer* d = aHandler ? aHandler->GetDrawer() : nullptr)
    ourMap->SetDrawer(d, 0, d->GetScreenWidth(), d->GetScreenHeight());
  // The page gets the map last, once settings, options and drawer are in place.
  locGiveToFilterPage(&aPlayer, ourMap.get());
  return ourMap.get();
}

// Does nothing when no map exists, so it can be called twice and at the start of Create.
void SYP_PlayerMegaMap::Release()
{
  if (ourMap)
    ourMap->SaveOptions();
  // The page is detached while the map still exists; otherwise it would keep a pointer to a
  // deleted object.
  if (ourMap)
    locGiveToFilterPage(locPlayer(), nullptr);
  // The map goes before the link because it still points to it.
  ourMap.reset();
  ourLink.reset();
}

// Null before Create and after Release. Ownership stays here, so a pointer kept across either call
// is no longer valid.
ZAVP_MegaMap* SYP_PlayerMegaMap::Get() { return ourMap.get(); }

void SYP_PlayerMegaMap::Update()
{
  if (!ourMap)
    return;
  locTakeCamera();
  const SYP_Player* p = locPlayer();
  const SYP_Cursor* c = p ? p->GetCursor() : nullptr;
  float x = 0.0f, y = 0.0f;
  // Without the tangible UI the mouse counts as being at 0, 0.
  if (const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance())
    t->GetMousePosition(x, y);
  // Both pressed states are set before the map's Update, so that it works with this frame's
  // buttons; the left release goes in as an argument. Without a cursor all three are false.
  ourMap->SetLeftPressed(c && c->WasButtonPressed(0));
  ourMap->SetRightPressed(c && c->WasButtonPressed(1));
  ourMap->Update(c && c->WasButtonReleased(0), x, y);
}

void SYP_PlayerMegaMap::Draw()
{
  if (ourMap)
    ourMap->Draw();
}

bool SYP_PlayerMegaMap::Toggle()
{
  // While the map is in drop-zone mode it cannot be toggled, and false is returned without
  // changing it.
  if (!ourMap || ourMap->IsDropZoneMode())
    return false;
  locTakeCamera();
  return ourMap->SetEnabled(!ourMap->IsEnabled(), 0.5f, false);
}

// Fills in one player's drop zone. Each refusal comes before anOut is first written, so on false
// the caller's data is unchanged.
bool SYP_PlayerMegaMap::GetDropZoneSlot(int aSlot, SYP_UIHandler::DropZoneSlot& anOut)
{
  const SYP_Player* p = locPlayer();
  const SYCO_PlayerInfo* locOwn = p ? p->GetPlayerInfo() : nullptr;
  const SYCO_PlayerInfo* r = aSlot >= 0 && aSlot < 16 ? locSlotRecord(aSlot) : nullptr;
  const ZAVO_RoleManager* locRoles = ZAVO_RoleManager::GetInstance();
  // Only players in the game on the local team, with a role.
  if (!locOwn || !r || r->myObserverFlag || !r->mySecondFlag || r->GetTeam() != locOwn->GetTeam() || !locRoles)
    return false;
  const ZAVO_RoleManager::PlayerRole* locRole = locRoles->GetRole(uint32_t(r->GetRole()));
  if (!locRole)
    return false;
  // The side's starting positions give the drop zones; a side without any has none.
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  int locSide = locTeams ? locTeams->GetTeamIndex(r->GetTeam()) : 0;
  // Team index 2 is folded onto 0, so such a team is judged by side 0's starting positions. The
  // side serves only for this count; the position itself is fetched by team and slot.
  if (locSide == 2)
    locSide = 0;
  if (!ZAVP_Root::ourMission || ZAVP_Root::ourMission->GetNumStartingPositions(locSide) <= 0)
    return false;
  // Clears leftovers from an earlier slot; the unit count in particular has to start afresh,
  // because the loop at the end adds to it.
  anOut = SYP_UIHandler::DropZoneSlot();
  anOut.myPosition = SYP_ClientLayer::GetStartingPosition(r->GetTeam(), aSlot);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  anOut.myGroundHeight = locMap ? locMap->GetY(anOut.myPosition.x, anOut.myPosition.z, false, true) : 0.0f;
  anOut.myMarkerFile = locRole->myDZIcon.GetString();
  anOut.myPlayerName = r->myName.GetString();
  anOut.myRoleName = locRole->myName;
  anOut.myDropTime = p->GetIncomingDropTime(aSlot);
  const int locCount = p->GetNumIncomingDropTypes(aSlot);
  // Two limits apply: the number of incoming types and the 16 names there is room for, so 20 valid
  // types give the first 16. A missing type is skipped without a gap: A, none, B gives two names,
  // A and B.
  for (int i = 0; i < locCount && anOut.myUnitCount < 16; ++i)
    if (const SYCO_UnitType* t = p->GetIncomingDropType(aSlot, i))
      anOut.myUnitNames[anOut.myUnitCount++] = t->GetUIName();
  return true;
}
