// Collects the texts of a document's LOCTEXT values while its Zek file is
// written (each replaced there by its index) and saves them as the ".loc"
// file beside it: a UTF-8 byte-order mark, then "key<TAB>text" lines in
// index order, the texts converted from the ANSI code page to UTF-8.
#pragma once

#include "kc_list.h"
#include "kc_string.h"

class VelmOutput;
class VelmType;

class ZekLocEncoder
{
public:
  enum
  {
    MAX_KEY_LENGTH = 255,
  };

  struct KeyValue
  {
    KC_String myKey;
    KC_String myValue;
  };

  ZekLocEncoder();
  ~ZekLocEncoder();
  ZekLocEncoder(const ZekLocEncoder&) = delete;
  ZekLocEncoder& operator=(const ZekLocEncoder&) = delete;

  // Appends the instance's text under the key aPrefix + "." + its name (the
  // name alone without a prefix); returns its index.
  int Add(const char* aPrefix, const VelmType* anInstance);
  // Writes the ".loc" file of a ".zek" name; false (with a logged error)
  // when a key or text cannot be stored or the file cannot be written.
  bool Save(const char* aZekFileName);
  // The content of the ".loc" file, for writing it later; false (with a
  // logged error) when a key or text cannot be stored.
  bool Encode(VelmOutput& anOut) const;
  // The ".loc" name of a ".zek" name: up to its last '.' (not the first
  // character), then ".loc".
  static bool MakeLocFileName(const char* aZekFileName, KC_String& anOut);
  // Keys hold at most 255 characters, all ASCII.
  bool ValidateKeyValues() const;

  int GetNumEntries() const { return myEntries.Count(); }

private:
  KC_List<KeyValue*> myEntries;
};
