// The player's console commands and variables, the network statistics and
// the start-up script "zavautoexec.txt".
#include "syp_player.h"
#include "syp_playerdeploymentzones.h"
#include "zavp_deploymentzonemanager.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "ki_time.h"
#include "sy3d_console.h"
#include "syco_controlleroptions.h"
#include "syco_igame.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_clientlayer.h"
#include "syp_unitselection.h"
#include "zavo_deploymentzonemanager.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zavp_sceneexport.h"
#include "zavp_visualconfig.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int SYP_Player::ourNetMessageCalls[SYP_Player::NUM_NET_MESSAGES] = {};
int SYP_Player::ourNetMessageBytes[SYP_Player::NUM_NET_MESSAGES] = {};
float SYP_Player::ourLastNetDumpTime = 0.0f;
void (*SYP_Player::ourHideInWorldUIHook)(float aFadeTime) = nullptr;
// The scene exporter does the export; the console entry checks the name.
bool (*SYP_Player::ourStartSceneExportHook)(const char* aFolderName) = &ZAVP_SceneExport::StartForPlayer;
bool (*SYP_Player::ourStepSceneExportHook)(const char* aFolderName) = &ZAVP_SceneExport::StepForPlayer;

namespace
{
  // The answer buffer of a console command holds this much.
  const size_t locAnswerSize = 4096;

  const char* const ourConstructorCommands[] = {"WinGame",           "Admin",           "UnitCount",
                                                "ExportMap",         "netstat_dumpstats", "Destruction.Global",
                                                "debugspecialoutput", "ReloadVisualConfig", "SetColorProfile",
                                                "ReloadDeploymentZones", "ExportScene"};

  const char* const ourAdminCommands[] = {"AdminDisallowSpec",     "AdminAllowSpec",      "AdminDisallowFreeSpec",
                                          "AdminAllowFreeSpec",    "AdminDisallowTeamSpec", "AdminAllowTeamSpec",
                                          "AdminSetMatchMode",     "AdminExitMatchMode",  "AdminLockTeams",
                                          "AdminUnlockTeams",      "AdminKickBanPlayer",  "AdminWhatIsThis"};

  // The answer in the command's buffer.
  void locAnswer(char* aBuffer, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void locAnswer(char* aBuffer, const char* aFormat, ...)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    vsnprintf(aBuffer, locAnswerSize, aFormat, locArgs);
    va_end(locArgs);
  }

  // A float argument: false when the text holds none.
  bool locReadFloat(const char* aText, float& anOut)
  {
    return aText && sscanf(aText, "%f", &anOut) == 1;
  }

  std::string locNarrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? char(*p) : '?';
    return locOut;
  }

  void locTrim(std::string& aText)
  {
    size_t locStart = 0;
    while (locStart < aText.size() && (unsigned char)aText[locStart] <= 32)
      ++locStart;
    size_t locEnd = aText.size();
    while (locEnd > locStart && (unsigned char)aText[locEnd - 1] <= 32)
      --locEnd;
    aText = aText.substr(locStart, locEnd - locStart);
  }

  void locShowScale(char* aBuffer, SYP_Player::Hooks& someHooks)
  {
    locAnswer(aBuffer, "setting time scaler to %.2f", KI_Time::GetTimeScale());
    if (someHooks.myPostScreenMessage)
      someHooks.myPostScreenMessage(aBuffer, 0, 10.0f);
  }
}

// ---- Network statistics ------------------------------------------------------------------------

bool SYP_Player::CountNetMessage(int anId, int aBytes)
{
  if (anId < 0 || anId >= NUM_NET_MESSAGES)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::CountNetMessage", __LINE__)(
        "message id %d outside the statistics", anId);
    return false;
  }
  ourNetMessageCalls[anId] += 1;
  ourNetMessageBytes[anId] += aBytes;
  return true;
}

int SYP_Player::GetNetMessageCalls(int anId)
{
  return anId >= 0 && anId < NUM_NET_MESSAGES ? ourNetMessageCalls[anId] : 0;
}

