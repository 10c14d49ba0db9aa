/*
 * Turns game messages, voice-chat activity and script events into what the game-events page shows.
 * Lines are stored per box when they are posted, drawn once the page is activated and cleared by
 * Update when the box expires. In each frame Update first polls the voice link, which restarts the
 * timers of the plates in use, then adjusts the sound levels, and only then fades or frees plates
 * by those timers. Much of the work is skipped without error when a hook, the voice client or the
 * page is not there.
 */
#include "zavp_gameeventshandler.h"

#include "kg_button.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "syco_directory.h"
#include "syco_gameoptions.h"
#include "syco_igame.h"
#include "syco_persistencemanager.h"
#include "syco_playerinfo.h"
#include "zavp_root.h"
#include "zavp_voipclient.h"
#include "zek.h"

#include <cstdio>

// The language wants this explicit specialisation declared before any use of the member that would
// instantiate it, so it stands ahead of the constructor.
template <>
SYCO_PersistentInstanceManager<ZAVP_GameEventsHandler>
  SYCO_PersistentInstanceManager<ZAVP_GameEventsHandler>::ourInstance("ZAVP_GameEventsHandler");

namespace
{
  const KC_LocChar locEmpty[1] = {0};

  // Both 0 and 0xFFFFFFFF count as no voice id; 0 also marks a free incoming plate and an unset
  // talk target.
  bool locIsVoiceId(uint32_t anId) { return anId != 0 && anId != 0xFFFFFFFFu; }

  bool locConnected()
  {
    return ZAVP_GameEventsHandler::ourVoipClient && ZAVP_GameEventsHandler::ourVoipClient->IsRunning();
  }
  bool locGetSetting(int aVoiceId, int aSetting)
  {
    return locConnected() && ZAVP_GameEventsHandler::ourVoipClient->GetPlayerSetting(aVoiceId, aSetting);
  }
  bool locSetSetting(int aVoiceId, int aSetting, bool aValue)
  {
    return locConnected() && ZAVP_GameEventsHandler::ourVoipClient->SetPlayerSetting(aVoiceId, aSetting, aValue);
  }
  // Without a running voice client the answer is silent, so no outgoing plate is raised.
  bool locIsSilent() { return !locConnected() || ZAVP_GameEventsHandler::ourVoipClient->IsSilent(); }

  bool locGameIsSinglePlayer() { return ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer(); }

  // Null for a slot out of range, which includes the -1 that locLocalSlot gives when there is no
  // local slot. Callers test the record instead of the slot.
  const SYCO_PlayerInfo* locSlotRecord(int aSlot)
  {
    if (aSlot < 0 || aSlot >= ZAVP_VoipClient::NUM_SLOTS || !ZAVP_VoipClient::ourSlotSource.myPlayerInfo)
      return nullptr;
    return ZAVP_VoipClient::ourSlotSource.myPlayerInfo(aSlot);
  }
  uint32_t locVoiceId(int aSlot)
  {
    return ZAVP_VoipClient::ourSlotSource.myVoiceId ? (uint32_t)ZAVP_VoipClient::ourSlotSource.myVoiceId(aSlot) : 0u;
  }
  int locLocalSlot()
  {
    return ZAVP_VoipClient::ourSlotSource.myLocalSlot ? ZAVP_VoipClient::ourSlotSource.myLocalSlot() : -1;
  }

