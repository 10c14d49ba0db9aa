// A Velm instance compiled from text in a temporary folder, for the
// controls' member reads and writes.
#pragma once

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"

#include <filesystem>
#include <fstream>
#include <string>

class VelmFixture
{
public:
  // aTypes: the type file; aData: the instances (it includes the types).
  bool Compile(const std::string& aTypes, const std::string& aData)
  {
    std::ofstream(myDir.File("controls.velmtype")) << aTypes;
    std::ofstream(myDir.File("controls.velm")) << "INCLUDE controls.velmtype\n\n" << aData;
    const std::filesystem::path locOld = std::filesystem::current_path();
    std::filesystem::current_path(myDir.Path());
    const bool locCompiled = VelmCompiler::Compile(mySpace, "controls.velm", &myTypes, nullptr);
    std::filesystem::current_path(locOld);
    return locCompiled;
  }
  VelmType* Find(const char* aName) { return mySpace.FindInstance(aName, true); }

  ZavTempDir myDir;
  VelmNameSpace mySpace;
  VelmTypeManager myTypes;
};
