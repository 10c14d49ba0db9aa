// A rep's placement, appearance, damage states, sub-reps and per-frame fade.
#include "sy3d_rep.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_vector4f.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "sy3d_datablocklines.h"
#include "sy3d_tracks.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "za3d_grass.h"
#include "za3d_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  // All-bits-set pointers that the destructors below leave in members once the owned object is
  // gone. They differ from null, which means there was nothing to own, so an assert can tell a
  // destroyed record from an empty one.
  SY3D_RepWindSources::Source* const locInvalidSource = reinterpret_cast<SY3D_RepWindSources::Source*>(~uintptr_t(0));
  KR_MainObject* const locInvalidObject = reinterpret_cast<KR_MainObject*>(~uintptr_t(0));
  SY3D_RepWindSources* const locInvalidSources = reinterpret_cast<SY3D_RepWindSources*>(~uintptr_t(0));

  // Compares four characters, so a longer name such as "CLOSE" matches too; null does not match.
  bool locIsClose(const char* aName)
  {
    return aName && strncmp(aName, "CLOS", 4) == 0;
  }
}

// ---- Sub-rep records ------------------------------------------------------------------------

SY3D_RepWindSources::~SY3D_RepWindSources()
{
  // A second destruction finds the marker stored by the last line of the first one and trips here,
  // before the world is touched.
  KC_ASSERT(myTreeWindSource != locInvalidSource);
  // The world is handed both pointers, so they must leave its cells while they still point to live
  // sources. The world may already be gone at shutdown, and then there is nothing to remove them
  // from.
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    locWorld->RemoveFromCells(myTreeWindSource, myMovingWindSource);
  delete myTreeWindSource;
  delete myMovingWindSource;
  myTreeWindSource = myMovingWindSource = locInvalidSource;
}

// A source block of -1 makes UpdateWreckFxPlacement skip the entry until it is tied to a data
// block of the template.
SY3D_RepWreckFx::SY3D_RepWreckFx()
  : myRep(nullptr), mySpawnLevel(0), myFlag(false), myDamageLevel(0), myPhysicsRecord(nullptr),
    myBoneAttached(false), myBoneIndex(-1), myLocalMatrix(KC_Matrix44::Identity()), mySourceBlock(-1)
{
}

SY3D_RepWreckFx::~SY3D_RepWreckFx()
{
  delete myRep;
}

// Mode 0 lets the level rise only, mode 1 takes any change, and other modes ignore the call. The
// group level caps the result: with the group at 1, a request for 2 passes and a request for 3 is
// refused.
void SY3D_RepWreckFx::SetDamageLevel(int aLevel, int aGroupLevel, int aMode)
{
  if (aMode == 0)
  {
    if (aLevel <= myDamageLevel)
      return;
  }
  else if (aMode == 1)
  {
    if (aLevel == myDamageLevel)
      return;
  }
  else
    return;
  // A hit raises an effect at most one level above its group.
  if (aLevel > aGroupLevel + 1)
    return;
  myDamageLevel = aLevel;
  // The level is recorded even when there is no rep to show it. The range matches
  // DamageLevelToState, which has no name outside 0 to 4.
  if (aLevel >= 0 && aLevel <= 4 && myRep)
    myRep->SetState(SY3D_Rep::DamageLevelToState(aLevel), 0.0f, true);
}

SY3D_RepWreckFxList::~SY3D_RepWreckFxList()
{
  // The list owns its entries. Null entries are allowed here, and deleting null does nothing.
  for (int locIndex = myEntries.Count() - 1; locIndex >= 0; --locIndex)
    delete myEntries[locIndex];
}

SY3D_RepAddon::~SY3D_RepAddon()
{
  delete myRep;
}

// An add-on's level can only rise, and by the same cap as a wreck effect: at most one above the
// group. Level 1 is recorded without a change of state; 2, 3 and 4 start HUR1, HUR2 and HUR3.
void SY3D_RepAddon::SetAddonLevel(int aLevel, int aGroupLevel)
{
  if (aLevel <= myLevel || aLevel > aGroupLevel + 1)
    return;
  myLevel = aLevel;
  if (myRep && aLevel >= 2 && aLevel <= 4)
    myRep->SetState(SY3D_Rep::DamageLevelToState(aLevel), 0.0f, true);
}

SY3D_RepAddonList::~SY3D_RepAddonList()
{
  for (int locIndex = myEntries.Count() - 1; locIndex >= 0; --locIndex)
    delete myEntries[locIndex];
}

SY3D_RepSlot::~SY3D_RepSlot()
{
  delete myRep;
}

SY3D_RepSlotList::~SY3D_RepSlotList()
{
  for (int locIndex = myEntries.Count() - 1; locIndex >= 0; --locIndex)
    delete myEntries[locIndex];
}

// ---- Life cycle -----------------------------------------------------------------------------

SY3D_Rep::~SY3D_Rep()
{
  // Catches a rep that is destroyed twice, by the marker the end of this destructor stores.
  KC_ASSERT(myMainObject != locInvalidObject);
  // The rep leaves the world first, while its main object and position can still be read.
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    locWorld->RemoveRep(this);
  // The shadow belongs to its manager and goes back to it instead of being deleted. If the manager
  // no longer exists, the pointer is just dropped.
  if (myShadow && ZA3D_ShadowManager::GetInstance())
    ZA3D_ShadowManager::GetInstance()->ReleaseInstance(static_cast<ZA3D_ShadowInstance*>(myShadow));
  myShadow = nullptr;
  delete myWreckFxList;
  delete myAddonList;
  delete mySlotList;
  myWreckFxList = nullptr;
  myAddonList = nullptr;
  mySlotList = nullptr;
  delete myMainObject;
  // The marker is not a real address, so it must not reach delete; null may.
  if (myWindSources != locInvalidSources)
    delete myWindSources;
  delete myPulse;
  myPulse = nullptr;
  delete myEditorSpeedTree;
  myEditorSpeedTree = nullptr;
  // From here on the two members hold the markers and not null, so later use of the dead rep
  // stands out and the assert at the top can work.
  myMainObject = locInvalidObject;
  myWindSources = locInvalidSources;
}

// ---- Tables ---------------------------------------------------------------------------------

int SY3D_Rep::StateToDamageLevel(const char* aName)
{
  // The index is the damage level: STND is 0, HUR0 is 1 and HUR3 is 4. Four characters are
  // compared, so a longer name with the same start gives the same level. The result 5 means that
  // the name is null or no damage state, and callers test for it with a comparison against 4.
  static const char* const locNames[5] = {"STND", "HUR0", "HUR1", "HUR2", "HUR3"};
  if (!aName)
    return 5;
  for (int locLevel = 0; locLevel < 5; ++locLevel)
    if (strncmp(aName, locNames[locLevel], 4) == 0)
      return locLevel;
  return 5;
}

