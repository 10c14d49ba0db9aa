/*
 * Creates, sets up and tears down the single surround editor, and maps between slots and world
 * positions. Create registers the instance before Init runs; Init reads the mesh offset and the
 * mode flag first, because mesh creation, the height update and the imported load follow from
 * them. Settings go through small metadata helpers that look up a named member and fall back to a
 * default when it is missing. One table of grid cells serves the slot geometry in both directions.
 * The height map is a member array whose address is handed out, so the destructor withdraws it
 * before the memory goes.
 */
#include "surroundeditor.h"

#include "edc_primitives.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedmaskmaker.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstring>
#include <new>

namespace
{
  enum
  {
    OPERATION_SURROUND_EDITOR = 38,
    REASON_TEMPLATE_MESHES = 78,
    REASON_UPDATE = 80,
    REASON_LOAD_MESHES = 83,
    SOLUTION_BUG = 1,
    SOLUTION_SEE_DETAILS = 10,
  };

  // The config's template mesh member of each slot, by grid column and row.
  const char* const locTemplateMembers[SurroundEditor::NUM_SLOTS] = {
    "mySurrMeshTemplate1x1", "mySurrMeshTemplate2x1", "mySurrMeshTemplate3x1", "mySurrMeshTemplate1x2",
    "mySurrMeshTemplate3x2", "mySurrMeshTemplate1x3", "mySurrMeshTemplate2x3", "mySurrMeshTemplate3x3",
  };
  // Grid row and column of each slot; the centre (1, 1) is the play area.
  const int locSlotCells[SurroundEditor::NUM_SLOTS][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0},
                                                          {1, 2}, {2, 0}, {2, 1}, {2, 2}};
}

SurroundEditor* SurroundEditor::ourInstance = nullptr;

SurroundEditor* SurroundEditor::Create(ZavedWorld* aWorld)
{
  if (ourInstance)
    return nullptr;
  // The height map alone takes 1539 x 1539 x 2 = 4,737,042 bytes inside the object, so an editor
  // belongs on the heap. A failed allocation gives null here instead of an exception.
  SurroundEditor* locEditor = new (std::nothrow) SurroundEditor(aWorld);
  if (!locEditor)
    return nullptr;
  ourInstance = locEditor;
  // Destroy also frees the template meshes made before the failing slot and clears ourInstance, so
  // a later Create can try again.
  if (!locEditor->Init())
  {
    Destroy();
    return nullptr;
  }
  return locEditor;
}

void SurroundEditor::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

SurroundEditor::SurroundEditor(ZavedWorld* aWorld)
  : mySaveAllFlag(false), myWorld(aWorld), myLodsBuiltFlag(false), myMeshHeight(0.0f), myImportedFlag(false)
{
  // CreateTemplateMeshes starts by deleting what the slots hold, so they must be null before the
  // first call.
  for (SY3D_Rep*& locMesh : myTemplateMeshes)
    locMesh = nullptr;
  memset(myHeightMap, 0, sizeof(myHeightMap));
}

