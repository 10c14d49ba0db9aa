/*
 * Builds the selector's modal window, fills its combo box and runs it until OK, Cancel or the
 * close box. Combo entries are added in the order of the selector's values, so a combo index is
 * also a value index; the hooks pass each pick to OnSelect. The pick itself stays in the selector,
 * and only the OK answer is returned. ZavedInstallValueSelectorWindow has to run before DoModal
 * can show this window.
 */
#include "cdlgvalueselectorwindow.h"

#include "kc_image.h"
#include "ui_controls.h"
#include "ui_listcontrols.h"
#include "zavedpicturepixels.h"

#include <vector>

namespace
{
  // The layout is worked out from these sizes: OK spans x 126 to 206 and Cancel 213 to 293,
  // leaving gaps of 7, and the picture combo box starts at 30, 32 and is 240 wide.
  const int WIDTH = 300;
  const int HEIGHT = 130;
  const int ID_OK = 1;
  const int ID_CANCEL = 2;

  class SelectorHooks : public UI_ToolWindowHooks
  {
  public:
    SelectorHooks(CDlgValueSelector& aSelector, int aCombo) : mySelector(aSelector), myCombo(aCombo) {}
    void OnControl(int aControlId, int aNote) override
    {
      if (aControlId == myCombo && aNote == UI_NOTE_SELECTED)
        mySelector.OnSelect(UI_ComboGetSelection(myWindow, myCombo));
      else if ((aControlId == ID_OK || aControlId == ID_CANCEL) && aNote == UI_NOTE_CLICKED)
        UI_EndToolWindowModal(myWindow, aControlId);
    }
    // The close box ends the run with the Cancel id, so it counts as a refusal.
    void OnCloseBox() override { UI_EndToolWindowModal(myWindow, ID_CANCEL); }
    CDlgValueSelector& mySelector;
    int myCombo;
    // Filled in after creation, since the window is created with a pointer to these hooks.
    UI_Window myWindow = nullptr;
  };
}

bool ZavedRunValueSelectorWindow(CDlgValueSelector& aSelector)
{
  const bool locPictures = aSelector.IsPictureMode();
  const int locCombo = locPictures ? CDlgValueSelector::PICTURE_COMBO : CDlgValueSelector::TEXT_COMBO;
  SelectorHooks locHooks(aSelector, locCombo);
  UI_Window w = UI_CreateToolWindow(nullptr, aSelector.GetCaption(), WIDTH, HEIGHT, UI_TOOL_CAPTION, &locHooks);
  if (!w)
    return false;
  locHooks.myWindow = w;
  // The picture combo box lies a tenth of the width from the left and a
  // quarter of the height from the top.
  const bool locMade =
    UI_AddControl(w, UI_CONTROL_STATIC, CDlgValueSelector::PROMPT_TEXT, 7, 7, WIDTH - 14, 18, aSelector.GetPrompt()) &&
    (locPictures ? UI_AddControl(w, UI_CONTROL_BITMAP_COMBO, locCombo, WIDTH / 10, HEIGHT / 4, WIDTH * 8 / 10, 40, "")
                 : UI_AddControl(w, UI_CONTROL_COMBO, locCombo, 7, 32, WIDTH - 14, 28, "")) &&
    UI_AddControl(w, UI_CONTROL_BUTTON, ID_OK, WIDTH - 174, HEIGHT - 34, 80, 27, "OK") &&
    UI_AddControl(w, UI_CONTROL_BUTTON, ID_CANCEL, WIDTH - 87, HEIGHT - 34, 80, 27, "Cancel");
  // Stays false if a control could not be made or the start index is refused; the window is
  // destroyed in those cases too.
  bool locResult = false;
  if (locMade)
  {
    const KC_GrowingArray<KC_String>& locValues = aSelector.GetValues();
    for (int i = 0; i < locValues.Count(); ++i)
    {
      if (!locPictures)
      {
        UI_ComboAdd(w, locCombo, locValues[i]);
        continue;
      }
      // An entry without a bitmap gets a null image. The image's size is read below only when
      // there are pixels, so a null image is not dereferenced there.
      const KC_Image* locImage =
        i < aSelector.GetBitmaps().Count() ? static_cast<const KC_Image*>(aSelector.GetBitmaps()[i]) : nullptr;
      const std::vector<uint32_t> locPicture = ZavedPicturePixels(locImage);
      UI_BitmapComboAdd(w, locCombo, locValues[i], locPicture.empty() ? nullptr : locPicture.data(),
                        locPicture.empty() ? 0 : int(locImage->GetWidth()), locPicture.empty() ? 0 : int(locImage->GetHeight()));
    }
    // Runs after the combo box is filled, so that the starting pick can be selected in it. OK
    // without touching the list then returns that entry.
    if (aSelector.OnInitDialog())
    {
      KC_String locText;
      int locIndex = -1;
      aSelector.GetResult(locText, locIndex);
      UI_ComboSelect(w, locCombo, locIndex);
      locResult = UI_RunToolWindowModal(w) == ID_OK;
    }
  }
  UI_DestroyWindow(w);
  return locResult;
}

void ZavedInstallValueSelectorWindow()
{
  CDlgValueSelector::SetRunFunction(&ZavedRunValueSelectorWindow);
}
