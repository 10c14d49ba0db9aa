/*
 * Draws the assault match's command points as a centred row of arrow, flag, overlay and time slots
 * with the round clock, and fills the tooltip for a hovered slot. Activate must succeed first: it
 * looks up the widgets and game data, and until then Update and HandleEvent do nothing. Those two
 * rebuild the row from the match state on each call through GetRow and FindByOrder, so slot
 * numbers mean the same in both. Between calls, the only match progress kept here is the slot that
 * was last set flashing.
 */
#include "zavp_assultbarhandler.h"

#include "kc_debug.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_tooltip.h"
#include "kg_widget.h"
#include "syp_cursor.h"
#include "zavp_commandpoint.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_matchbars.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace
{
  // The clock texts are built as plain chars, while the label takes KC_LocChar, so the text is
  // converted through a KC_Str first.
  void locSetText(KG_TextLabel* aLabel, const char* aText)
  {
    KC_Str<KC_LocChar> locText;
    locText = aText;
    aLabel->SetText(locText.GetString());
  }

  // Keys into the game data, so the spelling must match the data as it stands. The order must
  // follow the TIP_ constants: Activate fills myTips by this index and HandleEvent reads it by
  // constant.
  const char* const locTipNames[ZAVP_AssultBarHandler::NUM_TIPS] = {
      "myToolTipTaken",          "myToolTipFallen",          "myToolTipContested",
      "myToolTipFrendlyUncaptured", "myToolTipEnemyUncaptured", "myToolTipDisabled",
      "myToolTipTimeToHold",     "myToolTipTimeToWin",       "myToolTipInstantLoose",
      "myToolTipInstantWin"};
}

ZAVP_AssultBarHandler* ZAVP_AssultBarHandler::Create(KG_Manager* aManager, const char* aName, const Zek* aGuiData,
                                                     SYP_Cursor* aCursor)
{
  // Gives null when memory runs out instead of throwing.
  return new (std::nothrow) ZAVP_AssultBarHandler(aManager, aName, aGuiData, aCursor);
}

ZAVP_AssultBarHandler::ZAVP_AssultBarHandler(KG_Manager* aManager, const char* aName, const Zek* aGuiData,
                                             SYP_Cursor* aCursor)
  : KG_Handler(aManager, aName), myCursor(aCursor), myGuiData(aGuiData)
{
}

ZAVP_AssultBarHandler::~ZAVP_AssultBarHandler() {}

// Returns false if a widget or the data node is missing. The flag is set only at the very end, so
// a later call after a failure repeats the whole lookup, while a call after success returns at
// once.
bool ZAVP_AssultBarHandler::Activate()
{
  if (myLookedUpFlag)
    return true;
  if (!myGui)
    return false;
  auto locFind = [this](const char* aName) { return myGui->GetBaseWidget(aName, false); };
  myBackground = locFind("myPlate_Background");
  // Each lookup runs only if the one before succeeded, so the single null test on myRoundTime
  // covers all four widgets. A widget of another type also ends up null through the dynamic_cast.
  myBorder = myBackground ? locFind("myPlate_Border") : nullptr;
  myRoundTimePlate = myBorder ? locFind("myPlate_RoundTime") : nullptr;
  myRoundTime = myRoundTimePlate ? dynamic_cast<KG_TextLabel*>(locFind("myText_RoundTime")) : nullptr;
  if (!myRoundTime)
    return false;
  char locName[32];
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    snprintf(locName, sizeof(locName), "myPlate_Arrow%d", i);
    if (!(myArrows[i] = locFind(locName)))
      return false;
    snprintf(locName, sizeof(locName), "myPlate_Flag%d", i);
    if (!(myFlags[i] = locFind(locName)))
      return false;
    snprintf(locName, sizeof(locName), "myPlate_Overlay%d", i);
    if (!(myOverlays[i] = locFind(locName)))
      return false;
    snprintf(locName, sizeof(locName), "myText_Time%d", i);
    if (!(myTimes[i] = dynamic_cast<KG_TextLabel*>(locFind(locName))))
      return false;
  }
  // HandleEvent recognises a slot by the id of its flag or arrow, so both have to report hovering.
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    myFlags[i]->myReportHoverFlag = true;
    myArrows[i]->myReportHoverFlag = true;
  }
  const Zek* locGame = ZAVP_MatchBars::GetGameData();
  const Zek* d = locGame ? locGame->GetMember("myPlayState.myPlayer.myTangibleUI.myAssultBar", 0) : nullptr;
  if (!d)
  {
    KC_ERROR("ZAVP_AssultBarHandler::Activate(): no myPlayState.myPlayer.myTangibleUI.myAssultBar in the game data");
    return false;
  }
  auto locText = [d](const char* aName) {
    const char* v = d->GetMemberValue(aName, 0);
    return v ? v : "";
  };
  myInstantWinPrefab = locText("myInstantWinPrefab");
  myDefendArrowPrefab = locText("myDefendArrowPrefab");
  myAttackArrowPrefab = locText("myAttackArrowPrefab");
  myDisabledFlagPrefab = locText("myDisabledFlagPrefab");
  myFlashSpeed = d->GetMember("myFlashSpeed", 0) ? d->GetMemberValueFloat("myFlashSpeed", 0) : 0.0f;
  for (int i = 0; i < NUM_TIPS; ++i)
  {
    // A missing tip becomes an empty text and does not make activation fail.
    const KC_LocChar* t = d->GetMemberValueLocString(locTipNames[i], 0);
    myTips[i] = t ? t : u"";
  }
  myLookedUpFlag = true;
  return true;
}

