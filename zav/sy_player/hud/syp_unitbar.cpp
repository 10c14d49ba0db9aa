#include "syp_unitbar.h"

#include <new>

SYP_UnitBar* SYP_UnitBar::Create(KG_GuiDrawer* aDrawer, SYP_Cursor*, SYCO_ControllerOptions*, const Zek*)
{
  if (!aDrawer)
    return nullptr;
  return new (std::nothrow) SYP_UnitBar();
}
