// The base of every short-lived visual the client shows in the world
// (explosions, clouds, projectiles, markers, world texts and marks). The
// effect container keeps the live ones, steps each once a frame and deletes
// an effect as soon as its step reports that it is finished.
#pragma once

class SYP_Effect
{
public:
  virtual ~SYP_Effect() {}
  // The frame's step; false when the effect is finished.
  virtual bool Update() = 0;
  // The debug drawing of the effect.
  virtual void Draw() = 0;
};
