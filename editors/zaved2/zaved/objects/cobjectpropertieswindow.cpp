/*
 * Mirrors a stack of property pages into the controls of one popup window and carries the user's
 * edits back to the pages. The page objects hold the values, myPopup decides which pages are shown
 * and where, and the Show... methods copy both into the controls. Editor events go to the pages
 * first, then to myPopup, then into the controls. Control notes arrive in OnControl, which passes
 * them along a chain of handlers until one takes them. myShowingFlag is up while controls are
 * filled, so the code's own writes are not taken for user input.
 */
#include "cobjectpropertieswindow.h"

#include "ccommandpointfeedbackwindow.h"
#include "instance.h"
#include "kc_image.h"
#include "ui_dialogs.h"
#include "ui_window.h"
#include "zavedpicturepixels.h"

#include <iterator>
#include <vector>

namespace
{
  using P = CObjectPropertiesPage;
  const int TITLE_HEIGHT = 18;
  const int NAME_HEIGHT = 24;
  // The pages' heights in the popup (the window's own layout): the name
  // page holds its title and the name edit, the others their titles.
  const int ROAD_HEIGHT = 298;
  // 18 + 24 + 8 = 50 pixels: the control starts 2 pixels below the title, at 20, and ends at 44,
  // which leaves 6 below it.
  const int ONE_CONTROL_HEIGHT = TITLE_HEIGHT + NAME_HEIGHT + 8;
  // The lowest button ends at 134 + 26 = 160, plus 8 pixels of margin. A control added below it
  // needs a larger height here, or the next page is stacked over it.
  const int COMMAND_POINT_HEIGHT = 168;
  // The remove button ends at 54 + 26 = 80, plus 8 pixels of margin.
  const int PERIMETER_HEIGHT = 88;
  // Indexed by Page, so the order must follow the enum. The division page gets 4 pixels more than
  // the other one-control pages because its combo is that much taller.
  const int PAGE_HEIGHTS[P::PAGE_COUNT] = {ROAD_HEIGHT,
                                           PERIMETER_HEIGHT,
                                           COMMAND_POINT_HEIGHT,
                                           CObjectPropertiesWindow::PROP_PAGE_HEIGHT,
                                           ONE_CONTROL_HEIGHT,
                                           CObjectPropertiesWindow::WIRE_PAGE_HEIGHT,
                                           30,
                                           ONE_CONTROL_HEIGHT,
                                           ONE_CONTROL_HEIGHT + 4,
                                           CObjectPropertiesWindow::TERRAIN_PAGE_HEIGHT,
                                           CObjectPropertiesWindow::INTERSECTION_PAGE_HEIGHT};

  // The perimeter point page's controls and where they stand in the page.
  using E = CPerimeterPointPropertyPage;
  // The page's remove button shares its number with the command point page's: the window numbers it anew.
  const int ID_PERIMETER_REMOVE = 3849;
  // Positions count from the page's top-left corner, and the page's rectangle is added when the
  // controls are shown. The first control starts at 20 to clear the title.
  const UI_PlacedControl PERIMETER_CONTROLS[] = {
    {UI_CONTROL_STATIC, 3848, 4, 26, 60, 18, "Size:"},
    {UI_CONTROL_COMBO, E::IDC_SIZE, 66, 20, 166, 28, ""},
    {UI_CONTROL_BUTTON, ID_PERIMETER_REMOVE, 4, 54, 228, 26, "Remove this perimeter point"},
  };

