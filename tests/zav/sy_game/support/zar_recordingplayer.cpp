/*
 * Records the calls a player receives as text, so that a test can check what was sent and in which
 * order. Most methods join their arguments with spaces and give them to RecordValues, which keeps
 * "name values" in myValues and passes the name on to Record. Record adds the name to myEvents,
 * and to myLog if one is set, and answers false for a name listed in myFailing. Tests read the
 * result through Count and ValuesOf, so the order and format of the values in each method are part
 * of what they compare.
 */
#include "zar_recordingplayer.h"

#include "syco_losarea.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "zavo_hull.h"

#include <cstdio>
#include <sstream>

// Whole names are compared, so counting "DestroyUnitRelations" does not include
// "DestroyUnitRelations_Unit".
int ZAR_RecordingPlayer::Count(const std::string& anEvent) const
{
  int locCount = 0;
  for (const std::string& locEvent : myEvents)
    locCount += locEvent == anEvent;
  return locCount;
}

// The event is stored before the failure check, so a call that a test makes fail is still seen in
// myEvents and in the log.
bool ZAR_RecordingPlayer::Record(const char* aName)
{
  myEvents.push_back(aName);
  // The name is paired with this player's slot, so players that are given the same log leave one
  // list in call order across all of them.
  if (myLog)
    myLog->push_back(std::make_pair((int)GetSlot(), std::string(aName)));
  return myFailing.count(aName) == 0;
}

// Adds one entry to myValues and, through Record, one to myEvents. Events that go through Record
// alone have no entry in myValues, so the same index need not mean the same call in both lists.
bool ZAR_RecordingPlayer::RecordValues(const char* aName, const std::string& someValues)
{
  myValues.push_back(std::string(aName) + " " + someValues);
  return Record(aName);
}

// Answers the values of one event in call order, with the name cut off. An event recorded with
// empty values gives an empty string; one recorded without values gives no entry at all.
std::vector<std::string> ZAR_RecordingPlayer::ValuesOf(const std::string& anEvent) const
{
  std::vector<std::string> locValues;
  // The trailing space keeps apart names that begin alike: "UnitRemove " does not match an entry
  // of a longer name that starts with UnitRemove.
  const std::string locPrefix = anEvent + " ";
  for (const std::string& locEntry : myValues)
    if (locEntry.compare(0, locPrefix.size(), locPrefix) == 0)
      locValues.push_back(locEntry.substr(locPrefix.size()));
  return locValues;
}

namespace
{
  // Writes the values in order with one space between them: Join(3, 1.5f, -1) gives "3 1.5 -1". A
  // stream writes uint8_t as a character, so callers cast such values to int first. A char pointer
  // must not be null here.
  template <class... Values>
  std::string Join(const Values&... someValues)
  {
    std::ostringstream locText;
    // Nine significant digits tell any two floats apart. The price is that 0.1f is written as
    // 0.100000001, while 0.5f stays 0.5.
    locText.precision(9);
    // The separator is empty for the first value and a space from then on, so no space leads or
    // trails.
    const char* locSeparator = "";
    ((locText << locSeparator << someValues, locSeparator = " "), ...);
    return locText.str();
  }
}

bool ZAR_RecordingPlayer::EnableSpecialAbility(uint16_t aUnit, int anAbility)
{
  return RecordValues("EnableSpecialAbility", Join(aUnit, anAbility));
}

bool ZAR_RecordingPlayer::ResetSpecialAbility(uint16_t aUnit, int anAbility)
{
  return RecordValues("ResetSpecialAbility", Join(aUnit, anAbility));
}

bool ZAR_RecordingPlayer::SpecialAbilityPending(uint16_t aUnit, int anAbility)
{
  return RecordValues("SpecialAbilityPending", Join(aUnit, anAbility));
}

bool ZAR_RecordingPlayer::CreateUnitRelation(int aKind, uint16_t aFirst, uint16_t aSecond)
{
  return RecordValues("CreateUnitRelation", Join(aKind, aFirst, aSecond));
}

