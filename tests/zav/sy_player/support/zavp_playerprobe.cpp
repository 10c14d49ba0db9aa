/*
 * Carries out the script's player lines: Run parses a line, Start builds a SYP_Player together
 * with the objects it is given, which a World owns, and End takes both down again. Start puts the
 * camera, map, hooks, clock and console in place before SYP_Player::Create runs, partly through
 * static pointers into the World. End therefore has to clear those pointers before the World is
 * freed. During Create, log lines and progress reports go into one list, which becomes the answer
 * to the start line.
 */
#include "zavp_playerprobe.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "ki_time.h"
#include "kp_world.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "sy3d_console.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "syp_cameramanager.h"
#include "syp_physics.h"
#include "syp_player.h"
#include "syp_zavcamera.h"
#include "za3d_springmanager.h"
#include "zavp_clientunitfixture.h"
#include "zavp_recordingworld.h"
#include "zavp_root.h"
#include "zek.h"
#include "zavp_tangibleui.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace
{
  // Derived from SYCO_Map only to reach ourInstance, so that the map inside a World can be made
  // the current instance and taken out again.
  struct MapAccess : SYCO_Map
  {
    static void Set(SYCO_Map* aMap) { ourInstance = aMap; }
  };

  // The player's own lines while they are collected: the text after the
  // position prefix of lines logged from the player's files.
  class PlayerLines : public KC_DebugListener
  {
  public:
    explicit PlayerLines(std::vector<std::string>& someLines) : myLines(someLines) { KC_Debug::AddDebugListener(this); }
    ~PlayerLines() override { KC_Debug::RemoveDebugListener(this); }
    void Print(const char* aText) override
    {
      std::string locText = aText ? aText : "";
      const size_t locFile = locText.find("syp_player");
      if (locFile == std::string::npos)
        return;
      // The search begins at the file name, so a "(): " earlier in the line is not mistaken for
      // the end of the prefix.
      const size_t locStart = locText.find("(): ", locFile);
      if (locStart == std::string::npos)
        return;
      // The mark is four characters long: "syp_player.cpp Init(): ready\n" is stored as "ready"
      // once the line end is cut.
      locText = locText.substr(locStart + 4);
      while (!locText.empty() && (locText.back() == '\n' || locText.back() == '\r'))
        locText.pop_back();
      myLines.push_back(locText);
    }

  private:
    std::vector<std::string>& myLines;
  };

  // Points at a local list of Start and is set only around the player's creation; while it is
  // null, locProgress drops its report.
  std::vector<std::string>* ourProgressLines = nullptr;

  void locProgress(float aPercent)
  {
    char locText[32];
    snprintf(locText, sizeof(locText), "progress %.1f", aPercent);
    if (ourProgressLines)
      ourProgressLines->push_back(locText);
  }

  // The camera manager's record with every value 0 and the tangible-UI
  // record the selection reads.
  const char* const ourPlayerDataTypes =
      "CLASS ZavCameraSetup\n{\nDECIMAL myLowFov 0\nDECIMAL myHighFov 0\n}\n"
      "CLASS CameraManagerSetup\n{\nZavCameraSetup myZavCamera\nDECIMAL myLerpToLandigZoneTime 0\n}\n"
      ZAVP_TANGIBLE_UI_TYPES;
  const char* const ourPlayerData =
      "CameraManagerSetup myCameraManager\n{\n\tmyLerpToLandigZoneTime 2.5\n\tmyZavCamera\n\t{\n\t\tmyLowFov 50\n"
      "\t\tmyHighFov 70\n\t}\n}\n" ZAVP_TANGIBLE_UI_RECORD;
}

// Owns what the player gets as raw pointers. Members are destroyed in reverse order, so the
// player, declared after the options, map and data, goes before them even without the explicit
// reset in End.
struct ZAVP_PlayerProbe::World
{
  SYCO_ControllerOptions myControls;
  SYCO_GameOptions myGame;
  KR_Camera myRenderCamera;
  SYCO_Map myMap;
  std::unique_ptr<Zek> myPlayerData;
  std::unique_ptr<SYP_Player> myPlayer;
  bool myTimerFlag = false;
};

// The fixture is held by reference and used again by End, so it must outlive the probe.
ZAVP_PlayerProbe::ZAVP_PlayerProbe(ZAVP_ClientUnitFixture& aKit) : myKit(aKit) {}

