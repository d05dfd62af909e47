#pragma once
// Checks shared by the code-conversion tests. The expected members and codes are typed in each
// test from the official code lists, in member order, never taken from the conversions' tables.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

template <typename E>
struct CasoCodigo {
    E membro;
    std::string_view codigo;
};

template <typename E>
int Ordinal(E e) { return static_cast<int>(static_cast<std::uint8_t>(e)); }

inline std::string Maiusculas(std::string_view s) {
    std::string r(s);
    for (char &c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

inline std::string Minusculas(std::string_view s) {
    std::string r(s);
    for (char &c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// One field whose write and read tables are the same and whose codes are all different:
//  - the cases list every member in ordinal order (a member 255 may close the list);
//  - each member writes its code and each code reads back its member with ok true, whatever
//    the letter case;
//  - the empty text (when it is no code), an unknown text and a code with a blank around it
//    give `semCodigo` with ok false.
template <typename E, typename ToStr, typename StrTo>
void ConfereCampo(const char *nome, ToStr toStr, StrTo strTo, const std::vector<CasoCodigo<E>> &casos,
                  E semCodigo, std::string_view desconhecido = "X7") {
    SCOPED_TRACE(nome);
    int ordinal = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string("código \"") + std::string(c.codigo) + "\"");
        if (Ordinal(c.membro) != 255) {
            EXPECT_EQ(Ordinal(c.membro), ordinal++) << "ordem dos membros";
        }
        EXPECT_EQ(toStr(c.membro), c.codigo);
        for (const std::string &texto : {std::string(c.codigo), Maiusculas(c.codigo), Minusculas(c.codigo)}) {
            bool ok = false;
            EXPECT_EQ(strTo(ok, texto), c.membro) << texto;
            EXPECT_TRUE(ok) << texto;
        }
        if (!c.codigo.empty()) {
            std::string antes(1, ' ');
            antes.append(c.codigo);
            std::string depois(c.codigo);
            depois.push_back(' ');
            for (const std::string &texto : {antes, depois}) {
                bool ok = true;
                EXPECT_EQ(strTo(ok, texto), semCodigo) << "[" << texto << "]";
                EXPECT_FALSE(ok) << "[" << texto << "]";
            }
        }
    }
    bool ok = true;
    EXPECT_EQ(strTo(ok, desconhecido), semCodigo);
    EXPECT_FALSE(ok);
    bool temVazio = false;
    for (const auto &c : casos) temVazio = temVazio || c.codigo.empty();
    if (!temVazio) {
        ok = true;
        EXPECT_EQ(strTo(ok, ""), semCodigo) << "texto vazio";
        EXPECT_FALSE(ok) << "texto vazio";
    }
}
