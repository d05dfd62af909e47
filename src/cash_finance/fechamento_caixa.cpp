#include "cash_finance/fechamento_caixa.h"

#include "cash_finance/form_imprimir_relatorios.h"
#include "cash_finance/movimento_caixa.h"
#include "cash_finance/recebimentos.h"
#include "printing/etapas_impressao.h"
#include "printing/relatorio.h"
#include "printing/saida_pdf.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/mensagem_erro.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString kSenhaInvalida = QStringLiteral("Senha inválida.");
const QString kAtencao = QStringLiteral("ATENÇÃO");

// Each amount field that is not a number becomes the given text; a number is kept as typed.
QString regraValor(const QString &texto, const QString &seNao) { return E_Numero(texto) ? texto : seNao; }

QString formatar(const QString &texto) { return Texto_Para_Moeda(texto).value_or(Currency()).formatQ(2); }

} // namespace

TTurnoAberto Turno_Aberto() {
    TTurnoAberto t;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select CAIXA_OPERADOR, cd_caixa from parametros where CAIXA_STATUS='ABERTO'"));
    q->Open();
    if (q->IsEmpty()) return t;
    t.operador = q->Fields(0).AsString().trimmed();
    t.cd_caixa = q->Fields(1).IsNull() ? 0 : q->Fields(1).AsLargeInt();
    return t;
}

TTotaisFechamento Totais_Sistema_Fechamento(const QString &operador, const QDate &movimento, qint64 cd_caixa) {
    TTotaisFechamento t;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select FEITO_POR, FPAGTO, sum(VALOR) from recebimento_mov where upper(operador)=:o "
                             "and cd_caixa=:c and data_movimento between :d and :d2 group by FEITO_POR, FPAGTO"));
    q->ParamByName(QStringLiteral("o"), operador.trimmed().toUpper());
    q->ParamByName(QStringLiteral("c"), cd_caixa);
    q->ParamByName(QStringLiteral("d"), movimento);
    q->ParamByName(QStringLiteral("d2"), movimento);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const Currency v = q->Fields(2).IsNull() ? Currency() : q->Fields(2).AsCurrency();
        switch (Total_Da_Forma(q->Fields(0).AsString(), q->Fields(1).AsString())) {
        case TTotalForma::Dinheiro: t.dinheiro += v; break;
        case TTotalForma::Aplicativos: t.aplicativos += v; break;
        case TTotalForma::Cartao: t.cartao += v; break;
        case TTotalForma::Pix: t.pix += v; break;
        case TTotalForma::Cortesia: t.cortesia += v; break;
        default: break;
        }
    }
    return t;
}

QString Pergunta_Fechamento(const QDateTime &servidor) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("Confirma o fechamento do caixa em: ") +
           Maiusculas(br.dayName(servidor.date().dayOfWeek(), QLocale::LongFormat)) + QStringLiteral(" - ") +
           servidor.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("?");
}

Currency Total_Apurado(const TApuracao &a) {
    Currency t;
    for (const QString *c : {&a.dinheiro, &a.debito, &a.credito, &a.pix}) t += Texto_Para_Moeda(*c).value_or(Currency());
    return t;
}

QString Texto_Diferenca(Currency apurado, Currency sistema) {
    if (apurado > sistema) return QStringLiteral("Diferença: (+) R$ ") + (apurado - sistema).formatQ(2);
    // A count that matches has no side to show.
    if (apurado == sistema) return QStringLiteral("Diferença: R$ 0,00");
    return QStringLiteral("Diferença: (-) R$ ") + (sistema - apurado).formatQ(2);
}

void Preencher_Apuracao(Relatorio &r, const TApuracao &a) {
    const DadosEmpresaRecibo empresa = Empresa_Do_Programa();
    r.elemento(QStringLiteral("memo_endereco")).definirTexto(Endereco_Com_Telefone(empresa));
    r.elemento(QStringLiteral("memo_fantasia")).definirTexto(empresa.fantasia);
    r.elemento(QStringLiteral("lb_operador")).definirTexto(QStringLiteral("OPERADOR: ") + a.operador);
    r.elemento(QStringLiteral("lb_data_movimento"))
        .definirTexto(QStringLiteral("DATA MOVIMENTO: ") + a.movimento.toString(QStringLiteral("dd/MM/yyyy")));
    r.elemento(QStringLiteral("memo_operador"))
        .definirLinhas({QStringLiteral("Dinheiro R$ ") + a.dinheiro, QStringLiteral("Débito R$ ") + a.debito,
                        QStringLiteral("Crédito R$ ") + a.credito, QStringLiteral("Pix R$ ") + a.pix});
    const TTotaisFechamento &s = a.sistema;
    r.elemento(QStringLiteral("memo_sistema"))
        .definirLinhas({QStringLiteral("Dinheiro R$ ") + s.dinheiro.formatQ(2), QStringLiteral("Aplicativos R$ ") + s.aplicativos.formatQ(2),
                        QStringLiteral("Cartão R$ ") + s.cartao.formatQ(2), QStringLiteral("Pix R$ ") + s.pix.formatQ(2),
                        QStringLiteral("Cortesia R$ ") + s.cortesia.formatQ(2)});
    r.elemento(QStringLiteral("lb_diferenca")).definirTexto(Texto_Diferenca(Total_Apurado(a), s.total()));
    r.elemento(QStringLiteral("memo_obs")).definirTexto(a.obs);
    // The shift is already closed: a logo that cannot be read only leaves the count without it.
    Colocar_Logo_Caixa(r, QStringLiteral("img_logo"));
}

