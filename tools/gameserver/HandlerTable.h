#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Exchange.h"

// The game requests the server answers: one handler per request id.
class HandlerTable {
 public:
  using Handler = std::function<Exchange::Reply(Exchange&)>;

  // Every request of the client's sender, answered by the handler classes.
  static HandlerTable Full();

  void Add(int32_t requestId, Handler handler);
  const Handler* Find(int32_t requestId) const;
  std::vector<int32_t> Ids() const;

 private:
  std::map<int32_t, Handler> handlers_;
};
