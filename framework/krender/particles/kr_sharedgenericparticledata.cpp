/*
 * Reads a particle definition from a text file, line by line, and turns it into the values the
 * emitters run on. One line buffer is handed through the readers that Load calls in file order:
 * most checks look at the line already in the buffer, and a reader that accepts a line fetches the
 * next one. Optional lines are therefore recognised only at their own place in the sequence.
 * DeriveValues runs last, because the ring size, buffer reservations and average size need the
 * flags, times and phases together. Two static counters follow the loaded definitions by kind, so
 * loading, reloading and destruction must keep them in step.
 */
#include "kr_sharedgenericparticledata.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_render.h"
#include "kr_surfacehooks.h"
#include "kr_textscan.h"
#include "kr_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The first counter follows construction and destruction. The next two change when a load has
// succeeded and are given back on a reload or in the destructor.
int KR_SharedGenericParticleData::ourNumGenericParticleData = 0;
int KR_SharedGenericParticleData::ourNumStreakOrAddAlphaData = 0;
int KR_SharedGenericParticleData::ourNumOrientedData = 0;
// In whole numbers 10485760 / 180 is 58254, so the limit is 58253 particles. DeriveValues cuts
// larger rings to it.
uint32_t KR_SharedGenericParticleData::ourMaxParticlesPerEmitter = 10485760u / 180u - 1u;

namespace
{
  // A buffer passed as aLine must have this size, because locNext gives it to ReadLine as the
  // limit and ReadSurface copies that many bytes.
  const int locLineSize = 256;
  // The same layout as locColor makes, with the top byte 0.
  const uint32_t locWhite = 0x00FFFFFFu;

  struct FlagWord
  {
    const char* myWord;
    uint32_t myFlag;
  };
  // The words are searched anywhere in the FLAGS line, with upper and lower case kept apart. A new
  // word must not contain one of these: RESORT, for instance, would set the SORT flag as well.
  const FlagWord locFlagWords[] = {
    {"EMITTORSPACE", KR_PEFLAG_EMITTORSPACE},
    {"TEXTUREANIMATED", KR_PEFLAG_TEXTUREANIMATED},
    {"ENABLED", KR_PEFLAG_ENABLED},
    {"SORT", KR_PEFLAG_SORT},
    {"CLUSTERLIGHTING", KR_PEFLAG_CLUSTERLIGHTING},
    {"EXTRAMEM", KR_PEFLAG_EXTRAMEM},
    {"DISABLEONLOWEND", KR_PEFLAG_DISABLEONLOWEND},
    {"RANDOMFLIPV", KR_PEFLAG_RANDOMFLIPV},
    {"VELOCITYORIENTEDROTATION", KR_PEFLAG_VELOCITYORIENTEDROTATION},
    {"DISABLEZFEATHER", KR_PEFLAG_DISABLEZFEATHER},
    {"WORLDSPACEALIGNEDX", KR_PEFLAG_WORLDSPACEALIGNEDX},
    {"WORLDSPACEALIGNEDY", KR_PEFLAG_WORLDSPACEALIGNEDY},
    {"NORMALIZEEMITTOR", KR_PEFLAG_NORMALIZEEMITTOR},
    {"WORLDSPACEZBONE", KR_PEFLAG_WORLDSPACEZBONE},
    {"INVERTDRAWORDER", KR_PEFLAG_INVERTDRAWORDER},
    {"PHYSICAL", KR_PEFLAG_PHYSICAL},
    {"NONBONESPACEWORLDSPACE", KR_PEFLAG_NONBONESPACEWORLDSPACE},
    {"ALIGNONCE", KR_PEFLAG_ALIGNONCE},
    {"NOFOG", KR_PEFLAG_NOFOG},
    {"CASTSHADOWS", KR_PEFLAG_CASTSHADOWS},
  };

  // The error lines a bad definition reports, by the line that was wrong.
  enum
  {
    LINE_FLAGS = 163,
    LINE_RADIUS = 270,
    LINE_EMITORIGIN = 317,
    LINE_EMITORIGIN_WORD = 347,
    LINE_TYPE = 354,
    LINE_TYPE_WORD = 367,
    LINE_SURFACE = 374,
    LINE_TEXTURE = 381,
    LINE_NUMTEXTURES = 495,
    LINE_PARTICLEWIDTH = 511,
    LINE_PARTICLEHEIGHT = 519,
    LINE_FRAMES_FIT = 555,
    LINE_MAXSTARTFRAME = 566,
    LINE_ANIMTIMEMIN = 581,
    LINE_ANIMTIMEMAX = 589,
    LINE_TEXTUREROTATION = 631,
    LINE_TEXTUREROTATION_WORD = 677,
    LINE_TOTALTIME = 684,
    LINE_SPAWNTIME = 692,
    LINE_SPACE = 705,
    LINE_SPACE_WORD = 714,
    LINE_VELX = 721,
    LINE_VELY = 730,
    LINE_VELZ = 739,
    LINE_SIZE = 748,
    LINE_ALPHA = 806,
    LINE_NUM_PHASES = 868,
    LINE_PHASES = 879,
  };

  bool locNext(KF_File& aFile, char* aLine)
  {
    // Emptying the buffer first means that a read which delivers nothing leaves an empty line.
    // That fits no keyword, so callers may ignore the result and let the next required keyword
    // fail.
    aLine[0] = 0;
    return aFile.ReadLine(aLine, locLineSize);
  }

  bool locStarts(const char* aLine, const char* aKeyword)
  {
    // Compares without regard to case and over the keyword's length alone. Keywords that end in a
    // blank use it as a border: "TEXTURE " does not accept a line that begins with TEXTURE2.
    return KC_StrnCmpNoCase(aLine, aKeyword, (int)strlen(aKeyword)) == 0;
  }

  // The rest of the line after a keyword of aLength characters, blanks skipped.
  const char* locRest(const char* aLine, int aLength)
  {
    // The result points into aLine, so it holds until the next line is read. The caller must have
    // matched the keyword first, or the offset could pass the end of the text.
    const char* locRest = aLine + aLength;
    while (*locRest == ' ' || *locRest == '\t')
      ++locRest;
    return locRest;
  }

  // A value word: the whole rest of the line, or the rest up to a blank that
  // numbers follow.
  bool locIsWord(const char* aRest, const char* aWord)
  {
    const int locLength = (int)strlen(aWord);
    if (KC_StrnCmpNoCase(aRest, aWord, locLength) != 0)
      return false;
    // The border check keeps RANDOMONCE from accepting RANDOMONCEINTERVAL 0 90, which has its own
    // branch in ReadMotion.
    return aRest[locLength] == 0 || aRest[locLength] == ' ' || aRest[locLength] == '\t';
  }

  float locUnsignedToFloat(int aValue)
  {
    // The value goes through an unsigned type, so a negative number in the file does not stay
    // negative: -1 becomes about 4.29 billion.
    return (float)(uint32_t)aValue;
  }

  // A texture coordinate in the packed frames' 8.8 fixed point, truncated as
  // a cast would; a thickness from the file can put it outside 16 bits
  // (held at the ends) or make it NaN (0).
  int16_t locPackUV(float aValue)
  {
    // One whole texture is 256 steps, so 0.5 becomes 128 and 1.0 becomes 256.
    const float locScaled = aValue * 256.0f;
    // NaN is the one value that differs from itself. It has to be caught before the range tests,
    // which it would pass through to a cast with no defined result.
    if (!(locScaled == locScaled))
      return 0;
    if (locScaled >= 32767.0f)
      return 32767;
    if (locScaled <= -32768.0f)
      return -32768;
    return (int16_t)locScaled;
  }

