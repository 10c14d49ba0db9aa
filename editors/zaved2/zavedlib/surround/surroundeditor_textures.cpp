// Colour and detail textures of the surround meshes.
#include "surroundeditor.h"

bool SurroundEditor::ChangeSurroundMeshTexture(int, const char*)
{
  return false;
}

bool SurroundEditor::ChangeSurroundMeshDetailTextures(const char*)
{
  return false;
}

void SurroundEditor::SetMeshFlags(int, bool, bool, bool)
{
}

void SurroundEditor::ReloadSavedTextures()
{
}
