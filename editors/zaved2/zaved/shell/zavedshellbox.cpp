/*
 * Puts up the shell's message and file boxes. A message is recorded on stderr and in the debug
 * output before its box opens, so the record exists while the user is still deciding.
 */
#include "zavedshellbox.h"

#include <filesystem>

#include "kc_debug.h"

#include <cstdio>

void ZavedShellNote(const char* aText, const char* aCaption)
{
  fprintf(stderr, "ZAVEd box \"%s\": %s\n", aCaption ? aCaption : "", aText ? aText : "");
  fflush(stderr);
  KC_DEBUG("box \"%s\": %s", aCaption ? aCaption : "", aText ? aText : "");
}

int ZavedShellBox(const char* aText, const char* aCaption, int aStyle)
{
  ZavedShellNote(aText, aCaption);
  return UI_MessageBox(nullptr, aText, aCaption, aStyle);
}

std::string ZavedFileBox(UI_Window aParent, bool anOpenFlag, const char* aCaption, const char* aFolder,
                         const char* aName, const char* aFilter)
{
  std::error_code locError;
  const std::filesystem::path locWorking = std::filesystem::current_path(locError);
  const std::string locPath = UI_FileBox(aParent, anOpenFlag, aCaption, aFolder, aName, aFilter);
  // Restored only if the folder could be read beforehand; a failure to restore is ignored and the
  // chosen path is still returned.
  if (!locError)
    std::filesystem::current_path(locWorking, locError);
  return locPath;
}
