#pragma once
// The one mechanism behind every code conversion of the fiscal model: an ordered table of
// (code, member) pairs per field. Reading a code gives the member of the last pair whose code
// matches and, when none matches, the member of the first pair with ok false; writing a member
// gives the code of the last pair that carries it, or the empty text. The order of the pairs
// therefore matters and the tables are kept exactly in the order of the official code lists.

#include <cstddef>
#include <string>
#include <string_view>

namespace dfe_tabela {

// Code comparison of every conversion: letter case ignored (Unicode case folding for texts
// outside ASCII), no trimming, no other normalisation.
bool CodigosIguais(std::string_view texto, std::string_view codigo);

template <typename E>
struct Par {
    std::string_view codigo;
    E valor;
};

// A pair with the text printed on the DANFE or a receipt.
template <typename E>
struct ParTexto {
    std::string_view codigo;
    E valor;
    std::string_view descricao;
};

template <typename T, std::size_t N>
auto Ler(bool &ok, std::string_view texto, const T (&tabela)[N]) -> decltype(tabela[0].valor) {
    const T *achado = nullptr;
    for (const T &p : tabela)
        if (CodigosIguais(texto, p.codigo)) achado = &p;
    ok = achado != nullptr;
    return achado ? achado->valor : tabela[0].valor;
}

template <typename T, std::size_t N, typename E>
std::string Escrever(E valor, const T (&tabela)[N]) {
    std::string_view codigo;
    for (const T &p : tabela)
        if (p.valor == valor) codigo = p.codigo;
    return std::string(codigo);
}

template <typename T, std::size_t N, typename E>
std::string Descrever(E valor, const T (&tabela)[N]) {
    std::string_view descricao;
    for (const T &p : tabela)
        if (p.valor == valor) descricao = p.descricao;
    return std::string(descricao);
}

} // namespace dfe_tabela
