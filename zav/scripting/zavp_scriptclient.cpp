/*
 * Defines the shared client pointer, which is null until SetInstance() is called.
 */
#include "zavp_scriptclient.h"

ZAVP_ScriptClient* ZAVP_ScriptClient::ourInstance = nullptr;
