/*
 * Reads a tree model from lines of "key value" text, or draws one from a seed. TK_ParseModel cuts
 * the text into lines, checks the first against the header and passes the others through CleanLine
 * to ApplyKey, which finds numeric keys in ourNumberKeys and lets ParseNumber check and store the
 * value. Keys that are left out keep the defaults of TK_Model, and a repeated key takes its last
 * value. The caller's model is written only once the whole text has passed.
 */
#include "tk_model.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
  // One numeric key of the model text with the range it accepts.
  struct NumberKey
  {
    const char* myName;
    bool myIntegerFlag;
    double myMin;
    double myMax;
    // Exactly one of these three member pointers is set in each entry; ParseNumber stores through
    // that one.
    float TK_Model::*myFloat;
    int TK_Model::*myInt;
    uint32_t TK_Model::*myUnsigned;
  };

#define TK_FLOAT_KEY(name, member, lo, hi) {name, false, lo, hi, &TK_Model::member, nullptr, nullptr}
#define TK_INT_KEY(name, member, lo, hi) {name, true, lo, hi, nullptr, &TK_Model::member, nullptr}
#define TK_UNSIGNED_KEY(name, member, lo, hi) {name, true, lo, hi, nullptr, nullptr, &TK_Model::member}

  // The ranges keep every tree below 65,536 vertices per part.
  const NumberKey ourNumberKeys[] = {
    TK_FLOAT_KEY("height", myHeight, 0.1, 1000.0),
    TK_FLOAT_KEY("height_variance", myHeightVariance, 0.0, 1000.0),
    TK_FLOAT_KEY("trunk_radius", myTrunkRadius, 0.001, 100.0),
    TK_INT_KEY("trunk_sides", myTrunkSides, 3, 16),
    TK_INT_KEY("trunk_segments", myTrunkSegments, 1, 32),
    TK_INT_KEY("branch_levels", myBranchLevels, 0, 2),
    TK_INT_KEY("branches", myBranches, 0, 12),
    TK_FLOAT_KEY("branch_length", myBranchLength, 0.05, 1.0),
    TK_FLOAT_KEY("branch_angle", myBranchAngle, 0.0, 90.0),
    TK_INT_KEY("fronds", myFronds, 0, 256),
    TK_FLOAT_KEY("frond_size", myFrondSize, 0.01, 100.0),
    TK_INT_KEY("leaf_clusters", myLeafClusters, 1, 8),
    TK_INT_KEY("leaves", myLeaves, 0, 4000),
    TK_FLOAT_KEY("leaf_size", myLeafSize, 0.01, 100.0),
    TK_INT_KEY("leaf_lods", myLeafLods, 1, 4),
    TK_UNSIGNED_KEY("seed", mySeed, 0, 4294967295.0),
  };

  // The carriage return counts as blank so that text with CRLF line ends reads the same as text
  // with plain newlines.
  bool IsBlank(char aChar) { return aChar == ' ' || aChar == '\t' || aChar == '\r'; }

  __attribute__((format(printf, 3, 4))) void SetError(std::string& anError, int aLine, const char* aFormat, ...)
  {
    // Longer messages, such as one quoting a huge unknown key, are cut to 255 characters; the
    // second buffer leaves room for the line prefix.
    char locBuffer[256];
    va_list locArgs;
    va_start(locArgs, aFormat);
    vsnprintf(locBuffer, sizeof(locBuffer), aFormat, locArgs);
    va_end(locArgs);
    char locLine[320];
    snprintf(locLine, sizeof(locLine), "line %d: %s", aLine, locBuffer);
    anError = locLine;
  }

  bool ParseNumber(const NumberKey& aKey, const std::string& aValue, TK_Model& aModel)
  {
    if (aValue.empty())
      return false;
    // strtod is locale-dependent for the decimal point; the model text
    // always uses '.', so parse by hand.
    const char* locText = aValue.c_str();
    bool locNegative = false;
    if (*locText == '-' || *locText == '+')
      locNegative = *locText++ == '-';
    double locValue = 0.0;
    int locDigits = 0;
    while (*locText >= '0' && *locText <= '9')
    {
      locValue = locValue * 10.0 + (*locText++ - '0');
      ++locDigits;
    }
    if (*locText == '.')
    {
      // Whole-number keys refuse the point itself, so even "3.0" fails for them.
      if (aKey.myIntegerFlag)
        return false;
      ++locText;
      // For "12.5" the first loop leaves 12, then this one adds 5 * 0.1 to give 12.5.
      double locScale = 0.1;
      while (*locText >= '0' && *locText <= '9')
      {
        locValue += (*locText++ - '0') * locScale;
        locScale *= 0.1;
        ++locDigits;
      }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    // Anything after the number, as in "1e3" or "5 6", fails too.
    if (locDigits == 0 || *locText != 0)
      return false;
    if (locNegative)
      locValue = -locValue;
    // Both ends are included. The check must come before the casts: an endless row of digits grows
    // to infinity and is refused here, so the value always fits its member.
    if (!(locValue >= aKey.myMin && locValue <= aKey.myMax))
      return false;
    if (aKey.myFloat)
      aModel.*aKey.myFloat = (float)locValue;
    else if (aKey.myUnsigned)
      aModel.*aKey.myUnsigned = (uint32_t)locValue;
    else
      aModel.*aKey.myInt = (int)locValue;
    return true;
  }
}

