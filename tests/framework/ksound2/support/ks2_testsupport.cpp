/*
 * Builds the inputs and the surroundings of the sound tests. Sound lists start as text from
 * SoundRecord(), which MakeSoundList() wraps in a group, writes beside the type definitions,
 * compiles and converts to a Zek file that it then opens. The file writers report failure through
 * their return value, and the steps after them stop on it. Engine switches global state of the
 * mixer, the timer and KS2_Utility, and its destructor puts the mixer and sound settings back, so
 * two of them must not overlap.
 */
#include "ks2_testsupport.h"

#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_milesengine.h"
#include "ks2_utility.h"
#include "snd_mixer.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace
{
  // Appends the low 16 bits, low byte first as WAV requires, whatever the host's byte order.
  // Higher bits are dropped.
  void locPut16(std::vector<uint8_t>& anOut, uint32_t aValue)
  {
    anOut.push_back((uint8_t)aValue);
    anOut.push_back((uint8_t)(aValue >> 8));
  }
  // Low half first: 0x12345678 becomes 78 56 34 12.
  void locPut32(std::vector<uint8_t>& anOut, uint32_t aValue)
  {
    locPut16(anOut, aValue & 0xFFFF);
    locPut16(anOut, aValue >> 16);
  }
  bool locWrite(const std::string& aPath, const std::string& aText)
  {
    std::ofstream locFile(aPath, std::ios::binary);
    locFile << aText;
    return (bool)locFile;
  }

  // SoundRecord() writes these type and field names literally, so a name changed here must change
  // there too.
  const char* const locTypes = R"(CLASS KS_EnvelopePoint
{
	DECIMAL myDistance 0
	DECIMAL myVolume 0
}
SCRIPTCLASS KS_Envelope
{
	KS_EnvelopePoint
}
CLASS KS_SoundSpec
{
	TEXT myFileName
	KS_Envelope myEnvelope
	NUMBER mySoundBudgetGroup 0
}
SCRIPTCLASS KS_SoundSpecs
{
	KS_SoundSpec
}
CLASS KS_Sound
{
	NUMBER myNumChannels 1
	KS_SoundSpecs mySpecs
}
CLASS KS_MultiSoundTransition
{
	TEXT mySoundName
	DECIMAL myTransition 0
}
SCRIPTCLASS KS_MultiSound
{
	KS_MultiSoundTransition
}
SCRIPTCLASS KS_SoundGroup
{
	KS_Sound
	KS_MultiSound
	KS_SoundGroup
}
)";
}

