// The server's debug drawing: a process-wide renderer that a hosting program
// may set to see what the match's components are doing. Nothing in the
// server sets it; without one every debug drawing is skipped. Colours are
// 32-bit ARGB.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class ZAR_DebugRenderer
{
public:
  virtual ~ZAR_DebugRenderer() {}

  virtual void DrawSphere(float anX, float aY, float aZ, float aRadius, float aWidth, uint32_t aColour) = 0;
  virtual void DrawGradientLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aFromColour,
                                uint32_t aToColour, int someFlags) = 0;
  virtual void DrawLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColour) = 0;
  virtual void DrawText(float anX, float aY, float aZ, const char* aText) = 0;
  virtual void DrawMessage(const char* aText) = 0;
  virtual void DrawFlaggedSphere(float anX, float aY, float aZ, float aRadius, uint32_t aColour, int someFlags) = 0;

  // The renderer of the process, or null; the host keeps it alive while set.
  static ZAR_DebugRenderer* GetInstance() { return ourInstance; }
  static void SetInstance(ZAR_DebugRenderer* aRenderer) { ourInstance = aRenderer; }

private:
  static ZAR_DebugRenderer* ourInstance;
};
