/*
 * Works out where a widget stands at a given moment of a named animation. A widget's
 * KG_WidgetAnimation holds tracks sorted by name, each with keys sorted by time, and Evaluate
 * blends them into myCurrent. KG_GuiAnimator turns its clock into a progress value and passes it
 * down the widget tree. The static ourKeyGeneration links the two: AddKey raises it, and the
 * animator compares it to see whether its last result still holds.
 */
#include "kg_animation.h"

#include "kc_debug.h"
#include "kc_tokenizer.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_widget.h"

#include <cstdlib>
#include <cstring>

namespace
{
  // Names are kept in 32-byte fields: the first 31 characters count.
  void locCopyName(char (&aField)[KG_ANIMATION_NAME_SIZE], const char* aName)
  {
    // strncpy adds no terminator when the name fills the limit, so the last byte is set by hand.
    strncpy(aField, aName ? aName : "", KG_ANIMATION_NAME_SIZE - 1);
    aField[KG_ANIMATION_NAME_SIZE - 1] = 0;
  }

  int locCompareName(const char* aField, const char* aName)
  {
    // Compares no further than a field can store, so a name of 40 characters still finds its own
    // shortened entry.
    return strncmp(aField, aName ? aName : "", KG_ANIMATION_NAME_SIZE - 1);
  }

  // Bisection over an array sorted by name: the index, or -1 with the
  // insertion point.
  template <class T>
  int locFind(const KC_GrowingArray<T>& anArray, const char* aName, int& anInsertOut)
  {
    // The array must already be sorted by locCompareName. Looking for "d" among "a", "c", "e": the
    // middle 1 is too small, so low becomes 2; the middle 2 is too big, so high becomes 2. The
    // result is -1 with insertion point 2.
    int locLow = 0;
    int locHigh = anArray.Count();
    while (locLow < locHigh)
    {
      const int locMiddle = (locLow + locHigh) / 2;
      const int locOrder = locCompareName(anArray[locMiddle].myName, aName);
      if (locOrder == 0)
        return locMiddle;
      if (locOrder < 0)
        locLow = locMiddle + 1;
      else
        locHigh = locMiddle;
    }
    anInsertOut = locLow;
    return -1;
  }
}

KG_AnimationKey KG_AnimationKey::Lerp(const KG_AnimationKey& a, const KG_AnimationKey& b, float t)
{
  KG_AnimationKey r = a;
  r.myX = a.myX + (b.myX - a.myX) * t;
  r.myY = a.myY + (b.myY - a.myY) * t;
  r.myWidth = a.myWidth + (b.myWidth - a.myWidth) * t;
  r.myHeight = a.myHeight + (b.myHeight - a.myHeight) * t;
  r.myAlpha = a.myAlpha + (b.myAlpha - a.myAlpha) * t;
  return r;
}

unsigned KG_WidgetAnimation::ourKeyGeneration = 0;

KG_WidgetAnimation::KG_WidgetAnimation() : myAnimatedFlag(0), myKeys(0, 4)
{
}

KG_WidgetAnimation::~KG_WidgetAnimation()
{
  for (Track& locTrack : myKeys)
    delete locTrack.myKeys;
}

int KG_WidgetAnimation::FindTrack(const char* aName, int& anInsertOut) const
{
  return locFind(myKeys, aName, anInsertOut);
}

const KC_GrowingArray<KG_AnimationKey>* KG_WidgetAnimation::GetKeys(const char* aName) const
{
  int locInsert = 0;
  const int locIndex = FindTrack(aName, locInsert);
  return locIndex < 0 ? nullptr : myKeys[locIndex].myKeys;
}

void KG_WidgetAnimation::Evaluate(const char* aName, float p)
{
  const KC_GrowingArray<KG_AnimationKey>* locKeys = GetKeys(aName);
  if (!locKeys || locKeys->Count() == 0)
  {
    myCurrent = myBase;
    myAnimatedFlag = 0;
    return;
  }
  const int n = locKeys->Count();
  // The time of a lone key is not used: progress 0 gives the base and progress 1 gives the key.
  if (n == 1)
    myCurrent = KG_AnimationKey::Lerp(myBase, (*locKeys)[0], p);
  else
  {
    // Finds the first key at or after p and blends towards it from the key before, or from the
    // base taken as time 0. With keys at 0.5 and 1, p = 0.25 lies halfway between the base and the
    // first key, and p = 0.75 halfway between the two keys.
    int i = 0;
    while (i < n && (*locKeys)[i].myTime < p)
      ++i;
    if (i == n)
      i = n - 1;
    KG_AnimationKey locPrevious = myBase;
    locPrevious.myTime = 0.0f;
    if (i > 0)
      locPrevious = (*locKeys)[i - 1];
    const float locSpan = (*locKeys)[i].myTime - locPrevious.myTime;
    // Two keys at one time would divide by zero: the later one holds.
    const float t = locSpan != 0.0f ? (p - locPrevious.myTime) / locSpan : 1.0f;
    myCurrent = KG_AnimationKey::Lerp(locPrevious, (*locKeys)[i], t);
  }
  myAnimatedFlag = 1;
}

