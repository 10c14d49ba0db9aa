// File-type filters of the open and save boxes. Callers write them in the
// editor's form "Text|pattern;pattern|...|" (ending in "|" or "||"); the
// toolkit wants "Text|pattern;pattern|..." with shell patterns. A pattern
// written as a bare extension (".psd") would match nothing: it becomes
// "*.psd"; "*.*" becomes "*" so that files without an extension show too.
#pragma once

#include <string>

std::string UI_ConvertFileFilter(const std::string& aFilter);
// The extension (without dot) of the filter's pattern number anIndex, or ""
// when that pattern names none ("*", several patterns).
std::string UI_FileFilterExtension(const std::string& aFilter, int anIndex);
