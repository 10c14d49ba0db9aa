// The match events of the units themselves and of their orders, movers,
// shooters and services. Every event goes to the replay recorder first (unit
// frames only in multiplayer); then it is applied to the client's units.
// Unit ids come from the host: anything outside the unit table names no unit
// and the event answers false with its message.
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "zavp_cnmh_container.h"
#include "zavp_directfiremodeparasite.h"

#include "kc_bitvector.h"
#include "syp_clientlayer.h"
#include "zavo_teams.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_bridgelayer.h"
#include "syp_demorecorder.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitselection.h"
#include "zavp_specialability.h"
#include "zavo_statemanager.h"
#include "zavp_coverpositiongrid.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Gives a tracer that is then called with the message, as in SYP_EVENT_TRACE(kind,
// "Name")("format", values). aName has to be a string literal, because it is joined to
// "SYP_Player::" by the compiler. Being a macro, it reports the line of the event that uses it.
#define SYP_EVENT_TRACE(aKind, aName) KC_Debug::InternalPosTracer(aKind, __FILE__, "SYP_Player::" aName, __LINE__)

namespace
{
  // A unit that leaves the match gives its cover position back to the next
  // group that moves there.
  void locReleaseCover(SYP_Unit& aUnit)
  {
    // The link has two ends, the position's myTaken and the unit's pointer, and both are cleared
    // together. With myTaken left set the position would stay occupied by a unit that is gone.
    if (ZAVP_CoverPosition* locCover = aUnit.GetCoverPosition())
    {
      locCover->myTaken = 0;
      aUnit.SetCoverPosition(nullptr);
    }
  }

  // Holds the trace kinds, two unit categories, the transport relation and the shooter limit. The
  // kinds, categories and relation are passed to or compared with values of other classes, so they
  // cannot be renumbered here alone. MAX_FRAME_SHOOTERS is an exclusive limit: 7 shooters pass, 8
  // do not.
  enum
  {
    TRACE_DEBUG = 0,
    TRACE_EXTRA = 1,
    TRACE_ERROR = 2,
    CATEGORY_INFANTRY = 0,
    CATEGORY_NONTARGETABLE = 6,
    RELATION_TRANSPORT = 2,
    MAX_FRAME_SHOOTERS = 8,
  };

  // The unit leaves its squad. A squad that the container then drops (it
  // drops every empty one) first leaves the current and stored selections,
  // so that no selection keeps an id that a later squad may take.
  void locRemoveFromSquads(SYP_SquadContainer& someSquads, SYP_UnitSelection* aSelection, SYP_Unit& aUnit,
                           bool aKeepEmptyFlag)
  {
    // The unit leaves its squad in either case. aKeepEmptyFlag decides only whether a squad left
    // empty is dropped: UnitRemove sets it for a non-zero remove value, UnitDestroy never does.
    someSquads.RemoveUnit(aUnit, true);
    if (aKeepEmptyFlag)
      return;
    // The selection is told while the squad objects still exist, hence before RemoveEmptySquads.
    // The loop covers all empty squads, since one that was kept earlier is dropped by this call
    // too.
    for (int i = 0; aSelection && i < someSquads.GetNumSquads(); ++i)
      if (const SYP_PredefinedSquad* q = someSquads.GetSquadAt(i); q && q->Count() == 0)
        aSelection->SquadRemoved(*q);
    someSquads.RemoveEmptySquads();
  }

  // Least time between two "unit lost" voices, in the unit of KI_Time::ourCurrentTime.
  constexpr float locUnitLostVoicePause = 10.0f;
  // Successive damage numbers take turns at the unit and beside it.
  constexpr float locHealthNumberShift = 15.0f;
  // Flips with each UnitHealth event of a known unit, also while no numbers are drawn.
  bool locHealthNumberShiftFlag = false;

  // What a slot does not carry is recorded as no unit and the origin: the
  // event's own id is what a replay can follow.
  constexpr uint16_t locNoUnit = 0xFFFF;
  const KC_Vector3f locNoPosition(0.0f, 0.0f, 0.0f);

  // Names directions 0 to 5. Any other value gives null, and UnitHealth then leaves its text
  // empty.
  const char* locDirectionWord(int aDirection)
  {
    static const char* const locWords[] = {"FRONT", "LEFT", "RIGHT", "BACK", "TOP", "BOTTOM"};
    return aDirection >= 0 && aDirection < 6 ? locWords[aDirection] : nullptr;
  }
}

// Serves two listeners: the text hook gets the formatted line, and the caller gets the recorder
// for the typed call. The result is null when this player does not record and may be null when no
// recorder exists, which is why the callers test it before use. The arguments must match the
// format, as with printf.
SYP_DemoRecorder* SYP_Player::Record(const char* aFormat, ...)
{
  if (!myDemoRecorderFlag)
    return nullptr;
  // Without a text hook the formatting is skipped and the recorder is returned straight away.
  if (!ourHooks.myRecordEvent)
    return SYP_DemoRecorder::ourPlayerRecorder;
  // vsnprintf cuts a longer line to 511 characters and ends it with a zero. Only the text for the
  // hook is shortened; the recorder gets its values from the caller.
  char locText[512];
  va_list locArguments;
  va_start(locArguments, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat, locArguments);
  va_end(locArguments);
  ourHooks.myRecordEvent(*this, locText);
  return SYP_DemoRecorder::ourPlayerRecorder;
}

// Gives null both for an id outside the table and for an empty place in it, so callers need a
// single test.
SYP_Unit* SYP_Player::FindUnit(int anId) const
{
  // Wider ids are not folded into the table: 65536 + 5 is no name of unit 5.
  return anId >= 0 && anId < SYP_UnitContainer::MAX_UNITS ? myUnits.GetUnit(anId) : nullptr;
}

// Compares the records themselves, not slots. The first test matters when both are null: a unit
// without an owner must not count as local just because the player has no info yet.
bool SYP_Player::IsLocal(const SYP_Unit& aUnit) const
{
  return aUnit.GetOwnerRecord() && aUnit.GetOwnerRecord() == GetPlayerInfo();
}

// A missing unit or an unset hook passes in silence; callers that must report the missing unit do
// so themselves.
void SYP_Player::PlayErrorVoice(int aUnitId)
{
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (locUnit && ourHooks.myPlayUnitErrorVoice)
    ourHooks.myPlayUnitErrorVoice(*locUnit);
}

// Common end of most order answers: the unit acknowledges the order as accepted or refused.
// Answers false only when the unit is missing, so a refused order that reached its unit still
// answers true. The trace names this method, not the event that came in.
bool SYP_Player::GenericUnitFeedback(int aUnitId, bool aPositiveFlag)
{
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "GenericUnitFeedback")("failed to find unit %d", aUnitId);
    return false;
  }
  locUnit->AcknowledgeOrder(aPositiveFlag);
  return true;
}

// ---- Units ---------------------------------------------------------------------------------------

bool SYP_Player::EnableSpecialAbility(uint16_t aUnitId, int anAbilityId)
{
  // Recording comes before the unit is looked up, so an event for a missing unit is in the replay
  // even though the method then answers false. The other recorded events of units follow the same
  // order.
  if (SYP_DemoRecorder* locRecorder = Record("EnableSpecialAbility %u %d", aUnitId, anAbilityId))
    locRecorder->EnableSpecialAbility(aUnitId, anAbilityId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "EnableSpecialAbility")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  // Units without a special-ability component take nothing from it.
  if (ZAVP_SpecialAbility* locAbilities = locUnit->GetSpecialAbilityParasite())
    locAbilities->EnableSpecialAbility((uint32_t)anAbilityId);
  return true;
}

