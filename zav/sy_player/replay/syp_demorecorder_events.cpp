// The recorder's writers, one per game notification: each begins its event
// on the stream of its kind, writes the notification's arguments as named
// fields in a fixed order and ends the event (a throttled event writes
// nothing). False when nothing records (not started, single player).
#include "syp_demorecorder.h"

#include "kc_assert.h"
#include "kc_bitvector.h"
#include "kc_debug.h"
#include "syco_playerinfo.h"

// Unlike the other writers, this one does not name its fields one by one: the whole frame goes to
// the stream's own WriteUnitFrame. The result is true even when the stream throttles the frame, so
// it does not tell whether something was written.
bool SYP_DemoRecorder::UnitFrame(uint16_t aUnit, const KC_Vector3f& aPosition, const float someValues[4],
                                 uint8_t aNumShooters, const SYP_DemoShooter* someShooters)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  // Comes before BeginEvent so that the stream knows whose frame this is when the event begins. No
  // other writer sets a unit.
  locStream->SetThrottlingUnit(aUnit);
  locStream->BeginEvent("UnitFrame");
  // A unit id has to lie below SY_MAX_UNITS, so the highest one accepted is SY_MAX_UNITS - 1.
  KC_ASSERT(aUnit < SYP_DemoStream::SY_MAX_UNITS);
  // WriteUnitFrame takes the position as plain floats, so the vector is unpacked in x, y, z order.
  const float locPosition[3] = {aPosition.x, aPosition.y, aPosition.z};
  locStream->WriteUnitFrame(aUnit, locPosition, someValues, aNumShooters, someShooters);
  locStream->EndEvent();
  return true;
}

// Shows the pattern that the writers below follow: get the stream, leave with false if there is
// none, begin an event under the method's own name, write the arguments, end the event. An early
// exit belongs before BeginEvent, since each begun event needs its EndEvent.
bool SYP_DemoRecorder::PlayerJoinedTeam(uint8_t aSlot, int aTeam, int aNumRemainingChanges)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerJoinedTeam");
  // Field names are strings of their own. Renaming a parameter leaves the recorded name alone,
  // while editing the string changes what is in the file.
  locStream->WriteUInt8("aSlot", aSlot);
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteInt("aNumRemainingChanges", aNumRemainingChanges);
  locStream->EndEvent();
  return true;
}

// An event of its own and not a variant of PlayerJoinedTeam: the third field is the byte
// aSpectatorLos, and no number of remaining changes is written.
bool SYP_DemoRecorder::SpectatorJoinedTeam(uint8_t aSlot, int aTeam, uint8_t aSpectatorLos)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpectatorJoinedTeam");
  locStream->WriteUInt8("aSlot", aSlot);
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteUInt8("aSpectatorLos", aSpectatorLos);
  locStream->EndEvent();
  return true;
}

// An event without fields. Its name and its place in the stream are all that is recorded.
bool SYP_DemoRecorder::SendMatchReadyCheck()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SendMatchReadyCheck");
  locStream->EndEvent();
  return true;
}

// The elapsed time is the caller's value; no clock is read here, and the value is not checked.
bool SYP_DemoRecorder::MatchStarting(float anElapsedTime)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MatchStarting");
  locStream->WriteFloat("anElapsedTime", anElapsedTime);
  locStream->EndEvent();
  return true;
}

// Records one player's yes or no by slot. What the vote is about is not part of this event;
// MakeVote is the one that carries the kind of vote and its values.
bool SYP_DemoRecorder::Vote(uint8_t aSlot, bool aVoteYesFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("Vote");
  locStream->WriteUInt8("aSlot", aSlot);
  locStream->WriteBool("aVoteYesFlag", aVoteYesFlag);
  locStream->EndEvent();
  return true;
}

// Each vector is written as three floats. The field name aSupportUppgradeLevel has a double p,
// here and in the delayed and marker events, and that spelling is what stands in the file.
bool SYP_DemoRecorder::SupportThingSpawned(uint32_t anId, const KC_Vector3f& aPosition, int aTeam,
                                           uint32_t aSupportUppgradeLevel, const KC_Vector3f& aDirection,
                                           bool aWasSpawningPlayerFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingSpawned");
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteUInt("aSupportUppgradeLevel", aSupportUppgradeLevel);
  locStream->WriteVector3("aDirection", aDirection.x, aDirection.y, aDirection.z);
  locStream->WriteBool("aWasSpawningPlayerFlag", aWasSpawningPlayerFlag);
  locStream->EndEvent();
  return true;
}

// Shares its fields with SupportThingSpawned up to the direction. The last one is a float,
// aTimeSinceCreation, where the other event has a bool, so the two layouts cannot be read alike.
bool SYP_DemoRecorder::SupportThingSpawnedDelayed(uint32_t anId, const KC_Vector3f& aPosition, int aTeam,
                                                  uint32_t aSupportUppgradeLevel, const KC_Vector3f& aDirection,
                                                  float aTimeSinceCreation)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingSpawnedDelayed");
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteUInt("aSupportUppgradeLevel", aSupportUppgradeLevel);
  locStream->WriteVector3("aDirection", aDirection.x, aDirection.y, aDirection.z);
  locStream->WriteFloat("aTimeSinceCreation", aTimeSinceCreation);
  locStream->EndEvent();
  return true;
}

// Names the support thing by the same unsigned anId as the spawn and marker events and adds the
// team, without position or level.
bool SYP_DemoRecorder::SupportThingFeedback(uint32_t anId, int aTeam)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingFeedback");
  locStream->WriteUInt("anId", anId);
  locStream->WriteInt("aTeam", aTeam);
  locStream->EndEvent();
  return true;
}

// Carries two ids, anEventId for the marker event and anId for the support thing. Both are
// uint32_t, so the compiler does not notice when they are swapped.
bool SYP_DemoRecorder::SupportThingMarker(uint32_t anEventId, uint32_t anId, const KC_Vector3f& aPosition, int aTeam,
                                          uint32_t aSupportUppgradeLevel, const KC_Vector3f& aDirection, float aTime)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingMarker");
  locStream->WriteUInt("anEventId", anEventId);
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteUInt("aSupportUppgradeLevel", aSupportUppgradeLevel);
  locStream->WriteVector3("aDirection", aDirection.x, aDirection.y, aDirection.z);
  locStream->WriteFloat("aTime", aTime);
  locStream->EndEvent();
  return true;
}

// Refers to the marker by anEventId and not by anId, so it pairs up with the SupportThingMarker
// event that holds the same number.
bool SYP_DemoRecorder::SupportThingMarkerStopped(uint32_t anEventId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingMarkerStopped");
  locStream->WriteUInt("anEventId", anEventId);
  locStream->EndEvent();
  return true;
}

// There are no arguments to keep, so the event tells that the notification came but not which
// units it concerned.
bool SYP_DemoRecorder::RequestStartingUnits()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RequestStartingUnits");
  locStream->EndEvent();
  return true;
}

// Written as passed, without a comparison with the last factor, so two equal updates in a row give
// two events.
bool SYP_DemoRecorder::UpdateBalanceFactor(float aFactor)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UpdateBalanceFactor");
  locStream->WriteFloat("aFactor", aFactor);
  locStream->EndEvent();
  return true;
}

// The tick speed is an int and keeps its sign, unlike the balance factor above, which is a float.
bool SYP_DemoRecorder::UpdateTickSpeed(int aTickSpeed)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UpdateTickSpeed");
  locStream->WriteInt("aTickSpeed", aTickSpeed);
  locStream->EndEvent();
  return true;
}

// The slot alone identifies the player here. The name is recorded by PlayerEntersGame, so the two
// events have to be joined by slot.
bool SYP_DemoRecorder::PlayerLeavesGame(uint8_t aSlot, float anElapsedMissionTime)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerLeavesGame");
  locStream->WriteUInt8("aSlot", aSlot);
  locStream->WriteFloat("anElapsedMissionTime", anElapsedMissionTime);
  locStream->EndEvent();
  return true;
}

