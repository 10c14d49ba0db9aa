// Bloom setups: a named list of phases read from a bloom setups file (a small
// XML dialect, root <bloom myVersion="1">), each phase with its console
// variables, and the fade envelope that gives a setup its weight. The
// manager (za3d_bloom.h) keeps the active setups, draws them and saves them.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KC_XmlElement;
class KR_Console;

// Compared and hashed byte for byte: eight members of one value per colour
// channel, in this order, no padding.
struct ZA3D_BloomColorRamp
{
  float myCenter[3];
  float myScale[3];
  int32_t myInvertFlag[3];
  float myExponent[3];
  float myMinClampAt[3];
  float myMinClampValue[3];
  float myMaxClampAt[3];
  float myMaxClampValue[3];

  ZA3D_BloomColorRamp() { SetDefaults(); }
  void SetDefaults();
  // Defaults, then the attributes of a "colorramp" element; cannot fail.
  bool Load(const KC_XmlElement& anElement);
  bool Equals(const ZA3D_BloomColorRamp& anOther) const;
};
static_assert(sizeof(ZA3D_BloomColorRamp) == 96, "the ramp record is hashed as 96 bytes");

class ZA3D_BloomPhase
{
public:
  enum { BLOOMTYPE_HIRES = 0, BLOOMTYPE_BLURRED = 1 };
  enum { BLURMODE_NORMAL = 0, BLURMODE_BLEED_LIGHT = 1, BLURMODE_BLEED_DARK = 2 };
  enum { COLORMODE_RGB = 0, COLORMODE_DESATURATED = 1 };
  enum { BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_LAST = 11 };

  // Takes the next phase number and registers the phase's console variables.
  ZA3D_BloomPhase();
  // Removes them again.
  ~ZA3D_BloomPhase();
  ZA3D_BloomPhase(const ZA3D_BloomPhase&) = delete;
  ZA3D_BloomPhase& operator=(const ZA3D_BloomPhase&) = delete;

  void SetDefaults();
  // Defaults, then the attributes and the first "colorramp" child; cannot fail.
  bool Load(const KC_XmlElement& anElement);

  // Blend factor names, case-blind when read; unknown names read as "ZERO",
  // numbers outside 1 to 11 are written as "ONE".
  static int ParseBlend(const char* aName);
  static const char* GetBlendName(int aBlend);

  // The console the phases register in (the bloom manager's) and the phase
  // counter; the manager's constructor sets both.
  static void SetConsole(KR_Console* aConsole) { ourConsole = aConsole; }
  static KR_Console* GetConsole() { return ourConsole; }
  static void ResetCounter() { ourCounter = 0; }
  int GetNumber() const { return myNumber; }

  bool myEnable;
  int myBloomType;
  int myNumBlurPasses;
  float myBlurExtraPunch;
  int myBlurMode;
  bool myBlurMasking;
  float myBlurMaskFactor;
  int myColorMode;
  int mySourceBlend;
  int myDestBlend;
  float myColor[4];
  bool myColorRampFlag;
  ZA3D_BloomColorRamp myColorRamp;

private:
  void RegisterVariables();
  void RemoveVariables();

  int myNumber;
  KR_Console* myRegisteredConsole;
  static KR_Console* ourConsole;
  static int ourCounter;
};

class ZA3D_BloomSetup
{
public:
  ZA3D_BloomSetup();
  ~ZA3D_BloomSetup();
  ZA3D_BloomSetup(const ZA3D_BloomSetup&) = delete;
  ZA3D_BloomSetup& operator=(const ZA3D_BloomSetup&) = delete;

  // Fills this setup from the first setup of that name (case-blind) in the
  // file; false with a debug line when the file, its root, its version or the
  // setup is wrong.
  bool Load(const char* aFileName, const char* aSetupName);
  // A loaded setup, or null.
  static ZA3D_BloomSetup* Create(const char* aFileName, const char* aSetupName);

  // Once per frame: advances the envelope and sets the weight; false once the
  // setup has ended. A second call in the same frame changes nothing.
  bool UpdateWeight();

  bool HasForcedFadeOut() const { return myFadeOutDuration >= -999.0f; }
  int GetNumPhases() const { return myPhases.Count(); }
  ZA3D_BloomPhase* GetPhase(int anIndex) const { return myPhases[anIndex]; }

  KC_String myName;
  KC_GrowingArray<ZA3D_BloomPhase*> myPhases;
  float myElapsed;
  float myDelay;
  float myFadeInTime;
  float myHoldTime;
  float myFadeOutTime;
  float myWeight;
  float myFadeOutElapsed;
  float myFadeOutDuration;
  uint32_t myLastFrame;
};

// Reads a bloom setups file and checks its root and version; the messages
// name aFunction. Null (after the debug line) when the file is unusable; the
// caller deletes the parser, which owns the text its tree points into.
class KC_XmlParser;
KC_XmlParser* ZA3D_BloomReadFile(const char* aFileName, const char* aFunction);
