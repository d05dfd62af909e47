#pragma once
// Every failure the SAT engine raises. A device reply that is not a success is a code in the
// reply, never one of these.

#include <stdexcept>
#include <string>

class EZARuSATErro : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
