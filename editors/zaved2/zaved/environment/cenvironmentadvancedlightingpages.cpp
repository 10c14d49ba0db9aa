/*
 * Three pages of the advanced lighting dialog, for objects, trees and soft shadows, each
 * connecting edits, sliders and colour buttons to named members. The object and tree pages work on
 * the environment, the soft shadow page on the sun settings. All follow the same course: the
 * constructor registers the items, OnInitDialog binds them to the sink, InitControls prepares
 * them, and LoadFromLightingData fills them under the loading flag. User changes then come in
 * through the handlers, which write to the page's record and mark the map modified. The tree page
 * can also follow the global lighting, by copying the global values over its own.
 */
#include "cenvironmentadvancedlightingpages.h"

#include "instancesupport.h"
#include "velmtype.h"
#include "zavedcontrolsink.h"
#include "zavedenvironmentfunctioninvoker.h"

#include <cstring>

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;

  // Copies a whole member, such as a colour, to another place in the same environment; when either
  // is missing nothing changes.
  void locCopyRecord(VelmType* anEnvironment, const char* aFrom, const char* aTo)
  {
    VelmType* locFrom = InstanceSupport::Member(anEnvironment, aFrom);
    VelmType* locTo = InstanceSupport::Member(anEnvironment, aTo);
    if (locFrom && locTo)
      locTo->CopyFrom(locFrom);
  }

  // A missing source leaves the target as it was, instead of setting it to zero.
  void locCopyFloat(VelmType* anEnvironment, const char* aFrom, const char* aTo)
  {
    if (VelmType* locFrom = InstanceSupport::Member(anEnvironment, aFrom))
      InstanceSupport::SetFloat(anEnvironment, aTo, locFrom->GetValueFloat());
  }
}

// ---- Object ---------------------------------------------------------------------------------

CEnvironmentAdvancedLightingObjectPage::CEnvironmentAdvancedLightingObjectPage()
  : CEnvironmentSettingsPage(DIALOG_ID, "Object")
{
  // A dotted name is a path into a nested record, so this value is shared with everything else
  // that reads the directional light. The tree page copies it as its global overbright factor.
  myObjectItems.AddItem(IDC_OVERBRIGHT_EDIT, IDC_OVERBRIGHT_SLIDER, "myDirectionalLight.myOverbrightFactor", 0, 1,
                        nullptr, Fn::SUN_OVERBRIGHT, -1);
  myObjectItems.AddItem(IDC_SHADOW_FACTOR_EDIT, IDC_SHADOW_FACTOR_SLIDER, "myShadowFactor", 0, 1, nullptr,
                        Fn::SHADOW_FACTOR, -1);
  // The only item of this page that runs from 0 to 360; the other two are factors from 0 to 1.
  myObjectItems.AddItem(IDC_FILL_DIRECTION_EDIT, IDC_FILL_DIRECTION_SLIDER, "myFillLightDirection", 0, 360, nullptr,
                        Fn::FILL_LIGHT_DIRECTION, -1);
  AddControlIds(myObjectItems);
  myControlIds.Add(IDC_SHADOW_COLOR);
  myControlIds.Add(IDC_FILL_COLOR);
}

bool CEnvironmentAdvancedLightingObjectPage::RefreshDataReferences()
{
  CEnvironmentSettingsPage::RefreshDataReferences();
  // The sun settings are not needed by this page, so only a missing environment makes it unusable.
  SetUsableAfterRefresh(myEnvironment != nullptr);
  return true;
}

bool CEnvironmentAdvancedLightingObjectPage::OnInitDialog()
{
  myObjectItems.DoDataExchange(mySink);
  myShadowColorButton.Bind(mySink, IDC_SHADOW_COLOR);
  myFillColorButton.Bind(mySink, IDC_FILL_COLOR);
  return true;
}

