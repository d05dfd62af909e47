/*
 * Keeps the arithmetic of one bill being paid. Abrir sets the amounts, the entry methods build up
 * a sum, Preparar_Valor fixes it and Registrar books it as a tender, until the sum tendered
 * reaches the amount due and the rest becomes change. Discount, surcharge and the toggles work on
 * the base and derive the amount due from it again. Separately, one program-wide record holds the
 * values shared between screens.
 */
#include "sales/pagamento.h"

#include "shell/comum/funcoes.h"

TVarFechamento &Fechamento() {
    static TVarFechamento v;
    return v;
}

// The record is overwritten in place, so references obtained from Fechamento stay valid and see
// the cleared values.
void Reiniciar_Fechamento() { Fechamento() = TVarFechamento{}; }

std::optional<Currency> Valor_Texto(const QString &texto) {
    // Every thousands point goes: an amount shown as a million or more reads back as itself.
    return Texto_Para_Moeda(texto.trimmed());
}

void TPagamento::Abrir(Currency base, Currency sub, Currency taxa, Currency couvert, bool couvertVisivel) {
    *this = TPagamento{};
    base_ = base;
    sub_ = sub;
    taxa_ = taxa;
    couvert_ = couvert;
    couvertVisivel_ = couvertVisivel;
    pagar_ = base;
}

void TPagamento::Digitar(const QString &caractere) {
    edit_ += caractere;
    visor_ = edit_;
}

void TPagamento::Apagar() {
    edit_.chop(1);
    visor_ = edit_;
}

void TPagamento::Cedula(const QString &valor) {
    edit_ = valor;
    visor_ = edit_;
}

void TPagamento::Mais() {
    // An entry that is no number adds nothing to the sum, yet it is cleared all the same.
    if (const auto n = Valor_Texto(edit_)) soma_ += *n;
    edit_.clear();
    visor_ = Texto_Valor(soma_);
}

void TPagamento::Descartar_Entrada() {
    edit_.clear();
    visor_ = soma_.isZero() ? QString() : Texto_Valor(soma_);
}

void TPagamento::Limpar() {
    soma_ = Currency();
    edit_.clear();
    visor_.clear();
}

// Call it once per tender: the entry is added to the sum but not cleared, so a second call before
// Registrar or Limpar would add it again. After "+" the display holds the sum, so an empty entry
// then pays that sum and not the missing amount.
Currency TPagamento::Preparar_Valor() {
    if (!Valor_Texto(visor_)) visor_ = QStringLiteral("0,00");
    if (Valor_Texto(visor_).value_or(Currency()) <= Currency()) {
        // An empty entry pays what is missing.
        edit_ = Texto_Valor(Faltam());
        visor_ = edit_;
    }
    if (const auto n = Valor_Texto(edit_)) soma_ += *n;
    visor_ = Texto_Valor(soma_);
    return soma_;
}

// With 100,00 due and 80,00 paid, a tender of 50,00 settles only the missing 20,00.
Currency TPagamento::Aplicado(Currency recebido) const { return pagar_ >= pago_ + recebido ? recebido : Faltam(); }

bool TPagamento::Registrar(const QString &fpagto, const QString &bandeira) {
    memo_ << fpagto + QStringLiteral(" R$ ") + visor_ + QLatin1Char('+');
    // Must come before pago_ grows, as it is measured against what is still missing. In the case
    // of 50,00 handed over for a missing 20,00, pago_ reaches 130,00 and the change is 30,00.
    const Currency aplicado = Aplicado(soma_);
    linhas_.push_back({fpagto, aplicado, soma_, bandeira});
    ultimo_ = aplicado;
    // The sum tendered grows by what was handed over, so the excess becomes change.
    pago_ += soma_;
    Limpar();
    if (pagar_ <= pago_) {
        completo_ = true;
        troco_ = pago_ - pagar_;
    }
    return completo_;
}

// Only the list grows; the sum paid and the change stay as they are. The card brand is kept for
// "CARTÃO" alone.
void TPagamento::Anexar_Parciais(const std::vector<TPagtoParcial> &parciais) {
    for (const TPagtoParcial &p : parciais) {
        const QString forma = p.forma_pagamento.trimmed();
        const QString bandeira = forma == QStringLiteral("CARTÃO") ? p.bandeira.trimmed() : QString();
        linhas_.push_back({forma, p.valor, p.valor, bandeira});
    }
}

QString TPagamento::Texto_Faltam() const {
    if (completo_) return {};
    return QStringLiteral("FALTAM R$ ") + Texto_Valor(Faltam()) + QStringLiteral("  ");
}

QString TPagamento::Texto_Total() const { return QStringLiteral("VALOR TOTAL R$ ") + Texto_Valor(pagar_); }

QString TPagamento::Texto_Troco() const { return QStringLiteral("TROCO R$ ") + Texto_Valor(troco_); }

void TPagamento::Aplicar_Desconto(Currency valor) { pagar_ = std::max(Currency(), base_ - valor); }

// Starts from the base, so it also replaces a discount: on 100,00, a discount of 10,00 gives 90,00
// and a surcharge of 5,00 after it gives 105,00.
void TPagamento::Aplicar_Acrescimo(Currency valor) { pagar_ = std::max(Currency(), base_ + valor); }

void TPagamento::Alternar_Taxa() {
    taxaAtiva_ = !taxaAtiva_;
    base_ = taxaAtiva_ ? sub_ + taxa_ : sub_;
    // The base is recomputed from the sub-total, which holds the cover: the cover is charged
    // again, and its label says so, or a later F10 would add it a second time.
    couvertAtivo_ = true;
    pagar_ = base_;
}

bool TPagamento::Alternar_Couvert() {
    if (!couvertVisivel_) return false;
    couvertAtivo_ = !couvertAtivo_;
    if (couvertAtivo_)
        base_ += couvert_;
    else
        base_ -= couvert_;
    // The amount due restarts from the new base, which drops a discount or surcharge applied
    // before.
    pagar_ = base_;
    return true;
}

QString TPagamento::Texto_Taxa() const {
    return taxaAtiva_ ? QStringLiteral("Taxa Serviço R$ ") + Texto_Valor(taxa_) + QStringLiteral(" (Retirar taxa F9)")
                      : QStringLiteral("Taxa Serviço R$ 0,00 (Colocar taxa F9)");
}

QString TPagamento::Texto_Couvert() const {
    return couvertAtivo_ ? QStringLiteral("Couvert R$ ") + Texto_Valor(couvert_) + QStringLiteral(" (Retirar F10)")
                         : QStringLiteral("Couvert R$ 0,00 (Colocar F10)");
}
