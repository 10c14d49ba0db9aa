// The always-present game-events layer of the match screen: three timed text
// boxes for the screen messages (system, game, chat) and the vote line, the
// voice-chat plates (to whom the local player talks, up to three team mates
// heard), the lowering of the game's sound while voice chat runs, the talk
// target taken from the unit selection, and the extended game text and the
// team-balance text, and the script events: notices that slide in, stay, fade
// and can be clicked, and the up to three POL lines of open primary
// objectives. One per client player, made with its GUIs for the "GameEvents"
// page; its script events survive a save and load.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kg_handler.h"
#include "syco_persistent.h"
#include "syp_objectives.h"
#include "zavp_scriptevent.h"

#include <cstdint>

class KG_Event;
class KG_TextLabel;
class KG_Widget;
class SYCO_GameOptions;
class ZAVP_VoipClient;
class Zek;

class ZAVP_GameEventsHandler : public KG_Handler, public SYCO_Persistent<ZAVP_GameEventsHandler>
{
public:
  enum
  {
    NUM_INCOMING_PLATES = 3,
    NUM_COLOURS = 9,
    // A box keeps at most this many lines; the older ones could never be
    // shown again (a box shows its newest lines only).
    MAX_BOX_LINES = 64,
    MAX_SCRIPT_EVENTS = 4,
    MAX_POLS = 3,
  };
  enum Box
  {
    BOX_SYSTEM = 0,
    BOX_GAME = 1,
    BOX_CHAT = 2,
    NUM_BOXES = 3,
  };
  enum Colour
  {
    COLOUR_SYSTEM = 0,
    COLOUR_GAME,
    COLOUR_CHAT_ALL,
    COLOUR_CHAT_TEAM,
    COLOUR_TAUNT,
    COLOUR_VOTE,
    COLOUR_COMMAND_POINT,
    COLOUR_REQUEST,
    COLOUR_DEBUG,
  };

  // What the voice plates read of the voice link: whether the link has its
  // voice client, another player's setting by voice id (the settings of
  // ZAVP_VoipClient), setting one, and whether no voice data goes out. The
  // default forwards to ourVoipClient; the mission's slots come from
  // ZAVP_VoipClient::ourSlotSource.
  struct VoiceLink
  {
    bool (*myIsConnected)();
    bool (*myGetSetting)(int aVoiceId, int aSetting);
    bool (*mySetSetting)(int aVoiceId, int aSetting, bool aValue);
    bool (*myIsSilent)();
  };
  static VoiceLink ourVoiceLink;
  // The client's voice link (null: no voice chat, no plates).
  static ZAVP_VoipClient* ourVoipClient;
  // The owners' mission slots of the local selection's squads, one per squad
  // (the owner of its first living unit, -1 when it has none); the count
  // written, at most aMax. Null: an empty selection.
  static int (*ourSelectedSquadOwners)(int* someSlotsOut, int aMax);

