// The per-map services a map operation sets up, in their least forms: the
// brushes and the drop-zone lists belong to the editor's tool set, which is
// not built yet. Each succeeds without making anything. The tools are made in
// zavedfacade_tools.cpp.
#include "zavedfacade.h"

bool ZavedFacade::CreateBrushes(VelmType*)
{
  return true;
}

void ZavedFacade::BuildDropZoneLists()
{
}
