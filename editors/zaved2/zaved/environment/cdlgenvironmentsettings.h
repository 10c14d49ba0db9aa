// The "Environment Editor" tool dialog's logic: a sheet of environment
// pages that it creates, initialises and refreshes in one loop, and the
// import and export of whole environment templates. It edits no value itself.
#pragma once

#include "kc_string.h"

#include <functional>
#include <memory>
#include <vector>

class CEnvironmentAtmospherePage;
class CEnvironmentLightingPage;
class CEnvironmentPostEffectsPage;
class CEnvironmentSettingsPage;
class CEnvironmentWaterPage;
class ZavedControlSink;

class CDlgEnvironmentSettings
{
public:
  enum
  {
    DIALOG_ID = 1031,
    HELP_TOPIC = 200,
    IDC_IMPORT = 2033,
    IDC_EXPORT = 2050,
    IDC_PLACEHOLDER = 2109,
    COMMAND_IMPORT_ENVIRONMENT_TEMPLATE = 14,
  };
  static const char* const PERSISTENCE_NAME;
  static const char* const CAPTION;
  static const char* const EXPORT_CAPTION;

  CDlgEnvironmentSettings();
  ~CDlgEnvironmentSettings();

  // Creates the pages in tab order, each shown through aSinkOf(page index)
  // (null sinks for a headless sheet), and binds their controls.
  bool OnInitDialog(const std::function<ZavedControlSink*(int)>& aSinkOf = nullptr);
  bool InitControls();
  void LoadData();
  void LoadEnvironmentForAllPages(const char* aTemplateName, bool anApplyFlag);
  // The sheet's tab changed from one page to another.
  void OnPageChanged(int aFromIndex, int aToIndex);

  // Export with the name the user entered (empty: cancelled, nothing saved).
  void OnExport(const char* aName);
  void OnImport();
  // The Water page's "Regenerate Water Mesh" on or off ("Gizmo" turns it off).
  void EnableRegenerateWaterMesh(bool anEnableFlag);

  int GetNumPages() const { return int(myPages.size()); }
  CEnvironmentSettingsPage* GetPage(int anIndex) const;
  CEnvironmentLightingPage* GetLightingPage() const { return myLightingPage; }
  CEnvironmentAtmospherePage* GetAtmospherePage() const { return myAtmospherePage; }
  CEnvironmentPostEffectsPage* GetPostEffectsPage() const { return myPostEffectsPage; }
  CEnvironmentWaterPage* GetWaterPage() const { return myWaterPage; }

  // The error box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowMessage;

private:
  std::vector<std::unique_ptr<CEnvironmentSettingsPage>> myPages;
  CEnvironmentLightingPage* myLightingPage = nullptr;
  CEnvironmentAtmospherePage* myAtmospherePage = nullptr;
  CEnvironmentPostEffectsPage* myPostEffectsPage = nullptr;
  CEnvironmentWaterPage* myWaterPage = nullptr;
};
