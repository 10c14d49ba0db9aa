/*
 * Builds pages and their widgets from a parsed Zek tree, or refreshes existing ones from it.
 * CreateGui walks the page's widget members and calls CreateWidget for each, which fills a
 * description through a table of hashed key names, rescales its horizontal values for the screen
 * and hands it to the factory registered for the member's type hash. On a reload the same path
 * looks up the existing page and widgets by name hash and re-applies the descriptions. The
 * placement functions share one stored aspect ratio, which has to be refreshed before they are
 * used.
 */
#include "kg_factory.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_combobox.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_model.h"
#include "kg_multicolumntextlist.h"
#include "kg_optionlist.h"
#include "kg_progressbar.h"
#include "kg_slider.h"
#include "kg_textinput.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_video.h"
#include "kg_widget.h"
#include "kr_render.h"
#include "zek.h"

#include <cmath>
#include <cstring>

// Starts at 4:3, where the horizontal scale is exactly 1 and design coordinates pass through
// unchanged.
float KG_GuiLayout::ourAspectRatio = 4.0f / 3.0f;

namespace
{
  // Selects the conversion in locApply and, except for READ_ENUM, which member pointer of the Key
  // is followed.
  enum ReadKind
  {
    READ_TEXT,
    READ_LOCTEXT,
    READ_BOOL,
    READ_INT,
    READ_FLOAT,
    READ_ENUM
  };

  typedef KG_WidgetDescription D;
  // Ties a leaf name to the description field it fills. Exactly one of the five member pointers is
  // set and it must agree with myKind, since locApply follows it without a null test; the small
  // builders below keep the two in step.
  struct Key
  {
    const char* myName;
    ReadKind myKind;
    KC_String D::* myText;
    KC_Str<KC_LocChar> D::* myLocText;
    bool D::* myBool;
    int D::* myInt;
    float D::* myFloat;
  };
  constexpr Key locText(const char* aName, KC_String D::* aMember)
  {
    return {aName, READ_TEXT, aMember, nullptr, nullptr, nullptr, nullptr};
  }
  constexpr Key locLoc(const char* aName, KC_Str<KC_LocChar> D::* aMember)
  {
    return {aName, READ_LOCTEXT, nullptr, aMember, nullptr, nullptr, nullptr};
  }
  constexpr Key locBool(const char* aName, bool D::* aMember)
  {
    return {aName, READ_BOOL, nullptr, nullptr, aMember, nullptr, nullptr};
  }
  constexpr Key locInt(const char* aName, int D::* aMember)
  {
    return {aName, READ_INT, nullptr, nullptr, nullptr, aMember, nullptr};
  }
  // The member pointer is recorded but not used when reading: ReadEnumMember picks the field by
  // the leaf's name hash. A new enum key therefore needs a branch there as well as a table row.
  constexpr Key locEnum(const char* aName, int D::* aMember)
  {
    return {aName, READ_ENUM, nullptr, nullptr, nullptr, aMember, nullptr};
  }
  constexpr Key locFloat(const char* aName, float D::* aMember)
  {
    return {aName, READ_FLOAT, nullptr, nullptr, nullptr, nullptr, aMember};
  }

