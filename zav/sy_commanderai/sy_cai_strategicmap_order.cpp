// The strategic-map orders: the order record and its save-game members, and
// the data record's operations over its order list: requests from human team
// mates (checked, since they come over the network), acceptances, script hold
// orders, expiry.
#include "sy_cai_strategicmap_order.h"

#include "ki_time.h"
#include "kc_debug.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_zone.h"
#include "syco_missioninfo.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "zavo_rolemanager.h"

#include <cmath>
#include <cstring>
#include <new>

SYCO_DEFINE_PERSISTENT(SY_CAI_StrategicMap_Order)

namespace
{
  // These names tie PersistDynamicMembers to CreateDynamicMember: an entry saved under a name that
  // the loader does not compare with is refused, so changing one breaks existing saves.
  const char* const ourStripeName = "SY_CAI_AI_Movestripe";
  const char* const ourKillZoneName = "SY_CAI_AI_KillZone";

  // Stores the lowest byte first whatever the machine's own byte order, so 0x01020304 becomes 04
  // 03 02 01.
  void PutWord(uint8_t* aTarget, uint32_t aWord)
  {
    for (int i = 0; i < 4; ++i)
      aTarget[i] = static_cast<uint8_t>(aWord >> (8 * i));
  }
  // The inverse of PutWord. The cast to 32 bits before the shift keeps the top byte from being
  // shifted into the sign of an int.
  uint32_t GetWord(const uint8_t* aSource)
  {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
      w |= static_cast<uint32_t>(aSource[i]) << (8 * i);
    return w;
  }
  // Copies the bits instead of converting the number, so the value survives a round trip exactly;
  // 1.0 is stored as 00 00 80 3F.
  void PutFloat(uint8_t* aTarget, float aValue)
  {
    uint32_t w;
    std::memcpy(&w, &aValue, 4);
    PutWord(aTarget, w);
  }
  float GetFloat(const uint8_t* aSource)
  {
    const uint32_t w = GetWord(aSource);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }

  // Needed before range tests, because a comparison with NaN is false and a test such as x < 1
  // would let it pass.
  bool IsFinite(const KC_Vector2f& aPosition) { return std::isfinite(aPosition.x) && std::isfinite(aPosition.y); }
}

// ---- The order --------------------------------------------------------------------------------

SY_CAI_StrategicMap_Order::SY_CAI_StrategicMap_Order(uint32_t aKey)
  : SYCO_Persistent<SY_CAI_StrategicMap_Order>(aKey), myOrderType(0), mySendingPlayerId(255), myOrderId(-1),
    myTargetUnitId(-1), myExpireTime(-1.0f), myWantedRoleHelp(0), AcceptIsSent(false), myExpireTimeForAccept(-1.0f),
    myOptionalTacAidName(0), myIHaveAccepted(false), myHoldAreaRadius(0), myKillZones(1, 5), mySpOrderType(SP_NONE),
    myMoveAreaStripes(5, 5), myMoveAreaStripesWidth(0), myUseSpreadOutPositions(false), myUseHeightAdv(false),
    myUseFlanking(false), myObedienceFactor(1.0f)
{
  // The image must hold a defined zone before loading, because the decode at the end reads it
  // whether or not a save has replaced it.
  SetMoveAreaZone(SY_CAI_Simple_Zone(-1.0f, -1.0f, -1.0f));
  // Each member is given by name, address and a byte count written by hand, so a change of a
  // field's type needs a change of its count here. The stripe and kill-zone lists have no fixed
  // size and are saved through PersistDynamicMembers instead.
  AddMemoryMember("myOrderType", &myOrderType, 4);
  AddMemoryMember("mySendingPlayerId", &mySendingPlayerId, 1);
  AddMemoryMember("myOrderId", &myOrderId, 4);
  AddMemoryMember("myTargetUnitId", &myTargetUnitId, 4);
  AddMemoryMember("myPosition", &myPosition, 8);
  AddMemoryMember("myExpireTime", &myExpireTime, 4);
  AddMemoryMember("myWantedRoleHelp", &myWantedRoleHelp, 4);
  AddMemoryMember("AcceptIsSent", &AcceptIsSent, 1);
  AddMemoryMember("myExpireTimeForAccept", &myExpireTimeForAccept, 4);
  AddMemoryMember("myOptionalTacAidName", &myOptionalTacAidName, 4);
  AddMemoryMember("myIHaveAccepted", &myIHaveAccepted, 1);
  AddMemoryMember("myHoldAreaRadius", &myHoldAreaRadius, 4);
  AddMemoryMember("myMoveAreaZone", myMoveAreaImage, MOVE_AREA_IMAGE_SIZE);
  AddMemoryMember("mySpOrderType", &mySpOrderType, 4);
  AddMemoryMember("myMoveAreaStripesWidth", &myMoveAreaStripesWidth, 4);
  AddMemoryMember("myUseSpreadOutPositions", &myUseSpreadOutPositions, 1);
  AddMemoryMember("myUseHeightAdv", &myUseHeightAdv, 1);
  AddMemoryMember("myUseFlanking", &myUseFlanking, 1);
  AddMemoryMember("myObedienceFactor", &myObedienceFactor, 4);
  LoadMembers();
  // The image may have been restored: the zone follows it.
  myMoveAreaZone = DecodeMoveArea(myMoveAreaImage);
}

