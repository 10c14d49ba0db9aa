// The 3D world's container of unit tracks. It keeps the interface and life
// of the container that the world calls (a track per unit that names a track
// texture, the "Render tracks" step), but lays no tracks: every request
// yields none and drawing does nothing. Beside it the machinery it would
// drive: the beaten-down grass textures round the camera with their pass,
// scroll and strip drawing, the beaten-down shader, and the track-type
// texture (sy3d_tracks_beatdown.cpp).
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_CustomShader;
class KR_MainObject;
class KR_SurfaceInstance;
class KR_Texture;
class KR_VertexShaderVariant;
class KR_View;
class SY3D_Track;
class SY3D_TrackGroup;

// The constant block of the beaten-down shader: begun, filled from a
// register on, ended once the strips are drawn.
class SY3D_TrackShaderConstants
{
public:
  virtual ~SY3D_TrackShaderConstants() = default;
  virtual void Begin() = 0;
  virtual void SetRegisters(int aFirst, const float* someValues, int aCount) = 0;
  virtual void End() = 0;
};

// The beaten-down shader: the strip program made from the Part's source text
// (world x and z through c0 onto the 256 x 256 texture, depth and w from c1;
// colour and texture coordinates passed through), which is also the
// constant block of the pass (begin activates it, end deactivates it), and
// the generated shader's variant for the pre-transformed copy quad of the
// scroll.
class SY3D_BeatdownShader : public SY3D_TrackShaderConstants
{
public:
  // Null when the renderer cannot make the program (the device-less one).
  static SY3D_BeatdownShader* Create();
  ~SY3D_BeatdownShader() override;
  SY3D_BeatdownShader(const SY3D_BeatdownShader&) = delete;
  SY3D_BeatdownShader& operator=(const SY3D_BeatdownShader&) = delete;

  static const char* GetSource();
  // Makes the copy variant the current shader (the program inactive) and
  // applies it with a default material set-up, as the generated shader's
  // callers do (no material data: the record's defaults).
  void SelectCopy();
  void Begin() override;
  void SetRegisters(int aFirst, const float* someValues, int aCount) override;
  void End() override;

  const KR_CustomShader* GetProgram() const { return myProgram; }
  KR_VertexShaderVariant* GetCopyVariant() const { return myCopyVariant; }

private:
  SY3D_BeatdownShader() = default;
  KR_CustomShader* myProgram = nullptr;
  KR_VertexShaderVariant* myCopyVariant = nullptr;
};

class SY3D_Tracks
{
public:
  SY3D_Tracks();
  ~SY3D_Tracks();
  SY3D_Tracks(const SY3D_Tracks&) = delete;
  SY3D_Tracks& operator=(const SY3D_Tracks&) = delete;

  static SY3D_Tracks* GetInstance() { return ourInstance; }

  bool Init() { return true; }
  // Always null: no track is laid.
  SY3D_Track* CreateTrack(KR_MainObject* aModelInstance, float aWidth, const char* aTextureName, bool aFlag,
                          int aLength);
  // Takes a track out of its group and deletes it; null is ignored.
  void DestroyTrack(SY3D_Track* aTrack);
  void Render() {}

  int GetNumGroups() const { return myGroups.Count(); }
  int GetNumTexturePairs() const { return myNumTexturePairs; }
  int GetCurrentPair() const { return myCurrentPair; }
  // Tracks need the terrain-type data; without it none are made.
  bool CanMakeTracks() const;

  // ---- The machinery (nothing engages it in this system) ---------------------------
  // A group joins the container, which deletes it with itself.
  void AddGroup(SY3D_TrackGroup* aGroup) { myGroups.Add(aGroup); }
  void CreateBeatdownTextures();
  // The beaten-down shader, and the strip and copy surfaces
  // ("surfaces/game/tracks_beatdown.sur", "tracks_beatdowncopy.sur") where
  // none are set (after CreateBeatdownTextures; the container owns these);
  // the shader also becomes the pass's constant block unless one is set.
  // False (and no shader) when the renderer cannot make it.
  bool CreateBeatdownShader();
  const SY3D_BeatdownShader* GetBeatdownShader() const { return myBeatdownVertexShader; }
  void RenderBeatdown();
  void ScrollBeatdown(float aDx, float aDz);
  // The strips of the near tracks into the current target: every point but
  // the newest, or with the flag only the newest segment.
  void DrawStrips(bool aNewestSegmentFlag);
  void RebuildTrackTypeTexture();
  // Where the beaten-down textures are centred.
  KC_Vector3f GetCameraPosition() const { return myCameraPosition; }
  void SetCameraPosition(const KC_Vector3f& aPosition) { myCameraPosition = aPosition; }
  KC_Vector3f GetPairPosition(int aPair) const { return myPairPositions[aPair]; }
  KR_Texture* GetBeatdownTexture(int aPair, int aWhich) const { return myBeatdownTextures[aPair][aWhich]; }
  KR_Texture* GetCurrentBeatdownTexture() const { return myCurrentBeatdown; }
  void SetTrackTypeTexture(KR_Texture* aTexture) { myTrackTypeTexture = aTexture; }
  // The slots of the beaten-down pass (empty unless filled here; the
  // container owns none of them).
  // Null puts the beaten-down shader's own block back (when there is one).
  void SetShaderConstants(SY3D_TrackShaderConstants* someConstants)
  {
    myShaderConstants = someConstants ? someConstants : myBeatdownVertexShader;
  }
  void SetCopySurface(KR_SurfaceInstance* aSurface) { myCopySurface = aSurface; }
  void SetStripSurface(KR_SurfaceInstance* aSurface) { myStripSurface = aSurface; }
  // The private view the scroll draws through.
  const KR_View* GetView() const { return myView; }
  // The two constant registers of the beaten-down pass, last set.
  const float* GetBeatdownConstants() const { return myBeatdownConstants[0]; }
  // The strip vertex: position, colour, texture coordinates.
  struct StripVertex
  {
    float myX, myY, myZ;
    uint32_t myColour;
    float myU, myV;
  };

private:
  enum { MAX_PAIRS = 4 };
  bool EmitTrack(const SY3D_Track& aTrack, bool aNewestSegmentFlag, KC_GrowingArray<StripVertex>& someVertices,
                 int aCapacity);
  static bool FlushStrips(KC_GrowingArray<StripVertex>& someVertices, int aCount);
  void SetBeatdownConstants();
  void ReleaseOwnedSurfaces();
  // Begins the constant block and sets the two registers from register 0.
  void BeginBeatdownConstants();

  KC_GrowingArray<SY3D_TrackGroup*> myGroups;
  KR_View* myView;
  int myNumTexturePairs;
  int myCurrentPair;
  KR_Texture* myBeatdownTextures[MAX_PAIRS][2] = {};
  KC_Vector3f myPairPositions[MAX_PAIRS];
  KR_Texture* myCurrentBeatdown = nullptr;
  KC_Vector3f myCameraPosition;
  SY3D_BeatdownShader* myBeatdownVertexShader = nullptr;
  KR_Texture* myTrackTypeTexture = nullptr;
  KR_SurfaceInstance* myStripSurface = nullptr;
  KR_SurfaceInstance* myCopySurface = nullptr;
  float myBeatdownConstants[2][4] = {};
  SY3D_TrackShaderConstants* myShaderConstants = nullptr;
  // The surfaces CreateBeatdownShader made (the container deletes them).
  KR_SurfaceInstance* myOwnedSurfaces[2] = {};

  static SY3D_Tracks* ourInstance;
};
