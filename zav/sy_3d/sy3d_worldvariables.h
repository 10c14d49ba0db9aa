// The process-wide values behind the world's console variables that other
// parts of the 3D layer read: shadow, decal, ground, grass and track tuning,
// the camera planes, the threading switches and the statistics. Each starts
// at its built-in default; the world sets a few on construction.
#pragma once

// Holds one shared copy of each tuning value, as static data members only, so code reads and
// writes them by name without creating an object. The header only declares them: each needs a
// definition, with its starting value, in exactly one source file, and a new member fails to link
// wherever it is used until it has one. The types are plain bool, int and float, neither atomic
// nor locked, so a value that one thread writes while another reads it needs synchronisation from
// the code that uses it.
struct SY3D_WorldVariables
{
  static int ourCurrentSystemTime;
  static bool ourVoipClientDebugRender;
  static bool ourVoipServerDebugRender;
  static bool ourScreenshotEditModeWhenPaused;
  static bool ourRenderParticles;
  static float ourRoadsZPlaneZBias;
  static float ourRoadsZPlaneZBiasOverlays;
  static int ourWorldDebugVar;
  static int ourRenderUnitPropsPass;
  // The two plane distances are separate floats, and the type sets no order between them. Code
  // that changes both has to keep the pair consistent itself.
  static float ourFarPlane;
  static float ourNearPlane;
  static bool ourShadowsThreadedUpdate;
  static float ourUpdateLODBase;
  static float ourUpdateLODScale;
  static bool ourShadowsDebugBlurOnlyFadeRegion;
  static int ourShadowsSoftNumBlurs;
  static float ourShadowsBlurPixelOffset;
  static float ourDecalZPlaneZBias;
  static bool ourDecalCullDisplay;
  static bool ourDecalShootFromCamera;
  static int ourDecalTotalCount;
  static float ourDecalLifeTimeMeshed;
  static float ourDecalLifeTimeGround;
  static int ourDecalVertexCount;
  static int ourDecalTriangleCount;
  static int ourDecalVertexReuseMaxTraverse;
  static float ourDecalFadeDistBase;
  static float ourDecalFadeDistScale;
  static int ourShadowsDebugVar;
  static float ourShadowsPenumbraLengthFactor;
  static bool ourShadowsSoftEnabled;
  // Start and stop are stored independently, so equal values are possible; a reader that divides
  // by their difference has to handle zero.
  static float ourShadowsScreenFadeStart;
  static float ourShadowsScreenFadeStop;
  static bool ourShadowsScreenFadeEnable;
  static bool ourShadowsCullOptimize2;
  static bool ourDebugDisplayReflection;
  static bool ourDebugDisplayDepthTexture;
  static float ourPostFxBlurOffsetScale;
  static int ourMeshNum1BoneVertSkinnedMeshes;
  static bool ourSpeedTreeThreading;
  static bool ourParticleThreading;
  static bool ourParticlePhysicsLandscape;
  static bool ourParticlePhysicsObjects;
  static int ourGrassDebugView;
  static bool ourGrassUseGPUBuffers;
  static int ourGrassOnlyLayer;
  static int ourGrassDebugVar;
  static int ourMaxCreateDeathEffectPerFrame;
  static bool ourShadowsRecalculateShadows;
  static float ourShadowsSmallObjectSoftPercent;
  static float ourShadowsSmallObjectLod1Percent;
  static float ourShadowsSmallRemoveDistanceScale;
  static bool ourShadowsSmallForceCapRendering;
  static float ourShadowsLargeObjectSoftPercent;
  static float ourShadowsLargeObjectLod1Percent;
  static float ourShadowsLargeRemoveDistanceScale;
  static float ourShadowsLargeObjectThreshold;
  static bool ourShadowsUseShadowOffset;
  static bool ourShadowsUseDistanceFromShadowEdge;
  static bool ourShadowsUseVolume;
  static bool ourShadowsUseHeight;
  static bool ourShadowsDrawFadeQuad;
  static bool ourShadowsScissorEnable;
  static bool ourShadowsScissorStats;
  static bool ourAutolodRecalculateLod;
  static float ourOverrideDeathEffectLifeTime;
  static bool ourCullShadowsAgainstTerrain;
  static float ourTracksGroundOffset;
  static bool ourOptimizeRenderingOfFarObjects;
  static bool ourNonAAPostFx;
};
