/*
 * Gathers pairs of key and text and turns them into the content of a ".loc" file. Add stores a
 * pair and returns its position, which is also the position of its line, so the entries must stay
 * in the order they were added. Encode checks the keys, then converts each text from ANSI through
 * UTF-16 to UTF-8. Save runs Encode on a fresh output and stores the result under the derived
 * name.
 */
#include "zeklocencoder.h"

#include "kc_debug.h"
#include "os_codepage.h"
#include "velmoutput.h"
#include "velmtype.h"

#include <cstring>
#include <vector>

ZekLocEncoder::ZekLocEncoder()
{
}

ZekLocEncoder::~ZekLocEncoder()
{
  myEntries.DeleteAll();
}

int ZekLocEncoder::Add(const char* aPrefix, const VelmType* anInstance)
{
  if (!anInstance)
    return 0;
  KeyValue* locEntry = new KeyValue;
  if (aPrefix)
  {
    locEntry->myKey = aPrefix;
    locEntry->myKey += ".";
  }
  locEntry->myKey += anInstance->GetName();
  locEntry->myValue = anInstance->GetValue();
  // The count before adding is the new entry's index, so successive calls give 0, 1, 2 and so on.
  // Prefix "menu" and name "title" make the key "menu.title".
  const int locIndex = myEntries.Count();
  if (!myEntries.Add(locEntry))
  {
    delete locEntry;
    return 0;
  }
  return locIndex;
}

bool ZekLocEncoder::ValidateKeyValues() const
{
  KC_ListIterator<KeyValue*> locIt(const_cast<KC_List<KeyValue*>&>(myEntries));
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    const KC_String& locKey = locIt.CurrentItem()->myKey;
    if (locKey.GetLength() > MAX_KEY_LENGTH)
    {
      KC_ERROR("ZekLocEncoder::ValidateKeyValues(): key '%s' was longer than 255 characters", locKey.GetString());
      return false;
    }
    for (const char* locChar = locKey.GetString(); *locChar; ++locChar)
    {
      // Where char is signed, a byte such as 0xE9 would compare as -23 and pass without the cast.
      if ((unsigned char)*locChar > 127)
      {
        KC_ERROR("ZekLocEncoder::ValidateKeyValues(): key '%s' contained invalid characters (> 127 ASCII)",
                 locKey.GetString());
        return false;
      }
    }
  }
  return true;
}

bool ZekLocEncoder::MakeLocFileName(const char* aZekFileName, KC_String& anOut)
{
  const char* locName = aZekFileName ? aZekFileName : "";
  const char* locDot = strrchr(locName, '.');
  // "menu.zek" becomes "menu.loc". A name whose last dot is its first character, such as ".zek",
  // is refused because nothing would remain before the extension.
  if (!locDot || locDot == locName)
  {
    KC_ERROR("ZekLocEncoder::Save(): '%s' has no extension to replace", locName);
    return false;
  }
  anOut = KC_String(locName, (int)(locDot - locName));
  anOut += ".loc";
  return true;
}

bool ZekLocEncoder::Save(const char* aZekFileName)
{
  KC_String locLocName;
  if (!MakeLocFileName(aZekFileName, locLocName))
    return false;
  VelmOutput locOut;
  // SaveAs is reached only when the whole content could be encoded, so a bad key or text does not
  // start a file.
  return Encode(locOut) && locOut.SaveAs(locLocName);
}

bool ZekLocEncoder::Encode(VelmOutput& anOut) const
{
  if (!ValidateKeyValues())
    return false;
  anOut.Write("\xEF\xBB\xBF", 3);
  std::vector<char16_t> locWide;
  std::vector<char> locUtf8;
  KC_ListIterator<KeyValue*> locIt(const_cast<KC_List<KeyValue*>&>(myEntries));
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    const KeyValue* locEntry = locIt.CurrentItem();
    const char* locValue = locEntry->myValue.GetString();
    const int locLength = locEntry->myValue.GetLength();
    if (strpbrk(locValue, "\r\n"))
    {
      // A line break would end the entry early and shift every later index.
      KC_ERROR("ZekLocEncoder::Save(): the text of '%s' holds a line break; write it as \\n",
               locEntry->myKey.GetString());
      return false;
    }
    // The room each step needs is measured first: one UTF-16 unit per ANSI
    // byte, and up to three UTF-8 bytes per unit (the euro sign, for one).
    OS_CodePageError locError = OS_CODEPAGE_OK;
    const int locUnits = OS_MultiByteToWide(OS_CODEPAGE_ANSI, locValue, locLength, nullptr, 0, &locError);
    if (locUnits > 0)
    {
      locWide.resize((size_t)locUnits);
      // A wrong count that comes without an error code is given one, so the single test below
      // covers both calls.
      if (OS_MultiByteToWide(OS_CODEPAGE_ANSI, locValue, locLength, locWide.data(), locUnits, &locError) != locUnits)
        locError = locError == OS_CODEPAGE_OK ? OS_CODEPAGE_INSUFFICIENT_BUFFER : locError;
    }
    if (locUnits <= 0 || locError != OS_CODEPAGE_OK)
    {
      KC_ERROR("ZekLocEncoder::Save(): Failed to convert string to unicode! (%s, text of '%s')",
               OS_CodePageErrorName(locError), locEntry->myKey.GetString());
      return false;
    }
    // In code page 1252, for example, the byte 0xE9 becomes one unit, U+00E9, and then the two
    // bytes C3 A9.
    const int locBytes = OS_WideToMultiByte(OS_CODEPAGE_UTF8, locWide.data(), locUnits, nullptr, 0, &locError);
    if (locBytes > 0)
    {
      locUtf8.resize((size_t)locBytes);
      if (OS_WideToMultiByte(OS_CODEPAGE_UTF8, locWide.data(), locUnits, locUtf8.data(), locBytes, &locError) !=
          locBytes)
        locError = locError == OS_CODEPAGE_OK ? OS_CODEPAGE_INSUFFICIENT_BUFFER : locError;
    }
    if (locBytes <= 0 || locError != OS_CODEPAGE_OK)
    {
      KC_ERROR("ZekLocEncoder::Save(): Failed to convert string to utf8! (%s, text of '%s')",
               OS_CodePageErrorName(locError), locEntry->myKey.GetString());
      return false;
    }
    // The decoder ends a text at the carriage return and skips to the line feed, so the "\r\n"
    // below never becomes part of the text.
    anOut.WriteText(locEntry->myKey);
    anOut.Write("\t", 1);
    anOut.Write(locUtf8.data(), (uint32_t)locBytes);
    anOut.Write("\r\n", 2);
  }
  // The writes above are not tested one by one; a failure shows here. After a false result the
  // output may still hold earlier lines, so the caller must not use it.
  return !anOut.IsFailed();
}
