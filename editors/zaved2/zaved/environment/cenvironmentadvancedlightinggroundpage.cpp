/*
 * Edits the ground's lighting in the sun settings and one specular exponent in the environment,
 * and runs the generation of the shadow maps. Data comes in through LoadFromLightingData, which
 * fills the controls and, when applying, also writes the page's own records. Three boxes make a
 * ground value follow its global one; OnUseGlobal does the copying, and OnLightingChanged repeats
 * it for all three. The loading flag keeps the page's own filling from being handled as user
 * edits. Shadow detail is kept as a number in the sun settings, and turning it off clears the
 * names of the generated maps.
 */
#include "cenvironmentadvancedlightinggroundpage.h"

#include "cdlggeneralprogress.h"
#include "instancesupport.h"
#include "map_renderer.h"
#include "kc_debug.h"
#include "mapeditor.h"
#include "os_time.h"
#include "velmtype.h"
#include "zavedcontrolsink.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  // Ties a box to three member paths: the override in the sun settings, the source in the
  // environment and the target in the sun settings. A row's index is also its index in
  // myGlobalFlags, so the order and count here must match that array.
  struct GlobalRow
  {
    int myBox;
    const char* myOverride;
    const char* myGlobal;
    const char* myGround;
  };
  const GlobalRow locGlobalRows[] = {
    {CEnvironmentAdvancedLightingGroundPage::IDC_AMBIENT_GLOBAL, "myGroundOverrideAmbCol", "myLightAmbient",
     "myGroundAmbientColor"},
    {CEnvironmentAdvancedLightingGroundPage::IDC_DIRECTIONAL_GLOBAL, "myGroundOverrideDirCol",
     "myDirectionalLight.myColor", "myGroundDirectionalColor"},
    {CEnvironmentAdvancedLightingGroundPage::IDC_ELEVATION_GLOBAL, "myGroundOverrideElevation",
     "myDirectionalLight.myElevation", "myGroundElevation"},
  };

  // The colour value of aSource into aTarget. A data set may keep the ground
  // colours in a colour type of their own (the same channels under another
  // type name): then the channels are copied by name, as a whole copy
  // between different types is refused.
  void locCopyColor(VelmType* aTarget, VelmType* aSource)
  {
    if (!strcmp(aTarget->GetTypeName(), aSource->GetTypeName()))
    {
      aTarget->CopyFrom(aSource);
      return;
    }
    // Walks the target's channels, so a channel that only the source has is ignored, and one the
    // source lacks keeps its old value.
    for (int i = 0; i < aTarget->GetNumMembers(); ++i)
    {
      VelmType* locChannel = aTarget->GetMember(i);
      VelmType* locFrom = locChannel ? aSource->FindMember(locChannel->GetName()) : nullptr;
      if (locFrom)
        locChannel->Assign(locFrom->GetValue());
    }
  }

  // Gives the index for both locGlobalRows and myGlobalFlags, or -1 for an id that is none of the
  // three boxes; callers must test it before indexing.
  int locRow(int aBoxId)
  {
    for (int i = 0; i < 3; ++i)
      if (locGlobalRows[i].myBox == aBoxId)
        return i;
    return -1;
  }

  // The terrain's live exponent, when the open map has a terrain renderer.
  float* locLiveSpecularExponent()
  {
    // Each step may be missing, for instance with no map open, and one null carries through to the
    // end of the chain.
    ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    ZavedRender* locRender = locFacade ? locFacade->GetRenderer() : nullptr;
    ZavedWorld* locWorld = locRender ? locRender->GetWorld() : nullptr;
    MapEditor* locMapEditor = locWorld ? locWorld->GetMapEditor() : nullptr;
    MapRenderer* locRenderer = locMapEditor ? locMapEditor->GetMapRenderer() : nullptr;
    return locRenderer ? &locRenderer->mySpecularExponent : nullptr;
  }
}

