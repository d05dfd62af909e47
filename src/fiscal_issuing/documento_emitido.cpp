#include "fiscal_issuing/documento_emitido.h"

#include "shell/banco/dm2.h"

namespace {

struct TTabelaDocumento {
    const char *tabela;
    const char *chave;
};

std::optional<TTabelaDocumento> tabelaDe(const QString &modulo) {
    if (modulo == QLatin1String("MESA")) return TTabelaDocumento{"mesas", "cd_pedido"};
    if (modulo == QLatin1String("COMANDA")) return TTabelaDocumento{"comanda", "cd_pedido"};
    if (modulo == QLatin1String("PDV")) return TTabelaDocumento{"pdv", "cd_pedido"};
    if (modulo == QLatin1String("DELIVERY")) return TTabelaDocumento{"pedidos", "cd_entrega"};
    return std::nullopt;
}

QString numeroTexto(const TDocumentoVenda &d) { return d.numero > 0 ? QStringLiteral(" nº %1").arg(d.numero) : QString(); }

} // namespace

std::optional<TDocumentoVenda> Documento_Emitido_Venda(const QString &modulo, qint64 pedido) {
    const auto t = tabelaDe(modulo);
    if (!t) return std::nullopt;
    auto q = Abrir_Consulta(QStringLiteral("select nfce, chave, xml, nfce_contingencia, nfce_cancelado from %1 where %2 = ?")
                                .arg(QLatin1String(t->tabela), QLatin1String(t->chave)),
                            {pedido});
    if (q->Eof()) return std::nullopt;
    if (q->Fields(4).AsInteger() == 1) return std::nullopt;
    TDocumentoVenda d;
    d.numero = q->Fields(0).AsInteger();
    d.chave = q->Fields(1).AsString().trimmed();
    if (q->Fields(3).AsInteger() == 1) {
        d.tipo = TDocumentoVenda::Tipo::NFCe_Contingencia;
        return d;
    }
    const QByteArray xml = q->Fields(2).AsBytes();
    // The same test the NFC-e issue makes of SEFAZ's answer; a CF-e is stored only once the SAT
    // authorised it.
    if (xml.contains("Autorizado o uso")) return d;
    if (xml.contains("<CFe")) {
        d.tipo = TDocumentoVenda::Tipo::CFe_SAT;
        d.chave.clear();
        return d;
    }
    return std::nullopt;
}

QString Mensagem_Documento_Preservado(const std::optional<TDocumentoVenda> &documento, bool sat, const QString &falha,
                                      const QString &comoConcluir) {
    QString emitido;
    if (!documento) {
        emitido = sat ? QStringLiteral("O CF-e SAT foi AUTORIZADO") : QStringLiteral("A NFC-e foi emitida");
        return emitido + QStringLiteral(", mas ") + falha +
               QStringLiteral("\n\nO documento não pôde ser conferido na venda: confira-o antes de fechar de novo, para não "
                              "emitir outro.");
    }
    switch (documento->tipo) {
    case TDocumentoVenda::Tipo::NFCe:
        emitido = QStringLiteral("A NFC-e") + numeroTexto(*documento) + QStringLiteral(" foi AUTORIZADA");
        break;
    case TDocumentoVenda::Tipo::NFCe_Contingencia:
        emitido = QStringLiteral("A NFC-e") + numeroTexto(*documento) + QStringLiteral(" foi emitida em contingência");
        break;
    case TDocumentoVenda::Tipo::CFe_SAT:
        emitido = QStringLiteral("O CF-e SAT") + numeroTexto(*documento) + QStringLiteral(" foi AUTORIZADO");
        break;
    }
    return emitido + QStringLiteral(", mas ") + falha + QStringLiteral("\n\n") + comoConcluir;
}

std::optional<TDocumentoVenda> Documento_Emitido_Lido(const QString &modulo, qint64 pedido) noexcept {
    try {
        return Documento_Emitido_Venda(modulo, pedido);
    } catch (...) {
        return std::nullopt;
    }
}
