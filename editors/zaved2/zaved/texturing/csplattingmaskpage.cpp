/*
 * Edits the mask of the current ground layer: sliders and rule boxes write into the layer's mask
 * members, and a preview is generated again from those members. The members are the source of
 * truth, while the maps of positions, labels, checks and enables are copies for display, refreshed
 * by ShowLayerValues and UpdateEnables. A layer can instead carry an override image, imported from
 * a file or painted by hand. Painting starts in BeginMaskEdit and comes back through OnMaskSaved,
 * and ZavedMaskType decides at both ends whether a layer mask or the terrain cut-out mask is
 * meant.
 */
#include "csplattingmaskpage.h"

#include "cdlgsplattingsettings.h"
#include "commandmanager.h"
#include "cterraingeneratorpage.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedmasktype.h"
#include "zavedmaskmaker.h"
#include "zavedproblemhandler.h"
#include "zavedpropertymapsmaker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace
{
  // GetLabel returns a reference, so an unknown id needs a string that outlives the call.
  const KC_String ourEmpty;
  // The mask painting tool, selected through the command manager.
  const int COMMAND_MASK_EDIT_TOOL = 56;
  // The greatest override mask accepted: the mask maker's own limit.
  const unsigned MAX_MASK_SIDE = 8192;

  // Gives null while no world is open, even if the facade exists, so callers have a single test
  // for "nothing to work on".
  ZavedFacade* locFacade()
  {
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    return f && f->GetOpenWorld() ? f : nullptr;
  }
  KC_String locValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* m = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return m ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  }
  // A layer without an override may have an empty path or the text "<empty>", which OnDeleteImport
  // writes; both mean that the mask comes from the rules.
  bool locHasOverride(VelmType* aLayer)
  {
    const KC_String locPath = locValue(aLayer, "myMaskOverride");
    return !locPath.IsEmpty() && KC_StrCmpNoCase(locPath, "<empty>") != 0;
  }
  const char* locTempDir()
  {
    ZavedConfig* c = ZavedConfig::GetInstance();
    return c ? c->GetTempContentCreationDir() : ".";
  }
  // The shortest text that reads back as the value, in the C locale.
  KC_String locDecimal(double aValue)
  {
    char locText[32];
    // to_chars writes no terminator, which is why one byte of the buffer was held back from it.
    const std::to_chars_result r = std::to_chars(locText, locText + sizeof(locText) - 1, aValue);
    *r.ptr = 0;
    return KC_String(locText);
  }

  SplitRect locSelection()
  {
    // This rectangle of 8 by 8 splits stays in use when no world is open.
    ZavedTileRect locMarked{0, 0, 8, 8};
    if (ZavedFacade* f = locFacade())
      f->GetMarkedTilesRectangle(locMarked);
    return SplitRect{locMarked.left, locMarked.top, locMarked.right, locMarked.bottom};
  }
}

