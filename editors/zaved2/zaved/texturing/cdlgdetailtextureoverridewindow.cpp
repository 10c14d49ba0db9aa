/*
 * Builds the panel's window and mirrors the dialog object's state in its controls. User selections
 * go from OnControl to the dialog, which updates its state and the tool; changes the other way are
 * shown by ShowState, which refills the whole texture list and the mask. Facade events reach both
 * objects, and the window only schedules a redraw for them. Create must succeed before there is
 * anything to show.
 */
#include "cdlgdetailtextureoverridewindow.h"

#include "kc_image.h"
#include "ui_invoke.h"
#include "ui_listcontrols.h"
#include "zavedfacade.h"

#include <iterator>
#include <vector>

namespace
{
  using D = CDlgDetailTextureOverride;
  const int ID_TEXTS = 3480;
}

CDlgDetailTextureOverrideWindow::~CDlgDetailTextureOverrideWindow()
{
  *myAlive = false;
  // Unsubscribed before the window goes, so no further event arrives for a half-destroyed object.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
  // Released before the window it was made for is destroyed; the placement is likewise saved while
  // the window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

void CDlgDetailTextureOverrideWindow::SetSnapParent(SnapperParent* aParent)
{
  // Without a window or a parent, any earlier snap window is dropped, and OnMoved then does
  // nothing.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgDetailTextureOverrideWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgDetailTextureOverrideWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, "Detail Texture Edit Tool", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION,
                                 this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  const int x = (CLIENT_WIDTH - MASK_SIZE) / 2;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_PICTURE, D::IDC_MASK, x, 7, MASK_SIZE, MASK_SIZE, ""},
    {UI_CONTROL_STATIC, ID_TEXTS, 7, 148, 90, 20, "Show mask:"},
    {UI_CONTROL_COMBO, D::IDC_VISUALIZATION, 100, 144, CLIENT_WIDTH - 107, 28, ""},
    {UI_CONTROL_STATIC, ID_TEXTS + 1, 7, 182, 200, 20, "Paint with:"},
    {UI_CONTROL_BITMAP_COMBO, D::IDC_DETAIL_TEXTURES, 7, 204, CLIENT_WIDTH - 14, D::SWATCH_HEIGHT + 14, ""},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  // Added in array order, so the list position is the mode number that OnVisualizationSelected
  // takes.
  for (const char* v : D::VISUALIZATIONS)
    UI_ComboAdd(myWindow, D::IDC_VISUALIZATION, v);
  // The mask size is set before the dialog subscribes, so that the first image event already
  // scales to the picture control.
  myDialog.SetMaskArea(MASK_SIZE, MASK_SIZE);
  myDialog.InitAfterCreate();
  // After the dialog (subscribed first) took the event.
  if (ZavedFacade::HasInstance())
    mySubscribedFlag = ZavedFacade::GetInstance()->Subscribe(ZE_SET_IMAGE_TO_EDIT, this) &&
                       ZavedFacade::GetInstance()->Subscribe(ZE_SET_MASK_OVERLAY_IMAGE, this);
  LoadData();
  return true;
}

bool CDlgDetailTextureOverrideWindow::Receive(ZavedEventType anEvent, intptr_t)
{
  if (anEvent != ZE_SET_IMAGE_TO_EDIT && anEvent != ZE_SET_MASK_OVERLAY_IMAGE)
    return true;
  // Later, so that whichever subscriber runs first, the dialog has the news.
  std::shared_ptr<bool> locAlive = myAlive;
  UI_InvokeLater([this, locAlive]() {
    // The callback holds its own share of the flag, so it can be read after this object is
    // destroyed. It must be tested before any member is touched.
    if (*locAlive)
      ShowState();
  });
  return true;
}

void CDlgDetailTextureOverrideWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    // The dialog rebuilds its entries first; ShowState only copies what it finds there.
    myDialog.OnShow();
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgDetailTextureOverrideWindow::LoadData()
{
  myDialog.LoadData();
  ShowState();
}

void CDlgDetailTextureOverrideWindow::ShowMask()
{
  const KC_Image* m = myDialog.GetMaskPicture();
  if (!m)
  {
    UI_SetPicture(myWindow, D::IDC_MASK, nullptr, 0, 0);
    return;
  }
  // One packed value per pixel, row by row with no padding: bytes 255, 18, 52, 86 become 0x123456,
  // the alpha being dropped.
  std::vector<uint32_t> locPixels(size_t(m->GetWidth()) * m->GetHeight());
  for (unsigned y = 0; y < m->GetHeight(); ++y)
    for (unsigned x = 0; x < m->GetWidth(); ++x)
    {
      const unsigned char* p = m->GetPixel(x, y); // alpha, red, green, blue
      locPixels[size_t(y) * m->GetWidth() + x] = uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
  UI_SetPicture(myWindow, D::IDC_MASK, locPixels.data(), int(m->GetWidth()), int(m->GetHeight()));
}

void CDlgDetailTextureOverrideWindow::ShowState()
{
  if (!myWindow)
    return;
  // While this is set, OnControl ignores selection notes, so refilling the lists cannot be taken
  // for a choice by the user and sent to the tool.
  myShowingFlag = true;
  UI_ComboClear(myWindow, D::IDC_DETAIL_TEXTURES);
  for (const D::Entry& e : myDialog.GetEntries())
    UI_BitmapComboAdd(myWindow, D::IDC_DETAIL_TEXTURES, e.myName, e.mySwatch.data(), D::SWATCH_WIDTH,
                      D::SWATCH_HEIGHT);
  // The entries were added in the dialog's order, so its selected position is valid here
  // unchanged.
  UI_ComboSelect(myWindow, D::IDC_DETAIL_TEXTURES, myDialog.GetSelectedEntry());
  UI_ComboSelect(myWindow, D::IDC_VISUALIZATION, myDialog.GetVisualization());
  ShowMask();
  myShowingFlag = false;
}

void CDlgDetailTextureOverrideWindow::OnControl(int aControlId, int aNote)
{
  // Other notes from the controls are ignored as well; only a completed selection changes the
  // dialog's state.
  if (myShowingFlag || aNote != UI_NOTE_SELECTED)
    return;
  if (aControlId == D::IDC_DETAIL_TEXTURES)
    myDialog.OnDetailTextureSelected(UI_ComboGetSelection(myWindow, aControlId));
  else if (aControlId == D::IDC_VISUALIZATION)
    myDialog.OnVisualizationSelected(UI_ComboGetSelection(myWindow, aControlId));
}

void CDlgDetailTextureOverrideWindow::OnCloseBox()
{
  // Hidden through the owner when it keeps the tool dialogs' states.
  if (myPlacement.myShowFunction)
    myPlacement.myShowFunction(false);
  else
    UI_ShowWindow(myWindow, false);
}