bool CEnvironmentAdvancedLightingObjectPage::InitControls()
{
  myObjectItems.OnInitDialog();
  // The member named here is the one the button later reads and writes in whichever record it is
  // handed, so a wrong name would connect it to another colour.
  myShadowColorButton.Setup("myShadowColor", Fn::SHADOW_COLOR, false, "Choose Color");
  myFillColorButton.Setup("myFillLightColor", Fn::FILL_LIGHT_COLOR, false, "Choose Color");
  return true;
}

bool CEnvironmentAdvancedLightingObjectPage::LoadFromLightingData(VelmType* anEnvironmentSource, VelmType*,
                                                                  bool anApplyFlag)
{
  if (!myEnvironment || !anEnvironmentSource)
    return false;
  myLoadingFlag = true;
  // The page has no box for these two overrides, so they are switched on at each load, in the
  // page's own environment and whatever anApplyFlag says.
  InstanceSupport::SetInt(myEnvironment, "myFillLightOverrideDirection", 1);
  InstanceSupport::SetInt(myEnvironment, "myFillLightOverrideColor", 1);
  // With a null target the controls only show the source; with the environment as target the
  // values are written there as well.
  VelmType* locTarget = anApplyFlag ? myEnvironment : nullptr;
  myObjectItems.UpdateFromData(anEnvironmentSource, anApplyFlag, locTarget);
  myShadowColorButton.UpdateFromData(anEnvironmentSource, anApplyFlag, locTarget);
  myFillColorButton.UpdateFromData(anEnvironmentSource, anApplyFlag, locTarget);
  myLoadingFlag = false;
  return true;
}

void CEnvironmentAdvancedLightingObjectPage::OnHScroll(int aSliderId, int aPosition)
{
  // Moves that arrive while the page is being loaded are ignored, as they come from the filling
  // and not from the user.
  if (myLoadingFlag || !myEnvironment)
    return;
  myObjectItems.OnHScroll(myEnvironment, aSliderId, aPosition);
  MarkModified();
}

void CEnvironmentAdvancedLightingObjectPage::OnEditChange(int anEditId, const char* aText)
{
  if (myLoadingFlag || !myEnvironment)
    return;
  myObjectItems.OnEditChange(myEnvironment, anEditId, aText);
  MarkModified();
}

bool CEnvironmentAdvancedLightingObjectPage::OnColorButton(int aButtonId)
{
  if (!myEnvironment)
    return false;
  // Any id other than the shadow colour's is taken as the fill colour.
  CColorButton& locButton = aButtonId == IDC_SHADOW_COLOR ? myShadowColorButton : myFillColorButton;
  const bool locChosenFlag = locButton.ChooseColor(myEnvironment, true);
  if (!myLoadingFlag)
    MarkModified();
  return locChosenFlag;
}

// ---- Tree -----------------------------------------------------------------------------------

CEnvironmentAdvancedLightingTreePage::CEnvironmentAdvancedLightingTreePage()
  : CEnvironmentSettingsPage(DIALOG_ID, "Tree")
{
  // Both factors and the three colours of this page name the same function id, unlike the object
  // page, where each value has its own.
  myTreeItems.AddItem(IDC_OVERBRIGHT_EDIT, IDC_OVERBRIGHT_SLIDER, "myTreeOverbrightFactor", 0, 1, nullptr,
                      Fn::TREE_LIGHTING, -1);
  myTreeItems.AddItem(IDC_SHADOW_FACTOR_EDIT, IDC_SHADOW_FACTOR_SLIDER, "myTreeShadowFactor", 0, 1, nullptr,
                      Fn::TREE_LIGHTING, -1);
  AddControlIds(myTreeItems);
  for (int locId : {int(IDC_AMBIENT_COLOR), int(IDC_DIRECTIONAL_COLOR), int(IDC_SHADOW_COLOR), int(IDC_USE_GLOBAL)})
    myControlIds.Add(locId);
}

bool CEnvironmentAdvancedLightingTreePage::RefreshDataReferences()
{
  CEnvironmentSettingsPage::RefreshDataReferences();
  SetUsableAfterRefresh(myEnvironment != nullptr);
  return true;
}