  uint32_t locColor(int aRed, int aGreen, int aBlue)
  {
    // Blue takes the lowest byte, green the next and red the third: 255, 128, 0 gives 0x00FF8000.
    // The masks keep a number above 255 from running into its neighbour, so 256 counts as 0.
    return (uint32_t)(aBlue & 0xFF) | ((uint32_t)(aGreen & 0xFF) << 8) | ((uint32_t)(aRed & 0xFF) << 16);
  }

  // Sets a value field from an optional "%f %f %d" / "%f %f" line.
  bool locReadRange(const char* aRest, float& aMin, float& aMax, int32_t& aMode)
  {
    // The mode goes through a local, so a line with two numbers leaves aMode as it was. The two
    // limits are passed to the scan directly and may be changed even when the call returns false.
    int locMode = 0;
    const int locCount = KR_TextScan::Scan(aRest, "%f %f %d", &aMin, &aMax, &locMode);
    if (locCount < 2)
      return false;
    if (locCount == 3)
      aMode = locMode;
    return true;
  }
}

// The three remove-distance fields agree from the start: 1e15 is the square, its root is about
// 31.6 million, and the inverse belongs to that root. ReadRadiusLine later replaces them together.
// The inverse size limit starts very high so that ordinary sizes can lower it, and the pass
// numbers stay -1 while no lookup has been made.
KR_SharedGenericParticleData::KR_SharedGenericParticleData()
  : KR_SharedParticleData(KR_PARTICLEEMITTORTYPE_GENERIC),
    myRadius(1.0f),
    myRemoveDistanceSquared(1e15f),
    myInverseRemoveDistance(1.0f / sqrtf(1e15f)),
    myBaseRemoveDistance(sqrtf(1e15f)),
    mySurfaceInstance(nullptr),
    myZFeatherPass(-1),
    myTexDetailPass(-1),
    myZFeatherTexDetailPass(-1),
    myTotalTime(1.0f),
    myExtraMemFactor(5.0f),
    myOriginShape(KR_EMITORIGIN_POINT),
    myOriginExtents{0.0f, 0.0f, 0.0f},
    myParticleType(KR_PARTICLETYPE_CAMERAFACING),
    mySpawnTime(0.5f),
    myPhaseLengthSum(0.0f),
    myVelocityMin(0.0f, 0.0f, 0.0f),
    myVelocityMax(0.0f, 0.0f, 0.0f),
    myVelocitySpace(0),
    myVelocityMode{0, 0, 0},
    mySizeMin(0.0f),
    mySizeMax(0.0f),
    mySizeMode(0),
    myRotationSpeedMin(0.0f),
    myRotationSpeedMax(0.0f),
    myRotationSpeedMode(0),
    myAlphaStart(255.0f),
    myAlphaEnd(255.0f),
    myAlphaMode(0),
    myAddAlphaStart(255.0f),
    myAddAlphaEnd(255.0f),
    myAddAlphaMode(0),
    myColor1(locWhite),
    myColor2(locWhite),
    myMaxParticles(1),
    myFrames(nullptr),
    myPackedFrames(nullptr),
    myNumFrames(0),
    myMaxStartFrame(0),
    myFrameTimeMin(0.0f),
    myFrameTimeMax(0.0f),
    myTextureRotation(0),
    myDetailTexture{0.0f, 0.0f, 2.5f, 100.0f, 200.0f},
    myMaterial(0),
    myWindAffect(0.0f),
    mySpread(1.0f),
    myInverseSizeLimit(1e7f),
    myFadeOutStart(9999.0f),
    myFadeOutDuration(1.0f),
    myFastStart(0.0f),
    myShadeHardness(0.0f),
    myStartAngleMin(0.0f),
    myStartAngleMax(0.0f),
    myFlipVProbability(0.0f),
    myAverageSize(1.0f),
    myThickness(1.0f),
    mySubEffectNames(0, 4, true),
    mySubEffects(0, 4, true),
    myPostEffectVertices(0, 128 * 32, false),
    myPostEffectIndices(0, 256, false),
    myPostEffectFrame(0),
    myIsOriented(false),
    myIsStreakOrAddAlpha(false),
    myFlags(0),
    mySpawnLimit(400),
    myPostEffect(0),
    myFirstTextureWidth(0),
    myFirstTextureHeight(0)
{
  ++ourNumGenericParticleData;
}

KR_SharedGenericParticleData::~KR_SharedGenericParticleData()
{
  --ourNumGenericParticleData;
  // The two flags are true only after a load that went through to its end, so a definition that
  // failed to load gives nothing back here.
  if (myIsStreakOrAddAlpha)
    --ourNumStreakOrAddAlphaData;
  if (myIsOriented)
    --ourNumOrientedData;
  ReleaseLoaded();
  ReleaseSubEffects();
}

// Gives up what a load created, apart from the sub-effects. Pointers and counts are cleared as it
// goes, so it can run on an object that has not been loaded, or twice in a row, as happens when a
// failed load is followed by destruction.
void KR_SharedGenericParticleData::ReleaseLoaded()
{
  if (mySurfaceInstance)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    if (locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(mySurfaceInstance);
    mySurfaceInstance = nullptr;
  }
  delete[] myPhaseData.myPhases;
  myPhaseData.myPhases = nullptr;
  myPhaseData.myNumPhases = 0;
  delete[] myFrames;
  myFrames = nullptr;
  delete[] myPackedFrames;
  myPackedFrames = nullptr;
  myNumFrames = 0;
}

void KR_SharedGenericParticleData::ReleaseSubEffects()
{
  // Gives back the reference that ReadSubEffectList obtained for each entry. This must come before
  // RemoveAll, which would lose the pointers.
  for (KR_SharedParticleData* locSub : mySubEffects)
    locSub->Release();
  mySubEffects.RemoveAll();
  mySubEffectNames.RemoveAll();
}

bool KR_SharedGenericParticleData::Fail(int aLine)
{
  // Sets the engine error with the check number, adds the file name and logs both. The result is
  // false in every case, so a reader can write return Fail(...) in one step.
  KR_Error::SetKRenderError2(KR_Error::PARTICLE_LINE_BAD, "kr_sharedgenericparticledata", aLine);
  KR_Error::SetInfo("%s", myFileName.GetString());
  KC_ERROR("Particle file %s: a required line is missing or bad (check %d)", myFileName.GetString(), aLine);
  return false;
}

void KR_SharedGenericParticleData::LowerInverseSizeLimit(float aMaxSize)
{
  // Keeps the inverse of the largest size seen: 2 gives 0.5, then 5 gives 0.2, and a later 4 with
  // 0.25 changes nothing. Sizes of 0 or below are passed over, which also avoids dividing by zero.
  if (aMaxSize > 0.0f && 1.0f / aMaxSize < myInverseSizeLimit)
    myInverseSizeLimit = 1.0f / aMaxSize;
}

int KR_SharedGenericParticleData::ParsePhaseMode(const char* aWord)
{
  // The word must match in full, in upper or lower case. An unknown word gives
  // KR_PHASEMODE_INVALID, which the phase readers test for velocity, size, rotation and alpha.
  if (KC_StrCmpNoCase(aWord, "SET") == 0)
    return KR_PHASEMODE_SET;
  if (KC_StrCmpNoCase(aWord, "ADD") == 0)
    return KR_PHASEMODE_ADD;
  if (KC_StrCmpNoCase(aWord, "MOD") == 0)
    return KR_PHASEMODE_MOD;
  if (KC_StrCmpNoCase(aWord, "APPDEFINED") == 0)
    return KR_PHASEMODE_APPDEFINED;
  return KR_PHASEMODE_INVALID;
}

