// The player's chat page, votes and team requests: the "GameChat" and
// "Request" page handlers with their links to the player, the vote handler
// and the team requests that the game's vote and request events reach, and
// their frame step and drawing.
#include "syp_player.h"

#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "syco_controlleroptions.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_cameramanager.h"
#include "syp_uihandler.h"
#include "syp_zavcamera.h"
#include "zavo_request.h"
#include "zavp_commandpoint.h"
#include "zavp_gamechathandler.h"
#include "zavp_minimaphandler.h"
#include "zavp_request.h"
#include "zavp_requesthandler.h"
#include "zavp_root.h"
#include "zavp_tacticalaid.h"
#include "zavp_votehandler.h"
#include "zek.h"

#include <cmath>
#include <cstring>

namespace
{
  // The player whose votes and requests the match hooks reach.
  SYP_Player* locTalkPlayer = nullptr;

  // A null options pointer, a negative action and an action at or past NUM_ACTIONS answer false
  // before someFlags is indexed. The caller picks the array: the chat link passes myDownFlags, the
  // vote link myPressedFlags.
  bool locActionFlag(const SYCO_ControllerOptions* someOptions, const uint8_t* someFlags, int anAction)
  {
    return someOptions && anAction >= 0 && anAction < SYCO_ControllerOptions::NUM_ACTIONS && someFlags[anAction] != 0;
  }

  // The match hooks are plain function pointers without an object, so each hook function finds its
  // player through locTalkPlayer and answers false when there is none. The unnamed float is part
  // of the hook's signature and is not used.
  bool locMakeVote(uint8_t aSlot, int aVote, float, int anInt, unsigned aUInt, const char* aText)
  {
    ZAVP_VoteHandler* v = locTalkPlayer ? locTalkPlayer->GetVoteHandler() : nullptr;
    if (!v)
      return false;
    // The event's integer, unsigned value and text become the three fields of the vote data,
    // whatever the kind of vote is.
    ZAVP_VoteHandler::VoteData d;
    d.myFirst = anInt;
    d.mySecond = int(aUInt);
    d.myMapName = aText;
    return v->MakeVote(aSlot, aVote, d);
  }
  // Vote, integer and result go on to the handler; the float, the unsigned value and the text are
  // dropped.
  bool locEndVote(int aVote, float, int anInt, unsigned, const char*, bool aResultFlag)
  {
    ZAVP_VoteHandler* v = locTalkPlayer ? locTalkPlayer->GetVoteHandler() : nullptr;
    return v && v->EndVote(aVote, anInt, aResultFlag);
  }
  bool locCountVote(uint8_t aSlot, bool aYesFlag)
  {
    ZAVP_VoteHandler* v = locTalkPlayer ? locTalkPlayer->GetVoteHandler() : nullptr;
    return v && v->CastVote(aSlot, aYesFlag);
  }
  // The event's value is the request's id.
  bool locAddRequest(int aType, int aFromSlot, float anX, float aZ, int anId)
  {
    ZAVP_Request* r = locTalkPlayer ? locTalkPlayer->GetRequests() : nullptr;
    // The type comes from an event, so it is checked before a request is built from it. NUM_TYPES
    // itself is already refused.
    if (!r || aType < 0 || aType >= ZAVP_Request::NUM_TYPES)
      return false;
    // The constructor takes the id second, although the event passes it last: keep the order type,
    // id, slot here. The new request is handed to the list and not deleted in this function.
    r->AddRequest(new ZAVO_Request(aType, anId, aFromSlot, 0, anX, aZ, -1, u""));
    return true;
  }
  // True means that the acceptance was passed on to the request list, not that a request with this
  // id was found.
  bool locAcceptRequest(int anId, int aPlayer)
  {
    ZAVP_Request* r = locTalkPlayer ? locTalkPlayer->GetRequests() : nullptr;
    if (!r)
      return false;
    r->RequestAccepted(anId, aPlayer);
    return true;
  }
  void locShowRequestTextInput(bool aShowFlag)
  {
    // The page is looked up by its name at each call. Without a player, or while no such page
    // exists, the cast gives null and nothing is shown or hidden.
    ZAVP_GameChatHandler* c =
      locTalkPlayer ? dynamic_cast<ZAVP_GameChatHandler*>(locTalkPlayer->GetGuiHandler("GameChat")) : nullptr;
    if (c)
      c->ShowWriteToPosInput(aShowFlag);
  }

