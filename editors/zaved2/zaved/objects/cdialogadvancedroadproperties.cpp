/*
 * Keeps the state of the road property controls in maps keyed by control id and moves it to and
 * from the held Road. Receive passes road events to TakeEvent, which may call SetRoad to enable or
 * disable the controls and refill them from the road. User edits change only this state until
 * OnOk, OnApply or OnSavePreset calls ApplyToRoad. InitControls has to run before road events can
 * arrive.
 */
#include "cdialogadvancedroadproperties.h"

#include "guidispatcher.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "objectpagesupport.h"
#include "road.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"

#include <cmath>
#include <cstdlib>

// EnableControls walks this table, and IsEnabled answers false for an id it has not met, so a new
// control needs an entry here and a higher CONTROL_COUNT.
const int CDialogAdvancedRoadProperties::CONTROL_IDS[CONTROL_COUNT] = {
  IDC_WIDTH,        IDC_ELASTICITY,        IDC_QUADS,          IDC_ROAD_TEXTURE,      IDC_VARIATION_TEXTURE,
  IDC_SPEC_MAP,     IDC_NORMAL_MAP,        IDC_MODIFY_TERRAIN, IDC_HEIGHT,            IDC_LEFT_SIDE,
  IDC_RIGHT_SIDE,   IDC_HAS_MESH,          IDC_RENDER_TO_GROUND, IDC_DETAIL_TEXTURE,  IDC_INTENSITY,
  IDC_BRIGHTNESS_MASK, IDC_OPACITY_MASK,   IDC_HIT_EFFECTS,    IDC_REMOVE_AUTOPROPS,  IDC_SETTINGS,
  IDC_BROWSE_BRIGHTNESS, IDC_BROWSE_OPACITY, IDC_BROWSE_ROAD,  IDC_BROWSE_VARIATION,  IDC_BROWSE_SPEC,
  IDC_BROWSE_NORMAL, IDC_SAVE_PRESET,      IDC_OK,             IDC_CANCEL,            IDC_APPLY,
};
const char* const CDialogAdvancedRoadProperties::PERSIST_NAME = "myAdvancedRoadDialog";
const char* const CDialogAdvancedRoadProperties::CAPTION = "Advanced Road Properties";
const char* const CDialogAdvancedRoadProperties::SAVE_QUESTION =
  "This will also save changes to your current road, do you want to continue?";
const char* const CDialogAdvancedRoadProperties::SAVE_QUESTION_CAPTION = "Save setting to road?";
const char* const CDialogAdvancedRoadProperties::PRESET_NAME_CAPTION = "Save Road Preset As";

namespace
{
  KC_String locFormatFloat(float aValue)
  {
    // "%f" writes six decimals: 7.5 becomes "7.500000", and anything finer is lost when
    // ApplyToRoad reads the text back.
    KC_String locText;
    locText.Format("%f", (double)aValue);
    return locText;
  }
  KC_String locFormatInt(int aValue)
  {
    KC_String locText;
    locText.Format("%d", aValue);
    return locText;
  }
  // Halves away from zero.
  int locRound(float aValue) { return aValue >= 0.0f ? (int)std::floor(aValue + 0.5f) : (int)std::ceil(aValue - 0.5f); }

  GuiDispatcher* locDispatcher()
  {
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
  }

