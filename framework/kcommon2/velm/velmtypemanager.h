// The declared types of a Velm compile: the built-in plain types, every type
// that the type files (".velmtype") declare, and a "T*" reference type for
// each. Reads type files, following their INCLUDE lines, each file once.
#pragma once

#include "kc_hashmap.h"
#include "kc_list.h"
#include "kc_string.h"
#include "velmtype.h"

class ParseTool;

class VelmTypeManager
{
public:
  enum
  {
    TYPE_TABLE_SIZE = 511,
    FILE_TABLE_SIZE = 67,
    // Compiled file names are remembered (lower-cased) up to this length.
    MAX_FILE_NAME_LENGTH = 279,
  };

  VelmTypeManager();
  ~VelmTypeManager();
  VelmTypeManager(const VelmTypeManager&) = delete;
  VelmTypeManager& operator=(const VelmTypeManager&) = delete;

  // Reads a type file; a file this manager compiled before succeeds at once.
  bool Compile(const char* aFileName);
  // Declares aTypeName of the kind aKindName and reads its block; null (the
  // name stays reserved) when the name is taken, the kind unknown or the
  // block wrong.
  VelmType* DeclareType(ParseTool& aParser, const char* aKindName, const char* aTypeName,
                        const char* aDefaultValue);

  // Exact names; null when not declared.
  VelmType* FindType(const char* aName) const;
  VelmType* FindRefType(const char* aName) const;
  // Every declared type object (not the reference types), appended.
  void GetTypes(VelmTypeList& anOut) const;
  // The type files named by INCLUDE lines, lower-cased, in completion order.
  const VelmTextList& GetIncludedFiles() const { return myIncludedFiles; }

  // Drops every declared type and compiled file; the built-in types remain.
  void Reset();

  // Adds a member to a script-class instance: of aTypeName, or of the first
  // legal type when it is null or empty, named aMemberName (generated when
  // null). Null when the instance's type is no script class with legal types
  // or the type is unknown.
  VelmType* AddScriptClassMember(VelmType* anInstance, const char* aTypeName, const char* aMemberName);

private:
  bool MarkCompiled(const char* aFileName);
  bool TryReserveTypeName(const char* aTypeName);
  void AddIncludedFile(const char* aFileName);
  void AddBuiltInTypes();
  void DeleteTypes();

  VelmTextList myIncludedFiles;
  KC_HashMap<const char*, bool> myDeclaredNames;
  KC_HashMap<const char*, bool> myCompiledFiles;
  KC_HashMap<const char*, VelmType*> myTypes;
  KC_HashMap<const char*, VelmType*> myRefTypes;
};
