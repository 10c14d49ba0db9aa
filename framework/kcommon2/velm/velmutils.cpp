#include "velmutils.h"

#include <cstring>

KC_String VelmUtils::RemoveExtension(const char* aFileName)
{
  const char* locName = aFileName ? aFileName : "";
  const char* locDot = strrchr(locName, '.');
  if (!locDot || locDot == locName)
    return KC_String(locName);
  return KC_String(locName, (int)(locDot - locName));
}

int VelmUtils::FindSeparator(const char* aFileName)
{
  const char* locSlash = strrchr(aFileName, '/');
  if (locSlash && locSlash != aFileName)
    return (int)(locSlash - aFileName);
  const char* locBackslash = strrchr(aFileName, '\\');
  if (locBackslash && locBackslash != aFileName)
    return (int)(locBackslash - aFileName);
  return -1;
}

KC_String VelmUtils::GetFileName(const char* aFileName)
{
  const char* locName = aFileName ? aFileName : "";
  const int locSeparator = FindSeparator(locName);
  return locSeparator < 0 ? KC_String(locName) : KC_String(locName + locSeparator + 1);
}

KC_String VelmUtils::GetPath(const char* aFileName)
{
  const char* locName = aFileName ? aFileName : "";
  const int locSeparator = FindSeparator(locName);
  return locSeparator < 0 ? KC_String(locName) : KC_String(locName, locSeparator);
}

KC_String VelmUtils::GetBaseName(const char* aFileName)
{
  const KC_String locFile = GetFileName(aFileName);
  return RemoveExtension(locFile);
}
