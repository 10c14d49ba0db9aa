#include "cdlgenvironmentadvancedlightingsheetwindow.h"

#include "cdlgenvironmentadvancedlightingsheet.h"
#include "cenvironmentadvancedlightinggroundpage.h"
#include "cenvironmentadvancedlightingpages.h"
#include "ui_dialogs.h"
#include "zavedhelpbutton.h"

#include <algorithm>

const char* const CDlgEnvironmentAdvancedLightingSheetWindow::CAPTION = "Advanced Lighting";
const int CDlgEnvironmentAdvancedLightingSheetWindow::IDC_SHEET = CDlgEnvironmentAdvancedLightingSheet::IDC_PLACEHOLDER;

namespace
{
  using GP = CEnvironmentAdvancedLightingGroundPage;
  using OP = CEnvironmentAdvancedLightingObjectPage;
  using TP = CEnvironmentAdvancedLightingTreePage;
  using SP = CEnvironmentAdvancedLightingSoftShadowsPage;
  const int MARGIN = 7;
  const int H = 24;
  const int ID_LABELS = 3900;
  enum
  {
    PAGE_GROUND,
    PAGE_OBJECT,
    PAGE_TREE,
    PAGE_SOFT_SHADOWS,
  };

  // One control of a page: a labelled colour button, a labelled
  // slider-and-edit row or a check box, one row each.
  enum locKind
  {
    COLOUR,
    SLIDER,
    CHECK,
    BUTTON,
  };
  struct locItem
  {
    locKind myKind;
    int myId;
    int myEdit;
    const char* myLabel;
  };

  const locItem locGround[] = {
    {COLOUR, GP::IDC_AMBIENT_COLOR, GP::IDC_AMBIENT_GLOBAL, "Ambient light color"},
    {COLOUR, GP::IDC_DIRECTIONAL_COLOR, GP::IDC_DIRECTIONAL_GLOBAL, "Directional light color"},
    {SLIDER, GP::IDC_ELEVATION_SLIDER, GP::IDC_ELEVATION_EDIT, "Light elevation \xC2\xB0"},
    {CHECK, GP::IDC_ELEVATION_GLOBAL, 0, "Use Global"},
    {SLIDER, 2110, 1771, "Overbright factor"},
    {SLIDER, 2112, 1778, "Overbright cap"},
    {SLIDER, GP::IDC_SPECULAR_SLIDER, GP::IDC_SPECULAR_EDIT, "Highend specular exp"},
    {CHECK, GP::IDC_SHADOW_OFF, GP::IDC_SHADOW_FAST, "Off"},
    {SLIDER, 2113, 1784, "Shadow softness"},
    {SLIDER, 2115, 1791, "Stretch factor"},
    {SLIDER, 2117, 1806, "Strength on roads"},
    {BUTTON, GP::IDC_RECALC, 0, "Recalc Shadow map"},
  };
  const locItem locObject[] = {
    {SLIDER, OP::IDC_OVERBRIGHT_SLIDER, OP::IDC_OVERBRIGHT_EDIT, "Overbright factor"},
    {SLIDER, OP::IDC_SHADOW_FACTOR_SLIDER, OP::IDC_SHADOW_FACTOR_EDIT, "Shadow factor"},
    {COLOUR, OP::IDC_SHADOW_COLOR, 0, "Shadow color"},
    {SLIDER, OP::IDC_FILL_DIRECTION_SLIDER, OP::IDC_FILL_DIRECTION_EDIT, "Fill light direction"},
    {COLOUR, OP::IDC_FILL_COLOR, 0, "Fill light color"},
  };
  const locItem locTree[] = {
    {CHECK, TP::IDC_USE_GLOBAL, 0, "Use Global"},
    {COLOUR, TP::IDC_AMBIENT_COLOR, 0, "Ambient light color"},
    {COLOUR, TP::IDC_DIRECTIONAL_COLOR, 0, "Directional light color"},
    {SLIDER, TP::IDC_OVERBRIGHT_SLIDER, TP::IDC_OVERBRIGHT_EDIT, "Overbright factor"},
    {SLIDER, TP::IDC_SHADOW_FACTOR_SLIDER, TP::IDC_SHADOW_FACTOR_EDIT, "Shadow factor"},
    {COLOUR, TP::IDC_SHADOW_COLOR, 0, "Shadow color"},
  };
  const locItem locSoftShadows[] = {
    {CHECK, SP::IDC_ENABLED, 0, "Enable soft shadows"},
    {SLIDER, SP::IDC_ON_ROADS_SLIDER, SP::IDC_ON_ROADS_EDIT, "Strength on roads"},
    {SLIDER, SP::IDC_PROP_STRENGTH_SLIDER, SP::IDC_PROP_STRENGTH_EDIT, "Prop shadow strength"},
    {SLIDER, 1579, 1578, "Min prop size (m) - noi red"},
    {SLIDER, 1577, 1576, "Prop shadow softness"},
    {SLIDER, 1581, 1580, "Forest darkness strength"},
    {SLIDER, 1583, 1582, "Tree size multiplier"},
    {SLIDER, 1585, 1584, "Tree darkness cap"},
  };
  struct locPageItems
  {
    const char* myTitle;
    const locItem* myItems;
    size_t myCount;
  };
  const locPageItems locPages[] = {
    {"Ground", locGround, std::size(locGround)},
    {"Object", locObject, std::size(locObject)},
    {"Tree", locTree, std::size(locTree)},
    {"Soft Shadows", locSoftShadows, std::size(locSoftShadows)},
  };
}