  struct Browse
  {
    int myButton;
    int myEdit;
  };
  // GetBrowseStart and OnBrowsed both find their edit through this table, so a new browse button
  // needs only a new pair here.
  const Browse locBrowses[] = {
    {CDialogAdvancedRoadProperties::IDC_BROWSE_ROAD, CDialogAdvancedRoadProperties::IDC_ROAD_TEXTURE},
    {CDialogAdvancedRoadProperties::IDC_BROWSE_VARIATION, CDialogAdvancedRoadProperties::IDC_VARIATION_TEXTURE},
    {CDialogAdvancedRoadProperties::IDC_BROWSE_SPEC, CDialogAdvancedRoadProperties::IDC_SPEC_MAP},
    {CDialogAdvancedRoadProperties::IDC_BROWSE_NORMAL, CDialogAdvancedRoadProperties::IDC_NORMAL_MAP},
    {CDialogAdvancedRoadProperties::IDC_BROWSE_BRIGHTNESS, CDialogAdvancedRoadProperties::IDC_BRIGHTNESS_MASK},
    {CDialogAdvancedRoadProperties::IDC_BROWSE_OPACITY, CDialogAdvancedRoadProperties::IDC_OPACITY_MASK},
  };
  int locEditOfBrowse(int aButtonId)
  {
    for (const Browse& b : locBrowses)
      if (b.myButton == aButtonId)
        return b.myEdit;
    return -1;
  }
}

CDialogAdvancedRoadProperties::CDialogAdvancedRoadProperties()
  : myMarkModified([] {
    // The leading :: is needed because the variable already hides the function of the same name
    // inside its own initializer.
    if (GuiDispatcher* locDispatcher = ::locDispatcher())
      locDispatcher->SetModifiedFlag(true);
  })
{
  // Created with all controls enabled and empty.
  EnableControls(true);
}

CDialogAdvancedRoadProperties::~CDialogAdvancedRoadProperties()
{
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

void CDialogAdvancedRoadProperties::InitControls()
{
  if (mySubscribedFlag || !ZavedFacade::HasInstance())
    return;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  mySubscribedFlag = true;
  // Subscribe stands left of the && so that each event is tried even after one has failed; the
  // flag stays true only when all four succeed.
  for (ZavedEventType e : {ZE_ROAD_REMOVED, ZE_ROAD_SELECTED, ZE_ROAD_CHANGED, ZE_ROAD_SEGMENTS_CHANGED})
    mySubscribedFlag = locFacade->Subscribe(e, this) && mySubscribedFlag;
}

bool CDialogAdvancedRoadProperties::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  const bool locTaken = TakeEvent(anEvent, anArgument);
  // The callback runs after the state has changed, so a window reads the new values. It also runs
  // for events about another road, since TakeEvent answers true for each road event it knows.
  if (locTaken && myOnStateChanged)
    myOnStateChanged();
  return locTaken;
}

bool CDialogAdvancedRoadProperties::TakeEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  switch (anEvent)
  {
  case ZE_ROAD_REMOVED:
    // The pointers are only compared, so the removed road is not touched. The texts stay as they
    // were and just the controls are disabled.
    if (reinterpret_cast<Road*>(anArgument) == myRoad && myRoad)
    {
      myRoad = nullptr;
      EnableControls(false);
    }
    return true;
  case ZE_ROAD_SELECTED:
    // Selecting the held road again is ignored, because SetRoad would overwrite edits not yet
    // applied.
    if (reinterpret_cast<Road*>(anArgument) != myRoad)
      SetRoad(reinterpret_cast<Road*>(anArgument));
    return true;
  case ZE_ROAD_CHANGED:
    // Refills only when the lock state no longer matches the controls. Enabled controls (true) and
    // a locked road (true) are equal, so SetRoad disables them; enabled controls and an unlocked
    // road differ, and pending edits are kept. The opacity mask can speak for the whole set
    // because OnModifyTerrain does not change it.
    if (myRoad && reinterpret_cast<Road*>(anArgument) == myRoad && IsEnabled(IDC_OPACITY_MASK) == myRoad->IsLocked())
      SetRoad(myRoad);
    return true;
  case ZE_ROAD_SEGMENTS_CHANGED:
  {
    // This event's argument is a RoadPresetApplied record, not a Road as in the cases above.
    const RoadPresetApplied* locApplied = reinterpret_cast<const RoadPresetApplied*>(anArgument);
    if (locApplied && locApplied->myRoad == myRoad)
      SetRoad(myRoad);
    return true;
  }
  default:
    return false;
  }
}

