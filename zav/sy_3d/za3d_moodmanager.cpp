/*
 * Keeps an ordered list of mood frames, each a name-sorted set of variables, and answers value
 * queries by blending between two frames. Create builds the single instance and loads frames from
 * mood files; SetFrame then picks a frame and restarts the blend, Update moves the blend factor on
 * by the clock, and GetDecimal and GetRGB mix the start and end values by that factor. Console
 * names are bound to the addresses of the current frame's own fields, so code that moves, deletes
 * or switches frames has to unbind them first and bind them again afterwards. Bit 0 of myDebugVar
 * hands frame and factor over to the console variables. SaveVars writes variables out as text
 * records, taking the values from the tweaker.
 */
#include "za3d_moodmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "ki_time.h"
#include "sy3d_console.h"
#include "sy3d_tweaker.h"
#include "zek.h"

#include <cstdio>
#include <cstring>
#include <new>

// Create sets this before loading and Destroy clears it. The static console commands reach the
// manager through it and do nothing while it is null.
ZA3D_MoodManager* ZA3D_MoodManager::ourInstance = nullptr;

namespace
{
  const int locConsoleFlags = 3;
  // AddConsoleNames puts this in front of a variable's name and GatherSaveNames strips it again,
  // so both have to use the same text.
  const char* const locPrefix = "MoodVar.";

  // The match is exact and case-sensitive. A null text counts as unknown, so a record without a
  // type still loads, as a decimal.
  int locTypeFromText(const char* aText, const char* aName)
  {
    if (aText && strcmp(aText, "MOOD_DATATYPE_DECIMAL") == 0)
      return MOOD_DATATYPE_DECIMAL;
    if (aText && strcmp(aText, "MOOD_DATATYPE_RGB") == 0)
      return MOOD_DATATYPE_RGB;
    if (aText && strcmp(aText, "MOOD_DATATYPE_FILE_AND_TEXT") == 0)
      return MOOD_DATATYPE_FILE_AND_TEXT;
    KC_DEBUG("Mood variable %s has the unknown type \"%s\"; it is read as a decimal", aName ? aName : "",
             aText ? aText : "");
    return MOOD_DATATYPE_DECIMAL;
  }

  // One line: the text, then the value and the text after it when given.
  void locWriteLine(KF_File& aFile, bool& anOkFlag, const char* aText, const char* aValue = nullptr,
                    const char* anAfter = "")
  {
    KC_String locLine(aText);
    if (aValue)
    {
      locLine += aValue;
      locLine += anAfter;
    }
    // The old flag stands last, so the line is still attempted after an earlier failure, while one
    // failed write keeps the flag false for the rest of the file.
    anOkFlag = aFile.Write(locLine.c_str(), (uint32_t)locLine.GetLength()) && aFile.Write("\r\n", 2) && anOkFlag;
  }
}

// ---- Variables and frames --------------------------------------------------------------------

ZA3D_MoodVariable::ZA3D_MoodVariable()
  : myType(MOOD_DATATYPE_DECIMAL), myEnableFlag(false), myUseEnvParamsFlag(false), myDecimal0(0.0f),
    myDecimal1(0.0f), myDecimal2(0.0f)
{
}

// Delegating first leaves both flags off and the decimals at zero. A variable made this way is
// therefore disabled until the caller sets myEnableFlag, and blends pass over it.
ZA3D_MoodVariable::ZA3D_MoodVariable(const char* aName, int aType) : ZA3D_MoodVariable()
{
  myName = aName ? aName : "";
  myType = aType;
}

// Byte order by strcmp, so upper and lower case differ. Insert and FindIndex compare the same way;
// changing one of them, or renaming a variable inside a frame, would break the binary search.
bool ZA3D_MoodVariable::operator<(const ZA3D_MoodVariable& anOther) const
{
  return strcmp(myName, anOther.myName) < 0;
}

// Compares the name alone: two variables with different types or values are equal when their names
// match.
bool ZA3D_MoodVariable::operator==(const ZA3D_MoodVariable& anOther) const
{
  return strcmp(myName, anOther.myName) == 0;
}

ZA3D_MoodFrame::ZA3D_MoodFrame() : myId(0), myVariables(8, 16, true) {}

