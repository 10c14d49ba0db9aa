/*
 * Runs one placed instance of a shared model template: its bones, states, surfaces, lights,
 * emitters, expressions and attached child objects. Bind takes a template reference, builds the
 * per-instance data and puts the bones in their first state; Unbind undoes that, also after a bind
 * that failed halfway. A state request goes through SetStateInternal to SwitchBoneState for each
 * bone concerned, which sets up the blend, the start time and the effects, and is then passed on
 * to the child objects. The splines belong to the template, so an instance writes its own speed
 * into a spline right before using it. Parent bones have lower indices than their children, and
 * many loops rely on that order.
 */
#include "kr_mainobject.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_light.h"
#include "kr_mainobject_parts.h"
#include "kr_math.h"
#include "kr_mesh.h"
#include "kr_particleemitter.h"
#include "kr_quaternion.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_splinepath.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kr_view.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  // Atomic, so that objects made on different threads get different ids. Starting at 1 keeps 0 for
  // the empty compound cache entries that Bind fills in.
  std::atomic<uint32_t> locNextId{1};

  // Takes a variant tag back to its compound tag: each byte above 96 loses 32, so "wAlK" becomes
  // "WALK". Digits and zero bytes are below the limit and stay.
  uint32_t locUpperTag(uint32_t aTag)
  {
    uint32_t locResult = 0;
    for (int i = 0; i < 4; ++i)
    {
      uint32_t locChar = (aTag >> (8 * i)) & 0xFF;
      if (locChar > 96)
        locChar -= 32;
      locResult |= locChar << (8 * i);
    }
    return locResult;
  }

  // The variant v of a compound tag: letter k lower-cased when bit k of v is set.
  uint32_t locVariantTag(uint32_t aTag, int aVariant)
  {
    // Adding 32 lower-cases an ASCII capital, so the tag passed in has to be upper case. Variant 5
    // has bits 0 and 2 set and turns "WALK" into "wAlK".
    uint32_t locResult = aTag;
    for (int k = 0; k < 4; ++k)
      if (aVariant & (1 << k))
        locResult += 32u << (8 * k);
    return locResult;
  }

  // The last threshold that is not above r wins: with 0, 0.5 and 0.8, an r of 0.6 picks variant 1.
  // An empty list, or an r below all of them, gives 0.
  int locPickVariant(const KR_CompoundStateInfo& anInfo, float r)
  {
    int locVariant = 0;
    for (int v = 0; v < anInfo.myThresholds.Count(); ++v)
      if (anInfo.myThresholds[v] <= r)
        locVariant = int(v);
    return locVariant;
  }

  // Leaves the fourth column alone, so a matrix that starts as identity stays a valid transform.
  void locSetRow(KC_Matrix44& aMatrix, int aRow, const KC_Vector3f& aValue)
  {
    aMatrix(aRow, 0) = aValue.x;
    aMatrix(aRow, 1) = aValue.y;
    aMatrix(aRow, 2) = aValue.z;
  }

  // Reads the quoted value after aKey in aText; false when the key is missing.
  bool locQuotedValue(const char* aText, const char* aKey, KC_String& anOut)
  {
    // The key includes its "=", and the quote has to follow directly. When the closing quote is
    // missing, the rest of the text is the value; when the function returns false, anOut is
    // unchanged.
    const char* locFound = strstr(aText, aKey);
    if (!locFound)
      return false;
    locFound += strlen(aKey);
    if (*locFound != '"')
      return false;
    ++locFound;
    const char* locEnd = strchr(locFound, '"');
    const size_t locLength = locEnd ? size_t(locEnd - locFound) : strlen(locFound);
    anOut = KC_String(locFound, int(locLength));
    return true;
  }

  // Expects three numbers split by semicolons, such as 1;2.5;0. Unless all three are read, anOut
  // keeps the default the caller put there.
  void locScanVector(const char* aText, const char* aKey, KC_Vector3f& anOut)
  {
    const char* locFound = strstr(aText, aKey);
    if (!locFound)
      return;
    float x = anOut.x, y = anOut.y, z = anOut.z;
    if (sscanf(locFound + strlen(aKey), "%f;%f;%f", &x, &y, &z) == 3)
      anOut = KC_Vector3f(x, y, z);
  }
}

float (*KR_MainObject::ourGetYForBones)(const KC_Vector3f&, int) = nullptr;
float (*KR_MainObject::ourGetYAndNormalForBones)(const KC_Vector3f&, KC_Vector3f*, int) = nullptr;
// Variant picks and random start times draw through this pointer, so replacing it with a fixed
// source makes them repeatable.
float (*KR_MainObject::ourRandom)() = &KR_MathUtil::Random;
float KR_MainObject::ourUpdateLodBase = 40.0f;
float KR_MainObject::ourUpdateLodScale = 16.0f;
float KR_MainObject::ourPerMeshCullingRadius = 500.0f;
bool KR_MainObject::ourUpdateLodEnabled = true;
bool KR_MainObject::ourForceUpdate = false;
float KR_MainObject::ourFarRatio = 64.0f;
float KR_MainObject::ourDepthBias = 0.0f;
int KR_MainObject::ourSkippedUpdates = 0;
int KR_MainObject::ourUpdatedObjects = 0;
int KR_MainObject::ourRenderedObjects = 0;
int KR_MainObject::ourMeshCounter = 0;
int KR_MainObject::ourLightCounter = 0;

// The scale defaults to 1 and not 0, because a data block without a scale leaves this value in
// place.
KR_MainObject::ChildObjectSetup::ChildObjectSetup()
  : myRelativePosition(0, 0, 0), myRelativeHPB(0, 0, 0), myScale(1, 1, 1), myFlags(0), myActivateDelay(0.0f)
{
}

// ---- Construction and binding -------------------------------------------------------------------

KR_MainObject* KR_MainObject::Create(const char* aFileName, int aLoadFlags)
{
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(aFileName, aLoadFlags);
  if (!locTemplate)
    return nullptr;
  KR_MainObject* locObject = new KR_MainObject();
  const bool locBound = locObject->SetTemplate(locTemplate);
  // Bind took its own reference, so the one from GetTemplate is given back whether or not binding
  // worked.
  locTemplate->Release();
  if (!locBound)
  {
    delete locObject;
    return nullptr;
  }
  return locObject;
}

// Members are initialised in the order the class declares them, so myId has to stay declared
// before myUpdateCountdown, which is computed from it. Consecutive ids give the countdowns 0 to 9
// in turn.
KR_MainObject::KR_MainObject()
  : myMatrix(KC_Matrix44::Identity()),
    myId(locNextId++),
    myUpdateCountdown(int(myId % 10)),
    myLastUpdateFrame(KR_Render::ourFrameCount - 1),
    myColor(0xFF000000),
    myLightMask(-1),
    myImmediateDraw(0),
    myImmediateKeepStates(0),
    myNoFade(0),
    myNumBonesAtBind(0),
    myFlags(FLAG_GETY_ENABLED),
    myRadius(0.0f),
    myRenderCount(1),
    myParticleCount(1),
    myUpdateCounter(0),
    myTemplate(nullptr)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      myPrevMatrix(r, c) = 0.0f;
}

// The result is dropped here; after a failed bind myTemplate is null, which is how a caller can
// tell.
KR_MainObject::KR_MainObject(KR_TemplateObject* aTemplate) : KR_MainObject()
{
  SetTemplate(aTemplate);
}

// Unbind does not touch child objects, so both the attached object and its record are deleted
// here.
KR_MainObject::~KR_MainObject()
{
  for (ChildObject* locChild : myChildObjects)
  {
    delete locChild->myObject;
    delete locChild;
  }
  myChildObjects.RemoveAll();
  Unbind();
}

// Also runs on the failure paths of Bind, so it has to cope with lists that are still empty and
// with null emitters and expressions. The template is released last, after everything that was
// made from it.
void KR_MainObject::Unbind()
{
  for (Bone& locBone : myBones)
  {
    if (locBone.myMesh)
      locBone.myMesh->Release();
    delete locBone.mySurface;
    delete locBone.myBlend;
    delete locBone.myOverrideOrientation;
    delete locBone.myOverridePosition;
    delete locBone.myGetY;
  }
  // The list goes with the bones, so that a new bind starts from cleared
  // bones rather than the old ones' pointers.
  myBones.Realloc(0);
  for (KR_ParticleEmittor* locEmitter : myEmitters)
    delete locEmitter;
  myEmitters.RemoveAll();
  for (KR_ExpFunc* locExpression : myExpressions)
    delete locExpression;
  myExpressions.RemoveAll();
  for (InstanceLight* locLight : myLights)
  {
    // Shared with the template's light.
    locLight->myLight.mySurfaceInstance = nullptr;
    locLight->myLight.myProjectedTexture = nullptr;
    delete locLight;
  }
  myLights.RemoveAll();
  myCompoundTimes.RemoveAll();
  myCompoundCache.RemoveAll();
  myBoneFlags.RemoveAll();
  myBoneIdle.RemoveAll();
  myBoneVisParent.RemoveAll();
  myFlags &= ~FLAG_BONEFLAGS_VALID;
  if (myTemplate)
    myTemplate->Release();
  myTemplate = nullptr;
}