void CDialogAdvancedRoadProperties::SetRoad(Road* aRoad)
{
  myRoad = aRoad;
  // A locked road is still held in myRoad, so that a later ZE_ROAD_CHANGED can recognise it and
  // enable the controls once it is unlocked.
  if (!myRoad || myRoad->IsLocked())
  {
    EnableControls(false);
    return;
  }
  EnableControls(true);
  FillControls();
}

void CDialogAdvancedRoadProperties::EnableControls(bool aFlag)
{
  for (int locId : CONTROL_IDS)
    myEnabled[locId] = aFlag;
}

void CDialogAdvancedRoadProperties::FillControls()
{
  if (!myRoad)
    return;
  myTexts[IDC_WIDTH] = locFormatFloat(myRoad->GetWidth());
  myTexts[IDC_ELASTICITY] = locFormatInt(myRoad->GetSmoothness());
  myTexts[IDC_QUADS] = locFormatInt(myRoad->GetSegmentation());
  myChecks[IDC_HAS_MESH] = myRoad->GetFlag("myGenerateMeshFlag");
  myTexts[IDC_ROAD_TEXTURE] = myRoad->GetFile("myTextureFile");
  myTexts[IDC_VARIATION_TEXTURE] = myRoad->GetFile("myVariationFile");
  myTexts[IDC_SPEC_MAP] = myRoad->GetFile("mySpecMapFile");
  myTexts[IDC_NORMAL_MAP] = myRoad->GetFile("myNormalMapFile");
  myChecks[IDC_MODIFY_TERRAIN] = myRoad->GetFlag("myFlattenHeightMapFlag");
  myTexts[IDC_LEFT_SIDE] = locFormatFloat(myRoad->GetSide1InterpolationLength());
  myTexts[IDC_RIGHT_SIDE] = locFormatFloat(myRoad->GetSide2InterpolationLength());
  myTexts[IDC_HEIGHT] = locFormatFloat(myRoad->GetHeightModifier());
  myChecks[IDC_RENDER_TO_GROUND] = myRoad->GetFlag("myRenderToGroundFlag");
  // The list has to be rebuilt before FindData, which searches its entries for the road's texture
  // id.
  FillDetailTextures();
  const int locDetail = FindData(IDC_DETAIL_TEXTURE, myRoad->GetGroundDetailTextureId());
  // An id that is not in the list selects the first entry in sorted order.
  mySelections[IDC_DETAIL_TEXTURE] = locDetail >= 0 ? locDetail : 0;
  // The slider counts hundredths: an intensity of 0.375 gives 37.5, which rounds to position 38,
  // and ApplyToRoad turns that into 0.38.
  myIntensityPosition = locRound(myRoad->GetGroundDetailTextureIntensity() * 100.0f);
  // The mask getters give the members' texts unchanged ("<empty>" included).
  VelmType* locVelm = myRoad->GetVelm();
  // A road without a Velm instance, a missing member or a null value leaves the mask's edit empty.
  VelmType* locBrightness = locVelm ? locVelm->FindMember("myGlobalBrightnessMask") : nullptr;
  VelmType* locOpacity = locVelm ? locVelm->FindMember("myGlobalOpacityMask") : nullptr;
  myTexts[IDC_BRIGHTNESS_MASK] = locBrightness && locBrightness->GetValue() ? locBrightness->GetValue() : "";
  myTexts[IDC_OPACITY_MASK] = locOpacity && locOpacity->GetValue() ? locOpacity->GetValue() : "";
  FillHitEffects();
  // The list is filled first here too. A material id that is not in it gives -1, no selection, for
  // which ApplyToRoad writes an empty id.
  mySelections[IDC_HIT_EFFECTS] = FindText(IDC_HIT_EFFECTS, myRoad->GetMaterialId());
  myChecks[IDC_REMOVE_AUTOPROPS] = myRoad->GetFlag("myRemoveAutopropsFlag");
}

