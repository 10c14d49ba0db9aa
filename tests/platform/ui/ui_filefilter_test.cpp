// The open and save boxes' filters: the editor's "Text|patterns|...||" form
// becomes the toolkit's, bare extensions become shell patterns.
#include "ui_filefilter.h"

#include <gtest/gtest.h>

TEST(UiFileFilter, EditorFiltersBecomeShellPatterns)
{
  struct
  {
    const char* myFilter;
    const char* myExpected;
  } const locCases[] = {
    // A bare extension matched nothing in the box.
    {"Photoshop files (*.psd)|.psd||", "Photoshop files (*.psd)|*.psd"},
    {"PSD|psd||", "PSD|*.psd"},
    // "*.*" also shows files without an extension.
    {"All files (*.*)|*.*||", "All files (*.*)|*"},
    {"Images|*.tga;*.bmp; .dds|All|*.*|", "Images|*.tga;*.bmp;*.dds|All|*"},
    // A pattern alone is its own text.
    {"*.krb", "*.krb|*.krb"},
    // Nothing usable: everything.
    {"", "All files|*"},
    {"||", "All files|*"},
    {"Empty|;|", "Empty|*"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(UI_ConvertFileFilter(c.myFilter), c.myExpected) << c.myFilter;
}

TEST(UiFileFilter, TheExtensionOfAChosenPattern)
{
  const char* const locFilter = "Height maps (*.raw)|*.raw|Photoshop|.psd|Images|*.tga;*.bmp|All files|*.*||";
  EXPECT_EQ(UI_FileFilterExtension(locFilter, 0), "raw");
  EXPECT_EQ(UI_FileFilterExtension(locFilter, 1), "psd");
  EXPECT_EQ(UI_FileFilterExtension(locFilter, 2), "");
  EXPECT_EQ(UI_FileFilterExtension(locFilter, 3), "");
  EXPECT_EQ(UI_FileFilterExtension(locFilter, 4), "");
  EXPECT_EQ(UI_FileFilterExtension(locFilter, -1), "");
}