bool SYP_Player::ResetSpecialAbility(uint16_t aUnitId, int anAbilityId)
{
  // The host sends no cool-down left: the ability's own recharge time.
  const float locCooldownLeft = -1.0f;
  if (SYP_DemoRecorder* locRecorder = Record("ResetSpecialAbility %u %d", aUnitId, anAbilityId))
    locRecorder->ResetSpecialAbility(aUnitId, anAbilityId, locCooldownLeft);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "ResetSpecialAbility")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  // The component gets the same -1 that was recorded, so playback passes on what the live match
  // did.
  if (ZAVP_SpecialAbility* locAbilities = locUnit->GetSpecialAbilityParasite())
    locAbilities->ResetSpecialAbility((uint32_t)anAbilityId, locCooldownLeft);
  return true;
}

bool SYP_Player::SpecialAbilityPending(uint16_t aUnitId, int anAbilityId)
{
  if (SYP_DemoRecorder* locRecorder = Record("SpecialAbilityPending %u %d", aUnitId, anAbilityId))
    locRecorder->SpecialAbilityPending(aUnitId, anAbilityId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SpecialAbilityPending")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  if (ZAVP_SpecialAbility* locAbilities = locUnit->GetSpecialAbilityParasite())
    locAbilities->SpecialAbilityPending((uint32_t)anAbilityId);
  return true;
}

// Turns the host's list of visible ids into a bit set and hands it to the recorder, to the own
// team's set and to the unit container, in that order. The list is the whole picture: a unit not
// named in it is not visible.
bool SYP_Player::UpdateLOS(const int* someVisibleIds, int aCount)
{
  SYP_DemoRecorder* locRecorder = Record("UpdateLOS %d", aCount);
  // One bit for each unit id, 32 to a word. Id 37 is bit 5 of word 1, since 37 >> 5 is 1 and 37 &
  // 31 is 5. The division drops a remainder, so MAX_UNITS has to stay a multiple of 32.
  uint32_t locBits[SYP_UnitContainer::MAX_UNITS / 32] = {};
  int locRefused = 0;
  // A null list or a count of 0 gives an empty set, and the update still runs with it, hiding what
  // was visible before. An id named twice sets the same bit again.
  for (int i = 0; someVisibleIds && i < aCount; ++i)
  {
    const int locId = someVisibleIds[i];
    // Ids outside the table would write past the array. They are counted and reported once for the
    // whole call, not one message for each id.
    if (locId < 0 || locId >= SYP_UnitContainer::MAX_UNITS)
    {
      ++locRefused;
      continue;
    }
    locBits[locId >> 5] |= 1u << (locId & 31);
  }
  if (locRefused)
    SYP_EVENT_TRACE(TRACE_DEBUG, "UpdateLOS")("%d unit ids outside the unit table ignored.", locRefused);
  // The recorder takes a KC_BitVector, so the bits are copied over. This happens before the cheat
  // adds its units, so the replay holds what the host sent.
  if (locRecorder)
  {
    KC_BitVector locSet(SYP_UnitContainer::MAX_UNITS);
    for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
      if (locBits[i >> 5] & (1u << (i & 31)))
        locSet[(uint16_t)i] = true;
    locRecorder->UpdateLOS(locSet);
  }
  // The team sees what the host sent, also while the cheat shows all.
  if (KC_BitVector* locTeamSet = FindOwnTeamLosSet())
    for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
      (*locTeamSet)[(uint16_t)i] = (locBits[i >> 5] & (1u << (i & 31))) != 0;
  // The cheat's bits are added after the recorder and the team's set are served and reach only
  // myUnits. UnitDestroy, which prefers the team's set, is therefore not affected by them. Ids
  // without a unit are left alone.
  if (myLosCheatFlag)
  {
    for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
      if (myUnits.GetUnit(i))
        locBits[i >> 5] |= 1u << (i & 31);
  }
  myUnits.UpdateLOS(locBits);
  return true;
}

// Duration and interval go to the replay only; the unit itself is just switched to blinking or not
// blinking until the next such event.
bool SYP_Player::BlinkUnit(int aUnitId, int anOnFlag, float aDuration, float anInterval)
{
  if (SYP_DemoRecorder* locRecorder = Record("BlinkUnit %d %d %g %g", aUnitId, anOnFlag, aDuration, anInterval))
    locRecorder->BlinkUnit(aUnitId, anOnFlag, aDuration, anInterval);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "BlinkUnit")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  locUnit->SetBlinking(anOnFlag != 0);
  return true;
}

// Records the event, finds the unit type by its hash, lets the container make the unit and then
// enters it into its squad and its fortification zone. It answers false, with a message, when the
// type is unknown, the id lies outside the table or the container makes no unit.
bool SYP_Player::UnitCreate(const SYCO_UnitCreation& aCreation)
{
  // The text line holds a selection of the values, while the recorder's call below gets the fuller
  // set, such as owner, heading and experience.
  if (SYP_DemoRecorder* locRecorder =
        Record("UnitCreate %u %u %u %.3f %.3f %.3f %d %d %d", aCreation.myUnitId, aCreation.myUnitType,
               aCreation.myPersistenceKey, aCreation.myPosition.x, aCreation.myPosition.y, aCreation.myPosition.z,
               aCreation.myHealth, aCreation.mySquadId, aCreation.myTeam))
    locRecorder->UnitCreate(aCreation.myPersistenceKey, aCreation.myOwner, aCreation.myTeam, aCreation.myUnitId,
                            (int)aCreation.myUnitType, aCreation.myPosition, aCreation.myBodyHeading,
                            aCreation.myHealth, aCreation.myFireBehaviour, aCreation.myExperience,
                            aCreation.myNumShooters, aCreation.mySquadId, aCreation.myCreationTagB,
                            aCreation.myCreationTagC, aCreation.myReplacementFlag, aCreation.mySpawnSource);
  SYCO_UnitType* locType = myUnitTypes ? myUnitTypes->GetUnitTypeByHash(aCreation.myUnitType) : nullptr;
  SYP_Unit* locUnit = nullptr;
  if (locType && aCreation.myUnitId < SYP_UnitContainer::MAX_UNITS)
  {
    // The braces set every field to zero first, so one that is not filled below has a defined
    // value. The number of shooters is recorded but not passed on to the container.
    SYP_UnitContainer::Creation v{};
    v.myPersistenceKey = aCreation.myPersistenceKey;
    v.myOwner = const_cast<SYCO_PlayerInfo*>(aCreation.myOwner);
    v.myTeam = aCreation.myTeam;
    v.myUnitId = aCreation.myUnitId;
    v.myUnitType = locType;
    v.myPosition = aCreation.myPosition;
    v.myHeading = aCreation.myBodyHeading;
    v.myHealth = aCreation.myHealth;
    v.myFireBehaviour = aCreation.myFireBehaviour;
    v.myExperience = aCreation.myExperience;
    v.mySquadId = aCreation.mySquadId;
    // The two creation tags get their meaning here: B is the fortification id, where a negative
    // value means none, and C the slot of the direct-fire player.
    v.myFortificationId = aCreation.myCreationTagB;
    v.myDirectFirePlayerSlot = aCreation.myCreationTagC;
    v.myIsReplacementFlag = aCreation.myReplacementFlag;
    v.mySpawnSource = aCreation.mySpawnSource;
    locUnit = myUnits.CreateUnit(v);
  }
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "UnitCreate")("Failed to create unit %d (type: %d)", aCreation.myUnitId,
                                               (int)aCreation.myUnitType);
    return false;
  }
  SYP_EVENT_TRACE(TRACE_EXTRA, "UnitCreate")("Created unit %d (type: %d)", aCreation.myUnitId,
                                             (int)aCreation.myUnitType);
  // Creations and losses of the player's own units move this position; those of other players
  // leave it alone.
  if (IsLocal(*locUnit))
    myLastEventPosition = aCreation.myPosition;
  // Done only once the unit exists, since the squad takes the unit itself and not its id.
  mySquads.AddUnit(*locUnit);
  // A gun of a fortification point stands on it now.
  if (locUnit->GetFortificationId() >= 0)
    myFortifications.SetZoneUnit(locUnit->GetFortificationId(), aCreation.myUnitId);
  return true;
}

