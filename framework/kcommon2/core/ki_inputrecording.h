// The input recording file: a header describing the devices and then one
// record per frame with the frame timer's four values and the axis and button
// changes of that frame. All fields are little-endian and written explicitly.
// Version 1, which is written, gives a button record 2 bytes and the button 8
// bits of index: the keyboard's combined keys (256 to 258) are not recorded,
// and a replay makes them from their left and right keys as the live keyboard
// does. Version 2 files, whose button records have an 11-bit index and a
// flags word, are still read. The reader checks the whole file before a
// replay starts, so a damaged recording is refused instead of being half
// played.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class KI_InputDevice;

class KI_InputRecording
{
public:
  enum
  {
    KINPUT_FILEVERSION = 1,
    VERSION_WIDE_BUTTONS = 2,
  };
  enum
  {
    NAME_BYTES = 256,
    // Axis and button records address device index x 2048 + item index.
    INDEX_LIMIT = 2048,
    MAX_FRAME_AXES = 63,
    MAX_FRAME_BUTTONS = 1023,
    FRAME_TIMER_BYTES = 24,
  };
  // Bits of a button record's flags: the low 3 bits of a version 1 record
  // (device index x 2048 + button index x 8 + flags), the flags word of a
  // version 2 one.
  enum
  {
    FLAG_IS_DOWN = 1,
    FLAG_RELEASED_AND_PRESSED = 2,
    FLAG_PRESSED_AND_RELEASED = 4,
    NARROW_BUTTON_SHIFT = 3,
    NARROW_BUTTON_LIMIT = 256,
  };
  static_assert((NARROW_BUTTON_LIMIT << NARROW_BUTTON_SHIFT) == INDEX_LIMIT, "a button record fills its device's range");
  static_assert((FLAG_IS_DOWN | FLAG_RELEASED_AND_PRESSED | FLAG_PRESSED_AND_RELEASED) < (1 << NARROW_BUTTON_SHIFT),
                "the flags lie below the button index");

  // One write per call, so that an interrupted run loses at most the frame
  // being written. False when the stream did not take all of it.
  static bool WriteHeader(FILE* aFile, uint32_t aSeed, KI_InputDevice* const* someDevices, uint32_t aNumDevices);
  // The frame timer's current values, then the axes whose change is not 0
  // and the buttons that went down or up, in device order.
  static bool WriteFrame(FILE* aFile, KI_InputDevice* const* someDevices, uint32_t aNumDevices);
};

// A recording read and checked whole, then played one frame per call.
class KI_InputReplay
{
public:
  KI_InputReplay();

  // False, with one logged error, when the file is missing or damaged: an
  // unknown version, more than 32 devices, an unknown device type, counts
  // beyond the record limits, a value that is not a finite number, a record
  // that addresses an axis or a button the devices do not have, or a file
  // that ends inside a record.
  bool Load(const char* aPath);

  uint32_t GetVersion() const { return myVersion; }
  uint32_t GetSeed() const { return mySeed; }
  uint32_t GetNumDevices() const { return uint32_t(myDevices.size()); }
  uint32_t GetNumFrames() const { return myNumFrames; }
  // A new device as the header describes it: name, type, axes with their
  // names and scales, buttons with their names.
  KI_InputDevice* CreateDevice(uint32_t anIndex) const;

  // Writes the next frame's timer values into the frame timer and its
  // changes into the devices; false when no frame is left. Records that name
  // a device, axis or button the given devices lack are passed over.
  bool PlayFrame(KI_InputDevice* const* someDevices, uint32_t aNumDevices);

private:
  struct DeviceInfo
  {
    uint32_t myNameOffset;
    int myType;
    uint32_t myNumAxes;
    uint32_t myAxesOffset;
    uint32_t myNumButtons;
    uint32_t myNumDeviceButtons;
    uint32_t myButtonsOffset;
  };

  bool Fail(const char* aPath, const char* aReason, uint32_t anOffset);
  bool CheckFrames(const char* aPath);
  // The whole file into myData; false (logged) when it cannot be read.
  bool ReadFile(const char* aPath);
  // The device record at aPos of myData (aPos moves past it); false
  // (logged) when it is incomplete or out of range.
  bool ReadDevice(const char* aPath, uint32_t& aPos, DeviceInfo& anInfo);
  uint32_t GetButtonRecordSize() const { return myVersion == KI_InputRecording::VERSION_WIDE_BUTTONS ? 4u : 2u; }

  std::vector<uint8_t> myData;
  std::vector<DeviceInfo> myDevices;
  uint32_t myVersion;
  uint32_t mySeed;
  uint32_t myFirstFrame;
  uint32_t myCursor;
  uint32_t myNumFrames;
};
