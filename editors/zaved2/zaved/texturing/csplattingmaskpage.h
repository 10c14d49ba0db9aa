// The texture generator's "Mask" page: where the current ground layer is
// applied (its altitude, slope, direction and fractal noise rules, each with
// a sharpness, and its opacity), an imported override mask, a preview of the
// resulting mask, and the hand-off to the mask painting tool, which asks
// this page for the masks it may edit and gives the edited image back.
#pragma once

#include "csplattingsettingspage.h"
#include "kc_string.h"
#include "maskedittool.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class KC_Image;
class VelmType;

class CSplattingMaskPage : public CSplattingSettingsPage, public MaskEditSource, public MaskEditCallback
{
public:
  static constexpr int DIALOG_ID = 1055;
  enum
  {
    IDC_LAYER = 1535,
    IDC_PREVIEW = 1379,
    IDC_IMPORT = 1953,
    IDC_EXPORT = 1951,
    IDC_DELETE_IMPORT = 1954,
    IDC_EDIT = 1955,
    IDC_PLAY_FIELD = 1381,
    IDC_SURROUND = 1382,
    IDC_SEED = 1648,
    IDC_RANDOMIZE = 1380,
  };
  // One trackbar: its member of the layer's mask, range, whether it stores
  // position / 100, its value label (-1: none) and what follows the
  // position there ("m", "%" or the degree sign).
  struct Trackbar
  {
    int myId;
    const char* myMember;
    int myMaximum;
    bool myScaledFlag;
    int myLabel;
    const char* mySuffix;
  };
  // One rule: its "use" check box and member, and the controls it enables.
  struct Rule
  {
    int myCheck;
    const char* myMember;
    std::vector<int> myControls;
  };
  static const std::vector<Trackbar> TRACKBARS;
  static const std::vector<Rule> RULES;
  static const char* const CAPTION;

  explicit CSplattingMaskPage(CDlgSplattingSettings* aParentDialog);
  ~CSplattingMaskPage() override;

  void InitPage() override;
  void LoadPage() override;
  void ShowLayer() override;

  void ShowLayerValues();
  void UpdateEnables();
  bool UpdateMaskPreview(bool aWholeMapFlag);
  bool ImportMask(int aLayerNumber, const char* aPath);

  void OnScroll(int aTrackbarId, int aPosition);
  void OnRuleToggled(int aCheckId, bool aCheckFlag);
  void OnPlayFieldToggled(bool aCheckFlag);
  void OnSurroundToggled(bool aCheckFlag);
  void OnRandomize();
  void OnSeedChanged(const char* aText);
  void OnLayerSelected(int anEntry);
  // False (the name kept, with a box) for a name no file may carry.
  bool OnLayerRenamed(const char* aName);
  void OnDeleteImport();
  void OnEdit();
  // The texture browser's answer: empty when cancelled.
  void OnImport(const char* aPath);
  // "Export": the current layer's mask (play field, else surround) for the
  // facade's split selection at its texture quality, masked by the
  // override, saved to aPath (the save box's answer; empty: cancelled).
  // False, with the box, when there is no mask or it cannot be saved.
  bool OnExport(const char* aPath);
  static const char* const EXPORT_FILTER;
  const KC_String& GetExportFolder() const { return myExportFolder; }

  // MaskEditSource and MaskEditCallback
  void GetMaskNames(KC_GrowingArray<KC_String>& anOut) override;
  void EditMask(int anIndex) override { BeginMaskEdit(anIndex); }
  // The layer masks: the edited image becomes the layer's override; the
  // terrain cut-out mask: the map's metadata names the edited image.
  void OnMaskSaved(const char* aPath) override;
  void OnMaskNotSaved() override {}
  // By the mask type: the layer's mask (its procedural mask made into an
  // image first when it has no override), or the terrain cut-out mask
  // (made all 0, CUTOUT_MASK_SIDE square, in the content-creation folder
  // when the map has none yet).
  void BeginMaskEdit(int aLayerNumber);
  static const char* const CUTOUT_MASK_NAME;
  static const char* const CUTOUT_MASK_FILE;
  static constexpr unsigned CUTOUT_MASK_SIDE = 4096;

  // The preview's size for a rectangle of aWidth x aHeight splits in an
  // area of anAreaWidth x anAreaHeight pixels, its aspect kept.
  static void PreviewSize(int aWidth, int aHeight, int anAreaWidth, int anAreaHeight, int& anOutWidth,
                          int& anOutHeight);
  // A name that may become part of a file name: not empty, no separators,
  // no "..", no control characters.
  static bool IsValidLayerName(const char* aName);

  int GetPosition(int aTrackbarId) const;
  const KC_String& GetLabel(int aLabelId) const;
  bool IsChecked(int aCheckId) const;
  bool IsEnabled(int aControlId) const;
  const std::vector<KC_String>& GetLayerNames() const { return myLayerNames; }
  int GetLayerEntry() const { return myLayerEntry; }
  const KC_String& GetSeedText() const { return mySeedText; }
  const KC_Image* GetPreview() const { return myPreview.get(); }
  void SetPreviewArea(int aWidth, int aHeight);

  // The message box (text, caption) and the problems' box; replaceable for tests.
  std::function<void(const char*, const char*)> myShowError;
  std::function<void()> myShowProblems;

private:
  VelmType* Layer() const;
  VelmType* Mask() const;
  void SetMember(VelmType* anOwner, const char* aMember, const char* aValue) const;
  void MarkDirty() const;
  void MarkModified() const;
  void ShowTrackbar(const Trackbar& aTrackbar);
  void BeginCutoutMaskEdit();
  const Trackbar* FindTrackbar(int anId) const;

  std::map<int, int> myPositions;
  std::map<int, KC_String> myLabels;
  std::map<int, bool> myChecks;
  std::map<int, bool> myEnables;
  std::vector<KC_String> myLayerNames;
  int myLayerEntry = -1;
  KC_String mySeedText;
  std::unique_ptr<KC_Image> myPreview;
  int myPreviewWidth = 256;
  int myPreviewHeight = 256;
  int myEditedLayerNumber = -1;
  bool myRegisteredFlag = false;
  // Where the export's save box starts: the program's folder at first,
  // then the folder of the last export.
  KC_String myExportFolder;
};