int SYP_Player::GetNetMessageBytes(int anId)
{
  return anId >= 0 && anId < NUM_NET_MESSAGES ? ourNetMessageBytes[anId] : 0;
}

bool SYP_Player::DumpNetStats(const char* aFileName)
{
  KF_File locFile;
  if (!aFileName || !locFile.Open(aFileName, KF_File::OPEN_WRITE))
    return false;
  char locLine[128];
  snprintf(locLine, sizeof(locLine), "Time since last dump: %.2f", KI_Time::ourCurrentTime - ourLastNetDumpTime);
  bool locOk = locFile.WriteLine(locLine) && locFile.WriteLine("Cmd  Calls   Bytes");
  ourLastNetDumpTime = KI_Time::ourCurrentTime;
  for (int i = 0; i < NUM_DUMPED_NET_MESSAGES; ++i)
  {
    if (ourNetMessageCalls[i] == 0)
      continue;
    snprintf(locLine, sizeof(locLine), "%3d %6d %7d", i, ourNetMessageCalls[i], ourNetMessageBytes[i]);
    locOk = locFile.WriteLine(locLine) && locOk;
  }
  locOk = locFile.Close() && locOk;
  for (int i = 0; i < NUM_DUMPED_NET_MESSAGES; ++i)
    ourNetMessageCalls[i] = ourNetMessageBytes[i] = 0;
  return locOk;
}

// ---- Registration ------------------------------------------------------------------------------

bool SYP_Player::ConsoleCommand(char* aBuffer, void* aUserData)
{
  SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
  if (!locPlayer || !aBuffer || !aUserData)
    return false;
  return locPlayer->RunConsoleCommand(static_cast<const char*>(aUserData), aBuffer);
}

void SYP_Player::RegisterConstructorCommands()
{
  if (!SY3D_Console::Exists())
    return;
  for (const char* locName : ourConstructorCommands)
  {
    SY3D_Console::Remove(locName);
    SY3D_Console::AddCommandWithUserData(locName, &SYP_Player::ConsoleCommand, const_cast<char*>(locName), 0, "");
  }
  myConstructorCommandsFlag = true;
}

void SYP_Player::RemoveConstructorCommands()
{
  if (!SY3D_Console::Exists() || !myConstructorCommandsFlag)
    return;
  for (const char* locName : ourConstructorCommands)
    SY3D_Console::Remove(locName);
  myConstructorCommandsFlag = false;
}

void SYP_Player::SetAdminCommands(bool anAdminFlag)
{
  if (!SY3D_Console::Exists() || anAdminFlag == myAdminCommandsFlag)
    return;
  for (const char* locName : ourAdminCommands)
  {
    SY3D_Console::Remove(locName);
    if (anAdminFlag)
      SY3D_Console::AddCommandWithUserData(locName, &SYP_Player::ConsoleCommand, const_cast<char*>(locName), 0, "");
  }
  myAdminCommandsFlag = anAdminFlag;
}

void SYP_Player::RemoveConsoleCommands()
{
  RemoveConstructorCommands();
  SetAdminCommands(false);
}

void SYP_Player::SetName(const KC_LocChar* aName)
{
  KC_LocChar locName[25] = {};
  for (int i = 0; i < 24 && aName && aName[i]; ++i)
    locName[i] = aName[i];
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SetPlayerName(this, locName);
}

// ---- The start-up script -----------------------------------------------------------------------

