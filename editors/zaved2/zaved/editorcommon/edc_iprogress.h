// The one progress interface of every long editor operation: three bars
// (main, task, sub-task) with ranges, steps and texts, a cancel request that
// the operation polls, and a hook that lets the user interface run. What
// stands behind it (a dialog, the splash screen, a test) is the caller's.
#pragma once

class EDC_IProgress
{
public:
  EDC_IProgress() : myCanCancelFlag(false), myCancelFlag(false), myUpdateCounter(0) {}

  virtual void SetMainRange(int aMax) = 0;
  virtual void StepMain() = 0;
  virtual void SetMainPos(int aPos) = 0;
  virtual void SetMainText(const char* aText) = 0;
  virtual void SetTaskRange(int aMax) = 0;
  virtual void StepTask() = 0;
  virtual void SetTaskPos(int aPos) {}
  virtual void SetTaskText(const char* aText) = 0;
  virtual void SetSubTaskRange(int aMax) = 0;
  virtual void StepSubTask() = 0;
  virtual void SetSubTaskPos(int aPos) {}
  virtual void SetSubTaskText(const char* aText) = 0;
  virtual void Begin(int aMainMax, int aTaskMax, int aSubTaskMax) { myCancelFlag = false; }
  virtual void End() { myUpdateCounter = 0; }
  virtual void SetCancelable(bool anOnFlag) { myCanCancelFlag = anOnFlag; }
  virtual void Update(unsigned int anInterval) {}

  // Read directly by long operations after Update.
  bool myCanCancelFlag;
  bool myCancelFlag;
  int myUpdateCounter;

protected:
  // Implementers are owned and deleted as themselves, never through this base.
  ~EDC_IProgress() = default;
};

// A display whose three bars are numbered 0 (main), 1 (task) and 2
// (sub-task): the bar calls of the interface reach its four per-bar
// operations.
class EDC_BarProgress : public EDC_IProgress
{
public:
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

protected:
  ~EDC_BarProgress() = default;
  virtual void SetRange(int aBar, int aMax) = 0;
  virtual void Step(int aBar) = 0;
  virtual void SetPos(int aBar, int aPos) = 0;
  virtual void SetText(int aBar, const char* aText) = 0;
};