bool ks2test::WriteWav(const std::string& aPath, int aRate, int aChannels, double aSeconds, double aFrequency,
                       double anAmplitude)
{
  // Adding 0.5 rounds to the nearest frame: 1.0 s at 22,050 Hz gives 22,050 frames, which in mono
  // is 44,100 data bytes.
  const uint32_t locFrames = (uint32_t)(aSeconds * aRate + 0.5);
  const uint32_t locData = locFrames * (uint32_t)aChannels * 2u;
  std::vector<uint8_t> locOut;
  locOut.insert(locOut.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 8 + 16 of the format chunk and 8 of
  // the data chunk's header make 36.
  locPut32(locOut, 36 + locData);
  locOut.insert(locOut.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  locPut32(locOut, 16);
  // Format tag 1 is plain PCM.
  locPut16(locOut, 1);
  locPut16(locOut, (uint32_t)aChannels);
  locPut32(locOut, (uint32_t)aRate);
  locPut32(locOut, (uint32_t)aRate * (uint32_t)aChannels * 2u);
  locPut16(locOut, (uint32_t)aChannels * 2u);
  locPut16(locOut, 16);
  locOut.insert(locOut.end(), {'d', 'a', 't', 'a'});
  locPut32(locOut, locData);
  for (uint32_t i = 0; i < locFrames; ++i)
  {
    // Scaling by 32767 keeps an amplitude of 1 inside int16_t at both ends. The same value goes to
    // each channel of the frame.
    const double locValue = anAmplitude * 32767.0 * std::sin(2.0 * M_PI * aFrequency * i / aRate);
    for (int c = 0; c < aChannels; ++c)
      locPut16(locOut, (uint32_t)(int16_t)std::lrint(locValue));
  }
  std::ofstream locFile(aPath, std::ios::binary);
  locFile.write(reinterpret_cast<const char*>(locOut.data()), (std::streamsize)locOut.size());
  return (bool)locFile;
}

bool ks2test::WriteBytes(const std::string& aPath, size_t aSize)
{
  std::ofstream locFile(aPath, std::ios::binary);
  const std::string locChunk(aSize, 'x');
  locFile << locChunk;
  return (bool)locFile;
}

// Returns the path written, or an empty string on failure, which MakeSoundList() tests for.
std::string ks2test::WriteSoundTypes(const std::string& aFolder)
{
  const std::string locPath = aFolder + "/sounds.velmtype";
  return locWrite(locPath, locTypes) ? locPath : std::string();
}

// Names and paths go into the text unescaped, so a path must not contain a double quote.
std::string ks2test::SoundRecord(const std::string& aName, int aChannels, const std::vector<Spec>& someSpecs)
{
  std::string locText = "KS_Sound " + aName + "\n{\n\tmyNumChannels " + std::to_string(aChannels) + "\n\tmySpecs\n\t{\n";
  for (const Spec& locSpec : someSpecs)
  {
    locText += "\t\tKS_SoundSpec " + locSpec.myName + "\n\t\t{\n\t\t\tmyFileName \"" + locSpec.myFile + "\"\n";
    locText += "\t\t\tmySoundBudgetGroup " + std::to_string(locSpec.myBudgetGroup) + "\n\t\t\tmyEnvelope\n\t\t\t{\n";
    int locIndex = 0;
    for (const auto& locPoint : locSpec.myEnvelope)
    {
      char locBuffer[160];
      // Point names restart at P0 for each spec, so they are unique only within one envelope.
      snprintf(locBuffer, sizeof(locBuffer),
               "\t\t\t\tKS_EnvelopePoint P%d\n\t\t\t\t{\n\t\t\t\t\tmyDistance %g\n\t\t\t\t\tmyVolume %g\n\t\t\t\t}\n",
               locIndex++, (double)locPoint.first, (double)locPoint.second);
      locText += locBuffer;
    }
    locText += "\t\t\t}\n\t\t}\n";
  }
  return locText + "\t}\n}\n";
}

// Returns null as soon as a step fails. Both the .velm and the .zek file stay in aFolder, and
// tests also load the latter by path.
Zek* ks2test::MakeSoundList(const std::string& aFolder, const std::string& aName, const std::string& someRecords)
{
  const std::string locTypesPath = WriteSoundTypes(aFolder);
  const std::string locVelm = aFolder + "/" + aName + ".velm";
  const std::string locZek = aFolder + "/" + aName + ".zek";
  if (locTypesPath.empty() ||
      !locWrite(locVelm, "INCLUDE " + locTypesPath + "\nKS_SoundGroup mySoundTypes\n{\n" + someRecords + "}\n"))
    return nullptr;
  VelmNameSpace locNameSpace;
  // Compile() fills the namespace that the conversion reads, so the order is fixed and a failed
  // compile skips the conversion.
  if (!VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr) ||
      !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
    return nullptr;
  return Zek::Create(locZek.c_str(), false);
}

const Zek* ks2test::SoundTypes(const Zek* aDocument)
{
  return aDocument ? aDocument->GetMember("mySoundTypes") : nullptr;
}

// Values from 2^31 up have 2^32 subtracted to fit a signed int. "Good" sums to 394 in the low half
// and 943 in the high half: 943 * 65536 + 394 = 61800842, which stays positive. A failed command
// gives 0. The text is passed in single quotes and must not contain one.
int ks2test::PythonAdler32(const std::string& aText)
{
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 -c \"import zlib,sys; v=zlib.adler32(sys.argv[1].encode()); print(v-(1<<32) if v>=(1<<31) else v)\" '" +
                    aText + "'",
                  &locStatus);
  return locStatus == 0 ? std::stoi(locOut) : 0;
}

void ks2test::SetTimes(double aRealTime, float aGameTime, float anElapsed)
{
  KI_Time::ourRealCurrentTime = aRealTime;
  KI_Time::ourCurrentTime = aGameTime;
  KI_Time::ourElapsedTime = anElapsed;
}

ks2test::Engine::Engine(const Zek* someSettings, int aQuality)
{
  SetTimes(0.0, 0.0f, 0.0f);
  // The driver kind is chosen before the engine is created, so that the engine comes up on the
  // silent driver.
  SND_SetDriverKind("silent");
  myUpFlag = KS2_MilesEngine::Create("sound", aQuality, someSettings);
  SND_SilentUseManualClock(true);
}

ks2test::Engine::~Engine()
{
  // Managed sounds go while the engine still exists. The static flag and waiting list are reset as
  // well, or a deferred sound would carry over into the next test.
  KS2_Utility::DestroyManagedSounds();
  KS2_Utility::ourUseSoundsToLoad = false;
  KS2_Utility::ourSoundsToLoad.RemoveAll();
  KS2_Engine::Destroy();
  SND_SilentUseManualClock(false);
  SND_SetDriverKind(nullptr);
}

bool ks2test::CompileVelm(const std::string& aVelmPath, const std::string& aZekPath)
{
  VelmNameSpace locNameSpace;
  if (!VelmCompiler::Compile(locNameSpace, aVelmPath.c_str(), nullptr, nullptr))
    return false;
  return VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, aZekPath.c_str());
}
