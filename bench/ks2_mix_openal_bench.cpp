// The sound engine's per-frame update and software mix of 256 positional
// looping sounds over 10 s of 44,100 Hz stereo audio, beside OpenAL Soft
// rendering the same scene (same sound, positions, linear 0..200 curve and
// listener path) through its loopback device. Both mix offline, as fast as
// they can, in blocks of 1,024 frames with one engine update per block.
#include "ks2_engine.h"
#include "ks2_milesengine.h"
#include "ks2_sound.h"
#include "snd_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // Times two mixers on the same scene: 256 looping tones at fixed places, heard by a listener
  // circling the origin. Shared helpers make the tone, the places and the path, so both benchmarks
  // get the same input, one through a WAV file on disk and the other through an OpenAL buffer.
  // Each does its setup outside the timed loop, then for every block moves the listener before it
  // renders 1,024 frames.
  constexpr int locSounds = 256;
  constexpr int locBlock = 1024;
  constexpr int locRate = 44100;
  // Integer division drops the partial block: 441,000 / 1,024 gives 430 blocks, or 440,320 frames.
  constexpr int locBlocks = 10 * locRate / locBlock;
  constexpr int locSourceRate = 22050;
  constexpr float locMaxDistance = 200.0f;

  std::vector<int16_t> locTone()
  {
    // One second of samples holds 440 whole cycles, so the loop joins without a jump.
    std::vector<int16_t> locPcm(locSourceRate);
    for (int i = 0; i < locSourceRate; ++i)
      locPcm[i] = (int16_t)std::lrint(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / locSourceRate));
    return locPcm;
  }

  // Positions on a fixed pseudo-random pattern within 150 units.
  void locPosition(int anIndex, float* anOut)
  {
    const float locAngle = (float)anIndex * 2.39996f;
    // 7919 is odd, so its multiples modulo 256 give the 256 sounds 256 different radii. Index 1
    // gives 239, a radius of about 140.4; the largest is about 149.4, so even with the listener 20
    // units out every sound stays inside the 200-unit curve.
    const float locRadius = 5.0f + 145.0f * (float)((anIndex * 7919) % 256) / 256.0f;
    anOut[0] = locRadius * std::cos(locAngle);
    anOut[1] = (float)(anIndex % 7);
    anOut[2] = locRadius * std::sin(locAngle);
  }

  void locListener(int aBlock, float* anOut)
  {
    anOut[0] = 20.0f * std::sin((float)aBlock * 0.01f);
    anOut[1] = 0.0f;
    anOut[2] = 20.0f * std::cos((float)aBlock * 0.01f);
  }

  std::string locWriteWav(const std::vector<int16_t>& somePcm)
  {
    char locPath[] = "/tmp/ks2_mix_benchXXXXXX";
    // mkstemp reserves a unique name that ends in its random letters, so the file is renamed to
    // gain the extension.
    const int locFd = mkstemp(locPath);
    if (locFd < 0)
      return std::string();
    close(locFd);
    const std::string locName = std::string(locPath) + ".wav";
    rename(locPath, locName.c_str());
    FILE* locFile = fopen(locName.c_str(), "wb");
    const uint32_t locData = (uint32_t)somePcm.size() * 2;
    // Eleven 32-bit words form the 44-byte WAV header, which needs a little-endian host. The size
    // field leaves out the first 8 bytes: 44,100 bytes of tone give 44,136.
    const uint32_t locHeader[] = {0x46464952u, 36 + locData, 0x45564157u, 0x20746d66u, 16, 0x00010001u,
                                  (uint32_t)locSourceRate, (uint32_t)locSourceRate * 2, 0x00100002u, 0x61746164u, locData};
    fwrite(locHeader, sizeof(locHeader), 1, locFile);
    fwrite(somePcm.data(), 2, somePcm.size(), locFile);
    fclose(locFile);
    return locName;
  }
}

