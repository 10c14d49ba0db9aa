// What the cinematic camera and its recorders need of the layers above the
// 3D world: the client's current camera, units, selection, clock, replay and
// explosions, the HUD's screen messages, the mouse ray and the input layer's
// keyboard. The client installs its own host; the base answers as a client
// without a match would (no units, no replay) and reads the back buffer from
// the renderer.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KC_Matrix33;
class KI_InputDevice;

class ZA3D_CinematicHost
{
public:
  virtual ~ZA3D_CinematicHost() {}

  // A 10-second screen message of the cinematics type (8); the base logs it.
  virtual void PostScreenMessage(const char* aText);

  // The client's current camera; false when there is none.
  virtual bool GetCamera(KC_Vector3f* aPositionOut, KC_Vector3f* aForwardOut, float* aFovOut);
  virtual void SetCamera(const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation, float aHeading, float aPitch,
                         float aFov);

  // A client unit's position by its 16-bit id; false when it is gone.
  virtual bool GetUnitPosition(int aUnitId, KC_Vector3f* aPositionOut);
  virtual int GetSelectedUnitCount() { return 0; }
  virtual int GetFirstSelectedUnitId() { return 0; }
  // The local client player's clock.
  virtual float GetPlayerClock() { return 0.0f; }
  // Whether a replay plays, and its start on the game clock.
  virtual bool IsReplayPlaying(float* aStartOut);
  // The local player's explosion (x, y, z, radius, strength, force, forest destroy radius).
  virtual void Explode(const float someValues[7]) {}
  // The war filter's burst of aStrength for aDuration seconds.
  virtual void StartWarFilter(float aStrength, float aDuration) {}
  // Whether the console takes the keyboard (its state 2 or above).
  virtual bool IsConsoleOpen() { return false; }
  // The keyboard device of the input layer; null when there is none.
  virtual const KI_InputDevice* GetKeyboard();
  // This frame's mouse ray (aLength units from the main camera) and whether
  // the left button went down; false without a view.
  virtual bool GetMouseRay(float aLength, KC_Vector3f* aStartOut, KC_Vector3f* anEndOut, bool* aLeftPressedOut);

  // The renderer's back buffer: its size and its pixels (width x height
  // 32-bit values, top row first).
  virtual bool GetBackBufferSize(int* aWidthOut, int* aHeightOut);
  virtual bool ReadBackBuffer(uint32_t* somePixels);
  // A label at a world point, drawn at its screen position this frame.
  virtual void DrawLabel(const KC_Vector3f& aPoint, const char* aText) {}
  // The render front end's capture flag (silences its video-memory warning).
  virtual void SetCaptureFlag(bool anOnFlag);

  // The installed host, or the base's when none is installed.
  static ZA3D_CinematicHost& Get();
  static void Install(ZA3D_CinematicHost* aHost) { ourHost = aHost; }

private:
  static ZA3D_CinematicHost* ourHost;
};
