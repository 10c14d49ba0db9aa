/*
 * Reads bloom setups from an XML file and works out how strongly a loaded setup shows at a given
 * time. ZA3D_BloomSetup::Create has the file checked by ZA3D_BloomReadFile, then turns the phase
 * elements of the matching setup into phases, each with an optional colour ramp. A phase offers
 * its values as console variables for as long as it lives, provided ourConsole was set before it
 * was constructed. UpdateWeight moves the setup through delay, fade-in, hold and fade-out, at most
 * one step a frame, and returns false once it has run out.
 */
#include "za3d_bloomsetup.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_xmlparser.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_console.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

KR_Console* ZA3D_BloomPhase::ourConsole = nullptr;
// Each constructed phase takes the next number and the destructor gives none back, so the variable
// names of two phases do not clash.
int ZA3D_BloomPhase::ourCounter = 0;

namespace
{
  // The position is the blend value, which ParseBlend returns and GetBlendName looks up. Slot 0
  // has no name, so both begin at 1.
  const char* const locBlendNames[ZA3D_BloomPhase::BLEND_LAST + 1] = {
    nullptr,       "ZERO",        "ONE",      "SRCCOLOR",    "INVSRCCOLOR", "SRCALPHA",
    "INVSRCALPHA", "DSTALPHA",    "INVDSTALPHA", "DSTCOLOR", "INVDSTCOLOR", "SRCALPHASAT"};

  // Up to aCount numbers; the missing ones read as -1.
  template <typename T>
  void locReadNumbers(const KC_XmlValue& aValue, T* anOut, int aCount)
  {
    int locRead = 0;
    if constexpr (std::is_floating_point<T>::value)
      locRead = aValue.GetFloatArray(anOut, aCount);
    else
      locRead = aValue.GetIntArray(anOut, aCount);
    // Default values do not survive a short list: "0.5 0.25" read as three numbers gives 0.5, 0.25
    // and -1. A negative count is treated as none read.
    for (int i = locRead < 0 ? 0 : locRead; i < aCount; ++i)
      anOut[i] = T(-1);
  }

  // The attribute's value, or null when it is missing or empty.
  const KC_XmlValue* locValue(const KC_XmlElement& anElement, const char* aName)
  {
    const KC_XmlElement::Attribute* locAttribute = anElement.FindAttribute(aName);
    return locAttribute && !locAttribute->myValue.IsEmpty() ? &locAttribute->myValue : nullptr;
  }

  // The names of a phase's variables, with the phase number.
  struct PhaseVariable
  {
    const char* mySuffix;
    char myKind;  // b(ool), i(nt), f(loat)
  };
  // The order has to match locTargets in RegisterVariables, and the kind has to match the member's
  // type, because the pointers are cast by kind from void. The assert there compares only the two
  // lengths.
  const PhaseVariable locPhaseVariables[] = {
    {"myEnable", 'b'},         {"myBloomType", 'i'},     {"myNumBlurPasses", 'i'}, {"myBlurExtraPunch", 'f'},
    {"myBlurMode", 'i'},       {"myBlurMasking", 'b'},   {"myBlurMaskFactor", 'f'}, {"myColorMode", 'i'},
    {"mySourceBlend", 'i'},    {"myDestBlend", 'i'},     {"myColor.R", 'f'},        {"myColor.G", 'f'},
    {"myColor.B", 'f'},        {"myColor.A", 'f'},       {"myColorRampFlag", 'b'},  {"myCenter", 'f'},
    {"myScale", 'f'},          {"myInvertFlag", 'i'},    {"myExponent", 'f'},       {"myMinClampAt", 'f'},
    {"myMinClampValue", 'f'},  {"myMaxClampAt", 'f'},    {"myMaxClampValue", 'f'},
  };

  // Registering and removing both build the name here, so they agree; phase 3 gives
  // "BlmPh3.myEnable".
  KC_String locVariableName(int aNumber, const char* aSuffix)
  {
    char locName[96];
    snprintf(locName, sizeof(locName), "BlmPh%d.%s", aNumber, aSuffix);
    return KC_String(locName);
  }
}