SY_CAI_StrategicMap_Order::~SY_CAI_StrategicMap_Order() = default;

// Fills bytes 0 to 15: a zero word, then x, z and radius as four bytes each. DecodeMoveArea uses
// the same offsets, so the two must change together.
void SY_CAI_StrategicMap_Order::EncodeMoveArea(const SY_CAI_Simple_Zone& aZone, uint8_t anImage[MOVE_AREA_IMAGE_SIZE])
{
  PutWord(anImage, 0);
  PutFloat(anImage + 4, aZone.myX);
  PutFloat(anImage + 8, aZone.myZ);
  PutFloat(anImage + 12, aZone.myRadius);
}

SY_CAI_Simple_Zone SY_CAI_StrategicMap_Order::DecodeMoveArea(const uint8_t anImage[MOVE_AREA_IMAGE_SIZE])
{
  // The leading word is not read.
  return SY_CAI_Simple_Zone(GetFloat(anImage + 4), GetFloat(anImage + 8), GetFloat(anImage + 12));
}

// The zone and its image have to change together. The image is what is registered for saving, so a
// zone assigned directly would be lost on the next load.
void SY_CAI_StrategicMap_Order::SetMoveAreaZone(const SY_CAI_Simple_Zone& aZone)
{
  myMoveAreaZone = aZone;
  EncodeMoveArea(aZone, myMoveAreaImage);
}

// Saves the two lists as numbered members. Each order owns the 100 numbers from its key times 100,
// so order 1200005 uses 120000500 to 120000599. Stripes and kill zones count from the same base
// and are told apart by their type name.
bool SY_CAI_StrategicMap_Order::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  const uint64_t locBase = static_cast<uint64_t>(GetKey()) * 100u;
  // More than 100 entries would run into the numbers of the next order key. The sum is made in 64
  // bits so that a large key is noticed instead of wrapping; 21474835 is the highest key that
  // fits.
  if (myMoveAreaStripes.Count() > 100 || myKillZones.Count() > 100 || locBase + 99u > INT32_MAX)
  {
    KC_ERROR("SY_CAI_StrategicMap_Order::PersistDynamicMembers(): order %u with %d stripes and %d kill zones does not "
             "fit its member numbers",
             GetKey(), myMoveAreaStripes.Count(), myKillZones.Count());
    return false;
  }
  for (int i = 0; i < myMoveAreaStripes.Count(); ++i)
  {
    SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember(ourStripeName, static_cast<uint32_t>(locBase + i));
    if (!m)
      return false;
    m->AddParameter("myX", myMoveAreaStripes[i].x);
    m->AddParameter("myY", myMoveAreaStripes[i].y);
  }
  for (int j = 0; j < myKillZones.Count(); ++j)
  {
    SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember(ourKillZoneName, static_cast<uint32_t>(locBase + j));
    if (!m)
      return false;
    m->AddParameter("myX", myKillZones[j].myX);
    // The zone's z is saved under the name myY, and CreateDynamicMember reads it back under that
    // name.
    m->AddParameter("myY", myKillZones[j].myZ);
    m->AddParameter("radius", myKillZones[j].myRadius);
  }
  return true;
}

// Rebuilds the lists by appending, so the entries end up in the order of the calls. False means
// either an unknown type name or a failed append.
bool SY_CAI_StrategicMap_Order::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName == ourStripeName)
    return myMoveAreaStripes.Add(
      KC_Vector2f(aMember.GetParameterValueFloat("myX"), aMember.GetParameterValueFloat("myY")));
  if (aMember.myTypeName == ourKillZoneName)
    return myKillZones.Add(SY_CAI_Simple_Zone(aMember.GetParameterValueFloat("myX"),
                                              aMember.GetParameterValueFloat("myY"),
                                              aMember.GetParameterValueFloat("radius")));
  return false;
}

