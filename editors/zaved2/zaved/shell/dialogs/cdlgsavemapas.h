// The "Save map as..." dialog: a new name by the name rule; when another map
// has the name and the user agrees, that map's folders are emptied first
// (checked before anything is deleted).
#pragma once

#include "kc_string.h"

class CDlgSaveMapAs
{
public:
  explicit CDlgSaveMapAs(const char* aName) : myName(aName ? aName : "") {}
  bool DoModal();
  const KC_String& GetName() const { return myName; }

  // The OK step: "" accepted, else the refusal text.
  static KC_String Accept(const char* aName, const char* anOpenMapName);

private:
  KC_String myName;
};