  // The box and colour of each screen-message type (-1: any other type).
  struct TypeEntry
  {
    uint32_t myType;
    ZAVP_GameEventsHandler::Colour myColour;
    ZAVP_GameEventsHandler::Box myBox;
  };
  // Type 5 has no entry and so falls to the default in PostScreenMessage: white, system box.
  // COLOUR_VOTE is absent because the vote line uses it directly in Update.
  const TypeEntry locTypes[] = {
    {0, ZAVP_GameEventsHandler::COLOUR_SYSTEM, ZAVP_GameEventsHandler::BOX_SYSTEM},
    {1, ZAVP_GameEventsHandler::COLOUR_GAME, ZAVP_GameEventsHandler::BOX_SYSTEM},
    {2, ZAVP_GameEventsHandler::COLOUR_CHAT_ALL, ZAVP_GameEventsHandler::BOX_CHAT},
    {3, ZAVP_GameEventsHandler::COLOUR_CHAT_TEAM, ZAVP_GameEventsHandler::BOX_CHAT},
    {4, ZAVP_GameEventsHandler::COLOUR_TAUNT, ZAVP_GameEventsHandler::BOX_GAME},
    {6, ZAVP_GameEventsHandler::COLOUR_COMMAND_POINT, ZAVP_GameEventsHandler::BOX_GAME},
    {7, ZAVP_GameEventsHandler::COLOUR_REQUEST, ZAVP_GameEventsHandler::BOX_CHAT},
    {8, ZAVP_GameEventsHandler::COLOUR_DEBUG, ZAVP_GameEventsHandler::BOX_GAME},
  };

  // Indexed by Colour when Activate reads the colours, so the order here must follow that enum.
  const char* const locColourNames[ZAVP_GameEventsHandler::NUM_COLOURS] = {
    "mySystemMessage", "myGameMessage",  "myChatAll", "myChatTeam", "myTauntMessage", "myVoteMessage",
    "myCommandPointMessageColor", "myRequestMessageColor", "myDebugMessage"};
}

// The voice methods test only myIsConnected for null before they call the other hooks, so whoever
// replaces this table has to fill all four entries.
ZAVP_GameEventsHandler::VoiceLink ZAVP_GameEventsHandler::ourVoiceLink = {&locConnected, &locGetSetting,
                                                                          &locSetSetting, &locIsSilent};
ZAVP_VoipClient* ZAVP_GameEventsHandler::ourVoipClient = nullptr;
int (*ZAVP_GameEventsHandler::ourSelectedSquadOwners)(int*, int) = nullptr;
ZAVP_GameEventsHandler* ZAVP_GameEventsHandler::ourLocalHandler = nullptr;

ZAVP_GameEventsHandler::ZAVP_GameEventsHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts,
                                               int aValue)
  : KG_Handler(aManager, aPageName), SYCO_Persistent<ZAVP_GameEventsHandler>(0), myTexts(someTexts), myValue(aValue)
{
  for (uint32_t& c : myColours)
    c = 0xFFFFFFFFu;
  for (KC_GrowingArray<Line>& l : myLines)
    l = KC_GrowingArray<Line>(3, 3, true);
  // The records are initialised before they are registered. LoadMembers may then overwrite them,
  // and CheckLoadedScriptEvents judges the result, so it has to come last.
  for (ZAVP_ScriptEvent& e : myScriptEvents)
    e.Init();
  for (ZAVP_ScriptEvent& e : myPOLs)
    e.Init();
  ReadScriptEventTimes();
  AddMemoryMember("myNumScriptEvents", &myNumScriptEvents, sizeof(myNumScriptEvents));
  AddMemoryMember("myScriptEvents", myScriptEvents, sizeof(myScriptEvents));
  AddMemoryMember("myNumPOLs", &myNumPOLs, sizeof(myNumPOLs));
  AddMemoryMember("myPOLs", myPOLs, sizeof(myPOLs));
  LoadMembers();
  myLoadedFromSaveFlag = SYCO_PersistenceManager::Exists() && SYCO_PersistenceManager::IsLoading();
  myScriptEventsRestoredFlag = CheckLoadedScriptEvents();
}

