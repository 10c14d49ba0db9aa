// What the object property pages share: the facade while it lives, the
// gameplay tool behind it, the subscription to the selected collection's
// event, the removal of a gameplay point with the dispatcher's notices and
// the check of a preset's name.
// Each page keeps its own state and decides when to call these.
#pragma once

#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instance.h"
#include "kc_string.h"
#include "kf_filename.h"
#include "zavedevents.h"
#include "zavedfacade.h"

#include <functional>

namespace ObjectPageSupport
{
  // The facade, or null while there is none.
  inline ZavedFacade* Facade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // The facade's gameplay tool, or null.
  inline GameplayTool* Tool()
  {
    ZavedFacade* f = Facade();
    return f ? f->GetGameplayTool() : nullptr;
  }

  // Subscribes aPage to the selected instance collection's event; false
  // without a facade or when the facade refused.
  inline bool SubscribeToSelection(ZavedEventSubscriber* aPage)
  {
    ZavedFacade* f = Facade();
    return f && f->Subscribe(ZavedEventType(ZE_INSTANCE_COLLECTION_SELECTED), aPage);
  }

  // Deletes aPoint through aTool (neither null): the dispatcher hears that
  // the point's collection goes before, and that the map changed and the
  // selection is cleared after.
  inline void RemoveGameplayPoint(GameplayTool* aTool, Instance* aPoint)
  {
    ZavedFacade* f = Facade();
    GuiDispatcher* d = f ? f->GetDispatcher() : nullptr;
    if (d)
      d->NotifyInstanceCollectionRemoved(aPoint->GetCollection());
    aTool->DeletePoint(aPoint);
    if (d)
    {
      d->SetModifiedFlag(true);
      d->NotifyInstanceSelectionCleared();
    }
  }

  // A preset's name becomes its file name: one that would lead elsewhere is
  // refused before anything is written, and aMessageBox (when set) tells
  // the user why under aCaption. True for a name that may be saved.
  inline bool IsPresetNameAccepted(const char* aName,
                                   const std::function<void(const char*, const char*)>& aMessageBox,
                                   const char* aCaption)
  {
    const char* locFault = KF_GetFileNameFault(aName);
    if (!locFault)
      return true;
    KC_String locText;
    locText.Format("The preset name '%s' %s; please enter a name without folders, \"..\" or control characters.",
                   aName, locFault);
    if (aMessageBox)
      aMessageBox(locText, aCaption);
    return false;
  }
}
