// The animation script of a page: sections "[name]", "set" statements for
// the length, the key time and the design size, and widget entries "name:"
// (or "*:" for every widget) with their key words.
#include "kg_animation.h"

#include "kc_debug.h"
#include "kc_tokenizer.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_widget.h"

#include <cstdlib>
#include <cstring>

namespace
{
  // Backslash escapes, replaced from the second-to-last character backwards.
  void locUnescape(KC_String& aText)
  {
    char* s = const_cast<char*>(aText.GetString());
    int locLength = aText.GetLength();
    // Going backwards, a removal shifts only characters that were already looked at. Starting at
    // length - 2 keeps s[i + 1] inside the text, and a text shorter than two characters skips the
    // loop.
    for (int i = locLength - 2; i >= 0; --i)
    {
      if (s[i] != '\\')
        continue;
      char locReplacement = 0;
      switch (s[i + 1])
      {
        case '"': locReplacement = '"'; break;
        case '\\': locReplacement = '\\'; break;
        case 'b': locReplacement = 8; break;
        case 'n': locReplacement = 10; break;
        case 'r': locReplacement = 13; break;
        case 'a': locReplacement = 7; break;
        // This continues the for loop, so an unknown escape keeps its backslash.
        default: continue;
      }
      s[i] = locReplacement;
      // The count takes the terminator along. In a\nb, four characters with the backslash at 1,
      // two bytes move: the b and the zero.
      memmove(s + i + 1, s + i + 2, size_t(locLength - i - 1));
      --locLength;
    }
  }

  // A section or widget name of the script, cut at the parser's limit.
  KC_String locScriptName(const char* aStart, int aLength, const char* aWhat)
  {
    if (aLength > KG_ANIMATION_SCRIPT_NAME_MAX)
    {
      KC_DEBUG("KG_GuiAnimator::LoadAnimations(): %s name of %d characters cut at %d", aWhat, aLength,
               int(KG_ANIMATION_SCRIPT_NAME_MAX));
      aLength = KG_ANIMATION_SCRIPT_NAME_MAX;
    }
    // The explicit length is needed because the name ends inside its token, before a ']' or ':'.
    return KC_String(aStart, aLength);
  }

  // What one widget entry asks for. The flags and relative amounts are kept beside the finished
  // key because a "*" entry applies the same words to widgets with other base values.
  struct KeyParse
  {
    KG_AnimationKey myKey;
    bool myPosition = false;
    bool mySize = false;
    bool myAlpha = false;
    float myRelative[4] = {0, 0, 0, 0};  // dx, dy, dw, dh
  };

  // Reads the tokens from front to back. The key time and design size stay in force until the next
  // "set" changes them; a new section does not reset them. Set and WidgetEntry take a token index
  // and return a larger one to go on from, which is what lets Run come to an end.
  struct Parser
  {
    const KC_Tokenizer& myTokens;
    KG_Gui* myGui;
    KG_GuiAnimator& myAnimator;
    KC_String mySection;
    float myDesignWidth = 1024.0f;
    float myDesignHeight = 768.0f;
    float myKeyTime = 1.0f;

    bool IsLast(int i) const { return i >= myTokens.Count() - 1; }
    const char* Token(int i) const { return myTokens[i]; }

