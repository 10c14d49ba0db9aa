/*
 * Runs three pages of the assault mode: a banner at the start of a round, a summary of both rounds
 * and a wait screen that counts down to the next round. The pages share the match queries of
 * ZAVP_AssaultScreens, which reach the game through replaceable service hooks. Each page is built
 * by a Create method that reads its texts from the game data, looks up its labels on activation
 * and is refreshed by Update. The time of the next round starts in the summary, which hands it to
 * the wait screen when it closes.
 */
#include "zavp_assaulthandlers.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <new>

// The hooks may be left unset: the code here tests each before calling it and falls back on 0,
// null or false.
ZAVP_AssaultScreens::Services ZAVP_AssaultScreens::ourServices;

namespace
{
  enum
  {
    FLAG_PRESS = 0x40,
    STATUS_SHOWN = 0,
    STATUS_HIDDEN = 2,
    // The game-mode values the pages read.
    VALUE_ROUND1_TIME = 1,
    VALUE_ROUND_TIME_TO_BEAT = 4,
  };
  const float locBannerSeconds = 4.0f;
  const float locNextRoundSeconds = 20.0f;

  // A widget that is missing or is not a text label gives null, which locSet and locStatus accept.
  KG_TextLabel* locFindLabel(KG_Gui* aGui, const char* aName)
  {
    return aGui ? dynamic_cast<KG_TextLabel*>(aGui->GetBaseWidget(aName, false)) : nullptr;
  }
  void locSet(KG_TextLabel* aLabel, const KC_Str<KC_LocChar>& aText)
  {
    if (aLabel)
      aLabel->SetText(aText.GetString());
  }
  void locStatus(KG_Widget* aWidget, int aStatus)
  {
    if (aWidget)
      aWidget->SetStatus(aStatus);
  }
  // Times come from the game over the network: a time that is not a number
  // or out of any match's range counts as 0 or the longest time shown.
  const float locLongestTime = 1.0e7f;
  float locSafeTime(float aTime)
  {
    // Written as a negated comparison because any comparison with a NaN is false, so NaN lands
    // here together with zero and negative times. The upper limit of 10 million also keeps the
    // later casts to int in range.
    if (!(aTime > 0.0f))
      return 0.0f;
    return aTime < locLongestTime ? aTime : locLongestTime;
  }
  // The summary's minutes and seconds of a time.
  void locMinutesSeconds(float aTime, int& aMinutes, int& aSeconds)
  {
    const float t = locSafeTime(aTime);
    // 125 seconds give 2 minutes and 5 seconds; both values are cut off, not rounded.
    aMinutes = int(t * 0.016666668f);
    aSeconds = int(std::fmod(t, 60.0f));
  }
  // Rounds up, so a countdown shows 1 while 0.2 seconds are left and reaches 0 only when the end
  // time has come. The wait screen closes on that 0.
  float locRemaining(float anEndTime) { return std::ceil(locSafeTime(anEndTime - KI_Time::ourCurrentTime)); }
}

// ---- The match state ------------------------------------------------------------------------

int ZAVP_AssaultScreens::State() { return ourServices.myAssaultState ? ourServices.myAssaultState() : 0; }

// The pause after round one still belongs to phase one, so a page opened during it shows round
// one's sides and texts.
bool ZAVP_AssaultScreens::PhaseOne()
{
  const int s = State();
  return s == STATE_ROUND1 || s == STATE_PAUSE;
}

// The sides swap between the rounds: side 1 attacks in phase one and side 0 afterwards. Without a
// side hook the player counts as side 0.
bool ZAVP_AssaultScreens::AttackingNow()
{
  const int locSide = ourServices.myLocalSide ? ourServices.myLocalSide() : 0;
  return PhaseOne() ? locSide == 1 : locSide == 0;
}

// The list holds the round's time at index 0 and the capture time of command point i at index i. A
// length of 3 therefore means that points 1 and 2 were captured and point 3 was not.
int ZAVP_AssaultScreens::RoundLength(int aRound)
{
  const KC_GrowingArray<float>* t = ourServices.myRoundTimes ? ourServices.myRoundTimes(aRound) : nullptr;
  return t ? t->Count() : 0;
}