namespace
{
  // Every line of one script file on the console; false when it does not
  // open. The "Admin" line carries a password: only its command word goes
  // to the log.
  bool locRunScript(const char* aPath)
  {
    KF_File locFile;
    if (!locFile.Open(aPath, KF_File::OPEN_READ))
      return false;
    const char* locText = reinterpret_cast<const char*>(locFile.GetBuffer());
    const std::string locAll(locText ? locText : "", locText ? locFile.GetSize() : 0);
    size_t locStart = 0;
    int locLineNumber = 0;
    while (locStart < locAll.size())
    {
      size_t locEnd = locAll.find('\n', locStart);
      if (locEnd == std::string::npos)
        locEnd = locAll.size();
      std::string locLine = locAll.substr(locStart, locEnd - locStart);
      locStart = locEnd + 1;
      ++locLineNumber;
      locTrim(locLine);
      if (locLine.empty() || locLine[0] == '/' || locLine[0] == ';')
        continue;
      if (locLine.size() >= KR_Console::BUFFER_SIZE || locLine.find('\0') != std::string::npos)
      {
        KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::RunAutoexec", __LINE__)(
            "%s(%d): line too long or not text, skipped", aPath, locLineNumber);
        continue;
      }
      const size_t locWordEnd = locLine.find_first_of(" \t");
      const std::string locWord = locLine.substr(0, locWordEnd);
      if (locWord == "Admin")
        KC_DEBUG("ExecCommand: %s", locWord.c_str());
      else
        KC_DEBUG("ExecCommand: %s", locLine.c_str());
      SY3D_Console::ExecCommand(locLine.c_str(), false);
    }
    return true;
  }
}

void SYP_Player::RunAutoexec()
{
  if (!SY3D_Console::Exists())
    return;
  locRunScript("zavautoexec.txt");
  KC_String locDocuments;
  if (KC_SystemPaths::GetUserDocumentsPath(locDocuments, "zavautoexec.txt"))
    locRunScript(locDocuments.GetString());
}

// ---- The commands ------------------------------------------------------------------------------

int SYP_Player::FactionOfSide(int aSide) const
{
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  if (!locTeams)
    return 0;
  if (aSide == 1)
    return locTeams->GetFirstTeam();
  if (aSide == 2)
    return locTeams->GetSecondTeam();
  return 0;
}

bool SYP_Player::TeamSpecCommand(const char* aName, int aCommand, char* aBuffer)
{
  const int locTeam = atoi(aBuffer);
  if (locTeam != 1 && locTeam != 2)
  {
    const char* locFirst = ZAVO_Teams::GetFactionName(FactionOfSide(1));
    const char* locSecond = ZAVO_Teams::GetFactionName(FactionOfSide(2));
    locAnswer(aBuffer, "Usage: %s teamNum. teamNum: 1 (%s) or 2 (%s)", aName, locFirst ? locFirst : "",
              locSecond ? locSecond : "");
    SY3D_Console::Printf("%s", aBuffer);
    aBuffer[0] = 0;
    return false;
  }
  SYCO_IGame::AdminParameters locParameters;
  locParameters.myFirst = locTeam;
  return ZAVP_Root::ourGame && ZAVP_Root::ourGame->AdminRequest(this, aCommand, locParameters);
}

bool SYP_Player::KickBanCommand(char* aBuffer)
{
  unsigned locNumber = 0;
  int locBanTime = 0;
  int locConsumed = 0;
  int locRead = sscanf(aBuffer, "%u%n %i%n", &locNumber, &locConsumed, &locBanTime, &locConsumed);
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  const bool locValid = locRead >= 1 && locNumber >= 1 && locNumber <= 16 && locMission &&
                        locMission->GetPlayerInfo(uint8_t(locNumber - 1))->mySecondFlag;
  if (locValid)
  {
    const char* locReason = aBuffer + locConsumed;
    while (*locReason == ' ' || *locReason == '\t')
      ++locReason;
    SYCO_IGame::AdminParameters locParameters;
    locParameters.myFirst = int(locNumber) - 1;
    locParameters.mySecond = locRead >= 2 ? locBanTime : 0;
    locParameters.myText = locReason;
    aBuffer[0] = 0;
    return ZAVP_Root::ourGame && ZAVP_Root::ourGame->AdminRequest(this, 10, locParameters);
  }
  std::string locUsage =
      "Usage: AdminKickBanPlayer playerId banTime[optional] reason[optional].\nplayerId: 1-16, pick from list "
      "below\ntime: -1: perm ban, 0: kick only, >0: ban time in minutes\n--------------------------------\n";
  for (int i = 0; i < MAX_PLAYERS && locMission; ++i)
  {
    const SYCO_PlayerInfo* locInfo = locMission->GetPlayerInfo(uint8_t(i));
    if (locInfo && locInfo->mySecondFlag)
      locUsage += std::to_string(i + 1) + ". " + locNarrow(locInfo->myName.GetString()) + "\n";
  }
  SY3D_Console::Printf("%s", locUsage.c_str());
  aBuffer[0] = 0;
  return false;
}

