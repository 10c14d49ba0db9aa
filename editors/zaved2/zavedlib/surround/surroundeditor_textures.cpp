// Colour and detail textures of the surround meshes. Every surround bone is
// drawn with one surface: texture list 0 holds the colour texture, list 1
// the detail texture the colour is multiplied by.
#include "surroundeditor.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_surface.h"
#include "kr_surfacetexturelist.h"
#include "kr_templateobject.h"
#include "surroundeditor_parts.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zavedproblemhandler.h"

namespace
{
  const char* const locSurfaceName = "surfaces/unlit_tex1_mul_tex2.sur";

  // Problem codes of the texture changes and of the reload at open.
  enum
  {
    OP_SURROUND_EDITOR = 38,
    OP_CHANGE_TEXTURE = 40,
    R_UPDATE_FAILED = 80,
    R_CREATE_SURFACE = 82,
    R_LOAD_FAILED = 83,
    S_BUG = 3,
    S_CHECK_LOG = 10,
    S_CHECK_MESH = 15,
  };

  // The first name of a texture list of the bone, or null.
  const char* locListName(const KR_TemplateBone* aBone, int aList)
  {
    if (!aBone || aList >= aBone->myDefaultTextures.Count() || aBone->myDefaultTextures[aList].myNames.Count() == 0)
      return nullptr;
    return aBone->myDefaultTextures[aList].myNames[0].GetString();
  }

  // The list itself must exist, since aList is not checked; ApplySurface sees to that. Only the
  // first name is set, and further names stay.
  void locSetListName(KR_TemplateBone& aBone, int aList, const char* aName)
  {
    KR_TextureList& locList = aBone.myDefaultTextures[aList];
    if (locList.myNames.Count() == 0)
      locList.myNames.Add(KC_String(aName));
    else
      locList.myNames[0] = aName;
  }

  // The order of the two lists matters: the colour goes into list 0 and the detail into list 1.
  // The result can be null, which ApplySurface checks.
  KR_SurfaceInstance* locCreateSurface(const char* aColour, const char* aDetail)
  {
    KR_SurfaceTextureList locLists[2];
    locLists[0].SetTextureNames(&aColour, 1);
    locLists[1].SetTextureNames(&aDetail, 1);
    return KR_Surface::GetInstanceByName(locSurfaceName, 2, locLists);
  }

  // The colour name a change gives: the name asked for, the dummy for
  // "<empty>", the bone's current one without a name.
  const char* locColourFor(const char* aName, const KR_TemplateBone* aBone)
  {
    if (aName)
      return strcmp(aName, "<empty>") == 0 ? SURROUND_DUMMY_COLOUR : aName;
    const char* locCurrent = locListName(aBone, 0);
    return locCurrent ? locCurrent : SURROUND_DUMMY_COLOUR;
  }

  // As locColourFor, but for list 1. A bone with a single list has no detail name, so a null aName
  // gives the dummy.
  const char* locDetailFor(const char* aName, const KR_TemplateBone* aBone)
  {
    if (aName)
      return strcmp(aName, "<empty>") == 0 ? SURROUND_DUMMY_DETAIL : aName;
    const char* locCurrent = locListName(aBone, 1);
    return locCurrent ? locCurrent : SURROUND_DUMMY_DETAIL;
  }

  KC_String locTextureName(const char* aFile)
  {
    // Only these two extensions are cut, in any case: "rock.DDS" gives "rock", while "rock.v2"
    // keeps its ending because it may be part of the name.
    const KC_String locExtension = KF_File::GetExtension(aFile);
    if (KC_StrCmpNoCase(locExtension, "dds") == 0 || KC_StrCmpNoCase(locExtension, "tga") == 0)
      return KF_File::RemoveExtension(aFile);
    return KC_String(aFile);
  }

