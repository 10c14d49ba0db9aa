/*
 * Builds one tool window holding three pages of controls and mirrors the pages of myDialog in it.
 * Create adds all the controls once, and ShowPages switches between the pages by hiding and
 * showing them by id. A user action arrives through the toolkit hooks, is routed by control id to
 * the layers, mask or surface page object, and in nearly all cases ends in ShowState, which writes
 * the pages' state back into the controls. myShowingFlag is set during that refresh so that notes
 * raised by the refresh itself are not taken for user input. Surface controls stand at their page
 * id plus SURFACE_IDS, so each toolkit call for them needs that offset while each call to the page
 * needs the bare id.
 */
#include "cdlgsplattingsettingswindow.h"

#include "zavedpicturepixels.h"

#include "cdlgtexturebrowserwindow.h"
#include "csplattinglayerspage.h"
#include "csplattingmaskpage.h"
#include "csplattingsurfacepage.h"
#include "kc_image.h"
#include "ui_dialogs.h"
#include "ui_keys.h"
#include "ui_listcontrols.h"

#include <algorithm>

namespace
{
  using L = CSplattingLayersPage;
  const int MARGIN = 7;
  const int BUTTON_WIDTH = 80;
  const int BUTTON_HEIGHT = 25;
  const int COLUMN_CHECK = 0;
  const int COLUMN_NAME = 1;
  using M = CSplattingMaskPage;
  // The mask page's unnamed captions count up from here. ShowMaskPage treats the 100 ids from 3200
  // to 3299 as captions and leaves their enable state alone, so a control the page has to enable
  // or grey must not get an id in that range.
  const int ID_MASK_TEXTS = 3200;
  const int SLIDER_WIDTH = 120;
  const int LABEL_WIDTH = 55;

  // The names shown beside the mask page's trackbars and rule boxes.
  struct locNamed
  {
    int myId;
    const char* myText;
  };
  // Keyed by control id and not by position, so the order here need not follow M::TRACKBARS. The
  // texts repeat because each row's rule box tells which height or angle is meant.
  const locNamed locTrackbarNames[] = {
    {1957, "Opacity"},   {1963, "Height"},    {1971, "Sharpness"}, {1965, "Height"},     {1972, "Sharpness"},
    {1967, "Angle"},     {1973, "Sharpness"}, {1969, "Angle"},     {1974, "Sharpness"},  {1978, "Direction"},
    {1979, "Sharpness"}, {1981, "Cutoff"},    {1975, "Roughness"}, {1976, "Coverage"},   {1980, "Contrast"},
  };
  const locNamed locRuleNames[] = {
    {1813, "Max altitude"}, {1823, "Min altitude"}, {1825, "Max slope"},
    {1826, "Min slope"},    {1829, "Direction"},    {1830, "Fractal noise"},
  };
  // An id missing from the table gives an empty caption, not a failure, so a new trackbar or rule
  // still gets its control but stands there without a name.
  const char* locName(const locNamed* someNames, size_t aCount, int anId)
  {
    for (size_t i = 0; i < aCount; ++i)
      if (someNames[i].myId == anId)
        return someNames[i].myText;
    return "";
  }
}

CDlgSplattingSettingsWindow::CDlgSplattingSettingsWindow()
{
  // The four callbacks read myWindow through the captured this when they are called, not now, so
  // they find the window that Create makes later. The captured pointer stays good because the
  // class cannot be copied.
  myAskTemplateName = [this](std::string& aName) {
    return UI_TextBox(myWindow, L::EXPORT_TITLE, "Template name:", aName);
  };
  myChooseMaskImage = [this]() { return std::string(CDlgTextureBrowserWindow::ChooseImage(myWindow, "").GetString()); };
  myChooseExportFile = [this](const char* aFolder) {
    return UI_FileBox(myWindow, false, "Export mask", aFolder, "", CSplattingMaskPage::EXPORT_FILTER);
  };
  myChooseSurfaceImage = [this](const char* aStart) {
    return std::string(CDlgTextureBrowserWindow::ChooseImage(myWindow, aStart).GetString());
  };
}

