// A prepared piece of cinematic animation: cameras, lights, models and bones,
// each moving along a spline path relative to its parent, with a scene and a
// view of its own. Loaded from a LightWave scene text or its binary ".kmb"
// form (whose key data may stream in on a pool worker), it drives a view.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kr_splinepath.h"

#include <cstdint>

class KC_ByteReader;
class KF_File;
class KR_Light;
class KR_MainObject;
class KR_Scene;
class KR_View;
class KM_MovieStream;

enum
{
  KM_MOVIEOBJECTTYPE_OBJECT = 0,
  KM_MOVIEOBJECTTYPE_LIGHT = 1,
  KM_MOVIEOBJECTTYPE_CAMERA = 2,
  KM_MOVIEOBJECTTYPE_BONE = 3,
};

class KM_MovieObject
{
public:
  enum { NAME_SIZE = 256 };

  KM_MovieObject();
  // Frees myBuffer; the payload belongs to the movie.
  ~KM_MovieObject();
  KM_MovieObject(const KM_MovieObject&) = delete;
  KM_MovieObject& operator=(const KM_MovieObject&) = delete;

  // The payload by type (null for another type).
  KR_MainObject* GetModel() const;
  KR_Light* GetLight() const;
  KR_SplinePath* GetZoomSpline() const;
  // Cut to NAME_SIZE - 1 bytes.
  void SetName(const char* aName);

  // Motion relative to the parent: position, heading, pitch, bank (, scale).
  KR_SplinePath mySpline;
  // Index of the parent in the movie's list, below the object's own; -1.
  int32_t myParentIndex;
  uint32_t myType;
  // Object: owned main object; light: owned light; camera: owned zoom spline
  // (null for a constant zoom); bone: the carrying model's main object.
  void* myTypePtr;
  // Filled and owned by the 3D layer.
  void* myShadow;
  float myZoomFactor;
  // World transform of the current frame.
  KC_Matrix44 myMatrix;
  char myName[NAME_SIZE];
  uint8_t* myBuffer;
  int32_t myBoneIndex;
  uint32_t myLightMask;
  uint8_t myObjectFlag;
};

class KM_Movie
{
public:
  enum { MAX_NAME_LENGTH = KM_MovieObject::NAME_SIZE - 1 };

  KM_Movie();
  // Stops the stream first, then frees the payloads, objects, view and scene.
  ~KM_Movie();
  KM_Movie(const KM_Movie&) = delete;
  KM_Movie& operator=(const KM_Movie&) = delete;

  // A LightWave scene text (version 3). False for a wrong header, a motion
  // that cannot be read or a scene beyond the loader's limits (the movie then
  // has no objects). Unresolved models, bones and parents set myHasErrors.
  bool Load(const char* aFileName, bool aLoadBones, bool aSkipLights, bool aConeAngleBy90);
  // ".kmb" files of versions 4 to 6; false (nothing kept for a bad header, the
  // objects read before a damaged one otherwise) with a logged error.
  bool LoadBinary(const char* aFileName);
  // Version 6; aSegmented cuts the key data into one-second segments.
  bool SaveBinary(const char* aFileName, bool aSegmented);

  // Starts the movie anOffset seconds in; false outside 0..myLength.
  bool SetTime(float anOffset);
  // Always true; a name no camera has keeps the automatic choice.
  bool SetCamera(const char* aName);
  float GetFov(float aZoomFactor) const;
  void SetViewFog(float aStart, float anEnd, unsigned aValueC, unsigned aValueD);
  void SetFullScreenViewport();

  // Places everything for the current game time; aView may be null.
  void Update(KR_View* aView);
  void Render();

  KR_MainObject* FindModelObject(const char* aTemplateName) const;
  KR_Light* GetLight(int anIndex) const;
  KM_MovieObject* GetCamera(int anIndex) const;
  KR_Light* FindLight(const char* aName) const;
  KM_MovieObject* FindLightObject(const KR_Light* aLight) const;

  int GetNumObjects() const { return myObjects.Count(); }
  KM_MovieObject* GetObject(int anIndex) const { return myObjects[anIndex]; }
  KR_View* GetView() const { return myView; }
  KM_MovieStream* GetStream() const { return myStream; }

  float myStartTime;
  float myLength;
  KM_MovieObject* myCurrentCamera;
  KC_String myCameraName;
  KR_Scene* myScene;
  KC_GrowingArray<KM_MovieObject*> myObjects;
  KR_View* myView;
  int32_t myClearColor[3];
  KC_Matrix44 myTransform;
  bool myFreeCamera;
  KM_MovieStream* myStream;
  KC_GrowingArray<KR_SplinePath*> myStreamedSplines;
  float myAspectRatio;
  float myNearPlane;
  float myTimeOffset;
  bool myHasErrors;
  // The view has no fog record of its own: the values wait here for the
  // 3D layer's fog pass.
  float myFogStart;
  float myFogEnd;
  uint32_t myFogValueC;
  uint32_t myFogValueD;

private:
  void DeleteObjects();
  static void DeletePayload(KM_MovieObject* anObject);
  // One object record of a binary movie; on failure the object and its
  // streamed splines are dropped and false returned.
  bool ReadObject(KC_ByteReader& aReader, uint32_t anIndex, uint32_t aVersion, bool aStreaming, const char* aFileName);
  // The model, light, zoom spline or bone of an object of type aType; aRead
  // says whether the record before it was whole.
  bool ReadObjectPayload(KC_ByteReader& aReader, KM_MovieObject& anObject, uint32_t aType, bool aRead,
                         uint32_t aVersion, bool aStreaming);
  // Frees an object that did not join the movie, with its streamed splines.
  void DropObject(KM_MovieObject* anObject);
  void UpdateObject(KM_MovieObject& anObject, float aTime);
};