bool SYP_Player::SpecCommand(char* aBuffer)
{
  const int locTeam = atoi(aBuffer);
  SYCO_IGame* locGame = ZAVP_Root::ourGame;
  if (locTeam != 0 && locTeam != 1 && locTeam != 2)
  {
    // Only the two sides of the match have a line of sight to watch.
    locAnswer(aBuffer, "Usage: spec teamNum (1 or 2), ALL or NONE");
    return false;
  }
  if (locTeam != 0)
  {
    SY3D_Console::Printf("Spectator Joining Team %d", locTeam);
    if (ourHideInWorldUIHook)
      ourHideInWorldUIHook(0.2f);
    if (locGame)
      locGame->SetSpectatorLos(this, FactionOfSide(locTeam));
  }
  else
  {
    if (strstr(aBuffer, "ALL"))
    {
      SY3D_Console::Printf("Spectating LOS set to ALL");
      if (ourHideInWorldUIHook)
        ourHideInWorldUIHook(0.2f);
      if (locGame)
        locGame->SetSpectatorLos(this, 0);
    }
    if (strstr(aBuffer, "NONE"))
    {
      SY3D_Console::Printf("Spectator LOS set to NONE");
      if (ourHideInWorldUIHook)
        ourHideInWorldUIHook(0.2f);
      if (locGame)
        locGame->SetSpectatorLos(this, -1);
    }
  }
  aBuffer[0] = 0;
  return true;
}

bool SYP_Player::JoinCommand(char* aBuffer)
{
  const int locTeam = atoi(aBuffer);
  aBuffer[0] = 0;
  // Only the two sides of the match can be joined.
  if (locTeam != 1 && locTeam != 2)
  {
    locAnswer(aBuffer, "Usage: join teamNum (1 or 2)");
    return false;
  }
  SY3D_Console::Printf("Player Joining Team %d", locTeam);
  if (ourHideInWorldUIHook)
    ourHideInWorldUIHook(0.2f);
  if (SYCO_IGame* locGame = ZAVP_Root::ourGame)
  {
    locGame->JoinTeam(this, FactionOfSide(locTeam), 0, true);
    const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
    locGame->SetRole(this, locInfo ? locInfo->GetRole() : 0, 0);
  }
  return true;
}

bool SYP_Player::RunCreateUnitAt(const KC_Vector3f& aPoint, uint32_t aTypeId)
{
  const SYCO_UnitType* locType = myUnitTypes ? myUnitTypes->GetUnitTypeByHash(aTypeId) : nullptr;
  return locType && ZAVP_Root::ourGame && ZAVP_Root::ourGame->CreateUnit(this, locType, aPoint, 0);
}

bool SYP_Player::CreateUnitCommand(char* aBuffer)
{
  float x = 0.0f, y = 0.0f, z = 0.0f;
  unsigned locType = 0;
  const bool locRead = sscanf(aBuffer, "%f %f %f %u", &x, &y, &z, &locType) == 4;
  const bool locOk = locRead && RunCreateUnitAt(KC_Vector3f(x, y, z), locType);
  locAnswer(aBuffer, locOk ? "create unit ok" : "create unit failed");
  return locOk;
}

bool SYP_Player::CreateUnitAtMouseCommand(char* aBuffer)
{
  char locName[256] = {};
  KC_Vector3f locPoint;
  const SYCO_UnitType* locType = nullptr;
  if (sscanf(aBuffer, "%255s", locName) == 1 && myUnitTypes)
    locType = myUnitTypes->GetUnitType(locName);
  const bool locOk = locType && GetMouseWorldPoint(locPoint) && ZAVP_Root::ourGame &&
                     ZAVP_Root::ourGame->CreateUnit(this, locType, locPoint, 0);
  locAnswer(aBuffer, locOk ? "create unit ok" : "create unit failed");
  return locOk;
}

