// The "Operation Progress" box: the progress display of an action (creating
// and opening maps) that runs while the box is up and the other windows are
// disabled. Its bars follow the action's progress calls; a close asked for
// meanwhile is refused and acted on once the action has ended.
#pragma once

#include "edc_iprogress.h"

#include <functional>

struct UI_ProgressBox;

class CDlgGeneralProgress : public EDC_IProgress
{
public:
  CDlgGeneralProgress();
  ~CDlgGeneralProgress();
  CDlgGeneralProgress(const CDlgGeneralProgress&) = delete;
  CDlgGeneralProgress& operator=(const CDlgGeneralProgress&) = delete;

  // 1 to 3 bars: with 1 only the main bar, with 2 main and task.
  void SetBarCount(int aCount) { myBarCount = aCount < 1 ? 1 : (aCount > 3 ? 3 : aCount); }
  int GetBarCount() const { return myBarCount; }
  // Runs anAction on the worker thread with this box attached to the facade
  // and returns its result; *aCloseAskedOut tells whether the user asked to
  // close (or quit) meanwhile.
  bool DoAction(const std::function<bool()>& anAction, bool* aCloseAskedOut = nullptr);

  void SetMainRange(int aMax) override { SetRange(0, aMax); }
  void StepMain() override { Step(0); }
  void SetMainPos(int aPos) override { SetPos(0, aPos); }
  void SetMainText(const char* aText) override { SetText(0, aText); }
  void SetTaskRange(int aMax) override { SetRange(1, aMax); }
  void StepTask() override { Step(1); }
  void SetTaskPos(int aPos) override { SetPos(1, aPos); }
  void SetTaskText(const char* aText) override { SetText(1, aText); }
  void SetSubTaskRange(int aMax) override { SetRange(2, aMax); }
  void StepSubTask() override { Step(2); }
  void SetSubTaskPos(int aPos) override { SetPos(2, aPos); }
  void SetSubTaskText(const char* aText) override { SetText(2, aText); }
  void Begin(int aMainMax, int aTaskMax, int aSubTaskMax) override;
  void Update(unsigned int anInterval) override;

  int GetPos(int aBar) const { return aBar >= 0 && aBar < 3 ? myPos[aBar] : 0; }
  int GetRange(int aBar) const { return aBar >= 0 && aBar < 3 ? myRange[aBar] : 0; }

private:
  // Bars beyond the count are folded into the last one shown.
  int Shown(int aBar) const { return aBar < myBarCount ? aBar : -1; }
  void SetRange(int aBar, int aMax);
  void Step(int aBar);
  void SetPos(int aBar, int aPos);
  void SetText(int aBar, const char* aText);

  int myBarCount = 3;
  int myRange[3] = {1, 1, 1};
  int myPos[3] = {0, 0, 0};
  UI_ProgressBox* myBox = nullptr;
};
