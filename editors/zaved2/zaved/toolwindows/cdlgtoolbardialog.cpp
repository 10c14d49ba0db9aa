/*
 * Turns differences between the palette's button records and the buttons on screen into editor
 * commands, and turns editor events back into button states. A click compares the records with the
 * view and runs the commands that changed; an event sets view and record together, so it does not
 * look like a click later. Both directions stay shut until BindControls has been given a view and
 * SetCommandsEnabled has switched commands on. A pop-out works on its palette's button by index,
 * replacing that button's command and bitmaps with those of the chosen entry. The palette owns its
 * pop-outs and keeps closed ones for a while before deleting them.
 */
#include "cdlgtoolbardialog.h"

#include "commandmanager.h"
#include "edc_settingsmanager.h"
#include "kc_debug.h"
#include "ui_invoke.h"
#include "zavedfacade.h"

#include <cstdio>

namespace
{
  bool locFacadeExecute(int aNumber)
  {
    if (!ZavedFacade::HasInstance() || !ZavedFacade::GetInstance()->HasCommandManager())
      return false;
    return ZavedFacade::GetInstance()->GetCommandManager()->ExecuteCommand(aNumber);
  }
  int locFacadeShadeMode()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetTerrainShadeMode() : 0;
  }
  bool locFacadeOverlayOn(int anIndex)
  {
    return ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->IsTerrainOverlayOn(anIndex);
  }

  ToolbarEditorHooks locDefaultHooks()
  {
    ToolbarEditorHooks locHooks;
    locHooks.myExecuteCommand = &locFacadeExecute;
    locHooks.myGetTerrainShadeMode = &locFacadeShadeMode;
    locHooks.myIsTerrainOverlayOn = &locFacadeOverlayOn;
    return locHooks;
  }

  // The three hooks are never null: they start as the facade's functions and SetEditorHooks fills
  // gaps with them. The calls below therefore don't check them.
  ToolbarEditorHooks locHooks = locDefaultHooks();

  const ZavedEventType locEvents[] = {ZE_TOOL_CHANGED, ZE_TERRAIN_OVERLAY_CHANGED, ZE_TERRAIN_SHADE_CHANGED,
                                      ZE_SHORTCUTS_CHANGED};

  // HandleEvent matches these against a button's current command number. The path-map button
  // changes its number with the pop-out's choice, so it is recognised by the range 36 to 41 and
  // not by one value.
  enum
  {
    COMMAND_TEXTURE_SHADE = 33,
    COMMAND_GOURAUD_SHADE = 34,
    COMMAND_FIRST_PATHMAP = 36,
    COMMAND_LAST_PATHMAP = 41,
    COMMAND_WIREFRAME = 42,
  };
}

// A hook left null goes back to the facade's function and not to the one set before, so passing an
// empty struct restores all the defaults.
void CDlgToolbarDialog::SetEditorHooks(const ToolbarEditorHooks& someHooks)
{
  const ToolbarEditorHooks locDefault = locDefaultHooks();
  locHooks.myExecuteCommand = someHooks.myExecuteCommand ? someHooks.myExecuteCommand : locDefault.myExecuteCommand;
  locHooks.myGetTerrainShadeMode =
    someHooks.myGetTerrainShadeMode ? someHooks.myGetTerrainShadeMode : locDefault.myGetTerrainShadeMode;
  locHooks.myIsTerrainOverlayOn =
    someHooks.myIsTerrainOverlayOn ? someHooks.myIsTerrainOverlayOn : locDefault.myIsTerrainOverlayOn;
}

CDlgToolbarDialog::CDlgToolbarDialog() : myPopouts(2, 2), myClosedPopouts(2, 2)
{
  if (ZavedFacade::HasInstance())
  {
    for (ZavedEventType locEvent : locEvents)
      ZavedFacade::GetInstance()->Subscribe(locEvent, this);
    // Remembers that there was a facade to subscribe with, so the destructor unsubscribes only in
    // that case.
    mySubscribedFlag = true;
  }
  ToolbarButtons::Build(myButtons, myCaptions);
}

