/*
 * Keeps the collection of a singly selected instance and moves it between two divisions on
 * request. Event 32 reaches SetCollection through Receive, which sets the state that
 * OnDivisionChosen later works on. Subscription and removal both go through the facade, which may
 * be absent at either time.
 */
#include "cinstancedivisionpage.h"

#include "guidispatcher.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancetypes.h"
#include "objectpagesupport.h"
#include "zavedfacade.h"
#include "zavedworld.h"

const CInstanceDivisionPage::Entry CInstanceDivisionPage::ENTRIES[2] = {
  {"Multiplayer", INSTANCE_DIVISION_COMMON},
  {"Singleplayer", INSTANCE_DIVISION_SINGLE_PLAYER},
};

using ObjectPageSupport::Facade;
using ObjectPageSupport::SubscribeToSelection;

CInstanceDivisionPage::~CInstanceDivisionPage()
{
  // The facade can be gone before the page, so it is asked for again here.
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CInstanceDivisionPage::InitPropertyPage()
{
  if (!mySubscribedFlag)
    mySubscribedFlag = SubscribeToSelection(this);
}

bool CInstanceDivisionPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if ((int)anEvent == 32)
    SetCollection(reinterpret_cast<InstanceCollection*>(anArgument));
  return true;
}

void CInstanceDivisionPage::SetCollection(InstanceCollection* aCollection)
{
  if (!aCollection || aCollection->GetInstances().Count() != 1)
  {
    myInstance = nullptr;
    myCollection = nullptr;
    mySelection = -1;
    return;
  }
  myInstance = aCollection->GetInstances()[0];
  myCollection = aCollection;
  myEnabledFlag = true;
  // A division that matches neither entry leaves the selection at -1 although a collection is
  // kept.
  mySelection = -1;
  for (int i = 0; i < 2; ++i)
    if (ENTRIES[i].myDivision == aCollection->GetInstanceDivision())
      mySelection = i;
}

void CInstanceDivisionPage::OnDivisionChosen(int anIndex)
{
  if (!myCollection || anIndex < 0 || anIndex >= 2)
    return;
  ZavedFacade* f = Facade();
  ZavedWorld* locWorld = f ? f->GetOpenWorld() : nullptr;
  InstanceContainer* locContainer =
    locWorld ? dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()) : nullptr;
  const int locFrom = myCollection->GetInstanceDivision();
  const int locTo = ENTRIES[anIndex].myDivision;
  // The move is tried last, once there is a container and a real change; a refusal leaves
  // mySelection on the old entry. A container also implies that f is not null below.
  if (!locContainer || locFrom == locTo || !locContainer->MoveInstanceCollectionToDivision(myCollection, locFrom, locTo))
    return;
  mySelection = anIndex;
  if (GuiDispatcher* d = f->GetDispatcher())
    d->NotifyInstanceCollectionChanged(myCollection);
}