// aShooter and aUnit are neighbours of the same 16-bit type; the shooter comes first, in the
// parameters and in the event alike.
bool SYP_DemoRecorder::ProjectileStraightCreate(uint32_t anId, const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                                uint16_t aShooter, uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileStraightCreate");
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// Has the same five fields in the same order as ProjectileStraightCreate, so the event name is all
// that tells a ballistic shot from a straight one.
bool SYP_DemoRecorder::ProjectileBallisticCreate(uint32_t anId, const KC_Vector3f& aPosition,
                                                 const KC_Vector3f& aVector, uint16_t aShooter, uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileBallisticCreate");
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// aTarget is a position here and takes three floats, while ProjectileHomingUnitCreate writes a
// 16-bit id under the same field name. The event name decides how the field is to be read.
bool SYP_DemoRecorder::ProjectileHomingTargetCreate(uint32_t anId, const KC_Vector3f& aPosition,
                                                    const KC_Vector3f& aVector, uint16_t aShooter, float aTrackFactor,
                                                    const KC_Vector3f& aTarget, uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileHomingTargetCreate");
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteFloat("aTrackFactor", aTrackFactor);
  locStream->WriteVector3("aTarget", aTarget.x, aTarget.y, aTarget.z);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// Three 16-bit ids take part: shooter, target and unit. The track factor stands between the first
// two, as in the position form above.
bool SYP_DemoRecorder::ProjectileHomingUnitCreate(uint32_t anId, const KC_Vector3f& aPosition,
                                                  const KC_Vector3f& aVector, uint16_t aShooter, float aTrackFactor,
                                                  uint16_t aTarget, uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileHomingUnitCreate");
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteFloat("aTrackFactor", aTrackFactor);
  locStream->WriteUInt16("aTarget", aTarget);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// A support shot has no shooter and no unit; aSupportThing and the upgrade level describe its
// origin instead. aSupportThing is signed, unlike the projectile's anId, hence the two different
// write calls.
bool SYP_DemoRecorder::ProjectileStraightSupportCreate(uint32_t anId, int aSupportThing, const KC_Vector3f& aPosition,
                                                       const KC_Vector3f& aVector, uint32_t anUpgradeLevel)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileStraightSupportCreate");
  locStream->WriteUInt("anId", anId);
  locStream->WriteInt("aSupportThing", aSupportThing);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteUInt("anUpgradeLevel", anUpgradeLevel);
  locStream->EndEvent();
  return true;
}

// Matches ProjectileStraightSupportCreate field for field. The code is not shared, so a field
// added to one of them does not appear in the other.
bool SYP_DemoRecorder::ProjectileBallisticSupportCreate(uint32_t anId, int aSupportThing, const KC_Vector3f& aPosition,
                                                        const KC_Vector3f& aVector, uint32_t anUpgradeLevel)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileBallisticSupportCreate");
  locStream->WriteUInt("anId", anId);
  locStream->WriteInt("aSupportThing", aSupportThing);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteUInt("anUpgradeLevel", anUpgradeLevel);
  locStream->EndEvent();
  return true;
}

// The homing support events call the projectile aProjectile and its start aSource, where the
// straight and ballistic support events write anId and aPosition.
bool SYP_DemoRecorder::ProjectileHomingSupportCreate_Unit(uint32_t aProjectile, int aSupportThing,
                                                          const KC_Vector3f& aSource, const KC_Vector3f& aVector,
                                                          float aTrackFactor, uint16_t aUnit, uint32_t anUpgradeLevel)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileHomingSupportCreate_Unit");
  locStream->WriteUInt("aProjectile", aProjectile);
  locStream->WriteInt("aSupportThing", aSupportThing);
  locStream->WriteVector3("aSource", aSource.x, aSource.y, aSource.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteFloat("aTrackFactor", aTrackFactor);
  // The target is a unit id, written as aUnit; the _Position form has a vector called aTarget in
  // this place.
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteUInt("anUpgradeLevel", anUpgradeLevel);
  locStream->EndEvent();
  return true;
}

// Equals the _Unit form except for the target. The suffix belongs to the event name, which keeps
// the two apart in the stream.
bool SYP_DemoRecorder::ProjectileHomingSupportCreate_Position(uint32_t aProjectile, int aSupportThing,
                                                              const KC_Vector3f& aSource, const KC_Vector3f& aVector,
                                                              float aTrackFactor, const KC_Vector3f& aTarget,
                                                              uint32_t anUpgradeLevel)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ProjectileHomingSupportCreate_Position");
  locStream->WriteUInt("aProjectile", aProjectile);
  locStream->WriteInt("aSupportThing", aSupportThing);
  locStream->WriteVector3("aSource", aSource.x, aSource.y, aSource.z);
  locStream->WriteVector3("aVector", aVector.x, aVector.y, aVector.z);
  locStream->WriteFloat("aTrackFactor", aTrackFactor);
  locStream->WriteVector3("aTarget", aTarget.x, aTarget.y, aTarget.z);
  locStream->WriteUInt("anUpgradeLevel", anUpgradeLevel);
  locStream->EndEvent();
  return true;
}

// No ids are listed: the event stands for all projectiles at this point of the recording.
bool SYP_DemoRecorder::DestroyAllProjectiles()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DestroyAllProjectiles");
  locStream->EndEvent();
  return true;
}

// anId is a signed int, the same type that CreateGenericModelFromScript writes, so creation and
// deletion name a model in the same way.
bool SYP_DemoRecorder::DeleteGenericModel(int anId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DeleteGenericModel");
  locStream->WriteInt("anId", anId);
  locStream->EndEvent();
  return true;
}

// The field is called aProjectile, as in the homing support events, although the other creation
// events record a projectile's id as anId.
bool SYP_DemoRecorder::AntiProjectile(uint32_t aProjectile)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AntiProjectile");
  locStream->WriteUInt("aProjectile", aProjectile);
  locStream->EndEvent();
  return true;
}

// The point's own name goes before that of its parent; both are ints. Whether the parent has been
// recorded before is not checked.
bool SYP_DemoRecorder::AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AddPerimeterPoint");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aParent", aParent);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aRadius", aRadius);
  locStream->WriteInt("aTeam", aTeam);
  locStream->EndEvent();
  return true;
}

// The point is found by its int name. The team is a signed int, so a value below zero is kept as
// it is.
bool SYP_DemoRecorder::SetCommandPointOwner(int aName, int aTeam)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetCommandPointOwner");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aTeam", aTeam);
  locStream->EndEvent();
  return true;
}

// An argument declared bool goes through WriteBool; flags declared uint8_t in other writers go
// through WriteUInt8. The declared type decides, not the word "Flag" in a name.
bool SYP_DemoRecorder::SetCommandPointCapturable(int aName, bool aCapturable)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetCommandPointCapturable");
  locStream->WriteInt("aName", aName);
  locStream->WriteBool("aCapturable", aCapturable);
  locStream->EndEvent();
  return true;
}

// Separate from SetCommandPointCapturable, so a change of one property says nothing about the
// other.
bool SYP_DemoRecorder::SetCommandPointActive(int aName, bool anActiveFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetCommandPointActive");
  locStream->WriteInt("aName", aName);
  locStream->WriteBool("anActiveFlag", anActiveFlag);
  locStream->EndEvent();
  return true;
}

// Time and frequency are written even when aBlinkOnOffFlag is false, so the event has the same
// four fields in both cases.
bool SYP_DemoRecorder::BlinkUnit(uint16_t aUnit, bool aBlinkOnOffFlag, float aBlinkTime, float aBlinkFreq)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BlinkUnit");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteBool("aBlinkOnOffFlag", aBlinkOnOffFlag);
  locStream->WriteFloat("aBlinkTime", aBlinkTime);
  locStream->WriteFloat("aBlinkFreq", aBlinkFreq);
  locStream->EndEvent();
  return true;
}

// Has the fields of SetCommandPointOwner. An int name does not show which kind of point is meant,
// so that has to come from the event name.
bool SYP_DemoRecorder::SetPerimeterPointOwner(int aName, int aTeam)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetPerimeterPointOwner");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aTeam", aTeam);
  locStream->EndEvent();
  return true;
}

// The command point's name goes first and ties the zone to it; the zone's id and level follow. All
// three are ints, so nothing but the order keeps them apart in a call.
bool SYP_DemoRecorder::AddCNMH_Zone(int aCommandPointName, int aCNMH_ZoneId, int aCNMH_Level)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AddCNMH_Zone");
  locStream->WriteInt("aCommandPointName", aCommandPointName);
  locStream->WriteInt("aCNMH_ZoneId", aCNMH_ZoneId);
  locStream->WriteInt("aCNMH_Level", aCNMH_Level);
  locStream->EndEvent();
  return true;
}

// The zone index goes before the drop index, an order shared with the arrival, delivery and abort
// events below.
bool SYP_DemoRecorder::StartCNMH_Timer(int aZoneIndex, int aDropIndex)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("StartCNMH_Timer");
  locStream->WriteInt("aZoneIndex", aZoneIndex);
  locStream->WriteInt("aDropIndex", aDropIndex);
  locStream->EndEvent();
  return true;
}

// Has the fields of StartCNMH_Timer. Each stage is an event of its own, so no stage number has to
// be written.
bool SYP_DemoRecorder::StartCNMH_Arrival(int aZoneIndex, int aDropIndex)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("StartCNMH_Arrival");
  locStream->WriteInt("aZoneIndex", aZoneIndex);
  locStream->WriteInt("aDropIndex", aDropIndex);
  locStream->EndEvent();
  return true;
}

// Whether a timer or an arrival was recorded for this zone and drop before is not checked; stages
// are written in the order in which they are reported.
bool SYP_DemoRecorder::StartCNMH_Delivery(int aZoneIndex, int aDropIndex)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("StartCNMH_Delivery");
  locStream->WriteInt("aZoneIndex", aZoneIndex);
  locStream->WriteInt("aDropIndex", aDropIndex);
  locStream->EndEvent();
  return true;
}

// Zone and drop are named as in the three Start events, so an abort can be matched with them. No
// reason for it is recorded.
bool SYP_DemoRecorder::AbortCNMH(int aZoneIndex, int aDropIndex)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AbortCNMH");
  locStream->WriteInt("aZoneIndex", aZoneIndex);
  locStream->WriteInt("aDropIndex", aDropIndex);
  locStream->EndEvent();
  return true;
}

// The percentage is a signed byte and needs WriteInt8. Its range of -128 to 127 has room for 0 to
// 100 and also for values below zero.
bool SYP_DemoRecorder::UpdateCNMH_BuildPercentage(int aZoneIndex, int8_t aPercentage, bool aContributingFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UpdateCNMH_BuildPercentage");
  locStream->WriteInt("aZoneIndex", aZoneIndex);
  locStream->WriteInt8("aPercentage", aPercentage);
  locStream->WriteBool("aContributingFlag", aContributingFlag);
  locStream->EndEvent();
  return true;
}

// The position comes before the two ids here, while AddPerimeterPoint writes its names first. Each
// event follows its own parameter list.
bool SYP_DemoRecorder::AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AddOffensiveFortificationPoint");
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteInt("anId", anId);
  locStream->WriteInt("anOffensiveId", anOffensiveId);
  locStream->EndEvent();
  return true;
}

bool SYP_DemoRecorder::OffensiveFortificationSetOwner(int aZoneIndex, const SYCO_PlayerInfo* aPlayer)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("OffensiveFortificationSetOwner");
  locStream->WriteInt("aZoneIndex", aZoneIndex);
  // A pointer means nothing in a file, so the slot is written in its place. Clearing the owner
  // with null is recorded as 255.
  locStream->WriteUInt8("aPlayer", GetPlayerSlot(aPlayer));
  locStream->EndEvent();
  return true;
}

// Both players arrive as slots, so no lookup is needed. The giver is written before the receiver,
// and both are bytes that could be swapped unnoticed.
bool SYP_DemoRecorder::ShowPlayerGiveTANotification(uint8_t aFromSlot, uint8_t aToSlot, uint16_t aNumTA)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShowPlayerGiveTANotification");
  locStream->WriteUInt8("aFromSlot", aFromSlot);
  locStream->WriteUInt8("aToSlot", aToSlot);
  locStream->WriteUInt16("aNumTA", aNumTA);
  locStream->EndEvent();
  return true;
}

// aUnitId is an int, wider than the 16-bit ids of the unit events and able to be negative, so it
// has to go through WriteInt.
bool SYP_DemoRecorder::ShowMessageBox(int aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos,
                                      bool aBlinkFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShowMessageBox");
  locStream->WriteInt("aHashedMessageBoxId", aHashedMessageBoxId);
  locStream->WriteInt("aMsgId", aMsgId);
  locStream->WriteInt("aUnitId", aUnitId);
  locStream->WriteVector3("aWorldPos", aWorldPos.x, aWorldPos.y, aWorldPos.z);
  locStream->WriteBool("aBlinkFlag", aBlinkFlag);
  locStream->EndEvent();
  return true;
}

