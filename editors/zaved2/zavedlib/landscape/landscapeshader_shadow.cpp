// Shadow mode of the landscape shader: surface points of the mesh with the
// detail height maps' displacement, and the casting of one point's shadow
// over the strip of one grid step around its sun ray.
#include "landscapeshader.h"

#include "kc_image.h"
#include "kc_plane.h"

#include <cmath>

float LandscapeShader::DetailDisplacement(float u, float v) const
{
  float locSum = 0.0f;
  for (const LandscapeShaderMap* locMap : myDetailHeightMaps)
  {
    KC_ImageColorF locWeight = {0.0f, 0.0f, 0.0f, 0.0f};
    locMap->myWeightMap->SampleAtUV(u, v, locWeight, true);
    const int kx = myShadeMapWidth / int(locMap->myImage->GetWidth());
    const int ky = myShadeMapHeight / int(locMap->myImage->GetHeight());
    KC_ImageColor locDetail = {0, 0, 0, 0};
    locMap->myImage->GetPixelAtUV(u * float(kx), v * float(ky), locDetail, false);
    locSum += (2.0f * float(locDetail.r) / 255.0f - 1.0f) * locWeight.r;
  }
  return locSum;
}

void LandscapeShader::GetSurfacePoint(float u, float v, KC_Vector3f& aPosition, KC_Vector3f& aNormal) const
{
  const HeightmapMesh& locMesh = *myHeightmapMesh;
  const int locW = locMesh.GetWidth();
  const int locH = locMesh.GetHeight();
  const float s = locMesh.GetHorizontalScale();
  const float x = s * float(locW - 1) * u;
  const float z = s * float(locH - 1) * v;
  int c = int(float(locW - 1) * u);
  int r = int(float(locH - 1) * v);
  c = c > locW - 2 ? locW - 2 : (c < 0 ? 0 : c);
  r = r > locH - 2 ? locH - 2 : (r < 0 ? 0 : r);
  // The quad's corners (c, r), (c, r+1), (c+1, r+1), (c+1, r).
  const int locFirst = c + locW * r;
  const int locCorners[4] = {locFirst, locFirst + locW, locFirst + locW + 1, locFirst + 1};
  const KC_Vector3f locPositions[4] = {locMesh.GetPosition(c, r), locMesh.GetPosition(c, r + 1),
                                       locMesh.GetPosition(c + 1, r + 1), locMesh.GetPosition(c + 1, r)};
  float locWeights[4];
  float locSum = 0.0f;
  for (int k = 0; k < 4; ++k)
  {
    const KC_Vector3f& locOpposite = locPositions[(k + 2) & 3];
    locWeights[k] = std::fabs((x - locOpposite.x) * (z - locOpposite.z)) / (s * s);
    locSum += locWeights[k];
  }
  float y = 0.0f;
  KC_Vector3f locNormal(0.0f, 0.0f, 0.0f);
  for (int k = 0; k < 4; ++k)
  {
    const float w = locSum > 0.0f ? locWeights[k] / locSum : 0.25f;
    y += w * locPositions[k].y;
    locNormal += locMesh.GetNormal(locCorners[k]) * w;
  }
  aNormal = locNormal.NormalizeSafe();
  aPosition.Set(x, y, z);
  if (myDetailHeightMaps.Count() > 0)
    aPosition += aNormal * DetailDisplacement(u, v);
}

// One cast's strip on the ground: its planes (positive inside) and its
// corner A with the unit directions across and along, in map fractions.
struct LandscapeShadowStrip
{
  KC_Plane myNear;
  KC_Plane mySide1;
  KC_Plane myFar;
  KC_Plane mySide2;
  KC_Plane myPenumbra;
  float myStartU;
  float myStartV;
  float myAcross[2];
  float myAlong[2];
  float myAcrossLength;
  float myAlongLength;
};

namespace
{
// Unit direction from A to another ground point, in map fractions; its length.
float MapDirection(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aToU, float aToV, float someOut[2])
{
  someOut[0] = (aTo.x - aFrom.x) * aToU;
  someOut[1] = (aTo.z - aFrom.z) * aToV;
  const float locLength = std::sqrt(someOut[0] * someOut[0] + someOut[1] * someOut[1]);
  if (locLength > 0.0f)
  {
    someOut[0] /= locLength;
    someOut[1] /= locLength;
  }
  return locLength;
}
}

