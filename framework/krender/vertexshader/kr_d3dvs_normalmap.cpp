/*
 * Shares compiled configurations among meshes through reference-counted handles in one list, and
 * drives the back end that makes the device shaders. GetCompiledShader finds or compiles an entry,
 * Activate makes it current, and SetConstants then chooses the variant for one draw and uploads
 * its registers, so a draw needs Activate first. The register caches in myConstants stand for what
 * the device holds and are reset when another shader or a device loss may have changed it.
 */
#include "kr_d3dvs_normalmap.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <atomic>

namespace
{
  std::atomic<uint32_t> locNextSerial{0};
}

KR_D3DVS_Normalmap::~KR_D3DVS_Normalmap()
{
  KC_ASSERT(myHandles.Count() == 0);
  for (int i = myHandles.Count() - 1; i >= 0; --i)
  {
    myBackEnd.ReleaseVertexShaders(*myHandles[i]->myConfiguration);
    delete myHandles[i]->myConfiguration;
    delete myHandles[i];
  }
}

KR_D3DVS_NMHandle* KR_D3DVS_Normalmap::GetCompiledShader(const KR_D3DVSNMConfigData& aSetup)
{
  if (aSetup.myNumStreams < 1 || aSetup.myNumStreams > KR_NM_MAX_STREAMS)
  {
    KC_ERROR("Cannot make a normal-map vertex shader for %d vertex streams (it takes 1 or 2)", aSetup.myNumStreams);
    return nullptr;
  }
  for (int i = 0; i < myHandles.Count(); ++i)
    if (KR_D3DVS_Normalmap_Layout::Matches(myHandles[i]->myConfiguration->myConfig, aSetup))
    {
      ++myHandles[i]->myRefCount;
      return myHandles[i];
    }
  KR_D3DVS_NMConfiguration* locConfiguration = new KR_D3DVS_NMConfiguration;
  locConfiguration->myConfig = aSetup;
  KR_D3DVS_Normalmap_Layout::LayOutVariants(locConfiguration->myConfig, &locConfiguration->myVariants);
  if (!myBackEnd.CreateVertexShaders(*locConfiguration))
  {
    delete locConfiguration;
    return nullptr;
  }
  // Finds the lowest id no handle uses. The list is not sorted by id, so each hit restarts the
  // scan: with ids 1, 0 and 3 in the list, j goes from 0 to 1 to 2 and stays there.
  int j = 0;
  for (int i = 0; i < myHandles.Count(); ++i)
    if (myHandles[i]->myId == j)
    {
      ++j;
      i = -1;   // scan again for the new candidate
    }
  KC_ASSERT(j <= myHandles.Count());
  KR_D3DVS_NMHandle* locHandle = new KR_D3DVS_NMHandle{1, locNextSerial.fetch_add(1) + 1, j, locConfiguration};
  myHandles.Add(locHandle);
  return locHandle;
}

void KR_D3DVS_Normalmap::ReleaseCompiledShader(KR_D3DVS_NMHandle* aHandle)
{
  // Null is ignored, and nothing below runs until the last reference goes.
  if (!aHandle || --aHandle->myRefCount > 0)
    return;
  for (int i = 0; i < myHandles.Count(); ++i)
    if (myHandles[i] == aHandle)
    {
      // The last entry moves into its place.
      myHandles[i] = myHandles[myHandles.Count() - 1];
      myHandles.RemoveAtIndex(myHandles.Count() - 1);
      break;
    }
  if (myCurrent == aHandle->myConfiguration)
    myCurrent = nullptr;
  myBackEnd.ReleaseVertexShaders(*aHandle->myConfiguration);
  delete aHandle->myConfiguration;
  delete aHandle;
}

void KR_D3DVS_Normalmap::ReleaseDeviceObjects()
{
  // Handles and configurations stay in the list, so what the meshes hold remains valid until
  // ReloadDeviceObjects.
  for (int i = 0; i < myHandles.Count(); ++i)
    myBackEnd.ReleaseVertexShaders(*myHandles[i]->myConfiguration);
  myCurrent = nullptr;
}

bool KR_D3DVS_Normalmap::ReloadDeviceObjects()
{
  myConstants.ResetCaches();
  for (int i = 0; i < myHandles.Count(); ++i)
    if (!myBackEnd.CreateVertexShaders(*myHandles[i]->myConfiguration))
    {
      KC_ERROR("Cannot make the normal-map vertex shaders of configuration %d again after the device came back",
               myHandles[i]->myId);
      return false;
    }
  return true;
}

void KR_D3DVS_Normalmap::Activate(KR_D3DVS_NMHandle* aHandle, bool anotherShaderWasActive)
{
  if (anotherShaderWasActive)
  {
    myConstants.ResetCaches();
    myCurrent = nullptr;
    // KR_D3DVS_NormalMesh puts the same numbers into c0 in another order (0.5, 2, 1, 0), so c0
    // must be sent again after a switch.
    static const float locC0[4] = {0.0f, 2.0f, 1.0f, 0.5f};
    myBackEnd.SetVertexShaderConstants(0, locC0, 1);
  }
  if (!aHandle || myCurrent == aHandle->myConfiguration)
    return;
  if (aHandle->myConfiguration->myConfig.myFogFlag != myLastFogFlag)
  {
    myLastFogFlag = aHandle->myConfiguration->myConfig.myFogFlag != 0;
    myConstants.ResetCaches();
  }
  myCurrent = aHandle->myConfiguration;
}

bool KR_D3DVS_Normalmap::SetConstants(const KR_D3DVSNMDrawInputs& anInputs, int aMaxConstants)
{
  if (!myCurrent)
  {
    KC_ERROR("Cannot set the normal-map shader's constants: no configuration is active");
    return false;
  }
  int locFirst = 0, locEnd = 0;
  const KR_D3DVS_NM_ShaderVariant* locVariant = nullptr;
  if (!myConstants.Build(myCurrent->myConfig, myCurrent->myVariants, anInputs, aMaxConstants, &locFirst, &locEnd,
                         &locVariant))
    return false;
  myBackEnd.SetShaderObject(*locVariant);
  // locEnd is exclusive: a range from 4 to 10 sends six registers, c4 to c9.
  myBackEnd.SetVertexShaderConstants(locFirst, myConstants.GetRegister(locFirst), locEnd - locFirst);
  return true;
}