// The ids are int here and not uint16_t as in CreateUnitRelation, so a negative id is written as
// it is.
bool ZAR_RecordingPlayer::DestroyUnitRelations(int aKind, int aFirst, int aSecond)
{
  return RecordValues("DestroyUnitRelations", Join(aKind, aFirst, aSecond));
}

bool ZAR_RecordingPlayer::DestroyUnitRelations_Unit(uint16_t aUnit)
{
  return RecordValues("DestroyUnitRelations_Unit", Join(aUnit));
}

bool ZAR_RecordingPlayer::SetState_Unit(uint16_t aUnit, uint32_t aState, float aValue)
{
  return RecordValues("SetState_Unit", Join(aUnit, aState, aValue));
}

bool ZAR_RecordingPlayer::MoverHalted(uint16_t aUnit)
{
  return RecordValues("MoverHalted", Join(aUnit));
}

bool ZAR_RecordingPlayer::UnitStopped(uint16_t aUnit)
{
  return RecordValues("UnitStopped", Join(aUnit));
}

bool ZAR_RecordingPlayer::UnitCreate(const SYCO_UnitCreation& c)
{
  // The words between the values are part of the recorded text and must be matched too. The owner
  // is written as its team, or -1 for none, so two owners of one team look the same. The casts to
  // int make those fields print as numbers whatever their width.
  return RecordValues("UnitCreate",
                      Join(c.myUnitId, "key", c.myPersistenceKey, "owner", c.myOwner ? (int)c.myOwner->GetTeam() : -1,
                           "team", c.myTeam, "type", c.myUnitType, "at", c.myPosition.x, c.myPosition.y,
                           c.myPosition.z, "heading", c.myBodyHeading, "health", c.myHealth, "fire",
                           c.myFireBehaviour, "experience", c.myExperience, "shooters", (int)c.myNumShooters, "squad",
                           c.mySquadId, "tags", c.myCreationTagB, (int)c.myCreationTagC, "replacement",
                           c.myReplacementFlag, "spawn", c.mySpawnSource));
}

bool ZAR_RecordingPlayer::UnitRemove(uint16_t aUnit, int aValue)
{
  return RecordValues("UnitRemove", Join(aUnit, aValue));
}

bool ZAR_RecordingPlayer::UnitDestroy(const SYCO_UnitDestruction& d)
{
  // Unit 7 with killer 3, direction (0, 0, 1) and time 2.5 reads "7 killer 3 direction 0 0 1 time
  // 2.5".
  return RecordValues("UnitDestroy", Join(d.myUnitId, "killer", d.myKillerId, "direction", d.myKillerHitDirection.x,
                                          d.myKillerHitDirection.y, d.myKillerHitDirection.z, "time", d.myDeathTime));
}

bool ZAR_RecordingPlayer::UnitSetOwner(uint16_t aUnit, const SYCO_PlayerInfo* anOwner)
{
  // No owner is written as -1; otherwise only the owner's team is kept, not which player it is.
  return RecordValues("UnitSetOwner", Join(aUnit, anOwner ? anOwner->GetTeam() : -1));
}

bool ZAR_RecordingPlayer::UnitSetTeam(uint16_t aUnit, int aTeam)
{
  return RecordValues("UnitSetTeam", Join(aUnit, aTeam));
}

bool ZAR_RecordingPlayer::UnitHealth(uint16_t aUnit, int aHealth, int anArgument)
{
  return RecordValues("UnitHealth", Join(aUnit, aHealth, anArgument));
}

bool ZAR_RecordingPlayer::BlinkUnit(int aUnit, int anOn, float aDuration, float anInterval)
{
  return RecordValues("BlinkUnit", Join(aUnit, anOn, aDuration, anInterval));
}

bool ZAR_RecordingPlayer::SetExperienceLevel(uint16_t aUnit, int aLevel)
{
  return RecordValues("SetExperienceLevel", Join(aUnit, aLevel));
}

bool ZAR_RecordingPlayer::ResupplyCanceled(uint8_t aSlot, uint16_t aSquad, int aTeam)
{
  // Without the cast, slot 65 would be written as the letter A.
  return RecordValues("ResupplyCanceled", Join((int)aSlot, aSquad, aTeam));
}

