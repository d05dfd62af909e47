/*
 * Opens a cash shift, and the business day with it when none is open, and supplies the date, shift
 * and register number that cash rows carry. Abrir_Caixa asks for confirmation, checks the
 * password, writes the local rows in one unit of work, then updates the day-state record and the
 * in-memory values, and last the cloud. The state is shared through Variaveis(), Modo_Nuvem() and
 * the `parametros` row, so a shift opened on another workstation is seen here too. Database errors
 * in the local rows reach the caller; cloud errors in the mirroring do not.
 */
#include "cash_finance/movimento_caixa.h"
#include "shell/comum/catalogo_ini.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/nome_software.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/gravar_registro.h"

#include <QLocale>

namespace {

// Returns an invalid QDateTime when there is no database, no row or a database error, so callers
// test isValid() instead of catching anything.
QDateTime relogioBancoLocal() {
    if (!DM2) return {};
    try {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select current_timestamp from rdb$database"));
        q->Open();
        if (!q->IsEmpty()) return q->Fields(0).AsDateTime();
    } catch (const ErroBanco &) {
    }
    return {};
}

// Binds by name and catches nothing: inside Abrir_Caixa's block an error leaves the block at once,
// so the later statements do not run.
void executar(const QString &sql, const std::vector<std::pair<QString, QVariant>> &parametros) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const auto &[nome, valor] : parametros) q->ParamByName(nome, valor);
    q->ExecSQL();
}

// Step 8: the scheduled deliveries of the new business date get their day's numbers.
void numerarAgendados(const QDate &data) {
    // Orders that already have a number are not selected and keep it; `=0` does not match a null
    // number either.
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_entrega from pedidos where numero_entrega=0 and agendamento_data=:data"));
    q->ParamByName(QStringLiteral("data"), data);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const qint64 entrega = q->Fields(0).AsLargeInt();
        const qint64 numero = Gerar_Chave(QStringLiteral("NUMERO_ENTREGA"));
        // The first two calls only gather columns; the third, with cd_entrega and true, names the
        // order to update and sends them. The order also moves to the new business date here.
        Gravar_Registro(QStringLiteral("PEDIDOS"), QStringLiteral("data_movimento"), data, false);
        Gravar_Registro(QStringLiteral("PEDIDOS"), QStringLiteral("NUMERO_ENTREGA"), TValorSql::Inteiro(numero), false);
        // The order's cloud row is the delivery screen's to write; a renumbering alone would
        // create a partial one there.
        Modo_Nuvem().Replicar_Nuvem = 0;
        Gravar_Registro(QStringLiteral("PEDIDOS"), QStringLiteral("cd_entrega"), TValorSql::Inteiro(entrega), true);
    }
}

// Step 9: never queued; a cloud that fails here leaves the opening as it is.
void espelharMovimentoNuvem(const QDate &data) {
    if (!Nuvem_Disponivel()) return;
    try {
        auto n = Nova_Consulta_Nuvem();
        n->SetSQL(QStringLiteral("update app_parametros set movimento_aberto=1, movimento_data=:data"));
        n->ParamByName(QStringLiteral("data"), data);
        n->ExecSQL();
    } catch (const ErroBanco &) {
        // Lowering the flag makes Nuvem_Disponivel answer false from here on, so later callers do
        // not try the broken connection until the flag is raised again.
        Modo_Nuvem().Conectado_Nuvem = false;
    }
}

} // namespace

QDateTime Data_Servidor_Atual() {
    TModoNuvem &m = Modo_Nuvem();
    // Data_Hora_Servidor reports success, and the reading itself is then taken from the shared
    // Data_Servidor.
    if (Nuvem_Disponivel() && Data_Hora_Servidor()) return m.Data_Servidor;
    // The local server is asked only when the cloud gave no time. If it fails too, a reading
    // already stored is returned; the computer's clock is used only while Data_Servidor is still
    // invalid.
    const QDateTime local = relogioBancoLocal();
    if (local.isValid()) m.Data_Servidor = local;
    else if (!m.Data_Servidor.isValid()) m.Data_Servidor = QDateTime::currentDateTime();
    return m.Data_Servidor;
}

qint64 Caixa_Em_Uso() {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select caixa_status, cd_caixa from parametros"));
    q->Open();
    // Both the ABERTO status and a key are needed. Otherwise the text kept in Cd_Caixa_Atual is
    // used, and 0 comes back when that is not a number.
    if (!q->IsEmpty() && q->Fields(0).AsString().trimmed() == QLatin1String("ABERTO") && !q->Fields(1).IsNull())
        return q->Fields(1).AsLargeInt();
    bool ok = false;
    const qint64 atual = Variaveis().movimento.Cd_Caixa_Atual.trimmed().toLongLong(&ok);
    return ok ? atual : 0;
}

