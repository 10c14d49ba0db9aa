/*
 * Owns a movie's objects and plays them against the game clock. SetTime fixes the start time, and
 * Update turns the clock into movie time, places the objects in list order, then sets up the
 * camera, lights and models of a view. Because a child multiplies by its parent's matrix of the
 * same frame, parents must precede children in the list. Render runs Update on the movie's own
 * view, draws the models and closes the frame that Update opened.
 */
#include "km_movie.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "km_moviestream.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_scene.h"
#include "kr_templateobject.h"
#include "kr_view.h"

#include <cmath>
#include <cstring>

namespace
{
  const float locFarPlaneFactor = 1500.0f;

  // The characters of a name held in either string class.
  template <class String>
  const char* locText(const String& aString)
  {
    if constexpr (requires { aString.c_str(); })
      return aString.c_str();
    else
      return aString.GetString();
  }

  KC_Matrix44 locIdentity()
  {
    return KC_Matrix44::Identity();
  }
}

KM_MovieObject::KM_MovieObject()
  : myParentIndex(-1),
    myType(KM_MOVIEOBJECTTYPE_OBJECT),
    myTypePtr(nullptr),
    myShadow(nullptr),
    myZoomFactor(0.0f),
    myMatrix(locIdentity()),
    myBuffer(nullptr),
    myBoneIndex(0),
    myLightMask(0),
    myObjectFlag(0)
{
  memset(myName, 0, sizeof(myName));
}

KM_MovieObject::~KM_MovieObject()
{
  delete[] myBuffer;
}

// For a bone this is the model that carries it, which the bone does not own.
KR_MainObject* KM_MovieObject::GetModel() const
{
  return myType == KM_MOVIEOBJECTTYPE_OBJECT || myType == KM_MOVIEOBJECTTYPE_BONE
           ? static_cast<KR_MainObject*>(myTypePtr)
           : nullptr;
}

KR_Light* KM_MovieObject::GetLight() const
{
  return myType == KM_MOVIEOBJECTTYPE_LIGHT ? static_cast<KR_Light*>(myTypePtr) : nullptr;
}

KR_SplinePath* KM_MovieObject::GetZoomSpline() const
{
  return myType == KM_MOVIEOBJECTTYPE_CAMERA ? static_cast<KR_SplinePath*>(myTypePtr) : nullptr;
}

void KM_MovieObject::SetName(const char* aName)
{
  // A null name is stored as an empty one. Looking at no more than 255 characters leaves room for
  // the terminator in the 256-byte array.
  const size_t locLength = aName ? strnlen(aName, NAME_SIZE - 1) : 0;
  memcpy(myName, aName ? aName : "", locLength);
  myName[locLength] = 0;
}

KM_Movie::KM_Movie()
  : myStartTime(0.0f),
    myLength(0.0f),
    myCurrentCamera(nullptr),
    myScene(new KR_Scene()),
    myObjects(16, 16, false),
    myView(nullptr),
    myTransform(locIdentity()),
    myFreeCamera(false),
    myStream(nullptr),
    myStreamedSplines(16, 16, true),
    myAspectRatio(1.7777778f),
    myNearPlane(0.1f),
    myTimeOffset(0.0f),
    myHasErrors(false),
    myFogStart(0.0f),
    myFogEnd(0.0f),
    myFogValueC(0),
    myFogValueD(0)
{
  myClearColor[0] = myClearColor[1] = myClearColor[2] = 0;
  // Objects without a parent are multiplied by this transform, so it moves the whole movie within
  // the world.
  myTransform.SetTranslation(KC_Vector3f(400.0f, 50.0f, 400.0f));
  // The view is built on the scene, so the scene has to exist first; the destructor frees them in
  // reverse.
  myView = new KR_View(myScene);
}

KM_Movie::~KM_Movie()
{
  delete myStream;
  myStream = nullptr;
  DeleteObjects();
  delete myView;
  delete myScene;
}

