// The reader of a Zek document's ".loc" file: the texts of its LOCTEXT
// values, one per line in index order, as UTF-8 after a byte-order mark
// ("key<TAB>text" lines). All texts sit in one block of wide characters.
#pragma once

#include "kc_stringutils.h"

#include <cstdint>

class ZekLocDecoder
{
public:
  enum
  {
    // Names (of the ".zek" file and of the ".loc" file made from it) are
    // shorter than this.
    MAX_NAME_LENGTH = 255,
  };

  ZekLocDecoder();
  ~ZekLocDecoder();
  ZekLocDecoder(const ZekLocDecoder&) = delete;
  ZekLocDecoder& operator=(const ZekLocDecoder&) = delete;

  // Reads the ".loc" file of a ".zek" name (its last extension replaced).
  // A missing file or byte-order mark gives false without a message; a
  // malformed file gives false with a logged error.
  bool Load(const char* aZekFileName);
  // The same over a file's content; aName is used in messages.
  bool LoadFromBuffer(const uint8_t* someData, uint32_t aSize, const char* aName);

  // Null when the index is not below the number of texts.
  const KC_LocChar* GetString(uint32_t anIndex) const;
  uint32_t GetNumStrings() const { return myNumStrings; }

  // The ".loc" name of a ".zek" name: the text from its last '.' replaced.
  static bool MakeLocFileName(const char* aZekFileName, char* anOut, int anOutSize);

private:
  void Free();
  // Walks the entries of the text part; with a null table only counts.
  bool Decode(const char* aText, uint32_t aSize, const char* aName, uint32_t& aNumStrings, uint32_t& aNumUnits,
              KC_LocChar** aTable, KC_LocChar* aTexts);

  uint32_t myNumStrings;
  KC_LocChar** myStrings;
};