bool CEnvironmentAdvancedLightingTreePage::OnInitDialog()
{
  myTreeItems.DoDataExchange(mySink);
  myAmbientButton.Bind(mySink, IDC_AMBIENT_COLOR);
  myDirectionalButton.Bind(mySink, IDC_DIRECTIONAL_COLOR);
  myShadowColorButton.Bind(mySink, IDC_SHADOW_COLOR);
  return true;
}

bool CEnvironmentAdvancedLightingTreePage::InitControls()
{
  myTreeItems.OnInitDialog();
  myAmbientButton.Setup("myTreeAmbientColor", Fn::TREE_LIGHTING, false, "Choose Color");
  myDirectionalButton.Setup("myTreeDirectionalColor", Fn::TREE_LIGHTING, false, "Choose Color");
  myShadowColorButton.Setup("myTreeShadowColor", Fn::TREE_LIGHTING, false, "Choose Color");
  return true;
}

// One box governs five values: ambient, directional and shadow colour, overbright and shadow
// factor. Checking it overwrites the trees' own values with the global ones, and unchecking does
// not bring the old ones back; it only enables the controls again.
void CEnvironmentAdvancedLightingTreePage::OnUseGlobal(bool aCheckFlag)
{
  if (!myEnvironment)
    return;
  myUseGlobalFlag = aCheckFlag;
  if (mySink)
    mySink->SetChecked(IDC_USE_GLOBAL, aCheckFlag);
  // The stored member has the opposite sense of the box: 0 follows the global lighting, 1 keeps
  // the trees' own.
  InstanceSupport::SetInt(myEnvironment, "myTreeOverrideLighting", aCheckFlag ? 0 : 1);
  if (aCheckFlag)
  {
    // All five copies come before the controls are updated, because the controls read the tree
    // members and would otherwise show the old values.
    locCopyRecord(myEnvironment, "myLightAmbient", "myTreeAmbientColor");
    locCopyRecord(myEnvironment, "myDirectionalLight.myColor", "myTreeDirectionalColor");
    locCopyFloat(myEnvironment, "myDirectionalLight.myOverbrightFactor", "myTreeOverbrightFactor");
    locCopyFloat(myEnvironment, "myShadowFactor", "myTreeShadowFactor");
    locCopyRecord(myEnvironment, "myShadowColor", "myTreeShadowColor");
    myAmbientButton.UpdateFromData(myEnvironment, true, nullptr);
    myDirectionalButton.UpdateFromData(myEnvironment, true, nullptr);
    myShadowColorButton.UpdateFromData(myEnvironment, true, nullptr);
    // The two factors are already in the environment, so the items only need to show them and get
    // no target to write to.
    myTreeItems.UpdateFromData(myEnvironment, false, nullptr);
  }
  if (mySink)
    for (int locId : {int(IDC_AMBIENT_COLOR), int(IDC_DIRECTIONAL_COLOR), int(IDC_SHADOW_COLOR)})
      mySink->Enable(locId, !aCheckFlag);
  // Covers the edits and sliders of both factors; the colour buttons are not part of the
  // collection and are enabled one by one above.
  myTreeItems.EnableAll(!aCheckFlag);
  if (!myLoadingFlag)
    MarkModified();
}

void CEnvironmentAdvancedLightingTreePage::OnLightingChanged()
{
  // Repeats the present state, so a checked box copies the changed global values again, while an
  // unchecked one leaves the trees' values alone.
  OnUseGlobal(myUseGlobalFlag);
}

