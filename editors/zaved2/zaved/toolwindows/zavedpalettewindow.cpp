/*
 * Puts the tool palette on screen and carries events between the toolkit and the logic in
 * myPalette. Create builds the window and its controls, then binds this object as the view; clicks
 * and holds come in through OnControl, while the view methods write checked states, pictures and
 * tooltips by control id. An open pop-out is a window of its own with its own hooks object, both
 * kept in myPopouts so that the pop-out can follow the palette when it moves. The hooks of a
 * closed pop-out are set aside and deleted in the destructor.
 */
#include "zavedpalettewindow.h"

#include "kc_debug.h"
#include "toolbarbitmaps.h"
#include "ui_bitmapbutton.h"

#include <string>

namespace
{
  // Caption ids start at 65536, above the buttons' ids (1902 to 1958), so a call meant for a
  // button cannot reach a caption.
  enum { CAPTION_CONTROL_BASE = 0x10000, CAPTION_HEIGHT = 13, CAPTION_WIDTH = 72, TOOLTIP_DELAY_MS = 1000 };

  // The toolkit's tooltips break lines at "\n" alone.
  std::string locTooltipText(const char* aText)
  {
    std::string locText = aText ? aText : "";
    // Drops the "\r" and keeps the "\n", so "a\n\rb" becomes "a\nb"; the search resumes behind the
    // kept "\n".
    for (size_t locAt = locText.find("\n\r"); locAt != std::string::npos; locAt = locText.find("\n\r", locAt + 1))
      locText.erase(locAt + 1, 1);
    return locText;
  }
}

class ZavedPaletteWindow::PopoutHooks : public UI_ToolWindowHooks
{
public:
  explicit PopoutHooks(CDlgModalButtonPopout* aPopout) : myPopout(aPopout) {}
  void OnControl(int aControlId, int aNote) override
  {
    if (aNote != UI_NOTE_CLICKED || !myPopout)
      return;
    // Tested first, because any other id is taken for a choice: 1236 - 1234 gives index 2.
    if (aControlId == CDlgModalButtonPopout::CLOSE_COMMAND)
      myPopout->Close();
    else
      myPopout->OnClicked(aControlId - ToolbarButtons::FIRST_CHOICE_CONTROL);
  }
  void OnDeactivated() override
  {
    if (myPopout)
      myPopout->Close();
  }
  // The pop-out has closed: late notifications of its window go nowhere.
  void Forget() { myPopout = nullptr; }

private:
  CDlgModalButtonPopout* myPopout;
};

