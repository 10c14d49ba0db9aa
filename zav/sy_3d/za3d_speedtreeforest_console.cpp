// The speed-tree manager's console variables and commands; every command
// answers in the buffer that carried its arguments (a console line is at
// most 2048 characters).
#include "za3d_speedtreeforest.h"

#include "kc_stringutils.h"
#include "sy3d_console.h"
#include "syco_missioninfo.h"
#include "zek.h"

#include <cstdio>
#include <cstring>
#include <memory>

// Null until some other code sets it. locDebugExplosion tests it before asking for the map's hit
// effects file, so a null pointer simply ends in the "no hit effects" answer.
const SYCO_MissionInfo* ZA3D_SpeedTree::ourMissionInfo = nullptr;

namespace
{
  // Passed with each variable that RegisterConsole adds; the commands pass 0 instead.
  constexpr int locFlags = 3;
  // Has to match the size of the console line buffer, because the formatted answers are written
  // over the arguments with this as their limit.
  constexpr int locAnswerSize = 2048;

  // Passes the text as an argument of "%s", so a percent sign in it is printed and not read as a
  // format. The answer overwrites the arguments, so a command must finish parsing before it calls
  // this.
  void locAnswer(char* aBuffer, const char* aText)
  {
    KC_SFormat(aBuffer, locAnswerSize, "%s", aText);
  }

  // May return null when no manager exists, so each caller tests the pointer before it uses it.
  // Asking again on each command also means that no command holds on to a deleted manager.
  ZA3D_SpeedTree* locTrees() { return ZA3D_SpeedTree::GetInstance(); }

  // Counts by walking the trees of each forest at the moment of the call. A tree is either an
  // instance or a master, so those two counts always add up to the total. Without a manager the
  // answer is an empty string.
  bool locStats(char* aBuffer)
  {
    ZA3D_SpeedTree* t = locTrees();
    aBuffer[0] = 0;
    if (!t)
      return true;
    int locInstances = 0, locMasters = 0, locVisible = 0, locActive = 0, locTotal = 0;
    for (int f = 0; f < t->myForests.Count(); ++f)
    {
      const ZA3D_SpeedTreeForest& locForest = *t->myForests[f];
      for (int i = 0; i < locForest.myTrees.Count(); ++i)
      {
        const ZA3D_SpeedTreeObject* locTree = locForest.myTrees[i];
        // Tree lists can hold null slots. Skipping them before the first counter keeps the total
        // equal to the trees that exist.
        if (!locTree)
          continue;
        ++locTotal;
        if (locTree->myInstanceFlag)
          ++locInstances;
        else
          ++locMasters;
        // myTreeFlags runs parallel to myTrees, so the same index must be used for both.
        if (locForest.myTreeFlags[i] & ZA3D_TREEFRAME_DRAW_BILLBOARD)
          ++locVisible;
        if (locTree->myRenderEnabledFlag)
          ++locActive;
      }
    }
    const uint32_t* d = t->myDrawCallStats;
    // Slots 4 and 5 are left out of the sum, although slot 5 is still printed beside slot 2 as the
    // "2lods" figure. With slots 0 to 7 holding 10, 20, 5, 3, 9, 2, 4, 1 the total is
    // 10+20+5+3+4+1 = 43.
    const uint32_t locSum = d[0] + d[1] + d[2] + d[3] + d[6] + d[7];
    KC_SFormat(aBuffer, locAnswerSize,
               "STStats: dc(tot: %d, (%d,%d,(%d,%d 2lods),%d,%dsdw,%dstb)) totTrs(%d), insts/mdls(%d,%d) vis(%d), "
               "totAct(%d)",
               int(locSum), int(d[0]), int(d[1]), int(d[2]), int(d[5]), int(d[3]), int(d[6]), int(d[7]), locTotal,
               locInstances, locMasters, locVisible, locActive);
    return true;
  }

  // Reads static byte counters, so it answers even without a manager. Dividing by 1048576 gives
  // megabytes: 1572864 bytes are printed as 1.5mb.
  bool locMemoryStats(char* aBuffer)
  {
    const int64_t* m = ZA3D_SpeedTree::ourMemoryStats;
    KC_SFormat(aBuffer, locAnswerSize,
               "SpeedTreeMemory: RAM(%.1fmb) GPU(%.1fmb) Tex(%.1fmb) ShadRAM(%.1fmb) ShadGPU(%.1fmb) ShadTex(%.3fmb)",
               double(m[0]) / 1048576.0, double(m[1]) / 1048576.0, double(m[2]) / 1048576.0,
               double(m[3]) / 1048576.0, double(m[4]) / 1048576.0, double(m[5]) / 1048576.0);
    return true;
  }

