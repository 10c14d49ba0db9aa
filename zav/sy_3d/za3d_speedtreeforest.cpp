// One forest: its tree list with the per-tree words, creation of the tree
// objects from a forest record, the document records of its placed trees,
// and its surfaces.
#include "za3d_speedtreeforest.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "kr_customshader.h"
#include "kf_sdf.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "sy3d_world.h"
#include "za3d_speedtreeforest_document.h"
#include "zavo_speedtree.h"
#include "zek.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
  // These root models stay in use unless the forest record names its own.
  const char* const locDefaultRoot = "speedtrees/effect_models/Speedtree_Roots/Speedtree_Roots.krb";
  const char* const locDefaultBurnedRoot = "speedtrees/effect_models/Speedtree_Roots/Speedtree_Roots_Burned.krb";
  const char* const locFlatNormalmap = "surfaces/dummy_normalmap_flat.tga";
  // The trees of a tree set are put here instead of at a place on the map.
  const KC_Vector3f locParking(ZA3D_SPEEDTREE_PARK_POSITION, 0.0f, ZA3D_SPEEDTREE_PARK_POSITION);
}

// The pass indices start at -1 and stay so until CreateRenderResources finds the passes, so -1
// also describes a forest that runs without a renderer.
ZA3D_SpeedTreeForest::ZA3D_SpeedTreeForest()
  : myRootModel(locDefaultRoot), myBurnedRootModel(locDefaultBurnedRoot), myTrees(64, 128), myTreeFlags(32, 256),
    myTreeAlphas(32, 256), myReflectionAlphas(32, 256), myPerTreeFlags(32, 256), myVisible(true),
    mySaveSelected(true), mySurface(nullptr), myEditorCompositeSurfaceInstance(nullptr),
    myBillboardSurfacePassIndex(-1), myLeafSurfacePassIndex(-1), myShadowPassIndex(-1),
    myShadowCustomShader(nullptr), myShadowShaderFailed(false)
{
}

ZA3D_SpeedTreeForest::~ZA3D_SpeedTreeForest()
{
  // Going backwards deletes the instances of a type before the master they were made from, because
  // the master stands first in its group.
  for (int i = myTrees.Count() - 1; i >= 0; --i)
    delete myTrees[i];
  myTrees.RemoveAll();
  delete myShadowCustomShader;
  delete mySurface;
  delete myEditorCompositeSurfaceInstance;
  // The archive goes last, after the trees and surfaces that were loaded while it was mounted.
  if (!myPackedFilesArchive.IsEmpty())
    KF_SDF::Unmount(myPackedFilesArchive);
}

ZA3D_SpeedTreeObject* ZA3D_SpeedTreeForest::GetObject(int anIndex) const
{
  return anIndex >= 0 && anIndex < myTrees.Count() ? myTrees[anIndex] : nullptr;
}

// The index is tested against the tree list but used on the two colour lists, so FinishTreeLists
// must have run since the last tree was added. An entry of 0x80FFFFFF with the colour 0x112233
// becomes 0x80112233.
void ZA3D_SpeedTreeForest::SetTreeColour(int anIndex, uint32_t aColour)
{
  if (anIndex < 0 || anIndex >= myTrees.Count())
    return;
  // The colour goes into the low bytes; the top byte stays the alpha.
  myTreeAlphas[anIndex] = (myTreeAlphas[anIndex] & 0xFF000000u) | (aColour & 0x00FFFFFFu);
  myReflectionAlphas[anIndex] = (myReflectionAlphas[anIndex] & 0xFF000000u) | (aColour & 0x00FFFFFFu);
}

// An index out of range reads as 0, which is also an alpha of 0.
uint32_t ZA3D_SpeedTreeForest::GetTreeAlpha(int anIndex) const
{
  return anIndex >= 0 && anIndex < myTreeAlphas.Count() ? myTreeAlphas[anIndex] : 0u;
}

// Returns a pointer into the list so that the caller can change the word in place. It must not be
// kept across FinishTreeLists, which empties and refills the list.
uint32_t* ZA3D_SpeedTreeForest::GetTreeFrameFlags(int anIndex)
{
  return anIndex >= 0 && anIndex < myTreeFlags.Count() ? &myTreeFlags[anIndex] : nullptr;
}

void ZA3D_SpeedTreeForest::SetPerTreeFlags(int anIndex, uint8_t aValue)
{
  if (anIndex >= 0 && anIndex < myPerTreeFlags.Count())
    myPerTreeFlags[anIndex] = aValue;
}

