// The rewrite step ahead of glslang: the HLSL forms that glslang 12 crashes on
// or translates wrongly are turned into forms it handles.
#include "gpu_shadertranslate.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace
{
// The cast matters: isalnum is undefined for a negative char, which any non-ASCII byte in a shader
// comment can be. Digits count too, so a plain number is also a run of identifier characters.
bool locIsIdentChar(char aChar)
{
  return isalnum((unsigned char)aChar) || aChar == '_';
}

// A match has to be a whole word: "sampler" is found in "sampler s" but not in "sampler2D" or
// "my_sampler". The ends of the text count as word borders. aPos may equal the text's size but not
// exceed it, since compare would throw.
bool locIsWordAt(const std::string& aText, size_t aPos, const char* aWord)
{
  const size_t locLength = strlen(aWord);
  if (aText.compare(aPos, locLength, aWord) != 0)
    return false;
  if (aPos > 0 && locIsIdentChar(aText[aPos - 1]))
    return false;
  return aPos + locLength >= aText.size() || !locIsIdentChar(aText[aPos + locLength]);
}

size_t locSkipBlanks(const std::string& aText, size_t aPos)
{
  while (aPos < aText.size() && isspace((unsigned char)aText[aPos]))
    ++aPos;
  return aPos;
}

// The position of the bracket closing the one at anOpen, or npos.
size_t locMatching(const std::string& aText, size_t anOpen)
{
  // anOpen has to be the position of a bracket. Only its own kind is counted, so for "(f(x), y)"
  // the depth runs 1, 2, 1, 0 and the last position is returned. Brackets inside comments count as
  // well unless the text was blanked first.
  const char locOpen = aText[anOpen];
  const char locClose = locOpen == '(' ? ')' : locOpen == '[' ? ']' : '}';
  int locDepth = 0;
  for (size_t i = anOpen; i < aText.size(); ++i)
  {
    if (aText[i] == locOpen)
      ++locDepth;
    else if (aText[i] == locClose && --locDepth == 0)
      return i;
  }
  return std::string::npos;
}

// Skips blanks, then takes a run of identifier characters. *aPos moves behind the run; when there
// is none it still moves over the blanks and the result is empty, which callers use as the sign of
// a missing name or type.
std::string locReadIdent(const std::string& aText, size_t* aPos)
{
  size_t locStart = locSkipBlanks(aText, *aPos);
  size_t locEnd = locStart;
  while (locEnd < aText.size() && locIsIdentChar(aText[locEnd]))
    ++locEnd;
  *aPos = locEnd;
  return aText.substr(locStart, locEnd - locStart);
}

std::string locTrim(const std::string& aText)
{
  size_t locStart = 0;
  size_t locEnd = aText.size();
  while (locStart < locEnd && isspace((unsigned char)aText[locStart]))
    ++locStart;
  while (locEnd > locStart && isspace((unsigned char)aText[locEnd - 1]))
    --locEnd;
  return aText.substr(locStart, locEnd - locStart);
}

// Brace depth at every position is needed to tell declarations at file scope
// from code; comments are blanked in a copy so that they never match.
std::string locBlankComments(const std::string& aText)
{
  // The copy keeps the length and the line breaks of the original, so a position found in it can
  // be used to edit the real text. locGatherRegisterGlobals also needs the line breaks, to see
  // where a preprocessor line ends.
  std::string locCopy = aText;
  for (size_t i = 0; i + 1 < locCopy.size(); ++i)
  {
    if (locCopy[i] == '/' && locCopy[i + 1] == '/')
    {
      while (i < locCopy.size() && locCopy[i] != '\n')
        locCopy[i++] = ' ';
    }
    else if (locCopy[i] == '/' && locCopy[i + 1] == '*')
    {
      size_t locEnd = locCopy.find("*/", i + 2);
      locEnd = locEnd == std::string::npos ? locCopy.size() : locEnd + 2;
      for (; i < locEnd; ++i)
        if (locCopy[i] != '\n')
          locCopy[i] = ' ';
    }
  }
  return locCopy;
}

// ---------------------------------------------------------------------------
// lit(n.l, n.h, m): glslang multiplies n.h by m instead of raising it.

const char* const ourLitHelper =
  "float4 zav_lit(float aNdotL, float aNdotH, float aPower)\n"
  "{\n"
  "\treturn float4(1.0, max(aNdotL, 0.0), (aNdotL < 0.0 || aNdotH < 0.0) ? 0.0 : pow(max(aNdotH, 0.0), aPower), 1.0);\n"
  "}\n";

// Renames calls of the intrinsic and puts the helper in front of the text once, only if a call was
// found. After a rename the search goes on inside "zav_lit"; the "lit" there follows an
// underscore, so locIsWordAt turns it down and nothing is renamed twice.
void locRewriteLit(std::string& aText)
{
  bool locFound = false;
  for (size_t i = 0; (i = aText.find("lit", i)) != std::string::npos; i += 3)
  {
    if (!locIsWordAt(aText, i, "lit") || (i > 0 && aText[i - 1] == '.'))
      continue;
    const size_t locParen = locSkipBlanks(aText, i + 3);
    if (locParen >= aText.size() || aText[locParen] != '(')
      continue;
    aText.replace(i, 3, "zav_lit");
    locFound = true;
  }
  if (locFound)
    aText.insert(0, ourLitHelper);
}

// ---------------------------------------------------------------------------
// Matrix swizzles of more than one element (M._m00_m10_m20_m30, M._11_21):
// glslang crashes on them inside dot(); single elements it takes.

bool locParseMatrixSwizzle(const std::string& aText, size_t aPos, std::vector<std::string>* someElements,
                           size_t* anEndOut)
{
  // Accepts both spellings: "_m00" counts from zero and takes four characters, "_11" counts from
  // one and takes three. With aPos 0, "_11_21" moves i to 3 and then 6 and gives two elements.
  someElements->clear();
  size_t i = aPos;
  while (i < aText.size() && aText[i] == '_')
  {
    if (i + 3 < aText.size() + 0 && aText[i + 1] == 'm' && i + 3 < aText.size() &&
        aText[i + 2] >= '0' && aText[i + 2] <= '3' && aText[i + 3] >= '0' && aText[i + 3] <= '3')
    {
      someElements->push_back(aText.substr(i, 4));
      i += 4;
    }
    else if (i + 2 < aText.size() && aText[i + 1] >= '1' && aText[i + 1] <= '4' && aText[i + 2] >= '1' &&
             aText[i + 2] <= '4')
    {
      someElements->push_back(aText.substr(i, 3));
      i += 3;
    }
    else
      return false;
  }
  if (i < aText.size() && locIsIdentChar(aText[i]))
    return false;
  *anEndOut = i;
  // One element is turned down and stays in the text as it is; more than four fit no vector.
  return someElements->size() >= 2 && someElements->size() <= 4;
}

// The start of the expression that a member access at aDot applies to: names,
// dots and bracketed indices.
size_t locReceiverStart(const std::string& aText, size_t aDot)
{
  // Walks backwards from the dot. For "World[i]._m00_m10" it crosses "[i]" as one unit and then
  // the name, and returns the position of "W". A closing parenthesis stops the walk; directly
  // before the dot that gives aDot back, which the caller reads as no receiver.
  size_t i = aDot;
  while (i > 0)
  {
    const char locChar = aText[i - 1];
    if (locIsIdentChar(locChar) || locChar == '.')
      --i;
    else if (locChar == ']')
    {
      int locDepth = 0;
      // j starts on the closing bracket itself, so the depth goes to 1 first and nested indices
      // such as "a[b[0]]" end at the outer bracket. Without a partner the whole access is given up
      // by returning aDot.
      size_t j = i - 1;
      for (;; --j)
      {
        if (aText[j] == ']')
          ++locDepth;
        else if (aText[j] == '[' && --locDepth == 0)
          break;
        if (j == 0)
          return aDot;
      }
      i = j;
    }
    else
      break;
  }
  return i;
}

// Turns "M._m00_m10" into "float2(M._m00, M._m10)": the receiver is repeated in front of each
// element, and the number of elements sets the vector's size.
void locRewriteMatrixSwizzles(std::string& aText)
{
  std::vector<std::string> locElements;
  for (size_t i = 0; (i = aText.find("._", i)) != std::string::npos;)
  {
    size_t locEnd = 0;
    const size_t locStart = locReceiverStart(aText, i);
    if (locStart == i || !locParseMatrixSwizzle(aText, i + 1, &locElements, &locEnd))
    {
      i += 2;
      continue;
    }
    const std::string locReceiver = aText.substr(locStart, i - locStart);
    std::string locVector = "float" + std::to_string(locElements.size()) + "(";
    for (size_t k = 0; k < locElements.size(); ++k)
      locVector += (k ? ", " : "") + locReceiver + "." + locElements[k];
    locVector += ")";
    aText.replace(locStart, locEnd - locStart, locVector);
    i = locStart + locVector.size();
  }
}

// ---------------------------------------------------------------------------
// Plain `sampler` declarations at file scope become SamplerState, the form
// glslang pairs with Texture2D reads.

void locRewritePlainSamplers(std::string& aText)
{
  // Positions come from the blanked copy and the edits go into the real text. Only words outside
  // braces are taken, and whole ones, so "sampler2D" and "sampler_state" stay.
  const std::string locCode = locBlankComments(aText);
  int locDepth = 0;
  std::vector<size_t> locHits;
  for (size_t i = 0; i < locCode.size(); ++i)
  {
    if (locCode[i] == '{')
      ++locDepth;
    else if (locCode[i] == '}')
      --locDepth;
    else if (locDepth == 0 && locIsWordAt(locCode, i, "sampler"))
      locHits.push_back(i);
  }
  // Each replacement adds five characters, so the hits are worked off from the last to the first
  // to keep the earlier positions right.
  for (size_t k = locHits.size(); k-- > 0;)
    aText.replace(locHits[k], 7, "SamplerState");
}

// ---------------------------------------------------------------------------
// Stage semantics: the Direct3D 9 names POSITION (vertex output, pixel input),
// COLORn and DEPTH (pixel output) are what glslang takes as plain varyings.

std::string locUpper(std::string aText)
{
  for (char& locChar : aText)
    locChar = (char)toupper((unsigned char)locChar);
  return aText;
}

// Compares in upper case but returns an unmatched semantic in its own spelling, so the caller sees
// it as unchanged. POSITION on a vertex input is such a case: only a vertex output or pixel input
// becomes SV_Position. Names already translated pass through, so running twice over the same
// struct does no harm.
std::string locSystemSemantic(const std::string& aSemantic, GPU_ShaderStage aStage, bool anOutput)
{
  const std::string locName = locUpper(aSemantic);
  const bool locPosition = locName == "POSITION" || locName == "POSITION0" || locName == "VPOS";
  if (locPosition && ((aStage == GPU_SHADER_STAGE_VERTEX && anOutput) ||
                      (aStage == GPU_SHADER_STAGE_PIXEL && !anOutput)))
    return "SV_Position";
  if (aStage == GPU_SHADER_STAGE_PIXEL && anOutput)
  {
    if (locName == "COLOR")
      return "SV_Target0";
    // COLOR followed by exactly one digit: "COLOR1" has six characters and becomes "SV_Target1",
    // while "COLOR10" has seven and stays.
    if (locName.size() == 6 && locName.compare(0, 5, "COLOR") == 0 && isdigit((unsigned char)locName[5]))
      return "SV_Target" + locName.substr(5);
    if (locName == "DEPTH" || locName == "DEPTH0")
      return "SV_Depth";
  }
  return aSemantic;
}

// Rewrites every ": SEMANTIC" in [aStart, anEnd) of aText; returns the change
// in length.
long locRewriteSemanticsIn(std::string& aText, size_t aStart, size_t anEnd, GPU_ShaderStage aStage, bool anOutput)
{
  // locDelta moves the end of the range along with the edits. POSITION to SV_Position adds three
  // characters, and without the correction the last three of the range would not be searched.
  long locDelta = 0;
  for (size_t i = aStart; i < anEnd + locDelta && i < aText.size(); ++i)
  {
    if (aText[i] != ':' || (i + 1 < aText.size() && aText[i + 1] == ':') || (i > 0 && aText[i - 1] == ':'))
      continue;
    size_t locPos = i + 1;
    const size_t locNameStart = locSkipBlanks(aText, locPos);
    const std::string locSemantic = locReadIdent(aText, &locPos);
    // These two words also follow a colon, but they give a place in registers and not a semantic.
    if (locSemantic.empty() || locSemantic == "packoffset" || locSemantic == "register")
      continue;
    const std::string locNew = locSystemSemantic(locSemantic, aStage, anOutput);
    if (locNew != locSemantic)
    {
      aText.replace(locNameStart, locSemantic.size(), locNew);
      locDelta += (long)locNew.size() - (long)locSemantic.size();
    }
  }
  return locDelta;
}

// A struct definition found in the text: myBodyStart is the position of "{" and myBodyEnd that of
// "}". The positions hold until the text is edited, so the spans are found anew after each change.
struct locStructSpan
{
  std::string myName;
  size_t myBodyStart;
  size_t myBodyEnd;
};

std::vector<locStructSpan> locFindStructs(const std::string& aText)
{
  std::vector<locStructSpan> locStructs;
  const std::string locCode = locBlankComments(aText);
  for (size_t i = 0; (i = locCode.find("struct", i)) != std::string::npos; i += 6)
  {
    if (!locIsWordAt(locCode, i, "struct"))
      continue;
    size_t locPos = i + 6;
    const std::string locName = locReadIdent(locCode, &locPos);
    locPos = locSkipBlanks(locCode, locPos);
    if (locName.empty() || locPos >= locCode.size() || locCode[locPos] != '{')
      continue;
    const size_t locEnd = locMatching(locCode, locPos);
    if (locEnd == std::string::npos)
      continue;
    locStructs.push_back({locName, locPos, locEnd});
  }
  return locStructs;
}

// Only the first struct of that name is rewritten. A type that is no struct of the text, such as
// float4 or void, matches nothing and is skipped without an error.
void locRewriteStructSemantics(std::string& aText, const std::string& aType, GPU_ShaderStage aStage, bool anOutput)
{
  for (const locStructSpan& locStruct : locFindStructs(aText))
    if (locStruct.myName == aType)
    {
      locRewriteSemanticsIn(aText, locStruct.myBodyStart, locStruct.myBodyEnd, aStage, anOutput);
      return;
    }
}

// A pixel shader returning a struct whose members carry no semantics, with
// a colour semantic on the function (as the depth-output variant is
// written): the members take that semantic with rising indices, as the
// Direct3D compiler gives them, and the function loses it.
void locSpreadReturnSemantic(std::string& aText, const char* anEntry)
{
  // With "COLOR1" on the function and members a and b, a gets SV_Target1 and b SV_Target2. The
  // text stays as it is when the function has no colour semantic, its type is not a struct, or the
  // struct has a colon in its body already. A missing entry point is no error here;
  // locRewriteStageSemantics reports it.
  const std::string locCode = locBlankComments(aText);
  for (size_t i = 0; (i = locCode.find(anEntry, i)) != std::string::npos; ++i)
  {
    if (!locIsWordAt(locCode, i, anEntry))
      continue;
    const size_t locOpen = locSkipBlanks(locCode, i + strlen(anEntry));
    if (locOpen >= locCode.size() || locCode[locOpen] != '(')
      continue;
    size_t locTypeEnd = i;
    while (locTypeEnd > 0 && isspace((unsigned char)locCode[locTypeEnd - 1]))
      --locTypeEnd;
    size_t locTypeStart = locTypeEnd;
    while (locTypeStart > 0 && locIsIdentChar(locCode[locTypeStart - 1]))
      --locTypeStart;
    const std::string locType = locCode.substr(locTypeStart, locTypeEnd - locTypeStart);
    const size_t locClose = locMatching(locCode, locOpen);
    const size_t locBody = locClose == std::string::npos ? std::string::npos : locCode.find('{', locClose);
    if (locBody == std::string::npos)
      return;
    const size_t locColon = locCode.find(':', locClose);
    if (locColon == std::string::npos || locColon > locBody)
      return;
    size_t locPos = locColon + 1;
    const std::string locSemantic = locUpper(locReadIdent(locCode, &locPos));
    int locBase = -1;
    // atoi gives 0 for an empty tail, so "COLOR" and "COLOR0" both start at target 0. The
    // comparison with SV_TARGET is in capitals because the semantic was raised to upper case.
    if (locSemantic.compare(0, 5, "COLOR") == 0 && (locSemantic.size() == 5 || isdigit((unsigned char)locSemantic[5])))
      locBase = atoi(locSemantic.c_str() + 5);
    else if (locSemantic.compare(0, 9, "SV_TARGET") == 0)
      locBase = atoi(locSemantic.c_str() + 9);
    if (locBase < 0)
      return;
    for (const locStructSpan& locStruct : locFindStructs(aText))
    {
      if (locStruct.myName != locType)
        continue;
      const std::string locBodyText = aText.substr(locStruct.myBodyStart + 1, locStruct.myBodyEnd - locStruct.myBodyStart - 1);
      if (locBodyText.find(':') != std::string::npos)
        return;
      std::string locNewBody;
      int locIndex = locBase;
      size_t locFrom = 0;
      for (size_t locSemicolon; (locSemicolon = locBodyText.find(';', locFrom)) != std::string::npos; locFrom = locSemicolon + 1)
      {
        const std::string locMember = locBodyText.substr(locFrom, locSemicolon - locFrom);
        locNewBody += locMember;
        if (!locTrim(locMember).empty())
          locNewBody += " : SV_Target" + std::to_string(locIndex++);
        locNewBody += ";";
      }
      locNewBody += locBodyText.substr(locFrom);
      // The function's semantic goes first: it lies at a known place only
      // while the struct's edit has not moved it.
      const size_t locSemanticEnd = locPos;
      if (locStruct.myBodyStart > locColon)
      {
        aText.replace(locStruct.myBodyStart + 1, locBodyText.size(), locNewBody);
        aText.erase(locColon, locSemanticEnd - locColon);
      }
      else
      {
        aText.erase(locColon, locSemanticEnd - locColon);
        aText.replace(locStruct.myBodyStart + 1, locBodyText.size(), locNewBody);
      }
      return;
    }
    return;
  }
}

// The entry point's name and the "(" after it, or false when the text has
// no function of that name.
bool locFindEntry(const std::string& aCode, const char* anEntry, size_t* aNameOut, size_t* aParenOut)
{
  for (size_t i = 0; (i = aCode.find(anEntry, i)) != std::string::npos; ++i)
  {
    if (!locIsWordAt(aCode, i, anEntry))
      continue;
    const size_t locOpen = locSkipBlanks(aCode, i + strlen(anEntry));
    if (locOpen < aCode.size() && aCode[locOpen] == '(')
    {
      *aNameOut = i;
      *aParenOut = locOpen;
      return true;
    }
  }
  return false;
}

// One parameter of the entry point: its type, whether it is written, and
// its text between the separators.
struct locParam
{
  std::string myType;
  bool myOutput;
  size_t myStart;
  size_t myEnd;
};

// The parameters between aParen and aClose, split at top-level commas;
// false for a parameter without a name.
bool locSplitParameters(const std::string& aCode, size_t aParen, size_t aClose, const char* anEntry,
                        std::vector<locParam>& someParamsOut, std::string* anErrorOut)
{
  // The loop includes aClose, so that the last parameter is ended by the closing parenthesis as
  // the others are by a comma. Commas inside nested brackets do not split. "out float4 c : COLOR0"
  // gives type float4 with myOutput set, and an empty list gives no parameter.
  size_t locStart = aParen + 1;
  int locDepth = 0;
  for (size_t i = aParen + 1; i <= aClose; ++i)
  {
    const char locChar = aCode[i];
    if (locChar == '(' || locChar == '[')
      ++locDepth;
    else if ((locChar == ')' || locChar == ']') && i != aClose)
      --locDepth;
    if (!((locChar == ',' && locDepth == 0) || i == aClose))
      continue;
    size_t locPos = locStart;
    std::string locWord = locReadIdent(aCode, &locPos);
    bool locOutput = false;
    // Qualifiers may come in any number before the type. out and inout both mark the parameter as
    // written, which decides the direction its semantics are translated for.
    while (locWord == "in" || locWord == "out" || locWord == "inout" || locWord == "uniform" || locWord == "const")
    {
      locOutput = locOutput || locWord == "out" || locWord == "inout";
      locWord = locReadIdent(aCode, &locPos);
    }
    if (!locWord.empty())
    {
      // A template argument list belongs to the type (Texture2D<float4>).
      size_t locAfterType = locSkipBlanks(aCode, locPos);
      if (locAfterType < i && aCode[locAfterType] == '<')
      {
        const size_t locTemplateEnd = aCode.find('>', locAfterType);
        // Without a ">" inside this parameter the position goes to its end, so that no name is
        // found and the parameter is refused.
        locPos = locTemplateEnd == std::string::npos || locTemplateEnd > i ? i : locTemplateEnd + 1;
      }
      // glslang stops the process on an entry-point parameter without a
      // name, so such a text is refused here.
      if (locWord != "void" && locReadIdent(aCode, &locPos).empty())
      {
        *anErrorOut = std::string("parameter ") + std::to_string(someParamsOut.size() + 1) + " of entry point \"" +
                      anEntry + "\" has no name";
        return false;
      }
      someParamsOut.push_back({locWord, locOutput, locStart, i});
    }
    locStart = i + 1;
  }
  return true;
}

bool locRewriteStageSemantics(std::string& aText, const char* anEntry, GPU_ShaderStage aStage,
                              std::string* anErrorOut)
{
  // Translates the semantics of the entry point only: its result, its parameters and the structs
  // these use; other functions keep theirs. All positions come from one blanked copy made before
  // the first edit.
  const std::string locCode = locBlankComments(aText);
  size_t locName = std::string::npos;
  size_t locParen = std::string::npos;
  if (!locFindEntry(locCode, anEntry, &locName, &locParen))
  {
    *anErrorOut = std::string("entry point \"") + anEntry + "\" not found";
    return false;
  }
  // The result type is the word before the entry's name.
  size_t locTypeEnd = locName;
  while (locTypeEnd > 0 && isspace((unsigned char)locCode[locTypeEnd - 1]))
    --locTypeEnd;
  size_t locTypeStart = locTypeEnd;
  while (locTypeStart > 0 && locIsIdentChar(locCode[locTypeStart - 1]))
    --locTypeStart;
  const std::string locResultType = locCode.substr(locTypeStart, locTypeEnd - locTypeStart);
  const size_t locClose = locMatching(locCode, locParen);
  const size_t locBody = locClose == std::string::npos ? std::string::npos : locCode.find('{', locClose);
  if (locBody == std::string::npos)
  {
    *anErrorOut = std::string("entry point \"") + anEntry + "\" has no body";
    return false;
  }
  std::vector<locParam> locParams;
  if (!locSplitParameters(locCode, locParen, locClose, anEntry, locParams, anErrorOut))
    return false;

  // Rewrite from the back of the text to the front so that positions stay
  // valid: the return semantic, the parameters, then the structs.
  locRewriteSemanticsIn(aText, locClose, locBody, aStage, true);
  for (size_t k = locParams.size(); k-- > 0;)
    locRewriteSemanticsIn(aText, locParams[k].myStart, locParams[k].myEnd, aStage, locParams[k].myOutput);
  // From here on only types and directions are read from locParams, as its positions no longer fit
  // the text. locRewriteStructSemantics looks for each struct afresh.
  for (const locParam& locParameter : locParams)
    locRewriteStructSemantics(aText, locParameter.myType, aStage, locParameter.myOutput);
  locRewriteStructSemantics(aText, locResultType, aStage, true);
  return true;
}

// ---------------------------------------------------------------------------
// Constant buffers with explicit offsets (packoffset, or register(c) on
// globals): glslang keeps the offsets, which may overlap and need an extension
// GLSL 330 lacks. Such a buffer becomes one array of registers, and every use
// of a member reads its registers.

struct locMember
{
  std::string myName;
  std::string myBase;   // float, int, uint or bool
  int myRows;           // 1 for scalars and vectors
  int myColumns;        // components of a vector
  bool myMatrix;
  bool myRowMajor;
  int myArrayCount;     // 0 when not an array
  // -1 until locPackImplicit gives the member a place; myComponent runs from 0 to 3 for x to w.
  int myRegister;
  int myComponent;
};

// Splits a type into base and shape: "float4x3" gives 4 rows, 3 columns and myMatrix, "half3"
// gives base float with 1 row and 3 columns. half and double become float and dword becomes uint.
// Sizes outside 1 to 4 and unknown types, structs among them, return false.
bool locParseType(const std::string& aType, locMember* aMember)
{
  static const char* const ourBases[] = {"float", "half", "double", "int", "uint", "bool", "dword"};
  for (const char* locBase : ourBases)
  {
    const size_t locLength = strlen(locBase);
    if (aType.compare(0, locLength, locBase) != 0)
      continue;
    const std::string locRest = aType.substr(locLength);
    aMember->myBase = (!strcmp(locBase, "half") || !strcmp(locBase, "double")) ? "float"
                      : !strcmp(locBase, "dword")                             ? "uint"
                                                                              : locBase;
    aMember->myRows = 1;
    aMember->myColumns = 1;
    aMember->myMatrix = false;
    if (locRest.empty())
      return true;
    if (locRest.size() == 1 && locRest[0] >= '1' && locRest[0] <= '4')
    {
      aMember->myColumns = locRest[0] - '0';
      return true;
    }
    if (locRest.size() == 3 && locRest[0] >= '1' && locRest[0] <= '4' && locRest[1] == 'x' && locRest[2] >= '1' &&
        locRest[2] <= '4')
    {
      aMember->myRows = locRest[0] - '0';
      aMember->myColumns = locRest[2] - '0';
      aMember->myMatrix = true;
      return true;
    }
    return false;
  }
  return false;
}

// Registers a member takes and components in each.
int locRegisterCount(const locMember& aMember)
{
  // A column-major float4x3 takes one register per column, so 3, and an array of two takes 6;
  // row_major takes one per row, so 4 and 8.
  if (aMember.myMatrix)
    return (aMember.myRowMajor ? aMember.myRows : aMember.myColumns) * (aMember.myArrayCount ? aMember.myArrayCount : 1);
  return aMember.myArrayCount ? aMember.myArrayCount : 1;
}

// Parses one declaration "[row_major] type name[[n]] [: packoffset(cR[.x])]
// [: register(cR)]". Returns false with a message for forms not understood.
// An optional "[count]" after the member's name (1 to 4096); *aPos moves
// past it.
bool locParseArraySize(const std::string& aDeclaration, size_t* aPos, locMember* aMember, std::string* anErrorOut)
{
  size_t locPos = *aPos;
  aMember->myArrayCount = 0;
  locPos = locSkipBlanks(aDeclaration, locPos);
  if (locPos < aDeclaration.size() && aDeclaration[locPos] == '[')
  {
    const size_t locClose = aDeclaration.find(']', locPos);
    // atoi gives 0 for a name, so a size given by a macro or constant is refused, as is a missing
    // bracket.
    const int locCount = locClose == std::string::npos ? 0 : atoi(aDeclaration.c_str() + locPos + 1);
    if (locCount <= 0 || locCount > 4096)
    {
      *anErrorOut = "constant buffer array size not understood: " + aDeclaration;
      return false;
    }
    aMember->myArrayCount = locCount;
    locPos = locClose + 1;
  }
  *aPos = locPos;
  return true;
}

// An optional packoffset(cN[.x]) or register(cN) after aPos: the register
// and the component the member starts at, and whether it was given.
bool locParseExplicitOffset(const std::string& aDeclaration, size_t aPos, locMember* aMember, bool* anExplicitOut,
                            std::string* anErrorOut)
{
  *anExplicitOut = false;
  aMember->myRegister = -1;
  aMember->myComponent = 0;
  for (const char* locKeyword : {"packoffset", "register"})
  {
    const size_t locAt = aDeclaration.find(locKeyword, aPos);
    if (locAt == std::string::npos)
      continue;
    const size_t locOpen = aDeclaration.find('(', locAt);
    size_t locChar = locOpen == std::string::npos ? std::string::npos : locSkipBlanks(aDeclaration, locOpen + 1);
    if (locChar == std::string::npos || locChar >= aDeclaration.size() ||
        tolower((unsigned char)aDeclaration[locChar]) != 'c')
    {
      *anErrorOut = "constant offset not understood: " + aDeclaration;
      return false;
    }
    // "packoffset(c4.y)" gives register 4 here and component 1 below.
    aMember->myRegister = atoi(aDeclaration.c_str() + locChar + 1);
    const size_t locDot = aDeclaration.find('.', locChar);
    const size_t locEnd = aDeclaration.find(')', locChar);
    if (locDot != std::string::npos && locEnd != std::string::npos && locDot < locEnd)
    {
      const char* locComponents = strchr("xyzw", tolower((unsigned char)aDeclaration[locDot + 1]));
      if (!locComponents || !aDeclaration[locDot + 1])
      {
        *anErrorOut = "constant offset component not understood: " + aDeclaration;
        return false;
      }
      aMember->myComponent = (int)(locComponents - "xyzw");
    }
    if (aMember->myRegister < 0 || aMember->myRegister > 4095)
    {
      *anErrorOut = "constant offset out of range: " + aDeclaration;
      return false;
    }
    *anExplicitOut = true;
    break;
  }
  return true;
}

bool locParseMember(const std::string& aDeclaration, locMember* aMember, bool* anExplicitOut, std::string* anErrorOut)
{
  // Reads qualifiers, type, name, array size and offset in that order, each part going on where
  // the last stopped, then checks that the placement can be expressed as register reads.
  // *anExplicitOut tells whether the member gave its own place.
  size_t locPos = 0;
  std::string locWord = locReadIdent(aDeclaration, &locPos);
  aMember->myRowMajor = false;
  while (locWord == "row_major" || locWord == "column_major" || locWord == "uniform" || locWord == "static" ||
         locWord == "const" || locWord == "precise")
  {
    if (locWord == "static")
    {
      *anErrorOut = "static member in a constant buffer: " + aDeclaration;
      return false;
    }
    aMember->myRowMajor = aMember->myRowMajor || locWord == "row_major";
    locWord = locReadIdent(aDeclaration, &locPos);
  }
  if (!locParseType(locWord, aMember))
  {
    *anErrorOut = "unsupported constant buffer member type \"" + locWord + "\"";
    return false;
  }
  aMember->myName = locReadIdent(aDeclaration, &locPos);
  if (aMember->myName.empty())
  {
    *anErrorOut = "constant buffer member without name: " + aDeclaration;
    return false;
  }
  if (!locParseArraySize(aDeclaration, &locPos, aMember, anErrorOut) ||
      !locParseExplicitOffset(aDeclaration, locPos, aMember, anExplicitOut, anErrorOut))
    return false;
  if ((aMember->myMatrix || aMember->myArrayCount) && aMember->myComponent != 0)
  {
    *anErrorOut = "a matrix or array must start a register: " + aDeclaration;
    return false;
  }
  // A float3 at component z would need 2 + 3 = 5 components and is refused. Members without an
  // offset have component 0 here and cannot fail this test.
  if (!aMember->myMatrix && aMember->myComponent + aMember->myColumns > 4)
  {
    *anErrorOut = "constant crosses a register boundary: " + aDeclaration;
    return false;
  }
  return true;
}

// Builds the text of one read. Register "4", component 1 and count 2 give "zav_cb_X[4].yz"; a full
// float4 needs no swizzle. The array is declared float4, so integer members are reinterpreted bit
// for bit with asint or asuint, where a cast would convert the value, and a bool is true when any
// bit is set.
std::string locRegisterRead(const std::string& anArray, const std::string& aRegister, int aComponent, int aCount,
                            const std::string& aBase)
{
  std::string locRead = anArray + "[" + aRegister + "]";
  if (!(aComponent == 0 && aCount == 4))
    locRead += "." + std::string("xyzw").substr(aComponent, aCount);
  if (aBase == "int")
    return "asint(" + locRead + ")";
  if (aBase == "uint")
    return "asuint(" + locRead + ")";
  if (aBase == "bool")
    return "(asuint(" + locRead + ") != 0)";
  return locRead;
}

// The expression standing for a member (arrays: the part before the index).
std::string locMemberExpression(const locMember& aMember, const std::string& anArray)
{
  if (!aMember.myMatrix)
    return locRegisterRead(anArray, std::to_string(aMember.myRegister), aMember.myComponent, aMember.myColumns,
                           aMember.myBase);
  // A matrix constructor lists its elements row by row, whatever the storage. A column-major
  // float2x2 at register 3 becomes float2x2(a[3].x, a[4].x, a[3].y, a[4].y): the column picks the
  // register and the row the component. With row_major the two change places.
  std::string locExpression = aMember.myBase + std::to_string(aMember.myRows) + "x" + std::to_string(aMember.myColumns) + "(";
  for (int locRow = 0; locRow < aMember.myRows; ++locRow)
    for (int locColumn = 0; locColumn < aMember.myColumns; ++locColumn)
    {
      const int locRegister = aMember.myRegister + (aMember.myRowMajor ? locRow : locColumn);
      const int locComponent = aMember.myRowMajor ? locColumn : locRow;
      locExpression += (locRow || locColumn ? ", " : "") +
                       locRegisterRead(anArray, std::to_string(locRegister), locComponent, 1, aMember.myBase);
    }
  return locExpression + ")";
}

// One element of an array of matrices: the element's registers follow the
// array's start at the element index times the registers of one matrix.
std::string locMatrixElementExpression(const locMember& aMember, const std::string& anArray, const std::string& anIndex)
{
  // For a column-major float4x3 array at register 10 the stride is 3, so column 2 of element i is
  // read from register "10 + (int)(i) * 3 + 2". The index text is repeated in each of the 12
  // elements.
  const int locStride = aMember.myRowMajor ? aMember.myRows : aMember.myColumns;
  const std::string locBase =
    std::to_string(aMember.myRegister) + " + (int)(" + anIndex + ") * " + std::to_string(locStride) + " + ";
  std::string locExpression = aMember.myBase + std::to_string(aMember.myRows) + "x" + std::to_string(aMember.myColumns) + "(";
  for (int locRow = 0; locRow < aMember.myRows; ++locRow)
    for (int locColumn = 0; locColumn < aMember.myColumns; ++locColumn)
    {
      const int locOffset = aMember.myRowMajor ? locRow : locColumn;
      const int locComponent = aMember.myRowMajor ? locColumn : locRow;
      locExpression += (locRow || locColumn ? ", " : "") +
                       locRegisterRead(anArray, locBase + std::to_string(locOffset), locComponent, 1, aMember.myBase);
    }
  return locExpression + ")";
}

// Replaces the uses of the members in aText (a member access ".name" and the
// declarations themselves are left alone).
bool locSubstituteMembers(std::string& aText, const std::vector<locMember>& someMembers, const std::string& anArray,
                          std::string* anErrorOut)
{
  // Copies the text word by word into locResult and puts register reads in place of member names.
  // aText is replaced only at the end, so an error leaves it as it was.
  std::string locResult;
  locResult.reserve(aText.size() * 2);
  size_t i = 0;
  while (i < aText.size())
  {
    if (!locIsIdentChar(aText[i]) || (i > 0 && locIsIdentChar(aText[i - 1])))
    {
      locResult += aText[i++];
      continue;
    }
    size_t locEnd = i;
    while (locEnd < aText.size() && locIsIdentChar(aText[locEnd]))
      ++locEnd;
    const std::string locWord = aText.substr(i, locEnd - i);
    size_t locBefore = i;
    while (locBefore > 0 && isspace((unsigned char)aText[locBefore - 1]))
      --locBefore;
    const bool locIsMemberAccess = locBefore > 0 && aText[locBefore - 1] == '.';
    const locMember* locFound = nullptr;
    if (!locIsMemberAccess && !isdigit((unsigned char)aText[i]))
      for (const locMember& locCandidate : someMembers)
        if (locCandidate.myName == locWord)
          locFound = &locCandidate;
    if (!locFound)
    {
      locResult += locWord;
      i = locEnd;
      continue;
    }
    if (!locFound->myArrayCount)
    {
      // The parentheses let a swizzle or index that follows in the source apply to the whole
      // expression.
      locResult += "(" + locMemberExpression(*locFound, anArray) + ")";
      i = locEnd;
      continue;
    }
    const size_t locOpen = locSkipBlanks(aText, locEnd);
    const size_t locClose = locOpen < aText.size() && aText[locOpen] == '[' ? locMatching(aText, locOpen) : std::string::npos;
    if (locClose == std::string::npos)
    {
      *anErrorOut = "constant array \"" + locWord + "\" used without an index";
      return false;
    }
    std::string locIndex = aText.substr(locOpen + 1, locClose - locOpen - 1);
    // The index may use constants itself, as in "Bones[First]", so it is rewritten before it goes
    // into the new text.
    if (!locSubstituteMembers(locIndex, someMembers, anArray, anErrorOut))
      return false;
    if (locFound->myMatrix)
    {
      locResult += "(" + locMatrixElementExpression(*locFound, anArray, locIndex) + ")";
      i = locClose + 1;
      continue;
    }
    // Each array element starts a register of its own, even a scalar, so the index is added to the
    // first register unscaled: element i of an array at register 10 is read from "10 + (i)".
    const std::string locRegister = std::to_string(locFound->myRegister) + " + (" + locIndex + ")";
    locResult += "(" + locRegisterRead(anArray, locRegister, locFound->myComponent, locFound->myColumns, locFound->myBase) + ")";
    i = locClose + 1;
  }
  aText = locResult;
  return true;
}

// Places members without explicit offsets after the previous one, packing
// scalars and vectors into the current register where they fit.
void locPackImplicit(std::vector<locMember>& someMembers)
{
  // The two locals point at the next free component. float3, float2, float take c0.xyz, then c1.xy
  // because 3 + 2 passes 4, then c1.z. A member with its own offset moves the pointer behind
  // itself, so those after it follow on from there.
  int locRegister = 0;
  int locComponent = 0;
  for (locMember& locEntry : someMembers)
  {
    if (locEntry.myRegister < 0)
    {
      const bool locWhole = locEntry.myMatrix || locEntry.myArrayCount;
      if (locComponent > 0 && (locWhole || locComponent + locEntry.myColumns > 4))
      {
        ++locRegister;
        locComponent = 0;
      }
      locEntry.myRegister = locRegister;
      locEntry.myComponent = locComponent;
    }
    if (locEntry.myMatrix || locEntry.myArrayCount)
    {
      locRegister = locEntry.myRegister + locRegisterCount(locEntry);
      locComponent = 0;
    }
    else
    {
      locRegister = locEntry.myRegister;
      locComponent = locEntry.myComponent + locEntry.myColumns;
      if (locComponent >= 4)
      {
        ++locRegister;
        locComponent = 0;
      }
    }
  }
}

struct locBufferSpan
{
  size_t myStart;   // "cbuffer"
  size_t myEnd;     // after the closing "};"
  std::string myName;
  int mySlot;       // -1 when not given
  std::vector<std::string> myDeclarations;
};

bool locFindBuffers(const std::string& aText, std::vector<locBufferSpan>* someBuffers, std::string* anErrorOut)
{
  const std::string locCode = locBlankComments(aText);
  for (size_t i = 0; (i = locCode.find("cbuffer", i)) != std::string::npos; i += 7)
  {
    if (!locIsWordAt(locCode, i, "cbuffer"))
      continue;
    locBufferSpan locBuffer;
    locBuffer.myStart = i;
    size_t locPos = i + 7;
    locBuffer.myName = locReadIdent(locCode, &locPos);
    const size_t locOpen = locCode.find('{', locPos);
    const size_t locClose = locOpen == std::string::npos ? std::string::npos : locMatching(locCode, locOpen);
    if (locBuffer.myName.empty() || locClose == std::string::npos)
    {
      *anErrorOut = "constant buffer declaration not understood";
      return false;
    }
    locBuffer.mySlot = -1;
    const std::string locHead = locCode.substr(locPos, locOpen - locPos);
    const size_t locRegister = locHead.find("register");
    if (locRegister != std::string::npos)
    {
      // The search starts behind the word "register" and takes the number after the next b, so
      // "register(b3)" gives 3. Without one the slot stays -1 and is given out later.
      const size_t locB = locHead.find_first_of("bB", locRegister + 8);
      locBuffer.mySlot = locB == std::string::npos ? -1 : atoi(locHead.c_str() + locB + 1);
    }
    const std::string locBody = locCode.substr(locOpen + 1, locClose - locOpen - 1);
    size_t locFrom = 0;
    for (size_t locSemicolon; (locSemicolon = locBody.find(';', locFrom)) != std::string::npos;
         locFrom = locSemicolon + 1)
    {
      const std::string locDeclaration = locTrim(locBody.substr(locFrom, locSemicolon - locFrom));
      if (!locDeclaration.empty())
        locBuffer.myDeclarations.push_back(locDeclaration);
    }
    size_t locEnd = locSkipBlanks(locCode, locClose + 1);
    locBuffer.myEnd = locEnd < locCode.size() && locCode[locEnd] == ';' ? locEnd + 1 : locClose + 1;
    someBuffers->push_back(locBuffer);
    // The loop adds 7, so the next search starts exactly at myEnd, behind this buffer.
    i = locBuffer.myEnd - 7;
  }
  return true;
}

// Globals "type name : register(cN);" at file scope move into a buffer of
// their own at slot 0, as the Direct3D compiler places them.
void locGatherRegisterGlobals(std::string& aText, bool* aFoundOut)
{
  *aFoundOut = false;
  const std::string locCode = locBlankComments(aText);
  std::vector<std::pair<size_t, size_t>> locSpans;
  int locDepth = 0;
  // Where the current file-scope statement starts; it moves behind each semicolon, each closing
  // outer brace and each preprocessor line.
  size_t locStatement = 0;
  for (size_t i = 0; i < locCode.size(); ++i)
  {
    const char locChar = locCode[i];
    if (locChar == '{')
      ++locDepth;
    else if (locChar == '}')
    {
      --locDepth;
      if (locDepth == 0)
        locStatement = i + 1;
    }
    else if (locDepth == 0 && locChar == '\n')
    {
      // A directive ends at its line and has no semicolon. Without this step it would count as the
      // beginning of the next declaration and be moved into the buffer with it.
      const size_t locFirst = locSkipBlanks(locCode, locStatement);
      if (locFirst < i && locCode[locFirst] == '#')
        locStatement = i + 1;
    }
    else if (locDepth == 0 && locChar == ';')
    {
      {
        const std::string locDeclaration = locCode.substr(locStatement, i - locStatement);
        const size_t locRegister = locDeclaration.find("register");
        if (locRegister != std::string::npos && locDeclaration.find('(') != std::string::npos &&
            locDeclaration.find("cbuffer") == std::string::npos)
        {
          const size_t locOpen = locDeclaration.find('(', locRegister);
          const size_t locChar2 = locOpen == std::string::npos ? std::string::npos : locSkipBlanks(locDeclaration, locOpen + 1);
          // Only c registers hold constants; samplers and textures with s or t registers stay
          // where they are.
          if (locChar2 != std::string::npos && locChar2 < locDeclaration.size() &&
              tolower((unsigned char)locDeclaration[locChar2]) == 'c')
            locSpans.push_back({locStatement, i + 1});
        }
      }
      locStatement = i + 1;
    }
  }
  if (locSpans.empty())
    return;
  std::string locBuffer = "cbuffer zav_Globals : register(b0)\n{\n";
  for (const auto& locSpan : locSpans)
    locBuffer += "\t" + locTrim(aText.substr(locSpan.first, locSpan.second - locSpan.first)) + "\n";
  locBuffer += "};\n";
  // Erased from the back, so that the earlier spans stay valid and the first one still marks the
  // place for the new buffer.
  for (size_t k = locSpans.size(); k-- > 0;)
    aText.erase(locSpans[k].first, locSpans[k].second - locSpans[k].first);
  // Before the first remaining declaration that could use them: at the place
  // of the first global.
  aText.insert(locSpans[0].first, locBuffer);
  *aFoundOut = true;
}

// Globals are gathered first, so that their new buffer is found and treated like a written one.
// Afterwards a buffer with an explicit offset is turned into an array of float4 registers, and the
// others only get a slot.
bool locRewriteConstantBuffers(std::string& aText, std::string* anErrorOut)
{
  bool locHaveGlobals = false;
  locGatherRegisterGlobals(aText, &locHaveGlobals);
  std::vector<locBufferSpan> locBuffers;
  if (!locFindBuffers(aText, &locBuffers, anErrorOut))
    return false;
  // Slots: the given ones, then the free ones in order.
  std::vector<bool> locUsed(16, false);
  // Given slots are reserved before free ones are handed out. With buffer A without a slot and B
  // at b0, A gets 1; in one pass it would have taken 0 from B.
  for (const locBufferSpan& locBuffer : locBuffers)
    if (locBuffer.mySlot >= 0 && locBuffer.mySlot < 16)
      locUsed[locBuffer.mySlot] = true;
  for (locBufferSpan& locBuffer : locBuffers)
    if (locBuffer.mySlot < 0)
      for (int k = 0; k < 16; ++k)
        if (!locUsed[k])
        {
          locBuffer.mySlot = k;
          locUsed[k] = true;
          break;
        }

  // From the last buffer to the first: the edits touch only text from myStart on, so the spans of
  // earlier buffers remain right.
  for (size_t b = locBuffers.size(); b-- > 0;)
  {
    const locBufferSpan& locBuffer = locBuffers[b];
    std::vector<locMember> locMembers;
    bool locAnyExplicit = false;
    for (const std::string& locDeclaration : locBuffer.myDeclarations)
    {
      locMember locEntry;
      bool locExplicit = false;
      if (!locParseMember(locDeclaration, &locEntry, &locExplicit, anErrorOut))
        return false;
      locAnyExplicit = locAnyExplicit || locExplicit;
      locMembers.push_back(locEntry);
    }
    const std::string locSlot = " : register(b" + std::to_string(locBuffer.mySlot) + ")";
    if (!locAnyExplicit)
    {
      // glslang's own packing serves; only the slot is made explicit.
      std::string locCopy = aText.substr(locBuffer.myStart, locBuffer.myEnd - locBuffer.myStart);
      const size_t locOpen = locCopy.find('{');
      std::string locHead = locCopy.substr(0, locOpen);
      const size_t locColon = locHead.find(':');
      if (locColon == std::string::npos)
        locCopy = "cbuffer " + locBuffer.myName + locSlot + "\n" + locCopy.substr(locOpen);
      aText.replace(locBuffer.myStart, locBuffer.myEnd - locBuffer.myStart, locCopy);
      continue;
    }
    locPackImplicit(locMembers);
    // The array has to reach past the last register in use, gaps included: a column-major float4x3
    // array of two at c10 needs 10 + 6 = 16 registers.
    int locRegisters = 1;
    for (const locMember& locEntry : locMembers)
      locRegisters = std::max(locRegisters, locEntry.myRegister + locRegisterCount(locEntry));
    const std::string locArray = "zav_cb_" + locBuffer.myName;
    // Only the text behind the buffer is searched for uses, since a member cannot be used before
    // it is declared.
    std::string locTail = aText.substr(locBuffer.myEnd);
    if (!locSubstituteMembers(locTail, locMembers, locArray, anErrorOut))
      return false;
    aText = aText.substr(0, locBuffer.myStart) + "cbuffer " + locBuffer.myName + locSlot + "\n{\n\tfloat4 " +
            locArray + "[" + std::to_string(locRegisters) + "];\n};\n" + locTail;
  }
  return true;
}
} // namespace

