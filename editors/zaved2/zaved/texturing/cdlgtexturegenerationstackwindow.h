// The "Texture Generation Preset Stack" tool window over
// CDlgTextureGenerationStack: the map's stacked presets (the last on top)
// with their check boxes, resolution and splits, "Clear Stack", "Unstack
// selected", "Generate stack" and "Close". The Ground Render panel owns it
// with its Render page; its placement (shown or not) is restored when made.
#pragma once

#include "cdlgtexturegenerator.h"
#include "ui_controls.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>

class CDlgTextureGenerationStackWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 420;
  static constexpr int CLIENT_HEIGHT = 300;
  static constexpr int IDC_CLOSE = 2;

  explicit CDlgTextureGenerationStackWindow(CDlgTextureGenerationStack& aStack) : myStack(aStack) {}
  ~CDlgTextureGenerationStackWindow() override;
  bool Create(UI_Window aParent);
  void Show(bool aShowFlag);
  // The rows as the stack holds them.
  void ShowState();
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }

  // After "Generate stack" applied presets to the Render page.
  std::function<void()> myAfterGenerate;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;

private:
  CDlgTextureGenerationStack& myStack;
  UI_Window myWindow = nullptr;
  ZavedWindowPlacement myPlacement{CDlgTextureGenerationStack::PERSIST_NAME};
  bool myShowingFlag = false;
};