// Makes the index stored in a tree equal to its place in the list. Empty places are passed over
// but still count: trees at 0 and 2 keep the numbers 0 and 2.
void ZA3D_SpeedTreeForest::RenumberTrees()
{
  for (int i = 0; i < myTrees.Count(); ++i)
    if (myTrees[i])
      myTrees[i]->myForestIndex = i;
}

// Walks back to the nearest tree that is not an instance, which works because a master stands
// directly before its instances. With masters at 0 and 4, index 6 gives 4 and index 4 gives
// itself. An index out of range gives -1.
int ZA3D_SpeedTreeForest::FindMasterIndex(int anIndex) const
{
  for (int i = anIndex; i >= 0 && i < myTrees.Count(); --i)
    if (myTrees[i] && !myTrees[i]->myInstanceFlag)
      return i;
  return -1;
}

// ---- Creation ------------------------------------------------------------------------------

namespace
{
  // The values of a type's option text. The two myHas fields tell whether a number was given, so
  // that locApplyOptions can leave the template's own value alone otherwise.
  struct SpecialOptions
  {
    bool myForcePushOver = false;
    bool myNoBillboards = false;
    bool myHasWindFactor = false;
    float myWindFactor = -1.0f;
    bool myHasLodScale = false;
    float myLodScale = 1.0f;
    float myFrondDistScale = 1.0f;
    float myBacklight = 1.0f;
  };

  float locClamp(float aValue, float aLow, float aHigh)
  {
    return aValue < aLow ? aLow : (aValue > aHigh ? aHigh : aValue);
  }

  // The number after "name=" where the name is found (without regard to
  // case); false when the name is absent or no number follows.
  bool locOptionValue(const char* someOptions, const char* aName, float& aValue)
  {
    const char* locAt = KC_StrFindNoCase(someOptions, aName);
    if (!locAt)
      return false;
    locAt += strlen(aName);
    // The equals sign must follow the name directly, so "lodscale=2" is read and "lodscale = 2" is
    // not. Only the first place where the name occurs is looked at.
    if (*locAt != '=')
      return false;
    // KC_AtoF gives 0 when nothing parses: a number starts with a digit,
    // a sign or a point.
    const char c = locAt[1];
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'))
      return false;
    aValue = float(KC_AtoF(locAt + 1));
    return true;
  }

  SpecialOptions locParseOptions(const char* someOptions)
  {
    SpecialOptions o;
    // These two options are switches: the word alone turns them on, and a value behind it is not
    // looked at.
    o.myForcePushOver = KC_StrFindNoCase(someOptions, "forcepushover") != nullptr;
    o.myNoBillboards = KC_StrFindNoCase(someOptions, "nobillboards") != nullptr;
    o.myHasWindFactor = locOptionValue(someOptions, "windfactor", o.myWindFactor);
    float v = 1.0f;
    if (locOptionValue(someOptions, "lodscale", v))
    {
      o.myHasLodScale = true;
      // The lower bound keeps the scale above 0, because locApplyOptions divides by it: a text of
      // 0 becomes 0.001 and its inverse 1000.
      o.myLodScale = locClamp(v, 0.001f, 100.0f);
    }
    if (locOptionValue(someOptions, "frondDistScale", v))
      o.myFrondDistScale = locClamp(v, 0.001f, 1.0f);
    if (locOptionValue(someOptions, "backlight", v))
      o.myBacklight = locClamp(v, 0.0f, 1.0f);
    return o;
  }

  // Chooses the flags from the height and the options, before locAllowedFlags takes away what the
  // type cannot have. Outside a tree set, a tree of height 40 without options gets 0x31C and
  // 0x1000, together 0x131C. A height of exactly 5 belongs to the upper group, one of exactly 35
  // does not get 0x1000.
  uint32_t locWantedFlags(float aHeight, const SpecialOptions& o, bool aTreeSetMode, int aShadowType)
  {
    uint32_t f = (aHeight >= 5.0f || o.myForcePushOver) ? 0x31Cu : 0x10Eu;
    if (aHeight > 35.0f)
      f |= 0x1000u;
    if (o.myNoBillboards)
      f |= ZA3D_TREEFLAG_NO_BILLBOARDS;
    if (aTreeSetMode)
    {
      // Shadow type 0 lets the height decide: below 15 the simple shadow, from 15 on the rendered
      // one. Type 2 asks for the rendered shadow and other values give the simple one.
      if (aShadowType == 0)
        f |= aHeight < 15.0f ? uint32_t(ZAVO_SpeedTree::TreeFlag::SHADOW_SIMPLE) : uint32_t(ZAVO_SpeedTree::TreeFlag::SHADOW_RENDERED);
      else if (aShadowType == 2)
        f |= ZAVO_SpeedTree::TreeFlag::SHADOW_RENDERED;
      else
        f |= ZAVO_SpeedTree::TreeFlag::SHADOW_SIMPLE;
    }
    return f;
  }