// Side 1 attacks in round one and through the pause, side 0 in round two and after the end. In any
// other state nobody counts as attacker.
bool ZAVP_AssultBarHandler::IsAttacker(int aTeam)
{
  const int locState = ZAVP_MatchBars::GetAssaultState();
  const int locSide = ZAVP_MatchBars::GetSideIndex(aTeam);
  if (locState == ZAVP_MatchBars::ASSAULT_ROUND_ONE || locState == ZAVP_MatchBars::ASSAULT_PAUSE)
    return locSide == 1;
  if (locState == ZAVP_MatchBars::ASSAULT_ROUND_TWO || locState == ZAVP_MatchBars::ASSAULT_ENDED)
    return locSide == 0;
  return false;
}

// Maps a slot of the row to an index in the container, or -1 if no point has that order. Orders
// count from the lowest one present: with capture orders 3, 1, 2, slot 0 gives index 1 and slot 2
// gives index 0. Of two points with equal order, the first is found.
int ZAVP_AssultBarHandler::FindByOrder(int anOrder)
{
  const ZAVP_CommandPointContainer* c = ZAVP_MatchBars::GetCommandPoints();
  if (!c || c->GetCount() == 0)
    return -1;
  int locMin = INT_MAX;
  for (int i = 0; i < c->GetCount(); ++i)
    if (c->Get(i)->GetCaptureOrder() < locMin)
      locMin = c->Get(i)->GetCaptureOrder();
  for (int i = 0; i < c->GetCount(); ++i)
    if (c->Get(i)->GetCaptureOrder() - locMin == anOrder)
      return i;
  return -1;
}

// Packs the four channels as ARGB: 255, 16, 32, 48 becomes 0xFF102030. Each channel keeps only its
// low byte, so 256 turns into 0. A null node gives 0.
uint32_t ZAVP_AssultBarHandler::ReadColor(const Zek* aColour)
{
  if (!aColour)
    return 0;
  auto locByte = [aColour](const char* aName) {
    return uint32_t(aColour->GetMemberValueInt(aName, 0)) & 0xFFu;
  };
  return locByte("myA") << 24 | locByte("myR") << 16 | locByte("myG") << 8 | locByte("myB");
}

ZAVP_AssultBarHandler::Row ZAVP_AssultBarHandler::GetRow()
{
  Row r;
  const ZAVP_CommandPointContainer* c = ZAVP_MatchBars::GetCommandPoints();
  r.myCount = c ? c->GetCount() : 0;
  // The slot arrays hold NUM_SLOTS entries, and the loops over myCount index them directly.
  if (r.myCount > NUM_SLOTS)
    r.myCount = NUM_SLOTS;
  int locMin = INT_MAX;
  for (int i = 0; c && i < c->GetCount(); ++i)
    if (c->Get(i)->GetCaptureOrder() < locMin)
      locMin = c->Get(i)->GetCaptureOrder();
  // The front is the visible point's order, counted from the lowest. If several are visible, the
  // last in the container wins; if none is, Row's initial value stays.
  for (int i = 0; c && i < c->GetCount(); ++i)
    if (c->Get(i)->IsVisible())
      r.myFront = c->Get(i)->GetCaptureOrder() - locMin;
  if (ZAVP_MatchBars::GetAssaultState() == ZAVP_MatchBars::ASSAULT_ROUND_TWO)
  {
    r.myRoundInfoCount = ZAVP_MatchBars::GetRoundInfo(&r.myRoundInfo);
    if (r.myRoundInfoCount > 0)
    {
      // With 4 entries, slot 2 carries the hold time and slot 3 the instant win. With 8 entries
      // and 7 points, myInstant is 7, which is past the row, so no slot shows the overlay.
      r.myHold = r.myRoundInfoCount - 2;
      r.myInstant = r.myRoundInfoCount - 1;
    }
  }
  return r;
}

