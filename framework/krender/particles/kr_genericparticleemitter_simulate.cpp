// The simulation of a generic emitter: scheduling (inline or in batches of
// twelve on the frame's job), phase changes, alpha, size, frame, position and
// colour per particle, and the vertex building of camera-facing particles,
// streaks and stretch streaks with the optional far-to-near sort.
#include "kr_genericparticleemitter.h"

#include "kc_assert.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_particlerandom.h"
#include "kr_render.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_view.h"
#include "kt_job.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Turns particle records into vertices once per view and frame. ScheduleSimulation drops emitters
// that are too far away, registers the rest for drawing and either runs Simulate at once or queues
// it; FlushSimulations finishes the queue and waits, and must be called before the vertices are
// read. Simulate gathers the values its particles share in a KR_ParticleSimulation, walks the ring
// of records, lets a builder for the particle type write the vertices, and then drops dead
// particles from the ring's front. The records carry state from frame to frame, while the vertices
// are rebuilt each time.
bool KR_GenericParticleEmittor::ourParticlesEnabled = true;
int32_t KR_GenericParticleEmittor::ourAlphaLimit = 8;
bool KR_GenericParticleEmittor::ourDisableSorting = false;
bool KR_GenericParticleEmittor::ourPostEffectsEnabled = false;
bool KR_GenericParticleEmittor::ourShadowPass = false;
float KR_GenericParticleEmittor::ourDetailDistanceRatio = 64.0f;
std::atomic<int> KR_GenericParticleEmittor::ourParticlesActive{0};
KT_Job* KR_GenericParticleEmittor::ourParticleJob = nullptr;

namespace
{
  // Per-thread scratch: vertices of sorted emitters and the sort list; grows
  // only, freed when the thread ends.
  struct Scratch
  {
    KC_GrowingArray<uint8_t> myBytes{16384, 16384, false};
    KC_GrowingArray<KR_ParticleSortItem> mySortList{1024, 1024, false};
  };
  // Several tasks may simulate at the same time, so each thread needs a scratch of its own.
  thread_local Scratch locScratch;

  // The queue has no lock, so queueing and flushing must happen on one thread. It holds bare
  // pointers: a queued emitter has to live until the flush.
  KR_GenericParticleEmittor* locQueue[KR_GenericParticleEmittor::BATCH_SIZE];
  int locQueueCount = 0;

  KC_Vector3f locRow(const KC_Matrix44& aMatrix, int aRow)
  {
    return KC_Vector3f(aMatrix(aRow, 0), aMatrix(aRow, 1), aMatrix(aRow, 2));
  }

  float locInverseLength(const KC_Vector3f& aVector)
  {
    const float locLength2 = aVector.Length2();
    // Zero for a zero vector, so that a ribbon seen exactly end-on gets no width instead of
    // invalid coordinates.
    return locLength2 > 0.0f ? 1.0f / sqrtf(locLength2) : 0.0f;
  }

  // a < b in the sort with hysteresis: a tie behind by place needs 0.5 more.
  bool locSortLess(const KR_ParticleSortItem& a, const KR_ParticleSortItem& b)
  {
    // Last frame's order holds until the distances differ clearly, which stops near-equal quads
    // from swapping back and forth. Say b was at place 3 and a at place 5: with b at 10.0 and a at
    // 10.3, b is still drawn first; once a is at 10.6 it goes ahead.
    if (b.myTie < a.myTie)
      return b.myDistance > a.myDistance - 0.5f;
    return b.myDistance > a.myDistance + 0.5f;
  }
}

// What one simulation pass shares between its particles.
struct KR_ParticleSimulation
{
  // Simulate fills this struct with a positional initialiser, so a field that is added or moved
  // here must be added or moved there too.
  KR_GenericParticleEmittor& myEmitter;
  const KR_SharedGenericParticleData& myData;
  float myNow;
  float myDt;
  // True when the emitter was already simulated this frame, as for a further view. Rotation,
  // animation time and wind add up from frame to frame, so they must not advance a second time.
  bool myResimulated;
  bool myExtended;
  int myVertexSize;
  float myFade;
  KC_Vector3f myRight, myUp;
  KC_Vector3f myCamera, myForward;
  float myNear;
  bool myWindActive;
  uint8_t* myOut;
  // Counts vertices, not bytes.
  int myWritten;
  bool mySorting;
  bool myHasPrevious;
  KC_Vector3f myPrevious;
  // The texture coordinate along the ribbon at the previous point.
  float myRunning;

  void WriteVertex(const KC_Vector3f& aPosition, uint32_t aColour, float u, float v, const int16_t* aCorner, int16_t aSin,
                   int16_t aCos, int16_t anAddAlpha, int16_t aFourth)
  {
    // Nothing checks the bounds here. PrepareOutput reserves four vertices per particle, so no
    // builder may exceed that on average.
    uint8_t* locAt = myOut + (size_t)myWritten * myVertexSize;
    if (myExtended)
    {
      KR_ParticleVertexExtended locVertex{aPosition.x, aPosition.y, aPosition.z, aColour,
                                          {aCorner[0], aCorner[1], aCorner[2], aCorner[3]}, aSin, aCos, anAddAlpha, aFourth};
      memcpy(locAt, &locVertex, sizeof(locVertex));
    }
    else
    {
      KR_ParticleVertex locVertex{aPosition.x, aPosition.y, aPosition.z, aColour, u, v};
      memcpy(locAt, &locVertex, sizeof(locVertex));
    }
    ++myWritten;
  }

  void AddPostEffect(int aFirstVertex, int aCount, float anAddAlpha, const uint16_t* somePattern, int aPatternSize)
  {
    KR_SharedGenericParticleData& d = const_cast<KR_SharedGenericParticleData&>(myData);
    // Taken before the new vertices are added, so the pattern lands on them: with 8 vertices
    // already present, 0, 1, 3 becomes 8, 9, 11.
    const int b = d.myPostEffectVertices.Count() / (int)sizeof(KR_PostEffectVertex);
    for (int i = 0; i < aCount; ++i)
    {
      const uint8_t* locVertex = myOut + (size_t)(aFirstVertex + i) * myVertexSize;
      KR_PostEffectVertex locPost;
      // The first 16 bytes, position and colour, are laid out alike in both structs; the next 8
      // are the plain vertex's u and v. The vertices must therefore be written before this is
      // called.
      memcpy(&locPost, locVertex, 16);
      memcpy(locPost.myUV, locVertex + 16, 8);
      locPost.myAddAlpha = anAddAlpha / 255.0f;
      locPost.myZero = 0.0f;
      d.myPostEffectVertices.Add(reinterpret_cast<const uint8_t*>(&locPost), (int)sizeof(locPost));
    }
    for (int i = 0; i < aPatternSize; ++i)
      d.myPostEffectIndices.Add((uint16_t)(b + somePattern[i]));
  }

