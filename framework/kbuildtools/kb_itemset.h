// The set of path texts the asset and source trackers collect: each item once,
// kept in the order it was first added, found through a hash index. Items are
// kept whole whatever their length, so two long paths never merge into one.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_string.h"

class KB_ItemSet
{
public:
  enum
  {
    INDEX_BUCKETS = 100003,
  };

  KB_ItemSet();
  KB_ItemSet(const KB_ItemSet&) = delete;
  KB_ItemSet& operator=(const KB_ItemSet&) = delete;

  // True when the item is in the set afterwards (already there or added).
  bool Add(const char* anItem);
  bool Contains(const char* anItem) const;
  void Clear();

  int Count() const { return myItems.Count(); }
  const KC_String& operator[](int anIndex) const { return myItems[anIndex]; }
  const KC_String* begin() const { return myItems.begin(); }
  const KC_String* end() const { return myItems.end(); }

private:
  KC_GrowingArray<KC_String> myItems;
  KC_HashMap<KC_String, int> myIndex;
};
