// The 3D world as far as the render front end needs it before the world's own
// construction, frame and console names exist: a base with a virtual
// destructor that the front end owns and drops, and the frame entry.
#pragma once

class KR_Camera;

class SY3D_World
{
public:
  SY3D_World() = default;
  virtual ~SY3D_World() = default;

  // The frame's passes; the base draws nothing.
  virtual void Render() {}
  // Empties the per-frame lists while the world frame is suspended.
  virtual void ClearFrameLists() {}
  virtual void UpdateFrame(const KR_Camera& aCamera) {}

  bool myLetterboxFlag = false;
  bool myPostFXFlag = true;
};
