// The frame's drawing of the placed automatic props: one surface for all,
// batches of 2048 vertices and 8192 indices filled in place, colours from the
// ground and the type's tint, fades by distance, and the turn to the camera or
// the tilt to the ground.
#include "autoprop.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_environment.h"

#include <cmath>
#include <cstring>

namespace
{
  float locClamp01(float aValue) { return aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue); }
  int locClampByte(int aValue) { return aValue < 0 ? 0 : (aValue > 255 ? 255 : aValue); }
  // The three orientation flags add up to 7 at most, so this value matches no combination of them
  // and the first prop of a frame gets its matrix computed.
  const uint32_t locNoFlags = 0xFFFFFFFFu;
}

// Starts an empty batch and reserves the dynamic buffers for a full one: 2048 x 24 = 49152 bytes
// of vertices and 8192 indices. DrawProps calls it before the first prop, and each flush that more
// props may follow is paired with it.
bool AutoProp::ReserveBatch()
{
  KR_Render* locRender = KR_Render::GetInstance();
  myBatchNumVertices = 0;
  myBatchNumIndices = 0;
  return locRender && locRender->ReserveDynamicVertexBuffer(BATCH_VERTICES * DRAW_VERTEX_SIZE) &&
         locRender->ReserveDynamicIndexBuffer(BATCH_INDICES);
}

// Sends the gathered props to the renderer as one indexed draw. An empty batch draws nothing and
// counts as success, so a caller need not check first. When the fill fails, nothing is drawn or
// added to the statistics.
bool AutoProp::FlushBatch()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  if (myBatchNumVertices > 0 && myBatchNumIndices > 0)
  {
    if (!locRender->FillDynamicVertexAndIndexBuffer(myBatchVertices, myBatchNumVertices, DRAW_VERTEX_SIZE,
                                                    myBatchIndices, myBatchNumIndices, nullptr))
      return false;
    locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, myBatchNumVertices, myBatchNumIndices / 3,
                                              myBatchNumVertices);
    myStatsVertices += myBatchNumVertices;
  }
  myBatchNumVertices = 0;
  myBatchNumIndices = 0;
  return true;
}

// Multiplies the type's tint by the brightness of the ground under the prop and puts the fade into
// alpha. Only the ground's brightness counts, not its hue; without a ground colour the ground is
// taken as white.
uint32_t AutoProp::ComputeColor(const AutoPropInstance& anInstance) const
{
  const AutoPropType& t = *anInstance.myType;
  uint32_t locGround = 0xFFFFFFFFu;
  if (t.myUseGroundColorFlag && ourGroundColorFunction)
    locGround = ourGroundColorFunction(anInstance.myPosition.x, anInstance.myPosition.z) | 0xFF000000u;
  const float R = float((locGround >> 16) & 0xFF);
  const float G = float((locGround >> 8) & 0xFF);
  const float B = float(locGround & 0xFF);
  // On white ground this is 255 / 85 = 3, so a tint of 85 comes out at about 255; on grey 128 it
  // is about 1.5 and the same tint gives about 128. Larger tints are cut at 255.
  const float locLuminance = (0.3f * R + 0.59f * G + 0.11f * B) / 85.0f;
  const int locRed = locClampByte(int(float(t.myColorTint[0]) * locLuminance));
  const int locGreen = locClampByte(int(float(t.myColorTint[1]) * locLuminance));
  const int locBlue = locClampByte(int(float(t.myColorTint[2]) * locLuminance));
  // The fade follows the squared distance and so stays weak near the camera: with a fade distance
  // of 40 and an inverse of 1/1600, a prop 20 away gets 1 - 400/1600 = 0.75, which is alpha 191.
  // The smallest of the up to three fades wins.
  float a = locClamp01(1.0f - anInstance.myHorizontalDistanceSq * t.myInvFadeDistanceSq);
  const float a2 = locClamp01(1.0f - anInstance.myScaledDistanceSq * t.myInvFadeDistanceInYDirSq);
  if (a2 < a)
    a = a2;
  // Close props fade in here, reaching full strength at the fade-in distance. The test also keeps
  // a type without fade-in from dividing by zero.
  if (t.myFadeInDistanceSq > 0.0f)
  {
    const float a3 = locClamp01(anInstance.myHorizontalDistanceSq / t.myFadeInDistanceSq);
    if (a3 < a)
      a = a3;
  }
  const int locAlpha = locClampByte(int(255.0f * a));
  return uint32_t(locAlpha) << 24 | uint32_t(locRed) << 16 | uint32_t(locGreen) << 8 | uint32_t(locBlue);
}