void CDialogAdvancedRoadProperties::ApplyToRoad()
{
  if (!myRoad)
    return;
  // atof and atoi give 0 for a text that does not start with a number, so an empty edit writes 0
  // to the road.
  myRoad->SetWidth((float)atof(GetText(IDC_WIDTH)));
  myRoad->SetSmoothness(atoi(GetText(IDC_ELASTICITY)));
  myRoad->SetSegmentation(atoi(GetText(IDC_QUADS)));
  myRoad->SetFlag("myGenerateMeshFlag", GetCheck(IDC_HAS_MESH));
  myRoad->SetFile("myTextureFile", GetText(IDC_ROAD_TEXTURE));
  myRoad->SetFile("myVariationFile", GetText(IDC_VARIATION_TEXTURE));
  myRoad->SetFile("mySpecMapFile", GetText(IDC_SPEC_MAP));
  myRoad->SetFile("myNormalMapFile", GetText(IDC_NORMAL_MAP));
  myRoad->SetFlag("myFlattenHeightMapFlag", GetCheck(IDC_MODIFY_TERRAIN));
  myRoad->SetHeightModifier((float)atof(GetText(IDC_HEIGHT)));
  myRoad->SetSide1InterpolationLength((float)atof(GetText(IDC_LEFT_SIDE)));
  myRoad->SetSide2InterpolationLength((float)atof(GetText(IDC_RIGHT_SIDE)));
  myRoad->SetFlag("myRenderToGroundFlag", GetCheck(IDC_RENDER_TO_GROUND));
  const int locDetail = GetSelection(IDC_DETAIL_TEXTURE);
  const std::vector<Entry>& locDetails = GetEntries(IDC_DETAIL_TEXTURE);
  // The entry's data is written, not its list position, because sorting separates the two. "None"
  // writes NO_DETAIL_TEXTURE, and no selection writes -1.
  myRoad->SetGroundDetailTextureId(locDetail >= 0 && locDetail < (int)locDetails.size() ? (int)locDetails[locDetail].myData
                                                                                           : -1);
  myRoad->SetGroundDetailTextureIntensity((float)myIntensityPosition * 0.01f);
  const int locMaterial = GetSelection(IDC_HIT_EFFECTS);
  const std::vector<Entry>& locMaterials = GetEntries(IDC_HIT_EFFECTS);
  // Hit effects are stored by their text; their entries carry no data of their own.
  myRoad->SetMaterialId(locMaterial >= 0 && locMaterial < (int)locMaterials.size() ? locMaterials[locMaterial].myText.GetString()
                                                                                    : "");
  myRoad->SetFlag("myRemoveAutopropsFlag", GetCheck(IDC_REMOVE_AUTOPROPS));
  myRoad->SetFile("myGlobalBrightnessMask", GetText(IDC_BRIGHTNESS_MASK));
  myRoad->SetFile("myGlobalOpacityMask", GetText(IDC_OPACITY_MASK));
  // Sent after the last setter, so that whoever handles it reads the road with all its new values.
  if (GuiDispatcher* locDispatcher = ::locDispatcher())
    locDispatcher->NotifyRoadChanged(myRoad);
}

void CDialogAdvancedRoadProperties::OnOk()
{
  // With no road there is nothing to write, so OK just closes and the map is not marked.
  if (!myRoad)
  {
    myClosedFlag = true;
    return;
  }
  ApplyToRoad();
  // The road was written: the map has changed, as after "Apply".
  MarkModified();
  // The standard OK's data exchange refills the controls from the road.
  FillControls();
  myClosedFlag = true;
}

void CDialogAdvancedRoadProperties::OnApply()
{
  if (!myRoad)
    return;
  ApplyToRoad();
  MarkModified();
}

void CDialogAdvancedRoadProperties::MarkModified() const
{
  // Calling an empty std::function throws, so a cleared callback is skipped.
  if (myMarkModified)
    myMarkModified();
}

