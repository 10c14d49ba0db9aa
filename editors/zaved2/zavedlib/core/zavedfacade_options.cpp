// The editor options: defaults, the table of settings keys with their load
// kinds and limits, loading them from and storing them to the settings
// manager, and the setters with side effects.
#include "zavedfacade.h"

#include "zavedrender.h"

#include "edc_settingsmanager.h"
#include "guidispatcher.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "zavedworld.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "mapeditor.h"
#include "roadeditor.h"
#include "surroundeditor.h"
#include "tool.h"

#include <cmath>

namespace
{
  // Picks the settings call for an entry and, with it, which of the entry's three member pointers
  // is followed. Both truth kinds go through myBool; they differ only in how the value is written
  // in the settings.
  enum LoadKind
  {
    LOAD_BOOL,          // a truth value
    LOAD_INT,           // a number
    LOAD_INT_AS_BOOL,   // a number, true when above 0
    LOAD_FLOAT,         // a decimal
  };

  // A limit is only a tag. LoadOptions, StoreOptions and the SetOption overloads test for the ones
  // they handle, so a new limit has no effect until code there acts on it.
  enum Limit
  {
    LIMIT_NONE,
    LIMIT_PRESSURE,      // 0 .. 100
    LIMIT_TARGET_HEIGHT, // 0 .. 127.99805
    LIMIT_MAP_SCALE,     // at least 0.66
    LIMIT_STEP,          // stored as the percentage, kept as the step
  };

  // The label and visibility keys; an NPC key stands for the two NPC kinds and
  // a command-point key for the three command-point kinds.
  const char* const locDisplayKeys[] = {
    "myPropLabelFlag",   "myAgentLabelFlag",       "myAreaLabelFlag",         "myAmbientSoundLabelFlag",
    "myCameraLabelFlag", "myNPCLabelFlag",         "myCpLabelFlag",           "myPropVisibleFlag",
    "mySpeedtreeVisibleFlag", "myAgentVisibleFlag", "myAreaVisibleFlag",      "myAmbientSoundVisibleFlag",
    "myCameraVisibleFlag", "myCpVisibleFlag",       "myNPCVisibleFlag"};
  // The loops over the display keys and myDisplaySwitches count to a literal 15. Adding or
  // removing a key stops the build here until those loops are looked at too.
  static_assert(sizeof(locDisplayKeys) / sizeof(locDisplayKeys[0]) == 15, "one switch per display key");
  // The places of the NPC keys in the table; the object editor's number.
  enum
  {
    DIALOG_OBJECT_EDITOR = 4,
    // Zero-based positions in locDisplayKeys. LoadOptions and StoreOptions use them to route these
    // two switches through ZavedRender, so they have to move with the keys.
    DISPLAY_NPC_LABEL = 5,
    DISPLAY_NPC_VISIBLE = 14,
  };
}

// Ties each settings key to a facade member through a pointer to member, so that loading, storing
// and access by name all run over one list. A new plain option needs a row here and a default in
// SetOptionDefaults.
struct ZavedOptionTable
{
  // Exactly one of the three member pointers is set in a row, and it has to fit myKind:
  // LoadOptions and StoreOptions follow it without a null check, while GetOption and SetOption
  // take a null pointer as "the option has another type".
  struct Entry
  {
    const char* myKey;
    LoadKind myKind;
    Limit myLimit;
    bool ZavedFacade::*myBool;
    int ZavedFacade::*myInt;
    float ZavedFacade::*myFloat;
    bool myStoredFlag;  // written back by StoreOptions
  };

  // Linear search by exact key; an unknown key gives nullptr. The entry found lies in the static
  // table, so the pointer stays valid and must not be freed.
  static const Entry* Find(const char* aKey)
  {
    int locCount = 0;
    const Entry* locEntries = Get(locCount);
    for (int i = 0; i < locCount; ++i)
      if (KC_String(locEntries[i].myKey) == aKey)
        return &locEntries[i];
    return nullptr;
  }

