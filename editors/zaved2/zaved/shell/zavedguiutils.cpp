/*
 * Small helpers for the editor's windows: help pages, radio groups and value editing. GetHelpPage
 * turns a topic number into a path under MANUAL_PATH, and ShowHelp makes a file URL of it for the
 * browser. The editing functions pass their work to ZavedVelmEditor; EditVelmInstance first has to
 * reach the world through the facade and its renderer, because the editor needs the map's
 * namespace and type manager.
 */
#include "zavedguiutils.h"

#include "kc_debug.h"
#include "kc_staticstring.h"
#include "kf_file.h"
#include "ui_app.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedvelmeditor.h"
#include "zavedworld.h"

#include <unistd.h>

namespace ZavedGuiUtils
{
  // A relative path: ShowHelp finds the manual only when the working folder is the one that holds
  // editordata.
  const char* const MANUAL_PATH = "editordata/zaved/help/ZavEd Manual";

  namespace
  {
    struct locTopic
    {
      unsigned int myTopic;
      const char* myPage;
    };
    // Searched from the top and the first match wins, so the order is free but a topic number must
    // not appear twice.
    const locTopic locTopics[] = {
      {100, "Introduction/Introduction.htm"},          {101, "preferences/Preferences.htm"},
      {102, "legal/Legal.htm"},                        {103, "credits/Credits.htm"},
      {200, "Environment/Environment Editor.htm"},     {201, "Environment/Advanced Clouds.htm"},
      {202, "Environment/Advanced Sun Flare.htm"},     {203, "Environment/Advanced Lighting.htm"},
      {204, "Environment/Advanced Water.htm"},         {205, "Environment/Advanced Bloom.htm"},
      {206, "Environment/Advanced Mood.htm"},          {300, "Gameplay/Advanced Gameplay Settings.htm"},
      {301, "Gameplay/Gameplay Editor.htm"},           {302, "Gameplay/Gameplay Overview Map.htm"},
      {400, "General/Batch action dialog.html"},       {401, "General/Compile map dialog.htm"},
      {402, "General/Toolbar.htm"},                    {500, "Objects/Object editor.htm"},
      {501, "Objects/Replace.htm"},                    {502, "Objects/Road Properties.htm"},
      {503, "Objects/Vegetation Settings.htm"},        {504, "Objects/Edit Tool Properties.htm"},
      {600, "Terrain/Surround Mesh Settings.htm"},     {601, "Terrain/Terrain Generator.htm"},
      {602, "Terrain/Terrain Tool Properties.htm"},    {700, "Textures/Detail Texture Settings.htm"},
      {701, "Textures/Ground Render2.htm"},            {702, "Textures/Top Down Raytracer.htm"},
      {703, "Textures/Texture Generator.htm"},         {704, "Textures/Mask Edit Tool.htm"},
      {705, "Textures/Detail Texture Edit Tool.htm"},
    };
  }

  KC_String GetHelpPage(unsigned int aTopic)
  {
    // Topic 402 gives the manual's reference/General/Toolbar.htm; a number not in the table falls
    // through to the index page.
    for (const locTopic& t : locTopics)
      if (t.myTopic == aTopic)
        return KC_String(KC_StaticString<512>("%s/reference/%s", MANUAL_PATH, t.myPage).GetString());
    return KC_String(KC_StaticString<512>("%s/index.htm", MANUAL_PATH).GetString());
  }

  bool ShowHelp(unsigned int aTopic)
  {
    const KC_String locPage = GetHelpPage(aTopic);
    char locFolder[1024];
    // The folder is needed because the URL takes an absolute path. getcwd returns null when the
    // path does not fit the buffer, which then counts as a failure.
    if (KF_File::FileExists(locPage) && getcwd(locFolder, sizeof(locFolder)))
    {
      KC_StaticString<2048> locUrl("file://%s/%s", locFolder, locPage.GetString());
      if (UI_OpenInBrowser(locUrl.GetString()))
        return true;
    }
    // Reached when the page does not exist, the working folder cannot be read or the browser does
    // not open.
    KC_ERROR("ZavedGuiUtils::ShowHelp: Could not open help file!");
    return false;
  }

  // Returns the id of the first checked button. 0 means that none is checked or aCount is 0, so it
  // cannot serve as a button's id here.
  int GetCheckedButton(const int* someIds, const bool* someChecked, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
      if (someChecked[i])
        return someIds[i];
    return 0;
  }

  int EditVelmInstance(VelmType* anInstance, UI_Window aParent)
  {
    // Each step is asked for before it is used, so a call made before the facade or its renderer
    // exists ends in the 0 below.
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    ZavedWorld* locWorld = f && f->HasRenderer() ? f->GetRenderer()->GetWorld() : nullptr;
    // With no world or no instance the editor is not opened at all.
    if (!locWorld || !anInstance)
      return 0;
    return ZavedVelmEditor::EditVelmInstance(anInstance, locWorld->GetMapNamespace(), locWorld->GetVelmTypeManager(),
                                             aParent);
  }

  KC_String EditValue(const char* anInitialValue, const char* aCaption)
  {
    return ZavedVelmEditor::EditValue(anInitialValue, aCaption);
  }

  bool BrowseDirectory(const char* aRootFolder, const char* aCurrentValue, const char* anExtension,
                       KC_String& aPathOut)
  {
    return ZavedVelmEditor::BrowseDirectory(aRootFolder, aCurrentValue, anExtension, aPathOut);
  }
}