QString Numero_Caixa_Texto() {
    return Ler_Ini(Ini_Configuracoes(), kIni_N_CAIXA).trimmed();
}

// The text is read as decimal, so "001" gives 1, while something like "A1" gives 0.
int Numero_Caixa() {
    bool ok = false;
    const int n = Numero_Caixa_Texto().toInt(&ok);
    return ok ? n : 0;
}

bool Nuvem_Disponivel() {
    const TModoNuvem &m = Modo_Nuvem();
    return m.Nivel_Estacao >= 2 && m.Conectado_Nuvem && Nuvem_Conectada();
}

QString Titulo_Com_Movimento(const QString &base) {
    const TVarMovimento &mv = Variaveis().movimento;
    QString t = base;
    if (mv.Data_Movimento.isValid() && mv.Data_Movimento.date() > QDate(2001, 1, 1))
        t = base + QStringLiteral(": ") + mv.Data_Movimento.date().toString(QStringLiteral("dd/MM/yyyy"));
    // The day-state record has the last word: a date still in memory is dropped from the title
    // when the record says the day is not open. If the record cannot be read because its store is
    // not open, the date stays.
    TArmazemMovimento *armazem = Armazem_Movimento();
    if (armazem && armazem->Aberto() && armazem->Ler_Estado().movimento_aberto != 1) t = base;
    return t;
}

QString Data_Hora_Tela() {
    return Data_Servidor_Atual().date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  -  ") +
           QTime::currentTime().toString(QStringLiteral("hh:mm"));
}

QString Pergunta_Abertura(const QDateTime &servidor) {
    // The locale is fixed so that the weekday comes out in Portuguese whatever the computer's
    // language.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("Confirma a abertura do caixa em: ") +
           Maiusculas(br.dayName(servidor.date().dayOfWeek(), QLocale::LongFormat)) + QStringLiteral(" - ") +
           servidor.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("?");
}

