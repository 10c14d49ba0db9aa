/*
 * Stores the tree as a flat array of nodes in which an item is its node's index. Insert appends,
 * and Delete only marks nodes dead and takes the item out of its parent's list, so other items'
 * numbers stay put. Clear frees the nodes and starts numbering at 0 again, so items kept from
 * before it must be dropped. Readers go through IsValid and answer an empty value for a dead or
 * unknown item.
 */
#include "objecttree.h"

#include "kc_stringutils.h"

ObjectTree::~ObjectTree() { Clear(); }

ObjectTree::Item ObjectTree::Insert(Item aParent, const char* aText, VelmType* aData, ObjectTreeRecord* aRecord)
{
  if (aParent != NONE && !IsValid(aParent))
  {
    // The tree took the record over with the call, so a refused insert must free it.
    delete aRecord;
    return NONE;
  }
  Node* locNode = new Node;
  locNode->myText = aText ? aText : "";
  locNode->myData = aData;
  locNode->myRecord = aRecord;
  locNode->myParent = aParent;
  locNode->myAlive = true;
  // Taken before the node is added, so it is the new node's index. With A as 0 and its child B as
  // 1, deleting A kills both, and the next insert still gets 2.
  const Item locItem = myNodes.Count();
  myNodes.Add(locNode);
  ChildList(aParent).Add(locItem);
  return locItem;
}

// Frees the records of a whole branch and marks it dead. The parent's list isn't touched here;
// Delete does that for the top item.
void ObjectTree::Free(Item anItem)
{
  Node* locNode = myNodes[anItem];
  for (Item c : locNode->myChildren)
    Free(c);
  if (mySelected == anItem)
    mySelected = NONE;
  delete locNode->myRecord;
  locNode->myRecord = nullptr;
  locNode->myChildren.RemoveAll();
  locNode->myAlive = false;
}

void ObjectTree::Delete(Item anItem)
{
  if (!IsValid(anItem))
    return;
  ChildList(myNodes[anItem]->myParent).RemoveItem(anItem);
  Free(anItem);
}

void ObjectTree::Clear()
{
  // Covers dead nodes too: their record is already null, but the node itself is still allocated.
  for (Node* n : myNodes)
  {
    delete n->myRecord;
    delete n;
  }
  myNodes.RemoveAll();
  myRoots.RemoveAll();
  mySelected = NONE;
}

void ObjectTree::SortChildren(Item aParent)
{
  KC_GrowingArray<Item>& locList = ChildList(aParent);
  // Insertion sort: stable, and the lists are short.
  for (int i = 1; i < locList.Count(); ++i)
  {
    const Item locItem = locList[i];
    int j = i;
    // The strict > stops at equal texts, which keeps their order: "b", "A", "a" becomes "A", "a",
    // "b".
    while (j > 0 && KC_StrCmpNoCase(myNodes[locList[j - 1]]->myText, myNodes[locItem]->myText) > 0)
    {
      locList[j] = locList[j - 1];
      --j;
    }
    locList[j] = locItem;
  }
}

bool ObjectTree::IsValid(Item anItem) const
{
  return anItem >= 0 && anItem < myNodes.Count() && myNodes[anItem]->myAlive;
}

const KC_String& ObjectTree::GetText(Item anItem) const
{
  static const KC_String locNone;
  return IsValid(anItem) ? myNodes[anItem]->myText : locNone;
}

void ObjectTree::SetText(Item anItem, const char* aText)
{
  if (IsValid(anItem))
    myNodes[anItem]->myText = aText ? aText : "";
}

VelmType* ObjectTree::GetData(Item anItem) const { return IsValid(anItem) ? myNodes[anItem]->myData : nullptr; }

ObjectTreeRecord* ObjectTree::GetRecord(Item anItem) const
{
  return IsValid(anItem) ? myNodes[anItem]->myRecord : nullptr;
}

ObjectTree::Item ObjectTree::GetParent(Item anItem) const { return IsValid(anItem) ? myNodes[anItem]->myParent : NONE; }

const KC_GrowingArray<ObjectTree::Item>& ObjectTree::GetChildren(Item anItem) const
{
  static const KC_GrowingArray<Item> locNone(1, 1);
  if (anItem == NONE)
    return myRoots;
  return IsValid(anItem) ? myNodes[anItem]->myChildren : locNone;
}

KC_GrowingArray<ObjectTree::Item>& ObjectTree::ChildList(Item aParent)
{
  return aParent == NONE ? myRoots : myNodes[aParent]->myChildren;
}

void ObjectTree::Expand(Item anItem)
{
  if (IsValid(anItem))
    myNodes[anItem]->myExpanded = true;
}

bool ObjectTree::IsExpanded(Item anItem) const { return IsValid(anItem) && myNodes[anItem]->myExpanded; }

int ObjectTree::GetCount() const
{
  int locCount = 0;
  for (const Node* n : myNodes)
    locCount += n->myAlive ? 1 : 0;
  return locCount;
}

// The skip count is shared by the whole walk through the reference. With leaves "Oak 1" and "Oak
// 2", the text "oak" and a count of 1, the first lowers it to 0 and the second is returned. A
// count of 5 would end at 3 with NONE.
ObjectTree::Item ObjectTree::FindLeafBelow(Item anItem, const char* aLowerText, int& aSkipCount) const
{
  const Node* locNode = myNodes[anItem];
  if (locNode->myChildren.Count() > 0)
  {
    for (Item c : locNode->myChildren)
    {
      const Item locFound = FindLeafBelow(c, aLowerText, aSkipCount);
      if (locFound != NONE)
        return locFound;
    }
    // A parent's own text isn't compared, even when nothing below it matched.
    return NONE;
  }
  KC_String locText = locNode->myText;
  locText.MakeLower();
  if (locText.Find(aLowerText) < 0)
    return NONE;
  if (aSkipCount == 0)
    return anItem;
  --aSkipCount;
  return NONE;
}

ObjectTree::Item ObjectTree::FindLeaf(const char* aLowerText, int& aSkipCount) const
{
  for (Item r : myRoots)
  {
    const Item locFound = FindLeafBelow(r, aLowerText, aSkipCount);
    if (locFound != NONE)
      return locFound;
  }
  return NONE;
}

KC_String ObjectTree::SearchText(const char* aText)
{
  KC_String locOut;
  for (const char* c = aText ? aText : ""; *c; ++c)
    if (*c != '\n')
      locOut += *c;
  locOut.MakeLower();
  return locOut;
}