CDlgSplattingSettingsWindow::~CDlgSplattingSettingsWindow()
{
  // The snap window was made over myWindow, so it goes first. The placement is persisted next,
  // while the window still exists, and the window is destroyed last.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

// The steps depend on each other: the window, then the layers controls, then the dialog's own
// set-up, then the two pages that read their page objects from the dialog, and finally the first
// refresh. When a later step fails, myWindow stays set and the destructor destroys it.
bool CDlgSplattingSettingsWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, CDlgSplattingSettings::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT,
                                 UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  const int locTop = MARGIN + BUTTON_HEIGHT + MARGIN;
  // The layers page uses only the left 360 units of the window. The buttons start at 360 - 80 - 7
  // = 273 and the list is 273 - 14 = 259 wide, so it runs from 7 to 266 and leaves one margin
  // before the buttons.
  const int locButtonsX = 360 - BUTTON_WIDTH - MARGIN;
  const int locListWidth = locButtonsX - 2 * MARGIN;
  const int locStep = BUTTON_HEIGHT + MARGIN;
  // The three page buttons must stay the first entries, because the loop below tells them from the
  // layers page's controls by index alone. The multiples of locStep skip 2 and 6 to leave a gap
  // between the groups of buttons.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_BUTTON, IDC_PAGE_LAYERS, MARGIN, MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT, "Layers"},
    {UI_CONTROL_BUTTON, IDC_PAGE_MASK, MARGIN + BUTTON_WIDTH + MARGIN, MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT, "Mask"},
    {UI_CONTROL_BUTTON, IDC_PAGE_SURFACE, MARGIN + 2 * (BUTTON_WIDTH + MARGIN), MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT,
     "Surface"},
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
  // Starts at 3 to pass over the page buttons. If they were in myLayersIds, ShowPages would hide
  // them with the layers page and there would be no way back to it.
  for (size_t i = 3; i < std::size(locControls); ++i)
    myLayersIds.push_back(locControls[i].myId);
  // Both Add methods fetch their page from myDialog and fail when it is null, so OnInitDialog has
  // to come first. The || stops at the first failure.
  if (!myDialog.OnInitDialog() || !AddMaskPage(locTop) || !AddSurfacePage(locTop))
    return false;
  // Runs after the Add methods, so the pages already know their preview and thumbnail sizes by
  // then.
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
    // The data is loaded and mirrored before the window becomes visible, so it does not open with
    // the contents it had when it was hidden. Hiding skips both steps.
    myDialog.LoadData();
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgSplattingSettingsWindow::SetSnapParent(SnapperParent* aParent)
{
  // A null parent, or a window not made yet, drops an earlier snap window, so passing null
  // switches snapping off. Called before Create it leaves nothing behind and has to be called
  // again afterwards.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgSplattingSettingsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

// Lays the page out from aTop downwards and records each control in myMaskIds, which ShowPages,
// ShowMaskPage and OnControl all rely on. A control added without locAdd would stay visible on the
// other pages and its notes would not reach OnMaskControl.
bool CDlgSplattingSettingsWindow::AddMaskPage(int aTop)
{
  M* locPage = myDialog.GetMaskPage();
  if (!locPage)
    return false;
  locPage->SetPreviewArea(MASK_PREVIEW_SIZE, MASK_PREVIEW_SIZE);
  int locText = ID_MASK_TEXTS;
  // The id is recorded before the control is made. The calls are chained with &&, so after one
  // failure no further control is made and the result is false.
  auto locAdd = [&](int aKind, int anId, int anX, int aY, int aWidth, int aHeight, const char* aText) {
    myMaskIds.push_back(anId);
    return UI_AddControl(myWindow, aKind, anId, anX, aY, aWidth, aHeight, aText);
  };
  const int x2 = MARGIN + MASK_PREVIEW_SIZE + MARGIN;
  bool locOk = locAdd(UI_CONTROL_STATIC, locText++, MARGIN, aTop + 4, 50, 20, "Layer:") &&
               locAdd(UI_CONTROL_EDIT_COMBO, M::IDC_LAYER, 60, aTop, 220, 26, "") &&
               locAdd(UI_CONTROL_PICTURE, M::IDC_PREVIEW, MARGIN, aTop + 34, MASK_PREVIEW_SIZE, MASK_PREVIEW_SIZE, "") &&
               locAdd(UI_CONTROL_BUTTON, M::IDC_IMPORT, x2, aTop + 34, 100, BUTTON_HEIGHT, "Import...") &&
               locAdd(UI_CONTROL_BUTTON, M::IDC_DELETE_IMPORT, x2, aTop + 66, 100, BUTTON_HEIGHT, "Del. Import") &&
               locAdd(UI_CONTROL_BUTTON, M::IDC_EDIT, x2, aTop + 98, 100, BUTTON_HEIGHT, "Edit") &&
               locAdd(UI_CONTROL_BUTTON, M::IDC_EXPORT, x2, aTop + 130, 100, BUTTON_HEIGHT, "Export") &&
               locAdd(UI_CONTROL_CHECK, M::IDC_PLAY_FIELD, x2 + 110, aTop + 34, 150, 22, "Play field") &&
               locAdd(UI_CONTROL_CHECK, M::IDC_SURROUND, x2 + 110, aTop + 60, 150, 22, "Surround");
  // Opacity on its own row, then one row per rule with its trackbars.
  int y = aTop + 34 + MASK_PREVIEW_SIZE + MARGIN;
  // Places a caption, a slider and, when myLabel is not negative, a text to the right for the
  // value. The caption sits 14 above aY, which is why the callers pass y + 14: it then lines up
  // with the top of the row.
  auto locAddTrackbar = [&](const M::Trackbar& t, int anX, int aY) {
    bool locDone = locAdd(UI_CONTROL_STATIC, locText++, anX, aY - 14, SLIDER_WIDTH, 14,
                          locName(locTrackbarNames, std::size(locTrackbarNames), t.myId)) &&
                   locAdd(UI_CONTROL_SLIDER, t.myId, anX, aY - 2, SLIDER_WIDTH, 30, "");
    // The range is set as soon as the slider exists, so that the positions ShowMaskPage writes
    // later fall inside it.
    if (locDone)
      UI_SetSliderRange(myWindow, t.myId, 0, t.myMaximum);
    if (locDone && t.myLabel >= 0)
      locDone = locAdd(UI_CONTROL_STATIC, t.myLabel, anX + SLIDER_WIDTH + 2, aY + 3, LABEL_WIDTH, 20, "");
    return locDone;
  };
  const int ROW_HEIGHT = 44;
  // 1957 is the opacity trackbar. It gets this row to itself, with no rule box beside it.
  for (const M::Trackbar& t : M::TRACKBARS)
    if (t.myId == 1957)
      locOk = locOk && locAddTrackbar(t, 140, y + 14);
  y += ROW_HEIGHT;
  for (const M::Rule& r : M::RULES)
  {
    locOk = locOk && locAdd(UI_CONTROL_CHECK, r.myCheck, MARGIN, y + 14, 130, 22,
                            locName(locRuleNames, std::size(locRuleNames), r.myCheck));
    int x = 140;
    // A rule lists its trackbars by id, and the inner loop finds the matching entry for its range
    // and label. An id that is no trackbar adds nothing and takes up no room. Each one found moves
    // x on by 120 + 55 + 7 = 182, so the sliders start at 140, 322 and 504; the value text of the
    // third ends at 504 + 120 + 2 + 55 = 681, still inside the client width of 700.
    for (int locId : r.myControls)
      for (const M::Trackbar& t : M::TRACKBARS)
        if (t.myId == locId)
        {
          locOk = locOk && locAddTrackbar(t, x, y + 14);
          x += SLIDER_WIDTH + LABEL_WIDTH + MARGIN;
        }
    // 1830 is the fractal noise rule, the one rule that needs a second row, for the seed and its
    // button.
    if (r.myCheck == 1830)
    {
      y += ROW_HEIGHT;
      locOk = locOk && locAdd(UI_CONTROL_STATIC, locText++, 140, y + 4, 40, 20, "Seed:") &&
              locAdd(UI_CONTROL_EDIT, M::IDC_SEED, 185, y, 90, 24, "") &&
              locAdd(UI_CONTROL_BUTTON, M::IDC_RANDOMIZE, 285, y, 100, BUTTON_HEIGHT, "Randomize");
    }
    y += ROW_HEIGHT;
  }
  return locOk;
}

// Works like AddMaskPage, except that mySurfaceIds keeps the bare page ids while the controls are
// made at SURFACE_IDS plus that id. Without the offset, ids that this page shares with another
// would name two controls in the same window.
bool CDlgSplattingSettingsWindow::AddSurfacePage(int aTop)
{
  using S = CSplattingSurfacePage;
  if (!myDialog.GetPage(CDlgSplattingSettings::PAGE_SURFACE))
    return false;
  // Captions take page ids from 3300, so the first one stands in the window at 13300.
  // ShowSurfacePage leaves the range 3300 to 3399 out when it sets the enables, and the captions
  // must stay within it.
  int locText = 3300;
  auto locAdd = [&](int aKind, int aPageId, int anX, int aY, int aWidth, int aHeight, const char* aText) {
    mySurfaceIds.push_back(aPageId);
    return UI_AddControl(myWindow, aKind, SURFACE_IDS + aPageId, anX, aY, aWidth, aHeight, aText);
  };
  int y = aTop;
  bool locOk = locAdd(UI_CONTROL_STATIC, locText++, MARGIN, y + 4, 50, 20, "Layer:") &&
               locAdd(UI_CONTROL_EDIT_COMBO, S::IDC_LAYER, 60, y, 220, 26, "");
  y += 34;
  locOk = locOk && locAdd(UI_CONTROL_CHECK, S::IDC_USE_TEXTURE, MARGIN, y, 130, 22, "Texture") &&
          locAdd(UI_CONTROL_CHECK, S::IDC_TILE, 220, y, 60, 22, "Tile") &&
          locAdd(UI_CONTROL_STATIC, locText++, 290, y + 3, 60, 20, "Scale:") &&
          locAdd(UI_CONTROL_EDIT, S::IDC_SCALE_X, 350, y, 60, 24, "") &&
          locAdd(UI_CONTROL_EDIT, S::IDC_SCALE_Y, 415, y, 60, 24, "") &&
          locAdd(UI_CONTROL_COLOUR, S::IDC_TINT, 485, y, 95, 24, "Color Tint");
  y += 32;
  locOk = locOk && locAdd(UI_CONTROL_CHECK, S::IDC_SIDE_PROJECTION, MARGIN, y, 130, 22, "Side projection") &&
          locAdd(UI_CONTROL_SLIDER, S::IDC_SIDE_DIR, 150, y - 2, 200, 30, "") &&
          locAdd(UI_CONTROL_STATIC, S::IDC_SIDE_DIR_TEXT, 355, y + 3, 60, 20, "");
  if (locOk)
    UI_SetSliderRange(myWindow, SURFACE_IDS + S::IDC_SIDE_DIR, 0, 360);
  y += 34;
  // Indexed in step with S::PAIRS, so it must have a text for each pair in the same order. A pair
  // added there without a name here would read past the end of the array.
  static const char* const locPairNames[] = {"Intensity", "Brightness", "Detail intensity", "Specularity",
                                             "Auto-prop intensity"};
  for (size_t i = 0; i < S::PAIRS.size(); ++i)
  {
    const S::Pair& p = S::PAIRS[i];
    locOk = locOk && locAdd(UI_CONTROL_STATIC, locText++, 150, y + 3, 130, 20, locPairNames[i]) &&
            locAdd(UI_CONTROL_EDIT, p.myEdit, 285, y, 60, 24, "") &&
            locAdd(UI_CONTROL_SLIDER, p.mySlider, 350, y - 2, 200, 30, "");
    if (locOk)
      UI_SetSliderRange(myWindow, SURFACE_IDS + p.mySlider, 0, S::SLIDER_STEPS);
    y += 32;
  }
  locOk = locOk && locAdd(UI_CONTROL_CHECK, S::IDC_USE_NORMAL_MAP, MARGIN, y, 130, 22, "Normal map") &&
          locAdd(UI_CONTROL_STATIC, S::IDC_NORMAL_MAP, 150, y + 3, 400, 20, "") &&
          locAdd(UI_CONTROL_BUTTON, S::IDC_NORMAL_MAP_BROWSE, 550, y, 30, 24, "...");
  y += 30;
  locOk = locOk && locAdd(UI_CONTROL_CHECK, S::IDC_USE_DETAIL, MARGIN, y, 130, 22, "Detail texture") &&
          locAdd(UI_CONTROL_COMBO, S::IDC_DETAIL, 150, y, 200, 26, "") &&
          locAdd(UI_CONTROL_CHECK, S::IDC_DETAIL_LOW, 360, y, 60, 22, "Low") &&
          locAdd(UI_CONTROL_CHECK, S::IDC_DETAIL_HIGH, 425, y, 60, 22, "High") &&
          locAdd(UI_CONTROL_BUTTON, S::IDC_DETAIL_SETTINGS, 490, y, 80, 26, "Settings");
  y += 32;
  locOk = locOk && locAdd(UI_CONTROL_CHECK, S::IDC_USE_SPECULARITY, MARGIN, y, 130, 22, "Specularity") &&
          locAdd(UI_CONTROL_CHECK, S::IDC_USE_MATERIAL, 150, y, 90, 22, "Material") &&
          locAdd(UI_CONTROL_EDIT_COMBO, S::IDC_MATERIAL, 245, y, 200, 26, "");
  y += 32;
  locOk = locOk && locAdd(UI_CONTROL_CHECK, S::IDC_USE_AUTOPROPS, MARGIN, y, 130, 22, "Auto props") &&
          locAdd(UI_CONTROL_COMBO, S::IDC_AUTOPROPS, 150, y, 200, 26, "") &&
          locAdd(UI_CONTROL_BUTTON, S::IDC_VEGETATION_AUTOPROPS, 355, y, 30, 26, "...");
  y += 32;
  locOk = locOk && locAdd(UI_CONTROL_CHECK, S::IDC_USE_KOR_GRASS, MARGIN, y, 130, 22, "Kor grass") &&
          locAdd(UI_CONTROL_COMBO, S::IDC_KOR_GRASS, 150, y, 200, 26, "") &&
          locAdd(UI_CONTROL_BUTTON, S::IDC_VEGETATION_KOR_GRASS, 355, y, 30, 26, "...");
  // The thumbnails right of the controls: the texture, then the detail texture.
  locOk = locOk && locAdd(UI_CONTROL_PICTURE, S::IDC_TEXTURE_THUMB, 590, aTop + 34, THUMB_SIZE, THUMB_SIZE, "") &&
          locAdd(UI_CONTROL_PICTURE, S::IDC_DETAIL_THUMB, 590, aTop + 44 + THUMB_SIZE, THUMB_SIZE, THUMB_SIZE, "");
  // The cast needs no further null test, since the method returned at its start when the page was
  // missing.
  if (locOk)
    static_cast<S*>(myDialog.GetPage(CDlgSplattingSettings::PAGE_SURFACE))
      ->SetThumbSizes(THUMB_SIZE, THUMB_SIZE, THUMB_SIZE, THUMB_SIZE);
  return locOk;
}

// Copies the whole state of the page into the controls and changes nothing in the page. Called
// from ShowState with myShowingFlag set, so the notes that filling the boxes may raise are dropped
// by OnControl.
void CDlgSplattingSettingsWindow::ShowSurfacePage()
{
  using S = CSplattingSurfacePage;
  const S* p = static_cast<const S*>(myDialog.GetPage(CDlgSplattingSettings::PAGE_SURFACE));
  if (!p)
    return;
  auto w = [](int aPageId) { return SURFACE_IDS + aPageId; };
  // Chooses the entry by name because these boxes are kept as text in the page. If no name
  // matches, nothing is selected here; if the same name stands twice, the later entry ends up
  // selected.
  auto locFill = [&](int aPageId, const std::vector<KC_String>& someNames, const KC_String& aChosen) {
    UI_ComboClear(myWindow, w(aPageId));
    for (size_t i = 0; i < someNames.size(); ++i)
    {
      UI_ComboAdd(myWindow, w(aPageId), someNames[i]);
      if (someNames[i] == aChosen)
        UI_ComboSelect(myWindow, w(aPageId), int(i));
    }
  };
  // Layer and detail boxes are selected by index, so their entries must be added in the page's
  // order: OnSurfaceControl hands the chosen index straight back to it. A negative entry means
  // that nothing is selected.
  UI_ComboClear(myWindow, w(S::IDC_LAYER));
  for (const KC_String& locName : p->GetLayerNames())
    UI_ComboAdd(myWindow, w(S::IDC_LAYER), locName);
  if (p->GetLayerEntry() >= 0)
    UI_ComboSelect(myWindow, w(S::IDC_LAYER), p->GetLayerEntry());
  UI_ComboClear(myWindow, w(S::IDC_DETAIL));
  for (const auto& e : p->GetDetailEntries())
    UI_ComboAdd(myWindow, w(S::IDC_DETAIL), e.first);
  if (p->GetDetailEntry() >= 0)
    UI_ComboSelect(myWindow, w(S::IDC_DETAIL), p->GetDetailEntry());
  locFill(S::IDC_AUTOPROPS, p->GetAutoPropNames(), p->GetText(S::IDC_AUTOPROPS));
  locFill(S::IDC_KOR_GRASS, p->GetKorGrassNames(), p->GetText(S::IDC_KOR_GRASS));
  for (int locId : {int(S::IDC_USE_TEXTURE), int(S::IDC_TILE), int(S::IDC_SIDE_PROJECTION), int(S::IDC_USE_NORMAL_MAP),
                    int(S::IDC_USE_DETAIL), int(S::IDC_DETAIL_LOW), int(S::IDC_DETAIL_HIGH),
                    int(S::IDC_USE_SPECULARITY), int(S::IDC_USE_MATERIAL), int(S::IDC_USE_AUTOPROPS),
                    int(S::IDC_USE_KOR_GRASS)})
    UI_SetControlChecked(myWindow, w(locId), p->IsChecked(locId));
  std::vector<int> locTexts = {S::IDC_SCALE_X, S::IDC_SCALE_Y, S::IDC_SIDE_DIR_TEXT, S::IDC_NORMAL_MAP, S::IDC_MATERIAL};
  for (const S::Pair& locPair : S::PAIRS)
  {
    locTexts.push_back(locPair.myEdit);
    UI_SetSliderPos(myWindow, w(locPair.mySlider), p->GetPosition(locPair.mySlider));
  }
  UI_SetSliderPos(myWindow, w(S::IDC_SIDE_DIR), p->GetPosition(S::IDC_SIDE_DIR));
  // Text is written only where it differs. ShowState runs after each change note, so while the
  // user types in an edit box this leaves the box alone as long as the page holds the same text.
  for (int locId : locTexts)
    if (UI_GetControlText(myWindow, w(locId)) != p->GetText(locId).GetString())
      UI_SetControlText(myWindow, w(locId), p->GetText(locId));
  UI_SetControlColour(myWindow, w(S::IDC_TINT), p->GetTintColour());
  // Both pairs must have the same type to form one list, so the two preview getters have to return
  // the same kind of pointer.
  for (auto [locId, locImage] : {std::pair{int(S::IDC_TEXTURE_THUMB), p->GetTexturePreview()},
                                 std::pair{int(S::IDC_DETAIL_THUMB), p->GetDetailPreview()}})
  {
    const std::vector<uint32_t> locPixels = ZavedPicturePixels(locImage);
    // Without pixels the picture is cleared, so a thumbnail of the layer shown before does not
    // remain. The image's size is read only in the other branch.
    if (locPixels.empty())
      UI_SetPicture(myWindow, w(locId), nullptr, 0, 0);
    else
      UI_SetPicture(myWindow, w(locId), locPixels.data(), int(locImage->GetWidth()), int(locImage->GetHeight()));
  }
  // The layer box stays usable; the page keeps the other controls' enables.
  for (int locId : mySurfaceIds)
    if ((locId < 3300 || locId >= 3400) && locId != S::IDC_LAYER)
      UI_EnableControl(myWindow, w(locId), p->IsEnabled(locId));
}

// Takes the bare page id, while locId is the id in the window. Use the first for calls to the page
// and the second for reading controls. The redraw is left to OnControl.
void CDlgSplattingSettingsWindow::OnSurfaceControl(int aPageId, int aNote)
{
  using S = CSplattingSurfacePage;
  S* p = static_cast<S*>(myDialog.GetPage(CDlgSplattingSettings::PAGE_SURFACE));
  const int locId = SURFACE_IDS + aPageId;
  if (!p)
    return;
  // The pairs come from a table and are matched here before the switch. The edit reports its text
  // and the slider its raw position; the page works out how the two agree, and the following
  // ShowState shows the result in both.
  for (const S::Pair& locPair : S::PAIRS)
  {
    if (aPageId == locPair.myEdit && aNote == UI_NOTE_CHANGED)
      return p->OnEditChanged(aPageId, UI_GetControlText(myWindow, locId).c_str());
    if (aPageId == locPair.mySlider && aNote == UI_NOTE_SCROLLED)
      return p->OnSliderMoved(aPageId, UI_GetSliderPos(myWindow, locId));
  }
  switch (aPageId)
  {
    case S::IDC_LAYER:
      // Picking an entry changes the current layer by index, while activating the box renames the
      // layer to the typed text. Plain typing matches neither test, so a half-typed name does not
      // reach the page.
      if (aNote == UI_NOTE_SELECTED)
        p->OnLayerSelected(UI_ComboGetSelection(myWindow, locId));
      else if (aNote == UI_NOTE_ACTIVATED)
        p->OnLayerRenamed(UI_GetControlText(myWindow, locId).c_str());
      break;
    case S::IDC_SCALE_X:
    case S::IDC_SCALE_Y:
      if (aNote == UI_NOTE_CHANGED)
        p->OnEditChanged(aPageId, UI_GetControlText(myWindow, locId).c_str());
      break;
    case S::IDC_SIDE_DIR:
      if (aNote == UI_NOTE_SCROLLED)
        p->OnSliderMoved(aPageId, UI_GetSliderPos(myWindow, locId));
      break;
    case S::IDC_DETAIL:
      if (aNote == UI_NOTE_SELECTED)
        p->OnDetailSelected(UI_ComboGetSelection(myWindow, locId));
      break;
    case S::IDC_MATERIAL:
      // Picked entries and typed text are both passed on as text, so a material that is not in the
      // list can be entered too.
      if (aNote == UI_NOTE_SELECTED || aNote == UI_NOTE_ACTIVATED)
        p->OnMaterialSelected(UI_GetControlText(myWindow, locId).c_str());
      break;
    case S::IDC_AUTOPROPS:
      if (aNote == UI_NOTE_SELECTED)
        p->OnAutoPropSelected(UI_GetControlText(myWindow, locId).c_str());
      break;
    case S::IDC_KOR_GRASS:
      if (aNote == UI_NOTE_SELECTED)
        p->OnKorGrassSelected(UI_GetControlText(myWindow, locId).c_str());
      break;
    case S::IDC_NORMAL_MAP_BROWSE:
      // The path is passed on even when the browser was cancelled and it is empty, so the page has
      // to deal with "". The string is a temporary that lives until the call returns; the page
      // must copy what it wants to keep.
      if (aNote == UI_NOTE_CLICKED && myChooseSurfaceImage)
        p->OnNormalMapBrowsed(myChooseSurfaceImage(p->GetBrowseStart(aPageId)).c_str());
      break;
    case S::IDC_DETAIL_SETTINGS:
      if (aNote == UI_NOTE_CLICKED)
        p->OnDetailSettings();
      break;
    case S::IDC_TINT:
      if (aNote == UI_NOTE_CLICKED)
        p->OnTintClicked();
      break;
    case S::IDC_VEGETATION_AUTOPROPS:
    case S::IDC_VEGETATION_KOR_GRASS:
      if (aNote == UI_NOTE_CLICKED)
        p->OnVegetationSettings();
      break;
    default:
      // The check boxes have no case of their own and all end here. A new button on this page
      // therefore needs its own case, or its click would be reported as a box being toggled.
      if (aNote == UI_NOTE_CLICKED)
        p->OnCheck(aPageId, UI_IsControlChecked(myWindow, locId));
      break;
  }
}

// Each control in the three id lists is shown or hidden, whichever page was active before, so the
// method can be called at any time. The page buttons are in none of the lists and stay visible.
void CDlgSplattingSettingsWindow::ShowPages()
{
  const int locPage = myDialog.GetActivePage();
  for (int locId : myLayersIds)
    UI_ShowControl(myWindow, locId, locPage == CDlgSplattingSettings::PAGE_LAYERS);
  for (int locId : myMaskIds)
    UI_ShowControl(myWindow, locId, locPage == CDlgSplattingSettings::PAGE_MASK);
  for (int locId : mySurfaceIds)
    UI_ShowControl(myWindow, SURFACE_IDS + locId, locPage == CDlgSplattingSettings::PAGE_SURFACE);
}

// Copies the mask page's state into its controls. The preview comes last because a missing or
// empty picture ends the method early.
void CDlgSplattingSettingsWindow::ShowMaskPage()
{
  const M* locPage = myDialog.GetMaskPage();
  if (!locPage)
    return;
  UI_ComboClear(myWindow, M::IDC_LAYER);
  for (const KC_String& locName : locPage->GetLayerNames())
    UI_ComboAdd(myWindow, M::IDC_LAYER, locName);
  if (locPage->GetLayerEntry() >= 0)
    UI_ComboSelect(myWindow, M::IDC_LAYER, locPage->GetLayerEntry());
  for (const M::Trackbar& t : M::TRACKBARS)
  {
    UI_SetSliderPos(myWindow, t.myId, locPage->GetPosition(t.myId));
    if (t.myLabel >= 0)
      UI_SetControlText(myWindow, t.myLabel, locPage->GetLabel(t.myLabel));
  }
  for (const M::Rule& r : M::RULES)
    UI_SetControlChecked(myWindow, r.myCheck, locPage->IsChecked(r.myCheck));
  UI_SetControlChecked(myWindow, M::IDC_PLAY_FIELD, locPage->IsChecked(M::IDC_PLAY_FIELD));
  UI_SetControlChecked(myWindow, M::IDC_SURROUND, locPage->IsChecked(M::IDC_SURROUND));
  // Rewritten only when it differs, as with the surface page's texts, because each change to the
  // seed leads back here while the user is still typing.
  if (UI_GetControlText(myWindow, M::IDC_SEED) != locPage->GetSeedText().GetString())
    UI_SetControlText(myWindow, M::IDC_SEED, locPage->GetSeedText());
  // Only the numbered captions are left out. The rest, the layer box included, follows the page's
  // own answer.
  for (int locId : myMaskIds)
    if (locId < ID_MASK_TEXTS || locId >= ID_MASK_TEXTS + 100)
      UI_EnableControl(myWindow, locId, locPage->IsEnabled(locId));
  const KC_Image* locPreview = locPage->GetPreview();
  if (!locPreview || locPreview->GetWidth() == 0 || locPreview->GetHeight() == 0)
  {
    UI_SetPicture(myWindow, M::IDC_PREVIEW, nullptr, 0, 0);
    return;
  }
  const unsigned w = locPreview->GetWidth(), h = locPreview->GetHeight();
  // Depths of 24 and 32 give 3 and 4 bytes per pixel; everything below 24 is shown from its first
  // byte as grey.
  const unsigned locBytes = locPreview->GetBitDepth() >= 24 ? locPreview->GetBitDepth() / 8 : 1;
  // Widened before multiplying, so that the product is not worked out in unsigned and cannot wrap
  // there for a huge picture.
  std::vector<uint32_t> locPixels(size_t(w) * h);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x)
    {
      // A grey value of 0x80 becomes 0x808080, the same value in each colour. For colour, the last
      // three bytes are packed with the first of them highest: bytes 0, 1, 2 at 24 bits, and bytes
      // 1, 2, 3 at 32 bits, where byte 0 is skipped.
      const unsigned char* p = locPreview->GetPixel(x, y);
      // Grey masks show their one value; colour pictures their last three bytes.
      locPixels[size_t(y) * w + x] = locBytes == 1 ? uint32_t(p[0]) * 0x010101u
                                                   : uint32_t(p[locBytes - 3]) << 16 | uint32_t(p[locBytes - 2]) << 8 |
                                                       p[locBytes - 1];
    }
  UI_SetPicture(myWindow, M::IDC_PREVIEW, locPixels.data(), int(w), int(h));
}

// Reads the new value from the control and passes it to the page. Trackbars and rule boxes are
// matched through the page's tables first, so a new entry there needs no case in the switch.
void CDlgSplattingSettingsWindow::OnMaskControl(int aControlId, int aNote)
{
  M* locPage = myDialog.GetMaskPage();
  if (!locPage)
    return;
  for (const M::Trackbar& t : M::TRACKBARS)
    if (t.myId == aControlId && aNote == UI_NOTE_SCROLLED)
    {
      locPage->OnScroll(t.myId, UI_GetSliderPos(myWindow, t.myId));
      return;
    }
  for (const M::Rule& r : M::RULES)
    if (r.myCheck == aControlId && aNote == UI_NOTE_CLICKED)
    {
      locPage->OnRuleToggled(r.myCheck, UI_IsControlChecked(myWindow, r.myCheck));
      return;
    }
  switch (aControlId)
  {
    case M::IDC_LAYER:
      // As on the surface page, a picked entry goes by index and a typed name counts only once it
      // is activated.
      if (aNote == UI_NOTE_SELECTED)
        locPage->OnLayerSelected(UI_ComboGetSelection(myWindow, M::IDC_LAYER));
      else if (aNote == UI_NOTE_ACTIVATED)
        locPage->OnLayerRenamed(UI_GetControlText(myWindow, M::IDC_LAYER).c_str());
      break;
    case M::IDC_PLAY_FIELD: locPage->OnPlayFieldToggled(UI_IsControlChecked(myWindow, M::IDC_PLAY_FIELD)); break;
    case M::IDC_SURROUND: locPage->OnSurroundToggled(UI_IsControlChecked(myWindow, M::IDC_SURROUND)); break;
    case M::IDC_SEED:
      if (aNote == UI_NOTE_CHANGED)
        locPage->OnSeedChanged(UI_GetControlText(myWindow, M::IDC_SEED).c_str());
      break;
    case M::IDC_RANDOMIZE: locPage->OnRandomize(); break;
    case M::IDC_DELETE_IMPORT: locPage->OnDeleteImport(); break;
    case M::IDC_EDIT: locPage->OnEdit(); break;
    case M::IDC_EXPORT:
      // An empty function skips the action. A cancelled box does not: its empty path still reaches
      // OnExport, and the same holds for OnImport below.
      if (myChooseExportFile)
        locPage->OnExport(myChooseExportFile(locPage->GetExportFolder()).c_str());
      break;
    case M::IDC_IMPORT:
      if (myChooseMaskImage)
        locPage->OnImport(myChooseMaskImage().c_str());
      break;
    default: break;
  }
}

void CDlgSplattingSettingsWindow::OnEditorEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  // The mask preview's redraw (event 78) changes nothing else on the pages.
  if (myDialog.OnEditorEvent(anEvent, anArgument) && anEvent != ZE_REFRESH_SPLATTING_MASK_PAGE)
    ShowState();
}

