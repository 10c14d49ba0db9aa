/*
 * Builds hills on a wrapping square of 16-bit heights by dropping particles one at a time and
 * letting them slide to lower neighbours, then turns the top of each pile into a crater. Generate
 * works on scratch heights: DropPile adds a pile to what earlier piles left, RollParticle settles
 * its particles and FillCaldera lowers the summit. Finish filters the scratch heights and blends
 * them into the caller's field, which is written nowhere else, so a failure or cancel before that
 * leaves it alone. The fill uses myQueue, which Generate allocates and frees.
 */
#include "particledepositiongenerator.h"

#include "edc_iprogress.h"
#include "kc_debug.h"
#include "syco_random.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  enum { PARTICLE_HEIGHT = 1000, UNVISITED = 0, QUEUED = 1, DONE = 2 };

  // (dx, dz) in the order the walk and the roll draw them.
  const int locNeighbours[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
}

// The n x n work heights; every coordinate wraps modulo n.
struct ParticleDepositionGenerator::Square
{
  uint16_t* myHeights;
  int mySide;

  // The remainder of a negative number is zero or negative in C++, so with a side of 8, -1 % 8 is
  // -1; adding the side and taking the remainder again gives 7.
  int Wrap(int aCoordinate) const { return ((aCoordinate % mySide) + mySide) % mySide; }
  uint16_t& At(int anX, int aZ) { return myHeights[(int64_t)Wrap(aZ) * mySide + Wrap(anX)]; }
};

// On entry x and z name the cell that just received a particle, on return the cell where it came
// to rest. The loop ends because a move needs a drop of more than one particle and so brings the
// two heights closer together in the sum of their squares.
void ParticleDepositionGenerator::RollParticle(Square& q, int& x, int& z)
{
  for (;;)
  {
    const int r = SYCO_Random::GetInt();
    const uint16_t locCell = q.At(x, z);
    bool locMoved = false;
    // The random number picks the first neighbour to try and the others follow in table order. The
    // first one low enough takes the particle, even if a later one is lower still.
    for (int k = 0; k < 8 && !locMoved; ++k)
    {
      const int* d = locNeighbours[(r + k) & 7];
      uint16_t& locNeighbour = q.At(x + d[0], z + d[1]);
      // The sum is made in int, so it cannot wrap. A cell of 3000 beside 1999 becomes 2000 beside
      // 2999, while 3000 beside 2000 stays. With <= that last pair could swap back and forth
      // without end.
      if (locNeighbour + PARTICLE_HEIGHT < locCell)
      {
        q.At(x, z) = (uint16_t)(locCell - PARTICLE_HEIGHT);
        locNeighbour = (uint16_t)(locNeighbour + PARTICLE_HEIGHT);
        x = q.Wrap(x + d[0]);
        z = q.Wrap(z + d[1]);
        locMoved = true;
      }
    }
    if (!locMoved)
      return;
  }
}

