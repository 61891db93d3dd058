// The text form of faults, shared by the command line and the control endpoint.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/devserver/dev_server.h"

namespace devserver {

namespace {

// Turns faults into comma-separated words and back. ParseFault splits the text and hands the
// values of delay and status to the two number parsers, while ParsePrefixedFault first cuts off
// the path prefix and passes on the rest. Each parser fills locals and writes its outputs only
// once the whole text is accepted, so a failed call leaves the caller's variables as they were.
bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // The end check refuses trailing text such as "1.5s". strtod reads "inf" and "nan" without an
  // error, and NaN would pass the test for negatives, so isfinite has to catch them.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) return false;
  out = value;
  return true;
}

bool ParseStatus(const std::string& text, int& out) {
  // Three digits at most keep the sum from overflowing: "404" builds up as 4, 40, 404.
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 100 || value > 599) return false;
  out = value;
  return true;
}

// A byte count: digits only, at most 15 of them (about a petabyte).
bool ParseBytes(const std::string& text, size_t& out) {
  if (text.empty() || text.size() > 15) return false;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  out = value;
  return true;
}

// "N" (an announced length) or "+D" / "-D" (the body's length moved by D, never 0); a space
// stands for "+", which a query string decodes to one.
bool ParseLength(const std::string& text, Fault& fault) {
  if (text.empty()) return false;
  const char sign = text[0];
  size_t value = 0;
  if (sign == '+' || sign == ' ' || sign == '-') {
    if (!ParseBytes(text.substr(1), value) || value == 0) return false;
    fault.contentLength.reset();
    fault.contentLengthDelta = sign == '-' ? -static_cast<long long>(value) : static_cast<long long>(value);
    return true;
  }
  if (!ParseBytes(text, value)) return false;
  fault.contentLength = value;
  fault.contentLengthDelta = 0;
  return true;
}

}  // namespace

bool Fault::IsNone() const {
  return delaySeconds <= 0 && status == 0 && body == BodyFault::Normal && !drop && !hang && !ShapesTheBody();
}

bool Fault::ShapesTheBody() const {
  return dripBytesPerSecond > 0 || truncateAfterBytes.has_value() || contentLength.has_value() ||
         contentLengthDelta != 0;
}

std::string Fault::ToString() const {
  if (IsNone()) return "none";
  std::ostringstream out;
  const char* separator = "";
  if (delaySeconds > 0) {
    out << separator << "delay:" << delaySeconds;
    separator = ",";
  }
  if (status != 0) {
    out << separator << "status:" << status;
    separator = ",";
  }
  if (body != BodyFault::Normal) {
    out << separator << (body == BodyFault::Empty ? "empty" : "garbage");
    separator = ",";
  }
  if (drop) {
    out << separator << "drop";
    separator = ",";
  }
  if (hang) {
    out << separator << "hang";
    separator = ",";
  }
  if (dripBytesPerSecond > 0) {
    out << separator << "drip:" << dripBytesPerSecond;
    separator = ",";
  }
  if (truncateAfterBytes) {
    out << separator << "truncate:" << *truncateAfterBytes;
    separator = ",";
  }
  if (contentLength) {
    out << separator << "length:" << *contentLength;
  } else if (contentLengthDelta != 0) {
    out << separator << "length:" << (contentLengthDelta > 0 ? "+" : "") << contentLengthDelta;
  }
  return out.str();
}

bool ParseFault(const std::string& text, Fault& out) {
  Fault fault;
  if (text == "none" || text.empty()) {
    out = fault;
    return true;
  }
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    const size_t colon = word.find(':');
    const std::string name = word.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : word.substr(colon + 1);
    const bool hasValue = colon != std::string::npos;
    if (name == "delay" && hasValue) {
      if (!ParseSeconds(value, fault.delaySeconds)) return false;
    } else if (name == "status" && hasValue) {
      if (!ParseStatus(value, fault.status)) return false;
    } else if (name == "empty" && !hasValue) {
      fault.body = BodyFault::Empty;
    } else if (name == "garbage" && !hasValue) {
      fault.body = BodyFault::Garbage;
    } else if (name == "drop" && !hasValue) {
      fault.drop = true;
    } else if (name == "hang" && !hasValue) {
      fault.hang = true;
    } else if (name == "drip" && hasValue) {
      if (!ParseBytes(value, fault.dripBytesPerSecond) || fault.dripBytesPerSecond == 0) return false;
    } else if (name == "truncate" && hasValue) {
      size_t after = 0;
      if (!ParseBytes(value, after)) return false;
      fault.truncateAfterBytes = after;
    } else if (name == "length" && hasValue) {
      if (!ParseLength(value, fault)) return false;
    } else {
      return false;
    }
  }
  out = fault;
  return true;
}

bool ParsePrefixedFault(const std::string& text, std::string& prefix, Fault& out) {
  std::string faultText = text;
  std::string faultPrefix = "/";
  if (!text.empty() && text[0] == '/') {
    // The first "=" ends the prefix: "/cp/=status:404" gives "/cp/" and "status:404".
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    faultPrefix = text.substr(0, equals);
    faultText = text.substr(equals + 1);
  } else if (text.find('=') != std::string::npos) {
    return false;  // a prefix that does not start with "/"
  }
  Fault fault;
  // ParseFault takes empty text as no fault, so "/cp/=" must be refused here; "/cp/=none" passes.
  if (faultText.empty() || !ParseFault(faultText, fault)) return false;
  prefix = faultPrefix;
  out = fault;
  return true;
}

}  // namespace devserver
