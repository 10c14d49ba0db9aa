// The per-map services a map operation sets up: the terrain brushes, made
// from the configuration's brush data, and the drop-zone lists, which belong
// to the gameplay tools and are not built yet. The tools are made in
// zavedfacade_tools.cpp.
#include "zavedfacade.h"

bool ZavedFacade::CreateBrushes(VelmType* aBrushData)
{
  return myBrushes.Create(myRenderer, aBrushData);
}

void ZavedFacade::BuildDropZoneLists()
{
}