bool ZAR_RecordingPlayer::DeployableDamaged(uint32_t anObject, int aState, int aFlag)
{
  return RecordValues("DeployableDamaged", Join(anObject, aState, aFlag));
}

bool ZAR_RecordingPlayer::AddScriptEvent(const char* aScriptEventName, int aValue)
{
  // The name goes into the stream unchecked, so it must not be null; the same holds for the
  // deployment zone names below.
  return RecordValues("AddScriptEvent", Join(aScriptEventName, aValue));
}

bool ZAR_RecordingPlayer::SetGameModeData_Int(int anIndex, int aValue)
{
  return RecordValues("SetGameModeData_Int", Join(anIndex, aValue));
}

bool ZAR_RecordingPlayer::TeamWins(int aTeam, int aReason)
{
  return RecordValues("TeamWins", Join(aTeam, aReason));
}

bool ZAR_RecordingPlayer::SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel)
{
  // Both slots are uint8_t and need the cast to appear as numbers.
  return RecordValues("SendTATaunt", Join((int)aUserSlot, (int)aHitSlot, aTAIndex, aLevel));
}

bool ZAR_RecordingPlayer::SetShooterAmmoType(int aFirst, int aSecond, int aThird)
{
  // The third value is written unsigned: -1 reads 4294967295.
  return RecordValues("SetShooterAmmoType", Join(aFirst, aSecond, (uint32_t)aThird));
}

bool ZAR_RecordingPlayer::AddDeploymentZone(const char* aZoneName)
{
  return RecordValues("AddDeploymentZone", Join(aZoneName));
}

bool ZAR_RecordingPlayer::RemoveDeploymentZone(const char* aZoneName)
{
  return RecordValues("RemoveDeploymentZone", Join(aZoneName));
}

bool ZAR_RecordingPlayer::AddDeploymentZoneToTeam(const char* aZoneName, int aTeam)
{
  return RecordValues("AddDeploymentZoneToTeam", Join(aZoneName, aTeam));
}

bool ZAR_RecordingPlayer::RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam)
{
  return RecordValues("RemoveDeploymentZoneFromTeam", Join(aZoneName, aTeam));
}

bool ZAR_RecordingPlayer::CreateBuildingRelation(int aKind, uint16_t aUnit, uint32_t aBuilding)
{
  return RecordValues("CreateBuildingRelation", Join(aKind, aUnit, aBuilding));
}

bool ZAR_RecordingPlayer::DestroyBuildingRelations(int aKind, int aUnit, uint32_t aBuilding)
{
  // As with the unit relations, the unit is an int here but a uint16_t on creation, so a negative
  // value keeps its sign.
  return RecordValues("DestroyBuildingRelations", Join(aKind, aUnit, aBuilding));
}

bool ZAR_RecordingPlayer::DestroyBuildingRelations_Unit(uint16_t aUnit)
{
  return RecordValues("DestroyBuildingRelations_Unit", Join(aUnit));
}

bool ZAR_RecordingPlayer::SpawnerDeployed(int aSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime,
                                          int aFlag)
{
  // The position takes three places, which makes the time the seventh value and the flag the
  // eighth.
  return RecordValues("SpawnerDeployed",
                      Join(aSlot, aTeam, aPayload, aPosition.x, aPosition.y, aPosition.z, aTime, aFlag));
}

bool ZAR_RecordingPlayer::BridgeLayerWillRemoveBridge(int aValue)
{
  return RecordValues("BridgeLayerWillRemoveBridge", Join(aValue));
}

bool ZAR_RecordingPlayer::BridgeLayerWillLayBridge(uint16_t aUnitId)
{
  return RecordValues("BridgeLayerWillLayBridge", Join(aUnitId));
}

bool ZAR_RecordingPlayer::Unnamed127(uint16_t aUnitId)
{
  // The recorded name differs from the method's, so Count, ValuesOf and myFailing must be given
  // "BridgeLayerCantLayBridge".
  return RecordValues("BridgeLayerCantLayBridge", Join(aUnitId));
}

bool ZAR_RecordingPlayer::Unnamed130(uint16_t aUnitId)
{
  // Here too the event is found only under the recorded name, "BridgeLayerCantRemoveBridge".
  return RecordValues("BridgeLayerCantRemoveBridge", Join(aUnitId));
}