  // someTexts: the client texts the voice plates read ("myChat.myVoipFrom",
  // "myChat.myVoipTo", "myChat.myVoipSome", "myChat.myVoipAll"); aValue is
  // kept for the page's owner.
  ZAVP_GameEventsHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts, int aValue);
  ~ZAVP_GameEventsHandler() override;

  // The global data the colours and the post-talk time are read from (the
  // game directory's when none is given) with the script events' timings;
  // the options the sound levels, the voice mute and the POL lines' text
  // flag come from. Both before the first Activate.
  void SetGlobalData(const Zek* someData);
  void SetGameOptions(const SYCO_GameOptions* someOptions) { myGameOptions = someOptions; }

  // Finds the page's widgets and sets the boxes and plates up (once: later
  // calls return true at once); false while a widget is missing.
  bool Activate() override;
  bool Deactivate() override { return true; }
  // Clicks on the notices and the POL lines; always true.
  bool HandleEvent(KG_Event* anEvent) override;
  // Voice plates, ducking, the team-balance text, the vote line and the
  // boxes' expiry; always true.
  bool Update() override;

  // A line of aType (0 system, 1 game, 2 chat to all, 3 chat to the team,
  // 4 taunt, 6 command point, 7 request, 8 debug; any other in white to the
  // system box) shown for aDuration seconds; nothing in a single-player game.
  void PostScreenMessage(const KC_LocChar* aText, uint32_t aType, float aDuration);
  // The same from the local player's handler, as the HUD controller posts.
  static void PostToLocalPlayer(const KC_LocChar* aText, int aType, float aSeconds);
  // The handler that PostToLocalPlayer reaches (the client player's).
  static ZAVP_GameEventsHandler* ourLocalHandler;

  void SetExtendedGameText(const KC_LocChar* aText);
  void ShowTeamBalanceText(const KC_LocChar* aText, float aDuration);
  // The vote line, drawn in the vote colour every frame.
  void SetVoteString(const KC_LocChar* aText);
  const KC_LocChar* GetVoteString() const { return myVoteString.GetString(); }

  // The team mate whose units alone are selected becomes the talk target;
  // any other selection releases it.
  void SetVoiceTargetFromSelection();
  void ReleaseVoiceTarget();
  uint32_t GetVoiceTarget() const { return myVoiceTarget; }

  // A record {a, r, g, b} of integers packed as 0xAARRGGBB.
  static uint32_t ReadColor(const Zek* aRecord);

  // ---- Script events ----
  // What the script events reach outside the page: the player's objectives,
  // the widget flash, the client script's functions, the request and
  // command point a click focuses, the GUI cursor, replays and the player's
  // right to call the server. A null hook is a layer that is not there: a
  // flash or a client call then fails (logged), the others do nothing. The
  // game (ZAVP_Root::ourGame) runs the server functions and learns of the
  // notices that end; without one a server call fails (logged).
  struct ScriptLink
  {
    const SYP_Objectives::Objective* (*myFindObjective)(uint32_t anId);
    bool (*myFlashWidget)(const char* aWidget, const char* aPage, float aDuration, uint32_t aColour, float aPeriod);
    // aHasArgumentFlag: called with the key as its one argument.
    bool (*myCallClientFunction)(const char* aName, bool aHasArgumentFlag, int anArgument);
    void (*myFocusRequest)(uint32_t aRequestId);
    void (*myFocusCommandPoint)(uint32_t aCommandPointId);
    bool (*myGetCursor)(float& anX, float& aY);
    bool (*myIsReplayPlayback)();
    // False: the player may not call the server's functions.
    bool (*myMayCallServer)();
  };
  static ScriptLink ourScriptLink;
  // The player's objectives the default objective look-up reads (null: none).
  static const SYP_Objectives* ourObjectives;

  // Script-event definitions by name hash: the mission's list first, then
  // the global one. When none is given: the running mission's
  // "myScriptEvents", and the game directory's global document (without a
  // directory the one the global data's "myPlayState.myGlobalScriptEventsFile"
  // names, read once).
  void SetScriptEventDefinitions(const Zek* aMissionList, const Zek* aGlobalList)
  {
    myMissionScriptEvents = aMissionList;
    myGlobalScriptEvents = aGlobalList;
  }

  // A notice (or, with asSystemMessage, a request line in the chat box and
  // its sound); the oldest of four gives way. Always true.
  bool AddScriptEvent(const KC_LocChar* aText, const char* anIcon, uint32_t anId, const char* aSound,
                      const char* aWidgetToFlash, const char* aClientFunction, const char* aServerFunction,
                      bool asSystemMessage, uint32_t aKind, uint32_t aKey, const KC_LocChar* aShortText);
  // The same from a definition; false (logged) for an unknown one. A null
  // text takes the definition's.
  bool AddScriptEvent(uint32_t aDefinitionHash, uint32_t anId, const KC_LocChar* aText, uint32_t aKind,
                      uint32_t aKey, const KC_LocChar* aShortText);
  // Fades the notice (and the POL line keyed by anId) out; neither can be
  // clicked any more.
  bool RemoveScriptEvent(uint32_t anId);
  // The client player's hooks into the local player's handler: a script
  // event by its definition's name (its id the name's hash), and an
  // objective that took another's id.
  static bool AddScriptEventToLocalPlayer(const char* aName, int anInstance);
  static void UpdateObjectiveKeyOfLocalPlayer(uint32_t anOldObjective, uint32_t aNewObjective);
  void UpdateObjectiveKey(uint32_t anOldObjective, uint32_t aNewObjective);
  void CallPythonScriptedEvent(const char* aClientFunction, const char* aServerFunction, uint32_t aKind,
                               uint32_t aKey);
  void UpdateScriptEvents();

  int GetNumScriptEvents() const { return myNumScriptEvents; }
  const ZAVP_ScriptEvent& GetScriptEvent(int anIndex) const { return myScriptEvents[anIndex]; }
  const ZAVP_ScriptEventSlot& GetScriptEventSlot(int anIndex) const { return myScriptEventSlots[anIndex]; }
  int GetNumPOLs() const { return myNumPOLs; }
  const ZAVP_ScriptEvent& GetPOL(int anIndex) const { return myPOLs[anIndex]; }
  const ZAVP_ScriptEventSlot& GetPOLSlot(int anIndex) const { return myPOLSlots[anIndex]; }
  float GetRollInTime() const { return myRollInTime; }
  float GetTimeToLive() const { return myTimeToLive; }
  float GetFadeOutTime() const { return myFadeOutTime; }
  // False when a loaded save's script events were refused (the handler then
  // starts without any).
  bool WereScriptEventsRestored() const { return myScriptEventsRestoredFlag; }

  bool IsActivated() const { return myActivatedFlag; }
  int GetLineCount(Box aBox) const { return myLines[aBox].Count(); }
  uint32_t GetColour(Colour aColour) const { return myColours[aColour]; }
  float GetPostTalkTimeToLive() const { return myPostTalkTimeToLive; }
  uint32_t GetIncomingVoiceId(int aPlate) const { return myIncoming[aPlate].myVoiceId; }
  bool IsOutgoingShown() const { return myOutgoingShownFlag; }