void KG_WidgetAnimation::AddKey(const char* aName, const KG_AnimationKey& aKey)
{
  // Raised before the branches, so a new track, a new key and a replaced key are counted alike.
  ++ourKeyGeneration;
  int locInsert = 0;
  const int locIndex = FindTrack(aName, locInsert);
  if (locIndex < 0)
  {
    Track locTrack;
    locCopyName(locTrack.myName, aName);
    locTrack.myKeys = new KC_GrowingArray<KG_AnimationKey>(1, 2);
    locTrack.myKeys->Add(aKey);
    // Inserting at the point found keeps the array sorted, as the bisection needs. The stored copy
    // takes over the key list, which the destructor deletes.
    myKeys.InsertItemAtIndex(locInsert, locTrack);
    return;
  }
  KC_GrowingArray<KG_AnimationKey>& locKeys = *myKeys[locIndex].myKeys;
  for (KG_AnimationKey& locKey : locKeys)
  {
    // A track holds one key per time; adding another at exactly the same time replaces it.
    if (locKey.myTime == aKey.myTime)
    {
      locKey = aKey;
      return;
    }
  }
  locKeys.Add(aKey);
  locKeys.Sort([](const KG_AnimationKey& a, const KG_AnimationKey& b) { return a.myTime < b.myTime; });
}

KG_GuiAnimator::KG_GuiAnimator()
  : myTime(0.0f), myLength(1.0f), myInvLength(1.0f), myReverseFlag(false), myPlayStartOnActivateFlag(true),
    myState(STATE_STOPPED), myLengths(0, 4), myAppliedTime(0.0f), myAppliedGeneration(0), myAppliedReverse(false),
    myAppliedValid(false)
{
}

int KG_GuiAnimator::FindLength(const char* aName, int& anInsertOut) const
{
  return locFind(myLengths, aName, anInsertOut);
}

float KG_GuiAnimator::GetLength(const char* aName) const
{
  int locInsert = 0;
  const int locIndex = FindLength(aName, locInsert);
  return locIndex < 0 ? -1.0f : myLengths[locIndex].mySeconds;
}

void KG_GuiAnimator::SetLength(const char* aName, float aSeconds)
{
  int locInsert = 0;
  const int locIndex = FindLength(aName, locInsert);
  if (locIndex >= 0)
  {
    myLengths[locIndex].mySeconds = aSeconds;
    return;
  }
  Length locEntry;
  locCopyName(locEntry.myName, aName);
  locEntry.mySeconds = aSeconds;
  myLengths.InsertItemAtIndex(locInsert, locEntry);
}

void KG_GuiAnimator::SetAnimation(const char* aName)
{
  // The name may be myName itself.
  const KC_String locName(aName);
  myName = locName;
  const float locLength = GetLength(locName.GetString());
  // A missing length is reported as -1 and becomes 1 second. A stored length must not be zero,
  // because its inverse is taken next.
  myLength = locLength < 0.0f ? 1.0f : locLength;
  myInvLength = 1.0f / myLength;
  myTime = 0.0f;
  myAppliedValid = false;
}

void KG_GuiAnimator::Apply(KG_Widget* aWidget) const
{
  float p = myTime * myInvLength;
  // Reverse play runs the progress from 1 down to 0. With length 2 and time 0.5 the progress is
  // 0.25 forwards and 0.75 in reverse.
  if (myReverseFlag)
    p = 1.0f - p;
  aWidget->myAnimation.Evaluate(myName.GetString(), p);
  for (int i = 0; i < aWidget->GetNumChildren(); ++i)
  {
    KG_Node* locChild = aWidget->GetChild(i);
    if (locChild->IsWidget())
      Apply(static_cast<KG_Widget*>(locChild));
  }
}

void KG_GuiAnimator::ApplyToChildren(KG_Gui* aGui) const
{
  for (int i = 0; i < aGui->GetNumWidgets(); ++i)
    Apply(aGui->GetWidget(i));
}

void KG_GuiAnimator::ApplyToChildrenNow(KG_Gui* aGui)
{
  ApplyToChildren(aGui);
  // Records the values that ApplyToChildrenIfChanged compares. The name is not among them, so a
  // change of animation has to clear myAppliedValid, as SetAnimation does.
  myAppliedTime = myTime;
  myAppliedReverse = myReverseFlag;
  myAppliedGeneration = KG_WidgetAnimation::ourKeyGeneration;
  myAppliedValid = true;
}