ZA3D_MoodFrame::ZA3D_MoodFrame(uint32_t anId) : myId(anId), myVariables(8, 16, true) {}

// Finds the upper bound by halving the range. With the names A, C, C, a new C goes to index 3, so
// equal names stay in the order they were inserted and the list stays sorted.
bool ZA3D_MoodFrame::Insert(const ZA3D_MoodVariable& aVariable)
{
  // Behind every variable whose name is not greater.
  int locLow = 0;
  int locHigh = myVariables.Count();
  while (locLow < locHigh)
  {
    const int locMiddle = locLow + (locHigh - locLow) / 2;
    if (strcmp(aVariable.myName, myVariables[locMiddle].myName) < 0)
      locHigh = locMiddle;
    else
      locLow = locMiddle + 1;
  }
  return myVariables.InsertItemAtIndex(locLow, aVariable);
}

// Finds the lower bound, the first name not less than the one sought, and then checks that it is
// equal. With A, C, C a search for C gives 1, while B also stops at 1 but yields -1 because C is
// stored there. Of several equal names, lookups thus see the one inserted first.
int ZA3D_MoodFrame::FindIndex(const char* aName) const
{
  if (!aName)
    return -1;
  int locLow = 0;
  int locHigh = myVariables.Count();
  while (locLow < locHigh)
  {
    const int locMiddle = locLow + (locHigh - locLow) / 2;
    if (strcmp(myVariables[locMiddle].myName, aName) < 0)
      locLow = locMiddle + 1;
    else
      locHigh = locMiddle;
  }
  return locLow < myVariables.Count() && strcmp(myVariables[locLow].myName, aName) == 0 ? locLow : -1;
}

// The pointer refers to the frame's own storage. Inserting or removing variables can move them, so
// don't hold it across such a change.
ZA3D_MoodVariable* ZA3D_MoodFrame::Find(const char* aName)
{
  const int locIndex = FindIndex(aName);
  return locIndex >= 0 ? &myVariables[locIndex] : nullptr;
}

void ZA3D_MoodFrame::Clear()
{
  myVariables.Realloc(0);
}

// ---- Life cycle ------------------------------------------------------------------------------

ZA3D_MoodManager::ZA3D_MoodManager()
  : myEnabled(true), myMoodFrames(0, 8, true), myCurrentFrame(-1), myPreviousFrame(-1), myDebugVar(0),
    myInterpolation(0.0f), myInterpolationTime(-1.0f), myInterpolationStart(0.0f), myDebugFrameNum(-1),
    myConsoleNames(0, 16, true), myConsoleVarsWanted(false)
{
  // The console receives the addresses of members, so it reads and writes this object directly.
  // Each name registered here needs its entry in the destructor's list.
  if (SY3D_Console::Exists())
  {
    SY3D_Console::AddIntVariable("MoodDebugVar", &myDebugVar, locConsoleFlags);
    SY3D_Console::AddIntVariable("MoodFrameNum", &myDebugFrameNum, locConsoleFlags);
    SY3D_Console::AddFloatVariable("MoodFrameInterpolation", &myInterpolation, locConsoleFlags);
    SY3D_Console::AddCommand("MoodConsoleVars", &ConsoleVarsCommand, locConsoleFlags, nullptr);
    SY3D_Console::AddCommand("MoodSaveVars", &SaveVarsCommand, locConsoleFlags, nullptr);
    SY3D_Console::AddCommand("MoodSaveAllVars", &SaveAllVarsCommand, locConsoleFlags, nullptr);
    SY3D_Console::AddBoolVariable("MoodEnabled", &myEnabled, locConsoleFlags);
  }
}

// Names go before the memory they refer to: first the manager's own, then those bound to frame
// variables, and last the frames themselves.
ZA3D_MoodManager::~ZA3D_MoodManager()
{
  static const char* const locNames[] = {"MoodDebugVar",  "MoodFrameNum",    "MoodFrameInterpolation",
                                         "MoodConsoleVars", "MoodSaveVars", "MoodSaveAllVars", "MoodEnabled"};
  for (const char* locName : locNames)
    SY3D_Console::Remove(locName);
  RegisterConsoleVars(nullptr, false);
  DeleteFrames();
}

