#include "sy_cai_agentmanager.h"

SY_CAI_AgentManager* SY_CAI_AgentManager::Create(const SY_CAI_BaseTypeContainer*, SY_CAI_CommanderAI_Data*,
                                                 const Zek*, SY_CAI_GameWrapper*)
{
  return nullptr;
}
void SY_CAI_AgentManager::Act(int, int) {}
void SY_CAI_AgentManager::Update() {}
bool SY_CAI_AgentManager::CanAct(int) { return false; }
float SY_CAI_AgentManager::GetFitness(void*, float) { return 0; }
float SY_CAI_AgentManager::GetLowestCost() { return 0; }
bool SY_CAI_AgentManager::PlaceOrder() { return false; }