// Fills one bone from its template bone and fails only when the surface instance cannot be made.
// All owned pointers are set before that point, so Unbind can clean up a bone that failed.
bool KR_MainObject::BindBone(int anIndex)
{
  Bone& locBone = myBones[anIndex];
  const KR_TemplateBone& locSource = myTemplate->GetBone(anIndex);
  locBone.mySurface = nullptr;
  locBone.myMatrix = KC_Matrix44::Identity();
  locBone.mySpeeds.RemoveAll();
  // One speed per state, in the same order, so that a state index also indexes mySpeeds. The
  // spline is shared by all instances of the template, so SetStateLength changes this copy
  // instead.
  for (const KR_BoneState* locState : locSource.myStates)
    locBone.mySpeeds.Add(locState->mySpline ? locState->mySpline->myTimeScaleValue : 1.0f);
  locBone.myBlend = nullptr;
  locBone.myOverrideOrientation = nullptr;
  locBone.myOverridePosition = nullptr;
  locBone.myStateStartTime = KI_Time::ourCurrentTime;
  locBone.myMesh = locSource.myMesh;
  // The bone's own reference, given back by Unbind or SetChildMesh.
  if (locBone.myMesh)
    locBone.myMesh->AddRef();
  locBone.myCurStateIndex = 0;
  locBone.mySavedStateIndex = 0;
  locBone.mySavedStateTime = 0.0f;
  locBone.myColor = 0xFFFFFFFF;
  locBone.myGetY = nullptr;
  locBone.myCompoundIndex = -1;
  locBone.myHasOwnColor = false;
  locBone.mySortKey = 0;
  const KR_Mesh* locMesh = locBone.myMesh;
  if (locSource.myFlags & BONEGETY_ANY)
  {
    locBone.myGetY = new GetYRecord();
    locBone.myGetY->myGroundY = 0.0f;
    locBone.myGetY->myNormal = KC_Vector3f(0, 0, 0);
    myFlags |= FLAG_HAS_GETY_BONES;
  }
  // The bone's own surface instance with its default textures; the inner
  // bones of a skin group draw with the group's first.
  KR_Surface* locSurface = locMesh && locMesh->mySurface ? locMesh->mySurface->mySurface : nullptr;
  if (locSurface && !(locSource.myBoneGroupId != -1 && (locSource.myFlags & KR_TemplateObject::BONEFLAG_SAME_GROUP)))
  {
    KC_GrowingArray<KR_SurfaceTextureList> locLists(0, 4);
    locLists.SetCount(locSource.myDefaultTextures.Count());
    for (int k = 0; k < locLists.Count(); ++k)
    {
      const KR_TextureList& locDefault = locSource.myDefaultTextures[k];
      KC_GrowingArray<const char*> locNames(locDefault.myNames.Count(), 8, false);
      for (const KC_String& locName : locDefault.myNames)
        locNames.Add(locName.GetString());
      locLists[k].myKind = int(locDefault.myKind);
      locLists[k].SetTextureNames(locNames.GetBuffer(), locNames.Count());
      locLists[k].myAnimationRate = locDefault.myAnimationScale;
    }
    // Model textures load their last-LOD copies as well while the instance
    // is made; the switch is given back as it was.
    const bool locLastLodWas = KR_Texture::IsLastLodEnabled();
    KR_Texture::SetLastLodEnabled(true);
    locBone.mySurface = locSurface->GetInstance(locLists.Count(), locLists.Count() == 0 ? nullptr : locLists.GetBuffer(),
                                                nullptr);
    KR_Texture::SetLastLodEnabled(locLastLodWas);
    if (!locBone.mySurface)
    {
      KR_Error::SetInfo("model %s bone %s: surface %s", myTemplate->myName.GetString(), locSource.myName.GetString(),
                        locSurface->myName.GetString());
      KR_SETERROR(KR_Error::MODEL_LOAD_FAILED);
      KC_ERROR("Model %s: bone %s cannot make an instance of its surface %s", myTemplate->myName.GetString(),
               locSource.myName.GetString(), locSurface->myName.GetString());
      return false;
    }
  }
  // Comes last, since the key depends on the mesh and the surface chosen above.
  locBone.mySortKey = ComputeSortKey(locBone);
  return true;
}

// Gives 0 for a bone with nothing to draw: a mesh needs either a mesh buffer or both device
// vertices and device indices.
int KR_MainObject::ComputeSortKey(const Bone& aBone)
{
  const KR_Mesh* locMesh = aBone.myMesh;
  if (!locMesh || !(locMesh->myMeshBuffer || (locMesh->myDeviceVertices && locMesh->myDeviceIndices)))
    return 0;
  const int locKind = locMesh->myVertexShader ? locMesh->myVertexShader->GetKind() : 0;
  // The bone's own surface instance takes precedence over the mesh's. SetChildSurface and
  // SetChildMesh compute the key again for this reason.
  const KR_SurfaceInstance* locInstance = aBone.mySurface ? aBone.mySurface : locMesh->mySurface;
  const KR_Surface* locSurface = locInstance ? locInstance->mySurface : nullptr;
  // These surfaces all share one key, so shader, format and texture no longer tell them apart.
  if (locSurface && locSurface->mySortFlag && locKind != 128)
    return int(SORTKEY_BLENDED);
  const KR_Texture* locTexture = locInstance && locInstance->GetNumLists() > 0 ? locInstance->GetFirstTexture(0) : nullptr;
  return int(EncodeSortKey(uint32_t(locKind), locMesh->myVertexFormat, locMesh->myDiffuseMode,
                           locTexture ? uint32_t(locTexture->GetUniqueId()) : 0u));
}

bool KR_MainObject::SetTemplate(KR_TemplateObject* aTemplate)
{
  return Bind(aTemplate, true);
}

// Needs an object without a template; a bound one has to go through Unbind first. The reference is
// taken before any other step, so that Unbind can release it on each failure path.
bool KR_MainObject::Bind(KR_TemplateObject* aTemplate, bool aReadChildObjects)
{
  KC_ASSERT(myTemplate == 0);
  KC_ASSERT(myBones.Count() == 0);
  if (myTemplate || !aTemplate)
    return false;
  aTemplate->AddRef();
  myTemplate = aTemplate;
  // The next surface instance draws a new random texture variant.
  KR_Surface::ourRandomTextureReseedFlag = true;
  myBones.SetCount(aTemplate->GetNumBones());
  bool locBound = true;
  // BindBone stands on the left of && so that it runs for each bone even after one has failed.
  // Otherwise Unbind would meet bones whose pointers were never set.
  for (int i = 0; i < aTemplate->GetNumBones(); ++i)
    locBound = BindBone(i) && locBound;
  if (!locBound)
  {
    Unbind();
    return false;
  }
  for (int i = 0; i < aTemplate->GetNumBones(); ++i)
  {
    KR_TemplateBone& locSource = *aTemplate->myBones[i];
    // This writes to the shared template, so the new limit holds for all its instances. Once it is
    // 0.01 the test no longer passes, and later binds do not repeat the message.
    if ((locSource.myFlags & BONEGETY_FADE) && fabsf(locSource.myAuxValues[2]) < 0.01f)
    {
      locSource.myAuxValues[2] = 0.01f;
      KC_Debug::InternalPosTracer(1, __FILE__, "KR_MainObject::SetTemplate", __LINE__)(
        "ARTTEAM: KRB \"%s\" bone: \"%s\" has GetY: Fade out at limit but Constraint down is 0.0. Remove fade out "
        "check!",
        aTemplate->myName.GetString(), locSource.myName.GetString());
    }
  }
  if (!CompileExpressions())
  {
    Unbind();
    return false;
  }
  // Lights and emitters have to exist before the SetState call below, which switches them to match
  // the bones' first states.
  CopyLights();
  CreateEmitters();
  // Both lists run parallel to the template's compound states, so one index serves all three. A
  // start time of -1 stands for a compound that has not been started.
  KR_MainObjectParts::Fill(myCompoundTimes, aTemplate->myCompoundStateInfos.Count(), CompoundTime{-1.0f, -1.0f});
  KR_MainObjectParts::Fill(myCompoundCache, aTemplate->myCompoundStateInfos.Count(), CompoundCache{-1, 0, 0});
  myRadius = aTemplate->myRadius;
  myNumBonesAtBind = uint16_t(aTemplate->GetNumBones());
  // A rebind keeps the child objects it has.
  if (aReadChildObjects)
    ReadChildObjectBlocks();
  myFlags |= FLAG_RADIUS_STALE;
  SetState(0, -1, false, true);
  // Bones already in their first state were left as they were: their
  // emitters still follow it. Lights stay off until a state switches them.
  for (int i = 0; i < GetNumBones(); ++i)
    ApplyEmitterEffects(i, true);
  return true;
}

