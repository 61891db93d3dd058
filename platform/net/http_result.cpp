/*
 * Gives each HttpResult the spelling of its enumerator, as a view of a string literal that never
 * expires.
 */
#include "platform/net/http_result.h"

namespace engine {

std::string_view HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::TimedOut: return "TimedOut";
    case HttpResult::Disposed: return "Disposed";
  }
  // Reached only by values outside the enumerators.
  return "Unknown";
}

}  // namespace engine
