/*
 * Writes a map's two generated Python server scripts, one for multiplayer and one for single
 * player. The gameplay tool's two entry points work out the target path and hand over to one
 * shared routine. It gathers agents and points from the instance container into plain lists, has a
 * builder turn these into glyphs of a Python generator, and saves the result. The builders see
 * only the lists, so they need no world. A failure while adding glyphs is remembered in the writer
 * and becomes the builder's result.
 */
#include "serverscripts.h"

#include "edc_iprogress.h"
#include "gameplaytool.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "pythongenerator.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <cstdarg>
#include <cstdint>

namespace
{
  typedef ServerScriptLists Lists;

  // ---- Gathering ------------------------------------------------------------------------

  void locWarnUnsafe(const char* aWhat, const char* aText)
  {
    if (!ServerScripts::IsPlainText(aText))
      KC_ERROR("The %s \"%s\" holds quotes, backslashes or control characters; the server scripts write it "
               "escaped as \"%s\"",
               aWhat, aText, ServerScripts::EscapeText(aText).GetString());
  }

  // The two divisions identify a unit differently: by the instance's name when aByNameFlag is set,
  // otherwise by the raw value of its myType member. GetTypeId later hashes this text, so the
  // exact spelling counts. An agent without the member still gets an entry, with the text left
  // unset.
  void locCollectAgents(InstanceContainer* aContainer, int aDivision, bool aByNameFlag,
                        KC_GrowingArray<ServerScriptAgent>& anOut)
  {
    InstanceList* locList = aContainer->GetInstancesOfType(INSTANCE_TYPE_AGENT, aDivision);
    for (int i = 0; locList && i < locList->Count(); ++i)
    {
      Instance* locAgent = (*locList)[i];
      VelmType* locVelm = locAgent->GetVelmInstance();
      ServerScriptAgent locEntry;
      if (aByNameFlag)
        locEntry.myTypeText = locAgent->GetName();
      else if (VelmType* locType = locVelm ? locVelm->FindMember("myType") : nullptr)
        locEntry.myTypeText = locType->GetValue();
      locEntry.myPosition = locAgent->GetPosition();
      locEntry.myHeading = locAgent->GetHeading();
      anOut.Add(locEntry);
    }
  }

  void locCollectPoints(InstanceContainer* aContainer, int anInstanceType, int aDivision,
                        KC_GrowingArray<ServerScriptPoint>& anOut)
  {
    InstanceList* locList = aContainer->GetInstancesOfType(anInstanceType, aDivision);
    for (int i = 0; locList && i < locList->Count(); ++i)
    {
      Instance* locPoint = (*locList)[i];
      ServerScriptPoint locEntry;
      locEntry.myName = locPoint->GetName();
      // The addresses of the point and its parent serve to match perimeter points to command
      // points and fortifications to perimeter points. Matching by address does not depend on
      // names being unique.
      locEntry.mySelf = locPoint;
      locEntry.myParent = locPoint->GetParent();
      locWarnUnsafe("instance name", locEntry.myName);
      anOut.Add(locEntry);
    }
  }

  // ---- Writing --------------------------------------------------------------------------

  // The glyphs of one script; the first failure sticks.
  struct locWriter
  {
    PythonGlyph* myParent;
    bool myOkFlag = true;

    // The flag is tested first, so once one glyph fails no later one is added, and callers can
    // write a whole script and look at the flag once at the end.
    void Code(const char* aText) { myOkFlag = myOkFlag && myParent->AddCode(aText) != nullptr; }
    void Comment(const char* aText) { myOkFlag = myOkFlag && myParent->AddComment(aText) != nullptr; }
    __attribute__((format(printf, 2, 3))) void CodeF(const char* aFormat, ...)
    {
      KC_String locText;
      va_list locArgs;
      va_start(locArgs, aFormat);
      locText.FormatV(aFormat, locArgs);
      va_end(locArgs);
      Code(locText);
    }
    // Starts a function at the top level; the writer then adds to it.
    void Function(PythonGlyph& aScript, const char* aText)
    {
      // The function is added to the script, not to myParent, so functions do not nest. After an
      // earlier failure none is requested, and the null result keeps the flag false.
      PythonFunction* locFunction = myOkFlag ? aScript.AddFunction(aText) : nullptr;
      myOkFlag = locFunction != nullptr;
      if (locFunction)
        myParent = locFunction;
    }
  };

