/*
 * Keeps the on-screen window in step with the state its base class holds. An event goes to the
 * base first, then the drop-down list and the picture are redrawn from that state on the UI
 * thread. A choice in the list travels the other way, through OnSelect. Create has to succeed
 * before the other calls have an effect, as they return early or do nothing without a window.
 */
#include "cdlgmaskoverviewwindow.h"

#include "kc_image.h"
#include "ui_invoke.h"
#include "zavedhelpbutton.h"
#include "zavedpicturepixels.h"

#include <vector>

CDlgMaskOverviewWindow::~CDlgMaskOverviewWindow()
{
  // The snap window and the placement both refer to myWindow, so they finish their work before it
  // is destroyed.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgMaskOverviewWindow::Create(UI_Window aParent)
{
  if (myWindow)
    return true;
  myWindow = UI_CreateToolWindow(aParent, "Mask Edit Tool", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // The help button stands where the caption's would (after the list, which
  // takes the keyboard first).
  if (!UI_AddControl(myWindow, UI_CONTROL_COMBO, MASK_COMBO, 4, 4, CLIENT_WIDTH - 12 - ZAVED_HELP_BUTTON_SIZE, 28, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_PICTURE, PICTURE, 4, 38, PICTURE_SIZE, PICTURE_SIZE, "") ||
      !ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, false))
    return false;
  // The size is set before InitControls subscribes, so the first preview to arrive is already
  // scaled to 192 by 192 (200 - 8).
  SetPreviewSize(PICTURE_SIZE, PICTURE_SIZE);
  InitControls();
  ShowMasks();
  return true;
}

void CDlgMaskOverviewWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  UI_ShowWindow(myWindow, aShowFlag);
  // The keyboard picks masks at once.
  if (aShowFlag)
    UI_FocusControl(myWindow, MASK_COMBO);
}

void CDlgMaskOverviewWindow::ShowMasks()
{
  if (!myWindow)
    return;
  UI_ComboClear(myWindow, MASK_COMBO);
  for (int i = 0; i < GetEntries().Count(); ++i)
    UI_ComboAdd(myWindow, MASK_COMBO, GetEntries()[i].myName);
  UI_ComboSelect(myWindow, MASK_COMBO, GetComboSelection());
}

void CDlgMaskOverviewWindow::ShowPicture()
{
  // Both counters start at 0, so nothing is drawn until the first preview has been counted.
  if (!myWindow || myShownPreview == GetPreviewCount())
    return;
  const std::vector<uint32_t> locPixels = ZavedPicturePixels(GetPreview());
  if (!locPixels.empty())
    UI_SetPicture(myWindow, PICTURE, locPixels.data(), int(GetPreview()->GetWidth()), int(GetPreview()->GetHeight()));
  // The count is recorded even when there were no pixels, so the same preview is not converted
  // again after each later event.
  myShownPreview = GetPreviewCount();
}

bool CDlgMaskOverviewWindow::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  const bool locResult = CDlgMaskOverview::Receive(anEvent, anArgument);
  UI_InvokeSync([this]() {
    ShowMasks();
    ShowPicture();
  });
  return locResult;
}

void CDlgMaskOverviewWindow::OnControl(int aControlId, int aNote)
{
  if (ZavedOnHelpButton(aControlId, aNote, HELP_TOPIC))
    return;
  if (aControlId == MASK_COMBO && aNote == UI_NOTE_SELECTED)
    OnSelect(UI_ComboGetSelection(myWindow, MASK_COMBO));
}

void CDlgMaskOverviewWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgMaskOverviewWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