// The payload is a void pointer, so it must be cast back to its real class for the right
// destructor to run. The type therefore must not change while a payload is attached.
void KM_Movie::DeletePayload(KM_MovieObject* anObject)
{
  switch (anObject->myType)
  {
  case KM_MOVIEOBJECTTYPE_OBJECT:
    delete static_cast<KR_MainObject*>(anObject->myTypePtr);
    break;
  case KM_MOVIEOBJECTTYPE_LIGHT:
    delete static_cast<KR_Light*>(anObject->myTypePtr);
    break;
  case KM_MOVIEOBJECTTYPE_CAMERA:
    delete static_cast<KR_SplinePath*>(anObject->myTypePtr);
    break;
  // The model belongs to another object; deleting it here as well would free it twice.
  case KM_MOVIEOBJECTTYPE_BONE:
    break;
  default:
    KC_ASSERT(0);
  }
  anObject->myTypePtr = nullptr;
}

void KM_Movie::DeleteObjects()
{
  for (int i = 0; i < myObjects.Count(); ++i)
  {
    DeletePayload(myObjects[i]);
    delete myObjects[i];
  }
  myObjects.RemoveAll();
  myStreamedSplines.RemoveAll();
  // The current camera pointed into the list that was just freed.
  myCurrentCamera = nullptr;
}

// The range check applies to the sum of myTimeOffset and anOffset; a refused time leaves the
// running movie as it was.
bool KM_Movie::SetTime(float anOffset)
{
  const float locTime = myTimeOffset + anOffset;
  if (locTime < 0.0f || locTime > myLength)
    return false;
  const float locNow = KI_Time::ourCurrentTime;
  // Only a start from exactly 0 also resets the models' animation states.
  if (anOffset == 0.0f)
    for (int i = 0; i < myObjects.Count(); ++i)
    {
      KM_MovieObject* locObject = myObjects[i];
      if (locObject->myType != KM_MOVIEOBJECTTYPE_OBJECT || !locObject->myTypePtr)
        continue;
      KR_MainObject* locModel = locObject->GetModel();
      locModel->SetState(0, -1, false, true);
      // SetState starts every bone's state now.
    }
  // Stores the start so that clock minus start gives the movie time: at clock 100 with a time of 5
  // it is 95, and one second later Update gets 6.
  myStartTime = locNow - locTime;
  return true;
}

bool KM_Movie::SetCamera(const char* aName)
{
  // An empty name hands the choice back to UpdateObject; the present camera stays until that picks
  // another.
  myCameraName = "";
  if (!aName || !*aName)
    return true;
  // The search does not stop at a match, so the last camera of that name wins.
  for (int i = 0; i < myObjects.Count(); ++i)
  {
    KM_MovieObject* locObject = myObjects[i];
    if (locObject->myType == KM_MOVIEOBJECTTYPE_CAMERA && KC_StrCmpNoCase(locObject->myName, aName) == 0)
    {
      myCurrentCamera = locObject;
      myCameraName = aName;
    }
  }
  return true;
}

float KM_Movie::GetFov(float aZoomFactor) const
{
  // The result is in radians: an aspect ratio equal to the zoom factor gives 2 * atan(1), a right
  // angle.
  return 2.0f * atanf(myAspectRatio / aZoomFactor);
}

void KM_Movie::SetViewFog(float aStart, float anEnd, unsigned aValueC, unsigned aValueD)
{
  myFogStart = aStart;
  myFogEnd = anEnd;
  myFogValueC = aValueC;
  myFogValueD = aValueD;
}

void KM_Movie::SetFullScreenViewport()
{
  // Without a renderer there is no screen size, and the view keeps the viewport it has.
  const KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  const KR_RenderSettings& locSettings = locRender->GetSettings();
  myView->myCamera.SetViewport(0, 0, locSettings.myWidth, locSettings.myHeight, -1.0f);
}