bool ZA3D_MoodManager::Create(const Zek* someMoodFiles)
{
  // An instance that already exists is kept as it is, and someMoodFiles is not loaded into it.
  // Success means that the manager exists, not that a mood file could be read.
  KC_ASSERT(!ourInstance);
  if (ourInstance)
    return true;
  ourInstance = new (std::nothrow) ZA3D_MoodManager();
  if (!ourInstance)
  {
    KC_ERROR("The mood manager could not be created: out of memory");
    return false;
  }
  ourInstance->LoadMoods(someMoodFiles);
  return true;
}

void ZA3D_MoodManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

void ZA3D_MoodManager::DeleteFrames()
{
  // The console names point into the frames: they go first.
  RemoveConsoleNames();
  // The array holds plain pointers that the manager owns, so the frames are deleted one by one
  // before the list is emptied.
  for (int i = 0; i < myMoodFrames.Count(); ++i)
    delete myMoodFrames[i];
  myMoodFrames.RemoveAll();
}

// ---- Loading ---------------------------------------------------------------------------------

void ZA3D_MoodManager::LoadMoods(const Zek* someMoodFiles)
{
  // Old indices must not outlive the old frames. With no current frame the getters return the
  // caller's default, and no variable names are bound until SetFrame picks a frame.
  myCurrentFrame = -1;
  myPreviousFrame = -1;
  myInterpolation = 0.0f;
  myInterpolationTime = -1.0f;
  myInterpolationStart = 0.0f;
  DeleteFrames();
  if (someMoodFiles)
  {
    const int locCount = someMoodFiles->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locMember = someMoodFiles->GetMember((unsigned)i);
      const char* locPath = locMember ? locMember->GetValue() : nullptr;
      if (!locPath || !*locPath)
        continue;
      // A file that fails to load leaves no gap: if the second of three files fails, the third
      // becomes frame 1. FindFrame finds a frame by its name hash, whatever its position.
      LoadFrame(locPath, locMember->GetNameHash());
    }
  }
  RebindConsoleVars();
}

// Builds one frame from a file and hands it to myMoodFrames. The document is deleted at the end on
// success and failure alike, so no path after its creation may return early.
bool ZA3D_MoodManager::LoadFrame(const char* aPath, uint32_t anId)
{
  Zek* locDocument = Zek::Create(aPath, false);
  if (!locDocument)
  {
    KC_ERROR("REZUVID: Could not load mood change file %s", aPath);
    return false;
  }
  bool locLoaded = false;
  const Zek* locSetup = locDocument->GetMember("myMoodSetup", 2);
  if (!locSetup)
    KC_ERROR("REZUVID: Invalid mood change file %s", aPath);
  const Zek* locList = locSetup ? locSetup->GetMember("myMoodVariables", 2) : nullptr;
  ZA3D_MoodFrame* locFrame = locList ? new (std::nothrow) ZA3D_MoodFrame(anId) : nullptr;
  if (locFrame)
  {
    const int locCount = locList->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locRecord = locList->GetMember((unsigned)i);
      if (!locRecord)
        continue;
      ZA3D_MoodVariable locVariable;
      locVariable.myName = locRecord->GetMemberValue("myName", 2);
      locVariable.myType = locTypeFromText(locRecord->GetMemberValue("myType", 2), locVariable.myName);
      locVariable.myEnableFlag = locRecord->GetMemberValueInt("myEnableFlag", 2) != 0;
      locVariable.myUseEnvParamsFlag = locRecord->GetMemberValueInt("myUseEnvParamsFlag", 2) != 0;
      locVariable.myDecimal0 = locRecord->GetMemberValueFloat("myDecimal0", 2);
      locVariable.myDecimal1 = locRecord->GetMemberValueFloat("myDecimal1", 2);
      locVariable.myDecimal2 = locRecord->GetMemberValueFloat("myDecimal2", 2);
      locVariable.myFile0 = locRecord->GetMemberValue("myFile0", 2);
      locVariable.myText0 = locRecord->GetMemberValue("myText0", 2);
      // Insert sorts by name, so the records may come in any order in the file.
      locFrame->Insert(locVariable);
    }
    locLoaded = myMoodFrames.Add(locFrame);
    if (!locLoaded)
    {
      KC_ERROR("The mood frame of %s could not be kept: out of memory", aPath);
      // The list did not take the frame, so it still belongs to this function.
      delete locFrame;
    }
  }
  delete locDocument;
  return locLoaded;
}

