// The pixel-shader constants of a surface pass, shared by both Direct3D back
// ends: each binding's source (draw colour, the view's ambient, sun and
// camera values, texture sizes, the renderer's global constants, ...) into
// the registers it names, scaled by the binding's factors.
#include "kr_renderd3d.h"

#include "kr_surface.h"
#include "kr_surfaceconstant.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_texture.h"
#include "kr_view.h"

#include <cstring>

int KR_RenderD3D::ourGlobalOpacity = 255;
int KR_RenderD3D::ourTransparencyAntialiasing = 0;

namespace
{
  struct locColor
  {
    float r, g, b, a;
  };

  // The draw colour, each byte / 255, its alpha times the global opacity.
  locColor locDrawColor(uint32_t aColor)
  {
    // 65025 is 255 * 255, which brings the product of two byte ranges back to 0..1. Alpha 128 at
    // opacity 255 gives 0.502, and at opacity 128 it gives 0.252.
    const float locAlpha = float(aColor >> 24) * float(KR_RenderD3D::ourGlobalOpacity) / 65025.0f;
    return locColor{float((aColor >> 16) & 0xFF) / 255.0f, float((aColor >> 8) & 0xFF) / 255.0f,
                    float(aColor & 0xFF) / 255.0f, locAlpha};
  }

  void locSet(float* aRegister, float x, float y, float z, float w)
  {
    aRegister[0] = x;
    aRegister[1] = y;
    aRegister[2] = z;
    aRegister[3] = w;
  }

