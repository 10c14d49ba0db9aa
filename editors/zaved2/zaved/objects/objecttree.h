// The item tree that the object editor's two pages keep for their tree
// controls: texts, the Velm data or placed-object record an item carries,
// the selection, case-blind sorting of a parent's children and the
// substring search over leaves. The window mirrors it; the pages' logic
// works on it alone, so it runs without a window.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class VelmType;

// What a placed-objects item points at: the object and its kind
// (ZavedObjectType numbering).
struct ObjectTreeRecord
{
  void* myObject = nullptr;
  int myKind = 0;
};

class ObjectTree
{
public:
  using Item = int;
  static constexpr Item NONE = -1;

  ObjectTree() = default;
  ~ObjectTree();
  ObjectTree(const ObjectTree&) = delete;
  ObjectTree& operator=(const ObjectTree&) = delete;

  // Appends an item under aParent (NONE: a root). The tree owns aRecord.
  Item Insert(Item aParent, const char* aText, VelmType* aData = nullptr, ObjectTreeRecord* aRecord = nullptr);
  // The item and everything below it; the selection goes when it was among them.
  void Delete(Item anItem);
  void Clear();
  // The children of aParent (NONE: the roots) by text without regard to
  // case; items of equal text keep their order.
  void SortChildren(Item aParent);

  bool IsValid(Item anItem) const;
  const KC_String& GetText(Item anItem) const;
  void SetText(Item anItem, const char* aText);
  VelmType* GetData(Item anItem) const;
  ObjectTreeRecord* GetRecord(Item anItem) const;
  Item GetParent(Item anItem) const;
  // The children of anItem (NONE: the roots), in their order.
  const KC_GrowingArray<Item>& GetChildren(Item anItem) const;
  bool HasChildren(Item anItem) const { return GetChildren(anItem).Count() > 0; }
  void Expand(Item anItem);
  bool IsExpanded(Item anItem) const;
  void Select(Item anItem) { mySelected = IsValid(anItem) ? anItem : NONE; }
  Item GetSelected() const { return mySelected; }
  int GetCount() const;

  // Depth first from the first root: items with children are descended
  // into and never match; a leaf matches when its lower-cased text holds
  // aLowerText. The first match met while aSkipCount is 0 is answered,
  // each earlier one lowers aSkipCount; NONE when none is left.
  Item FindLeaf(const char* aLowerText, int& aSkipCount) const;
  // Depth first from the first root: the first item that matches.
  template <typename Match> Item FindFirst(Match aMatch) const
  {
    for (Item r : myRoots)
    {
      const Item locFound = FindFirstBelow(r, aMatch);
      if (locFound != NONE)
        return locFound;
    }
    return NONE;
  }
  // The search box's text as the search takes it: lower-cased, no line feeds.
  static KC_String SearchText(const char* aText);

private:
  struct Node
  {
    KC_String myText;
    VelmType* myData = nullptr;
    ObjectTreeRecord* myRecord = nullptr;
    Item myParent = NONE;
    KC_GrowingArray<Item> myChildren{8, 8};
    bool myExpanded = false;
    bool myAlive = false;
  };
  template <typename Match> Item FindFirstBelow(Item anItem, Match& aMatch) const
  {
    if (aMatch(anItem))
      return anItem;
    for (Item c : myNodes[anItem]->myChildren)
    {
      const Item locFound = FindFirstBelow(c, aMatch);
      if (locFound != NONE)
        return locFound;
    }
    return NONE;
  }
  Item FindLeafBelow(Item anItem, const char* aLowerText, int& aSkipCount) const;
  void Free(Item anItem);
  KC_GrowingArray<Item>& ChildList(Item aParent);

  KC_GrowingArray<Node*> myNodes{64, 64};
  KC_GrowingArray<Item> myRoots{4, 4};
  Item mySelected = NONE;
};
