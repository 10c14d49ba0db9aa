/*
 * Walks a decision tree one level at a time: a node picks one child and hands the action on to it,
 * so at most one leaf acts per walk. Spending, lowest cost, ability to act and fitness are
 * gathered recursively from the children, which lets a parent treat a subtree like a leaf. The
 * child list ends at its first null slot.
 */
#include "sy_cai_decisiontree_node_branching.h"

#include "kc_debug.h"

SY_CAI_DecisionTree_Node_Branching::SY_CAI_DecisionTree_Node_Branching() : myLowestCost(1e14f) {}

int SY_CAI_DecisionTree_Node_Branching::ChooseChild(int aBudget, void* aRequest)
{
  const int locCount = GetNrOfChilds();
  float locLowestCost = 1e14f;
  for (int index = 0; index < locCount; ++index)
  {
    const float c = myChilds[index]->GetLowestCost();
    if (c < locLowestCost)
      locLowestCost = c;
  }
  // Stored before the fitness loop because every child is judged against this same lowest cost.
  myLowestCost = locLowestCost;
  CAI_ASSERT_TEXT(locLowestCost < 10000000000000.0f, "lowestCost<10000000000000.0f");

  float locSpent[SY_CAI_MAX_NR_OF_CHILD_NODES];
  float locTotal = 0;
  for (int index = 0; index < locCount; ++index)
  {
    locSpent[index] = myChilds[index]->GetSpent();
    locTotal += locSpent[index];
  }
  // With nothing spent yet all shares become 0, so the factor is simply 1 + weight.
  if (locTotal == 0)
    locTotal = 1;

  float locBestValue = -1e14f;
  int locBestIndex = -1;
  for (int index = 0; index < locCount; ++index)
  {
    SY_CAI_DecisionTree_Node* c = myChilds[index];
    if (!c->CanAct(aBudget))
      continue;
    // A child that has had less than its weighted share of the spending is
    // favoured (factor up to 2), one that has had more is held back.
    const float locDiff = c->GetWeight() - locSpent[index] / locTotal;
    CAI_ASSERT_TEXT(locDiff <= 1, "diff[index]<=1");
    CAI_ASSERT_TEXT(locDiff >= -1, "diff[index]>=-1");
    // Two children of weight 0.5 that have spent 300 and 100 hold shares of 0.75 and 0.25, giving
    // factors 0.75 and 1.25. At equal positive fitness the second wins; on a tie the earlier child
    // stays.
    const float locValue = (locDiff + 1) * c->GetFitness(aRequest, myLowestCost);
    if (locValue > locBestValue)
    {
      locBestValue = locValue;
      locBestIndex = index;
    }
  }
  return locBestIndex;
}

void SY_CAI_DecisionTree_Node_Branching::Act(int aBudget, void* aRequest, int aContext)
{
  const int locIndex = ChooseChild(aBudget, aRequest);
  if (locIndex >= 0)
    myChilds[locIndex]->Act(aBudget, aRequest, aContext);
}

float SY_CAI_DecisionTree_Node_Branching::GetSpent()
{
  float locSum = 0;
  for (int index = 0; index < SY_CAI_MAX_NR_OF_CHILD_NODES && myChilds[index]; ++index)
    locSum += myChilds[index]->GetSpent();
  return locSum;
}

float SY_CAI_DecisionTree_Node_Branching::GetLowestCost()
{
  float locLowest = 1e8f;
  for (int index = 0; index < SY_CAI_MAX_NR_OF_CHILD_NODES && myChilds[index]; ++index)
  {
    const float c = myChilds[index]->GetLowestCost();
    if (c < locLowest)
      locLowest = c;
  }
  CAI_ASSERT_TEXT(locLowest < 100000.0f, "lowest<100000.0f");
  return locLowest;
}

bool SY_CAI_DecisionTree_Node_Branching::CanAct(int aBudget)
{
  for (int index = 0; index < SY_CAI_MAX_NR_OF_CHILD_NODES && myChilds[index]; ++index)
    if (myChilds[index]->CanAct(aBudget))
      return true;
  return false;
}

// Returns -1 when no child could act.
float SY_CAI_DecisionTree_Node_Branching::GetFitness(void* aRequest, float aLowestCost)
{
  // A subtree is judged by its best leaf that could act with unlimited money.
  float locBest = -1;
  for (int index = 0; index < SY_CAI_MAX_NR_OF_CHILD_NODES && myChilds[index]; ++index)
  {
    if (!myChilds[index]->CanAct(1000000))
      continue;
    const float f = myChilds[index]->GetFitness(aRequest, aLowestCost);
    if (f > locBest)
      locBest = f;
  }
  return locBest;
}