bool KR_MainObject::CompileExpressions()
{
  // A text the language rejects (an unknown name, a register above 99, a
  // broken argument list) makes the model unusable: binding fails.
  for (const KC_String& locText : myTemplate->myExpressions)
  {
    char locBuffer[1024];
    // Parse writes zeros into the text it reads, so it gets a copy and the template's text stays
    // whole for the next instance. The buffer takes up to 1023 characters.
    snprintf(locBuffer, sizeof(locBuffer), "%s", locText.GetString());
    KR_ExpFunc* locRoot = nullptr;
    const bool locParsed = KR_ExpVariableTable::Parse(locBuffer, &locRoot) != nullptr;
    // The root is added even when it is null, which keeps the index of each expression equal to
    // its index in the template.
    myExpressions.Add(locRoot);
    // Without a variable table Parse returns null for any text. That does not fail the bind; the
    // expressions just stay null.
    if (!locParsed && KR_ExpVariableTable::GetInstance())
    {
      KR_Error::SetInfo("model %s: bone expression \"%s\" is not valid", myTemplate->myName.GetString(), locText.GetString());
      KR_SETERROR(KR_Error::MODEL_LOAD_FAILED);
      KC_ERROR("Model %s: bone expression \"%s\" is not valid", myTemplate->myName.GetString(), locText.GetString());
      return false;
    }
  }
  return true;
}

void KR_MainObject::CreateEmitters()
{
  for (const KR_ParticleRef& locRef : myTemplate->myParticleRefs)
  {
    // Create starts an emitter whose definition is enabled; the first
    // states then stop those that do not run in them.
    KR_ParticleEmittor* locEmitter = KR_ParticleEmittor::Create(locRef.myData);
    if (locEmitter)
    {
      locEmitter->mySortOffset = locRef.myOrderOffset;
      locEmitter->SetOwner(this, locRef.myBone);
    }
    // An emitter that could not be made is added as null, so that index i still belongs to
    // particle reference i. Code that walks the list has to test for null.
    myEmitters.Add(locEmitter);
  }
}

// A negative or unknown bone index means the emitter hangs on the object itself. The reference
// points into myBones or the object and is only good until the bones are rebuilt.
const KC_Matrix44& KR_MainObject::GetEmitterParent(int anIndex) const
{
  const int locBone = myTemplate->myParticleRefs[anIndex].myBone;
  return locBone >= 0 && locBone < GetNumBones() ? myBones[locBone].myMatrix : myMatrix;
}

// Only the translation row is copied, so that the emitter starts at its parent's present position
// and not where it last was. The caller has already ruled out a null emitter.
void KR_MainObject::StartEmitter(int anIndex)
{
  KR_ParticleEmittor* locEmitter = myEmitters[anIndex];
  const KC_Matrix44& locParent = GetEmitterParent(anIndex);
  for (int c = 0; c < 3; ++c)
    locEmitter->myWorldMatrix(3, c) = locParent(3, c);
  locEmitter->Start();
}

// Hands each emitter its parent's current matrix, so the bone matrices have to be up to date
// before this runs.
void KR_MainObject::UpdateEmitters()
{
  if (!myTemplate)
    return;
  for (int i = 0; i < myEmitters.Count(); ++i)
    if (myEmitters[i])
      myEmitters[i]->Update(&GetEmitterParent(i), false);
}

void KR_MainObject::CopyLights()
{
  for (KR_TemplateLight* locSource : myTemplate->myLights)
  {
    // The copy shares the template light's surface instance and projected
    // texture; the template keeps and animates the splines.
    InstanceLight* locLight = new InstanceLight();
    // ApplyEffects reads the state tag through this pointer to decide when the light is on.
    locLight->mySource = locSource;
    // Negative means off; zero or more is the time at which the light was switched on.
    locLight->myStartTime = -1.0f;
    locLight->myBone = locSource->myBone;
    KR_Light& locCopy = locLight->myLight;
    locCopy.myPosition = locSource->myPosition;
    locCopy.myDirection = locSource->myDirection;
    locCopy.myType = locSource->myType;
    locCopy.myColor = locSource->myColor;
    locCopy.myRange = locSource->myRange;
    locCopy.mySurfaceInstance = locSource->mySurfaceInstance;
    locCopy.myShapeValueA = locSource->myShapeValueA;
    locCopy.myShapeValueB = locSource->myShapeValueB;
    locCopy.myShapeValueC = locSource->myShapeValueC;
    locCopy.myMode = locSource->myMode;
    locCopy.myProjectedTexture = locSource->myProjectedTexture;
    locCopy.myProjectedValueA = locSource->myProjectedValueA;
    locCopy.myProjectedValueB = locSource->myProjectedValueB;
    locCopy.myRotationSpeed = locSource->myRotationSpeed;
    memcpy(locCopy.myProjectionMatrix, locSource->myProjectionMatrix, sizeof(locCopy.myProjectionMatrix));
    locCopy.myFactor = locSource->myFactor;
    locCopy.myLightFlags = locSource->myLightFlags;
    locCopy.myLightMask = locSource->myLightMask;
    myLights.Add(locLight);
  }
}

void KR_MainObject::ReadChildObjectBlocks()
{
  for (const KR_DataBlock& locBlock : myTemplate->myDataBlocks)
  {
    // Compares the first 11 characters only, so names such as ChildObject1 and ChildObject2 both
    // count.
    if (strncmp(locBlock.myName.GetString(), "ChildObject", 11) != 0)
      continue;
    // The block holds counted bytes, while strstr and sscanf below need text that ends in a zero.
    const KC_String locText(reinterpret_cast<const char*>(locBlock.myData.GetBuffer()), locBlock.myData.Count());
    const char* locChars = locText.GetString();
    KC_String locFile;
    const bool locHasFile = locQuotedValue(locChars, "file=", locFile);
    KC_ASSERT_TEXT(locHasFile, "fileStr");
    if (!locHasFile)
      continue;
    ChildObjectSetup locSetup;
    locQuotedValue(locChars, "name=", locSetup.myName);
    locQuotedValue(locChars, "parentBone=", locSetup.myParentBone);
    locQuotedValue(locChars, "activateState=", locSetup.myActivateState);
    locScanVector(locChars, "relativePos=", locSetup.myRelativePosition);
    locScanVector(locChars, "relativeHPB=", locSetup.myRelativeHPB);
    locScanVector(locChars, "scale=", locSetup.myScale);
    // 14 is the length of "activateDelay=", which puts sscanf on the number.
    if (const char* locDelay = strstr(locChars, "activateDelay="))
      sscanf(locDelay + 14, "%f", &locSetup.myActivateDelay);
    // The result is ignored on purpose of the bind: a child that cannot be loaded is logged there,
    // and this model stays bound without it.
    ChildObject_Add(locFile.GetString(), locSetup, -1);
  }
}

// ---- Bones --------------------------------------------------------------------------------------

int KR_MainObject::FindChild(const char* aName) const
{
  return myTemplate && aName ? myTemplate->FindBoneNoCase(aName) : -1;
}

// Copies the matrix as the last update or state switch left it and computes nothing anew.
bool KR_MainObject::GetChildMatrix(int aChildId, KC_Matrix44* anOutMatrix) const
{
  KC_ASSERT(myTemplate);
  KC_ASSERT(aChildId >= 0 && aChildId < (int)myTemplate->GetNumBones());
  KC_ASSERT(anOutMatrix);
  if (!myTemplate || aChildId < 0 || aChildId >= GetNumBones() || !anOutMatrix)
    return false;
  *anOutMatrix = myBones[aChildId].myMatrix;
  return true;
}

KR_Mesh* KR_MainObject::GetChildMesh(int aChildId) const
{
  return aChildId >= 0 && aChildId < GetNumBones() ? myBones[aChildId].myMesh : nullptr;
}

int KR_MainObject::GetChildBoneGroupId(int aChildId) const
{
  return aChildId >= 0 && aChildId < GetNumBones() ? myTemplate->GetBone(aChildId).myBoneGroupId : -1;
}

