// The process-wide input manager: owns up to 32 input devices, updates them
// once per frame together with the frame timer, collects the text typed during
// the frame and keeps the input method editor's state for the in-game GUI.
// Because one update drives both the timer and the devices, a run can be
// recorded into an input recording and replayed frame by frame. The back end
// that creates real devices derives from this class (KI_InputOS, over the
// platform's input event and joystick layer); a replay runs on this class
// itself, with devices made from the recording.
#pragma once

#include "kc_string.h"
#include "ki_inputdevice.h"

#include <cstdint>
#include <cstdio>

class KI_InputReplay;

class KI_Input
{
public:
  enum
  {
    MAX_DEVICES = 32,
    CANDIDATE_BUFFER_SIZE = 2048,
    DEFAULT_CANDIDATE_PAGE_SIZE = 9,
  };
  // The keyboard's buttons: the 256 keys by scan code, then the combined
  // modifier keys, which are down while the left or the right key is.
  enum
  {
    NUM_SCAN_CODES = 256,
    KEY_SHIFT = 256,
    KEY_ALT = 257,
    KEY_CTRL = 258,
    NUM_KEYBOARD_BUTTONS = 259,
  };
  // The scan codes of the left and right keys behind the combined ones.
  enum
  {
    KEY_LCTRL = 29,
    KEY_LSHIFT = 42,
    KEY_RSHIFT = 54,
    KEY_LALT = 56,
    KEY_RCTRL = 157,
    KEY_RALT = 184,
  };

  static KI_Input* GetInstance() { return ourInstance; }
  // Deletes every device, then the manager, and destroys the frame timer.
  static void Destroy();
  // A manager whose devices and frames come from the recording at aPath.
  // False when a manager exists or the recording is missing or damaged.
  static bool CreateReplay(const char* aPath);

  virtual ~KI_Input();
  // The back end hands over the text and composition of the last frame.
  virtual void TakeTypedText();
  virtual bool ActivateAll();
  virtual bool DeactivateAll();
  virtual bool SetIMEOpen(bool anOpenFlag);
  // Once per frame, before the frame's logic.
  virtual void Update();

  // Creates the frame timer and seeds the C random generator with the
  // current time, which becomes the run's seed.
  bool InitCommon();

  // The anIndex-th device of that type, in device order, or null.
  KI_InputDevice* GetDevice(int aType, int anIndex) const;
  uint32_t GetNumDevices() const { return myNumDevices; }
  KI_InputDevice* GetDeviceAt(uint32_t anIndex) const { return anIndex < myNumDevices ? myDevices[anIndex] : nullptr; }
  // Takes the device; false (the caller keeps it) when 32 devices exist.
  bool AddDevice(KI_InputDevice* aDevice);

  // Every frame from the next update on goes to the file at aPath, which is
  // written unbuffered so that each frame reaches the disk at once. False
  // when a recording runs or the file cannot be made.
  bool StartRecording(const char* aPath);
  // Closes the recording; false when its last writes failed.
  bool StopRecording();

  // Names for texts such as key bindings. Unknown numbers get a generated
  // name in a buffer that the next call overwrites.
  static const char* GetKeyName(int aCode);
  static const char* GetButtonName(int anIndex);
  static const char* GetAxisName(int anIndex);

  bool myIsReplaying;
  bool myIsRecording;
  bool myIsActive;
  uint32_t mySeed;
  FILE* myFile;  // the recording
  KI_InputDevice* myDevices[MAX_DEVICES];
  uint32_t myNumDevices;
  // Text typed during the last frame, with control codes for the navigation
  // keys: 1 left, 2 right, 3 up, 4 down, 5 home, 6 end, 7 delete, 128 page
  // up, 129 page down.
  KC_Str<KC_LocChar, 0> myTypedText;
  KC_Str<KC_LocChar, 0> myComposition;
  int myCompositionCursor;
  uint32_t myNumCandidates;
  uint32_t myCandidateSelection;
  uint32_t myCandidatePageStart;
  uint32_t myCandidatePageSize;
  // The candidate strings, each zero-terminated, back to back.
  KC_LocChar myCandidates[CANDIDATE_BUFFER_SIZE];
  bool myHadInput;

protected:
  KI_Input();
  // Makes aManager the process-wide manager; false when one exists.
  static bool Install(KI_Input* aManager);

private:
  KI_Input(const KI_Input&) = delete;
  KI_Input& operator=(const KI_Input&) = delete;

  void UpdateLive();
  void UpdateReplay();
  void RecordFrame();

  KI_InputReplay* myReplay;

  static KI_Input* ourInstance;
};