  // Starts with all bits set and clears those the type or the mode rules out; the caller combines
  // the result with the wanted flags by AND, so this can only remove flags. A low tree with 0x10E
  // but without a burn model and a bird keeps 0x006.
  uint32_t locAllowedFlags(const ZA3D_SpeedTreeDocumentType& t, bool aVeryLowQuality, bool aTreeSetMode)
  {
    uint32_t a = ~0u;
    if (t.myBurnModel.IsEmpty())
      a &= ~0x8u;
    if (t.myBirdFilename.IsEmpty())
      a &= ~0x100u;
    if (aVeryLowQuality)
      a &= ~0x102u;
    if (aTreeSetMode)
      a &= ~0x11Eu;
    return a;
  }

  // A billboard list's entry for a model (without regard to case), or null.
  const Zek* locFindBillboards(const Zek* aList, const char* aFilename)
  {
    // A null list counts as empty, so callers need not test for one.
    const int locCount = aList ? aList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locEntry = aList->GetMember(unsigned(i));
      const char* locName = locEntry ? locEntry->GetMemberValue("myFilename", 2) : nullptr;
      if (locName && KC_StrCmpNoCase(locName, aFilename) == 0)
        return locEntry;
    }
    return nullptr;
  }

  const char* locText(const Zek* aNode, const char* aName)
  {
    const char* locValue = aNode->GetMemberValue(aName, 2);
    // An absent member becomes an empty text, so the result can be assigned to a string without a
    // null test.
    return locValue ? locValue : "";
  }

  void locApplyPlacement(ZA3D_SpeedTreeObject& aTree, const ZA3D_SpeedTreeDocumentPlacement& p)
  {
    // The shadow word holds two bytes: the low one is the top shadow, the next one goes into the
    // top byte of the ground colour. Shadow values 0x4080 with the colour 0x112233 give 0x40112233
    // and a top shadow of 0x80. locPlacementOf does the reverse, so both must change together.
    aTree.myGroundColor = (p.myGroundColor & 0xFFFFFFu) | (((p.myShadowValues >> 8) & 0xFFu) << 24);
    aTree.myTopShadowValue = uint8_t(p.myShadowValues & 0xFFu);
  }
}

// Turns the stored record into a document forest and passes it to the overload that makes the
// trees. Only a tree set loads a billboard list.
bool ZA3D_SpeedTreeForest::CreateForest(const Zek* aForestRecord, bool aTreeSetMode)
{
  ZA3D_SpeedTreeDocumentForest locRecord;
  if (!ZA3D_SpeedTreeDocument::ReadForest(aForestRecord, myName, aTreeSetMode, locRecord))
    return false;
  // Owns the list until the function returns. locList points into it, so it has to outlive the
  // call at the end.
  std::unique_ptr<Zek> locBillboards;
  if (aTreeSetMode && !locRecord.myBillboardTextures.IsEmpty())
    locBillboards.reset(Zek::Create(locRecord.myBillboardTextures, false));
  const Zek* locList = locBillboards && locBillboards->GetNumMembers() > 0 ? locBillboards->GetMember(0u) : nullptr;
  return CreateForest(locRecord, locList, aTreeSetMode);
}

namespace
{
  // A type's billboard names (side, side multi, side normal map,
  // its multi, top, top normal map): in a tree set from the billboard list's
  // entry for the model, else from the type itself.
  void locBillboardNames(const ZA3D_SpeedTreeDocumentType& t, const Zek* aBillboardList, bool aTreeSetMode,
                         KC_String (&someNames)[6])
  {
    if (aTreeSetMode && aBillboardList)
    {
      // A model without an entry in the list leaves the six names empty; the type's own names are
      // not used in that case.
      if (const Zek* e = locFindBillboards(aBillboardList, t.myFilename))
      {
        someNames[0] = locText(e, "myBBSideTexture");
        someNames[2] = locText(e, "myBBSideNormalmap");
        someNames[4] = locText(e, "myBBTopTexture");
        someNames[5] = locText(e, "myBBTopNormalmap");
        // The multi texture decides for the pair: without it the normal map is replaced too, even
        // if the entry names one, so the two do not get mixed.
        const bool locMulti = e->GetMember("myBBSideTextureMulti", 2) != nullptr;
        someNames[1] = locMulti ? locText(e, "myBBSideTextureMulti") : "surfaces/dummy";
        someNames[3] = locMulti ? locText(e, "myBBSideNormalmapMulti") : "surfaces/dummy_normalmap_flat";
      }
    }
    else
    {
      someNames[0] = t.myBBSideTexture;
      someNames[1] = t.myBBSideTextureMulti;
      someNames[2] = t.myBBSideNormalmap;
      someNames[3] = t.myBBSideNormalmapMulti;
      someNames[4] = t.myBBTopTexture;
      someNames[5] = t.myBBTopNormalmap;
    }
  }