  // The table is a function-local static, built once and shared by all callers. Its order is the
  // order in which options are loaded and stored.
  static const Entry* Get(int& aCount)
  {
// The key is the member's name turned into a string, so renaming a member also renames its
// settings key and values saved under the old name are no longer found. The initialisers are
// positional: a change to Entry's fields has to be repeated in these macros and in the row written
// out by hand.
#define B(NAME, KIND) {#NAME, KIND, LIMIT_NONE, &ZavedFacade::NAME, nullptr, nullptr, true}
#define I(NAME, LIMIT) {#NAME, LOAD_INT, LIMIT, nullptr, &ZavedFacade::NAME, nullptr, true}
#define F(NAME, LIMIT) {#NAME, LOAD_FLOAT, LIMIT, nullptr, nullptr, &ZavedFacade::NAME, true}
    static const Entry locEntries[] = {
      I(myRandomRotateType, LIMIT_NONE),
      B(myDontSelectFlag, LOAD_BOOL),
      B(myWaterLevelYFlag, LOAD_BOOL),
      B(myRetainInstanceHeightFlag, LOAD_BOOL),
      B(myUseLowestYFlag, LOAD_BOOL),
      F(myUseLowestYPercentge, LIMIT_NONE),
      B(myContinuousRenderingFlag, LOAD_INT_AS_BOOL),
      B(myAmbientSoundsFlag, LOAD_INT_AS_BOOL),
      B(myDummyHighlightFlag, LOAD_INT_AS_BOOL),
      B(myLockedInstanceHighlightFlag, LOAD_INT_AS_BOOL),
      B(myWarnedObjectHighlightFlag, LOAD_INT_AS_BOOL),
      F(my2DMapScaleFactor, LIMIT_MAP_SCALE),
      B(myRecalculateWaterFlag, LOAD_INT_AS_BOOL),
      B(myCheckCompressToDDSFlag, LOAD_BOOL),
      B(myCheckCompressToDDSAccelerationFlag, LOAD_BOOL),
      B(myRenderInHighEndFlag, LOAD_BOOL),
      I(myLayerSurfaceImageCapMB, LIMIT_NONE),
      I(myLayerSurfaceImportedMaskMB, LIMIT_NONE),
      I(myTextureBrowserThumbnailCapMB, LIMIT_NONE),
      I(myTextureBrowserPreviewCapMB, LIMIT_NONE),
      B(myRealtimeMaskPreviewFlag, LOAD_BOOL),
      {"myShowHiresTilesFlag", LOAD_INT_AS_BOOL, LIMIT_NONE, &ZavedFacade::myShowHiresTilesFlag, nullptr, nullptr, false},
      B(myRenderRoadsFlag, LOAD_BOOL),
      B(myRenderParticleEffectsFlag, LOAD_BOOL),
      B(myRenderSurroundMeshesFlag, LOAD_BOOL),
      B(myRenderWaterFlag, LOAD_BOOL),
      B(myRenderGrassFlag, LOAD_BOOL),
      B(myRenderAutopropsFlag, LOAD_BOOL),
      B(myPropAddOnSelectOnPlaceFlag, LOAD_BOOL),
      B(myQuickStartActiveFlag, LOAD_BOOL),
      B(myHelpButtonHelpActiveFlag, LOAD_BOOL),
      B(myDrawWaterGizmoFlag, LOAD_BOOL),
      F(myReplaceHeightOffset, LIMIT_NONE),
      I(myReplaceHeadingOffset, LIMIT_NONE),
      I(myReplacePitchOffset, LIMIT_NONE),
      I(myReplaceBankOffset, LIMIT_NONE),
      B(myReplaceAbsHeadingOffsetFlag, LOAD_INT_AS_BOOL),
      B(myReplaceAbsPitchOffsetFlag, LOAD_INT_AS_BOOL),
      B(myReplaceAbsBankOffsetFlag, LOAD_INT_AS_BOOL),
      I(myReplaceHeightOffsetMode, LIMIT_NONE),
      I(myActiveInstanceDivisionType, LIMIT_NONE),
      I(mySmoothPressure, LIMIT_PRESSURE),
      I(myRampPressure, LIMIT_PRESSURE),
      I(myPaintToHeightPressure, LIMIT_PRESSURE),
      F(myPlusMinusStepValue, LIMIT_STEP),
      F(myTargetHeight, LIMIT_TARGET_HEIGHT),
      B(myCameraFollowGroundFlag, LOAD_BOOL),
    };
#undef B
#undef I
#undef F
    aCount = int(sizeof(locEntries) / sizeof(locEntries[0]));
    return locEntries;
  }
};

