// The generic particle definition: one emitter's spawning, motion, size,
// colour, texture frames and lifetime in phases, read from a ".pe" file whose
// first line is "GENERIC". The loader checks every required line and derives
// what the emitters need (ring size, spawn limit, average size); the
// emitters read the fields directly.
#pragma once

#include "kr_sharedparticledata.h"

#include "kc_vector3f.h"

#include <cstdint>

class KR_SurfaceInstance;

enum
{
  KR_PHASEMODE_SET = 0,
  KR_PHASEMODE_ADD = 1,
  KR_PHASEMODE_MOD = 2,
  KR_PHASEMODE_APPDEFINED = 3,
  KR_PHASEMODE_INVALID = 6,
};

// Flags of a generic definition.
enum : uint32_t
{
  KR_PEFLAG_EMITTORSPACE = 0x1,
  KR_PEFLAG_TEXTUREANIMATED = 0x2,
  KR_PEFLAG_ENABLED = 0x4,
  KR_PEFLAG_LOOPTEXTUREANIM = 0x10,
  KR_PEFLAG_FORCEONEPARTICLE = 0x20,
  KR_PEFLAG_FORCESPAWNONMOVE = 0x40,
  KR_PEFLAG_TINTCOLOR = 0x80,
  KR_PEFLAG_NORMALMAPPED = 0x100,
  KR_PEFLAG_RANDTEXTUREANIMSTART = 0x200,
  KR_PEFLAG_SORT = 0x400,
  KR_PEFLAG_CLUSTERLIGHTING = 0x800,
  KR_PEFLAG_EXTRAMEM = 0x1000,
  KR_PEFLAG_SIXPOINTLIGHT = 0x2000,
  KR_PEFLAG_SIXPOINTLIGHT_ADDITIVE = 0x4000,
  KR_PEFLAG_DISABLEONLOWEND = 0x8000,
  KR_PEFLAG_RANDOMFLIPV = 0x10000,
  KR_PEFLAG_VELOCITYORIENTEDROTATION = 0x20000,
  KR_PEFLAG_DISABLEZFEATHER = 0x40000,
  KR_PEFLAG_WORLDSPACEALIGNEDX = 0x80000,
  KR_PEFLAG_WORLDSPACEALIGNEDY = 0x100000,
  KR_PEFLAG_NORMALIZEEMITTOR = 0x200000,
  KR_PEFLAG_WORLDSPACEZBONE = 0x400000,
  KR_PEFLAG_INVERTDRAWORDER = 0x800000,
  KR_PEFLAG_PHYSICAL = 0x1000000,
  KR_PEFLAG_NONBONESPACEWORLDSPACE = 0x2000000,
  KR_PEFLAG_ALIGNONCE = 0x4000000,
  KR_PEFLAG_NOFOG = 0x8000000,
  KR_PEFLAG_CASTSHADOWS = 0x10000000,
  KR_PEFLAG_ADDITIVE = 0x20000000,
};

enum
{
  KR_PARTICLETYPE_CAMERAFACING = 0,
  KR_PARTICLETYPE_3D = 1,
  KR_PARTICLETYPE_STREAK = 2,
  KR_PARTICLETYPE_STRETCHSTREAK = 3,
};

enum
{
  KR_EMITORIGIN_POINT = 0,
  KR_EMITORIGIN_RECTANGLE = 1,
  KR_EMITORIGIN_CIRCLE = 2,
  KR_EMITORIGIN_BOX = 3,
  KR_EMITORIGIN_SPHERE = 4,
};

struct KR_ParticlePhase
{
  float myLengthMin;
  float myLengthMax;
  KC_Vector3f myVelocityMin;
  KC_Vector3f myVelocityMax;
  uint8_t mySpace;
  bool myColor1Inherited;
  bool myColor2Inherited;
  bool myGreyFromAlpha;
  int32_t myVelocityMode[3];
  float mySizeMin;
  float mySizeMax;
  int32_t mySizeMode;
  float myRotationSpeedMin;
  float myRotationSpeedMax;
  int32_t myRotationMode;
  float myAlphaStart;
  float myAlphaEnd;
  float myAddAlphaStart;
  float myAddAlphaEnd;
  uint32_t myColor1;
  uint32_t myColor2;
  int32_t myAlphaMode;
  int32_t myAddAlphaMode;
};

struct KR_ParticlePhaseData
{
  KR_ParticlePhase* myPhases = nullptr;
  uint32_t myNumPhases = 0;
};

// Corners top-left, top-right, bottom-right, bottom-left.
struct KR_ParticleFrameUV
{
  float myUV[4][2];
};

// Per corner: u x 256, v x 256, corner a, corner b.
struct KR_ParticleFramePacked
{
  int16_t myCorners[4][4];
};

class KR_SharedGenericParticleData : public KR_SharedParticleData
{
public:
  enum { MAX_COUNT = 65535, RING_INDEX_LIMIT = 2728 };

  KR_SharedGenericParticleData();
  ~KR_SharedGenericParticleData() override;

  bool Load(KF_File& aFile) override;
  bool LoadPhases(KF_File& aFile, char* aLine);
  static int ParsePhaseMode(const char* aWord);