  // The minimap's view of the team requests and the HUD's written request.
  ZAVP_Request* locRequests() { return locTalkPlayer ? locTalkPlayer->GetRequests() : nullptr; }
  // Read from the root at each call and not kept, so the helpers below follow a HUD that is made
  // or dropped after CreateTalk.
  SYP_UIHandler* locHud() { return ZAVP_Root::ourUIHandler; }
  bool locRequestMenuActive() { return locRequests() && locRequests()->IsRequestGuiActive(); }
  // Without a request list the type is -1, which locRequestTypePersists answers with false, so the
  // minimap can pass the one result to the other.
  int locRequestType() { return locRequests() ? locRequests()->GetRequestType() : -1; }
  bool locRequestTypePersists(int aType)
  {
    return aType >= 0 && aType < ZAVP_Request::NUM_TYPES && ZAVO_Request::IsPersisting(aType);
  }
  // 0 stands for no support weapon, as in FocusRequest, which skips a request value of 0.
  int locRequestValue() { return locRequests() ? locRequests()->GetTacAidSupportWeapon() : 0; }
  const KC_LocChar* locRequestText() { return locHud() ? locHud()->GetRequestText() : nullptr; }
  bool locRequestTextShown() { return locHud() && locHud()->IsRequestTextInputShown(); }
  // The same root flag keeps FocusRequest from starting a tactical aid.
  bool locReplayPlaying() { return ZAVP_Root::ourClientModeFlag; }
  // Whether the menu is open is kept in ZAVP_Request, so closing it from the minimap means
  // clearing the flag there. The chat page's EndRequestPlacing clears the same flag.
  void locCloseRequestMenu()
  {
    if (locRequests())
      locRequests()->SetRequestGuiActive(false);
  }

  // Draws with the HUD's own drawer when there is one and otherwise with the shared drawer, so a
  // missing HUD does not stop the requests from being drawn.
  void locDrawRequests()
  {
    ZAVP_Request* r = locTalkPlayer ? locTalkPlayer->GetRequests() : nullptr;
    KG_GuiDrawer* d = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetDrawer() : nullptr;
    if (r)
      r->Draw(d ? d : KG_GuiDrawer::GetInstance());
  }
}

// Holds the four adapters through which the pages, the vote handler and the request list ask the
// player for what they need. The vote handler and the request list are given pointers into this
// object, so it must outlive them: DestroyTalk deletes it last. As a nested type it has a member's
// access to SYP_Player.
struct SYP_Player::TalkLinks
{
  class Chat : public ZAVP_GameChatHandler::Link
  {
  public:
    explicit Chat(SYP_Player& aPlayer) : myPlayer(aPlayer) {}
    // The options pointer is tested here as well, because o->myDownFlags is read before
    // locActionFlag gets to make its own test.
    bool IsActionDown(int anAction) const override
    {
      const SYCO_ControllerOptions* o = myPlayer.myControllerOptions;
      return o && locActionFlag(o, o->myDownFlags, anAction);
    }
    // Two states are reported: 2 once the game mode has ended and 0 in every other case.
    int GetGameModeState() const override { return myPlayer.IsGameModeEnded() ? 2 : 0; }
    bool IsSpectator() const override { return myPlayer.IsSpectator(); }
    void GetPlayerName(ZAVP_GameChatHandler::Text& anOut) const override
    {
      // The name is looked up afresh by the player's slot. With no mission info or no record for
      // the slot the result is an empty name, so anOut is set in every case.
      const SYCO_MissionInfo* m = myPlayer.GetMissionInfo();
      const SYCO_PlayerInfo* p = m ? m->GetPlayerInfo(myPlayer.GetSlot()) : nullptr;
      anOut = p ? p->myName.GetString() : u"";
    }
    // The written request goes to the HUD controller, which sends it with
    // the next click on the map; escape ends the placing.
    void SubmitWrittenRequest(const KC_LocChar* aText) override
    {
      if (SYP_UIHandler* h = ZAVP_Root::ourUIHandler)
        h->SetRequestText(aText);
    }
    void EndRequestPlacing() override
    {
      if (myPlayer.myRequests)
        myPlayer.myRequests->SetRequestGuiActive(false);
    }
    SYP_Player& myPlayer;
  };

