// The receivers of the debug system's output: the interface every listener
// implements, and the three listeners the core brings (the debug and error
// text files, standard error, and the debugger's output channel). Print may be
// called from several threads at once; each listener protects itself.
#pragma once

#include <cstdio>

class KC_DebugListener
{
public:
  KC_DebugListener() : myCompactFlag(false) {}
  virtual ~KC_DebugListener() {}

  // One line of text, without its line feed.
  virtual void Print(const char* aText) = 0;
  virtual void Close() {}
  virtual void Flush() {}

  // A compact listener receives only the message of an error, without the
  // lines that frame it.
  void SetCompact(bool anOnFlag) { myCompactFlag = anOnFlag; }
  bool IsCompact() const { return myCompactFlag; }

private:
  bool myCompactFlag;
};

// Writes each line as "[Www Mmm dd hh:mm:ss.mmm] text" to a text file that
// starts with a header naming it and the time it was created. A file that
// does not open gives a listener that prints nothing.
class KC_FileDebugListener : public KC_DebugListener
{
public:
  // Opens aPath for appending or writing; with aFlushEachLineFlag the file is
  // unbuffered and flushed after every line, so that a crash loses nothing.
  KC_FileDebugListener(const char* aPath, bool anAppendFlag, bool aFlushEachLineFlag);
  ~KC_FileDebugListener() override;

  void Print(const char* aText) override;
  void Close() override;
  // Commits the file to disk.
  void Flush() override;

  bool IsOpen() const { return myFile != nullptr; }

private:
  FILE* myFile;
  bool myFlushEachLineFlag;
};

class KC_StderrDebugListener : public KC_DebugListener
{
public:
  void Print(const char* aText) override;
};

// Sends each line to an attached debugger (at most 4,092 characters of it).
class KC_MsDevOutputDebugListener : public KC_DebugListener
{
public:
  void Print(const char* aText) override;
};