  bool locShadowStats(char* aBuffer)
  {
    ZA3D_SpeedTree* t = locTrees();
    const int locMeshes = t ? t->myShadowMeshCount : 0, locVerts = t ? t->myShadowVertexCount : 0;
    // The size counts 28 bytes for each vertex and divides as integers, which rounds down: 1000
    // vertices are 28000 bytes and print as 27kb. Without a manager both counts are zero.
    KC_SFormat(aBuffer, locAnswerSize, "SpeedTreeRendShadows: numMeshes(%d) totalNumVerts(%d/%dkb)", locMeshes,
               locVerts, locVerts * 28 / 1024);
    return true;
  }

  // Parses into locals and touches the overrides only when four numbers were read, so a half-typed
  // line changes nothing. A missing manager gets the same usage text.
  bool locBackLight(char* aBuffer)
  {
    ZA3D_SpeedTree* t = locTrees();
    float r = 0, g = 0, b = 0, s = 0;
    if (!t || sscanf(aBuffer, "%f %f %f %f", &r, &g, &b, &s) != 4)
    {
      locAnswer(aBuffer, "usage: SpeedTreeBackLight r g b strength (rgb is 0-255, strength is 0.0-1.0)");
      return true;
    }
    ZA3D_SpeedTreeLightingOverrides& o = t->myLightingOverrides;
    // Colours are typed as 0-255 but stored as fractions, so 255 128 0 becomes 1.0, about 0.502
    // and 0.0. The strength is stored as typed.
    o.myOverrideBacklight = true;
    o.myBackLightColor[0] = r / 255.0f;
    o.myBackLightColor[1] = g / 255.0f;
    o.myBackLightColor[2] = b / 255.0f;
    o.myBackLightStrength = s;
    aBuffer[0] = 0;
    return true;
  }

  // Sets the same lod override on each tree of each forest. If no number can be read, the trees
  // and the buffer are left as they were.
  bool locForceLods(char* aBuffer)
  {
    ZA3D_SpeedTree* t = locTrees();
    float d = 0;
    if (!t || sscanf(aBuffer, "%f", &d) != 1)
      return true;
    aBuffer[0] = 0;
    for (int f = 0; f < t->myForests.Count(); ++f)
    {
      ZA3D_SpeedTreeForest& locForest = *t->myForests[f];
      for (int i = 0; i < locForest.myTrees.Count(); ++i)
        if (locForest.myTrees[i])
        {
          // -1 is the special input that passes -1 for both arguments. Any other number goes
          // second, after a fixed 1.0, so typing 0.5 calls SetLodOverride(1.0, 0.5). The exact
          // comparison works because -1 has an exact float value.
          if (d == -1.0f)
            locForest.myTrees[i]->SetLodOverride(-1.0f, -1.0f);
          else
            locForest.myTrees[i]->SetLodOverride(1.0f, d);
        }
      // Runs once for each forest, after its trees have received their overrides, so that it works
      // from the new values.
      locForest.ApplyLodDistances(0);
    }
    return true;
  }

  // Reads into a local array first, so that a line with fewer than four numbers leaves the current
  // shockwave as it was. The copy is four floats long, which the static array must have room for.
  bool locDebugShockwave(char* aBuffer)
  {
    float v[4] = {0, 0, 0, 0};
    if (sscanf(aBuffer, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) != 4)
    {
      locAnswer(aBuffer, "usage: SpeedTreeDebugShockwave time expandTime speed radius (set 0 0 0 0 to turn off)");
      return true;
    }
    memcpy(ZA3D_SpeedTree::ourDebugShockwave, v, sizeof(v));
    aBuffer[0] = 0;
    return true;
  }

