// The "Advanced Lighting" dialog's logic: a sheet of lighting pages that
// the Lighting page drives through four broadcasts (refresh, set up, load
// and "the global lighting changed"). The dialog keeps no data of its own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class CEnvironmentAdvancedLightingGroundPage;
class CEnvironmentAdvancedLightingObjectPage;
class CEnvironmentAdvancedLightingSoftShadowsPage;
class CEnvironmentAdvancedLightingTreePage;
class CEnvironmentLightingPage;
class CEnvironmentSettingsPage;
class VelmType;
class ZavedControlSink;

class CDlgEnvironmentAdvancedLightingSheet
{
public:
  enum
  {
    DIALOG_ID = 1183,
    HELP_TOPIC = 203,
    IDC_PLACEHOLDER = 1600,
  };
  static const char* const PERSISTENCE_NAME;

  explicit CDlgEnvironmentAdvancedLightingSheet(CEnvironmentLightingPage* anOwnerPage);
  ~CDlgEnvironmentAdvancedLightingSheet();

  // Creates the pages, each shown through aSinkOf(page index).
  bool OnInitDialog(const std::function<ZavedControlSink*(int)>& aSinkOf = nullptr);
  bool BroadcastRefreshDataReferences();
  bool BroadcastInitControls();
  bool BroadcastLoadFromLightingData(VelmType* anEnvironmentSource, VelmType* aSunSettingsSource, bool anApplyFlag);
  void BroadcastLightingChanged();
  void OnClose();

  int GetNumPages() const { return int(myPages.size()); }
  CEnvironmentSettingsPage* GetPage(int anIndex) const;
  CEnvironmentAdvancedLightingGroundPage* GetGroundPage() const { return myGroundPage; }
  CEnvironmentAdvancedLightingObjectPage* GetObjectPage() const { return myObjectPage; }
  CEnvironmentAdvancedLightingTreePage* GetTreePage() const { return myTreePage; }
  CEnvironmentAdvancedLightingSoftShadowsPage* GetSoftShadowsPage() const { return mySoftShadowsPage; }

private:
  CEnvironmentLightingPage* myOwnerPage;
  std::vector<std::unique_ptr<CEnvironmentSettingsPage>> myPages;
  CEnvironmentAdvancedLightingGroundPage* myGroundPage = nullptr;
  CEnvironmentAdvancedLightingObjectPage* myObjectPage = nullptr;
  CEnvironmentAdvancedLightingTreePage* myTreePage = nullptr;
  CEnvironmentAdvancedLightingSoftShadowsPage* mySoftShadowsPage = nullptr;
};
