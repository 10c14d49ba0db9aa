/*
 * Renders the environment cube map of the open world and records its path in the map data.
 * Finalize computes the eye, hides the placed models through a scoped HiddenModels object,
 * renders, and lets that object restore them before it looks at the result. The path is recorded
 * only after a successful render, so a failure leaves the map data as it was.
 */
#include "cubemapfinalizer.h"

#include "edc_iprogress.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

namespace
{
  enum
  {
    REASON_RENDER_FAILED = 85,
    SOLUTION_BUG = 1,
  };

  // Every prop and agent of the map hidden for the render, each given its
  // own visibility back when the scope ends, whatever way it ends.
  class HiddenModels
  {
  public:
    // The world must not be null. Without an instance container of the expected class nothing is
    // hidden and the destructor has nothing to restore.
    explicit HiddenModels(ZavedWorld* aWorld) : myModels(16, 16), myWasVisible(16, 16)
    {
      InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer());
      InstanceList* locModels =
        locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_MODEL, INSTANCE_DIVISION_ALL) : nullptr;
      for (int i = 0; locModels && i < locModels->Count(); ++i)
      {
        Instance* locModel = (*locModels)[i];
        myModels.Add(locModel);
        // The visibility has to be read before it is cleared. Both arrays grow together, so index
        // i means the same model in each, and a model that was already hidden is recorded as false
        // and stays hidden.
        myWasVisible.Add(locModel->IsVisible());
        locModel->SetVisible(false);
      }
    }
    ~HiddenModels()
    {
      for (int i = 0; i < myModels.Count(); ++i)
        myModels[i]->SetVisible(myWasVisible[i]);
    }
    HiddenModels(const HiddenModels&) = delete;
    HiddenModels& operator=(const HiddenModels&) = delete;

  private:
    KC_GrowingArray<Instance*> myModels;
    KC_GrowingArray<bool> myWasVisible;
  };
}

CubeMapFinalizer::CubeMapFinalizer() : IFinalizer(nullptr, "CUBE_MAP")
{
}

KC_Vector3f CubeMapFinalizer::GetEyePosition(const ZavedWorld& aWorld)
{
  float locWidth = 0.0f, locDepth = 0.0f;
  aWorld.GetWorldSize(locWidth, locDepth);
  // For a world of 1500 by 1000 with ground at 40 in the middle, the eye is (750, 65, 500).
  const float x = locWidth * 0.5f, z = locDepth * 0.5f;
  return KC_Vector3f(x, aWorld.GetHeight(x, z) + EYE_LIFT, z);
}

bool CubeMapFinalizer::Finalize(const char* aMapName, EDC_IProgress* aProgress)
{
  if (!CheckWorld(ourOperation))
    return false;
  if (aProgress)
  {
    aProgress->SetSubTaskRange(1);
    aProgress->SetSubTaskText("Generating cube map...");
  }
  const KC_Vector3f locEye = GetEyePosition(*myWorld);
  const KC_String locBase = GetMapFolder(aMapName) + "mapenvmap";
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ZavedRender* locRender = locFacade ? locFacade->GetRenderer() : nullptr;
  bool locRendered = false;
  {
    // Placed models stay out of the reflections.
    HiddenModels locHidden(myWorld);
    // A missing renderer leaves the result false and so takes the same error path as a failed
    // render.
    locRendered = locRender && locRender->RenderCubemap(locBase, locEye, FACE_SIZE, FACE_SIZE, false, 0);
  }
  if (!locRendered)
  {
    KC_String locText;
    locText.Format("Failed to render the cube map '%s' from (%.2f, %.2f, %.2f)", locBase.GetString(), locEye.x,
                   locEye.y, locEye.z);
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, ourOperation, REASON_RENDER_FAILED, SOLUTION_BUG, locText);
    return false;
  }
  VelmType* locMapData = myWorld->GetMapData();
  VelmType* locMember = locMapData ? locMapData->FindMember("myEnvironment.myMapEnvmap") : nullptr;
  if (locMember)
    locMember->Assign(locBase + ".cube");
  if (aProgress)
    aProgress->StepSubTask();
  return true;
}

KC_String CubeMapFinalizer::GetName() const
{
  return "CubeMap Finalizer";
}

KC_String CubeMapFinalizer::GetDescription() const
{
  return "This finalizer generates the cubemap which are used for reflection of the environment in different surfaces.";
}

KC_String CubeMapFinalizer::GetSkipWarning() const
{
  return "Warning: CubeMap will not be generated!";
}