void ZA3D_MoodManager::RegisterVariable(const ZA3D_MoodVariable& aVariable, bool anAddFlag)
{
  // Inserting and removing move the frames' variables: unbind first.
  RemoveConsoleNames();
  for (int f = 0; f < myMoodFrames.Count(); ++f)
  {
    ZA3D_MoodFrame& locFrame = *myMoodFrames[f];
    // Adding does not overwrite: a frame that already has the name keeps its values, and a
    // differing type is only reported. Frames without the name get a copy of aVariable, flags
    // included.
    const int locIndex = locFrame.FindIndex(aVariable.myName);
    if (locIndex >= 0)
    {
      const ZA3D_MoodVariable& locOld = locFrame[locIndex];
      if (!anAddFlag)
        locFrame.RemoveAt(locIndex);
      else if (locOld.myType != aVariable.myType || !(locOld.myName == aVariable.myName))
        KC_ERROR("wrong mood variable type, %s != %s or %d != %d", locOld.myName.c_str(), aVariable.myName.c_str(),
                 locOld.myType, aVariable.myType);
    }
    else if (anAddFlag)
      locFrame.Insert(aVariable);
  }
  RebindConsoleVars();
}

int ZA3D_MoodManager::FindFrame(uint32_t anId) const
{
  for (int i = 0; i < myMoodFrames.Count(); ++i)
    if (myMoodFrames[i]->myId == anId)
      return i;
  return -1;
}

const ZA3D_MoodFrame* ZA3D_MoodManager::GetFrame(int anIndex) const
{
  return anIndex >= 0 && anIndex < myMoodFrames.Count() ? myMoodFrames[anIndex] : nullptr;
}

// ---- Frame selection and interpolation ---------------------------------------------------------

bool ZA3D_MoodManager::SetFrame(int anIndex, float anInterpolationTime)
{
  // Manual mode reports success although nothing changes, so true does not prove that anIndex is
  // now current.
  if (IsManual())
    return true;
  if (anIndex >= myMoodFrames.Count())
    return false;
  // The blend restarts even when the frame stays the same; picking the current frame again replays
  // its transition from 0.
  StartInterpolation(anInterpolationTime);
  if (anIndex != myCurrentFrame)
  {
    // The start side is the neighbour below the new frame, not the frame shown before. Going from
    // frame 1 to frame 4 blends from frame 3, or from lower ones where 3 has no enabled value. For
    // frame 0 this gives -1, which makes the caller's default the start value.
    myPreviousFrame = anIndex - 1;
    myCurrentFrame = anIndex;
    RebindConsoleVars();
  }
  return true;
}

void ZA3D_MoodManager::StartInterpolation(float aTime)
{
  if (IsManual())
    return;
  // The sign selects the mode in Update: positive is a duration, zero finishes at the next Update,
  // and negative leaves the factor to SetInterpolation.
  myInterpolationTime = aTime;
  myInterpolation = 0.0f;
  myInterpolationStart = KI_Time::ourCurrentTime;
}

// The value is stored unclamped, so a factor outside 0..1 makes the getters extrapolate. In manual
// mode the console's value stands.
void ZA3D_MoodManager::SetInterpolation(float aValue)
{
  if (!IsManual())
    myInterpolation = aValue;
}

