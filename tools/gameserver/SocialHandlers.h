#pragma once

class HandlerTable;

// Friends and the assist list, the mail box and the tasks.
class SocialHandlers {
 public:
  static void Register(HandlerTable& table);
};
