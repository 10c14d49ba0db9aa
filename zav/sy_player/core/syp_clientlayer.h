// The bootstrap of the client layer: the singletons that exist apart from a
// running match (the teams object, the visual configuration, the
// fortification types, the physics console entries, the ground colour the
// automatic props take, the death effects the cables' sparks are), brought
// up by whoever hosts the client (the game, or the editor at set-up) and
// taken down again.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class SYCO_PlayerInfo;
class ZAVO_FortificationTypes;
class ZAVO_Teams;
class ZAVP_VisualConfig;

class SYP_ClientLayer
{
public:
  enum : uint32_t
  {
    COLOR_NEUTRAL = 0xFFFFFFFFu,
    COLOR_OWN_TEAM = 0xFF3CAA14u,
    COLOR_OTHER_TEAM = 0xFFFF0000u,
  };

  // Starts the layer once; every call reloads the visual configuration and
  // initialises the fortification types. Null when the layer could not be
  // started.
  static SYP_ClientLayer* Create();
  // Shuts the layer down when it is started; harmless otherwise.
  static void Destroy();
  static SYP_ClientLayer* GetInstance() { return ourInstance; }
  static bool IsStarted() { return ourInstance != nullptr; }

  static void StartUp();
  static void ShutDown();
  // The end of the client's script binding, set by the script layer while
  // a binding runs; ShutDown calls it.
  static void (*ourScriptShutDown)();

  // The client's teams object; null before start-up or when it could not be
  // made.
  static ZAVO_Teams* GetTeams() { return ourTeams; }
  static ZAVP_VisualConfig& GetVisualConfig();
  static ZAVO_FortificationTypes& GetFortificationTypes();

  // The mission's starting position of a faction's team (the first side, the
  // second, or for any other faction the first) and a slot; the origin
  // without a mission or teams object.
  static KC_Vector3f GetStartingPosition(int aFaction, int aSlot);
  // White for no record or team 0, green for the local player's team, red
  // for any other.
  static uint32_t GetRelativeTeamColor(const SYCO_PlayerInfo* aRecord);

  SYP_ClientLayer(const SYP_ClientLayer&) = delete;
  SYP_ClientLayer& operator=(const SYP_ClientLayer&) = delete;

private:
  SYP_ClientLayer() {}

  static SYP_ClientLayer* ourInstance;
  static ZAVO_Teams* ourTeams;
};
