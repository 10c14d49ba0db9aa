/*
 * Fills the score page shown at the end of a match and handles its buttons. Scores arrive per
 * player slot through SetScoreAtGameEnd, which only stores them and raises a changed flag;
 * Activate or Update then calls Rebuild. Rebuild sorts one score column at a time into a shared
 * array, asks PlayerCounts who may appear and writes the rows through FillRow. Activate must first
 * have found the widgets, because Rebuild uses them without checking. Match facts and actions come
 * through the hooks in ourServices, and a hook left null is replaced by a fallback or skipped.
 */
#include "syp_gameendguihandler.h"

#include "kc_array.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_dominationbar.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>
#include <cstring>

SYP_GameEndGuiHandler::Services SYP_GameEndGuiHandler::ourServices;
SYP_GameEndGuiHandler* SYP_GameEndGuiHandler::ourInstance = nullptr;

namespace
{
  enum
  {
    FLAG_CLICK = 0x20000,
    STATUS_SHOWN = 0,
    STATUS_DISABLED = 1,
    STATUS_HIDDEN = 2,
    PLAYER_KIND_NOT_SHOWN = 2,
  };
  // These names are built into widget names, and their index is also the offset from
  // SCORE_CAPTURING in Rebuild, so the order has to match the score columns.
  const char* const locCategories[SYP_GameEndGuiHandler::NUM_CATEGORIES] = {
    "CommandPoints", "Fortifications", "Transportation", "Repair", "Bridgelaying", "UnitDamage", "TacticalAid",
  };

  int locSideTeam(int aSide)
  {
    // Without the hook a side's number serves as its team number.
    return SYP_GameEndGuiHandler::ourServices.mySideTeam ? SYP_GameEndGuiHandler::ourServices.mySideTeam(aSide)
                                                         : aSide;
  }
  const KC_LocChar* locTeamName(int aTeam)
  {
    const KC_LocChar* n =
      SYP_GameEndGuiHandler::ourServices.myTeamName ? SYP_GameEndGuiHandler::ourServices.myTeamName(aTeam) : nullptr;
    // The result goes into Format as an argument, so a missing name becomes an empty string
    // instead of null.
    return n ? n : u"";
  }
  const SYCO_PlayerInfo* locRecord(int aSlot)
  {
    // The range is checked before the cast to uint8_t; otherwise slot -1 would turn into 255 and
    // slot 256 into 0.
    if (!ZAVP_Root::ourMission || aSlot < 0 || aSlot >= SYP_GameEndGuiHandler::NUM_SLOTS)
      return nullptr;
    return ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot));
  }
  void locSetText(KG_TextLabel* aLabel, const KC_LocChar* aText)
  {
    if (aLabel)
      aLabel->SetText(aText ? aText : u"");
  }
  void locSetStatus(KG_Widget* aWidget, int aStatus)
  {
    if (aWidget)
      aWidget->SetStatus(aStatus);
  }
}

// The data records are kept as pointers, not copied, so they must outlive the handler.
SYP_GameEndGuiHandler::SYP_GameEndGuiHandler(KG_Manager* aManager, const char* aPageName, const Zek* someData,
                                             int aLeaveAllowed, const Zek* someDominationBarData)
  : KG_Handler(aManager, aPageName), myData(someData), myBarData(someDominationBarData), myLeaveAllowed(aLeaveAllowed)
{
  for (int s = 0; s < NUM_SLOTS; ++s)
  {
    // -1 means that no role was recorded; Rebuild then shows the role from the player's record.
    myRoleIds[s] = -1;
    for (int c = 0; c < NUM_SCORES; ++c)
      myScores[s][c] = 0;
  }
  ourInstance = this;
}

SYP_GameEndGuiHandler::~SYP_GameEndGuiHandler()
{
  // A newer handler may already have taken over the pointer, and destroying the older one must not
  // clear it.
  if (ourInstance == this)
    ourInstance = nullptr;
}