  // The keys in the order the reader compares them; the last one stands in
  // for every key already applied.
  const Key locKeys[] = {
    locText("myPrefab", &D::myPrefab),
    locFloat("myXPos", &D::myXPos),
    locFloat("myYPos", &D::myYPos),
    locFloat("myWidth", &D::myWidth),
    locFloat("myHeight", &D::myHeight),
    locLoc("myToolTip", &D::myToolTip),
    locText("myToolTipRef", &D::myToolTipRef),
    locBool("myIgnoreEvents", &D::myIgnoreEvents),
    locEnum("myStatus", &D::myStatus),
    locEnum("myAspect", &D::myAspect),
    locText("myUpPrefab", &D::myUpPrefab),
    locText("myInsidePrefab", &D::myInsidePrefab),
    locText("myDownPrefab", &D::myDownPrefab),
    locText("myTargetGui", &D::myTargetGui),
    locBool("myCloseGuiOnClickFlag", &D::myCloseGuiOnClickFlag),
    locText("myFont", &D::myFont),
    locText("myVAlign", &D::myVAlign),
    locText("myHAlign", &D::myHAlign),
    locLoc("myText", &D::myText),
    locBool("myHandleEscapeFlag", &D::myHandleEscapeFlag),
    locInt("myTextOffset", &D::myTextOffset),
    locInt("myTextOffsetY", &D::myTextOffsetY),
    locText("myCheckedPrefab", &D::myCheckedPrefab),
    locText("myUncheckedPrefab", &D::myUncheckedPrefab),
    locBool("myCheckedFlag", &D::myCheckedFlag),
    locBool("myIsNumericFlag", &D::myIsNumericFlag),
    locBool("myPositiveNumbersOnlyFlag", &D::myPositiveNumbersOnlyFlag),
    locInt("myMaxLength", &D::myMaxLength),
    locFloat("myScrollBarWidth", &D::myScrollBarWidth),
    locText("mySelectionPrefab", &D::mySelectionPrefab),
    locText("mySelectionHighlightPrefab", &D::mySelectionHighlightPrefab),
    locText("myUpButtonUpPrefab", &D::myUpButtonUpPrefab),
    locText("myUpButtonInsidePrefab", &D::myUpButtonInsidePrefab),
    locText("myUpButtonDownPrefab", &D::myUpButtonDownPrefab),
    locText("myDownButtonUpPrefab", &D::myDownButtonUpPrefab),
    locText("myDownButtonInsidePrefab", &D::myDownButtonInsidePrefab),
    locText("myDownButtonDownPrefab", &D::myDownButtonDownPrefab),
    locText("myScrollBarUpPrefab", &D::myScrollBarUpPrefab),
    locText("myScrollBarInsidePrefab", &D::myScrollBarInsidePrefab),
    locText("myScrollBarDownPrefab", &D::myScrollBarDownPrefab),
    locText("myScrollBarBackgroundPrefab", &D::myScrollBarBackgroundPrefab),
    locText("myMouseOverPrefab", &D::myMouseOverPrefab),
    locBool("myIsEditableFlag", &D::myIsEditableFlag),
    locText("myButtonUpPrefab", &D::myButtonUpPrefab),
    locText("myButtonInsidePrefab", &D::myButtonInsidePrefab),
    locText("myButtonDownPrefab", &D::myButtonDownPrefab),
    locFloat("myListHeight", &D::myListHeight),
    locFloat("myCheckBoxWidth", &D::myCheckBoxWidth),
    locFloat("myCheckBoxHeight", &D::myCheckBoxHeight),
    locFloat("myItemWidth", &D::myItemWidth),
    locFloat("myItemHeight", &D::myItemHeight),
    locFloat("myItemSpacing", &D::myItemSpacing),
    locText("myComboPrefab", &D::myComboPrefab),
    locEnum("myStyle", &D::myStyle),
    locText("myBarPrefab", &D::myBarPrefab),
    locBool("myIsPieChartFlag", &D::myIsPieChartFlag),
    locText("myPieSliceImage", &D::myPieSliceImage),
    locInt("myPieStartColor", &D::myPieStartColor),
    locInt("myPieEndColor", &D::myPieEndColor),
    locBool("myPieGradientFlag", &D::myPieGradientFlag),
    locText("myLeftButtonUpPrefab", &D::myLeftButtonUpPrefab),
    locText("myLeftButtonInsidePrefab", &D::myLeftButtonInsidePrefab),
    locText("myLeftButtonDownPrefab", &D::myLeftButtonDownPrefab),
    locText("myRightButtonUpPrefab", &D::myRightButtonUpPrefab),
    locText("myRightButtonInsidePrefab", &D::myRightButtonInsidePrefab),
    locText("myRightButtonDownPrefab", &D::myRightButtonDownPrefab),
    locText("mySliderBarUpPrefab", &D::mySliderBarUpPrefab),
    locText("mySliderBarInsidePrefab", &D::mySliderBarInsidePrefab),
    locText("mySliderBarDownPrefab", &D::mySliderBarDownPrefab),
    locInt("myMinValue", &D::myMinValue),
    locInt("myMaxValue", &D::myMaxValue),
    locInt("myStepValue", &D::myStepValue),
    locInt("myDefaultValue", &D::myDefaultValue),
    locText("myOrientation", &D::myOrientation),
    locFloat("myTitleBarHeight", &D::myTitleBarHeight),
    locText("myTitleBarUpPrefab", &D::myTitleBarUpPrefab),
    locText("myTitleBarInsidePrefab", &D::myTitleBarInsidePrefab),
    locText("myTitleBarDownPrefab", &D::myTitleBarDownPrefab),
    locText("myTitleBarFont", &D::myTitleBarFont),
    locText("myTitleBarAlign", &D::myTitleBarAlign),
    locFloat("myTitleBarOffset", &D::myTitleBarOffset),
    locLoc("myColumns", &D::myColumns),
    locText("myVideo", &D::myVideo),
    locFloat("myVolume", &D::myVolume),
    locBool("myInitialPauseState", &D::myInitialPauseState),
    locBool("myKeepAspectRatioFlag", &D::myKeepAspectRatioFlag),
    locText("myModel", &D::myModel),
    locFloat("myModelX", &D::myModelX),
    locFloat("myModelY", &D::myModelY),
    locFloat("myModelZ", &D::myModelZ),
    locFloat("myModelHeading", &D::myModelHeading),
    locFloat("myCameraPitch", &D::myCameraPitch),
    locFloat("myCameraFOV", &D::myCameraFOV),
  };
  constexpr int locKeyCount = int(sizeof(locKeys) / sizeof(locKeys[0]));