// ---- Ramp ------------------------------------------------------------------------------------

void ZA3D_BloomColorRamp::SetDefaults()
{
  // With these values the ramp changes nothing: (x - 0.5) * 1 + 0.5 is x again, and the clamps at
  // 0 and 1 touch no value between them.
  for (int c = 0; c < 3; ++c)
  {
    myCenter[c] = 0.5f;
    myScale[c] = 1.0f;
    myInvertFlag[c] = 0;
    myExponent[c] = 1.0f;
    myMinClampAt[c] = 0.0f;
    myMinClampValue[c] = 0.0f;
    myMaxClampAt[c] = 1.0f;
    myMaxClampValue[c] = 1.0f;
  }
}

bool ZA3D_BloomColorRamp::Load(const KC_XmlElement& anElement)
{
  // Attributes that are missing or empty keep these defaults, so a ramp element need name only
  // what it changes.
  SetDefaults();
  struct Member
  {
    const char* myName;
    float* myValues;
  };
  const Member locMembers[] = {
    {"myCenter", myCenter},         {"myScale", myScale},           {"myExponent", myExponent},
    {"myMinClampAt", myMinClampAt}, {"myMinClampValue", myMinClampValue}, {"myMaxClampAt", myMaxClampAt},
    {"myMaxClampValue", myMaxClampValue},
  };
  for (const Member& m : locMembers)
    if (const KC_XmlValue* v = locValue(anElement, m.myName))
      locReadNumbers(*v, m.myValues, 3);
  if (const KC_XmlValue* v = locValue(anElement, "myInvertFlag"))
  {
    int locFlags[3];
    locReadNumbers(*v, locFlags, 3);
    for (int c = 0; c < 3; ++c)
      myInvertFlag[c] = locFlags[c];
  }
  return true;
}

bool ZA3D_BloomColorRamp::Equals(const ZA3D_BloomColorRamp& anOther) const
{
  // Compares bytes, in step with the hash the ramp cache takes over the same bytes. Values such as
  // 0.0 and -0.0 therefore count as different.
  return memcmp(this, &anOther, sizeof(*this)) == 0;
}

// ---- Phase -----------------------------------------------------------------------------------

ZA3D_BloomPhase::ZA3D_BloomPhase() : myNumber(ourCounter++), myRegisteredConsole(nullptr)
{
  // The values must be set before the console is given pointers to them.
  SetDefaults();
  RegisterVariables();
}

// The console was given pointers into this object, so the variables have to go before its memory
// does.
ZA3D_BloomPhase::~ZA3D_BloomPhase() { RemoveVariables(); }

void ZA3D_BloomPhase::SetDefaults()
{
  myEnable = true;
  myBloomType = BLOOMTYPE_BLURRED;
  myNumBlurPasses = 1;
  myBlurExtraPunch = 0.0f;
  myBlurMode = BLURMODE_NORMAL;
  myBlurMasking = false;
  myBlurMaskFactor = 1.0f;
  myColorMode = COLORMODE_DESATURATED;
  // Source alpha with a destination factor of one adds the phase to the picture, in proportion to
  // its alpha.
  mySourceBlend = BLEND_SRCALPHA;
  myDestBlend = BLEND_ONE;
  for (float& c : myColor)
    c = 1.0f;
  myColorRampFlag = false;
  myColorRamp.SetDefaults();
}