void CDialogAdvancedRoadProperties::OnModifyTerrain(bool aCheckFlag)
{
  myChecks[IDC_MODIFY_TERRAIN] = aCheckFlag;
  // Only the three terrain edits follow the check box. The next EnableControls call overrides
  // this.
  for (int locId : {IDC_HEIGHT, IDC_LEFT_SIDE, IDC_RIGHT_SIDE})
    myEnabled[locId] = aCheckFlag;
}

void CDialogAdvancedRoadProperties::OnSavePreset()
{
  if (!myRoad)
    return;
  // A missing callback counts as "No", and nothing is written.
  if (!myAskYesNo || !myAskYesNo(SAVE_QUESTION, SAVE_QUESTION_CAPTION))
    return;
  // The road is written before the name is asked for, because SaveAsPreset works on the road and
  // not on the controls. Cancelling the name or having it refused therefore leaves the changes on
  // the road, as the question announced.
  ApplyToRoad();
  KC_String locName;
  if (!myEditValue || !myEditValue("", PRESET_NAME_CAPTION, locName))
    return;
  if (!ObjectPageSupport::IsPresetNameAccepted(locName, myMessageBox, PRESET_NAME_CAPTION))
    return;
  if (!myRoad->SaveAsPreset(locName))
    return;
  // Sent only once the preset has been saved, so that a list rebuilt in response can include it.
  if (GuiDispatcher* locDispatcher = ::locDispatcher())
    locDispatcher->NotifyRoadTypesChanged();
  // The road then takes on the preset just saved, and the controls are read back from the road to
  // show the result.
  myRoad->ApplyPreset(locName);
  FillControls();
}

void CDialogAdvancedRoadProperties::OnDetailTextureDropDown()
{
  FillDetailTextures();
  // An index from before the refill may now mean another entry, so it is dropped. Until the user
  // picks one, ApplyToRoad writes -1 as the texture id.
  mySelections[IDC_DETAIL_TEXTURE] = -1;
}

KC_String CDialogAdvancedRoadProperties::GetBrowseStart(int aButtonId) const
{
  const int locEdit = locEditOfBrowse(aButtonId);
  if (locEdit < 0)
    return KC_String();
  const KC_String& locText = GetText(locEdit);
  // "<empty>" marks a file that is not set and is no path, so the browser starts in the configured
  // texture directory instead. An edit with no text at all is returned as it is.
  if (locText != "<empty>")
    return locText;
  return ZavedConfig::GetZavedPathText("myTextureDir");
}

void CDialogAdvancedRoadProperties::OnBrowsed(int aButtonId, const char* aPath)
{
  const int locEdit = locEditOfBrowse(aButtonId);
  // A cancelled browse or an unknown button leaves the edit's text alone.
  if (locEdit >= 0 && aPath && *aPath)
    myTexts[locEdit] = aPath;
}

void CDialogAdvancedRoadProperties::AddSorted(std::vector<Entry>& someEntries, const char* aText, intptr_t aData)
{
  // A sorted list box's order: case-blind, a new entry after its equals.
  size_t locAt = someEntries.size();
  // Stops at the first entry that sorts after the new one. With "Dirt" and "None" in the list,
  // "grass" stops at index 1 and goes between them; if nothing sorts after it, locAt stays at the
  // end.
  for (size_t i = 0; i < someEntries.size(); ++i)
    if (KC_StrCmpNoCase(aText, someEntries[i].myText) < 0)
    {
      locAt = i;
      break;
    }
  someEntries.insert(someEntries.begin() + (long)locAt, Entry{KC_String(aText), aData});
}