  void locReportBadBone(int aSlot)
  {
    KC_String locText;
    locText.Format("Imported surround mesh %d has no valid heightmap bone", aSlot);
    KC_ERROR("%s", locText.GetString());
    ZavedAddWarning(0, OP_CHANGE_TEXTURE, R_UPDATE_FAILED, S_CHECK_MESH, locText, true);
  }
}

KR_TemplateBone* SurroundGetBone(SY3D_Rep* aMesh, int aBone)
{
  KR_TemplateObject* locTemplate = aMesh && aMesh->myMainObject ? aMesh->myMainObject->GetTemplate() : nullptr;
  // A bone that is not null also shows that the mesh has a main object and a template; the callers
  // use myMainObject without a further check on the strength of this.
  return locTemplate && aBone >= 0 && aBone < locTemplate->GetNumBones() ? locTemplate->myBones[aBone] : nullptr;
}

bool SurroundEditor::ChangeSurroundMeshTexture(int aSlot, const char* aName)
{
  int locBone = 0;
  SY3D_Rep* locMesh = GetSlotMesh(aSlot, &locBone);
  // A slot without a mesh has nothing to change and counts as success.
  if (!locMesh)
    return true;
  const KR_TemplateBone* locSource = SurroundGetBone(locMesh, locBone);
  if (!locSource)
  {
    // An imported mesh whose height-map bone is gone cannot take a texture.
    locReportBadBone(aSlot);
    return false;
  }
  // locColourFor and locDetailFor can return a pointer into the bone's own texture lists, which
  // ApplySurface rewrites. The names are therefore held in strings of their own first.
  const KC_String locColour(locColourFor(aName, locSource));
  const KC_String locDetail(locDetailFor(nullptr, locSource));
  return ApplySurface(aSlot, locMesh, locBone, locColour, locDetail);
}

bool SurroundEditor::ChangeSurroundMeshDetailTextures(const char* aName)
{
  // Takes the surface off each usable bone before the second loop gives out new ones. Between the
  // two loops the meshes have no surface, so nothing may return in between.
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    int locBone = 0;
    SY3D_Rep* locMesh = GetSlotMesh(locSlot, &locBone);
    if (locMesh && SurroundGetBone(locMesh, locBone))
      locMesh->myMainObject->SetChildSurface(locBone, nullptr);
  }
  // Every slot is given its surface again, also after one has failed, so
  // that no mesh is left without one.
  bool locOk = true;
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    int locBone = 0;
    SY3D_Rep* locMesh = GetSlotMesh(locSlot, &locBone);
    if (!locMesh)
      continue;
    const KR_TemplateBone* locSource = SurroundGetBone(locMesh, locBone);
    if (!locSource)
    {
      // A mesh without a valid bone is reported and left out; the result turns false only when
      // ApplySurface fails.
      locReportBadBone(locSlot);
      continue;
    }
    const KC_String locDetail(locDetailFor(aName, locSource));
    // A null name keeps the slot's present colour, so only the detail changes.
    const KC_String locColour(locColourFor(nullptr, locSource));
    if (!ApplySurface(locSlot, locMesh, locBone, locColour, locDetail))
      locOk = false;
  }
  return locOk;
}

