// Work handed from worker threads to the user-interface thread, which alone
// may touch windows: the worker waits until the work has run there. The
// application installs how work reaches the UI thread (the toolkit's queue);
// tests install their own.
#pragma once

#include <functional>

typedef std::function<void(std::function<void()>)> UI_InvokePoster;

// The calling thread becomes the UI thread.
void UI_InvokeSetUiThread();
bool UI_IsUiThread();
// How work reaches the UI thread; an empty poster takes no work.
void UI_InvokeSetPoster(UI_InvokePoster aPoster);
// Runs aWork on the UI thread and returns once it has run: at once when
// called there, otherwise through the poster, waiting. False (aWork not run)
// when no poster takes work or the UI stopped before it ran.
bool UI_InvokeSync(const std::function<void()>& aWork);
// Runs aWork on the UI thread later without waiting (at once is never: it
// runs after the current handler returns). False when no poster takes work.
bool UI_InvokeLater(const std::function<void()>& aWork);
// At shut-down: work not yet run is dropped and its waiters return false;
// later calls from workers return false at once.
void UI_InvokeStop();
