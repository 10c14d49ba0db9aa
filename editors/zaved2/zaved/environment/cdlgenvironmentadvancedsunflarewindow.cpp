/*
 * Builds the sun flare tool window and carries traffic both ways between its controls and the
 * dialog. Create opens the window, gives the dialog a sink that writes to it, then adds the
 * controls. After that OnControl sorts each notification by kind and id, calls the matching dialog
 * handler, and ShowState copies the dialog's entries and selections back into the combo boxes. The
 * window keeps no flare data, just the names it last mirrored.
 */
#include "cdlgenvironmentadvancedsunflarewindow.h"

#include "cdlgenvironmentadvancedsunflare.h"
#include "environmenttoolwindow.h"
#include "ui_dialogs.h"
#include "zavedhelpbutton.h"

const char* const CDlgEnvironmentAdvancedSunFlareWindow::CAPTION = "Advanced Sun Flare";

namespace
{
  using F = CDlgEnvironmentAdvancedSunFlare;
  const int MARGIN = 7;
  const int H = 24;
  // Labels take ids counted up from here, clear of the control ids that OnControl compares
  // against.
  const int ID_TEXTS = 3950;

  // Each row is slider id, edit id and label. OnControl looks ids up in this same table, so a row
  // added here is both shown and forwarded.
  const EnvironmentValueRow locRows[] = {
    {2144, 1664, "Coin size X"},   {2152, 1678, "Coin size Y"},       {2158, 1688, "Low limit"},
    {2162, 1701, "High limit"},    {2166, 1710, "Min Size X"},        {2169, 1720, "Min Size Y"},
    {2179, 1739, "Max Size X"},    {2174, 1727, "Max Size Y"},        {2184, 1751, "Min Alpha"},
    {2190, 1758, "Max alpha"},     {2194, 1767, "Grow Speed"},        {2199, 1776, "Decay Speed"},
    {2204, 1782, "Dazzle Exponent"}, {2208, 1789, "Dazzle Factor"},   {2211, 1795, "Shimmer Magnitude"},
    {2214, 1800, "Shimmer Speed"},
  };
}

CDlgEnvironmentAdvancedSunFlareWindow::CDlgEnvironmentAdvancedSunFlareWindow()
  : myPlacement(CDlgEnvironmentAdvancedSunFlare::PERSISTENCE_NAME)
{
  myPlacement.SetFailureTexts("Failed to persist CDlgEnvironmentAdvancedSunFlare", nullptr);
  // Takes the address of myWindow because the handle is still null here and is set later by
  // Create.
  myAskPresetName = EnvironmentTextBox(&myWindow, "Save Sun Flare Preset As", "Preset name:");
}

CDlgEnvironmentAdvancedSunFlareWindow::~CDlgEnvironmentAdvancedSunFlareWindow()
{
  // Runs in the body, while myPlacement still exists; myWindow is null if Create was never called
  // or failed early.
  EnvironmentCloseToolWindow(myWindow, myPlacement);
}

bool CDlgEnvironmentAdvancedSunFlareWindow::Create(UI_Window aParent, CDlgEnvironmentAdvancedSunFlare* aDialog)
{
  if (!aDialog)
    return false;
  myDialog = aDialog;
  myWindow = EnvironmentOpenToolWindow(aParent, CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, this, myPlacement);
  if (!myWindow)
    return false;
  // The sink needs its window before the dialog receives it, since the dialog reaches the controls
  // through the sink.
  mySink.SetWindow(myWindow);
  myDialog->SetSink(&mySink);
  myDialog->myShowMessage = EnvironmentErrorBox(&myWindow);
  int t = ID_TEXTS;
  const int x2 = 120;
  const UI_PlacedControl locTop[] = {
    {UI_CONTROL_STATIC, t++, MARGIN, MARGIN + 4, 110, 20, "Coin file"},
    {UI_CONTROL_EDIT, F::IDC_COIN_EDIT, x2, MARGIN, 400, H, ""},
    {UI_CONTROL_BUTTON, F::IDC_COIN_BROWSE, 530, MARGIN, 40, H, "..."},
    {UI_CONTROL_STATIC, t++, MARGIN, 42, 110, 20, "Flare Setups"},
    {UI_CONTROL_COMBO, F::IDC_SETUPS, x2, 38, 250, H + 2, ""},
    {UI_CONTROL_BUTTON, F::IDC_DELETE, 380, 38, 120, H, "Delete Current"},
    {UI_CONTROL_STATIC, t++, MARGIN, 72, 110, 20, "Name"},
    {UI_CONTROL_EDIT, F::IDC_NAME, x2, 68, 250, H, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, 102, 110, 20, "Setup Type"},
    {UI_CONTROL_COMBO, F::IDC_SETUP_TYPE, x2, 98, 250, H + 2, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, 132, 110, 20, "Halo file"},
    {UI_CONTROL_EDIT, F::IDC_HALO_EDIT, x2, 128, 400, H, ""},
    {UI_CONTROL_BUTTON, F::IDC_HALO_BROWSE, 530, 128, 40, H, "..."},
  };
  if (!UI_AddControls(myWindow, locTop, int(std::size(locTop))))
    return false;
  // t goes on from the labels above: five were used, 3950 to 3954, so the first row label gets
  // 3955.
  if (!EnvironmentAddValueRows(myWindow, locRows, std::size(locRows), {166, 32, 140, 90}, CLIENT_WIDTH, t))
    return false;
  // The top edge is 470 - 7 - 24 - 4 = 435 and the height 28, so the button ends at 463, one
  // margin above the bottom.
  if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, F::IDC_SAVE_PRESET, MARGIN, CLIENT_HEIGHT - MARGIN - H - 4, 110,
                     H + 4, "Save Preset"))
    return false;
  if (!ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, false))
    return false;
  // The combo index goes to OnSetupTypeSelected unchanged as a list index, so this order must
  // match the order of the dialog's lists.
  for (const char* locType : {"Early Flare", "Pre Bloom Flare", "Flare"})
    UI_ComboAdd(myWindow, F::IDC_SETUP_TYPE, locType);
  return true;
}

