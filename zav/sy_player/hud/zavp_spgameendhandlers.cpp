/*
 * Fills and drives the pages shown when a single-player mission ends. Activate finds a page's
 * widgets by name and fills them from the text data, the menu link and the function table ourLink,
 * whose entries are checked for null before a call, so the table should be filled before the first
 * page opens. The splash's Update hands over to the report, which is built once and opens the
 * statistics page on request, while the statistics are filled anew on each activation. Clicks pass
 * locInputBlocked and are then matched by widget id with locIs. The chosen difficulty goes into
 * the profile before the mission is left or restarted.
 */
#include "zavp_spgameendhandlers.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_combobox.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_profile.h"
#include "syp_objectives.h"
#include "syp_player.h"
#include "syp_uihandler.h"
#include "zavo_medal.h"
#include "zavp_menulink.h"
#include "zavp_root.h"
#include "zavp_singleplayermedalpopuphandler.h"
#include "zek.h"

#include <cstdarg>
#include <cstdio>

// Starts with null entries. myNumObjectives and myObjective belong together: with one of them set,
// the count and the objectives would come from different sources.
ZAVP_SPGameEnd::Link ZAVP_SPGameEnd::ourLink;

namespace
{
  // The flag bit an event must carry to count as a click. The report and statistics pages take
  // events without it and do nothing.
  const uint32_t locClick = 0x20000;

  // Input blocked: true (taken); else the HUD has the mouse and false.
  bool locInputBlocked()
  {
    SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
    // Without a HUD nothing can block the input, so the pages still work.
    if (!locHud)
      return false;
    if (locHud->IsTangibleUiBusy())
      return true;
    // This call is a side effect of asking: a caller that ignores the answer still gives the HUD
    // the mouse.
    locHud->SetHudHasMouse();
    return false;
  }

  const KC_LocChar* locText(const Zek* aData, const char* aPath)
  {
    // The result is never null. Missing data or a missing text gives an empty string, so callers
    // can pass it on as a text or a format.
    const KC_LocChar* t = aData ? aData->GetMemberValueLocString(aPath, 2) : nullptr;
    return t ? t : u"";
  }

  bool locHasWon()
  {
    // The table's answer wins over the player's. Without either, or when the player is not a
    // SYP_Player, the mission counts as lost.
    if (ZAVP_SPGameEnd::ourLink.myHasWon)
      return ZAVP_SPGameEnd::ourLink.myHasWon();
    const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
    return locPlayer && locPlayer->IsWinner();
  }

  bool locIs(const KG_Widget* aWidget, const KG_Event* anEvent)
  {
    // A widget that was not found matches no event, so callers need no null check of their own.
    return aWidget && anEvent->myWidgetId == aWidget->GetId();
  }

  uint32_t locColor(const Zek* aRecord, uint32_t aDefault)
  {
    // A missing record keeps the caller's colour. A record that exists replaces all four channels.
    if (!aRecord)
      return aDefault;
    const uint32_t a = uint32_t(aRecord->GetMemberValueInt("myA", 2)) & 0xFF;
    const uint32_t r = uint32_t(aRecord->GetMemberValueInt("myR", 2)) & 0xFF;
    const uint32_t g = uint32_t(aRecord->GetMemberValueInt("myG", 2)) & 0xFF;
    const uint32_t b = uint32_t(aRecord->GetMemberValueInt("myB", 2)) & 0xFF;
    // Each channel was cut to its low eight bits, so a large value cannot spill into its
    // neighbour. Alpha goes on top: 255, 255, 128, 0 for a, r, g, b gives 0xFFFF8000.
    return (a << 24) | (r << 16) | (g << 8) | b;
  }

  // Raises the plain letters a to z and copies the rest as it is, so "Tank 2" becomes "TANK 2"
  // while an accented letter keeps its case.
  void locUpper(KC_Str<KC_LocChar>& aText)
  {
    KC_Str<KC_LocChar> locOut;
    for (const KC_LocChar* p = aText.GetString(); p && *p; ++p)
    {
      KC_LocChar c = *p;
      if (c >= u'a' && c <= u'z')
        c = KC_LocChar(c - u'a' + u'A');
      locOut += c;
    }
    aText = locOut;
  }
}

// ---- The splash ----

ZAVP_SPGameEndSplashScreenHandler::ZAVP_SPGameEndSplashScreenHandler(KG_Manager* aManager, const char* aPageName,
                                                                     const Zek* aData)
  : KG_Handler(aManager, aPageName), myData(aData)
{
}

