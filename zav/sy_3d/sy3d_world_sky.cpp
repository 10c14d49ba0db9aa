// The world's sky steps: the clouds manager and the sun made with the world
// and deleted with it, their update once a frame, the cloud shadow map, the
// three cloud passes at their places in the frame and the sun's sky,
// occlusion and flare steps.
#include "sy3d_world.h"

#include "kc_commandline.h"
#include "ki_time.h"
#include "kr_light.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_view.h"
#include "sy3d_environment.h"
#include "sy3d_worldhooks.h"
#include "syco_missioninfo.h"
#include "za3d_clouds.h"
#include "za3d_sun.h"
#include "za3d_water.h"

namespace
{
  // The camera's position is the translation in the fourth row of its matrix.
  KC_Vector3f locCameraOf(const KR_View& aView)
  {
    const KC_Matrix44& m = aView.myCamera.myMatrix;
    return KC_Vector3f(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
  }
}

// Each of the two is made only if its command-line switch is absent and no instance exists yet.
// Otherwise the world's pointer stays as it was, and the later steps test that pointer before they
// use it.
void SY3D_World::CreateCloudsAndSun()
{
  const KC_Vector3f locSun = mySunLight ? mySunLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
  if (!KC_CommandLine::IsPresent("noclouds") && !ZA3D_CloudsManager::GetInstance())
  {
    myClouds = new ZA3D_CloudsManager();
    // Without cloud data the manager still exists but is not filled, whereas the sun below is set
    // up even when its data is null.
    if (const Zek* locClouds = myMission ? myMission->GetCloudsData() : nullptr)
      myClouds->CreateFromZek(locClouds, locSun.x, locSun.y, locSun.z);
  }
  if (!KC_CommandLine::IsPresent("nosun") && !ZA3D_Sun::GetInstance())
  {
    mySun = new ZA3D_Sun();
    mySun->CreateFromZek(myMission ? myMission->GetSunData() : nullptr);
  }
}

// The pointers are set to null after the deletes because the frame steps take a non-null pointer
// as a live object. Deleting a null pointer does nothing, so a second call does no harm.
void SY3D_World::DeleteCloudsAndSun()
{
  delete mySun;
  mySun = nullptr;
  delete myClouds;
  myClouds = nullptr;
  // The water was given the cloud shadow texture by RenderCloudShadows, so it has to be told to
  // stop using it once the clouds are gone.
  if (ZA3D_Water* locWater = ZA3D_Water::GetInstance())
    locWater->SetCloudShadow(false, nullptr, KC_Vector3f(), KC_Vector3f(), KC_Vector3f());
}

// Belongs before the cloud passes of the frame: it clears the late marks, which RenderSkyClouds
// then sets anew, so that no mark from the last frame lives on.
void SY3D_World::UpdateCloudsAndSun()
{
  myLateCloudPasses[0] = myLateCloudPasses[1] = false;
  const bool locMoods = myHooks && myHooks->HasMoodManager() && myHooks->GetMoodState().myEnabled;
  if (myClouds)
  {
    myClouds->myOverviewFlag = myMegamapMode;
    // Without an enabled mood the scale is not touched and keeps its last value.
    if (locMoods)
      myClouds->myWindScale = myHooks->GetMoodDecimal("myCloud.myWindSpeedScale", 1.0f);
    const SY3D_Environment* e = SY3D_Environment::GetInstance();
    // The wind is its direction times its strength, with the second component along z: direction
    // (0.6, 0.8) at strength 5 gives x 3 and z 4. Without an environment there is no wind.
    const float locX = e ? e->myWindDirection[0] * e->myWindStrength : 0.0f;
    const float locZ = e ? e->myWindDirection[1] * e->myWindStrength : 0.0f;
    myClouds->Update(locX, 0.0f, locZ, KI_Time::ourElapsedTime);
  }
  if (mySun && locMoods)
  {
    mySun->myFlareSizeScale = myHooks->GetMoodDecimal("mySun.myMaxSizeScale", 1.0f);
    mySun->myCoinSizeScale = myHooks->GetMoodDecimal("mySun.myCoinSizeScale", 1.0f);
  }
}

void SY3D_World::RenderCloudShadows(const KC_Vector3f& aSun, const KC_Vector3f& anOrigin, const KC_Vector3f& aU,
                                    const KC_Vector3f& aV)
{
  ZA3D_Water* locWater = ZA3D_Water::GetInstance();
  // With no clouds or no target there is no map to read, so the water's cloud shadow is switched
  // off instead of keeping an old one.
  if (!myClouds || !myCloudShadowTarget)
  {
    if (locWater)
      locWater->SetCloudShadow(false, nullptr, KC_Vector3f(), KC_Vector3f(), KC_Vector3f());
    return;
  }
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  ZA3D_CloudShadowRecord r;
  r.mySun = aSun;
  r.myOrigin = anOrigin;
  r.myU = aU;
  r.myV = aV;
  r.myShadowTexture = myCloudShadowTarget;
  r.myPackedShadowTexture = myPackedCloudShadowTarget;
  r.myLightShaftTextureA = myLightShaftTarget;
  r.myLightShaftTextureB = myLightShaftTarget2;
  r.myUnpackedShaftTexture = myUnpackedShaftTarget;
  // Without an environment both light shaft factors are 1 and both flags below are false.
  r.myLightShaftMultiplier = e ? e->myLightShaftMultiplier : 1.0f;
  r.myLightShaftCutoff = e ? e->myLightShaftCutoff : 1.0f;
  r.myExtraCloudsFlag = e && e->myCloudShadowExtraClouds;
  r.myOnlyParticlesFlag = e && e->myCloudShadowsOnlyParticles;
  // The target bound now is remembered and bound again after the call, so the caller can go on
  // drawing where it was.
  KR_Texture* locTarget = KR_Render::GetInstance()->GetRenderTarget();
  myClouds->RenderShadowsAndLightShafts(r);
  KR_Render::GetInstance()->SetRenderTarget(locTarget, true, 0);
  // The water reads the same map around the same centre.
  if (locWater)
    locWater->SetCloudShadow(true, myCloudShadowTarget, anOrigin, aU, aV);
}

void SY3D_World::RenderSkyClouds()
{
  if (myClouds && myRenderClouds)
  {
    const float locCameraY = locCameraOf(*myView).y;
    // A layer whose base lies below the camera has to wait until the transparents are drawn: with
    // the base at 300 and the camera at 450 its pass is late. A base level with the camera is not
    // late.
    myLateCloudPasses[0] = myClouds->GetLowestLayerBase(0) < locCameraY;
    myLateCloudPasses[1] = myClouds->GetLowestLayerBase(1) < locCameraY;
    if (!myLateCloudPasses[0])
    {
      ZA3D_CloudRenderContext c;
      c.mySun = mySunLight ? mySunLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
      c.myPass = 0;
      myClouds->Render(c);
    }
  }
  // The clouds' cover of the sun since the last read.
  float locCover = 0.0f;
  // The total is taken and set to zero even if clouds or sun are not being drawn, so each read
  // covers only what was added since the one before.
  if (myClouds)
  {
    locCover = myClouds->mySunOcclusionTotal;
    myClouds->mySunOcclusionTotal = 0.0f;
  }
  if (mySun && myRenderSun)
  {
    const KC_Vector3f locSun = mySunLight ? mySunLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
    mySun->SetDirection(locSun.x, locSun.y, locSun.z);
    // A cube map capture ignores the cover, though the total above has been used up all the same.
    mySun->SetExtraOcclusion(ZA3D_Sun::ourCubeMapCaptureFlag ? 0.0f : locCover);
    mySun->RenderSkyPass(KI_Time::ourElapsedTime);
  }
}

// Relies on the mark that RenderSkyClouds set earlier in the frame; a late pass 1 is left to
// RenderCloudsAfterWater's successor, RenderCloudsAfterTransparents.
void SY3D_World::RenderCloudsAfterWater()
{
  if (!myClouds || !myRenderClouds || myLateCloudPasses[1])
    return;
  ZA3D_CloudRenderContext c;
  c.mySun = mySunLight ? mySunLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
  c.myPass = 1;
  myClouds->Render(c);
  KR_Render::GetInstance()->ApplyRenderStates(KR_RenderStates(), ~0u);
}

void SY3D_World::RenderCloudsAfterTransparents()
{
  if (!myClouds || !myRenderClouds)
    return;
  ZA3D_CloudRenderContext c;
  c.mySun = mySunLight ? mySunLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
  // Pass 2 is drawn here in any case, passes 0 and 1 only if they were held back, so no pass is
  // drawn twice in a frame. With the camera above layer 0 alone, the sky step draws nothing, the
  // water step draws pass 1 and this loop draws 2, then 0.
  for (int locPass : {2, 1, 0})
  {
    if (locPass < 2 && !myLateCloudPasses[locPass])
      continue;
    c.myPass = locPass;
    myClouds->Render(c);
  }
  // The clouds leave their own render states behind, so the defaults are applied with every bit of
  // the mask set before the next step draws.
  KR_Render::GetInstance()->ApplyRenderStates(KR_RenderStates(), ~0u);
}

// Uses the sun direction that RenderSkyClouds set under the same two conditions, so that step has
// to come first.
void SY3D_World::RenderSunOcclusion()
{
  if (mySun && myRenderSun)
    mySun->RenderOcclusionPass(KI_Time::ourElapsedTime);
}

void SY3D_World::RenderSunFlares()
{
  if (mySun && myRenderSun)
    mySun->RenderFlares(KI_Time::ourElapsedTime);
}
