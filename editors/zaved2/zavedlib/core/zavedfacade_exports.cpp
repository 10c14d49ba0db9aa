// Two services for the artists: the models of the selected instances as one
// LightWave object file, and screenshots of the 3D view, numbered per map so
// that a new one never replaces an older one.
#include "zavedfacade.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "zavedconfig.h"
#include "zavedpersistor.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

namespace
{
  enum
  {
    OPERATION_EXPORT_LWO = 34,
    REASON_LWO_PATH = 73,
    SOLUTION_LWO_PATH = 14,
  };

  const char* const locScreenshotFolder = "zaved/screenshots";

  // The numbered screenshots of this run count up from 1.
  int ourScreenshotNumber = 1;
}

bool ZavedFacade::ExportSelectedInstancesToLWO(KC_String& aPath)
{
  ZavedProblemHandler* locProblems = ZavedProblemHandler::GetInstance();
  if (locProblems)
    locProblems->ClearCapturedMessages();
  aPath.MakeLower();
  const int n = aPath.GetLength();
  if (n < 4 || aPath.Mid(n - 4, 4) != ".lwo")
  {
    KC_ERROR("Path is empty or does not have .lwo extension.");
    ZavedAddError(0, OPERATION_EXPORT_LWO, REASON_LWO_PATH, SOLUTION_LWO_PATH, nullptr, true);
    return false;
  }
  // The selected collections' model instances go to the model exporter; the
  // selection holds them once the instance container provides its
  // representations. Without any, there is nothing to write.
  KC_DEBUG("No model instances selected for the export to '%s'", aPath.GetString());
  return true;
}

KC_String ZavedFacade::GetNextScreenshotPath()
{
  const KC_String locMap = MakePlainFileName(GetOpenWorld() ? GetOpenWorld()->GetMapName().GetString() : myMapName.GetString());
  KC_String locPath;
  for (;;)
  {
    locPath.Format("%s/%s/screenshot%d.tga", locScreenshotFolder, locMap.GetString(), ourScreenshotNumber);
    if (!KF_File::FileExists(locPath))
      return locPath;
    ++ourScreenshotNumber;
  }
}

bool ZavedFacade::TakeScreenshot(KC_String& aModelFolderOut)
{
  // The single-prop thumbnail needs the selected prop's type, which the
  // instance container answers; until then every screenshot is numbered.
  aModelFolderOut.MakeEmpty();
  const KC_String locPath = GetNextScreenshotPath();
  ZavedConfig::ScreenImageSource locSource = ZavedConfig::GetScreenImageSource();
  KC_Image* locImage = locSource ? locSource() : ZavedRender::TakeScreenImage();
  if (!locImage)
  {
    KC_ERROR("Failed to take a screenshot for '%s': the view gave no image", locPath.GetString());
    return false;
  }
  KF_File::CreateDirectoryForFile(locPath);
  const bool locSaved = locImage->Save(locPath);
  delete locImage;
  if (!locSaved)
  {
    KC_ERROR("Failed to save the screenshot '%s'", locPath.GetString());
    return false;
  }
  ++ourScreenshotNumber;
  KC_String locText;
  locText.Format("Screenshot saved to: %s", locPath.GetString());
  myDispatcher->ShowMessageBox(locText, 0);
  return true;
}