void ZA3D_BloomPhase::RegisterVariables()
{
  KR_Console* c = ourConsole;
  // Without a console, myRegisteredConsole stays null and RemoveVariables later has nothing to do.
  if (!c)
    return;
  myRegisteredConsole = c;
  // Only the first channel of each ramp array has a variable; the other two keep what the file or
  // the defaults gave.
  void* const locTargets[] = {
    &myEnable,         &myBloomType,   &myNumBlurPasses, &myBlurExtraPunch, &myBlurMode,
    &myBlurMasking,    &myBlurMaskFactor, &myColorMode,  &mySourceBlend,    &myDestBlend,
    &myColor[0],       &myColor[1],    &myColor[2],      &myColor[3],       &myColorRampFlag,
    &myColorRamp.myCenter[0],       &myColorRamp.myScale[0],        &myColorRamp.myInvertFlag[0],
    &myColorRamp.myExponent[0],     &myColorRamp.myMinClampAt[0],   &myColorRamp.myMinClampValue[0],
    &myColorRamp.myMaxClampAt[0],   &myColorRamp.myMaxClampValue[0],
  };
  static_assert(sizeof(locTargets) / sizeof(locTargets[0]) == sizeof(locPhaseVariables) / sizeof(locPhaseVariables[0]),
                "one target per phase variable");
  for (size_t i = 0; i < sizeof(locPhaseVariables) / sizeof(locPhaseVariables[0]); ++i)
  {
    const KC_String locName = locVariableName(myNumber, locPhaseVariables[i].mySuffix);
    switch (locPhaseVariables[i].myKind)
    {
    case 'b': c->AddBoolVariable(locName.GetString(), static_cast<bool*>(locTargets[i]), 3); break;
    case 'i': c->AddIntVariable(locName.GetString(), static_cast<int*>(locTargets[i]), 3); break;
    default: c->AddFloatVariable(locName.GetString(), static_cast<float*>(locTargets[i]), 3); break;
    }
  }
}

void ZA3D_BloomPhase::RemoveVariables()
{
  // The console may have gone with the manager that gave it.
  if (!myRegisteredConsole || myRegisteredConsole != ourConsole)
    return;
  for (const PhaseVariable& v : locPhaseVariables)
    myRegisteredConsole->Remove(locVariableName(myNumber, v.mySuffix).GetString());
  myRegisteredConsole = nullptr;
}

bool ZA3D_BloomPhase::Load(const KC_XmlElement& anElement)
{
  SetDefaults();
  if (const KC_XmlValue* v = locValue(anElement, "myEnable"))
    myEnable = v->GetInt() != 0;
  // An unknown word is not an error: the type falls back to blurred, the blur mode to normal and
  // the colour mode to desaturated.
  if (const KC_XmlValue* v = locValue(anElement, "myBloomType"))
    myBloomType = v->Equals("HIRES") ? BLOOMTYPE_HIRES : BLOOMTYPE_BLURRED;
  if (const KC_XmlValue* v = locValue(anElement, "myNumBlurPasses"))
    myNumBlurPasses = v->GetInt();
  if (const KC_XmlValue* v = locValue(anElement, "myBlurExtraPunch"))
    myBlurExtraPunch = v->GetFloat();
  if (const KC_XmlValue* v = locValue(anElement, "myBlurMode"))
    myBlurMode = v->Equals("BLEED_LIGHT") ? BLURMODE_BLEED_LIGHT
                                          : (v->Equals("BLEED_DARK") ? BLURMODE_BLEED_DARK : BLURMODE_NORMAL);
  if (const KC_XmlValue* v = locValue(anElement, "myBlurMasking"))
    myBlurMasking = v->GetInt() != 0;
  if (const KC_XmlValue* v = locValue(anElement, "myBlurMaskFactor"))
    myBlurMaskFactor = v->GetFloat();
  if (const KC_XmlValue* v = locValue(anElement, "myColorMode"))
    myColorMode = v->Equals("RGB") ? COLORMODE_RGB : COLORMODE_DESATURATED;
  KC_String locText;
  if (const KC_XmlValue* v = locValue(anElement, "mySourceBlend"))
  {
    v->GetString(locText);
    mySourceBlend = ParseBlend(locText.GetString());
  }
  if (const KC_XmlValue* v = locValue(anElement, "myDestBlend"))
  {
    v->GetString(locText);
    myDestBlend = ParseBlend(locText.GetString());
  }
  // Four numbers are expected; leaving out the alpha makes it -1, not the default 1.
  if (const KC_XmlValue* v = locValue(anElement, "myColor"))
    locReadNumbers(*v, myColor, 4);
  const KC_XmlElement* locRamp = anElement.FindChild("colorramp");
  // The mere presence of the child element turns the ramp on, even if it has no attributes and so
  // describes the identity.
  myColorRampFlag = locRamp != nullptr;
  if (locRamp)
    myColorRamp.Load(*locRamp);
  return true;
}

