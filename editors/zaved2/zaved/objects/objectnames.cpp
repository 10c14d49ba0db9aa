/*
 * Holds the texts for a refused name and passes the name check on to InstanceNames, which decides
 * what is valid.
 */
#include "objectnames.h"

#include "instancenames.h"

const char* const ObjectNames::INVALID_NAME_TEXT =
  "Instance name is not valid, please enter a name containing only letters, numbers, '-' and '_'.";
const char* const ObjectNames::NAME_IN_USE_TEXT = "Name already in use: ";
const char* const ObjectNames::NAME_IN_USE_CAPTION = "Name in conflict!";

bool ObjectNames::IsValid(const char* aName) { return InstanceNames::IsSafe(aName); }

// A null name gives the prefix alone.
KC_String ObjectNames::InUseText(const char* aName) { return KC_String(NAME_IN_USE_TEXT) + (aName ? aName : ""); }
