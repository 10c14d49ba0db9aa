// The non-uniform camera spline: 100,000 samples of a 40-key path from the
// basis polynomials the camera stores per knot interval, beside the same
// samples by the Cox-de Boor recursion: the path's sum over every slot's
// basis function, and the sum over only the four alive on the interval.
#include "za3d_cinematiccamera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int locKeys = 40;
constexpr int locSamples = 100000;

struct Path
{
  ZA3D_CinematicCamera myCamera;
  std::vector<double> myKnots;
  std::vector<KC_Vector3f> myPoints;

  Path()
  {
    std::string locText = "<campath><splinetype value=2 />";
    for (int i = 0; i < locKeys; ++i)
    {
      if (i > 0)
        locText += "<wait time=" + std::to_string(0.3 + (i % 5) * 0.4) + " />";
      locText += "<campos x=" + std::to_string(i * 7 % 13) + " y=" + std::to_string(i % 4) +
                 " z=" + std::to_string(i * 3) + " />";
    }
    locText += "</campath>";
    std::vector<char> locBuffer(locText.begin(), locText.end());
    myCamera.Parse(locBuffer.data(), (int)locBuffer.size(), "bench");
    const int n = myCamera.mySlots.Count();
    const double locFirst = myCamera.mySlots[0]->myTime;
    const double locLast = myCamera.mySlots[n - 1]->myTime;
    for (int k = 3; k >= 1; --k)
      myKnots.push_back(locFirst - 0.1 * k);
    for (int j = 0; j < n; ++j)
    {
      myKnots.push_back(myCamera.mySlots[j]->myTime);
      const ZA3D_CinematicCamera::SplineKey* p = myCamera.mySlots[j]->myPosition;
      myPoints.push_back(KC_Vector3f(p->myX, p->myY, p->myZ));
    }
    for (int k = 0; k <= 5; ++k)
      myKnots.push_back(locLast + 0.1 * k);
  }

  // N(j, p) at t, with the camera's convention: intervals k < t <= k', terms of zero span left out.
  double Basis(int j, int p, double t) const
  {
    if (p == 0)
      return myKnots[j] < t && t <= myKnots[j + 1] ? 1.0 : 0.0;
    double locValue = 0.0;
    if (myKnots[j + p] - myKnots[j] > 0.0)
      locValue += (t - myKnots[j]) / (myKnots[j + p] - myKnots[j]) * Basis(j, p - 1, t);
    if (myKnots[j + p + 1] - myKnots[j + 1] > 0.0)
      locValue += (myKnots[j + p + 1] - t) / (myKnots[j + p + 1] - myKnots[j + 1]) * Basis(j + 1, p - 1, t);
    return locValue;
  }

  // Every slot's basis function, as the path's sum reads.
  KC_Vector3f Direct(double t) const
  {
    KC_Vector3f locSum(0, 0, 0);
    for (int j = 0; j < (int)myPoints.size(); ++j)
      locSum += myPoints[j] * (float)Basis(j, 3, t);
    return locSum;
  }

  // Only the four functions that can be non-zero on t's interval.
  KC_Vector3f DirectAlive(double t) const
  {
    const int locInterval = int(std::lower_bound(myKnots.begin(), myKnots.end(), t) - myKnots.begin()) - 1;
    KC_Vector3f locSum(0, 0, 0);
    for (int j = std::max(0, locInterval - 3); j <= locInterval && j < (int)myPoints.size(); ++j)
      locSum += myPoints[j] * (float)Basis(j, 3, t);
    return locSum;
  }

  float Time(int i) const { return (i + 0.5f) * myCamera.myTotalTime / locSamples; }
};

Path& locPath()
{
  static Path locInstance;
  return locInstance;
}

void BM_StoredPolynomials(benchmark::State& aState)
{
  Path& p = locPath();
  for (auto _ : aState)
    for (int i = 0; i < locSamples; ++i)
      benchmark::DoNotOptimize(p.myCamera.GetPosition(p.Time(i)));
  aState.SetItemsProcessed(aState.iterations() * locSamples);
}
BENCHMARK(BM_StoredPolynomials)->Unit(benchmark::kMillisecond);

void BM_DirectCoxDeBoor(benchmark::State& aState)
{
  Path& p = locPath();
  // Both give the same curve.
  for (int i = 0; i < locSamples; i += 997)
    if ((p.Direct(p.Time(i)) - p.myCamera.GetPosition(p.Time(i))).Length() > 1e-3f)
      aState.SkipWithError("the two evaluations differ");
  for (auto _ : aState)
    for (int i = 0; i < locSamples; ++i)
      benchmark::DoNotOptimize(p.Direct(p.Time(i)));
  aState.SetItemsProcessed(aState.iterations() * locSamples);
}
BENCHMARK(BM_DirectCoxDeBoor)->Unit(benchmark::kMillisecond);

void BM_DirectCoxDeBoorAliveOnly(benchmark::State& aState)
{
  Path& p = locPath();
  for (int i = 0; i < locSamples; i += 997)
    if ((p.DirectAlive(p.Time(i)) - p.myCamera.GetPosition(p.Time(i))).Length() > 1e-3f)
      aState.SkipWithError("the two evaluations differ");
  for (auto _ : aState)
    for (int i = 0; i < locSamples; ++i)
      benchmark::DoNotOptimize(p.DirectAlive(p.Time(i)));
  aState.SetItemsProcessed(aState.iterations() * locSamples);
}
BENCHMARK(BM_DirectCoxDeBoorAliveOnly)->Unit(benchmark::kMillisecond);
}