SurroundEditor::~SurroundEditor()
{
  // Whoever was handed the height map forgets it.
  EDC_SetSurroundHeightmap(nullptr);
  // The mask maker may have been given other heights since; they are cleared only while it still
  // points at this editor's array.
  ZavedMaskMaker* locMaskMaker = ZavedMaskMaker::GetInstance();
  if (locMaskMaker && locMaskMaker->GetSurroundHeights() == myHeightMap)
    locMaskMaker->SetSurroundHeights(nullptr, 0);
  DeleteTemplateMeshes();
  DeleteImportedMeshes();
  // Destroy clears the pointer itself; this covers an editor that is deleted directly.
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool SurroundEditor::Init()
{
  myLodsBuiltFlag = false;
  VelmType* locRenderer = ZavedConfig::GetInstance() ? ZavedConfig::GetInstance()->GetRendererConfig() : nullptr;
  VelmType* locOffset = locRenderer ? locRenderer->FindMember("mySurrMeshYOffset") : nullptr;
  // Must be known before CreateTemplateMeshes, which places every mesh at this y.
  myMeshHeight = locOffset ? locOffset->GetValueFloat() : 0.0f;
  // A missing member reads as the empty value text, which leaves the editor in template mode.
  myImportedFlag = GetMetadataText("mySurroundMeshesImported") == "1";
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
    ResetImportedSlot(locSlot);
  memset(myHeightMap, 0, sizeof(myHeightMap));
  // The one step whose failure ends the initialisation; the update and the imported load below
  // only add warnings.
  if (!CreateTemplateMeshes())
  {
    ZavedAddError(0, OPERATION_SURROUND_EDITOR, REASON_TEMPLATE_MESHES, SOLUTION_BUG, nullptr, true);
    return false;
  }
  // In imported mode this returns before any height image is read, so the map keeps the zeros set
  // above.
  if (!UpdateSurroundMeshes(true))
    ZavedAddWarning(0, OPERATION_SURROUND_EDITOR, REASON_UPDATE, SOLUTION_BUG, nullptr, true);
  if (!LoadImportedSurroundMeshes())
    ZavedAddWarning(0, OPERATION_SURROUND_EDITOR, REASON_LOAD_MESHES, SOLUTION_SEE_DETAILS, nullptr, true);
  if (!myImportedFlag)
    ReloadSavedTextures();
  if (ZavedFacade* locFacade = ZavedFacade::GetInstance())
    SetShowSurround(locFacade->GetShowSurroundFlag());
  ZavedShowProblems(1);
  return true;
}

VelmType* SurroundEditor::GetMetadata() const
{
  return myWorld ? myWorld->GetMetadataVelm() : nullptr;
}

// A missing world, metadata record or member gives ourEmptyValueText, the same text that marks an
// unset value, so callers need one comparison for both cases.
KC_String SurroundEditor::GetMetadataText(const char* aMember) const
{
  VelmType* locMetadata = GetMetadata();
  VelmType* locMember = locMetadata ? locMetadata->FindMember(aMember) : nullptr;
  return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String(VelmType::ourEmptyValueText);
}

float SurroundEditor::GetMetadataFloat(const char* aMember, float aDefault) const
{
  VelmType* locMetadata = GetMetadata();
  VelmType* locMember = locMetadata ? locMetadata->FindMember(aMember) : nullptr;
  return locMember ? locMember->GetValueFloat() : aDefault;
}

bool SurroundEditor::SetMetadataText(const char* aMember, const char* aValue)
{
  VelmType* locMetadata = GetMetadata();
  VelmType* locMember = locMetadata ? locMetadata->FindMember(aMember) : nullptr;
  if (!locMember || !locMember->Assign(aValue))
  {
    KC_ERROR("The map's metadata has no member %s to take '%s'", aMember, aValue ? aValue : "");
    return false;
  }
  return true;
}

// Slot 0 is cell (0, 0): x = (0 - 1) x 1536 = -1536 and z = (1 - 0) x 1536 = 1536. Rows count
// downwards in z, hence the reversed subtraction.
KC_Vector3f SurroundEditor::GetSlotPosition(int aSlot, float aMeshHeight)
{
  KC_ASSERT(aSlot >= 0 && aSlot < NUM_SLOTS);
  if (aSlot < 0 || aSlot >= NUM_SLOTS)
    return KC_Vector3f(0.0f, aMeshHeight, 0.0f);
  return KC_Vector3f((float)(locSlotCells[aSlot][1] - 1) * TILE_SIZE, aMeshHeight,
                     (float)(1 - locSlotCells[aSlot][0]) * TILE_SIZE);
}

// Borders at 0 and at the map's size belong to the tile on their larger side, and the outer
// borders belong to no tile. For a 1536 x 1536 map, (-10, 1600) gives column 0 and row 0, so slot
// 0, while x = 1536 is already column 2.
int SurroundEditor::GetSlotAt(float anX, float aZ, float aWidth, float aDepth)
{
  int locColumn = -1;
  if (anX > -aWidth && anX < 0.0f)
    locColumn = 0;
  else if (anX >= 0.0f && anX < aWidth)
    locColumn = 1;
  else if (anX >= aWidth && anX < 2.0f * aWidth)
    locColumn = 2;
  int locRow = -1;
  if (aZ >= aDepth && aZ < 2.0f * aDepth)
    locRow = 0;
  else if (aZ >= 0.0f && aZ < aDepth)
    locRow = 1;
  else if (aZ > -aDepth && aZ < 0.0f)
    locRow = 2;
  if (locColumn < 0 || locRow < 0 || (locColumn == 1 && locRow == 1))
    return -1;
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
    if (locSlotCells[locSlot][0] == locRow && locSlotCells[locSlot][1] == locColumn)
      return locSlot;
  return -1;
}

// One configured path is enough here, whereas CreateTemplateMeshes needs a path for all eight
// slots.
bool SurroundEditor::HasTemplateMeshes()
{
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
    if (!VelmType::StripQuotes(ZavedConfig::GetZavedPath(GetTemplateMember(locSlot))).IsEmpty())
      return true;
  return false;
}

const char* SurroundEditor::GetTemplateMember(int aSlot)
{
  return aSlot >= 0 && aSlot < NUM_SLOTS ? locTemplateMembers[aSlot] : "";
}

void SurroundEditor::DeleteTemplateMeshes()
{
  for (SY3D_Rep*& locMesh : myTemplateMeshes)
  {
    delete locMesh;
    locMesh = nullptr;
  }
}

// Only the meshes go; paths, flags and bone numbers stay. ResetImportedSlot clears those as well.
void SurroundEditor::DeleteImportedMeshes()
{
  for (ImportedSlot& locSlot : myImportedSlots)
  {
    delete locSlot.myMesh;
    locSlot.myMesh = nullptr;
  }
}

void SurroundEditor::ResetImportedSlot(int aSlot)
{
  KC_ASSERT(aSlot >= 0 && aSlot < NUM_SLOTS);
  ImportedSlot& locSlot = myImportedSlots[aSlot];
  // The mesh is deleted first because the assignment below overwrites its only owning pointer with
  // null.
  delete locSlot.myMesh;
  locSlot = ImportedSlot();
}

SY3D_Rep* SurroundEditor::GetTemplateMesh(int aSlot) const
{
  return aSlot >= 0 && aSlot < NUM_SLOTS ? myTemplateMeshes[aSlot] : nullptr;
}

const SurroundEditor::ImportedSlot& SurroundEditor::GetImportedSlot(int aSlot) const
{
  KC_ASSERT(aSlot >= 0 && aSlot < NUM_SLOTS);
  return myImportedSlots[aSlot];
}