CDlgToolbarDialog::~CDlgToolbarDialog()
{
  // Unsubscribing comes first, so the publisher no longer holds this palette while its pop-outs
  // are being released.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
  for (int i = 0; i < myPopouts.Count(); ++i)
  {
    if (myView)
      myView->HidePopout(myPopouts[i]);
    delete myPopouts[i];
  }
  for (int i = 0; i < myClosedPopouts.Count(); ++i)
    delete myClosedPopouts[i];
}

// Can be called again with another view. Buttons that are not shown are skipped, and the bound
// flag is set last, once bitmaps and tooltips are in place.
void CDlgToolbarDialog::BindControls(ToolbarButtonView* aView)
{
  myView = aView;
  if (!myView)
  {
    myControlsBoundFlag = false;
    return;
  }
  for (int i = 0; i < myButtons.Count(); ++i)
  {
    const ToolbarButton& locButton = myButtons[i];
    if (!locButton.myShownFlag)
      continue;
    myView->SetBitmaps(locButton.myControlId, locButton.myNormalBitmap, locButton.myHotBitmap,
                       locButton.myCheckedBitmap);
    myView->SetTooltip(locButton.myControlId, BuildTooltip(locButton));
  }
  myControlsBoundFlag = true;
}

// Takes the furthest right and bottom edges over all records, hidden ones included. With a
// furthest button at x 10, y 100 of size 24 by 24, the width is 10 + 24 + 1 = 35 and the height
// 100 + 24 + 1 + 13 = 138.
void CDlgToolbarDialog::GetClientSize(int& aWidth, int& aHeight) const
{
  aWidth = 0;
  aHeight = 0;
  for (int i = 0; i < myButtons.Count(); ++i)
  {
    const ToolbarButton& locButton = myButtons[i];
    if (locButton.myX + locButton.myWidth + 1 > aWidth)
      aWidth = locButton.myX + locButton.myWidth + 1;
    if (locButton.myY + locButton.myHeight + 1 > aHeight)
      aHeight = locButton.myY + locButton.myHeight + 1;
  }
  aHeight += CLIENT_EXTRA_HEIGHT;
}

// Looks the shortcut up anew on each call, which is why UpdateTooltips can refresh the texts by
// calling it again. A record with the Ctrl flag and a key named K gives "(CTRL+K)"; a missing
// record or a negative key gives UNDEFINED as the key.
KC_String CDlgToolbarDialog::BuildTooltip(const ToolbarButton& aButton) const
{
  EDC_SettingsManager* locSettings = EDC_SettingsManager::HasInstance() ? EDC_SettingsManager::GetInstance() : nullptr;
  const EDC_ShortcutConfig* locConfig = locSettings ? locSettings->FindConfig(aButton.myCommandKey) : nullptr;
  // Without a record the command's key name stands in for its GUI name.
  const char* locName = locConfig ? locConfig->myCommandGUIName.GetString() : aButton.myCommandKey.GetString();
  const char* locKey = "UNDEFINED";
  if (locConfig && locConfig->myShortcutKey >= 0)
    locKey = EDC_SettingsManager::GetKeyName(locConfig->myShortcutKey);
  KC_String locShortcut;
  locShortcut.Format("(%s%s%s)\n\r", locConfig && locConfig->myCtrlFlag ? "CTRL+" : "",
                     locConfig && locConfig->myShiftFlag ? "SHIFT+" : "", locKey);
  KC_String locText;
  locText.Format("%s %s%s", locName, locShortcut.GetString(), aButton.myHelpText.GetString());
  return locText;
}

void CDlgToolbarDialog::RunCommand(int aNumber)
{
  if (!myControlsBoundFlag || !myCommandsEnabledFlag)
    return;
  KC_DEBUG("Tool palette runs command %d", aNumber);
  fprintf(stderr, "Tool palette runs command %d\n", aNumber);
  locHooks.myExecuteCommand(aNumber);
}

// The click does not say which button it was, so every record is compared with its button. Turning
// a button on runs its command; turning it off does so only for a switch button. For example,
// releasing a checked button without the switch flag just updates its record.
void CDlgToolbarDialog::OnButtonClicked()
{
  if (!myView)
    return;
  for (int i = 0; i < myButtons.Count(); ++i)
  {
    ToolbarButton& locButton = myButtons[i];
    // Read inside the loop because a command run for an earlier button may have changed this one
    // through an event.
    const bool locChecked = myView->IsChecked(locButton.myControlId);
    if (!locButton.myCheckedFlag && locChecked)
      RunCommand(locButton.myCommandNumber);
    else if (locButton.mySwitchFlag && locButton.myCheckedFlag && !locChecked)
      RunCommand(locButton.myCommandNumber);
    locButton.myCheckedFlag = locChecked;
  }
}