  // Parallel to locKeys: entry i is the hash of key i, so one index serves both arrays.
  struct KeyHashes
  {
    uint32_t myHashes[locKeyCount];
    KeyHashes()
    {
      for (int i = 0; i < locKeyCount; ++i)
        myHashes[i] = KC_Adler32Hash(locKeys[i].myName);
    }
  };
  const KeyHashes& locHashes()
  {
    static const KeyHashes ourHashes;
    return ourHashes;
  }

  void locApply(const Key& aKey, const Zek* aLeaf, KG_WidgetDescription& d)
  {
    switch (aKey.myKind)
    {
      case READ_TEXT:
      {
        const char* locValue = aLeaf->GetValue();
        // A leaf without a value stores an empty string and so replaces a default such as "LEFT"
        // for myTitleBarAlign.
        d.*aKey.myText = locValue ? locValue : "";
        break;
      }
      case READ_LOCTEXT:
        d.*aKey.myLocText = aLeaf->GetValueLocString();
        break;
      case READ_BOOL:
      {
        const char* locValue = aLeaf->GetValue();
        // Only the exact text "TRUE" counts; "true", "1" or a missing value all read as false.
        d.*aKey.myBool = locValue && strcmp(locValue, "TRUE") == 0;
        break;
      }
      case READ_INT:
        d.*aKey.myInt = aLeaf->GetValueInt();
        break;
      case READ_FLOAT:
        d.*aKey.myFloat = aLeaf->GetValueFloat();
        break;
      case READ_ENUM:
        KG_Factory::ReadEnumMember(aLeaf, d);
        break;
    }
  }

  // Gives an empty string for a null node, a missing member or a missing value, so callers can
  // pass an optional node such as the context menu without testing it.
  const char* locValueOf(const Zek* aNode, const char* aName)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aName, 1) : nullptr;
    return locValue ? locValue : "";
  }
}

KG_Factory::KG_Factory() : myFactories(31)
{
}

KG_Factory::~KG_Factory()
{
  Clear(false);
}

// The map owns the factories but stores plain pointers, so each occupied entry is deleted before
// the map is emptied. A shrink request is passed on only when the table has more than 6 slots.
void KG_Factory::Clear(bool aShrinkFlag)
{
  for (unsigned i = 0; i < myFactories.GetSize(); ++i)
  {
    auto& locEntry = myFactories.GetEntryAt(int(i));
    if (locEntry.myValidFlag)
    {
      delete locEntry.myValue;
      locEntry.myValue = nullptr;
    }
  }
  myFactories.RemoveAll(aShrinkFlag && myFactories.GetSize() > 6);
}

