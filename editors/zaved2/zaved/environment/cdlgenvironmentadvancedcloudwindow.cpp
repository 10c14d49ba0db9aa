/*
 * Builds the tool window for the advanced cloud dialog and passes its control notes on to the
 * dialog's handlers, which hold the state. Create opens the window, connects the dialog to it
 * through mySink and places the controls under the ids the dialog uses. From then on data flows
 * two ways: the dialog writes values into the controls through the sink, while ShowState copies
 * what the sink does not carry, namely the list of systems and the selections of the combo boxes.
 * Create has to come before the dialog's OnInitDialog, which binds its controls to that sink.
 */
#include "cdlgenvironmentadvancedcloudwindow.h"

#include "cdlgenvironmentadvancedcloud.h"
#include "environmenttoolwindow.h"
#include "instancesupport.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedhelpbutton.h"

const char* const CDlgEnvironmentAdvancedCloudWindow::CAPTION = "Advanced Clouds";

namespace
{
  using C = CDlgEnvironmentAdvancedCloud;
  const int MARGIN = 7;
  const int H = 24;
  // First id for the static texts, counted up from here. No handler reacts to them; they just need
  // ids that differ from the controls' own.
  const int ID_TEXTS = 3900;

  // The rows of values: slider (-1: none), edit and label.
  const EnvironmentValueRow locRows[] = {
    {2234, 1661, "Nbr of billboards"},
    {-1, 1677, "Random seed"},
    {2142, 1842, "Transparency"},
    {2150, 1844, "Wind speed"},
    {2157, 1846, "Sun occlusion"},
    {2161, 1849, "Sun occlusion exp"},
    {2165, 1852, "Bottom shade"},
    {2168, 1853, "Side scale"},
    {2173, 1700, "Far distance"},
    {2178, 1738, "Far fade start rel"},
    {2183, 1750, "Y base"},
    {2189, 1757, "Y spread"},
    {2193, 1766, "Size base X"},
    {2232, 1818, "Size base Z"},
    {2198, 1775, "Size spread"},
    {2222, 1831, "Cluster count base"},
    {2224, 1832, "Cluster count spread"},
    {2226, 1834, "Cluster spacing base"},
    {2230, 1836, "Cluster spacing spread"},
    {2228, 1839, "Cluster shade"},
    {2203, 1781, "Backlight base"},
    {2207, 1788, "Backlight top light scale"},
    {2210, 1794, "Backlight alpha invert base"},
    {2213, 1799, "Backlight alpha invert scale"},
    {2216, 1804, "Backlight alpha scale"},
    {2218, 1809, "Backlight exponent"},
    {2220, 1811, "Backlight side factor"},
  };
}

// The name prompt gets the address of myWindow because the handle is still null here; Create fills
// it in later.
CDlgEnvironmentAdvancedCloudWindow::CDlgEnvironmentAdvancedCloudWindow()
  : myPlacement(CDlgEnvironmentAdvancedCloud::PERSISTENCE_NAME)
{
  myPlacement.SetFailureTexts("Failed to persist CDlgEnvironmentAdvancedCloud", nullptr);
  myAskPresetName = EnvironmentTextBox(&myWindow, "Save Cloud Preset As", "Preset name:");
}

// Also covers a Create that failed halfway: the handle stays set after a failed control, so the
// window is closed here.
CDlgEnvironmentAdvancedCloudWindow::~CDlgEnvironmentAdvancedCloudWindow()
{
  EnvironmentCloseToolWindow(myWindow, myPlacement);
}

