// Small helpers shared by the file-layer tests: whole-file reads and writes
// through the standard library (independent of KF_File), deterministic test
// data, and running the independent Python archive tool beside the tests.
#pragma once

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kf_sdf.h"
#include "zav_testutil.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace kftest
{
  inline std::vector<uint8_t> ReadAll(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  }

  inline bool WriteAll(const std::string& aPath, const std::vector<uint8_t>& someData)
  {
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut.write((const char*)someData.data(), (std::streamsize)someData.size());
    return (bool)locOut;
  }

  inline bool WriteText(const std::string& aPath, const std::string& aText)
  {
    return WriteAll(aPath, std::vector<uint8_t>(aText.begin(), aText.end()));
  }

  inline std::vector<uint8_t> RandomBytes(size_t aSize, uint32_t aSeed)
  {
    std::mt19937 locGen(aSeed);
    std::vector<uint8_t> locData(aSize);
    for (auto& locByte : locData)
      locByte = (uint8_t)(locGen() >> 24);
    return locData;
  }

  // Text-like data that packs well but not trivially.
  inline std::vector<uint8_t> TextBytes(size_t aSize, uint32_t aSeed)
  {
    static const char* locWords[] = { "terrain ", "velm ", "texture ", "unit ", "{\r\n", "}\r\n", "0.5 ", "map " };
    std::mt19937 locGen(aSeed);
    std::vector<uint8_t> locData;
    while (locData.size() < aSize)
    {
      const char* locWord = locWords[locGen() % 8];
      while (*locWord && locData.size() < aSize)
        locData.push_back((uint8_t)*locWord++);
    }
    return locData;
  }

  // The folder of these tests; the tool and the fixtures lie beside this header.
  inline std::string TestDir()
  {
    std::string locHere = ZAV_SOURCE_FILE;
    size_t locSlash = locHere.find_last_of('/');
    return locSlash == std::string::npos ? std::string(".") : locHere.substr(0, locSlash);
  }

  inline std::string ToolPath()
  {
    return TestDir() + "/sdf_tool.py";
  }

  // Runs the Python archive tool with the given arguments; true on exit code 0.
  inline bool RunTool(const std::string& someArguments)
  {
    std::string locCommand = "/usr/bin/python3 '" + ToolPath() + "' " + someArguments;
    return std::system(locCommand.c_str()) == 0;
  }

  // Runs the tool and returns what it printed.
  inline std::string RunToolOutput(const std::string& someArguments, bool* anOk = nullptr)
  {
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand("/usr/bin/python3 '" + ToolPath() + "' " + someArguments, &locStatus);
    if (anOk)
      *anOk = locStatus == 0;
    return locOutput;
  }

  // Collects the error lines of the debug output while alive.
  class ErrorCapture : public KC_DebugListener
  {
  public:
    ErrorCapture() { KC_Debug::AddErrorListener(this); }
    ~ErrorCapture() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      myLines.push_back(aText ? aText : "");
    }
    int Count()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      return (int)myLines.size();
    }
    std::string All()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      std::string locAll;
      for (const std::string& locLine : myLines)
        locAll += locLine + "\n";
      return locAll;
    }

  private:
    std::mutex myMutex;
    std::vector<std::string> myLines;
  };

  // Works inside a fresh temporary folder, so that archive paths given as
  // relative paths name the files the test made; returns to the old folder
  // and unmounts every archive at the end.
  class InTempFolder
  {
  public:
    InTempFolder() : myOld(std::filesystem::current_path()) { std::filesystem::current_path(myDir.Path()); }
    ~InTempFolder()
    {
      KF_SDF::Unmount(nullptr);
      std::filesystem::current_path(myOld);
    }
    std::string File(const std::string& aName) const { return myDir.File(aName); }
    const std::string& Path() const { return myDir.Path(); }

  private:
    ZavTempDir myDir;
    std::filesystem::path myOld;
  };
}
