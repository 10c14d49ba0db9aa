// The match events of what happens in the world rather than to one unit:
// projectiles, support weapons from their use to their impact voices,
// resupply, clouds, explosions, craters, weather, war filters, script models,
// fog-of-war zones, navigation-mesh changes, trees and the destruction grid;
// then the map objects kept in step with the match: command points and their
// perimeter points, fortification points, buildings and their slots, props,
// deployables and the relations between units and buildings. Each event goes
// to the replay recorder first (projectiles only in multiplayer, some not at
// all); the layers the client does not have here are reached through
// ourHooks and skipped while unset. Values come from the host: ids, indices,
// texts and paths are checked before they are used.
#include "syp_player.h"
#include "zavp_propcontainer.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kf_filename.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_utility.h"
#include "sy3d_environment.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "syco_cloudtype.h"
#include "syco_directory.h"
#include "syco_gameoptions.h"
#include "syco_groundeffect.h"
#include "syco_igame.h"
#include "syco_losarea.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syp_building.h"
#include "syp_demorecorder.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "syp_clientlayer.h"
#include "syp_mapmarker.h"
#include "syp_uihandler.h"
#include "zavp_minimaphandler.h"
#include "zavp_unitfeedbackmanager.h"
#include "zavp_visualconfig.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "za3d_fowmanager.h"
#include "za3d_speedtreeforest.h"
#include "zavo_navmeshmanager.h"
#include "zavo_splinepath.h"
#include "syp_deployablecontainer.h"
#include "zavo_supportmanager.h"
#include "zavp_perimeterpoint.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

// Turns match events into changes of the player's world state and into calls to the layers that
// show them. A handler typically writes the event to the replay stream, resolves the given ids to
// a unit, weapon, point or building, then acts through a hook or the player's own members. Command
// points and support markers live in myWorldEvents, where later events find them by name or event
// id, so the adding event has to come first. Several handlers answer true for an id they do not
// know. The macro builds a tracer that is then called with the message, hence the two pairs of
// brackets at its uses.
#define SYP_EVENT_TRACE(aKind, aName) KC_Debug::InternalPosTracer(aKind, __FILE__, "SYP_Player::" aName, __LINE__)

namespace
{
  // A command point's own pick radius is 10.
  constexpr float locCommandPointPickRadiusSquared = 100.0f;

  enum
  {
    TRACE_DEBUG = 0,
    TRACE_EXTRA = 1,
    TRACE_ERROR = 2,
    // The target id handed on for support shots that are not aimed at a unit. The hook gets it in
    // place of a real unit id, so it must stay outside the ids units can have.
    NO_UNIT = 512,
    // Sound categories of the world that a faded start silenced.
    NUM_FADED_CATEGORIES = 4,
    // The category a landing weapon mutes.
    MUTED_CATEGORY = 0,
    // A unit's visual model is not drawn while it sits in a building slot.
    REP_FLAG_IN_SLOT = SY3D_Rep::FLAG_VOID,
    MAX_PATH_LENGTH = 260,
  };
  // The values have a gap between 1 and 4, so FadeInGame walks this list and does not count
  // categories up from 0. Category 0 is also MUTED_CATEGORY, the one SupportThingFeedback mutes
  // for a while.
  const int locFadedCategories[NUM_FADED_CATEGORIES] = {0, 1, 4, 5};

  // Callers write ::locWeapon because they store the result in a local of the same name. Inside
  // that local's own initializer the plain name already means the new pointer, so the call would
  // not compile without the two colons.
  const SYCO_SupportThing* locWeapon(int anId) { return SYP_Player::FindSupportThing(anId); }

  // A text from the host that names a file of the data set: relative, inside
  // the mounted archives and data folders (no "..", no drive, no root).
  bool locIsDataPath(const char* aPath) { return KF_IsDataSetPath(aPath, MAX_PATH_LENGTH); }

  // The volume the player's options give the world's sounds.
  float locOptionsVolume(const SYCO_GameOptions* someOptions)
  {
    // The setting counts in tenths: 7 gives 0.7. Without options the sounds play at 1.0.
    return someOptions ? 0.1f * (float)someOptions->mySoundEffectsVolume : 1.0f;
  }

  // Plays a sound file that a weapon's data names. An empty name, or one outside the data set, is
  // passed over in silence, so callers hand in the weapon's field without checking it first.
  void locPlayManagedSound(const char* aFile)
  {
    if (!aFile || !aFile[0] || !locIsDataPath(aFile))
      return;
    // The id is the hash of the path, so the same file gets the same id at every call. The file
    // has to be registered under that id before Play can name it, and Play is skipped when the
    // registration reports failure.
    const int locId = (int)KC_Adler32Hash(aFile);
    if (KS2_Utility::AddManagedSoundFile(locId, aFile, 0))
      KS2_Utility::Play(locId);
  }
}

// The defaults matter where AddCommandPoint does not overwrite them. A new point is active, and
// its capture order stays at -1 when the mission instance gives none. The sound ids start at zero.
SYP_Player::CommandPoint::CommandPoint()
  : myName(0)
  , myDefinition(0)
  , myPosition(0.0f, 0.0f, 0.0f)
  , myTeam(0)
  , myOwner(0)
  , myCapturableFlag(false)
  , myActiveFlag(true)
  , myType(1)
  , myCaptureOrder(-1)
  , myUpdateValue(0.0f)
  , mySounds()
  , myPerimeterPoints(4, 4)
{
}

// A command point owns its perimeter points. A pointer from GetPerimeterPoint therefore dies with
// the parent command point and must not be kept beyond it.
SYP_Player::CommandPoint::~CommandPoint() { myPerimeterPoints.DeleteAll(); }

// The list owns the command points. Deleting them runs their destructors too, which frees the
// perimeter points below them.
SYP_Player::WorldEventLists::~WorldEventLists() { myCommandPoints.DeleteAll(); }

// Looks up a record of the mission by kind. The caller passes both the name and its hash because
// the kinds use different keys: instances are found by hash, weathers by text. A set hook answers
// for all kinds and its null is final. The result is borrowed and may be null, so callers test it
// before reading members.
const Zek* SYP_Player::FindMissionRecord(int aKind, const char* aName, uint32_t aNameHash)
{
  if (ourHooks.myFindMissionRecord)
    return ourHooks.myFindMissionRecord(aKind, aName, aNameHash);
  const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
  if (!locMission)
    return nullptr;
  // The name text is not used here; AddCommandPoint and AddPerimeterPoint pass null for it and
  // give the point's name id as the hash.
  if (aKind == MISSION_INSTANCE)
    return locMission->FindInstance(aNameHash, SYCO_MissionInfo::INSTANCE_ANY);
  // Weather is found by text, so a null name finds nothing. The weather list is tested first
  // because a mission may come without one.
  if (aKind == MISSION_WEATHER)
    return aName && locMission->GetWeathers() ? locMission->GetWeather(aName) : nullptr;
  return nullptr;
}

// Without player info the answer is false for every team. SupportThingFeedback then takes the
// enemy branch, and no weapon is shown on the mini map.
bool SYP_Player::IsLocalTeam(int aTeam) const
{
  const SYCO_PlayerInfo* locOwn = GetPlayerInfo();
  return locOwn && locOwn->GetTeam() == aTeam;
}

// ---- Projectiles --------------------------------------------------------------------------------

bool SYP_Player::ProjectileStraightCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                          const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId)
{
  // The event is recorded before the unit is looked up, so the replay stream also holds shots that
  // this client then refuses.
  if (myIsMultiplayerFlag)
    if (SYP_DemoRecorder* locRecorder =
          Record("ProjectileStraightCreate %u %d %u", aProjectileId, aShooterIndex, aUnitId))
      locRecorder->ProjectileStraightCreate(aProjectileId, aStart, aVelocity, aShooterIndex, aUnitId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  // The projectile is fired by the unit's shooter, so both the unit and its shooter must exist.
  // The trace names the one that was missing, and false tells the caller that no projectile was
  // made.
  if (!locUnit || !locUnit->GetShooter())
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "ProjectileStraightCreate")(locUnit ? "unit->GetShooter()" : "unit");
    return false;
  }
  return locUnit->GetShooter()->FireStraight(aProjectileId, aStart, aVelocity, aShooterIndex);
}

// Follows the same steps as ProjectileStraightCreate and differs in the shooter call at the end.
// aShooterIndex is passed on as it came; no range check is made here.
bool SYP_Player::ProjectileBallisticCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                           const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId)
{
  if (myIsMultiplayerFlag)
    if (SYP_DemoRecorder* locRecorder =
          Record("ProjectileBallisticCreate %u %d %u", aProjectileId, aShooterIndex, aUnitId))
      locRecorder->ProjectileBallisticCreate(aProjectileId, aStart, aVelocity, aShooterIndex, aUnitId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit || !locUnit->GetShooter())
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "ProjectileBallisticCreate")(locUnit ? "unit->GetShooter()" : "unit");
    return false;
  }
  return locUnit->GetShooter()->FireBallistic(aProjectileId, aStart, aVelocity, aShooterIndex);
}

// The homing shot at a unit. Only the firing unit is resolved here; the target goes to the shooter
// as an id, so a target this client does not know does not stop the call at this point.
bool SYP_Player::ProjectileHomingUnitCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                            const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor,
                                            uint16_t aTargetId, uint16_t aUnitId)
{
  if (myIsMultiplayerFlag)
    if (SYP_DemoRecorder* locRecorder = Record("ProjectileHomingUnitCreate %u %d %g %u %u", aProjectileId,
                                               aShooterIndex, aTrackFactor, aTargetId, aUnitId))
      locRecorder->ProjectileHomingUnitCreate(aProjectileId, aStart, aVelocity, aShooterIndex, aTrackFactor, aTargetId,
                                              aUnitId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit || !locUnit->GetShooter())
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "ProjectileHomingUnitCreate")(locUnit ? "unit->GetShooter()" : "unit");
    return false;
  }
  return locUnit->GetShooter()->FireHomingAtUnit(aProjectileId, aStart, aVelocity, aShooterIndex, aTrackFactor,
                                                 aTargetId);
}

// The homing shot at a fixed point. It differs from the unit variant in that the target is a
// position, which is written to the trace text with three decimals.
bool SYP_Player::ProjectileHomingTargetCreate(uint32_t aProjectileId, const KC_Vector3f& aStart,
                                              const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor,
                                              const KC_Vector3f& aTarget, uint16_t aUnitId)
{
  if (myIsMultiplayerFlag)
    if (SYP_DemoRecorder* locRecorder = Record("ProjectileHomingTargetCreate %u %d %g %.3f %.3f %.3f %u", aProjectileId,
                                               aShooterIndex, aTrackFactor, aTarget.x, aTarget.y, aTarget.z, aUnitId))
      locRecorder->ProjectileHomingTargetCreate(aProjectileId, aStart, aVelocity, aShooterIndex, aTrackFactor, aTarget,
                                                aUnitId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit || !locUnit->GetShooter())
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "ProjectileHomingTargetCreate")(locUnit ? "unit->GetShooter()" : "unit");
    return false;
  }
  return locUnit->GetShooter()->FireHomingAtPosition(aProjectileId, aStart, aVelocity, aShooterIndex, aTrackFactor,
                                                     aTarget);
}