// Writes the view and the record together. If only the view changed, the next OnButtonClicked
// would take the difference for a click and run the command.
void CDlgToolbarDialog::SetButtonChecked(ToolbarButton& aButton, bool aCheckFlag)
{
  if (myView)
    myView->SetChecked(aButton.myControlId, aCheckFlag);
  aButton.myCheckedFlag = aCheckFlag;
}

void CDlgToolbarDialog::OnToolChanged(int aToolId)
{
  fprintf(stderr, "Tool palette shows tool %d\n", aToolId);
  // All buttons are cleared before any is checked, so the result does not depend on where the old
  // and the new tool stand in the array.
  for (int i = 0; i < myButtons.Count(); ++i)
    SetButtonChecked(myButtons[i], false);
  for (int i = 0; i < myButtons.Count(); ++i)
    if (myButtons[i].myCommandNumber == aToolId)
      SetButtonChecked(myButtons[i], true);
}

void CDlgToolbarDialog::UpdateTooltips()
{
  if (!myView)
    return;
  for (int i = 0; i < myButtons.Count(); ++i)
    if (myButtons[i].myShownFlag)
      myView->SetTooltip(myButtons[i].myControlId, BuildTooltip(myButtons[i]));
}

// The lambda refers to this call's arguments by reference, so it relies on UI_InvokeSync finishing
// it before returning.
bool CDlgToolbarDialog::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  // Workers post too: the buttons change on the UI thread only.
  UI_InvokeSync([&]() { HandleEvent(anEvent, anArgument); });
  return true;
}

void CDlgToolbarDialog::HandleEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  // An event that arrives while the palette is unbound or commands are off is dropped and not
  // repeated later.
  if (!myControlsBoundFlag || !myCommandsEnabledFlag)
    return;
  switch (anEvent)
  {
  case ZE_TOOL_CHANGED:
    OnToolChanged(int(anArgument));
    break;
  case ZE_TERRAIN_OVERLAY_CHANGED:
    // The new state is asked of the hooks and the event's argument is not used: overlay 0 drives
    // the wireframe button, overlay 1 whichever path-map command the button holds now.
    for (int i = 0; i < myButtons.Count(); ++i)
    {
      const int locNumber = myButtons[i].myCommandNumber;
      if (locNumber == COMMAND_WIREFRAME)
        SetButtonChecked(myButtons[i], locHooks.myIsTerrainOverlayOn(0));
      else if (locNumber >= COMMAND_FIRST_PATHMAP && locNumber <= COMMAND_LAST_PATHMAP)
        SetButtonChecked(myButtons[i], locHooks.myIsTerrainOverlayOn(1));
    }
    break;
  case ZE_TERRAIN_SHADE_CHANGED:
  {
    // The mode is a pair of bits: 1 for texture, 2 for Gouraud. Mode 3 checks both buttons and
    // mode 0 neither.
    const int locMode = locHooks.myGetTerrainShadeMode();
    for (int i = 0; i < myButtons.Count(); ++i)
    {
      if (myButtons[i].myCommandNumber == COMMAND_GOURAUD_SHADE)
        SetButtonChecked(myButtons[i], (locMode & 2) != 0);
      else if (myButtons[i].myCommandNumber == COMMAND_TEXTURE_SHADE)
        SetButtonChecked(myButtons[i], (locMode & 1) != 0);
    }
    break;
  }
  case ZE_SHORTCUTS_CHANGED:
    UpdateTooltips();
    break;
  default:
    break;
  }
}

void CDlgToolbarDialog::OnPathmapPressed()
{
  KC_DEBUG("Pressed");
  fprintf(stderr, "Pressed\n");
  OpenPopout(ToolbarButtons::PATHMAP_CONTROL);
}

