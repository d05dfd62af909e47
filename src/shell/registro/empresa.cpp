/*
 * Turns the stored company record into the program-wide company variables, and checks and saves
 * changes to it. A save validates the data, trims a copy, writes it, rebuilds Variaveis().empresa
 * from that same copy and then calls the registered listeners. Validation faults stop it before
 * anything is written. The listeners live in a list private to this code, addressed by the id
 * handed out at registration.
 */
#include "shell/registro/empresa.h"

#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/fiscal_utils.h"
#include "shell/comum/funcoes.h"

#include <map>

// "Rua A", "10", "Sala 2", "Campinas" and "SP" give "Rua A 10 - Sala 2, Campinas - SP". Just the
// complement drops its separator when empty; the other separators remain even for a blank record.
QString Linha_Endereco(const TDadosEmpresa &d) {
    QString s = d.logradouro.trimmed() + QLatin1Char(' ') + d.numero.trimmed();
    if (!d.complemento.trimmed().isEmpty()) s += QStringLiteral(" - ") + d.complemento.trimmed();
    return s + QStringLiteral(", ") + d.cidade.trimmed() + QStringLiteral(" - ") + d.uf.trimmed();
}

// "11111111222281" becomes "11111111000181". The replacement is not tied to a position, so a
// "2222" elsewhere in the number changes too.
QString Cnpj_Fiscal(const QString &cnpj) {
    QString f = cnpj.trimmed();
    f.replace(QStringLiteral("2222"), QStringLiteral("0001"));
    return f;
}

QString Rotulo_Fantasia(const TVarEmpresa &e) {
    return QStringLiteral("Empresa: ") + e.var_empresa_fantasia + QStringLiteral(" - CNPJ: ") + e.var_empresa_CNPJ_fiscal;
}

QString Rotulo_Endereco(const TVarEmpresa &e) { return QStringLiteral("Endereço: ") + e.var_empresa_endereco_completo; }

TVarEmpresa Montar_Variaveis_Empresa(const TDadosEmpresa &d, QStringList *avisos) {
    TVarEmpresa e;
    e.var_empresa_CNPJ = d.cnpj.trimmed();
    e.var_empresa_CNPJ_fiscal = Cnpj_Fiscal(e.var_empresa_CNPJ);
    e.var_empresa_endereco_completo = Linha_Endereco(d);
    e.var_empresa_IE = SomenteNumeros(d.ie);
    e.var_empresa_CEP = SomenteNumeros(d.cep);
    bool ok = false;
    // When the text is not a number the field keeps the default of TVarEmpresa, and the caller
    // hears of it if it passed a list.
    const int codigo = d.codigo_cidade.trimmed().toInt(&ok);
    if (ok) e.var_empresa_codigo_cidade = codigo;
    // An empty code is a company not registered yet, not a wrong code.
    else if (avisos && !d.codigo_cidade.trimmed().isEmpty()) avisos->append(QStringLiteral("código cidade inválido ibge"));
    e.var_empresa_UF = d.uf.trimmed();
    e.var_empresa_cidade = d.cidade.trimmed();
    e.var_empresa_inf_adicionais = d.inf_adicionais.trimmed();
    e.var_emitir_NFCe = true;
    // The comparison is case-sensitive: "SP" without the marker gives true, "sp" gives false.
    // Salvar_Dados_Empresa upper-cases the state before it gets here.
    e.SAT_Ativado = e.var_emitir_NFCe && !e.var_empresa_inf_adicionais.contains(QLatin1String("NFCE;")) &&
                    e.var_empresa_UF == QLatin1String("SP");
    e.var_empresa_telefone = d.telefone.trimmed();
    e.var_empresa_logradouro = d.logradouro.trimmed();
    e.var_empresa_numero = d.numero.trimmed();
    e.var_empresa_complemento = d.complemento.trimmed();
    e.var_empresa_bairro = d.bairro.trimmed();
    e.var_empresa_fantasia = d.fantasia.trimmed();
    e.var_empresa_razao = d.razao.trimmed();
    e.var_empresa_endereco = e.var_empresa_endereco_completo;
    return e;
}

namespace {

std::string utf8(const QString &s) { return s.toStdString(); }

// The widths of the columns of DADOS_EMPRESA: a longer text would be refused by the database.
struct Limite {
    // A pointer to member lets one loop in Validar_Dados_Empresa check every listed field.
    const QString TDadosEmpresa::*campo;
    int tamanho;
    const char *nome;
};
const Limite kLimites[] = {
    {&TDadosEmpresa::razao, 250, "razão social"},   {&TDadosEmpresa::fantasia, 250, "nome fantasia"},
    {&TDadosEmpresa::ie, 30, "inscrição estadual"}, {&TDadosEmpresa::logradouro, 250, "endereço"},
    {&TDadosEmpresa::numero, 30, "número"},         {&TDadosEmpresa::complemento, 250, "complemento"},
    {&TDadosEmpresa::bairro, 250, "bairro"},        {&TDadosEmpresa::cidade, 250, "cidade"},
    {&TDadosEmpresa::telefone, 30, "telefone"},     {&TDadosEmpresa::inf_adicionais, 1000, "informações adicionais"},
};

std::map<int, std::function<void()>> &ouvintes() {
    // Created on first use, so registration does not depend on the order in which static objects
    // are built. The map is sorted by id, so listeners run in the order they registered.
    static std::map<int, std::function<void()>> o;
    return o;
}

}  // namespace

