/*
 * Shows the surface settings of the texture generator's current layer and writes the user's
 * changes straight back to that layer's VelmType members. Loading runs ShowLayer, which fills the
 * choice lists, copies the members into maps of texts, positions, checks and enables keyed by
 * control id, and builds the preview images. The handlers go the other way: they return early
 * while myUpdatingFlag is set or no surface exists, assign the member, adjust the maps and
 * previews, then mark the map modified. Two tables, FEATURES and PAIRS, tie control ids to member
 * names, so one loop serves several controls. The surface belongs to the parent dialog and is
 * looked up again on use, never stored here.
 */
#include "csplattingsurfacepage.h"

#include "cdlgdetailtextureoverride.h"
#include "cdlgsplattingsettings.h"
#include "cdlgvalueselector.h"
#include "cterraingeneratorpage.h"
#include "guidispatcher.h"
#include "kc_bag.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_thumbnailcache.h"
#include "zavedconfig.h"
#include "zavedproblemhandler.h"
#include "kf_file.h"
#include "kc_stringutils.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedfacade.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
  // GetText returns a reference, so its fallback for an unknown control needs an object that
  // outlives the call.
  const KC_String ourEmpty;
  // The feature boxes and the flag each writes.
  const std::pair<int, const char*> FEATURES[] = {
    {CSplattingSurfacePage::IDC_USE_TEXTURE, "myUseTextureFlag"},
    {CSplattingSurfacePage::IDC_USE_NORMAL_MAP, "myUseNormalMapFlag"},
    {CSplattingSurfacePage::IDC_USE_SPECULARITY, "myUseSpecularityFlag"},
    {CSplattingSurfacePage::IDC_USE_MATERIAL, "myUseMaterialFlag"},
    {CSplattingSurfacePage::IDC_USE_DETAIL, "myUseDetailTextureFlag"},
    {CSplattingSurfacePage::IDC_USE_AUTOPROPS, "myUseAutopropFlag"},
    {CSplattingSurfacePage::IDC_USE_KOR_GRASS, "myUseKorGrassFlag"},
  };

  // Returns the member's value without its quotes. A null owner and a missing member both give an
  // empty string, so callers test for empty rather than for existence.
  KC_String locValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* m = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return m ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  }
  // Narrowing to float first gives the shortest text that reads back as the same float: a double
  // just beside 0.1 becomes "0.1", not a long tail of digits. Unlike printf, to_chars ignores the
  // locale, so the decimal mark stays a point.
  KC_String locDecimal(double aValue)
  {
    char locText[32];
    // to_chars writes no terminator. One byte of the buffer is held back so that the zero below
    // always has room.
    const std::to_chars_result r = std::to_chars(locText, locText + sizeof(locText) - 1, float(aValue));
    *r.ptr = 0;
    return KC_String(locText);
  }
  // Keeps what follows the last slash or backslash: "a/b\c.dds" gives "c.dds". A path without
  // separators comes back whole, and one that ends in a separator gives an empty string.
  KC_String locFilePart(const KC_String& aPath)
  {
    const char* p = aPath.GetString();
    for (const char* c = p; *c; ++c)
      if (*c == '/' || *c == '\\')
        p = c + 1;
    return KC_String(p);
  }
}

// The last number of an entry is its myGroup, an index into locGroups in UpdateEnabledControls: 0
// texture, 1 detail, 2 specularity, 3 autoprops. A new group needs a new element there too. The
// two floats are the range that typed values are clamped to and that the slider spans.
const std::vector<CSplattingSurfacePage::Pair> CSplattingSurfacePage::PAIRS = {
  {1657, 1989, "myTextureIntensity", 0.0f, 1.0f, 0},
  {1656, 1387, "myBrightnessModifier", -1.0f, 1.0f, 0},
  {2341, 1389, "myDetailTextureIntensity", 0.0f, 1.0f, 1},
  {1744, 2005, "mySpecularity", 0.0f, 1.0f, 2},
  {1745, 2007, "myAutopropIntensity", 0.0f, 1.0f, 3},
};
const char* const CSplattingSurfacePage::CAPTION = "Surface";

