/*
 * Owns the game units in a table whose index is the unit id, and keeps the commander's view in
 * step with it. AgentCreated fills a slot; AgentDestroyed and AgentRemove empty it through
 * DeleteUnit, which first cuts the unit's ties to relations and commander. ReregisterUnits sorts
 * the units into the commander's lists and empties the record of destroyed units, so that record
 * covers only the time since the last such pass.
 */
#include "sy_cai_gameobjectcontainer.h"

#include "sy_cai_platoon.h"

#include "kc_debug.h"
#include "syco_playerinfo.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "zek.h"

#include <new>

SY_CAI_GameObjectContainer::SY_CAI_GameObjectContainer(SY_CAI_GameWrapper* aWrapper,
                                                       SY_CAI_CommanderAI_Data* aCommander)
  : myGameWrapper(aWrapper),
    myAIDefinition(nullptr),
    myOwnsDefinitionFlag(false),
    myDestroyedUnits(0, 10),
    myCommander(aCommander)
{
  // Null marks a free slot, and both lookup and deletion rely on it.
  for (SY_CAI_GameUnit*& u : myUnits)
    u = nullptr;
}

// Loads the definition from a file and owns it. On a failed load the ownership flag is still
// false, so deleting the container leaves the definition alone.
SY_CAI_GameObjectContainer* SY_CAI_GameObjectContainer::Create(SY_CAI_GameWrapper* aWrapper,
                                                               const char* anAIDefinitionFile,
                                                               SY_CAI_CommanderAI_Data* aCommander)
{
  SY_CAI_GameObjectContainer* c = new (std::nothrow) SY_CAI_GameObjectContainer(aWrapper, aCommander);
  if (!c)
    return nullptr;
  const Zek* locDefinition = anAIDefinitionFile ? Zek::Create(anAIDefinitionFile, false) : nullptr;
  if (!locDefinition)
  {
    KC_ERROR("SY_CAI_GameObjectContainer: failed to load the AI definition '%s'",
             anAIDefinitionFile ? anAIDefinitionFile : "");
    delete c;
    return nullptr;
  }
  c->myAIDefinition = locDefinition;
  c->myOwnsDefinitionFlag = true;
  return c;
}

// The definition is borrowed here: the flag stays false, the destructor does not delete it, and
// the caller must keep it alive while units are being created from it.
SY_CAI_GameObjectContainer* SY_CAI_GameObjectContainer::Create(SY_CAI_GameWrapper* aWrapper,
                                                               const Zek* anAIDefinition,
                                                               SY_CAI_CommanderAI_Data* aCommander)
{
  SY_CAI_GameObjectContainer* c = new (std::nothrow) SY_CAI_GameObjectContainer(aWrapper, aCommander);
  if (c)
    c->myAIDefinition = anAIDefinition;
  return c;
}

// Units go before the definition they were initialised with. DeleteUnit still calls the commander,
// so a commander given to the container must be alive at this point.
SY_CAI_GameObjectContainer::~SY_CAI_GameObjectContainer()
{
  for (int i = 0; i < NUM_SLOTS; ++i)
    DeleteUnit(i);
  if (myOwnsDefinitionFlag)
    delete myAIDefinition;
}

// Only the low 16 bits select the slot, so id 65541 looks in slot 5. Negative ids and slots past
// the table give null.
SY_CAI_GameUnit* SY_CAI_GameObjectContainer::GetUnit(int anId) const
{
  const int locId = anId & 0xFFFF;
  return anId >= 0 && locId < NUM_SLOTS ? myUnits[locId] : nullptr;
}

int SY_CAI_GameObjectContainer::CountUnits() const
{
  int n = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
    n += u != nullptr;
  return n;
}