ZAVP_SPGameEndSplashScreenHandler::~ZAVP_SPGameEndSplashScreenHandler() {}

bool ZAVP_SPGameEndSplashScreenHandler::Activate()
{
  // Stands before the early return, so the scripted camera is stopped on a repeated activation
  // too.
  if (ZAVP_SPGameEnd::ourLink.myStopScriptCamera)
    ZAVP_SPGameEnd::ourLink.myStopScriptCamera();
  // A second activation keeps the headline, the picture and the running hide time, and does not
  // play the sound again.
  if (myFoundFlag)
    return true;
  if (!myGui)
    return false;
  myHeadline = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myText_Congratulation", false));
  myPicture = myGui->GetBaseWidget("myPlate_Picture", false);
  if (!myHeadline || !myPicture)
    return false;
  // Set after both widgets were found. A failed activation leaves it false, and the next one
  // searches again.
  myFoundFlag = true;
  const bool locWon = locHasWon();
  myHeadline->SetText(locText(myData, locWon ? "myStatus.mySPWonHeadline" : "myStatus.mySPLostHeadline"));
  const Zek* locGlobal = ZAVP_MenuLink::Get().GetGlobalData();
  const char* locImage = locGlobal ? locGlobal->GetMemberValue(locWon ? "myMapWonImage" : "myMapLostImage", 2) : nullptr;
  // Without an image in the global data the plate keeps the picture it already has.
  if (locImage && *locImage)
    myPicture->SetBitmap(locImage);
  if (ZAVP_SPGameEnd::ourLink.myPlayEndSound)
    ZAVP_SPGameEnd::ourLink.myPlayEndSound(locWon);
  // An activation at time 12 sets 17, and the first Update at or after 17 switches the page.
  myHideTime = KI_Time::ourCurrentTime + 5.0f;
  return true;
}

bool ZAVP_SPGameEndSplashScreenHandler::HandleEvent(KG_Event*)
{
  // Called for its effect of giving the HUD the mouse. The answer does not matter, because the
  // splash takes every event and cannot be clicked away.
  locInputBlocked();
  return true;
}

bool ZAVP_SPGameEndSplashScreenHandler::Update()
{
  // Zero means no switch is pending, which holds before the first successful activation and after
  // the switch.
  if (myHideTime > 0.0f && KI_Time::ourCurrentTime >= myHideTime)
  {
    // Cleared before the pages change, so a later Update cannot start the switch a second time.
    myHideTime = 0.0f;
    myManager->DeactivateGui(myId);
    // A page is addressed by the Adler-32 hash of its name, so the string must match the page's
    // name exactly.
    myManager->ActivateGui(int(KC_Adler32Hash("MissionEnd_Objectives")), KG_NOTAGUI);
  }
  return true;
}

// ---- The mission report ----

ZAVP_SPGameEndGuiHandler::ZAVP_SPGameEndGuiHandler(KG_Manager* aManager, const char* aPageName, const Zek* aData)
  : KG_Handler(aManager, aPageName), myData(aData)
{
}

ZAVP_SPGameEndGuiHandler::~ZAVP_SPGameEndGuiHandler() {}