CEnvironmentAdvancedLightingGroundPage::CEnvironmentAdvancedLightingGroundPage()
  : CEnvironmentSettingsPage(DIALOG_ID, "Ground")
{
  myGroundItems.AddItem(IDC_ELEVATION_EDIT, IDC_ELEVATION_SLIDER, "myGroundElevation", 0, 70, nullptr, -1, -1);
  myGroundItems.AddItem(1771, 2110, "myOverbrightFactor", 0, 1, nullptr, -1, -1);
  myGroundItems.AddItem(1778, 2112, "myOverbrightFactorCap", 0, 1, nullptr, -1, -1);
  myGroundItems.AddItem(1784, 2113, "myShadowSoftness", 0, 1, nullptr, -1, -1);
  myGroundItems.AddItem(1791, 2115, "myShadowStretch", 0, 1, nullptr, -1, -1);
  myGroundItems.AddItem(1806, 2117, "myOnRoadsFactorRaytrace", 0, 1, nullptr, -1, -1);
  // Kept apart from the ground items because this value lives in the environment while theirs live
  // in the sun settings, and a collection is updated from one record at a time.
  mySpecularItems.AddItem(IDC_SPECULAR_EDIT, IDC_SPECULAR_SLIDER, "myHighendSpecularExponent", 0, 10, nullptr, -1, -1);
  AddControlIds(myGroundItems);
  AddControlIds(mySpecularItems);
  for (int locId : {int(IDC_AMBIENT_COLOR), int(IDC_AMBIENT_GLOBAL), int(IDC_DIRECTIONAL_COLOR),
                    int(IDC_DIRECTIONAL_GLOBAL), int(IDC_ELEVATION_GLOBAL), int(IDC_SHADOW_OFF), int(IDC_SHADOW_FAST),
                    int(IDC_SHADOW_FULL), int(IDC_RECALC)})
    myControlIds.Add(locId);
}

KC_String CEnvironmentAdvancedLightingGroundPage::ElevationText(float aValue)
{
  // The sign does not affect the choice of decimals: 123.456 gives "123.5", 45.678 gives "45.68"
  // and -5.4321 gives "-5.432". The limits themselves fall to the finer format, so 100 gives
  // "100.00" and 10 gives "10.000".
  const float locMagnitude = std::fabs(aValue);
  KC_String locText;
  locText.Format(locMagnitude > 100.0f ? "%.1f" : (locMagnitude > 10.0f ? "%.2f" : "%.3f"), double(aValue));
  return locText;
}

bool CEnvironmentAdvancedLightingGroundPage::OnInitDialog()
{
  myGroundItems.DoDataExchange(mySink);
  mySpecularItems.DoDataExchange(mySink);
  myAmbientButton.Bind(mySink, IDC_AMBIENT_COLOR);
  myDirectionalButton.Bind(mySink, IDC_DIRECTIONAL_COLOR);
  return true;
}

bool CEnvironmentAdvancedLightingGroundPage::RefreshDataReferences()
{
  CEnvironmentSettingsPage::RefreshDataReferences();
  // The page edits the sun settings and copies from the environment.
  SetUsableAfterRefresh(myEnvironment != nullptr && mySunSettings != nullptr);
  // OnHScroll and OnEditChange return at once while this is set, so binding the value cannot mark
  // the map as modified through them.
  myLoadingFlag = true;
  // The address points into the map renderer, so it is fetched anew at each refresh rather than
  // kept from an earlier one.
  mySpecularItems.BindValue(IDC_SPECULAR_EDIT, locLiveSpecularExponent());
  myLoadingFlag = false;
  return true;
}

bool CEnvironmentAdvancedLightingGroundPage::InitControls()
{
  myGroundItems.OnInitDialog();
  mySpecularItems.OnInitDialog();
  myAmbientButton.Setup("myGroundAmbientColor", -1, false, "Choose Color");
  myDirectionalButton.Setup("myGroundDirectionalColor", -1, false, "Choose Color");
  return true;
}

