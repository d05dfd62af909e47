/*
 * Writes a workstation's journal and turns journal text back into the records the controller
 * counts. A line is a time in milliseconds, a type and its fields, parted by tabs: TDiario appends
 * such lines, and Ler_Diario takes them apart by position. Ler_Diarios reads whole files into a
 * fresh TDiarios, while Ler_Diarios_Novos reads only what was added since the byte positions its
 * caller keeps. The field order is a contract with the code that calls escrever, so a field added
 * or moved there has to change in Ler_Diario too.
 */
#include "bancada/diario.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

QString Letra_Desfecho(TDesfechoOp d) {
    switch (d) {
    case TDesfechoOp::Feito: return QStringLiteral("F");
    case TDesfechoOp::Recusado: return QStringLiteral("R");
    case TDesfechoOp::Falhou: return QStringLiteral("X");
    }
    // Reached only by a value outside the enum, which is journaled as a failure.
    return QStringLiteral("X");
}

namespace {
// Inverse of Letra_Desfecho. Any other text, including the empty string of an absent field, counts
// as a failure and never as a success.
TDesfechoOp desfechoDaLetra(const QString &l) {
    if (l == QLatin1String("F")) return TDesfechoOp::Feito;
    if (l == QLatin1String("R")) return TDesfechoOp::Recusado;
    return TDesfechoOp::Falhou;
}
} // namespace