// The inverse of StateToDamageLevel, for example 2 gives HUR1. Both tables must keep the same
// order. Outside 0 to 4 the result is null, so callers check the range before they pass the name
// on.
const char* SY3D_Rep::DamageLevelToState(int aLevel)
{
  static const char* const locNames[5] = {"STND", "HUR0", "HUR1", "HUR2", "HUR3"};
  return aLevel >= 0 && aLevel <= 4 ? locNames[aLevel] : nullptr;
}

// The rows are the right, up and forward axes, for vectors multiplied from the left. Zero angles
// give the identity. A heading of a quarter turn with no pitch or bank gives right (0, 0, -1) and
// forward (1, 0, 0). GetHeading, GetPitch and GetBank read the angles back from these same cells,
// so a change of layout here must be made there too.
KC_Matrix33 SY3D_Rep::MatrixFromAngles(float aHeading, float aPitch, float aBank)
{
  const float sh = std::sin(aHeading), ch = std::cos(aHeading);
  const float sp = std::sin(aPitch), cp = std::cos(aPitch);
  const float sb = std::sin(aBank), cb = std::cos(aBank);
  return KC_Matrix33(KC_Vector3f(sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh),
                     KC_Vector3f(sp * sh * cb - ch * sb, cp * cb, sp * ch * cb + sh * sb),
                     KC_Vector3f(cp * sh, -sp, cp * ch));
}

// ---- Sphere and culling ---------------------------------------------------------------------

KC_Vector3f SY3D_Rep::GetMainObjectPosition() const
{
  // Needs a main object: there is no fallback to the rep's own position here, and the same holds
  // for GetMainObjectRadius.
  return myMainObject->GetPosition();
}

float SY3D_Rep::GetMainObjectRadius() const
{
  return myMainObject->GetRadius(true);
}

float SY3D_Rep::GetRadius(bool aScaled) const
{
  // For a tree unit the result is the full width of its speed tree, or 0 without one, and aScaled
  // has no effect.
  if (IsTreeUnit())
    return myEditorSpeedTree ? myEditorSpeedTree->GetWidth() : 0.0f;
  return myMainObject ? myMainObject->GetRadius(aScaled) : myRadius;
}

float SY3D_Rep::GetBoundingRadius() const
{
  // Reads the main object's stored radius directly, without the scaled or unscaled choice that
  // GetRadius offers.
  return myMainObject ? myMainObject->myRadius : myRadius;
}

bool SY3D_Rep::IsInView() const
{
  // A main object does its own test. The code after it handles reps without one, by testing a
  // sphere around the rep's position.
  if (myMainObject)
    return myMainObject->IsInView(true);
  const KR_View* locView = KR_View::ourCurrentView;
  // Without a current view there is nothing to cull against, so the rep counts as visible.
  if (!locView)
    return true;
  const KC_Vector3f locPosition = GetPosition();
  // The w of 1 makes the transform include the translation, giving the centre in clip space that
  // the culling camera's sphere test takes.
  const KC_Vector4f locClip =
    locView->myCullingViewProjection.Transform(KC_Vector4f(locPosition.x, locPosition.y, locPosition.z, 1.0f));
  return !locView->GetCullingCamera()->IsSphereOutside(locClip, GetRadius());
}

// ---- Placement ------------------------------------------------------------------------------

void SY3D_Rep::SetPosition(const KC_Vector3f& aPosition)
{
  // A tree unit is placed through its speed tree and returns early, so it takes no part in the
  // prop cells below.
  if (IsTreeUnit())
  {
    if (myEditorSpeedTree)
      myEditorSpeedTree->SetPlacement(aPosition, 10000.0f);
    return;
  }
  SY3D_World* locWorld = SY3D_World::GetInstance();
  // Must run before the position is written: GetPosition still gives the old place here, and the
  // world needs both ends of the move to change the prop's cell.
  if (myKind == KIND_PROP && locWorld)
    locWorld->MovePropInCells(this, GetPosition(), aPosition);
  if (myMainObject)
  {
    // The translation is in row 3 of the matrix; the rotation in rows 0 to 2 stays as it is.
    myMainObject->myMatrix(3, 0) = aPosition.x;
    myMainObject->myMatrix(3, 1) = aPosition.y;
    myMainObject->myMatrix(3, 2) = aPosition.z;
  }
  else
    myPosition = aPosition;
  // Runs after the write, so that the cell grows around the prop at its new place and not at its
  // old one.
  if (myKind == KIND_PROP && locWorld)
    locWorld->GrowCellAroundProp(this);
}

KC_Vector3f SY3D_Rep::GetCenter() const
{
  if (IsTreeUnit() || !myMainObject)
    return GetPosition();
  // The template's header vector serves as the centre in the model's own space. Without a template
  // it is zero, and the result is then the matrix's translation.
  const KR_TemplateObject* locTemplate = myMainObject->GetTemplate();
  const KC_Vector3f locCentre = locTemplate ? locTemplate->myHeaderVector : KC_Vector3f(0, 0, 0);
  const KC_Matrix44& m = myMainObject->myMatrix;
  // Row vector times matrix, with the translation added. With no rotation, a centre of (0, 2, 0)
  // on an object at (10, 0, 5) gives (10, 2, 5).
  return KC_Vector3f(locCentre.x * m(0, 0) + locCentre.y * m(1, 0) + locCentre.z * m(2, 0) + m(3, 0),
                     locCentre.x * m(0, 1) + locCentre.y * m(1, 1) + locCentre.z * m(2, 1) + m(3, 1),
                     locCentre.x * m(0, 2) + locCentre.y * m(1, 2) + locCentre.z * m(2, 2) + m(3, 2));
}

// Overwrites the 3x3 part only, so the position in row 3 survives. Tree units and reps without a
// main object ignore the call.
void SY3D_Rep::SetOrientation(const KC_Matrix33& anOrientation)
{
  if (IsTreeUnit() || !myMainObject)
    return;
  for (int locRow = 0; locRow < 3; ++locRow)
    for (int locColumn = 0; locColumn < 3; ++locColumn)
      myMainObject->myMatrix(locRow, locColumn) = anOrientation(locRow, locColumn);
}

KC_Matrix33 SY3D_Rep::GetOrientation() const
{
  // The identity is also the answer for tree units and for reps without a main object.
  KC_Matrix33 locOut = KC_Matrix33::Identity();
  if (IsTreeUnit() || !myMainObject)
    return locOut;
  for (int locRow = 0; locRow < 3; ++locRow)
    for (int locColumn = 0; locColumn < 3; ++locColumn)
      locOut(locRow, locColumn) = myMainObject->myMatrix(locRow, locColumn);
  return locOut;
}

