// The world's passes that draw what the frame collected elsewhere: the water
// reflection scene (mirrored cameras, the oblique clip at the water plane,
// the horizon marks in the alpha channel), the void polygons written into
// depth only, and the heat-haze distortions over the screen areas they
// cover. The frame (sy3d_world_frame.cpp) calls them in its pass order.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"

class KR_Camera;
class KR_Texture;
class SY3D_World;

// Screen rectangles of the distortion texture, x1 and y1 exclusive; close
// ones are merged so that few copies cover them.
class SY3D_DistortionRects
{
public:
  struct Rect
  {
    int myX0, myY0, myX1, myY1;
  };
  SY3D_DistortionRects();
  void SetTextureSize(int aWidth, int aHeight);
  // Clamped to the texture; dropped when empty or covered; merged with
  // stored ones it overlaps or whose union wastes under 40000 pixels.
  void Add(int anX0, int anY0, int anX1, int anY1);
  void Clear() { myRects.RemoveAll(); }
  int Count() const { return myRects.Count(); }
  const Rect& Get(int anIndex) const { return myRects[anIndex]; }

  enum { MERGE_SLACK = 40000, MAX_RECTS = 10 };

private:
  KC_GrowingArray<Rect> myRects;
  int myWidth;
  int myHeight;
};

class SY3D_WorldPasses
{
public:
  // ---- The water reflection ---------------------------------------------------------------
  // Replaces the near plane of the projection by the plane y = water level
  // given in the space of the view matrix.
  static void SetObliqueClipPlane(const KC_Matrix44& aView, KC_Matrix44& aProjection, float aWaterLevel);
  // The camera mirrored in y = water level: position and the right and
  // forward axes flipped in y, up = forward x right.
  static void MirrorCamera(KR_Camera& aCamera, float aWaterLevel);
  // Whether the extra reflection culling drops an object of that radius and
  // position over ground of height aGroundHeight.
  static bool IsReflectionCulled(float aGroundHeight, float aRadius, float aPositionY, float aWaterLevel,
                                 float aScale);
  static void RenderReflectionScene(SY3D_World& aWorld);
  static void RenderReflectionHorizon(SY3D_World& aWorld, float aFar);

  struct ReflectionCullStats
  {
    int myProps, myUnits, myProjectiles, myDeathEffects;
  };
  static ReflectionCullStats ourReflectionCullStats;
  // 1 while the reflection is drawn.
  static unsigned char ourReflectionPass;
  // The mirrored main camera of the last reflection (tests and checks).
  static KC_Matrix44 ourLastReflectionCamera;

  // The target the world draws its frame into instead of the back buffer
  // (the offline renders'); null: the back buffer.
  static KR_Texture* ourSceneTarget;

  // ---- Void polygons and distortions ------------------------------------------------------------
  static void RenderVoidPolygons(SY3D_World& aWorld);
  static void RenderDistortions(SY3D_World& aWorld);
  // The distortion rectangles of the last frame in mode 1.
  static SY3D_DistortionRects& GetDistortionRects();
  // A scene of its own (the briefing room): the whole back buffer into
  // aTarget (when given), then the queued distortion meshes drawn and the
  // queue emptied; the number drawn.
  static int RenderQueuedDistortions(KR_Texture* aTarget);

  // The world's heat-haze switch; the heat-haze copy statistics of the last
  // frame (pixels copied, copies made).
  static bool ourHeatHazeEnabled;
  static int ourHeatHazeArea;
  static int ourHeatHazeCopies;
};