// Each entry holds the slider id, the mask member, the greatest position, whether the member is a
// fraction stored as position / 100, the label id (-1 for none) and the label's suffix. The
// cutoff's maximum of 50 with the fraction flag thus stores at most 0.5, while the slope's 90 is
// stored as it stands.
const std::vector<CSplattingMaskPage::Trackbar> CSplattingMaskPage::TRACKBARS = {
  {1957, "myOpacity", 100, true, -1, ""},
  {1963, "myMaxAltitude", 128, false, 1959, "m"},
  {1971, "myMaxAltitudeSharpness", 100, true, 1386, "%"},
  {1965, "myMinAltitude", 128, false, 1960, "m"},
  {1972, "myMinAltitudeSharpness", 100, true, 1984, "%"},
  {1967, "myMaxSlope", 90, false, 1961, "\u00B0"},
  {1973, "myMaxSlopeSharpness", 100, true, 1986, "%"},
  {1969, "myMinSlope", 90, false, 1962, "\u00B0"},
  {1974, "myMinSlopeSharpness", 100, true, 1988, "%"},
  {1978, "myDirection", 360, false, 1982, "\u00B0"},
  {1979, "myDirectionSharpness", 100, true, 1990, "%"},
  {1981, "myDirectionCutoff", 50, true, -1, ""},
  {1975, "myFractalNoiseRoughness", 100, true, 1993, "%"},
  {1976, "myFractalNoiseCoverage", 100, true, 1996, "%"},
  {1980, "myFractalNoiseContrast", 100, true, 1998, "%"},
};
// Each rule ties a check box to its mask member and to the sliders, labels and buttons that are
// enabled along with it. A new slider that belongs to a rule needs its id here as well as in
// TRACKBARS, or its enable state is not kept.
const std::vector<CSplattingMaskPage::Rule> CSplattingMaskPage::RULES = {
  {1813, "myUseMaxAltitude", {1963, 1971, 1959, 1386}},
  {1823, "myUseMinAltitude", {1965, 1972, 1960, 1984}},
  {1825, "myUseMaxSlope", {1967, 1973, 1961, 1986}},
  {1826, "myUseMinSlope", {1969, 1974, 1962, 1988}},
  {1829, "myUseDirection", {1978, 1979, 1981, 1982, 1990}},
  {1830, "myUseFractalNoise", {1975, 1976, 1980, 1993, 1996, 1998, IDC_RANDOMIZE, IDC_SEED}},
};
const char* const CSplattingMaskPage::CAPTION = "Mask";

CSplattingMaskPage::CSplattingMaskPage(CDlgSplattingSettings* aParentDialog) : CSplattingSettingsPage(aParentDialog)
{
  myShowError = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
  myShowProblems = [] { ZavedShowProblems(1); };
  if (ZavedFacade::HasInstance())
  {
    ZavedFacade::GetInstance()->AddMaskEditSource(this);
    myRegisteredFlag = true;
  }
}