namespace
{
  // Brings a pressure into 0 to 100: -5 becomes 0, 130 becomes 100, 50 stays.
  int ClampPressure(int aValue) { return aValue < 0 ? 0 : (aValue > 100 ? 100 : aValue); }
  float ClampTargetHeight(float aValue)
  {
    return aValue < 0.0f ? 0.0f : (aValue > ZavedFacade::MAX_TARGET_HEIGHT ? ZavedFacade::MAX_TARGET_HEIGHT : aValue);
  }
}

// Writes the members only; no event is posted and ZavedRender is not told. The values have to be
// in place before LoadOptions, which leaves a number as it is when its key is not found.
void ZavedFacade::SetOptionDefaults()
{
  myRandomRotateType = 0;
  myDontSelectFlag = false;
  myWaterLevelYFlag = false;
  myRetainInstanceHeightFlag = false;
  myUseLowestYFlag = false;
  myUseLowestYPercentge = 100.0f;
  myContinuousRenderingFlag = false;
  myAmbientSoundsFlag = false;
  myDummyHighlightFlag = false;
  myLockedInstanceHighlightFlag = false;
  myWarnedObjectHighlightFlag = false;
  // The options without a default of their own start where a first run with
  // empty settings is usable.
  my2DMapScaleFactor = 1.0f;
  myRecalculateWaterFlag = false;
  myCheckCompressToDDSFlag = true;
  myCheckCompressToDDSAccelerationFlag = false;
  myRenderInHighEndFlag = false;
  myLayerSurfaceImageCapMB = 8;
  myLayerSurfaceImportedMaskMB = 8;
  myTextureBrowserThumbnailCapMB = 8;
  myTextureBrowserPreviewCapMB = 8;
  myRealtimeMaskPreviewFlag = false;
  myShowHiresTilesFlag = false;
  myRenderRoadsFlag = true;
  myRenderParticleEffectsFlag = true;
  myRenderSurroundMeshesFlag = true;
  myRenderWaterFlag = true;
  myRenderGrassFlag = true;
  myRenderAutopropsFlag = true;
  myPropAddOnSelectOnPlaceFlag = false;
  myQuickStartActiveFlag = true;
  myHelpButtonHelpActiveFlag = true;
  myDrawWaterGizmoFlag = true;
  myReplaceHeightOffset = 0.0f;
  myReplaceHeadingOffset = 0;
  myReplacePitchOffset = 0;
  myReplaceBankOffset = 0;
  myReplaceAbsHeadingOffsetFlag = false;
  myReplaceAbsPitchOffsetFlag = false;
  myReplaceAbsBankOffsetFlag = false;
  myReplaceHeightOffsetMode = 0;
  myActiveInstanceDivisionType = 0;
  mySmoothPressure = 50;
  myRampPressure = 50;
  myPaintToHeightPressure = 50;
  // The member holds the step, not the percentage, so a default of 10 percent is multiplied by the
  // factor here; StoreOptions turns it back into 10.
  myPlusMinusStepValue = 10.0f * PLUS_MINUS_STEP_FACTOR;
  myTargetHeight = 0.0f;
  myCameraFollowGroundFlag = true;
  // Depends on the order of locDisplayKeys: places 0 to 6 are the label keys, 7 to 14 the
  // visibility keys.
  for (int i = 0; i < 15; ++i)
    myDisplaySwitches[i] = i >= 7;  // labels off, kinds visible
}

