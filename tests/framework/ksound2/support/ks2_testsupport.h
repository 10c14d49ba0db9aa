// Fixtures of the sound tests: WAV files written here, sound specification
// documents (Velm text compiled to Zek), and an engine over the silent mixer
// with its manual clock and the frame timer's clocks set by the test.
#pragma once

#include "zav_testutil.h"

#include <cstdint>
#include <string>
#include <vector>

class Zek;

namespace ks2test
{
  // A 16-bit PCM WAV of aSeconds of a sine (amplitude 0..1 of full scale).
  bool WriteWav(const std::string& aPath, int aRate, int aChannels, double aSeconds, double aFrequency = 440.0,
                double anAmplitude = 0.5);
  // A file of exactly aSize bytes (its content does not matter to the cache).
  bool WriteBytes(const std::string& aPath, size_t aSize);

  // The types of sound specifications ("KS_Sound", "KS_SoundGroup",
  // "KS_MultiSound") written beside a document.
  std::string WriteSoundTypes(const std::string& aFolder);
  // A "KS_Sound" record: channels, then (file, points) per spec.
  struct Spec
  {
    std::string myName;
    std::string myFile;
    std::vector<std::pair<float, float>> myEnvelope;
    int myBudgetGroup = 0;
  };
  std::string SoundRecord(const std::string& aName, int aChannels, const std::vector<Spec>& someSpecs);
  // Compiles the records (each a "KS_Sound ..." or a group) as the members of
  // a "KS_SoundGroup mySoundTypes" record; the Zek document or null.
  Zek* MakeSoundList(const std::string& aFolder, const std::string& aName, const std::string& someRecords);
  // The Zek member "mySoundTypes" of a document from MakeSoundList.
  const Zek* SoundTypes(const Zek* aDocument);

  // The unsigned Adler-32 Python's zlib gives for aText, as a signed int.
  int PythonAdler32(const std::string& aText);

  // Frame timer clocks.
  void SetTimes(double aRealTime, float aGameTime, float anElapsed);

  // A silent engine with the manual mixer clock, torn down with the managed sounds.
  class Engine
  {
  public:
    explicit Engine(const Zek* someSettings = nullptr, int aQuality = 0);
    ~Engine();
    bool IsUp() const { return myUpFlag; }

  private:
    bool myUpFlag;
  };
}

namespace ks2test
{
  bool CompileVelm(const std::string& aVelmPath, const std::string& aZekPath);
}
