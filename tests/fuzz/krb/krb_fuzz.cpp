// Fuzz target of the model reader: each input is written as a ".krb" file
// and loaded on the device-less renderer, so that the header, bone, state,
// spline, mesh, light, rule and data-block checks and the after-load steps
// (bone-group splitting included) see every kind of damage. A model that
// loads has its state splines evaluated across and beyond their length.
#include "kc_commandline.h"
#include "kr_error.h"
#include "kr_renderdummy.h"
#include "kr_sharedparticledata.h"
#include "kr_splinepath.h"
#include "kr_templateobject.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
  const std::string& locModelPath()
  {
    static const std::string ourPath = [] {
      const char* locFolder = getenv("TMPDIR");
      return std::string(locFolder && *locFolder ? locFolder : "/tmp") + "/krb_fuzz_" + std::to_string(getpid()) +
             ".krb";
    }();
    return ourPath;
  }

  // The shader the bone-group seed names: two bone matrices per mesh, so that
  // its groups are split (the unit tests register the same one).
  class SmallBudgetShader : public KR_DummyVShader
  {
  public:
    SmallBudgetShader() : KR_DummyVShader("SMALL_BUDGET") {}
    int GetMaxBones() override { return 2; }
  };

  void locEvaluateStates(const KR_TemplateObject& aTemplate)
  {
    const float locTimes[] = {-1.0f, 0.0f, 0.37f, 1.0f, 2.5f, 1e6f};
    float locValues[KR_SplinePath::MAX_CHANNELS];
    for (const KR_TemplateBone* locBone : aTemplate.myBones)
      for (const KR_BoneState* locState : locBone->myStates)
        for (float locTime : locTimes)
          if (locState->mySpline)
            locState->mySpline->Evaluate(locTime, locValues);
  }
}

// Error reports of bad models are expected by the thousand: they are
// silenced, which also spares the call stack each report would record.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KR_RenderSettings locSettings;
  if (!KR_RenderDummy::Create(locSettings))
    abort();
  new SmallBudgetShader(); // registered by name for the whole run
  // The definitions the seed models name, held for the whole run, so that
  // their loads reach the steps after the particle references.
  for (const char* locName : {"fx/smoke", "fx/spark", "fx/dust"})
    KR_SharedParticleData::CreateNew(locName, KR_PARTICLEEMITTORTYPE_GENERIC);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  FILE* locOut = fopen(locModelPath().c_str(), "wb");
  if (!locOut)
    return 0;
  fwrite(aData, 1, aSize, locOut);
  fclose(locOut);

  KR_Error::ResetForTest();
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locModelPath().c_str());
  if (locTemplate)
  {
    locEvaluateStates(*locTemplate);
    locTemplate->Release();
  }
  return 0;
}