void CDialogAdvancedRoadProperties::FillDetailTextures()
{
  std::vector<Entry>& locEntries = myEntries[IDC_DETAIL_TEXTURE];
  locEntries.clear();
  // "None" is sorted in among the names, so it need not come first. Its data, 10000, keeps it
  // apart from the metadata indexes as long as the list is shorter than that.
  AddSorted(locEntries, "None", NO_DETAIL_TEXTURE);
  RoadEditor* locEditor = RoadEditor::GetInstance();
  VelmType* locMetadata = locEditor ? locEditor->GetMetadata() : nullptr;
  // The facade's metadata serves only when the road editor is absent or has none.
  if (!locMetadata && ZavedFacade::HasInstance())
    locMetadata = ZavedFacade::GetInstance()->GetMetadataVelm();
  VelmType* locList = locMetadata ? locMetadata->FindMember("myBaseDetailTextures") : nullptr;
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    VelmType* locFile = locList->GetMember(i)->FindMember("myImageFile");
    const KC_String locName = KF_File::GetFileName(locFile ? VelmType::StripQuotes(locFile->GetValue()).GetString() : "");
    // Unnamed textures are left out but still use up their index, so the data stays the place in
    // the metadata list. Files named "sand", "<empty>" and "grass" give "grass" with 2, "None"
    // with 10000 and "sand" with 0.
    if (!locName.IsEmpty() && locName != "<empty>")
      AddSorted(locEntries, locName, i);
  }
}

void CDialogAdvancedRoadProperties::FillHitEffects()
{
  std::vector<Entry>& locEntries = myEntries[IDC_HIT_EFFECTS];
  locEntries.clear();
  ZavedConfig* locConfig = ZavedConfig::IsCreated() ? ZavedConfig::GetInstance() : nullptr;
  // Without a configuration the list stays empty, and FindText then answers -1.
  if (!locConfig)
    return;
  KC_ListIterator<KC_String> locIds = locConfig->GetMaterialIds();
  // The data is 0 for each entry, which is why this list is searched with FindText and not
  // FindData.
  for (locIds.First(); !locIds.IsDone(); locIds.Next())
    AddSorted(locEntries, locIds.CurrentItem(), 0);
}

int CDialogAdvancedRoadProperties::FindData(int aComboId, intptr_t aData) const
{
  const std::vector<Entry>& locEntries = GetEntries(aComboId);
  for (size_t i = 0; i < locEntries.size(); ++i)
    if (locEntries[i].myData == aData)
      return (int)i;
  return -1;
}

int CDialogAdvancedRoadProperties::FindText(int aComboId, const char* aText) const
{
  const std::vector<Entry>& locEntries = GetEntries(aComboId);
  for (size_t i = 0; i < locEntries.size(); ++i)
    if (locEntries[i].myText == aText)
      return (int)i;
  return -1;
}

const KC_String& CDialogAdvancedRoadProperties::GetText(int anEditId) const
{
  // The result is a reference, so an unknown id needs a string that outlives the call. Using find
  // rather than [] also keeps a lookup from adding an entry to the map.
  static const KC_String locNone;
  auto locFound = myTexts.find(anEditId);
  return locFound != myTexts.end() ? locFound->second : locNone;
}

bool CDialogAdvancedRoadProperties::GetCheck(int aCheckId) const
{
  auto locFound = myChecks.find(aCheckId);
  return locFound != myChecks.end() && locFound->second;
}

bool CDialogAdvancedRoadProperties::IsEnabled(int aControlId) const
{
  auto locFound = myEnabled.find(aControlId);
  // An id that was never set counts as disabled.
  return locFound != myEnabled.end() && locFound->second;
}

int CDialogAdvancedRoadProperties::GetSelection(int aComboId) const
{
  auto locFound = mySelections.find(aComboId);
  // A combo that was never filled looks the same as one with nothing selected, and ApplyToRoad
  // handles both as -1.
  return locFound != mySelections.end() ? locFound->second : -1;
}

const std::vector<CDialogAdvancedRoadProperties::Entry>& CDialogAdvancedRoadProperties::GetEntries(int aComboId) const
{
  // Shared by combos without a list: FindData and FindText find nothing in it, and the range
  // checks in ApplyToRoad reject any index.
  static const std::vector<Entry> locNone;
  auto locFound = myEntries.find(aComboId);
  return locFound != myEntries.end() ? locFound->second : locNone;
}