  // Reads myRequests from the player at each call. MakeTalkPage can run before CreateTalk, and a
  // page made that early still finds the list once it exists.
  class Menu : public ZAVP_RequestHandler::Link
  {
  public:
    explicit Menu(SYP_Player& aPlayer) : myPlayer(aPlayer) {}
    ZAVP_Request* GetRequests() const override { return myPlayer.myRequests; }
    void ClearRequestText() override
    {
      if (SYP_UIHandler* h = ZAVP_Root::ourUIHandler)
        h->ClearRequestText();
    }
    SYP_Player& myPlayer;
  };

  // Carries the local player's votes to the game. SendVote does not count anything itself: a vote
  // is counted when the match calls the myCountVote hook, which reaches CastVote through
  // locCountVote.
  class Votes : public ZAVP_VoteHandler::Link
  {
  public:
    explicit Votes(SYP_Player& aPlayer) : myPlayer(aPlayer) {}
    // Reads myPressedFlags, unlike the chat link, which reads myDownFlags.
    bool IsVoteYesKey() const override
    {
      const SYCO_ControllerOptions* o = myPlayer.myControllerOptions;
      return o && locActionFlag(o, o->myPressedFlags, ZAVP_VoteHandler::COMMAND_VOTE_YES);
    }
    bool IsVoteNoKey() const override
    {
      const SYCO_ControllerOptions* o = myPlayer.myControllerOptions;
      return o && locActionFlag(o, o->myPressedFlags, ZAVP_VoteHandler::COMMAND_VOTE_NO);
    }
    void SendVote(bool aYesFlag) override
    {
      if (ZAVP_Root::ourGame)
        ZAVP_Root::ourGame->Vote(&myPlayer, aYesFlag);
    }
    // The first binding's key, or the client texts' name of the mouse input.
    void GetKeyName(int aCommand, ZAVP_VoteHandler::Text& anOut) const override
    {
      // The name stays empty when the options or the client texts are missing, or when the lookup
      // gives no text. The base class's naming then takes over.
      KC_Str<KC_LocChar, 0> locName;
      if (myPlayer.myControllerOptions && myPlayer.myClientTexts)
        myPlayer.myControllerOptions->GetBindingDisplayText(locName, aCommand, myPlayer.myClientTexts);
      if (locName.IsEmpty())
        ZAVP_VoteHandler::Link::GetKeyName(aCommand, anOut);
      else
        anOut = locName.GetString();
    }
    SYP_Player& myPlayer;
  };

  class Requests : public ZAVP_Request::Link
  {
  public:
    explicit Requests(SYP_Player& aPlayer) : myPlayer(aPlayer) {}
    int GetLocalSlot() const override { return myPlayer.GetSlot(); }
    bool GetPlayer(int aSlot, ZAVP_Request::Text& aName, ZAVP_Request::Text& aRole) const override
    {
      const SYCO_MissionInfo* m = myPlayer.GetMissionInfo();
      // The slot is checked as an int before it is narrowed. Without the check 256 would become
      // slot 0 and 259 slot 3, and the request would show the wrong player.
      const SYCO_PlayerInfo* p = m && aSlot >= 0 && aSlot < 256 ? m->GetPlayerInfo(uint8_t(aSlot)) : nullptr;
      if (!p)
        return false;
      aName = p->myName.GetString();
      // The role name hook may be unset or may answer null; both give an empty role, and the
      // player is still reported as found.
      const char* locRole = ourMatchHooks.myRoleName ? ourMatchHooks.myRoleName(p->GetRole()) : nullptr;
      aRole = locRole ? locRole : "";
      return true;
    }
    // Tells the game and leaves the request list as it is. The list learns of an acceptance
    // through locAcceptRequest.
    void SendAccept(int aRequestId) override
    {
      if (ZAVP_Root::ourGame)
        ZAVP_Root::ourGame->AcceptRequest(&myPlayer, aRequestId);
    }
    SYP_Player& myPlayer;
  };

  explicit TalkLinks(SYP_Player& aPlayer) : myChat(aPlayer), myMenu(aPlayer), myVotes(aPlayer), myRequests(aPlayer) {}
  Chat myChat;
  Menu myMenu;
  Votes myVotes;
  Requests myRequests;
};