// Computes the world matrix first, then passes it on by type. Lights need a view and are handled
// in Update.
void KM_Movie::UpdateObject(KM_MovieObject& anObject, float aTime)
{
  if (anObject.myParentIndex < 0)
  {
    anObject.myMatrix = locIdentity();
    anObject.mySpline.EvaluateMatrix(aTime, anObject.myMatrix);
    anObject.myMatrix = anObject.myMatrix * myTransform;
  }
  else
  {
    KC_Matrix44 locLocal = locIdentity();
    anObject.mySpline.EvaluateMatrix(aTime, locLocal);
    // Reads the parent's matrix as already updated in this pass; a parent later in the list would
    // supply last frame's.
    anObject.myMatrix = locLocal * myObjects[anObject.myParentIndex]->myMatrix;
  }
  switch (anObject.myType)
  {
  case KM_MOVIEOBJECTTYPE_OBJECT:
    if (KR_MainObject* locModel = anObject.GetModel())
      locModel->myMatrix = anObject.myMatrix;
    break;
  case KM_MOVIEOBJECTTYPE_BONE:
    if (KR_MainObject* locModel = anObject.GetModel(); locModel && anObject.myBoneIndex >= 0)
    {
      locModel->SetChildPositionOverride(anObject.myMatrix.GetTranslation(), anObject.myBoneIndex);
      locModel->SetChildOrientationOverride(anObject.myMatrix.GetMatrix33(), anObject.myBoneIndex, 0.0f);
      // A bone directly below an object is the root of the skeleton and moves the whole model;
      // bones below other bones only set their overrides.
      if (anObject.myParentIndex >= 0 &&
          myObjects[anObject.myParentIndex]->myType == KM_MOVIEOBJECTTYPE_OBJECT)
        locModel->myMatrix = anObject.myMatrix;
    }
    break;
  case KM_MOVIEOBJECTTYPE_CAMERA:
    // Later cameras overrule earlier ones. If A covers 0 to 10 s and B, further down the list, 4
    // to 8 s, then B is used at 5 s and A again at 9 s. When no range matches, the last choice
    // stays.
    if (myCameraName.IsEmpty() &&
        ((aTime >= anObject.mySpline.GetStartTime() && aTime < anObject.mySpline.GetLength()) || !myCurrentCamera))
      myCurrentCamera = &anObject;
    break;
  default:
    break;
  }
}

void KM_Movie::Update(KR_View* aView)
{
  const float locTime = KI_Time::ourCurrentTime - myStartTime;
  myScene->Update();
  // The stream is told the new time before the splines are evaluated for it.
  if (myStream)
    myStream->myRequestedTime.store(locTime);
  for (int i = 0; i < myObjects.Count(); ++i)
    UpdateObject(*myObjects[i], locTime);
  // Without a view only the transforms advance; lights and models are not updated.
  if (!aView)
    return;
  // The far plane scales with the near one: the default of 0.1 gives 150.
  aView->myCamera.SetNearFar(myNearPlane, locFarPlaneFactor * myNearPlane);
  // With a free camera, the view's own matrix and field of view are left alone.
  if (!myFreeCamera && myCurrentCamera)
  {
    float locZoom = myCurrentCamera->myZoomFactor;
    if (const KR_SplinePath* locZoomSpline = myCurrentCamera->GetZoomSpline())
    {
      // Sized for the maximum channel count, although only the first value is the zoom.
      float locValues[KR_SplinePath::MAX_CHANNELS];
      locZoomSpline->Evaluate(locTime, locValues);
      locZoom = locValues[0];
    }
    aView->myCamera.myMatrix = myCurrentCamera->myMatrix;
    aView->myCamera.SetFovClamped(GetFov(locZoom));
  }
  // Packs the colour with its first component highest: 255, 128, 0 becomes 0xFF8000. Components
  // must stay within 0 to 255 or they spill into their neighbours. The frame remains open on
  // return, and the caller has to end it.
  aView->BeginFrame(true, uint32_t(myClearColor[0]) << 16 | uint32_t(myClearColor[1]) << 8 |
                            uint32_t(myClearColor[2]));
  for (int i = 0; i < myObjects.Count(); ++i)
  {
    KM_MovieObject& locObject = *myObjects[i];
    if (locObject.myType != KM_MOVIEOBJECTTYPE_LIGHT)
      continue;
    KC_ASSERT_TEXT(locObject.myTypePtr, "myObjects[i]->myTypePtr");
    KR_Light* locLight = locObject.GetLight();
    if (!locLight)
      continue;
    locLight->Update(locTime);
    locLight->myPosition = locObject.myMatrix.GetTranslation();
    // Row 2 of the world matrix is the object's z axis, the direction in which the light points.
    locLight->myDirection = KC_Vector3f(locObject.myMatrix(2, 0), locObject.myMatrix(2, 1), locObject.myMatrix(2, 2));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        locLight->myProjectionMatrix[r][c] = locObject.myMatrix(r, c);
    aView->AddLight(locLight);
  }
  aView->MakeCurrent();
  // Models come last because their bones follow them in the list; updating a model while objects
  // are being placed would miss this frame's bone overrides.
  for (int i = 0; i < myObjects.Count(); ++i)
    if (myObjects[i]->myType == KM_MOVIEOBJECTTYPE_OBJECT && myObjects[i]->myTypePtr)
      myObjects[i]->GetModel()->Update(1);
}

