/*
 * Lays out the controls of the tool window and copies the state of CTerrainGeneration into them.
 * Control and list notes arrive in OnControl and OnItem, become calls on myDialog, and end in
 * ShowState, which rewrites the controls from the dialog's getters. Stack events take the same way
 * through Receive. Create must succeed first, since Show and ShowState do nothing without a
 * window. myShowingFlag tells the user's changes from those ShowState makes itself.
 */
#include "cterraingenerationwindow.h"

#include "cdlgterraingenerationwindow.h"
#include "kc_image.h"
#include "ui_dialogs.h"
#include "ui_listcontrols.h"
#include "zavedfacade.h"

#include <vector>

namespace
{
  const int MARGIN = 7;
  const int BUTTON_HEIGHT = 25;
  // Left edge of the right-hand column: 2 * 7 + 256 = 270, which leaves 560 - 270 - 7 = 283 for
  // its width.
  const int RIGHT = 2 * MARGIN + CTerrainGenerationWindow::PREVIEW_SIZE;
  const int RIGHT_WIDTH = CTerrainGenerationWindow::CLIENT_WIDTH - RIGHT - MARGIN;
  const int ID_SOURCE_LABEL = 3001;
  const int ID_PRESET_LABEL = 3002;
  const int ID_SEED_LABEL = 3003;
  const ZavedEventType ourEvents[] = {ZE_TERRAIN_GENERATION_STEP_ADDED, ZE_TERRAIN_GENERATION_STEP_CHANGED,
                                      ZE_TERRAIN_GENERATION_STEP_REMOVED, ZE_TERRAIN_GENERATION_DONE,
                                      ZE_TERRAIN_GENERATION_PRESET_SELECTED};
}

CTerrainGenerationWindow::CTerrainGenerationWindow()
{
  // The window handle is read when the box opens, not here, so the hook can be set before Create.
  // Capturing this is sound because the class cannot be copied.
  myAskPresetName = [this](std::string& aName) {
    return UI_TextBox(myWindow, CTerrainGeneration::SAVE_AS_TITLE, "Preset name:", aName);
  };
}