bool ZAR_RecordingPlayer::BridgeLayerIsBridge(uint16_t aUnitId)
{
  return RecordValues("BridgeLayerIsBridge", Join(aUnitId));
}

bool ZAR_RecordingPlayer::NavMeshCut(const ZAVO_Hull& aHull, int aPathType)
{
  // The path type comes first, then the number of points. The points themselves are not kept, so
  // two hulls with equally many points read the same.
  return RecordValues("NavMeshCut", Join(aPathType, aHull.GetPointCount()));
}

bool ZAR_RecordingPlayer::NavMeshAdd(const ZAVO_Hull& aHull, int aPathType)
{
  // Uses the same layout as NavMeshCut, so the values of a cut and an add can be compared
  // directly.
  return RecordValues("NavMeshAdd", Join(aPathType, aHull.GetPointCount()));
}

bool ZAR_RecordingPlayer::UnitSetMaxSpeedModifier(uint16_t aUnit, float aModifier)
{
  return RecordValues("UnitSetMaxSpeedModifier", Join(aUnit, aModifier));
}

bool ZAR_RecordingPlayer::SetWeatherEffect(const char* aName)
{
  // A std::string must not be built from a null pointer, so a null name is recorded as "(null)".
  return RecordValues("SetWeatherEffect", aName ? aName : "(null)");
}

bool ZAR_RecordingPlayer::SwitchShooter(uint16_t aUnit, int anIndex)
{
  return RecordValues("SwitchShooter", Join(aUnit, anIndex));
}

bool ZAR_RecordingPlayer::PlayerLeavesGame(uint8_t aSlot, float aRemovalTime)
{
  return RecordValues("PlayerLeavesGame", Join((int)aSlot, aRemovalTime));
}

bool ZAR_RecordingPlayer::SetScoreAtGameEnd(const SYCO_GameEndScore& s)
{
  // Writes fourteen numbers without labels, so each is known only by its place: position, role and
  // total, then seven partial scores, then the four role scores.
  return RecordValues("SetScoreAtGameEnd",
                      Join(s.myPosition, s.myRole, s.myTotal, s.myCapturing, s.myFortification, s.myTransportation,
                           s.myRepair, s.myBridgeLaying, s.myUnitDamage, s.myTacticalAid, s.myRoleScores[0],
                           s.myRoleScores[1], s.myRoleScores[2], s.myRoleScores[3]));
}

void ZAR_RecordingPlayer::SetCoreSystemState(int aSystem, int aState)
{
  // The method returns nothing, so listing this name in myFailing has no effect the caller could
  // see.
  RecordValues("SetCoreSystemState", Join(aSystem, aState));
}

bool ZAR_RecordingPlayer::SetKRBState(int aFirst, int aSecond)
{
  return RecordValues("SetKRBState", Join(aFirst, aSecond));
}

bool ZAR_RecordingPlayer::ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst,
                                          float aSecond, float aThird,
                                          float aFourth, float aFifth)
{
  // Nine values: the icon name, three for the position, then the five floats in parameter order.
  return RecordValues("ShowMinimapIcon", Join(anIconName ? anIconName : "(null)", aPosition.x, aPosition.y,
                                              aPosition.z, aFirst, aSecond, aThird, aFourth, aFifth));
}

bool ZAR_RecordingPlayer::SetAllUnitsDisabled(bool aFlag)
{
  return RecordValues("SetAllUnitsDisabled", Join((int)aFlag));
}

bool ZAR_RecordingPlayer::AddLOSArea(const SYCO_LOSArea& anArea)
{
  // Only these three members are recorded; a difference elsewhere in the area does not show in the
  // text.
  return RecordValues("AddLOSArea", Join(anArea.myId, anArea.myShape, anArea.myTeam));
}

bool ZAR_RecordingPlayer::RemoveLOSArea(int anArea, float aTimeLeft)
{
  return RecordValues("RemoveLOSArea", Join(anArea, aTimeLeft));
}