void CDlgToolbarDialog::OpenPopout(int aControlId)
{
  // Pop-outs closed earlier are deleted here, when their own handlers have had time to return.
  for (int i = 0; i < myClosedPopouts.Count(); ++i)
    delete myClosedPopouts[i];
  myClosedPopouts.RemoveAll();
  for (int i = 0; i < myButtons.Count(); ++i)
  {
    if (myButtons[i].myControlId != aControlId || !myButtons[i].myHasPopoutFlag)
      continue;
    // The pop-out is given the index and not a copy of the record, so what it changes is the
    // palette's own button.
    CDlgModalButtonPopout* locPopout = new CDlgModalButtonPopout(this, i);
    myPopouts.Add(locPopout);
    if (myView)
      myView->ShowPopout(locPopout);
  }
}

// Moves the pop-out to the closed list without deleting it, as the call usually comes from one of
// its own methods. A pop-out that is no longer in the open list is not added again, so it stands
// in the closed list once and is deleted once.
void CDlgToolbarDialog::ClosePopout(CDlgModalButtonPopout* aPopout)
{
  if (myView)
    myView->HidePopout(aPopout);
  for (int i = 0; i < myPopouts.Count(); ++i)
    if (myPopouts[i] == aPopout)
    {
      myPopouts.RemoveAtIndex(i);
      myClosedPopouts.Add(aPopout);
      return;
    }
}

CDlgModalButtonPopout::CDlgModalButtonPopout(CDlgToolbarDialog* aPalette, int aButtonIndex)
  : myPalette(aPalette), myButtonIndex(aButtonIndex)
{
}

const ToolbarButton& CDlgModalButtonPopout::GetButton() const
{
  return myPalette->GetButtons()[myButtonIndex];
}

// The choices stand in one row, so widths add up while the tallest sets the height. Choices of
// 24x20, 24x22 and 24x20 give 73 by 23; no choices give 1 by 1.
void CDlgModalButtonPopout::GetSize(int& aWidth, int& aHeight) const
{
  const ToolbarButton& locButton = GetButton();
  aWidth = 0;
  aHeight = 0;
  for (int i = 0; i < locButton.myChoices.Count(); ++i)
  {
    aWidth += locButton.myChoices[i].myWidth;
    if (locButton.myChoices[i].myHeight > aHeight)
      aHeight = locButton.myChoices[i].myHeight;
  }
  aWidth += 1;
  aHeight += 1;
}

// Gives the button the choice's bitmaps and command. If the button was checked, the old command
// runs first and the new one last: with 36 checked, choosing 38 runs 36, then 38. An unchecked
// button is changed without running anything. An index outside the choices leaves the pop-out
// open.
void CDlgModalButtonPopout::OnClicked(int anIndex)
{
  KC_DEBUG("click");
  fprintf(stderr, "click\n");
  ToolbarButton& locButton = myPalette->EditButtons()[myButtonIndex];
  if (anIndex < 0 || anIndex >= locButton.myChoices.Count())
    return;
  ToolbarButtonView* locView = myPalette->GetView();
  // Read once before any command runs, since the old command may lead to an event that changes the
  // check state, and the later test needs the state at the click.
  const bool locChecked = locView && locView->IsChecked(locButton.myControlId);
  if (locChecked)
    myPalette->RunCommand(locButton.myCommandNumber);
  const ToolbarButton& locChoice = locButton.myChoices[anIndex];
  locButton.myNormalBitmap = locChoice.myNormalBitmap;
  locButton.myHotBitmap = locChoice.myHotBitmap;
  locButton.myCheckedBitmap = locChoice.myCheckedBitmap;
  locButton.myCommandNumber = locChoice.myCommandNumber;
  if (locView)
    locView->SetBitmaps(locButton.myControlId, locButton.myNormalBitmap, locButton.myHotBitmap,
                        locButton.myCheckedBitmap);
  const int locNewCommand = locButton.myCommandNumber;
  // The palette and the new command are kept in locals, so nothing after Close has to read this
  // pop-out's members.
  CDlgToolbarDialog* locPalette = myPalette;
  Close();
  if (locChecked)
    locPalette->RunCommand(locNewCommand);
}

void CDlgModalButtonPopout::Close()
{
  myPalette->ClosePopout(this);
}
