/*
 * Builds a decision tree recursively from nested definition members: a branching node makes its
 * children through CreateNode, while a managing node first has CreateManager make the manager it
 * wraps. Failure travels through one flag passed by reference, so a refused child stops its
 * parent's loop and the branching nodes above it are refused in turn. An unknown node type is
 * milder: it yields null and leaves the flag alone. The flag is set here but not reset, so the
 * caller has to pass it in as false.
 */
#include "sy_cai_nodefactory.h"

#include "kc_debug.h"
#include "sy_cai_agentmanager.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_decisiontree_node_branching.h"
#include "sy_cai_supportweaponmanager.h"
#include "zek.h"

#include <cstring>

namespace
{
void ReadWeightAndName(SY_CAI_DecisionTree_Node* aNode, const Zek* aMember)
{
  aNode->SetWeight(aMember->GetMemberValueFloat("myWeight"));
  const char* locName = aMember->GetMemberValue("myNodeName");
  if (locName)
    aNode->SetNodeName(locName);
}
}

SY_CAI_DecisionTree_Node* SY_CAI_NodeFactory::CreateNode(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                                         const Zek* aMember, bool& aFailedFlag)
{
  if (!aMember)
    return nullptr;
  const char* locType = aMember->GetMemberValue("myNodeType");
  if (locType && std::strcmp(locType, "BRANCHING_NODE") == 0)
    return CreateBranchingNode(aTypeContainer, aMember, aFailedFlag);
  if (locType && std::strcmp(locType, "MANAGING_NODE") == 0)
    return CreateManagingNode(aTypeContainer, aMember, aFailedFlag);
  KC_DEBUG("Unknown node type '%s': no node", locType ? locType : "");
  return nullptr;
}

SY_CAI_DecisionTree_Node* SY_CAI_NodeFactory::CreateBranchingNode(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                                                  const Zek* aMember, bool& aFailedFlag)
{
  SY_CAI_DecisionTree_Node_Branching* locNode = new SY_CAI_DecisionTree_Node_Branching();
  ReadWeightAndName(locNode, aMember);
  const Zek* locChilds = aMember->GetMember("myChilds", 0);
  const int locCount = locChilds ? locChilds->GetNumMembers() : 0;
  // The flag ends the loop at the first refused child, so later siblings and their managers are
  // not made. If it is already set on entry, no child is read and the node is refused.
  for (int i = 0; i < locCount && !aFailedFlag; ++i)
  {
    SY_CAI_DecisionTree_Node* locChild = CreateNode(aTypeContainer, locChilds->GetMember((unsigned)i), aFailedFlag);
    // A null child with the flag clear had an unknown type and is passed over: of three children
    // with the middle one unknown, two are added.
    if (!locChild)
      continue;
    if (aFailedFlag || !locNode->AddChild(locChild))
    {
      // The node did not take this child, so it is freed here before the node itself is refused.
      delete locChild;
      aFailedFlag = true;
    }
  }
  // True for an absent or empty myChilds, and also when its members were all of unknown type.
  if (!aFailedFlag && locNode->GetNrOfChilds() == 0)
  {
    KC_ERROR("Branching node %s has no children", locNode->GetNodeName());
    aFailedFlag = true;
  }
  if (aFailedFlag)
  {
    KC_ERROR("Branching node %s is refused", locNode->GetNodeName());
    delete locNode;
    return nullptr;
  }
  locNode->NormalizeWeights();
  return locNode;
}

SY_CAI_DecisionTree_Node* SY_CAI_NodeFactory::CreateManagingNode(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                                                 const Zek* aMember, bool& aFailedFlag)
{
  SY_CAI_Manager* locManager = CreateManager(aTypeContainer, aMember);
  if (!locManager)
  {
    KC_ERROR("Managing node %s is refused: its manager could not be made",
             aMember->GetMemberValue("myNodeName", 0) ? aMember->GetMemberValue("myNodeName", 0) : "NoName");
    // Null alone would look like an unknown type and be skipped by the parent; the flag turns it
    // into a refusal of the whole branch.
    aFailedFlag = true;
    return nullptr;
  }
  SY_CAI_DecisionTree_Node_Managing* locNode = new SY_CAI_DecisionTree_Node_Managing(locManager);
  ReadWeightAndName(locNode, aMember);
  return locNode;
}

SY_CAI_Manager* SY_CAI_NodeFactory::CreateManager(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aMember)
{
  if (!myData || !aMember)
  {
    KC_ERROR("The node factory has no data record");
    return nullptr;
  }
  const char* locKind = aMember->GetMemberValue("myManager");
  SY_CAI_Manager* locManager = nullptr;
  if (locKind && std::strcmp(locKind, "AGENT_MANAGER") == 0)
    locManager = SY_CAI_AgentManager::Create(aTypeContainer, myData, aMember, myGameWrapper);
  else if (locKind && std::strcmp(locKind, "OFFENSIVE_SUPPORTWEAPON_MANAGER") == 0)
    locManager = SY_CAI_SupportWeaponManager::Create(myData, aMember, myGameWrapper);
  else if (locKind && std::strcmp(locKind, "RADAR_SUPPORTWEAPON_MANAGER") == 0)
    locManager = SY_CAI_RadarSupportWeaponManager::Create(myData, aMember, myGameWrapper);
  else if (locKind && std::strcmp(locKind, "DROPPOD_SUPPORTWEAPON_MANAGER") == 0)
    locManager = SY_CAI_DropPodSupportWeaponManager::Create(aTypeContainer, myData, aMember, myGameWrapper);
  else
  {
    // Scout and victory-location managers are not supported.
    KC_ERROR("Unsupported manager '%s'", locKind ? locKind : "");
    return nullptr;
  }
  if (!locManager)
  {
    KC_ERROR("The %s for '%s' could not be made", locKind, aMember->GetMemberValue("myManagedAgentType", 0)
                                                             ? aMember->GetMemberValue("myManagedAgentType", 0)
                                                             : "");
    return nullptr;
  }
  // Only a finished manager is registered, and this happens before CreateManagingNode wraps it in
  // its leaf.
  myData->AddManager(locManager);
  return locManager;
}
