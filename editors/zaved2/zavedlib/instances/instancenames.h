// The characters an instance or collection name may hold. Names end up in
// the scripts the game server runs and in the map's text documents, where a
// blank ends a name and a dot walks into a member, so a name made in the
// editor keeps to letters, digits, '_' and '-'; names read from existing map
// data are kept as they are, with a log line.
#pragma once

#include "kc_string.h"

namespace InstanceNames
{
  // A letter, digit, '_' or '-'.
  bool IsSafeCharacter(char aCharacter);
  // Not empty and only safe characters.
  bool IsSafe(const char* aName);
  // The name with control and non-ASCII bytes as \xNN, for log lines.
  KC_String Printable(const char* aName);
  // True for a safe name; otherwise logs one error saying what anAttempt
  // tried ("rename 'a' to") and why, and answers false.
  bool CheckNewName(const char* aName, const char* anAttempt);
  // Logs one error when a name read from map data is not safe; the name is
  // kept so the map still loads.
  void NoteLoadedName(const char* aName, const char* aKind);
  // aBase with each unsafe character replaced by '_' ("instance" when empty).
  KC_String MakeSafe(const char* aBase);
}
