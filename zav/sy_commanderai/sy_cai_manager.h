// The working end of a decision-tree leaf: a manager rates how well it fits a
// request, says whether it can act with a budget, reports what has been spent
// through it and what it costs at least, and acts. The agent manager buys
// units (sy_cai_agentmanager.h), the support-weapon managers fire tactical aid
// (sy_cai_supportweaponmanager.h). The data record owns every manager.
#pragma once

class SY_CAI_CommanderAI_Data;

class SY_CAI_Manager
{
public:
  explicit SY_CAI_Manager(SY_CAI_CommanderAI_Data* aData) : myLowestCost(0), myData(aData) {}
  virtual ~SY_CAI_Manager() { myData = nullptr; }
  SY_CAI_Manager(const SY_CAI_Manager&) = delete;
  SY_CAI_Manager& operator=(const SY_CAI_Manager&) = delete;

  // aContext is the caller's (the platoon being served by a purchase).
  virtual void Act(int aBudget, int aContext) = 0;
  // At registration and once per data update.
  virtual void Update() = 0;
  virtual bool CanAct(int aBudget) = 0;
  // aRequest is the record the caller filled for its tree: a troop request
  // for the unit tree, a tactical-aid request for the support-weapon tree.
  virtual float GetFitness(void* aRequest, float aLowestCost) = 0;
  virtual float GetSpent() = 0;
  virtual float GetLowestCost() = 0;

  float GetLastLowestCost() const { return myLowestCost; }
  SY_CAI_CommanderAI_Data* GetData() const { return myData; }

protected:
  // The lowest cost of the tree level that last asked for the fitness.
  float myLowestCost;
  SY_CAI_CommanderAI_Data* myData;
};