QString Arquivo_Pdf_Apuracao(const QString &operador, const QDate &movimento, qint64 turno) {
    const QString configurado = Ler_Ini(Ini_Configuracoes(), kIni_PASTA_SALVAR_PDF).trimmed();
    if (!configurado.isEmpty()) return configurado;
    const QDir pasta(Caminho_Programa(QStringLiteral("PDF_Outros")));
    const QString base = QStringLiteral("Apuracao_Caixa_") + operador + QStringLiteral("_") + movimento.toString(QStringLiteral("ddMMyyyy"));
    const QString primeiro = pasta.filePath(base + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(primeiro)) return primeiro;
    return pasta.filePath(base + QStringLiteral("_") + QString::number(turno) + QStringLiteral(".pdf"));
}

TRetornoFechamento Fechar_Caixa(const TDadosFechamento &d) {
    TRetornoFechamento r;
    r.dinheiro = regraValor(d.dinheiro, QStringLiteral("0,00"));
    r.debito = regraValor(d.debito, QStringLiteral("0,00"));
    r.credito = regraValor(d.credito, QStringLiteral("0,00"));
    r.pix = regraValor(d.pix, QStringLiteral("0,00"));
    const QString senha = d.senha.trimmed();
    if (senha.isEmpty()) {
        dialogos().informacao(kSenhaInvalida, kAtencao);
        return r;
    }
    const TTurnoAberto turno = Turno_Aberto();
    // The typed password is checked against the stored hashes, never matched in a statement.
    const std::optional<TOperador> dono = Operador_Por_Senha(d.senha);
    if (turno.operador.isEmpty() || !dono || dono->nome.trimmed() != turno.operador) {
        dialogos().informacao(kSenhaInvalida, kAtencao);
        return r;
    }
    const QDateTime servidor = Data_Servidor_Atual();
    if (!dialogos().pergunta(BotaoPadrao::Nao, Pergunta_Fechamento(servidor), kAtencao)) {
        r.resultado = TResultadoFechamento::Recusada;
        return r;
    }
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const TVarOperador &op = Operador();
    bool codigoOk = false;
    const qint64 codigo = op.Usuario_Codigo.trimmed().toLongLong(&codigoOk);
    const auto valor = [](const QString &t) { return TValorSql::Moeda(Texto_Para_Moeda(t).value_or(Currency())).Parametro(); };
    const bool gravado = Executar_Unidade([&] {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("insert into CAIXA_FECHAMENTO (CD_OPERADOR, operador, OBS, dinheiro, DATA, hora, movimento, "
                                 "debito, credito, pix) values (:co, :o, :obs, :din, :d, :h, :m, :deb, :cre, :pix)"));
        q->ParamByName(QStringLiteral("co"), codigoOk ? QVariant(codigo) : QVariant());
        q->ParamByName(QStringLiteral("o"), op.Usuario_Nome);
        q->ParamByName(QStringLiteral("obs"), d.obs);
        q->ParamByName(QStringLiteral("din"), valor(r.dinheiro));
        q->ParamByName(QStringLiteral("d"), servidor.date());
        q->ParamByName(QStringLiteral("h"), QTime::currentTime());
        q->ParamByName(QStringLiteral("m"), movimento);
        q->ParamByName(QStringLiteral("deb"), valor(r.debito));
        q->ParamByName(QStringLiteral("cre"), valor(r.credito));
        q->ParamByName(QStringLiteral("pix"), valor(r.pix));
        q->ExecSQL();
        auto u = DM2->Nova_Consulta();
        u->SetSQL(QStringLiteral("update parametros set CAIXA_STATUS='FECHADO'"));
        u->ExecSQL();
        return true;
    });
    if (!gravado) throw ErroGravacao(QStringLiteral("O fechamento do caixa foi desfeito: uma gravação falhou."));
    r.resultado = TResultadoFechamento::Fechado;

    TApuracao a;
    a.operador = turno.operador;
    a.movimento = movimento;
    r.dinheiro = a.dinheiro = formatar(regraValor(r.dinheiro, QStringLiteral("0")));
    r.debito = a.debito = formatar(regraValor(r.debito, QStringLiteral("0")));
    r.credito = a.credito = formatar(regraValor(r.credito, QStringLiteral("0")));
    r.pix = a.pix = formatar(regraValor(r.pix, QStringLiteral("0")));
    a.obs = d.obs;
    // From here on the shift stays closed whatever fails: a failure is told, not undone.
    try {
        a.sistema = Totais_Sistema_Fechamento(turno.operador, movimento, turno.cd_caixa);
        Tform_imprimir_relatorios form;
        Preencher_Apuracao(form.RLReport4, a);
        Enviar_Ao_Destino(form.RLReport4, Impressora_Da_Chave(kIni_porta_imp_caixa), Destino_Impressao());
        const QString arquivo = Arquivo_Pdf_Apuracao(turno.operador, movimento, turno.cd_caixa);
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QString erro;
        if (Gerar_Pdf(form.RLReport4, arquivo, &erro) == ResultadoPdf::Gerado) r.pdf = arquivo;
        else dialogos().aviso(QStringLiteral("Não foi possível salvar a apuração em PDF: ") + arquivo + QStringLiteral("\n") + erro);
    } catch (const std::exception &e) {
        dialogos().aviso(QStringLiteral("O caixa foi fechado, mas a apuração não foi impressa: ") + Mensagem_Do_Erro(e, QStringLiteral("imprimir a apuração")));
    }
    return r;
}