CSplattingSurfacePage::CSplattingSurfacePage(CDlgSplattingSettings* aParentDialog)
  : CSplattingSettingsPage(aParentDialog)
{
  // The box sits behind a function object, so it can be swapped without touching OnLayerRenamed,
  // which calls it.
  myShowError = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

// May be null, so the code that uses the result checks it first.
VelmType* CSplattingSurfacePage::Surface() const { return myParentDialog->myCurrentSurface; }

// Anything but the exact text FALSE counts as set, an empty value included. A missing member or
// surface counts as not set.
bool CSplattingSurfacePage::Flag(const char* aMember) const
{
  VelmType* m = Surface() ? Surface()->FindMember(aMember) : nullptr;
  return m && strcmp(VelmType::StripQuotes(m->GetValue()), "FALSE") != 0;
}

// Does nothing when the surface or the member is missing, and writes a null value as an empty
// string. It does not mark the map modified; the handlers do that themselves.
void CSplattingSurfacePage::SetMember(const char* aMember, const char* aValue) const
{
  if (VelmType* m = Surface() ? Surface()->FindMember(aMember) : nullptr)
    m->Assign(aValue ? aValue : "");
}

// Silently does nothing when there is no facade or it has no dispatcher.
void CSplattingSurfacePage::MarkModified() const
{
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->SetModifiedFlag(true);
}

int CSplattingSurfacePage::SliderPosition(const Pair& aPair, float aValue)
{
  // The value's place in its range, from 0 to 1. For brightness, which runs from -1 to 1, a value
  // of 0.5 gives 1.5 / 2 = 0.75, so the slider stands at three quarters of SLIDER_STEPS.
  const double locFraction = (double(aValue) - aPair.myMinimum) / (double(aPair.myMaximum) - aPair.myMinimum);
  // The clamp matters for stored values outside the range: these pin the slider to an end while
  // the text still shows the real value.
  return std::clamp(int(std::lround(locFraction * SLIDER_STEPS)), 0, SLIDER_STEPS);
}

void CSplattingSurfacePage::InitPage()
{
  myTint.Setup("myTextureColorTint", -1, false, "Choose Color");
}

void CSplattingSurfacePage::LoadPage()
{
  // While this is set the change handlers return at once, so filling the controls cannot write
  // values back into the layer or mark the map modified.
  myUpdatingFlag = true;
  ShowLayer();
  myUpdatingFlag = false;
}

void CSplattingSurfacePage::FillAutoProps()
{
  // The list is reset before anything can fail, so without a map, a set name or a file the user
  // still gets "None" and no names from an earlier map.
  myAutoPropNames.assign(1, KC_String("None"));
  ZavedFacade* f = ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOpenWorld() ? ZavedFacade::GetInstance()
                                                                                          : nullptr;
  VelmType* locData = f ? f->GetMapData() : nullptr;
  const KC_String locSet = locValue(locData, "myAutoPropSetName"), locFile = locValue(locData, "myAutoPropFile");
  if (locSet.IsEmpty() || locFile.IsEmpty() || locSet == "<empty>" || locFile == "<empty>")
    return;
  // The set is looked up by name inside the file, and the names offered are the myName values of
  // its types, in file order.
  const KC_Bag locTypes = KC_Bag::Load(locFile).GetMember(locSet, 2).GetMember("myAutoPropTypes", 2);
  for (int i = 0; i < locTypes.GetNumMembers(); ++i)
    myAutoPropNames.push_back(locTypes.GetMember(i).GetMember("myName", 2).GetValue(2));
}

void CSplattingSurfacePage::FillKorGrass()
{
  // Starts again from "None" for the same reason as the autoprop list, but the file name comes
  // from the map's metadata, not from the map data.
  myKorGrassNames.assign(1, KC_String("None"));
  ZavedFacade* f = ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOpenWorld() ? ZavedFacade::GetInstance()
                                                                                          : nullptr;
  const KC_String locFile = locValue(f ? f->GetMetadataVelm() : nullptr, "myKorGrassFile");
  if (locFile.IsEmpty() || locFile == "<empty>")
    return;
  // The compiled form beside the source.
  const KC_String locCompiled = KF_File::RemoveExtension(locFile) + ".zek";
  // The source path is used just to build this name: "grass.txt" is read as "grass.zek". Types
  // that are not yet in the compiled file therefore do not show up in the list.
  const KC_Bag locTypes = KC_Bag::Load(locCompiled).GetMember("myGrassData", 2).GetMember("myTypes", 2);
  for (int i = 0; i < locTypes.GetNumMembers(); ++i)
    myKorGrassNames.push_back(locTypes.GetMember(i).GetMember("myTypeName", 2).GetValue(2));
}

void CSplattingSurfacePage::ShowLayer()
{
  // With no current layer the page keeps what it showed before; nothing is cleared.
  if (myParentDialog->myCurrentLayerNumber < 0)
    return;
  FillAutoProps();
  FillKorGrass();
  UpdateControls();
  UpdateEnabledControls();
  UpdatePreviews(true, true);
}

void CSplattingSurfacePage::ShowPair(const Pair& aPair)
{
  VelmType* m = Surface() ? Surface()->FindMember(aPair.myMember) : nullptr;
  // A missing member is shown as the minimum of its range, which for brightness is -1, not 0.
  const float locValue = m ? m->GetValueFloat() : aPair.myMinimum;
  myTexts[aPair.myEdit] = locDecimal(locValue);
  myPositions[aPair.mySlider] = SliderPosition(aPair, locValue);
}

void CSplattingSurfacePage::UpdateControls()
{
  VelmType* s = Surface();
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  if (!s || !locLayers)
  {
    // Without a surface the previews go, but the texts, checks and positions keep their last
    // contents.
    ClearPreviews(true, true);
    return;
  }
  if (s->FindMember("myTextureColorTint"))
    myTint.UpdateFromData(s, false, nullptr);
  myLayerNames.clear();
  // Inserting at the front reverses the order, so the last layer of the map heads the list.
  for (int i = 0; i < locLayers->GetNumMembers(); ++i)
    myLayerNames.insert(myLayerNames.begin(), locValue(locLayers->GetMember(i), "myName"));
  // Converts a layer number to its place in the reversed list. With four layers, layer 0 is entry
  // 3 and layer 3 is entry 0. OnLayerSelected does the inverse with the same sum, so the two must
  // change together.
  myLayerEntry = int(myLayerNames.size()) - myParentDialog->myCurrentLayerNumber - 1;
  myTexts[IDC_MATERIAL] = locValue(s, "myMaterialID");
  // An unset name is stored as "<empty>" and shown as "None". OnAutoPropSelected and
  // OnKorGrassSelected translate back.
  myTexts[IDC_AUTOPROPS] = locValue(s, "myAutopropName") == "<empty>" ? KC_String("None") : locValue(s, "myAutopropName");
  myTexts[IDC_KOR_GRASS] = locValue(s, "myKorGrassType") == "<empty>" ? KC_String("None") : locValue(s, "myKorGrassType");
  for (const auto& [locId, locMember] : FEATURES)
    myChecks[locId] = Flag(locMember);
  const KC_String locNormal = locValue(s, "myNormalMap");
  myTexts[IDC_NORMAL_MAP] = locNormal == "<empty>" ? KC_String() : locNormal;
  // Side projection tiles the texture: the tile flag is forced on meanwhile.
  const bool locSide = locValue(s, "myDontUseSideSplattingFlag") == "FALSE";
  myChecks[IDC_SIDE_PROJECTION] = locSide;
  myPositions[IDC_SIDE_DIR] = std::clamp(CTerrainGeneratorPage::ParseInt(locValue(s, "mySideSplattingDir")), 0, 360);
  myTexts[IDC_SIDE_DIR_TEXT] = CTerrainGeneratorPage::FormatInt(myPositions[IDC_SIDE_DIR]) + "\u00B0";
  if (locSide)
    SetMember("myTileTextureFlag", "TRUE");
  myChecks[IDC_TILE] = locSide || Flag("myTileTextureFlag");
  myTexts[IDC_SCALE_X] = locValue(s, "myTextureXScaleFactor");
  myTexts[IDC_SCALE_Y] = locValue(s, "myTextureYScaleFactor");
  for (const Pair& p : PAIRS)
    ShowPair(p);

  myDetailEntries.clear();
  // Stays -1, no selection, when the stored index names a texture that is skipped below or lies
  // past the end of the list.
  myDetailEntry = -1;
  const int locDetail = CTerrainGeneratorPage::ParseInt(locValue(s, "myDetailTextureID"));
  VelmType* locMeta = ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOpenWorld()
                        ? ZavedFacade::GetInstance()->GetMetadataVelm()
                        : nullptr;
  VelmType* locTextures = locMeta ? locMeta->FindMember("myBaseDetailTextures") : nullptr;
  for (int i = 0; locTextures && i < locTextures->GetNumMembers(); ++i)
  {
    // Unnamed textures are left out, so an entry's place can differ from its texture index, and
    // the index is kept beside the name. If texture 1 of 0 to 2 is unnamed, the entries hold
    // indices 0, 2 and -1, and a stored ID of 2 selects entry 1.
    const KC_String locPart = locFilePart(locValue(locTextures->GetMember(i), "myImageFile"));
    if (locPart.IsEmpty() || KC_StrCmpNoCase(locPart, "<empty>") == 0)
      continue;
    if (i == locDetail)
      myDetailEntry = int(myDetailEntries.size());
    myDetailEntries.push_back({locPart, i});
  }
  // Taken before the push below, the size is exactly the place that "<BLANK>" is about to get.
  if (locDetail == -1)
    myDetailEntry = int(myDetailEntries.size());
  myDetailEntries.push_back({"<BLANK>", -1});
  // The stored low and high flags count just for indices below 5, "<BLANK>" (-1) included. From 5
  // on the boxes show fixed values, low off and high on, and UpdateEnabledControls greys them out.
  myChecks[IDC_DETAIL_LOW] = locDetail < 5 && Flag("myDetailTextureEnabledInLowendFlag");
  myChecks[IDC_DETAIL_HIGH] = locDetail < 5 ? Flag("myDetailTextureEnabledInHighendFlag") : true;
}

void CSplattingSurfacePage::UpdateEnabledControls()
{
  // The map is rebuilt from nothing, and IsEnabled reports a missing id as disabled. A control not
  // listed below is therefore disabled, and without a surface all of them are.
  myEnables.clear();
  if (!Surface())
    return;
  const bool locTexture = Flag("myUseTextureFlag");
  const bool locSide = Flag("myDontUseSideSplattingFlag") == false;
  for (int id : {int(IDC_TINT), int(IDC_SCALE_X), int(IDC_SCALE_Y), int(IDC_TILE), int(IDC_SIDE_PROJECTION)})
    myEnables[id] = locTexture;
  myEnables[IDC_SIDE_DIR] = myEnables[IDC_SIDE_DIR_TEXT] = locTexture && locSide;
  // Must come after the loop that enables the tile box with the texture. Side projection forces
  // tiling on, so the user may not untick it meanwhile.
  if (locTexture && locSide)
    myEnables[IDC_TILE] = false;
  myEnables[IDC_NORMAL_MAP] = myEnables[IDC_NORMAL_MAP_BROWSE] = Flag("myUseNormalMapFlag");
  const bool locDetail = Flag("myUseDetailTextureFlag");
  myEnables[IDC_DETAIL] = myEnables[IDC_DETAIL_SETTINGS] = locDetail;
  const bool locLowHigh = locDetail && CTerrainGeneratorPage::ParseInt(locValue(Surface(), "myDetailTextureID")) < 5;
  myEnables[IDC_DETAIL_LOW] = myEnables[IDC_DETAIL_HIGH] = locLowHigh;
  myEnables[IDC_MATERIAL] = Flag("myUseMaterialFlag");
  myEnables[IDC_AUTOPROPS] = Flag("myUseAutopropFlag");
  myEnables[IDC_KOR_GRASS] = Flag("myUseKorGrassFlag");
  // The order must match the myGroup numbers in PAIRS, which index this array.
  const bool locGroups[4] = {locTexture, locDetail, Flag("myUseSpecularityFlag"), Flag("myUseAutopropFlag")};
  for (const Pair& p : PAIRS)
    myEnables[p.myEdit] = myEnables[p.mySlider] = locGroups[p.myGroup];
  // The feature boxes stay enabled whatever their state, or a feature once turned off could not be
  // turned on again.
  for (const auto& f : FEATURES)
    myEnables[f.first] = true;
}

bool CSplattingSurfacePage::IsChecked(int aCheckId) const
{
  // Uses find rather than the index operator, which would insert an entry and is not allowed in a
  // const method.
  auto it = myChecks.find(aCheckId);
  return it != myChecks.end() && it->second;
}

bool CSplattingSurfacePage::IsEnabled(int aControlId) const
{
  auto it = myEnables.find(aControlId);
  return it != myEnables.end() && it->second;
}

const KC_String& CSplattingSurfacePage::GetText(int aControlId) const
{
  auto it = myTexts.find(aControlId);
  return it == myTexts.end() ? ourEmpty : it->second;
}

int CSplattingSurfacePage::GetPosition(int aSliderId) const
{
  auto it = myPositions.find(aSliderId);
  return it == myPositions.end() ? 0 : it->second;
}

void CSplattingSurfacePage::OnLayerSelected(int anEntry)
{
  if (anEntry < 0 || anEntry >= int(myLayerNames.size()))
    return;
  // The inverse of the reversal in UpdateControls: of four entries, entry 3 is layer 0. The number
  // must be set before SelectLayer and ShowLayer, which work on the dialog's current layer.
  myParentDialog->myCurrentLayerNumber = int(myLayerNames.size()) - anEntry - 1;
  myParentDialog->SelectLayer(true);
  ShowLayer();
}

bool CSplattingSurfacePage::OnLayerRenamed(const char* aName)
{
  if (myUpdatingFlag || myParentDialog->myCurrentLayerNumber < 0)
    return false;
  const char* locReason = nullptr;
  if (!myParentDialog->RenameCurrentLayer(aName, locReason))
  {
    // A refused name brings up the box only if the dialog supplied a reason; otherwise the refusal
    // is silent and the return value is the only sign.
    if (locReason)
      myShowError(locReason, "Invalid value");
    return false;
  }
  myParentDialog->SelectLayer(true);
  ShowLayer();
  return true;
}

void CSplattingSurfacePage::OnCheck(int aCheckId, bool aCheckFlag)
{
  if (myUpdatingFlag || !Surface())
    return;
  myChecks[aCheckId] = aCheckFlag;
  const char* locValueText = aCheckFlag ? "TRUE" : "FALSE";
  if (aCheckId == IDC_TILE)
    SetMember("myTileTextureFlag", locValueText);
  else if (aCheckId == IDC_SIDE_PROJECTION)
  {
    // The box says "use" and the member says "don't use", hence the swapped values.
    SetMember("myDontUseSideSplattingFlag", aCheckFlag ? "FALSE" : "TRUE");
    if (aCheckFlag)
    {
      // Ticking side projection also turns tiling on, in the data and in the shown box. Unticking
      // it leaves tiling on; the user must clear that separately.
      SetMember("myTileTextureFlag", "TRUE");
      myChecks[IDC_TILE] = true;
    }
  }
  else if (aCheckId == IDC_DETAIL_LOW)
    SetMember("myDetailTextureEnabledInLowendFlag", locValueText);
  else if (aCheckId == IDC_DETAIL_HIGH)
    SetMember("myDetailTextureEnabledInHighendFlag", locValueText);
  else
  {
    bool locKnown = false;
    for (const auto& [locId, locMember] : FEATURES)
      if (locId == aCheckId)
      {
        SetMember(locMember, locValueText);
        locKnown = true;
      }
    // An id outside the handled ones changes no member, so it must not mark the map modified.
    if (!locKnown)
      return;
  }
  // Rebuilds the whole enable map, so the adjustment for the tile box has to follow it or would be
  // lost.
  UpdateEnabledControls();
  // The scales apply to a tiled texture.
  if (aCheckId == IDC_TILE)
    myEnables[IDC_SCALE_X] = myEnables[IDC_SCALE_Y] = aCheckFlag;
  if (aCheckId == IDC_USE_TEXTURE || aCheckId == IDC_USE_DETAIL)
    UpdatePreviews(aCheckId == IDC_USE_TEXTURE, aCheckId == IDC_USE_DETAIL);
  MarkModified();
}

void CSplattingSurfacePage::OnEditChanged(int anEditId, const char* aText)
{
  if (myUpdatingFlag || !Surface())
    return;
  // The text is kept exactly as typed, even when the stored value is clamped, so that typing is
  // not overwritten. With a range of 0 to 1, typing 1.5 leaves "1.5" in the box, stores "1" and
  // puts the slider at its end.
  myTexts[anEditId] = aText ? aText : "";
  if (anEditId == IDC_SCALE_X || anEditId == IDC_SCALE_Y)
  {
    // Unlike the paired values, the scale factors are stored as raw text, neither parsed nor
    // limited.
    SetMember(anEditId == IDC_SCALE_X ? "myTextureXScaleFactor" : "myTextureYScaleFactor", aText);
    MarkModified();
    return;
  }
  for (const Pair& p : PAIRS)
    if (p.myEdit == anEditId)
    {
      // Every one of the five, brightness and specularity included, is
      // written as typed (clamped to its range).
      const float locValue =
        std::clamp(float(CTerrainGeneratorPage::ParseDouble(aText)), p.myMinimum, p.myMaximum);
      SetMember(p.myMember, locDecimal(locValue));
      myPositions[p.mySlider] = SliderPosition(p, locValue);
      if (anEditId == PAIRS[0].myEdit)
        UpdatePreviews(true, false);
      MarkModified();
      return;
    }
}

void CSplattingSurfacePage::OnSliderMoved(int aSliderId, int aPosition)
{
  if (myUpdatingFlag || !Surface())
    return;
  if (aSliderId == IDC_SIDE_DIR)
  {
    myPositions[IDC_SIDE_DIR] = std::clamp(aPosition, 0, 360);
    SetMember("mySideSplattingDir", CTerrainGeneratorPage::FormatInt(myPositions[IDC_SIDE_DIR]));
    myTexts[IDC_SIDE_DIR_TEXT] = CTerrainGeneratorPage::FormatInt(myPositions[IDC_SIDE_DIR]) + "\u00B0";
    MarkModified();
    return;
  }
  for (const Pair& p : PAIRS)
    if (p.mySlider == aSliderId)
    {
      const int locPosition = std::clamp(aPosition, 0, SLIDER_STEPS);
      // The inverse of SliderPosition. The product is a double before it is divided, so no integer
      // division drops the fraction. Halfway along the brightness range this gives -1 + 2 * 0.5 =
      // 0.
      const double locValue = p.myMinimum + (double(p.myMaximum) - p.myMinimum) * locPosition / SLIDER_STEPS;
      myPositions[aSliderId] = locPosition;
      myTexts[p.myEdit] = locDecimal(locValue);
      // Data and edit box get the same string, so what is shown is exactly what is stored.
      SetMember(p.myMember, myTexts[p.myEdit]);
      UpdatePreviews(true, false);
      MarkModified();
      return;
    }
}

void CSplattingSurfacePage::OnMaterialSelected(const char* aText)
{
  if (myUpdatingFlag || !Surface())
    return;
  SetMember("myMaterialID", aText);
  myTexts[IDC_MATERIAL] = aText ? aText : "";
  MarkModified();
}

void CSplattingSurfacePage::OnAutoPropSelected(const char* aText)
{
  if (myUpdatingFlag || !Surface())
    return;
  const KC_String locText(aText ? aText : "");
  // "None" exists just in the list; the data holds "<empty>" for no choice. locText has to stay
  // alive here, since the pointer passed on may be its own buffer.
  SetMember("myAutopropName", locText == "None" ? "<empty>" : locText.GetString());
  myTexts[IDC_AUTOPROPS] = locText;
  MarkModified();
}

void CSplattingSurfacePage::OnKorGrassSelected(const char* aText)
{
  if (myUpdatingFlag || !Surface())
    return;
  const KC_String locText(aText ? aText : "");
  SetMember("myKorGrassType", locText == "None" ? "<empty>" : locText.GetString());
  myTexts[IDC_KOR_GRASS] = locText;
  MarkModified();
}

void CSplattingSurfacePage::OnDetailSelected(int anEntry)
{
  if (myUpdatingFlag || !Surface() || anEntry < 0 || anEntry >= int(myDetailEntries.size()))
    return;
  // Stores the texture index kept with the entry, not the entry's place in the list. It comes
  // before the refreshes below because they read the ID back from the surface.
  SetMember("myDetailTextureID", CTerrainGeneratorPage::FormatInt(myDetailEntries[size_t(anEntry)].second));
  UpdatePreviews(false, true);
  UpdateEnabledControls();
  UpdateControls();
  MarkModified();
}

// Adds a fixed offset to each colour channel, so the tint shifts colours rather than multiplying
// them. Images that are not 32 bits deep are left unchanged.
void CSplattingSurfacePage::ApplyTint(KC_Image& anImage, int aRed, int aGreen, int aBlue, float aBrightness)
{
  if (anImage.GetBitDepth() != 32)
    return;
  // Brightness counts as a share of 255. A red tint of 20 with brightness 0.1 gives 20 + 25.5, cut
  // to 45, so a red value of 230 ends at 255 and one of 100 at 145.
  const int locOffsets[3] = {std::clamp(int(aRed + aBrightness * 255.0f), -255, 255),
                             std::clamp(int(aGreen + aBrightness * 255.0f), -255, 255),
                             std::clamp(int(aBlue + aBrightness * 255.0f), -255, 255)};
  for (unsigned y = 0; y < anImage.GetHeight(); ++y)
    for (unsigned x = 0; x < anImage.GetWidth(); ++x)
    {
      unsigned char* p = anImage.GetPixel(x, y);
      // Byte 0 of a pixel is alpha and stays as it is; red, green and blue follow, hence c + 1.
      for (int c = 0; c < 3; ++c)
        p[c + 1] = (unsigned char)std::clamp(int(p[c + 1]) + locOffsets[c], 0, 255);
    }
}

namespace
{
  // The thumbnail, or (with the warning) the replacement image at the same size.
  std::unique_ptr<KC_Image> locThumbnail(const KC_String& aPath, int aWidth, int aHeight, bool aDetailFlag,
                                         bool& aReplacedOut)
  {
    aReplacedOut = false;
    std::unique_ptr<KC_Image> locImage(KC_ThumbnailCache::GetThumbnail(aPath, aWidth, aHeight, 32));
    if (locImage)
      return locImage;
    KC_ImageFactory* f = KC_ImageFactory::GetInstance();
    KC_String locText;
    // The reason is fetched before the replacement is loaded, as that load could leave an error of
    // its own.
    const char* locReason = KC_ImageFactory::GetErrorString(f ? f->GetLastError() : 0);
    if (aDetailFlag)
      locText.Format("Failed to load detail texture image %s, reason: %s", aPath.GetString(), locReason);
    else
      locText.Format("Failed to load texture image %s, reason: %s", aPath.GetString(), locReason);
    ZavedAddWarning(0, 56, 84, 5, locText);
    // Set even if the replacement cannot be loaded either, in which case the result is null.
    // Callers must test the image as well as this flag.
    aReplacedOut = true;
    const KC_String locReplacement = ZavedConfig::GetZavedPathText("myImageNotFoundReplacement");
    locImage.reset(locReplacement.IsEmpty() ? nullptr : KC_ThumbnailCache::GetThumbnail(locReplacement, aWidth, aHeight, 32));
    return locImage;
  }
}

// Sizes below 1 become 1. Existing previews are not rebuilt; the new sizes take effect with the
// next UpdatePreviews.
void CSplattingSurfacePage::SetThumbSizes(int aTextureWidth, int aTextureHeight, int aDetailWidth, int aDetailHeight)
{
  myThumbSizes[0] = std::max(aTextureWidth, 1);
  myThumbSizes[1] = std::max(aTextureHeight, 1);
  myThumbSizes[2] = std::max(aDetailWidth, 1);
  myThumbSizes[3] = std::max(aDetailHeight, 1);
}

void CSplattingSurfacePage::ClearPreviews(bool aTextureFlag, bool aDetailFlag)
{
  if (aTextureFlag)
    myTexturePreview.reset();
  if (aDetailFlag)
    myDetailPreview.reset();
}

void CSplattingSurfacePage::UpdatePreviews(bool aTextureFlag, bool aDetailFlag)
{
  VelmType* s = Surface();
  if (!s || myParentDialog->myCurrentLayerNumber < 0)
  {
    ClearPreviews(aTextureFlag, aDetailFlag);
    return;
  }
  auto locValue = [s](const char* aMember) {
    VelmType* m = s->FindMember(aMember);
    return m ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  };
  if (aTextureFlag)
  {
    // Dropped first, so an unused, unset or unloadable texture leaves no picture rather than that
    // of the previous layer.
    myTexturePreview.reset();
    const KC_String locTexture = locValue("myTexture");
    if (Flag("myUseTextureFlag") && !locTexture.IsEmpty() && locTexture != "<empty>")
    {
      bool locReplaced = false;
      myTexturePreview = locThumbnail(locTexture, myThumbSizes[0], myThumbSizes[1],
                                      false, locReplaced);
      // The replacement picture is not tinted, so it looks the same whatever the layer's colours
      // are.
      if (myTexturePreview && !locReplaced)
      {
        VelmType* t = s->FindMember("myTextureColorTint");
        auto locComponent = [t](const char* aName) {
          // Missing tint parts count as 0, which shifts nothing.
          VelmType* c = t ? t->FindMember(aName) : nullptr;
          return c ? c->GetValueInt() : 0;
        };
        VelmType* b = s->FindMember("myBrightnessModifier");
        ApplyTint(*myTexturePreview, locComponent("myR"), locComponent("myG"), locComponent("myB"),
                  b ? b->GetValueFloat() : 0.0f);
      }
    }
  }
  if (aDetailFlag)
  {
    myDetailPreview.reset();
    const int locIndex = CTerrainGeneratorPage::ParseInt(locValue("myDetailTextureID"));
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    VelmType* locMeta = f && f->GetOpenWorld() ? f->GetMetadataVelm() : nullptr;
    VelmType* locList = locMeta ? locMeta->FindMember("myBaseDetailTextures") : nullptr;
    // The stored index can be -1 for "<BLANK>" or lie past the end of the list; both give no entry
    // and so no preview.
    VelmType* locEntry = locList && locIndex >= 0 && locIndex < locList->GetNumMembers() ? locList->GetMember(locIndex)
                                                                                         : nullptr;
    VelmType* locFile = locEntry ? locEntry->FindMember("myImageFile") : nullptr;
    const KC_String locPath = locFile ? VelmType::StripQuotes(locFile->GetValue()) : KC_String();
    if (Flag("myUseDetailTextureFlag") && !locPath.IsEmpty() && KC_StrCmpNoCase(locPath, "<empty>") != 0)
    {
      bool locReplaced = false;
      // Loaded at twice the preview size because the middle half is cut out below, which brings it
      // back to size with the detail enlarged.
      myDetailPreview = locThumbnail(locPath, 2 * myThumbSizes[2], 2 * myThumbSizes[3],
                                     true, locReplaced);
      // The replacement stays whole and in colour.
      if (myDetailPreview && !locReplaced)
      {
        myDetailPreview->ConvertToGrayscale();
        const unsigned w = myDetailPreview->GetWidth(), h = myDetailPreview->GetHeight();
        // For a preview 64 wide the image is 128 wide and the cut runs from 32 for 64 pixels. The
        // width and height are at least 1 even for tiny images. The change to 32 bits follows
        // because the grey image may have another depth.
        if (!myDetailPreview->Crop(w / 4, h / 4, std::max(w / 2, 1u), std::max(h / 2, 1u)) ||
            (myDetailPreview->GetBitDepth() != 32 && !myDetailPreview->ConvertBitDepth(32)))
        {
          ZavedAddWarning(0, 56, 86, 1, "");
          myDetailPreview.reset();
        }
      }
    }
  }
}

// The browser opens at the file in use, or in the configured texture folder if none is set. Ids
// other than the normal map's button are treated as the texture's.
KC_String CSplattingSurfacePage::GetBrowseStart(int aButtonId) const
{
  VelmType* s = Surface();
  VelmType* m = s ? s->FindMember(aButtonId == IDC_NORMAL_MAP_BROWSE ? "myNormalMap" : "myTexture") : nullptr;
  const KC_String locFile = m ? VelmType::StripQuotes(m->GetValue()) : KC_String();
  return locFile.IsEmpty() || locFile == "<empty>" ? ZavedConfig::GetZavedPathText("myTextureDir") : locFile;
}

void CSplattingSurfacePage::OnTextureBrowsed(const char* aPath)
{
  // A null or empty path changes nothing, so the layer keeps its texture.
  if (!Surface() || !aPath || !*aPath)
    return;
  SetMember("myTexture", aPath);
  MarkModified();
  UpdatePreviews(true, false);
}

void CSplattingSurfacePage::OnNormalMapBrowsed(const char* aPath)
{
  if (!Surface() || !aPath || !*aPath)
    return;
  SetMember("myNormalMap", aPath);
  // The normal map has no preview here, so its path text is all that needs refreshing.
  myTexts[IDC_NORMAL_MAP] = aPath;
  MarkModified();
}

void CSplattingSurfacePage::OnDetailSettings() const
{
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->ShowDialog(DETAIL_SETTINGS_DIALOG);
}

void CSplattingSurfacePage::OnVegetationSettings() const
{
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->ShowDialog(VEGETATION_DIALOG);
}

bool CSplattingSurfacePage::OnDetailThumbClicked()
{
  if (!Surface())
    return false;
  using O = CDlgDetailTextureOverride;
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  VelmType* locMeta = f && f->GetOpenWorld() ? f->GetMetadataVelm() : nullptr;
  VelmType* locList = locMeta ? locMeta->FindMember("myBaseDetailTextures") : nullptr;
  KC_GrowingArray<KC_String> locNames(8, 8);
  KC_GrowingArray<void*> locPictures(8, 8);
  // Owns the pictures, while locPictures holds plain pointers to them, so it must live until the
  // selector has closed. Growing the vector moves the owners, not the images.
  std::vector<std::unique_ptr<KC_Image>> locSwatches;
  VelmType* d = Surface()->FindMember("myDetailTextureID");
  const int locCurrent = d ? d->GetValueInt() : -1;
  int locStart = -1;
  for (const auto& [locName, locIndex] : myDetailEntries)
  {
    // Starts as all zeros, which is the plain black swatch of "<BLANK>". A texture without an
    // image member or with a failed swatch is logged but keeps its entry, so the selector's
    // indices still match myDetailEntries.
    std::vector<uint32_t> locPixels(size_t(O::SWATCH_WIDTH) * O::SWATCH_HEIGHT, 0u);
    if (locIndex >= 0)
    {
      VelmType* locFile = locList && locIndex < locList->GetNumMembers()
                            ? locList->GetMember(locIndex)->FindMember("myImageFile")
                            : nullptr;
      if (!locFile || !O::MakeSwatch(VelmType::StripQuotes(locFile->GetValue()), locPixels))
        KC_DEBUG("Could not create bitmap for detail texture");
    }
    std::unique_ptr<KC_Image> locSwatch(KC_Image::CreateImage(32, O::SWATCH_WIDTH, O::SWATCH_HEIGHT));
    if (!locSwatch)
      return false;
    for (int y = 0; y < O::SWATCH_HEIGHT; ++y)
      for (int x = 0; x < O::SWATCH_WIDTH; ++x)
      {
        unsigned char* p = locSwatch->GetPixel(unsigned(x), unsigned(y)); // alpha, red, green, blue
        const uint32_t c = locPixels[size_t(y) * O::SWATCH_WIDTH + x];
        // Unpacks a 0xRRGGBB value into separate bytes: 0x336699 becomes 255, 0x33, 0x66, 0x99.
        // Alpha is always full.
        p[0] = 255, p[1] = (unsigned char)(c >> 16), p[2] = (unsigned char)(c >> 8), p[3] = (unsigned char)c;
      }
    if (locIndex == locCurrent)
      locStart = locNames.Count();
    locNames.Add(locName);
    locPictures.Add(locSwatch.get());
    locSwatches.push_back(std::move(locSwatch));
  }
  if (locNames.Count() == 0)
    return false;
  CDlgValueSelector locSelector(true);
  locSelector.SetCaption("Detail Texture");
  locSelector.SetPrompt("Select detail texture for current layer.");
  locSelector.SetValuesWithBitmaps(locNames, locPictures);
  // The last entry of the current index, else "<BLANK>".
  locSelector.SetStartIndex(locStart >= 0 ? locStart : locNames.Count() - 1);
  if (!locSelector.DoModal())
    return false;
  KC_String locText;
  int locChosen = -1;
  locSelector.GetResult(locText, locChosen);
  // The answer is checked against myDetailEntries because it indexes that list directly; an
  // untouched -1 ends here too.
  if (locChosen < 0 || locChosen >= int(myDetailEntries.size()))
    return false;
  // The same steps as in OnDetailSelected, so choosing by picture and choosing from the list leave
  // the page in the same state.
  SetMember("myDetailTextureID", CTerrainGeneratorPage::FormatInt(myDetailEntries[size_t(locChosen)].second));
  UpdatePreviews(false, true);
  UpdateEnabledControls();
  UpdateControls();
  MarkModified();
  return true;
}

bool CSplattingSurfacePage::OnTintClicked()
{
  VelmType* s = Surface();
  // The preview and the modified mark are left alone unless ChooseColor reports success.
  if (!s || !s->FindMember("myTextureColorTint") || !myTint.ChooseColor(s, false))
    return false;
  UpdatePreviews(true, false);
  MarkModified();
  return true;
}
