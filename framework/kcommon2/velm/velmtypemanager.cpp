/*
 * Keeps the table of Velm types: it reads declaration files, clones the prototype of each declared
 * kind into a type object and lets that object read its own block from the same parser. INCLUDE
 * lines compile further files by recursion, and the set of compiled files stops repeats and
 * circles. A type also gets a reference type, named with a '*' added and kept in a second table.
 * The manager owns the objects of both tables.
 */
#include "velmtypemanager.h"

#include "kc_stringutils.h"
#include "parsetool.h"
#include "velmlog.h"
#include "velmref.h"

namespace
{
  struct locBuiltIn
  {
    const char* myName;
    const char* myDefault;
  };
  // Each entry names both the kind and the type made from it. TYPE, CLASS and SCRIPTCLASS get no
  // ready type here; they come into use through declarations.
  const locBuiltIn locBuiltIns[] = {
    {"NUMBER", "0"}, {"DECIMAL", "0.0"}, {"TEXT", "<empty>"}, {"FILE", "<empty>"}, {"LOCTEXT", "<empty>"},
  };

  KC_String locLowerName(const char* aFileName)
  {
    KC_String locName(aFileName ? aFileName : "");
    // Makes "Units.txt" and "units.TXT" count as one file.
    locName.MakeLower();
    return locName;
  }
}

VelmTypeManager::VelmTypeManager()
  : myDeclaredNames(TYPE_TABLE_SIZE), myCompiledFiles(FILE_TABLE_SIZE), myTypes(TYPE_TABLE_SIZE),
    myRefTypes(TYPE_TABLE_SIZE)
{
  AddBuiltInTypes();
}

VelmTypeManager::~VelmTypeManager()
{
  DeleteTypes();
}

// Pointers handed out earlier by FindType, FindRefType or GetTypes must not be used after this.
void VelmTypeManager::DeleteTypes()
{
  myTypes.DeleteAll();
  myRefTypes.DeleteAll();
  myDeclaredNames.RemoveAll();
  myCompiledFiles.RemoveAll();
  myIncludedFiles.RemoveAll();
}

void VelmTypeManager::AddBuiltInTypes()
{
  // Type objects live on the heap, whatever a compile reads meanwhile.
  VelmArenaScope locHeap(nullptr);
  for (const locBuiltIn& locType : locBuiltIns)
  {
    VelmType* locPrototype = VelmType::FindPrototype(locType.myName);
    VelmType* locObject = locPrototype ? locPrototype->CreateType(locType.myName, locType.myDefault) : nullptr;
    if (!locObject)
    {
      KC_ERROR("Could not create the built-in type '%s'", locType.myName);
      continue;
    }
    // With the name taken, a file that declares a type called NUMBER is refused. The constructor
    // and Reset both come here with an empty name table, so the answer needs no check.
    TryReserveTypeName(locType.myName);
    myTypes[locType.myName] = locObject;
    KC_String locRefName;
    locRefName.Format("%s*", locType.myName);
    myRefTypes[locRefName] = new VelmRef(locRefName, "PROTOTYPE", VelmType::ourNullText);
  }
}

void VelmTypeManager::Reset()
{
  DeleteTypes();
  AddBuiltInTypes();
}

bool VelmTypeManager::MarkCompiled(const char* aFileName)
{
  KC_String locName = locLowerName(aFileName);
  if (locName.GetLength() > MAX_FILE_NAME_LENGTH)
    locName = locName.Left(MAX_FILE_NAME_LENGTH);
  if (myCompiledFiles.Find(locName))
    return false;
  myCompiledFiles[locName] = true;
  return true;
}

bool VelmTypeManager::TryReserveTypeName(const char* aTypeName)
{
  const char* locName = aTypeName ? aTypeName : "";
  if (myDeclaredNames.Find(locName))
    return false;
  myDeclaredNames[locName] = true;
  return true;
}

void VelmTypeManager::AddIncludedFile(const char* aFileName)
{
  myIncludedFiles.Add(locLowerName(aFileName));
}