CSplattingMaskPage::~CSplattingMaskPage()
{
  // The facade holds a pointer to this page, so it must be taken back before the page goes. The
  // facade may be gone already, hence the second test.
  if (myRegisteredFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->RemoveMaskEditSource(this);
}

VelmType* CSplattingMaskPage::Layer() const { return myParentDialog->myCurrentLayer; }
VelmType* CSplattingMaskPage::Mask() const { return myParentDialog->myCurrentMask; }

void CSplattingMaskPage::SetMember(VelmType* anOwner, const char* aMember, const char* aValue) const
{
  if (VelmType* m = anOwner ? anOwner->FindMember(aMember) : nullptr)
    m->Assign(aValue);
}

// Without a current layer there is nothing to mark, so the call does nothing.
void CSplattingMaskPage::MarkDirty() const
{
  if (Layer())
    myParentDialog->MarkLayerDirty(-1, true, true);
}

void CSplattingMaskPage::MarkModified() const
{
  if (ZavedFacade* f = locFacade())
    if (GuiDispatcher* d = f->GetDispatcher())
      d->SetModifiedFlag(true);
}

void CSplattingMaskPage::SetPreviewArea(int aWidth, int aHeight)
{
  // At least one pixel each way, so the mask maker isn't asked for an empty image when the area
  // has no size.
  myPreviewWidth = std::max(aWidth, 1);
  myPreviewHeight = std::max(aHeight, 1);
}

void CSplattingMaskPage::InitPage()
{
  for (const Trackbar& t : TRACKBARS)
    myPositions[t.myId] = 0;
  std::error_code locNoFolder;
  // Exports start in the folder of the running program, found through the Linux /proc link. The
  // error_code overload doesn't throw for a link that can't be read; the folder is then empty.
  myExportFolder = std::filesystem::read_symlink("/proc/self/exe", locNoFolder).parent_path().string().c_str();
}

void CSplattingMaskPage::LoadPage()
{
  ShowLayer();
  // Registers here too, which covers a page that was built before there was a facade.
  if (ZavedFacade::HasInstance())
  {
    ZavedFacade::GetInstance()->AddMaskEditSource(this);
    myRegisteredFlag = true;
  }
}

void CSplattingMaskPage::ShowLayer()
{
  ShowLayerValues();
  UpdateEnables();
  UpdateMaskPreview(false);
}

const CSplattingMaskPage::Trackbar* CSplattingMaskPage::FindTrackbar(int anId) const
{
  for (const Trackbar& t : TRACKBARS)
    if (t.myId == anId)
      return &t;
  return nullptr;
}

void CSplattingMaskPage::ShowTrackbar(const Trackbar& t)
{
  VelmType* m = Mask() ? Mask()->FindMember(t.myMember) : nullptr;
  // Fractions are shown truncated toward zero (a stored 0.999 at 99), past
  // the noise of reading the decimal back (0.37 reads as 0.36999997).
  const int locPosition =
    !m ? 0 : t.myScaledFlag ? int(std::floor(double(m->GetValueFloat()) * 100.0 + 1e-4)) : m->GetValueInt();
  // The clamp limits what is shown and leaves the member alone: an altitude of 200 shows as 128
  // and stays 200 until the slider is moved. A missing member shows as 0.
  myPositions[t.myId] = std::clamp(locPosition, 0, t.myMaximum);
  if (t.myLabel >= 0)
  {
    myLabels[t.myLabel] = CTerrainGeneratorPage::FormatInt(myPositions[t.myId]) + t.mySuffix;
  }
}

void CSplattingMaskPage::ShowLayerValues()
{
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  if (!Layer() || !locLayers)
    return;
  // Names are listed last layer first, so an entry is the count minus one minus the layer number:
  // of 3 layers, layer 0 is entry 2. OnLayerSelected turns this round with the same formula.
  myLayerNames.clear();
  for (int i = 0; i < locLayers->GetNumMembers(); ++i)
    myLayerNames.insert(myLayerNames.begin(), locValue(locLayers->GetMember(i), "myName"));
  myLayerEntry = int(myLayerNames.size()) - 1 - myParentDialog->myCurrentLayerNumber;
  myChecks[IDC_PLAY_FIELD] = locValue(Layer(), "myEnabledInPlayAreaFlag") == "TRUE";
  myChecks[IDC_SURROUND] = locValue(Layer(), "myEnabledInSurroundFlag") == "TRUE";
  for (const Rule& r : RULES)
    myChecks[r.myCheck] = locValue(Mask(), r.myMember) == "TRUE";
  for (const Trackbar& t : TRACKBARS)
    ShowTrackbar(t);
  // Parsing and formatting again shows the number that is in effect, whatever text the member
  // holds.
  mySeedText = CTerrainGeneratorPage::FormatInt(CTerrainGeneratorPage::ParseInt(locValue(Mask(), "myFractalNoiseSeed")));
}

void CSplattingMaskPage::UpdateEnables()
{
  // An id that isn't entered below counts as disabled in IsEnabled, so a new control has to be
  // added here or to a rule.
  myEnables.clear();
  const bool locLayer = Layer() != nullptr;
  for (int id : {int(IDC_LAYER), int(IDC_PLAY_FIELD), int(IDC_SURROUND), 1957, int(IDC_IMPORT), int(IDC_EXPORT),
                 int(IDC_PREVIEW)})
    myEnables[id] = locLayer;
  myEnables[IDC_DELETE_IMPORT] = locLayer && locHasOverride(Layer());
  for (const Rule& r : RULES)
  {
    myEnables[r.myCheck] = locLayer;
    const bool locOn = locLayer && locValue(Mask(), r.myMember) == "TRUE";
    for (int id : r.myControls)
      myEnables[id] = locOn;
  }
}

bool CSplattingMaskPage::IsEnabled(int aControlId) const
{
  // Stays enabled without a layer.
  if (aControlId == IDC_EDIT)
    return true;
  auto it = myEnables.find(aControlId);
  return it != myEnables.end() && it->second;
}

int CSplattingMaskPage::GetPosition(int aTrackbarId) const
{
  auto it = myPositions.find(aTrackbarId);
  return it == myPositions.end() ? 0 : it->second;
}

const KC_String& CSplattingMaskPage::GetLabel(int aLabelId) const
{
  auto it = myLabels.find(aLabelId);
  return it == myLabels.end() ? ourEmpty : it->second;
}

bool CSplattingMaskPage::IsChecked(int aCheckId) const
{
  auto it = myChecks.find(aCheckId);
  return it != myChecks.end() && it->second;
}

// Fits the shape of a selection into the preview area by shrinking one side. In an area of 256 by
// 256, a selection of 2 by 4 splits gives 128 by 256 and one of 8 by 2 gives 256 by 64; a square
// one fills the area.
void CSplattingMaskPage::PreviewSize(int aWidth, int aHeight, int anAreaWidth, int anAreaHeight, int& anOutWidth,
                                     int& anOutHeight)
{
  const double w = std::max(aWidth, 1), h = std::max(aHeight, 1);
  if (w < h)
  {
    anOutWidth = int(anAreaWidth / (h / w));
    anOutHeight = anAreaHeight;
  }
  else
  {
    anOutWidth = anAreaWidth;
    anOutHeight = int(anAreaHeight / (w / h));
  }
}

// Builds the preview from the override image or the layer's rules, for the whole map or the marked
// tiles. Returns true when there is an image to show, which may be the "not found" replacement.
bool CSplattingMaskPage::UpdateMaskPreview(bool aWholeMapFlag)
{
  // Dropped first, so that every early return leaves no preview instead of that of an earlier
  // layer.
  myPreview.reset();
  VelmType* locLayer = Layer();
  if (!locLayer)
    return false;
  const KC_String locOverride = locValue(locLayer, "myMaskOverride");
  const bool locOverridden = locHasOverride(locLayer);
  if (locOverridden)
  {
    uint32_t locSize = 0;
    // The file's size is checked before loading, so that a huge override isn't decoded for each
    // slider move.
    if (!KF_File::GetFileInfo(locOverride, nullptr, &locSize))
    {
      KC_String locText;
      locText.Format("Override mask: %s could not be opened", locOverride.GetString());
      ZavedAddWarning(0, 0, 0, 0, locText);
      return false;
    }
    // The limit is in units of 1048576 bytes, so 4 allows 4194304. It stays 0 when no world is
    // open, which refuses any override file that isn't empty; a negative option counts as 0 too.
    // The product is made in 64 bits so that it can't wrap.
    int locLimitMB = 0;
    if (ZavedFacade* f = locFacade())
      f->GetOption("myLayerSurfaceImportedMaskMB", locLimitMB);
    if (uint64_t(locSize) > uint64_t(std::max(locLimitMB, 0)) * 1048576u)
      return false;
  }
  const SplitRect locRect = aWholeMapFlag ? SplitRect{0, 8, 8, 0} : locSelection();
  MaskSize locSize{myPreviewWidth, myPreviewHeight};
  if (!aWholeMapFlag)
    PreviewSize(locRect.right - locRect.left, locRect.top - locRect.bottom, myPreviewWidth, myPreviewHeight,
                locSize.width, locSize.height);
  std::unique_ptr<KC_Image> locMasking;
  if (locOverridden)
  {
    locMasking.reset(KC_Image::Load(locOverride, 8));
    if (!locMasking)
    {
      KC_String locText;
      const KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
      locText.Format("Failed to load override maske image %s, reason: %s", locOverride.GetString(),
                     locFactory ? KC_ImageFactory::GetErrorString(locFactory->GetLastError()) : "");
      ZavedAddError(0, 0, 0, 0, locText);
      ZavedConfig* c = ZavedConfig::GetInstance();
      const KC_String locReplacement = locValue(c ? c->GetZavedPaths() : nullptr, "myImageNotFoundReplacement");
      myPreview.reset(locReplacement.IsEmpty() ? nullptr : KC_Image::Load(locReplacement, 32));
      return myPreview != nullptr;
    }
  }
  ZavedMaskMaker* locMaker = ZavedMaskMaker::GetInstance();
  std::unique_ptr<KC_Image> locImage;
  // The play field comes first: a layer enabled in both areas previews its play field mask. Any
  // value but FALSE counts as enabled, a missing member included.
  if (locMaker && locValue(locLayer, "myEnabledInPlayAreaFlag") != "FALSE")
    locImage.reset(locMaker->GeneratePlayAreaMask(locLayer, locRect, locSize, true, locMasking.get()));
  else if (locMaker && locValue(locLayer, "myEnabledInSurroundFlag") != "FALSE")
    locImage.reset(locMaker->GenerateSurroundMask(locLayer, MaskSize{myPreviewWidth, myPreviewHeight}, true,
                                                  locMasking.get()));
  else
    locImage.reset(ZavedMaskMaker::CreateBlankMask(locSize));
  if (!locImage)
  {
    ZavedAddError(0, 0, 0, 0, "");
    return false;
  }
  myPreview = std::move(locImage);
  return true;
}

void CSplattingMaskPage::OnScroll(int aTrackbarId, int aPosition)
{
  const Trackbar* t = FindTrackbar(aTrackbarId);
  if (t && Mask())
  {
    const int locPosition = std::clamp(aPosition, 0, t->myMaximum);
    if (VelmType* m = Mask()->FindMember(t->myMember))
    {
      // Position 37 of a fraction is stored as "0.37", while a plain slider stores the position
      // itself.
      if (t->myScaledFlag)
        m->Assign(locDecimal(locPosition / 100.0));
      else
        m->SetValueInt(locPosition);
    }
    // Reads the member back, so slider and label show what was really stored, not what was asked
    // for.
    ShowTrackbar(*t);
  }
  UpdateMaskPreview(false);
  MarkDirty();
  MarkModified();
}

void CSplattingMaskPage::OnRuleToggled(int aCheckId, bool aCheckFlag)
{
  for (const Rule& r : RULES)
    if (r.myCheck == aCheckId)
    {
      SetMember(Mask(), r.myMember, aCheckFlag ? "TRUE" : "FALSE");
      myChecks[aCheckId] = aCheckFlag;
      // Updates this rule's controls directly, which spares the full UpdateEnables; the result has
      // to agree with what that would give.
      for (int id : r.myControls)
        myEnables[id] = aCheckFlag && Mask();
      UpdateMaskPreview(false);
      MarkDirty();
      return;
    }
  KC_ASSERT_TEXT(false, "Unknown modifier checkbox clicked");
}

void CSplattingMaskPage::OnPlayFieldToggled(bool aCheckFlag)
{
  myChecks[IDC_PLAY_FIELD] = aCheckFlag;
  SetMember(Layer(), "myEnabledInPlayAreaFlag", aCheckFlag ? "TRUE" : "FALSE");
  // The flag decides which mask is previewed: clearing it on a layer that is also enabled in the
  // surround switches the preview to the surround mask.
  UpdateMaskPreview(false);
}

void CSplattingMaskPage::OnSurroundToggled(bool aCheckFlag)
{
  myChecks[IDC_SURROUND] = aCheckFlag;
  SetMember(Layer(), "myEnabledInSurroundFlag", aCheckFlag ? "TRUE" : "FALSE");
  UpdateMaskPreview(false);
}

void CSplattingMaskPage::OnRandomize()
{
  const KC_String locSeed = CTerrainGeneratorPage::FormatInt(KC_Rand());
  SetMember(Mask(), "myFractalNoiseSeed", locSeed);
  MarkDirty();
  mySeedText = locSeed;
  UpdateMaskPreview(false);
}

void CSplattingMaskPage::OnSeedChanged(const char* aText)
{
  // The text is kept as typed while the member gets the parsed number, so the field isn't
  // rewritten under the user's hands.
  mySeedText = aText ? aText : "";
  SetMember(Mask(), "myFractalNoiseSeed", CTerrainGeneratorPage::FormatInt(CTerrainGeneratorPage::ParseInt(aText)));
  MarkDirty();
  UpdateMaskPreview(false);
}

void CSplattingMaskPage::OnLayerSelected(int anEntry)
{
  if (anEntry < 0 || anEntry >= int(myLayerNames.size()))
    return;
  myParentDialog->myCurrentLayerNumber = int(myLayerNames.size()) - 1 - anEntry;
  myParentDialog->SelectLayer(true);
  ShowLayer();
}

// Layer names become parts of file names, as in "MaskOverride_<name>.tga", so separators, colons,
// control characters and ".." are refused: "a..b" fails, "Rock 2" passes.
bool CSplattingMaskPage::IsValidLayerName(const char* aName)
{
  if (!aName || !*aName || strstr(aName, ".."))
    return false;
  for (const char* c = aName; *c; ++c)
    if (*c == '/' || *c == '\\' || (unsigned char)*c < 0x20 || *c == 0x7F || *c == ':')
      return false;
  return true;
}

bool CSplattingMaskPage::OnLayerRenamed(const char* aName)
{
  if (!Layer())
    return false;
  const char* locReason = nullptr;
  if (!myParentDialog->RenameCurrentLayer(aName, locReason))
  {
    if (locReason)
      myShowError(locReason, "Invalid value");
    return false;
  }
  myParentDialog->SelectLayer(true);
  ShowLayer();
  return true;
}

void CSplattingMaskPage::OnDeleteImport()
{
  // Clears the layer's references and leaves the image files on disk. After that the mask comes
  // from the rules again.
  SetMember(Layer(), "myMaskOverride", "<empty>");
  SetMember(Layer(), "myMaskOverrideOriginal", "<empty>");
  MarkDirty();
  UpdateMaskPreview(false);
  ShowLayerValues();
  UpdateEnables();
}

// Makes an image file the override of a layer: it is loaded, reduced to 8 bits and saved as a copy
// in the temporary content folder, and the layer refers to that copy. Failures are added to the
// problem list and not shown here; OnImport shows them.
bool CSplattingMaskPage::ImportMask(int aLayerNumber, const char* aPath)
{
  const int locCount = CDlgSplattingSettings::GetLayerCount();
  KC_ASSERT(aLayerNumber >= 0 && aLayerNumber < locCount);
  if (aLayerNumber < 0 || aLayerNumber >= locCount)
    return false;
  // Layer() below means the current layer, so the target must be selected first. As a result, an
  // import changes the selection on all pages that follow it.
  myParentDialog->myCurrentLayerNumber = aLayerNumber;
  myParentDialog->SelectLayer(true);
  KC_String locText;
  std::unique_ptr<KC_Image> locImage(aPath ? KC_Image::Load(aPath) : nullptr);
  // Masks come from outside: a broken file, or one no mask can be made of.
  if (!locImage || locImage->GetWidth() == 0 || locImage->GetHeight() == 0 || locImage->GetWidth() > MAX_MASK_SIDE ||
      locImage->GetHeight() > MAX_MASK_SIDE)
  {
    locText.Format("Failed to load mask image: %s", aPath ? aPath : "");
    ZavedAddWarning(0, 0, 0, 0, locText);
    return false;
  }
  SetMember(Layer(), "myMaskOverrideOriginal", aPath);
  MarkDirty();
  const KC_String locName = locValue(Layer(), "myName");
  KC_String locTarget;
  locTarget.Format("%s/MaskOverride_%s.tga", locTempDir(), locName.GetString());
  // The name is checked before anything is written because it is part of the path. The tests run
  // in this order: the image is converted before it is saved, and the folder exists by then.
  if (!IsValidLayerName(locName) || !locImage->ConvertBitDepth(8) || !KF_File::CreateDirectoryForFile(locTarget) ||
      !locImage->Save(locTarget, 8))
  {
    locText.Format("Failed to save overridden mask image: %s", locTarget.GetString());
    ZavedAddWarning(0, 0, 0, 0, locText);
    return false;
  }
  // Set after the copy is on disk, so a failed save doesn't leave the layer pointing at a file
  // that was not written.
  SetMember(Layer(), "myMaskOverride", locTarget);
  UpdateMaskPreview(false);
  ShowLayerValues();
  UpdateEnables();
  return true;
}

void CSplattingMaskPage::OnImport(const char* aPath)
{
  if (!aPath || !*aPath || !Layer())
    return;
  if (ImportMask(myParentDialog->myCurrentLayerNumber, aPath))
    MarkModified();
  else
    myShowProblems();
}

const char* const CSplattingMaskPage::CUTOUT_MASK_NAME = "Terrain cutout mask";
const char* const CSplattingMaskPage::CUTOUT_MASK_FILE = "terrain_alpha_cutout_mask.tga";

// Adds to the list without clearing it. Layers come in number order here, not reversed as in the
// page's own layer list.
void CSplattingMaskPage::GetMaskNames(KC_GrowingArray<KC_String>& anOut)
{
  if (ZavedMaskType::Get() == ZavedMaskType::TERRAIN_CUTOUT)
  {
    anOut.Add(KC_String(CUTOUT_MASK_NAME));
    return;
  }
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  for (int i = 0; locLayers && i < locLayers->GetNumMembers(); ++i)
    anOut.Add(locValue(locLayers->GetMember(i), "myName"));
}

namespace
{
  // Gives null when no world is open or the metadata lacks the member.
  VelmType* locCutoutMember()
  {
    ZavedFacade* f = locFacade();
    VelmType* locMeta = f ? f->GetMetadataVelm() : nullptr;
    return locMeta ? locMeta->FindMember("myTerrainCutoutAlphaMask") : nullptr;
  }
}

void CSplattingMaskPage::BeginCutoutMaskEdit()
{
  VelmType* locMember = locCutoutMember();
  if (!locMember)
  {
    KC_ERROR("The map's metadata has no terrain cut-out mask to edit");
    return;
  }
  KC_String locPath = VelmType::StripQuotes(locMember->GetValue());
  if (locPath.IsEmpty() || KC_StrCmpNoCase(locPath, "<empty>") == 0)
  {
    // None yet: a new mask that cuts nothing away.
    KC_String locTarget;
    locTarget.Format("%s/%s", locTempDir(), CUTOUT_MASK_FILE);
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(8, CUTOUT_MASK_SIDE, CUTOUT_MASK_SIDE));
    if (locImage)
      std::fill_n(locImage->GetData(), locImage->GetDataSize(), static_cast<unsigned char>(0));
    // Assigning the path is the last step of the chain, so the metadata keeps its old value if the
    // folder or file can't be made.
    if (!locImage || !KF_File::CreateDirectoryForFile(locTarget) || !locImage->Save(locTarget) ||
        !locMember->Assign(locTarget))
    {
      KC_ERROR("The terrain cut-out mask %s could not be made for editing", locTarget.GetString());
      return;
    }
    MarkModified();
    locPath = locTarget;
  }
  if (ZavedFacade* f = locFacade())
    f->EditMask(locPath, this, 0, this);
}