// The common path of the four support projectile events. aKind picks the recorder call (0
// straight, 1 ballistic, 2 homing at a position, any other value homing at a unit) and goes to the
// hook unchanged. Arguments that a kind does not need are still filled in by the callers. The
// result is true only when the hook made the projectile.
bool SYP_Player::CreateSupportProjectile(const char* anEvent, int aKind, uint32_t aProjectileId,
                                         uint32_t aSupportThing, const KC_Vector3f& aPosition,
                                         const KC_Vector3f& aVector, float aTrackFactor, const KC_Vector3f& aTarget,
                                         int aTargetUnit, int aLevel)
{
  if (myIsMultiplayerFlag)
    if (SYP_DemoRecorder* locRecorder = Record("%s %u %u %d", anEvent, aProjectileId, aSupportThing, aLevel))
    {
      // The recorder takes an unsigned level, so a negative one is written as 0: -1 would
      // otherwise turn into 4294967295. The hook further down still gets the level as it came.
      const uint32_t locLevel = aLevel < 0 ? 0u : (uint32_t)aLevel;
      if (aKind == 0)
        locRecorder->ProjectileStraightSupportCreate(aProjectileId, (int)aSupportThing, aPosition, aVector, locLevel);
      else if (aKind == 1)
        locRecorder->ProjectileBallisticSupportCreate(aProjectileId, (int)aSupportThing, aPosition, aVector, locLevel);
      else if (aKind == 2)
        locRecorder->ProjectileHomingSupportCreate_Position(aProjectileId, (int)aSupportThing, aPosition, aVector,
                                                            aTrackFactor, aTarget, locLevel);
      else
        locRecorder->ProjectileHomingSupportCreate_Unit(aProjectileId, (int)aSupportThing, aPosition, aVector,
                                                        aTrackFactor, (uint16_t)aTargetUnit, locLevel);
    }
  const SYCO_SupportThing* locWeapon = ::locWeapon((int)aSupportThing);
  // Without a known weapon or without the hook there is nothing to create. The event has been
  // recorded by then.
  if (!locWeapon || !ourHooks.myCreateSupportProjectile)
    return false;
  // A refused projectile must stay silent, so the firing sound comes after this check.
  if (!ourHooks.myCreateSupportProjectile(aKind, aProjectileId, *locWeapon, aPosition, aVector, aTrackFactor, aTarget,
                                          aTargetUnit, aLevel))
    return false;
  // The hook takes the sound description whole and decides for itself, even for a sound id of 0.
  // Without the hook, id 0 means that the weapon has no firing sound.
  if (ourHooks.myPlayPositionedSound)
    ourHooks.myPlayPositionedSound(locWeapon->myFiringSound, aPosition);
  else if (locWeapon->myFiringSound.mySound != 0)
  {
    // The firing sound is a one-shot at the launch position.
    PositionedSound locSound;
    // The weapon's description and PositionedSound use different field types, so the values are
    // converted one by one and the two flags are brought to exactly 0 or 1.
    locSound.myBaseFrequency = (float)locWeapon->myFiringSound.myBaseFrequency;
    locSound.mySoundId = (int)locWeapon->myFiringSound.mySound;
    locSound.mySpeedShiftFlag = locWeapon->myFiringSound.mySpeedShiftFlag ? 1 : 0;
    locSound.myDopplerShiftFlag = locWeapon->myFiringSound.myDopplerShiftFlag ? 1 : 0;
    PlayPositionedSound(&locSound, aPosition);
  }
  return true;
}

// A straight shot has no target and does not track. The launch position fills the target argument,
// the track factor is 0 and the target unit is NO_UNIT.
bool SYP_Player::ProjectileStraightSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing,
                                                 const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                                 int anUpgradeLevel)
{
  return CreateSupportProjectile("ProjectileStraightSupportCreate", 0, aProjectileId, aSupportThing, aPosition,
                                 aVector, 0.0f, aPosition, NO_UNIT, anUpgradeLevel);
}

// Like the straight event but with kind 1, which selects the ballistic recorder call. The text
// name is passed along because the shared method writes it to the trace of the recording.
bool SYP_Player::ProjectileBallisticSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing,
                                                  const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                                  int anUpgradeLevel)
{
  return CreateSupportProjectile("ProjectileBallisticSupportCreate", 1, aProjectileId, aSupportThing, aPosition,
                                 aVector, 0.0f, aPosition, NO_UNIT, anUpgradeLevel);
}

// Kind 2 is the one for which the target position counts, so the real aTarget is passed and the
// target unit is NO_UNIT.
bool SYP_Player::ProjectileHomingSupportCreate_Position(uint32_t aProjectileId, uint32_t aSupportThing,
                                                        const KC_Vector3f& aSource, const KC_Vector3f& aVector,
                                                        float aTrackFactor, const KC_Vector3f& aTarget,
                                                        int anUpgradeLevel)
{
  return CreateSupportProjectile("ProjectileHomingSupportCreate_Position", 2, aProjectileId, aSupportThing, aSource,
                                 aVector, aTrackFactor, aTarget, NO_UNIT, anUpgradeLevel);
}

// Kind 3 aims by unit id. The target position argument is filled with the source; the recorder
// call for this kind does not take it, but the hook receives it, so the hook should go by aKind to
// know which target counts.
bool SYP_Player::ProjectileHomingSupportCreate_Unit(uint32_t aProjectileId, uint32_t aSupportThing,
                                                    const KC_Vector3f& aSource, const KC_Vector3f& aVector,
                                                    float aTrackFactor, uint16_t aTargetId, int anUpgradeLevel)
{
  return CreateSupportProjectile("ProjectileHomingSupportCreate_Unit", 3, aProjectileId, aSupportThing, aSource,
                                 aVector, aTrackFactor, aSource, aTargetId, anUpgradeLevel);
}

// Answers true even when no hook is set, since there is then nothing to clear on this path.
bool SYP_Player::DestroyAllProjectiles()
{
  if (myIsMultiplayerFlag)
    if (SYP_DemoRecorder* locRecorder = Record("DestroyAllProjectiles"))
      locRecorder->DestroyAllProjectiles();
  if (ourHooks.myDestroyAllProjectiles)
    ourHooks.myDestroyAllProjectiles();
  return true;
}

// Recorded in single player as well, unlike the creation events above. The id is handed on without
// asking whether such a projectile exists, and the answer is true in either case.
bool SYP_Player::AntiProjectile(uint32_t aProjectileId)
{
  if (SYP_DemoRecorder* locRecorder = Record("AntiProjectile %u", aProjectileId))
    locRecorder->AntiProjectile(aProjectileId);
  if (ourHooks.myDestroyProjectile)
    ourHooks.myDestroyProjectile(aProjectileId);
  return true;
}

// ---- Script models, explosions, fog of war --------------------------------------------------------

bool SYP_Player::CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                                              const KC_Vector3f& aDirection, const char* aSoundSource,
                                              const char* aSplineFile, int anId)
{
  if (SYP_DemoRecorder* locRecorder = Record("CreateGenericModelFromScript %d", anId))
    locRecorder->CreateGenericModelFromScript(aModelFile, aPosition, aTimeToLive, aDirection, aSoundSource, aSplineFile,
                                              anId);
  // Every file the host names must lie inside the data set: a model, sound
  // source or spline outside it makes no model.
  const char* locRefused = nullptr;
  // The chain stops at the first refused text, and that one goes into the trace. A sound source is
  // tested as a path only when its extension is "zek" in any case; otherwise it is a plain name
  // and no file is opened for it. Empty sound and spline texts are allowed and mean none.
  if (!locIsDataPath(aModelFile))
    locRefused = aModelFile;
  else if (aSoundSource && aSoundSource[0] &&
           KC_StrCmpNoCase(KF_File::GetExtension(aSoundSource).GetString(), "zek") == 0 && !locIsDataPath(aSoundSource))
    locRefused = aSoundSource;
  else if (aSplineFile && aSplineFile[0] && !locIsDataPath(aSplineFile))
    locRefused = aSplineFile;
  if (locRefused)
  {
    // The text comes from the host, so the trace prints at most 200 characters of it.
    SYP_EVENT_TRACE(TRACE_ERROR, "CreateGenericModelFromScript")
    ("refused the path '%.200s' of model %d", locRefused, anId);
    return false;
  }
  // The sound: a ".zek" sound-source document of the data set (read and
  // let go at once), or a named source of the mission.
  SYP_GenericModel::SoundDescription locSound;
  // Stays false until a sound name has been read. The model is then created with a null sound
  // description, so a bad or empty sound source costs the sound but not the model.
  bool locSoundFlag = false;
  if (aSoundSource && aSoundSource[0])
  {
    if (KC_StrCmpNoCase(KF_File::GetExtension(aSoundSource).GetString(), "zek") == 0)
    {
      // The document is freed when this block ends. locSource and locName point into it, so what
      // the model needs is copied to locSound before that.
      std::unique_ptr<Zek> locDocument(Zek::Create(aSoundSource, false));
      const Zek* locSource = locDocument.get();
      // The description is the document's record, or the first one in it.
      if (locSource && !locSource->GetMember("mySound", 2) && locSource->GetNumMembers() > 0)
        locSource = locSource->GetMember(0u);
      // Null when the document did not load or holds no sound name, and then locSound stays
      // untouched.
      const char* locName = locSource ? locSource->GetMemberValue("mySound", 2) : nullptr;
      if (locName && locName[0])
      {
        locSound.mySoundId = KC_Adler32Hash(locName);
        locSound.myChannelValue = (int)locSource->GetMemberValueFloat("myBaseFrequency", 2);
        // The data may write the flag as a number or as a truth value, so both readings are tried
        // and either one sets it. The second option below is read in the same way.
        locSound.myOptions[0] = (uint8_t)(locSource->GetMemberValueInt("mySpeedShiftFlag", 2) != 0 ||
                                          locSource->GetMemberValueBool("mySpeedShiftFlag", 2));
        locSound.myOptions[1] = (uint8_t)(locSource->GetMemberValueInt("myDopplerShiftFlag", 2) != 0 ||
                                          locSource->GetMemberValueBool("myDopplerShiftFlag", 2));
        locSoundFlag = true;
      }
    }
    else
      SYP_EVENT_TRACE(TRACE_DEBUG, "CreateGenericModelFromScript")
      ("no mission sound source '%.200s' for model %d", aSoundSource, anId);
  }
  // The spline moves the sound; a path that does not load is none.
  ZAVO_SplinePath* locPath = aSplineFile && aSplineFile[0] ? ZAVO_SplinePath::GetSplinePath(aSplineFile) : nullptr;
  // locSound is a local, so its address is valid only for the length of this call. The result is
  // true only when a model was really made.
  return myEffects.CreateGenericModel(aModelFile, aPosition, aTimeToLive, aDirection,
                                      locSoundFlag ? &locSound : nullptr, locPath, this, anId) != nullptr;
}

// Deleting is allowed for an id that no longer names a model: the outcome is not looked at and the
// answer is true.
bool SYP_Player::DeleteGenericModel(int anId)
{
  if (SYP_DemoRecorder* locRecorder = Record("DeleteGenericModel %d", anId))
    locRecorder->DeleteGenericModel(anId);
  myEffects.DeleteGenericModel(anId);
  return true;
}

// The world's explosion record of a spawned explosion: the force is the
// blast the destruction map and the physics take (the weapons' own calls
// pass strength x 0.1 and the strength).
static SYP_Player::Explosion MakeExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength,
                                           float anExplosionForce, float aForestDestroyRadius)
{
  SYP_Player::Explosion locExplosion;
  locExplosion.myPosition = aPosition;
  locExplosion.myRadius = aRadius;
  // The numbered fields are easy to swap. ApplyExplosion gives myValue1 to the props and the
  // physics world, myValue2 to the props alone, and myBlast to the destruction map and the physics
  // world.
  locExplosion.myValue1 = aStrength;
  locExplosion.myValue2 = aForestDestroyRadius;
  locExplosion.myBlast = anExplosionForce;
  return locExplosion;
}

