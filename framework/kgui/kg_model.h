// A button whose face shows a 3D model from the GUI model cache, drawn into
// the widget's rectangle with its own camera pitch and field of view between
// the button's face and its text. Angles are given in degrees and kept in
// radians.
#pragma once

#include "kc_matrix33.h"
#include "kc_vector3f.h"
#include "kg_button.h"

class KG_Model : public KG_Button
{
public:
  // The field of view of a new widget, and of one whose data gives none.
  static constexpr float DEFAULT_FOV = 1.570796f;

  KG_Model(KG_Gui* aGui, int anId);
  ~KG_Model() override;

  static KG_Model* Create(const KG_WidgetDescription& aDescription);
  static KG_Model* CreateWithParameters(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight,
                                        const char* aFontName, const char* anUpPrefab, const char* anInsidePrefab,
                                        const char* aDownPrefab, const KC_Vector3f& aPosition, float aHeading,
                                        float aPitch, float aFov, const char* aModelName, bool anIgnoreEventsFlag,
                                        const KC_LocChar* aToolTip, const char* aToolTipRef);
  bool Init(float anX, float aY, float aWidth, float aHeight, const char* aFontName, const char* anUpPrefab,
            const char* anInsidePrefab, const char* aDownPrefab, const KC_Vector3f& aPosition, float aHeading,
            float aPitch, float aFov, const char* aModelName, bool anIgnoreEventsFlag, const KC_LocChar* aToolTip,
            const char* aToolTipRef, int aStatus);

  bool SetModel(const char* aName);
  bool SetModel(const char* aName, const KC_Vector3f& aPosition, float aHeading, float aPitch, float aFov,
                uint32_t aColor);
  bool SetModel(const char* aName, const KC_Vector3f& aPosition, float aHeading, float aPitch, float aFov,
                uint32_t aColor, uint32_t anAmbient);
  bool SetModelOriented(const char* aName, const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation,
                        float aPitch, float aFov, uint32_t aColor, uint32_t anAmbient);
  int GetModelIndex() const { return myModelIndex; }
  float GetHeading() const { return myHeading; }
  float GetPitch() const { return myPitch; }
  float GetFov() const { return myFov; }

  void Draw() override;

private:
  // The field of view in radians from degrees; none (0 or less) keeps the
  // current one.
  void SetFovDegrees(float aDegrees);

  float myHeading;
  KC_Vector3f myPosition;
  KC_Matrix33 myOrientation;
  bool myOrientationFlag;
  float myPitch;
  float myFov;
  uint32_t myModelColor;
  uint32_t myAmbientColor;
  bool myAmbientColorFlag;
  int myModelIndex;
};