// Opens the window over aParent and fills it. False means there was no dialog, or the window or
// one of its controls could not be made; the caller should not use the window then.
bool CDlgEnvironmentAdvancedCloudWindow::Create(UI_Window aParent, CDlgEnvironmentAdvancedCloud* aDialog)
{
  if (!aDialog)
    return false;
  myDialog = aDialog;
  myWindow = EnvironmentOpenToolWindow(aParent, CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, this, myPlacement);
  if (!myWindow)
    return false;
  // The sink needs the window handle before the dialog gets the sink, as the dialog may write to
  // controls from then on.
  mySink.SetWindow(myWindow);
  myDialog->SetSink(&mySink);
  myDialog->myShowMessage = EnvironmentErrorBox(&myWindow);
  int t = ID_TEXTS;
  const int x2 = 120;
  // The ids of the labels come from t++, and a braced list is evaluated in order, so the eleven
  // labels here take 3900 to 3910. The value rows' labels are then numbered from 3911.
  const UI_PlacedControl locTop[] = {
    {UI_CONTROL_STATIC, t++, MARGIN, MARGIN + 4, 110, 20, "Cloud Systems"},
    {UI_CONTROL_COMBO, C::IDC_SYSTEMS, x2, MARGIN, 200, H + 2, ""},
    {UI_CONTROL_BUTTON, C::IDC_NEW, 330, MARGIN, 60, H, "New"},
    {UI_CONTROL_BUTTON, C::IDC_DELETE, 395, MARGIN, 60, H, "Delete"},
    {UI_CONTROL_BUTTON, C::IDC_RELOAD, 460, MARGIN, 95, H, "Reload System"},
    {UI_CONTROL_STATIC, t++, MARGIN, 42, 110, 20, "Name"},
    {UI_CONTROL_EDIT, C::IDC_NAME, x2, 38, 200, H, ""},
    {UI_CONTROL_CHECK, C::IDC_DISABLE, 330, 38, 200, H, "Disable this system"},
    {UI_CONTROL_STATIC, t++, MARGIN, 72, 110, 20, "Billboard Type"},
    {UI_CONTROL_COMBO, C::IDC_BILLBOARD_TYPE, x2, 68, 200, H + 2, ""},
    {UI_CONTROL_STATIC, t++, MARGIN, 102, 110, 20, "Distribution Type"},
    {UI_CONTROL_COMBO, C::IDC_DISTRIBUTION_TYPE, x2, 98, 200, H + 2, ""},
    {UI_CONTROL_STATIC, t++, 330, 72, 100, 20, "Light color"},
    {UI_CONTROL_COLOUR, C::IDC_LIGHT_COLOR, 440, 68, 40, H, "..."},
    {UI_CONTROL_STATIC, t++, 330, 102, 100, 20, "Dark color"},
    {UI_CONTROL_COLOUR, C::IDC_DARK_COLOR, 440, 98, 40, H, "..."},
    {UI_CONTROL_STATIC, t++, 330, 132, 100, 20, "Backlight color"},
    {UI_CONTROL_COLOUR, C::IDC_BACKLIGHT_COLOR, 440, 128, 40, H, "..."},
    {UI_CONTROL_STATIC, t++, MARGIN, 162, 110, 20, "Cloud Masks"},
    {UI_CONTROL_EDIT, C::IDC_MASKS_EDIT, x2, 158, 380, H, ""},
    {UI_CONTROL_BUTTON, C::IDC_MASKS_BROWSE, 505, 158, 40, H, "..."},
    {UI_CONTROL_STATIC, t++, MARGIN, 190, 110, 20, "Noise File"},
    {UI_CONTROL_EDIT, C::IDC_NOISE_EDIT, x2, 186, 380, H, ""},
    {UI_CONTROL_BUTTON, C::IDC_NOISE_BROWSE, 505, 186, 40, H, "..."},
    {UI_CONTROL_STATIC, t++, MARGIN, 218, 110, 20, "Surface"},
    {UI_CONTROL_EDIT, C::IDC_SURFACE_EDIT, x2, 214, 380, H, ""},
    {UI_CONTROL_BUTTON, C::IDC_SURFACE_BROWSE, 505, 214, 40, H, "..."},
    {UI_CONTROL_STATIC, t++, MARGIN, 246, 110, 20, "Flat surface"},
    {UI_CONTROL_EDIT, C::IDC_FLAT_SURFACE_EDIT, x2, 242, 380, H, ""},
    {UI_CONTROL_BUTTON, C::IDC_FLAT_SURFACE_BROWSE, 505, 242, 40, H, "..."},
  };
  if (!UI_AddControls(myWindow, locTop, int(std::size(locTop))) ||
      !ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, false))
    return false;
  // The value rows in two columns: label, slider, edit.
  if (!EnvironmentAddValueRows(myWindow, locRows, std::size(locRows), {276, 28, 176, 70}, CLIENT_WIDTH, t))
    return false;
  if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, C::IDC_SAVE_PRESET, MARGIN, CLIENT_HEIGHT - MARGIN - H - 4, 110,
                     H + 4, "Save Preset"))
    return false;
  // The position of an entry is the value stored in the record: "Face Camera" is 0 and "Flat on
  // Y-plane" is 1, "Clusters" is 0 and "Even" is 1. Reordering them would change what existing
  // maps show, and a third entry would also need the dialog's OnTypeSelected to accept index 2.
  for (const char* locType : {"Face Camera", "Flat on Y-plane"})
    UI_ComboAdd(myWindow, C::IDC_BILLBOARD_TYPE, locType);
  for (const char* locType : {"Clusters", "Even"})
    UI_ComboAdd(myWindow, C::IDC_DISTRIBUTION_TYPE, locType);
  return true;
}

// The combo boxes are brought up to date before the window appears, since the dialog's state may
// have changed while it was hidden. Hiding needs no refresh.
void CDlgEnvironmentAdvancedCloudWindow::Show(bool aShowFlag)
{
  if (myWindow && aShowFlag)
    ShowState();
  EnvironmentShowToolWindow(myWindow, aShowFlag);
}