  void locAgentLines(locWriter& aWriter, const KC_GrowingArray<ServerScriptAgent>& someAgents, const char* anIndent)
  {
    for (int i = 0; i < someAgents.Count(); ++i)
    {
      const ServerScriptAgent& a = someAgents[i];
      aWriter.CodeF("%szavg.CreateUnit(%d, Position( %.5f, %.5f, %.5f ), %.3f, 0, 0, 0 )", anIndent,
                    ServerScripts::GetTypeId(a.myTypeText), (double)a.myPosition.x, (double)a.myPosition.y,
                    (double)a.myPosition.z, (double)a.myHeading);
    }
  }

  // For each command point, its perimeter points in list order, each
  // directly followed by its fortification points in list order.
  void locCommandPointLines(locWriter& aWriter, const Lists& someLists, int aDivision, const char* anIndent)
  {
    // All three lists come from the same division slot, because parents are looked up only within
    // it; a point whose parent is not in that slot gets no line.
    const KC_GrowingArray<ServerScriptPoint>& locCps = someLists.myCommandPoints[aDivision];
    const KC_GrowingArray<ServerScriptPoint>& locPps = someLists.myPerimeterPoints[aDivision];
    const KC_GrowingArray<ServerScriptPoint>& locFps = someLists.myFortifications[aDivision];
    for (int c = 0; c < locCps.Count(); ++c)
    {
      // Escaped once and reused, so the name in the create call and the parent name its children
      // pass are the same text.
      const KC_String locCp = ServerScripts::EscapeText(locCps[c].myName);
      aWriter.Comment("");
      aWriter.CodeF("%s# Adding commandpoint \"%s\" and its perimeter and defensive fortification points", anIndent,
                    locCp.GetString());
      aWriter.CodeF("%szavg.CreateCommandPointEx(\"%s\", 0, 1)", anIndent, locCp.GetString());
      for (int p = 0; p < locPps.Count(); ++p)
      {
        if (locPps[p].myParent != locCps[c].mySelf)
          continue;
        const KC_String locPp = ServerScripts::EscapeText(locPps[p].myName);
        aWriter.CodeF("%szavg.CreatePerimeterPointEx(\"%s\", \"%s\")", anIndent, locPp.GetString(), locCp.GetString());
        for (int f = 0; f < locFps.Count(); ++f)
        {
          if (locFps[f].myParent != locPps[p].mySelf)
            continue;
          aWriter.CodeF("%szavg.CreateFortificationPointEx(\"%s\", \"%s\", \"%s\")", anIndent,
                        ServerScripts::EscapeText(locFps[f].myName).GetString(), locPp.GetString(),
                        locCp.GetString());
        }
      }
    }
  }

  const char* const SPAWN_COMMON_DOC = "\"\"\" This method can be called when you from other python function want to "
                                       "respawn all agents in common division \"\"\"";
  const char* const SPAWN_SP_DOC = "\"\"\" This method can be called when you from other python function want to "
                                   "respawn all agents in single player division \"\"\"";

  void locSpawnFunctions(locWriter& w, PythonGlyph& aScript, const Lists& someLists)
  {
    w.Function(aScript, "def SpawnCommonAgents():");
    w.Code(SPAWN_COMMON_DOC);
    // OnLoad sets glbWasLoading to 1, so this test keeps the function from creating agents in a
    // game that was loaded. The single player test is the reverse of the one in
    // SpawnSinglePlayerAgents, so only one of the two acts in a given game.
    w.Code("if glbWasLoading == 0 and not zavg.IsSinglePlayer():");
    w.Comment("\t# Adding agents for multiplayer");
    locAgentLines(w, someLists.myCommonAgents, "\t");
    // A Python if needs a statement in its body and a comment is not one, so without pass a map
    // with no agents would give a script that does not parse.
    w.Code("\tpass");
    w.Comment("");
    w.Code("return 1");
    w.Function(aScript, "def SpawnSinglePlayerAgents():");
    w.Code(SPAWN_SP_DOC);
    w.Code("if glbWasLoading == 0 and zavg.IsSinglePlayer():");
    w.Comment("\t# Adding agents for singeplayer");
    locAgentLines(w, someLists.mySinglePlayerAgents, "\t");
    w.Code("\tpass");
    w.Comment("");
    w.Code("return 1");
  }

  void locPersistenceFunctions(locWriter& w, PythonGlyph& aScript)
  {
    w.Function(aScript, "def OnLoad( someLoadData ):");
    w.Code("\"\"\" Takes care of singleplayer loading. \"\"\"");
    w.Code("import persistence");
    // Without the global line the assignment below would make a local variable, and the spawn
    // functions would still see 0.
    w.Code("global glbWasLoading");
    w.Comment("");
    w.Code("glbWasLoading = 1");
    w.Code("persistence.Load( someLoadData )");
    w.Comment("");
    w.Code("return 1");
    w.Comment("");
    w.Function(aScript, "def OnSave():");
    w.Code("\"\"\" Takes care of singleplayer saving. \"\"\"");
    w.Code("import persistence");
    w.Code("return persistence.Save()");
    w.Comment("");
  }
}

