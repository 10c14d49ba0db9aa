// A camera-path movie drawn as a scene of its own, away from the loaded map:
// the out-of-map pages of presentations and the movie backdrops of the
// render front end. The movie is lit by its view's lights (one pass each,
// with stencil shadows where allowed) plus a two-direction side light handed
// to the renderer, then faded, heat-hazed and bloomed.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector4f.h"

#include <cstdint>

class KM_Movie;
class KR_Light;
class KR_Texture;
class KR_ScriptCamera;

class ZA3D_BriefingRoom
{
public:
  enum
  {
    PASS_AMBIENT = 0,
    PASS_LIGHT = 1,
    PASS_FINAL = 2,
    // The render mask the room's objects carry while it draws them.
    ROOM_RENDER_MASK = 0x10000000,
  };

  // One pass of the last Render, for the frame's record.
  struct Pass
  {
    int myIndex;
    int myDrawFlags;
    uint32_t myLightMask;
    const KR_Light* myLight;
    bool myShadowsFlag;
  };

  ZA3D_BriefingRoom();
  // ClearMovie, then the cube map.
  ~ZA3D_BriefingRoom();
  ZA3D_BriefingRoom(const ZA3D_BriefingRoom&) = delete;
  ZA3D_BriefingRoom& operator=(const ZA3D_BriefingRoom&) = delete;

  // The environment map (".cube" cut; the default cube map when it does not
  // load) and the bloom setup; false when no cube map loads.
  bool Init(const char* aBloomConfigFile, const char* aBloomSetup, const char* anEnvMap);
  bool LoadKMovie(const char* aMovieFile);
  // Takes a movie already loaded; true.
  bool SetKMovie(KM_Movie* aMovie);
  void ClearMovie();
  void Render();
  // The heat-haze pass of Render (with the post effects): the queued heat
  // meshes drawn over a copy of the picture, the queue emptied; the number
  // drawn (none while heat haze is off).
  int RenderHeatHaze();

  void SetForceShadows(bool anOnFlag) { myForceShadowsFlag = anOnFlag; }
  // "%f %f %f %f %f": red, green, blue, power, angle in degrees; missing
  // values keep the defaults (1, 1, 1, 1, 0); a colour above 1 is 0 to 255.
  void SetSideLight(const char* someParams);
  // Alpha 0: no fade.
  void SetFade(float aRed, float aGreen, float aBlue, float anAlpha);

  KM_Movie* GetMovie() const { return myKMovie; }
  const float* GetSideLight() const { return mySideLight; }
  // The side light's two directions (w = 1) and colour (power x 16) of the
  // last Render.
  const KC_Vector4f* GetSideLightParams() const { return mySideLightParams; }
  const KC_GrowingArray<Pass>& GetPasses() const { return myPasses; }
  bool HasPostEffects() const { return myPostEffectsFlag; }
  const KR_Texture* GetEnvironmentMap() const { return myEnvMap; }
  KR_ScriptCamera* GetCamera() const { return myCamera; }
  bool OwnsCamera() const { return myOwnCameraFlag; }

  // The shadow file beside a model: a trailing ".krb" cut, ".sdw" added.
  static KC_String ShadowFileName(const char* aModelFile);
  // Loads the stencil shadow of every mesh object whose model has a shadow
  // file beside it (logged when one does not load); the number loaded.
  static int LoadShadows(KM_Movie& aMovie);

private:
  void DrawObjects(int aDrawFlags, uint32_t aSkipMask);
  void ComputeSideLight();
  bool CanCastShadows() const;
  void DrawFade();

  // The client's script camera, or one of the room's own (owned).
  KR_ScriptCamera* myCamera;
  bool myOwnCameraFlag;
  bool myForceShadowsFlag;
  KM_Movie* myKMovie;
  bool myPostEffectsFlag;
  KC_String myBloomSetup;
  KR_Texture* myEnvMap;
  float myFade[4];
  int myDrawFlags;
  uint32_t myLightMask;
  KR_Light* myCurrentLight;
  int myPassIndex;
  float mySideLight[5];
  KC_Vector4f mySideLightParams[3];
  KC_GrowingArray<Pass> myPasses;
};
