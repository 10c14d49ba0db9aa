// The "Advanced Bloom" tool window over the PostFX page's CDlgBloomEditor:
// the map's bloom setups in a combo box with Add new, Delete current and
// Rename current, the current phase's boxes, fixed choice lists, edits and
// colour buttons, the colour ramp's boxes, colours and edit-and-slider rows,
// and Close. The state stays in the editor; the window mirrors the setups
// and the choices after every action. The close box and Close only hide it
// (and the page forgets it was shown).
#pragma once

#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <string>
#include <vector>

class CDlgBloomEditor;

class CDlgBloomEditorWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int CLIENT_WIDTH = 600;
  static constexpr int CLIENT_HEIGHT = 520;
  static constexpr int IDC_CLOSE = 2;
  static const char* const CAPTION;

  CDlgBloomEditorWindow();
  ~CDlgBloomEditorWindow() override;
  CDlgBloomEditorWindow(const CDlgBloomEditorWindow&) = delete;
  CDlgBloomEditorWindow& operator=(const CDlgBloomEditorWindow&) = delete;

  // Made hidden over aParent for anEditor, whose sink it becomes (before the
  // editor's own OnInitDialog); false when it cannot be.
  bool Create(UI_Window aParent, CDlgBloomEditor* anEditor);
  void Show(bool aShowFlag);
  void ShowState();
  UI_Window GetWindow() const { return myWindow; }
  ZavedControlSink* GetSink() { return myWindow ? &mySink : nullptr; }

  // The new name for Rename current; the toolkit's text box unless a test
  // replaces it (false: cancelled).
  std::function<bool(std::string&)> myAskName;
  // Told after every action the window passed on.
  std::function<void()> myOnChanged;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnCloseBox() override;

private:
  CDlgBloomEditor* myEditor = nullptr;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  ZavedWindowPlacement myPlacement;
  std::vector<std::string> myShownSetups;
};
