// An unbalanced binary search tree of items under keys (integers, floats,
// pointers or strings), with an in-order iterator. Duplicate keys go in only
// when the tree's flag allows them, and then sit after the earlier equal keys.
// The cost of every operation follows the insertion order of the keys.
#pragma once

#include "kc_assert.h"
#include "kc_containerassert.h"
#include "kc_list.h"
#include "kc_stack.h"

#include <new>
#include <type_traits>
#include <vector>

template <class T, class K>
struct KC_KeyTreeNode
{
  T myItem;
  K myKey;
  KC_KeyTreeNode* myLeftChild;
  KC_KeyTreeNode* myRightChild;
};

template <class T, class K, class Policy>
class KC_KeyTreeInorderIterator;

template <class T, class K, class Policy = KC_AssertPolicy>
class KC_KeyTree
{
public:
  typedef KC_KeyTreeNode<T, K> Node;

  explicit KC_KeyTree(bool anAllowDuplicatesFlag = false)
    : myRoot(nullptr), myCount(0), myAllowDuplicatesFlag(anAllowDuplicatesFlag)
  {
  }

  KC_KeyTree(const KC_KeyTree&) = delete;
  KC_KeyTree& operator=(const KC_KeyTree&) = delete;

  ~KC_KeyTree() { RemoveAll(); }

  void SetAllowDuplicates(bool anOnFlag) { myAllowDuplicatesFlag = anOnFlag; }
  bool GetAllowDuplicates() const { return myAllowDuplicatesFlag; }
  int Count() const { return myCount; }
  const Node* GetRoot() const { return myRoot; }

  // False for a refused duplicate or when no node could be allocated.
  bool Insert(const T& anItem, const K& aKey)
  {
    if (!myRoot)
    {
      KC_ASSERT_POLICY(Policy, myCount == 0);
      myRoot = NewNode(anItem, aKey);
      KC_ASSERT_POLICY(Policy, myRoot);
      if (!myRoot)
        return false;
      myCount = 1;
      return true;
    }

    Node* parent = myRoot;
    for (;;)
    {
      Node* current = parent;
      bool locGoLeft;
      if (aKey < current->myKey)
        locGoLeft = true;
      else if (current->myKey < aKey)
        locGoLeft = false;
      else
      {
        KC_ASSERT_POLICY(Policy, aKey == current->myKey);
        if (!myAllowDuplicatesFlag)
          return false;
        locGoLeft = false;
      }
      Node** whichChild = locGoLeft ? &current->myLeftChild : &current->myRightChild;
      KC_ASSERT_POLICY(Policy, whichChild);
      if (*whichChild)
      {
        parent = *whichChild;
        continue;
      }
      *whichChild = NewNode(anItem, aKey);
      if (locGoLeft)
        KC_ASSERT_POLICY(Policy, parent->myLeftChild);
      else
        KC_ASSERT_POLICY(Policy, parent->myRightChild);
      if (!*whichChild)
        return false;
      ++myCount;
      return true;
    }
  }

  // The item (and node) of the first node found with an equal key.
  bool Find(const K& aKey, T* anItemOut = nullptr, Node** aNodeOut = nullptr) const
  {
    Node* locNode = myRoot;
    while (locNode)
    {
      if (aKey < locNode->myKey)
        locNode = locNode->myLeftChild;
      else if (locNode->myKey < aKey)
        locNode = locNode->myRightChild;
      else
      {
        if (anItemOut)
          *anItemOut = locNode->myItem;
        if (aNodeOut)
          *aNodeOut = locNode;
        return true;
      }
    }
    return false;
  }

  // Removes the first node found with an equal key (the one nearest the
  // root) and gives its item.
  bool Remove(const K& aKey, T* anItemOut = nullptr)
  {
    Node** locLink = &myRoot;
    while (*locLink)
    {
      Node* locNode = *locLink;
      if (aKey < locNode->myKey)
        locLink = &locNode->myLeftChild;
      else if (locNode->myKey < aKey)
        locLink = &locNode->myRightChild;
      else
      {
        if (anItemOut)
          *anItemOut = locNode->myItem;
        *locLink = Replacement(locNode);
        delete locNode;
        --myCount;
        KC_ASSERT_POLICY(Policy, myCount >= 0);
        return true;
      }
    }
    return false;
  }

