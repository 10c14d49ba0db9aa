/*
 * Holds the name text of a singly selected instance's collection and renames the collection as the
 * text is edited. Event 32 brings the collection; OnNameChanged then tests the typed name in
 * steps, and a refused name is answered with a message and replaced by the present one.
 */
#include "cinstancenamesettingspage.h"

#include "instancecollection.h"
#include "instancetypes.h"
#include "objectnames.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"

const char* const CInstanceNameSettingsPage::NOT_RENAMEABLE_TEXT = "This type of object can not be renamed directly";
const char* const CInstanceNameSettingsPage::NOT_RENAMEABLE_CAPTION = "Not allowed to rename this object";

namespace
{
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  const char* locName(InstanceCollection* aCollection)
  {
    // No collection, no velm instance and no name all give an empty string, so callers need no
    // null test.
    VelmType* locVelm = aCollection ? aCollection->GetVelmInstance() : nullptr;
    return locVelm && locVelm->GetName() ? locVelm->GetName() : "";
  }
}

CInstanceNameSettingsPage::CInstanceNameSettingsPage() = default;

CInstanceNameSettingsPage::~CInstanceNameSettingsPage()
{
  if (mySubscribedFlag && locFacade())
    locFacade()->Unsubscribe(this);
}

void CInstanceNameSettingsPage::InitPropertyPage()
{
  if (!mySubscribedFlag && locFacade())
    mySubscribedFlag = locFacade()->Subscribe(ZavedEventType(32), this);
}

bool CInstanceNameSettingsPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if ((int)anEvent == 32)
    SetCollection(reinterpret_cast<InstanceCollection*>(anArgument));
  return true;
}

void CInstanceNameSettingsPage::SetCollection(InstanceCollection* aCollection)
{
  if (!aCollection || aCollection->GetInstances().Count() != 1)
  {
    // The text and the enabled flag stay as they were; only the collection is forgotten.
    myCollection = nullptr;
    return;
  }
  myCollection = aCollection;
  myText = locName(aCollection);
  myEnabledFlag = true;
}

void CInstanceNameSettingsPage::Restore() { myText = locName(myCollection); }

void CInstanceNameSettingsPage::Message(const char* aText, const char* aCaption) const
{
  if (myMessageBox)
    myMessageBox(aText, aCaption);
}

void CInstanceNameSettingsPage::OnNameChanged(const char* aText)
{
  const KC_String locName(aText ? aText : "");
  myText = locName;
  // Tested before the collection is, so an invalid name is reported even with none kept; Restore
  // then empties the text.
  if (!ObjectNames::IsValid(locName))
  {
    Message(ObjectNames::INVALID_NAME_TEXT, "");
    Restore();
    return;
  }
  if (!myCollection)
    return;
  const int locType = myCollection->GetInstanceType();
  if (locType == INSTANCE_TYPE_PERIMETERPOINT || locType == INSTANCE_TYPE_FORTIFICATION)
  {
    Message(NOT_RENAMEABLE_TEXT, NOT_RENAMEABLE_CAPTION);
    Restore();
    return;
  }
  // The local string hides the helper of the same name, hence the "::". Comparing before the
  // in-use test keeps an object's own name from being reported as taken.
  if (locName == ::locName(myCollection))
    return;
  // A name in use would give two objects one name in the map's scripts.
  ZavedFacade* f = locFacade();
  ZavedWorld* locWorld = f ? f->GetOpenWorld() : nullptr;
  if (!locWorld || !locWorld->HasUniqueInstanceName(locName))
  {
    Message(ObjectNames::InUseText(locName), ObjectNames::NAME_IN_USE_CAPTION);
    Restore();
    return;
  }
  f->RenameInstanceCollection(myCollection, locName);
}
