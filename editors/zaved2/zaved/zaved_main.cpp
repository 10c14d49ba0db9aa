// The editor program's entry: the start-up sequence as far as it is built,
// then the shut-down in reverse order and a clean exit.
#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_crashhandler.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_registry.h"
#include "kc_staticstring.h"
#include "kc_string.h"
#include "kc_systempaths.h"
#include "kc_imagefactory.h"
#include "kc_thumbnailcache.h"
#include "kf_file.h"
#include "kt_supervisor.h"
#include "velmlog.h"
#include "zek.h"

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

  bool locStartUp()
  {
    KC_SystemPaths::Init("ZavEd", "Zavrona Tools");
    if (!locStartLogs())
      return false;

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

    // The data-definition log: positioned errors always, every line only on
    // request.
    VelmLog::SetLogLines(KC_CommandLine::IsPresent("velmlog"));
    VelmLog::SetErrorLines(true);

    // The start-up settings document, rebuilt from its Velm source when that
    // is newer; a map maker's install may have neither.
    if (KF_File::FileExists("ui/default_settings.zek") || KF_File::FileExists("ui/default_settings.velm"))
    {
      ourStartUpSettings = Zek::Create("ui/default_settings.zek", true);
      if (!ourStartUpSettings)
        KC_ERROR("the start-up settings document \"ui/default_settings.zek\" could not be loaded");
    }

    KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
    KC_DEBUG("ZAVEd started");
    return true;
  }

  void locShutDown()
  {
    delete ourStartUpSettings;
    ourStartUpSettings = nullptr;
    KC_CommandLine::Destroy();
    if (ourImagesStarted)
      KC_ImageFactory::Destroy();
    if (ourThumbnailsStarted)
      KC_ThumbnailCache::Shutdown();
    if (ourSupervisorStarted)
      KT_Supervisor::DestroyDefaultInstance();
    if (ourDebugStarted)
      KC_Debug::Shutdown();
  }
}

int main(int argc, char** argv)
{
  (void)argc;
  (void)argv;
  KC_InstallCrashHandler();
  bool locStarted = locStartUp();
  locShutDown();
  return locStarted ? 0 : 1;
}
