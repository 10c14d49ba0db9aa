/*
 * Lays out two notebook pages from static row tables and turns notes from their controls into
 * calls on the dialog's page objects. Create opens the window, points both sinks at it and adds
 * the pages. AddPage writes down the window id of each slider, edit and button, and OnControl
 * looks a note's id up in those lists to find its page. Ids live in two numberings, the page's own
 * and the window's, which is the page's plus that page's offset: AddPage and the sinks add the
 * offset, OnControl takes it off again.
 */
#include "cdlgenvironmentadvancedwaterwindow.h"

#include "cdlgenvironmentadvancedwater.h"
#include "environmenttoolwindow.h"
#include "ui_dialogs.h"
#include "zavedhelpbutton.h"

#include <algorithm>

const char* const CDlgEnvironmentAdvancedWaterWindow::CAPTION = "Advanced Water";
const int CDlgEnvironmentAdvancedWaterWindow::IDC_SHEET = CDlgEnvironmentAdvancedWater::IDC_PLACEHOLDER;

namespace
{
  using D = CDlgEnvironmentAdvancedWater;
  using SP = CEnvironmentAdvancedWaterSurfacePage;
  using FP = CEnvironmentAdvancedWaterFoamPage;
  const int MARGIN = 7;
  const int H = 24;
  // Labels are numbered from here through myNextLabel, which runs on across both pages. They get
  // no page offset and are not kept in myPageIds, so a note from a label finds no page.
  const int ID_LABELS = 3900;
  const int ROW = 29;
  const int PAGE_HEIGHT = 360;
  const int COLUMNS = 3;
  const int COLUMN_WIDTH = 280;

