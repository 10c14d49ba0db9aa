/*
 * Builds one tool window holding the controls of three option pages and shows one page at a time
 * by hiding the rest. DoModal creates the controls, lets the page objects load their state, copies
 * that state to the window and then runs it. From there OnControl, OnItem and OnListKey pass each
 * event to the page object concerned, and ShowRows or ShowOptions writes the resulting state back.
 * The page objects hold the state; the window is only a view of it, except for the text being
 * typed in the limit edits.
 */
#include "cdlgpreferenceswindow.h"

#include "ui_listcontrols.h"
#include "zavedhelpbutton.h"

#include <string>
#include <vector>

namespace
{
  enum { COLUMN_ACTION = 0, COLUMN_MODIFIER = 1 };
  using T = CTextureGenerationOptionsPage;
  using G = CGeneralOptionsPage;
  // Labels of the option pages' edits and of the quality choice.
  const int ID_LIMIT_LABEL = 3111;
  // The four limit labels use 3111 to 3114, and the page buttons 3101 to 3103, so this id must
  // stay clear of both ranges.
  const int ID_QUALITY_LABEL = 3120;
  const int PAGE_TOP = 40;

  const char* const locPageTitles[CDlgPreferencesWindow::NUM_PAGES] = {"Controls", "Texture Generation", "General"};

  // Every control of a page but the Controls page's list, with its page.
  struct PageControl
  {
    // Holds a value of CDlgPreferencesWindow::Page: 1 for texture generation, 2 for general.
    int myPage;
    UI_PlacedControl myControl;
  };
  // Both AddOptionPages and ShowPage walk this table, so a control added here is created and also
  // shown and hidden with its page. Heights count from PAGE_TOP, which lies below the page
  // buttons, as these end at 7 + 27 = 34.
  const PageControl locOptionControls[] = {
    {1, {UI_CONTROL_CHECK, T::IDC_COMPRESS_TO_DDS, 14, PAGE_TOP + 8, 320, 22, T::ourChecks[0].myText}},
    {1, {UI_CONTROL_CHECK, T::IDC_HARDWARE_ACCELERATION, 14, PAGE_TOP + 32, 320, 22, T::ourChecks[1].myText}},
    {1, {UI_CONTROL_CHECK, T::IDC_SHOW_HIRES_TILES, 14, PAGE_TOP + 56, 320, 22, T::ourChecks[2].myText}},
    {1, {UI_CONTROL_BUTTON, T::IDC_COMPRESS_UNCOMPRESSED, 14, PAGE_TOP + 84, 190, 27, "Compress Uncompressed"}},
    {1, {UI_CONTROL_CHECK, T::IDC_LOW_END, 14, PAGE_TOP + 120, 110, 22, "Low End"}},
    {1, {UI_CONTROL_CHECK, T::IDC_HIGH_END, 130, PAGE_TOP + 120, 110, 22, "High End"}},
    {1, {UI_CONTROL_STATIC, ID_LIMIT_LABEL + 0, 14, PAGE_TOP + 156, 340, 20, T::ourLimits[0].myLabel}},
    {1, {UI_CONTROL_EDIT, T::IDC_SURFACE_THUMBNAIL_CAP, 360, PAGE_TOP + 152, 80, 26, ""}},
    {1, {UI_CONTROL_STATIC, ID_LIMIT_LABEL + 1, 14, PAGE_TOP + 186, 340, 20, T::ourLimits[1].myLabel}},
    {1, {UI_CONTROL_EDIT, T::IDC_SURFACE_MASK_CAP, 360, PAGE_TOP + 182, 80, 26, ""}},
    {1, {UI_CONTROL_STATIC, ID_LIMIT_LABEL + 2, 14, PAGE_TOP + 216, 340, 20, T::ourLimits[2].myLabel}},
    {1, {UI_CONTROL_EDIT, T::IDC_BROWSER_THUMBNAIL_CAP, 360, PAGE_TOP + 212, 80, 26, ""}},
    {1, {UI_CONTROL_STATIC, ID_LIMIT_LABEL + 3, 14, PAGE_TOP + 246, 340, 20, T::ourLimits[3].myLabel}},
    {1, {UI_CONTROL_EDIT, T::IDC_BROWSER_PREVIEW_CAP, 360, PAGE_TOP + 242, 80, 26, ""}},
    {2, {UI_CONTROL_CHECK, G::IDC_CONTINUOUS_RENDERING, 14, PAGE_TOP + 8, 320, 22, G::ourChecks[0].myText}},
    {2, {UI_CONTROL_CHECK, G::IDC_CAMERA_FOLLOWS_GROUND, 14, PAGE_TOP + 32, 320, 22, G::ourChecks[1].myText}},
    {2, {UI_CONTROL_CHECK, G::IDC_AMBIENT_SOUNDS, 14, PAGE_TOP + 56, 320, 22, G::ourChecks[2].myText}},
    {2, {UI_CONTROL_STATIC, ID_QUALITY_LABEL, 14, PAGE_TOP + 94, 160, 20, "Model Texture quality"}},
    {2, {UI_CONTROL_COMBO, G::IDC_TEXTURE_QUALITY, 180, PAGE_TOP + 88, 140, 30, ""}},
  };
}

