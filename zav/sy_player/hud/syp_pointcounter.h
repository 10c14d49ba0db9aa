// The combat page's two AP counters: the player's current AP and the AP in
// use, with the penalty block. A change rolls the shown number towards the
// new value, a little each frame, within a 2.5-second window; a difference
// too small for one whole point per frame waits for the window to close
// and then jumps.
#pragma once

class KG_TextLabel;
class KG_Widget;

// Plays a managed GUI sound (0 none; nothing without a sound engine).
void SYP_PlayGuiSound(int anId);

class SYP_PointCounter
{
public:
  // The labels and the plate are borrowed from the page; null unbinds.
  void Bind(KG_TextLabel* anApLabel, KG_TextLabel* anApCurrMaxLabel, KG_Widget* aPenaltyPlate,
            KG_TextLabel* aPenaltyLabel);
  // Settles both counters on the values and opens both windows.
  void Set(int anAP, int anAPInUse);

  // Writes the shown AP and AP in use ("%04d") and the penalty block; false
  // when the labels are not bound.
  bool Update(int anAP, int anAPInUse, int aPenalty, float anElapsedTime);

  int GetShownAP(int aTarget, float anElapsedTime);
  int GetShownAPInUse(int aTarget, float anElapsedTime);
  bool IsRolling() const { return myRolling; }
  int GetSettledAP() const { return mySettledAP; }
  int GetSettledAPInUse() const { return mySettledAPInUse; }
  // The credits-down and credits-up sounds (managed sound ids, 0 none)
  // played while the counters roll.
  void SetSounds(int aCreditsDown, int aCreditsUp)
  {
    myCreditsDownSound = aCreditsDown;
    myCreditsUpSound = aCreditsUp;
  }
  // How often the credits sounds were asked for (each rolling frame).
  int GetCreditsDownCount() const { return myCreditsDownCount; }
  int GetCreditsUpCount() const { return myCreditsUpCount; }

private:
  KG_TextLabel* myApLabel = nullptr;
  KG_TextLabel* myApCurrMaxLabel = nullptr;
  KG_Widget* myPenaltyPlate = nullptr;
  KG_TextLabel* myPenaltyLabel = nullptr;
  float myApWindowEnd = 0.0f;
  float myInUseWindowEnd = 0.0f;
  bool myRolling = false;
  int mySettledAPInUse = 0;
  int mySettledAP = 0;
  int myApRoll = 0;
  int myInUseRoll = 0;
  int myCreditsDownCount = 0;
  int myCreditsUpCount = 0;
  int myCreditsDownSound = 0;
  int myCreditsUpSound = 0;
};
