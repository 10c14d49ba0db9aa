// The tool that puts new objects on the map with the mouse. One place mode
// at a time says what a click makes: a copy of the facade's placement
// collection (shown as a preview under the pointer), an area, a prop add-on,
// a cable between wire attach points, a road (handed to the road tool), a
// road intersection or a command point. Placements of objects and areas are
// undoable: the memento lists the collections that existed before.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "tool.h"

class Instance;
class InstanceCollection;
class PropAddOnPosContainer;
class PropAttachPoint;
class PropInstance;
class RoadEditor;
class RoadIntersection;
class RoadTool;
class SY3D_Rep;

// What the place tool asks of the gameplay tool in the command point mode:
// a new pending command point in the active division, and deleting one that
// was not placed. The gameplay tool installs them; without them the mode
// places nothing.
struct PlaceObjectCommandPointHooks
{
  Instance* (*myCreatePoint)() = nullptr;
  void (*myDeletePoint)(Instance* aPoint) = nullptr;
};

class PlaceObjectTool : public Tool
{
public:
  static constexpr int TOOL_ID = 47;
  static constexpr int KEY_ESCAPE = 27;
  // More points than any cable is taken back one by one.
  static constexpr int MAX_CABLE_POINTS = 1024;

  enum PlaceMode
  {
    MODE_OBJECT = 0,
    MODE_AREA = 5,
    MODE_ADDON = 6,
    MODE_CABLE = 7,
    MODE_ROAD = 8,
    MODE_INTERSECTION = 9,
    MODE_COMMAND_POINT = 11,
  };

  // The object kinds the view menu is told to show after a placement.
  enum ObjectKind
  {
    KIND_PROPS = 1,
    KIND_FOREST = 2,
    KIND_AMBIENT_SOUNDS = 3,
    KIND_AGENTS = 4,
    KIND_AREAS = 5,
    KIND_ROADS = 8,
    KIND_COMMAND_POINTS = 11,
  };

  // The facade's factory: the tool initialised from its configuration, or null.
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  PlaceObjectTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  ~PlaceObjectTool() override;

  // "myTool" as the base reads it, then "myHeightStepvalue".
  bool Init(VelmType* aToolConfig) override;

  static void SetCommandPointHooks(const PlaceObjectCommandPointHooks& someHooks) { ourCommandPointHooks = someHooks; }
  // Turns a horizontal direction to the nearest multiple of aStepDegrees
  // (ties to the smaller multiple), keeping its length. False, and the
  // direction left as it was, for a step that is not a positive number.
  static bool SnapDirection(KC_Vector3f& aDirection, float aStepDegrees);

  void SetPlaceMode(int aMode);
  int GetPlaceMode() const { return myPlaceMode; }

  bool Execute() override;
  bool Undo() override;
  Memento* CreateMemento() override;
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
  bool WasNoOp() override;
  bool IsUndoable() override { return true; }
  void Draw() override;
  bool OnMouseDoubleClick(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnMouseLeave() override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnMouseWheel(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag,
                    bool anUpFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnRightButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnRightButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnKeyDown(int aKeyCode) override;
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  bool IsRotating() const { return myRotateFlag; }
  bool IsAreaSizing() const { return myAreaSizingFlag; }
  bool IsCableStarted() const { return myCableStartedFlag; }
  InstanceCollection* GetAreaCollection() const { return myAreaCollection; }
  Instance* GetPendingCommandPoint() const { return myPendingCommandPoint; }
  // The half-transparent add-on on the slot under the pointer (mode 6), or null.
  SY3D_Rep* GetAddOnPreviewRep() const { return myAddOnPreviewRep; }
  RoadIntersection* GetPendingIntersection() const { return myPendingIntersection; }
  float GetHeightStepValue() const { return myHeightStepValue; }

protected:
  // The ground (map or surround) under a view position; false when none.
  virtual bool FindGround(const KC_Vector2f& aPosition, KC_Vector3f& aPointOut);
  // The pointer ray: its origin and unit direction; false without a view.
  virtual bool GetPointerRay(const KC_Vector2f& aPosition, KC_Vector3f& anOriginOut, KC_Vector3f& aDirectionOut);
  // The wire attach point and the add-on slot nearest to the pointer ray,
  // with the prop that owns it.
  virtual bool PickAttachPoint(const KC_Vector2f& aPosition, Instance*& aPropOut, PropAttachPoint*& aPointOut);
  virtual bool PickAddOnSlot(const KC_Vector2f& aPosition, Instance*& aPropOut, PropAddOnPosContainer*& aSlotOut);
  // A new intersection from the road editor's current template, added to it;
  // null when the road editor has no template to make one from.
  virtual RoadIntersection* NewPendingIntersection(RoadEditor* anEditor);

private:
  ZavedWorld* World() const;
  RoadTool* GetRoadTool() const;
  RoadEditor* GetRoadEditor() const;
  void PostObjectKind(int aKind) const;
  void ApplyModeSteps(int aMode);
  void DeletePendingObjects();

  // Steps of the object and area modes (placeobjecttool.cpp).
  void TurnPreview(const KC_Vector3f& aGround, bool aSnapFlag);
  bool ExecutePlaceObject();
  bool ExecutePlaceArea();
  bool ExecutePlaceIntersection();
  InstanceCollection* CreateCopyOfPreview(InstanceCollection* aPreview);
  void SelectPlaced(InstanceCollection* aCollection) const;

  // Steps of the add-on, cable, intersection and command point modes
  // (placeobjecttool_modes.cpp).
  bool MoveOverAddOnSlots(const KC_Vector2f& aPosition);
  bool ReleaseOverAddOnSlot();
  void ForgetAddOnSlot();
  bool ShowAddOnPreview();
  void MoveOverAttachPoints(const KC_Vector2f& aPosition);
  void PressOnAttachPoint(const KC_Vector2f& aPosition);
  void TakeBackCablePoint();
  void DropPendingCable();
  void ForgetHoverAttachPoint();
  void MovePendingIntersection(const KC_Vector3f& aGround, bool aSnapFlag);
  void CreatePendingIntersection();
  void CreatePendingCommandPoint();

  static PlaceObjectCommandPointHooks ourCommandPointHooks;

  int myPlaceMode;
  bool myRotateFlag;
  KC_Vector3f myRotateTarget;
  KC_Vector2f myClickPosition;
  float myHeightStepValue;
  bool myAreaSizingFlag;
  KC_Vector3f myAreaSizePoint;
  KC_Vector2f myAreaClickPosition;
  InstanceCollection* myAreaCollection;
  PropAttachPoint* myCableStartAttachPoint;
  PropAttachPoint* myHoverAttachPoint;
  Instance* myHoverAttachProp;
  Instance* myPendingCommandPoint;
  // The prop the pending cable starts at.
  Instance* myCableStartProp;
  RoadIntersection* myPendingIntersection;
  KC_Vector3f myCableStartPoint;
  KC_Vector3f myCableEndPoint;
  bool myCableStartedFlag;
  bool myCableEndValidFlag;
  PropAddOnPosContainer* myAddOnSlot;
  Instance* myAddOnProp;
  // The half-transparent add-on on the slot under the pointer; owned.
  SY3D_Rep* myAddOnPreviewRep;
  VelmType* myAddOnType;
};
