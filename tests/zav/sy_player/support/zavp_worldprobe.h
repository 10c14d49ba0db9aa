// The client probe's world mode (zav_client_probe world <script>): the map's
// things as the client keeps them, in the 3D test world on the recording
// device over a flat map, with the physics world on the physics engine
// stepped with the frames. One prop container holds the props made by the
// script, with the fences and car wrecks beside it and the game-object
// container answering shots; bridges are made by their own factory and
// rebuilt with the models of two repair props ("repair_a" for faction 1,
// total 80; "repair_b" for faction 2, total 60). Each line is one command;
// blank lines and lines starting with '#' are skipped.
//
//   prop <id> <x> <z>            a destroyable plain prop
//   fence <id> <x> <z>           a fixed prop with one fence body
//   car <id> <x> <z> <t2> <t3>   a wreckable car of three parts with the
//                                times to its second and third states
//   bridge <id> <x> <z>          a destroyable bridge with two repair links
//   road <x> <z>                 a road mesh of the special meshes
//   time <seconds>               the clock
//   frame <count> <seconds>      that many frames: the fences and wrecks,
//                                then the prop container
//   blast <x> <z> <radius>       an explosion at ground level
//   knock <car id> <x> <z>       the car's first standing part knocked from
//                                the point
//   damage <id> <state> <effect> the prop-damaged event: "damage true"
//   order <id> <state> <value> <faction> <effect>
//                                the repairable-prop event: "order
//                                true|false"
//   hover <id>|none              the bridge under the cursor
//   bars                         "bars <n>" and a line per bar drawn
//   hit <x0> <y0> <z0> <x1> <y1> <z1>
//                                the closest hit of the segment: "hit <id>"
//                                or "hit nothing"
//   parts <id>                   the prop's physics parts: height, fixed
//                                value, active flag and motion kind
//   dump                         a line per prop, then the fences' counts
#pragma once

#include <memory>
#include <string>

class ZAVP_WorldProbeState;

class ZAVP_WorldProbe
{
public:
  ZAVP_WorldProbe();
  ~ZAVP_WorldProbe();
  ZAVP_WorldProbe(const ZAVP_WorldProbe&) = delete;
  ZAVP_WorldProbe& operator=(const ZAVP_WorldProbe&) = delete;

  // False when the world, its map or the model fixture could not be made;
  // GetError says why.
  bool IsReady() const;
  const std::string& GetError() const { return myError; }
  std::string Run(const std::string& aLine);
  std::string RunScript(const std::string& aScript);

private:
  std::unique_ptr<ZAVP_WorldProbeState> myState;
  std::string myError;
};
