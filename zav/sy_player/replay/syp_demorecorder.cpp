/*
 * Keeps a multiplayer recording from its start to its save and finds a free name for each replay
 * file. CreateForPlayer makes the recorder, Start builds the header and opens the event and camera
 * streams, the writers reach those streams through GetStream, and Save appends them to a copy of
 * the header and writes that copy out. The recording itself is left as it was, so writing and
 * saving can go on afterwards. The header source, the replay folder and the player's recorder are
 * static, and mission and game are read from ZAVP_Root.
 */
#include "syp_demorecorder.h"

#include "kc_datetime.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_bintagfile.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "zavp_root.h"

#include <cstdio>
#include <new>

namespace
{
  // The mission's map file; the game options' flags and game name come from
  // the player, which knows the options of its match.
  void DefaultHeader(SYP_DemoRecorder::Header& anOut)
  {
    // Without a mission the header keeps its defaults: an empty map file and a null player, which
    // Start writes as NO_SLOT.
    if (!ZAVP_Root::ourMission)
      return;
    anOut.myMapFile = ZAVP_Root::ourMission->GetMissionFile();
    // The recording client is the local player's slot; a client without a
    // player records as the observer.
    if (const SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer)
      anOut.myRecordingPlayer = ZAVP_Root::ourMission->GetPlayerInfo(locPlayer->GetSlot());
  }

  const char* DefaultReplayFolder()
  {
    return SYCO_Directory::GetReplayDirectory();
  }

  // Highest replay number tried before giving up on a folder.
  const int locMaxReplayNumber = 99999;
}

SYP_DemoRecorder* SYP_DemoRecorder::ourPlayerRecorder = nullptr;
void (*SYP_DemoRecorder::ourHeaderSource)(Header& anOut) = &DefaultHeader;
const char* (*SYP_DemoRecorder::ourReplayFolder)() = &DefaultReplayFolder;

SYP_DemoRecorder::SYP_DemoRecorder(bool anEnabledFlag)
  : myStreams(1, 1, true), myName(nullptr), myReplayFile(nullptr), myStartTime(0.0f), myStartedFlag(false),
    myEnabledFlag(anEnabledFlag)
{
}

SYP_DemoRecorder::~SYP_DemoRecorder()
{
  DeleteStreams();
  delete myReplayFile;
}

void SYP_DemoRecorder::DeleteStreams()
{
  myStreams.DeleteAll();
}

bool SYP_DemoRecorder::CreateForPlayer(SYP_Player&, bool aMultiplayerFlag)
{
  // Deleting null does nothing, so the first call needs no check; a recorder left from before goes
  // away with its unsaved recording.
  delete ourPlayerRecorder;
  ourPlayerRecorder = new (std::nothrow) SYP_DemoRecorder(aMultiplayerFlag);
  return ourPlayerRecorder != nullptr;
}

void SYP_DemoRecorder::DeleteForPlayer(SYP_Player&)
{
  delete ourPlayerRecorder;
  // Cleared so that a second delete or a later CreateForPlayer does not free the same recorder
  // again.
  ourPlayerRecorder = nullptr;
}

bool SYP_DemoRecorder::Start(const char* aBaseName)
{
  // Single player succeeds without opening anything: with no streams each writer returns false,
  // and Save returns true without a file.
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer())
    return true;
  if (myReplayFile)
  {
    KC_ERROR("SYP_DemoRecorder::Start(): recording has started already");
    return false;
  }
  myName = aBaseName;
  char locFileName[260];
  snprintf(locFileName, sizeof(locFileName), "%s.zavdemo", aBaseName ? aBaseName : "");
  myReplayFile = SYCO_BinTagFile::Create(locFileName);
  if (!myReplayFile || !myReplayFile->AddInt("DemoFile", 1))
  {
    KC_ERROR("SYP_DemoRecorder::Start(): could not create the replay '%s'", locFileName);
    return false;
  }

  Header locHeader;
  // With no source set, the header goes out with the defaults of the Header struct.
  if (ourHeaderSource)
    ourHeaderSource(locHeader);
  SYCO_BinTagFile locScratch;
  locScratch.AddInt("DemoHeader", 0);
  locScratch.AddString("MapFile", locHeader.myMapFile);
  locScratch.AddInt("RecordingPlayerSlot", GetPlayerSlot(locHeader.myRecordingPlayer));
  locScratch.AddUInt("myVersion", HEADER_VERSION);
  locScratch.AddInt("myFPMModeFlag", locHeader.myFPMModeFlag ? 1 : 0);
  locScratch.AddInt("myMatchModeFlag", locHeader.myMatchModeFlag ? 1 : 0);
  locScratch.AddInt("myIsTournamentMatchFlag", locHeader.myIsTournamentMatchFlag ? 1 : 0);
  locScratch.AddInt("myIsClanMatchFlag", locHeader.myIsClanMatchFlag ? 1 : 0);
  locScratch.AddLocString("myGameName", locHeader.myGameName);
  myReplayFile->AppendFile(locScratch);

  myStartTime = KI_Time::ourCurrentTime;
  // Events are opened before the camera, and Save appends the streams in this same order.
  for (int locType : {(int)SYP_DemoStream::STREAM_EVENTS, (int)SYP_DemoStream::STREAM_CAMERA})
  {
    SYP_DemoStream* locStream = new (std::nothrow) SYP_DemoStream(locType);
    if (!locStream || !locStream->Open(locFileName, locType) || !myStreams.Add(locStream))
    {
      KC_ERROR("SYP_DemoRecorder::Start(): could not open replay stream %d", locType);
      // A stream that did not get into myStreams has no other owner. After a failed new this is
      // null, which delete accepts.
      delete locStream;
      return false;
    }
  }
  myStartedFlag = true;
  return true;
}

