// The map's bloom setups file: read into the facade's bloom configuration
// (a list of named setups, each one blur-and-colour phase with an optional
// colour ramp) and written back from it. Text values are XML-escaped on the
// way out and unescaped on the way in, so any setup name survives the trip
// and the file stays well-formed.
#include "zavedfacade.h"

#include "kc_debug.h"
#include "kc_xmlparser.h"
#include "kf_file.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedworld.h"

#include <cstdio>
#include <cstring>

namespace
{
  const char* const locDefaultBloomFile = "editordata/zaved/defaultdata/defaultbloom.ini";

  // The phase's plain attributes in file order: the attribute, its member,
  // and how the value is kept.
  enum ValueKind
  {
    KIND_FLAG_NUMBER,   // file "%d", member "TRUE"/"FALSE"
    KIND_FLAG_TEXT,     // file "1"/"0" as text, member "TRUE"/"FALSE"
    KIND_TEXT,
    KIND_NUMBER,
    KIND_DECIMAL,
  };
  // One row of the table that both locReadPhase and locWritePhase walk. The attribute is the name
  // in the file, the member is the name handed to FindMember, and the kind picks the conversion in
  // each direction.
  struct PhaseValue
  {
    const char* myAttribute;
    const char* myMember;
    ValueKind myKind;
  };
  // Row order decides only the order in which attributes are written, because reading looks each
  // one up by name. A new row extends reader and writer together, and a new kind needs a case in
  // both switches. In myEnable the file name and the member name differ, so the two columns are
  // not interchangeable.
  const PhaseValue locPhaseValues[] = {
    {"myEnable", "myEnabledFlag", KIND_FLAG_NUMBER},
    {"myBloomType", "myBloomType", KIND_TEXT},
    {"myNumBlurPasses", "myNumBlurPasses", KIND_NUMBER},
    {"myBlurExtraPunch", "myBlurExtraPunch", KIND_DECIMAL},
    {"myBlurMode", "myBlurMode", KIND_TEXT},
    {"myBlurMasking", "myBlurMasking", KIND_FLAG_TEXT},
    {"myBlurMaskFactor", "myBlurMaskFactor", KIND_DECIMAL},
    {"myColorMode", "myColorMode", KIND_TEXT},
    {"mySourceBlend", "mySourceBlend", KIND_TEXT},
    {"myDestBlend", "myDestBlend", KIND_TEXT},
  };

  // The ramp's vectors in file order: decimals with x/y/z or r/g/b members,
  // or numbers (the invert flags).
  struct RampVector
  {
    const char* myAttribute;
    // Dotted paths, resolved by FindMember from the ramp itself and not from the phase. Their
    // order is the order of the three values in the attribute.
    const char* myMembers[3];
    bool myNumbersFlag;
  };
  const RampVector locRampVectors[] = {
    {"myCenter", {"myCenter.myX", "myCenter.myY", "myCenter.myZ"}, false},
    {"myScale", {"myScale.myX", "myScale.myY", "myScale.myZ"}, false},
    {"myInvertFlag", {"myInvertFlag.myR", "myInvertFlag.myG", "myInvertFlag.myB"}, true},
    {"myExponent", {"myExponent.myX", "myExponent.myY", "myExponent.myZ"}, false},
    {"myMinClampAt", {"myMinClampAt.myX", "myMinClampAt.myY", "myMinClampAt.myZ"}, false},
    {"myMinClampValue", {"myMinClampValue.myR", "myMinClampValue.myG", "myMinClampValue.myB"}, false},
    {"myMaxClampAt", {"myMaxClampAt.myX", "myMaxClampAt.myY", "myMaxClampAt.myZ"}, false},
    {"myMaxClampValue", {"myMaxClampValue.myR", "myMaxClampValue.myG", "myMaxClampValue.myB"}, false},
  };
  // Matches the four values of the phase's myColor attribute by index. The fourth, alpha, is a
  // member beside myColor and not inside it.
  const char* const locColorMembers[4] = {"myColor.myR", "myColor.myG", "myColor.myB", "myAlpha"};