void ZA3D_MoodManager::Update()
{
  if (IsManual())
  {
    if (myDebugFrameNum != myCurrentFrame)
    {
      const int locSaved = myDebugVar;
      // SetFrame refuses to act while bit 0 is set, so the bit is cleared for this one call and
      // then restored together with the other bits.
      myDebugVar &= ~1;
      SetFrame(myDebugFrameNum, -1.0f);
      myDebugVar = locSaved;
      // Takes over the frame really in use. With 3 frames, a typed 7 is refused by SetFrame and
      // springs back to the current index, so it isn't tried again at every Update.
      myDebugFrameNum = myCurrentFrame;
    }
    // Drops a running timed blend. Once manual mode ends, the factor stays where the console left
    // it instead of jumping to where the old clock would have put it.
    myInterpolationTime = -1.0f;
    return;
  }
  if (myInterpolation >= 1.0f)
    return;
  if (myInterpolationTime > 0.0f)
  {
    // Elapsed time over duration: started at 10.0 with a time of 4.0, the clock at 11.0 gives
    // 0.25. From 14.0 on the result is held at 1, and later calls return early.
    const float locValue = (KI_Time::ourCurrentTime - myInterpolationStart) / myInterpolationTime;
    myInterpolation = locValue >= 1.0f ? 1.0f : locValue;
  }
  else if (myInterpolationTime == 0.0f)
    myInterpolation = 1.0f;
}

// ---- Values ------------------------------------------------------------------------------------

const ZA3D_MoodVariable* ZA3D_MoodManager::FindStart(const char* aName) const
{
  // A previous index past the end falls back to the last frame. A negative one yields null, which
  // the getters read as "start from the default".
  const int locFirst = myPreviousFrame < myMoodFrames.Count() ? myPreviousFrame : myMoodFrames.Count() - 1;
  return locFirst >= 0 ? FindEnabledVariable(locFirst, aName) : nullptr;
}

// Blends linearly: a start of 2, an end of 4 and a factor of 0.25 give 2.5. myUseEnvParamsFlag
// replaces the stored number with the caller's default, on either side.
float ZA3D_MoodManager::GetDecimal(const char* aName, float aDefault) const
{
  const ZA3D_MoodVariable* locStart = FindStart(aName);
  const float locS = !locStart || locStart->myUseEnvParamsFlag ? aDefault : locStart->myDecimal0;
  // Stays in force when there is no current frame, so the value then blends towards the default.
  float locE = aDefault;
  if (const ZA3D_MoodFrame* locFrame = GetFrame(myCurrentFrame))
  {
    const int locIndex = locFrame->FindIndex(aName);
    // A frame that lacks the variable, or has it disabled below, does not change it: the end
    // equals the start, and the value holds through the blend.
    if (locIndex < 0)
      locE = locS;
    else
    {
      const ZA3D_MoodVariable& locVariable = (*locFrame)[locIndex];
      locE = !locVariable.myEnableFlag ? locS : locVariable.myUseEnvParamsFlag ? aDefault : locVariable.myDecimal0;
    }
  }
  const float t = myInterpolation;
  return (1.0f - t) * locS + t * locE;
}

// Follows the same start and end rules as GetDecimal, with one choice made for the whole colour
// and the three components then blended separately.
KC_Vector3f ZA3D_MoodManager::GetRGB(const char* aName, const KC_Vector3f& aDefault) const
{
  const ZA3D_MoodVariable* locStart = FindStart(aName);
  const KC_Vector3f locS = !locStart || locStart->myUseEnvParamsFlag
                             ? aDefault
                             : KC_Vector3f(locStart->myDecimal0, locStart->myDecimal1, locStart->myDecimal2);
  KC_Vector3f locE = aDefault;
  if (const ZA3D_MoodFrame* locFrame = GetFrame(myCurrentFrame))
  {
    const int locIndex = locFrame->FindIndex(aName);
    if (locIndex < 0)
      locE = locS;
    else
    {
      const ZA3D_MoodVariable& v = (*locFrame)[locIndex];
      locE = !v.myEnableFlag         ? locS
             : v.myUseEnvParamsFlag ? aDefault
                                    : KC_Vector3f(v.myDecimal0, v.myDecimal1, v.myDecimal2);
    }
  }
  const float t = myInterpolation;
  return KC_Vector3f((1.0f - t) * locS.x + t * locE.x, (1.0f - t) * locS.y + t * locE.y,
                     (1.0f - t) * locS.z + t * locE.z);
}

// Ignores myEnableFlag, unlike FindEnabledVariable, so disabled variables are found too.
ZA3D_MoodVariable* ZA3D_MoodManager::FindVariable(int aFrame, const char* aName)
{
  if (aFrame < 0 || aFrame >= myMoodFrames.Count())
    return nullptr;
  return myMoodFrames[aFrame]->Find(aName);
}