// An index outside the list, or a round without a list, reads as 0, so callers need no check of
// their own.
float ZAVP_AssaultScreens::RoundTime(int aRound, int anIndex)
{
  const KC_GrowingArray<float>* t = ourServices.myRoundTimes ? ourServices.myRoundTimes(aRound) : nullptr;
  return t && anIndex >= 0 && anIndex < t->Count() ? (*t)[anIndex] : 0.0f;
}

KC_Str<KC_LocChar> ZAVP_AssaultScreens::ReadText(const Zek* someData, const char* aName)
{
  char locPath[96];
  // The name becomes a member path such as myGameModeAssault.myPhase1Text. snprintf cuts it at 95
  // characters, so a longer path would look up another name.
  snprintf(locPath, sizeof(locPath), "myGameModeAssault.%s", aName);
  // Missing data or a missing text still gives a usable string, so the pages can format and set it
  // without a null check.
  const KC_LocChar* t = someData ? someData->GetMemberValueLocString(locPath, 2) : nullptr;
  return KC_Str<KC_LocChar>(t ? t : u"");
}

// ---- The round-start banner -----------------------------------------------------------------

ZAVP_AssaultRoundStartHandler* ZAVP_AssaultRoundStartHandler::Create(KG_Manager* aManager, const char* aPageName,
                                                                     const Zek* someData)
{
  if (!someData)
    return nullptr;
  // The non-throwing new returns null when memory runs out, so callers must expect null from here
  // as well as for missing data.
  ZAVP_AssaultRoundStartHandler* h = new (std::nothrow) ZAVP_AssaultRoundStartHandler(aManager, aPageName);
  if (h)
    h->ReadTexts(someData);
  return h;
}

ZAVP_AssaultRoundStartHandler::ZAVP_AssaultRoundStartHandler(KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName)
{
}

void ZAVP_AssaultRoundStartHandler::ReadTexts(const Zek* someData)
{
  myFullAttackingText = ZAVP_AssaultScreens::ReadText(someData, "myFullAttackingText");
  myFullDefendingText = ZAVP_AssaultScreens::ReadText(someData, "myFullDefendingText");
  myPhase1Text = ZAVP_AssaultScreens::ReadText(someData, "myPhase1Text");
  myPhase2Text = ZAVP_AssaultScreens::ReadText(someData, "myPhase2Text");
  myRoundLengthAttacking1Text = ZAVP_AssaultScreens::ReadText(someData, "myRoundLengthAttacking1Text");
  myRoundLengthDefending1Text = ZAVP_AssaultScreens::ReadText(someData, "myRoundLengthDefending1Text");
  myRoundLengthAttacking2Text = ZAVP_AssaultScreens::ReadText(someData, "myRoundLengthAttacking2Text");
  myRoundLengthDefending2Text = ZAVP_AssaultScreens::ReadText(someData, "myRoundLengthDefending2Text");
}

// Fails if one of the three labels is missing, and searches again on the next try because the
// found flag is set only once all are there. After that it can run repeatedly, each time renewing
// the texts and the hide time.
bool ZAVP_AssaultRoundStartHandler::Activate()
{
  if (!myWidgetsFound)
  {
    myHeading = locFindLabel(myGui, "Heading");
    myTitle = locFindLabel(myGui, "title");
    myInfo = locFindLabel(myGui, "info");
    if (!myHeading || !myTitle || !myInfo)
      return false;
    myWidgetsFound = true;
  }
  myHideTime = KI_Time::ourCurrentTime + locBannerSeconds;
  const bool locAttacking = ZAVP_AssaultScreens::AttackingNow();
  locSet(myTitle, locAttacking ? myFullAttackingText : myFullDefendingText);
  if (ZAVP_AssaultScreens::PhaseOne())
  {
    locSet(myHeading, myPhase1Text);
    locSet(myInfo, locAttacking ? myRoundLengthAttacking1Text : myRoundLengthDefending1Text);
  }
  else
  {
    // Phase two tells the player how long round one took. Without recorded times for round one, or
    // without the hook, the time is 0.
    const float t = ZAVP_AssaultScreens::RoundLength(1) > 0 && ZAVP_AssaultScreens::ourServices.myGameModeFloat
                      ? ZAVP_AssaultScreens::ourServices.myGameModeFloat(VALUE_ROUND1_TIME)
                      : 0.0f;
    const int s = int(locSafeTime(t));
    locSet(myHeading, myPhase2Text);
    KC_Str<KC_LocChar> locInfo;
    // The game text itself is the format and must take two whole numbers, minutes and then
    // seconds: 754 seconds fill in 12 and 34. The phase one texts are set without formatting.
    locInfo.Format((locAttacking ? myRoundLengthAttacking2Text : myRoundLengthDefending2Text).GetString(), s / 60,
                   s % 60);
    locSet(myInfo, locInfo);
  }
  return true;
}

