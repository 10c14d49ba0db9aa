// The base of the texture generator's pages: each is told once that the
// dialog exists, reloads everything from the map, and shows the dialog's
// current layer.
#pragma once

class CDlgSplattingSettings;

class CSplattingSettingsPage
{
public:
  explicit CSplattingSettingsPage(CDlgSplattingSettings* aParentDialog) : myParentDialog(aParentDialog) {}
  virtual ~CSplattingSettingsPage() = default;

  virtual void InitPage() {}
  virtual void LoadPage() {}
  virtual void ShowLayer() {}
  // The page came to the front.
  bool OnSetActive()
  {
    ShowLayer();
    return true;
  }

protected:
  CDlgSplattingSettings* myParentDialog;
};