void KM_Movie::Render()
{
  Update(myView);
  for (int i = 0; i < myObjects.Count(); ++i)
    if (myObjects[i]->myType == KM_MOVIEOBJECTTYPE_OBJECT && myObjects[i]->myTypePtr)
      myObjects[i]->GetModel()->Render(-1);
  myView->SortAndDrawCacheObjects(0xFFFFFFFF, true);
  myView->DrawSortedLists(true);
  myView->EndFrame(true);
}

// Compares template names, not object names, ignoring case, and returns the first match. Bones are
// skipped, since they only refer to a model that an object holds.
KR_MainObject* KM_Movie::FindModelObject(const char* aTemplateName) const
{
  for (int i = 0; i < myObjects.Count(); ++i)
  {
    const KM_MovieObject* locObject = myObjects[i];
    if (locObject->myType != KM_MOVIEOBJECTTYPE_OBJECT || !locObject->myTypePtr)
      continue;
    KR_MainObject* locModel = locObject->GetModel();
    if (locModel->GetTemplate() && KC_StrCmpNoCase(locText(locModel->GetTemplate()->myName), aTemplateName) == 0)
      return locModel;
  }
  return nullptr;
}

// The index counts lights alone: in a list of model, light, camera, light, index 1 is the last
// entry. An index that is negative or too large gives null.
KR_Light* KM_Movie::GetLight(int anIndex) const
{
  for (int i = 0, locSeen = 0; i < myObjects.Count(); ++i)
    if (KR_Light* locLight = myObjects[i]->GetLight())
      if (locSeen++ == anIndex)
        return locLight;
  return nullptr;
}

KM_MovieObject* KM_Movie::GetCamera(int anIndex) const
{
  for (int i = 0, locSeen = 0; i < myObjects.Count(); ++i)
    if (myObjects[i]->myType == KM_MOVIEOBJECTTYPE_CAMERA && locSeen++ == anIndex)
      return myObjects[i];
  return nullptr;
}

KR_Light* KM_Movie::FindLight(const char* aName) const
{
  for (int i = 0; i < myObjects.Count(); ++i)
    if (myObjects[i]->myType == KM_MOVIEOBJECTTYPE_LIGHT && KC_StrCmpNoCase(myObjects[i]->myName, aName) == 0)
      return myObjects[i]->GetLight();
  return nullptr;
}

// Matches by pointer, so it finds the object that holds exactly this light, even if names repeat.
KM_MovieObject* KM_Movie::FindLightObject(const KR_Light* aLight) const
{
  for (int i = 0; i < myObjects.Count(); ++i)
    if (myObjects[i]->myType == KM_MOVIEOBJECTTYPE_LIGHT && myObjects[i]->myTypePtr == aLight)
      return myObjects[i];
  return nullptr;
}