void KG_Factory::RegisterWidgetType(const char* aTypeName, FactoryBase* aFactory)
{
  if (!aFactory)
    return;
  aFactory->myTypeName = aTypeName ? aTypeName : "";
  const int locHash = int(KC_Adler32Hash(aFactory->myTypeName));
  FactoryBase*& locSlot = myFactories[locHash];
  // Registering the same object again under its name must not delete it, hence the comparison with
  // aFactory.
  if (locSlot && locSlot != aFactory)
    delete locSlot;
  locSlot = aFactory;
}

// The names have to match the type names in the data letter for letter, as widgets are looked up
// by the hash alone. KG_OptionList is the one name without the SYP_ prefix.
void KG_Factory::RegisterDefaultWidgetTypes()
{
  RegisterWidgetType("SYP_Plate", new FactoryT<KG_Widget>);
  RegisterWidgetType("SYP_Button", new FactoryT<KG_Button>);
  RegisterWidgetType("SYP_CheckBox", new FactoryT<KG_CheckBox>);
  RegisterWidgetType("SYP_TextLabel", new FactoryT<KG_TextLabel>);
  RegisterWidgetType("SYP_TextList", new FactoryT<KG_TextList>);
  RegisterWidgetType("KG_OptionList", new FactoryT<KG_OptionList>);
  RegisterWidgetType("SYP_ComboBox", new FactoryT<KG_ComboBox>);
  RegisterWidgetType("SYP_ProgressBar", new FactoryT<KG_ProgressBar>);
  RegisterWidgetType("SYP_Slider", new FactoryT<KG_Slider>);
  RegisterWidgetType("SYP_MultiColumnTextList", new FactoryT<KG_MultiColumnTextList>);
  RegisterWidgetType("SYP_Model", new FactoryT<KG_Model>);
  RegisterWidgetType("SYP_Video", new FactoryT<KG_Video>);
  RegisterWidgetType("SYP_TextInput", new FactoryT<KG_TextInput>);
}

KG_Factory::FactoryBase* KG_Factory::FindFactory(int aTypeHash) const
{
  FactoryBase* locFactory = nullptr;
  return myFactories.Find(aTypeHash, locFactory) ? locFactory : nullptr;
}

void KG_Factory::ReadEnumMember(const Zek* aLeaf, KG_WidgetDescription& d)
{
  const char* locValue = aLeaf->GetValue();
  const char c = locValue ? locValue[0] : 0;
  const uint32_t locName = aLeaf->GetNameHash();
  // Only the first letter of the status counts: E gives 0, D gives 1 and anything else, an empty
  // value included, gives 2. That differs from a member with no myStatus leaf at all, which keeps
  // the description's default of 0.
  if (locName == KC_Adler32Hash("myStatus"))
    d.myStatus = c == 'E' ? 0 : (c == 'D' ? 1 : 2);
  else if (locName == KC_Adler32Hash("myStyle"))
    d.myStyle = locValue && strcmp(locValue, "InputList") == 0 ? 1 : 0;
  else if (locName == KC_Adler32Hash("myAspect"))
    d.myAspect = c == 'S' ? 0 : (c == 'C' ? 1 : (c == 'L' ? 2 : 3));
}

// Matches each leaf against a table of key indexes that shrinks in effect as keys are used. With
// myWidth at index 3, its first leaf is applied and slot 3 then points at the last key, so a
// second myWidth leaf matches nothing and the first one wins. For the last key the replacement
// changes nothing, so among repeated myCameraFOV leaves the last one wins. Leaves with unknown
// names are ignored.
void KG_Factory::ReadDescription(const Zek* aMember, KG_WidgetDescription& d)
{
  const KeyHashes& locAll = locHashes();
  int locTable[locKeyCount];
  for (int i = 0; i < locKeyCount; ++i)
    locTable[i] = i;
  const int locCount = aMember->GetNumMembers(true);
  for (int m = 0; m < locCount; ++m)
  {
    const Zek* locLeaf = aMember->GetMember(unsigned(m));
    if (!locLeaf)
      continue;
    const uint32_t locHash = locLeaf->GetNameHash();
    for (int k = 0; k < locKeyCount; ++k)
    {
      if (locAll.myHashes[locTable[k]] != locHash)
        continue;
      locApply(locKeys[locTable[k]], locLeaf, d);
      // Applied once: the slot now stands for the last key.
      locTable[k] = locKeyCount - 1;
      break;
    }
  }
}