bool ZAVP_SPGameEndGuiHandler::FindWidgets()
{
  // The casts below turn a widget of the wrong type into null, so it counts as missing just like
  // an absent one.
  auto locFind = [&](const char* aName) { return myGui->GetBaseWidget(aName, false); };
  myHeadline = dynamic_cast<KG_TextLabel*>(locFind("myText_Congratulation"));
  myReport = dynamic_cast<KG_TextList*>(locFind("myTextList_MissionReport"));
  myPrimary = dynamic_cast<KG_MultiColumnTextList*>(locFind("myMultiColumnTextList_Primary"));
  mySecondary = dynamic_cast<KG_MultiColumnTextList*>(locFind("myMultiColumnTextList_Secondary"));
  myDifficulty = dynamic_cast<KG_ComboBox*>(locFind("myDropDown_Menu"));
  myStatsButton = dynamic_cast<KG_Button*>(locFind("myButton_Stats"));
  myExitButton = dynamic_cast<KG_Button*>(locFind("myButton_Exit"));
  myContinueButton = dynamic_cast<KG_Button*>(locFind("myButton_Continue"));
  myRestartButton = dynamic_cast<KG_Button*>(locFind("myButton_Restart"));
  bool locGood = myHeadline && myReport && myPrimary && mySecondary && myDifficulty && myStatsButton &&
                 myExitButton && myContinueButton && myRestartButton;
  for (int i = 0; i < NUM_MEDALS; ++i)
  {
    char locName[64];
    // Widget names count from 1 and the arrays from 0: medal 0 uses "myButton_Medal_1" and
    // "myText_MedalName_1".
    snprintf(locName, sizeof(locName), "myButton_Medal_%u", unsigned(i + 1));
    myMedalButtons[i] = dynamic_cast<KG_Button*>(locFind(locName));
    snprintf(locName, sizeof(locName), "myText_MedalName_%u", unsigned(i + 1));
    myMedalNames[i] = dynamic_cast<KG_TextLabel*>(locFind(locName));
    locGood = locGood && myMedalButtons[i] && myMedalNames[i];
  }
  // One missing widget fails the whole page. The fill methods rely on this and use the pointers
  // without checking them.
  if (!locGood)
    KC_ERROR("ZAVP_SPGameEndGuiHandler::Activate(): Could not find all GUI widgets");
  return locGood;
}

int ZAVP_SPGameEndGuiHandler::GetChosenDifficulty() const
{
  // An index other than 0 or 1 gives 2, and so does a missing drop-down, so the profile receives a
  // value from 0 to 2.
  const int locIndex = myDifficulty ? myDifficulty->GetSelectedIndex() : 2;
  return locIndex == 0 ? 0 : locIndex == 1 ? 1 : 2;
}

// Has to run before FillObjectives, which reads the colours, icons and counter format set here.
// Without the info record the built-in colours stay and no icons are read.
void ZAVP_SPGameEndGuiHandler::ReadStyles()
{
  const Zek* locGlobal = ZAVP_MenuLink::Get().GetGlobalData();
  const Zek* locInfo = locGlobal ? locGlobal->GetMember("myObjectiveGuiInfo", 2) : nullptr;
  if (!locInfo)
    return;
  // The order of both name lists is the group order of FillObjectives: new, completed, failed,
  // canceled. A change in one place needs the same change in the others.
  static const char* const locColors[4] = {"myNewObjectiveColor", "myCompletedObjectiveColor",
                                           "myFailedObjectiveColor", "myCanceledObjectiveColor"};
  static const char* const locIcons[4] = {"myNewObjectiveIcon", "myCompletedObjectiveIcon", "myFailedObjectiveIcon",
                                          "myCanceledObjectiveIcon"};
  for (int i = 0; i < 4; ++i)
  {
    // The present colour is passed as the default, so a missing colour record changes nothing. A
    // missing icon, by contrast, becomes an empty string.
    myColors[i] = locColor(locInfo->GetMember(locColors[i], 2), myColors[i]);
    const char* locIcon = locInfo->GetMemberValue(locIcons[i], 2);
    myIcons[i] = locIcon ? locIcon : "";
  }
  const KC_LocChar* locFormat = locInfo->GetMemberValueLocString("myCounterStringFormatting", 2);
  myCounterFormat = locFormat ? locFormat : u"";
}