// Case does not matter. A null or unknown name gives BLEND_ZERO, so a misspelt factor removes that
// side of the blend.
int ZA3D_BloomPhase::ParseBlend(const char* aName)
{
  for (int i = 1; aName && i <= BLEND_LAST; ++i)
    if (KC_StrCmpNoCase(aName, locBlendNames[i]) == 0)
      return i;
  return BLEND_ZERO;
}

const char* ZA3D_BloomPhase::GetBlendName(int aBlend)
{
  // A value outside the table is named as ONE, so the result is never null.
  return aBlend >= 1 && aBlend <= BLEND_LAST ? locBlendNames[aBlend] : locBlendNames[BLEND_ONE];
}

// ---- Setup -----------------------------------------------------------------------------------

ZA3D_BloomSetup::ZA3D_BloomSetup()
  : myPhases(4, 4), myElapsed(0.0f), myDelay(0.0f), myFadeInTime(0.0f), myHoldTime(1.0e30f), myFadeOutTime(0.0f),
    myWeight(0.0f), myFadeOutElapsed(0.0f), myFadeOutDuration(-1000.0f), myLastFrame(0)
{
}

ZA3D_BloomSetup::~ZA3D_BloomSetup()
{
  // The setup owns its phases, and deleting them also takes their variables off the console.
  for (int i = 0; i < myPhases.Count(); ++i)
    delete myPhases[i];
  myPhases.RemoveAll();
}

// Returns a parser whose root is known to be a bloom element of version 1, and the caller has to
// delete it. On failure the reason is logged under aFunction and the result is null.
KC_XmlParser* ZA3D_BloomReadFile(const char* aFileName, const char* aFunction)
{
  const char* locName = aFileName ? aFileName : "";
  KF_File locFile;
  const uint32_t locSize = locFile.Open(locName, KF_File::OPEN_READ) ? locFile.GetSize() : 0;
  // Parse takes the length as an int, so larger files are refused along with empty ones; both are
  // reported as a failed read.
  char* locText = locSize > 0 && locSize < 0x7FFFFFFF ? new char[locSize] : nullptr;
  if (!locText || !locFile.Read(locText, locSize))
  {
    delete[] locText;
    KC_DEBUG("%s: Bloom: Failed opening or reading (%s)", aFunction, locName);
    return nullptr;
  }
  KC_XmlParser* locParser = new KC_XmlParser();
  // A parse error is only logged here; whether the file can be used is decided by the root checks
  // that follow.
  if (!locParser->Parse(locText, int(locSize), true, locName))
    KC_DEBUG("%s: Bloom: Failed parsing (%s)", aFunction, locName);
  const KC_XmlElement* locRoot = locParser->GetRoot();
  if (!locRoot || !locRoot->GetName().Equals("bloom"))
  {
    KC_DEBUG("%s: Bloom: missing root <bloom> element (%s)", aFunction, locName);
    delete locParser;
    return nullptr;
  }
  if (!locRoot->GetAttributeValue("myVersion").Equals("1"))
  {
    KC_DEBUG("%s: Bloom: incompatible file version (%s)", aFunction, locName);
    delete locParser;
    return nullptr;
  }
  return locParser;
}