// Columns of the 3 x 3 matrix: the images of the prop's x, y and z axes.
void AutoProp::ComputeOrientation(uint32_t someFlags, float aHeading, float aPitch, const KC_Vector3f& aNormal,
                                  float m[9])
{
  static const float locIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  memcpy(m, locIdentity, sizeof(locIdentity));
  const float ch = cosf(aHeading), sh = sinf(aHeading);
  const float cp = cosf(aPitch), sp = sinf(aPitch);
  const bool locHeading = (someFlags & AutoPropType::TURN_TO_CAMERA_HEADING) != 0;
  const bool locPitch = (someFlags & AutoPropType::TILT_TO_CAMERA_PITCH) != 0;
  if (locHeading && locPitch)
  {
    // The tilt about x is applied first and the turn about y after it. At a heading of 90 degrees
    // and no pitch, the prop's z axis lands on world x, the camera's own heading.
    const float c[9] = {ch, 0, -sh, sh * sp, cp, ch * sp, sh * cp, -sp, ch * cp};
    memcpy(m, c, sizeof(c));
  }
  else if (locPitch)
  {
    const float c[9] = {1, 0, 0, 0, cp, sp, 0, -sp, cp};
    memcpy(m, c, sizeof(c));
  }
  else if (locHeading)
  {
    const float c[9] = {ch, 0, -sh, 0, 1, 0, sh, 0, ch};
    memcpy(m, c, sizeof(c));
  }
  // The ground tilt is multiplied on from the left, so it acts after any turn to the camera. Flat
  // ground gives the identity; for the normal (0.6, 0.8, 0), s1 is -0.6 and c1 is 0.8, and the
  // prop's y axis becomes that normal.
  if (someFlags & AutoPropType::ALIGN_TO_TERRAIN_NORMAL)
  {
    const float s1 = -aNormal.x;
    const float s2 = aNormal.z;
    // The lower bound of 0 keeps the root defined when rounding makes a component of the normal
    // slightly longer than 1.
    const float c1 = sqrtf(fmaxf(0.0f, 1.0f - s1 * s1));
    const float c2 = sqrtf(fmaxf(0.0f, 1.0f - s2 * s2));
    // T by rows.
    const float T[3][3] = {{c1, -s1, 0.0f}, {c2 * s1, c2 * c1 + s1 * s2, -s2}, {s1 * s2, c1 * s2, c2}};
    // A separate array is needed because each column of m is read three times while its product is
    // being built.
    float locProduct[9];
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row)
        locProduct[col * 3 + row] =
          T[row][0] * m[col * 3 + 0] + T[row][1] * m[col * 3 + 1] + T[row][2] * m[col * 3 + 2];
    memcpy(m, locProduct, sizeof(locProduct));
  }
}

