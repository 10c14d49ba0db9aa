// Two services for the artists: the models of the selected instances as one
// LightWave object file, and screenshots of the 3D view, numbered per map so
// that a new one never replaces an older one.
#include "zavedfacade.h"

#include "edc_modelexporters.h"
#include "guidispatcher.h"
#include "instance.h"
#include "kc_array.h"
#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kr_mainobject.h"
#include "modelinstance.h"
#include "sy3d_rep.h"
#include "kc_image.h"
#include "kf_file.h"
#include "zavedcommandworld.h"
#include "zavedconfig.h"
#include "zavedpersistor.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  enum
  {
    OPERATION_EXPORT_LWO = 34,
    REASON_LWO_PATH = 73,
    REASON_LWO_EXPORT = 74,
    SOLUTION_LWO_PATH = 14,
    SOLUTION_LWO_EXPORT = 15,
  };

  // A placed model as the model exporter takes it: its model, and its
  // orientation and place in the world from its main object.
  class InstanceExportRep : public EDC_ExportRep
  {
  public:
    InstanceExportRep() = default;
    explicit InstanceExportRep(const KR_MainObject* anObject) : myObject(anObject) {}
    KR_TemplateObject* GetTemplateObject() const override { return myObject->GetTemplate(); }
    void GetOrientation(KC_Matrix33& aMatrix) const override
    {
      for (int r = 0; r < 3; ++r)
        aMatrix[r] = KC_Vector3f(myObject->myMatrix(r, 0), myObject->myMatrix(r, 1), myObject->myMatrix(r, 2));
    }
    KC_Vector3f GetPosition() const override { return myObject->GetPosition(); }

  private:
    const KR_MainObject* myObject = nullptr;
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
  // The selected model instances with a model, in selection order.
  KC_GrowingArray<const KR_MainObject*> locObjects(16, 16);
  for (Instance* locInstance : GetSelectedInstances())
  {
    ModelInstance* locModel = dynamic_cast<ModelInstance*>(locInstance);
    SY3D_Rep* locRep = locModel && locModel->HasRep() ? locModel->GetRep() : nullptr;
    if (locRep && locRep->myMainObject && locRep->myMainObject->GetTemplate())
      locObjects.Add(locRep->myMainObject);
  }
  // Nothing selected is nothing exported: the artist is told so.
  if (locObjects.Count() == 0)
  {
    KC_String locText;
    locText.Format("No model instance is selected to export to '%s'", aPath.GetString());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_EXPORT_LWO, REASON_LWO_EXPORT, SOLUTION_LWO_EXPORT, locText, true);
    return false;
  }
  KC_Array<InstanceExportRep> locReps(locObjects.Count());
  KC_Array<EDC_ExportRep*> locPointers(locObjects.Count());
  for (int i = 0; i < locObjects.Count(); ++i)
  {
    locReps.Add(InstanceExportRep(locObjects[i]));
    locPointers.Add(&locReps[i]);
  }
  if (!EDC_ModelExporters::ExportLWOs(aPath, &locPointers[0], unsigned(locObjects.Count())))
  {
    ZavedAddError(0, OPERATION_EXPORT_LWO, REASON_LWO_EXPORT, SOLUTION_LWO_EXPORT, nullptr, true);
    return false;
  }
  return true;
}

KC_String ZavedFacade::ScreenshotMapFolder() const
{
  // The map's name as one plain folder name; without a map there is none.
  const KC_String& locName = GetOpenWorld() ? GetOpenWorld()->GetMapName() : myMapName;
  return locName.IsEmpty() ? KC_String() : MakePlainFileName(locName);
}

KC_String ZavedFacade::GetNextScreenshotPath()
{
  const KC_String locMap = ScreenshotMapFolder();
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
  aModelFolderOut.MakeEmpty();
  // A single prop gives a thumbnail named after its type, for its
  // model folder; the name is made a plain file name first, so that a type
  // name cannot point the file anywhere else.
  KC_String locPath;
  KC_String locTypeName, locVisualModel;
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  if (mySelectedCollections.Count() == 1 && locWorld &&
      locWorld->GetSinglePropOf(mySelectedCollections[0], locTypeName, locVisualModel))
  {
    const char* locSlash = strrchr(locVisualModel.GetString(), '/');
    aModelFolderOut = locSlash ? KC_String(locVisualModel.GetString(), int(locSlash - locVisualModel.GetString()) + 1)
                               : KC_String();
    aModelFolderOut.Replace('/', '\\');
    const KC_String locMap = ScreenshotMapFolder();
    locPath.Format("%s/%s/%s.tga", locScreenshotFolder, locMap.GetString(), MakePlainFileName(locTypeName).GetString());
    // No selection marks in the picture.
    ClearSelection(OBJECT_ALL);
    RenderFrame();
  }
  else
    locPath = GetNextScreenshotPath();
  // The picture: the configured source, else the 3D view.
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
  KC_String locText;
  locText.Format("Screenshot saved to: %s", locPath.GetString());
  myDispatcher->ShowMessageBox(locText, 0);
  return true;
}