// Records the blast and then applies it in one of two ways. A set hook takes the place of
// ApplyExplosion altogether, so the destruction map, the explosion mark, the props, the cowering
// units and the camera blur are then up to the hook.
bool SYP_Player::SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce,
                                float aForestDestroyRadius)
{
  if (SYP_DemoRecorder* locRecorder = Record("SpawnExplosion %.3f %.3f %.3f %g %g %g %g", aPosition.x, aPosition.y,
                                             aPosition.z, aRadius, aStrength, anExplosionForce, aForestDestroyRadius))
    locRecorder->SpawnExplosion(aPosition, aRadius, aStrength, anExplosionForce, aForestDestroyRadius);
  if (ourHooks.myApplyExplosion)
    return ourHooks.myApplyExplosion(*this, aPosition, aRadius, aStrength, anExplosionForce, aForestDestroyRadius);
  return ApplyExplosion(MakeExplosion(aPosition, aRadius, aStrength, anExplosionForce, aForestDestroyRadius));
}

bool SYP_Player::SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength,
                                          float anExplosionForce, float aForestDestroyRadius,
                                          int aCraterHitEffectIndex)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("SpawnExplosionWithCrater %.3f %.3f %.3f %g %g %g %g %d", aPosition.x, aPosition.y, aPosition.z, aRadius,
               aStrength, anExplosionForce, aForestDestroyRadius, aCraterHitEffectIndex))
    locRecorder->SpawnExplosionWithCrater(aPosition, aRadius, aStrength, anExplosionForce, aForestDestroyRadius,
                                          aCraterHitEffectIndex);
  // The braces clear the whole record first, so fields that are not set below hold zero and not
  // leftovers.
  SYCO_GroundEffect locCrater{};
  locCrater.myPosition = aPosition;
  locCrater.myHitEffectIndex = aCraterHitEffectIndex;
  locCrater.myBrushIndex = 4;
  locCrater.myRadius = aRadius;
  // The outer radius is half as wide again as the blast: a radius of 20 gives 30.
  locCrater.myOuterRadius = 1.5f * aRadius;
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  // The tests run from left to right, so a negative index is turned away before the map is asked
  // about the hit effect. Without a crater the explosion below still happens.
  if (locMap && aCraterHitEffectIndex >= 0 && locMap->GetHitEffect(locCrater) && ourHooks.myAddCrater)
    ourHooks.myAddCrater(locCrater);
  // The crater is dealt with before the blast and separately from it. From here on the event is
  // the same as SpawnExplosion.
  if (ourHooks.myApplyExplosion)
    return ourHooks.myApplyExplosion(*this, aPosition, aRadius, aStrength, anExplosionForce, aForestDestroyRadius);
  return ApplyExplosion(MakeExplosion(aPosition, aRadius, aStrength, anExplosionForce, aForestDestroyRadius));
}

bool SYP_Player::AddLOSArea(const SYCO_LOSArea& anArea)
{
  // Fog zones are kept only in multiplayer. In single player the event counts as handled, so the
  // caller sees no failure. This event is not written to the replay.
  if (!myIsMultiplayerFlag)
    return true;
  if (ourHooks.myAddFogOfWarZone)
  {
    const SYCO_LOSArea locCopy = anArea;
    ourHooks.myAddFogOfWarZone(locCopy);
  }
  else if (ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance())
  {
    // The fog of war keeps its own copy as a mini zone.
    if (SYCO_LOSArea* locCopy = new (std::nothrow) SYCO_LOSArea(anArea))
      locFog->AddMinizone(locCopy);
    else
      SYP_EVENT_TRACE(TRACE_ERROR, "AddFogOfWarMiniZone")("zone %d could not be kept: out of memory", anArea.myId);
  }
  // True also when memory ran out; the trace above is then the only sign that the zone is missing.
  return true;
}

// Does not take the zone away at once but sets the game time at which it ends. With the clock at
// 100 and aTimeLeft of 5 it ends at 105, and an aTimeLeft of 0 ends it now. The zone is found by
// the id it was added with.
bool SYP_Player::RemoveLOSArea(int anAreaId, float aTimeLeft)
{
  if (!myIsMultiplayerFlag)
    return true;
  if (ourHooks.mySetFogOfWarZoneEnd)
    ourHooks.mySetFogOfWarZoneEnd(anAreaId, KI_Time::ourCurrentTime + aTimeLeft);
  else if (ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance())
    locFog->SetMinizoneExpiry(anAreaId, KI_Time::ourCurrentTime + aTimeLeft);
  return true;
}

// ---- Support weapons ----------------------------------------------------------------------------

bool SYP_Player::SupportThingUsed(int aWeaponId)
{
  // The recorder call wants a position, but this event carries none, so the origin is written.
  if (SYP_DemoRecorder* locRecorder = Record("SupportThingUsed %d", aWeaponId))
    locRecorder->SupportThingUsed((uint32_t)aWeaponId, KC_Vector3f(0.0f, 0.0f, 0.0f));
  // The voice line needs the weapon's data and is skipped for an unknown id. The tactical aid menu
  // below works by id and is told in any case.
  if (const SYCO_SupportThing* locWeapon = ::locWeapon(aWeaponId))
    if (ourHooks.myPlayWeaponLine)
      ourHooks.myPlayWeaponLine(*locWeapon, "myDeployedFeedback");
  // The menu's answer is passed on as the result here, while SupportThingReady and
  // SupportThingNotUsed ignore it and return true.
  return ourHooks.myTacticalAid ? ourHooks.myTacticalAid(TACTICAL_USED, aWeaponId, 0.0f) : true;
}

// Reports to the menu that the weapon can be used again. The value argument has no meaning for
// this message and is 0.
bool SYP_Player::SupportThingReady(int aWeaponId)
{
  if (SYP_DemoRecorder* locRecorder = Record("SupportThingReady %d", aWeaponId))
    locRecorder->SupportThingReady(aWeaponId);
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_READY, aWeaponId, 0.0f);
  return true;
}

bool SYP_Player::SupportThingNotUsed(int aWeaponId)
{
  if (SYP_DemoRecorder* locRecorder = Record("SupportThingNotUsed %d", aWeaponId))
    locRecorder->SupportThingNotUsed(aWeaponId);
  // The menu takes the honors back, drops the preview marker and the
  // targeting state and readies the entry again.
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_NOT_USED, aWeaponId, GetTAPoints());
  return true;
}

// Has no recording of its own: the two methods it calls each record themselves, so recording here
// as well would play the event twice. The player who called the weapon gets no announcement from
// here. The effect starts with an elapsed time of 0, which means from its beginning.
bool SYP_Player::SupportThingSpawned(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX,
                                     float aDirectionZ, int anUpgradeLevel, bool aWasSpawningPlayerFlag)
{
  if (!aWasSpawningPlayerFlag)
    SupportThingFeedback(aWeaponId, aTeam);
  return SupportThingSpawnedDelayed(aWeaponId, anX, aZ, aTeam, aDirectionX, aDirectionZ, 0.0f);
}

// Shows a weapon that may have been on its way for anElapsed seconds already, a value that is
// passed on to the effect. The event carries only x and z, so position and direction have a height
// of 0 and whoever draws the effect has to find the ground.
bool SYP_Player::SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX,
                                            float aDirectionZ, float anElapsed)
{
  if (SYP_DemoRecorder* locRecorder = Record("SupportThingSpawnedDelayed %d %.3f %.3f %d %g %g %g", aWeaponId, anX,
                                              aZ, aTeam, aDirectionX, aDirectionZ, anElapsed))
    locRecorder->SupportThingSpawnedDelayed((uint32_t)aWeaponId, KC_Vector3f(anX, 0.0f, aZ), aTeam, 0,
                                            KC_Vector3f(aDirectionX, 0.0f, aDirectionZ), anElapsed);
  const SYCO_SupportThing* locWeapon = ::locWeapon(aWeaponId);
  // An unknown weapon is not treated as a failure: the event was recorded and there is nothing to
  // show.
  if (!locWeapon)
    return true;
  const KC_Vector3f locPosition(anX, 0.0f, aZ);
  const KC_Vector3f locDirection(aDirectionX, 0.0f, aDirectionZ);
  if (ourHooks.myCreateSpawnedEffect)
    ourHooks.myCreateSpawnedEffect(*locWeapon, locPosition, 0, locDirection, anElapsed);
  // The effect above is created for both sides, but the mini map shows a weapon only to the team
  // that called it.
  if (IsLocalTeam(aTeam) && ourHooks.myShowWeaponOnMiniMap)
    ourHooks.myShowWeaponOnMiniMap(*locWeapon, locPosition, locDirection);
  return true;
}

// Announces a weapon that was called in. The choices run from the most special to the most
// general: the HQ's warning for enemy weapons, then the weapon's own voice line for friend or
// enemy, then its plain sound file.
bool SYP_Player::SupportThingFeedback(int aWeaponId, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("SupportThingFeedback %d %d", aWeaponId, aTeam))
    locRecorder->SupportThingFeedback(aWeaponId, aTeam);
  const SYCO_SupportThing* locWeapon = ::locWeapon(aWeaponId);
  if (!locWeapon)
    return true;
  const SYCO_SupportThing::MuteSound& locMute = locWeapon->myMuteSound;
  KS2_Engine* locSound = KS2_Engine::GetInstance();
  // The mute applies to both teams and is set up before any voice is tried. A percentage of 0
  // means that the weapon mutes nothing. A negative one is passed as 0, because the cast to
  // unsigned would make a huge number of it.
  if (locMute.myMutePercent != 0 && locSound)
    locSound->AddTimedMute(MUTED_CATEGORY, locMute.myInitialDelay, locMute.myFadeOutTime,
                           (uint32_t)(locMute.myMutePercent < 0 ? 0 : locMute.myMutePercent), locMute.myMutedTime,
                           locMute.myFadeInTime, locOptionsVolume(myGameOptions));
  bool locPlayedFlag = false;
  if (IsLocalTeam(aTeam))
    locPlayedFlag = ourHooks.myPlayWeaponLine && ourHooks.myPlayWeaponLine(*locWeapon, "myFriendlyDeployedFeedback");
  else
  {
    // The HQ's own warning for this weapon takes the place of every other.
    if (ourHooks.myPlayEnemyWeaponWarning && ourHooks.myPlayEnemyWeaponWarning(locWeapon->GetId()))
      return true;
    locPlayedFlag = ourHooks.myPlayWeaponLine && ourHooks.myPlayWeaponLine(*locWeapon, "myEnemyDeployedFeedback");
  }
  // The fallback when there is no hook or the hook had no line to play, so the weapon is not
  // announced twice.
  if (!locPlayedFlag)
    locPlayManagedSound(locWeapon->mySpawnedSoundFile);
  return true;
}

bool SYP_Player::SupportThingMarker(int anEventId, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel,
                                    const KC_Vector3f& aDirection, float aTime)
{
  if (SYP_DemoRecorder* locRecorder = Record("SupportThingMarker %d %d %.3f %.3f %.3f %d %d %g", anEventId, anId,
                                             aPosition.x, aPosition.y, aPosition.z, aTeam, aLevel, aTime))
    locRecorder->SupportThingMarker(anEventId, anId, aPosition, aTeam, aLevel, aDirection, aTime);
  // The event id is the key of a marker. A repeat is recorded but otherwise ignored, so it adds no
  // second effect, HUD marker or sound.
  for (const SupportMarker& m : myWorldEvents.mySupportMarkers)
    if (m.myEventId == anEventId)
      return true;
  const SYCO_SupportThing* locWeapon = ::locWeapon(anId);
  if (!locWeapon)
    return true;
  // The marker belongs at the far end of the target area, not at the reported position. For
  // position (100, 0, 50), direction (1, 0, 0) and length 30 the point is (130, 0, 50). The
  // direction is used as given, so it must have length 1 for the distance to be right.
  const float locLength = locWeapon->myTargetAreaLength;
  const KC_Vector3f locPoint(aPosition.x + locLength * aDirection.x, aPosition.y + locLength * aDirection.y,
                             aPosition.z + locLength * aDirection.z);
  // The effect and the HUD marker get the way back from the far end toward the reported position,
  // (-1, 0, 0) in the example above.
  const KC_Vector3f locBack(-aDirection.x, -aDirection.y, -aDirection.z);
  // Without smoke the event is listed all the same (with no effect): a
  // repeat of it must not place a second HUD marker.
  int locEffect = -1;
  if (!KC_CommandLine::IsPresent("nosmoke") && ourHooks.myCreateMarkerEffect)
    locEffect = ourHooks.myCreateMarkerEffect(*locWeapon, locPoint, locBack, aLevel);
  // aTime is a moment on the game clock, not a duration: UpdateSupportMarkers compares it with the
  // current time. An effect of -1 marks an entry without an effect to remove.
  myWorldEvents.mySupportMarkers.Add(SupportMarker{locEffect, anEventId, aTime});
  // The HUD gets the end time less the weapon's time before activation: an end at 120 with 8
  // seconds before activation gives 112.
  if (ourHooks.myAddSupportMarker)
    ourHooks.myAddSupportMarker(*locWeapon, aTeam, locPoint, locBack, aTime - locWeapon->myTimeBeforeActivation, -1);
  locPlayManagedSound(locWeapon->myMarkerSoundFile);
  return true;
}

