/*
 * Converts typed or displayed text into cleaned text, money, dates and times, and lays text out in
 * fixed widths. The functions share no state and hand back new values, so the caller's text is
 * untouched. Amounts lose their points and go through Currency::parse. Dates and times are read by
 * a cursor, pos, that lerNumero and lerSeparador push forward, and they count only if the cursor
 * reaches the end of the trimmed text. Data_Valida and Hora_Valida run those same conversions, so
 * a check accepts exactly what the conversion accepts.
 */
#include "shell/comum/funcoes.h"

namespace {

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// One occurrence goes and later ones stay: '1.234.567' without its first point is '1234.567'. A
// text without c comes back as it was.
QString semPrimeiro(QString texto, QChar c) {
    const qsizetype i = texto.indexOf(c);
    if (i >= 0) texto.remove(i, 1);
    return texto;
}

// The letter without its accent, or the character itself.
char16_t semAcento(char16_t c) {
    // Every case maps one UTF-16 unit to one unit, which lets the callers overwrite a string in
    // place. An accent stored as a separate combining mark matches no case and stays.
    switch (c) {
    case u'à': case u'â': case u'ã': case u'á': return u'a';
    case u'ê': case u'é': return u'e';
    case u'í': return u'i';
    case u'ô': case u'õ': case u'ó': return u'o';
    case u'û': case u'ú': case u'ü': return u'u';
    case u'ç': return u'c';
    case u'À': case u'Â': case u'Ã': case u'Á': return u'A';
    case u'Ê': case u'É': return u'E';
    case u'Í': return u'I';
    case u'Ô': case u'Õ': case u'Ó': return u'O';
    case u'Û': case u'Ú': case u'Ü': return u'U';
    case u'Ç': return u'C';
    default: return c;
    }
}

// Reads 1..maxDigitos digits at pos; -1 when there is none or too many.
int lerNumero(const QString &s, qsizetype &pos, int maxDigitos, int *digitos = nullptr) {
    int valor = 0, n = 0;
    while (pos < s.size() && ehDigito(s[pos])) {
        // Fails on the digit past the limit, so '123' with a limit of 2 gives -1 rather than 12.
        // With the limits used here, 4 at most, valor cannot overflow.
        if (++n > maxDigitos) return -1;
        valor = valor * 10 + (s[pos].unicode() - u'0');
        ++pos;
    }
    // The count tells '05' from '0005', which have the same value; Texto_Para_Data needs it to
    // recognise a short year.
    if (digitos) *digitos = n;
    return n == 0 ? -1 : valor;
}

// pos moves only on a match, so a caller can probe for an optional separator and carry on from the
// same place.
bool lerSeparador(const QString &s, qsizetype &pos, QChar sep) {
    if (pos < s.size() && s[pos] == sep) { ++pos; return true; }
    return false;
}

// The text cut or padded to exactly largura UTF-16 units, never splitting a surrogate pair
// (a cut pair would print as garbage); the unit it frees becomes a blank.
QString cortar(const QString &texto, int largura, qsizetype &preenchimento) {
    qsizetype n = texto.size();
    if (n > largura) {
        n = largura;
        // With largura 3, two letters followed by an emoji take 4 units; the third unit is the
        // first half of the emoji, so n drops to 2 and preenchimento becomes 1.
        if (n > 0 && texto[n - 1].isHighSurrogate()) --n;
    }
    preenchimento = largura - n;
    return texto.left(n);
}

} // namespace

QString SomenteNumeros(const QString &texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (ehDigito(c)) r.append(c);
    return r;
}

QString Limpar_Numero(const QString &texto) {
    QString r;
    const qsizetype n = qMin<qsizetype>(texto.size(), 100);
    r.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (ehDigito(c) || c == u',' || c == u'.') r.append(c);
    }
    return r;
}

QString Tirar_Pontos_Valor(const QString &valor) {
    // Every point: an amount of a billion or more shows three or more of them, and reading it
    // back with one left over would give no number, taken as 0,00 by the screens.
    return QString(valor).remove(u'.');
}

// The point goes before the comma is turned. In the other order '1234,56' would become '1234.56'
// and then lose its decimal point, giving '123456'.
QString Valor_SQL(const QString &valor) {
    QString r = semPrimeiro(valor, u'.');
    const qsizetype i = r.indexOf(u',');
    if (i >= 0) r[i] = u'.';
    return r;
}

// Narrower than Texto_Para_Moeda, which drops every point: an amount with two thousands points
// fails here and still converts there.
bool E_Numero(const QString &texto) {
    return Currency::parse(semPrimeiro(texto, u'.'), ',').has_value();
}

std::optional<Currency> Texto_Para_Moeda(const QString &valor) {
    return Currency::parse(Tirar_Pontos_Valor(valor), ',');
}

QString Ponto_Para_Virgula(const QString &texto) { return QString(texto).replace(u'.', u','); }
QString Virgula_Para_Ponto(const QString &texto) { return QString(texto).replace(u',', u'.'); }
QString Escapar_Aspas(const QString &texto) { return QString(texto).replace(u'\'', QStringLiteral("''")); }
QString Tirar_Aspas(const QString &texto) { return QString(texto).remove(u'\''); }

QString Trocar_Caracteres_Especiais(const QString &texto) {
    QString r = texto;
    for (QChar &c : r)
        if (c == u'*' || c == u'\'' || c == u'`' || c == u',') c = u' ';
    return r;
}