bool KR_SharedGenericParticleData::Load(KF_File& aFile)
{
  // The name is stored first, because the error messages of the readers print it.
  myFileName = aFile.GetFileName();
  // A reload starts from what construction leaves for every field a file
  // may leave unset.
  ReleaseLoaded();
  // The counts are given back and the flags cleared before anything can fail. If a reload then
  // fails, the destructor finds both flags false and does not subtract a second time.
  if (myIsStreakOrAddAlpha)
    --ourNumStreakOrAddAlphaData;
  if (myIsOriented)
    --ourNumOrientedData;
  myIsStreakOrAddAlpha = myIsOriented = false;
  // LowerInverseSizeLimit can only reduce this value, so without the reset the sizes of the former
  // file would still hold it down.
  myInverseSizeLimit = 1e7f;
  mySpawnLimit = 400;

  char locLine[locLineSize];
  // The first line is read here, since ReadHeaderLines expects FLAGS to be in the buffer already.
  locNext(aFile, locLine);
  // The order is the order of the file, and || stops at the first reader that fails. Later readers
  // also use earlier results: ReadFrames needs the flags and thickness from the header and the
  // texture size from ReadSurface.
  if (!ReadHeaderLines(aFile, locLine) || !ReadShapeAndType(aFile, locLine) || !ReadSurface(aFile, locLine) ||
      !ReadFrames(aFile, locLine) || !ReadMotion(aFile, locLine) || !ReadAppearance(aFile, locLine))
    return false;

  if (!locStarts(locLine, "NUM_PHASES "))
    return Fail(LINE_NUM_PHASES);
  // The number begins after the 11 characters of the keyword and its blank. Text that is not a
  // number counts as 0, which is a legal definition without phases.
  const int locNumPhases = atoi(locLine + 11);
  if (locNumPhases < 0 || locNumPhases >= MAX_COUNT)
    return Fail(LINE_NUM_PHASES);
  // ReadPhase adds to this sum, so it must be 0 before the first phase.
  myPhaseLengthSum = 0.0f;
  myPhaseData.myNumPhases = (uint32_t)locNumPhases;
  // A count of 0 still allocates one phase, so the pointer is not null after a good load. Loops
  // must go by myNumPhases.
  myPhaseData.myPhases = new KR_ParticlePhase[locNumPhases > 0 ? locNumPhases : 1]();
  if (!LoadPhases(aFile, locLine))
    return Fail(LINE_PHASES);
  if (!DeriveValues())
    return false;
  // This can be decided only now: the type comes from ReadShapeAndType, and the additive flag
  // comes from the surface name rather than from the FLAGS line.
  myIsStreakOrAddAlpha =
    myParticleType == KR_PARTICLETYPE_STREAK || myParticleType == KR_PARTICLETYPE_STRETCHSTREAK || (myFlags & KR_PEFLAG_ADDITIVE);
  myIsOriented = (myFlags & (KR_PEFLAG_WORLDSPACEALIGNEDX | KR_PEFLAG_WORLDSPACEALIGNEDY)) != 0;
  // Counting is the last step, after everything that can fail, so the flags and the counters
  // agree.
  if (myIsStreakOrAddAlpha)
    ++ourNumStreakOrAddAlphaData;
  if (myIsOriented)
    ++ourNumOrientedData;
  return true;
}

// FLAGS to SHADEHARDNESS.
bool KR_SharedGenericParticleData::ReadSubEffectList(KF_File& aFile, char* aLine)
{
  // The block is optional: a count, then one definition name on each line. Without it the current
  // line is left for ReadRadiusLine.
  if (locStarts(aLine, "NUMSUBPES"))
  {
    int locCount = 0;
    KR_TextScan::Scan(aLine, "NUMSUBPES %d", &locCount);
    if (locCount < 0 || locCount >= MAX_COUNT)
      return Fail(LINE_RADIUS);
    for (int i = 0; i < locCount; ++i)
    {
      // A file that ends early stops the list; the RADIUS check that follows then reports the
      // failure.
      if (!locNext(aFile, aLine))
        break;
      // The name is kept even if its definition cannot be loaded, so mySubEffectNames can be
      // longer than mySubEffects and the two must not be paired by index.
      mySubEffectNames.Add(KC_String(aLine));
      // A sub-effect that cannot be loaded is logged and left out, and the parent goes on loading.
      // The pointer is kept with its reference until ReleaseSubEffects.
      KR_SharedParticleData* locSub = GetSharedData(aLine, false);
      if (locSub)
        mySubEffects.Add(locSub);
      else
        KC_ERROR("Couldnt load subpe %s in pe %s", aLine, myFileName.GetString());
    }
    // Steps past the last name, to the line ReadRadiusLine checks.
    locNext(aFile, aLine);
  }
  return true;
}

bool KR_SharedGenericParticleData::ReadRadiusLine(KF_File& aFile, char* aLine)
{
  if (!locStarts(aLine, "RADIUS"))
    return Fail(LINE_RADIUS);
  // These values stand for the parts a line leaves out, as only the radius itself is required.
  // RADIUS 5 alone gives a remove distance of 1000, no wind and a spread of 1.
  float locRadius = 1.0f, locRemove = 1000.0f, locWind = 0.0f, locSpread = 1.0f;
  int locPostFx = 0;
  if (KR_TextScan::Scan(aLine, "RADIUS %f REMOVEDIST %f POSTFX %d WINDAFFECT %f SPREAD %f", &locRadius, &locRemove,
                        &locPostFx, &locWind, &locSpread) < 1)
    return Fail(LINE_RADIUS);
  // A remove distance of 0 (or below) would make every inverse infinite.
  if (!(locRemove > 0.0f))
    locRemove = 1000.0f;
  myRadius = locRadius;
  // The three forms of one distance must change together. A distance of 500 is stored as 250000,
  // 0.002 and 500.
  myRemoveDistanceSquared = locRemove * locRemove;
  myInverseRemoveDistance = 1.0f / locRemove;
  myBaseRemoveDistance = locRemove;
  myPostEffect = locPostFx;
  myWindAffect = locWind;
  mySpread = locSpread;
  locNext(aFile, aLine);
  return true;
}

// Each optional line is tested once, in this order, and read past if it is there. A line out of
// order is not taken here; it stays in the buffer and makes the EMITORIGIN check fail.
void KR_SharedGenericParticleData::ReadTuningLines(KF_File& aFile, char* aLine)
{
  if (locStarts(aLine, "FADEOUTTIME "))
  {
    KR_TextScan::Scan(aLine + 12, "%f %f", &myFadeOutStart, &myFadeOutDuration);
    locNext(aFile, aLine);
  }
  myFastStart = 0.0f;
  if (locStarts(aLine, "FASTSTART "))
  {
    KR_TextScan::Scan(aLine + 10, "%f", &myFastStart);
    locNext(aFile, aLine);
  }
  // A thickness of 1 keeps the full width of a frame. Smaller values narrow the frames built later
  // in ReadFrames, so this has to be read before them.
  myThickness = 1.0f;
  if (locStarts(aLine, "THICKNESS "))
  {
    KR_TextScan::Scan(aLine + 10, "%f", &myThickness);
    locNext(aFile, aLine);
  }
  if (locStarts(aLine, "EXTRAMEMSIZE "))
  {
    KR_TextScan::Scan(aLine + 13, "%f", &myExtraMemFactor);
    locNext(aFile, aLine);
  }
  if (locStarts(aLine, "SHADEHARDNESS "))
  {
    KR_TextScan::Scan(aLine + 14, "%f", &myShadeHardness);
    locNext(aFile, aLine);
  }
}

