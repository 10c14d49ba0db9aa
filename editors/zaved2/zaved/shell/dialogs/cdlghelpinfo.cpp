/*
 * Shows a short hint with an OK button and a check box that turns the hint off. DoModal builds the
 * window, runs it and destroys it inside one UI_InvokeSync call; meanwhile the window's events
 * reach OnControl and OnCloseBox, which end the run with OK_ID or 0. The check box acts through
 * the facade at once, so its effect stays however the dialog is closed.
 */
#include "cdlghelpinfo.h"

#include "ui_invoke.h"
#include "zavedfacade.h"

#include <vector>

namespace
{
  enum { CLIENT_WIDTH = 380, CLIENT_HEIGHT = 150, TEXT_ID = 0x10000, WRAP_WIDTH = 58 };
}

const char* const CDlgHelpInfo::ourCaption = "Help info";
const char* const CDlgHelpInfo::ourText =
  "NOTE: The ZavEd manual is contextually accessible from within the editor by clicking the icons at the top right "
  "of each window. Use this as a reference whenever you feel lost...";
const char* const CDlgHelpInfo::ourCheckText = "Don't show this dialog again";

CDlgHelpInfo::~CDlgHelpInfo()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

KC_String CDlgHelpInfo::WrapText(const char* aText, int aWidth)
{
  KC_String locResult;
  KC_String locLine;
  KC_String locWord;
  // Moves the collected word to the current line, ending that line first when it would grow too
  // long. At width 10, "hello" and "world" need 5 + 1 + 5 = 11 characters, so "world" starts a new
  // line. Repeated spaces add nothing, as an empty word returns at once.
  auto locFlushWord = [&]() {
    if (locWord.IsEmpty())
      return;
    if (!locLine.IsEmpty() && locLine.GetLength() + 1 + locWord.GetLength() > aWidth)
    {
      locResult += locLine;
      locResult += "\n";
      locLine = "";
    }
    if (!locLine.IsEmpty())
      locLine += " ";
    locLine += locWord;
    locWord = "";
  };
  for (const char* c = aText ? aText : ""; *c; ++c)
  {
    if (*c == ' ')
      locFlushWord();
    else
      locWord += *c;
  }
  // The last word has no space after it and is still waiting here.
  locFlushWord();
  locResult += locLine;
  return locResult;
}

void CDlgHelpInfo::OnDontShowClicked(bool aCheckedFlag)
{
  // The box says "don't show" while the flag says "show", hence the negation.
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->SetHelpButtonHelpActiveFlag(!aCheckedFlag);
}

int CDlgHelpInfo::DoModal()
{
  int locResult = 0;
  UI_InvokeSync([&]() {
    myWindow = UI_CreateToolWindow(myParent, ourCaption, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
    if (!myWindow)
      return;
    const int locTextX = 16;
    UI_AddControl(myWindow, UI_CONTROL_STATIC, TEXT_ID, locTextX, 16, CLIENT_WIDTH - locTextX - 12, 64,
                  WrapText(ourText, WRAP_WIDTH));
    UI_AddControl(myWindow, UI_CONTROL_CHECK, CHECK_ID, locTextX, 88, 240, 20, ourCheckText);
    UI_AddControl(myWindow, UI_CONTROL_BUTTON, OK_ID, CLIENT_WIDTH - 90, CLIENT_HEIGHT - 34, 76, 24, "OK");
    const bool locActive = !ZavedFacade::HasInstance() || ZavedFacade::GetInstance()->GetHelpButtonHelpActiveFlag();
    UI_SetControlChecked(myWindow, CHECK_ID, !locActive);
    locResult = UI_RunToolWindowModal(myWindow);
    UI_DestroyWindow(myWindow);
    // Cleared so that the destructor does not destroy the window again.
    myWindow = nullptr;
  });
  return locResult;
}

void CDlgHelpInfo::OnControl(int aControlId, int aNote)
{
  if (aNote != UI_NOTE_CLICKED)
    return;
  if (aControlId == CHECK_ID)
    OnDontShowClicked(UI_IsControlChecked(myWindow, CHECK_ID));
  else if (aControlId == OK_ID)
    UI_EndToolWindowModal(myWindow, OK_ID);
}

void CDlgHelpInfo::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, 0);
}
