/*
 * Turns Velm text into compiled Zek documents for tests, and has a Python script write small model
 * files. CompileDocument is the centre: it writes the class definitions and the body to the
 * caller's folder, compiles them into a namespace and converts that to a Zek file. MakeDocument
 * loads the result, while MoodFile only wraps variable records, such as those MoodVariable prints,
 * in a mood setup first. A failed step adds a test failure and comes back as an empty path, a null
 * document or false, so callers must still check what they get.
 */
#include "sy3d_envfixture.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
  // A failed open leaves the stream in its failed state, so the one test at the end covers opening
  // and writing.
  bool locWrite(const std::string& aPath, const std::string& aText)
  {
    std::ofstream locFile(aPath, std::ios::binary);
    locFile << aText;
    return (bool)locFile;
  }
}

const char* const sy3dtest::ourEnvironmentTypes = R"(CLASS EnvColor
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}
CLASS EnvVector
{
	DECIMAL myX 1
	DECIMAL myY 1
	DECIMAL myZ 1
}
CLASS Weather
{
	TEXT myFogBorderKRB
	TEXT myCloudKRB
	TEXT myCameraEffectKRB
	TEXT myWorldSpawnKRB
	TEXT myAmbientSound
	DECIMAL myMinimumWorldSpawnTime 0
	DECIMAL myMaximumWorldSpawnTime 0
	DECIMAL myWorldSpawnLiveTime 0
	DECIMAL myFadeInTime 0
	DECIMAL myFadeOutTime 0
	EnvVector myAmbientColorModifier
	EnvVector mySunColorModifier
	EnvVector myFogColorModifier
	DECIMAL myFogStart 0
	DECIMAL myFogEnd 0
	DECIMAL myShadowFactor 0
	DECIMAL myHaloFactor 1
	DECIMAL myWindFactor 1
}
SCRIPTCLASS WeatherList
{
	Weather
}
CLASS Environment
{
	TEXT mySkyModel
	EnvColor myLightAmbient
	EnvColor myFogColor
	DECIMAL myFogStart 0
	DECIMAL myFogEnd 0
	DECIMAL myFogThreshold 0
	DECIMAL myFogExponent 2
	DECIMAL myShadowFactor 0.5
	EnvColor myShadowColor
	EnvColor mySunFogColor
	DECIMAL myCloudShadowDensity 0
	DECIMAL myLightShaftCutoff 0
}
CLASS MoodVariable
{
	TEXT myName
	TEXT myType
	NUMBER myEnableFlag 0
	NUMBER myUseEnvParamsFlag 0
	DECIMAL myDecimal0 0
	DECIMAL myDecimal1 0
	DECIMAL myDecimal2 0
	TEXT myFile0
	TEXT myText0
}
SCRIPTCLASS MoodVariables
{
	MoodVariable
}
CLASS MoodSetup
{
	MoodVariables myMoodVariables
}
CLASS MoodFiles
{
	TEXT Dawn
	TEXT Noon
	TEXT Dusk
	TEXT Broken
}
)";

std::string sy3dtest::CompileDocument(const std::string& aFolder, const std::string& aName, const std::string& aBody)
{
  const std::string locTypes = aFolder + "/environment.velmtype";
  const std::string locVelm = aFolder + "/" + aName + ".velm";
  const std::string locZek = aFolder + "/" + aName + ".zek";
  // The types file is written again on each call, so documents in one folder share it. It must be
  // there before the compile, because the first line of the document includes it by path.
  if (!locWrite(locTypes, ourEnvironmentTypes) || !locWrite(locVelm, "INCLUDE " + locTypes + "\n" + aBody))
  {
    ADD_FAILURE() << "cannot write " << locVelm;
    return std::string();
  }
  VelmNameSpace locNameSpace;
  // The conversion reads the namespace the compile filled, so it runs only after a compile that
  // succeeded.
  if (!VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr) ||
      !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
  {
    ADD_FAILURE() << "cannot compile " << locVelm;
    return std::string();
  }
  return locZek;
}

Zek* sy3dtest::MakeDocument(const std::string& aFolder, const std::string& aName, const std::string& aBody)
{
  const std::string locZek = CompileDocument(aFolder, aName, aBody);
  // The empty path marks a failure CompileDocument has already reported, so nothing is loaded and
  // no second failure is added.
  return locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false);
}

std::string sy3dtest::MoodFile(const std::string& aFolder, const std::string& aName, const std::string& someVariables)
{
  // The records go in unchanged and must end with a line break, or the closing brace lands on
  // their last line. An empty string gives an empty list.
  return CompileDocument(aFolder, aName, "MoodSetup myMoodSetup\n{\n\tmyMoodVariables\n\t{\n" + someVariables + "\t}\n}\n");
}

std::string sy3dtest::MoodVariable(const std::string& anId, const std::string& aName, const std::string& aType,
                                   bool anEnable, bool aUseEnv, float aD0, float aD1, float aD2)
{
  // The whole record has to fit in 1023 characters. Numbers print in short form: 0.5 as "0.5", 1.0
  // as "1".
  char locText[1024];
  snprintf(locText, sizeof(locText),
           "\t\tMoodVariable %s\n\t\t{\n\t\t\tmyName \"%s\"\n\t\t\tmyType \"%s\"\n\t\t\tmyEnableFlag %d\n"
           "\t\t\tmyUseEnvParamsFlag %d\n\t\t\tmyDecimal0 %g\n\t\t\tmyDecimal1 %g\n\t\t\tmyDecimal2 %g\n"
           "\t\t\tmyFile0 \"\"\n\t\t\tmyText0 \"\"\n\t\t}\n",
           anId.c_str(), aName.c_str(), aType.c_str(), anEnable ? 1 : 0, aUseEnv ? 1 : 0, (double)aD0, (double)aD1,
           (double)aD2);
  return locText;
}

bool sy3dtest::WriteModel(const std::string& aPath)
{
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locWriter = std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
  // Starts as a failure, so only a status of 0 set by the run counts as success.
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 '" + locWriter + "' '" + aPath + "' rigid2", &locStatus);
  if (locStatus != 0)
    ADD_FAILURE() << "krb_writer.py failed for " << aPath;
  return locStatus == 0;
}