void SYP_Player::RemoveUnitFromSelections(const SYP_Unit& aUnit)
{
  if (myUnitSelection)
    myUnitSelection->RemoveUnitIdFromSquads(aUnit.GetUnitId());
}

// Takes a unit out without a death. Selection, squads, cover and fortification zone all let go of
// it first, because each of these steps still uses the unit object; the container removes it last.
bool SYP_Player::UnitRemove(uint16_t aUnitId, int aRemoveValue)
{
  if (SYP_DemoRecorder* locRecorder = Record("UnitRemove %u %d", aUnitId, aRemoveValue))
    locRecorder->UnitRemove(aUnitId, aRemoveValue);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "UnitRemove")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  if (myUnitSelection)
    myUnitSelection->UnitRemoved(*locUnit);
  // A non-zero remove value keeps the squad even if this was its last unit.
  locRemoveFromSquads(mySquads, myUnitSelection, *locUnit, aRemoveValue != 0);
  RemoveUnitFromSelections(*locUnit);
  locReleaseCover(*locUnit);
  // -1 marks the zone as having no gun, so locZoneOfGun no longer finds it by this unit's id.
  if (locUnit->GetFortificationId() >= 0)
    myFortifications.SetZoneUnit(locUnit->GetFortificationId(), -1);
  return myUnits.RemoveUnit(aUnitId);
}

// Handles a death: voice and feedback first, while victim and killer can both still be asked, then
// the release from selection, squads and cover, then the decision whether the death is shown. The
// container's DestroyUnit comes last and its answer is the event's answer.
bool SYP_Player::UnitDestroy(const SYCO_UnitDestruction& aDestruction)
{
  // The event holds no killer experience: 0 in the replay. Its value of the
  // killing hit is the explosion force.
  if (SYP_DemoRecorder* locRecorder =
        Record("UnitDestroy %u %u %.3f", aDestruction.myUnitId, aDestruction.myKillerId, aDestruction.myDeathTime))
    locRecorder->UnitDestroy(aDestruction.myUnitId, aDestruction.myKillerId, 0, aDestruction.myKillerHitDirection,
                             aDestruction.myDeathTime);
  const float locNow = KI_Time::ourCurrentTime;
  SYP_Unit* locVictim = myUnits.GetUnit(aDestruction.myUnitId);
  if (!locVictim)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "UnitDestroy")("unit '%d' did not exist.", aDestruction.myUnitId);
    return false;
  }
  const bool locLocalFlag = IsLocal(*locVictim);
  // -1 stands for a unit without a type. It matches neither category tested below, so its loss can
  // still sound the voice but does not alert nearby infantry.
  const int locCategory = locVictim->GetUnitType() ? locVictim->GetUnitType()->GetUnitCategory() : -1;
  // The pause is measured from the last loss that got through here, not from the last loss. With
  // own units lost at 100, 104 and 111 the first and third pass, since 104 - 100 is below 10 and
  // leaves the stored time at 100.
  if (locLocalFlag && locNow - myLastUnitLostTime >= locUnitLostVoicePause && locCategory != CATEGORY_NONTARGETABLE)
  {
    if (ourHooks.myPlayUnitLostVoice)
      ourHooks.myPlayUnitLostVoice(*this);
    // Set even when no voice hook is installed, so the pause runs the same way with and without
    // one.
    myLastUnitLostTime = locNow;
  }
  // A killer id outside the unit table means that no unit did it.
  if (aDestruction.myKillerId < SYP_UnitContainer::MAX_UNITS)
    SYP_EVENT_TRACE(TRACE_EXTRA, "UnitDestroy")("unit %d killed by %d", aDestruction.myUnitId,
                                                aDestruction.myKillerId);
  else
    SYP_EVENT_TRACE(TRACE_EXTRA, "UnitDestroy")("unit %d killed by game", aDestruction.myUnitId);
  // Told while the victim is still in the container, which gets only its id.
  if (locCategory == CATEGORY_INFANTRY)
    myUnits.NotifyNearbyInfantry(aDestruction.myUnitId);
  if (locLocalFlag)
    myLastEventPosition = *locVictim->GetPosition();

  // The killer may have left the match already, or there may be none. The pointer is then null,
  // and the kill feedback below is called with it all the same.
  SYP_Unit* locKiller =
      aDestruction.myKillerId < SYP_UnitContainer::MAX_UNITS ? myUnits.GetUnit(aDestruction.myKillerId) : nullptr;
  // Only the local player's killer is notified, only when it has a shooter, and not when a unit
  // destroyed itself.
  if (locKiller && locKiller != locVictim && IsLocal(*locKiller) && locKiller->GetShooter())
    locKiller->NotifyAttacked(locVictim);
  PlayKillFeedback(locKiller, locVictim);

  if (myUnitSelection)
    myUnitSelection->UnitRemoved(*locVictim);
  locRemoveFromSquads(mySquads, myUnitSelection, *locVictim, false);
  RemoveUnitFromSelections(*locVictim);
  locReleaseCover(*locVictim);
  // The death shows where the own team saw the victim.
  const KC_BitVector* locSight = GetOwnTeamLosSet();
  // Without a usable team set the victim's own active state decides. Otherwise the bit from the
  // last UpdateLOS counts: a victim whose bit was clear dies without a display.
  const bool locSeen = locSight ? locSight->IsSet(aDestruction.myUnitId) : locVictim->IsActive();
  // A victim inside a building, where the id is not -1, or carried by a transport has no place of
  // its own in the world, so its death is not shown even if the team's set holds it.
  const bool locShowFlag = locSeen && locVictim->GetBuildingId() == -1 &&
                           !myUnitRelations.GetRelated(RELATION_TRANSPORT, nullptr, locVictim);
  return myUnits.DestroyUnit(aDestruction.myUnitId, locShowFlag, &aDestruction);
}

// Reaches the text hook only; the recorder that Record returns is not used here.
bool SYP_Player::Unnamed76()
{
  Record("Unnamed76");
  return true;
}

