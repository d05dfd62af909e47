/*
 * Builds the in-memory NF-e (model 55) from the screen's fields, the saved note, the ini settings
 * and the database. Numero_NFe settles which number the note may take, and Montar_NFe receives
 * that number and fills the blocks in a fixed order. The order matters: the recipient block
 * decides whether the buyer is a final consumer, the item loop reads that flag, and the sums
 * gathered in the loop feed the totals. Codigo_Numerico_NFe keeps one random code per note across
 * builds. Unusable input ends in falhar, whose exception abandons the build with the note partly
 * filled.
 */
#include "fiscal_issuing/nfe_screen/montar_nfe.h"

#include "fiscal_engine/config/zaru_dfe.h"
#include "fiscal_issuing/documento_nfce.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "fiscal_issuing/utilitarios_fiscais.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/dfe_util.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"

#include <QDate>
#include <QHash>
#include <QTime>

using namespace dfeNFe;

namespace {

std::string s(const QString &t) { return t.trimmed().toStdString(); }

// Trimming makes a setting of spaces alone count as blank, which is what the fallbacks of the
// build test for.
QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

// Being noreturn, it can close a function that must return a value, as codigoCidade does.
[[noreturn]] void falhar(const QString &mensagem) { throw EZARuNFeException(mensagem.toStdString()); }

// A column the result does not have reads as blank instead of failing, which suits the "select *"
// queries read through it.
QString campo(const TConsulta &q, const char *nome) {
    const QString n = QString::fromLatin1(nome);
    return q.FieldExists(n) ? q.FieldByName(n).AsString().trimmed() : QString();
}

// Upper-casing raises only a to z: an accented letter keeps its case, as on the screen's lookups.
QString maiusculas(const QString &t) {
    // "São João" becomes "SãO JOãO": the letters a to z lose 32 from their code, and the ã is left
    // alone.
    QString r = t;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return r;
}

// A pt-BR amount of the screen (thousands dots, decimal comma); blank is 0.
Currency valor(const QString &texto, const QString &oque) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return Currency{};
    const auto v = Texto_Para_Moeda(Tirar_Pontos_Valor(t));
    // Text that is filled but not numeric stops the build, so that a typing slip cannot reach the
    // note as a zero.
    if (!v) falhar(QStringLiteral("O valor \"%1\" (%2) não é um número.").arg(t, oque));
    return *v;
}

// Follows the rules of valor: a blank setting is 0, and a bad one is reported under its key's
// name.
Currency decimalIni(const TChaveIni &chave) {
    return valor(ini(chave), QStringLiteral("configuração %1").arg(QString::fromLatin1(chave.nome)));
}

// The digits of a text as a whole number; the text that has none stops the build.
int inteiroDosDigitos(const QString &texto, const QString &oque) {
    // Leading zeros vanish in the conversion: a CEP "01310-100" becomes 1310100. Digits too many
    // for an int fail just as a text without digits does.
    bool ok = false;
    const int n = SomenteNumeros(texto).toInt(&ok);
    if (!ok) falhar(QStringLiteral("%1 \"%2\" não é um número válido.").arg(oque, texto.trimmed()));
    return n;
}

// The date must be valid already, since nothing here checks it. Without a time the result is
// midnight.
TDataHora dataHora(const QDate &d, const QTime &h = QTime(0, 0)) {
    return TDataHora::DataHora(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second());
}

// The comparison is exact: a blank setting, or "sim" in small letters, means the normal regime.
bool simplesNacional() { return ini(kIni_SIMPLES_NACIONAL) == QLatin1String("SIM"); }

// lerCliente fills this by position, so a field added or moved here must be added or moved in its
// return list as well.
struct TCliente {
    QString classe, cpf, cnpj, ie, endereco, uf, cep, numero, complemento, bairro, cidade, telefone, nome;
};

// Reaches the customer through the saved note, so the note has to be in the database first. With
// the inner join, a missing note and a missing customer both give an empty result and the same
// message.
TCliente lerCliente(qint64 cd_nota) {
    auto q = Abrir_Consulta(QStringLiteral("select c.* from nfe n inner join clientes c on c.cd_cliente = n.cd_cliente "
                                           "where n.cd_nota = ?"),
                            {cd_nota});
    if (q->IsEmpty()) falhar(QStringLiteral("O cliente da NF-e não está cadastrado."));
    return {campo(*q, "classe"), campo(*q, "cpf"),    campo(*q, "cnpj"),        campo(*q, "ie"),     campo(*q, "endereco"),
            campo(*q, "uf"),     campo(*q, "cep"),    campo(*q, "numero"),      campo(*q, "complemento"),
            campo(*q, "bairro"), campo(*q, "cidade"), campo(*q, "telefone"),    campo(*q, "nome")};
}