// Walks the option table, then the display switches, and overwrites the members with what the
// settings hold. Values go straight into the members, so the side effects of SetOption, such as
// making the terrain renderer again, do not run here.
void ZavedFacade::LoadOptions()
{
  // The rotation values have no row in the table; each load sets them back to these values, even
  // when there is no settings manager.
  myRotationSnapAngle = 45.0f;
  myRotationPairFlag = false;
  myRotationPairValue = 0.0f;
  if (!EDC_SettingsManager::HasInstance())
  {
    KC_ERROR("The options cannot be loaded without the settings manager");
    // Listeners are told about the division on this path too, although the options keep the values
    // they had.
    Post(ZE_INSTANCE_DIVISION_CHANGED, 0);
    return;
  }
  const EDC_SettingsManager* locSettings = EDC_SettingsManager::GetInstance();
  int locCount = 0;
  const ZavedOptionTable::Entry* locEntries = ZavedOptionTable::Get(locCount);
  for (int i = 0; i < locCount; ++i)
  {
    const ZavedOptionTable::Entry& e = locEntries[i];
    switch (e.myKind)
    {
    case LOAD_BOOL:
      locSettings->GetBool(e.myKey, this->*e.myBool);
      break;
    case LOAD_INT_AS_BOOL:
    {
      int locValue = 0;
      // Anything above 0 counts as true: 2 gives true, 0 and -1 give false. A missing key leaves
      // the member alone.
      if (locSettings->GetInt(e.myKey, locValue))
        this->*e.myBool = locValue > 0;
      break;
    }
    case LOAD_INT:
    {
      int locValue = 0;
      if (locSettings->GetInt(e.myKey, locValue))
        this->*e.myInt = e.myLimit == LIMIT_PRESSURE ? ClampPressure(locValue) : locValue;
      break;
    }
    case LOAD_FLOAT:
    {
      float locValue = 0.0f;
      if (!locSettings->GetFloat(e.myKey, locValue))
        break;
      if (e.myLimit == LIMIT_TARGET_HEIGHT)
        locValue = ClampTargetHeight(locValue);
      else if (e.myLimit == LIMIT_MAP_SCALE && locValue < MIN_2D_MAP_SCALE)
        locValue = MIN_2D_MAP_SCALE;
      else if (e.myLimit == LIMIT_STEP)
        locValue *= PLUS_MINUS_STEP_FACTOR;
      // Reached only when the key was found, with the limit applied. For LIMIT_STEP the local
      // value has by now been turned from the percentage into the step.
      this->*e.myFloat = locValue;
      break;
    }
    }
    // True for one row of the table, since the other rows hold a different pointer or null. The
    // event goes out whether or not the key was found, and before the rows further down are
    // loaded.
    if (e.myInt == &ZavedFacade::myActiveInstanceDivisionType)
      Post(ZE_INSTANCE_DIVISION_CHANGED, 0);
  }
  for (int i = 0; i < 15; ++i)
    locSettings->GetBool(locDisplayKeys[i], myDisplaySwitches[i]);
  // The two NPC switches are the view renderer's.
  ZavedRender::SetNPCLabelFlag(myDisplaySwitches[DISPLAY_NPC_LABEL]);
  ZavedRender::SetNPCVisibleFlag(myDisplaySwitches[DISPLAY_NPC_VISIBLE]);
}

// The counterpart of LoadOptions: each value goes back in the form in which the load expects it,
// so the two switches over myKind have to change together.
void ZavedFacade::StoreOptions() const
{
  if (!EDC_SettingsManager::HasInstance())
  {
    KC_ERROR("The options cannot be stored without the settings manager");
    return;
  }
  EDC_SettingsManager* locSettings = EDC_SettingsManager::GetInstance();
  int locCount = 0;
  const ZavedOptionTable::Entry* locEntries = ZavedOptionTable::Get(locCount);
  for (int i = 0; i < locCount; ++i)
  {
    const ZavedOptionTable::Entry& e = locEntries[i];
    // Such an option is read from the settings but never written back; at present this is
    // myShowHiresTilesFlag.
    if (!e.myStoredFlag)
      continue;
    switch (e.myKind)
    {
    case LOAD_BOOL:
      locSettings->SetBool(e.myKey, this->*e.myBool);
      break;
    case LOAD_INT_AS_BOOL:
      // Normalises the number: a 2 in the settings loads as true and is stored as 1.
      locSettings->SetInt(e.myKey, (this->*e.myBool) ? 1 : 0);
      break;
    case LOAD_INT:
      locSettings->SetInt(e.myKey, this->*e.myInt);
      break;
    case LOAD_FLOAT:
      // The step has to leave as a percentage, because the load multiplies by the factor again;
      // storing the step itself would change it with every save and load.
      locSettings->SetFloat(e.myKey, e.myLimit == LIMIT_STEP ? GetPlusMinusStepPercentage() : this->*e.myFloat);
      break;
    }
  }
  for (int i = 0; i < 15; ++i)
  {
    bool locValue = myDisplaySwitches[i];
    // ZavedRender holds the current state of the two NPC switches, so they are asked for there
    // instead of being taken from the array filled at load.
    if (i == DISPLAY_NPC_LABEL)
      locValue = ZavedRender::GetNPCLabelFlag();
    else if (i == DISPLAY_NPC_VISIBLE)
      locValue = ZavedRender::GetNPCVisibleFlag();
    locSettings->SetBool(locDisplayKeys[i], locValue);
  }
}