// Ends a marker before its time. The effect is removed through the hook and the list entry goes
// with it, after which the same event id would be accepted as new by SupportThingMarker.
bool SYP_Player::SupportThingMarkerStopped(int anEventId)
{
  if (SYP_DemoRecorder* locRecorder = Record("SupportThingMarkerStopped %d", anEventId))
    locRecorder->SupportThingMarkerStopped(anEventId);
  KC_GrowingArray<SupportMarker>& locMarkers = myWorldEvents.mySupportMarkers;
  // Walks backward because removing an entry may move the later ones, and those have been looked
  // at already. The walk does not stop at the first match.
  for (int i = locMarkers.Count() - 1; i >= 0; --i)
    if (locMarkers[i].myEventId == anEventId)
    {
      if (ourHooks.myRemoveMarkerEffect && locMarkers[i].myEffect >= 0)
        ourHooks.myRemoveMarkerEffect(locMarkers[i].myEffect);
      locMarkers.RemoveAtIndex(i);
    }
  return true;
}

// Removes the markers whose time is up. Entries do not expire by themselves, so this has to be
// called regularly while the match runs. It follows the game clock and is not an event, so it
// records nothing.
void SYP_Player::UpdateSupportMarkers()
{
  KC_GrowingArray<SupportMarker>& locMarkers = myWorldEvents.mySupportMarkers;
  for (int i = locMarkers.Count() - 1; i >= 0; --i)
    if (KI_Time::ourCurrentTime >= locMarkers[i].myEndTime)
    {
      // The effect must be given back before the entry is dropped, because the entry holds the
      // only copy of the effect's id here. An entry without an effect holds -1 and needs no call.
      if (ourHooks.myRemoveMarkerEffect && locMarkers[i].myEffect >= 0)
        ourHooks.myRemoveMarkerEffect(locMarkers[i].myEffect);
      locMarkers.RemoveAtIndex(i);
    }
}

bool SYP_Player::SupportThingHitFeedback(int aWeaponId, int aKind)
{
  // The order of the lines is the meaning of aKind: 0 plays the line for a killed enemy and 3 the
  // one for a hit on nothing. New lines have to go at the end, and the limit in the test below
  // must grow with them.
  static const char* const locLines[] = {"myEnemyKilledFeedback", "myFriendlyKilledFeedback", "myGenericHitFeedback",
                                         "myNothingHitFeedback"};
  const SYCO_SupportThing* locWeapon = ::locWeapon(aWeaponId);
  // aKind comes from the host and is used as an index, so it is checked against the table's four
  // entries first. A kind outside them plays nothing.
  if (locWeapon && aKind >= 0 && aKind < 4 && ourHooks.myPlayWeaponLine)
    ourHooks.myPlayWeaponLine(*locWeapon, locLines[aKind]);
  return true;
}

// Passes the time to the menu as it came. The timer, add and remove events act through this one
// hook and are not written to the replay.
bool SYP_Player::SetSupportThingTimer(int aWeaponId, float aTime)
{
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_TIMER, aWeaponId, aTime);
  return true;
}

bool SYP_Player::AddSupportThing(int aWeaponId)
{
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_ADD, aWeaponId, 0.0f);
  return true;
}

bool SYP_Player::RemoveSupportThing(int aWeaponId)
{
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_REMOVE, aWeaponId, 0.0f);
  return true;
}

// The message concerns every weapon at once, so the 0 given as its weapon id names none in
// particular.
bool SYP_Player::RemoveAllSupportThings()
{
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_REMOVE_ALL, 0, 0.0f);
  return true;
}

// ---- Resupply, map signals, weather, clouds ------------------------------------------------------

bool SYP_Player::ResupplyBegin(uint8_t aPlayerSlot, uint16_t aSquadId, const KC_Vector3f& aPosition)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("ResupplyBegin %u %u %.3f %.3f %.3f", aPlayerSlot, aSquadId, aPosition.x, aPosition.y, aPosition.z))
    locRecorder->ResupplyBegin(aPlayerSlot, aSquadId, aPosition);
  // The marker is shown before the squad is looked up, so it appears even for a squad this client
  // does not know.
  if (ourHooks.myResupplyMarker)
    ourHooks.myResupplyMarker(RESUPPLY_SHOW, aSquadId, aPosition);
  SYP_PredefinedSquad* locSquad = mySquads.FindSquad(aSquadId);
  if (!locSquad)
    return true;
  // The flag stays set until ResupplyCanceled or ResupplyFinished clears it for the same squad id.
  locSquad->SetResupplying(true);
  // Only the squad's own player hears the voice, and the leader speaks it. A squad without a
  // leader stays silent.
  if (aPlayerSlot == GetSlot())
    if (SYP_Unit* locFirst = locSquad->GetLeader())
    {
      if (ourHooks.myPlayResupplyVoice)
        ourHooks.myPlayResupplyVoice(*locFirst);
      else if (myUnitFeedback)
        myUnitFeedback->PlayResupplyFeedback(locFirst);
    }
  return true;
}

bool SYP_Player::Unnamed145(int aValue)
{
  return true;
}

// Differs from ResupplyFinished in how the marker goes: here it fades out, there it is removed.
// Both find the marker by squad id and pass the origin as a position, because neither event has
// one.
bool SYP_Player::ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("ResupplyCanceled %u %u", aPlayerSlot, aSquadId))
    locRecorder->ResupplyCanceled(aPlayerSlot, aSquadId);
  if (ourHooks.myResupplyMarker)
    ourHooks.myResupplyMarker(RESUPPLY_FADE_OUT, aSquadId, KC_Vector3f(0.0f, 0.0f, 0.0f));
  if (SYP_PredefinedSquad* locSquad = mySquads.FindSquad(aSquadId))
    locSquad->SetResupplying(false);
  return true;
}

bool SYP_Player::ResupplyFinished(uint16_t aSquadId)
{
  if (SYP_DemoRecorder* locRecorder = Record("ResupplyFinished %u", aSquadId))
    locRecorder->ResupplyFinished(aSquadId);
  if (ourHooks.myResupplyMarker)
    ourHooks.myResupplyMarker(RESUPPLY_REMOVE, aSquadId, KC_Vector3f(0.0f, 0.0f, 0.0f));
  if (SYP_PredefinedSquad* locSquad = mySquads.FindSquad(aSquadId))
    locSquad->SetResupplying(false);
  return true;
}

// Shows a player's signal on the mini map. The recording comes before the slot check, so refused
// signals are in the replay as well. Slot 255 is let through although it lies outside the player
// slots, and every other slot must be below MAX_PLAYERS because the colour is looked up by slot.
bool SYP_Player::MapSignal(uint8_t aPlayerSlot, const KC_Vector3f& aPosition)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("MapSignal %u %.3f %.3f %.3f", aPlayerSlot, aPosition.x, aPosition.y, aPosition.z))
    locRecorder->MapSignal(aPlayerSlot, aPosition);
  // The signal's colour is its player's: a slot that names no player has none.
  if (aPlayerSlot >= MAX_PLAYERS && aPlayerSlot != 255)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "MapSignal")("player slot %u refused.", aPlayerSlot);
    return false;
  }
  if (ourHooks.myShowMapSignal)
  {
    ourHooks.myShowMapSignal(aPlayerSlot, aPosition);
    return true;
  }
  // The HUD's signal settings, in the colour the player is drawn in.
  const SYP_UIHandler* locHud = myUIHandler ? myUIHandler : ZAVP_Root::ourUIHandler;
  // The handler is looked up by name and may be absent or of another type; the cast gives null in
  // both cases and no marker is placed.
  ZAVP_MiniMapHandler* locMap = dynamic_cast<ZAVP_MiniMapHandler*>(GetGuiHandler("MiniMap"));
  // A marker flashes at least once and needs its icon: HUD settings without
  // them show no signal.
  const char* locSignalIcon = locHud ? locHud->GetMinimapSignalMarkerFile() : nullptr;
  const int locFlashes = locHud ? locHud->GetMinimapSignalFlashes() : 0;
  if (locMap && locSignalIcon && *locSignalIcon && locFlashes > 0)
    locMap->AddFlashMarker(locFlashes, locSignalIcon, aPosition, locHud->GetMinimapSignalRadius(),
                           SYP_ClientLayer::GetVisualConfig().GetPlayerColorBySlot(aPlayerSlot, ZAVP_STYLE_STANDARD));
  // True even when no marker could be shown: only a refused slot counts as a failure.
  return true;
}

// Sets the ranges and the look of a weather. An empty or null name is recorded as an empty text
// and changes nothing, so the factors of the weather before it stay in force.
bool SYP_Player::SetWeatherEffect(const char* aWeatherName)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetWeatherEffect %.64s", aWeatherName ? aWeatherName : ""))
    locRecorder->SetWeatherEffect(aWeatherName ? aWeatherName : "");
  if (!aWeatherName || !aWeatherName[0])
    return true;
  SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance();
  // Something must be able to carry out the change, the hook or the environment. This test also
  // guarantees that locEnvironment is not null at the end of the method, where it is used without
  // a further test.
  if (!ourHooks.mySetWeather && !locEnvironment)
  {
    SYP_EVENT_TRACE(TRACE_ERROR, "SetWeatherEffect")("No SY3D_Environment! (%.64s)", aWeatherName);
    return false;
  }
  const Zek* locWeather = FindMissionRecord(MISSION_WEATHER, aWeatherName, KC_Adler32Hash(aWeatherName));
  // A weather that is not found reads as factor 0, which the checks below turn into 1. A factor of
  // 0.8 is kept, while 0, -2 or an infinite value becomes 1 and leaves the range as it is.
  float locView = locWeather ? locWeather->GetMemberValueFloat("myViewRangeFactor", 0) : 0.0f;
  float locWeapon = locWeather ? locWeather->GetMemberValueFloat("myWeaponRangeFactor", 0) : 0.0f;
  // Missing factors, zero ones and nonsense ones leave the ranges as they are.
  myViewRangeFactor = std::isfinite(locView) && locView > 0.0f ? locView : 1.0f;
  myWeaponRangeFactor = std::isfinite(locWeapon) && locWeapon > 0.0f ? locWeapon : 1.0f;
  // The visibility and the weapon code read them from here.
  SYP_UnitServices::ourViewRangeFactor = myViewRangeFactor;
  // The members and these shared copies must change together, or the player and the shooters would
  // work with different ranges.
  SYP_Shooter::ourWeaponRangeFactor = myWeaponRangeFactor;
  // The factors are already set at this point, so they hold even when the change of the weather
  // itself reports failure.
  return ourHooks.mySetWeather ? ourHooks.mySetWeather(aWeatherName) : locEnvironment->ChangeWeatherByName(aWeatherName);
}

