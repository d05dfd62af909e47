/*
 * Turns the device's text replies into typed fields. SetRetornoStr splits a reply on "|" and fills
 * the common elements, leaving the whole list in RetornoLst for commands that carry more. The
 * other functions convert single status elements, and an unreadable text becomes a default instead
 * of an error.
 */
#include "sat/device/sat_resposta.h"

namespace {

// Blanks around the number are accepted; text such as "12a" or a number too large for int gives 0.
int Inteiro(const QString &s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool QuatroDigitos(const QString &s) {
    if (s.size() != 4) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The position in the table is the enum value, so each table must follow the order of its enum. An
// unknown text falls back to position 0.
template <typename E, size_t N>
E Ler(const QString &s, const char *const (&textos)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (s.compare(QLatin1String(textos[i]), Qt::CaseInsensitive) == 0) return static_cast<E>(i);
    return static_cast<E>(0);
}

template <typename E, size_t N>
QString Escrever(E v, const char *const (&textos)[N]) {
    const auto i = static_cast<size_t>(v);
    return i < N ? QString::fromLatin1(textos[i]) : QString();
}

const char *const kStatusLan[] = {"CONECTADO", "NAO_CONECTADO"};
const char *const kBateria[] = {"ALTO", "MEDIO", "BAIXO"};
const char *const kEstado[] = {"DESBLOQUEADO", "BLOQUEIO_SEFAZ", "BLOQUEIO_CONTRIBUINTE", "BLOQUEIO_AUTONOMO",
                               "BLOQUEIO_DESATIVACAO"};

} // namespace

void TZARuSATResposta::Clear() { *this = TZARuSATResposta(); }

void TZARuSATResposta::SetRetornoStr(const QString &texto) {
    // Clearing first keeps elements of the former reply from surviving a shorter one. It also
    // empties FRetornoStr, so texto must not be a reference to this object's own RetornoStr().
    Clear();
    FRetornoStr = texto;
    if (!texto.isEmpty()) RetornoLst = texto.split(QLatin1Char('|'));
    const qsizetype n = RetornoLst.size();
    if (n >= 2) {
        numeroSessao = Inteiro(RetornoLst[0]);
        codigoDeRetorno = Inteiro(RetornoLst[1]);
    }
    qsizetype i = 2;
    // The error code shifts the rest by one: "123456|06000|0000|Ok|0|x" has its message at 3,
    // while "123456|10000|Ok|0|x" has it at 2. The five-digit return code is not mistaken for it,
    // as only element 2 is tested.
    if (n >= 3 && QuatroDigitos(RetornoLst[2].trimmed())) {
        codigoDeErro = RetornoLst[2].trimmed().toInt();
        i = 3;
    }
    if (n > i + 2) {
        mensagemRetorno = RetornoLst[i].trimmed();
        codigoSEFAZ = Inteiro(RetornoLst[i + 1]);
        mensagemSEFAZ = RetornoLst[i + 2].trimmed();
    } else {
        mensagemRetorno = texto;
    }
}

QString StatusLanToStr(TZARuSATStatusLan v) { return Escrever(v, kStatusLan); }
TZARuSATStatusLan StrToStatusLan(const QString &s) {
    // Ler is not used here because its fallback, position 0, would report an unknown text as
    // connected.
    return s.compare(QLatin1String(kStatusLan[0]), Qt::CaseInsensitive) == 0 ? TZARuSATStatusLan::lanCONECTADO
                                                                              : TZARuSATStatusLan::lanNAO_CONECTADO;
}
QString NivelBateriaToStr(TZARuSATNivelBateria v) { return Escrever(v, kBateria); }
TZARuSATNivelBateria StrToNivelBateria(const QString &s) { return Ler<TZARuSATNivelBateria>(s, kBateria); }
QString EstadoOperacaoToStr(TZARuSATEstadoOperacao v) { return Escrever(v, kEstado); }
TZARuSATEstadoOperacao StrToEstadoOperacao(const QString &s) { return Ler<TZARuSATEstadoOperacao>(s, kEstado); }

TDataHora StrToDataHoraStatus(const QString &s) {
    const QString t = s.trimmed();
    if (t.size() != 14) return TDataHora();
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return TDataHora();
    auto parte = [&t](int de, int n) { return t.mid(de, n).toInt(); };
    // Fourteen digits may still be no date, such as month 13; a refusal by DataHora becomes the
    // empty date.
    try {
        return TDataHora::DataHora(parte(0, 4), parte(4, 2), parte(6, 2), parte(8, 2), parte(10, 2), parte(12, 2));
    } catch (const EConvertError &) {
        return TDataHora();
    }
}