// ---- The data record's orders --------------------------------------------------------------

int SY_CAI_CommanderAI_Data::DefaultRoleTypeOfRole(int aRoleId)
{
  // Gives -1 without a role manager or for an unknown role id, which StrategicMapCreateOrder
  // treats as an unknown role and refuses.
  const ZAVO_RoleManager* locRoles = ZAVO_RoleManager::GetInstance();
  const ZAVO_RoleManager::PlayerRole* locRole = locRoles ? locRoles->GetRole(static_cast<uint32_t>(aRoleId)) : nullptr;
  return locRole ? locRole->myAIRoleType : -1;
}

float SY_CAI_CommanderAI_Data::GetObedience() const
{
  // A team index outside 0 to 2 falls back to the factor at index 2, so the table is never read
  // out of bounds.
  const int t = myTeamIndex >= 0 && myTeamIndex < 3 ? myTeamIndex : 2;
  return ourTeamFactors[t] * myParameters.myBaseObedienceFactor;
}

// Builds the key from the record's own key and a running counter: record 12 with counter 5 gives
// 1200005. The new order is not in the list yet; the caller owns it until AppendStrategicMapOrder
// or deletes it itself.
SY_CAI_StrategicMap_Order* SY_CAI_CommanderAI_Data::NewStrategicMapOrder()
{
  const uint64_t locKey = static_cast<uint64_t>(GetKey()) * 100000u + static_cast<uint64_t>(myStrategicMapOrderCounter);
  // The key is computed in 64 bits so that an overflow shows up here. A negative counter would
  // wrap in the cast, so it is tested on its own.
  if (locKey > static_cast<uint64_t>(INT32_MAX) || myStrategicMapOrderCounter < 0)
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::NewStrategicMapOrder(): order key %llu of AI %d does not fit; no order",
             static_cast<unsigned long long>(locKey), myAINumber);
    return nullptr;
  }
  SY_CAI_StrategicMap_Order* o = new (std::nothrow) SY_CAI_StrategicMap_Order(static_cast<uint32_t>(locKey));
  if (!o)
    return nullptr;
  // Counted only after the allocation worked, so a failure uses up no number. Removing orders does
  // not lower the counter, and their keys are not handed out again.
  ++myStrategicMapOrderCounter;
  return o;
}

// Takes over the order in both outcomes. When the list cannot grow, the order is deleted here, so
// a caller must not touch its pointer after a false.
bool SY_CAI_CommanderAI_Data::AppendStrategicMapOrder(SY_CAI_StrategicMap_Order* anOrder)
{
  if (!myStrategicMapOrders.Add(anOrder))
  {
    delete anOrder;
    return false;
  }
  return true;
}

void SY_CAI_CommanderAI_Data::RemoveStrategicMapOrderAt(int anIndex)
{
  // The list holds plain pointers, so the order is deleted while its slot can still be read, and
  // the slot goes afterwards.
  delete myStrategicMapOrders[anIndex];
  myStrategicMapOrders.RemoveCyclicAtIndex(anIndex);
}

void SY_CAI_CommanderAI_Data::DeleteStrategicMapOrders()
{
  // Runs from the end, so that a removal concerns only an index already reached and the entries
  // still to visit lie below it.
  for (int i = myStrategicMapOrders.Count() - 1; i >= 0; --i)
    RemoveStrategicMapOrderAt(i);
}

// Drops each order with this id and not just the first, as nothing in StrategicMapCreateOrder
// keeps an id from being used twice.
void SY_CAI_CommanderAI_Data::RemoveOrdersWithId(int anOrderId)
{
  for (int i = myStrategicMapOrders.Count() - 1; i >= 0; --i)
    if (myStrategicMapOrders[i]->myOrderId == anOrderId)
      RemoveStrategicMapOrderAt(i);
}

void SY_CAI_CommanderAI_Data::ExpireOrders()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = myStrategicMapOrders.Count() - 1; i >= 0; --i)
  {
    const SY_CAI_StrategicMap_Order* o = myStrategicMapOrders[i];
    // A negative accept time marks an order without a deadline, as BeginScriptOrder sets it, and
    // such an order stays until it is removed some other way.
    if (o->myExpireTimeForAccept < 0.0f)
      continue;
    // A request made at 100 with a window of 15 and a duration of 60 goes after 115 if it was not
    // accepted and after 160 if it was. Both tests are strict, so at exactly 115 it still stands.
    if ((locNow > o->myExpireTimeForAccept && !o->myIHaveAccepted) || locNow > o->myExpireTime)
      RemoveStrategicMapOrderAt(i);
  }
}