  // The command point page's controls and where they stand in the page.
  using C = CCommandPointPage;
  // The label numbers must stay clear of the other labels in the same window: the titles take 3800
  // to 3810, the road labels 3820 to 3825, these 3840 and 3841, and the perimeter label 3848.
  const int ID_COMMAND_POINT_TEXTS = 3840;
  // Apart from the labels, the numbers are the page's own, so ShowCommandPointPage can pass them
  // straight to the page's IsEnabled.
  const UI_PlacedControl COMMAND_POINT_CONTROLS[] = {
    {UI_CONTROL_STATIC, ID_COMMAND_POINT_TEXTS, 4, 24, 90, 18, "Name:"},
    {UI_CONTROL_EDIT, C::IDC_NAME, 96, 20, 136, 24, ""},
    {UI_CONTROL_STATIC, ID_COMMAND_POINT_TEXTS + 1, 4, 52, 90, 18, "Capture order:"},
    {UI_CONTROL_EDIT, C::IDC_CAPTURE_ORDER, 96, 48, 136, 24, ""},
    {UI_CONTROL_BUTTON, C::IDC_FEEDBACK, 4, 78, 228, 26, "Feedback options"},
    {UI_CONTROL_BUTTON, C::IDC_ADD_PERIMETER_POINT, 4, 106, 228, 26, "Add perimeter point"},
    {UI_CONTROL_BUTTON, C::IDC_REMOVE, 4, 134, 228, 26, "Remove this Command point"},
  };

  // The road page's controls and where they stand in the page.
  using R = CRoadPropertyPage;
  const int ID_ROAD_TEXTS = 3820;
  // Also handed to the road page as its preview area in Create, so the pictures it prepares and
  // the controls that show them share one size. Two previews fit side by side: 4 + 112 = 116, and
  // the second starts at 120.
  const int PREVIEW_WIDTH = 112;
  const int PREVIEW_HEIGHT = 48;
  // The lock button has no text here because ShowRoadPage writes it from the page's state each
  // time.
  const UI_PlacedControl ROAD_CONTROLS[] = {
    {UI_CONTROL_STATIC, ID_ROAD_TEXTS, 4, 22, PREVIEW_WIDTH, 18, "Texture:"},
    {UI_CONTROL_PICTURE, R::IDC_TEXTURE_PREVIEW, 4, 42, PREVIEW_WIDTH, PREVIEW_HEIGHT, ""},
    {UI_CONTROL_STATIC, ID_ROAD_TEXTS + 1, 120, 22, PREVIEW_WIDTH, 18, "Variation:"},
    {UI_CONTROL_PICTURE, R::IDC_VARIATION_PREVIEW, 120, 42, PREVIEW_WIDTH, PREVIEW_HEIGHT, ""},
    {UI_CONTROL_STATIC, ID_ROAD_TEXTS + 2, 4, 98, 70, 18, "Brightness"},
    {UI_CONTROL_SLIDER, R::IDC_BRIGHTNESS, 76, 92, 156, 28, ""},
    {UI_CONTROL_STATIC, ID_ROAD_TEXTS + 3, 4, 128, 70, 18, "Opacity"},
    {UI_CONTROL_SLIDER, R::IDC_OPACITY, 76, 122, 156, 28, ""},
    {UI_CONTROL_STATIC, ID_ROAD_TEXTS + 4, 4, 158, 70, 18, "Height"},
    {UI_CONTROL_EDIT, R::IDC_HEIGHT, 76, 154, 156, 24, ""},
    {UI_CONTROL_STATIC, ID_ROAD_TEXTS + 5, 4, 188, 70, 18, "Road Preset"},
    {UI_CONTROL_COMBO, R::IDC_PRESET, 76, 184, 156, 28, ""},
    {UI_CONTROL_CHECK, R::IDC_PREVIEW_DEFORMATION, 4, 216, 228, 22, "Preview ground deformation"},
    {UI_CONTROL_BUTTON, R::IDC_LOCK, 4, 240, 228, 26, ""},
    {UI_CONTROL_BUTTON, R::IDC_ADVANCED, 4, 268, 228, 26, "Advanced"},
  };

  // A 32-bit picture as the picture control takes it (0xRRGGBB).
  void locShowPicture(UI_Window aWindow, int aControlId, const KC_Image* anImage)
  {
    // A missing image or one of another bit depth clears the control, so the picture of an earlier
    // selection does not linger.
    if (!anImage || anImage->GetBitDepth() != 32)
    {
      UI_SetPicture(aWindow, aControlId, nullptr, 0, 0);
      return;
    }
    const std::vector<uint32_t> locPixels = ZavedPicturePixels(anImage);
    UI_SetPicture(aWindow, aControlId, locPixels.data(), int(anImage->GetWidth()), int(anImage->GetHeight()));
  }
}

