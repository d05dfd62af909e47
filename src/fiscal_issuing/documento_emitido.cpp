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

// The kind of document a sale row's record is, if any.
std::optional<TDocumentoVenda::Tipo> tipoDocumento(const QByteArray &xml, bool contingencia) {
    if (contingencia) return TDocumentoVenda::Tipo::NFCe_Contingencia;
    // The same test the NFC-e issue makes of SEFAZ's answer; a CF-e is stored only once the SAT
    // authorised it.
    if (xml.contains("Autorizado o uso")) return TDocumentoVenda::Tipo::NFCe;
    if (xml.contains("<CFe")) return TDocumentoVenda::Tipo::CFe_SAT;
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
    const auto tipo = tipoDocumento(q->Fields(2).AsBytes(), q->Fields(3).AsInteger() == 1);
    if (!tipo) return std::nullopt;
    d.tipo = *tipo;
    if (d.tipo == TDocumentoVenda::Tipo::CFe_SAT) d.chave.clear();
    return d;
}

std::optional<Currency> Total_Documento_Venda(const QString &modulo, qint64 pedido) {
    const auto documento = Documento_Emitido_Venda(modulo, pedido);
    if (!documento) return std::nullopt;
    const auto t = tabelaDe(modulo);
    const bool offline = documento->tipo == TDocumentoVenda::Tipo::NFCe_Contingencia;
    auto q = Abrir_Consulta(QStringLiteral("select %1 from %2 where %3 = ?")
                                .arg(offline ? QLatin1String("xml_contingencia") : QLatin1String("xml"),
                                     QLatin1String(t->tabela), QLatin1String(t->chave)),
                            {pedido});
    if (q->Eof()) return std::nullopt;
    const QByteArray xml = q->Fields(0).AsBytes();
    const QByteArray marca = documento->tipo == TDocumentoVenda::Tipo::CFe_SAT ? QByteArray("vCFe") : QByteArray("vNF");
    const qsizetype inicio = xml.indexOf("<" + marca + ">");
    if (inicio < 0) return std::nullopt;
    const qsizetype de = inicio + marca.size() + 2;
    const qsizetype ate = xml.indexOf("</" + marca + ">", de);
    if (ate < 0) return std::nullopt;
    return Currency::parseSql(std::string_view(xml.constData() + de, static_cast<size_t>(ate - de)));
}

QString Numero_Documento_Linha(const QString &nfce, const QByteArray &xml, bool contingencia) {
    return tipoDocumento(xml, contingencia) ? nfce.trimmed() : QString();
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
