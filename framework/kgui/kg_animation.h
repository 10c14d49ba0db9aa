// Key-framed motion of a page's widgets: each widget keeps its key lists by
// animation name, the page's animator keeps the lengths and the clock, and
// reads them from the page's animation script. The page plays "start"
// backwards when it activates, so widgets fly into their layout rectangles.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KG_Gui;
class KG_Widget;

struct KG_AnimationKey
{
  float myX = 0.0f;
  float myY = 0.0f;
  float myWidth = 0.0f;
  float myHeight = 0.0f;
  float myAlpha = 0.0f;
  // Position in the animation, 0 (start) to 1 (end); not seconds.
  float myTime = 1.0f;

  // Each of the rectangle and alpha a + (b - a) t; the time stays a's.
  static KG_AnimationKey Lerp(const KG_AnimationKey& anA, const KG_AnimationKey& aB, float aT);
};

// Names of animations: only the first 31 characters count.
enum
{
  KG_ANIMATION_NAME_SIZE = 32,
  KG_ANIMATION_SCRIPT_NAME_MAX = 255,
};

class KG_WidgetAnimation
{
public:
  KG_WidgetAnimation();
  ~KG_WidgetAnimation();
  KG_WidgetAnimation(const KG_WidgetAnimation&) = delete;
  KG_WidgetAnimation& operator=(const KG_WidgetAnimation&) = delete;

  void Evaluate(const char* aName, float aProgress);
  void AddKey(const char* aName, const KG_AnimationKey& aKey);
  // The key list of an animation, or null.
  const KC_GrowingArray<KG_AnimationKey>* GetKeys(const char* aName) const;

  // First: drawing reads it every frame, beside the widget's own fields.
  int myAnimatedFlag;
  KG_AnimationKey myCurrent;
  KG_AnimationKey myBase;

  // Counts every key added anywhere, so that an animator can tell whether
  // evaluating again could give anything new.
  static unsigned ourKeyGeneration;

private:
  struct Track
  {
    char myName[KG_ANIMATION_NAME_SIZE];
    KC_GrowingArray<KG_AnimationKey>* myKeys;
  };
  int FindTrack(const char* aName, int& anInsertOut) const;
  KC_GrowingArray<Track> myKeys;
};

class KG_GuiAnimator
{
public:
  enum
  {
    STATE_STOPPED = 0,
    STATE_PLAYING = 2
  };
  static constexpr float MAX_FRAME_STEP = 0.075f;

  KG_GuiAnimator();

  void SetAnimation(const char* aName);
  // Inline: every playing page steps its animation each frame.
  void SetTime(float aTime) { myTime = aTime <= 0.0f ? 0.0f : (aTime > myLength ? myLength : aTime); }
  void Advance(float aFrameSeconds)
  {
    if (myState == STATE_PLAYING)
      SetTime(myTime + (aFrameSeconds < MAX_FRAME_STEP ? aFrameSeconds : MAX_FRAME_STEP));
  }
  void Apply(KG_Widget* aWidget) const;
  void ApplyToChildren(KG_Gui* aGui) const;
  void SetLength(const char* aName, float aSeconds);
  // The length stored for a name, or -1.
  float GetLength(const char* aName) const;
  void LoadAnimations(KG_Gui* aGui, const char* aScript);
  // Apply to every direct child of the page unless the widgets already show
  // this animation at this time (nothing to do for a finished animation).
  void ApplyToChildrenIfChanged(KG_Gui* aGui)
  {
    if (!myAppliedValid || myAppliedTime != myTime || myAppliedReverse != myReverseFlag ||
        myAppliedGeneration != KG_WidgetAnimation::ourKeyGeneration)
      ApplyToChildrenNow(aGui);
  }
  void Invalidate() { myAppliedValid = false; }

  KC_String myName;
  float myTime;
  float myLength;
  float myInvLength;
  bool myReverseFlag;
  bool myPlayStartOnActivateFlag;
  int myState;

private:
  struct Length
  {
    char myName[KG_ANIMATION_NAME_SIZE];
    float mySeconds;
  };
  int FindLength(const char* aName, int& anInsertOut) const;
  void ApplyToChildrenNow(KG_Gui* aGui);
  KC_GrowingArray<Length> myLengths;
  float myAppliedTime;
  unsigned myAppliedGeneration;
  bool myAppliedReverse;
  bool myAppliedValid;
};
