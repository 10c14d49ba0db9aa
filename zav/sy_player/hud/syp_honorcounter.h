// The combat page's tactical-aid (honors) counter: the whole honors roll
// towards a new value by 0.3 per frame within a 2.5-second window, the
// fraction fills the progress bar, and the button follows the tactical-aids
// state.
#pragma once

class KG_ProgressBar;
class KG_TextLabel;
class KG_Widget;

class SYP_HonorCounter
{
public:
  // aState points at the handler's tactical-aids state (0 available,
  // 1 disabled, 2 hidden); all null unbinds.
  void Bind(KG_Widget* aButton, KG_TextLabel* aLabel, KG_ProgressBar* aProgress, const int* aState);
  // Writes the shown honors and the button status; false when unbound.
  bool Update(float anHonors, bool aDirectFireFlag, bool aHasSetDropZoneFlag);
  int GetShownHonors(float anHonors);
  int GetSettled() const { return mySettled; }
  // The honors-up and honors-down sounds (managed sound ids, 0 none)
  // played while the counter rolls.
  void SetSounds(int anUp, int aDown)
  {
    myUpSound = anUp;
    myDownSound = aDown;
  }
  void SetSettled(int aValue) { mySettled = aValue; }

private:
  bool myBound = false;
  KG_Widget* myButton = nullptr;
  KG_TextLabel* myLabel = nullptr;
  KG_ProgressBar* myProgress = nullptr;
  float myWindowEnd = 0.0f;
  int mySettled = 0;
  float myRoll = 0.0f;
  const int* myState = nullptr;
  int myUpSound = 0;
  int myDownSound = 0;
};
