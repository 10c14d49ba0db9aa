/*
 * Draws a button with a 3D model on its face. The factory functions make the widget and pass it to
 * Init, which builds the button part, stores the placement and loads the model by name. The
 * SetModel forms build on the one that takes only a name: it gets the model's index from the
 * drawer, and the others add placement, colours or an orientation once that worked. Angles come in
 * as degrees and are stored as radians. Draw uses the stored values without changing them.
 */
#include "kg_model.h"

#include "kc_debug.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "km_angleutils.h"

namespace
{
  // Applied to the model colour, it keeps the colour bytes and of the alpha byte only the top bit,
  // so an opaque 0xFF becomes 0x80.
  const uint32_t locDisabledModelMask = 0x80FFFFFFu;
  const uint32_t locDefaultAmbient = 0x004F4F4Fu;
}

KG_Model::KG_Model(KG_Gui* aGui, int anId)
  : KG_Button(aGui, anId), myHeading(0.0f), myPosition(0.0f, 0.0f, 0.0f), myOrientation(KC_Matrix33::Identity()),
    myOrientationFlag(false), myPitch(0.0f), myFov(DEFAULT_FOV), myModelColor(0xFFFFFFFFu), myAmbientColor(0),
    myAmbientColorFlag(false), myModelIndex(-1)
{
}

KG_Model::~KG_Model() = default;

KG_Model* KG_Model::Create(const KG_WidgetDescription& d)
{
  KG_Model* m = new KG_Model(d.myParent, d.myId);
  const KC_Vector3f locPosition(d.myModelX, d.myModelY, d.myModelZ);
  if (!m->Init(d.myXPos, d.myYPos, d.myWidth, d.myHeight, d.myFont.GetString(), d.myUpPrefab.GetString(),
               d.myInsidePrefab.GetString(), d.myDownPrefab.GetString(), locPosition, d.myModelHeading,
               d.myCameraPitch, d.myCameraFOV, d.myModel.GetString(), d.myIgnoreEvents, d.myToolTip.GetString(),
               d.myToolTipRef.GetString(), d.myStatus))
  {
    delete m;
    return nullptr;
  }
  return m;
}

KG_Model* KG_Model::CreateWithParameters(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight,
                                         const char* aFontName, const char* anUpPrefab, const char* anInsidePrefab,
                                         const char* aDownPrefab, const KC_Vector3f& aPosition, float aHeading,
                                         float aPitch, float aFov, const char* aModelName, bool anIgnoreEventsFlag,
                                         const KC_LocChar* aToolTip, const char* aToolTipRef)
{
  KG_Model* m = new KG_Model(aGui, anId);
  if (!m->Init(anX, aY, aWidth, aHeight, aFontName, anUpPrefab, anInsidePrefab, aDownPrefab, aPosition, aHeading,
               aPitch, aFov, aModelName, anIgnoreEventsFlag, aToolTip, aToolTipRef, WIDGETSTATUS_ENABLED))
  {
    delete m;
    return nullptr;
  }
  return m;
}

// Stores radians: 90 degrees become about 1.571. Zero, negative and NaN values fail the test, and
// a new widget then keeps DEFAULT_FOV.
void KG_Model::SetFovDegrees(float aDegrees)
{
  // A field of view of 0 (the data gives none) would draw the model from an
  // empty cone: the widget keeps the one it has.
  if (aDegrees > 0.0f)
    myFov = KM_AngleUtils::DegToRad(aDegrees);
  else
    KC_ERROR("KG_Model: field of view %g degrees is none; %g radians kept", double(aDegrees), double(myFov));
}

bool KG_Model::Init(float anX, float aY, float aWidth, float aHeight, const char* aFontName, const char* anUpPrefab,
                    const char* anInsidePrefab, const char* aDownPrefab, const KC_Vector3f& aPosition, float aHeading,
                    float aPitch, float aFov, const char* aModelName, bool anIgnoreEventsFlag,
                    const KC_LocChar* aToolTip, const char* aToolTipRef, int aStatus)
{
  if (!KG_Button::CreateWithParameters(GetGui(), GetId(), anX, aY, aWidth, aHeight, aFontName, "CENTER", "CENTER",
                                       anUpPrefab, anInsidePrefab, aDownPrefab, anIgnoreEventsFlag, aToolTip,
                                       aToolTipRef))
  {
    KC_ERROR("KG_Model::Init(): failed to init baseclass KG_Button");
    return false;
  }
  myPosition = aPosition;
  myHeading = KM_AngleUtils::DegToRad(aHeading);
  myPitch = KM_AngleUtils::DegToRad(aPitch);
  SetFovDegrees(aFov);
  // Without a name the widget is complete as a plain button; its placement is stored above, ready
  // for a later SetModel that passes only a name.
  if (!aModelName || !*aModelName)
  {
    SetStatus(aStatus);
    return true;
  }
  // Passes the angles in degrees again, because SetModel converts them itself.
  if (!SetModel(aModelName, aPosition, aHeading, aPitch, aFov, 0xFFFFFFFFu))
  {
    KC_ERROR("KG_Model::Init(): failed to set model '%s'", aModelName);
    return false;
  }
  SetStatus(aStatus);
  return true;
}

