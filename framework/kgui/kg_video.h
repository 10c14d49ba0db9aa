// A button whose face plays a movie from the GUI video cache under its text.
// The movie's texture lives while the page is active; a movie that cannot be
// played leaves a plain button face.
#pragma once

#include "kg_button.h"
#include "kc_string.h"

class KG_Video : public KG_Button
{
public:
  KG_Video(KG_Gui* aGui, int anId);
  ~KG_Video() override;

  static KG_Video* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);
  // The button's parameter form (both alignments centred), then the movie's.
  static KG_Video* CreateWithParameters(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight,
                                        const char* aFontName, const char* anUpPrefab, const char* anInsidePrefab,
                                        const char* aDownPrefab, bool anIgnoreEventsFlag,
                                        const KC_LocChar* aToolTip, const char* aToolTipRef, bool aPausedFlag,
                                        float aVolume, bool aKeepAspectFlag, const char* aVideoPath);

  bool SetVideo(const char* aPath);
  int GetVideo() const { return myVideo; }
  const char* GetVideoPath() const { return myVideoPath; }
  void SetVolume(float aVolume);
  float GetVolume() const { return myVolume; }
  void SetPaused(bool aPausedFlag);
  bool IsPaused() const { return myPausedFlag; }
  bool GetKeepAspectRatio() const { return myKeepAspectRatioFlag; }
  void GotoFrame(uint32_t aFrame);

  void OnGuiActivated() override;
  void OnGuiDeactivated() override;
  void Draw() override;

private:
  class KG_BinkMovie* GetMovie() const;

  bool myKeepAspectRatioFlag;
  int myVideo;
  KC_String myVideoPath;
  float myVolume;
  bool myPausedFlag;
};