CDlgPreferencesWindow::~CDlgPreferencesWindow()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

int CDlgPreferencesWindow::DoModal()
{
  const int L = CCommandsPage::LIST_ID;
  myWindow = UI_CreateToolWindow(myParent, "Preferences", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  // This and the later returns of -1 do no cleanup: a window already made stays in myWindow until
  // the destructor destroys it.
  if (!myWindow)
    return -1;
  const int locListWidth = CLIENT_WIDTH - 14;
  int locButtonX = 7;
  for (int p = 0; p < NUM_PAGES; ++p)
  {
    // The longest title gets a wider button. The buttons start at 7, 111 and 265, and the last
    // ends at 365 of the 460 available.
    const int locWidth = p == PAGE_TEXTURE_GENERATION ? 150 : 100;
    if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, IDC_PAGE_BUTTON + p, locButtonX, 7, locWidth, 27, locPageTitles[p]))
      return -1;
    locButtonX += locWidth + 4;
  }
  if (!UI_AddControl(myWindow, UI_CONTROL_LIST, L, 7, PAGE_TOP, locListWidth, CLIENT_HEIGHT - PAGE_TOP - 44, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, IDC_CLOSE, CLIENT_WIDTH - 87, CLIENT_HEIGHT - 36, 80, 27, "Close") ||
      !AddOptionPages() || !ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, false))
    return -1;
  // The column widths: 28 and 18 of 64 parts of the list less its edge, the
  // key the rest.
  const int w = locListWidth - 2;
  const std::vector<std::string> locModifiers(std::begin(CCommandsPage::ourModifierTexts),
                                              std::end(CCommandsPage::ourModifierTexts));
  if (!UI_ListAddColumn(myWindow, L, "Action", w * 28 / 64, UI_LIST_TEXT) ||
      !UI_ListAddColumn(myWindow, L, "Modifier", w * 18 / 64, UI_LIST_CHOICE, locModifiers) ||
      !UI_ListAddColumn(myWindow, L, "Shortcut Key", w - w * 28 / 64 - w * 18 / 64 - 2, UI_LIST_CLICK))
    return -1;
  // The page must load its rows first, since the list gets one empty row for each of them and
  // ShowRows fills only rows that exist.
  myCommands.OnInitDialog();
  for (int i = 0; i < myCommands.GetNumRows(); ++i)
    UI_ListAddRow(myWindow, L);
  ShowRows();
  myTextureGeneration.OnInitDialog();
  myGeneral.OnInitDialog();
  // The limit edits are filled only here; ShowOptions leaves them out, so later refreshes cannot
  // overwrite typing.
  for (const T::Limit& l : T::ourLimits)
    UI_SetControlText(myWindow, l.myId, myTextureGeneration.GetLimitText(l.myId));
  ShowOptions();
  // The pages share the same area of the window, so all but the current page's controls must be
  // hidden before the window runs.
  ShowPage(myPage);
  return UI_RunToolWindowModal(myWindow);
}

