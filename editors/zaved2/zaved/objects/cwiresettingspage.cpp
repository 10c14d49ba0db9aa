/*
 * Lists the wire types when a wire is selected and applies the one chosen. Receive fills two
 * parallel lists, and OnTypeChosen uses the list index to find the type to put on the wire.
 * Selecting null keeps the old lists, but choosing then does nothing.
 */
#include "cwiresettingspage.h"

#include "objectpagesupport.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zavedworld.h"

using ObjectPageSupport::Facade;

CWireSettingsPage::~CWireSettingsPage()
{
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CWireSettingsPage::InitPropertyPage()
{
  if (!mySubscribedFlag && Facade())
    mySubscribedFlag = Facade()->Subscribe(ZE_WIRE_SELECTED, this);
}

bool CWireSettingsPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent != ZE_WIRE_SELECTED)
    return true;
  myWire = reinterpret_cast<ZavedCable*>(anArgument);
  SetEnabled(IDC_TYPE, myWire != nullptr);
  if (!myWire)
    return true;
  myTypeNames.clear();
  myTypes.clear();
  VelmType* locTypes = Facade() ? Facade()->GetWireTypes() : nullptr;
  for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
  {
    VelmType* locType = locTypes->GetMember(i);
    // A missing type or name still gets an entry, so index i means the same in both lists and in
    // the facade's.
    myTypeNames.push_back(KC_String(locType && locType->GetName() ? locType->GetName() : ""));
    myTypes.push_back(locType);
  }
  return true;
}

void CWireSettingsPage::OnTypeChosen(int anIndex)
{
  if (!myWire || anIndex < 0 || anIndex >= (int)myTypes.size() || !myTypes[anIndex])
    return;
  // The material is set before the world rebuilds its wires, so the rebuild can use it.
  myWire->SetMaterial(myTypes[anIndex]);
  ZavedFacade* f = Facade();
  if (ZavedWorld* locWorld = f ? f->GetOpenWorld() : nullptr)
    locWorld->UpdateWires();
  if (GuiDispatcher* d = f ? f->GetDispatcher() : nullptr)
    d->SetModifiedFlag(true);
}
