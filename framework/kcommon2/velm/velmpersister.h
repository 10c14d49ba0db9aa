// How the editor builds new Velm documents: a type manager opened on one type
// file, a namespace to create instances of its types in, and saving as
// ".velm" text and, on request, the compiled ".zek" file.
#pragma once

#include "velmnamespace.h"
#include "velmtypemanager.h"

class VelmPersister
{
public:
  VelmPersister();
  ~VelmPersister();
  VelmPersister(const VelmPersister&) = delete;
  VelmPersister& operator=(const VelmPersister&) = delete;

  // Compiles the type file; refused once open.
  bool Open(const char* aTypeFileName);
  bool IsOpen() const { return myIsOpen; }

  // Null while not open, for an unknown type or a taken name.
  VelmType* CreateInstance(const char* aTypeName, const char* anInstanceName);
  VelmType* FindInstance(const char* aDottedName);
  VelmType* AddScriptClassMember(VelmType* anInstance, const char* aTypeName, const char* aMemberName);

  // Writes "<name without extension>.velm" and, with anAlsoZekFlag, the
  // ".zek" file beside it.
  bool Save(const char* aFileName, bool anAlsoZekFlag);

  VelmTypeManager& GetTypeManager() { return myTypeManager; }
  VelmNameSpace& GetNameSpace() { return myNameSpace; }

private:
  bool myIsOpen;
  VelmTypeManager myTypeManager;
  VelmNameSpace myNameSpace;
};
