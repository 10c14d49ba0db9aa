// The properties popup's prop, wire, terrain extension and road intersection
// pages: their controls in the window, what they show and where the user's
// changes go. Each page's controls carry the page's own numbers moved by the
// page's offset, since the pages share one window.
#include "cobjectpropertieswindow.h"

#include "cdlgtexturebrowserwindow.h"
#include "ui_dialogs.h"

#include <iterator>
#include <string>

namespace
{
  using P = CObjectPropertiesPage;
  using W = CObjectPropertiesWindow;
  using O = CPropOptionsPage;
  using S = CWireSettingsPage;
  using T = CTerrainExtensionPage;
  using I = CRoadIntersectionPage;

  // Short names for the page offsets. A control's number in the window is its page's offset plus
  // the number the page itself knows; ShowMorePages and OnMorePagesControl subtract the offset
  // again before they talk to the page.
  const int PO = W::PROP_OFFSET, WO = W::WIRE_OFFSET, TO = W::TERRAIN_OFFSET, IO = W::INTERSECTION_OFFSET;
  // Labels: the page's offset plus 900 on.
  const int L = 900;

  // Rows give kind, window number, x, y, width, height and text, with x and y counted from the top
  // left corner of the page's rectangle. The hurt label has an empty text because ShowMorePages
  // fills it from the page's state.
  const UI_PlacedControl PROP_CONTROLS[] = {
    {UI_CONTROL_CHECK, PO + O::IDC_CAST_SHADOWS, 4, 20, 228, 22, "Cast Shadows"},
    {UI_CONTROL_STATIC, PO + L, 4, 46, 228, 18, "Hurt state on start-up:"},
    {UI_CONTROL_SLIDER, PO + O::IDC_HURT_STATE, 4, 64, 140, 28, ""},
    {UI_CONTROL_STATIC, PO + O::IDC_HURT_LABEL, 148, 70, 84, 18, ""},
  };

  // The combo starts without entries; ShowMorePages fills it from the page's type names.
  const UI_PlacedControl WIRE_CONTROLS[] = {
    {UI_CONTROL_STATIC, WO + L, 4, 26, 60, 18, "Type:"},
    {UI_CONTROL_COMBO, WO + S::IDC_TYPE, 66, 20, 166, 28, ""},
  };

  // The two masks, alpha and brightness, have the same set of controls: an edit, a browse button
  // and a clear button. OnMorePagesControl passes on the page's own number, which tells the page
  // which mask is meant.
  const UI_PlacedControl TERRAIN_CONTROLS[] = {
    {UI_CONTROL_STATIC, TO + L, 4, 26, 70, 18, "Alpha:"},
    {UI_CONTROL_EDIT, TO + T::IDC_ALPHA, 76, 22, 100, 24, ""},
    {UI_CONTROL_BUTTON, TO + T::IDC_ALPHA_BROWSE, 178, 22, 26, 24, "..."},
    {UI_CONTROL_BUTTON, TO + T::IDC_ALPHA_CLEAR, 206, 22, 26, 24, "X"},
    {UI_CONTROL_STATIC, TO + L + 1, 4, 54, 70, 18, "Brightness:"},
    {UI_CONTROL_EDIT, TO + T::IDC_BRIGHTNESS, 76, 50, 100, 24, ""},
    {UI_CONTROL_BUTTON, TO + T::IDC_BRIGHTNESS_BROWSE, 178, 50, 26, 24, "..."},
    {UI_CONTROL_BUTTON, TO + T::IDC_BRIGHTNESS_CLEAR, 206, 50, 26, 24, "X"},
    {UI_CONTROL_CHECK, TO + T::IDC_ZWRITE, 4, 80, 110, 22, "Z-Write"},
    {UI_CONTROL_CHECK, TO + T::IDC_STATIC, 118, 80, 114, 22, "Static"},
    {UI_CONTROL_CHECK, TO + T::IDC_RENDER_TO_GROUND, 4, 104, 228, 22, "Render to ground"},
  };

