/*
 * Turns text and bytes from a test into files, and from there into compiled Zek data, saved state
 * and Python results. SycoMakeZek chains the text writer and the compiler, and both writers create
 * the target's folder first. Failures come back as false or as an empty value, so callers have to
 * check them.
 */
#include "syco_testsupport.h"

#include "kc_imagefactory.h"
#include "kf_file.h"
#include "syco_persistencemanager.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zav_testutil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
  void MakeFolderOf(const std::string& aPath)
  {
    const std::filesystem::path locFolder = std::filesystem::path(aPath).parent_path();
    // A bare name such as "a.zek" has an empty parent path, which leaves no folder to create.
    if (!locFolder.empty())
      std::filesystem::create_directories(locFolder);
  }
}

bool SycoWriteTextFile(const std::string& aPath, const std::string& aText)
{
  MakeFolderOf(aPath);
  std::ofstream locOut(aPath, std::ios::binary);
  locOut << aText;
  return bool(locOut);
}

bool SycoWriteBinaryFile(const std::string& aPath, const std::vector<unsigned char>& someBytes)
{
  MakeFolderOf(aPath);
  std::ofstream locOut(aPath, std::ios::binary);
  locOut.write(reinterpret_cast<const char*>(someBytes.data()), (std::streamsize)someBytes.size());
  return bool(locOut);
}

std::vector<unsigned char> SycoReadBinaryFile(const std::string& aPath)
{
  std::ifstream locIn(aPath, std::ios::binary);
  // A file that cannot be opened yields an empty vector, the same as an empty file.
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
}

bool SycoCompileVelm(const std::string& aVelmPath, const std::string& aZekPath)
{
  VelmNameSpace locNameSpace;
  if (!VelmCompiler::Compile(locNameSpace, aVelmPath.c_str(), nullptr, nullptr))
    return false;
  return VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, aZekPath.c_str());
}

std::string SycoMakeZek(const std::string& aFolder, const std::string& aName, const std::string& aVelmText)
{
  const std::string locVelm = aFolder + "/" + aName + ".velm";
  const std::string locZek = aFolder + "/" + aName + ".zek";
  if (!SycoWriteTextFile(locVelm, aVelmText) || !SycoCompileVelm(locVelm, locZek))
    return std::string();
  return locZek;
}

std::string SycoTestSourceDir()
{
  // Without the variable the result is "./zav/sy_common", which depends on the working folder.
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  return std::string(locRoot ? locRoot : ".") + "/zav/sy_common";
}

bool SycoRunPython(const std::string& aScript, const std::string& someArguments, std::string* anOutput)
{
  // The quotes cover the script path alone; callers must quote arguments that contain spaces.
  const std::string locCommand = "/usr/bin/python3 '" + SycoTestSourceDir() + "/" + aScript + "' " + someArguments;
  // Starts as a failure, so a status that is never filled in does not count as success.
  int locStatus = -1;
  const std::string locText = ZavRunCommand(locCommand, &locStatus);
  // Handed over even when the script failed, so a test can show what it printed.
  if (anOutput)
    *anOutput = locText;
  return locStatus == 0;
}

void SycoEnsureImageFactory()
{
  if (!KC_ImageFactory::GetInstance())
    KC_ImageFactory::Create();
}

bool SycoSavePersistentTo(const std::string& aPath)
{
  KF_File locFile;
  if (!locFile.Open(aPath.c_str(), KF_File::OPEN_WRITE))
    return false;
  const bool locResult = SYCO_PersistenceManager::Save(aPath.c_str(), locFile);
  // Close comes first because && would skip it after a failed Save if the order were reversed.
  return locFile.Close() && locResult;
}

bool SycoStartLoadFrom(const std::string& aPath)
{
  KF_File locFile;
  // The load starts only if the open succeeded.
  return locFile.Open(aPath.c_str(), KF_File::OPEN_READ) && SYCO_PersistenceManager::StartLoad(aPath.c_str(), locFile);
}

std::string SycoReadFileBytes(const std::string& aPath)
{
  std::ifstream locIn(aPath, std::ios::binary);
  std::ostringstream locText;
  locText << locIn.rdbuf();
  return locText.str();
}