  // Sets radius, switch and effect index in static members, so it needs no manager. The explosion
  // is already switched on with effect 0 before the name is looked up; a failed lookup therefore
  // changes only the answer and not whether the explosion works.
  bool locDebugExplosion(char* aBuffer)
  {
    float locRadius = 0;
    char locWord[256] = "";
    const int locRead = sscanf(aBuffer, "%f %255s", &locRadius, locWord);
    // An empty line makes sscanf return EOF, which is negative, so testing for less than 1 covers
    // it too. A radius without a name is accepted and leaves locWord empty.
    if (locRead < 1)
    {
      locAnswer(aBuffer,
                "usage: SpeedTreeDebugExplosion destructionRadius hitEffectName (set radius to 0.0 to turn off) ");
      return true;
    }
    ZA3D_SpeedTree::ourDebugExplosionRadius = locRadius;
    if (locRadius == 0.0f)
    {
      ZA3D_SpeedTree::ourDebugExplosionOn = false;
      return true;
    }
    ZA3D_SpeedTree::ourDebugExplosionOn = true;
    ZA3D_SpeedTree::ourDebugHitEffectIndex = 0;
    // The map's hit effects; without a loadable list the first effect stays.
    const char* locFile =
        ZA3D_SpeedTree::ourMissionInfo ? ZA3D_SpeedTree::ourMissionInfo->GetMapValue("myHitEffectsFile") : nullptr;
    // The list and the names below are read out of this document, so it has to live until the
    // answer is formatted. The unique_ptr then frees it on each return path.
    std::unique_ptr<Zek> locDocument(locFile && locFile[0] ? Zek::Create(locFile, false) : nullptr);
    const Zek* locList = locDocument ? locDocument->GetMember("myHitEffects", 2) : nullptr;
    const int locCount = locList ? locList->GetNumMembers() : 0;
    if (locCount == 0)
    {
      KC_SFormat(aBuffer, locAnswerSize, "Didn't find hit effect: %s, no hit effects in this map", locWord);
      return true;
    }
    int locFound = -1;
    for (int i = 0; i < locCount; ++i)
    {
      const char* locName = locList->GetMember(unsigned(i))->GetMemberValue("myName", 2);
      // Case is ignored, and the loop doesn't stop at a match, so the last of several entries with
      // the same name is used.
      if (locName && KC_StrCmpNoCase(locName, locWord) == 0)
        locFound = i;
    }
    if (locFound < 0)
    {
      // The index still holds the 0 set above, so the answer names entry 0 as the effect in use.
      const char* locFirst = locList->GetMember(0u)->GetMemberValue("myName", 2);
      KC_SFormat(aBuffer, locAnswerSize, "Didn't find hit effect: %s, using hit effect: %s", locWord,
                 locFirst ? locFirst : "");
      return true;
    }
    ZA3D_SpeedTree::ourDebugHitEffectIndex = locFound;
    KC_SFormat(aBuffer, locAnswerSize, "Found hit effect: %s, craters will use that. ", locWord);
    return true;
  }

  // Only the two paths are required. Numbers left out at the end keep their defaults, so "a.dds
  // b.dds 2" runs with expand 2, contract 4, blurs 4 and box 0.
  bool locDebugGlobalShadows(char* aBuffer)
  {
    char locGround[256] = "", locDeep[256] = "";
    int locExpand = 4, locContract = 4, locBlurs = 4, locBox = 0;
    ZA3D_SpeedTree* t = locTrees();
    if (!t || sscanf(aBuffer, "%255s %255s %d %d %d %d", locGround, locDeep, &locExpand, &locContract, &locBlurs,
                     &locBox) < 2)
    {
      locAnswer(aBuffer,
                "usage: cmd groundtexpath.dds destdeepforest.dds numExpand numContract numBlurs boxSample");
      return true;
    }
    const bool locOk =
        t->CalcGroundColorAndGlobalShadows(locGround, locDeep, locExpand, locContract, locBlurs, locBox);
    locAnswer(aBuffer, locOk ? "Success!" : "Failed");
    return true;
  }

  // The only command here that can return false, which it does when the manager or one of the two
  // words is missing. When the creation itself fails, the answer says so but the return value is
  // true.
  bool locCreateDummyForest(char* aBuffer)
  {
    char locFile[256] = "", locSet[256] = "";
    ZA3D_SpeedTree* t = locTrees();
    if (!t || sscanf(aBuffer, "%255s %255s", locFile, locSet) < 2)
    {
      locAnswer(aBuffer, "Failed.");
      return false;
    }
    // The manager call takes a list of set names; a command line supplies just one, so the list
    // has a single entry.
    KC_GrowingArray<KC_String> locNames(1, 4);
    locNames.Add(KC_String(locSet));
    locAnswer(aBuffer, t->Editors_CreateDummyForestInMemory(locFile, locNames) ? "Success!" : "Failed.");
    return true;
  }

