/*
 * Shows start-up progress on a splash window with four text slots, two fixed and two changing. The
 * progress setters store position, range and text, and ShowLine draws the composed line when it
 * differs from the last one. Debug output arrives through Print and shares the sub-task slot, but
 * is held back while a task is active.
 */
#include "zavedsplashscreen.h"

#include "kc_debug.h"
#include "kc_staticstring.h"
#include "ui_dialogs.h"

namespace
{
  enum
  {
    SLOT_VERSION = 0,
    SLOT_NOTICE = 1,
    SLOT_TASK = 2,
    SLOT_SUB_TASK = 3,
  };
  struct locTextPlace
  {
    int myX0, myY0, myX1, myY1, myPointSize;
    uint32_t myColour;
  };
  const locTextPlace locPlaces[4] = {
    {460, 220, 580, 250, 15, 0x4C4C4C},
    {90, 275, 580, 290, 11, 0x282828},
    {90, 320, 580, 340, 11, 0x282828},
    {90, 350, 580, 380, 11, 0x282828},
  };

  int locPercent(int aPos, int aRange)
  {
    // Rounds down, so 3 of 8 gives 37. The guard covers the initial range of 0, before a range has
    // been set.
    return aPos * 100 / (aRange > 0 ? aRange : 1);
  }
}

ZavedSplashScreen* ZavedSplashScreen::Create(UI_Window aParent, const char* aVersion, const char* aNotice,
                                             const char* aTitle, const char* anImagePath)
{
  ZavedSplashScreen* locSplash = new ZavedSplashScreen;
  // Registered before the window exists; if that fails, the destructor takes the listener off
  // again.
  KC_Debug::AddDebugListener(locSplash);
  if (!locSplash->ShowWindow(aParent, aVersion, aNotice, aTitle, anImagePath))
  {
    delete locSplash;
    return nullptr;
  }
  return locSplash;
}

ZavedSplashScreen::~ZavedSplashScreen()
{
  // Unregistered first, so that debug output during Close no longer reaches this object.
  KC_Debug::RemoveDebugListener(this);
  Close();
}

bool ZavedSplashScreen::ShowWindow(UI_Window aParent, const char* aVersion, const char* aNotice, const char* aTitle,
                                   const char* anImagePath)
{
  mySplashWindow = UI_CreateSplash(aParent, anImagePath);
  if (!mySplashWindow)
    return false;
  // The title starts in the sub-task slot and stays there until the first non-empty line replaces
  // it.
  const char* locTexts[4] = {aVersion, aNotice, "", aTitle};
  for (int s = 0; s < 4; ++s)
  {
    const locTextPlace& p = locPlaces[s];
    UI_SplashSetText(mySplashWindow, s, locTexts[s], p.myX0, p.myY0, p.myX1, p.myY1, p.myPointSize, p.myColour);
  }
  return true;
}

void ZavedSplashScreen::Close()
{
  if (!mySplashWindow)
    return;
  UI_DestroyWindow(mySplashWindow);
  mySplashWindow = nullptr;
}

void ZavedSplashScreen::ShowLine(int aSlot, const KC_String& aText)
{
  KC_String& locShown = myShownLines[aSlot == SLOT_TASK ? 0 : 1];
  if (locShown == aText)
    return;
  // Remembered even without a window, so after Close the lines are still tracked but not drawn.
  locShown = aText;
  if (mySplashWindow)
  {
    const locTextPlace& p = locPlaces[aSlot];
    UI_SplashSetText(mySplashWindow, aSlot, aText, p.myX0, p.myY0, p.myX1, p.myY1, p.myPointSize, p.myColour);
  }
}

KC_String ZavedSplashScreen::GetTaskLine() const
{
  return KC_String(KC_StaticString<300>("%d%% %s", locPercent(myTaskPos, myTaskRange), myTaskText.GetString()).GetString());
}

KC_String ZavedSplashScreen::GetSubTaskLine() const
{
  return KC_String(
    KC_StaticString<300>("%d%% %s", locPercent(mySubTaskPos, mySubTaskRange), mySubTaskText.GetString()).GetString());
}

void ZavedSplashScreen::ShowTaskLine() { ShowLine(SLOT_TASK, GetTaskLine()); }
void ZavedSplashScreen::ShowSubTaskLine() { ShowLine(SLOT_SUB_TASK, GetSubTaskLine()); }

void ZavedSplashScreen::SetTaskRange(int aMax)
{
  myTaskActiveFlag = true;
  // A range of 0 becomes 1, so one step gives 100% and ends the task. Nothing is redrawn until a
  // position or text is set.
  myTaskRange = aMax == 0 ? 1 : aMax;
  myTaskPos = 0;
}

void ZavedSplashScreen::SetTaskPos(int aPos)
{
  myTaskPos = aPos;
  ShowTaskLine();
  // Reaching the range is what ends a task and lets Print through again; a task that stops short
  // keeps debug output hidden.
  if (myTaskPos >= myTaskRange)
    myTaskActiveFlag = false;
}

void ZavedSplashScreen::SetTaskText(const char* aText)
{
  myTaskText = aText ? aText : "";
  ShowTaskLine();
}

void ZavedSplashScreen::SetSubTaskRange(int aMax)
{
  // The active flag is left alone, so a sub-task without a task does not hold back Print.
  mySubTaskRange = aMax == 0 ? 1 : aMax;
  mySubTaskPos = 0;
}

void ZavedSplashScreen::SetSubTaskPos(int aPos)
{
  mySubTaskPos = aPos;
  ShowSubTaskLine();
}

void ZavedSplashScreen::SetSubTaskText(const char* aText)
{
  mySubTaskText = aText ? aText : "";
  ShowSubTaskLine();
}

void ZavedSplashScreen::Print(const char* aText)
{
  if (!myTaskActiveFlag)
    ShowLine(SLOT_SUB_TASK, KC_String(aText ? aText : ""));
}