// Creates a cloud through the hook or the player's own effects. The team is written to the replay
// but is not handed to either of them. A type that is not known is reported and makes no cloud.
bool SYP_Player::CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("CreateCloud %d %.3f %.3f %.3f %g %g %d", aType, aPosition.x, aPosition.y,
                                             aPosition.z, aHeading, aTimeToLive, aTeam))
    locRecorder->CreateCloud(aType, aPosition, aHeading, aTimeToLive, aTeam);
  if (ourHooks.myCreateCloud)
    return ourHooks.myCreateCloud(aType, aPosition, aHeading, aTimeToLive);
  const SYCO_CloudType* locType = FindCloudType(aType);
  if (!locType)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "CreateCloud")("no cloud type %d.", aType);
    return false;
  }
  return myEffects.CreateCloud(*locType, aPosition, aHeading, aTimeToLive);
}

// Finds a cloud type and builds the set of them when it is first needed. Until the unit types are
// there the set cannot be built; the answer is then null and the next call tries again.
const SYCO_CloudType* SYP_Player::FindCloudType(int aType)
{
  // The set is asked with an unsigned id, so a negative one is turned away before the cast.
  if (aType < 0)
    return nullptr;
  if (!myCloudTypes && myUnitTypes)
  {
    myCloudTypes = new SYCO_CloudTypeSet();
    // A failed Init is traced once and the set is kept, so the types that did load can still be
    // found and the set is not built anew at every call.
    if (!myCloudTypes->Init(*myUnitTypes))
      SYP_EVENT_TRACE(TRACE_ERROR, "CreateCloud")("the cloud types are not all known (%d).", myCloudTypes->Count());
  }
  return myCloudTypes ? myCloudTypes->GetCloudTypeForId((unsigned int)aType) : nullptr;
}

// ---- Trees, craters, war filters, navigation meshes, destruction, fade ---------------------------

bool SYP_Player::SpeedTreeStateChange(const SYCO_TreeStateChange& aChange)
{
  // The recorder gets the flags as they arrived, not the shifted form made below, so a replayed
  // event can pass through this method without a second shift.
  if (SYP_DemoRecorder* locRecorder =
        Record("SpeedTreeStateChange %d %d %g %u %u", aChange.myForestIndex, aChange.myTreeIndexInForest,
               aChange.myTunguskaHeading, aChange.myChangeFlags, aChange.myExtraInfo))
    locRecorder->SpeedTreeStateChange(aChange.myForestIndex, aChange.myTreeIndexInForest, aChange.myTunguskaHeading,
                                      aChange.myChangeFlags, aChange.myExtraInfo);
  // The change flags travel in the top byte.
  SYCO_TreeStateChange locChange = aChange;
  // Keeps the low eight bits and moves them to the top: 0x03 becomes 0x03000000. Higher bits of
  // the incoming value are lost.
  locChange.myChangeFlags = (aChange.myChangeFlags & 0xFFu) << 24;
  if (ourHooks.myChangeTreeState)
    return ourHooks.myChangeTreeState(locChange);
  ZA3D_SpeedTree* locForests = ZA3D_SpeedTree::GetInstance();
  if (!locForests)
    return true;
  // The forest manager takes whole degrees; a heading that is no number is 0.
  const float locHeading = std::isfinite(aChange.myTunguskaHeading) ? aChange.myTunguskaHeading : 0.0f;
  // The remainder brings the heading within one turn before it is cut to a whole number: 725.5
  // gives 5, and -90 stays -90. Without it a very large heading might not fit into an int.
  return locForests->ApplyTreeState(aChange.myForestIndex, aChange.myTreeIndexInForest,
                                    (int)std::fmod(locHeading, 360.0f), locChange.myChangeFlags);
}

bool SYP_Player::NukeGroundEffectBeforeJoin(const SYCO_GroundEffect& aCrater)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("NukeGroundEffectBeforeJoin %.3f %.3f %.3f %g %g %d %d", aCrater.myPosition.x, aCrater.myPosition.y,
               aCrater.myPosition.z, aCrater.myRadius, aCrater.myOuterRadius, aCrater.myHitEffectIndex,
               aCrater.myBrushIndex))
    locRecorder->NukeGroundEffectBeforeJoin(aCrater.myPosition, aCrater.myRadius, aCrater.myOuterRadius,
                                            aCrater.myHitEffectIndex, aCrater.myBrushIndex);
  // The crater is added before the checks below, so a false result speaks of the war filter and
  // does not mean that the crater is missing.
  if (ourHooks.myAddCrater)
    ourHooks.myAddCrater(aCrater);
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!ourHooks.myAddWarFilterNuke || !locMap)
    return false;
  // The host's hit-effect index must name one of the map's.
  if (aCrater.myHitEffectIndex < 0 || aCrater.myHitEffectIndex >= locMap->GetNumHitEffects())
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "NukeGroundEffectBeforeJoin")("hit effect %d refused.", aCrater.myHitEffectIndex);
    return false;
  }
  // Only hit effects of kind 1 get a war filter. For others the answer is false and the hook is
  // not called. The index was checked just above because the map is asked about it here.
  return locMap->GetHitEffectKind(aCrater) == 1 && ourHooks.myAddWarFilterNuke(aCrater);
}

bool SYP_Player::RemoveAllWarfilters()
{
  if (SYP_DemoRecorder* locRecorder = Record("RemoveAllWarfilters"))
    locRecorder->RemoveAllWarfilters();
  if (ourHooks.myRemoveAllWarFilterAreas)
    ourHooks.myRemoveAllWarFilterAreas();
  return true;
}

// The path type picks one of the manager's meshes, so it is checked against their number before
// use. Without a manager, or with a type out of range, nothing is changed and the answer is false.
// The event is not recorded.
bool SYP_Player::NavMeshCut(const ZAVO_Hull& aHull, int aPathType)
{
  ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  if (!locMeshes || aPathType < 0 || aPathType >= locMeshes->GetNumPathTypes())
    return false;
  return locMeshes->Cut(aHull, aPathType);
}

// The counterpart of NavMeshCut with the same checks; it adds the hull to the mesh of the path
// type.
bool SYP_Player::NavMeshAdd(const ZAVO_Hull& aHull, int aPathType)
{
  ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  if (!locMeshes || aPathType < 0 || aPathType >= locMeshes->GetNumPathTypes())
    return false;
  return locMeshes->Add(aHull, aPathType);
}

bool SYP_Player::Unnamed228()
{
  // The hull changes travel in NavMeshCut and NavMeshAdd.
  return true;
}

bool SYP_Player::Unnamed229()
{
  return true;
}

bool SYP_Player::CreatePathingHull(int aFirst, int aSecond, int aThird, float aValue)
{
  return ourHooks.myCreatePathingHull ? ourHooks.myCreatePathingHull(aFirst, aSecond, aThird, aValue) : false;
}

// Writes the damage of one cell directly. An index outside the map or a value that is not finite
// is dropped without a trace and the answer is still true. The finite check keeps a bad value out
// of the average that GetGlobalDestruction reports.
bool SYP_Player::SetDestructionCell(int aCellIndex, float aValue)
{
  if (aCellIndex >= 0 && aCellIndex < myDestructionMap.GetNumCells() && std::isfinite(aValue))
    myDestructionMap.SetCellDamage(aCellIndex, aValue);
  return true;
}

float SYP_Player::GetDestructionCell(int anIndex) const
{
  // An index outside the map reads as 0, the same as a cell without damage.
  return anIndex >= 0 && anIndex < myDestructionMap.GetNumCells() ? myDestructionMap.GetCell(anIndex).myDamage : 0.0f;
}

float SYP_Player::GetGlobalDestruction() const
{
  return myDestructionMap.GetAverageLevel();
}

bool SYP_Player::Unnamed233()
{
  return true;
}

bool SYP_Player::Unnamed234(uint32_t aFirst, uint32_t aSecond)
{
  return true;
}

// Ends the faded start of a match. The picture and the sound categories of locFadedCategories come
// back over the same time. Nothing happens for a match that did not start faded.
void SYP_Player::FadeInGame(float aTime)
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  // One of the two must be able to fade the picture. After this test the renderer is known to
  // exist whenever the hook is not set, which the else branch below relies on.
  if (!ourHooks.myFadeOutStartScreen && !locRender)
    return;
  // A single-player match starts behind the black screen (SetUpGuis).
  const bool locFadedFlag = ourHooks.myIsFadedStart ? ourHooks.myIsFadedStart()
                                                    : ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer();
  if (!locFadedFlag)
    return;
  // A negative time or one that is not a number becomes 0.
  const float locTime = std::isfinite(aTime) && aTime > 0.0f ? aTime : 0.0f;
  if (ourHooks.myFadeOutStartScreen)
    ourHooks.myFadeOutStartScreen(locTime);
  else
    locRender->FadeOut(locTime, (int)START_SCREEN_FADE_ID);
  // The sounds go to the volume of the player's options, not to full volume. This runs also when
  // the picture was faded by the hook.
  if (KS2_Engine* locSound = KS2_Engine::GetInstance())
    for (int locCategory : locFadedCategories)
      locSound->SetApplicationVolume(locCategory, locOptionsVolume(myGameOptions), locTime, false);
}

// ---- Command points and perimeter points ----------------------------------------------------------

SYP_Player::CommandPoint* SYP_Player::GetCommandPoint(int aName) const
{
  // The first match counts. AddCommandPoint does not add a name that is already listed, so names
  // stay unique. The pointer belongs to the list.
  for (CommandPoint* locPoint : myWorldEvents.myCommandPoints)
    if (locPoint->myName == aName)
      return locPoint;
  return nullptr;
}

// Perimeter points are kept under their command points, so the search goes through every parent,
// inactive ones included. The caller does not need to know the parent; myParent in the result
// names it.
SYP_Player::PerimeterPoint* SYP_Player::GetPerimeterPoint(int aName) const
{
  for (const CommandPoint* locPoint : myWorldEvents.myCommandPoints)
    for (PerimeterPoint* locPerimeter : locPoint->myPerimeterPoints)
      if (locPerimeter->myName == aName)
        return locPerimeter;
  return nullptr;
}

// Finds the command point that a position on the ground belongs to. The circle around the point
// itself and those of its perimeter points all count, and a hit in any of them returns the command
// point. Inactive points are skipped with their perimeters. Where circles of two points overlap,
// the one added earlier wins.
const SYP_Player::CommandPoint* SYP_Player::FindCommandPointContaining(const KC_Vector3f& aPosition) const
{
  auto locInside = [&aPosition](const KC_Vector3f& aCentre, float aRadiusSquared) {
    const float locX = aPosition.x - aCentre.x;
    const float locZ = aPosition.z - aCentre.z;
    // Compares squares to save the root, and leaves the height out. The edge lies outside: an
    // offset of 6 and 8 gives 100, which is not below the pick radius squared of 100.
    return locX * locX + locZ * locZ < aRadiusSquared;
  };
  for (const CommandPoint* locPoint : myWorldEvents.myCommandPoints)
  {
    if (!locPoint->myActiveFlag)
      continue;
    if (locInside(locPoint->myPosition, locCommandPointPickRadiusSquared))
      return locPoint;
    for (const PerimeterPoint* locPerimeter : locPoint->myPerimeterPoints)
      if (locInside(locPerimeter->myPosition, locPerimeter->myRadius * locPerimeter->myRadius))
        return locPoint;
  }
  return nullptr;
}

// For callers that have no player at hand: it asks the current player of the root. When there is
// none, or it is of another type, the answer is false.
bool SYP_Player::IsAtCommandPoint(const KC_Vector3f& aPosition)
{
  const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
  return locPlayer && locPlayer->FindCommandPointContaining(aPosition);
}

int SYP_Player::CountCommandPointsOfTeam(int aTeam) const
{
  int locCount = 0;
  // The condition adds 1 or 0 to the count. Inactive points are left out even when the team is
  // recorded as their owner.
  for (const CommandPoint* locPoint : myWorldEvents.myCommandPoints)
    locCount += locPoint->myActiveFlag && locPoint->myOwner == aTeam;
  return locCount;
}