// Sets a unit's place and heading from the host's regular frames. The firing flags go into the
// replay and are not applied to the unit here.
bool SYP_Player::UnitFrame(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading, int aShooterCount,
                           const uint8_t* someFiringFlags)
{
  if (myIsMultiplayerFlag)
    if (SYP_DemoRecorder* locRecorder = Record("UnitFrame %u %.3f %.3f %.3f %.3f %d", aUnitId, aPosition.x, aPosition.y,
                                               aPosition.z, aHeading, aShooterCount))
    {
      // The event carries the shooters' firing flags but not their aims.
      const float locValues[4] = {aHeading, 0.0f, 0.0f, 0.0f};
      // Room for seven shooters. Null flags, a count of 0 or less and a count above 7 are recorded
      // as no shooters, so the loop below cannot run past the array: 5 records five flags, 8
      // records none.
      SYP_DemoShooter locShooters[7] = {};
      const int locCount = someFiringFlags && aShooterCount > 0 && aShooterCount <= 7 ? aShooterCount : 0;
      for (int i = 0; i < locCount; ++i)
        locShooters[i].myFlag = someFiringFlags[i] != 0;
      locRecorder->UnitFrame(aUnitId, aPosition, locValues, (uint8_t)locCount, locShooters);
    }
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "UnitFrame")("failed to find unit %d", aUnitId);
    return false;
  }
  // Counts from 0 to 7 pass. A refused frame leaves the unit where it was, although in multiplayer
  // it has already been recorded.
  if (aShooterCount < 0 || aShooterCount >= MAX_FRAME_SHOOTERS)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "UnitFrame")("unit %d: %d shooters refused", aUnitId, aShooterCount);
    return false;
  }
  // The frame carries no aims of the shooters here; the unit keeps its own.
  locUnit->Frame(aPosition, aHeading, 0.0f, 0.0f, 0.0f, 0, nullptr);
  return true;
}

// Sets the unit's health and, with the developer's debug drawing on, shows the change as a number
// at the unit. The third argument goes to SetHealth and is also read here as the direction of the
// hit.
bool SYP_Player::UnitHealth(uint16_t aUnitId, int aHealth, int anArgument)
{
  if (SYP_DemoRecorder* locRecorder = Record("UnitHealth %u %d %d", aUnitId, aHealth, anArgument))
    locRecorder->UnitHealth(aUnitId, aHealth, anArgument);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "UnitHealth")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  // Read before SetHealth replaces it, since the number shown is the difference of the two.
  const int locOldHealth = locUnit->GetHealth();
  locUnit->SetHealth(aHealth, anArgument, IsLocal(*locUnit));
  if (locUnit->GetUnitType() && locUnit->GetUnitType()->GetUnitCategory() == CATEGORY_INFANTRY)
    myUnits.NotifyNearbyInfantry(aUnitId);

  // The old value is used for this number and the flipped one waits for the next: the first number
  // stands at the unit, the second is moved by 15 in x, the third is at the unit again.
  const bool locShiftFlag = locHealthNumberShiftFlag;
  locHealthNumberShiftFlag = !locHealthNumberShiftFlag;
  if (!myDevFlag || !myDebugDrawFlag)
    return true;
  // A change from 80 to 65 with direction 0 gives "15 FRONT". For a direction without a word the
  // text stays empty, and the hook is still called.
  char locText[32] = "";
  if (const char* locWord = locDirectionWord(anArgument))
    snprintf(locText, sizeof(locText), "%d %s", std::abs(aHealth - locOldHealth), locWord);
  // A gain takes the first colour. A loss takes the second, and so does an event that leaves the
  // health as it was.
  const uint32_t locColour = aHealth > locOldHealth ? 0xFF20FF20u : 0xFFFF5050u;
  KC_Vector3f locPosition = *locUnit->GetPosition();
  if (locShiftFlag)
    locPosition.x += locHealthNumberShift;
  // With the hook set, its answer becomes the event's answer.
  if (ourHooks.myShowHealthNumber)
    return ourHooks.myShowHealthNumber(locText, locPosition, locColour);
  return true;
}

bool SYP_Player::UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("UnitSetOwner %u %u", aUnitId, SYP_DemoRecorder::GetPlayerSlot(anOwner)))
    locRecorder->UnitSetOwner(aUnitId, anOwner);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "UnitSetOwner")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  // The event gives the owner as const while the unit takes a pointer it may write through, hence
  // the cast. This method sets no team; that is the work of UnitSetTeam.
  locUnit->SetOwner(const_cast<SYCO_PlayerInfo*>(anOwner));
  return true;
}

bool SYP_Player::UnitSetTeam(uint16_t aUnitId, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("UnitSetTeam %u %d", aUnitId, aTeam))
    locRecorder->UnitSetTeam(aUnitId, aTeam);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "UnitSetTeam")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  locUnit->SetTeam(aTeam);
  return true;
}

bool SYP_Player::Unnamed81()
{
  return true;
}

// Needs both the unit and a known state. A missing state manager is treated like an unknown state
// id: message, false, and the unit keeps the state it had.
bool SYP_Player::SetState_Unit(uint16_t aUnitId, uint32_t aState, float aValue)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetState_Unit %u %u %g", aUnitId, aState, aValue))
    locRecorder->SetState_Unit(aUnitId, aState, aValue);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SetState_Unit")("Failed to find unit %i", aUnitId);
    return false;
  }
  // Ids are unique in the state list; the first state with the id.
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  ZAVO_State* locState = locStates ? locStates->GetState(aState) : nullptr;
  if (!locState)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SetState_Unit")("Failed to find state with id #%i", (int)aState);
    return false;
  }
  locUnit->SetState(locState, aValue);
  return true;
}

bool SYP_Player::SetExperienceLevel(uint16_t aUnitId, int aLevel)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetExperienceLevel %u %d", aUnitId, aLevel))
    locRecorder->SetExperienceLevel(aUnitId, aLevel);
  // Uses the container's static lookup instead of myUnits. A missing unit is no error here, and
  // the event answers true either way.
  SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(aUnitId);
  // The unit stores the level from a byte, so the value is limited first: -3 becomes 0 and 300
  // becomes 255. A bare cast would turn 256 into level 0.
  if (locUnit)
    locUnit->SetExperienceLevel((uint8_t)(aLevel < 0 ? 0 : aLevel > 255 ? 255 : aLevel));
  return true;
}

bool SYP_Player::SetUnitPrisoner(int aUnit, bool aPrisonerFlag)
{
  // The client shows nothing of a prisoner; the replay keeps it.
  if (SYP_DemoRecorder* locRecorder = Record("SetUnitPrisoner %d %d", aUnit, aPrisonerFlag ? 1 : 0))
    locRecorder->SetUnitPrisoner(aUnit, aPrisonerFlag);
  return true;
}

// ---- Orders, movers, shooters and services ---------------------------------------------------------

bool SYP_Player::ResetDirectControlMode(int)
{
  // Leaving direct control: the in-world UI clears its flag.
  if (SYP_TangibleUI* locUI = SYP_TangibleUI::GetInstance())
    locUI->ClearDirectFireState();
  // The hook is optional and is called after the in-world UI has cleared its state. The event's
  // integer is ignored and nothing is recorded.
  if (ourUnitStateHooks.myResetDirectControl)
    ourUnitStateHooks.myResetDirectControl();
  return true;
}

bool SYP_Player::Unnamed90()
{
  return true;
}