ZAVP_GameEventsHandler::~ZAVP_GameEventsHandler()
{
  // PostToLocalPlayer goes through this static pointer; clearing it keeps later posts from
  // reaching a destroyed handler.
  if (ourLocalHandler == this)
    ourLocalHandler = nullptr;
  delete myGlobalScriptEventsDocument;
  // The page outlives the handler: its notices go back where they belong.
  if (myActivatedFlag && myGui)
  {
    for (ZAVP_ScriptEventSlot& s : myScriptEventSlots)
    {
      s.myButton->SetPositionV(s.myButtonEnd);
      s.myLabel->SetPositionV(s.myLabelEnd);
    }
    for (ZAVP_ScriptEventSlot& s : myPOLSlots)
    {
      s.myButton->SetPositionV(s.myButtonEnd);
      s.myLabel->SetPositionV(s.myLabelEnd);
    }
  }
}

void ZAVP_GameEventsHandler::SetGlobalData(const Zek* someData)
{
  myGlobalData = someData;
  ReadScriptEventTimes();
}

const Zek* ZAVP_GameEventsHandler::GlobalData() const
{
  if (myGlobalData)
    return myGlobalData;
  return SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
}

// Gives an empty string instead of null, so callers can append or show the result without a test.
const KC_LocChar* ZAVP_GameEventsHandler::Text(const char* aPath) const
{
  const KC_LocChar* locText = myTexts ? myTexts->GetMemberValueLocString(aPath, 0) : nullptr;
  return locText ? locText : locEmpty;
}