void SYP_Player::UpdateCommandPoints(float aValue)
{
  for (CommandPoint* locPoint : myWorldEvents.myCommandPoints)
    locPoint->myUpdateValue = aValue;
}

// Creates a command point from the event and two mission records. The definition, found by
// aDefinition, gives the texts and sounds; the instance, found by the point's own name, gives the
// type and the capture order. Both are looked up before anything is allocated, so a failure up to
// there leaves no trace in the lists.
bool SYP_Player::AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam,
                                 bool aCapturableFlag)
{
  // The replay names the definition as text; this event carries its hash only.
  if (SYP_DemoRecorder* locRecorder = Record("AddCommandPoint %d %u %.3f %.3f %.3f %d %d", aName, aDefinition,
                                              aPosition.x, aPosition.y, aPosition.z, aTeam, aCapturableFlag))
  {
    // An unsigned 32-bit number has at most 10 digits, so it fits with its end mark.
    char locDefinition[16];
    snprintf(locDefinition, sizeof(locDefinition), "%u", aDefinition);
    locRecorder->AddCommandPoint(aName, locDefinition, aPosition, aTeam, aCapturableFlag);
  }
  // A known name counts as success and the existing point is left as it is: a repeated event
  // changes neither its owner nor its position.
  if (GetCommandPoint(aName))
    return true;
  const Zek* locDefinition = FindMissionRecord(MISSION_COMMAND_POINT, nullptr, aDefinition);
  if (!locDefinition)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "AddCommandPoint")("failed to find Command Point ('%u')", aDefinition);
    return false;
  }
  const Zek* locInstance = FindMissionRecord(MISSION_INSTANCE, nullptr, (uint32_t)aName);
  const char* locType = locInstance ? locInstance->GetMemberValue("myCommandPointType", 0) : nullptr;
  // Catches a missing instance as well as an instance without a type. Past this test locInstance
  // is known to exist, which the code below relies on.
  if (!locType)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "AddCommandPoint")("Could not retrieve prop definition from Command Point file.");
    return false;
  }
  static const char* const locTexts[4] = {"myUiName", "myWeLostText", "myEnemyCapturedText", "myWeCapturedText"};
  // The order gives the index of a sound: 6 for the second assault round, plus 3 for team 2, plus
  // 0 for lost, 1 for captured and 2 for captured by the enemy. The sound for team 2 losing in
  // round 2 is at 6 + 3 + 0 = 9.
  static const char* const locSounds[12] = {
      "myTeam1LostSound", "myTeam1CaptureSound", "myTeam1EnemyCapturedSound", "myTeam2LostSound",
      "myTeam2CaptureSound", "myTeam2EnemyCapturedSound", "myAssaultRound2Team1LostSound",
      "myAssaultRound2Team1CaptureSound", "myAssaultRound2Team1EnemyCapturedSound", "myAssaultRound2Team2LostSound",
      "myAssaultRound2Team2CaptureSound", "myAssaultRound2Team2EnemyCapturedSound"};
  CommandPoint* locPoint = new CommandPoint();
  locPoint->myName = aName;
  locPoint->myDefinition = aDefinition;
  locPoint->myPosition = aPosition;
  locPoint->myTeam = aTeam;
  // The owner starts as the team of the event. SetCommandPointOwner later changes myOwner alone,
  // so myTeam keeps the team the point began with.
  locPoint->myOwner = aTeam;
  locPoint->myCapturableFlag = aCapturableFlag;
  locPoint->myType = KC_Adler32Hash(locType);
  // The member is tested first because a missing number could not be told from a real one; without
  // it the order keeps its default of -1.
  if (locInstance->GetMember("myAssaultCaptureOrder", 0))
    locPoint->myCaptureOrder = locInstance->GetMemberValueInt("myAssaultCaptureOrder", 0);
  for (int i = 0; i < 4; ++i)
  {
    const char* locText = locDefinition->GetMemberValue(locTexts[i], 0);
    // The definition may lack a text. The string is then made empty, since it cannot be assigned
    // from null.
    locPoint->myTexts[i] = locText ? locText : "";
  }
  for (int i = 0; i < 12; ++i)
  {
    const char* locSound = locDefinition->GetMemberValue(locSounds[i], 0);
    locPoint->mySounds[i] = KC_Adler32Hash(locSound ? locSound : "");
  }
  // The list owns the point once it has been added. When adding fails, the point still belongs to
  // this method and is deleted here.
  if (!myWorldEvents.myCommandPoints.Add(locPoint))
  {
    delete locPoint;
    SYP_EVENT_TRACE(TRACE_ERROR, "AddCommandPoint")("Failed to create command point '%d'", aName);
    return false;
  }
  // The client's own point is made after the list entry. Later events change both, so both must
  // exist under the same name.
  AddClientCommandPoint(*locPoint, *locDefinition, *locInstance);
  return ourHooks.myAddCommandPointZone ? ourHooks.myAddCommandPointZone(aName) : true;
}

// Adds a perimeter point below its command point, together with its five mini map markers. The
// markers are made first and the mission instance is checked after them, so each failure on the
// way has to take the new markers back. The parent must have been added before; without it the
// event is ignored and still answers true.
bool SYP_Player::AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("AddPerimeterPoint %d %d %.3f %.3f %.3f %g %d", aName, aParent,
                                             aPosition.x, aPosition.y, aPosition.z, aRadius, aTeam))
    locRecorder->AddPerimeterPoint(aName, aParent, aPosition, aRadius, aTeam);
  CommandPoint* locParent = GetCommandPoint(aParent);
  if (!locParent)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "AddPerimeterPoint")("Could not find parent Command Point ('%d') for new Perimeter "
                                                      "Point! Ignoring Perimeter Point.",
                                                      aParent);
    return true;
  }
  // The shared definitions are optional. Each step passes null on, which leaves no icon and an
  // icon radius of 0.
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const Zek* locGlobal = locData ? locData->GetMember("myPlayState.myGlobalCommandPointDefinitions", 0) : nullptr;
  const char* locIcon = locGlobal ? locGlobal->GetMemberValue("myMinimapIconFile", 0) : nullptr;
  const float locIconRadius = locGlobal ? locGlobal->GetMemberValueFloat("myPerimeterPointIconRadius", 0) : 0.0f;
  struct Marker
  {
    const char* mySuffix;
    int myColour;
    const char* myFailure;
  };
  // The order is part of the contract with AddClientPerimeterPoint, which gets the five markers as
  // an array in this order. The suffix goes into the marker's name and the colour is one of the
  // COLOUR values that GetMarkerColour understands.
  static const Marker locMarkers[5] = {
      {"neutral", COLOUR_NEUTRAL, " myMiniMapGui->AddMarker() for neutral failed"},
      {"ours", COLOUR_OWN, " myMiniMapGui->AddMarker() for Ours failed"},
      {"enemy", COLOUR_ENEMY, " myMiniMapGui->AddMarker() for Enemy failed"},
      {"contested", COLOUR_NEUTRAL, " myMiniMapGui->AddMarker() for Contested failed"},
      {"assaultenemynext", COLOUR_NEUTRAL, " myMiniMapGui->AddMarker() for Assault Enemy Next failed"}};
  // Without a mini map the point has no markers.
  ZAVP_MiniMapHandler* locMap =
    ourHooks.myAddMiniMapMarker ? nullptr : dynamic_cast<ZAVP_MiniMapHandler*>(GetGuiHandler("MiniMap"));
  SYP_MapMarker* locMade[5] = {};
  // A point that is not made takes the markers made for it along.
  int locNewIds[5];
  // Counts the ids in locNewIds that are filled. It can only grow when locMap exists, so
  // locDropMarkers may use locMap without testing it: with a count of 0 its loop does not run.
  int locNumNew = 0;
  auto locDropMarkers = [&] {
    for (int i = 0; i < locNumNew; ++i)
      locMap->RemoveMarker(locNewIds[i]);
  };
  for (int i = 0; i < 5; ++i)
  {
    const Marker& m = locMarkers[i];
    char locName[64];
    // Point 7 gives "pp_7_neutral", "pp_7_ours" and so on. The hash of this name is the marker's
    // id on the mini map, so the format must stay the same for a marker to be found again.
    snprintf(locName, sizeof(locName), "pp_%d_%s", aName, m.mySuffix);
    bool locMadeFlag = true;
    if (ourHooks.myAddMiniMapMarker)
      locMadeFlag = ourHooks.myAddMiniMapMarker(locName, locIcon ? locIcon : "", locIconRadius, m.myColour);
    else if (locMap)
    {
      // A map marker needs its icon; it flashes once when it first shows.
      const int locId = (int)KC_Adler32Hash(locName);
      // Asked before AddMarker, because afterward the id would always be found. A marker that
      // existed already is neither switched off nor removed when this point fails.
      const bool locNewFlag = locMap->FindMarker(locId) == nullptr;
      if (locIcon && *locIcon)
        locMade[i] = locMap->AddMarker(SYP_MapMarker::LocString(), 1, locIcon, aPosition, locIconRadius, locId,
                                       GetMarkerColour(m.myColour), 0);
      // On the mini map a missing icon leads to a failure here, and the perimeter point is then
      // not made at all.
      locMadeFlag = locMade[i] != nullptr;
      if (locMade[i] && locNewFlag)
      {
        // New markers begin switched off, so the five that share one place do not all show at
        // once.
        locMade[i]->SetEnabled(false);
        locNewIds[locNumNew++] = locId;
      }
    }
    if (!locMadeFlag)
    {
      SYP_EVENT_TRACE(TRACE_ERROR, "AddPerimeterPoint")("%s", m.myFailure);
      locDropMarkers();
      return false;
    }
  }
  const Zek* locInstance = FindMissionRecord(MISSION_INSTANCE, nullptr, (uint32_t)aName);
  if (!locInstance || !locInstance->IsType("ZavedPerimeterpointInstance"))
  {
    // A report, not a stop: the host's name ids can be anything.
    SYP_EVENT_TRACE(TRACE_ERROR, "AddPerimeterPoint")("ARTTEAM: Invalid perimeter point instance %u", (unsigned)aName);
    locDropMarkers();
    return false;
  }
  // Every check on the instance has passed, so the record is filled straight from the event and
  // the mission data.
  PerimeterPoint* locPoint = new PerimeterPoint();
  locPoint->myName = aName;
  locPoint->myParent = aParent;
  locPoint->myPosition = aPosition;
  locPoint->myRadius = aRadius;
  locPoint->myTeam = aTeam;
  locPoint->myOwner = aTeam;
  const char* locType = locInstance->GetMemberValue("myPerimeterPointType", 0);
  const char* locMegaMapType = locInstance->GetMemberValue("myPerimeterPointTypeMegaMap", 0);
  locPoint->myType = KC_Adler32Hash(locType ? locType : "");
  locPoint->myMegaMapType = KC_Adler32Hash(locMegaMapType ? locMegaMapType : "");
  locPoint->myDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
  // No fortification zone yet; AddCNMH_Zone fills in the id and the level when one is reported for
  // this point.
  locPoint->myZoneId = -1;
  locPoint->myZoneLevel = 0;
  if (locInstance->GetMember("myDirection", 0))
  {
    const float locX = locInstance->GetMemberValueFloat("myDirection.myX", 0);
    const float locZ = locInstance->GetMemberValueFloat("myDirection.myZ", 0);
    KC_Vector3f locDirection(locX, 0.0f, locZ);
    // The direction is flat and brought to length 1: (3, 4) has length 5 and becomes (0.6, 0.8).
    // The height in the data is not read.
    const float locLength = std::sqrt(locX * locX + locZ * locZ);
    if (std::isfinite(locLength) && locLength > 0.0f)
      locDirection = KC_Vector3f(locX / locLength, 0.0f, locZ / locLength);
    const float locSquared = locDirection.x * locDirection.x + locDirection.z * locDirection.z;
    // A direction of zero length cannot be scaled above and stays (0, 0). Its square of 0 is below
    // the limit, so the point faces +z. The limit sits a little under 1 to allow for rounding.
    locPoint->myDirection = locSquared < 0.997f ? KC_Vector3f(0.0f, 0.0f, 1.0f) : locDirection;
  }
  // As with command points, the parent's list owns the point after a successful add. A failure
  // frees the point and takes its new markers away.
  if (!locParent->myPerimeterPoints.Add(locPoint))
  {
    delete locPoint;
    locDropMarkers();
    return false;
  }
  // Entries of locMade are null when the hook made the markers or when there is no mini map, so
  // the client point has to cope with missing markers.
  AddClientPerimeterPoint(*locPoint, locMade);
  return true;
}