bool KR_SharedGenericParticleData::ReadHeaderLines(KF_File& aFile, char* aLine)
{
  if (!locStarts(aLine, "FLAGS"))
    return Fail(LINE_FLAGS);
  // Clearing comes first because the words below, and the surface name later, only add bits.
  myFlags = 0;
  // The text starts after FLAGS and one blank. A line with the keyword alone has 5 characters, and
  // the length test keeps the pointer from going past its end.
  const char* locFlagText = strlen(aLine) > 6 ? aLine + 6 : "";
  for (const FlagWord& locWord : locFlagWords)
    if (strstr(locFlagText, locWord.myWord))
      myFlags |= locWord.myFlag;
  locNext(aFile, aLine);

  myClusterLightingBone = "";
  if (locStarts(aLine, "CLUSTERLIGHTINGBONE"))
  {
    KC_String locBone;
    if (KR_TextScan::Scan(aLine, "CLUSTERLIGHTINGBONE %s", &locBone) == 1)
      myClusterLightingBone = locBone;
    locNext(aFile, aLine);
  }
  // The flag gives an even chance of flipping. A FLIPVPROBABILITY line replaces that number, with
  // or without the flag.
  myFlipVProbability = (myFlags & KR_PEFLAG_RANDOMFLIPV) ? 0.5f : 0.0f;
  if (locStarts(aLine, "FLIPVPROBABILITY"))
  {
    KR_TextScan::Scan(aLine, "FLIPVPROBABILITY %f", &myFlipVProbability);
    locNext(aFile, aLine);
  }

  // ReleaseLoaded does not touch the sub-effects, so the former ones go here; otherwise a reload
  // would add the new list behind the old one.
  ReleaseSubEffects();
  if (!ReadSubEffectList(aFile, aLine) || !ReadRadiusLine(aFile, aLine))
    return false;
  ReadTuningLines(aFile, aLine);
  return true;
}

// EMITORIGIN and TYPE.
bool KR_SharedGenericParticleData::ReadShapeAndType(KF_File& aFile, char* aLine)
{
  if (!locStarts(aLine, "EMITORIGIN "))
    return Fail(LINE_EMITORIGIN);
  const char* locShape = locRest(aLine, 11);
  // Axes that a shape does not use stay 0.
  float e[3] = {0.0f, 0.0f, 0.0f};
  // RECTANGLE and BOX are written as full sizes and stored as half sizes about the centre: BOX 10
  // 4 6 becomes 5, 2, 3. CIRCLE and SPHERE keep their numbers as written. A shape with too few
  // numbers matches no branch and fails.
  if (locIsWord(locShape, "POINT"))
    myOriginShape = KR_EMITORIGIN_POINT;
  else if (locStarts(locShape, "RECTANGLE ") && KR_TextScan::Scan(locShape + 10, "%f %f", &e[0], &e[1]) == 2)
    myOriginShape = KR_EMITORIGIN_RECTANGLE, e[0] *= 0.5f, e[1] *= 0.5f, e[2] *= 0.5f;
  else if (locStarts(locShape, "CIRCLE ") && KR_TextScan::Scan(locShape + 7, "%f %f", &e[0], &e[1]) == 2)
    myOriginShape = KR_EMITORIGIN_CIRCLE;
  else if (locStarts(locShape, "BOX ") && KR_TextScan::Scan(locShape + 4, "%f %f %f", &e[0], &e[1], &e[2]) == 3)
    myOriginShape = KR_EMITORIGIN_BOX, e[0] *= 0.5f, e[1] *= 0.5f, e[2] *= 0.5f;
  else if (locStarts(locShape, "SPHERE ") && KR_TextScan::Scan(locShape + 7, "%f %f %f", &e[0], &e[1], &e[2]) == 3)
    myOriginShape = KR_EMITORIGIN_SPHERE;
  else
    return Fail(LINE_EMITORIGIN_WORD);
  // The copy is made for POINT too, which clears the extents of a former load.
  memcpy(myOriginExtents, e, sizeof(e));
  locNext(aFile, aLine);

  if (!locStarts(aLine, "TYPE "))
    return Fail(LINE_TYPE);
  const char* locType = locRest(aLine, 5);
  if (locIsWord(locType, "CAMERAFACING"))
    myParticleType = KR_PARTICLETYPE_CAMERAFACING;
  else if (locIsWord(locType, "3D"))
    myParticleType = KR_PARTICLETYPE_3D;
  else if (locIsWord(locType, "STREAK"))
    myParticleType = KR_PARTICLETYPE_STREAK;
  else if (locIsWord(locType, "STRETCHSTREAK"))
    myParticleType = KR_PARTICLETYPE_STRETCHSTREAK;
  else
    return Fail(LINE_TYPE_WORD);
  locNext(aFile, aLine);
  return true;
}

// SURFACE and its texture lines; leaves the last texture line in aLine.
bool KR_SharedGenericParticleData::ReadSurface(KF_File& aFile, char* aLine)
{
  if (!locStarts(aLine, "SURFACE "))
    return Fail(LINE_SURFACE);
  mySurfaceName = locRest(aLine, 8);
  locNext(aFile, aLine);
  if (!locStarts(aLine, "TEXTURE "))
    return Fail(LINE_TEXTURE);
  myTextureNames[0] = locRest(aLine, 8);
  // The names are cleared because the loop below sets them only when their lines are present.
  myTextureNames[1] = "";
  myTextureNames[2] = "";
  const char* locKeys[2] = {"TEXTURE2 ", "TEXTURE3 "};
  for (int i = 0; i < 2; ++i)
  {
    // The next line is read ahead and the file is set back if it is not the one wanted. That is
    // how aLine can keep the last texture line, which ReadFrames counts on when it begins by
    // reading on. It also lets TEXTURE3 follow TEXTURE directly, since the failed look for
    // TEXTURE2 is undone.
    const uint32_t locMark = aFile.GetPos();
    char locPeek[locLineSize];
    if (locNext(aFile, locPeek) && locStarts(locPeek, locKeys[i]) && locRest(locPeek, 9)[0])
    {
      myTextureNames[i + 1] = locRest(locPeek, 9);
      memcpy(aLine, locPeek, locLineSize);
    }
    else
      aFile.Seek((int)locMark, 0);
  }
  // This replaces the surface from the file and must come before the name tests below. The new
  // name holds neither SIXPOINTLIGHT nor ADDITIVE, so it sets none of those flags.
  if (myPostEffect == 1)
    mySurfaceName = "surfaces/game/postfx_heathaze_particle.sur";

  // The tests run on an upper-case copy, so the case of the file name does not matter and
  // mySurfaceName keeps its spelling.
  char locUpper[locLineSize];
  KC_SFormat(locUpper, locLineSize, "%s", mySurfaceName.GetString());
  for (char* c = locUpper; *c; ++c)
    *c = KC_ToUpperAscii(*c);
  // The tests overlap on purpose of the names: a surface with SIXPOINTLIGHT_ADDITIVE in it sets
  // all three flags, and one with ADDITIVE alone sets just the last.
  if (strstr(locUpper, "SIXPOINTLIGHT"))
    myFlags |= KR_PEFLAG_SIXPOINTLIGHT;
  if (strstr(locUpper, "SIXPOINTLIGHT_ADDITIVE"))
    myFlags |= KR_PEFLAG_SIXPOINTLIGHT_ADDITIVE;
  if (strstr(locUpper, "ADDITIVE"))
    myFlags |= KR_PEFLAG_ADDITIVE;

  // The instance holds the first texture; the second and third names are
  // kept for the drawing of lit and normal-mapped particles.
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Texture* locTexture = KR_Texture::GetTexture(myTextureNames[0], KR_Texture::KIND_DEFAULT, 0, nullptr);
  // Without the hook there is no instance and the load fails below, so the surface hooks must be
  // in place before definitions are loaded.
  mySurfaceInstance = locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture(mySurfaceName, locTexture) : nullptr;
  // The reference from GetTexture is given back whether or not the instance could be made.
  if (locTexture)
    locTexture->Release();
  if (!mySurfaceInstance)
  {
    KC_ERROR("Particle file %s: surface %s with texture %s cannot be made", myFileName.GetString(),
             mySurfaceName.GetString(), myTextureNames[0].GetString());
    return false;
  }
  if (locHooks.myFindPass)
  {
    myZFeatherPass = locHooks.myFindPass(mySurfaceInstance, "ZFeatherPass");
    myTexDetailPass = locHooks.myFindPass(mySurfaceInstance, "TexDetailPass");
    myZFeatherTexDetailPass = locHooks.myFindPass(mySurfaceInstance, "ZFeatherTexDetailPass");
  }
  // The size is needed to cut frames. Without a texture it is 0 by 0, which locCutFrameGrid treats
  // as nothing to cut.
  KR_Texture* locFirst = locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(mySurfaceInstance) : nullptr;
  myFirstTextureWidth = locFirst ? locFirst->GetSourceWidth() : 0;
  myFirstTextureHeight = locFirst ? locFirst->GetSourceHeight() : 0;
  // Only the second and third texture names are looked at, and here the capital letters matter.
  if (strstr(myTextureNames[1], "NORMALMAP") || strstr(myTextureNames[2], "NORMALMAP"))
    myFlags |= KR_PEFLAG_NORMALMAPPED;
  return true;
}