void LandscapeShader::CastShadow(int anX, int aY)
{
  const KC_Vector3f& Ls = myShadowLightVector;
  const float s = myHeightmapMesh->GetHorizontalScale();
  KC_Vector3f P;
  KC_Vector3f N;
  GetSurfacePoint(float(anX) / float(myShadowMapWidth), float(aY) / float(myShadowMapHeight), P, N);
  if (N.Dot(Ls) > 0.333f)
    return;
  // Where the ray from P away from the sun meets the ground plane y = 0; a
  // horizontal sun never does, and casts nothing.
  const KC_Plane locGround(KC_Vector3f(0.0f, 1.0f, 0.0f), 0.0f);
  KC_Vector3f G;
  if (!locGround.IntersectLine(P, -Ls, G) || (P - G).Length() == 0.0f)
    return;
  KC_Vector3f S(-Ls.z, 0.0f, Ls.x);
  if (S.Length2() == 0.0f)
    return;
  S = S.Normalize() * s;
  KC_Vector3f A = P + S;
  KC_Vector3f A2 = G + S;
  KC_Vector3f B = G - S;
  KC_Vector3f C = P - S;
  A.y = A2.y = B.y = C.y = 0.0f;
  const float f = 1.0f - myPenumbraFactor;
  KC_Vector3f Pa = A + (A2 - A) * f;
  KC_Vector3f Pc = C + (B - C) * f;
  Pa.y = Pc.y = 0.0f;
  LandscapeShadowStrip locStrip;
  locStrip.myNear = KC_Plane(P, C, A);
  locStrip.mySide1 = KC_Plane(P, A, A2);
  locStrip.myFar = KC_Plane(P, A2, B);
  locStrip.mySide2 = KC_Plane(P, B, C);
  locStrip.myPenumbra = KC_Plane(P, Pc, Pa);
  const float locToU = 1.0f / s / float(myHeightmapMesh->GetWidth() - 1);
  const float locToV = 1.0f / s / float(myHeightmapMesh->GetHeight() - 1);
  locStrip.myStartU = A.x * locToU;
  locStrip.myStartV = A.z * locToV;
  locStrip.myAcrossLength = MapDirection(A, C, locToU, locToV, locStrip.myAcross);
  locStrip.myAlongLength = MapDirection(A, A2, locToU, locToV, locStrip.myAlong);
  DarkenStrip(locStrip);
}

void LandscapeShader::DarkenStrip(const LandscapeShadowStrip& aStrip)
{
  // Points below the ray, behind the vertical plane through P and within one
  // grid step of the ray darken; between the far and penumbra planes partly.
  const float locHalfStep = myHeightmapMesh->GetHorizontalScale() / 2.0f;
  const float locStepAlong = 1.0f / float(myShadowMapHeight);
  const float locStepAcross = 1.0f / float(myShadowMapWidth);
  for (int i = 0; float(i) * locStepAlong < aStrip.myAlongLength; ++i)
  {
    const float locAlong = float(i) * locStepAlong;
    for (int j = 0; float(j) * locStepAcross < aStrip.myAcrossLength; ++j)
    {
      const float locAcross = float(j) * locStepAcross;
      const float u = aStrip.myStartU + aStrip.myAcross[0] * locAcross + aStrip.myAlong[0] * locAlong;
      const float v = aStrip.myStartV + aStrip.myAcross[1] * locAcross + aStrip.myAlong[1] * locAlong;
      if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f)
        continue;
      KC_Vector3f Q;
      KC_Vector3f locUnused;
      GetSurfacePoint(u, v, Q, locUnused);
      const float locFar = aStrip.myFar.GetDistance(Q);
      if (!(aStrip.myNear.GetDistance(Q) > locHalfStep && aStrip.mySide1.GetDistance(Q) > 0.0f && locFar > 0.0f &&
            aStrip.mySide2.GetDistance(Q) > 0.0f))
        continue;
      const float dp = aStrip.myPenumbra.GetDistance(Q);
      const float locValue = dp > 0.0f ? dp / (locFar + dp) : 0.0f;
      KC_ImageColorF locOld = {0.0f, 0.0f, 0.0f, 0.0f};
      myShadowMap->SampleAtUV(u, v, locOld, false);
      if (locValue < locOld.r)
      {
        const KC_ImageColorF locNew = {locValue, locValue, locValue, locValue};
        myShadowMap->SetPixelAtUV(u, v, locNew);
      }
    }
  }
}