bool ZAR_RecordingPlayer::UnitSetFireBehaviour(uint16_t aUnit, int aBehaviour)
{
  return RecordValues("UnitSetFireBehaviour", Join(aUnit, aBehaviour));
}

bool ZAR_RecordingPlayer::ProjectileStraightCreate(uint32_t anId, const KC_Vector3f& s, const KC_Vector3f& v,
                                                   int aShooterIndex, uint16_t aUnit)
{
  // Each vector takes three places, so the shooter index is the eighth value and the unit the
  // ninth.
  return RecordValues("ProjectileStraightCreate", Join(anId, s.x, s.y, s.z, v.x, v.y, v.z, aShooterIndex, aUnit));
}

bool ZAR_RecordingPlayer::ProjectileBallisticCreate(uint32_t anId, const KC_Vector3f& s, const KC_Vector3f& v,
                                                    int aShooterIndex, uint16_t aUnit)
{
  // The layout equals that of ProjectileStraightCreate; only the event name tells the two apart.
  return RecordValues("ProjectileBallisticCreate", Join(anId, s.x, s.y, s.z, v.x, v.y, v.z, aShooterIndex, aUnit));
}

bool ZAR_RecordingPlayer::ProjectileHomingUnitCreate(uint32_t anId, const KC_Vector3f& s, const KC_Vector3f& v,
                                                     int aShooterIndex, float aTrack, uint16_t aTarget,
                                                     uint16_t aUnit)
{
  // aTrack and the target's id stand between the shooter index and the unit, which moves the unit
  // to the eleventh place.
  return RecordValues("ProjectileHomingUnitCreate",
                      Join(anId, s.x, s.y, s.z, v.x, v.y, v.z, aShooterIndex, aTrack, aTarget, aUnit));
}

bool ZAR_RecordingPlayer::ProjectileHomingTargetCreate(uint32_t anId, const KC_Vector3f& s, const KC_Vector3f& v,
                                                       int aShooterIndex, float aTrack, const KC_Vector3f& t,
                                                       uint16_t aUnit)
{
  // The target is a point here, so it fills places ten to twelve and the unit comes thirteenth.
  return RecordValues("ProjectileHomingTargetCreate",
                      Join(anId, s.x, s.y, s.z, v.x, v.y, v.z, aShooterIndex, aTrack, t.x, t.y, t.z, aUnit));
}

bool ZAR_RecordingPlayer::SetShooterNumRounds(int aUnit, int aShooterIndex, int aRounds)
{
  return RecordValues("SetShooterNumRounds", Join(aUnit, aShooterIndex, aRounds));
}

namespace
{
  // Makes one text of the three components. Join takes it as a single value, and the result is the
  // same as if x, y and z had been passed one by one: Join(5, Vec(v)) with v = (1, 2, 3) gives "5
  // 1 2 3".
  std::string Vec(const KC_Vector3f& aVector)
  {
    return Join(aVector.x, aVector.y, aVector.z);
  }
  // Makes a null pointer fit for Join, which must not stream one. A real text "(null)" would read
  // the same as a null pointer.
  const char* Text(const char* aText)
  {
    return aText ? aText : "(null)";
  }
}

bool ZAR_RecordingPlayer::CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition,
                                                       float aTimeToLive, const KC_Vector3f& aDirection,
                                                       const char* aSoundSource, const char* aSplineFile, int anId)
{
  // Texts are not quoted, so a file name with a space in it spreads over two places and moves the
  // values after it.
  const std::string locValues = Join(Text(aModelFile), Vec(aPosition), aTimeToLive, Vec(aDirection),
                                     Text(aSoundSource), Text(aSplineFile), anId);
  return RecordValues("CreateGenericModelFromScript", locValues);
}

bool ZAR_RecordingPlayer::AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam,
                                          bool aCapturable)
{
  // Name 4, definition 9, position (1, 2, 3), team 2 and a capturable point read "4 9 1 2 3 2 1".
  return RecordValues("AddCommandPoint", Join(aName, aDefinition, Vec(aPosition), aTeam, (int)aCapturable));
}

