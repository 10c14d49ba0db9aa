/*
 * Edits bloom setups held as VelmType records and copies value edits into the 3D layer's live
 * phase. A selection goes through Select and ApplySelectedSetup, which names the setup in the map
 * data, saves the setups file, loads the controls from the record and then binds the live phase.
 * The control handlers write the record first, then the phase that GetLivePhase returns, and mark
 * the page modified. RefillSetups has to run before a selection can find a setup, and OnInitDialog
 * before a save, since it builds the path. myNames and mySetups run parallel, and mySelection
 * indexes both.
 */
#include "cdlgbloomeditor.h"

#include "cenvironmentposteffectspage.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "sy3d_render.h"
#include "velmtype.h"
#include "za3d_bloom.h"
#include "zavedconfig.h"
#include "zavedcontrolsink.h"
#include "zavedfacade.h"

#include <cstdlib>
#include <cstring>

const char* const CDlgBloomEditor::PERSISTENCE_NAME = "BloomEditorDlg";
const char* const CDlgBloomEditor::CONFIG_FILE = "BloomConfig.ini";

namespace
{
  // Ties one edit-and-slider pair of the colour ramp to the two places its value lives: a member
  // path below the ramp record and one float of the live ramp.
  struct RampItem
  {
    int myEdit;
    int mySlider;
    const char* myMember;
    // The upper end of the range; the constructor passes 0 as the lower end for each item.
    float myMax;
    // 0 for the X items, which depend on the ramp check box alone; 1 for Y and Z, which also need
    // the RGB colour mode (see EnableColorRamp).
    int16_t myGroup;
    // A pointer to a three-float member rather than to a float, so the table needs no ramp object;
    // BindLivePhase applies it to the live ramp and indexes the result with myComponent.
    float (ZA3D_BloomColorRamp::*myLiveField)[3];
    int myComponent;
  };
  using R = ZA3D_BloomColorRamp;
  // The second row ties edit 2527 and slider 2549 to the record's myCenter.myY, range 0 to 2,
  // group 1, and to the live float myCenter[1]. The ids must agree with the ramp rows from which
  // the window creates its controls.
  const RampItem locRampItems[] = {
    {2526, 2548, "myCenter.myX", 2, 0, &R::myCenter, 0},
    {2527, 2549, "myCenter.myY", 2, 1, &R::myCenter, 1},
    {2528, 2550, "myCenter.myZ", 2, 1, &R::myCenter, 2},
    {2529, 2551, "myScale.myX", 3, 0, &R::myScale, 0},
    {2530, 2552, "myScale.myY", 3, 1, &R::myScale, 1},
    {2531, 2553, "myScale.myZ", 3, 1, &R::myScale, 2},
    {2535, 2558, "myExponent.myX", 3, 0, &R::myExponent, 0},
    {2536, 2559, "myExponent.myY", 3, 1, &R::myExponent, 1},
    {2537, 2560, "myExponent.myZ", 3, 1, &R::myExponent, 2},
    {2538, 2545, "myMinClampAt.myX", 1, 0, &R::myMinClampAt, 0},
    {2539, 2546, "myMinClampAt.myY", 1, 1, &R::myMinClampAt, 1},
    {2540, 2547, "myMinClampAt.myZ", 1, 1, &R::myMinClampAt, 2},
    {2532, 2542, "myMaxClampAt.myX", 1, 0, &R::myMaxClampAt, 0},
    {2533, 2543, "myMaxClampAt.myY", 1, 1, &R::myMaxClampAt, 1},
    {2534, 2544, "myMaxClampAt.myZ", 1, 1, &R::myMaxClampAt, 2},
  };

