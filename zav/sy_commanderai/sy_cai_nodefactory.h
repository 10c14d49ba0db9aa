// Makes the nodes of the commander AI's decision trees from the AI
// definition's tree members, and each leaf's manager, which it registers with
// the data record. One factory lives inside each data record.
#pragma once

class SY_CAI_BaseTypeContainer;
class SY_CAI_CommanderAI_Data;
class SY_CAI_DecisionTree_Node;
class SY_CAI_GameWrapper;
class SY_CAI_Manager;
class Zek;

class SY_CAI_NodeFactory
{
public:
  SY_CAI_NodeFactory() : myData(nullptr), myGameWrapper(nullptr) {}
  SY_CAI_NodeFactory(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper)
    : myData(aData), myGameWrapper(aGameWrapper)
  {
  }
  void Set(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper)
  {
    myData = aData;
    myGameWrapper = aGameWrapper;
  }

  // "BRANCHING_NODE" or "MANAGING_NODE" (myNodeType, compared exactly); null
  // for another type. A branching node without children or with more than
  // SY_CAI_MAX_NR_OF_CHILD_NODES - 1, or a leaf whose manager cannot be made,
  // is refused: null, logged, and aFailedFlag set.
  SY_CAI_DecisionTree_Node* CreateNode(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aMember,
                                       bool& aFailedFlag);
  // The manager of a leaf's myManager, registered with the data record; null
  // (logged) for an unknown kind or a manager that cannot be made.
  SY_CAI_Manager* CreateManager(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aMember);

  SY_CAI_CommanderAI_Data* GetData() const { return myData; }
  SY_CAI_GameWrapper* GetGameWrapper() const { return myGameWrapper; }

private:
  SY_CAI_DecisionTree_Node* CreateBranchingNode(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aMember,
                                                bool& aFailedFlag);
  SY_CAI_DecisionTree_Node* CreateManagingNode(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aMember,
                                               bool& aFailedFlag);

  SY_CAI_CommanderAI_Data* myData;
  SY_CAI_GameWrapper* myGameWrapper;
};
