/*
 * Turns the editor's file-type filters into the form the toolkit's boxes take, and finds the
 * extension that a filter entry stands for. Both public functions split the filter with locFields
 * into alternating texts and patterns and pass the patterns through locPattern, so they read a
 * pattern by the same rules. No state is kept between calls.
 */
#include "ui_filefilter.h"

#include <vector>

namespace
{
  std::vector<std::string> locSplit(const std::string& aText, char aSeparator)
  {
    std::vector<std::string> locParts;
    std::string locPart;
    for (char c : aText)
    {
      if (c == aSeparator)
      {
        locParts.push_back(locPart);
        locPart.clear();
      }
      else
        locPart += c;
    }
    // The last part is added even when empty: "a|" gives "a" and "". locFields relies on dropping
    // such ends itself.
    locParts.push_back(locPart);
    return locParts;
  }

  std::string locTrim(const std::string& aText)
  {
    size_t b = aText.find_first_not_of(" \t");
    if (b == std::string::npos)
      return "";
    size_t e = aText.find_last_not_of(" \t");
    return aText.substr(b, e - b + 1);
  }

  std::string locPattern(const std::string& aPattern)
  {
    const std::string p = locTrim(aPattern);
    if (p == "*.*")
      return "*";
    if (!p.empty() && p[0] == '.')
      return "*" + p;
    if (!p.empty() && p.find('*') == std::string::npos && p.find('?') == std::string::npos &&
        p.find('.') == std::string::npos)
      return "*." + p; // a bare extension: "psd"
    return p;
  }

  // The text and pattern pairs of a filter; the empty end ("||") dropped.
  std::vector<std::string> locFields(const std::string& aFilter)
  {
    std::vector<std::string> locParts = locSplit(aFilter, '|');
    while (!locParts.empty() && locTrim(locParts.back()).empty())
      locParts.pop_back();
    if (locParts.size() % 2 == 1)
      locParts.push_back(locParts.back()); // "*.psd" alone: text and pattern in one
    return locParts;
  }
}

// For example, "Maps|.map; bak|" comes out as "Maps|*.map;*.bak".
std::string UI_ConvertFileFilter(const std::string& aFilter)
{
  const std::vector<std::string> locParts = locFields(aFilter);
  std::string locOut;
  for (size_t i = 0; i + 1 < locParts.size(); i += 2)
  {
    std::string locPatterns;
    for (const std::string& p : locSplit(locParts[i + 1], ';'))
    {
      const std::string q = locPattern(p);
      if (q.empty())
        continue;
      locPatterns += (locPatterns.empty() ? "" : ";") + q;
    }
    // An entry whose patterns are all blank shows all files instead of none.
    if (locPatterns.empty())
      locPatterns = "*";
    locOut += (locOut.empty() ? "" : "|") + locTrim(locParts[i]) + "|" + locPatterns;
  }
  return locOut.empty() ? "All files|*" : locOut;
}

std::string UI_FileFilterExtension(const std::string& aFilter, int anIndex)
{
  const std::vector<std::string> locParts = locFields(aFilter);
  // Entry n has its pattern at part 2n + 1, so index 1 reads part 3.
  const size_t locAt = size_t(anIndex) * 2 + 1;
  if (anIndex < 0 || locAt >= locParts.size())
    return "";
  const std::string p = locPattern(locParts[locAt]);
  // Only "*." followed by a plain extension passes: "*.psd" gives "psd", while "*" and "*.a;*.b"
  // give "".
  if (p.size() < 3 || p.compare(0, 2, "*.") != 0 || p.find_first_of(";*?", 2) != std::string::npos)
    return "";
  return p.substr(2);
}
