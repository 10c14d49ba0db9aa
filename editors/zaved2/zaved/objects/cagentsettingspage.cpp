/*
 * Keeps a pointer to the one selected agent, refreshed on event 32, which InitPropertyPage
 * subscribes to and the destructor gives up.
 */
#include "cagentsettingspage.h"

#include "agentinstance.h"
#include "instancecollection.h"
#include "objectpagesupport.h"
#include "zavedfacade.h"

using ObjectPageSupport::Facade;
using ObjectPageSupport::SubscribeToSelection;

CAgentSettingsPage::~CAgentSettingsPage()
{
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CAgentSettingsPage::InitPropertyPage()
{
  if (!mySubscribedFlag)
    mySubscribedFlag = SubscribeToSelection(this);
}

bool CAgentSettingsPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if ((int)anEvent == 32)
    SetCollection(reinterpret_cast<InstanceCollection*>(anArgument));
  return true;
}

void CAgentSettingsPage::SetCollection(InstanceCollection* aCollection)
{
  // Cleared first, so that an early return or a selected object of another type, for which the
  // cast gives null, leaves no agent.
  myAgent = nullptr;
  ZavedFacade* f = Facade();
  if (!aCollection || aCollection->GetInstances().Count() < 1 || !f || f->GetSelectedInstances().Count() != 1)
    return;
  myAgent = dynamic_cast<AgentInstance*>(aCollection->GetInstances()[0]);
}