bool KR_MainObject::IsChildVisible(int aChildId) const
{
  if (aChildId < 0 || aChildId >= GetNumBones())
    return false;
  const KR_TemplateBone& locSource = myTemplate->GetBone(aChildId);
  // Looks at the current state alone; alpha and the visibility of parent bones play no part.
  return locSource.myStates.Count() > 0 && locSource.myStates[myBones[aChildId].myCurStateIndex]->myVisible;
}

bool KR_MainObject::IsChildSkinned(unsigned aChildId) const
{
  // As an unsigned value, -1 becomes a huge number, so this one comparison also rejects negative
  // indices.
  if (!myTemplate || aChildId >= unsigned(GetNumBones()))
    return false;
  if (myTemplate->GetBone(int(aChildId)).myBoneGroupId != -1)
    return true;
  // A bone outside any group still counts as skinned when a grouped bone hangs on it in its first
  // state. The search can start behind the bone because children have higher indices.
  for (int i = int(aChildId) + 1; i < GetNumBones(); ++i)
  {
    const KR_TemplateBone& locBone = myTemplate->GetBone(i);
    if (locBone.myStates.Count() > 0 && locBone.myStates[0]->myParentBone == int(aChildId) && locBone.myBoneGroupId != -1)
      return true;
  }
  return false;
}

void KR_MainObject::GetChildStatePosition(KC_Vector3f* anOut, int aChildId, float aTime) const
{
  if (!anOut || !myTemplate || aChildId < 0 || aChildId >= GetNumBones())
    return;
  const KR_TemplateBone& locSource = myTemplate->GetBone(aChildId);
  // A bone without states keeps these values and so reports the origin.
  float locValues[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  if (locSource.myStates.Count() > 0)
    locSource.myStates[myBones[aChildId].myCurStateIndex]->mySpline->Evaluate(aTime, locValues);
  *anOut = KC_Vector3f(locValues[0], locValues[1], locValues[2]);
}

// Works out the pose in a local list and leaves the instance's bones as they are. The object's own
// matrix is not applied, so the result is relative to the object.
bool KR_MainObject::GetChildMatrixInState(int aChildId, KC_Matrix44* anOutMatrix, float aTime,
                                          const int* aStateId) const
{
  if (!myTemplate || aChildId < 0 || aChildId >= GetNumBones() || !anOutMatrix)
    return false;
  bool locAny = aStateId == nullptr;
  KC_GrowingArray<KC_Matrix44> locMatrices(0, 32, false);
  KR_MainObjectParts::Fill(locMatrices, GetNumBones(), KC_Matrix44::Identity());
  // The chain of parents lies entirely at or below aChildId, so later bones need not be computed.
  for (int i = 0; i <= aChildId; ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    if (locSource.myStates.Count() == 0)
      continue;
    const KR_BoneState* locState = locSource.myStates[0];
    // A bone without the wanted state falls back to its first one, so the matrix is filled even
    // when the result is false. False means that no bone up to aChildId has the state.
    if (aStateId)
      for (const KR_BoneState* locCandidate : locSource.myStates)
        if (locCandidate->myTag == uint32_t(*aStateId))
        {
          locState = locCandidate;
          locAny = true;
          break;
        }
    KC_Matrix44 locLocal = KC_Matrix44::Identity();
    locState->mySpline->EvaluateMatrix(aTime, locLocal);
    const int locParent = locState->myParentBone;
    // The local matrix stands on the left and the parent's on the right. For bone 2 under bone 0
    // this is local 2 times matrix 0, which is already finished at this point.
    locMatrices[i] = locParent >= 0 && locParent < i ? locLocal * locMatrices[locParent] : locLocal;
  }
  *anOutMatrix = locMatrices[aChildId];
  return locAny;
}

uint32_t KR_MainObject::GetCurrentStateTag(int aBone) const
{
  const KR_TemplateBone& locBone = myTemplate->GetBone(aBone);
  if (locBone.myStates.Count() == 0)
    return 0;
  return locBone.myStates[myBones[aBone].myCurStateIndex]->myTag;
}

const KC_Matrix44& KR_MainObject::GetParentMatrix(int aParentBone, int aBone, const KC_Matrix44& anObjectParent) const
{
  // Parents come before their children; anything else follows the object.
  return aParentBone >= 0 && aParentBone < aBone ? myBones[aParentBone].myMatrix : anObjectParent;
}

// ---- Overrides ----------------------------------------------------------------------------------

bool KR_MainObject::SetChildPositionOverride(const KC_Vector3f& aPosition, int aChildId)
{
  KC_ASSERT(aChildId < myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones())
    return false;
  Bone& locBone = myBones[aChildId];
  // The pointer doubles as the switch: an override is active exactly while it is not null.
  if (!locBone.myOverridePosition)
    locBone.myOverridePosition = new KC_Vector3f();
  *locBone.myOverridePosition = aPosition;
  return true;
}

// Without an override this still returns true and gives a zero vector; false stands only for a bad
// index or a null output.
bool KR_MainObject::GetChildPositionOverride(int aChildId, KC_Vector3f* anOut) const
{
  KC_ASSERT(aChildId < myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones() || !anOut)
    return false;
  const Bone& locBone = myBones[aChildId];
  *anOut = locBone.myOverridePosition ? *locBone.myOverridePosition : KC_Vector3f(0, 0, 0);
  return true;
}

void KR_MainObject::ClearChildPositionOverride(int aChildId)
{
  KC_ASSERT(aChildId < myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones())
    return;
  delete myBones[aChildId].myOverridePosition;
  myBones[aChildId].myOverridePosition = nullptr;
}

// Stores the orientation as an override and, with a positive blend time, also sets up a blend from
// the present pose towards it.
bool KR_MainObject::SetChildOrientationOverride(const KC_Matrix33& anOrientation, int aChildId, float aBlendTime)
{
  KC_ASSERT(aChildId < myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones())
    return false;
  const bool orientationIsSane = KC_Misc::SanityCheck(anOrientation);
  KC_ASSERT(orientationIsSane);
  Bone& locBone = myBones[aChildId];
  const float locNow = KI_Time::ourCurrentTime;
  if (aBlendTime > 0.0f)
  {
    // The blend starts from the pose the bone shows now.
    KC_Matrix44 locFrom = KC_Matrix44::Identity();
    // Sampling a running blend lets a second override, set halfway through the first, continue
    // from there without a jump.
    if (locBone.myBlend)
      locBone.myBlend->Update(locFrom, locNow);
    else
    {
      const KR_TemplateBone& locSource = myTemplate->GetBone(aChildId);
      if (locSource.myStates.Count() > 0)
      {
        KR_SplinePath* locSpline = locSource.myStates[locBone.myCurStateIndex]->mySpline;
        // The spline may still carry the speed of another instance, so this bone's own is written
        // before the evaluation.
        locSpline->myTimeScaleValue = locBone.mySpeeds[locBone.myCurStateIndex];
        locSpline->EvaluateMatrix(locNow - locBone.myStateStartTime, locFrom);
      }
      if (locBone.myOverrideOrientation)
        locFrom.SetMatrix33(*locBone.myOverrideOrientation);
    }
    // Only the rotation is meant to change, so the target keeps the overridden position or else
    // the one the bone has now.
    KC_Matrix44 locTo(anOrientation, locBone.myOverridePosition ? *locBone.myOverridePosition : locFrom.GetTranslation());
    if (!locBone.myBlend)
      locBone.myBlend = new KR_QuaternionBlend();
    locBone.myBlend->InitMatrices(locFrom, locTo, aBlendTime, locNow);
  }
  else
  {
    // With no blend time the override has to show at once, so a blend still running is dropped.
    delete locBone.myBlend;
    locBone.myBlend = nullptr;
  }
  if (!locBone.myOverrideOrientation)
    locBone.myOverrideOrientation = new KC_Matrix33();
  *locBone.myOverrideOrientation = anOrientation;
  KC_ASSERT(KC_Misc::SanityCheck(*locBone.myOverrideOrientation));
  return true;
}

bool KR_MainObject::GetChildOrientationOverride(int aChildId, KC_Matrix33* anOut) const
{
  KC_ASSERT(aChildId < myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones() || !anOut)
    return false;
  const Bone& locBone = myBones[aChildId];
  *anOut = locBone.myOverrideOrientation ? *locBone.myOverrideOrientation : KC_Matrix33::Identity();
  return true;
}

bool KR_MainObject::HasChildOrientationOverride(int aChildId) const
{
  return aChildId >= 0 && aChildId < GetNumBones() && myBones[aChildId].myOverrideOrientation != nullptr;
}

void KR_MainObject::ClearChildOrientationOverride(int aChildId)
{
  KC_ASSERT(aChildId < myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones())
    return;
  delete myBones[aChildId].myOverrideOrientation;
  myBones[aChildId].myOverrideOrientation = nullptr;
}

// ---- States -------------------------------------------------------------------------------------

int KR_MainObject::PickCompound(uint32_t aStateId, uint32_t& aPlayedOut, int& aVariantOut, float aNow)
{
  // These defaults hold for a tag that is no compound: it is played as it stands, and the result
  // is -1.
  aPlayedOut = aStateId;
  aVariantOut = 0;
  const KC_GrowingArray<KR_CompoundStateInfo>& locInfos = myTemplate->myCompoundStateInfos;
  for (int c = 0; c < locInfos.Count(); ++c)
  {
    if (locInfos[c].myTag != aStateId)
      continue;
    // One draw settles the variant for the whole request. For the tag "WALK" and variant 1 the
    // played tag is "wALK".
    aVariantOut = locPickVariant(locInfos[c], ourRandom());
    aPlayedOut = locVariantTag(aStateId, aVariantOut);
    myCompoundTimes[c].myStartTime = aNow;
    // A duration of -2, give or take 0.01, asks for the longest state with the played tag; other
    // values are used as they are.
    myCompoundTimes[c].myDuration = fabsf(locInfos[c].myDuration + 2.0f) < 0.01f
                                      ? myTemplate->GetMaxStateLength(aPlayedOut)
                                      : locInfos[c].myDuration;
    return int(c);
  }
  return -1;
}

void KR_MainObject::StartBlend(Bone& aBone, int aFromIndex, int aToIndex, int aBoneIndex, float aFromTime,
                               float aToTime, float aNow)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBoneIndex);
  KR_BoneState* locFrom = locSource.myStates[aFromIndex];
  KR_BoneState* locTo = locSource.myStates[aToIndex];
  // Both splines are shared with other instances, so this bone's speeds have to be in them before
  // InitSplines gets them.
  locFrom->mySpline->myTimeScaleValue = aBone.mySpeeds[aFromIndex];
  locTo->mySpline->myTimeScaleValue = aBone.mySpeeds[aToIndex];
  if (!aBone.myBlend)
    aBone.myBlend = new KR_QuaternionBlend();
  aBone.myBlend->InitSplines(locFrom->mySpline, locTo->mySpline, aFromTime, aToTime, locTo->myParamA, aNow);
}

