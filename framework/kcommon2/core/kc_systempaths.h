// The application's name and its folders inside the user's and the shared
// documents and application-data folders, created on demand. Paths are joined
// with the platform's separator; callers may add sub-paths with either "/"
// or "\", which every file opener of the system accepts.
#pragma once

#include "kc_staticstring.h"
#include "kc_string.h"

class KC_SystemPaths
{
public:
  enum { APPNAMESIZE = 128 };

  // A null documents-folder name means the application name; an empty one
  // puts the paths directly into the shell folders.
  static void Init(const char* anAppName, const char* aDocumentsPathName);
  static const char* GetAppName();
  static const char* GetDocumentsFolderName();

  // "<shell folder>/<documents-folder name>/<aSubPath>", the shell folder
  // created when missing. False, leaving anOut as far as built, when the
  // shell folder is unknown.
  static bool GetUserDocumentsPath(KC_String& anOut, const char* aSubPath);
  static bool GetCommonDocumentsPath(KC_String& anOut, const char* aSubPath);
  static bool GetLocalAppDataPath(KC_String& anOut, const char* aSubPath);
  static bool GetCommonAppDataPath(KC_String& anOut, const char* aSubPath);

  // The same path in the user's documents, always with a separator and
  // aSubPath after the documents-folder name, cut at 259 characters; empty
  // when the shell folder is unknown.
  static KC_StaticString<260> GetUserDocumentsPath(const char* aSubPath);
};