// For example a=255, r=255, g=128, b=0 packs to 0xFFFF8000. Nothing masks the parts, so each must
// lie in 0 to 255 or it spills into its neighbours. No record at all gives opaque white.
uint32_t ZAVP_GameEventsHandler::ReadColor(const Zek* aRecord)
{
  if (!aRecord)
    return 0xFFFFFFFFu;
  const uint32_t a = (uint32_t)aRecord->GetMemberValueInt("myA", 0), r = (uint32_t)aRecord->GetMemberValueInt("myR", 0),
                 g = (uint32_t)aRecord->GetMemberValueInt("myG", 0), b = (uint32_t)aRecord->GetMemberValueInt("myB", 0);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Frees the plate by setting its voice id to 0. Status 2 hides a widget and 0 shows it; the alpha
// goes back to 1 so that the next use does not begin half faded.
void ZAVP_GameEventsHandler::HidePlate(Plate& aPlate)
{
  aPlate.myVoiceId = 0;
  aPlate.myStart = 0.0f;
  aPlate.myLabel->SetText(locEmpty);
  aPlate.myPlate->SetStatus(2);
  aPlate.myLabel->SetStatus(2);
  aPlate.myPlate->SetAlpha(1.0f);
  aPlate.myLabel->SetAlpha(1.0f);
}

bool ZAVP_GameEventsHandler::Activate()
{
  if (myActivatedFlag)
    return true;
  if (!myGui)
    return false;
  auto locLabel = [this](const char* aName) {
    return dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(aName, true));
  };
  // Each look-up runs only if the one before it succeeded, so a null myTeamBalanceText at the end
  // means that any of the six labels is missing.
  myVoteText = locLabel("myText_MessageVote");
  myBoxes[BOX_SYSTEM] = myVoteText ? locLabel("myText_MessageOutputSystem") : nullptr;
  myBoxes[BOX_GAME] = myBoxes[BOX_SYSTEM] ? locLabel("myText_MessageOutputGame") : nullptr;
  myBoxes[BOX_CHAT] = myBoxes[BOX_GAME] ? locLabel("myText_MessageOutputChat") : nullptr;
  myExtendedGameText = myBoxes[BOX_CHAT] ? locLabel("myExtendedGameText") : nullptr;
  myTeamBalanceText = myExtendedGameText ? locLabel("myText_Teambalance") : nullptr;
  if (!myTeamBalanceText)
    return false;
  myExtendedGameText->SetStatus(2);
  myTeamBalanceText->SetStatus(2);
  myVoteText->SetNumRows(2);
  myBoxes[BOX_SYSTEM]->SetNumRows(2);
  myBoxes[BOX_GAME]->SetNumRows(3);
  myBoxes[BOX_CHAT]->SetNumRows(3);

  // ReadColor turns a missing colour record into white, so the page also comes up without global
  // data.
  const Zek* locGlobal = GlobalData();
  const Zek* locColours = locGlobal ? locGlobal->GetMember("myScreenMessageColors", 0) : nullptr;
  for (int i = 0; i < NUM_COLOURS; ++i)
    myColours[i] = ReadColor(locColours ? locColours->GetMember(locColourNames[i], 0) : nullptr);
  // The limit below is written as a negated comparison so that a value that is not a number is
  // replaced by 0.1 as well.
  if (const Zek* locTime = locGlobal ? locGlobal->GetMember("myObjectiveGuiInfo.myVOIPPostTalkTimeToLive", 0) : nullptr)
    myPostTalkTimeToLive = locTime->GetValueFloat();
  // A shorter time would divide the fade by next to nothing.
  if (!(myPostTalkTimeToLive >= 0.1f))
    myPostTalkTimeToLive = 0.1f;

  if (locGameIsSinglePlayer())
    for (KG_TextLabel* b : myBoxes)
      for (int r = 0; r < b->GetNumRows(); ++r)
        b->SetRowText(r, locEmpty, b->GetRowColor(r));
  // Lines posted before the page was first up.
  for (int b = 0; b < NUM_BOXES; ++b)
    if (myLines[b].Count() > 0)
      ShowBox(Box(b));

  myOutgoingPlate = myGui->GetBaseWidget("myPlate_OutgoingVOIP", true);
  myOutgoingLabel = myOutgoingPlate ? locLabel("myText_OutgoingVOIP") : nullptr;
  if (!myOutgoingLabel)
    return false;
  myOutgoingLabel->SetText(locEmpty);
  // The cast is needed because a braced list in a range-for must have elements of one type; the
  // same pattern returns wherever a plate and its label are handled together.
  for (KG_Widget* w : {myOutgoingPlate, static_cast<KG_Widget*>(myOutgoingLabel)})
  {
    w->SetStatus(2);
    w->SetAlpha(1.0f);
  }
  myOutgoingShownFlag = false;
  myOutgoingStart = 0.0f;
  char locName[64];
  for (unsigned i = 0; i < NUM_INCOMING_PLATES; ++i)
  {
    Plate& p = myIncoming[i];
    snprintf(locName, sizeof(locName), "myPlate_IncomingVOIP%u", i);
    p.myPlate = myGui->GetBaseWidget(locName, true);
    snprintf(locName, sizeof(locName), "myText_IncomingVOIP%u", i);
    p.myLabel = p.myPlate ? locLabel(locName) : nullptr;
    if (!p.myLabel)
      return false;
    HidePlate(p);
  }
  // The slots must be set up before the saved events are restored into them. The flag is set last:
  // after any earlier failure it stays false, Update does nothing, and the next Activate starts
  // again from the first widget.
  if (!SetUpScriptEventSlots())
    return false;
  RestoreScriptEvents();
  myActivatedFlag = true;
  return true;
}

// ---- Screen messages ---------------------------------------------------------------------------

void ZAVP_GameEventsHandler::PostScreenMessage(const KC_LocChar* aText, uint32_t aType, float aDuration)
{
  if (locGameIsSinglePlayer())
    return;
  Colour locColour = COLOUR_SYSTEM;
  Box locBox = BOX_SYSTEM;
  bool locKnown = false;
  for (const TypeEntry& e : locTypes)
    if (e.myType == aType)
    {
      locColour = e.myColour;
      locBox = e.myBox;
      locKnown = true;
    }
  Line locLine;
  locLine.myText = aText ? aText : locEmpty;
  locLine.myColour = locKnown ? myColours[locColour] : 0xFFFFFFFFu;
  KC_GrowingArray<Line>& l = myLines[locBox];
  // At 64 lines the oldest is dropped before the new one is added, so a box that is posted to
  // without a pause does not grow without end.
  if (l.Count() >= MAX_BOX_LINES)
    l.RemoveAtIndex(0);
  l.Add(locLine);
  // A box has one expiry for all its lines, and the newest line sets it. A post at time 100 for 5
  // seconds lets the whole box go once the time has passed 105.
  myExpiry[locBox] = KI_Time::ourCurrentTime + aDuration;
  if (myActivatedFlag)
    ShowBox(locBox);
}