  // What the master loads; the texts stay the type's and
  // someNames', which outlive the load.
  ZA3D_SpeedTreeLoadDesc locMasterDesc(ZA3D_ISpeedTreeForest* aForest, const ZA3D_SpeedTreeDocumentType& t,
                                       const KC_String (&someNames)[6], bool aTreeSetMode)
  {
    ZA3D_SpeedTreeLoadDesc d;
    d.myForest = aForest;
    d.myFilename = t.myFilename;
    d.myBranchTexture = t.myBranchTexture;
    d.myBBSideTexture = someNames[0];
    d.myBBSideTextureMulti = someNames[1];
    d.myBBSideNormalmap = someNames[2];
    d.myBBSideNormalmapMulti = someNames[3];
    d.myBBTopTexture = someNames[4];
    d.myBBTopNormalmap = someNames[5];
    d.mySize = t.mySize;
    d.mySizeVariance = t.mySizeVariance;
    d.myLodNear = t.myLodNear;
    d.myLodFar = t.myLodFar;
    d.myTreeSetFlag = aTreeSetMode;
    return d;
  }

  // The special options, lower-cased, and the
  // values they set.
  void locApplyOptions(ZA3D_SpeedTreeTemplateData& aData, const ZA3D_SpeedTreeDocumentType& t,
                       const SpecialOptions& o)
  {
    // Works on a copy, because the type's record is constant. The lower-cased text is what
    // MakeDocument later writes back.
    KC_String locLower(t.mySpecialOptions);
    for (int i = 0; i < locLower.GetLength(); ++i)
      locLower[i] = KC_ToLowerAscii(locLower[i]);
    aData.mySpecialOptions = locLower;
    // A factor of -1 counts as not given, even when it is written out, and leaves the value the
    // template already has.
    if (o.myHasWindFactor && o.myWindFactor != -1.0f)
      aData.myWindFactor = o.myWindFactor;
    if (o.myHasLodScale && o.myLodScale != 1.0f)
    {
      aData.myLodScale = o.myLodScale;
      // The inverse is stored beside the scale and has to be set along with it: a scale of 4 gives
      // 0.25.
      aData.myInvLodScale = 1.0f / o.myLodScale;
    }
    aData.myFrondDistScale = o.myFrondDistScale;
    aData.myBacklight = o.myBacklight;
  }

  // The instance entries, every seed drawn before any instance is
  // made: a tree set's parked instances, else the type's placed ones (a seed
  // drawn only where none was stored).
  void locInstanceEntries(const ZA3D_SpeedTreeDocumentType& t, bool aTreeSetMode,
                          KC_GrowingArray<ZA3D_SpeedTreeDocumentPlacement>& someEntries)
  {
    if (aTreeSetMode)
    {
      // A tree set takes a fixed number of instances and does not look at the placements stored
      // with the type.
      for (int i = 0; i < ZA3D_SpeedTreeDocument::TREE_SET_INSTANCES; ++i)
      {
        ZA3D_SpeedTreeDocumentPlacement p;
        p.myX = locParking.x;
        p.myZ = locParking.z;
        p.mySeed = uint32_t(KC_Rand());
        someEntries.Add(p);
      }
      return;
    }
    for (int i = 0; i < t.myInstances.Count(); ++i)
    {
      ZA3D_SpeedTreeDocumentPlacement p = t.myInstances[i];
      // A stored seed is kept so that the tree is made from the same number again. The seed goes
      // into a copy, which leaves the record unchanged.
      if (!p.myHasSeed)
        p.mySeed = uint32_t(KC_Rand());
      someEntries.Add(p);
    }
  }

  // The master's placement (parked in a tree set), flags and
  // position.
  void locPlaceMaster(ZA3D_SpeedTreeObject& aMaster, ZA3D_SpeedTreeTemplateData& aData,
                      const ZA3D_SpeedTreeDocumentType& t, uint32_t aFlags, bool aTreeSetMode)
  {
    ZA3D_SpeedTreeDocumentPlacement locMasterPlace = t.myPosition;
    if (aTreeSetMode)
    {
      // A fresh placement also drops the heading, colour and shadow values of the record, not just
      // its position.
      locMasterPlace = ZA3D_SpeedTreeDocumentPlacement();
      locMasterPlace.myX = locParking.x;
      locMasterPlace.myZ = locParking.z;
    }
    locApplyPlacement(aMaster, locMasterPlace);
    aMaster.SetFlags(aFlags);
    aData.myFilename = t.myFilename;
    aMaster.SetPosition(locMasterPlace.myX, locMasterPlace.myY, locMasterPlace.myZ, &locMasterPlace.myHeading);
  }

