#include "ifinalizer.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "zavedproblemhandler.h"

namespace
{
  // "No ZAVEd world set in finalizer", "Probably a bug in ZavEd ...".
  enum
  {
    REASON_NOT_RUN = 61,
    SOLUTION_BUG = 1,
  };
}

bool ZavedUnbuiltFinalizer::Finalize(const char* aMapName, EDC_IProgress*)
{
  KC_String locText;
  locText.Format("%s cannot run on map %s: this build has no %s", myName, aMapName ? aMapName : "", myName);
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, myOperation, REASON_NOT_RUN, SOLUTION_BUG, locText);
  return false;
}