// Takes the old surface off, writes both names into the bone's texture lists, then builds the new
// surface and attaches it. The lists are what later changes and the save read, so they have to
// agree with what is drawn.
bool SurroundEditor::ApplySurface(int aSlot, SY3D_Rep* aMesh, int aBone, const char* aColourFile,
                                  const char* aDetailFile)
{
  // Texture lists name textures without the extension of their files.
  const KC_String locColour = locTextureName(aColourFile), locDetail = locTextureName(aDetailFile);
  KR_TemplateBone* locBone = SurroundGetBone(aMesh, aBone);
  if (!locBone)
    return false;
  aMesh->myMainObject->SetChildSurface(aBone, nullptr);
  // locSetListName needs list 0 to exist, so a bone without lists gets one here.
  if (locBone->myDefaultTextures.Count() == 0)
  {
    KR_TextureList locList;
    locList.myKind = 0;
    locList.myAnimationScale = 1.0f;
    locBone->myDefaultTextures.Add(locList);
  }
  locSetListName(*locBone, 0, locColour);
  // No second list is added to a bone that lacks one. The detail is still drawn, as it goes
  // straight into the new surface, but the bone does not keep its name.
  if (locBone->myDefaultTextures.Count() >= 2)
    locSetListName(*locBone, 1, locDetail);
  KR_SurfaceInstance* locSurface = locCreateSurface(locColour, locDetail);
  if (locSurface)
  {
    aMesh->myMainObject->SetChildSurface(aBone, locSurface);
    return true;
  }
  // The mesh is given the dummy textures instead, but its texture lists keep the names that were
  // asked for.
  aMesh->myMainObject->SetChildSurface(aBone, locCreateSurface(SURROUND_DUMMY_COLOUR, SURROUND_DUMMY_DETAIL));
  KC_ERROR("Failed to change surround mesh texture surface to '%s'.", locSurfaceName);
  KC_String locText;
  locText.Format("Surround mesh %d: colour texture '%s', detail texture '%s'", aSlot, locColour.GetString(), locDetail.GetString());
  ZavedAddError(0, OP_CHANGE_TEXTURE, R_CREATE_SURFACE, S_BUG, locText);
  return false;
}

void SurroundEditor::SetMeshFlags(int aSlot, bool aMustSaveFlag, bool aTextureChangedFlag, bool aDetailChangedFlag)
{
  if (!myImportedFlag || aSlot < 0 || aSlot >= NUM_SLOTS || !myImportedSlots[aSlot].myMesh)
    return;
  // Each caller marks what it changed; only the save clears the marks.
  ImportedSlot& locSlot = myImportedSlots[aSlot];
  // Marks add up over several calls: a colour change (true, true, false) and then a detail change
  // (true, false, true) leave all three set.
  locSlot.myMustSaveFlag |= aMustSaveFlag;
  locSlot.myTextureChangedFlag |= aTextureChangedFlag;
  locSlot.myDetailChangedFlag |= aDetailChangedFlag;
}

void SurroundEditor::ReloadSavedTextures()
{
  // Imported meshes are left alone; SaveMeshKRB writes their texture names into the model files.
  if (myImportedFlag)
    return;
  VelmType* locMetadata = SurroundMetadata(myWorld);
  VelmType* locSaved = locMetadata ? locMetadata->FindMember("mySavedSurrMeshTextures") : nullptr;
  for (int locSlot = 0; locSlot < NUM_SLOTS; ++locSlot)
  {
    // A missing entry leaves the mesh as it is, while an entry that exists but is unset gives it
    // the dummy colour below.
    VelmType* locEntry = locSaved && locSlot < locSaved->GetNumMembers() ? locSaved->GetMember(locSlot) : nullptr;
    if (!locEntry)
    {
      KC_DEBUG("No surrmesh texture to reload found for surround mesh %d", locSlot);
      continue;
    }
    const KC_String locName = VelmType::StripQuotes(locEntry->GetValue() ? locEntry->GetValue() : "");
    if (!ChangeSurroundMeshTexture(locSlot, SurroundIsUnset(locName) ? "<empty>" : locName.GetString()))
      ZavedAddWarning(1, OP_SURROUND_EDITOR, R_LOAD_FAILED, S_CHECK_LOG, locName);
  }
  const KC_String locDetail = SurroundMemberText(locMetadata, "mySavedSurrMeshDetailTexture");
  // The detail comes after the colours. A bone with one texture list keeps no detail name, so a
  // colour change made later would put the dummy detail back on it.
  if (!SurroundIsUnset(locDetail) && !ChangeSurroundMeshDetailTextures(locDetail))
    ZavedAddWarning(1, OP_SURROUND_EDITOR, R_LOAD_FAILED, S_CHECK_LOG, locDetail);
}
