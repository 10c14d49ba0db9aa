#include "kg_node.h"

#include "kc_assert.h"

KG_Node::KG_Node(KG_Node* aParent) : myChildren(0, 4), myParent(aParent)
{
}

KG_Node::~KG_Node()
{
  DeleteChildren();
}

void KG_Node::DeleteChildren()
{
  // A child's destructor may still look at its siblings through the parent,
  // so each one leaves the list before it goes.
  while (myChildren.Count() > 0)
  {
    KG_Node* locChild = myChildren.GetLast();
    myChildren.RemoveAtIndex(myChildren.Count() - 1);
    delete locChild;
  }
}

KG_Node* KG_Node::GetChild(int anIndex) const
{
  KC_ASSERT(anIndex >= 0 && anIndex < myChildren.Count());
  if (anIndex < 0 || anIndex >= myChildren.Count())
    return nullptr;
  return myChildren[anIndex];
}