bool TK_IsModelText(const void* aData, size_t aSize)
{
  const size_t locHeaderLength = strlen(TK_MODEL_HEADER);
  if (!aData || aSize < locHeaderLength)
    return false;
  const char* locText = static_cast<const char*>(aData);
  if (memcmp(locText, TK_MODEL_HEADER, locHeaderLength) != 0)
    return false;
  // The header must end here, so "ztree 12" is not taken for "ztree 1".
  return aSize == locHeaderLength || locText[locHeaderLength] == '\n' || IsBlank(locText[locHeaderLength]);
}

namespace
{
  // Drops a "#" comment and the blanks around what is left.
  void CleanLine(std::string& aRow)
  {
    // The mark counts anywhere in the line, so a texture name cannot contain it.
    size_t locHash = aRow.find('#');
    if (locHash != std::string::npos)
      aRow.resize(locHash);
    while (!aRow.empty() && IsBlank(aRow.back()))
      aRow.pop_back();
    size_t locStart = 0;
    while (locStart < aRow.size() && IsBlank(aRow[locStart]))
      ++locStart;
    aRow.erase(0, locStart);
  }

  // One "key value" line (cleaned, not empty) into aModel; false with the
  // line's error for an unknown key or a value out of its range.
  bool ApplyKey(const std::string& aRow, int aLine, TK_Model& aModel, std::string& anError)
  {
    size_t locSplit = 0;
    while (locSplit < aRow.size() && !IsBlank(aRow[locSplit]))
      ++locSplit;
    std::string locKey = aRow.substr(0, locSplit);
    while (locSplit < aRow.size() && IsBlank(aRow[locSplit]))
      ++locSplit;
    // The value runs to the end of the line, inner blanks included: "leaf_texture big leaf.tga"
    // names the file "big leaf.tga".
    std::string locValue = aRow.substr(locSplit);

    // The three names differ in their first letter, which is what picks the member below.
    if (locKey == "branch_texture" || locKey == "frond_texture" || locKey == "leaf_texture")
    {
      if (locValue.empty() || locValue.size() > 255)
      {
        SetError(anError, aLine, "\"%s\" needs a file name of 1 to 255 characters", locKey.c_str());
        return false;
      }
      (locKey[0] == 'b' ? aModel.myBranchTexture : locKey[0] == 'f' ? aModel.myFrondTexture
                                                                     : aModel.myLeafTexture) = locValue;
      return true;
    }
    const NumberKey* locFound = nullptr;
    for (const NumberKey& locNumberKey : ourNumberKeys)
      if (locKey == locNumberKey.myName)
        locFound = &locNumberKey;
    if (!locFound)
    {
      SetError(anError, aLine, "unknown key \"%s\"", locKey.c_str());
      return false;
    }
    if (!ParseNumber(*locFound, locValue, aModel))
    {
      char locMessage[160];
      snprintf(locMessage, sizeof(locMessage), "\"%s\" needs %s from %g to %g", locFound->myName,
               locFound->myIntegerFlag ? "a whole number" : "a number", locFound->myMin, locFound->myMax);
      SetError(anError, aLine, "%s", locMessage);
      return false;
    }
    return true;
  }
}