bool ZA3D_BloomSetup::Load(const char* aFileName, const char* aSetupName)
{
  const char* locSetupName = aSetupName ? aSetupName : "";
  KC_XmlParser* locParser = ZA3D_BloomReadFile(aFileName, "ZA3D_BloomSetup::Load");
  if (!locParser)
    return false;
  const KC_XmlElement* locRoot = locParser->GetRoot();
  for (int i = 0; i < locRoot->GetNumChildren(); ++i)
  {
    const KC_XmlElement* locSetup = locRoot->GetChild(i);
    if (!locSetup->GetName().Equals("setup"))
      continue;
    const KC_XmlValue locName = locSetup->GetAttributeValue("name");
    // The setup name is matched without regard to case, while the element names must match
    // exactly. The first match ends the search, so a later setup of the same name is not read.
    if (!locName.EqualsNoCase(locSetupName))
      continue;
    locName.GetString(myName);
    bool locResult = true;
    for (int p = 0; p < locSetup->GetNumChildren(); ++p)
    {
      const KC_XmlElement* locElement = locSetup->GetChild(p);
      if (!locElement->GetName().Equals("phase"))
        continue;
      ZA3D_BloomPhase* locPhase = new ZA3D_BloomPhase();
      if (locPhase->Load(*locElement) && myPhases.Add(locPhase))
        continue;
      // A phase that could not be loaded or stored is dropped and the rest are still read, but the
      // result is false, and Create then discards the whole setup.
      delete locPhase;
      locResult = false;
    }
    delete locParser;
    return locResult;
  }
  KC_DEBUG("ZA3D_BloomSetup::Load: Bloom: could not find setup '%s' (%s)", locSetupName, aFileName ? aFileName : "");
  delete locParser;
  return false;
}

// The caller owns the result. Phases read before a failure are freed by the setup's destructor.
ZA3D_BloomSetup* ZA3D_BloomSetup::Create(const char* aFileName, const char* aSetupName)
{
  ZA3D_BloomSetup* locSetup = new ZA3D_BloomSetup();
  if (locSetup->Load(aFileName, aSetupName))
    return locSetup;
  delete locSetup;
  return nullptr;
}

// With a delay of 1, fade-in 2, hold 5 and fade-out 2, the weight at 2 seconds is 1 / 2 = 0.5,
// from 3 to 8 it is 1, at 9 it is 1 - 1 / 2 = 0.5, and at 10 it is 0 and the result is false.
bool ZA3D_BloomSetup::UpdateWeight()
{
  // Only the first call in a frame does the work, so the elapsed time is not added twice; further
  // calls return true and leave the weight alone.
  if (KI_Time::ourFrameCounter == myLastFrame)
    return true;
  myLastFrame = KI_Time::ourFrameCounter;
  myElapsed += KI_Time::ourElapsedTime;
  myWeight = 1.0f;
  // A forced fade-out takes over from the timeline below and runs on its own clock: 0.5 seconds
  // into a duration of 2 the weight is 0.75.
  if (HasForcedFadeOut())
  {
    myFadeOutElapsed += KI_Time::ourElapsedTime;
    // Written with negations so that a duration of zero, a negative one or a NaN ends the setup at
    // once and never reaches the division.
    if (!(myFadeOutDuration > 0.0f) || !(myFadeOutDuration > myFadeOutElapsed))
    {
      myWeight = 0.0f;
      return false;
    }
    const float w = 1.0f - myFadeOutElapsed / myFadeOutDuration;
    myWeight = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
    return true;
  }
  float t = myElapsed;
  if (t < myDelay)
  {
    myWeight = 0.0f;
    return true;
  }
  // From here on t counts from the start of the current stage, as each finished stage takes its
  // length off.
  t -= myDelay;
  if (myFadeInTime > t)
  {
    myWeight = myFadeInTime == 0.0f ? 1.0f : t / myFadeInTime;
    return true;
  }
  t -= myFadeInTime;
  // The weight is still the 1 set above. The constructor's hold time of 1e30 seconds in practice
  // keeps a setup here until a fade-out is forced.
  if (myHoldTime > t)
    return true;
  t -= myHoldTime;
  if (myFadeOutTime > t)
  {
    myWeight = myFadeOutTime == 0.0f ? 1.0f : 1.0f - t / myFadeOutTime;
    return true;
  }
  myWeight = 0.0f;
  return false;
}