CDlgEnvironmentAdvancedLightingSheetWindow::CDlgEnvironmentAdvancedLightingSheetWindow()
  : myPlacement(CDlgEnvironmentAdvancedLightingSheet::PERSISTENCE_NAME, ZavedWindowPlacement::ALL)
{
  myPlacement.SetFailureTexts("Failed to persist CDlgEnvironmentAdvancedLightingSheet", nullptr);
}

CDlgEnvironmentAdvancedLightingSheetWindow::~CDlgEnvironmentAdvancedLightingSheetWindow()
{
  // The sheet outlives its window: its page must not call a box on a window gone.
  if (GP* g = mySheet ? mySheet->GetGroundPage() : nullptr)
    g->myShowInformation = nullptr;
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgEnvironmentAdvancedLightingSheetWindow::Create(UI_Window aParent, CDlgEnvironmentAdvancedLightingSheet* aSheet)
{
  if (!aSheet)
    return false;
  mySheet = aSheet;
  myWindow = UI_CreateToolWindow(aParent, CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // Where the map maker left it last time; the Lighting page shows it.
  myPlacement.RestorePlace();
  mySink.SetWindow(myWindow);
  myNextLabel = ID_LABELS;
  if (!UI_AddControl(myWindow, UI_CONTROL_NOTEBOOK, IDC_SHEET, 4, 4, CLIENT_WIDTH - 8, CLIENT_HEIGHT - 36, ""))
    return false;
  for (int i = 0; i < 4; ++i)
    if (UI_NotebookAddPage(myWindow, IDC_SHEET, locPages[i].myTitle) != i)
      return false;
  bool locDone = true;
  for (int i = 0; i < 4 && locDone; ++i)
    locDone = AddPage(i);
  UI_SetControlHost(myWindow, 0, -1);
  UI_NotebookSelect(myWindow, IDC_SHEET, PAGE_GROUND);
  BindGroundPage();
  return locDone && ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, true);
}

void CDlgEnvironmentAdvancedLightingSheetWindow::BindGroundPage()
{
  if (GP* g = mySheet ? mySheet->GetGroundPage() : nullptr)
    g->myShowInformation = [this](const char* aText, const char* aCaption) {
      UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK | UI_BOX_INFORMATION);
    };
}

bool CDlgEnvironmentAdvancedLightingSheetWindow::AddPage(int aPage)
{
  if (!UI_SetControlHost(myWindow, IDC_SHEET, aPage))
    return false;
  std::vector<int>& locIds = myPageIds[aPage];
  bool locOk = true;
  auto locAdd = [&](int aKind, int anId, int anX, int aY, int aWidth, int aHeight, const char* aText) {
    if (locOk)
      locOk = UI_AddControl(myWindow, aKind, anId, anX, aY, aWidth, aHeight, aText);
    locIds.push_back(anId);
  };
  auto locLabel = [&](int anX, int aY, int aWidth, const char* aText) {
    locAdd(UI_CONTROL_STATIC, myNextLabel++, anX, aY + 4, aWidth, 20, aText);
  };
  int y = 8;
  const locPageItems& p = locPages[aPage];
  for (size_t i = 0; i < p.myCount; ++i)
  {
    const locItem& r = p.myItems[i];
    switch (r.myKind)
    {
      case COLOUR:
        locLabel(MARGIN, y, 170, r.myLabel);
        locAdd(UI_CONTROL_COLOUR, r.myId, 180, y, 44, H, "...");
        // The ground's colours each have their "Use Global" beside them.
        if (r.myEdit)
          locAdd(UI_CONTROL_CHECK, r.myEdit, 240, y, 110, H, "Use Global");
        break;
      case SLIDER:
        locLabel(MARGIN, y, 170, r.myLabel);
        locAdd(UI_CONTROL_SLIDER, r.myId, 180, y, 120, 30, "");
        locAdd(UI_CONTROL_EDIT, r.myEdit, 304, y, 70, H, "");
        break;
      case CHECK:
        if (r.myId == GP::IDC_SHADOW_OFF)
        {
          // The shadow detail's three choices, one checked at a time by the page.
          locLabel(MARGIN, y, 70, "Enabled:");
          locAdd(UI_CONTROL_CHECK, GP::IDC_SHADOW_OFF, 80, y, 70, H, "Off");
          locAdd(UI_CONTROL_CHECK, GP::IDC_SHADOW_FAST, 160, y, 70, H, "Fast");
          locAdd(UI_CONTROL_CHECK, GP::IDC_SHADOW_FULL, 240, y, 70, H, "Full");
        }
        else
          locAdd(UI_CONTROL_CHECK, r.myId, r.myId == GP::IDC_ELEVATION_GLOBAL ? 240 : MARGIN, y, 200, H, r.myLabel);
        break;
      case BUTTON: locAdd(UI_CONTROL_BUTTON, r.myId, MARGIN, y, 200, 28, r.myLabel); break;
    }
    y += 34;
  }
  return locOk;
}

