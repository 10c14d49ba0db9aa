#include "cdlgsplattingsettingswindow.h"

#include "csplattinglayerspage.h"
#include "ui_dialogs.h"
#include "ui_keys.h"
#include "ui_listcontrols.h"

namespace
{
  using L = CSplattingLayersPage;
  const int MARGIN = 7;
  const int BUTTON_WIDTH = 80;
  const int BUTTON_HEIGHT = 25;
  const int COLUMN_CHECK = 0;
  const int COLUMN_NAME = 1;
}

CDlgSplattingSettingsWindow::CDlgSplattingSettingsWindow()
{
  myAskTemplateName = [this](std::string& aName) {
    return UI_TextBox(myWindow, L::EXPORT_TITLE, "Template name:", aName);
  };
}

CDlgSplattingSettingsWindow::~CDlgSplattingSettingsWindow()
{
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgSplattingSettingsWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, CDlgSplattingSettings::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT,
                                 UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  const int locTop = MARGIN + BUTTON_HEIGHT + MARGIN;
  const int locButtonsX = CLIENT_WIDTH - BUTTON_WIDTH - MARGIN;
  const int locListWidth = locButtonsX - 2 * MARGIN;
  const int locStep = BUTTON_HEIGHT + MARGIN;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_BUTTON, IDC_PAGE_LAYERS, MARGIN, MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT, "Layers"},
    {UI_CONTROL_LIST, L::IDC_LIST, MARGIN, locTop, locListWidth, CLIENT_HEIGHT - locTop - MARGIN, ""},
    {UI_CONTROL_BUTTON, L::IDC_UP, locButtonsX, locTop, BUTTON_WIDTH, BUTTON_HEIGHT, "Up"},
    {UI_CONTROL_BUTTON, L::IDC_DOWN, locButtonsX, locTop + locStep, BUTTON_WIDTH, BUTTON_HEIGHT, "Down"},
    {UI_CONTROL_BUTTON, L::IDC_CLONE, locButtonsX, locTop + 3 * locStep, BUTTON_WIDTH, BUTTON_HEIGHT, "Clone"},
    {UI_CONTROL_BUTTON, L::IDC_DEL, locButtonsX, locTop + 4 * locStep, BUTTON_WIDTH, BUTTON_HEIGHT, "Del."},
    {UI_CONTROL_BUTTON, L::IDC_ADD, locButtonsX, locTop + 5 * locStep, BUTTON_WIDTH, BUTTON_HEIGHT, "Add"},
    {UI_CONTROL_BUTTON, L::IDC_IMPORT, locButtonsX, locTop + 7 * locStep, BUTTON_WIDTH, BUTTON_HEIGHT, "Import"},
    {UI_CONTROL_BUTTON, L::IDC_EXPORT, locButtonsX, locTop + 8 * locStep, BUTTON_WIDTH, BUTTON_HEIGHT, "Export"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))) ||
      !UI_ListAddColumn(myWindow, L::IDC_LIST, "", 28, UI_LIST_CHECK) ||
      !UI_ListAddColumn(myWindow, L::IDC_LIST, "Layer", locListWidth - 40, UI_LIST_TEXT))
    return false;
  if (!myDialog.OnInitDialog())
    return false;
  myDialog.InitAfterCreate();
  ShowState();
  return true;
}

void CDlgSplattingSettingsWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    myDialog.LoadData();
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgSplattingSettingsWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgSplattingSettingsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

void CDlgSplattingSettingsWindow::ShowState()
{
  const L* locPage = myDialog.GetLayersPage();
  if (!myWindow || !locPage)
    return;
  myShowingFlag = true;
  UI_ListClear(myWindow, L::IDC_LIST);
  for (const L::Row& locRow : locPage->GetRows())
  {
    const int r = UI_ListAddRow(myWindow, L::IDC_LIST);
    UI_ListSetChecked(myWindow, L::IDC_LIST, r, COLUMN_CHECK, locRow.myCheckedFlag);
    UI_ListSetText(myWindow, L::IDC_LIST, r, COLUMN_NAME, locRow.myText);
  }
  UI_ListSelect(myWindow, L::IDC_LIST, locPage->GetSelectedRow());
  for (int locId : {L::IDC_UP, L::IDC_DOWN, L::IDC_CLONE, L::IDC_DEL, L::IDC_ADD, L::IDC_IMPORT, L::IDC_EXPORT})
    UI_EnableControl(myWindow, locId, locPage->IsEnabled(locId));
  myShowingFlag = false;
}

void CDlgSplattingSettingsWindow::OnControl(int aControlId, int aNote)
{
  L* locPage = myDialog.GetLayersPage();
  if (myShowingFlag || !locPage || aNote != UI_NOTE_CLICKED)
    return;
  switch (aControlId)
  {
    case IDC_PAGE_LAYERS: myDialog.SetActivePage(CDlgSplattingSettings::PAGE_LAYERS); break;
    case L::IDC_UP: locPage->OnUp(); break;
    case L::IDC_DOWN: locPage->OnDown(); break;
    case L::IDC_CLONE: locPage->OnClone(); break;
    case L::IDC_DEL: locPage->OnDel(); break;
    case L::IDC_ADD: locPage->OnAdd(); break;
    case L::IDC_IMPORT: locPage->OnImport(); break;
    case L::IDC_EXPORT:
    {
      std::string locName;
      if (myAskTemplateName && myAskTemplateName(locName))
        locPage->OnExport(locName.c_str());
      break;
    }
    default: return;
  }
  ShowState();
}

void CDlgSplattingSettingsWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  L* locPage = myDialog.GetLayersPage();
  if (aControlId != L::IDC_LIST || myShowingFlag || !locPage)
  {
    if (aControlId != L::IDC_LIST)
      OnControl(aControlId, aNote);
    return;
  }
  if (aNote == UI_NOTE_SELECTED)
    locPage->OnRowSelected(UI_ListGetSelection(myWindow, L::IDC_LIST));
  else if (aNote == UI_NOTE_CHECKED && aColumn == COLUMN_CHECK)
    locPage->OnRowChecked(anItem, UI_ListIsChecked(myWindow, L::IDC_LIST, anItem, COLUMN_CHECK));
  else if (aNote == UI_NOTE_ACTIVATED)
    locPage->OnDoubleClick(anItem, UI_IsModifierDown(UI_VK_SHIFT));
  else
    return;
  ShowState();
}

void CDlgSplattingSettingsWindow::OnCloseBox()
{
  UI_ShowWindow(myWindow, false);
}
