// Heights and ray hits on the surround.
#include "surroundeditor.h"

bool SurroundEditor::GetHeight(float, float, float&, bool) const
{
  return false;
}

bool SurroundEditor::IntersectSegment(const KC_Vector3f&, const KC_Vector3f&, KC_Vector3f&) const
{
  return false;
}

bool SurroundEditor::HasSurround() const
{
  return false;
}

bool SurroundEditor::HasMesh(int) const
{
  return false;
}

void SurroundEditor::SetShowSurround(bool)
{
}

SY3D_Rep* SurroundEditor::GetSlotMesh(int, int*) const
{
  return nullptr;
}
