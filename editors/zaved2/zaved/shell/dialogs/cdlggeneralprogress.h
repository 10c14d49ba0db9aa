// The "Operation Progress" box: the progress display of an action (creating
// and opening maps) that runs while the box is up and the other windows are
// disabled. Its bars follow the action's progress calls; a close asked for
// meanwhile is refused and acted on once the action has ended.
#pragma once

#include "edc_iprogress.h"
#include "ui_window.h"

#include <functional>

struct UI_ProgressBox;

class CDlgGeneralProgress final : public EDC_BarProgress
{
public:
  CDlgGeneralProgress();
  ~CDlgGeneralProgress();
  CDlgGeneralProgress(const CDlgGeneralProgress&) = delete;
  CDlgGeneralProgress& operator=(const CDlgGeneralProgress&) = delete;

  // 1 to 3 bars: with 1 only the sub-task bar, with 2 task and sub-task.
  void SetBarCount(int aCount) { myBarCount = aCount < 1 ? 1 : (aCount > 3 ? 3 : aCount); }
  int GetBarCount() const { return myBarCount; }
  // Runs anAction on the worker thread with this box attached to the facade
  // and returns its result; *aCloseAskedOut tells whether the user asked to
  // close (or quit) meanwhile.
  bool DoAction(const std::function<bool()>& anAction, bool* aCloseAskedOut = nullptr);
  // The main frame's instance, made hidden over aParent: Begin shows it
  // centred, End hides it; it runs no action.
  bool CreateModeless(UI_Window aParent);
  bool IsModeless() const { return myModelessFlag; }
  bool IsShown() const;

  // Every bar gets 0..max (a max of 0 means 100) at position 1.
  void Begin(int aMainMax, int aTaskMax, int aSubTaskMax) override;
  void End() override;
  void Update(unsigned int anInterval) override;

  int GetPos(int aBar) const { return aBar >= 0 && aBar < 3 ? myPos[aBar] : 0; }
  int GetRange(int aBar) const { return aBar >= 0 && aBar < 3 ? myRange[aBar] : 0; }

  // The box's row that bar aBar (0 main, 1 task, 2 sub-task) shows on, or
  // -1 when it has none: the rows are the last bars, so that one row shows
  // the sub-task only and two rows the task and the sub-task.
  int GetShownRow(int aBar) const
  {
    const int locRow = aBar - (3 - myBarCount);
    return aBar >= 0 && aBar < 3 && locRow >= 0 ? locRow : -1;
  }

private:
  void SetRange(int aBar, int aMax) override;
  void Step(int aBar) override;
  void SetPos(int aBar, int aPos) override;
  void SetText(int aBar, const char* aText) override;

  int myBarCount = 3;
  int myRange[3] = {1, 1, 1};
  int myPos[3] = {0, 0, 0};
  UI_ProgressBox* myBox = nullptr;
  bool myModelessFlag = false;
};