// Passes only a slot that holds a player on the AI's own team, and logs the reason for each
// refusal. anOutRoleId may be null and is written only on success.
bool SY_CAI_CommanderAI_Data::IsTeamMateSlot(int aSlot, const char* anOperation, int* anOutRoleId) const
{
  // The player table has 16 slots; anything else never indexes it.
  if (aSlot < 0 || aSlot >= 16)
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::%s(): sender slot %d is not a player slot (AI no: %i)", anOperation, aSlot,
             myAINumber);
    return false;
  }
  // The slot is known to lie between 0 and 15 here, so the cast to a byte loses nothing.
  const SYCO_PlayerInfo* locSender = myMissionInfo ? myMissionInfo->GetPlayerInfo(static_cast<uint8_t>(aSlot)) : nullptr;
  if (!locSender || !myGameWrapper)
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::%s(): no player in slot %d (AI no: %i)", anOperation, aSlot, myAINumber);
    return false;
  }
  if (locSender->GetTeam() != myGameWrapper->GetTeam())
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::%s(): slot %d is on team %d, not on the AI's team %d (AI no: %i)", anOperation,
             aSlot, locSender->GetTeam(), myGameWrapper->GetTeam(), myAINumber);
    return false;
  }
  if (anOutRoleId)
    *anOutRoleId = locSender->GetRole();
  return true;
}

bool SY_CAI_CommanderAI_Data::IsOnMap(const KC_Vector2f& aPosition) const
{
  float locArea[4];
  // Without a known extent each position passes. The area holds the lowest x and z and then the
  // highest, the edges count as inside, and the y of the position is the world z.
  if (!GetMapExtent(locArea))
    return true;
  return aPosition.x >= locArea[0] && aPosition.y >= locArea[1] && aPosition.x <= locArea[2] &&
         aPosition.y <= locArea[3];
}

