// Forests between files and memory: loading a forest record, the editor's
// forest save (text and compiled form replaced only when both are complete),
// the tree sets made in memory, and the billboard packer.
#include "za3d_speedtreeforest.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_missioninfo.h"
#include "za3d_speedtreeforest_document.h"
#include "zek.h"

#include <memory>

bool ZA3D_SpeedTree::LoadForest(const Zek* aForestRecord, const char* aCompositeMap, const char* aCompositeNormalmap,
                                const char* aCompositeShadowmap, bool aTreeSetMode, const char* aName)
{
  ZA3D_SpeedTreeForest* locForest = new ZA3D_SpeedTreeForest();
  if (aName)
    locForest->myName = aName;
  else
    locForest->myName.Format("SpeedTreeForest_Ingame_no%d", myForests.Count());
  if (!locForest->Load(aForestRecord, aCompositeMap, aCompositeNormalmap, aCompositeShadowmap, aTreeSetMode))
  {
    delete locForest;
    return false;
  }
  myForests.Add(locForest);
  return true;
}

bool ZA3D_SpeedTree::Editors_SaveToForest(const char* aPath, const char* aTreeSetToSave, const char* aGroundTexture)
{
  const char* locSet = aTreeSetToSave ? aTreeSetToSave : "";
  if (!aPath || !aPath[0])
  {
    KC_ERROR("ZA3D_SpeedTree::Editors_SaveToForest() Couldn't write to file: no path");
    return false;
  }
  // Selection.
  int locSelected = 0;
  for (int i = 0; i < myForests.Count(); ++i)
  {
    myForests[i]->mySaveSelected = !locSet[0] || KC_StrCmpNoCase(myForests[i]->myName, locSet) == 0;
    locSelected += myForests[i]->mySaveSelected ? 1 : 0;
  }
  // The ground colours and shadows first: nothing is written when they fail.
  if (aGroundTexture && aGroundTexture[0] &&
      !CalcGroundColorAndGlobalShadows(aGroundTexture, "", 0, 0, 0, 0))
  {
    KC_ERROR("ZA3D_SpeedTree::Editors_SaveToForest ERROR: CalcGroundColorAndGlobalShadows failed (aTreeSetToSave == "
             "\"%s\")",
             locSet);
    return false;
  }
  ZA3D_SpeedTreeDocumentText locText;
  ZA3D_SpeedTreeDocument::WriteHeader(locText);
  for (int i = 0; i < myForests.Count(); ++i)
    if (myForests[i]->mySaveSelected)
    {
      ZA3D_SpeedTreeDocumentForest locRecord;
      myForests[i]->MakeDocument(locRecord);
      ZA3D_SpeedTreeDocument::WriteForest(locText, locRecord);
    }
  ZA3D_SpeedTreeDocument::WriteFooter(locText);
  if (!ZA3D_SpeedTreeDocument::SaveAndCompile(aPath, locText, "ZA3D_SpeedTree::Editors_SaveToForest"))
    return false;
  if (locSelected == 0)
  {
    KC_ERROR("ZA3D_SpeedTree::Editors_SaveToForest ERROR: Not set was saved (aTreeSetToSave == \"%s\")", locSet);
    return false;
  }
  return true;
}

bool ZA3D_SpeedTree::Editors_CreateDummyForestInMemory(const char* aTreeSetFile,
                                                       const KC_GrowingArray<KC_String>& someSetNames)
{
  ClearForests();
  std::unique_ptr<Zek> locDocument(aTreeSetFile ? Zek::Create(aTreeSetFile, false) : nullptr);
  if (!locDocument)
  {
    KC_ERROR("ZA3D_SpeedTree::Editors_CreateDummyForestInMemory(): Couldn't find tree set file: %s",
             aTreeSetFile ? aTreeSetFile : "");
    return false;
  }
  const Zek* locList = locDocument->GetMember("mySpeedTreeForests", 2);
  for (int i = 0; i < someSetNames.Count(); ++i)
  {
    const char* locName = someSetNames[i];
    // Member names are matched by their sums: the case matters.
    const Zek* locRecord = locList ? locList->GetMemberHashed(KC_Adler32Hash(locName)) : nullptr;
    if (!locRecord)
    {
      KC_ERROR("ZA3D_SpeedTree::Editors_CreateDummyForestInMemory(): Couldn't find treeset named \"%s\"!", locName);
      return false;
    }
    if (!LoadForest(locRecord, locRecord->GetMemberValue("myCompositeMap", 2),
                    locRecord->GetMemberValue("myCompositeNormalmap", 2),
                    locRecord->GetMemberValue("myCompositeShadowmap", 2), true, locName))
    {
      KC_ERROR("ZA3D_SpeedTree::Editors_CreateDummyForestInMemory(): LoadForest(treesetname: %s) failed!", locName);
      return false;
    }
  }
  return true;
}

bool ZA3D_SpeedTree::Editors_RenderSetBillboardsAndSavePackageFile(const char* aTreeSetFile, const char* aSetName)
{
  // The billboard images need the GPU device and the scrambled archive
  // writer; neither is offered to the forests here.
  KC_ERROR("ZA3D_SpeedTree::Editors_RenderSetBillboardsAndSavePackageFile(%s, %s): billboard packing is not "
           "available in this build",
           aTreeSetFile ? aTreeSetFile : "", aSetName ? aSetName : "");
  return false;
}

bool ZA3D_SpeedTree::InitAndLoad(const char* aForestFile, const SYCO_MissionInfo* aMission, bool aVeryLowQuality,
                                 bool aNoSpeedTreesFlag)
{
  if (!ourInstance && !Create())
  {
    KC_ERROR("TECHTEAM: ZA3D_SpeedTree::Create() failed!");
    return false;
  }
  ZA3D_SpeedTree& t = *ourInstance;
  t.myVeryLowQuality = aVeryLowQuality;
  t.ClearLightingOverrides();
  ResetMemoryStats();
  ourMissionInfo = aMission;
  if (!aForestFile || !aForestFile[0] || aNoSpeedTreesFlag)
    return true;
  t.SetOverridesFromVelmOrZek(nullptr, aMission ? aMission->GetEnvironment() : nullptr);
  std::unique_ptr<Zek> locDocument(Zek::Create(aForestFile, false));
  if (!locDocument)
  {
    KC_ERROR("REZUVID: %s missing!", aForestFile);
    return true;
  }
  const Zek* locList = locDocument->GetMember("mySpeedTreeForests", 2);
  const int locCount = locList ? locList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* r = locList->GetMember(unsigned(i));
    if (!r)
      continue;
    if (!t.LoadForest(r, r->GetMemberValue("myCompositeMap", 2), r->GetMemberValue("myCompositeNormalmap", 2),
                      r->GetMemberValue("myCompositeShadowmap", 2), false, nullptr))
      KC_ERROR("REZUVID: forest %d of %s could not be loaded", i, aForestFile);
  }
  return true;
}

void ZA3D_SpeedTree::SetOverridesFromVelmOrZek(VelmType* aVelmEnvironment, const Zek* aZekEnvironment)
{
  ZA3D_SpeedTreeLightingOverrides::Read(aVelmEnvironment, aZekEnvironment, myLightingOverrides);
  FillShared();
}