  // Writes the value of one binding; returns the registers it filled.
  int locFillBinding(const KR_SurfaceConstant& aBinding, const KR_SurfaceInstance* anInstance, const locColor& c,
                     float (*someRegisters)[4], int aFirst, int aMaxRegisters)
  {
    // May be null. The cases that read the view test it and write fixed values instead, so the
    // register is still defined.
    const KR_View* locView = KR_View::ourCurrentView;
    const int k = aBinding.mySourceKind;
    // The number of registers must be known before anything is written. KIND_VIEWPORT is the upper
    // bound of the accepted kinds: one numbered above it gets 0 and is ignored, even if the switch
    // has a case for it.
    const int locCount = k == KR_SurfaceConstant::KIND_WORLDTOCAMERA33 || k == KR_SurfaceConstant::KIND_RIMLIGHT_DATA4X3
                           ? 3
                           : (k >= 0 && k <= KR_SurfaceConstant::KIND_VIEWPORT ? 1 : 0);
    // A binding that does not fit is dropped whole, never cut: three registers from 30 with a
    // limit of 32 would end at 33, so none is written.
    if (locCount == 0 || aFirst < 0 || aFirst + locCount > aMaxRegisters)
      return 0;
    float* v = someRegisters[aFirst];
    const KC_Vector3f locSun = locView ? locView->myLayerDirection : KC_Vector3f(0.0f, 0.0f, 0.0f);
    switch (k)
    {
      case KR_SurfaceConstant::KIND_COLOR: locSet(v, c.r, c.g, c.b, c.a); break;
      // Maps 0..1 to -1..1, so 0.75 becomes 0.5; alpha is mapped as well.
      case KR_SurfaceConstant::KIND_COLORBX2: locSet(v, c.r * 2 - 1, c.g * 2 - 1, c.b * 2 - 1, c.a * 2 - 1); break;
      case KR_SurfaceConstant::KIND_INVCOLOR: locSet(v, 1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a); break;
      case KR_SurfaceConstant::KIND_AMBIENCE:
        if (locView)
        {
          // The ambient colour is unpacked as red, green and blue bytes from the top down. Its own
          // top byte is not used; w carries the draw colour's alpha, global opacity included.
          const uint32_t a = locView->myAmbientColor;
          locSet(v, float((a >> 16) & 0xFF) / 255.0f, float((a >> 8) & 0xFF) / 255.0f, float(a & 0xFF) / 255.0f, c.a);
        }
        else
          locSet(v, 0, 0, 0, 0);
        break;
      case KR_SurfaceConstant::KIND_LITERAL: memcpy(v, aBinding.myLiteral, 16); break;
      case KR_SurfaceConstant::KIND_WORLDTOCAMERA33:
        for (int r = 0; r < 3; ++r)
          if (locView)
            locSet(someRegisters[aFirst + r], locView->myViewMatrix(r, 0), locView->myViewMatrix(r, 1),
                   locView->myViewMatrix(r, 2), 1.0f);
          else
            locSet(someRegisters[aFirst + r], 0, 0, 0, 1.0f);
        // Leaves before the scaling at the end, so myScale has no effect on this kind; the same
        // holds for KIND_RIMLIGHT_DATA4X3.
        return 3;
      case KR_SurfaceConstant::KIND_TO_SUN_VECTOR: locSet(v, -locSun.x, -locSun.y, -locSun.z, 0); break;
      // Only y is cleared and the length is not restored, so the vector gets shorter the steeper
      // the light falls.
      case KR_SurfaceConstant::KIND_TO_SUN_VECTOR_XZ: locSet(v, -locSun.x, 0, -locSun.z, 0); break;
      case KR_SurfaceConstant::KIND_TO_SUN_VECTOR_CAMERA_SPACE:
      {
        // Rotates the negated direction by the same 3x3 part of the view matrix that
        // KIND_WORLDTOCAMERA33 writes. The translation is left out, since this is a direction and
        // not a point.
        float locOut[3] = {0, 0, 0};
        if (locView)
          for (int r = 0; r < 3; ++r)
            locOut[r] = -(locSun.x * locView->myViewMatrix(r, 0) + locSun.y * locView->myViewMatrix(r, 1) +
                          locSun.z * locView->myViewMatrix(r, 2));
        locSet(v, locOut[0], locOut[1], locOut[2], 0);
        break;
      }
      case KR_SurfaceConstant::KIND_SUN_COLOR:
        if (locView)
          locSet(v, locView->myLayerColor.x, locView->myLayerColor.y, locView->myLayerColor.z, 1.0f);
        else
          locSet(v, 0, 0, 0, 0);
        break;
      case KR_SurfaceConstant::KIND_AMB_PLUS_HALF_SUN_COLOR:
        if (locView)
        {
          // The sum is not clamped: an ambient byte of 255 with a sun component of 1.0 gives 1.5.
          // The fourth component follows the same formula with 1 for both parts.
          const uint32_t a = locView->myAmbientColor;
          locSet(v, float((a >> 16) & 0xFF) / 255.0f + locView->myLayerColor.x * 0.5f,
                 float((a >> 8) & 0xFF) / 255.0f + locView->myLayerColor.y * 0.5f,
                 float(a & 0xFF) / 255.0f + locView->myLayerColor.z * 0.5f, 1.0f + 0.5f);
        }
        else
          locSet(v, 0, 0, 0, 0);
        break;
      case KR_SurfaceConstant::KIND_RIMLIGHT_DATA4X3:
      {
        // Ten floats fill three registers as 3, 3 and 4; the first two get 1 in w and the last
        // takes d[9] there. Without a view the ten values are zero.
        float d[10] = {};
        if (locView)
          memcpy(d, locView->myCameraLight.myDerived, sizeof(d));
        locSet(someRegisters[aFirst], d[0], d[1], d[2], 1.0f);
        locSet(someRegisters[aFirst + 1], d[3], d[4], d[5], 1.0f);
        locSet(someRegisters[aFirst + 2], d[6], d[7], d[8], d[9]);
        return 3;
      }
      case KR_SurfaceConstant::KIND_VIEWPORT:
        if (locView)
        {
          // Holds the origin and the reciprocal size, so a width of 1024 gives 1/1024. A zero
          // width or height gives 1 instead of a division by zero.
          const KR_Camera& locCamera = locView->myCamera;
          locSet(v, float(locCamera.myViewportX), float(locCamera.myViewportY),
                 locCamera.myViewportWidth ? 1.0f / float(locCamera.myViewportWidth) : 1.0f,
                 locCamera.myViewportHeight ? 1.0f / float(locCamera.myViewportHeight) : 1.0f);
        }
        else
          locSet(v, 0, 0, 1.0f / 1024.0f, 1.0f / 768.0f);
        break;
      default:
        if (k >= KR_SurfaceConstant::KIND_PIXELOFFSETTEXTURE0 && k < KR_SurfaceConstant::KIND_PIXELOFFSETTEXTURE0 + 10)
        {
          // The kind's distance from KIND_PIXELOFFSETTEXTURE0 is the texture index. A 256x128
          // texture gives 1/256 in x and 1/128 in w; without an instance, a texture or a size the
          // register is zero.
          const KR_Texture* t = anInstance ? anInstance->GetFirstTexture(k - KR_SurfaceConstant::KIND_PIXELOFFSETTEXTURE0)
                                           : nullptr;
          if (t && t->GetAllocatedWidth() > 0 && t->GetAllocatedHeight() > 0)
            locSet(v, 1.0f / float(t->GetAllocatedWidth()), 0, 0, 1.0f / float(t->GetAllocatedHeight()));
          else
            locSet(v, 0, 0, 0, 0);
        }
        else if (k >= KR_SurfaceConstant::KIND_CUSTOM0 && k < KR_SurfaceConstant::KIND_CUSTOM0 + 16)
        {
          KR_Render* locRender = KR_Render::GetInstance();
          if (locRender)
            memcpy(v, locRender->GetPixelShaderParam(k - KR_SurfaceConstant::KIND_CUSTOM0), 16);
          else
            locSet(v, 0, 0, 0, 0);
        }
        break;
    }
    // Reached by the one-register kinds, literals included. All four components are scaled, so a
    // factor of 0 in w also clears an alpha.
    for (int i = 0; i < 4; ++i)
      v[i] *= aBinding.myScale[i];
    return 1;
  }
}