// Transforms one prop's mesh to world space on the CPU and adds it to the batch, flushing first
// when it does not fit. False makes DrawProps give up the rest of the frame's props.
bool AutoProp::AppendProp(const AutoPropInstance& anInstance, const float m[9], float aTime, float aWindScale)
{
  KR_Mesh* locMesh = anInstance.myMesh;
  const uint8_t* locVerts = locMesh->GetVerts();
  if (!locVerts)
  {
    KC_ERROR("TECHTEAM: Autoprop cannot find mesh->myVerts. Mesh: %s", locMesh->myName.GetString());
    return false;
  }
  const int locNumVerts = locMesh->myNumTotalVerts;
  const int locNumIndices = locMesh->myNumTotalIndices;
  // A prop goes into one batch whole, since its indices can only reach vertices of the same draw.
  // With 2000 vertices held, a mesh of 100 would make 2100 and forces a flush.
  if (myBatchNumVertices + locNumVerts > BATCH_VERTICES || myBatchNumIndices + locNumIndices > BATCH_INDICES)
  {
    if (!FlushBatch() || !ReserveBatch())
      return false;
  }
  const uint32_t locColor = ComputeColor(anInstance);
  const KC_Vector3f& p = anInstance.myPosition;
  const int locStride = locMesh->myVertexSize;
  // The sway's phase: where the mesh's first vertex stands in the world.
  float locPhaseX = 0.0f, locPhaseZ = 0.0f;
  const bool locSway = anInstance.myType->myDrawType == 1;
  // One phase serves the whole prop, so its vertices lean together, while props at other places
  // are at another point of the swing.
  if (locSway && locNumVerts > 0)
  {
    float v0[3];
    memcpy(v0, locVerts, sizeof(v0));
    locPhaseX = m[0] * v0[0] + m[3] * v0[1] + m[6] * v0[2] + p.x;
    locPhaseZ = m[2] * v0[0] + m[5] * v0[1] + m[8] * v0[2] + p.z;
  }
  // This must come after the possible flush above, which sets the vertex count back to 0.
  uint8_t* locOut = myBatchVertices + myBatchNumVertices * DRAW_VERTEX_SIZE;
  for (int i = 0; i < locNumVerts; ++i)
  {
    const uint8_t* locIn = locVerts + i * locStride;
    float v[3], uv[2];
    memcpy(v, locIn, sizeof(v));
    // The coordinates follow 12 bytes of position and 12 of normal; the normal is not used.
    memcpy(uv, locIn + 24, sizeof(uv));
    if (locSway)
    {
      // The shift grows with the vertex's height in the mesh, so points at height 0 stay rooted.
      // It is added before the matrix and therefore turns with the prop.
      v[0] += sinf(locPhaseX * 0.8f + aTime) * aWindScale * v[1];
      v[2] += sinf(locPhaseZ * 0.6f + aTime) * aWindScale * v[1];
    }
    const float w[3] = {m[0] * v[0] + m[3] * v[1] + m[6] * v[2] + p.x, m[1] * v[0] + m[4] * v[1] + m[7] * v[2] + p.y,
                        m[2] * v[0] + m[5] * v[1] + m[8] * v[2] + p.z};
    memcpy(locOut, w, sizeof(w));
    memcpy(locOut + 12, &locColor, sizeof(locColor));
    memcpy(locOut + 16, uv, sizeof(uv));
    locOut += DRAW_VERTEX_SIZE;
  }
  // Mesh indices count from 0 and are moved behind the vertices already held: with 100 in the
  // batch, index 3 becomes 103. The vertex count may only grow after this loop.
  for (int i = 0; i < locNumIndices; ++i)
    myBatchIndices[myBatchNumIndices + i] = uint16_t(locMesh->myIndices[i] + myBatchNumVertices);
  myBatchNumVertices += locNumVerts;
  myBatchNumIndices += locNumIndices;
  return true;
}

// Sets up the shader, the render states and the surface for the whole frame, and returns the
// camera angles for ComputeOrientation. It replaces the shader's current transform, which
// DrawProps saves beforehand and puts back.
void AutoProp::BeginDraw(const KR_View& aView, float* aHeading, float* aPitch)
{
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    if (myPropVertexShader)
      locShader->SelectVariant(myPropVertexShader);
    // The view matrix alone is enough as transform, because AppendProp already writes world
    // positions.
    KR_VertexShader::ourCurrentTransform = &aView.myViewMatrix;
    locShader->Prepare(nullptr);
  }
  const KC_Matrix44& locCamera = aView.myCamera.myMatrix;
  // The camera's forward axis gives both angles. The clamp keeps asinf in its range, and the
  // factor tilts props by only two thirds: looking 45 degrees down gives a pitch of 30 degrees.
  const float fx = locCamera.myM[2][0], fy = locCamera.myM[2][1], fz = locCamera.myM[2][2];
  *aHeading = atan2f(fx, fz);
  *aPitch = asinf(fy < -1.0f ? -1.0f : (fy > 1.0f ? 1.0f : fy)) * -0.6667f;

  KR_RenderStates locStates;
  locStates.myDepthWrite = false;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR_MIPPOINT;
  KR_Render::GetInstance()->ApplyRenderStates(
    locStates, ~uint32_t(KR_RenderStates::GROUP_STENCIL | KR_RenderStates::GROUP_COLORWRITE));
  // The second list of the previous frame left this at 0, so it is reset before the surface is set
  // for the blended props.
  myPropSurfaceInstance->myCustomPass = -1;
  if (KR_Surface* locSurface = myPropSurfaceInstance->mySurface)
    if (locSurface->myNormalPass)
      locSurface->myNormalPass->myAlphaRef = myAlphaTestValue;
  KR_Render::GetInstance()->SetSurface(myPropSurfaceInstance, 0xFF000000u, -1.0f, -1);
}

