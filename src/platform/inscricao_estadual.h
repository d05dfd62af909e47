#pragma once
// State-registration (inscrição estadual) check for the 27 states, from each state's published
// check-digit rule. Punctuation (".", "-", "/", blanks) is ignored; any other character fails.
// "ISENTO" (any letter case) is accepted for every state, as exempt parties are written that way.

#include <string_view>

// 0 when the registration is valid for the state, 1 when it is not (unknown states included).
int ConsisteInscricaoEstadual(std::string_view inscricao, std::string_view uf);
