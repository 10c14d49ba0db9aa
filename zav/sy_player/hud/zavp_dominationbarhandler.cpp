/*
 * Shows the state of a domination match on its page. Activate looks the widgets up once and sets
 * up the bar; Update then turns the command points' values into a lead, lights that many segments
 * on the leading side, writes the clock and moves the flag divider to the bar's split. Segments
 * and clock label may be missing on the page, so each is tested before use.
 */
#include "zavp_dominationbarhandler.h"

#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "syp_dominationbar.h"
#include "syp_uihandler.h"
#include "zavo_teams.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_matchbars.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>
#include <new>
#include <string>

ZAVP_DominationBarHandler* ZAVP_DominationBarHandler::Create(KG_Manager* aManager, const char* aName,
                                                             const Zek* aGuiData, SYP_Cursor* aCursor,
                                                             const Zek* aBarData)
{
  // The nothrow form gives null when memory runs out, so the caller has to test the result.
  return new (std::nothrow) ZAVP_DominationBarHandler(aManager, aName, aGuiData, aCursor, aBarData);
}

ZAVP_DominationBarHandler::ZAVP_DominationBarHandler(KG_Manager* aManager, const char* aName, const Zek* aGuiData,
                                                     SYP_Cursor* aCursor, const Zek* aBarData)
  : KG_Handler(aManager, aName), myCursor(aCursor), myGuiData(aGuiData), myBarData(aBarData)
{
}

ZAVP_DominationBarHandler::~ZAVP_DominationBarHandler() {}

bool ZAVP_DominationBarHandler::Activate()
{
  // Later calls return true without another lookup, even when the first one returned false.
  if (myLookedUpFlag)
    return true;
  // Set first: a page whose bar fails stays without one.
  myLookedUpFlag = true;
  if (!myGui)
    return false;
  char locName[32];
  for (int i = 0; i < NUM_SEGMENTS; ++i)
  {
    // The index runs from 0 to 19 without leading zeros. A plate that is not found stays null and
    // is skipped by Update.
    snprintf(locName, sizeof(locName), "DominationLeft%d", i);
    myLeft[i] = myGui->GetBaseWidget(locName, true);
    snprintf(locName, sizeof(locName), "DominationRight%d", i);
    myRight[i] = myGui->GetBaseWidget(locName, true);
  }
  myMapTime = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("MapTime", false));
  myBar = dynamic_cast<SYP_DominationBar*>(myGui->GetBaseWidget("myDominationBar", false));
  if (!myBar || !myBar->Setup(myBarData))
    return false;
  return true;
}

void ZAVP_DominationBarHandler::GetSegments(int anOwnValue, int anOtherValue, int* aLeftOut, int* aRightOut)
{
  // Own 7 against other 4 gives 3 on the left and 0 on the right; equal values give 0 on both
  // sides.
  if (anOtherValue < anOwnValue)
  {
    *aLeftOut = anOwnValue - anOtherValue;
    *aRightOut = 0;
  }
  else
  {
    *aLeftOut = 0;
    *aRightOut = anOtherValue - anOwnValue;
  }
}

bool ZAVP_DominationBarHandler::Update()
{
  // These zeros stay in assault and tug of war, while the clock is hidden or without command
  // points, so all segments go dark.
  int locLeft = 0, locRight = 0;
  const int locMode = ZAVP_MatchBars::GetGameModeType();
  const SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  const ZAVP_CommandPointContainer* locPoints = ZAVP_MatchBars::GetCommandPoints();
  if (locMode != ZAVP_MatchBars::MODE_ASSAULT && locMode != ZAVP_MatchBars::MODE_TUG_OF_WAR && locHud &&
      locHud->IsClockShown() && locPoints)
  {
    const int locTeam = ZAVP_MatchBars::GetLocalTeam();
    int locOwn, locOther;
    if (locTeam != 0)
    {
      locOwn = locPoints->GetTeamValue(locTeam);
      locOther = locPoints->GetOtherTeamsValue(locTeam);
    }
    else
    {
      // A local player without a team has no own side, so side 1 takes the left and side 0 the
      // right.
      locOwn = locPoints->GetTeamValue(ZAVP_MatchBars::GetSideTeam(1));
      locOther = locPoints->GetTeamValue(ZAVP_MatchBars::GetSideTeam(0));
    }
    GetSegments(locOwn, locOther, &locLeft, &locRight);
  }
  for (int i = 0; i < NUM_SEGMENTS; ++i)
  {
    // Status 0 shows a plate and 2 hides it. A lead of 3 lights plates 0 to 2, and a lead above 20
    // lights all 20.
    if (myLeft[i])
      myLeft[i]->SetStatus(i < locLeft ? 0 : 2);
    if (myRight[i])
      myRight[i]->SetStatus(i < locRight ? 0 : 2);
  }
  UpdateClock();
  // Only the x follows the split; the divider keeps its own height on the page.
  if (KG_Widget* locDivider = myGui ? myGui->GetBaseWidget("myPlate_FlagDivider", true) : nullptr)
    if (myBar)
      locDivider->SetPosition(myBar->GetSplitX(), locDivider->GetY());
  return true;
}

void ZAVP_DominationBarHandler::UpdateClock()
{
  if (!myMapTime)
    return;
  std::u16string locText;
  float locSeconds = 0.0f;
  if (ZAVP_MatchBars::GetCounter(&locSeconds))
  {
    // The fraction is cut off, so 125.9 seconds become 125 and show as 2:05. Minutes are not split
    // into hours: 3661 seconds show as 61:01. Below one second a multiplayer match shows 0:00 and
    // single player an empty text, as does a missing counter.
    const int s = int(locSeconds);
    if (s > 0)
    {
      if (const KC_LocChar* l = myGuiData ? myGuiData->GetMemberValueLocString("myMultiplayerFrontend.myTimeLimit", 0)
                                          : nullptr)
        for (const KC_LocChar* c = l; *c; ++c)
          locText += char16_t(*c);
      char locTime[32];
      snprintf(locTime, sizeof(locTime), " %d:%02d", s / 60, s % 60);
      for (const char* c = locTime; *c; ++c)
        locText += char16_t(*c);
    }
    else if (!ZAVP_MatchBars::IsSinglePlayer())
      locText = u"0:00";
  }
  // The cast relies on KC_LocChar having the same width as char16_t.
  myMapTime->SetText(reinterpret_cast<const KC_LocChar*>(locText.c_str()));
}