  bool AdvancePhases(KR_Particle& p);
  void BuildCameraFacing(KR_Particle& p, int A, float aSize, float anAddAlpha, int f, int16_t s16, int16_t c16,
                         uint32_t aColour, float aDepth);
  void BuildStreak(KR_Particle& p, float aSize, float anAddAlpha, int f, int16_t s16, int16_t c16, uint32_t aColour,
                   const KC_Vector3f& aPosition);
  void BuildStretchStreak(KR_Particle& p, float aSize, float anAddAlpha, int f, int16_t s16, int16_t c16,
                          uint32_t aColour, const KC_Vector3f& aPosition);
  void SimulateParticle(KR_Particle& p);
  void WrapCameraEffect(KR_Particle& p) const;
  // The particle's alpha byte at phase fraction t, -1 when it is too faint
  // to draw.
  int ComputeAlpha(const KR_Particle& p, float t, int aType) const;
  int AnimationFrame(KR_Particle& p, int aType) const;
  static uint32_t ParticleColour(const KR_Particle& p, float t, int A);
  void OrientToVelocity(KR_Particle& p, const KC_Vector3f& aPosition);
  void AlignToSpawn(const KR_Particle& p);
  // The wind's pull on a particle while wind blows.
  void BlowWithWind(KR_Particle& p, const KC_Vector3f& aPosition);
  // The emitter's share of a frame, before and after its particles.
  static bool GetFadeFactor(KR_GenericParticleEmittor& anEmitter, float aNow, float* aFactorOut);
  void SetUpView();
  bool PrepareOutput(bool aFastStart);
  void SortIntoPool();
  void GetCorner(int f, int aCorner, float* u, float* v, int16_t* aPacked) const
  {
    // With no frames even index 0 would be out of range, so the corner is zeroed and the caller
    // still gets defined values.
    if (myData.myNumFrames == 0)
    {
      *u = *v = 0.0f;
      aPacked[0] = aPacked[1] = aPacked[2] = aPacked[3] = 0;
      return;
    }
    if (myData.myFrames)
    {
      *u = myData.myFrames[f].myUV[aCorner][0];
      *v = myData.myFrames[f].myUV[aCorner][1];
    }
    else
      *u = *v = 0.0f;
    if (myData.myPackedFrames)
      memcpy(aPacked, myData.myPackedFrames[f].myCorners[aCorner], 8);
    else
      aPacked[0] = aPacked[1] = aPacked[2] = aPacked[3] = 0;
  }
};

bool KR_ParticleSimulation::AdvancePhases(KR_Particle& p)
{
  const uint32_t locNumPhases = myData.myPhaseData.myNumPhases;
  // A loop, because one long frame can cross several short phases. The last phase is never left
  // here; its end is handled below.
  while (p.myPhaseDuration <= myNow - p.myPhaseStartTime && p.myCurPhase + 1u < locNumPhases)
  {
    p.myCurPhase = (uint16_t)(p.myCurPhase + 1);
    KC_ASSERT(p.myCurPhase < locNumPhases);
    const KR_ParticlePhase& locPhase = myData.myPhaseData.myPhases[p.myCurPhase];
    // The new phase starts where the old one ended, not at the present time, so no time is lost:
    // with phases of 0.1 s and 0.25 s gone by, the third phase starts at 0.2.
    p.myPhaseStartTime += p.myPhaseDuration;
    // The distance covered is the average velocity times the duration: start velocity 2, change 4
    // and duration 3 give (4 + 4) * 1.5 = 12, exactly where SimulateParticle's formula ends at t =
    // 1. This must come before the duration and the velocity are replaced, or the particle would
    // jump.
    p.myPhaseStartPosition += (p.myStartVelocity * 2.0f + p.myVelocityChange) * (p.myPhaseDuration * 0.5f);
    p.myPhaseDuration = locPhase.myLengthMin + KR_ParticleRandom::Step() * (locPhase.myLengthMax - locPhase.myLengthMin);
    // The values reached become the new starting values. SetPhaseTargets must come after this,
    // since it sets the changes and targets for the new phase.
    p.myStartVelocity += p.myVelocityChange;
    p.myStartAlpha = p.myAlphaTarget;
    p.myStartAddAlpha = p.myAddAlphaTarget;
    p.myStartColour = p.myColourTarget;
    p.myStartSize += p.mySizeChange;
    p.myStartRotationSpeed += p.myRotationSpeedChange;
    myEmitter.SetPhaseTargets(p, locPhase);
  }
  // A phase number equal to the phase count marks a dead particle; Simulate later removes it by
  // that mark.
  if (locNumPhases == 0 || p.myPhaseDuration <= myNow - p.myPhaseStartTime)
  {
    p.myCurPhase = (uint16_t)locNumPhases;
    return false;
  }
  return true;
}

// The steps of SimulateParticle, in the order it takes them; inline, as they
// run once per particle per frame.
inline void KR_ParticleSimulation::WrapCameraEffect(KR_Particle& p) const
{
  // A camera effect's particles stay in a box round the emitter: one that
  // leaves it on a side comes back in on the other.
  const KC_Vector3f c = myEmitter.myWorldMatrix.GetTranslation();
  // The phase's start position is moved rather than the current one, so the particle's whole path
  // shifts with it. With the centre at 0 and h = 10, a particle at 11 comes back at -9.
  const float h = myData.myOriginExtents[0] * myEmitter.mySpreadWidth;
  for (int i = 0; i < 3; ++i)
  {
    if (p.myPhaseStartPosition[i] > c[i] + h)
      p.myPhaseStartPosition[i] -= 2.0f * h;
    else if (p.myPhaseStartPosition[i] < c[i] - h)
      p.myPhaseStartPosition[i] += 2.0f * h;
  }
}

