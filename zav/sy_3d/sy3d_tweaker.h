// The on-screen tweak panel: console variables picked by name pattern, shown
// as columns of names and values over the 3D view, changed by dragging, reset
// and dumped to a text file so that a tuning pass ends with the values to
// carry into data. Entries keep their own copy of the variable's record, and
// removing a console name drops its entries first, so none points at a
// removed variable. Update drags the selected value with the mouse; Render
// queues the panel on the GUI drawer.
#pragma once

#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kr_consolevariable.h"

class KI_InputDevice;

class SY3D_Tweaker
{
public:
  struct Entry
  {
    KR_ConsoleVariable myVariable;
    float myX, myY, myWidth, myHeight;
    uint8_t myGrabValue[16];
    uint8_t myStartValue[16];
  };

  static void Create();
  static void Destroy();
  static SY3D_Tweaker* GetInstance() { return ourInstance; }

  void Clear();
  // Patterns: "#" stands for "*"; case-folding wildcard match.
  int AddMatching(const char* aPattern);
  void RemoveMatching(const char* aPattern);
  // False (with a reply) when the file cannot be opened.
  bool DumpChanged(const char* aFileName, KC_String* aReplyOut);
  void GetAllVariables(KC_GrowingArray<KR_ConsoleVariable>& anOut) const;
  void GetChangedVariables(KC_GrowingArray<KR_ConsoleVariable>& anOut) const;
  bool GetValueText(const char* aName, KC_String& anOut) const;
  // Writes the start value back (Backspace on a selected entry).
  void ResetEntry(int anIndex);
  int GetNumEntries() const { return myEntries.Count(); }
  const Entry& GetEntry(int anIndex) const { return myEntries[anIndex]; }
  int GetSelected() const { return mySelected; }

  // Once per frame: mouse and keyboard (input devices 0 of the keyboard and
  // mouse types) pick, drag, reset and remove entries.
  void Update();
  // Right after Update: the columns of names and values, as narrow text on
  // the GUI drawer.
  void Render();
  // The cursor in view coordinates (0 to 1), written by the host before each
  // update: the editor sets both to 1, the game its cursor position.
  void SetCursor(float anX, float aY)
  {
    myCursorX = anX;
    myCursorY = aY;
  }
  // Puts the screen cursor back while a drag holds it (the host's window
  // layer); none by default.
  typedef void (*CursorLockHook)(int anX, int aY, bool aFirstFrameFlag);
  static void SetCursorLockHook(CursorLockHook aHook) { ourCursorLockHook = aHook; }

  static bool ourDisplayFlag;

private:
  SY3D_Tweaker();
  static bool IsChanged(const Entry& anEntry);
  static bool AddCommand(char* aBuffer);
  static bool RemoveCommand(char* aBuffer);
  static bool DumpChangedCommand(char* aBuffer);
  void ApplyDrag(Entry& anEntry, float anAmount);
  // Steps of Update.
  void PickEntry(float aCursorX, float aCursorY, bool aWasDownFlag);
  void DragSelected(const KI_InputDevice& aKeyboard, float aCursorX, float aCursorY);
  void HandleEntryKeys(const KI_InputDevice& aKeyboard);
  void DrawShadowedText(float anX, float aY, const char* aText, const float (&aColor)[4]) const;

  KC_GrowingArray<Entry> myEntries;
  int mySelected;
  float myLeftMargin;
  float myTopMargin;
  float myCursorX;
  float myCursorY;
  float myMouseX;
  float myMouseY;
  float myListHeight;
  float myRowHeight;
  float myNameWidth;
  float myValueWidth;
  int myRowsPerColumn;
  // Drag state carried from frame to frame.
  float myDragRemainder;
  bool myFirstDragFrameFlag;
  int myLockedCursorX;
  int myLockedCursorY;
  double myLastRemovalTime;
  bool myRemovalTimeSetFlag;
  static CursorLockHook ourCursorLockHook;
  static SY3D_Tweaker* ourInstance;
};