// ---- ServerScripts ------------------------------------------------------------------------

ServerScriptLists::ServerScriptLists()
  : myCommonAgents(16, 16), mySinglePlayerAgents(16, 16)
{
  for (int d = 0; d < 2; ++d)
  {
    myCommandPoints[d].Init(16, 16);
    myPerimeterPoints[d].Init(16, 16);
    myFortifications[d].Init(16, 16);
  }
}

void ServerScripts::Collect(InstanceContainer* aContainer, ServerScriptLists& anOut)
{
  // Without a container the lists stay as they are, and from empty lists the builders still
  // produce complete scripts that create nothing.
  if (!aContainer)
    return;
  locCollectAgents(aContainer, INSTANCE_DIVISION_COMMON, false, anOut.myCommonAgents);
  locCollectAgents(aContainer, INSTANCE_DIVISION_SINGLE_PLAYER, true, anOut.mySinglePlayerAgents);
  // The position in this table is the slot in the output arrays. The builders read the slots
  // through MULTIPLAYER and SINGLE_PLAYER, so the order here must agree with those two.
  const int locDivisions[2] = {INSTANCE_DIVISION_COMMON, INSTANCE_DIVISION_SINGLE_PLAYER};
  for (int d = 0; d < 2; ++d)
  {
    locCollectPoints(aContainer, INSTANCE_TYPE_COMMANDPOINT, locDivisions[d], anOut.myCommandPoints[d]);
    locCollectPoints(aContainer, INSTANCE_TYPE_PERIMETERPOINT, locDivisions[d], anOut.myPerimeterPoints[d]);
    locCollectPoints(aContainer, INSTANCE_TYPE_FORTIFICATION, locDivisions[d], anOut.myFortifications[d]);
  }
}

bool ServerScripts::BuildMultiplayer(PythonGlyph& aScript, const ServerScriptLists& someLists,
                                     EDC_IProgress* aProgress)
{
  // The writer starts on the script itself, so the imports and glbWasLoading land at the top
  // level. They have to come before the first Function call, after which lines go into a function.
  locWriter w{&aScript};
  w.Code("import zavg");
  w.Code("from position import *");
  w.Comment("");
  w.Code("glbWasLoading = 0");
  locSpawnFunctions(w, aScript, someLists);
  locPersistenceFunctions(w, aScript);
  if (aProgress)
    aProgress->StepSubTask();
  w.Function(aScript, "def OnGameStarted():");
  w.Code("\"\"\" This method will be run as soon as the first player is fully loaded and connected \"\"\"");
  w.Code("if glbWasLoading == 0 and not zavg.IsSinglePlayer():");
  w.Code("\t\"\"\" Will not be run from a persisted game \"\"\"");
  locCommandPointLines(w, someLists, ServerScriptLists::MULTIPLAYER, "\t");
  w.Code("\tpass");
  w.Code("return 1");
  w.Code("");
  return w.myOkFlag;
}

bool ServerScripts::BuildSinglePlayer(PythonGlyph& aScript, const ServerScriptLists& someLists,
                                      EDC_IProgress* aProgress)
{
  locWriter w{&aScript};
  w.Code("import zavg");
  w.Code("from position import *");
  w.Comment("");
  // This script has no glbWasLoading and no load or save handlers, so its functions create
  // everything whenever they are called, and the caller decides when that is right.
  w.Function(aScript, "def SpawnSinglePlayerAgents():");
  w.Code(SPAWN_SP_DOC);
  w.Comment("\t# Adding agents for singeplayer");
  locAgentLines(w, someLists.mySinglePlayerAgents, "");
  w.Comment("");
  w.Code("return 1");
  if (aProgress)
    aProgress->StepSubTask();
  w.Function(aScript, "def SpawnSinglePlayerCommandPoints():");
  w.Code("\"\"\" This method can be called from other python scripts to respawn all command/perimeter points \"\"\"");
  locCommandPointLines(w, someLists, ServerScriptLists::SINGLE_PLAYER, "");
  w.Code("return 1");
  w.Code("");
  return w.myOkFlag;
}