  bool locAddTree(char* aBuffer)
  {
    float x = 0, y = 0, z = 0;
    ZA3D_SpeedTree* t = locTrees();
    if (!t || sscanf(aBuffer, "%f %f %f", &x, &y, &z) != 3)
    {
      locAnswer(aBuffer, "usage: DBGAddTree treename.spt x y z");
      return true;
    }
    aBuffer[0] = 0;
    // The new tree takes its type from the first tree of the first forest. Without such a tree
    // there is no type to copy, and the command ends with an empty answer.
    if (t->myForests.Count() == 0 || t->myForests[0]->myTrees.Count() == 0 || !t->myForests[0]->myTrees[0])
      return true;
    const KC_String locType = t->myForests[0]->myTrees[0]->GetTemplateData()->myFilename;
    t->AddTree(locType, x, y, z, 0.0f);
    return true;
  }

  bool locMoveTree(char* aBuffer)
  {
    float x = 0, y = 0, z = 0;
    ZA3D_SpeedTree* t = locTrees();
    if (!t || sscanf(aBuffer, "%f %f %f", &x, &y, &z) != 3)
    {
      locAnswer(aBuffer, "usage: DBGMoveTree x y z");
      return true;
    }
    aBuffer[0] = 0;
    // The tests run from left to right, so index 0 is never read from an empty list. Only the
    // first tree of the first forest can be moved this way.
    if (t->myForests.Count() > 0 && t->myForests[0]->myTrees.Count() > 0 && t->myForests[0]->myTrees[0])
      t->MoveTree(t->myForests[0]->myTrees[0], x, y, z, 10000.0f);
    return true;
  }

  bool locSaveForest(char* aBuffer)
  {
    ZA3D_SpeedTree* t = locTrees();
    // The pointer is tested before the call, so a missing manager is answered with "Failed." just
    // like a failed save. The target path is fixed, so a second save goes to the same place.
    locAnswer(aBuffer, t && t->Editors_SaveToForest("speedtrees/_testsave", "", nullptr) ? "Success!" : "Failed.");
    return true;
  }

  bool locRenderBillboards(char* aBuffer)
  {
    char locSet[256] = "";
    ZA3D_SpeedTree* t = locTrees();
    if (!t || sscanf(aBuffer, "%255s", locSet) != 1)
    {
      locAnswer(aBuffer, "usage: SpeedTreeDebugRenderBillboardTextures <path>");
      return true;
    }
    const bool locOk = t->Editors_RenderSetBillboardsAndSavePackageFile("speedtrees/speedtreeset.zek", locSet);
    locAnswer(aBuffer, locOk ? "Success!" : "Failed, NOTE THAT TREESET NAMES ARE CASE SENSITIVE!");
    return true;
  }
}

// The list has to name each variable that RegisterConsole binds to a "my" member. Variables bound
// to "our" members and the commands are not removed here: the commands look up the manager each
// time they run.
void ZA3D_SpeedTree::UnregisterConsole()
{
  // The member-bound variables would point into a deleted manager.
  static const char* const locMemberNames[] = {
      "SpeedTreeOverrideWindStrength", "SpeedTreeUseTanspaceCaching", "SpeedTreeLeafMipmapLodBias",
      "SpeedTreeOverbrightModifier",   "SpeedTreeAlphaRef",           "SpeedTreeNonAdditiveShadows",
      "SpeedTreeDebugUseUpdateLimit"};
  for (const char* locName : locMemberNames)
    SY3D_Console::Remove(locName);
}