const char* const CObjectPropertiesWindow::CAPTION = "Object Properties";
// Indexed by Page like PAGE_HEIGHTS. A title's control number is ID_PAGE_TITLES plus the same
// index.
const char* const CObjectPropertiesWindow::PAGE_TITLES[P::PAGE_COUNT] = {
  "Road",           "Perimeter point", "Command point", "Prop options",      "Area settings",    "Wire settings",
  "Agent settings", "Instance name",   "Division",      "Terrain extension", "Road intersection"};

// Gives the popup its page sizes before any window exists, so it can stack pages from the first
// selection on. The sizes come from the tables above, not from measured controls.
CObjectPropertiesWindow::CObjectPropertiesWindow()
{
  for (int p = 0; p < P::PAGE_COUNT; ++p)
    myPopup.SetPageSize(P::Page(p), PAGE_WIDTH, PAGE_HEIGHTS[p]);
}

CObjectPropertiesWindow::~CObjectPropertiesWindow()
{
  // The callback captures this and ends in ShowRoadPage, which reads myShownPresets. That member
  // is declared after the road page and so is destroyed before it; clearing the callback first
  // keeps a late state change from reaching a half-destroyed window.
  myRoadPage.myOnStateChanged = nullptr;
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

// Stops at the first control that cannot be made and returns false. The window made so far stays
// in myWindow, and the destructor destroys it.
bool CObjectPropertiesWindow::Create(UI_Window aParent)
{
  myParent = aParent;
  // The height of 60 is provisional: ShowState sets the client size from the stacked pages once
  // one is shown.
  myWindow = UI_CreateToolWindow(aParent, CAPTION, PAGE_WIDTH, 60, UI_TOOL_POPUP, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  myNamePage.myMessageBox = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, 0);
  };
  // The titles are made at the top of the window; ShowState moves each one to its page's rectangle
  // when that page is shown.
  for (int p = 0; p < P::PAGE_COUNT; ++p)
    if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_PAGE_TITLES + p, 4, 0, PAGE_WIDTH - 8, TITLE_HEIGHT,
                       PAGE_TITLES[p]))
      return false;
  if (!UI_AddControl(myWindow, UI_CONTROL_EDIT, CInstanceNameSettingsPage::IDC_NAME, 4, TITLE_HEIGHT, PAGE_WIDTH - 8,
                     NAME_HEIGHT, ""))
    return false;
  if (!UI_AddControls(myWindow, ROAD_CONTROLS, int(std::size(ROAD_CONTROLS))))
    return false;
  if (!UI_AddControls(myWindow, COMMAND_POINT_CONTROLS, int(std::size(COMMAND_POINT_CONTROLS))))
    return false;
  if (!UI_AddControls(myWindow, PERIMETER_CONTROLS, int(std::size(PERIMETER_CONTROLS))))
    return false;
  if (!UI_AddControl(myWindow, UI_CONTROL_EDIT, CAreaSettingsPage::IDC_SIZE, 4, TITLE_HEIGHT, PAGE_WIDTH - 8,
                     NAME_HEIGHT, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_COMBO, CInstanceDivisionPage::IDC_DIVISION, 4, TITLE_HEIGHT, PAGE_WIDTH - 8,
                     NAME_HEIGHT + 4, ""))
    return false;
  // The division page and the combo exchange plain indexes, so the entries must go in unsorted, in
  // the order of the table.
  for (const CInstanceDivisionPage::Entry& e : CInstanceDivisionPage::ENTRIES)
    UI_ComboAdd(myWindow, CInstanceDivisionPage::IDC_DIVISION, e.myText);
  // Slider positions pass to and from the road page unscaled, so this range has to match the one
  // the page works in.
  UI_SetSliderRange(myWindow, R::IDC_BRIGHTNESS, 0, 100);
  UI_SetSliderRange(myWindow, R::IDC_OPACITY, 0, 100);
  myRoadPage.myAskYesNo = [this](const char* aText, const char* aCaption) {
    return UI_MessageBox(myWindow, aText, aCaption, UI_BOX_YES_NO | UI_BOX_QUESTION) == UI_ANSWER_YES;
  };
  // Set once the road controls exist and before InitPropertyPage, so a change reported during that
  // call already has controls to fill.
  myRoadPage.myOnStateChanged = [this] { ShowRoadPage(); };
  myRoadPage.SetPreviewArea(PREVIEW_WIDTH, PREVIEW_HEIGHT);
  myRoadPage.InitPropertyPage();
  // Must come before ShowState, which also fills the controls of these further pages.
  if (!CreateMorePages())
    return false;
  ShowState();
  return true;
}