// The recipient's address and tax id as a note needs them, checked before the note is built: the
// customer register saves a customer without them, and the engine would only name the tag.
void conferirCliente(const TCliente &c) {
    // Gathers the missing fields before raising, so that the user can complete the register in one
    // visit instead of meeting the errors one by one.
    QStringList faltam;
    const auto falta = [&faltam](bool vazio, const char *rotulo) {
        if (vazio) faltam << QStringLiteral("\"%1\"").arg(QString::fromUtf8(rotulo));
    };
    // Whoever is not "Jurídica" is asked for a CPF, a blank class included. Montar_NFe picks the
    // tax id by the same test, and the two must stay in step.
    if (c.classe == QStringLiteral("Jurídica")) falta(SomenteNumeros(c.cnpj).isEmpty(), "CNPJ:");
    else falta(SomenteNumeros(c.cpf).isEmpty(), "CPF:");
    falta(SomenteNumeros(c.cep).isEmpty(), "CEP:");
    // The number needs at least one digit, so "S/N" is reported as missing: the note takes just
    // the digits of this field.
    falta(SomenteNumeros(c.numero).isEmpty(), "Número:");
    falta(c.endereco.isEmpty(), "Endereço:");
    falta(c.bairro.isEmpty(), "Bairro:");
    falta(c.cidade.isEmpty(), "Cidade:");
    falta(c.uf.isEmpty(), "UF:");
    if (faltam.isEmpty()) return;
    // The last name is joined with "e" and the others with commas: three missing fields read as
    // "CEP:", "Bairro:" e "UF:".
    const QString campos = faltam.size() == 1 ? faltam.first()
                                              : faltam.mid(0, faltam.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + faltam.last();
    falhar(QStringLiteral("O cadastro do cliente %1 não tem %2 %3, que a NF-e exige. Preencha no cadastro do cliente "
                          "(Cadastros (1) → Clientes, ou o botão \"Cadastro de Clientes\" desta tela) e grave a NF-e de novo.")
               .arg(c.nome, faltam.size() == 1 ? QStringLiteral("o campo") : QStringLiteral("os campos"), campos));
}

// The city's IBGE code: upper-cased, then lower-cased, then as stored.
int codigoCidade(const QString &uf, const QString &cidade) {
    const QString u = maiusculas(uf.trimmed());
    const struct {
        const char *sql;
        QString valor;
    } tentativas[] = {
        {"select codigo from cidades where upper(uf_desc) = ? and upper(cidade) = ?", maiusculas(cidade)},
        {"select codigo from cidades where upper(uf_desc) = ? and lower(cidade) = ?", cidade.toLower()},
        {"select codigo from cidades where upper(uf_desc) = ? and cidade = ?", cidade},
    };
    // The first form that finds a row wins. Three are tried because the local upper-casing leaves
    // accented letters alone while toLower changes them too, and the database's own upper and
    // lower may treat accents in either way.
    for (const auto &t : tentativas) {
        auto q = Abrir_Consulta(QString::fromLatin1(t.sql), {u, t.valor});
        if (!q->IsEmpty()) return inteiroDosDigitos(q->Fields(0).AsString(), QStringLiteral("O código IBGE da cidade"));
    }
    falhar(QStringLiteral("A cidade \"%1/%2\" do cliente não está no cadastro de cidades.").arg(cidade, u));
}

// The digit is cast straight to the enum, so the enum's values must follow the origin codes 0 to
// 8. In a four-character code the first digit is the origin: "0102" gives 0. A code with neither
// three nor four characters keeps the origin passed in.
TdfeOrigemMercadoria origemDoCodigo(const QString &codigo, TdfeOrigemMercadoria atual) {
    const QChar c = codigo.isEmpty() ? QChar() : codigo.at(0);
    if (codigo.size() == 3) {
        if (c >= QLatin1Char('2') && c <= QLatin1Char('8')) return static_cast<TdfeOrigemMercadoria>(c.digitValue());
        return TdfeOrigemMercadoria::oeNacional;
    }
    if (codigo.size() == 4 && c >= QLatin1Char('0') && c <= QLatin1Char('8')) return static_cast<TdfeOrigemMercadoria>(c.digitValue());
    return atual;
}

// Fills the CST under the normal regime and the CSOSN under the Simples, according to the flag
// that also sets the issuer's CRT. The two have to agree within one note.
void situacaoIcms(TICMS &icms, const QString &codigo, bool simples, int linha) {
    if (!simples) {
        bool ok = false;
        const int n = codigo.toInt(&ok);
        if (!ok) falhar(QStringLiteral("O CST \"%1\" do item da linha %2 não é um número.").arg(codigo).arg(linha));
        // The number is padded to three digits before the lookup: "60" becomes "060". A blank cell
        // does not get this far, because toInt refuses it.
        icms.CST = SituacaoTributaria(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), false).CST;
        icms.CSOSN = TdfeCSOSNIcms::csosnVazio;
        return;
    }
    icms.CSOSN = CSOSN_Do_Codigo(codigo, ini(kIni_CST_NFe));
}

// What the build takes of a product, by its upper-cased code.
struct TProdutoFiscal {
    // codigo keeps the spelling stored in the register, which is what the note prints; the
    // upper-cased form serves just as the key of the hash.
    QString codigo, ean, ncm, cest, desonerado;
};