// Turns a team mate's request into an order in the list. True does not mean that an order was
// added: duplicates, unhandled kinds and requests with nothing to act on also return true. False
// means that the request was refused or that no order could be made. The checks up to the map test
// change nothing in the list.
bool SY_CAI_CommanderAI_Data::StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow,
                                                      int aTargetUnitId, const KC_Vector2f& aPosition, int aTacAidId)
{
  // Requests count only at stance 2. A script hold order sets the stance through BeginScriptOrder,
  // so one with stance 0 or 1 also turns later requests away.
  if (myParameters.myAIScriptStance != 2)
  {
    KC_DEBUG("AI got player request but is set to single player AI. AI no: %i", myAINumber);
    return false;
  }
  int locRoleId = -1;
  if (!IsTeamMateSlot(aSenderSlot, "StrategicMapCreateOrder", &locRoleId))
    return false;
  if (!IsFinite(aPosition) || !std::isfinite(anAcceptWindow))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::StrategicMapCreateOrder(): request %d of type %d from slot %d has no finite "
             "position or accept window",
             anOrderId, aType, aSenderSlot);
    return false;
  }
  const bool locHasTarget = aTargetUnitId > -1;
  // The kinds that keep the given position must point at the map; the
  // location kinds keep it only when both coordinates are 1 or more.
  bool locKeepsPosition = false;
  switch (aType)
  {
    case SY_CAI_StrategicMap_Order::REQ_NEEDARTILLERY:
    case SY_CAI_StrategicMap_Order::REQ_NEEDANTIAIR:
    case SY_CAI_StrategicMap_Order::REQ_NEEDAIRSUPPORT:
    case SY_CAI_StrategicMap_Order::REQ_TACAID:
      // With a target unit the given position is not used, so it does not have to lie on the map.
      locKeepsPosition = !locHasTarget;
      break;
    case SY_CAI_StrategicMap_Order::REQ_ATTENTION:
    case SY_CAI_StrategicMap_Order::REQ_ADVANCEHERE:
    case SY_CAI_StrategicMap_Order::REQ_DEFENDHERE:
    case SY_CAI_StrategicMap_Order::REQ_NEEDGROUNDSUPPORT:
      // A coordinate below 1 stands for no position; the order then takes the position of the
      // victory location, so (0, 0) must not be refused as off the map.
      locKeepsPosition = !(aPosition.x < 1.0f || aPosition.y < 1.0f);
      break;
    default:
      break;
  }
  if (locKeepsPosition && !IsOnMap(aPosition))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::StrategicMapCreateOrder(): request %d of type %d from slot %d points off the "
             "map at %f,%f",
             anOrderId, aType, aSenderSlot, aPosition.x, aPosition.y);
    return false;
  }
  const float locNow = KI_Time::ourCurrentTime;
  const float locObedience = GetObedience();

  // The sender's wanted help from its role; an unknown role is refused.
  auto locRoleHelp = [&](int& anOut) {
    // Without a role callback the type is -1 and the request is refused. Types 2 and 3 give a
    // wanted help of 0, types 0 and 1 give 1.
    const int locType = myRoleTypeOfRole ? myRoleTypeOfRole(locRoleId) : -1;
    if (locType < 0 || locType > 3)
    {
      KC_ERROR("SY_CAI_CommanderAI_Data::StrategicMapCreateOrder(): slot %d has the unknown role %d", aSenderSlot,
               locRoleId);
      return false;
    }
    anOut = (locType == 3 || locType == 2) ? 0 : 1;
    return true;
  };
  // The target unit's position; false (logged) for an unknown unit.
  auto locTargetPosition = [&](const char* aTitle, KC_Vector2f& anOut) {
    // The range is tested before the cast, since 65536 would otherwise become unit 0. anOut is
    // left unchanged when the unit is not found.
    const SY_CAI_GameUnit* u =
      aTargetUnitId >= 0 && aTargetUnitId <= 65535 ? GetUnitById(static_cast<uint16_t>(aTargetUnitId)) : nullptr;
    if (!u)
    {
      if (aTitle)
        KC_ERROR("%s", aTitle);
      KC_ERROR("Unit for unit id: %i not found", aTargetUnitId);
      KC_ERROR("Position passed: x,y: %f,%f", aPosition.x, aPosition.y);
      return false;
    }
    anOut = KC_Vector2f(u->GetPosition().x, u->GetPosition().z);
    return true;
  };

  switch (aType)
  {
    case SY_CAI_StrategicMap_Order::REQ_NEEDARTILLERY:
    {
      // An artillery request that names a target unit is acknowledged without an order; only one
      // for a position goes on.
      if (locHasTarget)
        return true;
      // Only an exactly equal position counts as a repeat, so a request for a point slightly to
      // the side gets its own order.
      for (const SY_CAI_StrategicMap_Order* o : myStrategicMapOrders)
        if (o->myOrderType == aType && o->myPosition.x == aPosition.x && o->myPosition.y == aPosition.y)
          return true;
      SY_CAI_StrategicMap_Order* o = NewStrategicMapOrder();
      if (!o)
        return false;
      o->myOrderType = aType;
      o->mySendingPlayerId = static_cast<uint8_t>(aSenderSlot);
      o->myOrderId = anOrderId;
      o->myTargetUnitId = aTargetUnitId;
      o->myPosition = aPosition;
      // Both times start at the request, so a late acceptance does not lengthen the order.
      o->myExpireTime = locNow + static_cast<float>(myParameters.myArtilleryBarrageTimeInSeconds);
      o->myExpireTimeForAccept = locNow + anAcceptWindow;
      o->AcceptIsSent = false;
      o->myWantedRoleHelp = 2;
      o->myObedienceFactor = locObedience;
      return AppendStrategicMapOrder(o);
    }
    case SY_CAI_StrategicMap_Order::REQ_ATTENTION:
    case SY_CAI_StrategicMap_Order::REQ_ADVANCEHERE:
    case SY_CAI_StrategicMap_Order::REQ_DEFENDHERE:
    case SY_CAI_StrategicMap_Order::REQ_NEEDGROUNDSUPPORT:
    {
      // These kinds are tied to a victory location, so without any there is nothing to hold and no
      // order is made.
      if (myOwnVictoryLocations.Count() + myNeutralVictoryLocations.Count() + myEnemyVictoryLocations.Count() == 0)
        return true;
      // The reference only picks the victory location: it is the target unit's position if a
      // target was given, and otherwise the position from the request.
      KC_Vector2f locReference = aPosition;
      if (locHasTarget && !locTargetPosition(nullptr, locReference))
        return false;
      const SY_CAI_Zone* locZone = GetVictoryLocationClosestToPosition(locReference.x, locReference.y);
      if (!locZone)
        return true;
      for (const SY_CAI_StrategicMap_Order* o : myStrategicMapOrders)
      {
        // Only one order of these four types may stand per victory location. An older order
        // closest to the same location makes this one a repeat, even if its type, sender or exact
        // position differs.
        if (o->myOrderType != 2 && o->myOrderType != 4 && o->myOrderType != 5 && o->myOrderType != 9)
          continue;
        const SY_CAI_Zone* z = GetVictoryLocationClosestToPosition(o->myPosition.x, o->myPosition.y);
        if (z && z->myId == locZone->myId)
          return true;
      }
      int locHelp = 0;
      if (!locRoleHelp(locHelp))
        return false;
      SY_CAI_StrategicMap_Order* o = NewStrategicMapOrder();
      if (!o)
        return false;
      o->myOrderType = aType;
      o->mySendingPlayerId = static_cast<uint8_t>(aSenderSlot);
      o->myOrderId = anOrderId;
      // The target unit has only served to find the location; the order itself is about a place.
      o->myTargetUnitId = -1;
      // A request at (0, 0) gets the location's own position, one at (350, 420) keeps that point
      // even if the location lies elsewhere.
      o->myPosition = (aPosition.x < 1.0f || aPosition.y < 1.0f)
                        ? KC_Vector2f(locZone->myPosition.x, locZone->myPosition.z)
                        : aPosition;
      o->myExpireTime = locNow + static_cast<float>(myParameters.myHoldAreaTimeInSeconds);
      o->myExpireTimeForAccept = locNow + anAcceptWindow;
      o->AcceptIsSent = false;
      o->myHoldAreaRadius = 100.0f;
      o->myWantedRoleHelp = locHelp;
      o->myObedienceFactor = locObedience;
      return AppendStrategicMapOrder(o);
    }
    case SY_CAI_StrategicMap_Order::REQ_NEEDANTIAIR:
    case SY_CAI_StrategicMap_Order::REQ_NEEDAIRSUPPORT:
    case SY_CAI_StrategicMap_Order::REQ_TACAID:
    {
      const bool locTacAid = aType == SY_CAI_StrategicMap_Order::REQ_TACAID;
      KC_Vector2f locReference = aPosition;
      // The title is only used in the log when the unit is unknown. On success the reference
      // becomes the unit's position at this moment.
      if (locHasTarget && !locTargetPosition(locTacAid ? "Tactical aid support" : "Anti Air support", locReference))
        return false;
      for (const SY_CAI_StrategicMap_Order* o : myStrategicMapOrders)
      {
        if (o->myOrderType != aType)
          continue;
        // With a target the unit id decides, so a unit that has moved since still counts as the
        // same request; without one the positions must be exactly equal.
        if (locHasTarget ? o->myTargetUnitId == aTargetUnitId
                         : (o->myPosition.x == aPosition.x && o->myPosition.y == aPosition.y))
          return true;
      }
      // Only an anti-air request asks for the sender's role and can fail on it. Air support keeps
      // 1, and tactical aid stores -1 below.
      int locHelp = 1;
      if (aType == SY_CAI_StrategicMap_Order::REQ_NEEDANTIAIR && !locRoleHelp(locHelp))
        return false;
      SY_CAI_StrategicMap_Order* o = NewStrategicMapOrder();
      if (!o)
        return false;
      o->myOrderType = aType;
      o->mySendingPlayerId = static_cast<uint8_t>(aSenderSlot);
      o->myOrderId = anOrderId;
      o->myTargetUnitId = aTargetUnitId;
      o->myPosition = locReference;
      // Tactical aid orders end after 20 seconds. Anti-air and air support share the duration from
      // the parameters.
      o->myExpireTime = locTacAid ? locNow + 20.0f : locNow + static_cast<float>(myParameters.myAntiAirTimeInSeconds);
      o->myExpireTimeForAccept = locNow + anAcceptWindow;
      o->AcceptIsSent = false;
      o->myWantedRoleHelp = locTacAid ? -1 : locHelp;
      if (locTacAid)
        o->myOptionalTacAidName = aTacAidId;
      o->myObedienceFactor = locObedience;
      return AppendStrategicMapOrder(o);
    }
    default:
      // A kind without a case is ignored without an error, and the list stays as it was.
      return true;
  }
}