bool KR_MainObject::SetState(uint32_t aStateId, int aChildId, bool anOnlyOwnCompound, bool aStartEffects)
{
  if (!myTemplate)
    return false;
  // A tag listed here begins part of the way in, so instances given the same request need not move
  // in step. A myMaxDelay of 2 and a draw of 0.25 start the state at time 0.5.
  for (const KR_DelayedState& locDelayed : myTemplate->myDelayedStates)
    if (locDelayed.myTag == aStateId)
      return SetStateAtTime(aStateId, ourRandom() * locDelayed.myMaxDelay, aChildId, anOnlyOwnCompound, true);
  return SetStateInternal(aStateId, 0.0f, false, aChildId, anOnlyOwnCompound, aStartEffects);
}

bool KR_MainObject::SetStateAtTime(uint32_t aStateId, float aTime, int aChildId, bool anOnlyOwnCompound,
                                   bool aStartEffects)
{
  if (!myTemplate)
    return false;
  return SetStateInternal(aStateId, aTime, true, aChildId, anOnlyOwnCompound, aStartEffects);
}

// Needs at least four readable characters in aState. "WALK" becomes 0x4B4C4157, with the W in the
// lowest byte.
bool KR_MainObject::SetStateAtTime(const char* aState, float aTime, int aChildId, bool aStartEffects)
{
  if (!aState)
    return false;
  // The code's first character is its lowest byte.
  const uint32_t locCode = uint32_t(uint8_t(aState[0])) | uint32_t(uint8_t(aState[1])) << 8 |
                           uint32_t(uint8_t(aState[2])) << 16 | uint32_t(uint8_t(aState[3])) << 24;
  return SetStateAtTime(locCode, aTime, aChildId, false, aStartEffects);
}

namespace
{
  // The state of aBone that a request plays: 0 when no state is named, the
  // first whose tag is the played one (or, for a compound pick, the named
  // tag below the picked variant), -1 for none.
  int locFindBoneState(const KR_TemplateBone& aBone, uint32_t aStateId, uint32_t aPlayed, int aCompound, int aVariant)
  {
    if (aStateId == 0)
      return 0;
    for (int s = 0; s < aBone.myStates.Count(); ++s)
    {
      const KR_BoneState& locState = *aBone.myStates[s];
      // List order decides when both forms fit. With "WALK" asked for and variant 3 picked, the
      // bone plays "waLK" or a state tagged "WALK" whose myParamE is below 3, whichever comes
      // first.
      if (locState.myTag == aPlayed ||
          (aCompound >= 0 && locState.myTag == aStateId && int(locState.myParamE) < aVariant))
        return s;
    }
    return -1;
  }
}

// Moves one bone to another of its states. The values that depend on the old state, such as its
// played time and its compound, are used before the fields that hold them are overwritten further
// down.
void KR_MainObject::SwitchBoneState(int aBoneIndex, int aState, const StateSwitch& aSwitch)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBoneIndex);
  Bone& locBone = myBones[aBoneIndex];
  const int j = aState;
  const float locNow = aSwitch.myNow;
  const KR_BoneState& locCurrent = *locSource.myStates[locBone.myCurStateIndex];
  const KR_BoneState& locNew = *locSource.myStates[j];
  const float locPlayedTime = locNow - locBone.myStateStartTime;
  // Remembers a state marked this way when the bone leaves it. A later state whose myNextState is
  // -2 leads back to it through GetNextStateIndex.
  if (locCurrent.myFlagB && locBone.mySavedStateIndex != locBone.myCurStateIndex)
  {
    locBone.mySavedStateIndex = locBone.myCurStateIndex;
    locBone.mySavedStateTime = locPlayedTime;
  }
  float locOffset = 0.0f;
  if (aSwitch.myAtTime)
    locOffset = aSwitch.myTime;
  else
  {
    // Going from one looping state to another carries the place in the loop over, rescaled by the
    // two speeds. After 2.25 at speed 0.5, f is 0.25, and a new speed of 1 gives an offset of
    // 0.125.
    if (aSwitch.myStateId != 0 && locCurrent.mySpline->IsLooping() && locNew.mySpline->IsLooping() &&
        !locNew.myFlagA && !aSwitch.myOnlyOwnCompound)
    {
      const float f = locPlayedTime - floorf(locPlayedTime);
      locOffset = (f / locBone.mySpeeds[j]) * locBone.mySpeeds[locBone.myCurStateIndex];
    }
    // Asking again for the state that is already playing changes nothing, unless the state is
    // marked to restart. Requests with an explicit time do not come through here and always take
    // effect.
    if (j == locBone.myCurStateIndex && !locNew.myFlagA)
      return;
  }
  // Puts the bone in its first pose at once, so its matrix is usable before any update. The
  // parent's matrix is ready by then, because SetStateInternal goes through the bones in rising
  // order.
  if (aSwitch.myStateId == 0 && !aSwitch.myAtTime)
  {
    KC_Matrix44 locLocal = KC_Matrix44::Identity();
    locNew.mySpline->EvaluateMatrix(0.0f, locLocal);
    locBone.myMatrix = locLocal * GetParentMatrix(locNew.myParentBone, aBoneIndex, myMatrix);
  }
  // A blend mixes local transforms, which only fit together under the same parent. One no longer
  // than the last frame would be over before it showed, and an orientation override rules the
  // blend out.
  if (!locBone.myOverrideOrientation && aSwitch.myStateId != 0 && locNew.myParentBone == locCurrent.myParentBone &&
      locNew.myParamA > KI_Time::ourElapsedTime && locNew.myVisible)
    StartBlend(locBone, locBone.myCurStateIndex, j, aBoneIndex, locPlayedTime, locOffset, locNow);
  else
  {
    delete locBone.myBlend;
    locBone.myBlend = nullptr;
  }
  // Back-dating the start makes the offset the time already played: at time 10 with an offset of
  // 0.5 the start is 9.5.
  locBone.myStateStartTime = locNow - locOffset;
  KC_ASSERT_TEXT(j < int(locSource.myStates.Count()), "j < tbon->myNumStates");
  locBone.myCurStateIndex = j;
  myFlags &= ~FLAG_BONEFLAGS_VALID;
  // The bone leaves a compound for a state that will return to the saved one, so the compound's
  // start moves past that state's end. At time 10 with a length of 2 it becomes 12.2, unless it
  // was later already. This has to read myCompoundIndex before it is replaced below.
  if (locBone.myCompoundIndex >= 0 && locNew.myNextState == -2 &&
      myCompoundTimes[locBone.myCompoundIndex].myStartTime > 0.0f)
  {
    CompoundTime& locTime = myCompoundTimes[locBone.myCompoundIndex];
    const float locLater = locNow + 1.1f * locNew.mySpline->GetLength();
    locTime.myStartTime = locTime.myStartTime > locLater ? locTime.myStartTime : locLater;
  }
  locBone.myCompoundIndex = aSwitch.myCompound;
  // Comes last because the effects are chosen by myCurStateIndex.
  ApplyEffects(aBoneIndex, aSwitch.myStartEffects);
}

