// Fixtures of the environment, mood and light tests: Velm text compiled to
// Zek documents (environment records, weather lists, mood change files and
// the list naming them) and small model files written by the renderer tests'
// independent model writer.
#pragma once

#include <string>

class Zek;

namespace sy3dtest
{
  // The Velm classes of environments, weathers and moods.
  extern const char* const ourEnvironmentTypes;

  // Writes aFolder/aName.velm (the types file included) and compiles it to
  // aFolder/aName.zek; the loaded document, or null (with a test failure).
  Zek* MakeDocument(const std::string& aFolder, const std::string& aName, const std::string& aBody);
  // The path of the compiled document (MakeDocument without loading it).
  std::string CompileDocument(const std::string& aFolder, const std::string& aName, const std::string& aBody);

  // A mood change file with the given variable records (Velm text of
  // "MoodVariable" instances); its compiled path.
  std::string MoodFile(const std::string& aFolder, const std::string& aName, const std::string& someVariables);
  // One "MoodVariable" instance.
  std::string MoodVariable(const std::string& anId, const std::string& aName, const std::string& aType, bool anEnable,
                           bool aUseEnv, float aD0, float aD1 = 0.0f, float aD2 = 0.0f);

  // A rigid two-bone model (krb_writer.py "rigid2") at aPath.
  bool WriteModel(const std::string& aPath);
}
