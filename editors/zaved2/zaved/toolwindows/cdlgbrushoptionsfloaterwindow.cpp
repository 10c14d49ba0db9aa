/*
 * Builds the terrain brush tool window and carries values between its controls and a
 * CDlgBrushOptionsFloater. Create makes the window and its controls first and only then binds the
 * floater to them. After that, control notes arrive in OnControl, which reads the control's
 * present value and hands it to the floater. LoadData lets the floater load first and then fills
 * the picker from its entries, so a picker row is also an entry index. Snapping is optional and
 * goes through mySnapWindow, which SetSnapParent makes or drops.
 */
#include "cdlgbrushoptionsfloaterwindow.h"

#include "kc_image.h"
#include "ui_listcontrols.h"
#include "zavedhelpbutton.h"
#include "zavedpicturepixels.h"

#include <memory>

namespace
{
  const int ID_BRUSH_LABEL = 1000;
  const int ID_PRESSURE_LABEL = 1001;
}

CDlgBrushOptionsFloaterWindow::~CDlgBrushOptionsFloaterWindow()
{
  // The snap object was made on myWindow, so it goes first. Left to member destruction it would
  // outlive the window destroyed below.
  mySnapWindow.reset();
  if (myWindow)
  {
    // Saved while the window still exists, as the placement was given its handle in Create.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDlgBrushOptionsFloaterWindow::Create(UI_Window aParent)
{
  using F = CDlgBrushOptionsFloater;
  if (myWindow)
    return true;
  myWindow = UI_CreateToolWindow(aParent, "Brush Options", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // The picker is tall enough for the whole 32 x 32 picture inside its frame.
  if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_BRUSH_LABEL, 4, 16, 44, 18, "Brush:") ||
      !UI_AddControl(myWindow, UI_CONTROL_BITMAP_COMBO, F::BRUSH_COMBO, 48, 2, 130, 46, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_PRESSURE_LABEL, 184, 16, 84, 18, "Pressure (%):") ||
      !UI_AddControl(myWindow, UI_CONTROL_EDIT, F::EDIT_PRESSURE, 268, 11, 44, 28, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_SLIDER, F::SLIDER_PRESSURE, 314, 11, 102, 28, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_CHECK, F::LOCK_HEIGHT, 422, 14, 150, 22, "Lock Object Height"))
    return false;
  // Last in the keyboard's order.
  if (!ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, true))
    return false;
  // The order matters: the sink gets its window, the floater gets the sink, and only then does
  // InitControls run, with every control already in place.
  mySink.SetWindow(myWindow);
  myFloater.Bind(&mySink);
  myFloater.InitControls();
  return true;
}

void CDlgBrushOptionsFloaterWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  myFloater.OnShowWindow(aShowFlag);
  UI_ShowWindow(myWindow, aShowFlag);
}

std::vector<uint32_t> CDlgBrushOptionsFloaterWindow::MakePicture(const char* aPreviewPath)
{
  // Zero pixels are the black ground that stays visible around a small preview.
  std::vector<uint32_t> locPicture(size_t(PICTURE_SIZE) * PICTURE_SIZE, 0);
  // A null or empty path skips the load and leaves locPreview null. The empty pixel check below
  // returns before locPreview is dereferenced.
  std::unique_ptr<KC_Image> locPreview(aPreviewPath && *aPreviewPath ? KC_Image::Load(aPreviewPath, 24) : nullptr);
  const std::vector<uint32_t> locPixels = ZavedPicturePixels(locPreview.get());
  if (locPixels.empty())
    return locPicture;
  const int w = int(locPreview->GetWidth()), h = int(locPreview->GetHeight());
  // Offsets that centre the preview. A 20 pixel wide one gets ox = 16 - 10 = 6 and fills columns 6
  // to 25. A 64 pixel wide one gets ox = 16 - 32 = -16, so the bounds test in the loop keeps only
  // its columns 16 to 47.
  const int ox = PICTURE_SIZE / 2 - w / 2, oy = PICTURE_SIZE / 2 - h / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ox + x >= 0 && ox + x < PICTURE_SIZE && oy + y >= 0 && oy + y < PICTURE_SIZE)
        locPicture[size_t(oy + y) * PICTURE_SIZE + size_t(ox + x)] = locPixels[size_t(y) * size_t(w) + size_t(x)];
  return locPicture;
}

void CDlgBrushOptionsFloaterWindow::LoadData()
{
  using F = CDlgBrushOptionsFloater;
  // Runs even without a window, so the floater's own data is loaded either way.
  myFloater.LoadData();
  if (!myWindow)
    return;
  // Emptied first, or a second load would list the brushes twice.
  UI_ComboClear(myWindow, F::BRUSH_COMBO);
  const KC_GrowingArray<F::Entry>& locEntries = myFloater.GetEntries();
  for (int i = 0; i < locEntries.Count(); ++i)
  {
    const std::vector<uint32_t> locPicture = MakePicture(locEntries[i].myPicture);
    UI_BitmapComboAdd(myWindow, F::BRUSH_COMBO, locEntries[i].myName, locPicture.data(), PICTURE_SIZE, PICTURE_SIZE);
  }
  UI_ComboSelect(myWindow, F::BRUSH_COMBO, myFloater.GetSelectedEntry());
}

void CDlgBrushOptionsFloaterWindow::OnControl(int aControlId, int aNote)
{
  using F = CDlgBrushOptionsFloater;
  if (ZavedOnHelpButton(aControlId, aNote, F::HELP_TOPIC))
    return;
  // Control and note are tested together, so other notes from the same control do nothing.
  if (aControlId == F::BRUSH_COMBO && aNote == UI_NOTE_SELECTED)
    myFloater.OnBrushSelected(UI_ComboGetSelection(myWindow, F::BRUSH_COMBO));
  else if (aControlId == F::EDIT_PRESSURE && aNote == UI_NOTE_CHANGED)
    myFloater.OnEditChange(UI_GetControlText(myWindow, F::EDIT_PRESSURE).c_str());
  else if (aControlId == F::SLIDER_PRESSURE && aNote == UI_NOTE_SCROLLED)
    myFloater.OnSlider(UI_GetSliderPos(myWindow, F::SLIDER_PRESSURE));
  else if (aControlId == F::LOCK_HEIGHT && aNote == UI_NOTE_CLICKED)
    myFloater.OnLockHeightClicked(UI_IsControlChecked(myWindow, F::LOCK_HEIGHT));
}

void CDlgBrushOptionsFloaterWindow::SetSnapParent(SnapperParent* aParent)
{
  // A null parent, or a call before Create, drops the present snap object and so ends the
  // snapping.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgBrushOptionsFloaterWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