  enum locKind
  {
    SLIDER,
    TEXTURE,
    COLOUR,
  };
  struct locItem
  {
    locKind myKind;
    int myId;   // slider, texture button or colour button
    int myEdit; // the edit of a slider or the path of a texture
    const char* myLabel;
  };
  // The order here is the order on screen, down the first column and then on to the next. The ids
  // are the page's own, without offset.
  const locItem locSurface[] = {
    {SLIDER, 2223, 2225, "Reflect alpha"},
    {SLIDER, 2227, 2229, "Refract shallow alpha"},
    {SLIDER, 2231, 2233, "Refract deep alpha"},
    {SLIDER, 2235, 1697, "Specular exponent"},
    {SLIDER, 1455, 1456, "Sun reflection scale"},
    {SLIDER, 1457, 1458, "Ripple softener"},
    {SLIDER, 2171, 1459, "Mean reflection dist"},
    {SLIDER, 2176, 1735, "Ripple reflection scale"},
    {SLIDER, 2181, 1747, "Reflection strength"},
    {SLIDER, 2277, 2280, "Fresnel base"},
    {SLIDER, 2283, 2287, "Fresnel exponent"},
    {SLIDER, 2289, 1808, "Fresnel scale"},
    {SLIDER, 2291, 2293, "Alpha exponent"},
    {SLIDER, 2295, 2297, "Alpha base"},
    {COLOUR, SP::IDC_REFLECTED_COLOR, 0, "Reflected color"},
    {COLOUR, SP::IDC_REFRACT_SHALLOW_COLOR, 0, "Refract shallow color"},
    {COLOUR, SP::IDC_REFRACT_DEEP_COLOR, 0, "Refract deep color"},
    {TEXTURE, 2206, SP::IDC_NORMAL_MASK_EDIT, "Normal map mask"},
    {TEXTURE, 2209, SP::IDC_NORMAL_MAP_EDIT, "Normal map"},
    {SLIDER, 2237, 2239, "Layer 1 ripple scaler"},
    {SLIDER, 2187, 2241, "Layer 1 water angle"},
    {SLIDER, 2191, 1754, "Layer 1 water speed"},
    {SLIDER, 2196, 1762, "Layer 1 water scale"},
    {SLIDER, 2243, 2245, "Layer 2 ripple scaler"},
    {SLIDER, 2202, 2247, "Layer 2 angle"},
    {SLIDER, 2249, 1772, "Layer 2 water speed"},
    {SLIDER, 2251, 1779, "Layer 2 water scale"},
    {SLIDER, 2253, 2255, "Layer 3 ripple scaler"},
    {SLIDER, 2257, 2259, "Layer 3 angle"},
    {SLIDER, 2261, 1786, "Layer 3 water speed"},
    {SLIDER, 2263, 1793, "Layer 3 water scale"},
    {SLIDER, 2265, 2267, "Layer 4 ripple scaler"},
    {SLIDER, 2269, 2271, "Layer 4 angle"},
    {SLIDER, 2273, 1798, "Layer 4 water speed"},
    {SLIDER, 2275, 1803, "Layer 4 water scale"},
  };
  // Some ids also occur in the Surface table: 2287 is the edit of "Fresnel exponent" there and the
  // slider of "Wave foam scale 2" here. The offset keeps them apart, as the Foam slider stands in
  // the window as 12287.
  const locItem locFoam[] = {
    {SLIDER, 2285, 1764, "Foam depth offset"},
    {SLIDER, 2288, 1774, "Foam alpha scale"},
    {SLIDER, 2290, 2294, "Foam scale U1"},
    {SLIDER, 2292, 2296, "Foam scale U2"},
    {SLIDER, 2172, 2298, "Foam speed U1"},
    {SLIDER, 2177, 1699, "Foam speed U2"},
    {SLIDER, 2182, 1483, "Foam scale V1"},
    {SLIDER, 2188, 1484, "Foam scale V2"},
    {SLIDER, 2192, 1485, "Foam speed V1"},
    {SLIDER, 2197, 1737, "Foam speed V2"},
    {TEXTURE, 2258, FP::IDC_FOAM_EDIT, "Foam texture"},
    {TEXTURE, 2262, FP::IDC_FOAM_MASK_EDIT, "Foam mask"},
    {SLIDER, 2306, 1776, "Wave foam scale 1"},
    {SLIDER, 2287, 1775, "Wave foam scale 2"},
    {SLIDER, 2289, 2302, "Wave foam scale 3"},
    {SLIDER, 2291, 2303, "Wave foam scale 4"},
    {SLIDER, 2293, 2304, "Scrolling mask 1 rel dir"},
    {SLIDER, 2295, 1700, "Scrolling mask 1 scale"},
    {SLIDER, 2297, 1486, "Scrolling mask 1 speed"},
    {SLIDER, 2299, 1487, "Scrolling mask 2 rel dir"},
    {SLIDER, 2300, 1488, "Scrolling mask 2 scale"},
    {SLIDER, 2301, 1738, "Scrolling mask 2 speed"},
    {TEXTURE, 2278, FP::IDC_TRAIL_FOAM_EDIT, "Trail Foam"},
    {TEXTURE, 2284, FP::IDC_TRAIL_NOISE_EDIT, "Trail Noise"},
  };
  struct locPageItems
  {
    const char* myTitle;
    const locItem* myItems;
    size_t myCount;
  };
  // Indexed by page number, as are mySinks and myPageIds, so the order must stay Surface, Foam.
  // OnControl relies on it too when it picks the page object.
  const locPageItems locPages[] = {
    {"Surface", locSurface, std::size(locSurface)},
    {"Foam", locFoam, std::size(locFoam)},
  };
}

CDlgEnvironmentAdvancedWaterWindow::CDlgEnvironmentAdvancedWaterWindow()
  : myPlacement(CDlgEnvironmentAdvancedWater::PERSISTENCE_NAME)
{
  myPlacement.SetFailureTexts("Failed to persist CDlgEnvironmentAdvancedWater", nullptr);
  // There is no window yet, so the box is handed the address of myWindow, not its value.
  myAskPresetName = EnvironmentTextBox(&myWindow, "Save Water Preset As", "Preset name:");
  // The Surface sink keeps offset 0, so its window ids equal its page ids.
  mySinks[1].myOffset = FOAM_OFFSET;
}