// Gives the unit its next place to move to. The heading is recorded but not applied to the unit.
bool SYP_Player::MoverIsMoving(uint16_t aMoverId, const KC_Vector3f& aPosition, float aHeading, int anAdvanceFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("MoverIsMoving %u %.3f %.3f %.3f %g %d", aMoverId, aPosition.x,
                                             aPosition.y, aPosition.z, aHeading, anAdvanceFlag))
    locRecorder->MoverIsMoving(aMoverId, aPosition, aHeading, anAdvanceFlag);
  SYP_Unit* locUnit = myUnits.GetUnit(aMoverId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "MoverIsMoving")("aMover '%d' did not exist.", aMoverId);
    return false;
  }
  // A non-zero flag drops the first queued order before the new target is set. With 0 the queue
  // stays as it is.
  if (anAdvanceFlag)
    locUnit->RemoveFirstQueuedOrder();
  // Only the squad's leader gives the feedback, so a squad setting off is heard once and not once
  // for each unit.
  if (mySquads.IsSquadLeader(*locUnit))
    mySquads.PlayStartMovingFeedback(*locUnit);
  locUnit->SetMoveTarget(aPosition);
  return true;
}

bool SYP_Player::MoverCantMove(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading)
{
  if (SYP_DemoRecorder* locRecorder =
          Record("MoverCantMove %u %g %g %g %g", aUnitId, aPosition.x, aPosition.y, aPosition.z, aHeading))
    locRecorder->MoverCantMove(aUnitId, aPosition, aHeading);
  // Voice and marker need a known unit, and the marker also a finite position. A missing unit
  // falls through to GenericUnitFeedback, which reports it and answers false.
  if (myUnits.GetUnit(aUnitId))
  {
    PlayErrorVoice(aUnitId);
    // Where the unit could not go.
    if (myUnitSelection && std::isfinite(aPosition.x) && std::isfinite(aPosition.y) && std::isfinite(aPosition.z))
      myUnitSelection->ShowDeniedMarker(aPosition);
  }
  return GenericUnitFeedback(aUnitId, false);
}

// The event does not name the unit being followed, so the replay gets locNoUnit for it. A missing
// unit and a unit without a mover both answer false, each with its own message.
bool SYP_Player::MoverIsFollowing(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("MoverIsFollowing %u", aUnitId))
    locRecorder->MoverIsFollowing(aUnitId, locNoUnit);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "MoverIsFollowing")("Mover unit '%d' did not exist.", aUnitId);
    return false;
  }
  if (!locUnit->GetMover())
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "MoverIsFollowing")("Mover unit '%d' had no mover.", aUnitId);
    return false;
  }
  locUnit->GetMover()->StartMoving();
  return true;
}

bool SYP_Player::MoverCantFollow(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("MoverCantFollow %u", aUnitId))
    locRecorder->MoverCantFollow(aUnitId, locNoUnit);
  return GenericUnitFeedback(aUnitId, false);
}

// Ends the current move. Unlike UnitStopped it also drops the first queued order, since a halt
// means that this order is over.
bool SYP_Player::MoverHalted(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("MoverHalted %u", aUnitId))
    locRecorder->MoverHalted(aUnitId);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "MoverHalted")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  if (locUnit->GetMover())
  {
    // The feedback comes from the leader alone, as with the start in MoverIsMoving.
    if (mySquads.IsSquadLeader(*locUnit))
      mySquads.PlayStopMovingFeedback(*locUnit);
    locUnit->GetMover()->OnHalted();
    locUnit->RemoveFirstQueuedOrder();
  }
  // Set for a unit without a mover too; the choice depends only on whether the unit's state is a
  // hurried one.
  locUnit->SetMotionMode(locUnit->IsStateHurried() ? 8 : 0);
  return true;
}

bool SYP_Player::UnitStopped(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("UnitStopped %u", aUnitId))
    locRecorder->UnitStopped(aUnitId);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "UnitStopped")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  // Stops the mover but leaves the queued orders in place. A unit without a mover has nothing to
  // stop, and the event still answers true.
  if (locUnit->GetMover())
    locUnit->GetMover()->StopMoving();
  return true;
}

bool SYP_Player::UnitCantStop(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("UnitCantStop %u", aUnitId))
    locRecorder->UnitCantStop(aUnitId);
  return GenericUnitFeedback(aUnitId, false);
}

// The targets are not part of this event, so the replay gets a null list with a count of 0. The
// two attack events that follow record no unit and the origin in the same way.
bool SYP_Player::ShooterIsAttacking_UnitList(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShooterIsAttacking_UnitList %u", aUnitId))
    locRecorder->ShooterIsAttacking_UnitList(aUnitId, nullptr, 0);
  return GenericUnitFeedback(aUnitId, true);
}

bool SYP_Player::ShooterIsAttacking_Unit(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShooterIsAttacking_Unit %u", aUnitId))
    locRecorder->ShooterIsAttacking_Unit(aUnitId, locNoUnit);
  return GenericUnitFeedback(aUnitId, true);
}

bool SYP_Player::ShooterIsAttacking_Pos(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShooterIsAttacking_Pos %u", aUnitId))
    locRecorder->ShooterIsAttacking_Pos(aUnitId, locNoPosition);
  return GenericUnitFeedback(aUnitId, true);
}

// Of the three "can't attack" events only the one for a unit plays the error voice. None of them
// goes through GenericUnitFeedback, so all three answer true even when the shooter does not exist.
bool SYP_Player::ShooterCantAttack_UnitList(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShooterCantAttack_UnitList %u", aUnitId))
    locRecorder->ShooterCantAttack_UnitList(aUnitId, nullptr, 0);
  return true;
}

bool SYP_Player::ShooterCantAttack_Unit(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShooterCantAttack_Unit %u", aUnitId))
    locRecorder->ShooterCantAttack_Unit(aUnitId, locNoUnit);
  PlayErrorVoice(aUnitId);
  return true;
}

bool SYP_Player::ShooterCantAttack_Pos(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShooterCantAttack_Pos %u", aUnitId))
    locRecorder->ShooterCantAttack_Pos(aUnitId, locNoPosition);
  return true;
}

bool SYP_Player::SwitchShooter(uint16_t aUnitId, int aShooterIndex)
{
  if (SYP_DemoRecorder* locRecorder = Record("SwitchShooter %u %d", aUnitId, aShooterIndex))
    locRecorder->SwitchShooter(aUnitId, aShooterIndex);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  // The index is narrowed to a byte in the call below, where 256 would become shooter 0. A bad
  // index and a missing unit both answer false without a message.
  if (!locUnit || aShooterIndex < 0 || aShooterIndex > 255)
    return false;
  return locUnit->SwitchShooter((uint8_t)aShooterIndex, nullptr);
}

