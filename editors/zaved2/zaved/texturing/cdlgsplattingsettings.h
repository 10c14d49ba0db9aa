// The "Texture Generator" tool dialog: a sheet of pages over the open map's
// ground layers ("Layers", then the mask and surface pages as they are
// built), which share the current layer kept here. Layer edits act at once
// on the map's editor metadata.
#pragma once

#include "zavedevents.h"

#include <memory>
#include <vector>

class CSplattingLayersPage;
class CSplattingMaskPage;
class CSplattingSettingsPage;
class VelmType;

class CDlgSplattingSettings
{
public:
  static constexpr int DIALOG_ID = 1058;
  static constexpr int TOOL_DIALOG = 10;
  static constexpr int HELP_ID = 703;
  static constexpr int IDC_PLACEHOLDER = 1533;
  static constexpr int PAGE_LAYERS = 0;
  static constexpr int PAGE_MASK = 1;
  static constexpr int PAGE_SURFACE = 2;
  static const char* const CAPTION;
  static const char* const PERSIST_NAME;

  CDlgSplattingSettings();
  ~CDlgSplattingSettings();
  CDlgSplattingSettings(const CDlgSplattingSettings&) = delete;
  CDlgSplattingSettings& operator=(const CDlgSplattingSettings&) = delete;

  // The pages made, in sheet order.
  bool OnInitDialog();
  void InitAfterCreate();
  // The last layer made current; every page reloaded.
  void LoadData();
  void SelectLayer(bool aRefreshPagesFlag);
  // The current layer named aName. Layer names become file names
  // ("MaskOverride_<name>.tga"): a name no file may carry, or one another
  // layer has (ignoring case), is refused with the text of the box to show
  // in aReasonOut, and the name kept. The map is marked modified.
  bool RenameCurrentLayer(const char* aName, const char*& aReasonOut);
  static const char* const BAD_NAME_TEXT;
  static const char* const TAKEN_NAME_TEXT;
  // A negative number: the current layer.
  void MarkLayerDirty(int aLayerNumber, bool aMaskDirtyFlag, bool aSurroundDirtyFlag);
  void SetActivePage(int aPageIndex);
  // Editor event 83: a base detail texture changed.
  void OnDetailTextureChanged() { SelectLayer(true); }

  // The open map's ground layers (null without a map) and their count.
  static VelmType* GetGroundLayers();
  static int GetLayerCount();

  int GetPageCount() const { return int(myPages.size()); }
  CSplattingSettingsPage* GetPage(int anIndex) const { return myPages[size_t(anIndex)].get(); }
  CSplattingLayersPage* GetLayersPage() const;
  CSplattingMaskPage* GetMaskPage() const;
  // Editor event 78: the split selection or the height map changed.
  void RefreshMaskPage();
  // Editor event 82: the map's automatic prop set changed.
  void RefreshSurfacePage();
  // The editor events the dialog answers: 42 for dialog 10 (LoadData), 78,
  // 79 (the layers changed elsewhere: LoadData), 82 and 83; false for the
  // others.
  bool OnEditorEvent(ZavedEventType anEvent, intptr_t anArgument);
  int GetActivePage() const { return myActivePage; }

  VelmType* myCurrentLayer = nullptr;
  VelmType* myCurrentMask = nullptr;
  VelmType* myCurrentSurface = nullptr;
  int myCurrentLayerNumber = -1;

private:
  std::vector<std::unique_ptr<CSplattingSettingsPage>> myPages;
  int myActivePage = 0;
};
