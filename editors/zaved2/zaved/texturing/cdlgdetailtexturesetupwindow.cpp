/*
 * Builds the tool window and carries values between its controls and the dialog object, which does
 * the work on the map. LoadData makes the dialog read the map, and ShowState then copies the
 * dialog's values into the controls. In the other direction OnControl turns a control's note into
 * a dialog call and shows the result. While ShowState writes, myShowingFlag makes OnControl ignore
 * notes, so filling a control is not taken for a user's edit.
 */
#include "cdlgdetailtexturesetupwindow.h"

#include "cdlgtexturebrowserwindow.h"
#include "cterraingeneratorpage.h"
#include "kc_image.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
  using D = CDlgDetailTextureSetup;
  // Base for the label ids: tiling labels start at 3500, mapping labels at 3510 and the note is
  // 3520. A group of ten or more labels would run into the next one.
  const int ID_TEXTS = 3500;
  const int H = 24;
  const int CELL_W = 180, CELL_H = 120;
  const char* const TILING_LABELS[D::TILING_COUNT] = {"Detail 1 tiling:", "Detail 2 tiling:", "High-end W tiling:",
                                                       "High-end X tiling:", "High-end Y tiling:",
                                                       "High-end Z tiling:"};
  const char* const MAPPING_LABELS[D::MAPPING_COUNT] = {"W mapping:", "X mapping:", "Y mapping:", "Z mapping:"};
}

// The snap window was made over myWindow, so it goes first. The placement is saved while the
// window still exists.
CDlgDetailTextureSetupWindow::~CDlgDetailTextureSetupWindow()
{
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

// Without a window or a parent this drops the current snap window. It therefore has an effect only
// after Create.
void CDlgDetailTextureSetupWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgDetailTextureSetupWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

bool CDlgDetailTextureSetupWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, "Detail Texture Settings", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION,
                                 this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // A function set before Create is kept.
  if (!myBrowse)
    myBrowse = [this](const char* aStart) {
      return std::string(CDlgTextureBrowserWindow::ChooseImage(myWindow, aStart).GetString());
    };
  // The nine slots three by three: the preview, its browse button under it,
  // the clear button and the surround box beside it.
  for (int s = 0; s < D::SLOT_COUNT; ++s)
  {
    const D::Slot& d = D::SLOTS[s];
    // Slots fill row by row: slot 4 is column 1, row 1, so x is 187 and y is 127.
    const int x = 7 + (s % 3) * CELL_W, y = 7 + (s / 3) * CELL_H;
    if (!UI_AddControl(myWindow, UI_CONTROL_PICTURE, d.myPicture, x, y, PREVIEW_SIZE, PREVIEW_SIZE, "") ||
        !UI_AddControl(myWindow, UI_CONTROL_BUTTON, d.myBrowse, x, y + PREVIEW_SIZE + 4, CELL_W - 12, H, "...") ||
        !UI_AddControl(myWindow, UI_CONTROL_BUTTON, d.myClear, x + PREVIEW_SIZE + 6, y, 60, H, "Clear") ||
        (d.mySurround >= 0 &&
         !UI_AddControl(myWindow, UI_CONTROL_CHECK, d.mySurround, x + PREVIEW_SIZE + 6, y + 30, 100, H, "Surround")))
      return false;
  }
  // The first line below the three rows of slots, at 367. The tiling rows on the left and the
  // mapping rows on the right both start here.
  const int locTop = 7 + 3 * CELL_H;
  for (int i = 0; i < D::TILING_COUNT; ++i)
  {
    const D::Tiling& t = D::TILINGS[i];
    const int y = locTop + i * 28;
    if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_TEXTS + i, 7, y + 4, 130, 20, TILING_LABELS[i]) ||
        !UI_AddControl(myWindow, UI_CONTROL_EDIT, t.myEdit, 140, y, 60, H, "") ||
        !UI_AddControl(myWindow, UI_CONTROL_SLIDER, t.mySlider, 205, y, 150, H + 4, ""))
      return false;
    UI_SetSliderRange(myWindow, t.mySlider, 0, 100);
  }
  for (int i = 0; i < D::MAPPING_COUNT; ++i)
  {
    const D::Mapping& m = D::MAPPINGS[i];
    const int y = locTop + i * 32;
    if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_TEXTS + 10 + i, 380, y + 4, 90, 20, MAPPING_LABELS[i]) ||
        !UI_AddControl(myWindow, UI_CONTROL_COMBO, m.myCombo, 470, y, 80, H + 4, ""))
      return false;
    // The index of an entry is the number stored in the map, so the order of these texts must not
    // change: 0 is "Y", 1 is "X" and 2 is "Z".
    for (const char* locText : D::MAPPING_TEXTS)
      UI_ComboAdd(myWindow, m.myCombo, locText);
  }
  if (!UI_AddControl(myWindow, UI_CONTROL_STATIC, ID_TEXTS + 20, 7, CLIENT_HEIGHT - 44, CLIENT_WIDTH - 14, 38,
                     D::NOTE_TEXT))
    return false;
  // Must come before LoadData, because the dialog sizes its thumbnails from this area.
  myDialog.SetPreviewArea(PREVIEW_SIZE, PREVIEW_SIZE);
  LoadData();
  return true;
}

void CDlgDetailTextureSetupWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
    LoadData();
  UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgDetailTextureSetupWindow::LoadData()
{
  myDialog.ReloadAll();
  ShowState();
}

void CDlgDetailTextureSetupWindow::ShowSlot(int aSlot)
{
  const D::Slot& d = D::SLOTS[aSlot];
  UI_SetControlText(myWindow, d.myBrowse, myDialog.GetButtonText(aSlot));
  const KC_Image* m = myDialog.GetPreview(aSlot);
  if (!m)
  {
    UI_SetPicture(myWindow, d.myPicture, nullptr, 0, 0);
    return;
  }
  // Each pixel is packed as 0x00RRGGBB with the alpha byte left out: bytes 255, 16, 32, 48 become
  // 0x102030. Reading p[3] relies on the dialog keeping its previews at 32 bits.
  std::vector<uint32_t> locPixels(size_t(m->GetWidth()) * m->GetHeight());
  for (unsigned y = 0; y < m->GetHeight(); ++y)
    for (unsigned x = 0; x < m->GetWidth(); ++x)
    {
      const unsigned char* p = m->GetPixel(x, y); // alpha, red, green, blue
      locPixels[size_t(y) * m->GetWidth() + x] = uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
  UI_SetPicture(myWindow, d.myPicture, locPixels.data(), int(m->GetWidth()), int(m->GetHeight()));
}

// Does not read the map; it shows what the dialog last loaded or was given. Use LoadData when the
// map may have changed elsewhere.
void CDlgDetailTextureSetupWindow::ShowState()
{
  if (!myWindow)
    return;
  myShowingFlag = true;
  for (int s = 0; s < D::SLOT_COUNT; ++s)
  {
    ShowSlot(s);
    if (D::SLOTS[s].mySurround >= 0)
      UI_SetControlChecked(myWindow, D::SLOTS[s].mySurround, myDialog.IsSurroundChecked(s));
  }
  for (int i = 0; i < D::TILING_COUNT; ++i)
  {
    const D::Tiling& t = D::TILINGS[i];
    const KC_String& locText = myDialog.GetTilingText(i);
    // An edit that already holds the text is not written again. The slider position is rounded,
    // not cut: 0.15 / 0.05 comes out just under 3 in doubles, and a plain cast would give 2.
    if (UI_GetControlText(myWindow, t.myEdit) != locText.GetString())
      UI_SetControlText(myWindow, t.myEdit, locText);
    // 0.05 a step.
    UI_SetSliderPos(myWindow, t.mySlider, int(std::lround(CTerrainGeneratorPage::ParseDouble(locText) / 0.05)));
  }
  for (int i = 0; i < D::MAPPING_COUNT; ++i)
    UI_ComboSelect(myWindow, D::MAPPINGS[i].myCombo, myDialog.GetMapping(i));
  myShowingFlag = false;
}

void CDlgDetailTextureSetupWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  // Handled apart from the other notes and returns before ShowState, so typing does not rewrite
  // the window. An id that is not one of the tiling edits matches nothing in the dialog.
  if (aNote == UI_NOTE_CHANGED)
  {
    myDialog.OnTilingEdited(aControlId, UI_GetControlText(myWindow, aControlId).c_str());
    // The typed text stays; only the slider follows.
    for (int i = 0; i < D::TILING_COUNT; ++i)
      if (D::TILINGS[i].myEdit == aControlId)
        UI_SetSliderPos(myWindow, D::TILINGS[i].mySlider,
                        int(std::lround(CTerrainGeneratorPage::ParseDouble(myDialog.GetTilingText(i)) / 0.05)));
    return;
  }
  if (aNote == UI_NOTE_SCROLLED)
    myDialog.OnTilingSlider(aControlId, UI_GetSliderPos(myWindow, aControlId));
  else if (aNote == UI_NOTE_SELECTED)
    myDialog.OnMappingChanged(aControlId, UI_ComboGetSelection(myWindow, aControlId));
  else if (aNote == UI_NOTE_CLICKED)
    for (int s = 0; s < D::SLOT_COUNT; ++s)
    {
      const D::Slot& d = D::SLOTS[s];
      if (aControlId == d.myBrowse)
        myDialog.OnSlotBrowsed(s, myBrowse(myDialog.GetBrowseStart(s)).c_str());
      else if (aControlId == d.myClear)
        myDialog.ClearSlot(s);
      else if (aControlId == d.mySurround)
        myDialog.SetUseInSurroundMesh(s, UI_IsControlChecked(myWindow, aControlId));
    }
  // Brings the partner controls into line: a slider moved to 30 left "1.5" in the dialog, and this
  // writes it into the edit.
  ShowState();
}

// The window is only hidden, so its controls remain until the destructor; Show reads the map again
// before showing it.
void CDlgDetailTextureSetupWindow::OnCloseBox()
{
  // Hidden through the owner when it keeps the tool dialogs' states.
  if (myPlacement.myShowFunction)
    myPlacement.myShowFunction(false);
  else
    UI_ShowWindow(myWindow, false);
}
