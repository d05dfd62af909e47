#pragma once
// The fiscal layers report failures with Portuguese messages through this one exception type.

#include <stdexcept>
#include <string>

class EZARuDFeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