// A tree unit turns about its vertical axis only: it takes the heading and drops pitch and bank.
void SY3D_Rep::SetOrientationFromAngles(float aHeading, float aPitch, float aBank)
{
  if (IsTreeUnit())
  {
    if (myEditorSpeedTree)
      myEditorSpeedTree->SetPlacement(myEditorSpeedTree->GetPosition(), aHeading);
    return;
  }
  SetOrientation(MatrixFromAngles(aHeading, aPitch, aBank));
}

namespace
{
  // A zero vector comes back unchanged, which avoids a division by zero.
  KC_Vector3f locNormalised(const KC_Vector3f& aVector)
  {
    const float locLength = aVector.Length();
    return locLength > 0.0f ? aVector * (1.0f / locLength) : aVector;
  }
}

void SY3D_Rep::SetDirection(const KC_Vector3f& aDirection)
{
  const KC_Vector3f locForward = locNormalised(aDirection);
  if (IsTreeUnit())
  {
    if (myEditorSpeedTree)
      myEditorSpeedTree->SetPlacement(myEditorSpeedTree->GetPosition(), std::atan2(locForward.x, locForward.z));
    return;
  }
  // Right is built from x and z alone, so it stays level and the rep gets no bank. For forward (0,
  // 0, 1) it is (1, 0, 0), and up becomes (0, 1, 0). The direction needs a horizontal part, since
  // straight up or down leaves right at zero.
  const KC_Vector3f locRight = locNormalised(KC_Vector3f(locForward.z, 0.0f, -locForward.x));
  const KC_Vector3f locUp = locNormalised(locForward.Cross(locRight));
  SetOrientation(KC_Matrix33(locRight, locUp, locForward));
}

void SY3D_Rep::SetForward(const KC_Vector3f& aDirection)
{
  if (IsTreeUnit())
    return;
  const KC_Vector3f locForward = locNormalised(aDirection);
  // World up crossed with forward gives (z, 0, -x), the same right axis as in SetDirection. What
  // differs is that tree units are left alone here.
  const KC_Vector3f locRight = locNormalised(KC_Vector3f(0, 1, 0).Cross(locForward));
  const KC_Vector3f locUp = locNormalised(locForward.Cross(locRight));
  SetOrientation(KC_Matrix33(locRight, locUp, locForward));
}

float SY3D_Rep::GetHeading() const
{
  if (IsTreeUnit())
    return myEditorSpeedTree ? myEditorSpeedTree->GetHeading() : 0.0f;
  if (!myMainObject)
    return 0.0f;
  // Uses the x and z of the forward row. MatrixFromAngles stores them as sine and cosine of the
  // heading, both times the cosine of the pitch, which cancels in atan2.
  return std::atan2(myMainObject->myMatrix(2, 0), myMainObject->myMatrix(2, 2));
}

float SY3D_Rep::GetPitch() const
{
  if (IsTreeUnit() || !myMainObject)
    return 0.0f;
  // The cell holds minus the sine of the pitch, hence the sign. Rounding can push it slightly past
  // 1, where asin would give NaN, so it is clamped first.
  return -std::asin(std::clamp(myMainObject->myMatrix(2, 1), -1.0f, 1.0f));
}

float SY3D_Rep::GetBank() const
{
  if (IsTreeUnit() || !myMainObject)
    return 0.0f;
  // The y parts of the right and up rows are the sine and cosine of the bank, both times the
  // cosine of the pitch.
  return std::atan2(myMainObject->myMatrix(0, 1), myMainObject->myMatrix(1, 1));
}

void SY3D_Rep::SetScale(const KC_Vector3f& aScale)
{
  // One component that is zero, negative or NaN rejects the whole scale, and the old one stays.
  if (aScale.x > 0.0f && aScale.y > 0.0f && aScale.z > 0.0f)
    myScale = aScale;
}

void SY3D_Rep::SetUniformScale(float aScale)
{
  if (aScale > 0.0f)
    myScale = KC_Vector3f(aScale, aScale, aScale);
}

// ---- Bones ----------------------------------------------------------------------------------

int SY3D_Rep::FindBone(const char* aName) const
{
  // The result -1 stands for no bone. The same number means the whole rep in SetColor, so check it
  // before passing it on as a bone.
  if (IsTreeUnit() || !myMainObject || !aName)
    return -1;
  return myMainObject->FindChild(aName);
}

KC_Vector3f SY3D_Rep::GetBonePosition(int aBone) const
{
  if (IsTreeUnit() || !myMainObject)
    return GetPosition();
  KC_Matrix44 locMatrix;
  // When the object cannot give the bone's matrix, callers get the rep's own position and no sign
  // that the bone was missing.
  if (!myMainObject->GetChildMatrix(aBone, &locMatrix))
    return GetPosition();
  return KC_Vector3f(locMatrix(3, 0), locMatrix(3, 1), locMatrix(3, 2));
}

bool SY3D_Rep::SetBonePosition(int aBone, const KC_Vector3f& aPosition)
{
  if (IsTreeUnit() || !myMainObject)
    return false;
  return myMainObject->SetChildPositionOverride(aPosition, aBone);
}

bool SY3D_Rep::SetBoneOrientation(int aBone, const KC_Matrix33& anOrientation)
{
  if (IsTreeUnit() || !myMainObject)
    return false;
  return myMainObject->SetChildOrientationOverride(anOrientation, aBone, 0.0f);
}

bool SY3D_Rep::SetBoneOrientationFromAngles(int aBone, float aHeading, float aPitch, float aBank)
{
  if (IsTreeUnit() || !myMainObject)
    return false;
  const KC_Matrix33 locOrientation = MatrixFromAngles(aHeading, aPitch, aBank);
  // Checked before the matrix is handed over, so that bad angles show up here and not later in the
  // drawn bones.
  KC_ASSERT(KC_Misc::SanityCheck(locOrientation));
  return myMainObject->SetChildOrientationOverride(locOrientation, aBone, 0.0f);
}

bool SY3D_Rep::SetBoneState(const char* aState, float aBlendTime, int aBone)
{
  if (IsTreeUnit())
    return true;
  // State names are codes of four characters, so a shorter one is refused. A tree unit has no
  // bones to animate and reports success instead.
  if (!myMainObject || !aState || strlen(aState) < 4)
    return false;
  return myMainObject->SetStateAtTime(aState, 0.0f, aBone, true);
}

// ---- Appearance -----------------------------------------------------------------------------