  // Gives the member's value without its quotes. A null owner or a missing member gives an empty
  // string without a log entry, while the setters below do log that case.
  KC_String locText(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // Only the exact text TRUE counts, so a missing member reads as false.
  bool locIsTrue(VelmType* anOwner, const char* aMember) { return locText(anOwner, aMember) == "TRUE"; }

  float locDecimal(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? locMember->GetValueFloat() : 0.0f;
  }

  int locNumber(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? locMember->GetValueInt() : 0;
  }

  // Takes the value as text and leaves conversion to Assign. A null owner, an unknown member or a
  // refused value is logged and nothing more, so one bad attribute does not stop the rest of the
  // setup from loading.
  void locSet(VelmType* anOwner, const char* aMember, const char* aValue)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    if (!locMember || !locMember->Assign(aValue))
      KC_DEBUG("The bloom setup has no member '%s' that takes '%s'", aMember, aValue);
  }

  void locSetDecimal(VelmType* anOwner, const char* aMember, float aValue)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    if (!locMember || !locMember->SetValueFloat(aValue))
      KC_DEBUG("The bloom setup has no decimal member '%s'", aMember);
  }

  void locSetNumber(VelmType* anOwner, const char* aMember, int aValue)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    if (!locMember || !locMember->SetValueInt(aValue))
      KC_DEBUG("The bloom setup has no number member '%s'", aMember);
  }

  // The five predefined entities, so that quotes, ampersands and angle
  // brackets in a value cannot end the attribute or open markup.
  KC_String locEscaped(const char* aText)
  {
    // Goes over the source once and appends to a separate string, so the ampersands it puts in are
    // not escaped again. For example, a<b & c becomes a&lt;b &amp; c. A null text gives an empty
    // string.
    KC_String locOut;
    for (const char* c = aText; c && *c; ++c)
    {
      switch (*c)
      {
      case '&': locOut += "&amp;"; break;
      case '<': locOut += "&lt;"; break;
      case '>': locOut += "&gt;"; break;
      case '"': locOut += "&quot;"; break;
      case '\'': locOut += "&apos;"; break;
      default: locOut += *c; break;
      }
    }
    return locOut;
  }

  // Undoes locEscaped in one pass from left to right, without looking again at what it has put
  // out. For &amp;lt; the first five characters give one ampersand, i moves to 5, and lt; is
  // copied as it stands. The result is the text &lt; and not an angle bracket, which is what keeps
  // a name that itself contains an entity intact.
  KC_String locUnescaped(const KC_XmlValue& aValue)
  {
    struct Entity
    {
      const char* myName;
      char myCharacter;
    };
    static const Entity locEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    KC_String locOut;
    const char* locText = aValue.GetText();
    // The value's length bounds the loop, and no terminating zero is looked for.
    const int locLength = aValue.GetLength();
    for (int i = 0; i < locLength;)
    {
      bool locReplaced = false;
      if (locText[i] == '&')
        for (const Entity& locEntity : locEntities)
        {
          const int n = (int)strlen(locEntity.myName);
          // The length is tested before the compare, so an entity cut short at the end of the
          // value is not matched against characters beyond it.
          if (i + n <= locLength && strncmp(locText + i, locEntity.myName, (size_t)n) == 0)
          {
            locOut += locEntity.myCharacter;
            i += n;
            locReplaced = true;
            break;
          }
        }
      // Ordinary characters come through here, and so does an ampersand that starts none of the
      // five entities. It is copied alone and the scan moves on by one, so an unknown entity stays
      // as written and the loop still advances.
      if (!locReplaced)
        locOut += locText[i++];
    }
    return locOut;
  }

  // Up to three or four blank-separated values; each missing one is -1.
  template <int N>
  void locReadVector(const KC_XmlElement* anElement, const char* anAttribute, float (&anOut)[N])
  {
    // N comes from the caller's array, so the count asked for cannot exceed its size. With "0.5
    // 0.25" read into four floats the result is 0.5, 0.25, -1, -1. A negative count is treated as
    // zero, which fills the whole array with -1.
    const int locRead = anElement->GetAttributeValue(anAttribute).GetFloatArray(anOut, N);
    for (int i = locRead < 0 ? 0 : locRead; i < N; ++i)
      anOut[i] = -1.0f;
  }

  void locReadPhase(VelmType* aPhase, const KC_XmlElement* anElement)
  {
    for (const PhaseValue& locValue : locPhaseValues)
    {
      const KC_XmlValue locAttribute = anElement->GetAttributeValue(locValue.myAttribute);
      switch (locValue.myKind)
      {
      case KIND_FLAG_NUMBER:
      // Both flag kinds read the same way: 1 gives TRUE, while 0 or a negative number gives FALSE.
      // They differ only in how the writer formats them.
      case KIND_FLAG_TEXT: locSet(aPhase, locValue.myMember, locAttribute.GetInt() > 0 ? "TRUE" : "FALSE"); break;
      case KIND_TEXT: locSet(aPhase, locValue.myMember, locUnescaped(locAttribute)); break;
      case KIND_NUMBER: locSetNumber(aPhase, locValue.myMember, locAttribute.GetInt()); break;
      case KIND_DECIMAL: locSetDecimal(aPhase, locValue.myMember, locAttribute.GetFloat()); break;
      }
    }
    float locColor[4];
    locReadVector(anElement, "myColor", locColor);
    for (int i = 0; i < 4; ++i)
      locSetDecimal(aPhase, locColorMembers[i], locColor[i]);

    // Set before the ramp is looked for, so a phase without a colorramp child ends up FALSE
    // whatever the cloned prototype held. In that case the ramp's own members keep the prototype's
    // values.
    locSet(aPhase, "myColorRampFlag", "FALSE");
    const KC_XmlElement* locRamp = anElement->FindChild("colorramp");
    VelmType* locRampData = aPhase->FindMember("myBloomColorRamp");
    if (!locRamp)
      return;
    locSet(aPhase, "myColorRampFlag", "TRUE");
    for (const RampVector& locVector : locRampVectors)
    {
      float locValues[3];
      locReadVector(locRamp, locVector.myAttribute, locValues);
      for (int i = 0; i < 3; ++i)
      {
        // The invert flags also arrive as floats and are cut to whole numbers here, so "0 1 0"
        // gives 0, 1, 0 and a missing one gives -1.
        if (locVector.myNumbersFlag)
          locSetNumber(locRampData, locVector.myMembers[i], (int)locValues[i]);
        else
          locSetDecimal(locRampData, locVector.myMembers[i], locValues[i]);
      }
    }
  }

  // Continues the phase tag that SaveBloomConfig has opened: it adds the attributes, closes the
  // opening tag and adds the ramp if there is one. The closing phase tag is left to the caller.
  void locWritePhase(KC_String& anOut, VelmType* aPhase)
  {
    KC_String locLine;
    for (const PhaseValue& locValue : locPhaseValues)
    {
      // The attribute padded to the column of the values.
      char locName[32];
      // Pads to 17 columns. The longest names in the table have 16 characters, so a blank still
      // precedes the equals sign. A much longer name would need a look at the 32-byte buffer,
      // where snprintf cuts the text.
      snprintf(locName, sizeof(locName), "%-17s", locValue.myAttribute);
      switch (locValue.myKind)
      {
      case KIND_FLAG_NUMBER:
        locLine.Format("\t\t\t%s= \"%d\"\n", locName, locIsTrue(aPhase, locValue.myMember) ? 1 : 0);
        break;
      case KIND_FLAG_TEXT:
        locLine.Format("\t\t\t%s= \"%s\"\n", locName, locIsTrue(aPhase, locValue.myMember) ? "1" : "0");
        break;
      case KIND_TEXT:
        locLine.Format("\t\t\t%s= \"%s\"\n", locName, locEscaped(locText(aPhase, locValue.myMember)).GetString());
        break;
      case KIND_NUMBER:
        locLine.Format("\t\t\t%s= \"%d\"\n", locName, locNumber(aPhase, locValue.myMember));
        break;
      case KIND_DECIMAL:
        // Three decimals are kept, so 0.12345 is written as 0.123 and comes back as that after a
        // reload.
        locLine.Format("\t\t\t%s= \"%.3f\"\n", locName, (double)locDecimal(aPhase, locValue.myMember));
        break;
      }
      anOut += locLine;
    }
    locLine.Format("\t\t\tmyColor          = \"%.3f %.3f %.3f %.3f\"\n", (double)locDecimal(aPhase, locColorMembers[0]),
                   (double)locDecimal(aPhase, locColorMembers[1]), (double)locDecimal(aPhase, locColorMembers[2]),
                   (double)locDecimal(aPhase, locColorMembers[3]));
    anOut += locLine;
    anOut += "\t\t>\n";
    // The opening tag is already closed at this point, so returning early leaves valid markup. The
    // reader takes the presence of the colorramp element as the flag, so the element must be left
    // out when the flag is off. The ramp's values are then not stored either.
    if (!locIsTrue(aPhase, "myColorRampFlag"))
      return;
    VelmType* locRamp = aPhase->FindMember("myBloomColorRamp");
    anOut += "\t\t\t<colorramp\n";
    for (const RampVector& locVector : locRampVectors)
    {
      char locName[32];
      snprintf(locName, sizeof(locName), "%-18s", locVector.myAttribute);
      if (locVector.myNumbersFlag)
        locLine.Format("\t\t\t\t%s= \"%d %d %d\"\n", locName, locNumber(locRamp, locVector.myMembers[0]),
                       locNumber(locRamp, locVector.myMembers[1]), locNumber(locRamp, locVector.myMembers[2]));
      else
        locLine.Format("\t\t\t\t%s= \"%.3f %.3f %.3f\"\n", locName, (double)locDecimal(locRamp, locVector.myMembers[0]),
                       (double)locDecimal(locRamp, locVector.myMembers[1]),
                       (double)locDecimal(locRamp, locVector.myMembers[2]));
      anOut += locLine;
    }
    anOut += "\t\t\t/>\n";
  }
}

