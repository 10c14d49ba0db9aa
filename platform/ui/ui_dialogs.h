// Dialogs over the UI toolkit: message boxes, the open and save boxes, forms
// of labelled fields (the project dialogs are forms: a map name, choices, a
// list), the progress box whose work runs on a worker thread, and the splash
// window. Boxes asked for from a worker thread run on the UI thread through
// UI_InvokeSync while the worker waits.
#pragma once

#include "ui_window.h"

#include <functional>
#include <string>
#include <vector>

enum UI_BoxStyle
{
  UI_BOX_OK = 0,
  UI_BOX_OK_CANCEL = 1,
  UI_BOX_YES_NO = 2,
  UI_BOX_YES_NO_CANCEL = 3,
  UI_BOX_BUTTONS = 3,
  UI_BOX_INFORMATION = 0x10,
  UI_BOX_WARNING = 0x20,
  UI_BOX_ERROR = 0x40,
  UI_BOX_QUESTION = 0x80,
};

enum UI_BoxAnswer
{
  UI_ANSWER_OK,
  UI_ANSWER_CANCEL,
  UI_ANSWER_YES,
  UI_ANSWER_NO,
};

// aParent may be null. Closing the box answers Cancel (No without Cancel).
int UI_MessageBox(UI_Window aParent, const char* aText, const char* aCaption, int aStyle);

// The open or save box on aFolder with aName proposed; aFilter in the form of
// ui_filefilter.h. The chosen full path, or "" when cancelled.
std::string UI_FileBox(UI_Window aParent, bool anOpenFlag, const char* aCaption, const char* aFolder,
                       const char* aName, const char* aFilter);
// A folder chosen below aFolder, or "".
std::string UI_FolderBox(UI_Window aParent, const char* aCaption, const char* aFolder);
// A line of text asked for; false when cancelled.
bool UI_TextBox(UI_Window aParent, const char* aCaption, const char* aPrompt, std::string& aText);

enum UI_FieldKind
{
  UI_FIELD_TEXT,   // myText edited
  UI_FIELD_CHOICE, // one of myChoices, mySelection
  UI_FIELD_CHECK,  // myChecked
  UI_FIELD_LIST,   // rows of myChoices, mySelection (-1: none); a double click is OK
  UI_FIELD_LABEL,  // myText shown
  UI_FIELD_BUTTON, // a button labelled myLabel: myAction gets the fields as they stand and may change them
};

struct UI_FormField
{
  int myKind;
  std::string myLabel;
  std::string myText;
  std::vector<std::string> myChoices;
  int mySelection = -1;
  bool myChecked = false;
  std::function<void(std::vector<UI_FormField>&)> myAction;
};

// Checks the values when OK is pressed: "" accepts; any other text is shown
// in a warning box captioned aCaption and the form stays open.
typedef std::function<std::string(const std::vector<UI_FormField>&)> UI_FormCheck;

// Runs the form modally; true with the fields updated when closed with OK.
// aHelp, when set, adds a Help button that calls it; anOkText names the OK
// button ("OK" when null).
bool UI_RunForm(UI_Window aParent, const char* aCaption, std::vector<UI_FormField>& someFields,
                const UI_FormCheck& aCheck, const std::function<void()>& aHelp = nullptr,
                const char* anOkText = nullptr);

// ---- Progress -------------------------------------------------------------------------------

struct UI_ProgressBox;
UI_ProgressBox* UI_CreateProgressBox(UI_Window aParent, const char* aCaption, int aBarCount);
void UI_DestroyProgressBox(UI_ProgressBox* aBox);
// From any thread: the bar's range, position and text line.
void UI_ProgressSetRange(UI_ProgressBox* aBox, int aBar, int aRange);
void UI_ProgressSetPos(UI_ProgressBox* aBox, int aBar, int aPos);
void UI_ProgressSetText(UI_ProgressBox* aBox, int aBar, const char* aText);
int UI_ProgressGetPos(UI_ProgressBox* aBox, int aBar);
std::string UI_ProgressGetText(UI_ProgressBox* aBox, int aBar);
// Shows the box modally while aWork runs on a worker thread, and returns when
// it ended. A close or quit asked for meanwhile is refused with aBusyText (if
// any) and handed back in *aCloseAskedOut to be acted on afterwards.
void UI_ProgressRun(UI_ProgressBox* aBox, const std::function<void()>& aWork, const char* aBusyText,
                    bool* aCloseAskedOut);

// Runs aWork here on the UI thread with the box shown and every other
// window disabled (work that must stay on this thread, such as drawing
// through the view's OpenGL context). The work calls UI_ProgressPump now and
// then, which shows the bars and lets the box take input; a close asked for
// meanwhile is refused and handed back in *aCloseAskedOut.
void UI_ProgressRunHere(UI_ProgressBox* aBox, const std::function<void()>& aWork, bool* aCloseAskedOut);
// From the work of UI_ProgressRunHere: shows the bars (at most every 50 ms)
// and handles the box's pending events. Elsewhere it does nothing.
void UI_ProgressPump(UI_ProgressBox* aBox);
// A box kept for work that reports from the UI thread between two events:
// shown centred on its parent and drawn by UI_ProgressPump until hidden.
void UI_ProgressShowModeless(UI_ProgressBox* aBox, bool aShowFlag);
bool UI_ProgressIsShown(UI_ProgressBox* aBox);

// ---- Splash ---------------------------------------------------------------------------------

// A picture window centred over anOwner (a grey 600 x 400 one when the
// picture cannot be read); texts are drawn over it in their rectangles.
UI_Window UI_CreateSplash(UI_Window anOwner, const char* anImagePath);
// Text slot aSlot (0..7) in rectangle (x0, y0)-(x1, y1), point size and
// colour 0xRRGGBB; the window redraws at once.
void UI_SplashSetText(UI_Window aSplash, int aSlot, const char* aText, int anX0, int aY0, int anX1, int aY1,
                      int aPointSize, uint32_t aColour);
std::string UI_SplashGetText(UI_Window aSplash, int aSlot);
