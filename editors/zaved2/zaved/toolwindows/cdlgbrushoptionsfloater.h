// The bar that sets the terrain brush of the height tools: the brush (a list
// of the map's brushes with their pictures), the pressure of the current
// tool in percent as an edit and slider pair, and "Lock Object Height".
// Tools that take no pressure show it disabled.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class ZavedControlSink;

// What the floater reads and changes in the editor; the facade's by default.
struct TerrainBrushHooks
{
  int (*myGetNumBrushes)() = nullptr;
  // The display name and the picture file of brush anIndex.
  bool (*myGetBrush)(int anIndex, KC_String& aName, KC_String& aPicture) = nullptr;
  int (*myGetCurrentBrush)() = nullptr;
  void (*mySetCurrentBrush)(int anIndex) = nullptr;
  // False when the current tool takes no pressure.
  bool (*myGetPressure)(int& aValue) = nullptr;
  void (*mySetPressure)(int aValue) = nullptr;
  // Whether the brush's picture can be read (a missing one gets no entry).
  bool (*myCanLoadPicture)(const char* aPath) = nullptr;
  // "Lock Object Height".
  bool (*myGetLockHeight)() = nullptr;
  void (*mySetLockHeight)(bool aFlag) = nullptr;
};

class CDlgBrushOptionsFloater
{
public:
  enum { DIALOG_ID = 1110, HELP_TOPIC = 602, BRUSH_COMBO = 1591, EDIT_PRESSURE = 1650, SLIDER_PRESSURE = 1592,
         LOCK_HEIGHT = 1593 };

  struct Entry
  {
    KC_String myName;
    KC_String myPicture;
    int myBrush = 0; // the brush index the entry stands for
  };

  void Bind(ZavedControlSink* aSink) { mySink = aSink; }
  void InitControls();
  void LoadData();
  // The user picked combo entry anIndex.
  void OnBrushSelected(int anIndex);
  void OnEditChange(const char* aText);
  void OnSlider(int aPosition);
  void UpdatePressure();
  // The user clicked "Lock Object Height" (its new mark).
  void OnLockHeightClicked(bool aCheckFlag);
  // The floater is shown or hidden: the check follows the editor; showing
  // also reads the pressure again.
  void OnShowWindow(bool aShowFlag);

  const KC_GrowingArray<Entry>& GetEntries() const { return myEntries; }
  int GetSelectedEntry() const { return mySelectedEntry; }
  static void SetHooks(const TerrainBrushHooks& someHooks);

private:
  KC_GrowingArray<Entry> myEntries{8, 8};
  int mySelectedEntry = -1;
  ZavedControlSink* mySink = nullptr;
};
