/*
 * Gives script tests a private working folder, a running interpreter and a record of the log.
 * SetUp enters the folder, the test writes its scripts, and Start brings up the interpreter before
 * Run is used. TearDown shuts it down and goes back. Log lines gather in a listener, from which
 * CountInLog counts and then clears.
 */
#include "zav_scriptfixture.h"

#include "kc_debug.h"
#include "zavo_pythonc.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

ZavLogLines::ZavLogLines(bool anErrorsFlag) : myErrorsFlag(anErrorsFlag)
{
  if (myErrorsFlag)
    KC_Debug::AddErrorListener(this);
  else
    KC_Debug::AddDebugListener(this);
}

// Relies on the flag being unchanged since construction, to leave the list that was joined.
ZavLogLines::~ZavLogLines()
{
  if (myErrorsFlag)
    KC_Debug::RemoveErrorListener(this);
  else
    KC_Debug::RemoveDebugListener(this);
}

void ZavLogLines::Print(const char* aText)
{
  myText += aText ? aText : "";
  myText += "\n";
  ++myLines;
}

extern bool ourZavPythonTestRuns;

void ZavScriptTest::SetUp()
{
  ourZavPythonTestRuns = true;
  ASSERT_NE(getcwd(myOldFolder, sizeof(myOldFolder)), nullptr);
  ASSERT_EQ(chdir(myFolder.Path().c_str()), 0);
  mkdir("python", 0755);
  mkdir("scripts", 0755);
}

void ZavScriptTest::TearDown()
{
  // Comes before the ASSERT, which would skip it on failure.
  ZAVO_PythonC::Shutdown();
  ASSERT_EQ(chdir(myOldFolder), 0);
}

void ZavScriptTest::WriteFile(const std::string& aPath, const std::string& someBytes)
{
  // Creates each parent in turn: "scripts/ai/x.py" makes "scripts", then "scripts/ai". Failures of
  // mkdir are ignored, since a folder may already exist.
  for (size_t locSlash = aPath.find('/'); locSlash != std::string::npos; locSlash = aPath.find('/', locSlash + 1))
    mkdir(aPath.substr(0, locSlash).c_str(), 0755);
  FILE* locFile = fopen(aPath.c_str(), "wb");
  ASSERT_NE(locFile, nullptr);
  fwrite(someBytes.data(), 1, someBytes.size(), locFile);
  fclose(locFile);
}

void ZavScriptTest::Start()
{
  ASSERT_TRUE(ZAVO_PythonC::Init("bin/game.exe", "scripts/mission.py"));
  ASSERT_TRUE(ZAVO_PythonC::IsRunning());
}

bool ZavScriptTest::Run(const std::string& aText)
{
  KC_String locText(aText.c_str());
  return ZAVO_PythonC::RunString(locText);
}

int ZavScriptTest::CountInLog(const std::string& aNeedle)
{
  int locCount = 0;
  for (size_t locAt = myDebug.myText.find(aNeedle); locAt != std::string::npos;
       locAt = myDebug.myText.find(aNeedle, locAt + 1))
    ++locCount;
  // The next count covers only what is logged from here on.
  myDebug.myText.clear();
  return locCount;
}