// Carries the fade time but no box id, so the event does not say which message box is meant.
bool SYP_DemoRecorder::HideMessageBox(float aFadeTime)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("HideMessageBox");
  locStream->WriteFloat("aFadeTime", aFadeTime);
  locStream->EndEvent();
  return true;
}

// Distinct from HideMessageBox, which has a fade time; clearing the queue has no details to
// record.
bool SYP_DemoRecorder::PurgeMessageBoxQueue()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PurgeMessageBoxQueue");
  locStream->EndEvent();
  return true;
}

// Neither slot nor role is written here. PlayerSetRole is the event that carries both.
bool SYP_DemoRecorder::PlayerChooseRole(float aTimeToGameStart)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerChooseRole");
  locStream->WriteFloat("aTimeToGameStart", aTimeToGameStart);
  locStream->EndEvent();
  return true;
}

// The role is an int id, as in the role field that PlayerEntersGame records for a player who comes
// in.
bool SYP_DemoRecorder::PlayerSetRole(uint8_t aSlot, int aRoleId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerSetRole");
  locStream->WriteUInt8("aSlot", aSlot);
  locStream->WriteInt("aRoleId", aRoleId);
  locStream->EndEvent();
  return true;
}

// aName is the int by which BuildingDamaged refers to the building later. The corner vectors go
// out as aMin and then aMax, and aMaterial at the end is the one unsigned field.
bool SYP_DemoRecorder::BuildingCreate(int aName, int aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax,
                                      int aRep, int aState, int aHealth, uint32_t aMaterial)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BuildingCreate");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aTypeName", aTypeName);
  locStream->WriteVector3("aMin", aMin.x, aMin.y, aMin.z);
  locStream->WriteVector3("aMax", aMax.x, aMax.y, aMax.z);
  locStream->WriteInt("aRep", aRep);
  locStream->WriteInt("aState", aState);
  locStream->WriteInt("aHealth", aHealth);
  locStream->WriteUInt("aMaterial", aMaterial);
  locStream->EndEvent();
  return true;
}

// Health comes before state here, the other way round from BuildingCreate. Both are ints, so code
// copied from one event to the other would compile with the two exchanged.
bool SYP_DemoRecorder::BuildingDamaged(int aName, int aHealth, int aState, int8_t aFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BuildingDamaged");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aHealth", aHealth);
  locStream->WriteInt("aState", aState);
  // A signed byte and not a bool, so more than two values can be told apart.
  locStream->WriteInt8("aFlag", aFlag);
  locStream->EndEvent();
  return true;
}

// aWillOccupySlotFlag is a byte and is recorded as one, so a value other than 0 or 1 is kept. The
// unit is written whatever the flag says.
bool SYP_DemoRecorder::BuildingSetSlotState(int aBuildingName, int aRealSlotId, uint8_t aWillOccupySlotFlag,
                                            uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BuildingSetSlotState");
  locStream->WriteInt("aBuildingName", aBuildingName);
  locStream->WriteInt("aRealSlotId", aRealSlotId);
  locStream->WriteUInt8("aWillOccupySlotFlag", aWillOccupySlotFlag);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// Records a state but no health; RepairablePropDamaged is the event that has health and faction as
// well.
bool SYP_DemoRecorder::PropDamaged(int aName, int aState, uint8_t aCreateDeathEffectFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PropDamaged");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aState", aState);
  locStream->WriteUInt8("aCreateDeathEffectFlag", aCreateDeathEffectFlag);
  locStream->EndEvent();
  return true;
}

// The deployable is named by an int, as buildings are, and DeployableDamaged uses that same name
// later.
bool SYP_DemoRecorder::DeployableCreate(int aName, const SYCO_PlayerInfo* aPlayerId, int aTypeName,
                                        const KC_Vector3f& aPosition, float aHeading, int aHealth)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DeployableCreate");
  locStream->WriteInt("aName", aName);
  // The field is called playerId and not aPlayerId like the parameter; UnitSetOwner uses the same
  // name. A null owner becomes 255.
  locStream->WriteUInt8("playerId", GetPlayerSlot(aPlayerId));
  locStream->WriteInt("aTypeName", aTypeName);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aHeading", aHeading);
  locStream->WriteInt("aHealth", aHealth);
  locStream->EndEvent();
  return true;
}

// Health is the one value besides the name; there is no state field as in BuildingDamaged and
// PropDamaged.
bool SYP_DemoRecorder::DeployableDamaged(int aName, int aHealth)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DeployableDamaged");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aHealth", aHealth);
  locStream->EndEvent();
  return true;
}

// The position has two components here, while MoverIsMoving writes three under the same field
// name, so the field's type depends on the event.
bool SYP_DemoRecorder::BroadcastLongMove(uint16_t aMover, const KC_Vector2f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BroadcastLongMove");
  locStream->WriteUInt16("aMover", aMover);
  locStream->WriteVector2("aPosition", aPosition.x, aPosition.y);
  locStream->EndEvent();
  return true;
}

// The level is spelled aSupportUpgradeLevel with one p, unlike aSupportUppgradeLevel in the
// support thing events. To the file these are two different names.
bool SYP_DemoRecorder::SendTATaunt(uint8_t aPlayerFrom, uint8_t aPlayerTaunted, uint32_t aTAId,
                                   uint32_t aSupportUpgradeLevel)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SendTATaunt");
  locStream->WriteUInt8("aPlayerFrom", aPlayerFrom);
  locStream->WriteUInt8("aPlayerTaunted", aPlayerTaunted);
  locStream->WriteUInt("aTAId", aTAId);
  locStream->WriteUInt("aSupportUpgradeLevel", aSupportUpgradeLevel);
  locStream->EndEvent();
  return true;
}

// The event holds the new maximum alone; it does not say for which slot or team it is meant.
bool SYP_DemoRecorder::SetMaxAP(uint32_t aMaxAP)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetMaxAP");
  locStream->WriteUInt("aMaxAP", aMaxAP);
  locStream->EndEvent();
  return true;
}

// One field for each of the sixteen arguments, in parameter order. The player becomes a slot, and
// each number keeps the width and sign of its parameter. Later unit events refer back to this one
// by aUnit.
bool SYP_DemoRecorder::UnitCreate(uint32_t aPersistenceKey, const SYCO_PlayerInfo* aPlayer, int aTeam, uint16_t aUnit,
                                  int aType, const KC_Vector3f& aPosition, float aHeading, int aCurrentHealth,
                                  int aCurrentFireBehaviour, float aCurrentExperience, uint8_t aNumShooters,
                                  int aSquadId, int aFortificationId, uint8_t aDirectFirePlayerSlot,
                                  bool anIsReplacementUnitFlag, int aSpawnSource)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitCreate");
  locStream->WriteUInt("aPersistenceKey", aPersistenceKey);
  // A unit without a player gets 255 here. Its team is a field of its own, so the side is still
  // known.
  locStream->WriteUInt8("aPlayer", GetPlayerSlot(aPlayer));
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteInt("aType", aType);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aHeading", aHeading);
  locStream->WriteInt("aCurrentHealth", aCurrentHealth);
  locStream->WriteInt("aCurrentFireBehaviour", aCurrentFireBehaviour);
  locStream->WriteFloat("aCurrentExperience", aCurrentExperience);
  locStream->WriteUInt8("aNumShooters", aNumShooters);
  locStream->WriteInt("aSquadId", aSquadId);
  locStream->WriteInt("aFortificationId", aFortificationId);
  // This is a slot already, so it does not pass through GetPlayerSlot and is written without a
  // range check.
  locStream->WriteUInt8("aDirectFirePlayerSlot", aDirectFirePlayerSlot);
  locStream->WriteBool("anIsReplacementUnitFlag", anIsReplacementUnitFlag);
  locStream->WriteInt("aSpawnSource", aSpawnSource);
  locStream->EndEvent();
  return true;
}

// Has no killer, hit direction or force; those belong to UnitDestroy. The flag keeps a removal
// that precedes a replacement apart from any other.
bool SYP_DemoRecorder::UnitRemove(uint16_t aUnit, bool aIsToBeReplacedBySpecialistFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitRemove");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteBool("aIsToBeReplacedBySpecialistFlag", aIsToBeReplacedBySpecialistFlag);
  locStream->EndEvent();
  return true;
}

// The destroyed unit goes before its killer; both ids are 16 bits wide. The killer's experience is
// an unsigned integer, although UnitCreate records experience as a float.
bool SYP_DemoRecorder::UnitDestroy(uint16_t aUnit, uint16_t aKiller, uint32_t aKillerExperience,
                                   const KC_Vector3f& aHitDirection, float anExplosionForce)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitDestroy");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteUInt16("aKiller", aKiller);
  locStream->WriteUInt("aKillerExperience", aKillerExperience);
  locStream->WriteVector3("aHitDirection", aHitDirection.x, aHitDirection.y, aHitDirection.z);
  locStream->WriteFloat("anExplosionForce", anExplosionForce);
  locStream->EndEvent();
  return true;
}

// aDirection is a plain int here, not a vector like aHitDirection in UnitDestroy.
bool SYP_DemoRecorder::UnitHealth(uint16_t aUnit, int aHealth, int aDirection)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitHealth");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteInt("aHealth", aHealth);
  locStream->WriteInt("aDirection", aDirection);
  locStream->EndEvent();
  return true;
}

// The team is not written along with the owner; UnitSetTeam is the event for that.
bool SYP_DemoRecorder::UnitSetOwner(uint16_t aUnit, const SYCO_PlayerInfo* aPlayerId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitSetOwner");
  locStream->WriteUInt16("aUnit", aUnit);
  // Uses the field name playerId, as DeployableCreate does. Taking the owner away with a null
  // player gives 255.
  locStream->WriteUInt8("playerId", GetPlayerSlot(aPlayerId));
  locStream->EndEvent();
  return true;
}

// The counterpart to UnitSetOwner. Neither event carries the other's value, so owner and team
// change independently of each other in a recording.
bool SYP_DemoRecorder::UnitSetTeam(uint16_t aUnit, int aTeam)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitSetTeam");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteInt("aTeam", aTeam);
  locStream->EndEvent();
  return true;
}