// Returns null after logging an error when the type is unknown, the factory fails or, on a reload,
// the page has no widget of that id. A new widget is handed back without being added to the page;
// CreateGui does that.
KG_Widget* KG_Factory::CreateWidget(KG_Gui* aGui, const Zek* aMember, bool aReloadFlag)
{
  KG_WidgetDescription d;
  d.myParent = aGui;
  // The id is the hash of the member's name, and a reload finds the widget by it. A widget whose
  // member was renamed in the data is therefore not found on a reload.
  d.myId = int(aMember->GetNameHash());
  ReadDescription(aMember, d);

  // Must come before the Adjust calls, which read the stored ratio and not the screen's current
  // one. It also sets the value that HasAspectRatioChanged compares with.
  KG_GuiLayout::StoreAspectRatio();
  const int locTypeHash = int(aMember->GetTypeHash());
  const bool locCheckBox = uint32_t(locTypeHash) == KC_Adler32Hash("SYP_CheckBox");
  d.myXPos = KG_GuiLayout::AdjustX(d.myXPos, d.myAspect);
  // A check box is scaled even in stretch mode, so that it keeps its proportions on a wide screen.
  // The same holds for the offsets and part widths below, which pass mode 1 whatever the widget's
  // own aspect is. Heights and y positions stay in design units.
  d.myWidth = KG_GuiLayout::AdjustWidth(d.myWidth, locCheckBox ? 1 : d.myAspect);
  // The cast drops the fraction: at 16:9 the scale is 0.75, so an offset of 10 becomes 7.5 and is
  // stored as 7.
  d.myTextOffset = int(KG_GuiLayout::AdjustWidth(float(d.myTextOffset), 1));
  d.myScrollBarWidth = KG_GuiLayout::AdjustWidth(d.myScrollBarWidth, 1);
  d.myCheckBoxWidth = KG_GuiLayout::AdjustWidth(d.myCheckBoxWidth, 1);
  d.myItemWidth = KG_GuiLayout::AdjustWidth(d.myItemWidth, 1);
  d.myTitleBarOffset = KG_GuiLayout::AdjustWidth(d.myTitleBarOffset, 1);

  if (aReloadFlag)
  {
    KG_Widget* locWidget = aGui->GetBaseWidgetById(d.myId, true);
    if (!locWidget)
    {
      KC_ERROR("KG_Factory::CreateWidget(): unknown / unsupported widget type %d", locTypeHash);
      return nullptr;
    }
    // The widget object stays the same and only takes new values, so pointers to it remain valid
    // across a reload.
    locWidget->ApplyDescription(d);
    return locWidget;
  }
  FactoryBase* locFactory = FindFactory(locTypeHash);
  if (!locFactory)
  {
    KC_ERROR("KG_Factory::CreateWidget(): unknown / unsupported widget type %d", locTypeHash);
    return nullptr;
  }
  KG_Widget* locWidget = locFactory->Create(d);
  if (!locWidget)
    KC_ERROR("KG_Factory::CreateWidget(): failed to create %s", locFactory->myTypeName);
  return locWidget;
}

