// The answer side of the game's question pop-ups (confirm, OK, cancel): a
// page that asks a question implements the listener and receives the button
// the player chose.
#pragma once

class ZAVKOR_GenericQuestion
{
public:
  enum
  {
    BUTTON_OK = 0,
    BUTTON_CANCEL = 1,
    // The confirming button of a yes/no question.
    BUTTON_CONFIRM = 2,
  };

  class GenericQuestionListener
  {
  public:
    virtual ~GenericQuestionListener() {}
    virtual void OnQuestionResponse(int aResponse) = 0;
  };
};