// The unit id is the whole content; the orders that are dropped are not listed.
bool SYP_DemoRecorder::ClearOrderQueue(uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ClearOrderQueue");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// The last field is the bool anAdvanceVisibleQueue, where MoverQueued has a speed. Position and
// heading stand in the same places in both.
bool SYP_DemoRecorder::MoverIsMoving(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading,
                                     bool anAdvanceVisibleQueue)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MoverIsMoving");
  locStream->WriteUInt16("aMover", aMover);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aHeading", aHeading);
  locStream->WriteBool("anAdvanceVisibleQueue", anAdvanceVisibleQueue);
  locStream->EndEvent();
  return true;
}

// Ends in a float speed. The first three fields equal those of MoverIsMoving, but the event has to
// be read by its own layout because of the fourth.
bool SYP_DemoRecorder::MoverQueued(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, float aSpeed)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MoverQueued");
  locStream->WriteUInt16("aMover", aMover);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aHeading", aHeading);
  locStream->WriteFloat("aSpeed", aSpeed);
  locStream->EndEvent();
  return true;
}

// Position and heading are kept for a refused move too, so the event shows which order it answers.
// There is no queue flag and no speed.
bool SYP_DemoRecorder::MoverCantMove(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MoverCantMove");
  locStream->WriteUInt16("aMover", aMover);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aHeading", aHeading);
  locStream->EndEvent();
  return true;
}

// The mover goes first and the unit it follows second. Both are 16-bit ids, so a swapped pair
// would turn the relation round without an error.
bool SYP_DemoRecorder::MoverIsFollowing(uint16_t aMover, uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MoverIsFollowing");
  locStream->WriteUInt16("aMover", aMover);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// Has the two ids of MoverIsFollowing; the outcome lies in the event name and not in a flag.
bool SYP_DemoRecorder::MoverCantFollow(uint16_t aMover, uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MoverCantFollow");
  locStream->WriteUInt16("aMover", aMover);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// No position is written, so where the mover came to rest has to be taken from other events such
// as UnitFrame.
bool SYP_DemoRecorder::MoverHalted(uint16_t aMover)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MoverHalted");
  locStream->WriteUInt16("aMover", aMover);
  locStream->EndEvent();
  return true;
}

// A separate event from MoverHalted although both hold a single 16-bit id; the field is aUnit here
// and aMover there.
bool SYP_DemoRecorder::UnitStopped(uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitStopped");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// The refusal that goes with UnitStopped. No reason is recorded with it.
bool SYP_DemoRecorder::UnitCantStop(uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitCantStop");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// The suffix _Pos is part of the event name and sets this apart from the _Unit and _UnitList
// forms, whose targets are ids.
bool SYP_DemoRecorder::ShooterIsAttacking_Pos(uint16_t aShooter, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterIsAttacking_Pos");
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// The position is recorded for the refusal as well, in the same layout as ShooterIsAttacking_Pos.
bool SYP_DemoRecorder::ShooterCantAttack_Pos(uint16_t aShooter, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterCantAttack_Pos");
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// The shooter goes before the target. Both are uint16_t, so exchanged arguments would compile and
// record the attack the wrong way round.
bool SYP_DemoRecorder::ShooterIsAttacking_Unit(uint16_t aShooter, uint16_t aTargetUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterIsAttacking_Unit");
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteUInt16("aTargetUnit", aTargetUnit);
  locStream->EndEvent();
  return true;
}

// The target is written although the attack does not take place; without it the refusal could not
// be tied to one of several orders.
bool SYP_DemoRecorder::ShooterCantAttack_Unit(uint16_t aShooter, uint16_t aTargetUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterCantAttack_Unit");
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteUInt16("aTargetUnit", aTargetUnit);
  locStream->EndEvent();
  return true;
}

// Laid out like ShooterIsAttacking_Unit but named differently, so that acquiring a target and
// attacking it stay two events.
bool SYP_DemoRecorder::ShooterAcquiredTarget(uint16_t aShooter, uint16_t aTargetUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterAcquiredTarget");
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteUInt16("aTargetUnit", aTargetUnit);
  locStream->EndEvent();
  return true;
}

// A queued attack is recorded with a position; among the writers there is no queued form that
// takes a unit as its target.
bool SYP_DemoRecorder::ShooterQueuedAttack(uint16_t aShooter, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterQueuedAttack");
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// The shooter number is a byte here, while SetShooterNumRounds and SetShooterAmmoType give the
// shooter as a 16-bit index.
bool SYP_DemoRecorder::SwitchShooter(uint16_t aUnit, uint8_t aShooterNumber)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SwitchShooter");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteUInt8("aShooterNumber", aShooterNumber);
  locStream->EndEvent();
  return true;
}

// The payload itself is not passed in and so is not recorded. SpawnerDeployed is the event that
// has a payload list.
bool SYP_DemoRecorder::SpawnerSetPayload(uint16_t aSpawner)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnerSetPayload");
  locStream->WriteUInt16("aSpawner", aSpawner);
  locStream->EndEvent();
  return true;
}

// Has the same single field as SpawnerSetPayload. Neither event tells which payload was meant.
bool SYP_DemoRecorder::SpawnerCantSetPayload(uint16_t aSpawner)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnerCantSetPayload");
  locStream->WriteUInt16("aSpawner", aSpawner);
  locStream->EndEvent();
  return true;
}

// What gets loaded is given as a squad id, whereas ContainerCantLoad names a containable. Both are
// 16 bits wide, but they are different fields.
bool SYP_DemoRecorder::ContainerWillLoad(uint16_t aContainer, uint16_t aSquadId, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ContainerWillLoad");
  locStream->WriteUInt16("aContainer", aContainer);
  locStream->WriteUInt16("aSquadId", aSquadId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// Has no position, unlike ContainerWillLoad. The container goes before the containable.
bool SYP_DemoRecorder::ContainerCantLoad(uint16_t aContainer, uint16_t aContainable)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ContainerCantLoad");
  locStream->WriteUInt16("aContainer", aContainer);
  locStream->WriteUInt16("aContainable", aContainable);
  locStream->EndEvent();
  return true;
}

// Equals ContainerCantLoad in its fields, so loading and unloading are told apart by the event
// name alone.
bool SYP_DemoRecorder::ContainerCantUnload(uint16_t aContainer, uint16_t aContainable)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ContainerCantUnload");
  locStream->WriteUInt16("aContainer", aContainer);
  locStream->WriteUInt16("aContainable", aContainable);
  locStream->EndEvent();
  return true;
}

// Concerns all that the container holds, so there is no aContainable field.
bool SYP_DemoRecorder::ContainerCantUnloadAll(uint16_t aContainer)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ContainerCantUnloadAll");
  locStream->WriteUInt16("aContainer", aContainer);
  locStream->EndEvent();
  return true;
}

// The unit comes first and the container second, the reverse of the Container events above. Two
// ids of the same type give no warning when they are mixed up.
bool SYP_DemoRecorder::UnitWillLoadQueued(uint16_t aUnit, uint16_t aContainer)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitWillLoadQueued");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteUInt16("aContainer", aContainer);
  locStream->EndEvent();
  return true;
}

// The container's id is enough, as the order is about everything inside; the contents are not
// listed.
bool SYP_DemoRecorder::ContainerWillUnloadAllQueued(uint16_t aContainer)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ContainerWillUnloadAllQueued");
  locStream->WriteUInt16("aContainer", aContainer);
  locStream->EndEvent();
  return true;
}

// The resident is a 16-bit unit id and the building an int name, so the two ids need different
// write calls.
bool SYP_DemoRecorder::ResidentWillEnterBuilding(uint16_t aResident, int aBuilding, const KC_Vector3f& aEnterPos)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ResidentWillEnterBuilding");
  locStream->WriteUInt16("aResident", aResident);
  locStream->WriteInt("aBuilding", aBuilding);
  locStream->WriteVector3("aEnterPos", aEnterPos.x, aEnterPos.y, aEnterPos.z);
  locStream->EndEvent();
  return true;
}

// Leaves out the entry position that ResidentWillEnterBuilding records.
bool SYP_DemoRecorder::ResidentCantEnterBuilding(uint16_t aResident, int aBuilding)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ResidentCantEnterBuilding");
  locStream->WriteUInt16("aResident", aResident);
  locStream->WriteInt("aBuilding", aBuilding);
  locStream->EndEvent();
  return true;
}

// A queued entry has no entry position yet in its event; that comes with
// ResidentWillEnterBuilding, which has the field aEnterPos.
bool SYP_DemoRecorder::ResidentWillEnterBuildingQueued(uint16_t aResident, int aBuilding)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ResidentWillEnterBuildingQueued");
  locStream->WriteUInt16("aResident", aResident);
  locStream->WriteInt("aBuilding", aBuilding);
  locStream->EndEvent();
  return true;
}

// Says which unit it was and nothing about place or strength; SpawnExplosion is a separate event
// with those values.
bool SYP_DemoRecorder::BlowerBlew(uint16_t aBlower)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BlowerBlew");
  locStream->WriteUInt16("aBlower", aBlower);
  locStream->EndEvent();
  return true;
}

// The repairing unit goes first and the unit to be repaired second, a pair shared by the three
// repairer events.
bool SYP_DemoRecorder::RepairerWillRepair(uint16_t aRepairer, uint16_t aUnitToRepair)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RepairerWillRepair");
  locStream->WriteUInt16("aRepairer", aRepairer);
  locStream->WriteUInt16("aUnitToRepair", aUnitToRepair);
  locStream->EndEvent();
  return true;
}

// The event name marks the order as queued. Its place in the queue is not recorded.
bool SYP_DemoRecorder::RepairerWillRepairQueued(uint16_t aRepairer, uint16_t aUnitToRepair)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RepairerWillRepairQueued");
  locStream->WriteUInt16("aRepairer", aRepairer);
  locStream->WriteUInt16("aUnitToRepair", aUnitToRepair);
  locStream->EndEvent();
  return true;
}

// Both ids are kept so that the refusal can be matched with its order; the reason is not part of
// the event.
bool SYP_DemoRecorder::RepairerCantRepair(uint16_t aRepairer, uint16_t aUnitToRepair)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RepairerCantRepair");
  locStream->WriteUInt16("aRepairer", aRepairer);
  locStream->WriteUInt16("aUnitToRepair", aUnitToRepair);
  locStream->EndEvent();
  return true;
}

