// A tagged binary container: a flat run of small typed values (integers,
// floats, booleans, strings, wide strings, raw data), each known by the
// Adler-32 hash of its name, kept in memory as a book of 16 KB pages and
// stored as zlib-packed pages behind the version string "BinTagFormat2".
// Replays are written on it: groups of values are built in files of their
// own and appended whole, readers find values by name, take groups out as
// files of their own and walk the values in order.
//
// A chunk at book offset p: u32 tag, u32 size (13 + payload), u8 type, u32
// extent (bytes from p to the end of the chunks nested in it), payload. The
// chunk at 0 is the root; its extent is the book's total size T.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kf_file.h"

#include <cstdint>

class SYCO_BinTagFile
{
public:
  enum
  {
    BTH_HEADER_SIZE = 13,
    PAGE_SIZE = 16384,
    MAX_ZIPPED_PAGE_SIZE = 18432,
  };

  enum Type
  {
    TYPE_INT = 0,
    TYPE_UINT = 1,
    TYPE_FLOAT = 2,
    TYPE_BOOL = 3,
    TYPE_STRING = 4,
    TYPE_LOCSTRING = 5,
    TYPE_DATA = 6,
  };

  // The content: one byte space over zero-filled pages; values may straddle
  // pages.
  class DataBook
  {
  public:
    struct DataPage
    {
      uint8_t myBytes[PAGE_SIZE];
    };

    DataBook();
    ~DataBook();
    DataBook(const DataBook&) = delete;
    DataBook& operator=(const DataBook&) = delete;

    // Writes at any offset, adding zeroed pages as needed.
    bool Write(uint32_t anOffset, const void* someBytes, uint32_t aLength);
    // False (nothing copied) where the bytes lie beyond the pages held.
    bool Read(uint32_t anOffset, void* aBuffer, uint32_t aLength) const;
    uint32_t ReadU32(uint32_t anOffset) const;
    uint8_t ReadU8(uint32_t anOffset) const;
    bool WriteU32(uint32_t anOffset, uint32_t aValue);
    // The bytes the pages hold.
    uint64_t GetLoadedSize() const { return (uint64_t)myPages.Count() * PAGE_SIZE; }
    bool HasByte(uint64_t anOffset) const { return anOffset < GetLoadedSize(); }
    // The root's size field is 0 or 13: no payload.
    bool IsEmpty() const;
    // Back to one zeroed page.
    void Reset();
    // Reads pages from the file until the budget (-1: no limit) is spent or
    // the pages end; damaged pages end the read, what came before stays.
    void Load(KF_File& aFile, int aBudget);
    // A zeroed page; aZeroFlag false leaves the bytes for the caller to fill.
    bool AddPage(bool aZeroFlag = true);

    KC_GrowingArray<DataPage*> myPages;
  };

  static SYCO_BinTagFile* Create(const char* aPath);
  SYCO_BinTagFile();
  ~SYCO_BinTagFile();
  SYCO_BinTagFile(const SYCO_BinTagFile&) = delete;
  SYCO_BinTagFile& operator=(const SYCO_BinTagFile&) = delete;

  void SetFileName(const char* aPath) { myFileName = aPath ? aPath : ""; }
  const KC_String& GetFileName() const { return myFileName; }
  void Clear();

  // Values, appended at the end of the book.
  bool AddInt(const char* aName, int aValue);
  bool AddUInt(const char* aName, unsigned aValue);
  bool AddFloat(const char* aName, float aValue);
  bool AddBool(const char* aName, bool aValue);
  bool AddString(const char* aName, const KC_String& aValue);
  // Nothing is added for a null or empty text.
  bool AddLocString(const char* aName, const KC_Str<KC_LocChar, 0>& aValue);
  bool AddData(const char* aName, const void* someBytes, uint32_t aLength);
  bool AddChunk(const char* aName, uint8_t aType, const void* someBytes, uint32_t aLength);
  // The other file's whole book, nested under its root.
  bool AppendFile(const SYCO_BinTagFile& anOther);
  // This file becomes a copy of the other's book and current position (not
  // its name or disk state); false when the copy cannot be held.
  bool CopyFrom(const SYCO_BinTagFile& anOther);

  // Searches walk forward from the current chunk.
  void Rewind() { myCurrentPos = 0; }
  uint32_t GetCurrentPos() const { return myCurrentPos; }
  bool FindTag(const char* aName);
  bool NextChunk();
  bool FindTagTyped(const char* aName, uint8_t aType);

  int GetInt(const char* aName, int aDefault);
  unsigned GetUInt(const char* aName, unsigned aDefault);
  float GetFloat(const char* aName, float aDefault);
  bool GetBool(const char* aName, bool aDefault);
  KC_String GetString(const char* aName, const char* aDefault);
  KC_Str<KC_LocChar, 0> GetLocString(const char* aName, const KC_LocChar* aDefault);
  // Copies at most aCapacity bytes and moves on to the next chunk.
  uint32_t GetData(const char* aName, void* aBuffer, uint32_t aCapacity);
  int RewindAndGetInt(const char* aName, int aDefault);
  unsigned RewindAndGetUInt(const char* aName, unsigned aDefault);
  float RewindAndGetFloat(const char* aName, float aDefault);
  bool RewindAndGetBool(const char* aName, bool aDefault);
  KC_String RewindAndGetString(const char* aName, const char* aDefault);
  KC_Str<KC_LocChar, 0> RewindAndGetLocString(const char* aName, const KC_LocChar* aDefault);
  uint32_t RewindAndGetData(const char* aName, void* aBuffer, uint32_t aCapacity);
  // The next chunk of that name and everything nested in it become the out
  // file's whole book; the position moves past it.
  bool GetChunkForTag(const char* aName, SYCO_BinTagFile& anOut);

  // The root chunk.
  int GetType() const;
  uint32_t GetChunkDataSize() const;
  uint32_t GetTotalSize() const { return myBook.ReadU32(9); }
  bool Priv_Validate(uint8_t aType) const;
  int GetChunkInt(int aDefault) const;
  unsigned GetChunkUInt(unsigned aDefault) const;
  float GetChunkFloat(float aDefault) const;
  bool GetChunkBool(bool aDefault) const;
  KC_String GetChunkString(const char* aDefault) const;
  KC_Str<KC_LocChar, 0> GetChunkLocString(const KC_LocChar* aDefault) const;
  uint32_t GetChunkData(void* aBuffer, uint32_t aCapacity) const;
  bool ReadRaw(void* aBuffer, uint32_t anOffset, uint32_t aLength) const;
  bool IsEmpty() const { return myBook.IsEmpty(); }
  int GetNumPages() const { return myBook.myPages.Count(); }

  // anOffset < 0: a new file; otherwise appended to, at anOffset when
  // positive. A budget of -1 reads every page.
  bool Save(int anOffset);
  bool Open(int anOffset, int aBudget);

private:
  bool Priv_Load(int anOffset, int aBudget);
  // The payload of the chunk at anOffset as text, bounded by its size, T
  // and the pages held.
  KC_String ReadStringAt(uint32_t anOffset) const;
  KC_Str<KC_LocChar, 0> ReadLocStringAt(uint32_t anOffset) const;
  uint32_t PayloadOf(uint32_t anOffset) const;

  KF_File myFile;
  KC_String myFileName;
  DataBook myBook;
  uint32_t myCurrentPos;
};