KC_Str<KC_LocChar> SYP_GameEndGuiHandler::Text(const char* aName) const
{
  char locPath[96];
  // Text("myWinnerText") reads "myStatus.myWinnerText". Missing data or a missing member gives an
  // empty string.
  snprintf(locPath, sizeof(locPath), "myStatus.%s", aName);
  const KC_LocChar* t = myData ? myData->GetMemberValueLocString(locPath, 2) : nullptr;
  return KC_Str<KC_LocChar>(t ? t : u"");
}

// A null aPosition or aRole means that this kind of row has no such widget, which is not a
// failure. The dynamic_cast makes a widget of the wrong type count as missing.
bool SYP_GameEndGuiHandler::FindRow(Row& aRow, const char* aPosition, const char* aRole, const char* aRank,
                                    const char* aName, const char* aScore)
{
  aRow.myPosition = aPosition ? dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(aPosition, false)) : nullptr;
  aRow.myRole = aRole ? myGui->GetBaseWidget(aRole, false) : nullptr;
  aRow.myRank = myGui->GetBaseWidget(aRank, false);
  aRow.myName = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(aName, false));
  aRow.myScore = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(aScore, false));
  return (!aPosition || aRow.myPosition) && (!aRole || aRow.myRole) && aRow.myRank && aRow.myName && aRow.myScore;
}

bool SYP_GameEndGuiHandler::FindWidgets()
{
  auto locLabel = [this](const char* aName) { return dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(aName, false)); };
  bool locGood = true;
  // The lookup is done in the argument, before the flag is tested, so the remaining widgets are
  // still looked up after one is missing.
  auto locNeed = [&locGood](const void* aWidget) { locGood = locGood && aWidget; };
  locNeed(mySaveReplayButton = myGui->GetBaseWidget("SaveReplayButton", false));
  locNeed(myGameEndButton = myGui->GetBaseWidget("GameEndButton", false));
  locNeed(myCameraFreedomButton = myGui->GetBaseWidget("CameraFreedomButton", false));
  locNeed(myServerName = locLabel("myText_ServerName"));
  locNeed(myWinningTeam = locLabel("myText_WinningTeam"));
  locNeed(myPlayerTeamFlag = myGui->GetBaseWidget("myPlate_PlayerTeamFlag", false));
  locNeed(myEnemyTeamFlag = myGui->GetBaseWidget("myPlate_EnemyTeamFlag", false));
  locNeed(myPlayerTeamOutcome = locLabel("myText_PlayerTeamOutcome"));
  locNeed(myEnemyTeamOutcome = locLabel("myText_EnemyTeamOutcome"));
  locNeed(myTeam1 = locLabel("myText_Team1"));
  locNeed(myTeam2 = locLabel("myText_Team2"));
  // The five buffers are reused for each row; in the FindRow calls they stand for position, role,
  // rank, name and score.
  char a[5][80];
  for (unsigned n = 1; n <= NUM_TEAM_ROWS; ++n)
  {
    // For n = 3 this gives "myText_PlayerTeam_Position03".
    snprintf(a[0], 80, "myText_PlayerTeam_Position0%u", n);
    snprintf(a[1], 80, "myPlate_TeamMemberRole0%u", n);
    snprintf(a[2], 80, "myPlate_TeamMemberRank0%u", n);
    snprintf(a[3], 80, "myText_TeamMemberName_Position0%u", n);
    snprintf(a[4], 80, "myText_TeamMemberScore_Position0%u", n);
    // FindRow stands before locGood so that the short circuit cannot skip it and each row gets its
    // pointers.
    locGood = FindRow(myOwnRows[n - 1], a[0], a[1], a[2], a[3], a[4]) && locGood;
    snprintf(a[0], 80, "myText_EnemyTeam_Position0%u", n);
    snprintf(a[1], 80, "myPlate_EnemyPlayerRole0%u", n);
    snprintf(a[2], 80, "myPlate_EnemyPlayerRank0%u", n);
    snprintf(a[3], 80, "myText_EnemyPlayerName_Position0%u", n);
    snprintf(a[4], 80, "myText_EnemyPlayerScore_Position0%u", n);
    locGood = FindRow(myEnemyRows[n - 1], a[0], a[1], a[2], a[3], a[4]) && locGood;
  }
  for (unsigned n = 1; n <= NUM_TOP_ROWS; ++n)
  {
    snprintf(a[0], 80, "myText_TopPlayer_Position0%u", n);
    snprintf(a[2], 80, "myPlate_TopPlayerRank_0%u", n);
    snprintf(a[3], 80, "myText_TopPlayers_0%u", n);
    snprintf(a[4], 80, "myText_TopPlayerScore_0%u", n);
    locGood = FindRow(myTopRows[n - 1], a[0], nullptr, a[2], a[3], a[4]) && locGood;
  }
  int locRoles = ourServices.myRoleCount ? ourServices.myRoleCount() : 0;
  // The count is clamped to 0..NUM_ROLE_ROWS. Later loops over the role rows run to this number,
  // so they touch only rows that were looked up here.
  myNumRoleRows = locRoles < 0 ? 0 : (locRoles > NUM_ROLE_ROWS ? NUM_ROLE_ROWS : locRoles);
  for (unsigned n = 1; n <= unsigned(myNumRoleRows); ++n)
  {
    snprintf(a[0], 80, "myPlate_TopRole_0%u", n);
    snprintf(a[1], 80, "myText_TopRole_0%u", n);
    locNeed(myRolePlates[n - 1] = myGui->GetBaseWidget(a[0], false));
    locNeed(myRoleTexts[n - 1] = locLabel(a[1]));
    snprintf(a[2], 80, "myPlate_TopRoleRank0%u", n);
    snprintf(a[3], 80, "myText_TopRolePlayerName_Position0%u", n);
    snprintf(a[4], 80, "myText_TopRolePlayerScore_Position0%u", n);
    locGood = FindRow(myRoleRows[n - 1], nullptr, nullptr, a[2], a[3], a[4]) && locGood;
  }
  for (int c = 0; c < NUM_CATEGORIES; ++c)
  {
    snprintf(a[2], 80, "myPlate_%s_PlayerRank", locCategories[c]);
    snprintf(a[3], 80, "myText_%s_PlayerName", locCategories[c]);
    snprintf(a[4], 80, "myText_%s_PlayerScore", locCategories[c]);
    locGood = FindRow(myCategoryRows[c], nullptr, nullptr, a[2], a[3], a[4]) && locGood;
  }
  return locGood;
}