bool SYP_Player::SetCommandPointCapturable(int aName, bool aCapturableFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetCommandPointCapturable %d %d", aName, aCapturableFlag))
    locRecorder->SetCommandPointCapturable(aName, aCapturableFlag);
  CommandPoint* locPoint = GetCommandPoint(aName);
  if (!locPoint)
    return false;
  // The state is kept twice, in the player's own record and in the client's command point, and
  // both are set so that they agree. A client point that is missing does not make the event fail.
  locPoint->myCapturableFlag = aCapturableFlag;
  if (ZAVP_CommandPoint* locClient = myCommandPointContainer.FindById(aName))
    locClient->SetCapturable(aCapturableFlag);
  return true;
}

// Tells whether owner changes should pass without feedback. The player's own HUD handler goes
// before the shared one of the root. With no HUD at all the answer is false, so feedback is not
// held back.
bool SYP_Player::IsHudQuiet() const
{
  if (ourHooks.myIsHudQuiet)
    return ourHooks.myIsHudQuiet();
  const SYP_UIHandler* locHud = myUIHandler ? myUIHandler : ZAVP_Root::ourUIHandler;
  return locHud && locHud->GetHideFlag();
}

uint32_t SYP_Player::GetMarkerColour(int aColour)
{
  const ZAVP_VisualConfig& locConfig = SYP_ClientLayer::GetVisualConfig();
  // A value other than own or enemy gets the neutral colour, so COLOUR_NEUTRAL needs no case of
  // its own.
  switch (aColour)
  {
  case COLOUR_OWN:
    return locConfig.GetSelfColor(ZAVP_STYLE_STANDARD);
  case COLOUR_ENEMY:
    return locConfig.GetEnemyColor(ZAVP_STYLE_STANDARD);
  default:
    return locConfig.GetNeutralColor(ZAVP_STYLE_STANDARD);
  }
}

bool SYP_Player::SetCommandPointOwner(int aName, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetCommandPointOwner %d %d", aName, aTeam))
    locRecorder->SetCommandPointOwner(aName, aTeam);
  CommandPoint* locPoint = GetCommandPoint(aName);
  if (!locPoint)
    return false;
  // The old owner is read before it is overwritten, since both the feedback and the comparison at
  // the end need it.
  const int locOld = locPoint->myOwner;
  locPoint->myOwner = aTeam;
  const bool locQuietFlag = IsHudQuiet();
  // The 0 in second place says that the command point itself changed hands. SetPerimeterPointOwner
  // passes the perimeter point's name there and its parent's name first.
  if (!locQuietFlag && ourHooks.myOwnerFeedback)
    ourHooks.myOwnerFeedback(aName, 0, locOld, aTeam);
  // The feedback hook, when set, speaks in place of the command point's own.
  myCommandPointContainer.SetOwner(aName, aTeam, !locQuietFlag && !ourHooks.myOwnerFeedback);
  // Only a real change moves the place of the last event. The owners are compared by their low
  // byte, so -1 and 255 count as the same owner.
  if ((uint8_t)locOld != (uint8_t)aTeam)
    myLastEventPosition = locPoint->myPosition;
  return true;
}

// Changes one perimeter point only. The owner of the command point above it is not worked out
// here; SetCommandPointOwner sets that in an event of its own.
bool SYP_Player::SetPerimeterPointOwner(int aName, int aTeam)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetPerimeterPointOwner %d %d", aName, aTeam))
    locRecorder->SetPerimeterPointOwner(aName, aTeam);
  PerimeterPoint* locPoint = GetPerimeterPoint(aName);
  if (!locPoint)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "SetPerimeterPointOwner")("Failed to find perimeter point for name(%d)", aName);
    return false;
  }
  const int locOld = locPoint->myOwner;
  locPoint->myOwner = aTeam;
  const bool locQuietFlag = IsHudQuiet();
  // The parent's name is read from the record because the event names the perimeter point alone.
  if (!locQuietFlag && ourHooks.myOwnerFeedback)
    ourHooks.myOwnerFeedback(locPoint->myParent, aName, locOld, aTeam);
  if (ZAVP_PerimeterPoint* locClient = myCommandPointContainer.FindPerimeterPoint(aName))
    locClient->SetOwner(aTeam);
  return true;
}

bool SYP_Player::SetCommandPointActive(int aName, bool anActiveFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("SetCommandPointActive %d %d", aName, anActiveFlag))
    locRecorder->SetCommandPointActive(aName, anActiveFlag);
  if (CommandPoint* locPoint = GetCommandPoint(aName))
  {
    // Switching a point on or off also sets whether it can be captured. For an active point that
    // cannot be captured, SetCommandPointCapturable must come after this event.
    locPoint->myCapturableFlag = anActiveFlag;
    locPoint->myActiveFlag = anActiveFlag;
  }
  if (ZAVP_CommandPoint* locClient = myCommandPointContainer.FindById(aName))
  {
    locClient->SetCapturable(anActiveFlag);
    locClient->SetActive(anActiveFlag);
  }
  // An unknown name is no failure here, unlike in the capturable and owner events.
  return true;
}

// ---- Fortification points -------------------------------------------------------------------------

bool SYP_Player::AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel)
{
  if (SYP_DemoRecorder* locRecorder = Record("AddCNMH_Zone %d %d %d", aCommandPointName, aZoneId, aLevel))
    locRecorder->AddCNMH_Zone(aCommandPointName, aZoneId, aLevel);
  SYP_EVENT_TRACE(TRACE_EXTRA, "AddCNMH_Zone")("Adding CNMH %i %i", aCommandPointName, aZoneId);
  // The name is looked up among the perimeter points, whatever the argument is called. The zone is
  // stored in the player's record first and then passed to the client's perimeter point; a missing
  // client point is traced and the event still succeeds.
  if (PerimeterPoint* locPoint = GetPerimeterPoint(aCommandPointName))
  {
    locPoint->myZoneId = aZoneId;
    locPoint->myZoneLevel = aLevel;
  }
  // The client's perimeter point takes the fortification point.
  if (ZAVP_PerimeterPoint* locClient = myCommandPointContainer.FindPerimeterPoint(aCommandPointName))
    locClient->AddCNMH_Zone(aZoneId, aLevel);
  else
    SYP_EVENT_TRACE(TRACE_DEBUG, "AddCNMH_Zone")("Failed to find perimeter point for name(%d)", aCommandPointName);
  return true;
}

bool SYP_Player::StartCNMH_Timer(int aZoneIndex, int aDropIndex)
{
  if (SYP_DemoRecorder* locRecorder = Record("StartCNMH_Timer %d %d", aZoneIndex, aDropIndex))
    locRecorder->StartCNMH_Timer(aZoneIndex, aDropIndex);
  // In the fortification events the hook works alongside myFortifications and does not replace it,
  // so both hear of every step. The hook's last value is used by the percentage event only and is
  // 0 here.
  if (ourHooks.myFortification)
    ourHooks.myFortification(FORTIFICATION_TIMER, aZoneIndex, aDropIndex, 0.0f);
  myFortifications.StartTimer(aZoneIndex, aDropIndex);
  return true;
}

bool SYP_Player::StartCNMH_Arrival(int aZoneIndex, int aDropIndex)
{
  if (SYP_DemoRecorder* locRecorder = Record("StartCNMH_Arrival %d %d", aZoneIndex, aDropIndex))
    locRecorder->StartCNMH_Arrival(aZoneIndex, aDropIndex);
  if (ourHooks.myFortification)
    ourHooks.myFortification(FORTIFICATION_ARRIVAL, aZoneIndex, aDropIndex, 0.0f);
  myFortifications.StartArrival(aZoneIndex, aDropIndex);
  return true;
}

bool SYP_Player::StartCNMH_Delivery(int aZoneIndex, int aDropIndex)
{
  if (SYP_DemoRecorder* locRecorder = Record("StartCNMH_Delivery %d %d", aZoneIndex, aDropIndex))
    locRecorder->StartCNMH_Delivery(aZoneIndex, aDropIndex);
  if (ourHooks.myFortification)
    ourHooks.myFortification(FORTIFICATION_DELIVERY, aZoneIndex, aDropIndex, 0.0f);
  myFortifications.StartDelivery(aZoneIndex, aDropIndex);
  return true;
}

// Abandons the drop aDropIndex of a zone. It is reported through the same two receivers as the
// timer, arrival and delivery steps, and the indices are passed on unchecked.
bool SYP_Player::AbortCNMH(int aZoneIndex, int aDropIndex)
{
  if (SYP_DemoRecorder* locRecorder = Record("AbortCNMH %d %d", aZoneIndex, aDropIndex))
    locRecorder->AbortCNMH(aZoneIndex, aDropIndex);
  if (ourHooks.myFortification)
    ourHooks.myFortification(FORTIFICATION_ABORT, aZoneIndex, aDropIndex, 0.0f);
  myFortifications.AbortZone(aZoneIndex, aDropIndex);
  return true;
}

// The hook gets the exact percentage and, where other steps pass the drop index, a 1 or 0 for the
// contributing flag. The fortifications take whole numbers, so 42.9 arrives there as 42.
bool SYP_Player::UpdateCNMH_BuildPercentage(int aZoneIndex, float aPercentage, bool aContributingFlag)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("UpdateCNMH_BuildPercentage %d %g %d", aZoneIndex, aPercentage, aContributingFlag))
    locRecorder->UpdateCNMH_BuildPercentage(aZoneIndex, aPercentage, aContributingFlag);
  if (ourHooks.myFortification)
    ourHooks.myFortification(FORTIFICATION_PERCENTAGE, aZoneIndex, aContributingFlag ? 1 : 0, aPercentage);
  myFortifications.UpdateBuildPercentage(aZoneIndex, (int)aPercentage, aContributingFlag);
  return true;
}

bool SYP_Player::AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId)
{
  if (SYP_DemoRecorder* locRecorder = Record("AddOffensiveFortificationPoint %.3f %.3f %.3f %d %d", aPosition.x,
                                             aPosition.y, aPosition.z, anId, anOffensiveId))
    locRecorder->AddOffensiveFortificationPoint(aPosition, anId, anOffensiveId);
  if (ourHooks.myAddOffensiveFortification)
    ourHooks.myAddOffensiveFortification(aPosition, anId, anOffensiveId);
  myFortifications.AddOffensiveZone(aPosition, anId, anOffensiveId);
  return true;
}

bool SYP_Player::OffensiveFortificationSetOwner(int aZoneIndex, int aPlayer)
{
  // The recorder wants the player's info, not the number. The number must fit the one-byte slot
  // before the cast, as 256 would otherwise turn into slot 0. Outside 0 to 255, or without mission
  // info, null is recorded.
  if (SYP_DemoRecorder* locRecorder = Record("OffensiveFortificationSetOwner %d %d", aZoneIndex, aPlayer))
    locRecorder->OffensiveFortificationSetOwner(aZoneIndex, myMissionInfo && aPlayer >= 0 && aPlayer < 256
                                                              ? myMissionInfo->GetPlayerInfo((uint8_t)aPlayer)
                                                              : nullptr);
  if (ourHooks.myFortification)
    ourHooks.myFortification(FORTIFICATION_SET_OWNER, aZoneIndex, aPlayer, 0.0f);
  myFortifications.SetZoneOwner(aZoneIndex, aPlayer);
  return true;
}

