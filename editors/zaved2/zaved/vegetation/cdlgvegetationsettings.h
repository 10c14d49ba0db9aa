// The "Vegetation Settings" tool window: the map's forest set, its autoprop
// set with the tint and ground-colour blending of each autoprop type, and
// the tint of each grass type. The values live in the map data and the
// editor metadata and the facade applies them; the window
// (CDlgVegetationSettingsWindow) mirrors the lists and buttons kept here.
#pragma once

#include "ccolorbutton.h"
#include "kc_string.h"

#include <functional>
#include <string>
#include <vector>

class VelmType;

class CDlgVegetationSettings
{
public:
  static constexpr int DIALOG_ID = 1111;
  static constexpr int HELP_ID = 503;
  static constexpr int IDC_FOREST_SET = 1468;
  static constexpr int IDC_AUTOPROP_SET = 1475;
  static constexpr int IDC_AUTOPROP_TYPE = 2090;
  static constexpr int IDC_AUTOPROP_TINT = 2060;
  static constexpr int IDC_GROUND_COLOR = 2102;
  static constexpr int IDC_GRASS_TYPE = 1437;
  static constexpr int IDC_GRASS_TINT = 2031;
  static const char* const PERSIST_NAME;
  static const char* const CONFIRM_TEXT;

  // A drop-down list: its entries in shown order and the chosen one (-1).
  struct List
  {
    std::vector<std::string> myEntries;
    int mySelection = -1;
    const std::string* Selected() const
    {
      return mySelection >= 0 && mySelection < int(myEntries.size()) ? &myEntries[size_t(mySelection)] : nullptr;
    }
  };

  CDlgVegetationSettings();

  // Both colour buttons bound to "myColorTint".
  void OnInitDialog();
  // The lists filled from the open map; false only when the autoprop file
  // cannot be loaded (then the grass and forest lists are left as they were).
  bool LoadData();
  void OnForestSetChanged(int anIndex);
  // Asks first; a Cancel changes nothing and the list keeps the choice.
  void OnAutoPropSetChanged(int anIndex);
  void OnAutoPropTypeChanged(int anIndex);
  void OnAutoPropTint();
  void OnGroundColor(bool aCheckedFlag);
  void OnGrassTypeChanged(int anIndex);
  void OnGrassTint();

  const List& GetForestSets() const { return myForestSets; }
  const List& GetAutoPropSets() const { return myAutoPropSets; }
  const List& GetAutoPropTypes() const { return myAutoPropTypes; }
  const List& GetGrassTypes() const { return myGrassTypes; }
  bool IsAutoPropTintEnabled() const { return myAutoPropEnabledFlag; }
  bool IsGroundColorEnabled() const { return myAutoPropEnabledFlag; }
  bool IsGroundColorChecked() const { return myGroundColorFlag; }
  bool IsGrassTintEnabled() const { return myGrassEnabledFlag; }
  const CColorButton& GetAutoPropTintButton() const { return myAutoPropTint; }
  const CColorButton& GetGrassTintButton() const { return myGrassTint; }
  VelmType* GetCurrentAutoPropType() const { return myCurrentAutoPropType; }
  VelmType* GetCurrentGrassType() const { return myCurrentGrassType; }

  // The question box (text, caption; true on OK); replaceable for tests.
  std::function<bool(const char*, const char*)> myConfirm;

private:
  static void InsertSorted(List& aList, const std::string& aName);
  void ShowAutoPropType();
  void ShowGrassType();
  void ApplyAutoPropTint();

  List myForestSets;
  List myAutoPropSets;
  List myAutoPropTypes;
  List myGrassTypes;
  CColorButton myAutoPropTint;
  CColorButton myGrassTint;
  VelmType* myCurrentAutoPropType = nullptr;
  VelmType* myCurrentGrassType = nullptr;
  bool myAutoPropEnabledFlag = false;
  bool myGroundColorFlag = false;
  bool myGrassEnabledFlag = false;
};