bool CEnvironmentAdvancedLightingTreePage::LoadFromLightingData(VelmType* anEnvironmentSource, VelmType*,
                                                                bool anApplyFlag)
{
  if (!myEnvironment || !anEnvironmentSource)
    return false;
  myLoadingFlag = true;
  VelmType* locOverride = myEnvironment->FindMember("myTreeOverrideLighting");
  // A missing override counts as the trees' own lighting. The call comes before the controls are
  // filled: when the source is the page's own environment, they then show the global values just
  // copied. The loading flag, already set, keeps it from marking the map modified.
  OnUseGlobal(locOverride && locOverride->GetValueInt() == 0);
  // These two have no box on the page either, and are switched on at each load.
  InstanceSupport::SetInt(myEnvironment, "myTreeOverrideShadows", 1);
  InstanceSupport::SetInt(myEnvironment, "myTreeOverrideStemDarkening", 1);
  VelmType* locTarget = anApplyFlag ? myEnvironment : nullptr;
  myTreeItems.UpdateFromData(anEnvironmentSource, anApplyFlag, locTarget);
  myAmbientButton.UpdateFromData(anEnvironmentSource, anApplyFlag, locTarget);
  myDirectionalButton.UpdateFromData(anEnvironmentSource, anApplyFlag, locTarget);
  myShadowColorButton.UpdateFromData(anEnvironmentSource, anApplyFlag, locTarget);
  myLoadingFlag = false;
  return true;
}

void CEnvironmentAdvancedLightingTreePage::OnHScroll(int aSliderId, int aPosition)
{
  if (!myEnvironment)
    return;
  myTreeItems.OnHScroll(myEnvironment, aSliderId, aPosition);
  if (!myLoadingFlag)
    MarkModified();
}

void CEnvironmentAdvancedLightingTreePage::OnEditChange(int anEditId, const char* aText)
{
  if (!myEnvironment || myLoadingFlag)
    return;
  myTreeItems.OnEditChange(myEnvironment, anEditId, aText);
  MarkModified();
}

bool CEnvironmentAdvancedLightingTreePage::OnColorButton(int aButtonId)
{
  if (!myEnvironment)
    return false;
  // The shadow colour is the fallback for any id that is neither ambient nor directional.
  CColorButton& locButton = aButtonId == IDC_AMBIENT_COLOR
                              ? myAmbientButton
                              : (aButtonId == IDC_DIRECTIONAL_COLOR ? myDirectionalButton : myShadowColorButton);
  // When no colour was chosen the page returns here, so a cancelled choice does not mark the map
  // modified.
  if (!locButton.ChooseColor(myEnvironment, true))
    return false;
  if (!myLoadingFlag)
    MarkModified();
  return true;
}

// ---- Soft shadows ---------------------------------------------------------------------------

namespace
{
  // One slider with its edit. The lower end is 0 for all of them, so only the upper end is kept
  // here.
  struct SoftShadowItem
  {
    int mySlider;
    int myEdit;
    const char* myMember;
    float myMax;
  };
  // Each row gives the slider first and the edit second, while AddItem takes the edit first; the
  // constructor swaps them by name. The two sizes in metres reach 10, the other five values 1.
  const SoftShadowItem locSoftShadowItems[] = {
    {2137, 1847, "mySoftShadowsSettings.myOnRoadsFactor", 1},
    {1575, 1574, "mySoftShadowsSettings.myPropShadowStrength", 1},
    {1579, 1578, "mySoftShadowsSettings.myPropShadowMinSizeMeters", 10},
    {1577, 1576, "mySoftShadowsSettings.myPropShadowSoftness", 1},
    {1581, 1580, "mySoftShadowsSettings.myTreeShadowDarkness", 1},
    {1583, 1582, "mySoftShadowsSettings.myTreeShadowSizeMeters", 10},
    {1585, 1584, "mySoftShadowsSettings.myTreeShadowDarknessCap", 1},
  };
  const char* const locEnabledMember = "mySoftShadowsSettings.myEnabledFlag";
}

CEnvironmentAdvancedLightingSoftShadowsPage::CEnvironmentAdvancedLightingSoftShadowsPage()
  : CEnvironmentSettingsPage(DIALOG_ID, "Soft Shadows")
{
  // The group id must exist before the items are added with it. It lets one call enable or disable
  // all seven; the "enabled" box is no member of the group, so it stays usable when the rest is
  // off.
  mySoftShadowGroup = mySoftShadowItems.AllocateGroupId();
  for (const SoftShadowItem& i : locSoftShadowItems)
    mySoftShadowItems.AddItem(i.myEdit, i.mySlider, i.myMember, 0, i.myMax, nullptr, -1, mySoftShadowGroup);
  AddControlIds(mySoftShadowItems);
  myControlIds.Add(IDC_ENABLED);
}