// Makes a name fit between double quotes in the Python text. A quote or backslash gets a backslash
// before it; a byte outside 0x20..0x7E becomes \x and two hex digits, so a tab turns into \x09.
// Null gives empty text.
KC_String ServerScripts::EscapeText(const char* aText)
{
  KC_String locOut;
  for (const char* p = aText ? aText : ""; *p; ++p)
  {
    // Goes through unsigned char because a plain char may be signed: byte 0xE9 would then be
    // negative and print as ffffffe9 instead of e9.
    const unsigned char c = (unsigned char)*p;
    if (c == '\\' || c == '"')
    {
      locOut += '\\';
      locOut += (char)c;
    }
    else if (c < 0x20 || c > 0x7E)
    {
      KC_String locHex;
      locHex.Format("\\x%02x", c);
      locOut += locHex;
    }
    else
      locOut += (char)c;
  }
  return locOut;
}

bool ServerScripts::IsPlainText(const char* aText)
{
  for (const char* p = aText ? aText : ""; *p; ++p)
  {
    const unsigned char c = (unsigned char)*p;
    // The same set of characters that EscapeText changes. The two have to stay in step, or the
    // warning would miss names that get altered.
    if (c == '\\' || c == '"' || c < 0x20 || c > 0x7E)
      return false;
  }
  return true;
}

int ServerScripts::GetTypeId(const char* aText)
{
  // The hash is written with %d, so it is taken as a signed 32-bit number: 0x90000001 goes into
  // the script as -1879048191.
  return (int)(int32_t)KC_Adler32Hash(aText ? aText : "");
}

// ---- The gameplay tool's two scripts ---------------------------------------------------------

namespace
{
  // Builds and saves one script at aPath; the errors name the operation.
  bool locWriteScript(const char* anOperation, const KC_String& aPath, VelmType* aMapData, ZavedWorld* aWorld,
                      bool aSinglePlayerFlag, const char* aProgressText)
  {
    ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    EDC_IProgress* locProgress = locFacade ? locFacade->GetProgress() : nullptr;
    if (locProgress)
    {
      locProgress->SetSubTaskRange(2);
      locProgress->SetSubTaskText(aProgressText);
    }
    VelmType* locLocStrings = aMapData ? aMapData->FindMember("myLocStrings") : nullptr;
    // An empty path is how both callers pass on a missing map setting; it ends here in a logged
    // failure before anything is collected or written.
    PythonGenerator* locGenerator =
      aPath.IsEmpty() ? nullptr : PythonGenerator::Create(aPath, reinterpret_cast<intptr_t>(locLocStrings));
    if (!locGenerator)
    {
      KC_ERROR("%s(), line %d : %s", anOperation, __LINE__, "Failed to create python generator");
      return false;
    }
    ServerScriptLists locLists;
    ServerScripts::Collect(aWorld ? dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer()) : nullptr,
                           locLists);
    bool locResult = aSinglePlayerFlag ? ServerScripts::BuildSinglePlayer(*locGenerator, locLists, locProgress)
                                       : ServerScripts::BuildMultiplayer(*locGenerator, locLists, locProgress);
    // A map saved for the first time has no script folder yet.
    KF_File::CreateDirectoryForFile(aPath);
    // Save is reached only when the build succeeded, so a half-built script is not written out.
    locResult = locResult && locGenerator->Save();
    if (!locResult)
      KC_ERROR("%s(), line %d : %s", anOperation, __LINE__, "Failed to create python code");
    // The generator belongs to this function and is released on success and on failure alike.
    delete locGenerator;
    return locResult;
  }
}

bool GameplayTool::CreateServerAutogenPy()
{
  VelmType* locMapData = myWorld ? myWorld->GetMapData() : nullptr;
  const char* locPath = locMapData ? locMapData->GetMemberValue("myPythonServerAutogenScript", true) : nullptr;
  return locWriteScript("GameplayTool::CreateServerAutogenPy", KC_String(VelmType::StripQuotes(locPath ? locPath : "")),
                        locMapData, myWorld, false, "Saving autogenerated python scripts...");
}

bool GameplayTool::CreateServerAutogenSPPy()
{
  VelmType* locMapData = myWorld ? myWorld->GetMapData() : nullptr;
  VelmType* locMeta = myWorld ? myWorld->GetMetadataVelm() : nullptr;
  const char* locMapDir = locMeta ? locMeta->GetMemberValue("myMapDir", true) : nullptr;
  // This path is built from the map's folder instead of being read from a setting: a myMapDir of
  // maps/a gives maps/a/python/server_autogen_singleplayer.py. Without the folder the path stays
  // empty and locWriteScript refuses it.
  KC_String locPath;
  if (locMapDir)
    locPath.Format("%s/python/server_autogen_singleplayer.py", VelmType::StripQuotes(locMapDir).GetString());
  return locWriteScript("GameplayTool::CreateServerAutogenSPPy", locPath, locMapData, myWorld, true,
                        "Saving autogenerated singleplayer python scripts...");
}