// The heading goes before the position, the other way round from the mover events. Take care when
// one of those serves as a template, since the order of the fields is part of the event's layout.
bool SYP_DemoRecorder::BridgeLayerWillLayBridge(uint16_t aBridgeLayer, float aHeading, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BridgeLayerWillLayBridge");
  locStream->WriteUInt16("aBridgeLayer", aBridgeLayer);
  locStream->WriteFloat("aHeading", aHeading);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// Neither the bridge nor its place is named; the layer's id stands alone.
bool SYP_DemoRecorder::BridgeLayerWillRemoveBridge(uint16_t aBridgeLayer)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BridgeLayerWillRemoveBridge");
  locStream->WriteUInt16("aBridgeLayer", aBridgeLayer);
  locStream->EndEvent();
  return true;
}

// The behaviour is an int, as in the field aCurrentFireBehaviour with which UnitCreate records a
// unit's first value.
bool SYP_DemoRecorder::UnitSetFireBehaviour(uint16_t aUnit, int aFireBehaviour)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UnitSetFireBehaviour");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteInt("aFireBehaviour", aFireBehaviour);
  locStream->EndEvent();
  return true;
}

// Adds the place of use to the id. Team and level are left out; the spawn events have those.
bool SYP_DemoRecorder::SupportThingUsed(uint32_t anId, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingUsed");
  locStream->WriteUInt("anId", anId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// There is no place to tell when the thing was not used, so the id is the one field.
bool SYP_DemoRecorder::SupportThingNotUsed(uint32_t anId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingNotUsed");
  locStream->WriteUInt("anId", anId);
  locStream->EndEvent();
  return true;
}

// The id is recorded without a slot or a team, so the event does not say whose support thing it
// is.
bool SYP_DemoRecorder::SupportThingReady(uint32_t anId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SupportThingReady");
  locStream->WriteUInt("anId", anId);
  locStream->EndEvent();
  return true;
}

// aPlayer is a slot already and is written directly. UnitCreate fills a field of the same name
// through GetPlayerSlot, which also checks the range.
bool SYP_DemoRecorder::MapSignal(uint8_t aPlayer, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MapSignal");
  locStream->WriteUInt8("aPlayer", aPlayer);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// The field is aUnitID with a capital D, while the special ability events write aUnitId. A search
// by name has to respect the difference.
bool SYP_DemoRecorder::AddAIUnitObjective(uint16_t aUnitID, int anObjective)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AddAIUnitObjective");
  locStream->WriteUInt16("aUnitID", aUnitID);
  locStream->WriteInt("anObjective", anObjective);
  locStream->EndEvent();
  return true;
}

// aType is unsigned here, though TeamWins and the relation events write an int under that name.
// Heading and time to live are two floats side by side, the heading first.
bool SYP_DemoRecorder::CreateCloud(uint32_t aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive,
                                   int aTeam)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("CreateCloud");
  locStream->WriteUInt("aType", aType);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aHeading", aHeading);
  locStream->WriteFloat("aTimeToLive", aTimeToLive);
  locStream->WriteInt("aTeam", aTeam);
  locStream->EndEvent();
  return true;
}

// The team goes before the type. Both are ints and are recorded as bare numbers, without a text
// for the kind of victory.
bool SYP_DemoRecorder::TeamWins(int aTeam, int aType)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("TeamWins");
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteInt("aType", aType);
  locStream->EndEvent();
  return true;
}

// aPos is a byte and not a point on the map; NukeGroundEffectBeforeJoin writes a vector under the
// same name.
bool SYP_DemoRecorder::SetScore(uint8_t aPos, int aPlayerScore)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetScore");
  locStream->WriteUInt8("aPos", aPos);
  locStream->WriteInt("aPlayerScore", aPlayerScore);
  locStream->EndEvent();
  return true;
}

// Records the final scores as passed, fourteen fields for one aPos. The parts are not added up or
// compared with aTotalScore.
bool SYP_DemoRecorder::SetScoreAtGameEnd(uint8_t aPos, int aRoleId, int aTotalScore, uint32_t aCapturingScore,
                                         uint32_t aFortificationScore, uint32_t aTransportationScore,
                                         uint32_t aRepairScore, uint32_t aBridgeLayingScore, uint32_t aUnitDamageScore,
                                         uint32_t aTacticalAidScore, uint32_t aScoreRole0, uint32_t aScoreRole1,
                                         uint32_t aScoreRole2, uint32_t aScoreRole3)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetScoreAtGameEnd");
  locStream->WriteUInt8("aPos", aPos);
  locStream->WriteInt("aRoleId", aRoleId);
  locStream->WriteInt("aTotalScore", aTotalScore);
  // From here down to aScoreRole3 the fields are unsigned, while role id and total before them are
  // signed. A total below zero can therefore be recorded, but a part below zero cannot.
  locStream->WriteUInt("aCapturingScore", aCapturingScore);
  locStream->WriteUInt("aFortificationScore", aFortificationScore);
  locStream->WriteUInt("aTransportationScore", aTransportationScore);
  locStream->WriteUInt("aRepairScore", aRepairScore);
  locStream->WriteUInt("aBridgeLayingScore", aBridgeLayingScore);
  locStream->WriteUInt("aUnitDamageScore", aUnitDamageScore);
  locStream->WriteUInt("aTacticalAidScore", aTacticalAidScore);
  // The role scores are four numbered fields and not a list, so another role would need a new
  // parameter and a new field.
  locStream->WriteUInt("aScoreRole0", aScoreRole0);
  locStream->WriteUInt("aScoreRole1", aScoreRole1);
  locStream->WriteUInt("aScoreRole2", aScoreRole2);
  locStream->WriteUInt("aScoreRole3", aScoreRole3);
  locStream->EndEvent();
  return true;
}

// The level is a byte, 0 to 255, and is separate from the float experience that UnitCreate
// records.
bool SYP_DemoRecorder::SetExperienceLevel(uint16_t aUnit, uint8_t aLevel)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetExperienceLevel");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteUInt8("aLevel", aLevel);
  locStream->EndEvent();
  return true;
}

// aDataType says which value is meant and the event name says how it is stored; the _Int form
// below holds whole numbers.
bool SYP_DemoRecorder::SetGameModeData_Float(int aDataType, float aFloat)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetGameModeData_Float");
  locStream->WriteInt("aDataType", aDataType);
  locStream->WriteFloat("aFloat", aFloat);
  locStream->EndEvent();
  return true;
}

// Kept apart from the float form so that large whole numbers stay exact: 16777217 fits an int but
// would become 16777216 in a float.
bool SYP_DemoRecorder::SetGameModeData_Int(int aDataType, int anInt)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetGameModeData_Int");
  locStream->WriteInt("aDataType", aDataType);
  locStream->WriteInt("anInt", anInt);
  locStream->EndEvent();
  return true;
}

// Both areas go into one event, so a change to one team's zone records the other's again. Each
// vector is written in the order x, y, z, w.
bool SYP_DemoRecorder::UpdateDeploymentZones(const KC_Vector4f& anAreaTeam1, const KC_Vector4f& anAreaTeam2)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UpdateDeploymentZones");
  locStream->WriteVector4("anAreaTeam1", anAreaTeam1.x, anAreaTeam1.y, anAreaTeam1.z, anAreaTeam1.w);
  locStream->WriteVector4("anAreaTeam2", anAreaTeam2.x, anAreaTeam2.y, anAreaTeam2.z, anAreaTeam2.w);
  locStream->EndEvent();
  return true;
}

// aUnit is an int here, not a 16-bit id as in UnitHealth. Writing it with WriteUInt16 would cut
// off the upper bits and lose a negative value.
bool SYP_DemoRecorder::SetUnitPrisoner(int aUnit, bool aPrisonerFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetUnitPrisoner");
  locStream->WriteInt("aUnit", aUnit);
  locStream->WriteBool("aPrisonerFlag", aPrisonerFlag);
  locStream->EndEvent();
  return true;
}

// Recorded apart from StartGameTime, so the two starts may lie at different points of the
// recording.
bool SYP_DemoRecorder::StartGameLogic()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("StartGameLogic");
  locStream->EndEvent();
  return true;
}

// No time value is written; the event marks its moment by where it stands in the stream.
bool SYP_DemoRecorder::StartGameTime()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("StartGameTime");
  locStream->EndEvent();
  return true;
}

// Four floats follow the position: radius, strength, force and forest radius. As they share one
// type, a call has to be checked against this order by eye.
bool SYP_DemoRecorder::SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength,
                                      float anExplosionForce, float aForestDestroyRadius)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnExplosion");
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aRadius", aRadius);
  locStream->WriteFloat("aStrength", aStrength);
  locStream->WriteFloat("anExplosionForce", anExplosionForce);
  locStream->WriteFloat("aForestDestroyRadius", aForestDestroyRadius);
  locStream->EndEvent();
  return true;
}

// Repeats the fields of SpawnExplosion and adds a 16-bit crater effect index at the end. The
// crater makes it a different event and is not an optional field of the other one.
bool SYP_DemoRecorder::SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength,
                                                float anExplosionForce, float aForestDestroyRadius,
                                                uint16_t aCraterHitEffectIndex)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnExplosionWithCrater");
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aRadius", aRadius);
  locStream->WriteFloat("aStrength", aStrength);
  locStream->WriteFloat("anExplosionForce", anExplosionForce);
  locStream->WriteFloat("aForestDestroyRadius", aForestDestroyRadius);
  locStream->WriteUInt16("aCraterHitEffectIndex", aCraterHitEffectIndex);
  locStream->EndEvent();
  return true;
}

// One event serves both directions: aState holds the new state, so there are no two separate
// events for going into and out of a pause.
bool SYP_DemoRecorder::SetPauseState(bool aState)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetPauseState");
  locStream->WriteBool("aState", aState);
  locStream->EndEvent();
  return true;
}

// Leaves a debug message when there is no stream, which no other writer does. The result is false
// all the same.
bool SYP_DemoRecorder::HostShuttingDown()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
  {
    // Reached whenever no stream is active, for example in single player, so the message does not
    // by itself mean that a recording was lost.
    KC_DEBUG("Error");
    return false;
  }
  locStream->BeginEvent("HostShuttingDown");
  locStream->EndEvent();
  return true;
}