bool CEnvironmentAdvancedLightingSoftShadowsPage::RefreshDataReferences()
{
  CEnvironmentSettingsPage::RefreshDataReferences();
  // This page neither reads nor writes the environment, so the sun settings alone decide whether
  // it can be used.
  SetUsableAfterRefresh(mySunSettings != nullptr);
  return true;
}

bool CEnvironmentAdvancedLightingSoftShadowsPage::OnInitDialog()
{
  mySoftShadowItems.DoDataExchange(mySink);
  return true;
}

bool CEnvironmentAdvancedLightingSoftShadowsPage::InitControls()
{
  mySoftShadowItems.OnInitDialog();
  return true;
}

void CEnvironmentAdvancedLightingSoftShadowsPage::OnEnabled(bool aCheckFlag)
{
  if (!mySunSettings)
    return;
  myEnabledFlag = aCheckFlag;
  // The flag is stored as a word, not a number, and LoadFromLightingData compares it with the same
  // spelling.
  InstanceSupport::SetText(mySunSettings, locEnabledMember, aCheckFlag ? "TRUE" : "FALSE");
  // Only the controls are switched; the seven values stay in the sun settings and are there again
  // when the box is checked.
  mySoftShadowItems.EnableGroup(mySoftShadowGroup, aCheckFlag);
  if (!myLoadingFlag)
    MarkModified();
}

bool CEnvironmentAdvancedLightingSoftShadowsPage::LoadFromLightingData(VelmType*, VelmType* aSunSettingsSource,
                                                                       bool anApplyFlag)
{
  if (!mySunSettings || !aSunSettingsSource)
    return false;
  myLoadingFlag = true;
  mySoftShadowItems.UpdateFromData(aSunSettingsSource, anApplyFlag, anApplyFlag ? mySunSettings : nullptr);
  VelmType* locSourceFlag = InstanceSupport::Member(aSunSettingsSource, locEnabledMember);
  // The stored text may be in quotes, which are removed so that it compares equal to the plain
  // word. A source without the member counts as "FALSE".
  const KC_String locFlag = locSourceFlag ? VelmType::StripQuotes(locSourceFlag->GetValue()) : KC_String("FALSE");
  if (anApplyFlag)
  {
    // The flag is a text: copied as it stands ("TRUE" read as a number is 0).
    InstanceSupport::SetText(mySunSettings, locEnabledMember, locFlag);
    // Called without testing the loading flag, which is set here, because applying another record
    // really changes the map's settings.
    MarkModified();
  }
  // Only this exact spelling switches the shadows on: "true" or "1" would leave the box unchecked
  // and the group disabled.
  myEnabledFlag = strcmp(locFlag, "TRUE") == 0;
  if (mySink)
    mySink->SetChecked(IDC_ENABLED, myEnabledFlag);
  // Comes after the items were filled, so their enabled state is settled by the flag just read,
  // whether or not the values were applied.
  mySoftShadowItems.EnableGroup(mySoftShadowGroup, myEnabledFlag);
  myLoadingFlag = false;
  return true;
}

void CEnvironmentAdvancedLightingSoftShadowsPage::OnHScroll(int aSliderId, int aPosition)
{
  // A change during loading is dropped here, so the page's own filling neither writes to the sun
  // settings nor marks the map modified.
  if (myLoadingFlag || !mySunSettings)
    return;
  mySoftShadowItems.OnHScroll(mySunSettings, aSliderId, aPosition);
  MarkModified();
}

void CEnvironmentAdvancedLightingSoftShadowsPage::OnEditChange(int anEditId, const char* aText)
{
  // The same rule as for the sliders, needed because filling an edit can look like typing.
  if (myLoadingFlag || !mySunSettings)
    return;
  mySoftShadowItems.OnEditChange(mySunSettings, anEditId, aText);
  MarkModified();
}