bool ZAR_RecordingPlayer::AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius,
                                            int aTeam)
{
  // The parent follows the name directly; the radius comes after the three position values, and
  // the team is last.
  return RecordValues("AddPerimeterPoint", Join(aName, aParent, Vec(aPosition), aRadius, aTeam));
}

bool ZAR_RecordingPlayer::SetCommandPointOwner(int aName, int aTeam)
{
  return RecordValues("SetCommandPointOwner", Join(aName, aTeam));
}

bool ZAR_RecordingPlayer::SetPerimeterPointOwner(int aName, int aTeam)
{
  return RecordValues("SetPerimeterPointOwner", Join(aName, aTeam));
}

bool ZAR_RecordingPlayer::SetCommandPointActive(int aName, bool anActive)
{
  return RecordValues("SetCommandPointActive", Join(aName, (int)anActive));
}

bool ZAR_RecordingPlayer::AddCNMH_Zone(int aName, int aZone, int aLevel)
{
  return RecordValues("AddCNMH_Zone", Join(aName, aZone, aLevel));
}

bool ZAR_RecordingPlayer::StartCNMH_Timer(int aZone, int aDrop)
{
  return RecordValues("StartCNMH_Timer", Join(aZone, aDrop));
}

bool ZAR_RecordingPlayer::StartCNMH_Arrival(int aZone, int aDrop)
{
  return RecordValues("StartCNMH_Arrival", Join(aZone, aDrop));
}

bool ZAR_RecordingPlayer::UpdateCNMH_BuildPercentage(int aZone, float aPercentage, bool aContributing)
{
  // The percentage is written with nine digits, so an expected text must allow for values such as
  // 0.100000001.
  return RecordValues("UpdateCNMH_BuildPercentage", Join(aZone, aPercentage, (int)aContributing));
}

bool ZAR_RecordingPlayer::BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag)
{
  return RecordValues("BuildingDamaged", Join(aName, aHealth, aState, aFlag));
}

bool ZAR_RecordingPlayer::BuildingSetSlotState(uint32_t aBuilding, int aSlot, bool aWillOccupy, uint16_t aUnit)
{
  // The flag is written as 1 or 0 and stands between the slot and the unit.
  return RecordValues("BuildingSetSlotState", Join(aBuilding, aSlot, (int)aWillOccupy, aUnit));
}

bool ZAR_RecordingPlayer::PropDamaged(uint32_t aName, int aState, bool aDeathEffect)
{
  return RecordValues("PropDamaged", Join(aName, aState, (int)aDeathEffect));
}

bool ZAR_RecordingPlayer::DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aType,
                                           const KC_Vector3f& aPosition, float aHeading, int aHealth)
{
  // A deployable without an owner gets -1 in second place, where the owner's team stands
  // otherwise.
  return RecordValues("DeployableCreate", Join(aName, anOwner ? anOwner->GetTeam() : -1, aType, Vec(aPosition),
                                               aHeading, aHealth));
}

bool ZAR_RecordingPlayer::MoverIsMoving(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, int anAdvance)
{
  // The position fills places two to four, so the heading is the fifth value and anAdvance the
  // sixth.
  return RecordValues("MoverIsMoving", Join(aMover, Vec(aPosition), aHeading, anAdvance));
}

bool ZAR_RecordingPlayer::SupportThingMarker(int anEvent, int anId, const KC_Vector3f& aPosition, int aTeam,
                                             int aLevel, const KC_Vector3f& aDirection, float aTime)
{
  // Eleven values in all: the position fills places three to five, the direction eight to ten, and
  // the time is last.
  return RecordValues("SupportThingMarker",
                      Join(anEvent, anId, Vec(aPosition), aTeam, aLevel, Vec(aDirection), aTime));
}

bool ZAR_RecordingPlayer::CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive,
                                      int aTeam)
{
  return RecordValues("CreateCloud", Join(aType, Vec(aPosition), aHeading, aTimeToLive, aTeam));
}

// Adds no event itself, unlike the methods around it. The call goes on to the base class, unless
// the test listed the name in myFailing; then the answer is false and the base class is not
// reached.
bool ZAR_RecordingPlayer::AddCurrentAP(int aCount)
{
  if (myFailing.count("AddCurrentAP"))
    return false;
  return SYCO_TestPlayer::AddCurrentAP(aCount);
}

