/*
 * Builds the about box from plain controls, runs it modally on the UI thread and turns clicks into
 * help topics or the end of the modal run.
 */
#include "caboutdlg.h"

#include "kc_staticstring.h"
#include "ui_invoke.h"
#include "zavedguiutils.h"
#include "zavedversion.h"

namespace
{
  enum { CLIENT_WIDTH = 320, CLIENT_HEIGHT = 140, NOTICE_ID = 0x10000 };
}

const char* const CAboutDlg::ourCaption = "About ZavEd";
const char* const CAboutDlg::ourNotice = "Copyright (C) Korvane AB. All rights reserved.";

CAboutDlg::CAboutDlg(UI_Window aParent) : myShowHelp(ZavedGuiUtils::ShowHelp), myParent(aParent) {}

CAboutDlg::~CAboutDlg()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

KC_String CAboutDlg::GetVersionLine()
{
  return KC_String(KC_StaticString<64>("ZAVEd v%s", ZAVED_FILE_VERSION).GetString());
}

int CAboutDlg::DoModal()
{
  // Stays 0 if the window cannot be created, the same result as the close box.
  int locResult = 0;
  // The synchronous call lets the lambda use locals by reference.
  UI_InvokeSync([&]() {
    myWindow = UI_CreateToolWindow(myParent, ourCaption, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
    if (!myWindow)
      return;
    UI_AddControl(myWindow, UI_CONTROL_STATIC, VERSION_ID, 16, 14, 290, 20, GetVersionLine());
    UI_AddControl(myWindow, UI_CONTROL_STATIC, NOTICE_ID, 16, 40, 290, 20, ourNotice);
    UI_AddControl(myWindow, UI_CONTROL_LINK, CREDITS_ID, 16, 72, 80, 20, "Credits");
    UI_AddControl(myWindow, UI_CONTROL_LINK, EULA_ID, 110, 72, 80, 20, "EULA");
    // Placed from the bottom right corner: x is 320 - 90 = 230, and the 76 wide button ends at
    // 306, 14 short of the edge.
    UI_AddControl(myWindow, UI_CONTROL_BUTTON, OK_ID, CLIENT_WIDTH - 90, CLIENT_HEIGHT - 34, 76, 24, "OK");
    locResult = UI_RunToolWindowModal(myWindow);
    UI_DestroyWindow(myWindow);
    // Cleared so that the destructor does not destroy the window again.
    myWindow = nullptr;
  });
  return locResult;
}

void CAboutDlg::OnControl(int aControlId, int aNote)
{
  if (aNote != UI_NOTE_CLICKED)
    return;
  switch (aControlId)
  {
    case CREDITS_ID:
      // Calling an empty std::function would throw, so a cleared opener makes the links do
      // nothing.
      if (myShowHelp)
        myShowHelp(CREDITS_TOPIC);
      break;
    case EULA_ID:
      if (myShowHelp)
        myShowHelp(EULA_TOPIC);
      break;
    // Only ends the modal run; DoModal then destroys the window.
    case OK_ID: UI_EndToolWindowModal(myWindow, OK_ID); break;
    default: break;
  }
}

void CAboutDlg::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, 0);
}