  // Frees every node, left subtree, right subtree, then the node; items are
  // left alone.
  void RemoveAll() { FreeNodes(false); }

  // Pointer items: as RemoveAll, also deleting each item.
  void DeleteAll()
  {
    static_assert(std::is_pointer_v<T>, "DeleteAll needs pointer items");
    FreeNodes(true);
  }

private:
  friend class KC_KeyTreeInorderIterator<T, K, Policy>;

  Node* myRoot;
  int myCount;
  bool myAllowDuplicatesFlag;

  static Node* NewNode(const T& anItem, const K& aKey)
  {
    return new (std::nothrow) Node{anItem, aKey, nullptr, nullptr};
  }

  // The subtree that takes aNode's place: a missing side gives the other
  // child; otherwise the in-order successor takes over both children.
  static Node* Replacement(Node* aNode)
  {
    if (!aNode->myLeftChild)
      return aNode->myRightChild;
    if (!aNode->myRightChild)
      return aNode->myLeftChild;
    Node* locParent = aNode;
    Node* locSuccessor = aNode->myRightChild;
    while (locSuccessor->myLeftChild)
    {
      locParent = locSuccessor;
      locSuccessor = locSuccessor->myLeftChild;
    }
    if (locParent == aNode)
    {
      locSuccessor->myLeftChild = aNode->myLeftChild;
      return locSuccessor;
    }
    locParent->myLeftChild = locSuccessor->myRightChild;
    locSuccessor->myLeftChild = aNode->myLeftChild;
    locSuccessor->myRightChild = aNode->myRightChild;
    return locSuccessor;
  }

  // Post-order without recursion: a tree built from sorted keys is a chain
  // as deep as it is long.
  void FreeNodes(bool aDeleteItemsFlag)
  {
    std::vector<Node*> locPending;
    std::vector<Node*> locOrder;
    if (myRoot)
      locPending.push_back(myRoot);
    while (!locPending.empty())
    {
      Node* locNode = locPending.back();
      locPending.pop_back();
      locOrder.push_back(locNode);
      if (locNode->myLeftChild)
        locPending.push_back(locNode->myLeftChild);
      if (locNode->myRightChild)
        locPending.push_back(locNode->myRightChild);
    }
    for (auto locIt = locOrder.rbegin(); locIt != locOrder.rend(); ++locIt)
    {
      if constexpr (std::is_pointer_v<T>)
      {
        if (aDeleteItemsFlag)
          delete (*locIt)->myItem;
      }
      delete *locIt;
    }
    myRoot = nullptr;
    myCount = 0;
  }
};

// Walks a key tree in ascending key order (equal keys in insertion order).
// The tree must not change while an iterator walks it.
template <class T, class K, class Policy = KC_AssertPolicy>
class KC_KeyTreeInorderIterator : public KC_Iterator<T>
{
  typedef KC_KeyTreeNode<T, K> Node;

public:
  explicit KC_KeyTreeInorderIterator(KC_KeyTree<T, K, Policy>& aTree) : myRoot(aTree.myRoot) {}

  bool First() override
  {
    myNodes.RemoveAll();
    PushLeftSpine(myRoot);
    return !myNodes.IsEmpty();
  }

  bool IsDone() override { return myNodes.IsEmpty(); }

  T CurrentItem() override
  {
    Node* locNode = myNodes.Top();
    return locNode ? locNode->myItem : KC_ContainerDetail::OutOfRangeItem<T>();
  }

  // The key of the current node.
  K CurrentKey()
  {
    Node* locNode = myNodes.Top();
    return locNode ? locNode->myKey : KC_ContainerDetail::OutOfRangeItem<K>();
  }

  bool Next() override
  {
    if (!myNodes.IsEmpty())
    {
      Node* locNode = myNodes.Pop();
      PushLeftSpine(locNode->myRightChild);
    }
    return !myNodes.IsEmpty();
  }

  void SetCurrentItem(T anItem) override {}

private:
  Node*& myRoot;
  KC_StackList<Node*, Policy> myNodes;

  void PushLeftSpine(Node* aNode)
  {
    for (; aNode; aNode = aNode->myLeftChild)
      myNodes.Push(aNode);
  }
};