namespace
{
  // A definition without texture animation: one frame, the texture's width
  // narrowed to the thickness.
  void locSetWholeFrame(KR_SharedGenericParticleData& d)
  {
    d.myNumFrames = 1;
    // The width lost is shared by both sides: a thickness of 0.5 gives m = 0.25 and n = 0.75.
    const float m = (1.0f - d.myThickness) * 0.5f;
    const float n = 1.0f - m;
    d.myFrames = new KR_ParticleFrameUV[1]{{{{m, 0.0f}, {n, 0.0f}, {n, 1.0f}, {m, 1.0f}}}};
    // The same edges in fixed point, 64 and 192 for a thickness of 0.5. In the packed frame the
    // last two values of a corner run from 0 to 256 over the whole quad, whatever the thickness.
    const int16_t m16 = locPackUV(m);
    const int16_t n16 = locPackUV(n);
    d.myPackedFrames = new KR_ParticleFramePacked[1]{{{{m16, 0, 0, 0}, {n16, 0, 256, 0}, {n16, 256, 256, 256}, {m16, 256, 0, 256}}}};
  }

  // aCount frames of w by h pixels, row by row across the first texture;
  // false when they do not fit it. Without a texture there is nothing to
  // cut: every frame is the whole of it.
  bool locCutFrameGrid(KR_SharedGenericParticleData& d, int aCount, int w, int h, bool aPacked)
  {
    // The array for the chosen form must already hold aCount frames, since the loop writes into it
    // without allocating.
    const int tw = d.myFirstTextureWidth;
    const int th = d.myFirstTextureHeight;
    const bool locHasTexture = tw > 0 && th > 0;
    // The part to leave out on each side, in pixels: a frame 64 wide at a thickness of 0.5 loses
    // 16 left and 16 right.
    const float inset = (1.0f - d.myThickness) * (float)w * 0.5f;
    int x = 0, y = 0;
    for (int i = 0; i < aCount; ++i)
    {
      float l = 0.0f, r = 1.0f, t = 0.0f, b = 1.0f;
      if (locHasTexture)
      {
        // The right and lower edges use w - 1 and h - 1, so a frame ends at its own last pixel and
        // not at the first of its neighbour. For x = 64, w = 64, no inset and a texture 256 wide,
        // the edges are 64 / 256 and 127 / 256.
        l = ((float)x + inset) / (float)tw;
        r = ((float)(x + w - 1) - inset) / (float)tw;
        t = (float)y / (float)th;
        b = (float)(y + h - 1) / (float)th;
      }
      if (aPacked)
      {
        const int16_t l16 = locPackUV(l), r16 = locPackUV(r);
        const int16_t t16 = locPackUV(t), b16 = locPackUV(b);
        d.myPackedFrames[i] = KR_ParticleFramePacked{{{l16, t16, 0, 0}, {r16, t16, 0, 256}, {r16, b16, 256, 256}, {l16, b16, 256, 0}}};
      }
      else
        d.myFrames[i] = KR_ParticleFrameUV{{{l, t}, {r, t}, {r, b}, {l, b}}};
      x += w;
      // A new row starts as soon as another full frame would pass the right edge, so a remainder
      // narrower than w is left unused.
      if (x + w > tw)
      {
        x = 0;
        y += h;
      }
    }
    // After the loop x and y name the next free cell. Either that cell still fits in height, or
    // the last row was just filled, which shows as x = 0. With 64 by 64 frames in a 256 by 256
    // texture, 16 frames end at x = 0, y = 256 and fit, while 17 end at x = 64, y = 256 and do
    // not.
    return !locHasTexture || y + h <= th || (y <= th && x == 0);
  }

  // MAXSTARTFRAME (optional), then ANIMTIME or ANIMTIMEMIN and ANIMTIMEMAX,
  // and the line after them.
  bool locReadAnimTimes(KF_File& aFile, char* aLine, KR_SharedGenericParticleData& d)
  {
    // The buffer still holds the PARTICLEHEIGHT line.
    locNext(aFile, aLine);
    d.myMaxStartFrame = 0;
    if (locStarts(aLine, "MAXSTARTFRAME "))
    {
      const int locStart = atoi(aLine + 14);
      if (locStart < 0 || locStart >= KR_SharedGenericParticleData::MAX_COUNT)
        return d.Fail(LINE_MAXSTARTFRAME);
      d.myMaxStartFrame = (uint32_t)locStart & 0xFFFFu;
      locNext(aFile, aLine);
    }
    // One time serves as both limits. The blank in the keyword keeps this branch from taking an
    // ANIMTIMEMIN line.
    if (locStarts(aLine, "ANIMTIME "))
      d.myFrameTimeMin = d.myFrameTimeMax = (float)KC_AtoF(aLine + 9);
    else
    {
      if (!locStarts(aLine, "ANIMTIMEMIN "))
        return d.Fail(LINE_ANIMTIMEMIN);
      d.myFrameTimeMin = (float)KC_AtoF(aLine + 12);
      locNext(aFile, aLine);
      if (!locStarts(aLine, "ANIMTIMEMAX "))
        return d.Fail(LINE_ANIMTIMEMAX);
      d.myFrameTimeMax = (float)KC_AtoF(aLine + 12);
      // A maximum below the minimum is raised to it, so the range is not reversed: 0.2 and 0.1
      // become 0.2 and 0.2.
      if (d.myFrameTimeMax < d.myFrameTimeMin)
        d.myFrameTimeMax = d.myFrameTimeMin;
    }
    locNext(aFile, aLine);
    return true;
  }
}