CTerrainGenerationWindow::~CTerrainGenerationWindow()
{
  // The facade may already be gone at shutdown, so it is asked for before use.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
  // The snap helper was built on this window handle, so it goes before the window does.
  mySnapWindow.reset();
  if (myWindow)
  {
    // The placement is saved while the window it was given still exists.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CTerrainGenerationWindow::Create(UI_Window aParent)
{
  using T = CTerrainGeneration;
  // Passing this makes the object the window's hooks, which is how OnControl, OnItem, OnCloseBox
  // and OnMoved get called.
  myWindow = UI_CreateToolWindow(aParent, "Terrain Generator", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  const int h = BUTTON_HEIGHT;
  const int locHalf = (RIGHT_WIDTH - MARGIN) / 2;
  const int locListTop = 150;
  // The list takes the height left by three button rows: 420 - 150 - 3 * 32 - 7 = 167. The rows
  // then start at 324, 356 and 388, and the last ends at 413, one margin above the bottom edge.
  const int locListHeight = CLIENT_HEIGHT - locListTop - 3 * (h + MARGIN) - MARGIN;
  const int locRow1 = locListTop + locListHeight + MARGIN;
  const int locRow2 = locRow1 + h + MARGIN;
  const int locRow3 = locRow2 + h + MARGIN;
  const int locThird = (RIGHT_WIDTH - 2 * MARGIN) / 3;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_PICTURE, T::IDC_PREVIEW, MARGIN, MARGIN, PREVIEW_SIZE, PREVIEW_SIZE, ""},
    {UI_CONTROL_CHECK, IDC_TEXTURE_PREVIEW_FLAG, MARGIN, PREVIEW_SIZE + 2 * MARGIN, PREVIEW_SIZE, 22,
     "Generate texture preview"},
    {UI_CONTROL_STATIC, ID_SOURCE_LABEL, RIGHT, MARGIN, RIGHT_WIDTH, 18, "Terrain source:"},
    {UI_CONTROL_COMBO, T::IDC_SOURCE, RIGHT, MARGIN + 20, RIGHT_WIDTH - 90, 26, ""},
    {UI_CONTROL_BUTTON, T::IDC_SURROUND, RIGHT + RIGHT_WIDTH - 85, MARGIN + 20, 85, 26, "Surround..."},
    {UI_CONTROL_STATIC, ID_PRESET_LABEL, RIGHT, 60, locHalf, 18, "Preset:"},
    {UI_CONTROL_COMBO, T::IDC_PRESET, RIGHT, 80, locHalf + 40, 26, ""},
    {UI_CONTROL_STATIC, ID_SEED_LABEL, RIGHT + locHalf + 50, 60, locHalf - 50, 18, "Seed:"},
    {UI_CONTROL_EDIT, T::IDC_SEED, RIGHT + locHalf + 50, 80, RIGHT_WIDTH - locHalf - 50, 26, ""},
    {UI_CONTROL_LIST_VIEW, T::IDC_PASSES, RIGHT, locListTop - 30, RIGHT_WIDTH, locListHeight + 30, ""},
    {UI_CONTROL_BUTTON, T::IDC_NEW, RIGHT, locRow1, locThird, h, "New"},
    {UI_CONTROL_BUTTON, T::IDC_EDIT, RIGHT + locThird + MARGIN, locRow1, locThird, h, "Edit "},
    {UI_CONTROL_BUTTON, T::IDC_REMOVE, RIGHT + 2 * (locThird + MARGIN), locRow1, locThird, h, "Remove"},
    {UI_CONTROL_BUTTON, T::IDC_UP, RIGHT, locRow2, locHalf, h, "Up"},
    {UI_CONTROL_BUTTON, T::IDC_DOWN, RIGHT + locHalf + MARGIN, locRow2, locHalf, h, "Down"},
    {UI_CONTROL_BUTTON, T::IDC_GENERATE, RIGHT, locRow3, locHalf, h, "Generate"},
    {UI_CONTROL_BUTTON, T::IDC_SAVE_AS, RIGHT + locHalf + MARGIN, locRow3, locHalf, h, "Save As..."},
  };
  // The window already exists at this point; after a failure the destructor destroys it.
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  UI_ListViewSetStyle(myWindow, T::IDC_PASSES, UI_LISTVIEW_LIST);
  // The row order matters: the row index goes to OnSourceChanged as it is, and GetSource comes
  // back as the row to select.
  for (const char* locText : T::SOURCE_TEXTS)
    UI_ComboAdd(myWindow, T::IDC_SOURCE, locText);
  myDialog.myRunPassEditor = [this](TerrainGenerationPass& aPass) {
    return CDlgTerrainGenerationWindow::EditPass(myWindow, aPass);
  };
  myDialog.InitDialog();
  if (ZavedFacade::HasInstance())
  {
    // After the dialog's own subscription: the dialog has taken the event first.
    for (ZavedEventType e : ourEvents)
      ZavedFacade::GetInstance()->Subscribe(e, this);
    // Lets the destructor unsubscribe just when a subscription was made.
    mySubscribedFlag = true;
  }
  ShowState();
  return true;
}

void CTerrainGenerationWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    // Reloaded before the window appears, so it does not open with the stack of an earlier
    // showing. Hiding skips the reload.
    myDialog.LoadData();
    ShowState();
  }
  UI_ShowWindow(myWindow, aShowFlag);
}

