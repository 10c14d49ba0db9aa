// Writing the surround meshes into the map folder and the map's records,
// and their LWO export.
#include "surroundeditor.h"

bool SurroundEditor::Save()
{
  return false;
}

bool SurroundEditor::SaveMeshKRB(int, const char*)
{
  return false;
}

bool SurroundEditor::ExportMeshToLWO(const char*, int)
{
  return false;
}