float ZavedFacade::GetPlusMinusStepPercentage() const
{
  // The percentage itself, rounded to 1/10000 so that loading it again gives
  // the same step: the floater's whole-number reading of it lost one on
  // every save and load.
  const double locPercentage = double(myPlusMinusStepValue) / double(PLUS_MINUS_STEP_FACTOR);
  // Adding 0.5 before the floor rounds to the nearest 1/10000: 9.99999 becomes 99999.9, then
  // 100000.4, is cut to 100000 and returns as 10.
  return float(std::floor(locPercentage * 10000.0 + 0.5) / 10000.0);
}

void ZavedFacade::SetTargetHeight(float aValue) { myTargetHeight = ClampTargetHeight(aValue); }
void ZavedFacade::SetSmoothPressure(int aValue) { mySmoothPressure = ClampPressure(aValue); }
void ZavedFacade::SetRampPressure(int aValue) { myRampPressure = ClampPressure(aValue); }
void ZavedFacade::SetPaintToHeightPressure(int aValue) { myPaintToHeightPressure = ClampPressure(aValue); }

// Makes a division the active one: drops the selection, sets which collections are visible and
// tells the listeners. LoadMission calls it with the division already set, to apply it to the
// objects of the map just loaded.
void ZavedFacade::SetActiveInstanceDivision(int aType)
{
  myActiveInstanceDivisionType = aType;
  ClearSelection(OBJECT_ALL);
  // The command-point group, then the areas, show in their own division only.
  InstanceContainer* locContainer =
    GetOpenWorld() ? dynamic_cast<InstanceContainer*>(GetOpenWorld()->GetInstanceContainer()) : nullptr;
  for (int locKind : {INSTANCE_TYPE_COMMANDPOINT, INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_TYPE_FORTIFICATION,
                      INSTANCE_TYPE_AREA})
  {
    // All divisions are asked for, not just the new one, because the collections of the others
    // have to be hidden. Without an open world the list is null and only the events below remain.
    InstanceCollectionList* locList =
      locContainer ? locContainer->GetInstanceCollectionsOfType(locKind, INSTANCE_DIVISION_ALL) : nullptr;
    for (int i = 0; locList && i < locList->Count(); ++i)
      (*locList)[i]->SetVisible((*locList)[i]->GetInstanceDivision() == aType);
  }
  Post(ZE_GAMEPLAY_RESET, 0);
  Post(ZE_INSTANCE_DIVISION_CHANGED, 0);
  if (myDispatcher)
    myDispatcher->RefreshDialog(DIALOG_OBJECT_EDITOR);
}

// Sends the one pressure value to the member that belongs to the current tool. The tool numbers
// have to match those in GetCurrentToolPressure; without a tool, or with another one, nothing
// changes.
void ZavedFacade::SetCurrentToolPressure(int aValue)
{
  if (!myCurrentTool)
    return;
  switch (myCurrentTool->GetToolId())
  {
  case 60: SetSmoothPressure(aValue); break;
  case 43: SetPaintToHeightPressure(aValue); break;
  case 45: SetRampPressure(aValue); break;
  case 44: myPlusMinusStepValue = float(aValue) * PLUS_MINUS_STEP_FACTOR; break;
  default: break;
  }
}

