// The part of a scene that views read: its lights, and the counter that says
// how many views have a frame of it open.
#pragma once

class KR_Light;

class KR_Scene
{
public:
  KR_Scene() : myLights(nullptr), myNumLights(0), mySceneInUsageCounter(0) {}

  KR_Light** myLights;
  int myNumLights;
  int mySceneInUsageCounter;
};
