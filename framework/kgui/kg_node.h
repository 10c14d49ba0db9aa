// The root of the GUI object tree: a node with an ordered list of children
// and a parent. Pages (KG_Gui) and widgets (KG_Widget) derive from it; a node
// owns its children and deletes them with itself.
#pragma once

#include "kc_growingarray.h"

class KG_Node
{
public:
  explicit KG_Node(KG_Node* aParent = nullptr);
  virtual ~KG_Node();
  KG_Node(const KG_Node&) = delete;
  KG_Node& operator=(const KG_Node&) = delete;

  virtual bool IsGui() const { return false; }
  virtual bool IsWidget() const { return false; }

  // Asserts on an index outside the children; null then.
  KG_Node* GetChild(int anIndex) const;
  int GetNumChildren() const { return myChildren.Count(); }
  KG_Node* GetParent() const { return myParent; }
  void SetParent(KG_Node* aParent) { myParent = aParent; }

protected:
  // Deletes every child (each through its own destructor) and empties the
  // list; a derived node calls it while it is still whole.
  void DeleteChildren();

  KC_GrowingArray<KG_Node*> myChildren;
  KG_Node* myParent;
};
