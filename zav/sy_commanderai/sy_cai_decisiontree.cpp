/*
 * Builds and runs trees of weighted nodes whose managing leaves hand the decisions to managers.
 * Create has the node factory turn each member of the definition into a root, and Act passes a
 * budget, request and context to the one root currently in use. Nodes own their children and the
 * tree owns its roots, so deleting the tree frees all nodes, while the managers belong to someone
 * else and must outlive any call into the leaves. Children sit in a fixed array without gaps, and
 * the first empty slot ends the list.
 */
#include "sy_cai_decisiontree.h"

#include "kc_debug.h"
#include "sy_cai_manager.h"
#include "sy_cai_nodefactory.h"
#include "zek.h"

#include <cstring>

// ---- Node --------------------------------------------------------------------------------

SY_CAI_DecisionTree_Node::SY_CAI_DecisionTree_Node() : myWeight(0)
{
  SetNodeName("NoName");
  for (SY_CAI_DecisionTree_Node*& c : myChilds)
    c = nullptr;
}

SY_CAI_DecisionTree_Node::~SY_CAI_DecisionTree_Node()
{
  for (SY_CAI_DecisionTree_Node*& c : myChilds)
  {
    delete c;
    c = nullptr;
  }
}

void SY_CAI_DecisionTree_Node::SetNodeName(const char* aName)
{
  // strncpy writes no terminator when the name fills the buffer, so longer names are cut and the
  // last byte is set by hand.
  std::strncpy(myNodeName, aName ? aName : "", sizeof(myNodeName) - 1);
  myNodeName[sizeof(myNodeName) - 1] = 0;
}

int SY_CAI_DecisionTree_Node::GetNrOfChilds() const
{
  int locCount = 0;
  while (locCount < SY_CAI_MAX_NR_OF_CHILD_NODES && myChilds[locCount])
    ++locCount;
  return locCount;
}

// Returns null for an unused slot as well as for an index out of range.
SY_CAI_DecisionTree_Node* SY_CAI_DecisionTree_Node::GetChild(int anIndex) const
{
  CAI_ASSERT_TEXT(anIndex >= 0 && anIndex < SY_CAI_MAX_NR_OF_CHILD_NODES, "index<SY_CAI_MAX_NR_OF_CHILD_NODES");
  if (anIndex < 0 || anIndex >= SY_CAI_MAX_NR_OF_CHILD_NODES)
    return nullptr;
  return myChilds[anIndex];
}

// Scales the children's weights to a sum of 1 and keeps their proportions: 1 and 3 become 0.25 and
// 0.75.
void SY_CAI_DecisionTree_Node::NormalizeWeights()
{
  const int locCount = GetNrOfChilds();
  if (locCount == 0)
    return;
  float locSum = 0;
  for (int i = 0; i < locCount; ++i)
    locSum += myChilds[i]->GetWeight();
  // Written as a negation so that a NaN sum also takes this branch instead of spreading through
  // the scale.
  if (!(locSum > 0))
  {
    // Weights that sum to nothing give every child the same share.
    KC_DEBUG("The weights of the children of %s sum to %f: equal shares", myNodeName, locSum);
    for (int i = 0; i < locCount; ++i)
      myChilds[i]->SetWeight(1.0f / locCount);
    return;
  }
  const float locScale = 1.0f / locSum;
  for (int i = 0; i < locCount; ++i)
    myChilds[i]->SetWeight(myChilds[i]->GetWeight() * locScale);
}

// On true the node belongs to this parent, whose destructor deletes it. On false it stays with the
// caller, who must still free it.
bool SY_CAI_DecisionTree_Node::AddChild(SY_CAI_DecisionTree_Node* aNode)
{
  if (!aNode)
    return false;
  // The last slot always stays empty: it ends the list.
  const int locCount = GetNrOfChilds();
  if (locCount >= SY_CAI_MAX_NR_OF_CHILD_NODES - 1)
  {
    KC_ERROR("Node %s already has %d children: %s is not added", myNodeName, locCount, aNode->GetNodeName());
    return false;
  }
  myChilds[locCount] = aNode;
  return true;
}

