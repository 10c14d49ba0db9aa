// The pause mode: a frozen picture of the world shown while the game is
// paused. The front end creates it at construction and sets it up at its
// first setup; the pause pictures come later, so every step does nothing.
#pragma once

class KR_Camera;

class SY3D_PauseMode
{
public:
  SY3D_PauseMode() = default;
  ~SY3D_PauseMode() = default;

  bool Setup() { return true; }
  void PreRender() {}
  void PostRender() {}
  void Deactivate(float aTime) {}
  bool IsActive() const { return false; }
  void ApplyViewport(KR_Camera& aCamera) {}
};
