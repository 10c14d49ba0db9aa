// A 2D picture drawn on the screen in pixel coordinates (GUI pictures, loading
// screens, icons, overlays): an instance of one of the internal surfaces with
// one texture, a modulation colour and the picture's size, drawn as one
// textured quad of pre-transformed vertices.
#pragma once

#include <cstdint>

class KC_Image;
class KR_SurfaceInstance;
class KR_Texture;

class KR_Bitmap
{
public:
  // "INTERNAL_ALPHA" for a texture of 32-bit source, else "INTERNAL_SOLID".
  static KR_Bitmap* Create(const char* aTextureName, bool aMipmappedFlag);
  static KR_Bitmap* CreateFromImage(const KC_Image& anImage, const char* aName, bool aMipmappedFlag);
  // Wraps an instance it does not own.
  static KR_Bitmap* CreateFromSurfaceInstance(KR_SurfaceInstance* anInstance);
  ~KR_Bitmap();

  KR_Bitmap(const KR_Bitmap&) = delete;
  KR_Bitmap& operator=(const KR_Bitmap&) = delete;

  // Replaces the pixels of the bitmap's memory texture.
  void SetNewContent(const KC_Image& anImage);

  // A width or height of 0 means the picture's size.
  void RenderUnscaled(float anX, float aY, float aWidth, float aHeight, float aSourceX, float aSourceY, bool aSnapFlag);
  void Render(float anX, float aY, float aWidth, float aHeight, float aSourceX, float aSourceY, float aSourceWidth,
              float aSourceHeight, bool aSnapFlag);
  void RenderRotated(float anAngle, float anX, float aY, float aWidth, float aHeight, float aSourceX, float aSourceY,
                     float aSourceWidth, float aSourceHeight);
  // The eight-argument variant draws nothing.
  void Render(float anX, float aY, float aWidth, float aHeight, float aSourceX, float aSourceY, float aSourceWidth,
              float aSourceHeight);

  KR_SurfaceInstance* GetSurfaceInstance() const { return mySurfaceInstance; }
  KR_Texture* GetFirstTexture() const;
  int GetWidth() const { return myWidth; }
  int GetHeight() const { return myHeight; }
  bool IsMipmapped() const { return myMipmappedFlag; }
  uint32_t myColor;

  // The colour of the quad's vertices: white, the bitmap's own colour
  // modulates through the surface.
  static constexpr uint32_t VERTEX_COLOR = 0xFFFFFFFFu;
  // The 28-byte vertex of the internal textured screen-space instance.
  struct QuadVertex
  {
    float myX;
    float myY;
    float myZ;
    float myRhw;
    uint32_t myColor;
    float myU;
    float myV;
  };

private:
  KR_Bitmap(KR_SurfaceInstance* anInstance, bool anOwnsInstanceFlag, int aWidth, int aHeight, bool aMipmappedFlag);
  static KR_Bitmap* CreateFromTexture(KR_Texture* aTexture, bool aMipmappedFlag);
  // The texture range of one axis.
  static void GetTextureRange(float aSource, float anExtent, int aSourceSize, int anAllocatedSize, float& aFrom,
                              float& aTo);
  void BeginDraw();
  void DrawQuad(const float someX[4], const float someY[4], const float someU[4], const float someV[4]);

  KR_SurfaceInstance* mySurfaceInstance;
  bool myOwnsInstanceFlag;
  int myWidth;
  int myHeight;
  bool myMipmappedFlag;
};
