// The facade's operations on the surround meshes of the open map.
#include "zavedfacade.h"

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "surroundeditor.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"
#include "zavedpropertymapsmaker.h"
#include "zavedworld.h"

#include <memory>

namespace
{
  // Runs each surround operation through the open world's SurroundEditor, which does the mesh
  // work, while the facade adds dirty marks, metadata upkeep, problem reports and progress.
  // Generating the detail texture is a chain: make the image, write it to disk, then apply the
  // written path to the meshes. Import, removal and export fail without a surround, but applying a
  // texture then counts as success.
  enum
  {
    OPERATION_EXPORT = 34,
    REASON_LWO = 75,
    SOLUTION_CHECK_MESH = 15,
  };

  SurroundEditor* locSurround(ZavedWorld* aWorld, const char* anOperation)
  {
    // A non-null result also proves that aWorld is not null, which RemoveImportedSurroundMeshes
    // relies on when it uses the world without another test.
    if (aWorld && aWorld->HasSurroundEditor())
      return aWorld->GetSurroundEditor();
    KC_ERROR("Cannot %s: no map with a surround is open", anOperation);
    return nullptr;
  }
}

bool ZavedFacade::ImportSurroundMesh(const char* aModelFile, int aTile)
{
  SurroundEditor* locEditor = locSurround(GetOpenWorld(), "import a surround mesh");
  if (!locEditor || !locEditor->ImportSurroundMesh(aModelFile, aTile, true, nullptr, -1))
    return false;
  // Reached only after a successful import, so a failed one leaves the generated masks' state
  // alone.
  MarkGeneratedMasksDirty(true);
  return true;
}

bool ZavedFacade::RemoveImportedSurroundMeshes()
{
  ZavedWorld* locWorld = GetOpenWorld();
  SurroundEditor* locEditor = locSurround(locWorld, "remove the imported surround meshes");
  if (!locEditor || !locEditor->RemoveImportedMeshes())
    return false;
  VelmType* locMetadata = locWorld->GetMetadataVelm();
  // The metadata's records are cleared only once the meshes are gone; a failed removal keeps them.
  // Metadata without this member is not an error.
  if (VelmType* locRecords = locMetadata ? locMetadata->FindMember("myImportedSurroundMeshes") : nullptr)
    locRecords->ClearMembers();
  return true;
}

bool ZavedFacade::ExportSurroundMeshesToLWO(const char* aFolder)
{
  ZavedWaitCursor locCursor("Exporting surround meshes to LWO");
  SurroundEditor* locEditor = locSurround(GetOpenWorld(), "export the surround meshes");
  if (!locEditor || !aFolder)
    return false;
  bool locOk = true;
  // One failed tile does not stop the export: it adds a warning, makes the final result false, and
  // the loop goes on. Tile 3 in folder "out" goes to "out/SurroundMesh3.lwo".
  for (int locTile = 0; locTile < SurroundEditor::NUM_SLOTS; ++locTile)
  {
    KC_String locPath;
    locPath.Format("%s/SurroundMesh%u.lwo", aFolder, unsigned(locTile));
    if (locEditor->ExportMeshToLWO(locPath, locTile))
      continue;
    KC_String locText;
    locText.Format("Failed to generate LWO object from surround mesh %u", unsigned(locTile));
    ZavedAddWarning(0, OPERATION_EXPORT, REASON_LWO, SOLUTION_CHECK_MESH, locText, true);
    locOk = false;
  }
  return locOk;
}

bool ZavedFacade::ApplySurroundDetailTexture(const char* aPath)
{
  ZavedWorld* locWorld = GetOpenWorld();
  // No surround means there is nothing to retexture, so callers that have just saved the file
  // still report success.
  if (!locWorld || !locWorld->HasSurroundEditor())
    return true;
  SurroundEditor* locEditor = locWorld->GetSurroundEditor();
  const bool locOk = locEditor->ChangeSurroundMeshDetailTextures(aPath);
  // The flags are set on every slot even when the texture change failed; only the change decides
  // the result.
  for (int locTile = 0; locTile < SurroundEditor::NUM_SLOTS; ++locTile)
    locEditor->SetMeshFlags(locTile, true, false, true);
  return locOk;
}

bool ZavedFacade::GenerateSurroundDetailTexture()
{
  // Progress is optional, and a null text moves the bar while leaving the last caption in place.
  auto locStep = [this](const char* aText, int aPosition) {
    if (!myProgress)
      return;
    if (aText)
      myProgress->SetSubTaskText(aText);
    myProgress->SetSubTaskPos(aPosition);
  };
  if (myProgress)
    myProgress->SetSubTaskRange(100);
  locStep("Generating surround mesh detail texture", 0);
  std::unique_ptr<KC_Image> locImage(ZavedPropertyMapsMaker::MakeSurroundDetailTexture());
  if (!locImage)
    return false;
  locStep("Saving surround mesh detail texture", 20);
  KC_String locPath;
  // The path is filled in by the write, and the image stays owned by the unique_ptr, which frees
  // it on each way out.
  if (!WriteSurroundDetailTexture(locImage.get(), locPath))
    return false;
  locStep("Changing surround mesh detail textures", 70);
  const bool locOk = ApplySurroundDetailTexture(locPath);
  locStep(nullptr, 100);
  return locOk;
}

void ZavedFacade::SetRenderSurroundMeshes(bool aShowFlag)
{
  SetOption("myRenderSurroundMeshesFlag", aShowFlag);
}