inline int KR_ParticleSimulation::ComputeAlpha(const KR_Particle& p, float t, int aType) const
{
  const float locAlpha = p.myStartAlpha + (p.myAlphaTarget - p.myStartAlpha) * t;
  // Alpha far outside 0..255 (or not a number) comes only from damaged data:
  // it is held to +-32,767, where the conversion and the depth fades' products
  // stay defined.
  const float locScaledAlpha = locAlpha * myFade + 0.5f;
  int A = locScaledAlpha >= 32767.0f ? 32767 : (locScaledAlpha > -32767.0f ? (int)locScaledAlpha : -32767);
  const int locLimit = KR_GenericParticleEmittor::ourAlphaLimit;
  // Faint particles fade out faster, which saves drawing quads that can hardly be seen. With the
  // limit at 8, alpha 7 becomes 4 and 6 becomes 0, while at 8 the line meets the unchanged values
  // without a step.
  if (aType <= KR_PARTICLETYPE_3D && A > 0 && A < locLimit)
    A = 4 * A - 3 * locLimit;
  // Types above KR_PARTICLETYPE_3D get 0 instead of -1, so their particles still reach a builder
  // when they are invisible.
  if (A <= 1 && aType <= KR_PARTICLETYPE_3D)
    return -1;
  return A < 0 ? 0 : A;
}

inline int KR_ParticleSimulation::AnimationFrame(KR_Particle& p, int aType) const
{
  const uint32_t locFlags = myData.myFlags;
  if (!(locFlags & KR_PEFLAG_TEXTUREANIMATED))
    return 0;
  if (!myResimulated)
    p.myAnimationTime += p.myAnimationSpeed * myDt;
  int f = (int)p.myAnimationTime + (aType == KR_PARTICLETYPE_STREAK ? 0 : p.myStartFrame);
  const int locCount = (int)myData.myNumFrames;
  // Past the end the animation either wraps or holds its last frame: with 8 frames, frame 10
  // becomes 2 or 7. With no frames the index is 0, which GetCorner catches.
  if (f >= locCount || f < 0)
    f = locCount == 0 ? 0 : ((locFlags & KR_PEFLAG_LOOPTEXTUREANIM) ? (f < 0 ? 0 : f % locCount) : locCount - 1);
  return f;
}

inline uint32_t KR_ParticleSimulation::ParticleColour(const KR_Particle& p, float t, int A)
{
  uint32_t locColour = KR_ParticleRandom::LerpColour(p.myStartColour, p.myColourTarget, t) | ((uint32_t)(A & 0xFF) << 24);
  // Full white means untinted. Put through the scaling below, it would nearly double the
  // brightness.
  if (p.myTint == 0xFFFFFFu)
    return locColour;
  uint32_t locTinted = locColour & 0xFF000000u;
  for (int i = 0; i < 3; ++i)
  {
    // A tint channel of 128 is neutral, as the shift by 7 divides by 128. Higher values brighten
    // and are capped: 255 * 200 / 128 is 398, so it becomes 255. Alpha is left out of the tint.
    const uint32_t locValue = (((p.myTint >> (8 * i)) & 0xFF) * ((locColour >> (8 * i)) & 0xFF)) >> 7;
    locTinted |= std::min(255u, locValue) << (8 * i);
  }
  return locTinted;
}

inline void KR_ParticleSimulation::OrientToVelocity(KR_Particle& p, const KC_Vector3f& aPosition)
{
  const uint32_t locFlags = myData.myFlags;
  if (locFlags & KR_PEFLAG_WORLDSPACEALIGNEDY)
  {
    // myPosition still holds the particle's last position at this point; SimulateParticle must not
    // store the new one before this call, or the direction of travel would be zero.
    const KC_Vector3f locD = aPosition - p.myPosition;
    const float locL = locD.Length();
    if (locL > 0.0001f)
    {
      myUp = locD / locL;
      if (!(locFlags & KR_PEFLAG_WORLDSPACEALIGNEDX))
      {
        // A right axis square to both the view direction and the path lets the quad turn about its
        // direction of travel to face the camera.
        const KC_Vector3f locRight = (myCamera - aPosition).Cross(myUp);
        myRight = locRight * locInverseLength(locRight);
      }
    }
  }
  else if (!((locFlags & KR_PEFLAG_ALIGNONCE) && p.myDirectionAngle != 0.0f) && myEmitter.myView)
  {
    const KC_Matrix44& locView = myEmitter.myView->myViewMatrix;
    const KC_Vector3f locD = locView.TransformPoint(aPosition) - locView.TransformPoint(p.myPosition);
    const float L = locD.Length();
    if (L > 0.0001f)
    {
      // The angle runs clockwise from straight up on the screen, so that the quad's up axis points
      // along the motion: moving right gives 1.57, diagonally up and right 0.785, left -1.57.
      const float dx = locD.x / L, dy = locD.y / L;
      if (dx > 0.001f)
        p.myDirectionAngle = 1.5707963f - atanf(dy / dx);
      else if (dx < -0.001f)
        p.myDirectionAngle = -atanf(dy / dx) - 1.5707963f;
      else if (dy < 0.0f)
        p.myDirectionAngle = 3.1415927f;
    }
  }
}

inline void KR_ParticleSimulation::AlignToSpawn(const KR_Particle& p)
{
  // The orientation is kept as three rows: x in 0 to 2, y in 3 to 5, z in 6 to 8. These axes
  // replace the ones OrientToVelocity may have set just before.
  const uint32_t locFlags = myData.myFlags;
  const float* o = p.mySpawnOrientation;
  if (locFlags & KR_PEFLAG_WORLDSPACEALIGNEDX)
    myRight = KC_Vector3f(o[0], o[1], o[2]);
  if (locFlags & KR_PEFLAG_WORLDSPACEALIGNEDY)
    myUp = (locFlags & KR_PEFLAG_WORLDSPACEZBONE) ? KC_Vector3f(o[6], o[7], o[8]) : KC_Vector3f(o[3], o[4], o[5]);
}

