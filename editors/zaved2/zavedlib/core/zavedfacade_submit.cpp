// The open map as the submit manager sees it: the facade answers for
// whichever world is open at the time of the submit, so the host is installed
// once at start-up and needs no care when maps open and close. The submit
// dialog's calls pass through to the manager.
#include "zavedfacade.h"

#include "kc_debug.h"
#include "submitmanager.h"
#include "velmnamespace.h"
#include "zavedworld.h"

// Looks up the open world afresh on each query about the map and keeps no map pointer of its own,
// so nothing goes stale when a map closes. The facade owns the host object and only lends its
// pointer to the submit manager, which is why teardown detaches it before deleting it. Without a
// manager the dialog's calls do nothing or return false, zero, null or an empty string.
class ZavedFacadeSubmitHost final : public SubmitMapHost
{
public:
  explicit ZavedFacadeSubmitHost(ZavedFacade& aFacade) : myFacade(aFacade) {}

  KC_String GetMapName() override
  {
    ZavedWorld* locWorld = myFacade.GetOpenWorld();
    return locWorld ? locWorld->GetMapName() : KC_String();
  }

  VelmType* GetLocalRoot(int aDocument) override
  {
    ZavedWorld* locWorld = myFacade.GetOpenWorld();
    // Null covers both an editor without an open map and, in the default case below, a document
    // number the switch does not know.
    if (!locWorld)
      return nullptr;
    switch (aDocument)
    {
    case SubmitManager::DOCUMENT_MAP:
      return locWorld->GetMapData();
    case SubmitManager::DOCUMENT_SINGLE_PLAYER:
      return locWorld->GetSinglePlayerNamespace().FindInstance("mySinglePlayerData", false);
    case SubmitManager::DOCUMENT_CINEMATICS:
      return locWorld->GetCinematicsNamespace().FindInstance("myCinematicsData", false);
    case SubmitManager::DOCUMENT_METADATA:
      return locWorld->GetMetadataVelm();
    default:
      return nullptr;
    }
  }

  bool FinalizeMission(const char* aMapName, bool aWarnSkippedFlag, bool aSaveFirstFlag,
                       bool aShowProgressFlag) override
  {
    return myFacade.FinalizeMission(aMapName, aWarnSkippedFlag, aSaveFirstFlag, aShowProgressFlag);
  }

private:
  ZavedFacade& myFacade;
};

// May be called again: the host is made once, and a later call just hands the same one to the
// manager, so a manager that appears after the first call still gets it.
void ZavedFacade::InstallSubmitHost()
{
  if (!mySubmitHost)
    mySubmitHost = new ZavedFacadeSubmitHost(*this);
  if (mySubmitManager)
    mySubmitManager->SetMapHost(mySubmitHost);
}

void ZavedFacade::DestroySubmitHost()
{
  // The manager has to let go of the host before the delete, or it would be left with a dangling
  // pointer.
  if (mySubmitManager)
    mySubmitManager->SetMapHost(nullptr);
  delete mySubmitHost;
  mySubmitHost = nullptr;
}

bool ZavedFacade::SubmitMap(const char* aMapName)
{
  if (!mySubmitManager)
  {
    KC_ERROR("Failed to submit map '%s': the editor has no submit manager", aMapName ? aMapName : "");
    return false;
  }
  return mySubmitManager->SubmitMap(aMapName);
}

void ZavedFacade::SetSubmitAreaSelected(VelmType* anArea, bool aSelectedFlag)
{
  if (mySubmitManager)
    mySubmitManager->SetAreaSelected(anArea, aSelectedFlag);
}

int ZavedFacade::GetSubmitAreaCount() const
{
  return mySubmitManager ? mySubmitManager->GetAreas().Count() : 0;
}

VelmType* ZavedFacade::GetSubmitArea(int anIndex) const
{
  // Without a manager the count is 0, so no index passes and the null manager is never
  // dereferenced below.
  if (anIndex < 0 || anIndex >= GetSubmitAreaCount())
    return nullptr;
  return mySubmitManager->GetAreas()[anIndex].area;
}

bool ZavedFacade::IsSubmitAreaSelected(int anIndex) const
{
  return anIndex >= 0 && anIndex < GetSubmitAreaCount() && mySubmitManager->GetAreas()[anIndex].selected;
}

KC_String ZavedFacade::GetUploadServerPath() const
{
  return mySubmitManager ? mySubmitManager->GetUploadServerPath() : KC_String();
}
