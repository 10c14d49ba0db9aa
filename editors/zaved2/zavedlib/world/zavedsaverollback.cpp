/*
 * Walks a tree of map data to note the value of each leaf, and walks it again to assign back those
 * that differ. Both passes build the dotted path the same way, so address and path together
 * identify a leaf.
 */
#include "zavedsaverollback.h"

#include "velmtype.h"

void ZavedSaveRollback::Record(VelmType* aRoot)
{
  int locRestored = 0;
  if (aRoot)
    Walk(aRoot, KC_String(aRoot->GetName()), true, locRestored);
}

int ZavedSaveRollback::Restore(VelmType* aRoot)
{
  int locRestored = 0;
  if (aRoot)
    Walk(aRoot, KC_String(aRoot->GetName()), false, locRestored);
  return locRestored;
}

void ZavedSaveRollback::Walk(VelmType* anInstance, const KC_String& aPath, bool aRecordFlag, int& aRestored)
{
  const int locCount = anInstance->GetNumMembers();
  if (locCount > 0)
  {
    for (int i = 0; i < locCount; ++i)
      if (VelmType* locMember = anInstance->GetMember(i))
        Walk(locMember, aPath + "." + locMember->GetName(), aRecordFlag, aRestored);
    return;
  }
  // Plain values and references (a reference's value is its target's path).
  if (aRecordFlag)
  {
    Value locValue;
    locValue.myInstance = anInstance;
    locValue.myPath = aPath;
    locValue.myValue = anInstance->GetValue();
    // The index stores a position, which stays valid when the array grows and moves; it is taken
    // before Add, when the count equals the new entry's place.
    myIndex[anInstance] = myValues.Count();
    myValues.Add(locValue);
    return;
  }
  int locIndex = -1;
  if (!myIndex.Find(anInstance, locIndex))
    return;
  const Value& locValue = myValues[locIndex];
  if (locValue.myPath != aPath || locValue.myValue == anInstance->GetValue())
    return;
  anInstance->Assign(locValue.myValue);
  ++aRestored;
}
