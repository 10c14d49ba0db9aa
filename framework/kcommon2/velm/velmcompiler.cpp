#include "velmcompiler.h"

#include "parsetool.h"
#include "velminstanceignorer.h"
#include "velmlog.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include <cstring>

namespace
{
  // One instance line: "Type name value" or "Type name" and a block.
  // aRest lies in the parser's line buffer and is cut in place.
  bool locInstantiate(VelmNameSpace& aNameSpace, ParseTool& aParser, VelmTypeManager& aTypeManager,
                      VelmInstanceIgnorer* anIgnorer, VelmType* aType, char* aRest)
  {
    char* locValue;
    const char* locName = ParseTool::SplitInPlace(aRest, locValue);
    VelmType* locInstance = aType->Instantiate(locName);
    if (!locInstance)
    {
      VelmLog::ParseError(aParser, "Allocation failure of instance '%s' of type '%s'", locName,
                          aType->GetTypeName());
      return false;
    }
    if (!locInstance->Assign(aParser, locValue, aTypeManager, anIgnorer))
    {
      delete locInstance;
      VelmLog::ParseError(aParser, "Failed to init new instance of type '%s'", aType->GetTypeName());
      return false;
    }
    if (!aNameSpace.AddInstance(locInstance))
    {
      VelmLog::ParseError(aParser, "Instance name '%s' already defined", locInstance->GetName());
      delete locInstance;
      return false;
    }
    VelmLog::Log("VelmCompiler::Compile(): Instantiated %s %s", aType->GetTypeName(), locInstance->GetName());
    return true;
  }
}

bool VelmCompiler::Compile(VelmNameSpace& aNameSpace, const char* aFileName, VelmTypeManager* aTypeManager,
                           VelmInstanceIgnorer* anIgnorer)
{
  ParseTool locParser;
  if (!locParser.Open(aFileName))
    return false;
  VelmLog::Log("--------------------------------------");
  VelmLog::Log("VelmCompiler::Compile(): Compiling %s", aFileName);
  VelmLog::Log("--------------------------------------");

  VelmTypeManager locLocalManager;
  VelmTypeManager& locTypes = aTypeManager ? *aTypeManager : locLocalManager;
  locTypes.Reset();
  // The instances read here live in the namespace's arena.
  VelmArenaScope locArena(aNameSpace.GetArena());

  // Each line is cut into words in the parser's buffer; a word is used
  // before the next line is read, or copied first.
  while (char* locLine = locParser.NextLine())
  {
    char* locRest;
    const char* locWord = ParseTool::SplitInPlace(locLine, locRest);
    if (strcmp(locWord, "INCLUDE") == 0)
    {
      if (!locTypes.Compile(locRest))
      {
        VelmLog::ParseError(locParser, "Failed to compile '%s'", locRest);
        return false;
      }
      aNameSpace.AddInclude(locRest);
      continue;
    }
    // A declared type, or the reference type of one ("Unit*").
    VelmType* locType = locTypes.FindType(locWord);
    if (!locType)
      locType = locTypes.FindRefType(locWord);
    if (locType)
    {
      if (!locInstantiate(aNameSpace, locParser, locTypes, anIgnorer, locType, locRest))
        return false;
      continue;
    }
    if (locWord[0] == '{' && locWord[1] == 0)
    {
      // A block that no instantiation opened: the line before it lost its
      // instance, and reading on would take the block's lines as instances.
      VelmLog::ParseError(locParser, "Block start '{' without an instantiation before it");
      return false;
    }
    if (!*locRest)
      continue;
    if (anIgnorer && anIgnorer->OkToIgnoreInstanceOfType(locWord, locRest))
    {
      const KC_String locTypeName(locWord);
      const KC_String locName(locRest);
      VelmLog::Log("VelmCompiler::Compile(): User indicated that instance '%s' of unknown type '%s' should be ignored",
                   locName.GetString(), locTypeName.GetString());
      if (!anIgnorer->SkipInstance(locParser))
      {
        VelmLog::ParseError(locParser, "Failed to perform user specified ignore of instance '%s' of type '%s'",
                            locName.GetString(), locTypeName.GetString());
        return false;
      }
      continue;
    }
    VelmLog::ParseError(locParser, "Unknown type '%s'", locWord);
    return false;
  }
  if (!aNameSpace.ResolveReferences(locTypes))
  {
    VelmLog::ParseError(locParser, "Failed to resolve references");
    return false;
  }
  VelmLog::Log("VelmCompiler::Compile(): '%s' OK\n", aFileName);
  return true;
}