void CTerrainGenerationWindow::SetSnapParent(SnapperParent* aParent)
{
  // A null parent, or no window yet, drops the snapping. Call it after Create, or nothing is
  // attached.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CTerrainGenerationWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

// The event's type and argument are not needed, because everything is read again from the dialog.
bool CTerrainGenerationWindow::Receive(ZavedEventType, intptr_t)
{
  ShowState();
  return true;
}

void CTerrainGenerationWindow::ShowPreview()
{
  using T = CTerrainGeneration;
  const KC_Image* locPreview = myDialog.GetPreview();
  // Without samples the picture is cleared. An image with no width or height must not reach the
  // loop, which reads at least pixel (0, 0).
  if (!locPreview || locPreview->GetWidth() == 0 || locPreview->GetHeight() == 0)
  {
    UI_SetPicture(myWindow, T::IDC_PREVIEW, nullptr, 0, 0);
    return;
  }
  // The grey image sampled down to the picture's size, nearest sample.
  std::vector<uint32_t> locPixels(size_t(PREVIEW_SIZE) * PREVIEW_SIZE);
  const unsigned locBytes = locPreview->GetBitDepth() / 8 ? locPreview->GetBitDepth() / 8 : 1;
  for (int y = 0; y < PREVIEW_SIZE; ++y)
    for (int x = 0; x < PREVIEW_SIZE; ++x)
    {
      // Multiplying before dividing keeps the fraction: with a 513 wide image, x = 128 reads
      // column 256 and x = 255 reads column 510. The result stays below the width because x is
      // below PREVIEW_SIZE.
      const unsigned locX = unsigned(size_t(x) * locPreview->GetWidth() / PREVIEW_SIZE);
      const unsigned locY = unsigned(size_t(y) * locPreview->GetHeight() / PREVIEW_SIZE);
      const unsigned char* p = locPreview->GetPixel(locX, locY);
      const uint32_t g = locBytes >= 3 ? p[locBytes - 1] : p[0];
      // The grey value is repeated in the three low bytes, so 0x80 becomes 0x808080.
      locPixels[size_t(y) * PREVIEW_SIZE + size_t(x)] = g << 16 | g << 8 | g;
    }
  UI_SetPicture(myWindow, T::IDC_PREVIEW, locPixels.data(), PREVIEW_SIZE, PREVIEW_SIZE);
}

void CTerrainGenerationWindow::ShowState()
{
  using T = CTerrainGeneration;
  if (!myWindow)
    return;
  // Filling controls can raise the same notes as a user's action. OnControl and OnItem drop them
  // while this is set, which also keeps ShowState from calling itself through them.
  myShowingFlag = true;
  UI_ComboSelect(myWindow, T::IDC_SOURCE, myDialog.GetSource());
  UI_ComboClear(myWindow, T::IDC_PRESET);
  for (const KC_String& locName : myDialog.GetPresetNames())
    UI_ComboAdd(myWindow, T::IDC_PRESET, locName);
  // Selected after the refill, since the index refers to the new rows.
  UI_ComboSelect(myWindow, T::IDC_PRESET, myDialog.GetPreset());
  // Written only when it differs. ShowState also runs after each typed character, and setting the
  // same text again could move the caret in the edit box.
  if (UI_GetControlText(myWindow, T::IDC_SEED) != myDialog.GetSeedText().GetString())
    UI_SetControlText(myWindow, T::IDC_SEED, myDialog.GetSeedText());
  UI_ListViewClear(myWindow, T::IDC_PASSES);
  for (const KC_String& locName : myDialog.GetPassNames())
    UI_ListViewAddItem(myWindow, T::IDC_PASSES, locName);
  if (myDialog.GetSelectedPass() >= 0)
    UI_ListViewSelect(myWindow, T::IDC_PASSES, myDialog.GetSelectedPass(), true);
  UI_SetControlChecked(myWindow, IDC_TEXTURE_PREVIEW_FLAG, myDialog.GetTexturePreviewFlag());
  const bool locOn = myDialog.AreGenerationControlsEnabled();
  // Edit and Remove need a selected pass as well as the controls being on; Up and Down follow the
  // dialog's own flags.
  const bool locPass = locOn && myDialog.GetSelectedPass() >= 0;
  for (int locId : {T::IDC_PRESET, T::IDC_SEED, T::IDC_PASSES, T::IDC_NEW, T::IDC_GENERATE, T::IDC_SAVE_AS,
                    IDC_TEXTURE_PREVIEW_FLAG})
    UI_EnableControl(myWindow, locId, locOn);
  UI_EnableControl(myWindow, T::IDC_EDIT, locPass);
  UI_EnableControl(myWindow, T::IDC_REMOVE, locPass);
  UI_EnableControl(myWindow, T::IDC_UP, myDialog.IsUpEnabled());
  UI_EnableControl(myWindow, T::IDC_DOWN, myDialog.IsDownEnabled());
  ShowPreview();
  myShowingFlag = false;
}

void CTerrainGenerationWindow::OnControl(int aControlId, int aNote)
{
  using T = CTerrainGeneration;
  if (myShowingFlag)
    return;
  switch (aControlId)
  {
    case T::IDC_SOURCE:
      // Other combo notes leave without ShowState, which would clear and refill the preset list
      // while the user is in it.
      if (aNote != UI_NOTE_SELECTED)
        return;
      myDialog.OnSourceChanged(UI_ComboGetSelection(myWindow, T::IDC_SOURCE));
      break;
    case T::IDC_PRESET:
      if (aNote != UI_NOTE_SELECTED)
        return;
      myDialog.OnPresetChanged(UI_ComboGetSelection(myWindow, T::IDC_PRESET));
      break;
    case T::IDC_SEED:
      if (aNote != UI_NOTE_CHANGED)
        return;
      // The temporary string lives until the call returns, so the pointer is valid for that call
      // and no longer.
      myDialog.OnSeedChanged(UI_GetControlText(myWindow, T::IDC_SEED).c_str());
      break;
    case IDC_TEXTURE_PREVIEW_FLAG:
      myDialog.SetTexturePreviewFlag(UI_IsControlChecked(myWindow, IDC_TEXTURE_PREVIEW_FLAG));
      break;
    case T::IDC_SURROUND: myDialog.OnSurroundSettings(); break;
    case T::IDC_NEW: myDialog.OnNew(); break;
    case T::IDC_EDIT: myDialog.OnEdit(); break;
    case T::IDC_REMOVE: myDialog.OnRemove(); break;
    case T::IDC_UP: myDialog.OnUp(); break;
    case T::IDC_DOWN: myDialog.OnDown(); break;
    case T::IDC_GENERATE: myDialog.OnGenerate(); break;
    case T::IDC_SAVE_AS:
    {
      std::string locName;
      // A cancelled box saves nothing, but the state is still shown again below.
      if (myAskPresetName && myAskPresetName(locName))
        myDialog.OnSaveAs(locName.c_str());
      break;
    }
    default: return;
  }
  ShowState();
}

void CTerrainGenerationWindow::OnItem(int aControlId, int aNote, int anItem, int)
{
  if (aControlId != CTerrainGeneration::IDC_PASSES || myShowingFlag)
    return;
  if (aNote == UI_NOTE_SELECTED)
  {
    // The selection is read from the list itself, not taken from anItem.
    myDialog.OnPassSelected(UI_ListViewGetFirstSelected(myWindow, CTerrainGeneration::IDC_PASSES));
    ShowState();
  }
  else if (aNote == UI_NOTE_ACTIVATED && anItem >= 0)
  {
    // The activated row is selected first, because OnEdit takes no index.
    myDialog.OnPassSelected(anItem);
    myDialog.OnEdit();
    ShowState();
  }
}

void CTerrainGenerationWindow::OnCloseBox()
{
  // The window and its state stay alive; Show(true) brings it back with fresh data.
  UI_ShowWindow(myWindow, false);
}
