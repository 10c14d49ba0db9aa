/*
 * Mirrors the selected area's radius as text: event 32 reaches SetCollection through Receive and
 * loads it, and OnSizeChanged writes typed text back.
 */
#include "careasettingspage.h"

#include "areainstance.h"
#include "instancecollection.h"
#include "objectpagesupport.h"
#include "zavedfacade.h"

#include <cstdlib>

using ObjectPageSupport::Facade;
using ObjectPageSupport::SubscribeToSelection;

CAreaSettingsPage::~CAreaSettingsPage()
{
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CAreaSettingsPage::InitPropertyPage()
{
  if (!mySubscribedFlag)
    mySubscribedFlag = SubscribeToSelection(this);
}

bool CAreaSettingsPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if ((int)anEvent == 32)
    SetCollection(reinterpret_cast<InstanceCollection*>(anArgument));
  return true;
}

void CAreaSettingsPage::SetCollection(InstanceCollection* aCollection)
{
  // Cleared first, so that every early return leaves the page disabled.
  myArea = nullptr;
  ZavedFacade* f = Facade();
  if (!aCollection || aCollection->GetInstances().Count() < 1 || !f || f->GetSelectedInstances().Count() != 1)
    return;
  myArea = dynamic_cast<AreaInstance*>(aCollection->GetInstances()[0]);
  if (!myArea)
    return;
  float locRadius = 0.0f;
  myArea->GetMemberFloat("myRadius", locRadius);
  // A radius of 12.5 becomes "12.500000".
  myText.Format("%f", (double)locRadius);
}

void CAreaSettingsPage::OnSizeChanged(const char* aText)
{
  // The text is kept even with no area; atof reads the leading number, so "12abc" stores 12 and
  // "abc" stores 0.
  myText = aText ? aText : "";
  if (myArea)
    myArea->SetMemberFloat("myRadius", (float)atof(myText));
}