// Takes the first corner that keeps the popup inside the frame. With a 240 x 168 popup, an 800 x
// 600 frame at (0, 0) and the cursor at (700, 300), the first try gives x = 695, and 695 + 240 =
// 935 is past 800. The second gives x = 700 + 5 - 240 = 465 and y = 295, which fits.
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
  // The results are written before the test, so when no corner fits the caller gets the fourth
  // try, with the bottom-right corner at the cursor.
  for (const auto& t : locTries)
  {
    anX = t[0];
    aY = t[1];
    // Edges may touch: a popup flush with the frame still counts as inside.
    if (anX >= aFrameX && aY >= aFrameY && anX + aWidth <= aFrameX + aFrameWidth &&
        aY + aHeight <= aFrameY + aFrameHeight)
      return;
  }
}

// One side is enough. For a popup at x = 200 with a width of 240, the cursor is far at x = 99 or
// less and at 540 or more; from 100 to 539 the horizontal test keeps the popup.
bool CObjectPropertiesWindow::CursorFarEnough(int aCursorX, int aCursorY, int anX, int aY, int aWidth, int aHeight)
{
  const int d = HIDE_DISTANCE;
  return aCursorX < anX - d || aCursorY < aY - d || aCursorX >= anX + aWidth + d || aCursorY >= aY + aHeight + d;
}

// A hide request can be refused while the cursor is near, and a show request leaves the window
// hidden when no page fits the selection. Callers cannot assume that the window ends in the state
// they asked for.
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
  // Filling comes before placing because it may resize the window, and the corner depends on the
  // new size. That is why the rectangle is read again below.
  ShowState();
  // Without a parent the frame is a square of 1048576 pixels from the origin, so in practice only
  // the left and top edges limit the choice.
  int locFrameX = 0, locFrameY = 0, locFrameWidth = 1 << 20, locFrameHeight = 1 << 20;
  if (myParent)
    UI_GetWindowRect(myParent, &locFrameX, &locFrameY, &locFrameWidth, &locFrameHeight);
  UI_GetWindowRect(myWindow, &x, &y, &w, &h);
  PlaceAtCursor(locCursorX, locCursorY, w, h, locFrameX, locFrameY, locFrameWidth, locFrameHeight, x, y);
  // The popup object and the window get the same position, so GetX and GetY agree with the screen.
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

// Copies the whole state of the pages and the stack into the controls. Controls of pages that are
// not shown are hidden, not destroyed, so calling it again after each change is enough to switch
// pages.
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
    // Two conditions must agree: the name page itself is enabled, and the popup does not hold the
    // name read-only for this kind of instance.
    UI_EnableControl(myWindow, CInstanceNameSettingsPage::IDC_NAME,
                     myNamePage.IsEnabled() && !myPopup.IsNameReadOnly());
  }
  ShowPageControl(P::PAGE_AREA_SETTINGS, CAreaSettingsPage::IDC_SIZE, myAreaPage.IsEnabled());
  // Written only when the text differs, so a refresh does not replace what the user is typing with
  // the same text.
  if (myPopup.IsPageShown(P::PAGE_AREA_SETTINGS) &&
      UI_GetControlText(myWindow, CAreaSettingsPage::IDC_SIZE) != myAreaPage.GetText().GetString())
    UI_SetControlText(myWindow, CAreaSettingsPage::IDC_SIZE, myAreaPage.GetText());
  ShowPageControl(P::PAGE_INSTANCE_DIVISION, CInstanceDivisionPage::IDC_DIVISION, myDivisionPage.IsEnabled());
  if (UI_ComboGetSelection(myWindow, CInstanceDivisionPage::IDC_DIVISION) != myDivisionPage.GetSelection())
    UI_ComboSelect(myWindow, CInstanceDivisionPage::IDC_DIVISION, myDivisionPage.GetSelection());
  // Lowered before the calls below because ShowRoadPage and ShowCommandPointPage raise the flag
  // themselves and restore the value they found.
  myShowingFlag = false;
  ShowRoadPage();
  ShowCommandPointPage();
  ShowMorePages();
  // With no page shown the old size is kept; Show and OnEditorEvent hide the window in that case.
  if (myPopup.AnyPageShown())
    UI_SetClientSize(myWindow, myPopup.GetClientWidth(), myPopup.GetClientHeight());
}

