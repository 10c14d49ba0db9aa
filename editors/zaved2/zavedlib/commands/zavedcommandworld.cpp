#include "zavedcommandworld.h"

#include "kc_debug.h"
#include "zavedproblemhandler.h"

ZavedCommandWorld* ZavedCommandWorld::ourCurrent = nullptr;

ZavedCommandWorld::~ZavedCommandWorld()
{
  if (ourCurrent == this)
    ourCurrent = nullptr;
}

void ZavedReportMissingWorld(const char* aName)
{
  // "ZavEd World representation.", "Failed to create Zaved world", "Probably
  // a bug in ZavEd, hard to solve by yourself."
  enum
  {
    OPERATION_WORLD = 6,
    REASON_NO_WORLD = 38,
    SOLUTION_BUG = 1,
  };
  KC_String locText;
  locText.Format("%s needs the editor world of an open map, which is not there", aName);
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, OPERATION_WORLD, REASON_NO_WORLD, SOLUTION_BUG, locText);
}