  // The effect models and the birds (their defaults outside a
  // tree set).
  void locCopyEffects(ZA3D_SpeedTreeTemplateData& aData, const ZA3D_SpeedTreeDocumentType& t, bool aTreeSetMode)
  {
    aData.myBurnModel = t.myBurnModel;
    aData.myPushOverModel = t.myPushOverModel;
    aData.myExplodeModel = t.myExplodeModel;
    aData.myRenderedShadowTexture = t.myRenderedShadowTexture;
    aData.myBirdFilename = t.myBirdFilename;
    aData.myBirdDistanceToUnit = t.myBirdDistanceToUnit;
    aData.myBirdOffsetPercOfTreeHeight = t.myBirdOffsetPercOfTreeHeight;
    aData.myBirdFadeTime = t.myBirdFadeTime;
    // In a tree set the values stay as the record has them, zeros included. Elsewhere a 0 means
    // not given and is replaced by the defaults below.
    if (aTreeSetMode)
      return;
    if (aData.myBirdDistanceToUnit == 0.0f)
      aData.myBirdDistanceToUnit = 20.0f;
    if (aData.myBirdOffsetPercOfTreeHeight == 0.0f)
      aData.myBirdOffsetPercOfTreeHeight = 0.75f;
    if (aData.myBirdFadeTime == 0.0f)
      aData.myBirdFadeTime = 12.0f;
  }
}

// For one tree type: its master, then its instances; false when the
// type is left out (the forest full, or its model not loaded).
bool ZA3D_SpeedTreeForest::CreateTreeType(const ZA3D_SpeedTreeDocumentType& t, const Zek* aBillboardList,
                                          bool aTreeSetMode, bool aVeryLowQuality,
                                          ZA3D_SpeedTreeTemplateData*& aPrevious)
{
  // One value drawn and dropped per record.
  KC_Rand();
  // The effect models the type's trees may show.
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    for (const KC_String* locModel : {&t.myBurnModel, &t.myPushOverModel, &t.myExplodeModel, &t.myBirdFilename})
      if (!locModel->IsEmpty())
        locWorld->PrecacheEffectModel(*locModel);
  KC_String locBB[6];
  locBillboardNames(t, aBillboardList, aTreeSetMode, locBB);
  const SpecialOptions o = locParseOptions(t.mySpecialOptions);
  // The master loads the model.
  if (myTrees.Count() >= ZA3D_SpeedTreeDocument::MAX_TREES_PER_FOREST)
  {
    KC_ERROR("Forest %s: tree type %s left out, the forest already holds %d trees", myName.GetString(),
             t.myFilename.GetString(), myTrees.Count());
    return false;
  }
  ZA3D_SpeedTreeObject* locMaster = new ZA3D_SpeedTreeObject();
  // The index is the place the master will take in the list. This holds because nothing is added
  // to myTrees between here and the Add below.
  locMaster->myForestIndex = myTrees.Count();
  if (!locMaster->Load(locMasterDesc(this, t, locBB, aTreeSetMode)))
  {
    KC_DEBUG("Failed to load speedtree forest: %s", t.myFilename.GetString());
    // The master is not in the list yet, so a type that fails to load leaves no gap in the
    // numbering and no entry in the chain of templates.
    delete locMaster;
    return false;
  }
  ZA3D_SpeedTreeTemplateData& locData = *locMaster->GetTemplateData();
  // Flags and options.
  const float locHeight = locMaster->GetHeight(false);
  // The same flags become the template's default and go to the master and its instances.
  const uint32_t locFlags = locWantedFlags(locHeight, o, aTreeSetMode, t.myShadowType) &
                            locAllowedFlags(t, aVeryLowQuality, aTreeSetMode);
  locData.myDefaultFlags = locFlags;
  locApplyOptions(locData, t, o);
  KC_GrowingArray<ZA3D_SpeedTreeDocumentPlacement> locEntries(8, 64);
  locInstanceEntries(t, aTreeSetMode, locEntries);
  locPlaceMaster(*locMaster, locData, t, locFlags, aTreeSetMode);
  locCopyEffects(locData, t, aTreeSetMode);
  const int locMasterIndex = myTrees.Count();
  myTrees.Add(locMaster);
  // Together with myNumObjects this describes the type's group in the list. Two types with 3 and 5
  // instances have their masters at 0 and 4 and hold 4 and 6 objects.
  locData.myFirstObjectIndex = locMasterIndex;
  locData.myNextTemplateIndex = -1;
  // Links the masters into a chain by index: the earlier type now points to this one, and -1 marks
  // the end. The caller's pointer moves on only for a type that loaded, so types left out do not
  // break the chain.
  if (aPrevious)
    aPrevious->myNextTemplateIndex = locMasterIndex;
  aPrevious = &locData;
  // The count is that of the instances really made, plus the master. It can be lower than the
  // number of entries when the forest is full or an instance fails.
  locData.myNumObjects = 1 + AddInstances(*locMaster, locEntries, locFlags, t.myFilename);
  return true;
}