// Only the first three characters count, so "vs_2_0" and "vs_5_0" both mean the vertex stage. A
// null or other profile returns false and leaves *aStageOut alone.
bool GPU_StageFromProfile(const char* aProfile, GPU_ShaderStage* aStageOut)
{
  if (!aProfile)
    return false;
  if (!strncmp(aProfile, "vs_", 3))
    *aStageOut = GPU_SHADER_STAGE_VERTEX;
  else if (!strncmp(aProfile, "ps_", 3))
    *aStageOut = GPU_SHADER_STAGE_PIXEL;
  else
    return false;
  return true;
}

// Runs the steps on a copy and writes *aResultOut only when all have succeeded. On false the
// reason is in *anErrorOut, which is emptied at the start.
bool GPU_RewriteHlsl(const std::string& aSource, const char* anEntry, GPU_ShaderStage aStage,
                     std::string* aResultOut, std::string* anErrorOut)
{
  std::string locText = aSource;
  anErrorOut->clear();
  // Has to come before the constant buffers: there a matrix name becomes a constructor in
  // parentheses, and locReceiverStart stops at a closing parenthesis, so swizzles on it would no
  // longer be split.
  locRewriteMatrixSwizzles(locText);
  if (!locRewriteConstantBuffers(locText, anErrorOut))
    return false;
  locRewritePlainSamplers(locText);
  // Pixel shaders only. The members receive SV_Target names, which the next step leaves unchanged.
  if (aStage == GPU_SHADER_STAGE_PIXEL)
    locSpreadReturnSemantic(locText, anEntry);
  if (!locRewriteStageSemantics(locText, anEntry, aStage, anErrorOut))
    return false;
  locRewriteLit(locText);
  *aResultOut = locText;
  return true;
}