// Returns false and leaves aValue untouched when there is no current tool or the tool has no
// pressure.
bool ZavedFacade::GetCurrentToolPressure(int& aValue) const
{
  if (!myCurrentTool)
    return false;
  switch (myCurrentTool->GetToolId())
  {
  case 60: aValue = mySmoothPressure; return true;
  case 43: aValue = myPaintToHeightPressure; return true;
  case 45: aValue = myRampPressure; return true;
  // Turns the step back into a percentage and cuts off the fraction: a step of 2.56 gives about
  // 10.0002, shown as 10. StoreOptions uses GetPlusMinusStepPercentage instead, which keeps the
  // decimals.
  case 44: aValue = int(myPlusMinusStepValue * 0.039063096f * 100.0f); return true;
  default: return false;
  }
}

// The three overloads match the option's type exactly. An unknown key or an option of another type
// returns false and leaves aValue as it was. For myPlusMinusStepValue the result is the step, not
// the percentage.
bool ZavedFacade::GetOption(const char* aKey, float& aValue) const
{
  const ZavedOptionTable::Entry* e = ZavedOptionTable::Find(aKey);
  if (!e || !e->myFloat)
    return false;
  aValue = this->*e->myFloat;
  return true;
}

bool ZavedFacade::GetOption(const char* aKey, int& aValue) const
{
  const ZavedOptionTable::Entry* e = ZavedOptionTable::Find(aKey);
  if (!e || !e->myInt)
    return false;
  aValue = this->*e->myInt;
  return true;
}

bool ZavedFacade::GetOption(const char* aKey, bool& aValue) const
{
  const ZavedOptionTable::Entry* e = ZavedOptionTable::Find(aKey);
  if (!e || !e->myBool)
    return false;
  aValue = this->*e->myBool;
  return true;
}

// Takes the value in the unit the member keeps, so myPlusMinusStepValue expects the step here,
// while the settings hold the percentage.
bool ZavedFacade::SetOption(const char* aKey, float aValue)
{
  const ZavedOptionTable::Entry* e = ZavedOptionTable::Find(aKey);
  if (!e || !e->myFloat)
    return false;
  if (e->myLimit == LIMIT_TARGET_HEIGHT)
    aValue = ClampTargetHeight(aValue);
  this->*e->myFloat = aValue;
  return true;
}

// Sets the number and nothing else. To switch myActiveInstanceDivisionType with its visibility
// changes and events, call SetActiveInstanceDivision.
bool ZavedFacade::SetOption(const char* aKey, int aValue)
{
  const ZavedOptionTable::Entry* e = ZavedOptionTable::Find(aKey);
  if (!e || !e->myInt)
    return false;
  this->*e->myInt = e->myLimit == LIMIT_PRESSURE ? ClampPressure(aValue) : aValue;
  return true;
}

// The argument has to be a real bool: SetOption("myRenderRoadsFlag", 1) picks the int overload,
// finds no int member and returns false.
bool ZavedFacade::SetOption(const char* aKey, bool aValue)
{
  const ZavedOptionTable::Entry* e = ZavedOptionTable::Find(aKey);
  if (!e || !e->myBool)
    return false;
  // Compared before the member is overwritten, so that setting the same mode again does not make
  // the terrain renderer anew. The road and surround editors below are told on each call, changed
  // or not.
  const bool locChanged = this->*e->myBool != aValue;
  this->*e->myBool = aValue;
  // The open map's terrain renderer is made again in the new mode.
  if (e->myBool == &ZavedFacade::myRenderInHighEndFlag && locChanged && MapEditor::GetInstance())
    MapEditor::GetInstance()->CreateRenderer(aValue);
  // The road editor shows or hides the roads with the option.
  if (e->myBool == &ZavedFacade::myRenderRoadsFlag && RoadEditor::GetInstance())
    RoadEditor::GetInstance()->SetShowRoads(aValue);
  // The surround editor shows or hides the surround meshes with it.
  if (e->myBool == &ZavedFacade::myRenderSurroundMeshesFlag && SurroundEditor::HasInstance())
    SurroundEditor::GetInstance()->SetShowSurround(aValue);
  return true;
}

bool ZavedFacade::GetDisplaySwitch(const char* aKey) const
{
  for (int i = 0; i < 15; ++i)
    if (KC_String(locDisplayKeys[i]) == aKey)
      return myDisplaySwitches[i];
  // An unknown key reads the same as a switch that is off.
  return false;
}
