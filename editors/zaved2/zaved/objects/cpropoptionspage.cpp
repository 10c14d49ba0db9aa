/*
 * Turns the selection into control state and writes control changes back to the selected props. A
 * collection event picks myProp and runs Refresh, which reads the selected props; the click and
 * scroll handlers update the controls and run Apply, which writes to those props. myProp only
 * tells whether there is something to edit, as the reads and writes go over the facade's current
 * selection. The enabled state that Refresh gives the track bar decides in Apply whether hurt
 * states are written. InitPropertyPage has to run first, or no event arrives.
 */
#include "cpropoptionspage.h"

#include "instancecollection.h"
#include "objectpagesupport.h"
#include "propinstance.h"
#include "velmtype.h"

#include <cstdlib>
#include <cstring>

using ObjectPageSupport::Facade;

// Both arrays share the index kept in myHurtPosition, so their entries must stay in the same
// order.
const char* const CPropOptionsPage::HURT_STATES[HURT_STATE_COUNT] = {"STND", "HUR1", "HUR2", "HUR3"};
const char* const CPropOptionsPage::HURT_NAMES[HURT_STATE_COUNT] = {"Unhurt", "Lightly hurt", "Badly hurt",
                                                                    "Destroyed"};

namespace
{
  // The selected props the page edits: trees are left out.
  template <class F> void locForEachProp(F aFunction)
  {
    ZavedFacade* f = Facade();
    if (!f)
      return;
    const KC_GrowingArray<Instance*>& locSelected = f->GetSelectedInstances();
    for (int i = 0; i < locSelected.Count(); ++i)
    {
      PropInstance* locProp = dynamic_cast<PropInstance*>(locSelected[i]);
      if (locProp && !locProp->IsSpeedTree())
        aFunction(locProp);
    }
  }

  // The tint and flags as the prop stores them (a prop without a
  // representation has them only there).
  void locStoredTint(PropInstance* aProp, unsigned char aTint[3], unsigned char& aFlags)
  {
    // Without a velm instance or a member the value reads as 0, which for the flags means that
    // shadows are cast. The quotes go first because atoi would read a quoted number as 0.
    VelmType* v = aProp->GetVelmInstance();
    auto locInt = [v](const char* aPath) {
      const char* t = v ? v->GetMemberValue(aPath, true) : nullptr;
      return t ? atoi(VelmType::StripQuotes(t)) : 0;
    };
    const char* const locChannels[] = {"myAmbientColorTintRGB.myX", "myAmbientColorTintRGB.myY",
                                       "myAmbientColorTintRGB.myZ"};
    for (int c = 0; c < 3; ++c)
      aTint[c] = (unsigned char)locInt(locChannels[c]);
    aFlags = (unsigned char)locInt("myRepBitfield");
  }
}

CPropOptionsPage::~CPropOptionsPage()
{
  if (mySubscribedFlag && Facade())
    Facade()->Unsubscribe(this);
}

void CPropOptionsPage::InitPropertyPage()
{
  if (mySubscribedFlag || !Facade())
    return;
  mySubscribedFlag = Facade()->Subscribe(ZE_INSTANCE_COLLECTION_SELECTED, this);
  // Subscribe stands left of &&, so the second event is tried even when the first failed; the flag
  // ends true only if both succeeded.
  mySubscribedFlag = Facade()->Subscribe(ZE_INSTANCE_SELECTION_CLEARED, this) && mySubscribedFlag;
}

bool CPropOptionsPage::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent == ZE_INSTANCE_COLLECTION_SELECTED)
  {
    InstanceCollection* locCollection = reinterpret_cast<InstanceCollection*>(anArgument);
    // An empty collection leaves the page as it was.
    if (!locCollection || locCollection->GetInstances().Count() < 1)
      return true;
    // An instance that is no prop gives null here, and Refresh then disables the controls.
    myProp = dynamic_cast<PropInstance*>(locCollection->GetInstances()[0]);
    Refresh();
  }
  else if (anEvent == ZE_INSTANCE_SELECTION_CLEARED)
  {
    myProp = nullptr;
    Refresh();
  }
  return true;
}

int CPropOptionsPage::HurtPosition(const char* aState)
{
  for (int i = 0; i < HURT_STATE_COUNT; ++i)
    if (aState && !strcmp(aState, HURT_STATES[i]))
      return i;
  return 0;
}

void CPropOptionsPage::Refresh()
{
  if (!myProp)
  {
    for (int c : {IDC_CAST_SHADOWS, IDC_HURT_STATE, IDC_HURT_LABEL})
      SetEnabled(c, false);
    return;
  }
  // The first prop supplies the check mark and the hurt state the others are compared with. For
  // STND and HUR2 the label reads "Unhurt", but locAgree turns false and disables it and the track
  // bar.
  bool locFirst = true, locAgree = true, locShadowsKnown = false;
  KC_String locState;
  locForEachProp([&](PropInstance* aProp) {
    unsigned char locTint[3] = {0, 0, 0}, locFlags = 0;
    if (!locShadowsKnown)
    {
      locStoredTint(aProp, locTint, locFlags);
      SetChecked(IDC_CAST_SHADOWS, (locFlags & 1) == 0);
      locShadowsKnown = true;
    }
    const KC_String locOwn = aProp->GetHurtState();
    if (locFirst)
      locState = locOwn;
    else if (locOwn != locState)
      locAgree = false;
    locFirst = false;
  });
  SetEnabled(IDC_CAST_SHADOWS, true);
  if (locState.IsEmpty())
  {
    SetEnabled(IDC_HURT_STATE, false);
    SetEnabled(IDC_HURT_LABEL, false);
    return;
  }
  myHurtPosition = HurtPosition(locState);
  SetText(IDC_HURT_LABEL, HURT_NAMES[myHurtPosition]);
  SetEnabled(IDC_HURT_STATE, locAgree);
  SetEnabled(IDC_HURT_LABEL, locAgree);
}

void CPropOptionsPage::Apply()
{
  const bool locHurtFlag = IsEnabled(IDC_HURT_STATE);
  const unsigned char locShadowBit = IsChecked(IDC_CAST_SHADOWS) ? 0 : 1;
  locForEachProp([&](PropInstance* aProp) {
    // Only the shadow flag changes: each prop keeps its tint.
    unsigned char locTint[3] = {0, 0, 0}, locFlags = 0;
    locStoredTint(aProp, locTint, locFlags);
    // The setter takes tint and flags together, hence the read before it. Flags 5 become 4 when
    // shadows are cast and stay 5 when they are not.
    aProp->SetAmbientColorTint(locTint, (unsigned char)((locFlags & ~1u) | locShadowBit));
    if (locHurtFlag)
      aProp->SetHurtState(HURT_STATES[myHurtPosition], true);
  });
  if (ZavedFacade* f = Facade())
    if (GuiDispatcher* d = f->GetDispatcher())
      d->SetModifiedFlag(true);
}

void CPropOptionsPage::OnCastShadowsClicked(bool aCheckFlag)
{
  if (!myProp)
    return;
  SetChecked(IDC_CAST_SHADOWS, aCheckFlag);
  Apply();
}

void CPropOptionsPage::OnHurtStateScrolled(int aPosition)
{
  // The range check also protects the index into both state arrays.
  if (!myProp || aPosition < 0 || aPosition >= HURT_STATE_COUNT)
    return;
  myHurtPosition = aPosition;
  SetText(IDC_HURT_LABEL, HURT_NAMES[aPosition]);
  Apply();
}