void SY3D_Rep::SetColor(unsigned anRgb, int aBone)
{
  if (IsTreeUnit() || !myMainObject)
    return;
  myMainObject->SetColor(anRgb, aBone);
  // A colour for one bone ends here, because that index means nothing in the sub-reps. With -1 the
  // colour goes on to the sub-reps of the lists that are drawn or active, and through them to
  // their own sub-reps.
  if (aBone != -1)
    return;
  if (myWreckFxList && myWreckFxList->myDrawn)
    for (int i = 0; i < myWreckFxList->myEntries.Count(); ++i)
      if (myWreckFxList->myEntries[i] && myWreckFxList->myEntries[i]->myRep)
        myWreckFxList->myEntries[i]->myRep->SetColor(anRgb, -1);
  if (myAddonList && myAddonList->myDrawn)
    for (int i = 0; i < myAddonList->myEntries.Count(); ++i)
      if (myAddonList->myEntries[i]->myRep)
        myAddonList->myEntries[i]->myRep->SetColor(anRgb, -1);
  if (mySlotList && mySlotList->myActive)
    for (int i = 0; i < mySlotList->myEntries.Count(); ++i)
      if (mySlotList->myEntries[i]->myRep)
        mySlotList->myEntries[i]->myRep->SetColor(anRgb, -1);
}

void SY3D_Rep::SetAlpha(int anAlpha)
{
  if (IsTreeUnit() || !myMainObject)
    return;
  // Only this object gets the clamped value. The sub-reps are passed the raw one and clamp it in
  // their own call, so 300 ends as 255 in each of them.
  myMainObject->SetAlpha(unsigned(std::clamp(anAlpha, 0, 255)), -1);
  if (myWreckFxList && myWreckFxList->myDrawn)
    for (int i = 0; i < myWreckFxList->myEntries.Count(); ++i)
      if (myWreckFxList->myEntries[i] && myWreckFxList->myEntries[i]->myRep)
        myWreckFxList->myEntries[i]->myRep->SetAlpha(anAlpha);
  if (myAddonList && myAddonList->myDrawn)
    for (int i = 0; i < myAddonList->myEntries.Count(); ++i)
      if (myAddonList->myEntries[i]->myRep)
        myAddonList->myEntries[i]->myRep->SetAlpha(anAlpha);
  if (mySlotList && mySlotList->myActive)
    for (int i = 0; i < mySlotList->myEntries.Count(); ++i)
      if (mySlotList->myEntries[i]->myRep)
        mySlotList->myEntries[i]->myRep->SetAlpha(anAlpha);
}

int SY3D_Rep::GetAlpha() const
{
  if (IsTreeUnit())
    return 0;
  // A rep without a main object counts as opaque, so FadeIn returns at once for it.
  if (!myMainObject)
    return 255;
  // Alpha is the top byte of the colour: 0x80FFFFFF gives 128.
  return int(myMainObject->myColor >> 24);
}

void SY3D_Rep::SetTagColor(const unsigned char anRgb[3], unsigned char aFlags)
{
  // Stored in reverse order, so that {10, 20, 30} is kept as {30, 20, 10}. GetTagColor turns it
  // round again, and the two must change together.
  myTagColor[0] = anRgb[2];
  myTagColor[1] = anRgb[1];
  myTagColor[2] = anRgb[0];
  myTagFlags = aFlags;
}

void SY3D_Rep::GetTagColor(unsigned char anRgb[3], unsigned char& aFlags) const
{
  anRgb[0] = myTagColor[2];
  anRgb[1] = myTagColor[1];
  anRgb[2] = myTagColor[0];
  aFlags = (unsigned char)myTagFlags;
}

void SY3D_Rep::SetHighlight(bool anOn, const KC_Vector3f& aColor)
{
  myHighlightFlag = anOn;
  myHighlightColor = aColor;
}

void SY3D_Rep::Show(bool aLayTracks)
{
  if (IsTreeUnit())
  {
    if (myEditorSpeedTree)
      myEditorSpeedTree->SetFade(1.0f);
    myFlags |= FLAG_SHOWN;
    return;
  }
  // Alpha is reset only when the rep goes from hidden to shown. Calling Show on a rep that is
  // already shown leaves a running fade at the alpha it has reached.
  if (!(myFlags & FLAG_SHOWN))
  {
    SetAlpha(255);
    myFlags |= FLAG_SHOWN;
  }
  // Tracks restart or stop with the track container; it keeps none yet.
  (void)aLayTracks;
}

void SY3D_Rep::Hide()
{
  if (IsTreeUnit())
  {
    if (myEditorSpeedTree)
      myEditorSpeedTree->SetFade(0.0f);
    myFlags &= ~uint32_t(FLAG_SHOWN);
    return;
  }
  // Only the flag changes. The alpha stays as it was until Show sets it back to 255.
  myFlags &= ~uint32_t(FLAG_SHOWN);
}

void SY3D_Rep::FadeOut(float aTime, bool aDeleteWhenDone)
{
  // Once a fade that ends in deletion is running, later calls can neither slow it nor cancel the
  // deletion. FadeIn has the same guard.
  if (myFadeSpeed < 0.0f && (myFlags & FLAG_DELETE_WHEN_FADED))
    return;
  // The speed is the share of full alpha per second, negative for fading out: 2 seconds give -0.5.
  // A time of zero or less is treated as one second.
  myFadeSpeed = aTime <= 0.0f ? -1.0f : -1.0f / aTime;
  if (aDeleteWhenDone)
    myFlags |= FLAG_DELETE_WHEN_FADED;
  else
    myFlags &= ~uint32_t(FLAG_DELETE_WHEN_FADED);
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    if (locWorld->myUpdateRepsList.Find(this) == -1)
      locWorld->myUpdateRepsList.Add(this);
}

void SY3D_Rep::FadeIn(float aTime)
{
  if (myFadeSpeed < 0.0f && (myFlags & FLAG_DELETE_WHEN_FADED))
    return;
  // Already opaque, so there is nothing to fade in.
  if (GetAlpha() == 255)
    return;
  // Positive for fading in, with the same unit and the same one-second fallback as in FadeOut.
  myFadeSpeed = aTime <= 0.0f ? 1.0f : 1.0f / aTime;
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    if (locWorld->myUpdateRepsList.Find(this) == -1)
      locWorld->myUpdateRepsList.Add(this);
}

void SY3D_Rep::SetHold(bool anOn)
{
  if (anOn)
  {
    // The flag also stops UpdateTreeWindSource, so a held rep adds no wind, while the main object
    // itself is frozen.
    myFlags |= FLAG_HELD;
    if (myMainObject)
      myMainObject->Freeze();
  }
  else
  {
    myFlags &= ~uint32_t(FLAG_HELD);
    if (myMainObject)
      myMainObject->Unfreeze();
  }
}

void SY3D_Rep::FadeOutAndHold(float aTime, bool aHold)
{
  // The hold lasts until Update reaches the end of the fade-out and releases it, or until
  // ShowAndFadeIn does.
  FadeOut(aTime, false);
  if (aHold && myMainObject)
    SetHold(true);
}

void SY3D_Rep::ShowAndFadeIn(float aTime, bool aLayTracks)
{
  // Must be read before Show, which sets a hidden rep to 255. An opaque rep starts again from 0,
  // while one caught in a fade-out at 100 carries on upwards from 100 without a jump.
  int locAlpha = GetAlpha();
  if (locAlpha == 255)
    locAlpha = 0;
  Show(aLayTracks);
  SetAlpha(locAlpha);
  // Undoes the freeze that FadeOutAndHold may have left, so that the rep is animated while it
  // fades in.
  SetHold(false);
  FadeIn(aTime);
}