// Marks the meeting point if it lies away from the squad, tells the player when the passengers
// have another owner than the transport, and lets the transport acknowledge the order.
bool SYP_Player::ContainerWillLoad(uint16_t aContainerId, int aSquadId, const KC_Vector3f& aPosition)
{
  if (SYP_DemoRecorder* locRecorder = Record("ContainerWillLoad %u %d %g %g %g", aContainerId, aSquadId, aPosition.x,
                                             aPosition.y, aPosition.z))
    locRecorder->ContainerWillLoad(aContainerId, (uint16_t)aSquadId, aPosition);
  // The squad may be unknown or empty. Marker and text are then skipped, and the answer depends on
  // the container alone.
  const SYP_PredefinedSquad* locSquad = mySquads.FindSquad(aSquadId);
  // A meeting point away from the squad (more than 20 on the ground) is
  // marked for the player.
  if (locSquad && locSquad->Count() > 0 && myUnitSelection && std::isfinite(aPosition.x) &&
      std::isfinite(aPosition.y) && std::isfinite(aPosition.z))
  {
    // Finds the middle of the squad on the ground. Units that are null are neither added nor
    // counted, and a count of 0 is caught before the division.
    float locX = 0.0f, locZ = 0.0f;
    int locCount = 0;
    for (int i = 0; i < locSquad->Count(); ++i)
      if (const SYP_Unit* u = locSquad->GetUnit(i))
      {
        locX += u->GetPosition()->x;
        locZ += u->GetPosition()->z;
        ++locCount;
      }
    if (locCount > 0)
    {
      const float dx = locX / float(locCount) - aPosition.x, dz = locZ / float(locCount) - aPosition.z;
      // Squares are compared, which saves the root. With the squad's middle at (100, 100), a point
      // at (115, 115) gives 225 + 225 = 450, more than 400, and is marked; (110, 110) gives 200
      // and is not.
      if (dx * dx + dz * dz > 20.0f * 20.0f)
        myUnitSelection->ShowPickUpMarker(aPosition);
    }
  }
  // The first unit stands for the whole squad when the owners are compared.
  const SYP_Unit* locFirst = locSquad && locSquad->Count() > 0 ? locSquad->GetUnit(0) : nullptr;
  const SYP_Unit* locContainer = myUnits.GetUnit(aContainerId);
  if (locFirst && locContainer && locFirst->GetOwnerRecord() != locContainer->GetOwnerRecord())
    PostScreenText("Picking up allies for transport", 1, 10.0f);
  return GenericUnitFeedback(aContainerId, true);
}

bool SYP_Player::ContainerCantLoad(uint16_t aContainerId, int anOtherId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ContainerCantLoad %u %d", aContainerId, anOtherId))
    locRecorder->ContainerCantLoad(aContainerId, anOtherId);
  // The unit that was to be loaded is told.
  return GenericUnitFeedback(anOtherId, false);
}

bool SYP_Player::ContainerCantUnload(uint16_t aContainerId, int anOtherId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ContainerCantUnload %u %d", aContainerId, anOtherId))
    locRecorder->ContainerCantUnload(aContainerId, anOtherId);
  // Here the container gives the refusal, while in ContainerCantLoad it is the other unit.
  return GenericUnitFeedback(aContainerId, false);
}

bool SYP_Player::ContainerCantUnloadAll(uint16_t aContainerId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ContainerCantUnloadAll %u", aContainerId))
    locRecorder->ContainerCantUnloadAll(aContainerId);
  return GenericUnitFeedback(aContainerId, false);
}

bool SYP_Player::UnitWillLoadQueued(uint16_t aUnitId, int aContainerId)
{
  if (SYP_DemoRecorder* locRecorder = Record("UnitWillLoadQueued %u %d", aUnitId, aContainerId))
    locRecorder->UnitWillLoadQueued(aUnitId, aContainerId);
  // The acknowledgement comes from the container, not from the unit that will be loaded, so a
  // missing container makes the event answer false.
  return GenericUnitFeedback(aContainerId, true);
}

bool SYP_Player::ContainerWillUnloadAllQueued(uint16_t aContainerId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ContainerWillUnloadAllQueued %u", aContainerId))
    locRecorder->ContainerWillUnloadAllQueued(aContainerId);
  return GenericUnitFeedback(aContainerId, true);
}

bool SYP_Player::ResidentWillEnterBuilding(uint16_t aUnitId)
{
  // Building and position are not part of the event and are recorded as 0 and the origin.
  if (SYP_DemoRecorder* locRecorder = Record("ResidentWillEnterBuilding %u", aUnitId))
    locRecorder->ResidentWillEnterBuilding(aUnitId, 0, locNoPosition);
  return GenericUnitFeedback(aUnitId, true);
}

bool SYP_Player::ResidentCantEnterBuilding(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ResidentCantEnterBuilding %u", aUnitId))
    locRecorder->ResidentCantEnterBuilding(aUnitId, 0);
  return GenericUnitFeedback(aUnitId, false);
}

bool SYP_Player::ResidentWillEnterBuildingQueued(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ResidentWillEnterBuildingQueued %u", aUnitId))
    locRecorder->ResidentWillEnterBuildingQueued(aUnitId, 0);
  return GenericUnitFeedback(aUnitId, true);
}

// Recorded only: no unit is looked up, so the event answers true for any id.
bool SYP_Player::BlowerBlew(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("BlowerBlew %u", aUnitId))
    locRecorder->BlowerBlew(aUnitId);
  return true;
}

// Recorded only. The queued form below also makes the unit acknowledge the order.
bool SYP_Player::RepairerWillRepair(uint16_t aUnitId, int aTargetId)
{
  if (SYP_DemoRecorder* locRecorder = Record("RepairerWillRepair %u %d", aUnitId, aTargetId))
    locRecorder->RepairerWillRepair(aUnitId, aTargetId);
  return true;
}

bool SYP_Player::RepairerWillRepairQueued(uint16_t aUnitId, int aTargetId)
{
  if (SYP_DemoRecorder* locRecorder = Record("RepairerWillRepairQueued %u %d", aUnitId, aTargetId))
    locRecorder->RepairerWillRepairQueued(aUnitId, aTargetId);
  return GenericUnitFeedback(aUnitId, true);
}

bool SYP_Player::RepairerCantRepair(uint16_t aUnitId, int aTargetId)
{
  if (SYP_DemoRecorder* locRecorder = Record("RepairerCantRepair %u %d", aUnitId, aTargetId))
    locRecorder->RepairerCantRepair(aUnitId, aTargetId);
  // The refusal is heard as the error voice, without an acknowledgement from the unit, and a
  // missing unit does not change the answer.
  PlayErrorVoice(aUnitId);
  return true;
}

// The bridge layer's events are not recorded.
bool SYP_Player::BridgeLayerWillLayBridge(uint16_t aUnitId)
{
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  // A missing unit and a unit that cannot lay bridges share one message and one answer.
  if (!locUnit || !locUnit->GetBridgeLayer())
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "BridgeLayerWillLayBridge")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  // The event carries no heading nor place: the bridge goes where the unit stands.
  return locUnit->GetBridgeLayer()->LayBridge(locUnit->GetHeading(), *locUnit->GetPosition(), false);
}

// This event and the two other unnamed ones near it only pass on an acknowledgement: positive for
// Unnamed128, negative for Unnamed127 and Unnamed130. None of them is recorded.
bool SYP_Player::Unnamed127(uint16_t aUnitId)
{
  return GenericUnitFeedback(aUnitId, false);
}

bool SYP_Player::Unnamed128(uint16_t aUnitId)
{
  return GenericUnitFeedback(aUnitId, true);
}

bool SYP_Player::BridgeLayerWillRemoveBridge(int aValue)
{
  // The event's value is a full int, so it goes through FindUnit, which checks the range first.
  SYP_Unit* locUnit = FindUnit(aValue);
  if (!locUnit || !locUnit->GetBridgeLayer())
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "BridgeLayerWillRemoveBridge")("unit '%d' did not exist.", aValue);
    return false;
  }
  return locUnit->GetBridgeLayer()->RemoveBridge();
}

bool SYP_Player::Unnamed130(uint16_t aUnitId)
{
  return GenericUnitFeedback(aUnitId, false);
}