bool CDlgPreferencesWindow::AddOptionPages()
{
  // Added one by one because each UI_PlacedControl sits inside a PageControl next to its page
  // number, so the table is no plain array of controls.
  for (const PageControl& c : locOptionControls)
    if (!UI_AddControls(myWindow, &c.myControl, 1))
      return false;
  // The order of these texts sets the combo indexes, which ShowOptions and OnOptionControl
  // exchange with the general page.
  for (const char* locQuality : G::ourQualityTexts)
    UI_ComboAdd(myWindow, G::IDC_TEXTURE_QUALITY, locQuality);
  return true;
}

void CDlgPreferencesWindow::ShowPage(int aPage)
{
  // Without a window or with a page out of range nothing changes, not even myPage.
  if (!myWindow || aPage < 0 || aPage >= NUM_PAGES)
    return;
  myPage = aPage;
  UI_ShowControl(myWindow, CCommandsPage::LIST_ID, aPage == PAGE_CONTROLS);
  for (const PageControl& c : locOptionControls)
    UI_ShowControl(myWindow, c.myControl.myId, c.myPage == aPage);
  // The current page's button is disabled, which marks the page and leaves only the other two to
  // click.
  for (int p = 0; p < NUM_PAGES; ++p)
    UI_EnableControl(myWindow, IDC_PAGE_BUTTON + p, p != aPage);
}

void CDlgPreferencesWindow::ShowOptions()
{
  // The edits keep what the user typed; checks and choices show the pages.
  for (const COptionsPageCheck& c : T::ourChecks)
    UI_SetControlChecked(myWindow, c.myId, myTextureGeneration.IsChecked(c.myId));
  UI_SetControlChecked(myWindow, T::IDC_HIGH_END, myTextureGeneration.IsHighEnd());
  UI_SetControlChecked(myWindow, T::IDC_LOW_END, !myTextureGeneration.IsHighEnd());
  for (const COptionsPageCheck& c : G::ourChecks)
    UI_SetControlChecked(myWindow, c.myId, myGeneral.IsChecked(c.myId));
  UI_ComboSelect(myWindow, G::IDC_TEXTURE_QUALITY, myGeneral.GetQualityIndex());
}

