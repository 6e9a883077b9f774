/*
 * Hands the text to std::runtime_error, which keeps it for what().
 */
#include "http/WebException.h"

namespace http {

WebException::WebException(const std::string& what) : std::runtime_error(what) {}

}  // namespace http
