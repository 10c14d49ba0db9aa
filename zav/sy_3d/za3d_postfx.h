// The screen post passes (soft-shadow blur, heat haze) over the 3D view
// texture. Owned by the front end from its construction; the passes come
// with the world's frame, so for now it sets up nothing and draws nothing.
#pragma once

class KR_Texture;

class ZA3D_PostFX
{
public:
  ZA3D_PostFX() = default;
  ~ZA3D_PostFX() = default;

  bool Init(KR_Texture* a3DViewTexture) { return true; }
  void Release() {}
  void ClearFirstBlurTexture() {}
  int GetSoftShadowBytes() const { return 0; }
  // The target the passes draw the finished screen into (null: the back buffer).
  void SetScreenTarget(KR_Texture* aTarget) { myScreenTarget = aTarget; }
  KR_Texture* GetScreenTarget() const { return myScreenTarget; }

private:
  KR_Texture* myScreenTarget = nullptr;
};
