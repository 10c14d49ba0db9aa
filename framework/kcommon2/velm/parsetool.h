// The line reader of Velm text. A file opened through the file layer (disk
// and mounted archives) is read line by line, cleaned of blanks at both ends
// and of "//" comments, and counted so that errors can name their line. Word
// splitting is shared with the parsers of other text formats. A file on disk
// is read through a window of its own rather than whole, and each line is
// handed out in one buffer of the parser, where it may be cut into words in
// place.
#pragma once

#include "kc_string.h"
#include "kf_file.h"

#include <cstdint>

class ParseTool
{
public:
  ParseTool();
  ~ParseTool();
  ParseTool(const ParseTool&) = delete;
  ParseTool& operator=(const ParseTool&) = delete;

  // Closes any open file first; false (with a logged error) when the file
  // cannot be opened.
  bool Open(const char* aFileName);
  void Close();
  // True when no file is open or nothing is left to read.
  bool IsEOF() const;

  // The next non-empty cleaned line; false at the end of the file. Lines end
  // with LF or CR LF and are never split, however long.
  bool ReadLine(KC_String& anOut);
  // The line ReadLine would give next, without consuming it or counting it.
  bool PeekLine(KC_String& anOut);
  // The next line as ReadLine gives it, in the parser's own buffer: the
  // caller may write into it (SplitInPlace) until the next read; null at the
  // end of the file.
  char* NextLine();

  // The open file's name (empty when closed) and the number of the last line
  // read: -1 after opening, so the first line read is line 0. Empty and
  // comment lines are not counted.
  const char* GetFileName() const { return myFileName.GetString(); }
  int GetLineNumber() const { return myLineNumber; }

  // A line that begins and ends with '"' is one word. Otherwise the line is
  // cut at its first space or, without one, at its first tab: the first word
  // is the text before it and the rest everything after it, unchanged.
  static void SplitLine(const char* aLine, KC_String& aFirstWord, KC_String& aRest);
  static KC_String GetFirstWord(const char* aLine);
  static KC_String GetRemainder(const char* aLine);
  // SplitLine on a line that may be cut: the first word is the line itself,
  // ended where the rest begins; the rest (*aRest) is the text after the
  // cut, or the empty end of the line.
  static char* SplitInPlace(char* aLine, char*& aRest);

  // Cleans one raw line: characters below '!' go at both ends, and so does
  // everything from a "//" that does not lie between the first and the last
  // double quote of the line, so that quoted values keep their "//".
  static void CleanLine(const char* aLine, int aLength, KC_String& anOut);

private:
  enum
  {
    WINDOW_SIZE = 65536,
  };
  // The raw line at the read position: its text and length in the window;
  // false at the end of the file. Moves the read position past it.
  bool NextRawLine(const char*& aText, uint32_t& aLength);
  // Reads more of a streamed file, keeping the window from myMark on.
  bool FillWindow();
  bool GrowLine(int aLength);

  KF_File myFile;
  KC_String myFileName;
  int myLineNumber;
  // Read position in the file.
  uint32_t myPos;
  // The part of the file at hand: the file's memory image, or for a file
  // read from disk a window of it that starts at myWindowStart.
  const char* myWindow;
  uint32_t myWindowStart;
  uint32_t myWindowLength;
  char* myOwnWindow;
  uint32_t myOwnWindowSize;
  // Where the line being read began: the window keeps it, so that a look-
  // ahead can go back.
  uint32_t myMark;
  // The last line handed out, cleaned and terminated.
  char* myLine;
  int myLineSize;
};