  // Labels here run from L to L + 9. ShowMorePages takes L to L + 99 as labels, so new ones must
  // stay below L + 100. The lock button has no text in its row since its caption comes from the
  // page's state.
  const UI_PlacedControl INTERSECTION_CONTROLS[] = {
    {UI_CONTROL_CHECK, IO + I::IDC_RENDER_TO_GROUND, 4, 20, 228, 22, "Render to ground"},
    {UI_CONTROL_CHECK, IO + I::IDC_REMOVE_AUTOPROPS, 4, 44, 228, 22, "Remove autoprops and korgrass"},
    {UI_CONTROL_STATIC, IO + L, 4, 74, 100, 18, "Scale factor"},
    {UI_CONTROL_EDIT, IO + I::IDC_SCALE, 106, 70, 126, 24, ""},
    {UI_CONTROL_STATIC, IO + L + 1, 4, 102, 100, 18, "Inner radius"},
    {UI_CONTROL_EDIT, IO + I::IDC_INNER_RADIUS, 106, 98, 126, 24, ""},
    {UI_CONTROL_STATIC, IO + L + 2, 4, 130, 100, 18, "Outer radius"},
    {UI_CONTROL_EDIT, IO + I::IDC_OUTER_RADIUS, 106, 126, 126, 24, ""},
    {UI_CONTROL_BUTTON, IO + I::IDC_LOCK, 4, 154, 228, 26, ""},
    {UI_CONTROL_STATIC, IO + L + 3, 4, 188, 70, 18, "Texture:"},
    {UI_CONTROL_EDIT, IO + I::IDC_TEXTURE, 76, 184, 128, 24, ""},
    {UI_CONTROL_BUTTON, IO + I::IDC_TEXTURE_BROWSE, 206, 184, 26, 24, "..."},
    {UI_CONTROL_STATIC, IO + L + 4, 4, 216, 70, 18, "Specular"},
    {UI_CONTROL_EDIT, IO + I::IDC_SPECULAR, 76, 212, 128, 24, ""},
    {UI_CONTROL_BUTTON, IO + I::IDC_SPECULAR_BROWSE, 206, 212, 26, 24, "..."},
    {UI_CONTROL_STATIC, IO + L + 5, 4, 244, 70, 18, "Normal:"},
    {UI_CONTROL_EDIT, IO + I::IDC_NORMAL, 76, 240, 128, 24, ""},
    {UI_CONTROL_BUTTON, IO + I::IDC_NORMAL_BROWSE, 206, 240, 26, 24, "..."},
    {UI_CONTROL_STATIC, IO + L + 6, 4, 272, 70, 18, "Variation:"},
    {UI_CONTROL_EDIT, IO + I::IDC_VARIATION, 76, 268, 128, 24, ""},
    {UI_CONTROL_BUTTON, IO + I::IDC_VARIATION_BROWSE, 206, 268, 26, 24, "..."},
    {UI_CONTROL_STATIC, IO + L + 7, 4, 302, 70, 18, "Detail tex."},
    {UI_CONTROL_COMBO, IO + I::IDC_DETAIL_TEXTURE, 76, 296, 156, 28, ""},
    {UI_CONTROL_STATIC, IO + L + 8, 4, 332, 70, 18, "Opacity"},
    {UI_CONTROL_EDIT, IO + I::IDC_OPACITY_MASK, 76, 328, 128, 24, ""},
    {UI_CONTROL_BUTTON, IO + I::IDC_OPACITY_MASK_BROWSE, 206, 328, 26, 24, "..."},
    {UI_CONTROL_STATIC, IO + L + 9, 4, 360, 70, 18, "Brightness"},
    {UI_CONTROL_EDIT, IO + I::IDC_BRIGHTNESS_MASK, 76, 356, 128, 24, ""},
    {UI_CONTROL_BUTTON, IO + I::IDC_BRIGHTNESS_MASK_BROWSE, 206, 356, 26, 24, "..."},
    {UI_CONTROL_BUTTON, IO + I::IDC_SAVE_PRESET, 4, 386, 228, 26, "Save as preset"},
  };

  // Ties a page to its offset and its rows, so that creating and showing can walk over the pages
  // in one loop.
  struct PageControls
  {
    P::Page myPage;
    int myOffset;
    const UI_PlacedControl* myControls;
    int myCount;
  };
  // The counts come from std::size, so a row added to a table above is created and shown without a
  // change here. A page added here also needs a case in StateOf, whose result ShowMorePages uses
  // without a null test.
  const PageControls PAGES[] = {
    {P::PAGE_PROP_OPTIONS, PO, PROP_CONTROLS, int(std::size(PROP_CONTROLS))},
    {P::PAGE_WIRE_SETTINGS, WO, WIRE_CONTROLS, int(std::size(WIRE_CONTROLS))},
    {P::PAGE_TERRAIN_EXTENSION, TO, TERRAIN_CONTROLS, int(std::size(TERRAIN_CONTROLS))},
    {P::PAGE_ROAD_INTERSECTION, IO, INTERSECTION_CONTROLS, int(std::size(INTERSECTION_CONTROLS))},
  };
}

// Gives the base view of the page's state, which stays owned by the window, or null for a page
// that is not one of these four.
ObjectPageState* CObjectPropertiesWindow::StateOf(int aPage)
{
  switch (aPage)
  {
  case P::PAGE_PROP_OPTIONS: return &myPropPage;
  case P::PAGE_WIRE_SETTINGS: return &myWirePage;
  case P::PAGE_TERRAIN_EXTENSION: return &myTerrainPage;
  case P::PAGE_ROAD_INTERSECTION: return &myIntersectionPage;
  default: return nullptr;
  }
}

