/*
 * Turns text commands into calls on a replay recorder and returns what came of each as text.
 * RunScript splits a script into lines, and Run parses one line and drives the recorder held in
 * myRecorder. A "save" keeps the path of the written file in myLastFile, which "check" hands to
 * the Python reader, so a check needs a successful save before it. The constructor installs the
 * static hooks that give the recorder its folder and header. The "sound" command uses none of
 * this: it starts a sound engine of its own for the length of one call.
 */
#include "zavp_replayprobe.h"

#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_milesengine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "syco_testsupport.h"
#include "syp_demorecorder.h"
#include "zavp_soundusagedrawer.h"
#include "zek.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace
{
  // At file scope because the recorder's folder hook is a plain function that gets no probe.
  // Probes therefore cannot overlap: a second one would redirect the first, and the end of either
  // clears the folder for both.
  std::string ourProbeFolder;

  std::string locAnswer(const char* aName, bool aResult)
  {
    return std::string(aName) + (aResult ? " true\n" : " false\n");
  }

  // The header's map and the observer slot, whatever the mission.
  void locHeader(SYP_DemoRecorder::Header& anOut)
  {
    anOut.myMapFile = "maps/probe/probe";
    anOut.myGameName = u"probe";
  }
}

// The pointer holds until ourProbeFolder is next changed, which happens when a probe is made or
// destroyed.
const char* ZAVP_ReplayProbe::Folder() { return ourProbeFolder.c_str(); }

ZAVP_ReplayProbe::ZAVP_ReplayProbe()
{
  // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
  // pointer to a literal. When it fails, myFolder stays empty and IsReady answers false.
  char locTemplate[] = "/tmp/zav_replayprobe_XXXXXX";
  if (const char* locMade = mkdtemp(locTemplate))
    myFolder = locMade;
  ourProbeFolder = myFolder;
  // The hooks and the clock are set before the recorder is made, so they are in place from its
  // first use.
  SYP_DemoRecorder::ourReplayFolder = &ZAVP_ReplayProbe::Folder;
  SYP_DemoRecorder::ourHeaderSource = &locHeader;
  KI_Time::ourCurrentTime = 0.0f;
  myRecorder = std::make_unique<SYP_DemoRecorder>(true);
}

ZAVP_ReplayProbe::~ZAVP_ReplayProbe()
{
  // The recorder goes before its folder is removed, so nothing it does while closing finds the
  // folder gone.
  myRecorder.reset();
  if (!myFolder.empty())
  {
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code locError;
    std::filesystem::remove_all(myFolder, locError);
  }
  ourProbeFolder.clear();
}

std::string ZAVP_ReplayProbe::RunScript(const std::string& aScript)
{
  std::istringstream locIn(aScript);
  std::string locLine, locOut;
  // A bad command does not end the script: its error text joins the output and the next line runs.
  while (std::getline(locIn, locLine))
    locOut += Run(locLine);
  return locOut;
}

std::string ZAVP_ReplayProbe::Run(const std::string& aLine)
{
  std::istringstream locIn(aLine);
  std::string locCommand;
  // The extraction fails on a blank line, so the first character is read only when there is a
  // word.
  if (!(locIn >> locCommand) || locCommand[0] == '#')
    return "";
  const std::string locBad = "error: bad command \"" + aLine + "\"\n";
  if (locCommand == "time")
  {
    float t;
    if (!(locIn >> t))
      return locBad;
    KI_Time::ourCurrentTime = t;
    return "";
  }
  if (locCommand == "start")
  {
    std::string locKind;
    locIn >> locKind;
    // Without "single" the recorder at hand is started again. After a "start single" the disabled
    // recorder stays, so a later plain "start" does not bring the multiplayer one back.
    if (locKind == "single")
      myRecorder = std::make_unique<SYP_DemoRecorder>(false);
    return locAnswer("start", myRecorder->Start("quib"));
  }
  if (locCommand == "sound")
  {
    int a, b, c, d;
    if (!(locIn >> a >> b >> c >> d))
      return locBad;
    return Sound(a, b, c, d);
  }
  if (locCommand == "vote")
  {
    int locSlot, locYes;
    if (!(locIn >> locSlot >> locYes))
      return locBad;
    return locAnswer("vote", myRecorder->Vote((uint8_t)locSlot, locYes != 0));
  }
  if (locCommand == "matchstarting")
  {
    float e;
    if (!(locIn >> e))
      return locBad;
    return locAnswer("matchstarting", myRecorder->MatchStarting(e));
  }
  if (locCommand == "frame")
  {
    int u;
    float x, y, z, v[4];
    // The range is tested while the number is still an int; after the cast below, 65536 would pass
    // as unit 0.
    if (!(locIn >> u >> x >> y >> z >> v[0] >> v[1] >> v[2] >> v[3]) || u < 0 || u > 65535)
      return locBad;
    return locAnswer("frame", myRecorder->UnitFrame((uint16_t)u, KC_Vector3f(x, y, z), v, 0, nullptr));
  }
  if (locCommand == "camera")
  {
    float x, y, z;
    if (!(locIn >> x >> y >> z))
      return locBad;
    return locAnswer("camera", myRecorder->CameraPosition(KC_Vector3f(x, y, z)));
  }
  if (locCommand == "save")
  {
    std::string locName;
    // The rest of the line is the name, so it may hold spaces. With nothing after "save" the name
    // stays empty and the recorder gets null instead.
    std::getline(locIn >> std::ws, locName);
    const KC_Str<KC_LocChar, 0> locWide(locName.c_str());
    if (!myRecorder->Save(u"Prober", locName.empty() ? nullptr : locWide.GetString()))
      return "save failed\n";
    const std::string locFile = myRecorder->GetLastReplayName().GetString();
    // A save can succeed without a file. myLastFile is then left alone, so "check" still reads the
    // earlier save.
    if (locFile.empty() || !std::filesystem::exists(locFile))
      return "saved nothing\n";
    myLastFile = locFile;
    return "saved " + std::filesystem::path(myLastFile).filename().string() + "\n";
  }
  if (locCommand == "check")
  {
    if (myLastFile.empty())
      return "error: nothing saved\n";
    std::string locOut;
    SycoRunPython("../../tools/replay_check.py", "read '" + myLastFile + "' aUnit", &locOut);
    if (!locOut.empty() && locOut.back() != '\n')
      locOut += "\n";
    // The save name holds the wall clock's date and minute: shown as its form.
    static const std::regex locSaveName("trailer SaveName=Prober - [0-9]{4}-[0-9]{2}-[0-9]{2} - [0-9]{2}:[0-9]{2}\n");
    return std::regex_replace(locOut, locSaveName, "trailer SaveName=Prober - YYYY-MM-DD - hh:mm\n");
  }
  return locBad;
}

