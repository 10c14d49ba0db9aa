// Buys units of one unit type for the unit decision tree: rates the type
// against a troop request (mobility, damage, combat and threat values,
// affordability, the request's switches, reachability) and adds it to the
// game wrapper's purchase order, placing the order when it is full.
#pragma once

#include "sy_cai_manager.h"

class SY_CAI_BaseTypeContainer;
class SY_CAI_GameWrapper;
class SY_CAI_Type;
class Zek;
struct SY_CAI_TroopRequest;

class SY_CAI_AgentManager : public SY_CAI_Manager
{
public:
  // Null (logged) when myManagedAgentType names no known unit type.
  static SY_CAI_AgentManager* Create(const SY_CAI_BaseTypeContainer* aTypeContainer, SY_CAI_CommanderAI_Data* aData,
                                     const Zek* aMember, SY_CAI_GameWrapper* aGameWrapper);

  void Act(int aBudget, int aContext) override;
  void Update() override;
  bool CanAct(int aBudget) override;
  // aRequest is a SY_CAI_TroopRequest (or null: 1); the opponent damage at
  // the type's targetting type is raised to 0.1 in the request.
  float GetFitness(void* aRequest, float aLowestCost) override;
  float GetSpent() override { return mySpent; }
  float GetLowestCost() override;
  // Places the purchase order; false without a spawner.
  bool PlaceOrder();

  int GetManagedAgentType() const { return myManagedAgentType; }
  int GetCost() const { return myCost; }
  float GetCombatValue() const { return myCombatValue; }
  float GetThreatValue() const { return myThreatValue; }
  int GetTargettingType() const { return myTargettingType; }
  const char* GetTypeName() const { return myTypeName; }

private:
  SY_CAI_AgentManager(const SY_CAI_BaseTypeContainer* aTypeContainer, SY_CAI_CommanderAI_Data* aData,
                      SY_CAI_GameWrapper* aGameWrapper);
  bool Init(const Zek* aMember);
  const SY_CAI_Type* GetType() const;
  int GetPrice() const;
  float GetAffordability(const SY_CAI_TroopRequest& aRequest, int aCost) const;
  bool IsReachable(const SY_CAI_TroopRequest& aRequest) const;

  const SY_CAI_BaseTypeContainer* myTypeContainer;
  int myManagedAgentType;
  float mySpent;
  int myCost;
  float myCombatValue;
  float myThreatValue;
  int myTargettingType;
  bool myCanTarget[3];
  bool myStraightLineFlag;
  SY_CAI_GameWrapper* myGameWrapper;
  char myTypeName[256];
};
