// The splash window while the main frame configures the editor: a picture
// with the version, a notice and two progress lines. It is the progress
// display of that phase and shows the debug output while no task runs.
#pragma once

#include "edc_iprogress.h"
#include "kc_debuglistener.h"
#include "kc_string.h"
#include "ui_window.h"

class ZavedSplashScreen : public KC_DebugListener, public EDC_IProgress
{
public:
  static ZavedSplashScreen* Create(UI_Window aParent, const char* aVersion, const char* aNotice, const char* aTitle,
                                   const char* anImagePath);
  ~ZavedSplashScreen() override;
  void Close();

  void Print(const char* aText) override;

  void SetMainRange(int) override {}
  void StepMain() override {}
  void SetMainPos(int) override {}
  void SetMainText(const char*) override {}
  void SetTaskRange(int aMax) override;
  void StepTask() override { SetTaskPos(myTaskPos + 1); }
  void SetTaskPos(int aPos) override;
  void SetTaskText(const char* aText) override;
  void SetSubTaskRange(int aMax) override;
  void StepSubTask() override { SetSubTaskPos(mySubTaskPos + 1); }
  void SetSubTaskPos(int aPos) override;
  void SetSubTaskText(const char* aText) override;

  // The two progress lines as shown ("%d%% %s").
  KC_String GetTaskLine() const;
  KC_String GetSubTaskLine() const;
  bool IsTaskActive() const { return myTaskActiveFlag; }

private:
  ZavedSplashScreen() = default;
  bool ShowWindow(UI_Window aParent, const char* aVersion, const char* aNotice, const char* aTitle,
                  const char* anImagePath);
  void ShowLine(int aSlot, const KC_String& aText);
  void ShowTaskLine();
  void ShowSubTaskLine();

  bool myTaskActiveFlag = false;
  int myTaskRange = 0, myTaskPos = 0;
  int mySubTaskRange = 0, mySubTaskPos = 0;
  KC_String myTaskText, mySubTaskText;
  KC_String myShownLines[2];
  UI_Window mySplashWindow = nullptr;
};
