// The in-world interface of the local player: selection, picking and order
// modes over the 3D view. This form keeps what the HUD controller gives it
// and the state the HUD reads back (busy with a gesture, hidden, the map
// point handed in); it draws nothing of its own yet.
#pragma once

class KG_GuiDrawer;
class KG_Manager;
class SYCO_ControllerOptions;
class SYP_BuildingContainer;
class SYP_Cursor;
class SYP_UnitSelection;
class Zek;

class SYP_TangibleUI
{
public:
  struct Settings
  {
    const char* myPrefabNames[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    float myGroupSelectRadius = 0.0f;
    float myGroupSelectFadeoutTime = 0.0f;
    float myGroupSelectHeight = 0.0f;
    const char* myGroupSelectMarkerFile = nullptr;
    const char* myBuildingSelectionModelFile = nullptr;
  };

  // Null without the tangible-UI data node.
  static SYP_TangibleUI* Create(KG_Manager* aGuiManager, SYP_Cursor* aCursor, SYP_UnitSelection* aSelection,
                                SYP_BuildingContainer* someBuildings, const Zek* aData, int* anOrderMode,
                                bool* aQueueOrders, KG_GuiDrawer* aDrawer, SYCO_ControllerOptions* someOptions,
                                const Settings& someSettings);
  SYP_TangibleUI(const SYP_TangibleUI&) = delete;
  SYP_TangibleUI& operator=(const SYP_TangibleUI&) = delete;

  void Draw() { ++myDrawCount; }
  int GetDrawCount() const { return myDrawCount; }
  bool IsBusy() const { return myBusyFlag; }
  void SetBusy(bool aFlag) { myBusyFlag = aFlag; }
  bool IsHidden() const { return myHiddenFlag; }
  void SetHidden(bool aFlag) { myHiddenFlag = aFlag; }
  void HandleMapPoint(float anX, float aZ)
  {
    myMapPoint[0] = anX;
    myMapPoint[1] = aZ;
  }
  const float* GetMapPoint() const { return myMapPoint; }
  const Zek* GetData() const { return myData; }
  int* GetOrderModeAddress() const { return myOrderMode; }

private:
  SYP_TangibleUI(const Zek* aData, int* anOrderMode) : myData(aData), myOrderMode(anOrderMode) {}

  const Zek* myData;
  int* myOrderMode;
  float myMapPoint[2] = {-1.0f, -1.0f};
  int myDrawCount = 0;
  bool myBusyFlag = false;
  bool myHiddenFlag = false;
};