void ZAVP_GameEventsHandler::ShowBox(Box aBox)
{
  KG_TextLabel* b = myBoxes[aBox];
  const KC_GrowingArray<Line>& l = myLines[aBox];
  const int locRows = b->GetNumRows();
  int locStart = l.Count() - locRows;
  if (locStart < 1)
  {
    for (int r = 0; r < locRows; ++r)
      b->SetRowText(r, locEmpty, b->GetRowColor(r));
    locStart = 0;
  }
  for (int i = locStart, r = 0; i < l.Count() && r < locRows; ++i, ++r)
    b->SetRowText(r, l[i].myText.GetString(), l[i].myColour);
}

void ZAVP_GameEventsHandler::ClearBox(Box aBox)
{
  myLines[aBox].RemoveAll();
  KG_TextLabel* b = myBoxes[aBox];
  for (int r = 0; r < b->GetNumRows(); ++r)
    b->SetRowText(r, locEmpty, b->GetRowColor(r));
}

void ZAVP_GameEventsHandler::PostToLocalPlayer(const KC_LocChar* aText, int aType, float aSeconds)
{
  if (ourLocalHandler)
    ourLocalHandler->PostScreenMessage(aText, (uint32_t)aType, aSeconds);
}

void ZAVP_GameEventsHandler::SetExtendedGameText(const KC_LocChar* aText)
{
  if (myExtendedGameText)
    myExtendedGameText->SetText(aText ? aText : locEmpty);
}

void ZAVP_GameEventsHandler::ShowTeamBalanceText(const KC_LocChar* aText, float aDuration)
{
  if (!myTeamBalanceText)
    return;
  // A second call while a text is up replaces both the text and its hide time.
  myTeamBalanceText->SetText(aText ? aText : locEmpty);
  myTeamBalanceText->SetStatus(0);
  myTeamBalanceHideTime = KI_Time::ourCurrentTime + aDuration;
}

void ZAVP_GameEventsHandler::SetVoteString(const KC_LocChar* aText)
{
  myVoteString = aText ? aText : locEmpty;
}

// ---- The frame ---------------------------------------------------------------------------------