bool SY_CAI_CommanderAI_Data::StrategicMapOrderAccepted(int aSenderSlot, int anOrderId)
{
  if (!IsTeamMateSlot(aSenderSlot, "StrategicMapOrderAccepted", nullptr))
    return false;
  // When another player takes the request, the AI's own copy is dropped so that it does not answer
  // too. When the slot is the AI's own, the order is kept and marked, and ExpireOrders then no
  // longer applies the accept deadline.
  if (aSenderSlot != myPlayerSlot)
  {
    RemoveOrdersWithId(anOrderId);
    return true;
  }
  for (SY_CAI_StrategicMap_Order* o : myStrategicMapOrders)
    if (o->myOrderId == anOrderId)
      o->myIHaveAccepted = true;
  return true;
}

// Common start of the three script hold orders. It checks the arguments and creates the new order
// before it touches the stance or the list, so a failure here leaves the running orders as they
// were. The returned order belongs to the caller until it is appended.
SY_CAI_StrategicMap_Order* SY_CAI_CommanderAI_Data::BeginScriptOrder(int aStance, const char* anOperation)
{
  if (!myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS])
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::%s(): AI script not correct SY_CAI_REQUESTONLY_MISSIONS must be set to true "
             "(AI no: %i)",
             anOperation, myAINumber);
    return nullptr;
  }
  if (aStance < 0 || aStance > 2)
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::%s(): Incorrect ai stance %d (AI no: %i)", anOperation, aStance, myAINumber);
    return nullptr;
  }
  SY_CAI_StrategicMap_Order* o = NewStrategicMapOrder();
  if (!o)
    return nullptr;
  myParameters.myAIScriptStance = aStance;
  // The new order is not in the list yet and so survives this. A script order replaces whatever
  // stood before, requests from players included.
  DeleteStrategicMapOrders();
  // Negative times make ExpireOrders pass over the order.
  o->myExpireTime = -1.0f;
  o->myExpireTimeForAccept = -1.0f;
  o->AcceptIsSent = false;
  o->myIHaveAccepted = false;
  o->myOrderId = -1;
  o->myOrderType = SY_CAI_StrategicMap_Order::REQ_NEEDGROUNDSUPPORT;
  o->mySendingPlayerId = 255;
  o->myTargetUnitId = -1;
  o->myWantedRoleHelp = 0;
  const float locObedience = GetObedience();
  // A script order has an obedience of at least 1: a factor of 0.6 is raised to 1, while 1.5
  // stays.
  o->myObedienceFactor = locObedience < 1.0f ? 1.0f : locObedience;
  return o;
}

