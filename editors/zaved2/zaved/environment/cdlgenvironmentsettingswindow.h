// The "Environment Editor" tool window over CDlgEnvironmentSettings: Import
// and Export of environment templates above a notebook whose tabs are the
// sheet's pages, Lighting, Atmosphere, PostFX and Water, each with its
// controls wired to its page's handlers; the preset lists with their
// thumbnails, the bloom setups and the moods mirrored from the pages after
// every action. The Lighting page's "Advanced Lighting" and the Atmosphere
// page's "Advanced Clouds" and "Advanced Sun Flare" , the PostFX page's
// "Advanced Bloom" and the Water page's "Advanced Water" open their windows, which hide while another tab is shown and come
// back with their own. Modeless; the close box only hides it.
#pragma once

#include "cdlgbloomeditorwindow.h"
#include "cdlgenvironmentadvancedcloudwindow.h"
#include "cdlgenvironmentadvancedlightingsheetwindow.h"
#include "cdlgenvironmentadvancedsunflarewindow.h"
#include "cdlgenvironmentadvancedwaterwindow.h"
#include "cdlgenvironmentsettings.h"
#include "ui_controls.h"
#include "zavedcontrolwindow.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDlgEnvironmentSettingsWindow : public UI_ToolWindowHooks
{
public:
  static constexpr int TOOL_DIALOG = 11;
  static constexpr int CLIENT_WIDTH = 440;
  static constexpr int CLIENT_HEIGHT = 660;
  // The notebook stands where the sheet's placeholder marks it.
  static constexpr int IDC_SHEET = CDlgEnvironmentSettings::IDC_PLACEHOLDER;

  CDlgEnvironmentSettingsWindow();
  ~CDlgEnvironmentSettingsWindow() override;
  CDlgEnvironmentSettingsWindow(const CDlgEnvironmentSettingsWindow&) = delete;
  CDlgEnvironmentSettingsWindow& operator=(const CDlgEnvironmentSettingsWindow&) = delete;

  // Made hidden over aParent with its pages and the cloud window; false when it cannot be.
  bool Create(UI_Window aParent);
  // Shown with the open map's environment as it is now, or hidden.
  void Show(bool aShowFlag);
  // The pages read the open map again (a map was opened or made).
  void LoadData();
  // The combo boxes and the mood list as the pages hold them now.
  void ShowState();
  // The import of an environment template the editor asked for (its command 14).
  bool ImportTemplate();
  // The sheet's tab from code, as the user's click would change it.
  void SelectPage(int anIndex);
  int GetActivePage() const { return myActivePage; }

  CDlgEnvironmentSettings& GetDialog() { return myDialog; }
  CDlgEnvironmentAdvancedCloudWindow& GetCloudWindow() { return myCloudWindow; }
  CDlgEnvironmentAdvancedLightingSheetWindow& GetLightingWindow() { return myLightingWindow; }
  CDlgEnvironmentAdvancedSunFlareWindow& GetSunFlareWindow() { return mySunFlareWindow; }
  CDlgEnvironmentAdvancedWaterWindow& GetWaterWindow() { return myWaterWindow; }
  CDlgBloomEditorWindow& GetBloomWindow() { return myBloomWindow; }
  UI_Window GetWindow() const { return myWindow; }
  ZavedWindowPlacement& GetPlacement() { return myPlacement; }
  void SetSnapParent(SnapperParent* aParent);
  ZavedSnapWindow* GetSnapWindow() { return mySnapWindow.get(); }

  // The template name for Export; the toolkit's text box unless a test
  // replaces it (false: cancelled).
  std::function<bool(std::string&)> myAskTemplateName;

  // UI_ToolWindowHooks
  void OnControl(int aControlId, int aNote) override;
  void OnItem(int aControlId, int aNote, int anItem, int aColumn) override;
  void OnCloseBox() override;
  void OnMoved() override;

private:
  bool AddPages();
  bool AddLightingPage(int aPage);
  bool AddAtmospherePage(int aPage);
  bool AddPostEffectsPage(int aPage);
  bool AddWaterPage(int aPage);
  void OnPageControl(int aPage, int aControlId, int aNote);
  void ShowPresets(int aComboId, const std::vector<std::string>& someNames, std::vector<std::string>& someShownOut,
                   int aSelection);

  CDlgEnvironmentSettings myDialog;
  CDlgEnvironmentAdvancedLightingSheetWindow myLightingWindow;
  CDlgEnvironmentAdvancedCloudWindow myCloudWindow;
  CDlgEnvironmentAdvancedSunFlareWindow mySunFlareWindow;
  CDlgEnvironmentAdvancedWaterWindow myWaterWindow;
  CDlgBloomEditorWindow myBloomWindow;
  ZavedControlWindow mySink;
  UI_Window myWindow = nullptr;
  std::unique_ptr<ZavedSnapWindow> mySnapWindow;
  ZavedWindowPlacement myPlacement{CDlgEnvironmentSettings::PERSISTENCE_NAME, ZavedWindowPlacement::ALL};
  // The controls of each page, by page index.
  std::vector<int> myPageIds[4];
  int myActivePage = 0;
  int myNextLabel = 0;
  // What the combo boxes and the list show, to refill them only when it changed.
  std::vector<std::string> myShownClouds, myShownFlares, myShownWater, myShownSetups, myShownMoods;
};