bool ZAVP_GameEventsHandler::Update()
{
  if (!myActivatedFlag)
    return true;
  const float locNow = KI_Time::ourCurrentTime;
  // The two voice updates set myVoiceActiveFlag and UpdateVoiceDucking consumes and clears it, so
  // this order has to stay.
  UpdateOutgoingVoice();
  UpdateIncomingVoice();
  UpdateVoiceDucking();

  if (myOutgoingShownFlag)
  {
    // While the player talks, UpdateOutgoingVoice resets the start in every frame, so e is 0 and
    // the plate stays opaque. The fade begins when that stops: with a time of 0.75, an e of 0.3
    // gives an alpha of 0.6.
    const float e = locNow - myOutgoingStart;
    if (e >= myPostTalkTimeToLive)
    {
      myOutgoingShownFlag = false;
      myOutgoingStart = 0.0f;
      myOutgoingLabel->SetText(locEmpty);
      for (KG_Widget* w : {myOutgoingPlate, static_cast<KG_Widget*>(myOutgoingLabel)})
      {
        w->SetStatus(2);
        w->SetAlpha(1.0f);
      }
    }
    else
    {
      myOutgoingPlate->SetAlpha(1.0f - e / myPostTalkTimeToLive);
      myOutgoingLabel->SetAlpha(1.0f - e / myPostTalkTimeToLive);
    }
  }

  for (int i = 0; i < NUM_INCOMING_PLATES; ++i)
  {
    Plate& p = myIncoming[i];
    if (!p.myVoiceId)
      continue;
    const float e = locNow - p.myStart;
    if (e < myPostTalkTimeToLive)
    {
      p.myPlate->SetAlpha(1.0f - e / myPostTalkTimeToLive);
      p.myLabel->SetAlpha(1.0f - e / myPostTalkTimeToLive);
      continue;
    }
    // The later plates move up by one place.
    for (int j = i; j + 1 < NUM_INCOMING_PLATES; ++j)
    {
      Plate& d = myIncoming[j];
      const Plate& s = myIncoming[j + 1];
      d.myVoiceId = s.myVoiceId;
      d.myStart = s.myStart;
      d.myLabel->SetText(s.myLabel->GetRowText(0));
      d.myPlate->SetStatus(s.myPlate->GetStatus());
      d.myLabel->SetStatus(s.myLabel->GetStatus());
      d.myPlate->SetAlpha(s.myPlate->GetAlpha());
      d.myLabel->SetAlpha(s.myLabel->GetAlpha());
    }
    HidePlate(myIncoming[NUM_INCOMING_PLATES - 1]);
  }
  UpdateScriptEvents();

  // 0 means that no hide is pending, so the label is switched off once and then left alone.
  if (myTeamBalanceHideTime != 0.0f && myTeamBalanceHideTime < locNow)
  {
    myTeamBalanceText->SetStatus(2);
    myTeamBalanceHideTime = 0.0f;
  }
  // Written in every frame, so an emptied vote string clears the line without any further call.
  myVoteText->SetText(myVoteString.GetString() ? myVoteString.GetString() : locEmpty, myColours[COLOUR_VOTE]);
  for (int b = 0; b < NUM_BOXES; ++b)
    if (myExpiry[b] < locNow && myLines[b].Count() > 0)
      ClearBox(Box(b));
  return true;
}

// ---- Voice plates ------------------------------------------------------------------------------

bool ZAVP_GameEventsHandler::IsVoicePartner(int aSlot) const
{
  // The local player himself and slots without a voice id are ruled out before any record is read.
  const uint32_t locId = locVoiceId(aSlot);
  const int locLocal = locLocalSlot();
  if (!locIsVoiceId(locId) || aSlot == locLocal)
    return false;
  const SYCO_PlayerInfo* r = locSlotRecord(aSlot);
  const SYCO_PlayerInfo* l = locSlotRecord(locLocal);
  if (!r || !l || !r->mySecondFlag)
    return false;
  // Players hear their own team, while spectators are paired with spectators whatever their team;
  // a player and a spectator are never partners.
  return (r->GetTeam() == l->GetTeam() && !r->IsSpectator() && !l->IsSpectator()) ||
         (r->IsSpectator() && l->IsSpectator());
}