void ZAVP_SPGameEndGuiHandler::FillMedals()
{
  for (int i = 0; i < NUM_MEDALS; ++i)
  {
    // Every button is reset first, so the early returns below leave an empty row without old
    // pictures or medals.
    myMedalButtons[i]->ClearBitmap();
    myMedalButtons[i]->SetStatus(2);
    myMedalNames[i]->SetText(u"");
    myMedalNames[i]->SetStatus(2);
    myMedals[i] = nullptr;
  }
  if (!ZAVP_SPGameEnd::ourLink.myMedals)
    return;
  // One entry more than there are buttons, so that a map with too many medals shows up in the
  // count. With three buttons, a count of 4 is logged and three are shown.
  const ZAVO_Medal* locMedals[NUM_MEDALS + 1] = {};
  bool locEarned[NUM_MEDALS + 1] = {};
  const int locCount = ZAVP_SPGameEnd::ourLink.myMedals(locMedals, locEarned, NUM_MEDALS + 1);
  // A negative count means the profile has no entry for the map, and the buttons keep their reset
  // status.
  if (locCount < 0)
    return;
  if (locCount > NUM_MEDALS)
    KC_ERROR("DESIGNTEAM: Too many medals in map (> 3)!!! Only the first %d are shown", int(NUM_MEDALS));
  const int locShown = locCount > NUM_MEDALS ? int(NUM_MEDALS) : locCount;
  for (int i = 0; i < locShown; ++i)
  {
    // The first locShown buttons get status 1, the look of a medal not earned. The loop below
    // raises the earned ones to status 0.
    myMedalButtons[i]->SetStatus(1);
    myMedalNames[i]->SetStatus(1);
  }
  // Counts the buttons used, apart from the medal index, so earned medals move to the front. With
  // the first and third of three earned, buttons 0 and 1 show them and button 2 stays at status 1.
  int k = 0;
  for (int i = 0; i < locShown; ++i)
  {
    if (!locEarned[i] || !locMedals[i])
      continue;
    myMedalButtons[k]->SetBitmap(locMedals[i]->myImage.GetString());
    // Kept under the button's index, not the map's, because HandleEvent looks the medal up by the
    // button clicked.
    myMedals[k] = locMedals[i];
    myMedalButtons[k]->SetStatus(0);
    myMedalNames[k]->SetStatus(0);
    myMedalNames[k]->SetText(locMedals[i]->myName.GetString());
    ++k;
  }
}

// Lists the objectives of one type, grouped by state. A first pass counts each group, and a second
// writes the rows group by group with a blank row between groups.
void ZAVP_SPGameEndGuiHandler::FillObjectives(KG_MultiColumnTextList* aList, int aType)
{
  aList->RemoveAllColumns();
  aList->AddColumn(u"", 0.5f, 0, 0, nullptr);
  aList->AddColumn(u"", 0.5f, 0, 0, nullptr);
  aList->SetColumnStyle(0, 2, 1);
  aList->SetColumnStyle(1, 0, 0);
  aList->Clear();
  const ZAVP_SPGameEnd::Link& l = ZAVP_SPGameEnd::ourLink;
  SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
  const int locNum = l.myNumObjectives ? l.myNumObjectives()
                     : locPlayer        ? locPlayer->GetObjectives().GetNumObjectives()
                                        : 0;
  auto locGet = [&](int anIndex) -> const SYP_Objectives::Objective* {
    if (l.myObjective)
      return l.myObjective(anIndex);
    return locPlayer ? locPlayer->GetObjectives().GetObjective(anIndex) : nullptr;
  };
  // The groups: new and updated, completed, failed, canceled.
  auto locGroupOf = [](int aState) {
    switch (aState)
    {
      case SYP_Objectives::STATE_NEW:
      case SYP_Objectives::STATE_UPDATED:
        return 0;
      case SYP_Objectives::STATE_COMPLETED:
        return 1;
      case SYP_Objectives::STATE_FAILED:
        return 2;
      case SYP_Objectives::STATE_CANCELED:
        return 3;
      default:
        // A state outside the four groups gives -1, and its objective is left out of both passes.
        return -1;
    }
  };
  int locCounts[4] = {};
  for (int i = 0; i < locNum; ++i)
  {
    const SYP_Objectives::Objective* o = locGet(i);
    const int g = o && o->myType == aType ? locGroupOf(o->myState) : -1;
    if (g >= 0)
      ++locCounts[g];
  }
  // The last group with entries must be known before rows are written, so that no blank row ends
  // the list. Two new and one failed objective give two rows, a blank one and one more.
  int locLastGroup = -1;
  for (int g = 0; g < 4; ++g)
    if (locCounts[g])
      locLastGroup = g;
  for (int g = 0; g < 4; ++g)
  {
    if (!locCounts[g])
      continue;
    // Runs backwards, so within a group the objective with the highest index stands first.
    for (int i = locNum - 1; i >= 0; --i)
    {
      const SYP_Objectives::Objective* o = locGet(i);
      if (!o || o->myType != aType || locGroupOf(o->myState) != g)
        continue;
      KC_Str<KC_LocChar> locLine;
      // Progress is added to new and updated objectives that have a counter or a total, and only
      // if the data holds a format.
      if (g == 0 && (o->myCounter != 0 || o->myTotalCount != 0) && myCounterFormat.GetLength())
      {
        KC_Str<KC_LocChar> locText;
        // The format comes from data and must take the description, the counter and the total in
        // this order.
        locText.Format(myCounterFormat.GetString(), o->myDescription.GetString(), o->myCounter, o->myTotalCount);
        locLine.Format(u"%S\\%s", myIcons[g].GetString(), locText.GetString());
      }
      else
        locLine.Format(u"%S\\%s", myIcons[g].GetString(), o->myDescription.GetString());
      // The row carries the objective's id, while the blank rows between groups carry -1.
      aList->AddRow(locLine.GetString(), int(o->myId), myColors[g]);
    }
    if (g != locLastGroup)
      aList->AddRow(u"", -1, myColors[g]);
  }
}