// ---- Managing node -------------------------------------------------------------------------

SY_CAI_DecisionTree_Node_Managing::SY_CAI_DecisionTree_Node_Managing(SY_CAI_Manager* aManager)
  : myManager(aManager)
{
}

// Like the other forwarding methods here, it uses myManager unchecked, so the node must be given a
// manager that is not null. The request is not passed on; only GetFitness hands it to the manager.
void SY_CAI_DecisionTree_Node_Managing::Act(int aBudget, void* aRequest, int aContext)
{
  (void)aRequest;
  myManager->Act(aBudget, aContext);
}

float SY_CAI_DecisionTree_Node_Managing::GetSpent()
{
  return myManager->GetSpent();
}

float SY_CAI_DecisionTree_Node_Managing::GetLowestCost()
{
  return myManager->GetLowestCost();
}

bool SY_CAI_DecisionTree_Node_Managing::CanAct(int aBudget)
{
  return myManager->CanAct(aBudget);
}

float SY_CAI_DecisionTree_Node_Managing::GetFitness(void* aRequest, float aLowestCost)
{
  return myManager->GetFitness(aRequest, aLowestCost);
}

// Always refuses, so ownership of the node stays with the caller.
bool SY_CAI_DecisionTree_Node_Managing::AddChild(SY_CAI_DecisionTree_Node* aNode)
{
  KC_ERROR("Managing node %s takes no children (%s)", myNodeName, aNode ? aNode->GetNodeName() : "none");
  return false;
}

// ---- Tree ----------------------------------------------------------------------------------

SY_CAI_DecisionTree::SY_CAI_DecisionTree() : myCurrentlyUsedTree(0), myTrees(5, 5) {}

SY_CAI_DecisionTree::~SY_CAI_DecisionTree()
{
  for (SY_CAI_DecisionTree_Node* t : myTrees)
    delete t;
  myTrees.RemoveAll();
}

// Returns a tree with at least one root, which the caller owns, or null. One failed root discards
// the whole tree, including the roots already built.
SY_CAI_DecisionTree* SY_CAI_DecisionTree::Create(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aRoots,
                                                 SY_CAI_NodeFactory* aFactory)
{
  const int locNrOfTrees = aRoots ? aRoots->GetNumMembers() : 0;
  if (locNrOfTrees < 1 || !aFactory)
  {
    KC_ERROR("A decision tree needs at least one root (nrOfTrees>=1), it has %d", locNrOfTrees);
    return nullptr;
  }
  SY_CAI_DecisionTree* locTree = new SY_CAI_DecisionTree();
  for (int i = 0; i < locNrOfTrees; ++i)
  {
    bool locFailed = false;
    SY_CAI_DecisionTree_Node* locNode = aFactory->CreateNode(aTypeContainer, aRoots->GetMember((unsigned)i), locFailed);
    if (locFailed)
    {
      KC_ERROR("Root %d of the decision tree could not be built", i);
      delete locNode;
      delete locTree;
      return nullptr;
    }
    // A null node without the failure flag is skipped, so the tree can have fewer roots than the
    // definition has members, and their indices can differ.
    if (locNode)
      locTree->myTrees.Add(locNode);
  }
  if (locTree->myTrees.Count() < 1)
  {
    KC_ERROR("No member of the decision tree's %d made a root node (nrOfTrees>=1)", locNrOfTrees);
    delete locTree;
    return nullptr;
  }
  return locTree;
}

void SY_CAI_DecisionTree::Act(int aBudget, void* aRequest, int aContext)
{
  // A negative index means that no tree is in use, and the call does nothing.
  if (myCurrentlyUsedTree < 0)
    return;
  CAI_ASSERT_TEXT(myCurrentlyUsedTree < myTrees.Count(), "myCurrentlyUsedTree < myTrees.Count()");
  if (myCurrentlyUsedTree >= myTrees.Count())
    return;
  myTrees[myCurrentlyUsedTree]->Act(aBudget, aRequest, aContext);
}