// For a selected unit the answer is that of the observers' update. For any other known unit it is
// true.
bool SYP_Player::UnitSetFireBehaviour(uint16_t aUnitId, int aBehaviour)
{
  if (SYP_DemoRecorder* locRecorder = Record("UnitSetFireBehaviour %u %d", aUnitId, aBehaviour))
    locRecorder->UnitSetFireBehaviour(aUnitId, aBehaviour);
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
    return false;
  locUnit->SetFireBehaviour(aBehaviour);
  // The HUD shows the selection's fire behaviour.
  if (myUnitSelection && myUnitSelection->GetSelection().ContainsUnit(*locUnit))
    return myUnitSelection->UpdateObservers();
  return true;
}

// Not recorded, unlike UnitSetFireBehaviour, so a replay has no trace of this event.
bool SYP_Player::UnitSetMaxSpeedModifier(uint16_t aUnitId, float aModifier)
{
  SYP_Unit* locUnit = myUnits.GetUnit(aUnitId);
  if (!locUnit)
    return false;
  locUnit->SetSpeedModifier(aModifier);
  return true;
}

// The player's client takes no AI objectives: each call logs an error and answers false, but is
// recorded all the same.
bool SYP_Player::AddAIUnitObjective(uint16_t aUnitId, const char* anObjectiveName)
{
  KC_Debug::ErrorMessage("%s", "0 && \"SYP_Player::AddAIUnitObjective() - ERROR, not a AI Player\"");
  // A null name is replaced by an empty one, both for the format and for the hash. The recorder
  // stores the name as its Adler-32 hash, so the text itself appears only in the hook's line.
  if (SYP_DemoRecorder* locRecorder =
        Record("AddAIUnitObjective %u %s", aUnitId, anObjectiveName ? anObjectiveName : ""))
    locRecorder->AddAIUnitObjective(aUnitId, (int)KC_Adler32Hash(anObjectiveName ? anObjectiveName : ""));
  return false;
}

// ---- Events that arrive without their arguments ------------------------------------------------------
// These slots name no unit on this interface: they are recorded, and only
// those that answer true for a missing unit answer true.

bool SYP_Player::SpecialAbilityStartProcessing(uint16_t aUnitId, int anAbilityId, float aMaxTime)
{
  if (SYP_DemoRecorder* locRecorder =
          Record("SpecialAbilityStartProcessing %u %d %g", aUnitId, anAbilityId, aMaxTime))
    locRecorder->SpecialAbilityStartProcessing(aUnitId, anAbilityId, aMaxTime);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SpecialAbilityStartProcessing")("unit '%d' did not exist.", aUnitId);
    return false;
  }
  // A time the host cannot mean is no time.
  const float locMaxTime = std::isfinite(aMaxTime) && aMaxTime > 0.0f ? aMaxTime : 0.0f;
  // The component gets the checked time, where a NaN, infinite or negative value has become 0. The
  // replay was given the value as it arrived.
  if (ZAVP_SpecialAbility* locAbilities = locUnit->GetSpecialAbilityParasite())
    locAbilities->SpecialAbilityStartProcessing((uint32_t)anAbilityId, locMaxTime);
  return true;
}

bool SYP_Player::BroadcastLongMove(uint16_t aMover, const KC_Vector2f& aPosition)
{
  if (SYP_DemoRecorder* locRecorder = Record("BroadcastLongMove %u %g %g", aMover, aPosition.x, aPosition.y))
    locRecorder->BroadcastLongMove(aMover, aPosition);
  SYP_Unit* locUnit = FindUnit(aMover);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "BroadcastLongMove")("Unit '%d' did not exist.", aMover);
    return false;
  }
  // A NaN or infinite target is refused here, after the unit was found, so the unit keeps its
  // earlier target.
  if (!std::isfinite(aPosition.x) || !std::isfinite(aPosition.y))
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "BroadcastLongMove")("unit %d: no place to move to.", aMover);
    return false;
  }
  locUnit->SetLongMoveTarget(aPosition.x, aPosition.y);
  return true;
}

namespace
{
  // The fortification zone the gun stands on, or null.
  ZAVP_CNMH_Zone* locZoneOfGun(ZAVP_CNMH_Container& someZones, int aUnit)
  {
    // A plain search through all zones, comparing the id of the unit that stands on each. Empty
    // entries are skipped. SetZoneUnit in UnitCreate is what makes a gun findable here.
    for (int i = 0; i < someZones.GetNumZones(); ++i)
      if (ZAVP_CNMH_Zone* z = someZones.GetZoneAtIndex(i); z && z->myUnitIndex == aUnit)
        return z;
    return nullptr;
  }

  // Every gun of the zone that aSlot holds is let go.
  void locReleaseZoneGuns(SYP_UnitContainer& someUnits, const ZAVP_CNMH_Zone& aZone, int aSlot)
  {
    // A negative index means that no gun stands on the zone. The gun is let go only if aSlot holds
    // it, so another player's hold is left alone; -1 is the mark for no holder.
    SYP_Unit* u = aZone.myUnitIndex >= 0 ? someUnits.GetUnit(aZone.myUnitIndex) : nullptr;
    ZAVP_DirectFireModeParasite* g = u ? u->GetDirectFireModeParasite() : nullptr;
    if (g && g->GetControllingPlayerSlot() == aSlot)
      g->SetControllingPlayerSlot(-1);
  }
}

// Takes or leaves direct control of a gun. Taking it needs the unit, its direct-fire component and
// a fortification zone on which it stands; each missing part answers false before anything has
// been changed.
bool SYP_Player::SetDirectControlMode(uint8_t aSlot, uint16_t aUnit, bool aFlag)
{
  // Direct control is not recorded.
  SYP_Unit* locUnit = FindUnit(aUnit);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SetDirectControlMode")("Unit Not Found");
    return false;
  }
  // Slot 255 is the script player and is refused for leaving as well as for taking.
  if (aSlot == 255)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "SetDirectControlMode")("Scriptplayer not allowed");
    return false;
  }
  ZAVP_DirectFireModeParasite* locGun = locUnit->GetDirectFireModeParasite();
  SYP_TangibleUI* locUI = SYP_TangibleUI::GetInstance();
  // The holder of the gun is kept for every player, but the in-world UI follows only the local
  // one.
  const bool locLocalFlag = aSlot == LocalSlot();
  // Leaving is handled before the tests for gun and zone, so a unit that lacks either can still be
  // released.
  if (!aFlag)
  {
    // The in-world UI lets the unit go; the gun has no holder.
    if (locLocalFlag && locUI && locUI->GetDirectFireUnit() == aUnit)
      locUI->LeaveDirectFireUnit(true);
    locUnit->SetDirectControl(false);
    if (locGun)
      locGun->SetControllingPlayerSlot(-1);
    return true;
  }
  if (!locGun)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SetDirectControlMode")("Unit LACKS DFM parasite");
    return false;
  }
  ZAVP_CNMH_Zone* locZone = locZoneOfGun(myFortifications, aUnit);
  if (!locZone)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SetDirectControlMode")("found no zone for unit");
    return false;
  }
  // Release must come before taking. The zone was found by this unit's id, so its gun is this same
  // gun, and releasing afterwards would clear the holder just set.
  locReleaseZoneGuns(myUnits, *locZone, aSlot);
  locGun->SetControllingPlayerSlot(aSlot);
  if (locLocalFlag && locUI)
  {
    // The selection shows the gun's squad; the in-world UI takes the gun.
    if (SYP_TangibleUI::DirectFireHooks* locHooks = locUI->GetDirectFireHooks())
      locHooks->SelectSquadOfUnit(aUnit);
    // The unit is set before the start is announced, so the UI already knows its gun when
    // OnDirectFireStarted runs.
    locUI->SetDirectFireUnit(aUnit);
    locUI->OnDirectFireStarted(aSlot);
  }
  return true;
}

