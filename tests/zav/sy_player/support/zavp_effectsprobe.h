// The client probe's effects mode (zav_client_probe effects <script>): the
// effect container of the client unit kit in the 3D test world on the
// recording device, over a flat map or a round hill (100 high at the
// centre), with the recording game. The kit's types gain "gunner" (a
// multiple shooter with a ballistic gun) and "rifle" (a shooter of its own,
// outside any multiple shooter, whose shots fly straight);
// the support database holds "barrage" (straight) and "strike" (ballistic).
// Each ammunition's and weapon's shot hits with the hit-effect set "shell":
// on the default ground one explosion (wreck.krb, 2 s), the sound
// "sounds/thud" and a scorch decal of radius 2 to 5. Hit sounds play on
// the silent mixer; decals are recorded. Each line is one command; blank
// lines and lines starting with '#' are skipped.
//
//   map flat|hill                    the ground of the shots and the world
//   unit <id> gunner|rifle <x> <z>   a unit of the local player
//   fire <unit> <shot> straight|ballistic <vx> <vy> <vz>
//                                    the gunner's gun fires from 2 above
//                                    the unit (through the shooters' table)
//   rifle <unit> <shot> <vx> <vy> <vz>
//                                    the rifle's straight shot
//   support <weapon> <shot> <x> <y> <z> <vx> <vy> <vz>
//                                    the weapon's shot of its own kind
//   explosion <x> <y> <z>            the set's explosion, free-standing
//   intercept <shot>                 one projectile removed
//   freeze                           the world frozen: every projectile goes
//   frame <count> <seconds>          that many container frames
//   dump                             projectiles, effects, world reps,
//                                    decals, sounds and the game's calls
#pragma once

#include <memory>
#include <string>

class ZAVP_EffectsProbeState;

class ZAVP_EffectsProbe
{
public:
  ZAVP_EffectsProbe();
  ~ZAVP_EffectsProbe();
  ZAVP_EffectsProbe(const ZAVP_EffectsProbe&) = delete;
  ZAVP_EffectsProbe& operator=(const ZAVP_EffectsProbe&) = delete;

  bool IsReady() const;
  const std::string& GetError() const { return myError; }
  std::string Run(const std::string& aLine);
  std::string RunScript(const std::string& aScript);

private:
  std::unique_ptr<ZAVP_EffectsProbeState> myState;
  std::string myError;
};
