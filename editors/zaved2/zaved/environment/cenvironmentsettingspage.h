// The common base of every page that edits the open map's environment: the
// handles on the map's environment records, fetched again at each refresh,
// the loading flag that keeps filling the controls from writing back, and
// the virtual operations through which a sheet refreshes, initialises and
// loads its pages in one loop. Controls and their handlers belong to the
// derived pages; the window layer shows them through a control sink.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class EditAndSliderCollection;

class VelmType;
class ZavedControlSink;

class CEnvironmentSettingsPage
{
public:
  // Applies environment function anId with aValue to the running map.
  typedef bool (*ApplyFunction)(unsigned int anId, float aValue);

  CEnvironmentSettingsPage(int aTemplateId, const char* aCaption);
  virtual ~CEnvironmentSettingsPage() = default;
  CEnvironmentSettingsPage(const CEnvironmentSettingsPage&) = delete;
  CEnvironmentSettingsPage& operator=(const CEnvironmentSettingsPage&) = delete;

  // Fetches "myEnvironment", "mySunSettings", "myWaterData", "myCloudsData"
  // and "mySunData" of the open map (null where missing).
  virtual bool RefreshDataReferences();
  virtual bool InitControls() { return true; }
  virtual bool LoadFromLightingData(VelmType* anEnvironmentSource, VelmType* aSunSettingsSource, bool anApplyFlag);
  virtual bool LoadFromWaterData(VelmType* aSource, bool anApplyFlag);
  // Fills the page from the open map (no name) or from the environment
  // template aTemplateName; with anApplyFlag also into the map.
  virtual bool LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag);
  virtual void OnLightingChanged() {}
  // The page became, or stopped being, the active page of its sheet.
  virtual void OnSetActive() {}
  virtual void OnKillActive() {}

  // Where the page shows its controls; set before InitControls.
  void SetSink(ZavedControlSink* aSink) { mySink = aSink; }
  ZavedControlSink* GetSink() const { return mySink; }
  int GetTemplateId() const { return myTemplateId; }
  const KC_String& GetCaption() const { return myCaption; }
  bool IsLoading() const { return myLoadingFlag; }
  // False after a refresh found a record the page edits missing: its
  // controls are disabled and its handlers do nothing.
  bool IsUsable() const { return myUsableFlag; }

  VelmType* GetEnvironment() const { return myEnvironment; }
  VelmType* GetSunSettings() const { return mySunSettings; }
  VelmType* GetWaterData() const { return myWaterData; }
  VelmType* GetCloudsData() const { return myCloudsData; }
  VelmType* GetSunData() const { return mySunData; }

  // Tests put their own in place of the environment function invoker.
  static void SetApplyFunction(ApplyFunction aFunction);
  static bool Invoke(unsigned int anId, float aValue = 0.0f);

  // aPath relative to aFolder: the part after the folder and one separator.
  // False when aPath does not lie below aFolder (compared as folder names,
  // either separator), which a picker must refuse.
  static bool MakeRelativePath(const char* aPath, const char* aFolder, KC_String& aRelativeOut);
  // The process's working folder, without a trailing separator.
  static KC_String GetWorkingFolder();
  // True when aName is listed, exactly, for template type aType.
  static bool IsListedTemplate(const char* aName, int aType);
  static void MarkModified();

protected:
  // Runs the template chooser over the environment templates; on OK loads
  // the chosen one into the page and the map. False when cancelled.
  bool ExtractFromTemplate(const char* aCaption, const char* aPrompt);
  // A listed environment template compiled; null (after showing the
  // problems when it would not compile) otherwise.
  static VelmType* CompileEnvironmentTemplate(const char* aName);
  // Enables or disables every control of the page and keeps the result.
  void SetUsable(bool aUsableFlag);
  // The page's controls, for SetUsable.
  KC_GrowingArray<int> myControlIds;
  // Adds the edits and sliders of someItems to myControlIds.
  void AddControlIds(const EditAndSliderCollection& someItems);
  // A refresh's verdict: disables the page when a record is missing; enables
  // it again only when it was disabled (the load sets the finer states).
  void SetUsableAfterRefresh(bool aUsableFlag);

  VelmType* myEnvironment = nullptr;
  VelmType* mySunSettings = nullptr;
  VelmType* myWaterData = nullptr;
  VelmType* myCloudsData = nullptr;
  VelmType* mySunData = nullptr;
  ZavedControlSink* mySink = nullptr;
  bool myLoadingFlag = false;
  bool myUsableFlag = true;

private:
  int myTemplateId;
  KC_String myCaption;
  static ApplyFunction ourApplyFunction;
};