inline void KR_ParticleSimulation::BlowWithWind(KR_Particle& p, const KC_Vector3f& aPosition)
{
  KC_Vector3f locTarget(0.0f, 0.0f, 0.0f);
  // The callbacks need no null test here, because SetUpView turns the wind on only when both are
  // installed. Where no wind blows the target stays zero and the particle slows down.
  if (KR_GenericParticleEmittor::ourWindQueryCallback(aPosition))
    KR_GenericParticleEmittor::ourWindVelocityCallback(&locTarget, aPosition);
  const KC_Vector3f locDiff = locTarget - p.myWindVelocity;
  // The velocity moves toward the target by at most 200 units per second when picking up and 15
  // when dying down: with a step of 0.02 s that is 4 or 0.3 per frame. The small constant prevents
  // a division by zero when the target is already reached.
  const float locRate =
    myDt * (locTarget.Length2() > p.myWindVelocity.Length2() ? 200.0f : 15.0f) / sqrtf(locDiff.Length2() + 0.001f);
  // A rate of 1 or more would overshoot, so the target is taken as it is.
  p.myWindVelocity = locRate >= 1.0f ? locTarget : p.myWindVelocity + locDiff * locRate;
  // The drift is added to the phase's start position, so it lasts and shows from the next
  // simulation on; this frame's position is already computed.
  p.myPhaseStartPosition += p.myWindVelocity * (myData.myWindAffect * myDt);
}

void KR_ParticleSimulation::SimulateParticle(KR_Particle& p)
{
  const KR_SharedGenericParticleData& d = myData;
  const uint32_t locFlags = d.myFlags;
  const int locType = d.myParticleType;
  // A dead particle stays in the ring until all older ones are gone, so it has to be skipped here.
  if (p.myCurPhase >= d.myPhaseData.myNumPhases)
    return;
  if (myEmitter.myIsCameraEffect)
    WrapCameraEffect(p);
  if (!AdvancePhases(p))
    return;

  // AdvancePhases returned true only because the duration exceeds the time since the phase began,
  // so within a begun phase the divisor is positive and t stays below 1.
  const float t = (myNow - p.myPhaseStartTime) / p.myPhaseDuration;
  const int A = ComputeAlpha(p, t, locType);
  // The particle is still alive; it only writes no vertices this time.
  if (A < 0)
    return;
  const float locAddAlphaValue = p.myStartAddAlpha + (p.myAddAlphaTarget - p.myStartAddAlpha) * t;
  const float locAddAlpha = locAddAlphaValue >= 1e9f ? 1e9f : (locAddAlphaValue > -1e9f ? (float)(int)locAddAlphaValue : -1e9f);
  const float locSize = p.myStartSize + p.mySizeChange * t;
  const int f = AnimationFrame(p, locType);

  const float tau = myNow - p.myPhaseStartTime;
  // The position is computed from the start of the phase rather than added up frame by frame, so
  // it does not depend on the frame rate, and a second simulation at the same time finds the same
  // place.
  KC_Vector3f locPosition = p.myPhaseStartPosition + p.myStartVelocity * tau + p.myVelocityChange * (t * tau * 0.5f);
  const uint32_t locColour = ParticleColour(p, t, A);
  if (locFlags & KR_PEFLAG_VELOCITYORIENTEDROTATION)
    OrientToVelocity(p, locPosition);
  if ((locFlags & KR_PEFLAG_ALIGNONCE) && !(locFlags & KR_PEFLAG_NONBONESPACEWORLDSPACE))
    AlignToSpawn(p);

  // Velocities a definition made too large end the particle rather than
  // the program.
  if (!KC_Misc::SanityCheckFixDenormal(locPosition))
  {
    p.myCurPhase = (uint16_t)d.myPhaseData.myNumPhases;
    return;
  }
  p.myPosition = locPosition;
  if (!myResimulated)
    p.myRotationAngle += (p.myStartRotationSpeed + p.myRotationSpeedChange * t) * myDt;
  const float locAngle = p.myDirectionAngle + p.myRotationAngle;
  // Unrotated particles (the common case) need no trigonometry.
  const int16_t s16 = locAngle == 0.0f ? (int16_t)0 : (int16_t)(sinf(locAngle) * 32767.0f);
  const int16_t c16 = locAngle == 0.0f ? (int16_t)32767 : (int16_t)(cosf(locAngle) * 32767.0f);
  // Only this local copy goes to world space, for the depth, the wind and the ribbons. myPosition
  // stays in the emitter's space, and BuildCameraFacing transforms the finished corners itself.
  if (locFlags & KR_PEFLAG_EMITTORSPACE)
    locPosition = myEmitter.myWorldMatrix.TransformPoint(locPosition);
  const float locDepth = (locPosition - myCamera).Dot(myForward);

  if (locType == KR_PARTICLETYPE_CAMERAFACING)
  {
    // Without wind the velocity is cleared, so that a later gust starts from rest.
    if (!myResimulated && myWindActive)
      BlowWithWind(p, locPosition);
    else if (!myResimulated)
      p.myWindVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
    BuildCameraFacing(p, A, locSize, locAddAlpha, f, s16, c16, locColour, locDepth);
  }
  else if (locType == KR_PARTICLETYPE_STREAK)
    BuildStreak(p, locSize, locAddAlpha, f, s16, c16, locColour, locPosition);
  else if (locType == KR_PARTICLETYPE_STRETCHSTREAK)
    BuildStretchStreak(p, locSize, locAddAlpha, f, s16, c16, locColour, locPosition);
}

namespace
{
  // An alpha scaled by a fade factor in 16.16 fixed point. The product is
  // taken in 64 bits and the factor held below 32768, so that the negative
  // sizes and large alphas of a damaged definition cannot overflow it.
  inline int locScaleAlpha(float aFactor, int anAlpha)
  {
    const float locFactor = aFactor < 32768.0f ? aFactor : 32768.0f;
    // The result lies slightly below the exact product: factor 0.5 and alpha 200 give 99.
    return (int)(((int64_t)(int)(locFactor * 65535.0f) * anAlpha) >> 16);
  }
}

