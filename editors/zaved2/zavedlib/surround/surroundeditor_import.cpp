// Surround meshes imported from model files and their height maps.
#include "surroundeditor.h"

bool SurroundEditor::ImportSurroundMesh(const char*, int, bool, const char*, int)
{
  return false;
}

bool SurroundEditor::LoadImportedSurroundMeshes()
{
  return true;
}

bool SurroundEditor::SetImportedMode(bool)
{
  return false;
}

bool SurroundEditor::RemoveImportedMeshes()
{
  return false;
}
