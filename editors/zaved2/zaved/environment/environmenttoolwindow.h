// What the advanced environment tool windows (clouds, sun flare, bloom,
// water) share: opening and closing with their remembered placement, showing
// raised, the boxes they put over themselves, a combo box that mirrors a list
// of names, and rows of a label, a slider and an edit in two columns.
#pragma once

#include "ui_controls.h"
#include "zavedwindowplacement.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A hidden tool window over aParent with a caption, at the position aPlacement remembers; null when it
// cannot be made.
UI_Window EnvironmentOpenToolWindow(UI_Window aParent, const char* aCaption, int aClientWidth, int aClientHeight,
                                    UI_ToolWindowHooks* aHooks, ZavedWindowPlacement& aPlacement,
                                    int aStyle = UI_TOOL_CAPTION);
// Its placement persisted and the window destroyed; nothing without a window.
void EnvironmentCloseToolWindow(UI_Window aWindow, ZavedWindowPlacement& aPlacement);
// Shown and raised, or hidden; nothing without a window.
void EnvironmentShowToolWindow(UI_Window aWindow, bool aShowFlag);

// An error box over the window *aWindow holds when it is told.
std::function<void(const char* aText, const char* aCaption)> EnvironmentErrorBox(const UI_Window* aWindow);
// The toolkit's text box over the window *aWindow holds when asked (false: cancelled).
std::function<bool(std::string& aText)> EnvironmentTextBox(const UI_Window* aWindow, const char* aCaption,
                                                           const char* aPrompt);

// aCombo refilled with someNames unless it shows them already (as someShown
// remembers), then aSelection selected.
void EnvironmentMirrorCombo(UI_Window aWindow, int aCombo, const std::vector<std::string>& someNames,
                            std::vector<std::string>& someShown, int aSelection);

// A row of values: a label, a slider (-1: none) and an edit.
struct EnvironmentValueRow
{
  int mySlider;
  int myEdit;
  const char* myLabel;
};
// Where the rows stand: the first row's top, the step between rows, the
// label's and the slider's widths; the second column starts at half the
// client width.
struct EnvironmentRowLayout
{
  int myTop;
  int myStep;
  int myLabelWidth;
  int mySliderWidth;
};
// The rows added in two columns (the first holding the larger half), each
// label numbered from aNextLabelId on; false at the first control that cannot be.
bool EnvironmentAddValueRows(UI_Window aWindow, const EnvironmentValueRow* someRows, size_t aCount,
                             const EnvironmentRowLayout& aLayout, int aClientWidth, int& aNextLabelId);
bool EnvironmentRowsHaveSlider(const EnvironmentValueRow* someRows, size_t aCount, int aControlId);
bool EnvironmentRowsHaveEdit(const EnvironmentValueRow* someRows, size_t aCount, int aControlId);