TRetornoAbertura Abrir_Caixa(const TDadosAbertura &dados) {
    TRetornoAbertura r;
    r.valor = dados.valor;
    // Read once: the date the operator confirms in the question is the same one written to the
    // rows, even if the answer comes after midnight.
    const QDateTime servidor = Data_Servidor_Atual();
    if (!dialogos().pergunta(BotaoPadrao::Sim, Pergunta_Abertura(servidor), QStringLiteral("ATENÇÃO"))) return r;
    // Applied before the password check, so a refused password also returns the corrected amount
    // to the screen.
    if (!E_Numero(r.valor)) r.valor = QStringLiteral("0,00");
    // The typed password is compared with the logged operator's, both upper-cased, so letter case
    // does not matter.
    const TVarOperador &op = Operador();
    // Login passwords are never empty: an empty pair means nobody logged in.
    if (dados.senha.isEmpty() || Maiusculas(dados.senha) != Maiusculas(op.Usuario_Senha)) {
        dialogos().informacao(QStringLiteral("Senha inválida."), QStringLiteral("ATENÇÃO"));
        r.resultado = TResultadoAbertura::SenhaInvalida;
        return r;
    }
    // Checked before the key is drawn and before any row is written, so a closed store stops the
    // opening with nothing to undo.
    TArmazemMovimento *armazem = Armazem_Movimento();
    if (!armazem || !armazem->Aberto())
        throw ErroBanco(QStringLiteral("O registro do movimento não está aberto; o caixa não foi aberto."), {}, false);
    const TEstadoMovimento estado = armazem->Ler_Estado();
    TVarMovimento &mv = Variaveis().movimento;
    r.dia_novo = estado.movimento_aberto != 1;
    // The day may already be open while this run has no business date in memory; it is then taken
    // from the record.
    if (!r.dia_novo && !mv.Data_Movimento.isValid()) mv.Data_Movimento = estado.data_movimento;
    // A later shift joins the open day. For a day opened on 05/03 and a shift opened on 06/03 at
    // 01:00, MOVIMENTO is 05/03 and DATA is 06/03.
    const QDateTime movimento = r.dia_novo ? servidor : mv.Data_Movimento;
    const QDate dataMovimento = movimento.date();
    const Currency valor = Texto_Para_Moeda(r.valor).value_or(Currency());
    bool codigoOk = false;
    // A code that is not a number leaves CD_OPERADOR without a value in CAIXA_ABERTURA;
    // `parametros` takes the code as text either way.
    const qint64 codigoOperador = op.Usuario_Codigo.trimmed().toLongLong(&codigoOk);
    const QTime hora = QTime::currentTime();

    // The shift key is drawn (and committed) before the unit: a draw commits the counter row of
    // parametros on its own, and the unit's later update of that row would then meet it as
    // another transaction's change. Inside the unit parametros is written first, so the
    // delivery numbers are drawn inside its block.
    const qint64 caixa = Gerar_Chave(QStringLiteral("CD_CAIXA"));
    // The block returns true to have its work kept. The row of `parametros`, the day, the delivery
    // numbers and the shift stand or fall together.
    const bool gravado = Executar_Unidade([&] {
        executar(QStringLiteral("update parametros set MOVIMENTO_ECOMANDA=:m, cd_caixa=:c, CAIXA_STATUS='ABERTO', "
                                "CAIXA_OPERADOR=:o, CAIXA_CD_OPERADOR=:co"),
                 {{QStringLiteral("m"), dataMovimento.toString(QStringLiteral("dd/MM/yyyy"))},
                  {QStringLiteral("c"), caixa},
                  {QStringLiteral("o"), op.Usuario_Nome},
                  {QStringLiteral("co"), op.Usuario_Codigo}});
        if (r.dia_novo) {
            // DATA_HORA_ABERTURA is text made of the server's date and the computer's time, such
            // as "05.03.26 - 08:15:00".
            executar(QStringLiteral("insert into MOVIMENTO (data, DATA_HORA_ABERTURA, OPERADOR) values (:d, :a, :o)"),
                     {{QStringLiteral("d"), dataMovimento},
                      {QStringLiteral("a"), servidor.date().toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" - ") +
                                                hora.toString(QStringLiteral("hh:mm:ss"))},
                      {QStringLiteral("o"), op.Usuario_Nome}});
            numerarAgendados(dataMovimento);
        }
        executar(QStringLiteral("insert into CAIXA_ABERTURA (CD_CAIXA, CD_OPERADOR, OPERADOR, OBS, VALOR, DATA, HORA, MOVIMENTO) "
                                "values (:c, :co, :o, :obs, :v, :d, :h, :m)"),
                 {{QStringLiteral("c"), caixa},
                  {QStringLiteral("co"), codigoOk ? QVariant(codigoOperador) : QVariant()},
                  {QStringLiteral("o"), op.Usuario_Nome},
                  {QStringLiteral("obs"), dados.obs},
                  {QStringLiteral("v"), TValorSql::Moeda(valor).Parametro()},
                  {QStringLiteral("d"), servidor.date()},
                  {QStringLiteral("h"), hora},
                  {QStringLiteral("m"), dataMovimento}});
        return true;
    });
    // Thrown before the record, the memory and the cloud are touched, so they still describe the
    // state before the attempt.
    if (!gravado) throw ErroGravacao(QStringLiteral("A abertura do caixa foi desfeita: uma gravação falhou."));

    if (r.dia_novo) {
        // Marked open only once the day's rows have landed.
        TEstadoMovimento novo = estado;
        // `novo` starts as a copy of the record read earlier, so its other fields are written back
        // unchanged.
        novo.movimento_aberto = 1;
        novo.data_movimento = movimento;
        armazem->Gravar_Estado(novo);
        mv.Movimento_Aberto = true;
        mv.Data_Movimento = movimento;
        TVarPrincipal &p = Variaveis().principal;
        const TNomeSoftware nome = Nome_Software_Configurado();
        p.Nome_Software = nome.nome;
        p.Modo_Revenda = nome.revenda;
        p.Texto_Status = Texto_Status_Principal(p.Nome_Software, Versao_Arquivo(QString(), QStringLiteral("%d.%d.%d.%d")),
                                                true, movimento);
    }
    // Runs only after the local rows have landed, and for every shift, not just the first of the
    // day.
    espelharMovimentoNuvem(dataMovimento);
    // This is the value Caixa_Em_Uso falls back to when `parametros` shows no open shift.
    mv.Cd_Caixa_Atual = QString::number(caixa);
    r.cd_caixa = caixa;
    r.resultado = TResultadoAbertura::Aberto;
    // The day opened in this run: its close is reachable from the main window now, not only
    // after the next login.
    if (r.dia_novo && Servicos_Dia().Apos_Abertura_Movimento) Servicos_Dia().Apos_Abertura_Movimento();
    return r;
}
