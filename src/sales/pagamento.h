#pragma once
// The tender engine of the closing screens: the amount being entered (bills, "+" sums, typed
// digits), the tender list with what each tender applies to the bill and what it hands over, the
// change, the discount and surcharge against the screen's base, and the service and cover
// toggles. Plain logic, so that the table, order-pad, counter and delivery closings share one
// arithmetic; each screen draws it and does its own writing.
//
// The differences of the other closing screens, as data:
//   screen       amount due          discount base   Pix id prefix   RECEBIMENTO.MODULO  Modulo_Venda
//   tables       Valor_Total_Pagar   sub-total       "MESA"          "MESAS"             "MESA"
//   order pad    Valor_Total_Venda   sub-total       "COMANDA"       "COMANDA"           "COMANDA"
//   counter      Valor_Total_Venda   sub-total       "BALCPED"       "PDV_COMANDA"       "PDV"
//   delivery     Valor_Total_Pagar   order total     "ENTREGA"       "DELIVERY"(caller)  (caller)

#include "base/currency.h"
#include "sales/mapa_mesas.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

// One tender: `valor` is what it settles of the bill (never more than was missing), `recebido`
// what was handed over.
struct TPagtoLinha {
    QString fpagto;
    Currency valor;
    Currency recebido;
    QString bandeira;
};

// A payment taken before the closing (PAGTO_PARCIAL of a table).
struct TPagtoParcial {
    QString forma_pagamento;
    QString bandeira;
    Currency valor;
};

// The program-wide values the closing screens share with their callers and choosers.
struct TVarFechamento {
    Currency Valor_Total_Pagar;  // amount due
    Currency Valor_Total_Pago;   // sum tendered so far
    int Emitir_Documento_Fiscal = 0;
    QString Bandeira_Cartao;     // the card chooser's answer, consumed by the card tender
    QString Tipo_Nota_Pendente;  // "CLIENTE" or "FUNCIONARIO"
};
TVarFechamento &Fechamento();
void Reiniciar_Fechamento();

// An amount text of a control; no value when it is not a number.
std::optional<Currency> Valor_Texto(const QString &texto);

class TPagamento {
public:
    // The amounts the caller prepared: the base against which discount, surcharge and cover act
    // (the form's Hint), the sub-total less partial payments (lb_sub.Hint), the service charge
    // and the cover charge. The amount due becomes the base; nothing is tendered yet.
    void Abrir(Currency base, Currency sub, Currency taxa, Currency couvert, bool couvertVisivel);

    // ---- Amount entry
    void Digitar(const QString &caractere);      // a digit or ","
    void Apagar();                               // Backspace
    void Cedula(const QString &valor);           // a bill button replaces the entry
    void Mais();                                 // "+"
    void Limpar();
    const QString &Entrada() const { return edit_; }    // Edit1
    const QString &Visor() const { return visor_; }     // p_display
    // The entry typed is dropped after it was refused as no number ("12,0,5"): the display shows
    // the "+" sum again, and the next digits start a new amount.
    void Descartar_Entrada();
    Currency Soma() const { return soma_; }             // var_soma

    // ---- Tenders
    Currency Faltam() const { return pagar_ - pago_; }
    // Steps that fix the tendered amount: what was summed and typed, or the missing amount when
    // nothing was entered. Returns it.
    Currency Preparar_Valor();
    // What the tender of `recebido` would settle.
    Currency Aplicado(Currency recebido) const;
    // Records the prepared amount under `fpagto`; true when the bill is now covered (the change
    // is then fixed and the partial payments still to be appended by the caller).
    bool Registrar(const QString &fpagto, const QString &bandeira = {});
    // The partial payments, appended at completion with their own words.
    void Anexar_Parciais(const std::vector<TPagtoParcial> &parciais);
    const std::vector<TPagtoLinha> &Linhas() const { return linhas_; }
    const QStringList &Memo() const { return memo_; }
    Currency Ultimo_Aplicado() const { return ultimo_; }
    bool Completo() const { return completo_; }
    Currency Troco() const { return troco_; }
    QString Texto_Faltam() const;  // "FALTAM R$ …  " while entering, empty once complete
    QString Texto_Total() const;   // "VALOR TOTAL R$ …"
    QString Texto_Troco() const;   // "TROCO R$ …"

    // ---- Discount, surcharge and the charges (before the first tender)
    bool Desconto_Permitido() const { return memo_.isEmpty(); }
    // Against the base: a second one replaces the first. The amount due never goes below zero.
    void Aplicar_Desconto(Currency valor);
    void Aplicar_Acrescimo(Currency valor);
    void Alternar_Taxa();
    // Only while the cover label is visible; false when ignored.
    bool Alternar_Couvert();
    bool Taxa_Ativa() const { return taxaAtiva_; }
    bool Couvert_Ativo() const { return couvertAtivo_; }
    bool Couvert_Visivel() const { return couvertVisivel_; }
    QString Texto_Taxa() const;     // lb_taxa
    QString Texto_Couvert() const;  // lb_couvert

    Currency Base() const { return base_; }
    Currency Sub() const { return sub_; }
    Currency Taxa_Servico() const { return taxaAtiva_ ? taxa_ : Currency(); }  // Valor_Taxa_Servico
    Currency Total_Pagar() const { return pagar_; }
    Currency Total_Pago() const { return pago_; }
    // What the fiscal note shows as discount: sub-total + service charge − amount due (negative
    // for a surcharge).
    Currency Desconto_Fiscal() const { return sub_ + Taxa_Servico() - pagar_; }

private:
    QString edit_;
    QString visor_;
    Currency soma_;
    Currency base_, sub_, taxa_, couvert_;
    Currency pagar_, pago_, troco_, ultimo_;
    bool taxaAtiva_ = true;
    bool couvertAtivo_ = true;
    bool couvertVisivel_ = false;
    bool completo_ = false;
    std::vector<TPagtoLinha> linhas_;
    QStringList memo_;
};
