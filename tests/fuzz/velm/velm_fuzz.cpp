// Fuzz target of the data-definition readers. The first byte of an input
// picks the reader: even, the rest is Velm text (a type file, a line "====",
// then an instance file that may include it as "t.velmtype"), compiled with
// every unknown type and member passed over, saved, and compiled again;
// odd, the rest is a Zek file, loaded and queried member by member, or (with
// the second bit set as well) a ".loc" file's content.
#include "kc_commandline.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zek.h"
#include "zeklocdecoder.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  std::string locFolder;

  void locWrite(const std::string& aName, const char* someData, size_t aSize)
  {
    FILE* locOut = fopen((locFolder + "/" + aName).c_str(), "wb");
    if (!locOut)
      return;
    fwrite(someData, 1, aSize, locOut);
    fclose(locOut);
  }

  // Asks every question of every record, following references.
  void locWalk(const Zek* aNode, int aDepth)
  {
    if (!aNode || aDepth > Zek::ZEK_MAX_DEPTH + 2)
      return;
    aNode->GetValue();
    aNode->GetValueInt();
    aNode->GetValueFloat();
    aNode->GetValueBool();
    aNode->GetValueLocString();
    aNode->GetNameHash();
    aNode->GetMemberHashed(aNode->GetNameHash());
    aNode->GetMember("a.b.c", 2);
    const int locCount = aNode->GetNumMembers(false);
    for (int i = 0; i < locCount; ++i)
      locWalk(aNode->GetMember((unsigned int)i), aDepth + 1);
  }

  void locVelm(const char* someData, size_t aSize)
  {
    const std::string locInput(someData, aSize);
    const size_t locSplit = locInput.find("\n====\n");
    if (locSplit != std::string::npos)
    {
      locWrite("t.velmtype", locInput.data(), locSplit);
      locWrite("d.velm", locInput.data() + locSplit + 6, locInput.size() - locSplit - 6);
    }
    else
      locWrite("d.velm", locInput.data(), locInput.size());
    VelmNameSpace locSpace;
    EverythingIgnorer locIgnorer;
    if (!VelmCompiler::Compile(locSpace, "d.velm", nullptr, &locIgnorer))
      return;
    if (!locSpace.Save("saved.velm"))
      return;
    VelmNameSpace locAgain;
    EverythingIgnorer locIgnorerAgain;
    VelmCompiler::Compile(locAgain, "saved.velm", nullptr, &locIgnorerAgain);
    if (VelmToZek::GetInstance().ConvertVelmToZek(locSpace, "d.velm"))
    {
      Zek* locRoot = Zek::Create("d.zek", false);
      locWalk(locRoot, 0);
      delete locRoot;
    }
  }
}

namespace
{
  std::string locAbsolute(const std::string& aPath, const std::string& aFolder)
  {
    return aPath.empty() || aPath[0] == '/' ? aPath : aFolder + "/" + aPath;
  }

  // Makes the corpus folders and files of the command line, and the paths
  // of the options that name files, absolute before the folder changes; a
  // run without an artifact prefix keeps writing its findings where it began.
  void locResolvePaths(int* anArgCount, char*** someArgs)
  {
    char locCwd[4096];
    if (!getcwd(locCwd, sizeof(locCwd)))
      abort();
    static std::vector<std::string> ourArgs;
    static std::vector<char*> ourPointers;
    const char* const locPathOptions[] = { "-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                           "-features_dir=", "-merge_control_file=" };
    bool locHasPrefix = false;
    for (int i = 0; i < *anArgCount; ++i)
    {
      std::string locArg = (*someArgs)[i];
      if (i > 0 && !locArg.empty() && locArg[0] != '-')
        locArg = locAbsolute(locArg, locCwd);
      for (const char* locOption : locPathOptions)
      {
        const size_t locLength = strlen(locOption);
        if (locArg.compare(0, locLength, locOption) == 0)
        {
          locArg = locOption + locAbsolute(locArg.substr(locLength), locCwd);
          locHasPrefix = locHasPrefix || strcmp(locOption, "-artifact_prefix=") == 0;
        }
      }
      ourArgs.push_back(locArg);
    }
    if (!locHasPrefix)
      ourArgs.push_back(std::string("-artifact_prefix=") + locCwd + "/");
    for (std::string& locArg : ourArgs)
      ourPointers.push_back(&locArg[0]);
    ourPointers.push_back(nullptr);
    *anArgCount = (int)ourArgs.size();
    *someArgs = ourPointers.data();
  }
}

// Error reports of bad documents are expected by the thousand: they are
// silenced. Documents and their includes are read from a folder of our own.
extern "C" int LLVMFuzzerInitialize(int* anArgCount, char*** someArgs)
{
  if (anArgCount && someArgs && *someArgs)
    locResolvePaths(anArgCount, someArgs);
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  const char* locTemp = getenv("TMPDIR");
  locFolder = std::string(locTemp && *locTemp ? locTemp : "/tmp") + "/velm_fuzz_" + std::to_string(getpid());
  std::string locCommand = "mkdir -p '" + locFolder + "'";
  if (system(locCommand.c_str()) != 0 || chdir(locFolder.c_str()) != 0)
    abort();
  locFolder = ".";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize < 1)
    return 0;
  const char* locData = (const char*)aData + 1;
  const size_t locSize = aSize - 1;
  if ((aData[0] & 1) == 0)
  {
    locVelm(locData, locSize);
    return 0;
  }
  if (aData[0] & 2)
  {
    ZekLocDecoder locDecoder;
    if (locDecoder.LoadFromBuffer((const uint8_t*)locData, (uint32_t)locSize, "fuzz.loc"))
    {
      for (uint32_t i = 0; i <= locDecoder.GetNumStrings(); ++i)
        locDecoder.GetString(i);
    }
    return 0;
  }
  locWrite("z.zek", locData, locSize);
  Zek locRoot;
  if (locRoot.Init("z.zek"))
    locWalk(&locRoot, 0);
  return 0;
}
