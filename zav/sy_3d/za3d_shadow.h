// The shadow container of the 3D layer: templates, instances and the
// per-frame stencil and blob shadow passes. The front end creates it at its
// first setup; the shadow passes themselves come with the world's frame, so
// for now creation succeeds and drawing does nothing.
#pragma once

class ZA3D_ShadowManager
{
public:
  // Surfaces named by the render files; false when the container exists.
  static bool Create(const char* aStencilSurface, const char* aDefaultBlobTexture, const char* aBlobSurface);
  static void Destroy();
  static ZA3D_ShadowManager* GetInstance() { return ourInstance; }

  void Render() {}
  // Bytes of the two shadow buffers (for the memory summary).
  int GetBufferBytes() const { return 0; }

  // The templates' mode switch (1 after the front end's setup).
  static int ourTemplateMode;

private:
  ZA3D_ShadowManager() = default;
  static ZA3D_ShadowManager* ourInstance;
};
