// The client player's effect services: the parts of the effect layer that
// live beside the player's effect container (cached smoke, drop models, the
// unit state driver, the support-weapon markers) and the services the hit
// handling plays its sounds and decals through. One set per client.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class SYP_Player;
class Zek;
class SYCO_SupportThing;
class SYP_CachedSmokeContainer;
class SYP_DropAnimationList;
class SYP_UnitStateDriver;
class ZAVP_SupportMarkerContainer;
class SYCO_MissionInfo;


class SYP_PlayerEffects
{
public:
  // Readies the player's effect container from the player data's
  // "myEffects" record, the hit-effect document and the unit types, sets the
  // projectiles' fog-of-war flag and replay version (aReplayFlag: a replay
  // is being watched), installs the hit
  // sound and decal services and makes the parts beside the container.
  // False (logged) when the container cannot be readied.
  static bool Init(SYP_Player& aPlayer, const Zek* aPlayerData, const Zek* someEffectsData, bool aReplayFlag);
  // The war filter's presets file for the mission: its own, else the
  // shipped "effects/bloom/warfilter.ini".
  static const char* GetWarFilterPresetsFile(const SYCO_MissionInfo* aMission);
  // Readies the 3D layer's war filter, when there is one, for the match:
  // the presets from the file, the map's base look (high or low end by the
  // post-effect option) and the blur settings of the world's tweak data.
  static void InitWarFilter(const char* aPresetsFile, const SYCO_MissionInfo* aMission);
  // Once a frame, unless paused, after the container's own update.
  static void Update();
  // The support markers' drawing and, when asked, the effects' debug view.
  static void Draw(bool aDebugFlag);
  // Ends every effect and takes down what Init made.
  static void Release(SYP_Player& aPlayer);

  static SYP_CachedSmokeContainer* GetSmoke();
  static SYP_DropAnimationList* GetDrops();
  static SYP_UnitStateDriver* GetUnitStateDriver();
  static ZAVP_SupportMarkerContainer* GetSupportMarkers();

  // The HUD marker of a support weapon's event: the owner slot is the local
  // player's for its own team's weapon and none (refused by the markers)
  // for another team's; aTime is the absolute end time.
  // A squad's resupply drop (SYP_Player::RESUPPLY_*): its model shows,
  // fades out or goes.
  static void ResupplyMarker(int anOperation, int aSquadId, const KC_Vector3f& aPosition);
  // A support weapon's projectile in the player's effect container (kind 0
  // straight, 1 ballistic, 2 homing at aTarget, 3 homing at unit
  // aTargetUnit); one projectile's end.
  static bool CreateSupportProjectile(int aKind, uint32_t aProjectileId, const SYCO_SupportThing& aWeapon,
                                      const KC_Vector3f& aPosition, const KC_Vector3f& aVector, float aTrackFactor,
                                      const KC_Vector3f& aTarget, int aTargetUnit, int aLevel);
  static void DestroyProjectile(uint32_t aProjectileId);
  // A support weapon's spawned visual, started anAge seconds into its life.
  static void CreateSpawnedEffect(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition, int aLevel,
                                  const KC_Vector3f& aDirection, float anAge);
  // The units near an explosion cower.
  static void MakeUnitsCower(const KC_Vector3f& aPosition, float aRadius);

  static void AddSupportMarker(const SYCO_SupportThing& aWeapon, int aTeam, const KC_Vector3f& aPosition,
                               const KC_Vector3f& aDirection, float aTime, int anOwner);
};
