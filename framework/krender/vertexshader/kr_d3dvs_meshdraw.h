// What one mesh draw of the generated shaders covers: the level of detail for
// the object renderer's squared distance, the vertex and index range of that
// level (or of the frame of an animated level) and the primitive count.
#pragma once

#include "kc_matrix44.h"

#include <cstdint>

struct KR_MeshLod;

struct KR_D3DVSDrawRange
{
  int myFirstVert = 0;
  int myNumVerts = 0;
  int myFirstIndex = 0;
  int myNumIndices = 0;
  int myNumPrimitives = 0;
};

// The level serving a squared distance: the first whose squared switch
// distance is not below it, the last one beyond them all. The standard and
// the depth-sort shaders both use it. -1 without levels.
int KR_D3DVS_SelectLod(const KR_MeshLod* someLods, int aNumLods, float aDistanceSquared);

// The range of one level at an animation time (seconds) and its primitive
// count for a primitive type (0 list, 1 strip); false for other types.
bool KR_D3DVS_GetDrawRange(const KR_MeshLod& aLod, int aPrimitiveType, float anAnimationTime, KR_D3DVSDrawRange* anOut);

// The object matrix of a camera-facing draw: the view rotation turned about
// the vertical by the camera's heading atan2([2][0], [2][2]), at the
// translation of the object matrix; with bones, shifted so that the world
// matrix's translation lands where the object matrix put it.
KC_Matrix44 KR_D3DVS_CameraFacingMatrix(const KC_Matrix44& aViewMatrix, const KC_Matrix44& aCameraMatrix,
                                        const KC_Matrix44& anObjectMatrix, const KC_Matrix44& aWorldMatrix,
                                        bool aHasBones);

// A camera-facing draw of several bones: each bone's object-to-camera
// matrix (its world matrix times the view's aViewMatrix) keeps the bone's
// own world transform and then takes the billboard turn in place of the
// view's rotation, about the first bone's world position, so that the
// first bone stays where it was and the mesh turns as one. False (the
// matrices unchanged) when the view matrix cannot be inverted.
bool KR_D3DVS_CameraFacingBones(const KC_Matrix44& aViewMatrix, const KC_Matrix44& aCameraMatrix,
                                KC_Matrix44* someBoneMatrices, int aNumBones);