bool SYP_GameEndGuiHandler::Activate()
{
  // Raised on each activation, because the camera button clears it for the one Deactivate that
  // follows.
  myReturnVoiceFlag = true;
  // The setup in this block runs until it succeeds once. myWidgetsFound is set at its very end, so
  // a failure at the domination bar repeats all of it on the next activation, and until then
  // Update and HandleEvent leave the widgets alone.
  if (!myWidgetsFound)
  {
    if (!myGui || !FindWidgets())
    {
      // A page without its widgets is refused; the match goes on without it.
      KC_ERROR("SYP_GameEndGuiHandler::Activate(): Could not find all GUI widgets");
      return false;
    }
    // The global data is preferred, with the page's own data as the substitute; with neither, the
    // icon and the user colour stay as they were.
    if (const Zek* locGlobal = myGlobalData ? myGlobalData : myData)
    {
      const char* locIcon = locGlobal->GetMemberValue("myNoRankIcon", 2);
      myNoRankIcon = locIcon ? locIcon : "";
      const Zek* c = locGlobal->GetMember("myKorlinkInfo.myProfileColors.currentUserColor", 2);
      // The four components are packed as alpha, red, green, blue: 255, 255, 204, 0 gives
      // 0xFFFFCC00. The mask keeps an oversized value from spilling into its neighbour.
      if (c)
        myCurrentUserColour = (uint32_t(c->GetMemberValueInt("myA", 2) & 0xFF) << 24) |
                              (uint32_t(c->GetMemberValueInt("myR", 2) & 0xFF) << 16) |
                              (uint32_t(c->GetMemberValueInt("myG", 2) & 0xFF) << 8) |
                              uint32_t(c->GetMemberValueInt("myB", 2) & 0xFF);
    }
    for (int k = 0; k < myNumRoleRows; ++k)
    {
      // The role list's k-th role, by its id.
      const int locRole = ourServices.myRoleIdAt ? ourServices.myRoleIdAt(k) : k;
      const char* p = ourServices.myRolePrefab ? ourServices.myRolePrefab(locRole) : nullptr;
      myRolePlates[k]->SetPrefab(p ? p : "");
      locSetText(myRoleTexts[k], ourServices.myRoleName ? ourServices.myRoleName(locRole) : nullptr);
    }
    for (Row* rows : {myOwnRows, myEnemyRows})
      for (int i = 0; i < NUM_TEAM_ROWS; ++i)
        SetRowStatus(rows[i], STATUS_HIDDEN);
    for (Row& r : myTopRows)
      SetRowStatus(r, STATUS_HIDDEN);
    for (int k = 0; k < myNumRoleRows; ++k)
      SetRowStatus(myRoleRows[k], STATUS_HIDDEN);
    for (Row& r : myCategoryRows)
      SetRowStatus(r, STATUS_HIDDEN);
    // "_ServerName_" in the label's text stands for the game's name.
    KC_Str<KC_LocChar> locServer(myServerName->GetRowText(0));
    const KC_Str<KC_LocChar> locName(ourServices.myGameName && ourServices.myGameName() ? ourServices.myGameName()
                                                                                       : u"");
    const KC_Str<KC_LocChar> locKey(u"_ServerName_");
    KC_Str<KC_LocChar> locOut;
    // With the game name "Alpha", "On _ServerName_!" becomes "On Alpha!". The search runs over the
    // original text and continues behind the placeholder, so a game name that itself contains
    // "_ServerName_" cannot make the loop endless. A text without the placeholder is copied
    // unchanged.
    for (int at = 0;;)
    {
      const int f = locServer.Find(locKey.GetString(), at);
      if (f < 0)
      {
        locOut += KC_Str<KC_LocChar>(locServer.GetString() + at);
        break;
      }
      locOut += KC_Str<KC_LocChar>(locServer.GetString() + at, f - at);
      locOut += locName;
      at = f + locKey.GetLength();
    }
    myServerName->SetText(locOut.GetString());
    myGameEndButton->SetStatus(myLeaveAllowed == 0 ? STATUS_HIDDEN : STATUS_SHOWN);
    const bool locRecording = ourServices.myRecorderActive && ourServices.myRecorderActive();
    mySaveReplayButton->SetStatus(locRecording ? STATUS_SHOWN : STATUS_DISABLED);
    myDominationBar = dynamic_cast<SYP_DominationBar*>(myGui->GetBaseWidget("myDominationBar", false));
    if (!myDominationBar)
      return false;
    // When the hook is set it replaces the bar's own Setup, and its result decides whether the
    // page is accepted.
    const bool locBarOk = ourServices.mySetUpBar ? ourServices.mySetUpBar(myDominationBar, myBarData)
                                                 : myDominationBar->Setup(myBarData);
    if (!locBarOk)
      return false;
    myWidgetsFound = true;
  }
  // Rebuilding here means that scores received before the page opened are on it at once, without
  // waiting for Update.
  if (myScoresChangedFlag)
    Rebuild();
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetClockVisible(false);
  return true;
}

