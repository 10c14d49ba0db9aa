// The lights a scene offers to the views that render it: directional lights
// first, then point and projected lights. The scene animates them once per
// frame; while a view has a frame of the scene open the list stays as it is.
#pragma once

class KR_Light;

class KR_Scene
{
public:
  KR_Scene();
  // Frees the list (the lights belong to whoever added them).
  ~KR_Scene();
  KR_Scene(const KR_Scene&) = delete;
  KR_Scene& operator=(const KR_Scene&) = delete;

  // False while in use, for a light already listed, and for light types
  // other than directional, point and projected.
  bool AddLight(KR_Light* aLight);
  // False while in use or for a light that is not listed; keeps the order.
  bool RemoveLight(KR_Light* aLight);
  // Animates every light at the current game time.
  void Update();

  KR_Light** myLights;
  int myNumLights;
  // Views that have a frame of the scene open.
  int myUseCount;
};
