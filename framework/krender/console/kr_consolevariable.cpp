/*
 * Converts console variables between their typed storage and text. Both directions check the
 * access flag first and then switch on the type, which alone decides how the untyped value pointer
 * is cast. A wrong type in a variable therefore reads or writes memory of the wrong size.
 */
#include "kr_consolevariable.h"

#include "kc_assert.h"
#include "kc_stringutils.h"
#include "kr_textscan.h"

#include <cstdint>

namespace
{
  // Reads up to aCount floats in the vector form the text uses; the
  // components it does not supply keep their values.
  void locReadVector(const char* aText, float* someValues, int aCount)
  {
    // Seeding with the current values lets a short text leave the rest alone: "5 6" read into (1,
    // 2, 3) stores (5, 6, 3). The third slot is taken from memory only for three components,
    // because a two-float variable ends before it.
    float locRead[3] = {someValues[0], someValues[1], aCount > 2 ? someValues[2] : 0.0f};
    if (aText[0] == '(')
    {
      if (aCount == 3)
        KR_TextScan::Scan(aText, "(%f,%f,%f)", &locRead[0], &locRead[1], &locRead[2]);
      else
        KR_TextScan::Scan(aText, "(%f,%f)", &locRead[0], &locRead[1]);
    }
    else if (aCount == 3)
      KR_TextScan::Scan(aText, "%f %f %f", &locRead[0], &locRead[1], &locRead[2]);
    else
      KR_TextScan::Scan(aText, "%f %f", &locRead[0], &locRead[1]);
    for (int i = 0; i < aCount; ++i)
      someValues[i] = locRead[i];
  }
}

bool KR_ConsoleVariable::GetText(KC_String& anOut) const
{
  // Every false return leaves anOut untouched, so a caller may keep its earlier text.
  if (!(myFlags & FLAG_READABLE))
    return false;
  char locText[MAX_TEXT_LENGTH + 1];
  locText[0] = 0;
  switch (myType)
  {
    case TYPE_INT: KC_SFormat(locText, sizeof(locText), "%d", *static_cast<const int32_t*>(myValue)); break;
    case TYPE_SHORT: KC_SFormat(locText, sizeof(locText), "%d", int(*static_cast<const int16_t*>(myValue))); break;
    case TYPE_CHAR: KC_SFormat(locText, sizeof(locText), "%d", int(*static_cast<const int8_t*>(myValue))); break;
    // "%f" prints six decimals, so 0.1234567 comes out as 0.123457 and a value that goes through
    // text and back can lose precision.
    case TYPE_FLOAT: KC_SFormat(locText, sizeof(locText), "%f", double(*static_cast<const float*>(myValue))); break;
    case TYPE_DOUBLE: KC_SFormat(locText, sizeof(locText), "%f", *static_cast<const double*>(myValue)); break;
    case TYPE_VECTOR3:
    {
      const float* locValues = static_cast<const float*>(myValue);
      KC_SFormat(locText, sizeof(locText), "%f %f %f", double(locValues[0]), double(locValues[1]),
                 double(locValues[2]));
      break;
    }
    case TYPE_VECTOR2:
    {
      const float* locValues = static_cast<const float*>(myValue);
      KC_SFormat(locText, sizeof(locText), "%f %f", double(locValues[0]), double(locValues[1]));
      break;
    }
    case TYPE_BOOL: KC_SFormat(locText, sizeof(locText), "%s", *static_cast<const bool*>(myValue) ? "yes" : "no"); break;
    case TYPE_STRING:
      KC_SFormat(locText, sizeof(locText), "%s", static_cast<const KC_String*>(myValue)->GetString());
      break;
    default:
      KC_ASSERT(0 && "unknown console variable type");
      return false;
  }
  anOut = locText;
  return true;
}

bool KR_ConsoleVariable::SetText(const char* aText)
{
  if (!(myFlags & FLAG_WRITABLE))
    return false;
  // From here on the text is never null, which the parsers and the vector reader's look at the
  // first character rely on.
  if (!aText)
    aText = "";
  switch (myType)
  {
    case TYPE_INT: *static_cast<int32_t*>(myValue) = KC_AtoI(aText); break;
    // The parsed int is narrowed without a range check: 70000 is stored as 70000 - 65536 = 4464.
    // The int8_t case below wraps likewise, 200 becoming -56.
    case TYPE_SHORT: *static_cast<int16_t*>(myValue) = int16_t(KC_AtoI(aText)); break;
    case TYPE_CHAR: *static_cast<int8_t*>(myValue) = int8_t(KC_AtoI(aText)); break;
    case TYPE_FLOAT: *static_cast<float*>(myValue) = float(KC_AtoF(aText)); break;
    case TYPE_DOUBLE: *static_cast<double*>(myValue) = KC_AtoF(aText); break;
    case TYPE_VECTOR3: locReadVector(aText, static_cast<float*>(myValue), 3); break;
    case TYPE_VECTOR2: locReadVector(aText, static_cast<float*>(myValue), 2); break;
    // Only the three listed words give false; all other text gives true, so "off" and "2" both
    // switch the variable on.
    case TYPE_BOOL:
      *static_cast<bool*>(myValue) =
        !(KC_StrCmpNoCase(aText, "0") == 0 || KC_StrCmpNoCase(aText, "no") == 0 || KC_StrCmpNoCase(aText, "false") == 0);
      break;
    case TYPE_STRING: *static_cast<KC_String*>(myValue) = aText; break;
    default:
      KC_ASSERT(0 && "unknown console variable type");
      return false;
  }
  return true;
}
