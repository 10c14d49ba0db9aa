// Remembered window placement: the interface every remembered window
// implements (size, position, visibility, maximised state, centring), and the
// persister that writes and reads one window's values directly in the
// editor's registry key ("<name>SizeX", "<name>PosX", "<name>Visible", ...).
#pragma once

#include "kc_string.h"

#include <cstdint>

class EDC_Registry;

class EDC_IGuiPersistant
{
public:
  // The groups myPersistFlags selects.
  enum
  {
    PERSIST_POSITION = 1,
    PERSIST_SIZE = 2,
    PERSIST_VISIBILITY = 4,
    PERSIST_MAXIMIZED = 8,
  };

  EDC_IGuiPersistant() : myPersistFlags(PERSIST_POSITION | PERSIST_SIZE | PERSIST_VISIBILITY | PERSIST_MAXIMIZED),
                         myCenteredFlag(false)
  {
  }

  virtual KC_String GetPersistName() = 0;
  // False while the window cannot say (minimised, say).
  virtual bool GetSize(int& aWidth, int& aHeight) = 0;
  virtual bool GetPosition(int& aLeft, int& aTop) = 0;
  virtual bool IsVisible() = 0;
  virtual bool SetSize(int aWidth, int aHeight) = 0;
  virtual bool SetPosition(int aLeft, int aTop) = 0;
  virtual bool SetVisible(bool aVisibleFlag) = 0;
  virtual bool SetMaximized(bool aMaximizedFlag) { return true; }
  virtual bool IsMaximized() { return false; }
  virtual void Center() {}
  virtual bool IsCentered() { return myCenteredFlag; }

  int32_t myPersistFlags;
  bool myCenteredFlag;

protected:
  // Windows are deleted as themselves, never through this second base.
  ~EDC_IGuiPersistant() = default;
};

class EDC_GuiPersister
{
public:
  // Opens (creating it when missing) aKeyPath below the current user.
  explicit EDC_GuiPersister(const char* aKeyPath);
  ~EDC_GuiPersister();
  EDC_GuiPersister(const EDC_GuiPersister&) = delete;
  EDC_GuiPersister& operator=(const EDC_GuiPersister&) = delete;

  bool IsOpen() const { return myRegistry != nullptr; }
  bool Persist(EDC_IGuiPersistant& aWindow);
  // A missing value reads as its default; -1 for a size or position
  // component leaves that part of the window as designed.
  bool Restore(EDC_IGuiPersistant& aWindow, int aLeft, int aTop, int aWidth, int aHeight, bool aVisibleFlag,
               bool aMaximizedFlag, bool aCenteredFlag);

private:
  EDC_Registry* myRegistry;
};
