/*
 * Does the bookkeeping for drawing particles from shared vertex and index buffers, and the small
 * numeric rules for emission and shading. Two paths lead to a draw: emitters are placed one by one
 * in a mapped buffer and then merged into a single draw, or their vertices are cut into chunks
 * whose space comes from a callback. Both size their indices through the same primitive count.
 * State lives entirely in the arguments.
 */
#include "kr_particlebatch.h"

#include "kc_assert.h"

// Corners run around the quad, so the triangles share the diagonal 1-3. Indices are 16-bit, so
// beyond 16384 quads they wrap.
void KR_ParticleBatch::FillCamFacingIndices(uint16_t* someIndices, int aNumQuads)
{
  for (int q = 0; q < aNumQuads; ++q)
  {
    const int b = 4 * q;
    uint16_t* i = someIndices + 6 * q;
    i[0] = uint16_t(b), i[1] = uint16_t(b + 1), i[2] = uint16_t(b + 3);
    i[3] = uint16_t(b + 1), i[4] = uint16_t(b + 2), i[5] = uint16_t(b + 3);
  }
}

// Corners come in pairs across the strip, so the triangles share edge 1-2 instead.
void KR_ParticleBatch::FillStretchStreakIndices(uint16_t* someIndices, int aNumQuads)
{
  for (int q = 0; q < aNumQuads; ++q)
  {
    const int b = 4 * q;
    uint16_t* i = someIndices + 6 * q;
    i[0] = uint16_t(b), i[1] = uint16_t(b + 1), i[2] = uint16_t(b + 2);
    i[3] = uint16_t(b + 1), i[4] = uint16_t(b + 3), i[5] = uint16_t(b + 2);
  }
}

// Neighbouring segments share a vertex pair, hence the step of 2. Three segments from vertex 10
// write 18 indices over vertices 10 to 17.
int KR_ParticleBatch::WriteStreakIndices(uint16_t* someIndices, int aFirstVertex, int aNumSegments)
{
  int v = aFirstVertex;
  for (int k = 0; k < aNumSegments; ++k, v += 2)
  {
    uint16_t* i = someIndices + 6 * k;
    i[0] = uint16_t(v), i[1] = uint16_t(v + 1), i[2] = uint16_t(v + 2);
    i[3] = uint16_t(v + 1), i[4] = uint16_t(v + 3), i[5] = uint16_t(v + 2);
  }
  return aNumSegments > 0 ? 6 * aNumSegments : 0;
}

// A primitive is two triangles, so callers multiply by 6 for indices. Eight vertices give 2
// camera-facing quads but 3 ribbon segments, since the first pair only opens the ribbon.
int KR_ParticleBatch::CountPrimitives(int aType, int aNumVertices)
{
  if (aNumVertices <= 0)
    return 0;
  if (aType == KR_PARTICLE_TYPE_CAMFACING)
    return aNumVertices / 4;
  if (aType == KR_PARTICLE_TYPE_STREAK || aType == KR_PARTICLE_TYPE_STRETCHSTREAK)
  {
    const int locSegments = aNumVertices / 2 - 1;
    return locSegments > 0 ? locSegments : 0;
  }
  return 0;
}

bool KR_ParticleBatch::PlaceEmitter(int aType, int aVertexSize, int aNumVertices, int* aByteOffset, int* anIndexCount,
                                    int* aFirstByteOut, int* aFirstIndexOut)
{
  // Non-streak types start on a multiple of four vertices so that the first index can be derived
  // from the first vertex. With 32-byte vertices, offset 160 rounds up to 256.
  const int locUnit = aType == KR_PARTICLE_TYPE_STREAK ? aVertexSize : 4 * aVertexSize;
  const int locOffset = (*aByteOffset + locUnit - 1) / locUnit * locUnit;
  if (locOffset + aNumVertices * aVertexSize > KR_PARTICLE_VB_BYTES)
    return false;
  *aFirstIndexOut = -1;
  if (aType == KR_PARTICLE_TYPE_STREAK)
  {
    const int locIndices = 6 * CountPrimitives(aType, aNumVertices);
    // Both limits are tested before the running offset and index count change, so a refused
    // emitter uses up no space.
    if (*anIndexCount + locIndices > KR_PARTICLE_STREAK_INDICES)
      return false;
    *aFirstIndexOut = *anIndexCount;
    *anIndexCount += locIndices;
  }
  *aFirstByteOut = locOffset;
  *aByteOffset = locOffset + aNumVertices * aVertexSize;
  return true;
}