bool CEnvironmentAdvancedLightingGroundPage::IsChecked(int aBoxId) const
{
  const int locIndex = locRow(aBoxId);
  // The test for a found row must come first, as it keeps -1 from being used as an index.
  return locIndex >= 0 && myGlobalFlags[locIndex];
}

// Records the box, writes the override, copies the global value when checked, and last disables
// the controls of the value that now follows. Unchecking copies nothing back: the ground keeps the
// value it had and its controls are enabled again.
void CEnvironmentAdvancedLightingGroundPage::OnUseGlobal(int aBoxId, bool aCheckFlag)
{
  const int locIndex = locRow(aBoxId);
  if (locIndex < 0 || !mySunSettings || !myEnvironment)
    return;
  const GlobalRow& locRowData = locGlobalRows[locIndex];
  myGlobalFlags[locIndex] = aCheckFlag;
  if (mySink)
    mySink->SetChecked(aBoxId, aCheckFlag);
  // The stored member has the opposite sense of the box: 0 means follow the global lighting, 1
  // means the ground's own value.
  InstanceSupport::SetInt(mySunSettings, locRowData.myOverride, aCheckFlag ? 0 : 1);
  if (aCheckFlag)
  {
    VelmType* locGlobal = InstanceSupport::Member(myEnvironment, locRowData.myGlobal);
    VelmType* locGround = InstanceSupport::Member(mySunSettings, locRowData.myGround);
    if (locGlobal && locGround && aBoxId != IDC_ELEVATION_GLOBAL)
    {
      // The copy has to come first, since the button then reads its colour from the sun settings.
      locCopyColor(locGround, locGlobal);
      (aBoxId == IDC_AMBIENT_GLOBAL ? myAmbientButton : myDirectionalButton).UpdateFromData(mySunSettings, true, nullptr);
    }
    else if (locGlobal && locGround)
    {
      locGround->SetValueFloat(locGlobal->GetValueFloat());
      // The edit shows the rounded text, so a global elevation of 33.3333 appears as "33.33", and
      // the collection is given the same text as if it had been typed.
      const KC_String locText = ElevationText(locGlobal->GetValueFloat());
      if (mySink)
        mySink->SetText(IDC_ELEVATION_EDIT, locText);
      myGroundItems.OnEditChange(mySunSettings, IDC_ELEVATION_EDIT, locText);
    }
  }
  if (mySink)
  {
    if (aBoxId == IDC_ELEVATION_GLOBAL)
    {
      mySink->Enable(IDC_ELEVATION_EDIT, !aCheckFlag);
      mySink->Enable(IDC_ELEVATION_SLIDER, !aCheckFlag);
    }
    else
      mySink->Enable(aBoxId == IDC_AMBIENT_GLOBAL ? IDC_AMBIENT_COLOR : IDC_DIRECTIONAL_COLOR, !aCheckFlag);
  }
  // LoadFromLightingData also comes through here, and loading alone must not count as a change.
  if (!myLoadingFlag)
    MarkModified();
}

void CEnvironmentAdvancedLightingGroundPage::OnLightingChanged()
{
  // Sends each box its present state again. Checked ones fetch the changed global value; unchecked
  // ones only have their override and enabled state written again.
  for (int i = 0; i < 3; ++i)
    OnUseGlobal(locGlobalRows[i].myBox, myGlobalFlags[i]);
}

// Puts the text "<empty>" in both map names of the metadata, and does nothing when there is no
// editor instance or no metadata.
void CEnvironmentAdvancedLightingGroundPage::ClearGeneratedMaps()
{
  VelmType* locMetadata = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
  if (!locMetadata)
    return;
  InstanceSupport::SetText(locMetadata, "myGeneratedShadowMap", "<empty>");
  InstanceSupport::SetText(locMetadata, "myGeneratedShadowSurroundMap", "<empty>");
}