void CSplattingMaskPage::OnMaskSaved(const char* aPath)
{
  // The mask type is read when the save arrives, not when the edit began, so it must not change
  // while a mask is being painted.
  if (ZavedMaskType::Get() != ZavedMaskType::TERRAIN_CUTOUT)
  {
    // Uses the number remembered by BeginMaskEdit, since the user may have selected another layer
    // while painting. ImportMask then selects the edited layer again.
    ImportMask(myEditedLayerNumber, aPath);
    return;
  }
  VelmType* locMember = locCutoutMember();
  if (!aPath || !locMember || !locMember->Assign(aPath))
  {
    KC_ERROR("The edited terrain cut-out mask %s could not be kept in the map's metadata", aPath ? aPath : "");
    return;
  }
  MarkModified();
}

void CSplattingMaskPage::BeginMaskEdit(int aLayerNumber)
{
  if (ZavedMaskType::Get() == ZavedMaskType::TERRAIN_CUTOUT)
  {
    BeginCutoutMaskEdit();
    return;
  }
  myEditedLayerNumber = aLayerNumber;
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  if (!locLayers || aLayerNumber < 0 || aLayerNumber >= locLayers->GetNumMembers())
    return;
  VelmType* locLayer = locLayers->GetMember(aLayerNumber);
  // A layer without an override gets one first, made from its rules over the whole map. At detail
  // 3, with 512 pixels a split, the 8 by 8 splits give 4096 pixels a side, within the 8192 that
  // ImportMask accepts when the painted mask comes back.
  if (!locHasOverride(locLayer))
  {
    ZavedWaitCursor locCursor("Generating bitmap from procedural mask");
    ZavedMaskMaker* locMaker = ZavedMaskMaker::GetInstance();
    std::unique_ptr<KC_Image> locImage(
      locMaker ? locMaker->GeneratePlayAreaMask(locLayer, SplitRect{0, 8, 8, 0}, 3, true, nullptr) : nullptr);
    const KC_String locName = locValue(locLayer, "myName");
    KC_String locTarget;
    locTarget.Format("%s/%s_editedmask.tga", locTempDir(), locName.GetString());
    if (!locImage || !IsValidLayerName(locName) || !KF_File::CreateDirectoryForFile(locTarget) ||
        !locImage->Save(locTarget))
    {
      KC_ERROR("The procedural mask of layer %d could not be made for editing", aLayerNumber);
      return;
    }
    SetMember(locLayer, "myMaskOverride", locTarget);
  }
  VelmType* locMask = locLayer->FindMember("myMask");
  // The rules and opacity are reset after the bitmap has been generated; done earlier, the bitmap
  // would lose what they describe. From here the painted image alone shapes the mask. A layer that
  // already had an override is reset in the same way.
  for (const Rule& r : RULES)
    SetMember(locMask, r.myMember, "FALSE");
  if (VelmType* m = locMask ? locMask->FindMember("myOpacity") : nullptr)
    m->Assign("1");
  ShowLayer();
  if (ZavedFacade* f = locFacade())
    f->EditMask(locValue(locLayer, "myMaskOverride"), this, aLayerNumber, this);
}

