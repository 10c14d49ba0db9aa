// What the ground texture generation stages share: reading the ground layers
// and the map's records (flags are the texts "TRUE"/"FALSE", empty files
// "<empty>"), the paths of the files it writes, its problem codes, and the
// integer blend of one layer over a band of image rows.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "zavedpropertymapsmaker.h"

class KC_Image;
class KT_Supervisor;
class VelmType;

namespace GroundTextureLayers
{
  enum
  {
    NO_SIDE_SPLATTING = -999,
    OP_SPLATTING = 45,
    OP_MASKS = 46,
    OP_SHADER_SETUP = 47,
    OP_BLENDING = 48,
    OP_SHADING = 49,
    OP_COLOR_MAP = 50,
    OP_PROPERTY_MAPS = 51,
    OP_SHADOW_MAP = 52,
    OP_TILES = 53,
    OP_COMPRESS = 60,
    REASON_EARLIER = 1,
    REASON_OUT_OF_MEMORY = 2,
    REASON_OPEN_FILE = 41,
    REASON_LOAD_IMAGE = 84,
    REASON_SAVE_IMAGE = 85,
    REASON_SHOW_IMAGE = 87,
    REASON_PLAY_MASK = 88,
    REASON_SURROUND_MASK = 89,
    REASON_SHADER_SETUP = 90,
    REASON_BLEND = 91,
    REASON_SHADE = 92,
    SOLUTION_EARLIER = 10,
    SOLUTION_CHECK_DISK = 4,
    SOLUTION_FREE_RAM = 2,
    SOLUTION_DETAILS = 15,
    SOLUTION_FILE_EXISTS = 5,
  };

  // The map's records of the open world; null without one.
  VelmType* Metadata();
  VelmType* MapData();
  VelmType* Layers();
  // The temporary content folder ("." without a configuration).
  KC_String TempFolder();
  KC_String TempPath(const char* aName);

  const char* Text(VelmType* aRecord, const char* aMember);
  // Member path "a.b.c" below aRecord; null when any part is missing.
  VelmType* Find(VelmType* aRecord, const char* aPath);
  int Int(VelmType* aRecord, const char* aPath, int aDefault = 0);
  float Float(VelmType* aRecord, const char* aPath, float aDefault = 0.0f);
  bool IsTrue(VelmType* aRecord, const char* aMember);
  bool IsSet(VelmType* aRecord, const char* aMember);
  // False (logged) when the member is missing or refuses the value.
  bool Set(VelmType* aRecord, const char* aMember, const char* aValue);

  // A layer taking part in a blend of the area.
  bool TakesPart(VelmType* aLayer, bool aPlayAreaFlag);
  // Layers with a dirty mask (kind 1) or a usable texture (kind 2) among the
  // layers enabled for a requested area.
  int CountLayers(bool aPlayAreaFlag, bool aSurroundFlag, int aKind);
  int GetSideSplattingDir(int aLayerIndex);
  // Per channel tint + trunc(brightness * 255), clamped to -255..255.
  void GetColorOffset(VelmType* aLayer, int anOffset[3]);

  void AddError(int anOperation, int aReason, int aSolution, const char* aText);
  void AddSubMessage(int anOperation, int aReason, int aSolution, const char* aText);
  void AddWarning(int anOperation, int aReason, int aSolution, const char* aText);
  // Seconds of a steady clock, for the timing lines of the log.
  double Seconds();
  // Logs the text as an error and records it with the codes; false.
  bool Fail(int anOperation, int aReason, int aSolution, const char* aText);
}

// One layer's work in a play-area blend: every blend pixel (X, Y) reads the
// mask bilinearly (clamped) at (myMaskX + X * myMaskStepX, myMaskY + Y *
// myMaskStepY) and the texture at (myTexX + X * myTexStepX, myTexY + Y *
// myTexStepY), bilinearly wrapping when tiled, else pixel (X, Y).
struct GroundBlendLayer
{
  const KC_Image* myMask;
  const KC_Image* myTexture;
  bool myTiledFlag;
  int myOffset[3];
  float myMaskX, myMaskY, myMaskStepX, myMaskStepY;
  float myTexX, myTexY, myTexStepX, myTexStepY;
};

namespace GroundBlend
{
  // Front-to-back: c += w * t * k / 65025, then k = (255 - w) * k / 255, for
  // rows aFirstRow .. anEndRow - 1 of the 24-bit image and its 8-bit coverage.
  void BlendRows(const GroundBlendLayer& aLayer, KC_Image& anImage, KC_Image& aCoverage, int aFirstRow,
                 int anEndRow);
  // The same over the whole image in bands of 32 rows on the supervisor's
  // workers (on this thread without one); returns after the last band.
  void BlendOnJobs(const GroundBlendLayer& aLayer, KC_Image& anImage, KC_Image& aCoverage,
                   KT_Supervisor* aSupervisor);
  // The bilinear 8-bit value at a mask position, clamped at the edges.
  int SampleMask(const KC_Image& aMask, float anX, float aY);
}

// What the generation asks of the mask maker: a layer's play-area mask (the
// whole map at detail level 3) or surround mask, and the road mask; each a
// new 8-bit image or null (logged).
namespace GroundTextureMasks
{
  KC_Image* PlayAreaMask(VelmType* aLayer, const KC_Image* anOverride);
  KC_Image* SurroundMask(VelmType* aLayer, int aDetailLevel, const KC_Image* anOverride);
  KC_Image* RoadMask(int aDetailLevel);
  // Brings the mask maker's play-area and surround info maps up to date.
  void UpdateInfoMaps();
}

// A source texture read by rectangles: the size from the file's header, the
// pixels of a part on request.
namespace GroundTextureSource
{
  // False (no message) when the file is missing or its header unreadable.
  bool GetSize(const char* aPath, int& aWidth, int& aHeight);
  KC_Image* LoadRect(const char* aPath, int anX, int aY, int aWidth, int aHeight);
}
