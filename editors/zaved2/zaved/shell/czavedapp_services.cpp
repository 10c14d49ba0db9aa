#include "czavedapp_services.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_imagefactory.h"
#include "kc_misc.h"
#include "kc_registry.h"
#include "kc_staticstring.h"
#include "kc_string.h"
#include "kc_systempaths.h"
#include "kc_thumbnailcache.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kt_supervisor.h"
#include "velmlog.h"
#include "zavedpersistor.h"
#include "zavedproblemhandler.h"
#include "zek.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
  bool ourDebugStarted = false;
  bool ourSupervisorStarted = false;
  bool ourImagesStarted = false;
  bool ourThumbnailsStarted = false;
  Zek* ourStartUpSettings = nullptr;

  // The debug and error files in the "debug" folder of the editor's documents
  // folder, named after the computer.
  bool locStartLogs()
  {
    KC_String locComputer;
    KC_GetComputerNameFromRegistry(locComputer);
    KC_StaticString<260> locFolder = KC_SystemPaths::GetUserDocumentsPath("debug\\");
    KC_StaticString<512> locDebugFile("%szaved_%s_debug.txt", locFolder.GetString(), locComputer.GetString());
    KC_StaticString<512> locErrorFile("%szaved_%s_errors.txt", locFolder.GetString(), locComputer.GetString());
    KF_File::CreateDirectoryForFile(locDebugFile.GetString());
    if (!KC_Debug::Init(locDebugFile.GetString(), locErrorFile.GetString(), false, true, false, nullptr))
    {
      KC_ShowMessageBox("Could not create debug system.", "Zavrona - Fatal Error");
      return false;
    }
    ourDebugStarted = true;
    return true;
  }

  // One meaningful line of the editor's configuration file: at most 254
  // characters, blanks and tabs trimmed, empty lines and "#" comments passed
  // over. False at the end of the file.
  bool locReadConfigLine(KF_File& aFile, char* aLine, int aSize)
  {
    char locRaw[256];
    while (aFile.ReadRawLine(locRaw, sizeof(locRaw)))
    {
      locRaw[254] = 0;
      char* locStart = locRaw;
      while (*locStart == ' ' || *locStart == '\t')
        ++locStart;
      size_t locLength = strlen(locStart);
      while (locLength > 0 && (locStart[locLength - 1] == ' ' || locStart[locLength - 1] == '\t' ||
                               locStart[locLength - 1] == '\r' || locStart[locLength - 1] == '\n'))
        --locLength;
      locStart[locLength] = 0;
      if (locLength == 0 || locStart[0] == '#')
        continue;
      snprintf(aLine, (size_t)aSize, "%s", locStart);
      return true;
    }
    return false;
  }

  bool locFileIsThere(const char* aName)
  {
    FILE* locFile = fopen(aName, "rb");
    if (!locFile)
      return false;
    fclose(locFile);
    return true;
  }

  // Mounts the game's archives "zav<n>.sdf" and "zavloc<n>.sdf" from the
  // working folder, or from the game's install folder when the editor's
  // configuration says "override_retail: 0". Numbers are probed until 30 in
  // a row have neither file.
  int locReadOverrideRetail()
  {
    int locOverrideRetail = 1;
    KF_File locConfig;
    if (locConfig.Open("editordata/zaved/zavedconfig.ini", KF_File::OPEN_READ))
    {
      char locLine[256];
      while (locReadConfigLine(locConfig, locLine, sizeof(locLine)))
      {
        for (char* c = locLine; *c; ++c)
          *c = (char)tolower((unsigned char)*c);
        int locValue = 0;
        if (sscanf(locLine, "override_retail: %d", &locValue) == 1)
          locOverrideRetail = locValue;
      }
      locConfig.Close();
    }
    else
    {
      KC_ERROR("CZAVEdApp::MountGameRetailSDFs: Could not open zaved configuration file: zavedconfig.ini. "
               "Reverting to game retail folder for mount.");
    }
    return locOverrideRetail;
  }

  void locMountGameArchives()
  {
    const int locOverrideRetail = locReadOverrideRetail();

    KC_String locInstallPath;
    KC_Registry locRegistry;
    if (locRegistry.SetPath("SOFTWARE\\Korvane AB\\Zavrona", false))
      locInstallPath = locRegistry.GetString("InstallPath", "");
    const char* locPrefix = locOverrideRetail >= 1 ? "" : locInstallPath.GetString();

    int locBudget = 30;
    for (int n = 1; locBudget > 0; ++n)
    {
      KC_StaticString<512> locGame("%szav%i.sdf", locPrefix, n);
      KC_StaticString<512> locLocal("%szavloc%i.sdf", locPrefix, n);
      bool locFound = false;
      for (const char* locName : {locGame.GetString(), locLocal.GetString()})
      {
        if (!locFileIsThere(locName))
          continue;
        locFound = true;
        if (!KF_SDF::Mount(locName, 0))
          KC_ERROR("could not mount the archive %s", locName);
      }
      locBudget = locFound ? 30 : locBudget - 1;
    }
  }

  bool locStartUp()
  {
    KC_SystemPaths::Init("ZavEd", "Zavrona Tools");
    if (!locStartLogs())
      return false;
    // After the logs, so that a missing configuration file is on record.
    locMountGameArchives();
    if (!ZavedProblemHandler::Create())
    {
      KC_ShowMessageBox("Could not create zaved error handler system.", "ZAVEd");
      KC_ERROR("ZAVEd: CZAVEdApp::InitInstance: Could not create zaved error handler system.");
      return false;
    }

    // The editor rounds by truncation whenever it runs; every idle pass and
    // frame checks it.
    KC_Misc::SetFloatRoundingTruncate();
    KC_SRand((unsigned int)time(nullptr));

    if (!KC_CommandLine::Create())
    {
      KC_ERROR("could not parse the command line");
      return false;
    }

    if (!KC_ImageFactory::Create())
    {
      KC_ERROR("could not create the image factory");
      return false;
    }
    ourImagesStarted = true;
    if (!KC_ThumbnailCache::Init())
    {
      KC_ERROR("could not start the thumbnail cache");
      return false;
    }
    ourThumbnailsStarted = true;

    KT_Supervisor::CreateDefaultInstance();
    ourSupervisorStarted = true;

    if (!ZavedPersistor::Create("SOFTWARE\\Korvane\\ZAVEd"))
    {
      KC_ShowMessageBox("Could not create persistor", "ZAVEd");
      return false;
    }

    // The data-definition log: positioned errors always, every line only on
    // request.
    VelmLog::SetLogLines(KC_CommandLine::IsPresent("velmlog"));
    VelmLog::SetErrorLines(true);

    // The start-up settings document, rebuilt from its Velm source when that
    // is newer; a map maker's install may have neither.
    if (KF_File::FileExists("ui/default_settings.zek") || KF_File::FileExists("ui/default_settings.velm"))
    {
      ourStartUpSettings = Zek::Create("ui/default_settings.zek", true);
      if (ourStartUpSettings)
        KC_DEBUG("loaded the start-up settings document \"ui/default_settings.zek\"");
      else
        KC_ERROR("the start-up settings document \"ui/default_settings.zek\" could not be loaded");
    }

    KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
    KC_DEBUG("ZAVEd started");
    return true;
  }

  void locShutDown()
  {
    ZavedProblemHandler::Destroy();
    delete ourStartUpSettings;
    ourStartUpSettings = nullptr;
    KF_SDF::Unmount();
    KC_CommandLine::Destroy();
    if (ourImagesStarted)
      KC_ImageFactory::Destroy();
    if (ourThumbnailsStarted)
      KC_ThumbnailCache::Shutdown();
    if (ourSupervisorStarted)
      KT_Supervisor::DestroyDefaultInstance();
    if (ourDebugStarted)
      KC_Debug::Shutdown();
    ourDebugStarted = ourImagesStarted = ourThumbnailsStarted = ourSupervisorStarted = false;
    ZavedPersistor::Destroy();
  }
}


namespace ZavedAppServices
{
  bool Start() { return locStartUp(); }
  void Stop() { locShutDown(); }
  int ReadOverrideRetail() { return locReadOverrideRetail(); }
  void MountGameArchives() { locMountGameArchives(); }
}
