// The logging hub: code reports through a position tracer that knows the
// reporting file, function and line. Debug text goes to the debug listeners,
// errors to the error listeners.
#pragma once

class KC_Debug
{
public:
  class InternalPosTracer
  {
  public:
    InternalPosTracer(int aKind, const char* aFile, const char* aFunction, unsigned aLine)
      : myKind(aKind), myFile(aFile), myFunction(aFunction), myLine(aLine) {}
    void operator()(const char* aFormat, ...) const __attribute__((format(printf, 2, 3)));

    int myKind;          // 0 debug, 1 extra debug, 2 error
    const char* myFile;
    const char* myFunction;
    unsigned myLine;
  };

  static void FlushAll();
};

#define KC_DEBUG KC_Debug::InternalPosTracer(0, __FILE__, __func__, __LINE__)
#define KC_DEBUG_EXTRA KC_Debug::InternalPosTracer(1, __FILE__, __func__, __LINE__)
#define KC_ERROR KC_Debug::InternalPosTracer(2, __FILE__, __func__, __LINE__)
