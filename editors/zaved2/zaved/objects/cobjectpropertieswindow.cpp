#include "cobjectpropertieswindow.h"

#include "ui_dialogs.h"
#include "ui_window.h"

namespace
{
  using P = CObjectPropertiesPage;
  const int TITLE_HEIGHT = 18;
  const int NAME_HEIGHT = 24;
  // The pages' heights in the popup (the window's own layout): the name
  // page holds its title and the name edit, the others their titles.
  const int PAGE_HEIGHTS[P::PAGE_COUNT] = {30, 30, 30, 30, 30, 30, 30, TITLE_HEIGHT + NAME_HEIGHT + 8, 30, 30, 30};
}

const char* const CObjectPropertiesWindow::CAPTION = "Object Properties";
const char* const CObjectPropertiesWindow::PAGE_TITLES[P::PAGE_COUNT] = {
  "Road",           "Perimeter point", "Command point", "Prop options",      "Area settings",    "Wire settings",
  "Agent settings", "Instance name",   "Division",      "Terrain extension", "Road intersection"};

CObjectPropertiesWindow::CObjectPropertiesWindow()
{
  for (int p = 0; p < P::PAGE_COUNT; ++p)
    myPopup.SetPageSize(P::Page(p), PAGE_WIDTH, PAGE_HEIGHTS[p]);
}

CObjectPropertiesWindow::~CObjectPropertiesWindow()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

bool CObjectPropertiesWindow::Create(UI_Window aParent)
{
  myParent = aParent;
  myWindow = UI_CreateToolWindow(aParent, CAPTION, PAGE_WIDTH, 60, UI_TOOL_POPUP, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  myNamePage.myMessageBox = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, 0);
  };
  for (int p = 0; p < P::PAGE_COUNT; ++p)
    if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_PAGE_TITLES + p, 4, 0, PAGE_WIDTH - 8, TITLE_HEIGHT,
                       PAGE_TITLES[p]))
      return false;
  if (!UI_AddControl(myWindow, UI_CONTROL_EDIT, CInstanceNameSettingsPage::IDC_NAME, 4, TITLE_HEIGHT, PAGE_WIDTH - 8,
                     NAME_HEIGHT, ""))
    return false;
  ShowState();
  return true;
}

void CObjectPropertiesWindow::PlaceAtCursor(int aCursorX, int aCursorY, int aWidth, int aHeight, int aFrameX,
                                            int aFrameY, int aFrameWidth, int aFrameHeight, int& anX, int& aY)
{
  const int d = CURSOR_OFFSET;
  // The popup's top-left corner for its top-left, top-right, bottom-left
  // and bottom-right corner at the cursor, 5 pixels out.
  const int locTries[4][2] = {{aCursorX - d, aCursorY - d},
                              {aCursorX + d - aWidth, aCursorY - d},
                              {aCursorX - d, aCursorY + d - aHeight},
                              {aCursorX + d - aWidth, aCursorY + d - aHeight}};
  for (const auto& t : locTries)
  {
    anX = t[0];
    aY = t[1];
    if (anX >= aFrameX && aY >= aFrameY && anX + aWidth <= aFrameX + aFrameWidth &&
        aY + aHeight <= aFrameY + aFrameHeight)
      return;
  }
}

bool CObjectPropertiesWindow::CursorFarEnough(int aCursorX, int aCursorY, int anX, int aY, int aWidth, int aHeight)
{
  const int d = HIDE_DISTANCE;
  return aCursorX < anX - d || aCursorY < aY - d || aCursorX >= anX + aWidth + d || aCursorY >= aY + aHeight + d;
}

void CObjectPropertiesWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  int locCursorX = 0, locCursorY = 0, x = 0, y = 0, w = 0, h = 0;
  UI_GetPointerScreenPos(&locCursorX, &locCursorY);
  UI_GetWindowRect(myWindow, &x, &y, &w, &h);
  if (!aShowFlag)
  {
    // A visible popup stays while the cursor is near it.
    if (UI_IsWindowShown(myWindow) && !CursorFarEnough(locCursorX, locCursorY, x, y, w, h))
      return;
    UI_ShowWindow(myWindow, false);
    myPopup.SetVisible(false);
    return;
  }
  ShowState();
  int locFrameX = 0, locFrameY = 0, locFrameWidth = 1 << 20, locFrameHeight = 1 << 20;
  if (myParent)
    UI_GetWindowRect(myParent, &locFrameX, &locFrameY, &locFrameWidth, &locFrameHeight);
  UI_GetWindowRect(myWindow, &x, &y, &w, &h);
  PlaceAtCursor(locCursorX, locCursorY, w, h, locFrameX, locFrameY, locFrameWidth, locFrameHeight, x, y);
  myPopup.SetPosition(x, y);
  UI_SetWindowRect(myWindow, x, y, -1, -1);
  const bool locAny = myPopup.AnyPageShown();
  myPopup.SetVisible(locAny);
  UI_ShowWindow(myWindow, locAny);
  // Above the tool window that asked for it, with the focus (a window
  // manager puts a window mapped without it below the active one).
  if (locAny)
  {
    UI_RaiseWindow(myWindow);
    UI_SetFocus(myWindow);
  }
}

void CObjectPropertiesWindow::ShowState()
{
  myShowingFlag = true;
  for (int p = 0; p < P::PAGE_COUNT; ++p)
  {
    const bool locShown = myPopup.IsPageShown(P::Page(p));
    const P::Rect& r = myPopup.GetPageRect(P::Page(p));
    UI_ShowControl(myWindow, ID_PAGE_TITLES + p, locShown);
    if (locShown)
      UI_SetControlRect(myWindow, ID_PAGE_TITLES + p, r.myLeft + 4, r.myTop + 2, PAGE_WIDTH - 8, TITLE_HEIGHT);
  }
  const bool locName = myPopup.IsPageShown(P::PAGE_INSTANCE_NAME);
  const P::Rect& n = myPopup.GetPageRect(P::PAGE_INSTANCE_NAME);
  UI_ShowControl(myWindow, CInstanceNameSettingsPage::IDC_NAME, locName);
  if (locName)
  {
    UI_SetControlRect(myWindow, CInstanceNameSettingsPage::IDC_NAME, n.myLeft + 4, n.myTop + TITLE_HEIGHT + 2,
                      PAGE_WIDTH - 8, NAME_HEIGHT);
    UI_SetControlText(myWindow, CInstanceNameSettingsPage::IDC_NAME, myNamePage.GetText().GetString());
    UI_EnableControl(myWindow, CInstanceNameSettingsPage::IDC_NAME,
                     myNamePage.IsEnabled() && !myPopup.IsNameReadOnly());
  }
  if (myPopup.AnyPageShown())
    UI_SetClientSize(myWindow, myPopup.GetClientWidth(), myPopup.GetClientHeight());
  myShowingFlag = false;
}

void CObjectPropertiesWindow::OnEditorEvent(int anEvent, intptr_t anArgument)
{
  if (!myWindow)
    return;
  switch (anEvent)
  {
    case 32: myNamePage.Receive(ZavedEventType(anEvent), anArgument); [[fallthrough]];
    case 12:
    case 16:
    case 33:
    case 63:
    case 66:
    case 103:
      myPopup.Receive(ZavedEventType(anEvent), anArgument);
      // A shown popup keeps its place as it restacks; with no page it hides.
      ShowState();
      if (!myPopup.AnyPageShown())
        UI_ShowWindow(myWindow, false);
      break;
    default: break;
  }
}

void CObjectPropertiesWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag || aControlId != CInstanceNameSettingsPage::IDC_NAME || aNote != UI_NOTE_CHANGED)
    return;
  myNamePage.OnNameChanged(UI_GetControlText(myWindow, aControlId).c_str());
  // A refused name is set back.
  if (UI_GetControlText(myWindow, aControlId) != myNamePage.GetText().GetString())
  {
    myShowingFlag = true;
    UI_SetControlText(myWindow, aControlId, myNamePage.GetText().GetString());
    myShowingFlag = false;
  }
}
