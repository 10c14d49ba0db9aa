// The light-shaft pass: a 4 x 4 grid over the main view whose corners carry
// the shaft intensity of their view direction against the sunlight, drawn
// with the "LightShaftPass" of the soft-shadow surface.
#include "za3d_postfx.h"

#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surfaceinstance.h"
#include "kr_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  constexpr int GRID = 4;
  constexpr int GRID_VERTICES = GRID * GRID * 6;
  static_assert(GRID_VERTICES == 96, "two triangles per cell of the 4 x 4 grid");
}

// Gives 1 when looking straight at the sun and 0 when looking along the light, since the light
// direction points away from the sun. Above 1 the exponent narrows the glow: at a right angle (d =
// 0) an exponent of 2 gives 0.25. Up to 1 it scales the contrast around 0.5 instead: 0.5 gives
// 0.75 towards the sun and 0.25 away from it, and 0 gives 0.5 everywhere.
float ZA3D_PostFX::GetLightShaftIntensity(const KC_Vector3f& aRay, const KC_Vector3f& aLightDirection,
                                          float anExponent)
{
  KC_Vector3f locRay = aRay;
  locRay.NormalizeSafe();
  const float d = locRay.Dot(aLightDirection);
  if (anExponent > 1.0f)
    return powf(0.5f - 0.5f * d, anExponent);
  return 0.5f - 0.5f * d * anExponent;
}

void ZA3D_PostFX::RenderLightShafts(KR_Texture* aTexture, float aStrength, float aHeight, float anExponent,
                                    float aValue)
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_View* locMainView = myScene.myMainView ? const_cast<KR_View*>(myScene.myMainView) : KR_View::ourCurrentView;
  if (!locRender || !locMainView)
    return;
  KR_RenderStates s;
  s.SetDefaults();
  // The two triangles of a grid cell wind in opposite directions, so culling either side would
  // drop half of the grid.
  s.myCullMode = KR_RenderStates::CULL_NONE;
  s.myDepthTest = false;
  s.myStencilEnable = false;
  s.myColorWriteMask = 15;
  s.myBlending = false;
  locRender->ApplyRenderStates(s, 0xFFFFFFFFu);
  // The vertices are in pixels of the whole back buffer, so the viewport covers all of it even
  // when the main view is smaller.
  locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);
  SelectShader();

  float locFractions[4], locPixels[4];
  MainViewRect(locFractions, locPixels);
  const KR_Camera& c = locMainView->myCamera;
  const KC_Vector3f locCamera(c.myMatrix(3, 0), c.myMatrix(3, 1), c.myMatrix(3, 2));
  // The strength grows as the camera sinks below aHeight and is full 50 units under it: with
  // aHeight 100 and the camera at 75, t is 0.5. At or above aHeight it is 0.
  const float t = std::clamp((aHeight - locCamera.y) * 0.02f, 0.0f, 1.0f);
  // At least 1, so equal fog distances cannot divide by zero. With fog from 100 to 300 the pair
  // below is -0.005 and 1.5, a line that is 1 at distance 100 and 0 at 300.
  const float locRange = std::max(myScene.myFogEnd - myScene.myFogStart, 1.0f);
  const KR_View* locCurrent = KR_View::ourCurrentView ? KR_View::ourCurrentView : locMainView;
  const uint32_t f = myScene.myFogColor;
  const float locConstants[7][4] = {
    {locCamera.x, locCamera.y, locCamera.z, aHeight},
    {myCloudShadowAxis1.x, myCloudShadowAxis1.y, myCloudShadowAxis1.z, 1.0f},
    {myCloudShadowAxis2.x, myCloudShadowAxis2.y, myCloudShadowAxis2.z, 1.0f},
    {myCloudShadowCentre.x, myCloudShadowCentre.y, myCloudShadowCentre.z, t * aStrength},
    {-1.0f / locRange, myScene.myFogEnd / locRange, 0.0f, 0.0f},
    {locCurrent->myFadeValue, 1.0f - locCurrent->myFadeValue, locCurrent->myFadeParameter, 0.0f},
    {float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f, float(f & 0xFF) / 255.0f,
     float(f >> 24) / 255.0f}};
  for (int i = 0; i < 7; ++i)
    SetConstant(3 + i, locConstants[i][0], locConstants[i][1], locConstants[i][2], locConstants[i][3]);
  if (myShadowBlurSurface && aTexture && myShadowBlurSurface->GetNumLists() > 4)
    myShadowBlurSurface->SetTexture(4, aTexture);
  ApplyPass(myLightShaftPassIndex);

  // The corners of the grid, then six per cell.
  Vertex locCorners[GRID + 1][GRID + 1];
  for (int j = 0; j <= GRID; ++j)
    for (int i = 0; i <= GRID; ++i)
    {
      const float a = float(i) / GRID, b = float(j) / GRID;
      Vertex& v = locCorners[j][i];
      memset(&v, 0, sizeof(v));
      v.myPosition[0] = locPixels[0] + (locPixels[2] - locPixels[0]) * a;
      v.myPosition[1] = locPixels[1] + (locPixels[3] - locPixels[1]) * b;
      v.myPosition[2] = 0.5f;
      v.myPosition[3] = 1.0f;
      v.myColor = 0x00FFFFFFu;
      const float u = locFractions[0] + (locFractions[2] - locFractions[0]) * a;
      const float w = locFractions[1] + (locFractions[3] - locFractions[1]) * b;
      v.mySets[0][0] = u;
      v.mySets[0][1] = w;
      const KC_Vector3f locRay = GetScreenRay(*locMainView, u, w);
      // The intensity works on a normalised copy. The ray stored in set 2 keeps its length,
      // because it is linear over the screen and so interpolates exactly between the corners.
      v.mySets[1][0] = GetLightShaftIntensity(locRay, myScene.myLightDirection, anExponent);
      v.mySets[1][1] = aValue;
      v.mySets[2][0] = locRay.x;
      v.mySets[2][1] = locRay.y;
      v.mySets[2][2] = locRay.z;
      v.mySets[2][3] = 1.0f;
    }
  Vertex locGrid[GRID_VERTICES];
  int n = 0;
  for (int C = 0; C < GRID; ++C)
    for (int D = 0; D < GRID; ++D)
    {
      // Each pair is column, row, while locCorners is indexed row first, hence the swapped indices
      // in the copy below.
      const int locCell[6][2] = {{D, C}, {D + 1, C}, {D, C + 1}, {D, C + 1}, {D + 1, C + 1}, {D + 1, C}};
      for (const int* k : locCell)
        locGrid[n++] = locCorners[k[1]][k[0]];
    }
  if (locRender->FillDynamicVertexBuffer(locGrid, GRID_VERTICES, int(sizeof(Vertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, GRID_VERTICES);
  // Reached also when the vertex buffer could not be filled, so the states and the view are put
  // back whether or not the grid was drawn.
  locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
  locMainView->MakeCurrent();
}