void ZAVP_GameEventsHandler::UpdateIncomingVoice()
{
  if (!ourVoiceLink.myIsConnected || !ourVoiceLink.myIsConnected())
    return;
  // This has to be known before the second pass: as soon as one partner is a talk target, only
  // targets get a plate. Without a target, partners whose SETTING_LISTEN is set are left out.
  bool locTargeted = false;
  for (int s = 0; s < ZAVP_VoipClient::NUM_SLOTS; ++s)
    if (IsVoicePartner(s) && ourVoiceLink.myGetSetting((int)locVoiceId(s), ZAVP_VoipClient::SETTING_TALK_TARGET))
      locTargeted = true;
  for (int s = 0; s < ZAVP_VoipClient::NUM_SLOTS; ++s)
  {
    if (!IsVoicePartner(s))
      continue;
    const uint32_t locId = locVoiceId(s);
    if (!ourVoiceLink.myGetSetting((int)locId, ZAVP_VoipClient::SETTING_TALKING) ||
        ourVoiceLink.myGetSetting((int)locId, ZAVP_VoipClient::SETTING_SILENT))
      continue;
    if (locTargeted ? !ourVoiceLink.myGetSetting((int)locId, ZAVP_VoipClient::SETTING_TALK_TARGET)
                    : ourVoiceLink.myGetSetting((int)locId, ZAVP_VoipClient::SETTING_LISTEN))
      continue;
    // The plate that already names him, else the first free one.
    Plate* locPlate = nullptr;
    // Two passes, because a free plate may come before the one that already names the speaker, and
    // a single pass would then show him twice.
    for (Plate& p : myIncoming)
      if (p.myVoiceId == locId)
        locPlate = &p;
    for (Plate& p : myIncoming)
      if (!locPlate && p.myVoiceId == 0)
        locPlate = &p;
    // With all three plates taken, a further speaker goes without one and is tried again in the
    // next frame.
    if (!locPlate)
      continue;
    KC_Str<KC_LocChar> locText;
    locText = Text("myChat.myVoipFrom");
    locText += locSlotRecord(s)->myName.GetString();
    locPlate->myLabel->SetText(locText.GetString());
    locPlate->myVoiceId = locId;
    locPlate->myStart = KI_Time::ourCurrentTime;
    for (KG_Widget* w : {locPlate->myPlate, static_cast<KG_Widget*>(locPlate->myLabel)})
    {
      w->SetStatus(0);
      w->SetAlpha(1.0f);
    }
    myVoiceActiveFlag = true;
  }
}

void ZAVP_GameEventsHandler::UpdateOutgoingVoice()
{
  if (!ourVoiceLink.myIsConnected || !ourVoiceLink.myIsConnected() || ourVoiceLink.myIsSilent())
    return;
  const KC_LocChar* locName = nullptr;
  int locRecipients = 0, locPartners = 0;
  bool locTargeted = false;
  for (int s = 0; s < ZAVP_VoipClient::NUM_SLOTS; ++s)
    if (IsVoicePartner(s))
    {
      ++locPartners;
      if (ourVoiceLink.myGetSetting((int)locVoiceId(s), ZAVP_VoipClient::SETTING_TALK_TARGET))
      {
        locTargeted = true;
        locName = locSlotRecord(s)->myName.GetString();
        ++locRecipients;
      }
    }
  // Without a talk target the recipients are the partners whose SETTING_SEND is not set.
  if (!locTargeted)
    for (int s = 0; s < ZAVP_VoipClient::NUM_SLOTS; ++s)
      if (IsVoicePartner(s) && !ourVoiceLink.myGetSetting((int)locVoiceId(s), ZAVP_VoipClient::SETTING_SEND))
      {
        locName = locSlotRecord(s)->myName.GetString();
        ++locRecipients;
      }
  if (locRecipients < 1)
    return;
  // A name is shown only for a single talk target. Two targets among three partners read as
  // "myVoipSome". Without a target the group texts are used even for one recipient: one of three
  // gives "myVoipSome", one of one "myVoipAll".
  if (locRecipients > 1 || !locTargeted)
    locName = Text(locRecipients < locPartners ? "myChat.myVoipSome" : "myChat.myVoipAll");
  KC_Str<KC_LocChar> locText;
  locText = Text("myChat.myVoipTo");
  locText += locName ? locName : locEmpty;
  myOutgoingLabel->SetText(locText.GetString());
  for (KG_Widget* w : {myOutgoingPlate, static_cast<KG_Widget*>(myOutgoingLabel)})
  {
    w->SetStatus(0);
    w->SetAlpha(1.0f);
  }
  myOutgoingShownFlag = true;
  myOutgoingStart = KI_Time::ourCurrentTime;
  myVoiceActiveFlag = true;
}