std::string ZAVP_ReplayProbe::Sound(int aFirstBudget, int aSecondBudget, int aFirstCount, int aSecondCount)
{
  const std::string locDir = myFolder + "/sound";
  std::filesystem::create_directories(locDir);
  const std::string locWav = locDir + "/tone.wav";
  if (!ks2test::WriteWav(locWav, 22050, 1, 1.0))
    return "error: no sound file\n";
  std::ofstream(locDir + "/settings.velmtype")
    << "SCRIPTCLASS Budgets\n{\n\tNUMBER\n}\nCLASS GLOBAL_Settings\n{\n\tBudgets mySoundBudgetGroups\n}\n";
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // CompileVelm reads it.
  std::ofstream(locDir + "/settings.velm") << "INCLUDE " << locDir << "/settings.velmtype\nGLOBAL_Settings mySettings\n"
                                           << "{\n\tmySoundBudgetGroups\n\t{\n\t\tNUMBER N0 " << aFirstBudget
                                           << "\n\t\tNUMBER N1 " << aSecondBudget << "\n\t}\n}\n";
  if (!ks2test::CompileVelm(locDir + "/settings.velm", locDir + "/settings.zek"))
    return "error: no sound settings\n";
  std::unique_ptr<Zek> locDocument(Zek::Create((locDir + "/settings.zek").c_str(), false));
  if (!locDocument)
    return "error: no sound settings\n";
  std::string locOut;
  {
    // The engine lives in this inner scope so that it ends before locDocument, whose member it was
    // given.
    ks2test::Engine locEngine(locDocument->GetMember("mySettings"));
    KS2_Engine* locSound = KS2_Engine::GetInstance();
    KS2_MilesEngine* locMixer = KS2_MilesEngine::GetInstance();
    if (!locEngine.IsUp() || !locSound || !locMixer)
      return "error: no sound engine\n";
    std::vector<KS2_Sound*> locSounds;
    for (int g = 0; g < 2; ++g)
      for (int i = 0; i < (g == 0 ? aFirstCount : aSecondCount); ++i)
      {
        KS2_CreateSoundData locData;
        KS2_CreateSoundData::FileSpec locSpec;
        locSpec.myFileName = locWav.c_str();
        locSpec.myDistanceFalloffControlPoints.Add(KS2_CurvePoint{0.0f, 1.0f});
        locSpec.myDistanceFalloffControlPoints.Add(KS2_CurvePoint{100.0f, 0.0f});
        locSpec.myBudgetGroup = g;
        locData.myFileSpecs.Add(locSpec);
        locData.myMaxChannels = 8;
        KS2_SoundTemplate* locTemplate = locSound->GetOrCreateTemplate(locData, 15);
        KS2_Sound* s = locTemplate ? locSound->CreateSound(locTemplate) : nullptr;
        KS2_Engine::ReleaseTemplate(locTemplate);
        if (!s)
          continue;
        // Sound i of a group stands at z 5 + i, so three sounds stand at 5, 6 and 7; both groups
        // use the same places.
        s->myPosition = KC_Vector3f(0.0f, 0.0f, 5.0f + float(i));
        s->Play(true, 0.0f, 1);
        locSounds.push_back(s);
      }
    // The counts and the overlay are read after this update and before the sounds are stopped.
    locSound->Update();
    for (int g = 0; g < 2; ++g)
      locOut += "mixer group " + std::to_string(g) + " playing " + std::to_string(locMixer->GetBudgetActiveCount(g)) +
                " discarded " + std::to_string(locMixer->GetBudgetBumpedCount(g)) + "\n";
    std::vector<ZAVP_SoundUsageDrawer::Panel> locPanels;
    std::vector<ZAVP_SoundUsageDrawer::Line> locLines;
    ZAVP_SoundUsageDrawer::Build(locPanels, locLines);
    // The totals and the group lines; the entries name the files.
    for (const ZAVP_SoundUsageDrawer::Line& l : locLines)
      if (l.myX <= 0.1f + 1e-6f)
        locOut += "overlay " + std::string(l.myText.GetString()) + "\n";
    for (KS2_Sound* s : locSounds)
      s->Stop();
    // Stopping and destroying are separate passes with an update between, so the engine handles
    // the stops while the sounds still exist.
    locSound->Update();
    for (KS2_Sound* s : locSounds)
      KS2_Sound::Destroy(s);
  }
  return locOut;
}