CDlgEnvironmentAdvancedWaterWindow::~CDlgEnvironmentAdvancedWaterWindow()
{
  EnvironmentCloseToolWindow(myWindow, myPlacement);
}

// Null until Create has opened the window, and for an index other than 0 or 1.
ZavedControlSink* CDlgEnvironmentAdvancedWaterWindow::GetSink(int aPage)
{
  return myWindow && aPage >= 0 && aPage < 2 ? &mySinks[aPage] : nullptr;
}

// A failure after the window is opened leaves it in myWindow, and the destructor closes it. Both
// sinks get the window before any control is added, so they can be handed out as soon as this
// returns.
bool CDlgEnvironmentAdvancedWaterWindow::Create(UI_Window aParent, CDlgEnvironmentAdvancedWater* aDialog)
{
  if (!aDialog)
    return false;
  myDialog = aDialog;
  myWindow = EnvironmentOpenToolWindow(aParent, CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, this, myPlacement);
  if (!myWindow)
    return false;
  for (OffsetSink& s : mySinks)
    s.myWindowSink.SetWindow(myWindow);
  myDialog->myShowMessage = EnvironmentErrorBox(&myWindow);
  myNextLabel = ID_LABELS;
  if (!UI_AddControl(myWindow, UI_CONTROL_NOTEBOOK, IDC_SHEET, 4, 4, CLIENT_WIDTH - 8, PAGE_HEIGHT + 36, ""))
    return false;
  // The toolkit must number the tabs as locPages does, since AddPage and OnControl use the same
  // index for both.
  for (int i = 0; i < 2; ++i)
    if (UI_NotebookAddPage(myWindow, IDC_SHEET, locPages[i].myTitle) != i)
      return false;
  bool locDone = AddPage(0) && AddPage(1);
  // Back to the window itself, even when a page failed; otherwise Save Preset would land on the
  // Foam tab. The button starts at 440 - 7 - 24 - 4 = 405, just under the notebook, which ends at
  // 4 + 396 = 400.
  UI_SetControlHost(myWindow, 0, -1);
  locDone = locDone && UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::IDC_SAVE_PRESET, MARGIN,
                                     CLIENT_HEIGHT - MARGIN - H - 4, 110, H + 4, "Save Preset");
  UI_NotebookSelect(myWindow, IDC_SHEET, 0);
  return locDone && ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, true);
}

// Fills one tab from its table. After the first control that cannot be added the rest are skipped,
// and the result is false.
bool CDlgEnvironmentAdvancedWaterWindow::AddPage(int aPage)
{
  if (!UI_SetControlHost(myWindow, IDC_SHEET, aPage))
    return false;
  const int locOffset = mySinks[aPage].myOffset;
  std::vector<int>& locIds = myPageIds[aPage];
  bool locOk = true;
  auto locAdd = [&](int aKind, int anId, int anX, int aY, int aWidth, int aHeight, const char* aText) {
    if (locOk)
      locOk = UI_AddControl(myWindow, aKind, anId + locOffset, anX, aY, aWidth, aHeight, aText);
    // Kept with the offset, since OnControl searches by the id the window reports.
    locIds.push_back(anId + locOffset);
  };
  auto locLabel = [&](int anX, int aY, int aWidth, const char* aText) {
    if (locOk)
      locOk = UI_AddControl(myWindow, UI_CONTROL_STATIC, myNextLabel++, anX, aY + 4, aWidth, 20, aText);
  };
  const locPageItems& p = locPages[aPage];
  // Rounded up so that the items fit in COLUMNS columns: 35 Surface items give 37 / 3 = 12 rows,
  // 24 Foam items give 26 / 3 = 8.
  const int locPerColumn = (int(p.myCount) + COLUMNS - 1) / COLUMNS;
  for (size_t i = 0; i < p.myCount; ++i)
  {
    const locItem& r = p.myItems[i];
    // The division comes first and gives the column. Surface item 13 has column 13 / 12 = 1 and
    // row 13 % 12 = 1, so x = 7 + 280 = 287 and y = 6 + 29 = 35.
    const int x = MARGIN + int(i) / locPerColumn * COLUMN_WIDTH;
    const int y = 6 + int(i) % locPerColumn * ROW;
    switch (r.myKind)
    {
      case SLIDER:
        locLabel(x, y, 140, r.myLabel);
        locAdd(UI_CONTROL_SLIDER, r.myId, x + 142, y, 70, 28, "");
        locAdd(UI_CONTROL_EDIT, r.myEdit, x + 214, y, 58, H, "");
        break;
      case COLOUR:
        locLabel(x, y, 140, r.myLabel);
        locAdd(UI_CONTROL_COLOUR, r.myId, x + 142, y, 44, H, "...");
        break;
      case TEXTURE:
        locAdd(UI_CONTROL_BUTTON, r.myId, x, y, 120, H, r.myLabel);
        locAdd(UI_CONTROL_EDIT, r.myEdit, x + 124, y, 148, H, "");
        break;
    }
  }
  return locOk;
}

