// Fuzz target of the particle definition reader: each input is written as a
// ".pe" file and loaded through the definition cache on the device-less
// renderer, with surfaces that always exist so that the whole grammar after
// the SURFACE line is reached. A definition that loads is played by its
// emitter for a few frames of a fixed clock, simulation and vertex writing
// included.
#include "kc_commandline.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_particleemitter.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_sharedparticledata.h"
#include "kr_surfacehooks.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
  char locFakeInstance;

  void locInstallFakeSurfaces()
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    locHooks.myGetInstanceWithTexture = [](const char*, KR_Texture*) {
      return reinterpret_cast<KR_SurfaceInstance*>(&locFakeInstance);
    };
    locHooks.myDestroyInstance = [](KR_SurfaceInstance*) {};
    locHooks.myGetFirstTexture = [](const KR_SurfaceInstance*) -> KR_Texture* { return nullptr; };
    locHooks.myFindPass = [](const KR_SurfaceInstance*, const char*) { return -1; };
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KR_RenderSettings locSettings;
  if (!KR_RenderDummy::Create(locSettings))
    abort();
  locInstallFakeSurfaces();
  // Definitions are found relative to the working folder: a folder of our own.
  const char* locFolder = getenv("TMPDIR");
  std::string locPath = std::string(locFolder && *locFolder ? locFolder : "/tmp") + "/kr_particle_fuzz_" + std::to_string(getpid());
  std::string locCommand = "mkdir -p '" + locPath + "'";
  if (system(locCommand.c_str()) != 0 || chdir(locPath.c_str()) != 0)
    abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  FILE* locOut = fopen("fuzz.pe", "wb");
  if (!locOut)
    return 0;
  fwrite(aData, 1, aSize, locOut);
  fclose(locOut);

  KR_Error::ResetForTest();
  KR_SharedParticleData* locData = KR_SharedParticleData::GetSharedData("fuzz");
  if (!locData)
    return 0;
  KI_Time::ourCurrentTime = 10.0f;
  KR_ParticleEmittor* locEmitter = KR_ParticleEmittor::Create(locData);
  locData->Release();
  if (locEmitter)
  {
    (*locEmitter)(3, 2) = 10.0f;
    locEmitter->Start();
    for (int i = 1; i <= 6; ++i)
    {
      KI_Time::ourElapsedTime = 0.25f;
      KI_Time::ourCurrentTime = 10.0f + 0.25f * (float)i;
      KR_Render::ourFrameCount = i;
      locEmitter->Update(nullptr, false);
      locEmitter->Update(nullptr, true);
      KR_ParticleEmittor::ResetVertexData();
    }
    delete locEmitter;
  }
  return 0;
}
