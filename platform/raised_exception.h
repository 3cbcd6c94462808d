// The base of the exceptions that the runtime's error report shows with the
// code address they were raised from.
#pragma once

#include <stdexcept>
#include <string>

class RaisedException : public std::runtime_error {
 public:
  RaisedException(const std::string& message, const void* raiseAddress)
      : std::runtime_error(message), raiseAddress_(raiseAddress) {}
  const void* RaiseAddress() const { return raiseAddress_; }

 private:
  const void* raiseAddress_;
};
