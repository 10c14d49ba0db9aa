// The physical body of one visual model: the rigid parts built from the
// model's physics data, the joints between them and a timeline of scripted
// explosions, with a process-wide cache of parsed physics data and shapes.
#pragma once

class SYP_PhysRep
{
public:
  // Advances the timed events once a frame; false when none are left.
  bool StepTimeline(float anElapsedTime);
  // Deletes the cached data and shapes (the physics world's end).
  static void DestroyCache();
};