void KR_ParticleSimulation::BuildCameraFacing(KR_Particle& p, int A, float aSize, float anAddAlpha, int f, int16_t s16,
                                              int16_t c16, uint32_t aColour, float aDepth)
{
  const float q = aDepth - myNear;
  // A quad close to the near plane fades out instead of being cut off visibly. At size 2 the fade
  // covers a depth of 0.7, so a particle 0.35 beyond the plane gets half its alpha. One on or
  // behind the plane is dropped before it enters the sort list.
  if (q < 0.35f * aSize)
  {
    const float g = q / (0.35f * aSize + 1e-6f);
    if (g <= 0.0f)
      return;
    A = locScaleAlpha(g, A);
  }
  // A camera effect is invisible up to 2 units beyond the near plane and reaches full alpha at 4;
  // at 3 it has half.
  if (myEmitter.myIsCameraEffect && q - 2.0f < 2.0f)
  {
    const float g = (q - 2.0f) * 0.49999976f;
    A = g > 0.0f ? locScaleAlpha(g, A) : 0;
  }
  // The fades above changed A after the colour was packed, so the alpha byte is set again.
  aColour = (aColour & 0x00FFFFFFu) | ((uint32_t)(A & 0xFF) << 24);
  const int locFirst = myWritten;
  if (mySorting)
  {
    // The item points into the scratch, which PrepareOutput has already made large enough and
    // which must not grow now. From here on the quad has to be written, since SortIntoPool counts
    // on four vertices per item.
    KR_ParticleSortItem locItem{myOut + (size_t)locFirst * myVertexSize, &p, (uint16_t)p.mySortTie, aDepth};
    locScratch.mySortList.Add(locItem);
  }
  const bool locFlipped = (p.myFlags & KR_Particle::FLAG_FLIPPED) != 0;
  const float T = myData.myThickness;
  const float c = (float)c16 / 32767.0f, s = (float)s16 / 32767.0f;
  if (!myExtended && !(myData.myFlags & KR_PEFLAG_EMITTORSPACE) && myData.myFrames && myData.myNumFrames)
  {
    // The common case: corners P -/+ a +/- b with a along the rotated right
    // axis (thickness folded in) and b along the rotated up axis.
    const KC_Vector3f a = (myRight * c - myUp * s) * (aSize * T);
    const KC_Vector3f b = (myRight * s + myUp * c) * aSize;
    const KC_Vector3f locCorners[4] = {p.myPosition - a + b, p.myPosition + a + b, p.myPosition + a - b, p.myPosition - a - b};
    const float(*uv)[2] = myData.myFrames[f].myUV;
    // A flipped particle swaps the left and right texture corners; its positions stay the same.
    static const int locOrder[2][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}};
    const int* locUse = locOrder[locFlipped ? 1 : 0];
    KR_ParticleVertex locQuad[4];
    for (int i = 0; i < 4; ++i)
      locQuad[i] = KR_ParticleVertex{locCorners[i].x, locCorners[i].y, locCorners[i].z, aColour, uv[locUse[i]][0], uv[locUse[i]][1]};
    memcpy(myOut + (size_t)myWritten * sizeof(KR_ParticleVertex), locQuad, sizeof(locQuad));
    myWritten += 4;
    if (KR_GenericParticleEmittor::ourPostEffectsEnabled && myData.myPostEffect)
    {
      const uint16_t locPattern[6] = {0, 1, 3, 1, 2, 3};
      AddPostEffect(locFirst, 4, anAddAlpha, locPattern, 6);
    }
    return;
  }
  const float xs[4] = {-T, T, T, -T};
  const float ys[4] = {1.0f, 1.0f, -1.0f, -1.0f};
  const int locFlipOrder[4] = {1, 0, 3, 2};
  // This general loop places its corners as the short path above does, so a change to one belongs
  // in the other as well. It also covers extended vertices, missing frames and emitter space.
  for (int i = 0; i < 4; ++i)
  {
    const KC_Vector3f locCorner =
      p.myPosition + (myRight * (xs[i] * c + ys[i] * s) + myUp * (-xs[i] * s + ys[i] * c)) * aSize;
    float u, v;
    int16_t locPacked[4];
    GetCorner(f, locFlipped ? locFlipOrder[i] : i, &u, &v, locPacked);
    WriteVertex((myData.myFlags & KR_PEFLAG_EMITTORSPACE) ? myEmitter.myWorldMatrix.TransformPoint(locCorner) : locCorner,
                aColour, u, v, locPacked, s16, c16, (int16_t)anAddAlpha, (int16_t)(locFlipped ? 0 : 2));
  }
  if (KR_GenericParticleEmittor::ourPostEffectsEnabled && myData.myPostEffect)
  {
    KC_ASSERT(!myExtended && "Cant have normalmapped/sixpointlighted postfx particles");
    const uint16_t locPattern[6] = {0, 1, 3, 1, 2, 3};
    AddPostEffect(locFirst, 4, anAddAlpha, locPattern, 6);
  }
}

