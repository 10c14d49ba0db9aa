// File-name pieces the editor's Velm code uses: extension, file name, folder
// and base name, with either '/' or '\' as the separator.
#pragma once

#include "kc_string.h"

class VelmUtils
{
public:
  // The text before the last '.', unless that dot is the first character;
  // else the whole name.
  static KC_String RemoveExtension(const char* aFileName);
  // The text after the last '/', or, without a '/' after the first
  // character, after the last '\'; else the whole name.
  static KC_String GetFileName(const char* aFileName);
  // The text before that separator; else the whole name.
  static KC_String GetPath(const char* aFileName);
  // The file name without its extension.
  static KC_String GetBaseName(const char* aFileName);

private:
  static int FindSeparator(const char* aFileName);
};