    // Reads the key words after token anEntry; the index of the first token
    // after them, or -1 when the key is malformed.
    int ParseKey(int anEntry, const KG_Widget& aWidget, KeyParse& aParse) const
    {
      // Starting from the base means that an entry names just what it changes. An entry without
      // key words still yields a key.
      aParse.myKey = aWidget.myAnimation.myBase;
      aParse.myKey.myTime = myKeyTime;
      if (IsLast(anEntry))
        return -1;
      int i = anEntry + 1;
      const int n = myTokens.Count();
      while (i < n)
      {
        const char* w = Token(i);
        int locArgs = 0;
        if (!strcmp(w, "position") || !strcmp(w, "size") || !strcmp(w, "position_rel") || !strcmp(w, "size_rel"))
          locArgs = 2;
        else if (!strcmp(w, "alpha"))
          locArgs = 1;
        else
          break;
        // With 10 tokens, a "position" at index 8 has one value left, so 8 + 2 >= 10 rejects the
        // key.
        if (i + locArgs >= n)
          return -1;
        const float a = float(atof(Token(i + 1)));
        const float b = locArgs > 1 ? float(atof(Token(i + 2))) : 0.0f;
        if (!strcmp(w, "position"))
        {
          // The script gives design units and the key holds fractions of the design size: 512 of
          // 1024 is stored as 0.5.
          aParse.myKey.myX = a / myDesignWidth;
          aParse.myKey.myY = b / myDesignHeight;
          aParse.myPosition = true;
        }
        else if (!strcmp(w, "size"))
        {
          aParse.myKey.myWidth = a / myDesignWidth;
          aParse.myKey.myHeight = b / myDesignHeight;
          aParse.mySize = true;
        }
        else if (!strcmp(w, "position_rel"))
        {
          aParse.myRelative[0] = a / myDesignWidth;
          aParse.myRelative[1] = b / myDesignHeight;
        }
        else if (!strcmp(w, "size_rel"))
        {
          aParse.myRelative[2] = a / myDesignWidth;
          aParse.myRelative[3] = b / myDesignHeight;
        }
        else
        {
          aParse.myKey.myAlpha = a;
          aParse.myAlpha = true;
        }
        i += locArgs + 1;
      }
      // Offsets are added after the loop, so it does not matter whether they come before or after
      // the absolute words. At width 1024, position 512 with position_rel -256 gives x = 0.5 -
      // 0.25 = 0.25.
      aParse.myKey.myX += aParse.myRelative[0];
      aParse.myKey.myY += aParse.myRelative[1];
      aParse.myKey.myWidth += aParse.myRelative[2];
      aParse.myKey.myHeight += aParse.myRelative[3];
      KG_GuiLayout::StoreAspectRatio();
      const int locMode = aWidget.GetAspect();
      // The aspect correction applies to x and width alone. The fractions are scaled to a width of
      // 1024 for the call and back again afterwards.
      aParse.myKey.myX = KG_GuiLayout::AdjustX(aParse.myKey.myX * 1024.0f, locMode) / 1024.0f;
      aParse.myKey.myWidth = KG_GuiLayout::AdjustWidth(aParse.myKey.myWidth * 1024.0f, locMode) / 1024.0f;
      return i;
    }

    // A widget entry at token anEntry; the index to go on from.
    int WidgetEntry(int anEntry, const KC_String& aName)
    {
      if (strcmp(aName.GetString(), "*") != 0)
      {
        KG_Widget* locWidget = myGui->GetBaseWidget(aName.GetString(), true);
        // An unknown widget does not stop the script: Run goes on after the entry's name and steps
        // over its key words, which match none of its cases.
        if (!locWidget)
          return anEntry + 1;
        KeyParse locParse;
        const int locNext = ParseKey(anEntry, *locWidget, locParse);
        if (locNext < 0)
          return anEntry + 1;
        locWidget->myAnimation.AddKey(mySection.GetString(), locParse.myKey);
        return locNext;
      }
      if (myGui->GetNumWidgets() == 0)
        return anEntry + 1;
      // For "*" the words are parsed once, against the first widget, and the others reuse the
      // result.
      KG_Widget* locFirst = myGui->GetWidget(0);
      KeyParse locParse;
      const int locNext = ParseKey(anEntry, *locFirst, locParse);
      if (locNext < 0)
        return anEntry + 1;
      locFirst->myAnimation.AddKey(mySection.GetString(), locParse.myKey);
      for (int c = 1; c < myGui->GetNumWidgets(); ++c)
      {
        KG_Widget* locWidget = myGui->GetWidget(c);
        // Each further widget starts from its own base, so "*: alpha 0" changes the alpha and
        // leaves the different rectangles alone.
        KG_AnimationKey locKey = locWidget->myAnimation.myBase;
        if (locParse.myPosition)
        {
          locKey.myX = locParse.myKey.myX;
          locKey.myY = locParse.myKey.myY;
        }
        if (locParse.mySize)
        {
          locKey.myWidth = locParse.myKey.myWidth;
          locKey.myHeight = locParse.myKey.myHeight;
        }
        if (locParse.myAlpha)
          locKey.myAlpha = locParse.myKey.myAlpha;
        locKey.myX += locParse.myRelative[0];
        locKey.myY += locParse.myRelative[1];
        locKey.myWidth += locParse.myRelative[2];
        locKey.myHeight += locParse.myRelative[3];
        // The copied base carries time 1, so the script's key time has to be put in.
        locKey.myTime = myKeyTime;
        locWidget->myAnimation.AddKey(mySection.GetString(), locKey);
      }
      return locNext;
    }