bool ZAVP_AssaultRoundStartHandler::Update()
{
  if (KI_Time::ourCurrentTime > myHideTime && myManager)
    myManager->DeactivateGui(myId);
  return true;
}

void ZAVP_AssaultRoundStartHandler::Show()
{
  if (!myManager)
    return;
  // A banner already on screen is refreshed directly, which also restarts its four seconds;
  // otherwise the manager is asked to bring it up.
  if (myManager->IsGuiActive(myId))
    Activate();
  else
    myManager->ActivateGui(myId, KG_NOTAGUI);
}

// ---- The round summary ----------------------------------------------------------------------

ZAVP_AssaultSummaryHandler* ZAVP_AssaultSummaryHandler::Create(KG_Manager* aManager, const char* aPageName,
                                                               const Zek* someData)
{
  if (!someData)
    return nullptr;
  ZAVP_AssaultSummaryHandler* h = new (std::nothrow) ZAVP_AssaultSummaryHandler(aManager, aPageName);
  if (h)
    h->ReadTexts(someData);
  return h;
}

ZAVP_AssaultSummaryHandler::ZAVP_AssaultSummaryHandler(KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName)
{
}

void ZAVP_AssaultSummaryHandler::ReadTexts(const Zek* someData)
{
  struct
  {
    // Pairs each member with its name in the game data, so a new text needs just one more row.
    KC_Str<KC_LocChar>* myText;
    const char* myName;
  } locTexts[] = {
    {&myAssaultingText, "myAssaultingText"},
    {&myDefendingText, "myDefendingText"},
    {&myAssaultCapturedText, "myAssaultCapturedText"},
    {&myAssaultDefendedText, "myAssaultDefendedText"},
    {&myDefendCapturedText, "myDefendCapturedText"},
    {&myDefendDefendedText, "myDefendDefendedText"},
    {&myCapTimeText, "myCapTimeText"},
    {&myDefTimeText, "myDefTimeText"},
    {&myDisabledTimeText, "myDisabledTimeText"},
    {&myDisabledText, "myDisabledText"},
    {&myRoundCompletionText, "myRoundCompletionText"},
    {&myRoundStartsInText, "myRoundStartsInText"},
    {&myClickToContinueText, "myClickToContinueText"},
  };
  for (const auto& t : locTexts)
    *t.myText = ZAVP_AssaultScreens::ReadText(someData, t.myName);
}

KG_TextLabel* ZAVP_AssaultSummaryHandler::Label(const char* aName) const { return locFindLabel(myGui, aName); }

// The format receives minutes first and seconds second, so the texts read from the game data must
// keep that order.
void ZAVP_AssaultSummaryHandler::SetTime(KG_TextLabel* aLabel, const KC_Str<KC_LocChar>& aFormat, float aTime)
{
  int m = 0, s = 0;
  locMinutesSeconds(aTime, m, s);
  KC_Str<KC_LocChar> locText;
  locText.Format(aFormat.GetString(), m, s);
  locSet(aLabel, locText);
}

