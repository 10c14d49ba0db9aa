// The weighted decision trees through which the commander AI spends action
// points on units and honors on tactical aid. A tree holds its roots; a walk
// from the root chooses one leaf and lets its manager act once. The inner
// node is in sy_cai_decisiontree_node_branching.h, the nodes are made by
// sy_cai_nodefactory.h, the managers are sy_cai_manager.h's.
#pragma once

#include "cai_assert.h"

class SY_CAI_BaseTypeContainer;
class SY_CAI_Manager;
class SY_CAI_NodeFactory;
class Zek;

#define SY_CAI_MAX_NR_OF_CHILD_NODES 40

class SY_CAI_DecisionTree_Node
{
public:
  SY_CAI_DecisionTree_Node();
  virtual ~SY_CAI_DecisionTree_Node();
  SY_CAI_DecisionTree_Node(const SY_CAI_DecisionTree_Node&) = delete;
  SY_CAI_DecisionTree_Node& operator=(const SY_CAI_DecisionTree_Node&) = delete;

  virtual void Act(int aBudget, void* aRequest, int aContext) = 0;
  virtual float GetSpent() = 0;
  virtual float GetLowestCost() = 0;
  virtual bool CanAct(int aBudget) = 0;
  virtual float GetFitness(void* aRequest, float aLowestCost) = 0;
  // Scales the direct children's weights to sum to 1 (equal shares when they
  // sum to 0 or less).
  virtual void NormalizeWeights();
  // Takes the node into the first empty slot; false (logged, the node not
  // taken) when only the list's terminating slot is left.
  virtual bool AddChild(SY_CAI_DecisionTree_Node* aNode);

  float GetWeight() const { return myWeight; }
  void SetWeight(float aWeight) { myWeight = aWeight; }
  const char* GetNodeName() const { return myNodeName; }
  void SetNodeName(const char* aName);
  int GetNrOfChilds() const;
  SY_CAI_DecisionTree_Node* GetChild(int anIndex) const;

protected:
  float myWeight;
  char myNodeName[256];
  SY_CAI_DecisionTree_Node* myChilds[SY_CAI_MAX_NR_OF_CHILD_NODES];
};

// A leaf: drives one manager, which the data record owns.
class SY_CAI_DecisionTree_Node_Managing : public SY_CAI_DecisionTree_Node
{
public:
  explicit SY_CAI_DecisionTree_Node_Managing(SY_CAI_Manager* aManager);

  void Act(int aBudget, void* aRequest, int aContext) override;
  float GetSpent() override;
  float GetLowestCost() override;
  bool CanAct(int aBudget) override;
  float GetFitness(void* aRequest, float aLowestCost) override;
  void NormalizeWeights() override {}
  // A leaf takes no children: false, logged.
  bool AddChild(SY_CAI_DecisionTree_Node* aNode) override;

  SY_CAI_Manager* GetManager() const { return myManager; }

private:
  SY_CAI_Manager* myManager;
};

class SY_CAI_DecisionTree
{
public:
  // One root per member of aRoots, made by the factory; null (logged, the
  // half-built tree deleted) when there is no root or a node is refused.
  static SY_CAI_DecisionTree* Create(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aRoots,
                                     SY_CAI_NodeFactory* aFactory);
  ~SY_CAI_DecisionTree();
  SY_CAI_DecisionTree(const SY_CAI_DecisionTree&) = delete;
  SY_CAI_DecisionTree& operator=(const SY_CAI_DecisionTree&) = delete;

  // Walks the used root once; nothing while myCurrentlyUsedTree is negative.
  void Act(int aBudget, void* aRequest, int aContext);

  int GetCurrentlyUsedTree() const { return myCurrentlyUsedTree; }
  void SetCurrentlyUsedTree(int anIndex) { myCurrentlyUsedTree = anIndex; }
  int GetNrOfTrees() const { return myTrees.Count(); }
  SY_CAI_DecisionTree_Node* GetTree(int anIndex) const { return myTrees[anIndex]; }

private:
  SY_CAI_DecisionTree();

  int myCurrentlyUsedTree;
  CAI_GrowingArray<SY_CAI_DecisionTree_Node*> myTrees;
};
