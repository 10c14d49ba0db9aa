// The renderer's static math: packing colours and unit vectors into 32-bit
// vertex colours and back, transforms, view-frustum planes and tests, screen
// and world conversions through a view, closest points and distances,
// triangle tests, tangent frames, angles in degrees, picking a segment against
// a rendered object, and the passes that rewrite a mesh's vertex data.
// Colours are words with alpha in the top byte (bytes b, g, r, a in memory).
#pragma once

#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"

#include <cstdint>

class KR_MainObject;
class KR_Mesh;
class KR_View;

class KR_MathUtil
{
public:
  // ---- Colours ------------------------------------------------------------------------
  static uint32_t PackColor(const KC_Vector4f& aRGBA);
  static uint32_t PackColorRGB(const KC_Vector3f& aRGB);
  // Bytes (x, y, z, 255), each trunc((c * 0.5 + 0.5) * 255).
  static uint32_t PackNormal(const KC_Vector3f& aNormal);
  static uint32_t PackVector4(const KC_Vector4f& aVector);
  static uint32_t PackVector4BGRA(const KC_Vector4f& aVector);
  static int PackSignedByte(float aValue);
  // (r, g, b, a) from bytes 2, 1, 0, 3.
  static KC_Vector4f UnpackColor(uint32_t aColor);
  static KC_Vector3f UnpackColorRGB(uint32_t aColor);
  static KC_Vector3f UnpackNormal(uint32_t aColor);
  static KC_Vector4f UnpackVector4(uint32_t aColor);
  static KC_Vector4f UnpackVector4BGRA(uint32_t aColor);

  // ---- Transforms and planes --------------------------------------------------------------
  static void RotateVector(const KC_Matrix44& aMatrix, KC_Vector3f& aVector);
  static void TransformPoint(const KC_Matrix44& aMatrix, KC_Vector3f& aPoint);
  // By the transposed rotation.
  static void InverseRotate(const KC_Matrix44& aMatrix, KC_Vector3f& aVector);
  static void InverseRotate(const KC_Matrix33& aMatrix, KC_Vector3f& aVector);
  // The inverse of a rigid transform.
  static void InverseTransformPoint(const KC_Matrix44& aMatrix, KC_Vector3f& aPoint);
  static void ProjectOnto(KC_Vector3f& anOut, const KC_Vector3f& aVector, const KC_Vector3f& anAxis);
  static void MirrorAboutAxis(KC_Vector3f& anOut, const KC_Vector3f& aVector, const KC_Vector3f& aNormal);
  // Right, left, bottom, top, far, near; each plane (a, b, c, d) scaled to a
  // unit normal, in front when a x + b y + c z + d > 0.
  static void GetFrustumPlanes(float somePlanes[6][4], const KC_Matrix44& aMatrix);
  static bool IsSegmentInFrustum(const float somePlanes[6][4], const KC_Vector3f& aP1, const KC_Vector3f& aP2,
                                 float aRadius1, float aRadius2);
  static bool IsSegmentInsideFrustum(const float somePlanes[6][4], const KC_Vector3f& aP1, const KC_Vector3f& aP2,
                                     float aRadius1, float aRadius2);

  // ---- Geometric queries --------------------------------------------------------------------
  // A degenerate triangle gives a zero vector.
  static void GetTriangleNormal(KC_Vector3f& anOut, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                const KC_Vector3f& aC);
  static void GetTangentFrame(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, float aU0,
                              float aV0, float aU1, float aV1, float aU2, float aV2, KC_Vector3f& aTangentOut,
                              KC_Vector3f& aBinormalOut);
  static void ClosestPointOnSegment(KC_Vector3f& anOut, const KC_Vector3f& anA, const KC_Vector3f& aB,
                                    const KC_Vector3f& aPoint);
  static float DistancePointToSegment(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aPoint);
  static float DistanceSegmentToSegment(const KC_Vector3f& anA0, const KC_Vector3f& anA1, const KC_Vector3f& aB0,
                                        const KC_Vector3f& aB1);
  // The unit vector from the closest point of the segment anAxis..-anAxis
  // towards aPoint.
  static void GetAxisNormal(KC_Vector3f& anOut, const KC_Vector3f& anAxis, const KC_Vector3f& aPoint);
  // The infinite line through aP1 and aP2 passes through the triangle.
  static bool LineHitsTriangle(const KC_Vector3f& aP1, const KC_Vector3f& aP2, const KC_Vector3f& anA,
                               const KC_Vector3f& aB, const KC_Vector3f& aC);
  static bool LineVsTriangle(const KC_Vector3f& aP1, const KC_Vector3f& aP2, const KC_Vector3f& anA,
                             const KC_Vector3f& aB, const KC_Vector3f& aC, KC_Vector3f& anOut);
  static bool GetBarycentricCoords(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aC,
                                   const KC_Vector3f& aPoint, float& anOutA, float& anOutB, float& anOutC);
  static bool LineVsHeight(const KC_Vector3f& aFrom, const KC_Vector3f& aThrough, float aHeight, KC_Vector3f& anOut);
  static bool IsPointInRect(float anX, float aY, float aRectX, float aRectY, float aWidth, float aHeight);
  // Rectangles as (x, y, width, height); touching rectangles overlap.
  static bool RectsOverlap(const KC_Vector4f& aRectAXYWH, const KC_Vector4f& aRectBXYWH);