// The line lies the given fraction below the peak. With a peak of 10000 and a fraction of 0.25 it
// is 7500, so a cell of 9000 becomes 6000 and the peak itself 5000. A fraction of 0 puts the line
// at the peak and changes nothing.
bool ParticleDepositionGenerator::FillCaldera(Square& q, uint8_t* someMarks, int aPeakX, int aPeakZ, float aFraction)
{
  const uint16_t locPeak = q.At(aPeakX, aPeakZ);
  const uint16_t locLine = TerrainGen::SaturateHeight(std::trunc((1.0f - aFraction) * (float)locPeak));
  memset(someMarks, UNVISITED, (size_t)q.mySide * (size_t)q.mySide);
  // Every cell is queued at most once, so the queue needs room for them all.
  // The cells lowered are the top of the pile connected to the peak, in
  // whatever order they are visited.
  int32_t* locQueue = myQueue;
  int64_t locHead = 0;
  int64_t locTail = 0;
  locQueue[locTail++] = aPeakZ * q.mySide + aPeakX;
  someMarks[locQueue[0]] = QUEUED;
  while (locHead < locTail)
  {
    // Polled once per 65536 cells, the first included. A fill left half done does no harm, because
    // Generate then throws the scratch heights away.
    if ((locHead & 0xFFFF) == 0 && myProgress && myProgress->myCancelFlag)
      return false;
    const int32_t locCell = locQueue[locHead++];
    someMarks[locCell] = DONE;
    uint16_t& h = q.myHeights[locCell];
    // Cells at or below the line, or higher than this pile's peak, are left as they are and do not
    // spread the fill, so they form its border.
    if (!(locLine < h && h <= locPeak))
      continue;
    // Mirrored below the line; a mirror below 0 stops at 0.
    const int locMirrored = 2 * (int)locLine - (int)h;
    h = (uint16_t)(locMirrored > 0 ? locMirrored : 0);
    const int x = locCell % q.mySide;
    const int z = locCell / q.mySide;
    const int locNext[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
    for (const int* n : locNext)
    {
      const int32_t locIndex = q.Wrap(n[1]) * q.mySide + q.Wrap(n[0]);
      if (someMarks[locIndex] == UNVISITED)
      {
        // The mark is set on queueing, not on visiting; otherwise several neighbours could queue
        // the same cell and the queue would overrun its one entry per cell.
        someMarks[locIndex] = QUEUED;
        locQueue[locTail++] = locIndex;
      }
    }
  }
  return true;
}

bool ParticleDepositionGenerator::DropPile(const ParticleDepositionParameters& someParams, Square& q,
                                           uint8_t* someMarks)
{
  int locDropX = SYCO_Random::GetInt() % q.mySide;
  int locDropZ = SYCO_Random::GetInt() % q.mySide;
  int locPeakX = locDropX;
  int locPeakZ = locDropZ;
  const float locSpan = (float)(someParams.myMaxParticles - someParams.myMinParticles);
  // The count is cut to a whole number: with limits of 100 and 200, a draw of 0.5 gives 150
  // particles.
  const int locParticles = (int)(SYCO_Random::GetFloat() * locSpan + (float)someParams.myMinParticles);
  for (int j = 0; j < locParticles; ++j)
  {
    // An interval of 0 keeps the drop point fixed. Otherwise it takes a step before particle 0 and
    // again at each multiple of the interval, so an interval of 10 moves it at 0, 10, 20 and so
    // on.
    if (someParams.myWalkingPeakInterval != 0 && (uint32_t)j % someParams.myWalkingPeakInterval == 0)
    {
      const int* d = locNeighbours[SYCO_Random::GetInt() & 7];
      locDropX = q.Wrap(locDropX + d[0]);
      locDropZ = q.Wrap(locDropZ + d[1]);
    }
    uint16_t& locDrop = q.At(locDropX, locDropZ);
    // A deposit past the top stops at 65535.
    locDrop = (uint16_t)(locDrop > 65535 - PARTICLE_HEIGHT ? 65535 : locDrop + PARTICLE_HEIGHT);
    int x = locDropX;
    int z = locDropZ;
    RollParticle(q, x, z);
    // Compared with the peak cell's present height, since that cell may have passed particles on
    // since it was chosen. A tie keeps the earlier peak.
    if (q.At(x, z) > q.At(locPeakX, locPeakZ))
    {
      locPeakX = x;
      locPeakZ = z;
    }
  }
  return FillCaldera(q, someMarks, locPeakX, locPeakZ, someParams.myCalderaFraction);
}

// Both buffers are allocated before someHeights is touched, so a false return leaves the caller's
// heights unchanged.
bool ParticleDepositionGenerator::Finish(const ParticleDepositionParameters& someParams, const uint16_t* someWork,
                                         uint16_t* someHeights, int aWidth, int aHeight, int aSide)
{
  const int64_t locSquare = (int64_t)aSide * aSide;
  float* locValues = TerrainGen::AllocateFloats("Particle deposition", locSquare);
  if (!locValues)
    return false;
  TerrainGen::HeightsToUnit(someWork, locValues, locSquare, false);
  myFilter.FilterHeightField(locValues, aSide, someParams.myFilterValue);
  uint16_t* locResult = new (std::nothrow) uint16_t[(size_t)aWidth * (size_t)aHeight];
  if (!locResult)
  {
    KC_ERROR("Particle deposition could not run: no memory for the result");
    delete[] locValues;
    return false;
  }
  // Starting from a copy gives every entry of the result a value, since the loop below sets only
  // the first aSide x aSide of them.
  memcpy(locResult, someHeights, sizeof(uint16_t) * (size_t)aWidth * (size_t)aHeight);
  for (int64_t i = 0; i < locSquare; ++i)
    locResult[i] = TerrainGen::SaturateHeight(std::trunc(locValues[i] * 65535.0f));
  TerrainGen::BlendHeights(locResult, someHeights, (int64_t)aWidth * aHeight, someParams.myBlendFactor);
  delete[] locResult;
  delete[] locValues;
  return true;
}

bool ParticleDepositionGenerator::Generate(const ParticleDepositionParameters& someParams, uint16_t* someHeights,
                                           int aWidth, int aHeight)
{
  if (!TerrainGen::CheckField("Particle deposition", someHeights, aWidth, aHeight))
    return false;
  const int n = aWidth < aHeight ? aWidth : aHeight;
  const size_t locSquare = (size_t)n * (size_t)n;
  uint16_t* locWork = new (std::nothrow) uint16_t[locSquare];
  uint8_t* locMarks = new (std::nothrow) uint8_t[locSquare];
  myQueue = new (std::nothrow) int32_t[locSquare];
  // The three allocations are judged together; the deletes at the end accept null, so one clean-up
  // serves success, failure and cancel.
  bool locOk = locWork && locMarks && myQueue;
  if (!locOk)
    KC_ERROR("Particle deposition could not run: no memory for %zu work heights", locSquare);
  else if (someParams.myClearFlag)
    memset(locWork, 0, sizeof(uint16_t) * locSquare);
  else
    memcpy(locWork, someHeights, sizeof(uint16_t) * locSquare);
  Square locSquareField = {locWork, n};
  TerrainGen::ProgressBar locBar(myProgress, "Running Particle Deposition", someParams.myPiles);
  // Once locOk is false no further pile is dropped and Finish is skipped. With no piles at all,
  // Finish still filters and blends the starting heights.
  for (int i = 0; i < someParams.myPiles && locOk; ++i)
    locOk = DropPile(someParams, locSquareField, locMarks) && locBar.Step();
  if (locOk)
    locOk = Finish(someParams, locWork, someHeights, aWidth, aHeight, n);
  if (locOk)
    KC_Debug::DebugMessage("ParticleDepositionGenerator::Generate() : Algorithm run successfully");
  delete[] myQueue;
  myQueue = nullptr;
  delete[] locMarks;
  delete[] locWork;
  return locOk;
}