namespace
{
  // The whole file, zero-ended, for the parser to keep; null (logged) when
  // it cannot be opened or read or is empty.
  char* locReadBloomFile(const KC_String& aPath, uint32_t& aSizeOut)
  {
    KF_File locFile;
    // The size is asked for only once the file is open. An empty file counts as a failure.
    const bool locOpenFlag = locFile.Open(aPath, KF_File::OPEN_READ) && locFile.GetSize() > 0;
    aSizeOut = locOpenFlag ? locFile.GetSize() : 0;
    // One byte more than the file, for the zero written after a successful read.
    char* locBuffer = locOpenFlag ? new char[aSizeOut + 1] : nullptr;
    if (!locBuffer || !locFile.Read(locBuffer, aSizeOut))
    {
      delete[] locBuffer;
      KC_DEBUG("PostEffectsPage::ParseConfigFileAndAddSetups: Failed opening or reading (%s)", aPath.GetString());
      return nullptr;
    }
    locBuffer[aSizeOut] = 0;
    return locBuffer;
  }
}

// Returns a new configuration that the caller owns, or null when the file, its root, its version
// or the prototypes do not serve. The facade's current configuration is not touched here.
VelmType* ZavedFacade::ReadBloomConfig(KC_String& aPath, ZavedWorld* aWorld)
{
  // Changes the caller's string, so after the call the caller sees the path that was actually
  // used.
  if (aPath.IsEmpty() || aPath == "<empty>")
    aPath = locDefaultBloomFile;
  uint32_t locSize = 0;
  char* locBuffer = locReadBloomFile(aPath, locSize);
  if (!locBuffer)
    return nullptr;
  KC_XmlParser locParser;
  // The buffer is not deleted here on any path after this call, as it is handed over to the
  // parser. A failed parse is logged, and the root check below decides whether loading goes on.
  if (!locParser.Parse(locBuffer, (int)locSize, true, aPath))
    KC_DEBUG("PostEffectsPage::ParseConfigFileAndAddSetups: Failed parsing (%s)", aPath.GetString());
  const KC_XmlElement* locRoot = locParser.GetRoot();
  if (!locRoot || !locRoot->GetName().Equals("bloom"))
  {
    KC_DEBUG("PostEffectsPage::ParseConfigFileAndAddSetups: missing root <bloom> element (%s)", aPath.GetString());
    return nullptr;
  }
  if (!locRoot->GetAttributeValue("myVersion").Equals("1"))
  {
    KC_DEBUG("PostEffectsPage::ParseConfigFileAndAddSetups: incompatible file version (%s)", aPath.GetString());
    return nullptr;
  }
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locConfigPrototype = locConfig ? locConfig->GetBloomConfigPrototype() : nullptr;
  VelmType* locSetupPrototype = locConfig ? locConfig->GetBloomSetupPrototype() : nullptr;
  // Each step yields null if the one before it did, so the single check below covers a missing
  // configuration, prototype or setup list. The delete there releases a clone that was already
  // made, and does nothing when there is none.
  VelmType* locNewConfig = locConfigPrototype ? locConfigPrototype->Clone() : nullptr;
  VelmType* locSetups = locNewConfig ? locNewConfig->FindMember("myBloomSetups") : nullptr;
  if (!locSetups || !locSetupPrototype)
  {
    KC_ERROR("Failed to make a bloom configuration: the configuration has no bloom prototypes");
    delete locNewConfig;
    return nullptr;
  }

  // Numbers the setups when no world is given: bloomSetup__0, bloomSetup__1 and so on. Elements
  // skipped for lack of a phase do not use up a number.
  int locUnnamed = 0;
  for (int i = 0; i < locRoot->GetNumChildren(); ++i)
  {
    const KC_XmlElement* locElement = locRoot->GetChild(i);
    if (!locElement->GetName().Equals("setup"))
      continue;
    // A setup without its phase has nothing to show; the writer never
    // makes one, so it is passed over.
    const KC_XmlElement* locPhaseElement = locElement->FindChild("phase");
    if (!locPhaseElement)
    {
      KC_DEBUG("PostEffectsPage::ParseConfigFileAndAddSetups: setup without a phase skipped (%s)", aPath.GetString());
      continue;
    }
    VelmType* locSetup = locSetupPrototype->Clone();
    // The name from the file goes into the myName member, while the object's own name is generated
    // below. Two setups with the same name in the file therefore still get different object names.
    locSet(locSetup, "myName", locUnescaped(locElement->GetAttributeValue("name")));
    KC_String locName;
    if (aWorld)
      locName = aWorld->GetUniqueInstanceName("bloomSetup");
    else
      locName.Format("bloomSetup__%d", locUnnamed++);
    locSetup->SetName(locName);
    // A refused setup is still owned here and has to be deleted. An accepted one belongs to the
    // list and must not be.
    if (!locSetups->AddMember(locSetup))
    {
      KC_DEBUG("PostEffectsPage::ParseConfigFileAndAddSetups: the setup list refused '%s'", locName.GetString());
      delete locSetup;
      continue;
    }
    // Fills the phase inside the setup that has just joined the list. If the prototype has no such
    // member, the setup stays in the list with its name alone.
    if (VelmType* locPhase = locSetup->FindMember("myBloomPhase"))
      locReadPhase(locPhase, locPhaseElement);
  }
  return locNewConfig;
}

