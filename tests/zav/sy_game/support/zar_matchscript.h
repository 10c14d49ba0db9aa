// A mission script for the server tests: every event handler it names
// writes "Event value value ..." as one line of "events.txt" in the match's
// folder, and answers None. The interpreter, started by the first script of a process,
// runs on for the next.
#pragma once

#include <string>
#include <vector>

class ZAVG_Python;

class ZAR_MatchScript
{
public:
  // aFolder is the working folder; someEvents the handlers to define;
  // anExtra further script text.
  ZAR_MatchScript(const std::string& aFolder, const std::vector<std::string>& someEvents,
                  const std::string& anExtra = "");
  ~ZAR_MatchScript();
  ZAR_MatchScript(const ZAR_MatchScript&) = delete;
  ZAR_MatchScript& operator=(const ZAR_MatchScript&) = delete;

  // False when the interpreter cannot start: also when an earlier test of
  // this process stopped it (each test runs in a process of its own under
  // ctest).
  bool IsReady() const { return myPython != nullptr; }
  // When the interpreter cannot start because an earlier test of this
  // process stopped it: runs the current test again in a process of its
  // own, reports its failure there as a failure here, and answers true (the
  // caller returns). False in such a child, or when nothing stopped it.
  bool RanAlone() const;
  // The lines written so far.
  std::vector<std::string> Events() const;

private:
  std::string myFolder;
  ZAVG_Python* myPython;
};