ZA3D_MoodVariable* ZA3D_MoodManager::FindEnabledVariable(int aFrame, const char* aName)
{
  // The cast to const selects the const overload; without it this function would call itself
  // without end. Removing const from the result is legal because this object is not const here.
  return const_cast<ZA3D_MoodVariable*>(static_cast<const ZA3D_MoodManager*>(this)->FindEnabledVariable(aFrame, aName));
}

const ZA3D_MoodVariable* ZA3D_MoodManager::FindEnabledVariable(int aFrame, const char* aName) const
{
  if (aFrame >= myMoodFrames.Count())
    return nullptr;
  // Walks down to the nearest frame that has the variable enabled. If frame 2 lacks it and frame 1
  // has it disabled, the one in frame 0 is returned. A negative aFrame skips the loop and gives
  // null.
  for (int f = aFrame; f >= 0; --f)
  {
    const ZA3D_MoodFrame& locFrame = *myMoodFrames[f];
    const int locIndex = locFrame.FindIndex(aName);
    if (locIndex >= 0 && locFrame[locIndex].myEnableFlag)
      return &locFrame[locIndex];
  }
  return nullptr;
}

ZA3D_MoodVariable* ZA3D_MoodManager::FindVariableIndex(int aFrame, const char* aName, int& anIndexOut)
{
  // Set before the range check, so the caller reads -1 on each path that returns null.
  anIndexOut = -1;
  if (aFrame < 0 || aFrame >= myMoodFrames.Count())
    return nullptr;
  anIndexOut = myMoodFrames[aFrame]->FindIndex(aName);
  return anIndexOut >= 0 ? &(*myMoodFrames[aFrame])[anIndexOut] : nullptr;
}

int ZA3D_MoodManager::TypeFromText(const char* aText, const char* aName) { return locTypeFromText(aText, aName); }

// The fraction is cut off, not rounded: 254.9 gives 254, while 300 gives 255 and -5 gives 0.
uint8_t ZA3D_MoodManager::ClampToByte(float aValue)
{
  const int locValue = (int)aValue;
  return (uint8_t)(locValue < 0 ? 0 : locValue > 255 ? 255 : locValue);
}

// ---- Console -----------------------------------------------------------------------------------

void ZA3D_MoodManager::RegisterConsoleVars(const char* aPattern, bool anAddFlag)
{
  RemoveConsoleNames();
  // The wish and the pattern are remembered, not just carried out, so that RebindConsoleVars can
  // repeat the binding for another frame.
  myConsoleVarsWanted = anAddFlag;
  if (!anAddFlag)
  {
    myConsolePattern.Clear();
    return;
  }
  char locPattern[256];
  // The text is copied because the '#' replacement below writes into it. At most 255 characters
  // are kept; "Sun#" becomes "Sun*".
  snprintf(locPattern, sizeof(locPattern), "%s", aPattern ? aPattern : "");
  for (char* p = locPattern; *p; ++p)
    if (*p == '#')
      *p = '*';
  myConsolePattern = locPattern;
  AddConsoleNames(myConsolePattern);
}

// Must follow each change of the current frame or of a frame's variables, since the old names
// refer to the former fields. Without an earlier request to bind, it just removes.
void ZA3D_MoodManager::RebindConsoleVars()
{
  RemoveConsoleNames();
  if (myConsoleVarsWanted)
    AddConsoleNames(myConsolePattern);
}

