/*
 * Compiles one Velm file into the object's own name space and picks usable file names out of FILE
 * instances.
 */
#include "kb_velmcompile.h"

#include "velmcompiler.h"
#include "velminstanceignorer.h"

#include <cstring>

bool KB_CompiledVelm::Compile(const char* aPath)
{
  EverythingIgnorer locIgnorer;
  return VelmCompiler::Compile(myNameSpace, aPath, nullptr, &locIgnorer);
}

const char* KB_CompiledVelm::GetFileValue(const VelmType* anInstance)
{
  if (!anInstance || strcmp(anInstance->GetTypeName(), "FILE") != 0)
    return nullptr;
  const char* locValue = anInstance->GetValue();
  // Empty text and the type's empty-value marker both become null, so callers test once.
  if (!locValue || !locValue[0] || strcmp(locValue, VelmType::ourEmptyValueText) == 0)
    return nullptr;
  return locValue;
}