// Makes the page for one of the two names handled here and gives it its link. Another name answers
// null, which tells the caller that the page is not one of these. The new handler is returned and
// no pointer to it is kept here.
KG_Handler* SYP_Player::MakeTalkPage(const char* aPageName)
{
  // Pages may be asked for before or after CreateTalk, so whichever runs first makes the links and
  // the other reuses them.
  if (!myTalkLinks)
    myTalkLinks = new TalkLinks(*this);
  if (strcmp(aPageName, "GameChat") == 0)
  {
    ZAVP_GameChatHandler* h = new ZAVP_GameChatHandler(myGuiManager, aPageName, myClientTexts, myCursor);
    h->SetLink(&myTalkLinks->myChat);
    return h;
  }
  if (strcmp(aPageName, "Request") == 0)
  {
    ZAVP_RequestHandler* h = new ZAVP_RequestHandler(myGuiManager, aPageName, myClientTexts, myCursor);
    h->SetLink(&myTalkLinks->myMenu);
    return h;
  }
  return nullptr;
}

// Each part is made only if it is missing, so a second call keeps what exists. The method answers
// true even when there are no requests, and the code that uses myRequests tests it for null.
bool SYP_Player::CreateTalk()
{
  if (!myTalkLinks)
    myTalkLinks = new TalkLinks(*this);
  if (!myVoteHandler)
  {
    myVoteHandler = new ZAVP_VoteHandler(nullptr, myClientTexts, ourGlobalData);
    myVoteHandler->SetLink(&myTalkLinks->myVotes);
  }
  // The requests need the game data's types; without them the client has
  // no requests (the events then answer false).
  if (!myRequests && ourGlobalData && ourGlobalData->GetMember("myRequests", 0))
  {
    // The request types are set up from the game data before the list that works with them is
    // made.
    ZAVO_Request::Init(ourGlobalData->GetMember("myRequests", 0));
    myRequests = ZAVP_Request::Create(ourGlobalData, &myTalkLinks->myRequests);
    if (!myRequests)
      KC_ERROR("SYP_Player::CreateTalk(): the team requests could not be made");
  }
  // The hooks are shared by all players of the process, and the last player to come through here
  // is the one they reach.
  locTalkPlayer = this;
  // A hook that is already set is left alone. DestroyTalk therefore compares each hook with the
  // function from this file before it clears it.
  if (!ourMatchHooks.myMakeVote)
    ourMatchHooks.myMakeVote = &locMakeVote;
  if (!ourMatchHooks.myEndVote)
    ourMatchHooks.myEndVote = &locEndVote;
  if (!ourMatchHooks.myCountVote)
    ourMatchHooks.myCountVote = &locCountVote;
  if (!ourMatchHooks.myAddRequest)
    ourMatchHooks.myAddRequest = &locAddRequest;
  if (!ourMatchHooks.myAcceptRequest)
    ourMatchHooks.myAcceptRequest = &locAcceptRequest;
  if (!SYP_UIHandler::ourServices.myDrawTeamRequests)
    SYP_UIHandler::ourServices.myDrawTeamRequests = &locDrawRequests;
  if (!SYP_UIHandler::ourServices.myShowRequestTextInput)
    SYP_UIHandler::ourServices.myShowRequestTextInput = &locShowRequestTextInput;
  ZAVP_MiniMapHandler::Services& m = ZAVP_MiniMapHandler::ourServices;
  // The eight minimap services are set as one group, with myRequestMenuActive standing for all of
  // them. DestroyTalk tests the same member, so a service added here must also be cleared there.
  if (!m.myRequestMenuActive)
  {
    m.myRequestMenuActive = &locRequestMenuActive;
    m.myRequestType = &locRequestType;
    m.myRequestTypePersists = &locRequestTypePersists;
    m.myRequestValue = &locRequestValue;
    m.myRequestText = &locRequestText;
    m.myRequestTextShown = &locRequestTextShown;
    m.myCloseRequestMenu = &locCloseRequestMenu;
    m.myReplayPlaying = &locReplayPlaying;
  }
  return true;
}

