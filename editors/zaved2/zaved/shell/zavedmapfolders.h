// The map folders the project dialogs share: the name rule of new and renamed
// maps, the map and cinematics folders of a name, emptying an old map's
// folders before its name is reused, and the maps listed for opening.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>
#include <functional>

namespace ZavedMapFolders
{
  // Letters a-z and A-Z, digits, '-' and '_' only, and not empty.
  bool IsValidMapName(const char* aName);
  extern const char* const INVALID_NAME_TEXT;
  extern const char* const DELETE_FAILED_TEXT;

  // "<base>/<name>" and "<cinematics>/<name>".
  KC_String MapFolder(const char* aMapsFolder, const char* aName);
  KC_String CinematicsFolder(const char* aCinematicsFolder, const char* aName);
  // Either folder of the name exists.
  bool IsNameUsed(const char* aMapsFolder, const char* aCinematicsFolder, const char* aName);

  // Deletes the map and cinematics folders of aName. Both are checked first
  // (each that exists must be a folder whose parent can be written), so that
  // a refusal deletes nothing; a folder that does not exist counts as
  // deleted. With aRecreateFlag the map folder, its "metadata" folder and the
  // cinematics folder are made again, empty.
  bool DeleteMap(const char* aMapsFolder, const char* aCinematicsFolder, const char* aName, bool aRecreateFlag);

  // Whether a project dialog may take aName for its map: empty when it may,
  // else the text why not. A name that is in use is given up only when
  // aMayReplace (asked once) agrees; then its folders are deleted (made
  // again, empty, with aRecreateFlag), unless the name is aKeptName, the
  // open map's own.
  KC_String ClaimName(const char* aMapsFolder, const char* aCinematicsFolder, const char* aName,
                      const char* aKeptName, bool aRecreateFlag, const std::function<bool()>& aMayReplace,
                      const char* aRefusal);

  struct MapEntry
  {
    KC_String myName;
    KC_String myEdited; // "YYYY-MM-DD  HH:MM"
  };
  // Every folder of aMapsFolder that holds "<name>/<name>.velm", in listing
  // order, with the Velm file's time.
  void ListMaps(const char* aMapsFolder, KC_GrowingArray<MapEntry>& anOut);
  KC_String FormatEditTime(uint32_t aTimeStamp);
}