void CDlgEnvironmentAdvancedLightingSheetWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  UI_ShowWindow(myWindow, aShowFlag);
  if (aShowFlag)
    UI_RaiseWindow(myWindow);
}

void CDlgEnvironmentAdvancedLightingSheetWindow::OnControl(int aControlId, int aNote)
{
  if (ZavedOnHelpButton(aControlId, aNote, CDlgEnvironmentAdvancedLightingSheet::HELP_TOPIC) || !mySheet ||
      aControlId == IDC_SHEET)
    return;
  for (int p = 0; p < 4; ++p)
    if (std::find(myPageIds[p].begin(), myPageIds[p].end(), aControlId) != myPageIds[p].end())
    {
      OnPageControl(p, aControlId, aNote);
      return;
    }
}

void CDlgEnvironmentAdvancedLightingSheetWindow::OnPageControl(int aPage, int aControlId, int aNote)
{
  const bool locClick = aNote == UI_NOTE_CLICKED;
  const bool locChecked = locClick && UI_IsControlChecked(myWindow, aControlId);
  const std::string locText = aNote == UI_NOTE_CHANGED ? UI_GetControlText(myWindow, aControlId) : std::string();
  const int locPosition = aNote == UI_NOTE_SCROLLED ? UI_GetSliderPos(myWindow, aControlId) : 0;
  switch (aPage)
  {
    case PAGE_GROUND:
      if (GP* g = mySheet->GetGroundPage())
      {
        if (aNote == UI_NOTE_SCROLLED)
          g->OnHScroll(aControlId, locPosition);
        else if (aNote == UI_NOTE_CHANGED)
          g->OnEditChange(aControlId, locText.c_str());
        else if (!locClick)
          return;
        else if (aControlId == GP::IDC_AMBIENT_COLOR || aControlId == GP::IDC_DIRECTIONAL_COLOR)
          g->OnColorButton(aControlId);
        else if (aControlId == GP::IDC_AMBIENT_GLOBAL || aControlId == GP::IDC_DIRECTIONAL_GLOBAL ||
                 aControlId == GP::IDC_ELEVATION_GLOBAL)
          g->OnUseGlobal(aControlId, locChecked);
        else if (aControlId == GP::IDC_SHADOW_OFF || aControlId == GP::IDC_SHADOW_FAST ||
                 aControlId == GP::IDC_SHADOW_FULL)
          g->OnShadowDetail(aControlId);
        else if (aControlId == GP::IDC_RECALC)
        {
          // The sheet makes its pages anew when it starts, after this window.
          BindGroundPage();
          g->OnRecalcShadowMap();
        }
      }
      return;
    case PAGE_OBJECT:
      if (OP* o = mySheet->GetObjectPage())
      {
        if (aNote == UI_NOTE_SCROLLED)
          o->OnHScroll(aControlId, locPosition);
        else if (aNote == UI_NOTE_CHANGED)
          o->OnEditChange(aControlId, locText.c_str());
        else if (locClick && (aControlId == OP::IDC_SHADOW_COLOR || aControlId == OP::IDC_FILL_COLOR))
          o->OnColorButton(aControlId);
      }
      return;
    case PAGE_TREE:
      if (TP* t = mySheet->GetTreePage())
      {
        if (aNote == UI_NOTE_SCROLLED)
          t->OnHScroll(aControlId, locPosition);
        else if (aNote == UI_NOTE_CHANGED)
          t->OnEditChange(aControlId, locText.c_str());
        else if (locClick && aControlId == TP::IDC_USE_GLOBAL)
          t->OnUseGlobal(locChecked);
        else if (locClick && (aControlId == TP::IDC_AMBIENT_COLOR || aControlId == TP::IDC_DIRECTIONAL_COLOR ||
                              aControlId == TP::IDC_SHADOW_COLOR))
          t->OnColorButton(aControlId);
      }
      return;
    case PAGE_SOFT_SHADOWS:
      if (SP* s = mySheet->GetSoftShadowsPage())
      {
        if (aNote == UI_NOTE_SCROLLED)
          s->OnHScroll(aControlId, locPosition);
        else if (aNote == UI_NOTE_CHANGED)
          s->OnEditChange(aControlId, locText.c_str());
        else if (locClick && aControlId == SP::IDC_ENABLED)
          s->OnEnabled(locChecked);
      }
      return;
    default: return;
  }
}

void CDlgEnvironmentAdvancedLightingSheetWindow::OnCloseBox()
{
  if (mySheet)
    mySheet->OnClose();
}
