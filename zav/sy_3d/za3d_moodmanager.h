// Moods: a map's look changing during a match, as ordered frames of named
// variables from the map's mood change files, blended from the value before
// the current frame to the current frame's. The console names of the current
// frame's variables are bound anew after every change of the frames.
#pragma once

#include "kc_growingarray.h"
#include "kc_sortedgrowingarray.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"

#include <cstdint>

class Zek;

enum MOOD_DATATYPE
{
  MOOD_DATATYPE_DECIMAL = 0,
  MOOD_DATATYPE_RGB = 1,
  MOOD_DATATYPE_FILE_AND_TEXT = 2,
};

struct ZA3D_MoodVariable
{
  ZA3D_MoodVariable();
  ZA3D_MoodVariable(const char* aName, int aType);

  // Frames keep their variables in ascending name order.
  bool operator<(const ZA3D_MoodVariable& anOther) const;
  bool operator==(const ZA3D_MoodVariable& anOther) const;

  KC_String myName;
  int myType;
  bool myEnableFlag;
  bool myUseEnvParamsFlag;
  float myDecimal0;
  float myDecimal1;
  float myDecimal2;
  KC_String myFile0;
  KC_String myText0;
};

class ZA3D_MoodFrame
{
public:
  ZA3D_MoodFrame();
  explicit ZA3D_MoodFrame(uint32_t anId);

  // Inserts behind any variable of the same name; false when the list cannot grow.
  bool Insert(const ZA3D_MoodVariable& aVariable);
  // Index of the first variable of that name, -1 when none (binary search).
  int FindIndex(const char* aName) const;
  ZA3D_MoodVariable* Find(const char* aName);
  void RemoveAt(int anIndex) { myVariables.RemoveAtIndex(anIndex); }
  int Count() const { return myVariables.Count(); }
  ZA3D_MoodVariable& operator[](int anIndex) { return myVariables[anIndex]; }
  const ZA3D_MoodVariable& operator[](int anIndex) const { return myVariables[anIndex]; }
  void Clear();

  uint32_t myId;
  KC_SortedGrowingArray<ZA3D_MoodVariable> myVariables;
};

class ZA3D_MoodManager
{
public:
  // Asserts "!ourInstance"; false only when the manager cannot be made.
  static bool Create(const Zek* someMoodFiles);
  static void Destroy();
  static ZA3D_MoodManager* GetInstance() { return ourInstance; }

  // Replaces all frames: one per loadable mood change file of the list.
  void LoadMoods(const Zek* someMoodFiles);
  // Adds the variable to every frame that lacks it (add) or removes it from
  // every frame (not add).
  void RegisterVariable(const ZA3D_MoodVariable& aVariable, bool anAddFlag);
  int FindFrame(uint32_t anId) const;
  // A negative index means no frame; false for an index at or past the frames.
  bool SetFrame(int anIndex, float anInterpolationTime);
  void StartInterpolation(float aTime);
  void SetInterpolation(float aValue);
  // Once a frame.
  void Update();

  float GetDecimal(const char* aName, float aDefault) const;
  // Components 0..255.
  KC_Vector3f GetRGB(const char* aName, const KC_Vector3f& aDefault) const;

  // Null for a frame outside the list.
  ZA3D_MoodVariable* FindVariable(int aFrame, const char* aName);
  ZA3D_MoodVariable* FindEnabledVariable(int aFrame, const char* aName);
  const ZA3D_MoodVariable* FindEnabledVariable(int aFrame, const char* aName) const;
  ZA3D_MoodVariable* FindVariableIndex(int aFrame, const char* aName, int& anIndexOut);

  // "MoodVar." names of the current frame's variables matching the pattern
  // ('#' read as '*'; empty or null: all); without add, all of them go.
  void RegisterConsoleVars(const char* aPattern, bool anAddFlag);
  void SaveVars(const char* aFileName, bool anAllVariablesFlag);

  static uint8_t ClampToByte(float aValue);
  // A "myType" text as a type number; an unknown text reads as a decimal.
  static int TypeFromText(const char* aText, const char* aName);

  int GetNumFrames() const { return myMoodFrames.Count(); }
  const ZA3D_MoodFrame* GetFrame(int anIndex) const;
  // The console names bound to the current frame's variables.
  int GetNumConsoleNames() const { return myConsoleNames.Count(); }
  const char* GetConsoleName(int anIndex) const { return myConsoleNames[anIndex]; }

  bool myEnabled;
  KC_GrowingArray<ZA3D_MoodFrame*> myMoodFrames;
  int myCurrentFrame;
  int myPreviousFrame;
  int myDebugVar;
  float myInterpolation;
  float myInterpolationTime;
  float myInterpolationStart;
  int myDebugFrameNum;

private:
  ZA3D_MoodManager();
  ~ZA3D_MoodManager();
  ZA3D_MoodManager(const ZA3D_MoodManager&) = delete;
  ZA3D_MoodManager& operator=(const ZA3D_MoodManager&) = delete;

  bool IsManual() const { return (myDebugVar & 1) != 0; }
  void DeleteFrames();
  bool LoadFrame(const char* aPath, uint32_t anId);
  // Start value of a blend: the first enabled variable from the previous
  // frame down; the default when none.
  const ZA3D_MoodVariable* FindStart(const char* aName) const;
  void AddConsoleNames(const char* aPattern);
  void RemoveConsoleNames();
  // After the frames or the current frame changed: the bound names again.
  void RebindConsoleVars();
  // The names SaveVars writes: frame 0's, or the tweaker's "MoodVar." ones.
  void GatherSaveNames(bool anAllVariablesFlag, KC_GrowingArray<KC_String>& someNames) const;

  static bool ConsoleVarsCommand(char* aBuffer);
  static bool SaveVarsCommand(char* aBuffer);
  static bool SaveAllVarsCommand(char* aBuffer);

  KC_GrowingArray<KC_String> myConsoleNames;
  KC_String myConsolePattern;
  bool myConsoleVarsWanted;

  static ZA3D_MoodManager* ourInstance;
};