// Copies the system names, the selection and the two types from the dialog into the combo boxes.
// It reads the dialog without changing it, so it can be called at any time and does nothing before
// Create.
void CDlgEnvironmentAdvancedCloudWindow::ShowState()
{
  if (!myWindow || !myDialog)
    return;
  std::vector<std::string> locNames;
  for (const KC_String& n : myDialog->GetSystemNames())
    locNames.emplace_back(n.GetString());
  EnvironmentMirrorCombo(myWindow, C::IDC_SYSTEMS, locNames, myShownSystems, myDialog->GetSystemSelection());
  VelmType* locSystem = myDialog->GetCurrentSystem();
  // Gives -1 when there is no current system or it lacks the member, which leaves the box without
  // a selection.
  auto locType = [&](const char* aMember) {
    VelmType* m = locSystem ? locSystem->FindMember(aMember) : nullptr;
    return m ? m->GetValueInt() : -1;
  };
  UI_ComboSelect(myWindow, C::IDC_BILLBOARD_TYPE, locType("myBillboadType"));
  UI_ComboSelect(myWindow, C::IDC_DISTRIBUTION_TYPE, locType("myDistributionType"));
}

// Sorts a note by its kind first and then by control id, and calls the matching dialog handler.
// Moving slider 2142, for example, arrives as UI_NOTE_SCROLLED, is found in locRows and becomes
// OnHScroll(2142, position), which edits myTransparency. Help button notes are handled before
// anything else, even without a dialog.
void CDlgEnvironmentAdvancedCloudWindow::OnControl(int aControlId, int aNote)
{
  if (ZavedOnHelpButton(aControlId, aNote, CDlgEnvironmentAdvancedCloud::HELP_TOPIC) || !myDialog)
    return;
  if (aNote == UI_NOTE_SCROLLED && EnvironmentRowsHaveSlider(locRows, std::size(locRows), aControlId))
    myDialog->OnHScroll(aControlId, UI_GetSliderPos(myWindow, aControlId));
  else if (aNote == UI_NOTE_CHANGED && EnvironmentRowsHaveEdit(locRows, std::size(locRows), aControlId))
    myDialog->OnEditChange(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
  else if (aNote == UI_NOTE_CHANGED && aControlId == C::IDC_NAME)
  {
    myDialog->OnNameChanged(UI_GetControlText(myWindow, aControlId).c_str());
    // Drops the record of what the combo box last showed, so the ShowState below starts from an
    // empty one when it mirrors the renamed system.
    myShownSystems.clear();
  }
  else if (aNote == UI_NOTE_SELECTED)
  {
    const int locIndex = UI_ComboGetSelection(myWindow, aControlId);
    if (aControlId == C::IDC_SYSTEMS)
      myDialog->OnSystemSelected(locIndex);
    else if (aControlId == C::IDC_BILLBOARD_TYPE || aControlId == C::IDC_DISTRIBUTION_TYPE)
      myDialog->OnTypeSelected(aControlId, locIndex);
  }
  else if (aNote == UI_NOTE_CLICKED)
  {
    switch (aControlId)
    {
      case C::IDC_NEW: myDialog->OnNew(); break;
      case C::IDC_DELETE: myDialog->OnDelete(); break;
      case C::IDC_RELOAD: myDialog->OnReload(); break;
      case C::IDC_DISABLE: myDialog->OnDisableChecked(UI_IsControlChecked(myWindow, aControlId)); break;
      case C::IDC_LIGHT_COLOR:
      case C::IDC_DARK_COLOR:
      case C::IDC_BACKLIGHT_COLOR: myDialog->OnColorButton(aControlId); break;
      case C::IDC_MASKS_BROWSE:
      case C::IDC_NOISE_BROWSE:
      case C::IDC_SURFACE_BROWSE:
      case C::IDC_FLAT_SURFACE_BROWSE: myDialog->OnBrowse(aControlId); break;
      case C::IDC_SAVE_PRESET:
      {
        std::string locName;
        // A cancelled name is an empty one, which the dialog refuses with its message.
        if (!myAskPresetName || !myAskPresetName(locName))
          locName.clear();
        myDialog->OnSavePreset(locName.c_str());
        break;
      }
      // Clicks on other controls leave without a refresh and without telling myOnChanged.
      default: return;
    }
  }
  else
    return;
  // Needed after the handlers because New, Delete and a rename change the list or the selection,
  // which the dialog does not write to the combo box itself.
  ShowState();
  if (myOnChanged)
    myOnChanged();
}

// The window is not hidden here. The dialog passes the request to its owner page, which decides
// whether the window is shown.
void CDlgEnvironmentAdvancedCloudWindow::OnCloseBox()
{
  if (myDialog)
    myDialog->OnClose();
}