// The texture frames and the line after them.
bool KR_SharedGenericParticleData::ReadFrames(KF_File& aFile, char* aLine)
{
  // Without animation no frame lines are expected, so the line after the textures already belongs
  // to ReadMotion.
  if (!(myFlags & KR_PEFLAG_TEXTUREANIMATED))
  {
    locSetWholeFrame(*this);
    locNext(aFile, aLine);
    return true;
  }

  locNext(aFile, aLine);
  if (!locStarts(aLine, "NUMTEXTURES "))
    return Fail(LINE_NUMTEXTURES);
  const int locCount = atoi(aLine + 12);
  if (locCount < 0 || locCount >= MAX_COUNT)
    return Fail(LINE_NUMTEXTURES);
  myNumFrames = (uint32_t)locCount;
  // An animated definition fills one of the two arrays and leaves the other null, while
  // locSetWholeFrame fills both. Code that reads frames must ask HasPackedFrames first.
  const bool locPacked = HasPackedFrames();
  if (locPacked)
    myPackedFrames = new KR_ParticleFramePacked[locCount > 0 ? locCount : 1]();
  else
    myFrames = new KR_ParticleFrameUV[locCount > 0 ? locCount : 1]();

  locNext(aFile, aLine);
  if (!locStarts(aLine, "PARTICLEWIDTH "))
    return Fail(LINE_PARTICLEWIDTH);
  const int w = atoi(aLine + 14);
  locNext(aFile, aLine);
  if (!locStarts(aLine, "PARTICLEHEIGHT "))
    return Fail(LINE_PARTICLEHEIGHT);
  const int h = atoi(aLine + 15);
  // The allocation above must come first, as the cutting writes into the array. A grid that does
  // not fit is found after it is filled, and ReleaseLoaded frees it later.
  if (!locCutFrameGrid(*this, locCount, w, h, locPacked))
    return Fail(LINE_FRAMES_FIT);
  return locReadAnimTimes(aFile, aLine, *this);
}

// DETAILTEX to SIZE.
bool KR_SharedGenericParticleData::ReadMotion(KF_File& aFile, char* aLine)
{
  // Optional, and numbers left out at the end keep the values they had.
  if (locStarts(aLine, "DETAILTEX "))
  {
    KR_TextScan::Scan(aLine + 10, "%f %f %f %f %f", &myDetailTexture[0], &myDetailTexture[1], &myDetailTexture[2],
                      &myDetailTexture[3], &myDetailTexture[4]);
    locNext(aFile, aLine);
  }
  if (!locStarts(aLine, "TEXTUREROTATION "))
    return Fail(LINE_TEXTUREROTATION);
  const char* locRotation = locRest(aLine, 16);
  // The numbers go to locals first, so a line that does not fit a branch leaves the fields
  // untouched.
  float a = 0.0f, b = 0.0f;
  // The two RANDOMONCE words mean the same here, a start angle from 0 to 360. SPEED and RANDOMDIR
  // add a range of rotation speeds, and RANDOMDIR also sets the speed mode to 1.
  if (locIsWord(locRotation, "NONE"))
    myTextureRotation = 0, myStartAngleMin = 0.0f, myStartAngleMax = 0.0f;
  else if (locStarts(locRotation, "RANDOMONCEINTERVAL ") && KR_TextScan::Scan(locRotation + 19, "%f %f", &a, &b) == 2)
    myTextureRotation = 1, myStartAngleMin = a, myStartAngleMax = b;
  else if (locIsWord(locRotation, "RANDOMONCE") || locIsWord(locRotation, "RANDOMONCE_PLUSMINUS"))
    myTextureRotation = 1, myStartAngleMin = 0.0f, myStartAngleMax = 360.0f;
  else if (locStarts(locRotation, "SPEED ") && KR_TextScan::Scan(locRotation + 6, "%f %f", &a, &b) == 2)
    myTextureRotation = 1, myRotationSpeedMin = a, myRotationSpeedMax = b, myStartAngleMin = 0.0f, myStartAngleMax = 360.0f;
  else if (locStarts(locRotation, "RANDOMDIR ") && KR_TextScan::Scan(locRotation + 10, "%f %f", &a, &b) == 2)
  {
    myTextureRotation = 1, myRotationSpeedMin = a, myRotationSpeedMax = b, myStartAngleMin = 0.0f, myStartAngleMax = 360.0f;
    myRotationSpeedMode = 1;
  }
  else
    return Fail(LINE_TEXTUREROTATION_WORD);
  locNext(aFile, aLine);

  if (!locStarts(aLine, "TOTALTIME "))
    return Fail(LINE_TOTALTIME);
  myTotalTime = (float)KC_AtoF(aLine + 10);
  locNext(aFile, aLine);

  if (!locStarts(aLine, "SPAWNTIME "))
    return Fail(LINE_SPAWNTIME);
  mySpawnTime = (float)KC_AtoF(aLine + 10);
  // DeriveValues divides by this time, so 0 and negative numbers are raised to the smallest step.
  // Written with !, the test catches NaN as well.
  if (!(mySpawnTime >= 0.00001f))
  {
    mySpawnTime = 0.00001f;
    KC_DEBUG("Forced mySpawnTime to 0.00001f for PE: '%s'", myFileName.GetString());
  }
  locNext(aFile, aLine);

  if (!locStarts(aLine, "SPACE "))
    return Fail(LINE_SPACE);
  const char* locSpace = locRest(aLine, 6);
  // 0 stands for world space and 1 for emitter space; ReadPhase stores the same two values.
  if (locIsWord(locSpace, "WORLD"))
    myVelocitySpace = 0;
  else if (locIsWord(locSpace, "EMITTOR"))
    myVelocitySpace = 1;
  else
    return Fail(LINE_SPACE_WORD);
  locNext(aFile, aLine);

  // The tables let one loop read the three axes, in the fixed order X, Y, Z, while a bad line
  // still reports the check number of its own axis.
  const char* locAxes[3] = {"VELX ", "VELY ", "VELZ "};
  const int locAxisLines[3] = {LINE_VELX, LINE_VELY, LINE_VELZ};
  float* locMin[3] = {&myVelocityMin.x, &myVelocityMin.y, &myVelocityMin.z};
  float* locMax[3] = {&myVelocityMax.x, &myVelocityMax.y, &myVelocityMax.z};
  for (int i = 0; i < 3; ++i)
  {
    if (!locStarts(aLine, locAxes[i]) || !locReadRange(aLine + 5, *locMin[i], *locMax[i], myVelocityMode[i]))
      return Fail(locAxisLines[i]);
    // Variation modes are 0 to 4; the emitters know no other.
    if (myVelocityMode[i] < 0 || myVelocityMode[i] > 4)
      return Fail(locAxisLines[i]);
    locNext(aFile, aLine);
  }
  // Both numbers are required, and a third sets the mode.
  if (!locStarts(aLine, "SIZE ") || !locReadRange(aLine + 5, mySizeMin, mySizeMax, mySizeMode))
    return Fail(LINE_SIZE);
  LowerInverseSizeLimit(mySizeMax);
  locNext(aFile, aLine);
  return true;
}