bool SYP_GameEndGuiHandler::Update()
{
  // Scores may arrive before the widgets are found; the flag then stays raised until a rebuild is
  // possible.
  if (myWidgetsFound && myScoresChangedFlag)
    Rebuild();
  return true;
}

void SYP_GameEndGuiHandler::OnScoresShown()
{
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetScoreSheetForced(false);
  // Only the flag is raised, since this can be called while the page has no widgets yet.
  myScoresChangedFlag = true;
}

void SYP_GameEndGuiHandler::SetScoreAtGameEnd(int aSlot, int aRoleId, const int someScores[NUM_SCORES])
{
  // A slot out of range or a null array is ignored and leaves the flag as it was.
  if (aSlot < 0 || aSlot >= NUM_SLOTS || !someScores)
    return;
  myRoleIds[aSlot] = aRoleId;
  // All NUM_SCORES values are copied, so the caller's array is not needed after the call.
  for (int c = 0; c < NUM_SCORES; ++c)
    myScores[aSlot][c] = someScores[c];
  myScoresChangedFlag = true;
}

void SYP_GameEndGuiHandler::DisableSaveReplay()
{
  // Does nothing before the button is found. The first setup in Activate sets the button's status
  // from the recorder, so an earlier call has no lasting effect.
  if (mySaveReplayButton)
    mySaveReplayButton->SetStatus(STATUS_DISABLED);
}

