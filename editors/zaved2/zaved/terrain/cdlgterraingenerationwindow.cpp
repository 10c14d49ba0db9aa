/*
 * Builds a modal window from the control lists of the dialog's pages and translates between window
 * ids and page controls. DoModal first has the dialog make its pages, then creates the widgets
 * hidden, fills them and runs the modal loop. During the loop a user's change enters through
 * OnControl, goes to the page or dialog, and is read back by ShowPageState or ShowCommon, so the
 * widgets show what was stored and not what was typed. Those two raise myShowingFlag while they
 * write, and OnControl drops notes that arrive meanwhile. EditPass wraps the whole run for
 * callers.
 */
#include "cdlgterraingenerationwindow.h"

#include <string>

namespace
{
  // Layout in client units. The page area starts at PAGE_TOP, under the type box, and the common
  // controls are placed upwards from the bottom edge.
  const int MARGIN = 7;
  const int ROW = 28;
  const int LABEL_WIDTH = 250;
  const int EDIT_WIDTH = 90;
  const int SLIDER_WIDTH = 70;
  const int SLIDER_HEIGHT = 140;
  const int BUTTON_HEIGHT = 27;
  const int PAGE_TOP = 44;
  // The two fixed labels stay below PAGE_IDS (20000), so OnControl can't mistake them for page
  // controls.
  const int ID_TYPE_LABEL = 19990;
  const int ID_OPACITY_LABEL = 19991;
}

CDlgTerrainGenerationWindow::CDlgTerrainGenerationWindow(const TerrainGenerationPass& aPass, UI_Window aParent)
  : myDialog(aPass), myParent(aParent)
{
}

// The window outlives the modal loop and is destroyed here. That also covers DoModal's early -1
// returns after the window was made; myWindow is null when DoModal never ran or could not create
// it.
CDlgTerrainGenerationWindow::~CDlgTerrainGenerationWindow()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

// The editor works on its own copy of the pass, so aPass is written only after DoModal returns 1.
// A cancel (2) and a window that could not be built (-1) both give false.
bool CDlgTerrainGenerationWindow::EditPass(UI_Window aParent, TerrainGenerationPass& aPass)
{
  CDlgTerrainGenerationWindow locEditor(aPass, aParent);
  if (locEditor.DoModal() != 1)
    return false;
  aPass = locEditor.GetPass();
  return true;
}

// The position in the page's control list fixes the window id: page 2, control 3 gives 20000 + 200
// + 6 = 20206, with its label at 20207. The first control with the id wins. aPage isn't checked
// and the pages must exist already, so OnInitDialog has to come first.
int CDlgTerrainGenerationWindow::GetWindowId(int aPage, int aControlId)
{
  const std::vector<CTerrainGeneratorPage::Control>& locControls = myDialog.GetPage(aPage).GetControls();
  for (size_t i = 0; i < locControls.size(); ++i)
    if (locControls[i].myId == aControlId)
      return PAGE_IDS + aPage * PAGE_STRIDE + 2 * int(i);
  return 0;
}

// Lays the page out from aTop downwards in list order: neighbouring sliders share one row, any
// other control takes a row of its own, and the explanation fills what is left. A page has room
// for 49 controls; the label of a 50th would get slot 99, which is DESCRIPTION_SLOT.
bool CDlgTerrainGenerationWindow::AddPage(int aPage, int aTop)
{
  using P = CTerrainGeneratorPage;
  CTerrainGeneratorPage& locPage = myDialog.GetPage(aPage);
  const int locBase = PAGE_IDS + aPage * PAGE_STRIDE;
  int y = aTop;
  int locSliderX = MARGIN;
  bool locInSliders = false;
  const std::vector<P::Control>& locControls = locPage.GetControls();
  for (size_t i = 0; i < locControls.size(); ++i)
  {
    const P::Control& c = locControls[i];
    const int locId = locBase + 2 * int(i);
    bool locAdded = true;
    if (c.myKind == P::KIND_SLIDER)
    {
      locInSliders = true;
      locAdded = UI_AddControl(myWindow, UI_CONTROL_STATIC, locId + 1, locSliderX, y, SLIDER_WIDTH, 20, c.myLabel) &&
                 UI_AddControl(myWindow, UI_CONTROL_SLIDER_INVERTED, locId, locSliderX + 15, y + 20, 40, SLIDER_HEIGHT,
                               "");
      if (locAdded)
        UI_SetSliderRange(myWindow, locId, c.myMinimum, c.myMaximum);
      // Each slider moves the next one 77 to the right, while y stays put until the row of sliders
      // ends.
      locSliderX += SLIDER_WIDTH + MARGIN;
      continue;
    }
    // The first control after a run of sliders closes their row: y skips the label (20), the
    // slider (140) and a margin, 167 in all.
    if (locInSliders)
    {
      y += SLIDER_HEIGHT + 20 + MARGIN;
      locInSliders = false;
    }
    if (c.myKind == P::KIND_CHECK)
      locAdded = UI_AddControl(myWindow, UI_CONTROL_CHECK, locId, MARGIN, y, LABEL_WIDTH + EDIT_WIDTH, 22, c.myLabel);
    else
      locAdded = UI_AddControl(myWindow, UI_CONTROL_STATIC, locId + 1, MARGIN, y + 3, LABEL_WIDTH, 20, c.myLabel) &&
                 UI_AddControl(myWindow, UI_CONTROL_EDIT, locId, MARGIN + LABEL_WIDTH, y, EDIT_WIDTH, 24, "");
    if (!locAdded)
      return false;
    y += ROW;
  }
  // A page that ends in sliders had no later control to close the row, so it is closed here before
  // the explanation is placed.
  if (locInSliders)
    y += SLIDER_HEIGHT + 20 + MARGIN;
  // The height is chosen so that the box ends at 470 - 84 - 27 = 359 whatever y is, above the
  // opacity row at 380. More controls on a page mean a shorter explanation.
  return UI_AddControl(myWindow, UI_CONTROL_EDIT_LINES, locBase + DESCRIPTION_SLOT, MARGIN, y,
                       CLIENT_WIDTH - 2 * MARGIN, CLIENT_HEIGHT - 3 * ROW - BUTTON_HEIGHT - y, locPage.GetDescription());
}