// Gathers all faults instead of stopping at the first, so the operator can correct them in one go.
QStringList Validar_Dados_Empresa(const TDadosEmpresa &d) {
    QStringList erros;
    auto exigir = [&](const QString &valor, const char *texto) {
        if (valor.trimmed().isEmpty()) erros << QStringLiteral("Informe %1.").arg(QString::fromUtf8(texto));
    };
    exigir(d.fantasia, "o nome fantasia");
    exigir(d.razao, "a razão social");

    // The check digits must fit the fiscal form, while the message shows the number as it was
    // typed.
    const QString cnpj = Cnpj_Fiscal(d.cnpj);
    if (cnpj.isEmpty()) erros << QStringLiteral("Informe o CNPJ.");
    else if (SomenteNumeros(cnpj).size() != 14 || !CNPJValido(utf8(cnpj)))
        erros << QStringLiteral("CNPJ inválido: %1.").arg(d.cnpj.trimmed());

    const QString uf = d.uf.trimmed().toUpper();
    // Also guards the later checks against the state: with an invalid one they are skipped, so a
    // single mistake does not bring up follow-on faults.
    const bool ufValida = uf.size() == 2 && uf != QLatin1String("EX") && SiglaUFValida(utf8(uf));
    if (!ufValida) erros << QStringLiteral("UF inválida: informe a sigla do estado (ex.: SP).");

    if (d.ie.trimmed().isEmpty()) erros << QStringLiteral("Informe a inscrição estadual (ou ISENTO).");
    else if (ufValida && !InscricaoEstadualValida(utf8(d.ie.trimmed()), utf8(uf)))
        erros << QStringLiteral("Inscrição estadual inválida para a UF %1: %2.").arg(uf, d.ie.trimmed());

    exigir(d.logradouro, "o endereço");
    exigir(d.numero, "o número");
    exigir(d.bairro, "o bairro");
    exigir(d.cidade, "a cidade");

    // The CEP may be left blank; once something is typed it needs eight digits.
    const QString cep = SomenteNumeros(d.cep);
    if (!d.cep.trimmed().isEmpty() && cep.size() != 8) erros << QStringLiteral("CEP inválido: informe os 8 dígitos.");

    const QString codigo = d.codigo_cidade.trimmed();
    bool numero = false;
    // The first two of the seven digits are the state: 3550308 / 100000 = 35, which is SP. A
    // failed conversion leaves 0 in c, but the numero test rejects it first.
    const int c = codigo.toInt(&numero);
    if (codigo.isEmpty()) erros << QStringLiteral("Informe o código IBGE da cidade.");
    else if (!numero || codigo.size() != 7 || !CodigoMunicipioValido(c))
        erros << QStringLiteral("Código IBGE da cidade inválido: %1.").arg(codigo);
    else if (ufValida && c / 100000 != SiglaUFToCodigoUF(utf8(uf)))
        erros << QStringLiteral("O código IBGE %1 não é de uma cidade da UF %2.").arg(codigo, uf);

    for (const Limite &l : kLimites)
        if ((d.*l.campo).trimmed().size() > l.tamanho)
            erros << QStringLiteral("O campo %1 aceita até %2 caracteres.").arg(QString::fromUtf8(l.nome)).arg(l.tamanho);
    return erros;
}

bool Salvar_Dados_Empresa(TArmazemMovimento &armazem, const TDadosEmpresa &d, QStringList *erros) {
    const QStringList faltas = Validar_Dados_Empresa(d);
    // The caller's list is overwritten, so a successful save leaves it empty.
    if (erros) *erros = faltas;
    if (!faltas.isEmpty()) return false;
    TDadosEmpresa limpo = d;
    for (QString *s : {&limpo.cnpj, &limpo.razao, &limpo.fantasia, &limpo.ie, &limpo.logradouro, &limpo.numero,
                       &limpo.complemento, &limpo.bairro, &limpo.cidade, &limpo.uf, &limpo.cep, &limpo.codigo_cidade,
                       &limpo.telefone, &limpo.inf_adicionais})
        *s = s->trimmed();
    limpo.uf = limpo.uf.toUpper();
    // Written before the variables change: if the write throws, the variables keep their old
    // values and no listener runs.
    armazem.Gravar_Empresa(limpo);
    Variaveis().empresa = Montar_Variaveis_Empresa(limpo);
    // A copy: a listener may add or remove listeners.
    const auto lista = ouvintes();
    // Because of the copy, a listener removed by an earlier one in this round is still called. An
    // empty function is skipped, since calling it would throw.
    for (const auto &[id, f] : lista)
        if (f) f();
    return true;
}

// Ids start at 1 and are not reused after a removal, so the 0 a holder starts with matches no
// listener. Removing an unknown id does nothing.
int Ao_Alterar_Empresa(std::function<void()> ouvinte) {
    static int proximo = 0;
    ouvintes().emplace(++proximo, std::move(ouvinte));
    return proximo;
}

void Remover_Ouvinte_Empresa(int id) { ouvintes().erase(id); }