static void BM_Ks2UpdateAndMix256(benchmark::State& aState)
{
  const std::string locWav = locWriteWav(locTone());
  // Chosen before the engine is created, so that it starts on this driver.
  SND_SetDriverKind("offline");
  if (!KS2_MilesEngine::Create("sound", 0, nullptr))
  {
    aState.SkipWithError("the engine did not start");
    return;
  }
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  KS2_CreateSoundData locData;
  KS2_CreateSoundData::FileSpec locSpec;
  locSpec.myFileName = locWav.c_str();
  locSpec.myDistanceFalloffControlPoints.Add({0.0f, 1.0f});
  locSpec.myDistanceFalloffControlPoints.Add({locMaxDistance, 0.0f});
  locData.myFileSpecs.Add(locSpec);
  locData.myMaxChannels = locSounds;
  KS2_SoundTemplate* locTemplate = locEngine->GetOrCreateTemplate(locData, 15);
  std::vector<KS2_Sound*> locAll;
  for (int i = 0; i < locSounds; ++i)
  {
    KS2_Sound* locSound = locEngine->CreateSound(locTemplate);
    float locWhere[3];
    locPosition(i, locWhere);
    locSound->myPosition = KC_Vector3f(locWhere[0], locWhere[1], locWhere[2]);
    locSound->Play(true, 0.0f, 1);
    locAll.push_back(locSound);
  }
  KS2_Engine::ReleaseTemplate(locTemplate);
  std::vector<int16_t> locOut(locBlock * 2);
  for (auto _ : aState)
  {
    for (int b = 0; b < locBlocks; ++b)
    {
      float locWhere[3];
      locListener(b, locWhere);
      // The listener moves first, so Update and the render after it work from this block's
      // position.
      locEngine->SetListener(KC_Vector3f(locWhere[0], locWhere[1], locWhere[2]), 0.0f);
      locEngine->Update();
      SND_RenderOffline(locOut.data(), locBlock);
    }
    benchmark::DoNotOptimize(locOut.data());
  }
  // Tells the reader whether all 256 sounds still had a channel at the end.
  aState.counters["channels"] = locEngine->GetActiveChannelCount();
  for (KS2_Sound* locSound : locAll)
    KS2_Sound::Destroy(locSound);
  KS2_Engine::Destroy();
  SND_SetDriverKind(nullptr);
  remove(locWav.c_str());
}
BENCHMARK(BM_Ks2UpdateAndMix256)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_OpenAlLoopbackMix256(benchmark::State& aState)
{
  // The loopback calls are an extension looked up at run time; if either is missing the benchmark
  // is skipped.
  auto locOpen = (LPALCLOOPBACKOPENDEVICESOFT)alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT");
  auto locRender = (LPALCRENDERSAMPLESSOFT)alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
  ALCdevice* locDevice = locOpen ? locOpen(nullptr) : nullptr;
  if (!locDevice || !locRender)
  {
    aState.SkipWithError("no OpenAL loopback device");
    return;
  }
  // Key and value pairs ended by 0. The sample type and channel layout must match locOut, which is
  // 16-bit stereo.
  const ALCint locAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                  ALC_FREQUENCY, locRate, ALC_MONO_SOURCES, locSounds, 0};
  ALCcontext* locContext = alcCreateContext(locDevice, locAttributes);
  alcMakeContextCurrent(locContext);
  // With the reference distance of 0 and the maximum of 200 set below, gain is 1 - distance / 200:
  // 0.75 at 50 units.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  const std::vector<int16_t> locPcm = locTone();
  ALuint locBuffer = 0;
  alGenBuffers(1, &locBuffer);
  alBufferData(locBuffer, AL_FORMAT_MONO16, locPcm.data(), (ALsizei)(locPcm.size() * 2), locSourceRate);
  std::vector<ALuint> locSources(locSounds);
  alGenSources(locSounds, locSources.data());
  for (int i = 0; i < locSounds; ++i)
  {
    float locWhere[3];
    locPosition(i, locWhere);
    alSourcei(locSources[i], AL_BUFFER, (ALint)locBuffer);
    alSourcei(locSources[i], AL_LOOPING, AL_TRUE);
    alSourcef(locSources[i], AL_REFERENCE_DISTANCE, 0.0f);
    alSourcef(locSources[i], AL_MAX_DISTANCE, locMaxDistance);
    alSourcefv(locSources[i], AL_POSITION, locWhere);
    alSourcePlay(locSources[i]);
  }
  std::vector<int16_t> locOut(locBlock * 2);
  for (auto _ : aState)
  {
    for (int b = 0; b < locBlocks; ++b)
    {
      float locWhere[3];
      locListener(b, locWhere);
      alListenerfv(AL_POSITION, locWhere);
      locRender(locDevice, locOut.data(), locBlock);
    }
    benchmark::DoNotOptimize(locOut.data());
  }
  // A buffer still attached to a source cannot be deleted, so the sources go first.
  alDeleteSources(locSounds, locSources.data());
  alDeleteBuffers(1, &locBuffer);
  // The context is made non-current before it is destroyed, and the device is closed once it has
  // no context left.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(locContext);
  alcCloseDevice(locDevice);
}
BENCHMARK(BM_OpenAlLoopbackMix256)->Unit(benchmark::kMillisecond)->Iterations(3);
