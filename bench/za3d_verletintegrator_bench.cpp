// One frame of 500 hanging wires of 40 particles each (one sub-step, four
// relaxation passes, every wire kept awake) in the wire integrator, beside a
// plain position-based rope loop over std::vector doing the same work with a
// square root per constraint.
#include "za3d_verletintegrator.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{
constexpr int WIRES = 500;
constexpr int POINTS = 40;

void locFillScene(ZA3D_VerletIntegrator& anIntegrator)
{
  // At the largest int, the pass limit keeps settled wires in the update, so late iterations cost
  // as much as early ones.
  anIntegrator.mySettings.myDeactivationPasses = INT_MAX;
  for (int w = 0; w < WIRES; ++w)
  {
    ZA3D_VerletWireDesc locDesc;
    locDesc.SetNumPoints(2);
    const float z = (float)w * 3.0f;
    locDesc.myPoints[0] = KC_Vector3f(0.0f, 50.0f, z);
    locDesc.myPoints[1] = KC_Vector3f((float)(POINTS - 1), 52.0f, z);
    locDesc.myResolution = 1.0f;
    locDesc.myDefaultMass = 1.0f;
    locDesc.myStiffness = 1.0f;
    locDesc.myElasticLimit = 4.0f;
    anIntegrator.InsertWire(locDesc);
  }
}

void BM_VerletIntegratorFrame(benchmark::State& aState)
{
  ZA3D_VerletIntegrator locIntegrator;
  locFillScene(locIntegrator);
  for (auto _ : aState)
  {
    locIntegrator.UpdateWithTime(0.02f);
    benchmark::DoNotOptimize(locIntegrator.myWires[0]->myParticles[POINTS / 2].myPosition.y);
  }
  // Items are particles, 500 x 40 = 20,000 a frame, counted the same way in both benchmarks so
  // that their rates compare directly.
  aState.SetItemsProcessed(aState.iterations() * WIRES * POINTS);
}
BENCHMARK(BM_VerletIntegratorFrame)->Unit(benchmark::kMicrosecond);

// Particle i owns floats 3i to 3i + 2 of myPos and myPrev and entry i of myInvMass; an inverse
// mass of 0 pins it.
struct PlainRope
{
  std::vector<float> myPos;  // x, y, z per particle
  std::vector<float> myPrev;
  std::vector<float> myInvMass;
  float myRest;
};

void locStepRope(PlainRope& aRope)
{
  const float locDt2 = 0.02f * 0.02f;
  const size_t n = aRope.myInvMass.size();
  for (size_t i = 0; i < n; ++i)
  {
    if (aRope.myInvMass[i] == 0.0f)
      continue;
    for (int k = 0; k < 3; ++k)
    {
      const float p = aRope.myPos[i * 3 + k];
      // Velocity is implied by the distance from myPrev, damped by 0.99; gravity adds -9.82 x
      // 0.0004, about -0.0039, to y alone.
      const float locNew = p + (p - aRope.myPrev[i * 3 + k]) * 0.99f + (k == 1 ? -9.82f * locDt2 : 0.0f);
      aRope.myPrev[i * 3 + k] = p;
      aRope.myPos[i * 3 + k] = locNew;
    }
  }
  for (int it = 0; it < 4; ++it)
  {
    // Constraints are solved in place, so each one sees the ends its predecessor just moved.
    // Writing i + 1 < n also keeps an empty rope from wrapping the unsigned count.
    for (size_t i = 0; i + 1 < n; ++i)
    {
      float* a = &aRope.myPos[i * 3];
      float* b = &aRope.myPos[i * 3 + 3];
      const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      const float w = aRope.myInvMass[i] + aRope.myInvMass[i + 1];
      // Coincident ends or two pinned ones would make the divisor below zero or nearly so.
      if (d < 1e-6f || w == 0.0f)
        continue;
      // With d = 1.2, rest 1 and two free ends (w = 2), s is 0.0833 and each end moves 0.1 inward;
      // with one end pinned, the other moves the whole 0.2.
      const float s = (d - aRope.myRest) / (d * w);
      for (int k = 0; k < 3; ++k)
      {
        const float c = (k == 0 ? dx : (k == 1 ? dy : dz)) * s;
        a[k] += c * aRope.myInvMass[i];
        b[k] -= c * aRope.myInvMass[i + 1];
      }
    }
  }
}

void BM_PlainRopeFrame(benchmark::State& aState)
{
  std::vector<PlainRope> locRopes(WIRES);
  for (int w = 0; w < WIRES; ++w)
  {
    PlainRope& r = locRopes[(size_t)w];
    r.myRest = 1.0f;
    for (int i = 0; i < POINTS; ++i)
    {
      const float locP[3] = {(float)i, 50.0f + 2.0f * (float)i / (float)(POINTS - 1), (float)w * 3.0f};
      r.myPos.insert(r.myPos.end(), locP, locP + 3);
      // Equal current and previous positions start the rope with no velocity.
      r.myPrev.insert(r.myPrev.end(), locP, locP + 3);
      r.myInvMass.push_back(i == 0 || i == POINTS - 1 ? 0.0f : 1.0f);
    }
  }
  for (auto _ : aState)
  {
    for (PlainRope& r : locRopes)
      locStepRope(r);
    benchmark::DoNotOptimize(locRopes[0].myPos[POINTS / 2 * 3 + 1]);
  }
  aState.SetItemsProcessed(aState.iterations() * WIRES * POINTS);
}
BENCHMARK(BM_PlainRopeFrame)->Unit(benchmark::kMicrosecond);
} // namespace