  void SetLoopTextureAnim(bool anOnFlag) { SetFlag(KR_PEFLAG_LOOPTEXTUREANIM, anOnFlag); }
  void SetRandTextureAnimStart(bool anOnFlag) { SetFlag(KR_PEFLAG_RANDTEXTUREANIMSTART, anOnFlag); }
  void SetForceOneParticle(bool anOnFlag) { SetFlag(KR_PEFLAG_FORCEONEPARTICLE, anOnFlag); }
  void SetForceSpawnOnMove(bool anOnFlag) { SetFlag(KR_PEFLAG_FORCESPAWNONMOVE, anOnFlag); }
  void SetTintColor(bool anOnFlag) { SetFlag(KR_PEFLAG_TINTCOLOR, anOnFlag); }
  bool HasPackedFrames() const { return (myFlags & (KR_PEFLAG_NORMALMAPPED | KR_PEFLAG_SIXPOINTLIGHT)) != 0; }

  // A renderer error 10 at aLine of the definition's source; Load returns false.
  bool Fail(int aLine);

  float myRadius;
  float myRemoveDistanceSquared;
  float myInverseRemoveDistance;
  // The remove distance as the file gives it: the 3D layer scales it into
  // the remove distance above, again whenever its LOD settings change.
  float myBaseRemoveDistance;
  KR_SurfaceInstance* mySurfaceInstance;
  int32_t myZFeatherPass;
  int32_t myTexDetailPass;
  int32_t myZFeatherTexDetailPass;
  float myTotalTime;
  float myExtraMemFactor;
  int32_t myOriginShape;
  float myOriginExtents[3];
  int32_t myParticleType;
  KR_ParticlePhaseData myPhaseData;
  float mySpawnTime;
  float myPhaseLengthSum;
  KC_Vector3f myVelocityMin;
  KC_Vector3f myVelocityMax;
  uint8_t myVelocitySpace;
  int32_t myVelocityMode[3];
  float mySizeMin;
  float mySizeMax;
  int32_t mySizeMode;
  float myRotationSpeedMin;
  float myRotationSpeedMax;
  int32_t myRotationSpeedMode;
  float myAlphaStart;
  float myAlphaEnd;
  int32_t myAlphaMode;
  float myAddAlphaStart;
  float myAddAlphaEnd;
  int32_t myAddAlphaMode;
  uint32_t myColor1;
  uint32_t myColor2;
  uint32_t myMaxParticles;
  KR_ParticleFrameUV* myFrames;
  KR_ParticleFramePacked* myPackedFrames;
  uint32_t myNumFrames;
  uint32_t myMaxStartFrame;
  float myFrameTimeMin;
  float myFrameTimeMax;
  int32_t myTextureRotation;
  float myDetailTexture[5];
  uint32_t myMaterial;
  float myWindAffect;
  float mySpread;
  float myInverseSizeLimit;
  float myFadeOutStart;
  float myFadeOutDuration;
  float myFastStart;
  float myShadeHardness;
  float myStartAngleMin;
  float myStartAngleMax;
  float myFlipVProbability;
  float myAverageSize;
  float myThickness;
  KC_String myClusterLightingBone;
  KC_GrowingArray<KC_String> mySubEffectNames;
  KC_GrowingArray<KR_SharedParticleData*> mySubEffects;
  KC_GrowingArray<uint8_t> myPostEffectVertices;  // 32-byte KR_PostEffectVertex records
  KC_GrowingArray<uint16_t> myPostEffectIndices;
  uint32_t myPostEffectFrame;
  bool myIsOriented;
  bool myIsStreakOrAddAlpha;
  uint32_t myFlags;
  uint32_t mySpawnLimit;
  int32_t myPostEffect;
  KC_String myFileName;
  KC_String mySurfaceName;
  KC_String myTextureNames[3];
  int32_t myFirstTextureWidth;
  int32_t myFirstTextureHeight;

  static int ourNumGenericParticleData;
  static int ourNumStreakOrAddAlphaData;
  static int ourNumOrientedData;
  // Largest ring (in records) one definition may ask for; a bigger one is cut
  // with a logged error. 10 MB of 180-byte records.
  static uint32_t ourMaxParticlesPerEmitter;

private:
  void SetFlag(uint32_t aFlag, bool anOnFlag) { myFlags = anOnFlag ? (myFlags | aFlag) : (myFlags & ~aFlag); }
  void ReleaseLoaded();
  void ReleaseSubEffects();
  bool ReadHeaderLines(KF_File& aFile, char* aLine);
  // The parts of the header after its flag lines, in file order.
  bool ReadSubEffectList(KF_File& aFile, char* aLine);
  bool ReadRadiusLine(KF_File& aFile, char* aLine);
  void ReadTuningLines(KF_File& aFile, char* aLine);
  bool ReadShapeAndType(KF_File& aFile, char* aLine);
  bool ReadSurface(KF_File& aFile, char* aLine);
  bool ReadFrames(KF_File& aFile, char* aLine);
  bool ReadMotion(KF_File& aFile, char* aLine);
  bool ReadAppearance(KF_File& aFile, char* aLine);
  bool ReadPhase(KF_File& aFile, char* aLine, KR_ParticlePhase& aPhase);
  // A phase's velocity, size and rotation lines.
  bool ReadPhaseMotion(KF_File& aFile, char* aLine, KR_ParticlePhase& aPhase);
  bool DeriveValues();
  void LowerInverseSizeLimit(float aMaxSize);
};
