// What a window that hosts context property pages offers them: told when a
// page comes up and when the pages are to be refreshed from the selection.
// Windows that host pages without context keep both as they are.
#pragma once

class ContextPropertyParent
{
public:
  virtual ~ContextPropertyParent() = default;
  virtual void OnContextPageShown() {}
  virtual void RefreshContextPages() {}
};