// The units are kept in the order given: first 5 and second 9 is a different record from first 9
// and second 5.
bool SYP_DemoRecorder::CreateUnitRelation(int aType, uint16_t aFirstUnit, uint16_t aSecondUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("CreateUnitRelation");
  locStream->WriteInt("aType", aType);
  locStream->WriteUInt16("aFirstUnit", aFirstUnit);
  locStream->WriteUInt16("aSecondUnit", aSecondUnit);
  locStream->EndEvent();
  return true;
}

// Has the type and both units as in CreateUnitRelation, so it can name the relation that was
// recorded there.
bool SYP_DemoRecorder::DestroyUnitRelations(int aType, uint16_t aFirstUnit, uint16_t aSecondUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DestroyUnitRelations");
  locStream->WriteInt("aType", aType);
  locStream->WriteUInt16("aFirstUnit", aFirstUnit);
  locStream->WriteUInt16("aSecondUnit", aSecondUnit);
  locStream->EndEvent();
  return true;
}

// Neither a type nor a second unit is written. What it covers has to be worked out from the
// relations recorded for this unit before.
bool SYP_DemoRecorder::DestroyUnitRelations_Unit(uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DestroyUnitRelations_Unit");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// Mixes two kinds of id: the unit has 16 bits, the building is an int name.
bool SYP_DemoRecorder::CreateBuildingRelation(int aType, uint16_t aUnit, int aBuilding)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("CreateBuildingRelation");
  locStream->WriteInt("aType", aType);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteInt("aBuilding", aBuilding);
  locStream->EndEvent();
  return true;
}

// Repeats type, unit and building of the creating event in the same order, so the two can be
// compared field by field.
bool SYP_DemoRecorder::DestroyBuildingRelations(int aType, uint16_t aUnit, int aBuilding)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DestroyBuildingRelations");
  locStream->WriteInt("aType", aType);
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->WriteInt("aBuilding", aBuilding);
  locStream->EndEvent();
  return true;
}

// The buildings are not listed; they follow from the CreateBuildingRelation events that hold the
// same unit.
bool SYP_DemoRecorder::DestroyBuildingRelations_Unit(uint16_t aUnit)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("DestroyBuildingRelations_Unit");
  locStream->WriteUInt16("aUnit", aUnit);
  locStream->EndEvent();
  return true;
}

// aState is an int here and a bool in SetPauseState. A field name fixes its type within one event,
// not across all of them.
bool SYP_DemoRecorder::SetCoreSystemState(uint8_t aSystem, int aState)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetCoreSystemState");
  locStream->WriteUInt8("aSystem", aSystem);
  locStream->WriteInt("aState", aState);
  locStream->EndEvent();
  return true;
}

// The change is recorded and not a new total, so values have to be added up in order: 5 and then
// -2 make 3. Leaving out one event would shift each sum after it.
bool SYP_DemoRecorder::ChangeHonors(float aDelta)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ChangeHonors");
  locStream->WriteFloat("aDelta", aDelta);
  locStream->EndEvent();
  return true;
}

// The set goes to the stream as a whole through WriteLOSSet, a call that no other writer uses. It
// is not compared with an earlier set, so an unchanged one is recorded again.
bool SYP_DemoRecorder::UpdateLOS(const KC_BitVector& aLOSSet)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UpdateLOS");
  locStream->WriteLOSSet("aLOSSet", aLOSSet);
  locStream->EndEvent();
  return true;
}

// The bool is all there is; neither a player nor a spawner is named.
bool SYP_DemoRecorder::SpawnerAvailable(bool aNextDSAvailableFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnerAvailable");
  locStream->WriteBool("aNextDSAvailableFlag", aNextDSAvailableFlag);
  locStream->EndEvent();
  return true;
}

// A bare marker. The unit ids belong to SpawnerSpawningDone, which lists them.
bool SYP_DemoRecorder::SpawnerSpawning()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnerSpawning");
  locStream->EndEvent();
  return true;
}

// Like DestroyAllProjectiles, this stands for all of its kind and lists no ids.
bool SYP_DemoRecorder::RemoveAllSpawners()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RemoveAllSpawners");
  locStream->EndEvent();
  return true;
}

// Goes to stream 1 and not to stream 0, which keeps the camera's path apart from the game events.
bool SYP_DemoRecorder::CameraPosition(const KC_Vector3f& aPosition)
{
  // Null means that the camera stream is missing or inactive; whether the event stream records is
  // not looked at.
  SYP_DemoStream* locStream = GetStream(1);
  if (!locStream)
    return false;
  locStream->BeginEvent("CameraPosition");
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// Also in stream 1, but as an event of its own, so turning the camera can be recorded without
// moving it and the other way round. The orientation has two components.
bool SYP_DemoRecorder::CameraOrientation(const KC_Vector2f& anOrientation)
{
  SYP_DemoStream* locStream = GetStream(1);
  if (!locStream)
    return false;
  locStream->BeginEvent("CameraOrientation");
  locStream->WriteVector2("anOrientation", anOrientation.x, anOrientation.y);
  locStream->EndEvent();
  return true;
}

// The spawner is named through the slot of its player and not by an id of its own as in
// SpawnerSetPayload.
bool SYP_DemoRecorder::SpawnerSetPosition(uint8_t aPlayerID, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnerSetPosition");
  locStream->WriteUInt8("aPlayerID", aPlayerID);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// anId is the unsigned number that RequestSent records as well, which lets an acceptance be
// matched with its request.
bool SYP_DemoRecorder::RequestAccepted(uint32_t anId, uint8_t aPlayer)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RequestAccepted");
  locStream->WriteUInt("anId", anId);
  locStream->WriteUInt8("aPlayer", aPlayer);
  locStream->EndEvent();
  return true;
}

// Unit and ability id together name the ability, as in the three events that follow; the ability
// id alone would not say whose it is.
bool SYP_DemoRecorder::EnableSpecialAbility(uint16_t aUnitId, int aSpecialAbilityId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("EnableSpecialAbility");
  locStream->WriteUInt16("aUnitId", aUnitId);
  locStream->WriteInt("aSpecialAbilityId", aSpecialAbilityId);
  locStream->EndEvent();
  return true;
}

// Adds a maximum time to the pair of ids. The caller supplies it, and no end time is worked out
// from it here.
bool SYP_DemoRecorder::SpecialAbilityStartProcessing(uint16_t aUnitId, int aSpecialAbilityId, float aMaxTime)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpecialAbilityStartProcessing");
  locStream->WriteUInt16("aUnitId", aUnitId);
  locStream->WriteInt("aSpecialAbilityId", aSpecialAbilityId);
  locStream->WriteFloat("aMaxTime", aMaxTime);
  locStream->EndEvent();
  return true;
}

// The remaining cooldown is recorded with the reset, so a reset does not have to mean that the
// ability is ready at once.
bool SYP_DemoRecorder::ResetSpecialAbility(uint16_t aUnitId, int aSpecialAbilityId, float aCooldownLeft)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ResetSpecialAbility");
  locStream->WriteUInt16("aUnitId", aUnitId);
  locStream->WriteInt("aSpecialAbilityId", aSpecialAbilityId);
  locStream->WriteFloat("aCooldownLeft", aCooldownLeft);
  locStream->EndEvent();
  return true;
}

// Carries no time, unlike the start and reset events.
bool SYP_DemoRecorder::SpecialAbilityPending(uint16_t aUnitId, int aSpecialAbilityId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpecialAbilityPending");
  locStream->WriteUInt16("aUnitId", aUnitId);
  locStream->WriteInt("aSpecialAbilityId", aSpecialAbilityId);
  locStream->EndEvent();
  return true;
}

// Unit, shooter index and rounds are three 16-bit values in a row, so a mix-up in a call compiles.
// Rounds from 0 to 65535 fit.
bool SYP_DemoRecorder::SetShooterNumRounds(uint16_t aUnitId, uint16_t aShooterIndex, uint16_t aNumRounds)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetShooterNumRounds");
  locStream->WriteUInt16("aUnitId", aUnitId);
  locStream->WriteUInt16("aShooterIndex", aShooterIndex);
  locStream->WriteUInt16("aNumRounds", aNumRounds);
  locStream->EndEvent();
  return true;
}

// anAmmoName is a 32-bit number in spite of its name, so it goes through WriteUInt and not through
// WriteString.
bool SYP_DemoRecorder::SetShooterAmmoType(uint16_t aUnitId, uint16_t aShooterIndex, uint32_t anAmmoName)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetShooterAmmoType");
  locStream->WriteUInt16("aUnitId", aUnitId);
  locStream->WriteUInt16("aShooterIndex", aShooterIndex);
  locStream->WriteUInt("anAmmoName", anAmmoName);
  locStream->EndEvent();
  return true;
}

// Notes that the state was saved, not what it contained. The unit's id is what a later
// RestoreClientStateForUnit can refer to.
bool SYP_DemoRecorder::SaveClientStateForUnit(uint16_t aUnitId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SaveClientStateForUnit");
  locStream->WriteUInt16("aUnitId", aUnitId);
  locStream->EndEvent();
  return true;
}

// The old id goes before the new one: state saved for unit 12 and given to unit 40 is written as
// 12, 40.
bool SYP_DemoRecorder::RestoreClientStateForUnit(uint16_t anOldUnitId, uint16_t aNewUnitId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RestoreClientStateForUnit");
  locStream->WriteUInt16("anOldUnitId", anOldUnitId);
  locStream->WriteUInt16("aNewUnitId", aNewUnitId);
  locStream->EndEvent();
  return true;
}

// The mode is kept as a bare number; it is neither checked for a range nor compared with the mode
// before.
bool SYP_DemoRecorder::BotModeChanged(uint32_t aNewMode)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("BotModeChanged");
  locStream->WriteUInt("aNewMode", aNewMode);
  locStream->EndEvent();
  return true;
}

// The squad id has 16 bits in the resupply events, though UnitCreate records aSquadId as an int.
// Reading the field needs the type that goes with the event.
bool SYP_DemoRecorder::ResupplyBegin(uint8_t aPlayerID, uint16_t aSquadId, const KC_Vector3f& aPosition)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ResupplyBegin");
  locStream->WriteUInt8("aPlayerID", aPlayerID);
  locStream->WriteUInt16("aSquadId", aSquadId);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->EndEvent();
  return true;
}

// Player and squad are given again, but not the position; that stands in ResupplyBegin.
bool SYP_DemoRecorder::ResupplyCanceled(uint8_t aPlayerID, uint16_t aSquadId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ResupplyCanceled");
  locStream->WriteUInt8("aPlayerID", aPlayerID);
  locStream->WriteUInt16("aSquadId", aSquadId);
  locStream->EndEvent();
  return true;
}