// Undoes CreateTalk. Only the player that the hooks reach takes them out; one whose place was
// taken by a later player frees its own objects and leaves the hooks in use.
void SYP_Player::DestroyTalk()
{
  if (locTalkPlayer == this)
  {
    if (ourMatchHooks.myMakeVote == &locMakeVote)
      ourMatchHooks.myMakeVote = nullptr;
    if (ourMatchHooks.myEndVote == &locEndVote)
      ourMatchHooks.myEndVote = nullptr;
    if (ourMatchHooks.myCountVote == &locCountVote)
      ourMatchHooks.myCountVote = nullptr;
    if (ourMatchHooks.myAddRequest == &locAddRequest)
      ourMatchHooks.myAddRequest = nullptr;
    if (ourMatchHooks.myAcceptRequest == &locAcceptRequest)
      ourMatchHooks.myAcceptRequest = nullptr;
    if (SYP_UIHandler::ourServices.myDrawTeamRequests == &locDrawRequests)
      SYP_UIHandler::ourServices.myDrawTeamRequests = nullptr;
    if (SYP_UIHandler::ourServices.myShowRequestTextInput == &locShowRequestTextInput)
      SYP_UIHandler::ourServices.myShowRequestTextInput = nullptr;
    ZAVP_MiniMapHandler::Services& m = ZAVP_MiniMapHandler::ourServices;
    if (m.myRequestMenuActive == &locRequestMenuActive)
    {
      m.myRequestMenuActive = nullptr;
      m.myRequestType = nullptr;
      m.myRequestTypePersists = nullptr;
      m.myRequestValue = nullptr;
      m.myRequestText = nullptr;
      m.myRequestTextShown = nullptr;
      m.myCloseRequestMenu = nullptr;
      m.myReplayPlaying = nullptr;
    }
    // Cleared before the objects below are deleted, so that no hook function can reach a deleted
    // handler through it.
    locTalkPlayer = nullptr;
  }
  // The vote handler and the requests hold pointers into myTalkLinks and go first. The members are
  // set to null so that a later CreateTalk makes them anew.
  delete myVoteHandler;
  myVoteHandler = nullptr;
  delete myRequests;
  myRequests = nullptr;
  delete myTalkLinks;
  myTalkLinks = nullptr;
}

// Starts a timed move of the current camera towards a view of the point. Answers false without a
// camera and otherwise what MoveTo answers.
bool SYP_Player::MoveCameraToPoint(const KC_Vector3f& aPoint, float aSeconds)
{
  SYP_ZavCamera* locCamera = myCamera ? myCamera->GetCurrentCamera() : nullptr;
  if (!locCamera)
    return false;
  // Back from the point along the heading by the camera's height, as the
  // camera's own focus on a point.
  const float* locAngles = locCamera->GetCurrentAngles();
  // The camera keeps its height and stands back by that same distance on the ground. At height 50
  // with heading 0 the target is (x, 50, z - 50); with a heading of a quarter turn it is (x - 50,
  // 50, z). The point's own y is not used.
  const float h = locCamera->GetOrientation()[1];
  const float locHeight = locCamera->GetPosition()->y;
  const KC_Vector3f locTarget(aPoint.x - sinf(h) * locHeight, locHeight, aPoint.z - cosf(h) * locHeight);
  return locCamera->MoveTo(aSeconds, locTarget, locAngles);
}

// Answers true as soon as the request is found, even if the camera does not move and no tactical
// aid is started.
bool SYP_Player::FocusRequest(int aRequestId)
{
  ZAVO_Request* r = myRequests ? myRequests->FindRequest(aRequestId) : nullptr;
  if (!r)
    return false;
  const bool locMegaMap = myUIHandler && myUIHandler->IsMegaMapOpen();
  // With the mega map open the request's state changes and the camera stays where it is.
  if (locMegaMap)
    r->myState = 3;
  KC_Vector3f locPosition;
  if (myRequests->GetRequestPosition(*r, locPosition) && !locMegaMap)
    MoveCameraToPoint(locPosition, 1.5f);
  // A tactical aid request with a non-zero value also starts the use of that support thing, but
  // not in client mode and not while the "TacticalAids" page is missing.
  if (!ZAVP_Root::ourClientModeFlag && r->myType == ZAVP_Request::REQ_TACAID && r->myValue != 0)
    if (ZAVP_TacticalAidHandler* t = dynamic_cast<ZAVP_TacticalAidHandler*>(GetGuiHandler("TacticalAids")))
      t->StartUsingSupportThing(uint32_t(r->myValue));
  return true;
}

bool SYP_Player::FocusCommandPoint(int aCommandPointId)
{
  const ZAVP_CommandPoint* p = myCommandPointContainer.FindById(aCommandPointId);
  SYP_ZavCamera* locCamera = myCamera ? myCamera->GetCurrentCamera() : nullptr;
  if (!p || !locCamera)
    return false;
  locCamera->LookAt(p->GetPosition());
  return true;
}

// A missing vote handler counts as success, so a player without votes does not fail the frame
// step.
bool SYP_Player::UpdateTalk()
{
  return !myVoteHandler || myVoteHandler->PollVoteKeys();
}