// The master's instances at their entries, as long as the forest
// has room; the number made.
int ZA3D_SpeedTreeForest::AddInstances(ZA3D_SpeedTreeObject& aMaster,
                                       const KC_GrowingArray<ZA3D_SpeedTreeDocumentPlacement>& someEntries,
                                       uint32_t aFlags, const KC_String& aFilename)
{
  int locMade = 0;
  for (int i = 0; i < someEntries.Count(); ++i)
  {
    // Tested before each instance, since the limit covers masters and instances of all types in
    // the forest together.
    if (myTrees.Count() >= ZA3D_SpeedTreeDocument::MAX_TREES_PER_FOREST)
    {
      KC_ERROR("Forest %s: instances of %s left out, the forest holds %d trees", myName.GetString(),
               aFilename.GetString(), myTrees.Count());
      break;
    }
    ZA3D_SpeedTreeObject* locInstance = aMaster.MakeInstance(int(someEntries[i].mySeed));
    // An entry that gives no instance is skipped without an empty place, so the group stays in one
    // piece behind its master.
    if (!locInstance)
      continue;
    const ZA3D_SpeedTreeDocumentPlacement& p = someEntries[i];
    locApplyPlacement(*locInstance, p);
    locInstance->SetFlags(aFlags);
    locInstance->myForestIndex = myTrees.Count();
    locInstance->SetPosition(p.myX, p.myY, p.myZ, &p.myHeading);
    myTrees.Add(locInstance);
    ++locMade;
  }
  return locMade;
}

// Makes the trees type by type, then the lists that run beside them, then the buffers of the
// templates. A type that fails is left out and the others go on; false comes back only when none
// could be loaded.
bool ZA3D_SpeedTreeForest::CreateForest(const ZA3D_SpeedTreeDocumentForest& aRecord, const Zek* aBillboardList,
                                        bool aTreeSetMode)
{
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  const bool locVeryLowQuality = locTrees && locTrees->myVeryLowQuality;
  // Must come before the root models are precached, so that the ones named in the record are
  // loaded and not the defaults.
  if (aRecord.myHasTreeStub)
  {
    myRootModel = aRecord.myTreeStubKRB;
    myBurnedRootModel = aRecord.myTreeStubBurnedKRB;
  }
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
  {
    locWorld->PrecacheKRB(myRootModel, true, true);
    locWorld->PrecacheKRB(myBurnedRootModel, true, true);
  }
  int locLoaded = 0;
  // Carried from type to type by CreateTreeType to build the chain; it starts as null because the
  // first type has no predecessor.
  ZA3D_SpeedTreeTemplateData* locPrevious = nullptr;
  for (int r = 0; r < aRecord.myTypes.Count(); ++r)
    if (CreateTreeType(*aRecord.myTypes[r], aBillboardList, aTreeSetMode, locVeryLowQuality, locPrevious))
      ++locLoaded;
  // The lists get one entry per tree, so they are filled only after the last type has been added.
  FinishTreeLists();
  for (int i = 0; i < myTrees.Count(); ++i)
    if (myTrees[i] && !myTrees[i]->myInstanceFlag)
      myTrees[i]->CreateTemplateBuffers();
  return locLoaded > 0;
}

// Rebuilds the lists that run beside myTrees, so that one index means the same tree in all of
// them. It has to run again after trees are added or removed, and it sets colours, alphas and
// flags back to their starting values.
void ZA3D_SpeedTreeForest::FinishTreeLists()
{
  const int n = myTrees.Count();
  myTreeFlags.RemoveAll();
  myTreeAlphas.RemoveAll();
  myReflectionAlphas.RemoveAll();
  myPerTreeFlags.RemoveAll();
  for (int i = 0; i < n; ++i)
  {
    const ZA3D_SpeedTreeObject* t = myTrees[i];
    // Empty places get entries as well, otherwise the later indices would no longer match the tree
    // list.
    myTreeFlags.Add(t && t->myInstanceFlag ? uint32_t(ZA3D_TREEFRAME_INSTANCE) : 0u);
    myTreeAlphas.Add(0xFFFFFFFFu);
    myReflectionAlphas.Add(0xFFFFFFFFu);
    myPerTreeFlags.Add(uint8_t(0));
  }
  RenumberTrees();
  // Every tree refers to the manager's one cell.
  ZA3D_SpeedTreeWorldCell* locCell = &ZA3D_SpeedTreeShared::Get().myDefaultCell;
  for (int i = 0; i < n; ++i)
    if (myTrees[i])
      myTrees[i]->myWorldCell = locCell;
}

