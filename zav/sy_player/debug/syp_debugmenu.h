// The client's in-game debug menu: a tree of 57 numbered debug toggles drawn
// as text in the top left of the screen, switched by clicks, by the console
// command "DebugToggle" and by preset keys, and kept in the player's
// profile. The client's debug drawings read the toggles (GetValue, IsOn);
// the map-drawer container takes its mode from toggle 31. The menu also
// recomputes a few derived console values every frame (the "myQuib_"
// calculator).
#pragma once

#include "kc_string.h"

#include <cstdint>
#include <vector>

class KR_Console;
class SYCO_Profile;

// Prints the on-screen debug lines (the line-of-sight cheat's note).
class SYP_DebugTextPrinter
{
public:
  virtual ~SYP_DebugTextPrinter() {}
  virtual void Print(const char* aText) = 0;
};

class SYP_DebugMenu
{
public:
  enum
  {
    NUM_TOGGLES = 57,
    TOP_LEVEL = 57,  // an entry's parent at the top
    NO_LINK = 57,
    MAX_NAME = 31,
  };
  // Toggles read by the client.
  enum Toggle
  {
    TOGGLE_EFFECTS = 0,
    TOGGLE_LOS = 13,
    TOGGLE_PLAYER_STATS = 15,
    TOGGLE_UNIT_DAMAGE = 17,
    TOGGLE_UNIT_VISUAL_REP = 18,
    TOGGLE_UNIT_PHYSIC_REP = 19,
    TOGGLE_UNIT_CROUCHING = 20,
    TOGGLE_BUILDINGS = 21,
    TOGGLE_BUILDING_INFO = 22,
    TOGGLE_WORLD = 23,
    TOGGLE_FENCES = 25,
    TOGGLE_PROPS = 26,
    TOGGLE_SOUND_USAGE = 28,
    TOGGLE_FEEDBACK_STRESS = 29,
    TOGGLE_MAP_MODE = 31,
  };
  enum Kind
  {
    KIND_TOGGLE = 0,
    KIND_GROUP = 1,    // toggles every leaf below it
    KIND_COUNTER = 2,  // counts up to its limit, then 0
    KIND_RADIO = 3,
  };
  // The client's keys for the menu (it maps its own key codes onto these,
  // and calls HandleKey only while Left Shift is held).
  enum Key
  {
    KEY_BACKSPACE,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
  };

  struct Entry
  {
    int myKind;
    KC_LocChar myName[MAX_NAME + 1];
    int myParent;
    int myLinkedEntry;
    int myLinkedValue;  // -1: the entry's own new value
    int myLimit;
    int myRadioGroup;   // -1: none
  };
  // One text the menu draws, in relative screen coordinates.
  struct DrawnText
  {
    float myRect[4];
    KC_Str<KC_LocChar, 0> myText;
    uint32_t myColor;
  };
  // Text extents in fractions of the screen; the GUI drawer's by default.
  class TextMetrics
  {
  public:
    virtual ~TextMetrics() {}
    virtual float GetWidth(const KC_LocChar* aText) = 0;
    virtual float GetHeight(const KC_LocChar* aText) = 0;
  };

  static constexpr float TOP = 0.05f;
  static constexpr float LEFT = 0.05f;
  static constexpr float INDENT = 0.03f;
  static constexpr float COLUMN_STEP = 0.25f;
  static constexpr float COLUMN_BOTTOM = 0.75f;
  static constexpr uint32_t SHADOW_COLOR = 0xa0202020u;
  static constexpr uint32_t ON_GROUP_COLOR = 0xFFFFFF40u;
  static constexpr uint32_t ON_COLOR = 0xFFFFFFFFu;
  static constexpr uint32_t OFF_GROUP_COLOR = 0xffa0a040u;
  static constexpr uint32_t OFF_COLOR = 0xffa0a0a0u;

  SYP_DebugMenu();
  ~SYP_DebugMenu();
  SYP_DebugMenu(const SYP_DebugMenu&) = delete;
  SYP_DebugMenu& operator=(const SYP_DebugMenu&) = delete;