// An owned point shows its owner's flag. A point without an owner on side 0 or 1 shows the
// defender's: the other side's if the local side attacks, else aSide's own.
const char* ZAVP_AssultBarHandler::GetFlagPrefab(int anIndex, int aSide, bool anAttackingFlag)
{
  const ZAVP_CommandPointContainer* c = ZAVP_MatchBars::GetCommandPoints();
  const int locOwner = c && anIndex >= 0 && anIndex < c->GetCount() ? c->Get(anIndex)->GetOwner() : 0;
  const int locOwnerSide = locOwner != 0 ? ZAVP_MatchBars::GetSideIndex(locOwner) : 2;
  if (locOwnerSide == 0 || locOwnerSide == 1)
    return ZAVP_MatchBars::GetFlagPrefab(locOwner);
  const int locDefender = anAttackingFlag ? 1 - aSide : aSide;
  return ZAVP_MatchBars::GetFlagPrefab(ZAVP_MatchBars::GetSideTeam(locDefender));
}

bool ZAVP_AssultBarHandler::Update()
{
  if (!myLookedUpFlag)
    return true;
  const int locTeam = ZAVP_MatchBars::GetLocalTeam();
  // A team on neither side is treated as side 0, since GetFlagPrefab computes 1 - aSide and needs
  // 0 or 1.
  int locSide = ZAVP_MatchBars::GetSideIndex(locTeam);
  if (locSide == 2)
    locSide = 0;
  const bool locAttacking = IsAttacker(locTeam);
  const char* locArrowPrefab = locAttacking ? myAttackArrowPrefab.GetString() : myDefendArrowPrefab.GetString();
  const Row r = GetRow();
  float locCounter = 0.0f;
  ZAVP_MatchBars::GetCounter(&locCounter);

  const float a = myArrows[0]->GetWidth();
  const float f = myFlags[0]->GetWidth();
  // Widths are fractions of a screen centred at 0.5, with one arrow width of margin at each end.
  // With 5 points, f = 0.04 and a = 0.02, the total is 0.34, the first slot starts at 0.35 and the
  // plate spans 0.33 to 0.67.
  const float locTotal = float(r.myCount) * (f + a) + 2.0f * a;
  const float locStart = 0.5f - locTotal * 0.5f + a;
  for (int i = 0; i < r.myCount; ++i)
  {
    const int p = FindByOrder(i);
    const char* t = GetFlagPrefab(p, locSide, locAttacking);
    KG_Widget* locArrow = myArrows[i];
    KG_Widget* locFlag = myFlags[i];
    KG_TextLabel* locTime = myTimes[i];
    // Times start out switched off each frame; only the hold slot below turns its own back on.
    locTime->SetStatus(2);
    // Tested before the front, so slots beyond the instant-win point stay disabled whatever the
    // front is.
    if (r.myInstant != NONE && i > r.myInstant)
    {
      locFlag->SetPrefab(myDisabledFlagPrefab.GetString());
      locFlag->SetStatus(1);
      locArrow->SetStatus(2);
    }
    else if (i < r.myFront)
    {
      locFlag->SetPrefab(t);
      locFlag->SetStatus(0);
      locArrow->SetPrefab(locArrowPrefab);
      locArrow->SetStatus(1);
    }
    else if (i == r.myFront)
    {
      locFlag->SetPrefab(t);
      locFlag->SetStatus(0);
      locArrow->SetPrefab(locArrowPrefab);
      locArrow->SetStatus(0);
      // Flashing is touched only when the front moves, not on every frame. The bounds test covers
      // the time before any slot has flashed.
      if (myFlashingSlot != i)
      {
        if (myFlashingSlot >= 0 && myFlashingSlot < NUM_SLOTS)
          ZAVP_MatchBars::FlashWidget(myArrows[myFlashingSlot], 0.1f, FLASH_COLOUR, myFlashSpeed);
        myFlashingSlot = i;
        ZAVP_MatchBars::FlashWidget(locArrow, 0.0f, FLASH_COLOUR, myFlashSpeed);
      }
    }
    else
    {
      locFlag->SetPrefab(t);
      locFlag->SetStatus(0);
      locArrow->SetStatus(2);
    }
    const float x = locStart + float(i) * (f + a);
    locArrow->SetPosition(x, locArrow->GetY());
    const float locBeside = x + locArrow->GetWidth();
    locFlag->SetPosition(locBeside, locFlag->GetY());
    myOverlays[i]->SetPosition(locBeside, myOverlays[i]->GetY());
    locTime->SetPosition(locBeside, locTime->GetY());
    if (i == r.myHold)
    {
      const int k = r.myRoundInfoCount;
      // If the round info covers every point, the counter itself is the time left. Otherwise the
      // time already used is taken from the last entry: with entry 0 at 600, the last at 400.7 and
      // the counter at 350, 400 - 250 leaves 150, shown as "-2:30".
      const float locLeft = k - 1 == r.myCount
                              ? locCounter
                              : std::trunc(r.myRoundInfo[k - 1]) - (r.myRoundInfo[0] - locCounter);
      if (locLeft > 0.0f)
      {
        char locText[32];
        snprintf(locText, sizeof(locText), "-%d:%02d", int(locLeft) / 60, int(locLeft) % 60);
        locSetText(locTime, locText);
        locTime->SetStatus(0);
      }
      else if (i < r.myFront)
        locTime->SetStatus(2);
      else
      {
        locSetText(locTime, "-0:00");
        locTime->SetStatus(0);
      }
    }
    if (i == r.myInstant)
    {
      myOverlays[i]->SetStatus(0);
      myOverlays[i]->SetPrefab(myInstantWinPrefab.GetString());
    }
    else
      myOverlays[i]->SetStatus(2);
  }
  // The number of points can differ between calls, so slots beyond it are switched off each time.
  for (int i = r.myCount; i < NUM_SLOTS; ++i)
  {
    myArrows[i]->SetStatus(2);
    myFlags[i]->SetStatus(2);
    myOverlays[i]->SetStatus(2);
    myTimes[i]->SetStatus(2);
  }
  for (KG_Widget* w : {myBackground, myBorder})
  {
    w->SetPosition(locStart - a, w->GetY());
    w->SetWidth(locTotal);
  }
  char locClock[32];
  // Fractions are dropped: 125.9 seconds reads "2:05".
  const int c = int(locCounter);
  snprintf(locClock, sizeof(locClock), "%d:%02d", c / 60, c % 60);
  locSetText(myRoundTime, locClock);
  return true;
}