int CDlgTerrainGenerationWindow::DoModal()
{
  using D = CDlgTerrainGeneration;
  myWindow = UI_CreateToolWindow(myParent, D::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return -1;
  // Must precede the AddPage loop, which reads the pages' control lists, and ShowCommon, which
  // reads the opacity and the flag.
  myDialog.OnInitDialog();
  const int locBottom = CLIENT_HEIGHT - BUTTON_HEIGHT - MARGIN;
  const UI_PlacedControl locCommon[] = {
    {UI_CONTROL_STATIC, ID_TYPE_LABEL, MARGIN, MARGIN + 4, 80, 20, "Pass type:"},
    {UI_CONTROL_COMBO, D::IDC_PASS_TYPE, 90, MARGIN, 220, 26, ""},
    {UI_CONTROL_STATIC, ID_OPACITY_LABEL, MARGIN, locBottom - 2 * ROW + 3, 80, 20, "Opacity:"},
    {UI_CONTROL_EDIT, D::IDC_OPACITY, 90, locBottom - 2 * ROW, 60, 24, ""},
    {UI_CONTROL_CHECK, D::IDC_CLEAR, MARGIN, locBottom - ROW, 320, 22, "Run algorithm on empty heightfield"},
    {UI_CONTROL_BUTTON, D::IDC_OK, CLIENT_WIDTH - 174, locBottom, 80, BUTTON_HEIGHT, "Ok"},
    {UI_CONTROL_BUTTON, D::IDC_CANCEL, CLIENT_WIDTH - 87, locBottom, 80, BUTTON_HEIGHT, "Cancel"},
  };
  if (!UI_AddControls(myWindow, locCommon, int(std::size(locCommon))))
    return -1;
  for (int p = 0; p < myDialog.GetPageCount(); ++p)
  {
    if (!AddPage(p, PAGE_TOP))
      return -1;
    // Names are added in page order, so the combo's selection index is the page index that
    // OnPassTypeChanged receives.
    UI_ComboAdd(myWindow, D::IDC_PASS_TYPE, myDialog.GetPage(p).GetName());
    ShowPageState(p);
  }
  ShowPage(myDialog.GetCurrentPage());
  ShowCommon();
  UI_ShowWindow(myWindow, true);
  return UI_RunToolWindowModal(myWindow);
}

// The pages' controls lie on top of each other in the same area, so one page is shown by hiding
// the rest. Check boxes have no label control of their own, hence the UI_HasControl test before
// the odd id is touched.
void CDlgTerrainGenerationWindow::ShowPage(int aPage)
{
  for (int p = 0; p < myDialog.GetPageCount(); ++p)
  {
    const int locBase = PAGE_IDS + p * PAGE_STRIDE;
    const int locCount = int(myDialog.GetPage(p).GetControls().size());
    for (int i = 0; i < locCount; ++i)
    {
      UI_ShowControl(myWindow, locBase + 2 * i, p == aPage);
      if (UI_HasControl(myWindow, locBase + 2 * i + 1))
        UI_ShowControl(myWindow, locBase + 2 * i + 1, p == aPage);
    }
    UI_ShowControl(myWindow, locBase + DESCRIPTION_SLOT, p == aPage);
  }
  UI_ComboSelect(myWindow, CDlgTerrainGeneration::IDC_PASS_TYPE, aPage);
}

// Copies one page's state into its widgets. An edit's text is written only when it differs, which
// leaves the box the user is typing in alone as long as the page holds the same text.
void CDlgTerrainGenerationWindow::ShowPageState(int aPage)
{
  using P = CTerrainGeneratorPage;
  myShowingFlag = true;
  const int locBase = PAGE_IDS + aPage * PAGE_STRIDE;
  const std::vector<P::Control>& locControls = myDialog.GetPage(aPage).GetControls();
  for (size_t i = 0; i < locControls.size(); ++i)
  {
    const P::Control& c = locControls[i];
    const int locId = locBase + 2 * int(i);
    if (c.myKind == P::KIND_SLIDER)
      UI_SetSliderPos(myWindow, locId, c.myPosition);
    else if (c.myKind == P::KIND_CHECK)
      UI_SetControlChecked(myWindow, locId, c.myCheckedFlag);
    else if (UI_GetControlText(myWindow, locId) != c.myText.GetString())
      UI_SetControlText(myWindow, locId, c.myText);
    UI_EnableControl(myWindow, locId, c.myEnabledFlag);
  }
  myShowingFlag = false;
}

void CDlgTerrainGenerationWindow::ShowCommon()
{
  using D = CDlgTerrainGeneration;
  myShowingFlag = true;
  const std::string locOpacity = std::to_string(myDialog.GetOpacity());
  if (UI_GetControlText(myWindow, D::IDC_OPACITY) != locOpacity)
    UI_SetControlText(myWindow, D::IDC_OPACITY, locOpacity.c_str());
  UI_SetControlChecked(myWindow, D::IDC_CLEAR, myDialog.GetClearFlag());
  UI_EnableControl(myWindow, D::IDC_OPACITY, myDialog.IsOpacityEnabled());
  UI_EnableControl(myWindow, D::IDC_CLEAR, myDialog.IsClearEnabled());
  myShowingFlag = false;
}

// Ids from PAGE_IDS up are decoded back to page and slot: 20206 gives page 2, slot 6, control 3.
// Odd slots are labels or the explanation and carry no input. The bounds checks must stay ahead of
// GetPage and the list access, which don't check their index.
void CDlgTerrainGenerationWindow::OnControl(int aControlId, int aNote)
{
  using D = CDlgTerrainGeneration;
  using P = CTerrainGeneratorPage;
  if (myShowingFlag)
    return;
  if (aControlId >= PAGE_IDS)
  {
    const int locPage = (aControlId - PAGE_IDS) / PAGE_STRIDE;
    const int locSlot = (aControlId - PAGE_IDS) % PAGE_STRIDE;
    if (locPage >= myDialog.GetPageCount() || locSlot % 2 != 0 || locSlot == DESCRIPTION_SLOT)
      return;
    CTerrainGeneratorPage& p = myDialog.GetPage(locPage);
    if (size_t(locSlot / 2) >= p.GetControls().size())
      return;
    const P::Control& c = p.GetControls()[size_t(locSlot / 2)];
    if (c.myKind == P::KIND_EDIT && aNote == UI_NOTE_CHANGED)
      p.SetText(c.myId, UI_GetControlText(myWindow, aControlId).c_str());
    else if (c.myKind == P::KIND_SLIDER && aNote == UI_NOTE_SCROLLED)
      p.SetPosition(c.myId, UI_GetSliderPos(myWindow, aControlId));
    else if (c.myKind == P::KIND_CHECK && aNote == UI_NOTE_CLICKED)
    {
      // The new state is stored before OnCommand, so that the page's reaction to the click sees
      // it.
      p.SetChecked(c.myId, UI_IsControlChecked(myWindow, aControlId));
      p.OnCommand(c.myId);
    }
    // The whole page is shown again, not just the changed control, because a page may alter the
    // value or enabling of its other controls in response.
    ShowPageState(locPage);
    return;
  }
  switch (aControlId)
  {
    case D::IDC_PASS_TYPE:
      if (aNote == UI_NOTE_SELECTED)
      {
        myDialog.OnPassTypeChanged(UI_ComboGetSelection(myWindow, D::IDC_PASS_TYPE));
        ShowPage(myDialog.GetCurrentPage());
        ShowCommon();
      }
      break;
    case D::IDC_OPACITY:
      if (aNote == UI_NOTE_CHANGED)
      {
        // ShowCommon follows at once, so a text that isn't the plain decimal form of the stored
        // opacity is replaced while the user types.
        myDialog.SetOpacity(CTerrainGeneratorPage::ParseInt(UI_GetControlText(myWindow, D::IDC_OPACITY).c_str()));
        ShowCommon();
      }
      break;
    case D::IDC_CLEAR:
      if (aNote == UI_NOTE_CLICKED)
        myDialog.SetClearFlag(UI_IsControlChecked(myWindow, D::IDC_CLEAR));
      break;
    case D::IDC_OK:
      // OnOk runs only for a click, and when a page refuses its values the loop simply goes on
      // with the window open.
      if (aNote == UI_NOTE_CLICKED && myDialog.OnOk())
        UI_EndToolWindowModal(myWindow, 1);
      break;
    case D::IDC_CANCEL:
      if (aNote == UI_NOTE_CLICKED)
        UI_EndToolWindowModal(myWindow, 2);
      break;
    default: break;
  }
}

// Ends the loop with the same result as Cancel, so EditPass leaves the caller's pass as it was.
void CDlgTerrainGenerationWindow::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, 2);
}