void SYP_GameEndGuiHandler::SetRowStatus(Row& aRow, int aStatus)
{
  // Rows without a position or role widget hold null there, which locSetStatus skips.
  locSetStatus(aRow.myPosition, aStatus);
  locSetStatus(aRow.myRole, aStatus);
  locSetStatus(aRow.myRank, aStatus);
  locSetStatus(aRow.myName, aStatus);
  locSetStatus(aRow.myScore, aStatus);
}

bool SYP_GameEndGuiHandler::PlayerCounts(int aSlot, PlayerView& anOut) const
{
  const SYCO_PlayerInfo* r = locRecord(aSlot);
  // Empty slots, spectators and records of the kind that is not shown are refused before anOut is
  // touched, so callers may use it only after true.
  if (!r || !r->mySecondFlag || r->myPlayerType == PLAYER_KIND_NOT_SHOWN || r->IsSpectator())
    return false;
  const int locLocalSlot = ourServices.myLocalSlot ? ourServices.myLocalSlot() : -1;
  const SYCO_PlayerInfo* l = locLocalSlot >= 0 ? locRecord(locLocalSlot) : nullptr;
  // The local player's row stands out by the colour read in Activate; the others are white.
  anOut.myColour = aSlot == locLocalSlot ? myCurrentUserColour : 0xFFFFFFFF;
  const char* p = ourServices.myRolePrefab ? ourServices.myRolePrefab(r->GetRole()) : nullptr;
  anOut.myRolePrefab = p ? p : "";
  anOut.myRoleId = p ? r->GetRole() : -1;
  anOut.myName = r->myName.GetString() ? r->myName.GetString() : u"";
  // A viewer without a record, or a spectator without a team, has no own side. The second side's
  // players then go into the own column, matching Rebuild, which falls back to the second side for
  // the flags and outcome texts.
  if (l && !(l->IsSpectator() && l->GetTeam() < 0))
    anOut.myOwnTeamFlag = r->GetTeam() == l->GetTeam();
  else
    anOut.myOwnTeamFlag = r->GetTeam() == locSideTeam(1);
  return true;
}

void SYP_GameEndGuiHandler::FillRow(Row& aRow, int aSlot, int aScore, const PlayerView& aView,
                                    const char* aRolePrefab)
{
  KC_Str<KC_LocChar> locScore;
  locScore.Format(u"%d", aScore);
  aRow.myScore->SetText(locScore.GetString());
  aRow.mySlot = aSlot;
  aRow.myName->SetText(aView.myName, aView.myColour);
  aRow.myName->SetTextColor(aView.myColour);
  // Without an icon name the rank widget keeps the picture it already has.
  if (!myNoRankIcon.IsEmpty())
    aRow.myRank->SetBitmap(myNoRankIcon.GetString());
  if (aRow.myRole)
    aRow.myRole->SetPrefab(aRolePrefab ? aRolePrefab : "");
  // Rebuild hides the rows beforehand, so showing them here is what makes only filled rows
  // visible.
  SetRowStatus(aRow, STATUS_SHOWN);
}

