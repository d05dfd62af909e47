#pragma once
// Owning list of the NF-e document model. Every list of the document (items, payments, referenced
// documents, volumes ...) is one of these: it creates, holds and frees its items, hands them out by
// zero-based position and copies them deeply, so that two documents never share an item.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dfeNFe {

template <class TItem>
class TColecaoNFe {
public:
    using Item = TItem;

    TColecaoNFe() = default;
    TColecaoNFe(const TColecaoNFe &outra) { CopiarItens(outra); }
    TColecaoNFe(TColecaoNFe &&) noexcept = default;
    TColecaoNFe &operator=(const TColecaoNFe &outra) {
        if (this != &outra) CopiarItens(outra);
        return *this;
    }
    TColecaoNFe &operator=(TColecaoNFe &&) noexcept = default;
    ~TColecaoNFe() = default;

    // Creates an empty item at the end of the list and returns it. The reference stays valid
    // while the item is in the list, whatever is added after it.
    TItem &New() {
        itens_.push_back(std::make_unique<TItem>());
        return *itens_.back();
    }
    TItem &Add() { return New(); }

    TItem &GetItem(int indice) { return *itens_[Posicao(indice)]; }
    const TItem &GetItem(int indice) const { return *itens_[Posicao(indice)]; }

    // Puts another item at a position; the list owns it from then on and frees the one it held.
    void SetItem(int indice, std::unique_ptr<TItem> item) {
        const std::size_t p = Posicao(indice);
        if (!item) throw std::invalid_argument("Item nulo não pode ser guardado na lista");
        itens_[p] = std::move(item);
    }

    int Count() const { return static_cast<int>(itens_.size()); }
    void Clear() { itens_.clear(); }

    // Frees this list's items, then holds copies of the source's items in the same order.
    void Assign(const TColecaoNFe &origem) {
        if (this != &origem) CopiarItens(origem);
    }

private:
    std::size_t Posicao(int indice) const {
        if (indice < 0 || indice >= Count())
            throw std::out_of_range("Índice fora da lista: " + std::to_string(indice) + " (itens: " +
                                    std::to_string(Count()) + ")");
        return static_cast<std::size_t>(indice);
    }

    void CopiarItens(const TColecaoNFe &origem) {
        // Copies are made before the old items go, so a failed copy leaves the list as it was.
        std::vector<std::unique_ptr<TItem>> novos;
        novos.reserve(origem.itens_.size());
        for (const auto &item : origem.itens_) {
            auto copia = std::make_unique<TItem>();
            copia->Assign(*item);
            novos.push_back(std::move(copia));
        }
        itens_ = std::move(novos);
    }

    std::vector<std::unique_ptr<TItem>> itens_;
};

} // namespace dfeNFe