// Has to run before the countdown is shown: Activate and Update only read this time, and
// Deactivate passes it on to the wait screen.
void ZAVP_AssaultSummaryHandler::StartNextRoundTimer()
{
  myNextRoundTime = KI_Time::ourCurrentTime + locNextRoundSeconds;
}

bool ZAVP_AssaultSummaryHandler::Activate()
{
  if (!myWidgetsFound)
  {
    myPhaseOneTeam = Label("PHASE_ONE_TEAM");
    myPhaseTwoTeam = Label("PHASE_TWO_TEAM");
    myRoundTime1 = Label("RoundTime01");
    myRoundTime2 = Label("RoundTime02");
    myStatusString = Label("StatusString");
    // These five labels are required, unlike the labels of the command points below, which may be
    // missing one by one.
    if (!myPhaseOneTeam || !myPhaseTwoTeam || !myRoundTime1 || !myRoundTime2 || !myStatusString)
      return false;
    myWidgetsFound = true;
  }
  typedef ZAVP_AssaultScreens S;
  // True if the local player's side attacks in round one, whatever round is running now.
  // AttackingNow would not do here, because its answer changes with the phase while the summary
  // lists both rounds.
  const bool A = (S::ourServices.myLocalSide ? S::ourServices.myLocalSide() : 0) == 1;
  const bool locPhaseOne = S::PhaseOne();
  // 1. Which side attacked in which round.
  locSet(myPhaseOneTeam, A ? myAssaultingText : myDefendingText);
  locSet(myPhaseTwoTeam, A ? myDefendingText : myAssaultingText);

  // 2. The command points.
  const int locLength1 = S::RoundLength(1), locLength2 = S::RoundLength(2);
  const KC_Str<KC_LocChar>& locCaptured = A ? myAssaultCapturedText : myDefendCapturedText;
  const KC_Str<KC_LocChar>& locCapturedTime = A ? myCapTimeText : myDefTimeText;
  const KC_Str<KC_LocChar>& locDefended = A ? myAssaultDefendedText : myDefendDefendedText;
  const KC_Str<KC_LocChar>& locDefendedTime = A ? myDefTimeText : myCapTimeText;
  char n[5][64];
  for (int i = 1; i <= S::NUM_COMMAND_POINTS; ++i)
  {
    // The zero is fixed text in the name: point 3 is CPNAME03, but a tenth point would look for
    // CPNAME010.
    snprintf(n[0], 64, "CPNAME0%d", i);
    snprintf(n[1], 64, "ROUND_ONE_CPSTATUS_0%d", i);
    snprintf(n[2], 64, "ROUND_ONE_CAPTURETIME_0%d", i);
    snprintf(n[3], 64, "ROUND_TWO_CPSTATUS_0%d", i);
    snprintf(n[4], 64, "ROUND_TWO_CAPTURETIME_0%d", i);
    KG_TextLabel* w[5];
    for (int k = 0; k < 5; ++k)
      w[k] = Label(n[k]);
    const KC_LocChar* locName = S::ourServices.myCommandPointName ? S::ourServices.myCommandPointName(i) : nullptr;
    if (!locName)
    {
      // A map with fewer command points has no name for the rest, so their whole rows are hidden.
      for (KG_TextLabel* l : w)
        locStatus(l, STATUS_HIDDEN);
      continue;
    }
    locSet(w[0], KC_Str<KC_LocChar>(locName));
    // Set again on each activation, since an earlier one may have hidden the row.
    locStatus(w[0], STATUS_SHOWN);
    // Round one.
    if (i < locLength1)
    {
      locSet(w[1], locCaptured);
      SetTime(w[2], locCapturedTime, S::RoundTime(1, i));
    }
    else if (i == locLength1)
    {
      // The attack stopped at this point, so it shows the time to beat instead of a capture time.
      // If all points were captured, the length is one above the last point and no row comes here.
      locSet(w[1], locDefended);
      SetTime(w[2], locDefendedTime,
              S::ourServices.myGameModeFloat ? S::ourServices.myGameModeFloat(VALUE_ROUND_TIME_TO_BEAT) : 0.0f);
    }
    else
    {
      // Points beyond the one where the attack stopped were never fought over in this round.
      locSet(w[1], myDisabledText);
      locSet(w[2], myDisabledTimeText);
    }
    locStatus(w[1], STATUS_SHOWN);
    locStatus(w[2], STATUS_SHOWN);
    // Round two, once it is played.
    if (locPhaseOne)
    {
      locStatus(w[3], STATUS_HIDDEN);
      locStatus(w[4], STATUS_HIDDEN);
      continue;
    }
    // With a round one length of 4 and a round two length of 2, point 1 is captured, points 2 and
    // 3 count as defended, and the points from 4 on are disabled.
    if (i < locLength2)
    {
      locSet(w[3], locCaptured);
      SetTime(w[4], locCapturedTime, S::RoundTime(2, i));
    }
    else if (i < locLength1)
    {
      // Reached in round one, not in round two: round one's time to beat.
      locSet(w[3], locDefended);
      SetTime(w[4], locDefendedTime, S::RoundTime(1, 0));
    }
    else
    {
      locSet(w[3], myDisabledText);
      locSet(w[4], myDisabledTimeText);
    }
    locStatus(w[3], STATUS_SHOWN);
    locStatus(w[4], STATUS_SHOWN);
  }

  // 3. The round times.
  if (locLength1 > 0)
    SetTime(myRoundTime1, myRoundCompletionText, S::RoundTime(1, 0));
  // The label is hidden while round two has no times, and shown again once it has, because the
  // page can be opened several times in a match.
  if (locLength2 > 0)
  {
    SetTime(myRoundTime2, myRoundCompletionText, S::RoundTime(2, 0));
    locStatus(myRoundTime2, STATUS_SHOWN);
  }
  else
    locStatus(myRoundTime2, STATUS_HIDDEN);

  // 4. The countdown, or the way on.
  KC_Str<KC_LocChar> locStatusText;
  if (locPhaseOne)
  {
    // A timer that has run out counts 0, not below.
    const float locLeft = locSafeTime(myNextRoundTime - KI_Time::ourCurrentTime);
    locStatusText.Format(myRoundStartsInText.GetString(), int(locLeft) % 60);
  }
  else
    locStatusText = myClickToContinueText;
  locSet(myStatusString, locStatusText);
  return true;
}