// ---- Buildings, props, deployables ------------------------------------------------------------------

bool SYP_Player::BuildingCreate(uint32_t aName, uint32_t aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax,
                                int aRep, int aState, int aHealth, int aMaterial)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("BuildingCreate %u %u %d %d %d", aName, aTypeName, aState, aHealth, aMaterial))
    locRecorder->BuildingCreate(aName, aTypeName, aMin, aMax, aRep, aState, aHealth, aMaterial);
  // The buildings come from the map: the event reports the state of one.
  if (!myBuildingContainer.ReportState((int)aName, aHealth, aState, SYP_Building::KIND_START))
    return false;
  // Reached only when the building container accepted the report; a building it does not accept
  // leaves the prop untouched. The faction is 0 and the last flag false, which sets the call apart
  // from that of a repairable prop.
  if (ourHooks.mySetPropState)
    return ourHooks.mySetPropState(aName, aState, aHealth, 0, true, false);
  // A client without props has nothing to show, and the event then counts as done.
  return myProps ? myProps->SetPropDamageState((int)aName, aState, true) : true;
}

// Passes the damage to the building container only. The prop's state is not touched here, unlike
// in BuildingCreate. aFlag goes where that event passes KIND_START.
bool SYP_Player::BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("BuildingDamaged %u %d %d %d", aName, aHealth, aState, aFlag))
    locRecorder->BuildingDamaged(aName, aHealth, aState, aFlag);
  return myBuildingContainer.ReportState((int)aName, aHealth, aState, aFlag);
}

// Opens or closes a slot on the building's model and, when a unit is about to occupy it, ties that
// unit to the slot and hides its model. Without the building or its model nothing happens to the
// unit either, and the answer is still true.
bool SYP_Player::BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag, uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("BuildingSetSlotState %u %d %d %u", aBuildingName, aSlot, aWillOccupyFlag, aUnitId))
    locRecorder->BuildingSetSlotState(aBuildingName, aSlot, aWillOccupyFlag, aUnitId);
  SYP_Building* locBuilding = myBuildingContainer.FindBuilding((int)aBuildingName);
  SY3D_Rep* locModel = locBuilding ? locBuilding->GetModel() : nullptr;
  if (!locModel)
    return true;
  locModel->SetSlotState(aSlot, aWillOccupyFlag ? "OPEN" : "CLOS");
  // Closing a slot concerns the building alone. The unit keeps its slot number and its visibility
  // until an event with the flag set reaches it.
  if (!aWillOccupyFlag)
    return true;
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return true;
  locUnit->SetBuildingSlot(aSlot);
  if (SY3D_Rep* locUnitModel = locUnit->GetVisualRep() ? locUnit->GetVisualRep()->GetModel() : nullptr)
  {
    // Slot -1 means no slot: the flag is cleared and the unit is drawn again. Only this one bit
    // changes, so the model's other flags survive.
    if (aSlot != -1)
      locUnitModel->myFlags |= REP_FLAG_IN_SLOT;
    else
      locUnitModel->myFlags &= ~(uint32_t)REP_FLAG_IN_SLOT;
  }
  return true;
}

bool SYP_Player::PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag)
{
  if (SYP_DemoRecorder* locRecorder = Record("PropDamaged %u %d %d", aName, aState, aDeathEffectFlag))
    locRecorder->PropDamaged(aName, aState, aDeathEffectFlag);
  // The event has no health value, so -1 is passed to the hook, and the last flag says that this
  // is not a repairable prop.
  if (ourHooks.mySetPropState)
    return ourHooks.mySetPropState(aName, aState, -1, 0, aDeathEffectFlag, false);
  // Without props the answer is false, while BuildingCreate answers true in that case.
  return myProps && myProps->SetPropDamageState((int)aName, aState, aDeathEffectFlag);
}

// Like PropDamaged, but with the health and the faction that a repairable prop has. The last flag
// of the hook call is true here, which is how the hook tells the two events apart.
bool SYP_Player::RepairablePropDamaged(uint32_t aPropId, int aState, int aHealth, int aFaction, bool aDeathEffectFlag)
{
  if (SYP_DemoRecorder* locRecorder =
        Record("RepairablePropDamaged %u %d %d %d %d", aPropId, aState, aHealth, aFaction, aDeathEffectFlag))
    locRecorder->RepairablePropDamaged(aPropId, aState, aHealth, aFaction, aDeathEffectFlag);
  if (ourHooks.mySetPropState)
    return ourHooks.mySetPropState(aPropId, aState, aHealth, aFaction, aDeathEffectFlag, true);
  // A bridge takes its state, repair value and faction.
  return myProps && myProps->BridgeCommand((int)aPropId, aState, aHealth, aFaction, aDeathEffectFlag);
}

// The hook or the deployable container creates the object, and its answer is the result. With
// neither of them the event fails.
bool SYP_Player::DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName,
                                  const KC_Vector3f& aPosition, float aHeading, int aHealth)
{
  if (SYP_DemoRecorder* locRecorder = Record("DeployableCreate %u %u %.3f %.3f %.3f %g %d", aName, aTypeName,
                                             aPosition.x, aPosition.y, aPosition.z, aHeading, aHealth))
    locRecorder->DeployableCreate(aName, anOwner, aTypeName, aPosition, aHeading, aHealth);
  if (ourHooks.myCreateDeployable)
    return ourHooks.myCreateDeployable(aName, anOwner, aTypeName, aPosition, aHeading, aHealth);
  return myDeployables && myDeployables->OnDeployableCreated(aName, anOwner, aTypeName, aPosition, aHeading, aHealth);
}

bool SYP_Player::DeployableDamaged(uint32_t anObjectId, int aState, int aFlag)
{
  // The second value is the health taken.
  if (SYP_DemoRecorder* locRecorder = Record("DeployableDamaged %u %d", anObjectId, aState))
    locRecorder->DeployableDamaged(anObjectId, aState);
  // With the hook set the container is not told, so the damage is not taken twice.
  if (ourHooks.myDamageDeployables)
    ourHooks.myDamageDeployables(anObjectId, aState);
  else if (myDeployables)
    myDeployables->OnDeployableDamaged(anObjectId, aState);
  return true;
}

// Sets the state of a world object's model by name. The search goes from the hook or the props to
// the buildings and stops at the first model found. Only hashes are compared, because the prop
// lookups work by hash. The event is not recorded.
bool SYP_Player::SetObjectRepState(const char* aName, const char* aStateName)
{
  if (!aName || !aStateName || !aStateName[0])
    return false;
  const uint32_t locHash = KC_Adler32Hash(aName);
  // A set hook replaces the prop container even when it finds nothing; the buildings are still
  // searched after it.
  SY3D_Rep* locModel = ourHooks.myFindPropModel ? ourHooks.myFindPropModel(locHash) : nullptr;
  // World objects (z95): the prop container's fixed, then destroyable props.
  if (!locModel && !ourHooks.myFindPropModel && myProps)
    locModel = myProps->FindVisualById((int)locHash);
  if (!locModel)
    for (int i = 0; i < myBuildingContainer.GetNumBuildings() && !locModel; ++i)
    {
      SYP_Building* locBuilding = myBuildingContainer.GetBuilding(i);
      // Buildings have a text name, which is hashed for the comparison. A building without a name
      // is skipped.
      if (locBuilding && locBuilding->GetName() && KC_Adler32Hash(locBuilding->GetName()) == locHash)
        locModel = locBuilding->GetModel();
    }
  return locModel && locModel->SetState(aStateName, 0.0f, true);
}

// ---- Relations ----------------------------------------------------------------------------------

bool SYP_Player::CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit)
{
  if (SYP_DemoRecorder* locRecorder = Record("CreateUnitRelation %d %u %u", aKind, aFirstUnit, aSecondUnit))
    locRecorder->CreateUnitRelation(aKind, aFirstUnit, aSecondUnit);
  SYP_Unit* locFirst = FindUnit(aFirstUnit);
  SYP_Unit* locSecond = FindUnit(aSecondUnit);
  // A relation needs both ends, so a unit this client does not know means that none is made.
  if (!locFirst || !locSecond)
    return false;
  myUnitRelations.CreateRelation(aKind, locFirst, locSecond);
  return true;
}

// Drops the relations of one unit whatever their kind, while DestroyUnitRelations works by kind
// and pair. The unit must still be known when this runs, because the relations are found through
// its pointer.
bool SYP_Player::DestroyUnitRelations_Unit(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("DestroyUnitRelations_Unit %u", aUnitId))
    locRecorder->DestroyUnitRelations_Unit(aUnitId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  myUnitRelations.DestroyRelationsOfUnit(locUnit);
  return true;
}

bool SYP_Player::DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit)
{
  if (SYP_DemoRecorder* locRecorder = Record("DestroyUnitRelations %d %d %d", aKind, aFirstUnit, aSecondUnit))
    locRecorder->DestroyUnitRelations(aKind, aFirstUnit, aSecondUnit);
  // The units are not tested first, unlike at creation: one that is not found is passed on as null
  // and the event still answers true.
  myUnitRelations.DestroyRelations(aKind, FindUnit(aFirstUnit), FindUnit(aSecondUnit));
  return true;
}

// Ties a unit to a building. A missing unit and a missing building both fail, but only the missing
// building is traced.
bool SYP_Player::CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId)
{
  if (SYP_DemoRecorder* locRecorder = Record("CreateBuildingRelation %d %u %u", aKind, aUnitId, aBuildingId))
    locRecorder->CreateBuildingRelation(aKind, aUnitId, aBuildingId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  SYP_Building* locBuilding = myBuildingContainer.FindBuilding((int)aBuildingId);
  if (!locBuilding)
  {
    SYP_EVENT_TRACE(TRACE_DEBUG, "CreateBuildingRelation")("Failed to create relation. Building(%d) does not exist...",
                                                           (int)aBuildingId);
    return false;
  }
  myBuildingRelations.CreateRelation(aKind, locUnit, locBuilding);
  return true;
}

// Works on the building relations only; the relations between units are kept apart and have their
// own event.
bool SYP_Player::DestroyBuildingRelations_Unit(uint16_t aUnitId)
{
  if (SYP_DemoRecorder* locRecorder = Record("DestroyBuildingRelations_Unit %u", aUnitId))
    locRecorder->DestroyBuildingRelations_Unit(aUnitId);
  SYP_Unit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  myBuildingRelations.DestroyRelationsOfUnit(locUnit);
  return true;
}

bool SYP_Player::DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId)
{
  if (SYP_DemoRecorder* locRecorder = Record("DestroyBuildingRelations %d %d %u", aKind, aUnitId, aBuildingId))
    locRecorder->DestroyBuildingRelations(aKind, aUnitId, aBuildingId);
  // As with unit relations, a unit or building that is not found is passed on as null rather than
  // stopping the event.
  myBuildingRelations.DestroyRelations(aKind, FindUnit(aUnitId), myBuildingContainer.FindBuilding((int)aBuildingId));
  return true;
}

// The one place where the weapon events turn an id into a weapon; they reach it through locWeapon
// at the top. The result is borrowed and null for an unknown id, so the callers test it.
const SYCO_SupportThing* SYP_Player::FindSupportThing(int anId)
{
  // The lookups take an unsigned id, and -1 would become 4294967295 there.
  if (anId < 0)
    return nullptr;
  // A set hook has the last word: when it finds nothing, the support manager is not asked.
  if (ourHooks.myFindSupportThing)
    return ourHooks.myFindSupportThing((uint32_t)anId);
  ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  return locManager ? locManager->GetSupportThingForId((uint32_t)anId) : nullptr;
}