// ---- Document records ------------------------------------------------------------------------

namespace
{
  // The reverse of locApplyPlacement: a ground colour of 0x40112233 and a top shadow of 0x80
  // become the shadow values 0x4080 and the colour 0x112233.
  ZA3D_SpeedTreeDocumentPlacement locPlacementOf(const ZA3D_SpeedTreeObject& aTree, int anIndex)
  {
    ZA3D_SpeedTreeDocumentPlacement p;
    KC_Vector3f locPosition;
    aTree.GetPosition(locPosition, false);
    p.myIndex = anIndex;
    p.myX = locPosition.x;
    p.myY = locPosition.y;
    p.myZ = locPosition.z;
    p.myHeading = aTree.myHeading;
    p.myShadowValues = uint32_t(aTree.myTopShadowValue) | (((aTree.myGroundColor >> 24) & 0xFFu) << 8);
    p.myGroundColor = aTree.myGroundColor & 0xFFFFFFu;
    p.mySeed = uint32_t(aTree.mySeed);
    // Marks the seed as stored, so that locInstanceEntries uses it on the next load instead of
    // drawing a new one.
    p.myHasSeed = true;
    return p;
  }
}

// Writes the forest back as a document record. It goes from master to master along the chain of
// templates and depends on the groups and links that CreateTreeType set up. Types are appended to
// the record, which is not emptied first.
void ZA3D_SpeedTreeForest::MakeDocument(ZA3D_SpeedTreeDocumentForest& anOut) const
{
  anOut.myName = myName;
  anOut.myPackedFiles = myPackedFilesArchive;
  anOut.myCompositeMap = myCompositeMap;
  anOut.myCompositeNormalmap = myCompositeNormalmap;
  anOut.myCompositeShadowmap = myCompositeShadowmap;
  anOut.myTreeStubKRB = myRootModel;
  anOut.myTreeStubBurnedKRB = myBurnedRootModel;
  anOut.myHasTreeStub = true;
  int i = 0;
  while (i >= 0 && i < myTrees.Count())
  {
    const ZA3D_SpeedTreeObject* locMaster = myTrees[i];
    // An empty place has no template and so no link to follow; the search then moves on by a
    // single place.
    if (!locMaster)
    {
      ++i;
      continue;
    }
    KC_ASSERT_TEXT(!locMaster->myInstanceFlag, "tree->IsInstance()==false");
    const ZA3D_SpeedTreeTemplateData& d = *locMaster->GetTemplateData();
    // The end lies one past the group: a master at 4 with 6 objects gives 10. At least the master
    // itself counts, even if the template says 0.
    const int locEnd = i + (d.myNumObjects > 0 ? d.myNumObjects : 1);
    bool locPlaced = false;
    // One tree of the group outside the parking spot is enough to keep the type; a group that is
    // parked as a whole is not written.
    for (int k = i; k < locEnd && k < myTrees.Count(); ++k)
      if (myTrees[k] && !myTrees[k]->IsParked())
        locPlaced = true;
    if (locPlaced)
    {
      ZA3D_SpeedTreeDocumentType* t = new ZA3D_SpeedTreeDocumentType();
      t->myIndex = i;
      t->myFilename = d.myFilename;
      t->myBranchTexture = d.myBranchTextureName;
      t->mySize = d.mySize;
      t->mySizeVariance = d.mySizeVariance;
      t->myLodNear = d.myLodNearOverride;
      t->myLodFar = d.myLodFarOverride;
      t->myBurnModel = d.myBurnModel;
      t->myPushOverModel = d.myPushOverModel;
      t->myExplodeModel = d.myExplodeModel;
      t->myBirdFilename = d.myBirdFilename;
      t->myBirdDistanceToUnit = d.myBirdDistanceToUnit;
      t->myBirdOffsetPercOfTreeHeight = d.myBirdOffsetPercOfTreeHeight;
      t->myBirdFadeTime = d.myBirdFadeTime;
      t->myRenderedShadowTexture = d.myRenderedShadowTexture;
      t->myBBSideTexture = d.myBBSideTexture;
      t->myBBSideTextureMulti = d.myBBSideTextureMulti;
      t->myBBSideNormalmap = d.myBBSideNormalmap;
      t->myBBSideNormalmapMulti = d.myBBSideNormalmapMulti;
      t->myBBTopTexture = d.myBBTopTexture;
      t->myBBTopNormalmap = d.myBBTopNormalmap;
      t->myTreeHeight = locMaster->GetHeight(false);
      t->mySpecialOptions = d.mySpecialOptions;
      // The master's position is written even when the master is parked, as long as another tree
      // of its group is placed. Parked instances are left out below.
      t->myPosition = locPlacementOf(*locMaster, i);
      for (int k = i + 1; k < locEnd && k < myTrees.Count(); ++k)
        if (myTrees[k] && !myTrees[k]->IsParked())
          t->myInstances.Add(locPlacementOf(*myTrees[k], k));
      anOut.myTypes.Add(t);
    }
    // The link is followed for types that were not written too. The last template has -1, which
    // ends the loop.
    i = d.myNextTemplateIndex;
  }
}