void KR_ParticleSimulation::BuildStreak(KR_Particle& p, float aSize, float anAddAlpha, int f, int16_t s16, int16_t c16,
                                        uint32_t aColour, const KC_Vector3f& aPosition)
{
  // A segment needs two separate points. The first particle only records its position, and one at
  // the same place as its predecessor adds nothing, since it would give the ribbon no direction.
  if (myHasPrevious && myPrevious != aPosition)
  {
    // The cross product of the view direction and the segment points across the ribbon, so its
    // width always faces the camera.
    const KC_Vector3f locSide0 = (myCamera - aPosition).Cross(myPrevious - aPosition);
    const KC_Vector3f locSide = locSide0 * (locInverseLength(locSide0) * aSize);
    // -1 means not measured yet. The coordinate is fixed once per particle, so the texture does
    // not slide as the points move later.
    if (p.myStreakLength == -1.0f)
    {
      const float locAspect = myData.myFirstTextureWidth > 0
                                ? (float)myData.myFirstTextureHeight / (float)myData.myFirstTextureWidth
                                : 1.0f;
      const float g = myData.myInverseSizeLimit * locAspect;
      // The coordinate grows with the length of the segment: length 4, g = 1 and 3 at the previous
      // point give 4 * 0.5 + 3 = 5.
      p.myStreakLength = (myPrevious - aPosition).Length() * g * 0.5f + myRunning;
    }
    float u, v0, v2;
    int16_t k0[4], k2[4];
    GetCorner(f, 0, &u, &v0, k0);
    GetCorner(f, 2, &u, &v2, k2);
    const int locFirst = myWritten;
    int locCount = 2;
    // Only the first segment writes the pair at its starting point; later ones share the pair
    // before them. Three points therefore make 6 vertices, not 8.
    if (myWritten == 0)
    {
      // The extended vertex stores the coordinate in steps of 1/256: 1.5 becomes 384.
      k0[0] = k2[0] = (int16_t)(myRunning * 256.0f);
      WriteVertex(myPrevious - locSide, aColour, myRunning, v0, k0, s16, c16, (int16_t)anAddAlpha, 0);
      WriteVertex(myPrevious + locSide, aColour, myRunning, v2, k2, s16, c16, (int16_t)anAddAlpha, 0);
      locCount = 4;
    }
    k0[0] = k2[0] = (int16_t)(p.myStreakLength * 256.0f);
    WriteVertex(aPosition - locSide, aColour, p.myStreakLength, v0, k0, s16, c16, (int16_t)anAddAlpha, 0);
    WriteVertex(aPosition + locSide, aColour, p.myStreakLength, v2, k2, s16, c16, (int16_t)anAddAlpha, 0);
    myRunning = p.myStreakLength;
    if (KR_GenericParticleEmittor::ourPostEffectsEnabled && myData.myPostEffect && locCount == 4)
    {
      const uint16_t locPattern[6] = {0, 1, 3, 1, 2, 3};
      AddPostEffect(locFirst, 4, anAddAlpha, locPattern, 6);
    }
  }
  else
  {
    // A new ribbon starts at 0. A point measured earlier keeps its value, so the texture stays in
    // place when older points die and this one becomes the first.
    if (p.myStreakLength == -1.0f)
      p.myStreakLength = 0.0f;
    myRunning = p.myStreakLength;
  }
  myPrevious = aPosition;
  myHasPrevious = true;
}

// Four vertices per segment: the pair at the previous point takes frame
// corners 0 and 1, the pair at the particle corners 3 and 2, so that every
// segment shows the whole frame and the drawing indexes each segment alike.
void KR_ParticleSimulation::BuildStretchStreak(KR_Particle& p, float aSize, float anAddAlpha, int f, int16_t s16,
                                               int16_t c16, uint32_t aColour, const KC_Vector3f& aPosition)
{
  // Points less than 0.01 apart (0.0001 squared) make no segment, as their direction would be
  // unreliable.
  if (myHasPrevious && (aPosition - myPrevious).Length2() > 0.0001f)
  {
    const KC_Vector3f locSide0 = (myCamera - aPosition).Cross(myPrevious - aPosition);
    const KC_Vector3f locSide = locSide0 * (locInverseLength(locSide0) * aSize);
    const KC_Vector3f locPoints[4] = {myPrevious - locSide, myPrevious + locSide, aPosition - locSide, aPosition + locSide};
    const int locCorners[4] = {0, 1, 3, 2};
    const int locFirst = myWritten;
    for (int i = 0; i < 4; ++i)
    {
      float u, v;
      int16_t k[4];
      GetCorner(f, locCorners[i], &u, &v, k);
      WriteVertex(locPoints[i], aColour, u, v, k, s16, c16, (int16_t)anAddAlpha, 0);
    }
    if (KR_GenericParticleEmittor::ourPostEffectsEnabled && myData.myPostEffect)
    {
      // The vertices run in a zigzag, two at each end, not round the quad as camera-facing ones
      // do; hence this pattern.
      const uint16_t locPattern[6] = {0, 1, 2, 1, 2, 3};
      AddPostEffect(locFirst, 4, anAddAlpha, locPattern, 6);
    }
  }
  myPrevious = aPosition;
  myHasPrevious = true;
  (void)p;
}

void KR_GenericParticleEmittor::ScheduleSimulation()
{
  // Cleared before the checks below, so that an emitter left out this frame is not drawn with last
  // frame's vertices.
  myNumVertices = 0;
  if (!ourParticlesEnabled || !myData || myData->mySpawnLimit < 1 || myData->mySpawnTime < 1e-7f || myNumParticles == 0)
    return;
  const KC_Vector3f locCamera = myView ? myView->myCamera.myMatrix.GetTranslation() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float locScale = myView ? myView->myLodScale2 : 1.0f;
  float a = (myWorldMatrix.GetTranslation() - locCamera).Length2() * locScale - (mySortOffset + 0.15f);
  if (a < 0.0f)
    a = 0.0f;
  const float locFar2 = myView ? myView->myCamera.myFar * myView->myCamera.myFar : 1e30f;
  // Written as negated comparisons so that a distance that is not a number also ends here.
  if (!(a < locFar2) || !(a < myData->myRemoveDistanceSquared))
    return;
  // With myAlpha at 1 the emitter is fully visible up to half its remove distance and then fades
  // evenly: for a distance of 100, the factor is 1 at 50, 0.5 at 75 and 0 at 100.
  myDistanceFade = std::min(1.0f, (1.0f - sqrtf(a) * myData->myInverseRemoveDistance) * myAlpha * 2.0f);
  if (!(myDistanceFade > 0.0f))
    return;
  // A fast start only moves the particles ahead and produces nothing to draw, so it registers no
  // entry and runs at once.
  if (myFastStartTime != 0.0f)
  {
    Simulate();
    return;
  }
  if (myView)
  {
    KR_TransparentEntry locEntry;
    memset(&locEntry, 0, sizeof(locEntry));
    locEntry.mySortKey = a;
    locEntry.myParticle = static_cast<KR_ParticleEmittor*>(this);
    locEntry.myObject = this;
    // -1 means not placed in the shared buffer yet; CopyVertices replaces it. The entry may be
    // added before the simulation has run, since it points to the emitter and holds no vertex
    // count.
    locEntry.myFirstVertex = -1;
    locEntry.myFirstIndex = -1;
    // Compares half the squared distance with the squared radius: at a ratio of 64 and radius 1
    // the selector changes when a passes 128, about 11.3 units away.
    locEntry.myLodSelector = a * 0.5f / (myData->myRadius * myData->myRadius) > ourDetailDistanceRatio ? 2 : 0;
    myView->AddTransparentEntry(locEntry);
  }
  // Post-effect emitters append to arrays in the shared definition, which have no lock, so they
  // must not run on the job's tasks.
  if (GetPostEffect() != 0 || !ourParticleJob)
    Simulate();
  else
    QueueSimulation(this);
}

