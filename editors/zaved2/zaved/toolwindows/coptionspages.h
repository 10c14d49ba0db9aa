// The "Texture Generation" and "General" pages of the preferences. Each
// control shows one option of the editor library when its page starts and
// writes it at once on every change (there is no OK step); a few changes
// also act on the open map: the terrain renderer's level, the ambient sound
// sources, the renderer's texture quality. The window carries the controls.
#pragma once

#include "kc_string.h"

// A check box tied to a boolean option.
struct COptionsPageCheck
{
  int myId;
  const char* myText;
  const char* myOption;
};

class CTextureGenerationOptionsPage
{
public:
  enum
  {
    DIALOG_ID = 1053,
    IDC_COMPRESS_TO_DDS = 2134,
    IDC_HARDWARE_ACCELERATION = 2135,
    IDC_SHOW_HIRES_TILES = 1817,
    IDC_COMPRESS_UNCOMPRESSED = 2026,
    IDC_LOW_END = 1900,
    IDC_HIGH_END = 1903,
    IDC_SURFACE_THUMBNAIL_CAP = 1676,
    IDC_SURFACE_MASK_CAP = 1686,
    IDC_BROWSER_THUMBNAIL_CAP = 1639,
    IDC_BROWSER_PREVIEW_CAP = 1660,
    NUM_CHECKS = 3,
    NUM_LIMITS = 4,
  };
  // A size-limit edit with its label and option.
  struct Limit
  {
    int myId;
    const char* myLabel;
    const char* myOption;
  };
  static const COptionsPageCheck ourChecks[NUM_CHECKS];
  static const Limit ourLimits[NUM_LIMITS];

  // Reads every option the page shows.
  void OnInitDialog();
  bool IsChecked(int anId) const;
  bool IsHighEnd() const { return myHighEndFlag; }
  const KC_String& GetLimitText(int anId) const;

  // The user's changes; false for a control the page does not have.
  bool OnCheck(int anId, bool aCheckFlag);
  // Either radio button: the level becomes that of "High End".
  void OnLevelChosen(bool aHighEndFlag);
  // The edit's text now; the option takes its leading whole number, 0 when
  // it has none.
  bool OnLimitChanged(int anId, const char* aText);
  // Compresses the tiles not compressed yet; false when that failed.
  bool OnCompressUncompressed();
  // The leading whole number of aText (after blanks, with a sign), else 0.
  static int LeadingNumber(const char* aText);

private:
  bool myChecks[NUM_CHECKS] = {};
  bool myHighEndFlag = false;
  KC_String myLimitTexts[NUM_LIMITS];
};

class CGeneralOptionsPage
{
public:
  enum
  {
    DIALOG_ID = 1020,
    IDC_CONTINUOUS_RENDERING = 2344,
    IDC_CAMERA_FOLLOWS_GROUND = 2343,
    IDC_AMBIENT_SOUNDS = 1371,
    IDC_TEXTURE_QUALITY = 1444,
    NUM_CHECKS = 3,
    NUM_QUALITIES = 3,
  };
  static const COptionsPageCheck ourChecks[NUM_CHECKS];
  // "Low", "Medium", "High": the renderer's qualities 0, 1, 2.
  static const char* const ourQualityTexts[NUM_QUALITIES];

  void OnInitDialog();
  bool IsChecked(int anId) const;
  // The entry of the renderer's quality; -1 without a renderer.
  int GetQualityIndex() const { return myQualityIndex; }

  bool OnCheck(int anId, bool aCheckFlag);
  // An entry chosen: the renderer takes that quality and is set up again;
  // the page then shows the quality the renderer holds.
  bool OnQualityChosen(int anIndex);

private:
  bool myChecks[NUM_CHECKS] = {};
  int myQualityIndex = -1;
};
