// Creates the one renderer. The back ends register a creation function per
// renderer type (0 device-less, 1 Direct3D 9, 2 Direct3D 10); the function
// constructs the concrete renderer and runs its adapter enumeration with the
// creation options. The factory then makes it the singleton and prepares the
// textures and surfaces for the new device.
#pragma once

#include "kr_rendersettings.h"

class KR_Render;

class KR_RenderFactory
{
public:
  // Null when the renderer cannot be made (the function logs why).
  typedef KR_Render* (*CreateFunction)(const KR_RenderCreateOptions& someOptions, void* aWindowHandle);

  // Whether the back end's device can be made on this machine.
  typedef bool (*ProbeFunction)();

  // Replaces an earlier function of the type; null removes it. A probe, when
  // given, is asked by IsRendererAvailable. False for a type outside 0 to 2.
  static bool RegisterBackEnd(int aRenderType, CreateFunction aFunction, ProbeFunction aProbe = nullptr);

  // False when a renderer exists already, no back end of the type is
  // registered, or the back end cannot be made.
  static bool CreateRenderer(const KR_RenderCreateOptions& someOptions, void* aWindowHandle, int aRenderType);

  // Whether a back end of the type is registered and its probe (if it has
  // one) can make its device.
  static bool IsRendererAvailable(int aRenderType);
  // Set when the last renderer created was the Direct3D 10 one.
  static bool ourDirect3D10Active;
  // The type the 3D layer asks for: without a window the device-less
  // renderer (0); with one the Direct3D 10 renderer (2) unless "dx9" was
  // given (1). While type 2 is not available, it falls back to 1.
  static int ChooseRenderType(bool aDx9Flag, void* aWindowHandle);
};