void ZAR_RecordingPlayer::EnableSpawner(int aValue)
{
  // The method returns nothing, so a failure set for this name stays unseen by the caller.
  RecordValues("EnableSpawner", std::to_string(aValue));
}

// Records the sender's slot, the message as UTF-8 and the team flag. The message may hold spaces,
// so it is everything between the first and the last space of the text; an empty one leaves two
// spaces in a row, as in "3  1".
bool ZAR_RecordingPlayer::PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChat)
{
  // 255 is written when there is no sender, or no mission info to look up the slot in.
  const int locSender = aSender && myMissionInfo ? (int)myMissionInfo->GetSlotForPlayerInfo(aSender) : 255;
  std::string locText;
  // A null message is treated like an empty one.
  for (const wchar_t* c = aMessage; c && *c; ++c)
  {
    const uint32_t locCode = (uint32_t)*c;
    // Codes below 0x80 take one byte, those below 0x800 two, the rest three. 0xE9 becomes 0xC0 | 3
    // = 0xC3 and 0x80 | 0x29 = 0xA9; 0x20AC becomes E2 82 AC.
    if (locCode < 0x80)
      locText += (char)locCode;
    else if (locCode < 0x800)
      locText += {(char)(0xC0 | (locCode >> 6)), (char)(0x80 | (locCode & 0x3F))};
    else
      locText += {(char)(0xE0 | (locCode >> 12)), (char)(0x80 | ((locCode >> 6) & 0x3F)),
                  (char)(0x80 | (locCode & 0x3F))};
  }
  return RecordValues("PlayerReceiveChat", Join(locSender, locText, (int)aTeamChat));
}

bool ZAR_RecordingPlayer::DeleteGenericModel(int anId)
{
  return RecordValues("DeleteGenericModel", Join(anId));
}

bool ZAR_RecordingPlayer::ShowMessageBox(uint32_t aHash, int aMsgId, int aUnitId, const KC_Vector3f& aPosition,
                                         bool aBlink)
{
  // The position is recorded even when a unit id is given, so the text always has seven values.
  return RecordValues("ShowMessageBox", Join(aHash, aMsgId, aUnitId, Vec(aPosition), (int)aBlink));
}

bool ZAR_RecordingPlayer::HideMessageBox(float aFadeTime)
{
  return RecordValues("HideMessageBox", Join(aFadeTime));
}

bool ZAR_RecordingPlayer::PurgeMessageBoxQueue()
{
  // Goes to Record without values: Count sees the call, but ValuesOf answers an empty list for it.
  return Record("PurgeMessageBoxQueue");
}

bool ZAR_RecordingPlayer::CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget)
{
  // Six numbers: the camera's position first, then its target.
  return RecordValues("CameraSetPositionAndTarget", Join(Vec(aPosition), Vec(aTarget)));
}

bool ZAR_RecordingPlayer::CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView,
                                               const KC_Vector3f& anOffset, const KC_Vector3f& aDirection)
{
  // After the path, type, duration and field of view come two vectors, the offset before the
  // direction.
  return RecordValues("CameraSplineFromFile",
                      Join(Text(aPath), aType, aDuration, aFieldOfView, Vec(anOffset), Vec(aDirection)));
}

bool ZAR_RecordingPlayer::SetObjective(uint32_t aHash, int aCount, bool aNoPosition, int aUnit,
                                       const KC_Vector3f& aPosition, int aState, bool aSecondary)
{
  // The unit and the position are written even when aNoPosition is set, so an expected text needs
  // them in that case too.
  return RecordValues("SetObjective",
                      Join(aHash, aCount, (int)aNoPosition, aUnit, Vec(aPosition), aState, (int)aSecondary));
}

bool ZAR_RecordingPlayer::UpdateObjective(uint32_t aHash, uint32_t aNewHash, int aCount, bool aNoPosition, int aUnit,
                                          const KC_Vector3f& aPosition, bool aSecondary)
{
  // Differs from SetObjective in that the new hash comes second and there is no state before the
  // last flag.
  return RecordValues("UpdateObjective",
                      Join(aHash, aNewHash, aCount, (int)aNoPosition, aUnit, Vec(aPosition), (int)aSecondary));
}