// Replaces the facade's whole configuration with the one read, so earlier setups do not remain
// beside the new ones. As in ReadBloomConfig, an empty path is changed to the default one.
bool ZavedFacade::ParseConfigFileAndAddSetups(KC_String& aPath)
{
  VelmType* locConfig = ReadBloomConfig(aPath, GetOpenWorld());
  if (!locConfig)
    return false;
  // The old configuration goes only after the new one has been read, so a failed load leaves the
  // current setups as they were.
  delete myBloomConfig;
  myBloomConfig = locConfig;
  return true;
}

// Builds the whole document in memory before opening the file. Without a configuration it still
// writes a bloom element with no setups, which ReadBloomConfig accepts as an empty list.
bool ZavedFacade::SaveBloomConfig(const char* aPath)
{
  KC_String locDocument = "<bloom myVersion=\"1\">\n";
  VelmType* locSetups = myBloomConfig ? myBloomConfig->FindMember("myBloomSetups") : nullptr;
  KC_String locLine;
  for (int i = 0; locSetups && i < locSetups->GetNumMembers(); ++i)
  {
    VelmType* locSetup = locSetups->GetMember(i);
    if (!locSetup)
      continue;
    locLine.Format("\t<setup name=\"%s\">\n", locEscaped(locText(locSetup, "myName")).GetString());
    locDocument += locLine;
    locDocument += "\t\t<phase\n";
    // A setup without a phase member still gets a phase element with no attributes, because the
    // reader skips any setup that has none.
    if (VelmType* locPhase = locSetup->FindMember("myBloomPhase"))
      locWritePhase(locDocument, locPhase);
    else
      locDocument += "\t\t>\n";
    locDocument += "\t\t</phase>\n\t</setup>\n";
  }
  locDocument += "</bloom>\n";

  // The file layer writes beside the old file and renames on close, so a
  // failed write leaves the old setups in place.
  KF_File locFile;
  bool locOk = locFile.Open(aPath, KF_File::OPEN_WRITE);
  locOk = locOk && locFile.Write(locDocument.GetString(), (uint32_t)locDocument.GetLength());
  // Close stands first so that it runs even after a failed write; the other way round, the short
  // circuit would skip it. Its own result counts too, because the new file takes the old one's
  // place only on close.
  if (locFile.IsOpen())
    locOk = locFile.Close() && locOk;
  if (!locOk)
  {
    KC_ERROR("Failed to save the bloom setups to '%s'", aPath ? aPath : "");
    return false;
  }
  return true;
}

bool ZavedFacade::WriteBloomConfigOfFacade(const char* aPath)
{
  // HasInstance is asked first, so without a facade the answer is false and nothing is written.
  return HasInstance() && GetInstance()->SaveBloomConfig(aPath);
}