void ZA3D_MoodManager::AddConsoleNames(const char* aPattern)
{
  if (!SY3D_Console::Exists() || myCurrentFrame < 0 || myCurrentFrame >= myMoodFrames.Count())
    return;
  ZA3D_MoodFrame& locFrame = *myMoodFrames[myCurrentFrame];
  SY3D_Tweaker* locTweaker = SY3D_Tweaker::GetInstance();
  // Records the name for RemoveConsoleNames and shows it to the tweaker, if there is one. A
  // console name left out here would outlive the variable it refers to.
  auto locAdd = [&](const KC_String& aName) {
    myConsoleNames.Add(aName);
    if (locTweaker)
      locTweaker->AddMatching(aName);
  };
  for (int i = 0; i < locFrame.Count(); ++i)
  {
    ZA3D_MoodVariable& v = locFrame[i];
    if (aPattern && *aPattern && !KC_WildcardMatch(v.myName, aPattern))
      continue;
    const KC_String locBase = KC_String(locPrefix) + v.myName;
    if (v.myType == MOOD_DATATYPE_DECIMAL)
    {
      SY3D_Console::AddFloatVariable(locBase, &v.myDecimal0, locConsoleFlags);
      locAdd(locBase);
    }
    else if (v.myType == MOOD_DATATYPE_RGB)
    {
      // One colour becomes three float names: "MoodVar.Fog" gives "MoodVar.Fog.r", ".g" and ".b",
      // bound to the three decimals in that order. GatherSaveNames and SaveVars rely on these
      // suffixes.
      float* const locValues[3] = {&v.myDecimal0, &v.myDecimal1, &v.myDecimal2};
      static const char* const locSuffixes[3] = {".r", ".g", ".b"};
      for (int c = 0; c < 3; ++c)
      {
        const KC_String locName = locBase + locSuffixes[c];
        SY3D_Console::AddFloatVariable(locName, locValues[c], locConsoleFlags);
        locAdd(locName);
      }
    }
    else
      continue;
    const KC_String locEnable = locBase + "_Enable";
    SY3D_Console::AddBoolVariable(locEnable, &v.myEnableFlag, locConsoleFlags);
    locAdd(locEnable);
  }
}

void ZA3D_MoodManager::RemoveConsoleNames()
{
  // Uses the recorded names rather than the current frame, so it also works after the current
  // frame index has changed. Calling it twice does no harm, as the list is empty the second time.
  for (int i = 0; i < myConsoleNames.Count(); ++i)
    SY3D_Console::Remove(myConsoleNames[i]);
  myConsoleNames.RemoveAll();
}

void ZA3D_MoodManager::GatherSaveNames(bool anAllVariablesFlag, KC_GrowingArray<KC_String>& someNames) const
{
  if (anAllVariablesFlag)
  {
    // Needs at least one frame; SaveVars checks that before it calls.
    const ZA3D_MoodFrame& locFrame = *myMoodFrames[0];
    for (int i = 0; i < locFrame.Count(); ++i)
      someNames.Add(locFrame[i].myName);
  }
  else if (SY3D_Tweaker* locTweaker = SY3D_Tweaker::GetInstance())
  {
    // Without a tweaker this branch is skipped and the list stays empty.
    KC_GrowingArray<KR_ConsoleVariable> locVariables(0, 32, true);
    locTweaker->GetAllVariables(locVariables);
    const size_t locPrefixLength = strlen(locPrefix);
    for (int i = 0; i < locVariables.Count(); ++i)
    {
      const char* locName = locVariables[i].myName;
      if (!locName || strncmp(locName, locPrefix, locPrefixLength) != 0)
        continue;
      char locShort[256];
      snprintf(locShort, sizeof(locShort), "%s", locName + locPrefixLength);
      size_t locLength = strlen(locShort);
      // Turns a console name back into a variable name by cutting one suffix: "MoodVar.Fog.r"
      // becomes "Fog.r" and then "Fog". The lengths 7 and 2 belong to "_Enable" and the colour
      // suffixes and must change with them.
      if (locLength >= 7 && strcmp(locShort + locLength - 7, "_Enable") == 0)
        locShort[locLength - 7] = 0;
      else if (locLength >= 2 && (strcmp(locShort + locLength - 2, ".r") == 0 ||
                                  strcmp(locShort + locLength - 2, ".g") == 0 ||
                                  strcmp(locShort + locLength - 2, ".b") == 0))
        locShort[locLength - 2] = 0;
      someNames.Add(KC_String(locShort));
    }
  }

}

