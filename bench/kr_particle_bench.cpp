// One frame of particle simulation and vertex writing: 20 generic emitters
// of 3,000 camera-facing particles each, simulated inline or twelve emitters
// to a job task on a supervisor of 8 workers, beside a plain
// structure-of-arrays loop doing the same tests (alive, within the remove
// distance) and integration (position, size, alpha and colour lerps over one
// phase) and writing the same 24-byte vertices, for the same particle
// counts inline and on a supervisor of 8 workers.
#include "kr_genericparticleemitter.h"
#include "kr_sharedgenericparticledata.h"

#include "ki_time.h"
#include "kr_render.h"
#include "kt_job.h"
#include "kt_supervisor.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
  constexpr int locEmitters = 20;
  constexpr int locParticles = 3000;

  KR_SharedGenericParticleData* locMakeDefinition()
  {
    KR_SharedParticleData* locBase = KR_SharedParticleData::CreateNew("bench/particles", KR_PARTICLEEMITTORTYPE_GENERIC);
    KR_SharedGenericParticleData* d = static_cast<KR_SharedGenericParticleData*>(locBase);
    d->myMaxParticles = d->mySpawnLimit = locParticles;
    d->mySpawnTime = 0.001f;
    d->myTotalTime = 1e6f;
    d->myRemoveDistanceSquared = 1e12f;
    d->myInverseRemoveDistance = 1e-6f;
    d->myVelocityMin = KC_Vector3f(-1.0f, 1.0f, -1.0f);
    d->myVelocityMax = KC_Vector3f(1.0f, 2.0f, 1.0f);
    d->mySizeMin = 0.5f;
    d->mySizeMax = 1.0f;
    d->myNumFrames = 1;
    d->myFrames = new KR_ParticleFrameUV[1]{{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
    d->myPhaseData.myNumPhases = 1;
    d->myPhaseData.myPhases = new KR_ParticlePhase[1]();
    KR_ParticlePhase& p = d->myPhaseData.myPhases[0];
    p.myLengthMin = p.myLengthMax = 1e5f;
    p.myVelocityMin = KC_Vector3f(0.0f, -1.0f, 0.0f);
    p.myVelocityMax = KC_Vector3f(0.0f, -1.0f, 0.0f);
    p.myVelocityMode[0] = p.myVelocityMode[1] = p.myVelocityMode[2] = KR_PHASEMODE_ADD;
    p.mySizeMin = p.mySizeMax = 2.0f;
    p.mySizeMode = KR_PHASEMODE_SET;
    p.myAlphaStart = 255.0f;
    p.myAlphaEnd = 128.0f;
    p.myAlphaMode = KR_PHASEMODE_SET;
    p.myColor1 = 0x204080;
    p.myColor2 = 0x80FF40;
    d->myPhaseLengthSum = 1e5f;
    return d;
  }

  struct Scene
  {
    KR_SharedGenericParticleData* myData = nullptr;
    std::vector<KR_GenericParticleEmittor*> myEmitters;
    int myFrame = 1;

    explicit Scene(int aCount)
    {
      myData = locMakeDefinition();
      KI_Time::ourCurrentTime = 100.0f;
      for (int i = 0; i < aCount; ++i)
      {
        KR_GenericParticleEmittor* e = new KR_GenericParticleEmittor();
        e->Init(myData);
        (*e)(3, 0) = (float)i;
        (*e)(3, 2) = 50.0f;
        e->Start();
        myEmitters.push_back(e);
      }
      // Fill every ring, then stop spawning: the frames below only simulate.
      KI_Time::ourCurrentTime = 110.0f;
      KR_Render::ourFrameCount = myFrame++;
      for (KR_GenericParticleEmittor* e : myEmitters)
      {
        e->Update(nullptr, false);
        e->StopSpawning();
      }
    }
    ~Scene()
    {
      for (KR_GenericParticleEmittor* e : myEmitters)
        delete e;
      myData->Release();
    }
    void Frame(KT_Job* aJob)
    {
      KI_Time::ourElapsedTime = 0.016f;
      KI_Time::ourCurrentTime += 0.016f;
      KR_Render::ourFrameCount = myFrame++;
      KR_GenericParticleEmittor::ourParticleJob = aJob;
      for (KR_GenericParticleEmittor* e : myEmitters)
        e->Update(nullptr, true);
      KR_GenericParticleEmittor::FlushSimulations();
      KR_GenericParticleEmittor::ourParticleJob = nullptr;
      KR_ParticleEmittor::ResetVertexData();
    }
  };

  // The argument is the number of emitters: 20 as asked, 96 to show the
  // batches of twelve spreading over the workers.
  void BM_EmittersInline(benchmark::State& aState)
  {
    Scene locScene((int)aState.range(0));
    for (auto _ : aState)
      locScene.Frame(nullptr);
    aState.SetItemsProcessed(aState.iterations() * aState.range(0) * locParticles);
  }
  BENCHMARK(BM_EmittersInline)->Arg(locEmitters)->Arg(96)->Unit(benchmark::kMicrosecond);

  void BM_EmittersJobs8(benchmark::State& aState)
  {
    Scene locScene((int)aState.range(0));
    KT_Supervisor locSupervisor("ParticleBench", 8);
    KT_Job locJob(&locSupervisor);
    for (auto _ : aState)
      locScene.Frame(&locJob);
    aState.SetItemsProcessed(aState.iterations() * aState.range(0) * locParticles);
  }
  BENCHMARK(BM_EmittersJobs8)->Arg(locEmitters)->Arg(96)->Unit(benchmark::kMicrosecond)->UseRealTime();

  // The same work without emitters: one phase, positions p0 + v tau + dv t tau / 2,
  // size, alpha and colour lerps, four 24-byte vertices per particle.
  struct Soa
  {
    std::vector<float> px, py, pz, vx, vy, vz, dvx, dvy, dvz, start, duration, size, dsize, alpha, dalpha;
    std::vector<uint32_t> c0, c1;
    std::vector<uint8_t> out;
    explicit Soa(int n)
      : px(n), py(n), pz(n), vx(n), vy(n), vz(n), dvx(n), dvy(n), dvz(n), start(n), duration(n, 1e5f), size(n, 0.75f),
        dsize(n, 1.25f), alpha(n, 255.0f), dalpha(n, -127.0f), c0(n, 0x204080), c1(n, 0x80FF40), out((size_t)n * 96)
    {
      for (int i = 0; i < n; ++i)
      {
        px[i] = (float)(i % 20), pz[i] = 50.0f, vy[i] = 1.5f, dvy[i] = -1.0f, start[i] = 100.0f + 0.001f * (float)(i % 3000);
      }
    }
  };

  // Particles aFirst .. anEnd - 1 at time aNow: the live test, the
  // remove-distance test from the camera at the origin, then the
  // integration and the vertices.
  void PlainSoaRange(Soa& s, int aFirst, int anEnd, float aNow)
  {
    const float locRemoveDistanceSquared = 1e12f;
    for (int i = aFirst; i < anEnd; ++i)
    {
      const float tau = aNow - s.start[i];
      if (tau >= s.duration[i])
        continue;
      const float t = tau / s.duration[i];
      const float x = s.px[i] + s.vx[i] * tau + s.dvx[i] * (t * tau * 0.5f);
      const float y = s.py[i] + s.vy[i] * tau + s.dvy[i] * (t * tau * 0.5f);
      const float z = s.pz[i] + s.vz[i] * tau + s.dvz[i] * (t * tau * 0.5f);
      if (x * x + y * y + z * z > locRemoveDistanceSquared)
        continue;
      const float sz = s.size[i] + s.dsize[i] * t;
      const int a = (int)(s.alpha[i] + s.dalpha[i] * t + 0.5f);
      const int f = (int)(t * 65536.0f);
      uint32_t c = (uint32_t)(a & 0xFF) << 24;
      for (int b = 0; b < 3; ++b)
      {
        const int c0 = (int)((s.c0[i] >> (8 * b)) & 0xFF), c1 = (int)((s.c1[i] >> (8 * b)) & 0xFF);
        c |= (uint32_t)((c0 + ((f * (c1 - c0)) >> 16)) & 0xFF) << (8 * b);
      }
      const float xs[4] = {-1, 1, 1, -1}, ys[4] = {1, 1, -1, -1}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
      for (int k = 0; k < 4; ++k)
      {
        KR_ParticleVertex v{x + sz * xs[k], y + sz * ys[k], z, c, us[k], vs[k]};
        memcpy(&s.out[((size_t)i * 4 + k) * 24], &v, 24);
      }
    }
  }

  struct PlainTask
  {
    Soa* mySoa;
    int myFirst, myEnd;
    float myNow;
    static void Run(void* someData)
    {
      const PlainTask* t = static_cast<const PlainTask*>(someData);
      PlainSoaRange(*t->mySoa, t->myFirst, t->myEnd, t->myNow);
    }
  };

  // The arguments: the number of emitters' worth of particles, as the
  // emitters' cases, and the workers (0: inline; else twelve emitters'
  // worth to a task on a supervisor of that many workers, as the emitters
  // go to their jobs).
  void BM_PlainSoaLoop(benchmark::State& aState)
  {
    const int n = (int)aState.range(0) * locParticles;
    const int locWorkers = (int)aState.range(1);
    Soa s(n);
    std::unique_ptr<KT_Supervisor> locSupervisor(locWorkers > 0 ? new KT_Supervisor("PlainParticleBench", locWorkers)
                                                                : nullptr);
    std::unique_ptr<KT_Job> locJob(locSupervisor ? new KT_Job(locSupervisor.get()) : nullptr);
    float locNow = 110.0f;
    for (auto _ : aState)
    {
      locNow += 0.016f;
      if (!locJob)
        PlainSoaRange(s, 0, n, locNow);
      else
      {
        for (int locFirst = 0; locFirst < n; locFirst += 12 * locParticles)
        {
          const int locEnd = locFirst + 12 * locParticles < n ? locFirst + 12 * locParticles : n;
          const PlainTask t = {&s, locFirst, locEnd, locNow};
          if (!locJob->AddTask(&PlainTask::Run, &t, sizeof(t)))
            PlainSoaRange(s, t.myFirst, t.myEnd, locNow);
        }
        locJob->WaitForCompletion();
      }
      benchmark::DoNotOptimize(s.out.data());
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * n);
  }
  BENCHMARK(BM_PlainSoaLoop)
      ->Args({locEmitters, 0})
      ->Args({96, 0})
      ->Args({locEmitters, 8})
      ->Args({96, 8})
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