SYP_Player* ZAVP_PlayerProbe::GetPlayer() const
{
  // Null also after a failed start, when there is a World but no player in it.
  return myWorld ? myWorld->myPlayer.get() : nullptr;
}

ZAVP_PlayerProbe::~ZAVP_PlayerProbe()
{
  End();
}

std::string ZAVP_PlayerProbe::Start(bool aSinglePlayerFlag, bool aDevFlag)
{
  // A second start replaces the first player, whose static pointers and singletons must be gone
  // before new ones are set.
  End();
  myWorld.reset(new World);
  World& w = *myWorld;
  const std::string locRaw = myKit.myDir.File("playerprobe_flat.raw");
  const std::string locTypes = myKit.myDir.File("playerprobe.velmtype");
  // The file is 513 * 513 * 2 = 526338 zero bytes, so the ground is level. An error return here or
  // below leaves a World without a player, which the next End clears away.
  if (!SycoWriteBinaryFile(locRaw, std::vector<unsigned char>(513 * 513 * 2, 0)) || !w.myMap.LoadHeightMap(locRaw.c_str()) ||
      !SycoWriteTextFile(locTypes, ourPlayerDataTypes))
    return "error: the player's world could not be set up\n";
  const std::string locZek =
      SycoMakeZek(myKit.myDir.Path(), "playerprobe", "INCLUDE " + locTypes + "\n" + ourPlayerData);
  w.myPlayerData.reset(locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false));
  if (!w.myPlayerData)
    return "error: the player data could not be compiled\n";

  // The flag records whether the clock was made here; End destroys it only then and leaves an
  // earlier one alive.
  w.myTimerFlag = !KI_Time::GetInstance() && KI_Time::Create();
  KI_Time::ourCurrentTime = 100.0f;
  KI_Time::ourElapsedTime = 0.05f;
  KI_Time::ourRealElapsedTime = 0.05f;
  ZAVP_RecordingWorld::Install();
  SYP_Physics::RegisterConsoleCommands();
  if (!SY3D_Console::Exists())
    SY3D_Console::Create("", "", nullptr);
  SYP_ZavCamera::SetRenderCamera(&w.myRenderCamera);
  SYP_ZavCamera::ourMap = &w.myMap;
  KR_Render::SetScreenAspectRatio(4.0f / 3.0f);
  MapAccess::Set(&w.myMap);
  ZAVP_Root::ourMission = &myKit.myMission;
  ZAVP_Root::ourGame = &myKit.myGame;
  myKit.myGame.SetSinglePlayer(aSinglePlayerFlag);
  if (aDevFlag)
    KC_CommandLine::Create("probe -dev");
  // Resetting first drops hooks left by an earlier user. The two set below report success without
  // building anything.
  SYP_Player::ourHooks = SYP_Player::Hooks{};
  // No GUI drawer here: the HUD controller is left out of the player.
  SYP_Player::ourHooks.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
  SYP_Player::ourHooks.myCreateVisualWorld = [](SYP_Player&) { return true; };

  std::vector<std::string> locLines;
  // The progress hook and the log listener share this list, so their lines stand in the order they
  // happened.
  ourProgressLines = &locLines;
  SYP_Player::ourProgressHook = &locProgress;
  {
    PlayerLines locListener(locLines);
    w.myPlayer.reset(SYP_Player::Create(ZAVP_ClientUnitFixture::LOCAL_SLOT, myKit.myTypes, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, false, &w.myControls, &w.myGame,
                                        w.myPlayerData.get(), nullptr, nullptr, false, !aSinglePlayerFlag, nullptr,
                                        false));
  }
  // The list dies with this call, so the hook and the pointer to it must go first; a later report
  // would write to freed memory.
  SYP_Player::ourProgressHook = nullptr;
  ourProgressLines = nullptr;
  std::string locOut;
  for (const std::string& l : locLines)
    locOut += l + "\n";
  return locOut + (w.myPlayer ? "player ready\n" : "player failed\n");
}

