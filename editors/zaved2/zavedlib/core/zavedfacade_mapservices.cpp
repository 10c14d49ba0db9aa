// The per-map services a map operation sets up, in their least forms: the
// brushes, the placement tools and the drop-zone lists belong to the
// editor's tool set, which is not built yet. Each succeeds without making
// anything, so a map opens with no tool selected.
#include "zavedfacade.h"

bool ZavedFacade::CreateBrushes(VelmType*)
{
  return true;
}

bool ZavedFacade::CreateTools()
{
  return true;
}

void ZavedFacade::BuildDropZoneLists()
{
}