void SY3D_Rep::SetAlphaPulse(bool anOn, float aMinimum, float aFrequency, float aDuration)
{
  if (anOn)
  {
    // A pulse that is already running is reused and keeps its phase, so new settings do not
    // restart the wave.
    if (!myPulse)
      myPulse = new SY3D_RepPulse();
    myPulse->myMinimum = aMinimum;
    // The depth is the part of the range the pulse may take away: a minimum of 0.25 leaves 0.75.
    // Update scales the wave by it.
    myPulse->myDepth = 1.0f - aMinimum;
    // Turns cycles per second into radians per second.
    myPulse->myAngularSpeed = aFrequency * 6.2831855f;
    // An end time of 0 means a pulse without end; Update tests for it.
    myPulse->myEndTime = aDuration == 0.0f ? 0.0f : KI_Time::ourCurrentTime + aDuration;
  }
  else
  {
    delete myPulse;
    myPulse = nullptr;
    // Sets the main object alone back to opaque; the sub-reps are not touched.
    if (myMainObject && !IsTreeUnit())
      myMainObject->SetAlpha(255, -1);
  }
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    if (locWorld->myUpdateRepsList.Find(this) == -1)
      locWorld->myUpdateRepsList.Add(this);
}

bool SY3D_Rep::CheckVoidSurfaces()
{
  // Cleared first, so the flag reflects the meshes the object has now and not an earlier check.
  // The first matching surface ends the search.
  myFlags &= ~uint32_t(FLAG_VOID);
  if (!myMainObject)
    return false;
  for (int locBone = 0; locBone < myMainObject->GetNumBones(); ++locBone)
  {
    const KR_Mesh* locMesh = myMainObject->GetChildMesh(locBone);
    // The surface's type value sits in its back-end word.
    if (locMesh && locMesh->mySurface && locMesh->mySurface->mySurface &&
        locMesh->mySurface->mySurface->myBackEndFlag == VOID_SURFACE_TYPE)
    {
      myFlags |= FLAG_VOID;
      return true;
    }
  }
  return false;
}

void SY3D_Rep::MarkMainObject()
{
  if (myMainObject)
    myMainObject->myFlags |= MAINOBJECT_MARK;
}

bool SY3D_Rep::GetTreeExtent(float& aRadius, float& aHeight, float& anExtra) const
{
  if (!IsTreeUnit() || !myEditorSpeedTree)
    return false;
  // The tree's size is a full width, so a width of 6 gives a radius of 3. When the function
  // returns false, the three outputs are left untouched.
  aRadius = myEditorSpeedTree->GetWidth() * 0.5f;
  aHeight = myEditorSpeedTree->GetHeight();
  anExtra = myEditorSpeedTree->GetExtraSize();
  return true;
}

void SY3D_Rep::UpdateTreeWindSource()
{
  if ((myFlags & FLAG_HELD) || !myWindSources || !myWindSources->myTreeWindSource)
    return;
  // The position is kept up to date even when the grass wind does not take the source this time.
  myWindSources->myTreeWindSource->myPosition = GetPosition();
  // The grass wind target draws it; without grass or water it is dropped.
  if (ZA3D_GrassWind::Exists() && !SY3D_Render::IsVeryLowQuality())
    ZA3D_GrassWind::GetInstance()->AddWindSource(myWindSources->myTreeWindSource->myPosition);
}

void SY3D_Rep::UpdateMovingWindSource()
{
  if (!myWindSources || !myWindSources->myMovingWindSource)
    return;
  SY3D_RepWindSources::Source& locSource = *myWindSources->myMovingWindSource;
  // The old position must be saved before the new one is written. The pair then spans the movement
  // since the last call.
  locSource.myPreviousPosition = locSource.myPosition;
  locSource.myPosition = GetPosition();
}

// ---- States and damage ----------------------------------------------------------------------

void SY3D_Rep::SetMainObjectState(const char* aName, float aBlendTime, bool aStateFlag)
{
  // The template's state carries its own blend time; the object blends by it.
  (void)aBlendTime;
  // Refuses names shorter than the four characters of a state code.
  if (myMainObject && aName && strlen(aName) >= 4)
    myMainObject->SetStateAtTime(aName, 0.0f, -1, aStateFlag);
}

// Damage is worked out before the main object is checked, so sub-reps follow the state even when
// this rep has no object to animate and the result is false. Tree units have no states and report
// success.
bool SY3D_Rep::SetState(const char* aName, float aBlendTime, bool aStateFlag)
{
  if (IsTreeUnit())
    return true;
  if (!aName)
    return false;
  // Units set their animation states every frame: the damage level is only
  // worked out for a rep with wreck effects, add-ons or slots.
  if (myWreckFxList || myAddonList || mySlotList)
    ApplyDamageLevelOfState(aName);
  // The test stops at the first zero character, so a short name is never read past its end.
  if (!myMainObject || !(aName[0] && aName[1] && aName[2] && aName[3]))
    return false;
  // A positive time starts the state as if it had run that long; otherwise
  // the plain switch, which leaves a state already playing running (units
  // set their table states every frame).
  if (aBlendTime > 0.0f)
    return myMainObject->SetStateAtTime(aName, aBlendTime, -1, aStateFlag);
  // Packs the name with its first character in the lowest byte: "STND" becomes 0x444E5453. The
  // casts to uint8_t keep characters above 127 from spreading their sign into the higher bytes.
  const uint32_t locCode = uint32_t(uint8_t(aName[0])) | uint32_t(uint8_t(aName[1])) << 8 |
                           uint32_t(uint8_t(aName[2])) << 16 | uint32_t(uint8_t(aName[3])) << 24;
  return myMainObject->SetState(locCode, -1, false, aStateFlag);
}