  // Builds the entries, takes the profile's stored values (the map mode
  // always starts at 0) and registers the calculator's variables and
  // "DebugToggle" with the console. Profile and console may be null.
  bool Init(SYCO_Profile* aProfile, KR_Console* aConsole);

  // The profile the toggles are kept in from now on (null: none); a block
  // stored in it replaces the values, the map mode starting at 0 again.
  void SetProfile(SYCO_Profile* aProfile);

  static const char* GetCommandName(int aToggle);
  // The toggle of that command name (compared exactly), -1 when none.
  static int FindCommand(const char* aName);
  const Entry& GetEntry(int aToggle) const { return myEntries[aToggle]; }
  bool IsOn(int aToggle) const;
  int GetValue(int aToggle) const;
  const int* GetValues() const { return myValues; }
  int Toggle(int aToggle);
  void Step(int aToggle);
  void Propagate(int aToggle, bool anOnFlag);
  void ApplyPreset(int aPreset);
  bool IsVisible(int aToggle) const;
  bool HasChildren(int aToggle) const;
  // The ancestors that are not toggle-all groups.
  int GetDepth(int aToggle) const;

  // The console command's work: the answer ("" when none).
  const char* RunCommand(const char* aText);
  void HandleKey(Key aKey);

  bool IsShown() const { return myShownFlag; }
  void SetShown(bool aShownFlag) { myShownFlag = aShownFlag; }
  bool IsActive() const { return myActiveFlag; }
  void SetActive(bool anActiveFlag) { myActiveFlag = anActiveFlag; }

  // Each frame while shown and active: clicks from the client's cursor.
  void Update();
  void UpdateWith(float aMouseX, float aMouseY, bool aPressedFlag);
  // The texts of the visible entries, shadow first, then each text.
  void Draw();
  void GetDrawList(std::vector<DrawnText>& anOut);
  void SetTextMetrics(TextMetrics* someMetrics) { myMetrics = someMetrics; }
  int GetFontIndex() const { return myFontIndex; }

  static void SetDebugTextPrinter(SYP_DebugTextPrinter* aPrinter) { ourDebugTextPrinter = aPrinter; }
  static void ClearDebugTextPrinter() { ourDebugTextPrinter = nullptr; }
  static SYP_DebugTextPrinter* GetDebugTextPrinter() { return ourDebugTextPrinter; }

  // The calculator's values (console variables "myQuib_...").
  struct Calculator
  {
    int mySpi = 300;
    int myMp5 = 83;
    float myMpm = 0.0f;
    float myMpf = 0.0f;
    int mySpiForm2 = 10;
    float myMaSpiTk = 0.0f;
    float myMaMp5Tk = 0.0f;
    float myMaPtk = 0.0f;
    bool myRefl = false;
    bool myT2 = false;
    void Recompute();
  };
  Calculator myCalculator;

private:
  struct Row
  {
    int myToggle;
    float myRect[4];  // left (with the indentation), top, right, bottom
  };
  // The rows of the visible entries; aFirstText is measured for the first
  // row (the menu's "12345678901234567890" when drawing, entry 0's name
  // when clicking).
  void LayOut(const KC_LocChar* aFirstText, std::vector<Row>& anOut);
  void StoreInProfile();
  KC_Str<KC_LocChar, 0> GetText(int aToggle) const;
  float MeasureWidth(const KC_LocChar* aText);
  float MeasureHeight(const KC_LocChar* aText);
  // The first step of Toggle with its link and group.
  void Click(int aToggle);

  bool myShownFlag;
  bool myActiveFlag;
  int myFontIndex;
  int myValues[NUM_TOGGLES];
  Entry myEntries[NUM_TOGGLES];
  SYCO_Profile* myProfile;
  KR_Console* myConsole;
  TextMetrics* myMetrics;
  char myAnswer[64];

  static SYP_DebugTextPrinter* ourDebugTextPrinter;
};