namespace
{
  // Positions and radii are matched by index, so their counts must agree. Two empty lists are
  // accepted and mean an order without kill zones.
  bool locKillZonesUsable(const CAI_GrowingArray<KC_Vector2f>& somePositions, const CAI_GrowingArray<float>& someRadii,
                          const char* anOperation)
  {
    if (somePositions.Count() != someRadii.Count())
    {
      KC_ERROR("SY_CAI_CommanderAI_Data::%s(): %d kill-zone positions but %d radii", anOperation,
               somePositions.Count(), someRadii.Count());
      return false;
    }
    for (int i = 0; i < somePositions.Count(); ++i)
    {
      if (!IsFinite(somePositions[i]) || !std::isfinite(someRadii[i]))
      {
        KC_ERROR("SY_CAI_CommanderAI_Data::%s(): kill zone %d is not finite", anOperation, i);
        return false;
      }
    }
    return true;
  }
  // Stops at the first failed append, which leaves the order partly filled; both callers then
  // delete it.
  bool locAddKillZones(SY_CAI_StrategicMap_Order& anOrder, const CAI_GrowingArray<KC_Vector2f>& somePositions,
                       const CAI_GrowingArray<float>& someRadii)
  {
    for (int i = 0; i < somePositions.Count(); ++i)
      if (!anOrder.myKillZones.Add(SY_CAI_Simple_Zone(somePositions[i].x, somePositions[i].y, someRadii[i])))
        return false;
    return true;
  }
}