void CDlgEnvironmentAdvancedSunFlareWindow::Show(bool aShowFlag)
{
  if (myWindow && aShowFlag)
    ShowState();
  EnvironmentShowToolWindow(myWindow, aShowFlag);
}

void CDlgEnvironmentAdvancedSunFlareWindow::ShowState()
{
  if (!myWindow || !myDialog)
    return;
  std::vector<std::string> locNames;
  for (const F::Entry& e : myDialog->GetEntries())
    locNames.emplace_back(e.myName.GetString());
  EnvironmentMirrorCombo(myWindow, F::IDC_SETUPS, locNames, myShownSetups, myDialog->GetSelection());
  UI_ComboSelect(myWindow, F::IDC_SETUP_TYPE, myDialog->GetSetupTypeSelection());
}

void CDlgEnvironmentAdvancedSunFlareWindow::OnControl(int aControlId, int aNote)
{
  if (ZavedOnHelpButton(aControlId, aNote, F::HELP_TOPIC) || !myDialog)
    return;
  if (aNote == UI_NOTE_SCROLLED && EnvironmentRowsHaveSlider(locRows, std::size(locRows), aControlId))
    myDialog->OnHScroll(aControlId, UI_GetSliderPos(myWindow, aControlId));
  else if (aNote == UI_NOTE_CHANGED && EnvironmentRowsHaveEdit(locRows, std::size(locRows), aControlId))
    myDialog->OnEditChange(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
  else if (aNote == UI_NOTE_CHANGED && aControlId == F::IDC_NAME)
  {
    myDialog->OnNameChanged(UI_GetControlText(myWindow, aControlId).c_str());
    // Emptied so that ShowState below compares the renamed entry with no record, not with the
    // names from before the edit.
    myShownSetups.clear();
  }
  else if (aNote == UI_NOTE_SELECTED && aControlId == F::IDC_SETUPS)
    myDialog->OnSetupSelected(UI_ComboGetSelection(myWindow, aControlId));
  else if (aNote == UI_NOTE_SELECTED && aControlId == F::IDC_SETUP_TYPE)
    myDialog->OnSetupTypeSelected(UI_ComboGetSelection(myWindow, aControlId));
  else if (aNote == UI_NOTE_CLICKED && aControlId == F::IDC_DELETE)
    myDialog->OnDeleteCurrent();
  else if (aNote == UI_NOTE_CLICKED && (aControlId == F::IDC_COIN_BROWSE || aControlId == F::IDC_HALO_BROWSE))
    myDialog->OnBrowse(aControlId);
  else if (aNote == UI_NOTE_CLICKED && aControlId == F::IDC_SAVE_PRESET)
  {
    std::string locName;
    // A cancelled name is an empty one, which the dialog refuses with its message.
    if (!myAskPresetName || !myAskPresetName(locName))
      locName.clear();
    myDialog->OnSavePreset(locName.c_str());
  }
  else
    return;
  // Reached only when a branch above passed something on; other notifications return without a
  // refresh or a callback.
  ShowState();
  if (myOnChanged)
    myOnChanged();
}

// Destroys nothing: the dialog decides what closing means, and myWindow stays set for a later
// Show.
void CDlgEnvironmentAdvancedSunFlareWindow::OnCloseBox()
{
  if (myDialog)
    myDialog->OnClose();
}