// Applies one request to a single bone, or to all of them when aChildId is negative. The result
// tells whether any bone has a fitting state, even if that bone was already playing it; child
// objects do not count.
bool KR_MainObject::SetStateInternal(uint32_t aStateId, float aTime, bool anAtTime, int aChildId,
                                     bool anOnlyOwnCompound, bool aStartEffects)
{
  const float locNow = KI_Time::ourCurrentTime;
  uint32_t locPlayed = aStateId;
  int locVariant = 0;
  // Picked once, before the loop, so that all bones play the same variant. State 0 means each
  // bone's first state and is no compound.
  const int locCompound = aStateId != 0 ? PickCompound(aStateId, locPlayed, locVariant, locNow) : -1;
  bool locFound = false;
  KC_ASSERT(aChildId < myTemplate->GetNumBones());
  if (aChildId >= GetNumBones())
    return false;
  const StateSwitch locSwitch{aStateId, aTime, anAtTime, anOnlyOwnCompound, aStartEffects, locCompound, locNow};
  const int locFirst = aChildId < 0 ? 0 : aChildId;
  const int locLast = aChildId < 0 ? GetNumBones() : aChildId + 1;
  for (int i = locFirst; i < locLast; ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    const Bone& locBone = myBones[i];
    if (locSource.myStates.Count() == 0)
      continue;
    // Such a request passes over bones that are busy with a different compound and takes those
    // with none or with this one.
    if (anOnlyOwnCompound && locBone.myCompoundIndex != -1 && locBone.myCompoundIndex != locCompound)
      continue;
    const int j = locFindBoneState(locSource, aStateId, locPlayed, locCompound, locVariant);
    if (j < 0)
      continue;
    locFound = true;
    SwitchBoneState(i, j, locSwitch);
  }
  // Child objects get the played tag and not the requested one, so they follow the same variant.
  if (!anOnlyOwnCompound)
    SetChildObjectStates(locPlayed, aTime, anAtTime, aChildId);
  return locFound;
}

void KR_MainObject::SetChildObjectStates(uint32_t aPlayedId, float aTime, bool anAtTime, int aChildId)
{
  // The activation state is compared with the upper-case form, so a child set to "WALK" also wakes
  // for the variant "wALK". The setup has to spell it in capitals.
  const uint32_t locUpper = locUpperTag(aPlayedId);
  const char locUpperText[5] = {char(locUpper & 0xFF), char((locUpper >> 8) & 0xFF), char((locUpper >> 16) & 0xFF),
                                char(locUpper >> 24), 0};
  for (ChildObject* locChild : myChildObjects)
  {
    // A request for one bone reaches only the child objects attached to that bone.
    if (aChildId != -1 && locChild->myParentBoneIndex != aChildId)
      continue;
    if (locChild->myChildFlags & (CHILD_ACTIVE | CHILD_WAITING))
    {
      if (anAtTime)
        locChild->myObject->SetStateAtTime(aPlayedId, aTime, -1, false, true);
      else
        locChild->myObject->SetState(aPlayedId, -1, false, true);
    }
    else if (locChild->mySetup.myActivateState.GetLength() > 0 &&
             strcmp(locChild->mySetup.myActivateState.GetString(), locUpperText) == 0)
    {
      if (locChild->mySetup.myActivateDelay > 0.0f)
      {
        // The child gets its state right away, further down, and only its activation waits.
        locChild->myChildFlags |= CHILD_WAITING;
        locChild->myActivateTime = KI_Time::ourCurrentTime + locChild->mySetup.myActivateDelay;
      }
      else
        locChild->myChildFlags |= CHILD_ACTIVE;
      // Without an explicit time the child gets the compound tag and so picks a variant of its
      // own; otherwise it gets the tag played here. It starts from time 0 in both cases.
      locChild->myObject->SetStateAtTime(anAtTime ? aPlayedId : locUpper, 0.0f, -1, false, true);
    }
  }
}

void KR_MainObject::ApplyEmitterEffects(int aBone, bool aStartEffects)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  if (locSource.myStates.Count() == 0)
    return;
  const KR_BoneState& locState = *locSource.myStates[myBones[aBone].myCurStateIndex];
  for (int i = 0; i < myEmitters.Count(); ++i)
  {
    // Emitters on the object follow the state of the first bone, as lights do.
    const KR_ParticleRef& locRef = myTemplate->myParticleRefs[i];
    // Emitter i belongs to particle reference i, which is why CreateEmitters keeps null entries.
    if (!myEmitters[i] || (locRef.myBone != aBone && !(locRef.myBone < 0 && aBone == 0)))
      continue;
    // The tags have to match exactly, including the case that marks a variant. In any other state,
    // or an invisible one, the emitter is stopped.
    if (aStartEffects && locRef.myStateTag == locState.myTag && locState.myVisible)
      StartEmitter(i);
    else
      myEmitters[i]->Stop();
    myFlags |= FLAG_RADIUS_STALE;
  }
}

// aStartEffects holds back emitters only; lights follow the bone's state in any case.
void KR_MainObject::ApplyEffects(int aBone, bool aStartEffects)
{
  ApplyEmitterEffects(aBone, aStartEffects);
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  if (locSource.myStates.Count() == 0)
    return;
  const KR_BoneState& locState = *locSource.myStates[myBones[aBone].myCurStateIndex];
  for (InstanceLight* locLight : myLights)
  {
    // Lights on the object follow the state of the first bone.
    if (locLight->myBone != aBone && !(locLight->myBone < 0 && aBone == 0))
      continue;
    const bool locWasOn = locLight->myStartTime >= 0.0f;
    if (uint32_t(locLight->mySource->myStateTag) == locState.myTag && locState.myVisible)
    {
      // Entering the state again sets a new start time, so a light that was already on begins
      // anew.
      locLight->myStartTime = KI_Time::ourCurrentTime;
      myFlags |= FLAG_RADIUS_STALE;
    }
    else
    {
      locLight->myStartTime = -1.0f;
      // Switching off a light that was off already leaves the radius valid and saves computing it
      // again.
      if (locWasOn)
        myFlags |= FLAG_RADIUS_STALE;
    }
  }
}

// Brings emitters and lights in line with the states the bones are in, without changing those
// states. An index past the last bone does nothing.
void KR_MainObject::RefreshEffects(int aChildId)
{
  if (!myTemplate)
    return;
  const int startIndex = aChildId < 0 ? 0 : aChildId;
  KC_ASSERT(startIndex < myTemplate->GetNumBones());
  const int locLast = aChildId < 0 ? GetNumBones() : aChildId + 1;
  for (int i = startIndex; i < locLast && i < GetNumBones(); ++i)
    ApplyEffects(i, true);
}

// Sets the state on the ancestors only; the bone itself is left to the caller.
void KR_MainObject::SetStateOnParents(int aChildId, uint32_t aStateId, float aTime)
{
  if (!myTemplate || aChildId < 0 || aChildId >= GetNumBones())
    return;
  int locBone = aChildId;
  // Parents have lower indices, so the walk ends.
  for (int locSteps = 0; locSteps < GetNumBones(); ++locSteps)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(locBone);
    if (locSource.myStates.Count() == 0)
      return;
    const int locParent = locSource.myStates[myBones[locBone].myCurStateIndex]->myParentBone;
    if (locParent < 0 || locParent >= locBone)
      return;
    SetStateAtTime(aStateId, aTime, locParent, false, true);
    // The next step follows the parent link of the state just set, as that may differ from the one
    // before it.
    locBone = locParent;
  }
}

// Stores the length as its reciprocal, the speed: a length of 2 gives 0.5. aLength must not be
// zero.
void KR_MainObject::SetStateLength(uint32_t aStateId, float aLength, int aChildId)
{
  if (!myTemplate || aChildId >= GetNumBones())
    return;
  const int locFirst = aChildId < 0 ? 0 : aChildId;
  const int locLast = aChildId < 0 ? GetNumBones() : aChildId + 1;
  for (int i = locFirst; i < locLast; ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    // The break limits the change to one state per bone, the first that fits; with aStateId 0 that
    // is simply the first state.
    for (int s = 0; s < locSource.myStates.Count(); ++s)
      if (aStateId == 0 || locSource.myStates[s]->myTag == aStateId)
      {
        myBones[i].mySpeeds[s] = 1.0f / aLength;
        break;
      }
  }
}

