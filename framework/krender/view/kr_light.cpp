/*
 * Holds a light's state and, when it has splines, recomputes position, direction, colour and range
 * from them for a given time. Copies duplicate the splines, share the projected texture through
 * its reference count and borrow the surface instance without owning it. FreeOwned and CopyValues
 * carry these ownership rules for the copy operations and the destructor, so a new pointer member
 * has to be handled in both.
 */
#include "kr_light.h"

#include "kc_assert.h"
#include "kr_splinepath.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"

#include <cmath>
#include <cstring>

namespace
{
  // Rows of the orientation of a projected light from heading, pitch and
  // bank; the third row is its forward direction.
  void locProjection(float h, float p, float b, float aMatrix[3][3])
  {
    // Three zero angles give the identity rows the constructor starts with; a heading of pi/2
    // alone turns the forward row to (1, 0, 0).
    const float sh = sinf(h), ch = cosf(h), sp = sinf(p), cp = cosf(p), sb = sinf(b), cb = cosf(b);
    const float locRows[3][3] = {{sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh},
                                 {sp * cb * sh - ch * sb, cp * cb, sp * cb * ch + sh * sb},
                                 {cp * sh, -sp, cp * ch}};
    // The size comes from locRows because aMatrix is a pointer here, and its sizeof would not
    // cover the nine floats.
    memcpy(aMatrix, locRows, sizeof(locRows));
  }

  // The caller owns the returned copy; a null spline stays null, meaning that value is not
  // animated.
  KR_SplinePath* locCloneSpline(const KR_SplinePath* aSpline)
  {
    if (!aSpline)
      return nullptr;
    KR_SplinePath* locCopy = new KR_SplinePath();
    locCopy->Clone(*aSpline);
    return locCopy;
  }
}