    // A "set" statement at token i; the index to go on from.
    int Set(int i)
    {
      // Lengths and keys are stored under the section name, so a "set" before the first section
      // has no effect.
      if (mySection.IsEmpty())
        return i + 1;
      if (IsLast(i))
      {
        KC_DEBUG("token(%d) - malformed set statement in script", i);
        return i + 1;
      }
      const char* locName = Token(i + 1);
      float* locTarget = nullptr;
      bool locLength = false;
      if (!strcmp(locName, "length"))
        locLength = true;
      else if (!strcmp(locName, "time"))
        locTarget = &myKeyTime;
      else if (!strcmp(locName, "width"))
        locTarget = &myDesignWidth;
      else if (!strcmp(locName, "height"))
        locTarget = &myDesignHeight;
      else
        return i + 2;
      if (IsLast(i + 1))
      {
        KC_DEBUG("token(%d) - malformed set '%s' in script", i + 1, locName);
        return i + 2;
      }
      const float locValue = float(atof(Token(i + 2)));
      // Zero, negative and non-numeric lengths fall under the limit and become 1, which keeps the
      // division in SetAnimation defined. A length of 0.5 is stored as it is.
      if (locLength)
        myAnimator.SetLength(mySection.GetString(), locValue < 0.0001f ? 1.0f : locValue);
      else
        *locTarget = locValue;
      return i + 3;
    }

    void Run()
    {
      const int n = myTokens.Count();
      int i = 0;
      while (i < n)
      {
        const char* t = Token(i);
        const int locLength = int(strlen(t));
        if (!strcmp(t, "set"))
          i = Set(i);
        else if (t[0] == '[')
        {
          // "[start]" gives a name of 5 characters, and so does "[start" without its bracket. An
          // empty "[]" leaves the previous section in force.
          const char* locEnd = strchr(t + 1, ']');
          const int locNameLength = locEnd ? int(locEnd - (t + 1)) : locLength - 1;
          if (locNameLength > 0)
            mySection = locScriptName(t + 1, locNameLength, "section");
          ++i;
        }
        else if (locLength > 1 && t[locLength - 1] == ':' && t[0] != ':')
        {
          if (mySection.IsEmpty())
          {
            ++i;
            continue;
          }
          // The name ends at the first colon, so "logo:" gives 4 characters and "a:b:" gives "a".
          const int locNameLength = int(strchr(t, ':') - t);
          i = WidgetEntry(i, locScriptName(t, locNameLength, "widget"));
        }
        else if (!strcmp(t, "/*"))
        {
          int locClose = -1;
          for (int j = i + 1; j < n - 1; ++j)
          {
            if (!strcmp(Token(j), "*/"))
            {
              locClose = j;
              break;
            }
          }
          i = locClose < 0 ? i + 1 : locClose + 1;
        }
        else
          ++i;
      }
    }
  };
}

void KG_GuiAnimator::LoadAnimations(KG_Gui* aGui, const char* aScript)
{
  if (!aGui)
    return;
  KC_String locText(aScript ? aScript : "");
  // Escapes are resolved before the text is split, so a written \n turns into a separator.
  locUnescape(locText);
  const KC_Tokenizer locTokens(locText.GetString(), " \n\r\t");
  // The bases must be refreshed before the parser runs, because it copies them into the keys it
  // builds. Keys from an earlier load are not cleared; those at the same name and time are
  // replaced.
  for (int i = 0; i < aGui->GetNumWidgets(); ++i)
  {
    KG_Widget* w = aGui->GetWidget(i);
    KG_AnimationKey& b = w->myAnimation.myBase;
    b.myX = w->GetX();
    b.myY = w->GetY();
    b.myWidth = w->GetWidth();
    b.myHeight = w->GetHeight();
    b.myAlpha = w->GetAlpha();
    b.myTime = 1.0f;
  }
  // The braces fill the members in order of declaration, so myTokens, myGui and myAnimator must
  // stay the first three.
  Parser locParser{locTokens, aGui, *this};
  locParser.Run();
  // Selecting the current animation again picks up a length the script has just set; it also
  // returns the clock to 0.
  SetAnimation(myName.GetString());
  Invalidate();
}