// ROTVEL to TINTCOLOR.
bool KR_SharedGenericParticleData::ReadAppearance(KF_File& aFile, char* aLine)
{
  // An optional line that writes the same fields as SPEED and RANDOMDIR in ReadMotion, so it wins
  // when both are present. A line with fewer than two numbers is not read past and fails at the
  // ALPHA check.
  if (locStarts(aLine, "ROTVEL ") && locReadRange(aLine + 7, myRotationSpeedMin, myRotationSpeedMax, myRotationSpeedMode))
    locNext(aFile, aLine);

  int v[12] = {0};
  // Without an ADDALPHA line the added alpha is 0, not the 255 set at construction.
  myAddAlphaStart = myAddAlphaEnd = 0.0f;
  myAddAlphaMode = 0;
  if (KR_TextScan::Scan(aLine, "ADDALPHA %d %d %d", &v[0], &v[1], &v[2]) == 3)
  {
    myAddAlphaStart = locUnsignedToFloat(v[0]);
    myAddAlphaEnd = locUnsignedToFloat(v[1]);
    myAddAlphaMode = v[2];
    locNext(aFile, aLine);
  }

  if (!locStarts(aLine, "ALPHA"))
    return Fail(LINE_ALPHA);
  const int locCount = KR_TextScan::Scan(aLine, "ALPHA %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3],
                                         &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
  // The long form carries the colours: v[2] to v[4] are the first, v[6] to v[8] the second and
  // v[10] the mode. ALPHA 255 0 255 128 0 0 0 0 255 0 1 gives 0x00FF8000, 0x000000FF and mode 1.
  // With two to ten numbers the colours are white and only the two alphas are taken.
  if (locCount >= 11)
  {
    myColor1 = locColor(v[2], v[3], v[4]);
    myColor2 = locColor(v[6], v[7], v[8]);
    myAlphaMode = v[10];
  }
  else
  {
    myColor1 = myColor2 = locWhite;
    if (locCount < 2)
      return Fail(LINE_ALPHA);
  }
  myAlphaStart = locUnsignedToFloat(v[0]);
  myAlphaEnd = locUnsignedToFloat(v[1]);
  locNext(aFile, aLine);

  KC_String locMaterial;
  myMaterial = 0;
  if (KR_TextScan::Scan(aLine, "MATERIAL %s", &locMaterial) == 1)
  {
    // ANY_MATERIAL is stored as 0, the same as no line at all. Other names are kept as a hash of
    // their text as written, so whoever compares it must hash the same spelling.
    myMaterial = KC_StrCmpNoCase(locMaterial, "ANY_MATERIAL") == 0 ? 0 : KC_Adler32Hash(locMaterial);
    locNext(aFile, aLine);
  }
  struct Switch
  {
    const char* myPattern;
    uint32_t myFlag;
    bool myDefault;
  };
  // The order here is the order the file must use, since each pattern is tried once against the
  // current line. A switch whose line is absent takes its default, which is on for LOOPTEXTUREANIM
  // alone. A line out of order stays in the buffer and fails the NUM_PHASES check.
  const Switch locSwitches[] = {
    {"LOOPTEXTUREANIM %d", KR_PEFLAG_LOOPTEXTUREANIM, true},
    {"RANDTEXTUREANIMSTART %d", KR_PEFLAG_RANDTEXTUREANIMSTART, false},
    {"FORCEONEPARTICLE %d", KR_PEFLAG_FORCEONEPARTICLE, false},
    {"FORCESPAWNONMOVE %d", KR_PEFLAG_FORCESPAWNONMOVE, false},
    {"TINTCOLOR %d", KR_PEFLAG_TINTCOLOR, false},
  };
  for (const Switch& locSwitch : locSwitches)
  {
    int locValue = 0;
    if (KR_TextScan::Scan(aLine, locSwitch.myPattern, &locValue) == 1)
    {
      SetFlag(locSwitch.myFlag, locValue != 0);
      locNext(aFile, aLine);
    }
    else
      SetFlag(locSwitch.myFlag, locSwitch.myDefault);
  }
  return true;
}

bool KR_SharedGenericParticleData::LoadPhases(KF_File& aFile, char* aLine)
{
  // The phases follow one another in the file, and the first bad one ends the load. The array
  // already belongs to the object, so the destructor or the next load frees it.
  for (uint32_t i = 0; i < myPhaseData.myNumPhases; ++i)
    if (!ReadPhase(aFile, aLine, myPhaseData.myPhases[i]))
      return false;
  return true;
}

namespace
{
  // The added alpha line (optional) and the alpha line with its colours of
  // one phase.
  bool locReadPhaseAlpha(KF_File& aFile, char* aLine, KR_ParticlePhase& aPhase)
  {
    KC_String locWord;
    int v[12] = {0};
    // Without this line the phase gets an ADD from 0 to 0, which leaves the added alpha as it is.
    if (KR_TextScan::Scan(aLine, "ADDALPHA %d %d %s", &v[0], &v[1], &locWord) == 3)
    {
      aPhase.myAddAlphaStart = locUnsignedToFloat(v[0]);
      aPhase.myAddAlphaEnd = locUnsignedToFloat(v[1]);
      aPhase.myAddAlphaMode = KR_SharedGenericParticleData::ParsePhaseMode(locWord);
      locNext(aFile, aLine);
    }
    else
      aPhase.myAddAlphaStart = aPhase.myAddAlphaEnd = 0.0f, aPhase.myAddAlphaMode = KR_PHASEMODE_ADD;

    // The third field is a word, so v[2] is skipped to keep the index equal to the position on the
    // line. With eleven fields or more, v[6] and v[10] equal to 1 mark the colours as inherited,
    // and a twelfth field of 1 takes grey from alpha. ALPHA 255 0 SET is the shortest legal form
    // and gives white.
    const int locCount = KR_TextScan::Scan(aLine, "ALPHA %d %d %s %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &locWord,
                                           &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    if (locCount >= 11)
    {
      aPhase.myColor1 = locColor(v[3], v[4], v[5]);
      aPhase.myColor1Inherited = v[6] == 1;
      aPhase.myColor2 = locColor(v[7], v[8], v[9]);
      aPhase.myColor2Inherited = v[10] == 1;
      aPhase.myGreyFromAlpha = locCount == 12 && v[11] == 1;
    }
    else
    {
      aPhase.myColor1 = aPhase.myColor2 = locWhite;
      aPhase.myColor1Inherited = aPhase.myColor2Inherited = aPhase.myGreyFromAlpha = false;
      if (locCount < 3)
        return false;
    }
    // The ALPHA line closes a phase and is left in the buffer, as ReadPhase begins by reading past
    // it.
    aPhase.myAlphaStart = locUnsignedToFloat(v[0]);
    aPhase.myAlphaEnd = locUnsignedToFloat(v[1]);
    aPhase.myAlphaMode = KR_SharedGenericParticleData::ParsePhaseMode(locWord);
    return aPhase.myAlphaMode != KR_PHASEMODE_INVALID;
  }
}

bool KR_SharedGenericParticleData::ReadPhaseMotion(KF_File& aFile, char* aLine, KR_ParticlePhase& aPhase)
{
  KC_String locWord;
  const char* locAxes[3] = {"VELX ", "VELY ", "VELZ "};
  float* locMin[3] = {&aPhase.myVelocityMin.x, &aPhase.myVelocityMin.y, &aPhase.myVelocityMin.z};
  float* locMax[3] = {&aPhase.myVelocityMax.x, &aPhase.myVelocityMax.y, &aPhase.myVelocityMax.z};
  for (int i = 0; i < 3; ++i)
  {
    // Unlike the base VEL lines, a phase must name its mode with a word; two numbers alone fail.
    if (!locStarts(aLine, locAxes[i]) || KR_TextScan::Scan(aLine + 5, "%f %f %s", locMin[i], locMax[i], &locWord) != 3)
      return false;
    aPhase.myVelocityMode[i] = ParsePhaseMode(locWord);
    if (aPhase.myVelocityMode[i] == KR_PHASEMODE_INVALID)
      return false;
    locNext(aFile, aLine);
  }
  if (!locStarts(aLine, "SIZE ") || KR_TextScan::Scan(aLine + 5, "%f %f %s", &aPhase.mySizeMin, &aPhase.mySizeMax, &locWord) != 3)
    return false;
  aPhase.mySizeMode = ParsePhaseMode(locWord);
  if (aPhase.mySizeMode == KR_PHASEMODE_INVALID)
    return false;
  // Phase sizes count for the limit too, so it reflects the largest maximum written anywhere in
  // the definition.
  LowerInverseSizeLimit(aPhase.mySizeMax);
  locNext(aFile, aLine);

  // Without a ROTVEL line the phase adds 0 to the rotation speed, so the rotation goes on as
  // before.
  if (KR_TextScan::Scan(aLine, "ROTVEL %f %f %s", &aPhase.myRotationSpeedMin, &aPhase.myRotationSpeedMax, &locWord) == 3)
  {
    aPhase.myRotationMode = ParsePhaseMode(locWord);
    if (aPhase.myRotationMode == KR_PHASEMODE_INVALID)
      return false;
    locNext(aFile, aLine);
  }
  else
    aPhase.myRotationSpeedMin = aPhase.myRotationSpeedMax = 0.0f, aPhase.myRotationMode = KR_PHASEMODE_ADD;
  return true;
}

bool KR_SharedGenericParticleData::ReadPhase(KF_File& aFile, char* aLine, KR_ParticlePhase& aPhase)
{
  // On entry the buffer holds a line already used: NUM_PHASES for the first phase, the ALPHA line
  // of the one before for the others.
  locNext(aFile, aLine);
  if (!locStarts(aLine, "LENGTH "))
    return false;
  aPhase.myLengthMin = (float)KC_AtoF(aLine + 7);
  locNext(aFile, aLine);
  if (locStarts(aLine, "LENGTHMAX "))
  {
    aPhase.myLengthMax = (float)KC_AtoF(aLine + 10);
    // A LENGTHMAX below LENGTH is raised to it, and without the line both lengths are equal.
    if (aPhase.myLengthMax < aPhase.myLengthMin)
      aPhase.myLengthMax = aPhase.myLengthMin;
    locNext(aFile, aLine);
  }
  else
    aPhase.myLengthMax = aPhase.myLengthMin;
  // Sums the longest lengths, so the total is the longest life a particle can have through its
  // phases. DeriveValues uses it to size the ring.
  myPhaseLengthSum += aPhase.myLengthMax;

  if (!locStarts(aLine, "SPACE "))
    return false;
  const char* locSpace = locRest(aLine, 6);
  if (locIsWord(locSpace, "WORLD"))
    aPhase.mySpace = 0;
  else if (locIsWord(locSpace, "EMITTOR"))
    aPhase.mySpace = 1;
  else
    return false;
  locNext(aFile, aLine);

  // Motion stands before alpha in the file, and && keeps the alpha lines from being read after a
  // bad motion line.
  return ReadPhaseMotion(aFile, aLine, aPhase) && locReadPhaseAlpha(aFile, aLine, aPhase);
}

// Ring size, spawn limit, buffer reservations and average size.
bool KR_SharedGenericParticleData::DeriveValues()
{
  // A particle can count for no longer than its phases last or than the total time, whichever is
  // shorter.
  const float T = myPhaseLengthSum < myTotalTime ? myPhaseLengthSum : myTotalTime;
  const bool locSpecialCount = (myFlags & (KR_PEFLAG_FORCEONEPARTICLE | KR_PEFLAG_FORCESPAWNONMOVE | KR_PEFLAG_EXTRAMEM)) != 0;
  // The time divided by the spawn interval is the number alive at once: 2 seconds at 0.5 gives 4.
  // Size mode 1 multiplies this by 4.5, giving 18, unless one of the three flags sets the count in
  // its own way.
  const double E = (!locSpecialCount && mySizeMode == 1) ? (double)T / mySpawnTime * 4.5 : (double)T / mySpawnTime;
  // Rounds to the nearest whole number and adds one spare, so 4 becomes 5 and 18 becomes 19.
  double locMax = floor(E + 0.5) + 1.0;
  if (myFlags & KR_PEFLAG_FORCEONEPARTICLE)
  {
    // Here the spawn time itself gives the count: 3.7 allows 3 particles, and a time below 1
    // allows one. The spawn limit is set to the same number.
    locMax = mySpawnTime >= 1.0f ? floor((double)mySpawnTime) : 1.0;
    mySpawnLimit = (uint32_t)(locMax < ourMaxParticlesPerEmitter ? locMax : ourMaxParticlesPerEmitter);
  }
  else if (myFlags & KR_PEFLAG_FORCESPAWNONMOVE)
    locMax *= 5.0;
  // Applied after the other rules, so it enlarges their result: 5 particles with the factor 5
  // become 25.
  if ((myFlags & KR_PEFLAG_EXTRAMEM) && myExtraMemFactor > 1.0f)
    locMax = floor(locMax * myExtraMemFactor);
  // Small rings are not thinned out. Above 16 the global emit rate scales the count, and it is
  // held at 1 so that a setting can lower the number but not raise it: 25 at a rate of 0.5 becomes
  // 12.
  if (locMax > 16.0)
  {
    const KR_Render* locRender = KR_Render::GetInstance();
    float s = locRender ? locRender->GetSettings().myGlobalParticleEmitRate : 1.0f;
    if (s > 1.0f)
      s = 1.0f;
    locMax = floor(locMax * s);
  }
  // A legal definition can ask for far more records than any effect uses
  // (SPAWNTIME 0 and TOTALTIME 1 want 100,001): the ring is cut to 10 MB.
  if (!(locMax <= (double)ourMaxParticlesPerEmitter))
  {
    KC_ERROR("ARTTEAM: Particle %s asks for %.0f particles; the ring is cut to %u", myFileName.GetString(), locMax,
             ourMaxParticlesPerEmitter);
    locMax = ourMaxParticlesPerEmitter;
  }
  // A negative total time would give a negative count, and converting that to an unsigned type has
  // no defined result.
  if (locMax < 0.0)
    locMax = 0.0;
  myMaxParticles = (uint32_t)locMax;
  // Comes after the cuts above, so that one spawn cannot ask for more particles than the ring
  // holds.
  if (mySpawnLimit > myMaxParticles)
    mySpawnLimit = myMaxParticles;

  // The reservation stops at RING_INDEX_LIMIT even when the ring itself is larger.
  const int c = (int)std::min<uint32_t>(myMaxParticles, (uint32_t)RING_INDEX_LIMIT);
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender)
  {
    // For c = 1000 this asks for 1500 indices for types up to KR_PARTICLETYPE_3D and 3000 for the
    // rest. The comparison depends on the order of the type values, so a new type must be placed
    // with care.
    const int locIndices = myParticleType <= KR_PARTICLETYPE_3D ? c * 6 / 4 : c * 6 / 2;
    // A refused reservation fails the whole load. Without a renderer the step is left out and the
    // values are still derived.
    if (!locRender->ReserveDynamicIndexBuffer(locIndices) || !locRender->ReserveDynamicVertexBuffer(c * 24))
    {
      KC_ERROR("Particle file %s: the particle buffers cannot grow to %d particles", myFileName.GetString(), c);
      return false;
    }
  }

  // The average base size, which phases build on. SET replaces it, ADD and MOD combine with it,
  // and in the remaining mode the phase leaves it unchanged.
  const float J = (mySizeMin + mySizeMax) * 0.5f;
  float locWeighted = 0.0f, locLengths = 0.0f;
  for (uint32_t i = 0; i < myPhaseData.myNumPhases; ++i)
  {
    const KR_ParticlePhase& p = myPhaseData.myPhases[i];
    float L = (p.mySizeMin + p.mySizeMax) * 0.5f;
    if (p.mySizeMode == KR_PHASEMODE_ADD)
      L = L + J;
    else if (p.mySizeMode == KR_PHASEMODE_MOD)
      L = L * J;
    else if (p.mySizeMode != KR_PHASEMODE_SET)
      L = J;
    // A phase counts with the mean of its own size and the base size, weighted by its length. With
    // SIZE 2 4 the base is 3; one phase ADD 1 1 of length 2 has the size 4, so 7 * 4 * 0.5 = 14,
    // divided by 4, gives 3.5.
    locWeighted += (L + J) * (p.myLengthMin + p.myLengthMax) * 0.5f;
    locLengths += p.myLengthMin + p.myLengthMax;
  }
  // Without phases, or with lengths that add up to 0, there is nothing to divide by and the
  // average is 1.
  myAverageSize = locLengths > 0.0f ? locWeighted / locLengths : 1.0f;
  return true;
}