// Hands out marker ids by counting myNextMarker up. When a test makes the call fail the answer is
// -1 and no id is used up, so the next successful call gets the id this one would have had.
int ZAR_RecordingPlayer::AddSubObjectiveMarker(uint32_t aHash, int aUnit, const KC_Vector3f& aPosition)
{
  if (!RecordValues("AddSubObjectiveMarker", Join(aHash, aUnit, Vec(aPosition))))
    return -1;
  return myNextMarker++;
}

bool ZAR_RecordingPlayer::RemoveSubObjectiveMarker(uint32_t aHash, int anId, bool aUnitPosition)
{
  // The id is only written down; it is not checked against those that AddSubObjectiveMarker gave
  // out.
  return RecordValues("RemoveSubObjectiveMarker", Join(aHash, anId, (int)aUnitPosition));
}

bool ZAR_RecordingPlayer::ShowTimer(int aTimer, const char* aText, float aTime)
{
  return RecordValues("ShowTimer", Join(aTimer, Text(aText), aTime));
}

void ZAR_RecordingPlayer::FadeInGame(float aTime)
{
  // With no return value, the answer that myFailing controls is dropped here.
  RecordValues("FadeInGame", Join(aTime));
}

bool ZAR_RecordingPlayer::SetSupportThingTimer(int aWeaponId, float aTime)
{
  // Uses %g with its six significant digits and not Join with nine, so 0.1f reads 0.1 here and
  // 1234.567f reads 1234.57. Both numbers fit well within the 64 characters.
  char locText[64];
  std::snprintf(locText, sizeof(locText), "%d %g", aWeaponId, (double)aTime);
  return RecordValues("SetSupportThingTimer", locText);
}

bool ZAR_RecordingPlayer::RepairerWillRepair(uint16_t aUnitId, int aTargetId)
{
  return RecordValues("RepairerWillRepair", Join(aUnitId, aTargetId));
}

bool ZAR_RecordingPlayer::RepairerCantRepair(uint16_t aUnitId, int aTargetId)
{
  return RecordValues("RepairerCantRepair", Join(aUnitId, aTargetId));
}

bool ZAR_RecordingPlayer::SetWidgetStatus(const char* aWidget, int aStatus)
{
  return RecordValues("SetWidgetStatus", Join(Text(aWidget), aStatus));
}

bool ZAR_RecordingPlayer::FlashWidget(const char* aWidget, float aTime, uint32_t aColour)
{
  // The colour is written as eight lower-case hex digits with leading zeros, so 0xFF00 reads
  // "0000ff00". With the terminator that takes nine of the sixteen characters.
  char locColour[16];
  snprintf(locColour, sizeof(locColour), "%08x", (unsigned)aColour);
  return RecordValues("FlashWidget", Join(Text(aWidget), aTime, locColour));
}

// The command is recorded but not run. The output buffer gets an empty string so that a caller can
// read it afterwards; a null buffer or one of size 0 is left untouched.
bool ZAR_RecordingPlayer::RunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize)
{
  if (anOutput && anOutputSize > 0)
    anOutput[0] = '\0';
  return RecordValues("RunScriptCommand", Text(aCommand));
}

bool ZAR_RecordingPlayer::AddSupportThing(int aWeaponId)
{
  // The id is written unsigned, so -1 reads 4294967295, whereas SetSupportThingTimer writes the
  // same id as -1.
  return RecordValues("AddSupportThing", Join((unsigned)aWeaponId));
}

bool ZAR_RecordingPlayer::RemoveSupportThing(int aWeaponId)
{
  // Unsigned as in AddSupportThing, so an id reads the same when it is added and when it is
  // removed.
  return RecordValues("RemoveSupportThing", Join((unsigned)aWeaponId));
}

bool ZAR_RecordingPlayer::RemoveAllSupportThings()
{
  // The empty values still make an entry in myValues, so ValuesOf answers one empty string for
  // each call, unlike for PurgeMessageBoxQueue.
  return RecordValues("RemoveAllSupportThings", "");
}
