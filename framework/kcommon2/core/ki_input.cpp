/*
 * Holds the one installed input manager, which owns its devices and brings them up to date once
 * per Update. A live frame polls the devices, while a replayed frame fills them from a loaded
 * recording; both can then be written to a recording file. InitCommon starts the clock and seeds
 * the random numbers, and a recording stores that seed with the device list so that a replay can
 * restore both. StartRecording therefore belongs after the devices have been added.
 */
#include "ki_input.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_inputrecording.h"
#include "ki_time.h"

#include <ctime>

KI_Input* KI_Input::ourInstance = nullptr;

namespace
{
  // Names of the keyboard's buttons by scan code; null where a code has none.
  struct locKeyName
  {
    int myCode;
    const char* myName;
  };
  // The codes have gaps, for example between 83 and 156, so the table is searched by code and not
  // indexed.
  const locKeyName locKeyNames[] = {
    {1, "ESCAPE"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"},
    {11, "0"}, {12, "MINUS"}, {13, "EQUAL"}, {14, "BACKSPACE"}, {15, "TAB"}, {16, "Q"}, {17, "W"}, {18, "E"},
    {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"}, {25, "P"}, {26, "LBRACKET"},
    {27, "RBRACKET"}, {28, "RETURN"}, {29, "LCTRL"}, {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"},
    {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, "SEMICOLON"}, {40, "ZELPA"}, {41, "TILDE"}, {42, "LSHIFT"},
    {43, "BACKSLASH"}, {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, "COMMA"},
    {52, "DOT"}, {53, "SLASH"}, {54, "RSHIFT"}, {55, "NUMPADMUL"}, {56, "LALT"}, {57, "SPACE"}, {58, "CAPSLOCK"},
    {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"},
    {68, "F10"}, {69, "NUMLOCK"}, {70, "SCROLLLOCK"}, {71, "NUMPAD7"}, {72, "NUMPAD8"}, {73, "NUMPAD9"},
    {74, "NUMPADMINUS"}, {75, "NUMPAD4"}, {76, "NUMPAD5"}, {77, "NUMPAD6"}, {78, "NUMPADPLUS"}, {79, "NUMPAD1"},
    {80, "NUMPAD2"}, {81, "NUMPAD3"}, {82, "NUMPAD0"}, {83, "NUMPADDOT"}, {156, "ENTER"}, {157, "RCTRL"},
    {179, "NUMPADCOMMA"}, {181, "NUMPADDIV"}, {183, "PRTSCR"}, {184, "RALT"}, {197, "PAUSE"}, {199, "HOME"},
    {200, "UP"}, {201, "PAGEUP"}, {203, "LEFT"}, {205, "RIGHT"}, {207, "END"}, {208, "DOWN"}, {209, "PAGEDOWN"},
    {210, "INS"}, {211, "DEL"}, {219, "LWIN"}, {220, "RWIN"}, {221, "APPMENU"}, {256, "SHIFT"}, {257, "ALT"},
    {258, "CTRL"},
  };

  // The position is the button index; the closing NUM_BUTTONS entry is an ordinary name here,
  // returned for index 15.
  const char* const locButtonNames[] = {
    "LBUTTON", "RBUTTON", "MBUTTON", "TBUTTON", "BUTTON_4", "BUTTON_5", "BUTTON_6", "BUTTON_7",
    "BUTTON_8", "BUTTON_9", "BUTTON_10", "BUTTON_11", "BUTTON_12", "BUTTON_13", "BUTTON_14", "NUM_BUTTONS",
  };
  const char* const locAxisNames[] = {"X", "Y", "WHEEL", "NUM_AXIS"};

  // The generated name of the last unknown number.
  char locGeneratedName[32];
}

// The manager starts active, so ActivateAll does nothing until DeactivateAll has run.
KI_Input::KI_Input()
  : myIsReplaying(false), myIsRecording(false), myIsActive(true), mySeed(0), myFile(nullptr), myDevices{},
    myNumDevices(0), myCompositionCursor(0), myNumCandidates(0), myCandidateSelection(0), myCandidatePageStart(0),
    myCandidatePageSize(DEFAULT_CANDIDATE_PAGE_SIZE), myCandidates{}, myHadInput(false), myReplay(nullptr)
{
}

KI_Input::~KI_Input()
{
  // Closes a recording that is still running before the devices go.
  StopRecording();
  for (uint32_t i = 0; i < myNumDevices; ++i)
    delete myDevices[i];
  myNumDevices = 0;
  delete myReplay;
  myReplay = nullptr;
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Never replaces an installed manager; on false the caller still owns aManager.
bool KI_Input::Install(KI_Input* aManager)
{
  if (ourInstance || !aManager)
    return false;
  ourInstance = aManager;
  return true;
}

void KI_Input::Destroy()
{
  if (ourInstance)
  {
    KI_Input* locManager = ourInstance;
    for (uint32_t i = 0; i < locManager->myNumDevices; ++i)
    {
      delete locManager->myDevices[i];
      locManager->myDevices[i] = nullptr;
    }
    // With the count at 0 the destructor's own loop finds nothing, so no device is deleted twice.
    locManager->myNumDevices = 0;
    delete locManager;
    ourInstance = nullptr;
  }
  // Runs even when no manager was installed.
  KI_Time::Destroy();
}

// The clock comes first: if it cannot be created, the seed stays unset and the random generator
// untouched.
bool KI_Input::InitCommon()
{
  if (!KI_Time::Create())
    return false;
  mySeed = uint32_t(uint64_t(time(nullptr)));
  KC_SRand(mySeed);
  return true;
}

// On success the manager owns the device and deletes it; on false it remains with the caller.
bool KI_Input::AddDevice(KI_InputDevice* aDevice)
{
  if (!aDevice || myNumDevices >= MAX_DEVICES)
    return false;
  myDevices[myNumDevices++] = aDevice;
  return true;
}

// anIndex counts from 0 among the devices of that type only. With devices of types 1, 0, 1,
// GetDevice(1, 1) returns the third.
KI_InputDevice* KI_Input::GetDevice(int aType, int anIndex) const
{
  int locSeen = 0;
  for (uint32_t i = 0; i < myNumDevices; ++i)
  {
    if (myDevices[i]->myType != aType)
      continue;
    if (locSeen == anIndex)
      return myDevices[i];
    ++locSeen;
  }
  return nullptr;
}

void KI_Input::TakeTypedText()
{
}

bool KI_Input::ActivateAll()
{
  if (myIsActive)
    return true;
  for (uint32_t i = 0; i < myNumDevices; ++i)
    myDevices[i]->Activate();
  myIsActive = true;
  return true;
}

bool KI_Input::DeactivateAll()
{
  if (!myIsActive)
    return true;
  for (uint32_t i = 0; i < myNumDevices; ++i)
    myDevices[i]->Deactivate();
  myIsActive = false;
  return true;
}

// Ignores the flag and reports success.
bool KI_Input::SetIMEOpen(bool anOpenFlag)
{
  return true;
}

void KI_Input::Update()
{
  if (myIsReplaying)
    UpdateReplay();
  else
    UpdateLive();
}

// The order matters: time advances before the devices are polled, old typed text is cleared before
// new text is taken, and recording comes last so that it stores the state just polled.
void KI_Input::UpdateLive()
{
  myHadInput = false;
  KI_Time::Update();
  for (uint32_t i = 0; i < myNumDevices; ++i)
    myDevices[i]->Poll();
  myTypedText.Clear();
  TakeTypedText();
  RecordFrame();
}

void KI_Input::UpdateReplay()
{
  for (uint32_t i = 0; i < myNumDevices; ++i)
    myDevices[i]->BeginFrame();
  myTypedText.Clear();
  myHadInput = false;
  // After the recording has ended myIsReplaying stays true, so later updates stop here: the
  // devices only begin a frame, and live input is not polled.
  if (!myReplay)
    return;
  if (!myReplay->PlayFrame(myDevices, myNumDevices))
  {
    KC_DEBUG("The input recording has ended");
    delete myReplay;
    myReplay = nullptr;
    return;
  }
  // An axis off zero or a button held down counts as input; the loops end at the first one found.
  for (uint32_t d = 0; d < myNumDevices && !myHadInput; ++d)
  {
    const KI_InputDevice* locDevice = myDevices[d];
    for (uint32_t a = 0; a < locDevice->myNumAxes && !myHadInput; ++a)
      myHadInput = locDevice->myAxes[a].myValue != 0.0f;
    for (uint32_t b = 0; b < locDevice->myNumButtons && !myHadInput; ++b)
      myHadInput = locDevice->myButtons[b].myIsDown;
  }
  // A replay can itself be recorded, frame by frame.
  RecordFrame();
}

void KI_Input::RecordFrame()
{
  if (!myIsRecording)
    return;
  if (!KI_InputRecording::WriteFrame(myFile, myDevices, myNumDevices))
  {
    KC_ERROR("Writing a frame of the input recording failed; the recording stops");
    // Stopping clears myIsRecording, so a full disk is reported once and not on every frame.
    StopRecording();
  }
}

bool KI_Input::StartRecording(const char* aPath)
{
  if (myIsRecording || !aPath)
    return false;
  FILE* locFile = fopen(aPath, "wb");
  if (!locFile)
    return false;
  // Without buffering, each write leaves the process at once, so frames already written survive a
  // crash of the program. The call has to come before the first write to the stream.
  if (setvbuf(locFile, nullptr, _IONBF, 0) != 0)
  {
    fclose(locFile);
    return false;
  }
  if (!KI_InputRecording::WriteHeader(locFile, mySeed, myDevices, myNumDevices))
  {
    fclose(locFile);
    return false;
  }
  // The members are set only once the header is written, so a failed start leaves the manager not
  // recording.
  myFile = locFile;
  myIsRecording = true;
  return true;
}

bool KI_Input::StopRecording()
{
  if (!myFile)
    return false;
  // The error flag must be read before fclose ends the stream. The result of fclose counts too,
  // since closing can also fail.
  const bool locFine = ferror(myFile) == 0;
  const bool locClosed = fclose(myFile) == 0;
  myFile = nullptr;
  myIsRecording = false;
  return locFine && locClosed;
}

bool KI_Input::CreateReplay(const char* aPath)
{
  if (ourInstance)
    return false;
  // The file is loaded before a manager exists, so an unreadable recording leaves nothing
  // installed.
  KI_InputReplay* locReplay = new KI_InputReplay();
  if (!locReplay->Load(aPath))
  {
    delete locReplay;
    return false;
  }
  KI_Input* locManager = new KI_Input();
  // Cannot be refused, because ourInstance was found null above.
  Install(locManager);
  if (!locManager->InitCommon())
  {
    // The manager has not been given the replay yet, so it is deleted separately; the manager's
    // destructor also clears ourInstance.
    delete locReplay;
    delete locManager;
    return false;
  }
  locManager->myIsReplaying = true;
  locManager->myReplay = locReplay;
  // The run's own seed, so that random numbers repeat.
  locManager->mySeed = locReplay->GetSeed();
  // Must follow InitCommon, which has already seeded the generator from the current time.
  KC_SRand(locManager->mySeed);
  for (uint32_t i = 0; i < locReplay->GetNumDevices(); ++i)
    locManager->AddDevice(locReplay->CreateDevice(i));
  return true;
}

const char* KI_Input::GetKeyName(int aCode)
{
  for (const locKeyName& locEntry : locKeyNames)
  {
    if (locEntry.myCode == aCode)
      return locEntry.myName;
  }
  // All three name functions share this buffer, so a generated name lasts only until the next
  // unknown number is asked for. Code 300 gives "key_300".
  KC_SFormat(locGeneratedName, sizeof(locGeneratedName), "key_%d", aCode);
  return locGeneratedName;
}

const char* KI_Input::GetButtonName(int anIndex)
{
  if (anIndex >= 0 && anIndex < int(sizeof(locButtonNames) / sizeof(locButtonNames[0])))
    return locButtonNames[anIndex];
  KC_SFormat(locGeneratedName, sizeof(locGeneratedName), "button_%d", anIndex);
  return locGeneratedName;
}

const char* KI_Input::GetAxisName(int anIndex)
{
  // As with the buttons, the closing entry is returned like a name: index 3 gives "NUM_AXIS", and
  // index 4 gives "axis_4".
  if (anIndex >= 0 && anIndex < int(sizeof(locAxisNames) / sizeof(locAxisNames[0])))
    return locAxisNames[anIndex];
  KC_SFormat(locGeneratedName, sizeof(locGeneratedName), "axis_%d", anIndex);
  return locGeneratedName;
}