ZavedPaletteWindow::~ZavedPaletteWindow()
{
  // The palette is detached from this view before the windows that the view's methods act on are
  // destroyed.
  myPalette.BindControls(nullptr);
  for (auto& locEntry : myPopouts)
  {
    UI_DestroyWindow(locEntry.second.first);
    delete locEntry.second.second;
  }
  myPopouts.clear();
  for (PopoutHooks* locHooks : myRetiredHooks)
    delete locHooks;
  // The snap window was made over myWindow, so it goes first; the placement is then persisted
  // while the window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool ZavedPaletteWindow::Create(UI_Window aParent)
{
  int locWidth = 0, locHeight = 0;
  myPalette.GetClientSize(locWidth, locHeight);
  myWindow = UI_CreateToolWindow(aParent, "Tools", locWidth, locHeight, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  const KC_GrowingArray<ToolbarButton>& locButtons = myPalette.GetButtons();
  for (int i = 0; i < locButtons.Count(); ++i)
  {
    const ToolbarButton& locButton = locButtons[i];
    UI_AddBitmapButton(myWindow, locButton.mySwitchFlag ? UI_BITMAP_CHECK : UI_BITMAP_RADIO, locButton.myControlId,
                       locButton.myX, locButton.myY, locButton.myWidth, locButton.myHeight);
    UI_ShowControl(myWindow, locButton.myControlId, locButton.myShownFlag);
    if (locButton.myHasPopoutFlag)
      UI_SetButtonHoldTime(myWindow, locButton.myControlId, ToolbarButtons::HOLD_TIME_MS);
  }
  const KC_GrowingArray<ToolbarGroupCaption>& locCaptions = myPalette.GetCaptions();
  for (int i = 0; i < locCaptions.Count(); ++i)
    UI_AddControl(myWindow, UI_CONTROL_STATIC, CAPTION_CONTROL_BASE + i, locCaptions[i].myX, locCaptions[i].myY,
                  CAPTION_WIDTH, CAPTION_HEIGHT, locCaptions[i].myText);
  UI_SetTooltipDelay(TOOLTIP_DELAY_MS);
  // Bound only now, because the view methods address buttons by id in myWindow and those buttons
  // must exist first. Create itself sets no pictures or tooltips; they come through SetBitmaps and
  // SetTooltip.
  myPalette.BindControls(this);
  UI_SetWindowRect(myWindow, 0, 0, -1, -1);
  return true;
}

void ZavedPaletteWindow::Show(bool aShowFlag)
{
  if (myWindow)
    UI_ShowWindow(myWindow, aShowFlag);
}

bool ZavedPaletteWindow::IsShown() const
{
  return myWindow && UI_IsWindowShown(myWindow);
}

bool ZavedPaletteWindow::IsChecked(int aControlId) const
{
  return myWindow && UI_IsControlChecked(myWindow, aControlId);
}

void ZavedPaletteWindow::SetChecked(int aControlId, bool aCheckFlag)
{
  if (myWindow)
    UI_SetControlChecked(myWindow, aControlId, aCheckFlag);
}

void ZavedPaletteWindow::SetTooltip(int aControlId, const char* aText)
{
  if (myWindow)
    UI_SetControlTooltip(myWindow, aControlId, locTooltipText(aText).c_str());
}

void ZavedPaletteWindow::SetPictures(UI_Window aWindow, int aControlId, int aNormal, int aHot, int aChecked)
{
  // Make returns either a picture file that matched 32 x 32 or the drawn glyph of that size, so
  // one width and height serve all three states.
  const std::vector<uint32_t> locNormal = ToolbarBitmaps::Make(aNormal);
  const std::vector<uint32_t> locHot = ToolbarBitmaps::Make(aHot);
  const std::vector<uint32_t> locChecked = ToolbarBitmaps::Make(aChecked);
  UI_SetButtonBitmaps(aWindow, aControlId, locNormal.data(), locHot.data(), locChecked.data(), ToolbarBitmaps::SIZE,
                      ToolbarBitmaps::SIZE);
}

void ZavedPaletteWindow::SetBitmaps(int aControlId, int aNormal, int aHot, int aChecked)
{
  if (myWindow)
    SetPictures(myWindow, aControlId, aNormal, aHot, aChecked);
}

void ZavedPaletteWindow::PlacePopout(CDlgModalButtonPopout* aPopout, UI_Window aWindow)
{
  int locX = 0, locY = 0;
  UI_GetControlScreenPos(myWindow, aPopout->GetButton().myControlId, &locX, &locY);
  UI_SetWindowRect(aWindow, locX, locY, -1, -1);
}

void ZavedPaletteWindow::ShowPopout(CDlgModalButtonPopout* aPopout)
{
  int locWidth = 0, locHeight = 0;
  aPopout->GetSize(locWidth, locHeight);
  PopoutHooks* locHooks = new PopoutHooks(aPopout);
  UI_Window locWindow = UI_CreateToolWindow(myWindow, "", locWidth, locHeight, UI_TOOL_POPUP, locHooks);
  if (!locWindow)
  {
    // Without a window there is no entry in myPopouts, so nothing else would delete these hooks.
    delete locHooks;
    return;
  }
  const ToolbarButton& locButton = aPopout->GetButton();
  for (int i = 0; i < locButton.myChoices.Count(); ++i)
  {
    const ToolbarButton& locChoice = locButton.myChoices[i];
    UI_AddBitmapButton(locWindow, UI_BITMAP_PUSH, locChoice.myControlId, locChoice.myX, locChoice.myY,
                       locChoice.myWidth, locChoice.myHeight);
    SetPictures(locWindow, locChoice.myControlId, locChoice.myNormalBitmap, locChoice.myHotBitmap,
                locChoice.myCheckedBitmap);
    UI_ShowControl(locWindow, locChoice.myControlId, locChoice.myShownFlag);
  }
  // Entered before the window is shown and focused, so that a HidePopout arriving during those
  // calls finds it.
  myPopouts[aPopout] = {locWindow, locHooks};
  PlacePopout(aPopout, locWindow);
  UI_ShowWindow(locWindow, true);
  UI_RaiseWindow(locWindow);
  // With the focus here, moving it elsewhere can deactivate the pop-out, which closes it through
  // OnDeactivated.
  UI_SetFocus(locWindow);
}

void ZavedPaletteWindow::HidePopout(CDlgModalButtonPopout* aPopout)
{
  // A pop-out that was never shown, or is already hidden, has no entry, so a repeated call does
  // nothing.
  auto it = myPopouts.find(aPopout);
  if (it == myPopouts.end())
    return;
  // The window may be in its own handler: the toolkit destroys it once idle,
  // and its hooks stay until the palette goes.
  it->second.second->Forget();
  // Forget has run before the window is hidden, so a deactivation caused by the hiding does not
  // call Close again.
  myRetiredHooks.push_back(it->second.second);
  UI_ShowWindow(it->second.first, false);
  UI_DestroyWindow(it->second.first);
  myPopouts.erase(it);
}

void ZavedPaletteWindow::OnControl(int aControlId, int aNote)
{
  // Holding the path-map button is kept apart from clicking it. A click is passed on without its
  // id; the palette can read the buttons' states back through IsChecked.
  if (aNote == UI_NOTE_HELD && aControlId == ToolbarButtons::PATHMAP_CONTROL)
    myPalette.OnPathmapPressed();
  else if (aNote == UI_NOTE_CLICKED)
    myPalette.OnButtonClicked();
}

void ZavedPaletteWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs Create to have succeeded: without a window, or with a null parent, any snapping set up
  // earlier is dropped and OnMoved leaves the position alone.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void ZavedPaletteWindow::OnMoved()
{
  // Snapped where it landed first; the pop-outs follow the final place.
  if (mySnapWindow)
    mySnapWindow->OnMoved();
  for (auto& locEntry : myPopouts)
    PlacePopout(locEntry.first, locEntry.second.first);
}