// Refills the controls of all three pages, hidden ones included, so switching pages needs no
// separate loading. It returns before setting myShowingFlag when there is no window or layers
// page; code added between the two flag lines must not return early, or the window would ignore
// its controls from then on.
void CDlgSplattingSettingsWindow::ShowState()
{
  const L* locPage = myDialog.GetLayersPage();
  if (!myWindow || !locPage)
    return;
  myShowingFlag = true;
  ShowPages();
  ShowMaskPage();
  ShowSurfacePage();
  UI_ListClear(myWindow, L::IDC_LIST);
  // Rows are added in the order of GetRows, so a row's number in the list is also its number in
  // the page. Selection, checking and double clicks depend on that.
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

// Routes by id in three steps: surface ids from 10000 up, then the ids recorded for the mask page,
// then the page buttons and layers buttons. Notes that arrive while ShowState is filling the
// controls are ignored, since they would feed the shown values back into the pages.
void CDlgSplattingSettingsWindow::OnControl(int aControlId, int aNote)
{
  L* locPage = myDialog.GetLayersPage();
  if (myShowingFlag || !locPage)
    return;
  if (aControlId >= SURFACE_IDS)
  {
    // Takes the offset off again: the first surface caption, 13300 in the window, becomes 3300.
    OnSurfaceControl(aControlId - SURFACE_IDS, aNote);
    // Typing in the material box or a new layer name keeps the box as it is.
    if (!((aControlId == SURFACE_IDS + CSplattingSurfacePage::IDC_MATERIAL ||
           aControlId == SURFACE_IDS + CSplattingSurfacePage::IDC_LAYER) &&
          aNote == UI_NOTE_CHANGED))
      ShowState();
    return;
  }
  // Has to come before the click test below, because sliders and edit boxes on the mask page
  // report other notes than clicks.
  if (aControlId == M::IDC_LAYER || aControlId == M::IDC_SEED ||
      std::find(myMaskIds.begin(), myMaskIds.end(), aControlId) != myMaskIds.end())
  {
    OnMaskControl(aControlId, aNote);
    // Typing a new layer name in the box keeps the box as it is until Return.
    if (!(aControlId == M::IDC_LAYER && aNote == UI_NOTE_CHANGED))
      ShowState();
    return;
  }
  if (aNote != UI_NOTE_CLICKED)
    return;
  switch (aControlId)
  {
    case IDC_PAGE_LAYERS: myDialog.SetActivePage(CDlgSplattingSettings::PAGE_LAYERS); break;
    case IDC_PAGE_MASK: myDialog.SetActivePage(CDlgSplattingSettings::PAGE_MASK); break;
    case IDC_PAGE_SURFACE: myDialog.SetActivePage(CDlgSplattingSettings::PAGE_SURFACE); break;
    case L::IDC_UP: locPage->OnUp(); break;
    case L::IDC_DOWN: locPage->OnDown(); break;
    case L::IDC_CLONE: locPage->OnClone(); break;
    case L::IDC_DEL: locPage->OnDel(); break;
    case L::IDC_ADD: locPage->OnAdd(); break;
    case L::IDC_IMPORT: locPage->OnImport(); break;
    case L::IDC_EXPORT:
    {
      std::string locName;
      // A false answer means cancelled, and then nothing is exported. Otherwise the name is passed
      // on as entered, so an empty one is left for the page to judge.
      if (myAskTemplateName && myAskTemplateName(locName))
        locPage->OnExport(locName.c_str());
      break;
    }
    // Returns instead of breaking, so an unknown id does not cause a refresh.
    default: return;
  }
  ShowState();
}

// Serves only the layers list. Notes with an item from other controls go on to OnControl without
// the item and column, which is enough because the handlers there read the selection from the
// control. OnControl makes its own test of myShowingFlag.
void CDlgSplattingSettingsWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  L* locPage = myDialog.GetLayersPage();
  if (aControlId != L::IDC_LIST || myShowingFlag || !locPage)
  {
    if (aControlId != L::IDC_LIST)
      OnControl(aControlId, aNote);
    return;
  }
  // The selection is read back from the list and not taken from anItem, so the page is told what
  // the list really shows.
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
  // Only hides, so the dialog keeps its state and the window can be shown again; Show then loads
  // the data afresh.
  UI_ShowWindow(myWindow, false);
}

// Acts when the left button is released. Other mouse events and other pictures, such as the mask
// preview, return without a refresh.
void CDlgSplattingSettingsWindow::OnPictureMouse(int aControlId, int anEvent, int, int, int)
{
  using S = CSplattingSurfacePage;
  S* p = static_cast<S*>(myDialog.GetPage(CDlgSplattingSettings::PAGE_SURFACE));
  if (!p || anEvent != UI_MOUSE_LEFT_UP)
    return;
  // The browser starts at the path the page gives for this thumbnail. A cancelled choice arrives
  // at the page as an empty path.
  if (aControlId == SURFACE_IDS + S::IDC_TEXTURE_THUMB && myChooseSurfaceImage)
    p->OnTextureBrowsed(myChooseSurfaceImage(p->GetBrowseStart(S::IDC_TEXTURE_THUMB)).c_str());
  else if (aControlId == SURFACE_IDS + S::IDC_DETAIL_THUMB)
    p->OnDetailThumbClicked();
  else
    return;
  ShowState();
}