std::string ZAVP_PlayerProbe::End()
{
  if (!myWorld)
    return "";
  // The player goes first, while the data, map, camera and console it was created with still
  // exist.
  myWorld->myPlayer.reset();
  SYP_Player::ourHooks = SYP_Player::Hooks{};
  SY3D_Console::Destroy();
  KP_World::SetBackEnd(nullptr);
  if (ZA3D_SpringManager::GetInstance())
    ZA3D_SpringManager::Destroy();
  SYP_ZavCamera::SetRenderCamera(nullptr);
  SYP_ZavCamera::ourMap = nullptr;
  MapAccess::Set(nullptr);
  ZAVP_Root::ourMission = nullptr;
  // The fixture's own local player and game again.
  ZAVP_Root::ourPlayer = &myKit.myPlayer;
  ZAVP_Root::ourGame = &myKit.myGame;
  KC_CommandLine::Destroy();
  if (myWorld->myTimerFlag)
    KI_Time::Destroy();
  // Comes last because the timer flag is read from the World and the statics cleared above pointed
  // at its camera and map.
  myWorld.reset();
  return "player gone\n";
}

// False leaves the line to the caller: an unknown command, a frame or dump without a player, or a
// frame without exactly three values. A console line without a player is still answered.
bool ZAVP_PlayerProbe::Run(const std::string& aLine, std::string& anOut)
{
  std::istringstream locIn(aLine);
  std::string locCommand, locWhat;
  locIn >> locCommand;
  SYP_Player* locPlayer = myWorld ? myWorld->myPlayer.get() : nullptr;
  if (locCommand == "player")
  {
    locIn >> locWhat;
    if (locWhat == "start")
    {
      bool locSingle = false, locDev = false;
      // The words may come in either order and others are ignored: "player start dev sp" sets both
      // flags.
      for (std::string w; locIn >> w;)
      {
        locSingle = locSingle || w == "sp";
        locDev = locDev || w == "dev";
      }
      anOut = Start(locSingle, locDev);
    }
    else if (locWhat == "end")
      anOut = myWorld ? End() : "no player\n";
    else
      anOut = "error: bad command \"" + aLine + "\"\n";
    return true;
  }
  if (locCommand == "console")
  {
    if (!locPlayer)
    {
      anOut = "no player\n";
      return true;
    }
    std::string locName;
    locIn >> locName;
    std::string locArguments;
    std::getline(locIn, locArguments);
    const size_t locStart = locArguments.find_first_not_of(" \t");
    locArguments = locStart == std::string::npos ? "" : locArguments.substr(locStart);
    KC_String locReply;
    // The marker shows whether the call touched the reply. A failed run that left it there is
    // answered with "no command"; another failure prints its reply and "failed".
    locReply = "\x01";
    const bool locResult = SY3D_Console::RunCommand(locName.c_str(), locArguments.c_str(), &locReply);
    if (!locResult && std::string(locReply.GetString()) == "\x01")
    {
      anOut = "no command " + locName + "\n";
      return true;
    }
    anOut = locReply.GetLength() > 0 ? "> " + std::string(locReply.GetString()) + "\n" : "";
    anOut += locResult ? "ok\n" : "failed\n";
    return true;
  }
  if (locCommand == "frame" && locPlayer)
  {
    int n = 0;
    float locGame = 0.0f, locReal = 0.0f;
    // Four values are a unit's frame from the match.
    std::string locFourth;
    if (!(locIn >> n >> locGame >> locReal) || locIn >> locFourth)
      return false;
    anOut.clear();
    for (int i = 0; i < n; ++i)
    {
      KI_Time::ourElapsedTime = locGame;
      KI_Time::ourRealElapsedTime = locReal;
      // Only game time moves the clock: three frames of 0.05 right after the start take it from
      // 100 to about 100.15.
      KI_Time::ourCurrentTime += locGame;
      const int locCode = locPlayer->Update(true);
      if (locCode != 0)
        anOut += "update " + std::to_string(locCode) + "\n";
    }
    return true;
  }
  if (locCommand == "dump" && locPlayer && locIn >> locWhat && locWhat == "player")
  {
    char locText[256];
    snprintf(locText, sizeof(locText), "player slot %d time scale %.2f extrapolate %d tweaks %d dev %d units %d\n",
             int(locPlayer->GetSlot()), KI_Time::GetTimeScale(), int(locPlayer->IsExtrapolating()),
             int(locPlayer->AreExtrapolationTweaksOn()), int(locPlayer->IsDev()), locPlayer->GetUnits().GetCount());
    anOut = locText;
    return true;
  }
  return false;
}