// The note's products in a few statements: a 50-item note would otherwise wait on 50 reads.
QHash<QString, TProdutoFiscal> lerProdutos(const std::vector<QStringList> &itens) {
    QStringList codigos;
    // Takes the rows that have a description, the same test the item loop applies, so no product
    // is fetched for a row that will be skipped. The size test also makes the reading of c[0]
    // valid.
    for (const QStringList &c : itens)
        if (c.size() > 1 && !c[1].trimmed().isEmpty()) {
            const QString codigo = maiusculas(c[0].trimmed());
            if (!codigos.contains(codigo)) codigos << codigo;
        }
    QHash<QString, TProdutoFiscal> r;
    // Limits the placeholders of one statement: 250 different codes are read in three statements
    // of 100, 100 and 50.
    constexpr int kLote = 100;
    for (qsizetype i = 0; i < codigos.size(); i += kLote) {
        const QStringList parte = codigos.mid(i, kLote);
        QStringList marcas;
        QVariantList valores;
        // Marks and values grow together, because the statement needs exactly one value for each
        // "?".
        for (const QString &c : parte) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        auto q = Abrir_Consulta(QStringLiteral("select codigo, codigo_barra, ncm, cest, icms_desonerado from produtos "
                                               "where upper(codigo) in (%1)")
                                    .arg(marcas.join(QLatin1Char(','))),
                                valores);
        for (; !q->Eof(); q->Next()) {
            const QString chave = maiusculas(q->Fields(0).AsString().trimmed());
            // Codes that differ just in the case of their letters share one key, and the first row
            // read is the one kept.
            if (r.contains(chave)) continue;
            r.insert(chave, {q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                             q->Fields(3).AsString().trimmed(), q->Fields(4).AsString().trimmed()});
        }
    }
    return r;
}

// Compares the exact text, so the caller raises the case first. A form that is not matched goes
// out as store credit.
TdfeFormaPagamento formaPagamento(const QString &fpagto) {
    if (fpagto == QLatin1String("DINHEIRO")) return TdfeFormaPagamento::fpDinheiro;
    if (fpagto == QStringLiteral("DEPÓSITO EM CONTA")) return TdfeFormaPagamento::fpDepositoBancario;
    return TdfeFormaPagamento::fpCreditoLoja;
}

} // namespace

Currency Calcular_Imposto_Produto(const QString &, Currency) { return Currency{}; }

// Returns the number to issue, or nullopt when there is a gap in the numbering and the user does
// not authorise it. It does not advance the counter past the number returned, so asking again
// gives the same answer until something else moves it.
std::optional<int> Numero_NFe(const TPerguntasNFe &perguntas) {
    auto proximo = Abrir_Consulta(QStringLiteral("select nfe from parametros"));
    // An empty parametros table counts as 0 as well; the update below then changes no row, and the
    // number returned is still 1.
    int numero = proximo->IsEmpty() ? 0 : proximo->Fields(0).AsInteger();
    if (numero < 1) {
        // A new database holds 0, which no NF-e may carry: the store's first note is 1. The
        // counter is set so, or the authorisation would raise it to the number just issued.
        Executar_Comando(QStringLiteral("update parametros set nfe = 1 where coalesce(nfe, 0) < 1"));
        numero = 1;
    }
    // Only a note once authorised holds its number. The note about to be sent is saved already,
    // so "no note yet" means none numbered: a store's first NF-e has no gap to ask about.
    auto maior = Abrir_Consulta(QStringLiteral("select max(numero) as tot from nfe"));
    const int ultimo = maior->IsEmpty() ? 0 : maior->Fields(0).AsInteger();
    // With 41 as the highest number, 42 passes without a question. Any other number asks, whether
    // it is ahead, such as 45, or not above the last, such as 41.
    if (ultimo <= 0 || numero == ultimo + 1) return numero;
    const auto seis = [](int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };
    dialogos().aviso(QStringLiteral("Existe um intervalo de numeração entre a última nf-e emitida e o próximo número de nf-e. "
                                    "Se tiver certeza que deseja continuar com a operação informe a senha.\r\r"
                                    "Nº ultima nf-e emitida: %1\r\rNº configurado para próxima nf-e: %2")
                         .arg(seis(ultimo), seis(numero)),
                     QStringLiteral("ATENÇÃO"));
    // A caller that supplies no authorisation callback is refused, the same as a user who fails
    // it.
    if (!perguntas.autorizar || !perguntas.autorizar(QStringLiteral("99."))) return std::nullopt;
    return numero;
}

// The code is part of the note's access key, so building the same note again has to reuse the
// stored one, or the key would change between attempts. A new code is drawn just when the column
// holds no usable number.
int Codigo_Numerico_NFe(qint64 cd_nota, int numero) {
    auto q = Abrir_Consulta(QStringLiteral("select cNF from nfe where cd_nota = ?"), {cd_nota});
    const QString guardado = q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
    bool ok = false;
    const int codigo = guardado.toInt(&ok);
    if (ok && !guardado.isEmpty() && E_Numero(guardado)) return codigo;
    const int novo = GerarCodigoNumerico(numero, 8);
    // Stored with eight digits, so 1234567 is saved as "01234567". toInt reads it back in base 10
    // as the same number, which keeps later builds equal to this one.
    Executar_Comando(QStringLiteral("update nfe set cNF = ? where cd_nota = ?"),
                     {QStringLiteral("%1").arg(novo, 8, 10, QLatin1Char('0')), cd_nota});
    return novo;
}