// Adds the controls of the four pages and then sets the pages' callbacks. If one table cannot be
// added it returns false at once: tables added before it stay in the window and the callbacks are
// not set.
bool CObjectPropertiesWindow::CreateMorePages()
{
  for (const PageControls& p : PAGES)
    if (!UI_AddControls(myWindow, p.myControls, p.myCount))
      return false;
  // The slider must exist before its range is set, so this follows the loop. Both ends belong to
  // the range: a count of 4 would give positions 0 to 3.
  UI_SetSliderRange(myWindow, PO + O::IDC_HURT_STATE, 0, O::HURT_STATE_COUNT - 1);
  // The callbacks capture this and read myWindow when they run, not now, so they must not be
  // called once the window object is gone.
  auto locChoose = [this](const char* aStart) { return CDlgTextureBrowserWindow::ChooseImage(myWindow, aStart); };
  myTerrainPage.myChooseImage = locChoose;
  myIntersectionPage.myChooseImage = locChoose;
  myIntersectionPage.myAskYesNo = [this](const char* aText, const char* aCaption) {
    return UI_MessageBox(myWindow, aText, aCaption, UI_BOX_YES_NO | UI_BOX_QUESTION) == UI_ANSWER_YES;
  };
  myIntersectionPage.myMessageBox = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK);
  };
  // The value is written only when the text box reports success; on false the caller's aValue is
  // untouched. A null start text becomes an empty one, as a std::string cannot be built from null.
  myIntersectionPage.myEditValue = [this](const char* aStart, const char* aCaption, KC_String& aValue) {
    std::string locText(aStart ? aStart : "");
    if (!UI_TextBox(myWindow, aCaption, aCaption, locText))
      return false;
    aValue = locText.c_str();
    return true;
  };
  return true;
}

// Brings the controls in line with the pages' states. It also runs after each user change that was
// handled, so checks, texts and selections are written only where control and state differ; a box
// being typed in is left alone when the page already holds its text.
void CObjectPropertiesWindow::ShowMorePages()
{
  if (!myWindow)
    return;
  // Raised while the controls are written and put back to its former value at the end, not to
  // false, so a call made during another showing does not lower it too early.
  const bool locWasShowing = myShowingFlag;
  myShowingFlag = true;
  for (const PageControls& p : PAGES)
  {
    const bool locShown = myPopup.IsPageShown(p.myPage);
    const P::Rect& r = myPopup.GetPageRect(p.myPage);
    const ObjectPageState* locState = StateOf(p.myPage);
    for (int i = 0; i < p.myCount; ++i)
    {
      const UI_PlacedControl& c = p.myControls[i];
      UI_ShowControl(myWindow, c.myId, locShown);
      // The row's place is added to the page's corner: with the page at 10, 200 the "Cast Shadows"
      // row at 4, 20 lands at 14, 220. Controls of a hidden page are not moved.
      if (locShown)
        UI_SetControlRect(myWindow, c.myId, r.myLeft + c.myX, r.myTop + c.myY, c.myWidth, c.myHeight);
      // The label at IO + L + 9 gives 909 here, which lies in 900 to 999, so the test below skips
      // it.
      const int locPageId = c.myId - p.myOffset;
      // Labels keep their texts; the page's own controls show its state.
      if (locPageId >= L && locPageId < L + 100)
        continue;
      UI_EnableControl(myWindow, c.myId, locState->IsEnabled(locPageId));
      if (c.myKind == UI_CONTROL_CHECK && UI_IsControlChecked(myWindow, c.myId) != locState->IsChecked(locPageId))
        UI_SetControlChecked(myWindow, c.myId, locState->IsChecked(locPageId));
      // Edits, statics that are not labels and the lock button take their text from the state.
      const bool locTextShown = c.myKind == UI_CONTROL_EDIT || (c.myKind == UI_CONTROL_STATIC) ||
                                (c.myKind == UI_CONTROL_BUTTON && locPageId == I::IDC_LOCK);
      if (locTextShown && UI_GetControlText(myWindow, c.myId) != locState->GetText(locPageId).GetString())
        UI_SetControlText(myWindow, c.myId, locState->GetText(locPageId));
    }
  }
  if (UI_GetSliderPos(myWindow, PO + O::IDC_HURT_STATE) != myPropPage.GetHurtPosition())
    UI_SetSliderPos(myWindow, PO + O::IDC_HURT_STATE, myPropPage.GetHurtPosition());
  // Refilled only when the names differ from those last put in, since clearing the combo on each
  // call would lose the choice made in it.
  if (myShownWireTypes != myWirePage.GetTypeNames())
  {
    UI_ComboClear(myWindow, WO + S::IDC_TYPE);
    for (const KC_String& n : myWirePage.GetTypeNames())
      UI_ComboAdd(myWindow, WO + S::IDC_TYPE, n);
    myShownWireTypes = myWirePage.GetTypeNames();
  }
  std::vector<KC_String> locDetails;
  for (const I::DetailEntry& e : myIntersectionPage.GetDetailEntries())
    locDetails.push_back(e.myText);
  if (myShownDetails != locDetails)
  {
    UI_ComboClear(myWindow, IO + I::IDC_DETAIL_TEXTURE);
    for (const KC_String& n : locDetails)
      UI_ComboAdd(myWindow, IO + I::IDC_DETAIL_TEXTURE, n);
    myShownDetails = locDetails;
  }
  // This has to follow the refill above, because clearing the list drops its selection too.
  if (UI_ComboGetSelection(myWindow, IO + I::IDC_DETAIL_TEXTURE) != myIntersectionPage.GetDetailSelection())
    UI_ComboSelect(myWindow, IO + I::IDC_DETAIL_TEXTURE, myIntersectionPage.GetDetailSelection());
  myShowingFlag = locWasShowing;
}