void SY3D_Rep::ApplyDamageLevelOfState(const char* aName)
{
  const float locNow = KI_Time::ourCurrentTime;
  const int locLevel = StateToDamageLevel(aName);
  if (myWreckFxList)
  {
    SY3D_RepWreckFxList& locList = *myWreckFxList;
    // The wreck effects stay undrawn until HUR1 arrives or ApplyHit touches one. Until then, other
    // states leave their levels alone.
    if (!locList.myDrawn && strncmp(aName, "HUR1", 4) == 0)
      locList.myDrawn = true;
    // Level 5, a name that is no damage state, leaves the list as it is. So does a repeat of the
    // current level, which matters because states are set again each frame.
    if (locList.myDrawn && locLevel <= 4 && locLevel != locList.myLevel)
    {
      const int locOld = locList.myLevel;
      locList.myLevel = locLevel;
      for (int i = 0; i < locList.myEntries.Count(); ++i)
        if (locList.myEntries[i])
          locList.myEntries[i]->SetDamageLevel(locLevel, locLevel, locList.myMode);
      if (locLevel == 4)
        locList.myLevel4Time = locNow;
      // Stamped only when the level comes down to 1, not when it rises from 0.
      if (locLevel == 1 && locLevel < locOld)
        locList.myLevel1Time = locNow;
    }
  }
  if (myAddonList && myAddonList->myDrawn)
  {
    myAddonList->myLevel = locLevel;
    for (int i = 0; i < myAddonList->myEntries.Count(); ++i)
      myAddonList->myEntries[i]->SetAddonLevel(locLevel, locLevel);
    if (locLevel == 4)
    {
      myAddonList->myLevel4Time = locNow;
      for (int i = 0; i < myAddonList->myEntries.Count(); ++i)
        if (myAddonList->myEntries[i]->myRep)
          myAddonList->myEntries[i]->myRep->FadeOut(2.0f, false);
    }
  }
  if (mySlotList && mySlotList->myActive && locLevel == 4)
    for (int i = 0; i < mySlotList->myEntries.Count(); ++i)
    {
      SY3D_RepSlot* locSlot = mySlotList->myEntries[i];
      // A slot that was never opened has nothing to close.
      if (!locSlot->myUsed)
        continue;
      // The last damage level closes the slot directly, whatever its open count. The rep fades
      // over three seconds and is not sent to CLOS.
      locSlot->myCloseTime = locNow;
      locSlot->myClosed = true;
      if (locSlot->myRep)
        locSlot->myRep->FadeOut(3.0f, false);
    }
}

void SY3D_Rep::SetSlotState(int aSlot, const char* aName)
{
  if (!mySlotList || aSlot < 0 || aSlot >= mySlotList->myEntries.Count() || !aName)
    return;
  SY3D_RepSlot* locSlot = mySlotList->myEntries[aSlot];
  if (!locSlot || !locSlot->myRep)
    return;
  if (!locIsClose(aName))
  {
    // Each open adds one and each close takes one away, so users can overlap. After two opens, the
    // first close leaves the count at 1 and the slot open; the second brings it to 0 and plays
    // CLOS.
    ++locSlot->myOpenCount;
    locSlot->myRep->SetState(aName, 0.0f, true);
    locSlot->myClosed = false;
    locSlot->myUsed = true;
    mySlotList->myActive = true;
    return;
  }
  --locSlot->myOpenCount;
  // Besides the count, the slot must have been opened, must not be closed already and must not be
  // a single-state slot.
  if (locSlot->myUsed && !locSlot->myClosed && !locSlot->mySingleState && locSlot->myOpenCount == 0)
  {
    locSlot->myRep->SetState("CLOS", 0.0f, true);
    locSlot->myCloseTime = KI_Time::ourCurrentTime;
    locSlot->myClosed = true;
  }
}

namespace
{
  // New positions are gathered first and written later, because the mesh that receives them, the
  // original or a copy, is chosen only once it is known that some vertex moves.
  struct DentedVertex
  {
    int myIndex;
    KC_Vector3f myPosition;  // in the mesh's own space, after the dent
  };

  // The copy of a shared mesh that one model dents; null when the vertices
  // cannot be copied or the copy cannot be placed for drawing.
  KR_Mesh* locCopyForDent(KR_Mesh& aMesh)
  {
    // The running number keeps the copies' names apart: the third copy made ends in #DENT3. The
    // original name is cut to 200 characters to leave room for it.
    static int ourDentCopies = 0;
    char locName[KR_Mesh::MAX_NAME + 1];
    snprintf(locName, sizeof(locName), "%.200s#DENT%d", (const char*)aMesh.myName, ++ourDentCopies);
    KR_Mesh* locCopy = new KR_Mesh();
    if (!locCopy->CopyFrom(aMesh, locName))
    {
      // Drops the one reference the new mesh was created with.
      locCopy->Release();
      return nullptr;
    }
    return locCopy;
  }
}

namespace
{
  // The vertices of aMesh within aRadius of aPosition, each pushed along
  // anInward; aToWorld gives the vertex's world matrix (false: the vertex
  // stays).
  template <class ToWorld>
  void locCollectDents(const KR_Mesh& aMesh, const KC_Vector3f& aPosition, float aRadius, const KC_Vector3f& anInward,
                       ToWorld aToWorld, KC_GrowingArray<DentedVertex>& anOut)
  {
    // The caller uses one array for all parts, so the previous part's vertices must go first.
    anOut.RemoveAll();
    for (int i = 0; i < aMesh.myNumTotalVerts; ++i)
    {
      KC_Matrix44 locWorld;
      if (!aToWorld(i, locWorld))
        continue;
      KC_Vector3f locLocal;
      aMesh.GetVertexPosition(i, locLocal);
      // Measured in world space, where the hit is given, so scale and pose of the bone count.
      const float locDistance = (locWorld.TransformPoint(locLocal) - aPosition).Length();
      if (!(locDistance < aRadius))
        continue;
      KC_Matrix44 locToMesh;
      // Without an inverse the push cannot be brought back into the mesh's space, so the vertex
      // stays where it is.
      if (!locWorld.GetInverse(locToMesh))
        continue;
      // The push falls off evenly towards the rim. A vertex at the hit point moves by DENT_DEPTH
      // times the radius, one halfway out by half of that, and one at the rim not at all.
      const KC_Vector3f locPush = anInward * (SY3D_Rep::DENT_DEPTH * (aRadius - locDistance));
      // The push is a direction, so it is transformed without the translation before it is added
      // to the local position.
      anOut.Add(DentedVertex{i, locLocal + locToMesh.TransformVector(locPush)});
    }
  }
}

