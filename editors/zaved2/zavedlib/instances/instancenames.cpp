/*
 * Holds names to ASCII letters, digits, '_' and '-': a bad new name is refused, a bad loaded one
 * is only reported, and both messages escape the name before it is logged.
 */
#include "instancenames.h"

#include "kc_debug.h"

#include <cstdio>

namespace InstanceNames
{
  bool IsSafeCharacter(char aCharacter)
  {
    const char c = aCharacter;
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  }

  bool IsSafe(const char* aName)
  {
    if (!aName || !*aName)
      return false;
    for (const char* p = aName; *p; ++p)
      if (!IsSafeCharacter(*p))
        return false;
    return true;
  }

  KC_String Printable(const char* aName)
  {
    KC_String locText;
    for (const char* p = aName ? aName : ""; *p; ++p)
    {
      // Without the cast a byte such as 0xE9 would be negative where char is signed and print as
      // ffffffe9 instead of \xe9.
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c >= 32 && c < 127)
      {
        locText += static_cast<char>(c);
        continue;
      }
      char locEscaped[8];
      snprintf(locEscaped, sizeof(locEscaped), "\\x%02x", c);
      locText += locEscaped;
    }
    return locText;
  }

  bool CheckNewName(const char* aName, const char* anAttempt)
  {
    if (IsSafe(aName))
      return true;
    KC_ERROR("Cannot %s '%s': a name must not be empty and may hold only letters, digits, '_' and '-'",
             anAttempt ? anAttempt : "name an instance", Printable(aName).GetString());
    return false;
  }

  // Null and empty names are reported too; nothing is returned, so the caller gets no verdict.
  void NoteLoadedName(const char* aName, const char* aKind)
  {
    if (IsSafe(aName))
      return;
    KC_ERROR("The %s name '%s' read from the map data holds characters other than letters, digits, '_' and '-': "
             "it is kept, and the server scripts write it escaped",
             aKind ? aKind : "instance", Printable(aName).GetString());
  }

  // The result passes IsSafe but need not be unique: "a b" and "a.b" both give "a_b".
  KC_String MakeSafe(const char* aBase)
  {
    if (!aBase || !*aBase)
      return KC_String("instance");
    KC_String locText;
    for (const char* p = aBase; *p; ++p)
    {
      locText += IsSafeCharacter(*p) ? *p : '_';
    }
    return locText;
  }
}