// Only shows the choice; the stored detail is written by the callers. The recalculation button is
// disabled while shadows are off.
void CEnvironmentAdvancedLightingGroundPage::SetShadowDetailButton(int aButtonId)
{
  myShadowDetailButton = aButtonId;
  if (!mySink)
    return;
  for (int locId : {int(IDC_SHADOW_OFF), int(IDC_SHADOW_FAST), int(IDC_SHADOW_FULL)})
    mySink->SetChecked(locId, locId == aButtonId);
  mySink->Enable(IDC_RECALC, aButtonId != IDC_SHADOW_OFF);
}

void CEnvironmentAdvancedLightingGroundPage::OnShadowDetail(int aButtonId)
{
  VelmType* locMetadata = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMetadataVelm() : nullptr;
  VelmType* locSettings = locMetadata ? locMetadata->FindMember("mySunSettings") : nullptr;
  if (!locSettings)
    return;
  // Any id other than the fast and full buttons counts as off.
  const int locButton = aButtonId == IDC_SHADOW_FAST || aButtonId == IDC_SHADOW_FULL ? aButtonId : int(IDC_SHADOW_OFF);
  // Stored as -1 for fast, 0 for off and 1 for full, the same coding LoadFromLightingData reads.
  InstanceSupport::SetInt(locSettings, "myShadowDetail",
                          locButton == IDC_SHADOW_FAST ? -1 : (locButton == IDC_SHADOW_FULL ? 1 : 0));
  SetShadowDetailButton(locButton);
  if (locButton == IDC_SHADOW_OFF)
    ClearGeneratedMaps();
  // The detail is saved with the map like every other setting.
  if (!myLoadingFlag)
    MarkModified();
}

bool CEnvironmentAdvancedLightingGroundPage::LoadFromLightingData(VelmType* anEnvironmentSource,
                                                                  VelmType* aSunSettingsSource, bool anApplyFlag)
{
  if (!myEnvironment || !mySunSettings || !anEnvironmentSource || !aSunSettingsSource)
    return false;
  myLoadingFlag = true;
  mySpecularItems.UpdateFromData(anEnvironmentSource, anApplyFlag, anApplyFlag ? myEnvironment : nullptr);
  // A null target means the controls only show the source; with a target the values are also
  // written to the page's sun settings.
  VelmType* locTarget = anApplyFlag ? mySunSettings : nullptr;
  myGroundItems.UpdateFromData(aSunSettingsSource, anApplyFlag, locTarget);
  myAmbientButton.UpdateFromData(aSunSettingsSource, anApplyFlag, locTarget);
  myDirectionalButton.UpdateFromData(aSunSettingsSource, anApplyFlag, locTarget);
  VelmType* locDetail = aSunSettingsSource->FindMember("myShadowDetail");
  // A source without the member counts as 0, which is shadows off.
  const int locDetailValue = locDetail ? locDetail->GetValueInt() : 0;
  if (anApplyFlag)
    InstanceSupport::SetInt(mySunSettings, "myShadowDetail", locDetailValue);
  for (int i = 0; i < 3; ++i)
  {
    VelmType* locOverride = mySunSettings->FindMember(locGlobalRows[i].myOverride);
    // The box is on only when the override exists and is 0, so a record without the member leaves
    // the ground on its own value.
    myGlobalFlags[i] = locOverride && locOverride->GetValueInt() == 0;
  }
  // Must follow both the updates above and the reading of the flags: each checked box now replaces
  // the ground value just loaded with the global one.
  OnLightingChanged();
  // Only the sign counts, so any negative detail selects fast and any positive one full.
  SetShadowDetailButton(locDetailValue < 0 ? IDC_SHADOW_FAST : (locDetailValue == 0 ? IDC_SHADOW_OFF : IDC_SHADOW_FULL));
  if (locDetailValue == 0)
    ClearGeneratedMaps();
  myLoadingFlag = false;
  return true;
}

void CEnvironmentAdvancedLightingGroundPage::OnHScroll(int aSliderId, int aPosition)
{
  if (myLoadingFlag || !myEnvironment || !mySunSettings)
    return;
  // The id is offered to both collections, each with the record its values live in: the
  // environment for the specular exponent, the sun settings for the rest.
  mySpecularItems.OnHScroll(myEnvironment, aSliderId, aPosition);
  myGroundItems.OnHScroll(mySunSettings, aSliderId, aPosition);
  MarkModified();
}

