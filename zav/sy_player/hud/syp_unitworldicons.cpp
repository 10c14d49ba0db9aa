#include "syp_unitworldicons.h"

#include <new>

SYP_UnitWorldIcons* SYP_UnitWorldIcons::Create(KG_GuiDrawer* aDrawer, SYP_Cursor*, SYCO_ControllerOptions*)
{
  if (!aDrawer)
    return nullptr;
  return new (std::nothrow) SYP_UnitWorldIcons();
}
