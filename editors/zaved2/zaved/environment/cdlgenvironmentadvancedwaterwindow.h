// The "Advanced Water" tool window over the Water page's
// CDlgEnvironmentAdvancedWater: a notebook whose tabs are the dialog's
// Surface and Foam pages, each with its edit-and-slider rows, texture
// buttons with their read-only paths and (Surface) colour buttons, wired to
// its page's handlers, and Save Preset below. The two pages reuse control
// ids, so the Foam page's controls stand in the window under ids moved by
// FOAM_OFFSET. The close box only hides it (and the page forgets it was shown).
#pragma once

#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <string>
#include <vector>

class CDlgEnvironmentAdvancedWater;

class CDlgEnvironmentAdvancedWaterWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 840;
  static constexpr int CLIENT_HEIGHT = 440;
  static constexpr int FOAM_OFFSET = 10000;
  static const char* const CAPTION;
  static const int IDC_SHEET;

  CDlgEnvironmentAdvancedWaterWindow();
  ~CDlgEnvironmentAdvancedWaterWindow() override;
  CDlgEnvironmentAdvancedWaterWindow(const CDlgEnvironmentAdvancedWaterWindow&) = delete;
  CDlgEnvironmentAdvancedWaterWindow& operator=(const CDlgEnvironmentAdvancedWaterWindow&) = delete;

  // Made hidden over aParent with both pages' controls for aDialog, before
  // the dialog's OnInitDialog binds page anIndex to GetSink(anIndex); false when it cannot be.
  bool Create(UI_Window aParent, CDlgEnvironmentAdvancedWater* aDialog);
  void Show(bool aShowFlag);
  ZavedControlSink* GetSink(int aPage);
  UI_Window GetWindow() const { return myWindow; }

  // The preset name for Save Preset; the toolkit's text box unless a test
  // replaces it (false: cancelled).
  std::function<bool(std::string&)> myAskPresetName;
  // Told after every action the window passed on.
  std::function<void()> myOnChanged;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  // The Foam page's sink: its ids moved into the window's.
  class OffsetSink : public ZavedControlSink
  {
  public:
    ZavedControlWindow myWindowSink;
    int myOffset = 0;
    void SetText(int anId, const char* aText) override { myWindowSink.SetText(anId + myOffset, aText); }
    void SetSliderRange(int anId, int aMin, int aMax) override { myWindowSink.SetSliderRange(anId + myOffset, aMin, aMax); }
    void SetSliderPos(int anId, int aPosition) override { myWindowSink.SetSliderPos(anId + myOffset, aPosition); }
    void Enable(int anId, bool anEnableFlag) override { myWindowSink.Enable(anId + myOffset, anEnableFlag); }
    void Show(int anId, bool aShowFlag) override { myWindowSink.Show(anId + myOffset, aShowFlag); }
    void SetChecked(int anId, bool aCheckFlag) override { myWindowSink.SetChecked(anId + myOffset, aCheckFlag); }
    void SetFaceColour(int anId, uint32_t aColour) override { myWindowSink.SetFaceColour(anId + myOffset, aColour); }
    void ClearFace(int anId) override { myWindowSink.ClearFace(anId + myOffset); }
  };

  bool AddPage(int aPage);

  CDlgEnvironmentAdvancedWater* myDialog = nullptr;
  OffsetSink mySinks[2];
  UI_Window myWindow = nullptr;
  ZavedWindowPlacement myPlacement;
  std::vector<int> myPageIds[2];
  int myNextLabel = 0;
};
