// The names the command points give their new perimeter points.
#include "perimeterpointinstance.h"

#include <cstring>

KC_String CommandpointInstance::PerimeterPointName(const char* aCommandpointName, int aNumber)
{
  const char* locName = aCommandpointName ? aCommandpointName : "";
  const char* locRest = strlen(locName) > 3 ? locName + 3 : "";
  KC_String locText;
  locText.Format("PP_%s_%d", locRest, aNumber);
  return locText;
}