bool ZAVP_SPGameEndGuiHandler::Activate()
{
  // Coming back to the page keeps the lists and the difficulty the player picked in the drop-down.
  if (myReportBuilt)
    return true;
  if (!myGui || !FindWidgets())
    return false;
  // The items must stay in the order easy, normal, hard, since Select below and
  // GetChosenDifficulty work with their positions.
  myDifficulty->ClearItems();
  myDifficulty->AddItem(locText(myData, "myFrontEnd.myDifficultyEasy"), 0);
  myDifficulty->AddItem(locText(myData, "myFrontEnd.myDifficultyNormal"), 1);
  myDifficulty->AddItem(locText(myData, "myFrontEnd.myDifficultyHard"), 2);

  const bool locWon = locHasWon();
  const bool locLater =
    ZAVP_SPGameEnd::ourLink.myIsLaterCampaignMission && ZAVP_SPGameEnd::ourLink.myIsLaterCampaignMission();
  // Continue gets status 0 after a win with a later campaign mission to go to, otherwise status 1.
  myContinueButton->SetStatus(locWon && locLater ? 0 : 1);

  SYCO_Profile* locProfile = ZAVP_MenuLink::Get().GetProfile();
  // Without a profile the choice starts at 1, normal. A stored value other than 0 or 1 selects
  // hard.
  const int locDifficulty = locProfile ? locProfile->myLastSelectedDifficulty : 1;
  myDifficulty->Select(locDifficulty == 0 ? 0 : locDifficulty == 1 ? 1 : 2);

  myHeadline->SetText(u"");
  myHeadline->SetText(locText(myData, locWon ? "myStatus.mySPWonHeadline" : "myStatus.mySPLostHeadline"));
  myReport->Clear();
  const KC_LocChar* locReport =
    ZAVP_SPGameEnd::ourLink.myMissionText ? ZAVP_SPGameEnd::ourLink.myMissionText(locWon) : nullptr;
  myReport->AddRow(locReport ? locReport : u"", 0, 0xFFFFFFFF);

  FillMedals();
  ReadStyles();
  FillObjectives(myPrimary, SYP_Objectives::TYPE_PRIMARY);
  FillObjectives(mySecondary, SYP_Objectives::TYPE_SECONDARY);
  // Set last, so an activation that failed to find its widgets does not count as built.
  myReportBuilt = true;
  return true;
}

bool ZAVP_SPGameEndGuiHandler::Deactivate()
{
  // Turns the HUD's drawing on again whenever this page goes.
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetHudDrawingFlag(true);
  return true;
}

bool ZAVP_SPGameEndGuiHandler::HandleEvent(KG_Event* anEvent)
{
  if (locInputBlocked() || !(anEvent->myFlags & locClick))
    return true;
  const bool locExit = locIs(myExitButton, anEvent);
  if (locExit || locIs(myContinueButton, anEvent))
  {
    if (KC_CommandLine::IsPresent("benchmark"))
      ZAVP_MenuLink::Get().ExitApp();
    // Read from the drop-down before the menu link is told to leave, so the choice is in the
    // profile by then.
    if (SYCO_Profile* locProfile = ZAVP_MenuLink::Get().GetProfile())
      locProfile->myLastSelectedDifficulty = GetChosenDifficulty();
    KC_DEBUG("Mission end: %s", locExit ? "exit to the menu" : "continue the campaign");
    ZAVP_MenuLink::Get().LeaveToMenu();
    return true;
  }
  if (locIs(myStatsButton, anEvent))
    return myManager->ActivateGui(int(KC_Adler32Hash("MissionEnd_Stats")), KG_NOTAGUI);
  if (locIs(myRestartButton, anEvent))
  {
    // The mission does not restart here. The answer arrives in OnQuestionResponse, which is why
    // this handler passes itself as the listener.
    ZAVP_MenuLink::Get().AskQuestion(this, "myRestartMission");
    return true;
  }
  for (int i = 0; i < NUM_MEDALS; ++i)
    if (locIs(myMedalButtons[i], anEvent))
      return ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(myManager, myMedals[i]);
  return true;
}

