// Helpers shared by the unit tests: catching assertions without ending the
// test program, temporary folders that clean up after themselves, reading a
// whole file and running a command.
#pragma once

#include <string>
#include <vector>

// While alive, failed assertions are recorded instead of ending the process;
// the failing site carries on as an ignored assertion would.
class ZavAssertCatcher
{
public:
  ZavAssertCatcher();
  ~ZavAssertCatcher();
  int Count() const;
  // The expression texts of the caught assertions, oldest first.
  const std::vector<std::string>& Expressions() const;
};

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. Path() ends without a separator.
class ZavTempDir
{
public:
  ZavTempDir();
  ~ZavTempDir();
  const std::string& Path() const { return myPath; }
  std::string File(const std::string& aName) const { return myPath + "/" + aName; }

private:
  std::string myPath;
};

// Makes a German locale current (decimal comma): an installed one, or one
// compiled into aFolder from the system's locale sources. False when neither
// works; the caller then skips its test.
bool ZavUseGermanLocale(const ZavTempDir& aFolder);

// The whole content of a file ("" when it cannot be read).
std::string ZavReadFile(const std::string& aPath);

// Runs a shell command; returns what it printed, and its exit status (as
// pclose gives it, -1 when it did not start) in *aStatus.
std::string ZavRunCommand(const std::string& aCommand, int* aStatus = nullptr);