void CSplattingMaskPage::OnEdit()
{
  // "Edit" paints the layer masks.
  ZavedMaskType::Set(ZavedMaskType::SPLATTING);
  BeginMaskEdit(myParentDialog->myCurrentLayerNumber);
  if (ZavedFacade* f = locFacade())
    if (CommandManager* c = f->GetCommandManager())
      c->ExecuteCommand(COMMAND_MASK_EDIT_TOOL);
}

const char* const CSplattingMaskPage::EXPORT_FILTER = "TGA Files (*.tga)|*.tga||";

bool CSplattingMaskPage::OnExport(const char* aPath)
{
  VelmType* locLayer = Layer();
  if (!locLayer || !aPath || !*aPath)
    return false;
  const SplitRect locRect = locSelection();
  std::unique_ptr<KC_Image> locMasking;
  if (locHasOverride(locLayer))
  {
    locMasking.reset(KC_Image::Load(locValue(locLayer, "myMaskOverride"), 8));
    // A failed load is reported and the export goes on without the override, so the file then
    // holds the mask made from the rules.
    if (!locMasking)
      myShowError("Failed to load override mask", "Error");
  }
  ZavedFacade* f = locFacade();
  GroundTextureGenerationTool* t = f ? f->GetGroundTextureGenerationTool() : nullptr;
  // Without an open world or a tool the lowest quality, 0, is used. The range 0 to 4 fits the
  // surround mask; the play field's is cut to 3 below.
  const int locQuality = std::clamp(t ? t->GetOperations().myTextureQuality : 0, 0, 4);
  ZavedMaskMaker* locMaker = ZavedMaskMaker::GetInstance();
  std::unique_ptr<KC_Image> locImage;
  // The play field's masks go up to detail 3 (512 pixels a split).
  if (locMaker && locValue(locLayer, "myEnabledInPlayAreaFlag") != "FALSE")
    locImage.reset(locMaker->GeneratePlayAreaMask(locLayer, locRect, std::min(locQuality, 3), true, locMasking.get()));
  else if (locMaker)
    locImage.reset(locMaker->GenerateSurroundMask(locLayer, locQuality, true, locMasking.get()));
  if (!locImage)
  {
    myShowError("Failed to generate mask", "Error");
    return false;
  }
  if (!locImage->Save(aPath, 8))
  {
    myShowError("Failed to save mask", "Error");
    return false;
  }
  MarkModified();
  const std::string locPath(aPath);
  // Accepts both kinds of separator: "/tmp/a.tga" leaves "/tmp" as the next export's folder, and a
  // bare "a.tga" leaves ".".
  const size_t locSlash = locPath.find_last_of("/\\");
  myExportFolder = locSlash == std::string::npos ? KC_String(".") : KC_String(locPath.substr(0, locSlash).c_str());
  return true;
}
