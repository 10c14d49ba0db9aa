// The client functions the game-events notices name ("OnClick..." of a
// script event), called in the map's client script while it runs.
#pragma once

// False when no client script runs or the function is missing or failed
// (the binding logs which); with aHasArgumentFlag the one integer argument.
bool ZAVP_CallGameEventsClientFunction(const char* aName, bool aHasArgumentFlag, int anArgument);
// Points the notices at the running client script, or takes them back.
void ZAVP_BindGameEventsClientFunctions(bool aBindFlag);
