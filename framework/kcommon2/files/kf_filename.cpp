/*
 * Judges and repairs names before they are joined to folders. One function finds the first fault
 * and words it, and the yes/no test only asks whether that result is null, so the verdict and the
 * message cannot disagree.
 */
#include "kf_filename.h"

#include <cstring>

namespace
{
  // A character that may not stand in a bare file name.
  bool locIsPathCharacter(char aCharacter)
  {
    // Unsigned, so that bytes above 127 (as in UTF-8 text) are not taken for control characters
    // where char is signed.
    const unsigned char c = (unsigned char)aCharacter;
    return c == '/' || c == '\\' || c == ':' || c < 32 || c == 127;
  }

  // The characters some systems refuse in names, replaced by the plain form.
  bool locIsWildcard(char aCharacter)
  {
    return aCharacter == '*' || aCharacter == '?' || aCharacter == '"' || aCharacter == '<' || aCharacter == '>' ||
           aCharacter == '|';
  }
}

const char* KF_GetFileNameFault(const char* aName)
{
  if (!aName || !aName[0])
    return "is empty";
  if (strstr(aName, ".."))
    return "holds \"..\"";
  if (strcmp(aName, ".") == 0)
    return "names the folder itself";
  for (const char* c = aName; *c; ++c)
  {
    if (*c == '/' || *c == '\\')
      return "holds a folder separator";
    if (*c == ':')
      return "holds a drive colon";
    // Separators and the colon have returned already; what is left here is a control character.
    if (locIsPathCharacter(*c))
      return "holds a control character";
  }
  return nullptr;
}

bool KF_IsBareFileName(const char* aName)
{
  return KF_GetFileNameFault(aName) == nullptr;
}

KC_String KF_MakeBareFileName(const char* aName)
{
  KC_String locName(aName ? aName : "");
  for (int i = 0; i < locName.GetLength(); ++i)
    if (locIsPathCharacter(locName[i]) || locIsWildcard(locName[i]))
      locName[i] = '_';
  while (locName.Find("..") >= 0)
    locName.Replace("..", "_");
  if (locName == ".")
    locName = "_";
  return locName.IsEmpty() ? KC_String("_") : locName;
}

bool KF_IsDataSetPath(const char* aPath, size_t aMaximumLength)
{
  // A length equal to the maximum fails, which leaves room for the terminator.
  if (!aPath || !aPath[0] || strlen(aPath) >= aMaximumLength)
    return false;
  if (aPath[0] == '/' || aPath[0] == '\\' || strchr(aPath, ':'))
    return false;
  for (const char* p = aPath; *p;)
  {
    const char* locEnd = p;
    while (*locEnd && *locEnd != '/' && *locEnd != '\\')
      ++locEnd;
    // Only a whole part of ".." is refused: "a/../b" fails, "a/b..c" passes.
    if (locEnd - p == 2 && p[0] == '.' && p[1] == '.')
      return false;
    p = *locEnd ? locEnd + 1 : locEnd;
  }
  return true;
}