// The player is not repeated, unlike in the begin and cancel events, so the squad id is the one
// link back to them.
bool SYP_DemoRecorder::ResupplyFinished(uint16_t aSquadId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ResupplyFinished");
  locStream->WriteUInt16("aSquadId", aSquadId);
  locStream->EndEvent();
  return true;
}

// Health and faction stand between the state and the effect flag, so this is not PropDamaged with
// something added at the end; the flag sits in a different place.
bool SYP_DemoRecorder::RepairablePropDamaged(int aName, int aState, int aHealth, int aFaction,
                                             uint8_t aCreateDeathEffectFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RepairablePropDamaged");
  locStream->WriteInt("aName", aName);
  locStream->WriteInt("aState", aState);
  locStream->WriteInt("aHealth", aHealth);
  locStream->WriteInt("aFaction", aFaction);
  locStream->WriteUInt8("aCreateDeathEffectFlag", aCreateDeathEffectFlag);
  locStream->EndEvent();
  return true;
}

// A tree is addressed by two numbers, its forest and its index within that forest. The widths
// allow for 256 forests of 65536 trees each.
bool SYP_DemoRecorder::SpeedTreeStateChange(uint8_t aForestIndex, uint16_t aTreeIndexInForest, int aTunguskaHeading,
                                            uint8_t aChangeFlags, uint8_t aExtraInfo)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpeedTreeStateChange");
  locStream->WriteUInt8("aForestIndex", aForestIndex);
  locStream->WriteUInt16("aTreeIndexInForest", aTreeIndexInForest);
  locStream->WriteInt("aTunguskaHeading", aTunguskaHeading);
  // The byte is written whole and its bits are not split into separate fields.
  locStream->WriteUInt8("aChangeFlags", aChangeFlags);
  locStream->WriteUInt8("aExtraInfo", aExtraInfo);
  locStream->EndEvent();
  return true;
}

// The inner radius goes before the outer one, and the hit effect index before the crater brush
// index. Within each pair the types are equal, so the order is all that separates them.
bool SYP_DemoRecorder::NukeGroundEffectBeforeJoin(const KC_Vector3f& aPos, float aInnerRadius, float aOuterRadius,
                                                  int aHitEffectIndex, int aCraterBrushIndex)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("NukeGroundEffectBeforeJoin");
  locStream->WriteVector3("aPos", aPos.x, aPos.y, aPos.z);
  locStream->WriteFloat("aInnerRadius", aInnerRadius);
  locStream->WriteFloat("aOuterRadius", aOuterRadius);
  locStream->WriteInt("aHitEffectIndex", aHitEffectIndex);
  locStream->WriteInt("aCraterBrushIndex", aCraterBrushIndex);
  locStream->EndEvent();
  return true;
}

// Sets up an objective with its state and the total count; UpdateObjective has neither and carries
// a counter and a new name instead.
bool SYP_DemoRecorder::SetObjective(uint32_t anObjectiveHashName, uint32_t aTotalObjectiveCount, bool aHasNoPosFlag,
                                    int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos,
                                    int anObjectiveState, int anObjectiveType)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetObjective");
  locStream->WriteUInt("anObjectiveHashName", anObjectiveHashName);
  locStream->WriteUInt("aTotalObjectiveCount", aTotalObjectiveCount);
  locStream->WriteBool("aHasNoPosFlag", aHasNoPosFlag);
  locStream->WriteInt("anOptionalVisualisationUnitId", anOptionalVisualisationUnitId);
  // Written even when aHasNoPosFlag is set, so the layout does not depend on the flag. The flag in
  // the same event tells whether there is a position to use.
  locStream->WriteVector3("anOptionalVisualisationPos", anOptionalVisualisationPos.x, anOptionalVisualisationPos.y,
                          anOptionalVisualisationPos.z);
  locStream->WriteInt("anObjectiveState", anObjectiveState);
  locStream->WriteInt("anObjectiveType", anObjectiveType);
  locStream->EndEvent();
  return true;
}

// Carries two hash names, the objective's present one first and the new one second. Both are
// uint32_t, so a swap would pass the compiler and point to the wrong objective.
bool SYP_DemoRecorder::UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName,
                                       uint32_t anObjectiveCounter, bool aHasNoPosFlag,
                                       int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos,
                                       int anObjectiveType)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("UpdateObjective");
  locStream->WriteUInt("anObjectiveHashName", anObjectiveHashName);
  locStream->WriteUInt("aNewObjectiveHashName", aNewObjectiveHashName);
  locStream->WriteUInt("anObjectiveCounter", anObjectiveCounter);
  locStream->WriteBool("aHasNoPosFlag", aHasNoPosFlag);
  locStream->WriteInt("anOptionalVisualisationUnitId", anOptionalVisualisationUnitId);
  locStream->WriteVector3("anOptionalVisualisationPos", anOptionalVisualisationPos.x, anOptionalVisualisationPos.y,
                          anOptionalVisualisationPos.z);
  locStream->WriteInt("anObjectiveType", anObjectiveType);
  locStream->EndEvent();
  return true;
}

// There is no aHasNoPosFlag here; the unit id and the position are both written in each event.
bool SYP_DemoRecorder::AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId,
                                             const KC_Vector3f& anOptionalVisualisationPos)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AddSubObjectiveMarker");
  locStream->WriteUInt("anObjectiveHashName", anObjectiveHashName);
  locStream->WriteInt("anOptionalVisualisationUnitId", anOptionalVisualisationUnitId);
  locStream->WriteVector3("anOptionalVisualisationPos", anOptionalVisualisationPos.x, anOptionalVisualisationPos.y,
                          anOptionalVisualisationPos.z);
  locStream->EndEvent();
  return true;
}

// Has no fields, so the event does not tell which filters were set before it.
bool SYP_DemoRecorder::RemoveAllWarfilters()
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RemoveAllWarfilters");
  locStream->EndEvent();
  return true;
}

// Whole seconds in an unsigned int; other times, such as aFadeTime and aTimeToDeployment, are
// recorded as floats.
bool SYP_DemoRecorder::ShutdownImminentWarning(uint32_t aNumSeconds)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShutdownImminentWarning");
  locStream->WriteUInt("aNumSeconds", aNumSeconds);
  locStream->EndEvent();
  return true;
}

// aUnit is a 32-bit unsigned number here, a third form beside the 16-bit ids and the int in
// SetUnitPrisoner. aStateName is a number too and not a text.
bool SYP_DemoRecorder::SetState_Unit(uint32_t aUnit, int aStateName, float aTransitionTime)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetState_Unit");
  locStream->WriteUInt("aUnit", aUnit);
  locStream->WriteInt("aStateName", aStateName);
  locStream->WriteFloat("aTransitionTime", aTransitionTime);
  locStream->EndEvent();
  return true;
}

// Both names are ints, the script event first and its instance second. Nothing in the event gives
// them as text.
bool SYP_DemoRecorder::AddScriptEvent(int aScriptEventName, int anInstanceName)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AddScriptEvent");
  locStream->WriteInt("aScriptEventName", aScriptEventName);
  locStream->WriteInt("anInstanceName", anInstanceName);
  locStream->EndEvent();
  return true;
}

// The field is spelled anSubObjectiveId, just like the parameter, and has to be looked up in that
// form.
bool SYP_DemoRecorder::RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId,
                                                bool anIsUnitPosFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RemoveSubObjectiveMarker");
  locStream->WriteUInt("anObjectiveHashName", anObjectiveHashName);
  locStream->WriteInt("anSubObjectiveId", anSubObjectiveId);
  locStream->WriteBool("anIsUnitPosFlag", anIsUnitPosFlag);
  locStream->EndEvent();
  return true;
}

// The event is recorded with false too, so its presence alone does not mean that the screen was
// forced.
bool SYP_DemoRecorder::AllowJoinTeamScreenWithStayOnTeam(bool aForceShowTeamScreenFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AllowJoinTeamScreenWithStayOnTeam");
  locStream->WriteBool("aForceShowTeamScreenFlag", aForceShowTeamScreenFlag);
  locStream->EndEvent();
  return true;
}

// anId is a byte in this event, while the support thing events write 32 bits under the same name.
// The flag covers both giving and taking the role.
bool SYP_DemoRecorder::SetServerAdmin(uint8_t anId, bool aYesNoFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetServerAdmin");
  locStream->WriteUInt8("anId", anId);
  locStream->WriteBool("aYesNoFlag", aYesNoFlag);
  locStream->EndEvent();
  return true;
}

// Each round has its own list, so the two may differ in length.
bool SYP_DemoRecorder::SetRoundInfo(const KC_GrowingArray<uint32_t>& aRound1Times,
                                    const KC_GrowingArray<uint32_t>& aRound2Times)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetRoundInfo");
  // The recorded names are myRound1Times and myRound2Times, not the parameters' names with the
  // prefix "a".
  locStream->WriteUInt32List("myRound1Times", aRound1Times);
  locStream->WriteUInt32List("myRound2Times", aRound2Times);
  locStream->EndEvent();
  return true;
}

// The shooter goes before its targets. This form covers several targets with one event, where the
// _Unit form would need one for each.
bool SYP_DemoRecorder::ShooterIsAttacking_UnitList(uint16_t aShooter, const uint16_t* aTargetList, int aTargetListCount)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterIsAttacking_UnitList");
  locStream->WriteUInt16("aShooter", aShooter);
  // The pointer does not know its length, so the count goes along: a count of 3 means that three
  // ids have to be readable from aTargetList on.
  locStream->WriteUInt16List("aTargetList", aTargetList, aTargetListCount);
  locStream->EndEvent();
  return true;
}

// The whole list is refused together; the event does not mark which of the targets was the
// obstacle.
bool SYP_DemoRecorder::ShooterCantAttack_UnitList(uint16_t aShooter, const uint16_t* aTargetList, int aTargetListCount)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShooterCantAttack_UnitList");
  locStream->WriteUInt16("aShooter", aShooter);
  locStream->WriteUInt16List("aTargetList", aTargetList, aTargetListCount);
  locStream->EndEvent();
  return true;
}