// Finds the slot whose flag or arrow sent the event and writes the point's name and matching tip
// into the tooltip. Events from other widgets change nothing, and the result is true in every
// case.
bool ZAVP_AssultBarHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent || !myLookedUpFlag)
    return true;
  const Row r = GetRow();
  for (int i = 0; i < r.myCount; ++i)
  {
    if (anEvent->myWidgetId != myFlags[i]->GetId() && anEvent->myWidgetId != myArrows[i]->GetId())
      continue;
    const int p = FindByOrder(i);
    const ZAVP_CommandPointContainer* c = ZAVP_MatchBars::GetCommandPoints();
    const ZAVP_CommandPoint* locPoint = c && p >= 0 ? c->Get(p) : nullptr;
    const bool locOurs = locPoint && locPoint->GetOwner() == ZAVP_MatchBars::GetLocalTeam();
    int locTip;
    if (r.myInstant != NONE && i > r.myInstant)
      locTip = TIP_DISABLED;
    else if (i < r.myFront)
      locTip = locOurs ? TIP_TAKEN : TIP_FALLEN;
    else if (i == r.myFront)
      locTip = TIP_CONTESTED;
    else
      locTip = locOurs ? TIP_FRIENDLY_UNCAPTURED : TIP_ENEMY_UNCAPTURED;
    // The later tests override the earlier choice: the hold tip replaces the general one until the
    // front passes that slot, and the instant tip comes last.
    if (i == r.myHold && r.myHold >= r.myFront)
      locTip = locOurs ? TIP_TIME_TO_HOLD : TIP_TIME_TO_WIN;
    if (i == r.myInstant)
      locTip = locOurs ? TIP_INSTANT_LOOSE : TIP_INSTANT_WIN;
    // The handler's own tooltip is preferred, then the cursor's; with neither, nothing is shown.
    KG_ToolTip* locToolTip = myToolTip ? myToolTip : myCursor ? myCursor->GetToolTip() : nullptr;
    // Resizing clears the rows: a hover of every frame would restart the
    // tip's delay.
    if (locToolTip && (locToolTip->GetRowCount() == 2 || locToolTip->SetRowCount(2)))
    {
      static const KC_LocChar locEmpty[1] = {0};
      locToolTip->SetRow(0, locPoint ? locPoint->GetUiName().GetString() : locEmpty, true, false);
      locToolTip->SetRow(1, myTips[locTip].GetString(), true, false);
    }
    break;
  }
  return true;
}