bool SYP_Player::ExportSceneCommand(char* aBuffer)
{
  if (mySceneExportFolder.GetLength() > 0)
  {
    locAnswer(aBuffer, "Error: already exporting");
    return false;
  }
  std::string locFolder = aBuffer;
  locTrim(locFolder);
  // One folder name: the export goes into the export folder and nowhere
  // else.
  const bool locValid = !locFolder.empty() && locFolder.find_first_of("/\\:") == std::string::npos &&
                        locFolder.find("..") == std::string::npos;
  if (!locValid)
  {
    locAnswer(aBuffer, "Usage: ExportScene <target_directory_name>");
    return false;
  }
  if (ourStartSceneExportHook && !ourStartSceneExportHook(locFolder.c_str()))
  {
    locAnswer(aBuffer, "Error: cannot export to %s", locFolder.c_str());
    return false;
  }
  SY3D_Console::Printf("Exporting scene to %s", locFolder.c_str());
  mySceneExportFolder = locFolder.c_str();
  aBuffer[0] = 0;
  return true;
}

void SYP_Player::StepSceneExport()
{
  if (mySceneExportFolder.GetLength() == 0)
    return;
  if (!ourStepSceneExportHook || ourStepSceneExportHook(mySceneExportFolder.GetString()))
    EndSceneExport();
}

