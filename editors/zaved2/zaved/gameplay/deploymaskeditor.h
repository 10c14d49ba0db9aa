// Painting one deployment-area mask on the gameplay overview map: the
// 256 x 256 mask image laid over the whole map, the overlay that previews
// the brush under the pointer, strokes of the chosen brush (white paints the
// area in, transparent black out) and an undo history of 50 strokes. The
// overview draws both images over its picture.
#pragma once

#include <memory>
#include <vector>

class DeployMaskBrush;
class KC_Image;

class DeployMaskEditor
{
public:
  static constexpr int MASK_SIDE = 256;
  static constexpr int MAX_UNDO = 50;
  static constexpr float WORLD_SIZE = 1536.0f;

  DeployMaskEditor();
  ~DeployMaskEditor();
  DeployMaskEditor(const DeployMaskEditor&) = delete;
  DeployMaskEditor& operator=(const DeployMaskEditor&) = delete;

  // Takes the image (not owned) brought to 32 bits and 256 x 256; refused
  // when there is none or one is held already. The undo history restarts.
  bool SetImage(KC_Image* anImage);
  // Lets the image go (its owner saves and deletes it).
  void ReleaseImage();
  KC_Image* GetImage() const { return myImage; }
  // The brush (owned), replaced by the floater.
  void SetBrush(DeployMaskBrush* aBrush);
  DeployMaskBrush* GetBrush() const { return myBrush.get(); }

  // World (x, z) to mask pixel: column 0 at world x 1536, row 0 at z 0.
  static void WorldToPixel(float anX, float aZ, int aWidth, int aHeight, int& aColumn, int& aRow);

  // A button went down at world (x, z): a snapshot, then the stroke.
  void BeginStroke(float anX, float aZ, bool anEraseFlag);
  void EndStroke(bool anEraseFlag);
  // The pointer at world (x, z): a stamp while a stroke goes on, else the
  // brush's outline in the overlay.
  void Stroke(float anX, float aZ);
  // Ctrl+Z: the newest snapshot back; false when there was none.
  bool Undo();
  int GetUndoCount() const { return int(mySnapshots.size()); }
  const KC_Image* GetOverlay() const { return myOverlay.get(); }
  // Whether the overlay shows the brush (not during a stroke).
  bool IsPreviewShown() const { return myPreviewShownFlag; }
  // Counts the changes the overview must redraw.
  int GetRedrawCount() const { return myRedraws; }

private:
  void TakeSnapshot();

  KC_Image* myImage = nullptr;
  std::unique_ptr<KC_Image> myOverlay;
  std::unique_ptr<DeployMaskBrush> myBrush;
  std::vector<std::unique_ptr<KC_Image>> mySnapshots; // newest first
  float myLastX = -1.0f;
  float myLastZ = -1.0f;
  bool myPaintingFlag = false;
  bool myErasingFlag = false;
  bool myPreviewShownFlag = false;
  int myRedraws = 0;
};
