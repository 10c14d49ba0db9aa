// The tool palette: 20 bitmap buttons through which the user selects every
// tool and runs the four terrain view switches, and the pop-out of the five
// path-map overlay modes behind the last button. The palette keeps no editor
// state: it runs commands through the facade's command manager and follows
// the editor's events (tool, overlay, shading and shortcut changes). Its
// buttons are reached through ToolbarButtonView, so the logic runs without a
// window as well.
#pragma once

#include "toolbarbuttons.h"
#include "zavedevents.h"

class CDlgModalButtonPopout;

// The palette window's buttons, by control id.
class ToolbarButtonView
{
public:
  virtual ~ToolbarButtonView() = default;
  virtual bool IsChecked(int aControlId) const = 0;
  virtual void SetChecked(int aControlId, bool aCheckFlag) = 0;
  virtual void SetTooltip(int aControlId, const char* aText) = 0;
  virtual void SetBitmaps(int aControlId, int aNormal, int aHot, int aChecked) = 0;
  // Opens the pop-out's window beside the button; closes it.
  virtual void ShowPopout(CDlgModalButtonPopout* aPopout) = 0;
  virtual void HidePopout(CDlgModalButtonPopout* aPopout) = 0;
};

// What the palette needs of the editor; the facade's by default.
struct ToolbarEditorHooks
{
  bool (*myExecuteCommand)(int aNumber) = nullptr;
  int (*myGetTerrainShadeMode)() = nullptr;
  bool (*myIsTerrainOverlayOn)(int anIndex) = nullptr;
};

class CDlgToolbarDialog : public ZavedEventSubscriber
{
public:
  enum { DIALOG_ID = 1060, HELP_TOPIC = 402, CLIENT_EXTRA_HEIGHT = 13 };

  // Subscribes with the facade's publisher when there is a facade.
  CDlgToolbarDialog();
  ~CDlgToolbarDialog() override;
  CDlgToolbarDialog(const CDlgToolbarDialog&) = delete;
  CDlgToolbarDialog& operator=(const CDlgToolbarDialog&) = delete;

  // Binds the window's buttons: bitmaps and tooltips; the controls-bound
  // flag. Null lets the window go.
  void BindControls(ToolbarButtonView* aView);
  void SetCommandsEnabled(bool anEnableFlag) { myCommandsEnabledFlag = anEnableFlag; }
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // A button was clicked: every record is compared with its button.
  void OnButtonClicked();
  // The path-map button was held down for the hold time.
  void OnPathmapPressed();
  void OpenPopout(int aControlId);
  void ClosePopout(CDlgModalButtonPopout* aPopout);

  // The client area the buttons need: right and bottom edges plus one,
  // and the caption strip below.
  void GetClientSize(int& aWidth, int& aHeight) const;
  // "<GUI name> (<CTRL+><SHIFT+><key>)\n\r<help>".
  KC_String BuildTooltip(const ToolbarButton& aButton) const;
  // Runs a command when the tools exist and the palette is bound.
  void RunCommand(int aNumber);

  const KC_GrowingArray<ToolbarButton>& GetButtons() const { return myButtons; }
  KC_GrowingArray<ToolbarButton>& EditButtons() { return myButtons; }
  const KC_GrowingArray<ToolbarGroupCaption>& GetCaptions() const { return myCaptions; }
  int GetNumOpenPopouts() const { return myPopouts.Count(); }
  CDlgModalButtonPopout* GetPopout(int anIndex) const { return myPopouts[anIndex]; }
  ToolbarButtonView* GetView() const { return myView; }

  static void SetEditorHooks(const ToolbarEditorHooks& someHooks);

private:
  void HandleEvent(ZavedEventType anEvent, intptr_t anArgument);
  void UpdateTooltips();
  void OnToolChanged(int aToolId);
  void SetButtonChecked(ToolbarButton& aButton, bool aCheckFlag);

  KC_GrowingArray<ToolbarButton> myButtons;
  KC_GrowingArray<ToolbarGroupCaption> myCaptions;
  KC_GrowingArray<CDlgModalButtonPopout*> myPopouts;
  // Closed pop-outs, released at the next hold or with the palette (a
  // pop-out closes itself from its own handler).
  KC_GrowingArray<CDlgModalButtonPopout*> myClosedPopouts;
  ToolbarButtonView* myView = nullptr;
  bool myControlsBoundFlag = false;
  bool myCommandsEnabledFlag = false;
  bool mySubscribedFlag = false;
};

// The row of path-map overlay choices opened by holding the path-map button.
class CDlgModalButtonPopout
{
public:
  enum { DIALOG_ID = 1253, CLOSE_COMMAND = 2394 };

  CDlgModalButtonPopout(CDlgToolbarDialog* aPalette, int aButtonIndex);

  // Choice anIndex was released on.
  void OnClicked(int anIndex);
  // Deactivated or command 2394.
  void Close();

  int GetButtonIndex() const { return myButtonIndex; }
  const ToolbarButton& GetButton() const;
  // (sum of the choices' widths + 1) x (largest height + 1).
  void GetSize(int& aWidth, int& aHeight) const;

private:
  CDlgToolbarDialog* myPalette;
  int myButtonIndex;
};