KR_ParticleDraw KR_ParticleBatch::PlanMappedDraw(int aType, int aVertexSize, int aFirstByte, int aFirstIndex,
                                                 const int* someCounts, int aNumEmitters)
{
  int locTotal = 0, locIndices = 0;
  for (int i = 0; i < aNumEmitters; ++i)
  {
    locTotal += someCounts[i];
    // Counted per emitter because ribbons don't join: two streaks of 6 vertices give 4 segments,
    // not the 5 a single run of 12 would.
    locIndices += 6 * CountPrimitives(aType, someCounts[i]);
  }
  KR_ParticleDraw d;
  d.myFirstVertex = aFirstByte / aVertexSize;
  d.myNumVertices = locTotal;
  // A negative first index means the prefilled quad pattern, six indices per four vertices: first
  // vertex 8 starts at index 12.
  d.myFirstIndex = aFirstIndex >= 0 ? aFirstIndex : d.myFirstVertex * 6 / 4;
  d.myNumTriangles = locIndices / 3;
  return d;
}

void KR_ParticleBatch::PlanChunks(int aType, const int* someCounts, int aNumEmitters, bool aD3D9Pad,
                                  StartVertexFunction aStart, void* aContext, KC_GrowingArray<KR_ParticleChunk*>* aChunksOut)
{
  const bool locRibbon = aType == KR_PARTICLE_TYPE_STREAK || aType == KR_PARTICLE_TYPE_STRETCHSTREAK;
  int locTotal = 0;
  for (int i = 0; i < aNumEmitters; ++i)
    locTotal += someCounts[i];
  int locDrawn = 0;
  int locRoom = 0;
  KR_ParticleChunk* locChunk = nullptr;
  for (int e = 0; e < aNumEmitters; ++e)
  {
    const int n = someCounts[e];
    int c = 0;
    while (c < n)
    {
      // A ribbon continues in the next chunk with its last pair repeated.
      if (locRibbon && c > 0 && !locChunk)
      {
        // Stepping both counters back keeps the remaining total right. With chunk limit N above
        // 12, a streak of N + 10 vertices leaves 12 for the second chunk.
        c -= 2;
        locDrawn -= 2;
      }
      if (!locChunk)
      {
        locRoom = locTotal - locDrawn < KR_PARTICLE_CHUNK_VERTICES ? locTotal - locDrawn : KR_PARTICLE_CHUNK_VERTICES;
        // Upper bound that treats the chunk as one ribbon: 12 vertices reserve 30 indices, while
        // two ribbons of 6 use only 24.
        const int locIndices = aType == KR_PARTICLE_TYPE_STREAK ? (locRoom / 2 - 1) * 6 : 0;
        const int s = aStart(aContext, locRoom + (aType != KR_PARTICLE_TYPE_STREAK && aD3D9Pad ? 3 : 0), locIndices);
        // A negative start ends planning, and the chunks already added stay in the output array.
        if (s < 0)
          return;
        locChunk = new KR_ParticleChunk;
        locChunk->myNumVertices = locRoom;
        locChunk->myNumIndices = 0;
        // Moves the start up to a multiple of four: s = 5 gives pad 3 and start vertex 8. The pad
        // never exceeds 3, which the extra request covers.
        locChunk->myPad = aType != KR_PARTICLE_TYPE_STREAK && (s % 4) != 0 ? 4 - s % 4 : 0;
        locChunk->myStartVertex = s + locChunk->myPad;
        aChunksOut->Add(locChunk);
      }
      const int m = locRoom < n - c ? locRoom : n - c;
      locChunk->myPieces.Add({e, c, m});
      locChunk->myNumIndices += 6 * CountPrimitives(aType, m);
      if (m == locRoom)
      {
        locDrawn += locChunk->myNumVertices;
        locChunk = nullptr;
      }
      else
        locRoom -= m;
      c += m;
    }
  }
  // Each chunk is sized to the vertices still left or to the limit, so the last one fills exactly
  // as the emitters run out.
  KC_ASSERT(!locChunk);
}