// True means that the slot holds a unit afterwards, including the case where the id was already
// present and the first unit is kept. False means that no unit was made.
bool SY_CAI_GameObjectContainer::AgentCreated(const Creation& aCreation)
{
  const int anId = aCreation.myUnit.myId;
  if (anId < 0 || anId >= NUM_SLOTS)
  {
    KC_ERROR("SY_CAI_GameObjectContainer: unit id %d has no slot", anId);
    return false;
  }
  if (myUnits[anId])
  {
    KC_ERROR("SY_CAI_GameObjectContainer: unit id %d is created twice", anId);
    return true;
  }
  if (aCreation.myUnit.mySquadId < 0)
  {
    KC_ERROR("SY_CAI_GameObjectContainer: unit %d has the squad id %d", anId, aCreation.myUnit.mySquadId);
    return false;
  }
  const SYCO_PlayerInfo* locOwnPlayer = myGameWrapper ? myGameWrapper->GetPlayerInfo() : nullptr;
  const bool locOwnReplacement =
    aCreation.myReplacementFlag && locOwnPlayer && aCreation.myUnit.myPlayer == locOwnPlayer;
  if (locOwnReplacement && myCommander)
  {
    bool locListed = false;
    for (const SY_CAI_Platoon* p : myCommander->GetPlatoons())
      locListed = locListed || p->HasUnit(anId);
    if (locListed)
    {
      KC_DEBUG("Special case triggered: Replacment unit already exists in platoon -> Updateing Platoon units");
      // The lists are emptied first and then refilled from the slots before the platoons update.
      // The slot of anId is still empty here, so the refill does not include the new unit. As a
      // side effect the record of destroyed units is emptied too.
      myCommander->ClearUnitLists();
      ReregisterUnits(myCommander, myGameWrapper->GetTeam(), locOwnPlayer);
      for (SY_CAI_Platoon* p : myCommander->GetPlatoons())
        p->UpdateUnits();
    }
  }

  // A key the game hands out twice would stop the process in the
  // persistence layer: the unit takes the next free key instead.
  uint32_t locKey = aCreation.myKey;
  SYCO_PersistenceManager::Database& locDatabase = SY_CAI_GameUnit::GetDatabase();
  // Key 0 already asks for the next free key, so it is not looked up.
  if (locKey != 0 && locDatabase.FindInstance(locDatabase.myTypeName, locKey))
  {
    KC_ERROR("SY_CAI_GameObjectContainer: the key %u of unit %d is taken; the unit takes the next free key",
             (unsigned)locKey, anId);
    locKey = 0;
  }
  SY_CAI_GameUnit* locUnit = new (std::nothrow)
    SY_CAI_GameUnit(locKey, aCreation.myUnit, myGameWrapper, aCreation.myTypeTable, aCreation.myBuildingRelations);
  if (!locUnit)
  {
    KC_ERROR("SY_CAI_GameObjectContainer: no memory for unit %d", anId);
    return false;
  }
  if (!locUnit->Init(myAIDefinition, myCommander))
  {
    // The unit has not reached its slot yet, so it is deleted directly and not through DeleteUnit.
    delete locUnit;
    return false;
  }
  myUnits[anId] = locUnit;
  CAI_ASSERT_TEXT(myUnits[anId], "myUnits[anId]");
  CAI_ASSERT_TEXT(myUnits[anId]->GetId() == anId, "myUnits[anId]->myId==anId");

  // A unit the AI bought has arrived: one entry of its type leaves the
  // ordered types. Replacements were never bought.
  if (myCommander && locOwnPlayer && aCreation.myUnit.myPlayer == locOwnPlayer && !aCreation.myReplacementFlag)
    myCommander->RemoveOrderedType(static_cast<unsigned int>(locUnit->GetTypeId()));

  if (locOwnReplacement)
    HandleOwnReplacement(locUnit);
  return true;
}

// Finds the place of a replacement in its squad. With a squad mate in the table it takes over the
// mate's order and joins the first platoon holding the squad. Without one, nothing happens if the
// commander still has a unit of the squad; otherwise the first transport relation found for the
// squad is aborted. The wrapper cannot be null here, since AgentCreated calls this only after
// getting the own player from it.
void SY_CAI_GameObjectContainer::HandleOwnReplacement(SY_CAI_GameUnit* aUnit)
{
  const int locSquad = aUnit->GetSquadId();
  KC_DEBUG("Player Id: %i", myGameWrapper->GetPlayerId());
  KC_DEBUG("myGameWrapper.myPlayer Id: %i, AI number: %i", myGameWrapper->GetPlayerId(), myGameWrapper->GetPlayerId());
  KC_DEBUG("Adding replacement unit, id: %i, squad id: %i, creation time: %f", aUnit->GetId(), locSquad,
           aUnit->GetCreationTime());
  const SY_CAI_GameUnit* locMate = nullptr;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (u && u != aUnit && u->GetSquadId() == locSquad)
    {
      locMate = u;
      break;
    }
  }
  if (locMate)
  {
    // Done before the commander check, so the order is taken over even when there are no platoons
    // to join.
    aUnit->InheritOrderFrom(*locMate);
    if (!myCommander)
      return;
    for (SY_CAI_Platoon* p : myCommander->GetPlatoons())
    {
      if (p->HasSquad(locSquad))
      {
        p->AddUnit(aUnit, true);
        KC_DEBUG("Case 1");
        return;
      }
    }
    return;
  }
  if (myCommander && myCommander->HasUnitOfSquad(locSquad))
  {
    KC_DEBUG("Case 5");
    return;
  }
  KC_DEBUG("Case 2");
  if (!myCommander)
    return;
  for (SY_CAI_Platoon* p : myCommander->GetPlatoons())
  {
    SY_CAI_TransportRelation* r = p->FindTransportRelationBySquad(locSquad);
    if (r)
    {
      KC_DEBUG("Case 3");
      CAI_ASSERT_TEXT(r->myTransporterId != -1, "transporterId!=-1");
      p->AbortTransportRelation(r->myTransporterId);
      return;
    }
  }
  KC_DEBUG("Case 4");
}