// Serves the pages with a single control under the title. A hidden control returns early, so its
// position and enabled state are brought up to date only when its page is shown again.
void CObjectPropertiesWindow::ShowPageControl(int aPage, int aControlId, bool anEnableFlag)
{
  const bool locShown = myPopup.IsPageShown(P::Page(aPage));
  UI_ShowControl(myWindow, aControlId, locShown);
  if (!locShown)
    return;
  const P::Rect& r = myPopup.GetPageRect(P::Page(aPage));
  UI_SetControlRect(myWindow, aControlId, r.myLeft + 4, r.myTop + TITLE_HEIGHT + 2, PAGE_WIDTH - 8,
                    aControlId == CInstanceDivisionPage::IDC_DIVISION ? NAME_HEIGHT + 4 : NAME_HEIGHT);
  UI_EnableControl(myWindow, aControlId, anEnableFlag);
}

// Also runs on its own, from the road page's state callback and after each road control note, so
// it checks the window and restores myShowingFlag instead of simply lowering it. The values are
// filled in even while the page is hidden.
void CObjectPropertiesWindow::ShowRoadPage()
{
  if (!myWindow)
    return;
  const bool locWasShowing = myShowingFlag;
  myShowingFlag = true;
  const bool locShown = myPopup.IsPageShown(P::PAGE_ROAD);
  const P::Rect& r = myPopup.GetPageRect(P::PAGE_ROAD);
  for (const UI_PlacedControl& c : ROAD_CONTROLS)
  {
    UI_ShowControl(myWindow, c.myId, locShown);
    if (locShown)
      UI_SetControlRect(myWindow, c.myId, r.myLeft + c.myX, r.myTop + c.myY, c.myWidth, c.myHeight);
  }
  for (int locId : {int(R::IDC_TEXTURE_PREVIEW), int(R::IDC_VARIATION_PREVIEW)})
    locShowPicture(myWindow, locId, myRoadPage.GetPreview(locId));
  // OnRoadControl comes back here after each scroll note. Setting a slider only when it differs
  // keeps the refresh from disturbing a thumb being dragged.
  for (int locId : {int(R::IDC_BRIGHTNESS), int(R::IDC_OPACITY)})
    if (UI_GetSliderPos(myWindow, locId) != myRoadPage.GetPosition(locId))
      UI_SetSliderPos(myWindow, locId, myRoadPage.GetPosition(locId));
  if (UI_GetControlText(myWindow, R::IDC_HEIGHT) != myRoadPage.GetHeightText().GetString())
    UI_SetControlText(myWindow, R::IDC_HEIGHT, myRoadPage.GetHeightText());
  // myShownPresets is a copy of what the combo holds, so the list is rebuilt only when the road
  // page's presets change. The copy and the combo must be updated together, or later changes would
  // go unnoticed.
  if (myShownPresets != myRoadPage.GetPresets())
  {
    UI_ComboClear(myWindow, R::IDC_PRESET);
    for (const KC_String& n : myRoadPage.GetPresets())
      UI_ComboAdd(myWindow, R::IDC_PRESET, n);
    myShownPresets = myRoadPage.GetPresets();
  }
  // Comes after the rebuild because the index refers to the new list.
  if (UI_ComboGetSelection(myWindow, R::IDC_PRESET) != myRoadPage.GetPresetSelection())
    UI_ComboSelect(myWindow, R::IDC_PRESET, myRoadPage.GetPresetSelection());
  UI_SetControlChecked(myWindow, R::IDC_PREVIEW_DEFORMATION, myRoadPage.GetPreviewCheck());
  UI_SetControlText(myWindow, R::IDC_LOCK, myRoadPage.GetLockText());
  for (int locId : {int(R::IDC_BRIGHTNESS), int(R::IDC_OPACITY), int(R::IDC_HEIGHT), int(R::IDC_PRESET),
                    int(R::IDC_PREVIEW_DEFORMATION), int(R::IDC_LOCK), int(R::IDC_ADVANCED)})
    UI_EnableControl(myWindow, locId, myRoadPage.IsEnabled(locId));
  myShowingFlag = locWasShowing;
}