// Appending without truncating lets a restarted workstation continue the same journal. If the open
// fails, fd_ stays negative, aberto() says so and escrever does nothing.
TDiario::TDiario(const QString &arquivo) {
    const QByteArray c = QFile::encodeName(arquivo);
    fd_ = ::open(c.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

TDiario::~TDiario() {
    if (fd_ >= 0) ::close(fd_);
}

void TDiario::escrever(const QString &tipo, const QStringList &campos) {
    if (fd_ < 0) return;
    QStringList l{QString::number(QDateTime::currentMSecsSinceEpoch()), tipo};
    // Each field is copied because the separators are replaced in it: a tab left inside a message
    // would shift every field after it, and a line break would split the record in two.
    for (QString c : campos) {
        c.replace(QLatin1Char('\t'), QLatin1Char(' '));
        c.replace(QLatin1Char('\n'), QLatin1Char(' '));
        c.replace(QLatin1Char('\r'), QLatin1Char(' '));
        l << c;
    }
    const QByteArray linha = l.join(QLatin1Char('\t')).toUtf8() + '\n';
    // One call: a kill lands before or after the line, never inside it (the file is the kernel's).
    qsizetype feito = 0;
    // A short write goes on from the first byte not yet taken.
    while (feito < linha.size()) {
        const ssize_t n = ::write(fd_, linha.constData() + feito, static_cast<size_t>(linha.size() - feito));
        if (n <= 0) return;
        feito += n;
    }
}

// Adds to `d` without clearing it, so several journals can gather in one TDiarios. The print run
// being followed lives only for this call: a ticket is marked cut only by a start found in the
// same text.
void Ler_Diario(const QString &texto, int estacao, TDiarios &d) {
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Tickets since the last line of an operation or a start, and that line's time.
    std::vector<std::size_t> rodada;
    qint64 inicioRodada = 0;
    // The text after the last line break is a line a kill cut short (or nothing).
    if (!linhas.isEmpty() && !linhas.last().isEmpty()) ++d.linhasCortadas;
    // The last piece of the split is left out: it is empty after a final line break, or else the
    // cut line counted above.
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).split(QLatin1Char('\t'));
        if (c.size() < 2) continue;
        const qint64 quando = c.at(0).toLongLong();
        const QString &tipo = c.at(1);
        // Field 0 is the first one after the time and the type. A field that is absent reads as an
        // empty string, which the number conversions turn into 0.
        const auto campo = [&c](int k) { return k + 2 < c.size() ? c.at(k + 2) : QString(); };
        static const QStringList kLimites{QStringLiteral("INICIO"), QStringLiteral("LANC"), QStringLiteral("IMPR"), QStringLiteral("FECH"),
                                          QStringLiteral("NUVEM"), QStringLiteral("FIM")};
        if (kLimites.contains(tipo)) {
            // Tickets still in `rodada` when a start appears had no closing line. TICKET, TICKET,
            // INICIO marks both as cut; with an IMPR before the INICIO the list is already empty
            // and neither is marked.
            if (tipo == QLatin1String("INICIO"))
                for (const std::size_t k : rodada) d.tickets[k].cortada = true;
            rodada.clear();
            inicioRodada = quando;
        }
        if (tipo == QLatin1String("LANC")) {
            TLancamentoLido l;
            l.estacao = estacao;
            l.quando = quando;
            l.marca = campo(0);
            l.mesa = campo(1).toInt();
            l.desfecho = desfechoDaLetra(campo(2));
            l.cd_pedido = campo(3).toLongLong();
            l.cd_desc = campo(4).toLongLong();
            l.ms = campo(5).toDouble();
            l.mensagem = campo(6);
            d.lancamentos.push_back(l);
        } else if (tipo == QLatin1String("FECH")) {
            TFechamentoLido f;
            f.estacao = estacao;
            f.quando = quando;
            f.mesa = campo(0).toInt();
            f.cd_pedido = campo(1).toLongLong();
            f.desfecho = desfechoDaLetra(campo(2));
            f.etapa = campo(3);
            f.ms = campo(4).toDouble();
            f.mensagem = campo(5);
            f.maiorPassoMs = campo(6).toDouble();
            d.fechamentos.push_back(f);
        } else if (tipo == QLatin1String("IMPR")) {
            TImpressaoLida p;
            p.estacao = estacao;
            p.quando = quando;
            p.cd_pedido = campo(0).toLongLong();
            p.desfecho = desfechoDaLetra(campo(1));
            p.mensagem = campo(2);
            d.impressoes.push_back(p);
        } else if (tipo == QLatin1String("TICKET")) {
            TTicketLido t;
            t.estacao = estacao;
            t.quando = quando;
            t.setor = campo(0);
            t.marcas = campo(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            t.inicioRodada = inicioRodada;
            // The size before the push is the index the ticket is about to get. An index stays
            // valid when the vector grows, which a pointer would not.
            rodada.push_back(d.tickets.size());
            d.tickets.push_back(t);
        } else if (tipo == QLatin1String("NUVEM")) {
            TNuvemLida n;
            n.estacao = estacao;
            n.quando = quando;
            n.executados = campo(0).toInt();
            n.falhas = campo(1).toInt();
            n.mensagem = campo(2);
            d.nuvem.push_back(n);
        } else if (tipo == QLatin1String("TELA")) {
            d.retencoes.push_back({estacao, quando, campo(0).toInt(), TPassoRetencao::Tela});
        } else if (tipo == QLatin1String("CONGELADA")) {
            bool lido = false;
            // The flag keeps an absent or unreadable lease apart from a real 0: the first becomes
            // -1, not known.
            const qint64 vence = campo(2).toLongLong(&lido);
            d.retencoes.push_back({estacao, quando, campo(0).toInt(), TPassoRetencao::Congelada, campo(1).toInt(), lido ? vence : -1});
        } else if (tipo == QLatin1String("SOLTA")) {
            d.retencoes.push_back({estacao, quando, campo(0).toInt(), TPassoRetencao::Solta});
        } else if (tipo == QLatin1String("AVISO")) {
            d.avisos << campo(0);
        } else if (tipo == QLatin1String("INICIO")) {
            ++d.inicios;
            d.partidas.emplace_back(estacao, quando);
        } else if (tipo == QLatin1String("FIM")) {
            ++d.fins;
        }
    }
}

namespace {
// Each journal of the folder, opened, with its workstation's number.
template <class F> void cadaDiario(const QString &pasta, F &&ler) {
    // The wildcard also lets through names such as estacao-x.diario; the expression keeps those
    // with a number, which is captured as the workstation's.
    static const QRegularExpression nome(QStringLiteral("^estacao-(\\d+)\\.diario$"));
    for (const QString &arquivo : QDir(pasta).entryList({QStringLiteral("estacao-*.diario")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = nome.match(arquivo);
        if (!m.hasMatch()) continue;
        QFile f(QDir(pasta).filePath(arquivo));
        if (f.open(QIODevice::ReadOnly)) ler(f, m.captured(1).toInt());
    }
}
} // namespace

TDiarios Ler_Diarios(const QString &pasta) {
    TDiarios d;
    cadaDiario(pasta, [&d](QFile &f, int estacao) { Ler_Diario(QString::fromUtf8(f.readAll()), estacao, d); });
    return d;
}

void Ler_Diarios_Novos(const QString &pasta, std::map<int, qint64> &posicoes, TDiarios &d) {
    cadaDiario(pasta, [&](QFile &f, int estacao) {
        // A journal seen for the first time gets position 0 and is read from its start.
        qint64 &posicao = posicoes[estacao];
        if (!f.seek(posicao)) return;
        QByteArray novo = f.readAll();
        // A line still being written waits for the next read.
        novo.truncate(novo.lastIndexOf('\n') + 1);
        // With "ab\ncd" the last break is at 2, so 3 bytes are kept and the position moves by 3;
        // with no break at all, -1 + 1 keeps nothing and the position stands. Positions count raw
        // bytes, so they advance before the text is decoded.
        posicao += novo.size();
        Ler_Diario(QString::fromUtf8(novo), estacao, d);
    });
}