QString Maiusculas(const QString &texto) { return texto.toUpper(); }

QString Tirar_Acentos(const QString &texto) {
    QString r = texto;
    for (QChar &c : r) c = QChar(semAcento(c.unicode()));
    return r;
}

QString Tirar_Acentos_Especiais(const QString &texto) {
    QString r = texto;
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'º' || u == u'ª' || u == u'\'' || u == u'`' || u == u',')
            c = u' ';
        else
            c = QChar(semAcento(u));
    }
    return r;
}

QString Alinhar_Esquerda(const QString &texto, int largura) {
    if (largura <= 0) return {};
    qsizetype pad = 0;
    QString r = cortar(texto, largura, pad);
    r.append(QString(pad, u' '));
    return r;
}

QString Alinhar_Direita(const QString &texto, int largura) {
    if (largura <= 0) return {};
    qsizetype pad = 0;
    const QString corte = cortar(texto, largura, pad);
    return QString(pad, u' ') + corte;
}

QStringList Quebrar_Em_Colunas(const QString &texto, int largura) {
    QStringList r;
    if (largura <= 0) return r;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragrafo : t.split(QLatin1Char('\n'))) {
        // Runs of blanks and tabs shrink to one blank, so column spacing inside a line is not
        // kept, and a line of blanks becomes empty and is dropped below.
        QString resto = paragrafo.simplified();
        while (resto.size() > largura) {
            // The search starts at index largura, one past the last column, because a blank there
            // means the words before it fill the line exactly: 'abcde fgh' on 5 columns gives
            // 'abcde' and 'fgh'.
            qsizetype corte = resto.lastIndexOf(QLatin1Char(' '), largura);
            if (corte <= 0) corte = resto.at(largura - 1).isHighSurrogate() ? largura - 1 : largura;
            r << resto.left(corte).trimmed();
            resto = resto.mid(corte).trimmed();
        }
        if (!resto.isEmpty()) r << resto;
    }
    return r;
}

QString Repetir_Texto(const QString &texto, int quantidade) {
    if (quantidade <= 0) return {};
    return texto.repeated(quantidade);
}

// Sharing some bits is not enough: 6 against mask 3 leaves 2, so false. A mask of 0 is true for
// any value.
bool Tem_Bits(std::int64_t valor, std::int64_t mascara) { return (valor & mascara) == mascara; }

std::optional<QDate> Texto_Para_Data(const QString &texto, int anoAtual) {
    const QString s = texto.trimmed();
    qsizetype pos = 0;
    int digitosAno = 0;
    const int dia = lerNumero(s, pos, 2);
    if (dia < 0 || !lerSeparador(s, pos, u'/')) return std::nullopt;
    const int mes = lerNumero(s, pos, 2);
    if (mes < 0 || !lerSeparador(s, pos, u'/')) return std::nullopt;
    int ano = lerNumero(s, pos, 4, &digitosAno);
    // Text left after the year, a fifth digit included, refuses the whole date instead of being
    // ignored.
    if (ano < 0 || pos != s.size()) return std::nullopt;
    if (digitosAno <= 2) {
        // For anoAtual 2026 the window opens in 1976, century 1900. Year 80 becomes 1980 and
        // stays; 30 becomes 1930, before the window, and moves to 2030. Years of three or four
        // digits are taken as typed.
        const int inicioJanela = anoAtual - 50;
        ano += inicioJanela / 100 * 100;
        if (ano < inicioJanela) ano += 100;
    }
    if (ano < 1 || !QDate::isValid(ano, mes, dia)) return std::nullopt;
    return QDate(ano, mes, dia);
}

std::optional<QDate> Texto_Para_Data(const QString &texto) {
    return Texto_Para_Data(texto, QDate::currentDate().year());
}

std::optional<QTime> Texto_Para_Hora(const QString &texto) {
    const QString s = texto.trimmed();
    qsizetype pos = 0;
    const int hora = lerNumero(s, pos, 2);
    if (hora < 0 || !lerSeparador(s, pos, u':')) return std::nullopt;
    const int minuto = lerNumero(s, pos, 2);
    if (minuto < 0) return std::nullopt;
    int segundo = 0;
    // Seconds may be missing, but once the second colon is read they are required: '12:30'
    // converts, '12:30:' does not.
    if (lerSeparador(s, pos, u':')) {
        segundo = lerNumero(s, pos, 2);
        if (segundo < 0) return std::nullopt;
    }
    if (pos != s.size() || !QTime::isValid(hora, minuto, segundo)) return std::nullopt;
    return QTime(hora, minuto, segundo);
}

bool Data_Valida(const QString &texto) { return Texto_Para_Data(texto).has_value(); }
bool Hora_Valida(const QString &texto) { return Texto_Para_Hora(texto).has_value(); }

QString Ultimo_Dia_Mes(const QString &data) {
    // The day is cut by position, so it must have two characters. Its value is never looked at,
    // and the rest is kept as typed, a two-digit year included.
    const QString resto = data.mid(2);
    // Every month has at least 28 days: when none of 31..28 gives a date, neither would a
    // smaller day, and the month or year of the text is what is wrong.
    for (int dia = 31; dia >= 28; --dia) {
        // Counting down makes the first valid date the last day: for '/02/2023', 31, 30 and 29
        // fail and 28 is returned.
        const QString tentativa = QString::number(dia) + resto;
        if (Data_Valida(tentativa)) return tentativa;
    }
    return {};
}
