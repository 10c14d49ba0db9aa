// What the object property pages share: the facade while it lives, the
// gameplay tool behind it, the subscription to the selected collection's
// event and the removal of a gameplay point with the dispatcher's notices.
// Each page keeps its own state and decides when to call these.
#pragma once

#include "gameplaytool.h"
#include "guidispatcher.h"
#include "instance.h"
#include "zavedevents.h"
#include "zavedfacade.h"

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
}
