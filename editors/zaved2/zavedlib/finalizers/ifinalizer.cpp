/*
 * Gives the compile steps their shared base: the world pointer, flags owned by the step, and
 * failure reports. CheckWorld guards the work, and GetMapFolder names the folder for the step's
 * files.
 */
#include "ifinalizer.h"

#include "kc_debug.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

namespace
{
  enum
  {
    REASON_NO_WORLD = 61,
    SOLUTION_BUG = 1,
  };
}

IFinalizer::IFinalizer(ZavedWorld* aWorld, const char* anId)
  : myWorld(aWorld), myEnabledFlag(true), myFlags(1, 1), myId(anId ? anId : "")
{
}

IFinalizer::~IFinalizer()
{
  // KC_GrowingArray holds plain pointers here, so each flag is deleted before the list is emptied.
  for (int i = 0; i < myFlags.Count(); ++i)
    delete myFlags[i];
  myFlags.RemoveAll();
}

bool IFinalizer::CheckWorld(int anOperation) const
{
  if (myWorld)
    return true;
  KC_ERROR("%s: no ZAVEd world set in finalizer", myId.GetString());
  ZavedAddError(0, anOperation, REASON_NO_WORLD, SOLUTION_BUG, nullptr);
  return false;
}

KC_String IFinalizer::GetMapFolder(const char* aMapName)
{
  KC_String locFolder;
  // The facade is asked for only if it exists. Without one, map "a" gives "maps/a/", and a null
  // name gives "maps//".
  const ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  locFolder.Format("%s/%s/", locFacade ? locFacade->GetMapsFolder().GetString() : "maps", aMapName ? aMapName : "");
  return locFolder;
}

bool ZavedReportUnbuiltFinalizer(const IFinalizer& aFinalizer, int anOperation, const char* aMapName)
{
  KC_String locText;
  locText.Format("%s cannot run on map %s: this build does not have it", aFinalizer.GetName().GetString(),
                 aMapName ? aMapName : "");
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, anOperation, 61, 1, locText);
  return false;
}
