#include "ifinalizer.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "zavedproblemhandler.h"

namespace
{
  // "No ZAVEd world set in finalizer", "Probably a bug in ZavEd ..."; "Submit
  // map" with "Unknown reason." and a text saying why.
  enum
  {
    REASON_NOT_RUN = 61,
    SOLUTION_BUG = 1,
    OPERATION_SUBMIT = 65,
    REASON_SUBMIT = 0,
  };
}

bool ZavedUnbuiltFinalizer::Finalize()
{
  KC_String locText;
  locText.Format("%s cannot run: this build has no %s", myName, myName);
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, myOperation, REASON_NOT_RUN, SOLUTION_BUG, locText);
  return false;
}

bool SubmitManager::SubmitMap(const char*)
{
  KC_ERROR("Submitting a map is not available in this build");
  ZavedAddError(0, OPERATION_SUBMIT, REASON_SUBMIT, SOLUTION_BUG, "Submitting a map is not available in this build");
  return false;
}