  // A null record or a missing member gives an empty string, so callers compare or pass on the
  // result without a check. Quotes are stripped so that a stored value compares equal to a bare
  // word such as TRUE.
  KC_String locText(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? InstanceSupport::Member(aRecord, aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // A null record or a missing member reads as 0, which the controls then show like a stored zero.
  float locFloat(VelmType* aRecord, const char* aMember)
  {
    VelmType* locMember = aRecord ? InstanceSupport::Member(aRecord, aMember) : nullptr;
    return locMember ? locMember->GetValueFloat() : 0.0f;
  }

  // Null marks an id that is not one of the five fixed combo boxes; OnComboSelected rejects such
  // an id.
  const char* locComboMember(int aComboId)
  {
    switch (aComboId)
    {
    case CDlgBloomEditor::IDC_BLOOM_TYPE: return "myBloomType";
    case CDlgBloomEditor::IDC_BLUR_MODE: return "myBlurMode";
    case CDlgBloomEditor::IDC_COLOR_MODE: return "myColorMode";
    case CDlgBloomEditor::IDC_SOURCE_BLEND: return "mySourceBlend";
    case CDlgBloomEditor::IDC_DEST_BLEND: return "myDestBlend";
    default: return nullptr;
    }
  }

  // The first three members hold the words TRUE or FALSE, the invert flags a number.
  // LoadPhaseToControls and OnCheck therefore treat the two groups differently.
  const char* locCheckMember(int aBoxId)
  {
    switch (aBoxId)
    {
    case CDlgBloomEditor::IDC_ENABLED: return "myEnabledFlag";
    case CDlgBloomEditor::IDC_BLUR_MASKING: return "myBlurMasking";
    case CDlgBloomEditor::IDC_COLOR_RAMP: return "myColorRampFlag";
    case CDlgBloomEditor::IDC_INVERT_R: return "myBloomColorRamp.myInvertFlag.myR";
    case CDlgBloomEditor::IDC_INVERT_G: return "myBloomColorRamp.myInvertFlag.myG";
    case CDlgBloomEditor::IDC_INVERT_B: return "myBloomColorRamp.myInvertFlag.myB";
    default: return nullptr;
    }
  }
}

// The order of the entries is part of the contract: the window fills its boxes in this order and
// OnComboSelected indexes the same list. Index and value can differ, as with SRCALPHA, which sits
// at index 4 of the blend list and has the value 5. The lists are static, so the returned
// reference stays valid; an unknown id gets the empty list.
const std::vector<CDlgBloomEditor::Choice>& CDlgBloomEditor::GetChoices(int aComboId)
{
  static const std::vector<Choice> locTypes = {{"HIRES", 0}, {"BLURRED", 1}};
  static const std::vector<Choice> locBlurModes = {{"NORMAL_BLUR", 0}, {"BLEED_LIGHT", 1}, {"BLEED_DARK", 2}};
  static const std::vector<Choice> locColorModes = {{"RGB", 0}, {"DESATURATED", 1}};
  static const std::vector<Choice> locBlends = {{"ZERO", 1},        {"ONE", 2},         {"SRCCOLOR", 3},
                                                {"INVSRCCOLOR", 4}, {"SRCALPHA", 5},    {"INVSRCALPHA", 6},
                                                {"DSTALPHA", 7},    {"INVDSTALPHA", 8}, {"DSTCOLOR", 9},
                                                {"INVDSTCOLOR", 10}, {"SRCALPHASAT", 11}};
  static const std::vector<Choice> locNone;
  switch (aComboId)
  {
  case IDC_BLOOM_TYPE: return locTypes;
  case IDC_BLUR_MODE: return locBlurModes;
  case IDC_COLOR_MODE: return locColorModes;
  case IDC_SOURCE_BLEND:
  case IDC_DEST_BLEND: return locBlends;
  default: return locNone;
  }
}

CDlgBloomEditor::CDlgBloomEditor(CEnvironmentPostEffectsPage* anOwnerPage) : myOwnerPage(anOwnerPage)
{
  // There is no sink yet, so this only registers the items; OnInitDialog gives the collection its
  // sink later.
  for (const RampItem& i : locRampItems)
    myRampItems.AddItem(i.myEdit, i.mySlider, i.myMember, 0, i.myMax, nullptr, -1, i.myGroup);
}

CDlgBloomEditor::~CDlgBloomEditor()
{
  // The facade must not keep a pointer to a destroyed subscriber. It may already be gone when the
  // dialog ends, hence the HasInstance test.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

// SetSink must have run before, because the ramp items and the colour buttons receive mySink here.
bool CDlgBloomEditor::OnInitDialog()
{
  myRampItems.DoDataExchange(mySink);
  myColorButton.Bind(mySink, IDC_COLOR);
  myMinClampButton.Bind(mySink, IDC_MIN_CLAMP_COLOR);
  myMaxClampButton.Bind(mySink, IDC_MAX_CLAMP_COLOR);
  myColorButton.Setup("myColor", -1, true, "Choose Color");
  myMinClampButton.Setup("myMinClampValue", -1, true, "Choose Color");
  myMaxClampButton.Setup("myMaxClampValue", -1, true, "Choose Color");
  myRampItems.OnInitDialog();
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  // Without a configuration the path becomes ./BloomConfig.ini. Later saves go to this path, and
  // the map data records it.
  myConfigPath.Format("%s/%s", locConfig ? locConfig->GetTempContentCreationDir() : ".", CONFIG_FILE);
  return true;
}

// Null while no setups record has been fetched or when the record has no such member, so callers
// test the result.
VelmType* CDlgBloomEditor::SetupList() const
{
  return mySetupsRecord ? mySetupsRecord->FindMember("myBloomSetups") : nullptr;
}

// Does nothing without a sink, so the editing logic also runs with no window attached.
void CDlgBloomEditor::Enable(int anId, bool anEnableFlag)
{
  if (mySink)
    mySink->Enable(anId, anEnableFlag);
}

// Answers from the editor's own copy of the states, not from the control; a box that was never
// loaded counts as off.
bool CDlgBloomEditor::IsChecked(int aBoxId) const
{
  for (const auto& c : myChecks)
    if (c.first == aBoxId)
      return c.second;
  return false;
}

// -1 covers both a box that was not loaded yet and a record text that matched none of the choices.
int CDlgBloomEditor::GetComboSelection(int aComboId) const
{
  for (const auto& c : myComboSelections)
    if (c.first == aComboId)
      return c.second;
  return -1;
}

// Stores an index rather than the text: "BLEED_DARK" in the blur mode box becomes 2. The
// comparison is case-sensitive, and a text that matches nothing stores -1.
void CDlgBloomEditor::SetCombo(int aComboId, const char* aText)
{
  const std::vector<Choice>& locChoices = GetChoices(aComboId);
  int locIndex = -1;
  for (size_t i = 0; i < locChoices.size() && locIndex < 0; ++i)
    if (strcmp(locChoices[i].myText, aText) == 0)
      locIndex = int(i);
  for (auto& c : myComboSelections)
    if (c.first == aComboId)
    {
      c.second = locIndex;
      return;
    }
  myComboSelections.emplace_back(aComboId, locIndex);
}

// Rebuilds both lists from the facade's record and leaves nothing selected, so a caller has to
// select again afterwards. The setup pointers are borrowed from that record, not owned.
void CDlgBloomEditor::RefillSetups()
{
  mySetupsRecord = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetBloomConfig() : nullptr;
  myNames.clear();
  mySetups.clear();
  mySelection = -1;
  myCurrentSetup = nullptr;
  myCurrentPhase = nullptr;
  // SetupList reads mySetupsRecord, so this has to follow the assignment above.
  VelmType* locList = SetupList();
  // Null members are skipped, so a position in mySetups need not equal the member's position in
  // the record.
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
    if (VelmType* locSetup = locList->GetMember(i))
    {
      myNames.push_back(locText(locSetup, "myName"));
      mySetups.push_back(locSetup);
    }
  // Subscribes at most once. A refused or impossible subscription leaves the flag false, and the
  // next refill tries again.
  if (!mySubscribedFlag && ZavedFacade::HasInstance())
    mySubscribedFlag = ZavedFacade::GetInstance()->Subscribe(ZE_RENDER_SIZE_CHANGED, this);
}

// Only turns an index that is out of range into -1: with three setups 2 stays 2 and 3 becomes -1.
// The record pointers and the live phase still belong to the old selection until
// ApplySelectedSetup runs, so the two calls go together.
void CDlgBloomEditor::Select(int anIndex)
{
  mySelection = anIndex >= 0 && anIndex < int(mySetups.size()) ? anIndex : -1;
}

void CDlgBloomEditor::SelectSetupByName(const char* aName)
{
  if (!aName)
    return;
  // An exact (case-blind) name first, so "warm" does not pick "warm2";
  // only then the first name starting with it.
  const int locLength = int(strlen(aName));
  int locFound = -1;
  for (size_t i = 0; i < myNames.size() && locFound < 0; ++i)
    if (KC_StrCmpNoCase(myNames[i], aName) == 0)
      locFound = int(i);
  // With only "warm2" and "warmer" in the list, "warm" finds nothing in the first loop and index 0
  // here.
  for (size_t i = 0; i < myNames.size() && locFound < 0; ++i)
    if (myNames[i].GetLength() >= locLength && KC_StrCmpNoCase(myNames[i].Left(locLength), aName) == 0)
      locFound = int(i);
  // locFound is still -1 when nothing matched; the call below then drops the current setup and
  // leaves the map data as it was.
  Select(locFound);
  ApplySelectedSetup();
}

// After a change of the render size the live phase is fetched again and the ramp items get new
// addresses; the record and the controls stay as they are. Other events are accepted and ignored.
bool CDlgBloomEditor::Receive(ZavedEventType anEvent, intptr_t)
{
  if (anEvent == ZE_RENDER_SIZE_CHANGED)
    BindLivePhase();
  return true;
}

// The order of the steps matters. The map data must hold the new name and path before
// BindLivePhase reads them back, and the file must be written before the 3D layer loads the setup
// from it. A failed save is logged and the remaining steps still run.
void CDlgBloomEditor::ApplySelectedSetup()
{
  VelmType* locMapData = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr;
  // The ramp items must not mirror the old setup's values into the view
  // while the new setup's values are shown.
  UnbindLivePhase();
  // With nothing selected, neither the map data nor the file is touched.
  if (mySelection < 0)
  {
    myCurrentSetup = nullptr;
    myCurrentPhase = nullptr;
    return;
  }
  if (locMapData)
  {
    InstanceSupport::SetText(locMapData, "myBloomSetup", myNames[size_t(mySelection)]);
    InstanceSupport::SetText(locMapData, "myBloomConfigFile", myConfigPath);
  }
  if (ZavedFacade::HasInstance() && !ZavedFacade::GetInstance()->SaveBloomConfig(myConfigPath))
    KC_ERROR("The bloom setups could not be written to %s", myConfigPath.GetString());
  LoadPhaseToControls();
  BindLivePhase();
}

// mySelection must index mySetups; ApplySelectedSetup returns before this call otherwise. If the
// setup has no phase, myCurrentPhase stays null and the handlers that edit values do nothing.
void CDlgBloomEditor::LoadPhaseToControls()
{
  myCurrentSetup = mySetups[size_t(mySelection)];
  myCurrentPhase = myCurrentSetup->FindMember("myBloomPhase");
  if (!myCurrentPhase)
    return;
  // The states must be complete before the two enable methods at the end run, because both ask
  // IsChecked.
  myChecks.clear();
  for (int locBox : {int(IDC_ENABLED), int(IDC_BLUR_MASKING), int(IDC_COLOR_RAMP)})
    myChecks.emplace_back(locBox, locText(myCurrentPhase, locCheckMember(locBox)) == "TRUE");
  // The invert flags are numbers in the record, so any value above 0 counts as checked.
  for (int locBox : {int(IDC_INVERT_R), int(IDC_INVERT_G), int(IDC_INVERT_B)})
    myChecks.emplace_back(locBox, locFloat(myCurrentPhase, locCheckMember(locBox)) > 0.0f);
  if (mySink)
    for (const auto& c : myChecks)
      mySink->SetChecked(c.first, c.second);
  // Combo boxes do not go through the sink: SetCombo keeps the index, and the window fetches it
  // with GetComboSelection.
  for (int locCombo :
       {int(IDC_BLOOM_TYPE), int(IDC_BLUR_MODE), int(IDC_COLOR_MODE), int(IDC_SOURCE_BLEND), int(IDC_DEST_BLEND)})
    SetCombo(locCombo, locText(myCurrentPhase, locComboMember(locCombo)));
  if (mySink)
  {
    KC_String locValue;
    // The number of passes is cut to a whole number, so 2.9 shows as 2, while the other three
    // values are rounded to two decimals, so 0.756 shows as 0.76.
    locValue.Format("%d", int(locFloat(myCurrentPhase, "myNumBlurPasses")));
    mySink->SetText(IDC_BLUR_PASSES, locValue);
    locValue.Format("%.2f", double(locFloat(myCurrentPhase, "myBlurExtraPunch")));
    mySink->SetText(IDC_BLUR_PUNCH, locValue);
    locValue.Format("%.2f", double(locFloat(myCurrentPhase, "myBlurMaskFactor")));
    mySink->SetText(IDC_BLUR_MASK_FACTOR, locValue);
    locValue.Format("%.2f", double(locFloat(myCurrentPhase, "myAlpha")));
    mySink->SetText(IDC_ALPHA, locValue);
  }
  myColorButton.UpdateFromData(myCurrentPhase, false, nullptr);
  VelmType* locRamp = myCurrentPhase->FindMember("myBloomColorRamp");
  // The ramp items and clamp buttons name their members relative to the ramp record, so they are
  // given locRamp and not the phase. A phase without a ramp record leaves them unchanged.
  if (locRamp)
  {
    myRampItems.UpdateFromData(locRamp, false, nullptr);
    myMinClampButton.UpdateFromData(locRamp, false, nullptr);
    myMaxClampButton.UpdateFromData(locRamp, false, nullptr);
  }
  EnableByBloomType(locText(myCurrentPhase, "myBloomType"));
  EnableColorRamp();
}

// Any type other than BLURRED turns the five blur controls off. The mask factor needs the blur
// masking box as well, so myChecks must be current before this runs.
void CDlgBloomEditor::EnableByBloomType(const char* aTypeName)
{
  const bool locBlurredFlag = strcmp(aTypeName, "BLURRED") == 0;
  for (int locId : {int(IDC_BLUR_PASSES), int(IDC_BLUR_PUNCH), int(IDC_BLUR_MODE), int(IDC_BLUR_MASKING)})
    Enable(locId, locBlurredFlag);
  Enable(IDC_BLUR_MASK_FACTOR, locBlurredFlag && IsChecked(IDC_BLUR_MASKING));
}

// With the ramp off everything here is disabled. With the ramp on and the mode DESATURATED, the X
// items, the R invert box and the clamp colours are enabled; RGB adds the Y and Z items and the G
// and B boxes. The mode is read from the record, so a new mode must be written there before this
// call.
void CDlgBloomEditor::EnableColorRamp()
{
  const bool locRampFlag = IsChecked(IDC_COLOR_RAMP);
  const bool locRgbFlag = locText(myCurrentPhase, "myColorMode") == "RGB";
  myRampItems.EnableGroup(0, locRampFlag);
  Enable(IDC_INVERT_R, locRampFlag);
  Enable(IDC_MIN_CLAMP_COLOR, locRampFlag);
  Enable(IDC_MAX_CLAMP_COLOR, locRampFlag);
  myRampItems.EnableGroup(1, locRampFlag && locRgbFlag);
  Enable(IDC_INVERT_G, locRampFlag && locRgbFlag);
  Enable(IDC_INVERT_B, locRampFlag && locRgbFlag);
}

void CDlgBloomEditor::UnbindLivePhase()
{
  myLiveSetup = nullptr;
  myLivePhase = nullptr;
  // Clearing the two pointers is not enough: the ramp items hold addresses inside the live phase
  // and would go on using them.
  for (const RampItem& i : locRampItems)
    myRampItems.BindValue(i.myEdit, nullptr);
}

void CDlgBloomEditor::BindLivePhase()
{
  // The 3D layer's bloom drops its active setup and loads the map's setup
  // from the map's file; its first phase is what the edits then reach.
  UnbindLivePhase();
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  ZA3D_BloomManager* locBloom = locRender ? locRender->GetBloomManager() : nullptr;
  VelmType* locMapData = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr;
  if (!locBloom || !locMapData)
    return;
  // The file and the name come from the map data, not from mySelection, so the map data has to be
  // up to date by now.
  myLiveSetup = locBloom->SetSetup(locText(locMapData, "myBloomConfigFile"), locText(locMapData, "myBloomSetup"));
  // GetPhase(0) needs at least one phase, so a setup without any is treated like no setup.
  if (!myLiveSetup || myLiveSetup->GetNumPhases() < 1)
  {
    myLiveSetup = nullptr;
    return;
  }
  myLivePhase = myLiveSetup->GetPhase(0);
  // For edit 2530 this is the address of myScale[1] in the live phase's ramp. It is valid only as
  // long as that phase exists.
  for (const RampItem& i : locRampItems)
    myRampItems.BindValue(i.myEdit, &(myLivePhase->myColorRamp.*i.myLiveField)[i.myComponent]);
}

// The result is meant for immediate use; handlers ask again for each edit instead of keeping the
// pointer.
ZA3D_BloomPhase* CDlgBloomEditor::GetLivePhase()
{
  if (!myLivePhase)
    return nullptr;
  // The manager may have dropped the setup since (another setup loaded, the
  // render resources rebuilt): then nothing is written through it.
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  ZA3D_BloomManager* locBloom = locRender ? locRender->GetBloomManager() : nullptr;
  // Only compares addresses and never reads through myLiveSetup, which may already be destroyed.
  for (int i = 0; locBloom && i < locBloom->GetNumSetups(); ++i)
    if (locBloom->GetSetup(i) == myLiveSetup)
      return myLivePhase;
  UnbindLivePhase();
  return nullptr;
}

// An index of -1 clears the current setup and leaves the page's own selection alone.
void CDlgBloomEditor::OnSetupSelected(int anIndex)
{
  Select(anIndex);
  ApplySelectedSetup();
  if (mySelection >= 0 && myOwnerPage)
    myOwnerPage->SelectSetupName(myNames[size_t(mySelection)]);
}

void CDlgBloomEditor::OnAdd()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPrototype = locConfig ? locConfig->GetBloomSetupPrototype() : nullptr;
  VelmType* locList = SetupList();
  if (!locPrototype || !locList || !ZavedFacade::HasInstance())
  {
    KC_ERROR("Could not add a bloom setup: %s", !locPrototype ? "the configuration has no bloom setup prototype"
                                                               : "there is no bloom setup list");
    return;
  }
  // The clone, not the prototype, gets the name and the later edits, so each added setup starts
  // from the same values.
  VelmType* locSetup = locPrototype->Clone();
  if (!locSetup)
    return;
  // The record's own name and its myName member get the same unique text; myName is the one
  // RefillSetups reads back.
  const KC_String locName = ZavedFacade::GetInstance()->GetUniqueInstanceName("bloomSetup");
  locSetup->SetName(locName);
  InstanceSupport::SetText(locSetup, "myName", locName);
  // The list takes the clone over only when AddMember succeeds; a refused clone still belongs to
  // this method and is deleted here.
  if (!locList->AddMember(locSetup))
  {
    delete locSetup;
    return;
  }
  // Both lists grow together and the new setup goes last. With two setups present it gets index 2,
  // which is size - 1 below.
  myNames.push_back(locName);
  mySetups.push_back(locSetup);
  if (myOwnerPage)
  {
    // The page has to know the name before it can select it.
    myOwnerPage->AddSetupName(locName);
    myOwnerPage->SelectSetupName(locName);
  }
  Select(int(mySetups.size()) - 1);
  ApplySelectedSetup();
  CEnvironmentSettingsPage::MarkModified();
}

void CDlgBloomEditor::OnDelete()
{
  if (mySelection < 0)
    return;
  // These copies are taken before the erases below, because the record list, the page and the map
  // data still need the pointer and the name afterwards.
  const int locIndex = mySelection;
  VelmType* locSetup = mySetups[size_t(locIndex)];
  const KC_String locName = myNames[size_t(locIndex)];
  myNames.erase(myNames.begin() + locIndex);
  mySetups.erase(mySetups.begin() + locIndex);
  mySelection = -1;
  UnbindLivePhase();
  // The phase goes with its record: nothing may point at it any more.
  myCurrentSetup = nullptr;
  myCurrentPhase = nullptr;
  if (myOwnerPage)
    myOwnerPage->RemoveSetupName(locName);
  if (VelmType* locList = SetupList())
    locList->DeleteMember(locSetup);
  // The setup before the deleted one is selected next: deleting index 2 selects 1. Deleting index
  // 0 of three leaves two and selects the last of them, index 1.
  if (mySetups.empty())
  {
    // No setup left: the controls go off, the file loses the setup and the
    // map no longer names it.
    myRampItems.EnableAll(false);
    for (int locId : {int(IDC_ENABLED), int(IDC_BLOOM_TYPE), int(IDC_BLUR_PASSES), int(IDC_BLUR_PUNCH),
                      int(IDC_BLUR_MODE), int(IDC_BLUR_MASKING), int(IDC_BLUR_MASK_FACTOR), int(IDC_COLOR_MODE),
                      int(IDC_SOURCE_BLEND), int(IDC_DEST_BLEND), int(IDC_COLOR), int(IDC_ALPHA),
                      int(IDC_COLOR_RAMP), int(IDC_INVERT_R), int(IDC_INVERT_G), int(IDC_INVERT_B),
                      int(IDC_MIN_CLAMP_COLOR), int(IDC_MAX_CLAMP_COLOR)})
      Enable(locId, false);
    // With a setup left, ApplySelectedSetup would write the file; it does not run in this branch,
    // so the save is made here.
    if (ZavedFacade::HasInstance() && !ZavedFacade::GetInstance()->SaveBloomConfig(myConfigPath))
      KC_ERROR("The bloom setups could not be written to %s", myConfigPath.GetString());
    VelmType* locMapData = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMapData() : nullptr;
    // A map that names some other setup keeps its entry.
    if (locMapData && locText(locMapData, "myBloomSetup") == locName)
      InstanceSupport::SetText(locMapData, "myBloomSetup", "<empty>");
  }
  else
    OnSetupSelected(locIndex > 0 ? locIndex - 1 : int(mySetups.size()) - 1);
  CEnvironmentSettingsPage::MarkModified();
}

void CDlgBloomEditor::OnRename(const char* aName)
{
  if (mySelection < 0 || !aName || !*aName)
    return;
  // A copy, since the entry is overwritten before the page needs the old name to find its own.
  const KC_String locOld = myNames[size_t(mySelection)];
  InstanceSupport::SetText(mySetups[size_t(mySelection)], "myName", aName);
  myNames[size_t(mySelection)] = aName;
  if (myOwnerPage)
    myOwnerPage->RenameSetupName(locOld, aName);
  CEnvironmentSettingsPage::MarkModified();
}

// Updates four places in turn: the cached state, the record, the live phase if there is one, and
// the controls that depend on the box. An id without a member in locCheckMember is ignored.
void CDlgBloomEditor::OnCheck(int aBoxId, bool aCheckFlag)
{
  const char* locMember = locCheckMember(aBoxId);
  if (!myCurrentPhase || !locMember)
    return;
  // EnableColorRamp below reads this state through IsChecked, so it has to change first.
  for (auto& c : myChecks)
    if (c.first == aBoxId)
      c.second = aCheckFlag;
  if (aBoxId == IDC_INVERT_R || aBoxId == IDC_INVERT_G || aBoxId == IDC_INVERT_B)
    InstanceSupport::SetInt(myCurrentPhase, locMember, aCheckFlag ? 1 : 0);
  else
    InstanceSupport::SetText(myCurrentPhase, locMember, aCheckFlag ? "TRUE" : "FALSE");
  if (ZA3D_BloomPhase* locLive = GetLivePhase())
    switch (aBoxId)
    {
    case IDC_ENABLED: locLive->myEnable = aCheckFlag; break;
    case IDC_BLUR_MASKING: locLive->myBlurMasking = aCheckFlag; break;
    case IDC_COLOR_RAMP: locLive->myColorRampFlag = aCheckFlag; break;
    case IDC_INVERT_R: locLive->myColorRamp.myInvertFlag[0] = aCheckFlag ? 1 : 0; break;
    case IDC_INVERT_G: locLive->myColorRamp.myInvertFlag[1] = aCheckFlag ? 1 : 0; break;
    case IDC_INVERT_B: locLive->myColorRamp.myInvertFlag[2] = aCheckFlag ? 1 : 0; break;
    default: break;
    }
  // The masking box is enabled only for the BLURRED type, so the type is not tested again here.
  if (aBoxId == IDC_BLUR_MASKING)
    Enable(IDC_BLUR_MASK_FACTOR, aCheckFlag);
  if (aBoxId == IDC_COLOR_RAMP)
    EnableColorRamp();
  CEnvironmentSettingsPage::MarkModified();
}

// Text is read with atoi and atof, so "12abc" gives 12 and text that does not start with a number
// gives 0. An emptied edit therefore stores 0.
void CDlgBloomEditor::OnEditChange(int anEditId, const char* aText)
{
  if (!myCurrentPhase || !aText)
    return;
  // Needed before the switch even for the ramp edits, which do not use the pointer: if the live
  // setup was dropped, this call removes the mirrors before the collection could write through
  // them.
  ZA3D_BloomPhase* locLive = GetLivePhase();
  switch (anEditId)
  {
  case IDC_BLUR_PASSES:
    InstanceSupport::SetInt(myCurrentPhase, "myNumBlurPasses", atoi(aText));
    if (locLive)
      locLive->myNumBlurPasses = atoi(aText);
    break;
  case IDC_BLUR_PUNCH:
    InstanceSupport::SetFloat(myCurrentPhase, "myBlurExtraPunch", float(atof(aText)));
    if (locLive)
      locLive->myBlurExtraPunch = float(atof(aText));
    break;
  case IDC_BLUR_MASK_FACTOR:
    InstanceSupport::SetFloat(myCurrentPhase, "myBlurMaskFactor", float(atof(aText)));
    if (locLive)
      locLive->myBlurMaskFactor = float(atof(aText));
    break;
  case IDC_ALPHA:
    // The live phase keeps its alpha as the colour's fourth component.
    InstanceSupport::SetFloat(myCurrentPhase, "myAlpha", float(atof(aText)));
    if (locLive)
      locLive->myColor[3] = float(atof(aText));
    break;
  // Any id other than the four above is left to the ramp collection, which works on the ramp
  // record; without that record nothing is changed or marked.
  default:
  {
    VelmType* locRamp = myCurrentPhase->FindMember("myBloomColorRamp");
    if (!locRamp)
      return;
    myRampItems.OnEditChange(locRamp, anEditId, aText);  // the mirrors were checked above
    break;
  }
  }
  CEnvironmentSettingsPage::MarkModified();
}

// The record gets the choice's text and the live phase its number: index 4 in the source blend box
// stores "SRCALPHA" in the record and 5 in the phase. The check below rejects an unknown box, a
// selection of -1 and an index past the list.
void CDlgBloomEditor::OnComboSelected(int aComboId, int anIndex)
{
  const char* locMember = locComboMember(aComboId);
  const std::vector<Choice>& locChoices = GetChoices(aComboId);
  if (!myCurrentPhase || !locMember || anIndex < 0 || anIndex >= int(locChoices.size()))
    return;
  InstanceSupport::SetText(myCurrentPhase, locMember, locChoices[size_t(anIndex)].myText);
  SetCombo(aComboId, locChoices[size_t(anIndex)].myText);
  if (ZA3D_BloomPhase* locLive = GetLivePhase())
  {
    const int locValue = locChoices[size_t(anIndex)].myValue;
    switch (aComboId)
    {
    case IDC_BLOOM_TYPE: locLive->myBloomType = locValue; break;
    case IDC_BLUR_MODE: locLive->myBlurMode = locValue; break;
    case IDC_COLOR_MODE: locLive->myColorMode = locValue; break;
    case IDC_SOURCE_BLEND: locLive->mySourceBlend = locValue; break;
    case IDC_DEST_BLEND: locLive->myDestBlend = locValue; break;
    default: break;
    }
  }
  // Both enable methods run after the record is written, since EnableColorRamp reads the colour
  // mode from it.
  if (aComboId == IDC_BLOOM_TYPE)
    EnableByBloomType(locChoices[size_t(anIndex)].myText);
  if (aComboId == IDC_COLOR_MODE)
    EnableColorRamp();
  CEnvironmentSettingsPage::MarkModified();
}

// Returns what the button's ChooseColor reported, and false for an unknown id or when there is no
// current phase.
bool CDlgBloomEditor::OnColorButton(int aButtonId)
{
  if (!myCurrentPhase)
    return false;
  bool locChosenFlag = false;
  VelmType* locOwner = nullptr;
  const char* locMember = nullptr;
  if (aButtonId == IDC_COLOR)
  {
    locOwner = myCurrentPhase;
    locMember = "myColor";
    locChosenFlag = myColorButton.ChooseColor(myCurrentPhase, false);
  }
  else if (aButtonId == IDC_MIN_CLAMP_COLOR || aButtonId == IDC_MAX_CLAMP_COLOR)
  {
    // The clamp colours belong to the ramp record, while myColor belongs to the phase. Without a
    // ramp record no colour is asked for and locChosenFlag stays false.
    locOwner = myCurrentPhase->FindMember("myBloomColorRamp");
    locMember = aButtonId == IDC_MIN_CLAMP_COLOR ? "myMinClampValue" : "myMaxClampValue";
    if (locOwner)
      locChosenFlag =
        (aButtonId == IDC_MIN_CLAMP_COLOR ? myMinClampButton : myMaxClampButton).ChooseColor(locOwner, false);
  }
  else
    return false;
  // The colour as the records now hold it (unchanged after Cancel) goes to
  // the live phase; the alpha in the colour's fourth component stays.
  ZA3D_BloomPhase* locLive = GetLivePhase();
  VelmType* locColor = locOwner ? locOwner->FindMember(locMember) : nullptr;
  if (locLive && locColor)
  {
    float* locTarget = aButtonId == IDC_COLOR ? locLive->myColor
                       : aButtonId == IDC_MIN_CLAMP_COLOR ? locLive->myColorRamp.myMinClampValue
                                                          : locLive->myColorRamp.myMaxClampValue;
    locTarget[0] = locFloat(locColor, "myR");
    locTarget[1] = locFloat(locColor, "myG");
    locTarget[2] = locFloat(locColor, "myB");
  }
  CEnvironmentSettingsPage::MarkModified();
  return locChosenFlag;
}

void CDlgBloomEditor::OnHScroll(int aSliderId, int aPosition)
{
  VelmType* locRamp = myCurrentPhase ? myCurrentPhase->FindMember("myBloomColorRamp") : nullptr;
  if (!locRamp)
    return;
  GetLivePhase();  // a dropped live setup loses its mirrors first
  myRampItems.OnHScroll(locRamp, aSliderId, aPosition);
  CEnvironmentSettingsPage::MarkModified();
}

// Only tells the page; the selection, the records and the live phase are kept, so the dialog can
// be shown again as it was.
void CDlgBloomEditor::OnClose()
{
  if (myOwnerPage)
    myOwnerPage->SetAdvancedShown(false);
}