float KR_ParticleBatch::ComputeEmitRate(float aGlobalRate, int aParticlesActive, float aTargetCount)
{
  // Scales the rate down in proportion to the excess: 3000 active against a target of 1500 halves
  // it.
  if (float(aParticlesActive) > aTargetCount && aParticlesActive > 0)
    return aTargetCount / float(aParticlesActive) * aGlobalRate;
  return aGlobalRate;
}

float KR_ParticleBatch::GetTargetCount(int aParticleSetting)
{
  switch (aParticleSetting)
  {
  case 0: return 1500.0f;
  case 1: return 2000.0f;
  case 2: return 3000.0f;
  case 3: return 6000.0f;
  default: return 2750.0f;
  }
}

// Each layer bounces between 0 and 1, at twice the speed of the one before. A true direction means
// falling. The result has bit 2i set when layer i turned at 1, and bit 2i + 1 when it turned at 0.
uint32_t KR_ParticleBatch::AnimateDetailLayers(float someBlends[4], bool someDirections[4], float aStep)
{
  uint32_t locNewOffsets = 0;
  float locStep = aStep;
  for (int i = 0; i < 4; ++i, locStep *= 2.0f)
  {
    float t = someDirections[i] ? someBlends[i] - locStep : someBlends[i] + locStep;
    // Bounded: a step of many units folds back and forth only a few times.
    for (int k = 0; k < 64 && (t > 1.0f || t < 0.0f); ++k)
    {
      if (t > 1.0f)
      {
        // Reflects the overshoot: 0.9 plus a step of 0.2 gives 1.1, which becomes 0.9 and falling.
        t = 2.0f - t;
        locNewOffsets |= 1u << (2 * i);
        someDirections[i] = true;
      }
      if (t < 0.0f)
      {
        t = -t;
        locNewOffsets |= 1u << (2 * i + 1);
        someDirections[i] = false;
      }
    }
    // Catches a value still out of range when the folding limit is reached.
    someBlends[i] = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  }
  return locNewOffsets;
}

// The ambient factor is 0 at H = -1, 0.4 at 0 and approaches 1 at H = 1, so the branches meet
// without a jump.
void KR_ParticleBatch::ApplyShadeHardness(float H, float aSun[3], float anAmbient[3])
{
  for (int i = 0; i < 3; ++i)
  {
    if (H == 0.0f)
      anAmbient[i] *= 0.4f;
    else if (H < 0.0f)
      anAmbient[i] *= (H + 1.0f) * 0.4f;
    else if (H < 1.0f)
      anAmbient[i] *= 0.6f * H + 0.4f;
    else
    {
      // Above 1, sunlight moves into ambient with their sum unchanged; at 1.5, half of it moves.
      // Ambient must read the sun before the next line scales it.
      anAmbient[i] += aSun[i] * (H - 1.0f);
      aSun[i] *= 2.0f - H;
    }
  }
}

bool KR_ParticleBatch::FadeDetail(float aDistance, float aStart, float anEnd, float* aStrength1, float* aStrength2)
{
  if (aDistance > aStart)
  {
    if (aDistance > anEnd)
      return false;
    // Reached only when aStart < aDistance <= anEnd, so the divisor is positive. Distance 150
    // between 100 and 200 halves both strengths.
    const float f = (anEnd - aDistance) / (anEnd - aStart);
    *aStrength1 *= f;
    *aStrength2 *= f;
  }
  return *aStrength1 > 0.0f || *aStrength2 > 0.0f;
}

float KR_ParticleBatch::GetZFeatherConstant(float aFadeScale, float anAverageSize)
{
  // Sizes above 8 count as 8, which keeps the constant from shrinking further; a size of zero or
  // less yields 0 instead of a division.
  const float locSize = anAverageSize < 8.0f ? anAverageSize : 8.0f;
  return locSize > 0.0f ? aFadeScale * 2.5f / locSize : 0.0f;
}