// Pushes the vertices near a hit towards the object's position, part by part, and returns true
// when at least one mesh was changed. The work goes in three steps: collect the moved vertices,
// choose the original mesh or a copy, then write and place it again.
bool SY3D_Rep::Dent(const KC_Vector3f& aPosition, float aRadius)
{
  // Written as a negated comparison so that a NaN radius is refused as well.
  if (!myMainObject || !(aRadius > 0.0f))
    return false;
  KC_Vector3f locInward = myMainObject->GetPosition() - aPosition;
  const float locLength = locInward.Length();
  // A hit at the very centre gives no direction to push in.
  if (!(locLength > 0.0f))
    return false;
  // One unit direction serves for all vertices of the hit, so the dented area moves in parallel
  // instead of closing in on a point.
  locInward = locInward * (1.0f / locLength);
  bool locMoved = false;
  KC_GrowingArray<DentedVertex> locDented(0, 64, false);
  const int locNumParts = myMainObject->GetNumBones();
  for (int b = 0; b < locNumParts; ++b)
  {
    KR_Mesh* locMesh = myMainObject->GetChildMesh(b);
    if (!locMesh || !KR_Vertex::HasPosition(locMesh->myVertexFormat))
      continue;
    // The parts that show the mesh: a rigid part alone; a skinned group's
    // run of parts shares one mesh whose vertices name bones of the run by
    // index, with blend weights (the last one the rest of 1).
    int locFirst = b;
    const int locGroup = myMainObject->GetChildBoneGroupId(b);
    if (locGroup >= 0)
    {
      // A skinned group is handled once, at its last part, when the whole run is known. With parts
      // 4, 5 and 6 in one group, 4 and 5 are skipped, and at 6 the walk back sets the first part
      // to 4. Doing it at each part would dent the shared mesh several times.
      if (b + 1 < locNumParts && myMainObject->GetChildBoneGroupId(b + 1) == locGroup)
        continue;
      while (locFirst > 0 && myMainObject->GetChildBoneGroupId(locFirst - 1) == locGroup)
        --locFirst;
      const uint32_t locFormat = locMesh->myVertexFormat;
      const int locIndexOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, locFormat);
      const int locNumWeights = KR_Vertex::GetNumWeights(locFormat);
      // A format without weights leaves the whole weight of 1 to the first bone index, and the
      // offset is then not used.
      const int locWeightOffset = locNumWeights > 0 ? KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, locFormat) : 0;
      if (locIndexOffset < 0 || locWeightOffset < 0 || !locMesh->myVerts)
        continue;
      // Bone indices in the vertices count from the start of the run, so this is their upper
      // limit.
      const int locNumRunBones = b - locFirst + 1;
      const uint8_t* locVerts = locMesh->myVerts;
      const size_t locStride = size_t(locMesh->myVertexSize);
      locCollectDents(*locMesh, aPosition, aRadius, locInward,
                      [&](int i, KC_Matrix44& anOut) {
                        const uint8_t* v = locVerts + locStride * size_t(i);
                        float locRest = 1.0f;
                        bool locAny = false;
                        // One more bone than there are stored weights, four at most. With stored
                        // weights 0.5 and 0.3, the third bone gets the remaining 0.2.
                        for (int k = 0; k <= locNumWeights && k < 4; ++k)
                        {
                          float w = locRest;
                          if (k < locNumWeights)
                          {
                            memcpy(&w, v + locWeightOffset + 4 * k, sizeof(w));
                            locRest -= w;
                          }
                          // Skipped before the index is read, since an unused bone need not name a
                          // valid part.
                          if (w == 0.0f)
                            continue;
                          // An index beyond the run would pick a part of another group, so the
                          // vertex is left in place.
                          const int locBone = v[locIndexOffset + k];
                          if (locBone >= locNumRunBones)
                            return false;
                          const KC_Matrix44& m = myMainObject->GetBoneMatrix(locFirst + locBone);
                          // The first bone that counts sets the matrix and later ones add to it,
                          // so the caller need not clear it. The sum is the blended world matrix
                          // of the vertex.
                          if (!locAny)
                          {
                            for (int r = 0; r < 4; ++r)
                              for (int c = 0; c < 4; ++c)
                                anOut(r, c) = m(r, c) * w;
                            locAny = true;
                          }
                          else
                            for (int r = 0; r < 4; ++r)
                              for (int c = 0; c < 4; ++c)
                                anOut(r, c) += m(r, c) * w;
                        }
                        // False when all weights were zero: there is no matrix, and the vertex
                        // stays.
                        return locAny;
                      },
                      locDented);
    }
    else
    {
      // A rigid part whose children are skinned is drawn with them.
      if (myMainObject->IsChildSkinned(b))
        continue;
      const KC_Matrix44& locBone = myMainObject->GetBoneMatrix(b);
      locCollectDents(*locMesh, aPosition, aRadius, locInward,
                      [&](int, KC_Matrix44& anOut) {
                        anOut = locBone;
                        return true;
                      },
                      locDented);
    }
    if (locDented.Count() == 0)
      continue;
    // The template and the other models hold the mesh too: dent a copy.
    const bool locShared = locMesh->GetRefCount() > 1;
    // A mesh with a single reference belongs to this model alone and is changed in place.
    KR_Mesh* locTarget = locShared ? locCopyForDent(*locMesh) : locMesh;
    if (!locTarget)
      continue;
    // A vertex shader marks a mesh that has already been placed for drawing. In that case its
    // buffers are released before the vertices change and are built again by Prepare below.
    const bool locPlaced = locTarget->myVertexShader != nullptr;
    if (!locShared && locPlaced)
      locTarget->ReleaseBuffers();
    uint8_t* locVerts = locTarget->GetVerts();
    if (locVerts)
      for (int i = 0; i < locDented.Count(); ++i)
      {
        const float locXyz[3] = {locDented[i].myPosition.x, locDented[i].myPosition.y, locDented[i].myPosition.z};
        // The position is taken to be the first twelve bytes of each vertex; the rest of the
        // vertex, such as weights and indices, stays as it was.
        memcpy(locVerts + size_t(locDented[i].myIndex) * size_t(locTarget->myVertexSize), locXyz, sizeof(locXyz));
      }
    // A mesh that was drawn is placed again with its new vertices; a copy
    // that cannot be placed is dropped and the model keeps its mesh.
    const bool locReady = locVerts && (!locPlaced || locTarget->Prepare());
    if (locShared)
    {
      if (!locReady)
      {
        locTarget->Release();
        continue;
      }
      // Every part of the run that showed the mesh shows the copy.
      bool locFirstPart = true;
      // The copy starts with one reference, which the first part takes over. Each further part
      // needs its own, so three parts showing the mesh call AddRef twice.
      for (int p = locFirst; p <= b; ++p)
        if (myMainObject->GetChildMesh(p) == locMesh)
        {
          if (!locFirstPart)
            locTarget->AddRef();
          locFirstPart = false;
          myMainObject->SetChildMesh(p, locTarget);
        }
      // No part took the copy, so its first reference is given back here.
      if (locFirstPart)
        locTarget->Release();
    }
    locMoved = locMoved || locReady;
  }
  return locMoved;
}