bool KG_Model::SetModel(const char* aName)
{
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  // A missing drawer or name, or an AddModel that returns -1, leaves -1 here. That also drops the
  // model shown before, and Draw then shows only the face and text.
  myModelIndex = d && aName ? d->AddModel(aName) : -1;
  return myModelIndex != -1;
}

bool KG_Model::SetModel(const char* aName, const KC_Vector3f& aPosition, float aHeading, float aPitch, float aFov,
                        uint32_t aColor)
{
  // On failure the old placement and colours stay; only the model index has changed.
  if (!SetModel(aName))
    return false;
  myPosition = aPosition;
  myHeading = KM_AngleUtils::DegToRad(aHeading);
  myPitch = KM_AngleUtils::DegToRad(aPitch);
  SetFovDegrees(aFov);
  myModelColor = aColor;
  // Draw goes back to the heading, even after an earlier SetModelOriented.
  myOrientationFlag = false;
  return true;
}

bool KG_Model::SetModel(const char* aName, const KC_Vector3f& aPosition, float aHeading, float aPitch, float aFov,
                        uint32_t aColor, uint32_t anAmbient)
{
  if (!SetModel(aName, aPosition, aHeading, aPitch, aFov, aColor))
    return false;
  myAmbientColor = anAmbient;
  // Marks the ambient colour as chosen, so that even 0 is used instead of the default.
  myAmbientColorFlag = true;
  return true;
}

bool KG_Model::SetModelOriented(const char* aName, const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation,
                                float aPitch, float aFov, uint32_t aColor, uint32_t anAmbient)
{
  if (!SetModel(aName))
    return false;
  myPosition = aPosition;
  myOrientation = anOrientation;
  myPitch = KM_AngleUtils::DegToRad(aPitch);
  SetFovDegrees(aFov);
  myModelColor = aColor;
  myAmbientColor = anAmbient;
  myAmbientColorFlag = true;
  // From now on Draw uses the matrix; myHeading keeps its value but has no effect.
  myOrientationFlag = true;
  return true;
}

void KG_Model::Draw()
{
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  if (!d || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  const float R[4] = {myX, myY, myX + myWidth, myY + myHeight};
  const bool locDisabled = myStatus == WIDGETSTATUS_DISABLED;
  // Face, model and text are drawn in this order, so the text lies on top.
  DrawPictureFace(d, R);
  if (myModelIndex >= 0)
  {
    const uint32_t m = locDisabled ? (myModelColor & locDisabledModelMask) : myModelColor;
    const uint32_t a = myAmbientColorFlag ? myAmbientColor : locDefaultAmbient;
    const float locPosition[3] = {myPosition.x, myPosition.y, myPosition.z};
    if (!myOrientationFlag)
      d->DrawModel(uint32_t(myModelIndex), R, locPosition, myHeading, myPitch, myFov, m, a, nullptr);
    else
    {
      const KC_Vector3f* locAxes[3] = {&myOrientation.myXAxis, &myOrientation.myYAxis, &myOrientation.myZAxis};
      float o[3][3];
      // Row r holds the matrix's axis r, so o[0] is the X axis.
      for (int r = 0; r < 3; ++r)
      {
        o[r][0] = locAxes[r]->x;
        o[r][1] = locAxes[r]->y;
        o[r][2] = locAxes[r]->z;
      }
      d->DrawModelOriented(uint32_t(myModelIndex), R, locPosition, o, myPitch, myFov, m, a, nullptr);
    }
  }
  // The alpha is replaced, not masked as for the model: any text colour gets 0xA0 when disabled,
  // so 0xFFFFFFFF becomes 0xA0FFFFFF.
  const uint32_t locText = locDisabled ? ((myTextColor & 0x00FFFFFFu) | 0xA0000000u) : myTextColor;
  DrawRows(locText);
}
