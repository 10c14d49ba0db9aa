// Forests between files and memory: loading a forest record, the editor's
// forest save (text and compiled form replaced only when both are complete),
// the tree sets made in memory, and the billboard packer.
#include "za3d_speedtreeforest.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "kf_sdfedit.h"
#include "syco_missioninfo.h"
#include "za3d_speedtreeforest_document.h"
#include "zek.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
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

bool ZA3D_SpeedTree::Editors_SaveToForest(const char* aPath, const char* aTreeSetToSave, const char* aGroundTexture,
                                          bool* aWrittenOut)
{
  if (aWrittenOut)
    *aWrittenOut = false;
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
  if (aWrittenOut)
    *aWrittenOut = true;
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

ZA3D_SpeedTree::BillboardPainter ZA3D_SpeedTree::ourBillboardPainter = nullptr;

bool ZA3D_SpeedTree::IsPackableSetName(const char* aSetName)
{
  return aSetName && aSetName[0] && !strchr(aSetName, '/') && !strchr(aSetName, '\\') && !strstr(aSetName, "..");
}

namespace
{
  const char locPackerName[] = "ZA3D_SpeedTree::Editors_RenderSetBillboardsAndSavePackageFile";

  // The four billboard images of a type in the order they are written: the
  // file ending after folder and base name, the list member, and the
  // template data's names that follow them.
  struct BillboardFile
  {
    int myKind;
    const char* mySuffix;
    const char* myMember;
    KC_String ZA3D_SpeedTreeTemplateData::*myName;
    KC_String ZA3D_SpeedTreeTemplateData::*myMultiName;  // null: no eight-view strip
  };
  const BillboardFile locBillboardFiles[] = {
      {ZA3D_SpeedTreeImageView::KIND_SIDE, "_bbside.tga", "myBBSideTexture",
       &ZA3D_SpeedTreeTemplateData::myBBSideTexture, &ZA3D_SpeedTreeTemplateData::myBBSideTextureMulti},
      {ZA3D_SpeedTreeImageView::KIND_SIDE_NORMALS, "_bbside_n.tga", "myBBSideNormalmap",
       &ZA3D_SpeedTreeTemplateData::myBBSideNormalmap, &ZA3D_SpeedTreeTemplateData::myBBSideNormalmapMulti},
      {ZA3D_SpeedTreeImageView::KIND_TOP, "_bbtop.tga", "myBBTopTexture",
       &ZA3D_SpeedTreeTemplateData::myBBTopTexture, nullptr},
      {ZA3D_SpeedTreeImageView::KIND_TOP_NORMALS, "_bbtop_n.tga", "myBBTopNormalmap",
       &ZA3D_SpeedTreeTemplateData::myBBTopNormalmap, nullptr},
  };

  __attribute__((format(printf, 1, 2))) KC_String locFormat(const char* aFormat, ...)
  {
    char locText[1024];
    va_list locArgs;
    va_start(locArgs, aFormat);
    vsnprintf(locText, sizeof(locText), aFormat, locArgs);
    va_end(locArgs);
    return KC_String(locText);
  }

  // aPath without its last four characters (".tga") plus anEnding.
  KC_String locSwapEnding(const char* aPath, const char* anEnding)
  {
    const int locLength = int(strlen(aPath));
    KC_String locName(aPath, locLength > 4 ? locLength - 4 : 0);
    locName += anEnding;
    return locName;
  }

  // The model's file name after its last '/' or '\\', without its last four
  // characters.
  KC_String locBaseName(const char* aFilename)
  {
    const char* locSlash = strrchr(aFilename, '/');
    const char* locBack = strrchr(aFilename, '\\');
    const char* locBase = locSlash > locBack ? locSlash + 1 : (locBack ? locBack + 1 : aFilename);
    const int locLength = int(strlen(locBase)) - 4;
    return KC_String(locBase, locLength > 0 ? locLength : 0);
  }

  // Writes one picture as aTgaPath and its DDS copy (the kind's profile),
  // both first under names of their own beside them; only when both are
  // complete do they replace the old files.
  bool locWriteBillboard(KC_Image& anImage, const KC_String& aTgaPath, int aKind)
  {
    const KC_String locNewTga = locSwapEnding(aTgaPath, "_packing.tga");
    const KC_String locNewDds = locSwapEnding(aTgaPath, "_packing.dds");
    const bool locOk = anImage.Save(locNewTga) && ZA3D_SpeedTree::ConvertBillboardToDDS(locNewTga, aKind) &&
                       KF_File::Move(locNewDds, locSwapEnding(aTgaPath, ".dds")) &&
                       KF_File::Move(locNewTga, aTgaPath);
    if (!locOk)
    {
      KC_ERROR("%s: the billboard \"%s\" could not be written", locPackerName, aTgaPath.GetString());
      KF_File::Delete(locNewTga);
      KF_File::Delete(locNewDds);
    }
    return locOk;
  }

  // Adds a name to the pack list once (the archive finds its entries without
  // regard to case); empty names are passed over.
  void locAddToPack(KC_GrowingArray<KC_String>& aList, const char* aName)
  {
    if (!aName || !aName[0])
      return;
    KC_String locName(aName);
    locName.Replace('\\', '/');
    for (int i = 0; i < aList.Count(); ++i)
      if (KC_StrCmpNoCase(aList[i], locName) == 0)
        return;
    aList.Add(locName);
  }

  // The pictures a painter made, checked before anything is written: every
  // image there, the side kinds' strips eight views wide.
  bool locCheckPictures(const ZA3D_SpeedTree::BillboardPictures& somePictures, const char* aTree)
  {
    for (const BillboardFile& b : locBillboardFiles)
    {
      const KC_Image* locImage = somePictures.myImages[b.myKind];
      const KC_Image* locMulti = b.myMultiName ? somePictures.myMultiImages[b.myKind] : nullptr;
      const bool locStripOk = !b.myMultiName || (locImage && locMulti &&
                                                 locMulti->GetWidth() == 8 * locImage->GetWidth() &&
                                                 locMulti->GetHeight() == locImage->GetHeight());
      if (!locImage || !locStripOk)
      {
        KC_ERROR("%s: the billboard pictures of kind %d of tree \"%s\" are missing or not eight views wide",
                 locPackerName, b.myKind, aTree);
        return false;
      }
    }
    return true;
  }

  // The billboard files of one type and its entry of the billboard list;
  // the names written go to the pack list.
  bool locWriteType(ZA3D_SpeedTreeTemplateData& d, ZA3D_SpeedTree::BillboardPictures& somePictures,
                    const KC_String& aFolder, ZA3D_SpeedTreeDocumentText& aList, KC_GrowingArray<KC_String>& aPack)
  {
    const KC_String locBase = locBaseName(d.myFilename);
    const KC_String locFile = ZA3D_SpeedTreeDocument::TextValue(d.myFilename);
    aList.Line("\tSpeedTreeBillboardType %s", locFile.GetString());
    aList.Line("\t{");
    aList.Line("\t\tmyFilename %s", locFile.GetString());
    for (const BillboardFile& b : locBillboardFiles)
    {
      const KC_String locTga = aFolder + locBase + b.mySuffix;
      if (!locWriteBillboard(*somePictures.myImages[b.myKind], locTga, b.myKind))
        return false;
      d.*b.myName = locTga;
      const KC_String locDds = locSwapEnding(locTga, ".dds");
      aList.Line("\t\t%s %s", b.myMember, ZA3D_SpeedTreeDocument::TextValue(locDds).GetString());
      locAddToPack(aPack, locDds);
      if (!b.myMultiName)
        continue;
      if (!locWriteBillboard(*somePictures.myMultiImages[b.myKind], locSwapEnding(locTga, "_multi.tga"), b.myKind))
        return false;
      d.*b.myMultiName = locSwapEnding(locTga, "_multi.dds");
      aList.Line("\t\t%sMulti %s", b.myMember, ZA3D_SpeedTreeDocument::TextValue(d.*b.myMultiName).GetString());
      locAddToPack(aPack, d.*b.myMultiName);
    }
    aList.Line("\t}");
    return true;
  }

  // The archive of stored entries, scrambled with the key the
  // forests' loading reads it with. It is written under a name of its own and
  // replaces the old archive only when it is complete.
  bool locWritePackedFiles(ZA3D_SpeedTree& aTrees, const KC_String& aPath, const KC_GrowingArray<KC_String>& someFiles)
  {
    const KC_String locNew = locSwapEnding(aPath, "_packing.sdf");
    KF_File::CreateDirectoryForFile(aPath);
    KF_File::Delete(locNew);
    KF_SDFEdit locWriter;
    locWriter.SetDefaultPacking(KF_SDF::PACKING_STORED);
    for (int i = 0; i < someFiles.Count(); ++i)
      if (!locWriter.AddFile(someFiles[i]))
      {
        aTrees.PrintConsole(locFormat("Couldn't add '%s' to SDF", someFiles[i].GetString()));
        return false;
      }
    locWriter.SetObfuscation(true, ZA3D_SpeedTree::ourPackedFilesKey);
    if (locWriter.Write(locNew) && KF_File::Move(locNew, aPath))
      return true;
    const char* locReason = KF_SDFEdit::GetLastErrorText()[0] ? KF_SDFEdit::GetLastErrorText() : "renaming failed";
    KC_ERROR("%s: the packed files %s could not be written: %s", locPackerName, aPath.GetString(), locReason);
    aTrees.PrintConsole(locFormat("SDF Error: %s", locReason));
    KF_File::Delete(locNew);
    return false;
  }
}

namespace
{
  // Every tree type's master object of the forests, placed at the origin
  // with heading 0 for its pictures.
  void locPlaceMastersAtOrigin(const KC_GrowingArray<ZA3D_SpeedTreeForest*>& someForests,
                               KC_GrowingArray<ZA3D_SpeedTreeObject*>& someMasters)
  {
    for (int f = 0; f < someForests.Count(); ++f)
      for (int i = 0; i < someForests[f]->myTrees.Count(); ++i)
      {
        ZA3D_SpeedTreeObject* t = someForests[f]->myTrees[i];
        if (!t || t->myInstanceFlag)
          continue;
        const float locHeading = 0.0f;
        t->SetPosition(0.0f, 0.0f, 0.0f, &locHeading);
        someMasters.Add(t);
      }
  }

  // The files the archive takes from disk: the composite maps, and every
  // type's model and branch texture.
  void locCollectPackInputs(const KC_GrowingArray<ZA3D_SpeedTreeForest*>& someForests,
                            const KC_GrowingArray<ZA3D_SpeedTreeObject*>& someMasters,
                            KC_GrowingArray<KC_String>& someInputs)
  {
    for (int f = 0; f < someForests.Count(); ++f)
      locAddToPack(someInputs, someForests[f]->myCompositeMap);
    for (int m = 0; m < someMasters.Count(); ++m)
    {
      const ZA3D_SpeedTreeTemplateData& d = *someMasters[m]->GetTemplateData();
      locAddToPack(someInputs, d.myFilename);
      locAddToPack(someInputs, d.myBranchTextureName);
    }
  }
}

bool ZA3D_SpeedTree::Editors_RenderSetBillboardsAndSavePackageFile(const char* aTreeSetFile, const char* aSetName)
{
  // The set name becomes a folder and file names below "speedtrees/".
  if (!IsPackableSetName(aSetName))
  {
    KC_ERROR("%s(%s): refused, a tree-set name may not be empty or hold '/', '\\' or \"..\"", locPackerName,
             aSetName ? aSetName : "");
    return false;
  }
  // The set alone in memory, every master at the origin.
  myMountPackedFiles = false;
  KC_GrowingArray<KC_String> locSets(1, 1);
  locSets.Add(KC_String(aSetName));
  if (!Editors_CreateDummyForestInMemory(aTreeSetFile, locSets) || myForests.Count() == 0)
    return false;
  KC_GrowingArray<ZA3D_SpeedTreeObject*> locMasters(8, 8);
  locPlaceMastersAtOrigin(myForests, locMasters);

  // 's files come from disk: they must be there before anything is
  // drawn or replaced.
  KC_GrowingArray<KC_String> locInputs(16, 16);
  locCollectPackInputs(myForests, locMasters, locInputs);
  for (int i = 0; i < locInputs.Count(); ++i)
    if (!KF_File::FileExists(locInputs[i]))
    {
      KC_ERROR("%s: '%s' of tree set \"%s\" is missing", locPackerName, locInputs[i].GetString(), aSetName);
      PrintConsole(locFormat("Couldn't add '%s' to SDF", locInputs[i].GetString()));
      return false;
    }

  // Every type's pictures in memory before any file is
  // written, so that a type that cannot be drawn leaves the old files.
  ourEditorRenderMode = 3;
  FillShared();
  KC_GrowingArray<BillboardPictures*> locPictures(8, 8);
  bool locOk = true;
  for (int m = 0; m < locMasters.Count() && locOk; ++m)
  {
    BillboardPictures* p = new BillboardPictures();
    locPictures.Add(p);
    const char* locTree = locMasters[m]->GetTemplateData()->myFilename;
    locOk = ourBillboardPainter ? ourBillboardPainter(*locMasters[m], *p)
                                : Editors_RenderTypeBillboardImages(*locMasters[m], *p);
    locOk = locOk && locCheckPictures(*p, locTree);
  }
  ourEditorRenderMode = 0;
  FillShared();
  if (!locOk)
  {
    locPictures.DeleteAll();
    return false;
  }

  // The images with their DDS copies, the billboard list, the archive.
  const KC_String locFolder = locFormat("speedtrees/%s/billboards/", aSetName);
  KF_File::CreatePath(locFolder);
  KC_GrowingArray<KC_String> locPack(64, 32);
  ZA3D_SpeedTreeDocumentText locList;
  locList.Line("INCLUDE velm/speedtree_billboards.velmtype");
  locList.Line("SpeedTreeBillboardList myBillboards");
  locList.Line("{");
  for (int m = 0; m < locMasters.Count() && locOk; ++m)
    locOk = locWriteType(*locMasters[m]->GetTemplateData(), *locPictures[m], locFolder, locList, locPack);
  locList.Line("}");
  locPictures.DeleteAll();
  if (!locOk)
    return false;
  if (!ZA3D_SpeedTreeDocument::SaveAndCompile(locFormat("speedtrees/zav_data/%s_billboardlist", aSetName), locList,
                                              locPackerName))
  {
    PrintConsole("Couldn't create billboard zek file, missing velm/speedtree_billboards.velmtype?");
    return false;
  }
  for (int i = 0; i < locInputs.Count(); ++i)
    locAddToPack(locPack, locInputs[i]);
  return locWritePackedFiles(*this, locFormat("speedtrees/zav_data/%s_packedfiles.sdf", aSetName), locPack);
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