// Routes a note from a control to the page that owns it. True means a page took it; a control and
// note that match no branch give false and change nothing.
bool CObjectPropertiesWindow::OnMorePagesControl(int aControlId, int aNote)
{
  const std::string locText = UI_GetControlText(myWindow, aControlId);
  const bool locChecked = UI_IsControlChecked(myWindow, aControlId);
  if (aControlId == PO + O::IDC_CAST_SHADOWS && aNote == UI_NOTE_CLICKED)
    myPropPage.OnCastShadowsClicked(locChecked);
  else if (aControlId == PO + O::IDC_HURT_STATE && (aNote == UI_NOTE_SCROLLED || aNote == UI_NOTE_SCROLL_ENDED))
    myPropPage.OnHurtStateScrolled(UI_GetSliderPos(myWindow, aControlId));
  else if (aControlId == WO + S::IDC_TYPE && aNote == UI_NOTE_SELECTED)
    myWirePage.OnTypeChosen(UI_ComboGetSelection(myWindow, aControlId));
  else if ((aControlId == TO + T::IDC_ZWRITE || aControlId == TO + T::IDC_STATIC ||
            aControlId == TO + T::IDC_RENDER_TO_GROUND) &&
           aNote == UI_NOTE_CLICKED)
    myTerrainPage.OnCheckClicked(aControlId - TO, locChecked);
  else if ((aControlId == TO + T::IDC_ALPHA || aControlId == TO + T::IDC_BRIGHTNESS) && aNote == UI_NOTE_CHANGED)
    myTerrainPage.OnMaskChanged(aControlId - TO, locText.c_str());
  else if ((aControlId == TO + T::IDC_ALPHA_BROWSE || aControlId == TO + T::IDC_BRIGHTNESS_BROWSE) &&
           aNote == UI_NOTE_CLICKED)
    myTerrainPage.OnBrowse(aControlId - TO);
  else if ((aControlId == TO + T::IDC_ALPHA_CLEAR || aControlId == TO + T::IDC_BRIGHTNESS_CLEAR) &&
           aNote == UI_NOTE_CLICKED)
    myTerrainPage.OnClear(aControlId - TO);
  else if (aControlId >= IO + 1000 && aControlId < IO + 3000)
  {
    // The intersection page's own numbers all lie between 1000 and 3000.
    const int locId = aControlId - IO;
    // Checks, lock and preset are tested first because a click left over goes to OnBrowse, with
    // the number telling which texture is meant. A new button that does not browse needs its own
    // branch before that one.
    if ((locId == I::IDC_RENDER_TO_GROUND || locId == I::IDC_REMOVE_AUTOPROPS) && aNote == UI_NOTE_CLICKED)
      myIntersectionPage.OnCheckClicked(locId, locChecked);
    else if (locId == I::IDC_DETAIL_TEXTURE && aNote == UI_NOTE_SELECTED)
      myIntersectionPage.OnDetailTextureChosen(UI_ComboGetSelection(myWindow, aControlId));
    else if (locId == I::IDC_LOCK && aNote == UI_NOTE_CLICKED)
      myIntersectionPage.OnLock();
    else if (locId == I::IDC_SAVE_PRESET && aNote == UI_NOTE_CLICKED)
      myIntersectionPage.OnSavePreset();
    else if (aNote == UI_NOTE_CLICKED)
      myIntersectionPage.OnBrowse(locId);
    else if (aNote == UI_NOTE_CHANGED)
      myIntersectionPage.OnEditChanged(locId, locText.c_str());
    else
      return false;
  }
  else
    return false;
  // The page may have changed more of its state than the control that sent the note, so all
  // controls are brought up to date.
  ShowMorePages();
  return true;
}
