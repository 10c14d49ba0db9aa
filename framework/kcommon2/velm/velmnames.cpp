/*
 * Tests names and values against what a line of Velm text can hold, and returns the reason as a
 * phrase that fits behind "it" in a message, or null when there is none. The checks build on each
 * other: the path name check adds to the plain name check, and locOwnFault joins a name check with
 * the value check for one instance. FindUnwritable applies that to a whole tree, CheckWritable to
 * a single instance.
 */
#include "velmnames.h"

#include "velmlog.h"
#include "velmref.h"
#include "velmtype.h"

#include "kc_numbertext.h"
#include "kc_stringutils.h"

#include <cstring>

namespace VelmNames
{
  const char* GetNameFault(const char* aName)
  {
    // An empty name reads back empty (the line holds its type and value).
    if (!aName || !aName[0])
      return nullptr;
    // Only a brace that is the whole name counts; a name such as "a{" passes.
    if (strcmp(aName, "{") == 0 || strcmp(aName, "}") == 0)
      return "is a block brace";
    for (const char* c = aName; *c; ++c)
    {
      // Unsigned, because a plain char may be negative for bytes from 128 up, and those would then
      // fall under the test for values below 32.
      const unsigned char u = (unsigned char)*c;
      if (u == ' ' || u == '\t')
        return "holds a blank";
      if (u < 32 || u == 127)
        return "holds a line break or control character";
      if (u == '/' && c[1] == '/')
        return "holds \"//\"";
    }
    return nullptr;
  }

  const char* GetPathNameFault(const char* aName)
  {
    // Has to come first, since GetNameFault accepts an empty name.
    if (!aName || !aName[0])
      return "is empty";
    if (const char* locFault = GetNameFault(aName))
      return locFault;
    if (strchr(aName, '"'))
      return "holds a quote";
    if (strchr(aName, '.'))
      return "holds a dot";
    return nullptr;
  }

  const char* GetValueFault(const char* aValue)
  {
    for (const char* c = aValue ? aValue : ""; *c; ++c)
    {
      const unsigned char u = (unsigned char)*c;
      if (u == '\n' || u == '\r')
        return "holds a line break";
      if ((u < 32 && u != '\t') || u == 127)
        return "holds a control character";
    }
    return nullptr;
  }

  const char* GetTypeFault(const char* aTypeName, const char* aValue)
  {
    const char* locValue = aValue ? aValue : "";
    if (!aTypeName || !locValue[0] || strcmp(locValue, "<empty>") == 0)
      return nullptr;
    if (strcmp(aTypeName, "NUMBER") == 0)
    {
      // Whole numbers as the game reads them (a decimal in a number's place,
      // read as its whole part, stays: stored documents have them), within
      // 32 bits.
      float locNumber;
      if (!KC_ParseDecimalFloat(locValue, strlen(locValue), &locNumber))
        return "it is no number";
      // The range is tested on a double because a float cannot hold each 32-bit number: 2147483647
      // would round up to 2147483648 and be refused. The upper bound is exclusive, so 2147483647.5
      // passes, as its whole part still fits.
      const double locExact = KC_AtoF(locValue);
      if (locExact < -2147483648.0 || locExact >= 2147483648.0)
        return "the number does not fit 32 bits";
      return nullptr;
    }
    if (strcmp(aTypeName, "DECIMAL") == 0)
    {
      float locNumber;
      if (!KC_ParseDecimalFloat(locValue, strlen(locValue), &locNumber))
        return "it is no finite decimal number";
    }
    return nullptr;
  }

  namespace
  {
    const char* locOwnFault(const VelmType* anInstance, bool aPathNamesFlag)
    {
      if (const char* locFault =
            aPathNamesFlag ? GetPathNameFault(anInstance->GetName()) : GetNameFault(anInstance->GetName()))
        return locFault;
      // References name their target by its dotted path; only plain values
      // are written as text of their own.
      if (anInstance->GetNumMembers() == 0 && !dynamic_cast<const VelmRef*>(anInstance))
        if (const char* locFault = GetValueFault(anInstance->GetValue()))
          return locFault;
      return nullptr;
    }
  }

  const VelmType* FindUnwritable(const VelmType* anInstance, KC_String& aPathOut, const char*& aFaultOut,
                                 bool aPathNamesFlag)
  {
    if (!anInstance)
      return nullptr;
    if (const char* locFault = locOwnFault(anInstance, aPathNamesFlag))
    {
      aPathOut = anInstance->GetName();
      aFaultOut = locFault;
      return anInstance;
    }
    VelmType* locInstance = const_cast<VelmType*>(anInstance);
    const int locCount = locInstance->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
    {
      KC_String locPath;
      // The path is put together on the way back up: a fault in c below b below a comes back as
      // "c", then "b.c", then "a.b.c". The reason passes through unchanged.
      if (const VelmType* locFound = FindUnwritable(locInstance->GetMember(i), locPath, aFaultOut, aPathNamesFlag))
      {
        aPathOut = KC_String(anInstance->GetName()) + "." + locPath;
        return locFound;
      }
    }
    return nullptr;
  }

  // Looks at this instance alone, not at its members, and needs a non-null instance.
  bool CheckWritable(const VelmType* anInstance)
  {
    const char* locFault = locOwnFault(anInstance, false);
    if (!locFault)
      return true;
    // The name is tested again to choose the wording; locOwnFault tests the name first, so a
    // faulty name is what locFault describes.
    VelmLog::Error("The %s '%s' of type '%s' cannot be written to a Velm document: it %s",
                   GetNameFault(anInstance->GetName()) ? "name" : "value of",
                   anInstance->GetName(), anInstance->GetTypeName(), locFault);
    return false;
  }
}