bool ZAVP_AssaultSummaryHandler::Update()
{
  // After the match has ended, the status line set by Activate must stay; the countdown below
  // would overwrite it on each update.
  if (!myWidgetsFound || ZAVP_AssaultScreens::State() == ZAVP_AssaultScreens::STATE_ENDED)
    return true;
  // Seconds modulo 60, as the summary always showed them (the wait is 20 s).
  KC_Str<KC_LocChar> locText;
  locText.Format(myRoundStartsInText.GetString(), int(locRemaining(myNextRoundTime)) % 60);
  locSet(myStatusString, locText);
  return true;
}

bool ZAVP_AssaultSummaryHandler::HandleEvent(KG_Event* anEvent)
{
  // Any press closes the page, and Deactivate then decides what follows.
  if (anEvent && (anEvent->myFlags & FLAG_PRESS) && myManager)
    myManager->DeactivateGui(myId);
  return true;
}

// Chooses the next page by the match state: the wait screen between the rounds, the end page after
// the match, and nothing in the other states.
bool ZAVP_AssaultSummaryHandler::Deactivate()
{
  const int s = ZAVP_AssaultScreens::State();
  if (s == ZAVP_AssaultScreens::STATE_PAUSE || s == ZAVP_AssaultScreens::STATE_ROUND2)
  {
    // The time is handed over before the switch is requested, so the wait screen already knows it
    // when it opens. The page is found by the hash of its name, and a handler of another type is
    // passed over.
    if (ZAVP_AssaultWaitHandler* w = myManager ? dynamic_cast<ZAVP_AssaultWaitHandler*>(myManager->GetHandler(
                                                   int(KC_Adler32Hash("MatchMode_AssaultRound2"))))
                                               : nullptr)
      w->SetNextRoundTime(myNextRoundTime);
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_ASSAULTROUND2);
  }
  else if (s == ZAVP_AssaultScreens::STATE_ENDED && myManager)
    myManager->ActivateGui(int(KC_Adler32Hash("GameEnd")), KG_NOTAGUI);
  return true;
}