void CEnvironmentAdvancedLightingGroundPage::OnEditChange(int anEditId, const char* aText)
{
  if (myLoadingFlag || !myEnvironment || !mySunSettings)
    return;
  mySpecularItems.OnEditChange(myEnvironment, anEditId, aText);
  myGroundItems.OnEditChange(mySunSettings, anEditId, aText);
  MarkModified();
}

bool CEnvironmentAdvancedLightingGroundPage::OnColorButton(int aButtonId)
{
  if (!mySunSettings)
    return false;
  // Any id other than the ambient button's is taken as the directional one.
  CColorButton& locButton = aButtonId == IDC_AMBIENT_COLOR ? myAmbientButton : myDirectionalButton;
  const bool locChosenFlag = locButton.ChooseColor(mySunSettings, true);
  MarkModified();
  return locChosenFlag;
}

CEnvironmentAdvancedLightingGroundPage::ShadowMapFunction CEnvironmentAdvancedLightingGroundPage::ourShadowMapFunction =
  nullptr;

void CEnvironmentAdvancedLightingGroundPage::SetShadowMapFunction(ShadowMapFunction aFunction)
{
  ourShadowMapFunction = aFunction;
}

int CEnvironmentAdvancedLightingGroundPage::GenerateShadowMaps()
{
  auto locGenerate = [](bool aPlayfieldFlag) {
    // A function that has been set replaces the facade entirely, so the generation can then run
    // without an editor instance.
    if (ourShadowMapFunction)
      return ourShadowMapFunction(aPlayfieldFlag);
    if (!ZavedFacade::HasInstance())
    {
      KC_ERROR("Cannot generate the shadow map: the editor is not running");
      return false;
    }
    return ZavedFacade::GetInstance()->GenerateShadowMap(aPlayfieldFlag);
  };
  // The surround's map is made even when the play area's failed.
  const bool locPlayfieldFlag = locGenerate(true);
  // Each result gets its own variable; joining the two calls directly with && would skip the
  // surround after a failure.
  const bool locSurroundFlag = locGenerate(false);
  return locPlayfieldFlag && locSurroundFlag ? 1 : 0;
}

KC_String CEnvironmentAdvancedLightingGroundPage::ShadowMapDoneText(uint32_t anElapsedMilliseconds)
{
  KC_String locText;
  // Minutes as a decimal fraction, not minutes and seconds: 90000 milliseconds give "1.50
  // minutes".
  locText.Format("Done generating shadowmap.\nTime taken: %.2f minutes", double(anElapsedMilliseconds) / 60000.0);
  return locText;
}

void CEnvironmentAdvancedLightingGroundPage::OnRecalcShadowMap()
{
  // A click that reaches the page while its own run pumps the interface
  // must not start a second run inside the first.
  if (myGeneratingFlag)
    return;
  myGeneratingFlag = true;
  const uint32_t locStart = myClock ? myClock() : OS_GetMilliseconds();
  int locResult = 0;
  {
    // The inner block ends the progress box's life before any error or information box is shown.
    CDlgGeneralProgress locProgress;
    locResult = locProgress.DoAction([]() { return GenerateShadowMaps() == 1; }) ? 1 : 0;
  }
  // Unsigned subtraction stays right when the millisecond counter wraps: a start of 4294967000 and
  // an end of 704 give 1000. Both readings must come from the same clock.
  const uint32_t locElapsed = (myClock ? myClock() : OS_GetMilliseconds()) - locStart;
  myGeneratingFlag = false;
  if (locResult == 0)
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  const KC_String locText = ShadowMapDoneText(locElapsed);
  if (myShowInformation)
    myShowInformation(locText.GetString(), "Generate shadowmap");
  else
    KC_DEBUG("Generate shadowmap: %s", locText.GetString());
}