void AutoProp::DrawProps(const KR_View& aView)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myPropSurfaceInstance || (!myNumBlendedInstances && !myNumAlphaTestInstances))
    return;
  float locHeading = 0.0f, locPitch = 0.0f;
  const KC_Matrix44* locSavedTransform = KR_VertexShader::ourCurrentTransform;
  BeginDraw(aView, &locHeading, &locPitch);
  myStatsProps = 0;
  myStatsVertices = 0;
  if (!ReserveBatch())
  {
    KR_VertexShader::ourCurrentTransform = locSavedTransform;
    return;
  }
  const SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance();
  // A wind strength of 2 gives 0.05, so a vertex at height 1 sways by up to 0.05 along each axis.
  // Without an environment the props stand still.
  const float locWindScale = locEnvironment ? locEnvironment->myWindStrength * 0.025f : 0.0f;
  const float locTime = KI_Time::ourCurrentTime;

  float m[9];
  uint32_t locLastFlags = locNoFlags;
  bool locGoOn = true;
  for (int locList = 0; locList < 2 && locGoOn; ++locList)
  {
    const AutoPropInstance* locInstances = locList == 0 ? myBlendedInstances : myAlphaTestInstances;
    const int locCount = locList == 0 ? myNumBlendedInstances : myNumAlphaTestInstances;
    // The blended props still in the batch must be drawn before the pass changes, or they would be
    // drawn with the alpha-tested props' pass.
    if (locList == 1)
    {
      // The alpha-tested props take the surface's pass 0.
      if (!FlushBatch() || !ReserveBatch())
        break;
      myPropSurfaceInstance->myCustomPass = 0;
      locRender->SetSurface(myPropSurfaceInstance, 0xFF000000u, -1.0f, -1);
    }
    for (int i = 0; i < locCount; ++i)
    {
      const AutoPropInstance& locInstance = locInstances[i];
      const uint32_t locFlags = locInstance.myType->myOrientationFlags;
      // Neighbouring props with equal flags share the matrix, as heading and pitch are fixed for
      // the frame. Props aligned to the ground each need their own, because their normals differ.
      if (locFlags != locLastFlags || (locFlags & AutoPropType::ALIGN_TO_TERRAIN_NORMAL))
        ComputeOrientation(locFlags, locHeading, locPitch, locInstance.myNormal, m);
      locLastFlags = locFlags;
      if (!AppendProp(locInstance, m, locTime, locWindScale))
      {
        locGoOn = false;
        break;
      }
    }
  }
  if (locGoOn)
    FlushBatch();
  // This counts the placed props, while the vertex count grows in FlushBatch with each batch
  // drawn.
  myStatsProps = myNumBlendedInstances + myNumAlphaTestInstances;
  KR_VertexShader::ourCurrentTransform = locSavedTransform;
}

// Placing has to come first: it refills the two instance lists that drawing reads.
void AutoProp::RenderArea(const KR_View& aView, float aMinX, float aMaxX, float aMinZ, float aMaxZ)
{
  PlaceProps(aView, aMinX, aMaxX, aMinZ, aMaxZ);
  DrawProps(aView);
}
