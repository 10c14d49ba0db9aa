// The "Open Map" dialog: every map of the map base folder with its last
// edit time ("YYYY-MM-DD  HH:MM"); the chosen or typed name goes to the
// caller, who opens it and reports a wrong name.
#pragma once

#include "kc_string.h"

class CDlgFileOpen
{
public:
  CDlgFileOpen(KC_String& aResult, const char* aMapBaseDir) : myResult(aResult), myMapBaseDir(aMapBaseDir) {}
  bool DoModal();

private:
  KC_String& myResult;
  KC_String myMapBaseDir;
};
