// The list work of the GUI's process-wide caches whose entries are shared by
// name (case ignored) and counted: KG_GuiModel and KG_GuiVideo. Each entry
// type keeps its own head and its myName, myNext and myPrevious members; these
// functions find, link and unlink entries on such a list.
#pragma once

#include "kc_stringutils.h"

template <class Entry>
struct KG_NamedList
{
  // The entry named aName (case ignored) on the list from aFirst, or null.
  static Entry* Find(Entry* aFirst, const char* aName)
  {
    for (Entry* e = aFirst; e; e = e->myNext)
      if (KC_StrCmpNoCase(e->myName.GetString(), aName) == 0)
        return e;
    return nullptr;
  }

  // Puts anEntry at the head of the list.
  static void LinkFirst(Entry*& aFirst, Entry* anEntry)
  {
    anEntry->myNext = aFirst;
    anEntry->myPrevious = nullptr;
    if (aFirst)
      aFirst->myPrevious = anEntry;
    aFirst = anEntry;
  }

  // Takes anEntry off the list.
  static void Unlink(Entry*& aFirst, Entry* anEntry)
  {
    if (anEntry->myPrevious)
      anEntry->myPrevious->myNext = anEntry->myNext;
    else
      aFirst = anEntry->myNext;
    if (anEntry->myNext)
      anEntry->myNext->myPrevious = anEntry->myPrevious;
  }
};
