// The Atmosphere page's cloud preset list: 50 cloud presets with thumbnails
// in the template library, the list built as the page builds it (names,
// thumbnails decoded, centred on their 70 x 32 pictures) beside decoding the
// 50 thumbnails alone. The goal: the list within 1.2 times the decoding,
// under 0.5 s. And 100 steps of the Advanced Clouds dialog's billboard count
// through its slider handler and the environment function invoker into the
// world's cloud layer, each followed by the layer's regeneration, beside the
// same 100 counts written and the layer loaded and regenerated directly. The
// goal: within 1.2 times. Real time; the medians count. The arms run
// interleaved, so that a change of load on the machine falls on both sides
// of a ratio alike.
#include "environment_fixture.h"

#include "cdlgenvironmentadvancedcloud.h"
#include "cenvironmentatmospherepage.h"
#include "interleaved_main.h"
#include "velmbag.h"
#include "za3d_clouds.h"
#include "zaved_benchmap.h"
#include "zavedworldlink.h"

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

  BenchMap* locMap() { return ZavedBenchMap<BenchMap>(); }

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

namespace
{
  const int STEPS = 100;

  // The map's one cloud system made through the dialog, its layer in the
  // world, the view's functions applied for real; null when it cannot be.
  struct CloudSteps
  {
    CEnvironmentAtmospherePage myPage;
    CDlgEnvironmentAdvancedCloud* myDialog = nullptr;
    ZA3D_CloudLayer* myLayer = nullptr;
    std::vector<int> myCounts;

    bool Make()
    {
      if (!locMap() || !ZavedFacade::GetInstance()->GetOpenWorld())
        return false;
      ZavedFacade::GetInstance()->GetOpenWorld()->GetLink().Install();
      CEnvironmentSettingsPage::SetApplyFunction(nullptr);
      EditAndSliderCollection::SetApplyFunction(nullptr);
      CColorButton::SetApplyFunction(nullptr);
      myDialog = myPage.GetCloudDialog();
      myPage.RefreshDataReferences();
      if (!myDialog->OnInitDialog() || !myDialog->InitControls())
        return false;
      if (!myDialog->GetCurrentSystem())
        myDialog->OnNew();
      ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance();
      const int locIndex = ZavedFacade::GetInstance()->GetCurrentCloudSystemIndex();
      myLayer = locClouds ? locClouds->GetLayer(locIndex) : nullptr;
      if (!myLayer || !myDialog->GetCurrentSystem())
        return false;
      // The counts the slider's steps store, for the direct path.
      for (int i = 0; i < STEPS; ++i)
      {
        myDialog->OnHScroll(CDlgEnvironmentAdvancedCloud::IDC_COUNT_SLIDER, Position(i));
        myCounts.push_back(myDialog->GetCurrentSystem()->GetMemberValueInt("myCount"));
        // The step reached the world's layer through the invoker.
        if (myLayer->GetSettings().myCount != myCounts.back())
          return false;
      }
      return myCounts.front() != myCounts.back();
    }
    // Steps up and down the slider's range, by a tenth of it.
    static int Position(int aStep) { return 100 + (aStep % 10) * 90; }
  };

  CloudSteps* locSteps()
  {
    static CloudSteps* ourSteps = nullptr;
    static bool ourTried = false;
    if (!ourTried)
    {
      ourTried = true;
      ourSteps = new CloudSteps;
      if (!ourSteps->Make())
      {
        delete ourSteps;
        ourSteps = nullptr;
      }
    }
    return ourSteps;
  }

  void BM_BillboardStepsThroughInvoker(benchmark::State& aState)
  {
    CloudSteps* s = locSteps();
    if (!s)
    {
      aState.SkipWithError("the cloud system and its layer could not be made");
      return;
    }
    for (auto _ : aState)
      for (int i = 0; i < STEPS; ++i)
      {
        s->myDialog->OnHScroll(CDlgEnvironmentAdvancedCloud::IDC_COUNT_SLIDER, CloudSteps::Position(i));
        benchmark::DoNotOptimize(s->myLayer->Generate(0.3f, -0.8f, 0.5f));
      }
  }

  void BM_BillboardStepsDirect(benchmark::State& aState)
  {
    CloudSteps* s = locSteps();
    if (!s)
    {
      aState.SkipWithError("the cloud system and its layer could not be made");
      return;
    }
    VelmType* locSystem = s->myDialog->GetCurrentSystem();
    for (auto _ : aState)
      for (int i = 0; i < STEPS; ++i)
      {
        InstanceSupport::SetInt(locSystem, "myCount", s->myCounts[size_t(i)]);
        benchmark::DoNotOptimize(s->myLayer->LoadFromBag(VelmBag::Wrap(locSystem)));
        benchmark::DoNotOptimize(s->myLayer->Generate(0.3f, -0.8f, 0.5f));
      }
  }
}

BENCHMARK(BM_CloudPresetList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_CloudThumbnailsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BillboardStepsThroughInvoker)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BillboardStepsDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