// ---- The wait screen ------------------------------------------------------------------------

ZAVP_AssaultWaitHandler* ZAVP_AssaultWaitHandler::Create(KG_Manager* aManager, const char* aPageName,
                                                         const Zek* someData)
{
  if (!someData)
    return nullptr;
  ZAVP_AssaultWaitHandler* h = new (std::nothrow) ZAVP_AssaultWaitHandler(aManager, aPageName);
  if (h)
    h->ReadTexts(someData);
  return h;
}

ZAVP_AssaultWaitHandler::ZAVP_AssaultWaitHandler(KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName)
{
}

void ZAVP_AssaultWaitHandler::ReadTexts(const Zek* someData)
{
  myCountdownText = ZAVP_AssaultScreens::ReadText(someData, "myWaitScreenCountdownText");
  myUnknownTimeText = ZAVP_AssaultScreens::ReadText(someData, "myWaitScreenUnknownTimeText");
}

void ZAVP_AssaultWaitHandler::SetNextRoundTime(float aTime)
{
  // Time and flag change together: while the flag is set, Update shows the text for an unknown
  // time and never closes the page.
  myNextRoundTime = aTime;
  myUnknownTimeFlag = false;
}

bool ZAVP_AssaultWaitHandler::Activate()
{
  // The labels are looked up once; their contents are left to Update, which refreshes them anyway.
  if (myWidgetsFound)
    return true;
  myStatus = locFindLabel(myGui, "myText_StatusText");
  myStatusSmall = locFindLabel(myGui, "myText_StatusTextSmall");
  myCounter = locFindLabel(myGui, "myText_Counter");
  myCounterSmall = locFindLabel(myGui, "myText_CounterSmall");
  if (!myStatus || !myStatusSmall || !myCounter || !myCounterSmall)
    return false;
  myWidgetsFound = true;
  return true;
}

bool ZAVP_AssaultWaitHandler::Update()
{
  if (!myWidgetsFound)
    return true;
  // The leading colons are needed because the variable hides the function of the same name from
  // its own declaration on. The function never returns less than 0, so the cast to unsigned is
  // sound.
  const unsigned locRemaining = unsigned(::locRemaining(myNextRoundTime));
  KC_Str<KC_LocChar> locStatusText, locCounterText;
  // The text is passed as an argument and not as the format, so a percent sign in it does no harm.
  // The counter stays empty in this case.
  if (myUnknownTimeFlag)
    locStatusText.Format(u"%s", myUnknownTimeText.GetString());
  else
  {
    locStatusText = myCountdownText;
    locCounterText.Format(u"%u", locRemaining);
  }
  // Asked on each update, because the big map can open or close while the page is up. Exactly one
  // pair of labels is shown, and only that pair gets the new texts.
  const bool locSmall = ZAVP_AssaultScreens::ourServices.myMegaMapShown && ZAVP_AssaultScreens::ourServices.myMegaMapShown();
  locStatus(myStatusSmall, locSmall ? STATUS_SHOWN : STATUS_HIDDEN);
  locStatus(myCounterSmall, locSmall ? STATUS_SHOWN : STATUS_HIDDEN);
  locStatus(myStatus, locSmall ? STATUS_HIDDEN : STATUS_SHOWN);
  locStatus(myCounter, locSmall ? STATUS_HIDDEN : STATUS_SHOWN);
  locSet(locSmall ? myStatusSmall : myStatus, locStatusText);
  locSet(locSmall ? myCounterSmall : myCounter, locCounterText);
  // With an unknown time the remaining seconds mean nothing, so a 0 must not close the page then.
  if (locRemaining == 0 && !myUnknownTimeFlag && myManager)
    myManager->DeactivateGui(myId);
  return true;
}