  // ---- Angles and views ---------------------------------------------------------------------
  static float WrapDegrees(float aDegrees);
  static void GetDirectionFromAngles(KC_Vector3f& anOut, float aHeadingDegrees, float aPitchDegrees);
  static float GetHeading(const KC_Vector3f& aVector);
  static float GetPitch(const KC_Vector3f& aVector);
  // (0..1, 0..1) with y growing downwards.
  static void WorldToScreen(KC_Vector2f& anOut, const KC_Vector3f& aPoint, const KR_View& aView);
  static void ScreenToWorldDirection(KC_Vector3f& anOut, const KC_Vector2f& aScreen, const KR_View& aView);
  // In [0, 1], from the run time's rand.
  static float Random();
  static void UppercaseFourCC(char aCode[4]);

  // ---- Meshes and objects -----------------------------------------------------------------------
  static void SetPickIgnoreFlags(uint32_t aMask);
  static uint32_t GetPickIgnoreFlags();
  // Adds anOffset to every rigid part's vertex positions and moves the centre.
  static bool OffsetMeshVerts(KR_MainObject& anObject, const KC_Vector3f& anOffset);
  // Positions are the first three floats of each vertex; aMatrix may be null.
  static bool LineVsTriangleList(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const uint8_t* someVertices,
                                 int aStride, const uint16_t* someIndices, int anIndexCount, const KC_Matrix44* aMatrix,
                                 bool aStopAtFirstFlag, KC_Vector3f& aPointOut, KC_Vector3f& aNormalOut);
  // Vertices of aFormat with one bone index each (byte 0 of the blend
  // indices) into someBones.
  static bool LineVsSkinnedTriangleList(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                        const uint8_t* someVertices, int aStride, uint32_t aFormat,
                                        const uint16_t* someIndices, int anIndexCount, const KC_Matrix44* someBones,
                                        int aNumBones, bool aStopAtFirstFlag, KC_Vector3f& aPointOut,
                                        KC_Vector3f& aNormalOut);
  static bool LineVsMainObject(KR_MainObject& anObject, const KC_Vector3f& aStart, const KC_Vector3f& aDelta,
                               bool aStopAtFirstFlag, KC_Vector3f& aPositionOut, KC_Vector3f& aNormalOut);
  // Fields of view in units of 90 degrees.
  static void BuildProjectorMatrix(KC_Matrix44& aMatrix, const KC_Matrix44& anOther, float aFovX, float aFovY);

  // Angles (heading, pitch, bank) in x, y and z, radians. The rotation of
  // such a triple is bank about z, then pitch about x, then heading about y.
  static void GetRotationFromAngles(const KC_Vector3f& someAngles, float someElementsOut[9]);
  static void FitAnglesToMatrix(const KC_Vector3f* aPrevious, KC_Vector3f& anOut, const float someElements[9]);
  static void GetAnglesFromMatrix(const KC_Vector3f& someAngles, const KC_Vector3f& aPrevious, KC_Vector3f& anOut);

  // ---- Mesh rewriting ----------------------------------------------------------------------------
  // A tangent frame per vertex in the specular colour, vertices split where
  // neighbouring frames disagree. False, the mesh unchanged, without normals,
  // texture coordinates or vertex data, or when a batch would pass 65,535
  // vertices.
  static bool GenerateTangents(KR_Mesh& aMesh);
  static bool EncodeVertexDirections(KR_Mesh& aMesh, const KC_Vector3f* aDirection);
};
