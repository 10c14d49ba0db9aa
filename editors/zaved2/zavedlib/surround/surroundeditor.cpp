#include "surroundeditor.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "sy3d_rep.h"

#include <cstring>
#include <new>

SurroundEditor* SurroundEditor::ourInstance = nullptr;

SurroundEditor* SurroundEditor::Create(ZavedWorld* aWorld)
{
  if (ourInstance)
    return nullptr;
  SurroundEditor* locEditor = new (std::nothrow) SurroundEditor(aWorld);
  if (!locEditor)
    return nullptr;
  ourInstance = locEditor;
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
  for (SY3D_Rep*& locMesh : myTemplateMeshes)
    locMesh = nullptr;
  memset(myHeightMap, 0, sizeof(myHeightMap));
}

SurroundEditor::~SurroundEditor()
{
  DeleteTemplateMeshes();
  DeleteImportedMeshes();
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool SurroundEditor::Init()
{
  return false;
}

void SurroundEditor::DeleteTemplateMeshes()
{
  for (SY3D_Rep*& locMesh : myTemplateMeshes)
  {
    delete locMesh;
    locMesh = nullptr;
  }
}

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
