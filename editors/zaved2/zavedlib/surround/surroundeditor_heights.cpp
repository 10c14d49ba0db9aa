// The template meshes and the surround height map they are shaped from.
#include "surroundeditor.h"

#include "kc_image.h"

bool SurroundEditor::CreateTemplateMeshes()
{
  return false;
}

bool SurroundEditor::UpdateSurroundMeshes(bool)
{
  return false;
}

KC_Image* SurroundEditor::BuildHeightMap()
{
  return nullptr;
}

bool SurroundEditor::SetSurroundMeshFile(const char*)
{
  return false;
}

bool SurroundEditor::SetTransitionLength(float)
{
  return false;
}

bool SurroundEditor::SetHeightModifier(float)
{
  return false;
}

KC_Image* SurroundEditor::GetHeightMapImage() const
{
  return nullptr;
}

void SurroundEditor::PublishHeightMap()
{
}