float KR_MainObject::GetStateLength(uint32_t aStateId, int aChildId) const
{
  if (!myTemplate || GetNumBones() == 0 || aChildId >= GetNumBones())
    return -1.0f;
  const int locFirst = aChildId < 0 ? 0 : aChildId;
  const int locLast = aChildId < 0 ? GetNumBones() : aChildId + 1;
  bool locAny = false;
  float locSmallest = 0.0f;
  for (int i = locFirst; i < locLast; ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    for (int s = 0; s < locSource.myStates.Count(); ++s)
      if (aStateId == 0 || locSource.myStates[s]->myTag == aStateId)
      {
        const float locSpeed = myBones[i].mySpeeds[s];
        // The smallest speed belongs to the longest state, so speeds of 0.5 and 0.25 yield a
        // length of 4. The result is -1 when no bone has the state.
        if (!locAny || locSpeed < locSmallest)
          locSmallest = locSpeed;
        locAny = true;
        break;
      }
  }
  return locAny ? 1.0f / locSmallest : -1.0f;
}

// Works out which state follows aFrom on this bone, and returns aFrom itself when there is no
// valid successor. When a compound follows, the bone is also entered into that compound.
int KR_MainObject::GetNextStateIndex(int aBone, int aFrom)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  Bone& locBone = myBones[aBone];
  int locNext = locSource.myStates[aFrom]->myNextState;
  if (locNext == -2)
    locNext = locBone.mySavedStateIndex;
  if (locNext < 0 || locNext >= locSource.myStates.Count())
    return aFrom;
  const uint32_t locUpper = locUpperTag(locSource.myStates[locNext]->myTag);
  const KC_GrowingArray<KR_CompoundStateInfo>& locInfos = myTemplate->myCompoundStateInfos;
  for (int c = 0; c < locInfos.Count(); ++c)
  {
    if (locInfos[c].myTag != locUpper)
      continue;
    uint32_t locTaken = 0;
    // Bones that finish in the same frame have to agree on a variant, so the first one's choice is
    // kept for this frame and object.
    if (myCompoundCache[c].myFrame == KR_Render::ourFrameCount && myCompoundCache[c].myObjectId == myId)
      locTaken = myCompoundCache[c].myTag;
    else
    {
      // Failing that, a variant some bone is already playing is joined, and only when there is
      // none does a new draw decide.
      for (int b = 0; b < GetNumBones() && !locTaken; ++b)
      {
        const uint32_t locTag = GetCurrentStateTag(b);
        if (locTag != 0 && locUpperTag(locTag) == locUpper)
          locTaken = locTag;
      }
      if (!locTaken)
        locTaken = locVariantTag(locUpper, locPickVariant(locInfos[c], ourRandom()));
    }
    myCompoundCache[c] = CompoundCache{KR_Render::ourFrameCount, myId, locTaken};
    locBone.myCompoundIndex = int(c);
    for (int s = 0; s < locSource.myStates.Count(); ++s)
      if (locSource.myStates[s]->myTag == locTaken)
        return int(s);
    // The bone has no state for the chosen variant, so it takes the successor its own state names.
    return locNext;
  }
  return locNext;
}

// ---- Colour and visibility ----------------------------------------------------------------------

void KR_MainObject::SetAlpha(unsigned anAlpha, int aChildId)
{
  // -1 addresses the whole object and its child objects, active or not; other values address one
  // bone.
  if (aChildId == -1)
  {
    // Replaces the top byte and keeps the colour: alpha 0x80 turns 0xFF112233 into 0x80112233.
    myColor = (myColor & 0x00FFFFFF) | ((anAlpha & 0xFF) << 24);
    for (ChildObject* locChild : myChildObjects)
      locChild->myObject->SetAlpha(anAlpha, -1);
    return;
  }
  KC_ASSERT(aChildId >= 0 && aChildId < (int)myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones())
    return;
  Bone& locBone = myBones[aChildId];
  locBone.myColor = (locBone.myColor & 0x00FFFFFF) | ((anAlpha & 0xFF) << 24);
}

void KR_MainObject::SetColor(unsigned anRGB, int aChildId)
{
  if (aChildId == -1)
  {
    // The reverse of SetAlpha: the top byte stays, and any alpha in anRGB is masked out.
    myColor = (myColor & 0xFF000000) | (anRGB & 0x00FFFFFF);
    for (ChildObject* locChild : myChildObjects)
      locChild->myObject->SetColor(anRGB, -1);
    return;
  }
  KC_ASSERT(aChildId >= 0 && aChildId < (int)myTemplate->GetNumBones());
  if (aChildId < 0 || aChildId >= GetNumBones())
    return;
  Bone& locBone = myBones[aChildId];
  locBone.myColor = (locBone.myColor & 0xFF000000) | (anRGB & 0x00FFFFFF);
  // Tells a colour set on purpose from the white that BindBone gives each bone. SetAlpha leaves
  // this mark alone.
  locBone.myHasOwnColor = true;
}

void KR_MainObject::Freeze()
{
  myFlags |= FLAG_FROZEN;
  for (ChildObject* locChild : myChildObjects)
    if (locChild->myChildFlags & CHILD_ACTIVE)
      locChild->myObject->Freeze();
}

void KR_MainObject::Unfreeze()
{
  myFlags &= ~FLAG_FROZEN;
  for (ChildObject* locChild : myChildObjects)
    if (locChild->myChildFlags & CHILD_ACTIVE)
      locChild->myObject->Unfreeze();
}

bool KR_MainObject::SetRigidMeshes(bool anOn)
{
  if (!myTemplate)
    return false;
  // Building the alternatives adds bones to the template; the update below
  // binds it again.
  const bool locAvailable = anOn && myTemplate->CreateRigidMeshes() &&
                            (myTemplate->myFlags & KR_TemplateObject::FLAG_RIGID_MESHES) != 0;
  // When the alternatives cannot be made the flag stays as it was and the result is false.
  // Switching off always succeeds.
  if (anOn && locAvailable)
    myFlags |= FLAG_RIGID_MESHES;
  else if (!anOn)
    myFlags &= ~FLAG_RIGID_MESHES;
  myFlags &= ~FLAG_BONEFLAGS_VALID;
  // Not this frame, so that the update below runs.
  myLastUpdateFrame = KR_Render::ourFrameCount - 1;
  Update(0);
  return !anOn || locAvailable;
}

void KR_MainObject::SetTexture(int aSlot, const char* aTextureName)
{
  KR_Texture* locTexture = aTextureName ? KR_Texture::GetTexture(aTextureName, 0, 0, nullptr) : nullptr;
  for (Bone& locBone : myBones)
    if (locBone.mySurface)
      locBone.mySurface->SetTexture(aSlot, locTexture);
  // The reference from GetTexture is held until all surfaces have been given the texture, so that
  // it cannot vanish during the loop.
  if (locTexture)
    locTexture->Release();
}

void KR_MainObject::ReloadSurface(const char* aSurfaceName, int aTextureList, void* aTextureData,
                                  const char* aChildName)
{
  if (!myTemplate || !aSurfaceName)
    return;
  for (int i = 0; i < GetNumBones(); ++i)
  {
    Bone& locBone = myBones[i];
    // Surface names are compared without regard to case, the bone name below exactly.
    if (!locBone.mySurface || !locBone.mySurface->mySurface ||
        KC_StrCmpNoCase(locBone.mySurface->mySurface->myName.GetString(), aSurfaceName) != 0)
      continue;
    if (aChildName && strcmp(myTemplate->GetBone(i).myName.GetString(), aChildName) != 0)
      continue;
    KR_SurfaceInstance* locNew = KR_Surface::GetInstanceByName(
      aSurfaceName, aTextureList, static_cast<const KR_SurfaceTextureList*>(aTextureData));
    if (!locNew)
    {
      KC_ERROR("Model %s: surface %s cannot be made again for bone %s", myTemplate->myName.GetString(), aSurfaceName,
               myTemplate->GetBone(i).myName.GetString());
      continue;
    }
    // The old instance goes only once the new one exists, so a bone whose surface cannot be made
    // again keeps what it had.
    delete locBone.mySurface;
    locBone.mySurface = locNew;
  }
}

// The bone takes ownership of aSurface and deletes it later, so the caller must not. Passing the
// instance it already has is allowed and deletes nothing.
bool KR_MainObject::SetChildSurface(int aChildId, KR_SurfaceInstance* aSurface)
{
  if (aChildId < 0 || aChildId >= GetNumBones())
    return false;
  Bone& locBone = myBones[aChildId];
  if (locBone.mySurface != aSurface)
    delete locBone.mySurface;
  locBone.mySurface = aSurface;
  locBone.mySortKey = ComputeSortKey(locBone);
  return true;
}