bool SYP_Player::RunConsoleCommand(const char* aName, char* aBuffer)
{
  SYCO_IGame* locGame = ZAVP_Root::ourGame;
  const std::string locName = aName;
  float locValue = 0.0f;

  // ---- Time and network ----
  if (locName == "Time.Scale")
  {
    if (locReadFloat(aBuffer, locValue))
    {
      KI_Time::SetTimeScale(locValue < 0.0f ? 0.0f : locValue);
      locAnswer(aBuffer, "setting time scaler to %.2f.", KI_Time::GetTimeScale());
    }
    else
      locAnswer(aBuffer, "time scale: %.2f", KI_Time::GetTimeScale());
    return true;
  }
  if (locName == "Time.ScaleIncr" || locName == "Time.ScaleDecr")
  {
    if (!locReadFloat(aBuffer, locValue))
      locValue = 1.0f;
    if (locValue < 0.0f)
      locValue = 0.0f;
    float locScale = KI_Time::GetTimeScale() + (locName == "Time.ScaleIncr" ? locValue : -locValue);
    KI_Time::SetTimeScale(locScale < 0.0f ? 0.0f : locScale);
    locShowScale(aBuffer, ourHooks);
    return true;
  }
  if (locName == "Time.ScaleRestore")
  {
    KI_Time::SetTimeScale(1.0f);
    locAnswer(aBuffer, "setting time scaler to 1.00");
    PostScreenText(aBuffer, 0, 10.0f);
    return true;
  }
  if (locName == "Time.FixedStep")
  {
    if (locReadFloat(aBuffer, locValue))
    {
      KI_Time::SetMaxFrameRate(locValue);
      KI_Time::SetMinFrameRate(locValue);
      locAnswer(aBuffer, "setting time step to %.2f Hz.", locValue);
    }
    else if (KI_Time::GetFixedStep() <= 0.0f)
      locAnswer(aBuffer, "fixed time step: off");
    else
      locAnswer(aBuffer, "time step: %.2f Hz", 1.0f / KI_Time::GetFixedStep());
    return true;
  }
  if (locName == "Network.Extrapolate")
  {
    myExtrapolateFlag = !myExtrapolateFlag;
    locAnswer(aBuffer, myExtrapolateFlag ? "Extrapolation Enabled" : "Extrapolation Disabled");
    return true;
  }
  if (locName == "Network.EnableExtrapolationTweaks")
  {
    myExtrapolationTweaksFlag = !myExtrapolationTweaksFlag;
    locAnswer(aBuffer, myExtrapolationTweaksFlag ? "EnableExtrapolationTweaks Enabled"
                                                 : "EnableExtrapolationTweaks Disabled");
    return true;
  }

  // ---- Lobby and votes ----
  if (locName == "spec")
    return SpecCommand(aBuffer);
  if (locName == "join")
    return JoinCommand(aBuffer);
  if (locName == "VoteChangeMap" || locName == "VoteLockChatFromSpec" || locName == "VoteTimeLimit")
  {
    SYCO_IGame::AdminParameters locParameters;
    locParameters.myFirst = atoi(aBuffer);
    const int locCommand = locName == "VoteChangeMap" ? 12 : (locName == "VoteLockChatFromSpec" ? 13 : 15);
    aBuffer[0] = 0;
    return locGame && locGame->AdminRequest(this, locCommand, locParameters);
  }
  if (locName == "Vote_Lock_Teams" || locName == "Vote_Unlock_Teams")
  {
    aBuffer[0] = 0;
    return locGame && locGame->AdminRequest(this, locName == "Vote_Lock_Teams" ? 8 : 9, {});
  }
  if (locName == "Vote_Invite_Player_To_Team")
  {
    SYCO_IGame::AdminParameters locParameters;
    sscanf(aBuffer, "%d %d", &locParameters.myFirst, &locParameters.mySecond);
    aBuffer[0] = 0;
    return locGame && locGame->AdminRequest(this, 16, locParameters);
  }
  if (locName == "Ready")
  {
    aBuffer[0] = 0;
    return locGame && locGame->SetReady(this);
  }
  if (locName == "vote")
  {
    // Upper case only: "yes" is not a vote.
    if (locGame && strstr(aBuffer, "YES"))
      locGame->Vote(this, true);
    else if (locGame && strstr(aBuffer, "NO"))
      locGame->Vote(this, false);
    aBuffer[0] = 0;
    return true;
  }

  // ---- Debug and cheats ----
  if (locName == "CreateUnit")
    return CreateUnitCommand(aBuffer);
  if (locName == "CreateUnitAtMouse")
    return CreateUnitAtMouseCommand(aBuffer);
  if (locName == "AddTA" || locName == "AddTAAll")
  {
    const int locPoints = atoi(aBuffer);
    aBuffer[0] = 0;
    if (locGame && locName == "AddTA")
      locGame->GiveTacticalAidPoints(this, locPoints);
    else if (locGame)
      locGame->GiveTacticalAidPointsToAll(locPoints);
    return true;
  }
  if (locName == "KillSelectedUnits" || locName == "RemoveSelectedUnits")
  {
    aBuffer[0] = 0;
    if (myUnitSelection && locName == "KillSelectedUnits")
      myUnitSelection->KillSelectedUnits();
    else if (myUnitSelection)
      myUnitSelection->RemoveSelectedUnits();
    return true;
  }
  if (locName == "QuickRecharge")
  {
    aBuffer[0] = 0;
    KC_CommandLine::AddOption("quickrecharge", "");
    return true;
  }
  if (locName == "FakeActionPress")
  {
    FakeActionPress(aBuffer);
    aBuffer[0] = 0;
    return true;
  }

  // ---- The constructor's commands ----
  if (locName == "WinGame")
  {
    aBuffer[0] = 0;
    if (locGame)
      locGame->WinGame();
    return true;
  }
  if (locName == "Admin")
  {
    KC_LocChar locPassword[256] = {};
    for (int i = 0; i < 255 && aBuffer[i]; ++i)
      locPassword[i] = (unsigned char)aBuffer[i];
    aBuffer[0] = 0;
    if (locGame)
      locGame->AdminLogin(this, locPassword);
    return true;
  }
  if (locName == "UnitCount")
  {
    locAnswer(aBuffer, "UnitCount: %d", myUnits.GetCount());
    return true;
  }
  if (locName == "netstat_dumpstats")
  {
    aBuffer[0] = 0;
    return DumpNetStats("netstats.txt");
  }
  if (locName == "debugspecialoutput")
  {
    aBuffer[0] = 0;
    if (locGame)
      locGame->SpecialDebugOutput();
    return true;
  }
  if (locName == "ReloadVisualConfig")
  {
    aBuffer[0] = 0;
    return SYP_ClientLayer::GetVisualConfig().Reload();
  }
  if (locName == "SetColorProfile")
  {
    std::string locProfile = aBuffer;
    locTrim(locProfile);
    aBuffer[0] = 0;
    // A profile is a name in the data set, never a path.
    if (locProfile.find_first_of("/\\:") != std::string::npos || locProfile.find("..") != std::string::npos)
    {
      locAnswer(aBuffer, "Usage: SetColorProfile <profile name>");
      return false;
    }
    ZAVP_VisualConfig& locConfig = SYP_ClientLayer::GetVisualConfig();
    locConfig.SetOverrideFile(locProfile.c_str());
    return locConfig.Reload();
  }
  if (locName == "ExportScene")
    return ExportSceneCommand(aBuffer);

  // ---- Admin ----
  if (locName == "AdminKickBanPlayer")
    return KickBanCommand(aBuffer);
  if (locName == "AdminDisallowTeamSpec")
    return TeamSpecCommand("AdminDisallowTeamSpec", 4, aBuffer);
  if (locName == "AdminAllowTeamSpec")
    return TeamSpecCommand("AdminAllowTeamSpec", 5, aBuffer);
  if (locName == "AdminWhatIsThis")
  {
    SY3D_Console::Printf("So long, and thanks for all the matches.\nThe developers.");
    aBuffer[0] = 0;
    return true;
  }
  const int locAdminIds[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {6, 6}, {7, 7}, {8, 8}, {9, 9}};
  const char* const locAdminNames[] = {"AdminDisallowSpec",  "AdminAllowSpec",     "AdminDisallowFreeSpec",
                                       "AdminAllowFreeSpec", "AdminSetMatchMode",  "AdminExitMatchMode",
                                       "AdminLockTeams",     "AdminUnlockTeams"};
  for (int i = 0; i < 8; ++i)
    if (locName == locAdminNames[i])
    {
      aBuffer[0] = 0;
      return locGame && locGame->AdminRequest(this, locAdminIds[i][0], {});
    }

  if (locName == "ExportMap")
  {
    aBuffer[0] = 0;
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap || !locMap->DebugWriteHeightMap("client.tga", true))
    {
      locAnswer(aBuffer, "ExportMap: failed to write client.tga");
      return false;
    }
    return true;
  }
  if (locName == "Destruction.Global")
  {
    locAnswer(aBuffer, "global destruction: %f", GetGlobalDestruction());
    return true;
  }
  if (locName == "ReloadDeploymentZones")
  {
    aBuffer[0] = 0;
    const int locTeamIndex = GetPlayerInfo() ? TeamIndex(GetPlayerInfo()->GetTeam()) : -1;
    // The player's own zones read their images again; else the hook rebuilds them.
    ZAVP_DeploymentZoneManager* locZones = SYP_PlayerDeploymentZones::Get();
    if (!ZAVO_DeploymentZoneManager::Exists() ||
        (locZones ? !locZones->ReloadZones()
                  : !ourMatchHooks.myRebuildDeploymentZones || !ourMatchHooks.myRebuildDeploymentZones(locTeamIndex)))
    {
      locAnswer(aBuffer, "ReloadDeploymentZones: no deployment zones to reload");
      return false;
    }
    return true;
  }

  locAnswer(aBuffer, "%s: unknown command", aName);
  return false;
}

bool SYP_Player::FakeActionPress(const char* anActionName)
{
  if (!myControllerOptions || !anActionName)
    return false;
  // The bindings keep their action names in upper case.
  std::string locName = anActionName;
  locTrim(locName);
  for (char& c : locName)
    c = (char)toupper((unsigned char)c);
  SYCO_ControllerOptions::NameMapping* locMapping = myControllerOptions->FindNameMapping(locName.c_str());
  if (!locMapping)
    return false;
  myControllerOptions->TriggerAction(locMapping->myActionId);
  return true;
}