// Fills the command point page and the perimeter point page together; each is shown or hidden by
// its own place in the stack.
void CObjectPropertiesWindow::ShowCommandPointPage()
{
  if (!myWindow)
    return;
  const bool locWasShowing = myShowingFlag;
  myShowingFlag = true;
  const bool locShown = myPopup.IsPageShown(P::PAGE_COMMAND_POINT);
  const P::Rect& r = myPopup.GetPageRect(P::PAGE_COMMAND_POINT);
  for (const UI_PlacedControl& c : COMMAND_POINT_CONTROLS)
  {
    UI_ShowControl(myWindow, c.myId, locShown);
    if (locShown)
      UI_SetControlRect(myWindow, c.myId, r.myLeft + c.myX, r.myTop + c.myY, c.myWidth, c.myHeight);
    // Labels are skipped because their numbers belong to this window and mean nothing to the page.
    if (c.myKind != UI_CONTROL_STATIC)
      UI_EnableControl(myWindow, c.myId, myCommandPointPage.IsEnabled(c.myId));
  }
  const bool locPerimeter = myPopup.IsPageShown(P::PAGE_PERIMETER);
  const P::Rect& e = myPopup.GetPageRect(P::PAGE_PERIMETER);
  for (const UI_PlacedControl& c : PERIMETER_CONTROLS)
  {
    UI_ShowControl(myWindow, c.myId, locPerimeter);
    if (locPerimeter)
      UI_SetControlRect(myWindow, c.myId, e.myLeft + c.myX, e.myTop + c.myY, c.myWidth, c.myHeight);
    // One enabled state covers both the size combo and the remove button.
    if (c.myKind != UI_CONTROL_STATIC)
      UI_EnableControl(myWindow, c.myId, myPerimeterPage.IsEnabled());
  }
  // The same scheme as the road presets: rebuild the list only on a change, then restore the
  // selection.
  if (myShownSizes != myPerimeterPage.GetSizes())
  {
    UI_ComboClear(myWindow, E::IDC_SIZE);
    for (const KC_String& n : myPerimeterPage.GetSizes())
      UI_ComboAdd(myWindow, E::IDC_SIZE, n);
    myShownSizes = myPerimeterPage.GetSizes();
  }
  if (UI_ComboGetSelection(myWindow, E::IDC_SIZE) != myPerimeterPage.GetSelection())
    UI_ComboSelect(myWindow, E::IDC_SIZE, myPerimeterPage.GetSelection());
  if (UI_GetControlText(myWindow, C::IDC_NAME) != myCommandPointPage.GetName().GetString())
    UI_SetControlText(myWindow, C::IDC_NAME, myCommandPointPage.GetName());
  if (UI_GetControlText(myWindow, C::IDC_CAPTURE_ORDER) != myCommandPointPage.GetCaptureOrder().GetString())
    UI_SetControlText(myWindow, C::IDC_CAPTURE_ORDER, myCommandPointPage.GetCaptureOrder());
  myShowingFlag = locWasShowing;
}