// aTeam is unsigned here, though PlayerJoinedTeam and the command point events record a signed
// team. Compare values from both with care.
bool SYP_DemoRecorder::SpawnerDeployed(uint8_t aPlayerID, uint32_t aTeam, const KC_Vector3f& aPosition,
                                       const KC_GrowingArray<uint32_t>& aPayload, float aTimeToDeployment)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnerDeployed");
  locStream->WriteUInt8("aPlayerID", aPlayerID);
  locStream->WriteUInt("aTeam", aTeam);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  // A KC_GrowingArray knows its length, so no count is passed as in the 16-bit target lists.
  locStream->WriteUInt32List("aPayload", aPayload);
  locStream->WriteFloat("aTimeToDeployment", aTimeToDeployment);
  locStream->EndEvent();
  return true;
}

// The ids in this list have 32 bits, although the unit events name a unit with 16. They need
// widening or narrowing before they are compared.
bool SYP_DemoRecorder::SpawnerSpawningDone(const KC_GrowingArray<uint32_t>& someUnitIDs)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SpawnerSpawningDone");
  locStream->WriteUInt32List("someUnitIDs", someUnitIDs);
  locStream->EndEvent();
  return true;
}

// All four values are written whatever kind of vote it is, so the event keeps one shape, and aVote
// has to tell which of them count.
bool SYP_DemoRecorder::MakeVote(uint8_t aSlot, int aVote, float aValueFloat, int aValueInt, uint32_t aValueUInt,
                                const char* aValueString)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("MakeVote");
  locStream->WriteUInt8("aSlot", aSlot);
  locStream->WriteInt("aVote", aVote);
  locStream->WriteFloat("aValueFloat", aValueFloat);
  locStream->WriteInt("aValueInt", aValueInt);
  locStream->WriteUInt("aValueUInt", aValueUInt);
  locStream->WriteString("aValueString", aValueString);
  locStream->EndEvent();
  return true;
}

// Repeats the kind and the values of the vote and puts the result last. The slot that MakeVote
// records is not given again.
bool SYP_DemoRecorder::VoteEnded(int aVote, float aValueFloat, int aValueInt, uint32_t aValueUInt,
                                 const char* aValueString, bool aResultFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("VoteEnded");
  locStream->WriteInt("aVote", aVote);
  locStream->WriteFloat("aValueFloat", aValueFloat);
  locStream->WriteInt("aValueInt", aValueInt);
  locStream->WriteUInt("aValueUInt", aValueUInt);
  locStream->WriteString("aValueString", aValueString);
  locStream->WriteBool("aResultFlag", aResultFlag);
  locStream->EndEvent();
  return true;
}

// The message is plain char text and goes through WriteString; the chat writers below take
// KC_LocChar and need WriteLocString.
bool SYP_DemoRecorder::PlayerError(const char* aMessage)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerError");
  locStream->WriteString("aMessage", aMessage);
  locStream->EndEvent();
  return true;
}

// Covers open chat and team chat with one event, told apart by aTeamChat. Private chat has an
// event of its own.
bool SYP_DemoRecorder::PlayerReceiveChat(const SYCO_PlayerInfo* aPlayer, const KC_LocChar* aMessage, bool aTeamChat)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerReceiveChat");
  // A sender without a valid slot becomes 255, so the message is kept even when its sender cannot
  // be named.
  locStream->WriteUInt8("aPlayer", GetPlayerSlot(aPlayer));
  locStream->WriteLocString("aMessage", aMessage);
  locStream->WriteBool("aTeamChat", aTeamChat);
  locStream->EndEvent();
  return true;
}

// There is no team flag, and the receiver is not written; the event name is what marks the message
// as private.
bool SYP_DemoRecorder::PlayerReceiveChatPrivate(const SYCO_PlayerInfo* aPlayer, const KC_LocChar* aMessage)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerReceiveChatPrivate");
  locStream->WriteUInt8("aPlayer", GetPlayerSlot(aPlayer));
  locStream->WriteLocString("aMessage", aMessage);
  locStream->EndEvent();
  return true;
}

// A system message has no sender, so there is no slot field. The flag is recorded and not applied
// to the text here.
bool SYP_DemoRecorder::PlayerReceiveSystemMessage(const KC_LocChar* aMessage, bool anAppendClientFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerReceiveSystemMessage");
  locStream->WriteLocString("aMessage", aMessage);
  locStream->WriteBool("anAppendClientFlag", anAppendClientFlag);
  locStream->EndEvent();
  return true;
}

// anId comes last and is the number by which DeleteGenericModel names the model later; the texts
// and vectors before it describe how it was made.
bool SYP_DemoRecorder::CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition,
                                                    float aTimeToLive, const KC_Vector3f& aDirection,
                                                    const char* aSoundSource, const char* aSplineFile, int anId)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("CreateGenericModelFromScript");
  locStream->WriteString("aModelFile", aModelFile);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteFloat("aTimeToLive", aTimeToLive);
  locStream->WriteVector3("aDirection", aDirection.x, aDirection.y, aDirection.z);
  // Sound source and spline file are neighbours of the same type, the sound first; exchanged
  // arguments would not be noticed.
  locStream->WriteString("aSoundSource", aSoundSource);
  locStream->WriteString("aSplineFile", aSplineFile);
  locStream->WriteInt("anId", anId);
  locStream->EndEvent();
  return true;
}

// The definition is a text and is recorded here alone. The owner, capturable and active events
// refer to the point by its int name, so they depend on this one for anything more.
bool SYP_DemoRecorder::AddCommandPoint(int aName, const char* aDefinition, const KC_Vector3f& aPosition, int aTeam,
                                       bool anIsCapturable)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("AddCommandPoint");
  locStream->WriteInt("aName", aName);
  locStream->WriteString("aDefinition", aDefinition);
  locStream->WriteVector3("aPosition", aPosition.x, aPosition.y, aPosition.z);
  locStream->WriteInt("aTeam", aTeam);
  locStream->WriteBool("anIsCapturable", anIsCapturable);
  locStream->EndEvent();
  return true;
}

// The error and its argument are numbers, and the text argument is written beside them in each
// case, so the event has four fields whichever argument the message uses.
bool SYP_DemoRecorder::ShowSystemMessage(int aError, int aArgument, bool aIsPopup, const KC_LocChar* aTextArgument)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShowSystemMessage");
  locStream->WriteInt("aError", aError);
  locStream->WriteInt("aArgument", aArgument);
  locStream->WriteBool("aIsPopup", aIsPopup);
  locStream->WriteLocString("aTextArgument", aTextArgument);
  locStream->EndEvent();
  return true;
}

// A widget is named by text, unlike command points and buildings, which have int names.
bool SYP_DemoRecorder::SetWidgetStatus(const char* aWidgetName, int aWidgetStatus)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetWidgetStatus");
  locStream->WriteString("aWidgetName", aWidgetName);
  locStream->WriteInt("aWidgetStatus", aWidgetStatus);
  locStream->EndEvent();
  return true;
}

// The type is recorded as text and is the whole content; neither a duration nor a strength goes
// with it.
bool SYP_DemoRecorder::SetWeatherEffect(const char* aWeatherType)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetWeatherEffect");
  locStream->WriteString("aWeatherType", aWeatherType);
  locStream->EndEvent();
  return true;
}

// Writes all eight fields for each kind of request, the optional ones included, so the layout does
// not depend on aRequestType. anId is what RequestAccepted refers to.
bool SYP_DemoRecorder::RequestSent(uint32_t aRequestType, uint32_t anId, uint8_t aCreator, float aTimeToLive,
                                   int anOptionalUnitId, const KC_Vector2f& anOptionalPos,
                                   uint32_t anOptionalTacAidName, const KC_LocChar* anOptionalString)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("RequestSent");
  locStream->WriteUInt("aRequestType", aRequestType);
  locStream->WriteUInt("anId", anId);
  locStream->WriteUInt8("aCreator", aCreator);
  locStream->WriteFloat("aTimeToLive", aTimeToLive);
  locStream->WriteInt("anOptionalUnitId", anOptionalUnitId);
  // Two components, as the parameter is a KC_Vector2f; there is no height to record.
  locStream->WriteVector2("anOptionalPos", anOptionalPos.x, anOptionalPos.y);
  locStream->WriteUInt("anOptionalTacAidName", anOptionalTacAidName);
  locStream->WriteLocString("anOptionalString", anOptionalString);
  locStream->EndEvent();
  return true;
}

// The name is found under aName here, while PlayerEntersGame writes the player's name under
// "name". Both have a field aSlot to join them by.
bool SYP_DemoRecorder::SetPlayerLANName(uint8_t aSlot, const KC_LocChar* aName)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("SetPlayerLANName");
  locStream->WriteUInt8("aSlot", aSlot);
  locStream->WriteLocString("aName", aName);
  locStream->EndEvent();
  return true;
}

bool SYP_DemoRecorder::ShowTimer(uint32_t aTimer, const char* aLocTextIdentifier, float aTime)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("ShowTimer");
  locStream->WriteUInt("aTimer", aTimer);
  // The identifier is what gets recorded, not a text looked up from it.
  locStream->WriteString("aLocTextIdentifier", aLocTextIdentifier);
  // The field is called time, although the parameter is aTime and SupportThingMarker records its
  // own under aTime.
  locStream->WriteFloat("time", aTime);
  locStream->EndEvent();
  return true;
}

// Slot and the two flags come from the arguments; team, name, type and role are read from the
// player object at this moment. Later changes do not alter this event and show up in events of
// their own, such as PlayerJoinedTeam and PlayerSetRole.
bool SYP_DemoRecorder::PlayerEntersGame(uint8_t aSlot, const SYCO_PlayerInfo& aPlayer, uint8_t aReadyFlag,
                                        uint8_t anAdminFlag)
{
  SYP_DemoStream* locStream = GetStream(0);
  if (!locStream)
    return false;
  locStream->BeginEvent("PlayerEntersGame");
  locStream->WriteUInt8("aSlot", aSlot);
  // From here on the field names drop the prefix "a" and do not match any parameter, so they have
  // to be taken from these strings.
  locStream->WriteInt("team", aPlayer.GetTeam());
  locStream->WriteLocString("name", aPlayer.myName.GetString());
  locStream->WriteUInt8("readyFlag", aReadyFlag);
  // The cast stores the type in one byte: values from 0 to 255 come through unchanged, and a
  // larger one would lose its upper bits.
  locStream->WriteUInt8("myType", (uint8_t)aPlayer.myPlayerType);
  locStream->WriteInt("role", aPlayer.GetRole());
  locStream->WriteUInt8("isAdmin", anAdminFlag);
  locStream->EndEvent();
  return true;
}