// Sorts highest first by splitting around a pivot and recursing on both parts. The pivot is left
// out of both, so each part is smaller than its input and the recursion ends.
void SYP_GameEndGuiHandler::SortEntries(Entry* someEntries, int aCount)
{
  if (aCount < 2)
    return;
  // The middle entry is the pivot; the higher ones and those equal to it go
  // before it, in their order, the lower ones after it. Tied players keep
  // the order this gives them.
  const Entry locPivot = someEntries[aCount / 2];
  KC_Array<Entry> locTemp(aCount);
  for (int i = 0; i < aCount; ++i)
    if (i != aCount / 2 && someEntries[i].myValue >= locPivot.myValue)
      locTemp.Add(someEntries[i]);
  const int locBefore = locTemp.Count();
  locTemp.Add(locPivot);
  for (int i = 0; i < aCount; ++i)
    if (i != aCount / 2 && someEntries[i].myValue < locPivot.myValue)
      locTemp.Add(someEntries[i]);
  // If an Add failed, the count falls short; copying back would then lose entries or read past the
  // end.
  if (locTemp.Count() != aCount)
    return;  // no memory for the copy: the order stays
  for (int i = 0; i < aCount; ++i)
    someEntries[i] = locTemp[unsigned(i)];
  SortEntries(someEntries, locBefore);
  // The pivot at index locBefore is already in its final place, so the second part starts one
  // behind it.
  SortEntries(someEntries + locBefore + 1, aCount - locBefore - 1);
}

// Refills and sorts mySort, which all columns share, so a result must be used before the next
// call.
void SYP_GameEndGuiHandler::SortColumn(int aColumn)
{
  for (int s = 0; s < NUM_SLOTS; ++s)
  {
    mySort[s].mySlot = s;
    // A score of exactly 0 is replaced by the NO_SCORE marker, which lets Rebuild tell it from a
    // real score; the team rows turn it back into 0.
    mySort[s].myValue = myScores[s][aColumn] == 0 ? int(NO_SCORE) : myScores[s][aColumn];
  }
  SortEntries(mySort, NUM_SLOTS);
}