// Handles the perimeter point controls too. Returns true when the note was taken, which ends the
// chain in OnControl.
bool CObjectPropertiesWindow::OnCommandPointControl(int aControlId, int aNote)
{
  if (aControlId == C::IDC_NAME && aNote == UI_NOTE_CHANGED)
    myCommandPointPage.OnNameChanged(UI_GetControlText(myWindow, aControlId).c_str());
  else if (aControlId == C::IDC_CAPTURE_ORDER && aNote == UI_NOTE_CHANGED)
  {
    // Digits only, as the edit takes them.
    std::string locText = UI_GetControlText(myWindow, aControlId);
    // Keeps the digits in order: "1a2" becomes "12", and a text without digits becomes empty. The
    // page receives the filtered text in either case.
    std::string locDigits;
    for (char c : locText)
      if (c >= '0' && c <= '9')
        locDigits += c;
    if (locDigits != locText)
    {
      // The flag makes OnControl drop a change note caused by this rewrite; otherwise the handler
      // would be entered again from inside itself.
      myShowingFlag = true;
      UI_SetControlText(myWindow, aControlId, locDigits.c_str());
      myShowingFlag = false;
    }
    myCommandPointPage.OnCaptureOrderChanged(locDigits.c_str());
  }
  else if (aControlId == E::IDC_SIZE && aNote == UI_NOTE_SELECTED)
    myPerimeterPage.OnSizeChosen(UI_ComboGetSelection(myWindow, aControlId));
  else if (aControlId == ID_PERIMETER_REMOVE && aNote == UI_NOTE_CLICKED)
    myPerimeterPage.OnRemove();
  else if (aControlId == C::IDC_FEEDBACK && aNote == UI_NOTE_CLICKED)
  {
    // Without a command point the click does nothing, but the note still counts as taken.
    if (Instance* locPoint = myCommandPointPage.GetCommandPoint())
    {
      CCommandPointFeedbackWindow locDialog(locPoint->GetVelmInstance(), myWindow);
      locDialog.DoModal();
    }
  }
  else if (aControlId == C::IDC_ADD_PERIMETER_POINT && aNote == UI_NOTE_CLICKED)
    myCommandPointPage.OnAddPerimeterPoint();
  else if (aControlId == C::IDC_REMOVE && aNote == UI_NOTE_CLICKED)
    myCommandPointPage.OnRemove();
  else
    return false;
  return true;
}

// OnControl calls this first, so notes of other pages pass through it as well and leave with
// false, before the refresh at the end.
bool CObjectPropertiesWindow::OnRoadControl(int aControlId, int aNote)
{
  // Both positions are read whichever slider moved, because the page takes the pair in one call.
  const int b = UI_GetSliderPos(myWindow, R::IDC_BRIGHTNESS), o = UI_GetSliderPos(myWindow, R::IDC_OPACITY);
  if ((aControlId == R::IDC_BRIGHTNESS || aControlId == R::IDC_OPACITY) && aNote == UI_NOTE_SCROLLED)
    myRoadPage.OnTrackbar(0, b, o);
  else if ((aControlId == R::IDC_BRIGHTNESS || aControlId == R::IDC_OPACITY) && aNote == UI_NOTE_SCROLL_ENDED)
    // Only the thumb let go writes the positions into the waypoint.
    myRoadPage.OnTrackbar(R::THUMB_POSITION, b, o);
  else if (aControlId == R::IDC_HEIGHT && aNote == UI_NOTE_CHANGED)
    myRoadPage.OnHeightChanged(UI_GetControlText(myWindow, aControlId).c_str());
  else if (aControlId == R::IDC_PRESET && aNote == UI_NOTE_SELECTED)
    myRoadPage.OnPresetChosen(UI_ComboGetSelection(myWindow, aControlId));
  else if (aControlId == R::IDC_PREVIEW_DEFORMATION && aNote == UI_NOTE_CLICKED)
    myRoadPage.OnPreviewDeformation(UI_IsControlChecked(myWindow, aControlId));
  else if (aControlId == R::IDC_LOCK && aNote == UI_NOTE_CLICKED)
    myRoadPage.OnLock();
  else if (aControlId == R::IDC_ADVANCED && aNote == UI_NOTE_CLICKED)
    myRoadPage.OnAdvanced();
  else
    return false;
  // Reads the page back after each note it took, so the previews, the lock text and the enabled
  // states follow the edit at once.
  ShowRoadPage();
  return true;
}

