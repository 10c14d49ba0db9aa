/*
 * Ties one compiled type file to one namespace and saves that namespace. Open has to succeed
 * before CreateInstance and FindInstance return anything but null; Save then writes the text and,
 * on request, converts the same namespace in memory without reading the text back.
 */
#include "velmpersister.h"

#include "velmtozek.h"
#include "velmutils.h"

VelmPersister::VelmPersister() : myIsOpen(false)
{
}

VelmPersister::~VelmPersister()
{
}

bool VelmPersister::Open(const char* aTypeFileName)
{
  if (myIsOpen)
    return false;
  myTypeManager.Reset();
  // A failed compile leaves myIsOpen false, so Open may be tried again with another file.
  if (!myTypeManager.Compile(aTypeFileName))
    return false;
  myNameSpace.AddInclude(aTypeFileName);
  myIsOpen = true;
  return true;
}

VelmType* VelmPersister::CreateInstance(const char* aTypeName, const char* anInstanceName)
{
  if (!myIsOpen)
    return nullptr;
  return myNameSpace.CreateInstance(myTypeManager, aTypeName, anInstanceName);
}

VelmType* VelmPersister::FindInstance(const char* aDottedName)
{
  if (!myIsOpen)
    return nullptr;
  return myNameSpace.FindInstance(aDottedName, true);
}

VelmType* VelmPersister::AddScriptClassMember(VelmType* anInstance, const char* aTypeName, const char* aMemberName)
{
  return myTypeManager.AddScriptClassMember(anInstance, aTypeName, aMemberName);
}

bool VelmPersister::Save(const char* aFileName, bool anAlsoZekFlag)
{
  const KC_String locBase = VelmUtils::RemoveExtension(aFileName);
  KC_String locVelmName;
  locVelmName.Format("%s.velm", locBase.GetString());
  // The text is saved first; when that fails, no ".zek" is attempted.
  if (!myNameSpace.Save(locVelmName))
    return false;
  if (!anAlsoZekFlag)
    return true;
  KC_String locZekName;
  locZekName.Format("%s.zek", locBase.GetString());
  return VelmToZek::GetInstance().ConvertVelmToZek(myNameSpace, locZekName);
}