bool VelmTypeManager::Compile(const char* aFileName)
{
  // The file is marked before it is read: when A includes B and B includes A, the inner request
  // for A returns true at once instead of recursing without end.
  if (!MarkCompiled(aFileName))
  {
    VelmLog::Log("'%s' already compiled, skipping...", aFileName);
    return true;
  }
  ParseTool locParser;
  if (!locParser.Open(aFileName))
    return false;
  VelmArenaScope locHeap(nullptr);
  VelmLog::Log("VelmTypeManager::Compile(): Compiling %s", aFileName);
  KC_String locLine, locWord, locRest;
  while (locParser.ReadLine(locLine))
  {
    if (locLine.IsEmpty())
      continue;
    ParseTool::SplitLine(locLine, locWord, locRest);
    if (locWord == "INCLUDE")
    {
      if (!Compile(locRest))
      {
        VelmLog::ParseError(locParser, "Failed to compile '%s'", locRest.GetString());
        return false;
      }
      // A file is listed when its compile has finished: if A includes B and B includes C, the
      // order is C, then B, and A itself is not listed.
      AddIncludedFile(locRest);
      continue;
    }
    // This reads the type's block too, so the next line read by the loop is the next declaration.
    // Types made before a failing one stay in the table.
    if (!DeclareType(locParser, locWord, locRest, VelmType::ourEmptyText))
    {
      VelmLog::ParseError(locParser, "Syntax error '%s'", locRest.GetString());
      return false;
    }
  }
  return true;
}

VelmType* VelmTypeManager::DeclareType(ParseTool& aParser, const char* aKindName, const char* aTypeName,
                                       const char* aDefaultValue)
{
  VelmArenaScope locHeap(nullptr);
  if (!TryReserveTypeName(aTypeName))
  {
    VelmLog::ParseError(aParser, "Typename '%s' already defined", aTypeName ? aTypeName : "");
    return nullptr;
  }
  VelmType* locPrototype = VelmType::FindPrototype(aKindName);
  if (!locPrototype)
    return nullptr;
  KC_String locRefName;
  locRefName.Format("%s*", aTypeName ? aTypeName : "");
  // Made before Construct, so that a reference to the type can already be found while its own
  // block is read, as for a class Node with a member of type Node*.
  if (!myRefTypes.Find(locRefName))
    myRefTypes[locRefName] = new VelmRef(locRefName, "PROTOTYPE", VelmType::ourNullText);
  VelmType* locType = locPrototype->CreateType(aTypeName, aDefaultValue);
  if (!locType)
    return nullptr;
  if (!locType->Construct(*this, aParser))
  {
    delete locType;
    return nullptr;
  }
  // Entered only after the block was read, so FindType does not know a type while its own block is
  // still being read.
  myTypes[aTypeName ? aTypeName : ""] = locType;
  return locType;
}

VelmType* VelmTypeManager::FindType(const char* aName) const
{
  VelmType* locType = nullptr;
  return aName && myTypes.Find(aName, locType) ? locType : nullptr;
}

VelmType* VelmTypeManager::FindRefType(const char* aName) const
{
  VelmType* locType = nullptr;
  return aName && myRefTypes.Find(aName, locType) ? locType : nullptr;
}

void VelmTypeManager::GetTypes(VelmTypeList& anOut) const
{
  // The iterator wants a changeable map, but the walk only reads. Types are added to what anOut
  // already holds, and reference types are left out.
  KC_HashMap<const char*, VelmType*>& locTypes = const_cast<KC_HashMap<const char*, VelmType*>&>(myTypes);
  for (KC_HashMapIterator<const char*, VelmType*> locIt(locTypes); !locIt.IsDone(); locIt.Next())
    anOut.Add(locIt.GetValue());
}

VelmType* VelmTypeManager::AddScriptClassMember(VelmType* anInstance, const char* aTypeName, const char* aMemberName)
{
  if (!anInstance)
    return nullptr;
  VelmType* locClassType = FindType(anInstance->GetTypeName());
  if (!locClassType)
    return nullptr;
  VelmTextList locLegalTypes;
  // The legal types are asked of the type object, not of the instance.
  locClassType->GetLegalValues(locLegalTypes);
  if (locLegalTypes.Count() == 0)
    return nullptr;
  const KC_String locTypeName = aTypeName && *aTypeName ? KC_String(aTypeName) : locLegalTypes.GetFirst();
  VelmType* locType = KC_EndsWith(locTypeName, "*") ? FindRefType(locTypeName) : FindType(locTypeName);
  if (!locType)
    return nullptr;
  // Without a name the clone keeps that of the type object. No heap scope is set here, so the
  // member's memory comes from whatever arena is current at the caller.
  VelmType* locMember = aMemberName ? locType->Instantiate(aMemberName) : locType->Clone();
  if (!locMember)
    return nullptr;
  // The member passes to anInstance only when it is accepted; a refused one still belongs here and
  // is deleted.
  if (!anInstance->AddMember(locMember))
  {
    delete locMember;
    return nullptr;
  }
  return locMember;
}
