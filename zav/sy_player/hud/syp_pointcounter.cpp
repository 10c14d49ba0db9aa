/*
 * Turns the AP figures handed in each frame into the numbers on the labels. Update asks GetShownAP
 * and GetShownAPInUse what to show and writes the text. Both compare the target with a settled
 * value, which stays put during a roll, and add up the distance rolled so far. Only falling AP and
 * rising AP in use roll; a change the other way settles at once. Bind must come before Update.
 */
#include "syp_pointcounter.h"

#include "kc_string.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_utility.h"

#include <cstdio>

void SYP_PlayGuiSound(int anId)
{
  if (anId && KS2_Engine::GetInstance())
    KS2_Utility::Play(anId);
}

namespace
{
  const float locWindow = 2.5f;

  void locSetText(KG_TextLabel* aLabel, const char* aText)
  {
    KC_Str<KC_LocChar> locWide;
    locWide = aText;
    aLabel->SetText(locWide.GetString());
  }
}

void SYP_PointCounter::Bind(KG_TextLabel* anApLabel, KG_TextLabel* anApCurrMaxLabel, KG_Widget* aPenaltyPlate,
                            KG_TextLabel* aPenaltyLabel)
{
  myApLabel = anApLabel;
  myApCurrMaxLabel = anApCurrMaxLabel;
  myPenaltyPlate = aPenaltyPlate;
  myPenaltyLabel = aPenaltyLabel;
}

void SYP_PointCounter::Set(int anAP, int anAPInUse)
{
  mySettledAP = anAP;
  mySettledAPInUse = anAPInUse;
  myApWindowEnd = KI_Time::ourCurrentTime + locWindow;
  myInUseWindowEnd = KI_Time::ourCurrentTime + locWindow;
  myApRoll = 0;
  myInUseRoll = 0;
  myRolling = false;
}

int SYP_PointCounter::GetShownAP(int aTarget, float anElapsedTime)
{
  const float now = KI_Time::ourCurrentTime;
  if (aTarget == mySettledAP)
  {
    // Each frame at rest pushes the window on, so a roll has 2.5 seconds from the last frame on
    // which the values matched.
    myApWindowEnd = now + locWindow;
    myApRoll = 0;
    return aTarget;
  }
  if (now < myApWindowEnd && aTarget < mySettledAP)
  {
    // The step is the whole gap times the frame time, so a roll takes about a second: settled
    // 1000, target 400 and 0.05 s give 30 a frame, shown as 970, then 940. The cast drops
    // fractions.
    myApRoll += int(float(mySettledAP - aTarget) * anElapsedTime);
    if (mySettledAP - myApRoll >= aTarget)
    {
      ++myCreditsDownCount;
      SYP_PlayGuiSound(myCreditsDownSound);
      return mySettledAP - myApRoll;
    }
    // An overshoot shows the target itself; the settled value still waits for the window to close.
    return aTarget;
  }
  mySettledAP = aTarget;
  myApRoll = 0;
  return aTarget;
}

int SYP_PointCounter::GetShownAPInUse(int aTarget, float anElapsedTime)
{
  const float now = KI_Time::ourCurrentTime;
  if (aTarget == mySettledAPInUse)
  {
    myInUseWindowEnd = now + locWindow;
    myInUseRoll = 0;
    myRolling = false;
    return aTarget;
  }
  if (now < myInUseWindowEnd && aTarget > mySettledAPInUse)
  {
    myInUseRoll += int(float(aTarget - mySettledAPInUse) * anElapsedTime);
    if (mySettledAPInUse + myInUseRoll <= aTarget)
    {
      ++myCreditsUpCount;
      SYP_PlayGuiSound(myCreditsUpSound);
      myRolling = true;
      const int locShown = mySettledAPInUse + myInUseRoll;
      return locShown < 0 ? 0 : locShown;
    }
    myRolling = false;
    return aTarget;
  }
  mySettledAPInUse = aTarget;
  myInUseRoll = 0;
  myRolling = false;
  return aTarget;
}

bool SYP_PointCounter::Update(int anAP, int anAPInUse, int aPenalty, float anElapsedTime)
{
  // Without both labels neither roll advances; the penalty widgets are optional.
  if (!myApLabel || !myApCurrMaxLabel)
    return false;
  char locText[32];
  snprintf(locText, sizeof(locText), "%04d", GetShownAP(anAP, anElapsedTime));
  locSetText(myApLabel, locText);
  const int locInUse = GetShownAPInUse(anAPInUse, anElapsedTime);
  snprintf(locText, sizeof(locText), "%04d", locInUse < 0 ? 0 : locInUse);
  locSetText(myApCurrMaxLabel, locText);
  if (myPenaltyLabel)
  {
    snprintf(locText, sizeof(locText), "-%d", aPenalty);
    locSetText(myPenaltyLabel, locText);
    myPenaltyLabel->SetStatus(aPenalty != 0 ? 0 : 2);
  }
  if (myPenaltyPlate)
    myPenaltyPlate->SetStatus(aPenalty != 0 ? 0 : 2);
  return true;
}
