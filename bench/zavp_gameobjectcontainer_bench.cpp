// The game-object container's closest-hit query for one frame of 300
// projectiles among 5,000 props spread over the play area, beside a brute
// force that ranks every prop by the same rules (the position distance, the
// strict test, then the water and the ground), and beside the same walk with
// the grid's linear AddUnique as the duplicate check instead of the
// container's per-query stamp. The projectiles are a mix of a frame's flight
// of shells (5 to 40 units) and longer instant shots (100 to 400 units).
// Goals: the container 10 times faster than the brute force or more, and
// under 0.5 ms a frame.
#include "kc_vector3f.h"
#include "zavo_collisionobject.h"
#include "zavp_gameobject_meshed.h"
#include "zavp_gameobjectcontainer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
  enum
  {
    NUM_PROPS = 5000,
    NUM_SHOTS = 300,
  };

  class Prop : public ZAVP_GameObject_Meshed
  {
  public:
    Prop(const KC_Vector3f& aPosition, float aRadius) : ZAVP_GameObject_Meshed(nullptr)
    {
      SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), aRadius, 1), aPosition);
    }
  };

  struct Shot
  {
    KC_Vector3f myStart;
    KC_Vector3f myEnd;
  };

  struct Scene
  {
    Scene()
    {
      std::mt19937 locRandom(95);
      auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(locRandom); };
      for (int i = 0; i < NUM_PROPS; ++i)
      {
        myProps.emplace_back(new Prop(KC_Vector3f(u(0.0f, 1536.0f), u(0.0f, 8.0f), u(0.0f, 1536.0f)),
                                      u(0.0f, 1.0f) < 0.9f ? u(0.5f, 4.0f) : u(4.0f, 15.0f)));
        myContainer.Add(myProps.back().get());
        const KC_Vector3f& p = *myProps.back()->GetPosition();
        const float r = myProps.back()->GetCollisionRadius();
        myX.push_back(p.x);
        myY.push_back(p.y);
        myZ.push_back(p.z);
        myR2.push_back(r * r);
      }
      myContainer.SetGroundAndWater(
        new ZAVO_CollisionObject_Plane(KC_Vector3f(0.0f, -1.0f, 0.0f), KC_Vector3f(0.0f, 1.0f, 0.0f), 2), 2,
        new ZAVO_CollisionObject_Plane(KC_Vector3f(768.0f, 0.0f, 768.0f), KC_Vector3f(0.006f, 1.0f, 0.004f), 0),
        nullptr, nullptr, nullptr);
      for (int i = 0; i < NUM_SHOTS; ++i)
      {
        Shot s;
        s.myStart.Set(u(0.0f, 1536.0f), u(2.0f, 20.0f), u(0.0f, 1536.0f));
        KC_Vector3f d(u(-1.0f, 1.0f), u(-0.2f, 0.05f), u(-1.0f, 1.0f));
        d.NormalizeSafe();
        const float locLength = i % 5 == 0 ? u(100.0f, 400.0f) : u(5.0f, 40.0f);
        s.myEnd = s.myStart + d * locLength;
        myShots.push_back(s);
      }
    }

    // Every prop, in registration order, by the container's rules.
    bool BruteForce(const Shot& s, ZAVP_GameObject*& anOut)
    {
      float locBest = ZAVP_GameObjectContainer::NO_HIT_DISTANCE2;
      bool locHit = false;
      KC_Vector3f p, n;
      uint32_t m = 0;
      for (const std::unique_ptr<Prop>& locProp : myProps)
      {
        if (locProp->GetExcludeStack() > 0)
          continue;
        const KC_Vector3f d = *locProp->GetPosition() - s.myStart;
        const float locDistance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (locDistance < locBest && locProp->IntersectLine(s.myStart, s.myEnd, p, n, m, 0, 0))
        {
          locBest = locDistance;
          locHit = true;
          anOut = locProp.get();
        }
      }
      return Planes(s, locBest, anOut) || locHit;
    }

    // The water, then the ground, against the best so far.
    bool Planes(const Shot& s, float& aBest, ZAVP_GameObject*& anOut)
    {
      bool locHit = false;
      KC_Vector3f p, n;
      for (ZAVO_CollisionObject* locPlane : {myContainer.GetWaterPlane(), myContainer.GetTerrain()})
        if (locPlane->IntersectLine(s.myStart, s.myEnd, p, n))
        {
          const KC_Vector3f d = p - s.myStart;
          if (d.x * d.x + d.y * d.y + d.z * d.z < aBest)
          {
            aBest = d.x * d.x + d.y * d.y + d.z * d.z;
            locHit = true;
            anOut = nullptr;
          }
        }
      return locHit;
    }

    // The grid's own segment collection (linear AddUnique), same ranking.
    bool GridAddUnique(const Shot& s, ZAVP_GameObject*& anOut)
    {
      myList.RemoveAll();
      myContainer.GetObjectsAlongLine(s.myStart, s.myEnd, myList, 0);
      float locBest = ZAVP_GameObjectContainer::NO_HIT_DISTANCE2;
      bool locHit = false;
      KC_Vector3f p, n;
      uint32_t m = 0;
      for (int i = 0; i < myList.Count(); ++i)
      {
        ZAVP_GameObject* o = myList[i];
        const KC_Vector3f d = *o->GetPosition() - s.myStart;
        const float locDistance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (locDistance < locBest && o->IntersectLine(s.myStart, s.myEnd, p, n, m, 0, 0))
        {
          locBest = locDistance;
          locHit = true;
          anOut = o;
        }
      }
      return Planes(s, locBest, anOut) || locHit;
    }

    // The brute force as numpy does it: every prop's touch test and position
    // distance over flat arrays, then the nearest position among the hits
    // (the first of equals), then the planes.
    bool BruteForceFlat(const Shot& s, int& anOut)
    {
      const KC_Vector3f d = s.myEnd - s.myStart;
      const float locD2 = d.x * d.x + d.y * d.y + d.z * d.z;
      const float locInverse = 1.0f / locD2;
      float locBest = ZAVP_GameObjectContainer::NO_HIT_DISTANCE2;
      anOut = -1;
      const int n = (int)myX.size();
      for (int i = 0; i < n; ++i)
      {
        const float cx = myX[i] - s.myStart.x, cy = myY[i] - s.myStart.y, cz = myZ[i] - s.myStart.z;
        const float locDistance = cx * cx + cy * cy + cz * cz;
        float t = (cx * d.x + cy * d.y + cz * d.z) * locInverse;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float ex = cx - d.x * t, ey = cy - d.y * t, ez = cz - d.z * t;
        const bool locTouches = ex * ex + ey * ey + ez * ez < myR2[i];
        if (locTouches && locDistance < locBest)
        {
          locBest = locDistance;
          anOut = i;
        }
      }
      ZAVP_GameObject* locPlane = nullptr;
      return Planes(s, locBest, locPlane) || anOut >= 0;
    }

    std::vector<float> myX, myY, myZ, myR2;
    std::vector<std::unique_ptr<Prop>> myProps;
    ZAVP_GameObjectContainer myContainer;
    ZAVP_GameObjectContainer::ObjectList myList{100, 100};
    std::vector<Shot> myShots;
  };

  Scene& TheScene()
  {
    static Scene locScene;
    return locScene;
  }

  void BM_FindClosestHit_Container(benchmark::State& aState)
  {
    Scene& s = TheScene();
    int locHits = 0;
    for (auto _ : aState)
    {
      locHits = 0;
      for (const Shot& locShot : s.myShots)
      {
        KC_Vector3f p, n;
        ZAVP_GameObject* o = nullptr;
        uint32_t m = 0;
        locHits += s.myContainer.FindClosestHit(locShot.myStart, locShot.myEnd, p, n, o, m, 0, nullptr) ? 1 : 0;
        benchmark::DoNotOptimize(o);
      }
    }
    aState.counters["hits"] = locHits;
  }
  BENCHMARK(BM_FindClosestHit_Container)->Unit(benchmark::kMicrosecond);

  void BM_FindClosestHit_BruteForce(benchmark::State& aState)
  {
    Scene& s = TheScene();
    int locHits = 0;
    for (auto _ : aState)
    {
      locHits = 0;
      for (const Shot& locShot : s.myShots)
      {
        ZAVP_GameObject* o = nullptr;
        locHits += s.BruteForce(locShot, o) ? 1 : 0;
        benchmark::DoNotOptimize(o);
      }
    }
    aState.counters["hits"] = locHits;
  }
  BENCHMARK(BM_FindClosestHit_BruteForce)->Unit(benchmark::kMicrosecond);

  void BM_FindClosestHit_BruteForceFlat(benchmark::State& aState)
  {
    Scene& s = TheScene();
    int locHits = 0;
    for (auto _ : aState)
    {
      locHits = 0;
      for (const Shot& locShot : s.myShots)
      {
        int o = -1;
        locHits += s.BruteForceFlat(locShot, o) ? 1 : 0;
        benchmark::DoNotOptimize(o);
      }
    }
    aState.counters["hits"] = locHits;
  }
  BENCHMARK(BM_FindClosestHit_BruteForceFlat)->Unit(benchmark::kMicrosecond);

  void BM_FindClosestHit_GridAddUnique(benchmark::State& aState)
  {
    Scene& s = TheScene();
    for (auto _ : aState)
      for (const Shot& locShot : s.myShots)
      {
        ZAVP_GameObject* o = nullptr;
        benchmark::DoNotOptimize(s.GridAddUnique(locShot, o));
        benchmark::DoNotOptimize(o);
      }
  }
  BENCHMARK(BM_FindClosestHit_GridAddUnique)->Unit(benchmark::kMicrosecond);
}