private:
  struct Line
  {
    KC_Str<KC_LocChar> myText;
    uint32_t myColour = 0xFFFFFFFFu;
  };
  struct Plate
  {
    KG_Widget* myPlate = nullptr;
    KG_TextLabel* myLabel = nullptr;
    uint32_t myVoiceId = 0;
    float myStart = 0.0f;
  };

  bool SetUpScriptEventSlots();
  void RestoreScriptEvents();
  bool CheckLoadedScriptEvents();
  void ReadScriptEventTimes();
  void ShowScriptEventSlot(ZAVP_ScriptEventSlot& aSlot, const ZAVP_ScriptEvent& anEvent);
  void StartScriptEvent(ZAVP_ScriptEvent& anEvent);
  // Moves records and slots anIndex + 1.. of the list one place down.
  void RemoveEntry(ZAVP_ScriptEvent* someEvents, ZAVP_ScriptEventSlot* someSlots, int& aCount, int anIndex,
                   bool aMovePositionsFlag);
  void UpdatePOLs();
  void AddPOL(uint32_t aKey);
  void AddPOLFrom(const ZAVP_ScriptEvent& anEvent, const ZAVP_ScriptEventSlot& aFromSlot);
  void UpdatePOLText(uint32_t aKey);
  void FadeOutPOL(uint32_t aKey);
  bool IsCursorInside(const ZAVP_ScriptEventSlot& aSlot) const;
  bool AlwaysShowObjectiveText() const;
  void PlaySound(const ZAVP_ScriptEvent& anEvent, bool aSystemMessageFlag);
  void FlashWidget(const ZAVP_ScriptEvent& anEvent);
  const Zek* FindScriptEventDefinition(uint32_t aHash) const;
  static const SYP_Objectives::Objective* FindObjective(uint32_t anId);
  void UpdateOutgoingVoice();
  void UpdateIncomingVoice();
  void UpdateVoiceDucking();
  void ShowBox(Box aBox);
  void ClearBox(Box aBox);
  void HidePlate(Plate& aPlate);
  bool IsVoicePartner(int aSlot) const;
  const KC_LocChar* Text(const char* aPath) const;
  const Zek* GlobalData() const;

  const Zek* myTexts;
  const Zek* myGlobalData = nullptr;
  const SYCO_GameOptions* myGameOptions = nullptr;
  int myValue;

  bool myActivatedFlag = false;
  KG_TextLabel* myVoteText = nullptr;
  KG_TextLabel* myBoxes[NUM_BOXES] = {};
  KG_TextLabel* myExtendedGameText = nullptr;
  KG_TextLabel* myTeamBalanceText = nullptr;
  float myTeamBalanceHideTime = 0.0f;
  KC_Str<KC_LocChar> myVoteString;
  KC_GrowingArray<Line> myLines[NUM_BOXES];
  float myExpiry[NUM_BOXES] = {};
  uint32_t myColours[NUM_COLOURS];

  KG_Widget* myOutgoingPlate = nullptr;
  KG_TextLabel* myOutgoingLabel = nullptr;
  bool myOutgoingShownFlag = false;
  float myOutgoingStart = 0.0f;
  Plate myIncoming[NUM_INCOMING_PLATES];
  uint32_t myVoiceTarget = 0;
  bool myVoiceActiveFlag = false;
  bool myVoiceActiveLastFrameFlag = false;
  float myPostTalkTimeToLive = 0.75f;

  // The saved members: the counts and records as they lie here.
  int32_t myNumScriptEvents = 0;
  ZAVP_ScriptEvent myScriptEvents[MAX_SCRIPT_EVENTS];
  int32_t myNumPOLs = 0;
  ZAVP_ScriptEvent myPOLs[MAX_POLS];
  ZAVP_ScriptEventSlot myScriptEventSlots[MAX_SCRIPT_EVENTS];
  ZAVP_ScriptEventSlot myPOLSlots[MAX_POLS];
  float myRollInTime = 1.0f;
  float myTimeToLive = 5.0f;
  float myFadeOutTime = 0.5f;
  bool myScriptEventsRestoredFlag = true;
  // Made while a save loads: the restored notices' times are re-based.
  bool myLoadedFromSaveFlag = false;
  const Zek* myMissionScriptEvents = nullptr;
  const Zek* myGlobalScriptEvents = nullptr;
  // The global definitions read from their file (tried once).
  Zek* myGlobalScriptEventsDocument = nullptr;
  bool myGlobalScriptEventsReadFlag = false;
};