// Twelve 64-bit pointers do not fit a task's 48 bytes: the task carries one
// pointer to a copy of the batch, which the task frees.
struct KR_SimulationBatch
{
  KR_GenericParticleEmittor* myEmitters[KR_GenericParticleEmittor::BATCH_SIZE];
};

void KR_GenericParticleEmittor::RunBatch(void* someData)
{
  KR_SimulationBatch* locBatch = nullptr;
  // The task's data holds the pointer itself, not the batch, so the pointer is copied out first.
  memcpy(&locBatch, someData, sizeof(locBatch));
  for (KR_GenericParticleEmittor* locEmitter : locBatch->myEmitters)
    if (locEmitter)
      locEmitter->Simulate();
  delete locBatch;
}

void KR_GenericParticleEmittor::QueueSimulation(KR_GenericParticleEmittor* anEmitter)
{
  locQueue[locQueueCount++] = anEmitter;
  if (locQueueCount < BATCH_SIZE)
    return;
  KR_SimulationBatch* locBatch = new KR_SimulationBatch;
  // The batch is a copy because the queue is refilled at once, possibly before the task starts.
  memcpy(locBatch->myEmitters, locQueue, sizeof(locQueue));
  locQueueCount = 0;
  // When there is no job or it refuses the task, the batch runs here. RunBatch frees it either
  // way, so it must not be deleted again.
  if (!ourParticleJob || !ourParticleJob->AddTask(&RunBatch, &locBatch, sizeof(locBatch)))
    RunBatch(&locBatch);
}

void KR_GenericParticleEmittor::FlushSimulations()
{
  // Fewer than twelve are left; they run here while the tasks work on the full batches. Only after
  // the wait below are all vertex counts final.
  for (int i = 0; i < locQueueCount; ++i)
    locQueue[i]->Simulate();
  locQueueCount = 0;
  if (ourParticleJob)
    ourParticleJob->WaitForCompletion();
}

// The fade-out's factor at aNow; false (the emitter stopped) once the
// fade-out is over.
bool KR_ParticleSimulation::GetFadeFactor(KR_GenericParticleEmittor& anEmitter, float aNow, float* aFactorOut)
{
  const KR_SharedGenericParticleData& d = *anEmitter.myData;
  *aFactorOut = 1.0f;
  if (d.myFadeOutStart < aNow - anEmitter.myStartTime)
  {
    // With a duration of zero there is neither a fade nor a stop. Otherwise a start of 5 and a
    // duration of 2 give a factor of 0.5 at age 6, and the emitter stops after age 7.
    if (d.myFadeOutDuration != 0.0f)
    {
      *aFactorOut = 1.0f - (aNow - anEmitter.myStartTime - d.myFadeOutStart) / d.myFadeOutDuration;
      if (aNow - anEmitter.myStartTime > d.myFadeOutStart + d.myFadeOutDuration)
      {
        anEmitter.Stop();
        return false;
      }
    }
  }
  return true;
}

// The camera, the quads' axes (the emitter's or the world's where the
// definition aligns them) and whether wind blows here.
void KR_ParticleSimulation::SetUpView()
{
  KR_GenericParticleEmittor& e = myEmitter;
  const KR_SharedGenericParticleData& d = myData;
  const KR_Camera* locCamera = e.myView ? &e.myView->myCamera : nullptr;
  myCamera = locCamera ? locCamera->myMatrix.GetTranslation() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  myForward = locCamera ? locRow(locCamera->myMatrix, 2) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  myNear = locCamera ? locCamera->myNear : 0.0f;
  myRight = locCamera ? locRow(locCamera->myMatrix, 0) : KC_Vector3f(1.0f, 0.0f, 0.0f);
  myUp = locCamera ? locRow(locCamera->myMatrix, 1) : KC_Vector3f(0.0f, 1.0f, 0.0f);
  const bool locWorldAligned = (d.myFlags & KR_PEFLAG_NONBONESPACEWORLDSPACE) != 0;
  // Each alignment flag replaces just its own axis; the other one stays the camera's.
  if (d.myFlags & KR_PEFLAG_WORLDSPACEALIGNEDX)
    myRight = locWorldAligned ? KC_Vector3f(1.0f, 0.0f, 0.0f) : locRow(e.myWorldMatrix, 0);
  if (d.myFlags & KR_PEFLAG_WORLDSPACEALIGNEDY)
  {
    if (d.myFlags & KR_PEFLAG_WORLDSPACEZBONE)
      myUp = locWorldAligned ? KC_Vector3f(0.0f, 0.0f, 1.0f) : locRow(e.myWorldMatrix, 2);
    else
      myUp = locWorldAligned ? KC_Vector3f(0.0f, 1.0f, 0.0f) : locRow(e.myWorldMatrix, 1);
  }
  if (KR_GenericParticleEmittor::ourWindQueryCallback && KR_GenericParticleEmittor::ourWindVelocityCallback &&
      d.myWindAffect != 0.0f)
  {
    if (KR_GenericParticleEmittor::ourWindQueryCallback(e.myWorldMatrix.GetTranslation()))
      e.myWindSeenTime = myNow;
    // Wind counts as active for five seconds after it was last felt at the emitter, so that
    // BlowWithWind can slow the particles down instead of stopping them at once.
    myWindActive = myNow - e.myWindSeenTime <= 5.0f;
  }
}