void ZA3D_MoodManager::SaveVars(const char* aFileName, bool anAllVariablesFlag)
{
  if (!aFileName || !*aFileName || myMoodFrames.Count() == 0)
    return;
  KC_GrowingArray<KC_String> locNames(0, 32, true);
  GatherSaveNames(anAllVariablesFlag, locNames);

  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_WRITE))
  {
    KC_ERROR("The mood variables could not be saved: %s did not open for writing", aFileName);
    return;
  }
  SY3D_Tweaker* locTweaker = SY3D_Tweaker::GetInstance();
  auto locValueText = [&](const KC_String& aName) {
    KC_String locText;
    if (locTweaker)
      locTweaker->GetValueText(aName, locText);
    return locText;
  };
  bool locOk = true;
  for (int i = 0; i < locNames.Count(); ++i)
  {
    // A bound colour comes from the tweaker as four names that all shorten to the same one.
    // Neighbouring repeats are dropped here, so a run of them yields one record.
    if (i > 0 && locNames[i] == locNames[i - 1])
      continue;
    // Supplies just the name and the type, from frame 0. A variable that is missing or disabled
    // there is not written.
    const ZA3D_MoodVariable* v = FindEnabledVariable(0, locNames[i]);
    if (!v)
      continue;
    const KC_String locBase = KC_String(locPrefix) + v->myName;
    locWriteLine(locFile, locOk, "MoodVariable MoodVariable(", v->myName, ")");
    locWriteLine(locFile, locOk, "{");
    locWriteLine(locFile, locOk, "\tmyName ", v->myName);
    const KC_String locEnable = locValueText(locBase + "_Enable");
    // Only the text "no", in any case, writes 0. An empty text, as when there is no tweaker,
    // writes 1.
    locWriteLine(locFile, locOk, KC_StrCmpNoCase(locEnable, "no") == 0 ? "\tmyEnableFlag 0" : "\tmyEnableFlag 1");
    if (v->myType == MOOD_DATATYPE_DECIMAL)
    {
      const KC_String locValue = locValueText(locBase);
      locWriteLine(locFile, locOk, "\tmyType MOOD_DATATYPE_DECIMAL");
      // A decimal without a tweaker value is written as 0.0, not as the number stored in the
      // frame.
      locWriteLine(locFile, locOk, "\tmyDecimal0 ", locValue.IsEmpty() ? "0.0" : locValue.c_str());
      locWriteLine(locFile, locOk, "\tmyDecimal1 0.0");
      locWriteLine(locFile, locOk, "\tmyDecimal2 0.0");
    }
    else if (v->myType == MOOD_DATATYPE_RGB)
    {
      locWriteLine(locFile, locOk, "\tmyType MOOD_DATATYPE_RGB");
      locWriteLine(locFile, locOk, "\tmyDecimal0 ", locValueText(locBase + ".r").c_str());
      locWriteLine(locFile, locOk, "\tmyDecimal1 ", locValueText(locBase + ".g").c_str());
      locWriteLine(locFile, locOk, "\tmyDecimal2 ", locValueText(locBase + ".b").c_str());
    }
    locWriteLine(locFile, locOk, "\tmyFile0 <empty>");
    locWriteLine(locFile, locOk, "\tmyText0 <empty>");
    locWriteLine(locFile, locOk, "}");
  }
  // Close stands first in the condition, so the file is closed even when a write has already
  // failed, and a failing Close is reported as well.
  if (!locFile.Close() || !locOk)
    KC_ERROR("The mood variables could not be written completely to %s", aFileName);
}

bool ZA3D_MoodManager::ConsoleVarsCommand(char* aBuffer)
{
  if (!ourInstance)
    return true;
  // No argument, or one that starts with '0', unbinds the names; other text is taken as the
  // pattern.
  if (!aBuffer || !*aBuffer || aBuffer[0] == '0')
    ourInstance->RegisterConsoleVars(nullptr, false);
  else
    ourInstance->RegisterConsoleVars(aBuffer, true);
  return true;
}

// The command's whole argument is the file name; SaveVars ignores a null or empty one.
bool ZA3D_MoodManager::SaveVarsCommand(char* aBuffer)
{
  if (ourInstance)
    ourInstance->SaveVars(aBuffer, false);
  return true;
}

bool ZA3D_MoodManager::SaveAllVarsCommand(char* aBuffer)
{
  if (ourInstance)
    ourInstance->SaveVars(aBuffer, true);
  return true;
}