void SYP_GameEndGuiHandler::Rebuild()
{
  const int locWinner = ourServices.myWinningTeam ? ourServices.myWinningTeam() : -1;
  const int locKind = ourServices.myGameModeKind ? ourServices.myGameModeKind() : 0;
  // 1. The winning side.
  if (locWinner >= 0)
  {
    float t = ourServices.myMatchTime ? ourServices.myMatchTime() : 0.0f;
    // The negated test also catches a NaN, which compares false with everything. Together with the
    // upper cap it keeps the conversion to int in range.
    if (!(t > 0.0f))
      t = 0.0f;
    else if (t > 1.0e7f)
      t = 1.0e7f;
    // A match time of 754.6 seconds gives 12 minutes and 34 seconds.
    const int locMinutes = int(t) / 60, locSeconds = int(t) % 60;
    KC_Str<KC_LocChar> locText;
    // The time is named only for mode kinds 0 and 2 and only from one full second on; 0.8 seconds
    // counts as 0:00 and gets the shorter text. The texts from the data are used as format
    // strings, so they must take the team name first, then minutes and seconds.
    if ((locKind != 0 && locKind != 2) || (locMinutes == 0 && locSeconds == 0))
      locText.Format(Text("myWinningSideText").GetString(), locTeamName(locWinner));
    else
      locText.Format(Text("myWinningSideTextWithTime").GetString(), locTeamName(locWinner), locMinutes, locSeconds);
    myWinningTeam->SetText(locText.GetString());
  }
  else
    myWinningTeam->SetText(u"");

  // 2. The flags: the own side first.
  const int locLocalSlot = ourServices.myLocalSlot ? ourServices.myLocalSlot() : -1;
  const SYCO_PlayerInfo* locLocal = locRecord(locLocalSlot);
  const int locFirst = locSideTeam(0), locSecond = locSideTeam(1);
  const bool locFirstIsOwn = locLocal && locLocal->GetTeam() == locFirst;
  // If the local player is not on the first side, or there is no local record, the second side is
  // treated as the own one.
  const int locOwnTeam = locFirstIsOwn ? locFirst : locSecond;
  const int locEnemyTeam = locFirstIsOwn ? locSecond : locFirst;
  auto locFlag = [](int aTeam) {
    const char* f = ourServices.myTeamFlag ? ourServices.myTeamFlag(aTeam) : nullptr;
    return f ? f : "";
  };
  myPlayerTeamFlag->SetPrefab(locFlag(locOwnTeam));
  myEnemyTeamFlag->SetPrefab(locFlag(locEnemyTeam));

  // 3. The team balance.
  if (locKind != 0)
  {
    myTeam1->SetStatus(STATUS_HIDDEN);
    myTeam2->SetStatus(STATUS_HIDDEN);
  }
  else
  {
    const float f = ourServices.myBalanceFactor ? ourServices.myBalanceFactor() : 1.0f;
    KC_Str<KC_LocChar> locText;
    // A factor of 0.625 gives "62.50%" here and "37.50%" for the second label.
    locText.Format(u"%0.2f%%", double(f * 100.0f));
    myTeam1->SetText(locText.GetString());
    locText.Format(u"%0.2f%%", double((1.0f - f) * 100.0f));
    myTeam2->SetText(locText.GetString());
    // A side with no share at all has its label hidden: the first at a factor of 0, the second at
    // 1. Without the hook the factor is 1.
    myTeam1->SetStatus(f <= 0.0f ? STATUS_HIDDEN : STATUS_SHOWN);
    myTeam2->SetStatus(f >= 1.0f ? STATUS_HIDDEN : STATUS_SHOWN);
  }

  // 4. Every row hidden.
  for (Row* rows : {myOwnRows, myEnemyRows})
    for (int i = 0; i < NUM_TEAM_ROWS; ++i)
      SetRowStatus(rows[i], STATUS_HIDDEN);
  // Rows filled by an earlier rebuild must go first, otherwise players who no longer count would
  // remain on the page.
  for (Row& r : myTopRows)
    SetRowStatus(r, STATUS_HIDDEN);
  for (int k = 0; k < myNumRoleRows; ++k)
    SetRowStatus(myRoleRows[k], STATUS_HIDDEN);
  for (Row& r : myCategoryRows)
    SetRowStatus(r, STATUS_HIDDEN);

  // 5. The team columns by total score; 7. the three best.
  SortColumn(SCORE_TOTAL);
  int locOwnTotal = 0, locEnemyTotal = 0, locOwnRows = 0, locEnemyRows = 0, locTop = 0;
  // One pass over the sorted slots feeds both team columns, both totals and the top list, so each
  // of them comes out in descending order.
  for (const Entry& e : mySort)
  {
    PlayerView v;
    if (!PlayerCounts(e.mySlot, v))
      continue;
    const int locScore = e.myValue == NO_SCORE ? 0 : e.myValue;
    const char* locRolePrefab = v.myRolePrefab;
    // The role recorded with the final scores takes precedence over the player's current one,
    // provided that its id is above 0 and it has a prefab.
    if (myRoleIds[e.mySlot] > 0 && ourServices.myRolePrefab && ourServices.myRolePrefab(myRoleIds[e.mySlot]))
      locRolePrefab = ourServices.myRolePrefab(myRoleIds[e.mySlot]);
    if (v.myOwnTeamFlag)
    {
      // The total is added before the row limit is tested, so players who find no free row still
      // count for their team.
      locOwnTotal += locScore;
      if (locOwnRows < NUM_TEAM_ROWS)
        FillRow(myOwnRows[locOwnRows++], e.mySlot, locScore, v, locRolePrefab);
    }
    else
    {
      locEnemyTotal += locScore;
      if (locEnemyRows < NUM_TEAM_ROWS)
        FillRow(myEnemyRows[locEnemyRows++], e.mySlot, locScore, v, locRolePrefab);
    }
    if (locTop < NUM_TOP_ROWS)
      FillRow(myTopRows[locTop++], e.mySlot, locScore, v, nullptr);
  }

  // 6. The outcomes.
  if (locWinner >= 0)
  {
    const bool locOwnWon = locWinner == locOwnTeam;
    KC_Str<KC_LocChar> locText;
    // The text from the data is a format string again and must take the team name first, then the
    // total as an integer.
    locText.Format(Text(locOwnWon ? "myWinnerText" : "myLoserText").GetString(), locTeamName(locOwnTeam),
                   locOwnTotal);
    myPlayerTeamOutcome->SetText(locText.GetString());
    locText.Format(Text(locOwnWon ? "myLoserText" : "myWinnerText").GetString(), locTeamName(locEnemyTeam),
                   locEnemyTotal);
    myEnemyTeamOutcome->SetText(locText.GetString());
  }
  else
  {
    myPlayerTeamOutcome->SetText(locTeamName(locOwnTeam));
    myEnemyTeamOutcome->SetText(locTeamName(locEnemyTeam));
  }

  // 8. The best of each role.
  if (!(ourServices.myFpmMode && ourServices.myFpmMode()))
    for (int k = 0; k < myNumRoleRows; ++k)
    {
      // The role columns lie one after another from SCORE_ROLE0, in the same order as the role
      // rows.
      SortColumn(SCORE_ROLE0 + k);
      PlayerView v;
      // When everybody has 0 for the role, the first entry carries NO_SCORE and the row stays
      // hidden.
      if (PlayerCounts(mySort[0].mySlot, v) && mySort[0].myValue != NO_SCORE)
        FillRow(myRoleRows[k], mySort[0].mySlot, mySort[0].myValue, v, nullptr);
    }

  // 9. The best of each category, when above 0.
  for (int c = 0; c < NUM_CATEGORIES; ++c)
  {
    SortColumn(SCORE_CAPTURING + c);
    // Skips slots that do not count and stops at the first player who does. The order is
    // descending, so if that player's value is not above 0, no later one can be, and the row stays
    // hidden.
    for (const Entry& e : mySort)
    {
      PlayerView v;
      if (!PlayerCounts(e.mySlot, v))
        continue;
      if (e.myValue > 0)
        FillRow(myCategoryRows[c], e.mySlot, e.myValue, v, nullptr);
      break;
    }
  }
  myScoresChangedFlag = false;
}

