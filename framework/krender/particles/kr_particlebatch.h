// How the particle renderer batches a frame's emitters: the contents of its
// shared index buffers, where an emitter's vertices go in the shared vertex
// buffer, the one draw of a merged run that fits that buffer, the chunks of
// at most 4,000 vertices of a run that does not, and the per-frame emission
// budget and detail animation. Plain arithmetic over counts, so the drawing
// code and its tests share one account of the numbers.
#pragma once

#include "kc_growingarray.h"

#include <cstdint>

enum
{
  KR_PARTICLE_TYPE_CAMFACING = 0,
  KR_PARTICLE_TYPE_3D = 1,
  KR_PARTICLE_TYPE_STREAK = 2,
  KR_PARTICLE_TYPE_STRETCHSTREAK = 3,

  KR_PARTICLE_VB_VERTICES = 20000,
  KR_PARTICLE_VB_VERTEX_SIZE = 32,
  KR_PARTICLE_VB_BYTES = KR_PARTICLE_VB_VERTICES * KR_PARTICLE_VB_VERTEX_SIZE,
  KR_PARTICLE_QUAD_INDICES = 98304,        // 16384 quads: every 16-bit index is used
  KR_PARTICLE_STREAK_INDICES = 20000,
  KR_PARTICLE_CHUNK_VERTICES = 4000,
};

// One draw of particle triangles from a vertex range.
struct KR_ParticleDraw
{
  int myFirstVertex;
  int myNumVertices;
  int myFirstIndex;
  int myNumTriangles;
};

// One chunk of the chunked path: the vertices copied into the renderer's
// dynamic buffer (after myPad vertices of alignment) and the draw of them.
struct KR_ParticleChunk
{
  int myNumVertices;      // w: the vertices of the chunk
  int myPad;              // alignment of the start to a quad
  int myStartVertex;      // s after the pad
  int myNumIndices;
  // The pieces copied: emitter index in the run, first vertex, count.
  struct Piece
  {
    int myEmitter;
    int myFirst;
    int myCount;
  };
  KC_GrowingArray<Piece> myPieces{0, 4};
};

class KR_ParticleBatch
{
public:
  // Index buffer contents: quad q uses vertices 4q ... 4q + 3.
  static void FillCamFacingIndices(uint16_t* someIndices, int aNumQuads);
  static void FillStretchStreakIndices(uint16_t* someIndices, int aNumQuads);
  // A ribbon from aFirstVertex: each segment adds v, v+1, v+2, v+1, v+3, v+2
  // and moves v on by two. Returns the indices written.
  static int WriteStreakIndices(uint16_t* someIndices, int aFirstVertex, int aNumSegments);

  // Quads (type 0) or ribbon segments (types 2, 3) of aNumVertices vertices.
  static int CountPrimitives(int aType, int aNumVertices);
  // The bytes of one vertex: 32 for normal-mapped or six-point lit emitters.
  static int GetVertexSize(bool anExtendedFlag) { return anExtendedFlag ? 32 : 24; }

  // Where an emitter's vertices go in the shared vertex buffer: the offset
  // rounded up to a quad (a vertex for streaks), false when the vertices or
  // a streak's indices do not fit. On success *aByteOffset and *anIndexCount
  // are advanced and the first vertex byte and first index are returned.
  static bool PlaceEmitter(int aType, int aVertexSize, int aNumVertices, int* aByteOffset, int* anIndexCount,
                           int* aFirstByteOut, int* aFirstIndexOut);

  // The one draw of a run whose vertices lie together in the shared buffer
  // from aFirstByte: someCounts are the vertex counts of the emitter and of
  // those merged with it.
  static KR_ParticleDraw PlanMappedDraw(int aType, int aVertexSize, int aFirstByte, int aFirstIndex,
                                        const int* someCounts, int aNumEmitters);

  // The chunks of a run drawn through the renderer's dynamic buffers.
  // aStartVertex(aNumVertices) stands for the dynamic fill: it returns the
  // start vertex the renderer gives the chunk, or -1 when the fill fails
  // (the run ends there). aD3D9Pad asks room for three vertices of padding.
  typedef int (*StartVertexFunction)(void* aContext, int aNumVertices, int aNumIndices);
  static void PlanChunks(int aType, const int* someCounts, int aNumEmitters, bool aD3D9Pad, StartVertexFunction aStart,
                         void* aContext, KC_GrowingArray<KR_ParticleChunk*>* aChunksOut);

  // The emission rate of the next frame: the global rate, scaled down to the
  // budget when the last frame built more particles than the target.
  static float ComputeEmitRate(float aGlobalRate, int aParticlesActive, float aTargetCount);
  // The budget of a particle setting (0-3; others 2750).
  static float GetTargetCount(int aParticleSetting);

  // The lit particles' sun and ambient colours for a definition's shade
  // hardness H: below 1 the ambient is dimmed (0.4 at H = 0, black at -1),
  // from 1 on sun moves into the ambient (all of it at H = 2).
  static void ApplyShadeHardness(float aHardness, float aSun[3], float anAmbient[3]);
  // The two detail strengths at distance d with the fade from aStart to
  // anEnd; false (no detail pass) beyond the end or when neither is above 0.
  static bool FadeDetail(float aDistance, float aStart, float anEnd, float* aStrength1, float* aStrength2);
  // The z-feather constant: the fade scale x 2.5 over the average size,
  // counted at most 8.
  static float GetZFeatherConstant(float aFadeScale, float anAverageSize);

  // The detail layers' blend values for one frame's step (layer 0; each
  // further layer twice the one before). A value crossing 1 turns back and
  // asks for a new offset B (bit 2i of the result), crossing 0 for a new
  // offset A (bit 2i + 1).
  static uint32_t AnimateDetailLayers(float someBlends[4], bool someDirections[4], float aStep);
};