// The caller's reference to aMesh passes to the bone: none is added here, yet Unbind will release
// one. The old mesh is released after it has been replaced.
bool KR_MainObject::SetChildMesh(int aChildId, KR_Mesh* aMesh)
{
  if (aChildId < 0 || aChildId >= GetNumBones())
    return false;
  Bone& locBone = myBones[aChildId];
  KR_Mesh* locOld = locBone.myMesh;
  locBone.myMesh = aMesh;
  if (locOld)
    locOld->Release();
  locBone.mySortKey = ComputeSortKey(locBone);
  return true;
}

// ---- Child objects ------------------------------------------------------------------------------

bool KR_MainObject::ChildObject_Add(const char* aFileName, const ChildObjectSetup& aSetupData, int aFlags)
{
  if (myChildObjects.Count() == 0)
    myChildObjects.Reserve(1);
  KC_ASSERT(ChildObject_Get(aSetupData.myName.GetString()) == NULL);
  ChildObject* locChild = new ChildObject();
  locChild->mySetup = aSetupData;
  locChild->myScale = aSetupData.myScale;
  locChild->myObject = nullptr;
  locChild->myChildFlags = 0;
  // -1 attaches the child to the object itself, as happens when no parent bone is named.
  locChild->myParentBoneIndex = -1;
  locChild->myRelativeMatrix = KC_Matrix44::Identity();
  locChild->myActivateTime = 0.0f;
  if (aSetupData.myParentBone.GetLength() > 0 && myTemplate)
    locChild->myParentBoneIndex = myTemplate->FindBone(aSetupData.myParentBone.GetString());
  // A model whose child objects name the model itself, directly or through
  // others, would attach copies without end.
  static thread_local int ourChildDepth = 0;
  if (ourChildDepth < MAX_CHILD_DEPTH)
  {
    // Create binds the child, which reads its own data blocks and comes back here, so the counter
    // equals the nesting depth. It is kept per thread so that loading on one does not count
    // against another.
    ++ourChildDepth;
    locChild->myObject = Create(aFileName, aFlags);
    --ourChildDepth;
  }
  else
    KC_ERROR("Child objects nest deeper than %d models at %s", int(MAX_CHILD_DEPTH), aFileName ? aFileName : "");
  if (!locChild->myObject)
  {
    KR_SETERROR(KR_Error::CHILD_OBJECT_NOT_LOADED);
    KC_ERROR("file: %s", aFileName ? aFileName : "");
    delete locChild;
    return false;
  }
  locChild->myChildFlags = aSetupData.myFlags;
  // Without an activation state the child becomes active now or after its delay. With one it stays
  // idle until SetChildObjectStates sees that state.
  if (aSetupData.myActivateState.GetLength() == 0)
  {
    if (aSetupData.myActivateDelay > 0.0f)
    {
      locChild->myChildFlags |= CHILD_WAITING;
      locChild->myActivateTime = KI_Time::ourCurrentTime + aSetupData.myActivateDelay;
    }
    else
      locChild->myChildFlags |= CHILD_ACTIVE;
    locChild->myObject->SetState(0, -1, false, true);
  }
  const KC_Vector3f& p = aSetupData.myRelativePosition;
  const KC_Vector3f& hpb = aSetupData.myRelativeHPB;
  // A child without an offset keeps the identity matrix and goes without the flag.
  if (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f || hpb.x != 0.0f || hpb.y != 0.0f || hpb.z != 0.0f)
  {
    locChild->myChildFlags |= CHILD_RELATIVE;
    // The angles are in radians and the rows below form a rotation. For x at a quarter turn and
    // the others 0, the rows are (0,0,-1), (0,1,0) and (1,0,0).
    const float ch = cosf(hpb.x), sh = sinf(hpb.x), cp = cosf(hpb.y), sp = sinf(hpb.y), cb = cosf(hpb.z),
                sb = sinf(hpb.z);
    KC_Matrix44& m = locChild->myRelativeMatrix;
    locSetRow(m, 0, KC_Vector3f(sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh));
    locSetRow(m, 1, KC_Vector3f(sp * sh * cb - sb * ch, cp * cb, sp * ch * cb + sb * sh));
    locSetRow(m, 2, KC_Vector3f(cp * sh, -sp, cp * ch));
    // Row 3 holds the translation, as in the bone matrices.
    locSetRow(m, 3, p);
  }
  myChildObjects.Add(locChild);
  myFlags &= ~FLAG_BONEFLAGS_VALID;
  return true;
}

KR_MainObject::ChildObject* KR_MainObject::ChildObject_Get(const char* aName)
{
  if (!aName)
    return nullptr;
  for (ChildObject* locChild : myChildObjects)
    if (strcmp(locChild->mySetup.myName.GetString(), aName) == 0)
      return locChild;
  return nullptr;
}

// Deletes the attached object with its record, so pointers obtained from ChildObject_Get are no
// longer valid afterwards. Returning at once avoids walking on through a list that has just
// changed.
bool KR_MainObject::ChildObject_Remove(const char* aName)
{
  for (int i = 0; i < myChildObjects.Count(); ++i)
    if (aName && strcmp(myChildObjects[i]->mySetup.myName.GetString(), aName) == 0)
    {
      delete myChildObjects[i]->myObject;
      delete myChildObjects[i];
      myChildObjects.RemoveAtIndex(i);
      myFlags &= ~FLAG_BONEFLAGS_VALID;
      return true;
    }
  return false;
}

// ---- Poses --------------------------------------------------------------------------------------

KR_MainObject::Pose* KR_MainObject::GetPose() const
{
  // The caller owns the pose and gives it back through DeletePose. An object without a template
  // yields an empty pose, not null.
  Pose* locPose = new Pose();
  if (!myTemplate)
    return locPose;
  locPose->myTemplateName = KC_String(myTemplate->myName.GetString());
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = 0; i < GetNumBones(); ++i)
  {
    const Bone& locBone = myBones[i];
    PoseBone locEntry;
    locEntry.myName = KC_String(myTemplate->GetBone(i).myName.GetString());
    // The variant is folded back into its compound tag, so ApplyPose draws a variant again instead
    // of repeating this one.
    locEntry.myStateId = locUpperTag(GetCurrentStateTag(i));
    // Saved as time played and not as a start time, so the pose can be applied at any later
    // moment.
    locEntry.myTime = locNow - locBone.myStateStartTime;
    locEntry.myHasPosition = locBone.myOverridePosition != nullptr;
    locEntry.myPosition = locBone.myOverridePosition ? *locBone.myOverridePosition : KC_Vector3f(0, 0, 0);
    locEntry.myHasOrientation = locBone.myOverrideOrientation != nullptr;
    locEntry.myOrientation = locBone.myOverrideOrientation ? *locBone.myOverrideOrientation : KC_Matrix33::Identity();
    locPose->myBones.Add(locEntry);
  }
  return locPose;
}

void KR_MainObject::DeletePose(Pose* aPose)
{
  delete aPose;
}

bool KR_MainObject::ApplyPose(const Pose& aPose)
{
  if (!myTemplate)
    return false;
  bool locAny = false;
  for (int e = 0; e < aPose.myBones.Count(); ++e)
  {
    const PoseBone& locEntry = aPose.myBones[e];
    // Bones are matched by name, so a pose also works on a model with a different bone order.
    // Entries without a counterpart are skipped.
    const int locBone = myTemplate->FindBone(locEntry.myName.GetString());
    if (locBone < 0)
      continue;
    // Old overrides go first: the pose may have none, and an orientation override would keep
    // SwitchBoneState from blending.
    ClearChildPositionOverride(locBone);
    ClearChildOrientationOverride(locBone);
    SetStateAtTime(locEntry.myStateId, locEntry.myTime, locBone, false, true);
    if (locEntry.myHasPosition)
      SetChildPositionOverride(locEntry.myPosition, locBone);
    // A blend time of 0 shows the saved orientation at once and drops the blend that the state
    // change may have started.
    if (locEntry.myHasOrientation)
      SetChildOrientationOverride(locEntry.myOrientation, locBone, 0.0f);
    // When the pose begins below the first bone, the ancestors of that bone get the same state and
    // time. Later entries can still set them differently.
    if (e == 0 && locBone > 0)
      SetStateOnParents(locBone, locEntry.myStateId, locEntry.myTime);
    locAny = true;
  }
  // Done once after the loop, since the state changes above have marked the bone flags as out of
  // date.
  if (locAny)
    CalcBoneFlags();
  return true;
}