// Where the vertices go: straight into the pool, or into the thread's
// scratch when they are sorted (or a fast start writes nothing). False when
// the pool has no room.
bool KR_ParticleSimulation::PrepareOutput(bool aFastStart)
{
  KR_GenericParticleEmittor& e = myEmitter;
  const KR_SharedGenericParticleData& d = myData;
  // The most the builders can need: 100 particles with 24-byte vertices take 9,600 bytes.
  // Particles that write nothing leave the rest unused.
  const int locBytes = e.myNumParticles * myVertexSize * 4;
  mySorting = d.myParticleType == KR_PARTICLETYPE_CAMERAFACING && !aFastStart && (d.myFlags & KR_PEFLAG_SORT) &&
              !KR_GenericParticleEmittor::ourDisableSorting;
  Scratch& locThreadScratch = locScratch;
  if (locThreadScratch.myBytes.GetCapacity() < locBytes)
    locThreadScratch.myBytes.Reserve(locBytes);
  locThreadScratch.myBytes.SetCount(locBytes);
  // The scratch still holds the list of the emitter this thread simulated before.
  locThreadScratch.mySortList.RemoveAll();
  e.myVertexOffset = -1;
  if (!aFastStart)
  {
    // A successful allocation has to be matched by UnlockVertexData at the end of Simulate.
    e.myVertexOffset = e.AllocVertexData(locBytes);
    if (e.myVertexOffset < 0)
      return false;
  }
  const bool locIntoPool = !aFastStart && !mySorting;
  myOut = locIntoPool ? e.GetVertexData(e.myVertexOffset) : const_cast<uint8_t*>(locThreadScratch.myBytes.GetBuffer());
  return true;
}

// Sorted quads, farthest first, copied from the scratch into the pool; each
// particle keeps its place as the next frame's tie-break.
void KR_ParticleSimulation::SortIntoPool()
{
  KC_GrowingArray<KR_ParticleSortItem>& locList = locScratch.mySortList;
  KR_ParticleSortItem* locItems = const_cast<KR_ParticleSortItem*>(locList.GetBuffer());
  // The sort runs from near to far and is then reversed, because blended quads must be drawn from
  // the back. Only the small items move; the vertices are copied once, into their final place.
  std::stable_sort(locItems, locItems + locList.Count(), locSortLess);
  std::reverse(locItems, locItems + locList.Count());
  KC_ASSERT(locList.Count() < 65535);
  uint8_t* locPool = myEmitter.GetVertexData(myEmitter.myVertexOffset);
  const int locQuad = 4 * myVertexSize;
  for (int i = 0; i < locList.Count(); ++i)
  {
    locItems[i].myParticle->mySortTie = (int16_t)i;
    memcpy(locPool + (size_t)i * locQuad, locItems[i].myVertices, (size_t)locQuad);
  }
  KC_ASSERT(locList.Count() * 4 == myWritten);
}

int KR_GenericParticleEmittor::Simulate()
{
  // The shadow pass simulates for its own current view. An emitter that has never been updated has
  // nothing to show there.
  if (ourShadowPass)
  {
    if (myLastUpdateFrame == 0)
      return 0;
    myView = KR_View::ourCurrentView;
  }
  if (!myData || myNumParticles == 0 || !myParticles)
    return 0;
  const uint32_t locFrame = (uint32_t)KR_Render::ourFrameCount;
  // Must be read before the frame number is stored on the next line, or every simulation would
  // look like a repeat.
  const bool locResimulated = myLastSimulatedFrame == locFrame;
  myLastSimulatedFrame = locFrame;
  KR_SharedGenericParticleData& d = *myData;
  // The first emitter of this definition in a frame empties the shared arrays; the later ones add
  // to them.
  if (d.myPostEffect && d.myPostEffectFrame != locFrame)
  {
    d.myPostEffectVertices.RemoveAll();
    d.myPostEffectIndices.RemoveAll();
    d.myPostEffectFrame = locFrame;
  }
  const bool locFastStart = myFastStartTime != 0.0f;
  const float locNow = GetNow();
  const float locDt = locFastStart ? myFastStartStep : KI_Time::ourElapsedTime;
  float locFactor = 1.0f;
  // Stop has been called in this case, so the particles must not be touched any more.
  if (!KR_ParticleSimulation::GetFadeFactor(*this, locNow, &locFactor))
    return 0;

  KR_ParticleSimulation s{*this, d, locNow, locDt, locResimulated, IsNormalMapped() || IsSixPointLight(), 0,
                          myDistanceFade * locFactor, {}, {}, {}, {}, 0.0f, false, nullptr, 0, false, false, {}, 0.0f};
  // Filled in afterwards because it follows from myExtended; PrepareOutput needs it.
  s.myVertexSize = s.myExtended ? 32 : 24;
  s.SetUpView();
  if (!s.PrepareOutput(locFastStart))
    return 0;

  const int locMax = (int)d.myMaxParticles;
  const bool locForward = d.myParticleType == KR_PARTICLETYPE_STREAK || (d.myFlags & KR_PEFLAG_INVERTDRAWORDER);
  for (int i = 0; i < myNumParticles; ++i)
  {
    // myLastParticle is one past the newest. With room for 10, first 8, last 2 and 4 particles,
    // forward visits 8, 9, 0, 1 and backward 1, 0, 9, 8; adding twice the size keeps the index
    // from going negative. Streaks must go forward, since each point's texture coordinate builds
    // on the older one before it.
    const int locIndex = locForward ? (myFirstParticle + i) % locMax : (myLastParticle - 1 - i + 2 * locMax) % locMax;
    s.SimulateParticle(myParticles[locIndex]);
    if (!myParticles)
      break;
  }
  // Called on whichever thread simulated the emitter, so the callback has to cope with running on
  // the job's tasks.
  if (ourSimulationDoneCallback)
    ourSimulationDoneCallback();

  // Only the oldest particles can be removed, because the live part of the ring must stay in one
  // piece. A particle that dies early waits until it reaches the front.
  while (myNumParticles > 0 && myParticles[myFirstParticle].myCurPhase >= d.myPhaseData.myNumPhases)
  {
    myFirstParticle = (myFirstParticle + 1) % locMax;
    --myNumParticles;
    KC_ASSERT(myNumParticles >= 0);
  }
  if (s.mySorting)
    s.SortIntoPool();
  myNumVertices = s.myWritten;
  // Counts groups of four vertices, so a ribbon adds fewer than its number of points. The counter
  // is atomic because tasks add to it at the same time.
  ourParticlesActive.fetch_add(s.myWritten / 4);
  // A fast start allocated nothing in the pool, so it has nothing to unlock.
  if (!locFastStart)
    UnlockVertexData();
  return s.myWritten;
}