void ZAVP_SPGameEndGuiHandler::OnQuestionResponse(int aResponse)
{
  // Any answer but the confirmation leaves the report and the profile as they were.
  if (aResponse != ZAVKOR_GenericQuestion::BUTTON_CONFIRM)
    return;
  if (SYCO_Profile* locProfile = ZAVP_MenuLink::Get().GetProfile())
    locProfile->myLastSelectedDifficulty = GetChosenDifficulty();
  ZAVP_MenuLink::Get().RestartMission();
}

// ---- The statistics ----

ZAVP_SPStatsHandler::ZAVP_SPStatsHandler(KG_Manager* aManager, const char* aPageName, const Zek* aData)
  : KG_Handler(aManager, aPageName), myData(aData)
{
}

ZAVP_SPStatsHandler::~ZAVP_SPStatsHandler() {}

// Formats one text of the data with the arguments given. Their number, types and order must fit
// the placeholders in that text, which nothing checks. A missing text adds an empty row.
void ZAVP_SPStatsHandler::AddLine(const char* aPath, ...)
{
  const KC_LocChar* locFormat = locText(myData, aPath);
  KC_Str<KC_LocChar> locLine;
  va_list locArgs;
  va_start(locArgs, aPath);
  locLine.FormatV(locFormat, locArgs);
  va_end(locArgs);
  // The row count before the call serves as the row's id, so ids run 0, 1, 2 from the top.
  myList->AddRow(locLine.GetString(), myList->GetNumRows(), 0xFFFFFFFF);
}