// Returns the highest register index written, or -1 when there was none. Registers below it that
// no binding names are not touched, so their content is whatever the caller put there.
int KR_RenderD3D::FillSurfaceConstants(const KR_SurfaceInstance* anInstance, const KR_SurfacePass& aPass,
                                       uint32_t aColor, float (*someRegisters)[4], int aMaxRegisters)
{
  const locColor c = locDrawColor(aColor);
  int locHighest = -1;
  const KR_Surface* locSurface = anInstance ? anInstance->mySurface : nullptr;
  // The surface's colour bindings first, then the pass's own.
  if (locSurface)
    for (int i = 0; i < locSurface->myNumSurfaceConstants && i < KR_Surface::NUM_SURFACE_CONSTANTS; ++i)
    {
      const KR_SurfaceConstant& b = locSurface->mySurfaceConstants[i];
      // From the surface only kinds up to KIND_INVCOLOR are taken. The pass's bindings come later
      // and overwrite a register that both name.
      if (b.mySourceKind > KR_SurfaceConstant::KIND_INVCOLOR)
        continue;
      const int n = locFillBinding(b, anInstance, c, someRegisters, b.myFirstRegister, aMaxRegisters);
      if (n > 0 && b.myFirstRegister + n - 1 > locHighest)
        locHighest = b.myFirstRegister + n - 1;
    }
  for (int i = 0; i < aPass.myConstants.Count(); ++i)
  {
    const KR_SurfaceConstant& b = aPass.myConstants[i];
    const int n = locFillBinding(b, anInstance, c, someRegisters, b.myFirstRegister, aMaxRegisters);
    // The last register counts, not the first: three registers from 5 end at 7.
    if (n > 0 && b.myFirstRegister + n - 1 > locHighest)
      locHighest = b.myFirstRegister + n - 1;
  }
  return locHighest;
}
