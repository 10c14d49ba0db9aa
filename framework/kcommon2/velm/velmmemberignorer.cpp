/*
 * Maps type names to lists of member names through a tree: AddIgnored goes through GetMemberList,
 * which enters a missing type, while IsIgnored only looks, so asking leaves the tree as it is.
 */
#include "velmmemberignorer.h"

#include <cstring>

bool VelmMemberIgnorer::Key::operator<(const Key& anOther) const
{
  return strcmp(myText.GetString(), anOther.myText.GetString()) < 0;
}

bool VelmMemberIgnorer::Key::operator==(const Key& anOther) const
{
  return strcmp(myText.GetString(), anOther.myText.GetString()) == 0;
}

VelmMemberIgnorer::VelmMemberIgnorer()
{
}

VelmMemberIgnorer::~VelmMemberIgnorer()
{
  myTypes.DeleteAll();
}

KC_List<KC_String>* VelmMemberIgnorer::GetMemberList(const char* aTypeName)
{
  const Key locKey{KC_String(aTypeName ? aTypeName : "")};
  KC_List<KC_String>* locList = nullptr;
  if (myTypes.Find(locKey, &locList))
    return locList;
  locList = new KC_List<KC_String>();
  if (!myTypes.Insert(locList, locKey))
  {
    // Nothing else holds the new list when the insert fails, so it is freed here.
    delete locList;
    return nullptr;
  }
  return locList;
}

bool VelmMemberIgnorer::IsIgnored(const char* aTypeName, const char* aMemberName)
{
  KC_List<KC_String>* locList = nullptr;
  if (!myTypes.Find(Key{KC_String(aTypeName ? aTypeName : "")}, &locList) || !locList)
    return false;
  KC_ListIterator<KC_String> locIt(*locList);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem() == aMemberName)
      return true;
  }
  return false;
}

bool VelmMemberIgnorer::AddIgnored(const char* aTypeName, const char* aMemberName)
{
  KC_List<KC_String>* locList = GetMemberList(aTypeName);
  // Adds without looking for an earlier entry; IsIgnored stops at the first match, so a repeat
  // changes no answer.
  return locList && locList->Add(KC_String(aMemberName ? aMemberName : ""));
}
