/*
 * Links the game-events notices to the client script through one hook, called with or without an
 * integer.
 */
#include "zavp_gameeventsscripts.h"

#include "zavp_gameeventshandler.h"
#include "zavp_python.h"

bool ZAVP_CallGameEventsClientFunction(const char* aName, bool aHasArgumentFlag, int anArgument)
{
  ZAVP_Python* locClient = ZAVP_Python::GetClient();
  if (!locClient || !aName)
    return false;
  return aHasArgumentFlag ? locClient->CallScriptedEvent(aName, anArgument) : locClient->CallScriptedEvent(aName);
}

void ZAVP_BindGameEventsClientFunctions(bool aBindFlag)
{
  auto& locHook = ZAVP_GameEventsHandler::ourScriptLink.myCallClientFunction;
  // Unbinding clears the hook only while it still points here, so another owner's function
  // survives.
  if (aBindFlag)
    locHook = &ZAVP_CallGameEventsClientFunction;
  else if (locHook == &ZAVP_CallGameEventsClientFunction)
    locHook = nullptr;
}
