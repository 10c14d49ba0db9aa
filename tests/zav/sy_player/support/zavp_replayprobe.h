// The client probe's replay mode (zav_client_probe replay <script>): scripted
// game notifications into a real replay recorder on a fixed clock, saved into
// a temporary replay folder (removed at the end), and what the independent
// replay reader (tests/tools/replay_check.py) finds in the saved file; the
// silent mixer's statistics beside the sound-usage overlay's totals. Each
// line is one command; blank lines and lines starting with '#' are skipped.
//
//   time <seconds>               the clock the recorder and streams read
//   start [single]               the multiplayer recorder (or a new
//                                disabled one, as in single player) starts:
//                                "start true|false"
//   vote <slot> <0|1>            "vote true|false" (false: nothing written)
//   matchstarting <elapsed>      likewise "matchstarting ..."
//   frame <unit> <x> <y> <z> <v0> <v1> <v2> <v3>
//                                a unit frame without shooters
//   camera <x> <y> <z>           the camera position (camera stream)
//   save [<replay name>]         "saved <file name>", "saved nothing" (no
//                                file written) or "save failed"
//   check                        the replay reader's lines of the last saved
//                                file ("read" of replay_check.py), or its
//                                "damaged: ..." line
//   sound <budget 0> <budget 1> <sounds 0> <sounds 1>
//                                the silent engine with two budget groups and
//                                that many positioned sounds started in each:
//                                the mixer's counts, then the overlay's
//                                totals lines
#pragma once

#include <memory>
#include <string>

class SYP_DemoRecorder;

class ZAVP_ReplayProbe
{
public:
  ZAVP_ReplayProbe();
  ~ZAVP_ReplayProbe();
  ZAVP_ReplayProbe(const ZAVP_ReplayProbe&) = delete;
  ZAVP_ReplayProbe& operator=(const ZAVP_ReplayProbe&) = delete;

  // False when the temporary folder cannot be made.
  bool IsReady() const { return !myFolder.empty(); }
  std::string Run(const std::string& aLine);
  std::string RunScript(const std::string& aScript);

  static const char* Folder();

private:
  std::string Sound(int aFirstBudget, int aSecondBudget, int aFirstCount, int aSecondCount);

  std::string myFolder;
  std::string myLastFile;
  std::unique_ptr<SYP_DemoRecorder> myRecorder;
};