bool ZAVP_SPStatsHandler::Activate()
{
  if (!myGui)
    return false;
  myClose = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButton_Close", false));
  myList = dynamic_cast<KG_TextList*>(myGui->GetBaseWidget("myTextList_Stats", false));
  if (!myClose || !myList)
    return false;
  // The list is emptied and filled on each activation, so it shows the record's present numbers.
  myList->Clear();
  const ZAVP_SPGameEnd::Link& l = ZAVP_SPGameEnd::ourLink;
  const ZAVO_StatsManager::Stats* s = l.myStats ? l.myStats() : nullptr;
  if (!s)
  {
    KC_ERROR("ZAVP_SPStatsHandler::Activate(): no statistics record (stats)");
    // The page still opens, with an empty list, so that its close button can be used.
    return true;
  }
  const int locTime = l.myMissionTime ? int(l.myMissionTime()) : 0;
  float locDamage = 0.0f, locRepair = 0.0f;
  for (int u = 0; u < ZAVO_StatsManager::NUM_UNIT_TYPE_INDICES; ++u)
    for (int r = 0; r < ZAVO_StatsManager::NUM_ROLE_IDS; ++r)
    {
      // Score kind 0 is added up as damage and kind 1 as repair, over all unit types and roles.
      locDamage += s->GetScore(u, r, 0);
      locRepair += s->GetScore(u, r, 1);
    }
  // Each part is rounded by itself and the total adds the rounded parts, so the lines shown add
  // up. Parts of 10.4, 20.4 and 0 show 10, 20 and 0 with a total of 30, not 31.
  const int locDamageScore = int(locDamage + 0.5f);
  const int locRepairScore = int(locRepair + 0.5f);
  const int locTAScore = int(s->GetScoreWithTA() + 0.5f);

  // An index of -1 means none was found. The comparisons below are strict, so zero never wins and
  // the lower index keeps a tie.
  int locCrits = 0, locBest = -1, locFavourite = -1, locFavouriteUses = 0;
  float locBestValue = 0.0f;
  for (unsigned t = 0; t < MAX_NUM_TAS; ++t)
  {
    locCrits += s->GetTACrits(t);
    if (s->GetBestTACrit(t) > locBestValue)
    {
      locBestValue = s->GetBestTACrit(t);
      locBest = int(t);
    }
    int locUses = 0;
    for (unsigned d = 0; d < SY_MAX_TA_MULTI_DROP; ++d)
      locUses += s->GetTADrops(t, d);
    if (locUses > locFavouriteUses)
    {
      locFavouriteUses = locUses;
      locFavourite = int(t);
    }
  }
  auto locTAName = [&](int anIndex) -> KC_Str<KC_LocChar> {
    KC_Str<KC_LocChar> locName;
    const KC_LocChar* n = l.myTacticalAidName ? l.myTacticalAidName(unsigned(anIndex)) : nullptr;
    // A name that does not resolve is logged and becomes empty, and the remaining lines are still
    // written.
    if (!n)
      KC_ERROR("CODETEAM: Could not fetch TA with index %u", unsigned(anIndex));
    locName = n ? n : u"";
    locUpper(locName);
    return locName;
  };

  // Hours, minutes and seconds: 3725 seconds give 1, 2 and 5.
  AddLine("mySPStats.myMissionTime", locTime / 3600, (locTime / 60) % 60, locTime % 60);
  AddLine("mySPStats.myTotalScoreEarned", locDamageScore + locRepairScore + locTAScore);
  AddLine("mySPStats.myDamageScore", locDamageScore);
  AddLine("mySPStats.myRepairScore", locRepairScore);
  AddLine("mySPStats.myTAScore", locTAScore);
  AddLine("mySPStats.myReinforcementPointsSpent", s->GetReinforcementPointsSpent());
  AddLine("mySPStats.myUnitsLost", int(s->GetNumLosses()));
  AddLine("mySPStats.myUnitsKilled", int(s->GetNumKills()));
  AddLine("mySPStats.myFortificationsDestroyed", s->GetNumFortificationsDestroyed());
  AddLine("mySPStats.myTAPointsEarned", int(s->GetTAPointsEarned()));
  AddLine("mySPStats.myTAPointsSpent", int(s->GetTAPointsSpent()));
  AddLine("mySPStats.myTACrits", locCrits);
  const KC_Str<KC_LocChar> locBestName = locBest >= 0 ? locTAName(locBest) : KC_Str<KC_LocChar>();
  // Without a best aid, or without a name for it, the other text is used, which takes the value
  // alone.
  if (locBest >= 0 && locBestName.GetLength())
    AddLine("mySPStats.myBestTACrit", int(locBestValue), locBestName.GetString());
  else
    AddLine("mySPStats.myBestTACritEmpty", int(locBestValue));
  const KC_Str<KC_LocChar> locFavouriteName = locFavourite >= 0 ? locTAName(locFavourite) : KC_Str<KC_LocChar>();
  AddLine("mySPStats.myFavoriteTA", locFavouriteName.GetString());
  AddLine("mySPStats.myMaxKillStreak", int(s->GetMaxKillStreak()));
  AddLine("mySPStats.myMaxDeathStreak", int(s->GetMaxDeathStreak()));
  for (unsigned locLevel = 1; locLevel <= 4; ++locLevel)
  {
    int locUps = 0;
    for (unsigned u = 0; u < ZAVO_StatsManager::NUM_UNIT_TYPE_INDICES; ++u)
      locUps += int(s->GetNumLevelUps(u, locLevel));
    char locPath[64];
    // Levels 1 to 4 fill the texts "myUnitsRank2" to "myUnitsRank5".
    snprintf(locPath, sizeof(locPath), "mySPStats.myUnitsRank%u", locLevel + 1);
    AddLine(locPath, locUps);
  }
  int locMost = -1, locMostCount = 0;
  for (unsigned u = 0; u < ZAVO_StatsManager::NUM_UNIT_TYPE_INDICES; ++u)
  {
    // Level 0 is left out of the rank lines above. Its count decides the most used unit, and with
    // no count above zero the name stays empty.
    const int c = int(s->GetNumLevelUps(u, 0));
    if (c > locMostCount)
    {
      locMostCount = c;
      locMost = int(u);
    }
  }
  KC_Str<KC_LocChar> locUnit;
  if (locMost >= 0)
  {
    const KC_LocChar* n = l.myUnitTypeName ? l.myUnitTypeName(unsigned(locMost)) : nullptr;
    if (!n)
      KC_ERROR("CODETEAM: Could not fetch unit type with index %u", unsigned(locMost));
    locUnit = n ? n : u"";
    locUpper(locUnit);
  }
  AddLine("mySPStats.myMostUsedUnit", locUnit.GetString());
  return true;
}

bool ZAVP_SPStatsHandler::HandleEvent(KG_Event* anEvent)
{
  if (locInputBlocked() || !(anEvent->myFlags & locClick))
    return true;
  if (locIs(myClose, anEvent))
    myManager->DeactivateGui(myId);
  return true;
}
