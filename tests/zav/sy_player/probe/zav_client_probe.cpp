// The client probe as a program: the script from the file named on the
// command line (or standard input), the answers on standard output. Exit
// status 1 when the client kit cannot be set up or the file cannot be read.
// "zav_client_probe replay <script>" runs the replay probe instead, and
// "zav_client_probe world <script>" the world objects' probe,
// "zav_client_probe effects <script>" the effects' probe, and
// "zav_client_probe hud [--gl33] <script>" the HUD pages' probe
// (zavp_hudprobe.h); with --gl33 on the OpenGL 3.3 device, exit status 77
// where there is none.
#include "zavp_clientprobe.h"
#include "zavp_clientunitfixture.h"
#include "zavp_effectsprobe.h"
#include "zavp_hudprobe.h"
#include "zavp_replayprobe.h"
#include "zavp_worldprobe.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
  // "replay <script>": the replay recorder's probe (zavp_replayprobe.h).
  const bool locReplay = argc > 1 && std::string(argv[1]) == "replay";
  // "world <script>": the world objects' probe (zavp_worldprobe.h).
  const bool locWorld = argc > 1 && std::string(argv[1]) == "world";
  // "effects <script>": the effect container's probe (zavp_effectsprobe.h).
  const bool locEffects = argc > 1 && std::string(argv[1]) == "effects";
  // "hud [--gl33] <script>": the HUD pages' probe.
  const bool locHud = argc > 1 && std::string(argv[1]) == "hud";
  const bool locGl33 = locHud && argc > 2 && std::string(argv[2]) == "--gl33";
  const int locScriptArgument = locHud ? (locGl33 ? 3 : 2) : locReplay || locWorld || locEffects ? 2 : 1;
  std::stringstream locScript;
  if (argc > locScriptArgument)
  {
    std::ifstream locFile(argv[locScriptArgument], std::ios::binary);
    if (!locFile)
    {
      std::fprintf(stderr, "zav_client_probe: cannot read %s\n", argv[locScriptArgument]);
      return 1;
    }
    locScript << locFile.rdbuf();
  }
  else
    locScript << std::cin.rdbuf();
  if (locReplay)
  {
    ZAVP_ReplayProbe locProbe;
    if (!locProbe.IsReady())
    {
      std::fprintf(stderr, "zav_client_probe: no temporary replay folder\n");
      return 1;
    }
    std::cout << locProbe.RunScript(locScript.str());
    return 0;
  }
  if (locHud)
  {
    ZAVP_HudProbe locProbe(locGl33);
    if (!locProbe.IsReady())
    {
      std::fprintf(stderr, "zav_client_probe: %s\n", locProbe.GetError().c_str());
      return locGl33 && locProbe.GetError().rfind("no OpenGL", 0) == 0 ? 77 : 1;
    }
    std::cout << locProbe.RunScript(locScript.str());
    return 0;
  }
  if (locWorld)
  {
    ZAVP_WorldProbe locProbe;
    if (!locProbe.IsReady())
    {
      std::fprintf(stderr, "zav_client_probe: %s\n", locProbe.GetError().c_str());
      return 1;
    }
    std::cout << locProbe.RunScript(locScript.str());
    return 0;
  }
  if (locEffects)
  {
    ZAVP_EffectsProbe locProbe;
    if (!locProbe.IsReady())
    {
      std::fprintf(stderr, "zav_client_probe: %s\n", locProbe.GetError().c_str());
      return 1;
    }
    std::cout << locProbe.RunScript(locScript.str());
    return locProbe.IsReady() ? 0 : 1;
  }
  ZAVP_ClientUnitFixture locKit(ZAVP_ClientProbe::KitExtras());
  if (!locKit.IsReady())
  {
    std::fprintf(stderr, "zav_client_probe: the client kit could not be set up\n");
    return 1;
  }
  ZAVP_ClientProbe locProbe(locKit);
  std::cout << locProbe.RunScript(locScript.str());
  return 0;
}