// Hands an event of an option control to its page and returns whether it was taken. Changes to
// checks, level and quality end in ShowOptions, so the window shows what the page accepted, not
// merely what was clicked.
bool CDlgPreferencesWindow::OnOptionControl(int aControlId, int aNote)
{
  const bool locChecked = UI_IsControlChecked(myWindow, aControlId);
  switch (aNote)
  {
    case UI_NOTE_CLICKED:
      // Only which box was clicked counts, not its new check state. ShowOptions then draws both
      // from IsHighEnd, one as the opposite of the other, so they can never be both on or both
      // off.
      if (aControlId == T::IDC_LOW_END || aControlId == T::IDC_HIGH_END)
      {
        // The two behave as one pair of radio buttons.
        myTextureGeneration.OnLevelChosen(aControlId == T::IDC_HIGH_END);
        break;
      }
      if (aControlId == T::IDC_COMPRESS_UNCOMPRESSED)
      {
        // A failure is the facade's to report.
        myTextureGeneration.OnCompressUncompressed();
        return true;
      }
      // The id is offered to the texture page first and to the general page only if the first did
      // not take it; an id neither knows ends here without a refresh.
      if (!myTextureGeneration.OnCheck(aControlId, locChecked) && !myGeneral.OnCheck(aControlId, locChecked))
        return false;
      break;
    case UI_NOTE_CHANGED:
      // Returns without ShowOptions, as a keystroke in a limit edit changes no check or choice
      // through this path.
      return myTextureGeneration.OnLimitChanged(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
    case UI_NOTE_SELECTED:
      if (aControlId != G::IDC_TEXTURE_QUALITY)
        return false;
      myGeneral.OnQualityChosen(UI_ComboGetSelection(myWindow, aControlId));
      break;
    default: return false;
  }
  ShowOptions();
  return true;
}

void CDlgPreferencesWindow::ShowRows()
{
  const int L = CCommandsPage::LIST_ID;
  // Bounded by both counts, so the page and the list may differ in length without a read or write
  // past either.
  for (int i = 0; i < myCommands.GetNumRows() && i < UI_ListGetRowCount(myWindow, L); ++i)
  {
    const CCommandsPage::Row& r = myCommands.GetRow(i);
    UI_ListSetText(myWindow, L, i, COLUMN_ACTION, r.myAction);
    UI_ListSetText(myWindow, L, i, COLUMN_MODIFIER, r.myModifier);
    UI_ListSetText(myWindow, L, i, CCommandsPage::KEY_COLUMN, r.myKey);
  }
}

void CDlgPreferencesWindow::OnControl(int aControlId, int aNote)
{
  // The help button is asked first; an event it takes goes no further.
  if (ZavedOnHelpButton(aControlId, aNote, HELP_TOPIC))
    return;
  if (aControlId == IDC_CLOSE && aNote == UI_NOTE_CLICKED)
    UI_EndToolWindowModal(myWindow, IDC_CLOSE);
  else if (aControlId >= IDC_PAGE_BUTTON && aControlId < IDC_PAGE_BUTTON + NUM_PAGES && aNote == UI_NOTE_CLICKED)
    ShowPage(aControlId - IDC_PAGE_BUTTON);
  else
    OnOptionControl(aControlId, aNote);
}

void CDlgPreferencesWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  if (aControlId != CCommandsPage::LIST_ID)
    return;
  switch (aNote)
  {
    // Single and double clicks go the same way. OnClick may change a row's text, for instance to
    // the prompt for a key, so the rows are redrawn below.
    case UI_NOTE_CLICKED:
    case UI_NOTE_ACTIVATED: myCommands.OnClick(anItem, aColumn); break;
    case UI_NOTE_SELECTED:
      // The toolkit may select the clicked row after the click made it
      // wait; only another row's selection gives the waiting row its text back.
      if (anItem == myCommands.GetEditRow())
        return;
      myCommands.OnItemStateChanged();
      break;
    case UI_NOTE_EDITED:
      // Only the modifier column is a choice list; the new text is read back from the list cell
      // and handed to the page.
      if (aColumn == COLUMN_MODIFIER)
        myCommands.OnModifierChosen(anItem, UI_ListGetText(myWindow, aControlId, anItem, aColumn).c_str());
      break;
    default: return;
  }
  ShowRows();
}

bool CDlgPreferencesWindow::OnListKey(int aControlId, int aVirtualKey, int)
{
  // A key is taken only while the edit row shows the press-key prompt; an edit row by itself is
  // not enough. The range tests come first, so GetRow is not called with a negative or too large
  // row. In other cases false is returned and the page is not told of the key.
  const int locRow = myCommands.GetEditRow();
  if (aControlId != CCommandsPage::LIST_ID || locRow < 0 || locRow >= myCommands.GetNumRows() ||
      myCommands.GetRow(locRow).myKey != CCommandsPage::ourPressKeyText)
    return false;
  myCommands.OnKeyDown(aVirtualKey);
  ShowRows();
  // A waiting row takes every key, moving nothing in the list.
  return true;
}

void CDlgPreferencesWindow::OnCloseBox()
{
  // Ends with the same value as the Close button, so DoModal returns 2 either way.
  UI_EndToolWindowModal(myWindow, IDC_CLOSE);
}
