// Turns the page members of a GUI data document into pages and widgets: each
// widget member's leaf values fill a description that the registered factory
// of its type turns into a widget, or that an existing widget re-applies on a
// reload. Also the wide-screen placement of design x values and widths, and
// the manager's default page handler.
#pragma once

#include "kc_hashmap.h"
#include "kc_string.h"
#include "kg_handler.h"

class KG_Gui;
class KG_Manager;
class KG_Widget;
class Zek;

struct KG_WidgetDescription
{
  KG_Gui* myParent = nullptr;
  bool myIsEditableFlag = false;
  int myId = -1;
  KC_String myPrefab;
  float myXPos = 0.0f;
  float myYPos = 0.0f;
  float myWidth = 0.0f;
  float myHeight = 0.0f;
  KC_Str<KC_LocChar> myToolTip;
  KC_String myToolTipRef;
  bool myIgnoreEvents = false;
  int myStatus = 0;
  bool myHandleEscapeFlag = false;
  int myAspect = 0;
  bool myCloseGuiOnClickFlag = false;
  KC_String myUpPrefab;
  KC_String myInsidePrefab;
  KC_String myDownPrefab;
  KC_String myTargetGui;
  KC_String myFont;
  int myTextOffset = 0;
  int myTextOffsetY = 0;
  int myMaxLength = 0;
  bool myIsNumericFlag = false;
  bool myPositiveNumbersOnlyFlag = false;
  KC_Str<KC_LocChar> myText;
  KC_String myHAlign;
  KC_String myVAlign;
  float myScrollBarWidth = 0.0f;
  KC_String mySelectionPrefab;
  KC_String mySelectionHighlightPrefab;
  KC_String myUpButtonUpPrefab;
  KC_String myUpButtonInsidePrefab;
  KC_String myUpButtonDownPrefab;
  KC_String myDownButtonUpPrefab;
  KC_String myDownButtonInsidePrefab;
  KC_String myDownButtonDownPrefab;
  KC_String myScrollBarUpPrefab;
  KC_String myScrollBarInsidePrefab;
  KC_String myScrollBarDownPrefab;
  KC_String myScrollBarBackgroundPrefab;
  KC_String myMouseOverPrefab;
  float myTitleBarHeight = 0.0f;
  KC_String myTitleBarUpPrefab;
  KC_String myTitleBarInsidePrefab;
  KC_String myTitleBarDownPrefab;
  KC_String myTitleBarFont;
  KC_String myTitleBarAlign = "LEFT";
  float myTitleBarOffset = 0.0f;
  KC_Str<KC_LocChar> myColumns;
  bool myCheckedFlag = false;
  KC_String myCheckedPrefab;
  KC_String myUncheckedPrefab;
  KC_String myButtonUpPrefab;
  KC_String myButtonInsidePrefab;
  KC_String myButtonDownPrefab;
  float myListHeight = 0.0f;
  int myStyle = 0;
  KC_String myBarPrefab;
  KC_String myPieSliceImage;
  bool myIsPieChartFlag = false;
  int myPieStartColor = 0;
  int myPieEndColor = 0;
  bool myPieGradientFlag = false;
  int myMinValue = 0;
  int myMaxValue = 0;
  int myStepValue = 0;
  int myDefaultValue = 0;
  KC_String myLeftButtonUpPrefab;
  KC_String myLeftButtonInsidePrefab;
  KC_String myLeftButtonDownPrefab;
  KC_String myRightButtonUpPrefab;
  KC_String myRightButtonInsidePrefab;
  KC_String myRightButtonDownPrefab;
  KC_String mySliderBarUpPrefab;
  KC_String mySliderBarInsidePrefab;
  KC_String mySliderBarDownPrefab;
  KC_String myOrientation;
  KC_String myVideo;
  float myVolume = 0.0f;
  bool myInitialPauseState = false;
  bool myKeepAspectRatioFlag = false;
  KC_String myModel;
  float myModelX = 0.0f;
  float myModelY = 0.0f;
  float myModelZ = 0.0f;
  float myModelHeading = 0.0f;
  float myCameraPitch = 0.0f;
  float myCameraFOV = 0.0f;
  float myCheckBoxWidth = 0.0f;
  float myCheckBoxHeight = 0.0f;
  float myItemWidth = 0.0f;
  float myItemHeight = 0.0f;
  float myItemSpacing = 0.0f;
  KC_String myComboPrefab;
};

class KG_Factory
{
public:
  class FactoryBase
  {
  public:
    virtual ~FactoryBase() = default;
    virtual KG_Widget* Create(const KG_WidgetDescription& aDescription) = 0;
    const char* myTypeName = "";
  };
  template <class T>
  class FactoryT : public FactoryBase
  {
  public:
    KG_Widget* Create(const KG_WidgetDescription& aDescription) override { return T::Create(aDescription); }
  };

  KG_Factory();
  ~KG_Factory();
  KG_Factory(const KG_Factory&) = delete;
  KG_Factory& operator=(const KG_Factory&) = delete;

  void Clear(bool aShrinkFlag);
  // The factory takes the object; one registered before under the same type
  // hash is deleted. aTypeName must outlive the factory.
  void RegisterWidgetType(const char* aTypeName, FactoryBase* aFactory);
  void RegisterDefaultWidgetTypes();
  FactoryBase* FindFactory(int aTypeHash) const;
  int GetNumFactories() const { return myFactories.Count(); }

  KG_Gui* CreateGui(KG_Manager* aManager, const Zek* aPage, const Zek* aContextMenu, bool aReloadFlag);
  KG_Widget* CreateWidget(KG_Gui* aGui, const Zek* aMember, bool aReloadFlag);
  static void ReadEnumMember(const Zek* aLeaf, KG_WidgetDescription& aDescription);
  // Reads every known leaf of a widget member into the description (no
  // wide-screen placement yet).
  static void ReadDescription(const Zek* aMember, KG_WidgetDescription& aDescription);

private:
  KC_HashMap<int, FactoryBase*> myFactories;
};

// Placement of design x values and widths on screens wider than 4:3.
class KG_GuiLayout
{
public:
  enum
  {
    ASPECT_STRETCH = 0,
    ASPECT_CENTER = 1,
    ASPECT_LEFT = 2,
    ASPECT_RIGHT = 3
  };
  static constexpr float TRIPLE_SCREEN_SHIFT = 1024.0f / 3.0f;

  static void StoreAspectRatio();
  static bool HasAspectRatioChanged();
  static float AdjustX(float anX, int anAspectMode);
  static float AdjustWidth(float aWidth, int anAspectMode);

  static float ourAspectRatio;
};

// The handler of pages that have none of their own: accepts everything.
class KG_ProxyHandler : public KG_Handler
{
public:
  KG_ProxyHandler(KG_Manager* aManager, const char* aName) : KG_Handler(aManager, aName) {}
  bool Activate() override { return true; }
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
};