// Hands the console the addresses of the variables, which it then reads and writes directly. When
// adding one bound to a "my" member, add the same name to UnregisterConsole as well, or the
// console keeps an address inside a deleted object.
void ZA3D_SpeedTree::RegisterConsole()
{
  typedef SY3D_Console C;
  C::AddIntVariable("SpeedTreeRender", &ourRender, locFlags);
  C::AddCommand("SpeedTreeStats", &locStats, 0, nullptr);
  C::AddCommand("SpeedTreeMemoryStats", &locMemoryStats, 0, nullptr);
  C::AddCommand("SpeedTreeShadowStats", &locShadowStats, 0, nullptr);
  C::AddCommand("SpeedTreeForceLods", &locForceLods, 0, nullptr);
  C::AddFloatVariable("SpeedTreeOverrideWindStrength", &myOverrideWindStrength, locFlags);
  C::AddBoolVariable("SpeedTreeUseTanspaceCaching", &myUseTanspaceCaching, locFlags);
  C::AddFloatVariable("SpeedTreeLeafMipmapLodBias", &myLeafMipmapLodBias, locFlags);
  C::AddCommand("SpeedTreeDebugShockwave", &locDebugShockwave, 0, nullptr);
  C::AddCommand("SpeedTreeDebugExplosion", &locDebugExplosion, 0, nullptr);
  C::AddCommand("SpeedTreeDebugGlobalShadows", &locDebugGlobalShadows, 0, nullptr);
  C::AddCommand("SpeedTreeBackLight", &locBackLight, 0, nullptr);
  C::AddCommand("SpeedTreeDebugCreateDummyForest", &locCreateDummyForest, 0, nullptr);
  C::AddCommand("SpeedTreeDebugAddTree", &locAddTree, 0, nullptr);
  C::AddCommand("SpeedTreeDebugMoveTree", &locMoveTree, 0, nullptr);
  C::AddCommand("SpeedTreeDebugSaveForest", &locSaveForest, 0, nullptr);
  C::AddFloatVariable("SpeedTreeOverbrightModifier", &myOverbrightModifier, locFlags);
  C::AddFloatVariable("SpeedTreeAlphaRef", &myAlphaRef, locFlags);
  C::AddFloatVariable("SpeedTreeBBAmbienceFactor", &ourBBAmbienceFactor, locFlags);
  C::AddBoolVariable("SpeedTreeUseLightingOverrides", &ourUseLightingOverrides, locFlags);
  C::AddFloatVariable("SpeedTreeLeafBranchAmbienceFactor", &ourLeafBranchAmbienceFactor, locFlags);
  C::AddFloatVariable("SpeedTreeShadowZBias", &ourShadowZBias, locFlags);
  C::AddBoolVariable("SpeedTreeLodShadowedHarder", &ourLodShadowedHarder, locFlags);
  C::AddFloatVariable("SpeedTreeShadowOffsetMaxFactorOfDistToCam", &ourShadowOffsetMaxFactorOfDistToCam, locFlags);
  C::AddFloatVariable("SpeedTreeShadowOffsetMaxDistUp", &ourShadowOffsetMaxDistUp, locFlags);
  C::AddFloatVariable("SpeedTreeShadowOffsetMaxDistTowardsCamera", &ourShadowOffsetMaxDistTowardsCamera, locFlags);
  C::AddFloatVariable("SpeedTreeStubScale", &ourStubScale, locFlags);
  // The console has no vector variable in use here, so the three components of ourTanDir are bound
  // one by one.
  C::AddFloatVariable("SpeedTreeDebugTanXDir", &ourTanDir[0], locFlags);
  C::AddFloatVariable("SpeedTreeDebugTanYDir", &ourTanDir[1], locFlags);
  C::AddFloatVariable("SpeedTreeDebugTanZDir", &ourTanDir[2], locFlags);
  C::AddFloatVariable("SpeedTreeBiasSunInScreenSpaceFactor", &ourBiasSunInScreenSpaceFactor, locFlags);
  C::AddBoolVariable("SpeedTreeNonAdditiveShadows", &myNonAdditiveShadows, locFlags);
  C::AddCommand("SpeedTreeSetRenderBBsAndPackFiles", &locRenderBillboards, 0, nullptr);
  C::AddFloatVariable("SpeedTreeDebugHeightOverGrounFactor", &ourHeightOverGroundFactor, locFlags);
  C::AddBoolVariable("SpeedTreeDebugUseLodHeightFactor", &ourUseLodHeightFactor, locFlags);
  C::AddBoolVariable("SpeedTreeDebugUseNewLod", &ourUseNewLod, locFlags);
  C::AddBoolVariable("SpeedTreeUseCheapLeafLod", &ourUseCheapLeafLod, locFlags);
  C::AddFloatVariable("SpeedTreeDebugSnapBBAlpha", &ourSnapBBAlpha, locFlags);
  // Bound to the member myCameraStill, despite the different console name, so it also stands in
  // UnregisterConsole's list.
  C::AddBoolVariable("SpeedTreeDebugUseUpdateLimit", &myCameraStill, locFlags);
}
