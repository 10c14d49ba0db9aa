/*
 * Appends each new text to an array and indexes its position by text; a null item counts as the
 * empty text.
 */
#include "kb_itemset.h"

KB_ItemSet::KB_ItemSet() : myItems(0, 256), myIndex(INDEX_BUCKETS) {}

bool KB_ItemSet::Add(const char* anItem)
{
  const char* locItem = anItem ? anItem : "";
  if (myIndex.Find(locItem))
    return true;
  if (!myItems.Add(KC_String(locItem)))
    return false;
  myIndex[locItem] = myItems.Count() - 1;
  return myIndex.Find(locItem) != nullptr;
}

bool KB_ItemSet::Contains(const char* anItem) const { return myIndex.Find(anItem ? anItem : "") != nullptr; }

void KB_ItemSet::Clear()
{
  // Emptied together, since each index entry names a position in myItems.
  myItems.RemoveAll();
  myIndex.RemoveAll();
}
