// The inner node of a decision tree: it shares the spending among its
// children by their weights, favouring a child that has had less than its
// share, and walks on into the fittest child that can act.
#pragma once

#include "sy_cai_decisiontree.h"

class SY_CAI_DecisionTree_Node_Branching : public SY_CAI_DecisionTree_Node
{
public:
  SY_CAI_DecisionTree_Node_Branching();

  void Act(int aBudget, void* aRequest, int aContext) override;
  float GetSpent() override;
  float GetLowestCost() override;
  bool CanAct(int aBudget) override;
  float GetFitness(void* aRequest, float aLowestCost) override;

  // The child the walk would choose now, -1 for none (Act acts on it).
  int ChooseChild(int aBudget, void* aRequest);
  float GetStoredLowestCost() const { return myLowestCost; }

private:
  float myLowestCost;
};