bool SY_CAI_GameObjectContainer::AgentDestroyed(int anId)
{
  SY_CAI_GameUnit* locUnit = GetUnit(anId);
  if (!locUnit)
    return false;
  const int locOwnTeam = myGameWrapper ? myGameWrapper->GetTeam() : 0;
  const SY_CAI_BaseUnit_AnalyzerComponent* locAgent = locUnit->GetAgent();
  // Recorded before DeleteUnit, because position, type, team and strength are all read from the
  // unit or its agent.
  myDestroyedUnits.Add(DestroyedUnit{locUnit->GetPosition(), locUnit->GetTypeId(), locUnit->GetTeam() == locOwnTeam,
                                     locAgent ? locAgent->GetStoredStrength() : 0.0f});
  DeleteUnit(anId);
  ReportConsistency(false);
  return true;
}

// Unlike AgentDestroyed this leaves no entry among the destroyed units, and a mismatched id found
// afterwards raises an assertion instead of only being logged.
void SY_CAI_GameObjectContainer::AgentRemove(int anId)
{
  if (anId >= 0 && anId < NUM_SLOTS)
    DeleteUnit(anId);
  ReportConsistency(true);
}

// The slot index must be within the table. The unit is detached and forgotten while it still
// exists, as both calls work on the live object; deleting it first would hand the commander a
// dangling pointer.
void SY_CAI_GameObjectContainer::DeleteUnit(int aSlot)
{
  SY_CAI_GameUnit* u = myUnits[aSlot];
  if (!u)
    return;
  u->DetachFromRelations();
  if (myCommander)
    myCommander->ForgetUnit(u);
  delete u;
  myUnits[aSlot] = nullptr;
}

// Checks the rule that slot i holds the unit with id i. Each mismatch is logged, but at most the
// first one asserts.
void SY_CAI_GameObjectContainer::ReportConsistency(bool anAssertFlag)
{
  bool locFirst = true;
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    if (myUnits[i] && myUnits[i]->GetId() != i)
    {
      KC_DEBUG("   THIS ONE IS WRONG");
      KC_DEBUG("Unit Id: %i, unit pos: %i", myUnits[i]->GetId(), i);
      if (anAssertFlag && locFirst)
        CAI_ASSERT_TEXT(0, "0 && \"Unit has inconsistent id\"");
      locFirst = false;
    }
  }
}

// A unit missing from the list becomes invisible but keeps its last seen time; with a count of 0
// that happens to every unit.
void SY_CAI_GameObjectContainer::UpdateLOS(const int* someVisibleIds, int aCount)
{
  for (SY_CAI_GameUnit* u : myUnits)
  {
    if (!u)
      continue;
    bool locSeen = false;
    for (int i = 0; i < aCount && !locSeen; ++i)
      locSeen = someVisibleIds[i] == u->GetId();
    u->SetVisible(locSeen);
    if (locSeen)
      u->MarkSeenNow();
  }
}

// An existing reservation is not overwritten: the call returns false and the earlier objective
// stays.
bool SY_CAI_GameObjectContainer::ReserveUnit(int anId, int anObjective)
{
  SY_CAI_GameUnit* u = GetUnit(anId);
  if (!u || u->IsReserved())
    return false;
  u->Reserve(anObjective);
  return true;
}

// Adds to the commander's lists without clearing them, so a caller wanting a fresh set calls
// ClearUnitLists first. Without a commander only the destroyed units are cleared.
void SY_CAI_GameObjectContainer::ReregisterUnits(SY_CAI_CommanderAI_Data* aCommander, int anOwnTeam,
                                                 const SYCO_PlayerInfo* anOwnPlayer)
{
  double locSums[3] = {0, 0, 0};
  for (SY_CAI_GameUnit* u : myUnits)
  {
    if (!u)
      continue;
    if (u->GetTeam() != anOwnTeam)
    {
      const int t = u->GetTargettingType();
      const SY_CAI_BaseUnit_AnalyzerComponent* locAgent = u->GetAgent();
      // Sums strength per targetting type over all units of other teams, visible or not. Types
      // outside 0 to 2 are left out.
      if (t >= 0 && t < 3 && locAgent)
        locSums[t] += locAgent->GetStrength();
    }
    if (!aCommander)
      continue;
    // The order of the tests matters: own units are taken out first, so the second test catches
    // only team mates of other players. Units of other teams are listed only while visible, with
    // team 0 counted as neutral.
    if (u->GetTeam() == anOwnTeam && u->GetPlayer() == anOwnPlayer)
      aCommander->AddOwnUnit(u);
    else if (u->GetTeam() == anOwnTeam)
      aCommander->AddAlliedUnit(u);
    else if (u->IsVisible() && u->GetTeam() == 0)
      aCommander->AddNeutralUnit(u);
    else if (u->IsVisible())
      aCommander->AddEnemyUnit(u);
  }
  if (aCommander)
  {
    const double locTotal = locSums[0] + locSums[1] + locSums[2];
    // Strengths of 30, 10 and 0 become 0.75, 0.25 and 0. With no strength at all, each type gets
    // 0.33 instead of a division by zero.
    for (int t = 0; t < 3; ++t)
      aCommander->myStrengthFractions[t] = locTotal > 0 ? (float)(locSums[t] / locTotal) : 0.33f;
  }
  myDestroyedUnits.RemoveAll();
}
