// The Atmosphere page's cloud preset list: 50 cloud presets with thumbnails
// in the template library, the list built as the page builds it (names,
// thumbnails decoded, centred on their 70 x 32 pictures) beside decoding the
// 50 thumbnails alone. The goal: the list within 1.2 times the decoding,
// under 0.5 s. Real time; the medians count.
#include "environment_fixture.h"

#include "cenvironmentatmospherepage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
  // The environment tests' map outside a test run, made once with its presets.
  class BenchMap : public EnvironmentMapTest
  {
  public:
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      if (HasFatalFailure())
        return false;
      ZavedConfig::SetScreenImageSource(&envtest::HalfAndHalfScreen);
      VelmType* locClouds = MapData()->FindMember("myCloudsData");
      for (int i = 0; i < PRESETS; ++i)
      {
        KC_String locName;
        locName.Format("preset%02d", i);
        if (!locClouds || !ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_CLOUDS, locClouds, Metadata(),
                                                                    true, nullptr))
          return false;
      }
      ZavedConfig::SetScreenImageSource(nullptr);
      return true;
    }
    void Stop() { TearDown(); }
    static constexpr int PRESETS = 50;
  };

  BenchMap* ourMap = nullptr;

  void locDropMap()
  {
    if (!ourMap)
      return;
    ourMap->Stop();
    delete ourMap;
    ourMap = nullptr;
  }

  BenchMap* locMap()
  {
    static bool ourTried = false;
    if (!ourTried)
    {
      ourTried = true;
      // The fixtures' helper scripts lie in the source tree's tests.
      setenv("ZAV_TEST_SOURCE_DIR", ZAV_BENCH_TEST_SOURCE_DIR, 0);
      ourMap = new BenchMap;
      if (!ourMap->Make())
      {
        delete ourMap;
        ourMap = nullptr;
      }
      std::atexit(&locDropMap);
    }
    return ourMap;
  }

  void BM_CloudPresetList(benchmark::State& aState)
  {
    if (!locMap())
    {
      aState.SkipWithError("the map with its presets could not be made");
      return;
    }
    for (auto _ : aState)
    {
      std::vector<CEnvironmentAtmospherePage::PresetItem> locItems =
        CEnvironmentAtmospherePage::ListPresets(TEMPLATE_CLOUDS);
      benchmark::DoNotOptimize(locItems.data());
      if (locItems.size() != size_t(BenchMap::PRESETS) + 1)
        aState.SkipWithError("the list does not hold every preset");
    }
  }

  void BM_CloudThumbnailsAlone(benchmark::State& aState)
  {
    if (!locMap())
    {
      aState.SkipWithError("the map with its presets could not be made");
      return;
    }
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    for (auto _ : aState)
    {
      const KC_GrowingArray<KC_String>& locNames = locConfig->GetAllNamesForTemplateType(TEMPLATE_CLOUDS, true, true, false);
      for (int i = 0; i < locNames.Count(); ++i)
      {
        KC_Image* locThumbnail = locConfig->GetTemplateThumbnail(locNames[i], TEMPLATE_CLOUDS, true);
        benchmark::DoNotOptimize(locThumbnail);
        delete locThumbnail;
      }
    }
  }
}

BENCHMARK(BM_CloudPresetList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_CloudThumbnailsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