// Works in two passes: the first feeds the pages that have events of their own, the second feeds
// the rest, restacks the popup and refills the controls. The pages must come first because
// ShowState reads their values. The road page gets no event here; it reports its changes through
// myOnStateChanged.
void CObjectPropertiesWindow::OnEditorEvent(int anEvent, intptr_t anArgument)
{
  if (!myWindow)
    return;
  switch (anEvent)
  {
    case 16: myIntersectionPage.Receive(ZavedEventType(anEvent), anArgument); break;
    // The prop page takes both events. 32 then goes on to six more pages in the second switch,
    // while 33 goes straight to the popup.
    case 32:
    case 33: myPropPage.Receive(ZavedEventType(anEvent), anArgument); break;
    case 63: myWirePage.Receive(ZavedEventType(anEvent), anArgument); break;
    case 103: myTerrainPage.Receive(ZavedEventType(anEvent), anArgument); break;
    default: break;
  }
  switch (anEvent)
  {
    // Falls through after the pages have taken the new selection, so the popup restacks for it in
    // the same call.
    case 32:
      myNamePage.Receive(ZavedEventType(anEvent), anArgument);
      myAreaPage.Receive(ZavedEventType(anEvent), anArgument);
      myAgentPage.Receive(ZavedEventType(anEvent), anArgument);
      myDivisionPage.Receive(ZavedEventType(anEvent), anArgument);
      myCommandPointPage.Receive(ZavedEventType(anEvent), anArgument);
      myPerimeterPage.Receive(ZavedEventType(anEvent), anArgument);
      [[fallthrough]];
    case 12:
    case 16:
    case 33:
    case 63:
    case 66:
    case 103:
      myPopup.Receive(ZavedEventType(anEvent), anArgument);
      // A shown popup keeps its place as it restacks; with no page it hides.
      ShowState();
      // This only hides: a window that is not on screen stays hidden when pages appear, until Show
      // is called.
      if (!myPopup.AnyPageShown())
        UI_ShowWindow(myWindow, false);
      break;
    case 92:
      // The map's game mode: the capture order is editable in Assault maps only.
      myCommandPointPage.Receive(ZavedEventType(anEvent), anArgument);
      // The popup is not told of this event, so the stack stays as it is and one page's refresh is
      // enough.
      ShowCommandPointPage();
      break;
    default: break;
  }
}

// The flag is tested first, so no handler runs while the code itself writes to the controls. After
// that the order is road, command point and perimeter, the further pages, and last the area,
// division and name controls handled here.
void CObjectPropertiesWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag || OnRoadControl(aControlId, aNote) || OnCommandPointControl(aControlId, aNote) ||
      OnMorePagesControl(aControlId, aNote))
    return;
  if (aControlId == CAreaSettingsPage::IDC_SIZE && aNote == UI_NOTE_CHANGED)
  {
    myAreaPage.OnSizeChanged(UI_GetControlText(myWindow, aControlId).c_str());
    return;
  }
  if (aControlId == CInstanceDivisionPage::IDC_DIVISION && aNote == UI_NOTE_SELECTED)
  {
    myDivisionPage.OnDivisionChosen(UI_ComboGetSelection(myWindow, aControlId));
    // A full refresh, so the controls show what the pages hold after the choice.
    ShowState();
    return;
  }
  if (aControlId != CInstanceNameSettingsPage::IDC_NAME || aNote != UI_NOTE_CHANGED)
    return;
  // The page decides whether the name stands. Its text is then compared with the edit: if they are
  // equal the edit is left alone, otherwise the page's text replaces what was typed.
  myNamePage.OnNameChanged(UI_GetControlText(myWindow, aControlId).c_str());
  // A refused name is set back.
  if (UI_GetControlText(myWindow, aControlId) != myNamePage.GetText().GetString())
  {
    // Raised so that putting the old text back is not taken as another rename.
    myShowingFlag = true;
    UI_SetControlText(myWindow, aControlId, myNamePage.GetText().GetString());
    myShowingFlag = false;
  }
}
