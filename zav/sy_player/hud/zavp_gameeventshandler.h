// The always-present game-events layer of the match screen: three timed text
// boxes for the screen messages (system, game, chat) and the vote line, the
// voice-chat plates (to whom the local player talks, up to three team mates
// heard), the lowering of the game's sound while voice chat runs, the talk
// target taken from the unit selection, and the extended game text and the
// team-balance text. One per client player, made with its GUIs for the
// "GameEvents" page.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kg_handler.h"
#include "syco_persistent.h"

#include <cstdint>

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
  // game directory's when none is given); the options the sound levels and
  // the voice mute come from. Both before the first Activate.
  void SetGlobalData(const Zek* someData) { myGlobalData = someData; }
  void SetGameOptions(const SYCO_GameOptions* someOptions) { myGameOptions = someOptions; }

  // Finds the page's widgets and sets the boxes and plates up (once: later
  // calls return true at once); false while a widget is missing.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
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
};
