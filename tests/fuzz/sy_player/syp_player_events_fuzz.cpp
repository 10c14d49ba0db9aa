// The client player's match events from a hostile host: each input is a
// local slot byte, then a sequence of events, each one byte that picks the
// event and the bytes of its arguments (slots, ids, counts, flags, floats,
// texts, paths). The player is made over a mission of its own with every
// hook of the layers above it answering; nothing may crash, leak or read
// outside what it was given.
#include "kc_debug.h"
#include "ki_time.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syp_clientlayer.h"
#include "syp_player.h"
#include "zavp_root.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // The input read front to back; past its end every value is 0.
  struct Reader
  {
    // Borrowed from the fuzzer and never copied, so a Reader must not outlive the call that was
    // given the buffer.
    const uint8_t* myData;
    size_t mySize;
    // Stays at or below mySize, since Byte() is the only method that moves it and it stops at the
    // end.
    size_t myAt = 0;

    bool Done() const { return myAt >= mySize; }
    // Every other read goes through here, so this is the one bounds check on the input. Past the
    // end the position stays put, which keeps Done() true.
    uint8_t Byte() { return myAt < mySize ? myData[myAt++] : 0; }
    // The first byte is the most significant: 00 00 01 02 gives 258. If the input ends midway the
    // low bytes are 0, so a lone last byte 01 gives 16777216. The shifts are done unsigned so that
    // a high top byte is no signed overflow.
    int Int()
    {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i)
        v = (v << 8) | Byte();
      return (int)v;
    }
    // Small values more often than not: slots and counts near the edges.
    int Small() { return (int)(int8_t)Byte(); }
    // Takes the four bytes as the float's bit pattern, not as a number to convert: 3F 80 00 00
    // gives 1.0. Infinities, NaNs and denormals therefore come up as well, and the player has to
    // cope with them.
    float Float()
    {
      const int v = Int();
      float f;
      memcpy(&f, &v, sizeof(f));
      return f;
    }
    KC_Vector3f Vector() { return KC_Vector3f(Float(), Float(), Float()); }
    // A length byte modulo 48, then that many characters: a length byte of 50 asks for 2. Zero
    // bytes are kept, so a receiver of c_str() may see a shorter text than size() tells.
    std::string Text()
    {
      const size_t locLength = Byte() % 48;
      std::string locText;
      // Without the Done() test a text cut off by the end of the input would be filled up with
      // zero characters.
      for (size_t i = 0; i < locLength && !Done(); ++i)
        locText += (char)Byte();
      return locText;
    }
    // Widens a Text() and moves every third character, starting with the first, up by 0x400: "AB"
    // becomes 0x441, 0x42. No value exceeds 0x4FF, so the copies into 16-bit strings in Event lose
    // nothing.
    std::wstring Wide()
    {
      const std::string locText = Text();
      std::wstring locWide;
      for (size_t i = 0; i < locText.size(); ++i)
        locWide += (wchar_t)((unsigned char)locText[i] | (i % 3 == 0 ? 0x400 : 0));
      return locWide;
    }
  };

  // Volatile, so the compiler can't drop the string walks whose results end up here.
  volatile size_t locSink = 0;
  // Reads a text up to its terminator, so that a dangling or unterminated pointer handed to a hook
  // is really read and a memory checker can see it. Null is allowed and counts as 0.
  void Touch(const char* aText)
  {
    locSink = locSink + (aText ? strlen(aText) : 0);
  }

  // The hook tables are static members of SYP_Player, so one call serves every player made later.
  // The answers are fixed or depend only on the arguments, which keeps an input's outcome
  // repeatable, and several vary with an index or hash to reach both the accepting and the
  // refusing paths.
  void InstallHooks()
  {
    SYP_Player::Hooks& h = SYP_Player::ourHooks;
    // No GUI drawer here: the HUD controller is left out of the player.
    h.myCreateUIHandler = [](SYP_Player&, const Zek*) { return true; };
    h.myPostScreenMessage = [](const char* aText, int, float) { Touch(aText); };
    h.myPostCommonMessage = [](const char* aText, int) { Touch(aText); };
    h.myRecordEvent = [](SYP_Player&, const char* anEvent) { Touch(anEvent); };
    SYP_Player::MatchHooks& m = SYP_Player::ourMatchHooks;
    m.myRequest = [](int, int, float) {};
    m.myAddChatLine = Touch;
    m.myMakeVote = [](uint8_t, int, float, int, unsigned, const char* aText) {
      Touch(aText);
      return true;
    };
    m.myEndVote = [](int, float, int, unsigned, const char* aText, bool) {
      Touch(aText);
      return true;
    };
    m.myCountVote = [](uint8_t, bool) { return true; };
    m.myShowSystemPopup = [](const char* aText, int) { Touch(aText); };
    m.myPostClientMessage = [](const char* aText, bool) { Touch(aText); };
    m.myHideMessageBox = [](float) {};
    m.myPurgeMessageBoxQueue = [] {};
    m.myRunScriptCommand = [](const char* aCommand, char* anOutput, int aSize) {
      Touch(aCommand);
      // Event may ask for an output size of 0, in which case not even the terminator may be
      // written.
      if (anOutput && aSize > 0)
        anOutput[0] = '\0';
      return true;
    };
    m.mySetAdminCommands = [](bool) {};
    m.mySetCoreSystemState = [](int, int) { return true; };
    m.mySetWidgetStatus = [](const char* aName, int) {
      Touch(aName);
      return true;
    };
    m.myGameEndScore = [](const SYCO_GameEndScore&) {};
    // Only index 1 is refused.
    m.myRebuildDeploymentZones = [](int anIndex) { return anIndex != 1; };
    m.myDeploymentZone = [](int, const char* aName, int) {
      Touch(aName);
      return true;
    };
    m.myPlaceDropZoneMarker = [](uint8_t, const char* aModel) { Touch(aModel); };
    m.myRemoveDropZoneMarker = [](uint8_t) {};
    m.myRemoveIncomingDrops = [](uint8_t) {};
    m.myAddDropEffect = [](const SYP_Player::DropEffect& anEffect) {
      Touch(anEffect.myModel);
      Touch(anEffect.mySound);
      Touch(anEffect.mySpline);
    };
    m.myPlayVoice = [](int) {};
    m.myFriendlyFireWarning = [] {};
    // Odd indices hand the caller's own pointer back, even ones give null, so both a found and an
    // absent text are met.
    m.mySupportWeaponText = [](int anIndex, const char* aMember) { return anIndex % 2 ? aMember : nullptr; };
    // The name holds conversion specifiers, so it must only ever be printed as an argument. Used
    // as a format itself, it would make the formatter fetch arguments that were not passed. Even
    // roles have no name at all.
    m.myRoleName = [](int aRole) { return aRole % 2 ? "role %s %n" : nullptr; };
    m.myRoleMarkerModel = [](int aRole) { return aRole % 3 ? "marker" : ""; };
    // Ids starting with 'k' are known; any other id, null included, gives an empty text and never
    // null.
    m.myLocalisedText = [](const char* anId) { return anId && *anId == 'k' ? "known %d" : ""; };
    m.myGameModeData = [](int, int, float, bool) { return true; };
    m.myGameModeStart = [](bool) { return true; };
    m.myGameModeRounds = [](const float*, int, const float*, int) {};
    m.myRequestStartingUnits = [](SYP_Player&) { return true; };
    m.myFadedStart = [] { return true; };
    m.mySetObjective = [](uint32_t aHash, int, bool, int, const KC_Vector3f&, int, bool) { return aHash % 2 == 0; };
    m.myUpdateObjective = [](uint32_t aHash, uint32_t, int, bool, int, const KC_Vector3f&, bool) {
      return aHash % 2 == 0;
    };
    // The hash itself serves as the marker's id: 4 gives 4, while 6, a multiple of 3, gives -1.
    // Hashes with the top bit set can come out as other negative ids.
    m.myAddSubObjectiveMarker = [](uint32_t aHash, int, const KC_Vector3f&) { return aHash % 3 ? (int)aHash : -1; };
    m.myRemoveSubObjectiveMarker = [](uint32_t aHash, int, bool) { return aHash % 2 == 0; };
    // Answers true with the same event on each call, so a caller that drained events until false
    // would never finish.
    m.myTakeObjectiveEvent = [](SYP_Player::ObjectiveEvent& anOut) {
      anOut.myChange = 3;
      anOut.myName = "objective";
      return true;
    };
    m.myRefreshObjectiveBrowser = [] {};
    m.myGameEventsObjectiveSet = [](uint32_t) { return true; };
    m.myReplaceGameEvent = [](uint32_t, uint32_t) {};
    m.myShowTimer = [](int, const char* aText, float) {
      Touch(aText);
      return true;
    };
    m.myAddScriptEvent = [](const char* aName, int) {
      Touch(aName);
      return true;
    };
    m.myAddRequest = [](int, int, float, float, int) { return true; };
    m.myAcceptRequest = [](int, int) { return true; };
    m.myPauseMode = [] { return 0; };
    m.myFreezeWorld = [](bool) {};
    m.myDelayTacticalAids = [](float) {};
  }

  // What the players need around them for the whole run. The global mission pointer is aimed into
  // this object, so it has to outlive every player.
  struct World
  {
    World()
    {
      if (!KC_Debug::IsInited())
        KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr);
      SYP_ClientLayer::StartUp();
      ZAVP_Root::ourMission = &myMission;
      InstallHooks();
    }
    // Must stay declared before myMission, which is given its address: members are built in this
    // order and destroyed in reverse.
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission{&myStats};
  };

  // Plays one event: a slot byte, a selector byte, then the arguments. The slot is read even for
  // events that don't use it. Bytes 02 09 01 mean slot 2, case 9, flag set. Renumbering cases or
  // changing what one reads gives saved inputs another meaning.
  void Event(SYP_Player& aPlayer, Reader& r)
  {
    SYCO_IPlayer& locInterface = aPlayer;
    // The byte comes through the signed value unchanged, FF becoming -1 and then 255, so slots
    // beyond the players' range are tried too.
    const uint8_t locSlot = (uint8_t)r.Small();
    // Cases 0 to 38 are listed and the default takes 39, so the modulus has to grow with any new
    // case.
    switch (r.Byte() % 40)
    {
    case 0:
      aPlayer.PlayerJoinedTeam(locSlot, r.Small(), r.Small());
      break;
    case 1:
      aPlayer.SpectatorJoinedTeam(locSlot, r.Small(), r.Small());
      break;
    case 2:
      aPlayer.PlayerConnected(locSlot);
      break;
    case 3:
    {
      // Held in a variable because the same text opens and ends the vote. The ballot is then cast
      // after the vote has ended.
      const std::string t = r.Text();
      aPlayer.MakeVote(locSlot, r.Small(), r.Float(), r.Int(), (unsigned)r.Int(), t.c_str());
      aPlayer.VoteEnded(r.Small(), r.Float(), r.Int(), (unsigned)r.Int(), t.c_str(), r.Byte() & 1);
      aPlayer.Vote(locSlot, r.Byte() & 1);
      break;
    }
    case 4:
      // The temporary text lives until the end of this statement only, so the player must copy it
      // if it wants to keep it.
      aPlayer.PlayerError(r.Text().c_str());
      break;
    case 5:
    {
      const std::wstring w = r.Wide();
      std::u16string locName(w.begin(), w.end());
      // A braced list is evaluated left to right, so the input's bytes fill the fields in this
      // order. The name is only borrowed from locName.
      const SYP_Player::EnteringPlayer e{r.Small(), locName.c_str(), r.Byte(), r.Byte(), r.Small(), r.Byte()};
      aPlayer.PlayerEntersGame(locSlot, e);
      break;
    }
    case 6:
      aPlayer.PlayerLeavesGame(locSlot, r.Float());
      break;
    case 7:
    {
      const std::wstring w = r.Wide();
      SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
      aPlayer.PlayerReceiveChat(locMission->GetPlayerInfo(locSlot), w.c_str(), r.Byte() & 1);
      aPlayer.PlayerReceiveChatPrivate(locSlot, w.c_str());
      break;
    }
    case 8:
      aPlayer.PlayerSetRole(r.Small(), r.Small());
      break;
    case 9:
      aPlayer.SetTeamLeadSlot(locSlot, r.Byte() & 1);
      locInterface.Unnamed62(r.Int(), r.Small());
      break;
    case 10:
      aPlayer.AllowJoinTeamScreenWithStayOnTeam(r.Byte() & 1);
      aPlayer.SetShowTeamScreenOnce(r.Byte() & 1);
      break;
    case 11:
      aPlayer.SendTATaunt(locSlot, (uint8_t)r.Small(), r.Small(), r.Small());
      break;
    case 12:
    {
      const std::wstring w = r.Wide();
      // The remainder of a signed value keeps its sign, so the first argument runs from -39 to 39.
      aPlayer.ShowSystemMessage(r.Int() % 40, r.Int(), r.Byte() & 1, w.c_str());
      break;
    }
    case 13:
      aPlayer.ShowMessageBox((uint32_t)r.Int(), r.Int(), r.Int(), r.Vector(), r.Byte() & 1);
      aPlayer.HideMessageBox(r.Float());
      aPlayer.PurgeMessageBoxQueue();
      break;
    case 14:
      aPlayer.ShowPlayerGiveTANotification(locSlot, (uint8_t)r.Small(), r.Int());
      break;
    case 15:
    {
      char locOutput[16];
      // The size passed is 0 to 15, always less than the buffer holds.
      aPlayer.RunScriptCommand(r.Text().c_str(), locOutput, (int)(r.Byte() % sizeof(locOutput)));
      break;
    }
    case 16:
      locInterface.ShutdownImminentWarning(r.Int());
      aPlayer.HostShuttingDown();
      break;
    case 17:
      locInterface.SetCoreSystemState(r.Small(), r.Small());
      aPlayer.RefreshRoleGuis();
      break;
    case 18:
    {
      const std::wstring w = r.Wide();
      std::u16string locName(w.begin(), w.end());
      aPlayer.SetPlayerLANName(locSlot, locName.c_str());
      break;
    }
    case 19:
      aPlayer.PropagatePCC((uint32_t)r.Int(), (uint32_t)r.Int(), r.Byte(), r.Text().c_str());
      locInterface.BotModeChanged(r.Int());
      break;
    case 20:
      aPlayer.SetServerAdmin(locSlot, r.Byte() & 1);
      locInterface.Unnamed254(r.Int(), r.Small());
      break;
    case 21:
    {
      // Filled for all MAX_PLAYERS entries, since the call takes no count. When the input runs out
      // the remaining entries are id 0, team 0.
      SYP_Player::PresetTeam locTeams[SYP_Player::MAX_PLAYERS];
      for (SYP_Player::PresetTeam& t : locTeams)
        t = SYP_Player::PresetTeam{(uint32_t)r.Int(), r.Small()};
      aPlayer.SetPresetTeamInfo(locTeams);
      break;
    }
    case 22:
      aPlayer.SendMatchReadyCheck();
      aPlayer.MatchStarting(r.Float());
      aPlayer.RequestStartingUnits();
      break;
    case 23:
    {
      // Both lists share this array, and each count is 0 to 4, so the modulus 5 is tied to the
      // array's four elements.
      float locRounds[4] = {r.Float(), r.Float(), r.Float(), r.Float()};
      aPlayer.SetRoundInfo(locRounds, r.Byte() % 5, locRounds, r.Byte() % 5);
      aPlayer.SpawnerSetPayload(r.Small());
      aPlayer.SpawnerCantSetPayload(r.Small());
      break;
    }
    case 24:
      // Random text would hardly ever spell a real widget name, so half of the flag bytes choose
      // one outright.
      aPlayer.SetWidgetStatus(r.Byte() & 1 ? "DominationBar" : r.Text().c_str(), r.Small());
      aPlayer.UpdateBalanceFactor(r.Float());
      aPlayer.UpdateTickSpeed(r.Int());
      break;
    case 25:
      aPlayer.TeamWins(r.Small(), r.Small());
      aPlayer.SetScore(locSlot, r.Int());
      break;
    case 26:
    {
      SYCO_GameEndScore locScore{};
      locScore.myPosition = r.Small();
      locScore.myTotal = r.Int();
      aPlayer.SetScoreAtGameEnd(locScore);
      aPlayer.SpawnerAvailable(r.Byte() & 1);
      break;
    }
    case 27:
    {
      // From 0 to 39 entries. With none, data() may be null and goes along with a count of 0.
      std::vector<uint32_t> locPayload(r.Byte() % 40);
      for (uint32_t& p : locPayload)
        p = (uint32_t)r.Int();
      const int locCargo[3] = {r.Small(), r.Small(), r.Small()};
      // Four names for counts of 0 to 4; a longer count would read past the array.
      const char* const locModels[] = {"a", "b", "c", "d"};
      aPlayer.SetDropShipData(locCargo, locModels, r.Byte() % 5, locModels, r.Byte() % 5, "spline", "sound",
                              r.Float(), r.Float());
      aPlayer.SpawnerDeployed(locSlot, r.Small(), r.Vector(), locPayload.data(), (int)locPayload.size(), r.Float(),
                              r.Byte() & 1);
      // The interface's call of this name takes other arguments than the player's above, hence the
      // reference to the base.
      locInterface.SpawnerDeployed(r.Small(), r.Small(), r.Int(), r.Vector(), r.Float(), r.Small());
      break;
    }
    case 28:
      aPlayer.SpawnerSetPosition(locSlot, r.Vector());
      aPlayer.RemoveAllSpawners();
      aPlayer.SpawnerSpawning();
      break;
    case 29:
    {
      std::vector<int> locIds(r.Byte() % 20);
      for (int& i : locIds)
        i = r.Int();
      aPlayer.SpawnerSpawningDone(locIds.data(), (int)locIds.size());
      break;
    }
    case 30:
      aPlayer.SetGameModeData_Int(r.Small(), r.Small());
      aPlayer.SetGameModeData_Float(r.Small(), r.Float());
      aPlayer.StartGameLogic();
      aPlayer.StartGameTime();
      break;
    case 31:
    {
      // One name for all four calls, so that the zone removed is the one just added.
      const std::string z = r.Text();
      aPlayer.AddDeploymentZone(z.c_str());
      aPlayer.AddDeploymentZoneToTeam(z.c_str(), r.Small());
      aPlayer.RemoveDeploymentZoneFromTeam(z.c_str(), r.Small());
      aPlayer.RemoveDeploymentZone(z.c_str());
      break;
    }
    case 32:
      aPlayer.SetPauseState(r.Byte() & 1);
      // Whatever flag the input gave, the pause is lifted again, for the player and for the global
      // clock, so that later events run unpaused.
      aPlayer.SetPaused(false);
      KI_Time::SetPaused(false);
      // Unlike Touch, strlen accepts no null, so this call has to return a text.
      locSink = locSink + strlen(locInterface.Unnamed186());
      break;
    case 33:
      aPlayer.AddMiniMapIcon(r.Text().c_str(), r.Vector(), r.Float(), r.Float(), r.Float(), r.Float(), r.Int());
      break;
    case 34:
      aPlayer.CameraSetPositionAndTarget(r.Vector(), r.Vector());
      aPlayer.CameraSplineFromFile(r.Text().c_str(), r.Small(), r.Float(), r.Float(), r.Vector(), r.Vector());
      break;
    case 35:
      aPlayer.SetObjective((uint32_t)r.Int(), r.Int(), r.Byte() & 1, r.Int(), r.Vector(), r.Small(), r.Byte() & 1);
      aPlayer.UpdateObjective((uint32_t)r.Int(), (uint32_t)r.Int(), r.Int(), r.Byte() & 1, r.Int(), r.Vector(),
                              r.Byte() & 1);
      break;
    case 36:
      aPlayer.AddSubObjectiveMarker((uint32_t)r.Int(), r.Int(), r.Vector());
      aPlayer.RemoveSubObjectiveMarker((uint32_t)r.Int(), r.Int(), r.Byte() & 1);
      aPlayer.ShowTimer(r.Small(), r.Text().c_str(), r.Float());
      break;
    case 37:
      locInterface.EnableSpawner(r.Small());
      aPlayer.AddScriptEvent(r.Text().c_str(), r.Int());
      break;
    case 38:
      aPlayer.RequestSent(r.Small(), r.Small(), r.Float(), r.Float(), r.Int());
      aPlayer.RequestAccepted(r.Int(), r.Small());
      // Unit ids keep only the low 16 bits of the value read: 00 01 00 05 gives unit 5.
      aPlayer.MoverQueued((uint16_t)r.Int(), r.Vector(), r.Float(), r.Float());
      aPlayer.ShooterQueuedAttack((uint16_t)r.Int(), r.Vector());
      aPlayer.BroadcastLongMove((uint16_t)r.Int(), KC_Vector2f(r.Float(), r.Float()));
      aPlayer.SpecialAbilityStartProcessing((uint16_t)r.Int(), r.Int(), r.Float());
      aPlayer.ClearOrderQueue((uint16_t)r.Int());
      aPlayer.MoverCantMove((uint16_t)r.Int(), r.Vector(), r.Float());
      aPlayer.ContainerWillLoad((uint16_t)r.Int(), r.Int(), r.Vector());
      aPlayer.BridgeLayerIsBridge((uint16_t)r.Int());
      aPlayer.ShooterAcquiredTarget((uint16_t)r.Int(), (uint16_t)r.Int());
      aPlayer.PlayerConnected(r.Byte());
      break;
    default:
      aPlayer.SetTimeFrozen(r.Byte() & 1);
      // The clock may jump backwards or become NaN here. It is global, so each input sets it to 0
      // before making its player.
      KI_Time::ourCurrentTime = r.Float();
      break;
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* someData, size_t aSize)
{
  // Built at the first input and kept for all later ones; the loop below resets the player records
  // that events may have changed.
  static World locWorld;
  Reader r{someData, aSize};
  const uint8_t locFirst = r.Byte();
  // 255 is passed on as it is, while other values are folded into the range of player slots. An
  // empty input reads as 0 and plays no events.
  const uint8_t locLocal = locFirst == 255 ? 255 : (uint8_t)(locFirst % SYP_Player::MAX_PLAYERS);
  for (int s = 0; s < SYP_Player::MAX_PLAYERS; ++s)
  {
    SYCO_PlayerInfo* locRecord = locWorld.myMission.GetPlayerInfo((uint8_t)s);
    // Teams go 0, 1, 2, 0 and so on, so events meet players of differing teams.
    locRecord->SetTeam(s % 3);
    locRecord->SetSpectator(false);
    locRecord->myObserverFlag = locRecord->mySecondFlag = 0;
  }
  KI_Time::ourCurrentTime = 0.0f;
  // Made anew for each input, after the clock and records are reset, so nothing kept in the player
  // reaches the next input.
  SYP_Player* locPlayer = new SYP_Player(locLocal, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr,
                                         nullptr, nullptr, nullptr, false);
  // The limit of 256 events bounds the work of a long input. An event cut off by the end still
  // runs, with zeros for what is lacking: a single byte left over is a slot for case 0.
  for (int n = 0; n < 256 && !r.Done(); ++n)
    Event(*locPlayer, r);
  delete locPlayer;
  // The clock's pause state outlives the player and would otherwise carry over into the next
  // input.
  KI_Time::SetPaused(false);
  return 0;
}