// Returns true on every path, whether or not a button was hit.
bool SYP_GameEndGuiHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  // While the HUD is busy the event is swallowed before the page claims the mouse or looks at its
  // buttons.
  if (locHud && locHud->IsTangibleUiBusy())
    return true;
  if (locHud)
    locHud->SetHudHasMouse();
  // The widget check protects the comparisons below, which read the ids through the button
  // pointers.
  if (!anEvent || !(anEvent->myFlags & FLAG_CLICK) || !myWidgetsFound)
    return true;
  if (anEvent->myWidgetId == myGameEndButton->GetId())
  {
    if (ourServices.myOpenAllVoices)
      ourServices.myOpenAllVoices();
    // Leaving takes precedence over voting. When neither hook allows its action, the click only
    // opens the voices.
    if (ourServices.myLeavesAtEnd && ourServices.myLeavesAtEnd())
    {
      if (ZAVP_Root::ourGame)
        ZAVP_Root::ourGame->LeaveGame(ZAVP_Root::ourPlayer);
    }
    else if (ourServices.myCanVote && ourServices.myCanVote())
    {
      if (ZAVP_Root::ourGame)
        ZAVP_Root::ourGame->Vote(ZAVP_Root::ourPlayer, true);
      // Disabled after the vote so that the player is not offered a second one.
      myGameEndButton->SetStatus(STATUS_DISABLED);
    }
  }
  else if (anEvent->myWidgetId == mySaveReplayButton->GetId())
  {
    // Only a running recording can be saved; the button is off otherwise.
    if (!(ourServices.myRecorderActive && ourServices.myRecorderActive()))
      KC_ERROR("SYP_GameEndGuiHandler::HandleEvent(): no replay is being recorded");
    else if (myManager)
      myManager->ActivateGui(int(KC_Adler32Hash("SaveReplay")), myId);
  }
  else if (anEvent->myWidgetId == myCameraFreedomButton->GetId())
  {
    // Going to the free camera is not a real departure from the page, so Deactivate must not open
    // the voices this time.
    myReturnVoiceFlag = false;
    if (locHud)
      locHud->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_GAMEENDCAMERAFREEDOM);
  }
  return true;
}

bool SYP_GameEndGuiHandler::Deactivate()
{
  if (SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler)
  {
    // Restores HUD drawing and the clock that Activate hid, whichever way the page is left.
    locHud->SetHudDrawingFlag(true);
    locHud->SetClockVisible(true);
  }
  if (myReturnVoiceFlag && ourServices.myOpenAllVoices)
    ourServices.myOpenAllVoices();
  return true;
}