bool SY_CAI_CommanderAI_Data::HoldAIZoneLine(const CAI_GrowingArray<KC_Vector2f>& someStripes, float aWidth,
                                             const CAI_GrowingArray<KC_Vector2f>& someKillZonePositions,
                                             const CAI_GrowingArray<float>& someKillZoneRadii, bool aUseFlanking,
                                             bool aUseSpreadOutPositions, bool aUseHeightAdvantage, int aStance)
{
  // The arguments are checked before anything changes.
  if (!locKillZonesUsable(someKillZonePositions, someKillZoneRadii, "HoldAIZoneLine"))
    return false;
  // At least one point is needed, and the limit of 29 stays well below the 100 that
  // PersistDynamicMembers can number.
  if (someStripes.Count() <= 0 || someStripes.Count() >= 30)
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldAIZoneLine(): Incorrect hold area stripes from python - %d stripes (1 to 29 "
             "are allowed)",
             someStripes.Count());
    return false;
  }
  for (int i = 0; i < someStripes.Count(); ++i)
  {
    if (!IsFinite(someStripes[i]))
    {
      KC_ERROR("SY_CAI_CommanderAI_Data::HoldAIZoneLine(): stripe point %d is not finite", i);
      return false;
    }
  }
  if (!std::isfinite(aWidth))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldAIZoneLine(): the stripe width is not finite");
    return false;
  }
  SY_CAI_StrategicMap_Order* o = BeginScriptOrder(aStance, "HoldAIZoneLine");
  if (!o)
    return false;
  // The stripes describe the place of this order, so its position is set to -1, -1.
  o->myPosition = KC_Vector2f(-1.0f, -1.0f);
  bool locFilled = locAddKillZones(*o, someKillZonePositions, someKillZoneRadii);
  // Skipped when the kill zones already failed, and left at the first stripe that cannot be added.
  for (int i = 0; locFilled && i < someStripes.Count(); ++i)
    locFilled = o->myMoveAreaStripes.Add(someStripes[i]);
  if (!locFilled)
  {
    // The order has not been appended, so no list would free it.
    delete o;
    return false;
  }
  o->myMoveAreaStripesWidth = aWidth;
  o->myUseFlanking = aUseFlanking;
  o->myUseSpreadOutPositions = aUseSpreadOutPositions;
  o->myUseHeightAdv = aUseHeightAdvantage;
  o->mySpOrderType = SY_CAI_StrategicMap_Order::SP_ZONE_LINE;
  return AppendStrategicMapOrder(o);
}

bool SY_CAI_CommanderAI_Data::HoldAIZone(const CAI_GrowingArray<KC_Vector2f>& someKillZonePositions,
                                         const CAI_GrowingArray<float>& someKillZoneRadii, float aMoveAreaRadius,
                                         int aStance, float aMoveAreaX, float aMoveAreaZ)
{
  if (!locKillZonesUsable(someKillZonePositions, someKillZoneRadii, "HoldAIZone"))
    return false;
  if (!std::isfinite(aMoveAreaRadius) || !std::isfinite(aMoveAreaX) || !std::isfinite(aMoveAreaZ))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldAIZone(): the move area is not finite");
    return false;
  }
  // -1 in both coordinates means no position, and a real radius needs one. A radius of 50 at (-1,
  // 200) passes, since only the pair is refused.
  if (aMoveAreaRadius > 0.0f && aMoveAreaX == -1.0f && aMoveAreaZ == -1.0f)
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldAIZone(): a move area of radius %f without a position", aMoveAreaRadius);
    return false;
  }
  SY_CAI_StrategicMap_Order* o = BeginScriptOrder(aStance, "HoldAIZone");
  if (!o)
    return false;
  o->myPosition = KC_Vector2f(-1.0f, -1.0f);
  if (!locAddKillZones(*o, someKillZonePositions, someKillZoneRadii))
  {
    delete o;
    return false;
  }
  // A radius of 0 or less means no move area, stored as -1 in all three values like a new order.
  // SetMoveAreaZone is used so that the saved image follows.
  if (aMoveAreaRadius > 0.0f)
    o->SetMoveAreaZone(SY_CAI_Simple_Zone(aMoveAreaX, aMoveAreaZ, aMoveAreaRadius));
  else
    o->SetMoveAreaZone(SY_CAI_Simple_Zone(-1.0f, -1.0f, -1.0f));
  o->mySpOrderType = SY_CAI_StrategicMap_Order::SP_ZONE;
  return AppendStrategicMapOrder(o);
}

// Holds a circle of radius 100 round the given point, the same radius as a player's hold request.
// The point is only checked for being finite, not for lying on the map.
bool SY_CAI_CommanderAI_Data::HoldAICommandPointArea(int aStance, float anX, float aZ)
{
  if (!std::isfinite(anX) || !std::isfinite(aZ))
  {
    KC_ERROR("SY_CAI_CommanderAI_Data::HoldAICommandPointArea(): the position is not finite");
    return false;
  }
  // The position is checked before this call because BeginScriptOrder already clears the old
  // orders when it succeeds.
  SY_CAI_StrategicMap_Order* o = BeginScriptOrder(aStance, "HoldAICommandPointArea");
  if (!o)
    return false;
  o->myPosition = KC_Vector2f(anX, aZ);
  o->myHoldAreaRadius = 100.0f;
  o->mySpOrderType = SY_CAI_StrategicMap_Order::SP_COMMAND_POINT_AREA;
  return AppendStrategicMapOrder(o);
}
