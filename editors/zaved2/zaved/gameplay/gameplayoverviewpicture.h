// The gameplay overview map's picture: the world seen straight down from the
// view's camera, rendered with an overlay into a 640 x 640 render target,
// copied to a texture the processor reads and taken back as pixels for the
// window to paint. It renders only when the render lock is free; a busy lock
// or a failure leaves the previous picture. The overlay's drawing is the
// caller's.
#pragma once

#include <cstdint>
#include <vector>

class GameplayOverviewView;
class KR_Camera;
class SY3D_Rep;
class KR_Render;
class KR_Texture;

class GameplayOverviewPicture
{
public:
  static const char* const TARGET_NAME;
  static const char* const STAGING_NAME;
  static const char* const READ_FAILED_TEXT;
  static constexpr int SIDE = 640;
  // The field of view in degrees over 40: the render's level-of-detail scale.
  static constexpr float LOD_SCALE = 1.4323945f;
  // The environment's fog while the picture renders (start, end, threshold,
  // exponent); the map's own is given back afterwards.
  static constexpr float FOG_START = 5000.0f, FOG_END = 10000.0f, FOG_THRESHOLD = 0.1f, FOG_EXPONENT = 1.0f;
  // The world's view planes in its overview (megamap) state.
  static constexpr float OVERVIEW_NEAR = 10.0f, OVERVIEW_FAR = 4000.0f;

  enum RenderResult
  {
    PICTURE_RENDERED,
    PICTURE_BUSY,   // the render lock was taken: the previous picture stays
    PICTURE_FAILED, // logged; the previous picture stays
  };
  // Runs inside the render, after the world, with the render target set.
  typedef void (*Overlay)(void* aData);

  GameplayOverviewPicture() = default;
  ~GameplayOverviewPicture();
  GameplayOverviewPicture(const GameplayOverviewPicture&) = delete;
  GameplayOverviewPicture& operator=(const GameplayOverviewPicture&) = delete;

  // The world (when the 3D front end has one) and the overlay from the
  // view's camera, then read back (unless aReadBackFlag is false: the
  // target alone is drawn, the pixels stay as they were). The models of
  // someHiddenReps (null ones skipped) are left out of the picture: their
  // alpha is 0 while it renders, then back to what it was.
  RenderResult Render(const GameplayOverviewView& aView, Overlay anOverlay, void* aData, bool aReadBackFlag = true,
                      const std::vector<SY3D_Rep*>* someHiddenReps = nullptr);
  // The last picture: SIDE x SIDE pixels 0xAARRGGBB, rows top to bottom;
  // empty before the first.
  const std::vector<uint32_t>& GetPixels() const { return myPixels; }
  bool HasPicture() const { return !myPixels.empty(); }
  // The same pixels as 0xRRGGBB, for the window's background.
  std::vector<uint32_t> GetOpaquePixels() const;
  // Under the render lock.
  void ReleaseTextures();

  // Straight down (heading pi, pitch pi/2): world x to the screen's left,
  // z down the screen; near max(10, h - 100), far h + 100.
  static void MakeCamera(const GameplayOverviewView& aView, KR_Camera& aCameraOut);

private:
  bool MakeTextures();
  void DrawScene(KR_Render& aRender, const GameplayOverviewView& aView, Overlay anOverlay, void* aData);
  bool ReadBack(KR_Render& aRender);

  KR_Texture* myTarget = nullptr;
  KR_Texture* myStaging = nullptr;
  std::vector<uint32_t> myPixels;
};