// Raises the wreck effects and add-ons near a hit by one step each. The list levels are only read:
// they cap how far a hit can go, and they change through ApplyDamageLevelOfState.
void SY3D_Rep::ApplyHit(const KC_Vector3f& aPosition, float aRadius)
{
  if (myWreckFxList)
  {
    SY3D_RepWreckFxList& locList = *myWreckFxList;
    for (int i = 0; i < locList.myEntries.Count(); ++i)
    {
      SY3D_RepWreckFx* locEntry = locList.myEntries[i];
      if (!locEntry || !locEntry->myRep || !locEntry->myRep->myMainObject)
        continue;
      // While the list is undrawn, an effect on a bone is moved to the bone's present place first,
      // so the distance test below does not use an old position.
      if (!locList.myDrawn && locEntry->myBoneAttached && myMainObject)
      {
        KC_Matrix44 locBone;
        if (myMainObject->GetChildMatrix(locEntry->myBoneIndex, &locBone))
          locEntry->myRep->myMainObject->myMatrix = locEntry->myLocalMatrix * locBone;
      }
      if ((locEntry->myRep->GetPosition() - aPosition).Length() >= aRadius)
        continue;
      // Levels 0 and 1 go to 2, then 2 goes to 3, and 3 goes to 4 in mode 1 alone. SetDamageLevel
      // may still refuse: with the list at 0 a step to 2 is too far, with the list at 1 it passes.
      if (locEntry->myDamageLevel == 0 || locEntry->myDamageLevel == 1)
      {
        locList.myDrawn = true;
        locEntry->SetDamageLevel(2, locList.myLevel, locList.myMode);
      }
      else if (locEntry->myDamageLevel == 2)
        locEntry->SetDamageLevel(3, locList.myLevel, locList.myMode);
      else if (locEntry->myDamageLevel == 3 && locList.myMode == 1)
        locEntry->SetDamageLevel(4, locList.myLevel, locList.myMode);
    }
  }
  if (myAddonList)
    for (int i = 0; i < myAddonList->myEntries.Count(); ++i)
    {
      SY3D_RepAddon* locAddon = myAddonList->myEntries[i];
      if (!locAddon->myRep || (locAddon->myRep->GetPosition() - aPosition).Length() >= aRadius)
        continue;
      // A hit takes an add-on no further than 3. Level 4 and the fade that goes with it come from
      // ApplyDamageLevelOfState.
      if (locAddon->myLevel == 0)
        locAddon->SetAddonLevel(2, myAddonList->myLevel);
      else if (locAddon->myLevel == 2)
        locAddon->SetAddonLevel(3, myAddonList->myLevel);
    }
}

void SY3D_Rep::UpdateWreckFxPlacement()
{
  // The template is needed because the offsets and angles are read from its data blocks on each
  // call.
  if (!myWreckFxList || !myMainObject || !myMainObject->GetTemplate())
    return;
  const KR_TemplateObject* locTemplate = myMainObject->GetTemplate();
  const KC_Matrix33 locParentRot = GetOrientation();
  const KC_Vector3f locParentPos = GetPosition();
  // Each entry remembers the block it was made from, so a block whose effect
  // could not be made shifts no other entry onto the wrong line.
  for (int locIndex = 0; locIndex < myWreckFxList->myEntries.Count(); ++locIndex)
  {
    SY3D_RepWreckFx* locEntry = myWreckFxList->myEntries[locIndex];
    if (!locEntry)
      return;
    // Effects on a bone do not use the parent's offset, so they are left out here.
    if (locEntry->myBoneAttached || !locEntry->myRep || !locEntry->myRep->myMainObject)
      continue;
    if (locEntry->mySourceBlock < 0 || locEntry->mySourceBlock >= locTemplate->myDataBlocks.Count())
      continue;
    SY3D_WreckFxLine locLine;
    if (!SY3D_DataBlockLines::ParseWreckFx(locTemplate->myDataBlocks[locEntry->mySourceBlock], locLine))
      continue;
    // With row vectors the effect's own rotation comes first and the parent's second.
    locEntry->myRep->SetOrientation(
      MatrixFromAngles(locLine.myAngles.x, locLine.myAngles.y, locLine.myAngles.z) * locParentRot);
    // The offset is turned with the parent. An offset of (0, 0, 2) on a parent with a heading of a
    // quarter turn ends up at (2, 0, 0) from it.
    locEntry->myRep->SetPosition(locParentPos + locLine.myOffset * locParentRot);
  }
}

void SY3D_Rep::TakeOverTracks(SY3D_Rep& anOther)
{
  if (anOther.myTrack)
  {
    // This rep's own track is destroyed before the pointer is overwritten.
    if (SY3D_World* locWorld = SY3D_World::GetInstance())
      if (myTrack && locWorld->myTracks)
        locWorld->myTracks->DestroyTrack(static_cast<SY3D_Track*>(myTrack));
    myTrack = anOther.myTrack;
    // The track now has one owner; the other rep must not keep a pointer to it.
    anOther.myTrack = nullptr;
  }
  // Copies the whole matrix, rotation and position, so this rep stands exactly where the other one
  // did. It happens with or without a track.
  if (myMainObject && anOther.myMainObject)
    myMainObject->myMatrix = anOther.myMainObject->myMatrix;
}

// ---- Per frame ------------------------------------------------------------------------------

bool SY3D_Rep::Update()
{
  const float locDt = KI_Time::ourElapsedTime;
  if (myPulse)
  {
    myPulse->myPhase += myPulse->myAngularSpeed * locDt;
    if (myPulse->myEndTime > 0.0f && KI_Time::ourCurrentTime > myPulse->myEndTime)
      myPulse->myValue = 0;
    else
      myPulse->myValue = int((1.0f - std::cos(myPulse->myPhase)) * myPulse->myDepth * 127.0f);
  }
  if (myFadeSpeed == 0.0f)
    return true;
  // At a speed of -0.5 and a frame of 0.02 seconds the step is -2.55, cut to -2.
  int locStep = int(myFadeSpeed * locDt * 255.0f);
  // Short frames can cut the step to 0, and the fade would then stand still. For example, 0.5 over
  // 0.004 seconds gives 0.51, so at least 1 is taken.
  if (locStep == 0)
    locStep = myFadeSpeed > 0.0f ? 1 : -1;
  int locAlpha = GetAlpha() + locStep;
  if (locAlpha < 1 || locAlpha > 254)
  {
    // The rep must leave the list before it may delete itself below, or the world would keep a
    // pointer to freed memory. Code that walks this list while calling Update must allow for it
    // getting shorter.
    if (SY3D_World* locWorld = SY3D_World::GetInstance())
    {
      locWorld->myUpdateRepsList.RemoveCyclic(this);
      KC_ASSERT("Still in array, must have been added twice" && locWorld->myUpdateRepsList.Find(this) == -1);
    }
    myFadeSpeed = 0.0f;
    // Inside this branch a value above 0 is at least 255, so the fade-in is complete.
    if (locAlpha > 0)
      locAlpha = 255;
    else
    {
      // Releases the freeze of FadeOutAndHold, so a rep that is shown again later is not stuck in
      // its old pose.
      SetHold(false);
      if (myFlags & FLAG_DELETE_WHEN_FADED)
      {
        // No member may be touched after this. The result false tells the caller that the rep is
        // gone and its pointer must be dropped.
        delete this;
        return false;
      }
      Hide();
      locAlpha = 0;
    }
  }
  if (myMainObject)
    SetAlpha(locAlpha);
  return true;
}