// Black colour and zero range make a new light fail IsVisible until a colour is set.
KR_Light::KR_Light()
  : myPosition(0.0f, 0.0f, 0.0f),
    myDirection(0.0f, 0.0f, 1.0f),
    myType(KR_LIGHTTYPE_DIRECTIONAL),
    myColor(0.0f, 0.0f, 0.0f),
    myRange(0.0f),
    myPositionSpline(nullptr),
    myColorSpline(nullptr),
    myRangeSpline(nullptr),
    mySurfaceInstance(nullptr),
    myShapeValueA(-1.0f),
    myShapeValueB(-1.0f),
    myShapeValueC(0.1f),
    myMode(1),
    myProjectedTexture(nullptr),
    myProjectedValueA(1.0f),
    myProjectedValueB(1.0f),
    myRotationSpeed(0.0f, 0.0f, 0.0f),
    myProjectionMatrix{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    myFactor(0.0f),
    myLightFlags(0),
    myLightMask(0xFFFFFFFF),
    myOwnsSurfaceInstance(false)
{
}

// Delegating first gives every member a defined value before CopyValues runs.
KR_Light::KR_Light(const KR_Light& anOther) : KR_Light()
{
  CopyValues(anOther);
}

KR_Light& KR_Light::operator=(const KR_Light& anOther)
{
  // Without this test, self-assignment would delete the splines before they could be cloned.
  if (this != &anOther)
  {
    FreeOwned();
    CopyValues(anOther);
  }
  return *this;
}

KR_Light::~KR_Light()
{
  FreeOwned();
}

void KR_Light::FreeOwned()
{
  if (myOwnsSurfaceInstance)
    delete mySurfaceInstance;
  // Pointers are cleared after release, so a second call does nothing.
  mySurfaceInstance = nullptr;
  myOwnsSurfaceInstance = false;
  delete myPositionSpline;
  delete myColorSpline;
  delete myRangeSpline;
  myPositionSpline = myColorSpline = myRangeSpline = nullptr;
  if (myProjectedTexture)
    myProjectedTexture->Release();
  myProjectedTexture = nullptr;
}

// Overwrites the pointers without releasing them, so the target must be newly constructed or
// already emptied by FreeOwned.
void KR_Light::CopyValues(const KR_Light& anOther)
{
  myPosition = anOther.myPosition;
  myDirection = anOther.myDirection;
  myType = anOther.myType;
  myColor = anOther.myColor;
  myRange = anOther.myRange;
  myPositionSpline = locCloneSpline(anOther.myPositionSpline);
  myColorSpline = locCloneSpline(anOther.myColorSpline);
  myRangeSpline = locCloneSpline(anOther.myRangeSpline);
  mySurfaceInstance = anOther.mySurfaceInstance;
  // The copy only borrows the instance, which must therefore outlive its use here; the source
  // keeps whatever ownership it had.
  myOwnsSurfaceInstance = false;
  myShapeValueA = anOther.myShapeValueA;
  myShapeValueB = anOther.myShapeValueB;
  myShapeValueC = anOther.myShapeValueC;
  myMode = anOther.myMode;
  myProjectedTexture = anOther.myProjectedTexture;
  if (myProjectedTexture)
    myProjectedTexture->AddRef();
  myProjectedValueA = anOther.myProjectedValueA;
  myProjectedValueB = anOther.myProjectedValueB;
  myRotationSpeed = anOther.myRotationSpeed;
  memcpy(myProjectionMatrix, anOther.myProjectionMatrix, sizeof(myProjectionMatrix));
  myFactor = anOther.myFactor;
  myLightFlags = anOther.myLightFlags;
  myLightMask = anOther.myLightMask;
}

// Takes ownership of the instance and deletes a previously owned one; null just clears it.
void KR_Light::SetSurfaceInstance(KR_SurfaceInstance* anInstance)
{
  if (myOwnsSurfaceInstance)
    delete mySurfaceInstance;
  mySurfaceInstance = anInstance;
  myOwnsSurfaceInstance = anInstance != nullptr;
}

void KR_Light::Update(float aTime)
{
  // One buffer serves all three splines, so each result is copied out before the next evaluation.
  float locValues[KR_SplinePath::MAX_CHANNELS] = {};
  // A position spline takes precedence over myRotationSpeed, even when it has too few channels to
  // set an orientation. Without one, projected angles are speed times absolute time, not
  // accumulated: 0.5 at time 4 gives 2 radians.
  if (myPositionSpline)
  {
    myPositionSpline->Evaluate(aTime, locValues);
    myPosition = KC_Vector3f(locValues[0], locValues[1], locValues[2]);
    // Channels 3 and 4 are heading and pitch, so five are needed; a sixth supplies the bank,
    // otherwise 0.
    if (myPositionSpline->GetNumChannels() > 4)
    {
      const float h = locValues[3], p = locValues[4];
      // Same formula as the third row of locProjection, which keeps direction and projection
      // aligned.
      myDirection = KC_Vector3f(cosf(p) * sinf(h), -sinf(p), cosf(p) * cosf(h));
      if (myType == KR_LIGHTTYPE_PROJECTED)
        locProjection(h, p, myPositionSpline->GetNumChannels() > 5 ? locValues[5] : 0.0f, myProjectionMatrix);
    }
  }
  else if (myType == KR_LIGHTTYPE_PROJECTED)
    locProjection(myRotationSpeed.x * aTime, myRotationSpeed.y * aTime, myRotationSpeed.z * aTime, myProjectionMatrix);
  if (myColorSpline)
  {
    myColorSpline->Evaluate(aTime, locValues);
    myColor = KC_Vector3f(locValues[0], locValues[1], locValues[2]);
  }
  if (myRangeSpline)
  {
    myRangeSpline->Evaluate(aTime, locValues);
    myRange = locValues[0];
  }
}

bool KR_Light::IsVisible() const
{
  // One channel at 0.002 or more is enough to pass: (0, 0, 0.01) counts as lit.
  if (myColor.x < 0.002f && myColor.y < 0.002f && myColor.z < 0.002f)
    return false;
  // Directional lights ignore range; other types need at least 0.1.
  return myType == KR_LIGHTTYPE_DIRECTIONAL || myRange >= 0.1f;
}

// The type must already be projected when this is called.
bool KR_Light::SetProjectedTexture(const char* aName, uint32_t someTextureFlags)
{
  KC_ASSERT(myType == KR_LIGHTTYPE_PROJECTED && "myType == KR_LIGHTTYPE_PROJECTED");
  if (myProjectedTexture)
    myProjectedTexture->Release();
  // The old texture is gone by now, so a failed lookup leaves the light with none and returns
  // false. The reference kept here is released by FreeOwned or the next call.
  myProjectedTexture = KR_Texture::GetTexture(aName, 0, someTextureFlags, nullptr);
  return myProjectedTexture != nullptr;
}