bool SYP_DemoRecorder::MakeFileName(KC_String& anOut)
{
  const char* locFolder = ourReplayFolder ? ourReplayFolder() : nullptr;
  if (!locFolder || !locFolder[0])
  {
    KC_ERROR("SYP_DemoRecorder::MakeFileName(): Unable to find/create directory for replays");
    return false;
  }
  // The folder as given, without the separator it may end in.
  KC_String locBase(locFolder);
  // Strips each trailing slash but keeps a lone one: "replays//" becomes "replays", while "/"
  // stays.
  while (locBase.GetLength() > 1 && locBase.GetString()[locBase.GetLength() - 1] == '/')
    locBase = KC_String(locBase.GetString(), locBase.GetLength() - 1);
  // The lowest free number wins, so gaps are filled: with demo01 and demo03 present the result is
  // demo02. Numbers have at least two digits: 7 gives demo07, 100 gives demo100.
  for (int n = 1; n <= locMaxReplayNumber; ++n)
  {
    KC_String locName;
    locName.Format("%s/demo%.2d.zavdemo", locBase.GetString(), n);
    if (!KF_File::FileExists(locName.GetString()))
    {
      anOut = locName;
      return true;
    }
  }
  KC_ERROR("SYP_DemoRecorder::MakeFileName(): '%s' holds %d replays already", locBase.GetString(),
           locMaxReplayNumber);
  return false;
}

bool SYP_DemoRecorder::Save(const KC_LocChar* aPlayerName, const KC_LocChar* aReplayName)
{
  // A disabled recorder has recorded nothing and writes no file.
  if (!myEnabledFlag || !myReplayFile || myStreams.Count() == 0)
    return true;
  KC_String locFileName;
  if (!MakeFileName(locFileName))
  {
    // The recording stays: the player may free a folder and save again.
    KC_ERROR("SYP_DemoRecorder::Save(): no replay folder; the replay is not saved");
    return false;
  }

  // The replay goes out from a copy, so that recording and saving again go on
  // from the same recording.
  SYCO_BinTagFile locOut;
  if (!locOut.CopyFrom(*myReplayFile))
  {
    KC_ERROR("SYP_DemoRecorder::Save(): no memory for the replay '%s'", locFileName.GetString());
    return false;
  }
  KC_DateTime locNow;
  locNow.SetToNow(true);
  char locStamp[64];
  snprintf(locStamp, sizeof(locStamp), " - %04u-%02u-%02u - %02u:%02u", (unsigned)locNow.myYear,
           (unsigned)locNow.myMonth, (unsigned)locNow.myDay, (unsigned)locNow.myHour, (unsigned)locNow.myMinute);
  KC_Str<KC_LocChar, 0> locSaveName(aPlayerName ? aPlayerName : u"");
  locSaveName += locStamp;
  // locOk chains the steps: after the first failure nothing more is appended and the file is not
  // written.
  bool locOk = locOut.AddLocString("SaveName", locSaveName);
  if (aReplayName && aReplayName[0])
    locOk = locOk && locOut.AddLocString("ReplayName", KC_Str<KC_LocChar, 0>(aReplayName));
  locOk = locOk && locOut.AddFloat("TotalTime", KI_Time::ourCurrentTime - myStartTime);
  locOk = locOk && locOut.AddInt("FileVersion", FILE_VERSION);
  for (int i = 0; locOk && i < myStreams.Count(); ++i)
    locOk = myStreams[i]->GetStreamFile() && locOut.AppendFile(*myStreams[i]->GetStreamFile());
  locOut.SetFileName(locFileName.GetString());
  if (!locOk || !locOut.Save(-1))
  {
    KC_ERROR("SYP_DemoRecorder::Save(): could not write the replay '%s'", locFileName.GetString());
    return false;
  }
  // Set after the write has succeeded, so a failed save keeps the name of the one before.
  myLastReplayName = locFileName;
  return true;
}

bool SYP_DemoRecorder::IsActive() const
{
  return myStartedFlag && myReplayFile && myStreams.Count() > 0;
}

SYP_DemoStream* SYP_DemoRecorder::GetStream(int aStreamType) const
{
  if (!myEnabledFlag)
    return nullptr;
  // A stream that exists but is not active counts as missing.
  for (int i = 0; i < myStreams.Count(); ++i)
    if (myStreams[i]->GetStreamType() == aStreamType && myStreams[i]->IsActive())
      return myStreams[i];
  return nullptr;
}

uint8_t SYP_DemoRecorder::GetPlayerSlot(const SYCO_PlayerInfo* aPlayer)
{
  if (!aPlayer || !ZAVP_Root::ourMission)
    return NO_SLOT;
  const uint8_t locSlot = ZAVP_Root::ourMission->GetSlotForPlayerInfo(aPlayer);
  // A slot outside the mission's range becomes NO_SLOT, so no out-of-range slot gets into the
  // file.
  return locSlot < SYCO_MissionInfo::NUM_SLOTS ? locSlot : (uint8_t)NO_SLOT;
}
