// The decal manager and the fog-of-war manager of the world extras, as far as
// the render front end makes and frees them. Their drawing comes with the
// world's frame; creation succeeds and nothing is drawn.
#pragma once

class SY3D_DecalManager
{
public:
  static bool Create();
  static void Destroy();
  static SY3D_DecalManager* GetInstance() { return ourInstance; }

private:
  static SY3D_DecalManager* ourInstance;
};

class SY3D_FogOfWarManager
{
public:
  static bool Create();
  static void Destroy();
  static SY3D_FogOfWarManager* GetInstance() { return ourInstance; }
  void ReleaseWorldData() {}
  void Refresh() {}
  void Update(bool aVeryLowQualityFlag) {}

private:
  static SY3D_FogOfWarManager* ourInstance;
};