// Expects an empty nfe: references, items, volumes and payments are appended, so a second call on
// the same object would duplicate them. The note must be saved beforehand, since the customer, the
// receipts and the numeric code are read by tela.cd_nota. It may stop to ask the user questions
// along the way.
void Montar_NFe(TNFe &nfe, const TTelaNFe &tela, int numero, const TPerguntasNFe &perguntas) {
    const auto &empresa = Variaveis().empresa;
    // Volumes, weights, carrier, freight mode and the additional information come from this shared
    // state, not from tela, so it must hold this note's data when the build starts.
    const TEstadoNfe &estado = Nota_Eletronica();
    const bool simples = simplesNacional();
    const auto perguntar = [&](const QString &pergunta, const QString &padrao) {
        const auto r = perguntas.texto ? perguntas.texto(QStringLiteral("ATENÇÃO"), pergunta, padrao) : std::nullopt;
        return r ? *r : padrao;  // an input box given up answers its default
    };

    // Identification.
    TIde &ide = nfe.Ide;
    nfe.infNFe.SetVersao(4);
    ide.indPres = TdfePresencaComprador::pcPresencial;
    ide.indIntermed = TindIntermed::iiSemOperacao;
    const QString natureza = tela.natureza.trimmed();
    // Working on the digits alone lets "5.929" match as well as "5929". These operations refer to
    // a cupom fiscal already issued, hence the question about its COO.
    if (SomenteNumeros(natureza).contains(QLatin1String("929"))) {
        TNFrefCollectionItem &ref = ide.NFref.New();
        ref.RefECF.modelo = TdfeECFModRef::ECFModRef2B;
        ref.RefECF.nECF = "1";
        ref.RefECF.nCOO = s(perguntar(QStringLiteral("Informe o número do COO do cupom fiscal referênciado."), QString()));
    }
    const bool devolucao = tela.finalidade == 1;
    if (devolucao) {
        ide.finNFe = TdfeFinalidadeNFe::fnDevolucao;
        // Cleared first so that a key left from an earlier note is not offered. Whatever the
        // picker leaves in this shared text becomes the default answer of the question that
        // follows.
        Emissao().Texto_Retorno.clear();
        dialogos().informacao(QStringLiteral("Selecione a nota fiscal referenciada"), QStringLiteral("ATENÇÃO"));
        if (perguntas.escolherReferenciada) perguntas.escolherReferenciada();
        const QString chave =
            perguntar(QStringLiteral("Digite o numero da chave de acesso da nota fiscal referenciada."), Emissao().Texto_Retorno);
        ide.NFref.New().refNFe = s(chave);
    } else {
        ide.finNFe = TdfeFinalidadeNFe::fnNormal;
    }
    ide.nNF = numero;
    ide.cNF = Codigo_Numerico_NFe(tela.cd_nota, numero);
    ide.natOp = s(natureza);
    ide.modelo = 55;
    bool serieOk = false;
    ide.serie = ini(kIni_NUMERO_SERIE_NF).toInt(&serieOk);
    // A blank series stops the build too, so series 0 has to be written out as 0.
    if (!serieOk) falhar(QStringLiteral("A série da NF-e (configuração NUMERO_SERIE_NF) \"%1\" não é um número.").arg(ini(kIni_NUMERO_SERIE_NF)));
    const QDate emissao = QDate::fromString(tela.emissao.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Catches both a wrong format and an impossible day such as 31/02.
    if (!emissao.isValid()) falhar(QStringLiteral("A data de emissão \"%1\" não é válida.").arg(tela.emissao.trimmed()));
    ide.dEmi = dataHora(emissao);
    ide.dSaiEnt = ide.dEmi;
    const QTime agora = QTime::currentTime();
    // The dates above carry midnight; the exit time is the clock's at the moment of the build, so
    // it differs from one build to the next.
    ide.hSaiEnt = TDataHora::Hora(agora.hour(), agora.minute(), agora.second());
    ide.tpNF = TdfeTipoNFe::tnSaida;
    ide.verProc = "4.0.0.0";
    {
        auto r = Abrir_Consulta(QStringLiteral("select fpagto from nfe_recebimento where cd_nota = ? order by cd_desc"), {tela.cd_nota});
        const QString forma = r->IsEmpty() ? QString() : r->Fields(0).AsString().trimmed();
        // The first receipt, by cd_desc, decides for the whole note, and its text is compared as
        // stored. A note without receipts falls to the last branch, payment in instalments.
        if (forma == QLatin1String("DINHEIRO") || forma == QStringLiteral("TRANSFERÊNCIA")) ide.indPag = TdfeIndicadorPagamento::ipVista;
        else if (forma == QLatin1String("OUTRAS") || forma == QLatin1String("ANTECIPADO")) ide.indPag = TdfeIndicadorPagamento::ipOutras;
        else ide.indPag = TdfeIndicadorPagamento::ipPrazo;
    }
    const QString ufEmpresa = maiusculas(empresa.var_empresa_UF.trimmed());
    const QString ufCliente = maiusculas(tela.uf.trimmed());
    // A natureza starting with 5 makes the operation internal even if the states differ: 5102 from
    // SP to a customer of RJ is a sale made inside SP.
    if (natureza.startsWith(QLatin1Char('5')) || ufEmpresa == ufCliente) ide.idDest = TdfeDestinoOperacao::doInterna;
    else ide.idDest = TdfeDestinoOperacao::doInterestadual;
    ide.cUF = SiglaUFToCodigoUF(s(ufEmpresa));
    ide.cMunFG = empresa.var_empresa_codigo_cidade;

    // Who may download the XML.
    const QString contador = ini(kIni_CNPJ_CONTADOR);
    // The accountant's id takes the place of the fixed one for BA; the two are not added together.
    if (!contador.isEmpty()) nfe.autXML.Add().CNPJCPF = s(contador);
    else if (ufEmpresa == QLatin1String("BA")) nfe.autXML.Add().CNPJCPF = "13937073000156";
    // Each id that is filled gets an entry of its own, so the list ends with three at most.
    for (const TChaveIni *k : {&kIni_cnpj_terceiro1, &kIni_cnpj_terceiro2}) {
        const QString v = ini(*k);
        if (!v.isEmpty()) nfe.autXML.Add().CNPJCPF = s(v);
    }

    // Issuer.
    TEmit &emit = nfe.Emit;
    emit.CRT = simples ? TdfeCRT::crtSimplesNacional : TdfeCRT::crtRegimeNormal;
    emit.CNPJCPF = s(SomenteNumeros(empresa.var_empresa_CNPJ_fiscal));
    emit.IE = s(SomenteNumeros(empresa.var_empresa_IE));
    emit.xNome = s(empresa.var_empresa_razao);
    emit.xFant = s(empresa.var_empresa_fantasia);
    emit.IEST.clear();
    TenderEmit &ee = emit.EnderEmit;
    ee.fone = s(SomenteNumeros(empresa.var_empresa_telefone));
    // The CEP is a number in the engine, so a company without one stops the build here.
    ee.CEP = inteiroDosDigitos(empresa.var_empresa_CEP, QStringLiteral("O CEP da empresa"));
    ee.xLgr = s(empresa.var_empresa_logradouro);
    ee.nro = s(empresa.var_empresa_numero);
    ee.xCpl.clear();
    ee.xBairro = s(empresa.var_empresa_bairro);
    ee.cMun = empresa.var_empresa_codigo_cidade;
    ee.xMun = s(empresa.var_empresa_cidade);
    ee.UF = s(empresa.var_empresa_UF);
    ee.cPais = 1058;
    ee.xPais = "BRASIL";

    // Environment.
    const int ambiente = Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_AMBIENTE);
    // Production needs the setting to be 0. Any other value selects the test environment, though
    // the notice below appears for 1 alone.
    ide.tpAmb = ambiente != 0 ? TdfeTipoAmbiente::taHomologacao : TdfeTipoAmbiente::taProducao;
    if (ambiente == 1) dialogos().informacao(QStringLiteral("NF-e em homologação"));

    // Recipient.
    const TCliente cliente = lerCliente(tela.cd_nota);
    TDest &dest = nfe.Dest;
    TenderDest &ed = dest.EnderDest;
    ed.cPais = 1058;
    ed.xPais = "BRASIL";
    // EX stands for a recipient abroad, who has no CEP or IBGE city to look up; without this test
    // the checks below would stop the build.
    if (ufCliente != QLatin1String("EX")) {
        // Comes before the city lookup, so a blank city or UF is named as a missing field and not
        // as a city that was not found.
        conferirCliente(cliente);
        const int cMun = codigoCidade(ufCliente, cliente.cidade);
        ed.xLgr = s(cliente.endereco);
        ed.UF = s(cliente.uf);
        ed.CEP = inteiroDosDigitos(cliente.cep, QStringLiteral("O CEP do cliente"));
        // Letters are dropped: "123-A" goes out as "123". conferirCliente has already made sure
        // that a digit remains.
        ed.nro = s(SomenteNumeros(cliente.numero));
        ed.xCpl = s(cliente.complemento);
        ed.xBairro = s(cliente.bairro);
        ed.cMun = cMun;
        // The city's name as the note prints it: every letter raised, accented ones too.
        ed.xMun = s(Maiusculas(cliente.cidade));
        // Starts as a taxpayer and is lowered below for an individual, or for a company whose
        // state registration E_Numero does not accept. Both cases also set indFinal, which the
        // item loop reads later.
        dest.indIEDest = TdfeindIEDest::inContribuinte;
        if (cliente.classe != QStringLiteral("Jurídica")) {
            dest.IE.clear();
            dest.indIEDest = TdfeindIEDest::inNaoContribuinte;
            ide.indFinal = TdfeConsumidorFinal::cfConsumidorFinal;
            dest.CNPJCPF = s(SomenteNumeros(cliente.cpf));
        } else {
            dest.CNPJCPF = s(SomenteNumeros(cliente.cnpj));
            if (E_Numero(SomenteNumeros(cliente.ie))) {
                dest.IE = s(Tirar_Acentos_Especiais(cliente.ie));
            } else {
                dest.indIEDest = TdfeindIEDest::inNaoContribuinte;
                ide.indFinal = TdfeConsumidorFinal::cfConsumidorFinal;
            }
        }
    }
    ed.fone = s(cliente.telefone);
    dest.xNome = s(Tirar_Acentos_Especiais(cliente.nome));

    // Items. Freight and other costs ride on the first item, wherever it stands in the grid, so
    // that the items always add up to the totals.
    const Currency frete = valor(tela.frete, QStringLiteral("frete"));
    const Currency outras = valor(tela.outras_despesas, QStringLiteral("outras despesas"));
    const QString fisica = QStringLiteral("Física");
    std::optional<Currency> icmsInter;
    // icmsInter doubles as a switch: it has a value just for an individual whose state has a rate
    // above zero in fcp, and the items get their destination-state group only then.
    if (cliente.classe == fisica) {
        auto f = Abrir_Consulta(QStringLiteral("select porcentagem from fcp where uf = ?"), {tela.uf.trimmed()});
        if (!f->IsEmpty() && f->Fields(0).AsCurrency() > Currency{}) icmsInter = f->Fields(0).AsCurrency();
    }
    // Loaded once before the loop, which then works from memory.
    const QHash<QString, TProdutoFiscal> produtos = lerProdutos(tela.itens);
    const QString cfopPadrao = ini(kIni_CFOP_NFe), cestPadrao = ini(kIni_CEST);
    Currency somaDeson, somaTotTrib, somaUFDest, somaUFRemet;
    int nItem = 0;
    for (size_t i = 0; i < tela.itens.size(); ++i) {
        const QStringList &c = tela.itens[i];
        // A row with fewer cells reads as blank. The cells used are 0 code, 1 description, 2
        // additional text, 3 quantity, 4 unit, 5 unit price, 6 discount, 8 ICMS base, 9 ICMS rate,
        // 10 ICMS amount, 11 CFOP and 12 CST or CSOSN; a change in the grid's columns must be
        // carried over here.
        const auto celula = [&c](int k) { return k < c.size() ? c[k].trimmed() : QString(); };
        if (celula(1).isEmpty()) continue;
        const int linha = static_cast<int>(i) + 1;
        TDetCollectionItem &det = nfe.Det.Add();
        TProd &p = det.Prod;
        p.nItem = ++nItem;
        p.xProd = s(celula(1));
        // A code not found yields an empty record and no error: the item goes on with a blank
        // cProd and NCM.
        const TProdutoFiscal produto = produtos.value(maiusculas(celula(0)));

        const QString cfop = celula(11);
        // The default CFOP applies when the cell has no digits; if that is blank too, the field is
        // not set here.
        if (E_Numero(SomenteNumeros(cfop)) && !SomenteNumeros(cfop).isEmpty()) p.CFOP = s(cfop);
        else if (!cfopPadrao.isEmpty()) p.CFOP = s(cfopPadrao);
        const QString &ean = produto.ean;
        p.cEAN = ean.isEmpty() ? "SEM GTIN" : s(ean);
        p.cEANTrib = p.cEAN;
        p.NCM = s(produto.ncm);
        p.cProd = s(produto.codigo);
        const Currency quantidade = valor(celula(3), QStringLiteral("quantidade do item da linha %1").arg(linha));
        const Currency unitario = valor(celula(5), QStringLiteral("valor unitário do item da linha %1").arg(linha));
        p.qCom = quantidade;
        p.qTrib = quantidade;
        p.vUnCom = unitario.rounded(2).toDouble();
        p.vUnTrib = unitario.toDouble();
        p.uCom = s(celula(4));
        p.uTrib = p.uCom;
        // Uses the full unit price, not the one rounded for vUnCom: 10 times 1,234 gives 12,34,
        // where the rounded 1,23 would give 12,30.
        p.vProd = (quantidade * unitario).rounded(2);
        p.vDesc = valor(celula(6), QStringLiteral("desconto do item da linha %1").arg(linha));
        const QString &cest = produto.cest;
        p.CEST = s(cest.isEmpty() ? cestPadrao : cest);
        if (nItem == 1) {
            p.vFrete = frete;
            p.vOutro = outras;
        }
        det.infAdProd = s(celula(2));
        p.IndTot = TdfeIndicadorTotal::itSomaTotalNFe;

        TICMS &icms = det.Imposto.ICMS;
        bool combustivel = false;
        // Fuel operations are told by the last three digits of the CFOP: 5656 contains 656, and so
        // does "5.656". The search ends at the first match.
        for (int k = 651; k <= 667 && !combustivel; ++k) combustivel = QString::fromStdString(p.CFOP).contains(QString::number(k));
        if (combustivel) {
            const QString anp = perguntar(QStringLiteral("Informe o código ANP do produto item %1").arg(linha), QString());
            TComb &comb = p.comb;
            // A question given up answers blank, and the code is then 0.
            comb.cProdANP = SomenteNumeros(anp).toInt();
            comb.descANP = p.xProd;
            comb.CODIF.clear();
            comb.qTemp = Currency{};
            comb.UFcons = s(tela.uf);
            comb.pGLP = Currency::fromUnits(100);
            comb.vPart = Currency::fromUnits(10);
            comb.CIDE = TCIDE();
            comb.ICMS = TICMSComb();
            comb.ICMSInter = TICMSInter();
            comb.ICMSCons = TICMSCons();
            // A starting value: the origin taken from cell 12 further down replaces it whenever
            // that code carries one.
            icms.orig = TdfeOrigemMercadoria::oeNacional;
            icms.vBCSTRet = p.vProd;
            icms.vICMSSTRet = decimalIni(kIni_vICMSSTRet);
            icms.vBCSTDest = p.vProd;
            icms.vICMSSTDest = decimalIni(kIni_vICMSSTDest);
        }

        if (icmsInter) {
            TICMSUFDest &u = det.Imposto.ICMSUFDest;
            u.pICMSInter = *icmsInter;
            u.vBCUFDest = p.vProd;  // the item's value, not its unit price
            u.pFCPUFDest = Currency{};
            u.pICMSUFDest = decimalIni(kIni_ICMS_UF_DEST);
            u.pICMSInterPart = decimalIni(kIni_ICMS_INTER);
            u.vFCPUFDest = u.vICMSUFDest = u.vICMSUFRemet = Currency{};
            somaUFDest += u.vICMSUFDest;
            somaUFRemet += u.vICMSUFRemet;
        }

        det.Imposto.vTotTrib = Calcular_Imposto_Produto(QString::fromStdString(p.cProd), p.vProd);
        somaTotTrib += det.Imposto.vTotTrib;

        // The product's exempted ICMS is a percentage: 7 is 7 %, 12,5 is 12,5 %.
        const QString &desonerado = produto.desonerado;
        const auto taxa = desonerado.isEmpty() ? std::optional<Currency>() : Currency::parse(desonerado, '.');
        if (taxa && *taxa > Currency{}) {
            // At 100 % the divisor below would be zero, and above it negative, so such a rate
            // stops the build.
            if (*taxa >= Currency::fromUnits(100))
                falhar(QStringLiteral("O ICMS desonerado de %1 % do produto %2 não é um percentual válido.")
                           .arg(taxa->formatQ(2), celula(0)));
            const Currency r = *taxa / Currency::fromUnits(100);
            // The item's value is taken as already net of the exempted tax, so it is grossed up
            // first: 93,00 at 7 % is 93 / 0,93 = 100,00, and 7 % of that is 7,00.
            icms.vICMSDeson = p.vProd / (Currency::fromUnits(1) - r) * r;
            icms.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros;
            somaDeson += icms.vICMSDeson;
        }

        // Must run after the destination-state group is filled. A rate of 4 %, the interstate rate
        // for imported goods, takes precedence over the origin in cell 12.
        if (det.Imposto.ICMSUFDest.pICMSInter == Currency::fromUnits(4)) icms.orig = TdfeOrigemMercadoria::oeEstrangeiraAdquiridaBrasil;
        else icms.orig = origemDoCodigo(celula(12), icms.orig);
        situacaoIcms(icms, celula(12), simples, linha);
        icms.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
        icms.modBCST = TdfeDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
        // Rate, amount and base are taken as the grid shows them; nothing is recalculated, so they
        // have to be right on the screen.
        icms.pICMS = valor(celula(9), QStringLiteral("alíquota de ICMS do item da linha %1").arg(linha));
        icms.vICMS = valor(celula(10), QStringLiteral("valor do ICMS do item da linha %1").arg(linha));
        icms.vBC = valor(celula(8), QStringLiteral("base do ICMS do item da linha %1").arg(linha));
        // Has to come after the fuel branch, which may have filled these two fields; a final
        // consumer gets them back to zero.
        if (ide.indFinal == TdfeConsumidorFinal::cfConsumidorFinal) icms.vBCSTDest = icms.vICMSSTDest = Currency{};

        // These taxes go out as fresh, empty groups, in line with the zeros that the totals below
        // give to II, PIS and COFINS.
        det.Imposto.II = TII();
        det.Imposto.PISST = TPISST();
        det.Imposto.COFINSST = TCOFINSST();
        det.Imposto.PIS = TPIS();
        det.Imposto.PIS.CST = TdfeCstPis::pis99;
        det.Imposto.COFINS = TCOFINS();
        det.Imposto.COFINS.CST = TdfeCstCofins::cof99;
    }

    // Totals.
    TICMSTot &t = nfe.Total.ICMSTot;
    // The totals come from the screen and are not summed from the items, except for exempted ICMS,
    // total taxes and the destination-state sums. Freight and other costs are the very values put
    // on the first item, so the two sides agree.
    t.vBC = valor(tela.bc_icms_total, QStringLiteral("base do ICMS"));
    t.vICMS = valor(tela.valor_icms_total, QStringLiteral("valor do ICMS"));
    t.vICMSDeson = somaDeson;
    t.vBCST = t.vST = t.vII = t.vIPI = t.vPIS = t.vCOFINS = Currency{};
    t.vProd = valor(tela.total_produtos, QStringLiteral("total dos produtos"));
    t.vFrete = frete;
    t.vSeg = valor(tela.seguro, QStringLiteral("seguro"));
    t.vDesc = valor(tela.total_desconto, QStringLiteral("desconto"));
    t.vOutro = outras;
    t.vTotTrib = somaTotTrib;
    const Currency totalNota = valor(tela.total_nota, QStringLiteral("total da nota"));
    // The exempted ICMS is taken off the screen's total: 100,00 with 7,00 exempted gives a note of
    // 93,00.
    t.vNF = totalNota - somaDeson;
    if (ini(kIni_FCP) == QLatin1String("1")) {
        t.vFCPUFDest = Currency{};
        t.vICMSUFDest = somaUFDest;
        t.vICMSUFRemet = somaUFRemet;
    }
    nfe.Total.ISSQNtot = TISSQNtot();
    nfe.Total.retTrib = TretTrib();

    // Additional information and the technical responsible of the deployment.
    nfe.InfAdic.infCpl = s(estado.NFe_Inf_Complementar);
    TResponsavelTecnico rt{ini(kIni_RESP_TEC_CNPJ), ini(kIni_RESP_TEC_CONTATO), ini(kIni_RESP_TEC_EMAIL), ini(kIni_RESP_TEC_FONE)};
    // The fallback replaces the whole record, so a contact or phone configured without a CNPJ is
    // not used. If the fallback has no CNPJ either, the group is left untouched.
    if (rt.CNPJ.isEmpty()) rt = Responsavel_Tecnico();
    if (!rt.CNPJ.trimmed().isEmpty()) {
        nfe.infRespTec.CNPJ = s(SomenteNumeros(rt.CNPJ));
        nfe.infRespTec.xContato = s(rt.xContato);
        nfe.infRespTec.email = s(rt.email);
        nfe.infRespTec.fone = s(SomenteNumeros(rt.fone));
    }

    // Transport.
    TVolCollectionItem &vol = nfe.Transp.Vol.Add();
    // raw holds the amount times Scale, so the integer division drops the fraction: "2,7" volumes
    // become 2, and a blank becomes 0.
    vol.qVol = static_cast<int>(valor(estado.NFe_Volumes, QStringLiteral("volumes")).raw() / Currency::Scale);
    vol.pesoB = valor(estado.NFe_Peso_Bruto, QStringLiteral("peso bruto"));
    vol.pesoL = valor(estado.NFe_Peso_Liquido, QStringLiteral("peso líquido"));
    vol.esp = s(estado.NFe_Especie);
    vol.marca = s(estado.NFe_Marca);
    // The state's values are not the layout's codes: 2 means no freight here, while the layout
    // writes 9 for that. A value outside 0 to 2 leaves modFrete as it was.
    switch (estado.NFe_Frete_Por_Conta) {
    case 0: nfe.Transp.modFrete = TdfeModalidadeFrete::mfContaEmitente; break;
    case 1: nfe.Transp.modFrete = TdfeModalidadeFrete::mfContaDestinatario; break;
    case 2: nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete; break;
    default: break;
    }
    {
        auto tr = Abrir_Consulta(QStringLiteral("select * from transportadora where upper(nome) = ?"),
                                 {maiusculas(estado.NFe_Transportadora.trimmed())});
        // The query runs even for a blank name, so this test keeps a carrier registered without a
        // name from being picked up.
        if (!estado.NFe_Transportadora.trimmed().isEmpty() && !tr->IsEmpty()) {
            // Compares the states themselves and not idDest, so a sale made internal by its
            // natureza still goes without the plate when the states differ.
            if (ufEmpresa == ufCliente) {
                nfe.Transp.veicTransp.placa = s(campo(*tr, "placa"));
                nfe.Transp.veicTransp.UF = s(campo(*tr, "uf_placa"));
            }
            TTransporta &tp = nfe.Transp.Transporta;
            tp.CNPJCPF = s(campo(*tr, "cnpj_cpf"));
            tp.xNome = s(campo(*tr, "nome"));
            tp.IE = s(campo(*tr, "ie_rg"));
            tp.xEnder = s(campo(*tr, "endereco"));
            tp.xMun = s(campo(*tr, "cidade"));
            tp.UF = s(campo(*tr, "uf"));
        }
    }

    // Payments.
    TpagCollectionItem &primeiro = nfe.pag.Add();
    if (devolucao) {
        primeiro.tPag = TdfeFormaPagamento::fpSemPagamento;
        primeiro.vPag = Currency{};
        // A return note ends here with its single "no payment" entry. Anything added below this
        // point does not run for it.
        return;
    }
    // A cash entry of zero comes ahead of the receipts, so a note without any receipt still
    // carries one payment.
    primeiro.tPag = TdfeFormaPagamento::fpDinheiro;
    primeiro.vPag = Currency{};
    Currency soma;
    auto r = Abrir_Consulta(QStringLiteral("select fpagto, valor from nfe_recebimento where cd_nota = ? order by cd_desc"), {tela.cd_nota});
    for (; !r->Eof(); r->Next()) {
        TpagCollectionItem &p = nfe.pag.Add();
        p.vPag = r->FieldByName(QStringLiteral("valor")).AsCurrency();
        soma += p.vPag;
        const QString forma = maiusculas(r->FieldByName(QStringLiteral("fpagto")).AsString().trimmed());
        p.tPag = formaPagamento(forma);
        // Accepts the word with or without the tilde.
        if (forma == QLatin1String("CARTAO") || forma == QStringLiteral("CARTÃO")) {
            p.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
            p.tBand = TdfeBandeiraCartao::bcMasterCard;
            p.cAut.clear();
            p.CNPJ = emit.CNPJCPF;
        }
    }
    // Receipts of 120,00 against a total of 100,00 give 20,00 of change; receipts of 80,00 give 0,
    // not a negative amount.
    const Currency troco = soma - totalNota;
    nfe.pag.vTroco = troco >= Currency{} ? troco : Currency{};
}
