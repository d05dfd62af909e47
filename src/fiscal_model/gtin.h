#pragma once
// Check of a product's bar code number (GTIN-8, GTIN-12, GTIN-13 or GTIN-14).

#include <string>
#include <string_view>

// Empty when the GTIN is valid; otherwise a message that tells what is wrong with it.
std::string ValidarGTIN(std::string_view gtin);
