// The role choice ("SelectRole") after the side: ten rows, one per role of
// the list, each disabled when the role is full (or taken, with the free
// role setting), the least taken roles recommended, the side button and the
// free-role box.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

#include <cstdint>

class KG_Widget;
class ZAVP_MatchScreenLink;
class Zek;

class ZAVP_SelectRoleHandler : public KG_Handler
{
public:
  enum
  {
    NUM_ROWS = 10,
  };
  // someGlobalData gives "myNumAllowedPlayersPerRole" for games that set no
  // limit of their own.
  ZAVP_SelectRoleHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts, const Zek* someGlobalData);
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  void SetLink(ZAVP_MatchScreenLink* aLink);
  void SetBanner(const char* aPath);
  // The server-information header in place of the message-of-the-day
  // header (null or empty: that one again); shown at once on an open page.
  void SetHeaderText(const KC_LocChar* aText);
  const KC_LocChar* GetHeaderText() const { return myHeaderText.GetString(); }
  void SetFreeRoleState(bool anEnabledFlag, bool aCheckedFlag);
  // Leaves the order modes, readies the deployment and asks for the role.
  void SelectRole(uint32_t aRole);
  int GetPlayersPerRole() const;
  // Players of the own side in a role (the local player not counted).
  int CountInRole(uint32_t aRole) const;

private:
  struct Row
  {
    KG_Widget* myBackground = nullptr;
    KG_Widget* myButton = nullptr;
    KG_Widget* myLabel = nullptr;
    KG_Widget* myDescription = nullptr;
    KG_Widget* myRecommended = nullptr;
    uint32_t myRole = 0;
    bool myShown = false;
  };
  void ApplyBanner();
  void ShowServerInformation();

  const Zek* myTexts;
  int myGlobalPlayersPerRole = 0;
  ZAVP_MatchScreenLink* myLink;
  Row myRows[NUM_ROWS];
  KG_Widget* mySelectTeam = nullptr;
  KG_Widget* mySelectTeamPlate = nullptr;
  KG_Widget* myFreeRoleBox = nullptr;
  KG_Widget* myFreeRoleLabel = nullptr;
  KG_Widget* myBanner = nullptr;
  KG_Widget* myBannerBackground = nullptr;
  // The server-information frame, its header and text (each may be
  // missing from the page).
  KG_Widget* myServerFrame[10] = {};
  KG_Widget* myServerHeader = nullptr;
  KG_Widget* myServerText = nullptr;
  KC_String myBannerPath;
  KC_Str<KC_LocChar, 0> myHeaderText;
  bool myBannerChanged = false;
  bool myFreeRoleEnabled = true;
  bool myFreeRoleChecked = false;
  bool myFoundFlag = false;
};
