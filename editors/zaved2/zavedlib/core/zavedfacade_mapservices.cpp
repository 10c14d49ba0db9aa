// The per-map services a map operation sets up: the terrain brushes, made
// from the configuration's brush data. The tools are made in
// zavedfacade_tools.cpp, the drop-zone lists in zavedfacade_mapdata.cpp.
#include "zavedfacade.h"

bool ZavedFacade::CreateBrushes(VelmType* aBrushData)
{
  return myBrushes.Create(myRenderer, aBrushData);
}