bool TK_ParseModel(const char* aText, size_t aSize, TK_Model& aModel, std::string& anError)
{
  // Starts from the defaults and stands in for aModel until every check has passed, so a failed
  // read leaves the caller's model as it was.
  TK_Model locModel;
  size_t locPos = 0;
  int locLine = 0;
  while (locPos < aSize)
  {
    size_t locEnd = locPos;
    while (locEnd < aSize && aText[locEnd] != '\n')
      ++locEnd;
    std::string locRow(aText + locPos, locEnd - locPos);
    // Steps over the newline. After a last line without one this is aSize + 1, which still ends
    // the loop.
    locPos = locEnd + 1;
    ++locLine;
    // ParseNumber stops at a zero byte, so without this check a value with one inside would pass
    // as the shorter number before it.
    if (memchr(locRow.data(), 0, locRow.size()))
    {
      SetError(anError, locLine, "%s", "the text holds a zero byte");
      return false;
    }
    CleanLine(locRow);
    if (locLine == 1)
    {
      // Even a blank or comment line may not come before the header.
      if (locRow != TK_MODEL_HEADER)
      {
        SetError(anError, locLine, "expected the header \"%s\"", TK_MODEL_HEADER);
        return false;
      }
      continue;
    }
    if (!locRow.empty() && !ApplyKey(locRow, locLine, locModel, anError))
      return false;
  }
  // Only an empty text gets here without having read a line.
  if (locLine == 0)
  {
    SetError(anError, 1, "expected the header \"%s\"", TK_MODEL_HEADER);
    return false;
  }
  // Waits for the end because the keys may come in any order and either may keep its default:
  // "height 1" alone fails, since the default variance is 1.5.
  if (locModel.myHeightVariance > locModel.myHeight)
  {
    SetError(anError, locLine, "%s", "\"height_variance\" is larger than \"height\"");
    return false;
  }
  aModel = locModel;
  return true;
}

void TK_MakeDefaultModel(uint32_t aSeed, TK_Model& aModel)
{
  // Each draw moves the sequence on, so adding, removing or reordering draws below changes the
  // later values, and with them the default tree of every seed.
  TK_Random locRandom(aSeed);
  // Also clears texture names left in the caller's model.
  aModel = TK_Model();
  aModel.myHeight = locRandom.Range(8.0f, 20.0f);
  aModel.myHeightVariance = aModel.myHeight * 0.1f;
  aModel.myTrunkRadius = aModel.myHeight * locRandom.Range(0.025f, 0.045f);
  // The remainder is 0 to 4, which gives 6 to 10 sides. The counts drawn here stay inside the
  // ranges the text reader accepts; clusters and leaf LODs can reach their limits of 8 and 4.
  aModel.myTrunkSides = 6 + (int)(locRandom.Next() % 5);
  aModel.myTrunkSegments = 4 + (int)(locRandom.Next() % 5);
  aModel.myBranchLevels = 1 + (int)(locRandom.Next() % 2);
  aModel.myBranches = 4 + (int)(locRandom.Next() % 5);
  aModel.myBranchLength = locRandom.Range(0.3f, 0.55f);
  aModel.myBranchAngle = locRandom.Range(35.0f, 70.0f);
  aModel.myFronds = 4 + (int)(locRandom.Next() % 8);
  aModel.myFrondSize = aModel.myHeight * 0.1f;
  aModel.myLeafClusters = 2 + (int)(locRandom.Next() % 7);
  aModel.myLeaves = 40 + (int)(locRandom.Next() % 120);
  // Sizes follow the height to keep the proportions: a tree 10 high gets leaves of about 0.5 to
  // 0.9.
  aModel.myLeafSize = aModel.myHeight * locRandom.Range(0.05f, 0.09f);
  aModel.myLeafLods = 2 + (int)(locRandom.Next() % 3);
  aModel.mySeed = aSeed;
}
