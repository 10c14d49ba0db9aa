// The player's chat: the history of the chat box and the chat commands
// (lines beginning with "/"), which answer and send through the player.
#include "syp_player.h"

#include "kc_debug.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "sy3d_console.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_chathistory.h"
#include "syp_chatmanager.h"
#include "syp_debugmenu.h"
#include "zavp_root.h"
#include "zek.h"

#include <string>

// UTF-8 of a wide text (unpaired surrogates become '?').
std::string SYP_Player::Utf8Of(const KC_LocChar* aText)
{
  std::string locOut;
  for (const KC_LocChar* p = aText; p && *p; ++p)
  {
    uint32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
    {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
      ++p;
    }
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = '?';
    if (c < 0x80)
      locOut += char(c);
    else if (c < 0x800)
    {
      locOut += char(0xC0 | (c >> 6));
      locOut += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
      locOut += char(0xE0 | (c >> 12));
      locOut += char(0x80 | ((c >> 6) & 0x3F));
      locOut += char(0x80 | (c & 0x3F));
    }
    else
    {
      locOut += char(0xF0 | (c >> 18));
      locOut += char(0x80 | ((c >> 12) & 0x3F));
      locOut += char(0x80 | ((c >> 6) & 0x3F));
      locOut += char(0x80 | (c & 0x3F));
    }
  }
  return locOut;
}

class SYP_Player::ChatServices : public SYP_ChatManager::Services
{
public:
  explicit ChatServices(SYP_Player& aPlayer) : myPlayer(aPlayer) {}

  void PrintChatLine(const KC_LocChar* aText, bool aPrefixFlag) override
  {
    if (!aText)
      return;
    if (SYP_ChatHistory* locHistory = SYP_ChatHistory::GetInstance())
      locHistory->AddLine(aText);
    myPlayer.PostClientMessage(Utf8Of(aText).c_str(), aPrefixFlag);
  }
  void SendChat(const KC_LocChar* aText, bool aTeamOnlyFlag) override
  {
    if (ZAVP_Root::ourGame && aText)
      ZAVP_Root::ourGame->SendChat(&myPlayer, aText, aTeamOnlyFlag);
  }
  void SendWhisper(const KC_LocChar* aText, const SYCO_PlayerInfo* aReceiver) override
  {
    // The match takes no private line from a client yet.
    KC_DEBUG("whisper to slot %d not sent: the game takes no private chat",
             myPlayer.GetMissionInfo() ? myPlayer.GetMissionInfo()->GetSlotForPlayerInfo(aReceiver) : -1);
    (void)aText;
  }
  void SetPlayerActive(bool anActiveFlag) override
  {
    if (ZAVP_Root::ourGame)
      ZAVP_Root::ourGame->SetPlayerActive(&myPlayer, anActiveFlag);
  }
  void LeaveGame() override
  {
    if (ZAVP_Root::ourGame)
      ZAVP_Root::ourGame->LeaveGame(&myPlayer);
    myPlayer.myExitFlag = EXIT_LEAVE_MATCH;
  }
  void ExitApp() override { myPlayer.ExitApp(); }
  void ShowEEPicture(bool) override {}
  const SYCO_MissionInfo* GetMission() override { return myPlayer.GetMissionInfo(); }
  int GetLocalPlayerSlot() override { return myPlayer.GetSlot(); }
  void GetPlayerName(const SYCO_PlayerInfo* aPlayer, SYP_ChatManager::Text& anOut) override
  {
    if (aPlayer)
      anOut = aPlayer->myName;
    else
      anOut = SYP_ChatManager::Text();
  }

private:
  SYP_Player& myPlayer;
};

bool SYP_Player::CreateChat()
{
  if (!SYP_ChatHistory::GetInstance() && SYP_ChatHistory::Create())
    myChatHistoryFlag = true;
  // The commands' texts and triggers come with the client texts; without
  // them lines are only ever messages.
  const Zek* locRecord = myClientTexts && myClientTexts->GetMember("myChatCommandTexts", 0) ? myClientTexts : nullptr;
  if (!locRecord)
    return true;
  if (SYP_ChatManager::GetInstance())
  {
    KC_ERROR("SYP_Player::CreateChat(): the chat commands of another player exist already");
    return true;
  }
  myChatServices = new ChatServices(*this);
  SYP_ChatManager::ourServices = myChatServices;
  if (!SYP_ChatManager::Create(locRecord))
  {
    KC_ERROR("SYP_Player::CreateChat(): the chat commands could not be made");
    DestroyChat();
  }
  return true;
}

void SYP_Player::DestroyChat()
{
  if (myChatServices)
  {
    SYP_ChatManager::Destroy();
    if (SYP_ChatManager::ourServices == myChatServices)
      SYP_ChatManager::ourServices = nullptr;
    delete myChatServices;
    myChatServices = nullptr;
  }
  if (myChatHistoryFlag)
  {
    delete SYP_ChatHistory::GetInstance();
    myChatHistoryFlag = false;
  }
}

bool SYP_Player::CreateDebugTools()
{
  if (!myDevFlag || myDebugMenu)
    return true;
  myDebugMenu = new SYP_DebugMenu();
  return myDebugMenu->Init(myProfile, SY3D_Console::GetConsole()) && CreateMapDrawers();
}

void SYP_Player::SetProfile(SYCO_Profile* aProfile)
{
  myProfile = aProfile;
  if (myDebugMenu)
    myDebugMenu->SetProfile(aProfile);
}

void SYP_Player::UpdateDebugTools()
{
  if (!myDebugMenu)
    return;
  myDebugMenu->Update();
  UpdateMapDrawers();
  KI_Input* locInput = KI_Input::GetInstance();
  const KI_InputDevice* locKeys = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  // Left Shift with Backspace and F4 to F9 (keyboard codes 14 and 62 to 67).
  if (!locKeys || !locKeys->IsDown(42) || IsEditingCameraReport())
    return;
  static const struct
  {
    int myCode;
    SYP_DebugMenu::Key myKey;
  } locKeyMap[] = {{14, SYP_DebugMenu::KEY_BACKSPACE}, {62, SYP_DebugMenu::KEY_F4}, {63, SYP_DebugMenu::KEY_F5},
                   {64, SYP_DebugMenu::KEY_F6},        {65, SYP_DebugMenu::KEY_F7}, {66, SYP_DebugMenu::KEY_F8},
                   {67, SYP_DebugMenu::KEY_F9}};
  for (const auto& k : locKeyMap)
    if (locKeys->WasPressed(k.myCode))
      myDebugMenu->HandleKey(k.myKey);
}
