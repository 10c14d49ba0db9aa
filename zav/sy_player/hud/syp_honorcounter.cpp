/*
 * Turns a fractional honors value into the number on the label and a button status, once per
 * Update. While a change rolls, each call works from mySettled plus or minus the whole part of
 * myRoll, and mySettled takes the new value when the window has run out.
 */
#include "syp_honorcounter.h"

#include "kc_string.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syp_pointcounter.h"

#include <cstdio>

void SYP_HonorCounter::Bind(KG_Widget* aButton, KG_TextLabel* aLabel, KG_ProgressBar* aProgress, const int* aState)
{
  myButton = aButton;
  myLabel = aLabel;
  myProgress = aProgress;
  myState = aState;
  myBound = aButton && aLabel;
}

int SYP_HonorCounter::GetShownHonors(float anHonors)
{
  const float now = KI_Time::ourCurrentTime;
  const int n = int(anHonors);
  if (myProgress)
    myProgress->SetValue(int((anHonors - float(n)) * 100.0f));
  if (n == mySettled)
  {
    // Pushed forward while nothing changes, so a later change gets the full 2.5 seconds.
    myWindowEnd = now + 2.5f;
    myRoll = 0.0f;
    return n;
  }
  if (now < myWindowEnd)
  {
    myRoll += 0.3f;
    if (n > mySettled)
    {
      // From 10 to 12, the fourth call shows 11 (1.2) and the seventh 12 (2.1), without a sound.
      if (mySettled + int(myRoll) >= n)
        return n;
      SYP_PlayGuiSound(myUpSound);
      return mySettled + int(myRoll);
    }
    if (mySettled - int(myRoll) <= n)
      return n;
    SYP_PlayGuiSound(myDownSound);
    return mySettled - int(myRoll);
  }
  mySettled = n;
  myRoll = 0.0f;
  return n;
}

bool SYP_HonorCounter::Update(float anHonors, bool aDirectFireFlag, bool aHasSetDropZoneFlag)
{
  if (!myBound)
    return false;
  char locText[32];
  snprintf(locText, sizeof(locText), "%d", GetShownHonors(anHonors));
  KC_Str<KC_LocChar> locWide;
  locWide = locText;
  myLabel->SetText(locWide.GetString());
  int locStatus = 1;
  // Direct fire overrides the state.
  if (aDirectFireFlag)
    locStatus = 2;
  else if (!myState)
    locStatus = 1;
  else if (*myState == 2)
    locStatus = 2;
  else if (*myState == 0 && aHasSetDropZoneFlag)
    locStatus = 0;
  myButton->SetStatus(locStatus);
  return true;
}