// Moves a player's direct control to another gun. It answers true on every path, so the answer
// does not tell whether the switch took place.
bool SYP_Player::SwitchDirectControlUnit(uint8_t aSlot, uint16_t aUnit)
{
  // Switching the gun of direct control answers true also without the unit.
  SYP_Unit* locUnit = FindUnit(aUnit);
  if (!locUnit)
    return true;
  ZAVP_CNMH_Zone* locZone = locZoneOfGun(myFortifications, aUnit);
  if (!locZone)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "SwitchDirectControlUnit")("zone");
    return true;
  }
  // Same order as in SetDirectControlMode: release the zone's gun first, then enter the new
  // holder.
  locReleaseZoneGuns(myUnits, *locZone, aSlot);
  if (ZAVP_DirectFireModeParasite* locGun = locUnit->GetDirectFireModeParasite())
    locGun->SetControllingPlayerSlot(aSlot);
  if (aSlot == LocalSlot())
    if (SYP_TangibleUI* locUI = SYP_TangibleUI::GetInstance())
      locUI->OnDirectFireUnitChanged(aSlot, aUnit);
  return true;
}

bool SYP_Player::ClearOrderQueue(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ClearOrderQueue %u", aUnitId))
    locRecorder->ClearOrderQueue(aUnitId);
  // Clearing the queue of a unit that is gone counts as done, so there is neither a message nor a
  // false answer.
  if (SYP_Unit* locUnit = FindUnit(aUnitId))
    locUnit->ClearQueuedOrders();
  return true;
}

namespace
{
  // False if any coordinate is NaN or infinite. The queued orders use it so that no such place
  // gets into a unit's order queue.
  bool locIsPlace(const KC_Vector3f& aPosition)
  {
    return std::isfinite(aPosition.x) && std::isfinite(aPosition.y) && std::isfinite(aPosition.z);
  }
}

// Puts a move at the end of the unit's orders as kind 0; ShooterQueuedAttack uses kind 1. Heading
// and speed are recorded but not queued.
bool SYP_Player::MoverQueued(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, float aSpeed)
{
  if (SYP_DemoRecorder* locRecorder =
          Record("MoverQueued %u %g %g %g %g %g", aMover, aPosition.x, aPosition.y, aPosition.z, aHeading, aSpeed))
    locRecorder->MoverQueued(aMover, aPosition, aHeading, aSpeed);
  SYP_Unit* locUnit = FindUnit(aMover);
  // A bad position shares the message for a missing unit, so the trace alone does not tell the two
  // apart.
  if (!locUnit || !locIsPlace(aPosition))
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "MoverQueued")("Failed: No unit (%d)", aMover);
    return false;
  }
  // The unit acknowledges before the order is queued, so the acknowledgement is given even when
  // AddQueuedOrder then answers false.
  locUnit->AcknowledgeOrder(true);
  return locUnit->AddQueuedOrder(0, aPosition);
}

bool SYP_Player::ShooterAcquiredTarget(uint16_t aShooter, uint16_t aTargetUnit)
{
  if (SYP_DemoRecorder* locRecorder = Record("ShooterAcquiredTarget %u %u", aShooter, aTargetUnit))
    locRecorder->ShooterAcquiredTarget(aShooter, aTargetUnit);
  SYP_Unit* locUnit = FindUnit(aShooter);
  if (!locUnit)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "ShooterAcquiredTarget")("unit '%d' did not exist.", aShooter);
    return false;
  }
  SYP_MultipleShooter* locShooter = locUnit->GetShooter();
  // A unit without a shooter answers false without a message, unlike a missing shooter unit or
  // target.
  if (!locShooter)
    return false;
  SYP_Unit* locTarget = FindUnit(aTargetUnit);
  if (!locTarget)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "ShooterAcquiredTarget")("unit '%d' did not exist.", aTargetUnit);
    return false;
  }
  // The guns learn whose unit they aim at (the target's owner's slot).
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  // Without mission info the slot falls back to 255. The guns get the owner's slot, not the id of
  // the target unit.
  const int locSlot = locMission ? locMission->GetSlotForPlayerInfo(locTarget->GetOwnerRecord()) : 255;
  locShooter->OnTargetAcquired(locSlot);
  return true;
}

bool SYP_Player::ShooterQueuedAttack(uint16_t aShooter, const KC_Vector3f& aPosition)
{
  if (SYP_DemoRecorder* locRecorder =
          Record("ShooterQueuedAttack %u %g %g %g", aShooter, aPosition.x, aPosition.y, aPosition.z))
    locRecorder->ShooterQueuedAttack(aShooter, aPosition);
  SYP_Unit* locUnit = FindUnit(aShooter);
  if (!locUnit || !locIsPlace(aPosition))
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "ShooterQueuedAttack")("Failed: No unit (%d)", aShooter);
    return false;
  }
  // As in MoverQueued, the acknowledgement does not wait for the queue's answer.
  locUnit->AcknowledgeOrder(true);
  return locUnit->AddQueuedOrder(1, aPosition);
}

bool SYP_Player::BridgeLayerIsBridge(uint16_t aBridgeLayer)
{
  SYP_Unit* locUnit = FindUnit(aBridgeLayer);
  // One pointer covers both a missing unit and a unit without a bridge layer. Past the test below
  // locUnit is therefore known to exist.
  SYP_BridgeLayer* locLayer = locUnit ? locUnit->GetBridgeLayer() : nullptr;
  if (!locLayer)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "BridgeLayerIsBridge")("unit '%d' did not exist.", aBridgeLayer);
    return false;
  }
  // The unit itself is the laid bridge, where it stands.
  return locLayer->LayBridge(locUnit->GetHeading(), *locUnit->GetPosition(), true);
}

// ---- The own team's line of sight -----------------------------------------------------------------

KC_BitVector* SYP_Player::FindOwnTeamLosSet() const
{
  // Goes from the player's record to its team number and from there to the team's description.
  // Each step may be missing, early in a match for instance, and the result is then null.
  const SYCO_PlayerInfo* locOwn = GetPlayerInfo();
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  ZAVO_Teams::TeamDescription* locTeam = locOwn && locTeams ? locTeams->GetDescription(locOwn->GetTeam()) : nullptr;
  // UpdateLOS writes every index below MAX_UNITS and UnitDestroy reads by unit id, so a smaller
  // set is treated as none at all. That keeps both inside its bounds.
  if (!locTeam || locTeam->myUnitBits.GetNumIndices() < (uint32_t)SYP_UnitContainer::MAX_UNITS)
    return nullptr;
  return &locTeam->myUnitBits;
}

// The read-only way to the same set, used by UnitDestroy; UpdateLOS is the one that writes to it.
// The pointer belongs to the team's description, so callers must not delete it.
const KC_BitVector* SYP_Player::GetOwnTeamLosSet() const
{
  return FindOwnTeamLosSet();
}