// ---- Loading ---------------------------------------------------------------------------------

bool ZA3D_SpeedTreeForest::Load(const Zek* aForestRecord, const char* aCompositeMap, const char* aCompositeNormalmap,
                                const char* aCompositeShadowmap, bool aTreeSetMode)
{
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  KC_ASSERT_TEXT(locTrees, "speedTree");
  (void)aCompositeNormalmap;
  myCompositeMap = aCompositeMap ? aCompositeMap : "";
  // The flat normal map is used for all forests; the name passed in has no effect.
  myCompositeNormalmap = locFlatNormalmap;
  myCompositeShadowmap = aCompositeShadowmap ? aCompositeShadowmap : "";
  if (locTrees)
    locTrees->SetKitLights();
  // The archive has to be mounted before CreateForest, which loads the models and textures that
  // may lie in it.
  if (locTrees && locTrees->myMountPackedFiles && aForestRecord)
  {
    const char* locPacked = aForestRecord->GetMemberValue("myPackedFiles", 2);
    // Stored before mounting and kept if that fails. Loading goes on then, with an error in the
    // log.
    myPackedFilesArchive = locPacked ? locPacked : "";
    if (!myPackedFilesArchive.IsEmpty())
    {
      // The packer scrambles the archive's entries (ourPackedFilesKey).
      if (KF_SDF* locArchive = KF_SDF::Mount(myPackedFilesArchive, 1))
        KF_SDF::SetDeObfuscate(locArchive->GetPath(), true, ZA3D_SpeedTree::ourPackedFilesKey);
      else
        KC_ERROR("Forest %s: packed files %s could not be mounted", myName.GetString(),
                 myPackedFilesArchive.GetString());
    }
  }
  if (!CreateForest(aForestRecord, aTreeSetMode))
    return false;
  // The distances are applied to the trees, so they have to exist by now.
  ApplyLodDistances(0);
  return CreateRenderResources(aCompositeMap ? aCompositeMap : "");
}

bool ZA3D_SpeedTreeForest::CreateRenderResources(const char* aCompositeMap)
{
  // Surfaces need a renderer; a run without one keeps the names only.
  if (!KR_Render::GetInstance())
    return true;
  KR_SurfaceTextureList locLists[2];
  // The order of the two lists matters to the surface: the composite map is texture 0 and the flat
  // normal map texture 1.
  locLists[0].SetTextureName(aCompositeMap);
  locLists[1].SetTextureName(locFlatNormalmap);
  mySurface = KR_Surface::GetInstanceByName("surfaces/game/speedtree.sur", 2, locLists);
  myEditorCompositeSurfaceInstance = KR_Surface::GetInstanceByName("surfaces/game/speedtree_editors.sur", 2, locLists);
  // Only the game surface is required. The editor surface may stay null without making the load
  // fail.
  if (!mySurface)
  {
    KC_ERROR("REZUVID: Couldn't load Composite surface, one of these 2 are missing: (\"%s\", \"%s\")", aCompositeMap,
             locFlatNormalmap);
    return false;
  }
  // Without the inner surface the pass indices keep their -1 and the function still succeeds.
  if (mySurface->mySurface)
  {
    myBillboardSurfacePassIndex = mySurface->mySurface->GetPassIndex("BillboardPass");
    myLeafSurfacePassIndex = mySurface->mySurface->GetPassIndex("LeafPass");
    myShadowPassIndex = mySurface->mySurface->GetPassIndex("ShadowPass");
  }
  return true;
}
