// The data record's decision trees and the managers of their leaves.
#include "sy_cai_commanderai_data.h"

#include "kc_debug.h"
#include "sy_cai_decisiontree.h"
#include "sy_cai_manager.h"
#include "sy_cai_scoutmap.h"
#include "zek.h"

// The old trees and managers go first, and the node factory must be set before either Create call,
// because both build their nodes through it. A false return leaves what was built so far: if the
// support-weapon tree fails, the unit tree stays until the next DeleteDecisionTrees.
bool SY_CAI_CommanderAI_Data::BuildDecisionTrees(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                                 const Zek* anAIDefinition, SY_CAI_GameWrapper* aGameWrapper)
{
  DeleteDecisionTrees();
  myNodeFactory.Set(this, aGameWrapper);
  const Zek* locUnitRoots = anAIDefinition ? anAIDefinition->GetMember("myTrees.myTree.myChilds") : nullptr;
  const Zek* locSupportRoots =
    anAIDefinition ? anAIDefinition->GetMember("myTrees.mySupportWeaponTree.myChilds") : nullptr;
  if (!locUnitRoots || !locSupportRoots)
  {
    KC_ERROR("the AI definition lacks myTrees.myTree.myChilds or myTrees.mySupportWeaponTree.myChilds");
    return false;
  }
  myDecisionTree = SY_CAI_DecisionTree::Create(aTypeContainer, locUnitRoots, &myNodeFactory);
  if (!myDecisionTree)
  {
    KC_ERROR("the unit decision tree (myTrees.myTree) could not be built");
    return false;
  }
  mySupportWeaponDecisionTree = SY_CAI_DecisionTree::Create(aTypeContainer, locSupportRoots, &myNodeFactory);
  if (!mySupportWeaponDecisionTree)
  {
    KC_ERROR("the support-weapon decision tree (myTrees.mySupportWeaponTree) could not be built");
    return false;
  }
  return true;
}

// The record owns the manager from here on and deletes it in DeleteDecisionTrees. The immediate
// Update means a new manager need not wait for the next UpdateManagers; null is ignored.
void SY_CAI_CommanderAI_Data::AddManager(SY_CAI_Manager* aManager)
{
  if (!aManager)
    return;
  myManagers.Add(aManager);
  aManager->Update();
}

void SY_CAI_CommanderAI_Data::UpdateManagers()
{
  for (SY_CAI_Manager* m : myManagers)
    m->Update();
}

void SY_CAI_CommanderAI_Data::DeleteDecisionTrees()
{
  // The trees' leaves point at the managers: the trees go first.
  delete myDecisionTree;
  // Nulled so that a second call finds nothing to delete.
  myDecisionTree = nullptr;
  delete mySupportWeaponDecisionTree;
  mySupportWeaponDecisionTree = nullptr;
  for (SY_CAI_Manager* m : myManagers)
    delete m;
  myManagers.RemoveAll();
}

// Takes ownership of the map. Passing the current map again must change nothing, or the delete
// below would leave myScoutMap dangling.
void SY_CAI_CommanderAI_Data::SetScoutMap(SY_CAI_ScoutMap* aMap)
{
  if (aMap == myScoutMap)
    return;
  delete myScoutMap;
  myScoutMap = aMap;
}