void ZAVP_GameEventsHandler::UpdateVoiceDucking()
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  // The levels are sent only in the frame in which voice activity starts or stops, so a fade under
  // way is not restarted in every frame.
  if (myVoiceActiveFlag != myVoiceActiveLastFrameFlag && locEngine && myGameOptions && !myGameOptions->myMuteVOIPFlag)
  {
    // Options are scaled by 0.1 and halved during voice: an effects volume of 8 is set to 0.4
    // while someone talks and goes back to 0.8 afterwards. The fade down uses 0.1, the fade back
    // 1.0.
    const float locFactor = myVoiceActiveFlag ? 0.5f : 1.0f;
    const float locFade = myVoiceActiveFlag ? 0.1f : 1.0f;
    const float locEffects = 0.1f * (float)myGameOptions->mySoundEffectsVolume * locFactor;
    const float locMusic = 0.1f * (float)myGameOptions->myMusicVolume * locFactor;
    const float locVoice = 0.1f * (float)myGameOptions->myVoiceVolume * locFactor;
    locEngine->SetApplicationVolume(0, locEffects, locFade, false);
    locEngine->SetApplicationVolume(1, locEffects, locFade, false);
    locEngine->SetApplicationVolume(2, locMusic, locFade, false);
    locEngine->SetApplicationVolume(4, locVoice, locFade, false);
    locEngine->SetApplicationVolume(5, locVoice, locFade, false);
    locEngine->SetApplicationVolume(3, locVoice, locFade, false);
  }
  // The flag is cleared for the next frame, in which the plate updates must set it again for the
  // activity to last.
  myVoiceActiveLastFrameFlag = myVoiceActiveFlag;
  myVoiceActiveFlag = false;
}

// ---- Talk target -------------------------------------------------------------------------------

void ZAVP_GameEventsHandler::SetVoiceTargetFromSelection()
{
  if (!ourVoiceLink.myIsConnected || !ourVoiceLink.myIsConnected())
    return;
  int locOwners[64];
  const int n = ourSelectedSquadOwners ? ourSelectedSquadOwners(locOwners, 64) : 0;
  const int locLocal = locLocalSlot();
  const SYCO_PlayerInfo* locLocalRecord = locSlotRecord(locLocal);
  int locFound = -1;
  // Squads without a living unit (-1) are skipped. One owner of another team, the local player
  // himself or a second team mate is enough to release the target and stop.
  for (int i = 0; i < n && i < 64; ++i)
  {
    const int o = locOwners[i];
    if (o < 0)
      continue;
    const SYCO_PlayerInfo* r = locSlotRecord(o);
    if (!r || !locLocalRecord || r->GetTeam() != locLocalRecord->GetTeam() || o == locLocal ||
        (locFound >= 0 && o != locFound))
    {
      ReleaseVoiceTarget();
      return;
    }
    locFound = o;
  }
  // An empty selection, or one with only -1 entries, ends here and leaves the current target as it
  // is.
  if (locFound < 0)
    return;
  const uint32_t locId = locVoiceId(locFound);
  if (!locIsVoiceId(locId))
    return;
  // The old target is released before the new one is set, so that two players are not targeted at
  // once. Choosing the same player again only repeats the setting.
  if (locIsVoiceId(myVoiceTarget) && myVoiceTarget != locId)
    ReleaseVoiceTarget();
  ourVoiceLink.mySetSetting((int)locId, ZAVP_VoipClient::SETTING_TALK_TARGET, true);
  myVoiceTarget = locId;
}

void ZAVP_GameEventsHandler::ReleaseVoiceTarget()
{
  // Without a connection myVoiceTarget is kept, so a later call can still switch the setting off.
  if (!locIsVoiceId(myVoiceTarget) || !ourVoiceLink.myIsConnected || !ourVoiceLink.myIsConnected())
    return;
  ourVoiceLink.mySetSetting((int)myVoiceTarget, ZAVP_VoipClient::SETTING_TALK_TARGET, false);
  myVoiceTarget = 0;
}
