/*
 * Opens, shows and closes the tool windows of the environment dialogs and fills them with rows of
 * controls. Opening ties the window to a placement object, and closing needs that same object to
 * store the place again. The message and text boxes are returned as functions that look up their
 * parent window when called.
 */
#include "environmenttoolwindow.h"

#include "ui_dialogs.h"

namespace
{
  const int MARGIN = 7;
  const int H = 24;
}

UI_Window EnvironmentOpenToolWindow(UI_Window aParent, const char* aCaption, int aClientWidth, int aClientHeight,
                                    UI_ToolWindowHooks* aHooks, ZavedWindowPlacement& aPlacement, int aStyle)
{
  UI_Window locWindow = UI_CreateToolWindow(aParent, aCaption, aClientWidth, aClientHeight, aStyle, aHooks);
  if (!locWindow)
    return nullptr;
  aPlacement.SetWindow(locWindow);
  // Where (and, resizable, how large) the map maker left it last time;
  // whether it shows is its owner's.
  aPlacement.RestorePlace(aStyle != UI_TOOL_CAPTION);
  return locWindow;
}

void EnvironmentCloseToolWindow(UI_Window aWindow, ZavedWindowPlacement& aPlacement)
{
  if (!aWindow)
    return;
  // Stored while the window still exists. The caller's handle is dead after the next call and must
  // be dropped.
  aPlacement.Persist();
  UI_DestroyWindow(aWindow);
}

void EnvironmentShowToolWindow(UI_Window aWindow, bool aShowFlag)
{
  if (!aWindow)
    return;
  UI_ShowWindow(aWindow, aShowFlag);
  if (aShowFlag)
    UI_RaiseWindow(aWindow);
}

std::function<void(const char*, const char*)> EnvironmentErrorBox(const UI_Window* aWindow)
{
  // Captures the address of the handle, not its value, so the box can be set up before the window
  // is opened. The handle variable must outlive the returned function.
  return [aWindow](const char* aText, const char* aCaption) {
    UI_MessageBox(*aWindow, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

std::function<bool(std::string&)> EnvironmentTextBox(const UI_Window* aWindow, const char* aCaption,
                                                     const char* aPrompt)
{
  // Caption and prompt are kept as bare pointers too, so they need text that lives as long as the
  // function, such as literals.
  return [aWindow, aCaption, aPrompt](std::string& aText) { return UI_TextBox(*aWindow, aCaption, aPrompt, aText); };
}

void EnvironmentMirrorCombo(UI_Window aWindow, int aCombo, const std::vector<std::string>& someNames,
                            std::vector<std::string>& someShown, int aSelection)
{
  // someShown remembers what the combo holds, so an unchanged list is not rebuilt; each combo
  // needs its own. The selection is set every time, as it can change while the names do not.
  if (someNames != someShown)
  {
    UI_ComboClear(aWindow, aCombo);
    for (const std::string& n : someNames)
      UI_ComboAdd(aWindow, aCombo, n.c_str());
    someShown = someNames;
  }
  UI_ComboSelect(aWindow, aCombo, aSelection);
}

bool EnvironmentAddValueRows(UI_Window aWindow, const EnvironmentValueRow* someRows, size_t aCount,
                             const EnvironmentRowLayout& aLayout, int aClientWidth, int& aNextLabelId)
{
  // Rounds up, so the left column takes the odd row: of 5 rows, 0 to 2 go left and 3 and 4 right,
  // where row 3 starts again at the top since 3 % 3 is 0.
  const size_t locPerColumn = (aCount + 1) / 2;
  const int locSliderX = aLayout.myLabelWidth + 2;
  const int locEditX = locSliderX + aLayout.mySliderWidth + 2;
  for (size_t i = 0; i < aCount; ++i)
  {
    const int x = i < locPerColumn ? MARGIN : MARGIN + aClientWidth / 2;
    const int y = aLayout.myTop + int(i % locPerColumn) * aLayout.myStep;
    const EnvironmentValueRow& r = someRows[i];
    // Stops at the first control that cannot be added, leaving the earlier ones in place. A
    // negative slider id skips the slider, but the edit keeps its column. aNextLabelId moves on
    // for the caller, so further labels get fresh ids.
    if (!UI_AddControl(aWindow, UI_CONTROL_STATIC, aNextLabelId++, x, y + 4, aLayout.myLabelWidth, 20, r.myLabel) ||
        (r.mySlider >= 0 &&
         !UI_AddControl(aWindow, UI_CONTROL_SLIDER, r.mySlider, x + locSliderX, y, aLayout.mySliderWidth, 30, "")) ||
        !UI_AddControl(aWindow, UI_CONTROL_EDIT, r.myEdit, x + locEditX, y, 58, H, ""))
      return false;
  }
  return true;
}

// Expects a real control id: a negative one could match a row that has no slider.
bool EnvironmentRowsHaveSlider(const EnvironmentValueRow* someRows, size_t aCount, int aControlId)
{
  for (size_t i = 0; i < aCount; ++i)
    if (someRows[i].mySlider == aControlId)
      return true;
  return false;
}

bool EnvironmentRowsHaveEdit(const EnvironmentValueRow* someRows, size_t aCount, int aControlId)
{
  for (size_t i = 0; i < aCount; ++i)
    if (someRows[i].myEdit == aControlId)
      return true;
  return false;
}