// Returns null when the page node or its myWidgets member is missing, when a reload names a page
// the manager does not have, or when any widget fails. One bad widget thus gives up the whole page
// rather than leaving a gap in it.
KG_Gui* KG_Factory::CreateGui(KG_Manager* aManager, const Zek* aPage, const Zek* aContextMenu, bool aReloadFlag)
{
  if (!aPage)
    return nullptr;
  const Zek* locWidgets = aPage->GetMember("myWidgets", 1);
  if (!locWidgets)
  {
    KC_ERROR("KG_Factory::CreateGui(): Couldn't find member 'myWidgets'");
    return nullptr;
  }
  const char* locName = locValueOf(aPage, "myName");
  const int n = locWidgets->GetNumMembers(true);
  KG_Gui* locGui = nullptr;
  if (!aReloadFlag)
    locGui = KG_Gui::CreateForManager(locName, aManager, n);
  else if (aManager)
    locGui = aManager->GetGui(int(KC_Adler32Hash(locName)));
  if (!locGui)
    return nullptr;
  // Set on creation only; a reload leaves the context menu style as it was.
  if (!aReloadFlag)
    locGui->SetContextMenuStyle(locValueOf(aContextMenu, "myFont"), locValueOf(aContextMenu, "myPrefab"),
                                locValueOf(aContextMenu, "mySelPrefab"));
  const uint32_t locRefGroup = KC_Adler32Hash("SYP_RefGroup");
  for (int i = 0; i < n; ++i)
  {
    const Zek* locMember = locWidgets->GetMember(unsigned(i));
    if (!locMember)
      continue;
    // Members of this type describe no widget; passing one to CreateWidget would fail the lookup
    // and abort the page.
    if (locMember->GetTypeHash() == locRefGroup)
      continue;
    KG_Widget* locWidget = CreateWidget(locGui, locMember, aReloadFlag);
    if (!locWidget)
    {
      // Only a page created in this call is deleted. On a reload it belongs to the manager and
      // stays, with the widgets before the failing one already updated.
      if (!aReloadFlag)
        delete locGui;
      return nullptr;
    }
    if (!aReloadFlag)
      locGui->AddWidget(locWidget);
  }
  // Loaded after the loop because the animator is given the page, which by now has its widgets.
  // The script is optional.
  const Zek* locScript = aPage->GetMember("myAnimationScript", 2);
  if (locScript)
    locGui->GetAnimator().LoadAnimations(locGui, locScript->GetValue());
  return locGui;
}

void KG_GuiLayout::StoreAspectRatio()
{
  ourAspectRatio = KR_Render::GetScreenAspectRatio();
}

bool KG_GuiLayout::HasAspectRatioChanged()
{
  // The tolerance hides rounding between near-equal modes: 1366x768 gives 1.7786 against 1.7778
  // for 16:9 and counts as unchanged, while 16:10 at 1.6 counts as a change.
  return std::fabs(KR_Render::GetScreenAspectRatio() - ourAspectRatio) > 0.01f;
}

namespace
{
  // The factor that keeps shapes undistorted when a 1024-unit-wide layout is spread over a wider
  // screen. At 16:9 it is 1024 / (1.7778 * 768) = 0.75, so a square of 100 by 100 units is placed
  // as 75 by 100.
  float locScale()
  {
    return 1024.0f / (KG_GuiLayout::ourAspectRatio * 768.0f);
  }
  // Three 16:9 monitors side by side give about 5.33 and qualify; a single 21:9 screen at about
  // 2.33 does not. The dontcentergui command line switch turns the shift off.
  bool locTripleScreen()
  {
    return KG_GuiLayout::ourAspectRatio >= 3.0f && !KC_CommandLine::IsPresent("dontcentergui");
  }
}

// Maps a design x from 0 to 1024 into the scaled layout. At 16:9, centre mode puts 0 at 128 and
// 1024 at 896, right mode puts them at 256 and 1024, and left mode at 0 and 768. On a triple
// screen, left and right mode move inwards by a third of the width, about 341 units, to reach the
// edges of the middle monitor. Centre mode needs no shift, since it is already there.
float KG_GuiLayout::AdjustX(float anX, int aMode)
{
  const float b = locScale();
  switch (aMode)
  {
    case ASPECT_STRETCH:
      return anX;
    case ASPECT_CENTER:
      return (1024.0f - 1024.0f * b) * 0.5f + b * anX;
    case ASPECT_RIGHT:
      return (1024.0f - 1024.0f * b) + b * anX - (locTripleScreen() ? TRIPLE_SCREEN_SHIFT : 0.0f);
    default:
      return b * anX + (locTripleScreen() ? TRIPLE_SCREEN_SHIFT : 0.0f);
  }
}

// Widths take the scale but no offset, so centre, left and right mode give the same result.
float KG_GuiLayout::AdjustWidth(float aWidth, int aMode)
{
  return aMode == ASPECT_STRETCH ? aWidth : locScale() * aWidth;
}