void CDlgEnvironmentAdvancedWaterWindow::Show(bool aShowFlag)
{
  EnvironmentShowToolWindow(myWindow, aShowFlag);
}

// Returns early for notes that lead to no call on the dialog, so myOnChanged runs only after
// something was passed on.
void CDlgEnvironmentAdvancedWaterWindow::OnControl(int aControlId, int aNote)
{
  if (ZavedOnHelpButton(aControlId, aNote, D::HELP_TOPIC) || !myDialog || aControlId == IDC_SHEET)
    return;
  if (aControlId == D::IDC_SAVE_PRESET && aNote == UI_NOTE_CLICKED)
  {
    std::string locName;
    // A cancelled name is an empty one, which the dialog refuses with its message.
    if (!myAskPresetName || !myAskPresetName(locName))
      locName.clear();
    myDialog->OnSavePreset(locName.c_str());
  }
  else
  {
    int locPage = -1;
    for (int p = 0; p < 2; ++p)
      if (std::find(myPageIds[p].begin(), myPageIds[p].end(), aControlId) != myPageIds[p].end())
        locPage = p;
    CEnvironmentAdvancedWaterPage* locLogic =
      locPage == 0 ? static_cast<CEnvironmentAdvancedWaterPage*>(myDialog->GetSurfacePage())
                   : (locPage == 1 ? myDialog->GetFoamPage() : nullptr);
    if (!locLogic)
      return;
    // The page knows only its own ids, so 12287 becomes 2287 here. Reading the control's value
    // below still needs the window's id.
    const int locId = aControlId - mySinks[locPage].myOffset;
    if (aNote == UI_NOTE_SCROLLED)
      locLogic->OnHScroll(locId, UI_GetSliderPos(myWindow, aControlId));
    else if (aNote == UI_NOTE_CHANGED)
      locLogic->OnEditChange(locId, UI_GetControlText(myWindow, aControlId).c_str());
    else if (aNote != UI_NOTE_CLICKED)
      return;
    else if (locPage == 0 && (locId == SP::IDC_REFLECTED_COLOR || locId == SP::IDC_REFRACT_SHALLOW_COLOR ||
                              locId == SP::IDC_REFRACT_DEEP_COLOR))
      myDialog->GetSurfacePage()->OnColorButton(locId);
    else
      locLogic->OnTextureButton(locId);
  }
  // The owner's chance to bring its own controls up to date, for example its preset list after a
  // save.
  if (myOnChanged)
    myOnChanged();
}

void CDlgEnvironmentAdvancedWaterWindow::OnCloseBox()
{
  if (myDialog)
    myDialog->OnClose();
}
