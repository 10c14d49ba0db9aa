#include "syp_tangibleui.h"

#include <new>

SYP_TangibleUI* SYP_TangibleUI::Create(KG_Manager*, SYP_Cursor*, SYP_UnitSelection*, SYP_BuildingContainer*,
                                       const Zek* aData, int* anOrderMode, bool*, KG_GuiDrawer*,
                                       SYCO_ControllerOptions*, const Settings&)
{
  if (!aData || !anOrderMode)
    return nullptr;
  return new (std::nothrow) SYP_TangibleUI(aData, anOrderMode);
}
